// OwnerProperties: writes to the world override table, the world property (2753, an array)
// whose elements (structures bound to 2750) each hold an owner, the 32-bit id of a script data
// object (member 2752, unsigned), and that owner's override values (member 2751, a structure
// keyed by property ID). Script data objects read their properties through this table first.
//
// The reserved owner word (0) owns nothing: operations on it do nothing, and an element whose
// owner member is missing or not unsigned counts as owned by it, so it never matches a real
// owner. An owner's element is dropped with its last value, and the world property with the
// last element. Nothing is reported: a missing table, owner or ID leaves the table as it was.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyValue;

inline constexpr PropertyID kOverrideElement = 2750;
inline constexpr std::uint32_t kReservedOwnerWord = 0;

// Where the table lives; the default is the world property source (WorldProperties), tests
// install a store of their own.
struct WorldPropertyAccess {
    bool (*inq)(PropertyID id, PropertyValue& out);
    bool (*set)(const PropertyValue& value);
    bool (*remove)(PropertyID id);

    static WorldPropertyAccess& Get() noexcept;
    static void Reset() noexcept;
};

namespace OwnerProperties {

void Set(std::uint32_t owner, const PropertyValue& value);
void Remove(std::uint32_t owner, PropertyID id);

} // namespace OwnerProperties
