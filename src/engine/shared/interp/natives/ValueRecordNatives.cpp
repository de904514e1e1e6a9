/*
 * Implements the natives for bit arrays, extents and data stamps, and gathers them with the other
 * container natives for registration. A handler resolves its receiver, and any second object, to a
 * typed payload, answers Error if that fails, and otherwise works on the payload in place. Bit
 * operations on whole arrays pass through WithArray, which lends the BitSet to a BitArray for the
 * length of one call. kRecordRows ties handlers to native ids; ContainerNativeRows joins it to
 * three other lists, and RegisterContainerNatives contributes the result.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "core/container/BitSet.h"
#include "core/math/Vec3.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/interp/natives/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/ContainerNatives.h"
#include "net/bitarray/BitArray.h"

namespace record_natives {

using namespace container_natives;
using interp_natives::kBitSetType;

constexpr std::uint32_t kExtentsType = 41;
constexpr std::uint32_t kDatStampType = 208;
constexpr std::uint32_t kVectorType = 211;

// --- Bit arrays (the bits are a BitSet value; BitArray runs the operations in place) ---

BitSet* Bits(InterpCallContext* c, std::uint32_t slots = 1)
{
    // slots is the number of argument slots the call must have passed, counting the receiver, so a
    // native that reads slot 2 asks for 2.
    return Receiver<BitSet, kBitSetType>(c, slots);
}

// Moves the words into a BitArray and back instead of copying them. While f runs, bits is in a
// moved-from state, so f must not read it, directly or through another handle to the same value. f
// must return something, which is why callers with no answer return true.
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
    // The subtraction is done in 64 bits so that the smallest 32-bit integer cannot overflow.
    // Counting from 1, argument 1 gives bit 0, while argument 0 gives -1 and is refused.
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
    // The receiver is tested first, so slot 2 is read only once the argument count is known to
    // suffice.
    if (bits == nullptr || !ReadBit<kFromOne>(c, bit)) return NativeStatus::Error;
    bits->SetBit(bit, kValue);
    return ReturnFromNative(c);
}

// A bit outside the array is refused (status 3, nothing changed).
NativeStatus FlipBit(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    const std::uint32_t bit = InterpArgWord(c, 2);
    if (bits == nullptr || bit >= bits->BitCount()) return NativeStatus::Error;
    bits->SetBit(bit, !bits->Test(bit));
    return ReturnFromNative(c);
}

// Unlike SetBit with false, this never grows the array: a bit outside it is ignored and the call
// still succeeds. A negative number read as an unsigned word is huge (-1 becomes 4294967295), so
// it counts as outside too.
NativeStatus ClearBitInside(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    if (bits == nullptr) return NativeStatus::Error;
    const std::uint32_t bit = InterpArgWord(c, 2);
    if (bit < bits->BitCount()) bits->SetBit(bit, false);
    return ReturnFromNative(c);
}

NativeStatus ClearAllBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    // Zeroes the words but keeps the array's size, whereas FreeBits replaces it with an empty one.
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

// Slot 3 holds the answer for a bit that cannot be read. A negative bit number yields that
// fallback and not an error: counting from 1, argument 0 becomes -1 and returns it.
template <bool kFromOne> NativeStatus GetBit(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 3);
    if (bits == nullptr) return NativeStatus::Error;
    const bool fallback = InterpArgBool(c, 3);
    std::uint32_t bit = 0;
    return ReturnBool(c, ReadBit<kFromOne>(c, bit) ? bits->Test(bit, fallback) : fallback);
}

template <bool kWantZero> NativeStatus TestWords(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    const std::uint32_t* words = bits->Words();
    const bool anySet = std::any_of(words, words + bits->WordsInUse(), [](std::uint32_t w) { return w != 0; });
    // An empty array answers false to both forms: it has no set bit, and the all-zero form also
    // requires at least one word.
    return ReturnBool(c, kWantZero ? bits->WordsInUse() != 0 && !anySet : anySet);
}

NativeStatus CountBits(InterpCallContext* c)
{
    BitSet* bits = Bits(c);
    if (bits == nullptr) return NativeStatus::Error;
    std::int32_t count = 0;
    // Adds up the set bits word by word; words 0x5 and 0x80000000 give 2 + 1 = 3.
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
    // The copy must be made before WithArray moves the receiver's words out, since other may point
    // to the same BitSet.
    const BitArray theirs{BitSet(*other)};
    WithArray(*bits, [&theirs](BitArray& mine) {
        (mine.*Op)(theirs);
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

// Test sees both arrays as const, so the receiver gets its words back unchanged. The other array
// is copied first for the same reason as in Combine.
template <bool (*Test)(const BitArray&, const BitArray&)> NativeStatus Compare(InterpCallContext* c)
{
    BitSet* bits = Bits(c, 2);
    const BitSet* other = ResolveArgumentHandleAs<BitSet>(c, 2, kBitSetType);
    if (bits == nullptr || other == nullptr) return NativeStatus::Error;
    const BitArray theirs{BitSet(*other)};
    return ReturnBool(c, WithArray(*bits, [&theirs](BitArray& mine) { return Test(mine, theirs); }));
}

// These three are plain functions so that they fit Compare's function-pointer parameter. a is the
// receiver and b the argument, which matters here: the receiver is asked whether it contains the
// argument.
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
    if (box == nullptr || v == nullptr) return NativeStatus::Error;
    f(*box, *v);
    return ReturnFromNative(c);
}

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
        // A vector (1, 2, 3) gives the corners (-1, -2, -3) and (1, 2, 3), centred on the origin.
        box.max = v;
        box.min = Vec3{-v.x, -v.y, -v.z};
    });
}

NativeStatus LargestHalfExtent(InterpCallContext* c)
{
    BoundingBox* box = Receiver<BoundingBox, kExtentsType>(c, 1);
    if (box == nullptr) return NativeStatus::Error;
    float largest = -1.0f;
    const float lo[3] = {box->min.x, box->min.y, box->min.z};
    const float hi[3] = {box->max.x, box->max.y, box->max.z};
    // Takes the greatest distance from the midpoint to either corner over the three axes. Corners
    // (0, 0, 0) and (2, 6, 4) have midpoints 1, 3 and 2, so the distances are 1, 3 and 2 and the
    // answer is 3. The absolute values make swapped corners give the same result.
    for (int axis = 0; axis < 3; ++axis) {
        const float mid = (lo[axis] + hi[axis]) * 0.5f;
        largest = std::max({largest, std::fabs(lo[axis] - mid), std::fabs(hi[axis] - mid)});
    }
    return ReturnFloat(c, largest);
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
    // Both stamps must resolve before they are compared; an unresolved one is an error, not an
    // answer of false.
    return stamp == nullptr || other == nullptr ? NativeStatus::Error : ReturnBool(c, *stamp == *other);
}

NativeStatus StampText(InterpCallContext* c)
{
    DatStamp* stamp = Stamp(c);
    if (stamp == nullptr) return NativeStatus::Error;
    // The formatted text is a temporary that lasts until the end of this statement, so the pointer
    // from c_str stays good while the wide string is made.
    return interp_natives::ReturnNewString(c, RefWString::FromAnsi(FormatDatStampText(*stamp).c_str()));
}

// These rows carry no leaf form, so the handlers are registered for the full call only and check
// the slot count themselves through Receiver. The last three ids are written out in hex: their
// upper half, 0x00D0, is 208, the value type those handlers resolve.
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

// The lists are appended in the order written, which is also the order in which the rows are
// contributed.
std::vector<NativeRow> ContainerNativeRows()
{
    std::vector<NativeRow> rows;
    for (auto part :
         {HashContainerNativeRows(), SequenceNativeRows(), QueueAndBagNativeRows(), ValueRecordNativeRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace interp_natives

// Returns how many rows of all four lists were refused; 0 means each one was accepted.
std::uint32_t RegisterContainerNatives()
{
    const std::vector<interp_natives::NativeRow> rows = interp_natives::ContainerNativeRows();
    return interp_natives::ContributeNativeRows(rows);
}
