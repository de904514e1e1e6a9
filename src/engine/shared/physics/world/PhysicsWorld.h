// PhysicsWorld: the physics of one loaded landblock, a program object around one kit world.
//
// The landblock's entity set creates it when the landblock loads in physics mode and deletes
// it when the landblock goes; the PhysicsSystem service knows it by its landblock key and
// steps it. Every body and phantom of the landblock lives in its kit world: the landscape and
// cell bodies, entity bodies and phantoms (registered by their owner's mobility class), and
// the presences that server messages add and remove.
//
// Guarantees:
//   - the kit world spans ±2250 units of landblock space, solves with four iterations, has a
//     collision tolerance of 0.1 and gravity -9.8 along z; WorldCollisionFilter decides its
//     pairs; a body leaving the world box stays where it is when it has an owner;
//   - a stale remove message (an older stamp, or a key removed less than 20 seconds ago)
//     changes nothing; removal records older than 20 seconds are purged, oldest first;
//   - the block manager hears 0 -> 1 and 1 -> 0 of the counted presences, never the others;
//   - destruction asks every registered owner to take its bodies out, removes every presence,
//     unregisters from the PhysicsSystem and only then releases the kit world.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/PhysicsKeyedMaps.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "platform/physkit/PhysKit.h"

class CellShapeSource;
class Position;

class LandblockMessageTarget;

class PhysicsWorld : public CellWorld {
public:
    // The registries of owners, in the order destruction empties them.
    enum Registry : std::uint8_t {
        kMobileOwners = 0,   // mobility class 3
        kClassOneOwners = 1, // mobility class 1
        kSyncedOwners = 2,   // mobility class 2: synchronised after every step
        kPhantomOwners = 3,  // AddOwnedPhantom
        kKeyframedOwners = 4 // AddKeyframedBody
    };
    static constexpr std::uint32_t kRegistryCount = 5;
    static constexpr double kRemovalMemorySeconds = 20.0;
    static constexpr float kWorldHalfSize = 2250.0f;

    // Registers with the PhysicsSystem service (when there is one), tells the neighbours and
    // adds the bodies of the landblock's physics entities.
    explicit PhysicsWorld(const CellLocation& landblock,
                          platform::physkit::KitBackEnd backEnd = platform::physkit::KitBackEnd::Bullet);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const LandblockKey& GetLandblockKey() const noexcept { return m_landblock; }
    platform::physkit::KitWorld* GetKitWorld() const noexcept { return m_kitWorld.get(); }
    std::uint32_t GetWord() const noexcept { return m_word; }

    // --- Presences -----------------------------------------------------------------------------
    PhysicsPresence* FindPresence(const RecordKey& key) const;
    bool WasRecentlyRemoved(const RecordKey& key, std::uint32_t stamp) const;
    // Takes the record (the world deletes it when it goes); a key already present is refused
    // and the caller keeps the record. Whether the kit took the record's kit object.
    bool AddPresence(PhysicsPresence* presence);
    bool RemovePresence(const RecordKey& key, std::uint32_t removalStamp, std::uint32_t sequenceStamp, bool force);
    std::uint32_t GetCountedPresenceCount() const noexcept { return m_countedPresences; }
    std::uint32_t GetPresenceCount() const noexcept { return m_presences.Count(); }
    // The removal time recorded for key, or a negative value when none is.
    double GetRemovalTime(const RecordKey& key) const;
    std::uint32_t GetRemovalCount() const noexcept { return m_removals.Count(); }

    // --- Bodies ---------------------------------------------------------------------------------
    bool AddOwnedBody(platform::physkit::KitRigidBody* body);
    bool AddOwnedPhantom(platform::physkit::KitPhantom* phantom);
    bool AddKeyframedBody(platform::physkit::KitRigidBody* body);
    bool RemoveOwnedBody(platform::physkit::KitRigidBody* body);
    bool RemoveOwnedPhantom(platform::physkit::KitPhantom* phantom);
    bool RemoveKeyframedBody(platform::physkit::KitRigidBody* body);
    // Without touching any registry (the landscape body).
    bool AddBody(platform::physkit::KitRigidBody* body);
    // An entity code body (a KitWorldBody) at the transform, registered by its owner's mobility
    // class (KitWorldServices.cpp); other bodies are ignored.
    void AddBody(WorldBody* body, const CellLocation& cell, const Frame& transform) override;
    bool RemoveBody(platform::physkit::KitRigidBody* body);
    // Builds the cell entity body and the cell phantom body of a cell and adds each built one.
    void AddCellBodies(void* cell, CellShapeSource& source, const Position& frame);
    // Every entity of the landblock re-normalises its stored position; how many did.
    std::size_t RefreshEntityPositions();
    bool IsRegistered(Registry registry, const PhysicsBodyOwner* owner) const;
    // The owners a step copies back, in the order it calls them (the synced registry's owners).
    const std::vector<PhysicsBodyOwner*>& GetSyncedOwners() const noexcept { return m_syncedOwners; }

    // Advances the kit world by dt, then the owners of the synced registry copy their bodies back.
    void Step(float dt);

private:
    using OwnerSet = HashTable<HashSetNode<PhysicsBodyOwner*>>;
    using PresenceMap = HashTable<HashMapNode<RecordKey, PhysicsPresence*>>;
    struct RemovalPayload {
        std::uint32_t stamp = 0;
        double time = 0.0;
    };
    using RemovalList = OrderedRecordMap<RemovalPayload>;

    static PhysicsBodyOwner* OwnerOf(const platform::physkit::KitWorldObject& object);
    OwnerSet* RegistryForBody(const platform::physkit::KitWorldObject& object);
    void RecordRemoval(const RecordKey& key, std::uint32_t stamp);
    void PurgeRemovals();
    void TakeOutOfKitWorld(PhysicsPresence& presence);
    void CountDown(const PhysicsPresence& presence);
    bool InsertOwner(OwnerSet& registry, PhysicsBodyOwner* owner);
    void EraseOwner(OwnerSet& registry, PhysicsBodyOwner* owner);
    void AddSyncedBody(platform::physkit::KitRigidBody& body, PhysicsBodyOwner* owner);
    void DropSyncedBodies(const PhysicsBodyOwner* owner);
    void DropSyncedBody(platform::physkit::KitRigidBody& body);
    void DropSyncedSlot(std::size_t slot);
    void CopyBackMovedBodies();

    std::uint32_t m_word = 1;
    std::unique_ptr<platform::physkit::KitWorld> m_kitWorld;
    std::unique_ptr<platform::physkit::KitCollisionFilter> m_filter;
    LandblockKey m_landblock;
    LandblockMessageTarget* m_messageTarget = nullptr;
    OwnerSet m_registries[kRegistryCount];
    // The synced registry's owners side by side: the copy-back after every step walks this
    // array instead of the registry's scattered nodes.
    std::vector<PhysicsBodyOwner*> m_syncedOwners;
    // The synced owners' bodies in this world, each knowing its place plus one (its user slot):
    // the copy-back after a step finds the owners of the bodies the step moved through them,
    // and leaves the owners of bodies asleep alone.
    struct SyncedBody {
        platform::physkit::KitRigidBody* body = nullptr;
        PhysicsBodyOwner* owner = nullptr;
        std::uint64_t copiedAt = 0; // the step that last copied it
    };
    std::vector<SyncedBody> m_syncedBodies;
    std::uint64_t m_steps = 0;
    // The owners one copy-back calls; an owner that leaves during it is cleared here.
    std::vector<PhysicsBodyOwner*> m_toSync;
    PresenceMap m_presences{23};
    RemovalList m_removals{23};
    std::uint32_t m_countedPresences = 0;
    bool m_destroying = false;
};

// What the landblock worlds of the process did with their presences, for the run's summary.
struct PresenceCounts {
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
    std::uint32_t occupied = 0; // 0 -> 1 of a world's counted presences
    std::uint32_t vacated = 0;  // 1 -> 0
};
PresenceCounts GetPresenceCounts() noexcept;
