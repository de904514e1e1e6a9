/*
 * Drives the application object through command line, start-up, frames and shutdown, with
 * LoggingServices writing each service call by name into one list that the tests compare. A
 * fixture gives each test a temporary home, a capturing log sink and freshly reset global state,
 * and its MakeClient builds the client on those services. Most checks are about order, so a test
 * clears the list just before the stage it cares about. Later tests also send notices and cache
 * codes and look at what reaches the client, the services or a listener. A client that was
 * initialized is shut down inside the test body, before the fixture releases it.
 */
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/app/gmClient.h"
#include "shell/client/ClientFakes.h"
#include "shell/client/LoggingServices.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/client/TriggerScheduler.h"
#include "shell/report/ClientLogon.h"
#include "shell/report/LogonMessages.h"
#include "shell/report/ReportTestSupport.h"
#include "core/console/Console.h"
#include "shell/device/Device_WIN32.h"
#include "shell/prefs/Preferences.h"
#include "support/TempHome.h"

using namespace clienttest;

namespace {

// Takes the place of the device's sleep function, so frames run by these tests do not really wait.
bool NoSleep(std::uint32_t)
{
    return false;
}

} // namespace

// The members' order matters: m_services is built on m_calls, so the list has to be declared
// first.
class ClientLifeTest : public ::testing::Test {
protected:
    ClientLifeTest() : m_services(m_calls)
    {
        // The log system has to exist before a sink can be added to it.
        LogSystem::CreateEmpty();
        m_sink = new CapturingSink();
        m_sinkId = LogAddSink(kLogChannelDefault, m_sink);
        m_savedDirectory = std::filesystem::current_path();
        // The process moves into a directory inside the temporary home, so files written with
        // relative paths do not land where the tests were started. The directory is made first
        // because current_path throws if it is missing.
        std::filesystem::create_directories(m_home.Path("work"));
        std::filesystem::current_path(m_home.Path("work"));
        // The device, quit and console states are global to the process, so what an earlier test
        // left there would otherwise carry over into this one.
        Device_WIN32::ResetForTesting();
        Device_WIN32::SetSleepFunctionForTesting(&NoSleep);
        ResetClientQuitForTesting();
    }
    ~ClientLifeTest() override
    {
        // The client goes first, while the services, the sink and the log system it may still use
        // exist. Left to the member's own destructor, it would be released only after this body
        // had destroyed the log system.
        m_client.reset();
        // The client's start reads the preferences file of an empty home and so marks them unread;
        // left so, the next test's render start would detect the graphics quality and overwrite the
        // render options that test chose.
        PreferencesLoaded = m_savedPreferencesLoaded;
        Device_WIN32::SetSleepFunctionForTesting(nullptr);
        Device_WIN32::ResetForTesting();
        GetDeviceNeighbours().createRenderDevice = nullptr;
        Clock::ResetForTesting();
        ResetClientQuitForTesting();
        // Moves out of the work directory while m_home, a member, still exists.
        std::filesystem::current_path(m_savedDirectory);
        Console::ResetForTesting();
        // The sink is taken out of the log before the fixture's own reference is dropped, and the
        // log system goes last.
        LogRemoveSink(m_sinkId);
        m_sink->Release();
        LogSystem::Destroy();
    }

    // Builds a client with a fixed account and host, followed by the given options. Each call
    // replaces the previous client, so a reference from an earlier call dangles afterwards.
    // Initialize is left to the test, which may still want to change the services or the client
    // first.
    gmClient& MakeClient(std::vector<std::string> args = {})
    {
        // The new client is constructed before reset releases the old one, so for a moment both
        // exist.
        m_client.reset(new gmClient());
        // The fixed words go in front, which makes "qorin" argv[0]. With {"-maxframes", "3"} the
        // parser sees seven entries.
        args.insert(args.begin(), {"qorin", "-account", "a", "-host", "h"});
        // The pointers are taken only after the insert, because the insert moves the strings and
        // could leave earlier pointers invalid.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        EXPECT_TRUE(m_client->ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true));
        m_client->SetServices(&m_services);
        return *m_client;
    }

    // The client is given up through Release, not delete.
    struct ClientDeleter {
        void operator()(gmClient* client) const { client->Release(); }
    };

    testsupport::TempHome m_home;
    std::filesystem::path m_savedDirectory;
    // Read when the fixture is constructed, before a client's start can change the flag.
    bool m_savedPreferencesLoaded = PreferencesLoaded;
    CallLog m_calls;
    LoggingServices m_services;
    CapturingSink* m_sink;
    std::int32_t m_sinkId = 0;
    std::unique_ptr<gmClient, ClientDeleter> m_client;
};

// The whole list is compared, so an extra, missing or moved service call fails the test, not just
// a wrong last step.
TEST_F(ClientLifeTest, initializeShouldStartTheServicesInOrderAndSayReadyLast)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    const CallLog expected = {
        "CreateGameSession", "CreateSupportTicketService", "RegisterGameComponentFactory",
        // engine services
        "CreateGlobalEventHandler", "CreateWorldPropertySource", "CreateAccountPropertyProvider", "CreateVoice",
        "CreateObjectMaintenance", "RunGameStartup",
        // members
        "SetUiGameIds", "SubscribeClientNotices", "SetUpPhysicsMemory", "SetGameTimeReference", "StartEntityService",
        "StartTextDataService", "StartObjectMaintenance", "CreateNetworkManager", "InitDataFileCache",
        "LoadTextDataRoot", "PrepareWindowSystem", "PrepareRenderDevice", "CreateSoundManager", "InitWorldManager",
        "InitUserInterface", "CreateUserInterfaceService", "CreateWebViewsAndPeripherals", "StartPhysicsService",
        "RegisterWithObjectMaintenance", "InitVoice", "SubscribeSessionNotices", "SetUpTabooTable",
        // game members
        "StartSupportTicketService", "SubscribeGameNotices", "IsGameSessionReady", "RegisterGameConsoleVariables",
        "StartPeripherals", "StartPluginManager"};
    EXPECT_EQ(m_calls, expected);

    const std::string log = m_sink->All();
    // find returns the first match, and "Client ready\n" is also the tail of the gmClient line. If
    // only that longer line were logged, ready would be gameReady + 24 and the second EXPECT_LT
    // would fail, so the test really demands two lines in this order.
    const auto first = log.find("Initializing client - build version is [");
    const auto ready = log.find("Client ready\n");
    const auto gameReady = log.find("gmClient::AttachMembers Client ready\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(ready, std::string::npos);
    ASSERT_NE(gameReady, std::string::npos);
    EXPECT_LT(first, ready);
    EXPECT_LT(ready, gameReady);
    for (const char* line : {"Initializing the global event handler...\n", "Creating trigger schedulers...\n",
                             "Initializing the network...\n", "Initializing the cache...\n",
                             "Initializing display with title 'Qorin (tm)'...\n",
                             "Initializing the world manager...\n", "Initializing the user interface...\n",
                             "gmClient::AttachMembers Current locale set to "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(TriggerScheduler::Get(), nullptr);
    client.Shutdown();
}

// CloseChatConnection is expected twice: once at the disconnect and again after DeleteVoice.
TEST_F(ClientLifeTest, shutdownShouldUndoStartUpInOrderAndSaveThePreferences)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    // Drops the start-up calls, so the comparison covers shutdown alone.
    m_calls.clear();
    client.Shutdown();
    const CallLog expected = {
        "GameTeardown1", "PluginManagerTeardown", "GameTeardown2", "PeripheralsTeardown", "GameUiTeardown",
        "UnregisterPreferenceItems", "UnsubscribeGameNotices", "DetachReplayBuffer", "ReleaseSupportTicketService",
        // engine: disconnect (chat), then the rest
        "CloseChatConnection", "UnsubscribeSessionNotices", "DeleteVoice", "CloseChatConnection",
        "ReleaseClientCells", "ReleaseTextDataAndTaboo", "ReleaseUserInterface", "ShutdownWorldManager",
        "ShutdownSoundManager", "StopPhysicsService", "StopObjectMaintenance", "CloseNetworkManager",
        "ShutdownWorldPropertySource", "ReleaseAccountPropertyProvider", "StopTextDataService", "StopEntityService",
        "ReleaseGlobalEventHandler", "ShutdownDataFileCache", "ShutdownPhysicsMemory"};
    EXPECT_EQ(m_calls, expected);
    // The file did not exist in the fresh home, so finding it shows that shutdown wrote the
    // preferences.
    EXPECT_TRUE(std::filesystem::exists(m_home.DataHome() + "/Qorin/UserPreferences.ini"));
    EXPECT_EQ(TriggerScheduler::Get(), nullptr);
    EXPECT_FALSE(Device_WIN32::IsInitialized());
    // A second shutdown finds nothing left to stop.
    m_calls.clear();
    client.Shutdown();
    EXPECT_EQ(m_calls, CallLog{});
}

// The first frame runs before logon has begun and must contain no PumpNetwork; the second has the
// flag set.
TEST_F(ClientLifeTest, aFrameShouldRunTheStepsInOrderAndPumpTheNetworkOnlyAfterLogonBegan)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    m_calls.clear();
    EXPECT_EQ(client.UseTime(), 1);
    const CallLog expected = {"SupportTicketFrameStep", "DataFileCacheFrameStep", "UpdateUserInterface",
                              "UpdateWorld",            "GameSessionFrameStep",   "VoiceFrameStep",
                              "RenderFrame"};
    EXPECT_EQ(m_calls, expected);

    m_calls.clear();
    client.SetLogonBegun(true);
    EXPECT_EQ(client.UseTime(), 1);
    // Stops the test before the index below could run past the end of the list.
    ASSERT_GE(m_calls.size(), 2u);
    // The pump takes index 1, where DataFileCacheFrameStep stood in the frame before logon.
    EXPECT_EQ(m_calls[1], "PumpNetwork");
    client.SetLogonBegun(false);
    client.Shutdown();
}

// The frame limit lets exactly three frames run, while a quit asked for before Run ends it with
// none. All three ways return 0.
TEST_F(ClientLifeTest, runShouldEndWhenTheQuitFlagIsSet)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Null where the command line alone ends the run.
        void (*ask)();
        std::uint32_t frames;
    } cases[] = {
        {"frame limit", {"-maxframes", "3"}, nullptr, 3},
        {"signal", {}, [] { RequestClientQuit(); }, 0},
        {"window layer", {}, [] { Device_WIN32::RequestQuit(); }, 0},
    };
    for (const Case& c : cases) {
        gmClient& client = MakeClient(c.args);
        ASSERT_TRUE(client.Initialize()) << c.name;
        // Asked after Initialize and before Run, so the flag is already set when the loop first
        // looks at it.
        if (c.ask != nullptr)
            c.ask();
        EXPECT_EQ(client.Run(), 0) << c.name;
        EXPECT_EQ(client.GetFramesRun(), c.frames) << c.name;
        client.Shutdown();
        // The rows share one fixture, so each has to undo its global state. A quit flag left by
        // the "signal" row would end the "window layer" row for the wrong reason.
        m_client.reset();
        ResetClientQuitForTesting();
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        Clock::ResetForTesting();
    }
}

// Each row breaks one step and expects Initialize to stop right there. Shutdown must then cope
// with a client that is only partly started.
TEST_F(ClientLifeTest, aFailingStartUpStepShouldFailInitializeAndShutdownShouldStillComplete)
{
    struct Case {
        const char* name;
        void (*arrange)(LoggingServices&);
        const char* logged; // null: nothing particular
        const char* lastCall;
    } cases[] = {
        {"cache class missing", [](LoggingServices& s) { s.cache = DataFileCacheResult::ClassMissing; }, nullptr,
         "InitDataFileCache"},
        {"data files", [](LoggingServices& s) { s.cache = DataFileCacheResult::OpenFailed; },
         "Failed to open the dat files!\n", "InitDataFileCache"},
        {"cache language", [](LoggingServices& s) { s.cache = DataFileCacheResult::LanguageFailed; },
         "Failed to set local language for CLCache!\n", "InitDataFileCache"},
        {"text-data root", [](LoggingServices& s) { s.textDataRoot = false; }, nullptr, "LoadTextDataRoot"},
    };
    for (const Case& c : cases) {
        m_calls.clear();
        gmClient& client = MakeClient();
        // The failure is set up before Initialize, which is where the services are asked.
        c.arrange(m_services);
        EXPECT_FALSE(client.Initialize()) << c.name;
        ASSERT_FALSE(m_calls.empty());
        // The failing step being the last entry shows that nothing after it was started.
        EXPECT_EQ(m_calls.back(), c.lastCall) << c.name;
        if (c.logged != nullptr) {
            EXPECT_NE(m_sink->All().find(c.logged), std::string::npos) << c.name;
        }
        EXPECT_EQ(m_sink->All().find("Client ready"), std::string::npos) << c.name;
        // From here the list holds only what shutdown does. The network manager is created before
        // both failing steps, so it has to be closed once in every row.
        m_calls.clear();
        client.Shutdown();
        // Nothing of the display was started, so nothing of it is stopped.
        EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "CloseNetworkManager"), 1) << c.name;
        EXPECT_FALSE(Device_WIN32::IsInitialized()) << c.name;
        m_client.reset();
        // Puts the shared services back to working answers; otherwise the "text-data root" row
        // would already fail at the cache.
        m_services.cache = DataFileCacheResult::Ready;
        m_services.textDataRoot = true;
        // Without this, a message from an earlier row could satisfy the search in a later one.
        m_sink->lines.clear();
        Console::ResetForTesting();
        Clock::ResetForTesting();
    }
}

// A ticket key that cannot be read stops start-up with a log message; the client does not go on
// without the ticket.
TEST_F(ClientLifeTest, anUnreadableTicketKeyShouldFailStartUp)
{
    gmClient& client = MakeClient({"-glsticket", "Software\\Nobody\\Ticket"});
    EXPECT_FALSE(client.Initialize());
    EXPECT_NE(m_sink->All().find("Inaccessible GLS Ticket"), std::string::npos);
    EXPECT_EQ(m_sink->All().find("Client ready"), std::string::npos);
    client.Shutdown();
}

// Ticket data alone is no error: start-up succeeds and simply makes no handler. Adding the
// server's address makes it create and configure exactly one.
TEST_F(ClientLifeTest, ticketDataWithoutAnAuthServerShouldMakeNoTicketHandler)
{
    gmClient& client = MakeClient({"-glsticketdirect", "secret"});
    ASSERT_TRUE(client.Initialize());
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "CreateTicketHandler"), 0);
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "ConfigureTicketHandler"), 0);
    client.Shutdown();

    gmClient& second = MakeClient({"-glsticketdirect", "secret", "-authserverurl", "https://auth"});
    // Cleared after MakeClient, which also released the first client, so the counts belong to the
    // second start alone.
    m_calls.clear();
    ASSERT_TRUE(second.Initialize());
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "CreateTicketHandler"), 1);
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "ConfigureTicketHandler"), 1);
    second.Shutdown();
}

// Goes through start, one frame and shutdown because the voice calls are spread over all three.
TEST_F(ClientLifeTest, voiceOffShouldSkipEveryVoiceStep)
{
    gmClient& client = MakeClient({"-voiceoff"});
    ASSERT_TRUE(client.Initialize());
    client.UseTime();
    client.Shutdown();
    for (const char* call : {"CreateVoice", "InitVoice", "VoiceFrameStep", "DeleteVoice"})
        EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), call), 0) << call;
}

// The rows pair the option with and without "-headless" to show that headless running alone does
// not turn the limiter off.
TEST_F(ClientLifeTest, noFpsLimitShouldTurnTheLimiterOffOnlyWhenGiven)
{
    struct Case {
        std::vector<std::string> args;
        bool sleeps;
    } cases[] = {{{}, true}, {{"-nofpslimit"}, false}, {{"-headless"}, true}, {{"-headless", "-nofpslimit"}, false}};
    for (const Case& c : cases) {
        // The last argument names the row in failure messages; an empty list has no back() to
        // read.
        const std::string name = c.args.empty() ? "none" : c.args.back();
        gmClient& client = MakeClient(c.args);
        ASSERT_TRUE(client.Initialize()) << name;
        // The client's own answer and the console variable checked below have to agree.
        EXPECT_EQ(client.IsFrameRateLimitOff(), !c.sleeps) << name;
        // The background rate is left as it was: with the option given the limiter ignores it.
        for (const auto& [variable, text] : {std::pair<const char*, const char*>{"Device.SleepEveryFrame",
                                                                                 c.sleeps ? "True" : "False"},
                                             {"Device.InactiveSleepMaxFPS", "16"}}) {
            ConsoleEntry* entry = nullptr;
            ASSERT_TRUE(Console::FindVariable(variable, entry) && entry != nullptr && entry->AsValue() != nullptr)
                << name << " " << variable;
            RefString value;
            entry->AsValue()->GetValueText(value);
            EXPECT_STREQ(value.CStr(), text) << name << " " << variable;
            // Neither variable may count as a preference, whether or not the option was given.
            EXPECT_FALSE(entry->AsValue()->IsPreference()) << name << " " << variable;
        }
        client.Shutdown();
        // The next row builds its client against fresh device, console and clock state, so a value
        // set by "-nofpslimit" cannot leak into it.
        m_client.reset();
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        Clock::ResetForTesting();
    }
}

// A session that is not ready does not fail start-up. It is released once, and later frames leave
// its step out.
TEST_F(ClientLifeTest, aGameSessionThatIsNotReadyShouldBeReleased)
{
    m_services.gameSessionReady = false;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "ReleaseGameSession"), 1);
    m_calls.clear();
    client.UseTime();
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "GameSessionFrameStep"), 0);
    client.Shutdown();
}

// The folder is found by replacing the file name in the preferences path: ".../elsewhere/my.ini"
// gives ".../elsewhere/Plugins". With no "-prefs" the same rule applies to the default file under
// Qorin.
TEST_F(ClientLifeTest, thePluginFolderShouldBeBesideThePreferencesFile)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    EXPECT_EQ(m_services.pluginFolder, m_home.DataHome() + "/Qorin/Plugins");
    client.Shutdown();

    gmClient& second = MakeClient({"-prefs", m_home.Path("elsewhere/my.ini")});
    ASSERT_TRUE(second.Initialize());
    EXPECT_EQ(m_services.pluginFolder, m_home.Path("elsewhere/Plugins"));
    second.Shutdown();
}

// The archive form is a length followed by the characters, with no closing zero: "abc" becomes the
// byte 3 and three letters, four bytes in all. The connection is made here without Initialize.
TEST_F(ClientLifeTest, theTicketShouldReachTheConnectionAsAnArchiveString)
{
    gmClient& client = MakeClient({"-glsticketdirect", "abc"});
    ASSERT_TRUE(client.CreateNetworkConnection());
    const BufferSlice& blob = m_services.ticketBlob;
    ASSERT_EQ(blob.GetLength(), 4u);
    const std::uint8_t* bytes = blob.GetData();
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 1), 3), "abc");
}

// No language and an unknown language both end at 2, but only the unknown one is logged. The check
// for no message therefore has to come before the "klingon" client is made.
TEST_F(ClientLifeTest, theLanguageShouldFallBackToTheDefault)
{
    EXPECT_EQ(MakeClient().GetLanguage(), 2u);
    EXPECT_EQ(m_sink->All().find("Unable to load language"), std::string::npos);
    EXPECT_EQ(MakeClient({"-language", "klingon"}).GetLanguage(), 2u);
    EXPECT_NE(m_sink->All().find("Unable to load language klingon from dat files.\n"), std::string::npos);
    RefString locale;
    MakeClient().GetLocaleName(locale);
    EXPECT_STREQ(locale.CStr(), "en-US");
}

// A German numeric locale would use a comma as the decimal sign, and strtod would then stop at the
// dot and read "1.5" as 1. Start-up must leave number parsing as it is even when German is chosen.
TEST_F(ClientLifeTest, startUpShouldLeaveTheNumericLocaleAlone)
{
    gmClient& client = MakeClient({"-language", "german"});
    ASSERT_TRUE(client.Initialize());
    // With a null name setlocale only reports the current setting and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    client.Shutdown();
}

// ---------------------------------------------------------------- notices and cache listeners

namespace {

// A listener that keeps the text of each notice in order of arrival, so a test can see what was
// shown and how often.
class RecordingTextDisplay final : public ECM_Text {
public:
    void RecvNotice_00000005(std::uint32_t, std::uint32_t, StringInfo* text) override
    {
        texts.push_back(text->GetRawLiteral());
    }
    std::vector<RefWString> texts;
};

// The notices take a pointer to the StringInfo, so callers keep the result in a named variable for
// the length of the send.
StringInfo LiteralText(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

} // namespace

// A send returns true while the client listens and false once shutdown has unsubscribed it. That
// lets the test check both halves with the same notices.
TEST_F(ClientLifeTest, sessionNoticesShouldReachTheApplicationObjectUntilShutdown)
{
    // Local to the test, so it is gone before the fixture releases the client. The Shutdown in the
    // body makes the client unsubscribe while the sources still exist.
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    m_calls.clear();

    // Only the first string arrives as the client's text.
    EXPECT_TRUE(ECM_Session::SendNotice_0000001E(RefString("ticket-text"), RefString("other")));
    EXPECT_EQ(m_services.clientText, RefWString(u"ticket-text"));

    // The id is printed as sixteen hexadecimal digits, so 0x1234 appears with twelve leading
    // zeros.
    EXPECT_TRUE(ECM_Session::SendNotice_00000025(0x1234, 1));
    // Said on the console, where the player typed the request.
    EXPECT_NE(std::string(Console::GetHistory().CStr()).find("Character 0x0000000000001234 removal failed\n"),
              std::string::npos);

    StringInfo status = LiteralText(u"Connecting");
    EXPECT_TRUE(ECM_Session::SendNotice_00000018(&status));
    EXPECT_EQ(*client.GetStatusText(), RefWString(u"Connecting"));

    // The session's request adds the game layer's step; the client notice does not.
    EXPECT_TRUE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_TRUE(ECM_Client::SendNotice_000000C3(0));
    // The first entry comes from the ticket text, the next three from the session's login notice
    // and the last two from the client notice. The failed removal and the status text make no
    // service call.
    const CallLog expected = {"SendClientText", "ComputeRecommendedQuality(false)", "SendSystemProfile3",
                              "RunGameProfileStep", "ComputeRecommendedQuality(false)", "SendSystemProfile3"};
    EXPECT_EQ(m_calls, expected);
    EXPECT_EQ(m_services.profileFacts.platformCode, 1u);

    // From here every send must find no listener, and the list must stay empty.
    client.Shutdown();
    m_calls.clear();
    EXPECT_FALSE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_FALSE(ECM_Session::SendNotice_0000001E(RefString("t"), RefString()));
    EXPECT_FALSE(ECM_Client::SendNotice_000000C3(0));
    StringInfo text = LiteralText(u"late");
    EXPECT_FALSE(ECM_Text::SendNotice_00000005(1, 0, &text));
    EXPECT_TRUE(m_calls.empty());
}

// The quality the render device detects (at its first start, or from the options' auto-detect
// button) reaches the application object, which reports the recommendation to the server.
TEST_F(ClientLifeTest, theRenderDevicesDetectedQualityShouldReachTheSystemProfileReport)
{
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    RenderEngineDevice device;
    m_calls.clear();
    // The level itself does not appear in the log. What counts is that the notice causes the same
    // two calls as client notice 000000C3.
    GetRenderNeighbours().SendQualityNotice(4);
    const CallLog expected = {"ComputeRecommendedQuality(false)", "SendSystemProfile3"};
    EXPECT_EQ(m_calls, expected);
    client.Shutdown();
}

// After a data download that the game's session service does not accept (none is registered
// here), the application object tells the game UI of error -101 through session notice 0x31.
TEST_F(ClientLifeTest, aRefusedSessionAfterADataDownloadShouldReachTheGameUiAsItsErrorNotice)
{
    struct ErrorListener final : ECM_Session {
        // The notice carries the code unsigned, so -101 arrives as 4294967195 and the cast turns
        // it back.
        void RecvNotice_00000031(std::uint32_t code) override { codes.push_back(static_cast<std::int32_t>(code)); }
        std::vector<std::int32_t> codes;
    };
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    ErrorListener listener;
    ASSERT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_00000031, &listener));
    client.OnCacheNotice(3, 0);
    EXPECT_TRUE(listener.codes.empty()) << "only the download-finished code";
    client.OnCacheNotice(4, 0);
    EXPECT_EQ(listener.codes, std::vector<std::int32_t>{-101});
    // The listener lives on the stack, so it has to leave the subscription before the test
    // returns.
    ECM_Session::Unsubscribe(ECM_Session::kId_00000031, &listener);
    client.Shutdown();
}

// A finished data download lets the program's services go through their data in the order
// in which each step reads what the one before let go; any other notice code leaves them be.
TEST_F(ClientLifeTest, aDataDownloadShouldFlushAndRereadThroughTheProgramsServicesInOrder)
{
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    m_calls.clear();
    // Code 3 must do nothing at all; only code 4 starts the four steps.
    client.OnCacheNotice(3, 0);
    EXPECT_EQ(m_calls, CallLog{});
    client.OnCacheNotice(4, 0);
    const CallLog expected = {"FlushTextDataCaches", "FlushDatabase", "RereadTextData", "RefreshSound"};
    EXPECT_EQ(m_calls, expected);
    client.Shutdown();
}

// "rcmd" without a server of the world's runs on the server the program's services say the
// client is on.
TEST_F(ClientLifeTest, aRemoteCommandShouldGoToTheServicesCurrentServer)
{
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    // The id has bits set above the low 32, so a path that cut it to 32 bits would deliver 5 and
    // fail.
    m_services.currentServer = 0x0700000000000005ull;
    {
        // Collects what is sent while the block lasts; the message is examined inside it and the
        // client shut down after it.
        reporttest::DispatcherScope scope;
        EXPECT_TRUE(ClientLogon::RemoteCommand({RefString("who")}));
        ASSERT_EQ(scope->sent.size(), 1u);
        EXPECT_EQ(static_cast<RemoteCommandMessage*>(scope->sent[0].message)->serverId, 0x0700000000000005ull);
    }
    client.Shutdown();
}

// The buffer records chat text as it passes and sends it again on the game notice. The display is
// subscribed to the same text notice, so it sees both the first sending and the replay.
TEST_F(ClientLifeTest, theReplayBufferShouldReplayChatTextOnTheGameNotice)
{
    NoticeTestSources sources;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    RecordingTextDisplay display;
    ECM_Text::Subscribe(ECM_Text::kId_00000005, &display);

    StringInfo text = LiteralText(u"hello");
    ECM_Text::SendNotice_00000005(1, 0, &text);
    EXPECT_EQ(client.GetReplayBuffer().Count(), 1u);
    // Forgets the first sending, so the single "hello" expected below can only come from the
    // replay.
    display.texts.clear();
    EXPECT_TRUE(ECM_Game59::SendNotice_10000005(0));
    const std::vector<RefWString> expected = {RefWString(u"hello")};
    EXPECT_EQ(display.texts, expected);

    // The display is a local, so it is unsubscribed before it goes out of scope.
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, &display);
    client.Shutdown();
}

// Start-up adds the client's own registration to the cache, and shutdown takes it out and clears
// its owner. Adding it a second time in between is refused.
TEST_F(ClientLifeTest, theCacheRegistrationShouldJoinTheCacheAtStartUpAndLeaveBeforeItCloses)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(m_services.cacheListeners.Count(), 1u);
    EXPECT_EQ(m_services.cacheListeners[0], &client.GetCacheRegistration());
    EXPECT_FALSE(client.AddCacheListener(client.GetCacheRegistration()));

    client.Shutdown();
    EXPECT_EQ(m_services.cacheListeners.Count(), 0u);
    EXPECT_EQ(client.GetCacheRegistration().GetOwner(), nullptr);
}

TEST_F(ClientLifeTest, cacheListenersShouldBeAddedAndRemovedThroughTheApplicationObject)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    CacheListenerRegistration other;
    ASSERT_TRUE(client.AddCacheListener(other));
    ASSERT_EQ(m_services.cacheListeners.Count(), 2u);
    // Removing the first entry moves the other down to index 0. A second removal of the same
    // registration returns false.
    EXPECT_TRUE(client.RemoveCacheListener(client.GetCacheRegistration()));
    EXPECT_EQ(m_services.cacheListeners[0], &other);
    EXPECT_FALSE(client.RemoveCacheListener(client.GetCacheRegistration()));
    // This registration is a local, so it is removed before the test ends.
    EXPECT_TRUE(client.RemoveCacheListener(other));
    client.Shutdown();
}

// An absent cache is a valid way to run, unlike ClassMissing, which fails start-up. Listeners are
// refused and keep no owner, yet the cache status still reads true.
TEST_F(ClientLifeTest, withoutADataFileCacheListenersShouldBeRefused)
{
    m_services.cache = DataFileCacheResult::Absent;
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.Initialize());
    CacheListenerRegistration other;
    EXPECT_FALSE(client.AddCacheListener(other));
    EXPECT_FALSE(client.RemoveCacheListener(other));
    EXPECT_EQ(other.GetOwner(), nullptr);
    EXPECT_TRUE(client.GetCacheStatus());
    client.Shutdown();
}

// Code 4 loads the key map whether or not a reload is pending, while the game reload also needs
// the pending flag. Code 3 does neither, even with the flag set.
TEST_F(ClientLifeTest, aFinishedDataExchangeShouldReloadTheKeyMapAndThePendingGameData)
{
    struct Case {
        std::uint32_t code;
        bool reloadPending;
        bool keymapLoaded;
        bool gameReloaded;
    };
    const Case cases[] = {{4, true, true, true}, {4, false, true, false}, {3, true, false, false}};
    for (const Case& c : cases) {
        CallLog keys;
        FakeKeyMapInput input(keys);
        gmClient& client = MakeClient();
        // Set before Initialize, so the input is in place when the cache code arrives.
        client.SetKeyMapInput(&input);
        ASSERT_TRUE(client.Initialize());
        m_calls.clear();
        m_services.gameReloadPending = c.reloadPending;

        // Sent through the registration that start-up added, the way the cache would reach the
        // client.
        m_services.cacheListeners[0]->Notify(c.code, 0);

        EXPECT_EQ(client.IsKeymapInitialized(), c.keymapLoaded) << c.code;
        EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "RunGameReload"), c.gameReloaded ? 1 : 0) << c.code;
        client.Shutdown();
        // The input lives only for this pass of the loop, so the client lets go of it before it is
        // destroyed.
        client.SetKeyMapInput(nullptr);
        m_client.reset();
    }
}
