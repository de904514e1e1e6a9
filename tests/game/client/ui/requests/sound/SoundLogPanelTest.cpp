// The sound log's ring (25 entries, newest first), what the list shows while logging is on and
// how hiding the panel empties it.
#include "game/client/ui/requests/sound/SoundLogPanel.h"

#include <gtest/gtest.h>

#include <numeric>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace sound_log_test {

// Pushing 1 to 26 into 25 places drops the 1 and leaves 2 to 26.
TEST(SoundLogRingTest, theTwentySixthEntryDropsTheOldestAndEntriesComeNewestFirst)
{
    SoundLogRing ring;
    std::uint32_t newest = 0;
    // An empty ring reports that it has no newest entry by returning false.
    EXPECT_FALSE(ring.Newest(newest));
    for (std::uint32_t value = 1; value <= 26; ++value) ring.Push(value);
    EXPECT_EQ(ring.Count(), 25u);
    std::vector<std::uint32_t> expected(25);
    // Filling through reverse iterators writes 2 into the last place and counts up to 26 in the
    // first, which is the newest-first order Entries must return.
    std::iota(expected.rbegin(), expected.rend(), 2u);
    EXPECT_EQ(ring.Entries(), expected);
    ASSERT_TRUE(ring.Newest(newest));
    EXPECT_EQ(newest, 26u);
    ring.Reset();
    EXPECT_EQ(ring.Count(), 0u);
    EXPECT_TRUE(ring.Entries().empty());
    // A push after a reset must give one entry alone; none of the 25 earlier values may come back.
    ring.Push(7);
    EXPECT_EQ(ring.Entries(), std::vector<std::uint32_t>{7});
}

class SoundLog : public ::testing::Test {
protected:
    // Registered before the test builds its panel, which is made from its class id.
    SoundLog() { RegisterGameUIFactories(&kit.World().Manager()); }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
};

TEST_F(SoundLog, entriesLoggedWhileOffShowAtTheNextEntryWithLoggingOnAndHidingEmptiesTheLog)
{
    ElementDesc desc = uitest::MakeDesc(0x640, SoundLogPanel::kClassId, 0, 0, 200, 200);
    desc.AddChild(uitest::MakeDesc(SoundLogPanel::kLogList, 7, 0, 0, 100, 100));
    desc.AddChild(uitest::MakeDesc(SoundLogPanel::kLoggingOn, 14, 110, 0, 20, 10));
    desc.AddChild(uitest::MakeDesc(SoundLogPanel::kLoggingOff, 14, 140, 0, 20, 10));
    auto* panel = static_cast<SoundLogPanel*>(kit.World().Build(desc)->IsA(SoundLogPanel::kClassId));
    ASSERT_NE(panel, nullptr);
    // The first entry comes through the client's notice and the second by a direct call, so both
    // ways into the log are covered. Logging is still off, yet the ring keeps both.
    ECM_Client::SendNotice_000000D0(5);
    panel->AddEntry(6);
    EXPECT_EQ(panel->GetRing().Count(), 2u) << "the client's notice reaches the log";
    EXPECT_FALSE(panel->IsLogging());
    UIMessage on;
    on.type = SoundLogPanel::kClickedMessage;
    on.targetId = SoundLogPanel::kLoggingOn;
    on.target = panel->FindDescendant(SoundLogPanel::kLoggingOn);
    panel->HandleMessage(on);
    EXPECT_TRUE(panel->IsLogging());
    panel->AddEntry(7);
    // The ring holds 5 and 6 from before the switch as well as 7, so turning logging on does not
    // start a new log.
    EXPECT_EQ(panel->GetRing().Entries(), (std::vector<std::uint32_t>{7, 6, 5}));
    // Hiding does two things: it empties the ring and turns logging off, so a panel shown again
    // starts from the beginning.
    panel->OnShownOnScreenChanged(false);
    EXPECT_EQ(panel->GetRing().Count(), 0u);
    EXPECT_FALSE(panel->IsLogging());
}

} // namespace sound_log_test
