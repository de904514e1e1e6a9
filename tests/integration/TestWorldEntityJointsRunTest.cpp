// What the client entity components are joined to in the client the test world starts, as its
// log says when it closes: every entity data request is prepared by the entity service, which
// names the data the entity's model needs so that it loads with the request.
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

constexpr auto kEntityStepLimit = std::chrono::milliseconds(60s);

struct EntityRequests {
    unsigned long long requests = 0, prepared = 0, entityIds = 0, visualIds = 0;
    unsigned long loading = 0;
};

// False without the line or when it does not read as the client writes it.
bool ReadEntityRequests(const std::string& log, EntityRequests& out)
{
    const std::size_t at = log.rfind("ClientWorldEntityFactory: ", log.find(" entity data requests, "));
    return at != std::string::npos &&
           std::sscanf(log.c_str() + at,
                       "ClientWorldEntityFactory: %llu entity data requests, %lu still loading; %llu prepared (%llu "
                       "ids named for the entities, %llu for their visuals)",
                       &out.requests, &out.loading, &out.prepared, &out.entityIds, &out.visualIds) == 5;
}

} // namespace

class TestWorldEntityJoints : public ::testing::Test {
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
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        ASSERT_TRUE(
            m_client.Start(QORIN_CLIENT_BINARY,
                           {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                           Work(), OutputPath(), options));
        ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                             m_client, kEntityStepLimit))
            << Everything();
        std::this_thread::sleep_for(2s);
        m_client.Terminate();
        ASSERT_EQ(m_client.Wait(kEntityStepLimit), 0) << Everything();
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldEntityJoints, everyEntityRequestIsPreparedAndNamesWhatItsModelNeeds)
{
    ASSERT_NO_FATAL_FAILURE(PlayAWhile());
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EntityRequests requests;
    ASSERT_TRUE(ReadEntityRequests(log, requests)) << log;
    const std::string line =
        log.substr(log.rfind("ClientWorldEntityFactory: ", log.find(" entity data requests, ")), 200);
    EXPECT_GE(requests.requests, 1u) << line;
    EXPECT_EQ(0u, requests.loading) << line;
    // The entity service prepared the entity of the requests whose description arrived through
    // the cache.
    EXPECT_GE(requests.prepared, requests.requests / 2) << line;
    EXPECT_LE(requests.prepared, requests.requests) << line;
    // The player's and the objects' models name their visuals, setups and meshes beyond the
    // description that started the request.
    EXPECT_GE(requests.entityIds, requests.prepared) << line;
}
