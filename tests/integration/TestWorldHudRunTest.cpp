// The test world's heads-up display in a window, as a player meets it: the developer panel (the
// frame rate) is off when the player enters the world, and its key opens and closes it like any
// game window. The cases check the client's log and its screenshots by structure. Without a
// display they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/CutTexts.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WindowMeasures.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerText.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/frontend/TestWorldSupportPanel.h"
#include "integration/support/items/TestWorldAuction.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/items/TestWorldNpcTrade.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/items/TestWorldSlotList.h"
#include "integration/support/items/TestWorldStore.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/items/TestWorldTargetItem.h"
#include "integration/support/items/TestWorldTryOnDialog.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldCategoryTabs.h"
#include "integration/support/panels/TestWorldCommandMenu.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/panels/TestWorldTabbedWindow.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldNoticeMessage.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/records/TestWorldQuest.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/social/TestWorldMail.h"
#include "integration/support/social/TestWorldMessageLines.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/world/TestWorldEntityInfo.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/world/TestWorldTrackedEntity.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kHudStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kHudEscapeKey = 0xFF1B, kHudPrintKey = 0xFF61;
constexpr int kHudNearWhite = 200;
// The frame rate's label ("60.0 FPS") lights this many pixels at the least.
constexpr int kHudRatePixels = 40;

// The near-white (text) pixels of a rectangle of a picture.
int HudTextPixels(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (std::min({pixel[0], pixel[1], pixel[2]}) > kHudNearWhite) ++count;
        }
    return count;
}

} // namespace

// Each case starts a client of its own: it changes what a later case would find (a window left
// open, an item or a letter handled) or reads what only a fresh client shows, as the line over
// it says, and its waits take the first log line of a kind for its own. The two-minute tours of
// the key and command tables share clients among their parts instead (TwoMinuteTours).
class TestWorldHudScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::PrepareClientDisplay(m_ownDisplay, m_display, ScreenWidth(),
                                                                      ScreenHeight(), kHudStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        // The cases tell windows by their colours against a picture from before, the tours two
        // minutes apart too: the light holds.
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout(testworld::kStillDayLength)));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
        // A display of another size than the layouts' own: the window takes its whole size, as a
        // player who chose that size has it.
        if (ScreenWidth() != testworld::kHudDesignWidth || ScreenHeight() != testworld::kHudDesignHeight) {
            ASSERT_TRUE(testworld::WriteWindowSizePreference(m_home.DataHome() + "/Qorin/UserPreferences.ini",
                                                             ScreenWidth(), ScreenHeight()));
        }
    }

    // The size of the display the client's window fills.
    virtual int ScreenWidth() const { return testworld::kHudDesignWidth; }
    virtual int ScreenHeight() const { return testworld::kHudDesignHeight; }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kHudStepLimit); }
    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // Waits until the text is in the log more often than it was.
    bool WaitForAnother(const std::string& text, std::size_t before)
    {
        return testsupport::WaitForAnotherText(LogPath(), text, before, m_client, kHudStepLimit);
    }

    // With the plug-in: the test world's plug-in loaded, its navy output window in the left column.
    void EnterWorld(bool withPlugin = false)
    {
        if (withPlugin) {
            ASSERT_TRUE(testworld::WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester"));
        }
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        if (m_walkerStands) testworld::StopWalkingCharacter(m_server);
        m_server.Start();
        ASSERT_TRUE(m_chat.IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(Work(), m_chat.GetPort()));
        testworld::QueueTestWorldChat(m_chat, LogPath());
        m_chat.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        testworld::AddChatServerOptions(arguments, m_chat.GetPort());
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kHudStepLimit, m_window))
            << Everything();
        ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
        if (withPlugin) {
            ASSERT_TRUE(WaitForLog("Plug-ins: auto-load ran (1 plug-ins)")) << Everything();
        }
    }

    // The tours' world: the plug-in loaded, the walker standing where it enters, and the items the
    // server gives after entry in the bags (their second showing) before the first window opens.
    // A walking walker leaves its silhouette where a picture before a window had it, and the end of
    // its walk, a minute in, leaves a second one where it stopped: together more than a small
    // window's worth of pixels that stay after Escape, which the tour would take for the window.
    void EnterTourWorld()
    {
        m_walkerStands = true;
        ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
        ASSERT_TRUE(WaitForAnother("Inventory: 6 bags shown (9 slots)", 1)) << Everything();
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    // `cued`: the pictures themselves are what the case waits for, so the screenshot key goes
    // without the settle when the window has the focus (a picture too early is only taken again).
    // A wait that gives up names the picture it waited for.
    template <class Shows>
    testsupport::Picture ShotUntil(const std::string& label, Shows shows, bool cued = false)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, cued); }, shows, what.c_str());
    }

    // The client's picture, taken with its screenshot key; empty when none came.
    testsupport::Picture Shot(const std::string& label, bool cued = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(cued ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kHudPrintKey)
                         : testsupport::PressKeyInWindow(m_display, m_window.id, kHudPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-hud-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    int RatePixels(const testsupport::Picture& shot) const
    {
        using R = testworld::FrameRatePlace;
        return HudTextPixels(shot, R::kX, R::kY, R::kWidth, R::kHeight);
    }

    // The tours, over the key table's windows and the command table's commands from the one
    // named first to the one named last, the parts given in one client: every part's early round,
    // then, two minutes after the entry, every part's late round. A client's early rounds fill as
    // much of the two minutes as they can, so that it spends little of them waiting.
    struct TourPart {
        bool commands = false; // of the command table; else of the key table
        std::string first, last;
    };
    void TwoMinuteTours(const std::vector<TourPart>& parts);
    // A round of a stretch of the key table, its failures added to `failures`.
    void KeyRound(const std::string& firstLabel, const std::string& lastLabel, const char* when,
                  std::vector<std::string>& failures);
    // What a stretch of the command table carries from its early round to its late one.
    struct CommandTourState {
        std::vector<std::string> failures;
        std::map<std::string, testsupport::Picture> firstBefore; // a staying element's, before it first showed
        bool inReadyMode = false;
    };
    void CommandRound(const std::string& firstCommand, const std::string& lastCommand, const char* when,
                      CommandTourState& state);

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kHudStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-hud-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::TestWorldServer m_chat;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    bool m_walkerStands = false;
    // Each input waits for what it caused by its cue (a log line, a picture), not for a pause.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// The frame rate is off when the player enters the world; F12 shows it at its place above the
// countdown, the second F12 takes it away, and Escape closes it with the other windows. (It was
// once on from the start, over the world, with no key to turn it off.)
// Own client: it reads the frame rate off as the world is entered.
TEST_F(TestWorldHudScenario, theDeveloperPanelShouldBeOffUntilItsKeyOpensItAndCloseWithItsKeyOrEscape)
{
    static_assert(testworld::DeveloperPanelFrame::kWindow == 0x10002836);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string opens = "Panel manager: command 0x100000F0 opens window 0x10002836";
    const std::string closes = "Panel manager: command 0x100000F0 closes window 0x10002836";
    // Taken once the panel is drawn with the countdown, right under the frame rate's place.
    const int atStart = RatePixels(ShotUntil("developer-start", [&](const testsupport::Picture& shot) {
        using C = testworld::CountdownPlace;
        return HudTextPixels(shot, C::kX, C::kY, C::kWidth, C::kHeight) >= kHudRatePixels;
    }));

    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog(opens)) << Everything();
    const int shown = RatePixels(ShotUntil(
        "developer-shown", [&](const testsupport::Picture& shot) { return RatePixels(shot) >= kHudRatePixels; }));
    EXPECT_GE(shown, kHudRatePixels) << "F12 did not show the frame rate";
    EXPECT_LT(atStart, shown / 3) << "the frame rate showed before F12: " << atStart << " pixels against " << shown;

    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog(closes)) << Everything();
    EXPECT_LT(RatePixels(ShotUntil("developer-closed",
                                   [&](const testsupport::Picture& shot) { return RatePixels(shot) < shown / 3; })),
              shown / 3)
        << "the second F12 left the frame rate on";

    const std::size_t opened = Occurrences(opens);
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForAnother(opens, opened)) << Everything();
    EXPECT_GE(
        RatePixels(ShotUntil("developer-again",
                             [&](const testsupport::Picture& shot) { return RatePixels(shot) >= kHudRatePixels; })),
        kHudRatePixels)
        << "the third F12 did not show the frame rate";
    ASSERT_NO_FATAL_FAILURE(Press(kHudEscapeKey));
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: closing the open windows")) << Everything();
    EXPECT_LT(RatePixels(ShotUntil("developer-escaped",
                                   [&](const testsupport::Picture& shot) { return RatePixels(shot) < shown / 3; })),
              shown / 3)
        << "Escape left the frame rate on";
    EndCleanly();
}

namespace {

// Whether the pixel lies in the test plug-in's output window, which shows what the plug-in hears
// (the chat and the storage the commands open) and so changes with the commands but is none of
// their windows.
bool HudInPluginOutput(int x, int y)
{
    using O = testworld::TestPluginOutputPlace;
    return x >= O::kX && x < O::kX + O::kWidth && y >= O::kY && y < O::kY + O::kHeight;
}

// Where a tour's window opens and its frame's colour (none when width is 0). Where the frame
// meets the plug-in's output window the tour looks there, else at the frame's top rows: the
// window's own colour shows where it opens, and none of the plug-in's navy over it.
// A frame whose bars cover most of it (the command menu's entries) counts the bars' colour with
// its own.
struct HudFrame {
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    std::uint32_t barColour = 0; // none when 0
};

// Whether a window's pixel counts: the plug-in's output window is left out but where the window's
// own frame covers it. The command menu opens wholly over the output window: without its frame
// none of its pixels counted, and what the world changed meanwhile elsewhere (a chat line) was
// judged as the menu, left behind after Escape when it stayed.
bool HudCounted(int x, int y, const HudFrame& frame)
{
    const bool inFrame = x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
    return inFrame || !HudInPluginOutput(x, y);
}

// Whether two pixels differ strongly: a channel by more than 60.
bool HudPixelsDiffer(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::abs(a[0] - b[0]) > 60 || std::abs(a[1] - b[1]) > 60 || std::abs(a[2] - b[2]) > 60;
}

// How many pixels differ strongly (a channel by more than 60) between two pictures of one size,
// the plug-in's output window left out but for the window's frame.
int HudChangedPixels(const testsupport::Picture& before, const testsupport::Picture& after, const HudFrame& frame)
{
    if (before.width != after.width || before.height != after.height || before.bgr.empty()) return 0;
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (!HudCounted(x, y, frame)) continue;
            if (HudPixelsDiffer(before.At(x, y), after.At(x, y))) ++changed;
        }
    return changed;
}

// Of the pixels a window changed (from row firstRow down), how many it left (still as shown after
// it closed) and how many went back to the world as it was. A pixel that after closing matches
// neither picture is the world's own motion (the sky, the clock, the camp fire's flames) and
// counts for neither.
struct HudWindowPixels {
    int left = 0, back = 0;
};
// With a second picture taken after the window closed, a pixel counts as left only when it is as
// shown in both: the camp fire's flames, which flicker, match the open picture by chance in one.
HudWindowPixels HudWindowLeftAndBack(const testsupport::Picture& before, const testsupport::Picture& shown,
                                     const testsupport::Picture& closed, int firstRow, const HudFrame& frame,
                                     const testsupport::Picture* closedAgain = nullptr)
{
    HudWindowPixels pixels;
    const auto sameSize = [&](const testsupport::Picture& p) { return p.width == shown.width && p.height == shown.height; };
    if (!sameSize(before) || !sameSize(closed) || before.bgr.empty()) return pixels;
    if (closedAgain != nullptr && (!sameSize(*closedAgain) || closedAgain->bgr.empty())) closedAgain = nullptr;
    for (int y = firstRow; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (!HudCounted(x, y, frame)) continue;
            const std::uint8_t* was = before.At(x, y);
            const std::uint8_t* open = shown.At(x, y);
            const std::uint8_t* after = closed.At(x, y);
            if (!HudPixelsDiffer(was, open)) continue;
            if (!HudPixelsDiffer(after, was)) ++pixels.back;
            else if (!HudPixelsDiffer(after, open) &&
                     (closedAgain == nullptr || !HudPixelsDiffer(closedAgain->At(x, y), open)))
                ++pixels.left;
        }
    return pixels;
}

// The sky (the upper fifth of the picture, where the moon and the day's colours move) changes by
// itself more than a window's worth in seconds: two minutes in, the moon that moved while a
// window opened would count as pixels the window left.
int HudSkyRows(const testsupport::Picture& picture)
{
    return picture.height / 5;
}

// A window this large at the least shows where the world was (bag 2's strip, the smallest, is 220
// by 60 pixels); the world itself changes far less between two pictures a second apart.
constexpr int kHudWindowShown = 3000;

// A window closed when, of the pixels it changed below the sky, fewer are still as it showed them
// than went back to the world as it was, and those are at most a fifth of them or fewer than a
// shown window changes at the least. (The world's own motion stays so too: the chat's lines and
// the clock's digits; a window left behind is larger than that. A walking walker would stay so by
// two silhouettes at the end of its walk, which is why the tours' walker stands.)
bool HudWindowClosed(const HudWindowPixels& pixels)
{
    return pixels.left <= pixels.back && (pixels.left * 5 <= pixels.back || pixels.left < kHudWindowShown);
}

template <class F> constexpr HudFrame HudFrameOf()
{
    return {F::kX, F::kY, F::kWidth, F::kHeight, F::kColour};
}
template <class F> constexpr HudFrame HudFrameOf(std::uint32_t colour)
{
    return {F::kX, F::kY, F::kWidth, F::kHeight, colour};
}
// Bag 2 to 6 (F2 to F6), stacked below the backpack's window.
constexpr HudFrame HudOtherBag(int bag)
{
    using B = testworld::BagWindowFrame;
    return {B::kX, B::kY + B::kHeight + 4 + bag * (B::kOtherHeight + 4), B::kWidth, B::kOtherHeight, B::kColour};
}

struct HudStrip {
    int left = 0, top = 0, width = 0, height = 0;
    bool overPlugin = false;
    int Area() const { return width * height; }
};
HudStrip HudStripOf(const HudFrame& f)
{
    using O = testworld::TestPluginOutputPlace;
    HudStrip strip;
    strip.overPlugin = f.x < O::kX + O::kWidth && O::kX < f.x + f.width && f.y < O::kY + O::kHeight && O::kY < f.y + f.height;
    strip.left = f.x, strip.top = f.y, strip.height = std::min(30, f.height);
    int right = f.x + f.width;
    if (strip.overPlugin) {
        strip.left = std::max(f.x, O::kX);
        right = std::min(f.x + f.width, O::kX + O::kWidth);
        strip.top = std::max(f.y, O::kY);
        strip.height = std::min(30, O::kY + O::kHeight - strip.top);
    }
    strip.width = right - strip.left;
    return strip;
}

// Whether a pixel lies within 40 of the colour in each channel and nearer to it than to the other.
bool HudPixelNear(const std::uint8_t* pixel, std::uint32_t colour, std::uint32_t other)
{
    const auto distance = [pixel](std::uint32_t c) {
        return std::abs(pixel[0] - static_cast<int>(c & 0xFF)) + std::abs(pixel[1] - static_cast<int>((c >> 8) & 0xFF)) +
               std::abs(pixel[2] - static_cast<int>((c >> 16) & 0xFF));
    };
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    return std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40 &&
           distance(colour) < distance(other);
}

// The strip's pixels near the colour (or near the second colour, when one is given) rather than
// the other.
int HudStripPixels(const testsupport::Picture& picture, const HudStrip& strip, std::uint32_t colour, std::uint32_t other,
                   std::uint32_t secondColour = 0)
{
    int count = 0;
    for (int y = std::max(strip.top, 0); y < strip.top + strip.height && y < picture.height; ++y)
        for (int x = std::max(strip.left, 0); x < strip.left + strip.width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (HudPixelNear(pixel, colour, other) || (secondColour != 0 && HudPixelNear(pixel, secondColour, other)))
                ++count;
        }
    return count;
}
int HudFramePixels(const testsupport::Picture& picture, const HudFrame& f)
{
    return HudStripPixels(picture, HudStripOf(f), f.colour, testworld::TestPluginOutputPlace::kWindowColour, f.barColour);
}

// Whether the frame shows where it opens (over what stood there before, or at all when it stays
// from an earlier command).
bool HudFrameShows(const testsupport::Picture& before, const testsupport::Picture& shown, const HudFrame& f, bool anew)
{
    if (f.width == 0) return true;
    return HudFramePixels(shown, f) - (anew ? HudFramePixels(before, f) : 0) >= HudStripOf(f).Area() / 3;
}
bool HudFrameGone(const testsupport::Picture& before, const testsupport::Picture& closed, const HudFrame& f)
{
    return f.width == 0 || HudFramePixels(closed, f) - HudFramePixels(before, f) < HudStripOf(f).Area() / 10;
}

// What is wrong with a shown frame: past the screen's edge, not drawn in front where it opens,
// the plug-in's navy over it, a text inside it logged as cut since the log's offset.
void HudFrameFailures(const std::string& label, const HudFrame& f, const testsupport::Picture& before,
                      const testsupport::Picture& shown, bool anew, const std::string& log, std::size_t from,
                      std::vector<std::string>& failures)
{
    if (f.width == 0 || shown.bgr.empty()) return;
    if (f.x < 0 || f.y < 0 || f.x + f.width > shown.width || f.y + f.height > shown.height)
        failures.push_back(label + " stands past the screen's edge");
    const HudStrip strip = HudStripOf(f);
    if (!HudFrameShows(before, shown, f, anew))
        failures.push_back(label + ": its frame is not drawn in front where it opens (" +
                           std::to_string(HudFramePixels(shown, f)) + " of " + std::to_string(strip.Area()) + ")");
    if (strip.overPlugin) {
        using O = testworld::TestPluginOutputPlace;
        const int navy = HudStripPixels(shown, strip, O::kWindowColour, f.colour);
        if (navy >= strip.Area() / 10)
            failures.push_back(label + ": Hello's output window draws over it (" + std::to_string(navy) + " navy)");
    }
    for (const std::string& line : testsupport::CutTextsInside(log, from, f.x, f.y, f.width, f.height))
        failures.push_back(label + ": " + line);
}

// A window's rows of text (from its frame's top left, `count` of them `step` apart), each showing
// its text's ink: the list or the texts the window promises, not an empty frame. Rows without a
// text (the store's goods, a list of slots) show by their faces' colour instead, over a third of
// each row's place (an item's icon takes the middle of a slot's face); rows side by side stand
// `step` apart to the right.
struct HudRows {
    int x = 0, y = 0, width = 0, height = 0, count = 0, step = 0;
    const char* what = nullptr;
    std::uint32_t colour = 0; // 0: the rows show by their text's ink
    bool across = false;
    // Ink rows whose text stands whole: its ink spans at least this many pixel lines.
    int lines = 0;
};
// Each row shows at least what a short word of the test world's font lights.
constexpr int kHudRowInk = 20;
// A capital of the test world's font lights 13 pixel lines; one is left to the picture's blur.
constexpr int kHudCapitalLines = 12;
// The kinds of rows one window promises (its title, its list, its slots), each read by itself.
constexpr int kHudRowSets = 3;
using HudRowSets = std::array<HudRows, kHudRowSets>;
constexpr HudRows HudFaces(HudRows rows, std::uint32_t colour, bool across = false)
{
    rows.colour = colour;
    rows.across = across;
    return rows;
}
// Ink rows each of whose texts, led by a capital, shows over its full height: a text something
// draws over keeps ink in its middle and loses its top.
constexpr HudRows HudWhole(HudRows rows)
{
    rows.lines = kHudCapitalLines;
    return rows;
}

// What a row shows (its ink, or its face's colour nearer than the window's) and what it must.
struct HudRowShown {
    int pixels = 0, needed = 0;
    int lines = 0, linesNeeded = 0; // the ink's height, for rows that ask for it
    bool Shows() const { return pixels >= needed && lines >= linesNeeded; }
};
HudRowShown HudRowIn(const testsupport::Picture& shown, const testsupport::ScreenRect& frame, const HudRows& rows,
                     int row, std::uint32_t windowColour)
{
    const int left = frame.x + rows.x + (rows.across ? row * rows.step : 0);
    const int top = frame.y + rows.y + (rows.across ? 0 : row * rows.step);
    if (rows.colour == 0) {
        const testsupport::TextInk ink = testsupport::TextInkIn(shown, left, top, rows.width, rows.height);
        return {ink.pixels, kHudRowInk, ink.lines, rows.lines};
    }
    HudRowShown face{0, rows.width * rows.height / 3};
    for (int y = std::max(top, 0); y < top + rows.height && y < shown.height; ++y)
        for (int x = std::max(left, 0); x < left + rows.width && x < shown.width; ++x)
            if (HudPixelNear(shown.At(x, y), rows.colour, windowColour)) ++face.pixels;
    return face;
}

// The frame a window is measured by: the one the client logged showing since the log's offset
// that holds the most of the frame's colour drawn new; else the frame's own place (a part of the
// HUD shown before, which no line logs).
testsupport::ScreenRect HudMeasuredFrame(const HudFrame& f, const testsupport::Picture& before,
                                         const testsupport::Picture& shown, const std::string& log, std::size_t from,
                                         bool& logged)
{
    testsupport::ScreenRect frame;
    logged = testsupport::MeasureShownFrame(log, from, shown, before, f.colour, f.width * std::min(30, f.height) / 3,
                                            {f.x, f.y, f.width, f.height}, frame);
    if (!logged) frame = {f.x, f.y, f.width, f.height};
    return frame;
}

bool HudRowsShow(const testsupport::Picture& shown, const testsupport::ScreenRect& frame, const HudRowSets& sets,
                 std::uint32_t windowColour)
{
    for (const HudRows& rows : sets)
        for (int row = 0; row < rows.count; ++row) {
            const HudRowShown seen = HudRowIn(shown, frame, rows, row, windowColour);
            if (!seen.Shows()) return false;
        }
    return true;
}
bool HudHasRows(const HudRowSets& sets)
{
    return std::any_of(sets.begin(), sets.end(), [](const HudRows& rows) { return rows.count > 0; });
}

// What is wrong with a window by its measured frame: not the window's size, a tile of it as it was
// before the window showed (something stands over it there), a window the client drew in front of
// it, a colour of the HUD standing in it
// as it was (a line of its text, a strip thinner than a tile), a row of it without its text.
void HudMeasuredFailures(const std::string& label, const HudFrame& f, const HudRowSets& sets,
                         const testsupport::Picture& before, const testsupport::Picture& shown, const std::string& log,
                         std::size_t from, std::vector<std::string>& failures)
{
    if (f.width == 0 || shown.bgr.empty() || before.bgr.empty()) return;
    bool logged = false;
    const testsupport::ScreenRect measured = HudMeasuredFrame(f, before, shown, log, from, logged);
    // A part of the HUD (an alert's icon, a mode button) is measured by the panel holding it, whose
    // other places may wait empty: its tiles are asked over the part's own place.
    const bool part = measured.width > f.width + 16 || measured.height > f.height + 16;
    const testsupport::ScreenRect frame = part ? testsupport::ScreenRect{f.x, f.y, f.width, f.height} : measured;
    std::printf("Window %s: frame %s at %d,%d, %d x %d\n", label.c_str(), logged ? "shown" : "not logged, by its place",
                measured.x, measured.y, measured.width, measured.height);
    if (logged && !(measured.x <= f.x + 16 && measured.y <= f.y + 16 && measured.x + measured.width >= f.x + f.width - 16 &&
                    measured.y + measured.height >= f.y + f.height - 16))
        failures.push_back(label + ": the frame measured, " + std::to_string(measured.width) + " x " +
                           std::to_string(measured.height) + " at " + std::to_string(measured.x) + "," +
                           std::to_string(measured.y) + ", does not span the window's");
    const std::vector<testsupport::ScreenRect> unchanged = testsupport::UnchangedTiles(shown, before, frame, {});
    if (!unchanged.empty())
        failures.push_back(label + ": " + std::to_string(unchanged.size()) + " tiles of its frame as they were, from " +
                           std::to_string(unchanged[0].x) + "," + std::to_string(unchanged[0].y));
    // A window in front of it of like colours leaves no tile as it was: the client says what stood
    // over the frame it showed.
    if (logged && !part)
        for (const std::string& line : testsupport::StandingOverFrame(log, from, measured))
            failures.push_back(label + ": another window stands in front of it: " + line);
    for (const testsupport::HudColourStanding& hud :
         testsupport::HudColoursStandingIn(shown, before, frame, {}, {f.colour, f.barColour},
                                              testsupport::kHudColourStanding))
        failures.push_back(label + ": " + std::to_string(hud.pixels) + " pixels of " + hud.what +
                           " stand over it as they were");
    for (const HudRows& rows : sets)
        for (int row = 0; row < rows.count; ++row) {
            const HudRowShown seen = HudRowIn(shown, frame, rows, row, f.colour);
            if (rows.colour == 0)
                std::printf("Window %s: row %d's %s, %d ink pixels of %d, over %d lines\n", label.c_str(), row,
                            rows.what, seen.pixels, seen.needed, seen.lines);
            else
                std::printf("Window %s: row %d's %s, %d face pixels of %d\n", label.c_str(), row, rows.what,
                            seen.pixels, seen.needed);
            if (seen.pixels < seen.needed)
                failures.push_back(label + ": row " + std::to_string(row) + " shows no " + rows.what);
            else if (seen.lines < seen.linesNeeded)
                failures.push_back(label + ": row " + std::to_string(row) + "'s " + rows.what + " shows ink over only " +
                                   std::to_string(seen.lines) + " of its " + std::to_string(seen.linesNeeded) +
                                   " lines: something stands over it");
        }
}

// The windows the test world's keys open, each by its key (X's key symbol), and whether Escape
// closes it. (Escape once found the options window not open and opened the character menu over
// it: the window was the program's own, not the in-game root's.)
// With its frame, the tour checks it inside the screen, in front, with no text cut, and gone
// after it closes; a window smaller than a shown window's pixels (H's lamp) shows by its frame.
// A window whose content comes from the game's data logs it as it opens (the command menu's
// entries, built once the chat server's first line came: without them it opens empty).
struct HudKeyWindow {
    const char* label;
    unsigned long keySym;
    bool escapeCloses = true;
    HudFrame frame = {};
    int shownPixels = kHudWindowShown;
    const char* openLine = nullptr;
    // Measured by the frame the client logs, over all its tiles, with its rows' texts: the windows
    // a player once found empty or under another.
    bool measured = false;
    HudRowSets rows = {};
};
// A key's window measured by its logged frame, with the rows of text it promises.
constexpr HudKeyWindow HudMeasured(HudKeyWindow window, HudRows rows = {}, HudRows more = {}, HudRows yetMore = {})
{
    window.measured = true;
    window.rows = {rows, more, yetMore};
    return window;
}
// The command menu, over its entries' bars; it opens inside Hello's output window, which the
// changed-pixel count leaves out, so its frame is the evidence it shows.
constexpr HudFrame HudCommandMenu()
{
    using M = testworld::CommandMenuFrame;
    HudFrame frame = HudFrameOf<M>();
    frame.barColour = M::kEntryColour;
    return frame;
}
// The toggle indicator's lamp, which H lights inside its square; Escape leaves it lit, H again
// puts it out.
constexpr HudFrame HudToggleLamp()
{
    using T = testworld::ToggleIndicatorPlace;
    return {T::kX + T::kIndicatorInset, T::kY + T::kIndicatorInset, T::kSide - 2 * T::kIndicatorInset,
            T::kSide - 2 * T::kIndicatorInset, T::kIndicatorColour};
}
namespace tw = testworld;
const HudKeyWindow kHudKeyWindows[] = {
    {"options", 0x006F, true, HudFrameOf<tw::OptionsFrame>()},                     // O
    HudMeasured({"game-window", 0x006A, true, HudFrameOf<tw::GameWindowFrame>()},
                {tw::GameWindowFrame::kTitleX, tw::GameWindowFrame::kTitleY, tw::GameWindowFrame::kTitleWidth,
                 tw::GameWindowFrame::kTitleHeight, 1, 0, "title"}), // J
    {"social", 0x006B, true, HudFrameOf<tw::SocialWindowFrame>()},                 // K
    HudMeasured({"record-list", 0x006C, true, HudFrameOf<tw::RecordListFrame>()},
                {tw::RecordListFrame::kListX, tw::RecordListFrame::kListY, tw::RecordListFrame::kListWidth,
                 tw::RecordListFrame::kRowHeight, static_cast<int>(std::size(tw::scripts::kPlayerRecords)),
                 tw::RecordListFrame::kRowHeight, "record's name"}), // L
    {"crafting", 0x006E, true, HudFrameOf<tw::CraftingFrame>()},                   // N
    {"record-collection", 0x0075, true, HudFrameOf<tw::RecordCollectionFrame>()},  // U
    HudMeasured({"world-map", 0x006D, true, HudFrameOf<tw::WorldMapFrame>()}),    // M
    // X shows all six bags: the backpack's title and its four slots, and bags 2 to 6 stacked under it.
    HudMeasured({"bags", 0x0078, true, HudFrameOf<tw::BagWindowFrame>()},
                {tw::BagWindowFrame::kTitleX, tw::BagWindowFrame::kTitleY, tw::BagWindowFrame::kTitleWidth,
                 tw::BagWindowFrame::kTitleHeight, 1, 0, "backpack's title"},
                HudFaces({tw::BagWindowFrame::kGridX + tw::BagWindowFrame::kFaceInset,
                          tw::BagWindowFrame::kGridY + tw::BagWindowFrame::kFaceInset,
                          tw::BagWindowFrame::kSlotSize - 2 * tw::BagWindowFrame::kFaceInset,
                          tw::BagWindowFrame::kSlotSize - 2 * tw::BagWindowFrame::kFaceInset, 4,
                          tw::BagWindowFrame::kSlotSize, "backpack's slot"},
                         tw::BagWindowFrame::kSlotColour, true),
                {tw::BagWindowFrame::kTitleX, HudOtherBag(0).y - tw::BagWindowFrame::kY + tw::BagWindowFrame::kTitleY,
                 tw::BagWindowFrame::kTitleWidth, tw::BagWindowFrame::kTitleHeight, 5,
                 tw::BagWindowFrame::kOtherHeight + 4, "other bag's title"}), // X
    {"bag-2", 0xFFBF, true, HudOtherBag(0)},                                       // F2
    {"bag-3", 0xFFC0, true, HudOtherBag(1)},                                       // F3
    {"bag-4", 0xFFC1, true, HudOtherBag(2)},                                       // F4
    {"bag-5", 0xFFC2, true, HudOtherBag(3)},                                       // F5
    {"bag-6", 0xFFC3, true, HudOtherBag(4)},                                       // F6
    {"stat", 0x0067, true, HudFrameOf<tw::StatWindowFrame>()},                     // G
    {"mount", 0x0072, true, HudFrameOf<tw::MountWindowFrame>()},                   // R
    {"collection", 0x0062, true, HudFrameOf<tw::CollectionWindowFrame>()},         // B
    HudMeasured({"mailbox", 0x0069, true, HudFrameOf<tw::MailFrame>()},
                {tw::MailFrame::kListX + tw::MailFrame::kTextX, tw::MailFrame::kListY + tw::MailFrame::kSenderY,
                 tw::MailFrame::kTextWidth, tw::MailFrame::kTextHeight, 3, tw::MailFrame::kRowHeight, "letter's sender"}), // I
    HudMeasured({"game-roll", 0x007A, true, HudFrameOf<tw::RollWindowFrame>()},
                {10, 8, tw::RollWindowFrame::kTakeX - 10 - tw::RollWindowFrame::kTitleGap, 18, 1, 0, "title"}), // Z
    {"item-collection", 0x0063, true, HudFrameOf<tw::ItemCollectionFrame>()},      // C
    {"plug-in-manager", 0x0070, true, HudFrameOf<tw::PluginWindowFrame>()},        // P
    {"support", 0xFFC4, true, HudFrameOf<tw::SupportPanelFrame>()},                // F7
    {"social-tabs", 0xFFC5, true, HudFrameOf<tw::SocialTabsFrame>()},              // F8
    {"tracked-entity", 0xFFC6, true, HudFrameOf<tw::TrackedEntityFrame>()},        // F9
    {"player-text", 0xFFC7, true, HudFrameOf<tw::PlayerTextFrame>()},              // F10
    {"category-tabs", 0x0032, true, HudFrameOf<tw::CategoryTabsFrame>()},          // 2
    {"tabbed-window", 0x0033, true, HudFrameOf<tw::TabbedWindowFrame>()},          // 3
    {"countdown-list", 0xFF63, true, HudFrameOf<tw::CountdownListFrame>()},        // Insert
    {"entry-list", 0x002C, true, HudFrameOf<tw::NpcEntriesFrame>()},               // ,
    {"appearance", 0x0076, true, HudFrameOf<tw::AppearanceWindowFrame>()},         // V
    {"item-search", 0x0066, true, HudFrameOf<tw::ItemSearchFrame>()},              // F
    HudMeasured({"command-menu", tw::kCommandMenuKeySym, true, HudCommandMenu(), 0, "Command menu: opened with 2 entries"},
                {8, 8, tw::CommandMenuFrame::kWidth - 16, tw::CommandMenuFrame::kEntryHeight - 4, 2,
                 tw::CommandMenuFrame::kEntryHeight, "entry's caption"}), // F11
    {"developer", tw::kDeveloperPanelKeySym, true, HudFrameOf<tw::DeveloperPanelFrame>(), 0},  // F12
    HudMeasured({"toggle-indicator", tw::ToggleIndicatorPlace::kKeySym, false, HudToggleLamp(), 0}), // H
};
// What the root logs when Escape finds windows open to close.
constexpr char kClosingEscape[] = "gmGamePlayUI: Escape: closing the open windows";

} // namespace

// Each window a key of the test world opens shows where the world was, early in a run and two
// minutes in, with the test world's plug-in loaded: its frame inside the screen and in front where
// it opens (of Hello's output window too), no text in it cut, and Escape closes it again: after
// Escape the window's pixels are the world's.
void TestWorldHudScenario::KeyRound(const std::string& firstLabel, const std::string& lastLabel, const char* when,
                                    std::vector<std::string>& failures)
{
    const auto first = std::find_if(std::begin(kHudKeyWindows), std::end(kHudKeyWindows),
                                    [&](const HudKeyWindow& window) { return firstLabel == window.label; });
    const auto last = std::find_if(first, std::end(kHudKeyWindows),
                                   [&](const HudKeyWindow& window) { return lastLabel == window.label; });
    ASSERT_NE(last, std::end(kHudKeyWindows)) << "no key window from " << firstLabel << " to " << lastLabel;
    {
        // After the first, the picture before a window opens follows the settled picture of the
        // last window gone, with nothing done since: it needs no settle of its own.
        bool stillSinceLastPicture = false;
        for (const HudKeyWindow& window : std::span(first, last + 1)) {
            const std::string label = std::string(window.label) + "-" + when;
            const testsupport::Picture before = Shot(label + "-before", stillSinceLastPicture);
            stillSinceLastPicture = false;
            const std::size_t logFrom = Log().size();
            const std::size_t openLines = window.openLine != nullptr ? Occurrences(window.openLine) : 0;
            ASSERT_NO_FATAL_FAILURE(Press(window.keySym));
            if (window.openLine != nullptr && !WaitForAnother(window.openLine, openLines))
                failures.push_back(label + ": did not say \"" + window.openLine + "\"");
            // Taken once the window shows where the world was (or the machine's limit passed), with
            // its rows' texts drawn.
            const testsupport::Picture shown = ShotUntil(label, [&](const testsupport::Picture& shot) {
                bool logged = false;
                return HudChangedPixels(before, shot, window.frame) >= window.shownPixels &&
                       HudFrameShows(before, shot, window.frame, true) &&
                       (!HudHasRows(window.rows) ||
                        HudRowsShow(shot, HudMeasuredFrame(window.frame, before, shot, Log(), logFrom, logged),
                                    window.rows, window.frame.colour));
            });
            HudFrameFailures(label, window.frame, before, shown, true, Log(), logFrom, failures);
            if (window.measured) HudMeasuredFailures(label, window.frame, window.rows, before, shown, Log(), logFrom, failures);
            const std::size_t escapes = Occurrences(kClosingEscape);
            ASSERT_NO_FATAL_FAILURE(Press(window.escapeCloses ? kHudEscapeKey : window.keySym));
            if (window.escapeCloses && !WaitForAnother(kClosingEscape, escapes))
                failures.push_back(label + ": Escape found no window open");
            const int sky = HudSkyRows(before);
            // The first picture is taken as soon as the window is gone; the settled picture 300 ms
            // on is judged by itself too, so a window that comes back after Escape fails the row.
            const testsupport::Picture closed = ShotUntil(
                label + "-closed",
                [&](const testsupport::Picture& shot) {
                    return HudWindowClosed(HudWindowLeftAndBack(before, shown, shot, sky, window.frame)) &&
                           HudFrameGone(before, shot, window.frame);
                },
                true);
            std::this_thread::sleep_for(300ms);
            const testsupport::Picture closedAgain = Shot(label + "-closed-again");
            stillSinceLastPicture = true;
            const int opened = HudChangedPixels(before, shown, window.frame);
            const HudWindowPixels pixels = HudWindowLeftAndBack(before, shown, closed, sky, window.frame, &closedAgain);
            // The settled picture has no second one to tell the world's own flicker (the chat's
            // lines, the fire) from the window: fewer pixels as shown than a window shows at the
            // least are the world's, and a small window comes back by its frame.
            const HudWindowPixels settled = HudWindowLeftAndBack(before, shown, closedAgain, sky, window.frame);
            const bool frameBack = !HudFrameGone(before, closedAgain, window.frame);
            const bool cameBack = frameBack || (settled.left >= kHudWindowShown && !HudWindowClosed(settled));
            std::printf("Window %s (%s): %d pixels changed; after %s %d went back, %d stayed; settled %d back, %d as shown%s\n",
                        window.label, when, opened, window.escapeCloses ? "Escape" : "its key", pixels.back, pixels.left,
                        settled.back, settled.left, frameBack ? ", its frame back" : "");
            if (opened < window.shownPixels) failures.push_back(label + " does not show");
            else if (!HudWindowClosed(pixels) || !HudFrameGone(before, closed, window.frame))
                failures.push_back(label + " stays after it was closed");
            else if (cameBack)
                failures.push_back(label + " comes back after it was closed");
        }
    }
}

namespace {

// What the root logs when Escape finds windows or dialogs open to close.
constexpr char kHudClosingEscape[] = "gmGamePlayUI: Escape: closing the open ";
// A dialog that has the keyboard answers Escape itself, before the root hears it (as no).
constexpr char kHudDialogEscape[] = "UIDialogs: notice 21, dialog ";

// The chat commands of the test world, typed into the chat input line, with what each shows: a
// window (Escape closes it), or a change of a heads-up panel that stands all the time (the record
// list, the entity panel, the watch list), which the tour finds by its log line and leaves alone.
// A window's frame, where it has one, is checked as the key tour checks it; an element of the HUD
// that stays (an alert's button, the pet portrait) shows its frame and is left as it is.
struct HudCommand {
    const char* command;
    const char* panelLine = nullptr; // a panel command's log line; null for a window's command
    const char* escapeLine = kHudClosingEscape;
    HudFrame frame = {};
    bool stays = false;
    int shownPixels = kHudWindowShown;
    bool late = true; // also in the tour two minutes in
    // Measured by the frame the client logs, over all its tiles, with its rows' texts (as the
    // key tour's HudMeasured windows).
    bool measured = false;
    HudRowSets rows = {};
    // An element of the HUD whose place follows what else it holds: its frame from the log.
    HudFrame (*placed)(const std::string& log) = nullptr;
    bool readyMode = false; // the server puts the player in its ready mode with the command
};
constexpr HudCommand HudMeasured(HudCommand command, HudRows rows = {}, HudRows more = {}, HudRows yetMore = {})
{
    command.measured = true;
    command.rows = {rows, more, yetMore};
    return command;
}
// A window whose frame is the evidence it shows: how many pixels the entity choice panel changes
// depends on the grass's light behind it (over dark night grass its olive differs but little).
constexpr HudCommand HudShownByFrame(HudCommand command)
{
    command.shownPixels = 0;
    return command;
}
template <class F> constexpr HudCommand HudWindowCommand(const char* command, const char* escapeLine = kHudClosingEscape)
{
    return {command, nullptr, escapeLine, HudFrameOf<F>()};
}
template <class F> constexpr HudCommand HudPromptCommand(const char* command, std::uint32_t colour)
{
    return {command, nullptr, kHudClosingEscape, HudFrameOf<F>(colour)};
}
constexpr HudCommand HudStayingCommand(const char* command, HudFrame frame)
{
    return {command, nullptr, kHudClosingEscape, frame, true, 0};
}
// The alert's icon in the gameplay tray, whose buttons stand in a row from its left, the latest
// raised first: /queue's count, raised after the alert, stands before it. Its place follows from
// the tray's log of the alerts raised and withdrawn.
HudFrame HudAlertIconAfter(const std::string& log)
{
    using A = testworld::AlertTrayPlace;
    std::vector<int> buttons; // the alerts' ids, from the tray's left
    const std::string mark = "GameplayAlertTray: alert ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        int id = 0;
        unsigned shown = 0;
        char what[16] = {};
        if (std::sscanf(log.c_str() + at + mark.size(), "%d %15[a-z]; %u shown", &id, what, &shown) != 3) continue;
        // A raise the tray found no button for leaves the count as it was.
        if (std::string(what) == "raised" && shown > buttons.size()) buttons.insert(buttons.begin(), id);
        else if (std::string(what) == "withdrawn")
            buttons.erase(std::remove(buttons.begin(), buttons.end(), id), buttons.end());
    }
    const auto it = std::find(buttons.begin(), buttons.end(), static_cast<int>(A::kAlert));
    const int index = it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin());
    return {A::kX + index * A::kButtonSize + A::kIconInset, A::kY + A::kIconInset, A::kIconSize, A::kIconSize, A::kColour};
}
HudFrame HudAlertIcon()
{
    return HudAlertIconAfter({});
}
constexpr HudFrame HudAlertCount()
{
    using A = testworld::AlertTrayPlace;
    return {A::kX, A::kY, A::kButtonSize, A::kButtonSize, A::kCountColour};
}
constexpr HudCommand HudInReadyMode(HudCommand command)
{
    command.readyMode = true;
    return command;
}
HudCommand HudPlacedByLog(HudCommand command, HudFrame (*placed)(const std::string& log))
{
    command.placed = placed;
    return command;
}
constexpr HudFrame HudTargetActionPanel()
{
    using P = testworld::TargetActionPlace;
    return {P::kX, P::kY, P::kWidth, P::kHeight, P::kColour};
}
constexpr HudFrame HudPetButton()
{
    using P = testworld::PetPortraitPlace;
    return {P::kX + P::kBarX, P::kY + P::kBarY, P::kButtonSize, P::kButtonSize, P::kModeColours[0]};
}
constexpr HudFrame HudRecordLogEntry()
{
    using L = testworld::RecordLogPlace;
    return {L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour};
}
constexpr HudFrame HudRecordListEntry()
{
    using R = testworld::RecordListPlace;
    return {R::kX, R::kY, R::kWidth, R::kHeight, R::kEntryColour};
}
// The mailbox's rows stand this far apart as its list draws them, their bars 4 short of a row.
constexpr int kHudMailRowStep = testworld::MailFrame::kRowHeight - 4;
// The NPC offers' tree stacks its header and its offers this far apart.
constexpr int kHudOfferStep = 18;
// An NPC prompt's title line (the offer list's "A ferry gift", the offers' NPC).
constexpr HudRows kHudPromptTitle = {tw::NpcPromptFrame::kTitleX, tw::NpcPromptFrame::kTitleY,
                                     tw::NpcPromptFrame::kWidth - 2 * tw::NpcPromptFrame::kTitleX,
                                     tw::NpcPromptFrame::kTitleHeight, 1, 0, "title"};
const HudCommand kHudCommands[] = {
    HudWindowCommand<tw::WalletFrame>("/wallet"),
    HudWindowCommand<tw::OfferWindowFrame>("/offer"),
    // The store and the bank open over the chat window the player's layout restores at 808,480
    // (their second rows once stood under it).
    HudMeasured(HudWindowCommand<tw::StoreFrame>("/store"),
                HudFaces({tw::StoreFrame::kListX, tw::StoreFrame::kListY + 3, tw::StoreFrame::kListWidth,
                          tw::StoreFrame::kRowHeight - 10, 2, tw::StoreFrame::kRowHeight - 4, "goods' face"},
                         tw::StoreFrame::kRowColour),
                {tw::StoreFrame::kListX, tw::StoreFrame::kHeight - 30, tw::StoreFrame::kListWidth, 20, 1, 0,
                 "buy button's label"}),
    HudMeasured(HudWindowCommand<tw::AuctionFrame>("/auction"), {10, 8, 120, 18, 1, 0, "title"},
                HudFaces({tw::AuctionFrame::kListX, tw::AuctionFrame::kListY + 3, tw::AuctionFrame::kBidX,
                          tw::AuctionFrame::kRowHeight - 10, 2, tw::AuctionFrame::kRowHeight - 4, "listing's face"},
                         tw::AuctionFrame::kRowColour),
                HudFaces({tw::AuctionFrame::kListX + tw::AuctionFrame::kBidX, tw::AuctionFrame::kListY + tw::AuctionFrame::kPriceY,
                          tw::AuctionFrame::kPriceWidth, tw::AuctionFrame::kPriceHeight, 2, tw::AuctionFrame::kRowHeight - 4,
                          "listing's bid"},
                         tw::AuctionFrame::kBidColour)),
    HudWindowCommand<tw::MountWindowFrame>("/mount"),
    // Each stored item's name whole (the other display mode's rows once drew over the first's
    // start), and the light-blue icon at the end of the second row, whose item has a picture.
    HudMeasured(HudWindowCommand<tw::BankFrame>("/bank"), {10, 8, 120, 18, 1, 0, "title"},
                HudWhole({tw::BankFrame::kListX + tw::BankFrame::kNameX, tw::BankFrame::kListY + 4,
                          tw::BankFrame::kIconX - tw::BankFrame::kNameX, tw::BankFrame::kRowHeight - 8, 2,
                          tw::BankFrame::kRowHeight, "stored item's name"}),
                HudFaces({tw::BankFrame::kListX + tw::BankFrame::kIconX,
                          tw::BankFrame::kListY + tw::BankFrame::kRowHeight + tw::BankFrame::kIconY,
                          tw::BankFrame::kIconSide, tw::BankFrame::kIconSide, 1, 0, "second item's icon"},
                         tw::BankFrame::kIconColour)),
    HudWindowCommand<tw::MessageLinesFrame>("/message"),
    HudMeasured(HudWindowCommand<tw::MailFrame>("/mail"),
                {tw::MailFrame::kListX + tw::MailFrame::kTextX, tw::MailFrame::kListY + tw::MailFrame::kSenderY,
                 tw::MailFrame::kTextWidth, tw::MailFrame::kTextHeight, 3, kHudMailRowStep, "letter's sender"},
                {tw::MailFrame::kListX + tw::MailFrame::kTextX, tw::MailFrame::kListY + tw::MailFrame::kSubjectY,
                 tw::MailFrame::kTextWidth, tw::MailFrame::kTextHeight, 3, kHudMailRowStep, "letter's subject"}),
    HudMeasured(HudWindowCommand<tw::ToggleWindowFrame>("/toggles"),
                {tw::ToggleWindowFrame::kSingleX, tw::ToggleWindowFrame::kSingleY, tw::ToggleWindowFrame::kSingleWidth,
                 tw::ToggleWindowFrame::kSingleHeight, 1, 0, "choices' names"}),
    HudWindowCommand<tw::QuestionBoxFrame>("/trade", kHudDialogEscape),
    HudMeasured(HudWindowCommand<tw::BarterPanelFrame>("/barter"), {10, 8, 120, 18, 1, 0, "title"},
                // The panel's list stands at 10,34, its entries those of the walker's barter window.
                {10 + tw::BarterEntryPlace::CostX(0), 34 + tw::BarterEntryPlace::kTextY,
                 tw::BarterEntryPlace::kCostWidth, tw::BarterEntryPlace::kTextHeight, 2, tw::BarterEntryPlace::kHeight,
                 "exchange's cost"}),
    HudMeasured(HudWindowCommand<tw::VendorFrame>("/vendor"),
                {tw::VendorFrame::kTabX, tw::VendorFrame::kTabsY, 4 * tw::VendorFrame::kTabStep, tw::VendorFrame::kTabHeight,
                 1, 0, "tabs' names"}),
    HudMeasured(HudWindowCommand<tw::QuestFrame>("/quest"),
                {tw::QuestFrame::kPageX, tw::QuestFrame::kPageY, tw::QuestFrame::kPageWidth, tw::QuestFrame::kLineHeight, 2,
                 tw::QuestFrame::kLineHeight, "page's line"}),
    // Typed, so the chat window restored at 808,480 is raised first: the roll window's choice
    // strip lies where it stands.
    HudMeasured(HudWindowCommand<tw::RollWindowFrame>("/roll"),
                {10, 8, tw::RollWindowFrame::kTakeX - 10 - tw::RollWindowFrame::kTitleGap, 18, 1, 0, "title"}),
    // The record list panel's entry stands from the first time on, the listed record's name on it.
    HudMeasured({"/records", "RecordListPanel: 1 of 2 records listed", kHudClosingEscape, HudRecordListEntry(), true, 0},
                {0, 0, tw::RecordListPlace::kWidth, tw::RecordListPlace::kHeight, 1, 0, "record's name"}),
    {"/entity", "EntityPanel: kind 1 shows entity 0x5000000000000040"},
    {"/watch", "EntityWatchList: entity 0x5000000000000040 added"},
    HudWindowCommand<tw::TargetItemFrame>("/handover"),
    HudMeasured(HudWindowCommand<tw::SlotListFrame>("/slotlist"),
                {tw::SlotListFrame::kTitleX, tw::SlotListFrame::kTitleY, tw::SlotListFrame::kTitleWidth,
                 tw::SlotListFrame::kTitleHeight, 1, 0, "title"},
                HudFaces({tw::SlotListFrame::kViewX + tw::SlotListFrame::kFaceInset,
                          tw::SlotListFrame::kViewY + tw::SlotListFrame::kFaceInset,
                          tw::SlotListFrame::kSlotSize - 2 * tw::SlotListFrame::kFaceInset,
                          tw::SlotListFrame::kSlotSize - 2 * tw::SlotListFrame::kFaceInset, tw::SlotListFrame::kSlots,
                          tw::SlotListFrame::kSlotSize, "slot's face"},
                         tw::SlotListFrame::kSlotColour, true)),
    HudWindowCommand<tw::NoticeMessageFrame>("/notice"),
    HudWindowCommand<tw::TryOnDialogFrame>("/tryon"),
    HudMeasured(HudWindowCommand<tw::TallyFrame>("/tally"),
                {tw::TallyFrame::kListX, tw::TallyFrame::kListY, tw::TallyFrame::kListWidth, tw::TallyFrame::kRowHeight, 2,
                 tw::TallyFrame::kRowHeight, "row's count"}),
    HudMeasured(HudShownByFrame(HudWindowCommand<tw::ChoicePanelFrame>("/select"))),
    HudWindowCommand<tw::BankFrame>("/vault"),
    HudWindowCommand<tw::OptionPanelFrame>("/options"),
    HudWindowCommand<tw::QuestionBoxFrame>("/confirm", kHudDialogEscape),
    HudWindowCommand<tw::ItemPickerFrame>("/pick"),
    HudWindowCommand<tw::EntityInfoFrame>("/info"),
    HudWindowCommand<tw::ItemListFrame>("/goods"),
    HudPromptCommand<tw::NpcPromptFrame>("/request", tw::kRequestDialogColour),
    HudPromptCommand<tw::NpcPromptFrame>("/choose", tw::kEntityChoiceColour),
    HudPromptCommand<tw::NpcPromptFrame>("/prompt", tw::kNpcPromptColour),
    HudMeasured(HudPromptCommand<tw::NpcPromptFrame>("/offerlist", tw::kOfferListColour), kHudPromptTitle,
                {tw::OfferListFrame::kListX + 4, tw::OfferListFrame::kListY + 2, tw::OfferListFrame::kListWidth - 8,
                 tw::OfferListFrame::kRowHeight - 4, 2, tw::OfferListFrame::kRowHeight, "entry's quantity and name"}),
    HudPromptCommand<tw::NpcPromptFrame>("/characters", tw::kCharacterChoiceColour),
    HudPromptCommand<tw::NpcPromptFrame>("/recordoffer", tw::kRecordOfferColour),
    HudMeasured(HudPromptCommand<tw::NpcPromptFrame>("/offers", tw::kNpcOffersColour), kHudPromptTitle,
                {tw::OfferListFrame::kListX, tw::OfferListFrame::kListY, tw::OfferListFrame::kListWidth,
                 kHudOfferStep, 1, 0, "category's header"},
                {tw::OfferListFrame::kListX + 4, tw::OfferListFrame::kListY + kHudOfferStep + 4,
                 tw::OfferListFrame::kListWidth - 8, kHudOfferStep - 2, 2, kHudOfferStep, "offer's name"}),
    HudPromptCommand<tw::NpcPromptFrame>("/write", tw::kDocumentColour),
    HudPromptCommand<tw::NpcPromptFrame>("/read", tw::kBookColour),
    HudWindowCommand<tw::MountWindowFrame>("/topic"),
    HudWindowCommand<tw::RequestPanelFrame>("/favour"),
    HudWindowCommand<tw::BadgeGroupPlace>("/badges"),
    // The walker's contents place themselves over the walker: the changed pixels show them.
    {"/chest"},
    HudPlacedByLog(HudMeasured(HudStayingCommand("/alert", HudAlertIcon())), HudAlertIconAfter),
    HudMeasured(HudStayingCommand("/queue", HudAlertCount())),
    HudMeasured(HudStayingCommand("/trial", HudRecordLogEntry())),
    HudMeasured(HudStayingCommand("/pet", HudPetButton())),
    // Once the server has put the player in its ready mode (five seconds in, as the test world's
    // server does), with the walker the player's target.
    HudInReadyMode(HudMeasured(HudStayingCommand("/targets", HudTargetActionPanel()))),
};
constexpr unsigned long kHudReturnKey = 0xFF0D;
constexpr char kHudInputFocused[] = "ChatWindow: input line has the keyboard focus";
// The sky is left out of the command tour's pixel counts too (HudSkyRows).
// (The plug-in's output window is left out but for the window's frame, as above.)
int HudChangedBelowSky(const testsupport::Picture& before, const testsupport::Picture& after, const HudFrame& frame)
{
    if (before.width != after.width || before.height != after.height || before.bgr.empty()) return 0;
    int changed = 0;
    for (int y = HudSkyRows(before); y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (!HudCounted(x, y, frame)) continue;
            if (HudPixelsDiffer(before.At(x, y), after.At(x, y))) ++changed;
        }
    return changed;
}

} // namespace

// Each window a chat command opens closes with Escape, early in a run and two minutes in, with the
// test world's plug-in loaded: its frame shows inside the screen and in front where it opens (of
// Hello's output window too), no text in it is cut, Escape finds it open (the root does not fall
// through to its menu), and after Escape its pixels are the world's again. An element of the HUD
// a command shows (an alert's button, the pet portrait, the record log's entry) shows likewise
// and stays. The panels the other commands change stand on; their log lines show the change.
// (The mailbox and the quest giver were once the trigger object under the ground, out of reach,
// so their windows closed two seconds after they opened; the wallet page opened under its hidden
// window; the server did not answer the roll request.)
void TestWorldHudScenario::CommandRound(const std::string& firstCommand, const std::string& lastCommand,
                                        const char* when, CommandTourState& state)
{
    const auto first = std::find_if(std::begin(kHudCommands), std::end(kHudCommands),
                                    [&](const HudCommand& entry) { return firstCommand == entry.command; });
    const auto last = std::find_if(first, std::end(kHudCommands),
                                   [&](const HudCommand& entry) { return lastCommand == entry.command; });
    ASSERT_NE(last, std::end(kHudCommands)) << "no command from " << firstCommand << " to " << lastCommand;
    std::vector<std::string>& failures = state.failures;
    std::map<std::string, testsupport::Picture>& firstBefore = state.firstBefore;
    bool& inReadyMode = state.inReadyMode;
    {
        // The picture before a window opens needs no settle of its own when it follows the settled
        // picture of the last window gone, with nothing done since; after a panel's change or an
        // element that stays, it keeps the settle that change takes to be drawn.
        bool stillSinceLastPicture = false;
        for (const HudCommand& entry : std::span(first, last + 1)) {
            if (!entry.late && std::string(when) == "late") continue;
            const std::string command = entry.command;
            const std::string label = command.substr(1) + "-command-" + when;
            const testsupport::Picture before = Shot(label + "-before", stillSinceLastPicture);
            stillSinceLastPicture = false;
            if (entry.readyMode && !inReadyMode) {
                // The server puts the player in its ready mode, the walker the player's target, as
                // the test world's server does five seconds in; the group the command makes needs it.
                testworld::SendTargetActionProperties(m_server);
                std::this_thread::sleep_for(500ms);
                inReadyMode = true;
            }
            const std::size_t focused = Occurrences(kHudInputFocused);
            ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
            if (!WaitForAnother(kHudInputFocused, focused)) {
                failures.push_back(label + ": Return did not give the input line the focus");
                continue;
            }
            const std::string sent = "ChatWindow: sent a line of " + std::to_string(command.size()) + " characters";
            const std::size_t sends = Occurrences(sent);
            const std::size_t panelChanges = entry.panelLine != nullptr ? Occurrences(entry.panelLine) : 0;
            const std::size_t logFrom = Log().size();
            ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, entry.command));
            ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
            if (!WaitForAnother(sent, sends)) failures.push_back(label + ": the command was not sent");
            if (entry.stays) {
                // A panel of the HUD the command fills says so the first time; a second time it
                // has nothing new to list.
                if (entry.panelLine != nullptr && panelChanges == 0 && !WaitForAnother(entry.panelLine, panelChanges))
                    failures.push_back(label + ": its panel did not change");
                // Shown by an earlier tour, it shows still, with its rows. It is measured against
                // the picture from before it first showed: since then it has stood as it was, and
                // what stands over it would have too.
                const HudFrame frame = entry.placed != nullptr ? entry.placed(Log()) : entry.frame;
                testsupport::Picture& first = firstBefore[command];
                if (first.bgr.empty()) first = before;
                const testsupport::Picture shown = ShotUntil(label, [&](const testsupport::Picture& shot) {
                    bool logged = false;
                    return HudFrameShows(before, shot, frame, false) &&
                           (!HudHasRows(entry.rows) ||
                            HudRowsShow(shot, HudMeasuredFrame(frame, first, shot, Log(), logFrom, logged), entry.rows,
                                        frame.colour));
                });
                HudFrameFailures(label, frame, before, shown, false, Log(), logFrom, failures);
                if (entry.measured) HudMeasuredFailures(label, frame, entry.rows, first, shown, Log(), logFrom, failures);
                continue;
            }
            if (entry.panelLine != nullptr) {
                // A second time the panel has nothing to change (the walker is its entity already),
                // so no line comes: waiting for one would only run out the step's limit.
                if (panelChanges == 0 && !WaitForAnother(entry.panelLine, panelChanges))
                    failures.push_back(label + ": its panel did not change");
                std::this_thread::sleep_for(500ms);
                continue;
            }
            const testsupport::Picture shown = ShotUntil(label, [&](const testsupport::Picture& shot) {
                bool logged = false;
                return HudChangedBelowSky(before, shot, entry.frame) >= entry.shownPixels &&
                       HudFrameShows(before, shot, entry.frame, true) &&
                       (!HudHasRows(entry.rows) ||
                        HudRowsShow(shot, HudMeasuredFrame(entry.frame, before, shot, Log(), logFrom, logged),
                                    entry.rows, entry.frame.colour));
            });
            HudFrameFailures(label, entry.frame, before, shown, true, Log(), logFrom, failures);
            if (entry.measured) HudMeasuredFailures(label, entry.frame, entry.rows, before, shown, Log(), logFrom, failures);
            const std::size_t escapes = Occurrences(entry.escapeLine);
            ASSERT_NO_FATAL_FAILURE(Press(kHudEscapeKey));
            if (!WaitForAnother(entry.escapeLine, escapes)) failures.push_back(label + ": Escape found no window open");
            const testsupport::Picture closed = ShotUntil(label + "-closed", [&](const testsupport::Picture& shot) {
                const HudWindowPixels seen = HudWindowLeftAndBack(before, shown, shot, HudSkyRows(before), entry.frame);
                return seen.back >= seen.left && HudFrameGone(before, shot, entry.frame);
            });
            stillSinceLastPicture = true;
            // The window's pixels: changed when it showed and changed back when it closed; those
            // still as shown after Escape are a window left.
            const int opened = HudChangedBelowSky(before, shown, entry.frame);
            const HudWindowPixels window = HudWindowLeftAndBack(before, shown, closed, HudSkyRows(before), entry.frame);
            std::printf("Command %s (%s): %d pixels changed; after Escape %d went back, %d stayed\n", entry.command,
                        when, opened, window.back, window.left);
            if (opened < entry.shownPixels) failures.push_back(label + " does not show");
            else if (window.back < window.left || !HudFrameGone(before, closed, entry.frame))
                failures.push_back(label + " stays after Escape");
        }
    }
}

void TestWorldHudScenario::TwoMinuteTours(const std::vector<TourPart>& parts)
{
    const bool commands = std::any_of(parts.begin(), parts.end(), [](const TourPart& part) { return part.commands; });
    const bool keys = std::any_of(parts.begin(), parts.end(), [](const TourPart& part) { return !part.commands; });
    if (commands) testworld::AnswerTestWorldRolls(m_server);
    ASSERT_NO_FATAL_FAILURE(EnterTourWorld());
    const auto entered = std::chrono::steady_clock::now();
    if (commands) {
        ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    }
    // The first picture before a window is the world every later one is measured against: it is
    // taken once the interface panel and the plug-in's window (its back between its label and its
    // button), which come up with the entry, are drawn.
    ShotUntil("tour-start", [](const testsupport::Picture& shot) {
        using I = testworld::InterfacePanel;
        using W = testworld::TestPluginWindowPlace;
        constexpr std::uint32_t kPluginWindow =
            (std::uint32_t{W::kRed} << 16) | (std::uint32_t{W::kGreen} << 8) | W::kBlue;
        return testsupport::PixelsNear(shot, I::kX, I::kY, I::kWidth, I::kHeight, I::kColour) >=
                   I::kWidth * I::kHeight / 3 &&
               testsupport::PixelsNear(shot, W::kX + 4, W::kY + 36, 100, 16, kPluginWindow) >= 100 * 16 * 3 / 4;
    });
    std::vector<std::string> keyFailures;
    // One state a part: each part's staying elements are measured against its own first pictures.
    std::vector<CommandTourState> commandStates(parts.size());
    const auto round = [&](const char* when) {
        for (std::size_t i = 0; i < parts.size() && !HasFatalFailure(); ++i) {
            if (parts[i].commands)
                CommandRound(parts[i].first, parts[i].last, when, commandStates[i]);
            else
                KeyRound(parts[i].first, parts[i].last, when, keyFailures);
        }
    };
    round("early");
    std::this_thread::sleep_until(entered + 120s);
    round("late");
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    if (keys) {
        std::string all;
        for (const std::string& failure : keyFailures)
            all += "\n  " + failure;
        EXPECT_TRUE(keyFailures.empty()) << "windows that do not show or do not close:" << all;
    }
    if (commands) {
        std::string all;
        for (const CommandTourState& state : commandStates)
            for (const std::string& failure : state.failures)
                all += "\n  " + failure;
        EXPECT_TRUE(all.empty()) << "chat commands whose windows do not show or do not close with Escape:" << all;
    }
    EndCleanly();
}
// The whole key table in one client: its early round takes most of the two minutes. It shares
// no client with the command table's parts: the three early rounds together run past the two
// minutes, so one client for all would run both rounds of each one after the other (over seven
// minutes, longer than a shard's share of the run), where two clients run side by side.
TEST_F(TestWorldHudScenario, everyKeysWindowShouldShowAndCloseWithEscapeEarlyAndTwoMinutesIn)
{
    TwoMinuteTours({{false, "options", "toggle-indicator"}});
}
// The whole command table in one client, in table order: the shop, bank and mail commands and the
// panel and item commands, then the prompts, with the HUD's staying elements last (/queue's count
// after /alert's button, and /targets once the server has put the player in its ready mode).
// Each window a round opens it also closes and checks closed, so the next window's picture from
// before holds the world alone; what stays are the panels' changes and the staying elements,
// which the first part's late round opens its windows in front of.
TEST_F(TestWorldHudScenario, everyCommandsWindowShouldShowAndCloseWithEscapeAndTheHudsElementsStayEarlyAndTwoMinutesIn)
{
    TwoMinuteTours({{true, "/wallet", "/goods"}, {true, "/request", "/targets"}});
}

namespace {

// The first and last rows of the mailbox's list where a magenta bar runs across it.
std::vector<std::pair<int, int>> HudMailBars(const testsupport::Picture& picture)
{
    using M = testworld::MailFrame;
    const int red = (M::kRowColour >> 16) & 0xFF, green = (M::kRowColour >> 8) & 0xFF, blue = M::kRowColour & 0xFF;
    std::vector<std::pair<int, int>> bars;
    bool inBar = false;
    for (int y = M::kY + M::kListY; y < M::kY + M::kListY + M::kListHeight && y < picture.height; ++y) {
        int magenta = 0;
        for (int x = M::kX + M::kListX; x < M::kX + M::kListX + M::kListWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40)
                ++magenta;
        }
        const bool bar = magenta >= M::kListWidth / 3;
        if (bar && !inBar) bars.push_back({y, y});
        if (bar) bars.back().second = y;
        inBar = bar;
    }
    return bars;
}

// How far right a line of text reaches in a band of the list: its rightmost lit column, past the
// list's left edge (0 when nothing is lit).
int HudTextReach(const testsupport::Picture& picture, int top, int height)
{
    using M = testworld::MailFrame;
    int reach = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = M::kX + M::kListX; x < M::kX + M::kListX + M::kListWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (std::min({pixel[0], pixel[1], pixel[2]}) > kHudNearWhite) reach = std::max(reach, x - M::kX - M::kListX);
        }
    return reach;
}

} // namespace

// "/mail" opens the walking character's mailbox with the three letters, newest first: each row's
// bar carries the sender's line ("From: " and the name) over the subject's, so the subjects'
// lengths read in the rows' order: the walker's "A walk through the lanes" longest, then the
// guide's "About the shops", then "Welcome to the world". (The rows' texts once took no room: the
// mailbox showed three bare bars.)
// Own client: /mail leaves the mailbox open over the world.
TEST_F(TestWorldHudScenario, theMailboxRowsShouldNameEachLettersSenderOverItsSubjectNewestFirst)
{
    using M = testworld::MailFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog(kHudInputFocused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/mail"));
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    // The letters are listed from the world entry on; the command opens the walker's mailbox.
    ASSERT_TRUE(WaitForLog("Mailbox: opened at 0x")) << Everything();
    ASSERT_TRUE(WaitForLog("Mailbox: 3 letters listed, 3 rows")) << Everything();
    // Each row drawn with both its lines.
    const testsupport::Picture open = ShotUntil(
        "mail-rows",
        [&](const testsupport::Picture& shot) {
            const std::vector<std::pair<int, int>> drawn = HudMailBars(shot);
            if (drawn.size() != 3u) return false;
            for (const auto& [top, bottom] : drawn) {
                const int middle = (top + bottom + 1) / 2;
                if (HudTextPixels(shot, M::kX + M::kListX, top, M::kListWidth, middle - top) < 40 ||
                    HudTextPixels(shot, M::kX + M::kListX, middle, M::kListWidth, bottom + 1 - middle) < 40)
                    return false;
            }
            return true;
        },
        true);
    ASSERT_FALSE(open.bgr.empty());
    const std::vector<std::pair<int, int>> bars = HudMailBars(open);
    ASSERT_EQ(bars.size(), 3u) << "a bar for each of the three letters";
    int subjects[3] = {};
    for (std::size_t row = 0; row < bars.size(); ++row) {
        const int top = bars[row].first, bottom = bars[row].second, middle = (top + bottom + 1) / 2;
        const int sender = HudTextPixels(open, M::kX + M::kListX, top, M::kListWidth, middle - top);
        const int subject = HudTextPixels(open, M::kX + M::kListX, middle, M::kListWidth, bottom + 1 - middle);
        subjects[row] = HudTextReach(open, middle, bottom + 1 - middle);
        std::printf("Mailbox row %zu (lines %d to %d): %d sender pixels, %d subject pixels reaching %d\n", row + 1, top,
                    bottom, sender, subject, subjects[row]);
        EXPECT_GE(sender, 40) << "row " << row + 1 << " names no sender";
        EXPECT_GE(subject, 40) << "row " << row + 1 << " shows no subject";
    }
    EXPECT_GT(subjects[0], subjects[2]) << "the newest letter (the walker's) comes first";
    EXPECT_GT(subjects[2], subjects[1]);
    EXPECT_LT(subjects[0], M::kListWidth - 4) << "the longest subject fits its row";
    EndCleanly();
}

// A right press on the mailbox's first row (the walker's letter, the newest) opens that letter:
// the row is no button, its tooltip has it take the pointer, so the press reaches the mailbox,
// which opens the letter in its read panel with the subject over the sender's line, and its state
// button saying the item can be taken. (A row once never heard the press: it took no pointer, and
// no letter window was there to open.)
// Own client: it leaves the walker's letter open in its read panel beside the mailbox.
TEST_F(TestWorldHudScenario, aRightPressOnAMailboxRowShouldOpenTheLetterInItsReadPanel)
{
    using M = testworld::MailFrame;
    using L = testworld::LetterFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog(kHudInputFocused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/mail"));
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog("Mailbox: 3 letters listed, 3 rows")) << Everything();
    // The mailbox drawn with its rows: the press lands on a row laid out, and the picture is the
    // one the letter's texts are compared with.
    const testsupport::Picture closed = ShotUntil(
        "letter-closed", [](const testsupport::Picture& shot) { return HudMailBars(shot).size() == 3u; }, true);
    ASSERT_FALSE(closed.bgr.empty());
    const int before = HudTextPixels(closed, L::kX + 10, L::kY + 10, L::kWidth - 20, 40);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, M::kX + M::kListX + M::kListWidth / 2,
                                           M::kY + M::kListY + M::kSenderY + 8));
    ASSERT_TRUE(WaitForLog("Mailbox: letter 0x7100000000000009 opened in a read panel")) << Everything();
    const testsupport::Picture open = ShotUntil(
        "letter-open",
        [&](const testsupport::Picture& shot) {
            const int subjectShown = HudTextPixels(shot, L::kX + 10, L::kY + 10, L::kWidth - 20, 18);
            const int senderShown = HudTextPixels(shot, L::kX + 10, L::kY + 32, L::kWidth - 20, 18);
            return subjectShown >= 40 && senderShown >= 40 && subjectShown + senderShown > before + 80;
        },
        true);
    ASSERT_FALSE(open.bgr.empty());
    const int subject = HudTextPixels(open, L::kX + 10, L::kY + 10, L::kWidth - 20, 18);
    const int sender = HudTextPixels(open, L::kX + 10, L::kY + 32, L::kWidth - 20, 18);
    std::printf("Letter window: %d text pixels before, %d subject pixels, %d sender pixels\n", before, subject,
                sender);
    EXPECT_GE(subject, 40) << "MessageReadPanel: the read panel shows no letter's subject";
    EXPECT_GE(sender, 40) << "MessageReadPanel: the read panel shows no letter's sender";
    EXPECT_GT(subject + sender, before + 80) << "the letter's texts came with the press";
    // The walker's letter carries an item and owes nothing: its state button says it can be taken.
    EXPECT_TRUE(WaitForLog("MessageReadPanel 0x100003FA: the letter's state button takes state 11 (its items free to take)"))
        << Everything();
    const int take = HudTextPixels(open, L::kX + L::kStateX, L::kY + L::kStateY, L::kStateWidth, L::kStateHeight);
    std::printf("Letter window: %d state button text pixels\n", take);
    EXPECT_GE(take, 20) << "MessageReadPanel: the state button does not say the items can be taken";
    EndCleanly();
}

namespace {

// A slot of a bag window as a shot shows it: the pixels of the face's rim (the face outside the
// icon's place, in the face's cyan), and of the icon's place in the colour of each item.
struct HudBagSlotLook {
    int rim = 0;
    int icon = 0;  // in the colour asked for
    int other = 0; // in the colour of any other item of the test world
};

HudBagSlotLook LookAtBagSlot(const testsupport::Picture& shot, int cellLeft, int cellTop, std::uint32_t colour)
{
    using B = testworld::BagWindowFrame;
    HudBagSlotLook look;
    const int face = B::kSlotSize - 2 * B::kFaceInset;
    look.rim =
        testsupport::PixelsNear(shot, cellLeft + B::kFaceInset, cellTop + B::kFaceInset, face, face, B::kSlotColour);
    // The icon's middle: a JPEG blurs its edge into the rim.
    const int inner = B::kIconSize - 4;
    const int innerLeft = cellLeft + B::kIconInset + 2, innerTop = cellTop + B::kIconInset + 2;
    if (colour != 0) look.icon = testsupport::PixelsNear(shot, innerLeft, innerTop, inner, inner, colour);
    std::vector<std::uint32_t> colours = {testworld::kGivenItemIconColour};
    for (const testworld::BagItem& item : testworld::kOtherBagItems) colours.push_back(item.colour);
    for (std::uint32_t any : colours)
        if (any != colour) look.other += testsupport::PixelsNear(shot, innerLeft, innerTop, inner, inner, any);
    return look;
}

} // namespace

// F2 to F6 open bags 2 to 6 one at a time, each in its own window below the backpack's: each
// shows the one slot the scripts stored for it in the first cell of its grid, and in it the item
// the server filed there, the item's own icon in the middle of the slot's face (no other item's);
// the next cell is empty, and the second press hides the bag again. The item reaches its slot
// only through the bag's grid, which the window binds to the player's inventory: unbound, the
// slot shows its bare face. (Bags 2 to 6 once held no slot; later their slots showed a bare face,
// as the player's items never reached the bags.)
// Own client: it waits for the bags' first showing after entry, with the items filed then.
TEST_F(TestWorldHudScenario, eachOtherBagsKeyShouldShowThatBagWithTheItemInTheSlotTheScriptsStoredForIt)
{
    using B = testworld::BagWindowFrame;
    constexpr unsigned long kBagKeys[5] = {0xFFBF, 0xFFC0, 0xFFC1, 0xFFC2, 0xFFC3}; // F2 to F6
    constexpr int kFace = B::kSlotSize - 2 * B::kFaceInset;
    constexpr int kInner = (B::kIconSize - 4) * (B::kIconSize - 4);
    constexpr int kRim = kFace * kFace - B::kIconSize * B::kIconSize;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    for (int bag = 0; bag < 5; ++bag) {
        const testworld::BagItem& item = testworld::kOtherBagItems[bag];
        ASSERT_EQ(item.slot, testworld::kStoredBagSlots[bag + 1][0]) << "the item lies in the bag's stored slot";
        char shown[96], hidden[96];
        std::snprintf(shown, sizeof shown, "Bag panel: window 0x%08X shown (1 slots)",
                      static_cast<unsigned>(B::kOtherWindows[bag]));
        std::snprintf(hidden, sizeof hidden, "Bag panel: window 0x%08X hidden (1 slots)",
                      static_cast<unsigned>(B::kOtherWindows[bag]));
        ASSERT_NO_FATAL_FAILURE(Press(kBagKeys[bag]));
        ASSERT_TRUE(WaitForLog(shown)) << "bag " << bag + 2 << "\n" << Everything();
        const int top = B::kY + B::kHeight + 4 + bag * (B::kOtherHeight + 4);
        const int gridLeft = B::kX + B::kGridX, gridTop = top + B::kOtherGridY;
        // The item reaches its slot a moment after the bags have their slots: look again until
        // the icon shows (or the time is up).
        const testsupport::Picture open = ShotUntil(
            "bag-" + std::to_string(bag + 2),
            [&](const testsupport::Picture& shot) {
                return LookAtBagSlot(shot, gridLeft, gridTop, item.colour).icon >= kInner * 3 / 4;
            },
            true);
        ASSERT_FALSE(open.bgr.empty());
        const HudBagSlotLook slot = LookAtBagSlot(open, gridLeft, gridTop, item.colour);
        const HudBagSlotLook next = LookAtBagSlot(open, gridLeft + B::kSlotSize, gridTop, 0);
        const int frame = testsupport::PixelsNear(open, B::kX, top, B::kWidth, B::kOtherHeight, B::kColour);
        const int title = HudTextPixels(open, B::kX + B::kTitleX, top + 2, B::kTitleWidth, B::kTitleHeight);
        std::printf("Bag %d: %d frame pixels, slot rim %d, icon %d of its item's colour and %d of others', next cell "
                    "%d, %d title pixels\n",
                    bag + 2, frame, slot.rim, slot.icon, slot.other, next.rim, title);
        EXPECT_GE(frame, B::kWidth * B::kOtherHeight / 2) << "bag " << bag + 2 << "'s window does not show";
        EXPECT_GE(slot.rim, kRim / 2) << "bag " << bag + 2 << " shows no slot";
        EXPECT_GE(slot.icon, kInner * 3 / 4) << "bag " << bag + 2 << "'s slot does not show its item's icon";
        EXPECT_LT(slot.other, kInner / 10) << "bag " << bag + 2 << "'s slot shows another item's icon";
        EXPECT_LT(next.rim, kFace * kFace / 10) << "bag " << bag + 2 << " shows a second slot";
        EXPECT_GT(title, 0) << "bag " << bag + 2 << " shows no title";
        const std::size_t hides = Occurrences(hidden);
        ASSERT_NO_FATAL_FAILURE(Press(kBagKeys[bag]));
        ASSERT_TRUE(WaitForAnother(hidden, hides)) << "bag " << bag + 2 << "\n" << Everything();
        std::this_thread::sleep_for(500ms);
    }
    EndCleanly();
}

// The bag bar right of the shortcut bar: six brown buttons, each with its bag's number. A click on
// a button opens its bag's window, as the bag's key does (the button sends the bag's own key
// action), and the next click closes it again; no other bag opens.
// Own client: it waits for the bags' first showing after entry, and moves the pointer over the bag bar.
TEST_F(TestWorldHudScenario, eachBagBarButtonShouldOpenItsBagAndTheNextClickCloseIt)
{
    using B = testworld::BagWindowFrame;
    using P = testworld::BagBarPlace;
    constexpr int kFace = P::kButtonSize * P::kButtonSize;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    // The bar drawn with every button and its number: the clicks land on buttons laid out.
    const testsupport::Picture bar = ShotUntil(
        "bag-bar",
        [&](const testsupport::Picture& shot) {
            for (int bag = 0; bag < 6; ++bag)
                if (testsupport::PixelsNear(shot, P::ButtonX(bag), P::kY, P::kButtonSize, P::kButtonSize, P::kColour) <
                        kFace / 2 ||
                    HudTextPixels(shot, P::ButtonX(bag), P::kY, P::kButtonSize, P::kButtonSize) <= 0)
                    return false;
            return true;
        },
        true);
    ASSERT_FALSE(bar.bgr.empty());
    for (int bag = 0; bag < 6; ++bag) {
        const int face =
            testsupport::PixelsNear(bar, P::ButtonX(bag), P::kY, P::kButtonSize, P::kButtonSize, P::kColour);
        const int number = HudTextPixels(bar, P::ButtonX(bag), P::kY, P::kButtonSize, P::kButtonSize);
        std::printf("Bag bar button %d: %d face pixels, %d number pixels\n", bag + 1, face, number);
        EXPECT_GE(face, kFace / 2) << "the bag bar has no button for bag " << bag + 1;
        EXPECT_GT(number, 0) << "bag " << bag + 1 << "'s button shows no number";
    }
    const std::uint32_t windows[6] = {B::kWindow,          B::kOtherWindows[0], B::kOtherWindows[1],
                                      B::kOtherWindows[2], B::kOtherWindows[3], B::kOtherWindows[4]};
    for (int bag = 0; bag < 6; ++bag) {
        const int slots = bag == 0 ? 4 : 1;
        char shown[96], hidden[96];
        std::snprintf(shown, sizeof shown, "Bag panel: window 0x%08X shown (%d slots)", static_cast<unsigned>(windows[bag]),
                      slots);
        std::snprintf(hidden, sizeof hidden, "Bag panel: window 0x%08X hidden (%d slots)",
                      static_cast<unsigned>(windows[bag]), slots);
        const std::size_t shows = Occurrences(shown), hides = Occurrences(hidden);
        const int x = P::ButtonX(bag) + P::kButtonSize / 2, y = P::kY + P::kButtonSize / 2;
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
        ASSERT_TRUE(WaitForAnother(shown, shows)) << "bag " << bag + 1 << "\n" << Everything();
        const int top = bag == 0 ? B::kY : B::kY + B::kHeight + 4 + (bag - 1) * (B::kOtherHeight + 4);
        const int height = bag == 0 ? B::kHeight : B::kOtherHeight;
        const testsupport::Picture open = ShotUntil(
            "bag-bar-" + std::to_string(bag + 1),
            [&](const testsupport::Picture& shot) {
                return testsupport::PixelsNear(shot, B::kX, top, B::kWidth, height, B::kColour) >=
                       B::kWidth * height / 2;
            },
            true);
        ASSERT_FALSE(open.bgr.empty());
        const int frame = testsupport::PixelsNear(open, B::kX, top, B::kWidth, height, B::kColour);
        std::printf("Bag bar: bag %d's window shows %d frame pixels\n", bag + 1, frame);
        EXPECT_GE(frame, B::kWidth * height / 2) << "bag " << bag + 1 << "'s button did not open its window";
        for (int other = 0; other < 6; ++other) {
            char otherShown[96];
            std::snprintf(otherShown, sizeof otherShown, "Bag panel: window 0x%08X shown (",
                          static_cast<unsigned>(windows[other]));
            if (other == bag) continue;
            EXPECT_EQ(Occurrences(otherShown), other < bag ? 1u : 0u)
                << "bag " << bag + 1 << "'s button opened bag " << other + 1;
        }
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
        ASSERT_TRUE(WaitForAnother(hidden, hides)) << "bag " << bag + 1 << "\n" << Everything();
        std::this_thread::sleep_for(500ms);
    }
    EndCleanly();
}

// A placement's item dragged out of the offer window's placement slot onto bag 1's grid: the
// grid hands the placement's kind and the slot it landed on to the scripts, which take it.
// Own client: the scripts take the placement's item dropped on bag 1.
TEST_F(TestWorldHudScenario, aPlacementsItemDroppedOnTheBagGridShouldBeHandedToTheScripts)
{
    using B = testworld::BagWindowFrame;
    using P = testworld::BagBarPlace;
    using W = testworld::PlacementWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    // The click lands on the bar's first button once it is drawn.
    ShotUntil(
        "placement-bar",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, P::ButtonX(0), P::kY, P::kButtonSize, P::kButtonSize, P::kColour) >=
                   P::kButtonSize * P::kButtonSize / 2;
        },
        true);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, P::ButtonX(0) + P::kButtonSize / 2,
                                           P::kY + P::kButtonSize / 2));
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog(kHudInputFocused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/placement"));
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: the slot's icon holds its item in state 8, slot kind 5"))
        << Everything();
    ASSERT_TRUE(WaitForLog("gmOfferHandler::Open: opened for 0x0200000000000001, window shown")) << Everything();
    // The drag starts on the slot once the window is drawn with its view.
    ShotUntil(
        "placement-window",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, W::kX + W::kViewX, W::kY + W::kViewY, W::kViewWidth, W::kViewHeight,
                                           W::kViewColour) >= W::kViewWidth * W::kViewHeight / 3;
        },
        true);
    // From the slot's middle to the middle of the grid's second slot (an empty one).
    const int fromX = W::kX + W::kViewX + W::kSlotX + W::kSlotSize / 2;
    const int fromY = W::kY + W::kViewY + W::kSlotY + W::kSlotSize / 2;
    const int toX = B::kX + B::kGridX + B::kSlotSize + B::kSlotSize / 2, toY = B::kY + B::kGridY + B::kSlotSize / 2;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, toX - fromX, toY - fromY));
    EXPECT_TRUE(WaitForLog("UIInputRouter: a drag from element 0x100000E4 started")) << Everything();
    EXPECT_TRUE(WaitForLog("ItemContainerList 0x1000006D: a placement's item (slot kind 5) dropped on slot 0x"))
        << Everything();
    EXPECT_TRUE(WaitForLog("(the script took it)")) << Everything();
    EndCleanly();
}

namespace {

int HudPixelsNear(const testsupport::Picture& shot, const testworld::HudRect& r, std::uint32_t colour)
{
    return testsupport::PixelsNear(shot, r.x, r.y, r.width, r.height, colour);
}

template <class P> testworld::HudRect HudDesignRect()
{
    return {P::kX, P::kY, P::kWidth, P::kHeight};
}

} // namespace

// The client in a window larger than the layouts' design size, as a player with a larger screen
// has it.
class TestWorldWideHudScenario : public TestWorldHudScenario {
protected:
    static constexpr int kWidth = 1280, kHeight = 1024;
    int ScreenWidth() const override { return kWidth; }
    int ScreenHeight() const override { return kHeight; }
};

// In a 1280 by 1024 window the heads-up display follows the window's edges: the countdown stands
// at the bottom right corner, the bag bar and the chat window at the bottom, the interface panel
// where it was at the top left; nothing is left at the places of the smaller window. (The panel
// once kept its 1024 by 768 places, a quarter of the screen away from the right and bottom edges.)
// Own client: a window of another size than the family's other clients.
TEST_F(TestWorldWideHudScenario, theHudsPartsShouldSitAtTheEdgesOfALargerWindow)
{
    using namespace testworld;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    EXPECT_NE(Log().find("Render engine started: 1280x1024"), std::string::npos) << Everything();
    const HudRect countdown = HudRectOnScreen(HudDesignRect<CountdownPlace>(), kWidth, kHeight);
    const HudRect bagBar = HudRectOnScreen(HudDesignRect<BagBarPlace>(), kWidth, kHeight);
    const HudRect chat = HudRectOnScreen(HudDesignRect<ChatWindowPlace>(), kWidth, kHeight);
    const HudRect panel = HudRectOnScreen(HudDesignRect<InterfacePanel>(), kWidth, kHeight);
    ASSERT_EQ(countdown.x + countdown.width, kWidth - (GamePanelPlace::kWidth - CountdownPlace::kX - CountdownPlace::kWidth));
    ASSERT_EQ(chat.y + chat.height, kHeight - (GamePanelPlace::kHeight - ChatWindowPlace::kY - ChatWindowPlace::kHeight));
    // A slow frame may not show every panel yet: look again until the structure shows.
    testsupport::Picture shot;
    bool laidOut = false;
    for (const auto end = testsupport::Deadline(15s); !laidOut && std::chrono::steady_clock::now() < end;) {
        shot = Shot("wide");
        if (shot.width != kWidth || shot.height != kHeight) break;
        laidOut = HudTextPixels(shot, countdown.x, countdown.y, countdown.width, countdown.height) >= kHudRatePixels &&
                  HudPixelsNear(shot, bagBar, BagBarPlace::kColour) >= bagBar.width * bagBar.height / 3 &&
                  HudPixelsNear(shot, chat, InterfacePanel::kColour) >= chat.width * chat.height / 3 &&
                  HudPixelsNear(shot, panel, InterfacePanel::kColour) >= panel.width * panel.height / 3;
        if (!laidOut) std::this_thread::sleep_for(500ms);
    }
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    EXPECT_TRUE(laidOut) << "countdown text " << HudTextPixels(shot, countdown.x, countdown.y, countdown.width, countdown.height)
                         << ", bag bar " << HudPixelsNear(shot, bagBar, BagBarPlace::kColour) << ", chat window "
                         << HudPixelsNear(shot, chat, InterfacePanel::kColour) << ", interface panel "
                         << HudPixelsNear(shot, panel, InterfacePanel::kColour);
    // Nothing of the bottom rows stays at the smaller window's places.
    const HudRect oldBagBar = HudDesignRect<BagBarPlace>();
    const HudRect oldChat = HudDesignRect<ChatWindowPlace>();
    EXPECT_LT(HudPixelsNear(shot, oldBagBar, BagBarPlace::kColour), oldBagBar.width * oldBagBar.height / 10);
    EXPECT_LT(HudPixelsNear(shot, oldChat, InterfacePanel::kColour), oldChat.width * oldChat.height / 10);
    // The developer panel, a layout of its own, opens above the countdown at the new corner.
    const HudRect rate = HudRectOnScreen(HudDesignRect<FrameRatePlace>(), kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(Press(kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100000F0 opens window 0x10002836")) << Everything();
    int ratePixels = 0;
    for (const auto end = testsupport::Deadline(15s);
         ratePixels < kHudRatePixels && std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture opened = Shot("wide-developer");
        ratePixels = HudTextPixels(opened, rate.x, rate.y, rate.width, rate.height);
        if (ratePixels < kHudRatePixels) std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(ratePixels, kHudRatePixels) << "the frame rate does not show above the countdown at the bottom right";
    EndCleanly();
}

// The walker's letter carries an item: opened, its read panel lists it in a slot of the mail
// layout, a slot whose layout lets it be dragged. A letter's items are taken with the panel's
// buttons, so a drag from that slot starts nothing. (The slot once kept its layout's drag switch,
// and the item could be pulled out of the letter.)
// Own client: it leaves the walker's letter open in its read panel, and reads that no drag ever started.
TEST_F(TestWorldHudScenario, aLettersAttachedItemShouldBeListedInItsReadPanelAndNotDragOut)
{
    using M = testworld::MailFrame;
    using L = testworld::LetterFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog(kHudInputFocused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/mail"));
    ASSERT_NO_FATAL_FAILURE(Press(kHudReturnKey));
    ASSERT_TRUE(WaitForLog("Mailbox: 3 letters listed, 3 rows")) << Everything();
    // The press lands on a row laid out: the mailbox drawn with its rows.
    ShotUntil(
        "letter-rows", [](const testsupport::Picture& shot) { return HudMailBars(shot).size() == 3u; }, true);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, M::kX + M::kListX + M::kListWidth / 2,
                                           M::kY + M::kListY + M::kSenderY + 8));
    ASSERT_TRUE(WaitForLog("Mailbox: letter 0x7100000000000009 opened in a read panel")) << Everything();
    const int listX = L::kX + L::kListX, listY = L::kY + L::kListY;
    const int slotArea = L::kSlotSide * L::kSlotSide;
    const testsupport::Picture open = ShotUntil("letter-attachment", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, listX, listY, L::kListWidth, L::kListHeight, L::kSlotColour) >=
               slotArea / 2;
    });
    const int slot = testsupport::PixelsNear(open, listX, listY, L::kListWidth, L::kListHeight, L::kSlotColour);
    std::printf("Letter window: %d attachment slot pixels of %d\n", slot, slotArea);
    ASSERT_GE(slot, slotArea / 2) << "the letter's item has no slot in the read panel\n" << Everything();

    // Held at the slot's middle and pulled away over the world.
    const int fromX = listX + L::kSlotSide / 2, fromY = listY + L::kSlotSide / 2;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, -200, -120));
    const std::string drag = "UIInputRouter: a drag from element 0x10003B2A ";
    ASSERT_TRUE(WaitForLog(drag)) << "the press on the attachment slot did not reach it\n" << Everything();
    const std::string log = Everything();
    EXPECT_NE(log.find(drag + "started nothing"), std::string::npos) << "the drag from the slot started";
    EXPECT_EQ(log.find(drag + "started\n"), std::string::npos) << "the letter's item was dragged out of the read panel";
    EndCleanly();
}
