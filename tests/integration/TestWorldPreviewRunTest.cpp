// The model previews of the test world, played as a person plays them: the mount window shows the
// player on his mount in its appearance panel's preview, which its rotate buttons turn, the mount
// display lists its pages and shows the one it starts on, and its summary topic shows the mount's
// name and preview; the appearance window shows the player in both appearance panels, turned and
// lowered by the model view's controls. Each case checks the client's log and the window's pixels
// by structure. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/client/eventmsg/GameLevelMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/character/TestWorldCharacterScreen.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldSlotList.h"
#include "integration/support/items/TestWorldTryOnDialog.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPreviewStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kPreviewPrintKey = 0xFF61, kPreviewMountKey = 0x0072; // Print, R
constexpr unsigned long kPreviewReturnKey = 0xFF0D;
constexpr unsigned long kPreviewBagsKey = 0x0078; // X
// The purple of the player's tunic, as the other previews of the player find it.
constexpr int kPreviewTunicMinimum = 8;

// The share (in percent) of a picker choice that stays yellow under its name: the letters and
// the picture's compression around them take the rest. The mount panel's popup shows its choices
// as whole as the appearance window's does (it once cut the second of a row in half).
constexpr int kNamedChoiceYellow = 62;

int PreviewTunicPixels(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    int tunic = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red > 110 && blue > 110 && green + 60 < red && green + 60 < blue) ++tunic;
        }
    return tunic;
}

// Whether the character screen's panel has been drawn: its picture covers most of the panel
// (the sections' lists and the 3D view stand on it).
bool CharacterScreenDrawn(const testsupport::Picture& picture)
{
    using P = testworld::CharacterScreenPanel;
    return testsupport::PixelsNear(picture, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour) >=
           P::kWidth * P::kHeight / 2;
}

// Pixels of the rectangle bright enough to be a text's strokes on a dark face.
int PreviewLitPixels(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    int lit = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (pixel[0] > 180 && pixel[1] > 180 && pixel[2] > 180) ++lit;
        }
    return lit;
}

// The mean row of the rectangle's tunic pixels; -1 without any.
double PreviewTunicRow(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    long long rows = 0, count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red > 110 && blue > 110 && green + 60 < red && green + 60 < blue) {
                rows += y;
                ++count;
            }
        }
    return count == 0 ? -1.0 : static_cast<double>(rows) / static_cast<double>(count);
}

// Pixels of the rectangle whose colour moved by more than a JPEG's noise between two pictures.
int PreviewChangedPixels(const testsupport::Picture& a, const testsupport::Picture& b, int left, int top, int width,
                         int height)
{
    int changed = 0;
    for (int y = std::max(top, 0); y < top + height && y < a.height && y < b.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < a.width && x < b.width; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
        }
    return changed;
}

// Keeps a window picture beside the run's others, as a binary PPM (red, green, blue).
void WritePreviewPpm(const std::string& path, const testsupport::Picture& picture)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3)
        out.put(static_cast<char>(picture.bgr[i + 2]))
            .put(static_cast<char>(picture.bgr[i + 1]))
            .put(static_cast<char>(picture.bgr[i]));
}

} // namespace

// What a case plays on: the display, the home with the client's data set, the world's server
// and the client. A case has its own, or shares the suite's (TestWorldPreviewShared).
using PreviewScenarioClient = testsupport::ClientWorld<>;

// A case on a client of its own, each saying what state it changes or what only a fresh client
// shows; TestWorldPreviewShared's cases share one.
class TestWorldPreviewScenario : public testsupport::ClientWorldCase<PreviewScenarioClient> {
protected:
    TestWorldPreviewScenario() : TestWorldPreviewScenario(nullptr) {}
    // On the suite's shared client when `shared` is given, else on a client of the case's own.
    explicit TestWorldPreviewScenario(PreviewScenarioClient* shared) : ClientWorldCase(shared) {}

    void SetUp() override
    {
        const std::string skip = PrepareDisplay();
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome());
    }
    // The display, or why the case skips ("" when it runs).
    std::string PrepareDisplay()
    {
        return testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1280, 1024, kPreviewStepLimit);
    }
    void PrepareHome() { testsupport::PrepareClientHome(m_home, m_server); }

    // How a suite's shared client enters the world (TestWorldPreviewShared).
    void EnterSharedWorld() { EnterWorld(); }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kPreviewStepLimit);
    }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        if (m_withStackItem) {
            // The stack item in backpack slot 2, drawn with the given item's icon picture.
            testworld::QueueHeldStackItem(m_server, testworld::kGivenItemIcon);
        }
        m_server.Start();
        ASSERT_TRUE(m_c.StartClientInWindow());
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kPreviewStepLimit, m_window))
            << Everything();
    }

    // A client held on the character screen (`hold` is the hold's mode), its window found.
    void HoldOnCharacterScreen(const char* hold)
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        ASSERT_TRUE(m_c.StartClientInWindow(0, {{"QORIN_HOLD_CHARACTER_SCREEN", hold}}));
        ASSERT_TRUE(WaitForLog("Character screen: selection section, 1 characters")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kPreviewStepLimit, m_window))
            << Everything();
    }

    // The window's own pixels (on the character screen the screenshot key is not yet bound).
    testsupport::Picture WindowPicture()
    {
        testsupport::Picture picture;
        picture.width = m_window.width;
        picture.height = m_window.height;
        EXPECT_TRUE(testsupport::ReadWindowPixels(m_display, m_window, picture.bgr));
        return picture;
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    // Types a chat command into the chat window's input line and sends it.
    void Command(const std::string& text)
    {
        const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
        Press(kPreviewReturnKey);
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, m_client, kPreviewStepLimit))
            << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kPreviewReturnKey);
    }

    // How often the log holds the text so far.
    int LogCount(const std::string& text) const
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    // Pictures until one shows what `shows` looks for (`what`, for the message of a wait that gives
    // up), or the machine's stretch of `limit` passed: the last one.
    template <class Shows>
    testsupport::Picture ShotUntil(const std::string& label, Shows shows, const std::string& what = "",
                                   std::chrono::milliseconds limit = 10s)
    {
        const std::string waited =
            "the client's picture " + label + " to show " + (what.empty() ? "what it is checked for" : what);
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, waited.c_str(), limit);
    }

    // The client's picture, taken with its screenshot key; empty when none came.
    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kPreviewPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kPreviewPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-preview-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kPreviewStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-preview-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
    bool m_withStackItem = false;
};

// The try-on dialog, its gated panel's reply and the slot list, over one client the suite shares
// (the test world's session): each case waits only for lines written after its own step, the
// try-on and slot list cases close what they opened and wait until the picture shows it gone,
// and the reply case, which leaves its dialog open, comes last. The client ends with code 0
// after the last case.
class TestWorldPreviewShared : public testsupport::SharedWorldCases<TestWorldPreviewScenario> {
protected:
    // Waits until the log holds the text more often than the `seen` times it did before the step.
    bool WaitForAnother(const std::string& text, int seen)
    {
        return testsupport::WaitForAnotherText(LogPath(), text, static_cast<std::size_t>(seen), m_client,
                                               kPreviewStepLimit);
    }
};

namespace {
[[maybe_unused]] const bool kPreviewSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldPreviewShared");
} // namespace

// R opens the mount window: its display lists its three pages and shows page 3 (its face, and
// neither other page's), and the appearance panel dresses its preview as the player on his mount,
// whose tunic shows inside it. Four clicks on the rotate button turn the model by 80 degrees: the
// figure, seen from its side now, changes in the preview and stays inside it.
// Own client: it leaves the mount window open with its preview turned.
TEST_F(TestWorldPreviewScenario, theMountWindowShouldShowItsPagesAndAPreviewOfThePlayerThatTurns)
{
    using F = testworld::MountWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player, 3 pages")) << Everything();
    const testsupport::Picture before = Shot("before");
    ASSERT_NO_FATAL_FAILURE(Press(kPreviewMountKey));
    ASSERT_TRUE(WaitForLog("gmTopicPanel: open on topic 0x1000306C")) << Everything();
    ASSERT_TRUE(WaitForLog("ModelPreviewElement: element 0x10003135 shows the model of entity 0x")) << Everything();
    const int frameArea = F::kWidth * F::kHeight - F::kDisplayWidth * F::kDisplayHeight -
                          F::kAppearanceWidth * F::kAppearancePanelHeight;
    const int pageX = F::kX + F::kDisplayX + F::kPageX, pageY = F::kY + F::kDisplayY + F::kPageY;
    const int pageArea = F::kPageWidth * F::kPageHeight;
    const int viewX = F::kX + F::kAppearanceX + F::kPreviewX, viewY = F::kY + F::kAppearanceY + F::kPreviewY;
    const testsupport::Picture open = ShotUntil(
        "mount-open",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= frameArea / 2 &&
                   testsupport::PixelsNear(shot, pageX, pageY, F::kPageWidth, F::kPageHeight, F::kPageFaces[2]) >=
                       pageArea / 2 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight) >=
                       kPreviewTunicMinimum &&
                   testsupport::PixelsNear(shot, F::kX + F::kAppearanceX, F::kY + F::kAppearanceY, F::kAppearanceWidth,
                                           F::kAppearanceHeight,
                                           F::kAppearanceColour) >= F::kAppearanceWidth * F::kAppearanceHeight / 2;
        },
        "the mount window with page 3 and the player in its preview");

    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the mount window showed before R";
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 2)
        << "the mount window's frame does not show";
    EXPECT_GE(testsupport::PixelsNear(open, pageX, pageY, F::kPageWidth, F::kPageHeight, F::kPageFaces[2]),
              pageArea / 2)
        << "the display does not show its page 3";
    for (int page = 0; page < 2; ++page)
        EXPECT_LT(testsupport::PixelsNear(open, pageX, pageY, F::kPageWidth, F::kPageHeight, F::kPageFaces[page]),
                  pageArea / 10)
            << "the display shows page " << page + 1 << " as well";
    const int tunic = PreviewTunicPixels(open, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight);
    std::printf("Mount window: %d tunic pixels in the preview\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the mount preview does not show the player's figure";
    EXPECT_GE(testsupport::PixelsNear(open, F::kX + F::kAppearanceX, F::kY + F::kAppearanceY, F::kAppearanceWidth,
                                      F::kAppearanceHeight, F::kAppearanceColour),
              F::kAppearanceWidth * F::kAppearanceHeight / 2)
        << "the appearance panel does not show around its preview";

    const int buttonX = F::kX + F::kAppearanceX + F::kRotateX + F::kRotateWidth / 2;
    const int buttonY = F::kY + F::kAppearanceY + F::kRotateRightY + F::kRotateHeight / 2;
    for (int press = 0; press < 4; ++press) {
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX, buttonY));
        std::this_thread::sleep_for(150ms);
    }
    ASSERT_TRUE(WaitForLog("MountAppearancePanel: the preview turns to -80 degrees")) << Everything();
    const testsupport::Picture turned = ShotUntil(
        "mount-turned",
        [&](const testsupport::Picture& shot) {
            return PreviewChangedPixels(open, shot, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight) >=
                       kPreviewTunicMinimum * 10 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight) >= kPreviewTunicMinimum;
        },
        "the turned figure in the mount preview");
    const int changed = PreviewChangedPixels(open, turned, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight);
    std::printf("Mount window: %d preview pixels changed by the turn\n", changed);
    EXPECT_GE(changed, kPreviewTunicMinimum * 10) << "the rotate button does not turn the model";
    EXPECT_GE(PreviewTunicPixels(turned, viewX, viewY, F::kPreviewWidth, F::kPreviewHeight), kPreviewTunicMinimum)
        << "the turned model left the preview";
    EXPECT_LT(PreviewChangedPixels(open, turned, pageX, pageY, F::kPageWidth, F::kPageHeight), pageArea / 10)
        << "turning the preview changed the display's page";
    EndCleanly();
}

// R opens the mount window on the display's topic; a click on its "Mount" tab shows the mount
// summary in the display's place: its own colour, the mount's name and the player on his mount in
// its preview, which is dressed when the summary first shows. The "Ranks" tab brings the display
// back, and the appearance panel beside them stays through both.
// Own client: it leaves the mount window open and reads the summary's first dressing.
TEST_F(TestWorldPreviewScenario, theMountWindowsSummaryTabShouldShowTheMountsNameAndPreviewInTheDisplaysPlace)
{
    using F = testworld::MountWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player, 3 pages")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kPreviewMountKey));
    ASSERT_TRUE(WaitForLog("gmTopicPanel: open on topic 0x1000306C")) << Everything();
    const int placeX = F::kX + F::kDisplayX, placeY = F::kY + F::kDisplayY;
    const int placeArea = F::kDisplayWidth * F::kDisplayHeight;
    const auto placeShows = [&](const testsupport::Picture& shot, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, colour);
    };
    // The display drawn in its place: the window stands, with the tab it opens on.
    const testsupport::Picture ranks = ShotUntil(
        "summary-before",
        [&](const testsupport::Picture& shot) { return placeShows(shot, F::kDisplayColour) >= placeArea / 3; },
        "the mount window's display in its place");
    EXPECT_LT(testsupport::PixelsNear(ranks, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, F::kSummaryColour),
              placeArea / 10)
        << "the summary shows before its tab is chosen";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kSummaryTabX + F::kTabWidth / 2,
                                           F::kY + F::kTabY + F::kTabHeight / 2));
    ASSERT_TRUE(WaitForLog("ModelPreviewElement: element 0x10003231 shows the model of entity 0x")) << Everything();
    const testsupport::Picture summary = ShotUntil(
        "summary-open",
        [&](const testsupport::Picture& shot) {
            return placeShows(shot, F::kSummaryColour) >= placeArea / 3 &&
                   placeShows(shot, F::kDisplayColour) < placeArea / 10 &&
                   PreviewLitPixels(shot, placeX + F::kSummaryNameX, placeY + F::kSummaryNameY, F::kSummaryNameWidth,
                                    F::kSummaryNameHeight) >= 20 &&
                   PreviewTunicPixels(shot, placeX + F::kSummaryPreviewX, placeY + F::kSummaryPreviewY,
                                      F::kSummaryPreviewWidth, F::kSummaryPreviewHeight) >= kPreviewTunicMinimum &&
                   testsupport::PixelsNear(shot, F::kX + F::kAppearanceX, F::kY + F::kAppearanceY, F::kAppearanceWidth,
                                           F::kAppearanceHeight,
                                           F::kAppearanceColour) >= F::kAppearanceWidth * F::kAppearanceHeight / 3;
        },
        "the mount summary with its name and preview in the display's place");
    EXPECT_GE(testsupport::PixelsNear(summary, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, F::kSummaryColour),
              placeArea / 3)
        << "the summary does not show in the display's place";
    EXPECT_LT(testsupport::PixelsNear(summary, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, F::kDisplayColour),
              placeArea / 10)
        << "the display still shows beside the summary";
    const int nameLit = PreviewLitPixels(summary, placeX + F::kSummaryNameX, placeY + F::kSummaryNameY,
                                         F::kSummaryNameWidth, F::kSummaryNameHeight);
    std::printf("Mount summary: %d lit pixels of the mount's name\n", nameLit);
    EXPECT_GE(nameLit, 20) << "the mount's name does not show";
    const int tunic = PreviewTunicPixels(summary, placeX + F::kSummaryPreviewX, placeY + F::kSummaryPreviewY,
                                         F::kSummaryPreviewWidth, F::kSummaryPreviewHeight);
    std::printf("Mount summary: %d tunic pixels in the preview\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the summary's preview does not show the player's figure";
    EXPECT_GE(testsupport::PixelsNear(summary, F::kX + F::kAppearanceX, F::kY + F::kAppearanceY, F::kAppearanceWidth,
                                      F::kAppearanceHeight, F::kAppearanceColour),
              F::kAppearanceWidth * F::kAppearanceHeight / 3)
        << "the appearance panel went with the display";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kDisplayTabX + F::kTabWidth / 2,
                                           F::kY + F::kTabY + F::kTabHeight / 2));
    const testsupport::Picture back = ShotUntil(
        "summary-closed",
        [&](const testsupport::Picture& shot) {
            return placeShows(shot, F::kDisplayColour) >= placeArea / 3 &&
                   placeShows(shot, F::kSummaryColour) < placeArea / 10;
        },
        "the display back in the summary's place");
    EXPECT_GE(testsupport::PixelsNear(back, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, F::kDisplayColour),
              placeArea / 3)
        << "the ranks tab does not bring the display back";
    EXPECT_LT(testsupport::PixelsNear(back, placeX, placeY, F::kDisplayWidth, F::kDisplayHeight, F::kSummaryColour),
              placeArea / 10)
        << "the summary stays over the display";
    EndCleanly();
}

// V opens the appearance window, built as it first opens: its frame and title inside the screen,
// and in it the player appearance panel with its own colour around the player as he is, loaded
// into its model view as the window was built. Two presses of the view's right arrow turn the
// figure by 45 degrees (a square figure turned by 90 would look the same), and it stays in the
// view; the view's "Low" preset lowers the figure and a second press takes it back. Beside it the
// appearance set panel shows the player in its base view; the test world's player has no current
// set, so its set view stays hidden and the panel's colour shows where it stands. The player
// panel's "Card" button opens the character instance panel for the player. V closes it.
// Own client: it reads the appearance window built as it first opens.
TEST_F(TestWorldPreviewScenario, theAppearanceKeyShouldOpenBothAppearancePanelsWithThePlayerWhomTheArrowsTurnAndThePresetLowers)
{
    using F = testworld::AppearanceWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player, 3 pages")) << Everything();
    const testsupport::Picture before = Shot("appearance-before");
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kAppearanceWindowKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x10000036 opens window 0x10003495")) << Everything();
    for (const char* element : {"0x100030A7", "0x100030B1", "0x100030B2"})
        ASSERT_TRUE(
            WaitForLog(std::string("ModelPreviewElement: element ") + element + " shows the model of entity 0x"))
            << element << "\n"
            << Everything();
    const int frameArea = F::kWidth * F::kHeight - F::kRiderWidth * F::kRiderHeight - F::kSetsWidth * F::kSetsHeight;
    const int riderX = F::kX + F::kRiderX, riderY = F::kY + F::kRiderY;
    const int riderArea = F::kRiderWidth * F::kRiderHeight, riderViewArea = F::kRiderViewWidth * F::kRiderViewHeight;
    const int viewX = riderX + F::kRiderViewX + F::kRiderPreviewX, viewY = riderY + F::kRiderViewY + F::kRiderPreviewY;
    const int setsX = F::kX + F::kSetsX, setsY = F::kY + F::kSetsY;
    const int setsArea = F::kSetsWidth * F::kSetsHeight, setsViewArea = F::kSetsViewWidth * F::kSetsViewHeight;
    const testsupport::Picture open = ShotUntil(
        "appearance-open",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= frameArea / 2 &&
                   PreviewLitPixels(shot, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight) >=
                       20 &&
                   testsupport::PixelsNear(shot, riderX, riderY, F::kRiderWidth, F::kRiderHeight, F::kRiderColour) >=
                       (riderArea - riderViewArea) / 2 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight) >=
                       kPreviewTunicMinimum &&
                   testsupport::PixelsNear(shot, setsX, setsY, F::kSetsWidth, F::kSetsHeight, F::kSetsColour) >=
                       (setsArea - setsViewArea) / 2 &&
                   PreviewTunicPixels(shot, setsX + F::kSetsBaseX, setsY + F::kSetsViewY, F::kSetsViewWidth,
                                      F::kSetsViewHeight) >= kPreviewTunicMinimum &&
                   testsupport::PixelsNear(shot, setsX + F::kSetsSetX, setsY + F::kSetsViewY, F::kSetsViewWidth,
                                           F::kSetsViewHeight, F::kSetsColour) >= setsViewArea * 3 / 4 &&
                   PreviewLitPixels(shot, riderX + F::kRiderCardX, riderY + F::kRiderCardY, F::kRiderCardWidth,
                                    F::kRiderCardHeight) >= 10;
        },
        "the appearance window with both panels and the player in their views");
    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the appearance window showed before V";
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 2)
        << "the appearance window's frame does not show";
    EXPECT_GE(PreviewLitPixels(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight), 20)
        << "the window's title does not show";

    // The player appearance panel.
    EXPECT_GE(testsupport::PixelsNear(open, riderX, riderY, F::kRiderWidth, F::kRiderHeight, F::kRiderColour),
              (riderArea - riderViewArea) / 2)
        << "the player appearance panel does not show";
    const int tunic = PreviewTunicPixels(open, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    std::printf("Appearance window: %d tunic pixels in the player appearance panel's view\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the player appearance panel's view does not show the player's figure";

    // The appearance set panel.
    EXPECT_GE(testsupport::PixelsNear(open, setsX, setsY, F::kSetsWidth, F::kSetsHeight, F::kSetsColour),
              (setsArea - setsViewArea) / 2)
        << "the appearance set panel does not show";
    const int baseTunic = PreviewTunicPixels(open, setsX + F::kSetsBaseX, setsY + F::kSetsViewY, F::kSetsViewWidth,
                                             F::kSetsViewHeight);
    std::printf("Appearance window: %d tunic pixels in the set panel's base view\n", baseTunic);
    EXPECT_GE(baseTunic, kPreviewTunicMinimum) << "the base view does not show the player's figure";
    EXPECT_LT(PreviewTunicPixels(open, setsX + F::kSetsSetX, setsY + F::kSetsViewY, F::kSetsViewWidth,
                                 F::kSetsViewHeight),
              kPreviewTunicMinimum)
        << "the set view shows although no set is current";
    EXPECT_GE(testsupport::PixelsNear(open, setsX + F::kSetsSetX, setsY + F::kSetsViewY, F::kSetsViewWidth,
                                      F::kSetsViewHeight, F::kSetsColour),
              setsViewArea * 3 / 4)
        << "the panel's colour does not show where the hidden set view stands";

    // The arrows turn the player; the preset lowers him and a second press takes him back.
    const int arrowX = riderX + F::kRiderViewX + F::kRiderRightX + F::kRiderArrowWidth / 2;
    const int arrowY = riderY + F::kRiderViewY + F::kRiderArrowY + F::kRiderArrowHeight / 2;
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, arrowX, arrowY));
        std::this_thread::sleep_for(150ms);
    }
    // The screenshot key comes after both presses, so the first picture already follows them.
    const testsupport::Picture turned = ShotUntil(
        "appearance-turned",
        [&](const testsupport::Picture& shot) {
            return PreviewChangedPixels(open, shot, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight) >=
                       kPreviewTunicMinimum * 10 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight) >=
                       kPreviewTunicMinimum;
        },
        "the turned player in the view");
    const int changed = PreviewChangedPixels(open, turned, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    std::printf("Appearance window: %d preview pixels changed by the turn\n", changed);
    EXPECT_GE(changed, kPreviewTunicMinimum * 10) << "the view's arrow does not turn the player";
    EXPECT_GE(PreviewTunicPixels(turned, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight),
              kPreviewTunicMinimum)
        << "the turned player left the view";
    const int lowX = riderX + F::kRiderViewX + F::kRiderLowX + F::kRiderLowWidth / 2;
    const double standing = PreviewTunicRow(open, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    const auto tunicRow = [&](const testsupport::Picture& shot) {
        return PreviewTunicRow(shot, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    };
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, lowX, arrowY));
    const testsupport::Picture lowered = ShotUntil(
        "appearance-lowered", [&](const testsupport::Picture& shot) { return tunicRow(shot) > standing + 3.0; },
        "the player lowered in the view by the preset");
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, lowX, arrowY));
    const testsupport::Picture back = ShotUntil(
        "appearance-back", [&](const testsupport::Picture& shot) { return std::abs(tunicRow(shot) - standing) < 3.0; },
        "the player back at his height after the second press");
    const double low = PreviewTunicRow(lowered, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    const double again = PreviewTunicRow(back, viewX, viewY, F::kRiderPreviewWidth, F::kRiderPreviewHeight);
    std::printf("Appearance window: the tunic's mean row %.1f, lowered %.1f, back %.1f\n", standing, low, again);
    EXPECT_GT(low, standing + 3.0) << "the preset does not lower the view";
    EXPECT_LT(std::abs(again - standing), 3.0) << "the second press does not take the view back";

    // The panel's "Card" button opens the character instance panel for the player.
    EXPECT_GE(PreviewLitPixels(open, riderX + F::kRiderCardX, riderY + F::kRiderCardY, F::kRiderCardWidth,
                               F::kRiderCardHeight),
              10)
        << "the card button shows no name";
    const std::string card = "Character instance panel: opened for character 0x";
    EXPECT_EQ(LogCount(card), 0) << "the instance panel opened before its button";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, riderX + F::kRiderCardX + F::kRiderCardWidth / 2,
                                           riderY + F::kRiderCardY + F::kRiderCardHeight / 2));
    EXPECT_TRUE(WaitForLog(card)) << "the card button does not open the character instance panel\n" << Everything();

    ASSERT_NO_FATAL_FAILURE(Press(testworld::kAppearanceWindowKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x10000036 closes window 0x10003495")) << Everything();
    const testsupport::Picture closed = ShotUntil("appearance-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < frameArea / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the appearance window stays after the second V";
    EndCleanly();
}

// V's appearance window holds the mount appearance picker: its popup lists the choices of the
// ungrouped group, one for the value 0 and one for each value the scripts offer that the player
// owns (1 and 3 of the offered 1 to 3), then the scripts' group 7 with its value 2 (the group the
// player hides is left out), each a bright square with the value's name on it, in brackets in a
// named group. A click on the last choice hands the picker
// its value, which hides the popup; the picker's own face stays and its value button shows the
// picked choice's picture.
// Own client: it leaves the appearance window open with the picked value.
TEST_F(TestWorldPreviewScenario, theAppearancePickerShouldShowTheOwnedOfferedValuesAndTakeTheOnePressed)
{
    using Q = testworld::AppearancePickerPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player, 3 pages")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kAppearanceWindowKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x10000036 opens window 0x10003495")) << Everything();
    EXPECT_TRUE(WaitForLog("MountAppearancePicker: slot 1 offers " + std::to_string(Q::kChoiceCount) + " choices in " +
                           std::to_string(Q::kGroupCount) + " groups"))
        << Everything();
    // Each choice's item shows its value's name, wrapped in a named group, and its picture.
    for (const char* shown : {"choice 0 of group 0 shows its name, picture", "choice 1 of group 0 shows its name, picture",
                              "choice 3 of group 0 shows its name, picture",
                              "choice 2 of group 7 shows its name wrapped, picture"})
        EXPECT_TRUE(WaitForLog(std::string("MountAppearancePicker: ") + shown)) << Everything();
    const int popupX = Q::kX + Q::kPopupX, popupY = Q::kY + Q::kPopupY;
    const int choiceArea = Q::kChoiceWidth * Q::kChoiceHeight;
    const int allChoices = choiceArea * static_cast<int>(Q::kChoiceCount) * kNamedChoiceYellow / 100;
    // A loaded machine may not have drawn every group yet: look again until they show.
    const testsupport::Picture open = ShotUntil(
        "picker-open",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, popupX, popupY, Q::kPopupWidth, Q::kPopupHeight, Q::kChoiceColour) >=
                   allChoices;
        },
        "every owned offered choice in the picker's popup", 15s);
    const int pickerFace = testsupport::PixelsNear(open, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    EXPECT_GE(pickerFace, (Q::kWidth * Q::kHeight - Q::kPopupWidth * Q::kPopupHeight) / 3)
        << "the picker does not show";
    const int choices =
        testsupport::PixelsNear(open, popupX, popupY, Q::kPopupWidth, Q::kPopupHeight, Q::kChoiceColour);
    std::printf("Appearance picker: %d choice pixels in its popup\n", choices);
    EXPECT_GE(choices, allChoices)
        << "the picker's popup shows fewer choices than the owned offered values, 0 and the shown group's";
    EXPECT_LT(choices, choiceArea * (static_cast<int>(Q::kChoiceCount) + 1) * kNamedChoiceYellow / 100)
        << "the picker's popup shows a value the player does not own outside its group, or a hidden group";
    // The names are drawn light on the yellow choices (nothing else in the popup is light).
    const int names = PreviewLitPixels(open, popupX, popupY, Q::kPopupWidth, Q::kPopupHeight);
    std::printf("Appearance picker: %d lit pixels of the choices' names\n", names);
    EXPECT_GE(names, 4 * 8) << "the choices do not show their values' names";

    // The last choice: its bottom right corner is the last of the choices' pixels in reading order.
    int lastX = -1, lastY = -1;
    for (int y = popupY; y < popupY + Q::kPopupHeight; ++y)
        for (int x = popupX; x < popupX + Q::kPopupWidth; ++x)
            if (testsupport::PixelsNear(open, x, y, 1, 1, Q::kChoiceColour) == 1) {
                lastX = x;
                lastY = y;
            }
    ASSERT_GE(lastX, 0) << "no choice to press";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, lastX - Q::kChoiceWidth / 2,
                                           lastY - Q::kChoiceHeight / 2));
    const int face = Q::kValueHeight * Q::kValueHeight;
    const auto valueFace = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX + Q::kValueX + Q::kValueImageX, Q::kY + Q::kValueY, Q::kValueHeight,
                                       Q::kValueHeight, Q::kChoiceColour);
    };
    const testsupport::Picture picked = ShotUntil(
        "picker-picked",
        [&](const testsupport::Picture& shot) {
            return valueFace(shot) >= face / 2 &&
                   testsupport::PixelsNear(shot, popupX, popupY, Q::kPopupWidth, Q::kPopupHeight, Q::kChoiceColour) <
                       choiceArea / 4;
        },
        "the picked choice's picture on the value button, the popup gone", 15s);
    EXPECT_LT(testsupport::PixelsNear(picked, popupX, popupY, Q::kPopupWidth, Q::kPopupHeight, Q::kChoiceColour),
              choiceArea / 4)
        << "the pressed choice did not hand the picker its value: its popup stays";
    EXPECT_GE(testsupport::PixelsNear(picked, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour), pickerFace * 9 / 10)
        << "the picker itself went with its popup";
    EXPECT_GE(valueFace(picked), face / 2) << "the value button does not show the picked choice's picture";
    EndCleanly();
}

// R's mount appearance panel holds a picker of slot 1 below its preview: its popup lists the
// owned offered values as the appearance window's does. Its save button is off while nothing
// changed, so a press asks nothing; a pressed choice marks a change, and then the save button asks
// in the question box, and only its Yes sends the saved appearance, with the picker's value, to the
// scripts, which tell the server once.
// Own client: its server counts the saves it hears, and it leaves the picked value.
TEST_F(TestWorldPreviewScenario, theMountPanelsPickerShouldMarkAChangeThatItsSaveButtonSendsAfterTheQuestion)
{
    using F = testworld::MountWindowFrame;
    using Q = testworld::AppearancePickerPlace;
    using D = testworld::QuestionBoxFrame;
    std::mutex heardLock;
    int saves = 0;
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) &&
            word == testworld::scripts::kAppearanceSaveWord) {
            const std::lock_guard<std::mutex> lock(heardLock);
            ++saves;
        }
    });
    const auto heardSaves = [&] {
        const std::lock_guard<std::mutex> lock(heardLock);
        return saves;
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player, 3 pages")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kPreviewMountKey));
    ASSERT_TRUE(WaitForLog("gmTopicPanel: open on topic 0x1000306C")) << Everything();
    const int panelX = F::kX + F::kAppearanceX, panelY = F::kY + F::kAppearanceY;
    const int popupX = panelX + F::kPickerX + F::kPickerPopupX, popupY = panelY + F::kPickerY + F::kPickerPopupY;
    const int choiceArea = Q::kChoiceWidth * Q::kChoiceHeight;
    const int allChoices = choiceArea * static_cast<int>(Q::kChoiceCount) * kNamedChoiceYellow / 100;
    const auto choicesIn = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, popupX, popupY, F::kPickerPopupWidth, F::kPickerPopupHeight,
                                       Q::kChoiceColour);
    };
    const testsupport::Picture open = ShotUntil(
        "mount-picker-open", [&](const testsupport::Picture& shot) { return choicesIn(shot) >= allChoices; },
        "every owned offered choice in the mount panel picker's popup", 15s);
    std::printf("Mount picker: %d choice pixels in its popup\n", choicesIn(open));
    ASSERT_GE(choicesIn(open), allChoices) << "the mount panel's picker does not list its choices" << Everything();
    EXPECT_GE(testsupport::PixelsNear(open, panelX + F::kPickerX, panelY + F::kPickerY, F::kPickerWidth,
                                      F::kPickerHeight, Q::kColour),
              (F::kPickerWidth * F::kPickerHeight - F::kPickerPopupWidth * F::kPickerPopupHeight) / 3)
        << "the mount panel's picker does not show";
    EXPECT_GE(PreviewLitPixels(open, panelX + F::kSaveX, panelY + F::kSaveY, F::kSaveWidth, F::kSaveHeight), 20)
        << "the save button has no text";

    const int saveX = panelX + F::kSaveX + F::kSaveWidth / 2, saveY = panelY + F::kSaveY + F::kSaveHeight / 2;
    const auto questionShown = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, D::kX, D::kY, D::kWidth, D::kHeight, D::kColour) >=
               D::kWidth * D::kHeight / 3;
    };
    EXPECT_FALSE(questionShown(open)) << "the question box shows before the save";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, saveX, saveY));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(questionShown(Shot("mount-save-unchanged"))) << "the save button asked with nothing changed" << Everything();

    // The last choice: its bottom right corner is the last of the choices' pixels in reading order.
    int lastX = -1, lastY = -1;
    for (int y = popupY; y < popupY + F::kPickerPopupHeight; ++y)
        for (int x = popupX; x < popupX + F::kPickerPopupWidth; ++x)
            if (testsupport::PixelsNear(open, x, y, 1, 1, Q::kChoiceColour) == 1) {
                lastX = x;
                lastY = y;
            }
    ASSERT_GE(lastX, 0) << "no choice to press";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, lastX - Q::kChoiceWidth / 2,
                                           lastY - Q::kChoiceHeight / 2));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, saveX, saveY));
    const testsupport::Picture asked =
        ShotUntil("mount-save-asked", questionShown, "the question box the save button asks in", 15s);
    ASSERT_TRUE(questionShown(asked)) << "the save button does not ask once a choice changed" << Everything();
    EXPECT_GE(PreviewLitPixels(asked, D::kX + D::kTextX, D::kY + D::kTextY, D::kTextWidth, D::kTextHeight), 20)
        << "the question box asks nothing";
    EXPECT_EQ(Everything().find("no string table for key 0x100000A1"), std::string::npos)
        << "a text of the appearance panel's table is missing";
    EXPECT_EQ(heardSaves(), 0) << "the appearance was saved before the question was answered";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, D::kX + D::kYesX + D::kButtonWidth / 2,
                                           D::kY + D::kButtonY + D::kButtonHeight / 2));
    ASSERT_TRUE(WaitForLog("MountAppearancePanel: set 0 saved with 0 chosen traits and 1 picker values"))
        << Everything();
    for (const auto end = testsupport::Deadline(kPreviewStepLimit);
         heardSaves() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(heardSaves(), 1) << "the server did not hear the save once";
    EndCleanly();
}

// On the character screen the character picked in the list stands on the stage the creation
// scripts name, made from the description the server lists with it: the player's figure, its tunic showing in
// the screen's 3D view on the panel's right, and nowhere else on the panel.
// Own client: a client held at its character screen.
TEST_F(TestWorldPreviewScenario, theCharacterScreenShouldShowTheSelectedCharacterOnItsStage)
{
    using P = testworld::CharacterScreenPanel;
    using S = testworld::CharacterStage;
    // The tour picks the list's first row, then turns the stage's camera.
    ASSERT_NO_FATAL_FAILURE(HoldOnCharacterScreen("tour"));
    ASSERT_TRUE(WaitForLog("Character screen tour: the selection page lists 1 characters")) << Everything();
    ASSERT_TRUE(WaitForLog("Character screen: the stage 0x21000E70 shows the selected character's model (description "
                           "0x47000003)"))
        << Everything();
    const int viewX = P::kX + S::kViewX, viewY = P::kY + S::kViewY;
    // A loaded machine may not have drawn the screen or the model yet: look again until both show
    // (the tour leaves the screen a few seconds on). The screen logs its stage before its first
    // frame is drawn, and until then the window holds the previous screen, whose purple marks
    // would pass for a tunic in the view's place.
    testsupport::Picture shot;
    int tunic = 0;
    for (auto until = testsupport::Deadline(15s);;) {
        std::this_thread::sleep_for(300ms);
        shot = WindowPicture();
        tunic = PreviewTunicPixels(shot, viewX, viewY, S::kViewWidth, S::kViewHeight);
        if ((tunic >= kPreviewTunicMinimum && CharacterScreenDrawn(shot)) || std::chrono::steady_clock::now() > until)
            break;
    }
    WritePreviewPpm("test-world-character-stage.ppm", shot);
    std::printf("Character stage: %d tunic pixels in the 3D view\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the character does not stand on the stage";
    EXPECT_EQ(PreviewTunicPixels(shot, P::kX, P::kY, S::kViewX, P::kHeight), 0)
        << "the figure shows outside the 3D view";
    // The view draws over the panel's picture without clearing it.
    const int viewArea = S::kViewWidth * S::kViewHeight;
    EXPECT_GE(testsupport::PixelsNear(shot, viewX, viewY, S::kViewWidth, S::kViewHeight, P::kColour), viewArea / 2)
        << "the 3D view hides the panel";
    EndCleanly();
}

// On the race and class page the first race's model stands on the stage, made from the
// description the creation scripts give for the race. That description is not made to move, so
// the page makes its model a moving one (creation type 7); its tunic shows in the screen's 3D view.
// Own client: a client held at its character screen.
TEST_F(TestWorldPreviewScenario, theRacePageShouldShowTheRacesModelOnTheStageMadeAsAMovingOne)
{
    using P = testworld::CharacterScreenPanel;
    using S = testworld::CharacterStage;
    ASSERT_NO_FATAL_FAILURE(HoldOnCharacterScreen("creation"));
    ASSERT_TRUE(WaitForLog("Character screen: the race page's model (description 0x47000003, creation type 7) stands "
                           "on the stage 0x21000E70"))
        << Everything();
    const int viewX = P::kX + S::kViewX, viewY = P::kY + S::kViewY;
    // As on the selection page: until the screen's first frame the window holds the previous one.
    testsupport::Picture shot;
    int tunic = 0;
    for (auto until = testsupport::Deadline(15s);;) {
        std::this_thread::sleep_for(300ms);
        shot = WindowPicture();
        tunic = PreviewTunicPixels(shot, viewX, viewY, S::kViewWidth, S::kViewHeight);
        if ((tunic >= kPreviewTunicMinimum && CharacterScreenDrawn(shot)) || std::chrono::steady_clock::now() > until)
            break;
    }
    WritePreviewPpm("test-world-race-page-stage.ppm", shot);
    std::printf("Race page stage: %d tunic pixels in the 3D view\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the race's model does not stand on the stage";
    EXPECT_EQ(PreviewTunicPixels(shot, P::kX, P::kY, S::kViewX, P::kHeight), 0)
        << "the figure shows outside the 3D view";
    EndCleanly();
}

// "/tryon": the walking character offers the player a choice of outfits. The try-on dialog opens
// with the offer's title and, in its preview, the player's figure: the offer names a property
// object for its model, which the preview panel follows to the player's description. A press on
// the cloak's button dresses the preview for that choice again and shows the cloak in the
// panel's slot of its place; the close button hides the dialog and its preview.
TEST_F(TestWorldPreviewShared, theTryOnCommandShouldOpenTheTryOnDialogWithThePlayerInItsPreviewAndItsChoices)
{
    using F = testworld::TryOnDialogFrame;
    const testsupport::Picture before = Shot("tryon-before");
    const std::string shown = "ModelPreviewElement: element 0x10003F12 shows the model of entity 0x";
    const std::string described = "(description 0x47000003)";
    const int shownBefore = LogCount(shown), describedBefore = LogCount(described);
    ASSERT_NO_FATAL_FAILURE(Command("/tryon"));
    ASSERT_TRUE(WaitForAnother(shown, shownBefore)) << Everything();
    EXPECT_TRUE(WaitForAnother(described, describedBefore))
        << "the property object does not stand for the player's description\n"
        << Everything();
    const int frameArea = F::kWidth * F::kHeight - F::kPanelWidth * F::kPanelHeight;
    const int viewX = F::kX + F::kPanelX, viewY = F::kY + F::kPanelY;
    const int buttonX = F::kX + F::kButtonsX, buttonY = F::kY + F::kButtonsY;
    const testsupport::Picture open = ShotUntil(
        "tryon-open",
        [&](const testsupport::Picture& shot) {
            bool named = true;
            for (int row = 0; row < 2; ++row)
                named = named && PreviewLitPixels(shot, buttonX, buttonY + row * F::kButtonGap, F::kButtonWidth,
                                                  F::kButtonHeight) >= 10;
            return named &&
                   testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= frameArea / 3 &&
                   PreviewLitPixels(shot, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight) >=
                       20 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kPanelWidth, F::kPanelHeight) >= kPreviewTunicMinimum;
        },
        "the try-on dialog with its title, choices and the player in its preview");
    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the try-on dialog showed before the offer";
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 3)
        << "the try-on dialog's frame does not show";
    EXPECT_GE(PreviewLitPixels(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight), 20)
        << "the offer's title does not show";
    const int tunic = PreviewTunicPixels(open, viewX, viewY, F::kPanelWidth, F::kPanelHeight);
    std::printf("Try-on dialog: %d tunic pixels in its preview\n", tunic);
    EXPECT_GE(tunic, kPreviewTunicMinimum) << "the preview does not show the player's figure";
    for (int row = 0; row < 2; ++row)
        EXPECT_GE(PreviewLitPixels(open, buttonX, buttonY + row * F::kButtonGap, F::kButtonWidth, F::kButtonHeight), 10)
            << "choice button " << row << " shows no name";

    const int slotX = viewX + F::kSlotX, slotY = viewY + F::kSlotY, slotArea = F::kSlotSide * F::kSlotSide;
    EXPECT_LT(testsupport::PixelsNear(open, slotX, slotY, F::kSlotSide, F::kSlotSide, F::kCloakIconColour),
              slotArea / 10)
        << "the cloak's slot shows the cloak before it is chosen";
    const int beforeChoice = LogCount(shown);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX + F::kButtonWidth / 2,
                                           buttonY + F::kButtonGap + F::kButtonHeight / 2));
    for (auto until = testsupport::Deadline(10s);
         LogCount(shown) <= beforeChoice && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(LogCount(shown), beforeChoice) << "the cloak's button does not dress the preview again";
    const testsupport::Picture chosen = ShotUntil(
        "tryon-cloak",
        [&](const testsupport::Picture& shot) {
            return PreviewTunicPixels(shot, viewX, viewY, F::kPanelWidth, F::kPanelHeight) >= kPreviewTunicMinimum &&
                   testsupport::PixelsNear(shot, slotX, slotY, F::kSlotSide, F::kSlotSide, F::kCloakIconColour) >=
                       slotArea / 2;
        },
        "the cloak in its slot beside the dressed preview");
    EXPECT_GE(PreviewTunicPixels(chosen, viewX, viewY, F::kPanelWidth, F::kPanelHeight), kPreviewTunicMinimum)
        << "the preview lost the player's figure with the choice";
    EXPECT_GE(testsupport::PixelsNear(chosen, slotX, slotY, F::kSlotSide, F::kSlotSide, F::kCloakIconColour),
              slotArea / 2)
        << "the cloak's slot does not show the cloak once it is tried on";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kCloseX + F::kCloseSide / 2,
                                           F::kY + F::kCloseY + F::kCloseSide / 2));
    const testsupport::Picture closed = ShotUntil(
        "tryon-closed",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < frameArea / 10 &&
                   PreviewTunicPixels(shot, viewX, viewY, F::kPanelWidth, F::kPanelHeight) < kPreviewTunicMinimum;
        },
        "the try-on dialog and its preview gone");
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the try-on dialog stays after its close button";
    EXPECT_LT(PreviewTunicPixels(closed, viewX, viewY, F::kPanelWidth, F::kPanelHeight), kPreviewTunicMinimum)
        << "the preview stays after the dialog closed";
    EndCleanly();
}

// "/slotlist" opens the entity view window on the player's own slots: its slate-blue frame with its
// title, and its container slot list's nine lime slots in a row, made once from the slot layout,
// the given item's icon in slot 1 and each other bag's item in its own slot (5 to 9), slots 2 to 4
// empty. Its close button closes it.
TEST_F(TestWorldPreviewShared, theSlotListCommandShouldShowThePlayersSlotsWithTheirItemsInTheEntityView)
{
    using F = testworld::SlotListFrame;
    const std::string opened = "gmEntityViewHandler::Open: opened for 0x0200000000000001, window shown";
    ASSERT_TRUE(WaitForLog("gmEntityViewHandler::gmEntityViewHandler: window found")) << Everything();
    const int openedBefore = LogCount(opened);
    ASSERT_NO_FATAL_FAILURE(Command("/slotlist"));
    ASSERT_TRUE(WaitForAnother(opened, openedBefore)) << Everything();
    const auto iconAt = [&](const testsupport::Picture& shot, int index, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, F::SlotX(index) + F::kIconInset, F::SlotY() + F::kIconInset, F::kIconSize,
                                       F::kIconSize, colour);
    };
    const int iconArea = F::kIconSize * F::kIconSize;
    // The items reach the player a moment after entry; the slots take them as they come.
    const testsupport::Picture open = ShotUntil("slotlist", [&](const testsupport::Picture& shot) {
        return iconAt(shot, 0, testworld::kGivenItemIconColour) >= iconArea / 2;
    });
    const int frameArea = F::kWidth * F::kHeight - F::kViewWidth * F::kViewHeight;
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 3)
        << "the entity view window's frame does not show";
    EXPECT_GE(PreviewLitPixels(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight), 20)
        << "the window's title does not show";
    const int faceSide = F::kSlotSize - 2 * F::kFaceInset;
    for (int index = 0; index < F::kSlots; ++index) {
        // The face shows round the icon whether or not the slot holds an item.
        const int face = testsupport::PixelsNear(open, F::SlotX(index) + F::kFaceInset, F::SlotY() + F::kFaceInset,
                                                 faceSide, faceSide, F::kSlotColour);
        EXPECT_GE(face, (faceSide * faceSide - iconArea) / 2) << "slot " << index + 1 << " does not show";
    }
    EXPECT_GE(iconAt(open, 0, testworld::kGivenItemIconColour), iconArea / 2) << "slot 1 does not show the given item";
    for (int index = 1; index < 4; ++index)
        EXPECT_GE(iconAt(open, index, F::kSlotColour), iconArea / 2) << "slot " << index + 1 << " is not empty";
    for (const testworld::BagItem& item : testworld::kOtherBagItems)
        EXPECT_GE(iconAt(open, static_cast<int>(item.slot) - 1, item.colour), iconArea / 2)
            << "slot " << item.slot << " does not show its item";
    EXPECT_LT(
        testsupport::PixelsNear(open, F::SlotX(F::kSlots), F::SlotY(), F::kSlotSize, F::kSlotSize, F::kSlotColour),
        F::kSlotSize)
        << "the list made more slots than its range";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kCloseX + F::kCloseSide / 2,
                                           F::kY + F::kCloseY + F::kCloseSide / 2));
    const testsupport::Picture closed = ShotUntil(
        "slotlist-closed",
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < frameArea / 10;
        },
        "the entity view window gone after its close button");
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 10)
        << "the entity view window stays after its close button";
    EndCleanly();
}

// An item dragged by its icon from the backpack (X) onto an empty slot of the "/slotlist" window
// goes to the item scripts' move (they tell the server, which hears the move's text); the server
// files the item in that slot, and the slot list then shows it there and the slot it left empty.
// The dragged item is the server's stack (backpack slot 2), an item with scripts of its own: the
// given item has none, and the move asks nothing for an item that is not live.
// Own client: its server holds a stack of its own and files the item's move.
TEST_F(TestWorldPreviewScenario, anItemDroppedOnAnEmptySlotOfTheSlotListShouldMoveThereOnceTheServerFilesIt)
{
    using F = testworld::SlotListFrame;
    using B = testworld::BagWindowFrame;
    std::mutex heardLock;
    int moves = 0;
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (typeId != Msg_30000038::kTypeId) return;
        auto* message = new Msg_30000038();
        const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
        HRESULT status = E_FAIL;
        message->SetPackedData(&status, slice, true, true);
        if (SUCCEEDED(status) && message->text == RefWString(testworld::scripts::kStackMoveText)) {
            const std::lock_guard<std::mutex> lock(heardLock);
            ++moves;
        }
        message->Release();
    });
    const auto heardMoves = [&] {
        const std::lock_guard<std::mutex> lock(heardLock);
        return moves;
    };
    m_withStackItem = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("gmEntityViewHandler::gmEntityViewHandler: window found")) << Everything();
    Press(kPreviewBagsKey);
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Command("/slotlist"));
    ASSERT_TRUE(WaitForLog("gmEntityViewHandler::Open: opened for 0x0200000000000001, window shown")) << Everything();
    const auto iconAt = [&](const testsupport::Picture& shot, int index, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, F::SlotX(index) + F::kIconInset, F::SlotY() + F::kIconInset, F::kIconSize,
                                       F::kIconSize, colour);
    };
    const std::uint32_t gold = testworld::kGivenItemIconColour;
    const int iconArea = F::kIconSize * F::kIconSize;
    // The stack's icon in the backpack's second cell.
    const int bagIconX = B::kX + B::kGridX + B::kSlotSize + B::kIconInset, bagIconY = B::kY + B::kGridY + B::kIconInset;
    const int bagIconArea = B::kIconSize * B::kIconSize;
    const testsupport::Picture open = ShotUntil("slotdrop", [&](const testsupport::Picture& shot) {
        return iconAt(shot, 1, gold) >= iconArea / 2 &&
               testsupport::PixelsNear(shot, bagIconX, bagIconY, B::kIconSize, B::kIconSize, gold) >= bagIconArea / 2;
    });
    ASSERT_GE(iconAt(open, 1, gold), iconArea / 2) << "slot 2 does not show the stack";
    ASSERT_GE(testsupport::PixelsNear(open, bagIconX, bagIconY, B::kIconSize, B::kIconSize, gold), bagIconArea / 2)
        << "the backpack does not show the stack";
    ASSERT_GE(iconAt(open, 3, F::kSlotColour), iconArea / 2) << "slot 4 is not empty";

    // Drag the stack by its backpack icon onto slot 4 of the list.
    const int fromX = bagIconX + B::kIconSize / 2, fromY = bagIconY + B::kIconSize / 2;
    const int toX = F::SlotX(3) + F::kSlotSize / 2, toY = F::SlotY() + F::kSlotSize / 2;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, toX - fromX, toY - fromY));
    for (auto until = testsupport::Deadline(10s); heardMoves() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(heardMoves(), 1) << "the drop did not reach the item scripts' move\n" << Everything();

    testworld::SendItemSlotCode(m_server, testworld::kStackItem, testworld::kStackItemSlot + 2);
    const testsupport::Picture moved = ShotUntil(
        "slotdrop-moved", [&](const testsupport::Picture& shot) { return iconAt(shot, 3, gold) >= iconArea / 2; });
    EXPECT_GE(iconAt(moved, 3, gold), iconArea / 2) << "slot 4 does not show the stack the server filed there";
    EXPECT_GE(iconAt(moved, 1, F::kSlotColour), iconArea / 2) << "slot 2 still shows the stack that left it";
    EXPECT_GE(iconAt(moved, 0, gold), iconArea / 2) << "slot 1 lost the given item";
    EndCleanly();
}

// "/offerreply" after "/tryon": the offer's text names an instance, which the try-on dialog hands
// its notice-gated panel; the game's reply for that instance then hides the panel's busy sign and
// lists the reply's rows, one item slot a row.
TEST_F(TestWorldPreviewShared, theGamesReplyForTheOffersInstanceShouldFillTheTryOnDialogsGatedPanel)
{
    using F = testworld::TryOnDialogFrame;
    const std::string shown = "ModelPreviewElement: element 0x10003F12 shows the model of entity 0x";
    const std::string listed = "NoticeGatedPanel: the reply for its instance lists 3 rows, its busy sign hidden";
    const int shownBefore = LogCount(shown);
    ASSERT_NO_FATAL_FAILURE(Command("/tryon"));
    ASSERT_TRUE(WaitForAnother(shown, shownBefore)) << Everything();
    const int x = F::kX + F::kGatedX, y = F::kY + F::kGatedY;
    const int listY = y + 2 * F::kBusyHeight, listHeight = F::kGatedHeight - 2 * F::kBusyHeight;
    const int busyArea = F::kGatedWidth * F::kBusyHeight;
    const auto busyIn = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, x, y, F::kGatedWidth, F::kBusyHeight, F::kBusyColour);
    };
    const auto rowsIn = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, x, listY, F::kGatedWidth, listHeight, F::kRowColour);
    };
    // The dialog drawn, its gated panel waiting for the reply.
    const testsupport::Picture waiting = ShotUntil(
        "offer-waiting", [&](const testsupport::Picture& shot) { return busyIn(shot) >= busyArea / 2; },
        "the gated panel's busy sign while the reply is awaited");
    const int busyBefore = testsupport::PixelsNear(waiting, x, y, F::kGatedWidth, F::kBusyHeight, F::kBusyColour);
    const int rowsBefore = testsupport::PixelsNear(waiting, x, listY, F::kGatedWidth, listHeight, F::kRowColour);
    const int listedBefore = LogCount(listed);
    ASSERT_NO_FATAL_FAILURE(Command("/offerreply"));
    EXPECT_TRUE(WaitForAnother(listed, listedBefore)) << Everything();
    const testsupport::Picture replied = ShotUntil(
        "offer-replied",
        [&](const testsupport::Picture& shot) {
            return busyIn(shot) < busyArea / 10 && rowsIn(shot) >= F::kGatedWidth * F::kRowHeight;
        },
        "the reply's rows in the gated panel, its busy sign gone");
    const int busyAfter = testsupport::PixelsNear(replied, x, y, F::kGatedWidth, F::kBusyHeight, F::kBusyColour);
    const int rowsAfter = testsupport::PixelsNear(replied, x, listY, F::kGatedWidth, listHeight, F::kRowColour);
    std::printf("Try-on gated panel: busy sign %d pixels before the reply, %d after; rows %d before, %d after\n",
                busyBefore, busyAfter, rowsBefore, rowsAfter);
    EXPECT_GE(busyBefore, busyArea / 2) << "NoticeGatedPanel: the busy sign does not show while the reply is awaited";
    EXPECT_LT(busyAfter, busyArea / 10) << "the busy sign stays after the reply";
    EXPECT_LT(rowsBefore, 10) << "rows show before the reply";
    EXPECT_GE(rowsAfter, F::kGatedWidth * F::kRowHeight) << "NoticeGatedPanel: the reply's rows are not drawn";
    EndCleanly();
}
