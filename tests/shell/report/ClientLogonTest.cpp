/*
 * Runs ClientLogon against a fake set of neighbours whose results a test can choose and which
 * notes the calls it receives. A test triggers a connect, an event or a notice, then compares the
 * recorded calls, log lines, console text and sent messages with what it expects. Log lines reach
 * a capturing sink installed for each test, and messages are caught by a DispatcherScope that must
 * exist before anything is sent. Message layouts are compared byte by byte.
 */
#include "shell/report/ClientLogon.h"

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/log/CapturingLogSink.h"
#include "shell/report/LogonMessages.h"
#include "shell/report/PerformanceReporter.h"
#include "shell/report/ReportTestSupport.h"
#include "shell/steam/SteamIntegration.h"

using namespace reporttest;
using testsupport::HexBytes;

namespace {

// Answers with neutral values and a clock that stands still. It exists so that FakeLogonNeighbours
// can hold a real PerformanceReporter, which needs neighbours of its own.
class NullReporterNeighbours : public PerformanceReporterNeighbours {
public:
    std::uint64_t GetClientServerId() override { return 0; }
    std::uint64_t GetPlayerServerId() override { return 0; }
    double GetNow() override { return 1.0; }
    bool IsReportingEnabled() override { return false; }
    std::uint64_t GetDataCounter() override { return 0; }
    Position GetPlayerPosition() override { return Position(); }
    bool GetWorldFloat(std::uint32_t, float&) override { return false; }
    bool GetWorldInstanceId(std::uint32_t, std::uint64_t&) override { return false; }
    std::uint64_t GetPlayerId() override { return 0; }
    bool EntityHasProperty(std::uint64_t, std::uint32_t) override { return false; }
    bool EntityBool(std::uint64_t, std::uint32_t) override { return false; }
    void Subscribe(PerformanceReporter&) override {}
};

// The public fields are switches that a test sets before the call, and records that it reads
// afterwards. Calls whose order matters go into one list by short name, while errors, console text
// and the account name are kept separately, so their order relative to the calls is not captured.
class FakeLogonNeighbours : public LogonNeighbours {
public:
    NetResult GetSuccessResult() override { return {0, 0}; }
    // The first member is the code, here E_FAIL, and the second is the category. A category of 0
    // makes FormatNetResult print the default category instead.
    NetResult GetFailureResult() override { return {0x80004005u, 0}; }
    std::uint32_t GetDefaultCategory() override { return 0x00010007; }
    bool AttachNetwork() override
    {
        calls.push_back("attach");
        return attachResult;
    }
    void SetAccountAlias(const RefWString&) override { calls.push_back("alias"); }
    bool PrepareLogonParameters() override
    {
        calls.push_back("prepare");
        return prepareResult;
    }
    void LinkGameSessionHandler() override { calls.push_back("link"); }
    NetResult BeginLogon() override
    {
        calls.push_back("begin");
        return beginResult;
    }
    void StartConnection() override { calls.push_back("start"); }
    void ReleaseLogonParameters() override { calls.push_back("release"); }
    void Disconnect() override { calls.push_back("disconnect"); }
    // Hands out the address of a member, so the caller must not delete it. The counter reveals a
    // second request.
    PerformanceReporter* CreatePerformanceReporter() override
    {
        ++reportersMade;
        return &reporter;
    }
    void SetAccountName(const RefWString& name) override { accountName = name; }
    void NotifyConnectionLost() override { calls.push_back("lost"); }
    void ReportError(std::int32_t code) override { errors.push_back(code); }
    std::uint64_t GetCurrentServerId() override { return 0x0000000200000001ull; }
    // Only property 1203 exists, and a worldServer of 0 stands for a world that lacks it.
    bool GetWorldInstanceId(std::uint32_t id, std::uint64_t& value) override
    {
        if (id != 1203 || worldServer == 0) return false;
        value = worldServer;
        return true;
    }
    bool GetAccountServerName(RefWString& name) override
    {
        name = RefWString(u"ServerName");
        return true;
    }
    void FlushTextDataCaches() override { calls.push_back("flushText"); }
    void FlushDatabase() override { calls.push_back("flushDb"); }
    void RereadTextData() override { calls.push_back("reread"); }
    void RefreshSound() override { calls.push_back("sound"); }
    bool SessionServiceAccepts() override { return sessionAccepts; }
    void PrintToConsole(const RefString& text) override { console.push_back(std::string(text.GetView())); }

    bool attachResult = true;
    bool prepareResult = true;
    NetResult beginResult{0, 0};
    bool sessionAccepts = true;
    std::uint64_t worldServer = 0;
    std::vector<std::string> calls;
    std::vector<std::int32_t> errors;
    std::vector<std::string> console;
    RefWString accountName;
    int reportersMade = 0;
    // Must be declared before reporter, whose initializer takes a reference to it.
    NullReporterNeighbours reporterNeighbours;
    PerformanceReporter reporter{reporterNeighbours};
};

class ClientLogonTest : public ::testing::Test {
protected:
    // CreateEmpty starts the log without other sinks, so Lines() holds just what the test caused
    // on the default channel.
    void SetUp() override
    {
        LogSystem::CreateEmpty();
        sink = new testsupport::CapturingLogSink();
        LogAddSink(kLogChannelDefault, sink);
    }
    void TearDown() override
    {
        // The log system goes first, so nothing can write to the sink once the test gives up its
        // own reference.
        LogSystem::Destroy();
        sink->Release();
    }
    std::vector<std::string> Lines() const { return sink->Texts(); }

    testsupport::CapturingLogSink* sink = nullptr;
    FakeLogonNeighbours neighbours;
};

TEST_F(ClientLogonTest, connectShouldBeginTheLogonLogAndRegisterRcmd)
{
    ClientLogon logon(neighbours);
    const NetResult result = logon.Connect(RefWString(u"alias"));
    EXPECT_TRUE(result == neighbours.GetSuccessResult());
    EXPECT_TRUE(logon.IsLogonBegun());
    // The whole sequence is pinned: the handler is linked before the logon begins, and the logon
    // parameters are released only after the connection has started.
    EXPECT_EQ(neighbours.calls,
              (std::vector<std::string>{"attach", "alias", "prepare", "link", "begin", "start", "release"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Client::Connect() async logon begun.\n"}));
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindCommand(RefString("rcmd"), entry));
}

TEST_F(ClientLogonTest, aLogonThatCannotBeginShouldReturnTheResultAndRegisterNothing)
{
    // Failing to attach or to prepare yields the neighbours' failure result. A failure of
    // BeginLogon itself is passed on unchanged, category included, as {7, 9} shows.
    struct Case {
        bool attach;
        bool prepare;
        NetResult begin;
        NetResult expected;
    };
    const Case cases[] = {
        {false, true, {0, 0}, {0x80004005u, 0}},
        {true, false, {0, 0}, {0x80004005u, 0}},
        {true, true, {7, 9}, {7, 9}},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps the switches apart, and declaring it before logon lets it
        // outlive the object that refers to it.
        FakeLogonNeighbours n;
        n.attachResult = c.attach;
        n.prepareResult = c.prepare;
        n.beginResult = c.begin;
        ClientLogon logon(n);
        EXPECT_TRUE(logon.Connect(RefWString()) == c.expected);
        EXPECT_FALSE(logon.IsLogonBegun());
        ConsoleEntry* entry = nullptr;
        // The fixture does not reset the console, so this also relies on no earlier ClientLogon
        // having left rcmd registered.
        EXPECT_FALSE(Console::FindCommand(RefString("rcmd"), entry));
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ClientLogonTest, connectionEventsShouldUpdateTheFlagsAndLog)
{
    ClientLogon logon(neighbours);
    // The second member is the step. Starting step 3 twice raises the pending count to 2 but
    // creates and attaches just one reporter.
    ConnectionEvent started{ConnectionEvent::kStepStarted, 3, 0, RefString(), {}};
    EXPECT_TRUE(logon.OnConnectionEvent(started));
    EXPECT_TRUE(logon.OnConnectionEvent(started));
    EXPECT_TRUE(logon.IsConnecting());
    EXPECT_EQ(logon.GetPendingCount(), 2);
    EXPECT_EQ(neighbours.reportersMade, 1);
    EXPECT_TRUE(neighbours.reporter.IsAttached());

    // A start of step 5 is accepted, so the result is true, but it does not change the pending
    // count.
    ConnectionEvent other{ConnectionEvent::kStepStarted, 5, 0, RefString(), {}};
    EXPECT_TRUE(logon.OnConnectionEvent(other));
    EXPECT_EQ(logon.GetPendingCount(), 2);

    ConnectionEvent finished{ConnectionEvent::kStepFinished, 0, 0, RefString(), {}};
    // Three finishes answer two starts, so the count must stop at 0 instead of going negative.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(logon.OnConnectionEvent(finished));
    EXPECT_EQ(logon.GetPendingCount(), 0);
    EXPECT_FALSE(logon.IsConnecting());

    // The result has category 0, so the log line shows the default category 0x00010007 before the
    // code.
    ConnectionEvent failed{ConnectionEvent::kConnectFailed, 0, 12, RefString("10.0.0.1:7304"), {0x80004005u, 0}};
    EXPECT_TRUE(logon.OnConnectionEvent(failed));
    ConnectionEvent lost{ConnectionEvent::kConnectionLost, 0, 0, RefString(), {}};
    EXPECT_TRUE(logon.OnConnectionEvent(lost));
    // Unknown event types return false. The two comparisons below also show that they log nothing
    // and call no neighbour.
    EXPECT_FALSE(logon.OnConnectionEvent(ConnectionEvent{0x1007, 0, 0, RefString(), {}}));
    EXPECT_FALSE(logon.OnConnectionEvent(ConnectionEvent{2, 0, 0, RefString(), {}}));

    EXPECT_EQ(Lines(), (std::vector<std::string>{"Connection failed (0x00010007:0x80004005) to server 12, addr "
                                                 "10.0.0.1:7304\n",
                                                 "Connection to server lost - server died\n"}));
    EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"disconnect", "lost"}));
}

TEST(FormatNetResult, shouldPrintTheCategoryFirstAndTheDefaultForZero)
{
    // The order is reversed in the text: {0x1234, 0x56} prints 0x00000056 first. In the second
    // line the category is 0, so the default 7 takes its place. Both numbers are padded to eight
    // digits.
    EXPECT_EQ(std::string(FormatNetResult({0x1234, 0x56}, 7).GetView()), "0x00000056:0x00001234");
    EXPECT_EQ(std::string(FormatNetResult({0x1234, 0}, 7).GetView()), "0x00000007:0x00001234");
}

TEST_F(ClientLogonTest, characterRemovalShouldPrintItsOutcome)
{
    // A status of 0 means success, and 1 is reported as a failure. The id is printed with sixteen
    // uppercase hex digits, hence 00000002000000AB.
    ClientLogon logon(neighbours);
    logon.OnCharacterRemoved(0x0000000200000001ull, 0);
    logon.OnCharacterRemoved(0x00000002000000ABull, 1);
    EXPECT_EQ(neighbours.console, (std::vector<std::string>{"Character 0x0000000200000001 removal succeeded\n",
                                                            "Character 0x00000002000000AB removal failed\n"}));
}

TEST_F(ClientLogonTest, rcmdShouldSendTheArgumentsToTheServerOfWorldProperty1203)
{
    DispatcherScope scope;
    ClientLogon logon(neighbours);
    neighbours.worldServer = 0x0000000300000004ull;
    // RemoteCommand is static, so it can reach these neighbours only through a living ClientLogon.
    // Connect is not needed for that.
    EXPECT_TRUE(ClientLogon::RemoteCommand({RefString("who"), RefString("all")}));
    ASSERT_EQ(scope->sent.size(), 1u);
    EXPECT_EQ(scope->sent[0].options.destination.address, kRemoteCommandRecipient);
    // After the flag byte come the count 2 as four little-endian bytes, each string with a
    // one-byte length, and the server id. The id 0x0000000300000004 appears low half first, as
    // 04000000 03000000, and matches worldServer rather than the current server's id.
    EXPECT_BYTES_EQ(HexBytes("00 02000000 03 77686f 03 616c6c 04000000 03000000"), Pack(*scope->sent[0].message));
}

TEST(RemoteCommandMessage, shouldRoundTripAndRefuseAnImpossibleCount)
{
    auto* m = new RemoteCommandMessage();
    EXPECT_EQ(Unpack(HexBytes("00 01000000 02 6869 01000000 02000000"), *m), S_OK);
    ASSERT_EQ(m->arguments.size(), 1u);
    EXPECT_EQ(std::string(m->arguments[0].GetView()), "hi");
    EXPECT_EQ(m->serverId, 0x0000000200000001ull);
    // The count claims 0x7fffffff strings with a single byte left. It must be rejected rather than
    // used to size the argument list.
    EXPECT_LT(Unpack(HexBytes("00 ffffff7f 00"), *m), 0);
    m->Release();
}


// Pretends that Steam is running and supplies a fixed user id, so the test needs no Steam client.
class RunningSteamBackend : public SteamBackend {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    bool IsSteamRunning() override { return true; }
    void RunCallbacks() override {}
    bool GetSteamUserId(std::uint64_t& id) override
    {
        id = 0x0110000100000042ull;
        return true;
    }
    void RegisterCallback(SteamCallbackBase*, std::int32_t) override {}
    void UnregisterCallback(SteamCallbackBase*) override {}
};

TEST_F(ClientLogonTest, accountDataReadyShouldTakeTheServerNameAndSendTheSteamId)
{
    DispatcherScope scope;
    RunningSteamBackend steam;
    // The backend is a local object that SteamIntegration reaches by pointer, so it is shut down
    // and replaced by null further down, before the object dies.
    SteamIntegration::SetBackend(&steam);
    ClientLogon logon(neighbours);
    logon.OnAccountDataReady();
    EXPECT_TRUE(neighbours.accountName.GetView() == std::u16string_view(u"ServerName"));
    ASSERT_EQ(scope->sent.size(), 1u);
    EXPECT_EQ(scope->sent[0].message->GetTypeId(), kMsgSteamUserId);
    EXPECT_EQ(scope->sent[0].options.destination.address, kSteamUserIdRecipient);
    // The id 0x0110000100000042 is sent little-endian: 42000000 is the low half and 01001001 the
    // high half 0x01100001.
    EXPECT_BYTES_EQ(HexBytes("00 42000000 01001001"), Pack(*scope->sent[0].message));
    SteamIntegration::Shutdown();
    SteamIntegration::SetBackend(nullptr);

    // With the null backend nothing is sent.
    scope->Clear();
    logon.OnAccountDataReady();
    EXPECT_TRUE(scope->sent.empty());
}

TEST_F(ClientLogonTest, aDataDownloadShouldFlushAndReportARefusingSession)
{
    ClientLogon logon(neighbours);
    // A notice of kind 3 must touch nothing; only kind 4 starts the flush.
    logon.OnDataDownloadNotice(3, 0);
    EXPECT_TRUE(neighbours.calls.empty());
    neighbours.sessionAccepts = false;
    logon.OnDataDownloadNotice(4, 0);
    // Both caches are flushed before the text is read again, so the new read cannot be answered
    // from old data. The refusing session then shows up as error -101.
    EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"flushText", "flushDb", "reread", "sound"}));
    EXPECT_EQ(neighbours.errors, (std::vector<std::int32_t>{-101}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Client: Flushing database after DDD\n"}));
}

} // namespace
