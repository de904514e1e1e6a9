// The test world's content as the client shows it, headless and in a window on an X display
// (Xvfb in CI, OpenGL through Mesa): the player presses Print Screen two seconds in (and, in the second case,
// again twenty seconds later), and the pictures are checked by their structure (sky above, uneven ground of two
// terrain types, the tree and the rock where they stand, the ground still lit later), with the
// client's closing counts. Without a display the case skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/content/TestWorldContent.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;
using namespace testworld;

constexpr auto kContentStepLimit = std::chrono::milliseconds(40s);
constexpr unsigned long kContentPrintKeySym = 0xFF61; // XK_Print
// The second picture is taken this long after the first: well into the session's game time.
constexpr auto kLaterShot = 20s;

using ContentShot = testsupport::Picture;

// A share of the picture: [x0, x1) by [y0, y1) in fractions of its width and height.
struct ShotRegion {
    double x0, y0, x1, y1;
};

using PixelTest = std::function<bool(int red, int green, int blue)>;

int CountPixels(const ContentShot& shot, const ShotRegion& region, const PixelTest& test)
{
    int count = 0;
    for (int y = static_cast<int>(region.y0 * shot.height); y < static_cast<int>(region.y1 * shot.height); ++y)
        for (int x = static_cast<int>(region.x0 * shot.width); x < static_cast<int>(region.x1 * shot.width); ++x) {
            const std::uint8_t* p = shot.At(x, y);
            if (test(p[2], p[1], p[0])) ++count;
        }
    return count;
}

// The mean brightness (the three channels' mean) of a region, and the spread of its pixels'.
void Brightness(const ContentShot& shot, const ShotRegion& region, double& mean, int& spread)
{
    double total = 0.0;
    int count = 0, low = 255, high = 0;
    for (int y = static_cast<int>(region.y0 * shot.height); y < static_cast<int>(region.y1 * shot.height); ++y)
        for (int x = static_cast<int>(region.x0 * shot.width); x < static_cast<int>(region.x1 * shot.width); ++x) {
            const std::uint8_t* p = shot.At(x, y);
            const int value = (p[0] + p[1] + p[2]) / 3;
            total += value;
            low = std::min(low, value);
            high = std::max(high, value);
            ++count;
        }
    mean = count == 0 ? 0.0 : total / count;
    spread = high - low;
}

// The mean colour of a region, channel by channel.
struct SkyColour {
    int r = 0, g = 0, b = 0;
};
SkyColour MeanColour(const ContentShot& shot, const ShotRegion& region)
{
    double total[3] = {0.0, 0.0, 0.0};
    int count = 0;
    for (int y = static_cast<int>(region.y0 * shot.height); y < static_cast<int>(region.y1 * shot.height); ++y)
        for (int x = static_cast<int>(region.x0 * shot.width); x < static_cast<int>(region.x1 * shot.width); ++x) {
            const std::uint8_t* p = shot.At(x, y);
            for (int c = 0; c < 3; ++c)
                total[c] += p[2 - c];
            ++count;
        }
    if (count == 0) return {};
    return {static_cast<int>(total[0] / count), static_cast<int>(total[1] / count),
            static_cast<int>(total[2] / count)};
}

// What each thing of the world looks like once lit: the grass (green well above red and blue),
// the rock terrain and the boulder (greys, the boulder's with a bluish cast), the fir's needles
// (blue-green: blue well above the grass's) and its bark (red above green above blue).
bool IsGrass(int r, int g, int b)
{
    return g > r + 40 && g > b + 40;
}
bool IsRockGround(int r, int g, int b)
{
    return std::abs(r - g) < 40 && std::abs(g - b) < 50 && r > b && std::max({r, g, b}) < 200 &&
           std::max({r, g, b}) > 60;
}
bool IsNeedles(int r, int g, int b)
{
    return g > r + 30 && b > r + 20 && g > b + 10;
}
bool IsBoulder(int r, int g, int b)
{
    return b > r + 15 && b > g + 5 && g > 90 && std::abs(r - g) < 40;
}
// The player's purple tunic: red and blue well above green.
bool IsPlayersTunic(int r, int g, int b)
{
    return r > g + 40 && b > g + 50;
}
// The fire's glow added over the ground: bright red and green, little blue.
bool IsFlame(int r, int g, int b)
{
    return r > 200 && g > 170 && b < 140;
}

// The house's bricks (red with some green and blue, unlike the session's flat red boxes) and
// the plastered inside of its cell (pale yellow) seen through the doorway.
// The pond's water: a clear blue, far bluer than the night sky, the panel or the boulder.
bool IsWater(int r, int g, int b)
{
    return b > 150 && b > r + 80 && b > g + 40;
}
bool IsBrick(int r, int g, int b)
{
    return r > 150 && r > g + 70 && r > b + 70 && g > 55 && b > 45;
}
bool IsPlaster(int r, int g, int b)
{
    return r > 200 && g > 190 && b > 120 && b < g - 25;
}
// The moon's pale cream (its grey seas aside): brighter and less yellow than the plaster.
bool IsMoonCream(int r, int g, int b)
{
    return r > 215 && g > 205 && b > 175 && r - b > 15 && r - b < 60 && std::abs(r - g) < 25;
}

// What the log says at the end of a session with the content, in a window and headless alike.
void ExpectContentInLog(const std::string& log)
{
    // The region's nine blocks were loaded and built; each drew its grass, the blocks reaching
    // the hill or the rim blended rock over it through their masks; the ground rises from the
    // player's height 10 to the rim, and sinks to the bottom of the pond's hollow.
    EXPECT_NE(log.find("StaticObjectStreamer: stopped after loading 9 landblocks"), std::string::npos) << log;
    // The blocks' data asked for what it depends on before the blocks counted as loaded.
    const std::string fetched = " objects fetched for what the landblocks' data depends on";
    const auto fetchedAt = log.find(fetched);
    ASSERT_NE(fetchedAt, std::string::npos) << log;
    const auto fetchedLine = log.rfind("StaticObjectStreamer: ", fetchedAt);
    EXPECT_GT(std::stoul(log.substr(fetchedLine + 22, fetchedAt - fetchedLine - 22)), 0ul)
        << log.substr(fetchedLine, fetchedAt + fetched.size() - fetchedLine);
    EXPECT_NE(log.find(" frames drawn, 9 block meshes built, "), std::string::npos) << log;
    const std::string layers = "WorldRender::Shutdown: ";
    const auto layersAt = log.find(" terrain layers built (");
    ASSERT_NE(layersAt, std::string::npos) << log;
    const auto lineAt = log.rfind(layers, layersAt) + layers.size();
    unsigned long built = 0, masked = 0, refused = 0, types = 0;
    float lowest = 0.0f, highest = 0.0f;
    ASSERT_EQ(std::sscanf(log.c_str() + lineAt,
                          "%lu terrain layers built (%lu blended by a mask, %lu masks refused) of %lu terrain types, "
                          "ground from %f to %f",
                          &built, &masked, &refused, &types, &lowest, &highest),
              6)
        << log.substr(lineAt, 160);
    EXPECT_GE(built, 9u);
    EXPECT_GE(masked, 1u);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(types, 2u);
    EXPECT_NEAR(lowest, 10.0f - testworld::content::kPondDepth, 0.5f);
    EXPECT_GT(highest, 25.0f);
    // The tree, the rock and the camp fire were built with the player and the session's objects,
    // and every mesh batch drew with its material.
    // (At least: the session may place more of its own.)
    const std::string entities = "Client entities: ";
    const auto entitiesAt = log.find(entities);
    ASSERT_NE(entitiesAt, std::string::npos) << log;
    EXPECT_GE(std::strtoul(log.c_str() + entitiesAt + entities.size(), nullptr, 10), 7u)
        << log.substr(entitiesAt, 80);
    EXPECT_NE(log.find(" components, 0 component sequences failed", entitiesAt), std::string::npos)
        << log.substr(entitiesAt, 80);
    // The fire's start-up script started its particle system on the pit, which emitted: the
    // session's scripted object starts two systems of its own (one dropped into the world). The
    // session's trigger object and the player (a unique entity) have script components of their
    // own, not shared, and so have the interface's two model previews of the player (the panel's
    // and the badge group's) and the character screen's stage model.
    EXPECT_NE(log.find("Entity scripts: 7 script components (2 shared per description)"), std::string::npos) << log;
    EXPECT_NE(log.find("Script particles: 8 particle node activations, 3 systems started (1 dropped)"),
              std::string::npos)
        << log;
    // Its glow: one light, placed in the scene.
    EXPECT_NE(log.find(" 1 lights, 0 streaks, 0 decals, "), std::string::npos) << log;
    EXPECT_NE(log.find(" 1 light objects, "), std::string::npos) << log;
    // And its crackle, looping on the sound device (OpenAL Soft's null back end when no sound
    // hardware is there), loaded from the data files; the character screen's music, looping while
    // that screen shows, is a second voice when its data arrive before the world replaces the
    // screen.
    EXPECT_TRUE(log.find("SoundManager: 1 voices started (1 looping), 0 sound loads failed") != std::string::npos ||
                log.find("SoundManager: 2 voices started (2 looping), 0 sound loads failed") != std::string::npos)
        << log;
    // The player is the skinned figure: standing, its motion table plays its idle by an
    // animation node (the gaits wait for it to move); the model skinned its mesh to the poses
    // the idle made. Its two model previews in the interface, copies of the figure, play their own
    // idles, and so does the character screen's stage model when a frame comes before the world
    // replaces the screen.
    EXPECT_TRUE(log.find("Script action nodes: 4 animations played (0 refused)") != std::string::npos ||
                log.find("Script action nodes: 3 animations played (0 refused)") != std::string::npos)
        << log.substr(log.find("Script action nodes: "), 120);
    const std::string models = "Entity models: ";
    const auto modelsAt = log.find(models);
    ASSERT_NE(modelsAt, std::string::npos) << log;
    unsigned modelCount = 0, parts = 0, animationComponents = 0, started = 0, ticks = 0, skinned = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + modelsAt,
                          "Entity models: %u model components with %u part meshes, %u animation components with %u "
                          "animations started and %u update ticks, %u poses skinned",
                          &modelCount, &parts, &animationComponents, &started, &ticks, &skinned),
              6)
        << log.substr(modelsAt, 200);
    EXPECT_GE(started, 1u) << log.substr(modelsAt, 200);
    EXPECT_GT(skinned, 10u) << log.substr(modelsAt, 200);
    // The sky: the outdoor area's description of the day.
    const auto skyAt = log.find("Sky: ");
    ASSERT_NE(skyAt, std::string::npos) << log;
    EXPECT_EQ(log.find("Sky: area 2 of region 1 draws the sky description 0x1A000010 (1 sky objects) from time of day "),
              skyAt)
        << log.substr(skyAt, 160);
    // The description's transition time is what a change of sky fades over.
    EXPECT_NE(log.find("; a change to it fades over 6.0 s", skyAt), std::string::npos) << log.substr(skyAt, 200);
    // The sky blends the sky and weather codes of the player's block and its neighbours towards
    // +x and +y, read from their attribute tables through the region's environment table.
    for (const char* block : {"3,4", "4,4", "3,5", "4,5"})
        EXPECT_NE(log.find(std::string("Sky: landblock ") + block +
                           " of region 1 has sky and weather code 1 (environment table 0x17000010, enabled)"),
                  std::string::npos)
            << block << ": " << log.substr(skyAt, 400);
    // The building: its one cell entered the world from the block's instance data, with its
    // render mesh and its doorway as a portal, and the world's scene took it; its structure's
    // collision mesh became the cell's bodies in the block's physics world.
    const std::string cells = "Environment cells: ";
    const auto cellsAt = log.find(cells);
    ASSERT_NE(cellsAt, std::string::npos) << log;
    EXPECT_EQ(log.find("Environment cells: 1 entered the world (1 drawn with a render mesh, 1 openings as portals), 1 "
                       "entered the scene, 1 left; 1 cell structures given collision bodies"),
              cellsAt)
        << log.substr(cellsAt, 160);
    EXPECT_NE(log.find(" mesh passes drawn, 0 passes refused, 0 draws refused; 0 batches without a pass, 0 "
                       "without a material, 0 at zero alpha"),
              std::string::npos)
        << log;
}

} // namespace

class TestWorldContent : public ::testing::Test {
protected:
    // Headless the client draws through the null device and no picture is taken.
    virtual bool Windowed() const { return true; }

    void SetUp() override
    {
        if (Windowed()) {
            if (const std::string why =
                    testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1280, 1024, kContentStepLimit);
                !why.empty())
                GTEST_SKIP() << why;
        }
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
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
        return testsupport::WaitForText(LogPath(), text, m_client, kContentStepLimit);
    }

    // Presses Print Screen and answers the picture's file once the client says it saved it.
    std::string TakeShot(const testsupport::XWindowInfo& window, const std::string& name)
    {
        if (!testsupport::PressKeyInWindow(m_display, window.id, kContentPrintKeySym)) return {};
        if (!WaitForLog("GameUIFlow: screenshot saved as " + name)) return {};
        return testsupport::FindFileBelow(m_home.Root(), name);
    }

    // The session in a window: the first picture two seconds after the world's first frame, a
    // second one `later` after it when given; the client ended and its log read. False (with a
    // test failure) when a step did not come.
    bool RunSession(std::vector<std::string>& shots, std::chrono::seconds later = std::chrono::seconds(0))
    {
        EXPECT_TRUE(m_server.IsOpen());
        QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = !Windowed();
        options.display = m_display;
        if (!m_client.Start(QORIN_CLIENT_BINARY,
                            {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                            Work(), OutputPath(), options) ||
            !WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) {
            ADD_FAILURE() << Everything();
            return false;
        }
        testsupport::XWindowInfo window;
        if (!Windowed()) {
            std::this_thread::sleep_for(3s);
        } else if (!testsupport::FindProcessWindow(m_display, m_client.GetPid(), kContentStepLimit, window)) {
            ADD_FAILURE() << "no window\n" << Everything();
            return false;
        } else {
            std::this_thread::sleep_for(2s);
            shots.push_back(TakeShot(window, "ScreenShot00000.jpg"));
            if (later.count() > 0) {
                std::this_thread::sleep_for(later);
                shots.push_back(TakeShot(window, "ScreenShot00001.jpg"));
            }
        }
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kContentStepLimit), 0) << Everything();
        m_log = testsupport::ReadWholeFile(LogPath());
        for (const std::string& shot : shots)
            if (shot.empty()) {
                ADD_FAILURE() << "a picture was not saved\n" << Everything();
                return false;
            }
        return true;
    }

    std::string m_log;
    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldContent, theWorldsContentShouldBeLoadedAndShowWhereItStands)
{
    std::vector<std::string> shots;
    ASSERT_TRUE(RunSession(shots));
    const std::string& log = m_log;

    ExpectContentInLog(log);

    // Kept in the build folder, where CI keeps it as an artifact.
    std::error_code ignored;
    std::filesystem::copy_file(shots[0], "test-world-content.jpg", std::filesystem::copy_options::overwrite_existing,
                               ignored);
    ContentShot start;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePictureFile(shots[0], start, error)) << error;

    // Sky above: most of the top strip right of the interface's panel is of one colour, whatever
    // the time of day gives it, and not the grass's.
    const ShotRegion skyStrip{0.35, 0.0, 1.0, 0.04};
    const SkyColour sky = MeanColour(start, skyStrip);
    const int skyPixels = CountPixels(start, skyStrip, [&](int r, int g, int b) {
        return std::abs(r - sky.r) < 24 && std::abs(g - sky.g) < 24 && std::abs(b - sky.b) < 24 && !IsGrass(r, g, b);
    });
    EXPECT_GT(skyPixels, static_cast<int>(0.65 * 0.04 * start.width * start.height * 0.6)) << "no sky above";
    // The moon hangs in the sky ahead, above the hills, drawn around the camera like any sky body.
    EXPECT_GT(CountPixels(start, ShotRegion{0.35, 0.0, 1.0, 0.17}, IsMoonCream), 1500) << "no moon in the sky";
    // The ground: grass below, rock ground on the hill and the rim, and not of one brightness.
    const ShotRegion lower{0.0, 0.6, 1.0, 1.0};
    EXPECT_GT(CountPixels(start, lower, IsGrass), static_cast<int>(0.4 * 0.6 * start.width * start.height))
        << "no grass below";
    const ShotRegion horizon{0.0, 0.04, 1.0, 0.3};
    EXPECT_GT(CountPixels(start, horizon, IsRockGround), 2000) << "no rock ground on the hill or the rim";
    double mean = 0.0;
    int spread = 0;
    Brightness(start, ShotRegion{0.0, 0.1, 1.0, 1.0}, mean, spread);
    EXPECT_GT(spread, 60) << "the ground is of one brightness";
    // The fir stands ahead and to the left of the player, the boulder ahead and to the right.
    EXPECT_GT(CountPixels(start, ShotRegion{0.0, 0.0, 0.5, 0.45}, IsNeedles), 1500) << "no tree";
    EXPECT_GT(CountPixels(start, ShotRegion{0.5, 0.15, 0.85, 0.5}, IsBoulder), 400) << "no rock";
    // Between them, left of the player, the camp fire burns.
    EXPECT_GT(CountPixels(start, ShotRegion{0.2, 0.1, 0.5, 0.45}, IsFlame), 150) << "no fire";
    // In the middle, the player: the figure in its tunic where the box stood.
    EXPECT_GT(CountPixels(start, ShotRegion{0.35, 0.3, 0.65, 0.9}, IsPlayersTunic), 400) << "no player";
    // Left of the camp fire, the pond: its block's water stands in the ground's hollow.
    EXPECT_GT(CountPixels(start, ShotRegion{0.0, 0.35, 0.35, 0.55}, IsWater), 1500) << "no pond";
    // Beyond the rock, the brick house, and through its doorway the plastered inside of its
    // cell: the cell is drawn through its doorway's portal.
    const ShotRegion house{0.6, 0.15, 0.88, 0.3};
    EXPECT_GT(CountPixels(start, house, IsBrick), 3000) << "no house";
    EXPECT_GT(CountPixels(start, house, IsPlaster), 800) << "no cell seen through the doorway";
    // Not colours the ground shares: none of either on the grass left of the player.
    EXPECT_LT(CountPixels(start, ShotRegion{0.0, 0.4, 0.3, 0.9}, IsBrick), 100) << "bricks where no house stands";
    EXPECT_LT(CountPixels(start, ShotRegion{0.0, 0.4, 0.3, 0.9}, IsPlaster), 100) << "plaster where no house stands";

}

// Twenty seconds on, the same view is still lit: the ground as bright as at the start, and the
// tree still there; the sky's colour has moved with the time of day.
TEST_F(TestWorldContent, theSameViewShouldStillBeLitTwentySecondsLater)
{
    std::vector<std::string> shots;
    ASSERT_TRUE(RunSession(shots, kLaterShot));
    std::error_code ignored;
    std::filesystem::copy_file(shots[1], "test-world-content-later.jpg",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    ContentShot start, after;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePictureFile(shots[0], start, error)) << error;
    ASSERT_TRUE(testsupport::DecodePictureFile(shots[1], after, error)) << error;
    const ShotRegion lower{0.0, 0.6, 1.0, 1.0};
    double mean = 0.0;
    int spread = 0;
    double meanLater = 0.0;
    int spreadLater = 0;
    Brightness(after, lower, meanLater, spreadLater);
    Brightness(start, lower, mean, spread);
    EXPECT_GT(mean, 40.0) << "the ground was dark from the start";
    EXPECT_GT(meanLater, 40.0) << "the ground went dark";
    EXPECT_GT(meanLater, mean * 0.6) << "the ground went dark";
    EXPECT_GT(CountPixels(after, lower, IsGrass), static_cast<int>(0.4 * 0.6 * after.width * after.height))
        << "no grass below later";
    EXPECT_GT(CountPixels(after, ShotRegion{0.0, 0.0, 0.5, 0.45}, IsNeedles), 1500) << "no tree later";
    // The sky follows the time of day: a twelfth of the four-minute day on, its colour has moved
    // (the test world's day goes from a dark blue night through an orange dawn to a blue noon).
    const ShotRegion skyStrip{0.35, 0.0, 1.0, 0.04};
    const SkyColour sky = MeanColour(start, skyStrip), skyLater = MeanColour(after, skyStrip);
    EXPECT_GT(std::abs(sky.r - skyLater.r) + std::abs(sky.g - skyLater.g) + std::abs(sky.b - skyLater.b), 30)
        << "the sky kept its colour: " << sky.r << "," << sky.g << "," << sky.b << " and " << skyLater.r << ","
        << skyLater.g << "," << skyLater.b;
}

// The same session headless (the null device draws; the sound device is OpenAL Soft's null back
// end): the log's counts show the same content built, started and played.
class TestWorldContentHeadless : public TestWorldContent {
protected:
    bool Windowed() const override { return false; }
};

TEST_F(TestWorldContentHeadless, theWorldsContentShouldBeLoadedStartedAndPlayed)
{
    std::vector<std::string> shots;
    ASSERT_TRUE(RunSession(shots));
    ExpectContentInLog(m_log);
}
