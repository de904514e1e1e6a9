// Vector-valued properties (scale 280 and 827) of the entity core, read and written through
// the property's payload; everything fails (false) for an unknown id or another type.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

// Sets (inserting or replacing) id to the vector.
bool SetVector3Property(PropertyCollection& collection, std::uint32_t id, const Vec3& vector);
// The vector of a value of the Vector3 type.
bool GetVector3Value(const PropertyValue& value, Vec3& out);
