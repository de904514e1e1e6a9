/*
 * Checks StatNumber, a typed number whose operations write their result into the object they are
 * called on. The output's own type decides how both inputs are read and whether anything is
 * written at all. The tests go through integer edge cases, mixed types, missing types and the
 * capped combination of two floats.
 */
#include "game/client/ui/blocks/stats/StatNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace stat_number_test {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct IntCase {
    StatOperation op;
    std::int32_t a, b, expected;
};

TEST(StatNumberTest, IntArithmeticWrapsAndDivisionEdgesAreDefined)
{
    // Multiplying 0x10000 by itself gives 2 to the power 32, whose low 32 bits are 0. The smallest
    // value divided by -1 does not fit in 32 bits and stays the smallest value, and dividing by
    // zero gives 0.
    const IntCase cases[] = {
        {StatOperation::Add, kMax, 1, kMin},
        {StatOperation::Subtract, kMin, 1, kMax},
        {StatOperation::Multiply, 0x10000, 0x10000, 0},
        {StatOperation::Divide, kMin, -1, kMin},
        {StatOperation::Divide, 7, 0, 0},
        {StatOperation::Divide, 7, 2, 3},
        {StatOperation::Subtract, 5, 8, -3},
    };
    for (const auto& c : cases) {
        StatNumber out = StatNumber::Zero(StatNumber::kInt);
        out.Apply(c.op, StatNumber::Int(c.a), StatNumber::Int(c.b));
        EXPECT_EQ(out.number.i, c.expected) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
    }
}

TEST(StatNumberTest, OutputTypeDecidesHowInputsAreRead)
{
    StatNumber f = StatNumber::Zero(StatNumber::kFloat);
    // The float output makes both integers count as floats, giving 0.25 where integer division
    // would give 0.
    f.Divide(StatNumber::Int(1), StatNumber::Int(4));
    EXPECT_FLOAT_EQ(f.number.f, 0.25f);

    StatNumber i = StatNumber::Zero(StatNumber::kInt);
    i.Add(StatNumber::Float(2.9f), StatNumber::Float(-1.9f));
    EXPECT_EQ(i.number.i, 1);  // 2 + -1, each truncated

    StatNumber none;
    none.Add(StatNumber::Int(1), StatNumber::Int(2));
    EXPECT_EQ(none.type, StatNumber::kNone);

    StatNumber unchanged = StatNumber::Int(9);
    // An operand without a type cancels the operation, so the earlier 9 survives instead of
    // becoming 2 or 0.
    unchanged.Add(StatNumber{}, StatNumber::Int(2));
    EXPECT_EQ(unchanged.number.i, 9);

    StatNumber z = StatNumber::Zero(StatNumber::kFloat);
    // Float division by zero also gives 0, not the infinity that plain float division would
    // produce.
    z.Divide(StatNumber::Float(3.0f), StatNumber::Float(0.0f));
    EXPECT_EQ(z.number.f, 0.0f);
}

TEST(StatNumberTest, CombineCappedPrefersTheOneAboveTheCapElseMinOrMax)
{
    struct Case {
        float a, b;
        bool larger;
        float expected;
    } const cases[] = {
        {5.f, 1.f, false, 5.f},   // only a above cap 2
        {1.f, 5.f, true, 5.f},    // only b above cap
        {1.f, 1.5f, false, 1.f},  // neither: min
        {1.f, 1.5f, true, 1.5f},  // neither: max
        {3.f, 4.f, false, 3.f},   // both: min
    };
    for (const auto& c : cases) {
        StatNumber v = StatNumber::Zero(StatNumber::kFloat);
        // For 5 and 1 with a cap of 2, only 5 is above the cap, so it wins even though the flag
        // asks for the smaller.
        v.CombineCapped(StatNumber::Float(c.a), StatNumber::Float(c.b), 2.0f, c.larger);
        EXPECT_FLOAT_EQ(v.number.f, c.expected);
    }
    StatNumber ints = StatNumber::Int(4);
    // The combination applies to float outputs only, so an integer output keeps its 4.
    ints.CombineCapped(StatNumber::Int(1), StatNumber::Int(9), 2.0f, false);
    EXPECT_EQ(ints.number.i, 4);
}

}  // namespace stat_number_test
