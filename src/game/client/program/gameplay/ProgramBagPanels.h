// The program's bag: bag 1's panel, handed to the inventory manager, over a window that keeps
// the slot numbers it is given (the item slot grid and block list elements are not in the tree
// yet, so nothing is drawn). Once the login finishes the manager takes the local player and the
// panel follows the player's inventory size (0x1000114B), which the server sends after entry.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class BagPanel;
class BagWindow;
class InventoryUIManager;

class ProgramBagPanels final : public ECM_Session, public PropertyObserver {
public:
    // Hands bag 1 to the manager; the panels must go before the manager does.
    explicit ProgramBagPanels(InventoryUIManager& manager);
    ~ProgramBagPanels() override;
    ProgramBagPanels(const ProgramBagPanels&) = delete;
    ProgramBagPanels& operator=(const ProgramBagPanels&) = delete;

    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Bags that hold at least one slot.
    unsigned BagsShown() const;

private:
    void SizeChanged(std::int32_t oldSize, std::int32_t newSize);
    void LogShown() const;

    InventoryUIManager& m_manager;
    std::unique_ptr<BagWindow> m_window;
    std::unique_ptr<BagPanel> m_panel;
    InstanceID m_player = kInvalidEntityInstanceID;
};
