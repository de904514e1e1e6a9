// ReflectedMemberIterator walks an object member by member through its class description
// (own members first, then each base part depth-first, offsets summed along the way), and
// ReflectedMemberRef reads and writes one member of one object with a typed accessor.
//
// The typed accessors call the member's type-erased accessors with the value type they
// were bound for (ReflectBinding.h). The bindings this module expects, per access width:
//   32 bits: std::int32_t     16 bits: std::int32_t     8 bits and bool: std::uint8_t
//   float: float              double, Vec3, four floats: ReflectValue16
// A member reached through its address (value-type handler) is copied with its own width.
// Every accessor answers false, touching nothing, when the object or the member is missing
// or the member has no accessor of a usable kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/Vec3.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"

class Archive;

class ReflectedMemberIterator {
public:
    // The end iterator.
    ReflectedMemberIterator() = default;
    // On the first member of the described object (the end when it has none).
    explicit ReflectedMemberIterator(const ReflectedClass* description);
    ReflectedMemberIterator(const ReflectedMemberIterator&) = default;
    ReflectedMemberIterator& operator=(const ReflectedMemberIterator&) = default;
    void Assign(const ReflectedMemberIterator& other) { *this = other; }

    bool IsAtEnd() const { return m_state.IsAtEnd(); }
    // Both at the end, or on the same member of the same description.
    bool Equals(const ReflectedMemberIterator& other) const { return m_state.Equals(other.m_state); }
    const ReflectedField* Current() const { return m_state.GetField(); }
    // Offset of the current member's class part within the walked object.
    std::size_t CurrentOffset() const { return m_state.GetOffset(); }
    // Runs the current member's access function on the object (its part at the summed
    // offset); false at the end or without an access function.
    bool Access(void* object, Archive& archive) const;
    // To the next member; false only when already at the end.
    bool Next() { return m_state.Next(); }

private:
    MemberIteratorState m_state;
};

class ReflectedMemberRef {
public:
    ReflectedMemberRef() = default;
    // object is the address of the class part that holds the member.
    ReflectedMemberRef(void* object, const ReflectedField* field) : m_object(object), m_field(field) {}
    // The current member of a walk over object.
    ReflectedMemberRef(void* object, const ReflectedMemberIterator& it);

    void* GetObject() const { return m_object; }
    const ReflectedField* GetField() const { return m_field; }

    bool GetUInt32(std::uint32_t& out) const;
    bool SetUInt32(std::uint32_t value) const;
    bool GetUInt16(std::uint16_t& out) const;
    bool SetUInt16(std::uint16_t value) const;
    bool GetUInt8(std::uint8_t& out) const;
    bool SetUInt8(std::uint8_t value) const;
    bool GetFloat(float& out) const;
    bool SetFloat(float value) const;
    bool GetDouble(double& out) const;
    bool SetDouble(double value) const;
    bool GetVec3(Vec3& out) const;
    bool SetVec3(const Vec3& value) const;
    bool GetFourFloats(float out[4]) const;
    bool SetFourFloats(const float value[4]) const;

    // Sets the member from text by its value kind (2 and 5 unsigned 32-bit, 4 signed 32-bit,
    // 6/7 16-bit, 8/9 8-bit, 10 float, 11 double, 12 Vec3, 13 four floats) with the text
    // converters; false for text that does not convert or a kind without a converter.
    bool SetFromText(const char* text) const;

private:
    void* m_object = nullptr;
    const ReflectedField* m_field = nullptr;
};
