// WaterDesc: the database object (data type 23) describing a region's water types: the two
// landblock layer keys holding water height and type, and per type whether it has water, six
// data ids and a value. Unknown type ids fall back to the default water type.
// Reading refuses a type count beyond the bytes left and bool bytes other than 0 and 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/database/DBObject.h"

struct WaterType {
    std::uint32_t typeId = 0;
    DID dataIds[6] = {InvalidDID, InvalidDID, InvalidDID, InvalidDID, InvalidDID, InvalidDID};
    float value = 24.0f;
    std::uint8_t unused = 0;
    bool noWater = false;

    void Serialize(Archive& archive);
};

class WaterDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 23;

    WaterDesc() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new WaterDesc(); }
    static DBObject* Create() { return new WaterDesc(); }

    void Clear();
    const WaterType* Find(std::uint32_t typeId) const;
    bool HasWater(std::uint32_t typeId) const;
    float GetValue(std::uint32_t typeId) const;
    // index 1 to 6.
    DID GetDataID(std::uint32_t typeId, std::uint32_t index) const;
    DID GetDataID1(std::uint32_t t) const { return GetDataID(t, 1); }
    DID GetDataID2(std::uint32_t t) const { return GetDataID(t, 2); }
    DID GetDataID3(std::uint32_t t) const { return GetDataID(t, 3); }
    DID GetDataID4(std::uint32_t t) const { return GetDataID(t, 4); }
    DID GetDataID5(std::uint32_t t) const { return GetDataID(t, 5); }
    DID GetDataID6(std::uint32_t t) const { return GetDataID(t, 6); }

    std::uint32_t headerWord = 0;
    std::uint32_t heightLayerKey = 0;
    std::uint32_t typeLayerKey = 0;
    std::unique_ptr<WaterType> defaultType;
    std::vector<std::unique_ptr<WaterType>> types;

protected:
    ~WaterDesc() override = default;
};
