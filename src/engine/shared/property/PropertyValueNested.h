// Typed access to the members of a Struct value (a nested property collection) and to the
// elements of an Array value, for the game layer's natives and UI code.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/property/PropertyValue.h"

namespace PropertyValueNested {

// --- Members of a nested collection (type Struct) and elements of an Array ----------
//
// A getter fails, leaving out untouched, when the container is not a Struct, the member
// is absent or the member is of another type (payload kinds also when the payload read
// fails). A setter binds a fresh value to the id (its definition's default), stores the
// given value only when the id's type is the setter's kind, and sets that member of the
// container after making the container's payload its own: so a setter of the wrong kind
// stores the id's default. False when the container is not a Struct.

bool GetObjectBitfield32(const PropertyValue& container, PropertyID id, std::uint32_t& out);
bool GetObjectBitfield64(const PropertyValue& container, PropertyID id, std::uint64_t& out);
bool GetObjectBool(const PropertyValue& container, PropertyID id, bool& out);
bool GetObjectVector4(const PropertyValue& container, PropertyID id, Color& out);
bool GetObjectUInt(const PropertyValue& container, PropertyID id, std::uint32_t& out);
bool GetObjectEnum(const PropertyValue& container, PropertyID id, std::uint32_t& out);
bool GetObjectFloat(const PropertyValue& container, PropertyID id, float& out);
bool GetObjectInstanceID(const PropertyValue& container, PropertyID id, std::uint64_t& out);
bool GetObjectInt(const PropertyValue& container, PropertyID id, std::int32_t& out);
bool GetObjectType19Value(const PropertyValue& container, PropertyID id, std::int64_t& out);
bool GetObjectPosition(const PropertyValue& container, PropertyID id, Position& out);
bool GetObjectStringInfo(const PropertyValue& container, PropertyID id, StringInfo& out);
bool GetObjectDouble(const PropertyValue& container, PropertyID id, double& out);
bool GetObjectType6Value(const PropertyValue& container, PropertyID id, Vec3& out);
// Any member type: GetText's answer (the empty text for a member that is not a String).
bool GetObjectText(const PropertyValue& container, PropertyID id, RefWString& out);

bool SetObjectBitfield32(PropertyValue& container, PropertyID id, std::uint32_t value);
bool SetObjectBitfield64(PropertyValue& container, PropertyID id, std::uint64_t value);
bool SetObjectBool(PropertyValue& container, PropertyID id, bool value);
bool SetObjectVector4(PropertyValue& container, PropertyID id, const Color& value);
bool SetObjectUInt(PropertyValue& container, PropertyID id, std::uint32_t value);
bool SetObjectEnum(PropertyValue& container, PropertyID id, std::uint32_t value);
bool SetObjectFloat(PropertyValue& container, PropertyID id, float value);
bool SetObjectInstanceID(PropertyValue& container, PropertyID id, std::uint64_t value);
bool SetObjectInt(PropertyValue& container, PropertyID id, std::int32_t value);
bool SetObjectType19Value(PropertyValue& container, PropertyID id, std::int64_t value);
bool SetObjectPosition(PropertyValue& container, PropertyID id, const Position& value);
bool SetObjectText(PropertyValue& container, PropertyID id, const RefWString& value);
bool SetObjectStringInfo(PropertyValue& container, PropertyID id, const StringInfo& value);
bool SetObjectDouble(PropertyValue& container, PropertyID id, double value);
bool SetObjectType6Value(PropertyValue& container, PropertyID id, const Vec3& value);

// Elements of type UInt32 (or InstanceID) equal to the value: their count, the index of
// the first (-1 when none) and element index read out. Count 0, index -1 and false when
// the container is not an Array.
std::uint32_t CountArrayUInt(const PropertyValue& array, std::uint32_t value);
std::int32_t FindArrayUInt(const PropertyValue& array, std::uint32_t value);
bool GetArrayUInt(const PropertyValue& array, std::uint32_t index, std::uint32_t& out);
std::uint32_t CountArrayInstanceID(const PropertyValue& array, std::uint64_t id);
std::int32_t FindArrayInstanceID(const PropertyValue& array, std::uint64_t id);
bool GetArrayInstanceID(const PropertyValue& array, std::uint32_t index, std::uint64_t& out);

// The element in place; null for a value that is not an Array or an index past its end. The
// write form first gives the value a private copy of an array it shares (copy on write).
const PropertyValue* GetArrayElement(const PropertyValue& array, std::uint32_t index);
PropertyValue* GetArrayElementForWrite(PropertyValue& array, std::uint32_t index);

} // namespace PropertyValueNested
