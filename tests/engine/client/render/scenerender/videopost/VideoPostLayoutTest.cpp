/*
 * Checks the video post stage's arithmetic on plain numbers, with no device: target sizes for a
 * back buffer, offsets of the blur taps, and switches worked out from a device state. The same
 * sizes are expected again from a created stage in the stage's own tests, so a changed layout rule
 * shows up in both. The switch test edits one state step by step, so the order of its steps
 * matters.
 */
#include "engine/client/render/scenerender/videopost/VideoPostLayout.h"

#include <gtest/gtest.h>

TEST(VideoPostLayout, FullHdBackBuffer)
{
    const VideoPostLayout l = ComputeVideoPostLayout(1920, 1080, false);
    // 1920 / 8 = 240 and 1080 / 8 = 135. Each later level halves and drops the fraction, so 135
    // gives 67, then 33; the last would be 30 x 16 and is raised to 32 x 32.
    EXPECT_EQ(l.downsample[0], (TargetSize{240, 135}));
    EXPECT_EQ(l.downsample[1], (TargetSize{120, 67}));
    EXPECT_EQ(l.downsample[2], (TargetSize{60, 33}));
    EXPECT_EQ(l.downsample[3], (TargetSize{32, 32}));
    EXPECT_EQ(l.advancedBlur, (TargetSize{240, 135}));
    EXPECT_EQ(l.anisotropicDecimation, (TargetSize{960, 135}));
    EXPECT_EQ(l.previousFrame, (TargetSize{1920, 1080}));
    EXPECT_EQ(l.volumetricLight, (TargetSize{480, 270}));
    EXPECT_EQ(ComputeVideoPostLayout(1920, 1080, true).previousFrame, (TargetSize{480, 270}));
}

TEST(VideoPostLayout, ShortBackBufferRaisesSidesTo32)
{
    const VideoPostLayout l = ComputeVideoPostLayout(640, 48, false);
    EXPECT_EQ(l.downsample[0], (TargetSize{320, 32}));
    EXPECT_EQ(l.downsample[1], (TargetSize{160, 32}));
    EXPECT_EQ(l.downsample[2], (TargetSize{80, 32}));
    EXPECT_EQ(l.downsample[3], (TargetSize{40, 32}));
}

TEST(VideoPostLayout, SeparableBlurTaps)
{
    const BlurTaps v = ComputeSeparableBlurTaps(256, 128, true, false);
    for (int k = -6; k <= 6; ++k) {
        const auto& tap = v[static_cast<std::size_t>(k + 6)];
        EXPECT_FLOAT_EQ(tap[0], 0.0f);
        EXPECT_FLOAT_EQ(tap[1], static_cast<float>(k) / 128.0f);
        EXPECT_FLOAT_EQ(tap[2], 0.0f);
        EXPECT_FLOAT_EQ(tap[3], 0.0f);
    }
    const BlurTaps h = ComputeSeparableBlurTaps(256, 128, false, true);
    // Tap 0 is k = -6, so the half texel puts it at -5.5 / 256 and tap 12 at 6.5 / 256.
    EXPECT_FLOAT_EQ(h[0][0], 0.5f / 256 - 6.0f / 256);
    EXPECT_FLOAT_EQ(h[0][1], 0.5f / 128);
    EXPECT_FLOAT_EQ(h[12][0], 0.5f / 256 + 6.0f / 256);
}

TEST(VideoPostLayout, SwitchesFollowDeviceAndBlurQuality)
{
    VideoPostDeviceState d;
    d.renderTargets = d.anySizeTextures = true;
    d.deviceClass = 9;
    d.renderTargetCopy = true;
    VideoPostSwitches s = DeriveVideoPostSwitches(d);
    EXPECT_TRUE(s.available);
    EXPECT_TRUE(s.useRenderToTexture);
    EXPECT_TRUE(s.useGlare);
    EXPECT_FALSE(s.useMotionBlur);
    EXPECT_FALSE(s.useFrameBufferBloom);
    EXPECT_FALSE(s.enableDepthReads);
    EXPECT_FALSE(s.useHDAO);
    EXPECT_TRUE(s.useAdvancedBlurFilter);
    EXPECT_FALSE(s.useAnisotropicBlurDecimation);

    // Only the quality changes here; the value 2 set next still holds in the class 10 step.
    d.blurFilterQuality = 0;
    EXPECT_FALSE(DeriveVideoPostSwitches(d).useAdvancedBlurFilter);
    d.blurFilterQuality = 2;
    EXPECT_TRUE(DeriveVideoPostSwitches(d).useAnisotropicBlurDecimation);

    // Resolve without a copy turns render to texture off but keeps depth reads.
    d.deviceClass = 10;
    d.resolveFlag = true;
    d.renderTargetCopy = false;
    s = DeriveVideoPostSwitches(d);
    EXPECT_FALSE(s.available);
    EXPECT_FALSE(s.useRenderToTexture);
    EXPECT_TRUE(s.enableDepthReads);
    EXPECT_FALSE(s.volumetricReady);

    d = VideoPostDeviceState{};
    d.renderTargets = d.anySizeTextures = true;
    d.deviceClass = 5;
    d.videoPostEffects = false;
    EXPECT_FALSE(DeriveVideoPostSwitches(d).available);
}
