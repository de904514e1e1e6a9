// MapSetTable: one of the map note store's two icon-set tables, read from a database object's
// array 0x100008AF: a 64-bit key to a record of two image triples (three visual states each),
// a single DataID and a draw-order offset. Invalid records are left out; an existing key keeps its
// first record. Apply styles a map panel's one or two icon elements from a record. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"

class UIElement;

struct MapSetRecord {
    std::array<DID, 3> first{};
    std::array<DID, 3> second{};
    DID single = InvalidDID;
    std::int32_t value = 0;
};

class MapSetTable {
public:
    static constexpr PropertyID kEntries = 0x100008AF, kKey = 0x100007C1, kFirst = 0x10006391, kSecond = 0x10006390,
                                kSingle = 0x100013C2, kValue = 0x10001601;
    static constexpr std::array<PropertyID, 3> kTriple = {0x10000071, 0x100010EA, 0x10000FFD};
    // The icon child the images go on, and the visual states of a triple, in order.
    static constexpr std::uint32_t kIconChild = 0x10000843;
    static constexpr std::array<std::uint32_t, 3> kStates = {11, 7, 8};
    // Image modes: a found record's images, the default record's.
    static constexpr std::uint32_t kFoundMode = 4, kDefaultMode = 8;

    // Adds the valid records of the source's entries; answers how many were added.
    std::size_t Load(const PropertyCollection& source);
    // One entry: false (out untouched) when the record is not valid.
    static bool ReadRecord(const PropertyCollection& entry, MapSetRecord& out);

    const MapSetRecord* Find(std::uint64_t key) const;
    // The record's single DataID, else the invalid DataID.
    DID GetDataID(std::uint64_t key) const;
    // The record, or the default one (every DataID invalid, value 0) for key 0 or an absent key.
    const MapSetRecord& GetRecord(std::uint64_t key) const;
    static const MapSetRecord& DefaultRecord();
    // Styles element 1's icon child from the first triple and element 2's from the second; each
    // element's draw order becomes its base draw order (the panel's own) plus the record's value.
    void Apply(std::uint64_t key, UIElement* first, std::int32_t firstBase, UIElement* second,
               std::int32_t secondBase) const;
    std::size_t Size() const { return m_records.size(); }

private:
    std::unordered_map<std::uint64_t, MapSetRecord> m_records;
};
