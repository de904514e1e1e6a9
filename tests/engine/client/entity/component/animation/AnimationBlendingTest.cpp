// The per-frame side of the animation component: blend weights by layer and mask, speed
// synchronisation, stepping, sampling into matrices, fixed poses, motion and locomotion.
#include <cmath>

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "core/util/ProcessMode.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/database/DBAccess.h"

namespace anim_blending_test {

using componenttest::ReportCapture;

// Each test loads its own objects under these ids; the durations matter, because the expected
// times, speeds and positions below are worked out from them.
constexpr DID kSetup = 0x04000020;
constexpr DID kShort = 0x03000011; // 1 s
constexpr DID kLong = 0x03000012;  // 2 s
constexpr DID kMasked = 0x03000013;
constexpr DID kEmpty = 0x03000014; // duration 0
constexpr DID kMoving = 0x03000015;

class AnimationBlendingTest : public componenttest::ComponentWorld {
protected:
    // The base fixture comes first because it creates the cache that the Add calls fill. SetSetup
    // comes last, since the setup must already be resident when the component asks for it.
    void SetUp() override
    {
        ComponentWorld::SetUp();
        AddSetup(kSetup, 3);
        AddAnimation(kShort, 3, 1.0f);
        AddAnimation(kLong, 3, 2.0f);
        // One weight per track: only bone 0 is driven when a test asks for the mask to be applied.
        AddAnimation(kMasked, 3, 1.0f)->trackWeights = {1.0f, 0.0f, 0.0f};
        AddAnimation(kEmpty, 3, 0.0f);
        AnimationMotionData* moving = AddAnimation(kMoving, 3, 1.0f);
        moving->referenceFrame = std::make_unique<animkit::AnimatedReferenceFrame>();
        moving->referenceFrame->duration = 1.0f;
        // The reference frame moves from x 0 to x 1 over one second, so one full cycle yields one
        // unit of motion.
        moving->referenceFrame->samples = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        anim = new CAnimationComponent();
        ASSERT_TRUE(anim->SetSetup(kSetup));
    }
    // The component goes before the base fixture tears down the cache and the timer queue it runs
    // on.
    void TearDown() override
    {
        anim->Release();
        ComponentWorld::TearDown();
    }
    // Starts an animation and returns its instance, which belongs to the layer; the reference
    // holds only while the instance stays there. Looping animations also ask for a synchronised
    // start, which the speed test relies on.
    AnimationInstance& Play(DID animation, std::uint32_t layer, float weight, bool looping = true,
                            bool applyMask = false)
    {
        AnimationPlayParams params;
        params.animation = animation;
        params.layer = layer;
        params.weight = weight;
        params.looping = looping;
        params.synchronisedStart = looping;
        params.applyMask = applyMask;
        const AnimationHandle handle = anim->Play(params);
        EXPECT_NE(0u, handle);
        return *anim->FindLayer(layer)->Find(handle);
    }

    CAnimationComponent* anim = nullptr;
};

// Layer 5 is served before layer 2. Its two weights of 0.5 add up to 1, so each gets half of every
// bone, 0.5 * 255 = 127.5 cut to 127, and nothing remains for layer 2. The share shows in the
// track weights, while the master weight of a stays 1.
TEST_F(AnimationBlendingTest, higherLayersTakeWeightFirstAndShareItWithinTheLayer)
{
    AnimationInstance& a = Play(kShort, 5, 0.5f);
    AnimationInstance& b = Play(kShort, 5, 0.5f);
    AnimationInstance& low = Play(kShort, 2, 1.0f);
    anim->ComputeBlendWeights();
    for (std::uint32_t bone = 0; bone < 3; ++bone) {
        EXPECT_EQ(127, a.control->GetTrackWeight(bone));
        EXPECT_EQ(127, b.control->GetTrackWeight(bone));
        EXPECT_EQ(0, low.control->GetTrackWeight(bone));
    }
    EXPECT_EQ(1.0f, a.control->GetMasterWeight());
    EXPECT_EQ(0.0f, low.control->GetMasterWeight()) << "nothing left for the lower layer";
}

// Weight is handed out bone by bone. The masked animation uses up bone 0 only, so the lower layer
// gets 0 there and the full 255 on bones 1 and 2.
TEST_F(AnimationBlendingTest, aBoneMaskLeavesTheOtherBonesToLowerLayers)
{
    AnimationInstance& upper = Play(kMasked, 5, 1.0f, true, true);
    AnimationInstance& low = Play(kShort, 2, 1.0f);
    anim->ComputeBlendWeights();
    EXPECT_EQ(255, upper.control->GetTrackWeight(0));
    EXPECT_EQ(0, upper.control->GetTrackWeight(1));
    EXPECT_EQ(0, low.control->GetTrackWeight(0));
    EXPECT_EQ(255, low.control->GetTrackWeight(1));
    EXPECT_EQ(255, low.control->GetTrackWeight(2));
    upper.maskBlend = 0.9998f; // at or above this the mask is not applied
    anim->ComputeBlendWeights();
    EXPECT_EQ(255, upper.control->GetTrackWeight(1));
}

// 0.999 * 255 is 254.745, which is stored as 254 and not rounded up to 255.
TEST_F(AnimationBlendingTest, trackWeightsAreStoredAsTruncatedBytes)
{
    AnimationInstance& a = Play(kShort, 1, 1.0f);
    a.control->SetTrackWeight(0, 0.999f);
    EXPECT_EQ(254, a.control->GetTrackWeight(0));
}

TEST_F(AnimationBlendingTest, theFirstUpdateOnlyRecordsTheTimeAndTheNextAdvances)
{
    AdvanceTo(10.0);
    AnimationInstance& a = Play(kLong, 1, 1.0f);
    // With no earlier time to measure from, the first update returns false and moves nothing;
    // otherwise the animation would jump by the queue's whole 10 seconds. The next one steps by
    // 10.5 - 10 = 0.5.
    EXPECT_FALSE(anim->Update(false));
    EXPECT_DOUBLE_EQ(10.0, anim->GetLastUpdateTime());
    EXPECT_FLOAT_EQ(0.0f, a.control->GetLocalTime());
    AdvanceTo(10.5);
    EXPECT_TRUE(anim->Update(false));
    EXPECT_FLOAT_EQ(0.5f, a.control->GetLocalTime());
    anim->ResyncTime();
    EXPECT_DOUBLE_EQ(10.5, anim->GetLastUpdateTime());
}

// With equal weights the common period is (1 + 2) / 2 = 1.5 s. Each speed is the animation's own
// duration divided by that, so both finish a cycle together after 1.5 s.
TEST_F(AnimationBlendingTest, synchronisedLoopsOfOneLayerPlayAtTheWeightedMeanPeriod)
{
    AnimationInstance& one = Play(kShort, 1, 1.0f);
    AnimationInstance& two = Play(kLong, 1, 1.0f);
    anim->AdvanceAnimations();
    EXPECT_FLOAT_EQ(1.0f / 1.5f, one.control->GetPlaybackSpeed());
    EXPECT_FLOAT_EQ(2.0f / 1.5f, two.control->GetPlaybackSpeed());
}

TEST_F(AnimationBlendingTest, aOneCycleControlEndsAThirtiethOfASecondEarly)
{
    // The lookup hands back a counted reference, which is released at the end of the test.
    auto* resource = GetDBObjectAs<AnimationMotionData>(kShort);
    std::unique_ptr<animkit::AnimationBinding> binding;
    auto control = anim->CreateAnimationControl(*resource, 1, binding);
    EXPECT_FLOAT_EQ(1.0f - 0.033333335f, control->GetPlayLength());
    // A time past the end is held at the shortened play length, 1 - 0.0333 = 0.9667. With -1
    // cycles nothing is taken off, and the length is the full second.
    control->SetLocalTime(5.0f);
    EXPECT_FLOAT_EQ(1.0f - 0.033333335f, control->GetLocalTime());
    auto unlimited = anim->CreateAnimationControl(*resource, -1, binding);
    EXPECT_FLOAT_EQ(1.0f, unlimited->GetPlayLength());
    resource->Release();
}

// Dividing by a duration of 0 would give NaN, which would spread into the pose and the motion. The
// normalised time reads as 0, setting it has no effect, and motion can still be extracted.
TEST_F(AnimationBlendingTest, zeroLengthAnimationsHaveNoTimeAndNoMotion)
{
    AnimationInstance& empty = Play(kEmpty, 1, 1.0f);
    EXPECT_EQ(0.0f, anim->GetNormalizedTime(empty.handle));
    anim->SetNormalizedTime(empty.handle, 0.5f);
    EXPECT_EQ(0.0f, empty.control->GetLocalTime());
    Frame motion;
    EXPECT_TRUE(anim->ExtractMotion(0.0f, motion));
    EXPECT_FALSE(std::isnan(motion.origin.x));
}

TEST_F(AnimationBlendingTest, skinningMatricesAreTheIdentityInTheReferencePose)
{
    const BoneMatrix* skin = anim->GetSkinningMatrices();
    ASSERT_NE(nullptr, skin);
    // Elements 0, 5, 10 and 15 form the diagonal of the 4x4 matrix, hence the test on i % 5.
    for (std::uint32_t bone = 0; bone < 3; ++bone)
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, skin[bone].m[i], 1e-5f) << bone << ":" << i;
    const BoneMatrix* model = anim->GetModelMatrices();
    // Element 13 is the y translation. Bones 1 and 2 each add one unit to their parent, which
    // gives 2.
    EXPECT_FLOAT_EQ(2.0f, model[2].m[13]) << "the third bone sits two units up";
    EXPECT_EQ(nullptr, anim->GetBoneMatrix(3));
}

TEST_F(AnimationBlendingTest, aPlayingAnimationMovesTheBonesItDrives)
{
    AdvanceTo(0.0);
    Play(kLong, 1, 1.0f);
    anim->Update(false);
    AdvanceTo(1.0);
    ASSERT_TRUE(anim->Update(false));
    // One second into a two-second animation is half way, so bone 0 stands at x 0.5. Element 12
    // holds the x translation.
    EXPECT_NEAR(0.5f, anim->GetModelMatrices()[0].m[12], 1e-5f);
}

// The fixed pose is written to the caller's matrices only. Afterwards the component must show its
// own state again: bone 0 at 0.5 s of 2 s, so x 0.25, and a single entry in the priority list.
TEST_F(AnimationBlendingTest, aFixedPoseLeavesThePlayingAnimationsAlone)
{
    AdvanceTo(0.0);
    AnimationInstance& playing = Play(kLong, 1, 1.0f);
    anim->Update(false);
    AdvanceTo(0.5);
    anim->Update(false);
    const float before = playing.control->GetLocalTime();
    const std::vector<PoseOverrideEntry> pose{{kShort, 1.0f}};
    std::vector<BoneMatrix> out(3);
    anim->ComputeOverridePose(out.data(), &pose);
    EXPECT_FLOAT_EQ(before, playing.control->GetLocalTime());
    EXPECT_EQ(1u, anim->GetPriorityList().size());
    EXPECT_NEAR(0.25f, anim->GetModelMatrices()[0].m[12], 1e-5f) << "the playing pose is back";
    EXPECT_GT(out[0].m[12], 0.9f) << "the fixed pose near the short animation's end";
}

// No Update runs here; the motion covers the 1.5 s that the queue has advanced since Play.
// Limiting it to a single cycle would give at most 1.
TEST_F(AnimationBlendingTest, motionOfAnEndlessLoopIsNotCutBackByItsCycleLimit)
{
    AdvanceTo(0.0);
    Play(kMoving, 1, 1.0f);
    AdvanceTo(1.5);
    Frame motion;
    ASSERT_TRUE(anim->ExtractMotion(0.0f, motion));
    EXPECT_NEAR(1.5f, motion.origin.x, 1e-4f) << "a whole cycle plus half of the next";
    EXPECT_TRUE(anim->HasMotion());
}

TEST_F(AnimationBlendingTest, locomotionFromTwoLayersIsReportedAndStillAdds)
{
    ReportCapture reports;
    // The mode word is shared by the whole process, so it is saved here and put back before the
    // checks to keep it from affecting later tests.
    const std::uint32_t saved = GetProcessModeWord();
    SetProcessModeWord(0x40000001u);
    for (std::uint32_t layer : {1u, 2u}) {
        AnimationPlayParams params;
        params.animation = kShort;
        params.layer = layer;
        params.looping = true;
        params.locomotion = Vec3{0.0f, 2.0f, 0.0f};
        ASSERT_NE(0u, anim->Play(params));
    }
    Vec3 velocity;
    anim->GetLocomotion(1.0f, velocity);
    SetProcessModeWord(saved);
    // The layers' velocities are summed, 2 + 2, even though the overlap is reported.
    EXPECT_FLOAT_EQ(4.0f, velocity.y);
    EXPECT_TRUE(reports.Has("Found locomotion in at least two different animation layers (<Unknown>, <Unknown>)."));
}

} // namespace anim_blending_test
