// Mathematics, random-draw, clock and local-calendar natives (classes 122, 174, 204, 205, 165):
// libm results within tolerances, the x86 results of conversions that C++ leaves undefined,
// and calendar arithmetic with the time zone set explicitly.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "core/time/CalendarTime.h"
#include "core/time/Clock.h"
#include "engine/shared/random/Random.h"

namespace {

using namespace script_native_test;

// Calls script natives one at a time: a test builds an id from a class and a member, hands
// argument slots to Call, asserts the status, and only then reads the pushed result through the
// typed readers of the fixture. Similar members share a table, so another case is usually one more
// row. One-word arguments are listed in braces, while 64-bit ones take two slots and are joined
// with +. The random, clock and calendar tests touch state shared by the whole process (the
// generator, FrameTimeSeconds, the time zone), so they seed or set it themselves before they rely
// on exact values.
constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
// NaN and infinity have no integer value and are not finite, and NaN is unequal even to itself, so
// these two feed both the conversion rows and the comparison rows below.
constexpr float kScriptMathNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kScriptMathInf = std::numeric_limits<float>::infinity();

class ScriptMathNatives : public ScriptNativeFixture {
protected:
    // The two result slots are joined to 64 bits and then reinterpreted, so this has a meaning
    // only after a native that pushed a double or a time. The readers below look at a single slot.
    double DoubleResult() const { return BitsToDouble(Result64()); }
    std::int32_t IntResult() const { return Result().AsInt(); }
    float FloatResult() const { return Result().AsFloat(); }
};

TEST_F(ScriptMathNatives, doubleFunctionsMatchLibm)
{
    // Members 7 and 8 get the same input, -1.5, and must give -1.0 (rounded up) and -2.0 (rounded
    // down), so swapping them fails. The 1000.0 row fixes base ten for member 12, and exp(2.0)
    // giving 2.0 fixes base e for member 11.
    const struct {
        std::uint32_t member;
        double a;
        double expected;
    } cases[] = {
        {1, 0.5, std::sin(0.5)},   {2, 0.5, std::cos(0.5)},  {3, 0.5, std::tan(0.5)},  {4, 0.5, std::acos(0.5)},
        {5, 0.5, std::asin(0.5)},  {6, 0.5, std::atan(0.5)}, {7, -1.5, -1.0},          {8, -1.5, -2.0},
        {10, -3.25, 3.25},         {11, std::exp(2.0), 2.0}, {12, 1000.0, 3.0},        {13, 1.0, std::exp(1.0)},
        {17, 2.0, std::sqrt(2.0)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, c.member), Double(c.a))) << c.member;
        ASSERT_EQ(2u, ResultSlots());
        EXPECT_EQ(InterpTag::Double, Result().Tag());
        EXPECT_NEAR(c.expected, DoubleResult(), 1e-12) << c.member;
    }
}

TEST_F(ScriptMathNatives, twoDoubleFunctionsTakeTheTopmostAsFirstOperand)
{
    // The operand in column a is the left one. Under member 14, 2.0 and 10.0 give 1024, where the
    // reverse order would give 100; under member 19, 7.5 and 2.0 leave a remainder of 1.5, where
    // the reverse would leave 2.0.
    const struct {
        std::uint32_t member;
        double a;
        double b;
        double expected;
    } cases[] = {
        {14, 2.0, 10.0, 1024.0},   {19, 7.5, 2.0, 1.5},   {20, 3.0, -4.0, -4.0}, {21, 3.0, -4.0, 3.0},
        {18, 1.0, 0.0, 0.0},       {18, 2.0, 2.0, 0.5},   {18, -1.0, 1.0, -0.5},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, c.member), Double(c.a) + Double(c.b))) << c.member;
        // Some rows share a member, so the operands are printed as well; the member number alone
        // would not tell which row failed.
        EXPECT_NEAR(c.expected, DoubleResult(), 1e-12) << c.member << " " << c.a << " " << c.b;
    }
}

TEST_F(ScriptMathNatives, integerAndFloatOperations)
{
    // Member 30 rounds halves away from zero: -2.5 gives -3 and 2.5 gives 3. The 0.49999997 row
    // catches rounding done by adding 0.5 in float and truncating, because that sum rounds up to
    // 1.0 and would give 1. NaN, infinity and 3.0e9 do not fit an int and must give 0x80000000.
    // Members 24 and 25 order -1 and 1 as signed numbers, 26 and 27 order the same words as
    // unsigned ones.
    const struct {
        std::uint32_t member;
        Slots args;
        std::uint32_t expectedWord;
    } cases[] = {
        {9, {Int(-5)}, 5u},
        {9, {Int(kIndefinite)}, 0x80000000u}, // wraps as the instruction does
        {16, {Int(2), Int(10)}, 1024u},
        {16, {Int(2), Int(-2)}, 0u}, // 0.25 rounded
        {16, {Int(-3), Int(3)}, static_cast<std::uint32_t>(-27)},
        {16, {Int(4), Int(-1)}, 0u},
        {24, {Int(-1), Int(1)}, static_cast<std::uint32_t>(-1)},
        {25, {Int(-1), Int(1)}, 1u},
        {26, {Int(-1), Int(1)}, 1u}, // unsigned: 0xFFFFFFFF is the larger
        {27, {Int(-1), Int(1)}, 0xFFFFFFFFu},
        {30, {Float(-2.5f)}, static_cast<std::uint32_t>(-3)},
        {30, {Float(2.5f)}, 3u},
        {30, {Float(-0.4f)}, 0u},
        {30, {Float(0.49999997f)}, 0u},
        {30, {Float(kScriptMathNaN)}, 0x80000000u},
        {30, {Float(3.0e9f)}, 0x80000000u},
        {30, {Float(-kScriptMathInf)}, 0x80000000u},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, c.member), c.args)) << c.member;
        EXPECT_EQ(InterpTag::Int, Result().Tag());
        // Comparing the raw word lets one column hold signed, unsigned and out-of-range
        // expectations: -27 stands there as 0xFFFFFFE5.
        EXPECT_EQ(c.expectedWord, Result().value) << c.member;
    }

    // Members 15, 22 and 23 push a Float, so they stay out of the table, whose loop demands an Int
    // tag.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 15), {Float(2.0f), Float(3.0f)}));
    EXPECT_EQ(InterpTag::Float, Result().Tag());
    EXPECT_FLOAT_EQ(8.0f, FloatResult());
    // Operands of opposite sign tell a true comparison from one of magnitudes, which would make
    // 2.0 the smaller.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 22), {Float(2.0f), Float(-3.0f)}));
    EXPECT_FLOAT_EQ(-3.0f, FloatResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 23), {Float(2.0f), Float(-3.0f)}));
    EXPECT_FLOAT_EQ(2.0f, FloatResult());
}

TEST_F(ScriptMathNatives, wideIntegerResultsTakeTwoSlots)
{
    // The value needs more than 32 bits, so losing the upper slot would give 0x23456789 and fail.
    const std::int64_t big = 0x123456789LL;
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 28), Int64(big) + Int64(-1)));
    EXPECT_EQ(2u, ResultSlots());
    EXPECT_EQ(InterpTag::Int64, Result().Tag());
    EXPECT_EQ(static_cast<std::uint64_t>(big), Result64()); // unsigned: -1 is the largest
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 29), Int64(big) + Int64(-1)));
    EXPECT_EQ(~0ull, Result64());

    // 1e15 + 0.5 is still exact in a double and rounds away from zero to a result that needs both
    // slots. 1e20 lies beyond the 64-bit range and NaN has no integer value, so both must give the
    // smallest int64.
    const struct {
        double in;
        std::int64_t expected;
    } rounding[] = {{-2.5, -3}, {2.5, 3}, {-0.4, 0}, {1e15 + 0.5, 1000000000000001LL},
                    {1e20, std::numeric_limits<std::int64_t>::min()},
                    {std::nan(""), std::numeric_limits<std::int64_t>::min()}};
    for (const auto& r : rounding) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, 31), Double(r.in)));
        EXPECT_EQ(r.expected, static_cast<std::int64_t>(Result64())) << r.in;
    }
}

TEST_F(ScriptMathNatives, tolerantComparisonsAndFiniteness)
{
    // Rows come in pairs on both sides of a tolerance: member 32 accepts a gap of 0.0001 and
    // refuses 0.001, member 36 accepts 0.0002 and refuses 0.00021. NaN against NaN must be false
    // although both operands hold the same bits.
    const struct {
        std::uint32_t member;
        Slots args;
        bool expected;
    } cases[] = {
        {32, {Float(1.0f), Float(1.0001f)}, true},  {32, {Float(1.0f), Float(1.001f)}, false},
        {32, {Float(kScriptMathNaN), Float(kScriptMathNaN)}, false},    {33, {Float(1.0f)}, true},
        {33, {Float(kScriptMathInf)}, false},                 {33, {Float(kScriptMathNaN)}, false},
        {34, Double(1e300), true},                  {34, Double(HUGE_VAL), false},
        {35, {Float(-0.0001f)}, true},              {35, {Float(0.001f)}, false},
        {36, Double(0.0002), true},                 {36, Double(-0.00021), false},
        {37, Double(5.0) + Double(5.00015), true},  {37, Double(5.0) + Double(5.0003), false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(122, c.member), c.args)) << c.member;
        EXPECT_EQ(c.expected, Result().value != 0) << c.member;
    }
}

TEST_F(ScriptMathNatives, integerPowerSquaresAndMultiplies)
{
    EXPECT_FLOAT_EQ(1.0f, interp_natives::IntegerPower(7.0f, 0));
    EXPECT_FLOAT_EQ(0.125f, interp_natives::IntegerPower(2.0f, -3));
    // The smallest int32 has no positive counterpart in 32 bits, so its magnitude cannot be had by
    // plain negation. Base 1 keeps the expected power exact.
    EXPECT_FLOAT_EQ(1.0f, interp_natives::IntegerPower(1.0f, std::numeric_limits<std::int32_t>::min()));
    // Ten is binary 1010, so by squaring the power is 3^2 * 3^8 = 9 * 6561 = 59049, which a float
    // holds exactly.
    EXPECT_FLOAT_EQ(59049.0f, interp_natives::IntegerPower(3.0f, 10));
}

TEST_F(ScriptMathNatives, randomDrawsStayInTheirRanges)
{
    // With a fixed seed the 2000 rounds draw the same numbers on each run, so the check that all
    // five values turn up does not depend on luck.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 6), {Int(1234)}));
    EXPECT_EQ(0u, ResultSlots());
    bool seen[6] = {};
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 1), {}));
        EXPECT_GE(IntResult(), 1);
        EXPECT_LE(IntResult(), 100);
        // The larger bound is passed first, here and in the float draw below, so the native has to
        // put the bounds in order itself.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 3), {Int(5), Int(1)}));
        // These two are ASSERTs because the value indexes seen next, and a draw above 5 would
        // write outside its six entries.
        ASSERT_GE(IntResult(), 1);
        ASSERT_LE(IntResult(), 5);
        seen[IntResult()] = true;
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 2), {Float(2.0f), Float(-1.0f)}));
        EXPECT_GE(FloatResult(), -1.0f);
        EXPECT_LE(FloatResult(), 2.0f);
    }
    // Both ends must have been drawn: a range that left out its upper bound would fail at 5.
    for (int v = 1; v <= 5; ++v) EXPECT_TRUE(seen[v]) << v;

    // Equal bounds return the bound and leave the generator where it was.
    const RandomGenerator before = ProcessRandom();
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 3), {Int(9), Int(9)}));
    EXPECT_EQ(9, IntResult());
    // The generator is compared with the copy taken before the call. A draw made and thrown away
    // would return the right 9 but shift the numbers that follow.
    EXPECT_EQ(before.last, ProcessRandom().last);
    EXPECT_EQ(before.state1, ProcessRandom().state1);
}

TEST_F(ScriptMathNatives, reseedingRepeatsTheSequence)
{
    std::int32_t first[8];
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 6), {Int(77)}));
    for (std::int32_t& v : first) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 1), {}));
        v = IntResult();
    }
    // The same seed puts the generator back at the start, so the eight draws must come again in
    // the same order.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 6), {Int(77)}));
    for (const std::int32_t v : first) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 1), {}));
        EXPECT_EQ(v, IntResult());
    }
}

TEST_F(ScriptMathNatives, gaussianInRangeDrawsAtMostTwice)
{
    // A zero deviation puts every draw on the mean.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 5), {Float(4.0f), Float(4.0f), Float(4.0f)}));
    EXPECT_FLOAT_EQ(4.0f, FloatResult());

    // An empty range: the first draw is outside, the second is returned as it is.
    SeedRandom(5);
    // Two reference draws taken directly after seeding with 5. Seeding again lets the native
    // consume the same two numbers.
    const float firstDraw = RandomGaussian(0.0f, 5.0f);
    const float secondDraw = RandomGaussian(0.0f, 5.0f);
    SeedRandom(5);
    // No number lies between 100 as lower and 10 as upper bound, so the first draw is refused
    // whatever it is. The result matches the reference only if the native draws with mean 0 and
    // deviation 5.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 5), {Float(100.0f), Float(10.0f), Float(0.0f)}));
    // If both draws were equal, the next check could not show which of them was returned.
    EXPECT_NE(firstDraw, secondDraw);
    EXPECT_FLOAT_EQ(secondDraw, FloatResult());

    // Member 4 takes the mean and the deviation directly and has no range, so a single draw must
    // come back as it is.
    SeedRandom(5);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(174, 4), {Float(0.0f), Float(5.0f)}));
    EXPECT_FLOAT_EQ(firstDraw, FloatResult());
}

TEST_F(ScriptMathNatives, clockNativesPushTimesAndCalendarSeconds)
{
    // The frame time is shared by the process; it goes back to 0.0 after the check so that later
    // code does not find 1234.5.
    FrameTimeSeconds.store(1234.5);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(204, 2), {}));
    EXPECT_EQ(InterpTag::Time, Result().Tag());
    EXPECT_DOUBLE_EQ(1234.5, BitsToDouble(Result64()));
    FrameTimeSeconds.store(0.0);

    // The value depends on the running clock, so only its size and tag are checked.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(204, 1), {}));
    EXPECT_EQ(2u, ResultSlots());
    EXPECT_EQ(InterpTag::Time, Result().Tag());

    const std::int32_t now = GetTime32();
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(204, 3), {}));
    // Two seconds of slack allow the clock to tick between the two readings.
    EXPECT_LE(std::abs(IntResult() - now), 2);
}

TEST_F(ScriptMathNatives, calendarArithmeticInAFixedZone)
{
    const ScopedTimeZone utc("UTC");
    // 2001-01-02 03:04:00 UTC
    constexpr std::int32_t kMoment = 978404640;
    // The month counts from 0 and the day from 1, so 0 and 2 mean the second of January.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 7), {Int(2001), Int(0), Int(2), Int(3), Int(4)}));
    EXPECT_EQ(kMoment, IntResult());
    // Seconds from 03:04 to the next start of an hour, where 240 is the four minutes already gone.
    // Hour 5 is 7200 - 240 = 6960 away. Hour 3 has begun today, so the answer is tomorrow's: 86400
    // - 240 = 86160. Hours outside 0 to 23 give -1.
    const struct {
        std::int32_t hour;
        std::int32_t expected;
    } untilHour[] = {{5, 2 * 3600 - 240}, {3, 24 * 3600 - 240}, {0, 21 * 3600 - 240}, {24, -1}, {-1, -1}};
    for (const auto& u : untilHour) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 9), {Int(kMoment), Int(u.hour)}));
        EXPECT_EQ(u.expected, IntResult()) << u.hour;
    }
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 3), {Int(24)}));
    EXPECT_EQ(-1, IntResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 3), {Int(12)}));
    // Member 3 measures from the present moment, so only limits can be checked: more than zero and
    // at most a day.
    EXPECT_GT(IntResult(), 0);
    EXPECT_LE(IntResult(), 24 * 3600);

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 1), {}));
    EXPECT_GE(IntResult(), 0);
    EXPECT_LE(IntResult(), 23);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 2), {}));
    // Zero is excluded and 3600 allowed, so at the very start of an hour the answer has to be a
    // full hour.
    EXPECT_GT(IntResult(), 0);
    EXPECT_LE(IntResult(), 3600);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 10), {}));
    EXPECT_GE(IntResult(), 0);
    EXPECT_LE(IntResult(), 6);

    // Before 1970 cannot be represented.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 7), {Int(1960), Int(0), Int(1), Int(0), Int(0)}));
    EXPECT_EQ(-1, IntResult());

    // EST5 is a POSIX zone five hours behind UTC with no summer time, so the same local 03:04
    // falls at 08:04 UTC, 5 * 3600 seconds later.
    const ScopedTimeZone east("EST5");
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 7), {Int(2001), Int(0), Int(2), Int(3), Int(4)}));
    EXPECT_EQ(kMoment + 5 * 3600, IntResult());
}

TEST_F(ScriptMathNatives, placeholdersPushZeroOrNothing)
{
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(165, 1), {}));
    EXPECT_EQ(1u, ResultSlots());
    EXPECT_EQ(0, IntResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(165, 2), {}));
    EXPECT_EQ(0u, ResultSlots());
}

TEST_F(ScriptMathNatives, shortArgumentListsAreRefused)
{
    for (const auto& row : interp_natives::ScriptMathNativeRows()) {
        // A row that needs no arguments may succeed with a count of 0, so the frame is checked
        // only where the call was refused.
        if (Call(row.id, Slots(8, Int(1)), 0) == NativeStatus::Error) {
            EXPECT_TRUE(FrameUntouched()) << std::hex << row.id;
        }
    }
    // Two doubles fill four slots, and a count of 3 leaves the last one incomplete.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(122, 14), Double(1.0) + Double(2.0), 3));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
