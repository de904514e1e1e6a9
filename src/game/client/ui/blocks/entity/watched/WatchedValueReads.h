// Reads of property values that the watching elements share: an enumerated word (an enumeration
// or a property name), a value as a 32-bit key, and a value as a number. Values come from the
// server and the layout, so every read answers false for a type it cannot take. No state.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

// Types 8 and 10.
bool ReadEnumeratedWord(const PropertyValue& value, std::uint32_t& out);
// Enumerations, integers, booleans and ids give their integer value.
bool GetPropertyValueKey(const PropertyValue& value, std::int32_t& out);
// Integers, 64-bit integers, floats, enumerations and booleans as a double.
bool GetNumericPropertyValue(const PropertyValue& value, double& out);
