// The program's bags for the inventory manager: bag 1 always, bags 2 to 6 while the root's bag
// windows live. Until an in-game root makes the bag window's panel, bag 1 is a panel over a
// window that only keeps the slot numbers it is given; the root's panel (drawn from the bag
// layout) then takes its place with the same slots, and gives them back when it goes. Once the login finishes the manager takes the local player and bag 1
// follows the player's inventory size (0x1000114B), which the server sends after entry, until
// the player's entity goes (the manager then lets go of him until the next login). A
// plug-in may switch bag 1 off (and on again): the manager then leaves it hidden, and the log
// tells how many bags plug-ins hold back. The root's windows of bags 2 to 6 join the manager's
// list after bag 1 and leave it when they go, their slots falling back to bag 1; the scripts'
// stored lists then share the inventory out over them. While they live the bags are the panel
// rules' restricted-panel list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"

class BagPanel;
class BagPanelWindow;
class InventoryUIManager;

// The panel rules' restricted-panel list is the inventory manager's bags: a bag window's panel
// id is the id its container carries (0x1000490E), the list restricts every bag while the bags
// stand as separate windows, and a bag is marked open while it holds slots; so a bag the merged
// view leaves out is the one refused.
class BagRestrictedPanels final : public RestrictedPanelList {
public:
    explicit BagRestrictedPanels(const InventoryUIManager& manager) : m_manager(manager) {}
    bool RestrictsAll() const override;
    bool Holds(std::uint32_t panelId, bool& markedOpen) const override;

private:
    const InventoryUIManager& m_manager;
};

class ProgramBagPanels final : public ECM_Session, public ECM_Physics, public ECM_Plugin, public PropertyObserver {
public:
    // Hands bag 1 to the manager; the panels must go before the manager does.
    explicit ProgramBagPanels(InventoryUIManager& manager);
    ~ProgramBagPanels() override;
    ProgramBagPanels(const ProgramBagPanels&) = delete;
    ProgramBagPanels& operator=(const ProgramBagPanels&) = delete;

    void RecvNotice_LoginFinished() override;
    // The player's entity goes: the manager lets go of him until the next login.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // A plug-in switched an element off or on.
    void RecvNotice_000000CB(std::uint32_t element, std::uint32_t enabled) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Bags that hold at least one slot and that no plug-in switched off.
    unsigned BagsShown() const;
    // The live instance, or null.
    static ProgramBagPanels* Get();
    // The root's bag 1 panel takes the list's place with bag 1's slots until it goes.
    void Adopt(BagPanel& panel);
    // One of the root's further bag windows joins the manager's list after the bags already in it
    // (empty, until the inventory's slots are shared out) and leaves it when it goes.
    void Join(BagPanel& panel);
    BagPanel& Current() const;

private:
    void SizeChanged(std::int32_t oldSize, std::int32_t newSize);
    void LogShown() const;
    void Release(BagPanel& panel);

    InventoryUIManager& m_manager;
    BagRestrictedPanels m_restricted;
    std::unique_ptr<BagPanelWindow> m_window;
    std::unique_ptr<BagPanel> m_panel;
    BagPanel* m_adopted = nullptr;
    InstanceID m_player = kInvalidEntityInstanceID;
};
