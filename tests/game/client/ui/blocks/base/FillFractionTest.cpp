/*
 * Feeds value, base and limit triples to FillFractionBetween and a few pairs to FillFraction,
 * pinning results held within 0 and 1 and falling to 0 for infinite, NaN or degenerate input.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/client/ui/blocks/base/FillFraction.h"

namespace fillfraction_test {

struct FillCase {
    double value, base, limit, expected;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace fillfraction_test

using namespace fillfraction_test;

TEST(FillFraction, isHeldToZeroToOneAndNeverNonFinite)
{
    // The last row shows the base taken off both sides: (2.5 - 2) / (3 - 2) = 0.5.
    const FillCase cases[] = {
        {5, 0, 10, 0.5},     {10, 0, 10, 1.0},  {15, 0, 10, 1.0},  {0, 0, 10, 0.0},
        {3, 5, 10, 0.0},     // current below its base
        {7, 7, 7, 0.0},      // maximum equal to its base: the divisor is zero
        {9, 10, 5, 0.0},     // maximum below its base
        {kInf, 0, 10, 0.0},  {5, 0, kInf, 0.0}, {kNaN, 0, 10, 0.0}, {5, kNaN, 10, 0.0},
        {-kInf, 0, 10, 0.0}, {2.5, 2, 3, 0.5},
    };
    for (const FillCase& c : cases) {
        const double got = FillFractionBetween(c.value, c.base, c.limit);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.value << " " << c.base << " " << c.limit;
    }
    EXPECT_DOUBLE_EQ(FillFraction(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(FillFraction(1, -2), 0.0);
    // Both operands are finite, but their quotient overflows a double to infinity.
    EXPECT_DOUBLE_EQ(FillFraction(1e308, 1e-308), 0.0) << "a non-finite quotient is empty";
}
