// The value-type tags of property values, the identifier type and the small shared
// definitions every part of the property system uses.
//
// A tag owns its payload (a reference-counted PropertyPayload object) when its bit is set
// in kOwningTypeMask; the other tags keep their value in the payload word itself. No tag
// above 22 exists. The payload word is pointer-sized so that it can hold a payload pointer;
// inline values live in its low 32 bits, and nothing stored or sent depends on its width.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"

using PropertyID = std::uint32_t;
using PayloadWord = std::uintptr_t;

enum class PropertyType : std::uint32_t {
    None = 0,
    String = 1,
    HashedName = 2,
    Waveform = 3,
    TimeStamp = 4,
    Tristate = 5,
    Vector3 = 6,
    InstanceID = 7,
    Enum = 8,
    Float = 9,
    PropertyName = 10,
    Struct = 11,
    Array = 12,
    StringInfo = 13,
    Bitfield64 = 14,
    Int = 15,
    Color = 16,
    Position = 17,
    Bitfield32 = 18,
    Int64 = 19,
    UInt32 = 20,
    Bool = 21,
    BitSet = 22,
};

inline constexpr std::uint32_t kMaxPropertyType = 22;
inline constexpr std::uint32_t kOwningTypeMask = 0x4B78DE;

constexpr bool IsOwningType(PropertyType type) noexcept
{
    const auto tag = static_cast<std::uint32_t>(type);
    return tag <= kMaxPropertyType && ((kOwningTypeMask >> tag) & 1u) != 0;
}

// The types whose values or bits an EnumMapper names.
constexpr bool IsEnumNamedType(PropertyType type) noexcept
{
    return type == PropertyType::Enum || type == PropertyType::PropertyName || type == PropertyType::Bitfield64 ||
           type == PropertyType::Bitfield32 || type == PropertyType::BitSet;
}

// The invalid 64-bit instance id (the default of InstanceID payloads).
inline constexpr std::uint64_t kInvalidInstanceID = 0;

// TimeStamp's "no time".
inline constexpr double kInvalidTime = -1.0;

// Values nest inside Struct and Array values; readers of outside data refuse deeper nesting
// so that a crafted stream cannot exhaust the stack.
inline constexpr std::uint32_t kMaxPropertyNesting = 64;

// A set of PropertyIDs: a HashTable whose value equals its key.
using PropertyIDSetNode = HashMapNode<std::uint32_t, std::uint32_t>;
class PropertyIDSet : public HashTable<PropertyIDSetNode> {
public:
    explicit PropertyIDSet(std::uint32_t requestedSize = 23) noexcept : HashTable(requestedSize) {}
    // Inserts the id when absent; false only when the node cannot be allocated.
    bool Add(PropertyID id) { return Contains(id) || Insert(id, id); }
    bool AddAll(const PropertyIDSet& other)
    {
        for (auto it = other.Begin(); it != other.End(); ++it) Add(it->key);
        return true;
    }
};
