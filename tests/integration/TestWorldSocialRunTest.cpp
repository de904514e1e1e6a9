// The social family's windows in the test world, played as a person plays them: the options
// window's display and interface pages built with their rows, the record list window's rows, the who list's and
// fellowship search's rows, the countdown bar, the item tally window and the slot marker window. Each case checks
// the client's log and the window's pixels by structure. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldDrawn.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/items/TestWorldContainer.h"
#include "integration/support/items/TestWorldSlotMarkers.h"
#include "integration/support/items/TestWorldStore.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/social/TestWorldListings.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSocialStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kSocialPrintKey = 0xFF61;
constexpr unsigned long kSocialOptionsKey = 0x006F; // O
constexpr unsigned long kSocialRecordListKey = 0x006C; // L
constexpr unsigned long kSocialReturnKey = 0xFF0D;
constexpr unsigned long kSocialWindowKey = 0x006B; // K

} // namespace

// What the social family's scenarios play on: one client in the test world, on a display of its
// own, with the chat server beside the world's when a case asks for it. A case of its own client
// owns one (TestWorldSocialScenario); the cases that leave the client as they found it share one
// (TestWorldSocialShared).
class TestWorldSocialPlay : public ::testing::Test {
protected:
    struct WorldExtras {
        testsupport::TestWorldServer chat;
    };
    using World = testsupport::ClientWorld<WorldExtras>;
    virtual World& TheWorld() = 0;
    virtual const World& TheWorld() const = 0;

    // Why the world cannot be played here ("" when it can): no X libraries, no display.
    static std::string PrepareDisplay(World& world)
    {
        return testsupport::PrepareClientDisplay(world.ownDisplay, world.display, 1024, 768, kSocialStepLimit);
    }
    static void PrepareHome(World& world) { testsupport::PrepareClientHome(world.home, world.server); }
    static std::string LogPathOf(const World& world) { return world.home.StateHome() + "/Qorin/qorin.log"; }
    static std::string EverythingOf(const World& world)
    {
        return testsupport::ReadWholeFile(world.home.Path("output.txt")) + testsupport::ReadWholeFile(LogPathOf(world));
    }
    static void EnterWorldOf(World& world, bool withChat)
    {
        const std::string work = world.home.Path("work");
        ASSERT_TRUE(world.server.IsOpen());
        testworld::QueueTestWorldSession(world.server);
        world.server.Start();
        if (withChat) {
            ASSERT_TRUE(world.chat.IsOpen());
            ASSERT_TRUE(testworld::WriteChatSettings(work, world.chat.GetPort()));
            testworld::QueueTestWorldChat(world.chat, LogPathOf(world));
            world.chat.Start();
        }
        ASSERT_TRUE(world.StartClientInWindow(withChat ? world.chat.GetPort() : 0));
        ASSERT_TRUE(testsupport::WaitForText(LogPathOf(world), "StartupCharacterEntry: the first frame of the world was drawn",
                                             world.client, kSocialStepLimit))
            << EverythingOf(world);
        ASSERT_TRUE(testsupport::FindProcessWindow(world.display, world.client.GetPid(), kSocialStepLimit, world.window))
            << EverythingOf(world);
        // A case's first picture (often one that nothing may show in yet) is of the drawn world.
        testsupport::WindowPictureUntil(world.display, world.window, testsupport::InterfacePanelShows,
                                        "the interface's panel over the world");
    }

    std::string Work() const { return TheWorld().home.Path("work"); }
    std::string OutputPath() const { return TheWorld().home.Path("output.txt"); }
    std::string LogPath() const { return LogPathOf(TheWorld()); }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return EverythingOf(TheWorld()); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, TheWorld().client, kSocialStepLimit); }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, key)); }

    // A line typed into the chat input, as a player types a chat command. Sending the line takes
    // the keyboard from the input line, so each Return that opens it logs the focus again: the
    // wait is for that new line, not one an earlier command left.
    void Say(const std::string& line)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = testsupport::TextCount(LogPath(), focused).Count();
        Press(kSocialReturnKey);
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), focused, before, TheWorld().client, kSocialStepLimit))
            << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, line));
        Press(kSocialReturnKey);
    }

    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    template <class Shows> testsupport::Picture ShotUntil(const std::string& label, Shows shows)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, what.c_str());
    }
    // Reads the window until it shows what `shows` looks for (the cue an input to it waits for).
    template <class Shows> testsupport::Picture WindowUntil(Shows shows, const char* what)
    {
        return testsupport::WindowPictureUntil(TheWorld().display, TheWorld().window, shows, what);
    }

    // The client's picture, taken with its screenshot key.
    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", TheWorld().shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(TheWorld().display, TheWorld().window.id, kSocialPrintKey)
                          : testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, kSocialPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(TheWorld().home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-social-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // The letters on an NPC window's body line (the third line from its top): its pixels that are
    // not the frame's colour.
    static int NpcWindowBodyLetters(const testsupport::Picture& shot, std::uint32_t colour)
    {
        using F = testworld::NpcPromptFrame;
        const int width = F::kWidth - 2 * F::kTitleX, y = F::kY + F::kTitleY + 2 * F::kTitleHeight;
        return width * F::kTitleHeight -
               testsupport::PixelsNear(shot, F::kX + F::kTitleX, y, width, F::kTitleHeight, colour);
    }
    // One of the NPC windows: the command opens it (its log line), its frame shows in its colour
    // where nothing stood, its buttons show along its bottom edge, its title shows letters when
    // it has one, none of its texts is missing from the string tables, and a click on the button
    // that closes it (counted from the left) takes it away. Returns the open window's picture.
    testsupport::Picture PlayNpcWindow(const std::string& command, const std::string& opened, std::uint32_t colour,
                                       int buttons, bool titled, int closing, const std::string& label)
    {
        return PlayNpcWindowOpenedBy([&] { EXPECT_NO_FATAL_FAILURE(Say(command)); }, opened, colour, buttons, titled,
                                     closing, label);
    }
    // The same for a window that the player's hands open otherwise; before it closes, `inside`
    // plays with the open window. The window's log line counts only when written after the
    // opener, so a client that opened it before does not pass the wait.
    testsupport::Picture PlayNpcWindowOpenedBy(const std::function<void()>& opener, const std::string& opened,
                                               std::uint32_t colour, int buttons, bool titled, int closing,
                                               const std::string& label, const std::function<void()>& inside = {})
    {
        using F = testworld::NpcPromptFrame;
        const testsupport::Picture before = Shot(label + "-before");
        const std::size_t said = Log().size();
        const std::size_t openedBefore = testsupport::TextCount(LogPath(), opened).Count();
        opener();
        EXPECT_TRUE(testsupport::WaitForAnotherText(LogPath(), opened, openedBefore, TheWorld().client, kSocialStepLimit))
            << Everything();
        const int area = F::kWidth * F::kHeight;
        const int buttonArea = F::kButtonSize * F::kButtonSize;
        const auto button = [&](const testsupport::Picture& shot, int index) {
            return testsupport::PixelsNear(shot, F::kX + F::kFirstButtonX + index * F::kButtonStep, F::kY + F::kButtonY,
                                           F::kButtonSize, F::kButtonSize, F::kButtonColour);
        };
        // The window draws a frame or more after it opened: its frame and its buttons.
        const testsupport::Picture open = ShotUntil(label, [&](const testsupport::Picture& shot) {
            bool shown = testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, colour) >= area / 3;
            for (int i = 0; i < buttons && shown; ++i)
                shown = button(shot, i) >= buttonArea / 2;
            return shown;
        });
        const int frameBefore = testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, colour);
        const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, colour);
        const int titleWidth = F::kWidth - 2 * F::kTitleX, titleArea = titleWidth * F::kTitleHeight;
        const int title = titleArea - testsupport::PixelsNear(open, F::kX + F::kTitleX, F::kY + F::kTitleY, titleWidth,
                                                              F::kTitleHeight, colour);
        std::printf("%s: %d frame pixels before, %d open of %d, %d title letter pixels\n", label.c_str(), frameBefore,
                    frame, area, title);
        EXPECT_LT(frameBefore, area / 10) << label << " showed before it was opened";
        EXPECT_GE(frame, area / 3) << label << "'s frame does not show";
        for (int i = 0; i < buttons; ++i)
            EXPECT_GE(button(open, i), buttonArea / 2) << label << "'s button " << i << " does not show";
        if (titled) {
            EXPECT_GE(title, 30) << label << "'s title shows nothing";
        }
        const std::string log = Log();
        const std::size_t missing = log.find("String table: ", said);
        EXPECT_EQ(missing, std::string::npos) << "a text " << label << " asks of the data set is missing: "
                                              << log.substr(missing == std::string::npos ? 0 : missing, 200);
        if (inside) inside();
        EXPECT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1,
                                               F::kX + F::kFirstButtonX + closing * F::kButtonStep + F::kButtonSize / 2,
                                               F::kY + F::kButtonY + F::kButtonSize / 2));
        const testsupport::Picture closed = ShotUntil(label + "-closed", [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, colour) < area / 10;
        });
        const int frameClosed = testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, colour);
        std::printf("%s: %d frame pixels after the click on button %d\n", label.c_str(), frameClosed, closing);
        EXPECT_LT(frameClosed, area / 10) << "a click on " << label << "'s button " << closing << " left it open";
        return open;
    }

    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// A case of its own client: it changes what a later case would find (a window left open, a list
// filtered, the keyboard in a box) or reads what only a fresh client shows.
class TestWorldSocialScenario : public TestWorldSocialPlay {
protected:
    World& TheWorld() override { return m_world; }
    const World& TheWorld() const override { return m_world; }

    void SetUp() override
    {
        const std::string skip = PrepareDisplay(m_world);
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome(m_world));
    }

    void EnterWorld(bool withChat = false) { EnterWorldOf(m_world, withChat); }

    void EndCleanly()
    {
        m_world.client.Terminate();
        EXPECT_EQ(m_world.client.Wait(kSocialStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-social-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

private:
    World m_world;
};

// The NPC windows a chat command opens and a click on one of its buttons closes, over one client
// the suite shares (the test world with its chat server): each case leaves no window open, so
// the next finds the client as it entered the world, and each wait for the window's line counts
// only what its command caused. The client ends with code 0 after the last case.
class TestWorldSocialShared : public TestWorldSocialPlay {
protected:
    static void SetUpTestSuite()
    {
        s_shared.Open();
        s_shared.StartOnce(PrepareDisplay, PrepareHome, [](World& world) { EnterWorldOf(world, true); });
    }
    static void TearDownTestSuite() { s_shared.Close(); }

    World& TheWorld() override { return *s_shared; }
    const World& TheWorld() const override { return *s_shared; }

    void SetUp() override { s_shared.Join(); }
    void EndCleanly() { s_shared.EndCase(); }

private:
    static inline testsupport::SharedClientSuite<World> s_shared;
};

namespace {
[[maybe_unused]] const bool kSocialSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldSocialShared");
} // namespace

// The options window's display and interface pages are built with their rows once the player is
// in the world: the display page names its six quality levels from the data's enumeration and
// offers the antialiasing levels the display registers; the interface page has its two info
// rows and its named-set row. "O" then opens the window.
TEST_F(TestWorldSocialScenario, theOptionPagesShouldBuildTheirRowsAndTheWindowShouldOpen)
{
    using F = testworld::OptionsFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("options-before");
    Press(kSocialOptionsKey);
    EXPECT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    EXPECT_TRUE(WaitForLog("Display options page: 13 rows, 6 quality levels named, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Interface options page: ")) << Everything();
    const std::string log = Log();
    if (const std::size_t at = log.find("Interface options page: "); at != std::string::npos) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(", 2 info rows, "), std::string::npos) << line;
    }
    const int area = F::kWidth * F::kHeight;
    const testsupport::Picture open = ShotUntil("options-open", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4;
    });
    const int shownBefore = testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    const int shown = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Options window: %d frame pixels before, %d open, of %d\n", shownBefore, shown, area);
    EXPECT_LT(shownBefore, area / 10);
    EXPECT_GE(shown, area / 4) << "the options window's frame does not show";
    EndCleanly();
}

// "/records" has the scripts raise the player's own records on the player; the record list window
// (L) then shows one row per record, in its list inside its frame.
TEST_F(TestWorldSocialScenario, theRecordListWindowShouldListThePlayersRecordsFromTheScripts)
{
    using R = testworld::RecordListFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const std::size_t recordCount = std::size(testworld::scripts::kPlayerRecords);
    ASSERT_NO_FATAL_FAILURE(Say("/records"));
    const std::string listed = "Record list window: " + std::to_string(recordCount) + " rows for " +
                               std::to_string(recordCount) + " records";
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    const testsupport::Picture closed = Shot("records-closed");
    Press(kSocialRecordListKey);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x1000001B opens window 0x10000954")) << Everything();
    const int left = R::kX + R::kListX, top = R::kY + R::kListY;
    const testsupport::Picture open = ShotUntil("records-open", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, left, top, R::kListWidth, R::kListHeight, R::kRowColour) >=
               static_cast<int>(recordCount) * R::kListWidth * R::kRowHeight * 2 / 3;
    });
    const int rows = testsupport::PixelsNear(open, left, top, R::kListWidth, R::kListHeight, R::kRowColour);
    const int rowsClosed = testsupport::PixelsNear(closed, left, top, R::kListWidth, R::kListHeight, R::kRowColour);
    const int frame = testsupport::PixelsNear(open, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    const int oneRow = R::kListWidth * R::kRowHeight;
    std::printf("Record list window: %d row pixels closed, %d open, %d frame pixels\n", rowsClosed, rows, frame);
    EXPECT_LT(rowsClosed, oneRow / 4) << "rows show while the window is closed";
    EXPECT_GE(frame, R::kWidth * R::kHeight / 10) << "the record list window's frame does not show";
    // Every record's row is drawn; the rows fit the list, so none is cut away.
    EXPECT_GE(rows, static_cast<int>(recordCount) * oneRow * 2 / 3) << "the records' rows do not show";
    EndCleanly();
}

// The player's records are there from the world entry on, as a server lists them: L shows a row
// for each without any chat command (the window once stayed empty until "/records").
TEST_F(TestWorldSocialScenario, theRecordListWindowShouldListThePlayersRecordsFromTheWorldEntry)
{
    using R = testworld::RecordListFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const int recordCount = static_cast<int>(std::size(testworld::scripts::kPlayerRecords));
    Press(kSocialRecordListKey);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x1000001B opens window 0x10000954")) << Everything();
    const int left = R::kX + R::kListX, top = R::kY + R::kListY, oneRow = R::kListWidth * R::kRowHeight;
    const testsupport::Picture open = ShotUntil("records-at-entry", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, left, top, R::kListWidth, R::kListHeight, R::kRowColour) >=
               recordCount * oneRow * 2 / 3;
    });
    const int rows = testsupport::PixelsNear(open, left, top, R::kListWidth, R::kListHeight, R::kRowColour);
    std::printf("Record list window at the world entry: %d row pixels\n", rows);
    EXPECT_GE(rows, recordCount * oneRow * 2 / 3) << "the records' rows do not show without \"/records\"";
    EXPECT_EQ(Log().find("RecordListPanel: 1 of 2 records listed"), std::string::npos) << "a chat command listed the records";
    EndCleanly();
}

// The organisation arrives with the chat server's first line; the scripts then list its two other
// members on the who list and Brindle's fellowship on the fellowship search. K opens the social
// window with its grouping page below the roster: a row with a lavender mark and a name for each
// listed player, one with a pink mark for the fellowship, none before the window opened.
TEST_F(TestWorldSocialScenario, theWhoListAndFellowshipSearchShouldListTheTestServersPlayers)
{
    using S = testworld::SocialWindowFrame;
    using G = testworld::GroupingPageFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const std::string arrived =
        "Roster panel: " + std::to_string(std::size(testworld::scripts::kOrganisationMembers)) + " members, organisation shown";
    // On a slow start the chat server's first line (and the organisation the scripts send with it)
    // can come before the roster listens; any later line brings the organisation again.
    if (!testsupport::WaitForText(LogPath(), arrived, TheWorld().client, std::chrono::milliseconds(5s))) {
        ASSERT_NO_FATAL_FAILURE(Say("roster"));
    }
    ASSERT_TRUE(WaitForLog(arrived)) << Everything();
    const testsupport::Picture closed = Shot("listings-closed");
    Press(kSocialWindowKey);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x10000035 opens window 0x10000ABE")) << Everything();
    EXPECT_TRUE(WaitForLog("Who list: " + std::to_string(testworld::kWhoListedPlayers) + " rows")) << Everything();
    EXPECT_TRUE(WaitForLog("Fellowship search: 1 rows")) << Everything();
    const int top = S::kY + G::kY, whoLeft = S::kX + G::kX + G::kWhoX, fellowshipLeft = S::kX + G::kX + G::kFellowshipX;
    const auto rows = [&](const testsupport::Picture& shot, int left, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, left, top, G::kWhoWidth, G::kHeight, colour);
    };
    const int oneRow = G::kMarkSize * G::kMarkSize;
    const testsupport::Picture open = ShotUntil("listings-open", [&](const testsupport::Picture& shot) {
        return rows(shot, whoLeft, G::kWhoRowColour) >= static_cast<int>(testworld::kWhoListedPlayers) * oneRow / 2 &&
               rows(shot, fellowshipLeft, G::kFellowshipRowColour) >= oneRow / 2;
    });
    std::printf("Listings: who rows %d pixels closed, %d open; fellowship rows %d closed, %d open\n",
                rows(closed, whoLeft, G::kWhoRowColour), rows(open, whoLeft, G::kWhoRowColour),
                rows(closed, fellowshipLeft, G::kFellowshipRowColour), rows(open, fellowshipLeft, G::kFellowshipRowColour));
    EXPECT_LT(rows(closed, whoLeft, G::kWhoRowColour), oneRow / 4) << "who rows show while the window is closed";
    // Each listed player's row, the name and level written on it.
    EXPECT_GE(rows(open, whoLeft, G::kWhoRowColour), static_cast<int>(testworld::kWhoListedPlayers) * oneRow / 2)
        << "the who list's rows do not show";
    EXPECT_GE(rows(open, fellowshipLeft, G::kFellowshipRowColour), oneRow / 2) << "the fellowship's row does not show";
    int lit = 0;
    for (int y = top; y < top + G::kRowHeight; ++y)
        for (int x = whoLeft + G::kNameX; x < whoLeft + G::kNameX + G::kNameWidth; ++x) {
            const std::uint8_t* pixel = open.At(x, y);
            if (std::min({pixel[0], pixel[1], pixel[2]}) > 200) ++lit;
        }
    EXPECT_GE(lit, 40) << "the who list's first row shows no name";
    EndCleanly();
}

// The who list's level boxes take digits alone and Tab moves on through its boxes: K opens the
// social window on the who list's two players (Brindle at level 12, Corran at 9); a click on the
// minimum box and "x10" leave 10 in it, Tab moves to the maximum box (the minimum's leaving
// refilters: Corran goes), where "z11" leaves 11, and the next Tab refilters again: no player is
// between 10 and 11, so no row is left. A letter let through would leave its box without a bound
// and a player listed.
TEST_F(TestWorldSocialScenario, theWhoListsLevelBoxesShouldTakeOnlyDigitsAndTabShouldMoveToTheNextBox)
{
    using S = testworld::SocialWindowFrame;
    using G = testworld::GroupingPageFrame;
    constexpr unsigned long kTabKey = 0xFF09;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const std::string arrived =
        "Roster panel: " + std::to_string(std::size(testworld::scripts::kOrganisationMembers)) + " members, organisation shown";
    if (!testsupport::WaitForText(LogPath(), arrived, TheWorld().client, std::chrono::milliseconds(5s))) {
        ASSERT_NO_FATAL_FAILURE(Say("roster"));
    }
    ASSERT_TRUE(WaitForLog(arrived)) << Everything();
    Press(kSocialWindowKey);
    ASSERT_TRUE(WaitForLog("Who list: " + std::to_string(testworld::kWhoListedPlayers) + " rows")) << Everything();
    const int whoLeft = S::kX + G::kX + G::kWhoX, boxTop = S::kY + G::kY + G::kBoxY;
    const auto boxPixels = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, whoLeft, boxTop, G::kWhoWidth, G::kBoxHeight, G::kBoxColour);
    };
    const int boxesShown = (2 * G::kLevelBoxWidth + G::kCommentWidth) * G::kBoxHeight / 2;
    const testsupport::Picture open =
        ShotUntil("who-boxes-open", [&](const testsupport::Picture& shot) { return boxPixels(shot) >= boxesShown; });
    const int boxes = boxPixels(open);
    EXPECT_GE(boxes, boxesShown) << "the who list's boxes do not show";
    // The first click activates the window, the second gives the box the keyboard.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, whoLeft + G::kMinimumX + G::kLevelBoxWidth / 2,
                                               boxTop + G::kBoxHeight / 2));
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "x10"));
    Press(kTabKey);
    ASSERT_TRUE(WaitForLog("Who list: 1 rows")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "z11"));
    Press(kTabKey);
    ASSERT_TRUE(WaitForLog("Who list: 0 rows")) << Everything();
    const auto rowPixels = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, whoLeft, S::kY + G::kY, G::kWhoWidth, G::kListHeight, G::kWhoRowColour);
    };
    // Read once the list shows no row (or the machine's limit passed).
    const testsupport::Picture filtered = testsupport::PictureUntil(
        [&] {
            testsupport::Picture shot{TheWorld().window.width, TheWorld().window.height, {}};
            EXPECT_TRUE(testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, shot.bgr));
            return shot;
        },
        [&](const testsupport::Picture& shot) { return rowPixels(shot) < G::kMarkSize * G::kMarkSize / 4; },
        "the window's pixels to show the who list without a row once \"z11\" filtered it");
    ASSERT_FALSE(filtered.bgr.empty());
    const int rows = rowPixels(filtered);
    // The typed digits show in the level boxes: their letters cover part of the pale fields.
    const int typed =
        testsupport::PixelsNear(filtered, whoLeft, boxTop, 2 * G::kLevelBoxWidth + 4, G::kBoxHeight, G::kBoxColour);
    std::printf("Who list boxes: %d box pixels, %d of the level boxes after typing; %d row pixels left\n", boxes, typed,
                rows);
    EXPECT_LT(rows, G::kMarkSize * G::kMarkSize / 4) << "a who row still shows";
    EndCleanly();
}

// The right button on a who list row opens its menu, titled with the player's name; its Tell item
// asks the chat (the tell notice on the player), and the chat window manager puts the name into
// the primary window's input line, which takes the keyboard.
TEST_F(TestWorldSocialScenario, aWhoListRowsTellShouldPutThePlayersNameIntoTheChatInputLine)
{
    using S = testworld::SocialWindowFrame;
    using G = testworld::GroupingPageFrame;
    using M = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const std::string arrived =
        "Roster panel: " + std::to_string(std::size(testworld::scripts::kOrganisationMembers)) + " members, organisation shown";
    if (!testsupport::WaitForText(LogPath(), arrived, TheWorld().client, std::chrono::milliseconds(5s))) {
        ASSERT_NO_FATAL_FAILURE(Say("roster"));
    }
    ASSERT_TRUE(WaitForLog(arrived)) << Everything();
    Press(kSocialWindowKey);
    ASSERT_TRUE(WaitForLog("Who list: " + std::to_string(testworld::kWhoListedPlayers) + " rows")) << Everything();
    // The click goes to the row once the window holding the list is drawn.
    WindowUntil(
        [](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour) >=
                   S::kWidth * S::kHeight / 3;
        },
        "the social window");
    const int rowX = S::kX + G::kX + G::kWhoX + G::kNameX + 20, rowY = S::kY + G::kY + G::kRowHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, rowX, rowY));
    // The menu opens at the pointer: its title bar's left edge, in the interface panel's colour.
    ShotUntil("who-menu", [&](const testsupport::Picture& shot) {
        constexpr int kEdge = 4, kBar = M::kMenuTitleHeight - 4;
        return testsupport::PixelsNear(shot, rowX + 1, rowY + M::kMenuListY + 2, kEdge, kBar,
                                       testworld::InterfacePanel::kColour) >= kEdge * kBar / 2;
    });
    // Tell is the menu's first item, under its title.
    const int tellY = rowY + M::kMenuListY + M::kMenuTitleHeight + M::kMenuRowHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, rowX + 50, tellY));
    EXPECT_TRUE(WaitForLog("Chat windows: a tell request joined the input line")) << Everything();
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    EndCleanly();
}

// "/countdown" has the scripts start the game panel's countdown bar where nothing stood: its amber
// frame shows with the label's letters along its top and its orange meter under them, still
// nearly full as it begins to drain.
TEST_F(TestWorldSocialScenario, theCountdownCommandShouldShowTheBarWithItsLabelAndItsMeterDraining)
{
    using C = testworld::CountdownBarPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const testsupport::Picture before = Shot("countdown-before");
    ASSERT_NO_FATAL_FAILURE(Say("/countdown"));
    char started[80];
    std::snprintf(started, sizeof started, "gmCountdownBar: 0x%08X runs %.1f s, draining, shown", C::kBar,
                  static_cast<double>(C::kSeconds));
    ASSERT_TRUE(WaitForLog(started)) << Everything();
    const int meterWidth = C::kWidth - 2 * C::kMeterX, meterArea = meterWidth * C::kMeterHeight;
    const auto meter = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, C::kX + C::kMeterX, C::kY + C::kMeterY, meterWidth, C::kMeterHeight,
                                       C::kMeterColour);
    };
    const int labelWidth = C::kWidth - 2 * C::kLabelX, labelArea = labelWidth * C::kLabelHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, C::kX + C::kLabelX, C::kY + C::kLabelY, labelWidth, C::kLabelHeight,
                                       C::kFrameColour);
    };
    // The first picture of the bar drawn, its meter still nearly full.
    const testsupport::Picture shown = ShotUntil("countdown", [&](const testsupport::Picture& shot) {
        return meter(shot) >= meterArea * 2 / 3 && frame(shot) >= labelArea / 3;
    });
    // The label's letters are the pixels of its line that are neither the frame's amber nor the
    // world behind it (the line before the command).
    int letters = 0;
    for (int y = C::kY + C::kLabelY; y < C::kY + C::kLabelY + C::kLabelHeight; ++y)
        for (int x = C::kX + C::kLabelX; x < C::kX + C::kLabelX + labelWidth; ++x)
            if (testsupport::PixelsNear(shown, x, y, 1, 1, C::kFrameColour) == 0) {
                const std::uint8_t* was = before.At(x, y);
                const std::uint8_t* now = shown.At(x, y);
                if (std::abs(was[0] - now[0]) + std::abs(was[1] - now[1]) + std::abs(was[2] - now[2]) > 60) ++letters;
            }
    std::printf("Countdown bar: %d meter and %d frame pixels before, %d and %d shown, %d label letter pixels\n",
                meter(before), frame(before), meter(shown), frame(shown), letters);
    EXPECT_LT(meter(before), meterArea / 10) << "the countdown bar's meter showed before the command";
    EXPECT_LT(frame(before), labelArea / 10) << "the countdown bar showed before the command";
    EXPECT_GE(meter(shown), meterArea * 2 / 3) << "the draining meter does not show nearly full";
    EXPECT_GE(frame(shown), labelArea / 3) << "the countdown bar's frame does not show";
    EXPECT_GE(letters, 30) << "the countdown bar's label draws nothing";
    EXPECT_LT(letters, labelArea / 2) << "the frame does not show behind the label";
    EndCleanly();
}

// "/tally" names the walking character as the player's tally partner: the item tally window opens
// where nothing stood, titled with the walker's name, with a brown row for each of the scripts'
// two entries (its value written on it) and its clear and confirm buttons at its lower right.
TEST_F(TestWorldSocialScenario, theTallyCommandShouldOpenTheItemTallyWindowWithARowAnEntry)
{
    using T = testworld::TallyFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    ASSERT_TRUE(WaitForLog("Item tally: built, window found")) << Everything();
    const testsupport::Picture before = Shot("tally-before");
    ASSERT_NO_FATAL_FAILURE(Say("/tally"));
    ASSERT_TRUE(WaitForLog("Item tally: open for 0x5000000000000040")) << Everything();
    int total = 0;
    for (const testworld::TallyEntry& entry : testworld::kTallyEntries) total += entry.value;
    const testworld::TallyEntry& last = testworld::kTallyEntries[std::size(testworld::kTallyEntries) - 1];
    char listed[96];
    std::snprintf(listed, sizeof listed, "Item tally: entry 0x%08X worth %d, %zu entries, total %d", last.id,
                  last.value, std::size(testworld::kTallyEntries), total);
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    const int area = T::kWidth * T::kHeight;
    const int listLeft = T::kX + T::kListX, listTop = T::kY + T::kListY;
    const int oneRow = T::kListWidth * T::kRowHeight;
    const int entries = static_cast<int>(std::size(testworld::kTallyEntries));
    const auto rows = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, listLeft, listTop, T::kListWidth, T::kListHeight, T::kRowColour);
    };
    const testsupport::Picture open = ShotUntil("tally", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour) >= area / 4 &&
               rows(shot) >= entries * oneRow / 2;
    });
    const int frameBefore = testsupport::PixelsNear(before, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
    const int frame = testsupport::PixelsNear(open, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
    const auto button = [&](int x) {
        return testsupport::PixelsNear(open, T::kX + x, T::kY + T::kButtonY, T::kButtonSize, T::kButtonSize,
                                       T::kButtonColour);
    };
    // The title's letters are the pixels of its line that are not the frame's teal; a row's value
    // is drawn over its brown face.
    const int titleWidth = T::kWidth - 2 * T::kTitleX - 24, titleArea = titleWidth * T::kTitleHeight;
    const int title = titleArea - testsupport::PixelsNear(open, T::kX + T::kTitleX, T::kY + T::kTitleY, titleWidth,
                                                          T::kTitleHeight, T::kColour);
    const int firstRowFace =
        testsupport::PixelsNear(open, listLeft, listTop, T::kListWidth, T::kRowHeight, T::kRowColour);
    std::printf("Item tally: %d frame and %d row pixels before, %d and %d open, buttons %d and %d, %d title pixels, "
                "%d of the first row's face\n",
                frameBefore, rows(before), frame, rows(open), button(T::kClearX), button(T::kConfirmX), title,
                firstRowFace);
    EXPECT_LT(frameBefore, area / 10) << "the tally window showed before the command";
    EXPECT_LT(rows(before), oneRow / 4) << "rows showed before the command";
    EXPECT_GE(frame, area / 4) << "the tally window's frame does not show";
    EXPECT_GE(rows(open), entries * oneRow / 2) << "the entries' rows do not show";
    EXPECT_LT(rows(open), (entries + 1) * oneRow) << "more rows show than there are entries";
    EXPECT_GE(button(T::kClearX), T::kButtonSize * T::kButtonSize / 2) << "the clear button does not show";
    EXPECT_GE(button(T::kConfirmX), T::kButtonSize * T::kButtonSize / 2) << "the confirm button does not show";
    EXPECT_GE(title, 30) << "the title names no one";
    EXPECT_LT(firstRowFace, oneRow - 10) << "the first row shows no value";
    // The title and the rows' values come from the data set's string tables: none is missing.
    const std::string log = Log();
    const std::size_t opened = log.find("Item tally: open for ");
    const std::size_t missing = log.find("String table: ", opened);
    EXPECT_EQ(missing, std::string::npos) << "a text the window asks of the data set is missing: "
                                          << log.substr(missing == std::string::npos ? 0 : missing, 200);
    EndCleanly();
}

// "/slots" has the scripts report the open slots and open the slot marker window on its second
// slot. The window is one of the social window's handlers: once K opens the social window it shows
// where nothing stood, its tab strip with a magenta marker over each of its three tabs (the player
// may see the content, so no message stands in the strip's place), and the second tab's page under
// the strip, not the first's.
TEST_F(TestWorldSocialScenario, theSlotsCommandShouldOpenTheSlotMarkerWindowWithAMarkerOverEachOpenSlot)
{
    using S = testworld::SlotMarkerFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    ASSERT_TRUE(WaitForLog("gmSlotMarkerWindow: window made, 3 slot places")) << Everything();
    const testsupport::Picture before = Shot("slots-before");
    ASSERT_NO_FATAL_FAILURE(Say("/slots"));
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmSlotMarkerWindow: opened on slot %d, tab strip shown, %d markers",
                  S::kOpenedSlot, S::kTabs);
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    Press(kSocialWindowKey);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x10000035 opens window 0x10000ABE")) << Everything();
    const int area = S::kWidth * S::kHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
    };
    const testsupport::Picture open = ShotUntil("slots", [&](const testsupport::Picture& shot) {
        return frame(shot) >= area / 5 &&
               testsupport::PixelsNear(shot, S::kX + S::kPageX, S::kY + S::kPageY, S::kPageWidth, S::kPageHeight,
                                       S::kPageColours[S::kOpenedSlot]) >= S::kPageWidth * S::kPageHeight / 2;
    });
    const int stripLeft = S::kX + S::kStripX, stripTop = S::kY + S::kStripY;
    const int tabs = testsupport::PixelsNear(open, stripLeft, stripTop, S::kStripWidth, S::kTabHeight, S::kTabColour);
    const int marker = S::kMarkerSize * S::kMarkerSize;
    std::vector<int> markers;
    for (int slot = 0; slot < S::kTabs; ++slot)
        markers.push_back(testsupport::PixelsNear(open, stripLeft + slot * S::kTabStep - 1, stripTop - 1,
                                                  S::kMarkerSize, S::kMarkerSize, S::kMarkerColour));
    const auto page = [&](int slot) {
        return testsupport::PixelsNear(open, S::kX + S::kPageX, S::kY + S::kPageY, S::kPageWidth, S::kPageHeight,
                                       S::kPageColours[slot]);
    };
    std::printf("Slot marker window: %d frame pixels before, %d open, %d tab pixels, markers %d %d %d, pages %d %d\n",
                frame(before), frame(open), tabs, markers[0], markers[1], markers[2], page(0), page(S::kOpenedSlot));
    EXPECT_LT(frame(before), area / 10) << "the slot marker window showed before the command";
    EXPECT_GE(frame(open), area / 5) << "the slot marker window's frame does not show";
    EXPECT_GE(tabs, S::kTabs * S::kTabWidth * S::kTabHeight / 3) << "the tab strip does not show";
    for (int slot = 0; slot < S::kTabs; ++slot)
        EXPECT_GE(markers[static_cast<std::size_t>(slot)], marker / 3) << "no marker over slot " << slot << "'s tab";
    const int pageArea = S::kPageWidth * S::kPageHeight;
    EXPECT_GE(page(S::kOpenedSlot), pageArea / 2) << "the opened slot's page does not show";
    EXPECT_LT(page(0), pageArea / 10) << "the first tab's page stayed chosen";
    EndCleanly();
}

// "/chest" opens the walking character's contents: the container window, named for the walker,
// shows where it says it placed itself (over the walker, inside the screen), its gold frame and its
// take-all button reading "Close", as the walker holds nothing.
TEST_F(TestWorldSocialScenario, theChestCommandShouldOpenTheContainerWindowOverTheWalkerWithItsName)
{
    using C = testworld::ContainerFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    ASSERT_TRUE(WaitForLog("gmContainerWindowHandler: window made")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/chest"));
    const std::string opened = "gmContainerWindowHandler: open for 0x5000000000000040 (Walker) at (";
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const std::string log = Log();
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + log.find(opened) + opened.size(), "%d, %d", &x, &y), 2);
    EXPECT_TRUE(x >= 0 && y >= 0 && x + C::kWidth <= 1024 && y + C::kHeight <= 768) << x << ", " << y;
    const int area = C::kWidth * C::kHeight;
    // Taken once the window's frame shows (or the machine's limit passed).
    const testsupport::Picture open = ShotUntil("chest", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, x, y, C::kWidth, C::kHeight, C::kColour) >= area / 3;
    });
    const int frame = testsupport::PixelsNear(open, x, y, C::kWidth, C::kHeight, C::kColour);
    const int buttonArea = C::kButtonWidth * C::kButtonHeight;
    const int button = testsupport::PixelsNear(open, x + C::kButtonX, y + C::kButtonY, C::kButtonWidth,
                                               C::kButtonHeight, C::kButtonColour);
    // The button's letters: the pixels of the button that are not its brown.
    const int buttonText = buttonArea - button;
    std::printf("Container window at (%d, %d): %d frame pixels of %d, %d button and %d button letter pixels\n", x, y,
                frame, area, button, buttonText);
    EXPECT_GE(frame, area / 3) << "the container window's frame does not show where it says it is";
    EXPECT_GE(button, buttonArea / 3) << "the take-all button does not show";
    EXPECT_GE(buttonText, 20) << "the take-all button shows no text";
    EXPECT_EQ(log.find("String table: ", log.find(opened)), std::string::npos) << "a text of the window is missing";
    EndCleanly();
}

// "/choose" opens the entity choice window for the walking character: its violet frame with its two
// choices and its close button; a click on the close button closes it.
TEST_F(TestWorldSocialShared, theChooseCommandShouldOpenTheEntityChoiceWindowAndItsCloseButtonShouldCloseIt)
{
    ASSERT_TRUE(WaitForLog("Entity choice: built, window found")) << Everything();
    PlayNpcWindow("/choose", "Entity choice: open for 0x5000000000000040", testworld::kEntityChoiceColour, 3, false, 2,
                  "entity-choice");
    EndCleanly();
}

// "/prompt" has the walking character open its prompt window: olive, titled with the walker's
// name, the scripts' text for its data id below, its accept, decline and close buttons; the
// decline button closes it.
TEST_F(TestWorldSocialShared, thePromptCommandShouldOpenTheNpcPromptTitledWithTheWalkersName)
{
    ASSERT_TRUE(WaitForLog("NPC prompt: built, window found")) << Everything();
    char opened[128];
    std::snprintf(opened, sizeof opened, "NPC prompt: open for 0x5000000000000040 with 0x%08X, titled, described",
                  testworld::scripts::kPromptData);
    const testsupport::Picture open =
        PlayNpcWindow("/prompt", opened, testworld::kNpcPromptColour, 3, true, 1, "npc-prompt");
    EXPECT_GE(NpcWindowBodyLetters(open, testworld::kNpcPromptColour), 30) << "the prompt's body shows nothing";
    EndCleanly();
}

// "/request" has the walking character ask the player: the request dialog opens, rust, titled
// "From Walker", the scripts' text for the request below, with its accept, decline and close
// buttons; the decline button closes it.
TEST_F(TestWorldSocialShared, theRequestCommandShouldOpenTheRequestDialogTitledWithTheRequester)
{
    ASSERT_TRUE(WaitForLog("gmRequestDialogHandler: window made")) << Everything();
    const testsupport::Picture open =
        PlayNpcWindow("/request", "gmRequestDialogHandler: shown for 0x5000000000000040",
                      testworld::kRequestDialogColour, 3, true, 1, "request");
    EXPECT_GE(NpcWindowBodyLetters(open, testworld::kRequestDialogColour), 30) << "the request's body shows nothing";
    EndCleanly();
}

// "/offerlist" has the scripts offer the player two entries through the list offer notice on the
// player (a list of player list entries): the offer list dialog opens, navy, with its title over
// a sky-blue row for each entry, each row showing its quantity and name; the accept button
// answers the offer and closes it.
TEST_F(TestWorldSocialShared, theOfferListCommandShouldOpenTheOfferListDialogWithARowAnEntry)
{
    using F = testworld::NpcPromptFrame;
    using O = testworld::OfferListFrame;
    ASSERT_TRUE(WaitForLog("gmOfferListDialogHandler: window made")) << Everything();
    const int entries = static_cast<int>(std::size(testworld::scripts::kOfferListEntries));
    const testsupport::Picture open =
        PlayNpcWindow("/offerlist", "gmOfferListDialogHandler: a list offer of " + std::to_string(entries) + " entries",
                      testworld::kOfferListColour, 3, true, 0, "offer-list");
    const int listLeft = F::kX + O::kListX, listTop = F::kY + O::kListY, oneRow = O::kListWidth * O::kRowHeight;
    const int rows = testsupport::PixelsNear(open, listLeft, listTop, O::kListWidth, O::kListHeight, O::kRowColour);
    const int firstRow = testsupport::PixelsNear(open, listLeft, listTop, O::kListWidth, O::kRowHeight, O::kRowColour);
    std::printf("Offer list: %d row pixels, %d of the first row's face\n", rows, firstRow);
    EXPECT_GE(rows, entries * oneRow / 2) << "the entries' rows do not show";
    EXPECT_LT(rows, (entries + 1) * oneRow) << "more rows show than there are entries";
    EXPECT_LT(firstRow, oneRow - 20) << "the first row shows neither its quantity nor its name";
    EndCleanly();
}

// "/characters" has the game ask the player to pick one of two characters (notice 0x10000145 with
// a list of named id records): the character choice window opens, teal green, with its title over
// a sand row for each character, each row showing its name; the decline button closes it.
TEST_F(TestWorldSocialShared, theCharactersCommandShouldOpenTheCharacterChoiceWithARowACharacter)
{
    using F = testworld::NpcPromptFrame;
    using O = testworld::OfferListFrame;
    const int characters = static_cast<int>(std::size(testworld::scripts::kCharacterChoices));
    const testsupport::Picture open = PlayNpcWindow(
        "/characters", "gmCharacterChoiceHandler: " + std::to_string(characters) + " characters to choose from",
        testworld::kCharacterChoiceColour, 2, true, 1, "character-choice");
    const int listLeft = F::kX + O::kListX, listTop = F::kY + O::kListY, oneRow = O::kListWidth * O::kRowHeight;
    const int rows =
        testsupport::PixelsNear(open, listLeft, listTop, O::kListWidth, O::kListHeight, testworld::kCharacterRowColour);
    const int firstRow =
        testsupport::PixelsNear(open, listLeft, listTop, O::kListWidth, O::kRowHeight, testworld::kCharacterRowColour);
    std::printf("Character choice: %d row pixels, %d of the first row's face\n", rows, firstRow);
    EXPECT_GE(rows, characters * oneRow / 2) << "the characters' rows do not show";
    EXPECT_LT(rows, (characters + 1) * oneRow) << "more rows show than there are characters";
    EXPECT_LT(firstRow, oneRow - 20) << "the first row shows no name";
    EndCleanly();
}

// "/recordoffer" has the walking character offer the player a record (notice 0x100001FF on the
// player): the record offer dialog opens, plum, titled with the name its data object gives the
// record; the first decline button closes it.
TEST_F(TestWorldSocialShared, theRecordOfferCommandShouldOpenTheRecordOfferDialogTitledWithTheRecordsName)
{
    ASSERT_TRUE(WaitForLog("gmRecordOfferDialogHandler: window made")) << Everything();
    PlayNpcWindow("/recordoffer", "gmRecordOfferDialogHandler: shown for 0x5000000000000040",
                  testworld::kRecordOfferColour, 3, true, 1, "record-offer");
    EndCleanly();
}

// "/offers" has the walking character present its offers: the NPC offers window opens, slate,
// titled with the walker's name, its list holding a pine row for each of the scripts' offers
// under their category's header; its close button closes it.
TEST_F(TestWorldSocialShared, theOffersCommandShouldOpenTheNpcOffersWindowWithARowAnOffer)
{
    using F = testworld::NpcPromptFrame;
    using O = testworld::OfferListFrame;
    ASSERT_TRUE(WaitForLog("Offer list: built, window found")) << Everything();
    const int offers = static_cast<int>(std::size(testworld::scripts::kNpcOffers));
    const testsupport::Picture open =
        PlayNpcWindow("/offers", "Offer list: open for 0x5000000000000040, " + std::to_string(offers) + " offers",
                      testworld::kNpcOffersColour, 2, true, 2, "npc-offers");
    const int listLeft = F::kX + O::kListX, listTop = F::kY + O::kListY;
    const int rows =
        testsupport::PixelsNear(open, listLeft, listTop, O::kListWidth, O::kListHeight, testworld::kNpcOfferRowColour);
    std::printf("NPC offers: %d row pixels\n", rows);
    EXPECT_GE(rows, offers * O::kListWidth * 8) << "the offers' rows do not show";
    EndCleanly();
}

// Held T (the store's prompt command), a pick (the right button) of goods the walking character sells in stacks asks
// how many: the quantity prompt opens, copper, its top line the whole stack, with its OK, cancel,
// all, half and one buttons. The half button halves the quantity; cancel closes the prompt.
TEST_F(TestWorldSocialScenario, aPickOfStackedGoodsWithTheStoresPromptKeyHeldShouldOpenTheQuantityPrompt)
{
    using F = testworld::NpcPromptFrame;
    using S = testworld::StoreFrame;
    constexpr unsigned long kPromptKey = 0x0074; // T
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    ASSERT_TRUE(WaitForLog("Quantity prompt: built, window found")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/store"));
    ASSERT_TRUE(WaitForLog("Store: opened, 2 goods")) << Everything();
    // The pick goes to the store's row once the store is drawn.
    WindowUntil(
        [](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour) >=
                   S::kWidth * S::kHeight / 3;
        },
        "the store's window");
    const auto pickStackedGoods = [&] {
        EXPECT_TRUE(testsupport::PlayKeyStepsInWindow(TheWorld().display, TheWorld().window.id, {{kPromptKey, true, 300ms}}));
        // The right button on a row picks it and acquires it.
        EXPECT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, S::kX + S::kListX + S::kListWidth / 2,
                                               S::kY + S::kListY + S::kRowHeight + S::kRowHeight / 2));
        EXPECT_TRUE(testsupport::PlayKeyStepsInWindow(TheWorld().display, TheWorld().window.id, {{kPromptKey, false, 100ms}}));
    };
    char opened[96];
    std::snprintf(opened, sizeof opened, "Quantity prompt: open for 0x%08X from 0x5000000000000040, at most %u",
                  testworld::kStoreGoods[1], testworld::kStoreGoodsStack);
    const auto halve = [&] {
        EXPECT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1,
                                               F::kX + F::kFirstButtonX + 3 * F::kButtonStep + F::kButtonSize / 2,
                                               F::kY + F::kButtonY + F::kButtonSize / 2));
        EXPECT_TRUE(WaitForLog("Quantity prompt: " + std::to_string(testworld::kStoreGoodsStack / 2) + " chosen"))
            << Everything();
    };
    PlayNpcWindowOpenedBy(pickStackedGoods, opened, testworld::kQuantityPromptColour, 5, true, 1, "quantity-prompt",
                          halve);
    EndCleanly();
}

// "/wallet" opens the wallet page; a click on its "Buy more" button (a notice text button) asks
// for currency type 7: the currency confirmation panel opens, ochre, with its close button and,
// as nothing can be paid, its shortfall button; the close button closes it.
TEST_F(TestWorldSocialScenario, theWalletsBuyMoreButtonShouldOpenTheCurrencyConfirmationForItsType)
{
    using W = testworld::WalletFrame;
    using B = testworld::CurrencyButtonPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    ASSERT_NO_FATAL_FAILURE(Say("/wallet"));
    // The click goes to the button once the wallet page is drawn.
    WindowUntil(
        [](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, W::kX, W::kY, W::kWidth, W::kHeight, W::kColour) >=
                   W::kWidth * W::kHeight / 3;
        },
        "the wallet page");
    const auto click = [&] {
        EXPECT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, W::kX + B::kX + B::kWidth / 2,
                                               W::kY + B::kY + B::kHeight / 2));
    };
    PlayNpcWindowOpenedBy(click, "Currency confirmation: open for type 7", testworld::kCurrencyConfirmColour, 2, false,
                          0, "currency-confirm");
    EndCleanly();
}

// "/grouping" has the game ask the social window to open at the who list of its grouping page,
// while the window is closed: the window opens, the who list shows, and the window is made the
// active one, so the player can type into it straight away.
TEST_F(TestWorldSocialScenario, anOpenRequestForAnElementShouldOpenTheSocialWindowAndBringItsWindowToTheFront)
{
    using S = testworld::SocialWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const int area = S::kWidth * S::kHeight;
    const testsupport::Picture before = Shot("grouping-before");
    ASSERT_NO_FATAL_FAILURE(Say("/grouping"));
    char opened[96];
    std::snprintf(opened, sizeof opened, "Social window: opened at 0x%08X, shown; the active window is 0x%08X",
                  testworld::scripts::kGroupingWhoPanel, testworld::scripts::kGroupingWindow);
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const testsupport::Picture open = ShotUntil("grouping-open", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour) >= area / 3;
    });
    const int frameBefore = testsupport::PixelsNear(before, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
    const int frame = testsupport::PixelsNear(open, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
    std::printf("Social window: %d frame pixels before the request, %d after, of %d\n", frameBefore, frame, area);
    EXPECT_LT(frameBefore, area / 10) << "the social window showed before the request";
    EXPECT_GE(frame, area / 3) << "the request did not open the social window";
    EndCleanly();
}

// A click on the group arrangement page's share box flips the player's watch switch: the game
// raises the switch's toggle, which every entity watch list hears. The first screen's list shows
// no entries yet, so it asks to be shown.
TEST_F(TestWorldSocialScenario, aClickOnTheShareBoxShouldToggleTheWatchSwitchOfEveryEntityWatchList)
{
    using S = testworld::SocialWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const std::string toggled = "the player's watch switch toggled, asked to be shown; 0 entries, hidden";
    ASSERT_NO_FATAL_FAILURE(Say("/grouping"));
    ASSERT_TRUE(WaitForLog("Social window: opened at ")) << Everything();
    EXPECT_EQ(Log().find(toggled), std::string::npos) << "the watch switch toggled before the share box was clicked";
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1,
                                           S::kX + S::kShareX + S::kShareWidth / 2,
                                           S::kY + S::kShareY + S::kShareHeight / 2));
    EXPECT_TRUE(WaitForLog(toggled)) << "the share box's click did not reach the first screen's entity watch list\n"
                                     << Everything();
    EndCleanly();
}

// "/write" has the game open the walker's note for writing and "/read" its log book for reading:
// the one-page editor (parchment) and the book reader (leather) open, their title lines showing
// their loading texts while they ask for the document; each one's close button closes it.
TEST_F(TestWorldSocialShared, theWriteAndReadCommandsShouldOpenTheDocumentEditorAndTheBookReader)
{
    char opened[96];
    std::snprintf(opened, sizeof opened, "Document windows: the one-page editor asks for 0x%016llX",
                  static_cast<unsigned long long>(testworld::scripts::kWalkersNote));
    PlayNpcWindow("/write", opened, testworld::kDocumentColour, 2, true, 0, "document-editor");
    std::snprintf(opened, sizeof opened, "Document windows: the book reader asks for 0x%016llX",
                  static_cast<unsigned long long>(testworld::scripts::kWalkersLogBook));
    PlayNpcWindow("/read", opened, testworld::kBookColour, 1, true, 0, "book-reader");
    EndCleanly();
}

// The record list window's search box filters its rows as the player types: "/records" lists the
// player's three records, L opens the window, a click on the pale box under the list and "frost"
// leave only Frost Ward's row; five Backspaces empty the box and every row shows again.
TEST_F(TestWorldSocialScenario, theRecordListsSearchBoxShouldFilterItsRowsByTheTypedName)
{
    using R = testworld::RecordListFrame;
    constexpr unsigned long kBackspaceKey = 0xFF08;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    const int recordCount = static_cast<int>(std::size(testworld::scripts::kPlayerRecords));
    ASSERT_NO_FATAL_FAILURE(Say("/records"));
    ASSERT_TRUE(WaitForLog("Record list window: " + std::to_string(recordCount) + " rows")) << Everything();
    Press(kSocialRecordListKey);
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x1000001B opens window 0x10000954")) << Everything();
    const int left = R::kX + R::kListX, top = R::kY + R::kListY, oneRow = R::kListWidth * R::kRowHeight;
    const auto rowsShown = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, left, top, R::kListWidth, R::kListHeight, R::kRowColour);
    };
    // A loaded machine may draw a change a few frames late: look again until the rows settle.
    // The window's pixels are read directly: while the search box holds the keyboard, the
    // screenshot key is a key typed into it.
    const auto rowsOnceThey = [&](const std::string& label, int wanted, testsupport::Picture& shot) {
        int rows = 0;
        for (const auto end = testsupport::Deadline(15s);;) {
            std::this_thread::sleep_for(500ms);
            shot = testsupport::Picture{TheWorld().window.width, TheWorld().window.height, {}};
            EXPECT_TRUE(testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, shot.bgr)) << label;
            if (shot.bgr.size() < static_cast<std::size_t>(shot.width) * shot.height * 3) return 0;
            rows = rowsShown(shot);
            const int seen = (rows + oneRow / 2) / oneRow;
            if (seen == wanted || std::chrono::steady_clock::now() > end) return rows;
        }
    };
    testsupport::Picture open;
    const int all = rowsOnceThey("record-search-open", recordCount, open);
    const int frame = testsupport::PixelsNear(open, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    const int box = testsupport::PixelsNear(open, R::kX + R::kSearchX, R::kY + R::kSearchY, R::kSearchWidth,
                                            R::kSearchHeight, R::kSearchColour);
    EXPECT_GE(frame, R::kWidth * R::kHeight / 10) << "the record list window's frame does not show";
    EXPECT_GE(box, R::kSearchWidth * R::kSearchHeight / 2) << "the search box does not show under the list";
    EXPECT_GE(all, recordCount * oneRow * 2 / 3) << "the records' rows do not show";

    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, R::kX + R::kSearchX + R::kSearchWidth / 2,
                                           R::kY + R::kSearchY + R::kSearchHeight / 2));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "frost"));
    testsupport::Picture filtered;
    const int one = rowsOnceThey("record-search-frost", 1, filtered);
    // The typed name shows in the box: its letters cover part of the pale field.
    const int boxTyped = testsupport::PixelsNear(filtered, R::kX + R::kSearchX, R::kY + R::kSearchY, R::kSearchWidth,
                                                 R::kSearchHeight, R::kSearchColour);
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Press(kBackspaceKey));
    testsupport::Picture cleared;
    const int again = rowsOnceThey("record-search-cleared", recordCount, cleared);
    std::printf("Record list search: %d row pixels for all, %d after \"frost\", %d after clearing; box %d -> %d\n",
                all, one, again, box, boxTyped);
    EXPECT_GE(one, oneRow * 2 / 3) << "Frost Ward's row does not show under its name";
    EXPECT_LT(one, oneRow * 3 / 2) << "rows whose names miss \"frost\" still show";
    EXPECT_LT(boxTyped, box) << "the typed text does not show in the search box";
    EXPECT_GE(again, recordCount * oneRow * 2 / 3) << "clearing the search box does not show every row again";
    EndCleanly();
}
