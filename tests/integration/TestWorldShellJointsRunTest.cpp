// The application shell's joints as the running client makes them against the test world:
// "-safe" reaches the display device and the render front end, the logon names the protocol
// generation and the data files it was built for, a ticket read from the registry is published
// to the account properties, a configured chat server is where the chat logon goes, and a ticket
// renewed during the session reaches the chat reconnect and the game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldNameFilter.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/social/TestWorldChat.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kShellStepLimit = std::chrono::milliseconds(60s);
constexpr char kWorldFirstDrawn[] = "StartupCharacterEntry: the first frame of the world was drawn";
// The launcher's ticket, in the settings store where "-glsticket" points.
constexpr char kTicketKey[] = "Software\\QorinTest\\Launcher";
constexpr char kTicket[] = "launcher-ticket-5e1f";

class TestWorldShellJoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini",
                                     "[Software\\Morvane\\Qorin]\nServerPublicKey=" + m_server.GetPublicKeyText() +
                                         "\n[" + kTicketKey + "]\nTicket=" + kTicket + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    // until: the log line the run waits for before it ends.
    void RunUntilTheFirstFrame(std::vector<std::string> extra, const char* until = kWorldFirstDrawn)
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        if (m_before) m_before();
        m_server.Start();
        std::vector<std::string> arguments = {"-account", "tester", "-host", "127.0.0.1", "-port",
                                              std::to_string(m_server.GetPort())};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(testsupport::WaitForText(LogPath(), until, m_client, kShellStepLimit)) << Everything();
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kShellStepLimit), 0) << Everything();
    }

    std::function<void()> m_before; // what the server queues besides the session
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldShellJoints, theCommandLinesSettingsShouldReachTheirOwners)
{
    ASSERT_NO_FATAL_FAILURE(RunUntilTheFirstFrame(
        {"-safe", "-glsticket", kTicketKey, "-chatserver", "127.0.0.1:2901"}));
    const std::string log = testsupport::ReadWholeFile(LogPath());

    // "-safe": the display device and the render front end both go back to their safe values.
    EXPECT_NE(log.find("Display settings are at their safe values"), std::string::npos) << log;
    EXPECT_NE(log.find("Render options are at their safe values"), std::string::npos) << log;

    // The logon carries the compatibility version and the data files' version stamp.
    const std::string version = m_server.GetLogonVersion();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(061004_netver:8089; didver:[0-9A-F-]{36} : [0-9]+)")))
        << version;

    // The server the logon reached is the client's current server, the one "rcmd" runs on.
    EXPECT_NE(log.find("Network: the current server is 0x07000000"), std::string::npos) << log;

    // The registry's ticket becomes account property 394; the log never shows the ticket.
    EXPECT_NE(log.find("Session ticket from the registry: account property 394 set"), std::string::npos) << log;
    EXPECT_EQ(Everything().find(kTicket), std::string::npos);

    // The logon's first connection step makes the game's performance reporter, which follows
    // the world properties the server sets its intervals with.
    EXPECT_NE(log.find("Performance reports: the game's reporter follows world properties 2759, 2760, 2761 and "
                       "0x10002A90"),
              std::string::npos)
        << log;
    // Its data counter is the database's running load time, not a constant.
    EXPECT_NE(log.find("Performance reports: the data counter is the database's load time ("), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Performance reports: the data counter is the database's load time (0 ms so far), without"),
              std::string::npos)
        << log;

    // As the player's session begins the data-file cache tells the server its resource sets.
    EXPECT_NE(log.find("Data-file cache: the resource sets were told to the server as the session began"),
              std::string::npos)
        << log;
    const std::vector<std::uint32_t> sent = m_server.GetClientMessageTypes();
    EXPECT_NE(std::find(sent.begin(), sent.end(), clmsg::kResourceSets), sent.end())
        << "no resource-set state reached the server";

    // The chat logon goes to the configured chat server.
    EXPECT_NE(log.find(": Chat logon scheduled for 127.0.0.1:2901"), std::string::npos) << log;
    EXPECT_EQ(log.find(": Chat logon not started"), std::string::npos) << log;
}

// A ticket the launcher renewed during the session reaches both logons: when the chat connection
// drops, the chat logon's renewal check reads the new ticket from the launcher's key, the chat
// client's reconnect carries it, and the session listener hands it on to the game server as the
// client text message.
TEST_F(TestWorldShellJoints, aRenewedTicketShouldReachTheChatReconnectAndTheGameServer)
{
    constexpr char kRenewed[] = "renewed-ticket-7a20";
    std::mutex textLock;
    std::vector<std::string> texts; // the client texts the game server heard
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (typeId != Msg_0154::kTypeId) return;
        auto* message = new Msg_0154();
        HRESULT status = S_OK;
        message->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(),
                               true, true);
        if (SUCCEEDED(status)) {
            std::lock_guard<std::mutex> lock(textLock);
            texts.push_back(RefString::FromWideAnsi(message->text.CStr()).CStr());
        }
        message->Release();
    });
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(testworld::WriteChatSettings(Work(), chat.GetPort()));
    testworld::QueueTestWorldChat(chat, LogPath());
    chat.HearTheNextLogonAfterClose();
    chat.Start();
    testworld::QueueTestWorldSession(m_server);
    m_server.Start();
    std::vector<std::string> arguments = {"-account",   "tester",  "-host",
                                          "127.0.0.1",  "-port",   std::to_string(m_server.GetPort()),
                                          "-glsticket", kTicketKey};
    testworld::AddChatServerOptions(arguments, chat.GetPort());
    testsupport::ClientProcess::Options options;
    options.headless = true;
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
    // The chat line comes once the chat logon is done and the player is in the world.
    ASSERT_TRUE(testsupport::WaitForText(
        LogPath(), std::string("Game chat bridge: chat line on channel 1 from Guide: ") + testworld::kChatLine,
        m_client, kShellStepLimit))
        << Everything();
    ASSERT_EQ(chat.GetLogonTickets(), std::vector<std::string>{kTicket});

    // The launcher renews the ticket, then the chat server drops the connection.
    ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini",
                                 "[Software\\Morvane\\Qorin]\nServerPublicKey=" + m_server.GetPublicKeyText() + "\n[" +
                                     kTicketKey + "]\nTicket=" + kRenewed + "\n"));
    const std::string lost = "Chat connection lost; reconnecting";
    const std::size_t lostBefore = testsupport::TextCount(LogPath(), lost).Count();
    chat.Close(0);
    const auto renewedAtChat = [&] {
        const std::vector<std::string> tickets = chat.GetLogonTickets();
        return std::find(tickets.begin(), tickets.end(), kRenewed) != tickets.end();
    };
    const auto renewedAtGame = [&] {
        std::lock_guard<std::mutex> lock(textLock);
        return std::find(texts.begin(), texts.end(), kRenewed) != texts.end();
    };
    // Each step waits for what the one before caused, with a limit of its own that stretches with
    // the machine as the step begins: the client hears the close, reads the renewed ticket and
    // tells the game server, and its reconnect carries the ticket a second later (a client drawing
    // two frames a second spends most of a single limit for the whole chain on its way there).
    const auto closedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), lost, lostBefore, m_client, kShellStepLimit))
        << Everything();
    const auto waitFor = [&](const auto& renewed, const char* where) {
        const auto deadline = testsupport::Deadline(kShellStepLimit);
        while (!renewed() && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(50ms);
        std::printf("The renewed ticket %s %s, %lld ms after the close\n", renewed() ? "reached" : "did not reach", where,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - closedAt)
                                               .count()));
        return renewed();
    };
    EXPECT_TRUE(waitFor(renewedAtGame, "the game server"))
        << "the game server did not hear the renewed ticket" << Everything();
    EXPECT_TRUE(waitFor(renewedAtChat, "the chat server"))
        << "the chat reconnect did not carry the renewed ticket" << Everything();
    const std::vector<std::string> tickets = chat.GetLogonTickets();
    EXPECT_EQ(tickets.back(), kRenewed) << "the reconnect went on with the old ticket";
    // The new ticket is published as the account's as well; the log shows neither ticket.
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::string published = "Session ticket from the registry: account property 394 set";
    EXPECT_NE(log.find(published, log.find(published) + 1), std::string::npos) << log;
    EXPECT_EQ(Everything().find(kRenewed), std::string::npos);
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kShellStepLimit), 0) << Everything();
    m_server.Stop(); // its handler holds the texts of this scope
}

// Without a chat server on the command line no chat logon starts, although the chat service's
// settings name a server of their own, and nothing is reset to safe values.
TEST_F(TestWorldShellJoints, withoutAChatServerTheChatLogonShouldNotStart)
{
    ASSERT_NO_FATAL_FAILURE(RunUntilTheFirstFrame({}));
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_NE(log.find(": Chat logon not started: no chat server was given"), std::string::npos) << log;
    EXPECT_EQ(log.find(": Chat logon scheduled for "), std::string::npos) << log;
    EXPECT_EQ(log.find("are at their safe values"), std::string::npos) << log;
}

// The server's data-update exchange reaches the data-file cache: its start (0xdd) makes the
// client report its open data files (0xec), and its end (0xf5) while the client waits for the
// update list makes the client close its side (0xf5) and tell the application that the
// download finished, which lets go of the idle database objects and then reads the language
// grammar again.
TEST_F(TestWorldShellJoints, theDataUpdateExchangeShouldReachTheDataFileCache)
{
    m_before = [this] {
        auto* start = new CLExchangeStartMessage();
        start->region = 1;
        start->languageListKey = testworld::kLanguageListRuleSet;
        m_server.SendAfterLogon(start, clmsg::kDataUpdateServiceAddress, 300ms);
        // The end comes once the client has reported its files, as it then waits for the update
        // list: a loaded machine is late with the report, so no time after the logon suits it.
        m_server.SetClientMessageHandler([this, ended = false](std::uint32_t typeId, const std::vector<std::uint8_t>&) mutable {
            if (typeId != clmsg::kFileList || std::exchange(ended, true)) return;
            m_server.Send(new CLUpdateDoneMessage(), clmsg::kDataUpdateServiceAddress);
        });
    };
    ASSERT_NO_FATAL_FAILURE(RunUntilTheFirstFrame({}, "Data download: the language grammar was read again"));
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::size_t flushing = log.find("Client: Flushing database after DDD");
    const std::size_t database = log.find("Data download: the idle database objects were let go");
    const std::size_t grammar = log.find("Data download: the language grammar was read again (found)");
    ASSERT_NE(flushing, std::string::npos) << log;
    ASSERT_NE(database, std::string::npos) << log;
    ASSERT_NE(grammar, std::string::npos) << log;
    EXPECT_LT(flushing, database) << log;
    EXPECT_LT(database, grammar) << log;
    EXPECT_NE(log.find("The data-file cache answers the data-update service at 0x0600000000000403"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The data-update service handed 2 messages to the cache"), std::string::npos) << log;
    const std::vector<std::uint32_t> sent = m_server.GetClientMessageTypes();
    const auto fileList = std::find(sent.begin(), sent.end(), clmsg::kFileList);
    ASSERT_NE(fileList, sent.end()) << "no file list reached the server";
    EXPECT_NE(std::find(fileList, sent.end(), clmsg::kUpdateDone), sent.end()) << "no update-done after it";
}

} // namespace
