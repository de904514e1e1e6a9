// What the player record windows read of a game record (a database object named by a 32-bit
// DataID): its name, its tier and its two category masks. The default reads the record's
// properties; tests and benchmarks install doubles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class StringInfo;

enum : PropertyID {
    kRecordName = 0x10001E45,
    kRecordTier = 0x10001E42,
    kRecordCategoryMask = 0x10002063,
    kRecordPlayerMask = 0x10004E20,
};

class PlayerRecordData {
public:
    virtual ~PlayerRecordData() = default;
    // False (out unchanged) when the record has no name.
    virtual bool Name(std::uint32_t record, StringInfo& out);
    // The tier; 1 when absent or not an enumeration.
    virtual std::uint32_t Tier(std::uint32_t record);
    // A bitfield of the record; 0 when absent or not a bitfield.
    virtual std::uint32_t Mask(std::uint32_t record, PropertyID id);
};

void SetPlayerRecordData(PlayerRecordData* data);
PlayerRecordData& GetPlayerRecordData();
