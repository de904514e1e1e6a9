/*
 * Keeps location records under 32-bit keys, in maps for points, for value lists in numbered
 * categories, for tagged locations and, under two keys, for entry lists. The Add methods create
 * the key's container first, then store records made from script values, so a failed add keeps
 * what went in before it. The Get methods look up without creating and turn records back into
 * property values. Prune trims the maps, and Serialize writes or reads them in one fixed order.
 */
#include "game/client/records/map/LocationStore.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "game/client/records/containers/ValueListForm.h"

bool LocationStore::AddPoints(std::uint32_t key, const List<PropertyValue>& values)
{
    // Creates the list even when values is empty, after which GetPoints succeeds for the key and
    // adds nothing.
    PointList* list = pointMap.FindOrInsert(key);
    if (list == nullptr) return false;
    try {
        for (auto* n = values.Head(); n != nullptr; n = n->next) {
            LocationPoint incoming;
            // A value of another property leaves the default point, which is stored or merged like
            // any other.
            incoming.FromProperty(n->value);
            // An equal point is at the same place too, so one walk finds the deciding point.
            LocationPoint* match = nullptr;
            for (LocationPoint& stored : *list)
                if (LocationPoint::SamePlace(stored, incoming)) {
                    match = &stored;
                    break;
                }
            if (match == nullptr) {
                if (!list->Add(incoming)) return false;
            } else if (!LocationPoint::Equals(*match, incoming)) {
                // A disagreement at one place is settled on the stored point, whose position
                // stays. A stored 2.5 with a false flag meeting 4.0 becomes 0.0 with a true flag;
                // meeting 2.5 and false again later changes nothing more.
                match->flag = true;
                match->value = 0.0f;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool LocationStore::GetPoints(std::uint32_t key, List<PropertyValue>& out) const
{
    const PointList* list = pointMap.FindValue(key);
    if (list == nullptr) return false;
    for (const LocationPoint& point : *list)
        out.PushBack(point.ToPropertyValue());
    return true;
}

bool LocationStore::AddToCategory(std::uint32_t index, std::uint32_t key, std::uint32_t value)
{
    if (index >= kCategoryCount) return false;
    List<std::uint32_t>* list = categories[index].FindOrInsert(key);
    if (list == nullptr) return false;
    // The walk keeps a value once per key; adding it again is a success that changes nothing.
    for (auto* n = list->Head(); n != nullptr; n = n->next)
        if (n->value == value) return true;
    return list->PushBack(value);
}

const List<std::uint32_t>* LocationStore::FindCategory(std::uint32_t index, std::uint32_t key) const
{
    return index < kCategoryCount ? categories[index].FindValue(key) : nullptr;
}

bool LocationStore::AddTaggedLocations(std::uint32_t key, const PropertyValue& array, bool flag)
{
    TaggedBuffer* buffer = taggedMap.FindOrInsert(key);
    if (buffer == nullptr) return false;
    std::uint32_t count = 0;
    // The key already has its buffer by now, so a value that is no array is a success that adds no
    // records.
    if (!array.GetArraySize(count)) return true;
    PropertyValue element;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Emptied so that a failed fetch cannot repeat the previous element; it still adds a
        // record.
        if (!array.GetArrayElement(i, element)) element = PropertyValue();
        if (!buffer->Add(TaggedLocation::FromInput(element, flag))) return false;
    }
    return true;
}

bool LocationStore::GetTaggedLocations(std::uint32_t key, List<PropertyValue>& out) const
{
    const TaggedBuffer* buffer = taggedMap.FindValue(key);
    if (buffer == nullptr) return false;
    for (const TaggedLocation& location : *buffer)
        out.PushBack(location.ToPropertyValue());
    return true;
}

bool LocationStore::AddEntryLists(std::uint32_t key1, std::uint32_t key2, const List<PropertyValue>& arrays)
{
    InnerEntryMap* inner = entryMap.FindOrInsert(key1);
    EntryListBuffer* buffer = inner != nullptr ? inner->FindOrInsert(key2) : nullptr;
    if (buffer == nullptr) return false;
    for (auto* n = arrays.Head(); n != nullptr; n = n->next) {
        LocationEntryList list;
        // One list per value, empty when the value is no array, so the index GetEntryList takes
        // follows the order in which the values were added.
        list.AppendFromProperty(n->value);
        if (!buffer->Add(std::move(list))) return false;
    }
    return true;
}

const LocationStore::EntryListBuffer* LocationStore::FindEntryLists(std::uint32_t key1, std::uint32_t key2) const
{
    const InnerEntryMap* inner = entryMap.FindValue(key1);
    return inner != nullptr ? inner->FindValue(key2) : nullptr;
}

bool LocationStore::GetEntryLists(std::uint32_t key1, std::uint32_t key2, List<PropertyValue>& out) const
{
    const EntryListBuffer* buffer = FindEntryLists(key1, key2);
    if (buffer == nullptr) return false;
    for (const LocationEntryList& list : *buffer)
        out.PushBack(list.ToPropertyValue());
    return true;
}

bool LocationStore::GetEntryList(std::uint32_t key1, std::uint32_t key2, std::int64_t index, PropertyValue& out) const
{
    const EntryListBuffer* buffer = FindEntryLists(key1, key2);
    // Checked at full width before the cast: 4294967296 cut to 32 bits is 0 and would pick the
    // first list.
    if (buffer == nullptr || index < 0 || index >= buffer->Count()) return false;
    out = (*buffer)[static_cast<std::uint32_t>(index)].ToPropertyValue();
    return true;
}

void LocationStore::Prune()
{
    for (auto it = pointMap.Begin(); it != pointMap.End();) {
        // A list of exactly kMaxPrunedPoints stays. Erase hands over the node, which is deleted
        // here, and the loop relies on it moving the iterator on, as this branch does not step it.
        if (it->value.Count() > kMaxPrunedPoints)
            delete pointMap.Erase(it);
        else
            ++it;
    }
    // Rehashed after the loop, to the count left by the erasures; the other maps lose no entries
    // and are just resized.
    pointMap.Rehash(pointMap.Count());
    for (auto it = entryMap.Begin(); it != entryMap.End(); ++it)
        it->value.Rehash(it->value.Count());
    entryMap.Rehash(entryMap.Count());
    for (CategoryMap& category : categories)
        category.Rehash(category.Count());
    taggedMap.Rehash(taggedMap.Count());
}

namespace {

// The fewest bytes a map value takes: a buffer's or list's 4-byte count, a nested map's index
// byte and one-byte entry count.
constexpr std::uint32_t kMinListBytes = 4;
constexpr std::uint32_t kMinNestedMapBytes = 2;

template <class Map> void SerializeBufferMap(Archive& archive, Map& map)
{
    SerializeHashMapPrimeIndexed(
        archive, map,
        [](Archive& a, typename Map::NodeType& node) {
            SerializeBuffer(a, node.value);
            return !a.IsInError();
        },
        kMinListBytes);
}

void SerializeStoreMembers(Archive& archive, LocationStore& store)
{
    SerializeBufferMap(archive, store.pointMap);
    if (archive.IsInError()) return;
    std::uint32_t count = LocationStore::kCategoryCount;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The store always has its seven categories; a form naming another count is not one it wrote.
    if (count != LocationStore::kCategoryCount) {
        archive.SetError(E_FAIL);
        return;
    }
    for (LocationStore::CategoryMap& category : store.categories) {
        SerializeHashMapPrimeIndexed(
            archive, category,
            [](Archive& a, LocationStore::CategoryMap::NodeType& node) {
                SerializeValueList(a, node.value);
                return !a.IsInError();
            },
            kMinListBytes);
        if (archive.IsInError()) return;
    }
    SerializeBufferMap(archive, store.taggedMap);
    if (archive.IsInError()) return;
    SerializeHashMapPrimeIndexed(
        archive, store.entryMap,
        [](Archive& a, LocationStore::EntryMap::NodeType& node) {
            SerializeBufferMap(a, node.value);
            return !a.IsInError();
        },
        kMinNestedMapBytes);
}

} // namespace

void LocationStore::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        SerializeStoreMembers(archive, *this);
        return;
    }
    // Read into a separate store and assigned at the end, so an archive that fails halfway leaves
    // this one as it was.
    LocationStore read;
    SerializeStoreMembers(archive, read);
    if (!archive.IsInError()) *this = read;
}
