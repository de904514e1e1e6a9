/*
 * Lets a bag command through unless the window at that index is an inventory bag without slots.
 */
#include "game/client/ui/roots/gameplay/BagManager.h"

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/state/InventoryUIManager.h"

bool BagManager::IsBagUsable(std::uint32_t bag) const
{
    // An index past the list and a null entry get the same answer.
    if (bag >= m_bags.size() || m_bags[bag] == nullptr) return true;
    const auto* inventoryBag = dynamic_cast<const InventoryBag*>(m_bags[bag]);
    return inventoryBag == nullptr || inventoryBag->SlotCount() > 0;
}
