/*
 * Turns property values into plain numbers and back, compares, parses and resets them, and edits
 * whole arrays and nested member collections. The conversions to a 32-bit integer or a float share
 * one template that chooses by the stored type and lets a small rule from the caller finish the
 * result. Questions about a property id are answered by binding a scratch value to it and looking
 * at the outcome. The array edits copy the source's elements before they unshare or change the
 * target, an order that lets one value be both. Nothing is kept between calls.
 */
#include "engine/shared/property/PropertyValueOperations.h"

#include <cmath>
#include <type_traits>

#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"

namespace {

// An array of arrays goes down one element at a time; data cannot make that endless.
constexpr std::uint32_t kMaxArrayDepth = 8;

// An empty array answers false, so first is meaningful only when the result is true.
bool FirstElement(const PropertyValue& array, PropertyValue& first)
{
    std::uint32_t size = 0;
    return array.GetArraySize(size) && size > 0 && array.GetArrayElement(0, first);
}

// The rule gets the number twice, as a double and as a 32-bit word: Int -1 arrives as -1.0 and
// 0xFFFFFFFF. For a Float the word is just 0 and isFloat tells the rule to use the double. Int64
// bypasses the rule. Types not listed, Bool among them, return false and leave out alone.
template <class Out, class Rule>
bool ConvertNumber(const PropertyValue& v, Out& out, Rule convert, std::uint32_t depth = 0)
{
    switch (v.GetType()) {
    case PropertyType::Enum:
    case PropertyType::UInt32: return convert(static_cast<double>(v.GetWord32()), v.GetWord32(), false, out);
    case PropertyType::Int: {
        std::int32_t i = 0;
        if (!v.GetInt(i)) return false;
        return convert(static_cast<double>(i), static_cast<std::uint32_t>(i), false, out);
    }
    case PropertyType::Float: {
        float f = 0.0f;
        if (!v.GetFloat(f)) return false;
        return convert(static_cast<double>(f), 0u, true, out);
    }
    case PropertyType::Int64: {
        std::int64_t wide = 0;
        if (!v.GetInt64(wide)) return false;
        // The float form converts the whole value; the integer forms keep the low 32 bits.
        if constexpr (std::is_same_v<Out, float>) {
            out = static_cast<float>(wide);
            return true;
        } else {
            // Going through the unsigned forms drops the high half: 4294967301 becomes 5, and -1
            // becomes 0xFFFFFFFF, which an int32 result reads as -1 again.
            out = static_cast<Out>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
            return true;
        }
    }
    case PropertyType::Array: {
        PropertyValue first;
        // Only the first element counts, so [[7, 9], 3] converts to 7. The outermost array has
        // depth 0, so a number inside eight nested arrays is still reached and a ninth level
        // fails.
        return depth < kMaxArrayDepth && FirstElement(v, first) && ConvertNumber(first, out, convert, depth + 1);
    }
    default: return false;
    }
}

} // namespace

// Casting a double that does not fit is undefined in C++, so such input gets a fixed result, the
// lowest int32. The bounds are open because truncation drops the fraction: -2147483648.9 still
// fits. The negated test also catches NaN, which fails every comparison.
std::int32_t TruncateToInt32(double x) noexcept
{
    if (!(x > -2147483649.0 && x < 2147483648.0)) return static_cast<std::int32_t>(0x80000000u);
    return static_cast<std::int32_t>(x);
}

std::int64_t TruncateToInt64(double x) noexcept
{
    // The lower bound is inclusive here: a double cannot hold -9223372036854775809, so the limit
    // itself is the lowest value that can be accepted.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return static_cast<std::int64_t>(0x8000000000000000ull);
    return static_cast<std::int64_t>(x);
}

// Zero means equal but also not comparable: either value unbound, a property id of 0, or different
// types. The two ids need not be the same. Bools are read through GetBool, so any two nonzero
// words are equal and false sorts before true.
std::int32_t ComparePropertyValues(const PropertyValue& a, const PropertyValue& b)
{
    if (!a.IsBound() || !b.IsBound() || a.GetPropertyID() == 0 || b.GetPropertyID() == 0 || a.GetType() != b.GetType())
        return 0;
    if (a.GetType() == PropertyType::Bool) {
        bool x = false, y = false;
        a.GetBool(x);
        b.GetBool(y);
        return x == y ? 0 : (x ? 1 : -1);
    }
    if (a.IsGreater(b)) return 1;
    if (a.IsLess(b)) return -1;
    return 0;
}

// Equality is the negation of IsNotEqual, so for any pair exactly one of codes 2 and 3 holds. An
// unknown code, 0 included, is false. The binding and type checks of ComparePropertyValues are not
// made here.
bool ComparePropertyValuesBy(const PropertyValue& a, const PropertyValue& b, std::uint32_t op)
{
    switch (op) {
    case 1: return a.IsGreaterOrEqual(b);
    case 2: return a.IsNotEqual(b);
    case 3: return !a.IsNotEqual(b);
    case 4: return a.IsLess(b);
    case 5: return a.IsLessOrEqual(b);
    case 6: return a.IsGreater(b);
    default: return false;
    }
}

bool PropertyValueToUInt32(const PropertyValue& v, std::uint32_t& out)
{
    return ConvertNumber(v, out, [](double x, std::uint32_t word, bool isFloat, std::uint32_t& result) {
        // A float is truncated to 64 bits first and then cut to the low 32, so 3000000000.0 keeps
        // its value and -1.0 becomes 0xFFFFFFFF. NaN becomes 0, the low half of the fallback
        // value.
        result = isFloat ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(x))) : word;
        return true;
    });
}

// A result of 0 may be a real zero or a value that does not convert; call PropertyValueToUInt32
// where the difference matters.
std::uint32_t PropertyValueToUInt32OrZero(const PropertyValue& v)
{
    std::uint32_t out = 0;
    return PropertyValueToUInt32(v, out) ? out : 0;
}

// Stricter than PropertyValueToUInt32: Float, Int64 and arrays are refused, while PropertyName is
// accepted through GetEnum. An Int keeps its bits, so -1 gives 0xFFFFFFFF.
bool PropertyValueToIdWord(const PropertyValue& v, std::uint32_t& out)
{
    if (v.GetUInt(out) || v.GetEnum(out)) return true;
    std::int32_t number = 0;
    if (!v.GetInt(number)) return false;
    out = static_cast<std::uint32_t>(number);
    return true;
}

bool PropertyValueToInt32(const PropertyValue& v, std::int32_t& out)
{
    return ConvertNumber(v, out, [](double x, std::uint32_t word, bool isFloat, std::int32_t& result) {
        // Integers keep their bits, so UInt32 4294967295 gives -1, whereas a float out of range
        // gives the lowest int32. Fractions are cut toward zero: -2.9 gives -2.
        result = isFloat ? TruncateToInt32(x) : static_cast<std::int32_t>(word);
        return true;
    });
}

bool PropertyValueToFloat(const PropertyValue& v, float& out)
{
    return ConvertNumber(v, out, [](double x, std::uint32_t, bool, float& result) {
        // Integers come through the double, which holds each 32-bit value exactly, so rounding
        // happens once, here: 16777217 becomes 16777216.
        result = static_cast<float>(x);
        return true;
    });
}

// The value's own type picks the conversion and is never changed: 2.7 stored in an Int becomes 2,
// and a UInt32 or Enum is refused.
bool SetPropertyValueFromFloat(float x, PropertyValue& v)
{
    switch (v.GetType()) {
    case PropertyType::Float: return v.SetFloat(x);
    case PropertyType::Int: return v.SetInt(TruncateToInt32(x));
    case PropertyType::Int64: return v.SetInt64(TruncateToInt64(x));
    default: return false;
    }
}

// Compares with a fresh value bound to the same id. False can also mean that the value is unbound
// or its id cannot be bound.
bool IsDefaultPropertyValue(const PropertyValue& v)
{
    if (!v.IsBound()) return false;
    PropertyValue fresh;
    if (!fresh.InitForProperty(v.GetPropertyID())) return false;
    return v.ValueEquals(fresh);
}

bool ParsePropertyValueText(PropertyValue& v, const RefWString& text, RefWString& error)
{
    if (v.SetValueFromWideString(text.CStr(), &error)) return true;
    // For UInt32 this message replaces whatever the parse left in error; for other types the
    // parser's own text stands.
    if (v.GetType() == PropertyType::UInt32) {
        // The parts joined as they are: the text runs straight into the word after it.
        error = RefWString(u"Unable to parse ");
        error.Append(text.CStr());
        error.Append(u"as either an integer or a filename.");
    }
    return false;
}

bool IsKnownProperty(PropertyID id)
{
    PropertyValue scratch;
    return scratch.InitForProperty(id);
}

bool IsArchivedProperty(PropertyID id)
{
    PropertyValue scratch;
    // The flag is read only after binding has succeeded, so an unknown id is simply not archived.
    return scratch.InitForProperty(id) && scratch.HasFlag8();
}

bool ResetPropertyValue(PropertyID id, PropertyValue& v)
{
    PropertyValue bound;
    if (!bound.InitForProperty(id)) return false;
    // Binding is tried on a local value first, so an id that fails leaves v as it was.
    v = bound;
    return true;
}

PropertyValue& MakeConstantWaveformValue(PropertyValue& out, PropertyID id, float x)
{
    out.InitForProperty(id);
    // For an id of another type x is dropped and out stays as the binding left it; the returned
    // reference is out in either case.
    if (out.GetType() == PropertyType::Waveform) out.SetWaveform(Waveform::WaveformConstant(x));
    return out;
}

std::uint32_t GetArrayCount(const PropertyValue& v)
{
    std::uint32_t size = 0;
    return v.GetType() == PropertyType::Array && v.GetArraySize(size) ? size : 0;
}

bool ArrayContains(const PropertyValue& array, const PropertyValue& value)
{
    const std::uint32_t count = GetArrayCount(array);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read is skipped. A value that is not an Array has a count of 0
        // and so contains nothing.
        if (array.GetArrayElement(i, element) && element.EqualsValue(value)) return true;
    }
    return false;
}

namespace {

// The buffer still belongs to the payload, which other values may share, so it is for reading only
// and must not be used after the value is unshared or changed.
const Buffer<PropertyValue>* ElementsOf(const PropertyValue& v)
{
    if (v.GetType() != PropertyType::Array) return nullptr;
    const PropertyPayload* payload = v.GetPayload();
    return payload != nullptr ? payload->GetElements() : nullptr;
}

// The target's own elements, unshared first; null when it is no array.
Buffer<PropertyValue>* WritableElementsOf(PropertyValue& v)
{
    if (v.GetType() != PropertyType::Array) return nullptr;
    PropertyPayload* payload = v.MakePayloadUnique();
    return payload != nullptr ? payload->GetElements() : nullptr;
}

} // namespace

void AppendArrayElements(const PropertyValue& source, PropertyValue& target)
{
    const Buffer<PropertyValue>* elements = ElementsOf(source);
    if (elements == nullptr || target.GetType() != PropertyType::Array) return;
    const Buffer<PropertyValue> copy = *elements; // source and target may be one value
    // Walking the copy keeps the loop finite when an array is appended to itself: [1, 2] ends as
    // [1, 2, 1, 2].
    for (const PropertyValue& e : copy)
        target.Append(e);
}

// Overwrites by position and never shortens the target: [1, 2] into [7, 8, 9] gives [1, 2, 9], and
// [1, 2, 3] into [7] gives [1, 2, 3]. If an Add fails, the elements already written stay.
bool CopyArrayElementsInto(const PropertyValue& source, PropertyValue& target)
{
    const Buffer<PropertyValue>* elements = ElementsOf(source);
    if (elements == nullptr) return false;
    // Must come before the target is unshared: if both are one value, that step may swap its
    // payload and leave elements pointing at the old one.
    const Buffer<PropertyValue> copy = *elements;
    Buffer<PropertyValue>* into = WritableElementsOf(target);
    if (into == nullptr) return false;
    for (std::uint32_t i = 0; i < copy.Count(); ++i) {
        if (i < into->Count())
            (*into)[i] = copy[i];
        else if (!into->Add(copy[i]))
            return false;
    }
    return true;
}

void RemoveMatchingElements(const PropertyValue& source, PropertyValue& target)
{
    const Buffer<PropertyValue>* elements = ElementsOf(source);
    if (elements == nullptr) return;
    const Buffer<PropertyValue> copy = *elements;
    Buffer<PropertyValue>* from = WritableElementsOf(target);
    if (from == nullptr) return;
    for (const PropertyValue& e : copy) {
        for (std::uint32_t i = 0; i < from->Count(); ++i) {
            if ((*from)[i].EqualsValue(e)) {
                from->RemoveAt(i);
                // Each source element removes at most one match, the first: [5, 5, 7] less [5]
                // leaves [5, 7]. Stopping here also avoids stepping over the element that moved
                // into the freed place.
                break;
            }
        }
    }
}

bool ForEachMember(const PropertyValue& object, PropertyCollection& target, PropertyMemberVisitor visitor)
{
    if (!object.IsBound() || object.GetPropertyID() == 0) return false;
    const PropertyCollection* members = object.GetSubCollection();
    Buffer<std::uint32_t> ids;
    if (members == nullptr || !object.GetMemberIDs(ids)) return false;
    bool all = true;
    for (std::uint32_t id : ids) {
        PropertyValue member;
        // An id whose member cannot be fetched is skipped and does not turn the result false.
        if (!members->Get(id, member)) continue;
        // The visitor stands on the left so that it runs for every member; with all first, one
        // failure would short-circuit the rest.
        all = visitor(target, member) && all;
    }
    return all;
}

bool AddMissingMembersTo(const PropertyValue& object, PropertyCollection& target)
{
    return ForEachMember(object, target, [](PropertyCollection& into, const PropertyValue& member) {
        // A false from Insert makes the overall answer false, yet the members after it are still
        // offered.
        return into.Insert(member.GetPropertyID(), member);
    });
}

bool CopyMembersTo(const PropertyValue& object, PropertyCollection& target)
{
    return ForEachMember(object, target,
                         [](PropertyCollection& into, const PropertyValue& member) { return into.Set(member); });
}
