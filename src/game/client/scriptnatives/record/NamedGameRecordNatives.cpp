/*
 * Handlers that script code calls through numeric native ids. Each one takes a call context, reads
 * its arguments from numbered slots and sends a result back through one of the Return helpers;
 * record natives first resolve the receiver handle in slot 1. Many bodies are templates over a
 * record type, its type id and a member, so one body serves several fields. The table near the end
 * binds the handlers to their ids and wraps those that read arguments in Checked with a slot
 * count. Handles are tested before anything is written, so an Error return leaves the records as
 * they were. No state is kept here: it lives in the resolved records and in the process mode word.
 */
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"

#include <algorithm>
#include <cmath>

#include "core/math/Vec3.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"

namespace game_record_natives {

using interp_natives::Checked;
using interp_natives::kVec3Type;
using interp_natives::NativeRow;

// Resolves the receiver in slot 1, giving null when that fails, so callers test the pointer before
// use. Nothing in the signature ties T to kType; each instantiation has to pair a type with its
// own id.
template <class T, std::uint32_t kType> T* This(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<T>(c, 1, kType);
}


// --- Static math (class 2574) ------------------------------------------------------------

NativeStatus RotateAboutZ(InterpCallContext* c)
{
    const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 1, kVec3Type);
    // The result goes into a vector the script supplies in slot 3, not into a return value, so
    // this handle must resolve as well.
    Vec3* out = ResolveArgumentHandleAs<Vec3>(c, 3, kVec3Type);
    if (v == nullptr || out == nullptr) return NativeStatus::Error;
    // The angle in slot 2 is in degrees and the factor is pi/180. With 90 the radians are about
    // 1.5708, cs is about 0 and sn about 1, so (1, 0, z) becomes about (0, 1, z).
    const double radians = static_cast<double>(InterpArgFloat(c, 2)) * 0.017453292;
    const auto cs = static_cast<float>(std::cos(radians));
    const auto sn = static_cast<float>(std::sin(radians));
    const Vec3 in = *v; // out may be v itself
    *out = Vec3{in.x * cs - in.y * sn, in.x * sn + in.y * cs, in.z};
    return ReturnFromNative(c);
}

// The upper bound is tested first, so with low > high a value above high still gives high.
template <class T> T ClampUpperFirst(T value, T low, T high) noexcept
{
    if (value > high) return high;
    if (value < low) return low;
    // Reached when neither comparison holds. For floating-point T that includes a NaN value, which
    // compares false both times and is returned unchanged.
    return value;
}

NativeStatus ClampSigned(InterpCallContext* c)
{
    return ReturnInt(c, ClampUpperFirst(InterpArgInt(c, 1), InterpArgInt(c, 2), InterpArgInt(c, 3)));
}

// The same steps as the signed clamp on unsigned words, which changes the answer for a set top
// bit: -1 arrives as 0xFFFFFFFF, so clamping it to 0..10 gives 10 here, where ClampSigned gives 0.
NativeStatus ClampUnsigned(InterpCallContext* c)
{
    const std::uint32_t v = ClampUpperFirst(InterpArgWord(c, 1), InterpArgWord(c, 2), InterpArgWord(c, 3));
    // The cast keeps the bit pattern, so a result above 0x7FFFFFFF reaches the script as a
    // negative integer with the same bits.
    return ReturnInt(c, static_cast<std::int32_t>(v));
}

// Minimum with high first, then maximum with low: with low > high the answer is low.
NativeStatus ClampFloat(InterpCallContext* c)
{
    const float value = InterpArgFloat(c, 1);
    const float low = InterpArgFloat(c, 2);
    const float high = InterpArgFloat(c, 3);
    // The order matters when the bounds are crossed: value 7 with low 5 and high 3 gives min 3,
    // then max 5, while ClampUpperFirst would give 3. A NaN value gives low, because std::min and
    // std::max return their first argument when the comparison is false.
    return ReturnFloat(c, std::max(low, std::min(value, high)));
}

NativeStatus ClampDouble(InterpCallContext* c)
{
    // A double fills two argument slots, so the three values start at 1, 3 and 5, and the row for
    // this native asks for 6 slots.
    return ReturnDouble(c, ClampUpperFirst(InterpArgDouble(c, 1), InterpArgDouble(c, 3), InterpArgDouble(c, 5)));
}

// --- Process mode tests (class 3258) -----------------------------------------------------

template <std::uint32_t kBit> NativeStatus ModeHasBit(InterpCallContext* c)
{
    // kBit is a bit position, not a mask: 8 tests 0x100 and 31 tests 0x80000000. The other bits of
    // the word are ignored. The constant is unsigned so that shifting into bit 31 stays well
    // defined.
    return ReturnBool(c, (GetProcessModeWord() & (1u << kBit)) != 0);
}

// Compares the whole word, so one extra bit makes it false: a mode word of 0x80000011 fails the
// test for 0x80000001 although it contains all of those bits. Use ModeHasBit where other bits may
// vary.
template <std::uint32_t kWord> NativeStatus ModeEquals(InterpCallContext* c)
{
    return ReturnBool(c, GetProcessModeWord() == kWord);
}

// --- World-object integers (class 3703) --------------------------------------------------

template <std::uint32_t kProperty> NativeStatus ObjectIntOrOne(InterpCallContext* c)
{
    void* object = ResolveArgumentEntity(c, 1);
    // An unresolved object is an error. The default of 1 is for an object that did resolve but
    // lacks the property, so a script cannot tell that default from a stored 1.
    if (object == nullptr) return NativeStatus::Error;
    return ReturnInt(c, GetIntPropertyOrOne(object, kProperty));
}

// --- Classes that always answer false (2566, 3489) ---------------------------------------

NativeStatus AnswerFalse(InterpCallContext* c)
{
    // Reads no argument, so its rows stand in the table without a Checked wrapper.
    return ReturnBool(c, false);
}

// The referenced variable must hold a live handle.
template <std::uint32_t kRefSlot> NativeStatus AnswerFalseWithObject(InterpCallContext* c)
{
    // The answer is false whatever the object is. The test decides between a normal return of
    // false and an Error, so dropping it would let a call with an empty reference succeed.
    if (InterpGetRefArgObject(c, kRefSlot) == nullptr) return NativeStatus::Error;
    return ReturnBool(c, false);
}

// --- Shared record accessors -------------------------------------------------------------

template <class T, std::uint32_t kType, std::uint32_t T::*Member> NativeStatus GetWord(InterpCallContext* c)
{
    T* self = This<T, kType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // The word is stored unsigned and returned as a signed integer with the same bits: 0xFFFFFFFF
    // is read by the script as -1.
    return ReturnInt(c, static_cast<std::int32_t>(self->*Member));
}

template <class T, std::uint32_t kType, std::uint32_t T::*Member> NativeStatus SetWord(InterpCallContext* c)
{
    T* self = This<T, kType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // Slot 1 is the receiver, so the new value is in slot 2. It is stored as a raw word with no
    // range test.
    self->*Member = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// Returns a text field as a new script value. A StringInfo is not a plain word, so its type id
// goes along with the address of the field.
template <class T, std::uint32_t kType, StringInfo T::*Member> NativeStatus GetText(InterpCallContext* c)
{
    T* self = This<T, kType>(c);
    if (self == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kStringInfoType, &(self->*Member));
}

template <class T, std::uint32_t kType, StringInfo T::*Member> NativeStatus SetText(InterpCallContext* c)
{
    T* self = This<T, kType>(c);
    const StringInfo* text = StringInfoArg(c, 2);
    // Both handles have to resolve before the assignment, so a bad text in slot 2 leaves the old
    // text in the record.
    if (self == nullptr || text == nullptr) return NativeStatus::Error;
    self->*Member = *text;
    return ReturnFromNative(c);
}

// --- KeyedValueRecord (1968) -------------------------------------------------------------

NativeStatus KeyedGet(InterpCallContext* c)
{
    NamedCounterTable* self = This<NamedCounterTable, kKeyedValueRecordType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // Starts at 0 because the outcome of Get is not examined: a key for which Get writes nothing
    // reads as 0, and the script cannot tell it from a stored 0.
    std::uint32_t value = 0;
    self->counts.Get(InterpArgWord(c, 2), value);
    return ReturnInt(c, static_cast<std::int32_t>(value));
}

NativeStatus KeyedSet(InterpCallContext* c)
{
    NamedCounterTable* self = This<NamedCounterTable, kKeyedValueRecordType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // The key is in slot 2 and the value in slot 3, both as raw words. The native returns normally
    // without telling the script how Set went.
    self->counts.Set(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

// --- The two record lists (1969, 2051) ---------------------------------------------------

template <class L, std::uint32_t kType> NativeStatus ListCount(InterpCallContext* c)
{
    L* self = This<L, kType>(c);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(self->Count()));
}

// Every element is overwritten with a fresh record before the count drops to 0, so the
// storage kept for later appends holds no stale names or maps.
template <class L, std::uint32_t kType> NativeStatus ListClear(InterpCallContext* c)
{
    L* self = This<L, kType>(c);
    if (self == nullptr) return NativeStatus::Error;
    using Element = std::remove_cvref_t<decltype(self->items[0])>;
    // This has to run before Clear(), while Count() still covers the elements; afterwards the loop
    // would visit nothing. Assigning a default-built element replaces whatever the old one held.
    for (std::uint32_t i = 0; i < self->Count(); ++i) self->items[i] = Element();
    self->Clear();
    return ReturnFromNative(c);
}

// A failed growth appends nothing and reports nothing.
template <class L, std::uint32_t kType, class E, std::uint32_t kElementType> NativeStatus ListAppend(InterpCallContext* c)
{
    L* self = This<L, kType>(c);
    const E* item = ResolveArgumentHandleAs<E>(c, 2, kElementType);
    if (self == nullptr || item == nullptr) return NativeStatus::Error;
    // The temporary copy is finished before Append starts, so growing the list cannot disturb the
    // record being read, and the caller's record stays its own.
    self->Append(E(*item));
    return ReturnFromNative(c);
}

// The element named by slot 2; null (status 3 for the caller) at or past the count.
template <class L, std::uint32_t kType> auto* ListElement(InterpCallContext* c) noexcept
{
    L* self = This<L, kType>(c);
    // The index is an unsigned word, so a script's -1 becomes 0xFFFFFFFF and falls past the count
    // instead of before the start. Null stands for a bad receiver and a bad index alike, which
    // lets callers make a single test.
    return self != nullptr ? self->At(InterpArgWord(c, 2)) : nullptr;
}

template <class L, std::uint32_t kType> NativeStatus ElementSetName(InterpCallContext* c)
{
    // The index takes slot 2, which moves the text to slot 3. The element belongs to the list, so
    // use the pointer at once and do not keep it across an append.
    auto* element = ListElement<L, kType>(c);
    const StringInfo* text = StringInfoArg(c, 3);
    if (element == nullptr || text == nullptr) return NativeStatus::Error;
    element->name = *text;
    return ReturnFromNative(c);
}

template <class L, std::uint32_t kType> NativeStatus ElementGetId(InterpCallContext* c)
{
    auto* element = ListElement<L, kType>(c);
    if (element == nullptr) return NativeStatus::Error;
    // One body serves both lists, so the element type of each must have a member called key.
    return ReturnInt(c, static_cast<std::int32_t>(element->key));
}

// Tied to NamedTripleList, unlike the other element natives, because Member points into
// NamedTriple. The member is fixed by the row; slot 2 picks the element and slot 3 holds the new
// value.
template <std::uint32_t NamedTriple::*Member> NativeStatus ElementSetValue(InterpCallContext* c)
{
    NamedTriple* element = ListElement<NamedTripleList, kValueRecordListType>(c);
    if (element == nullptr) return NativeStatus::Error;
    element->*Member = InterpArgWord(c, 3);
    return ReturnFromNative(c);
}

// --- ScriptFilledRecord (3680) -----------------------------------------------------------

template <std::uint32_t kIndex> NativeStatus SetRecordWord(InterpCallContext* c)
{
    ScriptRecord3680* self = This<ScriptRecord3680, kScriptFilledRecordType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // kIndex is fixed in the table and not tested at run time, so a new row must use an index that
    // exists in words.
    self->words[kIndex] = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <std::uint32_t kIndex> NativeStatus SetRecordByte(InterpCallContext* c)
{
    ScriptRecord3680* self = This<ScriptRecord3680, kScriptFilledRecordType>(c);
    if (self == nullptr) return NativeStatus::Error;
    // Only the low eight bits are kept: 255 is stored as it is, 256 becomes 0 and -1 becomes 255.
    self->bytes[kIndex] = static_cast<std::uint8_t>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

using VR = NamedTriple;
using KR = NamedCounterTable;
using KL = NamedCounterTableList;
using VL = NamedTripleList;
using SR = ScriptRecord3680;
// Type ids under the same short names as the aliases above. Pass each one together with the alias
// of its own name, as the rows do.
constexpr std::uint32_t kVR = kValueRecordType;
constexpr std::uint32_t kKR = kKeyedValueRecordType;
constexpr std::uint32_t kKL = kKeyedValueRecordListType;
constexpr std::uint32_t kVL = kValueRecordListType;
constexpr std::uint32_t kSR = kScriptFilledRecordType;

// The upper 16 bits of an id are the class number and the lower 16 the native within it:
// 0x07AF0003 is class 1967, native 3. The count given to Checked must cover the highest slot the
// handler reads, the receiver included and a double counted as two. SetWord reads slots 1 and 2
// and so has 2. Rows without Checked belong to handlers that read no arguments.
constexpr NativeRow kRows[] = {
    // Static math.
    {0x0A0E0001, &Checked<3, &RotateAboutZ>},
    {0x0A0E0002, &Checked<3, &ClampSigned>},
    {0x0A0E0003, &Checked<3, &ClampUnsigned>},
    {0x0A0E0004, &Checked<3, &ClampFloat>},
    {0x0A0E0005, &Checked<6, &ClampDouble>},
    // Process mode word.
    {0x0CBA0001, &ModeHasBit<0>},
    {0x0CBA0002, &ModeHasBit<1>},
    {0x0CBA0003, &ModeEquals<0x40000001>},
    {0x0CBA0004, &ModeEquals<0x40000002>},
    {0x0CBA0005, &ModeEquals<0x80000001>},
    {0x0CBA0006, &ModeEquals<0x80000002>},
    {0x0CBA0007, &ModeEquals<0x80000011>},
    {0x0CBA000A, &ModeHasBit<8>},
    {0x0CBA000B, &ModeEquals<0x80000102>},
    {0x0CBA000C, &ModeHasBit<30>},
    {0x0CBA000D, &ModeHasBit<31>},
    // World-object integers.
    {0x0E770001, &Checked<1, &ObjectIntOrOne<kObjectIntProperty1>>},
    {0x0E770002, &Checked<1, &ObjectIntOrOne<kObjectIntProperty2>>},
    // Always false.
    {0x0A060001, &AnswerFalse},
    {0x0A060002, &AnswerFalse},
    {0x0DA10002, &Checked<3, &AnswerFalseWithObject<2>>},
    {0x0DA10004, &Checked<2, &AnswerFalseWithObject<1>>},
    // ValueRecord.
    {0x07AF0003, &Checked<1, &GetText<VR, kVR, &VR::name>>},
    {0x07AF0004, &Checked<2, &SetText<VR, kVR, &VR::name>>},
    {0x07AF0005, &Checked<1, &GetWord<VR, kVR, &VR::first>>},
    {0x07AF0007, &Checked<1, &GetWord<VR, kVR, &VR::second>>},
    {0x07AF0008, &Checked<2, &SetWord<VR, kVR, &VR::second>>},
    {0x07AF0009, &Checked<1, &GetWord<VR, kVR, &VR::third>>},
    {0x07AF000A, &Checked<2, &SetWord<VR, kVR, &VR::third>>},
    // KeyedValueRecord.
    {0x07B00006, &Checked<1, &GetText<KR, kKR, &KR::name>>},
    {0x07B00007, &Checked<2, &SetText<KR, kKR, &KR::name>>},
    {0x07B00008, &Checked<2, &KeyedGet>},
    {0x07B00009, &Checked<3, &KeyedSet>},
    // KeyedValueRecordList.
    {0x07B10001, &Checked<1, &ListCount<KL, kKL>>},
    {0x07B10002, &Checked<1, &ListClear<KL, kKL>>},
    {0x07B10003, &Checked<2, &ListAppend<KL, kKL, KR, kKR>>},
    {0x07B10004, &Checked<1, &GetText<KL, kKL, &KL::title>>},
    {0x07B10005, &Checked<2, &SetText<KL, kKL, &KL::title>>},
    {0x07B10006, &Checked<3, &ElementSetName<KL, kKL>>},
    {0x07B10007, &Checked<2, &ElementGetId<KL, kKL>>},
    // ValueRecordList.
    {0x08030001, &Checked<1, &GetText<VL, kVL, &VL::title>>},
    {0x08030002, &Checked<2, &SetText<VL, kVL, &VL::title>>},
    {0x08030003, &Checked<1, &ListCount<VL, kVL>>},
    {0x08030004, &Checked<1, &ListClear<VL, kVL>>},
    {0x08030005, &Checked<2, &ListAppend<VL, kVL, VR, kVR>>},
    {0x08030006, &Checked<3, &ElementSetName<VL, kVL>>},
    {0x08030007, &Checked<3, &ElementSetValue<&VR::first>>},
    {0x08030008, &Checked<3, &ElementSetValue<&VR::second>>},
    {0x08030009, &Checked<3, &ElementSetValue<&VR::third>>},
    {0x0803000A, &Checked<2, &ElementGetId<VL, kVL>>},
    // ScriptFilledRecord.
    {0x0E600001, &Checked<2, &SetWord<SR, kSR, &SR::dataId1>>},
    {0x0E600003, &Checked<2, &SetText<SR, kSR, &SR::text1>>},
    {0x0E600005, &Checked<2, &SetText<SR, kSR, &SR::text3>>},
    {0x0E600006, &Checked<2, &SetText<SR, kSR, &SR::text2>>},
    {0x0E600008, &Checked<2, &SetRecordWord<1>>},
    {0x0E600009, &Checked<2, &SetRecordByte<0>>},
    {0x0E60000A, &Checked<2, &SetRecordByte<1>>},
    {0x0E60000B, &Checked<2, &SetRecordByte<2>>},
    {0x0E60000C, &Checked<2, &SetRecordByte<3>>},
    {0x0E60000E, &Checked<2, &SetRecordWord<2>>},
};

// The table has static storage, so the span stays valid for the whole run and callers need not
// copy it.
std::span<const NativeRow> Rows()
{
    return kRows;
}

} // namespace game_record_natives
