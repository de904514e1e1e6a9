// Property values bound to a bare definition of the id and type, as notices carry them.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

namespace rendertest {

// Id and type are filled in before the value is bound. The local reference is then released, so
// the definition lives on through the value that is returned.
inline PropertyValue Bound(PropertyID id, PropertyType type)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = type;
    PropertyValue value;
    value.SetDefinition(definition);
    definition->Release();
    return value;
}
// Each helper binds the type that its setter expects, so a new helper needs a matching pair of
// PropertyType and setter.
inline PropertyValue BoolValue(PropertyID id, bool on)
{
    PropertyValue value = Bound(id, PropertyType::Bool);
    value.SetBool(on);
    return value;
}
inline PropertyValue IntValue(PropertyID id, std::int32_t v)
{
    PropertyValue value = Bound(id, PropertyType::Int);
    value.SetInt(v);
    return value;
}
// The number is stored as a Float property. IntValue above makes an Int property, and the two are
// not interchangeable for code that checks the type.
inline PropertyValue FloatValue(PropertyID id, float v)
{
    PropertyValue value = Bound(id, PropertyType::Float);
    value.SetFloat(v);
    return value;
}
inline PropertyValue EnumValue(PropertyID id, std::uint32_t v)
{
    PropertyValue value = Bound(id, PropertyType::Enum);
    value.SetEnum(v);
    return value;
}

} // namespace rendertest
