// The lists the game scripts compute for gameplay panels: named values (1960, 1961), named
// triples under a title (1967, 2051), named counter tables under a title (1969), value pairs
// (2050, 2049), property entries (2032, 2031) and a record of timed values (1990).
//
// Arrays append by the Buffer growth rule (nothing appended when growing fails) and Clear keeps
// their storage; an index at or past the count changes nothing. Saved forms: the fields in the
// order each Serialize lists (4 bytes per word, 8 per id and double, one byte per flag), arrays
// in the array form (a 32-bit count then the elements; a count beyond the bytes left fails and
// leaves the array as it was).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/MapRecords.h"

class Archive;

// A Buffer of records with the operations every panel list shares.
template <class T> class PanelRecordArray {
public:
    PanelRecordArray() = default;
    PanelRecordArray(const PanelRecordArray&) = default;
    PanelRecordArray& operator=(const PanelRecordArray&) = default;
    virtual ~PanelRecordArray() = default;

    bool Append(const T& item) { return items.Add(item); }
    void Clear() { items.Resize(0); }
    std::uint32_t Count() const noexcept { return items.Count(); }
    T* At(std::uint32_t index) noexcept { return index < items.Count() ? &items[index] : nullptr; }
    virtual void Serialize(Archive& archive);

    Buffer<T> items;
};

class NamedValue {
public:
    NamedValue() = default;
    NamedValue(const NamedValue&) = default;
    NamedValue& operator=(const NamedValue&) = default;
    virtual ~NamedValue() = default;
    void Serialize(Archive& archive);

    std::uint32_t value = 0;
    StringInfo name;
};

class NamedValueArray : public PanelRecordArray<NamedValue> {
public:
    void SetName(std::uint32_t index, const StringInfo& name);
    // 0 for an index past the count.
    std::uint32_t GetValue(std::uint32_t index) const;
};

class NamedTriple {
public:
    NamedTriple() = default;
    NamedTriple(const NamedTriple&) = default;
    NamedTriple& operator=(const NamedTriple&) = default;
    virtual ~NamedTriple() = default;
    void Serialize(Archive& archive);

    std::uint32_t key = 0;
    StringInfo name;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
};

class NamedTripleList : public PanelRecordArray<NamedTriple> {
public:
    // The title's variables cleared, then the items.
    void Reset();
    void Serialize(Archive& archive) override;

    StringInfo title;
};

class NamedCounterTableList : public PanelRecordArray<NamedCounterTable> {
public:
    void Reset();
    void Serialize(Archive& archive) override;

    StringInfo title;
};

class ValuePair {
public:
    ValuePair() = default;
    ValuePair(std::uint32_t a, std::uint32_t b) : first(a), second(b) {}
    ValuePair(const ValuePair&) = default;
    ValuePair& operator=(const ValuePair&) = default;
    virtual ~ValuePair() = default;
    void Serialize(Archive& archive);

    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Scripts tag a pair with an object; the saved form leaves it out.
    InstanceID id = kInvalidEntityInstanceID;
};

class ValuePairArray : public PanelRecordArray<ValuePair> {
public:
    // False, out untouched, for an index past the count.
    bool Get(std::uint32_t index, ValuePair& out) const;
};

class PropertyEntry {
public:
    PropertyEntry() = default;
    PropertyEntry(const PropertyEntry&) = default;
    PropertyEntry& operator=(const PropertyEntry&) = default;
    virtual ~PropertyEntry() = default;
    bool HasTarget(InstanceID id) const noexcept { return targetId == id; }
    void Serialize(Archive& archive);

    InstanceID sourceId = kInvalidEntityInstanceID;
    PropertyValue value;
    double number = 0.0;
    InstanceID targetId = kInvalidEntityInstanceID;
};

class PropertyEntryArray : public PanelRecordArray<PropertyEntry> {};

class TimedEntryRecord {
public:
    TimedEntryRecord() = default;
    TimedEntryRecord(const TimedEntryRecord&) = default;
    TimedEntryRecord& operator=(const TimedEntryRecord&) = default;
    virtual ~TimedEntryRecord() = default;
    // a, t1, t2, b, c, d, t3, f1, f2.
    void Serialize(Archive& archive);

    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    double t1 = 0.0, t2 = 0.0, t3 = 0.0;
    bool f1 = false, f2 = false;
};
