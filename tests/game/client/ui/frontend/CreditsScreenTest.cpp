/*
 * Checks the credits screen's static calculations for scroll time, picture position and track
 * order, then its reaction to an input command. The last test runs a real screen against fake
 * ports and front-end data, and checks the clean-up after the screen has been destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/client/ui/frontend/CreditsScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

namespace credits_test {

class CreditsRequests final : public FrontEndData {
public:
    CreditsRequests() { SetFrontEndData(this); }
    ~CreditsRequests() override { SetFrontEndData(nullptr); }
    void RequestScreen(std::uint32_t screen, const StringInfo*) override { requests.push_back(screen); }
    std::vector<std::uint32_t> requests;
};

class CreditsFake final : public CreditsPorts {
public:
    // Time stands still, so no result depends on how long a test runs.
    double Now() override { return 5.0; }
    bool GetScreenSize(std::int32_t&, std::int32_t&) override { return false; }
    bool ShowPicture(UIElement&, DID, std::int32_t&, std::int32_t&) override { return false; }
    bool HasSound() override { return true; }
    bool IsPlaying(std::uint32_t) override { return false; }
    // Handles count up from 1, so a started track never gets 0, the value the last test expects
    // once the music is gone.
    std::uint32_t PlayTrack(DID) override { return ++tracks; }
    void StopTrack(std::uint32_t handle, float) override { stopped.push_back(handle); }
    std::uint32_t ShowEndDialog() override { return ++dialogs; }
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    std::uint32_t tracks = 0, dialogs = 0;
    std::vector<std::uint32_t> stopped, closed;
};

} // namespace credits_test

using namespace credits_test;

TEST(CreditsScreen, theScrollTimeShouldFollowTheTextAndPicturesStayOnTheScreen)
{
    // 400 / 200 * 1.0 gives 2.0. A first argument of 0 still gives a time above zero, here 3.0.
    EXPECT_FLOAT_EQ(CreditsScreen::ScrollDuration(400.0f, 200.0f, 1.0f, 4), 2.0f);
    EXPECT_FLOAT_EQ(CreditsScreen::ScrollDuration(0.0f, 200.0f, 3.0f, 1), 3.0f);
    std::int32_t x = 0, y = 0;
    // Positions scale from 1024 x 768 to the screen: 512 * 2048 / 1024 = 1024.
    CreditsScreen::PlacePicture(512, 384, 2048, 1536, 100, 100, x, y);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 768);
    // The right and bottom edges limit the position to 1024 - 100 = 924 and 768 - 100 = 668.
    CreditsScreen::PlacePicture(1000, 760, 1024, 768, 100, 100, x, y);
    EXPECT_EQ(x, 924);
    EXPECT_EQ(y, 668);
    // The picture is larger than the screen, so the limit would be negative; zero wins.
    CreditsScreen::PlacePicture(-50, 10, 800, 600, 900, 700, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(CreditsScreen, musicShouldCycleThroughTheListAndAnEmptyListPlayNothing)
{
    EXPECT_EQ(CreditsScreen::NextTrack(0, 3), 0u);
    // The index wraps: 4 modulo 3 is 1. An empty list has no valid index, hence the empty
    // optional.
    EXPECT_EQ(CreditsScreen::NextTrack(4, 3), 1u);
    EXPECT_FALSE(CreditsScreen::NextTrack(7, 0).has_value());
}

TEST(CreditsScreen, anInputCommandShouldEndTheCreditsWithTheDialogAndTheCharacterScreen)
{
    CreditsRequests data;
    CreditsFake ports;
    data.SetMusicHandle(9);
    {
        CreditsScreen screen(ports);
        screen.OnUpdateRequest(7, 0);
        EXPECT_TRUE(data.requests.empty());
        screen.OnUpdateRequest(CreditsScreen::kInputKind, 145);
        // The repeated command must not add a second dialog or screen request.
        screen.OnUpdateRequest(CreditsScreen::kInputKind, 145);
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000005});
        EXPECT_EQ(ports.dialogs, 1u);
        EXPECT_EQ(screen.GetTracksStarted(), 0u);
    }
    EXPECT_EQ(ports.closed, std::vector<std::uint32_t>{1});
    EXPECT_EQ(ports.stopped, std::vector<std::uint32_t>{9});
    EXPECT_EQ(data.GetMusicHandle(), 0u);
}
