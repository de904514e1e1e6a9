/*
 * Sorts a landblock's placements by visibility range and turns a player position into create and
 * remove calls on the streamer. A prefetch request names the data to fetch and records what
 * arrived; Load holds that data and fills the far, normal and near maps. Select then works from
 * those maps, and its two pass flags keep a side's full pass from repeating until the landblock
 * leaves range or force is set. ReleaseData gives back what Load held.
 */
#include "engine/client/objmaint/LandblockObjectSet.h"

#include <cstdlib>

#include "engine/client/objmaint/StaticObjectStreamer.h"

// A range of 200 is neither far nor near; one of 10 is near and becomes 25. Zero counts as near
// but is not raised, so in Select its squared range never exceeds a distance. A negative range
// gets neither flag.
void ClassifyVisibilityRange(float propertyRange, float lightRange, float& outRange, bool& outFar, bool& outNear)
{
    float range = propertyRange > lightRange ? propertyRange : lightRange;
    outFar = range >= 250.0f;
    if (range < 0.0f) {
        outNear = false;
    } else {
        outNear = range <= 160.0f;
        if (outNear && range < 25.0f && range != 0.0f) range = 25.0f;
    }
    outRange = range;
}

bool IsLandblockInRadius(const CellLocation& block, const CellLocation& position, std::int32_t radius)
{
    if (block.blockX == kNoBlock || block.blockY == kNoBlock || position.blockX == kNoBlock ||
        position.blockY == kNoBlock) {
        return false;
    }
    if (block.region != position.region || block.instance != position.instance) return false;
    return std::abs(static_cast<int>(block.blockX) - static_cast<int>(position.blockX)) <= radius &&
           std::abs(static_cast<int>(block.blockY) - static_cast<int>(position.blockY)) <= radius;
}

void CollectLandblocksAround(const CellLocation& position, std::int32_t radius, std::vector<CellLocation>& out)
{
    if (position.blockX == kNoBlock || position.blockY == kNoBlock) return;
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int x = position.blockX + dx;
            const int y = position.blockY + dy;
            // Tested while still int, because -1 narrowed to a byte would wrap to 255. At block
            // (0, 0) with radius 1 this leaves four of the nine candidates.
            if (x < 0 || y < 0 || x >= kNoBlock || y >= kNoBlock) continue;
            CellLocation block;
            block.region = position.region;
            block.blockX = static_cast<std::uint8_t>(x);
            block.blockY = static_cast<std::uint8_t>(y);
            block.cell = CellOutside;
            block.instance = position.instance;
            out.push_back(block);
        }
    }
}

void LandblockPrefetchRequest::CollectInitialDataIDs(StreamerWorld& world, std::vector<std::uint32_t>& out) const
{
    std::uint32_t id = 0;
    if (world.MakeCellDataID(kObjectListType, m_location, id)) out.push_back(id);
    if (world.MakeCellDataID(kLandBlockDataType, m_location, id)) out.push_back(id);
    static constexpr int kOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& offset : kOffsets) {
        const int x = m_location.blockX + offset[0];
        const int y = m_location.blockY + offset[1];
        if (x >= kNoBlock || y >= kNoBlock) continue;
        CellLocation neighbour = m_location;
        neighbour.blockX = static_cast<std::uint8_t>(x);
        neighbour.blockY = static_cast<std::uint8_t>(y);
        if (world.MakeCellDataID(kNeighbourType, neighbour, id)) out.push_back(id);
    }
}

void LandblockPrefetchRequest::OnDataArrived(std::uint32_t dataType, std::uint32_t dataId, std::uint32_t status)
{
    if (status == kStatusFailed) {
        if (dataType == kObjectListType) m_infoMissing = true;
        return;
    }
    // A repeated id is dropped so that Load holds it once and ReleaseData releases it once. A
    // failed fetch has already returned above and is never listed.
    for (const std::uint32_t known : m_arrived) {
        if (known == dataId) return;
    }
    m_arrived.push_back(dataId);
}

namespace {

PlacedObjectRef MakeEntry(const LandblockPlacement& record, std::uint16_t instance)
{
    auto entry = std::make_shared<PlacedObjectEntry>();
    static_cast<PlacedObjectFields&>(*entry) = record;
    SetInstanceOfInstanceID(instance, entry->id);
    entry->position.instance = instance;
    float range = -1.0f;
    ClassifyVisibilityRange(record.propertyRange, record.lightRange, range, entry->far, entry->near);
    // Kept squared so that Select can compare it with a squared distance without taking a root; a
    // range of 25 is stored as 625.
    entry->rangeSquared = range * range;
    return entry;
}

bool IsInsideCell(const CellLocation& where)
{
    return where.blockX != kNoBlock && where.blockY != kNoBlock && where.cell != CellInvalid &&
           where.cell != CellOutside;
}

} // namespace

void LandblockObjectSet::Load(const LandblockPrefetchRequest& request, StaticObjectStreamer& streamer)
{
    StreamerWorld& world = streamer.World();
    if (request.IsInfoMissing()) infoMissing = true;
    location = request.GetLocation();
    lastProcessed = streamer.Timing().FrameClock();
    loaded = true;
    dataRefs.reserve(dataRefs.size() + request.GetArrived().size());
    for (const std::uint32_t id : request.GetArrived()) {
        // Taken before the objects are read below, and noted in dataRefs so that ReleaseData can
        // pair each hold with one release.
        world.HoldData(id);
        dataRefs.push_back(id);
    }
    LandblockObjects objects;
    world.ReadLandblockObjects(location, objects);
    // With the object list missing, near streaming stays off, and Select creates near objects in
    // the ordinary pass instead of by distance.
    usesNearStreaming = !infoMissing && objects.usesNearStreaming;
    for (const LandblockPlacement& record : objects.placements) {
        PlacedObjectRef entry = MakeEntry(record, location.instance);
        entry->kind = 7;
        if (entry->far) {
            farObjects.Set(entry->id, entry);
        } else {
            normalObjects.Set(entry->id, entry);
            if (entry->near) nearObjects.Set(entry->id, entry);
        }
    }
    if (infoMissing) return;
    for (const LandblockPlacement& record : objects.decalsAndLights) {
        if (record.kind != 2 && record.kind != 9) continue;
        PlacedObjectRef entry = MakeEntry(record, location.instance);
        // A light with a range of 300 would classify as far, and Select neither checks the side of
        // far objects nor removes them. Clearing the flag puts it in the normal list, where both
        // apply.
        entry->far = false;
        // The block comes from this landblock, not from the record. The copy goes first so that
        // the frame and cell set next are the ones that remain; the cell decides on which side
        // Select counts the entry.
        entry->position.CopyLocation(location);
        entry->position.frame = record.position.frame;
        entry->position.cell = record.inside ? CellUnresolved : CellOutside;
        normalObjects.Set(entry->id, entry);
        if (entry->near) nearObjects.Set(entry->id, entry);
    }
}

bool LandblockObjectSet::Select(StaticObjectStreamer& streamer, const Position& pos, bool force)
{
    StreamerWorld& world = streamer.World();
    if (!IsLandblockInRadius(location, pos, streamer.GetLandblockRadius())) {
        // Out of range: a side whose pass never ran has had nothing created by it, so its objects
        // are left alone here.
        for (auto it = normalObjects.Begin(); it != normalObjects.End(); it.Next()) {
            const bool inside = IsInsideCell(it->value->position);
            if ((inside && indoorPassDone) || (!inside && outdoorPassDone)) streamer.ScheduleRemoval(it->key, false);
        }
        // The distance loop creates near objects without looking at their side or setting a pass
        // flag, so the flags cannot tell which exist and the whole list is scheduled.
        for (auto it = nearObjects.Begin(); it != nearObjects.End(); it.Next()) streamer.ScheduleRemoval(it->key, false);
        outdoorPassDone = false;
        indoorPassDone = false;
        return false;
    }
    // In range but not loaded yet: the pass flags stay clear, so the first call after Load runs
    // the full pass.
    if (!loaded) return true;
    const bool posInside = IsInsideCell(pos);
    // A position with a block but an invalid cell is neither inside nor outside. It starts a pass
    // only through force, and that pass is then recorded as the outdoor one.
    const bool posOutside = pos.blockX != kNoBlock && pos.blockY != kNoBlock && pos.cell == CellOutside;
    if (force || (posInside && !indoorPassDone) || (posOutside && !outdoorPassDone)) {
        // Creations may change the maps only through the streamer, never these lists.
        for (auto it = farObjects.Begin(); it != farObjects.End(); it.Next()) {
            if (!world.ConditionHolds(*it->value, location)) continue;
            streamer.CancelRemoval(it->key);
            if (!streamer.IsInstanced(it->key)) streamer.Create(it->value, true);
        }
        const bool deferNear = streamer.IsReducedMode() && usesNearStreaming;
        for (auto it = normalObjects.Begin(); it != normalObjects.End(); it.Next()) {
            const PlacedObjectRef& entry = it->value;
            if (!world.ConditionHolds(*entry, location)) {
                // This comes before the side check, so a forced pass also removes objects of the
                // other side whose condition no longer holds.
                streamer.RemoveNow(it->key);
                continue;
            }
            const bool entryInside = IsInsideCell(entry->position);
            if (posInside != entryInside) continue;
            // Left to the distance loop below, which would otherwise have to undo creations made
            // here for objects too far away.
            if (deferNear && nearObjects.Contains(it->key)) continue;
            // An object scheduled when the player left may still exist. Cancelling first keeps it,
            // and the check that follows avoids creating it twice.
            streamer.CancelRemoval(it->key);
            if (!streamer.IsInstanced(it->key)) streamer.Create(entry, true);
        }
        if (posInside) {
            indoorPassDone = true;
        } else {
            outdoorPassDone = true;
        }
    }
    if (streamer.IsReducedMode() && usesNearStreaming) {
        for (auto it = nearObjects.Begin(); it != nearObjects.End(); it.Next()) {
            const PlacedObjectRef& entry = it->value;
            const Vec3 v = pos.VectorTo(entry->position);
            const float distanceSquared = v.x * v.x + v.y * v.y + v.z * v.z;
            // With a factor of 1 and a range of 25, an object 20 away is wanted (625 > 400) and
            // one 30 away is scheduled for removal (625 < 900). This runs on each call in range,
            // not once per side.
            if (entry->rangeSquared * streamer.GetNearRangeFactor() > distanceSquared) {
                if (!streamer.IsInstanced(it->key)) {
                    streamer.Create(entry, false);
                } else {
                    streamer.CancelRemoval(it->key);
                }
            } else {
                streamer.ScheduleRemoval(it->key, false);
            }
        }
    }
    return true;
}

void LandblockObjectSet::ReleaseData(StreamerWorld& world)
{
    // The list is emptied afterwards, so a second call releases nothing; the maps and the loaded
    // flag are untouched.
    for (const std::uint32_t id : dataRefs) world.ReleaseData(id);
    dataRefs.clear();
}
