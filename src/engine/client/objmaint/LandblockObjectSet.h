// The placed objects of one loaded landblock, sorted by visibility range into far (250 and
// more), normal and near (0 to 160, also kept in normal) lists, and the landblock selection
// that decides, for a player position, which of them must exist.
//
// A landblock's full pass runs once per side (indoors, outdoors) while it stays in range;
// leaving the range schedules the removal of the side whose pass had run and of every near
// object. Far objects are never removed by the selection. Missing data never stops a load: a
// landblock without its object list keeps what its placement source gives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/client/objmaint/StreamerNeighbours.h"

class StaticObjectStreamer;

struct PlacedObjectEntry : PlacedObjectFields {
    float rangeSquared = 1000000.0f;
    bool far = false;
    bool near = false;
};
using PlacedObjectRef = std::shared_ptr<PlacedObjectEntry>;

// The range is the larger candidate; far = range >= 250; near = 0 <= range <= 160, and a
// near range below 25 other than 0 is raised to 25.
void ClassifyVisibilityRange(float propertyRange, float lightRange, float& outRange, bool& outFar, bool& outNear);

// The landblocks within radius blocks of the position's block (none without a block).
void CollectLandblocksAround(const CellLocation& position, std::int32_t radius, std::vector<CellLocation>& out);

// The landblock lies within radius blocks (on both axes) of the position's block, in the same
// region and instance.
bool IsLandblockInRadius(const CellLocation& block, const CellLocation& position, std::int32_t radius);

// A prefetch of everything a landblock's objects need.
class LandblockPrefetchRequest {
public:
    static constexpr std::uint32_t kObjectListType = 46;
    static constexpr std::uint32_t kLandBlockDataType = 17;
    static constexpr std::uint32_t kNeighbourType = 47;
    static constexpr std::uint32_t kStatusFailed = 3;

    explicit LandblockPrefetchRequest(const CellLocation& location) : m_location(location) {}

    const CellLocation& GetLocation() const { return m_location; }
    bool IsInfoMissing() const { return m_infoMissing; }
    // The object list (46) and the landblock data (17), then the type-47 data of the block
    // and of its neighbours (x + 1, y), (x, y + 1), (x + 1, y + 1) that exist.
    void CollectInitialDataIDs(StreamerWorld& world, std::vector<std::uint32_t>& out) const;
    // One fetched DataID: a failed object list marks the information missing; anything
    // that arrived is kept.
    void OnDataArrived(std::uint32_t dataType, std::uint32_t dataId, std::uint32_t status);
    const std::vector<std::uint32_t>& GetArrived() const { return m_arrived; }

private:
    CellLocation m_location;
    bool m_infoMissing = false;
    std::vector<std::uint32_t> m_arrived;
};

class LandblockObjectSet {
public:
    using EntryMap = IdHashMap<PlacedObjectRef>;

    void Load(const LandblockPrefetchRequest& request, StaticObjectStreamer& streamer);
    // True when the landblock is in range of pos.
    bool Select(StaticObjectStreamer& streamer, const Position& pos, bool force);
    void ReleaseData(StreamerWorld& world);

    CellLocation location = InvalidCellLocation;
    double lastProcessed = -1.0;
    EntryMap normalObjects{23, EntryMap::Growth::Grows};
    EntryMap farObjects{23, EntryMap::Growth::Grows};
    EntryMap nearObjects{23, EntryMap::Growth::Grows};
    bool usesNearStreaming = false;
    bool infoMissing = false;
    bool outdoorPassDone = false;
    bool indoorPassDone = false;
    bool loaded = false;
    std::vector<std::uint32_t> dataRefs;
};
