/*
 * Runs the record panel: it turns the server's record list into entries, and the selected entry,
 * the two option menus and the level box into one request. Notices lead to Rebuild, and user input
 * arrives through HandleMessage. Both end by refreshing the action button and the chance text from
 * the current state. BuildRequest is the common source for the markers, the button's reason and
 * the performed action, and it reads m_selected, which must therefore follow the list's current
 * item. Programmatic selections pass false for notification, so the code that makes them also does
 * the refreshes that depend on them.
 */
#include "game/client/ui/records/list/RecordListPanel.h"

#include <algorithm>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/EnumValueIterator.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/ui/records/list/RecordList.h"
#include "game/client/ui/records/list/RecordListEntry.h"
#include "game/client/ui/records/list/RecordListScripts.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/blocks/services/text/ChanceText.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

namespace recordpanels {

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Option items carry an enumeration property and sort items an int, so both are tried. A null item
// or a missing property gives 0, which callers also see when nothing is selected; a negative int
// wraps, so -1 becomes 4294967295.
std::uint32_t ItemWord(const UIElement* item, PropertyID property)
{
    std::uint32_t value = 0;
    if (item == nullptr) return 0;
    if (!item->GetEnumProperty(property, value)) {
        std::int32_t number = 0;
        if (item->GetIntProperty(property, number)) value = static_cast<std::uint32_t>(number);
    }
    return value;
}

// The enumeration values a record's array lists.
std::vector<std::uint32_t> RecordValues(DID record, PropertyID array)
{
    std::vector<std::uint32_t> out;
    PropertyValue list;
    if (record == InvalidDID || !DBPropertiesRef(record).Inq(array, list)) return out;
    std::uint32_t count = 0;
    if (!list.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t value = 0;
        // Elements that are neither enumeration nor unsigned values are left out, so the result
        // can be shorter than the record's array. Callers that test for a size of 1 count the
        // readable values.
        if (list.GetArrayElement(i, element) && (element.GetEnum(value) || element.GetUInt(value))) out.push_back(value);
    }
    return out;
}

// On failure the caller's preset value is what counts, so callers start it at 0 where they ignore
// the result.
bool RecordWord(DID record, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (record == InvalidDID || !DBPropertiesRef(record).Inq(id, value)) return false;
    return value.GetEnum(out) || value.GetUInt(out);
}

template <class T> T* ChildAs(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = root->FindDescendant(id);
    return found != nullptr ? dynamic_cast<T*>(found->IsA(classNumber)) : nullptr;
}

// The menu's list lays its items out again now, so items just shown or hidden can be selected
// (or lose the selection) at once rather than at the next frame.
void Relayout(UIElement_Menu* menu)
{
    // Accepts a null menu and a menu without a list; both leave nothing to lay out.
    if (UIElement_ListBox* list = menu != nullptr ? menu->GetList() : nullptr) {
        list->UpdateLayout();
        list->MarkLayoutNeeded();
        list->Layout();
    }
}

void SetInteractive(UIElement* element, bool on)
{
    if (element != nullptr) element->SetFlags1(UIElement::kF1Interactive, on);
}

} // namespace

RecordListPanel::RecordListPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game106::Subscribe(ECM_Game106::kId_10000388, this);
    // Must be set before BindWatcher, because OnEntityAttached reads it to tell a player already
    // present from one that appears later.
    m_armedAtConstruction = GetLocalPlayerEntity() != nullptr;
    BindWatcher();
}

RecordListPanel::~RecordListPanel()
{
    UnbindWatcher();
    // At shutdown the entities go before the interface, without a removal notice: only a player
    // that still exists is told to forget us.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
    m_player = nullptr;
    DetachAll();
}

void RecordListPanel::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    for (std::uint32_t id :
         {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9, ECM_Game03::kId_100003A7})
        ECM_Game03::SubscribeToSource(AsNoticeEntity(player), id, this);
    for (PropertyID id : kWatched) EntityProperties::AddListener(player, id, this, false);
    // A player that appears after the panel: the level box starts at the player's level.
    if (!m_armedAtConstruction && m_levelBox != nullptr)
        SetLevelBox(GetRecordListScripts().PlayerLevel(player), m_levelBox->GetState());
    m_armedAtConstruction = false;
}

void RecordListPanel::OnEntityDetached(WorldEntity* player)
{
    // This list has to match the one in OnEntityAttached; an id added there alone would stay
    // subscribed for the old player.
    for (std::uint32_t id :
         {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9, ECM_Game03::kId_100003A7})
        ECM_Game03::UnsubscribeFromSource(AsNoticeEntity(player), id, this);
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    m_player = nullptr;
}

void RecordListPanel::UpdateChildren()
{
    // The base class goes first, then the children are looked up by id and class number. A child
    // absent from the layout leaves a null pointer, which the other methods check for.
    UIElement_Type14::UpdateChildren();
    m_list = ChildAs<RecordList>(this, kList, 7);
    m_levelBox = ChildAs<UIElement_Text>(this, kLevelBox, 16);
    m_secondMenu = ChildAs<UIElement_Menu>(this, kSecondMenu, 4);
    m_firstMenu = ChildAs<UIElement_Menu>(this, kFirstMenu, 4);
    m_actionButton = ChildAs<UIElement>(this, kActionButton, 9);
    m_extraButton = ChildAs<UIElement>(this, kExtraButton, 9);
    m_chanceText = ChildAs<UIElement>(this, kChanceText, 16);
    m_sortContainer = FindDescendant(kSortContainer);
    m_secondContainer = FindDescendant(kSecondContainer);
    // Searched beneath its container rather than the whole panel, so without the container there
    // is no sort menu.
    m_sortMenu = m_sortContainer != nullptr ? ChildAs<UIElement_Menu>(m_sortContainer, kSortMenu, 4) : nullptr;
    if (m_extraButton != nullptr) m_extraButton->SetState(kExtraState);
    if (m_levelBox != nullptr) m_levelBox->SetCharacterFilter(&IsDigit);
    FillMenu(m_secondMenu, kSecondEnumeration, kSecondValue);
    FillMenu(m_firstMenu, kFirstEnumeration, kFirstValue);
    FillSortMenu();
    SelectSecondDefault();
    // RefreshButton and RefreshChance do nothing until this is set, so they cannot run on
    // half-filled menus.
    m_ready = true;
    if (m_extraButton != nullptr) m_extraButton->SetVisible(false);
    if (UIElement* extra = FindDescendant(kExtraChild)) extra->SetVisible(false);
    std::uint32_t kind = 0;
    GetEnumProperty(kKind, kind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordListPanel: ready for records of kind %u, %s\n",
                     static_cast<unsigned>(kind), m_list != nullptr ? "with its list" : "without a list");
}

void RecordListPanel::FillMenu(UIElement_Menu* menu, std::uint32_t enumeration, PropertyID property)
{
    if (menu == nullptr) return;
    // Set through the menu's list before any item is added.
    if (UIElement_ListBox* list = menu->GetList()) list->SetBoolProperty(kMenuListFlag, true);
    menu->ClearItems();
    EnumValueIterator values;
    for (values.Init(enumeration); values.HasMore(); values.Next()) {
        StringInfo text;
        // An enumeration value without a text gets no item, so the menu may hold fewer items than
        // the enumeration has values.
        if (!EnumMapper::LookupStringInfo(enumeration, values.Value(), text)) continue;
        if (UIElement* item = menu->AppendItem(text)) item->SetEnumProperty(property, values.Value());
    }
    // Sorting by value comes before the selection below, so item 0 is the smallest value and not
    // merely the first one enumerated.
    if (UIElement_ListBox* list = menu->GetList())
        list->SortItems(
            [property](const UIElement* a, const UIElement* b) { return ItemWord(a, property) < ItemWord(b, property); });
    Relayout(menu);
    if (menu->GetSelectedItem() == nullptr && menu->GetItemCount() > 0) {
        menu->SelectItem(menu->GetItem(0), false);
        // The quiet selection raises no menu choice, so the entries' markers are brought up to
        // date by hand. Only the second menu does this, as in HandleMessage.
        if (menu == m_secondMenu) ApplyRequestToEntries();
    }
}

void RecordListPanel::FillSortMenu()
{
    if (m_sortMenu == nullptr) return;
    m_sortMenu->ClearItems();
    for (const auto& [token, order] : {std::pair{kSortDefaultToken, 2}, std::pair{kSortValueToken, 1}}) {
        StringInfo text;
        text.SetTokenAndTable(token, kTextTable);
        if (UIElement* item = m_sortMenu->AppendItem(text)) item->SetIntProperty(kSortOrder, order);
    }
    if (m_sortMenu->GetItemCount() > 0) m_sortMenu->SelectItem(m_sortMenu->GetItem(0), false);
}

std::uint32_t RecordListPanel::MenuValue(bool first) const
{
    const UIElement_Menu* menu = first ? m_firstMenu : m_secondMenu;
    return menu != nullptr ? ItemWord(menu->GetSelectedItem(), first ? kFirstValue : kSecondValue) : 0;
}

// Returns 0 for null, empty or non-digit text: "60" gives 60, while "6a" gives 0.
std::uint32_t RecordListPanel::ParseLevel(const char16_t* text)
{
    if (text == nullptr) return 0;
    std::uint64_t value = 0;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
        // Only digits reach the box; anything else makes the value unreadable.
        if (!IsDigit(*c)) return 0;
        // The cap is applied at each digit, so the 64-bit product cannot overflow however long the
        // text is. "4294967296" reaches 429496729 * 10 + 6 and is held at 4294967295.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(*c - u'0'), 0xFFFFFFFFull);
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t RecordListPanel::LevelBoxValue() const
{
    if (m_levelBox == nullptr) return 0;
    const RefWString text = m_levelBox->GetText();
    return text.IsEmpty() ? 0 : ParseLevel(text.CStr());
}

// Builds the request from the current controls. It returns false when no record is selected; the
// request then has no attributes set here and only isPublic is still worked out.
bool RecordListPanel::BuildRequest(PrivateEncounterInfo& request) const
{
    RecordListScripts& scripts = GetRecordListScripts();
    request.SetEncounter(m_selected);
    const bool valid = m_selected != InvalidDID;
    if (valid) {
        const std::uint32_t firstKey = scripts.ParameterKey(RecordListScripts::Parameter::FirstOption);
        std::uint32_t subKind = 0;
        RecordWord(m_selected, kSubKind, subKind);
        // An option fixed by the record itself wins: it is set without asking TakesParameter, and
        // the first menu is read further down only if the record names none.
        if (subKind != 0) request.attributes.Set(firstKey, subKind);
        if (const std::uint32_t key = scripts.ParameterKey(RecordListScripts::Parameter::Level);
            scripts.TakesParameter(m_selected, key))
            request.attributes.Set(key, LevelBoxValue());
        if (const std::uint32_t key = scripts.ParameterKey(RecordListScripts::Parameter::SecondOption);
            scripts.TakesParameter(m_selected, key))
            request.attributes.Set(key, MenuValue(false));
        if (subKind == 0 && scripts.TakesParameter(m_selected, firstKey)) request.attributes.Set(firstKey, MenuValue(true));
    }
    // Public needs all three: the button exists, is visible on screen and is in a state other than
    // kOpen.
    request.isPublic = m_extraButton != nullptr && m_extraButton->IsVisibleOnScreen() && m_extraButton->GetState() != kOpen;
    return valid;
}

RecordListEntry* RecordListPanel::SelectedEntry() const
{
    return m_list != nullptr ? dynamic_cast<RecordListEntry*>(m_list->GetCurrentItem()) : nullptr;
}

void RecordListPanel::ApplyRequestToEntries()
{
    if (m_list == nullptr) return;
    PrivateEncounterInfo request;
    // With no record selected there is no request to compare with, so the markers stay as they
    // are.
    if (!BuildRequest(request)) return;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (auto* entry = dynamic_cast<RecordListEntry*>(m_list->GetItem(i))) entry->ShowMarker(request.attributes);
}

// The result is true when the action cannot be performed. With no record it is true with value 0
// and namesRecord false, so callers must test namesRecord before they treat value as a reason.
bool RecordListPanel::FindReason(std::uint32_t& value, bool& namesRecord) const
{
    PrivateEncounterInfo request;
    namesRecord = BuildRequest(request);
    value = 0;
    if (!namesRecord) return true;
    const RecordListEntry* entry = SelectedEntry();
    value = entry != nullptr ? entry->GetRecord().blocking : 0;
    // The blocking word that came with the record takes precedence. The scripts check the live
    // request only when that word is 0, so a level or option change can alter the result for an
    // available record.
    if (value == 0) value = GetRecordListScripts().Check(request);
    return value != 0;
}

void RecordListPanel::RefreshButton()
{
    if (!m_ready || m_actionButton == nullptr) return;
    std::uint32_t reason = 0;
    bool namesRecord = false;
    auto* label = dynamic_cast<UIElement_Text*>(m_actionButton);
    StringInfo text;
    if (!FindReason(reason, namesRecord)) {
        text.SetTokenAndTable(kReadyToken, kTextTable);
        m_actionButton->SetState(kOpen);
    } else {
        m_actionButton->SetState(kFixed);
        // With no record selected the text is left empty, which clears the label. A reason the
        // scripts cannot put into words gets the general text.
        if (namesRecord && !GetRecordListScripts().BlockingValueText(reason, text))
            text.SetTokenAndTable(kUnknownReasonToken, kTextTable);
    }
    if (label != nullptr) label->SetTextContent(text);
}

void RecordListPanel::Perform()
{
    std::uint32_t reason = 0;
    bool namesRecord = false;
    if (!FindReason(reason, namesRecord)) {
        // FindReason keeps its request to itself, so it is built again here from the same
        // unchanged controls.
        PrivateEncounterInfo request;
        BuildRequest(request);
        GetRecordListScripts().Perform(request);
    } else if (namesRecord) {
        GetRecordListScripts().ShowBlockingValue(reason);
    }
}

void RecordListPanel::SetLevelBox(std::uint32_t level, StateID state)
{
    if (m_levelBox == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kLevelToken, kLevelTable);
    text.SetUIntVariable(kLevelVariable, level);
    m_levelBox->SetTextContent(text);
    m_levelBox->SetState(state);
}

// Puts a suitable level into the box and decides whether it can be edited. The tests run from the
// strictest case on: a record that follows the player's level, then one with no full range, then a
// single level, and last a real range.
void RecordListPanel::SelectLevel()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_selected == InvalidDID || m_levelBox == nullptr) return;
    const std::uint32_t level = GetRecordListScripts().PlayerLevel(player);
    bool usesPlayerLevel = false;
    if (InqDBPropertyBool(m_selected, kUsesPlayerLevel, usesPlayerLevel) && usesPlayerLevel) {
        SetLevelBox(level, kFixed);
        return;
    }
    std::int32_t low = 0, high = 0;
    if (!InqDBPropertyInt(m_selected, kLowLevel, low) || !InqDBPropertyInt(m_selected, kHighLevel, high)) {
        // Without both ends there is nothing to clamp to, so the text stays and only the state
        // changes.
        m_levelBox->SetState(kFixed);
        return;
    }
    if (low == high) {
        SetLevelBox(static_cast<std::uint32_t>(low), kFixed);
        return;
    }
    const auto lo = static_cast<std::uint32_t>(low), hi = static_cast<std::uint32_t>(high);
    // The player's level is clamped into the record's range: for 20 to 60, a level 10 player gets
    // 20, a level 35 player 35 and a level 75 player 60.
    SetLevelBox(level < lo ? lo : level > hi ? hi : level, kOpen);
}

void RecordListPanel::RefreshChance()
{
    const RecordListEntry* entry = SelectedEntry();
    if (!m_ready || entry == nullptr) return;
    std::uint32_t level = LevelBoxValue();
    // A level outside the entry's range is passed on as 0: with a range of 20 to 60, typing 6 on
    // the way to 65 gives 0, and so does 65 itself. The box keeps what was typed.
    if (level < entry->GetLowestLevel() || level > entry->GetHighestLevel()) level = 0;
    ShowChanceText(m_chanceText, level, MenuValue(false), MenuValue(true));
    const DID record = entry->GetRecord().record;
    std::uint32_t kind = 0;
    RecordWord(record, kKind, kind);
    // All three must hold: the special kind, one single level and exactly one allowed second
    // option. A record with two allowed options keeps its chance text.
    const bool hidden = kind == kSpecialKind && entry->GetLowestLevel() == entry->GetHighestLevel() &&
                        RecordValues(record, kAllowedSecond).size() == 1;
    if (m_chanceText != nullptr) m_chanceText->SetVisible(!hidden);
    if (UIElement* extra = FindDescendant(kChanceExtra)) extra->SetVisible(!hidden);
}

// Looks up the second option the selected record pairs with the current first option. If the
// defaults pair 2 with 5 and 3 with 7, a first menu at 3 gives 7. It depends on both m_selected
// and the first menu, so those must be settled before the call.
bool RecordListPanel::SecondDefaultValue(std::uint32_t& out) const
{
    PropertyValue defaults;
    std::uint32_t count = 0;
    if (m_selected == InvalidDID || !DBPropertiesRef(m_selected).Inq(kDefaults, defaults) || !defaults.GetArraySize(count))
        return false;
    const std::uint32_t first = MenuValue(true);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!defaults.GetArrayElement(i, element)) continue;
        const PropertyCollection* members = element.GetSubCollection();
        std::uint32_t key = 0;
        PropertyValue member;
        if (members == nullptr || !members->Get(kDefaultFirst, member) || !(member.GetEnum(key) || member.GetUInt(key)) ||
            key != first)
            continue;
        PropertyValue second;
        // The first pair whose key matches decides, even if its second value is missing or
        // unreadable; later pairs are not tried.
        return members->Get(kDefaultSecond, second) && (second.GetEnum(out) || second.GetUInt(out));
    }
    return false;
}

void RecordListPanel::SelectSecondDefault()
{
    std::uint32_t wanted = 0;
    if (m_secondMenu == nullptr || !SecondDefaultValue(wanted)) return;
    for (std::int32_t i = 0; i < m_secondMenu->GetItemCount(); ++i)
        if (UIElement* item = m_secondMenu->GetItem(i); ItemWord(item, kSecondValue) == wanted) {
            m_secondMenu->SelectItem(item, false);
            return;
        }
}

// Limits both menus to what the selected record allows. The first menu is settled completely
// before the second, because SecondDefaultValue looks its value up by the chosen first option.
void RecordListPanel::RefreshOptions()
{
    const RecordListEntry* entry = SelectedEntry();
    if (entry == nullptr || m_firstMenu == nullptr || m_secondMenu == nullptr) return;
    const RecordEntryData& data = entry->GetRecord();
    // The global settings name the two exclusion sets that the record data may hold.
    DBPropertiesRef settings(kSettingsKey, kSettingsSelector);
    PropertyValue sets;
    const PropertyCollection* names = settings && settings.Inq(kSettingsSets, sets) ? sets.GetSubCollection() : nullptr;
    // Null means that nothing is excluded: the settings name no such set, or this record carries
    // none under that name. The returned pointer reaches into the entry's own data, so the entry
    // must outlive its use.
    auto exclusion = [&](PropertyID which) -> const std::unordered_set<std::uint32_t>* {
        PropertyValue did;
        std::uint32_t id = InvalidDID;
        if (names == nullptr || !names->Get(which, did) || !did.GetUInt(id) || id == InvalidDID) return nullptr;
        const auto found = data.exclusions.find(id);
        return found != data.exclusions.end() ? &found->second : nullptr;
    };
    // Shows an item if its value is allowed and not excluded: allowed 1, 2 and 4 with 2 excluded
    // shows 1 and 4. The visible values are collected in menu order, and the result says whether
    // any visibility changed, so an unchanged menu is not laid out again.
    auto showAllowed = [](UIElement_Menu* menu, PropertyID property, const std::vector<std::uint32_t>& allowed,
                          const std::unordered_set<std::uint32_t>* excluded, std::vector<std::uint32_t>& shown) {
        bool changed = false;
        for (std::int32_t i = 0; i < menu->GetItemCount(); ++i) {
            UIElement* item = menu->GetItem(i);
            const std::uint32_t value = ItemWord(item, property);
            const bool visible = std::find(allowed.begin(), allowed.end(), value) != allowed.end() &&
                                 (excluded == nullptr || excluded->count(value) == 0);
            if (visible) shown.push_back(value);
            if (item->IsVisible() != visible) {
                item->SetVisible(visible);
                changed = true;
            }
        }
        return changed;
    };
    // Hidden items are passed over, so a value the record does not permit yields null here.
    auto itemOf = [](UIElement_Menu* menu, PropertyID property, std::uint32_t value) -> UIElement* {
        for (std::int32_t i = 0; i < menu->GetItemCount(); ++i)
            if (UIElement* item = menu->GetItem(i); item->IsVisible() && ItemWord(item, property) == value) return item;
        return nullptr;
    };

    const std::vector<std::uint32_t> firstAllowed = RecordValues(data.record, kAllowedFirst);
    std::vector<std::uint32_t> firstShown;
    if (showAllowed(m_firstMenu, kFirstValue, firstAllowed, exclusion(kFirstExclusions), firstShown)) Relayout(m_firstMenu);
    // The preferred first option from the scripts is weighed against the values still shown. If no
    // choice comes back, the selection is cleared, and MenuValue then reports 0.
    if (std::uint32_t pick = 0; ChooseMenuBValue(firstShown, GetRecordListScripts().PreferredFirstOption(), pick))
        m_firstMenu->SelectItem(itemOf(m_firstMenu, kFirstValue, pick), false);
    else
        m_firstMenu->ClearSelection();
    // The count is the record's allowed list before exclusions: two allowed values with one
    // excluded still leave the menu interactive.
    SetInteractive(m_firstMenu, firstAllowed.size() != 1);

    const std::vector<std::uint32_t> secondAllowed = RecordValues(data.record, kAllowedSecond);
    std::vector<std::uint32_t> secondShown;
    // Re-laid out like the first, so an item shown again can be selected at once.
    if (showAllowed(m_secondMenu, kSecondValue, secondAllowed, exclusion(kSecondExclusions), secondShown))
        Relayout(m_secondMenu);
    // The default the record names for the chosen first option.
    std::uint32_t defaultValue = 0;
    const bool defaultGiven = SecondDefaultValue(defaultValue);
    UIElement* defaultItem = defaultGiven ? itemOf(m_secondMenu, kSecondValue, defaultValue) : nullptr;
    UIElement* selected = m_secondMenu->GetSelectedItem();
    // A visible default replaces whatever was selected; without one, the present selection stays
    // as long as its item is still visible.
    if (defaultItem != nullptr && defaultItem != selected) {
        m_secondMenu->SelectItem(defaultItem, false);
    } else if (selected != nullptr && !selected->IsVisible()) {
        if (defaultItem != nullptr)
            m_secondMenu->SelectItem(defaultItem, false);
        else if (m_secondMenu->GetItemCount() > 0)
            m_secondMenu->SelectItem(m_secondMenu->GetItem(0), false);
        else
            m_secondMenu->ClearSelection();
    }
    // A default for the chosen first option fixes the second menu even when several values are
    // allowed.
    const bool fixed = secondAllowed.size() == 1 || defaultGiven;
    SetInteractive(m_secondMenu, !fixed);
    m_secondMenu->SetState(fixed ? kFixed : kOpen);
}

void RecordListPanel::ApplySortOrder()
{
    if (m_list == nullptr || m_sortMenu == nullptr) return;
    // With nothing selected this is 0, which matches neither order, and the list keeps its present
    // sequence.
    const std::uint32_t order = ItemWord(m_sortMenu->GetSelectedItem(), kSortOrder);
    if (order == 1) m_list->Sort(RecordList::Order::Default);
    if (order == 2) m_list->Sort(RecordList::Order::BySortValue);
}

void RecordListPanel::OnSelectionChanged()
{
    const RecordListEntry* entry = SelectedEntry();
    // Must come first: the option, level and button steps below all read m_selected. The level is
    // set before the button and the chance text, since both use the box's value.
    m_selected = entry != nullptr ? entry->GetRecord().record : InvalidDID;
    RefreshOptions();
    SelectLevel();
    RefreshButton();
    RefreshChance();
    SelectSecondDefault();
}

// Turns the server's form of a record into the list's own: the option becomes the blocking word,
// the numbers become the parameters, and each attribute's keys become a set of excluded values.
RecordEntryData RecordListPanel::FromSelection(const EncounterSelection& selection)
{
    RecordEntryData data;
    data.record = selection.encounter;
    data.blocking = selection.option;
    for (auto it = selection.numbers.Begin(); it != selection.numbers.End(); ++it) data.parameters.Set(it->key, it->value);
    for (auto it = selection.attributeValues.Begin(); it != selection.attributeValues.End(); ++it) {
        // Indexing creates the set even when the attribute has no values, so an empty set can be
        // present; it excludes nothing.
        auto& set = data.exclusions[it->key];
        for (auto value = it->value.Begin(); value != it->value.End(); ++value) set.insert(value->key);
    }
    return data;
}

void RecordListPanel::RecvNotice_10000388(NoticeObjectList* records)
{
    std::vector<RecordEntryData> values;
    // The pointer is reinterpreted, not converted, so the sender of this notice has to pass a
    // buffer of EncounterSelection. A null pointer gives no records, and Rebuild then empties the
    // list.
    if (const auto* list = reinterpret_cast<const Buffer<EncounterSelection>*>(records))
        for (const EncounterSelection& selection : *list) values.push_back(FromSelection(selection));
    LogNoticeHeard("RecordListPanel", *this, "the server's record list came");
    Rebuild(values);
}

void RecordListPanel::Rebuild(const std::vector<RecordEntryData>& records)
{
    if (m_list == nullptr) return;
    m_list->ClearItems();
    // Kept so the same record can be selected again in the new list, though its old entry is gone.
    const DID remembered = m_selected;
    std::uint32_t ownKind = 0;
    GetEnumProperty(kKind, ownKind);
    PrivateEncounterInfo request;
    // Taken once, from the selection before the rebuild, and used for every record below.
    const bool valid = BuildRequest(request);
    UIElementManager* manager = GetUIElementManager();
    std::size_t listed = 0;
    for (const RecordEntryData& record : records) {
        std::uint32_t kind = 0;
        // Records of another kind, or with none readable, are dropped, so the panel shows just the
        // kind its own property names.
        if (!RecordWord(record.record, kKind, kind) || kind != ownKind || manager == nullptr) continue;
        RecordEntryData value = record;
        // The current request is laid over the record's own parameters: on a shared key the
        // panel's value wins, and other keys stay. The change is made on a copy, so the incoming
        // records are untouched.
        if (valid)
            for (auto it = request.attributes.Begin(); it != request.attributes.End(); ++it)
                value.parameters.Set(it->key, it->value);
        UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kEntryLayout, kEntryElement);
        auto* entry = dynamic_cast<RecordListEntry*>(made);
        if (entry == nullptr) {
            // The layout may produce an element of another class; it is not in the list yet, so it
            // is freed here. Deleting null is harmless.
            delete made;
            continue;
        }
        // The record goes in before AppendItem, which derives the look from it, and the sort value
        // goes in before ApplySortOrder, which may compare it.
        entry->SetRecord(value);
        entry->SetIntProperty(kSortValue, static_cast<std::int32_t>(GetRecordListScripts().SortValue(value.record)));
        // On success the list holds the entry; on refusal it still belongs to this method and is
        // deleted.
        if (m_list->AppendItem(entry))
            ++listed;
        else
            delete entry;
    }
    // Sorting comes before the reselection, so when the remembered record has gone, item 0 is the
    // top entry in the chosen order.
    ApplySortOrder();
    UIElement* reselect = nullptr;
    for (std::int32_t i = 0; i < m_list->GetItemCount() && reselect == nullptr; ++i)
        if (auto* entry = dynamic_cast<RecordListEntry*>(m_list->GetItem(i)); entry != nullptr && entry->GetRecord().record == remembered)
            reselect = entry;
    if (reselect == nullptr && m_list->GetItemCount() > 0) reselect = m_list->GetItem(0);
    if (reselect != nullptr) m_list->SetCurrentItem(reselect, false);
    const RecordListEntry* selected = SelectedEntry();
    // The selection above was made without notification, so m_selected is taken here from the
    // entry that is really current. An empty list gives InvalidDID.
    m_selected = selected != nullptr ? selected->GetRecord().record : InvalidDID;
    RefreshChance();
    SelectLevel();
    RefreshButton();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordListPanel: %zu of %zu records listed (kind %u)\n", listed,
                     records.size(), static_cast<unsigned>(ownKind));
}

// Reacts to messages from the panel's own children by comparing the sender's pointer; the base
// class still receives every message afterwards, handled or not.
int RecordListPanel::HandleMessage(UIMessage& message)
{
    UIElement* from = message.target;
    if (from != nullptr) {
        if (message.type == kMenuChoice && from == m_secondMenu) {
            ApplyRequestToEntries();
        } else if (message.type == kMenuChoice && from == m_firstMenu) {
            // Choosing a first option can change the second, and this happens before the button
            // and the chance text below read both menus.
            SelectSecondDefault();
        } else if (message.type == kMenuChoice && from == m_sortMenu) {
            ApplySortOrder();
        }
        if (message.type == kMenuChoice && (from == m_secondMenu || from == m_firstMenu)) {
            RefreshButton();
            RefreshChance();
            if (m_extraButton != nullptr) m_extraButton->SetVisible(false);
            if (UIElement* extra = FindDescendant(kExtraChild)) extra->SetVisible(false);
        }
        if ((message.type == kLevelEdited || message.type == kLevelCommitted) && from == m_levelBox) {
            RefreshButton();
            RefreshChance();
        }
        if (message.type == kSelectionChanged && from == m_list) OnSelectionChanged();
        // The button's click and the list's double click meet in Perform, which checks the request
        // again, so a double click on a blocked record shows its reason instead of acting.
        if ((message.type == kClickMessage && from == m_actionButton) ||
            (message.type == kPerformRequest && from == m_list))
            Perform();
    }
    return UIElement_Type14::HandleMessage(message);
}

} // namespace recordpanels
