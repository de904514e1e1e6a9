/*
 * Keeps a list of game records for the local player and lets one be filtered, chosen and acted on.
 * Notices and property changes update the row store m_rows, and Rebuild or ShowRow turns its rows
 * into list entries when they pass the filter, the mode and the category. Choosing an entry hands
 * its record to the details view, which alone holds the selection; the button and the picture are
 * refreshed from there. Attaching the player comes first, because it reads the category, finds the
 * child elements and registers for the notices. Rows keep raw pointers to their entries, so links
 * are cleared when entries go.
 */
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"

#include <algorithm>
#include <array>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ComparisonState.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/log/RecordRowBinding.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/log/RecordStepIcon.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "engine/shared/emp/map/EnumMapper.h"

// The shared mark of a list entry is the log entry's marker.
static_assert(RecordLogPanel::kEntryMarker == gameui::kMarkedChild && RecordLogPanel::kHeldWatch == gameui::kRebindProperty &&
              RecordLogPanel::kSelection == gameui::kChildDataID &&
              RecordLogPanel::kRebuildProperty == gameui::kWatchWideLevel);

namespace {

// Both are compared with the type of a UIMessage in HandleMessage, together with the id of the
// element that sent it.
constexpr std::uint32_t kFilterChosen = 28, kListSelection = 60;

// The variable of the total in an entry's count text, named as its count is.
std::uint32_t TotalVariableHash()
{
    // Computed on the first call and kept, so filling in entry texts does not hash the name again.
    static const std::uint32_t hash = RefString("TOTAL").GetHash();
    return hash;
}

// The menu texts of the filter values 1 to 4.
constexpr std::array<std::uint32_t, 4> kFilterTokens = {0x03CBBB92, 0x047CC0FE, 0x08D4CA55, 0x041E5712};

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// False when the record does not load or lacks the property; callers then fall back to a default
// such as 0, false or an empty name. The record is loaded anew on each call, so code that needs
// several properties loads the collection once instead, as SetUpEntry does.
bool RecordProperty(DID record, PropertyID id, PropertyValue& out)
{
    PropertyCollection properties;
    return GetRecordScriptServices().LoadRecord(record, properties) && properties.Get(id, out);
}

} // namespace

RecordLogPanel::RecordLogPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

RecordLogPanel::~RecordLogPanel()
{
    // Must run while m_playerId still names the player, since the listeners are removed through
    // that id.
    Unbind();
    DetachAll();
    StopListeningToAllEntities(this);
}

// Undoes the per-player registrations and forgets the player. The player is looked up by id, so
// one that no longer exists is skipped and only the id is reset.
void RecordLogPanel::Unbind()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) {
        ECM_Game11::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game11::kId_10000116, this);
        ECM_Game11::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game11::kId_1000019F, this);
        EntityProperties::RemoveListener(player, kRebuildProperty, this);
        std::uint32_t held = 0;
        // The rebuild property was already removed just above, so a held watch on that same id is
        // not removed a second time; 0 means no watch is held.
        if (GetEnumProperty(kHeldWatch, held) && held != 0 && held != kRebuildProperty)
            EntityProperties::RemoveListener(player, held, this);
    }
    m_playerId = kInvalidEntityInstanceID;
}

void RecordLogPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // Without a local player the panel only waits; RecvNotice_LoginFinished then runs the same
    // attach step.
    if (GetLocalPlayerEntity() != nullptr)
        OnPlayerAttached();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordLogPanel::RecvNotice_LoginFinished()
{
    OnPlayerAttached();
}

void RecordLogPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // The notice carries the entity it is about; only the player bound here ends the binding, and
    // other entities are ignored.
    if (player != nullptr && source == AsNoticeEntity(player)) Unbind();
}

// Runs at start and again at every login. The category is read before the title and the rows,
// because both depend on m_category. The registrations are made only when the player's id differs
// from the bound one, so a repeated call for the same player does not register twice, while the
// menu and the list are built again each time.
bool RecordLogPanel::OnPlayerAttached()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    std::uint32_t category = 0;
    m_category = GetEnumProperty(kCategory, category) ? category : 0;
    ShowTitle(player);
    FindChildren();
    BuildFilterMenu();
    RefreshActionButton();
    RefreshDetailsPicture();
    if (player->instanceID != m_playerId) {
        // Unbind resolves the previous player through m_playerId, so it has to come before the new
        // id is stored.
        Unbind();
        m_playerId = player->instanceID;
        gameui::PlayerNoticeWatch watch;
        watch.further = this;
        watch.furtherNotice = ECM_Game16::kId_1000014A;
        watch.records = this;
        watch.firstRecordNotice = ECM_Game11::kId_10000116;
        watch.secondRecordNotice = ECM_Game11::kId_1000019F;
        watch.observer = this;
        watch.physics = this;
        gameui::WatchPlayerNotices(player, watch);
        // This subscription does not name a player, so it is made once and kept when the player
        // changes.
        if (!m_stateNoticeHeard) m_stateNoticeHeard = ECM_Game16::Subscribe(ECM_Game16::kId_10000019, this);
    }
    Rebuild();
    return true;
}

// Stops at the first required child that is missing, leaving the later pointers as they were.
// OnPlayerAttached ignores the result, so the other methods test these pointers for null
// themselves. The mode source is optional and does not affect the result.
bool RecordLogPanel::FindChildren()
{
    m_entryList = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(this, kEntryList));
    if (m_entryList == nullptr) return false;
    m_detailsView = dynamic_cast<RecordDetailsView*>(FindChildElementOfClass(this, kDetailsView, RecordDetailsView::kClassId));
    if (m_detailsView == nullptr) return false;
    // The view keeps a pointer to the panel's own store and needs it for its description and
    // steps, so it is handed over before any record is selected.
    m_detailsView->SetRecordStore(&m_rows);
    m_modeSwitch = FindChildElementOfClass(this, kModeSwitch, 9);
    if (m_modeSwitch == nullptr) return false;
    m_modeSource = FindChildElementOfClass(this, kModeSource, 9);
    return true;
}

void RecordLogPanel::ShowTitle(WorldEntity* player)
{
    if (UIElement_Text* title = AsTextElement(FindDescendant(kTitleChild)))
        title->SetTextContent(TitleText(m_category, player->instanceID));
}

// The category's name comes from the enum mapper, except for kFlaggedCategory with a player id
// that has flag 2, which takes a fixed text. Either one is then inserted as a variable into the
// title text.
StringInfo RecordLogPanel::TitleText(std::uint32_t category, InstanceID player)
{
    StringInfo name;
    if (category == kFlaggedCategory && InstanceIDHasFlag2(player))
        name = TableText(kFlaggedTitleToken, kTitleTable);
    else
        EnumMapper::LookupStringInfo(kCategoryNames, category, name);
    StringInfo text = TableText(kTitleToken, kTitleTable);
    text.SetVariableStringInfo(kTitleVariable, name);
    return text;
}

UIElement_Menu* RecordLogPanel::FilterMenu()
{
    return dynamic_cast<UIElement_Menu*>(FindChildElementOfClass(this, kFilterMenu, 4));
}

// Makes one menu item per usable filter value and keeps m_filterValues in step, with the no-filter
// item and its value 0 at index 0. An array of 2, 7 and 4 gives the values 0, 2 and 4: 7 has no
// menu text and is skipped, and choosing index 2 later sets the filter to 4.
void RecordLogPanel::BuildFilterMenu()
{
    UIElement_Menu* menu = FilterMenu();
    if (menu == nullptr) return;
    // A second login builds the menu again rather than after the first one's items.
    menu->ClearItems();
    if (UIElement* none = menu->AppendItem(TableText(kNoFilterToken, kFilterTable))) menu->SelectItem(none, false);
    m_filterValues.assign(1, 0);
    PropertyValue list;
    std::uint32_t count = 0;
    // A missing or wrongly typed array is no error; the menu then offers just the no-filter item.
    if (!GetProperty(kFilterArray, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t value = 0;
        // An element may hold its value as an enum or as a plain integer; one that is neither is
        // skipped.
        if (!list.GetArrayElement(i, element) || !element.GetEnum(value)) {
            std::int32_t number = 0;
            if (!element.GetInt(number)) continue;
            value = static_cast<std::uint32_t>(number);
        }
        // The texts are indexed by value - 1, so 0 would wrap around and anything above 4 would
        // read past the array.
        if (value < 1 || value > kFilterTokens.size()) continue;
        // The values stay parallel to the menu's items: only an item that was made gets one.
        if (menu->AppendItem(TableText(kFilterTokens[value - 1], kFilterTable)) != nullptr) m_filterValues.push_back(value);
    }
}

void RecordLogPanel::OnFilterChosen()
{
    UIElement_Menu* menu = FilterMenu();
    if (menu == nullptr) return;
    if (m_entryList != nullptr) {
        // Nothing selected (-1) or an index past the values leaves the filter as it was.
        const std::int32_t index = menu->GetSelectedIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < m_filterValues.size())
            m_filterValue = m_filterValues[static_cast<std::size_t>(index)];
    }
    Rebuild();
}

bool RecordLogPanel::InCompletedMode() const
{
    // A panel without a mode switch counts as being in the open mode.
    return m_modeSwitch != nullptr && m_modeSwitch->GetState() == kCompletedMode;
}

// Empties the list and fills it again from the store, which drops the current selection and
// scrolls back to the top. Nothing happens before the entry list has been found. The store itself
// keeps its rows; only their links to entries change.
void RecordLogPanel::Rebuild()
{
    if (m_entryList == nullptr) return;
    // Links go before the items do, so no row is left pointing at an element the list has
    // discarded.
    m_rows.ClearLinks();
    m_entryList->ClearItems();
    if (m_detailsView != nullptr) {
        PropertyValue none(kSelection);
        none.SetUInt(InvalidDID);
        m_detailsView->SetProperty(none);
    }
    // ShowRow links rows to their entries: walk a copy of the order, not the rows it changes.
    const std::vector<RecordRow> rows = m_rows.Rows();
    for (const RecordRow& row : rows) ShowRow(row);
    m_entryList->ScrollToItem(0);
    RefreshActionButton();
    RefreshDetailsPicture();
}

// Appends an entry for the row if it passes the filter, the mode and the category, and otherwise
// does nothing. The checks come before the entry is made, so rejected rows cost no element. An
// entry that has the wrong class or that the list refuses is still owned here and is destroyed.
void RecordLogPanel::ShowRow(const RecordRow& row)
{
    if (m_entryList == nullptr) return;
    // Filter 0 lets every record through. With any other filter, a record without a filter value
    // counts as 0 and is left out.
    if (m_filterValue != 0 && GetFilterValueOf(row.record) != m_filterValue) return;
    const std::uint32_t state = GetRecordScriptServices().State(row.record);
    const bool completedMode = InCompletedMode();
    // The completed mode takes only records whose script state is complete, and the open mode
    // takes all others, including those in neither the started nor the complete state.
    if (completedMode != (state == kStateComplete)) return;
    if (!IsInCategory(row.record)) return;
    UIElement* entry = GetRecordScriptServices().MakeLayoutEntry(kEntryLayoutKey,
                                                                completedMode ? kCompletedEntry : kOpenEntry);
    if (entry == nullptr) return;
    if (entry->IsA(0x100000B3) == nullptr) {
        entry->DestroyLater();
        return;
    }
    DataID record;
    record.did = row.record;
    entry->SetDataIDProperty(kSelection, record);
    // Only entries of the completed mode carry detail rows; they are filled in before the entry
    // joins the list.
    if (completedMode) FillDetailRows(*entry, row.record);
    if (!m_entryList->AppendItem(entry)) {
        entry->DestroyLater();
        return;
    }
    // The link must precede UpdateEntryText, because the icon lookup goes through the row's entry
    // pointer and gives InvalidDID while that is null.
    m_rows.Link(row.record, entry);
    UpdateEntryText(*entry, row.record);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordLogPanel: record 0x%08X listed; %d entries\n",
                     static_cast<unsigned>(row.record), m_entryList->GetItemCount());
}

// Refreshes the text, properties, state and icon of an existing entry. An entry without a text
// child is left untouched altogether, since the early return also skips SetUpEntry and the icon.
void RecordLogPanel::UpdateEntryText(UIElement& entry, DID record)
{
    UIElement_Text* text = AsTextElement(FindChildElementOfType16(&entry, kEntryText));
    if (text == nullptr) return;
    PropertyValue nameValue;
    StringInfo name;
    if (RecordProperty(record, kRecordName, nameValue)) nameValue.GetStringInfo(name);
    text->SetTextContent(EntryText(record, name));
    SetUpEntry(entry, record, name);
    if (UIElement* icon = entry.FindDescendant(kEntryIcon))
        if (const RecordRow* row = m_rows.Find(record)) {
            const DID image = FindEntryIcon(*row);
            if (image != InvalidDID) icon->SetImageSource(image, kEntryIconDrawMode);
        }
}

// A record that reports no progress, has a total of 0 or 1, or is repeatable shows its bare name.
// Otherwise the numbers are put into one text, which is then inserted with the name into a second:
// count 3 of total 5 passes 3 and 5, while count -1 is passed as 0 so that it does not become a
// huge unsigned number.
StringInfo RecordLogPanel::EntryText(DID record, const StringInfo& name) const
{
    std::int32_t count = 0, total = 0;
    if (!GetRecordScriptServices().Progress(record, count, total) || total == 0 || total == 1 || IsRepeatable(record))
        return name;
    StringInfo counted = TableText(kCountToken, kTitleTable);
    counted.SetUIntVariable(kCountValue, static_cast<std::uint32_t>(std::max(count, 0)));
    counted.SetUIntVariable(TotalVariableHash(), static_cast<std::uint32_t>(total < 0 ? 0 : total));
    StringInfo shown = TableText(kCountFormToken, kTitleTable);
    shown.SetVariableStringInfo(kNameVariable, name);
    shown.SetVariableStringInfo(kCountVariable, counted);
    return shown;
}

// Stores the record id and a bag of its name, its detail and the shown name on the entry, then
// selects the entry's state from the script state and the record type. A type that cannot be read
// counts as 0; a record that does not load leaves the entry unchanged.
void RecordLogPanel::SetUpEntry(UIElement& entry, DID record, const StringInfo& name)
{
    PropertyCollection properties;
    if (!GetRecordScriptServices().LoadRecord(record, properties)) return;
    DataID id;
    id.did = record;
    entry.SetDataIDProperty(kEntryRecord, id);
    PropertyValue bag(kEntryBag);
    for (PropertyID member : {kRecordName, kRecordDetail}) {
        PropertyValue value;
        // A property the record lacks is left out of the bag rather than added empty.
        if (properties.Get(member, value)) bag.Append(value);
    }
    PropertyValue shownName(kEntryBagName);
    shownName.SetStringInfo(name);
    bag.Append(shownName);
    entry.SetProperty(bag);
    std::uint32_t type = 0;
    PropertyValue typeValue;
    if (properties.Get(kRecordType, typeValue)) typeValue.GetEnum(type);
    entry.SetState(GetRecordScriptServices().EntryState(GetRecordScriptServices().State(record), type));
}

DID RecordLogPanel::FindEntryIcon(const RecordRow& row) const
{
    if (row.entry == nullptr) return InvalidDID;
    return RecordStepIcon::FindIcon(row.entry, row.type, RecordStore::IconPropertyForKind(row.kind));
}

bool RecordLogPanel::IsRepeatable(DID record) const
{
    PropertyValue value;
    bool repeatable = false;
    return RecordProperty(record, kRecordRepeatable, value) && value.GetBool(repeatable) && repeatable;
}

bool RecordLogPanel::IsInCategory(DID record) const
{
    PropertyValue value;
    std::uint32_t category = 0;
    // A record without a category belongs to none, not even to category 0, which m_category holds
    // when the panel has no category property.
    return RecordProperty(record, kRecordCategory, value) && value.GetEnum(category) && category == m_category;
}

bool RecordLogPanel::IsListable(DID record) const
{
    PropertyValue value;
    bool listable = false;
    return RecordProperty(record, kListable, value) && value.GetBool(listable) && listable;
}

std::uint32_t RecordLogPanel::GetFilterValueOf(DID record) const
{
    PropertyValue value;
    std::uint32_t filter = 0;
    return RecordProperty(record, kRecordFilter, value) && value.GetEnum(filter) ? filter : 0;
}

// Picks out the messages of the panel's own children and then passes every message on to the base
// class, handled or not.
int RecordLogPanel::HandleMessage(UIMessage& message)
{
    // The element itself is preferred; the stored id serves when the message carries no target
    // pointer.
    const UIElementID source = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    if (message.type == kFilterChosen && source == kFilterMenu) {
        OnFilterChosen();
    } else if (message.type == uimsg::kSelect && (source == kModeSwitch || source == kModeSource)) {
        Rebuild();
    } else if (message.type == uimsg::kSelect && source == kActionButton) {
        PressActionButton();
    } else if (message.type == kListSelection && source == kEntryList) {
        // The list's selection message carries the index first and the chosen element second.
        SelectEntry(reinterpret_cast<UIElement*>(message.param2));
    }
    return UIElement::HandleMessage(message);
}

void RecordLogPanel::PressActionButton()
{
    if (m_detailsView == nullptr) return;
    const DID record = m_detailsView->GetSelection();
    if (record != InvalidDID) GetRecordScriptServices().PressAction(record);
}

// Choosing an entry also ends its new state: the row's flag is cleared and its marker hidden. An
// entry without a record clears the selection and leaves the view's display flags as they are.
void RecordLogPanel::SelectEntry(UIElement* entry)
{
    if (m_entryList == nullptr || m_detailsView == nullptr) return;
    const DID record = gameui::GetChildDataID(entry);
    if (record != InvalidDID) {
        if (RecordRow* row = m_rows.Find(record)) row->isNew = false;
        gameui::SetChildVisibility(entry, false);
        m_detailsView->SetBoolProperty(kDetailsShown, true);
        m_detailsView->SetBoolProperty(kDetailsEmpty, false);
        m_detailsView->SetBoolProperty(kDetailsChosen, true);
    }
    SetSelection(record);
    RefreshActionButton();
    RefreshDetailsPicture();
}

void RecordLogPanel::SetSelection(DID record)
{
    if (m_detailsView == nullptr) return;
    PropertyValue selection(kSelection);
    selection.SetUInt(record);
    m_detailsView->SetProperty(selection);
    // The watched id is read after the selection is set, so that it belongs to the new record.
    // Clearing the selection leaves the old watch in place; its changes then only reach
    // RefreshDetailsPicture, which keeps the picture hidden without a record.
    if (record != InvalidDID) Rewatch(m_detailsView->GetWatchedPropertyId());
}

void RecordLogPanel::Rewatch(PropertyID id)
{
    // The rebuild property stays watched whatever the details view follows.
    gameui::RebindEnumProperty(this, static_cast<ECM_Physics*>(this), id, kRebuildProperty);
}

// The picture appears only for a selected record in the started state, while a watch is held and
// the script supplies an image.
void RecordLogPanel::RefreshDetailsPicture()
{
    UIElement* picture = FindChildElementOfClass(this, kDetailsPicture, kPictureClass);
    if (picture == nullptr) return;
    // Hidden first, so that each early return below leaves no picture of an earlier record on
    // screen.
    picture->SetVisible(false);
    std::uint32_t held = 0;
    const DID record = m_detailsView != nullptr ? m_detailsView->GetSelection() : InvalidDID;
    if (!GetEnumProperty(kHeldWatch, held) || held == 0 || record == InvalidDID ||
        GetRecordScriptServices().State(record) != kStateStarted)
        return;
    const DID image = GetRecordScriptServices().DetailsPicture(record);
    if (image == InvalidDID || image == 0) return;
    picture->SetImageSource(image, kEntryIconDrawMode);
    picture->SetVisible(true);
}

// Starts from the idle texts and a disabled button, which is what remains when no record is
// selected.
void RecordLogPanel::RefreshActionButton()
{
    UIElement* button = FindChildElementOfClass(this, kActionButton, 9);
    if (button == nullptr) return;
    const DID record = m_detailsView != nullptr ? m_detailsView->GetSelection() : InvalidDID;
    std::uint32_t token = kIdleToken, tooltip = kIdleTooltip;
    bool disabled = true;
    if (record != InvalidDID) {
        bool first = false, second = false;
        GetRecordScriptServices().ActionFlags(record, first, second);
        if (GetRecordScriptServices().State(record) == kStateComplete) {
            disabled = true;
        } else if (first) {
            token = kActionToken;
            tooltip = kActionTooltip;
            disabled = false;
        } else {
            // With the first flag clear the button keeps its idle texts and the second flag alone
            // decides: false leaves it enabled, true disables it. A complete record is disabled
            // whatever the flags say.
            disabled = second;
        }
    }
    button->SetBoolProperty(kDisabled, disabled);
    if (UIElement_Text* text = AsTextElement(button)) text->SetTextContent(TableText(token, kButtonTable));
    button->SetText(TableText(tooltip, kButtonTable));
}

void RecordLogPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    std::uint32_t held = 0;
    // The rebuild property is tested first, so when it is also the held watch the whole list is
    // rebuilt, which refreshes the picture as well.
    if (newValue.GetPropertyID() == kRebuildProperty)
        Rebuild();
    else if (GetEnumProperty(kHeldWatch, held) && held != 0 && newValue.GetPropertyID() == held)
        RefreshDetailsPicture();
}

void RecordLogPanel::OnRecordChanges(const std::vector<RecordChange>& notStarted,
                                     const std::vector<RecordChange>& started,
                                     const std::vector<RecordChange>& completed)
{
    // The lists are taken in this order, so a record that appears in several is handed to the
    // store last with its furthest kind.
    const std::pair<const std::vector<RecordChange>*, std::uint32_t> arrays[] = {
        {&notStarted, RecordStore::kKindNotStarted},
        {&started, RecordStore::kKindStarted},
        {&completed, RecordStore::kKindComplete}};
    for (const auto& [changes, kind] : arrays)
        for (const RecordChange& change : *changes) {
            if (change.record == InvalidDID || !IsInCategory(change.record)) continue;
            // The group is written through the row reference that AddOrUpdate returns.
            m_rows.AddOrUpdate(change.record, kind, change.type).group = change.group;
        }
    // One rebuild after all the changes, since each rebuild empties and refills the whole list.
    Rebuild();
}

// Converts the three lists of the notice into changes and merges them into the store. Rows that
// the notice does not mention are kept, because nothing is cleared here.
void RecordLogPanel::RecvNotice_1000014A(Entity*, NoticeObjectList* notStarted, NoticeObjectList* started,
                                        NoticeObjectList* completed)
{
    const auto changes = [](NoticeObjectList* list) {
        std::vector<RecordChange> out;
        // The notice's list pointer is read as a buffer of ScriptTextEntry, so the sender has to
        // supply exactly that type; a null pointer gives no changes.
        const auto* entries = reinterpret_cast<const Buffer<ScriptTextEntry>*>(list);
        if (entries == nullptr) return out;
        out.reserve(entries->Count());
        for (const ScriptTextEntry& entry : *entries) {
            RecordChange change;
            change.record = static_cast<DID>(entry.id);
            change.group = entry.value;
            PropertyValue type;
            if (RecordProperty(change.record, kRecordType, type)) type.GetEnum(change.type);
            out.push_back(change);
        }
        return out;
    };
    OnRecordChanges(changes(notStarted), changes(started), changes(completed));
}

StateID RecordLogPanel::RowState(std::int32_t group, std::int32_t current)
{
    // The groups compare as unsigned values: a current group the script reports as negative lies
    // past every group, so all of a record's rows show as earlier ones.
    return gameui::ComparisonState(static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(current));
}

// Fills the entry's detail list group by group, and within a group in the fixed order items,
// objects, traits, ranked, named and texts. Each kind is scanned again for every group, which is
// what keeps the rows of a group together. A value whose group lies outside 0 to groupCount - 1
// gets no row.
void RecordLogPanel::FillDetailRows(UIElement& entry, DID record)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(&entry, kDetailList));
    RecordDetailRows rows;
    RecordScriptServices& services = GetRecordScriptServices();
    if (list == nullptr || !services.DetailRows(record, rows)) return;
    WorldEntity* player = GetLocalPlayerEntity();
    // One row element of the layout, in the group's state, appended to the list; null when it
    // could not be made or listed.
    const auto addRow = [&](UIElementID element, std::int32_t group) -> UIElement* {
        UIElement* row = services.MakeLayoutEntry(kEntryLayoutKey, element);
        if (row == nullptr) return nullptr;
        row->SetState(RowState(group, rows.currentGroup));
        if (!list->AppendItem(row)) {
            row->DestroyLater();
            return nullptr;
        }
        return row;
    };
    const auto enable = [](UIElement& row) {
        row.SetBoolProperty(kDisabled, false);
        row.SetFlags2(kEnabledRowBit, true);
    };
    for (std::int32_t group = 0; group < rows.groupCount; ++group) {
        const auto inGroup = [&](DID value) { return value != InvalidDID && rows.GroupOf(value) == group; };
        for (const auto& item : rows.items) {
            if (!inGroup(item.value)) continue;
            UIElement* row = addRow(kSlotRow, group);
            // A row that was not made and a row without the wanted child both end as null here,
            // and dynamic_cast passes null through, so one test covers both. In the second case
            // the row stays in the list without content.
            UIElement* slot = row != nullptr ? FindChildElementOfClass(row, kRowSlot, kSlotClass) : nullptr;
            if (auto* shown = dynamic_cast<ItemSlotElement*>(slot)) {
                shown->SetDataId(item.value);
                shown->SetQuantity(item.count);
            }
        }
        for (const auto& object : rows.objects) {
            if (!inGroup(object.value)) continue;
            UIElement* row = addRow(kSlotRow, group);
            UIElement* bound = row != nullptr ? FindChildElementOfClass(row, kRowObject, kObjectClass) : nullptr;
            if (auto* target = dynamic_cast<RecordRowBinding*>(bound)) target->BindRecordRow(object.value, object.count, 1);
        }
        for (const DID trait : rows.traits) {
            if (!inGroup(trait)) continue;
            UIElement* row = addRow(kRankRow, group);
            UIElement* bound = row != nullptr ? FindChildElementOfClass(row, kRowRank, kRankClass) : nullptr;
            if (auto* target = dynamic_cast<RecordRowBinding*>(bound)) target->BindRecordRow(trait, 0, 0);
        }
        for (const auto& ranked : rows.ranked) {
            if (!inGroup(ranked.value)) continue;
            UIElement* row = addRow(kRankRow, group);
            UIElement* bound = row != nullptr ? FindChildElementOfClass(row, kRowRank, kRankClass) : nullptr;
            // A rank that does not count is passed as 0, the same level the plain traits above
            // use.
            const std::int32_t level = services.RankedValueCounts(ranked.value) ? ranked.count : 0;
            if (auto* target = dynamic_cast<RecordRowBinding*>(bound)) target->BindRecordRow(ranked.value, level, 0);
        }
        for (const DID named : rows.named) {
            if (!inGroup(named)) continue;
            UIElement* row = addRow(kNamedRow, group);
            if (row == nullptr) continue;
            PropertyCollection properties;
            PropertyValue picture;
            DID image = InvalidDID;
            if (services.LoadRecord(named, properties) && properties.Get(kRowPictureProperty, picture) &&
                picture.GetUInt(image) && image != InvalidDID)
                if (UIElement* shown = FindChildElementOfClass(row, kRowPicture, 14))
                    shown->SetImageSource(image, kEntryIconDrawMode);
            StringInfo name;
            // Without a player or a name the row stays listed with its picture, but it gets no
            // text and is not enabled.
            if (player == nullptr || !services.NamedValueName(player, named, name)) continue;
            StringInfo text = TableText(kNamedToken, kTitleTable);
            text.SetVariableStringInfo(kNamedVariable, name);
            if (UIElement_Text* shown = AsTextElement(row)) shown->SetTextContent(text);
            enable(*row);
        }
        for (const DID value : rows.texts) {
            if (!inGroup(value)) continue;
            UIElement* row = addRow(kNamedRow, group);
            if (row == nullptr) continue;
            StringInfo given;
            DID image = InvalidDID;
            services.TextValue(value, given, image);
            StringInfo text = TableText(kTextToken, kTextTable);
            text.SetVariableStringInfo(kTextVariable, given);
            if (UIElement_Text* shown = AsTextElement(row)) shown->SetTextContent(text);
            if (image != InvalidDID && image != 0)
                if (UIElement* picture = FindChildElementOfClass(row, kRowPicture, 14))
                    picture->SetImageSource(image, kEntryIconDrawMode);
            enable(*row);
        }
    }
}

// Works only on listable records of this category. An unknown record is first added as started, so
// every branch below finds a row; even for kind 0 the row is then removed again and the list
// rebuilt.
void RecordLogPanel::OnRecordItemNotice(DID record, std::uint32_t kind)
{
    if (!IsListable(record) || !IsInCategory(record)) return;
    if (m_rows.Find(record) == nullptr) {
        PropertyValue type;
        std::uint32_t recordType = 0;
        if (RecordProperty(record, kRecordType, type)) type.GetEnum(recordType);
        m_rows.AddOrUpdate(record, RecordStore::kKindStarted, recordType);
    }
    if (kind == 0) {
        RemoveRecord(record);
    } else if (kind == kStateComplete) {
        // This kind is compared with a script state value, whereas the store's rows use the
        // RecordStore kinds.
        CompleteRecord(record);
    } else if (RecordRow* row = m_rows.Find(record); row != nullptr && row->kind == RecordStore::kKindNotStarted) {
        m_rows.AddOrUpdate(record, RecordStore::kKindStarted, row->type);
        RefreshRecord(record);
    } else {
        RefreshRecord(record);
    }
}

void RecordLogPanel::OnRecordNotice(DID record)
{
    // Never adds a row: a record the store does not know is ignored by RefreshRecord.
    if (IsListable(record)) RefreshRecord(record);
}

void RecordLogPanel::MarkNew(DID record)
{
    // The log marks whenever it is asked: it has no inactive state of its own.
    gameui::MarkEntry(true, m_rows, record);
}

// Switches the panel to the mode in which a known record is now visible, then scrolls to its
// entry. States other than started and complete do not change the mode.
void RecordLogPanel::OnRecordStateChanged(DID record)
{
    if (m_entryList == nullptr || m_modeSwitch == nullptr || m_rows.Find(record) == nullptr) return;
    const std::uint32_t state = GetRecordScriptServices().State(record);
    if (state == kStateStarted && InCompletedMode()) {
        m_modeSwitch->SetState(kOpenMode);
        Rebuild();
    } else if (state == kStateComplete && !InCompletedMode()) {
        m_modeSwitch->SetState(kCompletedMode);
        Rebuild();
    }
    if (!IsInCategory(record)) return;
    // Looked up after the possible rebuild, which replaces the entries; the pointer is null when
    // the filter keeps the record out of the list.
    if (const RecordRow* row = m_rows.Find(record); row != nullptr && row->entry != nullptr) {
        const std::int32_t index = m_entryList->IndexOfItem(row->entry);
        if (index >= 0) m_entryList->ScrollToItem(index);
    }
}

// Updates a listed entry in place without testing filter, mode or category again, so a row that
// has to leave the list needs Rebuild or CompleteRecord. A row without an entry goes through
// ShowRow and, if it passes, is appended at the end.
bool RecordLogPanel::RefreshRecord(DID record)
{
    RecordRow* row = m_rows.Find(record);
    if (row == nullptr) return false;
    row->changed = true;
    if (row->entry != nullptr)
        UpdateEntryText(*row->entry, record);
    else
        ShowRow(*row);
    return true;
}

void RecordLogPanel::CompleteRecord(DID record)
{
    RecordRow* row = m_rows.Find(record);
    if (row == nullptr) return;
    m_rows.AddOrUpdate(record, RecordStore::kKindComplete, row->type);
    RefreshRecord(record);
    // Found again because the calls above work on the store and may have changed the row's entry.
    row = m_rows.Find(record);
    if (InCompletedMode() || row == nullptr || row->entry == nullptr) return;
    // Outside the completed mode a completed record leaves the list at once.
    if (m_entryList != nullptr) {
        if (UIElement* removed = m_entryList->RemoveItem(row->entry)) removed->DestroyLater();
    }
    // Cleared together with the removal, or a later refresh would write to an element that is
    // being destroyed.
    row->entry = nullptr;
    // The details would otherwise go on showing a record that is no longer in the list.
    if (m_detailsView != nullptr && m_detailsView->GetSelection() == record) SetSelection(InvalidDID);
}

void RecordLogPanel::RemoveRecord(DID record)
{
    // Rebuild also clears the selection, so it runs only when a row was really removed.
    if (m_rows.Remove(record)) Rebuild();
}
