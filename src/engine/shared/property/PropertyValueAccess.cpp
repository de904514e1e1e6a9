// The typed accessors of PropertyValue: one pattern for the inline types (the word itself)
// and one for the owning types (the payload's own getter, or copy on write and its setter).
#include "engine/shared/property/PropertyValue.h"

namespace {

// The page comes from the accessor the caller picks and not from the value, so text stored with
// SetTextUtf8 has to be read back with GetTextUtf8, and SetText pairs with GetText in the same
// way.
constexpr std::uint16_t kAnsiCodePage = 0;
constexpr std::uint16_t kUtf8CodePage = 65001;

} // namespace

// The type test has to come before the payload is followed, because for an inline type m_payload
// holds a plain number. On a type mismatch or a null payload, out keeps what it had.
template <class T>
bool PropertyValue::GetPayloadAs(PropertyType type, bool (PropertyPayload::*get)(T&) const, T& out) const
{
    if (GetType() != type) return false;
    const PropertyPayload* payload = GetPayload();
    return payload != nullptr && (payload->*get)(out);
}

// Arg is deduced from the setter and T from the value. The callers with larger types name T as a
// const reference, which passes the value through without a copy.
template <class T, class Arg>
bool PropertyValue::SetPayloadAs(PropertyType type, bool (PropertyPayload::*set)(Arg), T value)
{
    if (GetType() != type) return false;
    // Unsharing waits until the type has matched, so a refused write copies nothing. It must
    // precede the setter, or the change would show in every value that shares the payload.
    PropertyPayload* payload = MakePayloadUnique();
    return payload != nullptr && (payload->*set)(value);
}

// A mismatch leaves out alone, which lets GetEnum and PropertyValueToIdWord try one type after
// another on the same variable.
bool PropertyValue::GetInlineAs(PropertyType type, std::uint32_t& out) const noexcept
{
    if (GetType() != type) return false;
    out = GetWord32();
    return true;
}

// The word is overwritten with nothing released first. That holds only for types without a
// payload, so an owning type must never be passed here; it would lose its pointer.
bool PropertyValue::SetInlineAs(PropertyType type, std::uint32_t value) noexcept
{
    if (GetType() != type) return false;
    m_payload = value;
    return true;
}

bool PropertyValue::GetBool(bool& out) const
{
    if (GetType() != PropertyType::Bool) return false;
    // Any nonzero word reads as true, so a stored 2 gives the same answer as a stored 1.
    out = GetWord32() != 0;
    return true;
}

bool PropertyValue::GetUInt(std::uint32_t& out) const { return GetInlineAs(PropertyType::UInt32, out); }
bool PropertyValue::SetUInt(std::uint32_t value) { return SetInlineAs(PropertyType::UInt32, value); }

bool PropertyValue::GetEnum(std::uint32_t& out) const
{
    // Both types keep an inline word, and a value has just one type, so at most one of the two
    // calls succeeds. A UInt32 fails both.
    return GetInlineAs(PropertyType::Enum, out) || GetInlineAs(PropertyType::PropertyName, out);
}
bool PropertyValue::SetEnum(std::uint32_t value)
{
    // The value keeps the type it had: the first call fails without writing when the type is
    // PropertyName, and the second then stores the word.
    return SetInlineAs(PropertyType::Enum, value) || SetInlineAs(PropertyType::PropertyName, value);
}

bool PropertyValue::GetBitfield32(std::uint32_t& out) const { return GetInlineAs(PropertyType::Bitfield32, out); }
bool PropertyValue::SetBitfield32(std::uint32_t value) { return SetInlineAs(PropertyType::Bitfield32, value); }
// Accepts Tristate alone, in spite of the general name; a UInt32 or an Enum value is refused and
// stays as it was.
bool PropertyValue::SetWord(std::uint32_t value) { return SetInlineAs(PropertyType::Tristate, value); }

bool PropertyValue::GetInt64(std::int64_t& out) const
{
    return GetPayloadAs(PropertyType::Int64, &PropertyPayload::GetInt64, out);
}
bool PropertyValue::SetInt64(std::int64_t value)
{
    return SetPayloadAs(PropertyType::Int64, &PropertyPayload::SetInt64, value);
}
bool PropertyValue::GetBitfield64(std::uint64_t& out) const
{
    // InstanceID also reads out as 64 bits, but the type test keeps the two apart: this call fails
    // on an InstanceID value.
    return GetPayloadAs(PropertyType::Bitfield64, &PropertyPayload::GetBits64, out);
}
bool PropertyValue::SetBitfield64(std::uint64_t value)
{
    return SetPayloadAs(PropertyType::Bitfield64, &PropertyPayload::SetBits64, value);
}
bool PropertyValue::GetInstanceID(std::uint64_t& out) const
{
    return GetPayloadAs(PropertyType::InstanceID, &PropertyPayload::GetInstanceID, out);
}
bool PropertyValue::SetInstanceID(std::uint64_t value)
{
    return SetPayloadAs(PropertyType::InstanceID, &PropertyPayload::SetInstanceID, value);
}
bool PropertyValue::GetTime(double& out) const
{
    // The double is reached only through the TimeStamp type, so a Float value fails here and is
    // not widened.
    return GetPayloadAs(PropertyType::TimeStamp, &PropertyPayload::GetDouble, out);
}
bool PropertyValue::SetTime(double value)
{
    return SetPayloadAs(PropertyType::TimeStamp, &PropertyPayload::SetDouble, value);
}
bool PropertyValue::GetVector4(Color& out) const
{
    return GetPayloadAs(PropertyType::Color, &PropertyPayload::GetColor, out);
}
bool PropertyValue::SetVector4(const Color& value)
{
    // T is named explicitly; deduced from the argument it would be Color, and the value would be
    // copied on its way to the setter.
    return SetPayloadAs<const Color&>(PropertyType::Color, &PropertyPayload::SetColor, value);
}
bool PropertyValue::GetStringInfo(StringInfo& out) const
{
    return GetPayloadAs(PropertyType::StringInfo, &PropertyPayload::GetStringInfo, out);
}
bool PropertyValue::SetStringInfo(const StringInfo& value)
{
    return SetPayloadAs<const StringInfo&>(PropertyType::StringInfo, &PropertyPayload::SetStringInfo, value);
}
bool PropertyValue::GetVector3(Vec3& out) const
{
    return GetPayloadAs(PropertyType::Vector3, &PropertyPayload::GetVector3, out);
}
bool PropertyValue::SetVector3(const Vec3& value)
{
    return SetPayloadAs<const Vec3&>(PropertyType::Vector3, &PropertyPayload::SetVector3, value);
}
bool PropertyValue::GetPosition(Position& out) const
{
    return GetPayloadAs(PropertyType::Position, &PropertyPayload::GetPosition, out);
}
bool PropertyValue::SetPosition(const Position& value)
{
    return SetPayloadAs<const Position&>(PropertyType::Position, &PropertyPayload::SetPosition, value);
}
bool PropertyValue::GetWaveform(Waveform& out) const
{
    return GetPayloadAs(PropertyType::Waveform, &PropertyPayload::GetWaveform, out);
}
bool PropertyValue::SetWaveform(const Waveform& value)
{
    return SetPayloadAs<const Waveform&>(PropertyType::Waveform, &PropertyPayload::SetWaveform, value);
}
bool PropertyValue::GetBitSet(BitSet& out) const
{
    return GetPayloadAs(PropertyType::BitSet, &PropertyPayload::GetBitSet, out);
}
bool PropertyValue::SetBitSet(const BitSet& value)
{
    return SetPayloadAs<const BitSet&>(PropertyType::BitSet, &PropertyPayload::SetBitSet, value);
}
bool PropertyValue::GetNameWord(std::uint32_t& out) const
{
    // This 32-bit hash lives in the payload, unlike the other 32-bit kinds, so it needs the
    // payload path and its setter unshares first.
    return GetPayloadAs(PropertyType::HashedName, &PropertyPayload::GetNameHash, out);
}
bool PropertyValue::SetNameWord(std::uint32_t value)
{
    return SetPayloadAs(PropertyType::HashedName, &PropertyPayload::SetNameHash, value);
}

bool PropertyValue::GetArraySize(std::uint32_t& out) const
{
    return GetPayloadAs(PropertyType::Array, &PropertyPayload::GetCount, out);
}

// Written out because GetAt takes an index as well, which GetPayloadAs has no place for. The index
// is not checked here; GetAt's answer decides.
bool PropertyValue::GetArrayElement(std::uint32_t index, PropertyValue& out) const
{
    if (GetType() != PropertyType::Array) return false;
    const PropertyPayload* payload = GetPayload();
    return payload != nullptr && payload->GetAt(index, out);
}

// Unlike the other getters this one assigns out even when it fails: for a value that is not a
// String, narrow stays empty and its conversion replaces the caller's text. Callers that want to
// keep their old text must read into a temporary.
bool PropertyValue::GetNarrowText(RefWString& out, std::uint16_t codePage) const
{
    RefString narrow;
    const bool gotText = GetType() == PropertyType::String && GetPayload() != nullptr && GetPayload()->GetString(narrow);
    out = RefWString::FromNarrow(narrow, codePage);
    return gotText;
}

bool PropertyValue::SetNarrowText(const RefWString& text, std::uint16_t codePage)
{
    if (GetType() != PropertyType::String) return false;
    // The narrow text is made before the payload is unshared, so the payload is touched only once
    // the new text is ready.
    const RefString narrow = RefString::FromWide(text, codePage);
    PropertyPayload* payload = MakePayloadUnique();
    return payload != nullptr && payload->SetString(narrow);
}

bool PropertyValue::GetText(RefWString& out) const { return GetNarrowText(out, kAnsiCodePage); }
bool PropertyValue::SetText(const RefWString& text) { return SetNarrowText(text, kAnsiCodePage); }
bool PropertyValue::GetTextUtf8(RefWString& out) const { return GetNarrowText(out, kUtf8CodePage); }
bool PropertyValue::SetTextUtf8(const RefWString& text) { return SetNarrowText(text, kUtf8CodePage); }
