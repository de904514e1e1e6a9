// The divide-by-zero trap switch: it answers the previous state, a masked division gives an
// infinity, and the scoped mask restores what it found.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/crt/FloatControl.h"

namespace {

TEST(FloatControl, theTrapSwitchAnswersThePreviousStateAndTheScopeRestoresIt)
{
    const bool original = platform::IsDivideByZeroTrapped();
    EXPECT_EQ(original, platform::SetDivideByZeroTrap(true));
    EXPECT_TRUE(platform::IsDivideByZeroTrapped());
    {
        platform::ScopedDivideByZeroMask mask;
        EXPECT_FALSE(platform::IsDivideByZeroTrapped());
        volatile float zero = 0.0f;
        volatile float one = 1.0f;
        EXPECT_TRUE(std::isinf(one / zero)) << "masked: an infinity, no trap";
    }
    EXPECT_TRUE(platform::IsDivideByZeroTrapped());
    EXPECT_TRUE(platform::SetDivideByZeroTrap(false));
    EXPECT_FALSE(platform::IsDivideByZeroTrapped());
    platform::SetDivideByZeroTrap(original);
}

} // namespace
