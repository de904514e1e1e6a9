/*
 * Implements the script natives for bit arrays, extents, movement parameters and data stamps,
 * which scripts hold as values behind handles. A native resolves its receiver and any handle
 * argument before it changes anything, answers NativeStatus::Error when one does not resolve, and
 * otherwise edits the value in place or returns a result. No state is kept here between calls; it
 * lives in the values. kRecordRows ties native ids to the functions, ContainerNativeRows joins
 * that table with three other groups, and RegisterContainerNatives hands the joined list over.
 * Movement parameters filled here are read later by PlacementFromParams in AsyncNatives.cpp, when
 * a set-position request starts.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "core/container/BitSet.h"
#include "core/math/Vec3.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "net/bitarray/BitArray.h"

namespace record_natives {

using namespace container_natives;
using interp_natives::kBitSetType;

// Each number must stay paired with the C++ type named beside it in the Receiver and
// ResolveArgumentHandleAs calls, because the value behind the handle is then used as that type.
constexpr std::uint32_t kExtentsType = 41;
constexpr std::uint32_t kDatStampType = 208;
constexpr std::uint32_t kVectorType = 211;
// PlacementFromParams compares with its own constant, also 21, before it casts a payload to
// EntityParamBlock, so the two must stay equal.
constexpr std::uint32_t kMoveParamsType = 21;
// The value types that hold an engine object's interface.
constexpr std::uint32_t kInterfaceTypes[] = {64, 65, 2506};

// --- Bit arrays (the bits are a BitSet value; BitArray runs the operations in place) ---

BitSet* Bits(InterpCallContext* c, std::uint32_t slots = 1)
{
    // The slot count includes the receiver's own slot: callers pass 1 when there is no argument, 2
    // when they read slot 2, and 3 when they read slot 3 as well. Callers turn a null result into
    // an Error.
    return Receiver<BitSet, kBitSetType>(c, slots);
}

// Lends the words of a BitSet to a BitArray for the length of one call to f. The words are moved
// out and moved back, not copied, so f must work through the array it is given: bits is in a
// moved-from state until the Release below.
template <class F> auto WithArray(BitSet& bits, F f)
{
    BitArray array(std::move(bits));
    auto result = f(array);
    bits = std::move(array).Release();
    return result;
}

// A bit number from slot 2, counted from 0 or (kFromOne) from 1; false for a negative one.
template <bool kFromOne> bool ReadBit(InterpCallContext* c, std::uint32_t& bit)
{
    // Widened to 64 bits before the subtraction, so the lowest 32-bit integer minus 1 cannot
    // overflow. Counting from 1, a slot value of 1 gives bit 0, and 0 gives -1, which is refused
    // with bit left untouched.
    const std::int64_t v = std::int64_t{InterpArgInt(c, 2)} - (kFromOne ? 1 : 0);
    if (v < 0) return false;
    bit = static_cast<std::uint32_t>(v);
    return true;
}

// Sets or clears a bit, growing the array to hold it. A negative bit number is refused.
template <bool kValue, bool kFromOne> NativeStatus SetBit(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    std::uint32_t bit = 0;
    if (bits == nullptr || !ReadBit<kFromOne>(c, bit)) return NativeStatus::Error;
    bits->SetBit(bit, kValue);
    return ReturnFromNative(c);
}

// A bit outside the array is refused (status 3, nothing changed).
NativeStatus FlipBit(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    // Read as an unsigned word, so a script's -1 arrives as 4294967295 and fails the range check
    // below without a separate test for negative numbers.
    const std::uint32_t bit = InterpArgWord(c, 2);
    if (bits == nullptr || bit >= bits->BitCount()) return NativeStatus::Error;
    bits->SetBit(bit, !bits->Test(bit));
    return ReturnFromNative(c);
}

// Clears a bit only if the array already reaches it. A number outside is a success that changes
// nothing, unlike FlipBit, which answers Error, and SetBit<false, ...>, which grows the array.
NativeStatus ClearBitInside(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    if (bits == nullptr) return NativeStatus::Error;
    const std::uint32_t bit = InterpArgWord(c, 2);
    if (bit < bits->BitCount()) bits->SetBit(bit, false);
    return ReturnFromNative(c);
}

// Zeroes the words but keeps their number, so an array that had words still has them and
// TestWords<true> then answers true. FreeBits replaces the whole value instead.
NativeStatus ClearAllBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    std::fill_n(bits->Words(), bits->WordsInUse(), 0u);
    return ReturnFromNative(c);
}

NativeStatus FreeBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    *bits = BitSet();
    return ReturnFromNative(c);
}

// Reading never fails because of the bit number. A negative one (or 0 when counting from 1) yields
// the fallback from slot 3 directly, and for the rest Test is handed the same fallback.
template <bool kFromOne> NativeStatus GetBit(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 3);
    if (bits == nullptr) return NativeStatus::Error;
    const bool fallback = InterpArgBool(c, 3);
    std::uint32_t bit = 0;
    return ReturnBool(c, ReadBit<kFromOne>(c, bit) ? bits->Test(bit, fallback) : fallback);
}

// The two forms are not opposites, because an array without words answers false to both. With
// words {0, 0} the kWantZero form answers true and the other false; with {0, 4} it is the reverse.
template <bool kWantZero> NativeStatus TestWords(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    const std::uint32_t* words = bits->Words();
    const bool anySet = std::any_of(words, words + bits->WordsInUse(), [](std::uint32_t w) { return w != 0; });
    return ReturnBool(c, kWantZero ? bits->WordsInUse() != 0 && !anySet : anySet);
}

// Adds up the set bits word by word: words {5, 0x80000000} give 2 + 1 = 3, and an array without
// words gives 0.
NativeStatus CountBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < bits->WordsInUse(); ++i)
        count += std::popcount(bits->Words()[i]);
    return ReturnInt(c, count);
}

// this op= other (a copy of other, so an array combined with itself stays sound).
template <void (BitArray::*Op)(const BitArray&)> NativeStatus Combine(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    const BitSet* other = ResolveArgumentHandleAs<BitSet>(c, 2, kBitSetType);
    if (bits == nullptr || other == nullptr) return NativeStatus::Error;
    const BitArray theirs{BitSet(*other)};
    WithArray(*bits, [&theirs](BitArray& mine) {
        (mine.*Op)(theirs);
        // A placeholder result: WithArray stores what f returns in a variable, which a void result
        // would not allow. InvertBits returns true for the same reason.
        return true;
    });
    return ReturnFromNative(c);
}

NativeStatus InvertBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    WithArray(*bits, [](BitArray& mine) {
        mine.Invert();
        return true;
    });
    return ReturnFromNative(c);
}

template <bool (*Test)(const BitArray&, const BitArray&)> NativeStatus Compare(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    const BitSet* other = ResolveArgumentHandleAs<BitSet>(c, 2, kBitSetType);
    if (bits == nullptr || other == nullptr) return NativeStatus::Error;
    // The copy has to be taken before WithArray runs. When a script compares an array with itself,
    // other points at the receiver, whose words are moved out during the call.
    const BitArray theirs{BitSet(*other)};
    return ReturnBool(c, WithArray(*bits, [&theirs](BitArray& mine) { return Test(mine, theirs); }));
}

// This and the two functions below give Compare plain function pointers of one signature, which
// BitArray's member functions do not have. The receiver is a and the argument is b, so the
// question here is whether the receiver contains the argument, not the reverse.
bool ContainsBits(const BitArray& a, const BitArray& b)
{
    return a.Contains(b);
}
bool IntersectsBits(const BitArray& a, const BitArray& b)
{
    return a.Intersects(b);
}
bool EqualBits(const BitArray& a, const BitArray& b)
{
    return a == b;
}

// --- Extents ---------------------------------------------------------------------------

template <class F> NativeStatus WithVector(InterpCallContext* c, F f)
{
    BoundingBox* box = Receiver<BoundingBox, kExtentsType>(c, 2);
    const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVectorType);
    // Both pointers are checked before f runs, so a wrong handle leaves the box as it was.
    if (box == nullptr || v == nullptr) return NativeStatus::Error;
    f(*box, *v);
    return ReturnFromNative(c);
}

// Stores the corner as given and does not sort it against the other one, so min can end up above
// max on an axis.
NativeStatus SetFirstCorner(InterpCallContext* c)
{
    return WithVector(c, [](BoundingBox& box, const Vec3& v) { box.min = v; });
}
NativeStatus SetSecondCorner(InterpCallContext* c)
{
    return WithVector(c, [](BoundingBox& box, const Vec3& v) { box.max = v; });
}
NativeStatus SetSymmetric(InterpCallContext* c)
{
    return WithVector(c, [](BoundingBox& box, const Vec3& v) {
        // A vector (1, 2, 3) gives max (1, 2, 3) and min (-1, -2, -3), a box centred on the origin
        // whose half extents are the vector's components.
        box.max = v;
        box.min = Vec3{-v.x, -v.y, -v.z};
    });
}

// Takes the distance from the middle to a corner on each axis and keeps the largest. For min (-1,
// 0, 0) and max (3, 2, 2) the middles are 1, 1 and 1, the distances 2, 1 and 1, and the answer 2.
NativeStatus LargestHalfExtent(InterpCallContext* c)
{
    BoundingBox* box = Receiver<BoundingBox, kExtentsType>(c, 1);
    if (box == nullptr) return NativeStatus::Error;
    // Starts below any distance, so the first axis with ordinary numbers replaces it even when the
    // box is a point and the distance is 0.
    float largest = -1.0f;
    const float lo[3] = {box->min.x, box->min.y, box->min.z};
    const float hi[3] = {box->max.x, box->max.y, box->max.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float mid = (lo[axis] + hi[axis]) * 0.5f;
        // The absolute values make the order of the corners irrelevant: swapping min and max on an
        // axis gives the same distance. Measuring both ends covers rounding in mid.
        largest = std::max({largest, std::fabs(lo[axis] - mid), std::fabs(hi[axis] - mid)});
    }
    return ReturnFloat(c, largest);
}

// --- Movement parameters (slot 2 is the new value) ------------------------------------------

template <class F> NativeStatus WithParams(InterpCallContext* c, F f)
{
    // f runs only once the receiver has resolved, so a native built on this changes nothing when
    // it answers Error. Callers read slot 2 in the lambda's capture, before this lookup.
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 2);
    if (block == nullptr) return NativeStatus::Error;
    f(*block);
    return ReturnFromNative(c);
}

// 0x10 and 0x20 exclude each other: setting one clears the other; clearing one leaves the other.
template <std::uint32_t kBit, std::uint32_t kExcluded = 0> NativeStatus SetParamFlag(InterpCallContext* c)
{
    return WithParams(c, [on = InterpArgInt(c, 2) != 0](EntityParamBlock& block) {
        block.SetFlag(kBit, on);
        // With 0x20 set, native 21.13 called with 1 sets 0x10 and then clears 0x20; called with 0
        // it clears 0x10 and skips this step. The default kExcluded of 0 turns the step off for
        // flags that stand alone.
        if (on && kExcluded != 0) block.SetFlag(kExcluded, false);
    });
}

// Reads back the flag that native 21.15 sets and clears.
NativeStatus HasParamFlag40(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 1);
    return block == nullptr ? NativeStatus::Error : ReturnBool(c, block->HasFlag(0x40));
}

// The word of slot 2 kept bit for bit in a float field.
template <auto kField, std::size_t kIndex> NativeStatus StoreParamWord(InterpCallContext* c)
{
    // No numeric conversion takes place: the word 0x3F800000 is stored as 1.0f, while the integer
    // 1 becomes a tiny denormal float, not 1.0f. A script must therefore pass the bits of the
    // float it means.
    return WithParams(c, [bits = InterpArgWord(c, 2)](EntityParamBlock& block) {
        (block.*kField)[kIndex] = std::bit_cast<float>(bits);
    });
}

NativeStatus TargetPosition(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 2);
    const Position* position = ResolveArgumentHandleAs<Position>(c, 2, interp_natives::kPositionType);
    // Checked together before the write, so a bad position handle keeps the earlier target.
    if (block == nullptr || position == nullptr) return NativeStatus::Error;
    block->SetTargetPosition(*position);
    return ReturnFromNative(c);
}

NativeStatus TargetObject(InterpCallContext* c)
{
    // Three slots, because the 64-bit object id takes up slots 2 and 3.
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 3);
    if (block == nullptr) return NativeStatus::Error;
    // The id is stored without looking the object up. For a set-position request,
    // PlacementFromParams asks for the object's position when the request starts, and the request
    // is refused there if none is found.
    block->SetTargetObject(static_cast<InstanceID>(InterpArgBits64(c, 2)));
    return ReturnFromNative(c);
}

// 21.28-21.30: the sub-record takes a copy of the value the handle names (the value's own
// clone, made afresh whether or not the sub-record held one). Only a value of a type that
// copies by value can be held: an object shared by reference is refused, and so is a value
// that names other script objects, which the collector would not see held here.
template <std::size_t kIndex> NativeStatus CopySubRecord(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 2);
    const ScriptObject* source = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 2));
    // The payload and descriptor are both needed below: one is the value to clone, the other
    // supplies the functions that clone and destroy it.
    if (block == nullptr || source == nullptr || source->payload == nullptr || source->descriptor == nullptr)
        return NativeStatus::Error;
    const ValueTypeDescriptor& type = *source->descriptor;
    // The order matters: Assign comes last, so the sub-record is not touched until the type has
    // passed the checks. If Assign itself fails, the script gets the same Error.
    if (type.Clone == nullptr || type.Destroy == nullptr || type.ForEachReference != nullptr ||
        !block->subRecords[kIndex].Assign(source->typeId, source->payload, type.Clone, type.Destroy))
        return NativeStatus::Error;
    return ReturnFromNative(c);
}

// -1 clears the object; any other handle must name an interface value.
NativeStatus SetAnswerObject(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kMoveParamsType>(c, 2);
    if (block == nullptr) return NativeStatus::Error;
    // Stays null for the null handle, which is how the script clears the object.
    IUnknown* object = nullptr;
    if (InterpArgHandle(c, 2) != kNullScriptHandle) {
        const InterfaceValue* value = ResolveArgumentHandleAs<InterfaceValue>(c, 2, std::span{kInterfaceTypes});
        // Leaves before SetAnswerObject is called, so a handle to some other type of value does
        // not clear the object already set.
        if (value == nullptr) return NativeStatus::Error;
        object = value->held.Get();
    }
    block->SetAnswerObject(object);
    return ReturnFromNative(c);
}

NativeStatus SetParamAngle(InterpCallContext* c)
{
    return WithParams(c, [degrees = InterpArgFloat(c, 2)](EntityParamBlock& block) {
        // Converts degrees to radians (pi / 180): 180 is stored as about 3.14159. The angle is not
        // wrapped, so 720 is stored as about 12.566.
        block.angle = degrees * 0.017453292f;
    });
}

// --- Data stamps -------------------------------------------------------------------------

DatStamp* Stamp(InterpCallContext* c, std::uint32_t slots = 1)
{
    return Receiver<DatStamp, kDatStampType>(c, slots);
}

NativeStatus ClearStamp(InterpCallContext* c)
{
    DatStamp* stamp = Stamp(c);
    if (stamp == nullptr) return NativeStatus::Error;
    *stamp = DatStamp{};
    return ReturnFromNative(c);
}

NativeStatus SameStamp(InterpCallContext* c)
{
    DatStamp* stamp = Stamp(c, 2);
    const DatStamp* other = ResolveArgumentHandleAs<DatStamp>(c, 2, kDatStampType);
    // A handle that does not resolve is an Error, not false, so a script can tell a bad argument
    // from two stamps that differ.
    return stamp == nullptr || other == nullptr ? NativeStatus::Error : ReturnBool(c, *stamp == *other);
}

NativeStatus StampText(InterpCallContext* c)
{
    DatStamp* stamp = Stamp(c);
    if (stamp == nullptr) return NativeStatus::Error;
    // The formatted text is converted within the same expression, so the pointer from c_str() is
    // still valid when FromAnsi reads it.
    return interp_natives::ReturnNewString(c, RefWString::FromAnsi(FormatDatStampText(*stamp).c_str()));
}

// An id holds the type number in the high 16 bits and the native's number in the low 16:
// 0x00D00001 is type 208, native 1. The template arguments tell apart rows that share a function;
// natives 57.28 to 57.30 are the forms of 57.5, 57.24 and 57.10 that count from 1.
const interp_natives::NativeRow kRecordRows[] = {
    {MakeNativeId(57, 3), &FreeBits},
    {MakeNativeId(57, 5), &SetBit<true, false>},
    {MakeNativeId(57, 7), &ClearBitInside},
    {MakeNativeId(57, 8), &ClearAllBits},
    {MakeNativeId(57, 9), &FlipBit},
    {MakeNativeId(57, 10), &GetBit<false>},
    {MakeNativeId(57, 11), &TestWords<true>},
    {MakeNativeId(57, 12), &TestWords<false>},
    {MakeNativeId(57, 13), &CountBits},
    {MakeNativeId(57, 15), &Combine<&BitArray::OrWith>},
    {MakeNativeId(57, 16), &Combine<&BitArray::AndWith>},
    {MakeNativeId(57, 17), &Combine<&BitArray::XorWith>},
    {MakeNativeId(57, 18), &InvertBits},
    {MakeNativeId(57, 19), &Compare<&ContainsBits>},
    {MakeNativeId(57, 20), &Compare<&IntersectsBits>},
    {MakeNativeId(57, 21), &Compare<&EqualBits>},
    {MakeNativeId(57, 24), &SetBit<false, false>},
    {MakeNativeId(57, 25), &Combine<&BitArray::ClearBitsOf>},
    {MakeNativeId(57, 28), &SetBit<true, true>},
    {MakeNativeId(57, 29), &SetBit<false, true>},
    {MakeNativeId(57, 30), &GetBit<true>},
    {MakeNativeId(41, 1), &SetFirstCorner},
    {MakeNativeId(41, 2), &SetSecondCorner},
    {MakeNativeId(41, 6), &SetSymmetric},
    {MakeNativeId(41, 9), &LargestHalfExtent},
    {MakeNativeId(21, 1), &SetParamFlag<0x4000>},
    {MakeNativeId(21, 2), &TargetPosition},
    {MakeNativeId(21, 3), &TargetObject},
    {MakeNativeId(21, 5), &StoreParamWord<&EntityParamBlock::leading, 5>},
    {MakeNativeId(21, 7), &StoreParamWord<&EntityParamBlock::leading, 1>},
    {MakeNativeId(21, 9), &SetParamFlag<0x1>},
    {MakeNativeId(21, 10), &SetParamFlag<0x2>},
    {MakeNativeId(21, 11), &SetParamFlag<0x4>},
    {MakeNativeId(21, 12), &SetParamFlag<0x8>},
    {MakeNativeId(21, 13), &SetParamFlag<0x10, 0x20>},
    {MakeNativeId(21, 14), &SetParamFlag<0x20, 0x10>},
    {MakeNativeId(21, 15), &SetParamFlag<0x40>},
    {MakeNativeId(21, 16), &SetAnswerObject},
    {MakeNativeId(21, 17), &StoreParamWord<&EntityParamBlock::numeric, 0>},
    {MakeNativeId(21, 18), &StoreParamWord<&EntityParamBlock::numeric, 1>},
    {MakeNativeId(21, 19), &SetParamFlag<0x80>},
    {MakeNativeId(21, 22), &SetParamFlag<0x200>},
    {MakeNativeId(21, 25), &SetParamFlag<0x2000>},
    {MakeNativeId(21, 26), &SetParamFlag<0x800>},
    {MakeNativeId(21, 27), &SetParamFlag<0x400>},
    {MakeNativeId(21, 28), &CopySubRecord<0>},
    {MakeNativeId(21, 29), &CopySubRecord<1>},
    {MakeNativeId(21, 30), &CopySubRecord<2>},
    {MakeNativeId(21, 31), &SetParamFlag<0x10000>},
    {MakeNativeId(21, 32), &SetParamFlag<0x8000>},
    {MakeNativeId(21, 35), &StoreParamWord<&EntityParamBlock::numeric, 2>},
    {MakeNativeId(21, 36), &StoreParamWord<&EntityParamBlock::numeric, 3>},
    {MakeNativeId(21, 37), &SetParamFlag<0x40000>},
    {MakeNativeId(21, 39), &SetParamAngle},
    {MakeNativeId(21, 42), &HasParamFlag40},
    {MakeNativeId(21, 43), &SetParamFlag<0x20000>},
    {MakeNativeId(21, 47), &SetParamFlag<0x80000>},
    {0x00D00001, &ClearStamp},
    {0x00D00002, &SameStamp},
    {0x00D00003, &StampText},
};

} // namespace record_natives

namespace interp_natives {

std::vector<NativeRow> ValueRecordNativeRows()
{
    return {std::begin(record_natives::kRecordRows), std::end(record_natives::kRecordRows)};
}

// Appends the four groups in the order listed. Ids are not compared here, so an id present in two
// groups would be passed on twice; a new group of container natives has to be added to this list
// to be registered.
std::vector<NativeRow> ContainerNativeRows()
{
    std::vector<NativeRow> rows;
    for (auto part :
         {HashContainerNativeRows(), SequenceNativeRows(), QueueAndBagNativeRows(), ValueRecordNativeRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace interp_natives

// Covers only the container groups; the rows from AsyncNativeRows are not part of this list. The
// result of ContributeNativeRows is returned unchanged.
std::uint32_t RegisterContainerNatives()
{
    const std::vector<interp_natives::NativeRow> rows = interp_natives::ContainerNativeRows();
    return interp_natives::ContributeNativeRows(rows);
}
