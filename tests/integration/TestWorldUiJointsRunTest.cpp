// The client as the test world starts it reaches the joints of its input and user-interface
// framework: the command line's remote-mouse flag gets to the input manager, the account's
// character set feeds the screen manager's notice store and its change is heard, screens
// change with their notice, the skins get the game's scale-origin properties and its game skin,
// the UI's cursor pictures go to the system cursor, and the load screen's preloader is one of
// the screen manager's load trackers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kJointsStepLimit = std::chrono::milliseconds(60s);

} // namespace

class TestWorldUiJoints : public ::testing::Test {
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

    void StartClient()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort()), "-remotemouse"},
                                   Work(), OutputPath(), options));
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldUiJoints, theInputAndFrameworkJointsShouldBeReachedOnTheWayIntoTheWorld)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         m_client, kJointsStepLimit))
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kJointsStepLimit), 0) << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const char* const lines[] = {
        "Input: the remote mouse behaviour is on",
        "scale origins written to 0x10001840 and 0x10001841",
        "UISkinManager: 0 game skins handed over (key 0x10000005 of DID map 15)",
        "UIScreenManager: the notice store holds ",
        "GameUIFlow: the notice store changed (",
        "UIScreenManager: screen 0x",
        "UI cursor: the UI's cursor pictures go to the system cursor",
        "UIScreenManager: load tracker 1 made for the load screen",
        "AlertEvents: the alerts hear every frame, the dialog answers and ",
        "AlertEvents: the alerts hear the game's tray, offer and event notices and the player's own",
    };
    for (const char* line : lines)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << Everything();
    // The store holds what the account's character set named.
    const std::size_t characters = log.find("StartupCharacterEntry: the account has ");
    const std::size_t store = log.find("UIScreenManager: the notice store holds ");
    ASSERT_NE(characters, std::string::npos) << Everything();
    ASSERT_NE(store, std::string::npos);
    const std::string count = log.substr(characters + 39, log.find(' ', characters + 39) - (characters + 39));
    EXPECT_EQ(log.substr(store + 40, count.size() + 8), count + " entries") << Everything();
    // The change notice hands its listener the table itself, so the flow counts the same entries.
    const char* const heard = "GameUIFlow: the notice store changed (";
    const std::size_t flow = log.find(heard, store);
    ASSERT_NE(flow, std::string::npos) << Everything();
    EXPECT_EQ(log.substr(flow + std::strlen(heard), count.size() + 9), count + " entries)") << Everything();
}
