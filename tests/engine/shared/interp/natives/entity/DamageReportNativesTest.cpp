// Damage report natives (class 50): rounding half away from zero, the dominant type's tie
// rule, the most affected vital, vital 0, and merging.
#include "EntityNativeFixture.h"

#include "engine/shared/entity/component/damage/DamageReport.h"

namespace entity_native_test {
namespace {

// Checks the arithmetic of damage reports as scripts see it. Amounts are kept per vital and damage
// type; a test adds them through natives or directly on the payload, then asks for totals, single
// amounts or the dominant type and vital. IntResult and RealResult put the report's handle first
// and read the result slot as an integer or as a real, so the same sum can be seen rounded and
// unrounded.
class DamageReportNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        report = NewEmpty(50);
        ASSERT_NE(kNullScriptHandle, report);
    }
    DamageReport& Report() { return Payload<DamageReport>(report); }
    std::int32_t IntResult(NativeId id, const Slots& args)
    {
        // A failed call is recorded but does not stop the test, since a function that returns a
        // value cannot use ASSERT.
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(report)} + args));
        return Result().AsInt();
    }
    float RealResult(NativeId id, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(report)} + args));
        return Result().AsFloat();
    }

    ScriptHandle report = kNullScriptHandle;
};

TEST_F(DamageReportNatives, totalsRoundHalfAwayFromZero)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x0032000A, {Handle(report), Word(1), Word(0x1), Float(-1.0f)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0032000A, {Handle(report), Word(1), Word(0x2), Float(-1.5f)}));
    // The sum is -1.0 + -1.5 = -2.5, which must become -3. Rounding to even, or adding a half and
    // taking the floor, would both give -2.
    EXPECT_EQ(-3, IntResult(0x00320001, {Word(1)}));
    EXPECT_EQ(3, IntResult(0x00320002, {Word(1)}));
    EXPECT_FLOAT_EQ(-2.5f, RealResult(0x00320006, {Word(1)}));
    EXPECT_FLOAT_EQ(2.5f, RealResult(0x00320003, {Word(1)}));
    // Only type 0x2 is asked for, so -1.5 is rounded alone and gives -2.
    EXPECT_EQ(-2, IntResult(0x00320004, {Word(1), Word(0x2)}));
    EXPECT_EQ(0, IntResult(0x00320001, {Word(0)})) << "vital 0 names no entry";
    EXPECT_EQ(0, IntResult(0x00320017, {Word(0)}));
}

TEST_F(DamageReportNatives, integerWritesAddSubtractAndReplace)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00320009, {Handle(report), Word(2), Word(0x4), Int(10)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0032000B, {Handle(report), Word(2), Word(0x4), Int(3)}));
    // 10 added and 3 subtracted leave 7 for the same vital and type.
    EXPECT_EQ(7, IntResult(0x00320004, {Word(2), Word(0x4)}));
    // Replaces the stored 7 instead of adding to it: adding -4 would leave 3, while the next line
    // reads a magnitude of 4.
    ASSERT_EQ(NativeStatus::Done, Call(0x0032000D, {Handle(report), Word(2), Word(0x4), Int(-4)}));
    EXPECT_EQ(4, IntResult(0x00320007, {Word(2), Word(0x4)}));
    EXPECT_EQ(1, IntResult(0x00320018, {Word(2), Word(0x4)}));
    // Type 0x8 was never written for this vital, so it does not count as present, unlike 0x4
    // above.
    EXPECT_EQ(0, IntResult(0x00320018, {Word(2), Word(0x8)}));
    EXPECT_EQ(0, IntResult(0x0032000F, {Word(2)})) << "a negative total";
}

TEST_F(DamageReportNatives, theFirstTypeKeepsAnEqualLargestAmount)
{
    EXPECT_EQ(1, IntResult(0x00320010, {})) << "empty";
    Report().AddDamage(1, 0x1, -5.0f);
    // Magnitudes are compared, so -5 and 5 tie and the type added first stays. A signed comparison
    // would pick 0x4.
    Report().AddDamage(1, 0x4, 5.0f);
    EXPECT_EQ(0x1, IntResult(0x00320014, {Word(1)}));
    EXPECT_EQ(0x1, IntResult(0x00320015, {}));
    EXPECT_EQ(0, IntResult(0x00320010, {}));
}

TEST_F(DamageReportNatives, theFirstVitalWinsWhenEveryTotalIsZero)
{
    EXPECT_EQ(0, IntResult(0x00320016, {})) << "no vitals";
    // An amount of 0 still creates the vital, which is why the answer changes from 0 for no vitals
    // to vital 1.
    Report().AddDamage(1, 0x1, 0.0f);
    Report().AddDamage(2, 0x1, 0.0f);
    EXPECT_EQ(1, IntResult(0x00320016, {}));
    // The totals are now 0 and -3. The larger magnitude wins, so vital 2 is chosen; a signed
    // maximum would keep vital 1.
    Report().AddDamage(2, 0x1, -3.0f);
    EXPECT_EQ(2, IntResult(0x00320016, {}));
}

TEST_F(DamageReportNatives, mergingAddsEveryAmountAndAnotherTypeIsAnError)
{
    const ScriptHandle other = NewEmpty(50);
    Payload<DamageReport>(other).AddDamage(3, 0x2, 4.0f);
    Report().AddDamage(3, 0x2, 1.0f);
    ASSERT_EQ(NativeStatus::Done, Call(0x00320011, {Handle(report), Handle(other)}));
    // 1 + 4 = 5: the amounts for the same vital and type are summed, not replaced.
    EXPECT_FLOAT_EQ(5.0f, RealResult(0x00320005, {Word(3), Word(0x2)}));
    // A string is a valid value of another type, so merging it must fail and leave the frame as it
    // was.
    EXPECT_EQ(NativeStatus::Error, Call(0x00320011, {Handle(report), Handle(NewString(u"x"))}));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
} // namespace entity_native_test
