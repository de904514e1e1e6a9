// LocationStore (script value type 2479) and the location point it keeps (LocationPoint, type
// 2478): per key a list of location points that merges near duplicates, seven indexed tables of
// distinct 32-bit words, a map of records and a two-level map of entries that both cross to
// the scripts as property values.
//
// A location point's saved form: the position (a one-byte form code, then that form), the number
// (IEEE single) and the flag (one byte, 0 or 1).
//
// A location point's property form is a nested collection of property 0x100029B4 with members
// 0x100029B3 (Position), 0x100029B6 (float) and 0x100029B5 (bool). Records and entries are
// kept in their property form, so converting one to a property value and back gives the same
// entry. Table indices come from scripts and are checked as unsigned numbers, so a negative
// index names no table.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;

class LocationPoint {
public:
    static constexpr PropertyID kPropertyId = 0x100029B4;
    static constexpr PropertyID kPositionMember = 0x100029B3;
    static constexpr PropertyID kValueMember = 0x100029B6;
    static constexpr PropertyID kFlagMember = 0x100029B5;

    LocationPoint() = default;
    LocationPoint(const LocationPoint&) = default;
    LocationPoint& operator=(const LocationPoint&) = default;
    virtual ~LocationPoint() = default;

    // Reads the members a value of property 0x100029B4 holds (the others stay as they were);
    // false, nothing read, for a value of another property.
    bool ReadFrom(const PropertyValue& value);
    // A value of property 0x100029B4 holding the three members (unbound when the property
    // has no definition).
    PropertyValue ToPropertyValue() const;
    void Serialize(Archive& archive);

    Position position;
    float value = 0.0f;
    bool flag = false;
};

// A stored point: refreshed by a merge that met it again, its counter reset then.
struct StoredLocationPoint {
    // The point's form, the refreshed flag (one byte) and the counter (a word).
    static constexpr std::uint32_t kMinSavedBytes = 11;
    void Serialize(Archive& archive);

    LocationPoint point;
    bool refreshed = false;
    std::uint32_t counter = 0;
};

class LocationStore {
public:
    static constexpr std::uint32_t kIndexedTables = 7;
    // Compact drops the point list of a key that has grown past this many points.
    static constexpr std::uint32_t kMaxCompactedPoints = 100;
    // Two points of the same cell nearer than this are one place on the map.
    static constexpr float kNearDistance = 1.0f;
    static constexpr PropertyID kRecordPropertyId = 0x10002B99;

    using PointList = Buffer<StoredLocationPoint>;
    using PointTable = HashTable<HashMapNode<std::uint32_t, PointList>>;
    using WordListTable = HashTable<HashMapNode<std::uint32_t, List<std::uint32_t>>>;
    using ValueArray = Buffer<PropertyValue>;
    using ValueArrayTable = HashTable<HashMapNode<std::uint32_t, ValueArray>>;
    using EntryTable = HashTable<HashMapNode<std::uint32_t, ValueArrayTable>>;

    LocationStore() = default;
    LocationStore(const LocationStore&) = default;
    LocationStore& operator=(const LocationStore&) = default;
    virtual ~LocationStore() = default;

    // Whether two points stand for one place: the same cell and origins nearer than
    // kNearDistance (equal points always are).
    static bool IsSamePlace(const LocationPoint& a, const LocationPoint& b);

    // Each value of property 0x100029B4 becomes a point (members it lacks keep the defaults);
    // the first stored point at the same place is refreshed, else the point is appended.
    // The key's list is created when absent. False only when storage ran out.
    bool MergePoints(std::uint32_t key, const List<PropertyValue>& values);
    const PointList* FindPoints(std::uint32_t key) const { return points.FindValue(key); }

    // Appends the value to the key's list of the table unless it is there already; false for
    // an index outside the tables or when the list cannot grow.
    bool AddIndexed(std::uint32_t index, std::uint32_t key, std::uint32_t value);
    // The key's list of the table; null for an index outside the tables or an absent key.
    const List<std::uint32_t>* FindIndexed(std::uint32_t index, std::uint32_t key) const;

    // The entries under key1 and key2 become copies of the values.
    bool StoreEntries(std::uint32_t key1, std::uint32_t key2, const List<PropertyValue>& values);
    // Null when either key is absent.
    const ValueArray* FindEntries(std::uint32_t key1, std::uint32_t key2) const;

    // The key's records become copies of the members of a nested value, in the value's member
    // order; false (records kept) for a value that is no nested collection.
    bool StoreRecords(std::uint32_t key, const PropertyValue& nested);
    const ValueArray* FindRecords(std::uint32_t key) const { return records.FindValue(key); }

    // Drops every point list longer than kMaxCompactedPoints, then shrinks every map to the
    // bucket count its element count needs.
    void Compact();

    // Saved form, every map in the prime-indexed form: the point lists (a count, then each
    // stored point), the indexed tables (a count of at most kIndexedTables, then each table of
    // word lists), the records and the entries (a map per key) as lists of property values.
    // Reading replaces the whole registry only when everything was read; a refused or cut form
    // leaves it as it was.
    void Serialize(Archive& archive);

    PointTable points;
    WordListTable indexed[kIndexedTables];
    ValueArrayTable records;
    EntryTable entries;
};
