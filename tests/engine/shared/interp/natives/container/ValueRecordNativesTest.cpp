// Bit-array, extents and data-stamp natives through a prepared call.
#include "ContainerNativeTestSupport.h"

#include "core/math/Vec3.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/interp/values/EngineValueTestSupport.h"

namespace {

using namespace container_native_test;

class BitArrayNatives : public ScriptNativeFixture {
protected:
    // The leftmost character is bit 0, the same order in which BitsOf prints, so "0101" has bits 1
    // and 3 set.
    static BitSet Of(const char* bits)
    {
        BitSet set;
        set.FromBitString(bits);
        return set;
    }
    std::string BitsOf(ScriptHandle h)
    {
        const BitSet& set = Payload<BitSet>(h);
        std::string text;
        for (std::uint32_t i = 0; i < set.BitCount(); ++i)
            text += set.Test(i) ? '1' : '0';
        return text;
    }
    // Members that leave no result go through here too and read as 0, so setters and queries can
    // share one helper.
    std::int32_t CallInt(NativeId member, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(MakeNativeId(57, member), args)) << member;
        return ResultSlots() != 0 ? Result().AsInt() : 0;
    }
};

TEST_F(BitArrayNatives, setAndClearGrowAndCountFromZeroOrOne)
{
    const ScriptHandle b = NewValue(57, BitSet());
    CallInt(28, {Handle(b), Int(1)}); // bit 1 counted from 1 is bit 0
    EXPECT_EQ("1", BitsOf(b));
    // Member 5 counts from 0: bit 3 grows the array from one bit to four, and the bits in between
    // come in as 0.
    CallInt(5, {Handle(b), Int(3)});
    EXPECT_EQ("1001", BitsOf(b));
    CallInt(29, {Handle(b), Int(4)});
    // Clearing grows the array as well. Member 29 has just cleared bit 4 counted from 1, the last
    // of "1001", and clearing bit 5 counted from 0 now extends the array to six bits.
    CallInt(24, {Handle(b), Int(5)});
    EXPECT_EQ("100000", BitsOf(b));
    // Member 10 takes a bit number and a default for bits outside the array. Bit 0 is inside and
    // set, so the default of 0 isn't used.
    EXPECT_EQ(1, CallInt(10, {Handle(b), Int(0), Int(0)}));
    EXPECT_EQ(1, CallInt(10, {Handle(b), Int(40), Int(1)})); // beyond: the default
    EXPECT_EQ(0, CallInt(10, {Handle(b), Int(40), Int(0)}));
    EXPECT_EQ(1, CallInt(30, {Handle(b), Int(1), Int(0)}));
    EXPECT_EQ(1, CallInt(30, {Handle(b), Int(0), Int(1)})); // bit 0 counted from 1 is no bit
    // A negative bit number never grows the array.
    for (NativeId member : {5u, 24u, 28u, 29u}) {
        // Members 28 and 29 count from 1, so their 0 is the same bit number -1 that 5 and 24 get
        // directly.
        EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(57, member), {Handle(b), Int(member >= 28 ? 0 : -1)}));
        EXPECT_TRUE(FrameUntouched());
    }
    EXPECT_EQ("100000", BitsOf(b));
}

TEST_F(BitArrayNatives, flippingABitOutsideTheArrayIsRefused)
{
    const ScriptHandle b = NewValue(57, Of("0101"));
    CallInt(9, {Handle(b), Int(0)});
    EXPECT_EQ("1101", BitsOf(b));
    // 4 is the first bit past the four stored ones. Flipping neither grows the array nor ignores
    // the call, unlike clearing with member 7 below.
    for (std::int32_t bit : {4, -1, 1000}) {
        EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(57, 9), {Handle(b), Int(bit)}));
        EXPECT_TRUE(FrameUntouched());
    }
    CallInt(7, {Handle(b), Int(1000)}); // clearing outside: nothing
    CallInt(7, {Handle(b), Int(1)});
    EXPECT_EQ("1001", BitsOf(b));
    // The array is "1001" at this point, so two bits are set.
    EXPECT_EQ(2, CallInt(13, {Handle(b)}));
    EXPECT_EQ(1, CallInt(12, {Handle(b)}));
    EXPECT_EQ(0, CallInt(11, {Handle(b)}));
    // Member 8 clears the bits but keeps the length of four, while member 3 below drops the length
    // too.
    CallInt(8, {Handle(b)});
    EXPECT_EQ("0000", BitsOf(b));
    EXPECT_EQ(1, CallInt(11, {Handle(b)}));
    CallInt(3, {Handle(b)});
    EXPECT_EQ("", BitsOf(b));
    EXPECT_EQ(0, CallInt(11, {Handle(b)})); // no words at all
}

TEST_F(BitArrayNatives, combiningAndComparing)
{
    // Members 15, 16, 17 and 25 combine by or, and, exclusive or, and and-not. The last two rows
    // have operands of unequal length: a shorter one counts as 0 beyond its end, and or-ing a
    // longer one extends the receiver.
    const struct {
        NativeId member;
        const char* mine;
        const char* theirs;
        const char* result;
    } cases[] = {
        {15, "1100", "1010", "1110"}, {16, "1100", "1010", "1000"}, {17, "1100", "1010", "0110"},
        {25, "1110", "01", "1010"},   {15, "1", "0001", "1001"},
    };
    for (const auto& c : cases) {
        const ScriptHandle a = NewValue(57, Of(c.mine));
        CallInt(c.member, {Handle(a), Handle(NewValue(57, Of(c.theirs)))});
        EXPECT_EQ(c.result, BitsOf(a)) << c.member;
    }
    const ScriptHandle a = NewValue(57, Of("1101"));
    CallInt(17, {Handle(a), Handle(a)}); // with itself
    EXPECT_EQ("0000", BitsOf(a));
    // Inverting works within the existing length, so the four zeros left by the previous step
    // become four ones.
    CallInt(18, {Handle(a)});
    EXPECT_EQ("1111", BitsOf(a));
    const ScriptHandle big = NewValue(57, Of("1110"));
    // Member 19 asks whether the receiver has every bit of the other set. "00011" fails, since its
    // bits 3 and 4 are clear or absent in "1110".
    EXPECT_EQ(1, CallInt(19, {Handle(big), Handle(NewValue(57, Of("0110")))}));
    EXPECT_EQ(0, CallInt(19, {Handle(big), Handle(NewValue(57, Of("00011")))}));
    // Member 20 asks for at least one shared bit: bit 2 is in both sets, bit 3 is not.
    EXPECT_EQ(1, CallInt(20, {Handle(big), Handle(NewValue(57, Of("001")))}));
    EXPECT_EQ(0, CallInt(20, {Handle(big), Handle(NewValue(57, Of("0001")))}));
    EXPECT_EQ(1, CallInt(21, {Handle(big), Handle(NewValue(57, Of("1110")))}));
    // The same bits are set, but the lengths are four and three, so the sets are not equal.
    EXPECT_EQ(0, CallInt(21, {Handle(big), Handle(NewValue(57, Of("111")))}));
}

TEST(DatStampText, isTheGuidFormOfTheStoredBytes)
{
    DatStamp stamp;
    stamp.a = 0x0123ABCD;
    stamp.b = 0x00EF;
    stamp.c = 0xBEEF;
    // The last eight bytes are patched in stored form and loaded back, so the test needn't know
    // how they lie in the 64-bit field.
    std::uint8_t bytes[16] = {};
    stamp.Store(bytes);
    const std::uint8_t tail[8] = {0x01, 0x02, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xFF};
    std::copy(std::begin(tail), std::end(tail), bytes + 8);
    stamp.Load(bytes);
    // The first three fields print as numbers. The tail prints byte by byte in stored order, two
    // bytes and then six.
    EXPECT_EQ("0123ABCD-00EF-BEEF-0102-A0B0C0D0E0FF", FormatDatStampText(stamp));
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", FormatDatStampText(DatStamp{}));
    EXPECT_EQ("0123ABCD-00EF-BEEF-0102-A0B0C0D0E0FF : 42", FormatStamp(stamp, 42));
}

class RecordNatives : public ScriptNativeFixture {};

TEST_F(RecordNatives, stampsCompareClearAndPrint)
{
    DatStamp stamp;
    stamp.a = 0xA;
    // The lowest byte is stored first, so this number prints as 0102-030405060708.
    stamp.d = 0x0807060504030201ull;
    const ScriptHandle a = NewValue(208, stamp);
    const ScriptHandle b = NewValue(208, stamp);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D00003, {Handle(a)}));
    EXPECT_EQ(u"0000000A-0000-0000-0102-030405060708", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D00002, {Handle(a), Handle(b)}));
    EXPECT_EQ(1u, Result().value);
    // Member 1 clears b in place. The a it was equal to is a separate value, so the comparison
    // that follows gives 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D00001, {Handle(b)}));
    EXPECT_TRUE(Payload<DatStamp>(b).IsNull());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D00002, {Handle(a), Handle(b)}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(RecordNatives, extentsTakeCornersFromVectorsAndReportTheLargestHalfExtent)
{
    const ScriptHandle box = NewValue(41, BoundingBox());
    // Member 6 takes one vector as the half extents around the origin: 1, 2, 3 gives corners at
    // -1, -2, -3 and 1, 2, 3, and so a largest half extent of 3.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 6), {Handle(box), Handle(NewValue(211, Vec3{1, 2, 3}))}));
    EXPECT_EQ(-2.0f, Payload<BoundingBox>(box).min.y);
    EXPECT_EQ(3.0f, Payload<BoundingBox>(box).max.z);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 9), {Handle(box)}));
    EXPECT_EQ(3.0f, Result().AsFloat());
    // Members 1 and 2 set the two corners separately. From 0, 0, 0 to 4, 0, 0 the longest side is
    // 4, hence a half extent of 2.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 1), {Handle(box), Handle(NewValue(211, Vec3{0, 0, 0}))}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 2), {Handle(box), Handle(NewValue(211, Vec3{4, 0, 0}))}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 9), {Handle(box)}));
    EXPECT_EQ(2.0f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 1), {Handle(box), Handle(NewValue(211, Vec3{4, 0, 0}))}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(41, 9), {Handle(box)}));
    EXPECT_EQ(0.0f, Result().AsFloat()); // a point: at least -1, here 0
}

// --- Movement parameters ---------------------------------------------------------------------

class MovementParamNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        block = NewValue(21, EntityParamBlock());
        ASSERT_NE(kNullScriptHandle, block);
    }
    ScriptHandle block = kNullScriptHandle;
    // Looks the payload up anew on each use, so no reference to it is kept across native calls.
    EntityParamBlock& Block() { return Payload<EntityParamBlock>(block); }
    // Calls a member of the block with its handle in front of the value. A value may be more than
    // a single entry, so the whole sequence is appended.
    NativeStatus Set(std::uint32_t member, const Slots& value)
    {
        Slots args{Handle(block)};
        args.insert(args.end(), value.begin(), value.end());
        return Call(MakeNativeId(21, member), args);
    }
};

// One row for each setter that touches a single bit. Bits 0x10 and 0x20 are left to the test after
// the next one, because their setters also affect each other.
struct FlagSetter {
    std::uint32_t member;
    std::uint32_t bit;
};
constexpr FlagSetter kFlagSetters[] = {
    {9, 0x1},        {10, 0x2},       {11, 0x4},       {12, 0x8},       {15, 0x40},      {19, 0x80},
    {22, 0x200},     {27, 0x400},     {26, 0x800},     {25, 0x2000},    {1, 0x4000},     {32, 0x8000},
    {31, 0x10000},   {43, 0x20000},   {37, 0x40000},   {47, 0x80000},
};

TEST_F(MovementParamNatives, eachFlagSetterSetsAndClearsItsBitOnly)
{
    for (const FlagSetter& row : kFlagSetters) {
        Block().flags = 0;
        // Any non-zero argument means set. 7 would show up as three low bits if the argument
        // itself were merged into the flags.
        ASSERT_EQ(NativeStatus::Done, Set(row.member, {Int(7)})) << row.member;
        EXPECT_EQ(row.bit, Block().flags) << row.member;
        // Starting from all ones shows that clearing leaves the other 31 bits alone, as starting
        // from 0 does for setting.
        Block().flags = 0xFFFFFFFFu;
        ASSERT_EQ(NativeStatus::Done, Set(row.member, {Int(0)})) << row.member;
        EXPECT_EQ(~row.bit, Block().flags) << row.member;
        EXPECT_EQ(0u, ResultSlots());
    }
}

TEST_F(MovementParamNatives, moveOnlyAndFaceTargetExcludeEachOtherWhenSet)
{
    Block().flags = 0x20;
    ASSERT_EQ(NativeStatus::Done, Set(13, {Int(1)}));
    // Setting 0x10 through member 13 has also cleared 0x20. Member 14 does the reverse.
    EXPECT_EQ(0x10u, Block().flags);
    ASSERT_EQ(NativeStatus::Done, Set(14, {Int(1)}));
    EXPECT_EQ(0x20u, Block().flags);
    // Both bits are forced on, a state the setters don't produce, to show that clearing one leaves
    // the other.
    Block().flags = 0x30;
    ASSERT_EQ(NativeStatus::Done, Set(13, {Int(0)}));
    EXPECT_EQ(0x20u, Block().flags);
    ASSERT_EQ(NativeStatus::Done, Set(14, {Int(0)}));
    EXPECT_EQ(0u, Block().flags);
}

TEST_F(MovementParamNatives, aNewBlockHoldsTheMovementDefaults)
{
    // The default has 0x1, 0x2, 0x20, 0x80 and the four bits from 0x10000 to 0x80000 set. Bit 0x40
    // is off, which is why member 42 first answers 0 below.
    EXPECT_EQ(0x000F00A3u, Block().flags);
    EXPECT_EQ(0.09f, Block().leading[1]);
    EXPECT_EQ(-1.0f, Block().leading[5]);
    EXPECT_EQ(-1.0f, Block().numeric[0]);
    // 120 degrees in radians.
    EXPECT_EQ(2.0943952f, Block().angle);
    EXPECT_EQ(EntityParamBlock::kTargetNone, Block().targetMode);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(21, 42), {Handle(block)}));
    EXPECT_EQ(0u, Result().value);
    Block().flags |= 0x40;
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(21, 42), {Handle(block)}));
    // The answer is 1 and not the bit's own value of 0x40.
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Result().tag);
}

TEST_F(MovementParamNatives, fieldsTakeTheWordBitForBitAndTheAngleInRadians)
{
    ASSERT_EQ(NativeStatus::Done, Set(7, {Float(2.5f)}));
    ASSERT_EQ(NativeStatus::Done, Set(5, {Float(3.5f)}));
    ASSERT_EQ(NativeStatus::Done, Set(17, {Float(4.0f)}));
    ASSERT_EQ(NativeStatus::Done, Set(18, {Float(5.0f)}));
    ASSERT_EQ(NativeStatus::Done, Set(35, {Float(6.0f)}));
    // The bits of a NaN with a payload. Any arithmetic on the way could alter them, and since a
    // NaN isn't equal to itself the check below compares bits.
    ASSERT_EQ(NativeStatus::Done, Set(36, {Word(0x7FC00001u)}));
    // The angle is the one field here that is converted: 180 degrees are stored as pi.
    ASSERT_EQ(NativeStatus::Done, Set(39, {Float(180.0f)}));
    EXPECT_EQ(2.5f, Block().leading[1]);
    EXPECT_EQ(3.5f, Block().leading[5]);
    // Not written by any call above, so it still has its default. That shows members 7 and 5 hit
    // their own entries.
    EXPECT_EQ(1.0f, Block().leading[0]);
    EXPECT_EQ(4.0f, Block().numeric[0]);
    EXPECT_EQ(5.0f, Block().numeric[1]);
    EXPECT_EQ(6.0f, Block().numeric[2]);
    EXPECT_EQ(0x7FC00001u, std::bit_cast<std::uint32_t>(Block().numeric[3]));
    EXPECT_FLOAT_EQ(3.1415927f, Block().angle);
}

TEST_F(MovementParamNatives, targetsAnObjectByIdOrAPosition)
{
    // The id has bits set in both 32-bit halves, so losing or swapping a half would show.
    const Slots id = Int64(0x0200000012345678ll);
    ASSERT_EQ(NativeStatus::Done, Set(3, id));
    EXPECT_EQ(EntityParamBlock::kTargetObject, Block().targetMode);
    EXPECT_EQ(0x0200000012345678ull, Block().targetId);

    Position where;
    where.region = 3;
    where.blockX = 12;
    where.blockY = 34;
    where.cell = 0x0100;
    where.frame.origin = Vec3{1, 2, 3};
    // The position is passed as the handle of a value of class 160, and setting it switches the
    // mode away from the object target.
    ASSERT_EQ(NativeStatus::Done, Set(2, {Handle(NewValue(160, where))}));
    EXPECT_EQ(EntityParamBlock::kTargetPosition, Block().targetMode);
    EXPECT_TRUE(Block().targetPosition == where);
    EXPECT_EQ(3, Block().targetPosition.region);
}

TEST_F(MovementParamNatives, theAnswerObjectIsReplacedWithOneReferenceAndClearedByMinusOne)
{
    // Static: the script objects still hold it when the fixture tears the table down.
    static engine_values_test::CountingUnknown first;
    InterfaceValue held;
    held.held = &first;
    const ScriptHandle value = NewValue(64, held);
    // Drops the test's own reference, so that the count taken next is what the script value
    // accounts for.
    held.held.Reset();
    const std::uint32_t before = first.refs;
    // A non-zero word, to show that setting the object resets it to 0. It is set again before the
    // second call, which has to reset it even though the object is the same.
    Block().answerWord = 9;
    ASSERT_EQ(NativeStatus::Done, Set(16, {Handle(value)}));
    EXPECT_EQ(&first, Block().answerObject.Get());
    EXPECT_EQ(before + 1, first.refs);
    EXPECT_EQ(0u, Block().answerWord);
    Block().answerWord = 9;
    ASSERT_EQ(NativeStatus::Done, Set(16, {Handle(value)}));
    EXPECT_EQ(before + 1, first.refs); // the same object: no second reference
    EXPECT_EQ(0u, Block().answerWord);
    // A handle of -1 is accepted here and means no object: the block gives its reference back and
    // the count returns to where it started.
    ASSERT_EQ(NativeStatus::Done, Set(16, {Handle(-1)}));
    EXPECT_EQ(nullptr, Block().answerObject.Get());
    EXPECT_EQ(before, first.refs);
}

// 21.28-21.30 each copy a value into their own sub-record, cloned (a later change of the
// source does not reach it), again as a fresh copy; a copy of the block clones them too.
TEST_F(MovementParamNatives, eachSubRecordTakesItsOwnCopyOfTheValue)
{
    const ScriptHandle first = NewValue(211, Vec3{1.0f, 2.0f, 3.0f});
    const ScriptHandle second = NewValue(211, Vec3{4.0f, 5.0f, 6.0f});
    ASSERT_EQ(NativeStatus::Done, Set(28, {Handle(first)}));
    ASSERT_EQ(NativeStatus::Done, Set(30, {Handle(second)}));
    // Reads a sub-record as a vector, by value. It dereferences the held pointer, so the
    // sub-record must not be empty.
    const auto held = [&](std::size_t index) { return *static_cast<const Vec3*>(Block().subRecords[index].Get()); };
    ASSERT_FALSE(Block().subRecords[0].Empty());
    // Members 28, 29 and 30 fill entries 0, 1 and 2. Member 29 hasn't been called yet.
    EXPECT_TRUE(Block().subRecords[1].Empty());
    EXPECT_EQ(211u, Block().subRecords[2].GetType());
    EXPECT_EQ((Vec3{1.0f, 2.0f, 3.0f}), held(0));
    EXPECT_EQ((Vec3{4.0f, 5.0f, 6.0f}), held(2));
    Payload<Vec3>(first) = Vec3{9.0f, 9.0f, 9.0f};
    EXPECT_EQ((Vec3{1.0f, 2.0f, 3.0f}), held(0)) << "a copy, not the source";
    ASSERT_EQ(NativeStatus::Done, Set(28, {Handle(first)}));
    EXPECT_EQ((Vec3{9.0f, 9.0f, 9.0f}), held(0)) << "copied into the held sub-record";

    const EntityParamBlock copy = Block();
    ASSERT_FALSE(copy.subRecords[0].Empty());
    // Different addresses show that the copied block owns its own sub-record, so changing or
    // freeing one doesn't touch the other.
    EXPECT_NE(copy.subRecords[0].Get(), Block().subRecords[0].Get());
    EXPECT_EQ((Vec3{9.0f, 9.0f, 9.0f}), *static_cast<const Vec3*>(copy.subRecords[0].Get()));

    EXPECT_EQ(NativeStatus::Error, Set(29, {Handle(NewEmpty(interp_natives::kHandleArrayType))}))
        << "a value naming other objects is not held where the collector cannot see it";
    EXPECT_EQ(NativeStatus::Error, Set(29, {Handle(-1)})) << "status 3 when the handle does not resolve";
    EXPECT_EQ(NativeStatus::Error, Set(29, {Handle(99999)}));
    // The three refused calls have left the entry empty, with no half-made sub-record in it.
    EXPECT_TRUE(Block().subRecords[1].Empty());
}

TEST_F(MovementParamNatives, badReceiversAndArgumentsAreRefusedWithNothingChanged)
{
    const ScriptHandle notABlock = NewValue(211, Vec3{});
    // The receiver resolves, but to a vector: a live handle of the wrong class is refused just
    // like -1, which names nothing.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(21, 9), {Handle(notABlock), Int(1)}));
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(21, 9), {Handle(-1), Int(1)}));
    // The receiver is fine here, but the value that member 9 takes is absent.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(21, 9), {Handle(block)}, 1));
    // The argument is a live vector where a position is expected. The target mode must still be
    // none at the end, so the type is checked before anything is written.
    EXPECT_EQ(NativeStatus::Error, Set(2, {Handle(notABlock)}));
    EXPECT_EQ(NativeStatus::Error, Set(16, {Handle(notABlock)}));
    EXPECT_EQ(EntityParamBlock::kDefaultFlags, Block().flags);
    EXPECT_EQ(EntityParamBlock::kTargetNone, Block().targetMode);
}

} // namespace
