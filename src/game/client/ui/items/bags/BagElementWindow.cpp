/*
 * Carries out the bag panel's requests on a window element and on two lists found inside it, the
 * slot grid and the block list. The constructor looks both up once; either may be missing, and the
 * methods then do nothing or return an empty value. m_slots lists the slots shown here as plain
 * pointers, while m_owned keeps the wrappers this window created, even after a slot has moved
 * away. A slot moves by GridRemoveSlots on one window and GridAppendSlots on another. Each change
 * to m_slots ends in BindGrid, which passes the current slot numbers to the grid.
 */
#include "game/client/ui/items/bags/BagElementWindow.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/lists/ItemSourceList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

// One key slot of the grid under its inventory slot number.
class BagElementWindow::Slot final : public InventorySlot {
public:
    // Holds the element without owning it: deleting the wrapper leaves the element alone.
    Slot(std::uint32_t number, UIElement* element) : m_number(number), m_element(element) {}
    std::uint32_t SlotNumber() const override { return m_number; }
    // Asks the slot element on each call instead of keeping a copy. A null element or one of
    // another class reads as no item.
    InstanceID Item() const override
    {
        const ItemSlotElement* slot = ItemSlot();
        return slot != nullptr ? slot->GetItemId() : kInvalidEntityInstanceID;
    }
    std::uint32_t ItemDataID() const override { return 0; }
    std::string ItemName() const override { return {}; }
    UIElement* Element() const { return m_element; }

private:
    const ItemSlotElement* ItemSlot() const
    {
        return m_element != nullptr && m_element->IsA(ItemSlotElement::kClassId) != nullptr
                   ? dynamic_cast<const ItemSlotElement*>(m_element)
                   : nullptr;
    }

    std::uint32_t m_number;
    UIElement* m_element;
};

// A null window is accepted and leaves both lists null. Each lookup tests the class id before the
// cast, so an element of another kind under the same id counts as absent.
BagElementWindow::BagElementWindow(UIElement* window, std::function<void(UIElement*&)> release)
    : m_window(window), m_release(std::move(release))
{
    if (m_window == nullptr) return;
    if (UIElement* grid = m_window->FindDescendant(kSlotGrid); grid != nullptr && grid->IsA(kGridClass) != nullptr)
        m_grid = dynamic_cast<ItemSourceList*>(grid);
    if (UIElement* list = m_window->FindDescendant(kBlockList); list != nullptr && list->IsA(kListBoxClass) != nullptr)
        m_blockList = dynamic_cast<UIElement_ListBox*>(list);
    if (UIElement* area = Find(BagPanel::kDropArea)) area->SetDropPredicate(&BagElementWindow::AcceptsBlockEntry);
}

// Only the window element goes back through release. The lists and slot elements are not deleted
// here, but the wrappers in m_owned go with this object.
BagElementWindow::~BagElementWindow()
{
    if (m_window != nullptr && m_release) m_release(m_window);
    m_window = nullptr;
}

UIElement* BagElementWindow::Find(std::uint32_t elementId) const
{
    return m_window != nullptr ? m_window->FindDescendant(elementId) : nullptr;
}

// Entries that do not read as an enum are dropped, so the result can be shorter than the array and
// its positions need not match.
std::vector<std::uint32_t> BagElementWindow::BlockStates() const
{
    std::vector<std::uint32_t> states;
    PropertyValue array(kBlockStates);
    std::uint32_t count = 0;
    if (m_blockList == nullptr || !m_blockList->GetProperty(kBlockStates, array) || !array.GetArraySize(count))
        return states;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry(kBlockStates);
        std::uint32_t state = 0;
        if (array.GetArrayElement(i, entry) && entry.GetEnum(state)) states.push_back(state);
    }
    return states;
}

// dragged must point to a UIElement, because the cast from void cannot check it. Only the presence
// of kEntryBlock counts, not its value, so an entry for block 0 is accepted too.
bool BagElementWindow::AcceptsBlockEntry(const void* dragged, const UIElement&)
{
    std::int32_t block = 0;
    return dragged != nullptr && static_cast<const UIElement*>(dragged)->GetIntProperty(kEntryBlock, block);
}

// m_grid is used without a test here, so callers must have checked it.
void BagElementWindow::BindGrid()
{
    // The grid looks its slots up by number; the items of the player's inventory take their places.
    std::vector<std::uint32_t> keys;
    for (InventorySlot* slot : m_slots) keys.push_back(slot->SlotNumber());
    m_grid->SetSourceKeys(keys);
    WorldEntity* player = GetLocalPlayerEntity();
    // Binding is done only while the grid shows another container; after that, a slot change needs
    // just the new keys. Without a local player the keys are still set, and a later call can do
    // the binding.
    if (player != nullptr && m_grid->GetContainer() != player->instanceID)
        m_grid->Bind(player->instanceID, kInventoryKind, false, kInventoryMode);
}

std::uint32_t BagElementWindow::GridBagId() const
{
    std::uint32_t id = 0;
    return m_grid != nullptr && m_grid->GetEnumProperty(kBagIdProperty, id) ? id : 0;
}

std::string BagElementWindow::GridColumnsVariable() const
{
    RefString name;
    return m_grid != nullptr && m_grid->GetStringProperty(kColumnsVariable, name) ? std::string(name.GetView()) : "";
}

// With slots 1, 2, 3 and a grid order of 3, 1 the result is 3, 1, 2. No slot is lost or listed
// twice, and grid keys without a slot here are ignored.
std::vector<InventorySlot*> BagElementWindow::GridSlots() const
{
    // The grid's own order of its key slots; a slot the grid does not list keeps its place after them.
    if (m_grid == nullptr) return m_slots;
    std::vector<InventorySlot*> ordered;
    ordered.reserve(m_slots.size());
    for (std::uint32_t key : m_grid->GetItemOrder())
        for (InventorySlot* slot : m_slots)
            if (slot->SlotNumber() == key && std::find(ordered.begin(), ordered.end(), slot) == ordered.end()) {
                // One slot per key: if two slots share a number, a second occurrence of that key
                // takes the second slot, as the first is already in the result.
                ordered.push_back(slot);
                break;
            }
    for (InventorySlot* slot : m_slots)
        if (std::find(ordered.begin(), ordered.end(), slot) == ordered.end()) ordered.push_back(slot);
    return ordered;
}

void BagElementWindow::GridSetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers)
{
    if (m_grid == nullptr) return;
    for (InventorySlot* slot : m_slots)
        if (auto* own = dynamic_cast<Slot*>(slot); own != nullptr && own->Element() != nullptr) {
            // The element leaves the grid before its destruction is requested, so the grid does
            // not go on listing an element that is about to disappear.
            m_grid->RemoveItem(own->Element());
            UIElement* element = own->Element();
            element->DestroyLater();
        }
    // Must be emptied before the append, which adds to m_slots and sends all of its numbers to the
    // grid; otherwise the old numbers would be sent again.
    m_slots.clear();
    GridAppendSlotNumbers(slotNumbers);
}

void BagElementWindow::GridAppendSlotNumbers(const std::vector<std::uint32_t>& slotNumbers)
{
    if (m_grid == nullptr) return;
    // The elements have to be built before FindKeySlot can look them up. A number for which none
    // is found gets no slot.
    m_grid->BuildKeySlots(slotNumbers);
    for (std::uint32_t number : slotNumbers) {
        UIElement* element = m_grid->FindKeySlot(number);
        if (element == nullptr) continue;
        // The wrapper lives on the heap, so the plain pointer in m_slots stays valid when m_owned
        // grows.
        m_owned.push_back(std::make_unique<Slot>(number, element));
        m_slots.push_back(m_owned.back().get());
    }
    BindGrid();
}

// Takes over slots that GridRemoveSlots returned from another window, with the same elements. The
// wrappers stay in the m_owned of the window that created them, so that window must live as long
// as they are used here.
void BagElementWindow::GridAppendSlots(const std::vector<InventorySlot*>& slots)
{
    if (m_grid == nullptr) return;
    for (InventorySlot* slot : slots) {
        auto* moved = dynamic_cast<Slot*>(slot);
        // Only this class's own Slot carries an element to hand over; null and other kinds of
        // InventorySlot are passed over.
        if (moved == nullptr) continue;
        m_grid->AdoptKeySlot(moved->SlotNumber(), moved->Element());
        m_slots.push_back(moved);
    }
    BindGrid();
}

// Returns the removed slots in their m_slots order, not in the order of slotNumbers; numbers that
// have no slot here are ignored.
std::vector<InventorySlot*> BagElementWindow::GridRemoveSlots(const std::vector<std::uint32_t>& slotNumbers)
{
    std::vector<InventorySlot*> removed;
    if (m_grid == nullptr) return removed;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (std::find(slotNumbers.begin(), slotNumbers.end(), (*it)->SlotNumber()) == slotNumbers.end()) {
            ++it;
            continue;
        }
        // The element is taken out but not destroyed, unlike in GridSetSlotNumbers, because the
        // returned slot still refers to it.
        if (auto* slot = dynamic_cast<Slot*>(*it)) m_grid->RemoveItem(slot->Element());
        removed.push_back(*it);
        // erase returns the position after the removed slot, so the iterator is advanced by hand
        // only for slots that stay.
        it = m_slots.erase(it);
    }
    BindGrid();
    return removed;
}

// Lays the grid out at once, whereas SetBlockListColumns only sets the property.
void BagElementWindow::GridSetColumns(std::int32_t columns)
{
    if (m_grid == nullptr) return;
    m_grid->SetIntProperty(kColumnsProperty, columns);
    m_grid->Layout();
}

std::int32_t BagElementWindow::GridColumns() const
{
    std::int32_t columns = 0;
    return m_grid != nullptr && m_grid->GetIntProperty(kColumnsProperty, columns) ? columns : 0;
}

// Measures the first slot in m_slots, which need not be the first in the grid's own order; 0 when
// there are no slots.
std::int32_t BagElementWindow::GridFirstSlotWidth() const
{
    const auto* first = m_slots.empty() ? nullptr : dynamic_cast<const Slot*>(m_slots.front());
    return first != nullptr && first->Element() != nullptr ? first->Element()->GetWidth() : 0;
}

std::int32_t BagElementWindow::GridMargin() const
{
    std::int32_t gap = 0;
    return m_grid != nullptr && m_grid->GetIntProperty(listprop::kGap, gap) ? gap : 0;
}

void BagElementWindow::GridSizeToContent()
{
    if (m_grid != nullptr) SizeListToContent(m_grid);
}

bool BagElementWindow::BlockListVisible() const
{
    return m_blockList != nullptr && m_blockList->IsVisible();
}

void BagElementWindow::SetBlockListVisible(bool visible)
{
    if (m_blockList != nullptr) m_blockList->SetVisible(visible);
}

std::uint32_t BagElementWindow::BlockEntryCount() const
{
    return m_blockList != nullptr ? static_cast<std::uint32_t>(m_blockList->GetItemCount()) : 0;
}

bool BagElementWindow::AppendBlockEntry(std::uint32_t state, std::int32_t bag, std::uint32_t block)
{
    if (m_blockList == nullptr) return false;
    UIElement* entry = m_blockList->CreateItemFromTemplateAt(0, nullptr);
    if (entry == nullptr) return false;
    // The state goes to the mark inside the entry, while BlockEntryState and SetBlockEntryState
    // work on the entry itself. A template without the mark still yields an entry.
    if (UIElement* mark = entry->FindDescendant(kBlockMark)) mark->SetState(state);
    entry->SetIntProperty(kEntryBag, bag);
    // AcceptsBlockEntry and BlockOf recognise a block entry by this property, and SourceBagOf
    // reads the bag set above.
    entry->SetIntProperty(kEntryBlock, static_cast<std::int32_t>(block));
    return true;
}

// The item count is read again on each round, so asking for 5 with 3 entries left removes 3 and
// stops.
void BagElementWindow::RemoveLastBlockEntries(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count && m_blockList != nullptr && m_blockList->GetItemCount() > 0; ++i)
        m_blockList->RemoveAndDestroyItemAt(m_blockList->GetItemCount() - 1);
}

std::uint32_t BagElementWindow::BlockEntryState(std::uint32_t index) const
{
    UIElement* entry = m_blockList != nullptr ? m_blockList->GetItem(static_cast<std::int32_t>(index)) : nullptr;
    return entry != nullptr ? entry->GetState() : 0;
}

void BagElementWindow::SetBlockEntryState(std::uint32_t index, std::uint32_t state)
{
    if (UIElement* entry = m_blockList != nullptr ? m_blockList->GetItem(static_cast<std::int32_t>(index)) : nullptr)
        entry->SetState(state);
}

void BagElementWindow::SetBlockEntryDraggable(std::uint32_t index, bool draggable)
{
    if (UIElement* entry = m_blockList != nullptr ? m_blockList->GetItem(static_cast<std::int32_t>(index)) : nullptr)
        entry->SetBoolProperty(kDraggableFlag, draggable);
}

void BagElementWindow::SetBlockListColumns(std::int32_t columns)
{
    if (m_blockList != nullptr) m_blockList->SetIntProperty(kColumnsProperty, columns);
}

bool BagElementWindow::IsVisible() const
{
    return m_window != nullptr && m_window->IsVisible();
}

void BagElementWindow::SetVisible(bool visible)
{
    if (m_window != nullptr) m_window->SetVisible(visible);
}

std::int32_t BagElementWindow::Width() const
{
    return m_window != nullptr ? m_window->GetWidth() : 0;
}

void BagElementWindow::SetMaxWidth(std::int32_t width)
{
    if (m_window != nullptr) m_window->SetIntProperty(kMaxWidth, width);
}

void BagElementWindow::SizeWidthToChildren()
{
    if (m_window != nullptr) SizeElementToChildren(m_window, false, true, false);
}

void BagElementWindow::SizeHeightToChildren()
{
    if (m_window != nullptr) SizeElementToChildren(m_window, true, false, false);
}

// An id not found in the window is ignored, as in the other setters that go through Find.
void BagElementWindow::ShowElement(std::uint32_t elementId, bool shown)
{
    if (UIElement* element = Find(elementId)) element->SetVisible(shown);
}

void BagElementWindow::SetElementState(std::uint32_t elementId, std::uint32_t state)
{
    if (UIElement* element = Find(elementId)) element->SetState(state);
}

void BagElementWindow::SetElementDisabled(std::uint32_t elementId, bool disabled)
{
    // The :: is needed: without it the name would find this member, which takes an id and not an
    // element.
    if (UIElement* element = Find(elementId)) ::SetElementDisabled(element, disabled);
}

std::uint32_t BagElementWindow::ElementId() const
{
    return m_window != nullptr ? m_window->GetElementID() : 0;
}

// Climbs the parents from the element, so the window itself counts as contained; a null element
// gives false.
bool BagElementWindow::Contains(const UIElement* element) const
{
    for (const UIElement* e = element; e != nullptr; e = e->GetParent())
        if (e == m_window) return true;
    return false;
}

// The result tells whether the element is a block entry; block is meaningful only when it is true.
bool BagElementWindow::BlockOf(const UIElement* element, std::int32_t& block) const
{
    return element != nullptr && element->GetIntProperty(kEntryBlock, block);
}

bool BagElementWindow::SourceBagOf(const UIElement* element, std::int32_t& bag) const
{
    return element != nullptr && element->GetIntProperty(kEntryBag, bag);
}

std::int32_t BagElementWindow::ElementWidth(std::uint32_t elementId) const
{
    const UIElement* element = Find(elementId);
    return element != nullptr ? element->GetWidth() : 0;
}

void BagElementWindow::SetSizeReported(std::uint32_t elementId, bool on)
{
    if (UIElement* element = Find(elementId)) element->SetBoolProperty(kSizeReportFlag, on);
}

// Changes the state only if the element is in the expected one, so an element in any third state
// keeps it.
void BagElementWindow::SwapElementState(std::uint32_t elementId, std::uint32_t from, std::uint32_t to)
{
    if (UIElement* element = Find(elementId); element != nullptr && element->GetState() == from) element->SetState(to);
}

void BagElementWindow::MoveToFront()
{
    if (m_window != nullptr) m_window->ResortInParent();
}

// Gives the item under the pointer only if the message came from that item's element or from
// something inside it; a message from elsewhere gives the invalid id.
InstanceID BagElementWindow::ItemAtPointer(const UIElement* messageElement) const
{
    if (m_grid == nullptr || messageElement == nullptr) return kInvalidEntityInstanceID;
    UIElement* under = m_grid->ItemAtPointer();
    if (under == nullptr) return kInvalidEntityInstanceID;
    bool holds = false;
    // Climbs from the message's element until it meets the item under the pointer or runs out of
    // parents.
    for (const UIElement* e = messageElement; e != nullptr && !holds; e = e->GetParent()) holds = e == under;
    if (!holds || under->IsA(ItemSlotElement::kClassId) == nullptr) return kInvalidEntityInstanceID;
    const auto* slot = dynamic_cast<const ItemSlotElement*>(under);
    return slot != nullptr ? slot->GetItemId() : kInvalidEntityInstanceID;
}
