// Property value operations that scripts and game panels share: ordering and comparison,
// conversion to and from plain numbers, array membership and counts, and the constant
// waveform. Stateless; a missing value, id or type answers false (or 0) and leaves the
// output as it was.
//
// Number conversions of a float are defined for every float: toward zero, and a float no
// signed 32-bit integer holds (or NaN) gives 0x80000000; the unsigned form keeps the low 32
// bits of the 64-bit truncation (a float no 64-bit integer holds gives 0x8000000000000000
// there), so three billion stays three billion and -1.5 becomes 0xFFFFFFFF.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;

// -1, 0 or 1: 0 when either value is unbound or their types differ; bools order false below
// true; every other type by the value's own ordering (0 for types that are never ordered).
std::int32_t ComparePropertyValues(const PropertyValue& a, const PropertyValue& b);
// op 1 greater or equal, 2 not equal, 3 equal, 4 less, 5 less or equal, 6 greater; any other
// op answers false.
bool ComparePropertyValuesBy(const PropertyValue& a, const PropertyValue& b, std::uint32_t op);

// Toward zero with the defined results above.
std::int32_t TruncateToInt32(double x) noexcept;
std::int64_t TruncateToInt64(double x) noexcept;

// Types 8, 9, 15, 19 and 20, and an array through its element 0; anything else fails.
bool PropertyValueToUInt32(const PropertyValue& v, std::uint32_t& out);
std::uint32_t PropertyValueToUInt32OrZero(const PropertyValue& v);
bool PropertyValueToInt32(const PropertyValue& v, std::int32_t& out);
bool PropertyValueToFloat(const PropertyValue& v, float& out);
// An id or DataID as data files store one: a 32-bit unsigned value, an enumeration, or a signed
// integer taken by its bits. Other types fail (no float, no array).
bool PropertyValueToIdWord(const PropertyValue& v, std::uint32_t& out);
// Stores x into a float, integer or 64-bit integer value (truncated); other types fail.
bool SetPropertyValueFromFloat(float x, PropertyValue& v);

// Whether v equals its property's default (the stored default, else the type's); false for an
// unbound value.
bool IsDefaultPropertyValue(const PropertyValue& v);
// Whether the property catalogue defines id (a value binds to it with its default).
bool IsKnownProperty(PropertyID id);
// Whether the catalogue defines id with the persistence mark (the properties an entity keeps
// when it is written to an archive).
bool IsArchivedProperty(PropertyID id);
// v bound to id with its default; false (v unchanged) when the catalogue lacks id.
bool ResetPropertyValue(PropertyID id, PropertyValue& v);

// The text parsed into v by the value's own text form; the parser's message lands in error. A
// 32-bit word value (type 20) that does not parse gets the message that the text is neither an
// integer nor a file name.
bool ParsePropertyValueText(PropertyValue& v, const RefWString& text, RefWString& error);

// v bound to id (its default); a waveform property gets the constant waveform of x.
PropertyValue& MakeConstantWaveformValue(PropertyValue& out, PropertyID id, float x);

// The element count of an array value; 0 for anything else.
std::uint32_t GetArrayCount(const PropertyValue& v);
// Whether some element equals value (same type and payload).
bool ArrayContains(const PropertyValue& array, const PropertyValue& value);
// Appends every element of source to an array target (source and target may be one value).
void AppendArrayElements(const PropertyValue& source, PropertyValue& target);
// Sets target element i to source element i for every element of source, appending past the
// target's end; target elements beyond the source stay. False when either is not an array.
bool CopyArrayElementsInto(const PropertyValue& source, PropertyValue& target);
// For each source element in order, removes the first equal element of target.
void RemoveMatchingElements(const PropertyValue& source, PropertyValue& target);

// Calls visitor(target, member) for each member of an object value in member order; false when
// the value is unbound or has no member list, else whether every call answered true.
using PropertyMemberVisitor = bool (*)(PropertyCollection& target, const PropertyValue& member);
bool ForEachMember(const PropertyValue& object, PropertyCollection& target, PropertyMemberVisitor visitor);
// Adds the members the collection lacks; a member already present makes the answer false.
bool AddMissingMembersTo(const PropertyValue& object, PropertyCollection& target);
// Adds or replaces every member.
bool CopyMembersTo(const PropertyValue& object, PropertyCollection& target);
