// RegionPropertyTable (data type 33): values of properties that belong to a place rather than
// an object. For each property id an entry holds a short list of values; each landblock picks
// one through a byte of its BlockAttributeTable, and the value at a position is either its own
// block's element or a bilinear blend of the four blocks around it (numbers, vectors and
// colours; whole numbers are floored after blending).
//
// Reading refuses counts beyond the bytes left before anything is reserved, bool bytes other
// than 0 and 1, bucket indices above the prime table and keys stored twice (E_FAIL).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/PropertyValue.h"

class Position;
class PropertyCollection;

struct RegionPropertyEntry {
    std::uint32_t propertyId = 0;
    std::uint32_t attributeIndex = 0;
    bool unblended = false;
    std::vector<PropertyValue> values;

    bool Evaluate(const Position& position, PropertyValue& out) const;
    void Serialize(Archive& archive);
};

class RegionPropertyTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 33;

    using Map = HashTable<HashMapNode<std::uint32_t, std::unique_ptr<RegionPropertyEntry>>>;

    RegionPropertyTable() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new RegionPropertyTable(); }
    static DBObject* Create() { return new RegionPropertyTable(); }

    bool GetValueAt(std::uint32_t propertyId, const Position& position, PropertyValue& out) const;
    // Every entry that evaluates, set into the collection; always true.
    bool GetAllValuesAt(const Position& position, PropertyCollection& out) const;

    std::uint32_t word0 = 0;
    Map entries{23};

protected:
    ~RegionPropertyTable() override = default;
};

// Through the position's region's table (slot 6).
bool GetRegionPropertyAt(std::uint32_t propertyId, const Position& position, PropertyValue& out);
