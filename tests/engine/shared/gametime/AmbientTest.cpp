/*
 * The ambient vector and its waveform are shared state that is evaluated at FrameTimerSeconds, so
 * the fixture resets both before and after each test. SetAmbientVector moves a damped vector
 * toward its target and derives the waveform from the length reached at that moment.
 */
#include "engine/shared/gametime/Ambient.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/gametime/Waveform.h"

namespace {

class AmbientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAmbientForTesting();
        FrameTimerSeconds.store(50.0);
    }
    void TearDown() override
    {
        ResetAmbientForTesting();
        FrameTimerSeconds.store(0.0);
    }
};

TEST_F(AmbientTest, startsAsAPerlinWaveOverAnUnsetVector)
{
    EXPECT_FALSE(GetAmbientVector().IsStarted());
    EXPECT_EQ(GetAmbientMagnitude(), 0.0f);
    const Waveform& wave = GetAmbientWaveform();
    EXPECT_EQ(wave.type, Waveform::Perlin);
    EXPECT_EQ(wave.base, 0.5f);
    EXPECT_EQ(wave.amplitude, 0.5f);
    EXPECT_EQ(wave.frequency, 0.25f);
}

TEST_F(AmbientTest, waveformRangeFollowsTheVectorLength)
{
    // First call: the value is still zero, so the wave collapses to 0.
    SetAmbientVector(Vec3(0.0f, 12.0f, 0.0f));
    EXPECT_EQ(GetAmbientVector().halfLife, 0.3f);
    EXPECT_EQ(GetAmbientWaveform().base, 0.0f);
    EXPECT_EQ(GetAmbientWaveform().amplitude, 0.0f);

    // Long after, the value has reached length 12: base 5, amplitude 7.
    FrameTimerSeconds.store(80.0);
    // The target is unchanged; the call is repeated because the wave range is recomputed here.
    // Thirty seconds are a hundred half-lives of 0.3 s, so the length has settled at 12.
    SetAmbientVector(Vec3(0.0f, 12.0f, 0.0f));
    EXPECT_FLOAT_EQ(GetAmbientMagnitude(), 12.0f);
    EXPECT_FLOAT_EQ(GetAmbientWaveform().base, 5.0f);
    EXPECT_FLOAT_EQ(GetAmbientWaveform().amplitude, 7.0f);
}

TEST_F(AmbientTest, sampleEvaluatesAtTheOffsetFrameTime)
{
    Waveform copy = GetAmbientWaveform();
    // Frame time 50 plus offset 1.5 gives 51.5. A second argument of 4 does not scale the result,
    // while 0 silences it.
    EXPECT_EQ(SampleAmbientWaveform(1.5f, 4.0f), copy.ValueAt(51.5));
    EXPECT_EQ(SampleAmbientWaveform(1.5f, 0.0f), 0.0f);
}

} // namespace
