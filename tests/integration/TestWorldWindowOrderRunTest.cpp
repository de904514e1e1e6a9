// Windows in front of what is open: in the test world with its plug-in loaded (whose navy output
// window stands in the left column), a game window that opens over that place comes to the front,
// its frame's pixels are its own and not the plug-in's, and Escape closes it. Each case checks the
// client's log and its screenshots by colour. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/CutTexts.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WindowMeasures.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerText.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/frontend/TestWorldSupportPanel.h"
#include "integration/support/items/TestWorldAuction.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldContainer.h"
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
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldTabbedWindow.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldNoticeMessage.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/items/TestWorldSlotMarkers.h"
#include "integration/support/records/TestWorldRecordCatalogue.h"
#include "integration/support/prompts/TestWorldInfoView.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/character/TestWorldScreenPointer.h"
#include "integration/support/character/TestWorldPortrait.h"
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
#include "integration/support/world/TestWorldTrackedEntity.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kOrderStepLimit = std::chrono::milliseconds(30s);
// How long a picture asked for without the input settle may take before it is asked again.
constexpr auto kOrderQuickShotLimit = std::chrono::milliseconds(3s);
constexpr unsigned long kOrderPrintKey = 0xFF61, kOrderEscapeKey = 0xFF1B, kOrderReturnKey = 0xFF0D,
                        kOrderMapKey = 0x006D; // M

// Of those pixels, the ones nearer to the colour than to the other (by the channels' distance):
// the two frames that meet may be of like colours.
int OrderPixelsNearer(const testsupport::Picture& picture, int left, int top, int width, int height,
                      std::uint32_t colour, std::uint32_t other)
{
    const auto distance = [](const std::uint8_t* pixel, std::uint32_t c) {
        return std::abs(pixel[0] - static_cast<int>(c & 0xFF)) + std::abs(pixel[1] - static_cast<int>((c >> 8) & 0xFF)) +
               std::abs(pixel[2] - static_cast<int>((c >> 16) & 0xFF));
    };
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (testsupport::PixelsNear(picture, x, y, 1, 1, colour) == 1 &&
                distance(pixel, colour) < distance(pixel, other))
                ++count;
        }
    return count;
}

} // namespace

namespace windoworder {

// One started client and what it runs in: its display, its home and data set, its servers.
struct OrderWorld {
    testsupport::PrivateXDisplay ownDisplay;
    std::string display;
    testsupport::TempHome home;
    testsupport::TestWorldServer server;
    testsupport::TestWorldServer chat;
    testsupport::ClientProcess client;
    testsupport::XWindowInfo window;
    int shots = 0; // the screenshots it took
};

inline std::string LogPathOf(const OrderWorld& world)
{
    return world.home.StateHome() + "/Qorin/qorin.log";
}

} // namespace windoworder

using windoworder::LogPathOf;
using windoworder::OrderWorld;

class TestWorldWindowOrderScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_own = std::make_unique<OrderWorld>();
        UseWorld(*m_own);
        std::string skip;
        PrepareWorld(skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
    }

    // The display, the data set and the home of W(); `skip` says why the case skips.
    void PrepareWorld(std::string& skip)
    {
        if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0') {
            skip = "QORIN_NO_XVFB is set";
            return;
        }
        if (!testsupport::HaveXKeyPress()) {
            skip = "built without the X libraries";
            return;
        }
        if (W().ownDisplay.Start(ScreenWidth(), ScreenHeight(), kOrderStepLimit)) {
            W().display = W().ownDisplay.Name();
        } else {
            const char* display = std::getenv("DISPLAY");
            if (display == nullptr || *display == '\0') {
                skip = "no Xvfb and no DISPLAY";
                return;
            }
            W().display = display;
        }
        std::filesystem::create_directories(Work());
        // Every case tells windows by their colours against a picture from before: the light holds.
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout(testworld::kStillDayLength)));
        ASSERT_TRUE(
            W().home.WriteFile("home/.config/Qorin/registry.ini",
                               "[Software\\Morvane\\Qorin]\nServerPublicKey=" + W().server.GetPublicKeyText() + "\n"));
        // A window of another size than the layouts' own: the client's window takes the whole
        // display, as a player who chose that size has it.
        if (ScreenWidth() != testworld::kHudDesignWidth || ScreenHeight() != testworld::kHudDesignHeight) {
            ASSERT_TRUE(testworld::WriteWindowSizePreference(W().home.DataHome() + "/Qorin/UserPreferences.ini",
                                                             ScreenWidth(), ScreenHeight()));
        }
    }

    // The size of the display the client's window fills: the layouts' own unless a suite says.
    virtual int ScreenWidth() const { return testworld::kHudDesignWidth; }
    virtual int ScreenHeight() const { return testworld::kHudDesignHeight; }

    std::string Work() const { return W().home.Path("work"); }
    std::string OutputPath() const { return W().home.Path("output.txt"); }
    std::string LogPath() const { return LogPathOf(W()); }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, W().client, kOrderStepLimit);
    }

    // The world entered with the test world's plug-in loaded and its output window drawn; with
    // the chat server beside it, the chat line takes the test world's commands.
    // With answers, the server answers the requests the test world's commands send (a roll, the
    // entity info, an item to pick, the walker's request, the goods list, ...).
    void EnterWorldWithPlugin(bool withChat = false, const testworld::TestWorldPlugin& plugin = {},
                              bool withAnswers = false)
    {
        ASSERT_TRUE(testworld::WriteTestWorldPlugins(W().server, W().home.DataHome() + "/Qorin", "tester", plugin));
        ASSERT_TRUE(W().server.IsOpen());
        if (withAnswers) testworld::AnswerTestWorldRolls(W().server);
        testworld::QueueTestWorldSession(W().server);
        W().server.Start();
        if (withChat) {
            ASSERT_TRUE(W().chat.IsOpen());
            ASSERT_TRUE(testworld::WriteChatSettings(Work(), W().chat.GetPort()));
            testworld::QueueTestWorldChat(W().chat, LogPath());
            W().chat.Start();
        }
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = W().display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(W().server.GetPort())};
        if (withChat) testworld::AddChatServerOptions(arguments, W().chat.GetPort());
        ASSERT_TRUE(W().client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(W().display, W().client.GetPid(), kOrderStepLimit, W().window))
            << Everything();
        ASSERT_TRUE(WaitForLog("Plug-ins: auto-load ran (1 plug-ins)")) << Everything();
        // The plug-in's Load shows its output window, but the line above comes before the frame
        // that draws it: every case measures against that window (or the plug-in's own ones, made
        // in the same Load), so the first picture of a case must already hold it.
        using O = testworld::TestPluginOutputPlace;
        const auto outputDrawn = [](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, O::kX, O::kY, O::kWidth, O::kHeight, O::kWindowColour) >=
                   O::kWidth * O::kHeight / 2;
        };
        const testsupport::Picture drawn = testsupport::PictureUntil([&] { return Shot("plugin-output-drawn"); },
                                                                     outputDrawn, "the plug-in's output window");
        ASSERT_FALSE(drawn.bgr.empty()) << Everything();
        ASSERT_TRUE(outputDrawn(drawn)) << "the plug-in's output window was not drawn\n" << Everything();
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(W().display, W().window.id, key)); }

    std::vector<std::string> CutTextsInside(std::size_t from, int left, int top, int width, int height) const
    {
        return testsupport::CutTextsInside(Log(), from, left, top, width, height);
    }

    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    // Enter opens the chat input line, the text is typed and Enter sends it.
    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = Occurrences(focused);
        Press(kOrderReturnKey);
        bool opened = false;
        for (const auto end = testsupport::Deadline(kOrderStepLimit);
             !opened && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
            opened = Occurrences(focused) > before;
        ASSERT_TRUE(opened) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(W().display, W().window.id, text));
        Press(kOrderReturnKey);
    }

    // The client's picture, taken with its screenshot key; `quick`: the key without the input
    // settle when the window has the focus (PressCuedKeyInWindow), for a picture of what stands
    // still.
    testsupport::Picture Shot(const std::string& label, bool quick = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", W().shots++);
        const std::string saved = std::string("GameUIFlow: screenshot saved as ") + name;
        bool taken = false;
        if (quick) {
            // A client loaded with other runs' work may not take a key pressed without the settle:
            // the picture is then asked for again the settled way.
            EXPECT_TRUE(testsupport::PressCuedKeyInWindow(W().display, W().window.id, kOrderPrintKey));
            taken = testsupport::WaitForText(LogPath(), saved, W().client, kOrderQuickShotLimit);
        }
        if (!taken) {
            EXPECT_TRUE(testsupport::PressKeyInWindow(W().display, W().window.id, kOrderPrintKey));
            EXPECT_TRUE(WaitForLog(saved)) << Everything();
            // A first press taken late as well leaves a second picture: the next one is then its.
            if (quick) {
                char next[32];
                std::snprintf(next, sizeof next, "ScreenShot%05d.jpg", W().shots);
                std::this_thread::sleep_for(1s);
                if (Log().find(std::string("GameUIFlow: screenshot saved as ") + next) != std::string::npos) ++W().shots;
            }
        }
        const std::string path = testsupport::FindFileBelow(W().home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-order-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        // A parameterised case's name holds a '/', which a file name cannot.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        EndWorld(W(), name);
    }

    // Ends the world's client, which must end with code 0, and keeps its log as the name's.
    static void EndWorld(OrderWorld& world, const std::string& name)
    {
        world.client.Terminate();
        EXPECT_EQ(world.client.Wait(kOrderStepLimit), 0)
            << testsupport::ReadWholeFile(world.home.Path("output.txt")) << testsupport::ReadWholeFile(LogPathOf(world));
        std::error_code ignored;
        std::filesystem::copy_file(LogPathOf(world), "test-world-order-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // The world this case runs in: its own, or one a suite shares (UseWorld).
    OrderWorld& W() const { return *m_world; }
    void UseWorld(OrderWorld& world) { m_world = &world; }

private:
    std::unique_ptr<OrderWorld> m_own;
    OrderWorld* m_world = nullptr;
    // Each input waits for what it caused by its cue (a log line, a picture), not for a pause.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// "/select" opens the entity choice panel over the place of the plug-in's output window: where the
// two meet, the panel's olive frame shows and not the plug-in's navy.
// Own client: /select leaves the entity choice panel open over the plug-in's output window.
TEST_F(TestWorldWindowOrderScenario, theEntityChoicePanelShouldOpenInFrontOfThePluginsOutputWindow)
{
    using F = testworld::ChoicePanelFrame;
    using O = testworld::TestPluginOutputPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true));
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    const int left = std::max(F::kX, O::kX), right = std::min(F::kX + F::kWidth, O::kX + O::kWidth);
    const int top = std::max(F::kY, O::kY), bottom = std::min(F::kY + F::kHeight, O::kY + O::kHeight);
    const int width = right - left, height = bottom - top, area = width * height;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    ASSERT_NO_FATAL_FAILURE(Say("/select"));
    ASSERT_TRUE(WaitForLog("gmEntityChoiceHandler::Open: opened for")) << Everything();
    // A loaded machine draws the opened panel some frames later: the picture is taken again
    // until the panel shows there or the limit passes.
    const testsupport::Picture open = testsupport::PictureUntil(
        [&] { return Shot("select-open"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, left, top, width, height, F::kColour) >= area / 3;
        },
        "the choice panel over the plug-in's output");
    ASSERT_FALSE(open.bgr.empty());
    ASSERT_LE(F::kX + F::kWidth, open.width);
    ASSERT_LE(F::kY + F::kHeight, open.height);
    const int panel = testsupport::PixelsNear(open, left, top, width, height, F::kColour);
    const int navy = testsupport::PixelsNear(open, left, top, width, height, O::kWindowColour);
    std::printf("Choice panel over the plug-in window: %d panel pixels, %d navy, of %d\n", panel, navy, area);
    EXPECT_GE(panel, area / 3) << "the panel's frame is not drawn where it meets the plug-in's window";
    EXPECT_LT(navy, area / 10) << "the plug-in's output window draws over the entity choice panel";
    EndCleanly();
}

// "/trial" has the record log list the trial: its entry shows whole, in the log's own colour, with
// the plug-in's output window loaded, and none of the plug-in's navy stands over it.
// Own client: /trial leaves the trial listed in the record log, where it stays.
TEST_F(TestWorldWindowOrderScenario, theRecordLogsEntryShouldShowClearOfThePluginsOutputWindow)
{
    using L = testworld::RecordLogPlace;
    using O = testworld::TestPluginOutputPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true));
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    const int area = L::kWidth * L::kHeight;
    ASSERT_NO_FATAL_FAILURE(Say("/trial"));
    char listed[80];
    std::snprintf(listed, sizeof listed, "RecordLogPanel: record 0x%08X listed; 1 entries",
                  testworld::RecordDetailsPlace::kRecord);
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    const testsupport::Picture shown = testsupport::PictureUntil(
        [&] { return Shot("record-log"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour) >= area / 3;
        },
        "the record log's entries");
    ASSERT_FALSE(shown.bgr.empty());
    EXPECT_LE(L::kX + L::kWidth, shown.width);
    const int entry = testsupport::PixelsNear(shown, L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour);
    const int navy = testsupport::PixelsNear(shown, L::kX, L::kY, L::kWidth, L::kHeight, O::kWindowColour);
    std::printf("The record log's entry beside the plug-in window: %d of its pixels, %d navy, of %d\n", entry, navy,
                area);
    EXPECT_GE(entry, area / 3) << "the record log's entry is not drawn where it stands";
    EXPECT_LT(navy, area / 10) << "the plug-in's output window draws over the record log";
    EndCleanly();
}

// "/badges" shows the badge group, and the HUD panel holding it comes to the front: the player's
// flag row and stat share lines show in their own colours in the second column, and none of their
// colours stand inside the plug-in's output window, which keeps its navy.
// Own client: /badges leaves the badge group showing in its HUD panel, which Escape does not close.
TEST_F(TestWorldWindowOrderScenario, theHudRowsShouldShowClearOfThePluginsOutputWindowWhenTheBadgeGroupShows)
{
    using O = testworld::TestPluginOutputPlace;
    using G = testworld::BadgeGroupPlace;
    using F = testworld::PlayerFlagPlace;
    using S = testworld::PlayerFlagStatePlace;
    using V = testworld::PlayerValuePlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true));
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    const int flagArea = F::kWidth * F::kHeight, statArea = V::kStatWidth * V::kHeight;
    const int groupArea = G::kWidth * G::kHeight, outputArea = O::kWidth * O::kHeight;
    ASSERT_NO_FATAL_FAILURE(Say("/badges"));
    char shows[64];
    std::snprintf(shows, sizeof shows, "BadgeGroupPanel: shows the entry of 0x%08X", static_cast<unsigned>(G::kItem));
    ASSERT_TRUE(WaitForLog(shows)) << Everything();
    const auto rowsShown = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, G::kX, G::kY, G::kWidth, G::kHeight, G::kColour) >= groupArea / 4 &&
               testsupport::PixelsNear(p, F::kX, F::kY, F::kWidth, F::kHeight, F::kOffColour) >= flagArea / 2 &&
               testsupport::PixelsNear(p, V::kX, V::kStatY, V::kStatWidth, V::kHeight, V::kStatBackingColour) >=
                   statArea / 3;
    };
    const testsupport::Picture shown = testsupport::PictureUntil([&] { return Shot("badges-rows"); }, rowsShown,
                                                                 "the badge group's, the flag's and the value's rows");
    ASSERT_FALSE(shown.bgr.empty());
    const int group = testsupport::PixelsNear(shown, G::kX, G::kY, G::kWidth, G::kHeight, G::kColour);
    const int flag = testsupport::PixelsNear(shown, F::kX, F::kY, F::kWidth, F::kHeight, F::kOffColour);
    const int state = testsupport::PixelsNear(shown, S::kX, S::kY, S::kSide, S::kSide, S::kClearColour);
    const int stat = testsupport::PixelsNear(shown, V::kX, V::kStatY, V::kStatWidth, V::kHeight, V::kStatBackingColour);
    const int gated =
        testsupport::PixelsNear(shown, V::kX, V::kGatedStatY, V::kStatWidth, V::kHeight, V::kStatBackingColour);
    std::printf("Badge group %d of %d; flag %d of %d, its state %d; stat lines %d and %d of %d\n", group, groupArea,
                flag, flagArea, state, stat, gated, statArea);
    EXPECT_GE(group, groupArea / 4) << "the badge group does not show";
    EXPECT_GE(flag, flagArea / 2) << "the player's flag does not show in its row";
    EXPECT_GE(state, S::kSide * S::kSide / 2) << "the flag's state element does not show";
    EXPECT_GE(stat, statArea / 3) << "the stat share's line does not show";
    EXPECT_GE(gated, statArea / 3) << "the gated stat share's line does not show";
    // Inside the plug-in's output window: its navy, and none of the rows' colours.
    const int navy = testsupport::PixelsNear(shown, O::kX, O::kY, O::kWidth, O::kHeight, O::kWindowColour);
    const int brown = testsupport::PixelsNear(shown, O::kX, O::kY, O::kWidth, O::kHeight, F::kOffColour);
    const int slate = testsupport::PixelsNear(shown, O::kX, O::kY, O::kWidth, O::kHeight, V::kStatBackingColour);
    // (The flag state's grey is not counted there: the window's white text, smoothed over the
    // navy, has greys of its own.)
    std::printf("Plug-in output window: %d navy of %d; %d of the flag's brown, %d slate\n", navy, outputArea, brown,
                slate);
    EXPECT_GE(navy, outputArea / 2) << "the plug-in's output window does not show its navy";
    EXPECT_LT(brown, flagArea / 10) << "the player's flag draws over the plug-in's output window";
    EXPECT_LT(slate, statArea / 10) << "the stat share lines draw over the plug-in's output window";
    EndCleanly();
}

// A window of the plug-in's own, shown when it loads, over the place of the plug-in manager's
// window: P opens the manager after it, so the manager's frame stands in front of it.
// Own client: the probe window comes from a plug-in of its own, which only a client entered with it
// loads.
TEST_F(TestWorldWindowOrderScenario, thePluginManagerShouldOpenInFrontOfAPluginsWindowShownBeforeIt)
{
    using F = testworld::PluginWindowFrame;
    constexpr unsigned long kPluginManagerKey = 0x0070; // P
    constexpr std::uint32_t kProbeColour = 0xFF00FF;
    constexpr int kProbeX = F::kX + 40, kProbeY = F::kY + 40, kProbeWidth = 200, kProbeHeight = 100;
    testworld::TestWorldPlugin plugin;
    plugin.loadLines.push_back("ProbeWindow = Morvane.UI.Window()");
    plugin.loadLines.push_back("ProbeWindow:SetPosition(" + std::to_string(kProbeX) + ", " + std::to_string(kProbeY) + ")");
    plugin.loadLines.push_back("ProbeWindow:SetSize(" + std::to_string(kProbeWidth) + ", " + std::to_string(kProbeHeight) + ")");
    plugin.loadLines.push_back("ProbeWindow:SetBackColor(Morvane.UI.Color(1, 0, 1))");
    plugin.loadLines.push_back("ProbeWindow:SetVisible(true)");
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(false, plugin));
    const int area = kProbeWidth * kProbeHeight;
    const testsupport::Picture before = Shot("manager-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(before, kProbeX, kProbeY, kProbeWidth, kProbeHeight, kProbeColour), area / 2)
        << "the plug-in's window is not where the scenario looks";
    Press(kPluginManagerKey);
    const testsupport::Picture open = testsupport::PictureUntil(
        [&] { return Shot("manager-open"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, kProbeX, kProbeY, kProbeWidth, kProbeHeight, kProbeColour) < area / 10;
        },
        "the plug-in manager over the plug-in's window");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_LE(F::kX + F::kWidth, open.width);
    EXPECT_LE(F::kY + F::kHeight, open.height);
    const int probe = testsupport::PixelsNear(open, kProbeX, kProbeY, kProbeWidth, kProbeHeight, kProbeColour);
    std::printf("Plug-in manager over the plug-in's window: %d of %d pixels still the plug-in's\n", probe, area);
    EXPECT_LT(probe, area / 10) << "the plug-in's window draws over the plug-in manager opened after it";
    Press(kOrderEscapeKey);
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot("manager-closed"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, kProbeX, kProbeY, kProbeWidth, kProbeHeight, kProbeColour) >= area / 2;
        },
        "the plug-in's window again once the manager closed");
    EXPECT_GE(testsupport::PixelsNear(closed, kProbeX, kProbeY, kProbeWidth, kProbeHeight, kProbeColour), area / 2)
        << "Escape did not close the plug-in manager";
    EndCleanly();
}

namespace {

using OrderInk = testsupport::TextInk;
constexpr auto OrderInkIn = testsupport::TextInkIn;

// The columns at a text box's right edge that stay clear of ink when its text shows whole: a text
// its box (or a parent) cuts runs to the edge.
constexpr int kOrderInkEdge = 2;

} // namespace

namespace windoworder {

// A game window a key or a chat command opens, and the frame it opens in.
struct KeyedWindow {
    const char* name;
    unsigned long key;   // 0: opened by the command
    const char* command; // typed into the chat input line
    int x, y, width, height;
    std::uint32_t colour;
    bool readyMode = false;   // the server puts the player in its ready mode before the command
    bool escapeCloses = true; // else a panel of the HUD, which Escape leaves as it is
    // A window that places itself as it opens: the log line that says where ("x, y" follows it);
    // x and y above are then only the window's place until it says so.
    const char* placedAt = nullptr;
    // A part of the frame (from its top left) the window leaves clear, so the world shows through
    // it unchanged, and why; "in front" is not asked there.
    struct Clear {
        int x = 0, y = 0, width = 0, height = 0;
        const char* reason = nullptr;
    } clear = {};
    // Opened by its key in the client with the chat server, whose first line brings what it lists.
    bool withChat = false;
    // What the log says once the window has its content; the key waits for it.
    const char* readyLine = nullptr;
    // The window's rows (from the frame's top left, `count` of them `step` apart), each showing
    // its text's ink: the list the window promises, not an empty frame.
    struct Rows {
        int x = 0, y = 0, width = 0, height = 0, count = 0, step = 0;
        const char* what = nullptr;
        // The rows' own colour (0: the window's), counted as the window's where it shows.
        std::uint32_t colour = 0;
        // Rows whose texts, each led by a capital, must show whole: the ink spans at least this
        // many pixel lines (a text something draws over keeps ink in its middle, not its top).
        int lines = 0;
    } rows = {};
    // Parts of the window (from the frame's top left) that show what it holds, each on its own
    // place: a text's ink (`colour` 0), or a picture of the colour over a third of the part.
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;
        const char* what = nullptr;
        std::uint32_t colour = 0;
    };
    std::vector<Part> parts = {};
    // A window that shows inside another's: once the command's `openedLine` is logged, the key
    // that opens the window holding it.
    unsigned long withKey = 0;
    const char* openedLine = nullptr;
    // The chat input line, which has no colour of its own: its measure is the ink in the line's
    // box, what `typed` (typed once the line has the keyboard) or the key itself put there.
    bool inputLine = false;
    const char* typed = nullptr;
    // What the row needs before its key or command, in this order: a command said (and `line`
    // waited for once it took), a key pressed, the pointer moved to a point of the screen (shares
    // of its width and height from the top left; negative: left where it is).
    struct Before {
        const char* command = nullptr;
        const char* line = nullptr;
        const char* secondCommand = nullptr; // and its line
        const char* secondLine = nullptr;
        unsigned long key = 0;
        const char* keyLine = nullptr;
        float pointerX = -1.0f, pointerY = -1.0f;
        // The window the steps open, where it stands (before the anchors move it) and its colour
        // over a third of it: the picture before the row's key or command, the base of its
        // comparison, is taken again until it shows, so that what the steps drew is not counted
        // as the row's change (width 0: the row's own pictures poll for what they need).
        struct Shows {
            int x = 0, y = 0, width = 0, height = 0;
            std::uint32_t colour = 0;
        } shows = {};
    } before = {};
    // Opened by a key held while a button clicks a point of a window the before step opened (the
    // window found by its size among those shown since, the point from its top left).
    struct HeldClick {
        unsigned long key = 0;
        unsigned button = 0;
        int windowWidth = 0, windowHeight = 0, x = 0, y = 0;
    } heldClick = {};
    // The window the before step opens is the one the row measures, with what the command changed
    // in it: the picture before is taken ahead of that step, and the frame's log line is looked
    // for from there.
    bool measuresBefore = false;
    // The command takes away what the before step showed (the row's colour, in its rectangle),
    // while the window holding it (`holder`, in its colour) stays until Escape.
    struct Holder {
        int x = 0, y = 0, width = 0, height = 0;
        std::uint32_t colour = 0;
    } holder = {};
    const char* removedLine = nullptr;
    // The ground marker's pin the command puts under the pointer, which stands in the world and
    // not in a window: measured by its orange around the pointer and over the rest of the screen.
    bool groundPin = false;
};

template <class F> KeyedWindow Keyed(const char* name, unsigned long key)
{
    return {name, key, nullptr, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour};
}

template <class F> KeyedWindow Commanded(const char* name, const char* command)
{
    return {name, 0, command, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour};
}

// The storage window, "/bank" or the walker's "/vault": each stored item's name whole over its
// row (the other display mode's rows once stood at the list's corner over the first name's start)
// and the light-blue icon at the end of the second row, whose item has a picture (the first is a
// bare record). A capital of the test world's font lights 13 pixel lines; one is left to the
// picture's blur.
KeyedWindow StorageWindow(const char* name, const char* command)
{
    using B = testworld::BankFrame;
    KeyedWindow w = Commanded<B>(name, command);
    w.rows = {B::kListX + B::kNameX, B::kListY + 4, B::kIconX - B::kNameX, B::kRowHeight - 8, 2, B::kRowHeight,
              "stored item's name"};
    w.rows.lines = 12;
    w.parts = {{B::kListX + B::kIconX, B::kListY + B::kRowHeight + B::kIconY, B::kIconSide, B::kIconSide,
                "second stored item's icon", B::kIconColour}};
    return w;
}

// Bag 2 to 6 (F2 to F6): stacked below the backpack's window, each a row of slots.
KeyedWindow OtherBag(const char* name, int bag)
{
    using B = testworld::BagWindowFrame;
    return {name, 0xFFBFul + static_cast<unsigned long>(bag), nullptr, B::kX, B::kY + B::kHeight + 4 + bag * (B::kOtherHeight + 4),
            B::kWidth, B::kOtherHeight, B::kColour};
}

// The windows that share one place, each in its own colour.
template <class F> KeyedWindow Commanded(const char* name, const char* command, std::uint32_t colour)
{
    return {name, 0, command, F::kX, F::kY, F::kWidth, F::kHeight, colour};
}

// The icon of an alert's button, first in the gameplay tray. The tray stands with the HUD, so
// Escape leaves the button while its alert waits.
KeyedWindow AlertIcon(const char* name, const char* command)
{
    using A = testworld::AlertTrayPlace;
    KeyedWindow w{name,       0,     command, A::kX + A::kIconInset, A::kY + A::kIconInset, A::kIconSize, A::kIconSize,
                  A::kColour, false, false};
    w.clear = {A::kButtonSize, 0, A::kWidth - A::kButtonSize, A::kHeight,
               "the tray's places after its one button wait empty"};
    return w;
}

// The target action panel, shown once the player is in a group to act in: it stands with the HUD
// while the group lasts, so Escape leaves it. The player took the group's target, so the panel
// offers its next-target button (a picture of its own, without a text) at the top.
KeyedWindow ReadyTargets(const char* name, const char* command)
{
    using P = testworld::TargetActionPlace;
    KeyedWindow w{name, 0, command, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour, true, false};
    w.parts = {{P::kButtonX, P::kButtonY, P::kButtonSize, P::kButtonSize, "next-target button", P::kButtonColour}};
    return w;
}

// The target action panel once the full stop took the next target and "/targets" told the group
// again: the action slot shows the test world's action's icon in its host's corner where the
// button stood empty. The panel the first "/targets" showed is the one measured.
KeyedWindow TargetActionSlot()
{
    using P = testworld::TargetActionPlace;
    KeyedWindow w = ReadyTargets("targets_slot", "/targets");
    w.before.command = "/targets";
    w.before.line = "the next-target button shown, the action slots hidden";
    w.before.key = P::kNextKeySym;
    w.before.keyLine = "TargetActionPanel: the next target is 0x";
    w.measuresBefore = true;
    w.openedLine = "the next-target button hidden, the action slots shown";
    w.parts = {{P::kHostX, P::kHostY, P::kSlotSize, P::kSlotSize, "action slot's icon", testworld::ShortcutSlotPlace::kColour}};
    return w;
}

// The pet portrait's first mode button: the portrait stands with the HUD while the player has
// the pet, so Escape leaves it.
KeyedWindow PetPortrait(const char* name, const char* command)
{
    using P = testworld::PetPortraitPlace;
    return {name, 0, command, P::kX + P::kBarX, P::kY + P::kBarY, P::kButtonSize, P::kButtonSize,
            P::kModeColours[0], false, false};
}

// The toggle indicator's lamp, which its key lights inside its square; Escape leaves it lit.
KeyedWindow ToggleLamp(const char* name)
{
    using T = testworld::ToggleIndicatorPlace;
    return {name, T::kKeySym, nullptr, T::kX + T::kIndicatorInset, T::kY + T::kIndicatorInset,
            T::kSide - 2 * T::kIndicatorInset, T::kSide - 2 * T::kIndicatorInset, T::kIndicatorColour, false, false};
}

// A window that places itself over what it shows, at the place its log line gives.
template <class F> KeyedWindow Placed(const char* name, const char* command, const char* placedAt)
{
    return {name, 0, command, 0, 0, F::kWidth, F::kHeight, F::kColour, false, true, placedAt};
}

// The gameplay tray's first button, the count of the alerts waiting in the social tray (a dark
// square): a button of the HUD, which Escape leaves while the alerts wait.
KeyedWindow AlertCount(const char* name, const char* command)
{
    using A = testworld::AlertTrayPlace;
    KeyedWindow w{name, 0, command, A::kX, A::kY, A::kButtonSize, A::kButtonSize, A::kCountColour, false, false};
    // The measured frame is the tray's; the world shows through its places after the one button,
    // and is as it was there whenever the light has not moved since.
    w.clear = {A::kButtonSize, 0, A::kWidth - A::kButtonSize, A::kHeight,
               "the tray's places after its one button wait empty"};
    return w;
}

// The record log's entry, in the player's column: the log stands with the HUD, so Escape leaves it.
KeyedWindow RecordLogEntry(const char* name, const char* command)
{
    using L = testworld::RecordLogPlace;
    return {name, 0, command, L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour, false, false};
}

// A window its key opens in the client with the chat server once the log says its content came,
// with a text in each of its rows.
template <class F>
KeyedWindow KeyedWithRows(const char* name, unsigned long key, const char* readyLine, KeyedWindow::Rows rows)
{
    KeyedWindow w = Keyed<F>(name, key);
    w.withChat = true;
    w.readyLine = readyLine;
    w.rows = rows;
    return w;
}

// F11's command menu with its entries: the game window's and the "Windows" group, each a bar
// with its caption.
constexpr std::uint32_t kCommandMenuEntryColour = 0xFF60C080; // an entry's light green bar
KeyedWindow CommandMenuWithEntries()
{
    using M = testworld::CommandMenuFrame;
    return KeyedWithRows<M>("command_menu_entries", testworld::kCommandMenuKeySym, "Command menu: 2 entries, 1 groups",
                            {8, 8, M::kWidth - 16, M::kEntryHeight - 4, 2, M::kEntryHeight, "entry's caption",
                             kCommandMenuEntryColour});
}

// L's record list with the player's records, which come on the chat server's first line.
KeyedWindow RecordListWithRecords()
{
    using R = testworld::RecordListFrame;
    return KeyedWithRows<R>("record_list_rows", 0x006C, nullptr,
                            {R::kListX, R::kListY, R::kListWidth, R::kRowHeight,
                             static_cast<int>(std::size(testworld::scripts::kPlayerRecords)), R::kRowHeight,
                             "record's name"});
}

// "/records": the player column's record list panel lists the record of its kind, a strip of
// its colour with the record's name. A panel of the HUD, so Escape leaves it.
KeyedWindow RecordsPanel()
{
    using R = testworld::RecordListPlace;
    KeyedWindow w{"records", 0, "/records", R::kX, R::kY, R::kWidth, R::kHeight, R::kEntryColour, false, false};
    w.readyLine = "RecordListPanel: ready for records of kind 1, with its list";
    w.rows = {0, 0, R::kWidth, R::kHeight, 1, R::kHeight, "record's name"};
    return w;
}

// "/message": the message lines panel with the test world's message ("The gates open at dusk")
// on its line, which moves with the panel when the screen is not the layout's size.
KeyedWindow MessageWithItsLine()
{
    using M = testworld::MessageLinesFrame;
    KeyedWindow w = Commanded<M>("message", "/message");
    w.rows = {8, 14, M::kWidth - 16, 20, 1, 20, "message's text"};
    return w;
}

// F12's developer window with its panels, which move with the window's corner when the screen is
// not the layout's size: the frame rate's text, the web request panel's status line ("Unknown")
// over its token button, and the entity inspector's query button.
KeyedWindow DeveloperWithItsPanels()
{
    using F = testworld::DeveloperPanelFrame;
    using R = testworld::FrameRatePlace;
    using Web = testworld::WebRequestPanelPlace;
    using I = testworld::EntityInspectorPlace;
    KeyedWindow w = Keyed<F>("developer", testworld::kDeveloperPanelKeySym);
    w.parts = {
        {R::kX - F::kX, R::kY - F::kY, R::kWidth, R::kHeight, "frame rate's text"},
        {Web::kX - F::kX, Web::kY - F::kY + Web::kStatusRow * Web::kRowHeight, Web::kWidth, Web::kRowHeight,
         "web request status line's text"},
        {Web::kX - F::kX, Web::kY - F::kY + Web::kButtonRow * Web::kRowHeight, Web::kWidth, Web::kRowHeight,
         "web request token button", Web::kButtonColour},
        {I::kX - F::kX + I::kWidth - I::kButtonWidth, I::kY - F::kY + I::kQueryRow * I::kRowHeight, I::kButtonWidth,
         I::kRowHeight, "entity inspector's query button", I::kButtonColour},
    };
    return w;
}

// "/countdown": the countdown bar under the places list, which drains by itself; Escape leaves it.
KeyedWindow CountdownBar()
{
    using C = testworld::CountdownBarPlace;
    return {"countdown", 0, "/countdown", C::kX, C::kY, C::kWidth, C::kHeight, C::kFrameColour, false, false};
}

// "/pointer": the screen anchor the link activates, right of the riding gate; "/unpoint" takes it
// away, so Escape leaves it.
KeyedWindow PointerAnchor()
{
    using P = testworld::ScreenPointerPlace;
    return {"pointer", 0, "/pointer", P::kAnchorX, P::kAnchorY, P::kAnchorSize, P::kAnchorSize, P::kAnchorColour,
            false, false};
}

// "/buy": the currency confirmation at the walker, which closes once the player walks away from
// it; Escape leaves it.
KeyedWindow CurrencyConfirmation()
{
    KeyedWindow w = Commanded<testworld::NpcPromptFrame>("buy", "/buy", testworld::kCurrencyConfirmColour);
    w.escapeCloses = false;
    return w;
}

// "/slots": the slot marker window, one of the social window's, which shows once K opens that.
KeyedWindow SlotMarkers()
{
    KeyedWindow w = Commanded<testworld::SlotMarkerFrame>("slots", "/slots");
    w.readyLine = "gmSlotMarkerWindow: window made, 3 slot places";
    w.withKey = 0x006B; // K
    w.openedLine = "gmSlotMarkerWindow: opened on slot";
    return w;
}

// The chat input line right of its channel label: Enter (or Y, with the reply it begins) gives it
// the keyboard, and Escape empties it and gives the keyboard back.
KeyedWindow ChatInputLine(const char* name, unsigned long key, const char* typed, const char* openedLine)
{
    using C = testworld::ChatWindowPlace;
    KeyedWindow w{name, key, nullptr, C::kX + C::kLabelWidth, C::kY + C::kInputY, C::kWidth - C::kLabelWidth,
                  C::kInputHeight, 0};
    w.inputLine = true;
    w.typed = typed;
    w.openedLine = openedLine;
    return w;
}

// Y: the reply to the newest tell partner, whom the chat server's first line names.
KeyedWindow ReplyInInputLine()
{
    KeyedWindow w = ChatInputLine("reply", 0x0079, nullptr, "ChatWindow: reply to Guide");
    w.withChat = true;
    return w;
}

// T held while the right button picks the stacked goods of "/store" (its second row): the
// quantity question, in the place the walker's prompts share.
KeyedWindow QuantityQuestion()
{
    using S = testworld::StoreFrame;
    KeyedWindow w = Commanded<testworld::NpcPromptFrame>("quantity", nullptr, testworld::kQuantityPromptColour);
    w.before.command = "/store";
    w.before.line = "Store: opened, 2 goods";
    w.before.shows = {S::kX, S::kY, S::kWidth, S::kHeight, S::kColour};
    w.heldClick = {0x0074, 3, S::kWidth, S::kHeight, S::kListX + S::kListWidth / 2, S::kListY + S::kRowHeight * 3 / 2};
    w.withChat = true; // the command client, where "/store" is said
    return w;
}

// "/tallyrecord" after "/tally": the tally window's record list shows the record given, a gold entry
// under its group's navy header.
KeyedWindow TallyRecordEntry()
{
    using T = testworld::TallyFrame;
    KeyedWindow w{"tallyrecord", 0, "/tallyrecord", T::kX + T::kRecordsX, T::kY + T::kRecordsY, T::kRecordsWidth,
                  T::kHeaderHeight + T::kRecordRowHeight, T::kRecordRowColour};
    w.before.command = "/tally";
    w.before.line = "Item tally: open for 0x5000000000000040";
    w.before.shows = {T::kX, T::kY, T::kWidth, T::kHeight, T::kColour};
    w.rows.colour = T::kHeaderColour;
    return w;
}

// "/untally" after "/tally" and "/tallyrecord": the game takes the record back, and its gold entry
// leaves the tally window's record list while the window stays.
KeyedWindow TallyRecordTakenBack()
{
    using T = testworld::TallyFrame;
    KeyedWindow w = TallyRecordEntry();
    w.name = "untally";
    w.command = "/untally";
    w.before.secondCommand = "/tallyrecord";
    w.before.secondLine = "RecordListBox 0x1000023D: record 0x7E0C04B0 of group 0 listed (1 entries)";
    w.holder = {T::kX, T::kY, T::kWidth, T::kHeight, T::kColour};
    w.removedLine = "RecordListBox 0x1000023D: record 0x7E0C04B0 removed (0 entries)";
    return w;
}

// "/bindingtrait" with the mount window open (R): the game applies the trait naming the appearance
// panel's stat-tree binding slot, which binds its record again with the trait as its override.
KeyedWindow BindingTrait()
{
    KeyedWindow w = Commanded<testworld::MountWindowFrame>("bindingtrait", "/bindingtrait");
    w.before.key = 0x0072; // R
    w.before.keyLine = "gmTopicPanel: open on topic 0x1000306C";
    w.measuresBefore = true;
    w.openedLine = "StatTreeBindingSlotElement 0x7E0C01DF: selects record 0x7E00C2C0 with override 0x7E0C0464, ";
    return w;
}

// "/ground" with the pointer over the ground ahead of the player, left of the middle and below it.
KeyedWindow GroundPin()
{
    KeyedWindow w{"ground", 0, "/ground", 0, 0, 0, 0, 0, false, true};
    w.before.pointerX = 0.375f;
    w.before.pointerY = 0.625f;
    w.groundPin = true;
    return w;
}

const KeyedWindow kKeyedWindows[] = {
    Keyed<testworld::GameWindowFrame>("game_window", 0x006A),                  // J
    Keyed<testworld::CraftingFrame>("crafting", 0x006E),                       // N
    Keyed<testworld::WorldMapFrame>("world_map", kOrderMapKey),                // M
    Keyed<testworld::OptionsFrame>("options", 0x006F),                         // O
    Keyed<testworld::SocialWindowFrame>("social", 0x006B),                     // K
    Keyed<testworld::RecordListFrame>("record_list", 0x006C),                  // L
    Keyed<testworld::RecordCollectionFrame>("record_collection", 0x0075),      // U
    Keyed<testworld::CollectionWindowFrame>("collection", 0x0062),             // B
    Keyed<testworld::MailFrame>("mailbox", 0x0069),                            // I
    Keyed<testworld::ItemCollectionFrame>("item_collection", 0x0063),          // C
    Keyed<testworld::MountWindowFrame>("mounts", 0x0072),                      // R
    Keyed<testworld::AppearanceWindowFrame>("appearance", 0x0076),             // V
    Keyed<testworld::RollWindowFrame>("game_roll", 0x007A),                    // Z
    Keyed<testworld::ItemSearchFrame>("item_search", 0x0066),                  // F
    Keyed<testworld::BagWindowFrame>("bags", 0x0078),                          // X
    Keyed<testworld::SupportPanelFrame>("support", 0xFFC4),                    // F7
    Keyed<testworld::SocialTabsFrame>("contacts", 0xFFC5),                     // F8
    Keyed<testworld::TrackedEntityFrame>("tracked_entity", 0xFFC6),            // F9
    Keyed<testworld::PlayerTextFrame>("player_text", 0xFFC7),                  // F10
    Keyed<testworld::CategoryTabsFrame>("categories", 0x0032),                 // 2
    Keyed<testworld::TabbedWindowFrame>("ledger_book", 0x0033),                // 3
    Keyed<testworld::CountdownListFrame>("countdowns", 0xFF63),                // Insert
    Keyed<testworld::NpcEntriesFrame>("entry_list", 0x002C),                   // ,
    Keyed<testworld::StatWindowFrame>("statistics", 0x0067),                   // G
    Keyed<testworld::CommandMenuFrame>("command_menu", testworld::kCommandMenuKeySym), // F11
    DeveloperWithItsPanels(), // F12
    OtherBag("bag_2", 0), OtherBag("bag_3", 1), OtherBag("bag_4", 2), OtherBag("bag_5", 3), OtherBag("bag_6", 4),
    Commanded<testworld::WalletFrame>("wallet", "/wallet"),
    Commanded<testworld::OfferWindowFrame>("offer", "/offer"),
    Commanded<testworld::StoreFrame>("store", "/store"),
    Commanded<testworld::AuctionFrame>("auction", "/auction"),
    StorageWindow("bank", "/bank"),
    Commanded<testworld::QuestionBoxFrame>("trade", "/trade"), // the walker's request, a question
    Commanded<testworld::BarterPanelFrame>("barter", "/barter"),
    Commanded<testworld::VendorFrame>("vendor", "/vendor"),
    Commanded<testworld::QuestFrame>("quest", "/quest"),
    Commanded<testworld::TryOnDialogFrame>("tryon", "/tryon"),
    Commanded<testworld::TargetItemFrame>("handover", "/handover"),
    Commanded<testworld::TallyFrame>("tally", "/tally"),
    Commanded<testworld::SlotListFrame>("slotlist", "/slotlist"),
    Commanded<testworld::NoticeMessageFrame>("notice", "/notice"),
    Commanded<testworld::ChoicePanelFrame>("select", "/select"),
    Commanded<testworld::MountWindowFrame>("mount", "/mount"),
    StorageWindow("vault", "/vault"),
    Commanded<testworld::ToggleWindowFrame>("toggles", "/toggles"),
    Commanded<testworld::OptionPanelFrame>("options_panel", "/options"),
    Commanded<testworld::QuestionBoxFrame>("confirm", "/confirm"),
    Commanded<testworld::ItemPickerFrame>("pick", "/pick"),
    Commanded<testworld::EntityInfoFrame>("info", "/info"),
    Commanded<testworld::ItemListFrame>("goods", "/goods"),
    Commanded<testworld::NpcPromptFrame>("request", "/request", testworld::kRequestDialogColour),
    Commanded<testworld::RollWindowFrame>("roll", "/roll"),
    Commanded<testworld::NpcPromptFrame>("choose", "/choose", testworld::kEntityChoiceColour),
    Commanded<testworld::NpcPromptFrame>("prompt", "/prompt", testworld::kNpcPromptColour),
    Commanded<testworld::NpcPromptFrame>("offerlist", "/offerlist", testworld::kOfferListColour),
    Commanded<testworld::NpcPromptFrame>("characters", "/characters", testworld::kCharacterChoiceColour),
    Commanded<testworld::NpcPromptFrame>("recordoffer", "/recordoffer", testworld::kRecordOfferColour),
    Commanded<testworld::NpcPromptFrame>("offers", "/offers", testworld::kNpcOffersColour),
    Commanded<testworld::NpcPromptFrame>("write", "/write", testworld::kDocumentColour),
    Commanded<testworld::NpcPromptFrame>("read", "/read", testworld::kBookColour),
    MessageWithItsLine(),
    Commanded<testworld::MountWindowFrame>("topic", "/topic"),
    Commanded<testworld::RequestPanelFrame>("favour", "/favour"),
    AlertIcon("alert", "/alert"),
    ReadyTargets("targets", "/targets"),
    Commanded<testworld::MailFrame>("mail", "/mail"),
    Keyed<testworld::PluginWindowFrame>("plugin_manager", 0x0070), // P
    PetPortrait("pet", "/pet"),
    ToggleLamp("toggle_indicator"), // H
    // The walker's contents, over the walker.
    Placed<testworld::ContainerFrame>("chest", "/chest",
                                      "gmContainerWindowHandler: open for 0x5000000000000040 (Walker) at ("),
    AlertCount("queue", "/queue"),
    RecordLogEntry("trial", "/trial"),
    Commanded<testworld::BadgeGroupPlace>("badges", "/badges"),
    // The windows a command opens beside its first: the vendor's trader and reward list, the
    // walker's appearance and barter windows the auction house comes with, the walker's offer
    // panel behind the offer window (over the top of the plug-in's output window).
    Commanded<testworld::TraderFrame>("vendor_trader", "/vendor"),
    Commanded<testworld::RewardListFrame>("vendor_rewards", "/vendor"),
    Commanded<testworld::AppearanceFrame>("auction_appearance", "/auction"),
    Commanded<testworld::BarterFrame>("auction_barter", "/auction"),
    Commanded<testworld::NpcOfferFrame>("offer_panel", "/offer"),
    // Windows with the content the chat server brings, each row's text drawn.
    CommandMenuWithEntries(), // F11
    RecordListWithRecords(),  // L
    RecordsPanel(),
    // The keys and commands the tours left out.
    Keyed<testworld::CatalogueWindow>("record_catalogue", testworld::CatalogueWindow::kKeySym), // 4
    CurrencyConfirmation(),
    Commanded<testworld::SocialWindowFrame>("grouping", "/grouping"),
    CountdownBar(),
    Commanded<testworld::PlacementWindowFrame>("placement", "/placement"),
    PointerAnchor(),
    Commanded<testworld::InfoViewFrame>("infoview", "/infoview"),
    Commanded<testworld::PlacementWindowFrame>("placed", "/placed"),
    Commanded<testworld::ChoicePanelFrame>("choices", "/choices"),
    Commanded<testworld::RecordCatalogueFrame>("opencatalogue", "/opencatalogue"),
    SlotMarkers(), // with K
    ChatInputLine("chat_input", kOrderReturnKey, "hello", nullptr), // Enter
    ReplyInInputLine(),                                              // Y
    GroundPin(),
    QuantityQuestion(), // T over /store
    TallyRecordEntry(),
    TallyRecordTakenBack(),
    BindingTrait(), // with R
    TargetActionSlot(), // . after "/targets"
};

} // namespace windoworder

using windoworder::KeyedWindow;
using testsupport::ScreenRect;

namespace windoworder {

// The rows a window of the layouts' own size checks too: those the anchors would move (in the
// right or the bottom quarter), one of each frame (the other bags, a window two commands open),
// and the three widest.
inline std::vector<KeyedWindow> DesignSizeSample()
{
    std::vector<KeyedWindow> rows(std::begin(kKeyedWindows), std::end(kKeyedWindows)), sample;
    const auto sameFrame = [](const KeyedWindow& a, const KeyedWindow& b) {
        return a.width == b.width && a.height == b.height && a.colour == b.colour;
    };
    for (const KeyedWindow& w : rows) {
        const testworld::HudAnchors anchors = testworld::EdgeAnchorsFor({w.x, w.y, w.width, w.height});
        if ((anchors.left != 0 || anchors.top != 0) &&
            std::none_of(sample.begin(), sample.end(), [&](const KeyedWindow& s) { return sameFrame(s, w); }))
            sample.push_back(w);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const KeyedWindow& a, const KeyedWindow& b) { return a.width > b.width; });
    for (std::size_t i = 0, added = 0; i < rows.size() && added < 3; ++i)
        if (std::none_of(sample.begin(), sample.end(), [&](const KeyedWindow& w) { return sameFrame(w, rows[i]); })) {
            sample.push_back(rows[i]);
            ++added;
        }
    return sample;
}

} // namespace windoworder


// The keyed windows over a client the suite shares: one entered for the windows a key opens and
// one, with the chat server, for those a command opens, each entered as a case of its own enters.
// Each case closes what it opened and waits until the picture shows it gone, so the next finds
// the client as it was; a case that fails ends the shared client, and the next enters a new one.
// A window that stays (a panel of the HUD Escape leaves, the server's ready mode) runs its own.
// The shared client must end with code 0 when the suite is done with it.
// The window is the run's own, 1280 by 800, larger than the layouts': the anchored windows and
// panels move with its right and bottom edges.
class TestWorldKeyedWindowOrderScenario : public TestWorldWindowOrderScenario,
                                          public ::testing::WithParamInterface<KeyedWindow> {
public:
    // The rows in the order they run: those the client entered without the chat server serves,
    // then those the client with it serves, then those that enter a client of their own, each kind
    // in the table's order. In the table's own order the kinds alternate, and each change of kind
    // ends the shared client and enters another.
    static std::vector<KeyedWindow> InSharingOrder(std::vector<KeyedWindow> rows)
    {
        const auto rank = [](const KeyedWindow& w) { return !Shares(w) ? 2 : EntryOf(w) == Entry::kCommands ? 1 : 0; };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const KeyedWindow& a, const KeyedWindow& b) { return rank(a) < rank(b); });
        return rows;
    }

    // The client a case runs in, from its name ("Keys/Suite.Case/row"): "keys" or "commands" for
    // the shared ones, "" for a row that enters its own. The dealing keeps each shared client's
    // cases in one process and puts the two in different ones, so that they run side by side.
    static std::string SharingGroupOf(const std::string& caseName)
    {
        const std::string row = caseName.substr(caseName.rfind('/') + 1);
        const auto found = std::find_if(std::begin(windoworder::kKeyedWindows), std::end(windoworder::kKeyedWindows),
                                        [&](const KeyedWindow& w) { return row == w.name; });
        // A row the table does not hold shares with no other.
        if (found == std::end(windoworder::kKeyedWindows) || !Shares(*found)) return {};
        return EntryOf(*found) == Entry::kCommands ? "commands" : "keys";
    }

protected:
    enum class Entry { kKeys, kCommands };

    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 800; }

    static bool Shares(const KeyedWindow& w) { return w.escapeCloses && !w.readyMode; }
    static Entry EntryOf(const KeyedWindow& w)
    {
        return w.command != nullptr || w.withChat ? Entry::kCommands : Entry::kKeys;
    }

    void SetUp() override
    {
        const KeyedWindow& w = GetParam();
        if (!Shares(w)) {
            TestWorldWindowOrderScenario::SetUp();
            if (IsSkipped() || HasFatalFailure()) return;
            ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(EntryOf(w) == Entry::kCommands, {}, true));
            return;
        }
        if (s_shared != nullptr && (s_entry != EntryOf(w) || s_width != ScreenWidth() || !s_shared->client.IsRunning()))
            EndShared();
        m_shared = true;
        if (s_shared != nullptr) {
            UseWorld(*s_shared);
            return;
        }
        s_shared = std::make_unique<OrderWorld>();
        s_entry = EntryOf(w);
        s_width = ScreenWidth();
        UseWorld(*s_shared);
        std::string skip;
        PrepareWorld(skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(s_entry == Entry::kCommands, {}, true));
    }

    void TearDown() override
    {
        if (m_shared && (HasFailure() || IsSkipped())) EndShared();
    }

    static void TearDownTestSuite() { EndShared(); }

    // The shared client ends with code 0 once no case of its kind is left; it goes with its world.
    static void EndShared()
    {
        if (s_shared == nullptr) return;
        if (s_shared->client.StartedAs() > 0)
            EndWorld(*s_shared, s_entry == Entry::kCommands ? "shared-commands" : "shared-keys");
        s_shared.reset();
    }

    // In the shared client, the picture before a window opens follows the last case's picture of
    // its window gone, and needs no input settle in front of its screenshot key. The pictures of
    // the open window keep it, so that what the window fills in after it shows (its texts) is drawn
    // and logged first; so do those after Escape, which would else miss a window that comes back.
    bool Quick() const { return m_shared; }

    void EndCleanly()
    {
        if (!m_shared) {
            TestWorldWindowOrderScenario::EndCleanly();
            return;
        }
        EXPECT_TRUE(W().client.IsRunning()) << "the shared client ended in the case" << Everything();
    }

    void OpenInsideTheScreenInFrontAndCloseByEscape();
    void OpenTheInputLineAndLeaveItByEscape(const KeyedWindow& w);
    void PinTheGroundUnderThePointerAndEscape(const KeyedWindow& w);
    void TakeAwayFromTheWindowAndEscape(const KeyedWindow& w);

    // The row's state first (KeyedWindow::Before): the pointer's place on the screen, or none.
    void PrepareBefore(const KeyedWindow& w, int& pointerX, int& pointerY)
    {
        pointerX = pointerY = -1;
        const auto step = [&](const char* command, unsigned long key, const char* line) {
            const std::size_t said = line != nullptr ? Occurrences(line) : 0;
            if (command != nullptr) {
                ASSERT_NO_FATAL_FAILURE(Say(command));
            }
            if (key != 0) Press(key);
            if (line == nullptr) return;
            for (const auto end = testsupport::Deadline(kOrderStepLimit);
                 Occurrences(line) == said && std::chrono::steady_clock::now() < end;)
                std::this_thread::sleep_for(100ms);
            ASSERT_GT(Occurrences(line), said) << "the row's state did not come: no \"" << line << "\"\n" << Everything();
            // The next step needs only what the line announces; a picture that needs it drawn as
            // well polls for it (Before::shows, or the row's own picture).
        };
        if (w.before.command != nullptr) {
            ASSERT_NO_FATAL_FAILURE(step(w.before.command, 0, w.before.line));
        }
        if (w.before.secondCommand != nullptr) {
            ASSERT_NO_FATAL_FAILURE(step(w.before.secondCommand, 0, w.before.secondLine));
        }
        if (w.before.key != 0) {
            ASSERT_NO_FATAL_FAILURE(step(nullptr, w.before.key, w.before.keyLine));
        }
        if (w.before.pointerX >= 0.0f && w.before.pointerY >= 0.0f) {
            pointerX = static_cast<int>(w.before.pointerX * static_cast<float>(ScreenWidth()));
            pointerY = static_cast<int>(w.before.pointerY * static_cast<float>(ScreenHeight()));
            ASSERT_TRUE(testsupport::MovePointerInWindow(W().display, W().window.id, pointerX, pointerY));
        }
    }

private:
    bool m_shared = false;
    static inline std::unique_ptr<OrderWorld> s_shared;
    static inline Entry s_entry = Entry::kKeys;
    static inline int s_width = 0;
};

// A sample of the rows in a window of the layouts' own size, 1024 by 768.
class TestWorldKeyedWindowOrderAtDesignSizeScenario : public TestWorldKeyedWindowOrderScenario {
protected:
    int ScreenWidth() const override { return testworld::kHudDesignWidth; }
    int ScreenHeight() const override { return testworld::kHudDesignHeight; }
};

namespace {
[[maybe_unused]] const bool kKeyedWindowOrderKept = testsupport::KeepCaseGroupsInOneProcess(
    "Keys/TestWorldKeyedWindowOrderScenario", &TestWorldKeyedWindowOrderScenario::SharingGroupOf);
[[maybe_unused]] const bool kKeyedWindowOrderAtDesignSizeKept = testsupport::KeepCaseGroupsInOneProcess(
    "Keys/TestWorldKeyedWindowOrderAtDesignSizeScenario", &TestWorldKeyedWindowOrderScenario::SharingGroupOf);
} // namespace

// The key or the command opens its window inside the screen and in front of what stands there.
// Its frame is the one the client says it showed: the window or panel whose place holds the most of
// the row's colour drawn new. Over the whole frame, each tile differs from the picture before it
// opened (a tile as it was is something standing over the window); where the window meets the
// plug-in's output window, its top rows are its own colour and not the plug-in's navy. No text
// it draws is cut by its box. Escape closes it again (a panel of the HUD stays).
void TestWorldKeyedWindowOrderScenario::OpenInsideTheScreenInFrontAndCloseByEscape()
{
    KeyedWindow w = GetParam();
    if (w.inputLine) {
        OpenTheInputLineAndLeaveItByEscape(w);
        return;
    }
    if (w.groundPin) {
        PinTheGroundUnderThePointerAndEscape(w);
        return;
    }
    if (w.removedLine != nullptr) {
        TakeAwayFromTheWindowAndEscape(w);
        return;
    }
    using O = testworld::TestPluginOutputPlace;
    const bool byCommand = w.command != nullptr;
    if (byCommand || w.withChat) {
        ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    }
    if (w.readyLine != nullptr) {
        ASSERT_TRUE(WaitForLog(w.readyLine)) << Everything();
    }
    const std::size_t logBeforeState = Log().size();
    testsupport::Picture beforeState;
    if (w.measuresBefore) {
        beforeState = Shot(std::string(w.name) + "-before", Quick());
        ASSERT_FALSE(beforeState.bgr.empty());
    }
    // A row whose state needs the server's ready mode has it before its steps.
    const bool readyFirst = w.readyMode && (w.before.command != nullptr || w.before.key != 0);
    if (readyFirst) {
        testworld::SendTargetActionProperties(W().server);
        std::this_thread::sleep_for(500ms);
    }
    {
        int pointerX = -1, pointerY = -1;
        ASSERT_NO_FATAL_FAILURE(PrepareBefore(w, pointerX, pointerY));
    }
    // The row's colour is looked for in its rectangle, moved as the layouts' anchors move it in a
    // window of this size until the client says where its frame stands.
    const testworld::HudRect anchored =
        testworld::HudRectOnScreen({w.x, w.y, w.width, w.height}, ScreenWidth(), ScreenHeight());
    w.x = anchored.x, w.y = anchored.y;
    // Where the window meets the plug-in's output window, if it does; else its own top rows.
    bool overPlugin = false;
    int left = 0, top = 0, width = 0, height = 0, area = 0;
    const auto look = [&] {
        overPlugin = w.x < O::kX + O::kWidth && O::kX < w.x + w.width && w.y < O::kY + O::kHeight &&
                     O::kY < w.y + w.height;
        left = w.x, top = w.y, height = std::min(30, w.height);
        int right = w.x + w.width;
        if (overPlugin) {
            left = std::max(w.x, O::kX);
            right = std::min(w.x + w.width, O::kX + O::kWidth);
            top = std::max(w.y, O::kY);
            height = std::min(30, O::kY + O::kHeight - top);
        }
        width = right - left, area = width * height;
    };
    look();
    const auto own = [&](const testsupport::Picture& p) {
        return OrderPixelsNearer(p, left, top, width, height, w.colour, O::kWindowColour) +
               (w.rows.colour != 0 ? OrderPixelsNearer(p, left, top, width, height, w.rows.colour, O::kWindowColour) : 0);
    };
    // Where the steps' window stands: the frame of its size the client says it showed since, else
    // its place by the anchors.
    const KeyedWindow::Before::Shows& state = w.before.shows;
    testworld::HudRect stateAt =
        testworld::HudRectOnScreen({state.x, state.y, state.width, state.height}, ScreenWidth(), ScreenHeight());
    for (const testsupport::ShownFrame& f : testsupport::ShownFramesSince(Log(), logBeforeState))
        if (state.width > 0 && f.rect.width == state.width && f.rect.height == state.height)
            stateAt = {f.rect.x, f.rect.y, f.rect.width, f.rect.height};
    const auto stateShown = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, stateAt.x, stateAt.y, stateAt.width, stateAt.height, state.colour) >=
               stateAt.width * stateAt.height / 3;
    };
    const auto shotBefore = [&] { return Shot(std::string(w.name) + "-before", Quick()); };
    const testsupport::Picture before =
        w.measuresBefore  ? beforeState
        : state.width > 0 ? testsupport::PictureUntil(shotBefore, stateShown,
                                                      (std::string(w.name) + "'s state drawn before its step").c_str())
                          : shotBefore();
    ASSERT_FALSE(before.bgr.empty());
    if (!w.measuresBefore && state.width > 0) {
        ASSERT_TRUE(stateShown(before)) << "the window the row's steps opened was not drawn\n" << Everything();
    }
    const std::size_t logBefore = w.measuresBefore ? logBeforeState : Log().size();
    if (w.readyMode && !readyFirst) {
        testworld::SendTargetActionProperties(W().server);
        std::this_thread::sleep_for(500ms);
    }
    // The window a held click picks in: its texts change with the key held (the store's button
    // asks how many), so they are looked at for cuts with the row's own.
    ScreenRect under;
    if (byCommand) {
        ASSERT_NO_FATAL_FAILURE(Say(w.command));
    } else if (w.heldClick.key != 0) {
        const KeyedWindow::HeldClick& click = w.heldClick;
        for (const testsupport::ShownFrame& f : testsupport::ShownFramesSince(Log(), logBeforeState))
            if (f.rect.width == click.windowWidth && f.rect.height == click.windowHeight) under = f.rect;
        ASSERT_GT(under.width, 0) << "the window to click in was not shown\n" << Everything();
        ASSERT_TRUE(testsupport::PlayKeyStepsInWindow(W().display, W().window.id, {{click.key, true, 300ms}}));
        ASSERT_TRUE(testsupport::ClickInWindow(W().display, W().window.id, click.button, under.x + click.x,
                                               under.y + click.y));
        ASSERT_TRUE(testsupport::PlayKeyStepsInWindow(W().display, W().window.id, {{click.key, false, 100ms}}));
    } else {
        Press(w.key);
    }
    if (w.withKey != 0) {
        ASSERT_TRUE(WaitForLog(w.openedLine)) << Everything();
        Press(w.withKey);
    } else if (w.openedLine != nullptr) {
        ASSERT_TRUE(WaitForLog(w.openedLine)) << Everything();
    }
    if (w.placedAt != nullptr) {
        ASSERT_TRUE(WaitForLog(w.placedAt)) << Everything();
        const std::string log = Log();
        const std::size_t said = log.find(w.placedAt, logBefore);
        ASSERT_NE(said, std::string::npos) << Everything();
        ASSERT_EQ(std::sscanf(log.c_str() + said + std::strlen(w.placedAt), "%d, %d", &w.x, &w.y), 2)
            << "the window's log line gives no place";
        look();
    }
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // The frame: of the windows and panels the client showed since, the one holding the most of
    // the row's colour drawn new; of those holding nearly as much, the smallest (a root of the
    // screen's size holds its window, and a pixel or two of the world that changed besides).
    const int enough = w.width * std::min(30, w.height) / 3;
    ScreenRect frame;
    bool measured = false;
    const auto measure = [&](const testsupport::Picture& p) {
        return measured = testsupport::MeasureShownFrame(Log(), logBefore, p, before, w.colour, enough,
                                                        {w.x, w.y, w.width, w.height}, frame);
    };
    // The world there may share some of the window's colour (a sky of like blue): the window's
    // pixels are counted over what stood there before it opened.
    int base = own(before);
    // Each of the window's rows shows at least what a short word of the test world's font lights.
    constexpr int kRowInk = 20;
    // The rows and parts stand in the frame the client says it showed, when it is the row's
    // rectangle.
    const auto contentAt = [&] {
        const bool framed = measured && std::abs(frame.width - w.width) <= 16 && std::abs(frame.height - w.height) <= 16;
        return framed ? std::pair{frame.x, frame.y} : std::pair{w.x, w.y};
    };
    const auto rowInk = [&](const testsupport::Picture& p, int row) {
        const auto [x, y] = contentAt();
        return OrderInkIn(p, x + w.rows.x, y + w.rows.y + row * w.rows.step, w.rows.width, w.rows.height);
    };
    const auto partShown = [&](const testsupport::Picture& p, const KeyedWindow::Part& part) {
        const auto [x, y] = contentAt();
        return part.colour == 0
                   ? OrderInkIn(p, x + part.x, y + part.y, part.width, part.height).pixels
                   : testsupport::PixelsNear(p, x + part.x, y + part.y, part.width, part.height, part.colour);
    };
    const auto partEnough = [&](const KeyedWindow::Part& part) {
        return part.colour == 0 ? kRowInk : part.width * part.height / 3;
    };
    const auto rowsShown = [&](const testsupport::Picture& p) {
        for (int row = 0; row < w.rows.count; ++row)
            if (rowInk(p, row).pixels < kRowInk || rowInk(p, row).lines < w.rows.lines) return false;
        for (const KeyedWindow::Part& part : w.parts)
            if (partShown(p, part) < partEnough(part)) return false;
        return true;
    };
    const testsupport::Picture open = testsupport::PictureUntil(
        [&] { return Shot(std::string(w.name) + "-open"); },
        [&](const testsupport::Picture& p) { return (measure(p) || own(p) - base >= area / 3) && rowsShown(p); },
        (std::string(w.name) + " open, with its rows and parts").c_str());
    ASSERT_FALSE(open.bgr.empty());
    measure(open);
    if (measured && std::abs(frame.width - w.width) <= 16 && std::abs(frame.height - w.height) <= 16 &&
        w.placedAt == nullptr) {
        // The row's rectangle is its frame (a window may size itself to its content by a few
        // pixels): its colour is looked for where the client put it.
        w.x = frame.x, w.y = frame.y;
        look();
        base = own(before);
    }
    if (!measured) {
        // A part of a panel shown before (a lamp lit, a button of the HUD): its place by the anchors.
        frame = {w.x, w.y, w.width, w.height};
    }
    std::printf("%s: frame %s at %d,%d, %d x %d\n", w.name, measured ? "shown" : "not logged, by the anchors", frame.x,
                frame.y, frame.width, frame.height);
    if (measured) {
        // The frame measured spans the row's rectangle (give or take 16 pixels a side), not a part
        // of it that happens to hold the most of its colour: the checks below would else ask that
        // part only. (A part of the HUD is measured by the panel holding it.)
        EXPECT_TRUE(frame.x <= w.x + 16 && frame.y <= w.y + 16 && frame.x + frame.width >= w.x + w.width - 16 &&
                    frame.y + frame.height >= w.y + w.height - 16)
            << "the frame measured, " << frame.width << " x " << frame.height << " at " << frame.x << "," << frame.y
            << ", does not span the window's " << w.width << " x " << w.height << " at " << w.x << "," << w.y;
    }
    EXPECT_TRUE(frame.x >= 0 && frame.y >= 0) << "the window stands past the screen's top left";
    EXPECT_LE(frame.x + frame.width, open.width) << "the window stands past the screen's right edge";
    EXPECT_LE(frame.y + frame.height, open.height) << "the window stands past the screen's bottom";
    const int shown = own(open);
    const int navy = OrderPixelsNearer(open, left, top, width, height, O::kWindowColour, w.colour);
    std::printf("%s at %d,%d%s: %d of its pixels (%d before), %d navy, of %d\n", w.name, left, top,
                overPlugin ? " over the plug-in window" : "", shown, base, navy, area);
    EXPECT_GE(shown - base, area / 3) << "the window's frame is not drawn in front where it opens";
    if (overPlugin) {
        EXPECT_LT(navy, area / 10) << "the plug-in's output window draws over the window";
    }
    // In front over the whole frame: no tile of it as it was before the window opened.
    const ScreenRect clear{frame.x + w.clear.x, frame.y + w.clear.y, w.clear.width, w.clear.height};
    const std::vector<ScreenRect> unchanged = testsupport::UnchangedTiles(open, before, frame, clear);
    std::string tiles;
    for (std::size_t i = 0; i < unchanged.size() && i < 12; ++i) {
        const std::uint8_t* pixel =
            open.At(unchanged[i].x + unchanged[i].width / 2, unchanged[i].y + unchanged[i].height / 2);
        char colour[16];
        std::snprintf(colour, sizeof colour, " (%02X%02X%02X)", pixel[2], pixel[1], pixel[0]);
        tiles += " " + std::to_string(unchanged[i].x) + "," + std::to_string(unchanged[i].y) + colour;
    }
    EXPECT_TRUE(unchanged.empty()) << unchanged.size() << " tiles of 16 pixels inside the frame are as they were "
                                   << "before it opened (something stands over the window there), from (their "
                                   << "middle's colour):" << tiles;
    // Nor does another window stand in front of it, which its pixels may not show (one of like
    // colours, the chat window over the store's dark blue): the client says what stood over the
    // frame it showed.
    if (measured) {
        std::string over;
        for (const std::string& line : testsupport::StandingOverFrame(Log(), logBefore, frame)) over += "\n  " + line;
        EXPECT_TRUE(over.empty()) << "another window stands in front of the window where it opened:" << over;
    }
    // Nor does a line of the HUD's text or a strip of it thinner than a tile stand in the frame,
    // which leave a tile changed by the window around them: the HUD's own colours, as they were.
    std::string standing;
    for (const testsupport::HudColourStanding& hud :
         testsupport::HudColoursStandingIn(open, before, frame, clear, {w.colour, w.rows.colour}, 1)) {
        std::printf("%s: %d pixels of %s (%06X) as they were\n", w.name, hud.pixels, hud.what, hud.colour & 0xFFFFFF);
        if (hud.pixels >= testsupport::kHudColourStanding)
            standing += "\n  " + std::to_string(hud.pixels) + " pixels of " + hud.what;
    }
    EXPECT_TRUE(standing.empty()) << "the HUD stands over the window, as it was before it opened:" << standing;
    // Every text the window draws shows whole: none is wider (or, with several lines, taller)
    // than its box.
    std::string cuts;
    for (const std::string& line : CutTextsInside(logBefore, frame.x, frame.y, frame.width, frame.height))
        cuts += line + "\n";
    EXPECT_TRUE(cuts.empty()) << "texts of the window are cut by their boxes:\n" << cuts;
    if (under.width > 0) {
        std::string underCuts;
        for (const std::string& line : CutTextsInside(logBefore, under.x, under.y, under.width, under.height))
            if (cuts.find(line) == std::string::npos) underCuts += line + "\n";
        cuts += underCuts;
        EXPECT_TRUE(underCuts.empty()) << "texts of the window the held click picked in are cut by their boxes:\n"
                                       << underCuts;
    }
    for (int row = 0; row < w.rows.count; ++row) {
        const OrderInk ink = rowInk(open, row);
        std::printf("%s: row %d's %s, %d ink pixels to column %d of %d, over %d lines\n", w.name, row, w.rows.what,
                    ink.pixels, ink.right, w.rows.width, ink.lines);
        EXPECT_GE(ink.pixels, kRowInk) << "row " << row << " of the window shows no " << w.rows.what;
        EXPECT_GE(ink.lines, w.rows.lines) << "row " << row << "'s " << w.rows.what
                                           << " does not show over its full height: something stands over it";
    }
    for (const KeyedWindow::Part& part : w.parts) {
        const auto [x, y] = contentAt();
        const int shownOfPart = partShown(open, part);
        std::printf("%s: its %s at %d,%d, %d x %d: %d %s of %d\n", w.name, part.what, x + part.x, y + part.y, part.width,
                    part.height, shownOfPart, part.colour == 0 ? "ink pixels" : "pixels of its colour",
                    partEnough(part));
        EXPECT_GE(shownOfPart, partEnough(part)) << "the window's " << part.what << " does not show at its place";
    }
    // The others on the screen are told, not checked: the HUD's have their own cases.
    for (const std::string& line : CutTextsInside(0, 0, 0, open.width, open.height))
        if (cuts.find(line) == std::string::npos) std::printf("Cut elsewhere: %s\n", line.c_str());
    Press(kOrderEscapeKey);
    if (!w.escapeCloses) {
        ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape:")) << Everything();
        std::this_thread::sleep_for(1s);
        // A flashing button may be caught between its flashes: look again until it shows.
        const testsupport::Picture kept =
            testsupport::PictureUntil([&] { return Shot(std::string(w.name) + "-kept"); },
                                      [&](const testsupport::Picture& p) { return own(p) - base >= area / 3; },
                                      (std::string(w.name) + " kept through Escape").c_str());
        EXPECT_GE(own(kept) - base, area / 3) << "Escape took a panel of the HUD away";
        EndCleanly();
        return;
    }
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot(std::string(w.name) + "-closed"); },
        [&](const testsupport::Picture& p) {
            return own(p) - base < area / 10 &&
                   (!overPlugin || testsupport::PixelsNear(p, left, top, width, height, O::kWindowColour) >= area / 2);
        },
        (std::string(w.name) + " gone after Escape").c_str());
    if (overPlugin) {
        EXPECT_GE(testsupport::PixelsNear(closed, left, top, width, height, O::kWindowColour), area / 2)
            << "the plug-in's output window does not show again";
    }
    EXPECT_LT(own(closed) - base, area / 10) << "Escape did not close it";
    EndCleanly();
}

// The chat input line takes the keyboard and shows, inside the screen and its box, what is typed
// into it or what the key put there; Escape empties it and gives the keyboard back to the game,
// whose screenshot key (which the line does not hear while it has the keyboard) works again.
void TestWorldKeyedWindowOrderScenario::OpenTheInputLineAndLeaveItByEscape(const KeyedWindow& w)
{
    if (w.withChat) {
        ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    }
    const testworld::HudRect line =
        testworld::HudRectOnScreen({w.x, w.y, w.width, w.height}, ScreenWidth(), ScreenHeight());
    const auto now = [&] {
        testsupport::Picture picture;
        if (testsupport::ReadWindowPixels(W().display, W().window, picture.bgr))
            picture.width = W().window.width, picture.height = W().window.height;
        return picture;
    };
    const auto inkOf = [&](const testsupport::Picture& p) { return OrderInkIn(p, line.x, line.y, line.width, line.height); };
    const testsupport::Picture before = Shot(std::string(w.name) + "-before", Quick());
    ASSERT_FALSE(before.bgr.empty());
    const OrderInk empty = inkOf(before);
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    const std::size_t focusBefore = Occurrences(focused);
    Press(w.key);
    bool opened = false;
    for (const auto end = testsupport::Deadline(kOrderStepLimit); !opened && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms))
        opened = Occurrences(focused) > focusBefore;
    ASSERT_TRUE(opened) << "the input line did not take the keyboard\n" << Everything();
    if (w.openedLine != nullptr) {
        ASSERT_TRUE(WaitForLog(w.openedLine)) << Everything();
    }
    if (w.typed != nullptr) {
        ASSERT_TRUE(testsupport::TypeTextInWindow(W().display, W().window.id, w.typed));
    }
    // More than the caret: a word's letters.
    constexpr int kLineInk = 40;
    OrderInk shown;
    for (const auto end = testsupport::Deadline(kOrderStepLimit); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(200ms)) {
        const testsupport::Picture open = now();
        if (open.bgr.empty()) continue;
        shown = inkOf(open);
        if (shown.pixels >= empty.pixels + kLineInk) break;
    }
    std::printf("%s: the input line at %d,%d, %d x %d: %d ink pixels (%d before), to column %d\n", w.name, line.x,
                line.y, line.width, line.height, shown.pixels, empty.pixels, shown.right);
    EXPECT_TRUE(line.x >= 0 && line.y >= 0 && line.x + line.width <= ScreenWidth() &&
                line.y + line.height <= ScreenHeight())
        << "the input line stands past the screen's edge";
    EXPECT_GE(shown.pixels, empty.pixels + kLineInk) << "the input line shows no text";
    EXPECT_LT(shown.right, line.width - kOrderInkEdge) << "the input line's text runs to its box's right edge";
    Press(kOrderEscapeKey);
    // The game hears its keys again: the screenshot key takes a picture, which shows the line empty.
    const testsupport::Picture left = testsupport::PictureUntil(
        [&] { return Shot(std::string(w.name) + "-left"); },
        [&](const testsupport::Picture& p) { return inkOf(p).pixels < empty.pixels + kLineInk / 4; },
        (std::string(w.name) + "'s line left empty").c_str());
    ASSERT_FALSE(left.bgr.empty());
    EXPECT_LT(inkOf(left).pixels, empty.pixels + kLineInk / 4) << "Escape did not empty the input line";
    EndCleanly();
}

namespace {

// The ground marker pin's orange (as the ground's light shades it) in a part of the picture.
int PinOrangeIn(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* bgr = picture.At(x, y);
            if (bgr[2] > 200 && bgr[1] > 90 && bgr[1] < 200 && bgr[0] < 70) ++count;
        }
    return count;
}

// The rectangle round the pixels of the pin's orange in `p` that were not in `before`.
ScreenRect NewPinOrange(const testsupport::Picture& p, const testsupport::Picture& before)
{
    int left = p.width, top = p.height, right = -1, bottom = -1;
    for (int y = 0; y < p.height && y < before.height; ++y)
        for (int x = 0; x < p.width && x < before.width; ++x)
            if (PinOrangeIn(p, x, y, 1, 1) == 1 && PinOrangeIn(before, x, y, 1, 1) == 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? ScreenRect{} : ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace

// The pin stands under the pointer, and its picture is bounded: all the time it follows the
// pointer (a marker the pick found in place of the ground would climb the pointer's ray towards
// the camera within a second, and fill the view), its orange lies in a box around the pointer
// and covers no more of the screen than a pin that far off does. Escape ends the targeting and
// the pin goes.
void TestWorldKeyedWindowOrderScenario::PinTheGroundUnderThePointerAndEscape(const KeyedWindow& w)
{
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    int x = -1, y = -1;
    ASSERT_NO_FATAL_FAILURE(PrepareBefore(w, x, y));
    ASSERT_GE(x, 0);
    // The pin ahead: its disc and cone stand in a box of this half side and light some 16000
    // pixels, and a few hundred specks of like colour show elsewhere while it stands. A pin that
    // climbs the ray lights twice that around the pointer and thousands past it.
    constexpr int kPinBox = 120, kShownPin = 2000, kPinMost = 20000, kStrayPixels = 3000, kGonePin = 200;
    const auto near = [&](const testsupport::Picture& p) {
        return PinOrangeIn(p, x - kPinBox, y - kPinBox, 2 * kPinBox, 2 * kPinBox);
    };
    const auto stray = [&](const testsupport::Picture& p) { return PinOrangeIn(p, 0, 0, p.width, p.height) - near(p); };
    const testsupport::Picture before = Shot(std::string(w.name) + "-before", Quick());
    ASSERT_FALSE(before.bgr.empty());
    const int strayBefore = stray(before);
    ASSERT_NO_FATAL_FAILURE(Say(w.command));
    ASSERT_TRUE(WaitForLog("WorldView: the ground marker 0x")) << Everything();
    const testsupport::Picture shown = testsupport::PictureUntil(
        [&] { return Shot(std::string(w.name) + "-open"); },
        [&](const testsupport::Picture& p) { return near(p) >= kShownPin; }, (std::string(w.name) + "'s pin").c_str());
    ASSERT_FALSE(shown.bgr.empty());
    EXPECT_GE(near(shown), kShownPin) << "the pin does not stand under the pointer";
    // Over the next two seconds, the pin stays where it is.
    for (int look = 0; look < 4; ++look) {
        const testsupport::Picture p = look == 0 ? shown : Shot(std::string(w.name) + "-follows");
        ASSERT_FALSE(p.bgr.empty());
        const int around = near(p), elsewhere = stray(p) - strayBefore;
        const ScreenRect drawn = NewPinOrange(p, before);
        std::printf("%s: the pin at %d,%d, %d orange pixels around the pointer, %d elsewhere (%d before); new "
                    "orange over %d,%d, %d x %d\n",
                    w.name, x, y, around, elsewhere, strayBefore, drawn.x, drawn.y, drawn.width, drawn.height);
        EXPECT_GE(around, kShownPin) << "the pin left the pointer";
        EXPECT_LT(elsewhere, kStrayPixels) << "the pin's orange reaches past the pointer's box";
        EXPECT_LT(around + elsewhere, kPinMost) << "the pin is drawn larger than it stands that far off";
        if (look + 1 < 4) std::this_thread::sleep_for(500ms);
    }
    const std::size_t hiddenBefore = Occurrences(" is hidden");
    Press(kOrderEscapeKey);
    for (const auto end = testsupport::Deadline(kOrderStepLimit);
         Occurrences(" is hidden") == hiddenBefore && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(Occurrences(" is hidden"), hiddenBefore) << "Escape did not end the ground targeting\n" << Everything();
    const testsupport::Picture gone =
        testsupport::PictureUntil([&] { return Shot(std::string(w.name) + "-closed"); },
                                  [&](const testsupport::Picture& p) { return near(p) < kGonePin; },
                                  (std::string(w.name) + "'s pin gone after Escape").c_str());
    EXPECT_LT(near(gone), kGonePin) << "the pin still shows after Escape";
    // The pointer goes back to the middle, where the client had it, for the rows after.
    EXPECT_TRUE(testsupport::MovePointerInWindow(W().display, W().window.id, ScreenWidth() / 2, ScreenHeight() / 2));
    EndCleanly();
}

// What the before step put in its window shows; the command takes it away, and the window
// stays, in front, until Escape closes it.
void TestWorldKeyedWindowOrderScenario::TakeAwayFromTheWindowAndEscape(const KeyedWindow& w)
{
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    const testsupport::Picture before = Shot(std::string(w.name) + "-before", Quick());
    ASSERT_FALSE(before.bgr.empty());
    int pointerX = -1, pointerY = -1;
    ASSERT_NO_FATAL_FAILURE(PrepareBefore(w, pointerX, pointerY));
    const testworld::HudRect shown =
        testworld::HudRectOnScreen({w.x, w.y, w.width, w.height}, ScreenWidth(), ScreenHeight());
    const testworld::HudRect holder = testworld::HudRectOnScreen(
        {w.holder.x, w.holder.y, w.holder.width, w.holder.height}, ScreenWidth(), ScreenHeight());
    const int area = shown.width * shown.height, holderArea = holder.width * holder.height;
    const auto colours = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, shown.x, shown.y, shown.width, shown.height, w.colour) +
               (w.rows.colour != 0
                    ? testsupport::PixelsNear(p, shown.x, shown.y, shown.width, shown.height, w.rows.colour)
                    : 0);
    };
    const auto own = [&](const testsupport::Picture& p) { return colours(p) - colours(before); };
    const auto held = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, holder.x, holder.y, holder.width, holder.height, w.holder.colour);
    };
    const testsupport::Picture full =
        testsupport::PictureUntil([&] { return Shot(std::string(w.name) + "-full"); },
                                  [&](const testsupport::Picture& p) { return own(p) >= area / 2; },
                                  (std::string(w.name) + " whole before the command").c_str());
    ASSERT_GE(own(full), area / 2) << "what the command takes away does not show first";
    ASSERT_NO_FATAL_FAILURE(Say(w.command));
    ASSERT_TRUE(WaitForLog(w.removedLine)) << Everything();
    const testsupport::Picture taken =
        testsupport::PictureUntil([&] { return Shot(std::string(w.name) + "-open"); },
                                  [&](const testsupport::Picture& p) { return own(p) < area / 10; },
                                  (std::string(w.name) + " taken away by the command").c_str());
    std::printf("%s: %d of its pixels before the command, %d after, of %d; the window holding it %d of %d\n", w.name,
                own(full), own(taken), area, held(taken), holderArea);
    EXPECT_LT(own(taken), area / 10) << "what the command took away still shows";
    EXPECT_GE(held(taken), holderArea / 4) << "the window holding it went with it";
    Press(kOrderEscapeKey);
    const testsupport::Picture closed =
        testsupport::PictureUntil([&] { return Shot(std::string(w.name) + "-closed"); },
                                  [&](const testsupport::Picture& p) { return held(p) < holderArea / 10; },
                                  (std::string(w.name) + "'s window gone after Escape").c_str());
    EXPECT_LT(held(closed), holderArea / 10) << "Escape did not close the window";
    EndCleanly();
}

TEST_P(TestWorldKeyedWindowOrderScenario, theWindowShouldOpenInsideTheScreenInFrontAndEscapeShouldCloseIt)
{
    OpenInsideTheScreenInFrontAndCloseByEscape();
}

TEST_P(TestWorldKeyedWindowOrderAtDesignSizeScenario, theWindowShouldOpenInsideTheScreenInFrontAndEscapeShouldCloseIt)
{
    OpenInsideTheScreenInFrontAndCloseByEscape();
}

INSTANTIATE_TEST_SUITE_P(Keys, TestWorldKeyedWindowOrderScenario,
                         ::testing::ValuesIn(TestWorldKeyedWindowOrderScenario::InSharingOrder(
                             {std::begin(windoworder::kKeyedWindows), std::end(windoworder::kKeyedWindows)})),
                         [](const ::testing::TestParamInfo<KeyedWindow>& info) { return std::string(info.param.name); });


// Z opens the game-roll window in front of what stands there, with its texts drawn whole: the
// title "Roll" and the take button's "Take" show their ink inside their boxes, clear of the boxes'
// right edges, where none stood before; no text of the window is logged as cut, and Escape closes
// the window with its texts. (The window once showed its title bar only.)
TEST_F(TestWorldWindowOrderScenario, theRollWindowShouldShowItsRollAndTakeTextsWholeAndEscapeShouldCloseIt)
{
    using R = testworld::RollWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin());
    const int titleX = R::kX + 10, titleY = R::kY + 8, titleWidth = R::kTakeX - 10 - R::kTitleGap, titleHeight = 18;
    const int takeX = R::kX + R::kTakeX, takeY = R::kY + R::kTakeY;
    const auto title = [&](const testsupport::Picture& p) { return OrderInkIn(p, titleX, titleY, titleWidth, titleHeight); };
    const auto take = [&](const testsupport::Picture& p) { return OrderInkIn(p, takeX, takeY, R::kTakeWidth, R::kTakeHeight); };
    const int area = R::kWidth * R::kHeight;
    const auto frame = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    };
    const testsupport::Picture before = Shot("roll-texts-before");
    ASSERT_FALSE(before.bgr.empty());
    const std::size_t logBefore = Log().size();
    Press(testworld::kRollToggleKeySym);
    ASSERT_TRUE(WaitForLog("Item rolls: the game-roll window shown with its choices")) << Everything();
    // Each text's ink: at least what a short word of the test world's font lights.
    constexpr int kWordInk = 20;
    const testsupport::Picture open = testsupport::PictureUntil([&] { return Shot("roll-texts-open"); },
                                                                [&](const testsupport::Picture& p) {
                                                                    return frame(p) >= area / 3 &&
                                                                           title(p).pixels >= kWordInk &&
                                                                           take(p).pixels >= kWordInk;
                                                                },
                                                                "the roll window with its title and take button");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_TRUE(R::kX >= 0 && R::kY >= 0 && R::kX + R::kWidth <= open.width && R::kY + R::kHeight <= open.height)
        << "the roll window stands past the screen's edge";
    const OrderInk titleBefore = title(before), takeBefore = take(before), titleOpen = title(open), takeOpen = take(open);
    std::printf("Roll window: frame %d of %d (%d before); \"Roll\" %d ink pixels to column %d of %d (%d before); "
                "\"Take\" %d to column %d of %d (%d before)\n",
                frame(open), area, frame(before), titleOpen.pixels, titleOpen.right, titleWidth, titleBefore.pixels,
                takeOpen.pixels, takeOpen.right, R::kTakeWidth, takeBefore.pixels);
    EXPECT_GE(frame(open), area / 3) << "the roll window's frame does not show";
    EXPECT_LT(titleBefore.pixels, kWordInk) << "ink stood where the title shows before the window opened";
    EXPECT_LT(takeBefore.pixels, kWordInk) << "ink stood where the take button shows before the window opened";
    EXPECT_GE(titleOpen.pixels, kWordInk) << "the window's title \"Roll\" does not show";
    EXPECT_GE(takeOpen.pixels, kWordInk) << "the take button's \"Take\" does not show";
    EXPECT_LT(titleOpen.right, titleWidth - kOrderInkEdge) << "the title runs to its box's edge (cut)";
    EXPECT_LT(takeOpen.right, R::kTakeWidth - kOrderInkEdge) << "the take button's text runs to its box's edge (cut)";
    std::string cuts;
    for (const std::string& line : CutTextsInside(logBefore, R::kX, R::kY, R::kWidth, R::kHeight)) cuts += line + "\n";
    EXPECT_TRUE(cuts.empty()) << "texts of the roll window are cut by their boxes:\n" << cuts;
    Press(kOrderEscapeKey);
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot("roll-texts-closed"); },
        [&](const testsupport::Picture& p) { return frame(p) < area / 10 && take(p).pixels < kWordInk; },
        "the roll window gone after Escape");
    EXPECT_LT(frame(closed), area / 10) << "Escape did not close the roll window";
    EXPECT_LT(take(closed).pixels, kWordInk) << "the take button's text stays after Escape";
    EndCleanly();
}

// "/pet" shows the whole pet portrait inside the screen: its teal frame and each of its command
// bar's three mode buttons in its own colour, nothing of another element over them, and no text
// of it cut. The portrait stands with the HUD while the player has the pet: Escape leaves it whole.
// Own client: /pet gives the player a pet for good, and the picture before it must show no portrait.
TEST_F(TestWorldWindowOrderScenario, thePetPortraitShouldShowWholeWithItsThreeModeButtonsAndStayThroughEscape)
{
    using P = testworld::PetPortraitPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true));
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    const testsupport::Picture before = Shot("pet-whole-before");
    ASSERT_FALSE(before.bgr.empty());
    const testworld::HudRect at = testworld::HudRectOnScreen({P::kX, P::kY, P::kWidth, P::kHeight}, before.width, before.height);
    const int area = P::kWidth * P::kHeight, buttonArea = P::kButtonSize * P::kButtonSize;
    const int frameArea = area - 3 * buttonArea;
    const auto frame = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, at.x, at.y, at.width, at.height, P::kColour);
    };
    const auto button = [&](const testsupport::Picture& p, int i) {
        return testsupport::PixelsNear(p, at.x + P::kBarX + i * (P::kButtonSize + P::kButtonGap), at.y + P::kBarY,
                                       P::kButtonSize, P::kButtonSize, P::kModeColours[i]);
    };
    const auto whole = [&](const testsupport::Picture& p) {
        return frame(p) >= frameArea / 2 && button(p, 0) >= buttonArea / 2 && button(p, 1) >= buttonArea / 2 &&
               button(p, 2) >= buttonArea / 2;
    };
    const std::size_t logBefore = Log().size();
    ASSERT_NO_FATAL_FAILURE(Say("/pet"));
    const testsupport::Picture shown =
        testsupport::PictureUntil([&] { return Shot("pet-whole-shown"); }, whole, "the whole pet portrait");
    ASSERT_FALSE(shown.bgr.empty());
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + at.width <= shown.width && at.y + at.height <= shown.height)
        << "the pet portrait stands past the screen's edge";
    std::printf("Pet portrait at %d,%d: frame %d of %d (%d before); mode buttons %d, %d, %d of %d\n", at.x, at.y,
                frame(shown), frameArea, frame(before), button(shown, 0), button(shown, 1), button(shown, 2), buttonArea);
    EXPECT_LT(frame(before), frameArea / 10) << "the portrait showed before the player had a pet";
    EXPECT_GE(frame(shown), frameArea / 2) << "the portrait's frame does not show whole";
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(button(shown, i), buttonArea / 2) << "the command bar's mode button " << i << " does not show whole";
    std::string cuts;
    for (const std::string& line : CutTextsInside(logBefore, at.x, at.y, at.width, at.height)) cuts += line + "\n";
    EXPECT_TRUE(cuts.empty()) << "texts of the pet portrait are cut by their boxes:\n" << cuts;
    Press(kOrderEscapeKey);
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape:")) << Everything();
    std::this_thread::sleep_for(1s);
    const testsupport::Picture kept = testsupport::PictureUntil([&] { return Shot("pet-whole-kept"); }, whole,
                                                                "the whole pet portrait kept through Escape");
    std::printf("Pet portrait after Escape: frame %d; mode buttons %d, %d, %d\n", frame(kept), button(kept, 0),
                button(kept, 1), button(kept, 2));
    EXPECT_TRUE(whole(kept)) << "Escape took the pet portrait, or a part of it, away";
    EndCleanly();
}

INSTANTIATE_TEST_SUITE_P(Keys, TestWorldKeyedWindowOrderAtDesignSizeScenario,
                         ::testing::ValuesIn(TestWorldKeyedWindowOrderScenario::InSharingOrder(windoworder::DesignSizeSample())),
                         [](const ::testing::TestParamInfo<KeyedWindow>& info) {
                             return std::string(info.param.name);
                         });

// F11's command menu with its entries from the game data (built once the player is ready, which
// the chat server's first line tells): over the plug-in's output window it shows its deep green
// frame and each entry's light green bar, none of the plug-in's navy, and every caption whole on
// its one line ("Game window" once wrapped to two lines in its 116-pixel box and lost its second
// word; the window table's F11 row, in a client without the chat server, opens the menu empty).
// Escape closes it and the plug-in's window shows again.
TEST_F(TestWorldWindowOrderScenario, theCommandMenuShouldShowItsEntriesWithTheirCaptionsWholeInFrontOfThePluginsOutputWindow)
{
    using M = testworld::CommandMenuFrame;
    using O = testworld::TestPluginOutputPlace;
    constexpr std::uint32_t kEntryColour = 0xFF60C080; // an entry's bar
    ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true));
    ASSERT_TRUE(WaitForLog("Command menu: 2 entries, 1 groups, 0 waiting")) << Everything();
    static_assert(M::kX >= O::kX && M::kY >= O::kY && M::kX + M::kWidth <= O::kX + O::kWidth &&
                      M::kY + M::kHeight <= O::kY + O::kHeight,
                  "the menu opens inside the plug-in's output window");
    const int area = M::kWidth * M::kHeight, barWidth = M::kWidth - 16, barHeight = M::kEntryHeight - 4;
    const auto own = [&](const testsupport::Picture& p) {
        return OrderPixelsNearer(p, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour, O::kWindowColour) +
               OrderPixelsNearer(p, M::kX, M::kY, M::kWidth, M::kHeight, kEntryColour, O::kWindowColour);
    };
    const auto navy = [&](const testsupport::Picture& p) {
        return testsupport::PixelsNear(p, M::kX, M::kY, M::kWidth, M::kHeight, O::kWindowColour);
    };
    const auto bar = [&](const testsupport::Picture& p, int row) {
        return testsupport::PixelsNear(p, M::kX + 8, M::kY + 6 + row * M::kEntryHeight + 2, barWidth, barHeight,
                                       kEntryColour);
    };
    const testsupport::Picture before = Shot("command-menu-entries-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_GE(navy(before), area / 2) << "the plug-in's output window is not where the menu opens";
    const std::size_t logBefore = Log().size();
    Press(testworld::kCommandMenuKeySym);
    ASSERT_TRUE(WaitForLog("Command menu: opened with 2 entries")) << Everything();
    const testsupport::Picture open = testsupport::PictureUntil([&] { return Shot("command-menu-entries-open"); },
                                                                [&](const testsupport::Picture& p) {
                                                                    return own(p) >= area * 2 / 3 &&
                                                                           bar(p, 0) >= barWidth * barHeight / 3 &&
                                                                           bar(p, 1) >= barWidth * barHeight / 3;
                                                                },
                                                                "the command menu with both entry bars");
    ASSERT_FALSE(open.bgr.empty());
    std::printf("Command menu over the plug-in window: %d of its pixels, %d navy, of %d; entry bars %d and %d of %d\n",
                own(open), navy(open), area, bar(open, 0), bar(open, 1), barWidth * barHeight);
    EXPECT_GE(own(open), area * 2 / 3) << "the command menu is not drawn in front where it opens";
    EXPECT_LT(navy(open), area / 10) << "the plug-in's output window draws over the command menu";
    for (int row = 0; row < 2; ++row) {
        EXPECT_GE(bar(open, row), barWidth * barHeight / 3) << "entry " << row << " is not drawn";
        EXPECT_LE(bar(open, row), barWidth * barHeight - 60) << "entry " << row << " shows no caption";
    }
    std::string cuts;
    for (const std::string& line : CutTextsInside(logBefore, M::kX, M::kY, M::kWidth, M::kHeight)) cuts += line + "\n";
    EXPECT_TRUE(cuts.empty()) << "captions of the command menu are cut by their boxes:\n" << cuts;
    Press(kOrderEscapeKey);
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot("command-menu-entries-closed"); },
        [&](const testsupport::Picture& p) { return own(p) < area / 10 && navy(p) >= area / 2; },
        "the command menu gone, the navy behind it");
    EXPECT_LT(own(closed), area / 10) << "Escape did not close the command menu";
    EXPECT_GE(navy(closed), area / 2) << "the plug-in's output window does not show again";
    EndCleanly();
}

// A window a chat command opens, opened again after Escape closed it: the command's second time
// shows the window as the first did. Each case runs its one command in a client of its own,
// though none needs one: each closes what it opened and reads the log from its own start.
class TestWorldWindowOrderAgainScenario : public TestWorldWindowOrderScenario {
protected:
    struct Frame {
        int x, y, width, height;
        std::uint32_t colour;
    };

    // Sends the command, waits for another of its log line, and returns the pixels of the frame
    // in its colour (nearer to it than to the plug-in's navy) once a quarter of the frame shows
    // or the limit passes; `outside` gets those right of the plug-in's output window.
    int OpenByCommand(const std::string& command, const std::string& line, const Frame& f, const std::string& label,
                      int& outside)
    {
        using O = testworld::TestPluginOutputPlace;
        const auto own = [&](const testsupport::Picture& p, int left) {
            return OrderPixelsNearer(p, left, f.y, f.x + f.width - left, f.height, f.colour, O::kWindowColour);
        };
        const int right = std::max(f.x, O::kX + O::kWidth), area = f.width * f.height;
        const std::size_t said = Occurrences(line);
        const std::size_t logBefore = Log().size();
        Say(command);
        if (HasFatalFailure()) return 0;
        bool heard = false;
        for (const auto end = testsupport::Deadline(kOrderStepLimit); !heard && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms))
            heard = Occurrences(line) > said;
        EXPECT_TRUE(heard) << label << ": the client did not say \"" << line << "\"" << Everything();
        const testsupport::Picture open = testsupport::PictureUntil(
            [&] { return Shot(label); }, [&](const testsupport::Picture& p) { return own(p, f.x) >= area / 4; },
            (label + " open").c_str());
        outside = open.bgr.empty() ? 0 : own(open, right);
        const int shown = open.bgr.empty() ? 0 : own(open, f.x);
        std::printf("%s: %d of the frame's %d pixels in its colour, %d of them right of the plug-in window\n",
                    label.c_str(), shown, area, outside);
        std::string cuts;
        for (const std::string& cut : CutTextsInside(logBefore, f.x, f.y, f.width, f.height)) cuts += cut + "\n";
        EXPECT_TRUE(cuts.empty()) << label << ": texts of the window are cut by their boxes:\n" << cuts;
        return shown;
    }

    // Escape closes what is open (the root says so, and does not open its menu for want of a
    // window) and the frame's colour goes.
    void CloseByEscape(const Frame& f, const std::string& label)
    {
        const std::string closing = "gmGamePlayUI: Escape: closing the open windows";
        const std::size_t before = Occurrences(closing);
        Press(kOrderEscapeKey);
        bool closed = false;
        for (const auto end = testsupport::Deadline(kOrderStepLimit); !closed && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms))
            closed = Occurrences(closing) > before;
        // Escape with nothing open opens the root's menu, over which no picture is taken.
        ASSERT_TRUE(closed) << label << ": Escape found nothing open" << Everything();
        const int area = f.width * f.height;
        const auto own = [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, f.x, f.y, f.width, f.height, f.colour);
        };
        const testsupport::Picture gone = testsupport::PictureUntil(
            [&] { return Shot(label + "-closed"); }, [&](const testsupport::Picture& p) { return own(p) < area / 10; },
            (label + " gone after Escape").c_str());
        EXPECT_LT(own(gone), area / 10) << label << ": Escape did not close the window";
    }

    // The command twice, Escape after each: the second time the frame shows in its colour as
    // the first time did, right of the plug-in's output window too.
    void OpenTwice(const std::string& command, const std::string& line, const Frame& f)
    {
        ASSERT_NO_FATAL_FAILURE(EnterWorldWithPlugin(true, {}, true));
        ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
        const std::string name = command.substr(1);
        int firstOutside = 0, againOutside = 0;
        const int first = OpenByCommand(command, line, f, name + "-first", firstOutside);
        ASSERT_FALSE(HasFatalFailure());
        const int area = f.width * f.height;
        EXPECT_GE(first, area / 4) << command << " does not show its window";
        ASSERT_NO_FATAL_FAILURE(CloseByEscape(f, name + "-first"));
        const int again = OpenByCommand(command, line, f, name + "-again", againOutside);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GE(again, first * 9 / 10) << "a second " << command << " after Escape shows less of its window ("
                                         << again << " of its pixels against " << first << ")";
        EXPECT_GE(againOutside, firstOutside * 9 / 10)
            << "a second " << command << " shows less of its window right of the plug-in's output window";
        ASSERT_NO_FATAL_FAILURE(CloseByEscape(f, name + "-again"));
        EndCleanly();
    }
};

// The tally's cancel (Escape) ends the tally: the game takes the partner from the player, so a
// second "/tally" names the walker anew and the window opens again (it once opened nothing: the
// partner stayed, and the window opens only when one is given).
TEST_F(TestWorldWindowOrderAgainScenario, aSecondTallyShouldOpenTheItemTallyWindowAgainAfterEscapeClosedIt)
{
    using T = testworld::TallyFrame;
    OpenTwice("/tally", "Item tally: open for 0x5000000000000040", {T::kX, T::kY, T::kWidth, T::kHeight, T::kColour});
}

// A second "/offerlist" after Escape closed the first offer shows the new one (the dialog once
// held the closed offer as shown and dropped every later one).
TEST_F(TestWorldWindowOrderAgainScenario, aSecondOfferListShouldShowTheOfferAgainAfterEscapeClosedIt)
{
    using P = testworld::NpcPromptFrame;
    OpenTwice("/offerlist", "gmOfferListDialogHandler: a list offer of 2 entries",
              {P::kX, P::kY, P::kWidth, P::kHeight, testworld::kOfferListColour});
}

// A second "/select" shows the entity choice panel whole as the first did: its olive over its
// whole frame, right of the plug-in's output window too. (The HUD tour's count of the pixels the
// panel changed there depends on the world's light behind it, whose grass is of nearly the
// panel's colour at some times of the day; the panel's own colour does not.)
TEST_F(TestWorldWindowOrderAgainScenario, aSecondSelectShouldShowTheEntityChoicePanelWholeAgain)
{
    using F = testworld::ChoicePanelFrame;
    OpenTwice("/select", "gmEntityChoiceHandler::Open: opened for 0x5000000000000040",
              {F::kX, F::kY, F::kWidth, F::kHeight, F::kColour});
}
