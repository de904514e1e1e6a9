// The kit's playing side: sampling tracks, stepping controls with and without a cycle limit,
// track weights as bytes, combining controls with the reference pose, and matrices.
#include "platform/animkit/AnimatedSkeleton.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// One track moving x from `from` to `to` over one second (two frames).
animkit::InterleavedAnimation Slide(float from, float to, float duration = 1.0f)
{
    animkit::InterleavedAnimation animation;
    animation.duration = duration;
    animation.transformTracks = 1;
    animation.transforms.resize(2);
    animation.transforms[0].translation = {from, 0, 0, 0};
    animation.transforms[1].translation = {to, 0, 0, 0};
    return animation;
}

// The reference x is chosen by the caller to differ from what the tracks hold, so a pose shows how
// much of it came from the reference.
animkit::Skeleton OneBone(float referenceX)
{
    animkit::Skeleton skeleton;
    skeleton.bones = {{"root", false}};
    skeleton.parentIndices = {-1};
    skeleton.referencePose.resize(1);
    skeleton.referencePose[0].translation = {referenceX, 0, 0, 0};
    return skeleton;
}

TEST(AnimKitSampling, interpolatesBetweenFramesAndClampsToTheDuration)
{
    const animkit::InterleavedAnimation animation = Slide(0, 2);
    // A quarter of the way from 0 to 2 is 0.5; the next two samples lie outside the duration and
    // give the last and the first frame.
    EXPECT_FLOAT_EQ(0.5f, animkit::SampleTrack(animation, 0, 0.25f).translation[0]);
    EXPECT_FLOAT_EQ(2.0f, animkit::SampleTrack(animation, 0, 5.0f).translation[0]);
    EXPECT_FLOAT_EQ(0.0f, animkit::SampleTrack(animation, 0, -1.0f).translation[0]);
    EXPECT_FLOAT_EQ(1.0f, animkit::SampleTrack(animation, 3, 0.5f).rotation[3]) << "a track it lacks: identity";
}

TEST(AnimKitControl, unlimitedControlsWrapAndLimitedOnesStopAtTheirLastCycle)
{
    const animkit::InterleavedAnimation animation = Slide(0, 1);
    const animkit::AnimationBinding binding = animkit::MakeIdentityBinding(animation);
    animkit::DefaultAnimationControl looping(binding, -1, false, 1);
    // 2.25 seconds of a one-second animation are two whole cycles and a remainder of 0.25, which
    // becomes the local time.
    looping.Step(2.25f);
    EXPECT_FLOAT_EQ(0.25f, looping.GetLocalTime());
    EXPECT_EQ(2, looping.GetCompletedCycles());
    animkit::DefaultAnimationControl twice(binding, 2, false, 1);
    // One cycle is done and the second is half way, so the limit of two is not reached yet.
    twice.Step(1.5f);
    EXPECT_FLOAT_EQ(0.5f, twice.GetLocalTime());
    EXPECT_FALSE(twice.IsAtEnd());
    // This would bring the total to 2.5 cycles. The control stops at the end of the second one and
    // reports the full duration, not a local time wrapped back to 0.
    twice.Step(1.0f);
    EXPECT_TRUE(twice.IsAtEnd());
    EXPECT_FLOAT_EQ(1.0f, twice.GetLocalTime());
    twice.SetPlaybackSpeed(0.5f);
    animkit::DefaultAnimationControl slow(binding, -1, false, 1);
    slow.SetPlaybackSpeed(0.5f);
    slow.Step(1.0f);
    EXPECT_FLOAT_EQ(0.5f, slow.GetLocalTime());
    animkit::DefaultAnimationControl cropped(binding, 1, false, 1);
    // Cropping 0.25 from the end of a one-second animation leaves 0.75 as the last time that
    // SetLocalTime can reach.
    cropped.SetEndCrop(0.25f);
    cropped.SetLocalTime(1.0f);
    EXPECT_FLOAT_EQ(0.75f, cropped.GetLocalTime());
}

TEST(AnimKitControl, trackWeightsAreBytesAndTheEaseInRampsTheWeight)
{
    const animkit::InterleavedAnimation animation = Slide(0, 1);
    const animkit::AnimationBinding binding = animkit::MakeIdentityBinding(animation);
    animkit::DefaultAnimationControl control(binding, -1, true, 2);
    EXPECT_EQ(255, control.GetTrackWeight(1));
    // 0.999 * 255 is 254.7, which is cut to 254; rounding would give 255 and hide that the weight
    // is slightly below full.
    control.SetTrackWeight(0, 0.999f);
    // Weights above 1 are limited before they become a byte, so 2 reads back as 255 and does not
    // wrap.
    control.SetTrackWeight(1, 2.0f);
    EXPECT_EQ(254, control.GetTrackWeight(0));
    EXPECT_EQ(255, control.GetTrackWeight(1));
    // Asking for a track beyond those of the control gives weight 0.
    EXPECT_EQ(0, control.GetTrackWeight(5));
    // Setting an ease-in drops the weight to 0 at once. Only stepping raises it again, to one half
    // when half the ease-in time has passed.
    control.SetEaseInTime(1.0f);
    EXPECT_FLOAT_EQ(0.0f, control.GetWeight());
    control.Step(0.5f);
    EXPECT_FLOAT_EQ(0.5f, control.GetWeight());
}

TEST(AnimKitCombine, controlsShareABoneByWeightAndTheReferencePoseFillsTheRest)
{
    const animkit::Skeleton skeleton = OneBone(10.0f);
    // Both frames of each animation are equal, so the result depends on the weights alone and not
    // on the local time.
    const animkit::InterleavedAnimation a = Slide(2, 2), b = Slide(4, 4);
    const animkit::AnimationBinding ba = animkit::MakeIdentityBinding(a), bb = animkit::MakeIdentityBinding(b);
    animkit::DefaultAnimationControl ca(ba, -1, false, 1), cb(bb, -1, false, 1);
    animkit::AnimatedSkeleton animated(skeleton);
    // The skeleton is handed the controls by address, and the weight changes made below through ca
    // and cb show up in the next SampleAndCombine without adding them again.
    animated.AddControl(&ca);
    animated.AddControl(&cb);
    animkit::QsTransform pose;
    animated.SampleAndCombine(&pose);
    // The weights add up to 2 and are scaled back to 1: (2 + 4) / 2 = 3, with nothing left for the
    // reference value of 10.
    EXPECT_FLOAT_EQ(3.0f, pose.translation[0]) << "two full weights are normalised";
    ca.SetMasterWeight(0.25f);
    cb.SetMasterWeight(0.25f);
    animated.SampleAndCombine(&pose);
    // The weights add up to only 0.5, so they are used as they are and the reference pose takes
    // the other half: 0.5 + 1 + 5 = 6.5.
    EXPECT_FLOAT_EQ(0.25f * 2 + 0.25f * 4 + 0.5f * 10, pose.translation[0]);
    cb.SetTrackWeight(0, 0.0f);
    ASSERT_TRUE(animated.RemoveControl(&ca));
    // Removing a control that is no longer there reports false.
    EXPECT_FALSE(animated.RemoveControl(&ca));
    animated.SampleAndCombine(&pose);
    EXPECT_FLOAT_EQ(10.0f, pose.translation[0]) << "no weight left: the reference pose";
}

TEST(AnimKitMatrix, basisColumnsAreScaledAndTheTranslationSitsInTheFourthRow)
{
    animkit::QsTransform t;
    const float half = std::sqrt(0.5f);
    t.rotation = {0.0f, 0.0f, half, half}; // 90 degrees about z
    t.scale = {2.0f, 1.0f, 1.0f, 0.0f};
    t.translation = {5.0f, 6.0f, 7.0f, 0.0f};
    float m[16];
    animkit::ToMatrix(t, m);
    EXPECT_NEAR(0.0f, m[0], 1e-6f);
    EXPECT_NEAR(2.0f, m[1], 1e-6f) << "x maps to y, scaled by 2";
    // The second group of four holds the image of y, which a quarter turn about z sends to -x with
    // a scale of 1.
    EXPECT_NEAR(-1.0f, m[4], 1e-6f);
    EXPECT_EQ(0.0f, m[3]);
    EXPECT_EQ(5.0f, m[12]);
    EXPECT_EQ(7.0f, m[14]);
    EXPECT_EQ(1.0f, m[15]);
}

} // namespace
