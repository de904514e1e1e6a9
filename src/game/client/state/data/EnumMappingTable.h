// The game data's table that maps one enumeration's values to another's: arrays of pairs, one
// array per use (0x10004DDD and 0x10004DDC), each element mapping its 0x10004DD1 value to its
// 0x10004DCF value. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/DBProperties.h"

class PropertyValue;

inline constexpr std::uint32_t kEnumMappingKey = 0x10000160;
inline constexpr std::uint32_t kEnumMappingSelector = 10;
inline constexpr PropertyID kEnumMappingFirstUse = 0x10004DDD;
inline constexpr PropertyID kEnumMappingSecondUse = 0x10004DDC;

class EnumMappingTable : public DBPropertiesRef {
public:
    // Loads the object mapped from the table's key; false when none loads.
    bool Load() { return SetFromMappedDID(kEnumMappingKey, kEnumMappingSelector); }
    // The value mapped from value in the array property; 0 when the array or the value is missing.
    std::uint32_t MapValue(PropertyID arrayId, std::uint32_t value) const;
    // The same over one array.
    static std::uint32_t MapInArray(const PropertyValue& array, std::uint32_t value);
};
