// ItemContainerList: the base of the container views. A list whose items are item slots, one per
// slot of one container entity. An item knows its place by its bitfield 0x34E: the top four bits
// are the container kind, the low 28 bits the slot number. Subclasses build the slots and answer
// HasSlot and GetSlotElement; the base places and removes items and turns drops into the player's
// move scripts. A slot that already shows an item keeps it underneath (0x10000B49) and shows it
// again when the top item leaves.
//
// While bound to a live container it hears the container's children come and go and each item's
// place (0x34E), owner (0x10000C8A) and new-item flag (0x100048FC), so a slot follows its item
// when it moves; it keeps a map from item id to the slot showing it. The drop-completion notices
// of the move scripts (ECM_Game15) finish a pending drop, and a layout-named filter target hears
// whether a filter text finds an item (shown when one does) and is shown when a flagged item
// arrives while the list is off screen. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/blocks/panels/listeners/ContainerListeners.h"

class ItemSlotElement;
class WorldEntity;

// The item's bitfield (its place 0x34E, or another bitfield) as a 32-bit word; 0 for no item, a
// missing property or one of another type.
std::uint32_t ItemBits(WorldEntity* item, PropertyID id);

// Asks the local player's move scripts to put the item into the slot of the container's kind (kind
// | slot) with the extra value. Nothing without a player or a live item, or when the item lies
// there already. A kind of the player's own slots moves only the player's own items, and only into
// a place the item's 0x10000F82 allows; any other kind asks the container move.
void RequestContainerItemMove(InstanceID container, std::uint32_t kind, InstanceID item, std::uint32_t slot,
                              std::uint32_t extra);

// The game scripts' say on whether a view that shows only occupied slots (modes 1, 2 and 6) places
// an item: their answer word for the container and the item. The request scripts' call under the
// same id takes one entity and declines that entity's request, so it is not asked from here; until
// the two-entity call is bound the default answers 0 (placed).
using ContainerItemShownCheck = std::uint32_t (*)(InstanceID container, WorldEntity* item);
// Null restores the default; answers the previous check.
ContainerItemShownCheck SetContainerItemShownCheck(ContainerItemShownCheck check);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasContainerItemShownCheck();

class ItemContainerList : public UIElement_ListBox,
                          public HierarchyListener,
                          public PropertyObserver,
                          public ContainerListenerPanel,
                          public ECM_Physics,
                          public ECM_Game15,
                          public ECM_Game05 {
public:
    static constexpr PropertyID kItemPlace = 0x34E, kItemBelow = 0x10000B49, kFilterTarget = 0x1000490E;
    static constexpr PropertyID kShortcutType = 0x10000320, kOwnDragValue = 0x10000507, kDraggedItem = 0x100013BF;
    static constexpr PropertyID kAllowedPlaces = 0x10000F82, kItemOwner = 0x10000C8A, kNewItemFlag = 0x100048FC;
    static constexpr PropertyID kPlacementValue = 0x10001B58, kPlacedObject = 0x10002DB9, kPlacedKind = 0x10002D97,
                                kPlacedOwner = 0x100055F3, kPlacedContainer = 0x10002E21;
    static constexpr std::uint32_t kSecondKind = 0x40000000u;
    static constexpr std::uint32_t kKeySlotLayoutKey = 0x1000004A;
    static constexpr UIElementID kKeySlotElement = 0x10003AB8;
    static constexpr std::uint32_t kKindMask = 0xF0000000u, kSlotMask = 0x0FFFFFFFu;
    static constexpr std::uint32_t kPlayerSlotKindBit = 0x20000000u;
    // The scripts' answers that keep an item out of a view of modes 1, 2 and 6.
    static constexpr std::uint32_t kNotPlacedA = 0x1000009Au, kNotPlacedB = 0x100002E9u;

    ItemContainerList(LayoutDesc* layout, const ElementDesc& desc);
    ~ItemContainerList() override;

    void Bind(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode);
    void Reset();
    bool AddItem(WorldEntity* item);
    bool RemoveItem(WorldEntity* item);
    // A slot that leaves the list leaves the maps too.
    UIElement* RemoveItem(UIElement* item) override;
    void OnItemLost(UIElement* item) override { ForgetSlot(item); }
    // A cleared list forgets every slot, so no map or the item order names a destroyed one.
    bool ClearItems() override;
    void MoveItem(InstanceID item, std::uint32_t targetSlot, std::uint32_t extra);
    // A banked object is taken out into one of this list's slots: the bank answers for it, named by
    // the storage it lies in and the bank container it was shown from.
    void MoveBankItem(InstanceID object, std::uint32_t targetSlot, const EntityTarget& storage,
                      InstanceID bankContainer);
    bool AcceptsDrop(UIElement* dragged) const;
    // The list's drop test while bound (installed by Bind): AcceptsDrop of the dragged element.
    static bool AcceptsDropOn(const void* dragged, const UIElement& list);
    void OnDropCompleted(InstanceID item, std::uint32_t extra, std::uint32_t dropId);

    // The item enters or leaves the container: its properties are heard, or no longer.
    void WatchItem(WorldEntity* item);
    void UnwatchItem(WorldEntity* item);
    // The first slot whose valid item's name passes the filter; the filter target is told.
    UIElement* ApplyFilter(const RefWString& filter);
    // The slot showing an item, by the id map.
    ItemSlotElement* FindSlotOfItem(InstanceID item) const;
    // One slot element per key from the key slot layout, each mapped under its key.
    void BuildKeySlots(const std::vector<std::uint32_t>& keys);
    UIElement* FindKeySlot(std::uint32_t key) const;
    // A slot element made elsewhere (another list's key slot) joins this list under the key.
    void AdoptKeySlot(std::uint32_t key, UIElement* slot);
    // The keys of the list's key slots in the list's present order (after a sort too); the
    // inventory keeps a bag's slot order from it. The buffer is the list's own and is refilled
    // by every call.
    const std::vector<std::uint32_t>& GetItemOrder() const;

    // The container's children.
    void OnAttached(WorldEntity*, WorldEntity*) override {}
    void OnDetached(WorldEntity*, WorldEntity*) override {}
    void OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t kind) override;
    void OnChildRemoved(WorldEntity* container, WorldEntity* item) override;
    void OnKindChanged(WorldEntity*, WorldEntity*, std::int32_t, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }
    // The items' properties.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    PropertyObserver& ContentsListener() override { return *this; }
    void RefreshList() override { RefreshContents(); }
    // An item leaves the world; the move scripts' drop completions; the filter text.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100001F2(std::uint32_t dropId, std::uint64_t item, std::uint32_t extra) override;
    void RecvNotice_100003D4(std::uint32_t dropId, std::uint64_t item, std::uint32_t extra, NoticeObject*,
                             std::uint64_t) override;
    void RecvNotice_1000047F(NoticeObject* filter) override;

    // A dragged element let go over one of the slots: in view mode 5 a kind-8 shortcut on a slot of
    // the second kind goes to the scripts, a placed object (kind 10) or an item moves there.
    void HandleDrop(UIElement* target, UIElement* dragged, bool fromThisList);
    // A drop message on the list or one of its slots (the drop record: its proxy is the dragged
    // element, and its source this list for a drag out of one of its own slots) goes to
    // HandleDrop with the slot under the pointer.
    int HandleMessage(UIMessage& message) override;
    // The slot a drop lands on: the list item under the pointer, else the message's own target
    // when that is one of the slots.
    UIElement* DropSlotUnderPointer(UIElement* target);
    // The slot id of a list item; the subclass's numbering.
    virtual std::uint32_t SlotIdOfElement(UIElement* item) const = 0;

    virtual void RefreshContents() {}
    virtual bool HasSlot(std::uint32_t slot) const = 0;
    virtual UIElement* GetSlotElement(std::uint32_t slot) const = 0;

    InstanceID GetContainer() const { return m_container; }
    std::uint32_t GetContainerKind() const { return m_kind; }
    std::uint32_t GetViewMode() const { return m_mode; }
    // Modes 1, 2 and 6 show only the occupied slots.
    bool ShowsOnlyOccupied() const { return m_mode == 1 || m_mode == 2 || m_mode == 6; }
    UIElement* GetFilterTarget() const { return m_filterTarget; }
    bool GetExtraNotice() const { return m_extraNotice; }
    void SetPendingDrop(std::uint32_t id, std::uint32_t slot)
    {
        m_pendingDrop = id;
        m_pendingSlot = slot;
    }
    std::uint32_t GetPendingDrop() const { return m_pendingDrop; }
    std::uint32_t GetPendingSlot() const { return m_pendingSlot; }

protected:
    ItemSlotElement* SlotShowing(InstanceID item) const;
    // Whether an item belongs to one of this list's slots now.
    bool Belongs(WorldEntity* item) const;
    void FollowItem(WorldEntity* item);
    void ShowFilterTarget(bool shown);
    void ForgetSlot(UIElement* slot);
    void MapKeySlot(std::uint32_t key, UIElement* slot);

private:
    InstanceID m_container = kInvalidEntityInstanceID;
    std::uint32_t m_kind = 0;
    bool m_extraNotice = false;
    std::uint32_t m_mode = 0;
    UIElement* m_filterTarget = nullptr;
    std::uint32_t m_pendingDrop = 0;
    std::uint32_t m_pendingSlot = 0;
    bool m_listening = false;
    std::unordered_map<InstanceID, ItemSlotElement*> m_slotByItem;
    std::unordered_map<std::uint32_t, UIElement*> m_slotByKey;
    mutable std::vector<std::uint32_t> m_itemOrder;
};
