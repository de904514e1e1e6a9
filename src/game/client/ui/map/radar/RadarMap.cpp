/*
 * Works out which blocks surround a position, which image and pixel origin a tile gets, and how
 * far away destinations lie. Two readers turn a property object into plain records;
 * LandblockRecordCache keeps such records by location, and ChooseTileImage picks an image from
 * one. NearestDestinationPoint compares the distances DestinationPointDistance measures, while
 * NearestByHeap orders ready distances through a DestinationHeap. Only the cache and the heap keep
 * state between calls.
 */
#include "game/client/ui/map/radar/RadarMap.h"

#include <algorithm>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

LandblockWindow ComputeLandblockWindow(std::uint8_t x, std::uint8_t y)
{
    auto axis = [](std::uint8_t v, std::uint8_t& lo, std::uint8_t& hi) {
        lo = v > 1 ? static_cast<std::uint8_t>(v - 1) : 0;
        hi = v + 1 < 254 ? static_cast<std::uint8_t>(v + 1) : 254;
        // At an edge the clamping leaves fewer than three blocks, so the other end is pushed out:
        // 0 gives 0..1, then 0..2; 255 gives 254..254, then 252..254. The given block is therefore
        // not always the middle one.
        if (hi - lo != 2) {
            if (lo == 0) hi = 2;
            if (hi == 254) lo = 252;
        }
    };
    LandblockWindow w;
    axis(x, w.minX, w.maxX);
    axis(y, w.minY, w.maxY);
    return w;
}

std::uint32_t LandblockBucket(const CellLocation& location, std::uint32_t buckets)
{
    if (buckets == 0) return 0;
    // Three shifts by 8 follow, so only the low eight bits of the region survive. Region 1, block
    // (2, 3), instance and cell 0 give 0x01020300, which is bucket 8 of 23.
    std::uint32_t key = static_cast<std::uint32_t>(location.region);
    key = (key << 8) + location.blockX;
    key = (key << 8) + location.blockY;
    key = (key << 8) + location.instance + location.cell;
    return key % buckets;
}

RadarDID ChooseTileImage(const LandblockMapRecord& record, std::uint32_t variant)
{
    if (variant == 0 || !record.hasVariants) return record.image;
    const LandblockMapVariant* fallback = nullptr;
    for (const LandblockMapVariant& entry : record.variants) {
        if (entry.variant == variant) return entry.image;
        // The scan goes on after the fallback is found, because an exact match may still follow.
        if (entry.variant == 1 && fallback == nullptr) fallback = &entry;
    }
    return fallback != nullptr ? fallback->image : record.image;
}

namespace {
// Different keys can share a bucket, for instance when instance and cell have the same sum, so
// every field is compared.
bool SameKey(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.cell == b.cell &&
           a.instance == b.instance;
}
} // namespace

// At least one bucket must exist, since every lookup indexes the table without a check.
LandblockRecordCache::LandblockRecordCache(std::uint32_t buckets) : m_buckets(buckets == 0 ? 1 : buckets) {}

// The pointer refers into the bucket's vector: an Insert or Remove in that bucket, or a Clear, can
// invalidate it.
const LandblockMapRecord* LandblockRecordCache::Find(const CellLocation& key) const
{
    for (const Node& node : m_buckets[LandblockBucket(key, BucketCount())])
        if (SameKey(node.key, key)) return &node.record;
    return nullptr;
}

bool LandblockRecordCache::Insert(const CellLocation& key, const LandblockMapRecord& record)
{
    if (Find(key) != nullptr) return false;
    auto& bucket = m_buckets[LandblockBucket(key, BucketCount())];
    Node node;
    node.key.CopyLocation(key);
    node.record = record;
    bucket.insert(bucket.begin(), std::move(node));
    ++m_size;
    return true;
}

bool LandblockRecordCache::Remove(const CellLocation& key)
{
    auto& bucket = m_buckets[LandblockBucket(key, BucketCount())];
    // Insert refuses duplicates, so the first match is the only one.
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (!SameKey(it->key, key)) continue;
        bucket.erase(it);
        --m_size;
        return true;
    }
    return false;
}

void LandblockRecordCache::Clear()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_size = 0;
}

// Returns copies, so the caller may remove entries while walking the list.
std::vector<CellLocation> LandblockRecordCache::Keys() const
{
    std::vector<CellLocation> keys;
    for (const auto& bucket : m_buckets)
        for (const Node& node : bucket) {
            keys.emplace_back();
            keys.back().CopyLocation(node.key);
        }
    return keys;
}

std::vector<std::int32_t> CalibrationOrder(std::int32_t itemCount)
{
    // 6 and 4 are listed whatever the count: 9 gives 6, 4, 0, 1, 2, 3, 5, 7, 8, and 0 still gives
    // 6, 4.
    std::vector<std::int32_t> order{6, 4};
    for (std::int32_t i = 0; i < itemCount; ++i)
        if (i != 4 && i != 6) order.push_back(i);
    return order;
}

bool TileOrigin(std::int32_t index, std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y)
{
    if (width == 0 || height == 0 || width / 3 == 0 || height / 3 == 0) return false;
    x = (width / 3) * (index % 3);
    // The + 1 selects the tile's bottom edge, as y grows downwards: tile 4 of a 768 by 768 grid
    // starts at (256, 512). Integer thirds drop any remainder.
    y = (height / 3) * (index / 3 + 1);
    return true;
}

bool DestinationPointDistance(const Position& from, const DestinationPoint& point, float& out)
{
    const Position& p = point.position;
    if (!p.IsLocationValid() || p.IsInside()) return false;
    if (p.region != from.region) return false;
    Position target;
    target.CopyLocation(p);
    target.SetOffset(p.GetOffset());
    // Both copies are set to the outside cell, so a start position indoors is measured as if it
    // were outdoors.
    target.cell = CellOutside;
    Position origin;
    origin.CopyLocation(from);
    origin.SetOffset(from.GetOffset());
    origin.cell = CellOutside;
    if (point.radius < 0.0f) {
        Vec3 moved = target.GetOffset();
        moved.x += 80.0f;
        moved.y += 80.0f;
        target.SetOffset(moved);
        out = origin.HorizontalDistanceTo(target);
    } else {
        out = origin.DistanceTo(target);
    }
    return true;
}

bool NearestDestinationPoint(const std::vector<DestinationPoint>& points, const Position& from, Position& outPosition,
                             float& distance, float& outRadius)
{
    bool improved = false, first = true;
    for (const DestinationPoint& point : points) {
        float d = 0.0f;
        // Points that do not count are skipped before `first` is cleared, so the first one that
        // counts is taken whatever `distance` held on entry.
        if (!DestinationPointDistance(from, point, d)) continue;
        if (first || d < distance) {
            outPosition.CopyLocation(point.position);
            outPosition.SetOffset(point.position.GetOffset());
            distance = d;
            outRadius = point.radius;
            improved = true;
        }
        first = false;
    }
    return improved;
}

DestinationHeap::DestinationHeap()
{
    m_entries.resize(65);
}

void DestinationHeap::Push(float key, RadarDID value)
{
    // Slot 0 is unused, so 65 slots hold 64 entries; the 65th entry doubles the table to 130
    // first.
    if (m_count + 1 >= m_entries.size()) m_entries.resize(m_entries.size() * 2);
    std::size_t a = ++m_count;
    // Larger parents move down into the gap until the new key fits. Pushing 3 onto a heap holding
    // 5 moves 5 to slot 2 and puts 3 in slot 1.
    while (a > 1 && key < m_entries[a / 2].key) {
        m_entries[a] = m_entries[a / 2];
        a /= 2;
    }
    m_entries[a] = Entry{key, value};
}

bool DestinationHeap::Pop(Entry& out)
{
    if (m_count == 0) return false;
    out = m_entries[1];
    if (m_count == 1) {
        m_count = 0;
        return true;
    }
    // The last entry takes the root and sinks below smaller children. Equal keys do not keep their
    // push order: A, B, C with one key come out as A, C, B.
    m_entries[1] = m_entries[m_count];
    --m_count;
    std::size_t a = 1;
    for (;;) {
        std::size_t b = a;
        // Slots beyond m_count still hold old entries, so each child index is checked before its
        // key is read.
        if (2 * a <= m_count && m_entries[2 * a].key < m_entries[b].key) b = 2 * a;
        if (2 * a + 1 <= m_count && m_entries[2 * a + 1].key < m_entries[b].key) b = 2 * a + 1;
        if (b == a) break;
        std::swap(m_entries[a], m_entries[b]);
        a = b;
    }
    return true;
}

std::vector<RadarDID> NearestByHeap(const std::vector<DestinationHeap::Entry>& candidates, std::size_t n)
{
    DestinationHeap heap;
    for (const auto& c : candidates)
        heap.Push(c.key, c.value);
    std::vector<RadarDID> out;
    DestinationHeap::Entry e;
    // The size test comes first, so n = 0 pops nothing; with fewer candidates than n, the empty
    // heap ends the loop.
    while (out.size() < n && heap.Pop(e))
        out.push_back(e.value);
    return out;
}

namespace {

// The object's collection 719, held by `holder`; null when absent or of another type.
const PropertyCollection* MapRecordOf(const PropertyCollection& object, PropertyValue& holder)
{
    if (!object.Get(kMapRecordProperty, holder) || holder.GetType() != PropertyType::Struct) return nullptr;
    return holder.GetSubCollection();
}

} // namespace

bool ReadLandblockMapRecord(const PropertyCollection& object, LandblockMapRecord& out)
{
    // Must stay alive while `map` is used, because it holds the collection that `map` points to.
    PropertyValue holder;
    const PropertyCollection* map = MapRecordOf(object, holder);
    if (map == nullptr) return false;
    LandblockMapRecord record;
    map->GetUInt(0x5E2, record.image);
    map->GetFloat(0x2CD, record.scale);
    PropertyValue list;
    std::uint32_t count = 0;
    if (map->Get(0x9D, list) && list.GetType() == PropertyType::Array && list.GetArraySize(count)) {
        // Set even for an empty array; ChooseTileImage then still ends at the default image.
        record.hasVariants = true;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
            const PropertyCollection* entry = element.GetSubCollection();
            if (entry == nullptr) continue;
            LandblockMapVariant variant;
            entry->GetUInt(0x5E2, variant.image);
            entry->GetEnum(0x2CE, variant.variant);
            record.variants.push_back(variant);
        }
    }
    out = std::move(record);
    return true;
}

bool ReadAreaMapRecord(const PropertyCollection& object, AreaMapRecord& out)
{
    PropertyValue holder;
    const PropertyCollection* calibration = MapRecordOf(object, holder);
    if (calibration == nullptr) return false;
    AreaMapRecord record;
    calibration->GetUInt(0x5E2, record.image);
    calibration->GetFloat(0x2CD, record.scale);
    calibration->GetInt(0xF9, record.blockX);
    calibration->GetInt(0x150, record.blockY);
    calibration->GetBool(0x404, record.explored);
    // Replaces the whole record, so width and height become 0 here and must be filled in
    // afterwards.
    out = record;
    return true;
}
