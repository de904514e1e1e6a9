// What the stat view benchmarks share: defining the properties their layouts use, and a plain
// member value (an enumeration or a number) of a layout bag.
#pragma once

#include <cstdint>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace stat_bench {

inline void Define(PropertyID id, PropertyType type)
{
    if (MasterProperty::Get()->FindDefinition(id) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

inline PropertyValue Member(PropertyID id, std::uint32_t value, bool asEnum)
{
    PropertyValue member(id);
    asEnum ? member.SetEnum(value) : member.SetUInt(value);
    return member;
}

} // namespace stat_bench
