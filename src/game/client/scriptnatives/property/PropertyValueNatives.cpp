// The static property value natives of the game (class 3176): lookups in a collection with a
// fallback object, typed access to the members of a nested collection value, conversions to
// and from numbers, comparison, and array values.
//
// A value kept in a variable the script names crosses as the variable's word and tag (two
// slots for 64-bit values); an object kind is written into the object whose handle the
// variable holds. Type mismatches and missing members answer false and leave the variable.
#include <cmath>
#include <limits>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/string/text/TextUtil.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_property_value_natives {

using game_record_natives::CollectionArg;
using game_record_natives::kPropertyCollectionType;
using game_record_natives::kPropertyValueType;
using game_record_natives::PropertyValueArg;
using interp_natives::Checked;
using interp_natives::NativeRow;
namespace nested = PropertyValueNested;

// Used as the type argument for both Color rows in the table, so getter and setter check handles
// against the same class.
constexpr std::uint32_t kColorType = interp_natives::kColorType;

using game_record_natives::ReferencedObject;

// --- Conversions ---------------------------------------------------------------------------


NativeStatus ToFloatNative(InterpCallContext* c)
{
    // The pattern of most natives here: each argument is resolved only if the one before it was,
    // so a single null test on the last pointer covers them all. Error means a handle or reference
    // did not resolve; a value that resolves but does not convert answers false instead.
    const PropertyValue* v = PropertyValueArg(c, 1);
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 2) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    // The variable is written below whether or not the conversion worked, so f starts as the
    // variable's present content. When a failed conversion leaves f alone, the script gets its old
    // number back, now tagged as a float, rather than a stray zero.
    float f = variable->AsFloat();
    const bool ok = PropertyValueToFloat(*v, f);
    *variable = InterpValue::MakeFloat(f);
    return ReturnBool(c, ok);
}

NativeStatus ToIntNative(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 2) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    // Unlike the float conversion, the variable is written only when ok is true, so this starting
    // zero never reaches the script and a failed conversion keeps both the old word and its tag.
    std::int32_t i = 0;
    const bool ok = PropertyValueToInt32(*v, i);
    if (ok) *variable = InterpValue::MakeInt(i);
    return ReturnBool(c, ok);
}

NativeStatus FromFloatNative(InterpCallContext* c)
{
    // The number comes first and the value to change second, through a reference. The script's own
    // object is altered in place, so it must exist before the call.
    PropertyValue* target = ReferencedObject<PropertyValue>(c, 2, kPropertyValueType);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, SetPropertyValueFromFloat(InterpArgFloat(c, 1), *target));
}

NativeStatus CompareNative(InterpCallContext* c)
{
    const PropertyValue* a = PropertyValueArg(c, 1);
    // b stays null when a failed to resolve, so testing b alone is enough before both are
    // dereferenced.
    const PropertyValue* b = a != nullptr ? PropertyValueArg(c, 2) : nullptr;
    if (b == nullptr) return NativeStatus::Error;
    return ReturnInt(c, ComparePropertyValues(*a, *b));
}

// Every member of the nested value inserted into the collection under its own id.
NativeStatus CopyMembersInto(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    // The collection arrives through a reference, that is a variable holding its handle, and not
    // as a plain handle like the collection of the lookup natives. That is why this native's row
    // counts three slots for two arguments.
    PropertyCollection* target = v != nullptr ? ReferencedObject<PropertyCollection>(c, 2, kPropertyCollectionType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, AddMissingMembersTo(*v, *target));
}

// Builds a constant waveform value from the word in slot 1 and the float in slot 2 and returns it
// as a new script object. FromFloatNative, by contrast, needs an existing value to write into.
NativeStatus MakePropertyValue(InterpCallContext* c)
{
    PropertyValue value;
    MakeConstantWaveformValue(value, InterpArgWord(c, 1), InterpArgFloat(c, 2));
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &value);
}

// --- Lookups with a fallback object -----------------------------------------------------------

struct LookupArgs {
    const ScriptObject* fallback = nullptr;
    const PropertyCollection* collection = nullptr;
    PropertyID id = 0;
};

// fallback object, collection, property id; false when either handle names nothing.
bool ReadLookupArgs(InterpCallContext* c, LookupArgs& out)
{
    // The fallback is looked up by handle alone, with no class number to match, so an object of
    // any script class can serve as one.
    out.fallback = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1));
    out.collection = CollectionArg(c, 2);
    out.id = InterpArgWord(c, 3);
    // The fallback object is required even when the collection itself holds the property: without
    // it the callers end in Error before looking. The id is not judged here, so an unknown one
    // simply leads to a failed lookup later.
    return out.fallback != nullptr && out.collection != nullptr;
}

NativeStatus LookupInto(InterpCallContext* c)
{
    LookupArgs a;
    // The target is resolved only after the lookup arguments were read, so a null target stands
    // for a failure of either step.
    PropertyValue* target = ReadLookupArgs(c, a) ? ReferencedObject<PropertyValue>(c, 4, kPropertyValueType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    // The lookup fills a local value first, so the script's object changes only once the property
    // has been found.
    PropertyValue found;
    if (!LookupWithFallback(a.fallback, *a.collection, a.id, found)) return ReturnBool(c, false);
    target->Assign(found);
    return ReturnBool(c, true);
}

// The property as one type, or the default in slot 4 (a value of another type leaves it).
template <PropertyType kType> NativeStatus LookupOrDefault(InterpCallContext* c)
{
    // The answer is the property or the default, with nothing to tell the script which of the two
    // it got. LookupIntoVariable is the variant that reports whether the property was found.
    LookupArgs a;
    if (!ReadLookupArgs(c, a)) return NativeStatus::Error;
    if constexpr (kType == PropertyType::Float) {
        // The default is loaded before the lookup, whose own result is ignored on purpose: a
        // lookup that finds nothing usable leaves f alone and the default goes back to the script.
        float f = InterpArgFloat(c, 4);
        LookupFloatWithFallback(a.fallback, *a.collection, a.id, f);
        return ReturnFloat(c, f);
    } else if constexpr (kType == PropertyType::Bool) {
        bool b = InterpArgBool(c, 4);
        LookupBoolWithFallback(a.fallback, *a.collection, a.id, b);
        return ReturnBool(c, b);
    } else {
        // Types other than Float and Bool end here and are read as signed integers. With a default
        // of 7, a property holding 12 returns 12, and a missing one returns the 7 that i started
        // with.
        std::int32_t i = InterpArgInt(c, 4);
        LookupIntWithFallback(a.fallback, *a.collection, a.id, i);
        return ReturnInt(c, i);
    }
}

// Answers whether the property was found and puts it in the variable that slot 4 refers to. On
// false the variable keeps its word and its tag.
template <PropertyType kType> NativeStatus LookupIntoVariable(InterpCallContext* c)
{
    LookupArgs a;
    InterpValue* variable = ReadLookupArgs(c, a) ? ResolveArgumentReference(c, 4) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    if constexpr (kType == PropertyType::Bool) {
        bool b = false;
        if (!LookupBoolWithFallback(a.fallback, *a.collection, a.id, b)) return ReturnBool(c, false);
        *variable = InterpValue::MakeBool(b);
    } else {
        // Any type but Bool is read as an unsigned word and stored bit for bit under the Int tag.
        // A property of 0xFFFFFFFF therefore reads as -1 when the script treats it as a signed
        // number.
        std::uint32_t word = 0;
        if (!LookupUIntWithFallback(a.fallback, *a.collection, a.id, word)) return ReturnBool(c, false);
        *variable = InterpValue::Make(word, InterpTag::Int);
    }
    return ReturnBool(c, true);
}

NativeStatus LookupText(InterpCallContext* c)
{
    LookupArgs a;
    // The string object itself is passed here, not a variable holding it, so the argument takes
    // one slot and the row says 4 where LookupInto says 5.
    InterpString* target = ReadLookupArgs(c, a) ? ResolveArgumentHandleAs<InterpString>(c, 4, interp_natives::kStringType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    RefWString text;
    if (!LookupTextWithFallback(a.fallback, *a.collection, a.id, text)) return ReturnBool(c, false);
    // Only the text inside the existing string object is replaced, so every variable holding that
    // object's handle sees the new text.
    target->text = text;
    return ReturnBool(c, true);
}

// --- Members of a nested collection value ---------------------------------------------------------

// Value kinds of one slot, read into the variable with their tag.
template <class T, bool (*Get)(const PropertyValue&, PropertyID, T&)> NativeStatus GetMemberWord(InterpCallContext* c)
{
    // Slot 1 is the nested value, slot 2 the member id and slot 3 the reference to fill. Get is a
    // template argument, so each row of the table fixes one member type at compile time.
    const PropertyValue* v = PropertyValueArg(c, 1);
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 3) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    // Get writes to a local first, which keeps the variable unchanged when the member is missing
    // or of another type.
    T out{};
    if (!Get(*v, InterpArgWord(c, 2), out)) return ReturnBool(c, false);
    // A float needs its own tag; everything else is stored as a word tagged Int. A bool true
    // becomes 1 and a signed -1 becomes 0xFFFFFFFF. Bool members thus arrive as integers, while
    // LookupIntoVariable stores a real Bool.
    if constexpr (std::is_same_v<T, float>)
        *variable = InterpValue::MakeFloat(out);
    else
        *variable = InterpValue::Make(static_cast<std::uint32_t>(out), InterpTag::Int);
    return ReturnBool(c, true);
}

// Two-slot kinds.
template <class T, bool (*Get)(const PropertyValue&, PropertyID, T&), InterpTag kTag>
NativeStatus GetMemberWide(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    // The last argument asks for two slots at the reference, since WriteTwoSlotBits below fills
    // both. Resolving only one would let the second write land outside what was checked.
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 3, 2) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    T out{};
    if (!Get(*v, InterpArgWord(c, 2), out)) return ReturnBool(c, false);
    std::uint64_t bits = 0;
    // A double has to cross as its bit pattern: a plain cast would turn 1.5 into the integer 1.
    // Integer kinds can be cast, and a signed -1 becomes 64 set bits that read back as -1.
    if constexpr (std::is_same_v<T, double>)
        bits = DoubleToBits(out);
    else
        bits = static_cast<std::uint64_t>(out);
    WriteTwoSlotBits(variable, bits, kTag);
    return ReturnBool(c, true);
}

// Object kinds, read into the object the variable holds.
template <class T, bool (*Get)(const PropertyValue&, PropertyID, T&), std::uint32_t kType>
NativeStatus GetMemberObject(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    T* target = v != nullptr ? ReferencedObject<T>(c, 3, kType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    // Get fills the script's object directly, with no local copy between, so what the object holds
    // after a false answer is decided by Get alone.
    return ReturnBool(c, Get(*v, InterpArgWord(c, 2), *target));
}

// The text of a string member; a member of another type gives false.
NativeStatus GetMemberText(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    InterpString* target = v != nullptr ? ReferencedObject<InterpString>(c, 3, interp_natives::kStringType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    // The member is found and its type checked here before GetObjectText is asked, so a number is
    // never handed over as text. A value with no sub-collection has no members and answers false,
    // not Error.
    const PropertyCollection* members = v->GetSubCollection();
    const PropertyValue* member = members != nullptr ? members->Find(InterpArgWord(c, 2)) : nullptr;
    if (member == nullptr || member->GetType() != PropertyType::String) return ReturnBool(c, false);
    RefWString text;
    if (!nested::GetObjectText(*v, InterpArgWord(c, 2), text)) return ReturnBool(c, false);
    target->text = text;
    return ReturnBool(c, true);
}

// Writes a one-slot member from slot 3. Only the receiver can cause an Error; whether the member
// could be set is the boolean that Set returns.
template <class T, bool (*Set)(PropertyValue&, PropertyID, T)> NativeStatus SetMemberWord(InterpCallContext* c)
{
    PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    T value{};
    // Float and bool are read through their own accessors because casting the raw word would take
    // its bits as a number: the word of 1.0f is 0x3F800000, which would become 1065353216.0. The
    // remaining kinds are 32-bit integers, for which the cast keeps the bits.
    if constexpr (std::is_same_v<T, float>)
        value = InterpArgFloat(c, 3);
    else if constexpr (std::is_same_v<T, bool>)
        value = InterpArgBool(c, 3);
    else
        value = static_cast<T>(InterpArgWord(c, 3));
    return ReturnBool(c, Set(*v, InterpArgWord(c, 2), value));
}

// The two-slot counterpart of SetMemberWord: the value occupies slots 3 and 4, so these rows check
// four slots where the word setters check three.
template <class T, bool (*Set)(PropertyValue&, PropertyID, T)> NativeStatus SetMemberWide(InterpCallContext* c)
{
    PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    T value{};
    // The double has its own accessor for the same reason as the float above: the 64 bits are a
    // pattern to keep and not an integer to convert.
    if constexpr (std::is_same_v<T, double>)
        value = InterpArgDouble(c, 3);
    else
        value = static_cast<T>(InterpArgBits64(c, 3));
    return ReturnBool(c, Set(*v, InterpArgWord(c, 2), value));
}

template <class T, bool (*Set)(PropertyValue&, PropertyID, const T&), std::uint32_t kType>
NativeStatus SetMemberObject(InterpCallContext* c)
{
    PropertyValue* v = PropertyValueArg(c, 1);
    // The setter takes the object's handle directly, while GetMemberObject goes through a
    // reference to the variable holding it. Hence three slots here and four for the getters.
    const T* value = v != nullptr ? ResolveArgumentHandleAs<T>(c, 3, kType) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Set(*v, InterpArgWord(c, 2), *value));
}

NativeStatus SetMemberText(InterpCallContext* c)
{
    PropertyValue* v = PropertyValueArg(c, 1);
    // An unresolved string ends in Error, so clearing a member's text takes an empty string object
    // and not a missing one.
    const RefWString* text = v != nullptr ? interp_natives::ResolveStringArg(c, 3) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, nested::SetObjectText(*v, InterpArgWord(c, 2), *text));
}

// --- Arrays ------------------------------------------------------------------------------------

struct ArrayPair {
    PropertyValue* a = nullptr;
    PropertyValue* b = nullptr;
};

// Only the handles are checked here, not that either value is an array; that is left to the array
// functions called afterwards. After false, b is null and the pair must not be used.
bool ReadArrayPair(InterpCallContext* c, ArrayPair& out)
{
    out.a = PropertyValueArg(c, 1);
    out.b = out.a != nullptr ? PropertyValueArg(c, 2) : nullptr;
    return out.b != nullptr;
}

// The only one of the three pair natives that reports an outcome: the boolean comes straight from
// CopyArrayElementsInto.
NativeStatus CopyElementsOver(InterpCallContext* c)
{
    ArrayPair p;
    if (!ReadArrayPair(c, p)) return NativeStatus::Error;
    return ReturnBool(c, CopyArrayElementsInto(*p.a, *p.b));
}

// Nothing is returned to the script, so it cannot tell from the call whether any element was
// added. Error is still raised for a bad handle.
NativeStatus AppendElements(InterpCallContext* c)
{
    ArrayPair p;
    if (!ReadArrayPair(c, p)) return NativeStatus::Error;
    AppendArrayElements(*p.a, *p.b);
    return ReturnFromNative(c);
}

// As with AppendElements, the script gets no result and has to inspect the array itself to learn
// whether anything matched.
NativeStatus RemoveElements(InterpCallContext* c)
{
    ArrayPair p;
    if (!ReadArrayPair(c, p)) return NativeStatus::Error;
    RemoveMatchingElements(*p.a, *p.b);
    return ReturnFromNative(c);
}

NativeStatus CountUInt(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    // Slot 2 is the element to count. The count is cast because script integers are signed 32-bit.
    return ReturnInt(c, static_cast<std::int32_t>(nested::CountArrayUInt(*v, InterpArgWord(c, 2))));
}
NativeStatus FindUInt(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    // Slot 2 is again the element sought, not an index; GetUIntAt is the native that takes an
    // index.
    return ReturnInt(c, nested::FindArrayUInt(*v, InterpArgWord(c, 2)));
}
NativeStatus GetUIntAt(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 3) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    std::uint32_t out = 0;
    // The index is read as an unsigned word, so a script index of -1 arrives as 4294967295. Its
    // range is judged by GetArrayUInt, and a refusal leaves the variable as it was.
    if (!nested::GetArrayUInt(*v, InterpArgWord(c, 2), out)) return ReturnBool(c, false);
    *variable = InterpValue::Make(out, InterpTag::Int);
    return ReturnBool(c, true);
}
NativeStatus CountId(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    // The id is 64 bits wide and fills slots 2 and 3, which is why the row checks three slots
    // where CountUInt checks two.
    return ReturnInt(c, static_cast<std::int32_t>(nested::CountArrayInstanceID(*v, InterpArgBits64(c, 2))));
}
NativeStatus FindId(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    if (v == nullptr) return NativeStatus::Error;
    return ReturnInt(c, nested::FindArrayInstanceID(*v, InterpArgBits64(c, 2)));
}
NativeStatus GetIdAt(InterpCallContext* c)
{
    const PropertyValue* v = PropertyValueArg(c, 1);
    // The index takes slot 2 and the reference starts at slot 3; two slots are asked for behind it
    // because the id is written as a pair.
    InterpValue* variable = v != nullptr ? ResolveArgumentReference(c, 3, 2) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    std::uint64_t out = 0;
    if (!nested::GetArrayInstanceID(*v, InterpArgWord(c, 2), out)) return ReturnBool(c, false);
    WriteTwoSlotBits(variable, out, InterpTag::Int64);
    return ReturnBool(c, true);
}

// --- List parsing --------------------------------------------------------------------------

// Parses the 8-bit text of input, split at every space, into a value of listProperty whose
// elements are values of elementProperty. Each failing piece's parser writes its own message to
// error; output changes only on success. Only an array-typed list takes the elements.
bool ParseListValue(const PropertyValue& input, PropertyID listProperty, PropertyID elementProperty,
                    PropertyValue& output, RefWString& error)
{
    // Anything but a string is refused before parsing, and the message carries the value's own
    // printed form so the script can see what it passed.
    if (input.GetType() != PropertyType::String) {
        RefWString form;
        input.ToWideLine(form);
        error = RefWString(u"Failed to read string from ");
        error.Append(form.CStr());
        return false;
    }
    RefWString text;
    input.GetText(text);
    // Pieces between spaces; an empty text gives none, so an empty list.
    List<RefWString> pieces;
    SplitString(text, u' ', pieces);
    // The result is built in a local list whose type follows from listProperty. output is touched
    // only at the end, which also lets input and output be the same object.
    PropertyValue list;
    list.InitForProperty(listProperty);
    for (const RefWString& piece : pieces) {
        PropertyValue element;
        element.InitForProperty(elementProperty);
        // The first piece that fails ends the parse. For the text "1 x 3" with integer elements, 1
        // is appended to the local list, x fails, 3 is never looked at and output keeps its old
        // content.
        if (!ParsePropertyValueText(element, piece, error)) return false;
        // With a listProperty that is not array-typed, the pieces are still parsed and can still
        // fail, but none is stored; output then receives the value as InitForProperty left it.
        if (list.GetType() == PropertyType::Array) list.Append(element);
    }
    output = list;
    return true;
}

// Slot 1 the text value, slots 2 and 3 the list and element properties, then references to the
// output value and to a string for the message (which may be left out).
NativeStatus ParseList(InterpCallContext* c)
{
    const PropertyValue* input = PropertyValueArg(c, 1);
    PropertyValue* output = game_record_natives::ReferencedObject<PropertyValue>(c, 4, kPropertyValueType);
    // Only the input and the output are required. The message string is resolved later and its
    // absence is no error.
    if (input == nullptr || output == nullptr) return NativeStatus::Error;
    RefWString message;
    const bool parsed = ParseListValue(*input, InterpArgWord(c, 2), InterpArgWord(c, 3), *output, message);
    // The script's string is written only after a failed parse, so a message from an earlier call
    // stays in it when this one succeeds.
    if (RefWString* error = game_record_natives::ReferencedString(c, 6); !parsed && error != nullptr) *error = message;
    return ReturnBool(c, parsed);
}

// The high half of each id is the class number and the low half the native's number: 0x0C680007 is
// native 7 of class 3176, while ParseList sits under 0x0C62, class 3170. The number given to
// Checked counts slots, not arguments: a reference or a 64-bit value takes two. ParseList has
// three plain slots and two references, so 7. The two must be changed together with a native's
// slot numbers.
constexpr NativeRow kRows[] = {
    {0x0C620002, &Checked<7, &ParseList>},
    // Lookups: fallback object, collection, property id, then the native's own argument.
    {0x0C680007, &Checked<5, &LookupInto>},
    {0x0C680008, &Checked<4, &LookupOrDefault<PropertyType::Int>>},
    {0x0C680009, &Checked<4, &LookupOrDefault<PropertyType::Float>>},
    {0x0C680029, &Checked<4, &LookupOrDefault<PropertyType::Bool>>},
    {0x0C68000B, &Checked<5, &LookupIntoVariable<PropertyType::UInt32>>},
    {0x0C68000D, &Checked<5, &LookupIntoVariable<PropertyType::Bool>>},
    {0x0C68000C, &Checked<4, &LookupText>},
    // Members of a nested value: value, member id, then a reference or the value.
    {0x0C68002A, &Checked<4, &GetMemberWord<std::uint32_t, &nested::GetObjectBitfield32>>},
    {0x0C68002B, &Checked<4, &GetMemberWide<std::uint64_t, &nested::GetObjectBitfield64, InterpTag::Int64>>},
    {0x0C68002C, &Checked<4, &GetMemberWord<bool, &nested::GetObjectBool>>},
    {0x0C68002D, &Checked<4, &GetMemberObject<Color, &nested::GetObjectVector4, kColorType>>},
    {0x0C68002E, &Checked<4, &GetMemberWord<std::uint32_t, &nested::GetObjectUInt>>},
    {0x0C68002F, &Checked<4, &GetMemberWord<std::uint32_t, &nested::GetObjectEnum>>},
    {0x0C680030, &Checked<4, &GetMemberWord<float, &nested::GetObjectFloat>>},
    {0x0C680031, &Checked<4, &GetMemberWide<std::uint64_t, &nested::GetObjectInstanceID, InterpTag::Int64>>},
    {0x0C680032, &Checked<4, &GetMemberWord<std::int32_t, &nested::GetObjectInt>>},
    {0x0C680033, &Checked<4, &GetMemberWide<std::int64_t, &nested::GetObjectType19Value, InterpTag::Int64>>},
    {0x0C680034, &Checked<4, &GetMemberObject<Position, &nested::GetObjectPosition, interp_natives::kPositionType>>},
    {0x0C680035, &Checked<4, &GetMemberObject<StringInfo, &nested::GetObjectStringInfo, interp_natives::kStringInfoType>>},
    {0x0C680036, &Checked<4, &GetMemberText>},
    {0x0C680037, &Checked<4, &GetMemberWide<double, &nested::GetObjectDouble, InterpTag::Time>>},
    {0x0C680039, &Checked<4, &GetMemberObject<Vec3, &nested::GetObjectType6Value, interp_natives::kVec3Type>>},
    {0x0C68000F, &Checked<3, &SetMemberWord<std::uint32_t, &nested::SetObjectBitfield32>>},
    {0x0C680010, &Checked<4, &SetMemberWide<std::uint64_t, &nested::SetObjectBitfield64>>},
    {0x0C680011, &Checked<3, &SetMemberWord<bool, &nested::SetObjectBool>>},
    {0x0C680012, &Checked<3, &SetMemberObject<Color, &nested::SetObjectVector4, kColorType>>},
    {0x0C680013, &Checked<3, &SetMemberWord<std::uint32_t, &nested::SetObjectUInt>>},
    {0x0C680014, &Checked<3, &SetMemberWord<std::uint32_t, &nested::SetObjectEnum>>},
    {0x0C680015, &Checked<3, &SetMemberWord<float, &nested::SetObjectFloat>>},
    {0x0C680016, &Checked<4, &SetMemberWide<std::uint64_t, &nested::SetObjectInstanceID>>},
    {0x0C680017, &Checked<3, &SetMemberWord<std::int32_t, &nested::SetObjectInt>>},
    {0x0C680018, &Checked<4, &SetMemberWide<std::int64_t, &nested::SetObjectType19Value>>},
    {0x0C680019, &Checked<3, &SetMemberObject<Position, &nested::SetObjectPosition, interp_natives::kPositionType>>},
    {0x0C68001A, &Checked<3, &SetMemberObject<StringInfo, &nested::SetObjectStringInfo, interp_natives::kStringInfoType>>},
    {0x0C680024, &Checked<3, &SetMemberText>},
    {0x0C680028, &Checked<4, &SetMemberWide<double, &nested::SetObjectDouble>>},
    {0x0C680038, &Checked<3, &SetMemberObject<Vec3, &nested::SetObjectType6Value, interp_natives::kVec3Type>>},
    // Conversions, comparison and nested copy.
    {0x0C680001, &Checked<3, &ToFloatNative>},
    {0x0C68001B, &Checked<3, &ToIntNative>},
    {0x0C680020, &Checked<3, &FromFloatNative>},
    {0x0C680003, &Checked<2, &CompareNative>},
    {0x0C680002, &Checked<3, &CopyMembersInto>},
    {0x0C68000E, &Checked<2, &MakePropertyValue>},
    // Arrays.
    {0x0C680005, &Checked<2, &CopyElementsOver>},
    {0x0C68001C, &Checked<2, &AppendElements>},
    {0x0C68001D, &Checked<2, &RemoveElements>},
    {0x0C68001E, &Checked<2, &CountUInt>},
    {0x0C680021, &Checked<2, &FindUInt>},
    {0x0C680022, &Checked<4, &GetUIntAt>},
    {0x0C680025, &Checked<3, &CountId>},
    {0x0C680026, &Checked<3, &FindId>},
    {0x0C680027, &Checked<4, &GetIdAt>},
};

} // namespace game_property_value_natives

// The span views a constant array with static lifetime, so it stays valid for the whole run and
// the caller has nothing to free.
std::span<const interp_natives::NativeRow> GamePropertyValueNativeRows()
{
    return game_property_value_natives::kRows;
}
