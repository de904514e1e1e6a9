// Animation motion data: the stored form in the client's process mode (golden bytes written
// by hand), old versions, the weight count, dropping all-zero motion, and the motion queries.
#include "engine/shared/entity/desc/AnimationMotionData.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/entity/desc/VersionedArchives.h"
#include "support/Bytes.h"

namespace animation_motion_data_test {

using testsupport::Bytes;
using testsupport::HexBytes;

using versionedtest::Read;
using versionedtest::Write;

// Runs each test in the client's process mode. The mode word is global to the process, so TearDown
// puts the old one back even when a test has changed it again or stopped at a failed ASSERT.
class AnimationMotionDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
    }
    void TearDown() override { SetProcessModeWord(savedMode); }

    // Two seconds of motion that cover 2 units along x, so one unit per second; the expected
    // distances below follow from that. The caller owns the returned reference and must release
    // it.
    static AnimationMotionData* Walk()
    {
        auto* data = new AnimationMotionData();
        data->duration = 2.0f;
        data->value = 7;
        data->referenceFrame = std::make_unique<animkit::AnimatedReferenceFrame>();
        data->referenceFrame->duration = 2.0f;
        data->referenceFrame->samples = {{0, 0, 0, 0}, {2, 0, 0, 0}};
        data->trackWeights = {0.5f};
        return data;
    }

    std::uint32_t savedMode = 0;
};

// duration 2.0, value 7, frame present: 40 bytes (duration 2.0, two samples (0,0,0,0) and
// (2,0,0,0)); no uncompressed animation; one weight 0.5.
const char* const kRecord = "00000040 07000000 01"
                            "28000000 00000040 02000000"
                            "00000000 00000000 00000000 00000000"
                            "00000040 00000000 00000000 00000000"
                            "00000000"
                            "01 0000003F";

TEST_F(AnimationMotionDataTest, RecordMatchesGoldenBytesAndReadsBack)
{
    AnimationMotionData* data = Walk();
    EXPECT_BYTES_EQ(HexBytes(kRecord), Write(*data));
    data->Release();
    AnimationMotionData read;
    ASSERT_EQ(Read(HexBytes(kRecord), read), S_OK);
    EXPECT_TRUE(read.HasMotion());
    EXPECT_EQ(read.value, 7);
    EXPECT_EQ(read.GetTrackWeight(0), 0.5f);
    // A track beyond the stored weights counts with full weight, 1.0.
    EXPECT_EQ(read.GetTrackWeight(1), 1.0f);
    // The size covers the whole record, length words included: 62 bytes here.
    EXPECT_EQ(read.serializedSize, static_cast<std::int32_t>(HexBytes(kRecord).size()));
}

TEST_F(AnimationMotionDataTest, OldVersionsAndLongWeightListsFail)
{
    AnimationMotionData read;
    // The last argument is the version. Version 0 is refused in the client's mode, and the
    // duration still has its initial -1.0 afterwards.
    EXPECT_EQ(Read(HexBytes(kRecord), read, 0), E_FAIL);
    EXPECT_EQ(read.duration, -1.0f);

    Bytes damaged = HexBytes(kRecord);
    // The record ends with a count byte and one four-byte float, so the count is the fifth byte
    // from the end. 127 weights would need 508 bytes where 4 remain.
    damaged[damaged.size() - 5] = 0x7F; // 127 weights announced
    EXPECT_EQ(Read(damaged, read), E_FAIL);
    EXPECT_TRUE(read.trackWeights.empty());

    // Outside the client's mode the versions are not asked and no weights are stored.
    SetProcessModeWord(0);
    // Duration, value and a zero presence byte for the frame: nine bytes make a complete record in
    // this mode.
    const Bytes plain = HexBytes("00000040 07000000 00");
    EXPECT_EQ(Read(plain, read, 0), S_OK);
    EXPECT_FALSE(read.HasMotion());
}

TEST_F(AnimationMotionDataTest, MotionThatIsZeroEverywhereIsDropped)
{
    AnimationMotionData* data = Walk();
    // Both samples hold a nonzero component, but each is below 0.001 in magnitude, the negative
    // one included.
    data->referenceFrame->samples = {{0.0005f, 0, 0, 0}, {0, 0, -0.0009f, 0}};
    AnimationMotionData read;
    ASSERT_EQ(Read(Write(*data), read), S_OK);
    EXPECT_FALSE(read.HasMotion());
    data->Release();
}

TEST_F(AnimationMotionDataTest, MotionBetweenTimesClampsBothEnds)
{
    AnimationMotionData* data = Walk();
    Frame motion;
    // The second argument is a length, not an end time: 1.5 + 1.0 is cut back to the duration 2.0,
    // which leaves half a second and so 0.5 units.
    data->GetMotion(1.5f, 1.0f, motion);
    EXPECT_FLOAT_EQ(motion.origin.x, 0.5f) << "1.5 to 2.0";
    data->GetMotion(-1.0f, 0.5f, motion);
    EXPECT_FLOAT_EQ(motion.origin.x, 0.0f) << "0 to 0";
    Frame ten;
    Frame many;
    data->GetLoopMotion(10, ten);
    // 25 loops of 2 units would be 50, yet the result equals the 20 of ten loops, so the loop
    // count is capped.
    data->GetLoopMotion(25, many);
    EXPECT_FLOAT_EQ(ten.origin.x, 20.0f);
    EXPECT_EQ(many.origin.x, ten.origin.x);
    // A negative count runs the motion backwards: -2 loops of 2 units give -4.
    data->GetLoopMotion(-2, motion);
    EXPECT_FLOAT_EQ(motion.origin.x, -4.0f);

    AnimationMotionData copy;
    ASSERT_TRUE(data->CopyTo(copy));
    EXPECT_TRUE(copy.HasMotion());
    EXPECT_EQ(copy.GetTrackWeight(0), 0.5f);
    data->Release();

    AnimationMotionData fresh;
    EXPECT_EQ(fresh.duration, -1.0f);
    // motion still holds -4 from above, so this also shows that an object without motion
    // overwrites the output with the identity frame.
    fresh.GetLoopMotion(3, motion);
    EXPECT_TRUE(motion == Frame());
}

} // namespace animation_motion_data_test
