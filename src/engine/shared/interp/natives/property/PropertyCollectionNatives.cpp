// Natives of class 166 (a script's PropertyCollection) and class 52 (a property object of
// the data archives held through a DBObjectRef). Typed reads and writes go through the
// collection's typed family; this file only says how values reach the script.
#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_natives {

namespace property_collection_natives {

namespace kinds = property_kinds;
using Collection = PropertyCollection;

// Slot 1 is the receiver of the class 166 natives. The handle is resolved by type as well, so a
// handle of another class comes back null just as an unusable one does. Each caller has to test
// the result before using it and answers Error on null.
Collection* This(InterpCallContext* c) { return ResolveArgumentHandleAs<Collection>(c, 1, kPropertyCollectionType); }

// --- Whole values and listing ----------------------------------------------------------------

template <bool (*Op)(Collection&, const PropertyValue&)> NativeStatus WithValue(InterpCallContext* c)
{
    // Both arguments are resolved and tested before anything changes, so a bad value handle leaves
    // the collection as it was.
    Collection* collection = This(c);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (collection == nullptr || value == nullptr) return NativeStatus::Error;
    // The operation works from this local copy and not through the script's own value object, so
    // the source stays stable while the collection is being changed.
    const PropertyValue copy(*value);
    return ReturnBool(c, Op(*collection, copy));
}
// InsertOp and SetOp give two member functions one plain signature, which is what lets WithValue
// take either as its template argument. Their bool is what the script receives.
bool InsertOp(Collection& c, const PropertyValue& v) { return c.InsertValue(v); }
bool SetOp(Collection& c, const PropertyValue& v) { return c.Set(v); }

// A missing id is an ordinary false; Error is kept for a receiver that is not a collection. The
// same split between false and Error runs through the lookups below.
NativeStatus Holds(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    return ReturnBool(c, collection->Contains(InterpArgWord(c, 2)));
}

// Slot 2 is the id and slot 3 an existing value object that GetValue writes into directly. No new
// object is made, so the script must pass one in; the returned bool tells whether the lookup
// succeeded.
NativeStatus CopyStored(InterpCallContext* c)
{
    const Collection* collection = This(c);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (collection == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, collection->GetValue(InterpArgWord(c, 2), *target));
}

NativeStatus CountOf(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(collection->Count()));
}

// Slot 2 is another collection.
template <class F> NativeStatus WithOther(InterpCallContext* c, F f)
{
    // Shared front end of the two-collection natives: it resolves and tests both handles, then
    // hands f the live receiver and a private copy of the other collection. f sets the script's
    // return value itself, and its status becomes that of the native.
    Collection* collection = This(c);
    const Collection* other = ResolveArgumentHandleAs<Collection>(c, 2, kPropertyCollectionType);
    if (collection == nullptr || other == nullptr) return NativeStatus::Error;
    // A copy, so that a collection combined with itself reads a stable source.
    const Collection source(*other);
    return f(*collection, source);
}

NativeStatus CopyValuesIn(InterpCallContext* c)
{
    // Slot 3 decides whether properties this collection lacks are added too, or only the ones it
    // already has are considered. The value is captured by copy, since the lambda runs inside
    // WithOther.
    const bool addAbsent = InterpArgBool(c, 3);
    return WithOther(c, [c, addAbsent](Collection& self, const Collection& other) {
        return ReturnBool(c, self.CopyValuesFrom(other, addAbsent));
    });
}

NativeStatus AddMissing(InterpCallContext* c)
{
    return WithOther(c, [c](Collection& self, const Collection& other) { return ReturnBool(c, self.AddMissingFrom(other)); });
}

// With the flag the other collection's values win; without it only its absent properties
// are added and the values here stay.
NativeStatus MergeIn(InterpCallContext* c)
{
    // Example: with {1: a, 2: b} here and {2: c, 3: d} in the other, a set flag gives {1: a, 2: c,
    // 3: d} and a clear one gives {1: a, 2: b, 3: d}. Id 3 arrives either way, because the
    // overwriting call also passes true for adding absent properties.
    const bool overwrite = InterpArgBool(c, 3);
    return WithOther(c, [c, overwrite](Collection& self, const Collection& other) {
        if (overwrite)
            self.CopyValuesFrom(other, true);
        else
            self.AddMissingFrom(other);
        // The results of the two copy calls are dropped: unlike CopyValuesIn and AddMissing, this
        // native returns no value to the script.
        return ReturnFromNative(c);
    });
}

// Comparing also goes through WithOther and so pays for a full copy of the other collection,
// although neither side is changed.
NativeStatus SameAs(InterpCallContext* c)
{
    return WithOther(c, [c](Collection& self, const Collection& other) { return ReturnBool(c, self.Equals(other)); });
}

NativeStatus AnyUnmarked(InterpCallContext* c)
{
    const Collection* collection = This(c);
    return collection != nullptr ? ReturnBool(c, collection->HasTrait1Zero()) : NativeStatus::Error;
}

// Looks a property up by its name instead of its id. The name is lent as a raw pointer into the
// script's string, which is enough because it is used only for the duration of this one lookup.
NativeStatus ValueByName(InterpCallContext* c)
{
    const Collection* collection = This(c);
    const RefWString* name = ResolveStringArg(c, 2);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (collection == nullptr || name == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, collection->GetByName(name->CStr(), *target));
}

// 166.12 and 166.13 take an object (or -1) and always answer false.
NativeStatus AlwaysFalse(InterpCallContext* c)
{
    // The receiver must still resolve, so a bad handle gives Error and not false. Slot 2 is never
    // read; the rows for this native nevertheless count it.
    return This(c) != nullptr ? ReturnBool(c, false) : NativeStatus::Error;
}

NativeStatus RemoveId(InterpCallContext* c)
{
    Collection* collection = This(c);
    return collection != nullptr ? ReturnBool(c, collection->Remove(InterpArgWord(c, 2))) : NativeStatus::Error;
}

NativeStatus Empty(InterpCallContext* c)
{
    const Collection* collection = This(c);
    return collection != nullptr ? ReturnBool(c, collection->IsEmpty()) : NativeStatus::Error;
}

NativeStatus DropUnflagged(InterpCallContext* c)
{
    Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    collection->RemoveUnflagged();
    return ReturnFromNative(c);
}

// Asks the count and discards it: no effect beyond resolving the collection.
NativeStatus CountDiscarded(InterpCallContext* c)
{
    return This(c) != nullptr ? ReturnFromNative(c) : NativeStatus::Error;
}

// The dump is written as narrow text into a local string and then widened, because script strings
// are wide. The script receives a new string object, and the collection is only read.
NativeStatus AsText(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    RefString text;
    DumpCollection(*collection, text);
    return ReturnNewString(c, RefWString::FromAnsi(text.CStr()));
}

// The array object held by the variable the reference argument at slot names.
template <class Array> Array* ReferencedArray(InterpCallContext* c, std::uint32_t slot, std::uint32_t typeId)
{
    // Arrays are reached in two steps: the reference argument names a script variable, and the
    // integer in that variable is the handle of the array object. A reference like this takes two
    // argument slots.
    const InterpValue* variable = ResolveArgumentReference(c, slot);
    if (variable == nullptr) return nullptr;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    // The cast of the untyped payload is valid only because the type id was compared first.
    // Callers must therefore pair Array and typeId correctly, as in WordBuffer with kWordArrayType
    // and HandleBuffer with kHandleArrayType. A missing object or one of another type gives null.
    return object != nullptr && object->typeId == typeId ? static_cast<Array*>(object->payload) : nullptr;
}

NativeStatus ListIds(InterpCallContext* c)
{
    const Collection* collection = This(c);
    WordBuffer* array = ReferencedArray<WordBuffer>(c, 2, kWordArrayType);
    if (collection == nullptr || array == nullptr) return NativeStatus::Error;
    // The ids are gathered in a local buffer so that the script's array is replaced only by a
    // complete list.
    Buffer<std::uint32_t> ids;
    bool ok = collection->GetPropertyIDs(ids);
    // A zero id spoils the whole list. For ids 5, 0, 9 the flag goes true, false, false; it cannot
    // recover at 9, the array keeps its old contents and the script gets false.
    for (const std::uint32_t id : ids) ok = ok && id != 0;
    if (ok) array->values = std::move(ids);
    return ReturnBool(c, ok);
}

// Each value becomes a new PropertyValue object of the array.
bool FillValueArray(HandleBuffer& array, const Buffer<PropertyValue>& values)
{
    // Handles are collected apart from the array and moved in at the end. If resizing fails or one
    // value object cannot be created, the function returns false and the script's array still
    // holds what it held before the call.
    Buffer<ScriptHandle> handles;
    if (!handles.Resize(values.Count())) return false;
    for (std::uint32_t i = 0; i < values.Count(); ++i) {
        handles[i] = NewValueObject(kPropertyValueType, &values[i]);
        if (handles[i] == kNullScriptHandle) return false;
    }
    array.values = std::move(handles);
    return true;
}

// The values are first copied out of the collection, then wrapped as script objects. If GetValues
// fails, the second step is skipped by the && and the array stays untouched. The array reference
// sits in slots 2 and 3.
NativeStatus ListValues(InterpCallContext* c)
{
    const Collection* collection = This(c);
    HandleBuffer* array = ReferencedArray<HandleBuffer>(c, 2, kHandleArrayType);
    if (collection == nullptr || array == nullptr) return NativeStatus::Error;
    Buffer<PropertyValue> values;
    const bool ok = collection->GetValues(values) && FillValueArray(*array, values);
    return ReturnBool(c, ok);
}

NativeStatus FindAllWithId(InterpCallContext* c)
{
    const Collection* collection = This(c);
    HandleBuffer* array = ReferencedArray<HandleBuffer>(c, 3, kHandleArrayType);
    if (collection == nullptr || array == nullptr) return NativeStatus::Error;
    // Keys are unique, so at most one value carries the id.
    Buffer<PropertyValue> values;
    PropertyValue value;
    // A miss leaves the list empty and is not a failure in itself: the answer comes from
    // FillValueArray and says whether the array was filled, not whether the id was found. Scripts
    // must look at the array's length to learn that.
    if (collection->GetValue(InterpArgWord(c, 2), value)) values.Add(value);
    return ReturnBool(c, FillValueArray(*array, values));
}

// Shared body for the key operations that take one word and return nothing, here InsertKey and
// RemoveKey. The script gets no sign of whether the key was already there.
template <void (Collection::*Op)(std::uint32_t)> NativeStatus KeyOp(InterpCallContext* c)
{
    Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    (collection->*Op)(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus ClearKeys(InterpCallContext* c)
{
    Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    collection->ClearKeys();
    return ReturnFromNative(c);
}

// --- Typed properties ------------------------------------------------------------------------

// Set: id in slot 2, the value from slot 3 on.
template <class Kind, bool (Collection::*Set)(PropertyID, typename Kind::Type)> NativeStatus SetTyped(InterpCallContext* c)
{
    // Kind says how the value is taken from the argument slots, while the member function decides
    // which property type is stored. That is why UInt serves for unsigned, 32-bit bitfield and
    // enum properties alike.
    Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (collection->*Set)(InterpArgWord(c, 2), Kind::Arg(c, 3)));
}

// Get into the variable named by the reference at slots 3-4.
template <class Kind, bool (Collection::*Get)(PropertyID, typename Kind::Type&) const>
NativeStatus GetTyped(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    // Slots 1 and 2 are the receiver and the id, so the reference starts at 3. The lambda captures
    // locals by reference and may therefore be used only while this call is running; it must not
    // be kept.
    const PropertyID id = InterpArgWord(c, 2);
    return ReadIntoReference<Kind>(c, 3, [&](typename Kind::Type& out) { return (collection->*Get)(id, out); });
}

// A Bool read as its word, so that a failed read keeps the variable's word as it was.
bool GetBoolWord(const Collection& collection, PropertyID id, std::uint32_t& out)
{
    // GetBool reads into a local, and the caller's word is assigned only after it succeeded: true
    // becomes 1 and false becomes 0. Handing the word itself to GetBool is not possible, as it
    // expects a bool.
    bool value = false;
    if (!collection.GetBool(id, value)) return false;
    out = value ? 1 : 0;
    return true;
}
// Uses the UInt kind, not Bool, so the script variable is treated as a full word and the
// conversion is left to GetBoolWord.
NativeStatus GetBoolIntoReference(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    const PropertyID id = InterpArgWord(c, 2);
    return ReadIntoReference<kinds::UInt>(c, 3, [&](std::uint32_t& out) { return GetBoolWord(*collection, id, out); });
}

// Get with a default: the default argument (slot 3 on) comes back unchanged when the
// property is absent or of another type.
template <class Kind, bool (Collection::*Get)(PropertyID, typename Kind::Type&) const>
NativeStatus GetOr(InterpCallContext* c)
{
    const Collection* collection = This(c);
    if (collection == nullptr) return NativeStatus::Error;
    // The default is loaded first and the getter's result is ignored, so this relies on the
    // getters leaving the output alone when they fail. With a default of 7, a stored 12 returns 12
    // and an absent property returns 7. The script cannot tell an absent property from one that
    // stores the default.
    typename Kind::Type value = Kind::Arg(c, 3);
    (collection->*Get)(InterpArgWord(c, 2), value);
    return Kind::Return(c, value);
}

template <class T, std::uint32_t TypeId, bool (Collection::*Set)(PropertyID, const T&)>
NativeStatus SetFromObject(InterpCallContext* c)
{
    // For property types that scripts hold as objects. Slot 3 must be a handle of exactly the type
    // in TypeId, which has to match T; the value is copied out before the collection is changed.
    Collection* collection = This(c);
    const T* source = ResolveArgumentHandleAs<T>(c, 3, TypeId);
    if (collection == nullptr || source == nullptr) return NativeStatus::Error;
    const T copy = *source;
    return ReturnBool(c, (collection->*Set)(InterpArgWord(c, 2), copy));
}

template <class T, std::uint32_t TypeId, bool (Collection::*Get)(PropertyID, T&) const>
NativeStatus GetIntoObject(InterpCallContext* c)
{
    // Writes into the object the script passed in slot 3, so other holders of that handle see the
    // new value too. Use GetOrNewObject where the passed object should stay as it is.
    const Collection* collection = This(c);
    T* target = ResolveArgumentHandleAs<T>(c, 3, TypeId);
    if (collection == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (collection->*Get)(InterpArgWord(c, 2), *target));
}

// Get with an object default: the result is a new object holding the value or the default.
template <class T, std::uint32_t TypeId, T& (Collection::*GetOrDefault)(T&, PropertyID, const T&) const>
NativeStatus GetOrNewObject(InterpCallContext* c)
{
    const Collection* collection = This(c);
    const T* fallback = ResolveArgumentHandleAs<T>(c, 3, TypeId);
    if (collection == nullptr || fallback == nullptr) return NativeStatus::Error;
    // The result is built in a local, so the default object in slot 3 is only read. The script
    // gets a handle of its own even when the default was chosen, and later changes to the result
    // do not alter the default.
    T result;
    (collection->*GetOrDefault)(result, InterpArgWord(c, 2), *fallback);
    // Failing to create the object is reported as Error, so the script never receives a null
    // handle from here as though it were a result.
    const ScriptHandle handle = NewValueObject(TypeId, &result);
    return handle == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, handle);
}

// Text properties through string objects.
template <bool (Collection::*Set)(PropertyID, const RefWString&)> NativeStatus SetText(InterpCallContext* c)
{
    // Instantiated for the plain and the UTF-8 text setters. Both take a wide string object from
    // the script; the difference lies in the collection's member function.
    Collection* collection = This(c);
    const RefWString* text = ResolveStringArg(c, 3);
    if (collection == nullptr || text == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnBool(c, (collection->*Set)(InterpArgWord(c, 2), held));
}

// The string in slot 3 is the output and is written in place. The script learns from the bool
// whether the read succeeded, which GetTextOr does not tell it.
template <bool (Collection::*Get)(PropertyID, RefWString&) const> NativeStatus GetText(InterpCallContext* c)
{
    const Collection* collection = This(c);
    RefWString* target = ResolveStringArg(c, 3);
    if (collection == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (collection->*Get)(InterpArgWord(c, 2), *target));
}

template <RefWString& (Collection::*GetOrDefault)(RefWString&, PropertyID, const RefWString&) const>
NativeStatus GetTextOr(InterpCallContext* c)
{
    const Collection* collection = This(c);
    const RefWString* fallback = ResolveStringArg(c, 3);
    if (collection == nullptr || fallback == nullptr) return NativeStatus::Error;
    // The default is held locally for the read, and the answer is a new string object in either
    // case, never the handle from slot 3.
    const RefWString held = *fallback;
    RefWString result;
    (collection->*GetOrDefault)(result, InterpArgWord(c, 2), held);
    return ReturnNewString(c, result);
}

using kinds::Bits64;
using kinds::Float;
using kinds::Int;
using kinds::Int64;
using kinds::Time;
using kinds::UInt;

// The upper half of each id is the class and the lower half the native: 0x00A6000C is 166.12. The
// number given to Checked matches the argument slots, receiver included. SetInt has 3 (receiver,
// id, value); a 64-bit value takes two slots, so SetInstanceID has 4, and GetInt also has 4
// because its output reference takes two. Changing a native's slots means changing its count here.
constexpr NativeRow kPropertyCollectionRows[] = {
    {0x00A60001, &Checked<2, &WithValue<&InsertOp>>},
    {0x00A60002, &Checked<2, &WithValue<&SetOp>>},
    {0x00A60003, &Checked<2, &Holds>},
    {0x00A60006, &Checked<3, &ListIds>},
    {0x00A60007, &Checked<3, &ListValues>},
    {0x00A60008, &Checked<4, &FindAllWithId>},
    {0x00A6000A, &Checked<3, &CopyStored>},
    {0x00A60010, &Checked<1, &CountOf>},
    {0x00A60004, &Checked<3, &CopyValuesIn>},
    {0x00A60005, &Checked<2, &AddMissing>},
    {0x00A60009, &Checked<1, &AnyUnmarked>},
    {0x00A6000B, &Checked<3, &ValueByName>},
    {0x00A6000C, &Checked<2, &AlwaysFalse>},
    {0x00A6000D, &Checked<2, &AlwaysFalse>},
    {0x00A6000E, &Checked<2, &RemoveId>},
    {0x00A6000F, &Checked<1, &Empty>},
    {0x00A60030, &Checked<1, &DropUnflagged>},
    {0x00A60033, &Checked<2, &SameAs>},
    {0x00A60036, &Checked<3, &MergeIn>},
    {0x00A6004C, &Checked<1, &CountDiscarded>},
    {0x00A6002F, &Checked<1, &AsText>},
    {0x00A6004F, &Checked<2, &KeyOp<&Collection::InsertKey>>},
    {0x00A60050, &Checked<2, &KeyOp<&Collection::RemoveKey>>},
    {0x00A60051, &Checked<1, &ClearKeys>},
    // typed properties: set, get into out or target, get with default
    {0x00A60011, &Checked<3, &SetTyped<Int, &Collection::SetInt>>},
    {0x00A60012, &Checked<4, &GetTyped<Int, &Collection::GetInt>>},
    {0x00A60043, &Checked<3, &GetOr<Int, &Collection::GetInt>>},
    {0x00A60044, &Checked<3, &GetOr<Int, &Collection::GetInt>>},
    {0x00A60013, &Checked<4, &SetTyped<Int64, &Collection::SetType19Value>>},
    {0x00A60014, &Checked<4, &GetTyped<Int64, &Collection::GetType19Value>>},
    {0x00A60045, &Checked<4, &GetOr<Int64, &Collection::GetType19Value>>},
    {0x00A60015, &Checked<3, &SetTyped<UInt, &Collection::SetUInt>>},
    {0x00A60016, &Checked<4, &GetTyped<UInt, &Collection::GetUInt>>},
    {0x00A6003F, &Checked<3, &GetOr<UInt, &Collection::GetUInt>>},
    {0x00A60017, &Checked<4, &SetTyped<Bits64, &Collection::SetInstanceID>>},
    {0x00A60018, &Checked<4, &GetTyped<Bits64, &Collection::GetInstanceID>>},
    {0x00A60042, &Checked<4, &GetOr<Bits64, &Collection::GetInstanceID>>},
    {0x00A60019, &Checked<3, &SetTyped<Float, &Collection::SetFloat>>},
    {0x00A6001A, &Checked<4, &GetTyped<Float, &Collection::GetFloat>>},
    {0x00A60041, &Checked<3, &GetOr<Float, &Collection::GetFloat>>},
    {0x00A6001B, &Checked<3, &SetTyped<UInt, &Collection::SetBitfield32>>},
    {0x00A6001C, &Checked<4, &GetTyped<UInt, &Collection::GetBitfield32>>},
    {0x00A6004B, &Checked<3, &GetOr<UInt, &Collection::GetBitfield32>>},
    {0x00A6001D, &Checked<4, &SetTyped<Bits64, &Collection::SetBitfield64>>},
    {0x00A6001E, &Checked<4, &GetTyped<Bits64, &Collection::GetBitfield64>>},
    {0x00A6003C, &Checked<4, &GetOr<Bits64, &Collection::GetBitfield64>>},
    {0x00A6001F, &Checked<3, &SetTyped<UInt, &Collection::SetEnum>>},
    {0x00A60020, &Checked<4, &GetTyped<UInt, &Collection::GetEnum>>},
    {0x00A60040, &Checked<3, &GetOr<UInt, &Collection::GetEnum>>},
    {0x00A60021, &Checked<4, &SetTyped<Time, &Collection::SetDouble>>},
    {0x00A60022, &Checked<4, &GetTyped<Time, &Collection::GetDouble>>},
    {0x00A60048, &Checked<4, &GetOr<Time, &Collection::GetDouble>>},
    {0x00A60023, &Checked<3, &SetTyped<kinds::Bool, &Collection::SetBool>>},
    {0x00A60024, &Checked<4, &GetBoolIntoReference>},
    {0x00A6003D, &Checked<3, &GetOr<kinds::Bool, &Collection::GetBool>>},
    {0x00A60025, &Checked<3, &SetFromObject<Vec3, kVec3Type, &Collection::SetType6Value>>},
    {0x00A60026, &Checked<3, &GetIntoObject<Vec3, kVec3Type, &Collection::GetType6Value>>},
    {0x00A60027, &Checked<3, &SetFromObject<Position, kPositionType, &Collection::SetPosition>>},
    {0x00A60028, &Checked<3, &GetIntoObject<Position, kPositionType, &Collection::GetPosition>>},
    {0x00A60029, &Checked<3, &SetFromObject<Color, kColorType, &Collection::SetVector4>>},
    {0x00A6002A, &Checked<3, &GetIntoObject<Color, kColorType, &Collection::GetVector4>>},
    {0x00A6003E, &Checked<3, &GetOrNewObject<Color, kColorType, &Collection::GetVector4Or>>},
    {0x00A6002B, &Checked<3, &SetFromObject<StringInfo, kStringInfoType, &Collection::SetStringInfo>>},
    {0x00A6002C, &Checked<3, &GetIntoObject<StringInfo, kStringInfoType, &Collection::GetStringInfo>>},
    {0x00A6002D, &Checked<3, &SetText<&Collection::SetText>>},
    {0x00A6002E, &Checked<3, &GetText<&Collection::GetText>>},
    {0x00A60046, &Checked<3, &GetTextOr<&Collection::GetTextOr>>},
    {0x00A60031, &Checked<3, &SetFromObject<BitSet, kBitSetType, &Collection::SetBitfieldN>>},
    {0x00A60032, &Checked<3, &GetIntoObject<BitSet, kBitSetType, &Collection::GetBitfieldN>>},
    {0x00A6003B, &Checked<3, &GetOrNewObject<BitSet, kBitSetType, &Collection::GetBitfieldNOr>>},
    {0x00A60039, &Checked<3, &SetText<&Collection::SetTextUtf8>>},
    {0x00A6003A, &Checked<3, &GetText<&Collection::GetTextUtf8>>},
    {0x00A60047, &Checked<3, &GetTextOr<&Collection::GetTextUtf8Or>>},
};

// --- Class 52: property objects --------------------------------------------------------------

// The collection of the property object "this" holds; null when it holds none.
const Collection* ObjectCollection(InterpCallContext* c, bool& resolved)
{
    // Two outcomes have to be kept apart. resolved is false when slot 1 is no DBObjectRef, which
    // callers turn into Error. A null result with resolved true means the reference is empty or
    // holds some other kind of object, which callers treat as a collection without properties. The
    // dynamic_cast accepts the null of an empty reference and passes it on. The pointer is const,
    // as the natives of class 52 only read.
    const DBObjectRef* ref = ResolveArgumentHandleAs<DBObjectRef>(c, 1, kDBObjectRefType);
    resolved = ref != nullptr;
    return ref != nullptr ? dynamic_cast<const DBProperties*>(ref->Get()) : nullptr;
}

NativeStatus ObjectCopyValue(InterpCallContext* c)
{
    bool resolved = false;
    const Collection* collection = ObjectCollection(c, resolved);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (!resolved || target == nullptr) return NativeStatus::Error;
    // The null test must come first: a reference without a property object answers false here, and
    // the target is not touched.
    return ReturnBool(c, collection != nullptr && collection->GetValue(InterpArgWord(c, 2), *target));
}

// Slot 1 is the id of the data object and not a receiver, so there is nothing to resolve and this
// native has no Error path of its own.
NativeStatus LoadObject(InterpCallContext* c)
{
    DBObjectRef ref;
    ref.Attach(GetDBObject(InterpArgWord(c, 1), DBProperties::kDataType));
    // An object that cannot be obtained is an ordinary answer, a null handle, which the script has
    // to test for.
    if (!ref) return ReturnHandle(c, kNullScriptHandle);
    return ReturnHandle(c, NewValueObject(kDBObjectRefType, &ref));
}

// The class 52 counterpart of GetTyped, with the same slots. A missing collection makes the lambda
// return false, so the script sees the same outcome as for an absent property.
template <class Kind, bool (Collection::*Get)(PropertyID, typename Kind::Type&) const>
NativeStatus ObjectGetTyped(InterpCallContext* c)
{
    bool resolved = false;
    const Collection* collection = ObjectCollection(c, resolved);
    if (!resolved) return NativeStatus::Error;
    const PropertyID id = InterpArgWord(c, 2);
    return ReadIntoReference<Kind>(
        c, 3, [&](typename Kind::Type& out) { return collection != nullptr && (collection->*Get)(id, out); });
}

// The string info goes into the object in slot 3, as with the class 166 version. Both handles must
// resolve before the lookup is tried.
NativeStatus ObjectStringInfo(InterpCallContext* c)
{
    bool resolved = false;
    const Collection* collection = ObjectCollection(c, resolved);
    StringInfo* target = ResolveArgumentHandleAs<StringInfo>(c, 3, kStringInfoType);
    if (!resolved || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, collection != nullptr && collection->GetStringInfo(InterpArgWord(c, 2), *target));
}

// False covers both an id that is not there and a reference that holds no property object; only a
// bad receiver is an Error.
NativeStatus ObjectHolds(InterpCallContext* c)
{
    bool resolved = false;
    const Collection* collection = ObjectCollection(c, resolved);
    if (!resolved) return NativeStatus::Error;
    return ReturnBool(c, collection != nullptr && collection->Contains(InterpArgWord(c, 2)));
}

// Gives the script a collection of class 166 to work on, since class 52 offers no setters. The
// archive object is only read.
NativeStatus ObjectCollectionCopy(InterpCallContext* c)
{
    bool resolved = false;
    const Collection* collection = ObjectCollection(c, resolved);
    if (!resolved) return NativeStatus::Error;
    Collection copy;
    // Without a property object the copy stays empty, so the script gets an empty collection and
    // not a null handle.
    if (collection != nullptr) copy.Assign(*collection);
    const ScriptHandle handle = NewValueObject(kPropertyCollectionType, &copy);
    return handle == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, handle);
}

// Ids follow the same scheme, with 0x0034 being class 52. The typed getters count 4 slots:
// receiver, id and the two of the output reference. Slot 1 is a DBObjectRef in every row except
// LoadObject, where it is the data id.
constexpr NativeRow kPropertyObjectRows[] = {
    {0x00340003, &Checked<3, &ObjectCopyValue>},
    {0x00340004, &Checked<1, &LoadObject>},
    {0x00340005, &Checked<4, &ObjectGetTyped<UInt, &Collection::GetUInt>>},
    {0x00340006, &Checked<4, &ObjectGetTyped<Int, &Collection::GetInt>>},
    {0x00340007, &Checked<4, &ObjectGetTyped<kinds::Bool, &Collection::GetBool>>},
    {0x00340008, &Checked<3, &ObjectStringInfo>},
    {0x00340009, &Checked<4, &ObjectGetTyped<UInt, &Collection::GetEnum>>},
    {0x0034000A, &Checked<4, &ObjectGetTyped<Bits64, &Collection::GetBitfield64>>},
    {0x0034000B, &Checked<4, &ObjectGetTyped<Float, &Collection::GetFloat>>},
    {0x0034000C, &Checked<4, &ObjectGetTyped<UInt, &Collection::GetBitfield32>>},
    {0x0034000D, &Checked<2, &ObjectHolds>},
    {0x0034000E, &Checked<4, &ObjectGetTyped<Int64, &Collection::GetType19Value>>},
    {0x0034000F, &Checked<1, &ObjectCollectionCopy>},
};

} // namespace property_collection_natives

using namespace property_collection_natives;

// Joins the five property tables into one list. The spans only point at the tables, while the
// vector owns copies of the rows. A new table of property natives has to be added to the list in
// this loop, or its rows are not part of what gets registered.
std::vector<NativeRow> PropertyNativeRows()
{
    std::vector<NativeRow> rows;
    for (const std::span<const NativeRow> table :
         {PropertyValueNativeRows(), std::span<const NativeRow>(kPropertyCollectionRows),
          std::span<const NativeRow>(kPropertyObjectRows), PropertyTableNativeRows(), NameFilterNativeRows()})
        rows.insert(rows.end(), table.begin(), table.end());
    return rows;
}

// Hands over the joined rows in a single call. The natives gathered here are contributed only when
// this function runs, so it has to be called before scripts can rely on them.
void RegisterPropertyNatives() { ContributeNativeRows(PropertyNativeRows()); }

} // namespace interp_natives
