/*
 * Implements a value bound to a property definition: one payload word whose meaning follows from
 * the definition's type. Inline types keep their bits in the word, while owning types keep a
 * counted reference to a payload object that may be shared with other values, the definition or
 * the table of type defaults. Writers therefore go through MakePayloadUnique, which clones a
 * shared payload before it is changed. Binding runs from InitForProperty through SetDefinition to
 * ResetToDefault, so a newly bound value starts at its default. Since the type is read from the
 * definition, a payload has to be released before the definition is replaced.
 */
#include "engine/shared/property/PropertyValue.h"

#include <cstring>

#include "core/container/BitSet.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "engine/shared/stringtable/db/DataIDSetSink.h"

namespace property_value_detail {

// Copies the bit pattern and does not convert the number: 0x3F800000 becomes 1.0f.
float WordToFloat(PayloadWord word) noexcept
{
    const std::uint32_t bits = static_cast<std::uint32_t>(word);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

PayloadWord FloatToWord(float f) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

std::int32_t WordToInt(PayloadWord word) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

// Goes through an unsigned 32-bit value so that the upper half of a 64-bit word stays zero: -1
// becomes 0xFFFFFFFF.
PayloadWord IntToWord(std::int32_t v) noexcept
{
    return static_cast<std::uint32_t>(v);
}

PropertyPayload* AsPayload(PayloadWord word) noexcept
{
    return reinterpret_cast<PropertyPayload*>(word);
}

// The shared type-default payloads, one per owning tag, created on first use and kept for
// the rest of the process (copy on write makes sharing them safe).
PropertyPayload* g_typeDefaults[kMaxPropertyType + 1] = {};

// The type default word of a tag, with a new reference for owning tags.
PayloadWord TakeTypeDefault(PropertyType type)
{
    // Tristate is the one inline type whose default is not 0.
    if (type == PropertyType::Tristate) return 255;
    if (!IsOwningType(type)) return 0;
    const auto tag = static_cast<std::uint32_t>(type);
    if (g_typeDefaults[tag] == nullptr) {
        g_typeDefaults[tag] = CreatePropertyPayload(type);
        // A payload that cannot be created gives word 0, so an owning value may have no payload
        // object; the methods below test for that.
        if (g_typeDefaults[tag] == nullptr) return 0;
    }
    // The table keeps its own reference and the caller gets another. A value holding a type
    // default thus sees a count of at least 2 and clones before writing.
    g_typeDefaults[tag]->AddRef();
    return reinterpret_cast<PayloadWord>(g_typeDefaults[tag]);
}

} // namespace property_value_detail

using namespace property_value_detail;

// Both words must belong to the given type. None never equals anything, itself included. Floats
// compare as numbers, so 0.0 equals -0.0 and NaN differs from itself. Other inline types compare
// their low 32 bits, and a missing payload equals only another missing one.
bool PayloadWordsEqual(PropertyType type, PayloadWord a, PayloadWord b)
{
    switch (type) {
    case PropertyType::None: return false;
    case PropertyType::Float: return WordToFloat(a) == WordToFloat(b);
    default: break;
    }
    if (!IsOwningType(type)) return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b);
    if (a == 0 || b == 0) return a == b;
    return AsPayload(a)->Equals(*AsPayload(b));
}

PropertyValue::PropertyValue(PropertyID id)
{
    InitForProperty(id);
}

// Interprets the word by the currently bound type, so it has to run before m_definition changes.
void PropertyValue::ReleasePayload() noexcept
{
    ReleasePayloadWord(m_payload, GetType());
}

void PropertyValue::Destroy() noexcept
{
    // The payload goes first, while the definition that tells its type is still held.
    ReleasePayload();
    if (m_definition != nullptr) {
        m_definition->Release();
        m_definition = nullptr;
    }
    m_payload = 0;
}

PropertyValue& PropertyValue::Assign(const PropertyValue& other)
{
    // Without this test, self-assignment could free the payload that is about to be copied.
    if (this == &other) return *this;
    ReleasePayload();
    m_payload = other.m_payload;
    PropertyDefinition* old = m_definition;
    m_definition = other.m_definition;
    // The new definition is referenced before the old one is released, so nothing is lost when
    // both are the same object.
    if (m_definition != nullptr) m_definition->AddRef();
    if (old != nullptr) old->Release();
    // Comes after the definition switch because GetType must now report the type of the copied
    // word.
    AddRefPayloadWord(m_payload, GetType());
    return *this;
}

// Adds a reference of its own, so the caller keeps the one it has. On an inline type the call
// changes nothing and still returns true.
bool PropertyValue::SetPayload(PropertyPayload* payload)
{
    if (IsOwningType(GetType())) {
        // Referencing before releasing keeps the object alive when the value already holds this
        // same payload.
        if (payload != nullptr) payload->AddRef();
        ReleasePayload();
        m_payload = reinterpret_cast<PayloadWord>(payload);
    }
    return true;
}

// Copies the word or shares the payload without comparing types, so the caller must pass a value
// of the same type.
bool PropertyValue::SharePayload(const PropertyValue& other)
{
    if (!IsOwningType(GetType())) {
        m_payload = other.m_payload;
        return true;
    }
    return SetPayload(AsPayload(other.m_payload));
}

// Takes over the reference the caller holds and adds none, unlike SetPayload; the caller must not
// release it afterwards.
void PropertyValue::AdoptPayloadWord(PayloadWord word) noexcept
{
    ReleasePayload();
    m_payload = word;
}

// The copy-on-write step ahead of every payload change here. It returns null for inline types, for
// a missing payload and when cloning fails, and in the last case the value keeps its shared
// payload unchanged.
PropertyPayload* PropertyValue::MakePayloadUnique()
{
    if (!IsOwningType(GetType()) || m_payload == 0) return nullptr;
    PropertyPayload* payload = AsPayload(m_payload);
    if (payload->GetRefCount() != 1) {
        PropertyPayload* copy = payload->Clone();
        if (copy == nullptr) return nullptr;
        // Gives up just this value's share; the other holders keep the original as it was.
        payload->Release();
        m_payload = reinterpret_cast<PayloadWord>(copy);
        payload = copy;
    }
    return payload;
}

// --- Typed access ------------------------------------------------------------------------

bool PropertyValue::SetBool(bool value)
{
    // Typed setters and getters refuse another type instead of converting, and leave the value or
    // the output as it was.
    if (GetType() != PropertyType::Bool) return false;
    m_payload = value ? 1 : 0;
    return true;
}

// Accepts any inline type and stores the raw bits without a range or type check, so the caller
// must supply a word that is valid for the bound type.
bool PropertyValue::SetInlineWord(std::uint32_t word)
{
    if (m_definition == nullptr || IsOwningType(GetType())) return false;
    m_payload = word;
    return true;
}

bool PropertyValue::GetInt(std::int32_t& out) const
{
    if (GetType() != PropertyType::Int) return false;
    out = WordToInt(m_payload);
    return true;
}

bool PropertyValue::SetInt(std::int32_t value)
{
    if (GetType() != PropertyType::Int) return false;
    m_payload = IntToWord(value);
    return true;
}

bool PropertyValue::GetFloat(float& out) const
{
    if (GetType() != PropertyType::Float) return false;
    out = WordToFloat(m_payload);
    return true;
}

bool PropertyValue::SetFloat(float value)
{
    if (GetType() != PropertyType::Float) return false;
    m_payload = FloatToWord(value);
    return true;
}

// Types other than Float and Int give 0, which cannot be told from a real zero. Integers beyond
// 2^24 may be rounded: 16777217 becomes 16777216.
float PropertyValue::GetNumber() const
{
    switch (GetType()) {
    case PropertyType::Float: return WordToFloat(m_payload);
    case PropertyType::Int: return static_cast<float>(WordToInt(m_payload));
    default: return 0.0f;
    }
}

const PropertyCollection* PropertyValue::GetSubCollection() const
{
    if (GetType() != PropertyType::Struct || m_payload == 0) return nullptr;
    return AsPayload(m_payload)->GetMap();
}

// May swap in a cloned payload, so a pointer obtained earlier from GetSubCollection can refer to
// the shared original and not to the collection returned here.
PropertyCollection* PropertyValue::GetWritableSubCollection()
{
    if (GetType() != PropertyType::Struct || m_payload == 0) return nullptr;
    PropertyPayload* mine = MakePayloadUnique();
    return mine != nullptr ? mine->GetMap() : nullptr;
}

// Lists the keys in the map's iteration order, which is not sorted here. A value that is not a
// Struct, or has no payload, returns false before the output is touched.
bool PropertyValue::GetMemberIDs(Buffer<std::uint32_t>& out) const
{
    const PropertyCollection* members = GetSubCollection();
    if (members == nullptr) return false;
    out.Clear();
    if (!out.Resize(members->Count())) return false;
    std::uint32_t i = 0;
    for (auto it = members->GetMap().Begin(); it != members->GetMap().End(); ++it) out[i++] = it->key;
    return true;
}

bool PropertyValue::GetEnumStringInfo(StringInfo& out) const
{
    const PropertyType type = GetType();
    if (type != PropertyType::Enum && type != PropertyType::PropertyName) return false;
    if (m_definition->enumMapper == InvalidDID) return false;
    return EnumMapper::LookupStringInfoByDID(m_definition->enumMapper, GetWord32(), out);
}

bool PropertyValue::GetTypeName(RefString& out) const
{
    return GetTypeName(GetType(), out);
}

bool PropertyValue::GetTypeName(PropertyType type, RefString& out)
{
    // Type names are looked up in an enum mapper under the numeric tag, so they come from data and
    // not from this code.
    return EnumMapper::LookupName(MasterProperty::kTypeNameMapperKey, static_cast<std::uint32_t>(type), out);
}

bool PropertyValue::GetTypeNameW(PropertyType type, RefWString& out)
{
    RefString narrow;
    if (!GetTypeName(type, narrow)) return false;
    out = RefWString::FromAnsi(narrow.CStr());
    return true;
}

bool PropertyValue::GetPropertyName(RefString& out) const
{
    return m_definition != nullptr && MasterProperty::GetPropertyName(GetPropertyID(), out);
}

bool PropertyValue::GetPropertyName(RefWString& out) const
{
    return m_definition != nullptr && MasterProperty::GetPropertyName(GetPropertyID(), out);
}

// The definition supplies the names; the value supplies the bits, from the word for Bitfield32 and
// from the payload for the two wider types.
bool PropertyValue::GetBitNames(Buffer<RefString>& out) const
{
    if (m_definition == nullptr) return false;
    switch (GetType()) {
    case PropertyType::Bitfield32: return m_definition->GetBitNames(GetWord32(), out);
    case PropertyType::Bitfield64: {
        std::uint64_t bits = 0;
        return m_payload != 0 && AsPayload(m_payload)->GetBits64(bits) && m_definition->GetBitNames64(bits, out);
    }
    case PropertyType::BitSet: {
        BitSet bits;
        return m_payload != 0 && AsPayload(m_payload)->GetBitSet(bits) && m_definition->GetBitNames(bits, out);
    }
    default: return false;
    }
}

void PropertyValue::CollectDependencies(DataIDSet& set) const
{
    // The property table is recorded even for an unbound value, since this comes before the
    // definition is tested.
    if (const MasterProperty* table = MasterProperty::Get()) set.Add(table->GetDataID(), 8);
    // The flag stops the whole walk at this value, nested members and elements included.
    if (m_definition == nullptr || m_definition->HasFlag(PropertyDefinition::kFlagNoDependencies)) return;
    switch (GetType()) {
    case PropertyType::Struct:
        // Members and array elements are walked recursively, and each applies its own definition's
        // flag.
        if (const PropertyCollection* members = GetSubCollection()) members->CollectDependencies(set);
        break;
    case PropertyType::Array:
        if (m_payload != 0) {
            if (const Buffer<PropertyValue>* elements = AsPayload(m_payload)->GetElements())
                for (const PropertyValue& e : *elements) e.CollectDependencies(set);
        }
        break;
    case PropertyType::StringInfo: {
        StringInfo info;
        if (m_payload != 0 && AsPayload(m_payload)->GetStringInfo(info)) {
            DataIDSetSink sink(set);
            info.GatherDependencies(sink);
        }
        break;
    }
    case PropertyType::UInt32:
        // A UInt32 value is taken as a data ID here, and the definition says with which flags it
        // is recorded.
        set.Add(DataID(GetWord32(), 0), m_definition->dependencyFlags);
        m_definition->CollectDependencies(set);
        break;
    default: break;
    }
}

bool PropertyValue::Append(const PropertyValue& element)
{
    if (GetType() != PropertyType::Array) return false;
    // A new array often shares its type default, so it must be made unique or the element would
    // appear in every value sharing that payload.
    PropertyPayload* payload = MakePayloadUnique();
    return payload != nullptr && payload->Append(element);
}

// --- Traits ------------------------------------------------------------------------------

bool PropertyValue::GetMinimum(PayloadWord& out) const
{
    if (!HasDefinitionFlag(PropertyDefinition::kFlagMinimum)) return false;
    // No reference is added here: for an owning type the word is borrowed from the definition.
    out = m_definition->GetMinimum();
    return true;
}

bool PropertyValue::GetMaximum(PayloadWord& out) const
{
    if (!HasDefinitionFlag(PropertyDefinition::kFlagMaximum)) return false;
    out = m_definition->GetMaximum();
    return true;
}

bool PropertyValue::GetEnumMapperID(DID& out) const
{
    return m_definition != nullptr && m_definition->GetEnumMapperID(out);
}

// --- Comparison --------------------------------------------------------------------------

bool PropertyValue::Equals(const PropertyValue& other) const
{
    // An unbound value equals nothing, not even another unbound one.
    if (m_definition == nullptr || other.m_definition == nullptr) return false;
    return GetPropertyID() == other.GetPropertyID() && PayloadWordsEqual(GetType(), m_payload, other.m_payload);
}

bool PropertyValue::EqualsValue(const PropertyValue& other) const
{
    if (m_definition == nullptr || other.m_definition == nullptr) return false;
    // Compares across properties: two different IDs match when type and payload agree, which
    // Equals would reject.
    return GetType() == other.GetType() && PayloadWordsEqual(GetType(), m_payload, other.m_payload);
}

bool PropertyValue::ValueEquals(const PropertyValue& other) const
{
    if (m_definition == nullptr || other.m_definition == nullptr) return false;
    // Reads the other word by this value's type without comparing the types, so both must be known
    // to agree.
    return PayloadWordsEqual(GetType(), m_payload, other.m_payload);
}

namespace property_value_detail {

enum class Order { Greater, GreaterOrEqual, Less, LessOrEqual };

// With a NaN operand all four relations are false, so a false Less does not imply GreaterOrEqual.
template <class T> bool Ordered(T a, T b, Order order)
{
    switch (order) {
    case Order::Greater: return a > b;
    case Order::GreaterOrEqual: return a >= b;
    case Order::Less: return a < b;
    case Order::LessOrEqual: return a <= b;
    }
    return false;
}

// Enum is ordered as a signed number, so 0x80000000 sorts below 0. The remaining inline types have
// no order and answer false for every relation, as does a missing payload.
bool OrderWords(PropertyType type, PayloadWord a, PayloadWord b, Order order)
{
    switch (type) {
    case PropertyType::Int:
    case PropertyType::Enum: return Ordered(WordToInt(a), WordToInt(b), order);
    case PropertyType::Float: return Ordered(WordToFloat(a), WordToFloat(b), order);
    default: break;
    }
    if (!IsOwningType(type) || a == 0 || b == 0) return false;
    const PropertyPayload& pb = *AsPayload(b);
    switch (order) {
    case Order::Greater: return AsPayload(a)->IsGreater(pb);
    case Order::GreaterOrEqual: return AsPayload(a)->IsGreaterOrEqual(pb);
    case Order::Less: return AsPayload(a)->IsLess(pb);
    case Order::LessOrEqual: return AsPayload(a)->IsLessOrEqual(pb);
    }
    return false;
}

} // namespace property_value_detail

// Not the plain negation of Equals: property IDs are ignored, and with an unbound operand both
// methods return false.
bool PropertyValue::IsNotEqual(const PropertyValue& other) const
{
    if (m_definition == nullptr || other.m_definition == nullptr) return false;
    const PropertyType type = GetType();
    if (!IsOwningType(type)) return !PayloadWordsEqual(type, m_payload, other.m_payload);
    if (m_payload == 0 || other.m_payload == 0) return m_payload != other.m_payload;
    return AsPayload(m_payload)->IsNotEqual(*AsPayload(other.m_payload));
}

bool PropertyValue::IsGreater(const PropertyValue& other) const
{
    return m_definition != nullptr && other.m_definition != nullptr &&
           OrderWords(GetType(), m_payload, other.m_payload, Order::Greater);
}

bool PropertyValue::IsGreaterOrEqual(const PropertyValue& other) const
{
    return m_definition != nullptr && other.m_definition != nullptr &&
           OrderWords(GetType(), m_payload, other.m_payload, Order::GreaterOrEqual);
}

bool PropertyValue::IsLess(const PropertyValue& other) const
{
    return m_definition != nullptr && other.m_definition != nullptr &&
           OrderWords(GetType(), m_payload, other.m_payload, Order::Less);
}

bool PropertyValue::IsLessOrEqual(const PropertyValue& other) const
{
    return m_definition != nullptr && other.m_definition != nullptr &&
           OrderWords(GetType(), m_payload, other.m_payload, Order::LessOrEqual);
}

// The return value says whether an order exists and the output holds the answer, so "not
// comparable" can be told from "not less". Among inline types only Int and Float are ordered here;
// Enum returns false although IsLess compares it.
bool PropertyValue::CompareLess(const PropertyValue& other, bool& less) const
{
    if (m_definition == nullptr || other.m_definition == nullptr) return false;
    switch (GetType()) {
    case PropertyType::Int: less = WordToInt(m_payload) < WordToInt(other.m_payload); return true;
    case PropertyType::Float: less = WordToFloat(m_payload) < WordToFloat(other.m_payload); return true;
    default: break;
    }
    if (!IsOwningType(GetType()) || m_payload == 0 || other.m_payload == 0) return false;
    return AsPayload(m_payload)->CompareLess(*AsPayload(other.m_payload), less);
}

// True only against a default set in the definition. A value holding the mere type default, such
// as 0 for an Int without one, returns false.
bool PropertyValue::IsDefault() const
{
    if (!HasDefinitionFlag(PropertyDefinition::kFlagDefault)) return false;
    return PayloadWordsEqual(GetType(), m_payload, m_definition->GetDefault());
}

// --- Operators ---------------------------------------------------------------------------

template <class IntOp, class FloatOp, class PayloadOp>
void PropertyValue::Arithmetic(const PropertyValue& other, IntOp intOp, FloatOp floatOp, PayloadOp payloadOp)
{
    switch (GetType()) {
    case PropertyType::Int: {
        std::int32_t result = 0;
        // An integer operation can refuse by returning false, which leaves the value as it was;
        // Divide relies on this. The other word is read as an Int unchecked, so the operand should
        // have the same type.
        if (intOp(WordToInt(m_payload), WordToInt(other.m_payload), result)) m_payload = IntToWord(result);
        return;
    }
    case PropertyType::Float:
        // Floats have no refusal: dividing by zero follows IEEE rules and gives an infinity or
        // NaN.
        m_payload = FloatToWord(floatOp(WordToFloat(m_payload), WordToFloat(other.m_payload)));
        return;
    default: break;
    }
    if (!IsOwningType(GetType()) || !IsOwningType(other.GetType()) || other.m_payload == 0) return;
    // Hold the other payload: making this payload unique may drop the last other reference
    // when other is this very value.
    PropertyPayload* theirs = AsPayload(other.m_payload);
    theirs->AddRef();
    // If the clone fails the operation is skipped, but the held reference is still released below.
    if (PropertyPayload* mine = MakePayloadUnique()) payloadOp(*mine, *theirs);
    theirs->Release();
}

namespace property_value_detail {

// Two's complement wrap-around, computed unsigned so that overflow is defined.
std::int32_t Wrap(std::uint32_t v) noexcept
{
    return static_cast<std::int32_t>(v);
}

} // namespace property_value_detail

void PropertyValue::Add(const PropertyValue& other)
{
    Arithmetic(
        other,
        [](std::int32_t a, std::int32_t b, std::int32_t& r) {
            // For example, 2147483647 + 1 gives -2147483648.
            r = Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
            return true;
        },
        [](float a, float b) { return a + b; }, [](PropertyPayload& a, const PropertyPayload& b) { a.Add(b); });
}

void PropertyValue::Subtract(const PropertyValue& other)
{
    Arithmetic(
        other,
        [](std::int32_t a, std::int32_t b, std::int32_t& r) {
            r = Wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
            return true;
        },
        [](float a, float b) { return a - b; }, [](PropertyPayload& a, const PropertyPayload& b) { a.Subtract(b); });
}

void PropertyValue::Multiply(const PropertyValue& other)
{
    Arithmetic(
        other,
        [](std::int32_t a, std::int32_t b, std::int32_t& r) {
            // For example, 65536 * 65536 is 2^32 and wraps to 0.
            r = Wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
            return true;
        },
        [](float a, float b) { return a * b; }, [](PropertyPayload& a, const PropertyPayload& b) { a.Multiply(b); });
}

void PropertyValue::Divide(const PropertyValue& other)
{
    Arithmetic(
        other,
        [](std::int32_t a, std::int32_t b, std::int32_t& r) {
            // Division by 0 and INT_MIN / -1 (which traps) leave the value unchanged.
            if (b == 0 || (b == -1 && a == INT32_MIN)) return false;
            // Integer division truncates toward zero: -7 / 2 gives -3.
            r = a / b;
            return true;
        },
        [](float a, float b) { return a / b; }, [](PropertyPayload& a, const PropertyPayload& b) { a.Divide(b); });
}

// Shared frame of the two-operand bit methods: Bitfield32 and Bool work on the word, owning types
// on a unique payload, and other inline types are left alone.
template <class BitsOp, class BoolOp, class PayloadOp>
void PropertyValue::BitOperation(const PropertyValue& other, BitsOp bitsOp, BoolOp boolOp, PayloadOp payloadOp)
{
    switch (GetType()) {
    // The operand is passed by value, so a value may be combined with itself: BitXor then gives 0.
    case PropertyType::Bitfield32: bitsOp(m_payload, static_cast<std::uint32_t>(other.m_payload)); return;
    case PropertyType::Bool: boolOp(m_payload, other.m_payload != 0); return;
    default: break;
    }
    if (!IsOwningType(GetType()) || !IsOwningType(other.GetType()) || other.m_payload == 0) return;
    PropertyPayload* theirs = AsPayload(other.m_payload);
    // Keeps the operand alive when it is this same value and MakePayloadUnique drops a reference
    // to it.
    theirs->AddRef();
    if (PropertyPayload* mine = MakePayloadUnique()) payloadOp(*mine, *theirs);
    theirs->Release();
}

void PropertyValue::BitAnd(const PropertyValue& other)
{
    BitOperation(
        other, [](PayloadWord& w, std::uint32_t o) { w = static_cast<std::uint32_t>(w) & o; },
        [](PayloadWord& w, bool o) { w = (w != 0 && o) ? 1 : 0; },
        [](PropertyPayload& a, const PropertyPayload& b) { a.BitAnd(b); });
}

void PropertyValue::BitOr(const PropertyValue& other)
{
    BitOperation(
        other, [](PayloadWord& w, std::uint32_t o) { w = static_cast<std::uint32_t>(w) | o; },
        [](PayloadWord& w, bool o) { w = (w != 0 || o) ? 1 : 0; },
        [](PropertyPayload& a, const PropertyPayload& b) { a.BitOr(b); });
}

// For Bool the result is true when the operands differ, whatever nonzero word stood for true, and
// it is stored as 0 or 1.
void PropertyValue::BitXor(const PropertyValue& other)
{
    BitOperation(
        other, [](PayloadWord& w, std::uint32_t o) { w = static_cast<std::uint32_t>(w) ^ o; },
        [](PayloadWord& w, bool o) { w = ((w != 0) != o) ? 1 : 0; },
        [](PropertyPayload& a, const PropertyPayload& b) { a.BitXor(b); });
}

// Acts like BitOr on a Bitfield32 but leaves a Bool unchanged.
void PropertyValue::SetBits(const PropertyValue& other)
{
    BitOperation(
        other, [](PayloadWord& w, std::uint32_t o) { w = static_cast<std::uint32_t>(w) | o; }, [](PayloadWord&, bool) {},
        [](PropertyPayload& a, const PropertyPayload& b) { a.SetBits(b); });
}

// Clears the bits set in the operand: 0b1111 with 0b0101 leaves 0b1010. A Bool is unchanged.
void PropertyValue::ClearBits(const PropertyValue& other)
{
    BitOperation(
        other, [](PayloadWord& w, std::uint32_t o) { w = static_cast<std::uint32_t>(w) & ~o; },
        [](PayloadWord&, bool) {}, [](PropertyPayload& a, const PropertyPayload& b) { a.ClearBits(b); });
}

void PropertyValue::Complement()
{
    switch (GetType()) {
    // Inverting in 32 bits matters on 64-bit builds, where inverting the full word would also set
    // its upper half.
    case PropertyType::Bitfield32: m_payload = ~static_cast<std::uint32_t>(m_payload); return;
    case PropertyType::Bool: m_payload = m_payload == 0 ? 1 : 0; return;
    default: break;
    }
    // Inline types not handled above get null from MakePayloadUnique and stay as they are.
    if (PropertyPayload* mine = MakePayloadUnique()) mine->Complement();
}

bool PropertyValue::HasAllBits(const PropertyValue& other) const
{
    if (m_definition == nullptr) return false;
    if (GetType() == PropertyType::Bitfield32) {
        const std::uint32_t o = static_cast<std::uint32_t>(other.m_payload);
        // 0b0111 has all bits of 0b0101, since the AND gives 0b0101 back. An empty operand is
        // always contained.
        return (o & static_cast<std::uint32_t>(m_payload)) == o;
    }
    if (!IsOwningType(GetType()) || !IsOwningType(other.GetType()) || m_payload == 0 || other.m_payload == 0)
        return false;
    return AsPayload(m_payload)->HasAllBits(*AsPayload(other.m_payload));
}

// --- Binding -----------------------------------------------------------------------------

bool PropertyValue::InitForProperty(PropertyID id)
{
    if (id == 0) return SetDefinition(nullptr);
    // Rebinding to the same ID keeps the current payload; use ResetToDefault to get the default
    // back.
    if (m_definition != nullptr && m_definition->propertyID == id) return true;
    const MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return false;
    PropertyDefinition* definition = table->FindDefinition(id);
    // An unknown ID, like a missing table, leaves the previous binding and payload in place.
    if (definition == nullptr) return false;
    return SetDefinition(definition);
}

bool PropertyValue::InitForPropertyName(const RefString& name)
{
    PropertyID id = 0;
    if (!MasterProperty::GetPropertyID(name, id)) return false;
    return InitForProperty(id);
}

bool PropertyValue::SetDefinition(PropertyDefinition* definition)
{
    if (definition == m_definition) return true;
    // The old payload needs the old type for its release, so this precedes the switch.
    ReleasePayload();
    PropertyDefinition* old = m_definition;
    m_definition = definition;
    if (m_definition != nullptr) m_definition->AddRef();
    if (old != nullptr) old->Release();
    // The result is ignored because false here only means that the type default was used. A null
    // definition leaves the value unbound.
    if (m_definition != nullptr) ResetToDefault();
    return true;
}

// Returns true only when the definition supplies the default. False still leaves the type default
// in a bound value, so it is not a sign of failure.
bool PropertyValue::ResetToDefault()
{
    if (m_definition == nullptr) return false;
    ReleasePayload();
    if (m_definition->HasFlag(PropertyDefinition::kFlagDefault)) {
        m_payload = m_definition->GetDefault();
        // The definition keeps its own reference to the default, and this one belongs to the
        // value; a later write therefore clones and the definition's default stays intact.
        AddRefPayloadWord(m_payload, GetType());
        return true;
    }
    m_payload = TakeTypeDefault(GetType());
    return false;
}

PayloadWord PropertyValue::GetDefaultPayload() const
{
    if (m_definition == nullptr) return 0;
    if (m_definition->HasFlag(PropertyDefinition::kFlagDefault)) return m_definition->GetDefault();
    const PropertyType type = GetType();
    if (type == PropertyType::Tristate) return 255;
    if (!IsOwningType(type)) return 0;
    // The shared default; the caller compares it and takes no reference.
    const PayloadWord word = TakeTypeDefault(type);
    // The reference just taken can be dropped at once, because the table of type defaults still
    // holds one and keeps the word valid.
    if (word != 0) AsPayload(word)->Release();
    return word;
}

bool PropertyValue::GetMinimumValue(PropertyValue& out) const
{
    if (!HasDefinitionFlag(PropertyDefinition::kFlagMinimum)) return false;
    // Bound first because SetPayload acts on the type of the output value; without it the payload
    // could be ignored. The default loaded by the binding is then replaced by the minimum.
    out.SetDefinition(m_definition);
    if (IsOwningType(GetType()))
        out.SetPayload(AsPayload(m_definition->GetMinimum()));
    else
        out.m_payload = m_definition->GetMinimum();
    return true;
}

bool PropertyValue::GetMaximumValue(PropertyValue& out) const
{
    if (!HasDefinitionFlag(PropertyDefinition::kFlagMaximum)) return false;
    // Works as in GetMinimumValue: an owning maximum is shared with the definition through an
    // added reference, an inline one is copied as a word. Without a maximum the output is not
    // touched.
    out.SetDefinition(m_definition);
    if (IsOwningType(GetType()))
        out.SetPayload(AsPayload(m_definition->GetMaximum()));
    else
        out.m_payload = m_definition->GetMaximum();
    return true;
}
