// What a player meets when things go wrong around the test world: no server answering, a server
// that vanishes while the player is in the world, and the test-world tool ended from outside.
// Standard output and error are read through a pipe, as a launcher would read them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Guards against a hang, not figures under test: a sanitizer build on a loaded machine is slow.
constexpr auto kFailureStepLimit = std::chrono::milliseconds(90s);

// Waits until the process's piped output holds `text` (true), the limit passes or it ends.
bool WaitForPipedText(testsupport::ClientProcess& process, const std::string& text, std::chrono::milliseconds limit)
{
    const auto deadline = testsupport::Deadline(limit);
    while (std::chrono::steady_clock::now() < deadline) {
        if (process.TerminalText().find(text) != std::string::npos) return true;
        if (!process.IsRunning()) return process.TerminalText().find(text) != std::string::npos;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

bool ProcessGone(pid_t pid)
{
    return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
}

} // namespace

class TestWorldFailureRun : public ::testing::Test {
protected:
    TestWorldFailureRun()
    {
        std::filesystem::create_directories(Work());
        EXPECT_TRUE(clcachetest::BuildClientSet(Work(), clcachetest::ClientStartupLayout()));
        EXPECT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string Log() const { return testsupport::ReadWholeFile(m_home.StateHome() + "/Qorin/qorin.log"); }

    bool StartPipedClient(std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"-account",  "tester", "-host",
                                         "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        args.insert(args.end(), more.begin(), more.end());
        testsupport::ClientProcess::Options options;
        options.outputPipe = true;
        return m_client.Start(QORIN_CLIENT_BINARY, args, Work(), m_home.Path("output.txt"), options);
    }
    std::string Said() { return m_client.TerminalText() + "\n--- log ---\n" + Log(); }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

// The port is open but nobody serves it: after the logon's twenty requests the client says so,
// and goes on running until it is closed, as it does at the logon screen.
TEST_F(TestWorldFailureRun, noServerAnsweringShouldBeSaidAndTheClientStayOpen)
{
    ASSERT_TRUE(m_server.IsOpen());
    ASSERT_TRUE(StartPipedClient());
    ASSERT_TRUE(WaitForPipedText(m_client, "Logon failed: no server answered at 127.0.0.1:", kFailureStepLimit))
        << Said();
    EXPECT_NE(m_client.TerminalText().find("The client stays open until it is closed."), std::string::npos) << Said();
    ASSERT_TRUE(m_client.IsRunning()) << Said();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kFailureStepLimit), 0) << Said();
}

// The server vanishes without a word once the player is in the world: the loss is noticed after
// the silence limit (not after the connection's 140-second removal), said as a lost connection
// rather than a failed logon, and the game UI is told; the client keeps running.
TEST_F(TestWorldFailureRun, aServerThatVanishesInTheWorldShouldBeNoticedWithinTheSilenceLimit)
{
    ASSERT_TRUE(m_server.IsOpen());
    testworld::QueueTestWorldSession(m_server);
    m_server.Start();
    ASSERT_TRUE(StartPipedClient());
    ASSERT_TRUE(m_server.WaitForEntryRequest(kFailureStepLimit)) << Said();
    std::this_thread::sleep_for(2s);
    m_server.Stop();
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForPipedText(m_client, "The connection to the server was lost: nothing was heard from it for ",
                                 std::chrono::milliseconds(90s)))
        << Said();
    const auto noticed = std::chrono::steady_clock::now() - stopped;
    // The limit is 60 s of silence, looked at every 2 s.
    EXPECT_LT(noticed, 66s) << Said();
    EXPECT_GT(noticed, 55s) << Said();
    EXPECT_EQ(m_client.TerminalText().find("Logon failed"), std::string::npos) << Said();
    const std::string log = Log();
    EXPECT_NE(log.find("Connection to server lost - server died"), std::string::npos) << log;
    EXPECT_NE(log.find("GameUIFlow: the connection was lost: the error screen shows it"), std::string::npos) << log;
    ASSERT_TRUE(m_client.IsRunning()) << Said();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kFailureStepLimit), 0) << Said();
}

class TestWorldToolRun : public ::testing::Test {
protected:
    // The tool in the test's own temporary folder, its output into a pipe.
    bool StartTool(std::vector<std::string> clientOptions = {})
    {
        std::vector<std::string> args = {"-maxseconds", "120"};
        if (!clientOptions.empty()) {
            args.push_back("--");
            args.insert(args.end(), clientOptions.begin(), clientOptions.end());
        }
        testsupport::ClientProcess::Options options;
        options.outputPipe = true;
        std::filesystem::create_directories(m_home.Path("here"));
        return m_tool.Start(QORIN_TEST_WORLD_BINARY, args, m_home.Path("here"), m_home.Path("tool.txt"), options);
    }
    // The client's process id, once the tool has said it.
    pid_t ClientPid()
    {
        if (!WaitForPipedText(m_tool, "the client (process ", kFailureStepLimit)) return -1;
        const std::string pid = testsupport::LauncherSaid(m_tool.TerminalText(), "the client (process ");
        return static_cast<pid_t>(std::atol(pid.c_str()));
    }
    // The tool's private folders left in the temporary folder.
    std::vector<std::string> LeftFolders() const
    {
        std::vector<std::string> left;
        std::error_code walked;
        for (const auto& entry : std::filesystem::directory_iterator(m_home.TempDir(), walked))
            left.push_back(entry.path().string());
        return left;
    }
    bool WaitUntilCleared(pid_t client)
    {
        const auto deadline = testsupport::Deadline(kFailureStepLimit);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ProcessGone(client) && LeftFolders().empty()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    testsupport::TempHome m_home;
    testsupport::ClientProcess m_tool;
};

TEST_F(TestWorldToolRun, endedByAnySignalTheToolShouldLeaveNoClientAndNoFolder)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        ASSERT_TRUE(StartTool()) << signal;
        const pid_t client = ClientPid();
        ASSERT_GT(client, 0) << signal << m_tool.TerminalText();
        EXPECT_FALSE(LeftFolders().empty()) << signal;
        ::kill(m_tool.GetPid(), signal);
        EXPECT_EQ(m_tool.Wait(kFailureStepLimit), 128 + signal) << signal << m_tool.TerminalText();
        EXPECT_TRUE(WaitUntilCleared(client)) << signal << (ProcessGone(client) ? " folder left" : " client left");
    }
}

// Options after "--" reach the client, and what the client writes reaches the tool's output.
TEST_F(TestWorldToolRun, theToolShouldPassClientOptionsAndOutputThrough)
{
    ASSERT_TRUE(StartTool({"-maxframes", "abc"}));
    EXPECT_EQ(m_tool.Wait(kFailureStepLimit), 1) << m_tool.TerminalText();
    EXPECT_NE(m_tool.TerminalText().find("The frame limit must be a whole number"), std::string::npos)
        << m_tool.TerminalText();
    ASSERT_TRUE(StartTool({"-maxframes", "30"}));
    EXPECT_EQ(m_tool.Wait(kFailureStepLimit), 0) << m_tool.TerminalText();
    EXPECT_NE(m_tool.TerminalText().find("The client ended with code 0"), std::string::npos) << m_tool.TerminalText();
    EXPECT_TRUE(LeftFolders().empty());
}

// "-plugins FOLDER": the user's own plug-in, laid out as the client reads its Plugins folder, is
// copied beside the test world's and loads with it for the character.
TEST_F(TestWorldToolRun, theToolShouldLoadTheUsersOwnPluginsBesideItsOwn)
{
    const std::string mine = m_home.Path("mine");
    ASSERT_TRUE(m_home.WriteFile("mine/Plugins/Me/Mine.plugin",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Plugin>\n  <Information>\n"
                                 "    <Name>Mine</Name>\n    <Author>Me</Author>\n    <Version>1.0</Version>\n"
                                 "  </Information>\n  <Package>Me.Mine.Main</Package>\n</Plugin>\n"));
    ASSERT_TRUE(m_home.WriteFile("mine/Plugins/Me/Mine/Main.lua",
                                 "plugin.Load = function(sender, args) Morvane.Shell.WriteLine('mine is here') end\n"));
    testsupport::ClientProcess::Options options;
    options.outputPipe = true;
    std::filesystem::create_directories(m_home.Path("here"));
    ASSERT_TRUE(m_tool.Start(QORIN_TEST_WORLD_BINARY, {"-maxseconds", "120", "-plugins", mine}, m_home.Path("here"),
                             m_home.Path("tool.txt"), options));
    ASSERT_TRUE(WaitForPipedText(m_tool, "Your plug-ins from " + mine + " load beside the test world's: Mine",
                                 kFailureStepLimit))
        << m_tool.TerminalText();
    // The client's log, in the tool's private folder while it runs.
    const auto deadline = testsupport::Deadline(kFailureStepLimit);
    std::string log;
    while (std::chrono::steady_clock::now() < deadline && m_tool.IsRunning()) {
        std::error_code walked;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.TempDir(), walked))
            if (entry.path().filename() == "qorin.log") log = testsupport::ReadWholeFile(entry.path().string());
        if (log.find("Plug-ins: auto-load ran") != std::string::npos) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(log.find("Plug-in Hello loaded (apartment Default)"), std::string::npos) << log;
    EXPECT_NE(log.find("Plug-in Mine loaded (apartment Default)"), std::string::npos) << log;
    EXPECT_NE(log.find("Plug-ins: auto-load ran (2 plug-ins)"), std::string::npos) << log;
    ::kill(m_tool.GetPid(), SIGINT);
    EXPECT_EQ(m_tool.Wait(kFailureStepLimit), 128 + SIGINT) << m_tool.TerminalText();
    // A folder without plug-ins is refused before anything starts.
    ASSERT_TRUE(m_tool.Start(QORIN_TEST_WORLD_BINARY, {"-plugins", m_home.Path("here")}, m_home.Path("here"),
                             m_home.Path("tool.txt"), options));
    EXPECT_EQ(m_tool.Wait(kFailureStepLimit), 1);
    EXPECT_NE(m_tool.TerminalText().find("holds no Plugins folder"), std::string::npos) << m_tool.TerminalText();
}
