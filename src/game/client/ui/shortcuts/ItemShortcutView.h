// ItemShortcutView: the view of an item shortcut (type 2). It shows the item in an item slot and
// keeps it current: it follows the item instance the shortcut names, finds another instance of the
// same kind (the shortcut's DataID) once the first is gone, shows how many of the kind the player
// holds, marks the slot while the player's target is outside the item's range, and tells the
// quick-slot owner through game notices. A shortcut without a DataID is bound to its one instance:
// when that goes, the owner is told to remove the shortcut.
//
// The slot is a kept element (its destruction reaches the view); the view is the slot's owner
// while both exist and leaves that role in its destructor. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/shortcuts/ShortcutView.h"

// What the item view asks of the world and the scripts beyond the views' common services. The
// stand-in reaches the real ones; tests install their own.
class ItemShortcutServices {
public:
    virtual ~ItemShortcutServices() = default;

    // The item is the local player entity or one of its descendants.
    virtual bool IsHeldByPlayer(InstanceID item);
    // 0x092E0007 (kind): how many of the kind the player holds (0 when the call fails).
    virtual std::int32_t CountHeld(DID kind);
    // 0x01740009 (player, kind): the instances of the kind the player holds (empty when it fails).
    virtual std::vector<InstanceID> HeldInstances(DID kind);
    // 0x01790008 (tag, shortcut): stores the quick slot's shortcut.
    virtual void StoreShortcut(std::int32_t tag, const Shortcut& shortcut);
    // A float of the item data's properties; false when absent.
    virtual bool ItemDataFloat(DID data, PropertyID id, float& out);
    // The local player's target and its distance (-1 when it cannot be computed).
    virtual InstanceID PlayerTarget();
    virtual float DistanceToPlayer(InstanceID id);
    // Notices 0x10000105/0x10000113 raised by the local player.
    virtual void SubscribeTargetNotices(ECM_Game02* listener);
    // Game notices: 0x10000101 (tag), 0x100001C9 (serial), 0x10000188 on the local player.
    virtual void FireShortcutStored(std::int32_t tag);
    virtual void FireOverlaysUpdated(std::uint32_t serial);
    virtual void FireItemReached();
};
ItemShortcutServices* SetItemShortcutServices(ItemShortcutServices* services);
ItemShortcutServices& GetItemShortcutServices();

class ItemShortcutView final : public ShortcutView,
                               public ItemSlotOwnerCallback,
                               public ECM_Game04,
                               public ECM_Game05,
                               public ECM_Physics {
public:
    static constexpr UIElementID kSlotId = 0x100000EF;
    static constexpr std::uint32_t kSlotLayout = 0x1000004A;
    static constexpr PropertyID kTargetDataId = 0x100010E5, kInstanceProperty = 0x100013BF,
                                kTooltipInstance = 0x10000C2A, kPointerProperty = 1607;
    static constexpr PropertyID kRangeLow = 0x10000AA7, kRangeHigh = 0x100008F1;

    ItemShortcutView(const Shortcut& shortcut, std::uint32_t serial, std::int32_t tag);
    ~ItemShortcutView() override;

    bool Build(UIElement* target) override;
    bool Apply(UIElement* target) override;
    bool IsAvailable() override;
    void GetName(StringInfo& out) override;
    void ApplyTooltip(UIElement* target) override;
    void Detach() override;

    ItemSlotElement* GetSlot() const { return static_cast<ItemSlotElement*>(Kept(m_slot)); }
    bool IsWaiting() const { return m_waiting != 0; }
    float GetRangeLow() const { return m_rangeLow; }
    float GetRangeHigh() const { return m_rangeHigh; }
    bool WatchesTargetNotices() const { return m_targetWatch; }

    // The item's notices: each names the item it concerns (see the .cpp for the match).
    void RecvNotice_100001B9(std::uint64_t item, std::uint32_t place, std::uint32_t kind, std::uint32_t count,
                             std::uint32_t info) override;
    void RecvNotice_10000184(std::uint64_t item, NoticeObject* kind, std::int32_t count, NoticeObject* info) override;
    void RecvNotice_100000AF(std::uint64_t item, NoticeObject* kind, std::int32_t before, std::int32_t after,
                             NoticeObject* info) override;
    void RecvNotice_100003B1(std::int32_t kind, bool flag) override;
    void RecvNotice_10000105(Entity* source, std::uint64_t target, float distance) override;
    void RecvNotice_10000113(Entity* source, std::uint64_t target) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;

    void OnSlotOverlaysUpdated(UIElement* slot) override;
    void OnSlotItemGone(std::uint32_t argument, UIElement* slot) override;
    void OnSlotItemArrived(UIElement* slot, WorldEntity* entity) override;

private:
    bool HasKind() const { return m_shortcut.dataId != 0; }
    void UpdateCount();
    void Reresolve();
    void RangeTest(InstanceID target, float distance);
    void SetWaiting(bool waiting);
    // The notice concerns this view's item: its instance, or (with a DataID) its kind.
    bool Concerns(std::uint64_t item, DID kind) const;

    UIElement* m_slot = nullptr;
    float m_rangeLow = -1.0f;
    float m_rangeHigh = -1.0f;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::uint8_t m_waiting = 0;
    bool m_targetWatch = false;
    bool m_subscribed = false;
};
