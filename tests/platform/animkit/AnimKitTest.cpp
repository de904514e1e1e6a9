// The animation kit: the stored skeleton form (golden bytes written by hand) and the blobs it
// refuses, the pose utility, the Newton reciprocal and inverse, and root motion between times.
#include "platform/animkit/AnimKit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/Bytes.h"

namespace animkit_test {

using testsupport::Bytes;
using testsupport::HexBytes;
using namespace animkit;

// name "s"; 2 bones: "a" (lock 1, parent -1, translation (1, 2, 3)), "b" (lock 0, parent 0,
// translation (0, 0, 1), scale 2).
const char* const kSkeleton = "01000000 73"
                              "02000000"
                              "01000000 61 01 FFFF"
                              "0000803F 00000040 00004040 00000000"
                              "00000000 00000000 00000000 0000803F"
                              "0000803F 0000803F 0000803F 00000000"
                              "01000000 62 00 0000"
                              "00000000 00000000 0000803F 00000000"
                              "00000000 00000000 00000000 0000803F"
                              "00000040 00000040 00000040 00000000";

// Builds in memory the same skeleton that kSkeleton spells out in bytes, so the two have to change
// together. The rotations and the first bone's scale are left to the defaults of QsTransform,
// which the golden bytes show to be the identity.
Skeleton TwoBones()
{
    Skeleton s;
    s.name = "s";
    s.bones = {{"a", true}, {"b", false}};
    s.parentIndices = {-1, 0};
    s.referencePose.resize(2);
    s.referencePose[0].translation = {1, 2, 3, 0};
    s.referencePose[1].translation = {0, 0, 1, 0};
    s.referencePose[1].scale = {2, 2, 2, 0};
    return s;
}

TEST(AnimKitTest, SkeletonMatchesGoldenBytesAndReadsBack)
{
    EXPECT_BYTES_EQ(HexBytes(kSkeleton), WriteSkeleton(TwoBones()));
    const Bytes bytes = HexBytes(kSkeleton);
    Skeleton read;
    ASSERT_TRUE(ReadSkeleton(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.BoneCount(), 2u);
    EXPECT_TRUE(read.bones[0].lockTranslation);
    EXPECT_EQ(read.bones[1].name, "b");
    EXPECT_EQ(read.parentIndices[1], 0);
}

TEST(AnimKitTest, BlobsThatDoNotParseLeaveNothing)
{
    Bytes bytes = HexBytes(kSkeleton);
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    // Offsets into the golden blob: the bone count, the first lock flag, the second parent.
    for (const Case& c : {Case{"boneCountBeyondBytes", 5, 0x7F}, Case{"lockFlagNotABool", 14, 2},
                          Case{"parentIsTheBoneItself", 71, 0x01}}) {
        // A fresh copy for each case keeps the damage to a single byte. Offset 5 follows four
        // length bytes and one name byte, so 0x7F there claims 127 bones, far more than the blob
        // holds.
        Bytes damaged = bytes;
        damaged[c.offset] = c.value;
        // The output starts out filled, so a bone count of zero afterwards shows that a failed
        // read clears it.
        Skeleton read = TwoBones();
        EXPECT_FALSE(ReadSkeleton(damaged.data(), damaged.size(), read)) << c.name;
        EXPECT_EQ(read.BoneCount(), 0u) << c.name;
    }
    Skeleton read;
    EXPECT_FALSE(ReadSkeleton(bytes.data(), bytes.size() - 1, read)) << "truncated";
    bytes.push_back(0);
    EXPECT_FALSE(ReadSkeleton(bytes.data(), bytes.size(), read)) << "trailing bytes";
    EXPECT_FALSE(ReadSkeleton(nullptr, 0, read));
}

TEST(AnimKitTest, ReciprocalAndInverseUndoATransform)
{
    // The tolerance is relative because the Newton result is an approximation: for 10 it allows
    // 1e-6 around 0.1.
    for (float x : {0.5f, 1.0f, 2.0f, 3.0f, 10.0f})
        EXPECT_NEAR(ReciprocalNewton(x), 1.0f / x, 1e-5f * (1.0f / x)) << x;

    QsTransform t;
    t.translation = {1, -2, 3, 0};
    const float half = std::sqrt(0.5f);
    t.rotation = {0, 0, half, half}; // 90 degrees about z
    // Unequal scales expose mixed-up axes, and the 1 in the fourth lane lets the check below show
    // that Inverse leaves 0 there, not a reciprocal.
    t.scale = {2, 4, 0.5f, 1};
    const QsTransform inverse = Inverse(t);
    EXPECT_EQ(inverse.scale[3], 0.0f);
    EXPECT_NEAR(inverse.scale[1], 0.25f, 1e-6f);
    const QsTransform identity = Multiply(inverse, t);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(identity.translation[i], 0.0f, 1e-5f) << i;
    // A quaternion and its negation are the same rotation, so w may come out as 1 or -1.
    EXPECT_NEAR(std::fabs(identity.rotation[3]), 1.0f, 1e-6f);
}

TEST(AnimKitTest, ModelPoseChainsParents)
{
    const Skeleton s = TwoBones();
    QsTransform model[2];
    ModelFromLocal(s, s.referencePose.data(), model);
    // The parent's z of 3 plus the child's local z of 1 gives 4, as the parent neither turns nor
    // scales that offset.
    EXPECT_EQ(model[1].translation[2], 4.0f);
    EXPECT_EQ(model[1].scale[0], 2.0f);
}

TEST(AnimKitTest, RootMotionBetweenTimesAndLoops)
{
    AnimatedReferenceFrame frame;
    frame.duration = 2.0f;
    // Three samples over two seconds lie one second apart: x is 0 at 0 s, 1 at 1 s and 4 at 2 s.
    frame.samples = {{0, 0, 0, 0}, {1, 0, 0, 0}, {4, 0, 0, 0}};
    EXPECT_NEAR(frame.GetDeltaReferenceFrame(0.0f, 1.0f, 0).translation[0], 1.0f, 1e-6f);
    // At 1.5 s x is halfway between 1 and 4, so the motion since 1 s is 2.5 - 1 = 1.5.
    EXPECT_NEAR(frame.GetDeltaReferenceFrame(1.0f, 1.5f, 0).translation[0], 1.5f, 1e-6f);
    // A whole loop adds the full motion of 4, so two loops between equal times give 8 and one
    // backward loop gives -4.
    EXPECT_NEAR(frame.GetDeltaReferenceFrame(0.0f, 0.0f, 2).translation[0], 8.0f, 1e-5f);
    EXPECT_NEAR(frame.GetDeltaReferenceFrame(0.0f, 0.0f, -1).translation[0], -4.0f, 1e-5f);
    EXPECT_FALSE(frame.IsZero(0.001f));
    const auto bytes = WriteReferenceFrame(frame);
    AnimatedReferenceFrame read;
    ASSERT_TRUE(ReadReferenceFrame(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.samples.size(), 3u);
    EXPECT_FALSE(ReadReferenceFrame(bytes.data(), bytes.size() - 4, read));
}

} // namespace animkit_test
