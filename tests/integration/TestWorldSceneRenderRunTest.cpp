// The scene render as the test world runs it: what its start-up makes, and what each world
// frame advances, read from the lines the client logs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSceneStepLimit = std::chrono::milliseconds(60s);
constexpr char kSceneFirstFrame[] = "StartupCharacterEntry: the first frame of the world was drawn";

// The number after the first occurrence of the prefix; -1 without the prefix.
long long NumberAfter(const std::string& log, const std::string& prefix)
{
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) return -1;
    return std::stoll(log.substr(at + prefix.size()));
}

} // namespace

class TestWorldSceneRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }

    // Runs the client headless past the world's first frame, then ends it; the log it left.
    const std::string& RunPastFirstFrame()
    {
        if (!m_log.empty()) return m_log;
        EXPECT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = true;
        EXPECT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
        EXPECT_TRUE(testsupport::WaitForText(LogPath(), kSceneFirstFrame, m_client, kSceneStepLimit))
            << testsupport::ReadWholeFile(OutputPath()) << testsupport::ReadWholeFile(LogPath());
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kSceneStepLimit), 0) << testsupport::ReadWholeFile(LogPath());
        m_log = testsupport::ReadWholeFile(LogPath());
        return m_log;
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    std::string m_log;
};

// One run answers every joint of the scene render the test world shows.
TEST_F(TestWorldSceneRender, theSceneRenderShouldMakeItsToolsAndAdvanceItsEffectsEachWorldFrame)
{
    const std::string& log = RunPastFirstFrame();
    // The device's set-up makes the screen quad, the scene render's start-up the tool set.
    EXPECT_NE(log.find("RENDER|  Scene tool screen quad made"), std::string::npos) << log;
    EXPECT_NE(log.find("RENDER|  Scene tool set made: "), std::string::npos) << log;
    // The world renderer's start-up initialises the objects its scene already holds.
    const std::size_t initialised = log.find(" scene objects initialised");
    ASSERT_NE(initialised, std::string::npos) << log;
    const std::size_t lineStart = log.rfind('\n', initialised) + 1;
    EXPECT_NE(log.substr(lineStart, initialised - lineStart).find("WorldRender::Initialize: "), std::string::npos)
        << log;
    // The world manager keeps the scene objects' refresh list while it runs and takes it back
    // at its shutdown, every queued object refreshed by then.
    EXPECT_NE(log.find("RezirUza::Init: scene objects queue their refreshes on the world manager"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" scene object refreshes, 0 still queued"), std::string::npos) << log;
    // Every world frame steps the scene's after-effect list.
    EXPECT_GT(NumberAfter(log, "RENDER|  Scene after-effects stopped: "), 0) << log;
    // The world's decal volumes fade by the same step.
    EXPECT_GT(NumberAfter(log, "RENDER|  Decal volumes stopped: "), 0) << log;
    // The world's frames are culled, and the filter that follows the culling's reports counts
    // its walks (the test world's view holds most of its few candidates: more than half are
    // reported, and the walk of them all costs less).
    const std::string filter = "RENDER|  Culled scene filter: ";
    const std::size_t filterAt = log.find(filter);
    ASSERT_NE(filterAt, std::string::npos) << log;
    const std::size_t ofAt = log.find(" of ", filterAt);
    ASSERT_NE(ofAt, std::string::npos) << log;
    EXPECT_GE(NumberAfter(log, filter), 0) << log;
    EXPECT_GT(std::stoll(log.substr(ofAt + 4)), 0) << log;
}
