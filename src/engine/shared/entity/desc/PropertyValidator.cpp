/*
 * Moves values between PropertyValue objects and the fields of a reflected object.
 * PropertyValidator finds a field by property id or by walking the class, wraps it in a
 * ReflectedMemberAccessor, and hands that to StoreValue or LoadValue, which pick the accessor call
 * from the field's PropertyType. The accessor calls end in ReadField and WriteField, or for
 * 16-byte values partly in their own copy code, where the type-erased access happens. The C++ type
 * used there must be the one the field's accessors were bound for, which is why words travel as
 * signed integers and flags as bytes.
 */
#include "engine/shared/entity/desc/PropertyValidator.h"

#include <cstring>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace property_validator_detail {

// Reads the field as Local (the value type its accessors were bound for) into out.
template <class Local> bool ReadField(void* object, const ReflectedField* field, Local& out)
{
    if (object == nullptr || field == nullptr) return false;
    // ReadValue reports through source.address where the value lies, which may be this local, so
    // local has to live until the copy below is done. A failed read returns before out is touched.
    Local local{};
    reflect_detail::ValueSource source;
    if (!reflect_detail::ReadValue(object, *field, local, source)) return false;
    out = *static_cast<const Local*>(source.address);
    return true;
}

template <class Local> bool WriteField(void* object, const ReflectedField* field, const Local& value)
{
    if (object == nullptr || field == nullptr) return false;
    switch (field->GetWriteKind()) {
    case ReflectedField::kWriteMethod: {
        // The setter works on a copy, so the caller's value stays as it was.
        Local local = value;
        const bool stored = reflect_detail::CallMethod(object, *field, local);
        // With a method option of 0 the call's result carries no meaning and the write counts as
        // done; otherwise the setter's own answer decides.
        return field->GetMethodOption() != 0 ? stored : true;
    }
    case ReflectedField::kWriteHandler: {
        // The handler yields the address of the field's storage, and null means there is nothing
        // to write to.
        void* address = field->GetValueHandler()(object, field->GetValueData());
        if (address == nullptr) return false;
        *static_cast<Local*>(address) = value;
        return true;
    }
    // A field with neither write kind is read-only here and reports failure.
    default: return false;
    }
}

} // namespace property_validator_detail

using property_validator_detail::ReadField;
using property_validator_detail::WriteField;

ReflectedMemberAccessor ReflectedMemberAccessor::GetAccessor(void* object, const MemberIteratorState& it)
{
    if (it.IsAtEnd() || it.GetField() == nullptr) return {};
    // The walk also visits fields of base classes, so the offset moves the pointer to the part of
    // the object that the field's accessors expect. GetObject on the result may therefore differ
    // from the object passed in.
    return ReflectedMemberAccessor(static_cast<std::uint8_t*>(object) + it.GetOffset(), it.GetField());
}

bool ReflectedMemberAccessor::GetString(RefString& out) const { return ReadField(m_object, m_field, out); }
bool ReflectedMemberAccessor::SetString(const RefString& value) const { return WriteField(m_object, m_field, value); }

bool ReflectedMemberAccessor::GetWord(std::uint32_t& out) const
{
    // Word fields are bound as signed 32-bit values; the cast keeps the bits, so a stored -1 comes
    // out as 0xFFFFFFFF.
    std::int32_t word = 0;
    if (!ReadField(m_object, m_field, word)) return false;
    out = static_cast<std::uint32_t>(word);
    return true;
}

bool ReflectedMemberAccessor::SetWord(std::uint32_t value) const
{
    return WriteField(m_object, m_field, static_cast<std::int32_t>(value));
}

bool ReflectedMemberAccessor::GetInt64(std::uint64_t& out) const
{
    // Same scheme as GetWord at 64 bits: read as signed, handed out as unsigned with the same
    // bits.
    std::int64_t value = 0;
    if (!ReadField(m_object, m_field, value)) return false;
    out = static_cast<std::uint64_t>(value);
    return true;
}

bool ReflectedMemberAccessor::SetWordPair(std::uint32_t low, std::uint32_t high) const
{
    // high is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    // Example: low 2 and high 1 give 0x100000002.
    const std::uint64_t value = (static_cast<std::uint64_t>(high) << 32) | low;
    return WriteField(m_object, m_field, static_cast<std::int64_t>(value));
}

bool ReflectedMemberAccessor::GetFloat(float& out) const { return ReadField(m_object, m_field, out); }
bool ReflectedMemberAccessor::SetFloat(float value) const { return WriteField(m_object, m_field, value); }

bool ReflectedMemberAccessor::GetBool(bool& out) const
{
    // Flags are bound as one byte. Any non-zero byte reads as true, while SetBool writes just 0 or
    // 1.
    std::uint8_t byte = 0;
    if (!ReadField(m_object, m_field, byte)) return false;
    out = byte != 0;
    return true;
}

bool ReflectedMemberAccessor::SetBool(bool value) const
{
    return WriteField(m_object, m_field, static_cast<std::uint8_t>(value ? 1 : 0));
}

bool ReflectedMemberAccessor::GetStringInfo(StringInfo& out) const
{
    return ReadField(m_object, m_field, out);
}
bool ReflectedMemberAccessor::SetStringInfo(const StringInfo& value) const
{
    return WriteField(m_object, m_field, value);
}
bool ReflectedMemberAccessor::GetPosition(Position& out) const
{
    return ReadField(m_object, m_field, out);
}
bool ReflectedMemberAccessor::SetPosition(const Position& value) const
{
    return WriteField(m_object, m_field, value);
}
bool ReflectedMemberAccessor::GetWaveform(Waveform& out) const
{
    return ReadField(m_object, m_field, out);
}
bool ReflectedMemberAccessor::SetWaveform(const Waveform& value) const
{
    return WriteField(m_object, m_field, value);
}

bool ReflectedMemberAccessor::GetBytes16(void* out, std::uint32_t size) const
{
    // The size limit keeps the copy within a local value; a larger request fails before out is
    // written.
    if (size > sizeof(ReflectValue16) || m_object == nullptr || m_field == nullptr) return false;
    // The value found at an address may be smaller than 16 bytes (a vector of three floats):
    // copy only its own size.
    ReflectValue16 local{};
    reflect_detail::ValueSource source;
    if (!reflect_detail::ReadValue(m_object, *m_field, local, source)) return false;
    // size is the caller's type size, so a 12-byte vector copies 12 bytes and the last 4 are not
    // read.
    std::memcpy(out, source.address, size);
    return true;
}

bool ReflectedMemberAccessor::SetBytes16(const void* value, std::uint32_t size) const
{
    if (size > sizeof(ReflectValue16)) return false;
    ReflectValue16 local{};
    // A field reached through its address holds only `size` bytes: keep the rest intact.
    if (m_field != nullptr && m_field->GetWriteKind() == ReflectedField::kWriteHandler && m_object != nullptr) {
        // This path skips WriteField, which would assign a whole ReflectValue16 and overwrite
        // whatever follows a smaller field.
        void* address = m_field->GetValueHandler()(m_object, m_field->GetValueData());
        if (address == nullptr) return false;
        std::memcpy(address, value, size);
        return true;
    }
    // A setter method takes the full 16 bytes, so for a 12-byte value the last 4 are the zeros
    // from local's initialisation. A null object or field also arrives here and is refused by
    // WriteField.
    std::memcpy(local.bytes, value, size);
    return WriteField(m_object, m_field, local);
}

namespace property_validator_detail {

// Stores the value (of the field's type) into the field.
bool StoreValue(const ReflectedMemberAccessor& accessor, PropertyType type, const PropertyValue& value)
{
    // Types must match exactly, with no conversion: an Int value is refused by a UInt32 field
    // although both are stored as one word.
    if (value.GetType() != type) return false;
    // May be null, so each case that needs the payload tests it first. The && chains below also
    // make sure the field is written only after the payload was read.
    const PropertyPayload* payload = value.GetPayload();
    switch (type) {
    case PropertyType::String: {
        RefString text;
        return payload != nullptr && payload->GetString(text) && accessor.SetString(text);
    }
    case PropertyType::Enum:
    case PropertyType::PropertyName:
    case PropertyType::Int:
    case PropertyType::Bitfield32:
    // These five types share one 32-bit representation, so a single word store serves them all.
    case PropertyType::UInt32: return accessor.SetWord(value.GetWord32());
    case PropertyType::Float: {
        float number = 0.0F;
        return value.GetFloat(number) && accessor.SetFloat(number);
    }
    case PropertyType::Bool: return accessor.SetBool(value.GetWord32() != 0);
    case PropertyType::InstanceID: {
        std::uint64_t id = 0;
        // The id is split for SetWordPair, which joins it again: 0x500000007 goes in as low 7 and
        // high 5.
        return payload != nullptr && payload->GetInstanceID(id) &&
               accessor.SetWordPair(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    }
    case PropertyType::Bitfield64: {
        std::uint64_t bits = 0;
        return payload != nullptr && payload->GetBits64(bits) &&
               accessor.SetWordPair(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
    }
    case PropertyType::Vector3: {
        Vec3 vector{};
        return payload != nullptr && payload->GetVector3(vector) && accessor.SetBytes16(&vector, sizeof(vector));
    }
    case PropertyType::Color: {
        Color color{};
        return payload != nullptr && payload->GetColor(color) && accessor.SetBytes16(&color, sizeof(color));
    }
    case PropertyType::Waveform: {
        Waveform wave;
        return payload != nullptr && payload->GetWaveform(wave) && accessor.SetWaveform(wave);
    }
    case PropertyType::StringInfo: {
        StringInfo text;
        return payload != nullptr && payload->GetStringInfo(text) && accessor.SetStringInfo(text);
    }
    case PropertyType::Position: {
        Position position;
        return payload != nullptr && payload->GetPosition(position) && accessor.SetPosition(position);
    }
    // A type without a case cannot be stored; LoadValue has the same set of cases, so such a field
    // is left out in both directions.
    default: return false;
    }
}

// Reads the field into out, bound to id.
bool LoadValue(const ReflectedMemberAccessor& accessor, PropertyType type, PropertyID id, PropertyValue& out)
{
    // Ties out to the property id, then checks that the type this gives is the field's type. A
    // mismatch fails the load, but out has already been changed by then.
    auto bind = [&]() { return out.InitForProperty(id) && out.GetType() == type; };
    // Null when binding fails. Asking for a unique payload keeps the setter from changing a
    // payload that another value shares.
    auto payload = [&]() -> PropertyPayload* { return bind() ? out.MakePayloadUnique() : nullptr; };
    switch (type) {
    case PropertyType::String: {
        RefString text;
        // The field is read before payload() binds out, so an unreadable field leaves out as it
        // was; the other cases keep this order.
        if (!accessor.GetString(text)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetString(text);
    }
    case PropertyType::Enum:
    case PropertyType::PropertyName:
    case PropertyType::Int:
    case PropertyType::Bitfield32:
    case PropertyType::UInt32: {
        std::uint32_t word = 0;
        // The order of the && chain matters: read the field, bind out, then set the word, since
        // binding prepares out for the value.
        return accessor.GetWord(word) && bind() && out.SetInlineWord(word);
    }
    case PropertyType::Float: {
        float number = 0.0F;
        return accessor.GetFloat(number) && bind() && out.SetFloat(number);
    }
    case PropertyType::Bool: {
        bool flag = false;
        return accessor.GetBool(flag) && bind() && out.SetBool(flag);
    }
    case PropertyType::InstanceID: {
        std::uint64_t id64 = 0;
        if (!accessor.GetInt64(id64)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetInstanceID(id64);
    }
    case PropertyType::Bitfield64: {
        std::uint64_t bits = 0;
        if (!accessor.GetInt64(bits)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetBits64(bits);
    }
    case PropertyType::Vector3: {
        Vec3 vector{};
        if (!accessor.GetBytes16(&vector, sizeof(vector))) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetVector3(vector);
    }
    case PropertyType::Color: {
        Color color{};
        if (!accessor.GetBytes16(&color, sizeof(color))) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetColor(color);
    }
    case PropertyType::Waveform: {
        Waveform wave;
        if (!accessor.GetWaveform(wave)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetWaveform(wave);
    }
    case PropertyType::StringInfo: {
        StringInfo text;
        if (!accessor.GetStringInfo(text)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetStringInfo(text);
    }
    case PropertyType::Position: {
        Position position;
        if (!accessor.GetPosition(position)) return false;
        PropertyPayload* p = payload();
        return p != nullptr && p->SetPosition(position);
    }
    default: return false;
    }
}

// The aux value is cast unchecked; a number that matches no case ends in the default branch of
// StoreValue or LoadValue and answers false.
PropertyType FieldType(const ReflectedField& field) { return static_cast<PropertyType>(field.GetAuxValue()); }

} // namespace property_validator_detail

bool PropertyValidator::ApplyProperties(const PropertyCollection& values)
{
    if (!IsBound()) return false;
    // One failure does not stop the loop or undo earlier stores. With three values of which the
    // second fails, the first and third are applied and the result is false.
    bool all = true;
    for (const auto& node : values.GetMap())
        if (!ApplyProperty(node.value)) all = false;
    return all;
}

// ApplyProperties calls this for each value, so an override here also takes part in bulk
// application. A value whose id no field binds counts as a failure there.
bool PropertyValidator::ApplyProperty(const PropertyValue& value)
{
    if (!IsBound()) return false;
    const MemberIteratorState& it = m_description->FindMember(value.GetPropertyID());
    if (it.IsAtEnd()) return false;
    const ReflectedMemberAccessor accessor = ReflectedMemberAccessor::GetAccessor(m_object, it);
    if (accessor.GetField() == nullptr) return false;
    return property_validator_detail::StoreValue(accessor, property_validator_detail::FieldType(*accessor.GetField()),
                                                 value);
}

bool PropertyValidator::CollectPropertyIDs(PropertyIDMap& ids)
{
    if (!IsBound()) return false;
    MemberIteratorState it = m_description->GetStartState();
    for (; !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        if (field == nullptr || (field->GetFlags() & kFlagBound) == 0) continue;
        // ids is not cleared first, so several validators can add to the same map.
        ids.Insert(field->GetId(), field->GetId());
    }
    return true;
}

bool PropertyValidator::ExportProperties(PropertyCollection& out)
{
    if (!IsBound()) return false;
    MemberIteratorState it = m_description->GetStartState();
    for (; !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        // Ids already in out keep their value. As each exported id is inserted at once, this also
        // means that when two fields bind the same id, the first readable one wins.
        if (field == nullptr || (field->GetFlags() & kFlagBound) == 0 || out.Contains(field->GetId())) continue;
        // A fresh value for each field, so a load that fails after binding leaves nothing behind
        // for the next one.
        PropertyValue value;
        // A field that cannot be loaded is skipped and the export still answers true.
        if (property_validator_detail::LoadValue(ReflectedMemberAccessor::GetAccessor(m_object, it),
                                                 property_validator_detail::FieldType(*field), field->GetId(), value))
            out.Insert(field->GetId(), value);
    }
    return true;
}

bool PropertyValidator::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (!IsBound()) return false;
    const MemberIteratorState& it = m_description->FindMember(id);
    if (it.IsAtEnd() || it.GetField() == nullptr) return false;
    // On false, out may already be bound to id without holding the field's value, so callers
    // should use it only on success.
    return property_validator_detail::LoadValue(ReflectedMemberAccessor::GetAccessor(m_object, it),
                                                property_validator_detail::FieldType(*it.GetField()), id, out);
}
