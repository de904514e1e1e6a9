// The render engine as the test world starts it: what it chooses on a first start and who it
// tells after a device reset.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRenderStepLimit = std::chrono::milliseconds(60s);
constexpr char kQualityChosen[] = "RENDER|  Graphics quality level ";
constexpr char kFirstFrame[] = "StartupCharacterEntry: the first frame of the world was drawn";

} // namespace

// A home with the test world's data set, its server and the client: each case's own, or the
// one run a suite shares.
class RenderEngineRun {
public:
    explicit RenderEngineRun(const clcachetest::ClientSetLayout& layout)
    {
        std::filesystem::create_directories(Work());
        EXPECT_TRUE(clcachetest::BuildClientSet(Work(), layout));
        EXPECT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    // Runs the client headless until the world's first frame, then ends it; the log it left.
    std::string RunToFirstFrame()
    {
        EXPECT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = true;
        EXPECT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
        EXPECT_TRUE(testsupport::WaitForText(LogPath(), kFirstFrame, m_client, kRenderStepLimit)) << Everything();
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kRenderStepLimit), 0) << Everything();
        return testsupport::ReadWholeFile(LogPath());
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

// The cases that only read the log of a first start share one: it runs once per process.
class TestWorldRenderEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_run = std::make_unique<RenderEngineRun>(testworld::TestWorldLayout());
        s_log = s_run->RunToFirstFrame();
    }
    static void TearDownTestSuite()
    {
        s_run.reset();
        s_log.clear();
    }
    const std::string& FirstStartLog() const { return s_log; }

private:
    static inline std::unique_ptr<RenderEngineRun> s_run;
    static inline std::string s_log;
};

namespace {
[[maybe_unused]] const bool kRenderEngineShared = testsupport::KeepSuiteInOneProcess("TestWorldRenderEngine");
} // namespace

// A case whose home or data set differs from the first start's runs a client of its own.
class TestWorldRenderEngineOwnRun : public ::testing::Test {
protected:
    virtual clcachetest::ClientSetLayout Layout() { return testworld::TestWorldLayout(); }
    void SetUp() override { m_run = std::make_unique<RenderEngineRun>(Layout()); }
    std::unique_ptr<RenderEngineRun> m_run;
};

// Without a preferences file the engine detects the machine's level (the probe and the device
// start each run the detection) and sends it as the client notice the game answers.
TEST_F(TestWorldRenderEngine, aFirstStartShouldChooseTheGraphicsQualityForTheMachine)
{
    const std::string& log = FirstStartLog();
    const std::size_t chosen = log.find(kQualityChosen);
    ASSERT_NE(chosen, std::string::npos) << log;
    const int level = std::stoi(log.substr(chosen + sizeof kQualityChosen - 1));
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 5); // the detection never chooses 6
    EXPECT_LT(chosen, log.find("Client ready")) << log;
}

class TestWorldRenderEnginePreferences : public TestWorldRenderEngineOwnRun {};

TEST_F(TestWorldRenderEnginePreferences, aStartWithPreferencesShouldKeepTheirQuality)
{
    ASSERT_TRUE(
        m_run->m_home.WriteFile("home/.local/share/Qorin/UserPreferences.ini", "[Render]\r\nGamma=1.000000\r\n"));
    const std::string log = m_run->RunToFirstFrame();
    EXPECT_NE(log.find("RENDER|  Render engine started"), std::string::npos) << log;
    EXPECT_EQ(log.find(kQualityChosen), std::string::npos) << log;
}

// The world manager and the user interface are told after every device reset.
TEST_F(TestWorldRenderEngine, theWorldManagerAndTheUserInterfaceShouldListenForDeviceResets)
{
    const std::string& log = FirstStartLog();
    constexpr char kListeners[] = "RENDER|  Device listeners: ";
    const std::size_t at = log.find(kListeners);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(std::stoi(log.substr(at + sizeof kListeners - 1)), 2) << log;
}

// The player object the server creates is the entity whose switch dials the graphics back.
TEST_F(TestWorldRenderEngine, theGraphicsDialBackShouldFollowThePlayerObject)
{
    const std::string& log = FirstStartLog();
    EXPECT_NE(log.find("RENDER|  Graphics dial-back follows property 0xAE1 of entity 0x"), std::string::npos) << log;
}

// The placed objects the player sees (the house, the tree, the rock) are occluders: the culling
// system reports them and their occluder batches switch the device into occlusion drawing.
TEST_F(TestWorldRenderEngine, theWorldsPlacedObjectsShouldBeDrawnAsOccluders)
{
    const std::string& log = FirstStartLog();
    constexpr char kStopped[] = "RENDER|  Culling system stopped: ";
    const std::size_t at = log.find(kStopped);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(std::stoul(log.substr(at + sizeof kStopped - 1)), 0u) << log.substr(at, 120);
}

// The interface's surface material (the one its surfaces map under key 78) is the benchmark
// material as well.
class TestWorldRenderEngineBenchmark : public TestWorldRenderEngineOwnRun {
protected:
    clcachetest::ClientSetLayout Layout() override
    {
        clcachetest::ClientSetLayout layout = testworld::TestWorldLayout();
        DID surfaceMaterial = InvalidDID;
        for (const auto& [key, id] : layout.objectMapEntries)
            if (key == 78) surfaceMaterial = id;
        EXPECT_NE(surfaceMaterial, InvalidDID);
        layout.objectMapEntries.push_back({45, surfaceMaterial});
        return layout;
    }
};

// The start-up probe draws the benchmark material over the whole target and stores what it
// measured (a failed measurement stores the 0.1 floor and logs 0).
TEST_F(TestWorldRenderEngineBenchmark, theStartupProbeShouldMeasureTheFillRateWithTheBenchmarkMaterial)
{
    constexpr char kMeasured[] = "RENDER|  Fill rate measured: ";
    const std::string log = m_run->RunToFirstFrame();
    const std::size_t at = log.find(kMeasured);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(std::stod(log.substr(at + sizeof kMeasured - 1)), 0.0) << log;
}
