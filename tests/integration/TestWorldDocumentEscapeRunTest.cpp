// Escape in the test world: "/write" opens the one-page editor and "/read" the book reader, and
// one Escape closes each, as it closes any other open window; with a target and nothing open,
// Escape lets the target go and opens the character menu. Each case checks the client's log and
// the window's pixels. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldCharacterMenu.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDocumentStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kDocumentReturnKey = 0xFF0D, kDocumentPrintKey = 0xFF61, kDocumentEscapeKey = 0xFF1B;

} // namespace

// A document command, the window it opens and that window's colour.
struct DocumentCase {
    const char* name;
    const char* command;
    const char* asker; // the window the set names when it asks for the document
    std::uint64_t document;
    std::uint32_t colour;
};

namespace {

constexpr DocumentCase kDocumentCases[] = {
    {"editor", "/write", "one-page editor", testworld::scripts::kWalkersNote, testworld::kDocumentColour},
    {"reader", "/read", "book reader", testworld::scripts::kWalkersLogBook, testworld::kBookColour},
};

} // namespace

class TestWorldEscapeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kDocumentStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kDocumentStepLimit);
    }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        ASSERT_TRUE(
            m_client.Start(QORIN_CLIENT_BINARY,
                           {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                           Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kDocumentStepLimit, m_window))
            << Everything();
        std::this_thread::sleep_for(1s);
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    // Enter gives the chat input line the keyboard, the command is typed and Enter sends it.
    void Command(const std::string& text)
    {
        const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
        Press(kDocumentReturnKey);
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, m_client, kDocumentStepLimit))
            << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kDocumentReturnKey);
    }

    // The client's picture, taken with its screenshot key.
    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kDocumentPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-escape-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kDocumentStepLimit), 0) << Everything();
        std::error_code ignored;
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::copy_file(LogPath(), "test-world-escape-" + name.substr(name.rfind('/') + 1) + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

class TestWorldDocumentEscapeScenario : public TestWorldEscapeRun,
                                        public ::testing::WithParamInterface<DocumentCase> {};

// The command opens its document window; one Escape closes it (the gameplay root counts it as an
// open window and sends its close notice), and the character menu does not open in its place.
TEST_P(TestWorldDocumentEscapeScenario, oneEscapeShouldCloseTheDocumentWindow)
{
    using F = testworld::NpcPromptFrame;
    const DocumentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // What entry left open closes first (an Escape each), so that only the document is open.
    for (int press = 0; press < 4 && Log().find("gmGamePlayUI: Escape: nothing open") == std::string::npos; ++press) {
        const std::size_t before = Log().size();
        Press(kDocumentEscapeKey);
        const auto end = testsupport::Deadline(10s);
        while (Log().find("gmGamePlayUI: Escape: ", before) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(Log().find("gmGamePlayUI: Escape: nothing open"), std::string::npos) << Everything();
    Press(kDocumentEscapeKey); // the character menu closes again
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: closing the open windows (menu 1")) << Everything();
    std::this_thread::sleep_for(500ms);
    const std::size_t opening = Log().size();
    ASSERT_NO_FATAL_FAILURE(Command(c.command));
    char opened[96];
    std::snprintf(opened, sizeof opened, "Document windows: the %s asks for 0x%016llX", c.asker,
                  static_cast<unsigned long long>(c.document));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const int area = F::kWidth * F::kHeight;
    const testsupport::Picture open = testsupport::PictureUntil(
        [&] { return Shot(std::string(c.name) + "-open"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, F::kX, F::kY, F::kWidth, F::kHeight, c.colour) >= area / 3;
        },
        (std::string(c.name) + " open in its colour").c_str());
    ASSERT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, c.colour), area / 3)
        << c.name << "'s frame does not show";

    Press(kDocumentEscapeKey);
    const auto end = testsupport::Deadline(10s);
    while (Log().find("gmGamePlayUI: Escape: ", opening) == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot(std::string(c.name) + "-escape"); },
        [&](const testsupport::Picture& p) {
            return testsupport::PixelsNear(p, F::kX, F::kY, F::kWidth, F::kHeight, c.colour) < area / 10;
        },
        (std::string(c.name) + " gone after Escape").c_str());
    const int frameClosed = testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, c.colour);
    std::printf("%s: %d frame pixels after one Escape (of %d)\n", c.name, frameClosed, area);
    EXPECT_LT(frameClosed, area / 10) << "one Escape left the " << c.asker << " open";
    EXPECT_EQ(Log().find("gmGamePlayUI: Escape: nothing open", opening), std::string::npos)
        << "the first Escape found nothing open and opened the menu";
    EndCleanly();
}

INSTANTIATE_TEST_SUITE_P(Documents, TestWorldDocumentEscapeScenario, ::testing::ValuesIn(kDocumentCases),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The target marker's deep blue over the player's target, in the whole picture.
int TargetMarkerPixels(const testsupport::Picture& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* bgr = picture.At(x, y);
            if (bgr[0] > 180 && bgr[1] < 80 && bgr[2] < 80) ++count;
        }
    return count;
}

// The character menu's colour over its place.
int CharacterMenuPixels(const testsupport::Picture& picture)
{
    using F = testworld::CharacterMenuFrame;
    const int red = (F::kColour >> 16) & 0xFF, green = (F::kColour >> 8) & 0xFF, blue = F::kColour & 0xFF;
    int menu = 0;
    for (int y = F::kY; y < F::kY + F::kHeight && y < picture.height; ++y)
        for (int x = F::kX; x < F::kX + F::kWidth && x < picture.width; ++x) {
            const std::uint8_t* bgr = picture.At(x, y);
            if (std::abs(bgr[0] - blue) < 40 && std::abs(bgr[1] - green) < 40 && std::abs(bgr[2] - red) < 40)
                ++menu;
        }
    return menu;
}

} // namespace

class TestWorldTargetEscapeScenario : public TestWorldEscapeRun {};

// Tab makes the walker the player's target and its marker shows; Escape closes what is open and
// keeps the target, and then, with nothing open, lets the target go (the player's script hears the current target
// selected again), so the marker goes, and opens the character menu. (The target once stayed: the script stored the id
// again.)
// Own client: it looks for the target let go over the whole log, and leaves the character menu open.
TEST_F(TestWorldTargetEscapeScenario, escapeWithATargetShouldLetTheTargetGoAndOpenTheMenu)
{
    using F = testworld::CharacterMenuFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    Press(0xFF09); // Tab
    ASSERT_TRUE(WaitForLog("WorldView: the player's target is now 0x5000000000000040")) << Everything();
    const testsupport::Picture targeted = testsupport::PictureUntil(
        [&] { return Shot("target"); }, [](const testsupport::Picture& p) { return TargetMarkerPixels(p) >= 20; },
        "the walker's target marker");
    const int markerShown = TargetMarkerPixels(targeted);
    ASSERT_GE(markerShown, 20) << "the walker's marker does not show";

    // What Tab and entry left open closes first (an Escape each), then Escape finds nothing open.
    std::size_t before = Log().size();
    for (int press = 0; press < 4 && Log().find("gmGamePlayUI: Escape: nothing open") == std::string::npos; ++press) {
        before = Log().size();
        Press(kDocumentEscapeKey);
        const auto end = testsupport::Deadline(10s);
        while (Log().find("gmGamePlayUI: Escape: ", before) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
        if (Log().find("gmGamePlayUI: Escape: nothing open", before) == std::string::npos) {
            EXPECT_EQ(Log().find("WorldView: the player's target is now 0x0000000000000000"), std::string::npos)
                << "an Escape that closed windows let the target go";
        }
    }
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: nothing open")) << Everything();
    EXPECT_TRUE(WaitForLog("WorldView: the player's target is now 0x0000000000000000")) << Everything();
    const testsupport::Picture escaped = testsupport::PictureUntil(
        [&] { return Shot("target-escape"); },
        [&](const testsupport::Picture& p) {
            return TargetMarkerPixels(p) < markerShown / 4 && CharacterMenuPixels(p) >= F::kWidth * F::kHeight / 2;
        },
        "the target marker gone and the character menu shown after Escape");
    const int markerLeft = TargetMarkerPixels(escaped);
    const int menu = CharacterMenuPixels(escaped);
    std::printf("The target marker: %d pixels with the walker targeted, %d after Escape; the menu: %d of %d\n",
                markerShown, markerLeft, menu, F::kWidth * F::kHeight);
    EXPECT_LT(markerLeft, markerShown / 4) << "the walker's marker stayed after Escape";
    EXPECT_GE(menu, F::kWidth * F::kHeight / 2) << "Escape did not open the character menu";
    EXPECT_EQ(Log().find("WorldView: the player's target is now 0x5000000000000040", before), std::string::npos)
        << "Escape selected the walker again";
    EndCleanly();
}

// Nothing is open once the world is entered: the first Escape finds nothing open and opens the
// character menu. (It once closed windows the data set does not have, which the game had counted
// as open, and the menu came only with the second Escape.)
// Own client: only a client just entered has its first Escape to give.
TEST_F(TestWorldTargetEscapeScenario, theFirstEscapeAfterEnteringShouldOpenTheMenu)
{
    using F = testworld::CharacterMenuFrame;
    constexpr char kNothingOpen[] = "gmGamePlayUI: Escape: nothing open";
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::size_t before = Log().size();
    Press(kDocumentEscapeKey);
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: ")) << Everything();
    const std::string log = Log();
    const std::size_t escape = log.find("gmGamePlayUI: Escape: ", before);
    ASSERT_NE(escape, std::string::npos) << Everything();
    EXPECT_EQ(log.compare(escape, std::strlen(kNothingOpen), kNothingOpen), 0)
        << "the first Escape found a window open: " << log.substr(escape, log.find('\n', escape) - escape);
    const testsupport::Picture escaped = testsupport::PictureUntil(
        [&] { return Shot("first-escape"); },
        [&](const testsupport::Picture& p) { return CharacterMenuPixels(p) >= F::kWidth * F::kHeight / 2; },
        "the character menu after the first Escape");
    EXPECT_GE(CharacterMenuPixels(escaped), F::kWidth * F::kHeight / 2)
        << "the first Escape did not open the character menu";
    EndCleanly();
}

// Assist (';') with the walker as the player's target takes on the walker's own choice of target:
// the walker has the player as its target, so the player becomes its own target.
// Own client: the server gives the walker the player as its target, and the player is left its own target.
TEST_F(TestWorldTargetEscapeScenario, assistShouldSelectTheTargetsOwnTarget)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    Press(0xFF09); // Tab
    ASSERT_TRUE(WaitForLog("WorldView: the player's target is now 0x5000000000000040")) << Everything();
    testworld::SendOwnTarget(m_server, testworld::world::kWalker, testworld::kFirstCharacter);
    // The walker's choice arrives with the next round; assist until the game layer reads it.
    const std::string assisted = "WorldView: assist: the target of 0x5000000000000040 is 0x0200000000000001";
    for (const auto until = testsupport::Deadline(15s);
         Log().find(assisted) == std::string::npos && std::chrono::steady_clock::now() < until;) {
        Press(0x003B); // ;
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(WaitForLog(assisted)) << Everything();
    EXPECT_TRUE(WaitForLog("WorldView: the player's target is now 0x0200000000000001 (the player)")) << Everything();
    EndCleanly();
}

