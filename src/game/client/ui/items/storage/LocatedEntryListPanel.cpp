/*
 * Runs a panel whose grid buttons each name a data entry with a place, a done mark and rewards.
 * Showing the panel calls Populate, which opens each button's entry, files the buttons by key and
 * marks them from the done-keys script; the search, the count and the details then work from those
 * maps. A press selects a button and fills the details, or sends a map or place notice for the
 * selected one. Changes of two player properties redraw the details while the panel is shown.
 * Scripts, places and the player are reached through replaceable service objects, and hiding the
 * panel empties the button map while the selection stays.
 */
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"

#include <algorithm>
#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/items/storage/EntryViews.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"

namespace {

constexpr PropertyID kEntryPlace = 0x100000B9, kEntryDetail = 0x10000F66, kEntryNeedsDone = 0x10006412,
                     kDetailKey = 0x10001502;
// The detail object's rewards: a list of records naming a reward object, which names the object
// whose text is the reward's name.
constexpr PropertyID kRewardList = 0x10000F67, kRewardObject = 0x100009E9, kRewardNamed = 0x100001A1,
                     kRewardName = 0x10001418;
constexpr std::uint32_t kLocatedTable = 0x100000B5, kPlaceTable = 0x10000042;
constexpr std::uint32_t kCountToken = 0x06CB322C, kNoneCaptionToken = 0x06FA0F9C, kNoneStatusToken = 0x0B92AF0C,
                        kDoneToken = 0x0E6C1DAC, kNotDoneToken = 0x0AEE636C, kPlaceAToken = 0x056A7C1C,
                        kPlaceBToken = 0x07941C2C, kNeedsDoneToken = 0x0740F624, kBusyToken = 0x0B87E854,
                        kBusyTable = 0x1000001E, kBlockedToken = 0x08624224;
constexpr std::uint32_t kDoneVariable = 0x48A2, kTotalVariable = 0x59485C;
constexpr std::uint32_t kSearchA = 40, kSearchB = 63, kPressed = 53, kLocatedResetKind = 6;
constexpr std::uintptr_t kLocatedResetArgument = 0x100001CE;

LocatedEntryServices g_programLocated;
LocatedEntryServices* g_located = &g_programLocated;
// The map lookup can be replaced separately from the entry services, so the place code keeps
// working against another source of locations.
MapLocationLookup g_programMapLookup;
MapLocationLookup* g_mapLookup = &g_programMapLookup;

// The map window's root, which the open-panel notice names, the action notice's kinds and the
// place it carries.
constexpr std::uint32_t kMapWindow = 0x10000827;
constexpr std::int32_t kDoneAction = 27, kOpenAction = 28;
constexpr PropertyID kActionPlace = 0x10000E21;

StringInfo TableToken(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

RefWString PlainText(const StringInfo& text)
{
    RefWString out;
    text.GetText(out, false);
    return out;
}

} // namespace

// An entry counts only when both objects open: the entry itself and the detail object it names.
// out is first written after those checks, so a false result leaves it as it was. The key comes
// from the detail object and may be InvalidDID while the call still succeeds.
bool LocatedEntryServices::OpenEntry(DID entry, LocatedEntryFacts& out)
{
    DBPropertiesRef object(entry);
    if (!object) return false;
    std::uint32_t detail = InvalidDID;
    if (!object.InqUInt(kEntryDetail, detail) || detail == InvalidDID) return false;
    DBPropertiesRef details(detail);
    if (!details) return false;
    // These two reads may find nothing, and the fields then keep what the caller's facts held,
    // which is why callers pass a fresh LocatedEntryFacts.
    object.InqString(kEntryPlace, out.place);
    object.InqBool(kEntryNeedsDone, out.needsDone);
    out.detail = detail;
    std::uint32_t key = InvalidDID;
    details.InqUInt(kDetailKey, key);
    out.key = key;
    return true;
}

std::vector<DID> LocatedEntryServices::DoneKeys()
{
    std::vector<DID> out;
    for (const auto& node : InvokeScript_01CC_002B()) out.push_back(node.key);
    return out;
}

bool LocatedEntryServices::IsDone(DID key)
{
    return InvokeScript_01CC_002D(static_cast<std::int32_t>(key));
}

std::uint32_t MapLocationLookup::LocationOf(const Position& position)
{
    return GetWorldMapServices().AreaOfPosition(position);
}

// Without an open map panel instance there is nothing to ask, and 0 is returned in place of a map.
std::uint32_t MapLocationLookup::MapValueOf(std::uint32_t location)
{
    const WorldMapPanel* map = WorldMapPanel::GetInstance();
    return map != nullptr ? map->MapForArea(location) : 0;
}

MapLocationLookup& GetMapLocationLookup()
{
    return *g_mapLookup;
}

// Null brings the built-in lookup back, so g_mapLookup can be used unchecked. The caller keeps
// ownership of what it passes and can restore the returned one.
MapLocationLookup* SetMapLocationLookup(MapLocationLookup* lookup)
{
    MapLocationLookup* old = g_mapLookup;
    g_mapLookup = lookup != nullptr ? lookup : &g_programMapLookup;
    return old;
}

// The tests run in this order because the position is filled only by the table lookup: an empty
// name stops before it, and the comparison needs its result.
bool LocatedEntryServices::ResolvePlace(const RefWString& place, Position& out)
{
    // A position is valid when it differs from the invalid one.
    return place.Length() > 0 && PlacesTable::GetPosition(place, out) && !(out == Position());
}

// Both texts come from the location that holds the position. The first is asked for directly,
// while the second goes through an intermediate value that another script derives from the
// location. On false neither text is touched.
bool LocatedEntryServices::PlaceTexts(const RefWString& place, StringInfo& first, StringInfo& second)
{
    Position position;
    if (!ResolvePlace(place, position)) return false;
    const std::uint32_t location = GetMapLocationLookup().LocationOf(position);
    first = InvokeScript_00F8_0004(location);
    second = InvokeScript_00F8_0005(InvokeScript_00F8_0014(location));
    return true;
}

// Each step can fail, from a missing player to a property that is not a bool, and each failure
// means not busy.
bool LocatedEntryServices::PlayerBusy()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    bool busy = false;
    return player != nullptr && EntityProperties::Inq(player, LocatedEntryListPanel::kPlayerBusy, value) &&
           value.GetBool(busy) && busy;
}

bool LocatedEntryServices::ActionBlocked()
{
    return InvokeScript_011F_00D8() != 0;
}

// Follows record, reward object, named object and text for each list element. A broken link drops
// that record only: of three records with one lacking its reward object, two names come back, in
// list order.
std::vector<StringInfo> LocatedEntryServices::RewardNames(DID detail)
{
    std::vector<StringInfo> out;
    DBPropertiesRef object(detail);
    PropertyValue list;
    std::uint32_t count = 0;
    if (!object || !object.Inq(kRewardList, list) || !list.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record, field;
        const PropertyCollection* fields = list.GetArrayElement(i, record) ? record.GetSubCollection() : nullptr;
        std::uint32_t reward = InvalidDID, named = InvalidDID;
        if (fields == nullptr || !fields->Get(kRewardObject, field) || !field.GetUInt(reward) || reward == InvalidDID)
            continue;
        DBPropertiesRef rewardObject(reward);
        if (!rewardObject || !rewardObject.InqUInt(kRewardNamed, named) || named == InvalidDID) continue;
        DBPropertiesRef namedObject(named);
        PropertyValue text;
        StringInfo name;
        if (namedObject && namedObject.Inq(kRewardName, text) && text.GetStringInfo(name)) out.push_back(name);
    }
    return out;
}

// The place name becomes a position, the position a location and the location a map value, which
// is sent with the window to open. An unresolved place sends nothing; a missing map panel still
// sends, with 0.
void LocatedEntryServices::ShowOnMap(const RefWString& place)
{
    Position position;
    if (!ResolvePlace(place, position)) return;
    MapLocationLookup& lookup = GetMapLocationLookup();
    const std::uint32_t map = lookup.MapValueOf(lookup.LocationOf(position));
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(kMapWindow), static_cast<std::int32_t>(map));
}

// The kind tells listeners whether the entry was done: 27 when it was, 28 otherwise. The
// collection is a local that ends with this call, so a listener may not keep the pointer.
void LocatedEntryServices::PlaceAction(const RefWString& place, bool done)
{
    Position position;
    if (!ResolvePlace(place, position)) return;
    PropertyCollection action;
    action.SetPosition(kActionPlace, position);
    ECM_Game62::SendNotice_100004D4(done ? kDoneAction : kOpenAction, &action);
}

WorldEntity* LocatedEntryServices::LocalPlayer()
{
    return GetLocalPlayerEntity();
}

LocatedEntryServices& GetLocatedEntryServices()
{
    return *g_located;
}

LocatedEntryServices* SetLocatedEntryServices(LocatedEntryServices* services)
{
    LocatedEntryServices* old = g_located;
    g_located = services != nullptr ? services : &g_programLocated;
    return old;
}

LocatedEntryListPanel::LocatedEntryListPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

LocatedEntryListPanel::~LocatedEntryListPanel()
{
    // The reset request, the property listeners and the notice subscriptions all refer to this
    // panel, so they are withdrawn before its members go.
    RemoveUpdateRequest(kLocatedResetKind);
    m_listeners.RemoveAll();
    DetachAll();
}

void LocatedEntryListPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    if (auto* caption = dynamic_cast<UIElement_Text*>(Child(kCaption))) caption->ResetContent();
    // The search box takes only the characters a name may hold.
    if (auto* search = dynamic_cast<UIElement_Text*>(Child(kSearch))) search->SetCharacterFilter(&NameCharFilter128);
    HideDetails();
    // A panel made before login takes the player once it is there.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Covers a panel built while a player already exists. Otherwise the login notice subscribed to
    // just above leads to the same function.
    if (WorldEntity* player = GetLocatedEntryServices().LocalPlayer()) OnPlayerAvailable(player);
}

void LocatedEntryListPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocatedEntryServices().LocalPlayer();
    // A non-zero listener count means that the player was already taken in UpdateChildren, so
    // login must not register everything twice.
    if (player == nullptr || m_listeners.Count() != 0) return;
    OnPlayerAvailable(player);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LocatedEntryListPanel: the player taken at login\n");
}

void LocatedEntryListPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The notice names its source in the notice form of an entity, so the player is converted the
    // same way before the two are compared.
    WorldEntity* player = GetLocatedEntryServices().LocalPlayer();
    if (player != nullptr && source == AsNoticeEntity(player)) OnPlayerGone(player);
}

// Brings the details back to a blank start. ShowEntryDetails turns on again what the entry has
// content for; the caption, the status and the reward list are not touched here.
void LocatedEntryListPanel::HideDetails()
{
    for (UIElementID id : {kActionButton, kPlaceA, kPlaceB, kMapButton, kRewardHeading, kPlaceMark})
        if (UIElement* child = Child(id)) child->SetVisible(false);
}

void LocatedEntryListPanel::OnPlayerAvailable(WorldEntity* player)
{
    // The listener count doubles as the "player taken" flag, so repeated calls are harmless.
    // OnPlayerGone brings it back to 0, which lets a later login take a new player.
    if (player == nullptr || m_listeners.Count() != 0) return;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    // The player's entry-state notice (key, done flag) would be the second subscription here, and
    // nothing names it, so it is left unmade and nothing in the client calls OnEntryState yet: the
    // done marks come from the done-keys script each time the panel is filled. What was looked
    // through, every notice of an int and a flag: the per-source ones 0x1000017A, 0x100002C0 and
    // 0x100001E6 are raised by scripts for other listeners (the tracked-id timer, the shortcut and
    // binding slots, the offer list), and the class table names none for this class. The global
    // ones 0x100003B1, 0x100004E0, 0x10000495 and 0x100004DD are no candidates: this subscription
    // is made with the player in hand, next to the player's own removal notice, and a global
    // notice names no player whose entries it would mark.
    m_listeners.Add(player, kPlayerBusy);
    m_listeners.Add(player, kPlayerWatched);
}

void LocatedEntryListPanel::OnPlayerGone(WorldEntity* player)
{
    if (player == nullptr || player != GetLocatedEntryServices().LocalPlayer()) return;
    // Removing the listeners resets the count that the other handlers test; the notice
    // subscription to this player is dropped separately.
    m_listeners.RemoveAll();
    StopListening(AsNoticeEntity(player));
}

void LocatedEntryListPanel::OnPlayerProperty(PropertyID id)
{
    // Redraws the selected entry, since being busy decides whether its action can be used. While
    // the panel is hidden nothing is done, because showing it runs Populate, which redraws the
    // selection anyway.
    if ((id == kPlayerBusy || id == kPlayerWatched) && m_shown) ShowEntryDetails(m_selected);
}

void LocatedEntryListPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnPlayerProperty(value.GetPropertyID());
}

// The id is taken from the new value; the old one is not needed, as the redraw reads the player's
// current state itself.
void LocatedEntryListPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnPlayerProperty(newValue.GetPropertyID());
}

void LocatedEntryListPanel::OnPropertyRemoved(void*, const PropertyValue& value)
{
    OnPlayerProperty(value.GetPropertyID());
}

// Rebuilds everything from the grid's buttons, so it can run on each showing. The done keys are
// fetched once before the loop instead of asking the script for every button.
void LocatedEntryListPanel::Populate()
{
    m_entries.clear();
    m_placeA.clear();
    m_placeB.clear();
    m_places.clear();
    LocatedEntryServices& services = GetLocatedEntryServices();
    const std::vector<DID> done = services.DoneKeys();
    UIElement* grid = Child(kGrid);
    // Walks the grid's direct children only. A child of another class, without an entry id or with
    // an entry that does not open is skipped: it keeps its state and is neither counted nor
    // filtered.
    for (UIElement* button = grid != nullptr ? grid->GetFirstChild() : nullptr; button != nullptr;
         button = button->GetNextSibling()) {
        DataID entry;
        LocatedEntryFacts facts;
        if (button->IsA(9) == nullptr || !button->GetDataIDProperty(kButtonEntry, entry) ||
            !services.OpenEntry(entry.did, facts))
            continue;
        // The maps use the detail object's key, not the entry id on the button, because the done
        // keys are given in that form. If two buttons share a key, the later one is the one kept
        // here.
        m_entries[facts.key] = button;
        m_places[facts.key] = facts.place;
        button->SetState(std::find(done.begin(), done.end(), facts.key) != done.end() ? kDoneState : kOpenState);
        StringInfo first, second;
        // A place that does not resolve leaves no text in either map, and the details and the
        // search then treat the entry as having no place line.
        if (facts.place.Length() > 0 && services.PlaceTexts(facts.place, first, second)) {
            m_placeA.emplace(facts.key, first);
            m_placeB.emplace(facts.key, second);
        }
    }
    // Has to follow the loop, since it counts against m_entries, and precede the log line, which
    // prints the m_doneCount it sets.
    UpdateCount();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LocatedEntryListPanel: %zu entries, %u found\n", m_entries.size(),
                     m_doneCount);
    // The selection outlives hiding, so an entry chosen earlier is shown again. Only a panel with
    // no selection gets the two prompt texts.
    if (m_selected != 0) {
        ShowEntryDetails(m_selected);
    } else {
        if (UIElement* caption = Child(kCaption)) ShowElementText(caption, TableToken(kNoneCaptionToken, 0x1000003E));
        if (UIElement* status = Child(kStatus)) ShowElementText(status, TableToken(kNoneStatusToken, kLocatedTable));
    }
}

// The script's keys may include entries that this panel does not hold, so only keys found in
// m_entries count. With five done keys, three of them among eight buttons, the meter is filled to
// 0.375 and the text gets 3 and 8.
void LocatedEntryListPanel::UpdateCount()
{
    const std::vector<DID> done = GetLocatedEntryServices().DoneKeys();
    m_doneCount = 0;
    for (DID key : done)
        if (m_entries.count(key) != 0) ++m_doneCount;
    const auto total = static_cast<std::int32_t>(m_entries.size());
    SetProgressValue(Child(kProgress), static_cast<std::int32_t>(m_doneCount), total);
    StringInfo text = TableToken(kCountToken, kLocatedTable);
    text.SetIntVariable(kDoneVariable, m_doneCount);
    text.SetIntVariable(kTotalVariable, total);
    if (UIElement* count = Child(kCountText)) ShowElementText(count, text);
}

// A button stays visible when its caption or either of its place texts matches the filter. The
// caption is tried first and the loop stops at the first match, so place texts are turned into
// plain strings only when needed. Without a search box the filter is empty.
void LocatedEntryListPanel::ApplySearch()
{
    auto* search = dynamic_cast<UIElement_Text*>(Child(kSearch));
    const RefWString filter = search != nullptr ? search->GetText() : RefWString();
    for (auto& [key, button] : m_entries) {
        StringInfo caption;
        button->GetStringInfoProperty(kCaptionText, caption);
        const RefWString captionText = PlainText(caption);
        bool shown = TextMatchesFilter(&filter, &captionText);
        for (const auto* texts : {&m_placeA, &m_placeB}) {
            if (shown) break;
            const auto found = texts->find(key);
            if (found == texts->end()) continue;
            const RefWString place = PlainText(found->second);
            shown = TextMatchesFilter(&filter, &place);
        }
        button->SetVisible(shown);
    }
}

// Redraws the details for one button and is also called with the current selection to refresh it.
// An id of 0, or one not in the grid, leaves the details hidden and m_selected unchanged.
void LocatedEntryListPanel::ShowEntryDetails(UIElementID id)
{
    HideDetails();
    // Whatever showed another entry's details before hears that they are gone.
    ECM_Game62::SendNotice_100004F9();
    // The old button is unchecked before the new one is checked; in a refresh both are the same
    // button, and the reverse order would leave it unchecked.
    if (UIElement* previous = m_selected != 0 ? Child(m_selected) : nullptr) previous->SetBoolProperty(kChecked, false);
    UIElement* grid = Child(kGrid);
    UIElement* button = grid != nullptr && id != 0 ? grid->FindDescendant(id) : nullptr;
    if (button == nullptr) return;
    button->SetBoolProperty(kChecked, true);
    m_selected = id;
    LocatedEntryServices& services = GetLocatedEntryServices();
    DataID entry;
    LocatedEntryFacts facts;
    // The entry is opened again instead of being taken from the maps, because the detail id and
    // the needs-done flag are not stored there. On failure the button stays selected with its
    // details hidden.
    if (!button->GetDataIDProperty(kButtonEntry, entry) || !services.OpenEntry(entry.did, facts)) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LocatedEntryListPanel: entry 0x%08X shown\n", facts.key);
    if (UIElement* map = Child(kMapButton)) map->SetVisible(true);
    StringInfo caption;
    button->GetStringInfoProperty(kCaptionText, caption);
    if (UIElement* text = Child(kCaption)) ShowElementText(text, caption);
    // The line is shown only for a text that exists and is not empty. The place mark belongs to
    // this first text alone; the second one does not bring it up.
    if (const auto a = m_placeA.find(facts.key); a != m_placeA.end() && !a->second.IsEmpty()) {
        StringInfo line = TableToken(kPlaceAToken, kPlaceTable);
        line.SetVariableStringInfo(0, a->second);
        if (UIElement* text = Child(kPlaceA)) {
            ShowElementText(text, line);
            text->SetVisible(true);
        }
        if (UIElement* mark = Child(kPlaceMark)) mark->SetVisible(true);
    }
    if (const auto b = m_placeB.find(facts.key); b != m_placeB.end() && !b->second.IsEmpty()) {
        StringInfo line = TableToken(kPlaceBToken, kPlaceTable);
        line.SetVariableStringInfo(0, b->second);
        if (UIElement* text = Child(kPlaceB)) {
            ShowElementText(text, line);
            text->SetVisible(true);
        }
    }
    const bool done = services.IsDone(facts.key);
    if (UIElement* status = Child(kStatus)) ShowElementText(status, TableToken(done ? kDoneToken : kNotDoneToken, kLocatedTable));
    bool available = true;
    // m_reason holds why the action is refused. The tests run from the entry to the player: needs
    // done, then busy, then blocked, and the first that applies is kept. An entry that needs done
    // and is not done thus reports that, even when the player is busy as well.
    m_reason = StringInfo();
    if (facts.needsDone) {
        m_reason = TableToken(kNeedsDoneToken, kPlaceTable);
        available = done;
    }
    if (available) {
        if (services.PlayerBusy()) {
            m_reason = TableToken(kBusyToken, kBusyTable);
            available = false;
        } else if (services.ActionBlocked()) {
            m_reason = TableToken(kBlockedToken, kPlaceTable);
            available = false;
        }
    }
    // An entry that needs done and is done passes with its reason still filled in, so the reason
    // is emptied here for the allowed case.
    if (available) m_reason = StringInfo();
    if (UIElement* action = Child(kActionButton)) {
        action->SetVisible(true);
        // Each branch that refuses the action also sets a reason, so the button appears either way
        // but takes the mouse only when the action is allowed.
        action->SetMouseEnabled(available || m_reason.IsEmpty());
    }
    UIElement* rewards = Child(kRewards);
    auto* list = rewards != nullptr ? dynamic_cast<UIElement_ListBox*>(rewards) : nullptr;
    // The list still holds the rewards of the entry shown before, so it is emptied before the new
    // names go in.
    if (list != nullptr) list->ClearItems();
    std::size_t listed = 0;
    for (const StringInfo& name : services.RewardNames(facts.detail)) {
        UIElement* item = list != nullptr ? list->CreateItemFromTemplate(kRewardTemplate, nullptr) : nullptr;
        // Only names that got an item are counted, so the heading stays hidden when the list is
        // missing or no item could be made.
        if (item == nullptr) continue;
        ShowElementText(item, name);
        ++listed;
    }
    if (UIElement* heading = Child(kRewardHeading)) heading->SetVisible(listed > 0);
}

// The two detail buttons act on the selected entry, any other id is taken as a possible grid
// button. A press with nothing selected, or on something outside the grid, does nothing.
void LocatedEntryListPanel::OnEntryPressed(UIElementID id)
{
    LocatedEntryServices& services = GetLocatedEntryServices();
    if (id == kActionButton || id == kMapButton) {
        UIElement* button = m_selected != 0 ? Child(m_selected) : nullptr;
        DataID entry;
        LocatedEntryFacts facts;
        if (button == nullptr || !button->GetDataIDProperty(kButtonEntry, entry) || !services.OpenEntry(entry.did, facts))
            return;
        // The done flag is asked for at the moment of the press, so the notice carries the current
        // state and not the one from the last redraw.
        if (id == kMapButton) services.ShowOnMap(facts.place);
        else services.PlaceAction(facts.place, services.IsDone(facts.key));
        return;
    }
    UIElement* grid = Child(kGrid);
    if (grid != nullptr && grid->FindDescendant(id) != nullptr) ShowEntryDetails(id);
}

void LocatedEntryListPanel::OnEntryState(DID key, bool done)
{
    if (UIElement* previous = m_selected != 0 ? Child(m_selected) : nullptr) previous->SetBoolProperty(kChecked, false);
    if (m_shown && done) {
        const auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            found->second->SetState(kDoneState);
            if (found->second->GetElementID() == m_selected) ShowEntryDetails(m_selected);
        }
    }
    // The count is taken from the script again instead of being raised by one, so hearing the same
    // key twice does not count it twice.
    UpdateCount();
}

int LocatedEntryListPanel::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // A message may come without a target element and carry just the id, so the search box is
    // recognised either way. Presses need the element itself, to check that it lies inside this
    // panel.
    const UIElementID id = target != nullptr ? target->GetElementID() : message.targetId;
    if ((message.type == kSearchA || message.type == kSearchB) && id == kSearch) ApplySearch();
    else if (message.type == kPressed && target != nullptr && target != this && target->IsDescendantOf(this))
        OnEntryPressed(id);
    // The base class gets every message, including those already acted on above.
    return UIElement::HandleMessage(message);
}

void LocatedEntryListPanel::SetShownOnScreen(bool shown)
{
    UIElement::SetShownOnScreen(shown);
    // Repeated calls with the same value stop here; otherwise a second "shown" would rebuild the
    // whole panel and run the script below again.
    if (shown == m_shown) return;
    m_shown = shown;
    if (shown) {
        Populate();
        // The script runs only for a panel whose layout sets this property, and after Populate has
        // filled the panel.
        if (std::uint32_t key = 0; GetEnumProperty(0x10004FC3, key)) InvokeScript_0126_0001(static_cast<std::int32_t>(key));
    } else {
        // Drops the button pointers while the panel is hidden, so a search or a count in that time
        // finds no entries to work on.
        m_entries.clear();
    }
}

void LocatedEntryListPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    // Both the kind and the argument must match, since the base class and other users of update
    // requests may share this path.
    if (kind != kLocatedResetKind || argument != kLocatedResetArgument) return;
    if (auto* search = dynamic_cast<UIElement_Text*>(Child(kSearch))) search->ResetContent();
    // The filter is run again after the box is emptied, so that buttons hidden by the old search
    // text are judged against the new content.
    ApplySearch();
}
