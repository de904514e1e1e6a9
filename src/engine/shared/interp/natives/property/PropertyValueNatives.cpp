// Natives of class 39: a script's PropertyValue object. A null or dead handle (this or a
// handle argument) is status 3; a type mismatch is not an error — reads answer false,
// setters answer false and change nothing, arithmetic leaves the value as it was.
#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_natives {

namespace property_value_natives {

namespace kinds = property_kinds;
using Value = PropertyValue;

// Slot 1 holds the receiver in every native below, so script arguments start at slot 2. The result
// is null when the handle does not resolve. Callers test it before the first use and answer
// NativeStatus::Error, without touching any value.
Value* This(InterpCallContext* c) { return ResolvePropertyValueArg(c, 1); }

// --- Identity and definition -----------------------------------------------------------------

template <std::uint32_t (*Get)(const Value&)> NativeStatus WordResult(InterpCallContext* c)
{
    // Get is a free function rather than a member pointer, so answers that need a cast or a
    // payload check, such as TypeOf and ElementCountOf, share this body. The word goes out as a
    // signed Int with its bits unchanged: 0xFFFFFFFF reaches the script as -1.
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(Get(*v)));
}

template <bool (Value::*Test)() const> NativeStatus Predicate(InterpCallContext* c)
{
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (v->*Test)());
}

std::uint32_t PropertyIdOf(const Value& v) { return v.GetPropertyID(); }
std::uint32_t CategoryOf(const Value& v) { return v.GetGroup(); }
// Scripts receive the enumerator's number, so renumbering PropertyType would change what they see.
std::uint32_t TypeOf(const Value& v) { return static_cast<std::uint32_t>(v.GetType()); }
std::uint32_t SourceKindOf(const Value& v) { return v.GetSourceKind(); }
// The type is tested as well as the payload because other types can own a payload too. Zero
// therefore has three sources: an empty container, a container without a payload, and a value that
// is neither an array nor a structure. A script that must tell them apart has to ask for the type
// as well.
std::uint32_t ElementCountOf(const Value& v)
{
    const PropertyPayload* payload = v.GetPayload();
    const PropertyType type = v.GetType();
    return payload != nullptr && (type == PropertyType::Array || type == PropertyType::Struct) ? payload->Count() : 0;
}

// Writes a text into the string named by slot 2; Text answers whether it had one.
template <bool (*Text)(const Value&, RefWString&)> NativeStatus TextIntoString(InterpCallContext* c)
{
    const Value* v = This(c);
    RefWString* target = ResolveStringArg(c, 2);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    // The text is built in a local and assigned only on success, so a failed read leaves the
    // script's string as it was. TextIntoStringAlways and Utf8IntoString differ exactly here: they
    // assign in both cases.
    RefWString text;
    const bool ok = Text(*v, text);
    if (ok) *target = text;
    return ReturnBool(c, ok);
}

bool PropertyNameText(const Value& v, RefWString& out) { return v.GetPropertyName(out); }
// The value formats itself as narrow text, which is widened only after success, so out is
// untouched when there is no text.
bool ValueText(const Value& v, RefWString& out)
{
    RefString narrow;
    if (!v.GetValueText(narrow, false)) return false;
    out = RefWString::FromAnsi(narrow.CStr());
    return true;
}
bool TypeNameText(const Value& v, RefWString& out) { return Value::GetTypeNameW(v.GetType(), out); }
// Three steps must succeed in turn: the value yields its enumeration word, its definition yields a
// mapper id, and that mapper knows the word. The chain stops at the first failure and out stays
// unwritten, so a value of another type, a property without a mapper and an unnamed word all give
// the same false.
bool EnumNameText(const Value& v, RefWString& out)
{
    std::uint32_t word = 0;
    DID mapper = InvalidDID;
    RefString name;
    if (!v.GetEnum(word) || !v.GetEnumMapperID(mapper) || !EnumMapper::LookupNameByDID(mapper, word, name)) return false;
    out = RefWString::FromAnsi(name.CStr());
    return true;
}

NativeStatus BindToId(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReturnBool(c, v->InitForProperty(InterpArgWord(c, 2)));
}

NativeStatus BindToName(InterpCallContext* c)
{
    Value* v = This(c);
    const RefWString* name = ResolveStringArg(c, 2);
    if (v == nullptr || name == nullptr) return NativeStatus::Error;
    // A local string holds the name for the conversion and the bind, so neither reads through the
    // script's own string object.
    const RefWString held = *name;
    return ReturnBool(c, v->InitForPropertyName(RefString::FromWideAnsi(held.CStr())));
}

NativeStatus ResetToDefault(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReturnBool(c, v->ResetToDefault());
}

// Serves the minimum and maximum rows. Stored writes directly into the target with no local in
// between, so what the target holds after a false answer is decided by the getter alone.
template <bool (Value::*Stored)(Value&) const> NativeStatus StoredValue(InterpCallContext* c)
{
    const Value* v = This(c);
    Value* target = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (v->*Stored)(*target));
}

// --- Reading the payload ---------------------------------------------------------------------

// The word of a Bool value as it is stored (the reference keeps its word on a mismatch).
bool GetBoolWord(const Value& v, std::uint32_t& out)
{
    // This is read as a UInt kind and not as kinds::Bool so that a mismatch keeps the variable's
    // word. ReadIntoReference writes the value back even on failure: a variable holding 7 would be
    // read by kinds::Bool as true and written back as 1, while the UInt kind writes back 7.
    bool b = false;
    if (!v.GetBool(b)) return false;
    out = b ? 1 : 0;
    return true;
}

// Kind and Get must agree on the payload type, since Kind also decides how many slots of the
// script variable are read and rewritten: one for Int, two for Int64 or Time. The lambda may
// capture the bare pointer because ReadIntoReference calls it before returning.
template <class Kind, bool (Value::*Get)(typename Kind::Type&) const> NativeStatus TryGet(InterpCallContext* c)
{
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReadIntoReference<Kind>(c, 2, [v](typename Kind::Type& out) { return (v->*Get)(out); });
}

// The same path as TryGet, for a getter that has to reshape the payload first and so cannot be a
// member of the value. GetBoolWord is the one that needs it.
template <class Kind, bool (*Get)(const Value&, typename Kind::Type&)> NativeStatus TryGetWith(InterpCallContext* c)
{
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReadIntoReference<Kind>(c, 2, [v](typename Kind::Type& out) { return Get(*v, out); });
}

// Copies the payload into the object of value type TypeId named by slot 2.
template <class T, std::uint32_t TypeId, bool (Value::*Get)(T&) const> NativeStatus TryCopy(InterpCallContext* c)
{
    // T and TypeId have to describe the same script type, because the handle is checked by the
    // number and then used as a T; each row supplies the pair. Get writes straight into the
    // script's object.
    const Value* v = This(c);
    T* target = ResolveArgumentHandleAs<T>(c, 2, TypeId);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (v->*Get)(*target));
}

// Scripts hold no waveform object of their own: a waveform travels between two property
// values, both of the waveform type.
NativeStatus WaveformInto(InterpCallContext* c)
{
    const Value* v = This(c);
    Value* target = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    Waveform waveform;
    // The && keeps the target untouched when this value holds no waveform, because SetWaveform is
    // then not called. A false answer does not say which of the two sides had the wrong type.
    return ReturnBool(c, v->GetWaveform(waveform) && target->SetWaveform(waveform));
}

// The opposite direction of WaveformInto: slot 2 is the source and the receiver is changed. The
// receiver is written only after the source has delivered a waveform.
NativeStatus WaveformFrom(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* source = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || source == nullptr) return NativeStatus::Error;
    Waveform waveform;
    return ReturnBool(c, source->GetWaveform(waveform) && v->SetWaveform(waveform));
}

// Type 1 into a string: the string is rewritten even when the type differs (then empty).
NativeStatus TextIntoStringAlways(InterpCallContext* c)
{
    const Value* v = This(c);
    RefWString* target = ResolveStringArg(c, 2);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    RefWString text;
    const bool ok = v->GetText(text);
    *target = text;
    return ReturnBool(c, ok);
}

// --- Writing the payload ---------------------------------------------------------------------

template <class Kind, bool (Value::*Set)(typename Kind::Type)> NativeStatus TypedSet(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    // Kind::Arg decodes the argument starting at slot 2. A two-slot kind takes slots 2 and 3, high
    // half first, which is why the SetInt64, SetInstanceID, SetTime and SetBitfield64 rows are
    // declared with 3 slots and SetInt with 2.
    return ReturnBool(c, (v->*Set)(Kind::Arg(c, 2)));
}

template <class T, std::uint32_t TypeId, bool (Value::*Set)(const T&)> NativeStatus SetFromObject(InterpCallContext* c)
{
    Value* v = This(c);
    const T* source = ResolveArgumentHandleAs<T>(c, 2, TypeId);
    if (v == nullptr || source == nullptr) return NativeStatus::Error;
    const T copy = *source; // the value may share the object's storage
    return ReturnBool(c, (v->*Set)(copy));
}

NativeStatus SetTextFromString(InterpCallContext* c)
{
    Value* v = This(c);
    const RefWString* text = ResolveStringArg(c, 2);
    if (v == nullptr || text == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnBool(c, v->SetText(held));
}

// All three handles must resolve before anything is parsed, so a caller cannot leave out the
// message string. Past that point the message is rewritten on every outcome. An unbound value
// skips the parse, answers false and leaves the message empty, so an empty message alone does not
// mean success.
NativeStatus SetFromText(InterpCallContext* c)
{
    Value* v = This(c);
    const RefWString* text = ResolveStringArg(c, 2);
    RefWString* message = ResolveStringArg(c, 3);
    if (v == nullptr || text == nullptr || message == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    RefWString error;
    const bool ok = v->IsBound() && v->SetValueFromWideString(held.CStr(), &error);
    *message = error;
    return ReturnBool(c, ok);
}

// Takes over the other value's payload (its own definition kept).
template <bool kResult> NativeStatus SharePayload(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    // Sharing with itself is skipped but still counts as done, so the row with a result answers
    // true. Afterwards two values can refer to one payload, which is why the editing natives below
    // go through MakePayloadUnique before they change anything. kResult only selects whether the
    // script gets a bool back or nothing.
    if (v != other) v->SharePayload(*other);
    if constexpr (kResult) return ReturnBool(c, true);
    return ReturnFromNative(c);
}

NativeStatus AssignWhole(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    v->Assign(*other);
    return ReturnFromNative(c);
}

// --- Arrays and structures -------------------------------------------------------------------

// The payload of an array or structure value after copy on write; null for other types.
PropertyPayload* Editable(Value& v, PropertyType type)
{
    // The type is tested first so that a mismatch does not trigger a private copy. Null covers
    // both a wrong type and a failed copy, and callers treat the two alike. The pointer must be
    // fetched after any snapshot of the argument and used for the edit itself, since an earlier
    // GetPayload result may be the shared payload.
    return v.GetType() == type ? v.MakePayloadUnique() : nullptr;
}

NativeStatus TryGetArraySize(InterpCallContext* c)
{
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    return ReadIntoReference<kinds::UInt>(c, 2, [v](std::uint32_t& out) { return v->GetArraySize(out); });
}

NativeStatus CopyElement(InterpCallContext* c)
{
    const Value* v = This(c);
    Value* target = ResolvePropertyValueArg(c, 3);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    std::uint32_t count = 0;
    // The index is unsigned, so a script's -1 arrives as 4294967295 and fails the range test; no
    // separate check for negatives is needed. For a value that is not an array GetArraySize fails
    // first and the index is not looked at.
    const std::uint32_t index = InterpArgWord(c, 2);
    return ReturnBool(c, v->GetArraySize(count) && index < count && v->GetArrayElement(index, *target));
}

NativeStatus StoreElement(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* element = ResolvePropertyValueArg(c, 3);
    if (v == nullptr || element == nullptr) return NativeStatus::Error;
    // The snapshot comes before the receiver is made private and edited, because the element may
    // be the receiver itself. Storing an array into its own position 0 then inserts the array as
    // it was before the store.
    const Value copy(*element);
    PropertyPayload* payload = Editable(*v, PropertyType::Array);
    const std::uint32_t index = InterpArgWord(c, 2);
    // Storing replaces and does not grow the array: with three elements, indexes 0 to 2 pass and 3
    // answers false. Growing goes through AppendElement. The range is checked on the private
    // payload, the one that is about to change.
    return ReturnBool(c, payload != nullptr && index < payload->Count() && payload->SetAt(index, copy));
}

NativeStatus RemoveElementAt(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    PropertyPayload* payload = Editable(*v, PropertyType::Array);
    const std::uint32_t index = InterpArgWord(c, 2);
    return ReturnBool(c, payload != nullptr && index < payload->Count() && payload->RemoveAt(index));
}

NativeStatus AppendElement(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* element = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || element == nullptr) return NativeStatus::Error;
    // A snapshot again, so that an array can be appended to itself. There is no type test or
    // Editable call here; the answer is whatever Append reports.
    const Value copy(*element);
    return ReturnBool(c, v->Append(copy));
}

// Removes the first element equal to the given value (same type and payload).
NativeStatus RemoveElement(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* element = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || element == nullptr) return NativeStatus::Error;
    const Value copy(*element);
    // An array that has no payload yet has nothing to remove, and leaving here also keeps the
    // Count call below from going through null.
    if (v->GetType() != PropertyType::Array || v->GetPayload() == nullptr) return ReturnBool(c, false);
    const std::uint32_t count = v->GetPayload()->Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        Value candidate;
        if (v->GetArrayElement(i, candidate) && candidate.EqualsValue(copy)) {
            // The payload is made private only once a match is found, so a search without a hit
            // leaves it shared. The private payload holds the same elements in the same order, so
            // i still names the match. Returning at once matters too: count was taken before the
            // removal and would be one too high for a continued loop.
            PropertyPayload* payload = v->MakePayloadUnique();
            return ReturnBool(c, payload != nullptr && payload->RemoveAt(i));
        }
    }
    return ReturnBool(c, false);
}

NativeStatus CopyMember(InterpCallContext* c)
{
    const Value* v = This(c);
    Value* target = ResolvePropertyValueArg(c, 3);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    // Reading uses GetPayload rather than Editable, so looking up a member does not split a shared
    // payload. A value that is not a structure gives null here and false below.
    const PropertyPayload* payload = v->GetType() == PropertyType::Struct ? v->GetPayload() : nullptr;
    return ReturnBool(c, payload != nullptr && payload->GetMember(InterpArgWord(c, 2), *target));
}

NativeStatus StoreMember(InterpCallContext* c)
{
    Value* v = This(c);
    const Value* member = ResolvePropertyValueArg(c, 3);
    if (v == nullptr || member == nullptr) return NativeStatus::Error;
    // The member may be the receiver itself, so it is captured before the structure is made
    // private, as in StoreElement.
    const Value copy(*member);
    PropertyPayload* payload = Editable(*v, PropertyType::Struct);
    return ReturnBool(c, payload != nullptr && payload->SetMember(InterpArgWord(c, 2), copy));
}

NativeStatus RemoveMember(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    const PropertyID id = InterpArgWord(c, 2);
    // Membership is tested on the possibly shared payload first, so removing an absent member
    // costs no private copy. The payload is then fetched again through MakePayloadUnique, because
    // editing through the first pointer could change other values that share it.
    const PropertyPayload* shared = v->GetType() == PropertyType::Struct ? v->GetPayload() : nullptr;
    if (shared == nullptr || !shared->HasMember(id)) return ReturnBool(c, false);
    PropertyPayload* payload = v->MakePayloadUnique();
    return ReturnBool(c, payload != nullptr && payload->RemoveMember(id));
}

// False means either that the structure lacks the member or that the value is not a structure.
NativeStatus HasMember(InterpCallContext* c)
{
    const Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    const PropertyPayload* payload = v->GetType() == PropertyType::Struct ? v->GetPayload() : nullptr;
    return ReturnBool(c, payload != nullptr && payload->HasMember(InterpArgWord(c, 2)));
}

// --- Arithmetic, bits and comparison ---------------------------------------------------------

template <void (Value::*Op)(const Value&)> NativeStatus Combine(InterpCallContext* c)
{
    // Op receives a separate operand so that it stays fixed while the receiver changes. If a
    // script multiplies a value of 5 by itself, the operand remains 5 even while the receiver is
    // being rewritten. No status reaches the script: a type mismatch looks the same as an
    // operation that changed nothing.
    Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    const Value copy(*other); // the other may be this value
    (v->*Op)(copy);
    return ReturnFromNative(c);
}

NativeStatus Invert(InterpCallContext* c)
{
    Value* v = This(c);
    if (v == nullptr) return NativeStatus::Error;
    v->Complement();
    return ReturnFromNative(c);
}

// The payload classes have no combine operation of their own: the value only becomes
// private, which is all a caller can observe.
NativeStatus CombinePayload(InterpCallContext* c)
{
    Value* v = This(c);
    // The operand's handle must resolve even though its contents are not read, so a dead handle is
    // still an error here.
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    if (IsOwningType(v->GetType())) v->MakePayloadUnique();
    return ReturnFromNative(c);
}

// Both sides are only read, so no snapshot is needed even when they are the same object. Each
// ordering row calls its own relation, and none is derived by negating another.
template <bool (Value::*Relation)(const Value&) const> NativeStatus Compare(InterpCallContext* c)
{
    const Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (v->*Relation)(*other));
}

// Equality of an unbound value asks nothing: two unbound values are equal, one unbound and
// one bound are not.
bool EqualRelation(const Value& a, const Value& b)
{
    // Only an unbound left side is settled here. A bound left side goes to ValueEquals, whether or
    // not the right side is bound.
    if (!a.IsBound()) return !b.IsBound();
    return a.ValueEquals(b);
}
NativeStatus Equal(InterpCallContext* c)
{
    const Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, EqualRelation(*v, *other));
}
// Negates the same relation that Equal uses, so for two live handles the two natives always give
// opposite answers. A dead handle is an error in both and does not count as unequal.
NativeStatus NotEqual(InterpCallContext* c)
{
    const Value* v = This(c);
    const Value* other = ResolvePropertyValueArg(c, 2);
    if (v == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, !EqualRelation(*v, *other));
}

// --- Exchanges with script arrays ------------------------------------------------------------

NativeStatus MemberIdsIntoArray(InterpCallContext* c)
{
    const Value* v = This(c);
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 2, kWordArrayType);
    if (v == nullptr || array == nullptr) return NativeStatus::Error;
    // The ids are gathered in a local buffer so that a value without members to list leaves the
    // script's array intact. On success the buffer is moved in and replaces the old contents;
    // nothing is appended.
    Buffer<std::uint32_t> ids;
    if (!v->GetMemberIDs(ids)) return ReturnBool(c, false);
    array->values = std::move(ids);
    return ReturnBool(c, true);
}

// Selects which value types a row accepts. Any takes enumerations, property names, 32-bit and
// 64-bit bit fields and bit sets; Bits64 takes only the 64-bit field, BitSetOnly only the bit set.
// A type outside the selection answers false, so a 32-bit field is refused under Bits64.
enum class NameSource { Any, Bits64, BitSetOnly };

// The display names of an enumeration value or of the set bits of a bit field.
bool CollectDisplayNames(const Value& v, NameSource source, Buffer<StringInfo>& out)
{
    DID mapper = InvalidDID;
    // Without a mapper there are no names at all, so even a bit field with no bits set answers
    // false here, before out is cleared.
    if (!v.GetEnumMapperID(mapper)) return false;
    const PropertyType type = v.GetType();
    auto addBit = [&](std::uint32_t bit) {
        StringInfo info;
        // Mappers number bits from 1, so the key is the bit index plus one: a field of 0x5 has
        // bits 0 and 2 set and looks up keys 1 and 3. The result is false when the mapper has no
        // entry for the key or when the entry cannot be stored.
        return EnumMapper::LookupStringInfoByDID(mapper, bit + 1, info) && out.Add(info);
    };
    out.Clear();
    // An enumeration holds one value, so the list gets exactly one entry, looked up by the value
    // itself without the shift by one used for bits.
    if (source == NameSource::Any && (type == PropertyType::Enum || type == PropertyType::PropertyName)) {
        StringInfo info;
        return v.GetEnumStringInfo(info) && out.Add(info);
    }
    if (source == NameSource::Any && type == PropertyType::Bitfield32) {
        std::uint32_t bits = 0;
        v.GetBitfield32(bits);
        for (std::uint32_t b = 0; b < 32; ++b)
            if (((bits >> b) & 1u) != 0 && !addBit(b)) return false;
        return true;
    }
    // One set bit without a name fails the whole list, so the caller gets every name or none. A
    // field with no bits set succeeds with an empty list, which is different from the false given
    // for a wrong type.
    if (source != NameSource::BitSetOnly && type == PropertyType::Bitfield64) {
        std::uint64_t bits = 0;
        if (!v.GetBitfield64(bits)) return false;
        for (std::uint32_t b = 0; b < 64; ++b)
            if (((bits >> b) & 1u) != 0 && !addBit(b)) return false;
        return true;
    }
    if (source != NameSource::Bits64 && type == PropertyType::BitSet) {
        BitSet bits;
        if (!v.GetBitSet(bits)) return false;
        // The set carries its own length, so the bound comes from BitCount and not from a fixed
        // width.
        for (std::uint32_t b = 0; b < bits.BitCount(); ++b)
            if (bits.Test(b) && !addBit(b)) return false;
        return true;
    }
    return false;
}

template <NameSource Source> NativeStatus DisplayNamesIntoArray(InterpCallContext* c)
{
    const Value* v = This(c);
    HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType);
    if (v == nullptr || array == nullptr) return NativeStatus::Error;
    Buffer<StringInfo> names;
    if (!CollectDisplayNames(*v, Source, names)) return ReturnBool(c, false);
    // New handles are collected apart from the script's array, which is replaced only after every
    // object exists. If an object cannot be created midway, the array still holds its old handles.
    Buffer<ScriptHandle> handles;
    if (!handles.Resize(names.Count())) return ReturnBool(c, false);
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        handles[i] = NewValueObject(kStringInfoType, &names[i]);
        // Failing to create a script object is reported as an error status, whereas a value
        // without names, or a buffer that cannot be sized, is an ordinary false.
        if (handles[i] == kNullScriptHandle) return NativeStatus::Error;
    }
    array->values = std::move(handles);
    return ReturnBool(c, true);
}

NativeStatus Utf8IntoString(InterpCallContext* c)
{
    const Value* v = This(c);
    RefWString* target = ResolveStringArg(c, 2);
    if (v == nullptr || target == nullptr) return NativeStatus::Error;
    // The script's string receives this local whatever GetTextUtf8 answers, so its old text is
    // lost even on false. Callers must check the result and not compare the string with its
    // earlier contents.
    RefWString text;
    const bool ok = v->GetTextUtf8(text);
    *target = text;
    return ReturnBool(c, ok);
}

NativeStatus Utf8FromString(InterpCallContext* c)
{
    Value* v = This(c);
    const RefWString* text = ResolveStringArg(c, 2);
    if (v == nullptr || text == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnBool(c, v->SetTextUtf8(held));
}

using kinds::Bits64;
using kinds::Float;
using kinds::Int;
using kinds::Int64;
using kinds::Time;
using kinds::UInt;

// The high half of each key is the class and the low half the method: 0x00270015 is class 39,
// method 21. The number given to Checked follows the argument slots, receiver included; a variable
// reference and a 64-bit argument count as two, a handle as one. Changing a kind's width or a
// native's arguments means changing that number too. Rows are grouped by topic and are not in
// numeric order.
constexpr NativeRow kPropertyValueRows[] = {
    // identity and definition
    {0x00270001, &Checked<1, &WordResult<&PropertyIdOf>>},
    {0x00270002, &Checked<1, &WordResult<&CategoryOf>>},
    {0x00270003, &Checked<1, &WordResult<&TypeOf>>},
    {0x00270004, &Checked<2, &TextIntoString<&PropertyNameText>>},
    {0x00270005, &Checked<2, &TextIntoString<&ValueText>>},
    {0x00270006, &Checked<2, &BindToId>},
    {0x00270007, &Checked<2, &BindToName>},
    {0x00270008, &Checked<2, &TextIntoString<&TypeNameText>>},
    {0x00270009, &Checked<1, &Predicate<&Value::IsDefault>>},
    {0x0027000A, &Checked<1, &Predicate<&Value::HasFlag8>>},
    {0x0027000B, &Checked<1, &Predicate<&Value::IsTrait3ZeroOrTwo>>},
    {0x0027000C, &Checked<1, &Predicate<&Value::IsTrait3OneOrThree>>},
    {0x0027000D, &Checked<1, &Predicate<&Value::IsTrait2Zero>>},
    {0x0027000E, &Checked<1, &Predicate<&Value::IsTrait2One>>},
    {0x00270054, &Checked<1, &ResetToDefault>},
    {0x00270055, &Checked<2, &StoredValue<&Value::GetMinimumValue>>},
    {0x00270056, &Checked<2, &StoredValue<&Value::GetMaximumValue>>},
    {0x0027005A, &Checked<1, &WordResult<&SourceKindOf>>},
    {0x0027005B, &Checked<1, &Predicate<&Value::HasFlag2>>},
    {0x0027005C, &Checked<1, &Predicate<&Value::IsTrait3SevenOrEight>>},
    {0x0027005D, &Checked<1, &Predicate<&Value::IsTrait3FiveOrSix>>},
    {0x0027005E, &Checked<1, &Predicate<&Value::IsTrait3SixOrEight>>},
    // reading the payload
    {0x00270013, &Checked<3, &TryGetWith<UInt, &GetBoolWord>>},
    {0x00270015, &Checked<3, &TryGet<Int, &Value::GetInt>>},
    {0x00270017, &Checked<3, &TryGet<Int64, &Value::GetInt64>>},
    {0x00270019, &Checked<3, &TryGet<Float, &Value::GetFloat>>},
    {0x0027001B, &Checked<2, &TryCopy<Vec3, kVec3Type, &Value::GetVector3>>},
    {0x0027001D, &Checked<2, &TryCopy<Color, kColorType, &Value::GetVector4>>},
    {0x0027001F, &Checked<2, &TextIntoStringAlways>},
    {0x00270021, &Checked<3, &TryGet<UInt, &Value::GetEnum>>},
    {0x00270023, &Checked<2, &TextIntoString<&EnumNameText>>},
    {0x00270024, &Checked<3, &TryGet<UInt, &Value::GetUInt>>},
    {0x00270028, &Checked<2, &TryCopy<StringInfo, kStringInfoType, &Value::GetStringInfo>>},
    {0x00270026, &Checked<2, &WaveformInto>},
    {0x0027002A, &Checked<3, &TryGet<Bits64, &Value::GetInstanceID>>},
    {0x0027002C, &Checked<3, &TryGet<Time, &Value::GetTime>>},
    {0x0027002E, &Checked<2, &TryCopy<Position, kPositionType, &Value::GetPosition>>},
    {0x0027003B, &Checked<3, &TryGet<UInt, &Value::GetBitfield32>>},
    {0x0027003E, &Checked<3, &TryGet<Bits64, &Value::GetBitfield64>>},
    {0x00270057, &Checked<2, &TryCopy<BitSet, kBitSetType, &Value::GetBitSet>>},
    {0x00270061, &Checked<3, &TryGet<UInt, &Value::GetNameWord>>},
    // writing the payload
    {0x00270011, &Checked<2, &SharePayload<true>>},
    {0x00270012, &Checked<3, &SetFromText>},
    {0x00270014, &Checked<2, &TypedSet<kinds::Bool, &Value::SetBool>>},
    {0x00270016, &Checked<2, &TypedSet<Int, &Value::SetInt>>},
    {0x00270018, &Checked<3, &TypedSet<Int64, &Value::SetInt64>>},
    {0x0027001A, &Checked<2, &TypedSet<Float, &Value::SetFloat>>},
    {0x0027001C, &Checked<2, &SetFromObject<Vec3, kVec3Type, &Value::SetVector3>>},
    {0x0027001E, &Checked<2, &SetFromObject<Color, kColorType, &Value::SetVector4>>},
    {0x00270020, &Checked<2, &SetTextFromString>},
    {0x00270022, &Checked<2, &TypedSet<UInt, &Value::SetEnum>>},
    {0x00270025, &Checked<2, &TypedSet<UInt, &Value::SetUInt>>},
    {0x00270029, &Checked<2, &SetFromObject<StringInfo, kStringInfoType, &Value::SetStringInfo>>},
    {0x00270027, &Checked<2, &WaveformFrom>},
    {0x0027002B, &Checked<3, &TypedSet<Bits64, &Value::SetInstanceID>>},
    {0x0027002D, &Checked<3, &TypedSet<Time, &Value::SetTime>>},
    {0x0027002F, &Checked<2, &SetFromObject<Position, kPositionType, &Value::SetPosition>>},
    {0x0027003C, &Checked<2, &TypedSet<UInt, &Value::SetBitfield32>>},
    {0x0027003F, &Checked<3, &TypedSet<Bits64, &Value::SetBitfield64>>},
    {0x00270058, &Checked<2, &SetFromObject<BitSet, kBitSetType, &Value::SetBitSet>>},
    {0x00270062, &Checked<2, &TypedSet<UInt, &Value::SetNameWord>>},
    {0x0027005F, &Checked<2, &AssignWhole>},
    {0x00270045, &Checked<2, &SharePayload<false>>},
    // arrays and structures
    {0x00270030, &Checked<3, &TryGetArraySize>},
    {0x00270031, &Checked<3, &CopyElement>},
    {0x00270032, &Checked<3, &StoreElement>},
    {0x00270033, &Checked<2, &RemoveElementAt>},
    {0x00270034, &Checked<2, &AppendElement>},
    {0x00270035, &Checked<2, &RemoveElement>},
    {0x00270036, &Checked<3, &CopyMember>},
    {0x00270037, &Checked<3, &StoreMember>},
    {0x00270038, &Checked<2, &RemoveMember>},
    {0x00270039, &Checked<2, &HasMember>},
    {0x00270066, &Checked<1, &WordResult<&ElementCountOf>>},
    // arithmetic, bits and comparison
    {0x00270041, &Checked<2, &Combine<&Value::Add>>},
    {0x00270042, &Checked<2, &Combine<&Value::Subtract>>},
    {0x00270043, &Checked<2, &Combine<&Value::Multiply>>},
    {0x00270044, &Checked<2, &Combine<&Value::Divide>>},
    {0x0027004D, &Checked<2, &Combine<&Value::BitAnd>>},
    {0x0027004E, &Checked<2, &Combine<&Value::BitOr>>},
    {0x0027004F, &Checked<2, &Combine<&Value::BitXor>>},
    {0x00270050, &Checked<2, &Combine<&Value::SetBits>>},
    {0x00270051, &Checked<2, &Combine<&Value::ClearBits>>},
    {0x00270052, &Checked<1, &Invert>},
    {0x0027004C, &Checked<2, &Compare<&Value::HasAllBits>>},
    {0x00270053, &Checked<2, &CombinePayload>},
    {0x0027004B, &Checked<2, &Equal>},
    {0x0027004A, &Checked<2, &NotEqual>},
    {0x00270046, &Checked<2, &Compare<&Value::IsGreater>>},
    {0x00270047, &Checked<2, &Compare<&Value::IsGreaterOrEqual>>},
    {0x00270048, &Checked<2, &Compare<&Value::IsLess>>},
    {0x00270049, &Checked<2, &Compare<&Value::IsLessOrEqual>>},
    {0x0027000F, &Checked<2, &Compare<&Value::Equals>>},
    {0x00270010, &Checked<2, &Compare<&Value::EqualsValue>>},
    // exchanges with script arrays and strings
    {0x0027003A, &Checked<2, &MemberIdsIntoArray>},
    {0x0027003D, &Checked<2, &DisplayNamesIntoArray<NameSource::Any>>},
    {0x00270040, &Checked<2, &DisplayNamesIntoArray<NameSource::Bits64>>},
    {0x00270059, &Checked<2, &DisplayNamesIntoArray<NameSource::BitSetOnly>>},
    {0x00270064, &Checked<2, &Utf8IntoString>},
    {0x00270065, &Checked<2, &Utf8FromString>},
};

} // namespace property_value_natives

using namespace property_value_natives;

// The span points at the constant table above, which lives as long as the program, so callers may
// keep it and own nothing.
std::span<const NativeRow> PropertyValueNativeRows() { return kPropertyValueRows; }

} // namespace interp_natives
