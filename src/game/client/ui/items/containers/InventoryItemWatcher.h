// InventoryItemWatcher: turns changes of the local player's items into the item notices the rest
// of the interface hears (ECM_Game04): an item entering or leaving the player's contents, moving
// between container, equipment and other slot kinds (the top four bits of its slot bitfield
// 846), changing quantity or one of four other properties. A plain object owned by whoever
// shows the player's items. It waits for the login to finish once, then listens to the player's
// contents for the rest of its life. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

// What the watcher asks of the world and the scripts; the stand-in reaches the real ones, tests
// install their own.
class InventoryWatchServices {
public:
    virtual ~InventoryWatchServices() = default;
    virtual WorldEntity* LocalPlayer();
    // Only game objects are watched.
    virtual bool IsGameObject(WorldEntity* entity);
    // The item's description DataID: the data object the entity was made from.
    virtual DID DescriptionOf(WorldEntity* item);
    // 0x092E0007 (kind): the info value of the notices.
    virtual std::uint32_t ItemInfo(DID kind);
    // 0x01700006 (container, kind, entered).
    virtual void ItemEntered(WorldEntity* container, DID kind, bool entered);
    // 0x01260001 (code).
    virtual void PlaySound(std::int32_t code);
    // 0x0C0C0006 (kind).
    virtual bool IsQuietKind(DID kind);
    // 0x01700074 (item).
    virtual bool IsValueNoticed(WorldEntity* item);
};
InventoryWatchServices* SetInventoryWatchServices(InventoryWatchServices* services);
// The installed services, or the built-in ones.
InventoryWatchServices& GetInventoryWatchServices();

class InventoryItemWatcher final : public ECM_Session, public HierarchyListener, public PropertyObserver {
public:
    static constexpr PropertyID kSlot = 846, kQuantity = 0x10000E7B, kFlag = 0x10000E79, kValueAcd = 0x10000ACD,
                                kValue132c = 0x1000132C, kValue0919 = 0x10000919, kEnterScript = 0x1000114D,
                                kQuietItem = 0x10003BE1;
    static constexpr std::uint32_t kKindMask = 0xF0000000u, kContainerKind = 0x20000000u, kEquipKind = 0x40000000u,
                                   kOtherKind = 0x80000000u;

    InventoryItemWatcher();
    ~InventoryItemWatcher() override;
    InventoryItemWatcher(const InventoryItemWatcher&) = delete;
    InventoryItemWatcher& operator=(const InventoryItemWatcher&) = delete;

    void RecvNotice_LoginFinished() override;
    bool IsAttached() const { return m_player != kInvalidEntityInstanceID; }
    std::size_t GetWatchedCount() const { return m_watched.size(); }
    bool IsAwaitingQuantity(InstanceID item) const { return m_awaitingQuantity.count(item) != 0; }
    bool HasLeftToNowhere(InstanceID item) const { return m_leftToNowhere.count(item) != 0; }

    // The player's contents: the third and fourth operations are the ones heard.
    void OnAttached(WorldEntity*, WorldEntity*) override {}
    void OnDetached(WorldEntity*, WorldEntity*) override {}
    void OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t kind) override;
    void OnChildRemoved(WorldEntity* container, WorldEntity* item) override;
    void OnKindChanged(WorldEntity*, WorldEntity*, std::int32_t, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }

    // The items' properties (the owner is the item entity).
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void OnSlotSet(WorldEntity* item, std::uint32_t value);
    void OnSlotChanged(WorldEntity* item, std::uint32_t oldValue, std::uint32_t newValue);
    void OnQuantitySet(WorldEntity* item, const PropertyValue& value);
    void OnQuantityChanged(WorldEntity* item, const PropertyValue& oldValue, const PropertyValue& newValue);
    void OnFlagChanged(WorldEntity* item);
    void OnValue132cChanged(WorldEntity* item, const PropertyValue& oldValue, const PropertyValue& newValue);
    void OnValue0919Changed(WorldEntity* item, const PropertyValue& oldValue, const PropertyValue& newValue);
    void OnValue0acdChanged(WorldEntity* item);

private:
    // The arguments every item notice shares.
    struct ItemFacts {
        InstanceID id = kInvalidEntityInstanceID;
        DID kind = InvalidDID;
        std::uint32_t count = 1;
        std::uint32_t info = 0;
    };
    ItemFacts Facts(WorldEntity* item);
    void FireMoved(const ItemFacts& facts, std::uint32_t oldValue, std::uint32_t newValue);

    // Ids, not pointers: an entity may leave the world before the watcher.
    InstanceID m_player = kInvalidEntityInstanceID;
    std::unordered_set<InstanceID> m_watched;
    std::unordered_set<InstanceID> m_awaitingQuantity;
    std::unordered_set<InstanceID> m_leftToNowhere;
};
