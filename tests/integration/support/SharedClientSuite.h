// What a scenario of the test world plays on (a display, a home with the client's data set, the
// world's server and the client in its window), whether one case has it or a suite's cases share
// it, and the start and end of a suite's shared client: started once (by the first case's SetUp
// or by SetUpTestSuite), checked still running by each case, ended with code 0 after the last.
// The dealing that keeps such a suite in one process is SuiteSharing's (KeepSuiteInOneProcess).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/XKeyPress.h"
#include "support/TempHome.h"

namespace testsupport {

// Why a client cannot play here ("" when it can): QORIN_NO_XVFB is set, the build has no X
// libraries, or neither a private display of the size started within `limit` nor is there a
// DISPLAY. `display` is left naming the display it plays on.
std::string PrepareClientDisplay(PrivateXDisplay& own, std::string& display, int width, int height,
                                 std::chrono::milliseconds limit);
// The test world's data set in the home's work folder, and the server's key in the client's
// registry so that it takes the server's sealed replies.
void PrepareClientHome(const TempHome& home, const TestWorldServer& server);
// The client's log in the home, and its output followed by that log (a failure's message).
std::string ClientLogPath(const TempHome& home);
std::string ClientEverything(const TempHome& home);
// How long a client may take to end once it is told to.
inline constexpr std::chrono::milliseconds kClientEndLimit{30000};
// The name a suite's shared client's log is kept under in the build folder, from the suite's:
// "test-world-map-shared.log" for TestWorldMapShared.
std::string KeptLogName(const std::string& suite);

// The display, the home, the world's server and the client with its window. The members come in
// the order they are made and end in reverse: the client ends before the server it talks to.
struct ClientWorldParts {
    PrivateXDisplay ownDisplay;
    std::string display;
    TempHome home;
    TestWorldServer server;
    ClientProcess client;
    XWindowInfo window;
    int shots = 0; // the client's pictures taken so far, which name the next one's file

    std::string Work() const { return home.Path("work"); }
    std::string OutputPath() const { return home.Path("output.txt"); }
    std::string LogPath() const { return ClientLogPath(home); }
    std::string Everything() const { return ClientEverything(home); }
    // Starts the client in a window of the display, logging on to the world's server as the test
    // world's player; with a chat port, its chat logs on there; `environment` is set in its own.
    bool StartClientInWindow(std::uint16_t chatPort = 0,
                             const std::vector<std::pair<std::string, std::string>>& environment = {});
};
struct NoWorldExtras {};
// A family's world: the parts, and what the family adds (a chat server, what its servers heard,
// what a case's handler hears). The additions are made first and end last, so that no server
// or client outlives what it reports to.
template <class Extras = NoWorldExtras> struct ClientWorld : Extras, ClientWorldParts {
};

// A case's fixture on a world of its own, or on the one its suite shares (given to the
// constructor): the world's parts under the names the cases use.
template <class World> class ClientWorldCase : public ::testing::Test {
protected:
    using WorldType = World;

    explicit ClientWorldCase(World* shared)
        : m_own(shared == nullptr ? std::make_unique<World>() : nullptr), m_c(shared == nullptr ? *m_own : *shared),
          m_ownDisplay(m_c.ownDisplay), m_display(m_c.display), m_home(m_c.home), m_server(m_c.server),
          m_client(m_c.client), m_window(m_c.window), m_shots(m_c.shots)
    {
    }

    std::unique_ptr<World> m_own;
    World& m_c;
    PrivateXDisplay& m_ownDisplay;
    std::string& m_display;
    TempHome& m_home;
    TestWorldServer& m_server;
    ClientProcess& m_client;
    XWindowInfo& m_window;
    int& m_shots;
};

// The client a suite's cases share. `World` is the family's own set of what a case plays on; it
// holds at least the home (`home`, a TempHome) and the client (`client`, a ClientProcess).
// A suite keeps one of these as a static member and calls it from its suite and case hooks.
template <class World> class SharedClientSuite {
public:
    // From SetUpTestSuite: a new world, nothing started yet.
    void Open()
    {
        m_world = std::make_unique<World>();
        m_skip.clear();
        m_started = m_entered = false;
    }
    World* Get() const { return m_world.get(); }
    World& operator*() const { return *m_world; }
    World* operator->() const { return m_world.get(); }

    // Starts the client the first time it is called, in the family's own steps (each given the
    // world): `display` says why the cases skip ("" when they play), `home` prepares the home and
    // `enter` starts the servers and the client and waits until it is in the world. A fatal
    // failure in a step leaves the world not entered, and every case then fails on it.
    template <class Display, class Home, class Enter> void StartOnce(Display display, Home home, Enter enter)
    {
        if (m_started) return;
        m_started = true;
        m_skip = display(*m_world);
        if (!m_skip.empty()) return;
        home(*m_world);
        if (::testing::Test::HasFatalFailure()) return;
        enter(*m_world);
        m_entered = !::testing::Test::HasFatalFailure();
    }

    // From a case's SetUp, after StartOnce: the case skips when the client cannot play here, and
    // fails unless the shared client is in the world and still runs.
    void Join() const
    {
        if (!m_skip.empty()) GTEST_SKIP() << m_skip;
        ASSERT_TRUE(m_entered) << "the shared client did not enter the world" << Everything();
        ASSERT_TRUE(m_world->client.IsRunning()) << "the shared client has ended" << Everything();
    }

    // Where a client of the case's own would end with code 0: the shared one must still run.
    void EndCase() const
    {
        if (m_entered) {
            EXPECT_TRUE(m_world->client.IsRunning()) << "the client ended in the case" << Everything();
        }
    }

    // From TearDownTestSuite: the client ends with code 0 (the log shows why not), `ended`
    // checks what the suite's servers saw of that, and the log is kept in the build folder under
    // the suite's name (KeptLogName).
    void Close(const std::function<void(World&)>& ended = nullptr)
    {
        if (m_entered) {
            m_world->client.Terminate();
            EXPECT_EQ(m_world->client.Wait(kClientEndLimit), 0) << Everything();
            if (ended) ended(*m_world);
            const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
            std::error_code ignored;
            std::filesystem::copy_file(ClientLogPath(m_world->home), KeptLogName(suite != nullptr ? suite->name() : ""),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        m_world.reset();
        m_entered = false;
    }

    std::string Everything() const { return ClientEverything(m_world->home); }

private:
    std::unique_ptr<World> m_world;
    std::string m_skip;
    bool m_started = false;
    bool m_entered = false;
};

// The cases of a suite over one client, for a family whose fixture `Case` is a ClientWorldCase
// that names its steps PrepareDisplay(), PrepareHome() and EnterSharedWorld(): the first case
// starts the client, each checks it is in the world as the case begins and still runs as it ends
// (EndCleanly, where a client of the case's own would end), and it ends after the last case.
template <class Case> class SharedWorldCases : public Case {
protected:
    SharedWorldCases() : Case(s_shared.Get()) {}

    static void SetUpTestSuite() { s_shared.Open(); }
    static void TearDownTestSuite() { s_shared.Close(); }

    void SetUp() override
    {
        s_shared.StartOnce([this](auto&) { return this->PrepareDisplay(); }, [this](auto&) { this->PrepareHome(); },
                           [this](auto&) { this->EnterSharedWorld(); });
        s_shared.Join();
    }
    void EndCleanly() { s_shared.EndCase(); }

private:
    static inline SharedClientSuite<typename Case::WorldType> s_shared;
};

} // namespace testsupport
