// CompanionManager: the process-wide keeper of the client-only companions that entities own.
//
// An entity whose property 0x10005F14 names a companion settings record gets a record here:
// the settings, the companion entity the manager creates for it, a trail of the owner's 40
// most recent positions and the motion strategy that moves the companion every frame. The
// game's initialisation creates the manager once the engine's own initialisation succeeded
// and keeps it behind one global reference; the game-start step subscribes it to the settings,
// name and script notices; the first step of the game's shutdown releases the reference.
//
// What the manager needs of the world (entities, their properties, creating and placing
// companions, the per-frame service, whether the world is held) goes through CompanionWorld,
// so that the bookkeeping here is the same with the real world and with a test's.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class StringInfo;

// One recorded position of an owner, with its motion state (property 513).
struct TrailPoint {
    Position position;
    std::int32_t state = 0;
};

// The owner's recent positions, newest first; full at 40.
class CompanionTrail {
public:
    static constexpr std::uint32_t kCapacity = 40;

    // Each refuses (false) when it cannot act.
    bool PushNewest(const TrailPoint& point);
    bool PushOldest(const TrailPoint& point);
    bool DropOldest();
    bool DropNewest();
    void Clear();

    std::uint32_t Count() const noexcept { return m_count; }
    bool Empty() const noexcept { return m_count == 0; }
    // index 0 is the newest point; index must be below Count.
    const TrailPoint& At(std::uint32_t index) const noexcept { return m_points[(m_start + index) % kCapacity]; }
    const TrailPoint& Newest() const noexcept { return At(0); }

private:
    TrailPoint m_points[kCapacity];
    std::uint32_t m_start = 0; // the newest point
    std::uint32_t m_end = 0;   // one past the oldest
    std::uint32_t m_count = 0;
};

struct CompanionRecord;

// Where a companion must stand this frame (hold-point attachment or trail following).
class CompanionMotion {
public:
    virtual ~CompanionMotion() = default;
    // True: move the companion smoothly to target; false: place it directly at target when
    // that is a valid position.
    virtual bool ComputePosition(float elapsed, CompanionRecord& record, InstanceID companion, Position& target) = 0;
    virtual void PlaceDirect(CompanionRecord& record, InstanceID companion, const Position& target) = 0;
};

struct CompanionRecord {
    std::uint32_t settings = 0; // DataID of the settings record
    InstanceID companion = kInvalidEntityInstanceID;
    InstanceID owner = kInvalidEntityInstanceID;
    std::unique_ptr<CompanionMotion> motion;
    CompanionTrail trail;
    bool movementListener = false; // the owner-movement listener is attached
};

class CompanionManager;

// The world as the companion manager sees it.
class CompanionWorld {
public:
    virtual ~CompanionWorld() = default;

    virtual bool EntityExists(InstanceID id) = 0;
    // The invalid InstanceID without a local player.
    virtual InstanceID LocalPlayer() = 0;
    // Property 0x10005F14; false when it cannot be read.
    virtual bool ReadSettings(InstanceID owner, std::uint32_t& settings) = 0;
    // Property 0x10005F3F, when it reads and resolves (null otherwise); the text lives for the
    // call.
    virtual const StringInfo* ReadCompanionName(InstanceID owner) = 0;
    // The local player's 0x10005F7A: companions of other entities are not shown.
    virtual bool HidesOtherCompanions(InstanceID player) = 0;
    // 0x100053C7 of the settings record (the companion's entity description), 0 when invalid.
    virtual std::uint32_t CompanionDescription(std::uint32_t settings) = 0;
    // 0x100053C1 of the settings record (0 when absent).
    virtual std::uint32_t MotionMode(std::uint32_t settings) = 0;
    // Creates the companion entity (owner link, flag 0x20000000, 0x100053C6 and 0x10005F3B set);
    // the invalid InstanceID on failure.
    virtual InstanceID CreateCompanion(InstanceID owner, std::uint32_t settings, std::uint32_t description) = 0;
    virtual void DestroyCompanion(InstanceID companion) = 0;
    virtual void SetCompanionName(InstanceID companion, const StringInfo& name) = 0;
    virtual void RunCompanionScript(InstanceID companion, std::int32_t key) = 0;
    // The strategy of motion mode 1 or 2 for a new companion (null when none can be made).
    virtual std::unique_ptr<CompanionMotion> MakeMotion(std::uint32_t mode, std::uint32_t settings,
                                                        InstanceID companion) = 0;
    // One trail sample of the owner (its position put on the ground, its state); false when the
    // owner has no position.
    virtual bool SampleOwner(InstanceID owner, TrailPoint& out) = 0;
    // Direct placement of a companion (the world is not held).
    virtual void PlaceCompanion(InstanceID companion, const Position& position) = 0;
    // Smoothed placement with the animation blend.
    virtual void ApplyCompanionPosition(InstanceID companion, const Position& position) = 0;
    // Stops the companion's motion (its velocity becomes zero).
    virtual void StopCompanion(InstanceID companion) = 0;
    // The owner's current position; false without one.
    virtual bool OwnerPosition(InstanceID owner, Position& out) = 0;
    // The owner-entity and owner-movement listeners and the owner's removal notice (0x1F).
    virtual void AttachOwner(InstanceID owner, CompanionManager* manager, bool movement) = 0;
    virtual void DetachOwner(InstanceID owner, CompanionManager* manager) = 0;
    virtual void DetachOwnerMovement(InstanceID owner, CompanionManager* manager) = 0;
    // The id of the entity a notice came from.
    virtual InstanceID IdOfSource(Entity* source) = 0;
    // The game menu is missing or holds the world.
    virtual bool IsWorldHeld() = 0;
    // The per-frame update service.
    virtual void RegisterForUpdates(CompanionManager* manager) = 0;
    virtual void UnregisterFromUpdates(CompanionManager* manager) = 0;
    // Tells the manager when the player's 0x10005F7A changes (watch false: no longer).
    virtual void WatchHideFlag(InstanceID player, CompanionManager* manager, bool watch) = 0;
    // Every entity the world knows.
    virtual std::vector<InstanceID> KnownEntities() = 0;
};

class CompanionManager final : public ECM_Game35, public ECM_Game02, public ECM_Physics, public EntityWatcher {
public:
    static constexpr float kMinimumMove = 0.01f;

    // The world the managers made from now on use; null restores the entity system's.
    static void SetWorld(CompanionWorld* world);
    // Whether the managers made from now on use the entity system's world.
    static bool UsesEntityWorld();

    CompanionManager(const CompanionManager&) = delete;
    CompanionManager& operator=(const CompanionManager&) = delete;

    // A plain count: only the main thread holds references.
    std::uint32_t AddRef() noexcept { return ++m_references; }
    std::uint32_t Release() noexcept;
    // The manager is no stored kind.
    const GUID* GetClassID() const noexcept { return &m_nullId; }

    // The manager the global pointer holds, or null.
    static CompanionManager* Get() noexcept;
    // Creates a manager and puts it behind the global pointer (releasing one held there before);
    // the global's reference is the only one.
    static CompanionManager* Create();
    // Releases the global's reference and clears the pointer; false when there was none.
    static bool ReleaseGlobal() noexcept;

    // The game-start step: the settings, name and script notices.
    void SubscribeGameNotices();

    void ConsiderEntity(InstanceID entity);
    void SetCompanionSettings(InstanceID owner, std::uint32_t settings);
    bool AddOwner(InstanceID owner, std::uint32_t settings);
    bool SpawnCompanion(InstanceID owner, std::uint32_t settings);
    bool RemoveOwner(InstanceID owner);
    bool RemoveCompanion(InstanceID owner);
    // The invalid InstanceID without a companion.
    InstanceID GetCompanion(InstanceID owner) const;
    void SetCompanionName(InstanceID owner, const StringInfo& name);
    void RunCompanionScript(InstanceID owner, std::int32_t key);
    // Direct placement; queued while the world is held.
    void PlaceCompanion(InstanceID companion, const Position& position);
    void Update(float elapsed);

    // From the owner's listeners.
    void OnOwnerMoved(InstanceID owner, const Position& position);
    void OnOwnerReanchored(InstanceID owner);
    // The owner's data changed: the local player's companion forgets the trail and stands.
    void OnOwnerStopped(InstanceID owner);
    // The local player's 0x10005F7A became hide (the other owners lose their companions at
    // once) or show (every other entity is considered again).
    void OnHideOthersChanged(bool hide);
    // EntityWatcher: the local player's hide flag is watched while the player exists.
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    const CompanionRecord* FindRecord(InstanceID owner) const;
    std::size_t RecordCount() const noexcept { return m_records.size(); }
    std::size_t PendingPlacementCount() const noexcept { return m_pending.size(); }
    bool IsRegisteredForUpdates() const noexcept { return m_registered; }

    // ECM_Game35: 0x1000048D settings, 0x100004E2 name, 0x100004E3 script.
    void RecvNotice_1000048D(std::uint64_t owner, std::int32_t settings) override;
    void RecvNotice_100004E2(std::uint64_t owner, NoticeObject* name) override;
    void RecvNotice_100004E3(std::uint64_t owner, std::int32_t key) override;
    // ECM_Game02: the world is no longer held.
    void RecvNotice_100000B0() override;
    // ECM_Physics: an entity appeared (0x1C); an owner goes away (0x1F).
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

private:
    CompanionManager();
    ~CompanionManager() override;

    bool OthersHidden(InstanceID owner) const;
    void BuildMotion(CompanionRecord& record, InstanceID companion);
    void Dismantle(CompanionRecord& record);

    struct PendingPlacement {
        InstanceID companion;
        Position position;
    };

    CompanionWorld* m_world;
    std::unordered_map<InstanceID, std::unique_ptr<CompanionRecord>> m_records;
    std::vector<PendingPlacement> m_pending;
    bool m_registered = false;
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
    std::uint32_t m_references = 1;
    GUID m_nullId{};
};

// The entity system's answers the manager's world gives: the companion's description and
// motion mode from the settings record (0 without the record or the value), and a new
// companion entity made by the entity factory from its description, marked as a companion
// (flag 0x20000000) and told its owner (0x100053C6) and settings record (0x10005F3B); the
// invalid id when the factory is missing or refuses.
inline constexpr std::uint32_t kCompanionEntityFlag = 0x20000000;
std::uint32_t ReadCompanionDescription(std::uint32_t settings);
std::uint32_t ReadCompanionMotionMode(std::uint32_t settings);
InstanceID CreateCompanionEntity(InstanceID owner, std::uint32_t description, std::uint32_t settings);
