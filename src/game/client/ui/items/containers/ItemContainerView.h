// ItemContainerView: binds a panel's item slots to a container entity (a bag, a vault, the
// player's own inventory). It fills one item slot per container slot, keeps every slot showing the
// item whose slot bitfield 846 names it (the top four bits are the container's slot kind, the low
// 28 bits the slot number from 1), moves an item when an item shortcut is dropped on a slot or on
// a tab, and switches pages through tab buttons. A plain observer object made by the panel and
// bound with Bind; the destructor unbinds.
//
// The slots are the items of a list element, or the item slots a host property names. View kinds
// 1, 2 and 6 hide empty slots (and slots the container's script says not to show). A drop with
// Shift held asks QuantityDialogs for a split first and moves once the quantity comes back; Unbind
// withdraws a prompt still open. With no tabs, or tabs whose count is 0, no slot range is a tab's
// and nothing scrolls by tab; every tab index is checked against both tab arrays.
//
// The view keeps pointers to the host and the elements below it only while it observes the host:
// once the host is destroyed the view drops them all and answers nothing more. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

// Told when an item enters or leaves the view (first and second operation).
class ItemContainerItemListener {
public:
    virtual void OnContainerItemAdded(WorldEntity* container, WorldEntity* item) = 0;
    virtual void OnContainerItemRemoved(WorldEntity* container, WorldEntity* item) = 0;

protected:
    ~ItemContainerItemListener() = default;
};

// What the view asks of the world, the element manager and the scripts. The stand-in reaches the
// real ones; tests install their own.
class ItemContainerServices {
public:
    virtual ~ItemContainerServices() = default;
    // 0x0170000C (container, slot kind): how many slots the container has (0 when it fails).
    virtual std::uint32_t SlotCount(WorldEntity* container, std::uint32_t slotKind);
    // 0x01120001 (container, item): the container's answer about showing the item.
    virtual std::uint32_t ShowAnswer(WorldEntity* container, WorldEntity* item);
    virtual bool IsShiftHeld();
    virtual bool IsGameObject(WorldEntity* entity);
    // A new element of the slot layout with the element id and no parent; null when none is made.
    virtual UIElement* CreateSlot(std::uint32_t layoutKey, UIElementID id);
    // The move scripts of the local player (RequestContainerItemMove).
    virtual void RequestMove(InstanceID container, std::uint32_t slotKind, InstanceID item, std::uint32_t slot,
                             std::uint32_t extra);
};
ItemContainerServices* SetItemContainerServices(ItemContainerServices* services);
// The installed services, else the interface's own (the game's answers).
ItemContainerServices& GetItemContainerServices();

class ItemContainerView final : public UIElementObserver,
                                public ECM_Game15,
                                public ECM_Physics,
                                public PropertyObserver,
                                public HierarchyListener {
public:
    static constexpr PropertyID kSlotPlace = 846, kItemOwner = 0x10000C8A, kSlotIds = 0x100007C6,
                                kSlotStyle = 0x10000A6D, kSlotLabel = 0x100013B9, kTabs = 0x10000D1E,
                                kTabButton = 0x100013C6, kTabPage = 0x1000050E, kSelected = 1066,
                                kShortcutType = 0x10000320, kOwnDrag = 0x10000507, kDraggedItem = 0x100013BF;
    static constexpr std::uint32_t kSlotLayout = 0x1000004A;
    static constexpr UIElementID kStyle1Slot = 0x100000F4, kStyle2Slot = 0x100000F6, kStyle3Slot = 0x100000EF;
    static constexpr std::uint32_t kNotShownA = 0x1000009A, kNotShownB = 0x100002E9;
    static constexpr std::uint32_t kKindMask = 0xF0000000u, kSlotMask = 0x0FFFFFFFu;
    static constexpr std::uint32_t kItemShortcut = 2;

    ItemContainerView() = default;
    ~ItemContainerView() override;

    // Binds and fills; false (after filling) when no entity has the container's id.
    bool Bind(InstanceID container, std::uint32_t slotKind, UIElement* host, UIElementID slotChildId,
              UIElementID tabsId, std::uint32_t viewKind);
    void Unbind();
    void AddItemListener(ItemContainerItemListener* listener);
    // The item of every list slot in order, invalid ids included; only the valid ones.
    void CollectSlotItemIds(std::vector<InstanceID>& out) const;
    void CollectItemIds(std::vector<InstanceID>& out) const;

    // The drag test installed on the list or on every slot: an item shortcut that is not the
    // view's own drag.
    static bool AcceptsDrag(const void* dragged, const UIElement& target);

    // Drops (message 15: the input router's drop record in param1, whose proxy is the dragged
    // element) and tab selections (message 53) on the host.
    int HandleMessage(UIMessage& message) override;
    void HandleDrop(UIElementID receiverId, UIElement* target, UIElement* dragged);
    void SelectTab(UIElement* element);
    // The first empty slot's number (from 1) of tab i; 0 when it has none or the range is broken.
    std::uint32_t FirstEmptySlotOfTab(std::uint32_t tab) const;

    bool PlaceItem(WorldEntity* item);
    bool UnplaceItem(InstanceID item);

    // The container's contents: the third and fourth operations are the ones heard.
    void OnAttached(WorldEntity*, WorldEntity*) override {}
    void OnDetached(WorldEntity*, WorldEntity*) override {}
    void OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t kind) override;
    void OnChildRemoved(WorldEntity* container, WorldEntity* item) override;
    void OnKindChanged(WorldEntity*, WorldEntity*, std::int32_t, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }
    // The watched items' 846 and 0x10000C8A.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    // A watched item is destroyed; the quantity of a split comes back.
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;
    void RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity) override;

    InstanceID GetContainer() const { return m_container; }
    std::uint32_t GetSlotKind() const { return m_slotKind; }
    std::uint32_t GetViewKind() const { return m_viewKind; }
    std::uint32_t GetRequestId() const { return m_requestId; }
    std::uint32_t GetPendingSlot() const { return m_pendingSlot; }
    std::uint32_t GetTabCount() const { return m_tabCount; }
    std::uint32_t GetSlotsPerTab() const { return m_slotsPerTab; }
    std::uint32_t GetCurrentTab() const { return m_currentTab; }
    UIElement_ListBox* GetSlotList() const { return Alive() ? m_slotList : nullptr; }
    std::size_t GetSlotCount() const { return m_slots.size(); }
    std::size_t GetWatchedCount() const { return m_watched.size(); }
    bool IsBound() const { return m_container != kInvalidEntityInstanceID; }

private:
    bool Alive() const;
    bool HidesEmpty() const { return m_viewKind == 1 || m_viewKind == 2 || m_viewKind == 6; }
    void FillSlots();
    void BuildTabs(UIElement* description);
    void RefreshTabButtons();
    // Slot n (from 1): the list's item n-1, or the slot whose own 846 holds n.
    ItemSlotElement* SlotNumbered(std::uint32_t number) const;
    ItemSlotElement* SlotShowing(InstanceID item) const;
    std::vector<ItemSlotElement*> AllSlots() const;
    void Watch(WorldEntity* item);
    void Unwatch(WorldEntity* item);
    void TellAdded(WorldEntity* item);
    void TellRemoved(WorldEntity* item);
    void OnItemPropertyChanged(WorldEntity* item, PropertyID id);
    // The index of the element in the tab buttons or pages; -1 when it is neither.
    std::int32_t TabIndexOf(const UIElement* element) const;

    InstanceID m_container = kInvalidEntityInstanceID;
    std::uint32_t m_slotKind = 0;
    std::uint32_t m_requestId = 0;
    std::uint32_t m_pendingSlot = 0;
    std::uint32_t m_viewKind = 0;
    UIElementID m_slotChildId = 0;
    UIElement_ListBox* m_slotList = nullptr;
    std::vector<ItemSlotElement*> m_slots;
    std::unordered_set<InstanceID> m_watched;
    std::uint32_t m_tabCount = 0;
    std::uint32_t m_slotsPerTab = 0;
    std::uint32_t m_currentTab = 0;
    std::vector<UIElement*> m_tabButtons;
    std::vector<UIElement*> m_tabPages;
    std::vector<ItemContainerItemListener*> m_itemListeners;
    UIElement* m_host = nullptr;
    bool m_contentsListened = false;
    bool m_quantityListened = false;
};
