// The client in a window on an X display (Xvfb in CI, OpenGL through Mesa), in the test world:
// a player presses Print Screen, and the picture of the world the client saves is checked
// against a small reference made by the same run. Without a display the case skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/CutTexts.h"
#include "integration/support/FontWriter.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldLauncher.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldDrawn.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldCharacterScreen.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/character/TestWorldPregameOverlay.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/frontend/TestWorldCredits.h"
#include "integration/support/frontend/TestWorldFrontEnd.h"
#include "integration/support/items/TestWorldAuction.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/items/TestWorldNpcTrade.h"
#include "integration/support/items/TestWorldQuantity.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/items/TestWorldStore.h"
#include "integration/support/items/TestWorldTrade.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/records/TestWorldInfoPopup.h"
#include "integration/support/records/TestWorldQuest.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/records/TestWorldRecordWindows.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/social/TestWorldMail.h"
#include "integration/support/social/TestWorldMessageLines.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "platform/crt/Utf16.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;
using namespace testworld;
using testsupport::kReducedHeight;
using testsupport::kReducedWidth;
using testsupport::InterfacePanelShows;
using testsupport::MeanDifference;
using testsupport::Picture;

constexpr auto kShotStepLimit = std::chrono::milliseconds(30s);
// Where a scenario that pictures the world before the operate start holds the session's
// timeline: short of the operate start's first message (the walker's skill tree and aim).
constexpr auto kOperateStartHeldAt = testworld::kOperateStartAfter - 1s;
// X's key symbol of Print Screen (XK_Print).
constexpr unsigned long kPrintScreenKeySym = 0xFF61;
// Loose enough for a different software renderer's rounding, tight enough that a missing
// landscape, sky or a black frame fails: the mean difference per channel of the landscape
// half, and the largest block difference allowed anywhere in it.
constexpr double kMeanTolerance = 12.0;
constexpr int kBlockTolerance = 96;
// The lowest rows of the reduced picture, below the horizon seen from behind the player, and
// how far (per channel, at most) a block there must be from the sky's clear colour.
constexpr int kGroundRows = 6;
// The size of the cases' display, which the client's window fills, and the places of the
// heads-up display's parts in it.
constexpr int kShotWidth = 1280, kShotHeight = 1024;
template <class P> using Shown = PlaceInWindow<P, kShotWidth, kShotHeight>;
constexpr int kNotSkyDifference = 16;
// How far (per channel, at most) a block showing an object is from both the ground and the sky,
// and how many such blocks the player and the two objects give at least.
constexpr int kObjectDifference = 48;
constexpr int kObjectBlocks = 8;
// A ground block shows grass when its green channel leads red and blue by this much and its red
// stays below near-white.
constexpr int kGreenMargin = 16;
constexpr int kNearWhite = 200;

// Near-white pixels of a rectangle of the picture.
int LitPixels(const Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x)
            if (std::min({picture.At(x, y)[0], picture.At(x, y)[1], picture.At(x, y)[2]}) > kNearWhite) ++count;
    return count;
}

// The heights of the runs of pixel rows of a rectangle that hold lit pixels, top first: the text
// rows it shows, each as tall as its letters.
std::vector<int> LitRowRuns(const Picture& picture, int left, int top, int width, int height)
{
    std::vector<int> runs;
    int run = 0;
    for (int y = top; y < top + height; ++y) {
        if (LitPixels(picture, left, y, width, 1) > 0) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    return runs;
}

// Pixels of a rectangle in the bright green of the test world's action icon.
int ActionGreenPixels(const Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (green > 150 && green > red + 60 && green > blue + 40) ++count;
        }
    return count;
}

// The interface's panel: most of its pixels are dark and blue-ish, and its title's line holds
// at least this many near-white pixels of text.
constexpr int kDarkPanel = 140;
// The pixels of the figure's tunic the model preview's small view shows at the least.
constexpr int kPreviewTunicPixels = 8;
constexpr double kPanelShare = 0.8;
// The lit pixels of one digit of the font (5×7 at twice its size: a "3" lights 60 of them) and
// the blue above which a pixel over the amber icon is taken as the glyph's.
constexpr int kQuantityPixels = 40;
constexpr int kQuantityBlue = 110;
constexpr int kTitlePixels = 100;
// The game panel's frame rate text: its label ("<rate> FPS") holds at least this many.
constexpr int kFrameRatePixels = 40;
// A "0" of the font lights at least this many near-white pixels.
constexpr int kRecordDigitPixels = 20;
// The grass texture's own red and blue: the terrain type's colour scale (0.3, 0.6, 0.2) lights
// the ground below both by more than this.
constexpr int kGrassTextureRed = 0x3C, kGrassTextureBlue = 0x30;
constexpr int kColourScaleMargin = 8;

// The options window: most pixels of its frame are its dark red-brown, its title's line holds at
// least this many near-white pixels of text and its list as many of the check boxes' boxes.
constexpr int kOptionsTitlePixels = 40;
constexpr int kOptionsRowPixels = 60;

int OptionsFrameShare()
{
    return OptionsFrame::kWidth * OptionsFrame::kHeight / 2;
}

// The pixels of the options window's region that show its frame's colour (red ahead of green
// and blue, none of them bright).
int OptionsFramePixels(const Picture& picture)
{
    using F = OptionsFrame;
    int count = 0;
    for (int y = F::kY; y < F::kY + F::kHeight && y < picture.height; ++y)
        for (int x = F::kX; x < F::kX + F::kWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red < kDarkPanel && red > green + 24 && red > blue + 24) ++count;
        }
    return count;
}

// The near-white pixels of a rectangle given within the options window.
int OptionsLitPixels(const Picture& picture, int left, int top, int width, int height)
{
    const int count = LitPixels(picture, OptionsFrame::kX + left, OptionsFrame::kY + top, width, height);
    return count;
}

// The pixels of the game window's region that show its frame's dark purple, and the near-white
// pixels of its title's line.
int GameWindowFramePixels(const Picture& picture)
{
    using G = GameWindowFrame;
    int count = 0;
    for (int y = G::kY; y < G::kY + G::kHeight && y < picture.height; ++y)
        for (int x = G::kX; x < G::kX + G::kWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red < kDarkPanel && blue < kDarkPanel && red > green + 24 && blue > green + 24) ++count;
        }
    return count;
}

int GameWindowTitlePixels(const Picture& picture)
{
    using G = GameWindowFrame;
    const int count = LitPixels(picture, G::kX + G::kTitleX, G::kY + G::kTitleY, G::kTitleWidth, G::kTitleHeight);
    return count;
}

// The reference is a binary PPM (red, green, blue).
bool WritePpm(const std::string& path, const Picture& picture)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3)
        out.put(static_cast<char>(picture.bgr[i + 2]))
            .put(static_cast<char>(picture.bgr[i + 1]))
            .put(static_cast<char>(picture.bgr[i]));
    return static_cast<bool>(out);
}

bool ReadPpm(const std::string& path, Picture& out)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> out.width >> out.height >> maximum) || magic != "P6" || maximum != 255) return false;
    in.get();
    out.bgr.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
    for (std::size_t i = 0; i + 2 < out.bgr.size(); i += 3) {
        char rgb[3];
        if (!in.read(rgb, 3)) return false;
        out.bgr[i] = static_cast<std::uint8_t>(rgb[2]);
        out.bgr[i + 1] = static_cast<std::uint8_t>(rgb[1]);
        out.bgr[i + 2] = static_cast<std::uint8_t>(rgb[0]);
    }
    return true;
}

} // namespace

namespace {

// A key in the world opens a window of the panel manager: its frame and the title its
// controller wrote show over the world, and a second press closes it.
struct KeyOpenedWindow {
    unsigned long keySym;
    const char* opens;
    const char* closes;
    const char* shot;
    const char* what;
    int framePixels;
    int (*frame)(const Picture&);
    int (*title)(const Picture&);
    // With the chat server beside the world's, and a log line awaited before the key; what
    // the open window shows besides its frame and title.
    bool withChat = false;
    const char* ready = nullptr;
    void (*inspect)(const Picture&) = nullptr;
    // A log line the opening writes besides the panel manager's, and further ones.
    const char* opened = nullptr;
    std::vector<const char*> alsoOpened = {};
};

// Presses Print Screen in the client's window, waits for the client's next picture, keeps a copy
// in the build folder under `keep` and decodes it; `everything` is what a failure shows. `asked`:
// the caller pictures again until the picture shows what it waits for, so the key goes without the
// settle a change takes to be drawn.
Picture TakeClientShot(const std::string& display, const testsupport::XWindowInfo& window, const std::string& logPath,
                       const std::string& root, const char* keep, const std::function<std::string()>& everything,
                       bool asked = false)
{
    const std::string saved = "GameUIFlow: screenshot saved as ";
    Picture picture;
    const std::string before = testsupport::ReadWholeFile(logPath);
    std::size_t seen = 0;
    for (auto at = before.find(saved); at != std::string::npos; at = before.find(saved, at + 1))
        ++seen;
    EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(display, window.id, kPrintScreenKeySym)
                      : testsupport::PressKeyInWindow(display, window.id, kPrintScreenKeySym));
    std::string name;
    const auto deadline = testsupport::Deadline(kShotStepLimit);
    while (name.empty() && std::chrono::steady_clock::now() < deadline) {
        const std::string log = testsupport::ReadWholeFile(logPath);
        auto at = log.find(saved);
        for (std::size_t i = 0; i < seen && at != std::string::npos; ++i)
            at = log.find(saved, at + 1);
        const auto end = at == std::string::npos ? at : log.find_first_of("\r\n", at);
        if (end != std::string::npos) name = log.substr(at + saved.size(), end - at - saved.size());
        else std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(name.empty()) << "no picture saved: " << everything();
    if (name.empty()) return picture;
    const std::string path = testsupport::FindFileBelow(root, name);
    EXPECT_FALSE(path.empty()) << "no " << name << " below " << root;
    std::error_code ignored;
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing, ignored);
    std::string error;
    EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << error;
    return picture;
}

} // namespace

// A case on a client of its own, each saying what it changes or what only a fresh client shows;
// the windows a key or a chat command opens and closes again share one (TestWorldKeyedWindows,
// TestWorldScreenshotShared).
class TestWorldScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sanitizer pass stays off X displays (QORIN_NO_XVFB: the X libraries keep allocations
        // to the end). A display of its own when Xvfb is there: ctest runs other window tests
        // beside this one.
        const std::string skip =
            testsupport::PrepareClientDisplay(m_ownDisplay, m_display, kShotWidth, kShotHeight, kShotStepLimit);
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(testsupport::PrepareClientHome(m_home, m_server));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kShotStepLimit);
    }

    // Starts the client in a window of the test's display, logging on to the test server.
    // With a chat port, the client's chat logon goes to the chat server there.
    bool StartClientInWindow(std::uint16_t chatPort = 0)
    {
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        if (chatPort != 0) AddChatServerOptions(arguments, chatPort);
        return m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options);
    }

    // Presses Print Screen, waits for the client's next picture, keeps a copy in the build
    // folder under `keep` and decodes it.
    void OpenAndCloseByKey(const KeyOpenedWindow& keyed)
    {
        ASSERT_TRUE(m_server.IsOpen());
        QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::TestWorldServer chat;
        if (keyed.withChat) {
            ASSERT_TRUE(chat.IsOpen());
            ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
            QueueTestWorldChat(chat, LogPath());
            chat.Start();
        }
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        if (keyed.withChat) AddChatServerOptions(arguments, chat.GetPort());
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(WaitForLog("Panel manager: active")) << Everything();
        if (keyed.ready != nullptr) {
            ASSERT_TRUE(WaitForLog(keyed.ready)) << Everything();
        }
        testsupport::XWindowInfo window;
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
        const std::string name = std::string("test-world-") + keyed.shot;
        // The frame's absence before the key is read from a drawn world, not a first blank frame. The
        // client's own picture is taken once: each leaves a line in the chat pane and message lines.
        const Picture before = ShotOnceShown((name + "-before.jpg").c_str(), window, InterfacePanelShows);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, keyed.keySym));
        ASSERT_TRUE(WaitForLog(keyed.opens)) << Everything();
        if (keyed.opened != nullptr) {
            EXPECT_TRUE(WaitForLog(keyed.opened)) << Everything();
        }
        for (const char* line : keyed.alsoOpened) EXPECT_TRUE(WaitForLog(line)) << Everything();
        // The window draws a frame or more after the panel manager opened it.
        const Picture open = ShotUntil((name + ".jpg").c_str(), window, [&](const Picture& shot) {
            return keyed.frame(shot) >= keyed.framePixels / 2 && keyed.title(shot) >= kOptionsTitlePixels;
        });
        EXPECT_GE(keyed.frame(open), keyed.framePixels / 2) << "the " << keyed.what << "'s frame does not show";
        EXPECT_LT(keyed.frame(before), keyed.framePixels / 10) << "the region showed the frame before the key";
        EXPECT_GE(keyed.title(open), kOptionsTitlePixels) << "the " << keyed.what << "'s title does not show";
        EXPECT_LT(keyed.title(before), kOptionsTitlePixels / 4);
        if (keyed.inspect != nullptr) keyed.inspect(open);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, keyed.keySym));
        ASSERT_TRUE(WaitForLog(keyed.closes)) << Everything();
        const Picture shut = ShotUntil((name + "-closed.jpg").c_str(), window,
                                       [&](const Picture& shot) { return keyed.frame(shot) < keyed.framePixels / 10; });
        EXPECT_LT(keyed.frame(shut), keyed.framePixels / 10) << "the " << keyed.what << " still shows";
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
    }

    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    template <class Shows>
    Picture ShotUntil(const char* keep, const testsupport::XWindowInfo& window, Shows shows,
                      std::chrono::milliseconds limit = 10s)
    {
        const std::string what = std::string("the client's picture ") + keep + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return TakeShot(keep, window, true); }, shows, what.c_str(), limit);
    }
    // Reads the window until it shows what `shows` looks for, or the machine's limit passed: the last
    // picture (its rows empty when the window could not be read).
    template <class Shows>
    Picture WindowUntil(const testsupport::XWindowInfo& window, Shows shows, const char* what,
                        std::chrono::milliseconds limit = 10s)
    {
        return testsupport::WindowPictureUntil(m_display, window, shows, what, limit);
    }
    // The client's one picture, taken once the window shows what `shows` looks for: for a scenario
    // in which each picture the client takes leaves a line in its chat pane.
    template <class Shows>
    Picture ShotOnceShown(const char* keep, const testsupport::XWindowInfo& window, Shows shows,
                          std::chrono::milliseconds limit = 10s)
    {
        const std::string what = std::string("the window to show what ") + keep + " is checked for";
        WindowUntil(window, shows, what.c_str(), limit);
        return TakeShot(keep, window);
    }
    // Waits until the window shows the world with its interface: the cue before the scenario acts.
    void WaitForTheWorldDrawn(const testsupport::XWindowInfo& window)
    {
        WindowUntil(window, InterfacePanelShows, "the interface's panel over the world");
    }

    Picture TakeShot(const char* keep, const testsupport::XWindowInfo& window, bool asked = false)
    {
        return TakeClientShot(m_display, window, LogPath(), m_home.Root(), keep, [this] { return Everything(); },
                              asked);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

namespace {

// What a suite's shared client plays on: its display, its home, the world's server, the chat
// server (started only for a suite that asks for it) and the client in its window.
struct SharedShotChat {
    testsupport::TestWorldServer chat;
};
using SharedShotWorld = testsupport::ClientWorld<SharedShotChat>;

std::string PrepareSharedShotDisplay(SharedShotWorld& world)
{
    return testsupport::PrepareClientDisplay(world.ownDisplay, world.display, kShotWidth, kShotHeight, kShotStepLimit);
}
void PrepareSharedShotHome(SharedShotWorld& world)
{
    testsupport::PrepareClientHome(world.home, world.server);
}

// The test world's session in a window, up to its first frame, the panel manager and the client's
// window; with the chat server, the client logs on there too and its first line has come.
void EnterSharedShotWorld(SharedShotWorld& world, bool withChat)
{
    const std::string work = world.home.Path("work"), log = testsupport::ClientLogPath(world.home);
    const auto waitFor = [&](const char* text) {
        return testsupport::WaitForText(log, text, world.client, kShotStepLimit);
    };
    ASSERT_TRUE(world.server.IsOpen());
    QueueTestWorldSession(world.server);
    world.server.Start();
    if (withChat) {
        ASSERT_TRUE(world.chat.IsOpen());
        ASSERT_TRUE(WriteChatSettings(work, world.chat.GetPort()));
        QueueTestWorldChat(world.chat, log);
        world.chat.Start();
    }
    ASSERT_TRUE(world.StartClientInWindow(withChat ? world.chat.GetPort() : 0));
    ASSERT_TRUE(waitFor("StartupCharacterEntry: the first frame of the world was drawn"))
        << testsupport::ClientEverything(world.home);
    ASSERT_TRUE(waitFor("Panel manager: active")) << testsupport::ClientEverything(world.home);
    if (withChat) {
        ASSERT_TRUE(waitFor("Game chat bridge: chat line on channel 1")) << testsupport::ClientEverything(world.home);
    }
    ASSERT_TRUE(testsupport::FindProcessWindow(world.display, world.client.GetPid(), kShotStepLimit, world.window))
        << testsupport::ClientEverything(world.home);
}

} // namespace

// The windows a key opens and a second press closes, over one client a suite shares: the world
// it entered (the test world's session, no chat server) stays as each case found it, as each
// case closes what it opened and waits until the picture shows it gone. Each wait for a line
// the key caused counts only what was written after the press. A window whose opening writes
// lines only the first time a panel of it is set up in a client, a panel another case's window
// set up before, keeps a client of its own (TestWorldScreenshot), as do the cases with a chat
// server beside the world's.
class TestWorldKeyedWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_shared.Open();
        s_shared.StartOnce(PrepareSharedShotDisplay, PrepareSharedShotHome,
                           [](SharedShotWorld& world) { EnterSharedShotWorld(world, false); });
    }
    static void TearDownTestSuite() { s_shared.Close(); }

    void SetUp() override { s_shared.Join(); }

    static std::string LogPath() { return s_shared->home.StateHome() + "/Qorin/qorin.log"; }
    static std::string Everything()
    {
        return testsupport::ReadWholeFile(s_shared->home.Path("output.txt")) + testsupport::ReadWholeFile(LogPath());
    }
    static bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, s_shared->client, kShotStepLimit);
    }
    static std::size_t Occurrences(const std::string& text)
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        std::size_t seen = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++seen;
        return seen;
    }
    // Waits until the log holds `text` more often than the `seen` times it did before the key.
    static bool WaitForAnother(const std::string& text, std::size_t seen)
    {
        const auto deadline = testsupport::Deadline(kShotStepLimit);
        while (Occurrences(text) <= seen) {
            if (std::chrono::steady_clock::now() >= deadline || !s_shared->client.IsRunning()) {
                ADD_FAILURE() << "waited " << testsupport::Scaled(kShotStepLimit).count() << " ms for another \""
                              << text << "\" after the key; the log's last lines:\n"
                              << testsupport::LastLines(testsupport::ReadWholeFile(LogPath()), 20);
                return false;
            }
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    Picture TakeShot(const char* keep, bool asked = false)
    {
        return TakeClientShot(
            s_shared->display, s_shared->window, LogPath(), s_shared->home.Root(), keep, [] { return Everything(); },
            asked);
    }
    template <class Shows> Picture ShotUntil(const char* keep, Shows shows)
    {
        const std::string what = std::string("the client's picture ") + keep + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return TakeShot(keep, true); }, shows, what.c_str());
    }

    // The same checks as a case of its own client makes, on the shared one: the region shows no
    // frame before the key, the window's frame and title after it, and none once it closed.
    void OpenAndCloseByKey(const KeyOpenedWindow& keyed)
    {
        if (keyed.ready != nullptr) {
            ASSERT_TRUE(WaitForLog(keyed.ready)) << Everything();
        }
        const std::string display = s_shared->display;
        const unsigned long id = s_shared->window.id;
        const std::string name = std::string("test-world-") + keyed.shot;
        // The frame's absence before the key is read from a drawn world, not a first blank frame.
        testsupport::WindowPictureUntil(display, s_shared->window, InterfacePanelShows,
                                        "the interface's panel over the world");
        const Picture before = TakeShot((name + "-before.jpg").c_str());
        std::vector<std::pair<std::string, std::size_t>> awaited = {{keyed.opens, Occurrences(keyed.opens)}};
        if (keyed.opened != nullptr) awaited.emplace_back(keyed.opened, Occurrences(keyed.opened));
        for (const char* line : keyed.alsoOpened) awaited.emplace_back(line, Occurrences(line));
        ASSERT_TRUE(testsupport::PressKeyInWindow(display, id, keyed.keySym));
        ASSERT_TRUE(WaitForAnother(awaited[0].first, awaited[0].second));
        for (std::size_t i = 1; i < awaited.size(); ++i) EXPECT_TRUE(WaitForAnother(awaited[i].first, awaited[i].second));
        // The window draws a frame or more after the panel manager opened it.
        const Picture open = ShotUntil((name + ".jpg").c_str(), [&](const Picture& shot) {
            return keyed.frame(shot) >= keyed.framePixels / 2 && keyed.title(shot) >= kOptionsTitlePixels;
        });
        EXPECT_GE(keyed.frame(open), keyed.framePixels / 2) << "the " << keyed.what << "'s frame does not show";
        EXPECT_LT(keyed.frame(before), keyed.framePixels / 10) << "the region showed the frame before the key";
        EXPECT_GE(keyed.title(open), kOptionsTitlePixels) << "the " << keyed.what << "'s title does not show";
        EXPECT_LT(keyed.title(before), kOptionsTitlePixels / 4);
        if (keyed.inspect != nullptr) keyed.inspect(open);
        const std::size_t closedBefore = Occurrences(keyed.closes);
        ASSERT_TRUE(testsupport::PressKeyInWindow(display, id, keyed.keySym));
        ASSERT_TRUE(WaitForAnother(keyed.closes, closedBefore));
        const Picture shut = ShotUntil((name + "-closed.jpg").c_str(),
                                       [&](const Picture& shot) { return keyed.frame(shot) < keyed.framePixels / 10; });
        EXPECT_LT(keyed.frame(shut), keyed.framePixels / 10) << "the " << keyed.what << " still shows";
        // Its own client would end here with code 0: the shared one must still run, and ends with
        // code 0 after the suite's last case.
        EXPECT_TRUE(s_shared->client.IsRunning()) << "the client ended with the " << keyed.what << Everything();
    }

private:
    static inline testsupport::SharedClientSuite<SharedShotWorld> s_shared;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

namespace {
[[maybe_unused]] const bool kKeyedWindowsShared = testsupport::KeepSuiteInOneProcess("TestWorldKeyedWindows");
} // namespace

// The windows a chat command opens, over one client the suite shares (the test world's session
// with its chat server beside it): each case waits only for lines written after its own step,
// reads its own window's region, and at its end closes what it opened with Escape and waits
// until the picture shows it gone, so the next case's before-picture finds the world as the
// first found it. The client ends with code 0 after the suite's last case.
class TestWorldScreenshotShared : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_shared.Open();
        s_shared.StartOnce(PrepareSharedShotDisplay, PrepareSharedShotHome,
                           [](SharedShotWorld& world) { EnterSharedShotWorld(world, true); });
    }
    static void TearDownTestSuite() { s_shared.Close(); }

    TestWorldScreenshotShared() : m_display(s_shared->display) {}

    void SetUp() override { s_shared.Join(); }
    void TearDown() override { s_shared.EndCase(); }

    static std::string LogPath() { return s_shared->home.StateHome() + "/Qorin/qorin.log"; }
    static std::string Everything()
    {
        return testsupport::ReadWholeFile(s_shared->home.Path("output.txt")) + testsupport::ReadWholeFile(LogPath());
    }
    // For what the client wrote once as it entered the world.
    static bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, s_shared->client, kShotStepLimit);
    }
    static int Occurrences(const std::string& text)
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        int seen = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++seen;
        return seen;
    }
    // Waits until the log holds `text` more often than the `seen` times it did before the step.
    static bool WaitForAnother(const std::string& text, int seen)
    {
        return testsupport::WaitForAnotherText(LogPath(), text, static_cast<std::size_t>(seen), s_shared->client,
                                               kShotStepLimit);
    }
    static const testsupport::XWindowInfo& Window() { return s_shared->window; }

    // Enter gives the chat input line the keyboard, the command is typed and Enter sends it.
    void Command(const char* text)
    {
        constexpr unsigned long kReturnKeySym = 0xFF0D;
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const int focusedBefore = Occurrences(focused);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, Window().id, kReturnKeySym));
        EXPECT_TRUE(WaitForAnother(focused, focusedBefore)) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, Window().id, text));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, Window().id, kReturnKeySym));
    }
    // Escape closes what the case opened; the picture is taken until `gone` holds, and checked.
    template <class Gone> void CloseByEscape(const char* keep, Gone gone, const char* what)
    {
        constexpr unsigned long kEscapeKeySym = 0xFF1B;
        const std::string closing = "gmGamePlayUI: Escape: closing the open ";
        const int closingBefore = Occurrences(closing);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, Window().id, kEscapeKeySym));
        ASSERT_TRUE(WaitForAnother(closing, closingBefore)) << Everything();
        const Picture shut = ShotUntil(keep, Window(), gone);
        EXPECT_TRUE(gone(shut)) << what << " still shows after Escape";
    }

    template <class Shows> Picture ShotUntil(const char* keep, const testsupport::XWindowInfo& window, Shows shows)
    {
        const std::string what = std::string("the client's picture ") + keep + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return TakeShot(keep, window, true); }, shows, what.c_str());
    }
    // The client's one picture, taken once the window shows what `shows` looks for: each picture
    // the client takes leaves a line in its chat pane.
    template <class Shows> Picture ShotOnceShown(const char* keep, const testsupport::XWindowInfo& window, Shows shows)
    {
        const std::string what = std::string("the window to show what ") + keep + " is checked for";
        testsupport::WindowPictureUntil(m_display, window, shows, what.c_str());
        return TakeShot(keep, window);
    }
    Picture TakeShot(const char* keep, const testsupport::XWindowInfo& window, bool asked = false)
    {
        return TakeClientShot(
            m_display, window, LogPath(), s_shared->home.Root(), keep, [] { return Everything(); }, asked);
    }

    const std::string& m_display;

private:
    static inline testsupport::SharedClientSuite<SharedShotWorld> s_shared;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

namespace {
[[maybe_unused]] const bool kScreenshotShared = testsupport::KeepSuiteInOneProcess("TestWorldScreenshotShared");
} // namespace

namespace {

// Whether a block of the reduced picture lies under one of the heads-up display's bottom rows
// (the chat window, the message lines, the shortcut and bag bars, the counters at the bottom
// right) where they stand in a window of the picture's size: the ground shows around them.
bool BlockUnderTheHudsBottomRows(const Picture& picture, int bx, int by)
{
    const HudRect rows[] = {
        {ChatWindowPlace::kX, ChatWindowPlace::kY, ChatWindowPlace::kWidth, ChatWindowPlace::kHeight},
        {MessageLinesFrame::kX, MessageLinesFrame::kY, MessageLinesFrame::kWidth, MessageLinesFrame::kHeight},
        {ShortcutSlotPlace::kX, ShortcutSlotPlace::kY, ShortcutSlotPlace::kSize, ShortcutSlotPlace::kSize},
        {ShortcutBarPlace::kX, ShortcutBarPlace::kY, ShortcutBarPlace::kWidth, ShortcutBarPlace::kHeight},
        {BagBarPlace::kX, BagBarPlace::kY, BagBarPlace::kWidth, BagBarPlace::kHeight},
        {FrameRatePlace::kX, FrameRatePlace::kY, FrameRatePlace::kWidth,
         ActionKeyPlace::kY + ActionKeyPlace::kHeight - FrameRatePlace::kY},
    };
    const int left = bx * picture.width / kReducedWidth, right = (bx + 1) * picture.width / kReducedWidth;
    const int top = by * picture.height / kReducedHeight, bottom = (by + 1) * picture.height / kReducedHeight;
    const auto covers = [&](const HudRect& r) {
        return left < r.x + r.width && r.x < right && top < r.y + r.height && r.y < bottom;
    };
    for (const HudRect& design : rows)
        if (covers(HudRectOnScreen(design, picture.width, picture.height))) return true;
    // The developer window (open for the picture, over its own backing) moves with the world event
    // panel's corner.
    using W = testworld::DeveloperPanelFrame;
    return covers(AnchoredRect({W::kX, W::kY, W::kWidth, W::kHeight}, DeveloperPanelAnchors(), picture.width, picture.height));
}

// Where the heads-up element drawn at P's place stands in a picture of the client's window: the
// right column and the bottom rows follow the window's edges.
template <class P> int OnScreenX(const Picture& picture)
{
    return HudRectOnScreen({P::kX, P::kY, 1, 1}, picture.width, picture.height).x;
}
template <class P> int OnScreenY(const Picture& picture)
{
    return HudRectOnScreen({P::kX, P::kY, 1, 1}, picture.width, picture.height).y;
}

// The ground's grass fills the lowest rows of the view around the heads-up display's bottom rows:
// the camera stands behind the player and the landscape is drawn.
bool GroundShowsGrass(const Picture& picture)
{
    if (picture.bgr.empty()) return false;
    const Picture reduced = testsupport::ReducePicture(picture);
    for (int by = kReducedHeight - kGroundRows; by < kReducedHeight; ++by)
        for (int bx = 0; bx < kReducedWidth; ++bx) {
            if (BlockUnderTheHudsBottomRows(picture, bx, by)) continue;
            const std::uint8_t* block = &reduced.bgr[(by * kReducedWidth + bx) * 3];
            const int blue = block[0], green = block[1], red = block[2];
            if (!(green > red + kGreenMargin && green > blue + kGreenMargin && red < kNearWhite)) return false;
        }
    return true;
}

} // namespace

// Own client: it opens the developer window and reads the client's pictures from its first.
TEST_F(TestWorldScreenshot, printScreenInTheWorldShouldSaveAPictureOfTheWorldAsTheWindowShowsIt)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the gameplay input map 10 is active")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    // The input manager read the data set's key map and action table.
    const std::string started = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(started.find("no built-in key map 2"), std::string::npos) << started;
    EXPECT_EQ(started.find("no action table in the data files"), std::string::npos) << started;
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    // The network status graph has heard the connection's first report.
    ASSERT_TRUE(WaitForLog("NetworkStatusGraph: good")) << Everything();
    // The frame rate is a developer panel, off until its key opens it.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100000F0 opens window 0x10002836")) << Everything();
    // The camera settles behind the player, and the frame rate's panel is drawn, before the picture is taken.
    WindowUntil(window, [](const Picture& p) {
        return GroundShowsGrass(p) && InterfacePanelShows(p) &&
               LitPixels(p, OnScreenX<FrameRatePlace>(p), OnScreenY<FrameRatePlace>(p), FrameRatePlace::kWidth,
                         FrameRatePlace::kHeight) >= kFrameRatePixels;
    }, "the grass ground, the interface's panel and the frame rate");

    const std::string saved = "GameUIFlow: screenshot saved as ";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kPrintScreenKeySym));
    ASSERT_TRUE(WaitForLog(saved)) << Everything();
    // What the window showed when the picture was taken: the world stands still meanwhile.
    Picture shown;
    shown.width = window.width;
    shown.height = window.height;
    const bool shownRead = testsupport::ReadWindowPixels(m_display, window, shown.bgr);
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const auto at = log.find(saved) + saved.size();
    const std::string name = log.substr(at, log.find_first_of("\r\n", at) - at);
    EXPECT_EQ(name, "ScreenShot00000.jpg");
    // One key press, one picture.
    EXPECT_EQ(log.find(saved, at), std::string::npos) << log;
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
    const std::string ended = testsupport::ReadWholeFile(LogPath());
    // The landscape's blocks were drawn in the window, and the draws reached OpenGL.
    EXPECT_NE(ended.find("WorldRender::Render: first world frame drawn (landscape visible, "), std::string::npos)
        << ended;
    const std::string reached = " presents on the OpenGL device (";
    const auto reachedAt = ended.rfind(reached); // the game's device, the last one released
    ASSERT_NE(reachedAt, std::string::npos) << ended;
    EXPECT_GT(std::strtoul(ended.c_str() + reachedAt + reached.size(), nullptr, 10), 0u) << ended.substr(reachedAt, 80);
    const std::string built = " frames drawn, 9 block meshes built, ";
    const auto builtAt = ended.find(built);
    ASSERT_NE(builtAt, std::string::npos) << ended;
    EXPECT_GT(std::strtoul(ended.c_str() + builtAt + built.size(), nullptr, 10), 0u) << ended.substr(builtAt, 80);
    // The sky's clear colour, which the landscape must cover below the horizon.
    const std::string sky = "sky colour ";
    const auto skyAt = ended.find(sky);
    ASSERT_NE(skyAt, std::string::npos) << ended;
    float skyColour[3] = {};
    ASSERT_EQ(std::sscanf(ended.c_str() + skyAt + sky.size(), "%f %f %f", &skyColour[0], &skyColour[1], &skyColour[2]),
              3)
        << ended.substr(skyAt, 40);

    const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
    ASSERT_FALSE(path.empty()) << "no " << name << " below " << m_home.Root();
    // Kept in the build folder, where CI keeps it as an artifact.
    std::error_code ignored;
    std::filesystem::copy_file(path, "test-world-screenshot.jpg", std::filesystem::copy_options::overwrite_existing,
                               ignored);
    Picture picture;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << error;
    EXPECT_EQ(picture.width, window.width);
    EXPECT_EQ(picture.height, window.height);
    const auto [darkest, brightest] = std::minmax_element(picture.bgr.begin(), picture.bgr.end());
    EXPECT_GT(*brightest - *darkest, 32) << "the picture is one colour";
    EXPECT_GT(*brightest, 16) << "the picture is black";

    const Picture reduced = testsupport::ReducePicture(picture);
    // The ground fills the bottom of the view: no block of the lowest rows shows the sky's clear
    // (around the heads-up display's bottom rows).
    for (int by = kReducedHeight - kGroundRows; by < kReducedHeight; ++by) {
        for (int bx = 0; bx < kReducedWidth; ++bx) {
            if (BlockUnderTheHudsBottomRows(picture, bx, by)) continue;
            int difference = 0;
            for (int c = 0; c < 3; ++c) {
                // Blue, green, red against the sky's red, green, blue.
                const int expected = static_cast<int>(skyColour[2 - c] * 255.0f + 0.5f);
                difference =
                    std::max(difference, std::abs(int{reduced.bgr[(by * kReducedWidth + bx) * 3 + c]} - expected));
            }
            EXPECT_GT(difference, kNotSkyDifference) << "block " << bx << ", " << by << " shows the sky's colour";
        }
    }
    // The ground shows its grass texture: the lowest rows are green-ish, not the untextured
    // near-white of a stage that drew the vertices' colour alone.
    for (int by = kReducedHeight - kGroundRows; by < kReducedHeight; ++by) {
        for (int bx = 0; bx < kReducedWidth; ++bx) {
            if (BlockUnderTheHudsBottomRows(picture, bx, by)) continue;
            const std::uint8_t* block = &reduced.bgr[(by * kReducedWidth + bx) * 3];
            const int blue = block[0], green = block[1], red = block[2];
            EXPECT_TRUE(green > red + kGreenMargin && green > blue + kGreenMargin && red < kNearWhite)
                << "block " << bx << ", " << by << " is not green: red " << red << ", green " << green << ", blue "
                << blue;
            EXPECT_TRUE(red < kGrassTextureRed - kColourScaleMargin && blue < kGrassTextureBlue - kColourScaleMargin)
                << "block " << bx << ", " << by << " shows the texture without the terrain's colour scale: red " << red
                << ", blue " << blue;
        }
    }
    // The player and the two objects stand on the ground ahead, between the horizon and the
    // middle of the view: there, blocks must show something other than the bare ground (the
    // lowest row's colour in that column) and other than the sky.
    int objectBlocks = 0;
    for (int by = kReducedHeight / 4; by <= kReducedHeight / 2; ++by) {
        for (int bx = 0; bx < kReducedWidth; ++bx) {
            int fromGround = 0, fromSky = 0;
            for (int c = 0; c < 3; ++c) {
                const int value = reduced.bgr[(by * kReducedWidth + bx) * 3 + c];
                const int ground = reduced.bgr[((kReducedHeight - 1) * kReducedWidth + bx) * 3 + c];
                fromGround = std::max(fromGround, std::abs(value - ground));
                fromSky = std::max(fromSky, std::abs(value - static_cast<int>(skyColour[2 - c] * 255.0f + 0.5f)));
            }
            if (fromGround > kObjectDifference && fromSky > kObjectDifference) ++objectBlocks;
        }
    }
    EXPECT_GE(objectBlocks, kObjectBlocks) << "the objects do not show against the ground";
    // The interface is drawn over the world: the first screen's panel with its title in the
    // data set's font.
    EXPECT_NE(ended.find("UIElement_Text: text drawn "), std::string::npos) << ended;
    EXPECT_EQ(ended.find(" (0 glyphs)"), std::string::npos) << "no text was drawn with a font";
    using P = InterfacePanel;
    int dark = 0, panelPixels = 0, lit = 0;
    for (int y = P::kY; y < P::kY + P::kHeight && y < picture.height; ++y) {
        for (int x = P::kX; x < P::kX + P::kWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            ++panelPixels;
            if (blue < kDarkPanel && red < kDarkPanel && blue > red) ++dark;
            const bool inTitle = x >= P::kX + P::kTitleX && x < P::kX + P::kTitleX + P::kTitleWidth &&
                                 y >= P::kY + P::kTitleY && y < P::kY + P::kTitleY + P::kTitleHeight;
            if (inTitle && std::min({blue, green, red}) > kNearWhite) ++lit;
        }
    }
    EXPECT_GE(dark, static_cast<int>(panelPixels * kPanelShare)) << "the panel does not show: " << dark << " of "
                                                                  << panelPixels << " pixels are dark blue";
    EXPECT_GE(lit, kTitlePixels) << "the panel's title does not show";
    // The item slot shows its data object's amber icon inside the panel.
    // Its quantity, 3, is drawn in the font over the icon's lower right corner.
    int amber = 0, quantityLit = 0;
    const int slotLeft = P::kX + P::kSlotX, slotTop = P::kY + P::kSlotY;
    for (int y = slotTop; y < slotTop + P::kSlotSize && y < picture.height; ++y) {
        for (int x = slotLeft; x < slotLeft + P::kSlotSize && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red > 150 && red > green + 20 && green > blue + 40) ++amber;
            const bool inLabel = x >= slotLeft + P::kSlotLabelX && y >= slotTop + P::kSlotLabelY;
            // The light glyph over the amber icon: its blue stands out (the picture's colour is
            // stored at half resolution, so a thin white stroke over amber keeps little of it).
            if (inLabel && red > 150 && blue > kQuantityBlue) ++quantityLit;
        }
    }
    EXPECT_GE(amber, P::kSlotSize * P::kSlotSize / 2) << "the item slot's icon does not show: " << amber << " pixels";
    EXPECT_GE(quantityLit, kQuantityPixels) << "the item slot's quantity does not show: " << quantityLit << " pixels";
    // The emblem right of the title shows the cyan of its loose picture file.
    int cyan = 0;
    const int emblemLeft = P::kX + P::kEmblemX, emblemTop = P::kY + P::kEmblemY;
    for (int y = emblemTop; y < emblemTop + P::kEmblemSize && y < picture.height; ++y)
        for (int x = emblemLeft; x < emblemLeft + P::kEmblemSize && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (pixel[0] > 170 && pixel[1] > 160 && pixel[2] < 110) ++cyan;
        }
    EXPECT_GE(cyan, P::kEmblemSize * P::kEmblemSize / 2) << "the emblem's picture file does not show: " << cyan
                                                         << " pixels";
    // The game panel's frame rate text shows the rate in its label.
    const int rateLit =
        LitPixels(picture, OnScreenX<FrameRatePlace>(picture), OnScreenY<FrameRatePlace>(picture), FrameRatePlace::kWidth, FrameRatePlace::kHeight);
    EXPECT_GE(rateLit, kFrameRatePixels) << "the frame rate does not show";
    // Under it, the panel's countdown shows its time left.
    const int countdownLit =
        LitPixels(picture, OnScreenX<CountdownPlace>(picture), OnScreenY<CountdownPlace>(picture), CountdownPlace::kWidth, CountdownPlace::kHeight);
    EXPECT_GE(countdownLit, kFrameRatePixels) << "the countdown does not show";
    // Under that, the record view's three numbers.
    const int recordsLit =
        LitPixels(picture, OnScreenX<RecordViewPlace>(picture), OnScreenY<RecordViewPlace>(picture), RecordViewPlace::kWidth, RecordViewPlace::kHeight);
    EXPECT_GE(recordsLit, 3 * kRecordDigitPixels) << "the record view's numbers do not show: " << recordsLit;
    // Under them, the query text bound to the player shows the answer in its template.
    const int queryLit =
        LitPixels(picture, QueryTextPlace::kX, QueryTextPlace::kY, QueryTextPlace::kWidth, QueryTextPlace::kHeight);
    EXPECT_GE(queryLit, kFrameRatePixels) << "the query text does not show: " << queryLit;
    // Under the query text, the scripted text keeps its layout's text.
    const int scriptedLit =
        LitPixels(picture, ScriptedTextPlace::kX, ScriptedTextPlace::kY, ScriptedTextPlace::kWidth, ScriptedTextPlace::kHeight);
    EXPECT_GE(scriptedLit, kFrameRatePixels) << "the scripted text does not show: " << scriptedLit;
    // Under the scripted text, the panel's entity property text shows the player's name.
    const int nameLit =
        LitPixels(picture, PlayerNamePlace::kX, PlayerNamePlace::kY, PlayerNamePlace::kWidth, PlayerNamePlace::kHeight);
    EXPECT_GE(nameLit, kFrameRatePixels) << "the player's name does not show: " << nameLit;
    // Right of the chat window, under the target's name, the character stat display shows the
    // player's rating.
    const int statLit =
        LitPixels(picture, StatDisplayPlace::kX, StatDisplayPlace::kY, StatDisplayPlace::kWidth, StatDisplayPlace::kHeight);
    EXPECT_GE(statLit, kRecordDigitPixels) << "the character stat display does not show: " << statLit;
    // Right of it, the record slot display names no record.
    const int recordSlotLit =
        LitPixels(picture, RecordSlotPlace::kX, RecordSlotPlace::kY, RecordSlotPlace::kWidth, RecordSlotPlace::kHeight);
    EXPECT_GE(recordSlotLit, kFrameRatePixels) << "the record slot display's text does not show: " << recordSlotLit;
    // At the top of the fourth column, the clock shows the local time and, under it, the name of
    // the game's time of day.
    const int clockLit =
        LitPixels(picture, OnScreenX<ClockPlace>(picture), OnScreenY<ClockPlace>(picture), ClockPlace::kWidth, ClockPlace::kLineHeight);
    EXPECT_GE(clockLit, kFrameRatePixels) << "the clock's time does not show: " << clockLit;
    const int timeOfDayLit = LitPixels(picture, OnScreenX<ClockPlace>(picture), OnScreenY<ClockPlace>(picture) + ClockPlace::kLineHeight,
                                       ClockPlace::kWidth, ClockPlace::kLineHeight);
    EXPECT_GE(timeOfDayLit, kFrameRatePixels) << "the clock's time of day does not show: " << timeOfDayLit;
    // Under the player's name, the message list shows the server's message as a timed row.
    const int messageLit = LitPixels(picture, MessageListPlace::kX, MessageListPlace::kY, MessageListPlace::kWidth,
                                     MessageListPlace::kHeight);
    EXPECT_GE(messageLit, kFrameRatePixels) << "the server's message does not show: " << messageLit;
    // Under the stat display, the appearance slider's label shows the text its option record names.
    const int optionLit = LitPixels(picture, AppearanceOptionPlace::kX, AppearanceOptionPlace::kY,
                                    AppearanceOptionPlace::kLabelWidth, AppearanceOptionPlace::kHeight);
    EXPECT_GE(optionLit, kRecordDigitPixels) << "the appearance slider's label does not show: " << optionLit;
    // Under the record slot display, the rank tree's total label shows the ranks the player used.
    const int ranksLit =
        LitPixels(picture, RankTreePlace::kX, RankTreePlace::kY, RankTreePlace::kWidth, RankTreePlace::kHeight);
    EXPECT_GE(ranksLit, kFrameRatePixels) << "the rank tree's total does not show: " << ranksLit;
    // Right of the scripted text, the places panel's list shows its first place's row ("camp").
    const int placesLit = LitPixels(picture, PlacesPanelPlace::kX, PlacesPanelPlace::kY, PlacesPanelPlace::kWidth,
                                    PlacesPanelPlace::kHeight);
    EXPECT_GE(placesLit, kRecordDigitPixels) << "the places panel's first row does not show: " << placesLit;
    // Above the places panel, the radar's canvas shows in its own colour.
    int radarFace = 0;
    for (int y = OnScreenY<RadarPlace>(picture); y < OnScreenY<RadarPlace>(picture) + RadarPlace::kHeight && y < picture.height; ++y)
        for (int x = OnScreenX<RadarPlace>(picture); x < OnScreenX<RadarPlace>(picture) + RadarPlace::kWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (std::abs(red - 0x2C) < 40 && std::abs(greenValue - 0xA0) < 40 && std::abs(blue - 0xB4) < 40)
                ++radarFace;
        }
    EXPECT_GE(radarFace, RadarPlace::kWidth * RadarPlace::kHeight / 2)
        << "the radar does not show: " << radarFace << " pixels";
    // Right of the radar, the tracked-id indicator's status child (hidden in its layout) shows in
    // its own colour: the player's tracking flag is off.
    int trackedStatus = 0;
    for (int y = OnScreenY<TrackedIdPlace>(picture); y < OnScreenY<TrackedIdPlace>(picture) + TrackedIdPlace::kStatusSize && y < picture.height; ++y)
        for (int x = OnScreenX<TrackedIdPlace>(picture); x < OnScreenX<TrackedIdPlace>(picture) + TrackedIdPlace::kStatusSize && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (std::abs(red - 0xA0) < 40 && std::abs(greenValue - 0xA0) < 40 && std::abs(blue - 0x20) < 40)
                ++trackedStatus;
        }
    EXPECT_GE(trackedStatus, TrackedIdPlace::kStatusSize * TrackedIdPlace::kStatusSize / 2)
        << "the tracked-id indicator's status does not show: " << trackedStatus << " pixels";
    // Under it, the targeted action element (hidden until its flag word and its action's answers
    // choose a state) shows its information state in its own colour.
    int actionFace = 0;
    for (int y = TargetedActionPlace::kY; y < TargetedActionPlace::kY + TargetedActionPlace::kHeight && y < picture.height; ++y)
        for (int x = TargetedActionPlace::kX; x < TargetedActionPlace::kX + TargetedActionPlace::kWidth && x < picture.width;
             ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (std::abs(red - 0x30) < 40 && std::abs(greenValue - 0x70) < 40 && std::abs(blue - 0xF0) < 40)
                ++actionFace;
        }
    EXPECT_GE(actionFace, TargetedActionPlace::kWidth * TargetedActionPlace::kHeight / 2)
        << "the targeted action element does not show: " << actionFace << " pixels";
    // Its state's text ("Not usable") over the face.
    const int actionText = LitPixels(picture, TargetedActionPlace::kX, TargetedActionPlace::kY, TargetedActionPlace::kWidth,
                                     TargetedActionPlace::kHeight);
    EXPECT_GE(actionText, 20) << "the targeted action element shows no text: " << actionText << " pixels";
    // Under the record rewards list, the pip counter shows the pool's pips side by side: the filled
    // ones of the first kind, then the second kind, then the empty ones, each in its own colour.
    {
        const auto near = [&](int left, std::uint32_t colour) {
            const int red = (colour >> 16) & 0xFF, greenValue = (colour >> 8) & 0xFF, blue = colour & 0xFF;
            int count = 0;
            for (int y = OnScreenY<PipCounterPlace>(picture); y < OnScreenY<PipCounterPlace>(picture) + PipCounterPlace::kPipSize && y < picture.height; ++y)
                for (int x = left; x < left + PipCounterPlace::kPipSize && x < picture.width; ++x) {
                    const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - greenValue) < 40 &&
                        std::abs(pixel[2] - red) < 40)
                        ++count;
                }
            return count;
        };
        const int half = PipCounterPlace::kPipSize * PipCounterPlace::kPipSize / 2;
        for (int i = 0; i < PipCounterPlace::kPips; ++i) {
            const std::uint32_t colour = i >= PipCounterPlace::kFilled    ? PipCounterPlace::kEmptyColour
                                         : i < PipCounterPlace::kFirstKind ? PipCounterPlace::kFirstColour
                                                                           : PipCounterPlace::kSecondColour;
            const int shown = near(OnScreenX<PipCounterPlace>(picture) + i * PipCounterPlace::kPipSize, colour);
            EXPECT_GE(shown, half) << "pip " << i << " of the pip counter does not show its state: " << shown;
        }
        // Nothing of the pips right of the last one.
        const int past = near(OnScreenX<PipCounterPlace>(picture) + PipCounterPlace::kPips * PipCounterPlace::kPipSize,
                              PipCounterPlace::kFirstColour);
        EXPECT_LT(past, half) << "the pip counter shows more pips than its pool: " << past;
    }
    // At the panel's top, right of the countdown's row, the network status graph shows its good
    // state's face; right of it the action key label shows the options window's key.
    {
        int good = 0, other = 0;
        const int goodRed = (NetworkStatusPlace::kGoodColour >> 16) & 0xFF,
                  goodGreen = (NetworkStatusPlace::kGoodColour >> 8) & 0xFF, goodBlue = NetworkStatusPlace::kGoodColour & 0xFF;
        for (int y = OnScreenY<NetworkStatusPlace>(picture); y < OnScreenY<NetworkStatusPlace>(picture) + NetworkStatusPlace::kHeight && y < picture.height; ++y)
            for (int x = OnScreenX<NetworkStatusPlace>(picture); x < OnScreenX<NetworkStatusPlace>(picture) + NetworkStatusPlace::kWidth && x < picture.width;
                 ++x) {
                const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                if (std::abs(pixel[2] - goodRed) < 40 && std::abs(pixel[1] - goodGreen) < 40 && std::abs(pixel[0] - goodBlue) < 40)
                    ++good;
                else if (pixel[2] > 0xB0 && pixel[1] < 0x60)
                    ++other; // the bad state's red
            }
        EXPECT_GE(good, NetworkStatusPlace::kWidth * NetworkStatusPlace::kHeight / 2)
            << "the network status graph does not show its good state: " << good << " pixels";
        EXPECT_LT(other, NetworkStatusPlace::kWidth * NetworkStatusPlace::kHeight / 4) << other;
        const int keyLit = LitPixels(picture, OnScreenX<ActionKeyPlace>(picture), OnScreenY<ActionKeyPlace>(picture), ActionKeyPlace::kWidth, ActionKeyPlace::kHeight);
        EXPECT_GE(keyLit, kRecordDigitPixels) << "the action key label's key does not show: " << keyLit;
    }
    // Under the rank tree, the bank repository panel shows its busy bar while its contents have not
    // arrived (no storage notice reaches it in the test world).
    int bankBusy = 0;
    for (int y = BankPanelPlace::kY; y < BankPanelPlace::kY + BankPanelPlace::kHeight && y < picture.height; ++y)
        for (int x = BankPanelPlace::kX; x < BankPanelPlace::kX + BankPanelPlace::kWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (std::abs(red - 0xD0) < 30 && std::abs(greenValue - 0xA0) < 30 && std::abs(blue - 0xE0) < 30)
                ++bankBusy;
        }
    EXPECT_GE(bankBusy, BankPanelPlace::kWidth * BankPanelPlace::kHeight / 2)
        << "the bank repository panel's busy bar does not show: " << bankBusy << " pixels";
    // On the bar, the count of its used places: none is known.
    const int bankUsed = LitPixels(picture, BankPanelPlace::kX, BankPanelPlace::kY, BankPanelPlace::kWidth,
                                   BankPanelPlace::kHeight);
    EXPECT_GE(bankUsed, 20) << "the bank repository panel's count shows no text: " << bankUsed << " pixels";
    {
        // Both texts show whole: the client logs none of them as cut by its box.
        const std::string log = testsupport::ReadWholeFile(LogPath());
        for (const std::uint32_t id : {0x10001F7Cu, 0x100020BCu}) {
            char cut[40];
            std::snprintf(cut, sizeof cut, "UI text 0x%08X cut", id);
            const std::size_t at = log.find(cut);
            EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 200);
        }
    }
    // Right of the countdown, the panel's shortcut slot shows its action's green icon.
    const int green = ActionGreenPixels(picture, OnScreenX<ShortcutSlotPlace>(picture), OnScreenY<ShortcutSlotPlace>(picture), ShortcutSlotPlace::kSize,
                                        ShortcutSlotPlace::kSize);
    EXPECT_GE(green, ShortcutSlotPlace::kSize * ShortcutSlotPlace::kSize / 2)
        << "the shortcut slot's icon does not show: " << green << " pixels";
    // Right of the query text, the shortcut bar's first entry shows the same icon through the skill
    // shortcut's view; its empty entries stay hidden, so the rest of the bar shows none of it.
    const int entry = ShortcutBarPlace::kHeight;
    const int barGreen = ActionGreenPixels(picture, OnScreenX<ShortcutBarPlace>(picture), OnScreenY<ShortcutBarPlace>(picture), entry, entry);
    EXPECT_GE(barGreen, entry * entry / 2) << "the shortcut bar's first view does not show: " << barGreen << " pixels";
    const int restGreen = ActionGreenPixels(picture, OnScreenX<ShortcutBarPlace>(picture) + entry, OnScreenY<ShortcutBarPlace>(picture),
                                            ShortcutBarPlace::kWidth - entry, ShortcutBarPlace::kHeight);
    EXPECT_LT(restGreen, entry) << "the bar's empty entries show: " << restGreen << " pixels";
    // Right of the scripted text, the model preview draws the player's figure from its scene's
    // camera: the purple of its tunic shows there, in a few pixels of the small view.
    int tunic = 0;
    for (int y = ModelPreviewPlace::kY; y < ModelPreviewPlace::kY + ModelPreviewPlace::kHeight && y < picture.height; ++y)
        for (int x = ModelPreviewPlace::kX; x < ModelPreviewPlace::kX + ModelPreviewPlace::kWidth && x < picture.width;
             ++x) {
            const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (red > 110 && blue > 110 && greenValue + 60 < red && greenValue + 60 < blue) ++tunic;
        }
    EXPECT_GE(tunic, kPreviewTunicPixels) << "the model preview does not show the player's figure: " << tunic
                                          << " pixels";
    // The model preview's, the badge group's and the character screen's stage model.
    const std::string previews = "UISceneWorld: 3 preview entities made, ";
    const auto previewsAt = ended.find(previews);
    ASSERT_NE(previewsAt, std::string::npos) << ended;
    const std::string drawn = " scene frames asked, ";
    const auto drawnAt = ended.find(drawn, previewsAt);
    ASSERT_NE(drawnAt, std::string::npos) << ended.substr(previewsAt, 120);
    EXPECT_GT(std::strtoul(ended.c_str() + drawnAt + drawn.size(), nullptr, 10), 0u)
        << "no preview frame went through the scene renderer: " << ended.substr(previewsAt, 120);
    // Left of the record view's row, the entity panel waits for its kind's entity: its no-entity
    // frame shows over its entity frame.
    {
        using E = EntityPanelPlace;
        const auto near = [&picture](std::uint32_t colour) {
            const int red = (colour >> 16) & 0xFF, greenPart = (colour >> 8) & 0xFF, blue = colour & 0xFF;
            int count = 0;
            for (int y = E::kY; y < E::kY + E::kHeight && y < picture.height; ++y)
                for (int x = E::kX; x < E::kX + E::kWidth && x < picture.width; ++x) {
                    const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - greenPart) < 40 &&
                        std::abs(pixel[2] - red) < 40)
                        ++count;
                }
            return count;
        };
        const int waiting = near(E::kNoEntityColour), entity = near(E::kEntityColour);
        EXPECT_GE(waiting, E::kWidth * E::kHeight / 2) << "the entity panel's no-entity frame does not show: " << waiting;
        EXPECT_LT(entity, E::kWidth * E::kHeight / 10) << "the entity panel shows its entity frame without an entity";
    }
    // The entity batches drew with their own materials (none skipped for a missing pass or a
    // texture the device could not bind).
    const std::string passes = "WorldRender::Shutdown: ";
    const auto passesAt = ended.find(" mesh passes drawn, ");
    ASSERT_NE(passesAt, std::string::npos) << ended;
    EXPECT_NE(ended.find(" mesh passes drawn, 0 passes refused, 0 draws refused; 0 batches without a pass, 0 "
                         "without a material"),
              std::string::npos)
        << ended.substr(ended.rfind(passes, passesAt), 160);
    // The picture is what the window showed.
    if (shownRead) {
        EXPECT_LE(MeanDifference(reduced, testsupport::ReducePicture(shown), 0), kMeanTolerance);
    } else {
        ADD_FAILURE() << "the window's pixels could not be read";
    }
    if (const char* write = std::getenv("QORIN_WRITE_SCREENSHOT_REFERENCE"); write != nullptr && *write != '\0') {
        ASSERT_TRUE(WritePpm(write, reduced));
        GTEST_SKIP() << "reference written to " << write;
    }
    Picture reference;
    ASSERT_TRUE(ReadPpm(QORIN_TEST_WORLD_REFERENCE, reference)) << QORIN_TEST_WORLD_REFERENCE;
    ASSERT_EQ(reference.width, kReducedWidth);
    ASSERT_EQ(reference.height, kReducedHeight);
    // The landscape: the lower half of the picture, below the horizon.
    int worst = 0;
    EXPECT_LE(MeanDifference(reduced, reference, kReducedHeight / 2, &worst), kMeanTolerance);
    EXPECT_LE(worst, kBlockTolerance);
}

// Pixels of a rectangle whose green leads red and blue, none of them bright: the logon panel's.
int GreenPanelPixels(const Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (green < kDarkPanel && green > red + 24 && green > blue + 24) ++count;
        }
    return count;
}

// A server that logs the account on and never sends its characters: the client stays on the
// logon screen, whose panel shows its heading and the logon's last status in the data set's font.
// Own client: it reads the logon screen before the world is entered.
TEST_F(TestWorldScreenshot, theLogonScreenShouldShowItsPanelWithTheLogonsProgressWhileTheCharactersAreAwaited)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("UIScreenManager: screen 0x10000008 is shown")) << Everything();
    ASSERT_TRUE(WaitForLog("LogonScreen: logon progress 3 heard")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    using P = LogonPanel;
    const Picture shot = WindowUntil(window, [](const Picture& p) {
        return p.width >= P::kX + P::kWidth && p.height >= P::kY + P::kHeight &&
               GreenPanelPixels(p, P::kX, P::kY, P::kWidth, P::kHeight) >= P::kWidth * P::kHeight * 3 / 4 &&
               LitPixels(p, P::kX + P::kStatusX, P::kY + P::kStatusY, P::kStatusWidth, P::kStatusHeight) >=
                   kTitlePixels / 2;
    }, "the logon panel with its status");
    ASSERT_FALSE(shot.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-logon.ppm", shot);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();

    ASSERT_GE(shot.width, P::kX + P::kWidth);
    ASSERT_GE(shot.height, P::kY + P::kHeight);
    const int area = P::kWidth * P::kHeight;
    EXPECT_GE(GreenPanelPixels(shot, P::kX, P::kY, P::kWidth, P::kHeight), area * 3 / 4)
        << "the logon screen's panel does not show";
    // Nothing green around it: the panel stands where its layout puts it.
    EXPECT_LT(GreenPanelPixels(shot, P::kX, P::kY + P::kHeight + 8, P::kWidth, P::kHeight), area / 20);
    EXPECT_GE(LitPixels(shot, P::kX + P::kHeadingX, P::kY + P::kHeadingY, P::kHeadingWidth, P::kHeadingHeight),
              kTitlePixels)
        << "the heading does not show";
    EXPECT_GE(LitPixels(shot, P::kX + P::kStatusX, P::kY + P::kStatusY, P::kStatusWidth, P::kStatusHeight),
              kTitlePixels / 2)
        << "the logon's status does not show";
    EXPECT_LT(LitPixels(shot, P::kX + P::kStatusX, P::kY + P::kHeadingY + P::kHeadingHeight + 2, P::kStatusWidth,
                        P::kStatusY - P::kHeadingY - P::kHeadingHeight - 4),
              10)
        << "text between the lines";
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("LogonScreen: the character list arrived"), std::string::npos) << log;
}

// Own client: it reads the chat pane from its first line and changes its tabs.
TEST_F(TestWorldScreenshot, theChatWindowShouldShowTheChatServersLineAndTakeTheKeyboardFocusOnEnter)
{
    // X's key symbol of Return, bound to the confirm command (162).
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    ASSERT_TRUE(StartClientInWindow(chat.GetPort()));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Guide: ") + kChatLine)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, 2 tabs restored")) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements, 2 shown, 192 wide")) << Everything();
    ASSERT_TRUE(WaitForLog("Chat windows: 2 restored, 1 placed as saved")) << Everything();
    // The window shows below the panel on the panel's dark blue, its strip's tab name and its
    // pane's line in the font.
    using C = Shown<ChatWindowPlace>;
    // The strip's first tab element sits at the strip's left edge, as wide as a tab.
    const int tabLeft = C::kX + 8, tabRight = tabLeft + C::kTabWidth;
    struct ChatMeasures {
        int dark = 0, windowPixels = 0, lit = 0, stripLit = 0, tabLit = 0;
    };
    const auto measure = [&](const Picture& picture) {
        ChatMeasures m;
        for (int y = C::kY; y < C::kY + C::kHeight && y < picture.height; ++y)
            for (int x = C::kX; x < C::kX + C::kWidth && x < picture.width; ++x) {
                const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                const int blue = pixel[0], green = pixel[1], red = pixel[2];
                ++m.windowPixels;
                if (blue < kDarkPanel && red < kDarkPanel && blue > red) ++m.dark;
                const bool white = std::min({blue, green, red}) > kNearWhite;
                if (white && y < C::kY + C::kStripHeight) {
                    ++m.stripLit;
                    if (x >= tabLeft && x < tabRight) ++m.tabLit;
                }
                if (white && y >= C::kY + C::kPageY && y < C::kY + C::kPageY + C::kPaneHeight) ++m.lit;
            }
        return m;
    };
    // Each picture the client takes says so in the panes: the wait reads the window instead.
    const Picture shot = ShotOnceShown("test-world-chat.jpg", window, [&](const Picture& picture) {
        const ChatMeasures m = measure(picture);
        return m.dark >= m.windowPixels / 2 && m.lit >= kTitlePixels && m.tabLit >= kTitlePixels / 3;
    });
    const auto [dark, windowPixels, lit, stripLit, tabLit] = measure(shot);
    EXPECT_GE(dark, windowPixels / 2) << "the chat window does not show: " << dark << " of " << windowPixels;
    EXPECT_GE(lit, kTitlePixels) << "the chat pane's line does not show";
    // "General" and "Trade": fewer letters than the panel's title.
    EXPECT_GE(stripLit, kTitlePixels / 3) << "the chat window's tab strip does not show its tabs";
    // The panel's texts above reach into the strip's rows further right; the tab's name shows
    // within its element.
    EXPECT_GE(tabLit, kTitlePixels / 3) << "the tab element does not show the tab's name";
    // The chat window manager's restored window stands where the player's options profile put
    // it, on the panel's dark blue.
    {
        using R = RestoredChatWindowPlace;
        const int left = R::SavedX(shot.width), top = R::SavedY(shot.height);
        // Its pane shows the guide's line alone here (the picture's own "saved" line comes after
        // it), wrapped into more rows than the pane is high: the view stands at the line's start,
        // so its first row shows whole, as tall as the row under it, not only its foot.
        {
            const std::vector<int> rows = LitRowRuns(shot, left + 8, top + ChatWindowPlace::kPageY + 4, R::kWidth - 16,
                                                     R::kHeight - ChatWindowPlace::kPageY - 4);
            std::string heights;
            for (int row : rows)
                heights += " " + std::to_string(row);
            std::printf("Restored chat window: text rows of its pane%s pixels high\n", heights.c_str());
            ASSERT_GE(rows.size(), 2u) << "the restored chat window's pane shows fewer than two text rows:" << heights;
            EXPECT_GE(rows[0], rows[1] - 2) << "the first row of the restored pane's first line is cut:" << heights;
        }
        int restoredDark = 0, restoredPixels = 0;
        for (int y = top; y < top + R::kHeight && y < shot.height; ++y)
            for (int x = left; x < left + R::kWidth && x < shot.width; ++x) {
                const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
                ++restoredPixels;
                if (pixel[0] < kDarkPanel && pixel[2] < kDarkPanel && pixel[0] > pixel[2]) ++restoredDark;
            }
        EXPECT_GE(restoredDark, restoredPixels / 2)
            << "the restored chat window does not show: " << restoredDark << " of " << restoredPixels;
        // The guide's line in its pane, which is narrower than the primary window's: the line
        // wraps within the pane, and no text reaches the pane's last columns, where a line laid
        // out at the primary pane's width was cut.
        const int paneLeft = left + 8, paneTop = top + ChatWindowPlace::kPageY + 4, paneWidth = R::kWidth - 16;
        const int paneHeight = R::kHeight - ChatWindowPlace::kPageY - 4, edgeWidth = 10;
        const Picture guide = ShotUntil("test-world-chat-restored.jpg", window, [&](const Picture& picture) {
            return LitPixels(picture, paneLeft, paneTop, paneWidth, paneHeight) >= kTitlePixels;
        });
        const int paneLit = LitPixels(guide, paneLeft, paneTop, paneWidth, paneHeight);
        const int edgeLit = LitPixels(guide, paneLeft + paneWidth - edgeWidth, paneTop, edgeWidth, paneHeight);
        std::printf("Restored chat window: %d lit pixels in its pane, %d in its last %d columns\n", paneLit, edgeLit,
                    edgeWidth);
        EXPECT_GE(paneLit, kTitlePixels) << "the restored chat window's pane shows no line";
        EXPECT_LT(edgeLit, 4) << "a line's text runs to the restored chat window's pane edge";
        // The client says so when it draws a text its box cuts: none of the window's is.
        std::string cuts;
        for (const std::string& line : testsupport::CutTextsInside(testsupport::ReadWholeFile(LogPath()), 0, left, top,
                                                                   R::kWidth, R::kHeight))
            cuts += line + "\n";
        EXPECT_TRUE(cuts.empty()) << "texts of the restored chat window are cut by their boxes:\n" << cuts;
    }
    // The chat line also says the player's data is ready: the record tracker list follows the
    // player's focused record, and its row fills the tracker's place in its own colour.
    // The record log list rebuilds then too and lists the player's one record under its header.
    ASSERT_TRUE(WaitForLog("RecordTrackerList: focused record")) << Everything();
    ASSERT_TRUE(WaitForLog("RecordLogList: rebuilt with 1 rows under 1 headers")) << Everything();
    {
        const auto nearIn = [](const Picture& picture, int left, int top, int width, int height, std::uint32_t colour) {
            const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
            int count = 0;
            for (int y = top; y < top + height && y < picture.height; ++y)
                for (int x = left; x < left + width && x < picture.width; ++x) {
                    const std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40)
                        ++count;
                }
            return count;
        };
        using T = Shown<RecordTrackerPlace>;
        using L = Shown<RecordLogListPlace>;
        const Picture tracked = ShotOnceShown("test-world-records.jpg", window, [&](const Picture& p) {
            return nearIn(p, T::kX, T::kY, T::kWidth, T::kHeight, T::kRowColour) >= T::kWidth * T::kHeight / 2 &&
                   nearIn(p, L::kX, L::kY + L::kRowHeight, L::kWidth, L::kRowHeight, L::kRowColour) >=
                       L::kWidth * L::kRowHeight / 3;
        });
        const auto near = [&](int left, int top, int width, int height, std::uint32_t colour) {
            return nearIn(tracked, left, top, width, height, colour);
        };
        const int row = near(T::kX, T::kY, T::kWidth, T::kHeight, T::kRowColour);
        EXPECT_GE(row, T::kWidth * T::kHeight / 2) << "the record tracker's row does not show: " << row << " pixels";
        // The row's title has a whole text line: its glyphs reach into the line's lower half.
        const int titleLower = LitPixels(tracked, T::kX, T::kY + 9, T::kWidth, 9);
        std::printf("The record tracker's title: %d lit pixels in its line's lower half\n", titleLower);
        EXPECT_GE(titleLower, 20) << "the record tracker's title is cut";
        const int header = near(L::kX, L::kY, L::kWidth, L::kRowHeight, L::kHeaderColour);
        const int logRow = near(L::kX, L::kY + L::kRowHeight, L::kWidth, L::kRowHeight, L::kRowColour);
        std::printf("The record places: tracker row %d pixels, log header %d, log row %d\n", row, header, logRow);
        EXPECT_GE(header, L::kWidth * L::kRowHeight / 2) << "the record log's header does not show: " << header;
        // The row sits under its header, indented by the tree.
        EXPECT_GE(logRow, L::kWidth * L::kRowHeight / 3) << "the record log's row does not show: " << logRow;
        // The row's title names the record, whole: its letters show on the row, and the client
        // logs neither a cut title nor a text the string tables lack.
        const int title = LitPixels(tracked, L::kX, L::kY + L::kRowHeight, L::kWidth, L::kRowHeight);
        std::printf("The record log's row title: %d lit pixels\n", title);
        EXPECT_GE(title, 20) << "the record log's row shows no title";
        const std::string log = testsupport::ReadWholeFile(LogPath());
        for (const char* fault : {"UI text 0x10000F64 cut", "<string table error"}) {
            const std::size_t at = log.find(fault);
            EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 200);
        }
    }
    // A click in the middle of the second tab makes it the active tab.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, tabRight + C::kTabWidth / 2,
                                           C::kY + C::kStripHeight / 2));
    EXPECT_TRUE(WaitForLog("ChatWindow: tab 1 selected")) << Everything();
    // The right button on the first tab opens that tab's menu at the pointer: rename, new tab,
    // (close: not for the primary window's first tab), the chat options and the log. Its second
    // row adds a tab, which gets its element in the strip beside the other two (the test world's
    // string tables have no text for the new tab's name).
    const int menuX = tabLeft + C::kTabWidth / 2, pointerY = C::kY + C::kStripHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 3, menuX, pointerY));
    // The player hears four chat types, each a channel the tab may show.
    EXPECT_TRUE(WaitForLog("ChatWindow: menu of tab 0 shown, 4 channel items")) << Everything();
    // A menu that would run past the window's bottom edge (the chat window stands at it) rises
    // until it fits: its top is then the highest row of its panel above the chat window.
    const int columnX = menuX + C::kMenuListX + 40;
    // The menu's panel, looked for left of its rows' texts (it opens at the pointer).
    const auto panelIn = [&](const Picture& picture, int y) {
        if (y < 0 || y >= picture.height || menuX + 2 >= picture.width) return false;
        const std::uint8_t* pixel = picture.At(menuX + 2, y);
        const std::uint32_t colour = InterfacePanel::kColour;
        return std::abs(pixel[0] - static_cast<int>(colour & 0xFF)) < 40 &&
               std::abs(pixel[1] - static_cast<int>((colour >> 8) & 0xFF)) < 40 &&
               std::abs(pixel[2] - static_cast<int>((colour >> 16) & 0xFF)) < 40;
    };
    const Picture menuShot = ShotOnceShown("test-world-chat-menu.jpg", window,
                                       [&](const Picture& picture) { return panelIn(picture, C::kY - 1); });
    const auto panelAt = [&](int y) { return panelIn(menuShot, y); };
    int menuY = pointerY;
    if (panelAt(C::kY - 1)) {
        menuY = C::kY - 1;
        while (panelAt(menuY - 1)) --menuY;
    }
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, columnX,
                                           menuY + C::kMenuListY + C::kMenuRowHeight * 3 / 2));
    EXPECT_TRUE(WaitForLog("ChatWindow: command 0x10000062 of tab 0 done, the strip holds 3 tab elements"))
        << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    // "/help" typed into the focused input line and sent with Return: the test world's scripts'
    // "help" command takes it (result 1) and answers with the registry's list of commands.
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/help"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of 5 characters on channel 0x10: result 1")) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// Own client: it reads the one key map question of the first closing.
TEST_F(TestWorldScreenshot, theOptionsKeyInTheWorldShouldOpenTheOptionsWindowWithItsElevenPagesAndAskOnceForTheKeyMapSaveOnClosing)
{
    // X's key symbol of the letter O (XK_o), the test world's options key.
    constexpr unsigned long kOptionsKeySym = 0x006F;
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    WaitForTheWorldDrawn(window);

    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kOptionsKeySym));
    ASSERT_TRUE(WaitForLog("OptionsWindow: 11 pages built")) << Everything();
    // The window from the data's layout shows over the world: its frame, its title and the
    // graphics page's rows (their boxes and their labels).
    const Picture open = ShotUntil("test-world-options.jpg", window, [](const Picture& shot) {
        return OptionsFramePixels(shot) >= OptionsFrameShare() &&
               OptionsLitPixels(shot, OptionsFrame::kListX, OptionsFrame::kListY, OptionsFrame::kListWidth,
                                OptionsFrame::kListHeight) >= kOptionsRowPixels;
    });
    EXPECT_GE(OptionsFramePixels(open), OptionsFrameShare()) << "the options window's frame does not show";
    EXPECT_GE(OptionsLitPixels(open, OptionsFrame::kTitleX, OptionsFrame::kTitleY, OptionsFrame::kTitleWidth,
                               OptionsFrame::kTitleHeight),
              kOptionsTitlePixels)
        << "the options window's title does not show";
    EXPECT_GE(OptionsLitPixels(open, OptionsFrame::kListX, OptionsFrame::kListY, OptionsFrame::kListWidth,
                               OptionsFrame::kListHeight),
              kOptionsRowPixels)
        << "the graphics page's rows do not show";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kOptionsKeySym));
    // The window asks the client to save; the client writes the file once it has read the
    // player's key map (after the data exchange with the server).
    const std::string closed = "OptionsWindow: closed, key map ";
    ASSERT_TRUE(WaitForLog(closed)) << Everything();
    // Closed, the window leaves the world as it was.
    const Picture shut = ShotUntil("test-world-options-closed.jpg", window, [](const Picture& shot) {
        return OptionsFramePixels(shot) < OptionsFrameShare() / 10;
    });
    EXPECT_LT(OptionsFramePixels(shut), OptionsFrameShare() / 10) << "the options window still shows";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    // Opened once, closed once: one save of the key map asked by the window.
    EXPECT_EQ(log.find(closed, log.find(closed) + closed.size()), std::string::npos) << log;
    EXPECT_EQ(log.find("OptionsWindow: 11 pages built"), log.rfind("OptionsWindow: 11 pages built")) << log;
    // The window names the rows whose console variables' owners have not registered them.
    EXPECT_NE(log.find(" option rows have their console variable"), std::string::npos) << log;
}

// The social window's frame in the picture (its teal), and its title's white line.
int SocialWindowFramePixels(const Picture& picture)
{
    using S = SocialWindowFrame;
    return testsupport::PixelsNear(picture, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
}

int SocialWindowTitlePixels(const Picture& picture)
{
    using S = SocialWindowFrame;
    return LitPixels(picture, S::kX + S::kTitleX, S::kY + S::kTitleY, S::kTitleWidth, S::kTitleHeight);
}

TEST_F(TestWorldKeyedWindows, aGameWindowKeyInTheWorldShouldOpenThePanelManagersWindowWithItsTitleAndCloseItOnTheSecondPress)
{
    // X's key symbol of the letter J (XK_j), bound to the panel manager's command of the window.
    OpenAndCloseByKey({0x006A, "Panel manager: command 0x10000048 opens window 0x1000280E",
                       "Panel manager: command 0x10000048 closes window 0x1000280E", "game-window", "game window",
                       GameWindowFrame::kWidth * GameWindowFrame::kHeight, &GameWindowFramePixels,
                       &GameWindowTitlePixels});
}

// The stat window's frame (its dark magenta around the tree), its title's line, the stat tree's
// lilac panel inside it and the tree's rows on it: the gold group heading and its teal lines.
int StatWindowFramePixels(const Picture& picture)
{
    using S = StatWindowFrame;
    return testsupport::PixelsNear(picture, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
}

int StatWindowTitlePixels(const Picture& picture)
{
    using S = StatWindowFrame;
    return LitPixels(picture, S::kX + S::kTitleX, S::kY + S::kTitleY, S::kTitleWidth, S::kTitleHeight);
}

void InspectStatTree(const Picture& picture)
{
    using S = StatWindowFrame;
    const int rowArea = S::kRowWidth * S::kRowHeight;
    const int tree = testsupport::PixelsNear(picture, S::kX + S::kTreeX, S::kY + S::kTreeY, S::kTreeWidth,
                                             S::kTreeHeight, S::kTreeColour);
    EXPECT_GE(tree, (S::kTreeWidth * S::kTreeHeight - (1 + S::kLinesUnderGroup) * rowArea) / 2)
        << "the stat tree does not show inside the stat window";
    EXPECT_GE(testsupport::PixelsNear(picture, S::kX + S::kTreeX, S::kY + S::kTreeY, S::kTreeWidth, S::kTreeHeight,
                                      S::kGroupColour),
              rowArea / 2)
        << "the stat tree's group heading does not show";
    EXPECT_GE(testsupport::PixelsNear(picture, S::kX + S::kTreeX, S::kY + S::kTreeY, S::kTreeWidth, S::kTreeHeight,
                                      S::kLineColour),
              S::kLinesUnderGroup * rowArea / 2)
        << "the stat tree's lines do not show";
    EXPECT_LT(testsupport::PixelsNear(picture, S::kX + S::kTreeX, S::kY + S::kTreeY, S::kTreeWidth, S::kTreeHeight,
                                      S::kColour),
              S::kTreeWidth * S::kTreeHeight / 10)
        << "the frame's colour covers the tree";
    // The two stat lines under the heading show the player's values in their value cells.
    for (int line = 1; line <= 2; ++line) {
        const int lit = LitPixels(picture, S::kX + S::kTreeX + S::kValueX, S::kY + S::kTreeY + line * S::kRowHeight,
                                  S::kTreeWidth - S::kValueX, S::kRowHeight);
        std::printf("The stat tree's line %d: %d lit pixels in its value cell\n", line, lit);
        EXPECT_GE(lit, kRecordDigitPixels / 2) << "stat line " << line << " shows no value";
    }
}

// G opens the stat window the panel manager keeps under its command: its frame, title and the stat
// tree show over the world, and the second press closes it.
TEST_F(TestWorldKeyedWindows, theStatKeyInTheWorldShouldOpenTheStatWindowWithItsStatTreeAndCloseItOnTheSecondPress)
{
    using S = StatWindowFrame;
    // X's key symbol of the letter G (XK_g), bound to the stat window's command.
    KeyOpenedWindow keyed{0x0067, "Panel manager: command 0x100000FB opens window 0x10002826",
                      "Panel manager: command 0x100000FB closes window 0x10002826", "stat-window", "stat window",
                      S::kWidth * S::kHeight - S::kTreeWidth * S::kTreeHeight, &StatWindowFramePixels,
                      &StatWindowTitlePixels};
    keyed.inspect = &InspectStatTree;
    // The window sets its stat tree panel up as it first opens: the heading and its three lines.
    keyed.opened = "Game window 0x10002826: stat tree panel set up with 4 rows";
    OpenAndCloseByKey(keyed);
}

// The mount window's frame (its dark brown around the two panels), its title's line, the mount
// display's blue inside it with the appearance panel's grey beside it and, on the display, the mode indicator in the colour of page 3 (the page the
// display starts on with the player there) and of no other page.
int MountWindowFramePixels(const Picture& picture)
{
    using M = MountWindowFrame;
    return testsupport::PixelsNear(picture, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
}

int MountWindowTitlePixels(const Picture& picture)
{
    using M = MountWindowFrame;
    return LitPixels(picture, M::kX + M::kTitleX, M::kY + M::kTitleY, M::kTitleWidth, M::kTitleHeight);
}

void InspectMountDisplay(const Picture& picture)
{
    using M = MountWindowFrame;
    const int x = M::kX + M::kDisplayX, y = M::kY + M::kDisplayY;
    const int side = M::kIndicatorSide, square = side * side;
    EXPECT_GE(testsupport::PixelsNear(picture, x, y, M::kDisplayWidth, M::kDisplayHeight, M::kDisplayColour),
              (M::kDisplayWidth * M::kDisplayHeight - square) / 2)
        << "the mount display does not show inside the mount window";
    EXPECT_GE(testsupport::PixelsNear(picture, M::kX + M::kAppearanceX, M::kY + M::kAppearanceY, M::kAppearanceWidth,
                                      M::kAppearanceHeight, M::kAppearanceColour),
              M::kAppearanceWidth * M::kAppearanceHeight / 2)
        << "the mount appearance panel does not show beside the display";
    const int ix = x + M::kIndicatorX, iy = y + M::kIndicatorY;
    EXPECT_GE(testsupport::PixelsNear(picture, ix, iy, side, side, M::kPageColours[2]), square / 2)
        << "the mode indicator does not show page 3";
    for (int page = 0; page < 2; ++page)
        EXPECT_LT(testsupport::PixelsNear(picture, ix, iy, side, side, M::kPageColours[page]), square / 10)
            << "the mode indicator shows page " << page + 1;
}

// R opens the mount windows' panel the panel manager keeps under its command: its frame, title
// and the mount display with its mode indicator on page 3 show over the world; the second press
// closes it.
TEST_F(TestWorldKeyedWindows, theMountKeyInTheWorldShouldOpenTheMountWindowOnPageThreeAndCloseItOnTheSecondPress)
{
    using M = MountWindowFrame;
    // X's key symbol of the letter R (XK_r), bound to the mount windows' command.
    KeyOpenedWindow keyed{0x0072, "Panel manager: command 0x10000230 opens window 0x10003064",
                      "Panel manager: command 0x10000230 closes window 0x10003064", "mount-window", "mount window",
                      M::kWidth * M::kHeight - M::kDisplayWidth * M::kDisplayHeight -
                          M::kAppearanceWidth * M::kAppearanceHeight,
                      &MountWindowFramePixels,
                      &MountWindowTitlePixels};
    keyed.inspect = &InspectMountDisplay;
    keyed.opened = "gmTopicPanel: open on topic 0x1000306C";
    OpenAndCloseByKey(keyed);
}

// "/mount" typed into the chat input asks for the mount windows' panel by its element: it opens
// over the world with the mount display on page 3, as R opens it.
TEST_F(TestWorldScreenshotShared, theMountCommandShouldOpenTheMountWindowOnPageThree)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player")) << Everything();
    const Picture before = ShotOnceShown("test-world-mount-command-before.jpg", window, InterfacePanelShows);
    const std::string topic = "gmTopicPanel: open on topic 0x1000306C";
    const int topicBefore = Occurrences(topic);
    ASSERT_NO_FATAL_FAILURE(Command("/mount"));
    ASSERT_TRUE(WaitForAnother(topic, topicBefore)) << Everything();
    using M = MountWindowFrame;
    const int frameArea =
        M::kWidth * M::kHeight - M::kDisplayWidth * M::kDisplayHeight - M::kAppearanceWidth * M::kAppearanceHeight;
    const Picture open = ShotUntil("test-world-mount-command.jpg", window,
                                   [&](const Picture& shot) { return MountWindowFramePixels(shot) >= frameArea / 2; });
    EXPECT_LT(MountWindowFramePixels(before), frameArea / 10) << "the mount window showed before the command";
    EXPECT_GE(MountWindowFramePixels(open), frameArea / 2) << "the mount window's frame does not show";
    InspectMountDisplay(open);
    CloseByEscape(
        "test-world-mount-command-closed.jpg",
        [&](const Picture& shot) { return MountWindowFramePixels(shot) < frameArea / 10; }, "the mount window");
}

int ToggleWindowFramePixels(const Picture& picture)
{
    using T = ToggleWindowFrame;
    return testsupport::PixelsNear(picture, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
}

int ToggleWindowViewPixels(const Picture& picture)
{
    using T = ToggleWindowFrame;
    return testsupport::PixelsNear(picture, T::kX + T::kViewX, T::kY + T::kViewY, T::kViewWidth, T::kViewHeight,
                                   T::kViewColour);
}

// "/toggles" typed into the chat input has the scripts open their two-choice window on the
// player's own record: its frame and record view show over the world, and it stays open (no
// range watch follows the player's own character).
TEST_F(TestWorldScreenshotShared, theTogglesCommandShouldOpenTheScriptsTwoChoiceWindow)
{
    const testsupport::XWindowInfo& window = Window();
    const Picture before = ShotOnceShown("test-world-toggles-command-before.jpg", window, InterfacePanelShows);
    const std::string opened = "gmToggleOptionsHandler::Open: opened for 0x0200000000000001, window shown";
    const int openedBefore = Occurrences(opened);
    ASSERT_NO_FATAL_FAILURE(Command("/toggles"));
    ASSERT_TRUE(WaitForAnother(opened, openedBefore)) << Everything();
    using T = ToggleWindowFrame;
    const int viewArea = T::kViewWidth * T::kViewHeight;
    const int frameArea = T::kWidth * T::kHeight - viewArea - T::kSingleWidth * T::kSingleHeight;
    const Picture open = ShotUntil("test-world-toggles-command.jpg", window, [&](const Picture& shot) {
        return ToggleWindowFramePixels(shot) >= frameArea / 2 && ToggleWindowViewPixels(shot) >= viewArea / 2;
    });
    EXPECT_LT(ToggleWindowFramePixels(before), frameArea / 10) << "the two-choice window showed before the command";
    EXPECT_GE(ToggleWindowFramePixels(open), frameArea / 2) << "the two-choice window's frame does not show";
    EXPECT_GE(ToggleWindowViewPixels(open), viewArea / 2) << "the record view does not show inside the window";
    // The record offers two choices: the choice row shows the first choice's name in its left
    // half and the second's in its right half, where the single box's name does not reach.
    {
        const int rowY = T::kY + T::kSingleY, half = T::kChoiceWidth;
        const int first = LitPixels(open, T::kX + T::ChoiceX(0), rowY, half, T::kSingleHeight);
        const int second = LitPixels(open, T::kX + T::ChoiceX(2), rowY, half, T::kSingleHeight);
        const int secondBefore = LitPixels(before, T::kX + T::ChoiceX(2), rowY, half, T::kSingleHeight);
        std::printf("Two-choice window: %d lit pixels in the first choice, %d in the second (%d before)\n", first,
                    second, secondBefore);
        EXPECT_GE(first, 20) << "the first choice's box does not show its name";
        EXPECT_GE(second, 20) << "the second choice's box does not show its name";
        EXPECT_LT(secondBefore, 20) << "the second choice's place was lit before the window opened";
    }
    // The controlled entity panel was made from its layout and hid itself: the player operates nothing.
    using C = Shown<ControlledPanelFrame>;
    EXPECT_LT(testsupport::PixelsNear(open, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour),
              C::kWidth * C::kHeight / 10)
        << "the controlled entity panel shows while nothing is operated";
    CloseByEscape(
        "test-world-toggles-command-closed.jpg",
        [&](const Picture& shot) { return ToggleWindowFramePixels(shot) < frameArea / 10; }, "the two-choice window");
}

// "/placement" typed into the chat input has the scripts begin a placement: the offer window's
// handler hears the notice, its placement view begins the placement, and the window shows its
// frame and view over the world.
// Own client: its server places an object of its own after entry.
TEST_F(TestWorldScreenshot, thePlacementCommandShouldOpenTheOfferWindowWithItsPlacementView)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                          "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
    AddChatServerOptions(arguments, chat.GetPort());
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    using P = PlacementWindowFrame;
    const auto framePixels = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour);
    };
    const auto viewPixels = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX + P::kViewX, P::kY + P::kViewY, P::kViewWidth, P::kViewHeight,
                                       P::kViewColour);
    };
    const int viewArea = P::kViewWidth * P::kViewHeight;
    const int frameArea = P::kWidth * P::kHeight - viewArea;
    const Picture before = ShotOnceShown("test-world-placement-command-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/placement"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel: placement 0x0000000700000031 began on 0x0200000000000001 (slot kind 5, "
                           "nothing placed)"))
        << Everything();
    // The view watched the player from the start, whether the login finished before the window
    // was made or after; its slot holds the placement's item with the icon a container's
    // placement drop reads: state 8 and the slot kind.
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: watches the player 0x0200000000000001")) << Everything();
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: the slot's icon holds its item in state 8, slot kind 5"))
        << Everything();
    ASSERT_TRUE(WaitForLog("gmOfferHandler::Open: opened for 0x0200000000000001, window shown")) << Everything();
    const Picture open = ShotUntil("test-world-placement-command.jpg", window, [&](const Picture& shot) {
        return framePixels(shot) >= frameArea / 2 && viewPixels(shot) >= viewArea / 2;
    });
    EXPECT_LT(framePixels(before), frameArea / 10) << "the offer window showed before the command";
    EXPECT_LT(viewPixels(before), viewArea / 10) << "the placement view showed before the command";
    EXPECT_GE(framePixels(open), frameArea / 2) << "the offer window's frame does not show";
    EXPECT_GE(viewPixels(open), viewArea / 2)
        << "PlacementAdjustPanel: the placement view does not show inside the window";
    // The window's X ends the placement: the scripts take its close.
    const int closeX = P::kX + P::kWidth - 28 + 10, closeY = P::kY + 8 + 10;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, closeX, closeY));
    EXPECT_TRUE(WaitForLog("gmOfferHandler::Close: closed (close button)")) << Everything();
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: placement 0x0000000700000031 ended, slot kind 5 (the close "
                           "script took it)"))
        << Everything();

    // A placement with an object placed that the client does not hold yet: the view waits for it
    // and binds it once the server makes it, with the rotation and offset sliders the scripts
    // allow; a drag along the rotation slider turns it.
    // The input line has had the focus once already: the wait is for its taking it again.
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    const std::size_t focusBefore = testsupport::TextCount(LogPath(), focused).Count();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), focused, focusBefore, m_client, kShotStepLimit))
        << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/placed"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel: placement 0x0000000700000032 began on 0x5000000000000040 (slot kind 6, "
                           "placed)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: waits for the placed object 0x50000000000000B0"))
        << Everything();
    // Due at once, a character made as the walker is; the position waits in the client for the
    // object it places.
    m_server.SendAfterEntry(MakeCreateObject(scripts::kWalkerScriptObject), kPlacedObject, 0ms, true);
    m_server.SendAfterEntry(MakePositionEvent(PlayerBlock(), 98.0f, 100.0f, 10.0f), kPlacedObject, 0ms, true);
    ASSERT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: bound the placed object 0x50000000000000B0 (rotation mode "
                           "1, 3 of 3 offset sliders shown)"))
        << Everything();
    // The drag goes to the sliders once the window holding them is drawn.
    WindowUntil(window, [&](const Picture& shot) {
        return framePixels(shot) >= frameArea / 2 && viewPixels(shot) >= viewArea / 2;
    }, "the offer window with its placement view");
    const int barX = P::kX + P::kViewX + P::kBarX + P::kBarWidth / 4;
    const int resetX = P::kX + P::kViewX + P::kResetX + P::kResetSize / 2;
    const auto barY = [&](int y) { return P::kY + P::kViewY + y + P::kBarHeight / 2; };
    // A drag along the second offset bar moves the object in the anchor's frame; its axis's reset
    // and the rotation's reset put both back.
    ASSERT_TRUE(testsupport::DragInWindow(m_display, window.id, 1, barX, barY(P::kOffsetY[1]), P::kBarWidth / 2, 0));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: moves 0x50000000000000B0 to (")) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, resetX, barY(P::kOffsetY[1])));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: resets offset axis 1 of 0x50000000000000B0")) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, resetX, barY(P::kRotationY)));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: resets the turn of 0x50000000000000B0")) << Everything();
    ASSERT_TRUE(testsupport::DragInWindow(m_display, window.id, 1, barX, barY(P::kRotationY), P::kBarWidth / 2, 0));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: turns 0x50000000000000B0 by ")) << Everything();
    ASSERT_TRUE(testsupport::DragInWindow(m_display, window.id, 1, barX, barY(P::kOffsetY[0]), P::kBarWidth / 2, 0));
    // The close keeps the turn and the offset: the scripts take both before they take the close.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, closeX, closeY));
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: keeps the turn of 0x50000000000000B0 by ")) << Everything();
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: keeps the offset of 0x50000000000000B0 at (")) << Everything();
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        for (const char* kept : {"keeps the turn of 0x50000000000000B0", "keeps the offset of 0x50000000000000B0"}) {
            const std::size_t at = log.find(kept);
            ASSERT_NE(at, std::string::npos) << Everything();
            const std::string line = log.substr(at, log.find('\n', at) - at);
            EXPECT_NE(line.find(", slot kind 6 (the scripts took it)"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(WaitForLog("PlacementAdjustPanel 0x1000124C: placement 0x0000000700000032 ended, slot kind 6 (the close "
                           "script took it)"))
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// The launcher's pins: pixels of their bright orange (lit as the ground is: red near full, green
// about half and no blue; the camp fire's flames have less green and more blue), and where they
// stand: the rows they cover and their middle.
struct PinRegion {
    int pixels = 0, top = 0, bottom = -1, left = 0, right = -1;
    double middleX = 0.0, middleY = 0.0;
};
PinRegion PinPixels(const Picture& picture, int top, int bottom)
{
    PinRegion pins;
    double sumX = 0.0, sumY = 0.0;
    for (int y = std::max(top, 0); y < bottom && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red <= 180 || green <= 120 || green >= 200 || blue >= 28 || red <= green + 40) continue;
            if (pins.pixels == 0) {
                pins.top = y;
                pins.left = pins.right = x;
            }
            pins.bottom = y;
            pins.left = std::min(pins.left, x);
            pins.right = std::max(pins.right, x);
            ++pins.pixels;
            sumX += x;
            sumY += y;
        }
    if (pins.pixels > 0) {
        pins.middleX = sumX / pins.pixels;
        pins.middleY = sumY / pins.pixels;
    }
    return pins;
}

// The walker the player operates is a launcher: once the controlled entity panel binds it, an
// orange pin stands on the ground where each of its three projectiles would land, ahead of the
// walker's path, and when the server lowers the launcher's power the pins move nearer to it (lower
// in the view). The lowest quarter of the view stays ground throughout.
// Own client: its server starts the operated launcher, held for the client's cue.
TEST_F(TestWorldScreenshot, theOperatedLaunchersAimMarkersShouldStandOnTheGroundAndMoveWhenItsPowerChanges)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    QueueTestWorldLauncher(m_server);
    // The operate start (and what follows it) waits for the picture before it, and the power's
    // change for the picture of the first pins, which brings it forward.
    m_server.HoldForCue(kOperateStartHeldAt);
    m_server.HoldForCue(kLauncherAimChangeAfter, testsupport::TestWorldServer::EarlyCue::kBringsTheMomentForward);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-aim-markers-before.jpg", window, InterfacePanelShows);
    m_server.Cue();
    const std::string placed = "ProjectileAimMarkers: 3 markers placed";
    ASSERT_TRUE(WaitForLog(placed)) << Everything();
    constexpr int kPinPixels = 150;
    const int groundTop = before.height / 6, lowestQuarter = before.height * 3 / 4;
    // However late a loaded machine draws the pins, the picture is the first that shows them.
    const Picture aimed = ShotUntil("test-world-aim-markers.jpg", window, [&](const Picture& p) {
        return PinPixels(p, groundTop, lowestQuarter).pixels >= kPinPixels;
    });
    // The second placement round follows the power's change.
    const auto rounds = [&]() {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        int count = 0;
        for (auto at = log.find(placed); at != std::string::npos; at = log.find(placed, at + 1))
            ++count;
        return count;
    };
    ASSERT_EQ(rounds(), 1) << "the first picture came after the power's change" << Everything();
    m_server.Cue();
    const auto deadline = testsupport::Deadline(kShotStepLimit);
    while (rounds() < 2 && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
        std::this_thread::sleep_for(100ms);
    ASSERT_GE(rounds(), 2) << "the pins were not placed again after the power changed" << Everything();
    const double aimedMiddleY = PinPixels(aimed, groundTop, lowestQuarter).middleY;
    const Picture moved = ShotUntil("test-world-aim-markers-moved.jpg", window, [&](const Picture& p) {
        const PinRegion pins = PinPixels(p, groundTop, lowestQuarter);
        return pins.pixels >= kPinPixels && pins.middleY > aimedMiddleY + 8.0;
    });
    ASSERT_EQ(aimed.height, moved.height);
    // The ground's part of the view: below the interface's bars along the top, above the lowest
    // quarter.
    const PinRegion none = PinPixels(before, groundTop, before.height);
    const PinRegion first = PinPixels(aimed, groundTop, lowestQuarter);
    const PinRegion second = PinPixels(moved, groundTop, lowestQuarter);
    const int lowFirst = PinPixels(aimed, lowestQuarter, aimed.height).pixels;
    const int lowSecond = PinPixels(moved, lowestQuarter, moved.height).pixels;
    std::printf("Aim markers: %d pin pixels before; aimed %d (rows %d-%d, middle %.0f, %.0f); moved %d (rows %d-%d, "
                "middle %.0f, %.0f); %d and %d in the lowest quarter\n",
                none.pixels, first.pixels, first.top, first.bottom, first.middleX, first.middleY, second.pixels,
                second.top, second.bottom, second.middleX, second.middleY, lowFirst, lowSecond);
    EXPECT_LT(none.pixels, kPinPixels / 5) << "orange pins showed before the launcher was bound";
    EXPECT_GE(first.pixels, kPinPixels) << "no pins on the ground after the bind" << Everything();
    EXPECT_GE(second.pixels, kPinPixels) << "no pins on the ground after the power changed";
    EXPECT_EQ(lowFirst, 0) << "pins in the lowest quarter of the view";
    EXPECT_EQ(lowSecond, 0) << "pins in the lowest quarter of the view";
    // A lower power lands nearer the walker: the pins come down the view.
    EXPECT_GT(second.middleY, first.middleY + 8.0) << "the pins did not move when the power changed";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// Pixels in a box of the picture that a test of their blue, green and red takes.
template <class Test> int PixelsWhere(const Picture& picture, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = std::max(top, 0); y < bottom && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < right && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (test(pixel[0], pixel[1], pixel[2])) ++count;
        }
    return count;
}
// Pixels in a box of `shown` that a test takes of their blue, green and red and those of the same
// pixel in `plain`, a picture of the same view without what the test looks for.
template <class Test>
int PixelsChangedWhere(const Picture& shown, const Picture& plain, int left, int top, int right, int bottom, Test test)
{
    if (plain.width != shown.width || plain.height != shown.height) return 0;
    int count = 0;
    for (int y = std::max(top, 0); y < bottom && y < shown.height; ++y)
        for (int x = std::max(left, 0); x < right && x < shown.width; ++x) {
            const std::uint8_t* pixel = shown.At(x, y);
            const std::uint8_t* under = plain.At(x, y);
            if (test(pixel[0], pixel[1], pixel[2], under[0], under[1], under[2])) ++count;
        }
    return count;
}
// The pins' sparks: a bright pink blended over what is behind them, so judged against the same
// pixel without them: red and blue rose and green rose far less, unlike the camp fire's yellow or
// the sparks' white-hot middle, and the pixel is pink itself, not a white name over a new colour.
// A fixed colour test alone would hang on the ground's green.
bool SparkPixel(int blue, int green, int red, int plainBlue, int plainGreen, int plainRed)
{
    return red >= 170 && blue >= 150 && green + 10 <= std::min(red, blue) &&
           2 * (green - plainGreen) + 30 <= std::min(red - plainRed, blue - plainBlue);
}
// The pins' flares: a bright blue.
bool FlarePixel(int blue, int green, int red)
{
    return blue >= 200 && blue >= red + 60 && green >= 120;
}

// The launcher's notices as the person at the screen sees them: the pins' pink sparks rise from
// their tips while they aim; the moved notice (the walker has walked five metres east) carries them
// to the right; the shot turns each pin's sparks into a blue flare; the done notices take the pins
// away; the reload brings three new pins with sparks.
// Own client: its server starts the launcher and its notices, held for the client's cues.
TEST_F(TestWorldScreenshot, theLaunchersNoticesShouldCarryItsPinsAlongFlareThemOnTheShotAndTakeThemAway)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    QueueTestWorldLauncher(m_server);
    QueueTestWorldLauncherNotices(m_server);
    // The operate start (and what follows it) waits for the picture before it.
    m_server.HoldForCue(kOperateStartHeldAt);
    // The done notices wait for the shot's picture, the reload for the picture after them.
    m_server.HoldForCue(LauncherNoticeTimes::kDone - 500ms);
    m_server.HoldForCue(LauncherNoticeTimes::kReload - 500ms);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-launcher-before.jpg", window, InterfacePanelShows);
    m_server.Cue();
    const std::string placed = "ProjectileAimMarkers: 3 markers placed";
    const auto rounds = [&]() {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        int count = 0;
        for (auto at = log.find(placed); at != std::string::npos; at = log.find(placed, at + 1))
            ++count;
        return count;
    };
    const auto waitFor = [&](const auto& ready) {
        const auto deadline = testsupport::Deadline(kShotStepLimit);
        while (!ready() && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(100ms);
        return ready();
    };
    constexpr int kPinPixels = 150, kEffectPixels = 60;
    const int groundTop = before.height / 6, lowestQuarter = before.height * 3 / 4;
    // The effects rise over the pins: a box from well above their tips down to their feet around
    // their middle, left of the controlled entity panel.
    struct Box {
        int left, top, right, bottom;
    };
    const auto over = [&](const PinRegion& pins) {
        const int x = static_cast<int>(pins.middleX), y = static_cast<int>(pins.middleY);
        return Box{x - 100, std::max(groundTop, y - 90), std::min(x + 100, Shown<ControlledPanelFrame>::kX), y + 20};
    };
    const auto count = [](const Picture& p, const Box& b, bool (*test)(int, int, int)) {
        return PixelsWhere(p, b.left, b.top, b.right, b.bottom, test);
    };
    const auto sparks = [](const Picture& shown, const Picture& plain, const Box& b) {
        return PixelsChangedWhere(shown, plain, b.left, b.top, b.right, b.bottom, SparkPixel);
    };
    // Each picture is the first to show what its notice brings: pins with their sparks over a view
    // without them, the flares of the shot, the pins gone.
    const auto pinsWithSparks = [&](const Picture& plain) {
        return [&, plain](const Picture& p) {
            const PinRegion pins = PinPixels(p, groundTop, lowestQuarter);
            return pins.pixels >= kPinPixels && sparks(p, plain, over(pins)) >= kEffectPixels;
        };
    };
    ASSERT_TRUE(waitFor([&] { return rounds() >= 1; })) << Everything();
    const Picture aimed = ShotUntil("test-world-launcher-aimed.jpg", window, pinsWithSparks(before));
    ASSERT_EQ(rounds(), 1) << "the first picture came after the moved notice" << Everything();
    ASSERT_TRUE(waitFor([&] { return rounds() >= 2; })) << "the pins did not follow the moved notice" << Everything();
    const double aimedMiddleX = PinPixels(aimed, groundTop, lowestQuarter).middleX;
    const Picture followed = ShotUntil("test-world-launcher-followed.jpg", window, [&](const Picture& p) {
        const PinRegion pins = PinPixels(p, groundTop, lowestQuarter);
        return pins.pixels >= kPinPixels && pins.middleX > aimedMiddleX + 20.0;
    });
    ASSERT_TRUE(WaitForLog("ProjectileAimMarkers: shot, 3 markers retired")) << Everything();
    const Box firedBox = over(PinPixels(followed, groundTop, lowestQuarter));
    const int flaresBefore = count(followed, firedBox, FlarePixel);
    const Picture shot = ShotUntil("test-world-launcher-shot.jpg", window, [&](const Picture& p) {
        return count(p, firedBox, FlarePixel) >= flaresBefore + kEffectPixels;
    });
    m_server.Cue();
    ASSERT_EQ(testsupport::ReadWholeFile(LogPath()).find("ProjectileAimMarkers: retired marker 0 done"), std::string::npos)
        << "the shot's picture came after the pins were done";
    ASSERT_TRUE(WaitForLog("ProjectileAimMarkers: retired marker 2 done")) << Everything();
    const Picture gone = ShotUntil("test-world-launcher-done.jpg", window, [&](const Picture& p) {
        return PinPixels(p, groundTop, lowestQuarter).pixels < kPinPixels / 2 && InterfacePanelShows(p);
    });
    m_server.Cue();
    ASSERT_EQ(rounds(), 2) << "the done picture came after the reload" << Everything();
    ASSERT_TRUE(waitFor([&] { return rounds() >= 3; })) << "no new pins after the reload" << Everything();
    const Picture reloaded = ShotUntil("test-world-launcher-reloaded.jpg", window, pinsWithSparks(gone));

    const PinRegion none = PinPixels(before, groundTop, lowestQuarter);
    const PinRegion first = PinPixels(aimed, groundTop, lowestQuarter);
    const PinRegion second = PinPixels(followed, groundTop, lowestQuarter);
    const PinRegion fired = PinPixels(shot, groundTop, lowestQuarter);
    const PinRegion done = PinPixels(gone, groundTop, lowestQuarter);
    const PinRegion again = PinPixels(reloaded, groundTop, lowestQuarter);
    // The same box in the picture after the done notices (no pins, no effects, the interface as it
    // is then) counts what else shows there.
    // Sparks are judged against the done picture (the walker has moved on by then, its view is the
    // same as the reload's): pink that shows in the box over what the done picture shows there.
    // What turns pink without any sparks: the picture before the bind over the done one (the view
    // of the aiming pins), and the done picture over the shot's (the sparks went at the shot).
    const Box aimedBox = over(first), followedBox = over(second), reloadedBox = over(again);
    const int sparksAimed = sparks(aimed, gone, aimedBox), sparksBefore = sparks(before, gone, aimedBox);
    const int sparksReloaded = sparks(reloaded, gone, reloadedBox), sparksGone = sparks(gone, shot, reloadedBox);
    const int sparksStayed = sparks(gone, shot, followedBox);
    const int flaresFollowed = count(followed, followedBox, FlarePixel),
              flaresShot = count(shot, followedBox, FlarePixel);
    const int flaresGone = count(gone, followedBox, FlarePixel);
    std::printf("Launcher notices: pins %d before; %d aimed (effect box columns %d-%d, rows %d-%d, middle %.0f, %.0f); "
                "%d followed "
                "(middle %.0f, %.0f); %d shot; %d done; %d reloaded. Sparks %d aimed against %d before the bind, "
                "%d reloaded against %d done; %d stayed after the done notices; flares %d shot against %d followed and "
                "%d done\n",
                none.pixels, first.pixels, aimedBox.left, aimedBox.right, aimedBox.top, aimedBox.bottom, first.middleX,
                first.middleY, second.pixels, second.middleX, second.middleY, fired.pixels, done.pixels, again.pixels,
                sparksAimed, sparksBefore, sparksReloaded, sparksGone, sparksStayed, flaresShot, flaresFollowed,
                flaresGone);
    EXPECT_LT(none.pixels, kPinPixels / 5) << "orange pins showed before the launcher was bound";
    EXPECT_GE(first.pixels, kPinPixels) << "no pins after the bind";
    EXPECT_GE(second.pixels, kPinPixels) << "no pins after the moved notice";
    EXPECT_GT(second.middleX, first.middleX + 20.0) << "the pins did not move right with the walker";
    EXPECT_NEAR(second.middleY, first.middleY, 12.0) << "the pins did not stay as far ahead";
    EXPECT_GE(sparksAimed, sparksBefore + kEffectPixels) << "no sparks over the aiming pins";
    EXPECT_LT(flaresFollowed, flaresGone + kEffectPixels / 2) << "a flare before the shot";
    EXPECT_GE(fired.pixels, kPinPixels / 2) << "the pins went at the shot, not at their done notices";
    EXPECT_GE(flaresShot, flaresFollowed + kEffectPixels) << "no flares on the shot";
    // Stray orange of the walked scene (the walker has moved on by then) stays far below one pin.
    EXPECT_LT(done.pixels, kPinPixels / 2) << "pins stayed after their done notices";
    EXPECT_LT(flaresGone, flaresFollowed + kEffectPixels / 2) << "the flares stayed after the pins went";
    EXPECT_LT(sparksStayed, kEffectPixels / 2) << "sparks showed after the done notices";
    EXPECT_GE(again.pixels, kPinPixels) << "no pins after the reload";
    EXPECT_GE(sparksReloaded, sparksGone + kEffectPixels) << "no sparks over the reloaded pins";
    EXPECT_EQ(PinPixels(aimed, lowestQuarter, aimed.height).pixels, 0) << "pins in the lowest quarter of the view";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// The server's operate start on the walker binds the controlled entity panel: its magenta frame
// shows with the walker's skill entries in one row, each showing the icon its record names: the
// two lone skills' own colours and the group button's blue, each with its whole name under it.
// The player used the first skill as it entered: its icon is darkened from below while its cooldown
// runs (its own hue still showing through, not black) and bare once it is over. A click on the
// second skill uses it: the server hears the use and answers with the skill refresh notice, and
// that skill's icon darkens at once.
// Own client: its server starts the operated entity, held for the client's cue.
TEST_F(TestWorldScreenshot, theServersOperateStartShouldShowTheControlledEntityPanelWithItsSkillSlotIcons)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    AnswerTestWorldSkillUses(m_server);
    // The operate start (and what follows it) waits for the picture before it.
    m_server.HoldForCue(kOperateStartHeldAt);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-controlled-before.jpg", window, InterfacePanelShows);
    m_server.Cue();
    ASSERT_TRUE(WaitForLog("gmControlledEntityPanel::BindEntity: 0x5000000000000040, " +
                           std::to_string(kControlledEntries) + " entries"))
        << Everything();
    using C = Shown<ControlledPanelFrame>;
    const auto frame = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour);
    };
    // Each entry's icon, inside its cell of the row: the lone skills first, then the group. The
    // overlay grows from the icon's lower edge, so the top of an icon stays bare for most of a
    // cooldown and its lowest rows stay covered until the cooldown's last moment.
    const std::uint32_t icons[kControlledEntries] = {kControlledSkillColours[0], kControlledSkillColours[1],
                                                     kControlledGroupColour};
    constexpr int inner = C::kIconSize - 8, strip = 4;
    const auto iconX = [](std::size_t i) {
        return C::kX + C::kEntriesX + static_cast<int>(i) * C::kEntryWidth + C::kIconX + 4;
    };
    constexpr int iconTop = C::kY + C::kEntriesY + C::kIconY + 4,
                  iconBottom = C::kY + C::kEntriesY + C::kIconY + C::kIconSize - 2 - strip;
    const auto lowest = [&](const Picture& shot, std::size_t i, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, iconX(i), iconBottom, inner, strip, colour);
    };
    // An icon's colour under the cooldown's translucent sweep: each channel mixed toward the
    // sweep's by its alpha. Within the pixel match's reach of neither the bare icon nor black,
    // and with the icon's hue (orange stays orange, green stays green).
    const auto swept = [](std::uint32_t icon) {
        const std::uint32_t sweep = C::kCooldownColour, alpha = sweep >> 24;
        std::uint32_t mixed = 0xFF000000;
        for (const int shift : {16, 8, 0}) {
            const std::uint32_t under = (icon >> shift) & 0xFF, over = (sweep >> shift) & 0xFF;
            mixed |= ((under * (255 - alpha) + over * alpha + 127) / 255) << shift;
        }
        return mixed;
    };
    constexpr std::uint32_t black = 0xFF000000;
    const int row = static_cast<int>(kControlledEntries) * C::kEntryWidth * C::kEntryHeight;
    const Picture bound = ShotUntil("test-world-controlled.jpg", window, [&](const Picture& shot) {
        if (frame(shot) < (C::kWidth * C::kHeight - row) / 2) return false;
        for (std::size_t i = 0; i < kControlledEntries; ++i)
            if (testsupport::PixelsNear(shot, iconX(i), iconTop, inner, strip, icons[i]) < inner * strip / 2)
                return false;
        return true;
    });
    int shown = 0;
    for (std::size_t i = 0; i < kControlledEntries; ++i) {
        const int own = testsupport::PixelsNear(bound, iconX(i), iconTop, inner, strip, icons[i]);
        const int magenta = testsupport::PixelsNear(bound, iconX(i), iconTop, inner, inner, C::kColour);
        std::printf(
            "Controlled panel entry %zu: %d icon pixels at the top, %d frame pixels, lowest rows %d bare %d dark\n", i,
            own, magenta, lowest(bound, i, icons[i]), lowest(bound, i, swept(icons[i])));
        EXPECT_GE(own, inner * strip / 2) << "entry " << i << " does not show its icon";
        shown += own >= inner * strip / 2 ? 1 : 0;
    }
    std::printf("Controlled panel: %d frame pixels before, %d bound, %d icons shown\n", frame(before), frame(bound), shown);
    EXPECT_LT(frame(before), C::kWidth * C::kHeight / 10) << "the panel showed before the operate start";
    EXPECT_GE(frame(bound), (C::kWidth * C::kHeight - row) / 2) << "the bound panel does not show" << Everything();
    EXPECT_GE(lowest(bound, 0, swept(icons[0])), inner * strip / 2)
        << "the first skill's cooldown does not show as its icon darkened";
    EXPECT_LT(lowest(bound, 0, black), inner * strip / 4) << "the first skill's cooldown hides its icon in black";
    EXPECT_LT(lowest(bound, 0, icons[0]), inner * strip / 4) << "the first skill's cooldown does not darken its icon";
    EXPECT_GE(lowest(bound, 1, icons[1]), inner * strip / 2) << "the second skill shows a cooldown it does not have";

    // The first skill's cooldown ends kSkillCooldown after the entry: its slot says so as it clears it.
    char cooled[80];
    std::snprintf(cooled, sizeof cooled, "gmEntitySkillSlot: cooldown over for skill 0x%08X", kControlledSkills[0]);
    EXPECT_TRUE(WaitForLog(cooled)) << Everything();
    const Picture over = ShotUntil("test-world-controlled-cooled.jpg", window, [&](const Picture& shot) {
        return lowest(shot, 0, icons[0]) >= inner * strip / 2;
    });
    std::printf("Controlled panel after the cooldown: lowest rows of the first skill %d bare, %d dark\n",
                lowest(over, 0, icons[0]), lowest(over, 0, swept(icons[0])));
    EXPECT_GE(lowest(over, 0, icons[0]), inner * strip / 2) << "the first skill's cooldown still shows";

    // A click on the second skill's icon.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, iconX(1) + inner / 2, iconTop + inner / 2));
    char cooldown[96];
    std::snprintf(cooldown, sizeof cooldown, "gmEntitySkillSlot: cooldown %.1f s for skill 0x%08X", kSkillCooldown,
                  kControlledSkills[1]);
    ASSERT_TRUE(WaitForLog(cooldown)) << Everything();
    const Picture used = ShotUntil("test-world-controlled-used.jpg", window, [&](const Picture& shot) {
        return lowest(shot, 1, swept(icons[1])) >= inner * strip / 2;
    });
    std::printf("Controlled panel after the click: lowest rows of the second skill %d bare, %d dark\n",
                lowest(used, 1, icons[1]), lowest(used, 1, swept(icons[1])));
    EXPECT_GE(lowest(used, 1, swept(icons[1])), inner * strip / 2)
        << "the used skill's cooldown does not show as its icon darkened";
    EXPECT_LT(lowest(used, 1, black), inner * strip / 4) << "the used skill's cooldown hides its icon in black";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// The bound panel's portrait shows the walker's record in the layout of its kind: the face's
// dark hair over its sandy skin, in the title row; before the operate start neither shows there.
// Own client: its server starts the operated entity, held for the client's cue.
TEST_F(TestWorldScreenshot, theControlledEntityPanelShouldShowTheWalkersPortraitOnceBound)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    // The operate start (and what follows it) waits for the picture before it.
    m_server.HoldForCue(kOperateStartHeldAt);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-portrait-before.jpg", window, InterfacePanelShows);
    m_server.Cue();
    ASSERT_TRUE(WaitForLog("RecordStatusElement: record 0x70000011 shows layout")) << Everything();
    using C = Shown<ControlledPanelFrame>;
    using P = WalkerPortrait;
    // The hair covers the upper 12 of the picture's 32 rows (9 of the portrait's 24), the face the rest.
    constexpr int left = C::kX + C::kPortraitX + 4, width = C::kPortraitSize - 8;
    constexpr int hairTop = C::kY + C::kPortraitY + 2, faceTop = C::kY + C::kPortraitY + 13, rows = 5;
    const auto hair = [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, left, hairTop, width, rows, P::kHairColour);
    };
    const auto face = [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, left, faceTop, width, rows, P::kFaceColour);
    };
    const Picture bound = ShotUntil("test-world-portrait.jpg", window, [&](const Picture& shot) {
        return hair(shot) >= width * rows / 2 && face(shot) >= width * rows / 2;
    });
    std::printf("Portrait: hair %d before, %d bound; face %d before, %d bound\n", hair(before), hair(bound), face(before),
                face(bound));
    EXPECT_GE(hair(bound), width * rows / 2) << "the portrait's hair does not show" << Everything();
    EXPECT_GE(face(bound), width * rows / 2) << "the portrait's face does not show" << Everything();
    EXPECT_LT(face(before), width * rows / 4) << "the portrait showed before the operate start";
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
}

int CollectionWindowFramePixels(const Picture& picture)
{
    using C = CollectionWindowFrame;
    return testsupport::PixelsNear(picture, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour);
}

int CollectionWindowTitlePixels(const Picture& picture)
{
    using C = CollectionWindowFrame;
    return LitPixels(picture, C::kX + C::kTitleX, C::kY + C::kTitleY, C::kTitleWidth, C::kTitleHeight);
}

// The collection panel's normal model view previews the player: the purple of its tunic shows there.
void InspectCollectionPreview(const Picture& picture)
{
    using C = CollectionWindowFrame;
    int tunic = 0;
    for (int y = C::kY + C::kViewY; y < C::kY + C::kViewY + C::kViewHeight && y < picture.height; ++y)
        for (int x = C::kX + C::kViewX; x < C::kX + C::kViewX + C::kViewWidth && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], greenValue = pixel[1], red = pixel[2];
            if (red > 110 && blue > 110 && greenValue + 60 < red && greenValue + 60 < blue) ++tunic;
        }
    std::printf("Collection window: %d tunic pixels in the normal view\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicPixels) << "the collection's model view does not show the player's figure";
}

// B opens the collection window the panel manager keeps under its command: its frame and title
// show, its panel fills its (empty) list and previews the player in its normal model view, and the
// second press closes it.
TEST_F(TestWorldKeyedWindows, theCollectionKeyInTheWorldShouldOpenTheCollectionWindowWithThePlayersPreview)
{
    using C = CollectionWindowFrame;
    // X's key symbol of the letter B (XK_b), bound to the collection window's command.
    KeyOpenedWindow keyed{0x0062, "Panel manager: command 0x100001CF opens window 0x10002834",
                      "Panel manager: command 0x100001CF closes window 0x10002834", "collection-window",
                      "collection window", C::kWidth * C::kHeight - C::kViewWidth * C::kViewHeight,
                      &CollectionWindowFramePixels, &CollectionWindowTitlePixels};
    keyed.inspect = &InspectCollectionPreview;
    keyed.opened = "ModelPreviewElement: element 0x10003D8C shows the model of entity 0x";
    OpenAndCloseByKey(keyed);
}

int ItemCollectionFramePixels(const Picture& picture)
{
    using F = ItemCollectionFrame;
    return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
}

int ItemCollectionTitlePixels(const Picture& picture)
{
    using F = ItemCollectionFrame;
    return LitPixels(picture, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight);
}

// The item collection panel, the collection panel, the active entry display and the reward panel
// each show their own colour inside the frame: their lists are empty.
void InspectItemCollectionPanel(const Picture& picture)
{
    using F = ItemCollectionFrame;
    using C = CollectionRowFrame;
    using D = ItemCollectionData;
    constexpr int kItemRows = static_cast<int>(std::size(D::kItems)) * C::kItemRowHeight * F::kPanelWidth;
    constexpr int kEntryRows = static_cast<int>(std::size(D::kEntries)) * C::kRowHeight * F::kEntriesWidth;
    constexpr int kGroupRow = C::kRowHeight * F::kEntriesWidth;
    constexpr int kMarker = C::kActiveWidth * (C::kRowHeight - 6);
    constexpr int kSelector = F::kRewardsWidth * (F::kRewardsHeight / 2);
    // Each part's own colour where nothing of it is drawn over, and what its data draws over it:
    // the item collection's rows, the collection's group row and entry rows with the one active
    // entry's marker, and the reward selector with its three options. `most` bounds a count from
    // above (0: no bound).
    const struct {
        const char* what;
        int x, y, width, height;
        std::uint32_t colour;
        int least, most;
    } parts[] = {
        {"item collection panel", F::kPanelX, F::kPanelY, F::kPanelWidth, F::kPanelHeight, F::kPanelColour,
         (F::kPanelWidth * F::kPanelHeight - kItemRows) / 2, 0},
        {"item collection row", F::kPanelX, F::kPanelY, F::kPanelWidth, F::kPanelHeight, C::kItemRowColour,
         kItemRows / 2, kItemRows + F::kPanelWidth},
        {"collection panel", F::kEntriesX, F::kEntriesY, F::kEntriesWidth, F::kEntriesHeight, F::kEntriesColour,
         (F::kEntriesWidth * F::kEntriesHeight - kEntryRows - kGroupRow) / 2, 0},
        {"collection group row", F::kEntriesX, F::kEntriesY, F::kEntriesWidth, F::kEntriesHeight, C::kGroupColour,
         kGroupRow / 2, 2 * kGroupRow},
        {"collection entry row", F::kEntriesX, F::kEntriesY, F::kEntriesWidth, F::kEntriesHeight, C::kEntryColour,
         kEntryRows / 2, kEntryRows + kGroupRow},
        {"active entry marker", F::kEntriesX, F::kEntriesY, F::kEntriesWidth, F::kEntriesHeight, C::kActiveColour,
         kMarker / 2, 2 * kMarker},
        {"active entry display", F::kActiveX, F::kActiveY, F::kActiveWidth, F::kActiveHeight, F::kActiveColour,
         F::kActiveWidth * F::kActiveHeight / 2, 0},
        {"reward panel", F::kRewardsX, F::kRewardsY, F::kRewardsWidth, F::kRewardsHeight, F::kRewardsColour,
         (F::kRewardsWidth * F::kRewardsHeight - kSelector) / 2, 0},
        {"reward selector", F::kRewardsX, F::kRewardsY, F::kRewardsWidth, F::kRewardsHeight, C::kSelectorColour,
         kSelector / 2, kSelector + F::kRewardsWidth},
    };
    for (const auto& part : parts) {
        const int shown =
            testsupport::PixelsNear(picture, F::kX + part.x, F::kY + part.y, part.width, part.height, part.colour);
        std::printf("Item collection window: %d %s pixels\n", shown, part.what);
        EXPECT_GE(shown, part.least) << "the " << part.what << " does not show in its window";
        if (part.most != 0) {
            EXPECT_LE(shown, part.most) << "the " << part.what << " shows more than its data gives";
        }
    }
}

// (On a client of its own: its panels write their set-up lines once per client, and the
// collection window's case opens the same panels first.)
// C opens the item collection window the panel manager keeps under its command: its frame and
// title show, its panel shows the player's three collection items as rows against the capacity,
// the collection panel the three owned entries in one group with the active one marked, the
// reward panel the selector of its three options with the value; the second press closes it.
TEST_F(TestWorldScreenshot, theItemCollectionKeyInTheWorldShouldOpenTheItemCollectionWindowWithItsPanel)
{
    using F = ItemCollectionFrame;
    // X's key symbol of the letter C (XK_c), bound to the window's command.
    KeyOpenedWindow keyed{0x0063, "Panel manager: command 0x100001C6 opens window 0x10002828",
                      "Panel manager: command 0x100001C6 closes window 0x10002828", "item-collection-window",
                      "item collection window", F::kWidth * F::kHeight - F::kInnerArea,
                      &ItemCollectionFramePixels, &ItemCollectionTitlePixels};
    keyed.inspect = &InspectItemCollectionPanel;
    keyed.opened = "ItemCollectionPanel: 3 entries, capacity 12";
    keyed.alsoOpened = {"CollectionPanel: 3 entries in 1 groups", "ThresholdRewardPanel: 3 options, value 40"};
    OpenAndCloseByKey(keyed);
}

int RecordListFramePixels(const Picture& picture)
{
    using R = RecordListFrame;
    // The page and its empty list draw nothing of their own: the frame shows through them.
    return testsupport::PixelsNear(picture, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
}

int RecordListTitlePixels(const Picture& picture)
{
    using R = RecordListFrame;
    return LitPixels(picture, R::kX + R::kTitleX, R::kY + R::kTitleY, R::kTitleWidth, R::kTitleHeight);
}

// L opens the record list window the panel manager keeps under its command, with the caption its
// controller wrote into the title, and the second press closes it; the client quits cleanly.
TEST_F(TestWorldKeyedWindows, theRecordListKeyInTheWorldShouldOpenTheRecordListWindowAndCloseItOnTheSecondPress)
{
    // X's key symbol of the letter L (XK_l), bound to the record list's command.
    OpenAndCloseByKey({0x006C, "Panel manager: command 0x1000001B opens window 0x10000954",
                       "Panel manager: command 0x1000001B closes window 0x10000954", "record-list", "record list window",
                       RecordListFrame::kWidth * RecordListFrame::kHeight, &RecordListFramePixels,
                       &RecordListTitlePixels});
}

int WorldMapFramePixels(const Picture& picture)
{
    using F = WorldMapFrame;
    return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
}

int WorldMapTitlePixels(const Picture& picture)
{
    using F = WorldMapFrame;
    return LitPixels(picture, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight);
}

// The instance's map under its fog: the player stands at the map's centre, where the fog has
// cleared and the map's green shows around the player's yellow marker; its corners, where nobody
// went, stay black.
void InspectWorldMapFog(const Picture& picture)
{
    using F = WorldMapFrame;
    const int x = F::kX + F::kMapX, y = F::kY + F::kMapY, side = F::kMapSide, spot = 12, around = 24;
    const int centre = side / 2 - spot / 2, near = side / 2 - around / 2;
    const int marker = F::kPlayerMarkerSide * F::kPlayerMarkerSide;
    EXPECT_GE(testsupport::PixelsNear(picture, x + near, y + near, around, around, F::kMapColour),
              (around * around - marker) / 2)
        << "the map does not show where the player stands";
    EXPECT_GE(testsupport::PixelsNear(picture, x + centre, y + centre, spot, spot, F::kPlayerMarkerColour), marker / 2)
        << "the player's marker is not where the player stands";
    for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{side - spot, 0}, std::pair{0, side - spot},
                                  std::pair{side - spot, side - spot}})
        EXPECT_GE(testsupport::PixelsNear(picture, x + cx, y + cy, spot, spot, 0xFF000000), spot * spot / 2)
            << "the fog does not cover the corner at " << cx << ", " << cy;
    EXPECT_LT(testsupport::PixelsNear(picture, x, y, side, side, F::kColour), side * side / 10)
        << "the map's place shows the frame";
}

static_assert(WorldMapFrame::kFogCells == 64, "the map key case names the fog's cells");

// M opens the world map window the panel manager keeps under its command: the frame with its
// title and the map of the player's instance under its fog, cleared where the player stands; the
// second press closes it.
TEST_F(TestWorldKeyedWindows, theMapKeyInTheWorldShouldOpenTheWorldMapWithItsFogAndCloseItOnTheSecondPress)
{
    // X's key symbol of the letter M (XK_m), bound to the map window's command.
    OpenAndCloseByKey({0x006D, "World map: map 0x1000082D shown, fog ",
                       "Panel manager: command 0x10000041 closes window 0x10000827", "world-map", "world map window",
                       WorldMapFrame::kWidth * WorldMapFrame::kHeight - WorldMapFrame::kMapSide * WorldMapFrame::kMapSide,
                       &WorldMapFramePixels, &WorldMapTitlePixels, false, "World map: instance 0xE1 entered",
                       &InspectWorldMapFog});
}

int BagWindowFramePixels(const Picture& picture)
{
    using B = BagWindowFrame;
    return testsupport::PixelsNear(picture, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
}

int BagWindowTitlePixels(const Picture& picture)
{
    using B = BagWindowFrame;
    return LitPixels(picture, B::kX + B::kTitleX, B::kY + B::kTitleY, B::kTitleWidth, B::kTitleHeight);
}

// The backpack's four slots in the grid's first row, in the five columns the panel starts with:
// one amber face a cell for the first four, none in the fifth.
void InspectBagSlots(const Picture& picture)
{
    using B = BagWindowFrame;
    const int face = B::kSlotSize - 2 * B::kFaceInset;
    for (int cell = 0; cell < 5; ++cell) {
        const int amber = testsupport::PixelsNear(picture, B::kX + B::kGridX + cell * B::kSlotSize, B::kY + B::kGridY,
                                                  B::kSlotSize, B::kSlotSize, B::kSlotColour);
        if (cell < 4)
            EXPECT_GE(amber, face * face / 2) << "slot " << cell + 1 << " does not show";
        else
            EXPECT_LT(amber, face * face / 10) << "a fifth slot shows";
    }
    EXPECT_LT(testsupport::PixelsNear(picture, B::kX + B::kGridX, B::kY + B::kGridY + B::kSlotSize, B::kGridWidth,
                                      B::kGridHeight - B::kSlotSize, B::kSlotColour),
              face * face / 10)
        << "the four slots do not fit in one row";
}

// X shows the bag windows: bag 1's window of the bag layout, titled, with the backpack's four
// slots the server's inventory size gave it; the second press hides it again.
TEST_F(TestWorldKeyedWindows, theBagKeyInTheWorldShouldShowTheBackpackWithItsFourSlotsAndHideItOnTheSecondPress)
{
    using B = BagWindowFrame;
    // X's key symbol of the letter X (XK_x), bound to the in-game root's bag command.
    OpenAndCloseByKey({0x0078, "Bag panel: window 0x10003A9B shown (4 slots)", "Bag panel: window 0x10003A9B hidden (4 slots)",
                       "bags", "bag window", B::kWidth * B::kHeight - 4 * B::kSlotSize * B::kSlotSize,
                       &BagWindowFramePixels, &BagWindowTitlePixels, false, "Inventory: 6 bags shown (9 slots)",
                       &InspectBagSlots});
}

// The block background round the backpack's slot `cell` (of the grid's first row) in `colour`.
int BagBlockGroundPixels(const Picture& picture, int cell, std::uint32_t colour)
{
    using B = BagWindowFrame;
    return testsupport::PixelsNear(picture, B::kX + B::kGridX + cell * B::kSlotSize, B::kY + B::kGridY, B::kSlotSize,
                                   B::kSlotSize, colour);
}

// The bag's block button (a click fires the inventory's block view toggle): the backpack's block
// list shows under its slots, one entry a slot, the first block's two slots on an orange ground
// and the second block's on a green one (two slots a block, as the scripts say); the slots stay
// over them. A second click leaves the block view and the grounds go.
// Own client: it opens the backpack and leaves it open.
TEST_F(TestWorldScreenshot, theBagsBlockButtonShouldShowTheBackpacksTwoBlocksUnderItsSlotsAndHideThemOnTheSecondClick)
{
    using B = BagWindowFrame;
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    WaitForTheWorldDrawn(window);
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, 0x0078));
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    // The cells' grounds are judged absent in a picture of the drawn window.
    const Picture open = ShotUntil("test-world-bag-blocks-before.jpg", window, [](const Picture& shot) {
        return BagWindowFramePixels(shot) >= (B::kWidth * B::kHeight - 4 * B::kSlotSize * B::kSlotSize) / 2 &&
               BagWindowTitlePixels(shot) >= kOptionsTitlePixels;
    });
    const int face = B::kSlotSize - 2 * B::kFaceInset;
    const int ground = B::kSlotSize * B::kSlotSize - face * face;
    const auto clickButton = [&] {
        return testsupport::ClickInWindow(m_display, window.id, 1, B::kX + B::kBlockButtonX + B::kBlockButtonSize / 2,
                                          B::kY + B::kBlockButtonY + B::kBlockButtonSize / 2);
    };
    ASSERT_TRUE(clickButton());
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B in block view (4 block entries, 2 slots a block)"))
        << Everything();
    const Picture blocks = ShotUntil("test-world-bag-blocks.jpg", window, [&](const Picture& shot) {
        for (int cell = 0; cell < 4; ++cell)
            if (BagBlockGroundPixels(shot, cell, B::kBlockColours[cell / kBagBlockSize]) < ground / 4) return false;
        return true;
    });
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("Bag panel: window 0x10003A9B left block view"),
              std::string::npos)
        << "one click, one toggle";
    for (int cell = 0; cell < 4; ++cell) {
        const std::uint32_t own = B::kBlockColours[cell / kBagBlockSize];
        const std::uint32_t other = B::kBlockColours[1 - cell / kBagBlockSize];
        std::printf("Bag block cell %d: %d -> %d pixels of its block's ground, %d of the other's\n", cell,
                    BagBlockGroundPixels(open, cell, own), BagBlockGroundPixels(blocks, cell, own),
                    BagBlockGroundPixels(blocks, cell, other));
        EXPECT_LT(BagBlockGroundPixels(open, cell, own), ground / 10) << "cell " << cell << " had a ground before";
        EXPECT_GE(BagBlockGroundPixels(blocks, cell, own), ground / 4) << "cell " << cell << " shows no ground";
        EXPECT_LT(BagBlockGroundPixels(blocks, cell, other), ground / 10) << "cell " << cell << " shows the other's";
    }
    InspectBagSlots(blocks);
    ASSERT_TRUE(clickButton());
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B left block view")) << Everything();
    const Picture left = ShotUntil("test-world-bag-blocks-left.jpg", window, [&](const Picture& shot) {
        for (int cell = 0; cell < 4; ++cell)
            if (BagBlockGroundPixels(shot, cell, B::kBlockColours[cell / kBagBlockSize]) >= ground / 10) return false;
        return true;
    });
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_LT(BagBlockGroundPixels(left, cell, B::kBlockColours[cell / kBagBlockSize]), ground / 10)
            << "cell " << cell << " kept its ground after the block view";
    InspectBagSlots(left);
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// A character requested for the alternate play mode enters the world under the alternate root,
// and the server's coded message shows in the root's message box: the dialog queue's window, a
// raspberry strip in the middle of the screen with the message's text on its line.
// Own client: a client started into the alternate play mode.
TEST_F(TestWorldScreenshot, theAlternatePlayModesMessageBoxShouldShowTheServersCodedMessage)
{
    using M = MessageBoxFrame;
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    auto* boxed = new Evt_DisplayStringInfo();
    boxed->param = 0x2000000;
    boxed->text.SetLiteral(RefWString(u"The arena opens"), false);
    m_server.SendOnEntry(boxed, testsupport::TestWorldServer::kClientAddress);
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId != 0xDC) return;
        auto* granted = new Evt_CharGenSuccess();
        granted->character.id = kFirstCharacter;
        granted->character.name = RefWString(kPlayerName);
        m_server.Send(granted);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_CHARACTER_REQUEST", "alternate"}};
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("gmPVPGameplayUI::ExitPortalSpace_Done: called.")) << Everything();
    ASSERT_TRUE(WaitForLog("UIDialogs: notice 1, dialog ")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    // The box draws a frame or more after the dialog queue took the notice.
    const Picture shot = ShotUntil("test-world-alternate-message-box.jpg", window, [](const Picture& seen) {
        return testsupport::PixelsNear(seen, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour) >=
               M::kWidth * M::kHeight / 2;
    });
    const int frame = testsupport::PixelsNear(shot, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
    const int text = LitPixels(shot, M::kX + M::kTextX, M::kY + M::kTextY, M::kTextWidth, M::kTextHeight);
    const int below = testsupport::PixelsNear(shot, M::kX, M::kY + M::kHeight + 8, M::kWidth, M::kHeight, M::kColour);
    std::printf("Message box: %d frame pixels (%d below it), %d lit text pixels\n", frame, below, text);
    EXPECT_GE(frame, M::kWidth * M::kHeight / 2) << "the message box does not show";
    EXPECT_LT(below, M::kWidth * M::kHeight / 10) << "the box's colour is not the box's own";
    EXPECT_GE(text, kOptionsTitlePixels) << "the message box shows no text";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// In the alternate play mode the server's match state pops the scoreboard up: a brown window
// with its title, the score column's header strip in sky blue and the player's and the
// walker's rows in yellow, each with its score's digits.
// Own client: a client started into the alternate play mode, its server holding the match state.
TEST_F(TestWorldScreenshot, theServersMatchStateShouldPopUpTheScoreboardWithItsRows)
{
    using S = ScoreboardFrame;
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldMatchState(m_server);
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId != 0xDC) return;
        auto* granted = new Evt_CharGenSuccess();
        granted->character.id = kFirstCharacter;
        granted->character.name = RefWString(kPlayerName);
        m_server.Send(granted);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_CHARACTER_REQUEST", "alternate"}};
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog(kMatchStateCue)) << Everything();
    m_server.Cue();
    ASSERT_TRUE(WaitForLog("ScoreboardPanel: shown on entering state 3")) << Everything();
    ASSERT_TRUE(WaitForLog("ScoreboardPanel: 2 row changes, 2 rows")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    // A loaded machine may not have drawn a frame with the panel yet: look again until it shows.
    // The window is read until it does (a screenshot key pressed before the client takes keys is
    // lost), then the client takes its one picture.
    const Picture shot = ShotOnceShown(
        "test-world-scoreboard.jpg", window,
        [](const Picture& p) {
            return testsupport::PixelsNear(p, S::kX, S::kY, S::kWidth, S::kTableY - 4, S::kColour) >=
                   S::kWidth * (S::kTableY - 4) / 2;
        },
        15s);
    const int frame = testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kTableY - 4, S::kColour);
    const int tableX = S::kX + S::kTableX, tableY = S::kY + S::kTableY;
    const int header = testsupport::PixelsNear(shot, tableX, tableY, S::kTableWidth, S::kTableHeight, S::kHeaderColour);
    const int rows = testsupport::PixelsNear(shot, tableX, tableY, S::kTableWidth, S::kTableHeight, S::kRowColour);
    const int text = LitPixels(shot, tableX, tableY, S::kTableWidth, S::kTableHeight);
    const int title = LitPixels(shot, S::kX + 60, S::kY + 10, 200, 20);
    std::printf("Scoreboard: %d frame pixels, %d header, %d row pixels, %d lit table pixels, %d lit title pixels\n",
                frame, header, rows, text, title);
    EXPECT_GE(frame, S::kWidth * (S::kTableY - 4) / 2) << "the scoreboard does not show";
    EXPECT_GE(header, 160 * S::kRowHeight / 2) << "the score column's header does not show";
    // The header row's strip right of its cell, and the two data rows below it.
    EXPECT_GE(rows, (S::kTableWidth - 160 + static_cast<int>(S::kRows) * S::kTableWidth) * S::kRowHeight / 2)
        << "the rows do not show";
    EXPECT_GT(text, 0) << "the rows show no scores";
    EXPECT_GT(title, 0) << "the scoreboard shows no title";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// Bag 2's window: the strip below bag 1's, titled "Bag 2".
int SecondBagFramePixels(const Picture& picture)
{
    using B = BagWindowFrame;
    return testsupport::PixelsNear(picture, B::kX, B::kY + B::kHeight + 4, B::kWidth, B::kOtherHeight, B::kColour);
}

int SecondBagTitlePixels(const Picture& picture)
{
    using B = BagWindowFrame;
    return LitPixels(picture, B::kX + B::kTitleX, B::kY + B::kHeight + 4 + 2, B::kTitleWidth, B::kTitleHeight);
}

// F2 opens bag 2 by its own command (bag 1 stays closed), a second press closes it.
TEST_F(TestWorldKeyedWindows, theSecondBagKeyShouldShowTheSecondBagWindowAloneAndHideItOnTheSecondPress)
{
    using B = BagWindowFrame;
    // F2's key symbol (XK_F2), bound to bag 2's command.
    OpenAndCloseByKey({0xFFBF, "Bag panel: window 0x10003A9D shown (1 slots)",
                       "Bag panel: window 0x10003A9D hidden (1 slots)", "second-bag", "second bag window",
                       B::kWidth * B::kOtherHeight - B::kTitleWidth * B::kTitleHeight - B::kSlotSize * B::kSlotSize, &SecondBagFramePixels,
                       &SecondBagTitlePixels, false, "Inventory: 6 bags shown (9 slots)",
                       [](const Picture& open) {
                           EXPECT_LT(BagWindowFramePixels(open), B::kWidth * B::kHeight / 10)
                               << "bag 1 opened with bag 2";
                       }});
}

// The roster's rows in the open social window: one amber bar a member of the organisation, one
// under the other, each with its name lit at its left, and no bar below the last.
void InspectRosterRows(const Picture& picture)
{
    using S = SocialWindowFrame;
    const int left = S::kX + S::kListX, top = S::kY + S::kListY;
    // The bar's right part, clear of the name.
    const int barX = left + S::kNameX + S::kNameWidth + 8, barWidth = S::kListWidth - S::kNameX - S::kNameWidth - 16;
    const int barArea = barWidth * (S::kRowHeight - 6);
    const int members = static_cast<int>(std::size(scripts::kOrganisationMembers));
    for (int row = 0; row <= members; ++row) {
        const int y = top + row * S::kRowHeight;
        const int bar = testsupport::PixelsNear(picture, barX, y + 3, barWidth, S::kRowHeight - 6, S::kRowColour);
        const int name = LitPixels(picture, left + S::kNameX, y, S::kNameWidth, S::kRowHeight);
        std::printf("Roster row %d: %d of %d bar pixels, %d lit name pixels\n", row, bar, barArea, name);
        if (row < members) {
            EXPECT_GE(bar, barArea * 3 / 4) << "roster row " << row << " does not show";
            EXPECT_GE(name, kOptionsTitlePixels) << "roster row " << row << " shows no name";
        } else {
            EXPECT_LT(bar, barArea / 10) << "a row shows below the last member";
        }
    }
}

int CraftingFramePixels(const Picture& picture)
{
    using C = CraftingFrame;
    return testsupport::PixelsNear(picture, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour);
}

int CraftingTabLabelPixels(const Picture& picture)
{
    using C = CraftingFrame;
    return LitPixels(picture, C::kX + 12, C::kY + 32, C::kTabLabelWidth, 20);
}

// N opens the crafting window the panel manager keeps under its command: its frame and the first
// tab's label, the name of the player's profession (the window reads it when it opens); the
// second press closes it.
TEST_F(TestWorldKeyedWindows, theCraftingKeyInTheWorldShouldOpenTheCraftingWindowWithItsProfessionTabAndCloseItOnTheSecondPress)
{
    // X's key symbol of the letter N (XK_n), bound to the crafting window's command.
    OpenAndCloseByKey({0x006E, "Panel manager: command 0x10000040 opens window 0x10000674",
                       "Panel manager: command 0x10000040 closes window 0x10000674", "crafting", "crafting window",
                       CraftingFrame::kWidth * CraftingFrame::kHeight, &CraftingFramePixels, &CraftingTabLabelPixels});
}

int RecordCollectionFramePixels(const Picture& picture)
{
    using RC = RecordCollectionFrame;
    return testsupport::PixelsNear(picture, RC::kX, RC::kY, RC::kWidth, RC::kHeight, RC::kColour);
}

int RecordCollectionTitlePixels(const Picture& picture)
{
    using RC = RecordCollectionFrame;
    return LitPixels(picture, RC::kX + RC::kTitleX, RC::kY + RC::kTitleY, RC::kTitleWidth, RC::kTitleHeight);
}

// U switches the hosted panel window that holds the record collection panel: its frame and
// caption show over the world, and the second press hides it.
TEST_F(TestWorldKeyedWindows, theRecordCollectionKeyInTheWorldShouldShowTheHostedRecordCollectionWindowAndHideItOnTheSecondPress)
{
    // X's key symbol of the letter U (XK_u), bound to the hosted panel window's command.
    OpenAndCloseByKey({0x0075, "Panel manager: command 0x1000004A shows its panel",
                       "Panel manager: command 0x1000004A hides its panel", "record-collection",
                       "record collection window", RecordCollectionFrame::kWidth * RecordCollectionFrame::kHeight,
                       &RecordCollectionFramePixels, &RecordCollectionTitlePixels});
}

// K opens the social window the panel manager keeps under its command: the window the social
// window's controller made from the data's layout shows over the world with its title, and the
// second press closes it. The chat server's line has brought the player's organisation by then,
// so the window opens on its roster tab with a row for each member.
// Own client: it reads the roster's one empty state at the player's arrival.
TEST_F(TestWorldScreenshot, theSocialWindowKeyInTheWorldShouldOpenTheSocialWindowAndCloseItOnTheSecondPress)
{
    const std::string arrived = "Roster panel: " + std::to_string(std::size(scripts::kOrganisationMembers)) +
                                " members, organisation shown";
    // X's key symbol of the letter K (XK_k), bound to the social window's command.
    OpenAndCloseByKey({0x006B, "Panel manager: command 0x10000035 opens window 0x10000ABE",
                       "Panel manager: command 0x10000035 closes window 0x10000ABE", "social-window", "social window",
                       SocialWindowFrame::kWidth * SocialWindowFrame::kHeight, &SocialWindowFramePixels,
                       &SocialWindowTitlePixels, true, arrived.c_str(), &InspectRosterRows});
    // Before the organisation came the tab showed its empty state, once, at the player's arrival.
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::string empty = "Roster panel: 0 members, empty state shown";
    std::size_t seen = 0;
    for (auto at = log.find(empty); at != std::string::npos; at = log.find(empty, at + 1))
        ++seen;
    EXPECT_EQ(seen, 1u) << log;
    EXPECT_NE(log.find(arrived), std::string::npos) << log;
}


// The wallet page's frame (its blue) and the green bars of its currency rows.
int WalletFramePixels(const Picture& picture)
{
    using W = WalletFrame;
    return testsupport::PixelsNear(picture, W::kX, W::kY, W::kWidth, W::kHeight, W::kColour);
}

int WalletRowPixels(const Picture& picture)
{
    using W = WalletFrame;
    return testsupport::PixelsNear(picture, W::kX + W::kTreeX, W::kY + W::kTreeY, W::kTreeWidth, W::kTreeHeight,
                                   W::kRowColour);
}

// The green bars one under the other in the wallet's tree, counted in row heights: the lines
// whose width is mostly the rows' green (their texts and icons take the rest) from the first to
// the last, none of them missing.
int WalletRowBars(const Picture& picture)
{
    using W = WalletFrame;
    int first = -1, last = -1, lines = 0;
    for (int y = W::kY + W::kTreeY; y < W::kY + W::kTreeY + W::kTreeHeight; ++y) {
        if (testsupport::PixelsNear(picture, W::kX + W::kTreeX, y, W::kTreeWidth, 1, W::kRowColour) < W::kTreeWidth / 3)
            continue;
        if (first < 0) first = y;
        last = y;
        ++lines;
    }
    if (first < 0) return 0;
    std::printf("Wallet rows: %d green lines from %d to %d\n", lines, first, last);
    if (lines != last - first + 1) return -1;
    return (lines + W::kRowHeight / 2) / W::kRowHeight;
}

// The chat server's line brings the player's two balances; with the social window open (K),
// "/wallet" typed into the chat input opens its currency wallet page over the world: its frame
// with a green bar for each of the two currencies (under their category header), and no more.
TEST_F(TestWorldScreenshotShared, theWalletCommandShouldOpenTheCurrencyWalletPageWithARowForEachBalance)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("Currency wallet page: 2 currency rows in 2 categories")) << Everything();
    const Picture before = ShotOnceShown("test-world-wallet-before.jpg", window, InterfacePanelShows);
    // The page is one of the social window's: K opens the window (on its roster tab) first.
    const std::string social = "Panel manager: command 0x10000035 opens window 0x10000ABE";
    const std::string walletOpen = "Currency wallet page: open with 2 currency rows";
    const int socialBefore = Occurrences(social), walletOpenBefore = Occurrences(walletOpen);
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, 0x006B));
    ASSERT_TRUE(WaitForAnother(social, socialBefore)) << Everything();
    ASSERT_NO_FATAL_FAILURE(Command("/wallet"));
    ASSERT_TRUE(WaitForAnother(walletOpen, walletOpenBefore)) << Everything();
    using W = WalletFrame;
    const int frameArea = W::kWidth * W::kHeight;
    const Picture open = ShotUntil("test-world-wallet.jpg", window, [&](const Picture& shot) {
        return WalletFramePixels(shot) + WalletRowPixels(shot) >= frameArea / 2 && WalletRowBars(shot) == 2;
    });
    const int frame = WalletFramePixels(open), green = WalletRowPixels(open), bars = WalletRowBars(open);
    std::printf("Wallet page: %d frame pixels before, %d open; %d row pixels before, %d open in %d bars\n",
                WalletFramePixels(before), frame, WalletRowPixels(before), green, bars);
    EXPECT_LT(WalletFramePixels(before) + WalletRowPixels(before), frameArea / 10)
        << "the wallet showed before the command";
    EXPECT_GE(frame + green, frameArea / 2) << "the wallet page's frame does not show";
    EXPECT_EQ(bars, 2) << "the wallet shows a bar for each of the two balances";
    CloseByEscape(
        "test-world-wallet-closed.jpg",
        [&](const Picture& shot) { return WalletFramePixels(shot) + WalletRowPixels(shot) < frameArea / 10; },
        "the wallet page");
}

// The crafting rows' colours in the first page's list: the tier header, its two progress rows and
// the recipe row.
struct CraftingListPixels {
    int header, progress[2], recipe;
};
CraftingListPixels CraftingListColours(const Picture& picture)
{
    using C = CraftingFrame;
    using CR = CraftingRows;
    const int left = C::kX + CR::kListX, top = C::kY + CR::kListY, height = C::kHeight - 88;
    return {testsupport::PixelsNear(picture, left, top, CR::kListWidth, height, CR::kHeaderColour),
            {testsupport::PixelsNear(picture, left, top, CR::kListWidth, height, CR::kProgressColour[0]),
             testsupport::PixelsNear(picture, left, top, CR::kListWidth, height, CR::kProgressColour[1])},
            testsupport::PixelsNear(picture, left, top, CR::kListWidth, height, CR::kRecipeColour)};
}

int RecipePanelPixels(const Picture& picture)
{
    using C = CraftingFrame;
    return testsupport::PixelsNear(picture, C::kX + C::kPanelX, C::kY + C::kPanelY, C::kPanelWidth, C::kPanelHeight,
                                   C::kPanelColour);
}

int RecordCounterLimitPixels(const Picture& picture)
{
    using RC = RecordCollectionFrame;
    return testsupport::PixelsNear(picture, RC::kX + RC::kLimitX, RC::kY + RC::kLimitY, RC::kLimitSize, RC::kLimitSize,
                                   RC::kLimitColour);
}

// Once the player is ready the crafting window holds the player's profession: N opens it on the
// tier header (its bar over its two progress rows) with the recipe under it, and a press on the
// recipe fills the recipe panel. U then shows the record collection window with its counter
// row's mark (the counter's maximum is below its cap) and the player's record listed under its
// category's header.
// Own client: it leaves the crafting and record windows open, with a chat server of its own.
TEST_F(TestWorldScreenshot, theCraftingWindowShouldListTheProfessionsTierAndRecipeAndTheRecordWindowItsCounter)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                          "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
    AddChatServerOptions(arguments, chat.GetPort());
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Crafting page: profession " + std::to_string(scripts::kCraftingProfession) +
                           ", 1 tier headers with 2 progress rows, 1 recipe rows"))
        << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-crafting-rows-before.jpg", window, InterfacePanelShows);
    // X's key symbols of N and U.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, 0x006E));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x10000040 opens window 0x10000674")) << Everything();
    const Picture open = ShotUntil("test-world-crafting-rows.jpg", window, [](const Picture& shot) {
        const CraftingListPixels seen = CraftingListColours(shot);
        return seen.header >= CraftingRows::kListWidth * CraftingRows::kHeaderHeight / 3 &&
               seen.recipe >= CraftingRows::kListWidth * CraftingRows::kRowHeight / 4;
    });
    const CraftingListPixels shut = CraftingListColours(before), shown = CraftingListColours(open);
    std::printf("Crafting rows: header %d -> %d, progress %d/%d -> %d/%d, recipe %d -> %d pixels\n", shut.header,
                shown.header, shut.progress[0], shut.progress[1], shown.progress[0], shown.progress[1], shut.recipe,
                shown.recipe);
    using C = CraftingFrame;
    using CR = CraftingRows;
    EXPECT_LT(shut.header + shut.progress[0] + shut.progress[1] + shut.recipe, 40) << "rows showed before N";
    EXPECT_GE(shown.header, CR::kListWidth * CR::kHeaderHeight / 3) << "the tier header does not show";
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(shown.progress[i], CR::kListWidth * CR::kProgressHeight / 3) << "progress row " << i << " does not show";
    EXPECT_GE(shown.recipe, CR::kListWidth * CR::kRowHeight / 4) << "the recipe row does not show";
    EXPECT_LT(RecipePanelPixels(open), C::kPanelWidth * C::kPanelHeight / 10) << "the recipe panel showed unchosen";
    // A press on the recipe row (under the tier header and its progress rows) chooses it: the
    // recipe panel fills with the recipe and shows, its name on its name line.
    ASSERT_TRUE(testsupport::ClickInWindow(
        m_display, window.id, 1, C::kX + CR::kListX + CR::kListWidth / 2,
        C::kY + CR::kListY + CR::kHeaderHeight + 2 * CR::kProgressHeight + CR::kRowHeight / 2));
    ASSERT_TRUE(WaitForLog("Crafting recipe panel: recipe 0x79000001 shown, 1 ingredients")) << Everything();
    const Picture chosen = ShotUntil("test-world-crafting-recipe.jpg", window, [](const Picture& shot) {
        return RecipePanelPixels(shot) >= CraftingFrame::kPanelWidth * CraftingFrame::kPanelHeight / 2;
    });
    const int panel = RecipePanelPixels(chosen);
    const int name = LitPixels(chosen, C::kX + C::kPanelX + C::kPanelNameX, C::kY + C::kPanelY + C::kPanelNameY,
                               C::kPanelNameWidth, C::kPanelNameHeight);
    std::printf("Recipe panel: %d frame pixels, %d lit name pixels\n", panel, name);
    EXPECT_GE(panel, C::kPanelWidth * C::kPanelHeight / 2) << "the recipe panel does not show";
    EXPECT_GE(name, kOptionsTitlePixels) << "the recipe panel shows no name";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, 0x0075));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x1000004A shows its panel")) << Everything();
    using RC = RecordCollectionFrame;
    const Picture records = ShotUntil("test-world-record-counter.jpg", window, [](const Picture& shot) {
        return RecordCounterLimitPixels(shot) >= RC::kLimitSize * RC::kLimitSize / 2 &&
               testsupport::PixelsNear(shot, RC::kX + RC::kListX, RC::kY + RC::kListY + RC::kEntryHeight,
                                       RC::kListWidth, RC::kEntryHeight,
                                       RC::kRowColour) >= RC::kRowWidth * RC::kEntryHeight / 4;
    });
    std::printf("Record counter mark: %d pixels before, %d shown\n", RecordCounterLimitPixels(before),
                RecordCounterLimitPixels(records));
    EXPECT_LT(RecordCounterLimitPixels(before), RC::kLimitSize * RC::kLimitSize / 10) << "the mark showed before U";
    EXPECT_GE(RecordCounterLimitPixels(records), RC::kLimitSize * RC::kLimitSize / 2)
        << "the counter row's below-the-cap mark does not show";
    // Its record list holds the player's one record: the category's header ("Other") over the
    // record's row, whose title reads the record's level and name.
    const int listX = RC::kX + RC::kListX, listY = RC::kY + RC::kListY;
    const int header = LitPixels(records, listX, listY, RC::kRowWidth, RC::kEntryHeight);
    const int row = testsupport::PixelsNear(records, listX, listY + RC::kEntryHeight, RC::kListWidth, RC::kEntryHeight,
                                            RC::kRowColour);
    const int title = LitPixels(records, listX, listY + RC::kEntryHeight, RC::kListWidth, RC::kEntryHeight);
    std::printf("Record collection list: header text %d -> %d, row %d -> %d, row title %d pixels\n",
                LitPixels(before, listX, listY, RC::kRowWidth, RC::kEntryHeight), header,
                testsupport::PixelsNear(before, listX, listY + RC::kEntryHeight, RC::kListWidth, RC::kEntryHeight,
                                        RC::kRowColour),
                row, title);
    EXPECT_GE(header, kOptionsTitlePixels) << "the record collection's category header shows no text";
    // The row sits under its header, indented by the tree.
    EXPECT_GE(row, RC::kRowWidth * RC::kEntryHeight / 4) << "the record collection's record row does not show";
    EXPECT_GE(title, 2 * kOptionsTitlePixels) << "the record collection's row shows no title";
    // A click on the record's row selects it; Details then opens the side window beside the
    // window, whose details list names the record in its header section.
    EXPECT_LT(
        testsupport::PixelsNear(records, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight, RC::kSideColour),
        RC::kSideWidth * RC::kSideHeight / 10)
        << "the side window showed before Details";
    const int rowX = listX + RC::kRowWidth / 2, rowY = listY + RC::kEntryHeight + RC::kEntryHeight / 2;
    ASSERT_TRUE(testsupport::MovePointerInWindow(m_display, window.id, rowX, rowY));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, rowX, rowY));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, RC::kX + RC::kDetailsX + RC::kDetailsWidth / 2,
                                           RC::kY + RC::kDetailsY + RC::kDetailsHeight / 2));
    {
        char shown[96];
        std::snprintf(shown, sizeof shown, "Record collection: details of record 0x%08X shown",
                      RecordTrackerPlace::kTrackedRecord);
        ASSERT_TRUE(WaitForLog(shown)) << Everything();
        std::snprintf(shown, sizeof shown, "RecordDetailsList: record 0x%08X shown in 1 sections",
                      RecordTrackerPlace::kTrackedRecord);
        ASSERT_TRUE(WaitForLog(shown)) << Everything();
    }
    const Picture sided = ShotUntil("test-world-record-details.jpg", window, [](const Picture& shot) {
        return testsupport::PixelsNear(shot, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight,
                                       RC::kSideColour) >= RC::kSideWidth * RC::kSideHeight / 3;
    });
    using H = RecordDetailsHeaderSection;
    const int sideFrame =
        testsupport::PixelsNear(sided, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight, RC::kSideColour);
    const int sideX = RC::kSideX + RC::kSideListX, sideY = RC::kSideY + RC::kSideListY;
    const int sideHeader =
        testsupport::PixelsNear(sided, sideX, sideY, RC::kSideWidth - 2 * RC::kSideListX, H::kHeight, H::kColour);
    const int sideTitle = LitPixels(sided, sideX, sideY, RC::kSideWidth - 2 * RC::kSideListX, H::kHeight);
    std::printf("Record collection details: frame %d, header %d, title %d pixels\n", sideFrame, sideHeader, sideTitle);
    EXPECT_GE(sideFrame, RC::kSideWidth * RC::kSideHeight / 3) << "RecordPopup: the side window does not show";
    EXPECT_GE(sideHeader, (RC::kSideWidth - 2 * RC::kSideListX) * H::kHeight / 4) << "the details' header does not show";
    EXPECT_GE(sideTitle, 2 * kOptionsTitlePixels) << "the details' header names no record";
    // The side window's X closes it and leaves the record collection window open.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, RC::kSideX + RC::kSideWidth - 18, RC::kSideY + 16));
    const Picture closed = ShotUntil("test-world-record-details-closed.jpg", window, [](const Picture& shot) {
        return testsupport::PixelsNear(shot, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight, RC::kSideColour) <
               RC::kSideWidth * RC::kSideHeight / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight, RC::kSideColour),
              RC::kSideWidth * RC::kSideHeight / 10)
        << "the side window's X does not close it";
    EXPECT_GE(RecordCollectionFramePixels(closed), RC::kWidth * RC::kHeight / 3) << "the record collection window closed too";
    // "Plain" clears the filter bit the record's row carries: the row goes, its header stays; a
    // second press brings the row back.
    const auto rowPixels = [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, listX, listY + RC::kEntryHeight, RC::kListWidth, RC::kEntryHeight,
                                       RC::kRowColour);
    };
    const int toggleX = RC::kX + RC::kFilterX + RC::kFilterWidth / 2, toggleY = RC::kY + RC::kFilterY + RC::kFilterHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, toggleX, toggleY));
    ASSERT_TRUE(WaitForLog("Record collection: filter bit 0x20 cleared")) << Everything();
    const Picture filtered = ShotUntil("test-world-record-collection-filtered.jpg", window, [&](const Picture& shot) {
        return rowPixels(shot) < RC::kRowWidth * RC::kEntryHeight / 10;
    });
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, toggleX, toggleY));
    ASSERT_TRUE(WaitForLog("Record collection: filter bit 0x20 set")) << Everything();
    const Picture unfiltered =
        ShotUntil("test-world-record-collection-unfiltered.jpg", window,
                  [&](const Picture& shot) { return rowPixels(shot) >= RC::kRowWidth * RC::kEntryHeight / 4; });
    std::printf("Record collection filter: row %d -> %d -> %d pixels, header text %d\n", rowPixels(closed),
                rowPixels(filtered), rowPixels(unfiltered), LitPixels(filtered, listX, listY, RC::kRowWidth, RC::kEntryHeight));
    EXPECT_LT(rowPixels(filtered), RC::kRowWidth * RC::kEntryHeight / 10) << "the filtered record's row still shows";
    EXPECT_GE(LitPixels(filtered, listX, listY, RC::kRowWidth, RC::kEntryHeight), kOptionsTitlePixels)
        << "the filter took the category's header too";
    EXPECT_GE(rowPixels(unfiltered), RC::kRowWidth * RC::kEntryHeight / 4) << "the second press does not bring the row back";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// "/offer" typed into the chat input has the walking character open its offers and offer the
// player a record: the NPC offer panel's teal frame and the offer window's orange one show over
// the world, and neither was there before. The panel's item count shows the count the scripts
// keep for the data's item record.
// Own client: the gallery's owner table names it in this suite; it leaves its windows open.
TEST_F(TestWorldScreenshot, theOfferCommandShouldOpenTheNpcOfferPanelAndTheOfferWindow)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    using O = OfferWindowFrame;
    const Picture before = ShotOnceShown("test-world-offer-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/offer"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("NPC offer panel: open for 0x5000000000000040 in record mode")) << Everything();
    ASSERT_TRUE(WaitForLog("Offer window: open for record 0x78000001 from 0x5000000000000040")) << Everything();
    const int area = O::kWidth * O::kHeight;
    const Picture open = ShotUntil("test-world-offer.jpg", window, [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour) >= area / 2;
    });
    const int shownBefore = testsupport::PixelsNear(before, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour);
    const int shown = testsupport::PixelsNear(open, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour);
    std::printf("Offer window: %d frame pixels before, %d open of %d\n", shownBefore, shown, area);
    EXPECT_LT(shownBefore, area / 10) << "the offer window showed before the command";
    EXPECT_GE(shown, area / 2) << "the offer window's frame does not show";
    using N = NpcOfferFrame;
    const int panelArea = N::kWidth * N::kHeight;
    const int panelBefore = testsupport::PixelsNear(before, N::kX, N::kY, N::kWidth, N::kHeight, N::kColour);
    const int panelShown = testsupport::PixelsNear(open, N::kX, N::kY, N::kWidth, N::kHeight, N::kColour);
    std::printf("NPC offer panel: %d frame pixels before, %d open of %d\n", panelBefore, panelShown, panelArea);
    EXPECT_LT(panelBefore, panelArea / 10) << "the NPC offer panel showed before the command";
    EXPECT_GE(panelShown, panelArea / 3) << "the NPC offer panel's frame does not show";
    // The panel bound its item count to the data's item record once the player was ready, and
    // the item package counted it.
    char number[128];
    std::snprintf(number, sizeof number, "ScriptRecordText: element 0x%08X shows %d for record 0x%08X",
                  static_cast<unsigned>(N::kItemNumber), static_cast<int>(N::kItemCount),
                  static_cast<unsigned>(N::kItemRecord));
    EXPECT_TRUE(WaitForLog(number)) << Everything();
    // And it draws that count on the panel's frame: its own rows, which nothing else of the panel
    // covers, hold pixels of the text's ink, unlike the frame's teal.
    const int numberArea = N::kItemNumberWidth * N::kItemNumberHeight;
    const auto numberInk = [&](const Picture& shot) {
        return numberArea - testsupport::PixelsNear(shot, N::kX + N::kItemNumberX, N::kY + N::kItemNumberY,
                                                    N::kItemNumberWidth, N::kItemNumberHeight, N::kColour);
    };
    const Picture counted =
        ShotUntil("test-world-offer-count.jpg", window, [&](const Picture& shot) { return numberInk(shot) >= 12; });
    std::printf("NPC offer panel: %d ink pixels in the item count's frame\n", numberInk(counted));
    EXPECT_GE(numberInk(counted), 12) << "ScriptRecordText (0x10000166), the NPC offer panel's item count, draws no "
                                         "text in its frame";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// "/infopopup" has the scripts give the player's information popup the test data's record: the
// popup makes its window, which was not there before, and the record info sheet inside shows the
// record's title in its title field, the text's ink on the window's violet.
// Own client: the gallery's owner table names it in this suite; it leaves its popup open.
TEST_F(TestWorldScreenshot, theInfoPopupCommandShouldShowTheRecordsTitleInThePopupsSheet)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    using I = InfoPopupPlace;
    const Picture before = ShotOnceShown("test-world-info-popup-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/infopopup"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("gmInfoPopupHandler: the popup shows its window")) << Everything();
    const int area = I::kWidth * I::kHeight;
    const int titleArea = I::kTitleWidth * I::kTitleHeight;
    const auto titleInk = [&](const Picture& shot) {
        return titleArea - testsupport::PixelsNear(shot, I::kX + I::kTitleX, I::kY + I::kTitleY, I::kTitleWidth,
                                                   I::kTitleHeight, I::kColour);
    };
    const Picture open = ShotUntil("test-world-info-popup.jpg", window, [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, I::kX, I::kY, I::kWidth, I::kHeight, I::kColour) >= area / 2 &&
               titleInk(shot) >= 40;
    });
    const int shownBefore = testsupport::PixelsNear(before, I::kX, I::kY, I::kWidth, I::kHeight, I::kColour);
    const int shown = testsupport::PixelsNear(open, I::kX, I::kY, I::kWidth, I::kHeight, I::kColour);
    std::printf("Information popup: %d frame pixels before, %d open of %d; %d ink pixels in the title field\n",
                shownBefore, shown, area, titleInk(open));
    EXPECT_LT(shownBefore, area / 10) << "the information popup showed before the command";
    EXPECT_GE(shown, area / 2) << "the information popup's window does not show";
    EXPECT_GE(titleInk(open), 40) << "RecordInfoSheet (0x100000F8), the information popup's sheet, draws no title in "
                                     "its title field";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// "/message" typed into the chat input puts the test world's message on the in-game root's text
// line: the message lines panel's violet strip shows at the bottom of the screen, and was not
// there before.
// Own client: it leaves the panel its command opened.
TEST_F(TestWorldScreenshot, theMessageCommandShouldShowTheMessageLinesPanel)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    EXPECT_TRUE(WaitForLog("gmMessageLinesHandler: panel made, 7 of 7 lines")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    using M = Shown<MessageLinesFrame>;
    const Picture before = ShotOnceShown("test-world-message-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/message"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    const int area = M::kWidth * M::kHeight;
    const Picture shown = ShotUntil("test-world-message.jpg", window, [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour) >= area / 3;
    });
    const int pixelsBefore = testsupport::PixelsNear(before, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
    const int pixelsShown = testsupport::PixelsNear(shown, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
    std::printf("Message lines: %d strip pixels before, %d after the command of %d\n", pixelsBefore, pixelsShown, area);
    EXPECT_LT(pixelsBefore, area / 10) << "the message lines showed before the command";
    EXPECT_GE(pixelsShown, area / 3) << "the message lines panel does not show";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// A client held on the character screen: its panel shows with the selection page's list, whose
// one row carries the account's character's name, and no character enters the world.
// Own client: a client held at its character screen.
TEST_F(TestWorldScreenshot, theCharacterScreenShouldShowTheSelectionPageWithTheAccountsCharacterInItsList)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "1"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("Character screen: selection section, 1 characters")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the character screen is held; no character is played"))
        << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture shot = WindowUntil(window, [](const Picture& p) {
        using P = CharacterScreenPanel;
        const int besideX = P::kX + P::kSectionX + P::kSectionWidth + 20, besideWidth = P::kX + P::kWidth - besideX - 20;
        return p.width >= P::kX + P::kWidth && p.height >= P::kY + P::kHeight &&
               testsupport::PixelsNear(p, besideX, P::kY + 20, besideWidth, P::kHeight - 40, P::kColour) >=
                   besideWidth * (P::kHeight - 40) * 3 / 4 &&
               testsupport::PixelsNear(p, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour) >=
                   P::kListWidth * P::kRowHeight / 2 &&
               LitPixels(p, P::kRowX + P::kNameX, P::kRowY + P::kNameY, P::kNameWidth, P::kNameHeight) >=
                   kTitlePixels / 4 &&
               LitPixels(p, P::kRowX + P::kDetailX, P::kRowY + P::kNameY, P::kDetailWidth, P::kNameHeight) >=
                   kTitlePixels / 4;
    }, "the character screen's panel with the character's row, name, race and class");
    ASSERT_FALSE(shot.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-screen.ppm", shot);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();

    using P = CharacterScreenPanel;
    ASSERT_GE(shot.width, P::kX + P::kWidth);
    ASSERT_GE(shot.height, P::kY + P::kHeight);
    // The panel's right part, beside the section: its own picture.
    const int besideX = P::kX + P::kSectionX + P::kSectionWidth + 20, besideWidth = P::kX + P::kWidth - besideX - 20;
    const int besideArea = besideWidth * (P::kHeight - 40);
    EXPECT_GE(testsupport::PixelsNear(shot, besideX, P::kY + 20, besideWidth, P::kHeight - 40, P::kColour),
              besideArea * 3 / 4)
        << "the character screen's panel does not show";
    // One row, where the list starts, with a name on it; no second row below it.
    const int rowArea = P::kListWidth * P::kRowHeight;
    EXPECT_GE(testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour),
              rowArea / 2)
        << "the character's row does not show";
    EXPECT_GE(LitPixels(shot, P::kRowX + P::kNameX, P::kRowY + P::kNameY, P::kNameWidth, P::kNameHeight),
              kTitlePixels / 4)
        << "the character's name does not show";
    EXPECT_GE(LitPixels(shot, P::kRowX + P::kDetailX, P::kRowY + P::kNameY, P::kDetailWidth, P::kNameHeight),
              kTitlePixels / 4)
        << "the character's race and class do not show on its row";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY + P::kRowHeight + 4, P::kListWidth, P::kRowHeight,
                                      P::kRowColour),
              rowArea / 20)
        << "a second row shows";
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("StartupCharacterEntry: the character screen plays its row"), std::string::npos) << log;
}

// A client held on the character screen whose player presses the selection page's template
// button: the template screen's own picture replaces the character screen's panel, and the
// selection page's character row is gone with it. The server puts the account's character into
// the session, and the choice page opens on the screen's right.
// Own client: a client held at its character screen.
TEST_F(TestWorldScreenshot, theSelectionPagesTemplateButtonShouldReplaceTheCharacterScreenWithTheTemplateScreen)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId == 0xDC) m_server.BeginEntry(kFirstCharacter);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "template"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the template screen is shown with its layout")) << Everything();
    ASSERT_TRUE(WaitForLog("choice page open")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the player enters the world")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture shot = WindowUntil(window, [](const Picture& p) {
        using P = CharacterScreenPanel;
        const int leftWidth = P::kChoiceX - P::kX - 40;
        return p.width >= P::kX + P::kWidth && p.height >= P::kY + P::kHeight &&
               testsupport::PixelsNear(p, P::kX + 20, P::kY + 60, leftWidth, P::kHeight - 80, P::kTemplateColour) >=
                   leftWidth * (P::kHeight - 80) * 3 / 4 &&
               testsupport::PixelsNear(p, P::kChoiceX, P::kChoiceY, P::kChoiceWidth, P::kChoiceHeight,
                                       P::kChoiceColour) >= P::kChoiceWidth * P::kChoiceHeight * 3 / 4;
    }, "the template screen's picture and the choice page");
    ASSERT_FALSE(shot.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-template-screen.ppm", shot);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();

    using P = CharacterScreenPanel;
    ASSERT_GE(shot.width, P::kX + P::kWidth);
    ASSERT_GE(shot.height, P::kY + P::kHeight);
    // Below the wait text and left of the choice page, the template screen's picture covers the
    // panel's place; the choice page's own picture shows on its right.
    const int leftWidth = P::kChoiceX - P::kX - 40, area = leftWidth * (P::kHeight - 80);
    EXPECT_GE(testsupport::PixelsNear(shot, P::kX + 20, P::kY + 60, leftWidth, P::kHeight - 80, P::kTemplateColour),
              area * 3 / 4)
        << "the template screen does not show";
    // (Its lists, own row and buttons carry no picture of their own.)
    const int choiceArea = P::kChoiceWidth * P::kChoiceHeight;
    EXPECT_GE(
        testsupport::PixelsNear(shot, P::kChoiceX, P::kChoiceY, P::kChoiceWidth, P::kChoiceHeight, P::kChoiceColour),
        choiceArea * 3 / 4)
        << "the choice page does not show";
    // The chat window restored at world entry stands in the panel's place in its own dark blue;
    // its pixels are no sign of the panel.
    using R = RestoredChatWindowPlace;
    const int chatDark =
        testsupport::PixelsNear(shot, R::SavedX(shot.width), R::SavedY(shot.height), R::kWidth, R::kHeight, P::kColour);
    EXPECT_LT(testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour) - chatDark, area / 20)
        << "the character screen's panel still shows";
    const int rowArea = P::kListWidth * P::kRowHeight;
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour),
              rowArea / 20)
        << "the selection page's character row still shows";
    // The player's own row stands below the member list, in its own picture; the member list
    // itself has no rows (no member notice reached the page).
    const int ownRowArea = (P::kChoiceWidth - 20) * P::kMemberRowHeight;
    EXPECT_GE(testsupport::PixelsNear(shot, P::kChoiceX + P::kOwnRowX, P::kChoiceY + P::kOwnRowY, P::kChoiceWidth - 20,
                                      P::kMemberRowHeight, P::kOwnRowColour),
              ownRowArea / 2)
        << "the own row does not show";
    EXPECT_LT(
        testsupport::PixelsNear(shot, P::kChoiceX, P::kChoiceY, P::kChoiceWidth, P::kChoiceHeight, P::kMemberRowColour),
        ownRowArea / 20)
        << "a member row shows";
    // The items and info pages are built closed: their pictures do not show on the left.
    const int pageArea = P::kPageWidth * P::kPageHeight;
    EXPECT_LT(testsupport::PixelsNear(shot, P::kItemsX, P::kItemsY, P::kPageWidth, P::kPageHeight, P::kItemsColour),
              pageArea / 20)
        << "the items page shows";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kInfoX, P::kInfoY, P::kPageWidth, P::kPageHeight, P::kInfoColour),
              pageArea / 20)
        << "the info page shows";
}

// A client held on the creation's first page: the race list shows one row for each race the
// test world's creation scripts offer, each with the race's name, where the selection page's
// character row stood, and the class list below it a row for each class, with its name.
// Own client: a client held at its character screen.
TEST_F(TestWorldScreenshot, theCharacterScreenShouldShowTheRacesAndClassesOfTheCreationScriptsOnItsRaceAndClassPage)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "creation"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("Character screen: race and class section, 1 characters")) << Everything();
    const std::size_t races = std::size(scripts::kCreationRaces), classes = std::size(scripts::kCreationClasses);
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the character screen is held on its race and class page, " +
                           std::to_string(races) + " races, " + std::to_string(classes) + " classes"))
        << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture shot = WindowUntil(window, [&](const Picture& p) {
        using P = CharacterScreenPanel;
        const int rowArea = P::kListWidth * P::kRowHeight;
        if (p.width < P::kX + P::kWidth || p.height < P::kY + P::kHeight) return false;
        for (const auto& [count, firstY, colour] : {std::tuple{races, P::kRowY, P::kRaceRowColour},
                                                    std::tuple{classes, P::kClassRowY, P::kClassRowColour}})
            for (std::size_t row = 0; row < count; ++row) {
                const int y = firstY + static_cast<int>(row) * P::kRowHeight;
                if (testsupport::PixelsNear(p, P::kRowX, y, P::kListWidth, P::kRowHeight, colour) < rowArea / 2 ||
                    LitPixels(p, P::kRowX + P::kNameX, y + P::kNameY, P::kNameWidth, P::kNameHeight) < kTitlePixels / 4)
                    return false;
            }
        return true;
    }, "every race's and class's row with its name");
    ASSERT_FALSE(shot.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-creation.ppm", shot);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();

    using P = CharacterScreenPanel;
    ASSERT_GE(shot.width, P::kX + P::kWidth);
    ASSERT_GE(shot.height, P::kY + P::kHeight);
    const int rowArea = P::kListWidth * P::kRowHeight;
    for (std::size_t row = 0; row < races; ++row) {
        SCOPED_TRACE(row);
        const int y = P::kRowY + static_cast<int>(row) * P::kRowHeight;
        EXPECT_GE(testsupport::PixelsNear(shot, P::kRowX, y, P::kListWidth, P::kRowHeight, P::kRaceRowColour),
                  rowArea / 2)
            << "the race's row does not show";
        EXPECT_GE(LitPixels(shot, P::kRowX + P::kNameX, y + P::kNameY, P::kNameWidth, P::kNameHeight), kTitlePixels / 4)
            << "the race's name does not show";
    }
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY + static_cast<int>(races) * P::kRowHeight + 4,
                                      P::kListWidth, P::kRowHeight, P::kRaceRowColour),
              rowArea / 20)
        << "a row shows past the races";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour),
              rowArea / 20)
        << "the selection page's row still shows";
    for (std::size_t row = 0; row < classes; ++row) {
        SCOPED_TRACE(row);
        const int y = P::kClassRowY + static_cast<int>(row) * P::kRowHeight;
        EXPECT_GE(testsupport::PixelsNear(shot, P::kRowX, y, P::kListWidth, P::kRowHeight, P::kClassRowColour),
                  rowArea / 2)
            << "the class's row does not show";
        EXPECT_GE(LitPixels(shot, P::kRowX + P::kNameX, y + P::kNameY, P::kNameWidth, P::kNameHeight), kTitlePixels / 4)
            << "the class's name does not show";
    }
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kClassRowY + static_cast<int>(classes) * P::kRowHeight + 4,
                                      P::kListWidth, P::kRowHeight, P::kClassRowColour),
              rowArea / 20)
        << "a row shows past the classes";
}

// A client held on the creation's naming page, as a player who took the first race, class and
// preset and typed a name: the preset list shows one row for the test world's preset, with its
// name, where the race rows stood, and the name box above it shows the typed name. Below the
// presets, where the classes stood, the option list shows the one appearance option the scripts
// give, with its label.
// Own client: a client held at its character screen.
TEST_F(TestWorldScreenshot, theCharacterScreenShouldShowThePresetsAndTheTypedNameOnItsNamingPage)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "create"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("Character screen: naming section, 1 characters")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the naming page's name is \"Newcomer\"")) << Everything();
    EXPECT_TRUE(WaitForLog("StartupCharacterEntry: the naming page shows 1 option rows")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture shot = WindowUntil(window, [](const Picture& p) {
        using P = CharacterScreenPanel;
        const int rowArea = P::kListWidth * P::kRowHeight;
        const int boxX = P::kX + P::kSectionX + P::kListX + P::kNameX, boxY = P::kY + P::kSectionY + P::kNameY;
        return p.width >= P::kX + P::kWidth && p.height >= P::kY + P::kHeight &&
               testsupport::PixelsNear(p, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kPresetRowColour) >=
                   rowArea / 2 &&
               LitPixels(p, boxX, boxY, P::kNameWidth, P::kNameHeight) >= kTitlePixels / 4 &&
               testsupport::PixelsNear(p, P::kRowX, P::kClassRowY, P::kListWidth, P::kRowHeight, P::kOptionRowColour) >=
                   rowArea / 2 &&
               LitPixels(p, P::kRowX + P::kNameX, P::kRowY + P::kNameY, P::kNameWidth, P::kNameHeight) >=
                   kTitlePixels / 4 &&
               LitPixels(p, P::kRowX + P::kNameX, P::kClassRowY + P::kNameY, P::kNameWidth, P::kNameHeight) >=
                   kTitlePixels / 4;
    }, "the preset's row and name, the typed name and the option's row and label");
    ASSERT_FALSE(shot.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-naming.ppm", shot);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();

    using P = CharacterScreenPanel;
    ASSERT_GE(shot.width, P::kX + P::kWidth);
    ASSERT_GE(shot.height, P::kY + P::kHeight);
    const int rowArea = P::kListWidth * P::kRowHeight;
    EXPECT_GE(testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kPresetRowColour),
              rowArea / 2)
        << "the preset's row does not show";
    EXPECT_GE(LitPixels(shot, P::kRowX + P::kNameX, P::kRowY + P::kNameY, P::kNameWidth, P::kNameHeight),
              kTitlePixels / 4)
        << "the preset's name does not show";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY + P::kRowHeight + 4, P::kListWidth, P::kRowHeight,
                                      P::kPresetRowColour),
              rowArea / 20)
        << "a second preset row shows";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRaceRowColour),
              rowArea / 20)
        << "the race page's row still shows";
    const int boxX = P::kX + P::kSectionX + P::kListX + P::kNameX, boxY = P::kY + P::kSectionY + P::kNameY;
    EXPECT_GE(LitPixels(shot, boxX, boxY, P::kNameWidth, P::kNameHeight), kTitlePixels / 4)
        << "the typed name does not show";
    EXPECT_GE(testsupport::PixelsNear(shot, P::kRowX, P::kClassRowY, P::kListWidth, P::kRowHeight, P::kOptionRowColour),
              rowArea / 2)
        << "the appearance option's row does not show";
    EXPECT_GE(LitPixels(shot, P::kRowX + P::kNameX, P::kClassRowY + P::kNameY, P::kNameWidth, P::kNameHeight),
              kTitlePixels / 4)
        << "the option's label does not show";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kClassRowY + P::kRowHeight + 4, P::kListWidth, P::kRowHeight,
                                      P::kOptionRowColour),
              rowArea / 20)
        << "a second option row shows";
    EXPECT_LT(testsupport::PixelsNear(shot, P::kRowX, P::kClassRowY, P::kListWidth, P::kRowHeight, P::kClassRowColour),
              rowArea / 20)
        << "the race page's class row still shows";
}

// The test plug-in's Load handler shows a Window with a ready-made back colour: the window is a
// top-level element of the client's element manager and is drawn over the world, where the
// region below it still shows the world. A second window shows its tree view's rows; a click on
// its button shows its context menu, which the window then shows where the world was.
namespace {

// The plug-in's context menu: two rows of 24 under its button, 80 wide.
constexpr int kPluginMenuWidth = 80, kPluginMenuHeight = 2 * 24;

int PluginMenuPlaceChangedPixels(const Picture& before, const Picture& after)
{
    using M = TestPluginMenuPlace;
    int changed = 0;
    for (int y = M::kY; y < M::kY + kPluginMenuHeight; ++y)
        for (int x = M::kX; x < M::kX + kPluginMenuWidth; ++x) {
            const std::uint8_t* was = before.At(x, y);
            const std::uint8_t* is = after.At(x, y);
            if (std::abs(was[0] - is[0]) + std::abs(was[1] - is[1]) + std::abs(was[2] - is[2]) > 48) ++changed;
        }
    return changed;
}

bool PluginMenuPlaceChanged(const Picture& before, const Picture& after)
{
    return PluginMenuPlaceChangedPixels(before, after) >= kPluginMenuWidth * kPluginMenuHeight / 2;
}

} // namespace

// Own client: the test plug-ins installed before the client starts.
TEST_F(TestWorldScreenshot, theTestPluginsWindowShouldShowOverTheWorldInItsBackColour)
{
    ASSERT_TRUE(WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester"));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Plug-in Hello loaded (apartment Default)")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const std::uint32_t windowColour = (std::uint32_t{TestPluginWindowPlace::kRed} << 16) |
                                       (std::uint32_t{TestPluginWindowPlace::kGreen} << 8) | TestPluginWindowPlace::kBlue;
    const Picture shot = ShotOnceShown("test-world-plugin-window.jpg", window, [&](const Picture& p) {
        using W = TestPluginWindowPlace;
        return testsupport::PixelsNear(p, W::kX + 4, W::kY + 36, 100, 16, windowColour) >= 100 * 16 * 3 / 4;
    });
    // The button shows the plug-in's context menu below the window: what the window shows then.
    using B = TestPluginButtonPlace;
    const std::string scriptLogPath = m_home.DataHome() + "/Qorin/Script.log";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, TestPluginWindowPlace::kX + B::kX + B::kWidth / 2,
                                           TestPluginWindowPlace::kY + B::kY + B::kHeight / 2));
    const auto deadline = testsupport::Deadline(kShotStepLimit);
    while (testsupport::ReadWholeFile(scriptLogPath).find(kTestPluginMenuShownLine) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    // The plug-in logs the menu as it asks for it; a loaded client draws it a few frames later, so
    // the picture is taken once the menu's place has changed (or the step's limit ran out).
    const Picture withMenu = WindowUntil(
        window, [&](const Picture& p) { return PluginMenuPlaceChanged(shot, p); }, "the plug-in's context menu",
        kShotStepLimit);
    ASSERT_FALSE(withMenu.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-plugin-menu.ppm", withMenu);
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
    const std::string scriptLog = testsupport::ReadWholeFile(scriptLogPath);
    EXPECT_NE(scriptLog.find(kTestPluginMenuShownLine), std::string::npos) << scriptLog;
    EXPECT_NE(scriptLog.find(kTestPluginWindowLine), std::string::npos) << scriptLog;

    using W = TestPluginWindowPlace;
    ASSERT_GE(shot.width, W::kX + W::kWidth);
    ASSERT_GE(shot.height, W::kY + 2 * W::kHeight);
    const std::uint32_t colour = (std::uint32_t{W::kRed} << 16) | (std::uint32_t{W::kGreen} << 8) | W::kBlue;
    const int area = W::kWidth * W::kHeight;
    // A margin inside the rectangle keeps the picture's softened edges out of the count; the
    // window's colour is counted where nothing covers it: below the label, left of the list and
    // above the button.
    const int inner = testsupport::PixelsNear(shot, W::kX + 4, W::kY + 36, 100, 16, colour);
    EXPECT_GE(inner, 100 * 16 * 3 / 4) << "the plug-in's window does not show: " << inner;
    const int below = testsupport::PixelsNear(shot, W::kX, W::kY + W::kHeight + 8, W::kWidth, W::kHeight, colour);
    EXPECT_LT(below, area / 10) << "the world below the window shows the window's colour";
    // The label and the button stand inside the window in their own back colours, where the
    // window's colour does not show; the label's text is drawn over its colour.
    EXPECT_NE(scriptLog.find(kTestPluginLabelLine), std::string::npos) << scriptLog;
    for (const auto& [x, y, width, height, part, name] :
         {std::tuple{TestPluginLabelPlace::kX, TestPluginLabelPlace::kY, TestPluginLabelPlace::kWidth,
                     TestPluginLabelPlace::kHeight, TestPluginLabelPlace::kColour, "label"},
          std::tuple{TestPluginButtonPlace::kX, TestPluginButtonPlace::kY, TestPluginButtonPlace::kWidth,
                     TestPluginButtonPlace::kHeight, TestPluginButtonPlace::kColour, "button"}}) {
        const int innerArea = (width - 4) * (height - 4);
        const int own = testsupport::PixelsNear(shot, W::kX + x + 2, W::kY + y + 2, width - 4, height - 4, part);
        EXPECT_GE(own, innerArea / 2) << "the " << name << " does not show in its colour: " << own;
        const int windowColour =
            testsupport::PixelsNear(shot, W::kX + x + 2, W::kY + y + 2, width - 4, height - 4, colour);
        EXPECT_LT(windowColour, innerArea / 10) << "the window's colour shows through the " << name;
    }
    // The game's quick slot the plug-in made: its element from the game's layout draws the
    // quick-slot picture inside the plug-in's Indigo window, which shows around it.
    {
        using Q = TestPluginQuickslotPlace;
        const std::uint32_t windowColour = (std::uint32_t{Q::kRed} << 16) | (std::uint32_t{Q::kGreen} << 8) | Q::kBlue;
        const int slotArea = (Q::kSlotWidth - 4) * (Q::kSlotHeight - 4);
        const int slot = testsupport::PixelsNear(shot, Q::kX + Q::kSlotX + 2, Q::kY + Q::kSlotY + 2, Q::kSlotWidth - 4,
                                                 Q::kSlotHeight - 4, Q::kColour);
        EXPECT_GE(slot, slotArea / 2) << "the quick slot does not show its picture: " << slot;
        using E = TestPluginEffectDisplayPlace;
        // Between the quick slot and the effect display the window shows.
        const int rightX = Q::kX + Q::kSlotX + Q::kSlotWidth + 4, rightWidth = E::kX - Q::kSlotX - Q::kSlotWidth - 8;
        const int around = testsupport::PixelsNear(shot, rightX, Q::kY + 2, rightWidth, Q::kHeight - 4, windowColour);
        EXPECT_GE(around, rightWidth * (Q::kHeight - 4) * 3 / 4) << "the quick slot's window does not show: " << around;
        EXPECT_LT(testsupport::PixelsNear(shot, rightX, Q::kY + 2, rightWidth, Q::kHeight - 4, Q::kColour),
                  rightWidth * 2)
            << "the quick slot's picture shows past the slot";
        // The game's effect display beside it draws its entry's picture from the game's layout.
        const int effectArea = (E::kSize - 4) * (E::kSize - 4);
        const int effect =
            testsupport::PixelsNear(shot, Q::kX + E::kX + 2, Q::kY + E::kY + 2, E::kSize - 4, E::kSize - 4, E::kColour);
        EXPECT_GE(effect, effectArea / 2) << "the effect display does not show its entry: " << effect;
        EXPECT_LT(testsupport::PixelsNear(shot, rightX, Q::kY + 2, rightWidth, Q::kHeight - 4, E::kColour),
                  rightWidth * 2)
            << "the effect display's entry shows outside it";
    }
    // The tree view's nodes are rows in their own colours, in tree order: the node moved under
    // another is indented, and the window's colour shows in the gap (within a node's row, the
    // part its colour leaves is the indent for the moved node and the part past the width for
    // the others).
    using T = TestPluginTreePlace;
    const int rowArea = (T::kNodeWidth - 4) * (T::kNodeHeight - 4);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int left = T::kWindowX + T::kX, top = T::kWindowY + T::kY + row * T::kNodeHeight;
        const int indent = T::kRowIndents[row];
        const int own = testsupport::PixelsNear(shot, left + indent + 2, top + 2, T::kNodeWidth - 4, T::kNodeHeight - 4,
                                                T::kRowColours[row]);
        EXPECT_GE(own, rowArea * 3 / 4) << "the tree's row does not show its node: " << own;
        const int gapLeft = indent > 0 ? left + 2 : left + T::kNodeWidth + 2;
        const int gapArea = (T::kIndent - 4) * (T::kNodeHeight - 4);
        EXPECT_LT(
            testsupport::PixelsNear(shot, gapLeft, top + 2, T::kIndent - 4, T::kNodeHeight - 4, T::kRowColours[row]),
            gapArea / 10)
            << "the row's node stands at the wrong indentation";
        EXPECT_GE(testsupport::PixelsNear(shot, gapLeft, top + 2, T::kIndent - 4, T::kNodeHeight - 4, T::kWindowColour),
                  gapArea * 3 / 4)
            << "the tree's window does not show beside the row";
    }
    // The menu the button showed: where the world showed before, its two rows ("Hello" and the
    // disabled "Quiet", shown all the same) are lit with their texts.
    using M = TestPluginMenuPlace;
    constexpr int kMenuRowHeight = 24, kMenuTextWidth = 72;
    ASSERT_EQ(withMenu.width, shot.width);
    ASSERT_EQ(withMenu.height, shot.height);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const int top = M::kY + 4 + row * kMenuRowHeight;
        EXPECT_LT(LitPixels(shot, M::kX + 4, top, kMenuTextWidth, kMenuRowHeight), kTitlePixels / 10)
            << "something lit stood there before the menu";
        EXPECT_GE(LitPixels(withMenu, M::kX + 4, top, kMenuTextWidth, kMenuRowHeight), kTitlePixels / 4)
            << "the menu's row does not show its text";
    }
    const int changed = PluginMenuPlaceChangedPixels(shot, withMenu);
    EXPECT_GE(changed, kPluginMenuWidth * kPluginMenuHeight / 2) << "the menu's region did not change: " << changed;
}

// The store window's frame (its dark green) and the gold bars of its goods' rows.
int StoreFramePixels(const Picture& picture)
{
    using S = StoreFrame;
    return testsupport::PixelsNear(picture, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
}

// The gold rows one under the other in the goods list, counted as runs of lines that are mostly gold.
int StoreRowBars(const Picture& picture)
{
    using S = StoreFrame;
    int bars = 0;
    bool inBar = false;
    for (int y = S::kY + S::kListY; y < S::kY + S::kListY + S::kListHeight; ++y) {
        const bool gold = testsupport::PixelsNear(picture, S::kX + S::kListX, y, S::kListWidth, 1, S::kRowColour) >=
                          S::kListWidth / 3;
        if (gold && !inBar) ++bars;
        inBar = gold;
    }
    return bars;
}

// "/store" typed into the chat input has the walking character start trading with the player: the store window shows its frame with a gold row for each of the two goods, and
// closes again once the reach watch looks.
TEST_F(TestWorldScreenshotShared, theStoreCommandShouldOpenTheStoreWindowWithARowForEachOfTheWalkersGoods)
{
    const testsupport::XWindowInfo& window = Window();
    const Picture before = ShotOnceShown("test-world-store-before.jpg", window, InterfacePanelShows);
    const std::string openedLine = "Store: opened, 2 goods";
    const int openedBefore = Occurrences(openedLine);
    ASSERT_NO_FATAL_FAILURE(Command("/store"));
    const auto opened = [&] { return Occurrences(openedLine) - openedBefore; };
    // The command's opening is the store's only one: the chat line opens none.
    for (const auto end = testsupport::Deadline(5s); opened() < 1 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(opened(), 1) << Everything();
    using S = StoreFrame;
    const int frameArea = S::kWidth * S::kHeight;
    const Picture open = ShotUntil("test-world-store.jpg", window, [&](const Picture& shot) {
        return StoreFramePixels(shot) >= frameArea / 3 && StoreRowBars(shot) == 2;
    });
    const int frameBefore = StoreFramePixels(before), frame = StoreFramePixels(open), bars = StoreRowBars(open);
    std::printf("Store window: %d frame pixels before, %d open; %d row bars open, %d before\n", frameBefore, frame,
                bars, StoreRowBars(before));
    EXPECT_LT(frameBefore, frameArea / 10) << "the store showed before the command";
    EXPECT_GE(frame, frameArea / 3) << "the store window's frame does not show";
    EXPECT_EQ(bars, 2) << "the store shows a row for each of the walker's two goods";
    CloseByEscape(
        "test-world-store-closed.jpg", [&](const Picture& shot) { return StoreFramePixels(shot) < frameArea / 10; },
        "the store window");
}

// The auction house window's frame (its dark purple) and the cyan bars of its result rows.
int AuctionFramePixels(const Picture& picture)
{
    using A = AuctionFrame;
    return testsupport::PixelsNear(picture, A::kX, A::kY, A::kWidth, A::kHeight, A::kColour);
}

// The barter window's frame (its dark green) and the appearance window's (its dark brown-red).
int BarterFramePixels(const Picture& picture)
{
    using B = BarterFrame;
    return testsupport::PixelsNear(picture, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
}

// Runs of lines of the barter window's offer list that are mostly the orange of an offer entry.
int BarterEntryBars(const Picture& picture)
{
    using B = BarterFrame;
    int runs = 0;
    bool inRun = false;
    for (int y = B::kY + B::kListY; y < B::kY + B::kListY + B::kListHeight; ++y) {
        const bool on = testsupport::PixelsNear(picture, B::kX + B::kListX, y, B::kListWidth, 1, B::kEntryColour) >=
                        B::kListWidth / 3;
        if (on && !inRun) ++runs;
        inRun = on;
    }
    return runs;
}

int AppearanceFramePixels(const Picture& picture)
{
    using A = AppearanceFrame;
    return testsupport::PixelsNear(picture, A::kX, A::kY, A::kWidth, A::kHeight, A::kColour);
}

// Runs of lines of the result list holding at least `least` pixels of the colour in the band
// from x to x + width of the list.
int AuctionRuns(const Picture& picture, int x, int width, std::uint32_t colour, int least)
{
    using A = AuctionFrame;
    int runs = 0;
    bool inRun = false;
    for (int y = A::kY + A::kListY; y < A::kY + A::kListY + A::kListHeight; ++y) {
        const bool on = testsupport::PixelsNear(picture, A::kX + A::kListX + x, y, width, 1, colour) >= least;
        if (on && !inRun) ++runs;
        inRun = on;
    }
    return runs;
}

int AuctionRowBars(const Picture& picture)
{
    using A = AuctionFrame;
    return AuctionRuns(picture, 0, A::kListWidth, A::kRowColour, A::kListWidth / 3);
}

// "/auction" typed into the chat input opens the auction house with a results page of two listings: the window shows
// its frame with two cyan result rows, each with its green bid view and the first with its gold
// buyout view.
TEST_F(TestWorldScreenshotShared, theAuctionCommandShouldOpenTheAuctionHouseWindowWithItsRowsAndPrices)
{
    const testsupport::XWindowInfo& window = Window();
    const Picture before = ShotOnceShown("test-world-auction-before.jpg", window, InterfacePanelShows);
    const std::string pageLine = "Auction house: market 1 results page 1 of 1, 2 rows, 1 with a buyout";
    const std::string barterLine = "Barter: opened, ", appearanceLine = "Appearance preview: open, ";
    const std::string marketLine = "Auction house: market 2 open for 0x5000000000000040, window found";
    const std::string heldLine =
        "Auction house: market 2 currency 0x00000000, the player holds 0 (token 0x0B481439 \"0\")";
    char amount[128];
    std::snprintf(amount, sizeof amount,
                  "Auction house: market 2 currency 0x00000000, the player holds %d (token 0x0B481439 \"%d\")",
                  kMarketCurrencyAmount, kMarketCurrencyAmount);
    const int pageBefore = Occurrences(pageLine), barterOpenBefore = Occurrences(barterLine);
    const int appearanceOpenBefore = Occurrences(appearanceLine), marketBefore = Occurrences(marketLine);
    const int heldBefore = Occurrences(heldLine), amountBefore = Occurrences(amount);
    ASSERT_NO_FATAL_FAILURE(Command("/auction"));
    const auto pages = [&] { return Occurrences(pageLine) - pageBefore; };
    for (const auto end = testsupport::Deadline(5s); pages() < 1 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(pages(), 1) << Everything();
    using A = AuctionFrame;
    const int frameArea = A::kWidth * A::kHeight;
    const Picture open = ShotUntil("test-world-auction.jpg", window, [&](const Picture& shot) {
        return AuctionFramePixels(shot) >= frameArea / 3 && AuctionRowBars(shot) == 2;
    });
    const int frameBefore = AuctionFramePixels(before), frame = AuctionFramePixels(open), bars = AuctionRowBars(open);
    std::printf("Auction house window: %d frame pixels before, %d open; %d row bars open, %d before\n", frameBefore,
                frame, bars, AuctionRowBars(before));
    EXPECT_LT(frameBefore, frameArea / 10) << "the auction house showed before the command";
    EXPECT_GE(frame, frameArea / 3) << "the auction house window's frame does not show";
    EXPECT_EQ(bars, 2) << "the auction house shows a row for each of the page's two listings";
    // Each row shows its bid; only the first listing has a buyout to show.
    const int bids = AuctionRuns(open, A::kBidX, A::kPriceWidth, A::kBidColour, A::kPriceWidth / 2);
    const int buyouts = AuctionRuns(open, A::kBuyoutX, A::kPriceWidth, A::kBuyoutColour, A::kPriceWidth / 2);
    std::printf("Auction house rows: %d bid views, %d buyout views\n", bids, buyouts);
    EXPECT_EQ(bids, 2) << "each row shows its current bid";
    EXPECT_EQ(buyouts, 1) << "only the listing with a buyout shows one";
    // The command also has the walker open its barter window and its appearance window.
    // Counted from before the command: the lines the case's own opening wrote.
    EXPECT_EQ(Occurrences(barterLine) - barterOpenBefore, 1) << Everything();
    EXPECT_EQ(Occurrences(appearanceLine) - appearanceOpenBefore, 1) << Everything();
    const int barterArea = BarterFrame::kWidth * BarterFrame::kHeight;
    const int appearanceArea = AppearanceFrame::kWidth * AppearanceFrame::kHeight;
    const int barterBefore = BarterFramePixels(before), barter = BarterFramePixels(open);
    const int appearanceBefore = AppearanceFramePixels(before), appearance = AppearanceFramePixels(open);
    std::printf("Barter window: %d frame pixels before, %d open; appearance window: %d before, %d open\n", barterBefore,
                barter, appearanceBefore, appearance);
    EXPECT_LT(barterBefore, barterArea / 10) << "the barter window showed before the command";
    EXPECT_GE(barter, barterArea / 3) << "the barter window's frame does not show";
    const int entries = BarterEntryBars(open);
    std::printf("Barter window: %d offer entries open, %d before\n", entries, BarterEntryBars(before));
    EXPECT_EQ(entries, 2) << "the barter window shows an entry for each of the walker's two offers";
    EXPECT_LT(appearanceBefore, appearanceArea / 10) << "the appearance window showed before the command";
    EXPECT_GE(appearance, appearanceArea / 3) << "the appearance window's frame does not show";
    // "/market" opens market 2, the market of the game's own currency: its currency view shows
    // the player's amount when the window is built and again when the game names a new amount.
    ASSERT_NO_FATAL_FAILURE(Command("/market"));
    EXPECT_TRUE(WaitForAnother(marketLine, marketBefore)) << Everything();
    EXPECT_TRUE(WaitForAnother(heldLine, heldBefore)) << Everything();
    EXPECT_TRUE(WaitForAnother(amount, amountBefore)) << Everything();
    CloseByEscape(
        "test-world-auction-closed.jpg",
        [&](const Picture& shot) {
            return AuctionFramePixels(shot) < frameArea / 10 && BarterFramePixels(shot) < barterArea / 10 &&
                   AppearanceFramePixels(shot) < appearanceArea / 10;
        },
        "the auction house, the barter or the appearance window");
}

// The mailbox window's frame (its dark gold) and the magenta bars of its letter rows.
int MailFramePixels(const Picture& picture)
{
    using M = MailFrame;
    return testsupport::PixelsNear(picture, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
}

int MailRowBars(const Picture& picture)
{
    using M = MailFrame;
    int bars = 0;
    bool inBar = false;
    for (int y = M::kY + M::kListY; y < M::kY + M::kListY + M::kListHeight; ++y) {
        const bool magenta = testsupport::PixelsNear(picture, M::kX + M::kListX, y, M::kListWidth, 1, M::kRowColour) >=
                             M::kListWidth / 3;
        if (magenta && !inBar) ++bars;
        inBar = magenta;
    }
    return bars;
}

int MailTitlePixels(const Picture& picture)
{
    using M = MailFrame;
    return LitPixels(picture, M::kX + 10, M::kY + 6, 100, 18);
}

// I toggles the mailbox window through the in-game root's command of the mail panel: its frame
// and title show, with a row for each of the letters the player has had since the world entry
// (no mailbox need be open for the list; it once showed an empty body), and the second press
// hides it.
TEST_F(TestWorldKeyedWindows, theMailKeyInTheWorldShouldShowTheMailboxWindowWithItsLettersAndHideItOnTheSecondPress)
{
    using M = MailFrame;
    const auto rows = [](const Picture& open) {
        EXPECT_EQ(MailRowBars(open), 3) << "the mailbox window shows a row for each of the three letters";
    };
    // X's key symbol of the letter I (XK_i).
    OpenAndCloseByKey({0x0069, "Mailbox: window shown", "Mailbox: window hidden", "mail-window", "mailbox window",
                       M::kWidth * M::kHeight - M::kListWidth * M::kListHeight / 2, &MailFramePixels,
                       &MailTitlePixels, false, "Mailbox: 3 letters listed, 3 rows", rows});
}

// "/mail" typed into the chat input has the walking character's mailbox open to the player: the
// mailbox window shows its frame and lists the scripts' three letters, a magenta row each.
TEST_F(TestWorldScreenshotShared, theMailCommandShouldOpenTheMailboxWithARowForEachLetter)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("Mailbox: built, window found with its letter list")) << Everything();
    const Picture before = ShotOnceShown("test-world-mail-before.jpg", window, InterfacePanelShows);
    const std::string opened = "Mailbox: opened at 0x", listed = "Mailbox: 3 letters listed, 3 rows";
    const std::string outOfRange = "Mailbox: closed (out of range)";
    const int openedBefore = Occurrences(opened), listedBefore = Occurrences(listed);
    const int outOfRangeBefore = Occurrences(outOfRange);
    ASSERT_NO_FATAL_FAILURE(Command("/mail"));
    ASSERT_TRUE(WaitForAnother(opened, openedBefore)) << Everything();
    ASSERT_TRUE(WaitForAnother(listed, listedBefore)) << Everything();
    using M = MailFrame;
    const int frameArea = M::kWidth * M::kHeight;
    const Picture open = ShotUntil("test-world-mail.jpg", window, [&](const Picture& shot) {
        return MailFramePixels(shot) >= frameArea / 3 && MailRowBars(shot) == 3;
    });
    const int frameBefore = MailFramePixels(before), frame = MailFramePixels(open), bars = MailRowBars(open);
    std::printf("Mailbox window: %d frame pixels before, %d open; %d row bars open, %d before\n", frameBefore, frame,
                bars, MailRowBars(before));
    EXPECT_LT(frameBefore, frameArea / 10) << "the mailbox window showed before the command";
    EXPECT_GE(frame, frameArea / 3) << "the mailbox window's frame does not show" << Everything();
    EXPECT_EQ(bars, 3) << "the mailbox window shows a row for each of the three letters";
    // The player stands by the mailbox: its range watch keeps the window open.
    EXPECT_EQ(Occurrences(outOfRange), outOfRangeBefore) << Everything();
    CloseByEscape(
        "test-world-mail-closed.jpg", [&](const Picture& shot) { return MailFramePixels(shot) < frameArea / 10; },
        "the mailbox window");
}

// The vendor window's frame (its deep purple) and its first page (orange).
int VendorFramePixels(const Picture& picture)
{
    using V = VendorFrame;
    return testsupport::PixelsNear(picture, V::kX, V::kY, V::kWidth, V::kHeight, V::kColour);
}

int VendorPagePixels(const Picture& picture)
{
    using V = VendorFrame;
    return testsupport::PixelsNear(picture, V::kX + V::kPageX, V::kY + V::kPageY, V::kPageWidth, V::kPageHeight,
                                   V::kPageColour);
}

// "/vendor" typed into the chat input opens the vendor window on the test world's scripted vendor
// (the player's own character): its frame and first page show, which showed nowhere before, and
// it stays open; the trader window on the same vendor and the reward list window show beside it.
TEST_F(TestWorldScreenshotShared, theVendorCommandShouldOpenTheVendorWindowOnItsFirstPage)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("Vendor window: built, window found with its four pages")) << Everything();
    const Picture before = ShotOnceShown("test-world-vendor-before.jpg", window, InterfacePanelShows);
    const std::string openedLine = "Vendor window: opened for 0x0200000000000001";
    const std::string traderLine = "Trader window: opened for 0x0200000000000001";
    const std::string rewardLine = "Reward list: shown, 0 records and 1 items, kind 8";
    const std::string closedLine = "Vendor window: closed for";
    char traderListed[64];
    std::snprintf(traderListed, sizeof traderListed, "Trader list: %zu rows of %zu items", TraderFrame::kRows,
                  TraderFrame::kRows);
    char offered[128];
    std::snprintf(
        offered, sizeof offered, "Vendor exchange page: group %u offers record 0x%08X for %u, 1 rows of 1 records",
        testworld::VendorExchange::kGroup, testworld::VendorExchange::kRecord, testworld::VendorExchange::kRequired);
    const int openedBefore = Occurrences(openedLine), traderBefore = Occurrences(traderLine);
    const int rewardBefore = Occurrences(rewardLine), closedBefore = Occurrences(closedLine);
    const int listedBefore = Occurrences(traderListed), offeredBefore = Occurrences(offered);
    ASSERT_NO_FATAL_FAILURE(Command("/vendor"));
    ASSERT_TRUE(WaitForAnother(openedLine, openedBefore)) << Everything();
    using V = VendorFrame;
    const int frameArea = V::kWidth * V::kHeight, pageArea = V::kPageWidth * V::kPageHeight;
    const Picture open = ShotUntil("test-world-vendor.jpg", window, [&](const Picture& shot) {
        return VendorFramePixels(shot) >= (frameArea - pageArea) / 3 && VendorPagePixels(shot) >= pageArea / 2;
    });
    const int frameBefore = VendorFramePixels(before), frame = VendorFramePixels(open);
    const int pageBefore = VendorPagePixels(before), page = VendorPagePixels(open);
    std::printf("Vendor window: %d frame and %d page pixels before, %d and %d open\n", frameBefore, pageBefore, frame,
                page);
    EXPECT_LT(frameBefore, frameArea / 10) << "the vendor window showed before the command";
    EXPECT_LT(pageBefore, pageArea / 10);
    EXPECT_GE(frame, (frameArea - pageArea) / 3) << "the vendor window's frame does not show" << Everything();
    EXPECT_GE(page, pageArea / 2) << "the vendor window's first page does not show" << Everything();
    // Its tab row shows the four tabs' names, the first tab's page is the one shown and the other
    // pages stay hidden (the window once had a bare page and no tabs).
    const int tabLabels = LitPixels(open, V::kX + V::kTabX, V::kY + V::kTabsY, 4 * V::kTabStep, V::kTabHeight);
    const int otherPages = testsupport::PixelsNear(open, V::kX + V::kPageX, V::kY + V::kPageY, V::kPageWidth,
                                                   V::kPageHeight, V::kOtherPageColour);
    std::printf("Vendor window: %d lit pixels in its tab row (%d before), %d pixels of the other pages\n", tabLabels,
                LitPixels(before, V::kX + V::kTabX, V::kY + V::kTabsY, 4 * V::kTabStep, V::kTabHeight), otherPages);
    EXPECT_GE(tabLabels, 4 * 20) << "the vendor window's tabs show no names";
    EXPECT_LT(otherPages, pageArea / 20) << "a page of another tab shows";
    // The trader window on the same vendor and the reward list with its one item.
    ASSERT_TRUE(WaitForAnother(traderLine, traderBefore)) << Everything();
    ASSERT_TRUE(WaitForAnother(rewardLine, rewardBefore)) << Everything();
    using T = TraderFrame;
    using R = RewardListFrame;
    const int traderPixelsBefore = testsupport::PixelsNear(before, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
    const int trader = testsupport::PixelsNear(open, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
    const int rewardsBefore = testsupport::PixelsNear(before, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    const int rewards = testsupport::PixelsNear(open, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    std::printf("Trader window: %d pixels before, %d open; reward list: %d before, %d open\n", traderPixelsBefore,
                trader, rewardsBefore, rewards);
    EXPECT_LT(traderPixelsBefore, T::kWidth * T::kHeight / 10);
    EXPECT_GE(trader, T::kWidth * T::kHeight / 3) << "the trader window does not show" << Everything();
    // Its list tab is selected: the list page shows under the tab's name (the offer tab stays
    // hidden, the test world's trader taking no offers).
    const int traderListPage = testsupport::PixelsNear(open, T::kX + T::kPageX, T::kY + T::kPageY, T::kPageWidth,
                                                       T::kPageHeight, T::kListPageColour);
    const int traderTab = LitPixels(open, T::kX + T::kTabX, T::kY + T::kTabsY, T::kTabWidth, T::kTabHeight);
    const int traderOfferTab =
        LitPixels(open, T::kX + T::kTabX + T::kTabWidth + 2, T::kY + T::kTabsY, T::kTabWidth, T::kTabHeight);
    std::printf("Trader window: list page %d pixels, list tab %d lit pixels, offer tab %d\n", traderListPage, traderTab,
                traderOfferTab);
    EXPECT_GE(traderListPage, T::kPageWidth * T::kPageHeight / 3) << "the trader's list page does not show";
    EXPECT_GE(traderTab, 20) << "the trader's list tab shows no name";
    EXPECT_LT(traderOfferTab, 10) << "the trader's offer tab shows for a trader that takes no offers";
    // The list page lists the player's items the trader takes, a row each: its item slot's cyan
    // face shows in the list (the list shows the rows its height holds).
    {
        EXPECT_TRUE(WaitForAnother(traderListed, listedBefore)) << Everything();
        const int rowFaces = testsupport::PixelsNear(open, T::kX + T::kListX, T::kY + T::kListY, T::kListWidth,
                                                     T::kListHeight, RewardListFrame::kSlotColour);
        const int rowFacesBefore = testsupport::PixelsNear(before, T::kX + T::kListX, T::kY + T::kListY, T::kListWidth,
                                                           T::kListHeight, RewardListFrame::kSlotColour);
        std::printf("Trader list: %d pixels of its rows' slot faces (%d before)\n", rowFaces, rowFacesBefore);
        EXPECT_GE(rowFaces, T::kSlotSize * T::kSlotSize / 4) << "the trader's list shows no row";
        EXPECT_LT(rowFacesBefore, 10);
    }
    EXPECT_LT(rewardsBefore, R::kWidth * R::kHeight / 10);
    EXPECT_GE(rewards, R::kWidth * R::kHeight / 4) << "the reward list does not show" << Everything();
    // Its item's row at the list's top: the slot's cyan face round the item's icon (the list
    // once stayed an empty olive body, its row's layout missing).
    const auto rewardSlot = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, R::kX + R::kListX + 2, R::kY + R::kListY + 2, R::kSlotSize, R::kSlotSize,
                                       R::kSlotColour);
    };
    const Picture listed = ShotUntil("test-world-vendor-rewards.jpg", window, [&](const Picture& shot) {
        return rewardSlot(shot) >= R::kSlotSize * R::kSlotSize / 3;
    });
    std::printf("Reward list: %d slot pixels before, %d open\n", rewardSlot(before), rewardSlot(listed));
    EXPECT_LT(rewardSlot(before), R::kSlotSize * R::kSlotSize / 10);
    EXPECT_GE(rewardSlot(listed), R::kSlotSize * R::kSlotSize / 3) << "the reward list shows no row for its item";
    // The first page's exchange: its menu names the group the scripts list, and the group's offer
    // lists the item the player holds as a row, its slot's cyan face in the page's list (the page
    // once stayed a bare orange area: no menu, no offer, no rows).
    {
        using E = testworld::VendorExchange;
        EXPECT_TRUE(WaitForAnother(offered, offeredBefore)) << Everything();
        const int pageX = V::kX + V::kPageX, pageY = V::kY + V::kPageY;
        const auto rowSlot = [&](const Picture& shot) {
            return testsupport::PixelsNear(shot, pageX + E::kListX + E::kSlotX, pageY + E::kListY + E::kSlotY,
                                           E::kSlotSize, E::kSlotSize, R::kSlotColour);
        };
        const auto menuText = [&](const Picture& shot) {
            return LitPixels(shot, pageX + E::kMenuX, pageY + E::kMenuY, V::kPageWidth - 8, E::kMenuHeight);
        };
        const Picture exchange = ShotUntil("test-world-vendor-exchange.jpg", window, [&](const Picture& shot) {
            return rowSlot(shot) >= E::kSlotSize * E::kSlotSize / 3 && menuText(shot) >= 20;
        });
        std::printf("Vendor exchange page: row slot %d pixels (%d before), menu %d lit pixels (%d before)\n",
                    rowSlot(exchange), rowSlot(before), menuText(exchange), menuText(before));
        EXPECT_LT(rowSlot(before), E::kSlotSize * E::kSlotSize / 10);
        EXPECT_GE(rowSlot(exchange), E::kSlotSize * E::kSlotSize / 3) << "the exchange page lists no row";
        EXPECT_GE(menuText(exchange), 20) << "the exchange page's group menu names no group";
    }
    EXPECT_EQ(Occurrences(closedLine), closedBefore) << Everything();
    CloseByEscape(
        "test-world-vendor-closed.jpg",
        [&](const Picture& shot) {
            return VendorFramePixels(shot) < frameArea / 10 &&
                   testsupport::PixelsNear(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour) <
                       T::kWidth * T::kHeight / 10 &&
                   testsupport::PixelsNear(shot, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour) <
                       R::kWidth * R::kHeight / 10;
        },
        "the vendor window, the trader window or the reward list");
}

// "/records" typed into the chat input has the scripts send the record list: the first screen's
// record list panel lists the one record of its kind (the other is left out) as a teal entry
// where its list showed nothing before. "/summary" then reaches the record summary panel.
// Own client: it leaves the panels its commands opened.
TEST_F(TestWorldScreenshot, theRecordsCommandShouldListTheRecordOfThePanelsKind)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    ASSERT_TRUE(StartClientInWindow(chat.GetPort()));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("RecordListPanel: ready for records of kind 1, with its list")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-records-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/records"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("RecordListPanel: 1 of 2 records listed (kind 1)")) << Everything();
    using R = RecordListPlace;
    const int area = R::kWidth * R::kHeight;
    const Picture listed = ShotUntil("test-world-records.jpg", window, [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, R::kX, R::kY, R::kWidth, R::kHeight, R::kEntryColour) >= area / 3;
    });
    const int entryBefore = testsupport::PixelsNear(before, R::kX, R::kY, R::kWidth, R::kHeight, R::kEntryColour);
    const int entry = testsupport::PixelsNear(listed, R::kX, R::kY, R::kWidth, R::kHeight, R::kEntryColour);
    // The entry is the record list's own (recordpanels::RecordListEntry) and names the record in
    // its text over its strip.
    const int name = LitPixels(listed, R::kX, R::kY, R::kWidth, R::kHeight);
    std::printf("Record list panel: %d entry pixels before, %d listed (%d light)\n", entryBefore, entry, name);
    EXPECT_LT(entryBefore, area / 10) << "the record list showed an entry before the command";
    EXPECT_GE(entry, area / 3) << "recordpanels::RecordListEntry (0x10000172): the listed record's entry does not show"
                               << Everything();
    EXPECT_GE(name, 20) << "recordpanels::RecordListEntry (0x10000172): the listed record's entry names no record";
    // "/summary" raises the record summary notice for the listed record through its native: the
    // summary panel hears it and, with no script object that reads as a summary, stays hidden.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/summary"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("RecordSummaryPanel: record 0x790003B0, its summary is not readable")) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// "/trade" typed into the chat input has the walking character ask the player to trade: the trade
// window asks the player in the question box (its teal strip), which showed nowhere before. The
// player's yes goes to the trade scripts, which open the trade with the walker: the question box
// goes and the trade window shows, its dark green frame with the partner's lighter side, and an
// item on each side in its list.
TEST_F(TestWorldScreenshotShared, theTradeCommandShouldAskThePlayerAndTheYesOpenTheTradeWindow)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("Trade window: built, ")) << Everything();
    const Picture before = ShotOnceShown("test-world-trade-before.jpg", window, InterfacePanelShows);
    const std::string askedLine = "Trade window: a partner asks to trade (request ";
    const std::string openLine = "Trade window: open with 0x";
    const std::string walkerLine = "Trade window: open with 0x5000000000000040, shown";
    const std::string titleLine = "Trade window: the title shows Walker";
    char accept[120];
    std::snprintf(accept, sizeof accept,
                  "Trade window: accept usable (0 and 0 entries, the partner's money record 0x%08X)",
                  static_cast<unsigned>(kTradePartnerMoneyRecord));
    const std::string playerOffers =
        "Trade window: the player's side offers 0x5000000000000090 (entry 0x100000F4, 1 on "
        "the side; background on, cooldown watched, lock mark hidden)";
    const std::string partnerOffers = "Trade window: the partner's side offers 0x50000000000000B0 (entry 0x100000F6, 1 "
                                      "on the side; background off, cooldown watched, lock mark hidden)";
    const int askedBefore = Occurrences(askedLine), openBefore = Occurrences(openLine);
    const int walkerBefore = Occurrences(walkerLine), titleBefore = Occurrences(titleLine);
    const int acceptBefore = Occurrences(accept), playerOffersBefore = Occurrences(playerOffers);
    const int partnerOffersBefore = Occurrences(partnerOffers);
    ASSERT_NO_FATAL_FAILURE(Command("/trade"));
    ASSERT_TRUE(WaitForAnother(askedLine, askedBefore)) << Everything();
    using Q = QuestionBoxFrame;
    const int area = Q::kWidth * Q::kHeight;
    const Picture asked = ShotUntil("test-world-trade.jpg", window, [&](const Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) >= area / 3;
    });
    const int boxBefore = testsupport::PixelsNear(before, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    const int box = testsupport::PixelsNear(asked, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    std::printf("Trade request: %d question box pixels before, %d asked\n", boxBefore, box);
    EXPECT_LT(boxBefore, area / 10) << "the question box showed before the command";
    EXPECT_GE(box, area / 3) << "the trade request's question box does not show" << Everything();

    using T = TradeFrame;
    const auto frame = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX + 2, T::kY + 2, T::kPartnerX - 8, T::kHeight - 4, T::kColour);
    };
    const auto partner = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX + T::kPartnerX + 2, T::kY + T::kPartnerY + 24, T::kPartnerWidth - 4,
                                       T::kPartnerHeight - 28, T::kPartnerColour);
    };
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, Q::kX + Q::kYesX + Q::kButtonWidth / 2,
                                           Q::kY + Q::kButtonY + Q::kButtonHeight / 2));
    ASSERT_TRUE(WaitForAnother(openLine, openBefore)) << Everything();
    // The walker's id, as the window logs it: "0x" and 16 hexadecimal digits.
    EXPECT_TRUE(WaitForAnother(walkerLine, walkerBefore)) << Everything();
    static_assert(world::kWalker == 0x5000000000000040ull);
    const int frameArea = (T::kPartnerX - 8) * (T::kHeight - 4);
    const int partnerArea = (T::kPartnerWidth - 4) * (T::kPartnerHeight - 28);
    // The partner's title, the walker's name, over the partner's side: its letters are the pixels of
    // the title's line that are not the side's light green. The title is set once the name is
    // resolved, which may be a frame or more after the window shows: the picture waits for it.
    EXPECT_TRUE(WaitForAnother(titleLine, titleBefore)) << Everything();
    const int titleWidth = T::kPartnerWidth - 2 * T::kTitleX, titleArea = titleWidth * T::kTitleHeight;
    const auto titleLetters = [&](const Picture& shot) {
        return titleArea - testsupport::PixelsNear(shot, T::kX + T::kPartnerX + T::kTitleX,
                                                   T::kY + T::kPartnerY + T::kTitleY, titleWidth, T::kTitleHeight,
                                                   T::kPartnerColour);
    };
    const Picture trading = ShotUntil("test-world-trade-window.jpg", window, [&](const Picture& shot) {
        return frame(shot) >= frameArea / 2 && partner(shot) >= partnerArea / 2 &&
               testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) < area / 10 &&
               titleLetters(shot) >= 40;
    });
    std::printf("Trade window: %d frame and %d partner pixels before, %d and %d open, %d question box pixels\n",
                frame(asked), partner(asked), frame(trading), partner(trading),
                testsupport::PixelsNear(trading, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour));
    EXPECT_LT(frame(asked), frameArea / 10) << "the trade window showed before the yes";
    EXPECT_GE(frame(trading), frameArea / 2) << "the trade window's frame does not show" << Everything();
    EXPECT_GE(partner(trading), partnerArea / 2) << "the partner's side does not show" << Everything();
    EXPECT_LT(testsupport::PixelsNear(trading, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour), area / 10)
        << "the question box stayed after the answer";
    const int letters = titleLetters(trading);
    std::printf("Trade title: %d letter pixels of %d\n", letters, titleArea);
    EXPECT_GE(letters, 40) << "the partner's title draws nothing";
    EXPECT_LT(letters, titleArea / 2) << "the partner's side does not show behind its title";
    // The walker's money came before any item: it alone made the accept box usable.
    EXPECT_TRUE(WaitForAnother(accept, acceptBefore)) << Everything();
    // Each side's item shows as an entry in its list: the player's with the slot's background
    // (its own offer), both watching the item's cooldown and showing no lock mark.
    EXPECT_TRUE(WaitForAnother(playerOffers, playerOffersBefore)) << Everything();
    EXPECT_TRUE(WaitForAnother(partnerOffers, partnerOffersBefore)) << Everything();
    static_assert(world::kGivenItem == 0x5000000000000090ull && kTradePartnerItem == 0x50000000000000B0ull);
    const int face = T::kEntrySize - 2 * T::kFaceInset;
    const auto entry = [&](const Picture& shot, int listX, int listY, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, T::kX + listX + T::kFaceInset, T::kY + listY + T::kFaceInset, face, face,
                                       colour);
    };
    std::printf("Trade entries: %d player's and %d partner's face pixels\n",
                entry(trading, T::kPlayerListX, T::kPlayerListY, T::kPlayerEntryColour),
                entry(trading, T::kPartnerListX, T::kPartnerListY, T::kPartnerEntryColour));
    EXPECT_GE(entry(trading, T::kPlayerListX, T::kPlayerListY, T::kPlayerEntryColour), face * face / 2)
        << "the player's entry does not show in the player's list";
    EXPECT_GE(entry(trading, T::kPartnerListX, T::kPartnerListY, T::kPartnerEntryColour), face * face / 2)
        << "the walker's entry does not show in the partner's list";
    CloseByEscape(
        "test-world-trade-closed.jpg",
        [&](const Picture& shot) {
            return frame(shot) < frameArea / 10 &&
                   testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) < area / 10;
        },
        "the trade window");
}

// "/quest" typed into the chat input has the walking character (within whose reach the player
// stands) offer the player a quest: the quest dialog opens on its text page, the scripts' text on it. Its
// blue frame and the text page's lighter band show where nothing of the kind showed before.
TEST_F(TestWorldScreenshotShared, theQuestCommandShouldOpenTheQuestDialogOnItsTextPage)
{
    const testsupport::XWindowInfo& window = Window();
    ASSERT_TRUE(WaitForLog("Quest dialog: built, window found")) << Everything();
    const Picture before = ShotOnceShown("test-world-quest-before.jpg", window, InterfacePanelShows);
    const std::string offeredLine = "Quest dialog: offer 0x7A000002 of 0x5000000000000040, page 3 shown";
    const int offeredBefore = Occurrences(offeredLine);
    ASSERT_NO_FATAL_FAILURE(Command("/quest"));
    // The offer of the walking character, on the text page (the fourth).
    ASSERT_TRUE(WaitForAnother(offeredLine, offeredBefore)) << Everything();
    static_assert(world::kWalker == 0x5000000000000040ull && kQuestRecord == 0x7A000002);
    using F = QuestFrame;
    // The frame above the page band, and the band itself.
    const auto frame = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + 2, F::kY + 2, F::kWidth - 4, F::kPageY - 4, F::kColour);
    };
    const auto page = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kPageX, F::kY + F::kPageY + 30, F::kPageWidth,
                                       F::kPageHeight - 32, F::kPageColour);
    };
    const int frameArea = (F::kWidth - 4) * (F::kPageY - 4);
    const int pageArea = F::kPageWidth * (F::kPageHeight - 32);
    const Picture offered = ShotUntil("test-world-quest.jpg", window, [&](const Picture& shot) {
        return frame(shot) >= frameArea / 3 && page(shot) >= pageArea / 2 &&
               testsupport::PixelsNear(shot, F::kX + F::kPageX + 6, F::kY + F::kPageY + 6, F::kPageWidth - 12,
                                       F::kLineHeight, 0xFFFFFFFF) >= 100;
    });
    std::printf("Quest dialog: %d frame and %d page pixels before, %d and %d offered\n", frame(before), page(before),
                frame(offered), page(offered));
    EXPECT_LT(frame(before), frameArea / 10) << "the quest dialog showed before the command";
    EXPECT_LT(page(before), pageArea / 10);
    EXPECT_GE(frame(offered), frameArea / 3) << "the quest dialog does not show" << Everything();
    EXPECT_GE(page(offered), pageArea / 2) << "its text page does not show" << Everything();
    // The scripts' words in light ink on the band, the sentence's end wrapped to a second line.
    const auto ink = [](const Picture& shot, int line) {
        return testsupport::PixelsNear(shot, F::kX + F::kPageX + 6, F::kY + F::kPageY + 6 + line * F::kLineHeight,
                                       F::kPageWidth - 12, F::kLineHeight, 0xFFFFFFFF);
    };
    std::printf("Quest dialog: %d and %d ink pixels on the page's first two lines\n", ink(offered, 0), ink(offered, 1));
    EXPECT_GE(ink(offered, 0), 100) << "the page shows no words";
    EXPECT_GE(ink(offered, 1), 40) << "the page's words were cut at its first line";
    CloseByEscape(
        "test-world-quest-closed.jpg",
        [&](const Picture& shot) { return frame(shot) < frameArea / 10 && page(shot) < pageArea / 10; },
        "the quest dialog");
}

// The server gives the player a stack of five (the stack item, in backpack slot 2); the test
// plug-in splits it into slot 3 as a player's split drop would. The quantity dialog asks how many,
// showing its orange frame and confirm button, with the whole stack offered; its confirm button
// answers, the backpack's move goes to the item scripts, and they tell the server the quantity
// (client message 0x30000038). The dialog's frame is gone then.
// Own client: a plug-in of its own installed before the client starts.
TEST_F(TestWorldScreenshot, aSplitOfTheServersStackShouldAskTheQuantityAndTheAnswerShouldReachTheServer)
{
    TestWorldPlugin plugin;
    plugin.loadLines.insert(plugin.loadLines.end(),
                            {"HelloBackpack.ItemAdded = function(sender, args)",
                             "    Morvane.Shell.WriteLine('ItemAdded ' .. args.Index)",
                             "    if args.Index ~= 2 then return end",
                             "    local ok, refusal = pcall(sender.PerformItemDrop, sender, args.Item, 3, true)",
                             "    Morvane.Shell.WriteLine(ok and 'split asked' or ('split refused: ' .. tostring(refusal)))",
                             "end"});
    ASSERT_TRUE(WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester", plugin));
    ASSERT_TRUE(m_server.IsOpen());
    std::mutex heardLock;
    std::vector<std::uint32_t> heard; // the quantities of the client's 0x30000038 messages
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (typeId != Msg_30000038::kTypeId) return;
        auto* message = new Msg_30000038();
        const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
        HRESULT status = E_FAIL;
        message->SetPackedData(&status, slice, true, true);
        // The plug-in manager's load notice and loaded report are no move.
        const bool manager =
            SUCCEEDED(status) && (message->word == scripts::kPluginLoadNoticeWord || message->text.IsEmpty());
        if (!manager) {
            const std::lock_guard<std::mutex> lock(heardLock);
            heard.push_back(SUCCEEDED(status) && message->text == RefWString(scripts::kStackMoveText) ? message->word
                                                                                                      : 0xFFFFFFFFu);
        }
        message->Release();
    });
    const auto heardNow = [&] {
        const std::lock_guard<std::mutex> lock(heardLock);
        return heard;
    };
    // What the plug-in wrote (its handler's lines) beside the client's log.
    const auto everything = [&] {
        return Everything() + "\nScript.log:\n" + testsupport::ReadWholeFile(m_home.DataHome() + "/Qorin/Script.log");
    };
    QueueTestWorldSession(m_server);
    // With the given item, so that the backpack finds it in its slot when it gets its size.
    QueueStackItem(m_server, kGivenItemDelay);
    m_server.Start();
    ASSERT_TRUE(StartClientInWindow());
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << everything();
    ASSERT_TRUE(WaitForLog("Quantity dialog: built, window found")) << everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << everything();
    ASSERT_TRUE(WaitForLog("Quantity dialog: request 1 opened, at most " + std::to_string(scripts::kStackItemCount)))
        << everything();
    using F = QuantityFrame;
    const auto frame = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kClearX, F::kY + F::kClearY, F::kClearWidth, F::kClearHeight,
                                       F::kColour);
    };
    const auto confirm = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kConfirmX + 2, F::kY + F::kConfirmY + 2, F::kConfirmWidth - 4,
                                       F::kConfirmHeight - 4, F::kConfirmColour);
    };
    const int frameArea = F::kClearWidth * F::kClearHeight;
    const int confirmArea = (F::kConfirmWidth - 4) * (F::kConfirmHeight - 4);
    const Picture asked = ShotUntil("test-world-quantity.jpg", window, [&](const Picture& shot) {
        return frame(shot) >= frameArea / 2 && confirm(shot) >= confirmArea / 2;
    });
    EXPECT_TRUE(heardNow().empty()) << "the server heard a move before the answer";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, window.id, 1, F::kX + F::kConfirmX + F::kConfirmWidth / 2,
                                           F::kY + F::kConfirmY + F::kConfirmHeight / 2));
    const auto deadline = testsupport::Deadline(kShotStepLimit);
    while (heardNow().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    // The dialog goes with its answer: the picture is of the world drawn after it.
    const Picture answered = ShotUntil("test-world-quantity-answered.jpg", window, [&](const Picture& shot) {
        return frame(shot) < frameArea / 10 && InterfacePanelShows(shot);
    });
    std::printf("Quantity dialog: %d frame and %d confirm pixels asked, %d and %d answered\n", frame(asked),
                confirm(asked), frame(answered), confirm(answered));
    EXPECT_GE(frame(asked), frameArea / 2) << "the quantity dialog does not show" << everything();
    EXPECT_GE(confirm(asked), confirmArea / 2) << "its confirm button does not show" << everything();
    EXPECT_LT(frame(answered), frameArea / 10) << "the quantity dialog stayed after its answer";
    // The whole stack was offered and taken: the server heard the quantity once.
    EXPECT_EQ(heardNow(), std::vector<std::uint32_t>{scripts::kStackItemCount}) << everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << everything();
}

// The storage window's frame (its dark brown) and the orange bars of its item rows.
int BankFramePixels(const Picture& picture)
{
    using B = BankFrame;
    return testsupport::PixelsNear(picture, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
}

int BankRowBars(const Picture& picture)
{
    using B = BankFrame;
    int bars = 0;
    bool inBar = false;
    for (int y = B::kY + B::kListY; y < B::kY + B::kListY + B::kListHeight; ++y) {
        const bool orange = testsupport::PixelsNear(picture, B::kX + B::kListX, y, B::kListWidth, 1, B::kRowColour) >=
                            B::kListWidth / 3;
        if (orange && !inBar) ++bars;
        inBar = orange;
    }
    return bars;
}

// "/bank" typed into the chat input opens the player's account storage: the window shows its frame, and its
// bank panel, which keeps the storage's contents the scripts gave it, shows an orange row for
// each of the two stored items.
TEST_F(TestWorldScreenshotShared, theBankCommandShouldOpenTheStorageWindowWithARowForEachStoredItem)
{
    const testsupport::XWindowInfo& window = Window();
    const Picture before = ShotOnceShown("test-world-bank-before.jpg", window, InterfacePanelShows);
    const std::string opened = "Target window: opened for 0x";
    const std::string contents = "BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections, 2 of 10 used";
    const int openedBefore = Occurrences(opened), contentsBefore = Occurrences(contents);
    ASSERT_NO_FATAL_FAILURE(Command("/bank"));
    // Counted from before the command: the lines the case's own opening wrote.
    const auto seen = [&](const std::string& line) {
        return Occurrences(line) - (line == opened ? openedBefore : contentsBefore);
    };
    for (const auto end = testsupport::Deadline(5s); seen(opened) < 1 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(seen(opened), 1) << Everything();
    // The panel asked the scripts for the contents once. Their answer comes a frame or more after
    // the window shows (later still on a loaded machine), so it is waited for.
    for (const auto end = testsupport::Deadline(kShotStepLimit);
         seen(contents) < 1 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(seen(contents), 1) << Everything();
    using B = BankFrame;
    const int frameArea = B::kWidth * B::kHeight;
    const Picture open = ShotUntil("test-world-bank.jpg", window, [&](const Picture& shot) {
        return BankFramePixels(shot) >= frameArea / 3 && BankRowBars(shot) == 2;
    });
    const int frameBefore = BankFramePixels(before), frame = BankFramePixels(open), bars = BankRowBars(open);
    std::printf("Storage window: %d frame pixels before, %d open; %d row bars open, %d before\n", frameBefore, frame,
                bars, BankRowBars(before));
    EXPECT_LT(frameBefore, frameArea / 10) << "the storage window showed before the command";
    EXPECT_GE(frame, frameArea / 3) << "the storage window's frame does not show";
    EXPECT_EQ(bars, 2) << "the storage window shows a row for each of the two stored items";
    CloseByEscape(
        "test-world-bank-closed.jpg", [&](const Picture& shot) { return BankFramePixels(shot) < frameArea / 10; },
        "the storage window");
}

// "/roll" asks the server for a game roll; it answers with its notice message, which the roll
// notice's decoder (named by the start-up role table) reads: the game-roll window shows a strip
// of the four candidates and the result, five rows stacked in its list with the result's green
// row in the middle and blue rows around it, and no choice frame; the strip spins and stops.
// Own client: it leaves the roll window its command opened.
TEST_F(TestWorldScreenshot, theRollCommandShouldHaveTheServersRollSpinAStripOfRowsInTheGameRollWindow)
{
    using R = RollWindowFrame;
    using Row = RollRowFrame;
    ASSERT_TRUE(m_server.IsOpen());
    std::atomic<int> asked{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (!IsTestWorldRollRequest(typeId, packed)) return;
        ++asked;
        m_server.Send(TestWorldRollNotice());
    });
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    ASSERT_TRUE(StartClientInWindow(chat.GetPort()));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Item rolls: manager ready")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-roll-strip-before.jpg", window, InterfacePanelShows);
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/roll"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("Item roll: 4 candidates, the strip spins with 5 of 5 rows")) << Everything();
    ASSERT_TRUE(WaitForLog("Item roll: the strip stopped on 0x70000012 x5 in row 2")) << Everything();
    // Each row's bar right of its item slot, a little inside its edges.
    const int rowLeft = R::kX + Row::kX + Row::kHeight + 6, rowWidth = Row::kWidth - Row::kHeight - 12;
    const int rowArea = rowWidth * (Row::kHeight - 6);
    const auto rowPixels = [&](const Picture& picture, std::size_t row, std::uint32_t colour) {
        return testsupport::PixelsNear(picture, rowLeft, R::kY + Row::kY + static_cast<int>(row) * Row::kHeight + 3,
                                       rowWidth, Row::kHeight - 6, colour);
    };
    // The strip as it stopped: each row in its colour, the result's in the main one.
    const Picture stopped = ShotUntil("test-world-roll-strip.jpg", window, [&](const Picture& shot) {
        for (std::size_t row = 0; row < TestWorldRoll::kRows; ++row)
            if (rowPixels(shot, row, row == TestWorldRoll::kResultRow ? Row::kMainColour : Row::kRowColour) < rowArea / 2)
                return false;
        return true;
    });
    EXPECT_EQ(asked.load(), 1) << "the server did not hear the roll request once";
    std::printf("Roll strip rows (green, blue):");
    for (std::size_t row = 0; row < TestWorldRoll::kRows; ++row)
        std::printf(" %d/%d", rowPixels(stopped, row, Row::kMainColour), rowPixels(stopped, row, Row::kRowColour));
    std::printf("\n");
    for (std::size_t row = 0; row < TestWorldRoll::kRows; ++row) {
        const bool result = row == TestWorldRoll::kResultRow;
        EXPECT_LT(rowPixels(before, row, result ? Row::kMainColour : Row::kRowColour), rowArea / 10)
            << "row " << row << " showed before the command";
        EXPECT_GE(rowPixels(stopped, row, result ? Row::kMainColour : Row::kRowColour), rowArea / 2)
            << "row " << row << " does not show as the " << (result ? "result's" : "candidates'") << " row"
            << Everything();
        EXPECT_LT(rowPixels(stopped, row, result ? Row::kRowColour : Row::kMainColour), rowArea / 10) << "row " << row;
    }
    // Below the strip the window's frame shows (no sixth row), and the choice frame is hidden.
    const int belowY = R::kY + Row::kY + static_cast<int>(TestWorldRoll::kRows) * Row::kHeight + 3;
    EXPECT_GE(testsupport::PixelsNear(stopped, rowLeft, belowY, rowWidth, Row::kHeight - 6, R::kColour), rowArea / 2)
        << "the strip holds more rows than the candidates and the result";
    EXPECT_LT(testsupport::PixelsNear(stopped, R::kX + R::kChooseX, R::kY + R::kChooseY, R::kChooseWidth,
                                      R::kChooseHeight, R::kChooseColour),
              R::kChooseWidth * R::kChooseHeight / 10)
        << "the choice frame shows over a roll";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// Z shows the game-roll window (moved 50 pixels right and down from its layout place, as the
// first window the manager makes) empty with its yellow choice frame, and "/barter" asks for the
// root's barter panel by its element: both show over the world, where neither showed before; a
// second Z hides the roll window again.
// Own client: it leaves the barter panel its command opened.
TEST_F(TestWorldScreenshot, theRollKeyAndTheBarterCommandShouldShowTheItemRollWindowAndTheBarterPanel)
{
    using R = RollWindowFrame;
    using B = BarterPanelFrame;
    const auto rollFrame = [](const Picture& picture) {
        return testsupport::PixelsNear(picture, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour);
    };
    const auto rollChoices = [](const Picture& picture) {
        return testsupport::PixelsNear(picture, R::kX + R::kChooseX, R::kY + R::kChooseY, R::kChooseWidth,
                                       R::kChooseHeight, R::kChooseColour);
    };
    const auto barterFrame = [](const Picture& picture) {
        return testsupport::PixelsNear(picture, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
    };
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    ASSERT_TRUE(StartClientInWindow(chat.GetPort()));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    ASSERT_TRUE(WaitForLog("Barter panel: built, 4 offers a page")) << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    const Picture before = ShotOnceShown("test-world-roll-barter-before.jpg", window, InterfacePanelShows);
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kRollToggleKeySym));
    ASSERT_TRUE(WaitForLog("Item rolls: the game-roll window shown with its choices")) << Everything();
    constexpr unsigned long kReturnKeySym = 0xFF0D;
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, window.id, "/barter"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("Barter panel: shown on request")) << Everything();
    // The player is the store's vendor: the panel lists the player's two exchanges.
    EXPECT_TRUE(WaitForLog("Barter panel: the player is its vendor")) << Everything();
    EXPECT_TRUE(WaitForLog("Barter panel: opened, 1 categories, 2 offers, page 1 of 1, 2 rows shown")) << Everything();
    const int chooseArea = R::kChooseWidth * R::kChooseHeight, barterArea = B::kWidth * B::kHeight;
    const int rollArea = R::kWidth * R::kHeight - chooseArea;
    const Picture open = ShotUntil("test-world-roll-barter.jpg", window, [&](const Picture& shot) {
        return rollFrame(shot) >= rollArea / 3 && rollChoices(shot) >= chooseArea / 2 &&
               barterFrame(shot) >= barterArea / 3;
    });
    std::printf("Item roll window: %d frame, %d choice pixels (before %d, %d); barter panel: %d (before %d)\n",
                rollFrame(open), rollChoices(open), rollFrame(before), rollChoices(before), barterFrame(open),
                barterFrame(before));
    EXPECT_LT(rollFrame(before), rollArea / 10) << "the roll window showed before Z";
    EXPECT_LT(rollChoices(before), chooseArea / 10);
    EXPECT_LT(barterFrame(before), barterArea / 10) << "the barter panel showed before the command";
    EXPECT_GE(rollFrame(open), rollArea / 3) << "the roll window's frame does not show" << Everything();
    EXPECT_GE(rollChoices(open), chooseArea / 2) << "the roll window's choice frame does not show";
    EXPECT_GE(barterFrame(open), barterArea / 3) << "the barter panel does not show" << Everything();
    const auto offerBars = [](const Picture& picture) {
        using E = BarterFrame;
        constexpr int kListX = B::kX + 10, kListY = B::kY + 34, kListWidth = B::kWidth - 20, kListHeight = 90;
        int runs = 0;
        bool inRun = false;
        for (int y = kListY; y < kListY + kListHeight; ++y) {
            const bool on =
                testsupport::PixelsNear(picture, kListX, y, kListWidth, 1, E::kEntryColour) >= kListWidth / 3;
            if (on && !inRun) ++runs;
            inRun = on;
        }
        return runs;
    };
    std::printf("Barter panel: %d offer rows open, %d before\n", offerBars(open), offerBars(before));
    EXPECT_EQ(offerBars(open), 2) << "the barter panel shows a row for each of the player's two exchanges";
    // Each row's one cost shows its count under its item's slot, whole within its column (nothing
    // lit at the column's right edge, where a cut text would end); the unused costs show none.
    {
        using E = BarterEntryPlace;
        constexpr int kListX = B::kX + 10, kListY = B::kY + 34, kEdge = 4;
        for (int row = 0; row < 2; ++row) {
            const int top = kListY + row * E::kHeight + E::kTextY;
            const int count = LitPixels(open, kListX + E::CostX(0), top, E::kCostWidth, E::kTextHeight);
            const int edge = LitPixels(open, kListX + E::CostX(1) - kEdge, top, kEdge, E::kTextHeight);
            const int unused = LitPixels(open, kListX + E::CostX(1), top, 2 * E::kCostWidth, E::kTextHeight);
            std::printf("Barter panel row %d: cost count %d lit pixels, %d at its edge, %d in the unused costs\n", row,
                        count, edge, unused);
            EXPECT_GE(count, 40) << "row " << row << ": the cost count does not show";
            EXPECT_EQ(edge, 0) << "row " << row << ": the cost count reaches its column's edge (cut)";
            EXPECT_LT(unused, 10) << "row " << row << ": the unused costs show a text";
        }
    }
    // The panel set its page selector's last page as it filled its one page: the selector's label
    // shows "1/1" beside the exchange button, where nothing showed before.
    {
        const auto label = [](const Picture& picture) {
            return LitPixels(picture, B::kX + B::kPageX, B::kY + B::kPageY, B::kPageWidth, B::kPageHeight);
        };
        std::printf("Barter panel: page selector label %d lit pixels open, %d before\n", label(open), label(before));
        EXPECT_GE(label(open), 30) << "PageSelector (0x10000185): its label shows no page of the last page";
        EXPECT_LT(label(before), 10) << "the page selector's label showed before the panel";
    }
    // The chat line let go of the keyboard after the command: Z hides the roll window again.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, window.id, kRollToggleKeySym));
    ASSERT_TRUE(WaitForLog("Item rolls: the game-roll window hidden")) << Everything();
    const Picture shut = ShotUntil("test-world-roll-barter-closed.jpg", window, [&](const Picture& shot) {
        return rollChoices(shot) < chooseArea / 10 && barterFrame(shot) >= barterArea / 3;
    });
    EXPECT_LT(rollChoices(shut), chooseArea / 10) << "the roll window still shows";
    EXPECT_GE(barterFrame(shut), barterArea / 3) << "the barter panel stays open";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}

// A client held on the character screen with "tour" goes through the screen's controls: the
// pre-game overlay plays its music and opens its file entry list (its picture on the screen's
// right, beside the selection page's character row), the stage camera turns, the rename window
// and the delete dialog check the names, a rename goes to the server and its answer lists the
// character anew, and the overlay's mode switch leads to the selection panel, whose enter button
// plays the renamed character; the world then replaces the screen
// and its side panel.
// Own client: a client held at its character screen.
TEST_F(TestWorldScreenshot, theCharacterScreenTourShouldOpenTheOverlaysSidePanelAndEnterThroughTheSelectionPanel)
{
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server, true);
    m_server.Start();
    // The chat server beside it, as the test world runs: the guide's line must reach the pane of
    // a world entered through the tour too.
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "tour"}};
    std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                          "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
    AddChatServerOptions(arguments, chat.GetPort());
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("Pre-game overlay: music 0x2A000060 of key 10 plays")) << Everything();
    ASSERT_TRUE(WaitForLog("Character screen: the pre-game overlay has 3 side panels, its layer and description view, "
                           "its music plays"))
        << Everything();
    // The character is saved where the player enters: its row names the places scripts' area.
    ASSERT_TRUE(WaitForLog("Character screen tour: the selection page lists 1 characters, the first \"Tester\" (race "
                           "and class \"STONEKIN WARDEN\", location \"" +
                           platform::Utf16ToUtf8Lossy(kTestWorldAreaName) + "\", playable)"))
        << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kShotStepLimit, window)) << Everything();
    ASSERT_TRUE(WaitForLog("Character screen tour: the stage camera turns to 20 degrees")) << Everything();
    ASSERT_TRUE(WaitForLog("Character screen tour: the side panels are open: the plug-in manager's window yes, the "
                           "file entry list yes (the options window made: yes)"))
        << Everything();
    using F = FileEntryPanelPlace;
    using P = CharacterScreenPanel;
    const int entryArea = F::kWidth * F::kHeight, rowArea = P::kListWidth * P::kRowHeight;
    const auto entryPanel = [](const Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    // The window's own pixels: the screenshot key is the world's.
    const Picture open = WindowUntil(
        window,
        [&](const Picture& shot) {
            return entryPanel(shot) >= entryArea / 2 &&
                   testsupport::PixelsNear(shot, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour) >=
                       rowArea / 2;
        },
        "the file entry list beside the character's row");
    ASSERT_FALSE(open.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-screen-tour.ppm", open);
    std::printf(
        "Character screen tour: %d file entry list pixels of %d, %d row pixels of %d\n", entryPanel(open), entryArea,
        testsupport::PixelsNear(open, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour), rowArea);
    // The list and its buttons have no pictures of their own: the panel's picture shows.
    EXPECT_GE(entryPanel(open), entryArea / 2) << "the file entry list does not show";
    EXPECT_GE(testsupport::PixelsNear(open, P::kRowX, P::kRowY, P::kListWidth, P::kRowHeight, P::kRowColour),
              rowArea / 2)
        << "the character's row does not show beside the side panel";
    EXPECT_TRUE(WaitForLog("Character screen tour: the rename window refuses the same name (yes) and asks before "
                           "renaming to \"Tessa\" (yes)"))
        << Everything();
    // The server's rename answer reaches the window and the list: the character is listed anew.
    EXPECT_TRUE(WaitForLog("Character screen tour: the server's answer renames the character: the selection page "
                           "lists \"Tessa\" (the rename window closed: yes)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("Character screen tour: the delete dialog asks for the character's name (yes); another "
                           "name deletes nothing (1 characters listed)"))
        << Everything();
    // The account must choose the characters it keeps: the choice dialog lists its character, a
    // picture of its own with the character's row and name.
    EXPECT_TRUE(WaitForLog("Character screen tour: the choice dialog opens with 1 characters to choose from, the "
                           "first \"Tessa\""))
        << Everything();
    const Picture choice = WindowUntil(window, [](const Picture& shot) {
        using C = CharacterChoicePlace;
        return testsupport::PixelsNear(shot, C::kX + C::kWidth - 60, C::kY + 10, 50, 20, C::kColour) >=
                   50 * 20 * 3 / 4 &&
               testsupport::PixelsNear(shot, C::kX + C::kListX, C::kY + C::kListY, C::kListWidth, C::kRowHeight,
                                       C::kRowColour) >= C::kListWidth * C::kRowHeight / 3 &&
               LitPixels(shot, C::kX + C::kListX + C::kNameX, C::kY + C::kListY + C::kNameY, C::kNameWidth,
                         C::kNameHeight) >= kTitlePixels / 4;
    }, "the choice dialog with the character's row and name");
    ASSERT_FALSE(choice.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-choice.ppm", choice);
    {
        using C = CharacterChoicePlace;
        const int beside = testsupport::PixelsNear(choice, C::kX + C::kWidth - 60, C::kY + 10, 50, 20, C::kColour);
        const int row = testsupport::PixelsNear(choice, C::kX + C::kListX, C::kY + C::kListY, C::kListWidth,
                                                C::kRowHeight, C::kRowColour);
        const int name = LitPixels(choice, C::kX + C::kListX + C::kNameX, C::kY + C::kListY + C::kNameY, C::kNameWidth,
                                   C::kNameHeight);
        std::printf("Character choice: %d dialog pixels of %d, %d row pixels of %d, %d name pixels\n", beside, 50 * 20,
                    row, C::kListWidth * C::kRowHeight, name);
        EXPECT_GE(beside, 50 * 20 * 3 / 4) << "the choice dialog does not show";
        EXPECT_GE(row, C::kListWidth * C::kRowHeight / 3) << "the character's row does not show in the dialog";
        EXPECT_GE(name, kTitlePixels / 4) << "the character's name does not show on its row";
    }
    // The credits button: the credits' background and panel with the credit lines scrolling up
    // through it, until a key ends them and the character screen comes back.
    ASSERT_TRUE(WaitForLog("Character screen tour: the credits button asks for the credits")) << Everything();
    ASSERT_TRUE(WaitForLog("UIScreenManager: screen 0x10000006 is shown (previous 0x10000005)")) << Everything();
    const Picture credits = WindowUntil(window, [](const Picture& shot) {
        using C = CreditsPlace;
        return testsupport::PixelsNear(shot, 40, 620, 200, 100, C::kColour) >= 200 * 100 * 3 / 4 &&
               testsupport::PixelsNear(shot, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight,
                                       C::kPanelColour) >= C::kPanelWidth * C::kPanelHeight / 2 &&
               LitPixels(shot, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight) >= kTitlePixels / 4;
    }, "the credits' background and panel with a credit line");
    ASSERT_FALSE(credits.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-credits.ppm", credits);
    {
        using C = CreditsPlace;
        const int background = testsupport::PixelsNear(credits, 40, 620, 200, 100, C::kColour);
        const int panel =
            testsupport::PixelsNear(credits, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight, C::kPanelColour);
        const int lines = LitPixels(credits, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight);
        std::printf("Credits: %d background pixels of %d, %d panel pixels of %d, %d text pixels\n", background, 200 * 100,
                    panel, C::kPanelWidth * C::kPanelHeight, lines);
        EXPECT_GE(background, 200 * 100 * 3 / 4) << "the credits' background does not show";
        EXPECT_GE(panel, C::kPanelWidth * C::kPanelHeight / 2) << "the credits' panel does not show";
        EXPECT_GE(lines, kTitlePixels / 4) << "no credit line shows in the panel";
    }
    EXPECT_TRUE(WaitForLog("Character screen tour: the credits scroll; a key ends them")) << Everything();
    ASSERT_TRUE(WaitForLog("UIScreenManager: screen 0x10000005 is shown (previous 0x10000006)")) << Everything();
    ASSERT_TRUE(WaitForLog("Character selection panel: 1 characters, built from its layout")) << Everything();
    // The selection panel replaced the character screen: its own picture, its slot's row with the
    // character's name, and the side panel gone with the screen.
    using S = SelectionPanelPlace;
    const int selectionRowArea = S::kListWidth * S::kRowHeight;
    const int besideX = S::kX + S::kListX + S::kListWidth + 20, besideWidth = S::kX + S::kWidth - besideX - 20;
    const Picture panel = WindowUntil(
        window,
        [&](const Picture& shot) {
            return testsupport::PixelsNear(shot, besideX, S::kY + 20, besideWidth, 20, S::kColour) >=
                       besideWidth * 20 * 3 / 4 &&
                   testsupport::PixelsNear(shot, S::kRowX, S::kRowY, S::kListWidth, S::kRowHeight, S::kRowColour) >=
                       selectionRowArea / 2 &&
                   LitPixels(shot, S::kRowX + S::kNameX, S::kRowY + S::kNameY, S::kNameWidth, S::kNameHeight) >=
                       kTitlePixels / 4;
        },
        "the selection panel with the slot's row and name");
    ASSERT_FALSE(panel.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-selection-panel.ppm", panel);
    std::printf("Selection panel: %d panel pixels of %d, %d row pixels of %d, %d name pixels\n",
                testsupport::PixelsNear(panel, besideX, S::kY + 20, besideWidth, 20, S::kColour), besideWidth * 20,
                testsupport::PixelsNear(panel, S::kRowX, S::kRowY, S::kListWidth, S::kRowHeight, S::kRowColour),
                selectionRowArea,
                LitPixels(panel, S::kRowX + S::kNameX, S::kRowY + S::kNameY, S::kNameWidth, S::kNameHeight));
    EXPECT_GE(testsupport::PixelsNear(panel, besideX, S::kY + 20, besideWidth, 20, S::kColour),
              besideWidth * 20 * 3 / 4)
        << "the selection panel does not show";
    EXPECT_GE(testsupport::PixelsNear(panel, S::kRowX, S::kRowY, S::kListWidth, S::kRowHeight, S::kRowColour),
              selectionRowArea / 2)
        << "the slot's row does not show";
    EXPECT_GE(LitPixels(panel, S::kRowX + S::kNameX, S::kRowY + S::kNameY, S::kNameWidth, S::kNameHeight),
              kTitlePixels / 4)
        << "the character's name does not show on its row";
    // The selected slot's title line (its race) above the list and its character's name below it.
    const int titleLine = LitPixels(panel, S::kRowX, S::kY + S::kTitleY, S::kListWidth, S::kLineHeight);
    const int nameLine = LitPixels(panel, S::kRowX, S::kY + S::kNameLineY, S::kListWidth, S::kLineHeight);
    std::printf("Selection panel: %d title line pixels, %d name line pixels\n", titleLine, nameLine);
    EXPECT_GE(titleLine, kTitlePixels / 4) << "the selected slot's title line does not show";
    EXPECT_GE(nameLine, kTitlePixels / 4) << "the selected character's name line does not show";
    EXPECT_LT(entryPanel(panel), entryArea / 10) << "the side panel stays over the selection panel";
    ASSERT_TRUE(WaitForLog("Character screen tour: the selection panel lists 1 slots, the first \"Tessa\"; its enter "
                           "button plays it"))
        << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    // The side panel's absence is read from the world drawn with its heads-up display.
    const Picture world = WindowUntil(window, [](const Picture& shot) {
        using N = PlayerNamePlace;
        const int renamedEnd = N::kX + testsupport::BitmapFontTextWidth(u"Tessa");
        return InterfacePanelShows(shot) && LitPixels(shot, N::kX, N::kY, renamedEnd - N::kX, N::kHeight) > 20;
    }, "the world's interface with the player's name");
    ASSERT_FALSE(world.bgr.empty()) << "the window could not be read";
    WritePpm("test-world-character-screen-tour-world.ppm", world);
    EXPECT_LT(entryPanel(world), entryArea / 10) << "the side panel stays over the world";
    // The heads-up display names the character by its new name: the name line's ink ends where
    // "Tessa" ends, short of where the old name, "Tester", would.
    {
        using N = PlayerNamePlace;
        const int renamedEnd = N::kX + testsupport::BitmapFontTextWidth(u"Tessa");
        const int oldEnd = N::kX + testsupport::BitmapFontTextWidth(u"Tester");
        const int beyond = LitPixels(world, renamedEnd + 2, N::kY, oldEnd - renamedEnd - 2, N::kHeight);
        std::printf("Player name: %d lit pixels where the old name would go on\n", beyond);
        EXPECT_GT(LitPixels(world, N::kX, N::kY, renamedEnd - N::kX, N::kHeight), 20) << "the HUD shows no name";
        EXPECT_EQ(beyond, 0) << "the HUD still shows the character's old name";
    }
    EXPECT_TRUE(WaitForLog("ChatWindow: pane line: Guide: Welcome to the test world"))
        << "the guide's line did not reach the pane after the tour\n"
        << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("StartupCharacterEntry: the character screen plays its row"), std::string::npos);
    EXPECT_NE(log.find("Character selection panel: enters the world as 0x"), std::string::npos);
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShotStepLimit), 0) << Everything();
}
