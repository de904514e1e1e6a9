/*
 * Runs a panel that lists records, with a filter menu, a switch between open and completed
 * records, a details view and an action button. OnPlayerAttached sets it up, at once or after
 * login: it finds the children, builds the menu, binds to the player and calls Rebuild. m_rows
 * holds the records, while list entries exist only for rows that passed filter, mode and category;
 * a row's link to its entry must be cleared when that entry leaves the list. Notices about one
 * record change its row first and then its entry. The selection is kept in the details view, and
 * the action button is derived from it.
 */
#include "game/client/ui/records/RecordLogPanel.h"

#include <array>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/elements/base/ElementLookup.h"
#include "game/client/ui/elements/base/GameElementConstruction.h"
#include "game/client/ui/records/RecordDetailsView.h"
#include "game/client/ui/records/RecordScriptServices.h"

namespace {

constexpr std::uint32_t kFilterChosen = 28, kListSelection = 60;

// The menu texts of the filter values 1 to 4.
constexpr std::array<std::uint32_t, 4> kFilterTokens = {0x03CBBB92, 0x047CC0FE, 0x08D4CA55, 0x041E5712};

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// LoadRecord is called anew for each property asked for. False covers both a record that does not
// load and one without the property.
bool RecordProperty(DID record, PropertyID id, PropertyValue& out)
{
    PropertyCollection properties;
    return GetRecordScriptServices().LoadRecord(record, properties) && properties.Get(id, out);
}

// Reads back the id that ShowRow stored on the entry. A null entry, or one without the id, gives
// InvalidDID, which callers treat as nothing selected.
DID EntryRecord(const UIElement* entry)
{
    DataID record;
    return entry != nullptr && entry->GetDataIDProperty(RecordLogPanel::kSelection, record) ? record.did : InvalidDID;
}

} // namespace

RecordLogPanel::RecordLogPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

RecordLogPanel::~RecordLogPanel()
{
    // The player's listener list holds a pointer to this panel, so the panel has to leave it
    // before it is destroyed.
    Unbind();
    DetachAll();
}

void RecordLogPanel::Unbind()
{
    // The panel keeps the player's id and not a pointer, so an entity that can no longer be found
    // just skips the removal.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId))
        EntityProperties::RemoveListener(player, kRebuildProperty, this);
    m_playerId = kInvalidEntityInstanceID;
}

void RecordLogPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // Without a local player the setup waits for the login notice, which leads to the same
    // OnPlayerAttached.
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
    // Notices from any other entity leave the binding alone.
    if (player != nullptr && source == AsNoticeEntity(player)) Unbind();
}

// Can run more than once, from UpdateChildren and again after a login. Children, menu and list are
// then set up again, but the listener is added only when the player's id has changed.
bool RecordLogPanel::OnPlayerAttached()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    std::uint32_t category = 0;
    m_category = GetEnumProperty(kCategory, category) ? category : 0;
    FindChildren();
    BuildFilterMenu();
    RefreshActionButton();
    if (player->instanceID != m_playerId) {
        // The old player is released while m_playerId still names it; with the new id assigned
        // first, Unbind would look up the wrong entity and the old listener would remain.
        Unbind();
        m_playerId = player->instanceID;
        SubscribeToPlayerPresence(*this, player);
        EntityProperties::AddListener(player, kRebuildProperty, this, true);
    }
    // Comes last because it needs the category and the list found above.
    Rebuild();
    return true;
}

// Stops at the first missing child, so without a details view the mode switch is not looked up
// either. OnPlayerAttached does not test the result, which is why the other methods check the
// pointers they use. A missing m_modeSource still counts as success.
bool RecordLogPanel::FindChildren()
{
    m_entryList = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(this, kEntryList));
    if (m_entryList == nullptr) return false;
    m_detailsView = dynamic_cast<RecordDetailsView*>(FindChildElementOfClass(this, kDetailsView, RecordDetailsView::kClassId));
    if (m_detailsView == nullptr) return false;
    // The view gets a pointer to the panel's own store, so both work on the same rows.
    m_detailsView->SetRecordStore(&m_rows);
    m_modeSwitch = FindChildElementOfClass(this, kModeSwitch, 9);
    if (m_modeSwitch == nullptr) return false;
    m_modeSource = FindChildElementOfClass(this, kModeSource, 9);
    return true;
}

UIElement_Menu* RecordLogPanel::FilterMenu()
{
    return dynamic_cast<UIElement_Menu*>(FindChildElementOfClass(this, kFilterMenu, 4));
}

void RecordLogPanel::BuildFilterMenu()
{
    UIElement_Menu* menu = FilterMenu();
    if (menu == nullptr) return;
    // A second login builds the menu again rather than after the first one's items.
    menu->ClearItems();
    if (UIElement* none = menu->AppendItem(TableText(kNoFilterToken, kFilterTable))) menu->SelectItem(none, false);
    // The first item stands for value 0, which ShowRow takes as no filter.
    m_filterValues.assign(1, 0);
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kFilterArray, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    // A list of 3, 9 and 1 gives two more items, as 9 is out of range, and m_filterValues becomes
    // 0, 3, 1.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t value = 0;
        if (!list.GetArrayElement(i, element) || !element.GetEnum(value)) {
            std::int32_t number = 0;
            if (!element.GetInt(number)) continue;
            value = static_cast<std::uint32_t>(number);
        }
        // The check also protects the index below: 0 would wrap around in value - 1, and a
        // negative int has become a large unsigned number that is dropped here.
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
        // With the values 0, 3, 1 an index of 2 sets the filter to 1.
        if (index >= 0 && static_cast<std::size_t>(index) < m_filterValues.size())
            m_filterValue = m_filterValues[static_cast<std::size_t>(index)];
    }
    Rebuild();
}

// The mode is not stored in the panel but read from the switch's state; without a switch the panel
// counts as open.
bool RecordLogPanel::InCompletedMode() const
{
    return m_modeSwitch != nullptr && m_modeSwitch->GetState() == kCompletedMode;
}

void RecordLogPanel::Rebuild()
{
    if (m_entryList == nullptr) return;
    // The links go before the entries do, so that no row is left pointing at an entry that has
    // been cleared from the list.
    m_rows.ClearLinks();
    m_entryList->ClearItems();
    if (m_detailsView != nullptr) {
        // Drops the selection, since the selected record may not be in the new list.
        PropertyValue none(kSelection);
        none.SetUInt(InvalidDID);
        m_detailsView->SetProperty(none);
    }
    // ShowRow links rows to their entries: walk a copy of the order, not the rows it changes.
    const std::vector<RecordRow> rows = m_rows.Rows();
    for (const RecordRow& row : rows) ShowRow(row);
    m_entryList->ScrollToItem(0);
    // Needed after the selection was dropped, because the button's text and enabling depend on it.
    RefreshActionButton();
}

// Adds an entry for the row if it passes filter, mode and category, and otherwise does nothing.
void RecordLogPanel::ShowRow(const RecordRow& row)
{
    if (m_entryList == nullptr) return;
    if (m_filterValue != 0 && GetFilterValueOf(row.record) != m_filterValue) return;
    const std::uint32_t state = GetRecordScriptServices().State(row.record);
    const bool completedMode = InCompletedMode();
    // Compares two bools: the completed mode takes only complete records, the open mode only the
    // rest.
    if (completedMode != (state == kStateComplete)) return;
    if (!IsInCategory(row.record)) return;
    UIElement* entry = GetRecordScriptServices().MakeLayoutEntry(kEntryLayoutKey,
                                                                completedMode ? kCompletedEntry : kOpenEntry);
    if (entry == nullptr) return;
    // An entry that never gets into the list is this method's to dispose of, hence DestroyLater
    // here and after a failed append.
    if (entry->IsA(0x100000B3) == nullptr) {
        entry->DestroyLater();
        return;
    }
    DataID record;
    record.did = row.record;
    // SelectEntry finds the record again through this property.
    entry->SetDataIDProperty(kSelection, record);
    if (!m_entryList->AppendItem(entry)) {
        entry->DestroyLater();
        return;
    }
    // Linked by record id and not through `row`, which may be an element of the copy that Rebuild
    // walks.
    m_rows.Link(row.record, entry);
    UpdateEntryText(*entry, row.record);
}

void RecordLogPanel::UpdateEntryText(UIElement& entry, DID record)
{
    UIElement_Text* text = AsTextElement(FindChildElementOfType16(&entry, kEntryText));
    if (text == nullptr) return;
    PropertyValue name;
    StringInfo shown;
    // A record whose name cannot be read gets an empty text, so the entry does not keep an
    // outdated one.
    if (RecordProperty(record, kRecordName, name)) name.GetStringInfo(shown);
    text->SetTextContent(shown);
}

// A record whose category cannot be read is in no category, not even when m_category is 0.
bool RecordLogPanel::IsInCategory(DID record) const
{
    PropertyValue value;
    std::uint32_t category = 0;
    return RecordProperty(record, kRecordCategory, value) && value.GetEnum(category) && category == m_category;
}

bool RecordLogPanel::IsListable(DID record) const
{
    PropertyValue value;
    bool listable = false;
    return RecordProperty(record, kListable, value) && value.GetBool(listable) && listable;
}

// A record without a filter value gives 0. It shows only while no filter is set, because a chosen
// filter is never 0.
std::uint32_t RecordLogPanel::GetFilterValueOf(DID record) const
{
    PropertyValue value;
    std::uint32_t filter = 0;
    return RecordProperty(record, kRecordFilter, value) && value.GetEnum(filter) ? filter : 0;
}

int RecordLogPanel::HandleMessage(UIMessage& message)
{
    // A message without a target is identified by the id it carries.
    const UIElementID source = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    if (message.type == kFilterChosen && source == kFilterMenu) {
        OnFilterChosen();
    } else if (message.type == uimsg::kSelect && (source == kModeSwitch || source == kModeSource)) {
        Rebuild();
    } else if (message.type == uimsg::kSelect && source == kActionButton) {
        PressActionButton();
    } else if (message.type == kListSelection && source == kEntryList) {
        // The parameter carries the entry; a null one gives InvalidDID in SelectEntry and so
        // clears the selection.
        SelectEntry(reinterpret_cast<UIElement*>(message.param1));
    }
    // The base class sees every message, including those the panel has just acted on.
    return UIElement::HandleMessage(message);
}

void RecordLogPanel::PressActionButton()
{
    if (m_detailsView == nullptr) return;
    const DID record = m_detailsView->GetSelection();
    if (record != InvalidDID) GetRecordScriptServices().PressAction(record);
}

void RecordLogPanel::SelectEntry(UIElement* entry)
{
    if (m_entryList == nullptr || m_detailsView == nullptr) return;
    const DID record = EntryRecord(entry);
    if (record != InvalidDID) {
        // Selecting a record counts as having seen it, so the row's flag and the entry's marker
        // are cleared together. The entry is not null here, since a null one would have given
        // InvalidDID.
        if (RecordRow* row = m_rows.Find(record)) row->isNew = false;
        if (UIElement* marker = entry->FindDescendant(kEntryMarker)) marker->SetVisible(false);
    }
    SetSelection(record);
    // Must follow SetSelection, as the button reads the selection back from the details view.
    RefreshActionButton();
}

void RecordLogPanel::SetSelection(DID record)
{
    if (m_detailsView == nullptr) return;
    PropertyValue selection(kSelection);
    selection.SetUInt(record);
    m_detailsView->SetProperty(selection);
}

void RecordLogPanel::RefreshActionButton()
{
    UIElement* button = FindChildElementOfClass(this, kActionButton, 9);
    if (button == nullptr) return;
    const DID record = m_detailsView != nullptr ? m_detailsView->GetSelection() : InvalidDID;
    // These starting values hold when nothing is selected and when the record is complete.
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
            // Without the first flag the idle text stays and the second flag alone decides: true
            // disables the button, false leaves it enabled.
            disabled = second;
        }
    }
    button->SetBoolProperty(kDisabled, disabled);
    if (UIElement_Text* text = AsTextElement(button)) text->SetTextContent(TableText(token, kButtonTable));
    button->SetText(TableText(tooltip, kButtonTable));
}

void RecordLogPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kRebuildProperty) Rebuild();
}

void RecordLogPanel::OnRecordItemNotice(DID record, std::uint32_t kind)
{
    if (!IsListable(record) || !IsInCategory(record)) return;
    // A record without a row gets one first, so the branches below can find it. It enters as
    // started, which means the not-started branch applies only to rows that were there before. A
    // type that cannot be read is stored as 0.
    if (m_rows.Find(record) == nullptr) {
        PropertyValue type;
        std::uint32_t recordType = 0;
        if (RecordProperty(record, kRecordType, type)) type.GetEnum(recordType);
        m_rows.AddOrUpdate(record, RecordStore::kKindStarted, recordType);
    }
    if (kind == 0) {
        RemoveRecord(record);
    } else if (kind == kStateComplete) {
        CompleteRecord(record);
    } else if (RecordRow* row = m_rows.Find(record); row != nullptr && row->kind == RecordStore::kKindNotStarted) {
        // Only the kind changes; the type is passed back in as it was.
        m_rows.AddOrUpdate(record, RecordStore::kKindStarted, row->type);
        RefreshRecord(record);
    } else {
        RefreshRecord(record);
    }
}

void RecordLogPanel::OnRecordNotice(DID record)
{
    if (IsListable(record)) RefreshRecord(record);
}

void RecordLogPanel::MarkNew(DID record)
{
    RecordRow* row = m_rows.Find(record);
    if (row == nullptr) return;
    // The flag is kept in the row, so it is set even for a record that has no entry at the moment;
    // the marker needs one.
    row->isNew = true;
    if (row->entry != nullptr)
        if (UIElement* marker = row->entry->FindDescendant(kEntryMarker)) marker->SetVisible(true);
}

void RecordLogPanel::OnRecordStateChanged(DID record)
{
    if (m_entryList == nullptr || m_modeSwitch == nullptr || m_rows.Find(record) == nullptr) return;
    const std::uint32_t state = GetRecordScriptServices().State(record);
    // The mode follows the record, so that the list can show it: a started record leaves the
    // completed mode, a complete one enters it. Any other state keeps the mode.
    if (state == kStateStarted && InCompletedMode()) {
        m_modeSwitch->SetState(kOpenMode);
        Rebuild();
    } else if (state == kStateComplete && !InCompletedMode()) {
        m_modeSwitch->SetState(kCompletedMode);
        Rebuild();
    }
    if (!IsInCategory(record)) return;
    // The row is looked up again because Rebuild clears the links and makes new entries. A record
    // held back by the filter has no entry, and the list does not scroll.
    if (const RecordRow* row = m_rows.Find(record); row != nullptr && row->entry != nullptr) {
        const std::int32_t index = m_entryList->IndexOfItem(row->entry);
        if (index >= 0) m_entryList->ScrollToItem(index);
    }
}

bool RecordLogPanel::RefreshRecord(DID record)
{
    RecordRow* row = m_rows.Find(record);
    if (row == nullptr) return false;
    row->changed = true;
    // A row without an entry is offered to ShowRow again, as the change may be what lets it pass.
    // An existing entry only gets its text renewed and is not taken out here.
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
    // Fetched afresh, since AddOrUpdate and RefreshRecord have worked on the store in between.
    row = m_rows.Find(record);
    if (InCompletedMode() || row == nullptr || row->entry == nullptr) return;
    // Outside the completed mode a completed record leaves the list at once.
    if (m_entryList != nullptr) {
        if (UIElement* removed = m_entryList->RemoveItem(row->entry)) removed->DestroyLater();
    }
    // Cleared so that a later RefreshRecord does not write to the removed entry.
    row->entry = nullptr;
    // Only this record is deselected; another selection stays.
    if (m_detailsView != nullptr && m_detailsView->GetSelection() == record) SetSelection(InvalidDID);
}

void RecordLogPanel::RemoveRecord(DID record)
{
    // Rebuild makes the whole list anew, so the selection is dropped whichever record it was. A
    // record that was not in the store changes nothing.
    if (m_rows.Remove(record)) Rebuild();
}
