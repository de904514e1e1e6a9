// Whole-client runs: the qorin executable started headless in a private home folder, with
// bounded waits, in a working folder that holds a data set made by our own archive writers.
// No server is involved.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/SuiteSharing.h"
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

    using Options = testsupport::ClientProcess::Options;

    // Starts the client with args in the working folder, its output going to a file (or to a
    // terminal); its process id, -1 when it could not be started.
    pid_t Start(std::vector<std::string> args, const std::string& projectDat = std::string())
    {
        Options options;
        options.projectDat = projectDat;
        return Start(std::move(args), options);
    }

    pid_t Start(std::vector<std::string> args, const Options& options)
    {
        auto process = std::make_unique<testsupport::ClientProcess>();
        if (!process->Start(QORIN_CLIENT_BINARY, std::move(args), m_home.Path("work"), OutputPath(), options))
            return -1;
        const pid_t pid = process->GetPid();
        m_processes.push_back(std::move(process));
        return pid;
    }

    // The exit code, or -1 when the run had to be killed after the limit (or never started).
    int Wait(pid_t pid)
    {
        testsupport::ClientProcess* process = Find(pid);
        if (process == nullptr) return -1;
        const int code = process->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kRunLimit));
        m_terminalText = process->TerminalText();
        return code;
    }

    int Run(std::vector<std::string> args, const std::string& projectDat = std::string())
    {
        return Wait(Start(std::move(args), projectDat));
    }

    int Run(std::vector<std::string> args, const Options& options) { return Wait(Start(std::move(args), options)); }

    // Waits (bounded) until the log of a started client says it is ready; false at once when the
    // client has ended first (it is left to Wait to collect).
    bool WaitUntilReady(const std::string& logPath, pid_t pid)
    {
        // The same guard against a hang as a whole run: an instrumented client on a loaded
        // machine has taken more than ten seconds to get here.
        const auto deadline = testsupport::Deadline(kRunLimit);
        testsupport::ClientProcess* process = Find(pid);
        while (ReadFile(logPath).find("gmClient::AttachMembers Client ready") == std::string::npos) {
            if (process == nullptr || !process->IsRunning()) return false;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The lock files left in the runtime folder.
    std::vector<std::string> LockFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_home.RuntimeDir()))
            if (entry.path().extension() == ".lock") found.push_back(entry.path().filename().string());
        return found;
    }

    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string Output() const { return ReadFile(OutputPath()); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return ReadFile(LogPath()); }
    std::string DocumentsPreferences() const { return m_home.DataHome() + "/Qorin/UserPreferences.ini"; }
    const std::string& TerminalText() const { return m_terminalText; }

    static constexpr int kCannotDropFileAccess = testsupport::ClientProcess::kCannotDropFileAccess;

    // The started client with that process id (null for none).
    testsupport::ClientProcess* Find(pid_t pid)
    {
        for (const auto& process : m_processes)
            if (pid > 0 && process->StartedAs() == pid) return process.get();
        return nullptr;
    }

    testsupport::TempHome m_home;
    std::vector<std::unique_ptr<testsupport::ClientProcess>> m_processes;
    std::string m_terminalText;
};

// The default start-up (three frames headless, no server) in a home of its own, run once for
// the cases that only read what it left: its log, its output, its preferences and its runtime
// folder. A case that changes the home or the command line before its run is a ClientRun case.
class ClientRunStartup : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_run = std::make_unique<StartupRun>();
        std::filesystem::create_directories(s_run->home.Path("work"));
        ASSERT_TRUE(clcachetest::BuildClientSet(s_run->home.Path("work"), clcachetest::ClientStartupLayout()));
        ASSERT_TRUE(s_run->client.Start(QORIN_CLIENT_BINARY, {"-account", "a", "-host", "h", "-maxframes", "3"},
                                        s_run->home.Path("work"), s_run->home.Path("output.txt")));
        s_run->code = s_run->client.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kRunLimit));
    }
    static void TearDownTestSuite() { s_run.reset(); }

    // The run's exit code (-1 when it never started or had to be killed).
    int StartupCode() const { return s_run->code; }
    std::string Output() const { return ReadFile(s_run->home.Path("output.txt")); }
    std::string Log() const { return ReadFile(s_run->home.StateHome() + "/Qorin/qorin.log"); }
    std::string DocumentsPreferences() const { return s_run->home.DataHome() + "/Qorin/UserPreferences.ini"; }
    std::vector<std::string> LockFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(s_run->home.RuntimeDir()))
            if (entry.path().extension() == ".lock") found.push_back(entry.path().filename().string());
        return found;
    }

private:
    struct StartupRun {
        testsupport::TempHome home;
        testsupport::ClientProcess client;
        int code = -1;
    };
    static inline std::unique_ptr<StartupRun> s_run;
};

namespace {
[[maybe_unused]] const bool kClientRunStartupShared = testsupport::KeepSuiteInOneProcess("ClientRunStartup");
} // namespace

TEST_F(ClientRunStartup, aHeadlessRunShouldStartRunFramesAndShutDownWithCodeZero)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto first = log.find("Initializing client - build version is [");
    const auto cache = log.find(": Initializing the cache...");
    const auto open = log.find(": The data files are open from '");
    const auto gameRegistry = log.find(": GameDataCache: the game's data-type registry is installed");
    const auto managed = log.find(": ManagedGameComponent: game components are made as managed game components");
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
    ASSERT_NE(gameRegistry, std::string::npos) << log;
    ASSERT_NE(managed, std::string::npos) << log;
    EXPECT_LT(first, cache);
    EXPECT_LT(cache, gameRegistry);
    EXPECT_LT(gameRegistry, open);
    EXPECT_LT(managed, ready);
    // The game's callbacks for script-execute nodes (physics state, movement input, path progress,
    // and the entity scriptlet the data objects name) and its controller over the interpolation of
    // server-moved entities are filed by then.
    const auto callbacks = log.find(": GameCallbackRegistry: 11 game callbacks are filed");
    const auto smoothed =
        log.find(": SmoothedMovementController: interpolated entities are smoothed by controller type 0x10000001");
    EXPECT_NE(callbacks, std::string::npos) << log;
    EXPECT_NE(smoothed, std::string::npos) << log;
    EXPECT_LT(smoothed, ready);
    // The player's physics state installs its movement shapes on the controller stack.
    // Both shape kinds have their controller class: the walking player's and the mounted one's
    // (the smoothed controller, which turns the rider by the movement input and the camera).
    const auto shapes = log.find(": PlayerPhysicsStateComponent: movement shapes are movement controllers; 2 of 2 "
                                 "shape kinds have a controller class");
    EXPECT_NE(shapes, std::string::npos) << log;
    EXPECT_LT(shapes, ready);
    // The landblocks' static entities pass the game's cell object filter.
    const auto cellFilter =
        log.find(": GameEntityFilter: landblocks ask the game's cell object filter about their static entities");
    EXPECT_NE(cellFilter, std::string::npos) << log;
    EXPECT_LT(cellFilter, ready);
    const auto turning = log.find(
        ": SmoothedMovementController: the mounted player turns by the movement input and the world manager's camera");
    EXPECT_NE(turning, std::string::npos) << log;
    EXPECT_LT(turning, ready);
    // The plug-in manager starts with the client's members, its folder beside the preferences
    // file and its five built-in packages, and closes its states at shutdown.
    const auto plugins = log.find("Plug-in manager: started (");
    ASSERT_NE(plugins, std::string::npos) << log;
    EXPECT_NE(log.find("/Qorin/Plugins, 5 packages)", plugins), std::string::npos) << log;
    EXPECT_LT(plugins, gameReady);
    // Every state the manager makes registers the class table's bound rows; the rest wait.
    EXPECT_NE(log.find("Plug-in classes: 140 bound, 1 pending, 502 methods bound", plugins), std::string::npos) << log;
    EXPECT_NE(log.find("Plug-in UI: Control with 50 methods and 22 events, ControlList with 10 methods", plugins),
              std::string::npos)
        << log;
    const auto pluginsClosed = log.find("Plug-in manager: 0 states closed");
    EXPECT_NE(pluginsClosed, std::string::npos) << log;
    EXPECT_LT(gameReady, pluginsClosed);
    EXPECT_LT(pluginsClosed, cleanup);
    // The companion manager lives from the game's initialisation to the first step of shutdown.
    const auto companionMade = log.find(": CompanionManager: created");
    const auto companionGone = log.find(": CompanionManager: released");
    EXPECT_NE(companionMade, std::string::npos) << log;
    EXPECT_NE(companionGone, std::string::npos) << log;
    EXPECT_LT(managed, companionMade);
    EXPECT_LT(companionMade, ready);
    EXPECT_LT(gameReady, companionGone);
    EXPECT_LT(companionGone, cleanup);
    // The game's start subscribes it to the settings, name and script notices.
    const auto companionListens = log.find(": CompanionManager: listening to 3 game notices, 0 owners");
    EXPECT_NE(companionListens, std::string::npos) << log;
    EXPECT_LT(companionMade, companionListens);
    EXPECT_LT(companionListens, companionGone);
    EXPECT_NE(log.find(": CompanionManager: released (0 owners)"), std::string::npos) << log;
    EXPECT_NE(log.find(": CompanionManager: 0 companions made, 0 placed directly, 0 moved, 0 owner samples"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": EntityQueryFilter: the map panel's entity test is the gameplay selection test"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Game services: 3 of 3 filed (rules service, entity query filter factory, reach query "
                       "callback factory); reach answers registered"),
              std::string::npos)
        << log;
    // The inventory manager lives from the game's start to its shutdown, closed and without bags.
    const auto inventoryMade = log.find(": InventoryUIManager: created (0 bags, closed)");
    const auto inventoryGone = log.find(": InventoryUIManager: destroyed");
    EXPECT_NE(inventoryMade, std::string::npos) << log;
    EXPECT_NE(inventoryGone, std::string::npos) << log;
    EXPECT_LT(companionMade, inventoryMade);
    EXPECT_LT(inventoryMade, inventoryGone);
    EXPECT_LT(inventoryGone, cleanup);
    // The visibility tracker lives from the shell's AttachMembers to shutdown, waiting for 0x100001B5.
    const auto trackerMade = log.find(": EntityVisibilityTracker: created, evaluating after notice 0x100001B5, "
                                      "observing the entity factory");
    const auto trackerGone = log.find(": EntityVisibilityTracker: destroyed (0 controllers, ");
    EXPECT_NE(trackerMade, std::string::npos) << log;
    EXPECT_NE(trackerGone, std::string::npos) << log;
    EXPECT_LT(trackerMade, trackerGone);
    EXPECT_LT(cache, open);
    EXPECT_LT(open, ready);
    EXPECT_LT(ready, gameReady);
    EXPECT_LT(gameReady, cleanup);
    EXPECT_LT(cleanup, closed);
    EXPECT_EQ(log.find("Failed to open the dat files!"), std::string::npos);
    EXPECT_NE(log.find(": Script types: 65 node types, 14 target types"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script nodes: 65 node types built (collection, random, sequence, label, goto, set-result, "
                       "timer, test crash, execute, game callback, property condition, switch, colour, light, streak "
                       "info, streak, decal, sound, sound environment, particle, conversation, scriptlet, scriptlet "
                       "parameter, bloom, overlay, motion blur, depth fog, custom lighting, beam, camera shake, "
                       "cinematic camera, edit material, entity visual effect, mesh deformer, appearance, texture "
                       "compositor, compositor colour, compositor layer, mesh effect, math, set property, remove "
                       "property, add objects, remove objects, distance check, heading check, while, while resident, on "
                       "stop, raycast, when running, scalar blend, waveform blend, run script, monitor objects, "
                       "listener, listener event, story hook, animation, fire missile, detect, physics impulse, player physics, "
                       "move-to, AI physics)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script look nodes: 10 node types built (camera shake, cinematic camera, edit material, entity "
                       "visual effect, mesh deformer, appearance, texture compositor, compositor colour, compositor "
                       "layer, mesh effect)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script effect nodes: 5 node types built (colour, light, streak info, streak, decal), entity "
                       "effects installed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script after-effect nodes: 5 node types built (bloom, overlay, motion blur, depth fog, custom lighting), beam node built"), std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script targets: 14 target types built"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script state classes: 10 allow-listed, message 0x46 registered"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script messages: 0x46, 0x5E, 0xAE, 0xBE, 0xF0, 0x62, 0xE5, 0xD4 and 0x57 registered"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script request classes: 7 allow-listed"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script request delivery: installed, node callback handle allow-listed"), std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script tables: data type 42 registered, script-key query installed, record caching on"),
              std::string::npos)
        << log;
    // The channel sets are a data type of their own; when the world starts it loads the data
    // set's default set, which every entity's channels fall back on.
    EXPECT_NE(log.find(": Script channels: data type 80 registered"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script blobs: data type 86 registered"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script channels: default set 0x43001001 loaded with 1 channels"), std::string::npos) << log;
    // The process-wide script timer queue is advanced by the world update of every frame and
    // shut down at exit.
    const auto timers = log.find(": Script timer queue: ");
    ASSERT_NE(timers, std::string::npos) << log;
    EXPECT_EQ(log.find(": Script timer queue: 0 advances"), std::string::npos) << log;
    // No stored script runs without a world, so no timer node started.
    EXPECT_NE(log.find(": Script timer nodes: 0 started, 0 ports reached, 0 passes ended"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script logic nodes: 0 math evaluations, 0 properties written, 0 removed, 0 object lists "
                       "written, 0 distance checks started (0 refused, 0 measured, 0 invalid, 0 ticking)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script run-script nodes: 0 activated, 0 runs started, 0 runs finished, 0 stops sent, "
                       "0 requests sent"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script listener events: 0 sent, 0 heard by listeners here, 0 sent to listeners elsewhere"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script movement nodes: 0 player physics controllers pushed (0 ended, 0 not driven, 0 outside "
                       "their script, 0 failed), 0 move-to acknowledged (0 without their object), 0 impulses "
                       "applied, 0 to other objects, 0 refused"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Script game callbacks: 0 sent, 0 answered, 0 cancelled"), std::string::npos) << log;
    EXPECT_NE(log.find(": Game callback receiver: 0 asked, 0 answered by game scripts"), std::string::npos) << log;
    EXPECT_NE(log.find(": Script scriptlets: 0 run, 0 parameters passed out"), std::string::npos) << log;
    // The game's script natives and value types as start-up registered them: every table row
    // but the few whose natives wait for their classes has a handler.
    EXPECT_NE(log.find(": Script bindings: 1808 game natives, 25 without a handler; 104 game value types"),
              std::string::npos)
        << log;
    // The string, text builder, word-join, id-flag, name and list natives call the game's text
    // utilities and records; chat links are unpacked within their cap.
    EXPECT_NE(log.find(": Script texts: 26 text natives reach the game's text utilities; chat links unpack at most "
                       "65536 bytes"),
              std::string::npos)
        << log;
    // The chat service's 58 message classes are registered once each, and this run took the
    // first instance number of the machine.
    const auto chat = log.find(": Service components: 58 chat message types, instance ");
    ASSERT_NE(chat, std::string::npos) << log;
    std::string chatLine = log.substr(chat, log.find('\n', chat) - chat);
    if (!chatLine.empty() && chatLine.back() == '\r') chatLine.pop_back();
    EXPECT_EQ("_1", chatLine.substr(chatLine.size() - 2)) << chatLine;
    // Every entity the run builds gets the client's components from the creation sequence; the
    // shutdown says how many were built (none without a server).
    const auto components = log.find(": Entity components: 23 creation steps, 24 component types with a creator");
    const auto entities = log.find(": Client entities: 0 built with 0 components, 0 component sequences failed");
    ASSERT_NE(components, std::string::npos) << log;
    ASSERT_NE(entities, std::string::npos) << log;
    // The model and animation components are in the sequence; without a server no entity is
    // built, so none is made.
    EXPECT_NE(log.find(": Entity models: 0 model components with 0 part meshes, 0 animation components"),
              std::string::npos)
        << log;
    // The render component (type 7) joins the sequence; no entity, so no scene object.
    EXPECT_NE(log.find(": Entity render: 0 render components, 0 scene objects, 0 frame updates"), std::string::npos)
        << log;
    // Path entities' render components make path render objects; the headless run has none.
    EXPECT_NE(log.find(" positions pushed, 0 path render objects"), std::string::npos) << log;
    // The effects component (type 4) joins the sequence too; no entity, so none is made.
    EXPECT_NE(log.find(": Entity effects: 0 effects components, 0 particle systems attached, 0 refused"),
              std::string::npos)
        << log;
    // The registry of the entity's running actions (type 34) joins the sequence; no entity, so
    // none is made.
    EXPECT_NE(log.find(": Entity actions: 0 action registries (0 shared per description), 0 actions kept"),
              std::string::npos)
        << log;
    // The server's entity messages reach the target movement (0x1B, 0xED, 0xBD); without a
    // server none arrives.
    EXPECT_NE(log.find(": Entity messages: the target movement took 0 stops, 0 restarts and 0 motion snapshots"),
              std::string::npos)
        << log;
    // Object maintenance keeps the entities whose placement found no world; none without a
    // server.
    EXPECT_NE(log.find(": Object maintenance: 0 entities waited for their landblock's world to be placed"),
              std::string::npos)
        << log;
    // The script component (type 6) is in the sequence; no entity, so none is made and no
    // start-up script runs.
    EXPECT_NE(
        log.find(": Entity scripts: 0 script components (0 shared per description), 0 start-up scripts started (0 "
                 "handed over by creation infos), 0 script events routed (0 reported), 0 restored node "
                 "instances bound"),
        std::string::npos)
        << log;
    // Nothing asked a node instance for anything, nor did a script submit a request.
    EXPECT_NE(log.find(": Script requests: 0 received (0 stops, 0 values, 0 runs, 0 without an instance), 0 sent to "
                       "the server, 0 delivered here, 0 position requests (0 captured)"),
              std::string::npos)
        << log;
    // The server's script run messages go to the script component; without a server none came.
    EXPECT_NE(log.find(": Entity messages: 0 script runs and 0 intensity changes forwarded to script components"),
              std::string::npos)
        << log;
    // The damage report component (type 23) too.
    EXPECT_NE(log.find(": Entity damage reports: 0 report components, 0 reports received, 0 damage entries shown"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" streaks, 0 decals, 0 sounds stopped"), std::string::npos) << log;
    // The shared particle buffers start the particle core with room for 819 systems, 819
    // emitters and 8,192 particles.
    EXPECT_NE(log.find(": Particle core: 1 start-ups, 819 systems, 819 emitters, 8192 particles, "), std::string::npos)
        << log;
    // Effect lights and systems become scene objects when their entity enters the scene.
    EXPECT_NE(log.find(" sounds stopped, 0 light objects, 0 particle objects"), std::string::npos) << log;
    // The client's entity property source is the type-24 class; no entity, so none is made.
    EXPECT_NE(log.find(": Entity properties: 0 client sources, 0 predictions sent, 0 confirmed, 0 refused"),
              std::string::npos)
        << log;
    // The volume source (type 26) is the client's class too.
    EXPECT_NE(log.find("; 0 client volume sources (client class filed), 0 landblocks asked for"), std::string::npos)
        << log;
    EXPECT_LT(components, ready);
    EXPECT_LT(cleanup, entities);
    // The chat client starts when the members attach; the game logon starts no chat logon, as
    // no chat server is given, and the shutdown stops the client.
    const auto chatStarted = log.find(": Chat client started: chat service chat_fe_2_3");
    const auto chatLogon = log.find(": Chat logon not started: no chat server was given");
    EXPECT_EQ(log.find(": Chat logon scheduled for "), std::string::npos) << log;
    const auto chatStopped = log.find(": Chat client stopped");
    ASSERT_NE(chatStarted, std::string::npos) << log;
    ASSERT_NE(chatLogon, std::string::npos) << log;
    ASSERT_NE(chatStopped, std::string::npos) << log;
    // The chat client is the game's chat bridge, which hands chat events to the chat scripts.
    const auto bridgeMade = log.find(": Game chat bridge created: 20 script handler slots");
    ASSERT_NE(bridgeMade, std::string::npos) << log;
    EXPECT_LT(bridgeMade, chatStarted);
    // Started, the bridge is the chat service's callback target, so chat events reach the scripts.
    const auto bridgeLinked = log.find(": Game chat bridge linked to the chat service's callbacks");
    ASSERT_NE(bridgeLinked, std::string::npos) << log;
    EXPECT_LT(chatStarted, bridgeLinked);
    // With the callbacks the bridge keeps the chat data connection, pumped with the service.
    const auto dataConnection = log.find(": Game chat bridge keeps the chat data connection");
    ASSERT_NE(dataConnection, std::string::npos) << log;
    EXPECT_LT(bridgeLinked, dataConnection);
    // The session's readiness starts it before the members that follow (the plug-ins, the
    // service components' report) come up.
    EXPECT_LT(chatStarted, chat);
    EXPECT_LT(chatStarted, chatLogon);
    EXPECT_LT(chatLogon, chatStopped);
    // The chat command registry is made with the chat client (the scripts add the commands
    // later) and goes at shutdown.
    const auto registryMade = log.find(": Chat command registry created: 0 commands");
    const auto registryGone = log.find(": Chat command registry destroyed");
    ASSERT_NE(registryMade, std::string::npos) << log;
    ASSERT_NE(registryGone, std::string::npos) << log;
    EXPECT_LT(chatStarted, registryMade);
    EXPECT_LT(registryMade, registryGone);
    // The chat windows' router comes with the registry and goes at the game's teardown.
    const auto routerMade = log.find(": ChatLineRouter: created");
    const auto routerGone = log.find(": ChatLineRouter: released");
    ASSERT_NE(routerMade, std::string::npos) << log;
    ASSERT_NE(routerGone, std::string::npos) << log;
    EXPECT_LT(registryMade, routerMade);
    EXPECT_LT(routerMade, routerGone);
    EXPECT_LT(routerGone, registryGone);
    // Under the null OpenAL driver there is no microphone: voice starts receive-only and is
    // ended at shutdown.
    const auto voiceUp = log.find(": MorvaneVoice started: no capture device (receive only), playback device open");
    const auto voiceGone = log.find(": MorvaneVoice shut down (voice thread joined");
    ASSERT_NE(voiceUp, std::string::npos) << log;
    ASSERT_NE(voiceGone, std::string::npos) << log;
    EXPECT_LT(voiceUp, voiceGone);
    // It sends through the game session, the chat bridge made first at game initialisation,
    // and starts with the services, before the members attach and start the bridge; its
    // thread runs, and the null driver's one playback device is listed and offered to the
    // options window.
    EXPECT_LT(bridgeMade, voiceUp);
    EXPECT_LT(voiceUp, chatStarted);
    // The game session's chat connection is closed by the shutdown itself, before the voice
    // object goes, not only when the services are destroyed.
    EXPECT_LT(chatStopped, voiceGone);
    const auto voiceDevices =
        log.find(": MorvaneVoice devices: 0 capture, 1 playback (1 playback choices); thread running; "
                 "world gain settings watched; device changes watched");
    ASSERT_NE(voiceDevices, std::string::npos) << log;
    EXPECT_LT(voiceUp, voiceDevices);
    // The threaded voice object sends through a queue that the frame drains into the chat
    // connection, so the connection is only ever serviced on the main thread.
    const auto voiceDirect = log.find(": MorvaneVoice direct channel: the voice thread queues its packets, the frame "
                                      "sends them through the chat connection");
    ASSERT_NE(voiceDirect, std::string::npos) << log;
    EXPECT_LT(voiceDevices, voiceDirect);
    EXPECT_LT(voiceDirect, voiceGone);
    // The sound manager opens the null driver's one output device with the display (at most
    // 64 voices of its 256 sources), steps with the frames and closes at shutdown.
    // Player music: the natives reach the manager from start-up, and it advances every frame.
    const auto musicUp = log.find(": Player music: the music natives reach the music manager (Music folder \"");
    const auto musicGone = log.find(": Player music: 3 frames advanced, 0 songs started, 0 note events queued");
    EXPECT_NE(musicUp, std::string::npos) << log;
    EXPECT_NE(musicGone, std::string::npos) << log;
    EXPECT_LT(musicUp, musicGone);
    EXPECT_NE(log.find("/Qorin/Music\")"), std::string::npos) << log;
    // Without a local player the stop notices wait for the session's login; the keys are heard.
    const auto musicEvents =
        log.find(": Player music: stop notices wait for the local player, live-note keys listened to");
    EXPECT_NE(musicEvents, std::string::npos) << log;
    EXPECT_LT(musicUp, musicEvents);
    const auto musicNotices = log.find(": Player music: 0 stop notices, 0 resets, 0 live-note key events");
    EXPECT_NE(musicNotices, std::string::npos) << log;
    EXPECT_LT(musicEvents, musicNotices);
    // The keyboard LCD and the lighting start with the game's members on the null LCD kit and
    // without a lighting module, and stop at shutdown.
    const auto lcdUp = log.find(": Keyboard LCD: no LCD device; display 1 draws its 1 page and retries the device");
    const auto ledUp =
        log.find(": LED lighting: no lighting module (\"LightFX.dll\"); the client runs without lighting");
    const auto peripheralsGone =
        log.find(": Peripherals: the LCD display and the lighting are stopped (0 other displays)");
    EXPECT_NE(lcdUp, std::string::npos) << log;
    EXPECT_NE(ledUp, std::string::npos) << log;
    EXPECT_NE(peripheralsGone, std::string::npos) << log;
    EXPECT_LT(lcdUp, ledUp);
    // This data set has no LCD screen list, so no game screen is registered.
    const auto lcdScreens = log.find(": Keyboard LCD: the data has no LCD screen list; no game screens");
    EXPECT_NE(lcdScreens, std::string::npos) << log;
    EXPECT_LT(lcdScreens, lcdUp);
    const auto lcdTable = log.find(": LCD screens: 0 registered (null device)");
    EXPECT_NE(lcdTable, std::string::npos) << log;
    EXPECT_LT(lcdScreens, lcdTable);
    EXPECT_LT(ledUp, peripheralsGone);
    const auto soundUp = log.find(": SoundManager: opened \"No Output\" (64 voices, ");
    const auto soundGone = log.find(": SoundManager shut down (device closed, ");
    ASSERT_NE(soundUp, std::string::npos) << log;
    ASSERT_NE(soundGone, std::string::npos) << log;
    EXPECT_LT(soundUp, soundGone);
    // The UI's play-sound action reaches the manager's play path; the line counts the plays.
    const std::string soundLine = log.substr(soundGone, log.find('\n', soundGone) - soundGone);
    EXPECT_NE(soundLine.find(" UI sounds played)"), std::string::npos) << soundLine;
    // The world manager's update hands the manager its listener every frame.
    EXPECT_NE(soundLine.find(" frames with the world's listener, "), std::string::npos) << soundLine;
    EXPECT_EQ(soundLine.find(" 0 frames with the world's listener"), std::string::npos) << soundLine;
    // The window has the focus, so the frame steps re-evaluate (the first one at once).
    EXPECT_EQ(soundLine.find("(device closed, 0 re-evaluations"), std::string::npos) << soundLine;
    EXPECT_EQ(log.find("SoundManager: no sound device opened"), std::string::npos) << log;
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
    // The world manager's shadow set owns the world scene the culling system resolves, and
    // the scene frames ask it to refresh its cached volumes from the first frame on.
    const auto shadowSet = log.find("RENDER|  Shadow set made: it owns the world scene");
    ASSERT_NE(shadowSet, std::string::npos) << log;
    EXPECT_LT(shadowSet, culling);
    EXPECT_NE(log.find("RENDER|  Culling system started on the shadow set's world scene"), std::string::npos) << log;
    const auto shadowSetStopped = log.find("RENDER|  Shadow set stopped: ");
    ASSERT_NE(shadowSetStopped, std::string::npos) << log;
    EXPECT_LT(shadowSetStopped, stopped);
    EXPECT_EQ(log.find("RENDER|  Shadow set stopped: 0 refreshes"), std::string::npos) << log;
    // Scripts' after-effect nodes start their effects on the scene's list once it exists.
    const auto afterEffects = log.find("RENDER|  Script after-effects start on the scene's list");
    ASSERT_NE(afterEffects, std::string::npos) << log;
    EXPECT_LT(sceneRender, afterEffects);
    const auto scriptBeams = log.find("RENDER|  Script beams start on the scene's beam list");
    ASSERT_NE(scriptBeams, std::string::npos) << log;
    EXPECT_LT(afterEffects, scriptBeams);
    const auto imposters = log.find("RENDER|  Imposter manager started: captures are asked of the entity factory");
    ASSERT_NE(imposters, std::string::npos) << log;
    EXPECT_LT(culling, imposters);
    EXPECT_LT(sceneRender, imposters);
    // The scene's mesh-combining queue runs each frame; without entities no model asks to be
    // combined, so it ends with nothing queued.
    const auto combining = log.find("RENDER|  Mesh combining queue started: capture sizes 64, 128, 256");
    const auto combiningStopped = log.find("RENDER|  Mesh combining queue stopped: 0 jobs queued, 0 steps, 0 captures");
    ASSERT_NE(combining, std::string::npos) << log;
    ASSERT_NE(combiningStopped, std::string::npos) << log;
    EXPECT_LT(sceneRender, combining);
    EXPECT_LT(combining, presented);
    EXPECT_LT(combiningStopped, stopped);
    // Decals, frills and the water interaction start with the scene render; the null device
    // has no compute stage, so the water stays disabled.
    const auto decals = log.find("RENDER|  Decal manager started");
    const auto frills = log.find("RENDER|  Frill engine started: ");
    const auto water = log.find("RENDER|  Water interaction disabled (no compute support)");
    const auto effectsStopped = log.find("RENDER|  World effects stopped");
    ASSERT_NE(decals, std::string::npos) << log;
    ASSERT_NE(frills, std::string::npos) << log;
    // Frill source entities show the first part of their model.
    EXPECT_NE(log.find("radius levels, source meshes from the entities' models"), std::string::npos) << log;
    ASSERT_NE(water, std::string::npos) << log;
    ASSERT_NE(effectsStopped, std::string::npos) << log;
    // The scene frame draws the manager's decals from the moment it exists.
    const auto decalServices = log.find("RENDER|  Scene decal services installed");
    ASSERT_NE(decalServices, std::string::npos) << log;
    EXPECT_LT(decals, decalServices);
    EXPECT_LT(decalServices, presented);
    // Decal nodes of scripts place their decals through those services from then on.
    const auto scriptDecals = log.find("RENDER|  Script decal owners installed");
    ASSERT_NE(scriptDecals, std::string::npos) << log;
    EXPECT_LT(decalServices, scriptDecals);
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
    // The world manager starts after the render engine and before the user interface.
    const auto worldManager = log.find("RezirUza: world manager started (far radius ");
    const auto userInterface = log.find(": Initializing the user interface...");
    ASSERT_NE(worldManager, std::string::npos) << log;
    EXPECT_LT(engine, worldManager);
    ASSERT_NE(userInterface, std::string::npos) << log;
    EXPECT_LT(worldManager, userInterface);
    EXPECT_LT(worldManager, cleanup);
    // Every world frame steps the world manager; without a server no player enters, so the
    // world stays loading and its frames clear the screen.
    const auto worldStopped = log.find("RezirUza: world manager stopped after ");
    ASSERT_NE(worldStopped, std::string::npos) << log;
    EXPECT_LT(presented, worldStopped);
    EXPECT_LT(worldStopped, cleanup);
    EXPECT_EQ(log.find("RezirUza: world manager stopped after 0 updates"), std::string::npos) << log;
    EXPECT_NE(log.find("(screen cleared: yes, world loading: 1)", worldStopped), std::string::npos) << log;
    // RezirUza::Init creates the world renderer through its class; it reports its frames at
    // shutdown (none in a run without a server: no player, so no view is ever ready).
    const auto worldRender = log.find("WorldRender::Initialize: world renderer initialised (25 options");
    const auto worldRenderDown = log.find("WorldRender::Shutdown: ");
    ASSERT_NE(worldRender, std::string::npos) << log;
    ASSERT_NE(worldRenderDown, std::string::npos) << log;
    EXPECT_LT(engine, worldRender);
    EXPECT_LT(worldRender, worldManager);
    // From then on the scene's objects on the terrain ask the world renderer's landscape light.
    const auto ambient = log.find("WorldRender::Initialize: objects standing on the terrain take the landscape's "
                                  "light as their ambient light");
    ASSERT_NE(ambient, std::string::npos) << log;
    EXPECT_LT(ambient, worldManager);
    // The shadow set's cached sun volumes are clipped at the ground the running renderer finds.
    const auto shadowGround =
        log.find("WorldRender::Initialize: cached sun shadow volumes are clipped at the ground below their casters");
    ASSERT_NE(shadowGround, std::string::npos) << log;
    EXPECT_LT(shadowGround, worldManager);
    EXPECT_NE(log.find("WorldRender::Shutdown: "), std::string::npos) << log;
    EXPECT_LT(presented, worldRenderDown);
    EXPECT_LT(worldRenderDown, stopped);
    // The world manager owns the camera set and steps it every world update. The test data
    // set holds no camera descriptions, so the set is empty and the view stays unplaced.
    const auto cameraSet = log.find("CameraSet: camera set created (");
    ASSERT_NE(cameraSet, std::string::npos) << log;
    EXPECT_LT(worldRender, cameraSet);
    EXPECT_LT(cameraSet, worldManager);
    const auto cameraSteps = log.find(" camera steps", cameraSet);
    ASSERT_NE(cameraSteps, std::string::npos) << log;
    EXPECT_EQ(log.find("CameraSet: 0 camera steps"), std::string::npos) << log;
    EXPECT_LT(cameraSteps, worldRenderDown);
    // The camera's input state listens to the input manager and reads its key rates and
    // mouse-look options (the defaults: nobody set them); without a user no event came.
    const auto cameraInput =
        log.find("CameraSet: camera input listens to the input manager (turn keys 150, pitch keys 60, roll keys 60 "
                 "degrees/s; mouse look sensitivity 0.10, smoothing 0.00)");
    ASSERT_NE(cameraInput, std::string::npos) << log;
    EXPECT_LT(cameraSet, cameraInput);
    EXPECT_NE(log.find(" camera steps (0 camera actions, 0 mouse-look motions)", cameraSet), std::string::npos) << log;
    // The player's movement input lives with the world manager and listens to the input
    // manager; without a player it hands the player's movement no record.
    const auto movementInput = log.find("PlayerMovementInput: created, listening to the input manager; the input "
                                        "movement mode turns with the camera set and the turn keys (150 degrees/s)");
    const auto movementGone = log.find("PlayerMovementInput: destroyed after 0 input actions and 0 movement records");
    ASSERT_NE(movementInput, std::string::npos) << log;
    ASSERT_NE(movementGone, std::string::npos) << log;
    EXPECT_LT(cameraSet, movementInput);
    EXPECT_LT(movementInput, worldManager);
    EXPECT_LT(worldStopped, movementGone);
    // Entities load their data through the data cache before the factory builds them; no
    // server, so none was asked for.
    const auto entityLoads = log.find("ClientWorldEntityFactory: entity data loads through the data cache");
    const auto entityRequests = log.find("ClientWorldEntityFactory: 0 entity data requests, 0 still loading");
    ASSERT_NE(entityLoads, std::string::npos) << log;
    ASSERT_NE(entityRequests, std::string::npos) << log;
    EXPECT_LT(entityLoads, worldManager);
    EXPECT_LT(movementGone, entityRequests);
    // At exit the composition state gives the window its default input context back through
    // the headless input method, which has none (nothing composed without a user).
    const auto ime = log.find("IME: shut down (no input method, 0 compositions)");
    ASSERT_NE(ime, std::string::npos) << log;
    EXPECT_LT(stopped, ime);
    // The instance number the log took is given back with its lock file.
    EXPECT_TRUE(LockFiles().empty()) << LockFiles().front();
}

// Without a server no player gives the world a place; "-viewfrom" puts the camera over a
// landblock of the data set's region, and the world loads around it.
TEST_F(ClientRun, aViewLandblockShouldLoadTheDataSetsRegionAroundTheCamera)
{
    const std::string folder = m_home.Path("world");
    std::filesystem::create_directories(folder);
    // The block data ids are made by the data types of the region's files.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    RegisterRegionDataTypes();
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    for (const CellLocation& block : {integrationtest::Block(3, 4), integrationtest::Block(4, 4)})
        layout.cellFiles.push_back(integrationtest::FlatBlock(block));
    integrationtest::AddRegionTerrain(layout);
    ASSERT_TRUE(clcachetest::BuildClientSet(folder, layout));
    // A returning player's preferences: the view draws with the option defaults (reflections and
    // static shadows on), not with the level a first start chooses for the machine.
    std::filesystem::create_directories(std::filesystem::path(DocumentsPreferences()).parent_path());
    std::ofstream(DocumentsPreferences()) << "[Render]\r\nGamma=1.000000\r\n";
    const pid_t pid = Start({"-cwd", folder, "-account", "a", "-host", "h", "-viewfrom", "1,3,4"});
    // The run ends once the world is ready around the camera and a world frame was drawn.
    const auto deadline = testsupport::Deadline(kRunLimit);
    while (Log().find("WorldRender::Render: first world frame drawn") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0) << Output();
    const std::string log = Log();
    const auto cameraSet = log.find("CameraSet: camera set created (");
    const auto startView = log.find("CameraSet: start view ");
    const auto worldManager = log.find("RezirUza: world manager started (far radius ");
    const auto loaded = log.find("BlockLoadingManager: Loaded ");
    const auto worldStopped = log.find("RezirUza: world manager stopped after ");
    ASSERT_NE(cameraSet, std::string::npos) << log;
    ASSERT_NE(startView, std::string::npos) << log;
    ASSERT_NE(worldManager, std::string::npos) << log;
    ASSERT_NE(loaded, std::string::npos) << log;
    ASSERT_NE(worldStopped, std::string::npos) << log;
    EXPECT_LT(cameraSet, startView);
    EXPECT_LT(startView, worldManager);
    EXPECT_LT(worldManager, loaded);
    EXPECT_LT(loaded, worldStopped);
    // The centre is the landblock the camera looks from, outdoors in region 1.
    const std::string centre = integrationtest::Block(3, 4).ToString().CStr();
    EXPECT_EQ(log.compare(loaded + std::strlen("BlockLoadingManager: Loaded "), centre.size(), centre), 0)
        << log.substr(loaded, 80) << " / " << centre;
    EXPECT_EQ(log.find("BlockLoadingManager: Loaded ", loaded + 1), std::string::npos) << "one load, no reloads";
    // The loaded centre is a resident landblock with its physics world (the flat ground's
    // landscape body at least), and a player-sized shape standing on that ground fits.
    const std::string physics = "BlockLoadingManager: " + centre + " is resident with its physics world (";
    const auto world = log.find(physics);
    ASSERT_NE(world, std::string::npos) << log;
    EXPECT_LT(loaded, world);
    EXPECT_EQ(log.find("BlockLoadingManager: " + centre + " has no physics world"), std::string::npos) << log;
    const auto line = log.substr(world, log.find('\n', world) - world);
    EXPECT_EQ(line.find("(bodies: 0)"), std::string::npos) << line;
    EXPECT_NE(line.find("placement on its ground answers 0"), std::string::npos) << line;
    // With the region loaded around it the view is shown: the world renderer draws frames of
    // the outdoor world, the landscape and the sky in view.
    // Every weather emitter key of the data set names a particle description, so the particle
    // factory loads all nine systems when the renderer starts; each is a system of its own.
    EXPECT_NE(log.find("weather emitters)"), std::string::npos) << log;
    EXPECT_NE(log.find(", 9 of 9 weather emitters)"), std::string::npos) << log;
    // Sky objects embed lens flares from start-up on; the data set's sky has none to read.
    EXPECT_NE(log.find(": Lens flares: 0 made, 0 read with elements, 0 drawn, 0 textures missing"), std::string::npos)
        << log;
    // The world frames update and draw the scene's beam list; nothing in the data set makes a beam.
    const std::string beamsLine = ": Beams: 0 made, 0 drawn, 0 primitives, 0 arrivals, 0 destroyed, ";
    const auto beams = log.find(beamsLine);
    EXPECT_NE(beams, std::string::npos) << log;
    if (beams != std::string::npos) {
        EXPECT_GT(std::stoul(log.substr(beams + beamsLine.size())), 0ul) << log.substr(beams, 120);
    }
    // Beam nodes of scripts make their beams on that list; no script of the data set runs one.
    EXPECT_NE(log.find(": Script beams: 0 made on the scene's beam list, 0 ended, 0 released"), std::string::npos) << log;
    EXPECT_NE(log.find(": Fork particle systems: 0 loaded, 0 bindings, 0 child emitters, 0 core systems, "
                       "0 core emitters, 0 particles born, 0 particles drawn"),
              std::string::npos)
        << log;
    // The program serves the beams' entity frames, materials, particle effects and head
    // entities and the fork draw's batches; the data set maps no blend-mode material and makes
    // no beam, so nothing is held or drawn.
    EXPECT_NE(log.find(": Beam services: entity frames served, materials served, particle effects served, head "
                       "entities served, 0 materials held"),
              std::string::npos)
        << log;
    // The client's factory is the entity service the beams' heads and the scripts' entities are
    // made by; with no beam and no such script nothing is made through it.
    EXPECT_NE(log.find(": Entity service: served, 0 entities made from descriptions (0 failed), 0 removed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Fork draw: shared-buffer target installed, 0 of 7 blend-mode materials made, 0 batches "
                       "drawn"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Particle core: 1 start-ups, 819 systems, 819 emitters, 8192 particles, "), std::string::npos)
        << log;
    const auto particles = log.find("ParticleFactory: 9 loads started, 9 systems delivered");
    EXPECT_NE(particles, std::string::npos) << log;
    // Nothing is let go while still showing particles, so no system is handed to the scene.
    EXPECT_NE(log.find("systems delivered, 0 handed over (0 in a scene)"), std::string::npos) << log;
    // The streak manager is stepped every drawn frame (no entity, so no streak).
    const std::string streaks = "Streaks: 0 streaks, ";
    const auto streakLine = log.find(streaks);
    ASSERT_NE(streakLine, std::string::npos) << log;
    EXPECT_GT(std::strtoul(log.c_str() + streakLine + streaks.size(), nullptr, 10), 0u) << log.substr(streakLine, 60);
    // The data set maps no default streak texture, so the manager reports it missing.
    EXPECT_NE(log.find("frame updates, default texture missing", streakLine), std::string::npos)
        << log.substr(streakLine, 80);
    // The built-in graphics core draws the strips in the 36-byte vertex.
    EXPECT_NE(log.find("default texture missing, strips in vertex format 0x152", streakLine), std::string::npos)
        << log.substr(streakLine, 120);
    const auto firstFrame = log.find("WorldRender::Render: first world frame drawn (landscape visible, sky visible)");
    const auto down = log.find("WorldRender::Shutdown: ");
    ASSERT_NE(firstFrame, std::string::npos) << log;
    ASSERT_NE(down, std::string::npos) << log;
    EXPECT_LT(loaded, firstFrame);
    EXPECT_LT(firstFrame, down);
    EXPECT_LT(worldStopped, down);
    char* rest = nullptr;
    const unsigned long frames = std::strtoul(log.c_str() + down + std::strlen("WorldRender::Shutdown: "), &rest, 10);
    EXPECT_GT(frames, 0u) << log.substr(down, 80);
    // The ripple and bubble systems are placed at the weather reference every frame, and the
    // scene's particle passes draw them from the shared buffers: some draw calls went out.
    const std::string drawn = "ParticleRenderBuffers: ";
    const auto drawLine = log.find(drawn);
    ASSERT_NE(drawLine, std::string::npos) << log;
    const std::string drawText = log.substr(drawLine, log.find('\n', drawLine) - drawLine);
    unsigned long long passes = 0, systems = 0, fills = 0, calls = 0, triangles = 0;
    ASSERT_EQ(std::sscanf(drawText.c_str(),
                          "ParticleRenderBuffers: %llu particle passes, %llu systems drawn, %llu vertex fills, %llu "
                          "draw calls, %llu triangles",
                          &passes, &systems, &fills, &calls, &triangles),
              5)
        << drawText;
    EXPECT_GE(passes, 2 * frames) << drawText;
    EXPECT_GT(systems, 0u) << drawText;
    EXPECT_GT(calls, 0u) << drawText;
    EXPECT_GT(triangles, 0u) << drawText;
    // The renderer drives those systems itself, so each placement refreshes their gravity and
    // wind: the weather's wind and the placement's axes reach the particles.
    const std::string refreshed = "WorldRender::Shutdown: ";
    const auto refreshLine = log.find(" weather placements with gravity and wind refreshed");
    ASSERT_NE(refreshLine, std::string::npos) << log;
    const auto refreshStart = log.rfind(refreshed, refreshLine);
    ASSERT_NE(refreshStart, std::string::npos) << log;
    EXPECT_GE(std::strtoull(log.c_str() + refreshStart + refreshed.size(), nullptr, 10), frames)
        << log.substr(refreshStart, 100);
    // The region's terrain table and layer material give both blocks of the data set their
    // ground meshes in the world scene, and the frames draw them: the user sees the ground.
    ASSERT_EQ(std::strncmp(rest, " frames drawn, ", std::strlen(" frames drawn, ")), 0) << log.substr(down, 80);
    const unsigned long blockMeshes = std::strtoul(rest + std::strlen(" frames drawn, "), &rest, 10);
    EXPECT_EQ(blockMeshes, 2u) << log.substr(down, 80);
    ASSERT_EQ(std::strncmp(rest, " block meshes built, ", std::strlen(" block meshes built, ")), 0)
        << log.substr(down, 80);
    const unsigned long blockDraws = std::strtoul(rest + std::strlen(" block meshes built, "), nullptr, 10);
    EXPECT_GT(blockDraws, 0u) << log.substr(down, 80);
    // The landscape's static shadow view is drawn into its shadow map before the main view (the
    // data set has no water, so no reflection view).
    const std::string views = "WorldRender::Shutdown: 0 reflection views drawn, ";
    const auto extraViews = log.find(views, down);
    ASSERT_NE(extraViews, std::string::npos) << log.substr(down, 200);
    EXPECT_GT(std::strtoul(log.c_str() + extraViews + views.size(), nullptr, 10), 0u) << log.substr(extraViews, 100);
    // No mirror in the scene or the landscape, so no reflection pass; the shadow view's casters
    // are the landscape's near terrain meshes (both blocks), and with static shadows on the
    // maps were never released.
    const std::string mirrors = "WorldRender::Shutdown: 0 mirrors in the last search, 0 reflection views with the "
                                "reflection pass, ";
    const auto casterLine = log.find(mirrors, down);
    ASSERT_NE(casterLine, std::string::npos) << log.substr(down, 400);
    const unsigned long casters = std::strtoul(log.c_str() + casterLine + mirrors.size(), &rest, 10);
    EXPECT_EQ(casters, 2u) << log.substr(casterLine, 160);
    EXPECT_EQ(std::strncmp(rest, " casters in the last static shadow view, 0 static shadow map releases",
                           std::strlen(" casters in the last static shadow view, 0 static shadow map releases")),
              0)
        << log.substr(casterLine, 160);
    // Each drawn static shadow map is copied back through the device for the landscape light
    // under small objects.
    const std::string copies = " of them shadowed, ";
    const auto copyAt = log.find(copies, down);
    ASSERT_NE(copyAt, std::string::npos) << log.substr(down, 800);
    EXPECT_GT(std::strtoul(log.c_str() + copyAt + copies.size(), &rest, 10), 0u) << log.substr(copyAt, 100);
    EXPECT_EQ(std::strncmp(rest, " static shadow map copies read back", 35), 0) << log.substr(copyAt, 100);
    // The landscape light map is baked once from the sun over both blocks' meshes, into a
    // target of "SceneTool.BakedLandscapeLightMapSize" (128 unless set).
    const std::string bakes = " landscape light map bakes (";
    const auto bakeAt = log.find(bakes, down);
    ASSERT_NE(bakeAt, std::string::npos) << log.substr(down, 600);
    const auto bakeLine = log.rfind("WorldRender::Shutdown: ", bakeAt);
    unsigned baked = 0, texels = 0, failed = 0;
    unsigned long patches = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + bakeLine,
                          "WorldRender::Shutdown: %u landscape light map bakes (%lu patches in the last, %u texels a "
                          "side), %u failed",
                          &baked, &patches, &texels, &failed),
              4)
        << log.substr(bakeLine, 120);
    EXPECT_EQ(baked, 1u) << log.substr(bakeLine, 120);
    EXPECT_EQ(patches, 2u) << log.substr(bakeLine, 120);
    EXPECT_EQ(texels, 128u) << log.substr(bakeLine, 120);
    EXPECT_EQ(failed, 0u) << log.substr(bakeLine, 120);
    // The landscape asked the null device for its distant sprite painter; the data set has no
    // distant data and no sprite materials, so none draws.
    const auto sprites = log.find("WorldRender::Shutdown: distant sprite painter ", down);
    ASSERT_NE(sprites, std::string::npos) << log.substr(down, 600);
    const std::string noSprites = "WorldRender::Shutdown: distant sprite painter not drawable here, 0 distant sprites";
    EXPECT_EQ(log.compare(sprites, noSprites.size(), noSprites), 0) << log.substr(sprites, 100);
    EXPECT_EQ(log.find("(screen cleared: yes", worldStopped), std::string::npos) << log.substr(worldStopped, 120);
    // The static object streamer read the objects of the centre (and of its neighbour, the
    // other block of the data set) before the loader called the centre loaded: the loader waits
    // for the placed objects around the camera. It leaves with the world manager.
    const auto streamed = log.find("StaticObjectStreamer: " + centre + " loaded (objects: ");
    ASSERT_NE(streamed, std::string::npos) << log;
    EXPECT_LT(streamed, loaded);
    // The data set's blocks have ground but no object list, so nothing is placed on them.
    const auto streamedLine = log.substr(streamed, log.find('\n', streamed) - streamed);
    EXPECT_NE(streamedLine.find("(objects: 0 normal, 0 far, 0 near; no object list)"), std::string::npos)
        << streamedLine;
    const std::string neighbour = integrationtest::Block(4, 4).ToString().CStr();
    EXPECT_NE(log.find("StaticObjectStreamer: " + neighbour + " loaded (objects: "), std::string::npos) << log;
    const auto streamerStopped = log.find("StaticObjectStreamer: stopped after loading 2 landblocks");
    EXPECT_NE(streamerStopped, std::string::npos) << log;
    EXPECT_LT(worldStopped, streamerStopped);
}

TEST_F(ClientRunStartup, theUserInterfaceShouldStartWithItsRootAfterTheWorldManagerAndBeReleasedAtShutdown)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto world = log.find("Initializing the world manager...");
    const auto ui = log.find("Initializing the user interface...");
    const auto started = log.find("UIElementManager: the user interface started (root element 0x13 of class 14, ");
    const auto routed = log.find("UIElementManager: pointer and UI actions are routed into the element tree");
    const auto ready = log.find(": Client ready");
    // The frame loop ran the manager's update in each of the three frames; the root, the first
    // screen's panel, text, button and game query panel, its text entry dialog with its input box,
    // cost label and submit button, its survey window with its web view and close button, and its
    // list box with its one item go.
    const auto released =
        log.find("UIElementManager: the user interface was released (14 elements destroyed after 3 frames)");
    const auto cleanup = log.find("Device_WIN32::Cleanup: called.");
    ASSERT_NE(world, std::string::npos) << log;
    ASSERT_NE(ui, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(released, std::string::npos) << log;
    ASSERT_NE(cleanup, std::string::npos) << log;
    EXPECT_LT(world, ui);
    EXPECT_LT(ui, started);
    ASSERT_NE(routed, std::string::npos) << log;
    EXPECT_LT(started, routed);
    EXPECT_LT(routed, released);
    EXPECT_LT(started, released);
    if (ready != std::string::npos) {
        EXPECT_LT(ready, released);
    }
    EXPECT_LT(released, cleanup);
}

TEST_F(ClientRunStartup, theUserInterfaceShouldShowItsFirstScreenOfferItsOptionsAndSavePlacementsAtRelease)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto routed = log.find("UIElementManager: pointer and UI actions are routed into the element tree");
    const auto options = log.find(" options registered for the options window");
    // Script layout names go below the program's folder with the screen size.
    const auto layouts = log.find("UIElementManager: script layout names complete as \"/");
    // The request made at start-up is served at the screen manager's first frame update.
    const auto screen = log.find("UIScreenManager: screen 0x1000000E is shown (previous 0x00000000)");
    const auto saved = log.find("UIElementManager: saved the placements of 0 windows");
    const auto released = log.find("UIElementManager: the user interface was released");
    ASSERT_NE(routed, std::string::npos) << log;
    ASSERT_NE(options, std::string::npos) << log;
    ASSERT_NE(layouts, std::string::npos) << log;
    EXPECT_NE(log.find("/ui/layouts/main", layouts), std::string::npos) << log;
    EXPECT_NE(log.find(".layout\" for \"main%r\"", layouts), std::string::npos) << log;
    // The items whose console variables exist by then (the sound and display options among them).
    EXPECT_EQ(log.find("UIPreferences: 0 options"), std::string::npos) << log;
    ASSERT_NE(screen, std::string::npos) << log;
    ASSERT_NE(saved, std::string::npos) << log;
    ASSERT_NE(released, std::string::npos) << log;
    EXPECT_LT(routed, options);
    EXPECT_LT(options, layouts);
    EXPECT_LT(layouts, screen);
    EXPECT_LT(screen, saved);
    EXPECT_LT(saved, released);
    // The game's attach registers them again once the voice layer has started, after the
    // display: the voice options join those the display's start-up registered.
    const auto attached = log.find(" options registered for the options window at the game's attach");
    ASSERT_NE(attached, std::string::npos) << log;
    EXPECT_LT(options, attached);
    const std::string counted = "UIPreferences: ";
    const auto first = log.rfind(counted, options), second = log.rfind(counted, attached);
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_GT(std::strtoul(log.c_str() + second + counted.size(), nullptr, 10),
              std::strtoul(log.c_str() + first + counted.size(), nullptr, 10))
        << log.substr(first, 80) << log.substr(second, 100);
    // The title finishes at once with the null video back end: the logon screen follows it, once.
    const auto logon = log.find("UIScreenManager: screen ", screen + 1);
    EXPECT_EQ(logon, log.find("UIScreenManager: screen 0x10000008 is shown (previous 0x1000000E)")) << log;
    if (logon != std::string::npos) {
        EXPECT_EQ(log.find("UIScreenManager: screen ", logon + 1), std::string::npos) << "the logon screen stays";
    }
}

TEST_F(ClientRunStartup, theSharedGameUITablesAndTheEntityListenerRegistryShouldBeReadyWithTheGameUIFlow)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto created = log.find("GameUIFlow: created; ");
    const auto shared = log.find("GameUIShared: ");
    ASSERT_NE(created, std::string::npos) << log;
    ASSERT_NE(shared, std::string::npos) << log;
    EXPECT_LT(created, shared);
    EXPECT_NE(log.find(" data tables loaded, entity listener registry attached", shared), std::string::npos)
        << log.substr(shared, 120);
    // The registry goes with the entity service and tells what it heard.
    EXPECT_NE(log.find("GameUIShared: the entity listener registry heard "), std::string::npos) << log;
    // The shared game UI starts with the flow (its three options and the tables) and stops with it.
    const auto started = log.find("Game UI: started (3 options, ");
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_NE(log.find(" data tables)", started), std::string::npos) << log.substr(started, 80);
    EXPECT_LT(started, created);
    // The sound manager, made before it, asks it the category of a tracked entity's sounds.
    EXPECT_NE(log.find("Game UI: the sound manager plays the tracked entities' sounds in their own category", started),
              std::string::npos)
        << log.substr(started, 200);
    const auto stopped = log.find("Game UI: stopped", started);
    ASSERT_NE(stopped, std::string::npos) << log;
    const auto tornDown = log.find("GameUIFlow: torn down", started);
    EXPECT_LT(stopped, tornDown);
}

TEST_F(ClientRunStartup, theGameUIFlowShouldRegisterEveryGameUIClassAtDisplayStartAndBeTornDownWithTheUserInterface)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto started = log.find("UIElementManager: the user interface started");
    const auto created = log.find("GameUIFlow: created; 472 game UI classes registered, 472 built, 0 stand-ins, screen 0x1000000E pending");
    const auto shown = log.find("UIScreenManager: screen 0x1000000E is shown");
    const auto torn = log.find("GameUIFlow: torn down");
    const auto released = log.find("UIElementManager: the user interface was released");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(created, std::string::npos) << log;
    // The panel manager takes the makers of the crafting and record windows with the game UI.
    EXPECT_NE(log.find("Crafting and record windows: 9 classes registered"), std::string::npos) << log;
    // The world overlays' screens bring the currency displays' and options pages' set-up, once.
    const std::string overlays = "Currency and options pages: set up (3 pages, 99 rows)";
    const auto overlaysAt = log.find(overlays);
    EXPECT_NE(overlaysAt, std::string::npos) << log;
    EXPECT_EQ(log.find(overlays, overlaysAt + 1), std::string::npos) << log;
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(torn, std::string::npos) << log;
    ASSERT_NE(released, std::string::npos) << log;
    // Model previews have their scenes' world for as long as the user interface runs.
    const auto scenes = log.find("UISceneWorld: preview scenes installed");
    ASSERT_NE(scenes, std::string::npos) << log;
    EXPECT_LT(scenes, started) << log;
    EXPECT_NE(log.find("UISceneWorld: 0 preview entities made, 0 still shown", torn), std::string::npos) << log;
    // The flow's screens (the front end's, the character and template screens, both in-game roots
    // and character selection have creators), its two UI data objects and the application
    // listener, right after its creation line.
    const auto counts = log.find("GameUIFlow: 14 screens registered, 14 with a creator; start-up UI data 0x", created);
    ASSERT_NE(counts, std::string::npos) << log;
    EXPECT_EQ(log.rfind('\n', counts), log.find('\n', created)) << "the next line";
    EXPECT_NE(log.find("; application listener registered", counts), std::string::npos) << log;
    // The class groups' real classes and the query family are in the factories; the animator
    // lives from then until the game UI's teardown.
    const auto groups = log.find("GameUIElement: 357 classes of the class groups registered, 114 query classes (102 "
                                 "asking the scripts, 12 light, 114 with their display) listen to notice 0x100001B4; "
                                 "element animator ready (update kind 7)");
    const auto animator = log.find("UIElementAnimator: destroyed after ");
    // The query elements' script calls are installed with the class groups and counted at the
    // teardown; the data set's one query element is bound to nothing, so it never asks.
    const auto queries = log.find("GameUIQueryScripts: 0 queries asked script function 0x010D0001 (0 answered at "
                                  "once, 0 answered later, 0 refused)");
    ASSERT_NE(groups, std::string::npos) << log;
    ASSERT_NE(animator, std::string::npos) << log;
    ASSERT_NE(queries, std::string::npos) << log;
    EXPECT_LT(groups, queries);
    EXPECT_LT(queries, animator);
    EXPECT_LT(counts, groups);
    EXPECT_LT(groups, animator);
    EXPECT_LT(animator, torn);
    EXPECT_LT(started, created);
    EXPECT_LT(created, shown);
    EXPECT_LT(shown, torn);
    EXPECT_LT(torn, released);
}

TEST_F(ClientRunStartup, theAlternatePlayModesScreenShouldHaveItsRootAsCreatorFromTheGameUIFlowOn)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto started = log.find("UIElementManager: the user interface started");
    const auto registered =
        log.find("gmPVPGameplayUI: the alternate play mode's root is the creator of screen 0x10000017 "
                 "(game dialogs: 1 kind registered)");
    const auto created = log.find("GameUIFlow: created; ");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(registered, std::string::npos) << log;
    ASSERT_NE(created, std::string::npos) << log;
    EXPECT_LT(started, registered);
    EXPECT_LT(registered, created);
    // Once, and without a character in the world the root itself is never made.
    EXPECT_EQ(log.find("gmPVPGameplayUI: the alternate", registered + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("gmPVPGameplayUI: listening to"), std::string::npos) << log;
}

TEST_F(ClientRunStartup, theWebCoreShouldStartOnTheNullBackEndAsTheDisplaysLastStepAndStopAfterTheUserInterface)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto routed = log.find("UIElementManager: pointer and UI actions are routed into the element tree");
    const auto started = log.find("UIWebCore: the web core started on the null back end (version ");
    const auto released = log.find("UIElementManager: the user interface was released");
    const auto stopped = log.find("UIWebCore: the web core was shut down");
    ASSERT_NE(routed, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(released, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_NE(log.find("pages under \"asset://Morvane/\"", started), std::string::npos) << log;
    // The page notices go to the client's listeners; the game's popup host takes pages' windows;
    // the client's process kind lets web views be made.
    const auto wired = log.find("UIWebCore: page calls raise notice 193 and the page \"bardo.html\" notice 205; the "
                                "web popup host is installed; world property 2730 allows popups: yes; this process "
                                "may make web views: yes");
    ASSERT_NE(wired, std::string::npos) << log;
    EXPECT_LT(started, wired);
    EXPECT_NE(log.find("UIElementManager: colour pickers read their palettes from the archives' pictures"),
              std::string::npos)
        << log;
    EXPECT_LT(routed, started);
    EXPECT_LT(released, stopped);
}

TEST_F(ClientRun, theSkinsShouldLoadAsTheUserInterfaceStartsFromThePreferencesFolder)
{
    // A skin the player installed; the data set names no art assets, so it maps nothing and
    // is dropped, and the data carries no base mappings either.
    const std::string skins = m_home.DataHome() + "/Qorin/ui/skins/plain";
    std::filesystem::create_directories(skins);
    std::ofstream(skins + "/SkinDefinition.xml") << "<Skin><SkinName Name='plain'/>"
                                                    "<Mapping ArtAssetID='Art_Button' FileName='b.png'/></Skin>";
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-maxframes", "3"}), 0) << Output();
    const std::string log = Log();
    const auto started = log.find("UIElementManager: the user interface started (root element 0x13");
    const auto none = log.find("UISkinManager: the data holds no base skin mappings; no art is skinned");
    const std::string loadedLine =
        "UISkinManager: 0 base skin mappings, 0 user skins loaded from \"" + m_home.DataHome() +
        "/Qorin/ui/skins\", scale origins written to 0x10001840 and 0x10001841";
    const auto loaded = log.find(loadedLine);
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(none, std::string::npos) << log;
    ASSERT_NE(loaded, std::string::npos) << loadedLine << "\n" << log;
    EXPECT_LT(started, none);
    EXPECT_LT(none, loaded);
}

TEST_F(ClientRunStartup, theFirstScreenShouldBuildItsLayoutsTextAndButtonAndDrawTheText)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto classes = log.find(
        "UIElementManager: layouts make text elements (class 16: yes), scroll bars (5: yes) and buttons (9: yes)");
    const auto built = log.find(
        "UIMainFramework: the first screen built layout 0x22000001: 11 elements, 6 texts (3 buttons, 0 scroll bars)");
    const auto game = log.find("GameUIElement: the first screen built 3 registered game class elements, 1 of them "
                               "query elements");
    // The text entry dialog beside the panel is the built class and binds its input box. (The
    // start-up data set's property table holds no disabled flag, so its submit state is not asked.)
    const auto dialog =
        log.find("TextEntryDialog: the first screen built 1 text entry dialogs, 1 with their input box, ");
    // The survey window below finds its web view and waits, hidden, for a survey request.
    const auto survey = log.find(
        "SurveyWindow: the first screen built 1 survey windows, 1 with their web view, 1 hidden until a survey request");
    // The data set carries no font, so the texts and the buttons' labels draw no glyph.
    const auto drawn = log.find("UIElement_Text: text drawn 5 times (0 glyphs)");
    const auto dialogs = log.find("UIDialogs: dialog requests are served (none open, 0 waiting)");
    ASSERT_NE(classes, std::string::npos) << log;
    ASSERT_NE(dialogs, std::string::npos) << log;
    ASSERT_NE(built, std::string::npos) << log;
    ASSERT_NE(game, std::string::npos) << log;
    ASSERT_NE(drawn, std::string::npos) << log;
    ASSERT_NE(dialog, std::string::npos) << log;
    ASSERT_NE(survey, std::string::npos) << log;
    EXPECT_LT(game, dialog);
    EXPECT_LT(dialog, survey);
    EXPECT_LT(built, game);
    EXPECT_LT(classes, built);
    EXPECT_LT(built, drawn);
    // The built-in controls join the element classes; the first screen makes a list box of them.
    const auto controls =
        log.find("UIElementManager: built-in controls registered: classes 7, 4, 8, 10, 17, 2, 11; web views (12: yes)");
    const auto list =
        log.find("UIMainFramework: the first screen made a list box (class 7) of 1 items in 1 columns and 1 rows");
    const auto menus =
        log.find("UIElementManager: script context menus open as live menus (host installed, menu layout key 4)");
    ASSERT_NE(controls, std::string::npos) << log;
    ASSERT_NE(list, std::string::npos) << log;
    ASSERT_NE(menus, std::string::npos) << log;
    EXPECT_LT(controls, menus);
    EXPECT_LT(classes, controls);
    EXPECT_LT(built, list);
    // No pointer or key reaches the headless run, and the null back end has no input method.
    const auto editing = log.find("UIElement_Text: 0 presses took the keyboard focus, 0 editing actions handled, "
                                  "input method edits off (no input method)");
    ASSERT_NE(editing, std::string::npos) << log;
    EXPECT_LT(drawn, editing);
}

TEST_F(ClientRunStartup, theInputManagerShouldStartWithTheWindowAndStopAtCleanup)
{
    EXPECT_EQ(StartupCode(), 0) << Output();
    const std::string log = Log();
    const auto display = log.find("Initializing display with title");
    // Keyboard, mouse and the virtual device; CI has no joystick or gamepad.
    const auto started = log.find("CInputManager: input started (3 devices, ");
    const auto stopped = log.find("CInputManager: input stopped");
    const auto cleanup = log.find("Device_WIN32::Cleanup: called.");
    ASSERT_NE(display, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to setup direct input."), std::string::npos) << log;
    EXPECT_LT(display, started);
    EXPECT_LT(started, stopped);
    if (cleanup != std::string::npos) {
        EXPECT_LT(cleanup, stopped);
    }
    // The input method option is the bool preference the input layer registers, saved as one.
    const std::string preferences = ReadFile(DocumentsPreferences());
    EXPECT_NE(preferences.find("[International]"), std::string::npos) << preferences;
    EXPECT_NE(preferences.find("UseIME=False"), std::string::npos) << preferences;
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
    // Ctrl-C, kill, a closed terminal and Ctrl-\\ all end the run through the shutdown.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        std::filesystem::remove(LogPath());
        const pid_t pid = Start({"-account", "a", "-host", "h"});
        ASSERT_TRUE(WaitUntilReady(LogPath(), pid)) << signal << Log() << Output();
        ::kill(pid, signal);
        EXPECT_EQ(Wait(pid), 0) << signal << Output();
        EXPECT_NE(Log().find("Device_WIN32::Cleanup: called."), std::string::npos) << signal;
        EXPECT_NE(Log().find(": The data files are closed"), std::string::npos) << signal;
    }
}

// A fault signal in the running client reaches the crash reporter the entry sequence installed:
// its report goes into the client's log, and the run still ends by that signal, so no launcher
// takes the crash for a clean exit.
TEST_F(ClientRun, aFaultInTheRunningClientShouldLeaveTheCrashReportersReportInTheLog)
{
    const struct {
        int signal;
        const char* report;
    } faults[] = {
        {SIGILL, "Program fault: ILLEGAL_INSTRUCTION (0xc000001d)"},
        {SIGABRT, "Program fault: FATAL_APP_EXIT (0x40000015)"},
    };
    for (const auto& fault : faults) {
        std::filesystem::remove(LogPath());
        const pid_t pid = Start({"-account", "a", "-host", "h"});
        ASSERT_TRUE(WaitUntilReady(LogPath(), pid)) << fault.signal << Log() << Output();
        ::kill(pid, fault.signal);
        const int code = Wait(pid);
#if defined(QORIN_ADDRESS_SANITIZER)
        // The sanitizer's handler, which ours passes the fault on to, ends the run with status 1.
        EXPECT_NE(code, 0) << fault.signal;
#else
        EXPECT_EQ(code, 128 + fault.signal) << Output();
#endif
        EXPECT_NE(Log().find(fault.report), std::string::npos) << fault.signal << Log();
    }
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
        {{"-account", "a", "-host", "h", "-maxframes", "abc"}, "The frame limit must be a whole number"},
        {{"-account", "a", "-host", "h", "-maxframes", "-3"}, "The frame limit must be a whole number"},
        {{"-account", "a", "-host", "h", "-viewfrom", "1,3"}, "The view landblock must be given as region,x,y"},
        {{"-account", "a", "-host", "h", "-viewfrom", "0,3,4"}, "The view landblock must be given as region,x,y"},
        {{"-account", "a", "-host", "h", "-viewfrom", "1,255,4"}, "The view landblock must be given as region,x,y"},
        {{"-account", "a", "-host", "h", "-viewfrom", "1,3,4,"}, "The view landblock must be given as region,x,y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 1) << c.text;
        const std::string output = Output();
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
        // The usage list follows the message, and the message box of core string 205 is logged.
        EXPECT_NE(output.find("account"), std::string::npos);
        EXPECT_NE((Log() + output).find("[205]"), std::string::npos) << c.text;
    }
    // Asking for the option list is a failed parse with an empty message: the same report,
    // the same code, so a launcher never takes it for a run.
    const std::vector<std::vector<std::string>> listRequests = {
        {"-?"}, {"/?"}, {"--?"}, {"-account", "a", "-host", "h", "-?help"}};
    for (const auto& args : listRequests) {
        EXPECT_EQ(Run(args), 1) << args.back();
        const std::string both = Log() + Output();
        EXPECT_NE(both.find("account"), std::string::npos) << args.back() << ": the option list";
        EXPECT_NE(both.find("[205]"), std::string::npos) << args.back();
        EXPECT_NE(both.find("Invalid Command-line"), std::string::npos) << args.back() << both;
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
    {
        std::ofstream(folder + "/UserPreferences.ini") << "[Net]\r\nConnectionSpeed=100\r\n";
    }
    ASSERT_TRUE(clcachetest::BuildClientSet(folder, clcachetest::ClientStartupLayout()));
    EXPECT_EQ(Run({"-cwd", folder, "-account", "a", "-host", "h", "-maxframes", "1"}), 0) << Output();
    EXPECT_NE(ReadFile(folder + "/UserPreferences.ini").find("ConnectionSpeed=100"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(DocumentsPreferences()));
}

// ---- what a person running the client meets

TEST_F(ClientRun, startUpFailuresShouldSayWhatFailedOnTheTerminal)
{
    const std::string empty = m_home.Path("empty");
    std::filesystem::create_directories(empty);
    Options terminal;
    terminal.terminal = true;
    EXPECT_EQ(Run({"-cwd", empty, "-account", "a", "-host", "h", "-maxframes", "3"}, terminal), 1);
    const std::string text = TerminalText();
    EXPECT_NE(text.find("Error [201]: The game data files could not be opened."), std::string::npos) << text;
    EXPECT_EQ(text.find("corestrings.dll"), std::string::npos) << "the English texts ship with the program";
    EXPECT_NE(text.find("Start-up failed; the log file " + LogPath() + " has the details."), std::string::npos) << text;
}

TEST_F(ClientRun, aMissingLanguageFileShouldBeNamedOnTheTerminal)
{
    std::filesystem::remove(m_home.Path("work/client_local_English.dat"));
    Options terminal;
    terminal.terminal = true;
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-maxframes", "3"}, terminal), 1);
    const std::string text = TerminalText();
    EXPECT_NE(text.find("The data file of the language English could not be opened."), std::string::npos) << text;
    EXPECT_NE(text.find("[202]"), std::string::npos) << text;
    EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    EXPECT_NE(Log().find("Client error 202: The data file of the language English could not be opened."),
              std::string::npos)
        << Log();
}

TEST_F(ClientRun, aDamagedGrammarRecordShouldBeNamedInTheLog)
{
    const std::string folder = m_home.Path("damaged");
    std::filesystem::create_directories(folder);
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    bool cut = false;
    for (datfiletest::BuildFile& file : layout.localFiles)
        if (file.id == 0x58000000u) {
            file.bytes.resize(10); // the record's id and a few bytes of its first field
            cut = true;
        }
    ASSERT_TRUE(cut);
    ASSERT_TRUE(clcachetest::BuildClientSet(folder, layout));
    EXPECT_EQ(Run({"-cwd", folder, "-account", "a", "-host", "h", "-maxframes", "3"}), 1) << Output();
    EXPECT_NE(Log().find("The language grammar cannot be loaded: record 0x58000000 is damaged: its 10 bytes"),
              std::string::npos)
        << Log();
}

TEST_F(ClientRun, dataFilesInUseByAnotherClientShouldNameThatClient)
{
    const pid_t first = Start({"-account", "a", "-host", "h"});
    ASSERT_TRUE(WaitUntilReady(LogPath(), first)) << Log() << Output();
    const std::string secondLog = m_home.StateHome() + "/Qorin/qorin_2.log";
    EXPECT_EQ(Wait(Start({"-account", "a", "-host", "h", "-maxframes", "3"})), 1);
    ::kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
    const std::string log = ReadFile(secondLog);
    EXPECT_NE(log.find("client_general.dat\" cannot be opened: another running client has it open (process " +
                       std::to_string(first) + ", instance 1)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": Failed to open the dat files!"), std::string::npos) << log;
    EXPECT_TRUE(LockFiles().empty());
}

TEST_F(ClientRun, dataFilesThatCannotBeWrittenShouldBeUsedReadOnly)
{
    const std::string work = m_home.Path("work");
    for (const auto& entry : std::filesystem::directory_iterator(work))
        if (entry.path().extension() == ".dat") ::chmod(entry.path().c_str(), 0444);
    ::chmod(work.c_str(), 0555);
    Options options;
    options.withoutFileAccess = true;
    const int code = Run({"-account", "a", "-host", "h", "-maxframes", "3"}, options);
    ::chmod(work.c_str(), 0755);
    if (code == kCannotDropFileAccess) GTEST_SKIP() << "running as root without the right to give up file access";
    EXPECT_EQ(code, 0) << Output() << Log();
    EXPECT_NE(Log().find("client_general.dat\" cannot be written (permission denied): it is open read-only"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find(": Client ready"), std::string::npos) << Log();
}

TEST_F(ClientRun, anUnreadableDataFileShouldBeNamedWithTheReason)
{
    ::chmod(m_home.Path("work/client_gamelogic.dat").c_str(), 0);
    Options options;
    options.withoutFileAccess = true;
    const int code = Run({"-account", "a", "-host", "h", "-maxframes", "3"}, options);
    if (code == kCannotDropFileAccess) GTEST_SKIP() << "running as root without the right to give up file access";
    EXPECT_EQ(code, 1) << Output();
    EXPECT_NE(Log().find("client_gamelogic.dat\" cannot be opened: permission denied"), std::string::npos) << Log();
}

TEST_F(ClientRun, aDisplayWithoutAServerShouldRunHeadlessAndSaySo)
{
    Options options;
    options.headless = false;
    options.display = ":4093";
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-maxframes", "3"}, options), 0) << Output();
    EXPECT_NE(Output().find("The display ':4093' cannot be opened ("), std::string::npos) << Output();
    EXPECT_NE(Output().find("running headless, without a window"), std::string::npos) << Output();
}

// An idle headless client waits between frames instead of spinning: over two idle seconds
// it uses a small part of one processor (it used all of one when every frame cleared its
// depth buffer at full speed).
TEST_F(ClientRun, anIdleHeadlessClientShouldLeaveTheProcessorAlone)
{
    const pid_t pid = Start({"-account", "a", "-host", "h"});
    ASSERT_TRUE(WaitUntilReady(LogPath(), pid)) << Log() << Output();
    auto cpuTicks = [pid]() {
        std::istringstream fields(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
        std::string field;
        long long ticks = 0;
        for (int i = 1; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::atoll(field.c_str());
        return ticks;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // start-up work settles
    const long long before = cpuTicks();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long long used = cpuTicks() - before;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0);
    const double share = static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
    EXPECT_LT(share, 0.5) << "share of one processor while idle";
}

// ---- what a launcher, a pipe or a service reads on standard error

class ClientRunThroughPipe : public ClientRun {
protected:
    // Runs the client with its standard output and error going into a pipe; what it wrote.
    std::string RunThroughPipe(std::vector<std::string> args, int expectedCode)
    {
        Options piped;
        piped.outputPipe = true;
        EXPECT_EQ(Run(std::move(args), piped), expectedCode);
        return TerminalText();
    }

    static std::size_t Occurrences(const std::string& text, const std::string& what)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++count;
        return count;
    }
};

TEST_F(ClientRunThroughPipe, aFailedStartUpShouldSayWhyOnceWithItsNumberOnceAndWhereTheLogIs)
{
    const std::string empty = m_home.Path("empty");
    std::filesystem::create_directories(empty);
    const std::string text = RunThroughPipe({"-cwd", empty, "-account", "a", "-host", "h", "-maxframes", "3"}, 1);
    EXPECT_EQ(Occurrences(text, "Error [201]: The game data files could not be opened."), 1u) << text;
    EXPECT_EQ(Occurrences(text, "[201]"), 1u) << text;
    EXPECT_NE(text.find("Start-up failed; the log file " + LogPath() + " has the details."), std::string::npos) << text;
}

TEST_F(ClientRunThroughPipe, aTicketUnderAMissingKeyShouldNameTheKey)
{
    const std::string text =
        RunThroughPipe({"-account", "a", "-host", "h", "-glsticket", "Software\\Nobody\\Ticket", "-maxframes", "1"}, 1);
    EXPECT_NE(text.find("Inaccessible GLS Ticket: no ticket is stored under the key 'Software\\Nobody\\Ticket'"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Start-up failed; the log file"), std::string::npos) << text;
}

TEST_F(ClientRunThroughPipe, aLogonWithoutTheServersKeyShouldNameTheSetting)
{
    const std::string text = RunThroughPipe({"-account", "a", "-host", "127.0.0.1", "-maxframes", "5"}, 0);
    EXPECT_NE(text.find("Logon failed: ServerPublicKey is not set: "), std::string::npos) << text;
    EXPECT_NE(text.find(m_home.ConfigHome() + "/Qorin/registry.ini"), std::string::npos) << text;
    EXPECT_EQ(text.find("the logon could not begin"), std::string::npos) << text;
}

TEST_F(ClientRunThroughPipe, aDamagedDataFileShouldBeNamed)
{
    const std::string folder = m_home.Path("damaged");
    std::filesystem::create_directories(folder);
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    for (datfiletest::BuildFile& file : layout.localFiles)
        if (file.id == 0x58000000u) file.bytes.resize(10);
    ASSERT_TRUE(clcachetest::BuildClientSet(folder, layout));
    const std::string text = RunThroughPipe({"-cwd", folder, "-account", "a", "-host", "h", "-maxframes", "3"}, 1);
    EXPECT_EQ(Occurrences(text, "The language grammar cannot be loaded: record 0x58000000 is damaged"), 1u) << text;
    EXPECT_NE(text.find("Start-up failed; the log file " + LogPath() + " has the details."), std::string::npos) << text;
}

// A machine without a sound device: the sound library (asked for its ALSA back end, which finds
// no card here) and ALSA print their own messages while they look. The log keeps each of them;
// standard error gets one line of ours that says sound is off and why, and the run goes on.
TEST_F(ClientRunThroughPipe, withoutASoundDeviceTheLibrarysMessagesShouldGoToTheLogAndOneLineToStandardError)
{
    Options options;
    options.outputPipe = true;
    options.environment = {{"ALSOFT_DRIVERS", "alsa"}, {"ALSOFT_CONF", "/dev/null"}};
    EXPECT_EQ(Run({"-account", "a", "-host", "h", "-maxframes", "3"}, options), 0) << TerminalText();
    const std::string log = Log();
    if (log.find("SoundManager: no sound device opened") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound device the library could open";
    const std::string output = TerminalText();
    EXPECT_EQ(Occurrences(output, "Sound is off: no sound device could be opened"), 1u) << output;
    // (Our line quotes the library's last word on why; no line of the library's own is there.)
    EXPECT_EQ(output.find("\nALSA lib"), std::string::npos) << output;
    EXPECT_EQ(output.find("\nAL lib"), std::string::npos) << output;
    EXPECT_NE(output.rfind("ALSA lib", 0), 0u) << output;
    EXPECT_NE(output.rfind("AL lib", 0), 0u) << output;
    EXPECT_NE(log.find("Sound library: "), std::string::npos) << log;
}
