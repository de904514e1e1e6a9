// MonitorSystem: the physics system's volume monitor service.
//
// Owners add, remove, move, re-box and re-filter monitors; each monitor is recorded in its
// owner's MonitorList and is present in every cell its box covers through one ShadowMonitor
// held by that cell's MonitorCellWorld. Shadows are sent to cells with a stamp (the owner
// list's version at sending); a cell world drops anything older than what it has seen for the
// monitor, so a late removal never undoes a newer placement.
//
// Work requested while a monitor pass runs (MonitorPassDepth above zero) is posted and runs
// from RunPostedWork, so a listener may move or re-filter monitors from inside its callback.
// BeginObjectChange/EndObjectChange bracket a rebuild of an object's physics presence: notices
// are held back meanwhile and afterwards only the net differences are announced.
//
// The service is installed as the process's PhysicsObjectTracking. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"

class Archive;
class PhysicsWorld;

// Strict order of cell locations: region, block x, block y, cell, instance.
bool CellLocationLess(const CellLocation& a, const CellLocation& b) noexcept;
// 32-bit serial-number order: a is newer than b.
bool IsSerialNewer(std::uint32_t a, std::uint32_t b) noexcept;

struct MonitorCellChanges {
    std::vector<CellLocation> covered;
    std::vector<CellLocation> entered;
    std::vector<CellLocation> left;
    std::vector<CellLocation> kept;
};
// The cells a monitor covers at a position (sorted), and the differences from the old list.
MonitorCellChanges ComputeMonitorCells(const Position& position, const MonitorBox& box, bool singleCell,
                                       const std::vector<CellLocation>& oldCovered);
// A box as six floats, minimum first; false on an archive error.
bool SerializeMonitorBox(Archive& archive, MonitorBox& box);
// Sorted-set differences of two sorted cell lists.
void DiffSortedCells(const std::vector<CellLocation>& oldCells, const std::vector<CellLocation>& newCells,
                     MonitorCellChanges& out);

// Draws a monitor's box for debugging: the box's corners in the cell's coordinates, grey and
// nearly clear, until removed. The debug render service's owner installs both; without them
// nothing is drawn and handles stay zero.
struct MonitorBoxDrawing {
    // False on an error (the handle is then left as it was).
    bool (*draw)(const CellLocation& cell, const MonitorBox& box, GUID& handle) = nullptr;
    void (*remove)(const GUID& handle) = nullptr;
};
void SetMonitorBoxDrawing(const MonitorBoxDrawing& drawing) noexcept;

// Called with a cell when a shadow of a monitor whose description holds its cells is placed
// there anew: the owner of landblock records keeps the cell's landblock resident. Without it
// nothing is held.
using ShadowHoldHook = void (*)(const CellLocation& cell);
void SetShadowHoldHook(ShadowHoldHook hook) noexcept;
bool HasShadowHoldHook() noexcept;

struct MonitorRecord {
    MonitorID id;
    // The box's debug drawing; all zero while it is not drawn. Copies share the drawing.
    GUID debugHandle{};
    MonitorDesc desc;
    MonitorBox localBox;
    MonitorBox worldBox;
    Position position;
    Position lastPosition;
    std::vector<CellLocation> covered;
    std::vector<CellLocation> exclusion;
    std::uint32_t handle = 0;

    void SetPosition(const Position& p);
    void SetBox(const MonitorBox& box);

    // Draws the world box anew (the old drawing goes first).
    void DrawDebugBox();
    void DrawDebugBoxIfAbsent();
    void RedrawDebugBoxIfPresent();
    void RemoveDebugBox();
    bool HasDebugBox() const noexcept { return !debugHandle.IsNull(); }

    // Identity, drawing handle, description, world then local box, both positions and the two
    // cell lists. A read that fails leaves the record as it was.
    void Serialize(Archive& archive);
};

// One shadow's data for one cell: what the cell needs to place the shadow.
struct ShadowPlacement {
    MonitorID id;
    Position monitorPosition;
    // The cell, with the identity frame until the shadow works out its own.
    Position cellPosition;
    MonitorDesc desc;
    MonitorBox placedBox;
    MonitorBox cellBox;
    std::uint32_t stamp = 0;

    ShadowPlacement() = default;
    ShadowPlacement(const MonitorRecord& record, std::uint32_t version, const CellLocation& cell);
    // Identity, description, the two boxes, the cell position, the monitor position and the
    // stamp. A read that fails leaves the placement as it was.
    void Serialize(Archive& archive);
};

// Monitor GUID -> the listener that heard the object, parked between the brackets.
class MonitorSnapshot {
public:
    struct Entry {
        MonitorID id;
        InterfaceHolder<MonitorListener> listener;
    };
    void Store(const MonitorID& id, MonitorListener* listener);
    const std::map<GUID, Entry, bool (*)(const GUID&, const GUID&) noexcept>& Entries() const { return m_entries; }
    std::uint32_t BucketCount() const noexcept { return m_buckets; }
    // The prime-indexed map form; a bucket index above 22, a bucket count of 50,000 or more
    // from the network (flag 0x800) and an entry count beyond the bytes left are E_FAIL.
    void Serialize(Archive& archive);

private:
    std::map<GUID, Entry, bool (*)(const GUID&, const GUID&) noexcept> m_entries{&MonitorGuidLess};
    std::uint32_t m_buckets = 23;
};

// An owner's monitors.
class MonitorList {
public:
    std::vector<MonitorRecord> records;
    std::uint32_t version = 0;
    std::unordered_map<std::uint32_t, MonitorID> handles;
    std::unique_ptr<MonitorSnapshot> snapshot;

    MonitorRecord* Find(const GUID& monitor);
    void Remove(const GUID& monitor);
};

// The shadows of one cell's physics world, with the newest stamp seen per monitor.
class MonitorCellWorld {
public:
    explicit MonitorCellWorld(const CellLocation& cell);
    ~MonitorCellWorld();
    const CellLocation& GetCell() const noexcept { return m_cell; }
    ShadowMonitor* FindShadow(const GUID& monitor) const;
    // True when the world has seen a stamp for the monitor newer than the given one.
    bool IsStampNewer(const GUID& monitor, std::uint32_t stamp) const;
    ShadowMonitor* AddShadow(const MonitorID& id, const MonitorDesc& desc, const Position& monitorPosition,
                             std::uint32_t stamp);
    void RemoveShadow(const GUID& monitor, std::uint32_t stamp);
    std::size_t ShadowCount() const noexcept { return m_shadows.size(); }
    // Every shadow of the world, for the physics object that reports overlaps.
    std::vector<ShadowMonitor*> Shadows() const;

private:
    void NoteStamp(const GUID& monitor, std::uint32_t stamp);
    CellLocation m_cell;
    std::unordered_map<GUID, std::unique_ptr<ShadowMonitor>, MonitorGuidHash> m_shadows;
    std::unordered_map<GUID, std::uint32_t, MonitorGuidHash> m_stamps;
};

class MonitorSystem final : public IUnknown, public PhysicsObjectTracking {
public:
    // {A8736401-F95C-4314-BC1D-2AC35A6A393C}
    static constexpr CLSID ClassId = MakeGuid(0xA8736401, 0xF95C, 0x4314, 0xBC1D, 0x2AC35A6A393Cull);
    // The service answers the registry's lookup under its class id.
    static constexpr IID InterfaceId = ClassId;

    enum Result : std::uint32_t { kDone = 0, kNotFound = 1, kPosted = 3, kInvalid = 4 };

    MonitorSystem();
    ~MonitorSystem();
    MonitorSystem(const MonitorSystem&) = delete;
    MonitorSystem& operator=(const MonitorSystem&) = delete;

    // The owner's list (created on first use) and the list lookup without creating.
    MonitorList& ListOf(InstanceID owner);
    MonitorList* FindList(InstanceID owner);
    void ForgetOwner(InstanceID owner);

    std::uint32_t AddMonitor(WorldEntity* owner, MonitorDesc desc, MonitorID& out);
    std::uint32_t RemoveMonitor(WorldEntity* owner, const MonitorID& id);
    std::uint32_t RemoveMonitorsByKey(WorldEntity* owner, std::uint64_t key);
    bool FindMonitorByKey(WorldEntity* owner, std::uint64_t key, MonitorID& id, MonitorDesc& desc);
    std::uint32_t MoveMonitor(WorldEntity* owner, const MonitorID& id, const Position& position);
    std::uint32_t SetMonitorBox(WorldEntity* owner, const MonitorID& id, const MonitorBox& box);
    std::uint32_t SetMonitorFilter(WorldEntity* owner, const MonitorID& id, ObjectFilter* filter);
    std::uint32_t ReevaluateObject(WorldEntity* object);
    std::uint32_t ReevaluateObjectForKeys(WorldEntity* object, const std::unordered_set<std::uint64_t>& keys);
    void ReevaluateVisibility(WorldEntity* object);

    bool GetMonitorPosition(const MonitorID& id, Position& out);
    bool GetMonitorBox(const MonitorID& id, MonitorBox& out);
    bool GetMonitorFilter(const MonitorID& id, InterfaceHolder<ObjectFilter>& out);
    bool GetVisibleObjects(const MonitorID& id, std::vector<InstanceID>& out);
    // The live entities among the visible objects, appended; false as GetVisibleObjects.
    bool GetVisibleEntities(const MonitorID& id, std::vector<WorldEntity*>& out);
    const MonitorEntryList& GetMonitorsSeeingObject(InstanceID object) const;
    // The monitors seeing the object the entity's physics component stands for (none
    // without one), valid until the monitors next change.
    const MonitorEntryList& GetMonitorsSeeingEntity(const WorldEntity* entity) const;
    // Those lists appended to out; always true.
    bool CopyMonitorsSeeingEntity(const WorldEntity* entity, std::vector<MonitorListEntry>& out) const;
    bool CopyMonitorsSeeingObject(const WorldObjectRef& object, std::vector<MonitorListEntry>& out) const;
    RefString DumpMonitors(WorldEntity* object) const;
    std::uint64_t GetMonitorCount() const;
    std::uint64_t GetShadowMonitorCount() const;

    // PhysicsObjectTracking.
    void BeginObjectChange(WorldEntity* entity) override;
    void ResumeMonitorNotices(WorldEntity* entity) override;
    void PrepareObjectChange(WorldEntity*) override {}
    void EndObjectChange(WorldEntity* entity) override;
    void RemoveObjectFromMonitors(WorldEntity* entity) override;

    // A cell world came into being: every monitor covering the cell sends its shadow there.
    void OnCellLoaded(const CellLocation& cell);
    void OnCellUnloaded(const CellLocation& cell);
    // A landblock's physics came into being: the shadows of its cells join its kit world.
    void OnKitWorldCreated(const PhysicsWorld& world);
    // After each step of a landblock's kit world: the shape triggers there confirm what moved
    // into or out of their shapes.
    void OnKitWorldStepped(const PhysicsWorld& world);
    MonitorCellWorld* GetCellWorld(const CellLocation& cell);
    // Cells are loaded unless the predicate says otherwise (tests, and the world owner).
    void SetCellLoadedTest(std::function<bool(const CellLocation&)> test) { m_cellLoaded = std::move(test); }

    // Runs the work posted during passes; the frame loop calls it.
    void RunPostedWork();
    void Post(std::function<void()> work) { m_posted.push_back(std::move(work)); }
    std::size_t PostedWorkCount() const noexcept { return m_posted.size(); }

    // A landblock's physics world was made; the system counts them.
    void NotifyPhysicsWorldCreated(const CellLocation& landblock);
    std::uint32_t PhysicsWorldsCreated() const noexcept { return m_worldsCreated; }

    static MonitorSystem* GetService();
    static void SetService(MonitorSystem* service);

    // The base interface and the class id. A system made on the stack is never released to
    // zero; one made with new ends at its last Release.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

private:
    struct CellKeyLess {
        bool operator()(const CellLocation& a, const CellLocation& b) const noexcept { return CellLocationLess(a, b); }
    };

    void AddShadows(const MonitorRecord& record, std::uint32_t version, const std::vector<CellLocation>& cells);
    void RemoveShadows(const MonitorRecord& record, std::uint32_t version, const std::vector<CellLocation>& cells,
                       std::uint32_t mode);
    void UpdateShadows(const MonitorRecord& record, std::uint32_t version, const std::vector<CellLocation>& cells);
    void Recompute(MonitorList& list, MonitorRecord& record);
    bool IsExcluded(const MonitorRecord& record, const CellLocation& cell) const;
    std::uint32_t RunReevaluate(InstanceID object, const std::unordered_set<std::uint64_t>* keys);

    std::unordered_map<InstanceID, std::unique_ptr<MonitorList>> m_lists;
    std::map<CellLocation, std::unique_ptr<MonitorCellWorld>, CellKeyLess> m_cellWorlds;
    std::map<CellLocation, std::set<GUID, bool (*)(const GUID&, const GUID&) noexcept>, CellKeyLess> m_monitorsByCell;
    std::unordered_map<GUID, InstanceID, MonitorGuidHash> m_ownerOf;
    std::function<bool(const CellLocation&)> m_cellLoaded;
    std::deque<std::function<void()>> m_posted;
    std::uint32_t m_refCount = 1;
    std::uint32_t m_worldsCreated = 0;
};

// Wraps a monitor's listener for a description whose wrap-listener flag is set: the new
// listener (one reference for the caller) carries the events to the owner, the given listener
// becoming its callback. Installed by the unit that owns the forwarding listener; without it
// descriptions keep their listener.
using MonitorListenerWrapper = MonitorListener* (*)(InstanceID owner, std::uint32_t handlerID, MonitorListener* callback);
void SetMonitorListenerWrapper(MonitorListenerWrapper wrapper) noexcept;
bool HasMonitorListenerWrapper() noexcept;

// "Monitor_ResidentMonitors_Counter" and "Monitor_ResidentShadowMonitors_Counter" in the
// process counter registry (a name registered already is left as it is).
void RegisterMonitorCounters();
// Registers the counters, creates the service, registers it and installs it as the object
// tracking; and the reverse.
void RegisterMonitorSystemService();
void UnregisterMonitorSystemService();

// How many monitor shadows the loading of a landblock's physics world sent into it.
std::uint32_t GetCellLoadShadowCount();
