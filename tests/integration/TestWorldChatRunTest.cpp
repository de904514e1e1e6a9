// The chat window in the test world, played as a person plays it: lines typed after other windows
// came and went, long listings read back by paging, the help text and the window's own features.
// Each case checks the client's log and the window's pixels by structure. Without a display the
// cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "platform/crt/Utf16.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/social/TestWorldChatTooltips.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldDrawn.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "support/TempHome.h"

#include "integration/support/SharedClientSuite.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kChatStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kChatReturnKey = 0xFF0D, kChatEscapeKey = 0xFF1B, kChatPrintKey = 0xFF61;
constexpr unsigned long kChatPageUpKey = 0xFF55, kChatPageDownKey = 0xFF56, kChatBackspaceKey = 0xFF08;
// Keys of the test world that open windows: O the options, J the game window, K the social
// window, M the world map.
constexpr unsigned long kChatWindowKeys[] = {0x006F, 0x006A, 0x006B, 0x006D};
constexpr int kChatNearWhite = 200;
// A tell's line in the pane: violet (0xRRGGBB).
constexpr std::uint32_t kChatTellColour = 0xE080FF;

} // namespace

// What the chat window's scenarios play on: one client in the test world with the chat server
// beside it, on a display of its own. A case of its own client owns one (TestWorldChatScenario);
// the cases that only send a command and read what it caused share one (TestWorldChatShared).
class TestWorldChatPlay : public ::testing::Test {
protected:
    struct World {
        testsupport::PrivateXDisplay ownDisplay;
        std::string display;
        testsupport::TempHome home;
        testsupport::TestWorldServer server;
        testsupport::TestWorldServer chat;
        testsupport::ClientProcess client;
        std::vector<std::string> extraArguments; // after the usual ones
        testsupport::XWindowInfo window;
        int shots = 0;
    };
    virtual World& TheWorld() = 0;
    virtual const World& TheWorld() const = 0;

    // Why the world cannot be played here ("" when it can): no X libraries, no display.
    static std::string PrepareDisplay(World& world)
    {
        return testsupport::PrepareClientDisplay(world.ownDisplay, world.display, 1024, 768, kChatStepLimit);
    }
    static void PrepareHome(World& world)
    {
        std::filesystem::create_directories(world.home.Path("work"));
        ASSERT_TRUE(clcachetest::BuildClientSet(world.home.Path("work"), testworld::TestWorldLayout()));
        ASSERT_TRUE(world.home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                                world.server.GetPublicKeyText() + "\n"));
    }
    static std::string LogPathOf(const World& world) { return world.home.StateHome() + "/Qorin/qorin.log"; }
    static std::string EverythingOf(const World& world)
    {
        return testsupport::ReadWholeFile(world.home.Path("output.txt")) + testsupport::ReadWholeFile(LogPathOf(world));
    }
    static void EnterWorldOf(World& world)
    {
        const std::string work = world.home.Path("work"), log = LogPathOf(world);
        ASSERT_TRUE(world.server.IsOpen());
        testworld::QueueTestWorldSession(world.server);
        world.server.Start();
        ASSERT_TRUE(world.chat.IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(work, world.chat.GetPort()));
        testworld::QueueTestWorldChat(world.chat, log);
        world.chat.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = world.display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(world.server.GetPort())};
        testworld::AddChatServerOptions(arguments, world.chat.GetPort());
        arguments.insert(arguments.end(), world.extraArguments.begin(), world.extraArguments.end());
        ASSERT_TRUE(world.client.Start(QORIN_CLIENT_BINARY, arguments, work, world.home.Path("output.txt"), options));
        const auto waitFor = [&](const std::string& text) {
            return testsupport::WaitForText(log, text, world.client, kChatStepLimit);
        };
        ASSERT_TRUE(waitFor("StartupCharacterEntry: the first frame of the world was drawn")) << EverythingOf(world);
        ASSERT_TRUE(testsupport::FindProcessWindow(world.display, world.client.GetPid(), kChatStepLimit, world.window))
            << EverythingOf(world);
        ASSERT_TRUE(waitFor("ChatWindow: primary window built, with input line, with pane")) << EverythingOf(world);
        ASSERT_TRUE(waitFor(std::string("ChatWindow: pane line: Guide: ") + testworld::kChatLine)) << EverythingOf(world);
    }

    std::string Work() const { return TheWorld().home.Path("work"); }
    std::string OutputPath() const { return TheWorld().home.Path("output.txt"); }
    std::string LogPath() const { return TheWorld().home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, TheWorld().client, kChatStepLimit); }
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
        return testsupport::WaitForAnotherText(LogPath(), text, before, TheWorld().client, kChatStepLimit);
    }

    void EnterWorld() { EnterWorldOf(TheWorld()); }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, key)); }

    // Enter opens the input line, the text is typed and Enter sends it.
    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = Occurrences(focused);
        Press(kChatReturnKey);
        ASSERT_TRUE(WaitForAnother(focused, before)) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, text));
        Press(kChatReturnKey);
    }

    // The client's picture, taken with its screenshot key; empty when none came.
    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", TheWorld().shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(TheWorld().display, TheWorld().window.id, kChatPrintKey)
                          : testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, kChatPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(TheWorld().home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-chat-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // The window's pixels as it shows them now (the screenshot key is not heard while a text
    // field has the keyboard); empty when they cannot be read.
    testsupport::Picture WindowNow() const
    {
        testsupport::Picture picture;
        std::vector<std::uint8_t> bgr;
        if (!testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, bgr)) return picture;
        picture.width = TheWorld().window.width;
        picture.height = TheWorld().window.height;
        picture.bgr = std::move(bgr);
        return picture;
    }

    // The top of a context menu opened at x that ends at the window's bottom edge: where its left
    // margin's panel colour ends, going up.
    static int MenuTopIn(const testsupport::Picture& shot, int x)
    {
        int top = shot.height - 1;
        while (top > 0 && NearColourIn(shot, x + 1, top - 1, 1, 1, testworld::InterfacePanel::kColour & 0xFFFFFF) == 1)
            --top;
        return top;
    }

    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    template <class Shows> testsupport::Picture ShotUntil(const std::string& label, Shows shows)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, what.c_str());
    }
    // The picture of a context menu opened at the pointer (x, y), which ends at the window's
    // bottom edge: the first in which the menu's panel rises above the pointer.
    testsupport::Picture MenuShot(int x, int y, const std::string& label)
    {
        return ShotUntil(label, [&](const testsupport::Picture& shot) { return MenuTopIn(shot, x) < y; });
    }

    // Chooses a row of the context menu of `rows` rows opened at x on the tab strip, which ends at
    // the window's bottom edge (its picture kept under the label).
    void ChooseMenuRow(int x, int row, int rows, const std::string& label)
    {
        using C = testworld::ChatWindowPlace;
        const testsupport::Picture menu = MenuShot(x, C::kY + C::kStripHeight / 2, label);
        ASSERT_FALSE(menu.bgr.empty());
        const int top = MenuTopIn(menu, x);
        const int pitch = (menu.height - top - 2 * C::kMenuListY) / rows;
        ASSERT_GT(pitch, 0) << "no menu at the pointer";
        ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, x + C::kMenuListX + 40,
                                               top + C::kMenuListY + row * pitch + pitch / 2));
    }

public:
    // The near-white (text) pixels of the chat pane in a picture, as a map of lit pixels.
    static std::vector<bool> PaneTextOf(const testsupport::Picture& shot) { return PaneText(shot); }

protected:
    static std::vector<bool> PaneText(const testsupport::Picture& shot)
    {
        using C = testworld::ChatWindowPlace;
        std::vector<bool> lit;
        for (int y = C::kY + C::kPageY; y < C::kY + C::kPageY + C::kPaneHeight && y < shot.height; ++y)
            for (int x = C::kX; x < C::kX + C::kWidth && x < shot.width; ++x) {
                const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
                lit.push_back(std::min({pixel[0], pixel[1], pixel[2]}) > kChatNearWhite);
            }
        return lit;
    }
    // The pixels of a region of a picture near a colour (0xRRGGBB).
    static int NearColourIn(const testsupport::Picture& shot, int left, int top, int width, int height,
                            std::uint32_t rgb)
    {
        int near = 0;
        for (int y = top; y < top + height && y < shot.height; ++y)
            for (int x = left; x < left + width && x < shot.width; ++x) {
                const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
                int distance = 0;
                for (int c = 0; c < 3; ++c)
                    distance = std::max(distance, std::abs(static_cast<int>(pixel[c]) -
                                                           static_cast<int>((rgb >> (8 * c)) & 0xFF)));
                near += distance < 40 ? 1 : 0;
            }
        return near;
    }
    // The near-white pixels of a region of a picture.
    static std::vector<bool> LitIn(const testsupport::Picture& shot, int left, int top, int width, int height)
    {
        std::vector<bool> lit;
        for (int y = top; y < top + height && y < shot.height; ++y)
            for (int x = left; x < left + width && x < shot.width; ++x) {
                const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
                lit.push_back(std::min({pixel[0], pixel[1], pixel[2]}) > kChatNearWhite);
            }
        return lit;
    }
    static int Count(const std::vector<bool>& lit) { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }
    static int Changed(const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int changed = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            changed += a[i] != b[i] ? 1 : 0;
        return changed;
    }

    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// A case of its own client: it changes what a later case would find (the pane's lines, the tabs,
// the input line, the channel) or reads what only a fresh client shows.
class TestWorldChatScenario : public TestWorldChatPlay {
protected:
    World& TheWorld() override { return m_world; }
    const World& TheWorld() const override { return m_world; }

    void SetUp() override
    {
        const std::string skip = PrepareDisplay(m_world);
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome(m_world));
    }

    void EndCleanly()
    {
        m_world.client.Terminate();
        EXPECT_EQ(m_world.client.Wait(kChatStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-chat-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    World m_world;
};

// The chat commands whose scripts answer through the server or the client's services, over one
// client the suite shares: each case sends its command and waits only for what the command
// caused (the sent line counted after its Return, the chat server's lines heard after it), and
// reads neither the pane nor the input line. The client ends with code 0 after the last case.
class TestWorldChatShared : public TestWorldChatPlay {
protected:
    static void SetUpTestSuite()
    {
        s_shared.Open();
        s_shared.StartOnce(PrepareDisplay, PrepareHome, [](World& world) {
            // The report's support service, at an address the client refuses to send the ticket to.
            world.extraArguments = {"-supportserviceurl", "http://support.invalid/tickets"};
            EnterWorldOf(world);
        });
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
[[maybe_unused]] const bool kChatSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldChatShared");
} // namespace

namespace {

// The chat pane's text pixels as the window shows them now (the screenshot key is not heard while
// the input line has the keyboard).
std::vector<bool> PaneTextNow(const std::string& display, const testsupport::XWindowInfo& window)
{
    std::vector<std::uint8_t> bgr;
    if (!testsupport::ReadWindowPixels(display, window, bgr)) return {};
    testsupport::Picture picture;
    picture.width = window.width;
    picture.height = window.height;
    picture.bgr = std::move(bgr);
    return TestWorldChatScenario::PaneTextOf(picture);
}

} // namespace

// Windows opened with their keys and closed with Escape leave no focus behind, and a chat server
// with nothing to say for more than a minute keeps its connection: a line typed seventy seconds
// in, after the windows came and went, reaches the chat server and comes back into the pane (such
// lines were once accepted and dropped, the connection taken for lost after a minute of silence).
TEST_F(TestWorldChatScenario, aLineTypedAfterWindowsCameAndWentShouldReachTheServerAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto entered = std::chrono::steady_clock::now();
    for (int round = 0; round < 2; ++round)
        for (unsigned long key : kChatWindowKeys) {
            ASSERT_NO_FATAL_FAILURE(Press(key));
            std::this_thread::sleep_for(400ms);
            ASSERT_NO_FATAL_FAILURE(Press(kChatEscapeKey));
            std::this_thread::sleep_for(300ms);
        }
    // Seventy seconds by default; QORIN_CHAT_SESSION_SECONDS asks for a longer session (600: the
    // line typed ten minutes in).
    const char* asked = std::getenv("QORIN_CHAT_SESSION_SECONDS");
    const long seconds = asked != nullptr && std::atol(asked) > 70 ? std::atol(asked) : 70;
    std::this_thread::sleep_until(entered + std::chrono::seconds(seconds));
    // A window left open as well: the line still goes to the chat window's input.
    ASSERT_NO_FATAL_FAILURE(Press(kChatWindowKeys[1]));
    std::this_thread::sleep_for(400ms);
    const std::vector<bool> before = PaneTextNow(TheWorld().display, TheWorld().window);
    ASSERT_FALSE(before.empty());
    constexpr char kTyped[] = "After the windows";
    ASSERT_NO_FATAL_FAILURE(Say(kTyped));
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of " + std::to_string(sizeof kTyped - 1) +
                           " characters on channel 0x10: result 1"))
        << Everything();
    EXPECT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Tester: ") + kTyped)) << Everything();
    // The line stands in the pane the player looks at, not only in the window's list: once, such
    // a line was logged and sent and the pane stayed as it was.
    int changed = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         changed < 40 && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(200ms))
        changed = Changed(before, PaneTextNow(TheWorld().display, TheWorld().window));
    std::printf("The pane after the late line: %d text pixels changed\n", changed);
    Shot("late-line");
    EXPECT_GE(changed, 40) << "the late line does not show in the pane";
    const std::vector<std::string> heard = testworld::HeardChatLines();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "channel 1: " + std::string(kTyped)), heard.end())
        << "the chat server never heard the line";
    EndCleanly();
}

// "/where" runs a script that reads the player's position through the entity geometry native and
// sends it to the channel as a position command: the server hears it and the pane shows it (the
// native once had no entity reader in the client and the script's call failed).
TEST_F(TestWorldChatShared, whereShouldSendThePlayersPositionReadByTheScript)
{
    const std::string sent = "ChatWindow: sent a line of 6 characters on channel 0x10: result 1";
    const std::size_t sentBefore = Occurrences(sent);
    const std::size_t heardBefore = testworld::HeardChatLines().size();
    ASSERT_NO_FATAL_FAILURE(Say("/where"));
    EXPECT_TRUE(WaitForAnother(sent, sentBefore)) << Everything();
    std::string position;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         position.empty() && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
        const std::vector<std::string> heard = testworld::HeardChatLines();
        for (std::size_t i = heardBefore; i < heard.size(); ++i)
            if (heard[i].rfind("channel 1: r1 lx", 0) == 0) position = heard[i].substr(std::string("channel 1: ").size());
    }
    ASSERT_FALSE(position.empty()) << "the chat server never heard the player's position\n" << Everything();
    std::printf("The chat server heard the player at %s\n", position.c_str());
    EXPECT_TRUE(WaitForLog("ChatWindow: pane line: Tester: " + position)) << Everything();
    EndCleanly();
}

// "/report" runs a script that raises the game's player report on the player: the chat windows
// file it with the support-ticket service, which will not send the session ticket to a service
// address in clear and says so (the shared client's support service is such an address).
TEST_F(TestWorldChatShared, reportShouldFileThePlayersReportWithTheSupportService)
{
    const std::string refused =
        "SupportTicketService::NewTicket: refused to send the session ticket to a non-https address";
    const std::size_t refusedBefore = Occurrences(refused);
    ASSERT_NO_FATAL_FAILURE(Say("/report"));
    EXPECT_TRUE(WaitForAnother(refused, refusedBefore)) << Everything();
    EndCleanly();
}

// "/fallback" runs a script that looks the player's used ranks up in an empty property collection
// with the player as the fallback object: the value comes from the player (the lookup once had no
// fallback inquiry in the client and answered its default, -1). Only what the chat server heard
// after the command counts.
TEST_F(TestWorldChatShared, fallbackShouldFindThePlayersUsedRanksOnThePlayer)
{
    const std::string sent = "ChatWindow: sent a line of 9 characters on channel 0x10: result 1";
    const std::size_t sentBefore = Occurrences(sent);
    const std::size_t heardBefore = testworld::HeardChatLines().size();
    ASSERT_NO_FATAL_FAILURE(Say("/fallback"));
    EXPECT_TRUE(WaitForAnother(sent, sentBefore)) << Everything();
    const std::string expected =
        "channel 1: " + std::to_string(testworld::RankTreePlace::kFirstUsedRanks);
    std::string answer;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         answer.empty() && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
        const std::vector<std::string> heard = testworld::HeardChatLines();
        for (std::size_t i = heardBefore; i < heard.size(); ++i)
            if (heard[i].rfind("channel 1: ", 0) == 0 && heard[i] != "channel 1: /fallback") answer = heard[i];
    }
    EXPECT_EQ(expected, answer) << Everything();
    EndCleanly();
}

// A listing longer than the pane ("/places") can be read: Page Up in the input line moves the
// pane's view up by its height (once the pane showed only the listing's last wrapped row and
// paged by whole lines), Page Down brings it back, and Up puts the sent line back into the input,
// where Enter sends it again.
TEST_F(TestWorldChatScenario, aLongListingPagesUpInThePaneAndUpRecallsTheSentLine)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/places"));
    ASSERT_TRUE(WaitForLog("ChatWindow: pane line: Tester: Pond: R[ 1] BX[  3] BY[  4]")) << Everything();
    // Taken once the pane shows the listing (or the machine's limit passed).
    const testsupport::Picture atNewest =
        ShotUntil("listing", [&](const testsupport::Picture& shot) { return Count(PaneText(shot)) >= 200; });
    ASSERT_FALSE(atNewest.bgr.empty());
    const std::vector<bool> newest = PaneText(atNewest);
    std::printf("The chat pane with the listing: %d text pixels\n", Count(newest));
    EXPECT_GE(Count(newest), 200) << "the listing does not show";
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    const std::size_t before = Occurrences(focused);
    Press(kChatReturnKey);
    ASSERT_TRUE(WaitForAnother(focused, before)) << Everything();
    Press(kChatPageUpKey);
    ASSERT_TRUE(WaitForLog("ChatWindow: pane paged (146), ")) << Everything();
    const std::string log = Log();
    const std::size_t at = log.find("ChatWindow: pane paged (146), ");
    const long above = std::strtol(log.c_str() + at + std::string("ChatWindow: pane paged (146), ").size(), nullptr, 10);
    std::printf("Page Up: the view %ld pixels above the newest line\n", above);
    EXPECT_GT(above, 0) << "the pane did not move up";
    std::vector<bool> paged;
    int changed = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         changed < 100 && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(200ms)) {
        paged = PaneTextNow(TheWorld().display, TheWorld().window);
        changed = Changed(newest, paged);
    }
    std::printf("Page Up changed %d of the pane's text pixels\n", changed);
    EXPECT_GE(changed, 100) << "the pane shows the same rows after Page Up";
    Press(kChatPageDownKey);
    EXPECT_TRUE(WaitForLog("ChatWindow: pane paged (49), 0 pixels above the newest")) << Everything();
    // Up: the sent line back in the input; Enter sends it again.
    Press(0xFF52);
    EXPECT_TRUE(WaitForLog("ChatWindow: recalled a line of 7 characters")) << Everything();
    const std::size_t sentBefore = Occurrences("ChatWindow: sent a line of 7 characters on channel 0x10: result 1");
    Press(kChatReturnKey);
    EXPECT_TRUE(WaitForAnother("ChatWindow: sent a line of 7 characters on channel 0x10: result 1", sentBefore))
        << Everything();
    EndCleanly();
}

// "/identity": the scripts read the data-file cache's identity stamp text and say it. The test
// world's files carry no identity record, so it is the zero GUID's text; while no cache answered
// the identity texts the native said false and the line was empty.
TEST_F(TestWorldChatScenario, theScriptsShouldReadTheDataFileCachesIdentityText)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/identity"));
    EXPECT_TRUE(WaitForLog("ChatWindow: pane line: Tester: 00000000-0000-0000-0000-000000000000")) << Everything();
    EndCleanly();
}

// "/help" answers in the pane with the chat commands the scripts registered (it was once refused
// as a command nobody knew, and the player saw nothing).
TEST_F(TestWorldChatScenario, helpShouldListTheChatCommandsInThePane)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/help"));
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of 5 characters on channel 0x10: result 1")) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: pane line: Tester: Commands: ")) << Everything();
    const std::string log = Log();
    const std::size_t at = log.find("ChatWindow: pane line: Tester: Commands: ");
    const std::string shown = log.substr(at, log.find('\n', at) - at);
    std::printf("%s\n", shown.c_str());
    for (const char* command : {"say", "places", "segments", "help"})
        EXPECT_NE(shown.find(command), std::string::npos) << command << " is not listed";
    // The registry took the name filter's chat flag, which the test world's rule sets hold.
    EXPECT_NE(log.find("Chat command registry created: 0 commands, space after variables swallowed"),
              std::string::npos)
        << log;
    // The pane lays the help's list out: a row an item, and none of its tags shows as text (they
    // once did, "<li>write -- </li>" in the pane).
    const std::string laidOut = "ChatWindow: the pane lays the line out in ";
    ASSERT_TRUE(WaitForLog(laidOut)) << Everything();
    const std::string logNow = Log();
    const std::size_t row = logNow.find(laidOut, logNow.find("ChatWindow: pane line: Tester: Commands: "));
    ASSERT_NE(row, std::string::npos) << Everything();
    const std::string seen = logNow.substr(row, logNow.find('\n', row) - row);
    std::printf("%s\n", seen.c_str());
    EXPECT_GE(std::atoi(seen.c_str() + laidOut.size()), 4) << seen;
    for (const char* tag : {"<li>", "</li>", "<u>", "</u>"})
        EXPECT_EQ(seen.find(tag), std::string::npos) << tag << " shows as text: " << seen;
    for (const char* command : {"say", "places", "help"})
        EXPECT_NE(seen.find(command), std::string::npos) << command << " is not shown";
    // The chat tab shows its lines in the pane of its own its tab element names.
    EXPECT_NE(Log().find("ChatWindow: a chat tab's own pane is built (element 0x10000339)"), std::string::npos)
        << Everything();
    const testsupport::Picture shot =
        ShotUntil("help", [&](const testsupport::Picture& picture) { return Count(PaneText(picture)) >= 80; });
    ASSERT_FALSE(shot.bgr.empty());
    // Its last rows stand in the pane (an item a row, "write --" the last of them).
    EXPECT_GE(Count(PaneText(shot)), 80) << "the help does not show in the pane";
    EndCleanly();
}

// The send channel's label left of the input line names the channel a line goes to, by the chat
// package's name for it and the chat windows' label text. The label takes its whole text's width
// (the layout gives it less) and the input line starts after it: the label's glyphs reach past the
// width the layout gave it, and the input line, empty, shows none of them.
TEST_F(TestWorldChatScenario, theChannelLabelShouldNameTheSendChannel)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: the channel label shows (Say)")) << Everything();
    const std::string placed = "ChatWindow: the input row holds the label ";
    ASSERT_TRUE(WaitForLog(placed)) << Everything();
    int labelWidth = 0, inputAt = 0, inputWidth = 0;
    {
        // The row as the window last laid it out (the label named the channel after the first).
        const std::string log = Log();
        ASSERT_EQ(std::sscanf(log.c_str() + log.rfind(placed) + placed.size(), "%d wide and the input line at %d, %d wide",
                              &labelWidth, &inputAt, &inputWidth),
                  3)
            << log;
    }
    using C = testworld::ChatWindowPlace;
    std::printf("The input row: the label %d wide, the input line at %d, %d wide\n", labelWidth, inputAt, inputWidth);
    EXPECT_GT(labelWidth, C::kLabelWidth) << "the label's text fits the width the layout gave it: nothing shows";
    EXPECT_EQ(inputAt, C::kRowEdgeWidth + labelWidth);
    EXPECT_EQ(inputWidth, C::kWidth - 16 - 2 * C::kRowEdgeWidth - labelWidth);
    // The window's own pixels: the label's few glyphs blur below near-white in the saved picture.
    const int rowX = C::kX + 8, rowY = C::kY + C::kInputY;
    const auto litColumns = [&](const std::vector<std::uint8_t>& bgr, int from, int to) {
        std::vector<bool> lit(static_cast<std::size_t>(std::max(0, to - from)), false);
        for (int y = rowY; y < rowY + C::kInputHeight && y < TheWorld().window.height; ++y)
            for (int x = from; x < to && x < TheWorld().window.width; ++x) {
                const std::uint8_t* pixel = &bgr[(static_cast<std::size_t>(y) * TheWorld().window.width + x) * 3];
                if (std::min({pixel[0], pixel[1], pixel[2]}) > kChatNearWhite) lit[static_cast<std::size_t>(x - from)] = true;
            }
        return lit;
    };
    const int labelLeft = rowX + C::kRowEdgeWidth, labelRight = rowX + inputAt;
    int label = 0, beyondLayout = 0, inInput = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        std::vector<std::uint8_t> bgr;
        ASSERT_TRUE(testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, bgr));
        const std::vector<bool> columns = litColumns(bgr, labelLeft, labelRight);
        label = static_cast<int>(std::count(columns.begin(), columns.end(), true));
        beyondLayout = static_cast<int>(std::count(columns.begin() + std::min<std::size_t>(C::kLabelWidth, columns.size()),
                                                   columns.end(), true));
        const std::vector<bool> input = litColumns(bgr, labelRight, rowX + inputAt + inputWidth);
        inInput = static_cast<int>(std::count(input.begin(), input.end(), true));
        std::printf("The channel label: %d lit columns, %d past the layout's width; %d in the input line\n", label,
                    beyondLayout, inInput);
        if (label >= 8 && beyondLayout >= 4) break;
        std::this_thread::sleep_for(500ms);
    }
    Shot("channel-label");
    EXPECT_GE(label, 8) << "the label shows no text";
    EXPECT_GE(beyondLayout, 4) << "the label's text is cut at the width the layout gave it";
    EXPECT_EQ(inInput, 0) << "the empty input line shows the label's text: it does not start after the label";
    EndCleanly();
}

// "/stamps" turns on the player's time stamp option: lines that come after it show the time of
// day before them ("(hh:mm:ss) Tester: …"), those before keep their text.
TEST_F(TestWorldChatScenario, withTimeStampsOnALineShowsTheTimeOfDayBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/stamps"));
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of 7 characters on channel 0x10: result 1")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("Stamped"));
    ASSERT_TRUE(WaitForLog(") Tester: Stamped")) << Everything();
    const std::string log = Log();
    const std::size_t at = log.find(") Tester: Stamped");
    const std::string line = log.substr(log.rfind('\n', at) + 1, at - log.rfind('\n', at));
    std::printf("%s\n", line.c_str());
    const std::string stamp = "ChatWindow: pane line: (";
    ASSERT_NE(line.find(stamp), std::string::npos) << line;
    const std::string time = line.substr(line.find(stamp) + stamp.size(), 8);
    EXPECT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':') << time;
    EXPECT_EQ(time[5], ':') << time;
    EXPECT_NE(log.find("ChatWindow: pane line: Guide: Welcome to the test world"), std::string::npos)
        << "a line before the option keeps its text";
    EndCleanly();
}

// The second tab (Trade) takes the test world's lines behind the first: its highlight shows at its
// right end, the first tab's does not; chosen, its highlight goes.
TEST_F(TestWorldChatScenario, aTabBehindTheActiveOneShouldShowItsHighlightUntilChosen)
{
    using C = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    const int tabLeft = C::kX + 8;
    const auto highlight = [&](const testsupport::Picture& shot, int tab) {
        return NearColourIn(shot, tabLeft + tab * C::kTabWidth + C::TabMarkX(false), C::kY + C::kTabMarkY, C::kTabMarkWidth,
                            C::kTabMarkHeight, C::kTabHighlightColour);
    };
    int second = 0, first = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture shot = Shot("tab-highlight");
        first = highlight(shot, 0);
        second = highlight(shot, 1);
        std::printf("The tabs' highlights: %d pixels on the first, %d on the second\n", first, second);
        if (second >= 15) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(second, 15) << "the tab behind the active one shows no highlight";
    EXPECT_LT(first, 5) << "the active tab shows a highlight";
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, tabLeft + C::kTabWidth + C::kTabWidth / 3,
                                           C::kY + C::kStripHeight / 2));
    ASSERT_TRUE(WaitForLog("ChatWindow: tab 1 selected")) << Everything();
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        second = highlight(Shot("tab-chosen"), 1);
        if (second < 5) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_LT(second, 5) << "the chosen tab still shows its highlight";
    EndCleanly();
}

// The first tab's menu offers the tells tab (the player's option is off); its row adds the tab to
// the strip. A tell from another player then opens its conversation there (the player's option
// makes one for each new partner) and the first tab's pane shows the tell as a line of the tell
// channel, in that channel's colour beside the white of the other channel's lines. The tells tab, selected, shows its conversation list: the general conversation and
// the partner's, each an entry with the partner's name; a click on the partner's entry shows
// that conversation's lines beside the list and sends the next line to the partner.
TEST_F(TestWorldChatScenario, aTellShouldOpenItsConversationInTheTellsTab)
{
    using C = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    const int tabLeft = C::kX + 8;
    const int menuX = tabLeft + C::kTabWidth / 2, menuY = C::kY + C::kStripHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, menuX, menuY));
    ASSERT_TRUE(WaitForLog("ChatWindow: menu of tab 0 shown")) << Everything();
    // Rename, new tab, the channels, the chat options, the tells tab, the log (the primary
    // window's first tab has no close row).
    constexpr int kTellsRow = 4, kMenuRows = 6;
    ASSERT_NO_FATAL_FAILURE(ChooseMenuRow(menuX, kTellsRow, kMenuRows, "tells-tab-menu"));
    ASSERT_TRUE(WaitForLog("ChatWindow: command 0x10000035 of tab 0 done, the strip holds 3 tab elements")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say(std::string(testworld::kTellRequest) + " something"));
    ASSERT_TRUE(WaitForLog("ChatWindow: a received tell from Guide, 2 conversations")) << Everything();
    // The first tab is in front: the new tell lights the tells tab too, not only its conversation.
    EXPECT_TRUE(WaitForLog("ChatWindow: tells tab 2 shows its highlight")) << Everything();
    EXPECT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Guide: ") + testworld::kTellText)) << Everything();
    // The general pane shows the lines of both channels, each in its colour: the tell's violet
    // beside the white of the other lines.
    Press(kChatEscapeKey);
    std::this_thread::sleep_for(300ms);
    testsupport::Picture before;
    int violet = 0, white = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        before = Shot("tells-before");
        violet = NearColourIn(before, C::kX, C::kY + C::kPageY, C::kWidth, C::kPaneHeight, kChatTellColour);
        white = Count(PaneText(before));
        std::printf("The general pane: %d pixels in the tell's colour, %d white\n", violet, white);
        if (violet >= 60 && white >= 60) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(violet, 60) << "the tell's line is not in the tell channel's colour";
    EXPECT_GE(white, 60) << "the other channel's lines are not in the pane's own colour";
    // The tells tab, the third of the strip: a click selects it and its page shows the list.
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, tabLeft + 2 * C::kTabWidth + C::kTabWidth / 2,
                                           C::kY + C::kStripHeight / 2));
    ASSERT_TRUE(WaitForLog("ChatWindow: tab 2 selected")) << Everything();
    // (The list is made with the tab; the tell's entry joined it as the tell came.)
    ASSERT_TRUE(WaitForLog("ChatWindow: the tells tab's conversation list is built")) << Everything();
    using T = testworld::ChatTellsPlace;
    const auto listRegion = [](const testsupport::Picture& shot) {
        return LitIn(shot, C::kX + T::kListX, C::kY + C::kPageY, T::kListWidth - T::kCloseWidth, C::kPaneHeight);
    };
    // The page beside the list: the tell's line in its colour.
    const auto tellOnPage = [](const testsupport::Picture& shot) {
        return NearColourIn(shot, C::kX + T::kPageX, C::kY + C::kPageY, C::kWidth - T::kPageX - 8, C::kPaneHeight,
                            kChatTellColour);
    };
    // Both entries carry a name: text in the list's rows, one below the other.
    testsupport::Picture tells;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        tells = Shot("tells-tab");
        const std::vector<bool> lit = listRegion(tells);
        const std::size_t row = static_cast<std::size_t>(T::kListWidth - T::kCloseWidth) * T::kEntryHeight;
        const int first = static_cast<int>(std::count(lit.begin(), lit.begin() + std::min(row, lit.size()), true));
        const int second = Count(lit) - first;
        std::printf("The conversation list: %d text pixels in the first row, %d below it\n", first, second);
        if (first >= 20 && second >= 20) break;
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_FALSE(tells.bgr.empty());
    const std::vector<bool> lit = listRegion(tells);
    const std::size_t row = static_cast<std::size_t>(T::kListWidth - T::kCloseWidth) * T::kEntryHeight;
    EXPECT_GE(std::count(lit.begin(), lit.begin() + std::min(row, lit.size()), true), 20)
        << "TellConversationList, TellConversationEntry: the general conversation's entry shows no name";
    EXPECT_GE(std::count(lit.begin() + std::min(row, lit.size()), lit.end(), true), 20)
        << "TellConversationList, TellConversationEntry: the partner's entry shows no name";
    EXPECT_GE(Changed(PaneText(before), PaneText(tells)), 100) << "the tells tab's page shows the general tab's lines";
    // A click on the partner's entry: its conversation shows beside the list and the label names
    // the tell.
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, C::kX + T::kListX + 30,
                                           C::kY + C::kPageY + T::kEntryHeight + T::kEntryHeight / 2));
    EXPECT_TRUE(WaitForLog("ChatWindow: the channel label shows (Say to Guide)")) << Everything();
    // The chosen conversation is reported to the windows' manager as the reply target, and the
    // primary window takes it.
    EXPECT_TRUE(WaitForLog("Chat windows: the reply target Guide on channel 0x20 reached 1 primary window"))
        << Everything();
    // The chosen conversation gives the input line the keyboard, which the screenshot key then
    // types into: the window's pixels are read instead.
    const auto windowNow = [&] {
        testsupport::Picture picture;
        if (!testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, picture.bgr)) return picture;
        picture.width = TheWorld().window.width;
        picture.height = TheWorld().window.height;
        return picture;
    };
    EXPECT_LT(tellOnPage(tells), 20) << "the general conversation, selected at first, has no line";
    int shown = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture chosen = windowNow();
        shown = tellOnPage(chosen);
        std::printf("The partner's conversation: %d pixels of the page in the tell's colour\n", shown);
        if (shown >= 60) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(shown, 60) << "TellChatPane: the partner's conversation shows no line";
    // The label names the tell in the tell channel's colour (it was white for the first tab's
    // channel).
    // The label grows to its text, so the count runs over three times its laid-out width.
    const auto labelInTellColour = [](const testsupport::Picture& shot) {
        return NearColourIn(shot, C::kX + 8, C::kY + C::kInputY, 3 * C::kLabelWidth, C::kInputHeight, kChatTellColour);
    };
    EXPECT_LT(labelInTellColour(before), 10) << "the first tab's channel label is in the tell's colour";
    int label = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        label = labelInTellColour(windowNow());
        if (label >= 20) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(label, 20) << "the tell's channel label is not in the tell channel's colour";
    EndCleanly();
}

namespace {

// The chat input line's pixels as the window shows them now (blue, green, red), right of the
// channel label (the screenshot key is not heard while the input line has the keyboard).
std::vector<std::uint8_t> InputLineNow(const std::string& display, const testsupport::XWindowInfo& window)
{
    using C = testworld::ChatWindowPlace;
    std::vector<std::uint8_t> bgr, line;
    if (!testsupport::ReadWindowPixels(display, window, bgr)) return {};
    for (int y = C::kY + C::kInputY; y < C::kY + C::kInputY + C::kInputHeight && y < window.height; ++y)
        for (int x = C::kX + C::kLabelWidth; x < C::kX + C::kWidth && x < window.width; ++x)
            for (int c = 0; c < 3; ++c)
                line.push_back(bgr[(static_cast<std::size_t>(y) * window.width + x) * 3 + c]);
    return line;
}

// The pixels of a region's picture near a colour (0xAARRGGBB).
int PixelsNearColour(const std::vector<std::uint8_t>& bgr, std::uint32_t argb)
{
    const int want[3] = {static_cast<int>(argb & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                         static_cast<int>((argb >> 16) & 0xFF)};
    int near = 0;
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        int distance = 0;
        for (std::size_t c = 0; c < 3; ++c)
            distance = std::max(distance, std::abs(static_cast<int>(bgr[i + c]) - want[c]));
        near += distance < 48 ? 1 : 0;
    }
    return near;
}

} // namespace

// Shift and a click on an item slot is the slot's link command: the item's link joins the chat
// input line as one unit, so one Backspace takes all of it and the line sent after the next link
// is that link alone; it goes out as a link under the item's name and comes back into the pane.
TEST_F(TestWorldChatScenario, aShiftClickedItemShouldBecomeOneLinkInTheInputLineAndGoOutAsALink)
{
    using P = testworld::InterfacePanel;
    constexpr unsigned long kBackspaceKey = 0xFF08;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int slotX = P::kX + P::kSlotX + P::kSlotSize / 2, slotY = P::kY + P::kSlotY + P::kSlotSize / 2;
    const std::string joined = "ChatWindow: the link the game asked for (data 0x79000F81) joined the input line";
    constexpr std::uint32_t kLinkColour = testworld::StateColourPlace::kUnrankedColour;
    ASSERT_TRUE(testsupport::ShiftClickInWindow(TheWorld().display, TheWorld().window.id, 1, slotX, slotY));
    ASSERT_TRUE(WaitForLog("ItemSlotElement: element 0x10000005 asks for a link")) << Everything();
    ASSERT_TRUE(WaitForLog(joined)) << Everything();
    // The link shows in the colour of its item's name state, and one Backspace takes it all. A
    // loaded machine may draw the change a few frames late: look again until it shows.
    const auto linkPixelsOnceThey = [&](auto settled) {
        int pixels = 0;
        for (const auto end = testsupport::Deadline(15s);;) {
            std::this_thread::sleep_for(300ms);
            pixels = PixelsNearColour(InputLineNow(TheWorld().display, TheWorld().window), kLinkColour);
            if (settled(pixels) || std::chrono::steady_clock::now() > end) return pixels;
        }
    };
    const int linked = linkPixelsOnceThey([](int pixels) { return pixels >= 40; });
    ASSERT_NO_FATAL_FAILURE(Press(kBackspaceKey));
    const int erased = linkPixelsOnceThey([](int pixels) { return pixels == 0; });
    std::printf("The input line's link pixels: %d with the link, %d after one Backspace\n", linked, erased);
    EXPECT_GE(linked, 40) << "the input line shows no link";
    EXPECT_EQ(erased, 0) << "one Backspace left part of the link";
    const std::size_t before = Occurrences(joined);
    ASSERT_TRUE(testsupport::ShiftClickInWindow(TheWorld().display, TheWorld().window.id, 1, slotX, slotY));
    ASSERT_TRUE(WaitForAnother(joined, before)) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kChatReturnKey));
    std::string name; // the item's name, in ASCII
    for (char16_t c : std::u16string_view(testworld::scripts::kPanelItemName))
        name.push_back(static_cast<char>(c));
    const std::string link = "<Data:InstData:0x0000000000000000:0x79000F81>" + name + "<\\Data>";
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of " + std::to_string(link.size()) +
                           " characters on channel 0x10: result 1"))
        << "one Backspace left part of the first link\n" << Everything();
    bool heard = false;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         !heard && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
        for (const std::string& line : testworld::HeardChatLines())
            heard = heard || line == "channel 1: " + link;
    EXPECT_TRUE(heard) << "the chat server never heard the item's link\n" << Everything();
    EXPECT_TRUE(WaitForLog("ChatWindow: pane line: Tester: " + link)) << Everything();
    // The pane shows the line with the link in its colour.
    using C = testworld::ChatWindowPlace;
    int paneLink = 0;
    for (const auto end = testsupport::Deadline(15s); paneLink < 40 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(300ms);
        std::vector<std::uint8_t> bgr, pane;
        ASSERT_TRUE(testsupport::ReadWindowPixels(TheWorld().display, TheWorld().window, bgr));
        for (int y = C::kY + C::kPageY; y < C::kY + C::kPageY + C::kPaneHeight && y < TheWorld().window.height; ++y)
            for (int x = C::kX; x < C::kX + C::kWidth && x < TheWorld().window.width; ++x)
                for (int c = 0; c < 3; ++c)
                    pane.push_back(bgr[(static_cast<std::size_t>(y) * TheWorld().window.width + x) * 3 + c]);
        paneLink = PixelsNearColour(pane, kLinkColour);
    }
    std::printf("The pane's link pixels: %d\n", paneLink);
    EXPECT_GE(paneLink, 40) << "ChatPane: the pane shows no link";
    EndCleanly();
}

// A click on an item link in the chat pane runs the link's game script, which asks for the
// item's pinned tooltip: its window opens inside the screen, in its own colour, and a second
// click on the link closes it again.
TEST_F(TestWorldChatScenario, aClickedItemLinkInThePaneShouldPinTheItemsTooltip)
{
    using P = testworld::InterfacePanel;
    using C = testworld::ChatWindowPlace;
    using T = testworld::ChatTooltipPlace;
    constexpr std::uint32_t kLinkColour = testworld::StateColourPlace::kUnrankedColour;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int slotX = P::kX + P::kSlotX + P::kSlotSize / 2, slotY = P::kY + P::kSlotY + P::kSlotSize / 2;
    ASSERT_TRUE(testsupport::ShiftClickInWindow(TheWorld().display, TheWorld().window.id, 1, slotX, slotY));
    ASSERT_TRUE(WaitForLog("ChatWindow: the link the game asked for (data 0x79000F81) joined the input line"))
        << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kChatReturnKey));
    ASSERT_TRUE(WaitForLog("ChatWindow: pane line: Tester: <Data:InstData:0x0000000000000000:0x79000F81>"))
        << Everything();
    // Where the pane draws the link: the middle of its pixels in the link's colour.
    const auto regionOf = [](const testsupport::Picture& shot, int left, int top, int width, int height) {
        std::vector<std::uint8_t> out;
        if (shot.bgr.empty()) return out;
        for (int y = top; y < top + height && y < shot.height; ++y)
            for (int x = left; x < left + width && x < shot.width; ++x)
                for (int c = 0; c < 3; ++c)
                    out.push_back(shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3 + c]);
        return out;
    };
    const auto region = [&](int left, int top, int width, int height) {
        return regionOf(WindowNow(), left, top, width, height);
    };
    const int paneTop = C::kY + C::kPageY;
    const auto windowUntil = [&](auto shows, const char* what) {
        testsupport::WindowPictureUntil(TheWorld().display, TheWorld().window, shows, what);
    };
    const auto paneLinkPixels = [&](const testsupport::Picture& shot) {
        return PixelsNearColour(regionOf(shot, C::kX, paneTop, C::kWidth, C::kPaneHeight), kLinkColour);
    };
    windowUntil([&](const testsupport::Picture& shot) { return paneLinkPixels(shot) >= 40; }, "the link in the pane");
    const std::vector<std::uint8_t> pane = region(C::kX, paneTop, C::kWidth, C::kPaneHeight);
    ASSERT_EQ(pane.size(), static_cast<std::size_t>(C::kWidth * C::kPaneHeight * 3));
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < C::kPaneHeight; ++y)
        for (int x = 0; x < C::kWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * C::kWidth + x) * 3;
            if (PixelsNearColour({pane[at], pane[at + 1], pane[at + 2]}, kLinkColour) == 0) continue;
            sumX += x;
            sumY += y;
            ++count;
        }
    ASSERT_GE(count, 40) << "ChatPane: the pane shows no link";
    const int linkX = C::kX + static_cast<int>(sumX / count), linkY = paneTop + static_cast<int>(sumY / count);
    const int before = PixelsNearColour(region(T::kX, T::kY, T::kWidth, T::kHeight), T::kColour);

    const std::string pinned = "Game tooltips: the pinned tooltip of instance 0x0000000000000000, data 0x79000F81 toggled";
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, linkX, linkY));
    ASSERT_TRUE(WaitForLog(pinned + " (1 pinned)")) << Everything();
    windowUntil([&](const testsupport::Picture& shot) {
        return PixelsNearColour(regionOf(shot, T::kX, T::kY, T::kWidth, T::kHeight), T::kColour) >= T::kWidth * T::kHeight / 2;
    }, "the pinned tooltip");
    // The window stands where its layout puts it, all of it inside the screen, and nothing of
    // its colour spills around it.
    const int inside = PixelsNearColour(region(T::kX, T::kY, T::kWidth, T::kHeight), T::kColour);
    const int around = PixelsNearColour(region(T::kX - 40, T::kY - 40, T::kWidth + 80, T::kHeight + 80), T::kColour);
    std::printf("The pinned tooltip's pixels: %d before the click, %d inside its frame, %d with its surroundings\n",
                before, inside, around);
    EXPECT_EQ(before, 0) << "the tooltip's colour was there before the click";
    EXPECT_GE(inside, T::kWidth * T::kHeight / 2) << "the pinned tooltip does not show";
    EXPECT_EQ(around, inside) << "the pinned tooltip is not where its layout puts it";
    // The same link again closes it.
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, linkX, linkY));
    ASSERT_TRUE(WaitForLog(pinned + " (0 pinned)")) << Everything();
    // The tooltip's absence is read from a frame drawn after the click: the pane's link shows in it
    // and the tooltip has gone.
    windowUntil([&](const testsupport::Picture& shot) {
        return paneLinkPixels(shot) >= 40 &&
               PixelsNearColour(regionOf(shot, T::kX, T::kY, T::kWidth, T::kHeight), T::kColour) == 0;
    }, "the pane's link with the tooltip closed");
    EXPECT_EQ(PixelsNearColour(region(T::kX, T::kY, T::kWidth, T::kHeight), T::kColour), 0)
        << "the closed tooltip still shows";
    EndCleanly();
}

// Reply (Y, let go) begins a tell to the newest partner of the scripts' tell-name list: the input
// line takes "/tell Guide " and the keyboard, so the player types the message after it.
TEST_F(TestWorldChatScenario, replyShouldBeginATellToTheNewestPartnerInTheInputLine)
{
    constexpr unsigned long kReplyKey = 0x0079; // Y
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto inputText = [&] { return PixelsNearColour(InputLineNow(TheWorld().display, TheWorld().window), 0xFFFFFFFF); };
    const int empty = inputText();
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    const std::size_t focusBefore = Occurrences(focused);
    ASSERT_NO_FATAL_FAILURE(Press(kReplyKey));
    ASSERT_TRUE(WaitForLog(std::string("ChatWindow: reply to ") + "Guide")) << Everything();
    EXPECT_TRUE(WaitForAnother(focused, focusBefore)) << "the input line did not take the keyboard\n" << Everything();
    int shown = 0;
    for (const auto end = testsupport::Deadline(15s); std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(300ms);
        shown = inputText();
        if (shown >= empty + 40) break;
    }
    std::printf("The input line's text pixels: %d empty, %d after Reply\n", empty, shown);
    EXPECT_GE(shown, empty + 40) << "the input line shows no tell";
    // The tell goes out with what the player types after it: "/tell Guide hello".
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "hello"));
    ASSERT_NO_FATAL_FAILURE(Press(kChatReturnKey));
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of 17 characters on channel 0x10")) << Everything();
    EndCleanly();
}

// The "#" button right of the tabs opens the channel menu: the channels the player may send on,
// by the chat package's names (the fixed ones first, the others in a submenu); the row chosen
// becomes the send channel, which the label then names.
TEST_F(TestWorldChatScenario, theChannelButtonShouldOpenTheChannelMenuWhoseChoiceBecomesTheSendChannel)
{
    using C = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: the channel label shows (Say)")) << Everything();
    // The menu's region is judged against a picture of the drawn world.
    testsupport::WindowPictureUntil(TheWorld().display, TheWorld().window, testsupport::InterfacePanelShows,
                                    "the interface's panel over the world");
    const testsupport::Picture before = Shot("channel-menu-before");
    ASSERT_FALSE(before.bgr.empty());
    const int x = C::kX + C::ChannelButtonX() + C::kChannelButtonWidth / 2, y = C::kY + C::kStripHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, x, y));
    const std::string shown = "ChatWindow: channel menu shown, ";
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    int rows = 0, channels = 0;
    {
        const std::string log = Log();
        ASSERT_EQ(std::sscanf(log.c_str() + log.find(shown) + shown.size(), "%d rows for %d channels", &rows, &channels), 2)
            << log;
    }
    std::printf("The channel menu: %d rows for %d channels\n", rows, channels);
    // Say, Fellowship, Region and the further channels' row (Trade); the four channels.
    EXPECT_GE(rows, 4);
    EXPECT_EQ(channels, 4);
    // The menu opens at the pointer, moved up to end at the window's bottom edge.
    constexpr int kMenuWidth = 120;
    const int menuHeight = 2 * C::kMenuListY + rows * C::kMenuRowHeight;
    const int area = kMenuWidth * menuHeight;
    const auto frameIn = [&](const testsupport::Picture& shot) {
        const int at = std::min(y, shot.height - menuHeight);
        return Changed(LitIn(before, x, at, kMenuWidth, menuHeight), LitIn(shot, x, at, kMenuWidth, menuHeight)) +
               NearColourIn(shot, x, at, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour & 0xFFFFFF);
    };
    const testsupport::Picture open =
        ShotUntil("channel-menu", [&](const testsupport::Picture& shot) { return frameIn(shot) >= area / 2; });
    ASSERT_FALSE(open.bgr.empty());
    const int top = std::min(y, open.height - menuHeight);
    EXPECT_LE(x + kMenuWidth, open.width) << "the menu passes the screen's right edge";
    EXPECT_GE(top, 0);
    const int frame = frameIn(open);
    std::printf("The channel menu's region: %d of %d pixels changed or in the panel's colour\n", frame, area);
    EXPECT_GE(frame, area / 2) << "the menu's frame does not show where it opened";
    // Each of the first rows shows its channel's name.
    for (int row = 0; row < 4; ++row) {
        const int label = Count(LitIn(open, x + C::kMenuListX + 10, top + C::kMenuListY + row * C::kMenuRowHeight + 2, 96,
                                      C::kMenuRowHeight - 4));
        std::printf("The channel menu's row %d: %d text pixels\n", row, label);
        EXPECT_GE(label, 20) << "row " << row << " shows no name";
    }
    // Fellowship, the second row.
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, x + C::kMenuListX + 40,
                                           top + C::kMenuListY + C::kMenuRowHeight + C::kMenuRowHeight / 2));
    EXPECT_TRUE(WaitForLog("ChatWindow: send channel 0x400 chosen")) << Everything();
    EXPECT_TRUE(WaitForLog("ChatWindow: the channel label shows (Fellowship)")) << Everything();
    EndCleanly();
}

// The log row of a tab's menu opens its submenu beside it (start, stop, save); "save" there
// writes the tab's lines to a file and the window answers the command.
TEST_F(TestWorldChatScenario, saveInATabsLogSubmenuShouldReachTheChatWindow)
{
    using C = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    const int tabLeft = C::kX + 8;
    const int menuX = tabLeft + C::kTabWidth / 2, menuY = C::kY + C::kStripHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, menuX, menuY));
    ASSERT_TRUE(WaitForLog("ChatWindow: menu of tab 0 shown")) << Everything();
    // Rename, new tab, the channels, the chat options, the tells tab, the log: the log's row is
    // the last. Resting the pointer on it opens its submenu after the hover delay.
    constexpr int kMenuRows = 6;
    const testsupport::Picture menu = MenuShot(menuX, menuY, "log-menu");
    ASSERT_FALSE(menu.bgr.empty());
    const int top = MenuTopIn(menu, menuX);
    const int pitch = (menu.height - top - 2 * C::kMenuListY) / kMenuRows;
    ASSERT_GT(pitch, 0) << "no menu at the pointer";
    ASSERT_TRUE(testsupport::MovePointerInWindow(TheWorld().display, TheWorld().window.id, menuX + C::kMenuListX + 40,
                                                 menu.height - C::kMenuListY - pitch / 2));
    // The submenu opens beside the menu's right edge, found along the menu's top row, at the log
    // row's height moved up to end at the window's bottom edge. It holds start and save: stop is
    // left out while the tab does not log.
    const int panel = testworld::InterfacePanel::kColour & 0xFFFFFF;
    constexpr int kSubRows = 2, kSaveRow = 1;
    const auto rightIn = [&](const testsupport::Picture& shot) {
        int edge = menuX + 1;
        while (edge + 1 < shot.width && NearColourIn(shot, edge + 1, top + 1, 1, 1, panel) == 1)
            ++edge;
        return edge;
    };
    const auto subTopIn = [&](const testsupport::Picture& shot) {
        const int logRowY = top + C::kMenuListY + (kMenuRows - 1) * pitch;
        return std::min(logRowY, shot.height - kSubRows * pitch - 2 * C::kMenuListY);
    };
    // The hover delay passes before the submenu is drawn: the picture is the first that shows it.
    const testsupport::Picture open = ShotUntil("log-submenu", [&](const testsupport::Picture& shot) {
        return NearColourIn(shot, rightIn(shot) + 1, subTopIn(shot) + 1, C::kMenuListX - 1, kSubRows * pitch, panel) >=
               kSubRows * pitch;
    });
    ASSERT_FALSE(open.bgr.empty());
    const int right = rightIn(open);
    const int subTop = subTopIn(open);
    std::printf("The tab's menu: top %d, right %d; its log submenu's top %d\n", top, right, subTop);
    EXPECT_GE(NearColourIn(open, right + 1, subTop + 1, C::kMenuListX - 1, kSubRows * pitch, panel),
              kSubRows * pitch)
        << "no submenu's frame beside the menu";
    const int saveX = right + C::kMenuListX + 30, saveY = subTop + C::kMenuListY + kSaveRow * pitch + pitch / 2;
    ASSERT_TRUE(testsupport::MovePointerInWindow(TheWorld().display, TheWorld().window.id, saveX, saveY));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, saveX, saveY));
    ASSERT_TRUE(WaitForLog("ChatWindow: command 0x1000007C of tab 0 done")) << Everything();
    // The tab's lines went to a file of its name in the user-data folder.
    std::string path;
    for (const auto end = testsupport::Deadline(kChatStepLimit); path.empty() && std::chrono::steady_clock::now() < end;) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(TheWorld().home.Root(), error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename().string().ends_with("-1.txt")) path = it->path().string();
        if (path.empty()) std::this_thread::sleep_for(200ms);
    }
    std::printf("The tab's log saved as %s\n", path.c_str());
    ASSERT_FALSE(path.empty()) << "no log file in the user-data folder";
    EXPECT_NE(testsupport::ReadWholeFile(path).find("Welcome to the test world"), std::string::npos)
        << "the saved log lacks the pane's lines";
}

// Rename in the first tab's menu opens the name dialog, titled, with the tab's name to type over;
// its OK renames the tab, whose new name the strip shows.
TEST_F(TestWorldChatScenario, renameInATabsMenuShouldOpenTheNameDialogAndItsAnswerRenameTheTab)
{
    using C = testworld::ChatWindowPlace;
    using T = testworld::TextPromptFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    testsupport::WindowPictureUntil(TheWorld().display, TheWorld().window, testsupport::InterfacePanelShows,
                                    "the interface's panel over the world");
    const testsupport::Picture before = Shot("rename-before");
    ASSERT_FALSE(before.bgr.empty());
    const int tabLeft = C::kX + 8;
    const int menuX = tabLeft + C::kTabWidth / 2, menuY = C::kY + C::kStripHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, menuX, menuY));
    ASSERT_TRUE(WaitForLog("ChatWindow: menu of tab 0 shown")) << Everything();
    const testsupport::Picture menu = MenuShot(menuX, menuY, "tab-menu");
    // Its rows name what they do (the tab menu's texts).
    // The menu ends at the window's bottom edge.
    constexpr int kMenuWidth = 120;
    const int menuTop = MenuTopIn(menu, menuX);
    std::printf("The tab's menu: its top at %d\n", menuTop);
    ASSERT_LT(menuTop, menuY) << "no menu at the pointer";
    EXPECT_GE(Count(LitIn(menu, menuX, menuTop, kMenuWidth, menu.height - menuTop)), 200) << "the menu shows no texts";
    // Rename is its first row.
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, menuX + C::kMenuListX + 40,
                                           menuTop + C::kMenuListY + 8));
    ASSERT_TRUE(WaitForLog("UIDialogs: notice 1, dialog ")) << Everything();
    const testsupport::Picture open = testsupport::WindowPictureUntil(
        TheWorld().display, TheWorld().window,
        [](const testsupport::Picture& shot) {
            return NearColourIn(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour & 0xFFFFFF) >= T::kWidth * T::kHeight / 3 &&
                   Count(LitIn(shot, T::kX + T::kFieldX, T::kY + T::kFieldY, T::kFieldWidth, T::kFieldHeight)) >= 20;
        },
        "the name dialog with the tab's name in its field");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_LE(T::kX + T::kWidth, open.width);
    EXPECT_LE(T::kY + T::kHeight, open.height);
    const int frame = NearColourIn(open, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour & 0xFFFFFF);
    const int title = Count(LitIn(open, T::kX + T::kTitleX, T::kY + T::kTitleY, T::kTitleWidth, T::kTitleHeight));
    const int field = Count(LitIn(open, T::kX + T::kFieldX, T::kY + T::kFieldY, T::kFieldWidth, T::kFieldHeight));
    std::printf("The name dialog: %d frame pixels of %d, title %d and field %d text pixels\n", frame,
                T::kWidth * T::kHeight, title, field);
    EXPECT_GE(frame, T::kWidth * T::kHeight / 3) << "the dialog's frame does not show";
    EXPECT_GE(title, 20) << "the dialog has no title";
    EXPECT_GE(field, 20) << "the field does not hold the tab's name";
    // The field has the keyboard: the old name is erased and the new one typed.
    for (int i = 0; i < 7; ++i)
        ASSERT_NO_FATAL_FAILURE(Press(kChatBackspaceKey));
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "Banter"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, T::kX + T::kOkX + T::kButtonWidth / 2,
                                           T::kY + T::kButtonY + T::kButtonHeight / 2));
    ASSERT_TRUE(WaitForLog("ChatWindow: tab 0 renamed")) << Everything();
    const auto tabChanged = [&](const testsupport::Picture& shot) {
        return Changed(LitIn(before, tabLeft, C::kY, C::kTabWidth, C::kStripHeight),
                       LitIn(shot, tabLeft, C::kY, C::kTabWidth, C::kStripHeight));
    };
    // Taken once the tab shows the new name (or the machine's limit passed).
    const testsupport::Picture after =
        ShotUntil("rename-after", [&](const testsupport::Picture& shot) { return tabChanged(shot) >= 20; });
    ASSERT_FALSE(after.bgr.empty());
    const int changed = tabChanged(after);
    std::printf("The first tab after the rename: %d text pixels changed\n", changed);
    EXPECT_GE(changed, 20) << "the tab does not show its new name";
    EndCleanly();
}

// The tells tab's menu begins a new tell: its name dialog asks whom, and the name typed opens
// that conversation in the tells tab's list.
TEST_F(TestWorldChatScenario, newTellInTheTellsTabsMenuShouldAskWhomAndOpenThatConversation)
{
    using C = testworld::ChatWindowPlace;
    using P = testworld::TextPromptFrame;
    using T = testworld::ChatTellsPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    const int tabLeft = C::kX + 8, stripY = C::kY + C::kStripHeight / 2;
    // The first tab's menu shows the tells tab (its fifth row of six).
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, tabLeft + C::kTabWidth / 2, stripY));
    ASSERT_TRUE(WaitForLog("ChatWindow: menu of tab 0 shown")) << Everything();
    constexpr int kTabMenuRows = 6, kShowTellsRow = 4;
    ASSERT_NO_FATAL_FAILURE(ChooseMenuRow(tabLeft + C::kTabWidth / 2, kShowTellsRow, kTabMenuRows, "new-tell-tab-menu"));
    ASSERT_TRUE(WaitForLog("ChatWindow: command 0x10000035 of tab 0 done, the strip holds 3 tab elements")) << Everything();
    // The tells tab's menu: New tell is its first row.
    const int tellsX = tabLeft + 2 * C::kTabWidth + C::kTabWidth / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 3, tellsX, stripY));
    ASSERT_TRUE(WaitForLog("ChatWindow: menu of tab 2 shown")) << Everything();
    const testsupport::Picture tellsMenu = MenuShot(tellsX, stripY, "new-tell-menu");
    ASSERT_FALSE(tellsMenu.bgr.empty());
    const int tellsTop = MenuTopIn(tellsMenu, tellsX);
    ASSERT_LT(tellsTop, stripY) << "no menu at the pointer";
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, tellsX + C::kMenuListX + 40,
                                           tellsTop + C::kMenuListY + 8));
    ASSERT_TRUE(WaitForLog("UIDialogs: notice 1, dialog ")) << Everything();
    const testsupport::Picture dialog = testsupport::WindowPictureUntil(
        TheWorld().display, TheWorld().window,
        [](const testsupport::Picture& shot) {
            return Count(LitIn(shot, P::kX + P::kTitleX, P::kY + P::kTitleY, P::kTitleWidth, P::kTitleHeight)) >= 20;
        },
        "the new tell's dialog with its title");
    ASSERT_FALSE(dialog.bgr.empty());
    const int title = Count(LitIn(dialog, P::kX + P::kTitleX, P::kY + P::kTitleY, P::kTitleWidth, P::kTitleHeight));
    std::printf("The new tell's dialog: %d title pixels\n", title);
    EXPECT_GE(title, 20) << "the dialog does not ask whom";
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "Corran"));
    // OK goes once the field shows the name, not a fixed time after the keys: a loaded machine
    // may take them later than that.
    const auto fieldOf = [](const testsupport::Picture& shot) {
        return LitIn(shot, P::kX + P::kFieldX, P::kY + P::kFieldY, P::kFieldWidth, P::kFieldHeight);
    };
    // More than a caret's blink changes: the name's letters.
    constexpr int kTypedPixels = 60;
    int typed = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         typed < kTypedPixels && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
        const testsupport::Picture now = WindowNow();
        if (now.bgr.empty()) continue;
        typed = Changed(fieldOf(dialog), fieldOf(now));
    }
    std::printf("The name typed: %d text pixels of the dialog's field changed\n", typed);
    ASSERT_GE(typed, kTypedPixels) << "the name typed does not show in the dialog's field";
    // Until the client draws the tells tab, the first tab's lines stand where the new entry goes:
    // the entry is text there that the window did not show before OK, or a frame drawn before
    // the click was taken would pass for the list.
    const auto secondEntryOf = [](const testsupport::Picture& shot) {
        return LitIn(shot, C::kX + T::kListX, C::kY + C::kPageY + T::kEntryHeight, T::kListWidth - T::kCloseWidth,
                     T::kEntryHeight);
    };
    const testsupport::Picture beforeOk = WindowNow();
    ASSERT_FALSE(beforeOk.bgr.empty());
    ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, P::kX + P::kOkX + P::kButtonWidth / 2,
                                           P::kY + P::kButtonY + P::kButtonHeight / 2));
    ASSERT_TRUE(WaitForLog("ChatWindow: tell conversation 1 opened")) << Everything();
    // The tells tab shows its list: the general conversation, then Corran's.
    int second = 0, changed = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit);
         (second < 20 || changed < 20) && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(300ms)) {
        const testsupport::Picture now = WindowNow();
        if (now.bgr.empty()) continue;
        second = Count(secondEntryOf(now));
        changed = Changed(secondEntryOf(beforeOk), secondEntryOf(now));
    }
    std::printf("The conversation list's second entry: %d text pixels, %d changed since before OK\n", second, changed);
    EXPECT_GE(second, 20) << "the new conversation's entry shows no name";
    EXPECT_GE(changed, 20) << "the new conversation's place still shows what it showed before OK" << Everything();
    EndCleanly();
}

// A tell the player's scripts send ("/thank": a text to the speaker's name) comes back into the
// chat window once the chat service has taken it: the pane shows it as a sent tell ("To Guide:
// Thanks"), in the tell channel's colour.
TEST_F(TestWorldChatScenario, aTellThePlayerSendsShouldShowInThePaneAsSentToItsAddressee)
{
    using C = testworld::ChatWindowPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say(std::string("/") + platform::Utf16ToUtf8Lossy(testworld::scripts::kThankCommand)));
    ASSERT_TRUE(WaitForLog(std::string("ChatWindow: pane line: To ") + platform::Utf16ToUtf8Lossy(testworld::kChatSpeaker) +
                           ": " + platform::Utf16ToUtf8Lossy(testworld::scripts::kThankText)))
        << Everything();
    Press(kChatEscapeKey);
    int violet = 0;
    for (const auto end = testsupport::Deadline(kChatStepLimit); std::chrono::steady_clock::now() < end;) {
        violet = NearColourIn(Shot("sent-tell"), C::kX, C::kY + C::kPageY, C::kWidth, C::kPaneHeight, kChatTellColour);
        std::printf("The pane: %d pixels in the tell's colour\n", violet);
        if (violet >= 60) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(violet, 60) << "the sent tell does not show in the tell channel's colour";
    EndCleanly();
}
