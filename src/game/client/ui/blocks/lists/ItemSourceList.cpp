/*
 * Builds slots from the source keys into the base's key map and looks values up in a separate map,
 * so an id can have a value without a slot.
 */
#include "game/client/ui/blocks/lists/ItemSourceList.h"

#include "game/client/ui/blocks/slots/ItemSlotElement.h"

ItemSourceList::~ItemSourceList() = default;

void ItemSourceList::RefreshContents()
{
    // A filled list is left alone, so keys set later show only after it is cleared and refreshed.
    if (GetContainer() != kInvalidEntityInstanceID || GetItemCount() > 0) return;
    BuildKeySlots(m_sourceKeys);
}

bool ItemSourceList::HasSlot(std::uint32_t slot) const
{
    // The kind bits are dropped: 0x20000005 finds the slot of key 5.
    return FindKeySlot(slot & kSlotMask) != nullptr;
}

UIElement* ItemSourceList::GetSlotElement(std::uint32_t slot) const
{
    return FindKeySlot(slot & kSlotMask);
}

std::uint32_t ItemSourceList::SlotIdOfElement(UIElement* item) const
{
    for (std::uint32_t key : m_sourceKeys)
        if (item != nullptr && FindKeySlot(key) == item) return key;
    return 0;
}

std::uint32_t ItemSourceList::LookupValue(std::uint32_t id) const
{
    const std::uint32_t key = id & kSlotMask;
    if (key == 0) return 0;
    auto it = m_valueById.find(key);
    // A stored 0 reads the same as a missing id; HasValue tells them apart.
    return it == m_valueById.end() ? 0 : it->second;
}

bool ItemSourceList::HasValue(std::uint32_t id) const
{
    return m_valueById.count(id & kSlotMask) != 0;
}

std::uint32_t ItemSourceList::ItemIdOf(UIElement* item)
{
    if (item == nullptr || item->IsA(ItemSlotElement::kClassId) == nullptr) return 0;
    auto* slot = dynamic_cast<ItemSlotElement*>(item);
    // Only the low 32 bits of the item id are kept.
    return slot != nullptr ? static_cast<std::uint32_t>(slot->GetItemId()) : 0;
}

std::uint32_t ItemSourceList::GetItemIdAtPointer()
{
    return ItemIdOf(ItemAtPointer());
}
