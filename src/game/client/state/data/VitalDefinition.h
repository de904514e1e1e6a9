// A vital definition: the property-collection object that says which entity property holds a
// vital's current value and how its maximum is formed. VitalDefinition is a read-only view over
// a loaded DBPropertiesRef; a definition that did not load reads as absent everywhere (value
// property 0, no maximum property, base maximum -1). VitalMaximum is the game logic's maximum
// of a vital for one entity. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class VitalDefinition {
public:
    static constexpr PropertyID kValueProperty = 0x10004B9F;
    static constexpr PropertyID kMaximumProperty = 0x10004B9B;
    static constexpr PropertyID kBaseMaximum = 0x100005C8;
    static constexpr PropertyID kLowerLimit = 0x10000DE3;

    explicit VitalDefinition(const DBPropertiesRef& definition) : m_definition(definition) {}

    // The entity property that holds the current value; 0 when absent.
    std::uint32_t ValueProperty() const { return m_definition.InqEnumOr(kValueProperty, 0u); }
    // The entity property added to the base maximum; 0 when there is none.
    std::uint32_t MaximumProperty() const { return m_definition.InqEnumOr(kMaximumProperty, 0u); }
    // The base maximum, also the maximum's upper limit; -1 when absent.
    std::int32_t BaseMaximum() const { return m_definition.InqIntOr(kBaseMaximum, -1); }
    // The maximum's lower limit; -1 when absent.
    std::int32_t LowerLimit() const { return m_definition.InqIntOr(kLowerLimit, -1); }

private:
    const DBPropertiesRef& m_definition;
};

// The base maximum plus the entity's integer value of the maximum property (0 when absent or
// not an integer), held to at most the base maximum and then to at least the lower limit.
// Without a maximum property: the base maximum, unlimited.
inline std::int32_t VitalMaximum(const VitalDefinition& definition, WorldEntity* entity)
{
    const std::int32_t base = definition.BaseMaximum();
    const std::uint32_t maximumProperty = definition.MaximumProperty();
    if (maximumProperty == 0) return base;
    std::int32_t added = 0;
    PropertyValue value;
    if (entity != nullptr && EntityProperties::Inq(entity, maximumProperty, value) && !value.GetInt(added)) added = 0;
    std::int64_t m = std::int64_t{base} + added;
    if (m > base) m = base;
    const std::int32_t lower = definition.LowerLimit();
    if (m < lower) m = lower;
    return static_cast<std::int32_t>(m);
}
