// StaticObjectStreamer: brings the placed objects of the landblocks around the player (decal
// volumes, light sources and static entities) into the world and takes them out again.
//
// Each frame it processes loaded landblocks, those in range first and the least recently
// processed first, within the budget base x 2 ms, and drains due removals within the budget
// base x 1.8 ms. A placed object leaves 15 s after it leaves range (an entity on screen first
// fades for 1.6 s); a landblock unloads 19 s after it leaves range unless it comes back. The
// visit list is rebuilt only after a move of more than 9 units or a change of cell,
// landblock or instance. Main thread only; prefetch and creation answers arrive there too.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/container/IdHashMap.h"
#include "core/object/Interface.h"
#include "engine/client/objmaint/LandblockObjectSet.h"
#include "engine/client/objmaint/ObjectMaintNeighbours.h"

class StaticObjectStreamer {
public:
    // {4903F210-F17D-41EB-9DE8-4A9EF802C394}
    static constexpr CLSID ClassId = MakeGuid(0x4903F210, 0xF17D, 0x41EB, 0x9DE8, 0x4A9EF802C394ull);
    static constexpr double kRemovalDelay = 15.0;
    static constexpr double kFadeDelay = 1.6;
    static constexpr double kUnloadDelay = 19.0;
    static constexpr float kRebuildDistanceSquared = 81.0f;

    struct LandblockVisit {
        CellLocation location = InvalidCellLocation;
        double lastProcessed = -1.0;
        bool inRange = false;
    };

    StaticObjectStreamer(StreamerWorld& world, FrameTiming& timing = FrameTiming::Default());
    ~StaticObjectStreamer();
    StaticObjectStreamer(const StaticObjectStreamer&) = delete;
    StaticObjectStreamer& operator=(const StaticObjectStreamer&) = delete;

    // Reads the render options once.
    void Initialize();
    void Shutdown() { ResetAll(); }
    void Update(const Position& player);
    bool IsAreaReady(const Position& where) const;
    void ResetAll();

    // --- Prefetch and options -------------------------------------------------------------
    void OnPrefetchComplete(LandblockPrefetchRequest* request);
    void OnRenderOptionChanged(const char* name);
    bool IsReducedMode() const { return m_reducedMode; }
    void SetReducedMode(bool reduced);

    // --- Placed object instances ----------------------------------------------------------
    void Create(const PlacedObjectRef& entry, bool countsForReadiness);
    void OnEntityCreated(WorldEntity* entity, std::uint32_t handle);
    void ScheduleRemoval(InstanceID id, bool immediate);
    void CancelRemoval(InstanceID id);
    void RemoveNow(InstanceID id);
    void DrainRemovals(bool force);
    bool IsInstanced(InstanceID id) const
    {
        return m_pendingCreations.Contains(id) || m_liveObjects.Contains(id) || m_failedCreations.Contains(id);
    }
    void AddWatchedObject(const LandblockPlacement& record);
    void RemoveWatchedObject(const LandblockPlacement& record);
    // The same for a record already made into its entry (the distant landscape's objects carry
    // their range squared); a known id keeps its first entry.
    void AddWatchedObject(const PlacedObjectRef& entry);
    void RemoveWatchedObject(InstanceID id);
    bool IsWatched(InstanceID id) const { return m_watchedObjects.Contains(id); }
    std::uint32_t GetWatchedCount() const { return m_watchedObjects.Count(); }
    void UpdateWatchedObjects(const Position& pos);

    // --- Settings and inspection ----------------------------------------------------------
    // The shared per-frame streaming budget in milliseconds (1.0 at start).
    void SetBudgetBase(float base) { m_budgetBase = base; }
    float GetBudgetBase() const { return m_budgetBase; }
    std::int32_t GetLandblockRadius() const { return m_landblockRadius; }
    void SetLandblockRadius(std::int32_t radius) { m_landblockRadius = radius; }
    float GetNearRangeFactor() const { return m_nearRangeFactor; }
    float GetWatchedRangeFactor() const { return m_watchedRangeFactor; }
    StreamerWorld& World() { return m_world; }
    const FrameTiming& Timing() const { return m_timing; }
    const LandblockObjectSet* FindSet(const CellLocation& block) const;
    bool IsUnloadScheduled(const CellLocation& block) const;
    bool IsPrefetchPending(const CellLocation& block) const;
    bool IsRemovalScheduled(InstanceID id) const { return m_removalIndex.Contains(id); }
    bool IsLive(InstanceID id) const { return m_liveObjects.Contains(id); }
    std::uint32_t GetFarLiveCount() const { return m_farLiveCount; }
    std::size_t GetVisitCount() const { return m_visitList.size(); }
    std::uint32_t GetRebuildCount() const { return m_rebuilds; }

private:
    struct ScheduledRemoval {
        InstanceID id;
        double due;
    };
    // Exact-match key of a block (region, x, y, cell, instance).
    static std::uint64_t BlockKey(const CellLocation& block);

    void ProcessVisitList(const Position& pos);
    void RebuildVisitList(const Position& pos);
    void RequestLandblocksAround(const Position& pos);
    void RequestLandblock(const CellLocation& block);
    void UnloadExpiredLandblocks();
    void RemoveFromVisitList(const CellLocation& block, bool keepOrder);
    void RemoveProcessed(const CellLocation& block);
    void DestroyLive(InstanceID id, const PlacedObjectRef& entry);
    void CancelPending(InstanceID id);

    StreamerWorld& m_world;
    FrameTiming& m_timing;
    Position m_currentPosition;
    std::int32_t m_landblockRadius = 1;
    bool m_reducedMode = false;
    float m_nearRangeFactor = 1.0f;
    float m_watchedRangeFactor = 1.0f;
    float m_budgetBase = 1.0f;
    std::unordered_map<std::uint64_t, std::unique_ptr<LandblockPrefetchRequest>> m_pendingPrefetches;
    std::vector<CellLocation> m_processedLandblocks;
    std::vector<LandblockVisit> m_visitList;
    Position m_referencePosition = InvalidPosition;
    std::unordered_map<std::uint64_t, std::unique_ptr<LandblockObjectSet>> m_landblockSets;
    std::list<std::pair<CellLocation, double>> m_unloadSchedule;
    std::uint32_t m_rebuilds = 0;

    using EntryMap = IdHashMap<PlacedObjectRef>;
    EntryMap m_pendingCreations{23, EntryMap::Growth::Grows};
    HashTable<HashSetNode<std::uint64_t>> m_readinessCreations{23};
    HashTable<HashMapNode<std::uint32_t, InstanceID>> m_creationByHandle{23};
    IdHashMap<std::uint32_t> m_handleById{23, IdHashMap<std::uint32_t>::Growth::Grows};
    EntryMap m_liveObjects{23, EntryMap::Growth::Grows};
    std::uint32_t m_farLiveCount = 0;
    EntryMap m_failedCreations{23, EntryMap::Growth::Grows};
    IdHashMap<std::uint64_t> m_sceneObjects{23, IdHashMap<std::uint64_t>::Growth::Grows};
    std::list<ScheduledRemoval> m_removalSchedule;
    IdHashMap<std::list<ScheduledRemoval>::iterator> m_removalIndex{23,
                                                                     IdHashMap<std::list<ScheduledRemoval>::iterator>::Growth::Grows};
    EntryMap m_watchedObjects{23, EntryMap::Growth::Grows};
    // Answers that arrive while CreateEntityAsync has not returned yet.
    bool m_inCreate = false;
    std::vector<std::pair<WorldEntity*, std::uint32_t>> m_earlyAnswers;
};

// The streamer as the service registry holds it under StaticObjectStreamer::ClassId (its
// owner keeps it; the registry holds only this face).
class StaticObjectStreamerService final : public IUnknown {
public:
    explicit StaticObjectStreamerService(StaticObjectStreamer& streamer) : m_streamer(&streamer) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    StaticObjectStreamer* GetStreamer() const { return m_streamer; }
    void Detach() { m_streamer = nullptr; }

private:
    ~StaticObjectStreamerService() = default;
    StaticObjectStreamer* m_streamer;
    std::uint32_t m_refCount = 1;
};

// Registers the streamer's face (false without a registry); Unregister removes it only while
// it is this streamer's. Get answers the registered streamer, or null.
bool RegisterStaticObjectStreamer(StaticObjectStreamer* streamer);
void UnregisterStaticObjectStreamer(StaticObjectStreamer* streamer);
StaticObjectStreamer* GetStaticObjectStreamer();
