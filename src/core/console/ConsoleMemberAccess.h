// Typed reads and writes of one reflected member, and the text forms through which the
// console's "Dump" and "Set" show and change members of registered objects.
//
// A member is read by its field's read kind (member accessor, direct reader or the
// value-type handler giving its address) and written by its write kind (method accessor or
// value-type handler); a field without the needed accessor refuses. The member kind code
// (ReflectedField::GetMemberKind) decides the value's type and the accessor's local type,
// which must match how the field was bound (ReflectBinding.h):
//   2 hex, 4 signed, 5 unsigned 32-bit          local std::int32_t
//   6/7 signed/unsigned 16-bit, 8/9 8-bit        local std::int32_t (the handler reads the
//                                                member's own width)
//   3 bool (one byte)                            local std::uint8_t
//   10 float                                     local float
//   11 double, 12 three floats, 13 four floats   local ReflectValue16 (the value's bytes first)
//   16 waveform                                  by address only (handler or a getter
//                                                returning a reference)
// Any other kind cannot be shown or set.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class ReflectedField;

// object is the address of the class part holding the field (object + the walk's offset).
bool ReadMemberInt32(void* object, const ReflectedField& field, std::int32_t& value);
bool WriteMemberInt32(void* object, const ReflectedField& field, std::int32_t value);
// Width 1, 2 or 4 bytes; the value comes back sign- or zero-extended.
bool ReadMemberInteger(void* object, const ReflectedField& field, int width, bool isSigned, std::int32_t& value);
bool WriteMemberInteger(void* object, const ReflectedField& field, int width, std::int32_t value);
bool ReadMemberBool(void* object, const ReflectedField& field, std::uint8_t& value);
bool WriteMemberBool(void* object, const ReflectedField& field, std::uint8_t value);
bool ReadMemberFloat(void* object, const ReflectedField& field, float& value);
bool WriteMemberFloat(void* object, const ReflectedField& field, float value);
// size bytes (8 for a double, 12 for three floats, 16 for four).
bool ReadMemberBytes(void* object, const ReflectedField& field, void* out, std::uint32_t size);
bool WriteMemberBytes(void* object, const ReflectedField& field, const void* in, std::uint32_t size);
// The member's address (value-type handler, or a getter returning a reference); null else.
void* GetMemberAddress(void* object, const ReflectedField& field);

// The member's value text; false when it cannot be shown (kind without a text form, or the
// accessor refused).
bool GetConsoleMemberText(void* object, const ReflectedField& field, RefString& out);
// Sets the member from text; false when the kind cannot be set, the text does not parse
// (three or four floats) or the accessor refused.
bool SetConsoleMemberText(void* object, const ReflectedField& field, const RefString& text);
