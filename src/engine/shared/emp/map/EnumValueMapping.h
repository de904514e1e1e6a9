// Stored enumeration values as scripts see them, one mapping per enumeration type (vocations
// 0x10000005, professions 0x10000006). The layer that owns an enumeration's data installs its
// mapping; a mapped type answers 0 for a value its mapping lacks, while a type that has no mapping
// installed passes values through unchanged (the stored values are then the script values).
// Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

inline constexpr std::uint32_t kVocationEnumType = 0x10000005;
inline constexpr std::uint32_t kProfessionEnumType = 0x10000006;

using EnumValuePairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Installs (replaces) the mapping of a type: each pair maps a stored value to its script value;
// of two pairs with the same stored value the first holds.
void SetEnumValueMapping(std::uint32_t type, const EnumValuePairs& pairs);
// Installs a type's mapping from the game data: the master DID map's sub-map under the type lists
// each script value with its DataID, and a stored DataID maps to the first value listing it.
// False (and the mapping left as it was) when the data holds no such map.
bool InstallEnumValueMappingFromGameData(std::uint32_t type);
// Removes the mapping of a type (its values pass through again).
void ClearEnumValueMapping(std::uint32_t type);
bool HasEnumValueMapping(std::uint32_t type);
// Writes the script value of a stored value; false (and 0 written) when the type's mapping
// lacks it.
bool MapEnumValue(std::uint32_t type, std::uint32_t value, std::uint32_t& out);
// The same as a value: 0 when not mapped.
std::uint32_t MapEnumValueOrZero(std::uint32_t type, std::uint32_t value);
