/*
 * Shows the entries of an array property of the local player as tree rows, each holding an
 * ItemCollectionSlot, and narrows and orders them by menus and a search box. Rebuild reads the
 * array, makes the rows and refills the menus. ApplyFilters then stores the choices on the player
 * as properties, and Excludes reads them back from there for each row. Changes of the watched
 * properties and a new owner id lead to Rebuild, while menu, text, button and drop messages arrive
 * in HandleMessage. UpdateChildren has to run first, because the other methods work on the child
 * pointers it finds and do without those that are null.
 */
#include "game/client/ui/records/collections/ItemCollectionPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/string/text/TextUtil.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/records/collections/ItemCollectionSlot.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace collections {

namespace {

ItemCollectionScripts g_defaultScripts;
// Not null at any time, since SetItemCollectionScripts turns null into the default object; the
// code below relies on that and calls through it unchecked.
ItemCollectionScripts* g_scripts = &g_defaultScripts;

// The scripts take ids as signed words. An id of 0x80000000 or more arrives as a negative number
// with the same 32 bits.
std::int32_t Word(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// Null both when the child is missing and when it is of another class, so callers have one case to
// test. The parent itself must not be null.
template <class T> T* Child(UIElement* parent, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = parent->FindDescendant(id);
    return found != nullptr && found->IsA(classNumber) != nullptr ? dynamic_cast<T*>(found) : nullptr;
}

StringInfo TextToken(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// A row without a slot compares equal to any other row. The result is folded to -1, 0 or 1, which
// also keeps the negation in CompareNamesDescending from overflowing. Names come from the scripts
// object, so an installed double decides the order too.
int CompareNames(const UIElement* a, const UIElement* b)
{
    const ItemCollectionSlot* first = ItemCollectionPanel::SlotOfRow(a);
    const ItemCollectionSlot* second = ItemCollectionPanel::SlotOfRow(b);
    if (first == nullptr || second == nullptr) return 0;
    const int order = CompareNoCase(g_scripts->ItemName(*first), g_scripts->ItemName(*second));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareNamesDescending(const UIElement* a, const UIElement* b)
{
    return -CompareNames(a, b);
}

// 0 stands for a null item as well as for an item without the property. As a filter, 0 shares no
// bit with any slot mask.
std::uint64_t ItemMask(const UIElement* item)
{
    std::uint64_t mask = 0;
    return item != nullptr && item->GetBitfield64Property(ItemCollectionPanel::kEntryMask, mask) ? mask : 0;
}

std::uint32_t ItemCategory(const UIElement* item)
{
    std::uint32_t category = 0;
    return item != nullptr && item->GetEnumProperty(ItemCollectionPanel::kItemCategory, category) ? category : 0;
}

// The fallback answers only for a missing menu or an empty selection. A selected item that carries
// no mask gives 0, not the fallback.
std::uint64_t SelectedMask(const UIElement_Menu* menu, std::uint64_t none)
{
    const UIElement* item = menu != nullptr ? menu->GetSelectedItem() : nullptr;
    return item != nullptr ? ItemMask(item) : none;
}

// The menu is tested in the loop condition, so a null menu falls through to null. With equal masks
// the first item wins.
UIElement* ItemWithMask(const UIElement_Menu* menu, std::uint64_t mask)
{
    for (std::int32_t i = 0; menu != nullptr && i < menu->GetItemCount(); ++i)
        if (UIElement* item = menu->GetItem(i); item != nullptr && ItemMask(item) == mask) return item;
    return nullptr;
}

void SortMenuByText(UIElement_Menu* menu)
{
    if (menu == nullptr || menu->GetList() == nullptr) return;
    // The list wants a "comes before" answer, hence the test for below zero. CompareTextParts
    // takes elements that are not const, so the casts are needed.
    menu->GetList()->SortItems([](const UIElement* a, const UIElement* b) {
        return CompareTextParts(const_cast<UIElement*>(a), const_cast<UIElement*>(b)) < 0;
    });
}

bool PlayerWord(WorldEntity* player, PropertyID id, PropertyValue& out)
{
    return player != nullptr && EntityProperties::Inq(player, id, out);
}

} // namespace

// ------------------------------------------------------------------------------------------- scripts

void ItemCollectionScripts::SingleSlots(std::uint64_t mask, std::vector<std::pair<std::uint64_t, StringInfo>>& out)
{
    // Results are added to what the caller's vector already holds, and a script that does not
    // finish leaves it as it was. The hash table gives no useful order, which is why FillMaskMenu
    // sorts the menu afterwards.
    HashTable<HashMapNode<std::uint64_t, StringInfo>> table;
    if (InvokeScript_0A43_0006(mask, table) != RunStatus::Finished) return;
    for (const auto& node : table) out.emplace_back(node.key, node.value);
}

std::uint32_t ItemCollectionScripts::Category(DID entry)
{
    return InvokeScript_010F_0009(Word(entry));
}

std::uint32_t ItemCollectionScripts::Capacity()
{
    return InvokeScript_0A43_0014();
}

bool ItemCollectionScripts::SingleSlotValue(std::uint64_t mask, float& out)
{
    return InvokeScript_0A43_000F(mask, out);
}

void ItemCollectionScripts::Act(DID entry, InstanceID owner)
{
    InvokeScript_0A43_0007(Word(entry), owner);
}

void ItemCollectionScripts::AddItem(InstanceID item, InstanceID owner)
{
    InvokeScript_0A43_0009(item, owner);
}

void ItemCollectionScripts::AddShortcut(const StringInfo& text, InstanceID item, DID data, InstanceID owner, float value,
                                        bool hasValue, InstanceID source)
{
    // The script takes the shortcut's text by its token.
    InvokeScript_0A43_000B(Word(text.GetToken()), item, Word(data), owner, value, hasValue, source);
}

void ItemCollectionScripts::StartPreview()
{
    InvokeScript_0A43_000D();
}

void ItemCollectionScripts::EndPreview()
{
    InvokeScript_0A43_000E();
}

void ItemCollectionScripts::Activate(DID entry, InstanceID owner)
{
    InvokeScript_0A43_0010(Word(entry), owner);
}

void ItemCollectionScripts::Publish(float value, DID entry)
{
    InvokeScript_0A43_001C(value, Word(entry));
}

// Calls no script, unlike its neighbours: the name is the one the slot holds. Sorting and
// searching both come through here, so they work on the same text.
RefWString ItemCollectionScripts::ItemName(const ItemCollectionSlot& slot)
{
    return slot.GetItemName().GetText(false);
}

// Keeps the bare pointer and takes no ownership. A double must stay alive until another object, or
// null for the default, has been set.
void SetItemCollectionScripts(ItemCollectionScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_defaultScripts;
}

ItemCollectionScripts& GetItemCollectionScripts()
{
    return *g_scripts;
}

// --------------------------------------------------------------------------------------------- panel

ItemCollectionPanel::ItemCollectionPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

// Takes back the registrations that hold a pointer to this panel, which would otherwise outlive
// it. The player may already be gone, and the update request is removed only if WatchPlayer added
// one.
ItemCollectionPanel::~ItemCollectionPanel()
{
    UnbindWatcher();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    ECM_Game103::DetachAll();
    if (m_serviceRequested) RemoveUpdateRequest(kServiceKind);
}

// Accepts either a slot used directly as the row or a row with the slot in its child kRowSlot, and
// gives null for anything else. The cast drops const for the lookup, so even a const row yields a
// slot the caller can change.
ItemCollectionSlot* ItemCollectionPanel::SlotOfRow(const UIElement* row)
{
    if (row == nullptr) return nullptr;
    auto* element = const_cast<UIElement*>(row);
    if (UIElement* own = element->IsA(ItemCollectionSlot::kClassId)) return dynamic_cast<ItemCollectionSlot*>(own);
    UIElement* child = element->FindDescendant(kRowSlot);
    UIElement* slot = child != nullptr ? child->IsA(ItemCollectionSlot::kClassId) : nullptr;
    return slot != nullptr ? dynamic_cast<ItemCollectionSlot*>(slot) : nullptr;
}

// Looks the children up afresh on each call. One that is missing or of another class leaves its
// pointer null, and the methods that use it then skip that part.
void ItemCollectionPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_list = Child<UIElement_TreeView>(this, kList, UIElement_TreeView::kClassNumber);
    m_slotMenu = Child<UIElement_Menu>(this, kSlotMenu, UIElement_Menu::kClassNumber);
    m_categoryMenu = Child<UIElement_Menu>(this, kCategoryMenu, UIElement_Menu::kClassNumber);
    m_searchBox = Child<UIElement_Text>(this, kSearchBox, UIElement_Text::kClassNumber);
    m_sortMenu = Child<UIElement_Menu>(this, kSortMenu, UIElement_Menu::kClassNumber);
    m_detailMenu = Child<UIElement_Menu>(this, kDetailMenu, UIElement_Menu::kClassNumber);
    UIElement* action = FindDescendant(kActionButton);
    m_actionButton = action != nullptr ? action->IsA(9) : nullptr;
    if (m_searchBox != nullptr) m_searchBox->SetCharacterFilter(&NameCharFilter128);
    SetBoolProperty(kPanelFlagA, true);
    SetBoolProperty(kPanelFlagB, false);
    SetMouseEnabled(true);
    SetDropPredicate(&ItemCollectionPanel::AcceptsDrop);
    // Runs parallel to the sort menu: the comparator at an index belongs to the menu item at that
    // index, so index 0 is ascending. Both are cleared and filled in the same order; a new sort
    // choice needs an entry in each.
    m_comparators.clear();
    if (m_sortMenu != nullptr) {
        m_sortMenu->ClearItems();
        m_sortMenu->AppendItem(TextToken(kAscendingToken, kTextTable));
        m_comparators.push_back(&CompareNames);
        m_sortMenu->AppendItem(TextToken(kDescendingToken, kTextTable));
        m_comparators.push_back(&CompareNamesDescending);
        SelectFirstMenuItem(m_sortMenu, true);
    }
    // Binds once, even if the children are updated again. This comes last because OnEntityAttached
    // runs Rebuild, which needs the pointers and comparators set above.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

// Rebuild shows what the player already holds; later changes come in through the listeners and the
// notice.
void ItemCollectionPanel::OnEntityAttached(WorldEntity* player)
{
    ECM_Game103::Subscribe(ECM_Game103::kId_10000396, this);
    WatchPlayer(player);
    Rebuild();
}

// The flag keeps a second attach from adding a second update request. Detaching leaves the request
// in place, and the destructor takes it back.
void ItemCollectionPanel::WatchPlayer(WorldEntity* player)
{
    for (PropertyID id : {kCollection, kWatchedA, kWatchedB}) EntityProperties::AddListener(player, id, this, false);
    if (!m_serviceRequested) {
        AddUpdateRequest(kServiceKind);
        m_serviceRequested = true;
    }
}

void ItemCollectionPanel::OnEntityDetached(WorldEntity* player)
{
    EntityProperties::RemoveAllListeners(player, this);
    ECM_Game103::DetachAll();
}

void ItemCollectionPanel::RecvNotice_10000396(std::uint64_t owner)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ItemCollectionPanel 0x%08X: its owner is now 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(owner));
    // Must be set before Rebuild, which copies it into each slot. Existing rows would keep the
    // former owner.
    m_owner = owner;
    Rebuild();
}

// Added, changed and removed values all end here, and the value itself is not used, as Rebuild
// reads the whole array again. An id that ApplyFilters writes must not join this list: Rebuild
// ends in ApplyFilters and would start itself again.
void ItemCollectionPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kCollection || id == kWatchedA || id == kWatchedB) Rebuild();
}

void ItemCollectionPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPropertyAdded(owner, newValue);
}

void ItemCollectionPanel::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    OnPropertyAdded(owner, value);
}

// Drops all rows and makes them anew instead of patching single ones. The slot and category
// choices are carried over where the refilled menus still offer them.
void ItemCollectionPanel::Rebuild()
{
    if (m_list != nullptr) m_list->ClearItems();
    PropertyValue collection;
    std::uint32_t count = 0;
    // A missing player, a missing or non-array property and an empty array are one case: no rows,
    // a count of 0 and empty menus. The filters stored on the player are left alone then.
    if (!PlayerWord(GetLocalPlayerEntity(), kCollection, collection) || collection.GetType() != PropertyType::Array ||
        !collection.GetArraySize(count) || count == 0) {
        m_entryCount = 0;
        UpdateCount(0);
        for (UIElement_Menu* menu : {m_slotMenu, m_detailMenu, m_categoryMenu})
            if (menu != nullptr) menu->ClearItems();
        return;
    }
    // Union of the entries' masks, from which the slot menu is filled. Entries with 0x1 and 0x6
    // give 0x7.
    std::uint64_t combined = 0;
    std::set<std::uint32_t> categories;
    UIElementManager* manager = GetUIElementManager();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!collection.GetArrayElement(i, entry)) continue;
        const PropertyCollection* bag = entry.GetSubCollection();
        PropertyValue field;
        DID data = InvalidDID;
        // An entry without a data id is skipped, while a missing mask only counts as 0. Excludes
        // finds no shared bit for a 0 mask, so such a row is hidden under any slot choice as long
        // as there is a player.
        if (bag == nullptr || !bag->Get(kEntryData, field) || !field.GetUInt(data)) continue;
        std::uint64_t mask = 0;
        if (!bag->Get(kEntryMask, field) || !field.GetBitfield64(mask)) mask = 0;
        combined |= mask;
        const std::uint32_t category = g_scripts->Category(data);
        categories.insert(category);
        // Placed after the mask and category are collected, so that the menus are filled even when
        // no rows can be made.
        if (m_list == nullptr || manager == nullptr) continue;
        UIElement* row = manager->CreateElementFromMappedLayout(m_list, kRowLayoutKey, kRow);
        ItemCollectionSlot* slot = SlotOfRow(row);
        // A layout that yields a row without a slot is of no use here. The row already exists at
        // this point and has to be destroyed, as does one the list refuses below.
        if (slot == nullptr) {
            if (row != nullptr) row->DestroyLater();
            continue;
        }
        slot->SetBackgroundFlag(true);
        slot->SetVisible(true);
        slot->SetDataId(data);
        slot->SetSlotMask(mask);
        slot->SetCategory(category);
        slot->SetOwner(m_owner);
        if (!m_list->AppendItem(row)) row->DestroyLater();
    }
    if (m_slotMenu != nullptr) {
        // Read before FillMaskMenu, which clears the items and with them the choice.
        const std::uint64_t remembered = SelectedMask(m_slotMenu, kAllMask);
        FillMaskMenu(m_slotMenu, combined);
        // Appended after the sort inside FillMaskMenu, so it stays last instead of being sorted in
        // among the names.
        UIElement* all = m_slotMenu->AppendItem(TextToken(kAllToken, kTextTable));
        if (all != nullptr) all->SetBitfield64Property(kEntryMask, kAllMask);
        // If 0x4 was chosen and no item with 0x4 is left, the choice falls back to the item for
        // all.
        UIElement* keep = ItemWithMask(m_slotMenu, remembered);
        m_slotMenu->SelectItem(keep != nullptr ? keep : all, false);
    }
    if (m_categoryMenu != nullptr) {
        const std::uint32_t remembered = ItemCategory(m_categoryMenu->GetSelectedItem());
        m_categoryMenu->ClearItems();
        for (std::uint32_t category : categories) {
            StringInfo name;
            EnumMapper::LookupStringInfo(kCategoryEnum, category, name);
            if (UIElement* item = m_categoryMenu->AppendItem(name)) item->SetEnumProperty(kItemCategory, category);
        }
        SortMenuByText(m_categoryMenu);
        UIElement* all = m_categoryMenu->AppendItem(TextToken(kAllToken, kTextTable));
        if (all != nullptr) all->SetEnumProperty(kItemCategory, 0);
        UIElement* keep = nullptr;
        // Passes over the item for all, whose category 0 is also what ItemCategory gives when
        // nothing was selected. Without a match that item is chosen after the loop.
        for (std::int32_t i = 0; keep == nullptr && i < m_categoryMenu->GetItemCount(); ++i)
            if (UIElement* item = m_categoryMenu->GetItem(i); item != all && ItemCategory(item) == remembered) keep = item;
        m_categoryMenu->SelectItem(keep != nullptr ? keep : all, false);
    }
    // The size of the array, including entries skipped above. ApplyFilters has to come after both
    // menus have their selection, since it reads them.
    m_entryCount = count;
    ApplyFilters();
    UpdateCount(count);
}

// The menu must not be null. Each item carries its single mask as a property, which ItemMask and
// ItemWithMask read later.
void ItemCollectionPanel::FillMaskMenu(UIElement_Menu* menu, std::uint64_t mask)
{
    menu->ClearItems();
    std::vector<std::pair<std::uint64_t, StringInfo>> slots;
    g_scripts->SingleSlots(mask, slots);
    for (const auto& [single, name] : slots)
        if (UIElement* item = menu->AppendItem(name)) item->SetBitfield64Property(kEntryMask, single);
    SortMenuByText(menu);
}

// The three choices go to the player before the list gets its filter, because Excludes looks at
// the player's properties and not at the menus. Without a player nothing is stored.
void ItemCollectionPanel::ApplyFilters()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        // Without a slot filter menu nothing is narrowed by mask.
        PropertyValue mask(kMaskFilter);
        mask.SetBitfield64(SelectedMask(m_slotMenu, kAllMask));
        EntityProperties::Set(player, mask);
        PropertyValue category(kCategoryFilter);
        category.SetEnum(m_categoryMenu != nullptr ? ItemCategory(m_categoryMenu->GetSelectedItem()) : 0);
        EntityProperties::Set(player, category);
        StringInfo text;
        text.SetLiteral(m_searchBox != nullptr ? m_searchBox->GetText() : RefWString(), false);
        PropertyValue search(kSearchFilter);
        search.SetStringInfo(text);
        EntityProperties::Set(player, search);
    }
    if (m_list != nullptr) {
        // The list is given a test for rows to keep, hence the negation. The function holds this
        // panel's pointer, so it must not be called after the panel is gone.
        m_list->SetFilter([this](const UIElement* row) { return !Excludes(row); });
        // -1 without a sort menu. The range check keeps an index without a comparator from reading
        // past the vector, and the list then keeps its present sort function.
        const std::int32_t index = m_sortMenu != nullptr ? m_sortMenu->GetSelectedIndex() : -1;
        if (index >= 0 && static_cast<std::size_t>(index) < m_comparators.size())
            m_list->SetSortFunction(m_comparators[static_cast<std::size_t>(index)], 1);
    }
    FollowSlotFilter();
}

// A row must pass the mask, the category and the text in turn. With a filter mask of 0x3, a slot
// mask of 0x6 shares 0x2 and goes on, while 0x4 shares nothing and is excluded. Without a player
// or a slot nothing is excluded.
bool ItemCollectionPanel::Excludes(const UIElement* row) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    const ItemCollectionSlot* slot = SlotOfRow(row);
    if (player == nullptr || slot == nullptr) return false;
    PropertyValue value;
    std::uint64_t mask = 0;
    // Stays 0 if the player has no such property, which excludes the row. ApplyFilters therefore
    // stores kAllMask, not 0, when no slot is chosen.
    if (PlayerWord(player, kMaskFilter, value)) value.GetBitfield64(mask);
    if ((mask & slot->GetSlotMask()) == 0) return true;
    std::uint32_t category = 0;
    if (PlayerWord(player, kCategoryFilter, value)) value.GetEnum(category);
    // Category 0 means no narrowing, so it is not compared.
    if (category != 0 && category != slot->GetCategory()) return true;
    StringInfo search;
    RefWString words;
    if (PlayerWord(player, kSearchFilter, value) && value.GetStringInfo(search)) words = search.GetText(false);
    if (words.Length() == 0) return false;
    const RefWString name = g_scripts->ItemName(*slot);
    return !TextMatchesFilter(&words, &name);
}

// Puts the detail menu on the slot chosen in the filter, if it offers that one, and otherwise on
// its first item. The choice for all ends at the first item too, as FillMaskMenu adds no such
// item. An empty detail menu passes mask 0 on.
void ItemCollectionPanel::FollowSlotFilter()
{
    if (m_detailMenu == nullptr) return;
    const std::uint64_t mask = SelectedMask(m_slotMenu, 0);
    UIElement* item = mask != 0 ? ItemWithMask(m_detailMenu, mask) : nullptr;
    if (item == nullptr) item = m_detailMenu->GetItem(0);
    if (item != nullptr) m_detailMenu->SelectItem(item, false);
    ApplyMaskToSelection(ItemMask(item));
}

ItemCollectionSlot* ItemCollectionPanel::SelectedSlot() const
{
    return m_list != nullptr ? SlotOfRow(m_list->GetCurrentItem()) : nullptr;
}

// Asks the scripts for the value belonging to one slot mask and shows it on the selected entry. On
// an entry with mask 0x6, 0x2 is asked for, while 0x1 or the mask for all leaves the value as it
// is. A failed script call does the same.
void ItemCollectionPanel::ApplyMaskToSelection(std::uint64_t mask)
{
    ItemCollectionSlot* slot = SelectedSlot();
    if (slot == nullptr) {
        if (m_detailMenu != nullptr) m_detailMenu->ClearItems();
        return;
    }
    if (mask == kAllMask || (mask & slot->GetSlotMask()) == 0) return;
    float value = 0.0f;
    if (g_scripts->SingleSlotValue(mask, value)) slot->SetEntryValue(value);
}

void ItemCollectionPanel::SelectionChanged()
{
    ItemCollectionSlot* slot = SelectedSlot();
    if (slot == nullptr) {
        if (m_detailMenu != nullptr) m_detailMenu->ClearItems();
        return;
    }
    if (slot->GetSlotMask() == 0 || m_detailMenu == nullptr) return;
    // The menu has to be filled first, since FollowSlotFilter picks one of its items and from that
    // the value shown.
    FillMaskMenu(m_detailMenu, slot->GetSlotMask());
    FollowSlotFilter();
}

// Capacity 0 is treated as having no limit: the text gives the count alone, both capacity elements
// are flagged, and the bar is emptied.
void ItemCollectionPanel::UpdateCount(std::size_t entries)
{
    const std::uint32_t capacity = g_scripts->Capacity();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ItemCollectionPanel: %u entries, capacity %u\n",
                     static_cast<unsigned>(entries), static_cast<unsigned>(capacity));
    StringInfo count;
    if (capacity != 0) {
        count.SetTokenAndTable(kCountToken, kCountTable);
        count.SetIntVariable(kCountVariable, static_cast<std::int64_t>(entries));
        count.SetIntVariable(kCapacityVariable, capacity);
    } else {
        count.SetTokenAndTable(kCountOnlyToken, kCountTable);
        count.SetIntVariable(kCountVariable, static_cast<std::int64_t>(entries));
    }
    SetElementText(FindDescendant(kCountText), count);
    UIElement* a = FindDescendant(kCapacityA);
    UIElement* b = FindDescendant(kCapacityB);
    // The two elements are changed together or not at all.
    if (a != nullptr && b != nullptr) {
        a->SetBoolProperty(kNoCapacity, capacity == 0);
        b->SetBoolProperty(kNoCapacity, capacity == 0);
    }
    UIElement* found = FindDescendant(kBar);
    UIElement* bar = found != nullptr ? found->IsA(17) : nullptr;
    if (bar == nullptr) return;
    if (capacity == 0) {
        bar->SetFloatProperty(kBarFill, 0.0f);
        bar->SetState(0);
        return;
    }
    // Reached only with a capacity above 0, so the division is defined. It is done in double
    // because whole numbers would drop the fraction: 30 of 40 gives 0.75.
    const float fill = static_cast<float>(static_cast<double>(entries) / capacity);
    bar->SetFloatProperty(kBarFill, fill);
    float high = 0.0f, mid = 0.0f;
    const bool hasHigh = bar->GetFloatProperty(kBarHigh, high);
    const bool hasMid = bar->GetFloatProperty(kBarMid, mid);
    // The high mark is tested first, as a fill above it would usually pass the middle one too.
    // With marks of 0.9 and 0.5, a fill of 0.75 gives the middle state. A mark the bar does not
    // define is passed over.
    bar->SetState(hasHigh && fill >= high ? kBarHighState : (hasMid && fill >= mid ? kBarMidState : kBarLow));
}

// The pointer must have been handed over as a UIElement pointer, since the cast from void cannot
// adjust it. Only kinds 2 and 10 are taken, each with its own id property, and the mere presence
// of kDragStopper refuses the drop, whatever its value.
bool ItemCollectionPanel::AcceptsDrop(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    if (element == nullptr) return false;
    std::uint32_t kind = 0;
    if (!element->GetEnumProperty(kDragKind, kind) || (kind != 2 && kind != 10)) return false;
    PropertyValue stopper;
    if (element->GetProperty(kDragStopper, stopper)) return false;
    std::uint64_t id = kInvalidEntityInstanceID;
    return element->GetInstanceIDProperty(kind == 10 ? kShortcutItem : kDraggedItem, id) && id != kInvalidEntityInstanceID;
}

void ItemCollectionPanel::Drop(UIElement* dragged)
{
    std::uint32_t kind = 0;
    dragged->GetEnumProperty(kDragKind, kind);
    std::uint64_t item = kInvalidEntityInstanceID;
    // Kind 10 is finished inside this block and does not reach the plain item below. It needs a
    // data id besides the item id, which AcceptsDrop does not ask for.
    if (kind == 10) {
        DataID data;
        if (!dragged->GetInstanceIDProperty(kShortcutItem, item) || item == kInvalidEntityInstanceID ||
            !dragged->GetDataIDProperty(kShortcutData, data) || data.did == InvalidDID)
            return;
        StringInfo text;
        dragged->GetStringInfoProperty(kShortcutText, text);
        float value = 0.0f;
        // Tells the script a missing value from a real 0.0. The source is optional as well and
        // goes out as the invalid id when absent.
        const bool hasValue = dragged->GetFloatProperty(kShortcutValue, value);
        std::uint64_t source = kInvalidEntityInstanceID;
        dragged->GetInstanceIDProperty(kShortcutSource, source);
        g_scripts->AddShortcut(text, item, data.did, m_owner, value, hasValue, source);
        return;
    }
    if (dragged->GetInstanceIDProperty(kDraggedItem, item) && item != kInvalidEntityInstanceID &&
        GetLocalPlayerEntity() != nullptr)
        g_scripts->AddItem(item, m_owner);
}

// Acts on the messages of its own children, told apart by element id, and then hands each message
// to the base class, whether it was used or not.
int ItemCollectionPanel::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    switch (message.type) {
    case kDropMessage:
        // The input router's drop record: the dragged element counts where the drop completes, not
        // at the drag's source when an item of the panel is dragged away.
        if (UIElement* dragged = UIDropRecord::DroppedOn(message)) Drop(dragged);
        break;
    case kChoiceMessage:
        // The first three menus change which rows show or their order. The detail menu only
        // changes the value on the selected entry, so the list is not filtered again.
        if (id == kCategoryMenu || id == kSortMenu || id == kSlotMenu) ApplyFilters();
        else if (id == kDetailMenu && m_detailMenu != nullptr) ApplyMaskToSelection(ItemMask(m_detailMenu->GetSelectedItem()));
        break;
    case kTextChanged:
    case kTextCommitted:
        if (id == kSearchBox) ApplyFilters();
        break;
    case kPressed:
        if (id == kActionButton && GetLocalPlayerEntity() != nullptr)
            if (ItemCollectionSlot* slot = SelectedSlot(); slot != nullptr && slot->GetDataId() != InvalidDID)
                g_scripts->Act(slot->GetDataId(), m_owner);
        break;
    case kSelectionMessage:
        if (id == kList) SelectionChanged();
        break;
    default:
        break;
    }
    return UIElement_Type14::HandleMessage(message);
}

// A matching request while the panel is on screen resets the category, slot and search text but
// leaves the sort order. ApplyFilters comes after the resets because it reads those controls. The
// base class gets the request in any case.
void ItemCollectionPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kServiceKind && argument == kServiceArgument && IsVisibleOnScreen()) {
        SelectFirstMenuItem(m_categoryMenu, true);
        SelectFirstMenuItem(m_slotMenu, true);
        if (m_searchBox != nullptr) m_searchBox->ResetContent();
        ApplyFilters();
    }
    UIElement_Type14::OnUpdateRequest(kind, argument);
}

} // namespace collections
