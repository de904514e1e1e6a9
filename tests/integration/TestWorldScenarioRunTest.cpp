// The client in a window on an X display (Xvfb in CI, OpenGL through Mesa), played in the test
// world as a person plays it: each scenario takes its pictures with the client's own
// screenshot key and checks them by structure (regions, colours, the change between two
// pictures). The pictures are kept in the build folder as "test-world-<scenario>.jpg". Without
// a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/math/Vec3.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldCharacterMenu.h"
#include "integration/support/character/TestWorldVitals.h"
#include "integration/support/content/TestWorldContent.h"
#include "integration/support/frontend/TestWorldNoticeScreen.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/social/TestWorldChat.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Picture;

constexpr auto kScenarioStepLimit = std::chrono::milliseconds(30s);
// X's key symbols of Print Screen and W.
constexpr unsigned long kPrintKeySym = 0xFF61;
constexpr unsigned long kWKeySym = 0x0077;
// X's key symbol of Return, bound to the confirm command, which opens and sends the chat line.
constexpr unsigned long kReturnKeySym = 0xFF0D;
// X's key symbols of Tab and F1, bound to the world view's target commands (nearest, self).
constexpr unsigned long kTabKeySym = 0xFF09;
constexpr unsigned long kF1KeySym = 0xFFBE;
// ']', bound to the cycle to the next object around the player.
constexpr unsigned long kBracketRightKeySym = 0x005D;
// The sky fills the top rows of the view, the ground the bottom rows.
constexpr int kSkyRows = 3;
constexpr int kLowRows = 6;
// How much less green than the ground the sky's rows are at the least.
constexpr double kSkyGreenMargin = 20.0;

// How far green stands above red and blue in the reduced picture's rows, on the mean.
double Greenness(const testsupport::Picture& reduced, int firstRow, int lastRow)
{
    double total = 0.0;
    int count = 0;
    for (int by = firstRow; by < lastRow; ++by)
        for (int bx = 0; bx < testsupport::kReducedWidth; ++bx) {
            const testsupport::PictureBlock block = testsupport::BlockAt(reduced, bx, by);
            total += block.green - std::max(block.red, block.blue);
            ++count;
        }
    return count == 0 ? 0.0 : total / count;
}
// The boxes' red, the walking second character's colour among them.
bool IsBoxRed(const std::uint8_t* bgr)
{
    return bgr[2] > 140 && bgr[1] < 90 && bgr[0] < 90;
}
// How many pixels are of that red in one picture and not in the other: what a red object that
// moved left and where it now stands.
int RedPixelsMoved(const testsupport::Picture& a, const testsupport::Picture& b)
{
    if (a.width != b.width || a.height != b.height) return 0;
    int moved = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (IsBoxRed(a.At(x, y)) != IsBoxRed(b.At(x, y))) ++moved;
    return moved;
}
// The player's tunic: magenta, of red and blue with little green.
bool IsTunicMagenta(const std::uint8_t* bgr)
{
    return bgr[2] > 140 && bgr[0] > 140 && bgr[1] < 110;
}
// Where the player's figure stands in a picture and how large it is: the box around its
// tunic's pixels, from its shoulders (the highest of them) down to the first line where none join
// those of the line above. The second character may walk in front of part of it: the box's larger
// side stays while a side or the lower part is hidden, where a pixel count would not. Crossing the
// player's column nearer the camera, it stands below the player apart from it and is not counted
// in (counted, it made the box four times the figure's height).
struct TunicFigure {
    int pixels = 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    int Height() const { return bottom - top + 1; }
    int Width() const { return right - left + 1; }
    int Size() const { return std::max(Height(), Width()); }
    double CentreX() const { return (left + right) / 2.0; }
};
// Whether a pixel lies in the interface's model preview, which shows a small copy of the figure
// of its own: the world's figure is looked for outside it.
bool InModelPreview(int x, int y)
{
    using P = testworld::ModelPreviewPlace;
    return x >= P::kX && x < P::kX + P::kWidth && y >= P::kY && y < P::kY + P::kHeight;
}
// Whether a pixel lies in the bank panel's busy bar, a lilac of the tunic's red and blue.
bool InBankPanel(int x, int y)
{
    using P = testworld::BankPanelPlace;
    return x >= P::kX && x < P::kX + P::kWidth && y >= P::kY && y < P::kY + P::kHeight;
}
// Tunic pixels this few columns apart are of one piece (the picture's compression leaves holes);
// lines of fewer than kTunicSpeck of them, alone, are a speck rather than the figure's shoulders.
constexpr int kTunicJoin = 3, kTunicSpeck = 16;
TunicFigure FindTunic(const testsupport::Picture& picture)
{
    const auto tunic = [&](int x, int y) {
        return !InModelPreview(x, y) && !InBankPanel(x, y) && IsTunicMagenta(picture.At(x, y));
    };
    TunicFigure figure;
    figure.left = picture.width;
    figure.top = picture.height;
    bool started = false;
    int aboveLeft = 0, aboveRight = -1; // the columns the line above added to the figure
    for (int y = 0; y < picture.height; ++y) {
        int lineLeft = picture.width, lineRight = -1, linePixels = 0;
        for (int x = 0; x < picture.width;) {
            if (!tunic(x, y)) {
                ++x;
                continue;
            }
            // A run of the line's tunic pixels, holes of up to kTunicJoin columns within it.
            const int runLeft = x;
            int runRight = x, runPixels = 0;
            for (int gap = 0; x < picture.width && gap <= kTunicJoin; ++x) {
                if (tunic(x, y)) {
                    runRight = x;
                    ++runPixels;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            // On the shoulders' line every run is the figure's; below, a run that touches the line above.
            if (started && (runRight < aboveLeft - kTunicJoin || runLeft > aboveRight + kTunicJoin)) continue;
            lineLeft = std::min(lineLeft, runLeft);
            lineRight = std::max(lineRight, runRight);
            linePixels += runPixels;
        }
        if (linePixels == 0) {
            if (started && figure.pixels >= kTunicSpeck) break;
            if (started) figure = TunicFigure{0, picture.width, -1, picture.height, -1};
            started = false;
            continue;
        }
        if (!started) figure.top = y;
        started = true;
        figure.pixels += linePixels;
        figure.left = std::min(figure.left, lineLeft);
        figure.right = std::max(figure.right, lineRight);
        figure.bottom = y;
        aboveLeft = lineLeft;
        aboveRight = lineRight;
    }
    return figure;
}
// A camera that keeps its distance shows the figure at about its size (within this factor)
// and about its place (within this part of the picture's width and height).
constexpr double kFigureSizeFactor = 1.5;
constexpr double kFigurePlaceShare = 0.1;
// A figure of at least this many pixels (the tunic at the camera's distance has about 3,300).
constexpr int kFigurePixels = 500;

// The chat input line's text: near-white glyphs, and how many more lit pixels a typed line of
// some twenty characters gives its row at the least.
constexpr int kNearWhiteText = 200;
constexpr int kTypedLinePixels = 200;
// A name of a few letters in the panel's text at the least (the frame rate's label has about as
// many).
constexpr int kTargetNamePixels = 40;

// A box that walked at least a third of its width, at the test world's distance.
constexpr int kWalkedPixels = 1000;

// The ground is lit: its mean brightness stays above this, far from a black frame.
constexpr double kLitGround = 40.0;
// Ground that shows terrain (heights, two types, the player) rather than one flat colour.
constexpr double kGroundSpread = 2.0;
// Two pictures of one view differ by at most this much per channel on average; a view that
// zoomed or turned by more than kViewChanged.
constexpr double kSameView = 10.0;
constexpr double kViewChanged = 4.0;

} // namespace

// What a case plays on: the display, the home with the client's data set, the world's server and
// the client. A case has its own, or shares the suite's (TestWorldScenarioShared below).
struct ScenarioWorldExtras {
    std::chrono::steady_clock::time_point entered;
    // The chat server of a shared client, which outlives its cases.
    std::unique_ptr<testsupport::TestWorldServer> chat;
};
using ScenarioClient = testsupport::ClientWorld<ScenarioWorldExtras>;

// The display (or why the case skips: "" when it runs) for a window of the size.
std::string PrepareScenarioDisplay(ScenarioClient& c, int width, int height)
{
    return testsupport::PrepareClientDisplay(c.ownDisplay, c.display, width, height, kScenarioStepLimit);
}

// The client's data set and the server's key in the home, and the window's size when it is not
// the layouts' own.
void PrepareScenarioHome(ScenarioClient& c, int width, int height)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::PrepareClientHome(c.home, c.server));
    // Another size than the layouts' own: the client's window takes the whole display, as a
    // player who chose that size has it.
    if (width != testworld::kHudDesignWidth || height != testworld::kHudDesignHeight) {
        ASSERT_TRUE(
            testworld::WriteWindowSizePreference(c.home.DataHome() + "/Qorin/UserPreferences.ini", width, height));
    }
}

// The session in a window, up to the first frame of the world and the client's window; with
// a chat server, the client is pointed at it and its chat logs on there.
void EnterScenarioWorld(ScenarioClient& c, testsupport::TestWorldServer* chat)
{
    ASSERT_TRUE(c.server.IsOpen());
    testworld::QueueTestWorldSession(c.server);
    c.server.Start();
    if (chat != nullptr) {
        ASSERT_TRUE(chat->IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(c.Work(), chat->GetPort()));
        testworld::QueueTestWorldChat(*chat, c.LogPath());
        chat->Start();
    }
    ASSERT_TRUE(c.StartClientInWindow(chat != nullptr ? chat->GetPort() : 0));
    ASSERT_TRUE(testsupport::WaitForText(c.LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         c.client, kScenarioStepLimit))
        << c.Everything();
    c.entered = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::FindProcessWindow(c.display, c.client.GetPid(), kScenarioStepLimit, c.window))
        << c.Everything();
}

// A case on a client of its own, each saying what state it changes or what only a fresh client
// shows; TestWorldScenarioShared's cases share one.
class TestWorldScenario : public testsupport::ClientWorldCase<ScenarioClient> {
protected:
    TestWorldScenario() : TestWorldScenario(nullptr) {}
    // On the suite's shared client when `shared` is given, else on a client of the case's own.
    explicit TestWorldScenario(ScenarioClient* shared) : ClientWorldCase(shared), m_entered(m_c.entered) {}

    void SetUp() override
    {
        const std::string skip = PrepareScenarioDisplay(m_c, ScreenWidth(), ScreenHeight());
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareScenarioHome(m_c, ScreenWidth(), ScreenHeight()));
    }

    // The size of the display the client's window fills: the layouts' own unless a suite says.
    virtual int ScreenWidth() const { return testworld::kHudDesignWidth; }
    virtual int ScreenHeight() const { return testworld::kHudDesignHeight; }

    std::string Work() const { return m_c.Work(); }
    std::string OutputPath() const { return m_c.OutputPath(); }
    std::string LogPath() const { return m_c.LogPath(); }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return m_c.Everything(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kScenarioStepLimit);
    }

    // The session in a window, up to the first frame of the world and the client's window; with
    // a chat server, the client is pointed at it and its chat logs on there.
    void EnterWorld(testsupport::TestWorldServer* chat = nullptr) { EnterScenarioWorld(m_c, chat); }

    // Enter opens the chat input line: its focus line once more than before the key (a shared
    // client logged it for the cases before), so the letters typed next reach the line.
    void OpenChatInput()
    {
        constexpr char kInputFocused[] = "ChatWindow: input line has the keyboard focus";
        const std::size_t focused = testsupport::TextCount(LogPath(), kInputFocused).Count();
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), kInputFocused, focused, m_client, kScenarioStepLimit))
            << Everything();
    }

    // Waits until the time has passed since the world's first frame.
    void WaitUntilInWorldFor(std::chrono::milliseconds since)
    {
        std::this_thread::sleep_until(m_entered + since);
    }
    // Waits until the server has sent the walking character `updates` position updates in all
    // (they come a fifth of a second apart once the client made it).
    void WaitForWalkerUpdates(std::uint32_t updates)
    {
        const auto deadline = testsupport::Deadline(kScenarioStepLimit);
        while (m_server.GetTimedMessagesSentTo(testworld::world::kWalker) < updates &&
               std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(20ms);
        ASSERT_GE(m_server.GetTimedMessagesSentTo(testworld::world::kWalker), updates)
            << "waited for the server to send the walking character " << updates << " updates; the log last said:\n"
            << testsupport::LastLines(Log());
    }

    // The client's screenshot key: the picture it saves, decoded, reduced and kept in the
    // current (build) folder as "test-world-<label>.jpg".
    Picture Shot(const std::string& label)
    {
        const Picture picture = FullShot(label);
        return picture.bgr.empty() ? Picture() : testsupport::ReducePicture(picture);
    }
    // Full-size pictures until one shows what `shows` looks for, or the machine's limit passed: the
    // last one. A wait that gives up names the picture it waited for.
    template <class Shows> Picture FullShotUntil(const std::string& label, Shows shows)
    {
        const std::string what = "picture \"" + label + "\" to show what the case looks for";
        return testsupport::PictureUntil([&] { return FullShot(label, true); }, shows, what.c_str());
    }
    // The same, the picture at its full size. `asked`: the caller pictures again until the picture
    // shows what it waits for, so the key goes without the settle a change takes to be drawn.
    Picture FullShot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kPrintKeySym)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kPrintKeySym));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        // The client writes the file before it logs its name.
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        EXPECT_FALSE(path.empty()) << "no " << name << " below " << m_home.Root();
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // Ends the client as a user closing it does; its log is kept beside the pictures.
    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kScenarioStepLimit), 0) << Everything();
        // The client ended its session with the server itself.
        if (m_server.IsLoggedOn()) {
            EXPECT_TRUE(m_server.WaitForClientDisconnect(std::chrono::seconds(5)))
                << "the server did not hear the session end";
        }
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // The newcomer's first walk about the start (below).
    void FirstWalk(int onwardLegs, double leastMetres);
    // Holds the key until the client made `moves` more moves of the player (its fixed movement
    // steps, as its reports to the server number them): a loaded client then walks as far as an
    // idle one, where a hold timed by the clock walks less once a frame falls so far behind that
    // the physics clock skips its steps. The number made, or -1 when the keys could not be sent.
    // An idle client makes them within `idleLimit`.
    int HoldKeyForMoves(unsigned long keysym, std::uint32_t moves, std::chrono::milliseconds idleLimit = 10s)
    {
        using testsupport::KeyStep;
        const std::uint32_t from = m_server.GetLastMoveSequence();
        if (!testsupport::PlayKeyStepsInWindow(m_display, m_window.id, {KeyStep{keysym, true, 0ms}})) return -1;
        const auto deadline = testsupport::Deadline(idleLimit);
        while (m_server.GetLastMoveSequence() < from + moves && std::chrono::steady_clock::now() < deadline &&
               m_client.IsRunning())
            std::this_thread::sleep_for(10ms);
        const int made = static_cast<int>(m_server.GetLastMoveSequence() - from);
        return testsupport::PlayKeyStepsInWindow(m_display, m_window.id, {KeyStep{keysym, false, 0ms}}) ? made : -1;
    }

    std::chrono::steady_clock::time_point& m_entered;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// The view from behind the player two seconds in, and the same view twenty seconds in: the
// ground stays lit as the game's time runs (it once turned black a few seconds after start).
// Own client: twenty seconds of a view no input has moved, and the frame rate the client logs as it ends.
TEST_F(TestWorldScenario, theGroundShouldStayLitUnderTheSkyAsGameTimeRuns)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    WaitUntilInWorldFor(2s);
    const Picture early = Shot("2s");
    ASSERT_FALSE(early.bgr.empty());
    const double earlyGround = testsupport::MeanBrightness(early, testsupport::kReducedHeight - kLowRows,
                                                           testsupport::kReducedHeight);
    EXPECT_GT(earlyGround, kLitGround) << "the ground is dark two seconds in";
    // Below the horizon the ground is not one flat colour: the objects standing on it (and,
    // with the world's terrain, its heights and types) break it up.
    EXPECT_GT(testsupport::BrightnessSpread(early, kSkyRows * 2, testsupport::kReducedHeight), kGroundSpread)
        << "the ground is one flat colour";
    // The sky above: the top rows are not of the green ground's colour (the sky's own colour,
    // light or dark, follows the time of day).
    EXPECT_LT(Greenness(early, 0, kSkyRows) + kSkyGreenMargin,
              Greenness(early, testsupport::kReducedHeight - kLowRows, testsupport::kReducedHeight))
        << "no sky above the ground";

    WaitUntilInWorldFor(20s);
    const Picture late = Shot("20s");
    ASSERT_FALSE(late.bgr.empty());
    const double lateGround =
        testsupport::MeanBrightness(late, testsupport::kReducedHeight - kLowRows, testsupport::kReducedHeight);
    EXPECT_GT(lateGround, kLitGround) << "the ground turned dark by twenty seconds in";
    EXPECT_LE(testsupport::MeanDifference(early, late, testsupport::kReducedHeight / 2), kSameView)
        << "the view below the horizon changed with no input";
    EndCleanly();
    // The frame rate of that view, as the client's log gives it once a second.
    const std::string log = Log();
    const std::string rate = "RENDER|  Frame rate: ";
    const auto at = log.rfind(rate);
    ASSERT_NE(at, std::string::npos) << "no frame rate in the log";
    const double framesPerSecond = std::strtod(log.c_str() + at + rate.size(), nullptr);
    EXPECT_GT(framesPerSecond, 0.0);
    RecordProperty("framesPerSecond", std::to_string(framesPerSecond));
    std::printf("The view in the world at %.1f frames per second\n", framesPerSecond);
}

// The figure's box in pictures made for it: the player's tunic (69 by 56 at 478,263, as the camera
// shows it), with a second tunic below it across a gap (a walker nearer the camera), beside it in
// its lines, touching it, or a speck above it.
TEST(TestWorldTunicFigure, theFigureShouldRunFromTheShouldersDownToTheFirstGap)
{
    struct Box {
        int x, y, width, height;
    };
    struct Row {
        const char* what;
        std::vector<Box> boxes;
        int left, top, width, height;
    };
    const Box player{478, 263, 69, 56};
    const Row rows[] = {
        {"the player alone", {player}, 478, 263, 69, 56},
        {"a walker below across a gap", {player, {470, 330, 80, 150}}, 478, 263, 69, 56},
        {"a walker beside it in its lines", {player, {700, 280, 40, 60}}, 478, 263, 69, 56},
        {"a walker touching its feet", {player, {490, 319, 40, 20}}, 478, 263, 69, 76},
        {"a speck above it", {{800, 100, 2, 2}, player}, 478, 263, 69, 56},
    };
    for (const Row& row : rows) {
        testsupport::Picture picture;
        picture.width = 1024;
        picture.height = 768;
        picture.bgr.assign(static_cast<std::size_t>(picture.width) * picture.height * 3, 60);
        for (const Box& box : row.boxes)
            for (int y = box.y; y < box.y + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x) {
                    // The compression's holes: one pixel in seven of a line is off the tunic's colour.
                    if ((x + y) % 7 == 0) continue;
                    std::uint8_t* pixel = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    pixel[0] = 200, pixel[1] = 40, pixel[2] = 200;
                }
        const TunicFigure figure = FindTunic(picture);
        EXPECT_EQ(figure.left, row.left) << row.what;
        EXPECT_EQ(figure.top, row.top) << row.what;
        EXPECT_EQ(figure.Width(), row.width) << row.what;
        EXPECT_EQ(figure.Height(), row.height) << row.what;
    }
}

// W held for two seconds walks the player forward over the ground: the test world's key map
// binds it to the forward action, the player's movement input turns it into movement records,
// the player's move prediction steps its input movement, and the third-person camera follows,
// so the view below the horizon changes. The motion table plays the player's gaits as it
// moves, with their steps. The player's move reports tell the server of the moves. The
// pictures before and after are kept.
// Own client: it walks the player away from the start and reads the moves the client logs as it ends.
TEST_F(TestWorldScenario, holdingWShouldWalkThePlayerForwardAndTheCameraShouldFollow)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const Picture fullBefore = FullShot("before-walk");
    ASSERT_FALSE(fullBefore.bgr.empty());
    const Picture before = testsupport::ReducePicture(fullBefore);
    const std::uint32_t reportsBefore = m_server.GetMoveReports();
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kWKeySym, 2s));
    std::this_thread::sleep_for(1s);
    // The press changed the player's motion: the server heard of it in the player's move
    // reports, every one of which it could read.
    EXPECT_GT(m_server.GetMoveReports(), reportsBefore) << "the server saw no position updates after W was pressed";
    EXPECT_EQ(m_server.GetUnreadMoveReports(), 0u);
    // The server's verdicts acknowledged them, so the player's pending moves never filled up
    // (thirty unacknowledged moves stop the player).
    EXPECT_GT(m_server.GetMoveVerdicts(), 0u);
    EXPECT_GT(m_server.GetLastMoveSequence(), 30u) << "the player's moves stopped at a full ring";
    const Picture fullAfter = FullShot("after-walk");
    ASSERT_FALSE(fullAfter.bgr.empty());
    const Picture after = testsupport::ReducePicture(fullAfter);
    // The camera kept its distance behind the player: the figure is about as large and
    // stands about where it stood, not small and far ahead.
    const TunicFigure figureBefore = FindTunic(fullBefore);
    const TunicFigure figureAfter = FindTunic(fullAfter);
    std::printf("The player's tunic: %d x %d pixels, centre %.0f, top %d before the walk; %d x %d, centre %.0f, top %d "
                "after\n",
                figureBefore.Width(), figureBefore.Height(), figureBefore.CentreX(), figureBefore.top,
                figureAfter.Width(), figureAfter.Height(), figureAfter.CentreX(), figureAfter.top);
    ASSERT_GT(figureBefore.pixels, kFigurePixels) << "no player figure before the walk";
    ASSERT_GT(figureAfter.pixels, 0) << "the player is out of sight after the walk";
    EXPECT_GT(figureAfter.Size(), figureBefore.Size() / kFigureSizeFactor) << "the player shrank into the distance";
    EXPECT_LT(figureAfter.Size(), figureBefore.Size() * kFigureSizeFactor) << "the camera closed on the player";
    EXPECT_NEAR(figureAfter.CentreX(), figureBefore.CentreX(), fullAfter.width * kFigurePlaceShare);
    // (Its shoulders, which stay in sight above a walker nearer the camera.)
    EXPECT_NEAR(figureAfter.top, figureBefore.top, fullAfter.height * kFigurePlaceShare);
    // Below the sky: the ground and what stands on it come nearer as the camera follows.
    const double viewChange = testsupport::MeanDifference(before, after, kSkyRows);
    EXPECT_GT(viewChange, kViewChanged) << "the view of the ground did not follow the player";
    std::printf("The view below the sky changed by %.1f as the player walked\n", viewChange);
    EndCleanly();
    const std::string ended = Log();
    // The press and the release of W, as the forward action.
    const std::string actions = "PlayerMovementInput: destroyed after ";
    const auto at = ended.find(actions);
    ASSERT_NE(at, std::string::npos) << ended;
    EXPECT_GE(std::strtoul(ended.c_str() + at + actions.size(), nullptr, 10), 2u) << ended.substr(at, 80);
    // Some metres forward (at most nine in two seconds; the boulder ahead may stop it sooner).
    const std::string walked = "PlayerMovement: the player walked ";
    const auto walkedAt = ended.find(walked);
    ASSERT_NE(walkedAt, std::string::npos) << ended;
    EXPECT_GT(std::strtod(ended.c_str() + walkedAt + walked.size(), nullptr), 1.0) << ended.substr(walkedAt, 60);
    // Each recorded move asked the player's animation for its motion over the step.
    unsigned long long withMotion = 0, recorded = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + ended.find(" m; ", walkedAt),
                          " m; %llu of %llu recorded moves carried the animation's root motion", &withMotion,
                          &recorded),
              2)
        << ended.substr(walkedAt, 120);
    EXPECT_GT(recorded, 30u) << ended.substr(walkedAt, 120);
    EXPECT_EQ(withMotion, recorded) << ended.substr(walkedAt, 120);
    // That motion reached the input movement mode with each move.
    const std::string stepsLine = "InputMovementMode: ";
    const auto stepsAt = ended.find(stepsLine);
    ASSERT_NE(stepsAt, std::string::npos) << ended;
    unsigned long long steps = 0, movedByMotion = 0, statesTaken = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + stepsAt,
                          "InputMovementMode: %llu steps, %llu of them moved by their move's root motion; %llu "
                          "server move states taken",
                          &steps, &movedByMotion, &statesTaken),
              3)
        << ended.substr(stepsAt, 120);
    EXPECT_GE(movedByMotion, recorded) << ended.substr(stepsAt, 120);
    EXPECT_EQ(movedByMotion, steps) << "a step of the player's movement came without its move";
    // This server's verdicts name no physics mode of the player's, so none is taken.
    EXPECT_EQ(statesTaken, 0u) << ended.substr(stepsAt, 120);
    // The idle at rest and a gait on the move, each its own animation; the steps' loop beside
    // the fire's crackle.
    const std::string played = "Script action nodes: ";
    const auto playedAt = ended.find(played);
    ASSERT_NE(playedAt, std::string::npos) << ended;
    EXPECT_GE(std::strtoul(ended.c_str() + playedAt + played.size(), nullptr, 10), 2u) << ended.substr(playedAt, 60);
    const auto voicesAt = ended.rfind("SoundManager: ", ended.find(" voices started ("));
    ASSERT_NE(voicesAt, std::string::npos) << ended;
    unsigned started = 0, looping = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + voicesAt, "SoundManager: %u voices started (%u looping)", &started, &looping),
              2)
        << ended.substr(voicesAt, 80);
    EXPECT_GE(looping, 2u) << "no steps beside the crackle";
}

// The server walks a second character across the view ahead of the player with position
// updates, one every 200 ms: the client walks it there through its interpolation, so between a
// picture a second into its walk and one three seconds of updates later (or later, on a loaded
// machine) its red box stands elsewhere on the screen (the player and the camera stay). The
// pictures are kept.
// Own client: it counts the walker's updates from the first and reads the totals the client logs as it ends.
TEST_F(TestWorldScenario, theSecondCharacterShouldWalkOnScreenWithThePositionUpdatesTheServerSends)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The walk starts once the client made the walker, which a loaded machine does later: the
    // pictures follow the updates the server sent it, not the clock.
    ASSERT_NO_FATAL_FAILURE(WaitForWalkerUpdates(5));
    const Picture first = FullShot("walker-1");
    ASSERT_FALSE(first.bgr.empty());
    const std::uint32_t firstAt = m_server.GetTimedMessagesSentTo(testworld::world::kWalker);
    // A loaded machine draws fewer frames between the pictures: a later picture, up to nine
    // seconds of updates on, may show the walk the one after three did not yet.
    ASSERT_NO_FATAL_FAILURE(WaitForWalkerUpdates(firstAt + 15));
    Picture second = FullShot("walker-2");
    ASSERT_FALSE(second.bgr.empty());
    for (std::uint32_t more = 25; RedPixelsMoved(first, second) <= kWalkedPixels && more <= 45; more += 10) {
        ASSERT_NO_FATAL_FAILURE(WaitForWalkerUpdates(firstAt + more));
        second = FullShot("walker-2");
        ASSERT_FALSE(second.bgr.empty());
    }
    EXPECT_GT(RedPixelsMoved(first, second), kWalkedPixels) << "the second character stood still on the screen";
    const std::uint32_t sent = m_server.GetTimedMessagesSent();
    EXPECT_GT(sent, 10u);
    EndCleanly();
    const std::string ended = Log();
    const std::string applied = "Entity position events: ";
    const auto at = ended.find(applied);
    ASSERT_NE(at, std::string::npos) << ended;
    const std::string others = " to other entities than the player";
    const auto othersAt = ended.find(others, at);
    ASSERT_NE(othersAt, std::string::npos) << ended.substr(at, 120);
    const auto number = ended.rfind(", ", othersAt);
    // Every timed message is a position event but the items' properties.
    EXPECT_GE(std::strtoul(ended.c_str() + number + 2, nullptr, 10),
              sent - (testworld::kGivenItemMessages - testworld::kGivenItemPlaces))
        << ended.substr(at, 120);
    const auto interpolationAt = ended.find("Entity interpolation: ");
    ASSERT_NE(interpolationAt, std::string::npos) << ended;
    unsigned snapshots = 0, placements = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + interpolationAt,
                          "Entity interpolation: %u position events taken as motion snapshots, %u interpolated",
                          &snapshots, &placements),
              2)
        << ended.substr(interpolationAt, 120);
    // The walker's components are made over its first frames; an update that arrives before its
    // interpolation exists (on a loaded machine, the first one) only places it. The item the
    // server gives the player travels with timed messages too, none of them the walker's.
    EXPECT_GE(snapshots + 1 + testworld::kGivenItemMessages, sent) << "the walker's updates did not all reach its interpolation";
    EXPECT_GT(placements, 10u);
}

// Where pixels of a kind lie in a picture: how many, and the box around them.
struct PixelSpread {
    int count = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};
PixelSpread FindPixels(const Picture& picture, const std::function<bool(const std::uint8_t*)>& wanted, int left = 0,
                       int top = 0, int width = 1 << 20, int height = 1 << 20)
{
    PixelSpread spread;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x)
            if (wanted(picture.At(x, y))) {
                ++spread.count;
                spread.left = std::min(spread.left, x);
                spread.top = std::min(spread.top, y);
                spread.right = std::max(spread.right, x);
                spread.bottom = std::max(spread.bottom, y);
            }
    return spread;
}
// The player's purple tunic as lit in the world (blue and red well above green).
bool IsTunic(const std::uint8_t* bgr)
{
    return bgr[2] > 120 && bgr[0] > 150 && bgr[1] < 100;
}
// Zoomed in as close as the wheel goes, the camera comes within the test world camera's fade
// distance: the player's model fades, and comes back whole when the wheel takes the camera out.
// Own client: it zooms the camera and reads the fades the client logs as it ends.
TEST_F(TestWorldScenario, theWheelShouldFadeThePlayersModelWhenTheCameraComesClose)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The wheel's steps go to the in-game interface's world view, which hears them once it is in place.
    ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
    const std::string fades = "Render component: the camera fades the model (opacity ";
    const std::string whole = "Render component: the camera shows the model whole (opacity 1.00)";
    for (int step = 0; step < 10; ++step)
        ASSERT_TRUE(testsupport::WheelInWindow(m_display, m_window.id, m_window.width / 2, m_window.height / 2, true));
    // The model turns faded, and then whole again, as the camera comes close and goes out: the
    // render component says so at each turn.
    EXPECT_TRUE(WaitForLog(fades)) << "zoomed in close, the player's model did not fade";
    for (int step = 0; step < 10; ++step)
        ASSERT_TRUE(testsupport::WheelInWindow(m_display, m_window.id, m_window.width / 2, m_window.height / 2, false));
    EXPECT_TRUE(WaitForLog(whole)) << "zoomed out again, the player's model stayed faded";
    EndCleanly();
    const std::string ended = Log();
    const auto faded = ended.find(fades);
    ASSERT_NE(faded, std::string::npos) << "zoomed in close, the player's model did not fade";
    EXPECT_NE(ended.find(whole, faded), std::string::npos) << "zoomed out again, the player's model stayed faded";
}
// Pixels of a flat near-white, and how many of them a view may hold: the texts over the world
// make a few thousand; a flat white square over the player, as stray particles standing where
// the camera was made once, some eighty thousand at the camera's farthest.
bool IsFlatWhite(const std::uint8_t* bgr)
{
    return std::min({bgr[0], bgr[1], bgr[2]}) > 240;
}
constexpr int kFlatWhitePixels = 20000;
// The mouse wheel steps the third-person camera's zoom: down takes the camera out to its
// farthest, where the player shows smaller and nothing stands in front of it; up brings the view
// closer, so the player's tunic covers more of the picture; a drag with the right button held
// then turns the camera around the player.
// Own client: it zooms and orbits the camera and reads the camera steps the client logs as it ends.
TEST_F(TestWorldScenario, theWheelShouldZoomTheCameraAndARightButtonDragOrbitIt)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    WaitUntilInWorldFor(2s);
    const Picture fullBefore = FullShot("before-zoom");
    ASSERT_FALSE(fullBefore.bgr.empty());
    const Picture before = testsupport::ReducePicture(fullBefore);
    // Down is out, as the README's key table has it; four steps pass the camera's farthest.
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(testsupport::WheelInWindow(m_display, m_window.id, m_window.width / 2, m_window.height / 2, false));
    std::this_thread::sleep_for(1500ms);
    const Picture far = FullShot("far-zoom");
    ASSERT_FALSE(far.bgr.empty());
    const TunicFigure nearFigure = FindTunic(fullBefore), farFigure = FindTunic(far);
    EXPECT_GE(farFigure.pixels, kFigurePixels) << "at the camera's farthest the player does not show";
    EXPECT_LT(farFigure.pixels, nearFigure.pixels) << "the wheel turned down brought the camera closer";
    EXPECT_LT(FindPixels(far, IsFlatWhite).count, kFlatWhitePixels)
        << "a flat white square stands in the view at the camera's farthest";
    // Six steps up from there come closer than the start.
    for (int step = 0; step < 6; ++step)
        ASSERT_TRUE(testsupport::WheelInWindow(m_display, m_window.id, m_window.width / 2, m_window.height / 2, true));
    std::this_thread::sleep_for(1500ms);
    const Picture zoomed = Shot("after-zoom");
    ASSERT_FALSE(zoomed.bgr.empty());
    EXPECT_GT(testsupport::MeanDifference(before, zoomed, 0), kViewChanged) << "the wheel did not zoom";
    // Up is in, as the README's key table has it.
    EXPECT_GT(FindPixels(zoomed, IsTunic).count, FindPixels(before, IsTunic).count)
        << "the wheel turned up took the camera away from the player";
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 3, m_window.width / 2, m_window.height / 2,
                                          m_window.width / 4, 0));
    std::this_thread::sleep_for(1500ms);
    const Picture orbited = Shot("after-drag");
    ASSERT_FALSE(orbited.bgr.empty());
    EXPECT_GT(testsupport::MeanDifference(zoomed, orbited, 0), kViewChanged) << "the drag did not orbit";
    EndCleanly();
    const std::string ended = Log();
    const std::string steps = " camera steps (";
    const auto at = ended.find(steps);
    ASSERT_NE(at, std::string::npos) << ended;
    unsigned actions = 0, motions = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + at + steps.size(), "%u camera actions, %u mouse-look motions", &actions,
                          &motions),
              2)
        << ended.substr(at, 80);
    EXPECT_GE(actions, 10u) << "the wheel's steps";
    EXPECT_GT(motions, 0u) << "the drag's motions";
    // The drag's right button held the camera mode handler's steering command: the camera mode
    // controls put the camera set into its mouse look and took it out again.
    const std::string switched = "Camera mode: the steering mode was switched ";
    const auto mode = ended.find(switched);
    ASSERT_NE(mode, std::string::npos) << ended;
    EXPECT_GE(std::stoul(ended.substr(mode + switched.size())), 2u) << ended.substr(mode, 80);
    // The mouse look hid the cursor through the device and gave it back when the button rose.
    const std::string cursor = "the cursor was hidden ";
    const auto told = ended.find(cursor);
    ASSERT_NE(told, std::string::npos) << ended;
    unsigned hides = 0, shows = 0;
    ASSERT_EQ(std::sscanf(ended.c_str() + told + cursor.size(), "%u and shown %u times", &hides, &shows), 2)
        << ended.substr(told, 80);
    EXPECT_GE(hides, 1u) << "the mouse look did not hide the cursor";
    EXPECT_GE(shows, 1u) << "the cursor did not come back after the mouse look";
}

// The target marker's deep blue.
bool IsMarkerBlue(const std::uint8_t* bgr)
{
    return bgr[0] > 180 && bgr[1] < 80 && bgr[2] < 80;
}
constexpr int kTunicPixels = 200;
// A plate's name (six letters of the font) and the marker as drawn (a quarter of its size).
constexpr int kPlateNamePixels = 20;
constexpr int kMarkerPixels = 100;

// Tab, the world view's "first of the target list" command, makes the walking character the
// player's target through the nearby-target cycler (the nearest object its selection rules let
// through) and the game scripts' "select"; F1, the "self" command, makes the player its own
// target, and a second F1, with the player already its own target, goes back to the object the
// scripts name nearest; ']', the list's next, moves the target on from the player to the walker.
// Own client: it sets the player's target and counts the target lines from entry (none before its keys).
TEST_F(TestWorldScenario, tabShouldMakeTheWalkingCharacterThePlayersTargetAndF1ThePlayerItself)
{
    char walker[64];
    std::snprintf(walker, sizeof walker, "WorldView: the player's target is now 0x%016llX",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    const std::string player = " (the player)";
    const auto count = [&](const std::string& text) {
        const std::string log = Log();
        std::size_t found = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    const auto waitForCount = [&](const std::string& text, std::size_t wanted) {
        for (const auto end = testsupport::Deadline(kScenarioStepLimit);
             count(text) < wanted && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100ms);
        return count(text) >= wanted;
    };
    // The panel's target name: its near-white text pixels in a picture.
    const auto targetNamePixels = [](const Picture& picture) {
        using T = testworld::TargetNamePlace;
        int lit = 0;
        for (int y = T::kY; y < T::kY + T::kHeight && y < picture.height; ++y)
            for (int x = T::kX; x < T::kX + T::kWidth && x < picture.width; ++x)
                if (std::min({picture.At(x, y)[0], picture.At(x, y)[1], picture.At(x, y)[2]}) > kNearWhiteText) ++lit;
        return lit;
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // Tab needs the walker made, which the server starts walking once the client says so; the
    // plates over the player and the walker, which the marker stands over, come with the player's
    // overhead options. The walker starts at its lane's west end, left of the player's column on
    // the screen, and comes a metre and a quarter nearer it each second: the marker's column is
    // checked against the player's once the walker is a second along (five updates), wherever the
    // options' moment falls.
    ASSERT_NO_FATAL_FAILURE(WaitForWalkerUpdates(5));
    ASSERT_TRUE(WaitForLog("OverheadDisplay: 2 nameplates (")) << Everything();
    EXPECT_EQ(count("WorldView: the player's target is now"), 0u) << "a target before any key";
    // The player's nameplate stands over the player's head, in the column of its tunic; no
    // marker shows without a target.
    // The player's tunic, and the plate's text pixels over it.
    const auto readPlayer = [](const Picture& picture) {
        // The world's player, not the model preview's copy of it.
        Picture world = picture;
        using P = testworld::ModelPreviewPlace;
        for (int y = P::kY; y < P::kY + P::kHeight && y < world.height; ++y)
            for (int x = P::kX; x < P::kX + P::kWidth && x < world.width; ++x)
                std::fill_n(&world.bgr[(static_cast<std::size_t>(y) * world.width + x) * 3], 3, std::uint8_t{0});
        const PixelSpread tunic = FindPixels(world, IsTunic);
        const PixelSpread plate =
            FindPixels(picture, [](const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}) > kNearWhiteText; },
                       tunic.left - 50, tunic.top - 80, tunic.right - tunic.left + 100, 80);
        return std::pair{tunic, plate.count};
    };
    const auto plateOverPlayer = [&](const Picture& picture, const char* label) {
        const auto [tunic, plate] = readPlayer(picture);
        EXPECT_GE(tunic.count, kTunicPixels) << label << ": the player does not show";
        std::printf("%s: tunic at (%d-%d, %d-%d), %d plate text pixels over it\n", label, tunic.left, tunic.right,
                    tunic.top, tunic.bottom, plate);
        EXPECT_GE(plate, kPlateNamePixels) << label << ": no nameplate over the player";
        return tunic;
    };
    // Taken once the player's plate is drawn over it (or the machine's limit passed).
    const Picture untargeted = FullShotUntil("no-target", [&](const Picture& shot) {
        const auto [tunic, plate] = readPlayer(shot);
        return tunic.count >= kTunicPixels && plate >= kPlateNamePixels;
    });
    const PixelSpread tunic = plateOverPlayer(untargeted, "no target");
    EXPECT_LT(FindPixels(untargeted, IsMarkerBlue).count, kMarkerPixels / 10) << "a marker shows without a target";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kTabKeySym));
    EXPECT_TRUE(waitForCount(walker, 1)) << Everything();
    // The root made the target action menu from the test world's layout (no entries) and it
    // hears the player's requests.
    EXPECT_NE(Everything().find("TargetActionMenu: created with 0 entries"), std::string::npos) << "the root's menu";
    EXPECT_NE(Everything().find("TargetActionMenu: hears the player"), std::string::npos);
    // The selection also asked for the walker's menu, which offers nothing: the game hears so once.
    char noRows[96];
    std::snprintf(noRows, sizeof noRows, "TargetActionMenu: no rows for 0x%016llX; script 0x01170001 called",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    EXPECT_TRUE(waitForCount(noRows, 1)) << Everything();
    EXPECT_EQ(count(noRows), 1u);
    // Above the rows it would offer, the menu lays out the walker's description, as wide as its list.
    EXPECT_NE(Everything().find("TargetActionMenu: description row \"A walker on its lane\" (200x"), std::string::npos)
        << Everything();
    // The panel names the target: "Walker" shows where nothing was (taken once it shows, or the
    // machine's limit passed).
    const int before = targetNamePixels(untargeted);
    const Picture targeted = FullShotUntil(
        "target-walker", [&](const Picture& shot) { return targetNamePixels(shot) >= before + kTargetNamePixels; });
    const int after = targetNamePixels(targeted);
    std::printf("The target's name: %d text pixels before Tab, %d after\n", before, after);
    EXPECT_GE(after, before + kTargetNamePixels) << "the target's name does not show";
    // The target's vitals panel: the walker is a full target, its name in the full frame.
    char vitals[96];
    std::snprintf(vitals, sizeof vitals, "Target vitals: 0x%016llX shown in the full frame",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    EXPECT_TRUE(waitForCount(vitals, 1)) << Everything();
    const auto vitalsNamePixels = [](const Picture& picture) {
        using V = testworld::TargetVitalsPlace;
        int lit = 0;
        for (int y = V::kY; y < V::kY + V::kHeight && y < picture.height; ++y)
            for (int x = V::kX; x < V::kX + V::kWidth && x < picture.width; ++x)
                if (std::min({picture.At(x, y)[0], picture.At(x, y)[1], picture.At(x, y)[2]}) > kNearWhiteText) ++lit;
        return lit;
    };
    const int panelBefore = vitalsNamePixels(untargeted), panelAfter = vitalsNamePixels(targeted);
    std::printf("The target vitals panel's name: %d text pixels before Tab, %d after\n", panelBefore, panelAfter);
    EXPECT_GE(panelAfter, panelBefore + kTargetNamePixels) << "the target vitals panel does not name the target";
    // The marker stands over the walker, behind the player in the view: on screen, in the
    // player's column above the tunic, over the target plate's name.
    const PixelSpread overWalker = FindPixels(targeted, IsMarkerBlue);
    std::printf("The marker over the walker: %d pixels at (%d-%d, %d-%d)\n", overWalker.count, overWalker.left,
                overWalker.right, overWalker.top, overWalker.bottom);
    EXPECT_GE(overWalker.count, kMarkerPixels) << "the marker does not show";
    EXPECT_GT(overWalker.left, 0) << "the marker is held at the screen's edge";
    EXPECT_GT(overWalker.top, 0) << "the marker is held at the screen's edge";
    EXPECT_NEAR(overWalker.CentreX(), tunic.CentreX(), 150) << "the marker is not over the walker";
    EXPECT_LT(overWalker.bottom, tunic.top) << "the marker is not over the walker";
    EXPECT_GE(FindPixels(
                  targeted, [](const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}) > kNearWhiteText; },
                  overWalker.left - 40, overWalker.bottom, overWalker.right - overWalker.left + 80, 60)
                  .count,
              kPlateNamePixels)
        << "no target plate under the marker";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kF1KeySym));
    EXPECT_TRUE(waitForCount(player, 1)) << Everything();
    // With the player its own target, the marker stands over the player's head.
    {
        char overPlayer[80];
        std::snprintf(overPlayer, sizeof overPlayer, "OverheadDisplay: target marker over 0x%016llX at",
                      static_cast<unsigned long long>(testworld::kFirstCharacter));
        EXPECT_TRUE(waitForCount(overPlayer, 1)) << Everything();
        // Taken once the marker stands over the player's plate (or the machine's limit passed):
        // the walker's lane crosses the player's column on the screen, and a picture taken as it
        // passes finds the walker's tunic above the player's.
        const Picture self = FullShotUntil("target-player", [&](const Picture& shot) {
            const auto [tunic, plate] = readPlayer(shot);
            const PixelSpread marker = FindPixels(shot, IsMarkerBlue);
            return tunic.count >= kTunicPixels && plate >= kPlateNamePixels && marker.count >= kMarkerPixels &&
                   marker.bottom < tunic.top && std::abs(marker.CentreX() - tunic.CentreX()) <= 60;
        });
        const PixelSpread ownTunic = plateOverPlayer(self, "the player targeted");
        const PixelSpread marker = FindPixels(self, IsMarkerBlue);
        std::printf("The marker over the player: %d pixels at (%d-%d, %d-%d)\n", marker.count, marker.left,
                    marker.right, marker.top, marker.bottom);
        EXPECT_GE(marker.count, kMarkerPixels) << "the marker does not show over the player";
        EXPECT_NEAR(marker.CentreX(), ownTunic.CentreX(), 60) << "the marker is not over the player";
        EXPECT_LT(marker.bottom, ownTunic.top) << "the marker is not over the player";
        EXPECT_GT(marker.top, ownTunic.top - 200) << "the marker is not over the player";
    }
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kF1KeySym));
    EXPECT_TRUE(waitForCount(walker, 2)) << Everything();
    // The cycle key moves the target on from the player (whom the selection rules leave out) to
    // the walker, the one object of the world marked selectable.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kF1KeySym));
    EXPECT_TRUE(waitForCount(player, 2)) << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kBracketRightKeySym));
    EXPECT_TRUE(waitForCount(walker, 3)) << Everything();
    // The marker over the target (the player's options turn it on) followed each new target:
    // the walker, the player, the walker, the player, the walker.
    const std::string markerLine = "OverheadDisplay: target marker";
    char walkerId[24], playerId[24];
    std::snprintf(walkerId, sizeof walkerId, "0x%016llX", static_cast<unsigned long long>(testworld::world::kWalker));
    std::snprintf(playerId, sizeof playerId, "0x%016llX", static_cast<unsigned long long>(testworld::kFirstCharacter));
    std::vector<std::string> followed, lines;
    for (const auto end = testsupport::Deadline(kScenarioStepLimit);; std::this_thread::sleep_for(100ms)) {
        followed.clear();
        lines.clear();
        const std::string log = Log();
        for (std::size_t at = log.find(markerLine); at != std::string::npos; at = log.find(markerLine, at + 1)) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            const std::string id = line.find(walkerId) != std::string::npos   ? "walker"
                                   : line.find(playerId) != std::string::npos ? "player"
                                                                              : "other";
            if (followed.empty() || followed.back() != id) followed.push_back(id);
            lines.push_back(line);
        }
        if (followed.size() >= 5 || std::chrono::steady_clock::now() >= end) break;
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    EXPECT_EQ(followed, (std::vector<std::string>{"walker", "player", "walker", "player", "walker"})) << Everything();
    EndCleanly();
    // Tab and ']' went through the nearby-target cycler, which built its list of the objects
    // around the player for them.
    const std::string ended = Log();
    const std::string rebuilt = "the target cycle rebuilt its list ";
    const auto at = ended.find(rebuilt);
    ASSERT_NE(at, std::string::npos) << ended;
    EXPECT_GE(std::stoul(ended.substr(at + rebuilt.size())), 1u) << ended.substr(at, 60);
}

// Without a server, "-viewfrom" stands the camera over a landblock of the data set: the window
// shows that block's ground below the sky.
// Own client: a client with no server, started over a landblock.
TEST_F(TestWorldScenario, theViewFromALandblockShouldShowItsGroundWithoutAServer)
{
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = m_display;
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, {"-account", "a", "-host", "h", "-viewfrom", "1,3,4"}, Work(),
                               OutputPath(), options));
    ASSERT_TRUE(WaitForLog("WorldRender::Render: first world frame drawn (landscape visible")) << Everything();
    ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kScenarioStepLimit, m_window));
    const auto skyOf = [](const Picture& reduced) {
        return testsupport::BlockAt(reduced, testsupport::kReducedWidth / 2, 0);
    };
    const auto groundOf = [](const Picture& reduced) {
        return testsupport::BlockAt(reduced, testsupport::kReducedWidth / 2, testsupport::kReducedHeight - 1);
    };
    // The window's pixels until the first frame shows the block's ground under the sky (or the
    // machine's limit passed): a loaded machine puts the window on the screen some frames later.
    const Picture reduced = testsupport::PictureUntil(
        [&] {
            Picture shown{m_window.width, m_window.height, {}};
            EXPECT_TRUE(testsupport::ReadWindowPixels(m_display, m_window, shown.bgr));
            return shown.bgr.empty() ? Picture() : testsupport::ReducePicture(shown);
        },
        [&](const Picture& seen) {
            const testsupport::PictureBlock sky = skyOf(seen), ground = groundOf(seen);
            return std::abs(sky.green - sky.red) < 16 && ground.green > ground.red + 16;
        },
        "the window's pixels to show the sky above the view and grass below it");
    ASSERT_FALSE(reduced.bgr.empty()) << "the window's pixels could not be read";
    const testsupport::PictureBlock sky = skyOf(reduced);
    const testsupport::PictureBlock ground = groundOf(reduced);
    EndCleanly();
    // The sky's grey above, the grass below.
    EXPECT_LT(std::abs(sky.green - sky.red), 16) << "no sky above the view";
    EXPECT_GT(ground.green, ground.red + 16) << "no grass below the view: " << ground.red << " " << ground.green << " "
                                              << ground.blue;
}

// Lit pixels of the chat window's input row in the window's own pixels (the client's screenshot
// key is not heard while a text line takes the keyboard); -1 when they cannot be read.
int LitInputRowPixels(const std::string& display, const testsupport::XWindowInfo& window)
{
    std::vector<std::uint8_t> bgr;
    if (!testsupport::ReadWindowPixels(display, window, bgr)) return -1;
    using C = testworld::ChatWindowPlace;
    int lit = 0;
    for (int y = C::kY + C::kInputY; y < C::kY + C::kInputY + C::kInputHeight && y < window.height; ++y)
        for (int x = C::kX; x < C::kX + C::kWidth && x < window.width; ++x) {
            const std::uint8_t* pixel = &bgr[(static_cast<std::size_t>(y) * window.width + x) * 3];
            if (std::min({pixel[0], pixel[1], pixel[2]}) > kNearWhiteText) ++lit;
        }
    return lit;
}

// Which pixels of the chat pane show text, read from the window's own pixels; empty when they
// cannot be read.
std::vector<bool> PaneMenuTextPixels(const std::string& display, const testsupport::XWindowInfo& window)
{
    std::vector<std::uint8_t> bgr;
    if (!testsupport::ReadWindowPixels(display, window, bgr)) return {};
    using C = testworld::ChatWindowPlace;
    std::vector<bool> text;
    for (int y = C::kY + C::kPageY; y < C::kY + C::kPageY + C::kPaneHeight && y < window.height; ++y)
        for (int x = C::kX; x < C::kX + C::kWidth && x < window.width; ++x) {
            const std::uint8_t* pixel = &bgr[(static_cast<std::size_t>(y) * window.width + x) * 3];
            text.push_back(std::min({pixel[0], pixel[1], pixel[2]}) > kNearWhiteText);
        }
    return text;
}

int ChangedPixels(const std::vector<bool>& before, const std::vector<bool>& after)
{
    int changed = 0;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

// Enter opens the chat input line, the player types a line and Enter sends it: the typed
// characters reach the line as the characters typed (they once all arrived as code 0, which a
// text line drops), so the line shows them, and Enter hands the line to the chat's send path,
// which sends only a line that is not empty.
// Own client: it reads a chat pane of the welcome line alone and every line the chat server heard.
TEST_F(TestWorldScenario, aLineTypedIntoTheChatInputShouldShowThereAndBeSentOnEnter)
{
    constexpr char kTyped[] = "Hello from the player";
    testsupport::TestWorldServer chat;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(&chat));
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Guide: ") + testworld::kChatLine)) << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    std::this_thread::sleep_for(300ms);
    // The pane with the welcome line only: the server's answer must change it.
    const std::vector<bool> paneFirst = PaneMenuTextPixels(m_display, m_window);
    ASSERT_FALSE(paneFirst.empty()) << "the window's pixels could not be read";
    const int empty = LitInputRowPixels(m_display, m_window);
    ASSERT_GE(empty, 0) << "the window's pixels could not be read";
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, kTyped));
    // A loaded machine may draw the typed line some frames later.
    const auto rowUntil = [&](const std::function<bool(int)>& done) {
        int lit = LitInputRowPixels(m_display, m_window);
        for (const auto end = testsupport::Deadline(kScenarioStepLimit);
             !done(lit) && std::chrono::steady_clock::now() < end; lit = LitInputRowPixels(m_display, m_window))
            std::this_thread::sleep_for(200ms);
        return lit;
    };
    const int typed = rowUntil([&](int lit) { return lit > empty + kTypedLinePixels; });
    std::printf("The chat input row: %d lit pixels empty, %d with the typed line\n", empty, typed);
    EXPECT_GT(typed, empty + kTypedLinePixels) << "the typed characters do not show in the input line";
    // Enter sends the line (the window logs only a line that is not empty) and empties the row.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    // (The log gives the line's length, not its text: every character arrived.)
    // The game scripts' "say", which the default channel makes of the line, accepts it (1).
    EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of " + std::to_string(sizeof kTyped - 1) +
                           " characters on channel 0x10: result 1"))
        << Everything();
    const int sent = rowUntil([&](int lit) { return lit < typed - kTypedLinePixels; });
    EXPECT_LT(sent, typed - kTypedLinePixels) << "the input line kept the sent text";
    // The line reached the chat server on its channel, and the server's answer on the channel
    // shows in the chat pane as the player's line.
    EXPECT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Tester: ") + kTyped)) << Everything();
    // The answer is the pane's second line, and the pane shows it (it once kept showing only its
    // first line); a loaded machine may draw it some frames later.
    int paneChanged = ChangedPixels(paneFirst, PaneMenuTextPixels(m_display, m_window));
    for (const auto end = testsupport::Deadline(kScenarioStepLimit);
         paneChanged < kTypedLinePixels && std::chrono::steady_clock::now() < end;
         paneChanged = ChangedPixels(paneFirst, PaneMenuTextPixels(m_display, m_window)))
        std::this_thread::sleep_for(200ms);
    std::printf("The chat pane's second line changed %d of its pixels\n", paneChanged);
    EXPECT_GE(paneChanged, kTypedLinePixels) << "the chat pane does not show its second line";
    // The scripts' other commands send the listings of the world's named places and segments
    // (the places table and the segment table of the data set) the same way.
    const auto occurrences = [&](const std::string& text) {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    // (A listing's lines join into one pane line; its places come in the table's order.)
    for (const auto& [command, shown] :
         {std::pair{"/places", "Camp: R[ 1] BX[  3] BY[  4]"}, std::pair{"/segments", "Tester: Lane: R[ 1] BX[  3] BY[  4]"}}) {
        const std::size_t before = occurrences(focused);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
        for (const auto end = testsupport::Deadline(kScenarioStepLimit);
             occurrences(focused) <= before && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100ms);
        ASSERT_GT(occurrences(focused), before) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, command));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
        EXPECT_TRUE(WaitForLog("ChatWindow: sent a line of " + std::to_string(std::string(command).size()) +
                               " characters on channel 0x10: result 1"))
            << Everything();
        EXPECT_TRUE(WaitForLog(shown)) << Everything();
    }
    const std::vector<std::string> heard = testworld::HeardChatLines();
    for (const std::string& line : heard)
        std::printf("The chat server heard %s\n", line.c_str());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ("channel 1: " + std::string(kTyped), heard[0]);
    EXPECT_NE(heard[1].find("Camp: "), std::string::npos) << heard[1];
    EXPECT_NE(heard[1].find("Pond: "), std::string::npos) << heard[1];
    EXPECT_EQ(heard[2].rfind("channel 1: Lane: ", 0), 0u) << heard[2];
    // Well after start, the client's own picture shows the chat pane's lines of text.
    const Picture shot = FullShot("chat-answered");
    using C = testworld::ChatWindowPlace;
    int paneText = 0;
    for (int y = C::kY + C::kPageY; y < C::kY + C::kPageY + C::kPaneHeight && y < shot.height; ++y)
        for (int x = C::kX; x < C::kX + C::kWidth && x < shot.width; ++x) {
            const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            if (std::min({pixel[0], pixel[1], pixel[2]}) > kNearWhiteText) ++paneText;
        }
    std::printf("The chat pane in the picture: %d text pixels\n", paneText);
    EXPECT_GE(paneText, kTypedLinePixels) << "the chat pane shows no text";
    EndCleanly();
}

namespace {

// The pixels of the alert tray's place in the alert icon's colour.
int AlertIconPixels(const Picture& shot)
{
    using A = testworld::AlertTrayPlace;
    int lit = 0;
    for (int y = A::kY; y < A::kY + A::kHeight && y < shot.height; ++y)
        for (int x = A::kX; x < A::kX + A::kWidth && x < shot.width; ++x) {
            const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (red > 150 && blue > 120 && green < 110) ++lit;
        }
    return lit;
}

} // namespace

// The tray's alert, the entity panel and the watch list, each driven by a chat command, over one
// client the suite shares (the test world with its chat server): each case reads and changes only
// its own element (three apart on the first screen), the alert it raises it also withdraws, and
// each command's input line waits for its own focus line. The client ends with code 0 after the
// last case.
class TestWorldScenarioShared : public TestWorldScenario {
protected:
    TestWorldScenarioShared() : TestWorldScenario(s_shared.Get()) {}

    static void SetUpTestSuite()
    {
        s_shared.Open();
        constexpr int width = testworld::kHudDesignWidth, height = testworld::kHudDesignHeight;
        s_shared.StartOnce([](ScenarioClient& c) { return PrepareScenarioDisplay(c, width, height); },
                           [](ScenarioClient& c) { PrepareScenarioHome(c, width, height); },
                           [](ScenarioClient& c) {
                               c.chat = std::make_unique<testsupport::TestWorldServer>();
                               EnterScenarioWorld(c, c.chat.get());
                           });
    }
    static void TearDownTestSuite()
    {
        s_shared.Close([](ScenarioClient& c) {
            if (c.server.IsLoggedOn()) {
                EXPECT_TRUE(c.server.WaitForClientDisconnect(std::chrono::seconds(5)))
                    << "the server did not hear the session end";
            }
        });
    }

    void SetUp() override { s_shared.Join(); }
    void EndCleanly() { s_shared.EndCase(); }

private:
    static inline testsupport::SharedClientSuite<ScenarioClient> s_shared;
};

namespace {
[[maybe_unused]] const bool kScenarioSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldScenarioShared");
} // namespace

// The scripts' "alert" command raises the test world's alert: the gameplay tray shows its button
// with its icon; a click on the button asks the scripts to dismiss it, they withdraw it and the
// button goes.
TEST_F(TestWorldScenarioShared, anAlertTheScriptsRaiseShouldShowInTheTrayAndGoWhenClicked)
{
    using A = testworld::AlertTrayPlace;
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: created; list found")) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const Picture before = FullShot("alert-none");
    ASSERT_FALSE(before.bgr.empty());
    const int none = AlertIconPixels(before);
    ASSERT_NO_FATAL_FAILURE(OpenChatInput());
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/alert"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: alert 1 raised; 1 shown")) << Everything();
    const Picture raised = FullShotUntil("alert-raised", [&](const Picture& shot) {
        return AlertIconPixels(shot) >= none + A::kIconSize * A::kIconSize / 2;
    });
    const int shown = AlertIconPixels(raised);
    std::printf("The alert tray's place: %d icon pixels before the alert, %d with it\n", none, shown);
    EXPECT_GE(shown, none + A::kIconSize * A::kIconSize / 2) << "the alert's button does not show";
    // A click on the button beside its icon.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, A::kX + 1, A::kY + 1));
    EXPECT_TRUE(WaitForLog("GameplayAlertTray: alert 1 withdrawn; 0 shown")) << Everything();
    const int gone = AlertIconPixels(FullShotUntil("alert-withdrawn", [&](const Picture& shot) {
        return AlertIconPixels(shot) < shown - A::kIconSize * A::kIconSize / 2;
    }));
    std::printf("The alert tray's place after the click: %d icon pixels\n", gone);
    EXPECT_LT(gone, shown - A::kIconSize * A::kIconSize / 2) << "the withdrawn alert's button still shows";
    EndCleanly();
}

namespace {

// The pixels of the entity panel's place near a colour (each channel within 40 of it).
int EntityPanelPixels(const Picture& shot, std::uint32_t colour)
{
    using E = testworld::EntityPanelPlace;
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    int count = 0;
    for (int y = E::kY; y < E::kY + E::kHeight && y < shot.height; ++y)
        for (int x = E::kX; x < E::kX + E::kWidth && x < shot.width; ++x) {
            const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40)
                ++count;
        }
    return count;
}

} // namespace

// The scripts' "entity" command fires the notice that the player's entity of a kind changed: the
// first screen's entity panel of kind 1 asks the scripts for it, they name the walking character,
// and the panel leaves its no-entity frame for its entity frame.
TEST_F(TestWorldScenarioShared, theEntityCommandShouldBindTheEntityPanelToTheWalkingCharacter)
{
    using E = testworld::EntityPanelPlace;
    ASSERT_TRUE(WaitForLog("EntityPanel: kind 1 bound, waiting for its entity")) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const Picture before = FullShot("entity-none");
    ASSERT_FALSE(before.bgr.empty());
    const int area = E::kWidth * E::kHeight;
    const int waiting = EntityPanelPixels(before, E::kNoEntityColour);
    EXPECT_GE(waiting, area / 2) << "the no-entity frame does not show: " << waiting;
    ASSERT_NO_FATAL_FAILURE(OpenChatInput());
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/entity"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("EntityPanel: kind 1 shows entity 0x5000000000000040, 0 entries")) << Everything();
    const Picture bound = FullShotUntil("entity-bound", [&](const Picture& shot) {
        return EntityPanelPixels(shot, E::kEntityColour) >= area / 2 &&
               EntityPanelPixels(shot, E::kNoEntityColour) < area / 10;
    });
    const int entity = EntityPanelPixels(bound, E::kEntityColour), none = EntityPanelPixels(bound, E::kNoEntityColour);
    std::printf("The entity panel's place: %d no-entity pixels before the command; %d entity, %d no-entity after\n",
                waiting, entity, none);
    EXPECT_GE(entity, area / 2) << "the entity frame does not show";
    EXPECT_LT(none, area / 10) << "the no-entity frame still shows";
    EndCleanly();
}

namespace {

// The pixels of the entity watch list's place near its frame's colour (each channel within 40).
int WatchFramePixels(const Picture& shot)
{
    using W = testworld::EntityWatchPlace;
    const int red = (W::kFrameColour >> 16) & 0xFF, green = (W::kFrameColour >> 8) & 0xFF, blue = W::kFrameColour & 0xFF;
    int count = 0;
    for (int y = W::kY; y < W::kY + W::kHeight && y < shot.height; ++y)
        for (int x = W::kX; x < W::kX + W::kWidth && x < shot.width; ++x) {
            const std::uint8_t* pixel = &shot.bgr[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40)
                ++count;
        }
    return count;
}

} // namespace

// The scripts' "watch" command puts the walking character on the player's watch list: the first
// screen's entity watch list, hidden while it watches nobody, shows the character's frame.
TEST_F(TestWorldScenarioShared, theWatchCommandShouldShowTheWalkingCharacterOnTheEntityWatchList)
{
    using W = testworld::EntityWatchPlace;
    ASSERT_TRUE(WaitForLog("EntityWatchList at open: capacity 3, 3 frames pooled, 0 entries")) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const Picture before = FullShot("watch-none");
    ASSERT_FALSE(before.bgr.empty());
    const int none = WatchFramePixels(before);
    ASSERT_NO_FATAL_FAILURE(OpenChatInput());
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/watch"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    char added[160];
    std::snprintf(added, sizeof added, "EntityWatchList: entity 0x%016llX added; 1 entries of 3, shown",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    ASSERT_TRUE(WaitForLog(added)) << Everything();
    const int shown = WatchFramePixels(FullShotUntil(
        "watch-shown", [](const Picture& shot) { return WatchFramePixels(shot) >= W::kWidth * W::kHeight / 3; }));
    std::printf("The entity watch list's place: %d frame pixels before the command, %d after\n", none, shown);
    EXPECT_LT(none, W::kWidth * W::kHeight / 10) << "the watch list shows before anyone is watched";
    // The frame's picture fills the place but for the watched character's name over its left half.
    EXPECT_GE(shown, W::kWidth * W::kHeight / 3) << "the watched character's frame does not show";
    EndCleanly();
}

namespace {

// The plug-in guide's worked example (docs/examples/plugins): its window's place and colours as
// its Main.lua gives them.
struct GuideExamplePlace {
    static constexpr int kX = 420, kY = 300, kWidth = 240, kHeight = 90;
    static constexpr std::uint32_t kWindowColour = 0x008080; // Teal
    static constexpr int kButtonX = 8, kButtonY = 52, kButtonWidth = 104, kButtonHeight = 30;
    static constexpr std::uint32_t kButtonColour = 0xDC143C; // Crimson
};

// The pixels of the rectangle near the colour (each channel within 40 of it).
int GuideExamplePixels(const Picture& shot, int x0, int y0, int width, int height, std::uint32_t colour)
{
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    int count = 0;
    for (int y = y0; y < y0 + height && y < shot.height; ++y)
        for (int x = x0; x < x0 + width && x < shot.width; ++x) {
            const std::uint8_t* pixel = shot.At(x, y);
            if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40)
                ++count;
        }
    return count;
}

} // namespace

// The guide's example plug-in installed as a player installs one (its folder below "Plugins" in
// the client's data folder, an options file that loads it for every character) shows its
// window; its label hears the chat server's line, the chat command it registers answers a line
// typed into the chat input, and its button answers a click and keeps its count as plug-in data.
// Own client: it installs a plug-in before the client starts and reads what it saves as the client ends.
TEST_F(TestWorldScenario, theGuidesExamplePluginShouldShowItsWindowAndAnswerChatItsCommandAndItsButton)
{
    namespace fs = std::filesystem;
    const std::string data = m_home.DataHome() + "/Qorin";
    const std::string example = std::string(QORIN_SOURCE_DIR) + "/docs/examples/plugins";
    fs::create_directories(data + "/Plugins");
    fs::copy(example + "/Guide", data + "/Plugins/Guide", fs::copy_options::recursive);
    // The options file lives under the account and the world; the test world's world is named
    // after the account.
    fs::create_directories(data + "/PluginData/tester/tester");
    fs::copy_file(example + "/PluginOptions.xml", data + "/PluginData/tester/tester/PluginOptions.xml");
    testsupport::TestWorldServer chat;
    EnterWorld(&chat);
    const std::string scriptLog = data + "/Script.log";
    const auto written = [&](const std::string& text) {
        return testsupport::WaitForText(scriptLog, text, m_client, kScenarioStepLimit);
    };
    const auto everything = [&] { return Everything() + "\nScript.log:\n" + testsupport::ReadWholeFile(scriptLog); };
    ASSERT_TRUE(written("Greeter: loaded, 0 waves so far")) << everything();
    EXPECT_TRUE(WaitForLog("Plug-in Greeter loaded (apartment Greeter)")) << everything();
    EXPECT_TRUE(written(std::string("Greeter heard Guide: ") + testworld::kChatLine)) << everything();

    using G = GuideExamplePlace;
    const Picture shot = FullShotUntil("guide-example", [](const Picture& seen) {
        return GuideExamplePixels(seen, G::kX, G::kY, G::kWidth, G::kHeight, G::kWindowColour) >=
               G::kWidth * G::kHeight / 3;
    });
    ASSERT_FALSE(shot.bgr.empty());
    const int window = GuideExamplePixels(shot, G::kX, G::kY, G::kWidth, G::kHeight, G::kWindowColour);
    const int button = GuideExamplePixels(shot, G::kX + G::kButtonX, G::kY + G::kButtonY, G::kButtonWidth,
                                          G::kButtonHeight, G::kButtonColour);
    std::printf("The example plug-in's window: %d teal pixels, its button %d crimson pixels\n", window, button);
    EXPECT_GE(window, G::kWidth * G::kHeight / 3) << "the example's window does not show";
    EXPECT_GE(button, G::kButtonWidth * G::kButtonHeight / 2) << "the example's button does not show";

    // Its chat command, typed as a player types it.
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    ASSERT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/greet Tester"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
    EXPECT_TRUE(written("Greeter: hello, Tester")) << everything();

    // Its button, clicked.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, G::kX + G::kButtonX + G::kButtonWidth / 2,
                                           G::kY + G::kButtonY + G::kButtonHeight / 2));
    EXPECT_TRUE(written("Greeter: waved 1 times")) << everything();
    EndCleanly();
    // The closing state wrote the count it saved, for the character.
    const std::string saved = testsupport::FindFileBelow(data + "/PluginData", "GreeterWaves.plugindata");
    ASSERT_FALSE(saved.empty()) << everything();
    EXPECT_NE(saved.find("/tester/tester/Tester/"), std::string::npos) << saved;
    EXPECT_NE(testsupport::ReadWholeFile(saved).find("return 1"), std::string::npos) << testsupport::ReadWholeFile(saved);
}

// The player's keys end their actions however the hands let go. W let go while Left Shift (the
// walk key) is still held stops the player, and so does the focus leaving the window while W is
// down (the release then goes to another window): the player's newest move report to the server
// says it stands, and its walk is as long as the time W was held allows, not to the region's edge.
// Own client: it walks the player, takes the focus away and reads the walk the client logs as it ends.
TEST_F(TestWorldScenario, aMovementKeyShouldEndWhenLetGoUnderShiftAndWhenTheFocusLeaves)
{
    using testsupport::KeyStep;
    constexpr unsigned long kShiftKeySym = 0xFFE1;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The direction of a player standing, before any key.
    std::this_thread::sleep_for(500ms);
    const std::uint32_t standing = m_server.GetLastMoveDirection();
    ASSERT_TRUE(testsupport::PlayKeyStepsInWindow(
        m_display, m_window.id,
        {KeyStep{kShiftKeySym, true, 300ms}, KeyStep{kWKeySym, true, 1s}, KeyStep{kWKeySym, false, 2s}}));
    const std::uint32_t underShift = m_server.GetLastMoveDirection();
    ASSERT_TRUE(testsupport::PlayKeyStepsInWindow(m_display, m_window.id,
                                                  {KeyStep{kShiftKeySym, false, 500ms}, KeyStep{kWKeySym, true, 1s}}));
    const std::uint32_t walking = m_server.GetLastMoveDirection();
    ASSERT_TRUE(testsupport::TakeFocusAway(m_display));
    std::this_thread::sleep_for(2s);
    const std::uint32_t unfocused = m_server.GetLastMoveDirection();
    std::printf("The newest move's direction: %u standing, %u after W was let go under Shift, %u while W was down, "
                "%u once the focus left\n",
                standing, underShift, walking, unfocused);
    EXPECT_NE(walking, standing) << "W did not walk the player";
    EXPECT_EQ(underShift, standing) << "the player walked on after W was let go with Shift held";
    EXPECT_EQ(unfocused, standing) << "the player walked on after the focus left the window";
    EndCleanly();
    // A walk of a second at half speed and one of a second at full speed: some metres, not the
    // distance of the whole run.
    const std::string ended = Log();
    const std::string walked = "PlayerMovement: the player walked ";
    const auto walkedAt = ended.find(walked);
    ASSERT_NE(walkedAt, std::string::npos) << ended;
    const double metres = std::strtod(ended.c_str() + walkedAt + walked.size(), nullptr);
    std::printf("The player walked %.1f m\n", metres);
    EXPECT_GT(metres, 1.0);
    EXPECT_LT(metres, 9.0) << ended.substr(walkedAt, 60);
}

// Page Up held for seconds tilts the camera up as far as its limits let it and no further, Page
// Down held as long brings it back down towards the ground; each stops when its key is let go.
// Looking up, the sky fills the top of the view (never the ground, as a view turned upside down
// past straight down has it); looking down, the ground fills the whole view.
// Own client: it tilts the camera from its starting pitch and leaves it looking down.
TEST_F(TestWorldScenario, thePitchKeysShouldTiltTheCameraWithinItsLimitsAndBack)
{
    constexpr unsigned long kPageUpKeySym = 0xFF55, kPageDownKeySym = 0xFF56;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const Picture start = Shot("pitch-start");
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kPageUpKeySym, 4s));
    const Picture up = Shot("pitch-up");
    // Let go, the key tilts no more: a second later the view is the same.
    std::this_thread::sleep_for(1s);
    const Picture upLater = Shot("pitch-up-later");
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kPageDownKeySym, 4s));
    const Picture down = Shot("pitch-down");
    ASSERT_FALSE(start.bgr.empty() || up.bgr.empty() || upLater.bgr.empty() || down.bgr.empty());
    const int rows = testsupport::kReducedHeight;
    auto topGreen = [&](const Picture& p) { return Greenness(p, 0, kSkyRows); };
    std::printf("The green of the view's top rows: %.1f at the start, %.1f looking up, %.1f a second later, %.1f "
                "looking down; of its lowest rows looking down %.1f\n",
                topGreen(start), topGreen(up), topGreen(upLater), topGreen(down), Greenness(down, rows - kLowRows, rows));
    EXPECT_LT(topGreen(up) + kSkyGreenMargin, topGreen(down)) << "looking up shows as much ground on top as looking down";
    EXPECT_LE(testsupport::MeanDifference(up, upLater, 0), kSameView) << "the camera tilted on after Page Up was let go";
    // Looking down, the ground reaches the top of the view.
    EXPECT_GT(topGreen(down), topGreen(start) + kSkyGreenMargin) << "Page Down did not bring the camera down";
    EndCleanly();
}

// The server goes silent with the player in the world, in a window: after the silence limit the
// window shows the error screen (the notice screen's backdrop over the world, its panel in the
// middle) and standard error says so, as a headless run does.
// Own client: it stops the world's server.
TEST_F(TestWorldScenario, aLostServerShouldShowTheErrorScreenInTheWindowAndSaySoOnStandardError)
{
    using P = testworld::NoticePlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const Picture world = FullShot("before-loss");
    m_server.Stop();
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "GameUIFlow: the connection was lost", m_client,
                                         std::chrono::milliseconds(90s)))
        << Everything();
    ASSERT_TRUE(WaitForLog("UIScreenManager: screen 0x10000004 is shown")) << Everything();
    // The ground no longer shows below the panel, and the panel stands in the middle (taken once
    // the ground is gone, or the machine's limit passed).
    const int rows = testsupport::kReducedHeight;
    const Picture lost = FullShotUntil("after-loss", [&](const Picture& shot) {
        return Greenness(testsupport::ReducePicture(shot), rows - kLowRows, rows) < kSkyGreenMargin / 2;
    });
    ASSERT_FALSE(world.bgr.empty() || lost.bgr.empty());
    const double groundBefore = Greenness(testsupport::ReducePicture(world), rows - kLowRows, rows);
    const double groundAfter = Greenness(testsupport::ReducePicture(lost), rows - kLowRows, rows);
    const std::uint8_t* panel = lost.At(P::kX + 8, P::kY + P::kHeight - 8);
    std::printf("The ground's green: %.1f before the loss, %.1f on the error screen; the panel's corner %d,%d,%d\n",
                groundBefore, groundAfter, panel[2], panel[1], panel[0]);
    EXPECT_GT(groundBefore, kSkyGreenMargin);
    EXPECT_LT(groundAfter, kSkyGreenMargin / 2) << "the world still shows behind the error screen";
    EXPECT_NEAR(panel[2], (P::kColour >> 16) & 0xFF, 24);
    EXPECT_NEAR(panel[1], (P::kColour >> 8) & 0xFF, 24);
    EXPECT_NEAR(panel[0], P::kColour & 0xFF, 24);
    const std::string terminal = testsupport::ReadWholeFile(OutputPath());
    EXPECT_NE(terminal.find("The connection to the server was lost: nothing was heard from it for "), std::string::npos)
        << terminal;
    // The server is gone: the client ends without a session to end.
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kScenarioStepLimit), 0) << Everything();
}

// A click with the left button on the world's ground, where no object stands: the world view's
// element hears it and the ground point under the pointer is picked through the world view's
// camera and the landblocks' ray casts; a click lower in the view picks a point nearer the camera.
// Own client: it counts the ground picks from entry and reads the lines the client logs as it ends.
TEST_F(TestWorldScenario, aClickOnTheGroundShouldPickThePointUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The in-game interface, whose world view hears the clicks, is in place.
    ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
    const std::string picked = "WorldView: action 86 on the ground at (";
    const auto picks = [&] {
        std::vector<Vec3> points;
        const std::string log = Log();
        for (std::size_t at = log.find(picked); at != std::string::npos; at = log.find(picked, at + 1)) {
            Vec3 point;
            if (std::sscanf(log.c_str() + at + picked.size(), "%f, %f, %f", &point.x, &point.y, &point.z) == 3)
                points.push_back(point);
        }
        return points;
    };
    const auto waitForPicks = [&](std::size_t wanted) {
        for (const auto end = testsupport::Deadline(kScenarioStepLimit);
             picks().size() < wanted && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100ms);
        return picks().size() >= wanted;
    };
    // Below the middle of the view, left of the player's figure: the ground in front of it.
    const int x = m_window.width / 2 - m_window.width / 8;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, m_window.height * 5 / 8));
    ASSERT_TRUE(waitForPicks(1)) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, m_window.height * 7 / 8));
    ASSERT_TRUE(waitForPicks(2)) << Everything();
    const std::vector<Vec3> points = picks();
    std::printf("Picked (%.1f, %.1f, %.1f) and (%.1f, %.1f, %.1f)\n", points[0].x, points[0].y, points[0].z,
                points[1].x, points[1].y, points[1].z);
    // Two places on the ground, within a landblock's reach of each other.
    const Vec3 apart = points[0] - points[1];
    const float distance = std::sqrt(apart.x * apart.x + apart.y * apart.y);
    EXPECT_GT(distance, 0.5f) << "both clicks picked one point";
    EXPECT_LT(distance, 200.0f);
    EndCleanly();
    const std::string ended = Log();
    const std::string clicks = "WorldView: ";
    const auto at = ended.find(" clicks on the ground");
    ASSERT_NE(at, std::string::npos) << ended;
    const auto start = ended.rfind(clicks, at);
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(std::stoul(ended.substr(start + clicks.size())), 2u) << ended.substr(start, 80);
}

namespace {

// How many pixels of the full picture differ strongly (a channel by more than 60) between two
// pictures of one size.
int StronglyChangedPixels(const Picture& before, const Picture& after)
{
    if (before.width != after.width || before.height != after.height || before.bgr.empty()) return 0;
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const std::uint8_t* a = before.At(x, y);
            const std::uint8_t* b = after.At(x, y);
            if (std::abs(a[0] - b[0]) > 60 || std::abs(a[1] - b[1]) > 60 || std::abs(a[2] - b[2]) > 60) ++changed;
        }
    return changed;
}

// A window of the test world and how the player opens it: a key of the key map, or a chat
// command typed into the chat window.
struct TourWindow {
    const char* label;
    unsigned long keySym; // 0: opened by the command
    const char* command;
};

// The windows whose texts come from the test data's string tables, and those that once opened
// outside the client's window.
constexpr TourWindow kTourWindows[] = {
    {"crafting", 0x006E, nullptr},          // N
    {"record-collection", 0x0075, nullptr}, // U
    {"item-collection", 0x0063, nullptr},   // C
    {"world-map", 0x006D, nullptr},         // M
    {"collection", 0x0062, nullptr},        // B
    {"mailbox", 0x0069, nullptr},           // I
    {"game-window", 0x006A, nullptr},       // J
    {"record-list", 0x006C, nullptr},       // L
    {"offer", 0, "/offer"},
    {"trade", 0, "/trade"},
    {"vendor", 0, "/vendor"},
    {"storage", 0, "/bank"},
    {"two-choice", 0, "/toggles"},
};

// A window this large at the least shows where the world was (the smallest of them, the
// mailbox, is 170 by 120 pixels; the world itself moves far less in a second).
constexpr int kWindowShown = 6000;

} // namespace

// Each window the test world binds opens to a player, early in a run and two minutes in, and
// shows its frame where the world was; no text any window (or anything else) asks of the data
// set's string tables is missing, so none shows the error of a missing text instead of words.
// Own client: its second tour is two minutes after entry, and it reads every missing text since the start.
TEST_F(TestWorldScenario, everyWindowShouldOpenWithItsTextsEarlyAndTwoMinutesIn)
{
    constexpr unsigned long kEscapeKeySym = 0xFF1B;
    constexpr char kInputFocused[] = "ChatWindow: input line has the keyboard focus";
    testsupport::TestWorldServer chat;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(&chat));
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    std::this_thread::sleep_for(1s);
    const auto tour = [&](const char* when) {
        for (const TourWindow& window : kTourWindows) {
            const std::string label = std::string(window.label) + "-" + when;
            const Picture before = FullShot(label + "-before");
            if (window.keySym != 0) {
                EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, window.keySym));
            } else {
                // The command's letters go to the input line only once it has the focus: typed
                // earlier, a loaded client takes them as game keys.
                const std::size_t focused = testsupport::TextCount(LogPath(), kInputFocused).Count();
                EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
                EXPECT_TRUE(testsupport::WaitForAnotherText(LogPath(), kInputFocused, focused, m_client,
                                                            kScenarioStepLimit))
                    << Everything();
                EXPECT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, window.command));
                EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKeySym));
            }
            // Pictured again until the window shows, however late a loaded client draws it.
            const Picture shown = FullShotUntil(
                label, [&](const Picture& shot) { return StronglyChangedPixels(before, shot) >= kWindowShown; });
            const int changed = StronglyChangedPixels(before, shown);
            std::printf("Window %s (%s): %d pixels changed\n", window.label, when, changed);
            EXPECT_GE(changed, kWindowShown) << "the " << window.label << " window does not show " << when;
            if (window.keySym != 0) {
                EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, window.keySym));
            } else {
                EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKeySym));
            }
            // The next window's picture before it opens must not hold this one: pictured until
            // most of what it changed is back.
            FullShotUntil(label + "-closed",
                          [&](const Picture& shot) { return StronglyChangedPixels(before, shot) * 2 < changed; });
        }
    };
    tour("early");
    WaitUntilInWorldFor(120s);
    tour("late");
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    const std::string log = Log();
    // From the start: the character screen it passes through and the panels of its start too. The
    // interface options page's two-way choice asks a table key the test data leaves unmapped
    // (0x10000016: mapping it takes the alternate play mode's scoreboard away).
    std::size_t failed = std::string::npos;
    for (std::size_t at = log.find("String table: "); at != std::string::npos && failed == std::string::npos;
         at = log.find("String table: ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const bool unmappedChoice = line.find("0x078FEDE5") != std::string::npos ||
                                    line.find("0x0705531C") != std::string::npos;
        if (!unmappedChoice) failed = at;
    }
    EXPECT_EQ(failed, std::string::npos) << "a text the data set lacks: "
                                         << log.substr(failed == std::string::npos ? 0 : failed, 200);
    EndCleanly();
}

namespace {

// X's key symbols of Escape and F2 (bag 2 by itself).
constexpr unsigned long kEscapeKeySym = 0xFF1B;
constexpr unsigned long kF2KeySym = 0xFFBF;

// Pixels of a rectangle near a colour (A8R8G8B8), within a margin per channel.
int MenuColourPixels(const Picture& picture, int left, int top, int width, int height, std::uint32_t colour)
{
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            if (std::abs(p[2] - red) < 40 && std::abs(p[1] - green) < 40 && std::abs(p[0] - blue) < 40) ++count;
        }
    return count;
}
// Near-white text pixels of a rectangle (the panel's texts).
int MenuTextPixels(const Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x)
            if (std::min({picture.At(x, y)[0], picture.At(x, y)[1], picture.At(x, y)[2]}) > kNearWhiteText) ++count;
    return count;
}

} // namespace

// Escape closes what is open (bag 2 included, which hears only a close addressed to it) and the
// game panel stays; with nothing open it opens the character menu, which the next Escape closes
// again; the interface's menu button opens the menu too. (Escape once hid the game panel for good
// and never reached the menu.)
// Own client: it counts the Escape lines from entry and leaves the character menu open.
TEST_F(TestWorldScenario, escapeShouldCloseTheOpenWindowsKeepThePanelAndOnlyThenOpenTheMenu)
{
    using F = testworld::CharacterMenuFrame;
    using R = testworld::CountdownPlace;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kF2KeySym));
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9D shown")) << Everything();
    // The countdown's rate comes with the player's first properties, drawn a frame or more later.
    const Picture start = FullShotUntil("escape-start", [&](const Picture& shot) {
        return MenuTextPixels(shot, R::kX, R::kY, R::kWidth, R::kHeight) >= kTargetNamePixels;
    });
    ASSERT_FALSE(start.bgr.empty());
    const int rateAtStart = MenuTextPixels(start, R::kX, R::kY, R::kWidth, R::kHeight);
    ASSERT_GE(rateAtStart, kTargetNamePixels) << "the countdown does not show before Escape";

    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKeySym));
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: closing the open windows")) << Everything();
    EXPECT_TRUE(WaitForLog("Bag panel: window 0x10003A9D hidden")) << "Escape left bag 2 open";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKeySym));
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: nothing open")) << Everything();
    const Picture menu = FullShotUntil("escape-menu", [&](const Picture& shot) {
        return MenuColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= F::kWidth * F::kHeight / 2 &&
               MenuTextPixels(shot, F::kX + F::kNameX, F::kY + F::kNameY, F::kNameWidth, F::kNameHeight) >=
                   kTargetNamePixels;
    });
    ASSERT_FALSE(menu.bgr.empty());
    const int menuPixels = MenuColourPixels(menu, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    EXPECT_GE(menuPixels, F::kWidth * F::kHeight / 2) << "Escape with nothing open did not open the character menu";
    EXPECT_GE(MenuTextPixels(menu, F::kX + F::kNameX, F::kY + F::kNameY, F::kNameWidth, F::kNameHeight), kTargetNamePixels)
        << "the menu's title does not show";
    EXPECT_GE(MenuTextPixels(menu, R::kX, R::kY, R::kWidth, R::kHeight), kTargetNamePixels)
        << "Escape took the game panel away";

    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKeySym));
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: closing the open windows (menu 1")) << Everything();
    const Picture closed = FullShotUntil("escape-closed", [&](const Picture& shot) {
        return MenuColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < menuPixels / 4;
    });
    EXPECT_LT(MenuColourPixels(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), menuPixels / 4)
        << "the second Escape left the menu open";
    EXPECT_GE(MenuTextPixels(closed, R::kX, R::kY, R::kWidth, R::kHeight), kTargetNamePixels)
        << "Escape took the game panel away";

    // The interface panel's menu button (left in the panel, under its title).
    using P = testworld::InterfacePanel;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, P::kX + 40, P::kY + 62));
    const Picture clicked = FullShotUntil("escape-menu-button", [&](const Picture& shot) {
        return MenuColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= F::kWidth * F::kHeight / 2;
    });
    EXPECT_GE(MenuColourPixels(clicked, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), F::kWidth * F::kHeight / 2)
        << "the menu button did not open the character menu";
    EndCleanly();
}

// P opens the plug-in manager window with the test world's plug-in listed (its row and loaded
// marker drawn); clicking the row shows its description; Unload all unloads it (the marker goes)
// and Load loads it again; P closes the window.
// Own client: it installs the test plug-ins before the client starts and unloads and loads them.
TEST_F(TestWorldScenario, thePluginWindowShouldListTheTestPluginAndUnloadAndLoadIt)
{
    using F = testworld::PluginWindowFrame;
    constexpr unsigned long kPKeySym = 0x0070;
    ASSERT_TRUE(testworld::WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester"));
    EnterWorld();
    ASSERT_TRUE(WaitForLog("Plug-ins: auto-load ran (1 plug-ins)")) << Everything();
    // P reaches the plug-in window's key once the panels are in place.
    ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPKeySym));
    const Picture open = FullShotUntil("plugins-open", [&](const Picture& shot) {
        return MenuColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= F::kWidth * F::kHeight / 3 &&
               MenuColourPixels(shot, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, F::kRowHeight,
                                F::kRowColour) >= F::kListWidth * F::kRowHeight / 4;
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(MenuColourPixels(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), F::kWidth * F::kHeight / 3)
        << "P did not open the plug-in window";
    const int rowX = F::kX + F::kListX, rowY = F::kY + F::kListY;
    EXPECT_GE(MenuColourPixels(open, rowX, rowY, F::kListWidth, F::kRowHeight, F::kRowColour),
              F::kListWidth * F::kRowHeight / 4)
        << "the plug-in's row is not drawn";
    EXPECT_GE(MenuTextPixels(open, rowX, rowY, F::kListWidth, F::kRowHeight), kTargetNamePixels / 2)
        << "the row has no name";
    const int markerX = rowX + F::kListWidth - 14, markerY = rowY + 4;
    EXPECT_GE(MenuColourPixels(open, markerX, markerY, 12, 12, F::kLoadedColour), 60) << "the loaded marker is not drawn";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, rowX + 40, rowY + F::kRowHeight / 2));
    const Picture selected = FullShotUntil("plugins-selected", [&](const Picture& shot) {
        return MenuTextPixels(shot, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, 4 * F::kLineHeight) >=
               4 * kTargetNamePixels;
    });
    EXPECT_GE(MenuTextPixels(selected, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, 4 * F::kLineHeight),
              4 * kTargetNamePixels)
        << "the selected plug-in's name, author, version and description do not show";

    // Unload all, then Load (the selected plug-in).
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + 160, F::kY + F::kHeight - 42));
    ASSERT_TRUE(WaitForLog("Plug-in Hello unloaded")) << Everything();
    const Picture unloaded = FullShotUntil("plugins-unloaded", [&](const Picture& shot) {
        return MenuColourPixels(shot, markerX, markerY, 12, 12, F::kLoadedColour) < 20;
    });
    EXPECT_LT(MenuColourPixels(unloaded, markerX, markerY, 12, 12, F::kLoadedColour), 20)
        << "the loaded marker stays after Unload all";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + 50, F::kY + F::kHeight - 42));
    // The plug-in loaded at the start; Load loads it a second time.
    const auto loads = [this] {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find("Plug-in Hello loaded"); at != std::string::npos;
             at = log.find("Plug-in Hello loaded", at + 1))
            ++count;
        return count;
    };
    for (const auto end = testsupport::Deadline(10s); loads() < 2 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(loads(), 2) << "Load did not load the selected plug-in again";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPKeySym));
    const auto windowPixels = [](const Picture& shot) {
        return MenuColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    EXPECT_LT(
        windowPixels(FullShotUntil(
            "plugins-closed", [&](const Picture& shot) { return windowPixels(shot) < F::kWidth * F::kHeight / 10; })),
        F::kWidth * F::kHeight / 10)
        << "P did not close the plug-in window";
    EndCleanly();
}

// The region's land ends at the east side of block 4: past it no landblock holds a world, so a
// step into it fails and the player stays on the last metre of ground, however long W is held.
// A minute of walking east from the start (224 m to that side at 4.5 m/s) ends there, upright
// and in sight, not beyond it nor fallen below the ground.
// The sky's colour in a full picture: the median of the pixels of a row above every panel of the
// heads-up display (the moon or a star does not move a median).
testsupport::PictureBlock SkyColourOf(const Picture& picture)
{
    constexpr int kSkyRow = 8;
    std::vector<int> channel[3];
    for (int x = 0; x < picture.width; ++x)
        for (int c = 0; c < 3; ++c)
            channel[c].push_back(picture.At(x, kSkyRow)[c]);
    int median[3] = {};
    for (int c = 0; c < 3; ++c) {
        std::nth_element(channel[c].begin(), channel[c].begin() + channel[c].size() / 2, channel[c].end());
        median[c] = channel[c][channel[c].size() / 2];
    }
    return {median[0], median[1], median[2]};
}
// Whether a block of the picture (a 32 by 24 grid of it) is of the sky's colour, or of the clear
// colour behind everything drawn (red, green, blue from 0 to 1): nine pixels in ten within a
// small distance of either. A dark panel over a lit box can match the sky on the mean; its
// pixels do not.
bool ShowsSky(const Picture& picture, int bx, int by, const testsupport::PictureBlock& sky, const float (&clear)[3])
{
    constexpr int kNear = 12;
    const int clearBlue = static_cast<int>(clear[2] * 255.0f), clearGreen = static_cast<int>(clear[1] * 255.0f),
              clearRed = static_cast<int>(clear[0] * 255.0f);
    const auto near = [&](const std::uint8_t* p, int b, int g, int r) {
        return std::abs(p[0] - b) <= kNear && std::abs(p[1] - g) <= kNear && std::abs(p[2] - r) <= kNear;
    };
    const int width = picture.width / testsupport::kReducedWidth, height = picture.height / testsupport::kReducedHeight;
    int skyPixels = 0;
    for (int y = by * height; y < (by + 1) * height; ++y)
        for (int x = bx * width; x < (bx + 1) * width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            if (near(p, sky.blue, sky.green, sky.red) || near(p, clearBlue, clearGreen, clearRed)) ++skyPixels;
        }
    return skyPixels * 10 >= width * height * 9;
}
// The blocks of the lower two thirds of the view (below the horizon of the camera's pitch, which
// the walk keeps) that showed something else than the sky at first and show the sky's colour
// later: ground that went missing. The heads-up display's panels are the same in both pictures,
// so they never count.
int GroundTurnedSky(const Picture& first, const Picture& later, const float (&clear)[3])
{
    const testsupport::PictureBlock skyFirst = SkyColourOf(first), skyLater = SkyColourOf(later);
    int turned = 0;
    for (int by = testsupport::kReducedHeight / 3; by < testsupport::kReducedHeight; ++by)
        for (int bx = 0; bx < testsupport::kReducedWidth; ++bx)
            if (!ShowsSky(first, bx, by, skyFirst, clear) && ShowsSky(later, bx, by, skyLater, clear)) ++turned;
    return turned;
}
// Blocks that may turn sky-coloured by chance (a dark box passing in front of a lit one).
constexpr int kGroundTurnedSkyBlocks = 4;

// A newcomer's first walk about the start, key for key: W two seconds, a turn left and a longer
// one right, S a second back, W a second, then a second and a half of Shift and W, and W again for
// `onwardLegs` legs of a second and a half, each pictured. The ground stays under the view the whole way: none of the lower half of the picture
// shows the sky's colour where the start showed ground (a run once saw the ground end in a wedge
// under the player, with sky colour all around it, some 26 m from the start). The walk covers more
// than `leastMetres`.
void TestWorldScenario::FirstWalk(int onwardLegs, double leastMetres)
{
    constexpr std::uint32_t kOnwardLegMoves = 14;
    using testsupport::KeyStep;
    constexpr unsigned long kAKeySym = 0x0061, kSKeySym = 0x0073, kDKeySym = 0x0064, kShiftKeySym = 0xFFE1;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    WaitUntilInWorldFor(2s);
    const Picture start = FullShot("first-walk-start");
    ASSERT_FALSE(start.bgr.empty());
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kWKeySym, 2s));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kAKeySym, 1s));
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kDKeySym, 2s));
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kSKeySym, 1s));
    const Picture back = FullShot("first-walk-back");
    ASSERT_FALSE(back.bgr.empty());
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kWKeySym, 1s));
    std::this_thread::sleep_for(300ms);
    const Picture forward = FullShot("first-walk-forward");
    ASSERT_FALSE(forward.bgr.empty());
    ASSERT_TRUE(testsupport::PlayKeyStepsInWindow(
        m_display, m_window.id,
        {KeyStep{kShiftKeySym, true, 300ms}, KeyStep{kWKeySym, true, 1500ms}, KeyStep{kWKeySym, false, 300ms},
         KeyStep{kShiftKeySym, false, 0ms}}));
    std::this_thread::sleep_for(3300ms);
    const Picture walked = FullShot("first-walk-end");
    ASSERT_FALSE(walked.bgr.empty());
    EXPECT_GE(FindTunic(walked).pixels, kFigurePixels) << "the player is out of sight after the walk";
    std::vector<Picture> further;
    for (int leg = 0; leg < onwardLegs; ++leg) {
        // A second and a half of an idle client's steps (nine a second).
        const int made = HoldKeyForMoves(kWKeySym, kOnwardLegMoves);
        std::printf("Onward leg %d: %d moves\n", leg + 1, made);
        ASSERT_GE(made, static_cast<int>(kOnwardLegMoves)) << "the player did not walk on" << Log();
        std::this_thread::sleep_for(300ms);
        further.push_back(FullShot("first-walk-onward-" + std::to_string(leg + 1)));
        ASSERT_FALSE(further.back().bgr.empty());
        EXPECT_GE(FindTunic(further.back()).pixels, kFigurePixels) << "the player is out of sight after walking on";
    }
    EndCleanly();
    const std::string ended = Log();
    const std::string sky = "sky colour ";
    const auto skyAt = ended.find(sky);
    ASSERT_NE(skyAt, std::string::npos) << ended;
    float clear[3] = {};
    ASSERT_EQ(std::sscanf(ended.c_str() + skyAt + sky.size(), "%f %f %f", &clear[0], &clear[1], &clear[2]), 3)
        << ended.substr(skyAt, 40);
    std::vector<std::pair<const Picture*, const char*>> pictures = {
        {&back, "walked back"}, {&forward, "walked on"}, {&walked, "at the walk's end"}};
    for (const Picture& picture : further) pictures.emplace_back(&picture, "walked further on");
    for (const auto& [picture, label] : pictures)
        EXPECT_LE(GroundTurnedSky(start, *picture, clear), kGroundTurnedSkyBlocks)
            << label << ": the sky's colour shows below the horizon where the ground was";
    const std::string walkedLine = "PlayerMovement: the player walked ";
    const auto walkedAt = ended.find(walkedLine);
    ASSERT_NE(walkedAt, std::string::npos) << ended;
    const double metres = std::strtod(ended.c_str() + walkedAt + walkedLine.size(), nullptr);
    std::printf("The first walk covered %.1f m at %d x %d\n", metres, start.width, start.height);
    EXPECT_GT(metres, leastMetres) << ended.substr(walkedAt, 80);
}

// W, S and W at a walk, Shift and W at half that: some twenty metres.
// Own client: it walks the player from the start and reads the walk the client logs as it ends.
TEST_F(TestWorldScenario, aFirstWalkAboutTheStartShouldKeepTheGroundUnderTheView)
{
    FirstWalk(0, 15.0);
}

// The run's own window, 1280 by 800, and more than its walk's length: on past the 26 m where it saw
// the ground end, two more legs of W straight ahead after the walk above (some 34 m in all).
class TestWorldWideScenario : public TestWorldScenario {
protected:
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 800; }
};

// Own client: a window of another size, and the walk of the case above.
TEST_F(TestWorldWideScenario, aFirstWalkOnPastTwentySixMetresShouldKeepTheGroundUnderTheView)
{
    FirstWalk(2, 30.0);
}

// Own client: it walks the player to the region's edge and reads the lines the client logs as it ends.
TEST_F(TestWorldScenario, walkingToTheRegionsEdgeShouldHoldThePlayerThere)
{
    constexpr unsigned long kDKeySym = 0x0064;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    std::this_thread::sleep_for(1s);
    // A quarter turn to the right at the turn keys' 150 degrees a second faces east.
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kDKeySym, 600ms));
    // Six legs of ten seconds of an idle client's steps (nine a second), each counted in the
    // client's own moves; a leg that ends at the edge stops when the moves or its time run out.
    constexpr int kLegs = 6;
    constexpr std::uint32_t kLegMoves = 90;
    for (int leg = 0; leg < kLegs; ++leg) {
        const int made = HoldKeyForMoves(kWKeySym, kLegMoves, 20s);
        ASSERT_GE(made, 0) << "the keys did not reach the window";
        std::printf("Leg %d east: %d moves\n", leg + 1, made);
    }
    const Picture atEdge = FullShot("regions-edge");
    ASSERT_FALSE(atEdge.bgr.empty());
    EXPECT_GT(FindTunic(atEdge).pixels, kFigurePixels) << "the player is out of sight at the region's edge";
    EndCleanly();
    const std::string ended = Log();
    const std::string line = "PlayerMovement: the walk ended in block ";
    const auto at = ended.find(line);
    ASSERT_NE(at, std::string::npos) << ended;
    unsigned blockX = 0, blockY = 0, cell = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(ended.c_str() + at, "PlayerMovement: the walk ended in block %u, %u cell 0x%X at %f, %f, %f",
                          &blockX, &blockY, &cell, &x, &y, &z),
              6)
        << ended.substr(at, 120);
    std::printf("The walk east ended in block %u, %u at %.1f, %.1f, %.1f\n", blockX, blockY, x, y, z);
    constexpr unsigned kEastBlock = testworld::content::kFirstBlockX + testworld::content::kBlocksAcross - 1;
    EXPECT_EQ(blockX, kEastBlock) << ended.substr(at, 120);
    EXPECT_EQ(cell, 0u) << ended.substr(at, 120);
    // Within a few metres of the block's east side, and on its ground. The block already says the
    // player is short of its side; the line gives x to a tenth, so a player held within five
    // centimetres of the side reads as 160.0 there.
    EXPECT_GT(x, testworld::content::kBlockSize - 5.0f) << ended.substr(at, 120);
    EXPECT_LE(x, testworld::content::kBlockSize) << ended.substr(at, 120);
    const float ground = testworld::content::GroundHeight(blockX * testworld::content::kBlockSize + x,
                                                          blockY * testworld::content::kBlockSize + y);
    EXPECT_NEAR(z, ground, 1.5f) << ended.substr(at, 120);
}
