// RenderDistanceTable (data type 59): the render distances of the entities by key. An entity
// chooses its record through property 362; a key without a record keeps the distances it has.
// The table's data id comes from the mapped-data-id tables (map 15, key 63).
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "engine/shared/database/DBObject.h"

struct RenderDistances {
    // d0 to d7; a new record holds these until it is filled.
    std::array<float, 8> d = {200.0f, 60.0f, 16.0f, 80.0f, 1000.0f, 1000.0f, 1100.0f, -1.0f};
};

class RenderDistanceTable final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 59;
    static constexpr std::uint32_t kMapKey = 63, kMapSelector = 15;
    // The stored bytes of one record: the key and eight floats.
    static constexpr std::uint32_t kRecordBytes = 36;

    // The record count is checked against the bytes left before anything is read; records
    // read before an error stay. The stored order of a record's floats ends with d7, then d6.
    void Serialize(Archive& archive) override;
    void Reset() override { records.clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new RenderDistanceTable(); }

    const RenderDistances* Find(std::uint32_t key) const;

    std::map<std::uint32_t, RenderDistances> records;
};

bool RegisterRenderDistanceTableType();
// The program's table (a new reference) or null while it is missing.
RenderDistanceTable* AcquireRenderDistanceTable();
// The first distance of a LOD class's record: the lookup lights and decal volumes use.
bool LookUpLodDistance(std::uint32_t lodClass, float& out);
