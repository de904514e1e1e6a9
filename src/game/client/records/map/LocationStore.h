// LocationStore (script value type 2479): the location records of LocationRecords.h filed
// under keys the scripts choose: per key a list of points that never holds one place twice,
// seven independent categories of distinct 32-bit words, per key a buffer of tagged
// locations, and per pair of keys a buffer of entry lists. Everything crosses to the scripts
// in property form (see the natives of class 2479).
//
// Saved form, every map in the prime-indexed map form (index byte, entry count, then key and
// value per entry): the point lists (a count, then each point), the category count (always 7;
// any other count is refused with E_FAIL) and each category's word lists (a count, then the
// words), the tagged-location buffers, and per first key a map of entry-list buffers (a count,
// then each list). Reading replaces the store only when everything was read, so a refused or
// cut form loses nothing the store held.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/map/LocationRecords.h"

class Archive;

class LocationStore {
public:
    static constexpr std::uint32_t kCategoryCount = 7;
    // Prune drops the point list of a key holding more points than this.
    static constexpr std::uint32_t kMaxPrunedPoints = 100;

    using PointList = Buffer<LocationPoint>;
    using PointMap = HashTable<HashMapNode<std::uint32_t, PointList>>;
    using CategoryMap = HashTable<HashMapNode<std::uint32_t, List<std::uint32_t>>>;
    using TaggedBuffer = Buffer<TaggedLocation>;
    using TaggedMap = HashTable<HashMapNode<std::uint32_t, TaggedBuffer>>;
    using EntryListBuffer = Buffer<LocationEntryList>;
    using InnerEntryMap = HashTable<HashMapNode<std::uint32_t, EntryListBuffer>>;
    using EntryMap = HashTable<HashMapNode<std::uint32_t, InnerEntryMap>>;

    LocationStore() = default;
    LocationStore(const LocationStore&) = default;
    LocationStore& operator=(const LocationStore&) = default;
    virtual ~LocationStore() = default;

    // Each value becomes a default point filled from its property form (values of another
    // property stay default points). Walking the key's list from the head, the first point at
    // the same place decides: an equal point leaves the list as it is, any other point there
    // gets flag true and value 0; when none is at that place the point is appended. The key's
    // list is created when absent. False only when storage ran out.
    bool AddPoints(std::uint32_t key, const List<PropertyValue>& values);
    // Appends the property form of each of the key's points to out (not cleared); false, out
    // untouched, for an absent key.
    bool GetPoints(std::uint32_t key, List<PropertyValue>& out) const;
    const PointList* FindPoints(std::uint32_t key) const { return pointMap.FindValue(key); }

    // Appends the value to the key's list of the category unless it is there already; false
    // for an index outside the categories or when the list cannot grow.
    bool AddToCategory(std::uint32_t index, std::uint32_t key, std::uint32_t value);
    // The key's list of the category; null for an index outside the categories or an absent key.
    const List<std::uint32_t>* FindCategory(std::uint32_t index, std::uint32_t key) const;

    // A tagged location per element of the array (see TaggedLocation::FromInput), appended to
    // the key's buffer without a duplicate test.
    bool AddTaggedLocations(std::uint32_t key, const PropertyValue& array, bool flag);
    bool GetTaggedLocations(std::uint32_t key, List<PropertyValue>& out) const;

    // A new entry list per value (an array in the entry-list property form), appended to the
    // buffer under key1 and key2; missing levels are created.
    bool AddEntryLists(std::uint32_t key1, std::uint32_t key2, const List<PropertyValue>& arrays);
    bool GetEntryLists(std::uint32_t key1, std::uint32_t key2, List<PropertyValue>& out) const;
    // The property form of list `index` under the two keys; false, out untouched, when either
    // key is absent or the index is outside the buffer.
    bool GetEntryList(std::uint32_t key1, std::uint32_t key2, std::int64_t index, PropertyValue& out) const;
    const EntryListBuffer* FindEntryLists(std::uint32_t key1, std::uint32_t key2) const;

    bool HasPointKey(std::uint32_t key) const { return pointMap.Contains(key); }
    bool HasTaggedKey(std::uint32_t key) const { return taggedMap.Contains(key); }
    bool HasEntryKey(std::uint32_t key) const { return entryMap.Contains(key); }

    // Drops every point list longer than kMaxPrunedPoints, then fits every map's bucket count
    // to its entry count.
    void Prune();

    void Serialize(Archive& archive);

    PointMap pointMap;
    CategoryMap categories[kCategoryCount];
    TaggedMap taggedMap;
    EntryMap entryMap;
};
