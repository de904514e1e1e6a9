// UI sound requests: nothing for sound 0, no manager or an unknown key.
#include "game/client/ui/blocks/services/UISounds.h"

#include <gtest/gtest.h>

#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "support/gameui/GameUITestKit.h"

namespace ui_sounds_test {

// Sends sound requests to a recording sink and checks what arrives: nothing for sound 0, a missing
// manager or an unknown key, and otherwise the sound, volume, factor and flags. Each test makes
// its own sink, so its request list starts afresh.
TEST(UISounds, soundZeroAndAMissingManagerMakeNoRequest)
{
    gameuitest::RecordingSoundSink sink;
    PlayUISound(0);
    // Preset to a value other than 0, so that an untouched handle cannot pass for the expected
    // zero result.
    std::uint32_t handle = 7;
    EXPECT_EQ(PlayUISoundWithHandle(handle, 0, 1.0f, 4), 0u);
    EXPECT_TRUE(sink.requests.empty());
    sink.available = false;
    PlayUISound(0x0A000001);
    handle = 7;
    EXPECT_EQ(PlayUISoundWithHandle(handle, 0x0A000001, 1.0f, 4), 0u) << "a zero handle without a manager";
    EXPECT_TRUE(sink.requests.empty());
}

TEST(UISounds, requestsCarryTheVolumeTheFactorAndTheFlagsOfTheirKind)
{
    gameuitest::RecordingSoundSink sink;
    PlayUISoundAtVolume(0x0A000001, 0.5f);
    std::uint32_t handle = 0;
    EXPECT_EQ(PlayUISoundWithHandle(handle, 0x0A000002, 1.0f, 4), 101u) << "the manager's handle";
    EXPECT_EQ(handle, 101u);
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].sound, 0x0A000001u);
    EXPECT_FLOAT_EQ(sink.requests[0].volume, 0.5f);
    // A request without a handle carries factor 0 and flags 3; one with a handle carries the
    // caller's factor, here 4, and flags 2.
    EXPECT_FLOAT_EQ(sink.requests[0].factor, 0.0f);
    EXPECT_EQ(sink.requests[0].flags, 3u);
    EXPECT_FLOAT_EQ(sink.requests[1].factor, 4.0f);
    EXPECT_EQ(sink.requests[1].flags, 2u);
    sink.refuse = true;
    // The handle still holds 101 from the accepted request, and that old value must not be
    // returned.
    EXPECT_EQ(PlayUISoundWithHandle(handle, 0x0A000002, 1.0f, 4), 0u) << "a refused request keeps no handle";
}

TEST(UISounds, keyedSoundsPlayOnlyWhatTheTableHolds)
{
    gameuitest::RecordingSoundSink sink;
    // The keyed table is shared by the whole process, so it is emptied before the unknown key is
    // tried and again at the end.
    ClearGameUISharedTables();
    PlayKeyedUISound(0x100000001ull);
    EXPECT_TRUE(sink.requests.empty());
    GetKeyedSoundTable().Set(0x100000001ull, 0x0A000009);
    PlayKeyedUISound(0x100000001ull);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].sound, 0x0A000009u);
    ClearGameUISharedTables();
}

} // namespace ui_sounds_test
