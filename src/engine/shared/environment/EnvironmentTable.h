// EnvironmentTable: the database object (data type 22) holding the sky and weather
// environment records of a region, keyed by the small code each landblock stores.
//
// A lookup answers the first record with the key, else the table's default record. The
// stored light block depends on the archive's "FLVT" section version: older files lack
// colour 2 (copied from colour 1), colour 4 (derived from intensity 2 and colour 3), the
// switch and the DID; writing a version below 4 is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DBObject.h"

struct EnvironmentLayer {
    std::uint32_t mode = 3;
    float value1 = 0.0f;
    float value2 = 0.0f;
};

struct EnvironmentBody {
    EnvironmentLayer layers[7];
    struct Range {
        float value1 = 0.0f;
        float value2 = 10000.0f;
        float value3 = 0.0f;
        float value4 = 0.4f;
        std::uint32_t enabled = 1;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
    } range;
    struct Light {
        float intensity1 = 1.0f;
        Color color1{1.0f, 1.0f, 1.0f, 1.0f};
        Color color2{1.0f, 1.0f, 1.0f, 1.0f};
        float intensity2 = 1.0f;
        Color color3{1.0f, 1.0f, 1.0f, 1.0f};
        Color color4{1.0f, 1.0f, 1.0f, 1.0f};
        bool switchOn = false;
        Color color5{1.0f, 1.0f, 1.0f, 1.0f};
        DID did = InvalidDID;
        std::uint32_t word = 0;
    } light;
    bool flag = false;
    std::uint32_t trailing = 0;
};

struct EnvironmentRecord {
    std::uint32_t key = 0;
    EnvironmentBody body;
    std::uint8_t extra = 0; // not stored
};

class EnvironmentTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 22;
    static constexpr std::uint32_t kLightVersionTag = 0x464C5654; // "FLVT"

    EnvironmentTable() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new EnvironmentTable(); }
    static DBObject* Create() { return new EnvironmentTable(); }

    const EnvironmentRecord* Find(std::uint32_t key) const;
    bool IsEnabled(std::uint32_t key) const;
    bool CopyBody(EnvironmentBody& destination, std::uint32_t key) const;

    std::uint32_t firstWord = 0;
    std::uint32_t secondWord = 0;
    std::unique_ptr<EnvironmentRecord> defaultRecord;
    std::vector<std::unique_ptr<EnvironmentRecord>> records;
};

// One record in the stored form, under the given "FLVT" version.
void SerializeEnvironmentRecord(Archive& archive, EnvironmentRecord& record, std::uint32_t lightVersion);
