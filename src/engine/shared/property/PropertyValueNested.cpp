// Typed access to the members of a Struct value and the elements of an Array value.
#include "engine/shared/property/PropertyValueNested.h"

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// The member into a local value, which then answers the typed read; the local value releases
// its payload and definition when it goes.
template <class T, class Read>
bool ReadNestedMember(const PropertyValue& container, PropertyID id, T& out, Read read)
{
    if (container.GetType() != PropertyType::Struct) return false;
    const PropertyPayload* payload = container.GetPayload();
    PropertyValue member;
    // Only read writes to out, so a missing member leaves the caller's variable alone. When the
    // member exists, the result is the typed getter's own answer.
    if (payload == nullptr || !payload->GetMember(id, member)) return false;
    return read(member, out);
}

// A value bound to the id takes the given value when its type is the setter's kind (else it
// keeps the id's default); the container's own copy of its payload then holds it.
template <class Write>
bool WriteNestedMember(PropertyValue& container, PropertyID id, Write write)
{
    PropertyValue member;
    // Binding comes first because it gives the member its type, and the typed setter in write
    // checks that type.
    member.InitForProperty(id);
    // The setter's answer is dropped, so true from this function means that the member was set,
    // not that the given value was taken: a UInt setter on an Int property stores the default and
    // can still return true.
    write(member);
    // Tested before MakePayloadUnique, so a container of another type is refused with its payload
    // untouched.
    if (container.GetType() != PropertyType::Struct) return false;
    PropertyPayload* payload = container.MakePayloadUnique();
    return payload != nullptr && payload->SetMember(id, member);
}

// Calls visit(index, element) for each element of an Array value until it answers true;
// the index it stopped at, or -1.
template <class Visit> std::int32_t VisitArray(const PropertyValue& array, Visit visit)
{
    if (array.GetType() != PropertyType::Array) return -1;
    PropertyPayload* payload = array.GetPayload();
    if (payload == nullptr) return -1;
    // The count is read once, so a visitor must not change the array's length. It receives just
    // the element; the index is reported through the return value.
    const std::uint32_t count = payload->Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = payload->ElementAt(i);
        // A null element is passed over but still uses up its index, so the result is a true
        // position in the array: with a null at 0 and a match at 1, the answer is 1.
        if (element != nullptr && visit(*element)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// The type has to match as well as the number: an Enum holding 7 is not equal to 7 here. A failed
// read is false before the comparison, so searching for 0 does not match elements of other types.
bool IsUIntEqual(const PropertyValue& element, std::uint32_t value)
{
    std::uint32_t word = 0;
    return element.GetUInt(word) && word == value;
}
bool IsInstanceIDEqual(const PropertyValue& element, std::uint64_t id)
{
    // The starting 0 is never compared unless the read succeeds, so an element without a readable
    // id does not count as id 0.
    std::uint64_t held = 0;
    return element.GetInstanceID(held) && held == id;
}

} // namespace

// Name is pasted onto GetObject and Getter is the PropertyValue method that checks the member's
// type. For example, (Double, double, GetTime) defines GetObjectDouble, which reads a TimeStamp
// member. The pasted name must match a declaration in the header, or the definition does not
// compile.
#define QORIN_NESTED_GETTER(Name, Type, Getter)                                                                 \
    bool PropertyValueNested::GetObject##Name(const PropertyValue& container, PropertyID id, Type& out)              \
    {                                                                                                            \
        return ReadNestedMember(container, id, out, [](const PropertyValue& m, Type& o) { return m.Getter(o); }); \
    }
// Capturing value by reference is sound because WriteNestedMember runs the lambda before it
// returns and does not keep it.
#define QORIN_NESTED_SETTER(Name, Param, Setter)                                                                 \
    bool PropertyValueNested::SetObject##Name(PropertyValue& container, PropertyID id, Param value)                  \
    {                                                                                                            \
        return WriteNestedMember(container, id, [&value](PropertyValue& m) { m.Setter(value); });                \
    }

// The third column decides which types are accepted: Type19Value means Int64, Type6Value means
// Vector3, and Enum also takes PropertyName. Text goes through GetText and SetText, so it uses the
// ANSI code page, not UTF-8.
QORIN_NESTED_GETTER(Bitfield32, std::uint32_t, GetBitfield32)
QORIN_NESTED_GETTER(Bitfield64, std::uint64_t, GetBitfield64)
QORIN_NESTED_GETTER(Bool, bool, GetBool)
QORIN_NESTED_GETTER(Vector4, Color, GetVector4)
QORIN_NESTED_GETTER(UInt, std::uint32_t, GetUInt)
QORIN_NESTED_GETTER(Enum, std::uint32_t, GetEnum)
QORIN_NESTED_GETTER(Float, float, GetFloat)
QORIN_NESTED_GETTER(InstanceID, std::uint64_t, GetInstanceID)
QORIN_NESTED_GETTER(Int, std::int32_t, GetInt)
QORIN_NESTED_GETTER(Type19Value, std::int64_t, GetInt64)
QORIN_NESTED_GETTER(Position, Position, GetPosition)
QORIN_NESTED_GETTER(StringInfo, StringInfo, GetStringInfo)
QORIN_NESTED_GETTER(Double, double, GetTime)
QORIN_NESTED_GETTER(Type6Value, Vec3, GetVector3)
QORIN_NESTED_GETTER(Text, RefWString, GetText)

QORIN_NESTED_SETTER(Bitfield32, std::uint32_t, SetBitfield32)
QORIN_NESTED_SETTER(Bitfield64, std::uint64_t, SetBitfield64)
QORIN_NESTED_SETTER(Bool, bool, SetBool)
QORIN_NESTED_SETTER(Vector4, const Color&, SetVector4)
QORIN_NESTED_SETTER(UInt, std::uint32_t, SetUInt)
QORIN_NESTED_SETTER(Enum, std::uint32_t, SetEnum)
QORIN_NESTED_SETTER(Float, float, SetFloat)
QORIN_NESTED_SETTER(InstanceID, std::uint64_t, SetInstanceID)
QORIN_NESTED_SETTER(Int, std::int32_t, SetInt)
QORIN_NESTED_SETTER(Type19Value, std::int64_t, SetInt64)
QORIN_NESTED_SETTER(Position, const Position&, SetPosition)
QORIN_NESTED_SETTER(Text, const RefWString&, SetText)
QORIN_NESTED_SETTER(StringInfo, const StringInfo&, SetStringInfo)
QORIN_NESTED_SETTER(Double, double, SetTime)
QORIN_NESTED_SETTER(Type6Value, const Vec3&, SetVector3)

#undef QORIN_NESTED_GETTER
#undef QORIN_NESTED_SETTER

std::uint32_t PropertyValueNested::CountArrayUInt(const PropertyValue& array, std::uint32_t value)
{
    std::uint32_t count = 0;
    VisitArray(array, [&](const PropertyValue& e) {
        count += IsUIntEqual(e, value) ? 1 : 0;
        // Returning false keeps the walk going to the end, so every match is counted: 5 in [5, 3,
        // 5] gives 2. The walk's own result is then -1 and is not needed.
        return false;
    });
    return count;
}

std::int32_t PropertyValueNested::FindArrayUInt(const PropertyValue& array, std::uint32_t value)
{
    // Returning the comparison itself stops the walk at the first match: 5 in [5, 3, 5] gives 0.
    return VisitArray(array, [&](const PropertyValue& e) { return IsUIntEqual(e, value); });
}

bool PropertyValueNested::GetArrayUInt(const PropertyValue& array, std::uint32_t index, std::uint32_t& out)
{
    // The null test covers both a value that is not an Array and an index past the end. An element
    // of another type then fails in GetUInt, and out is untouched in each case.
    const PropertyValue* element = PropertyValueNested::GetArrayElement(array, index);
    return element != nullptr && element->GetUInt(out);
}

std::uint32_t PropertyValueNested::CountArrayInstanceID(const PropertyValue& array, std::uint64_t id)
{
    std::uint32_t count = 0;
    VisitArray(array, [&](const PropertyValue& e) {
        count += IsInstanceIDEqual(e, id) ? 1 : 0;
        // As in CountArrayUInt, false means carry on, not that the element failed to match.
        return false;
    });
    return count;
}

std::int32_t PropertyValueNested::FindArrayInstanceID(const PropertyValue& array, std::uint64_t id)
{
    return VisitArray(array, [&](const PropertyValue& e) { return IsInstanceIDEqual(e, id); });
}

bool PropertyValueNested::GetArrayInstanceID(const PropertyValue& array, std::uint32_t index, std::uint64_t& out)
{
    const PropertyValue* element = PropertyValueNested::GetArrayElement(array, index);
    return element != nullptr && element->GetInstanceID(out);
}

// The pointer leads into the array's payload and is not the caller's to free; it must not be kept
// once the array changes or goes away.
const PropertyValue* PropertyValueNested::GetArrayElement(const PropertyValue& array, std::uint32_t index)
{
    if (array.GetType() != PropertyType::Array) return nullptr;
    PropertyPayload* payload = array.GetPayload();
    if (payload == nullptr || index >= payload->Count()) return nullptr;
    return payload->ElementAt(index);
}

PropertyValue* PropertyValueNested::GetArrayElementForWrite(PropertyValue& array, std::uint32_t index)
{
    // The index is checked against the payload as it stands, so a bad index never costs a copy of
    // the array. That pointer is used only for the test: unsharing may give the array a new
    // payload, so the element is fetched again from there.
    if (GetArrayElement(array, index) == nullptr) return nullptr;
    PropertyPayload* payload = array.MakePayloadUnique();
    return payload != nullptr ? payload->ElementAt(index) : nullptr;
}
