// The storage kinds of reflected fields: how a described class holds a field's value and so
// which transfer function, element serializer and text routines move it. A field keeps its
// kind in ReflectedField::GetMemberKind. A field bound to a property also names the
// PropertyValue type code under which the property reaches it; each kind has one.
#pragma once

#include <cstdint>

namespace ReflectStorageKind {

inline constexpr std::uint32_t kComposite = 0;   // embedded object: list, map, collection, nested description
inline constexpr std::uint32_t kEnum = 1;        // 32-bit enumeration value
inline constexpr std::uint32_t kDataId = 2;      // 32-bit data file id
inline constexpr std::uint32_t kBool = 3;        // one byte
inline constexpr std::uint32_t kInt = 4;         // signed 32-bit
inline constexpr std::uint32_t kUInt = 5;        // unsigned 32-bit
inline constexpr std::uint32_t kInt16 = 6;
inline constexpr std::uint32_t kUInt16 = 7;
inline constexpr std::uint32_t kInt8 = 8;
inline constexpr std::uint32_t kUInt8 = 9;
inline constexpr std::uint32_t kFloat = 10;
inline constexpr std::uint32_t kDouble = 11;
inline constexpr std::uint32_t kVector3 = 12;    // three floats
inline constexpr std::uint32_t kColor = 13;      // four floats
inline constexpr std::uint32_t kString = 14;     // RefString
inline constexpr std::uint32_t kStringInfo = 15;
inline constexpr std::uint32_t kWaveform = 16;
inline constexpr std::uint32_t kPropertyId = 17;
inline constexpr std::uint32_t kPosition = 18;
inline constexpr std::uint32_t kBitField = 20;   // 32-bit bit set (ethereal object kinds)
inline constexpr std::uint32_t kHighest = 20;

// The property type code of a field of the kind bound to a property; 0 for kinds no
// property reaches.
constexpr std::uint32_t TypeCode(std::uint32_t kind)
{
    switch (kind) {
    case kEnum: return 8;
    case kDataId: return 20;
    case kBool: return 21;
    case kInt:
    case kUInt: return 15;
    case kFloat: return 9;
    case kVector3: return 6;
    case kColor: return 16;
    case kString: return 1;
    case kStringInfo: return 13;
    case kWaveform: return 3;
    case kPropertyId: return 10;
    case kPosition: return 17;
    case kBitField: return 18;
    default: return 0;
    }
}

} // namespace ReflectStorageKind
