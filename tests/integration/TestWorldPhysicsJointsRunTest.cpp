// What the entity physics is joined to in the client the test world starts, as its log says at
// the end: the landblocks' built cells settle the entities standing in them, the physics
// components follow their models' scale, and the simulation clock follows the world's move
// request settings that the server sends at entry.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPhysicsStepLimit = std::chrono::milliseconds(60s);

struct PhysicsJoints {
    unsigned cellPasses = 0, refreshedEntities = 0, scaleListeners = 0, scaleChanges = 0, proxyRefilters = 0;
    char moveRequests[4] = {};
    int tries = 0;
    float value = 0.0f;
    unsigned followed = 0;
};

// False without the line or when it does not read as the client writes it.
bool ReadPhysicsJoints(const std::string& log, PhysicsJoints& out)
{
    const std::size_t at = log.find("Physics joints: ");
    if (at == std::string::npos) return false;
    return std::sscanf(log.c_str() + at,
                       "Physics joints: %u landblock cell sets re-normalised %u entity positions, %u scale listeners "
                       "(%u changes heard), %u proxy refilters; move requests %3[a-z], %d tries, %f (%u world "
                       "properties followed)",
                       &out.cellPasses, &out.refreshedEntities, &out.scaleListeners, &out.scaleChanges,
                       &out.proxyRefilters, out.moveRequests, &out.tries, &out.value, &out.followed) == 9;
}

} // namespace

class TestWorldPhysicsJoints : public ::testing::Test {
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
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    // The client headless in the test world until its world has run a while, then closed.
    void PlayAWhile()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
        ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                             m_client, kPhysicsStepLimit))
            << Everything();
        std::this_thread::sleep_for(2s);
        m_client.Terminate();
        ASSERT_EQ(m_client.Wait(kPhysicsStepLimit), 0) << Everything();
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldPhysicsJoints, theWorldsPhysicsShouldFollowItsCellsModelsAndMoveSettings)
{
    ASSERT_NO_FATAL_FAILURE(PlayAWhile());
    const std::string log = testsupport::ReadWholeFile(LogPath());
    PhysicsJoints joints;
    ASSERT_TRUE(ReadPhysicsJoints(log, joints)) << log;
    const std::string line = log.substr(log.find("Physics joints: "), 240);
    // Every landblock loaded with its physics world had its entities settle into its cells.
    EXPECT_GE(joints.cellPasses, 1u) << line;
    EXPECT_GE(joints.refreshedEntities, 1u) << line;
    // The player and the objects have both a model and a physics component: each physics
    // component listens to its model, which tells it of its descriptions as they apply.
    EXPECT_GE(joints.scaleListeners, 2u) << line;
    EXPECT_GE(joints.scaleChanges, 1u) << line;
    // The player's movement proxy refilters its phantoms as its collision rules arrive.
    EXPECT_GE(joints.proxyRefilters, 1u) << line;
    // The clock subscribed to the three world properties and took the server's number of tries;
    // the two the server did not send keep their defaults.
    EXPECT_EQ(3u, joints.followed) << line;
    EXPECT_STREQ("on", joints.moveRequests) << line;
    EXPECT_EQ(testworld::kTestWorldMoveRequestCount, joints.tries) << line;
    EXPECT_FLOAT_EQ(2.0f, joints.value) << line;
}
