/*
 * Takes placed objects through maps keyed by instance id: a creation is pending, then live or
 * failed, and the removal schedule takes live and failed ones out again. Update stores the player
 * position, visits landblock sets, drains due removals and then unloads landblocks whose deadline
 * has passed. Landblock sets enter through RequestLandblock and OnPrefetchComplete; watched
 * objects bypass them and are measured one by one when the visit list is rebuilt. ResetAll takes
 * everything out of the world and makes the next Update start with a rebuild. The functions at the
 * end publish a streamer through the service registry, behind a reference-counted holder that can
 * be detached from it.
 */
#include "engine/client/objmaint/StaticObjectStreamer.h"

#include <algorithm>
#include <strings.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Leaves out the square root, so callers must compare the result with squared limits: 9 units is
// tested as 81.
float DistanceSquared(const CellLocation& a, const CellLocation& b)
{
    const Vec3 v = a.VectorTo(b);
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

bool SameLandblock(const CellLocation& a, const CellLocation& b)
{
    return a.SameFields(b);
}

// A strict weak order: out-of-range entries first, then the most recently processed; the
// list is worked from its end.
bool VisitPrecedes(const StaticObjectStreamer::LandblockVisit& a, const StaticObjectStreamer::LandblockVisit& b)
{
    // With in-range entries last processed at 5.0 and 3.0 and an out-of-range one at 1.0, the
    // order is 1.0, 5.0, 3.0, so the visit starts with 3.0 at the back and reaches the
    // out-of-range block last.
    if (a.inRange != b.inRange) return !a.inRange;
    return a.lastProcessed > b.lastProcessed;
}

} // namespace

StaticObjectStreamer::StaticObjectStreamer(StreamerWorld& world, FrameTiming& timing)
    : m_world(world), m_timing(timing)
{
}

// The reset calls into the world and the timing object, so both must outlive the streamer.
StaticObjectStreamer::~StaticObjectStreamer()
{
    ResetAll();
}

std::uint64_t StaticObjectStreamer::BlockKey(const CellLocation& block)
{
    // Packs the fields side by side from the high bits down, keeping the low 16 bits of the
    // region. Region 1, block 2/3, cell 4, instance 5 gives 0x0001020300040005.
    return (std::uint64_t{static_cast<std::uint32_t>(block.region) & 0xFFFFu} << 48) |
           (std::uint64_t{block.blockX} << 40) | (std::uint64_t{block.blockY} << 32) |
           (std::uint64_t{block.cell} << 16) | block.instance;
}

void StaticObjectStreamer::Initialize()
{
    // One recognised name is enough, because the handler reads both the shadow and the distance
    // option whichever of the names it is given.
    OnRenderOptionChanged("Render.ObjectDrawDistance");
}

void StaticObjectStreamer::Update(const Position& player)
{
    // Stored before any work because prefetch answers, mode changes and watched-object removal use
    // this position between updates. Visits come before unloading, so a landblock found in range
    // again leaves the unload schedule before expired entries are looked at.
    m_currentPosition = player;
    ProcessVisitList(m_currentPosition);
    DrainRemovals(false);
    UnloadExpiredLandblocks();
}

// --- Landblocks -----------------------------------------------------------------------------

void StaticObjectStreamer::ProcessVisitList(const Position& pos)
{
    // The list survives while both positions are valid, share the same location fields and lie at
    // most 9 units apart; exactly 9 still keeps it. An invalid reference, as ResetAll leaves it,
    // forces a rebuild.
    const bool keep = m_referencePosition.IsLocationValid() && pos.IsLocationValid() &&
                      m_referencePosition.SameFields(pos) && DistanceSquared(m_referencePosition, pos) <= 81.0f;
    if (!keep) {
        RequestLandblocksAround(pos);
        RebuildVisitList(pos);
        UpdateWatchedObjects(pos);
        // Must come after UpdateWatchedObjects, which compares the old reference instance with the
        // new one to find objects left behind in the previous instance.
        m_referencePosition = pos;
        ++m_rebuilds;
    }
    // The base is in milliseconds: 1.0 gives 2000 microseconds.
    const std::uint64_t budget =
        m_timing.MicrosecondsToTicks(static_cast<std::uint64_t>(static_cast<double>(m_budgetBase) * 2000.0));
    const std::uint64_t start = m_timing.Counter();
    while (!m_visitList.empty()) {
        // Checked before each landblock and not during one, so a long Select can overrun the
        // budget, while a budget of zero visits nothing. Entries that are left wait for the next
        // frame.
        if (m_timing.Counter() - start >= budget) break;
        const CellLocation block = m_visitList.back().location;
        const auto found = m_landblockSets.find(BlockKey(block));
        if (found != m_landblockSets.end()) {
            LandblockObjectSet& set = *found->second;
            const auto scheduled = std::find_if(m_unloadSchedule.begin(), m_unloadSchedule.end(),
                                                [&](const auto& r) { return SameLandblock(r.first, block); });
            // True from Select takes the block off the unload schedule. False adds it once: an
            // entry already there keeps its first deadline, so repeated visits out of range do not
            // postpone the unload.
            if (set.Select(*this, pos, false)) {
                set.lastProcessed = m_timing.FrameClock();
                if (scheduled != m_unloadSchedule.end()) m_unloadSchedule.erase(scheduled);
            } else if (scheduled == m_unloadSchedule.end()) {
                // The delay is constant and entries go to the tail, so the schedule stays ordered
                // by deadline as long as the frame clock does not run backwards.
                // UnloadExpiredLandblocks relies on that order and looks only at the front.
                m_unloadSchedule.emplace_back(block, m_timing.FrameClock() + kUnloadDelay);
            }
        }
        m_processedLandblocks.push_back(block);
        m_visitList.back() = LandblockVisit{};
        m_visitList.pop_back();
    }
}

void StaticObjectStreamer::RebuildVisitList(const Position& pos)
{
    m_processedLandblocks.clear();
    m_visitList.clear();
    for (const auto& [key, set] : m_landblockSets) {
        m_visitList.push_back(
            LandblockVisit{set->location, set->lastProcessed, IsLandblockInRadius(set->location, pos, m_landblockRadius)});
    }
    std::sort(m_visitList.begin(), m_visitList.end(), VisitPrecedes);
}

void StaticObjectStreamer::RequestLandblocksAround(const Position& pos)
{
    std::vector<CellLocation> blocks;
    CollectLandblocksAround(pos, m_landblockRadius, blocks);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) RequestLandblock(*it);
}

void StaticObjectStreamer::RequestLandblock(const CellLocation& block)
{
    const std::uint64_t key = BlockKey(block);
    const auto found = m_landblockSets.find(key);
    // A set that is already loaded needs no new prefetch. It is selected again instead, with a
    // position built from the block itself and not from the player.
    if (found != m_landblockSets.end() && found->second->loaded) {
        Position origin;
        origin.AssignLocation(block);
        found->second->Select(*this, origin, true);
        return;
    }
    // One request per key. A second emplace would not insert, and the raw pointer submitted below
    // would then refer to a request that no longer exists.
    if (m_pendingPrefetches.count(key) != 0) return;
    auto request = std::make_unique<LandblockPrefetchRequest>(block);
    LandblockPrefetchRequest* raw = request.get();
    // The map owns the request before it is submitted, so an answer that arrives inside
    // SubmitPrefetch already finds it.
    m_pendingPrefetches.emplace(key, std::move(request));
    m_world.SubmitPrefetch(raw);
}

void StaticObjectStreamer::OnPrefetchComplete(LandblockPrefetchRequest* request)
{
    if (request == nullptr) return;
    const CellLocation block = request->GetLocation();
    const std::uint64_t key = BlockKey(block);
    const auto pending = m_pendingPrefetches.find(key);
    // Only the request currently held for this block is accepted; an answer for a different
    // request is dropped.
    if (pending == m_pendingPrefetches.end() || pending->second.get() != request) return;
    // Ownership moves to this local, which keeps the request alive through Load and frees it on
    // return. With the map entry erased, the block can be requested again.
    const std::unique_ptr<LandblockPrefetchRequest> owned = std::move(pending->second);
    m_pendingPrefetches.erase(pending);

    std::unique_ptr<LandblockObjectSet>& slot = m_landblockSets[key];
    // An existing set for the block is reused and loaded again, so pointers to it stay valid.
    if (!slot) slot = std::make_unique<LandblockObjectSet>();
    LandblockObjectSet& set = *slot;
    set.Load(*owned, *this);
    if (set.Select(*this, m_currentPosition, false)) set.lastProcessed = m_timing.FrameClock();
    if (std::none_of(m_processedLandblocks.begin(), m_processedLandblocks.end(),
                     [&](const CellLocation& l) { return SameLandblock(l, block); })) {
        m_processedLandblocks.push_back(block);
    }
    // The block has just been selected, so the running visit pass need not do it again. Order is
    // kept because the remaining entries are still worked from the sorted end.
    RemoveFromVisitList(block, true);
}

void StaticObjectStreamer::RemoveFromVisitList(const CellLocation& block, bool keepOrder)
{
    const auto it = std::find_if(m_visitList.begin(), m_visitList.end(),
                                 [&](const LandblockVisit& v) { return SameLandblock(v.location, block); });
    if (it == m_visitList.end()) return;
    // Without keepOrder the last entry fills the gap, which avoids shifting the others but gives
    // up the sort order until the next rebuild.
    if (keepOrder) {
        m_visitList.erase(it);
    } else {
        *it = m_visitList.back();
        m_visitList.back() = LandblockVisit{};
        m_visitList.pop_back();
    }
}

void StaticObjectStreamer::RemoveProcessed(const CellLocation& block)
{
    // The processed list has no meaningful order, so the last element simply replaces the removed
    // one.
    const auto it = std::find_if(m_processedLandblocks.begin(), m_processedLandblocks.end(),
                                 [&](const CellLocation& l) { return SameLandblock(l, block); });
    if (it == m_processedLandblocks.end()) return;
    *it = m_processedLandblocks.back();
    m_processedLandblocks.pop_back();
}

void StaticObjectStreamer::UnloadExpiredLandblocks()
{
    // An entry whose deadline equals the frame clock counts as expired. The front has the earliest
    // deadline, so the first one still in the future ends the loop.
    while (!m_unloadSchedule.empty() && !(m_unloadSchedule.front().second > m_timing.FrameClock())) {
        const CellLocation block = m_unloadSchedule.front().first;
        const auto found = m_landblockSets.find(BlockKey(block));
        if (found != m_landblockSets.end()) {
            // The set gives its data back to the world before it is destroyed, and its block then
            // leaves both visit bookkeeping lists.
            found->second->ReleaseData(m_world);
            m_landblockSets.erase(found);
            RemoveProcessed(block);
            RemoveFromVisitList(block, false);
        }
        m_unloadSchedule.pop_front();
    }
}

const LandblockObjectSet* StaticObjectStreamer::FindSet(const CellLocation& block) const
{
    const auto found = m_landblockSets.find(BlockKey(block));
    return found != m_landblockSets.end() ? found->second.get() : nullptr;
}

bool StaticObjectStreamer::IsUnloadScheduled(const CellLocation& block) const
{
    return std::any_of(m_unloadSchedule.begin(), m_unloadSchedule.end(),
                       [&](const auto& r) { return SameLandblock(r.first, block); });
}

bool StaticObjectStreamer::IsPrefetchPending(const CellLocation& block) const
{
    return m_pendingPrefetches.count(BlockKey(block)) != 0;
}

// Ready means that no creation counted for readiness is outstanding and that each landblock around
// the position has a loaded set with its outdoor or indoor pass done. Objects made with
// countsForReadiness false, such as watched ones, do not hold it back.
bool StaticObjectStreamer::IsAreaReady(const Position& where) const
{
    if (m_readinessCreations.Count() != 0) return false;
    if (where.blockX == kNoBlock || where.blockY == kNoBlock) return false;
    std::vector<CellLocation> blocks;
    CollectLandblocksAround(where, m_landblockRadius, blocks);
    for (const CellLocation& block : blocks) {
        const LandblockObjectSet* set = FindSet(block);
        if (set == nullptr || !set->loaded || !(set->outdoorPassDone || set->indoorPassDone)) return false;
    }
    return true;
}

void StaticObjectStreamer::SetReducedMode(bool reduced)
{
    // Nothing is reselected when the mode stays the same. On a change every set runs Select at
    // once and does not wait for its turn in the visit list.
    if (reduced == m_reducedMode) return;
    m_reducedMode = reduced;
    for (auto& [key, set] : m_landblockSets) set->Select(*this, m_currentPosition, true);
}

void StaticObjectStreamer::OnRenderOptionChanged(const char* name)
{
    if (name == nullptr) return;
    if (strcasecmp(name, "Render.ObjectDrawDistance") != 0 &&
        strcasecmp(name, "Render.LandscapeStaticObjectShadows") != 0 &&
        strcasecmp(name, "Render.ShadowMapQuality") != 0) {
        return;
    }
    const char* shadows = m_world.GetRenderOption("Render.LandscapeStaticObjectShadows");
    const char* distance = m_world.GetRenderOption("Render.ObjectDrawDistance");
    float factor = 1.0f;
    bool reduced = false;
    // Ranges shrink only while these shadows are disabled; otherwise, or when an option is
    // missing, the factor stays 1.
    if (shadows != nullptr && distance != nullptr && strcasecmp(shadows, "Disabled") == 0) {
        if (strcasecmp(distance, "Low") == 0) {
            // Factors apply to squared ranges, so 0.36 leaves 60 percent of the distance and 0.64
            // leaves 80 percent. A range of 100 gives 10000 * 0.36 = 3600, which is 60 units.
            factor = 0.36f;
            reduced = true;
        } else if (strcasecmp(distance, "Medium") == 0) {
            factor = 0.64f;
            reduced = true;
        }
    }
    // Set before SetReducedMode, so that the selection it triggers can already read the new
    // factor.
    m_nearRangeFactor = factor;
    SetReducedMode(reduced);
    m_watchedRangeFactor = factor;
}

void StaticObjectStreamer::ResetAll()
{
    // Ids are copied out first because cancelling and removing change the maps being walked.
    std::vector<InstanceID> ids;
    for (auto it = m_pendingCreations.Begin(); it != m_pendingCreations.End(); it.Next()) ids.push_back(it->key);
    for (const InstanceID id : ids) CancelPending(id);
    ids.clear();
    for (auto it = m_liveObjects.Begin(); it != m_liveObjects.End(); it.Next()) ids.push_back(it->key);
    for (const InstanceID id : ids) ScheduleRemoval(id, true);
    // Forced draining ignores due times, the budget and fading, so the schedule is empty
    // afterwards. It also takes records that were waiting out their delay.
    DrainRemovals(true);
    m_failedCreations.Clear();
    for (auto& [key, set] : m_landblockSets) set->ReleaseData(m_world);
    m_landblockSets.clear();
    m_unloadSchedule.clear();
    m_processedLandblocks.clear();
    m_visitList.clear();
    m_watchedObjects.Clear();
    m_referencePosition = InvalidPosition;
}

// --- Placed object instances ------------------------------------------------------------------

void StaticObjectStreamer::Create(const PlacedObjectRef& entry, bool countsForReadiness)
{
    const InstanceID id = entry->id;
    // Scene objects are made synchronously: they are live on return, never pending, and do not
    // count for readiness. The caller must make sure the id is not instanced yet.
    if (entry->kind == 2 || entry->kind == 9) {
        const std::uint64_t handle = m_world.CreateSceneObject(*entry);
        m_liveObjects.Set(id, entry);
        m_sceneObjects.Set(id, handle);
        return;
    }
    // An answer may arrive before CreateEntityAsync returns, when its handle is not yet linked to
    // an id. The flag makes OnEntityCreated queue such an answer until the maps are filled.
    m_inCreate = true;
    const std::uint32_t handle = m_world.CreateEntityAsync(*entry);
    m_inCreate = false;
    m_pendingCreations.Set(id, entry);
    m_creationByHandle.Set(handle, id);
    m_handleById.Set(id, handle);
    if (countsForReadiness) m_readinessCreations.InsertKey(id);
    // An entity service that answers at once is answered now that the creation is known.
    std::vector<std::pair<WorldEntity*, std::uint32_t>> early;
    // The swap empties the member before the replay, so each queued answer is handled once.
    early.swap(m_earlyAnswers);
    for (const auto& [entity, answered] : early) OnEntityCreated(entity, answered);
}

void StaticObjectStreamer::OnEntityCreated(WorldEntity* entity, std::uint32_t handle)
{
    if (m_inCreate) {
        m_earlyAnswers.emplace_back(entity, handle);
        return;
    }
    // A cancelled creation has no handle mapping left, so a late answer ends with an empty entry
    // and its entity is removed from the world again.
    InstanceID id = kInvalidEntityInstanceID;
    m_creationByHandle.Get(handle, id);
    m_creationByHandle.RemoveAndDelete(handle);
    m_handleById.RemoveAndDelete(id);
    PlacedObjectRef entry;
    m_pendingCreations.Get(id, entry);
    m_pendingCreations.RemoveAndDelete(id);
    m_readinessCreations.RemoveAndDelete(id);
    if (entity != nullptr) {
        if (entry) {
            // Counted only for entities that arrive; DestroyLive takes the count back.
            if (entry->far) ++m_farLiveCount;
            m_world.PlaceEntity(entity, entry->position);
            m_liveObjects.Set(entity->instanceID, entry);
        } else {
            m_world.RemoveEntity(entity);
        }
    } else if (entry) {
        // Remembering the failure keeps IsInstanced true, so the object is not requested again on
        // each update. The record goes when its removal comes due, and a later approach can then
        // try anew.
        m_failedCreations.Set(id, entry);
    }
}

void StaticObjectStreamer::CancelPending(InstanceID id)
{
    std::uint32_t handle = 0;
    // The handle must be read before its mapping is deleted. All records are gone before the world
    // is told to cancel, so an answer arriving during that call finds no entry.
    m_handleById.Get(id, handle);
    m_pendingCreations.RemoveAndDelete(id);
    m_readinessCreations.RemoveAndDelete(id);
    m_handleById.RemoveAndDelete(id);
    m_creationByHandle.RemoveAndDelete(handle);
    m_world.CancelEntityCreation(handle);
}

void StaticObjectStreamer::ScheduleRemoval(InstanceID id, bool immediate)
{
    // An object that has not arrived has nothing to fade or linger, so its creation is cancelled
    // at once whatever the immediate flag says.
    if (m_pendingCreations.Contains(id)) {
        CancelPending(id);
        return;
    }
    // The index allows one record per id. A repeated call leaves the existing record and its due
    // time as they are.
    if ((m_liveObjects.Contains(id) || m_failedCreations.Contains(id)) && !m_removalIndex.Contains(id)) {
        const double due = m_timing.FrameClock() + (immediate ? 0.0 : kRemovalDelay);
        m_removalSchedule.push_back(ScheduledRemoval{id, due});
        // List iterators stay valid while other records are added, erased or spliced, which is
        // what lets the index store them.
        m_removalIndex.Set(id, std::prev(m_removalSchedule.end()));
    }
}

// Serves two purposes: it keeps an object that came back into range, and it clears the bookkeeping
// after a removal. In the second case the id has already left the live map, so the scene object is
// not shown again.
void StaticObjectStreamer::CancelRemoval(InstanceID id)
{
    std::list<ScheduledRemoval>::iterator record;
    if (m_removalIndex.Get(id, record)) {
        m_removalSchedule.erase(record);
        m_removalIndex.RemoveAndDelete(id);
    }
    if (WorldEntity* entity = m_world.FindEntity(id)) {
        if (m_world.HasFadeMark(entity)) m_world.SetFadeMark(entity, false);
    }
    std::uint64_t handle = 0;
    PlacedObjectRef entry;
    if (m_sceneObjects.Get(id, handle) && m_liveObjects.Get(id, entry)) m_world.ShowSceneObjectAgain(entry->kind, handle);
}

// Removes only the world side and, for scene objects, the handle. The caller still has to drop the
// id from the live map and the removal schedule.
void StaticObjectStreamer::DestroyLive(InstanceID id, const PlacedObjectRef& entry)
{
    if (entry->kind == 2 || entry->kind == 9) {
        std::uint64_t handle = 0;
        m_sceneObjects.Get(id, handle);
        m_sceneObjects.RemoveAndDelete(id);
        m_world.RemoveSceneObject(entry->kind, handle);
        return;
    }
    if (WorldEntity* entity = m_world.FindEntity(id)) m_world.RemoveEntity(entity);
    // The check keeps the unsigned count from wrapping below zero.
    if (entry->far && m_farLiveCount != 0) --m_farLiveCount;
}

void StaticObjectStreamer::RemoveNow(InstanceID id)
{
    if (m_pendingCreations.Contains(id)) {
        CancelPending(id);
    } else if (PlacedObjectRef* live = m_liveObjects.FindValue(id)) {
        // The copy shares ownership of the entry, which must outlive its deletion from the live
        // map.
        const PlacedObjectRef entry = *live;
        DestroyLive(id, entry);
        m_liveObjects.RemoveAndDelete(id);
        CancelRemoval(id);
    } else if (m_failedCreations.RemoveAndDelete(id)) {
        CancelRemoval(id);
    }
}

// Handles due records from the front. The budget, 1800 microseconds at base 1.0, is tested after
// each record, so at least one due record is handled per call even with a zero budget.
void StaticObjectStreamer::DrainRemovals(bool force)
{
    if (m_removalSchedule.empty()) return;
    const std::uint64_t budget =
        m_timing.MicrosecondsToTicks(static_cast<std::uint64_t>(static_cast<double>(m_budgetBase) * 1800.0));
    const std::uint64_t start = m_timing.Counter();
    while (!m_removalSchedule.empty()) {
        ScheduledRemoval& head = m_removalSchedule.front();
        if (!force && head.due > m_timing.FrameClock()) break;
        const InstanceID id = head.id;
        bool faded = false;
        // A failed creation has nothing in the world, so only its records are dropped.
        if (m_failedCreations.RemoveAndDelete(id)) {
            CancelRemoval(id);
        } else {
            PlacedObjectRef entry;
            m_liveObjects.Get(id, entry);
            if (entry && entry->kind != 2 && entry->kind != 9 && !force) {
                WorldEntity* entity = m_world.FindEntity(id);
                // A visible entity gets a fade first. Falling due at 115.0 it is marked and moved
                // to 116.6; when that time comes it is destroyed if the fade has ended, or given
                // another 1.6 seconds if it is still running. Hidden entities and scene objects
                // skip this step.
                if (entity != nullptr && m_world.IsShownInCurrentView(entity) &&
                    (!m_world.HasFadeMark(entity) || m_world.IsFadeInProgress(entity))) {
                    m_world.SetFadeMark(entity, true);
                    head.due = m_timing.FrameClock() + kFadeDelay;
                    // Splicing moves the node without copying it, so the iterator held in the
                    // removal index still points to this record.
                    m_removalSchedule.splice(m_removalSchedule.end(), m_removalSchedule, m_removalSchedule.begin());
                    faded = true;
                }
            }
            if (!faded) {
                if (entry) DestroyLive(id, entry);
                m_liveObjects.RemoveAndDelete(id);
                CancelRemoval(id);
            }
        }
        if (!force && m_timing.Counter() - start >= budget) break;
        // A fading head pushed to the tail is not looked at again this frame unless due.
        if (faded && m_removalSchedule.front().id == id) break;
    }
}

// --- Watched objects ------------------------------------------------------------------------

void StaticObjectStreamer::AddWatchedObject(const LandblockPlacement& record)
{
    if (m_watchedObjects.Contains(record.id)) return;
    auto entry = std::make_shared<PlacedObjectEntry>();
    // Copies just the shared base fields; the range is converted separately below.
    static_cast<PlacedObjectFields&>(*entry) = record;
    // A negative range means absent and becomes 1000 units, squared. A range of 50 gives 2500,
    // while 0 gives 0, which the strict comparison in UpdateWatchedObjects never accepts.
    entry->rangeSquared = record.propertyRange >= 0.0f ? record.propertyRange * record.propertyRange : 1000000.0f;
    entry->far = true;
    entry->near = false;
    m_watchedObjects.Set(record.id, entry);
}

void StaticObjectStreamer::AddWatchedObject(const PlacedObjectRef& entry)
{
    if (entry == nullptr || m_watchedObjects.Contains(entry->id)) return;
    m_watchedObjects.Set(entry->id, entry);
}

void StaticObjectStreamer::RemoveWatchedObject(const LandblockPlacement& record)
{
    RemoveWatchedObject(record.id);
}

void StaticObjectStreamer::RemoveWatchedObject(InstanceID record)
{
    m_watchedObjects.RemoveAndDelete(record);
    InstanceID id = record;
    // The watched map uses the id as it was recorded, but instances are created under the id with
    // the player's instance written in, so the removal must look for that one.
    SetInstanceOfInstanceID(m_currentPosition.instance, id);
    ScheduleRemoval(id, true);
}

void StaticObjectStreamer::UpdateWatchedObjects(const Position& pos)
{
    // After an instance change the objects made for the old instance carry its number in their
    // ids. They are scheduled with the normal delay, and the loop below works with ids of the new
    // instance.
    if (pos.instance != m_referencePosition.instance) {
        for (auto it = m_watchedObjects.Begin(); it != m_watchedObjects.End(); it.Next()) {
            InstanceID old = it->key;
            SetInstanceOfInstanceID(m_referencePosition.instance, old);
            ScheduleRemoval(old, false);
        }
    }
    std::vector<PlacedObjectRef> watched;
    // Working on a copy of the references keeps the loop independent of changes to the map.
    for (auto it = m_watchedObjects.Begin(); it != m_watchedObjects.End(); it.Next()) watched.push_back(it->value);
    for (const PlacedObjectRef& entry : watched) {
        InstanceID id = entry->id;
        SetInstanceOfInstanceID(pos.instance, id);
        Position where = entry->position;
        where.instance = pos.instance;
        if (!m_world.ConditionHolds(*entry, where)) {
            // A failed condition removes the object at once, without the delay or the fade that
            // leaving range allows.
            RemoveNow(id);
            continue;
        }
        // Both sides are squared: a range of 50 at factor 0.64 gives 1600, so the object appears
        // nearer than 40 units. An instanced object, including a failed one, just has its removal
        // cancelled.
        if (entry->rangeSquared * m_watchedRangeFactor > DistanceSquared(pos, where)) {
            if (IsInstanced(id)) {
                CancelRemoval(id);
            } else {
                // The entry is shared with the watched map, so this rewrites the stored id and
                // instance as well; the map key stays unchanged.
                entry->id = id;
                entry->position.instance = pos.instance;
                Create(entry, false);
            }
        } else {
            ScheduleRemoval(id, false);
        }
    }
}

// --- Service registration ---------------------------------------------------------------------

HRESULT StaticObjectStreamerService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        // The caller receives its own reference and must release it.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t StaticObjectStreamerService::Release()
{
    // The count is kept in a local because the member no longer exists after the delete.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

namespace {

StaticObjectStreamerService* RegisteredService()
{
    IUnknown* object = GetRegisteredService(StaticObjectStreamer::ClassId);
    if (object == nullptr) return nullptr;
    auto* service = dynamic_cast<StaticObjectStreamerService*>(object);
    // Gives back the reference obtained from the lookup, also when the cast fails. The returned
    // pointer therefore carries no reference and is meant for immediate use while the registry
    // holds the service.
    object->Release();
    return service;
}

} // namespace

bool RegisterStaticObjectStreamer(StaticObjectStreamer* streamer)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr || streamer == nullptr) return false;
    auto* service = new StaticObjectStreamerService(*streamer);
    const HRESULT result = registry->Register(StaticObjectStreamer::ClassId, service);
    // The service starts with one reference, owned here. Releasing it leaves the lifetime to
    // whatever references the registry holds.
    service->Release();
    return result >= 0;
}

void UnregisterStaticObjectStreamer(StaticObjectStreamer* streamer)
{
    StaticObjectStreamerService* service = RegisteredService();
    // Another streamer may have been registered meanwhile; its service is left alone.
    if (service == nullptr || service->GetStreamer() != streamer) return;
    // Detaching first means that anyone still holding the service gets null from GetStreamer and
    // not a pointer to a streamer that may be gone.
    service->Detach();
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(StaticObjectStreamer::ClassId);
}

StaticObjectStreamer* GetStaticObjectStreamer()
{
    StaticObjectStreamerService* service = RegisteredService();
    return service != nullptr ? service->GetStreamer() : nullptr;
}
