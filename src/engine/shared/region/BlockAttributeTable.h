// BlockAttributeTable: the per-landblock database object (data type 47) mapping a 32-bit
// attribute index to one byte. Region property tables read it to pick a landblock's value,
// landblock data its water type and encounter key. Attribute index 0 is never found.
// Reading refuses a bucket index above the prime table, an entry count beyond the bytes left
// and a key stored twice (E_FAIL).
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"

class BlockAttributeTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 47;

    BlockAttributeTable() noexcept : DBObject(InvalidDID), attributes(23) {}

    void Serialize(Archive& archive) override;
    void Reset() override;
    void SetDID(DID did) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new BlockAttributeTable(); }
    static DBObject* Create() { return new BlockAttributeTable(); }

    bool GetAttribute(std::uint32_t attributeIndex, std::uint8_t& out) const;

    HashTable<HashMapNode<std::uint32_t, std::uint8_t>> attributes;
    CellLocation location;

protected:
    ~BlockAttributeTable() override = default;
};

// The byte of an attribute index in the table of a location's block; false for an invalid
// location, a block without a table or an index the table lacks.
bool ReadBlockAttribute(const CellLocation& block, std::uint32_t attributeIndex, std::uint8_t& out);
