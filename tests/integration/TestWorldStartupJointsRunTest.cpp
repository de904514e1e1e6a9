// What the client sets up at start-up and at entry for the rest of the program, seen from the
// test world: the compatibility version the logon names, the player's name that texts fill in
// for $PLAYERNAME$, the entities' point cache, and the frame-rate meter held while the window has
// lost the focus.
// (The focus is not given back here: the window's return to the foreground under the test
// display resets the graphics device, which the null device refuses.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/XKeyPress.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kEntryStepLimit = std::chrono::milliseconds(30s);

} // namespace

class TestWorldStartupJoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kEntryStepLimit);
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
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kEntryStepLimit); }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kEntryStepLimit, m_window))
            << Everything();
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kEntryStepLimit), 0) << Everything();
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
};

// The logon names the built-in compatibility version; once the player's entity is made its name
// is the texts' player name (the test world's player carries no name of its own, so the text is
// the client's stand-in name for a nameless entity); the window losing the focus holds the
// frame-rate meter, so its slow-frame factor stays at 16.
TEST_F(TestWorldStartupJoints, theClientShouldNameItsVersionFillInThePlayerAndHoldTheMeterWhileInactive)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string version = m_server.GetLogonVersion();
    EXPECT_NE(version.find("netver:8089; didver:"), std::string::npos) << version;
    EXPECT_TRUE(WaitForLog("ObjectMaint: the texts' player name is 'I have no name!'")) << Everything();
    // The vitals displays' point cache is made with the game's notices and asks the scripts.
    EXPECT_TRUE(WaitForLog("EntityPointCache: created, the instance, listening to 0x10000242, points asked for by "
                           "script 0x01830051"))
        << Everything();
    // The bags, made before the game data opened, take their panel id from it once it has.
    EXPECT_TRUE(WaitForLog("InventoryUIManager: panel 0x21000E50")) << Everything();
    // The in-game root reads the character's style records once the login has finished (the
    // test world's player has none).
    EXPECT_TRUE(WaitForLog("gmGamePlayUI: 0 style records of the character")) << Everything();

    ASSERT_TRUE(testsupport::TakeFocusAway(m_display));
    EXPECT_TRUE(WaitForLog("Device: the frame-rate meter is held while the window is inactive")) << Everything();
    EndCleanly();
    EXPECT_NE(Everything().find("EntityPointCache: released ("), std::string::npos) << Everything();
    // The in-game root, going with the session, records the machine's processors and the render
    // device's memory (each with the graphics core's type) and the profile timers' figures.
    const std::string log = Everything();
    EXPECT_NE(log.find("gmGamePlayUI: session statistics recorded: "), std::string::npos) << log;
    EXPECT_NE(log.find("Statistics: Machine (channel 0): 5 samples"), std::string::npos) << log;
    EXPECT_NE(log.find("Statistics: RenderDevice (channel 1): 3 samples"), std::string::npos) << log;
}
