// LandBlockLayerSet (data type 49): per surface of a landblock, a set of terrain words, tagged
// byte records, render batches, a triangle index array and a cell attribute grid, kept apart
// from LandBlockData. The block's attribute 9 says whether a second surface is written.
// The "TLVT" version 2 and later carries the second surface; version 1 cannot (E_FAIL on
// writing one). Counts beyond the bytes left record E_FAIL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/region/LandBlockData.h"

struct TaggedByteRecord {
    std::uint32_t firstTag = 0;
    std::uint32_t secondTag = 0;
    std::vector<std::uint8_t> bytes;
};

struct LayerSetSurface {
    std::vector<std::uint32_t> terrainWords;
    std::vector<TaggedByteRecord> records;
    CellAttributeLayer layer; // batches, indices and the cell attribute grid

    void Clear() { *this = LayerSetSurface(); }
    void Serialize(Archive& archive);
};

class LandBlockLayerSet : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 49;
    static constexpr std::uint32_t kVersionTag = 0x544C5654; // "TLVT"
    static constexpr std::uint32_t kSecondSurfaceAttribute = 9;

    LandBlockLayerSet() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override
    {
        first.Clear();
        second.Clear();
    }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LandBlockLayerSet(); }
    static DBObject* Create() { return new LandBlockLayerSet(); }

    bool UsesSecondSurface() const;

    LayerSetSurface first;
    LayerSetSurface second;
    bool flag = false;

protected:
    ~LandBlockLayerSet() override = default;
};
