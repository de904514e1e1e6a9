// The in-game root's six bag windows, in their order, with the lock that holds the bag commands
// back. A bag is usable while it exists for the character: its window holds at least one of the
// inventory's slots (bag 1 always holds one once the slots are shared out). A window that is no
// inventory bag (a stand-in the root made when the bag panel could not be) counts as usable, so
// that the command reaches it as any other panel's does. The windows are the root's panel
// registry's; the root empties this list when it closes them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

class UIMessageHandlerBase;

class BagManager final : public BagWindow {
public:
    // Appends the next bag's window; null keeps the place of a window that could not be made.
    void AddBag(const UIMessageHandlerBase* window) { m_bags.push_back(window); }
    void RemoveAll() { m_bags.clear(); }
    std::size_t GetBagCount() const { return m_bags.size(); }

    bool IsLocked() const override { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // Bag 0 to 5; a bag without a window is not held back (nothing would answer its command).
    bool IsBagUsable(std::uint32_t bag) const override;

private:
    bool m_locked = false;
    std::vector<const UIMessageHandlerBase*> m_bags;
};
