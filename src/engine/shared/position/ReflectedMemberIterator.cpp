/*
 * Moves single values between C++ types and reflected members whose accessors are type-erased. An
 * iterator supplies a field and the offset of its class part, a member reference joins the two to
 * an object, and the typed getters and setters run through the templates Get and Set. T is the
 * type the caller sees, while Local has to be the type the field's accessors were bound for. Text
 * input takes the same route: it is converted first and then given to the typed setter chosen by
 * the member's kind.
 */
#include "engine/shared/position/ReflectedMemberIterator.h"

#include <cstring>
#include <type_traits>

#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/position/TextConvert.h"

ReflectedMemberIterator::ReflectedMemberIterator(const ReflectedClass* description)
{
    // A null description leaves the state as default construction made it, which is the end
    // iterator.
    if (description != nullptr) m_state.Start(description);
}

bool ReflectedMemberIterator::Access(void* object, Archive& archive) const
{
    const ReflectedField* field = Current();
    if (field == nullptr || object == nullptr) return false;
    if ((field->GetFlags() & ReflectedField::kFlagAccessors) == 0 || field->GetElementSerializer() == nullptr)
        return false;
    // The field works on its own class part, so the part's offset has to be added to the address
    // of the whole object first.
    return field->Transfer(static_cast<unsigned char*>(object) + m_state.GetOffset(), archive);
}

// A null object stays null instead of becoming null plus an offset, a nonzero address that would
// pass the null tests in Get and Set.
ReflectedMemberRef::ReflectedMemberRef(void* object, const ReflectedMemberIterator& it)
    : m_object(object != nullptr ? static_cast<unsigned char*>(object) + it.CurrentOffset() : nullptr),
      m_field(it.Current())
{
}

namespace reflectref_detail {

// Reads a T through a field bound for Local.
template <class T, class Local> bool Get(void* object, const ReflectedField* field, T& out)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 16);
    if (object == nullptr || field == nullptr) return false;
    Local local{};
    reflect_detail::ValueSource source;
    if (!reflect_detail::ReadValue(object, *field, local, source)) return false;
    // ReflectValue16 is raw storage with no numeric conversion, so the bytes are copied from
    // wherever the source points.
    if constexpr (std::is_same_v<Local, ReflectValue16>) {
        std::memcpy(&out, source.address, sizeof(T));
    } else {
        // When the source is local itself, the value is in the bound type and has to be converted:
        // an int32 of 70000 read as uint16 gives 4464. Any other address is the value's own
        // storage, so just sizeof(T) bytes are copied; taking a 4-byte Local from a 2-byte member
        // would pull in its neighbour.
        if (source.address == &local)
            out = static_cast<T>(local);
        else
            std::memcpy(&out, source.address, sizeof(T));
    }
    return true;
}

// Writes by the field's write kind. A method receives the value converted to Local, while a
// handler returns an address that takes sizeof(T) raw bytes, so both template arguments have to
// suit the member.
template <class T, class Local> bool Set(void* object, const ReflectedField* field, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 16);
    if (object == nullptr || field == nullptr) return false;
    switch (field->GetWriteKind()) {
    case ReflectedField::kWriteMethod: {
        Local local{};
        if constexpr (std::is_same_v<Local, ReflectValue16>)
            std::memcpy(&local, &value, sizeof(T));
        else
            local = static_cast<Local>(value);
        const bool stored = reflect_detail::CallMethod(object, *field, local);
        // The method's own answer counts only when the method option is nonzero; otherwise having
        // made the call is the success.
        return field->GetMethodOption() != 0 ? stored : true;
    }
    case ReflectedField::kWriteHandler: {
        void* address = field->GetValueHandler()(object, field->GetValueData());
        if (address == nullptr) return false;
        std::memcpy(address, &value, sizeof(T));
        return true;
    }
    default: return false;
    }
}

// Wraps the array so that it passes through Get and Set as one 16-byte value; a float[4] parameter
// is really a pointer.
struct FourFloats {
    float v[4];
};

} // namespace reflectref_detail

using namespace reflectref_detail;

bool ReflectedMemberRef::GetUInt32(std::uint32_t& out) const
{
    // The temporary has the bound type and keeps out unchanged on failure. The cast keeps the
    // bits, so a stored -1 is returned as 4294967295.
    std::int32_t v;
    if (!Get<std::int32_t, std::int32_t>(m_object, m_field, v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}
bool ReflectedMemberRef::SetUInt32(std::uint32_t value) const
{
    return Set<std::int32_t, std::int32_t>(m_object, m_field, static_cast<std::int32_t>(value));
}
bool ReflectedMemberRef::GetUInt16(std::uint16_t& out) const
{
    return Get<std::uint16_t, std::int32_t>(m_object, m_field, out);
}
bool ReflectedMemberRef::SetUInt16(std::uint16_t value) const
{
    return Set<std::uint16_t, std::int32_t>(m_object, m_field, value);
}
bool ReflectedMemberRef::GetUInt8(std::uint8_t& out) const
{
    return Get<std::uint8_t, std::uint8_t>(m_object, m_field, out);
}
bool ReflectedMemberRef::SetUInt8(std::uint8_t value) const
{
    return Set<std::uint8_t, std::uint8_t>(m_object, m_field, value);
}
bool ReflectedMemberRef::GetFloat(float& out) const
{
    return Get<float, float>(m_object, m_field, out);
}
bool ReflectedMemberRef::SetFloat(float value) const
{
    return Set<float, float>(m_object, m_field, value);
}
bool ReflectedMemberRef::GetDouble(double& out) const
{
    return Get<double, ReflectValue16>(m_object, m_field, out);
}
bool ReflectedMemberRef::SetDouble(double value) const
{
    return Set<double, ReflectValue16>(m_object, m_field, value);
}
bool ReflectedMemberRef::GetVec3(Vec3& out) const
{
    return Get<Vec3, ReflectValue16>(m_object, m_field, out);
}
bool ReflectedMemberRef::SetVec3(const Vec3& value) const
{
    return Set<Vec3, ReflectValue16>(m_object, m_field, value);
}
bool ReflectedMemberRef::GetFourFloats(float out[4]) const
{
    FourFloats f;
    if (!Get<FourFloats, ReflectValue16>(m_object, m_field, f)) return false;
    // The size is taken from f.v, which is 16 bytes; sizeof out would give the size of a pointer.
    std::memcpy(out, f.v, sizeof f.v);
    return true;
}
bool ReflectedMemberRef::SetFourFloats(const float value[4]) const
{
    FourFloats f;
    std::memcpy(f.v, value, sizeof f.v);
    return Set<FourFloats, ReflectValue16>(m_object, m_field, f);
}

// Every case converts into a temporary first, and && skips the setter when that fails, so bad text
// leaves the member alone. A null object is not tested here but makes the setter return false.
bool ReflectedMemberRef::SetFromText(const char* text) const
{
    if (m_field == nullptr) return false;
    switch (m_field->GetMemberKind()) {
    case 2:
    case 5: {
        std::uint32_t v;
        return TextToUInt32(text, v) && SetUInt32(v);
    }
    case 4: {
        std::int32_t v;
        // The sign survives the unsigned setter: -5 becomes 4294967291 and SetUInt32 casts it back
        // to -5.
        return TextToInt32(text, v) && SetUInt32(static_cast<std::uint32_t>(v));
    }
    case 6: {
        std::int16_t v;
        return TextToInt16(text, v) && SetUInt16(static_cast<std::uint16_t>(v));
    }
    case 7: {
        std::uint16_t v;
        return TextToUInt16(text, v) && SetUInt16(v);
    }
    case 8: {
        std::int8_t v;
        return TextToInt8(text, v) && SetUInt8(static_cast<std::uint8_t>(v));
    }
    case 9: {
        std::uint8_t v;
        return TextToUInt8(text, v) && SetUInt8(v);
    }
    case 10: {
        float v;
        return TextToFloat(text, v) && SetFloat(v);
    }
    case 11: {
        double v;
        return TextToDouble(text, v) && SetDouble(v);
    }
    case 12: {
        Vec3 v;
        return TextToVec3(text, v) && SetVec3(v);
    }
    case 13: {
        float v[4];
        return TextToFourFloats(text, v) && SetFourFloats(v);
    }
    default: return false;
    }
}
