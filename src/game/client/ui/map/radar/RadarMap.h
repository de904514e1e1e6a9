// The radar's map arithmetic that needs no element: the 3 by 3 landblock window around the
// player, the landblock record cache (a fixed bucket table that never grows), the choice of a
// tile's image by map variant, the order tiles are tried for calibration, the tile origins,
// the nearest point of a destination and the 1-based min-heap that orders destinations by
// distance. Pure functions and plain containers, so each can be tested and measured alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/position/Position.h"

class PropertyCollection;

using RadarDID = std::uint32_t;

struct LandblockWindow {
    std::uint8_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool operator==(const LandblockWindow&) const = default;
};

// Always three blocks wide and tall: 0..2 at the low edge, 252..254 at the high edge.
LandblockWindow ComputeLandblockWindow(std::uint8_t x, std::uint8_t y);

// The bucket a landblock key falls in: ((((region << 8) + x) << 8) + y) << 8, plus the instance
// and the cell, modulo the bucket count, in unsigned 32-bit arithmetic.
std::uint32_t LandblockBucket(const CellLocation& location, std::uint32_t buckets);

// A landblock's map record (property 719 of its info object): the default image (0x5E2) and the
// variant entries of list 0x9D (each an image and its variant 0x2CE).
struct LandblockMapVariant {
    RadarDID image = 0;
    std::uint32_t variant = 0;
};
struct LandblockMapRecord {
    RadarDID image = 0;
    bool hasVariants = false;
    std::vector<LandblockMapVariant> variants;
    // The frame's calibration: pixels per world unit (0x2CD); 0 leaves the frame invalid.
    float scale = 0.0f;
};

// An area map's record (the property object of its record id): image 0x5E2, scale 0x2CD in
// pixels per world unit, the landblock of the image's lower-left corner (0xF9, 0x150) and the
// exploration flag 0x404; the image's natural size when the loader knows it (0 when not).
struct AreaMapRecord {
    RadarDID image = 0;
    float scale = 0.0f;
    std::int32_t blockX = 0, blockY = 0;
    bool explored = false;
    std::int32_t width = 0, height = 0;
};

// Reads an area map's record from its property object: the calibration is its nested collection
// 719. False, out untouched, when the object has no such collection; missing members stay 0 (a
// record without an image or a scale is then refused by the map frame).
constexpr std::uint32_t kMapRecordProperty = 719;
bool ReadAreaMapRecord(const PropertyCollection& object, AreaMapRecord& out);
// Reads a landblock's map record from its info object's collection 719: the default image, the
// scale and the variant entries of list 0x9D (each a collection with an image 0x5E2 and its
// variant 0x2CE; entries of another form are skipped). False, out untouched, without the
// collection.
bool ReadLandblockMapRecord(const PropertyCollection& object, LandblockMapRecord& out);

// Variant 0 always takes the default image; else the first entry of that variant, else the
// entry of variant 1, else the default.
RadarDID ChooseTileImage(const LandblockMapRecord& record, std::uint32_t variant);

// The landblock record cache: keys linked at the head of their bucket; the bucket table keeps
// the count it was made with.
class LandblockRecordCache {
public:
    explicit LandblockRecordCache(std::uint32_t buckets = 23);
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(m_buckets.size()); }
    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    const LandblockMapRecord* Find(const CellLocation& key) const;
    // A key already present keeps its record (false).
    bool Insert(const CellLocation& key, const LandblockMapRecord& record);
    bool Remove(const CellLocation& key);
    void Clear();
    // Keys in bucket order, head first within a bucket.
    std::vector<CellLocation> Keys() const;

private:
    struct Node {
        CellLocation key;
        LandblockMapRecord record;
    };
    std::vector<std::vector<Node>> m_buckets; // front of each vector is the bucket's head
    std::size_t m_size = 0;
};

// Tile 6 first, then tile 4, then every other index below the count in increasing order.
std::vector<std::int32_t> CalibrationOrder(std::int32_t itemCount);

// The lower-left pixel of tile i within a grid of w by h; false when a third of either is 0.
bool TileOrigin(std::int32_t index, std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y);

// The arrow's rotation about z for a heading in degrees: 90 - heading.
inline float ArrowRotation(float headingDegrees)
{
    return 90.0f - headingDegrees;
}

// One point of a destination: a position and a radius (negative: measured to the point moved by
// (80, 80) within its block, in the horizontal plane).
struct DestinationPoint {
    Position position;
    float radius = 0.0f;
};

// The distance from `from` to a point as the destination search measures it; false when the
// point does not count (indoors, invalid or in another region).
bool DestinationPointDistance(const Position& from, const DestinationPoint& point, float& out);

// The nearest counted point of a table: kept when it is the first counted point or strictly
// below `distance` (ties keep the earlier). True when a point improved the distance.
bool NearestDestinationPoint(const std::vector<DestinationPoint>& points, const Position& from, Position& outPosition,
                             float& distance, float& outRadius);

// The 1-based binary min-heap of {distance, DataID} entries the tracking command orders
// candidates with; 64 entries reserved at first.
class DestinationHeap {
public:
    struct Entry {
        float key = 0.0f;
        RadarDID value = 0;
    };
    DestinationHeap();
    void Push(float key, RadarDID value);
    bool Pop(Entry& out);
    std::size_t Count() const { return m_count; }

private:
    std::vector<Entry> m_entries; // position 0 unused
    std::size_t m_count = 0;
};

// Pops up to n entries of the candidates (key, id) in increasing distance.
std::vector<RadarDID> NearestByHeap(const std::vector<DestinationHeap::Entry>& candidates, std::size_t n);
