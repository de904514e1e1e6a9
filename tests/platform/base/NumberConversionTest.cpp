// The range-checked float to integer conversion: values that fit truncate as a cast would,
// every other input (NaN, infinities, values past either bound) has a defined result.
#include "platform/base/NumberConversion.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kNumberInf = std::numeric_limits<double>::infinity();

TEST(ClampToInteger, valuesThatFitTruncateTowardZero)
{
    EXPECT_EQ(ClampToInteger<std::int32_t>(2.75), 2);
    EXPECT_EQ(ClampToInteger<std::int32_t>(-2.75), -2);
    EXPECT_EQ(ClampToInteger<std::uint8_t>(254.9f), 254);
    // Truncation comes before the range matters: -0.5 becomes 0, which an unsigned type can hold.
    EXPECT_EQ(ClampToInteger<std::uint32_t>(-0.5), 0u);
    EXPECT_EQ(ClampToInteger<std::int32_t>(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ClampToInteger<std::int32_t>(2147483647.0), std::numeric_limits<std::int32_t>::max());
}

TEST(ClampToInteger, outOfRangeValuesGiveTheNearestBound)
{
    // One input with the result expected from each of the four integer types.
    struct Case {
        double value;
        std::int32_t i32;
        std::uint32_t u32;
        std::uint64_t u64;
        std::int64_t i64;
    };
    // The powers of two sit exactly one past a maximum. 2147483648 is too large for int32 but fits
    // the other three types, and 18446744073709551616 is 2^64, the value that UINT64_MAX itself
    // rounds to as a double.
    const Case cases[] = {
        {-3.4e21, INT32_MIN, 0u, 0u, INT64_MIN},
        {1.6e37, INT32_MAX, UINT32_MAX, UINT64_MAX, INT64_MAX},
        {-kNumberInf, INT32_MIN, 0u, 0u, INT64_MIN},
        {kNumberInf, INT32_MAX, UINT32_MAX, UINT64_MAX, INT64_MAX},
        {2147483648.0, INT32_MAX, 2147483648u, 2147483648u, 2147483648},
        {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296u, 4294967296},
        {-1.0, -1, 0u, 0u, -1},
        {18446744073709551616.0, INT32_MAX, UINT32_MAX, UINT64_MAX, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampToInteger<std::int32_t>(c.value), c.i32);
        EXPECT_EQ(ClampToInteger<std::uint32_t>(c.value), c.u32);
        EXPECT_EQ(ClampToInteger<std::uint64_t>(c.value), c.u64);
        EXPECT_EQ(ClampToInteger<std::int64_t>(c.value), c.i64);
        // The same bounds have to hold for float input; the powers of two and -1 convert to float
        // exactly, and the large values stay far outside int32.
        EXPECT_EQ(ClampToInteger<std::int32_t>(static_cast<float>(c.value)), c.i32);
    }
}

TEST(ClampToInteger, nanGivesTheFallback)
{
    EXPECT_EQ(ClampToInteger<std::int32_t>(kNaN), 0);
    EXPECT_EQ(ClampToInteger<std::uint64_t>(std::nanf("")), 0u);
    // Without a second argument NaN gives 0; with one, that value is returned.
    EXPECT_EQ(ClampToInteger<std::int32_t>(kNaN, -7), -7);
}

} // namespace
