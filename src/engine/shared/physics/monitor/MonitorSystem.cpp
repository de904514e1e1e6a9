/*
 * Keeps volume monitors, which are boxes owned by entities, and spreads each one over the cells
 * its box covers as per-cell shadows. The owner's side holds a record with position, box and
 * covered cells; a move or resize recomputes the cells and sends add, remove or update messages
 * stamped with the owner list's rising version. The cell side stores the shadows and uses the
 * stamps to refuse stale adds. Object queries go through membership maps in the shared volume
 * monitor state. While MonitorPassDepth is above zero, moves, resizes and filter changes are
 * queued, and they take effect when RunPostedWork is called.
 */
#include "engine/shared/physics/monitor/MonitorSystem.h"

#include <algorithm>

#include "core/container/HashMap.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "core/stat/StatObject.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "engine/shared/physics/query/QueryCoverage.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

namespace {

// SetService stores this pointer without adding a reference, and the destructor clears it if it
// still names the dying system.
MonitorSystem* g_monitorSystem = nullptr;

// The result refers either into the owner's physics component or to the fallback, so it is valid
// only as long as those are. AddMonitor copies it at once.
const Position& OwnerPosition(WorldEntity* owner, const Position& fallback)
{
    auto* physics = owner != nullptr ? static_cast<PhysicsComponent*>(owner->GetComponent(1)) : nullptr;
    return physics != nullptr ? physics->currentPosition : fallback;
}

// A null entity maps to the invalid id, so callers can look up a list without a separate null
// check and normally end in their not-found path.
InstanceID IdOf(WorldEntity* entity)
{
    return entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

// MoveMonitor uses this to decide whether two frame origins can be compared directly. A difference
// in instance alone does not count as a change of cell.
bool SameCellIgnoringInstance(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.cell == b.cell;
}

} // namespace

// Orders by region, blockX, blockY, cell and finally instance. The sort and the set operations on
// cell lists must all use this same order; mixing in another would give wrong differences.
bool CellLocationLess(const CellLocation& a, const CellLocation& b) noexcept
{
    if (a.region != b.region) return a.region < b.region;
    if (a.blockX != b.blockX) return a.blockX < b.blockX;
    if (a.blockY != b.blockY) return a.blockY < b.blockY;
    if (a.cell != b.cell) return a.cell < b.cell;
    return a.instance < b.instance;
}

// Works across the wrap: 2 is newer than 0xFFFFFFFF because the unsigned distance is 3, while the
// reverse distance is 0xFFFFFFFD and fails. Equal serials are not newer, and at a distance of
// exactly 0x80000000 neither side is newer.
bool IsSerialNewer(std::uint32_t a, std::uint32_t b) noexcept
{
    // The wrap-around distance decides: less than half the range ahead counts as newer.
    return a != b && static_cast<std::uint32_t>(a - b) < 0x80000000u;
}

// Both inputs must already be sorted by CellLocationLess. With old {A, B} and new {B, C}, entered
// gains C, left gains A and kept gains B. Results are appended, so the caller passes empty lists.
void DiffSortedCells(const std::vector<CellLocation>& oldCells, const std::vector<CellLocation>& newCells,
                     MonitorCellChanges& out)
{
    std::set_difference(newCells.begin(), newCells.end(), oldCells.begin(), oldCells.end(),
                        std::back_inserter(out.entered), CellLocationLess);
    std::set_difference(oldCells.begin(), oldCells.end(), newCells.begin(), newCells.end(),
                        std::back_inserter(out.left), CellLocationLess);
    std::set_intersection(oldCells.begin(), oldCells.end(), newCells.begin(), newCells.end(),
                          std::back_inserter(out.kept), CellLocationLess);
}

// Works out the cells a monitor covers now and splits them against the cells it covered before.
// The result's covered list is sorted and free of duplicates, which makes it fit to be passed back
// as oldCovered next time.
MonitorCellChanges ComputeMonitorCells(const Position& position, const MonitorBox& box, bool singleCell,
                                       const std::vector<CellLocation>& oldCovered)
{
    MonitorCellChanges changes;
    std::vector<CellLocation> cells;
    if (singleCell) {
        // A single-cell monitor ignores its box and covers just the cell of its position; an
        // invalid position covers nothing.
        if (position.IsLocationValid()) cells.push_back(CellLocation(position));
    } else {
        std::vector<BlockOrigin> origins;
        // The box is local to the position; the cover works in the block's coordinates.
        const Vec3& o = position.frame.origin;
        // If the cover fails, no cells are collected and the monitor is treated below as covering
        // nothing.
        if (CoverBox(position, AxisBox{box.minimum + o, box.maximum + o}, origins))
            for (const BlockOrigin& origin : origins)
                cells.push_back(origin.location);
    }
    // Sorting comes first because unique drops only neighbouring duplicates, and because
    // DiffSortedCells needs sorted input.
    std::sort(cells.begin(), cells.end(), CellLocationLess);
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const CellLocation& a, const CellLocation& b) { return a.SameFields(b); }),
                cells.end());
    // Nothing is covered any more, so every old cell is reported as left, while covered, entered
    // and kept stay empty.
    if (cells.empty()) {
        changes.left = oldCovered;
        return changes;
    }
    DiffSortedCells(oldCovered, cells, changes);
    changes.covered = std::move(cells);
    return changes;
}

// Keeps worldBox in step with the position. A local minimum of (-1, -1, 0) at origin (10, 20, 5)
// becomes (9, 19, 5); only the origin is added, so the box is not rotated with the frame.
void MonitorRecord::SetPosition(const Position& p)
{
    position = p;
    lastPosition = p;
    worldBox = {localBox.minimum + p.frame.origin, localBox.maximum + p.frame.origin};
}

// Three copies of the box must agree: localBox, the one in the description, and worldBox, which is
// shifted by the current origin. The covered cells are not touched, so the caller follows up with
// Recompute.
void MonitorRecord::SetBox(const MonitorBox& box)
{
    localBox = box;
    desc.SetBox(box);
    worldBox = {box.minimum + position.frame.origin, box.maximum + position.frame.origin};
}

// Handles six floats in a fixed order, minimum x, y, z and then maximum x, y, z, and stops at the
// first failure. When reading, a failure can leave the box partly filled, which is why callers
// pass a box inside a temporary copy.
bool SerializeMonitorBox(Archive& archive, MonitorBox& box)
{
    for (Vec3* v : {&box.minimum, &box.maximum})
        for (float* f : {&v->x, &v->y, &v->z})
            if (archive.IsInError() || !SerializeFloatField(archive, *f)) return false;
    return !archive.IsInError();
}

namespace {

// The shadow takes the monitor's own box, whatever its description last held.
ShadowPlacement PlacementFor(const MonitorRecord& record, std::uint32_t version, const CellLocation& cell)
{
    ShadowPlacement placement(record, version, cell);
    placement.desc.box = record.localBox;
    return placement;
}

// Either callback may be null; the drawing methods test each one before calling it.
MonitorBoxDrawing g_boxDrawing;
// Optional hook that AddShadow calls with the cell when a newly placed shadow's description asks
// for holdCells.
ShadowHoldHook g_shadowHold = nullptr;

// A count, then each location in its compact form; a count beyond the bytes left is E_FAIL.
bool SerializeCellList(Archive& archive, std::vector<CellLocation>& cells)
{
    std::uint32_t count = static_cast<std::uint32_t>(cells.size());
    if (archive.SerializeUInt32(count) == nullptr || archive.IsInError()) return false;
    if (archive.IsReading()) {
        // This test must precede the assign, so that a bad count cannot size the vector: a count
        // of 5000 with 200 bytes left fails here, before anything is allocated.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return false;
        }
        cells.assign(count, CellLocation());
    }
    for (CellLocation& cell : cells) {
        cell.SerializeCompact(archive);
        if (archive.IsInError()) return false;
    }
    return true;
}

} // namespace

void SetMonitorBoxDrawing(const MonitorBoxDrawing& drawing) noexcept
{
    g_boxDrawing = drawing;
}

void SetShadowHoldHook(ShadowHoldHook hook) noexcept
{
    g_shadowHold = hook;
}
bool HasShadowHoldHook() noexcept { return g_shadowHold != nullptr; }

// The previous drawing is removed first, because a successful draw overwrites the handle that
// identifies it. Without a draw callback nothing new appears.
void MonitorRecord::DrawDebugBox()
{
    if (HasDebugBox() && g_boxDrawing.remove != nullptr) g_boxDrawing.remove(debugHandle);
    if (g_boxDrawing.draw == nullptr) return;
    GUID drawn{};
    if (g_boxDrawing.draw(position, worldBox, drawn)) debugHandle = drawn;
}

void MonitorRecord::DrawDebugBoxIfAbsent()
{
    if (!HasDebugBox()) DrawDebugBox();
}

// Called after a move or resize, so a box that is on display follows the monitor while a hidden
// one stays hidden.
void MonitorRecord::RedrawDebugBoxIfPresent()
{
    if (HasDebugBox()) DrawDebugBox();
}

// The handle is cleared even when no remove callback is installed, so the record no longer counts
// as drawn.
void MonitorRecord::RemoveDebugBox()
{
    if (!HasDebugBox()) return;
    if (g_boxDrawing.remove != nullptr) g_boxDrawing.remove(debugHandle);
    debugHandle = GUID{};
}

// Reads into a copy and commits it at the very end, so a failed read leaves this record as it was.
// Writing goes through the same copy, so both directions share one field order; reordering the
// calls changes the format.
void MonitorRecord::Serialize(Archive& archive)
{
    MonitorRecord read = *this;
    read.id.Serialize(archive);
    if (archive.IsInError() || !SerializeGuidRecord(archive, read.debugHandle)) return;
    read.desc.Serialize(archive);
    if (archive.IsInError() || !SerializeMonitorBox(archive, read.worldBox) ||
        !SerializeMonitorBox(archive, read.localBox))
        return;
    read.position.SerializeCompact(archive);
    read.lastPosition.SerializeCompact(archive);
    if (archive.IsInError() || !SerializeCellList(archive, read.covered) || !SerializeCellList(archive, read.exclusion))
        return;
    if (archive.IsReading()) *this = std::move(read);
}

// Both boxes start as the record's world box. The cell position takes its location from the cell
// and a default frame, since it names a cell rather than a point inside it.
ShadowPlacement::ShadowPlacement(const MonitorRecord& record, std::uint32_t version, const CellLocation& cell)
    : id(record.id), monitorPosition(record.position), desc(record.desc), placedBox(record.worldBox),
      cellBox(record.worldBox), stamp(version)
{
    cellPosition.AssignLocation(cell);
    cellPosition.frame = Frame();
}

// Uses the same copy-then-commit scheme as MonitorRecord::Serialize. The cell position comes
// before the monitor position in the stream, and the stamp is last.
void ShadowPlacement::Serialize(Archive& archive)
{
    ShadowPlacement read = *this;
    read.id.Serialize(archive);
    if (archive.IsInError()) return;
    read.desc.Serialize(archive);
    if (archive.IsInError() || !SerializeMonitorBox(archive, read.placedBox) ||
        !SerializeMonitorBox(archive, read.cellBox))
        return;
    read.cellPosition.SerializeCompact(archive);
    read.monitorPosition.SerializeCompact(archive);
    if (archive.IsInError() || archive.SerializeUInt32(read.stamp) == nullptr || archive.IsInError()) return;
    if (archive.IsReading()) *this = std::move(read);
}

// Storing the same GUID twice keeps one entry, holding the listener from the later call.
void MonitorSnapshot::Store(const MonitorID& id, MonitorListener* listener)
{
    Entry& entry = m_entries[id.guid];
    entry.id = id;
    entry.listener = listener;
}

// The layout is one byte indexing PrimeTable for the bucket count, a variable-length entry count,
// then an id and listener for each entry. Reading fills the member map directly, so a failed read
// leaves the entries read up to that point.
void MonitorSnapshot::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        std::uint8_t* indexByte = archive.GetBytes(1);
        if (indexByte == nullptr) return;
        *indexByte = static_cast<std::uint8_t>(PrimeTableIndexFor(m_buckets));
        std::uint32_t count = static_cast<std::uint32_t>(m_entries.size());
        WriteVarUInt(count, archive);
        for (auto& [guid, entry] : m_entries) {
            entry.id.Serialize(archive);
            SerializeInterface(archive, entry.listener);
            if (archive.IsInError()) return;
        }
        return;
    }
    m_entries.clear();
    const std::uint8_t* indexByte = archive.GetBytes(1);
    if (indexByte == nullptr) return;
    // The byte comes from the stream and has to be checked before it indexes the table.
    if (*indexByte >= kPrimeTableSize) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint32_t buckets = PrimeTable[*indexByte];
    // When the archive carries this flag, a bucket count of 50000 or more is refused before
    // m_buckets is changed.
    if ((archive.GetFlags() & 0x800) != 0 && buckets >= 50000) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t count = 0;
    // Despite its name, the helper works in both directions: on a reading archive this call fills
    // count.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    m_buckets = buckets;
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        Entry entry;
        entry.id.Serialize(archive);
        SerializeInterface(archive, entry.listener);
        if (archive.IsInError()) return;
        // The map keeps one entry per GUID, so a repeated GUID in the stream is an error and does
        // not overwrite the first.
        if (!m_entries.emplace(entry.id.guid, std::move(entry)).second) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

// Searches from the back. The pointer aims into the vector, so adding or removing a record can
// invalidate it.
MonitorRecord* MonitorList::Find(const GUID& monitor)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->id.guid == monitor) return &*it;
    return nullptr;
}

// Fills the gap with the last record instead of shifting the rest, so order is not kept: removing
// A from [A, B, C] leaves [C, B]. Pointers and indexes taken earlier must not be reused.
void MonitorList::Remove(const GUID& monitor)
{
    for (std::size_t i = records.size(); i-- > 0;) {
        if (records[i].id.guid == monitor) {
            records[i] = std::move(records.back());
            records.pop_back();
            return;
        }
    }
}

MonitorCellWorld::MonitorCellWorld(const CellLocation& cell)
{
    m_cell.CopyLocation(cell);
}

MonitorCellWorld::~MonitorCellWorld() = default;

ShadowMonitor* MonitorCellWorld::FindShadow(const GUID& monitor) const
{
    auto it = m_shadows.find(monitor);
    return it != m_shadows.end() ? it->second.get() : nullptr;
}

// Tells whether this cell has already recorded a later stamp for the monitor than the one given. A
// monitor with no recorded stamp gives false.
bool MonitorCellWorld::IsStampNewer(const GUID& monitor, std::uint32_t stamp) const
{
    auto it = m_stamps.find(monitor);
    return it != m_stamps.end() && IsSerialNewer(it->second, stamp);
}

// The recorded stamp only moves forward in serial order: with 7 recorded, noting 6 changes nothing
// and noting 8 replaces it.
void MonitorCellWorld::NoteStamp(const GUID& monitor, std::uint32_t stamp)
{
    auto [it, inserted] = m_stamps.emplace(monitor, stamp);
    if (!inserted && IsSerialNewer(stamp, it->second)) it->second = stamp;
}

// Returns null when there is no physics service, no physics world for the cell, or no kit world in
// it yet.
platform::physkit::KitWorld* KitWorldOfCell(const CellLocation& cell)
{
    PhysicsSystem* physics = PhysicsSystem::GetService();
    PhysicsWorld* world = physics != nullptr ? physics->GetCellWorld(cell) : nullptr;
    return world != nullptr ? world->GetKitWorld() : nullptr;
}

// Returns the cell's shadow for the monitor, creating it if needed, or null for a stale request.
// An existing shadow keeps its description and position; at most its stamp is refreshed here.
ShadowMonitor* MonitorCellWorld::AddShadow(const MonitorID& id, const MonitorDesc& desc,
                                           const Position& monitorPosition, std::uint32_t stamp)
{
    ShadowMonitor* existing = FindShadow(id.guid);
    const bool newer = IsStampNewer(id.guid, stamp);
    if (existing != nullptr) {
        if (!newer) {
            existing->SetStamp(stamp);
            NoteStamp(id.guid, stamp);
        }
        return existing;
    }
    // Messages can arrive out of order. If a removal stamped 7 was already noted, an add stamped 6
    // must not bring the shadow back, so it stops here; an add stamped 7 or 8 goes on.
    if (newer) return nullptr;
    auto shadow = std::make_unique<ShadowMonitor>();
    MonitorBox placed{desc.box.minimum + monitorPosition.frame.origin, desc.box.maximum + monitorPosition.frame.origin};
    shadow->Place(id, desc, monitorPosition, placed, m_cell, stamp);
    NoteStamp(id.guid, stamp);
    // The raw pointer is taken before ownership moves into the map, because it is still needed
    // below and as the return value.
    ShadowMonitor* raw = shadow.get();
    m_shadows.emplace(id.guid, std::move(shadow));
    // Without a kit world the shadow is still stored, unattached; OnKitWorldCreated attaches it
    // once the world exists.
    if (platform::physkit::KitWorld* kit = KitWorldOfCell(m_cell)) raw->AttachToKitWorld(*kit);
    if (desc.holdCells && g_shadowHold != nullptr) g_shadowHold(m_cell);
    return raw;
}

// The stamp is recorded and outlives the shadow. That memory is what lets AddShadow refuse an
// older add that turns up after the removal.
void MonitorCellWorld::RemoveShadow(const GUID& monitor, std::uint32_t stamp)
{
    NoteStamp(monitor, stamp);
    m_shadows.erase(monitor);
}

// Returns a separate list, so callers do not iterate the map itself. The pointers remain owned by
// the map and end with RemoveShadow or the unloading of the cell.
std::vector<ShadowMonitor*> MonitorCellWorld::Shadows() const
{
    std::vector<ShadowMonitor*> out;
    for (const auto& [guid, shadow] : m_shadows)
        out.push_back(shadow.get());
    return out;
}

MonitorSystem::MonitorSystem() = default;

// The service pointer and the object tracking are detached before the cell worlds go, so while
// shadows are being destroyed neither global still points at this system.
MonitorSystem::~MonitorSystem()
{
    if (g_monitorSystem == this) g_monitorSystem = nullptr;
    if (GetPhysicsObjectTracking() == this) SetPhysicsObjectTracking(nullptr);
    m_cellWorlds.clear();
}

MonitorSystem* MonitorSystem::GetService()
{
    return g_monitorSystem;
}

void MonitorSystem::SetService(MonitorSystem* service)
{
    g_monitorSystem = service;
}

// Only the base id and the class id are answered. A successful call adds a reference the caller
// must release, and an unknown id sets the output to null.
HRESULT MonitorSystem::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base || iid == ClassId) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The count is kept in a local because the member no longer exists once the object has deleted
// itself.
std::uint32_t MonitorSystem::Release()
{
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

// Creates the list on first use. It sits behind a unique_ptr, so its address stays the same when
// the map grows.
MonitorList& MonitorSystem::ListOf(InstanceID owner)
{
    auto& slot = m_lists[owner];
    if (!slot) slot = std::make_unique<MonitorList>();
    return *slot;
}

// Unlike ListOf this does not create anything, so lookups with unknown owners leave no empty lists
// behind.
MonitorList* MonitorSystem::FindList(InstanceID owner)
{
    auto it = m_lists.find(owner);
    return it != m_lists.end() ? it->second.get() : nullptr;
}

// Drops the owner's records and any snapshot without sending shadow messages; RemoveMonitor is the
// path that tells the cells.
void MonitorSystem::ForgetOwner(InstanceID owner)
{
    m_lists.erase(owner);
}

// Creates the cell's world on demand. An existing one is returned without asking again whether the
// cell is loaded; a new one is refused with null if the m_cellLoaded callback says no. With no
// callback set, the cell counts as loaded.
MonitorCellWorld* MonitorSystem::GetCellWorld(const CellLocation& cell)
{
    auto it = m_cellWorlds.find(cell);
    if (it != m_cellWorlds.end()) return it->second.get();
    if (m_cellLoaded && !m_cellLoaded(cell)) return nullptr;
    auto world = std::make_unique<MonitorCellWorld>(cell);
    MonitorCellWorld* raw = world.get();
    m_cellWorlds.emplace(cell, std::move(world));
    return raw;
}

// Picks up the shadows that AddShadow stored before this kit world existed.
void MonitorSystem::OnKitWorldCreated(const PhysicsWorld& world)
{
    PhysicsSystem* physics = PhysicsSystem::GetService();
    if (physics == nullptr || world.GetKitWorld() == nullptr) return;
    for (auto& [cell, cellWorld] : m_cellWorlds) {
        if (physics->GetCellWorld(cell) != &world) continue;
        for (ShadowMonitor* shadow : cellWorld->Shadows()) {
            // Shadows whose phantom already sits in a world are skipped, so a repeated call does
            // not attach them twice.
            const platform::physkit::KitPhantom* phantom = shadow->GetKitPhantom();
            if (phantom == nullptr || phantom->GetWorld() == nullptr) shadow->AttachToKitWorld(*world.GetKitWorld());
        }
    }
}

// The phantom's own world decides which shadows are refreshed, so those attached elsewhere or not
// attached at all are left alone.
void MonitorSystem::OnKitWorldStepped(const PhysicsWorld& world)
{
    for (auto& [cell, cellWorld] : m_cellWorlds)
        for (ShadowMonitor* shadow : cellWorld->Shadows()) {
            const platform::physkit::KitPhantom* phantom = shadow->GetKitPhantom();
            if (phantom != nullptr && phantom->GetWorld() == world.GetKitWorld()) shadow->RefreshShapeOverlaps();
        }
}

// Destroys the cell's shadows together with its stamps. The monitors registered for the cell in
// m_monitorsByCell stay, and OnCellLoaded uses them to place the shadows again.
void MonitorSystem::OnCellUnloaded(const CellLocation& cell)
{
    m_cellWorlds.erase(cell);
}

bool MonitorSystem::IsExcluded(const MonitorRecord& record, const CellLocation& cell) const
{
    return std::any_of(record.exclusion.begin(), record.exclusion.end(),
                       [&](const CellLocation& c) { return c.SameFields(cell); });
}

// Registers the monitor under each cell and sends the cell an add message. The last argument of
// the send is true outside a pass; inside one it is false and the message waits.
void MonitorSystem::AddShadows(const MonitorRecord& record, std::uint32_t version,
                               const std::vector<CellLocation>& cells)
{
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        auto [entry, inserted] = m_monitorsByCell.try_emplace(*it, &MonitorGuidLess);
        // Registration comes before the exclusion test on purpose: an excluded cell gets no
        // message now, but OnCellLoaded can still find the monitor, lift the exclusion and send
        // the add.
        entry->second.insert(record.id.guid);
        if (IsExcluded(record, *it)) continue;
        SendShadowMessage(*this, new AddShadowMessage(PlacementFor(record, version, *it)), *it, MonitorPassDepth < 1);
    }
}

// The reverse of AddShadows. The mode travels with the message and tells a monitor that moved off
// the cell from one that was removed altogether.
void MonitorSystem::RemoveShadows(const MonitorRecord& record, std::uint32_t version,
                                  const std::vector<CellLocation>& cells, std::uint32_t mode)
{
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        auto entry = m_monitorsByCell.find(*it);
        if (entry != m_monitorsByCell.end()) {
            entry->second.erase(record.id.guid);
            // Cells without monitors are dropped from the index, so its size follows the cells in
            // use.
            if (entry->second.empty()) m_monitorsByCell.erase(entry);
        }
        if (IsExcluded(record, *it)) continue;
        SendShadowMessage(*this, new RemoveShadowMessage(record.id, version, *it, mode), *it, MonitorPassDepth < 1);
    }
}

void MonitorSystem::UpdateShadows(const MonitorRecord& record, std::uint32_t version,
                                  const std::vector<CellLocation>& cells)
{
    // Inside a pass the update waits for the pass, as the adds and removals do.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        if (IsExcluded(record, *it)) continue;
        SendShadowMessage(*this, new UpdateShadowMessage(record, version, *it), *it, MonitorPassDepth < 1);
    }
}

// Brings the covered cells in line with the record's current position and box, which must be set
// beforehand. If it covered {A, B} and now covers {B, C}, A gets a removal, C an add and B an
// update.
void MonitorSystem::Recompute(MonitorList& list, MonitorRecord& record)
{
    MonitorCellChanges changes =
        ComputeMonitorCells(record.position, record.localBox, record.desc.singleCell, record.covered);
    // The old list was an input to the comparison above, so it can be replaced only now.
    record.covered = changes.covered;
    // One version is shared by all three batches, so every cell touched by this change sees the
    // same stamp, later than any this list gave out before.
    const std::uint32_t version = ++list.version;
    RemoveShadows(record, version, changes.left, RemoveShadowMessage::kMovedOff);
    AddShadows(record, version, changes.entered);
    UpdateShadows(record, version, changes.kept);
}

namespace {
// Optional; when set, AddMonitor uses it to replace the listener of descriptions that ask for
// wrapping.
MonitorListenerWrapper g_listenerWrapper = nullptr;
} // namespace

void SetMonitorListenerWrapper(MonitorListenerWrapper wrapper) noexcept
{
    g_listenerWrapper = wrapper;
}
bool HasMonitorListenerWrapper() noexcept { return g_listenerWrapper != nullptr; }

// Stores a record under the owner, then announces it to every covered cell that is not excluded.
// It is not queued during a pass: the record exists on return, and only the messages wait.
std::uint32_t MonitorSystem::AddMonitor(WorldEntity* owner, MonitorDesc desc, MonitorID& out)
{
    if (owner == nullptr || !desc.filter || !desc.listener || !desc.box.IsValid()) return kInvalid;
    const InstanceID ownerID = owner->instanceID;
    if (desc.wrapListener && g_listenerWrapper != nullptr) {
        desc.listener.Attach(g_listenerWrapper(ownerID, desc.handlerID, desc.listener.Get()));
        // Cleared so the stored description does not ask for a second wrap. A wrapper that returns
        // null makes the whole call invalid, before any state has changed.
        desc.wrapListener = false;
        if (!desc.listener) return kInvalid;
    }
    out = MonitorID::Make(ownerID, desc.monitorKey);
    MonitorRecord record;
    record.id = out;
    // A following monitor starts at its owner's current position; the description's own position
    // is the fallback when the owner has no physics component.
    Position position = desc.followOwner ? OwnerPosition(owner, desc.position) : desc.position;
    position.Normalize(false);
    record.localBox = desc.box;
    record.desc = std::move(desc);
    record.SetPosition(position);
    // The old cell list is empty, so every covered cell comes back as entered.
    MonitorCellChanges changes = ComputeMonitorCells(position, record.localBox, record.desc.singleCell, {});
    record.covered = changes.covered;
    MonitorList& list = ListOf(ownerID);
    // The list takes a copy and the local record is used for the messages below, so they do not
    // depend on the vector staying in place.
    list.records.push_back(record);
    // Lets OnCellLoaded get from a bare monitor GUID back to the owner and its list.
    m_ownerOf[out.guid] = ownerID;
    ++GetVolumeMonitorState().residentMonitors;
    const std::uint32_t version = ++list.version;
    AddShadows(record, version, changes.entered);
    return kDone;
}

// Takes the record out of the owner's list first and then tells the cells, so a handler that looks
// the monitor up no longer finds it.
std::uint32_t MonitorSystem::RemoveMonitor(WorldEntity* owner, const MonitorID& id)
{
    MonitorList* list = FindList(IdOf(owner));
    MonitorRecord* found = list != nullptr ? list->Find(id.guid) : nullptr;
    if (found == nullptr) return kNotFound;
    found->RemoveDebugBox();
    // The copy is required: Remove overwrites or destroys the record that found points to, yet its
    // covered and excluded cells are needed for the messages.
    const MonitorRecord snapshot = *found;
    list->Remove(id.guid);
    m_ownerOf.erase(id.guid);
    const std::uint32_t version = ++list->version;
    RemoveShadows(snapshot, version, snapshot.covered, RemoveShadowMessage::kRemoved);
    auto& state = GetVolumeMonitorState();
    // The counter is unsigned; without this test a decrement at zero would wrap to a huge value.
    if (state.residentMonitors > 0) --state.residentMonitors;
    return kDone;
}

// Ids are gathered first because RemoveMonitor reorders the records while it works. The result is
// 0 whether or not something matched.
std::uint32_t MonitorSystem::RemoveMonitorsByKey(WorldEntity* owner, std::uint64_t key)
{
    MonitorList* list = FindList(IdOf(owner));
    if (list == nullptr) return 0;
    std::vector<MonitorID> ids;
    for (const MonitorRecord& record : list->records)
        ids.push_back(record.id);
    for (const MonitorID& id : ids)
        if (id.key == key) RemoveMonitor(owner, id);
    return 0;
}

// Several monitors of an owner can share a key; the match nearest the end of the list is returned.
// Removals reorder that list, so this need not be the one added last.
bool MonitorSystem::FindMonitorByKey(WorldEntity* owner, std::uint64_t key, MonitorID& id, MonitorDesc& desc)
{
    MonitorList* list = FindList(IdOf(owner));
    if (list == nullptr) return false;
    for (auto it = list->records.rbegin(); it != list->records.rend(); ++it) {
        if (it->id.key == key) {
            id = it->id;
            desc = it->desc;
            return true;
        }
    }
    return false;
}

// Returns kPosted when the move is queued during a pass, and kDone both for a real move and for
// one too small to matter.
std::uint32_t MonitorSystem::MoveMonitor(WorldEntity* owner, const MonitorID& id, const Position& position)
{
    MonitorList* list = FindList(IdOf(owner));
    MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
    if (record == nullptr) return kNotFound;
    if (record->desc.followOwner && record->position.IsLocationValid() &&
        SameCellIgnoringInstance(record->position, position)) {
        // The shift is measured from the last accepted position, so small steps add up. With a
        // squared threshold of 0.25, a shift of 0.4 gives 0.16 and is ignored; another 0.4 the
        // same way gives 0.64 and moves the monitor.
        const Vec3 d = position.frame.origin - record->position.frame.origin;
        if (d.Dot(d) < record->desc.squaredMoveThreshold) return kDone;
    }
    Position target = position;
    target.Normalize(false);
    if (MonitorPassDepth >= 1) {
        const InstanceID ownerID = owner->instanceID;
        // The owner is captured by id and resolved again when the work runs, since the entity may
        // be gone by then.
        Post([this, ownerID, id, target]() { MoveMonitor(GetEntityByInstanceID(ownerID), id, target); });
        return kPosted;
    }
    // The position must be set before Recompute, which reads it to find the new cells.
    record->SetPosition(target);
    Recompute(*list, *record);
    record->RedrawDebugBoxIfPresent();
    return kDone;
}

// An invalid box is refused at once, but during a pass the monitor itself is not looked up yet: an
// unknown id still returns kPosted, and the later kNotFound is discarded.
std::uint32_t MonitorSystem::SetMonitorBox(WorldEntity* owner, const MonitorID& id, const MonitorBox& box)
{
    if (!box.IsValid()) return kInvalid;
    if (MonitorPassDepth >= 1) {
        const InstanceID ownerID = IdOf(owner);
        Post([this, ownerID, id, box]() { SetMonitorBox(GetEntityByInstanceID(ownerID), id, box); });
        return kPosted;
    }
    MonitorList* list = FindList(IdOf(owner));
    MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
    if (record == nullptr) return kNotFound;
    record->SetBox(box);
    Recompute(*list, *record);
    record->RedrawDebugBoxIfPresent();
    return kDone;
}

// Swaps the filter without recomputing cells, because the covered area does not depend on it.
std::uint32_t MonitorSystem::SetMonitorFilter(WorldEntity* owner, const MonitorID& id, ObjectFilter* filter)
{
    if (MonitorPassDepth > 0) {
        const InstanceID ownerID = IdOf(owner);
        // The queued work keeps the filter in a holder of its own instead of relying on the
        // caller's raw pointer until it runs.
        InterfaceHolder<ObjectFilter> held;
        held = filter;
        Post([this, ownerID, id, held]() { SetMonitorFilter(GetEntityByInstanceID(ownerID), id, held.Get()); });
        return kPosted;
    }
    MonitorList* list = FindList(IdOf(owner));
    MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
    if (record == nullptr) return kNotFound;
    record->desc.filter = filter;
    const std::uint32_t version = ++list->version;
    // Messages are sent directly from here, so the loop walks a copy that no handler can change.
    const MonitorRecord copy = *record;
    for (auto it = copy.covered.rbegin(); it != copy.covered.rend(); ++it) {
        if (IsExcluded(copy, *it)) continue;
        // Passing true is right without a test, because the branch above has already returned for
        // any pass in progress.
        SendShadowMessage(*this, new UpdateShadowListenerMessage(copy, version, *it), *it, true);
    }
    return kDone;
}

// Asks every shadow of each monitor containing the object to judge it again. Null keys means all
// of those monitors; otherwise only those whose key is in the set.
std::uint32_t MonitorSystem::RunReevaluate(InstanceID object, const std::unordered_set<std::uint64_t>* keys)
{
    // Raising the depth makes moves, resizes and filter changes requested by callbacks go into the
    // queue instead of altering monitors in the middle of the loop.
    ++MonitorPassDepth;
    // A copy, because judging the object again can change the very membership list being walked.
    const std::vector<MonitorListEntry> entries = GetVolumeMonitorState().containing.Get(object).Entries();
    for (const MonitorListEntry& entry : entries) {
        if (keys != nullptr && keys->count(entry.id.key) == 0) continue;
        const std::vector<ShadowMonitor*> shadows = ShadowsOfMonitor(entry.id.guid);
        for (ShadowMonitor* shadow : shadows)
            shadow->ReevaluateObject(object);
    }
    --MonitorPassDepth;
    return kDone;
}

std::uint32_t MonitorSystem::ReevaluateObject(WorldEntity* object)
{
    const InstanceID id = IdOf(object);
    if (MonitorPassDepth >= 1) {
        Post([this, id]() { RunReevaluate(id, nullptr); });
        return kPosted;
    }
    return RunReevaluate(id, nullptr);
}

std::uint32_t MonitorSystem::ReevaluateObjectForKeys(WorldEntity* object, const std::unordered_set<std::uint64_t>& keys)
{
    const InstanceID id = IdOf(object);
    if (MonitorPassDepth >= 1) {
        // The set is captured by value, as the caller's reference may be dead when the work runs;
        // the pointer passed on aims at that captured copy.
        Post([this, id, keys]() { RunReevaluate(id, &keys); });
        return kPosted;
    }
    return RunReevaluate(id, &keys);
}

// Starts from the monitors covering the object, not those containing it. It is not queued during a
// pass but runs at once, one level deeper.
void MonitorSystem::ReevaluateVisibility(WorldEntity* object)
{
    const InstanceID id = IdOf(object);
    ++MonitorPassDepth;
    const std::vector<MonitorListEntry> entries = GetVolumeMonitorState().covering.Get(id).Entries();
    for (const MonitorListEntry& entry : entries) {
        const std::vector<ShadowMonitor*> shadows = ShadowsOfMonitor(entry.id.guid);
        for (ShadowMonitor* shadow : shadows)
            shadow->ReevaluateVisibility(id);
    }
    --MonitorPassDepth;
}

// If the owner entity is found here, its record is the authority and a missing record means
// failure, with no fallback. Only when the owner is absent does a shadow supply the position it
// was given. The box and filter getters follow the same rule.
bool MonitorSystem::GetMonitorPosition(const MonitorID& id, Position& out)
{
    if (GetEntityByInstanceID(id.owner) != nullptr) {
        MonitorList* list = FindList(id.owner);
        MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
        if (record == nullptr) return false;
        out = record->position;
        return true;
    }
    ShadowMonitor* shadow = FirstShadowOf(id.guid);
    if (shadow == nullptr) return false;
    out = shadow->GetMonitorPosition();
    return true;
}

bool MonitorSystem::GetMonitorBox(const MonitorID& id, MonitorBox& out)
{
    if (GetEntityByInstanceID(id.owner) != nullptr) {
        MonitorList* list = FindList(id.owner);
        MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
        if (record == nullptr) return false;
        // This is the box relative to the monitor's position, not the world box.
        out = record->localBox;
        return true;
    }
    ShadowMonitor* shadow = FirstShadowOf(id.guid);
    if (shadow == nullptr) return false;
    out = shadow->GetDesc().box;
    return true;
}

bool MonitorSystem::GetMonitorFilter(const MonitorID& id, InterfaceHolder<ObjectFilter>& out)
{
    // Reset up front, so the output holds no filter from an earlier call when the lookup fails.
    out.Reset();
    if (GetEntityByInstanceID(id.owner) != nullptr) {
        MonitorList* list = FindList(id.owner);
        MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
        if (record == nullptr) return false;
        out = record->desc.filter;
        return true;
    }
    ShadowMonitor* shadow = FirstShadowOf(id.guid);
    if (shadow == nullptr) return false;
    out = shadow->GetFilter();
    return true;
}

// Merges what the monitor's shadows see in the covered cells. It works only while the owner entity
// is found here, and appends to the output in no particular order.
bool MonitorSystem::GetVisibleObjects(const MonitorID& id, std::vector<InstanceID>& out)
{
    if (GetEntityByInstanceID(id.owner) == nullptr) return false;
    MonitorList* list = FindList(id.owner);
    MonitorRecord* record = list != nullptr ? list->Find(id.guid) : nullptr;
    if (record == nullptr) return false;
    // An object can be seen by shadows in two cells at once; the set makes it appear once in the
    // result.
    std::unordered_set<InstanceID> seen;
    for (auto it = record->covered.rbegin(); it != record->covered.rend(); ++it) {
        // Looks the cell up directly rather than through GetCellWorld, so a query does not create
        // cell worlds.
        auto world = m_cellWorlds.find(*it);
        if (world == m_cellWorlds.end()) continue;
        if (ShadowMonitor* shadow = world->second->FindShadow(id.guid))
            seen.insert(shadow->GetVisibleSet().begin(), shadow->GetVisibleSet().end());
    }
    out.insert(out.end(), seen.begin(), seen.end());
    return true;
}

const MonitorEntryList& MonitorSystem::GetMonitorsSeeingObject(InstanceID object) const
{
    return GetVolumeMonitorState().visible.Get(object);
}

// Ids that no longer resolve to an entity are skipped, so the result can be shorter than that of
// GetVisibleObjects while still returning true.
bool MonitorSystem::GetVisibleEntities(const MonitorID& id, std::vector<WorldEntity*>& out)
{
    std::vector<InstanceID> objects;
    if (!GetVisibleObjects(id, objects)) return false;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (WorldEntity* entity = GetEntityByInstanceID(*it)) out.push_back(entity);
    return true;
}

// An entity without a physics component is looked up under the invalid id.
const MonitorEntryList& MonitorSystem::GetMonitorsSeeingEntity(const WorldEntity* entity) const
{
    const PhysicsComponent* physics = GetPhysicsComponent(entity);
    return GetMonitorsSeeingObject(physics != nullptr ? physics->GetSelfReference().instanceID
                                                      : kInvalidEntityInstanceID);
}

// Appends copies, which stay usable after the membership maps change, unlike the reference
// returned by GetMonitorsSeeingEntity. The result is true even if nothing was added.
bool MonitorSystem::CopyMonitorsSeeingEntity(const WorldEntity* entity, std::vector<MonitorListEntry>& out) const
{
    const std::vector<MonitorListEntry>& entries = GetMonitorsSeeingEntity(entity).Entries();
    out.insert(out.end(), entries.begin(), entries.end());
    return true;
}

bool MonitorSystem::CopyMonitorsSeeingObject(const WorldObjectRef& object, std::vector<MonitorListEntry>& out) const
{
    const std::vector<MonitorListEntry>& entries = GetMonitorsSeeingObject(object.instanceID).Entries();
    out.insert(out.end(), entries.begin(), entries.end());
    return true;
}

// Builds three text sections, one per membership map. An entry at index 0 with count 2 starts as "
// 0 (2). " followed by the formatted id.
RefString MonitorSystem::DumpMonitors(WorldEntity* object) const
{
    const InstanceID id = IdOf(object);
    const auto& state = GetVolumeMonitorState();
    RefString text;
    const auto section = [&](const char* heading, const MonitorMembershipMap& map) {
        RefString line;
        // The heading is itself the format string, so each one must contain exactly one 64-bit
        // conversion for the object id.
        line.Format(heading, static_cast<unsigned long long>(id));
        text.AppendString(line);
        const auto& entries = map.Get(id).Entries();
        if (entries.empty()) text.Append("NONE\n");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            line.Format("  %d (%d). %s\n", static_cast<int>(i), entries[i].count, entries[i].id.Format().CStr());
            text.AppendString(line);
        }
        text.Append("\n");
    };
    section("Monitors containing object 0x%016I64X:\n", state.containing);
    section("Monitors covering object 0x%016I64X:\n", state.covering);
    section("Monitors visible to object 0x%016I64X:\n", state.visible);
    return text;
}

std::uint64_t MonitorSystem::GetMonitorCount() const
{
    return GetVolumeMonitorState().residentMonitors;
}

std::uint64_t MonitorSystem::GetShadowMonitorCount() const
{
    return GetVolumeMonitorState().residentShadows;
}

// Opens a change during which notices are suppressed, and records which monitors see the object
// now. EndObjectChange must follow: it clears the flag and reports the net difference.
void MonitorSystem::BeginObjectChange(WorldEntity* entity)
{
    MonitorNoticesSuppressed = true;
    if (entity == nullptr) return;
    MonitorList& list = ListOf(entity->instanceID);
    // A repeated begin keeps the first snapshot, so the final comparison still runs against the
    // state before the whole change.
    if (list.snapshot) return;
    const MonitorEntryList& seen = GetVolumeMonitorState().visible.Get(entity->instanceID);
    // No snapshot is made when no monitor sees the object; EndObjectChange then treats the old
    // side as empty.
    if (seen.Empty()) return;
    auto snapshot = std::make_unique<MonitorSnapshot>();
    for (const MonitorListEntry& entry : seen.Entries()) {
        ShadowMonitor* first = FirstShadowOf(entry.id.guid);
        // The listener is saved now because the shadow may be gone by the end of the change, when
        // the leave call still needs someone to notify.
        snapshot->Store(entry.id, first != nullptr ? first->GetListener() : nullptr);
    }
    list.snapshot = std::move(snapshot);
}

// Only lifts the suppression; a stored snapshot stays until EndObjectChange compares it.
void MonitorSystem::ResumeMonitorNotices(WorldEntity*)
{
    MonitorNoticesSuppressed = false;
}

// Compares the monitors seeing the object now with the snapshot and sends one enter or leave call
// per real difference. A monitor that was left and entered again during the change produces no
// call.
void MonitorSystem::EndObjectChange(WorldEntity* entity)
{
    MonitorNoticesSuppressed = false;
    if (entity == nullptr) return;
    const InstanceID id = entity->instanceID;
    MonitorList* list = FindList(id);
    if (list == nullptr) return;
    WorldObjectRef ref;
    WorldEntity* found = nullptr;
    MonitorObjectOf(id, found, ref);
    // A copy, since the listener calls below may change the visible map.
    const std::vector<MonitorListEntry> now = GetVolumeMonitorState().visible.Get(id).Entries();
    // Moving the snapshot out frees the slot for a new change begun by a listener, while this
    // local keeps the entries alive that the old pointers refer to.
    std::unique_ptr<MonitorSnapshot> before = std::move(list->snapshot);
    std::vector<const MonitorSnapshot::Entry*> old;
    if (before)
        for (const auto& [guid, entry] : before->Entries())
            old.push_back(&entry);
    // Asks the shadows directly just before each call, because an earlier listener may already
    // have changed what the lists say.
    const auto seenByAnyShadow = [id](const GUID& monitor) {
        const auto& shadows = ShadowsOfMonitor(monitor);
        return std::any_of(shadows.begin(), shadows.end(), [id](ShadowMonitor* s) { return s->Sees(id); });
    };
    // Both lists are in GUID byte order: one merge walk yields both differences.
    std::size_t i = 0;
    std::size_t j = 0;
    // With now {1, 3} and old {1, 2}: 1 is in both and is passed over, 2 is only old and gets a
    // leave, then 3 is only new and gets an enter.
    while (i < now.size() || j < old.size()) {
        // The end tests come first so that neither list is read past its end; once one side is
        // used up, the rest is taken from the other.
        const bool takeNew = j == old.size() || (i < now.size() && MonitorGuidLess(now[i].id.guid, old[j]->id.guid));
        const bool takeOld = i == now.size() || (j < old.size() && MonitorGuidLess(old[j]->id.guid, now[i].id.guid));
        if (takeNew) {
            const MonitorID& monitor = now[i++].id;
            if (seenByAnyShadow(monitor.guid))
                if (ShadowMonitor* first = FirstShadowOf(monitor.guid))
                    CallEnterMonitor(first->GetListener(), monitor, ref, kMonitorReasonMembership);
        } else if (takeOld) {
            const MonitorSnapshot::Entry& entry = *old[j++];
            if (!seenByAnyShadow(entry.id.guid))
                CallLeaveMonitor(entry.listener.Get(), entry.id, ref, kMonitorReasonMembership);
        } else {
            ++i;
            ++j;
        }
    }
    // BeginObjectChange may have created this list just to hold the snapshot. It is dropped unless
    // it has monitors or a listener has stored a new snapshot.
    if (list->records.empty() && !list->snapshot) m_lists.erase(id);
}

// Makes the shadows of every monitor listed for the object forget it, in the visible, covering and
// containing maps in turn.
void MonitorSystem::RemoveObjectFromMonitors(WorldEntity* entity)
{
    if (entity == nullptr) return;
    const InstanceID id = entity->instanceID;
    auto& state = GetVolumeMonitorState();
    for (MonitorMembershipMap* map : {&state.visible, &state.covering, &state.containing}) {
        for (const MonitorListEntry& entry : map->Get(id).Entries())
            for (ShadowMonitor* shadow : ShadowsOfMonitor(entry.id.guid))
                shadow->Forget(id);
        // The object's row goes last, because the loop above reads it to find the shadows.
        map->Erase(id);
    }
}

namespace {
std::uint32_t g_cellLoadShadows = 0;
} // namespace

std::uint32_t GetCellLoadShadowCount()
{
    return g_cellLoadShadows;
}

// Puts back the shadows of all monitors registered for a cell that has just become available,
// provided their owner and record can still be found.
void MonitorSystem::OnCellLoaded(const CellLocation& cell)
{
    auto entry = m_monitorsByCell.find(cell);
    if (entry == m_monitorsByCell.end()) return;
    // Copied because the messages are sent directly and may change the registered set during the
    // loop.
    const std::vector<GUID> monitors(entry->second.begin(), entry->second.end());
    for (const GUID& guid : monitors) {
        auto owner = m_ownerOf.find(guid);
        if (owner == m_ownerOf.end() || GetEntityByInstanceID(owner->second) == nullptr) continue;
        MonitorList* list = FindList(owner->second);
        MonitorRecord* record = list != nullptr ? list->Find(guid) : nullptr;
        if (record == nullptr) continue;
        auto& excl = record->exclusion;
        for (std::size_t k = 0; k < excl.size(); ++k) {
            if (excl[k].SameFields(cell)) {
                // The order of exclusions carries no meaning, so the last one fills the gap. The
                // cell is loaded now and must no longer be skipped by later adds, updates and
                // removals.
                excl[k] = excl.back();
                excl.pop_back();
                break;
            }
        }
        // A fresh version makes this add later than any stamp sent before: after a removal stamped
        // 7 the add carries at least 8 and is accepted.
        const std::uint32_t version = ++list->version;
        ++g_cellLoadShadows;
        SendShadowMessage(*this, new AddShadowMessage(PlacementFor(*record, version, cell)), cell, true);
    }
}

// Only the number of calls matters here; the location is not used.
void MonitorSystem::NotifyPhysicsWorldCreated(const CellLocation& landblock)
{
    (void)landblock;
    ++m_worldsCreated;
}

// With 3 items queued at the start, at most 1027 run; whatever remains waits for the next call.
// The bound keeps work that keeps posting more work from looping forever.
void MonitorSystem::RunPostedWork()
{
    // Work posted by the work itself runs in the same call, up to what was queued plus a bound.
    std::size_t budget = m_posted.size() + 1024;
    while (!m_posted.empty() && budget-- > 0) {
        // The item is moved out and popped before it runs, because running it may add to the same
        // queue.
        auto work = std::move(m_posted.front());
        m_posted.pop_front();
        work();
    }
}

namespace {

// A resident count of the volume monitors, published as a named process counter.
class MonitorResidentCounter final : public StatObject {
public:
    MonitorResidentCounter(const char* name, const char* help, std::uint64_t VolumeMonitorState::*count)
        : StatObject(0, RefWString::FromAnsi(name), RefWString::FromAnsi(help)), m_count(count)
    {
    }
    // Reads the shared state at the time of the query through the member pointer, so the counter
    // keeps no copy that could go stale.
    std::uint64_t GetValue() const override { return GetVolumeMonitorState().*m_count; }

private:
    // The private destructor keeps the counter off the stack; its lifetime is governed by its
    // reference count.
    ~MonitorResidentCounter() override = default;
    std::uint64_t VolumeMonitorState::*m_count;
};

void RegisterMonitorCounter(const char* name, const char* help, std::uint64_t VolumeMonitorState::*count)
{
    // A counter of that name already registered keeps serving; the new one then lives only
    // until this release.
    (new MonitorResidentCounter(name, help, count))->Release();
}

} // namespace

void RegisterMonitorCounters()
{
    RegisterMonitorCounter("Monitor_ResidentMonitors_Counter", "Number of resident monitors in the current process.",
                           &VolumeMonitorState::residentMonitors);
    RegisterMonitorCounter("Monitor_ResidentShadowMonitors_Counter",
                           "Number of resident shadow monitors in the current process.",
                           &VolumeMonitorState::residentShadows);
}

// Can be called repeatedly: the counters are offered each time, but an installed service is left
// in place.
void RegisterMonitorSystemService()
{
    RegisterMonitorCounters();
    if (MonitorSystem::GetService() != nullptr) return;
    auto* system = new MonitorSystem();
    MonitorSystem::SetService(system);
    SetPhysicsObjectTracking(system);
    // Found by class id too; the creation reference stays with the installed service.
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Register(MonitorSystem::ClassId, system);
}

// Undoes the registration and gives up the creation reference. If that was the last one, the
// destructor also clears the service pointer and the object tracking.
void UnregisterMonitorSystemService()
{
    MonitorSystem* system = MonitorSystem::GetService();
    if (system == nullptr) return;
    if (ServiceRegistry* registry = ServiceRegistry::Get()) {
        // The holder lives in this inner block, so what it holds is let go before the final
        // Release below.
        InterfaceHolder<MonitorSystem> registered;
        GetServiceByGuid(registered, MonitorSystem::ClassId);
        // The entry is removed only if it is this system, so another object registered under the
        // same class id is left alone.
        if (registered.Get() == system) registry->Unregister(MonitorSystem::ClassId);
    }
    system->Release();
}
