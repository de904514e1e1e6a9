#include "engine/shared/script/desc/SpecialFieldAccessors.h"

#include <gtest/gtest.h>

namespace {

using namespace special_accessors;

TEST(SpecialFieldAccessors, theTimeStepRefusesTinyAndNegativeStepsAndReadsBackAsARate)
{
    float step = 0.05f;
    EXPECT_FALSE(SetTimeStep(step, 0.0001f));
    EXPECT_FALSE(SetTimeStep(step, -1.0f));
    EXPECT_FALSE(SetTimeStep(step, 0.0002f));
    EXPECT_EQ(step, 0.05f);
    EXPECT_TRUE(SetTimeStep(step, 0.033f));
    EXPECT_EQ(step, 0.033f);
    EXPECT_NEAR(GetTimeStepRate(step), 30.3f, 0.01f);
    EXPECT_EQ(GetTimeStepRate(0.0f), 0.0f);
    EXPECT_FALSE(SetTimeStepRate(step, 0.0f));
    EXPECT_EQ(step, 0.033f);
    EXPECT_TRUE(SetTimeStepRate(step, 20.0f));
    EXPECT_FLOAT_EQ(step, 0.05f);
}

TEST(SpecialFieldAccessors, durationsRefuseNegativeValues)
{
    float duration = 1.0f;
    EXPECT_FALSE(SetNonNegative(duration, -0.5f));
    EXPECT_EQ(duration, 1.0f);
    EXPECT_TRUE(SetNonNegative(duration, 0.0f));
    EXPECT_EQ(duration, 0.0f);
}

TEST(SpecialFieldAccessors, theBirthRateReciprocalKeepsZeroAsZero)
{
    float rate = 4.0f;
    EXPECT_EQ(GetBirthRateReciprocal(rate), 0.25f);
    EXPECT_TRUE(SetBirthRateReciprocal(rate, 0.0f));
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(GetBirthRateReciprocal(rate), 0.0f);
    EXPECT_TRUE(SetBirthRateReciprocal(rate, 0.5f));
    EXPECT_EQ(rate, 2.0f);
}

} // namespace
