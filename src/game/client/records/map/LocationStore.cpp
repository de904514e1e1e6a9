#include "game/client/records/map/LocationStore.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/containers/ValueListForm.h"

bool LocationPoint::ReadFrom(const PropertyValue& source)
{
    if (source.GetPropertyID() != kPropertyId) return false;
    PropertyValueNested::GetObjectPosition(source, kPositionMember, position);
    PropertyValueNested::GetObjectFloat(source, kValueMember, value);
    PropertyValueNested::GetObjectBool(source, kFlagMember, flag);
    return true;
}

PropertyValue LocationPoint::ToPropertyValue() const
{
    PropertyValue out(kPropertyId);
    if (!out.IsBound()) return out;
    PropertyValueNested::SetObjectPosition(out, kPositionMember, position);
    PropertyValueNested::SetObjectFloat(out, kValueMember, value);
    PropertyValueNested::SetObjectBool(out, kFlagMember, flag);
    return out;
}

void LocationPoint::Serialize(Archive& archive)
{
    std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
    if (!SerializeByteField(archive, form)) return;
    position.Serialize(form, archive);
    if (archive.IsInError() || !SerializeFloatField(archive, value)) return;
    archive.SerializeBool(flag);
}

void StoredLocationPoint::Serialize(Archive& archive)
{
    point.Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeBool(refreshed);
    archive.SerializeUInt32(counter);
}

namespace {

// A map's smallest entry value: a buffer's or list's 4-byte count, a nested map's index byte
// and one-byte count.
constexpr std::uint32_t kMinListBytes = 4;
constexpr std::uint32_t kMinNestedMapBytes = 2;

void SerializeValueArrays(Archive& archive, LocationStore::ValueArrayTable& table)
{
    SerializeHashMapPrimeIndexed(
        archive, table,
        [](Archive& a, LocationStore::ValueArrayTable::NodeType& node) {
            SerializeBuffer(a, node.value);
            return !a.IsInError();
        },
        kMinListBytes);
}

void SerializeRegistryMembers(Archive& archive, LocationStore& registry)
{
    SerializeHashMapPrimeIndexed(
        archive, registry.points,
        [](Archive& a, LocationStore::PointTable::NodeType& node) {
            SerializeBuffer(a, node.value);
            return !a.IsInError();
        },
        kMinListBytes);
    std::uint32_t tables = LocationStore::kIndexedTables;
    if (archive.SerializeUInt32(tables) == nullptr) return;
    if (tables > LocationStore::kIndexedTables) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < tables && !archive.IsInError(); ++i) {
        SerializeHashMapPrimeIndexed(
            archive, registry.indexed[i],
            [](Archive& a, LocationStore::WordListTable::NodeType& node) {
                SerializeValueList(a, node.value);
                return !a.IsInError();
            },
            kMinListBytes);
    }
    if (archive.IsInError()) return;
    SerializeValueArrays(archive, registry.records);
    if (archive.IsInError()) return;
    SerializeHashMapPrimeIndexed(
        archive, registry.entries,
        [](Archive& a, LocationStore::EntryTable::NodeType& node) {
            SerializeValueArrays(a, node.value);
            return !a.IsInError();
        },
        kMinNestedMapBytes);
}

} // namespace

void LocationStore::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        SerializeRegistryMembers(archive, *this);
        return;
    }
    LocationStore read;
    SerializeRegistryMembers(archive, read);
    if (!archive.IsInError()) *this = read;
}

bool LocationStore::IsSamePlace(const LocationPoint& a, const LocationPoint& b)
{
    if (!a.position.SameFields(b.position)) return false;
    const Vec3 d = a.position.frame.origin - b.position.frame.origin;
    return d.x * d.x + d.y * d.y + d.z * d.z < kNearDistance * kNearDistance;
}

namespace {

// Points bucketed by cell and by a lattice of kNearDistance, so a merge only compares a point
// with the stored points of the 27 lattice cells around it instead of the whole list. The key
// is a hash: unrelated places may share a bucket, and every candidate is still checked with
// IsSamePlace, which keeps the answer that of a scan in list order.
class LocationPointIndex {
public:
    explicit LocationPointIndex(std::size_t expected) { m_buckets.reserve(expected); }

    void Add(const LocationPoint& point, std::uint32_t index)
    {
        std::int64_t cell[3];
        if (!LatticeOf(point, cell)) return; // a point off the lattice never matches
        m_buckets[KeyOf(point.position, cell[0], cell[1], cell[2])].push_back(index);
    }

    // The lowest index of a stored point at the same place, or -1.
    std::int64_t FindFirst(const LocationPoint& point, const LocationStore::PointList& stored) const
    {
        std::int64_t cell[3];
        if (!LatticeOf(point, cell)) return -1;
        std::int64_t best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = m_buckets.find(KeyOf(point.position, cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    if (it == m_buckets.end()) continue;
                    // Indices go in ascending, so the first match is the bucket's lowest.
                    for (const std::uint32_t i : it->second) {
                        if (best >= 0 && i >= best) break;
                        if (LocationStore::IsSamePlace(stored[i].point, point)) {
                            best = i;
                            break;
                        }
                    }
                }
        return best;
    }

private:
    // Far coordinates share the edge cells; the distance test still decides.
    static constexpr double kLatticeLimit = 1.0e9;

    static bool LatticeOf(const LocationPoint& point, std::int64_t (&cell)[3])
    {
        const Vec3& o = point.position.frame.origin;
        const float coords[3] = {o.x, o.y, o.z};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(coords[i])) return false;
            double c = std::floor(static_cast<double>(coords[i]) / LocationStore::kNearDistance);
            if (c > kLatticeLimit) c = kLatticeLimit;
            if (c < -kLatticeLimit) c = -kLatticeLimit;
            cell[i] = static_cast<std::int64_t>(c);
        }
        return true;
    }

    static std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }

    static std::uint64_t KeyOf(const Position& p, std::int64_t x, std::int64_t y, std::int64_t z)
    {
        std::uint64_t h = static_cast<std::uint32_t>(p.region);
        h = Mix(h, (std::uint64_t{p.blockX} << 40) | (std::uint64_t{p.blockY} << 32) | (std::uint64_t{p.cell} << 16) |
                       p.instance);
        h = Mix(h, static_cast<std::uint64_t>(x));
        h = Mix(h, static_cast<std::uint64_t>(y));
        return Mix(h, static_cast<std::uint64_t>(z));
    }

    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_buckets;
};

} // namespace

bool LocationStore::MergePoints(std::uint32_t key, const List<PropertyValue>& values)
{
    PointList* list = points.FindOrInsert(key);
    if (list == nullptr) return false;
    try {
        LocationPointIndex index(list->Count() + values.Count());
        for (std::uint32_t i = 0; i < list->Count(); ++i) index.Add((*list)[i].point, i);
        for (auto* n = values.Head(); n != nullptr; n = n->next) {
            StoredLocationPoint incoming;
            if (!incoming.point.ReadFrom(n->value)) continue;
            const std::int64_t found = index.FindFirst(incoming.point, *list);
            if (found >= 0) {
                StoredLocationPoint& stored = (*list)[static_cast<std::uint32_t>(found)];
                stored.refreshed = true;
                stored.counter = 0;
                continue;
            }
            if (!list->Add(incoming)) return false;
            index.Add(incoming.point, list->Count() - 1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool LocationStore::AddIndexed(std::uint32_t index, std::uint32_t key, std::uint32_t value)
{
    if (index >= kIndexedTables) return false;
    List<std::uint32_t>* list = indexed[index].FindOrInsert(key);
    if (list == nullptr) return false;
    for (auto* n = list->Head(); n != nullptr; n = n->next)
        if (n->value == value) return true;
    return list->PushBack(value);
}

const List<std::uint32_t>* LocationStore::FindIndexed(std::uint32_t index, std::uint32_t key) const
{
    return index < kIndexedTables ? indexed[index].FindValue(key) : nullptr;
}

bool LocationStore::StoreEntries(std::uint32_t key1, std::uint32_t key2, const List<PropertyValue>& values)
{
    ValueArray copy;
    if (!copy.Resize(values.Count(), true)) return false;
    std::uint32_t i = 0;
    for (auto* n = values.Head(); n != nullptr; n = n->next) copy[i++] = n->value;
    ValueArrayTable* inner = entries.FindOrInsert(key1);
    return inner != nullptr && inner->Set(key2, std::move(copy));
}

const LocationStore::ValueArray* LocationStore::FindEntries(std::uint32_t key1, std::uint32_t key2) const
{
    const ValueArrayTable* inner = entries.FindValue(key1);
    return inner != nullptr ? inner->FindValue(key2) : nullptr;
}

bool LocationStore::StoreRecords(std::uint32_t key, const PropertyValue& nested)
{
    const PropertyCollection* members = nested.GetSubCollection();
    if (members == nullptr) return false;
    ValueArray copy;
    if (!copy.Resize(members->Count(), true)) return false;
    std::uint32_t i = 0;
    for (auto it = members->GetMap().Begin(); it != members->GetMap().End(); ++it) copy[i++] = it->value;
    return records.Set(key, std::move(copy));
}

void LocationStore::Compact()
{
    for (auto it = points.Begin(); it != points.End();) {
        if (it->value.Count() > kMaxCompactedPoints)
            delete points.Erase(it);
        else
            ++it;
    }
    points.Rehash(points.Count());
    for (WordListTable& table : indexed) table.Rehash(table.Count());
    records.Rehash(records.Count());
    for (auto it = entries.Begin(); it != entries.End(); ++it) it->value.Rehash(it->value.Count());
    entries.Rehash(entries.Count());
}
