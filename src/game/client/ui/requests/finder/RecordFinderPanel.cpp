/*
 * Shows the player's records in a grouped list and turns the chosen record, options and level into
 * a request for the game scripts. Attach ties the panel to the local player's entity; a notice
 * from that entity then brings the records, which are converted and rebuilt into rows. The
 * selected row decides what the two option menus offer, which level is shown and what the status
 * line says. A group row stands for several records, and the value of menu B picks one of them, so
 * menu B has to be settled before anything that reads the selected record id. The search text is
 * one string shared by all finders.
 */
#include "game/client/ui/requests/finder/RecordFinderPanel.h"

#include <algorithm>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/EnumValueIterator.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

constexpr PropertyID kFeaturedIndexProperty = 0x100063B7;
constexpr std::uint32_t kInvalidRecord = 0;

// The search text the list's hide test reads; shared by every finder.
RefWString& SharedFinderFilter()
{
    // Rows are tested by a filter function that has no panel to ask, so the text lives here. It is
    // built on first use and outlives any one panel.
    static RefWString filter;
    return filter;
}

bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Positions count from 1: with two featured records, 1 and 2 give featured[0] and featured[1],
// while 0, a negative index or 3 give kInvalidRecord.
std::uint32_t PanelSettingsRecord::FeaturedRecord(std::int32_t index) const
{
    if (index <= 0 || static_cast<std::size_t>(index) > featured.size()) return kInvalidRecord;
    return featured[static_cast<std::size_t>(index) - 1];
}

// On false the key is left untouched, and PopulateRecords gives the record a row of its own
// instead of filing it under a group row.
bool PanelSettingsRecord::GroupKeyOf(std::uint32_t record, std::uint32_t& key) const
{
    const auto it = groupKeys.find(record);
    if (it == groupKeys.end()) return false;
    key = it->second;
    return true;
}

// Resolves a group row to a real record in two lookups, first the group, then the menu B value. A
// miss in either gives kInvalidRecord, which callers treat as no selection.
std::uint32_t PanelSettingsRecord::RecordForGroup(std::uint32_t groupKey, std::uint32_t menuValue) const
{
    const auto group = groupRecords.find(groupKey);
    if (group == groupRecords.end()) return kInvalidRecord;
    const auto it = group->second.find(menuValue);
    return it != group->second.end() ? it->second : kInvalidRecord;
}

// Prefers the exact value, then the closest larger one, then the closest smaller one. With {2, 5,
// 9} shown, a preference of 4 gives 5 and one of 12 gives 9. The input may be in any order; when
// it is empty the result is false and out keeps its old value.
bool ChooseMenuBValue(const std::vector<std::uint32_t>& shown, std::uint32_t preferred, std::uint32_t& out)
{
    bool above = false, below = false;
    std::uint32_t smallestAbove = 0, largestBelow = 0;
    for (std::uint32_t value : shown) {
        if (value == preferred) {
            out = value;
            return true;
        }
        // The flags tell "nothing found yet" from a real value of 0, which could not serve as a
        // marker because it is a possible menu value.
        if (value > preferred && (!above || value < smallestAbove)) {
            smallestAbove = value;
            above = true;
        }
        if (value < preferred && (!below || value > largestBelow)) {
            largestBelow = value;
            below = true;
        }
    }
    if (above || below) out = above ? smallestAbove : largestBelow;
    return above || below;
}

namespace {

// The enumeration values of a record's list property (its data object).
std::vector<std::uint32_t> RecordListValues(std::uint32_t record, PropertyID list, bool& present)
{
    std::vector<std::uint32_t> values;
    PropertyValue value(list);
    // A missing list and an empty one both yield no values; only this flag tells them apart.
    // RefreshOptionMenuA reads kVariants for the flag alone and drops the values.
    present = record != 0 && DBPropertiesRef(record).Inq(list, value) && value.GetType() == PropertyType::Array;
    if (!present) return values;
    std::uint32_t count = 0;
    value.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t entry = 0;
        // Elements that do not read as an enumeration value are skipped, so the result can be
        // shorter than the array.
        if (value.GetArrayElement(i, element) && element.GetEnum(entry)) values.push_back(entry);
    }
    return values;
}

bool Contains(const std::vector<std::uint32_t>& values, std::uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A null item yields 0, so callers can pass a menu's selected item without testing it first.
std::uint32_t ItemValue(const UIElement* item, PropertyID property)
{
    std::uint32_t value = 0;
    if (item != nullptr) item->GetEnumProperty(property, value);
    return value;
}

// Shows the menu's items whose value is allowed and not locked; the shown values. The list is
// laid out again when any item changed.
std::vector<std::uint32_t> ShowAllowedItems(UIElement_Menu& menu, PropertyID property,
                                            const std::vector<std::uint32_t>& allowed,
                                            const std::vector<std::uint32_t>& locked)
{
    std::vector<std::uint32_t> shown;
    bool changed = false;
    for (std::int32_t i = 0; i < menu.GetItemCount(); ++i) {
        UIElement* item = menu.GetItem(i);
        const std::uint32_t value = ItemValue(item, property);
        // A lock wins over permission: with 1, 2 and 3 allowed and 2 locked, only 1 and 3 stay
        // visible. An empty allowed list hides the whole menu.
        const bool show = Contains(allowed, value) && !Contains(locked, value);
        // Touching only items that differ keeps an unchanged menu from being laid out again.
        if (item->IsVisible() != show) {
            item->SetVisible(show);
            changed = true;
        }
        if (show) shown.push_back(value);
    }
    if (changed && menu.GetList() != nullptr) {
        menu.GetList()->MarkLayoutNeeded();
        menu.GetList()->UpdateLayout();
    }
    return shown;
}

// Hidden items never match, so callers cannot select a value that ShowAllowedItems has just taken
// away. They must handle null.
UIElement* ItemWithValue(UIElement_Menu& menu, PropertyID property, std::uint32_t value)
{
    for (std::int32_t i = 0; i < menu.GetItemCount(); ++i)
        if (UIElement* item = menu.GetItem(i); item->IsVisible() && ItemValue(item, property) == value) return item;
    return nullptr;
}

// Locking changes only pointer input and looks. The selected item stays, so MenuValue still reads
// it and the request still carries it.
void SetMenuLocked(UIElement_Menu& menu, bool locked)
{
    requestui::SetPointerFlag(&menu, !locked);
    menu.SetState(locked ? requestui::kStateGreyed : requestui::kStateNormal);
}

} // namespace

RecordFinderPanel::RecordFinderPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

// The world and global subscriptions are held apart from the player and Detach leaves them alone,
// so each is dropped here under its own flag.
RecordFinderPanel::~RecordFinderPanel()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Detach();
    if (m_worldWatched) WorldProperties::RemoveListener(kFeaturedIndexProperty, this);
    if (m_globalSubscribed) ECM_Game11::Unsubscribe(ECM_Game11::kId_100004F7, this);
}

// Every child is optional: a layout without one leaves its pointer null, and the methods that use
// it return early. The grouping works on the list, so it exists only once the list has been found.
void RecordFinderPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = requestui::FindDescendantAs(this, kRecordList, GroupedRecordList::kClassId);
    m_list = static_cast<GroupedRecordList*>(list);
    if (m_list != nullptr) {
        m_list->SetFlags1(0x1000000, true);
        m_list->SetSortFunction(&CompareRecordRows, 0);
        m_grouping = std::make_unique<RecordListGrouping>(*m_list);
    }
    m_listBox = requestui::FindDescendantOf<UIElement_ListBox>(this, kListBox);
    m_extraRow = m_listBox != nullptr ? requestui::FindDescendantAs(m_listBox, kExtraRow, 14) : nullptr;
    if (UIElement_Text* level = requestui::FindDescendantOf<UIElement_Text>(this, kLevelEntry))
        level->SetCharacterFilter(&IsDecimalDigit);
    if (UIElement_Text* search = SearchEntry()) search->SetCharacterFilter(&NameCharFilter128);
    // Both menus get their items before Attach subscribes to the record notice, because selecting
    // a row only shows or hides items that already exist.
    FillOptionMenu(true);
    FillOptionMenu(false);
    // Without a local player there is no entity to subscribe to, so attaching waits for the login
    // notice.
    if (GetLocalPlayerEntity() != nullptr)
        Attach();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

UIElement_Text* RecordFinderPanel::SearchEntry() const
{
    return requestui::FindDescendantOf<UIElement_Text>(this, kSearchEntry);
}

// One notice is enough: the subscription ends before Attach takes over.
void RecordFinderPanel::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Attach();
}

void RecordFinderPanel::Attach()
{
    // The featured index belongs to the world, not to the player, so this listener is added once,
    // even while no player exists, and survives a change of player.
    if (!m_worldWatched) m_worldWatched = WorldProperties::AddListener(kFeaturedIndexProperty, this);
    WorldEntity* player = GetLocalPlayerEntity();
    // Being called again for the same player must not subscribe twice; a different instance id
    // means the entity was replaced.
    if (player == nullptr || player->instanceID == m_player) return;
    // Detach finds the old entity through m_player, so it has to run before the new id is stored.
    Detach();
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    for (std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9,
                             ECM_Game03::kId_100003A7})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Game45::SubscribeToSource(source, ECM_Game45::kId_10000440, this);
    if (!m_globalSubscribed) m_globalSubscribed = ECM_Game11::Subscribe(ECM_Game11::kId_100004F7, this);
    EntityProperties::AddListener(player, RecordFinderPanel::kWatchedPlayerValue, this, false);
}

// Two kinds of property arrive here. A new featured index is handed to a script, while a watched
// player value can change whether the request is allowed, so the status line is worked out again.
void RecordFinderPanel::OnValue(const PropertyValue& value)
{
    if (value.GetPropertyID() == kFeaturedIndexProperty)
        InvokeScript_0C3D_001B();
    else
        UpdateStatusLine();
}

// An id of 0 means detached, which makes a second call harmless. The entity is looked up by id,
// not kept as a pointer, since it may already be gone; in that case only the id is cleared.
void RecordFinderPanel::Detach()
{
    if (m_player == 0) return;
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) {
        if (Listener* self = dynamic_cast<Listener*>(this)) self->StopListening(AsNoticeEntity(player));
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
        EntityProperties::RemoveAllListeners(player, this);
    }
    m_player = 0;
}

// Notices from any entity other than the attached player are ignored, so they cannot cut the panel
// off from its player.
void RecordFinderPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_player);
    if (player != nullptr && source == AsNoticeEntity(player)) Detach();
}

// Each notice replaces the whole list, since PopulateRecords clears the rows before it builds new
// ones. A null list changes nothing, while an empty one empties the panel.
void RecordFinderPanel::RecvNotice_10000440(Entity*, NoticeRecordList* records)
{
    if (records == nullptr) return;
    LogNoticeHeard("RecordFinderPanel", *this, "the player's record list came");
    std::vector<GameRecord> converted;
    converted.reserve(records->elements.size());
    for (const EncounterSelection& carried : records->elements) converted.push_back(GameRecordFromNotice(carried));
    PopulateRecords(converted);
}

// A missing or unreadable property counts as 0, which PanelSettingsRecord::FeaturedRecord maps to
// kInvalidRecord, so "not set" ends up as no featured record.
std::int32_t RecordFinderPanel::FeaturedIndex() const
{
    PropertyValue value(kFeaturedIndexProperty);
    std::int32_t index = 0;
    if (!WorldProperties::Inq(kFeaturedIndexProperty, value) || !value.GetInt(index)) return 0;
    return index;
}

// Rebuilds all rows and then restores the selection by record id, because the old row elements do
// not survive the rebuild.
void RecordFinderPanel::PopulateRecords(const std::vector<GameRecord>& records)
{
    if (m_list == nullptr || m_grouping == nullptr) return;
    // This must be read before ClearItems and Reset, which drop the current row and what the
    // grouping knows of it. An id already waiting in m_keep takes precedence over the current
    // selection.
    if (m_keep == kInvalidRecord)
        if (const GameRecord* current = m_grouping->RecordOf(m_list->GetCurrentItem())) m_keep = current->id;
    const std::uint32_t featured = FeaturedRecord();
    // One script query serves all rows of this rebuild, so the script is not asked again for each
    // record.
    ScriptQueryResult prerequisites;
    if (WorldEntity* player = GetLocalPlayerEntity()) InvokeScript_019D_000F(player, prerequisites);
    m_list->ClearItems();
    m_grouping->Reset();
    std::map<std::uint32_t, UIElement*> groupRows;
    std::map<std::uint32_t, std::vector<const GameRecord*>> groupRecords;
    UIElement* toSelect = nullptr;
    for (const GameRecord& record : records) {
        std::uint32_t groupKey = 0;
        UIElement* row = nullptr;
        // Records with the same group key share one row: if 10 and 11 have key 3 and 12 has none,
        // the list gets a group row and a record row.
        if (m_settings.GroupKeyOf(record.id, groupKey)) {
            // The row is made only when the key first turns up, from the record that brought it;
            // later records of the group find it in the map.
            auto [it, fresh] = groupRows.try_emplace(groupKey, nullptr);
            if (fresh) it->second = m_grouping->CreateGroupRow(groupKey, record, &prerequisites);
            // These pointers refer to the caller's vector, which must not change until the group
            // reasons have been set below.
            groupRecords[groupKey].push_back(&record);
            row = it->second;
        } else {
            row = m_grouping->CreateRecordRow(record.id, record, &prerequisites);
        }
        // For a grouped record this is the group row, so a kept member of a group brings back its
        // group's selection.
        if (row != nullptr && record.id == m_keep && m_keep != kInvalidRecord) toSelect = row;
        if (row != nullptr && featured != kInvalidRecord && record.id == featured)
            if (UIElement* button = FindDescendant(kGroupButton)) {
                // The group button mirrors the featured record's row, taking over its text and
                // state. A row without a text label leaves the button's label empty.
                StringInfo label;
                if (UIElement* rowLabel = row->FindDescendant(RecordListGrouping::kRowLabel))
                    if (UIElement* text = rowLabel->IsA(UIElement_Text::kClassNumber))
                        label.SetLiteral(static_cast<UIElement_Text*>(text)->GetText(), false);
                SetChildText(button, RecordListGrouping::kRowLabel, label);
                button->SetState(row->GetState());
            }
    }
    // A group's reason depends on all its records, so it can be set only after the loop has
    // gathered them.
    for (const auto& [key, row] : groupRows) m_grouping->SetGroupReason(row, groupRecords[key], &prerequisites);
    m_list->ExpandAll(true);
    // The kept id counts for one rebuild; cleared, it lets the next one start from whatever is
    // selected then.
    m_keep = kInvalidRecord;
    m_list->UpdateLayout();
    // Selecting comes after the layout update, so scrolling works with the rows' new positions.
    if (toSelect != nullptr) {
        m_list->SetCurrentItem(toSelect, false);
        m_list->ScrollItemIntoView(toSelect);
    } else if (m_list->GetCurrentItem() == nullptr && m_list->GetItemCount() >= 3) {
        // Used only when nothing is to be restored and nothing is selected. A list of fewer than
        // three items is left without a selection.
        m_list->SetCurrentItem(m_list->GetItem(kFallbackIndex), false);
    }
}

void RecordFinderPanel::SetSharedFilter(const RefWString& text)
{
    SharedFinderFilter() = text;
}

// True lets the row pass. An empty search passes each row, and a row without search text passes
// whatever is typed, so the filter cannot hide it.
bool RecordFinderPanel::RecordRowFilter(const UIElement* row)
{
    if (row == nullptr) return false;
    const RefWString& filter = SharedFinderFilter();
    if (filter.IsEmpty()) return true;
    StringInfo search;
    GetElementSearchText(&search, const_cast<UIElement*>(row));
    const RefWString text = search.GetText(false);
    if (text.IsEmpty()) return true;
    return TextMatchesFilter(&filter, &text);
}

// The shared text has to be stored before the list is laid out, because RecordRowFilter reads it
// from there.
void RecordFinderPanel::ApplySearchFilter(const RefWString& text)
{
    SetSharedFilter(text);
    if (m_list == nullptr) return;
    m_list->SetFilter(&RecordFinderPanel::RecordRowFilter);
    m_list->UpdateLayout();
}

// Jumps to the row of the featured record. If no row holds that record, the selection stays as it
// was, though the search has been cleared by then.
void RecordFinderPanel::SelectCurrentGroup()
{
    if (m_list == nullptr || m_grouping == nullptr) return;
    // An active search could be hiding the wanted row. The entry and the shared text are both
    // cleared so that what is shown and what is filtered agree.
    if (!SharedFinderFilter().IsEmpty()) {
        if (UIElement_Text* search = SearchEntry()) search->SetLiteralText(RefWString());
        ApplySearchFilter(RefWString());
    }
    const std::uint32_t featured = FeaturedRecord();
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i) {
        UIElement* row = m_list->GetItem(i);
        const GameRecord* record = m_grouping->RecordOf(row);
        if (record == nullptr || record->id != featured) continue;
        m_list->MarkLayoutNeeded();
        m_list->ExpandItem(true, row, false);
        m_list->SetCurrentItem(row, false);
        m_list->ScrollItemIntoView(row);
        return;
    }
}

// A record row carries its own id. A group row carries only a key, so its answer depends on the
// current value of menu B and can change without the selection moving.
std::uint32_t RecordFinderPanel::GetSelectedRecordId() const
{
    UIElement* row = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    DataID record;
    if (row != nullptr && row->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, record)) return record.did;
    std::uint32_t groupKey = 0;
    if (row != nullptr && row->GetEnumProperty(RecordListGrouping::kGroupKeyProperty, groupKey))
        return m_settings.RecordForGroup(groupKey, MenuValue(false));
    return kInvalidRecord;
}

// Answers 0 when the menu is missing or nothing is selected in it.
std::uint32_t RecordFinderPanel::MenuValue(bool menuA) const
{
    auto* menu = requestui::FindDescendantOf<UIElement_Menu>(this, menuA ? kMenuA : kMenuB);
    return menu != nullptr ? ItemValue(menu->GetSelectedItem(), menuA ? kMenuAValue : kMenuBValue) : 0;
}

// Creates an item for each value of the enumeration, whatever the records allow; the refresh
// methods later only switch visibility. The value is stored on the item, so lookups do not depend
// on its text or position.
void RecordFinderPanel::FillOptionMenu(bool menuA)
{
    auto* menu = requestui::FindDescendantOf<UIElement_Menu>(this, menuA ? kMenuA : kMenuB);
    if (menu == nullptr) return;
    const PropertyID property = menuA ? kMenuAValue : kMenuBValue;
    menu->ClearItems();
    EnumValueIterator values;
    for (values.Init(menuA ? kMenuAEnumeration : kMenuBEnumeration); values.HasMore(); values.Next()) {
        RefString name;
        const std::uint32_t value = values.Value();
        EnumMapper::LookupName(menuA ? kMenuAEnumeration : kMenuBEnumeration, value, name);
        StringInfo text;
        RefWString wide;
        RefWString::ConvertFromNarrow(name.CStr(), wide, 65001);
        text.SetLiteral(wide, false);
        if (UIElement* item = menu->AppendItem(text)) item->SetEnumProperty(property, value);
    }
    // Sorting by value comes before the default selection below, so that the first item is taken
    // from the sorted list.
    if (UIElement_ListBox* list = menu->GetList()) {
        list->SortItems([property](const UIElement* a, const UIElement* b) {
            return ItemValue(a, property) < ItemValue(b, property);
        });
        list->UpdateLayout();
    }
    if (menu->GetSelectedItem() == nullptr && menu->GetItemCount() > 0) menu->SelectItem(menu->GetItem(0), false);
}

// The result tells whether the record has a variant list at all, not whether the value was found.
// With keys 1 and 2 leading to 7 and 9, menuValue 2 sets out to 9, while 3 still returns true and
// leaves out alone. Callers therefore start out at 0.
bool RecordFinderPanel::FindVariantRecord(std::uint32_t record, std::uint32_t menuValue, std::uint32_t& out)
{
    PropertyValue list(kVariants);
    if (record == kInvalidRecord || !DBPropertiesRef(record).Inq(kVariants, list) ||
        list.GetType() != PropertyType::Array)
        return false;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        std::uint32_t key = 0, value = 0;
        // An element that is not a bag is passed over, and the search goes on with the next one.
        if (!list.GetArrayElement(i, bag) || bag.GetType() != PropertyType::Struct) continue;
        if (PropertyValueNested::GetObjectEnum(bag, kVariantKey, key) && key == menuValue &&
            PropertyValueNested::GetObjectEnum(bag, kVariantValue, value)) {
            out = value;
            break;
        }
    }
    return true;
}

// Lets menu B steer menu A for records with variants. For a group row the record itself is looked
// up with the new menu B value first. A variant whose item is hidden leaves menu A unchanged.
void RecordFinderPanel::ApplyMenuBChoice()
{
    const std::uint32_t record = GetSelectedRecordId();
    std::uint32_t variant = 0;
    auto* menu = requestui::FindDescendantOf<UIElement_Menu>(this, kMenuA);
    if (record == kInvalidRecord || menu == nullptr || !FindVariantRecord(record, MenuValue(false), variant)) return;
    if (UIElement* item = ItemWithValue(*menu, kMenuAValue, variant)) menu->SelectItem(item, false);
}

// Records file their locks under option ids, and the configuration says which id belongs to which
// menu. If the record, the configuration or the id is missing, the result is empty and nothing
// counts as locked.
std::vector<std::uint32_t> RecordFinderPanel::LockedMenuValues(bool menuA) const
{
    const GameRecord* record =
        m_grouping != nullptr && m_list != nullptr ? m_grouping->RecordOf(m_list->GetCurrentItem()) : nullptr;
    if (record == nullptr || record->lockedOptions.empty()) return {};
    DBPropertiesRef config(kConfigKey, kConfigMap);
    PropertyValue bag(kOptionBag);
    std::uint32_t option = 0;
    if (!config || !config.Inq(kOptionBag, bag) ||
        !PropertyValueNested::GetObjectUInt(bag, menuA ? kOptionKeyA : kOptionKeyB, option) || option == 0)
        return {};
    const std::vector<std::uint32_t>* locked = record->LockedValues(option);
    return locked != nullptr ? *locked : std::vector<std::uint32_t>{};
}

void RecordFinderPanel::RefreshOptionMenuA()
{
    auto* menu = requestui::FindDescendantOf<UIElement_Menu>(this, kMenuA);
    const std::uint32_t record = GetSelectedRecordId();
    if (menu == nullptr || record == kInvalidRecord) return;
    bool present = false;
    const std::vector<std::uint32_t> allowed = RecordListValues(record, kAllowedA, present);
    std::uint32_t target = 0;
    bool variants = false;
    // A list without a match for menu B leaves target at 0, so both tests are needed before the
    // target may steer the selection.
    const bool hasTarget = FindVariantRecord(record, MenuValue(false), target) && target != 0;
    RecordListValues(record, kVariants, variants);
    const std::vector<std::uint32_t> locked = LockedMenuValues(true);
    const std::vector<std::uint32_t> shown = ShowAllowedItems(*menu, kMenuAValue, allowed, locked);
    UIElement* current = menu->GetSelectedItem();
    UIElement* targetItem =
        hasTarget && !Contains(locked, target) ? ItemWithValue(*menu, kMenuAValue, target) : nullptr;
    // The player's own choice is kept unless a variant dictates the value or the chosen item has
    // just been hidden. In the second case the first shown item steps in, and with none left the
    // selection is cleared.
    if (targetItem != nullptr || (current != nullptr && !current->IsVisible())) {
        if (targetItem == nullptr && !shown.empty()) targetItem = ItemWithValue(*menu, kMenuAValue, shown.front());
        if (targetItem != nullptr)
            menu->SelectItem(targetItem, false);
        else
            menu->ClearSelection();
    }
    // There is nothing to choose when one value is allowed or when the variants tie this menu to
    // menu B.
    SetMenuLocked(*menu, allowed.size() == 1 || variants);
}

void RecordFinderPanel::RefreshOptionMenuB()
{
    auto* menu = requestui::FindDescendantOf<UIElement_Menu>(this, kMenuB);
    UIElement* row = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    if (menu == nullptr || row == nullptr) return;
    std::uint32_t groupKey = 0;
    DataID record;
    std::vector<std::uint32_t> allowed;
    // For a group row the choices are the menu values that lead to one of its records; a plain
    // record row names its choices in its own data.
    if (row->GetEnumProperty(RecordListGrouping::kGroupKeyProperty, groupKey)) {
        if (const auto group = m_settings.groupRecords.find(groupKey); group != m_settings.groupRecords.end())
            for (const auto& entry : group->second) allowed.push_back(entry.first);
    } else if (row->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, record)) {
        bool present = false;
        allowed = RecordListValues(record.did, kAllowedB, present);
    } else {
        // A row with neither property is no record, so the menu keeps its present items and
        // selection.
        return;
    }
    const std::vector<std::uint32_t> shown = ShowAllowedItems(*menu, kMenuBValue, allowed, LockedMenuValues(false));
    std::uint32_t chosen = 0;
    // The script supplies the preferred value, and the choice is made among shown items only, so
    // the lookup that follows searches for a value that is visible.
    if (ChooseMenuBValue(shown, InvokeScript_0A2B_0023(), chosen))
        menu->SelectItem(ItemWithValue(*menu, kMenuBValue, chosen), false);
    else
        menu->ClearSelection();
    SetMenuLocked(*menu, allowed.size() == 1);
}

void RecordFinderPanel::OnRecordSelected()
{
    if (m_grouping == nullptr || m_grouping->RecordOf(m_list->GetCurrentItem()) == nullptr) return;
    // The order matters. Menu B comes first because a group row's record id depends on it, and
    // menu A and the level display read that id. The status line comes last because it builds a
    // request from the menus and the level entry.
    RefreshOptionMenuB();
    RefreshOptionMenuA();
    ShowLevelRange();
    ValidateLevelEntry();
    UpdateStatusLine();
}

std::int32_t RecordFinderPanel::PlayerLevel() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(kPlayerLevel);
    // Level 1 stands in when there is no player or the property is missing.
    std::int32_t level = 1;
    if (player != nullptr && EntityProperties::Inq(player, kPlayerLevel, value)) value.GetInt(level);
    return level;
}

void RecordFinderPanel::RefreshExtraRow()
{
    if (m_listBox == nullptr || m_extraRow == nullptr) return;
    // Whether the row is in use is read from the list box itself, so no separate flag can drift
    // from it.
    const bool first = m_listBox->GetItem(0) == m_extraRow;
    if (PlayerLevel() > kExtraRowAbove) {
        if (!first && m_listBox->InsertItemAt(m_extraRow, 0)) m_extraRow->SetVisible(true);
    } else if (first && m_listBox->RemoveItem(m_extraRow) != nullptr) {
        // Out of the list the row stays with the panel, hidden, so it is freed with the panel.
        m_extraRow->SetParent(this);
        m_extraRow->SetVisible(false);
    }
    // Either change alters the space left for the other item, so the sizes are set again each
    // time.
    PlaceExtraRow();
}

void RecordFinderPanel::PlaceExtraRow()
{
    if (m_listBox == nullptr) return;
    UIElement* first = m_listBox->GetItem(0);
    // The item below gets what the extra row leaves: in a list box 300 high with an extra row of
    // 40, it becomes 260 high. Without the extra row the first item fills all 300.
    if (PlayerLevel() > kExtraRowAbove && first != nullptr && first == m_extraRow) {
        if (UIElement* second = m_listBox->GetItem(1))
            second->SetSize(m_listBox->GetWidth(), m_listBox->GetHeight() - m_extraRow->GetHeight());
    } else if (first != nullptr && first != m_extraRow) {
        first->SetSize(m_listBox->GetWidth(), m_listBox->GetHeight());
    }
}

void RecordFinderPanel::OnChildResized(UIElement& child)
{
    if (&child == m_listBox) PlaceExtraRow();
}

// The player's level may have changed while the panel was off screen, so the extra row is checked
// whenever it comes back.
void RecordFinderPanel::OnShownOnScreenChanged(bool shown)
{
    UIElement_Type14::OnShownOnScreenChanged(shown);
    if (shown) RefreshExtraRow();
}

int RecordFinderPanel::HandleMessage(UIMessage& message)
{
    // Two message types count as an edit, and both are treated alike for the search and the level
    // entry.
    const bool textChanged = message.type == kTextChanged || message.type == kTextEdited;
    if (textChanged && message.targetId == kSearchEntry) {
        if (UIElement_Text* search = SearchEntry()) ApplySearchFilter(search->GetText());
    } else if (textChanged && message.targetId == kLevelEntry) {
        ValidateLevelEntry();
    } else if (message.type == kActivated && (message.targetId == kRecordList || message.targetId == kGroupButton)) {
        SendRequest();
    } else if (message.type == kClicked && message.targetId == kRequestButton) {
        SendRequest();
    } else if (message.type == kClicked && message.targetId == kGroupButton) {
        SelectCurrentGroup();
    } else if (message.type == kClicked && message.targetId == kLevelConfirm) {
        SendLevelNotice();
    } else if (message.type == kCurrentChanged && message.targetId == kRecordList) {
        OnRecordSelected();
    } else if (message.type == kMenuChanged && message.targetId == kMenuB) {
        ApplyMenuBChoice();
        UpdateStatusLine();
    }
    // The base class sees each message, including those acted on above.
    return UIElement::HandleMessage(message);
}

// Returns 0 for a missing entry, empty text or text that does not parse. The limit passed to the
// parser keeps the number within 32 bits, so the cast loses nothing.
std::uint32_t RecordFinderPanel::GetTypedLevel() const
{
    const UIElement_Text* entry = requestui::FindDescendantOf<UIElement_Text>(this, kLevelEntry);
    if (entry == nullptr) return 0;
    const RefWString text = entry->GetText();
    std::uint64_t level = 0;
    if (text.IsEmpty() || !ParseUnsignedNumber(std::u16string_view(text.CStr()), 0xFFFFFFFFu, level)) return 0;
    return static_cast<std::uint32_t>(level);
}

// Picks the level record by range. With a cap of 150, level 120 reads kLevelBelowCap and 150 reads
// kLevelAtCap, while 99 and 151 match neither branch and give kInvalidRecord, as does a property
// the record lacks.
std::uint32_t RecordFinderPanel::ChooseLevelProperty(std::uint32_t record, std::uint32_t level)
{
    const std::uint32_t cap = InvokeScript_0185_0009();
    std::uint32_t out = kInvalidRecord;
    const DBPropertiesRef data(record);
    if (level >= 100 && level < cap) {
        if (!data.InqUInt(kLevelBelowCap, out)) return kInvalidRecord;
    } else if (level == cap) {
        if (!data.InqUInt(kLevelAtCap, out)) return kInvalidRecord;
    }
    return out;
}

void RecordFinderPanel::ValidateLevelEntry()
{
    UIElement* groupButton = FindDescendant(kGroupButton);
    UIElement* confirm = FindDescendant(kLevelConfirm);
    WorldEntity* player = GetLocalPlayerEntity();
    const std::uint32_t playerLevel = player != nullptr ? InvokeScript_0185_00E4(player) : 0;
    const std::uint32_t featured = FeaturedRecord();
    const bool onFeatured = featured != kInvalidRecord && GetSelectedRecordId() == featured;
    // The typed level counts only while the featured record is selected, since the entry otherwise
    // belongs to another record; then the player's own level is used.
    const std::uint32_t levelRecord = ChooseLevelProperty(featured, onFeatured ? GetTypedLevel() : playerLevel);
    bool blocked = true;
    if (levelRecord == kInvalidRecord) {
        if (confirm != nullptr) confirm->SetVisible(false);
    } else {
        PropertyValue rules(kLevelRules);
        std::int32_t minimum = 0;
        const bool hasMinimum = DBPropertiesRef(levelRecord).Inq(kLevelRules, rules) && rules.GetSubCollection() != nullptr &&
                                rules.GetSubCollection()->GetInt(kRulesMinimum, minimum);
        // Widening to 64 bits keeps the comparison signed. Compared as unsigned, a minimum of -1
        // would become 4294967295 and block every player.
        if (hasMinimum && static_cast<std::int64_t>(playerLevel) < minimum) {
            blocked = true;
        } else {
            blocked = InvokeScript_011F_00DA(static_cast<std::int32_t>(levelRecord));
            if (confirm != nullptr) confirm->SetVisible(minimum != 0);
        }
    }
    if (groupButton == nullptr) return;
    // The plain state is set first because the highlight below is derived from what GetState then
    // returns.
    groupButton->SetState(blocked ? requestui::kStateGreyed : requestui::kStateNormal);
    groupButton->SetState(onFeatured ? requestui::HighlightedState(groupButton->GetState())
                                     : requestui::UnhighlightedState(groupButton->GetState()));
}

// Takes the level from the first source the record offers: the player's level, a fixed level, or a
// range. A record with none of them shows the player's level. Only a real range leaves the entry
// open for typing.
void RecordFinderPanel::ShowLevelRange()
{
    UIElement_Text* entry = requestui::FindDescendantOf<UIElement_Text>(this, kLevelEntry);
    const std::uint32_t record = GetSelectedRecordId();
    if (entry == nullptr || record == kInvalidRecord) return;
    WorldEntity* player = GetLocalPlayerEntity();
    const std::uint32_t playerLevel = player != nullptr ? InvokeScript_0185_00E4(player) : 0;
    const DBPropertiesRef data(record);
    bool usesPlayer = false;
    std::uint32_t fixed = 0, minimum = 0, maximum = 0;
    std::uint32_t shown = playerLevel;
    bool editable = false;
    if (data.InqBool(kUsesPlayerLevel, usesPlayer) && usesPlayer) {
        shown = playerLevel;
    } else if (data.InqUInt(kFixedLevel, fixed)) {
        shown = fixed;
    } else if (data.InqUInt(kMinimumLevel, minimum) && data.InqUInt(kMaximumLevel, maximum)) {
        if (minimum == maximum) {
            shown = minimum;
        } else {
            // The player's level is pulled into the range: for 50 to 80, a level of 95 shows 80
            // and one of 60 stays 60. Ordering the bounds first matters because std::clamp is
            // undefined when the lower bound exceeds the upper.
            shown = std::clamp(playerLevel, std::min(minimum, maximum), std::max(minimum, maximum));
            editable = true;
        }
    }
    StringInfo text;
    text.SetTokenAndTable(0xAF3E762, 0x1000004A);
    text.SetUIntVariable(0x5A6195, shown);
    entry->SetTextContent(text);
    entry->SetState(editable ? requestui::kStateNormal : requestui::kStateGreyed);
}

// The encounter is written even when the result is false, so callers must go by the result before
// using the request.
bool RecordFinderPanel::BuildRequest(PrivateEncounterInfo& out) const
{
    out.Reset();
    const std::uint32_t record = GetSelectedRecordId();
    out.SetEncounter(record);
    if (record == kInvalidRecord) return false;
    const std::int32_t id = static_cast<std::int32_t>(record);
    // Scripts name the attribute and say whether this record takes it. An attribute that is
    // refused is left out of the request, not sent as 0.
    if (const std::uint32_t level = InvokeScript_09D3_0003(); InvokeScript_011C_0015(id, static_cast<std::int32_t>(level)))
        out.attributes.Set(level, GetTypedLevel());
    if (const std::uint32_t optionA = InvokeScript_09D3_0006(); InvokeScript_011C_0015(id, static_cast<std::int32_t>(optionA)))
        out.attributes.Set(optionA, MenuValue(true));
    if (const std::uint32_t optionB = InvokeScript_09D3_0004(); InvokeScript_011C_0015(id, static_cast<std::int32_t>(optionB)))
        out.attributes.Set(optionB, MenuValue(false));
    return true;
}

// Answers 0 when the request may be sent, and otherwise the reason. A reason already stored on the
// row is returned first; the script is asked only when the row has none.
std::uint32_t RecordFinderPanel::CheckAvailable() const
{
    PrivateEncounterInfo request;
    if (!BuildRequest(request)) return kNoRecordText;
    UIElement* row = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    std::uint32_t reason = 0;
    if (row != nullptr && row->GetEnumProperty(kRowReason, reason) && reason != 0) return reason;
    return InvokeScript_0A2B_0005(request);
}

void RecordFinderPanel::UpdateStatusLine()
{
    UIElement* button = FindDescendant(kRequestButton);
    UIElement* status = button != nullptr ? requestui::FirstChildOfClass(button, 9) : nullptr;
    if (status == nullptr) return;
    StringInfo text;
    const std::uint32_t record = GetSelectedRecordId();
    if (record == kInvalidRecord) {
        text.SetTokenAndTable(kNoRecordText, kStatusTable);
        status->SetState(requestui::kStateGreyed);
    } else if (const std::uint32_t reason = CheckAvailable(); reason == 0) {
        text.SetTokenAndTable(kAvailableText, kStatusTable);
        status->SetState(requestui::kStateNormal);
    } else {
        // The script may put its own values into the text for a reason. If it declines, a general
        // text is shown so that the line is never left without an explanation.
        if (!InvokeScript_0A2B_0029(static_cast<std::int32_t>(record), static_cast<std::int32_t>(reason), text))
            text.SetTokenAndTable(kUnknownReasonText, kStatusTable);
        status->SetState(requestui::kStateGreyed);
    }
    SetElementText(status, text);
}

void RecordFinderPanel::SendRequest()
{
    PrivateEncounterInfo request;
    if (!BuildRequest(request)) return;
    // Availability is worked out again at the moment of sending, not read from the status line,
    // which may be out of date.
    const std::uint32_t reason = CheckAvailable();
    if (reason == 0) {
        InvokeScript_0A2B_0004(request);
        return;
    }
    const DBPropertiesRef data(GetSelectedRecordId());
    std::uint32_t minimum = 0, maximum = 0;
    // This reason's text needs both bounds filled in. If the record lacks either, the plain
    // message at the end is reported instead.
    if (reason == kLevelRangeReason && data.InqUInt(kMinimumLevel, minimum) && data.InqUInt(kMaximumLevel, maximum)) {
        StringInfo range;
        range.SetTokenAndTable(kLevelRangeReason, kStatusTable);
        range.SetUIntVariable(20958, minimum);
        range.SetUIntVariable(20840, maximum);
        InvokeScript_010C_0002(static_cast<std::int32_t>(reason), range);
        return;
    }
    InvokeScript_010C_0001(static_cast<std::int32_t>(reason));
}

// Works on the featured record with the typed level, whichever row is selected. A level that leads
// to no level record sends nothing.
void RecordFinderPanel::SendLevelNotice()
{
    const std::uint32_t levelRecord = ChooseLevelProperty(FeaturedRecord(), GetTypedLevel());
    if (levelRecord == kInvalidRecord) return;
    PropertyCollection notice;
    PropertyValue record(kNoticeLevelRecord), player(kNoticePlayer);
    record.SetUInt(levelRecord);
    WorldEntity* local = GetLocalPlayerEntity();
    player.SetInstanceID(local != nullptr ? local->instanceID : kInvalidEntityInstanceID);
    notice.Set(record);
    notice.Set(player);
    ECM_Game62::SendNotice_100004D4(0, &notice);
}
