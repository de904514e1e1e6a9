// What the player's movement is joined to in the client the test world starts, as its log says
// when it closes: each step of the player's input movement carries the move's root motion from
// its animation, a server verdict in the player's own physics mode reaches the input movement
// before the moves it has not seen are replayed, the prediction takes its watch lists, and the
// move reports carry the script component's word.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

constexpr auto kMovingStepLimit = std::chrono::milliseconds(60s);
constexpr unsigned long kWalkKeySym = 0x0077;

struct InputMovementLine {
    unsigned long long steps = 0, movedByRootMotion = 0, serverStates = 0;
};

// False without the line or when it does not read as the client writes it.
bool ReadInputMovement(const std::string& log, InputMovementLine& out)
{
    const std::size_t at = log.find("InputMovementMode: ");
    return at != std::string::npos &&
           std::sscanf(log.c_str() + at,
                       "InputMovementMode: %llu steps, %llu of them moved by their move's root motion; %llu server "
                       "move states taken",
                       &out.steps, &out.movedByRootMotion, &out.serverStates) == 3;
}

} // namespace

class TestWorldMovementJoints : public ::testing::Test {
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

    testsupport::PrivateXDisplay m_ownDisplay;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

// The server names the player's own physics mode in its verdicts: holding W walks the player,
// every step moved by its move's root motion, and the verdicts are taken by the input movement.
TEST_F(TestWorldMovementJoints, walkingUnderVerdictsInThePlayersModeTakesThemIntoTheInputMovement)
{
    std::string display;
    if (const std::string why = testsupport::PrepareClientDisplay(m_ownDisplay, display, 1024, 768, kMovingStepLimit);
        !why.empty())
        GTEST_SKIP() << why;
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = display;
    ASSERT_TRUE(m_server.IsOpen());
    testworld::QueueTestWorldSession(m_server);
    m_server.NameTheReportedModeInVerdicts();
    m_server.Start();
    ASSERT_TRUE(m_client.Start(
        QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
        Work(), OutputPath(), options));
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         m_client, kMovingStepLimit))
        << Everything();
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(display, m_client.GetPid(), kMovingStepLimit, window)) << Everything();
    ASSERT_TRUE(testsupport::HoldKeyInWindow(display, window.id, kWalkKeySym, 2s));
    // The walk's reports and the server's verdicts on them, which the checks below read: the
    // player's mode reported and a verdict on the walk's last reports, which the client takes
    // as it took the walk's others.
    const std::uint32_t verdictsWalked = m_server.GetMoveVerdicts();
    const auto heard = testsupport::Deadline(kMovingStepLimit);
    while ((m_server.GetMoveVerdicts() <= verdictsWalked ||
            m_server.GetReportedPhysicsMode() == testsupport::TestWorldServer::kNoPhysicsMode) &&
           std::chrono::steady_clock::now() < heard && m_client.IsRunning())
        std::this_thread::sleep_for(20ms);
    m_client.Terminate();
    ASSERT_EQ(m_client.Wait(kMovingStepLimit), 0) << Everything();

    EXPECT_GT(m_server.GetMoveVerdicts(), 0u);
    EXPECT_NE(m_server.GetReportedPhysicsMode(), testsupport::TestWorldServer::kNoPhysicsMode);
    // The reports carry the word of the player's script component (all bits set would mean it
    // has none).
    EXPECT_NE(m_server.GetLastReportWord(), 0xFFFFFFFFu);
    const std::string log = testsupport::ReadWholeFile(LogPath());
    InputMovementLine movement;
    ASSERT_TRUE(ReadInputMovement(log, movement)) << log;
    const std::string line = log.substr(log.find("InputMovementMode: "), 140);
    std::printf("%s\n", line.substr(0, line.find('\n')).c_str());
    EXPECT_GT(movement.steps, 10u) << line;
    EXPECT_EQ(movement.movedByRootMotion, movement.steps) << line;
    EXPECT_GE(movement.serverStates, 1u) << line;
    // The player's prediction took the watch lists of its movement's controller type when it was
    // built (the test world's player description names no properties of that type, so they
    // are empty here).
    const std::size_t listsAt = log.find(" watch lists taken, ");
    ASSERT_NE(listsAt, std::string::npos) << log;
    const std::size_t counted = log.rfind("; ", listsAt);
    unsigned long long lists = 0, watched = 0, captured = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + counted,
                          "; %llu watch lists taken, %llu movement properties watched between moves, %llu changes "
                          "captured",
                          &lists, &watched, &captured),
              3)
        << log.substr(counted, 120);
    std::printf("%s\n", log.substr(counted, log.find('\n', counted) - counted).c_str());
    EXPECT_GE(lists, 1u) << log.substr(counted, 120);
}
