// Whole-client runs: the qorin executable started headless in a private home folder, with
// bounded waits, in a working folder that holds a data set made by our own archive writers.
// No server is involved.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/client/datfile/ClientSetFixture.h"
#include "support/TempHome.h"

namespace {

// Only a guard against a hung client: a sanitizer build on a loaded machine starts slowly.
constexpr auto kRunLimit = std::chrono::seconds(60);

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class ClientRun : public ::testing::Test {
protected:
    ClientRun()
    {
        std::filesystem::create_directories(m_home.Path("work"));
        EXPECT_TRUE(clcachetest::BuildClientSet(m_home.Path("work"), clcachetest::ClientStartupLayout()));
    }

    // Starts the client headless with args, its output going to a file; projectDat (when not
    // empty) becomes the environment variable PROJECT_DAT.
    pid_t Start(std::vector<std::string> args, const std::string& projectDat = std::string())
    {
        args.insert(args.begin(), {QORIN_CLIENT_BINARY, "-headless"});
        const std::string output = OutputPath();
        const std::string work = m_home.Path("work");
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            if (::chdir(work.c_str()) != 0)
                _exit(120);
            ::unsetenv("DISPLAY");
            if (projectDat.empty())
                ::unsetenv("PROJECT_DAT");
            else
                ::setenv("PROJECT_DAT", projectDat.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(121);
        }
        return pid;
    }

    // The exit code, or -1 when the run had to be killed after the limit.
    int Wait(pid_t pid)
    {
        const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int Run(std::vector<std::string> args, const std::string& projectDat = std::string())
    {
        return Wait(Start(std::move(args), projectDat));
    }

    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string Output() const { return ReadFile(OutputPath()); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return ReadFile(LogPath()); }
    std::string DocumentsPreferences() const { return m_home.DataHome() + "/Qorin/UserPreferences.ini"; }

    testsupport::TempHome m_home;
};

TEST_F(ClientRun, aHeadlessRunShouldStartRunFramesAndShutDownWithCodeZero)
{
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-maxframes", "3"}), 0) << Output();
    const std::string log = Log();
    const auto first = log.find("Initializing client - build version is [");
    const auto cache = log.find(": Initializing the cache...");
    const auto open = log.find(": The data files are open from '");
    const auto ready = log.find(": Client ready");
    const auto gameReady = log.find(": gmClient::AttachMembers Client ready");
    const auto cleanup = log.find("Device_WIN32::Cleanup: called.");
    const auto closed = log.find(": The data files are closed");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(cache, std::string::npos) << log;
    ASSERT_NE(open, std::string::npos) << log;
    ASSERT_NE(ready, std::string::npos) << log;
    ASSERT_NE(gameReady, std::string::npos) << log;
    ASSERT_NE(cleanup, std::string::npos) << log;
    ASSERT_NE(closed, std::string::npos) << log;
    EXPECT_LT(first, cache);
    EXPECT_LT(cache, open);
    EXPECT_LT(open, ready);
    EXPECT_LT(ready, gameReady);
    EXPECT_LT(gameReady, cleanup);
    EXPECT_LT(cleanup, closed);
    EXPECT_EQ(log.find("Failed to open the dat files!"), std::string::npos);
    EXPECT_NE(ReadFile(DocumentsPreferences()).find("[Display]"), std::string::npos);
    // The global event handler and the account property provider are made before the network.
    const auto handler = log.find(": Initializing the global event handler...");
    const auto network = log.find(": Initializing the network...");
    ASSERT_NE(handler, std::string::npos) << log;
    ASSERT_NE(network, std::string::npos) << log;
    EXPECT_LT(handler, network);
    EXPECT_EQ(log.find("Cannot create CAccountPropertyProvider!"), std::string::npos) << log;

    // The render engine starts on the null Direct3D 9 runtime, presents frames and stops.
    const auto core = log.find("RenderD3D::Startup: called.");
    const auto engine = log.find("RENDER|  Render engine started: ");
    const auto presented = log.find("RENDER|  First frame presented (frame counter 1)");
    const auto culling = log.find("RENDER|  Culling system started");
    const auto sceneRender = log.find("RENDER|  Scene render started");
    const auto stopped = log.find("RENDER|  Render engine shut down");
    ASSERT_NE(core, std::string::npos) << log;
    ASSERT_NE(engine, std::string::npos) << log;
    ASSERT_NE(presented, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    ASSERT_NE(culling, std::string::npos) << log;
    EXPECT_LT(engine, culling);
    EXPECT_LT(culling, presented);
    ASSERT_NE(sceneRender, std::string::npos) << log;
    EXPECT_LT(sceneRender, presented);
    const auto imposters = log.find("RENDER|  Imposter manager started");
    ASSERT_NE(imposters, std::string::npos) << log;
    EXPECT_LT(culling, imposters);
    EXPECT_LT(sceneRender, imposters);
    // Decals, frills and the water interaction start with the scene render; the null device
    // has no compute stage, so the water stays disabled.
    const auto decals = log.find("RENDER|  Decal manager started");
    const auto frills = log.find("RENDER|  Frill engine started: ");
    const auto water = log.find("RENDER|  Water interaction disabled (no compute support)");
    const auto effectsStopped = log.find("RENDER|  World effects stopped");
    ASSERT_NE(decals, std::string::npos) << log;
    ASSERT_NE(frills, std::string::npos) << log;
    ASSERT_NE(water, std::string::npos) << log;
    ASSERT_NE(effectsStopped, std::string::npos) << log;
    // The scene frame draws the manager's decals from the moment it exists.
    const auto decalServices = log.find("RENDER|  Scene decal services installed");
    ASSERT_NE(decalServices, std::string::npos) << log;
    EXPECT_LT(decals, decalServices);
    EXPECT_LT(decalServices, presented);
    EXPECT_LT(sceneRender, decals);
    EXPECT_LT(frills, presented);
    // The world view's scene frames draw the ground cover from then on.
    const auto groundCover = log.find("RENDER|  Ground cover installed: ");
    ASSERT_NE(groundCover, std::string::npos) << log;
    EXPECT_LT(frills, groundCover);
    EXPECT_LT(groundCover, presented);
    EXPECT_LT(effectsStopped, stopped);
    EXPECT_LT(core, engine);
    EXPECT_LT(engine, presented);
    EXPECT_LT(presented, cleanup);
    EXPECT_LT(cleanup, stopped);
    EXPECT_NE(log.find("RENDER|  DirectX 9.0 detected and initialized successfully"), std::string::npos) << log;
}

TEST_F(ClientRun, withoutDataFilesStartUpShouldFailWithCodeOneAndSayWhereItLooked)
{
    const std::string empty = m_home.Path("empty");
    std::filesystem::create_directories(empty);
    EXPECT_EQ(Run({"-cwd", empty, "-account", "a", "-host", "h", "-maxframes", "3"}), 1) << Output();
    const std::string log = Log();
    const auto failed = log.find(": Failed to open the dat files!");
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_NE(log.find("[201]"), std::string::npos) << log;
    EXPECT_NE(log.find("were looked for in '" + empty + "' (the working folder); PROJECT_DAT is not set"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(": Client ready"), std::string::npos) << log;
    // Shutdown still ran after the failed start-up: the preferences were written.
    EXPECT_TRUE(std::filesystem::exists(DocumentsPreferences()));
}

TEST_F(ClientRun, theFolderPROJECT_DATNamesShouldHoldTheDataFilesWhenTheWorkingFolderHasNone)
{
    const std::string empty = m_home.Path("empty");
    std::filesystem::create_directories(empty);
    EXPECT_EQ(Run({"-cwd", empty, "-account", "a", "-host", "h", "-maxframes", "2"}, m_home.Path("work")), 0)
        << Output() << Log();
    EXPECT_NE(Log().find(": The data files are open from '" + m_home.Path("work")), std::string::npos) << Log();
}

TEST_F(ClientRun, aTerminationSignalShouldEndTheRunCleanly)
{
    const pid_t pid = Start({"-account", "a", "-host", "h"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Log().find("gmClient::AttachMembers Client ready") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0) << Output();
    EXPECT_NE(Log().find("Device_WIN32::Cleanup: called."), std::string::npos);
}

TEST_F(ClientRun, badCommandLinesShouldFailWithCodeOneAndSayWhy)
{
    struct Case {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{"-host", "h"}, "You must specify an account name"},
        {{"-account", "a", "-host", "h", "-outport", "70000"}, "Cli port must be between 1 and 65535"},
        {{"-account", "a", "-host", "h", "-port", "0"}, "Cli port must be between 1 and 65535"},
        {{"-account", "a", "-host", "h", "-connspeed", "nan"}, "Max Bandwidth must be between 0.0 and 640.0"},
        {{"-host", "h", "-account"}, "Argument -account requires parameter"},
        {{"-host", "h", "-a", ""}, "Argument -a requires parameter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 1) << c.text;
        const std::string output = Output();
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
        // The usage list follows the message, and the message box of core string 205 is logged.
        EXPECT_NE(output.find("account"), std::string::npos);
        EXPECT_NE((Log() + output).find("[205]"), std::string::npos) << c.text;
    }
}

TEST_F(ClientRun, anInaccessibleTicketShouldFailStartUpWithCodeOne)
{
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-glsticket", "Software\\Nobody\\Ticket", "-maxframes", "1"}), 1);
    EXPECT_NE(Log().find("Inaccessible GLS Ticket"), std::string::npos) << Log();
    // Shutdown after the failed start-up completed: the preferences were still written.
    EXPECT_TRUE(std::filesystem::exists(DocumentsPreferences()));
}

TEST_F(ClientRun, debugZeroShouldRunWithoutALog)
{
    EXPECT_EQ(Run({"-debug", "0", "-account", "a", "-host", "h", "-maxframes", "2"}), 0) << Output();
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ClientRun, cwdShouldChooseThePreferencesOfThatFolder)
{
    const std::string folder = m_home.Path("elsewhere");
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/UserPreferences.ini") << "[Net]\r\nConnectionSpeed=100\r\n"; }
    ASSERT_TRUE(clcachetest::BuildClientSet(folder, clcachetest::ClientStartupLayout()));
    EXPECT_EQ(Run({"-cwd", folder, "-account", "a", "-host", "h", "-maxframes", "1"}), 0) << Output();
    EXPECT_NE(ReadFile(folder + "/UserPreferences.ini").find("ConnectionSpeed=100"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(DocumentsPreferences()));
}
