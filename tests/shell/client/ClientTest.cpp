/*
 * Drives a gmClient through command-line parsing, the building of the logon record, the session
 * ticket refresh and the filtering of connection events. The ClientTest fixture gives the client
 * fake neighbours that note calls in m_calls, and a capturing sink that collects the log, so tests
 * can check results, outside calls and logged text together. Tests of configured network values
 * first parse the options, then call RegisterNetworkOptions, then PrepareLogonParameters. Where
 * several command lines are tried, a new client usually takes the place of the old one, so that no
 * earlier error or setting carries over.
 */
#include "shell/client/Client.h"

#include <cmath>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/crash/CrashReporter.h"
#include "core/settings/Registry.h"
#include "game/client/app/gmClient.h"
#include "platform/kernel/ModuleRegistry.h"
#include "shell/client/ClientFakes.h"
#include "core/console/Console.h"
#include "support/TempHome.h"

using namespace clienttest;

class ClientTest : public ::testing::Test {
protected:
    // m_neighbours keeps hold of m_calls, which therefore has to be declared before it.
    ClientTest() : m_neighbours(m_calls)
    {
        // The log system has to exist before a sink can be added, and both are in place before the
        // client is made so that its messages are captured.
        LogSystem::CreateEmpty();
        m_sink = new CapturingSink();
        m_sinkId = LogAddSink(kLogChannelDefault, m_sink);
        m_savedFlags = DebugFlags;
        m_client = new gmClient();
        // Only this first client is given the fakes; tests that make another one do not set them
        // again.
        m_client->SetNeighbours(&m_neighbours);
    }
    ~ClientTest() override
    {
        // The client goes while the log system and the sink still stand. A test may leave the
        // pointer null, which delete accepts.
        delete m_client;
        Console::ResetForTesting();
        DebugFlags = m_savedFlags;
        // The sink is taken out of the log by its id before the fixture drops its own reference
        // and the log system is destroyed.
        LogRemoveSink(m_sinkId);
        m_sink->Release();
        LogSystem::Destroy();
    }

    // Adds a valid account and host after the test's own options, so that validation can fail only
    // for what the test is about. Tests about those two options pass false.
    bool Parse(std::vector<std::string> args, bool withAccountAndHost = true)
    {
        if (withAccountAndHost) {
            args.insert(args.end(), {"-account", "acc", "-host", "example.test"});
        }
        args.insert(args.begin(), "qorin");
        // The pointers borrow from args, which is complete by now and lives until the parse
        // returns.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        return m_client->ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true);
    }
    std::string Output() const { return m_client->GetParserOutput().CStr(); }

    testsupport::TempHome m_home;
    CallLog m_calls;
    FakeNeighbours m_neighbours;
    CapturingSink* m_sink;
    std::int32_t m_sinkId = 0;
    std::uint32_t m_savedFlags = 0;
    gmClient* m_client;
};

TEST_F(ClientTest, shouldRegisterAsTheApplicationObject)
{
    EXPECT_EQ(Client::Get(), m_client);
    EXPECT_EQ(m_client->GetServerPort(), 7304);
    EXPECT_TRUE(m_client->IsVoiceEnabled());
}

TEST_F(ClientTest, shouldRequireAnAccountNameAndThenAHost)
{
    EXPECT_FALSE(Parse({"-host", "h"}, false));
    // A search from position 0 backwards can match only at the start, so the output has to begin
    // with this message.
    EXPECT_EQ(Output().rfind("You must specify an account name\n\n", 0), 0u);
    EXPECT_NE(Output().find("--account"), std::string::npos) << "the usage list follows";
    EXPECT_NE(m_sink->All().find("Invalid Command-line qorin -host h: You must specify an account name"),
              std::string::npos);
    // Headless, the message box of core string 205 is a log line.
    EXPECT_NE(m_sink->All().find("[205]"), std::string::npos) << m_sink->All();

    delete m_client;
    m_client = new gmClient();
    EXPECT_FALSE(Parse({"-account", "a"}, false));
    EXPECT_STREQ(m_client->GetError().CStr(), "You must specify a host name");
}

TEST_F(ClientTest, theOptionListAskedForShouldBeReportedAsAFailedParse)
{
    // A launcher tells "listed the options" from "ran" by the failed parse's report.
    EXPECT_FALSE(Parse({"-?"}));
    EXPECT_TRUE(m_client->IsHelpRequest());
    EXPECT_NE(Output().find("--account"), std::string::npos) << "the option list is printed";
    EXPECT_NE(m_sink->All().find("[205]"), std::string::npos) << m_sink->All();
    EXPECT_NE(m_sink->All().find("Invalid Command-line"), std::string::npos) << m_sink->All();
}

TEST_F(ClientTest, unknownOptionsShouldBeNamedButNotStopTheClient)
{
    // The 9000 after "-prot" is passed over as its value and not listed as an option of its own.
    EXPECT_TRUE(Parse({"-prot", "9000", "--colour", "-z=secret-ticket"}));
    // The ticket option takes no value after "=": unknown in that form, and named with its value masked.
    const std::vector<std::string> expected = {"-prot", "--colour", "-z=<redacted>"};
    EXPECT_EQ(m_client->GetUnknownOptions(), expected);
    EXPECT_NE(m_sink->All().find("Unknown command-line options ignored: -prot --colour -z=<redacted>"),
              std::string::npos)
        << m_sink->All();
    EXPECT_EQ(m_sink->All().find("secret-ticket"), std::string::npos);
    // A second parse on the same client starts the list of unknown options afresh.
    EXPECT_TRUE(Parse({}));
    EXPECT_TRUE(m_client->GetUnknownOptions().empty());
}

struct RangeCase {
    // The arguments come before the account and host that Parse adds; error is the whole text
    // expected from GetError, empty also when a value cannot be read as a number.
    std::vector<std::string> args;
    bool ok;
    const char* error;
};

TEST_F(ClientTest, shouldCheckPortsAndSpeedRanges)
{
    // The limits themselves are allowed: 65535 and 640 pass. 4294967297 is 2^32 + 1, which would
    // become 1 if cut to 32 bits. "nan" needs care because every ordered comparison with it is
    // false, so a test for below 0 or above 640 would let it through. "fast" fails the parse
    // without a range message.
    const RangeCase cases[] = {
        {{"-outport", "70000"}, false, "Cli port must be between 1 and 65535\n"},
        {{"-outport", "0"}, false, "Cli port must be between 1 and 65535\n"},
        {{"-outport", "65535"}, true, ""},
        {{"-outport", "4294967297"}, false, "Cli port must be between 1 and 65535\n"}, // no 64-bit wrap to 1
        {{"-port", "70000"}, false, "Cli port must be between 1 and 65535\n"},
        {{"-p", "0x1C88"}, true, ""},
        {{"-connspeed", "640"}, true, ""},
        {{"-connspeed", "640.5"}, false, "Max Bandwidth must be between 0.0 and 640.0\n"},
        {{"-connspeed", "-1"}, false, "Max Bandwidth must be between 0.0 and 640.0\n"},
        {{"-connspeed", "nan"}, false, "Max Bandwidth must be between 0.0 and 640.0\n"},
        {{"-connspeed", "fast"}, false, ""},
    };
    for (const RangeCase& c : cases) {
        delete m_client;
        m_client = new gmClient();
        EXPECT_EQ(Parse(c.args), c.ok) << c.args[0] << " " << c.args[1];
        EXPECT_STREQ(m_client->GetError().CStr(), c.error) << c.args[0] << " " << c.args[1];
    }
    // The last client was given no port option, so this is the default.
    EXPECT_EQ(m_client->GetServerPort(), 7304);
}

TEST_F(ClientTest, shouldApplyOptionSideEffects)
{
    // "-voiceoff" stands twice to show that it switches voice off and does not toggle it. The host
    // is left out on purpose: the parse fails only at validation, and the effects of the options
    // can still be read.
    EXPECT_FALSE(Parse({"-debug", "0x10", "-chatserver", "chat.test", "-language", "german", "-HighResOutOfDate",
                       "-resource-set", "a,b", "-resource-set", "c", "-franchise", "fr", "-safe", "-voiceoff",
                       "-voiceoff", "--account=wide", "--prefs=x.ini", "-unknown", "stray", "-glsticket", "Key"},
                      false));
    // "-account" in the name=value form counts; "-prefs" in that form is ignored; the host
    // is still missing, so validation fails after every option was applied.
    EXPECT_STREQ(m_client->GetError().CStr(), "You must specify a host name");
    EXPECT_EQ(DebugFlags, 0x10u);
    EXPECT_TRUE(m_client->GetUseChat());
    EXPECT_STREQ(m_client->GetChatServer().CStr(), "chat.test");
    EXPECT_STREQ(m_client->GetLanguageName().CStr(), "german");
    const DataFileSettings& settings = m_client->GetDataFileSettings();
    ASSERT_EQ(settings.outOfDateFiles.size(), 1u);
    EXPECT_EQ(settings.outOfDateFiles[0].diskType, 1u);
    EXPECT_EQ(settings.outOfDateFiles[0].fileId, 8u);
    // "-resource-set" splits its value at commas and adds to earlier ones: "a,b" and then "c" make
    // three entries.
    ASSERT_EQ(settings.resourceSets.size(), 3u);
    EXPECT_STREQ(settings.resourceSets[2].CStr(), "c");
    EXPECT_STREQ(settings.franchise.CStr(), "fr");
    EXPECT_STREQ(m_client->GetFranchise().CStr(), "fr");
    EXPECT_FALSE(m_client->IsVoiceEnabled());
    // "-safe" reaches the display first and then the renderer.
    EXPECT_EQ(m_calls, (CallLog{"display.safe", "render.safe"}));
    EXPECT_STREQ(RefString::FromWideAnsi(m_client->GetAccountName()->CStr()).CStr(), "wide");
    EXPECT_STREQ(m_client->GetTicketRegistryKey().CStr(), "Key");
    EXPECT_EQ(std::string(m_client->GetPreferencesPath().CStr()).find("x.ini"), std::string::npos);
}

TEST_F(ClientTest, shouldUseTheHostAsChatServerWhenOnlyUseChatIsGiven)
{
    ASSERT_TRUE(Parse({"-usechat"}));
    EXPECT_STREQ(m_client->GetChatServer().CStr(), "example.test");
}

TEST_F(ClientTest, shouldRequireExactlyTwoPiecesForSpecify)
{
    // Empty pieces are dropped before counting, so ",elf,,mage," still gives exactly two. A wrong
    // count fails the parse but leaves the error text empty.
    struct Case {
        const char* value;
        bool ok;
    } cases[] = {{"elf,mage", true}, {"elf", false}, {"a,b,c", false}, {",elf,,mage,", true}};
    for (const Case& c : cases) {
        delete m_client;
        m_client = new gmClient();
        EXPECT_EQ(Parse({"-specify", c.value}), c.ok) << c.value;
        EXPECT_STREQ(m_client->GetError().CStr(), "") << c.value;
    }
    // These come from the last case, the one with the extra commas.
    EXPECT_STREQ(m_client->GetRaceName().CStr(), "elf");
    EXPECT_STREQ(m_client->GetClassName().CStr(), "mage");
}

TEST_F(ClientTest, shouldRequireAnExistingLoadFile)
{
    // The file is looked for during the parse itself, so a missing one already fails here.
    EXPECT_FALSE(Parse({"-loadfile", m_home.Path("missing.txt")}));
    ASSERT_TRUE(m_home.WriteFile("load.txt", "x"));
    delete m_client;
    m_client = new gmClient();
    EXPECT_TRUE(Parse({"-loadfile", m_home.Path("load.txt")}));
    EXPECT_EQ(m_client->GetLoadFile().CStr(), m_home.Path("load.txt"));
}

TEST_F(ClientTest, shouldNeverLogTheTicket)
{
    // Port 0 makes the parse fail on purpose, because a failed parse writes the command line to
    // the log, where the ticket has to be masked. The ticket itself is still stored.
    EXPECT_FALSE(Parse({"-glsticketdirect", "SECRET-TICKET", "-outport", "0"}));
    EXPECT_STREQ(m_client->GetTicketData().CStr(), "SECRET-TICKET");
    const std::string log = m_sink->All();
    EXPECT_NE(log.find("Invalid Command-line"), std::string::npos);
    EXPECT_EQ(log.find("SECRET-TICKET"), std::string::npos);
    EXPECT_NE(log.find("-glsticketdirect <redacted>"), std::string::npos);
    EXPECT_EQ(Output().find("SECRET-TICKET"), std::string::npos);

    delete m_client;
    m_client = new gmClient();
    // The short form of the option is masked in the same way.
    EXPECT_FALSE(Parse({"-z", "LETTER-TICKET", "-outport", "0"}));
    EXPECT_EQ(m_sink->All().find("LETTER-TICKET"), std::string::npos);
}

TEST_F(ClientTest, shouldReadTheTicketFromAnInheritedDescriptor)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Six bytes fit in the pipe's buffer, so the write does not wait for a reader. The write end
    // is closed next so that a reader meets the end of the data; the newline is not kept in the
    // ticket.
    ASSERT_EQ(::write(fds[1], "PIPED\n", 6), 6);
    ::close(fds[1]);
    EXPECT_TRUE(Parse({"-glsticketfd", std::to_string(fds[0])}));
    EXPECT_STREQ(m_client->GetTicketData().CStr(), "PIPED");
}

TEST_F(ClientTest, shouldCloseADescriptorThatCannotBeRead)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The write end of a pipe refuses to be read.
    EXPECT_FALSE(Parse({"-glsticketfd", std::to_string(fds[1])}));
    // F_GETFD gives -1 for a number that is not open. The parse has closed this end, so the test
    // closes only the other one.
    EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1) << "the descriptor is closed, not leaked";
    ::close(fds[0]);
}

// ---------------------------------------------------------------- logon parameters

TEST_F(ClientTest, shouldBuildTheLogonRecordFromOptionsAndVariables)
{
    // The port setting is off here, and no "-outport" is given, so the record ends up with local
    // port 0 and no unique port.
    ASSERT_TRUE(m_home.WriteFile("prefs.ini", "[Net]\r\nConnectionSpeed=200\r\nComputeUniquePort=0\r\n"));
    ASSERT_TRUE(Parse({"-prefs", m_home.Path("prefs.ini")}));
    ASSERT_TRUE(m_client->RegisterNetworkOptions());
    EXPECT_EQ(m_calls, (CallLog{"input.ime"}));
    EXPECT_FLOAT_EQ(m_client->GetEffectiveConnectionSpeed(), 200.0f);
    // Declared outside the block of the record, because the record holds a reference to it until
    // it is destroyed.
    FakeNetworkObject network;
    m_neighbours.network = &network;
    m_neighbours.stampGuid = "{G}";
    m_neighbours.stampNumber = 7;
    m_neighbours.compatibility = "1.2";
    {
        shell::LogonParameters p;
        ASSERT_TRUE(m_client->PrepareLogonParameters(p));
        // The configured speed is scaled by 102.4: 200 gives 20480.
        EXPECT_EQ(p.bandwidth, 20480);
        EXPECT_EQ(p.localPort, 0u);
        EXPECT_FALSE(p.computeUniquePort);
        EXPECT_TRUE(p.copiedFlag);
        EXPECT_STREQ(p.host.CStr(), "example.test");
        EXPECT_EQ(p.serverPort, 7304u);
        EXPECT_STREQ(p.versionText.CStr(), "netver:1.2; didver:{G} : 7");
        EXPECT_EQ(p.networkObject, &network);
        // One reference is the test's own and one belongs to the record.
        EXPECT_EQ(network.Count(), 2u);
        EXPECT_EQ(p.wireReceived, nullptr) << "the protocol plug-in is off by default";
    }
    EXPECT_EQ(network.Count(), 1u) << "the record releases its reference";
    // The fake network object dies with this function while the neighbours live on in the fixture,
    // so the pointer is cleared first.
    m_neighbours.network = nullptr;
}

TEST_F(ClientTest, shouldPreferTheCommandLineSpeedAndPort)
{
    ASSERT_TRUE(m_home.WriteFile("prefs.ini", "[Net]\r\nConnectionSpeed=300\r\n"));
    // Both the file and the command line give a speed. The command line wins: 100 gives 10240,
    // where the file's 300 would give 30720.
    ASSERT_TRUE(Parse({"-prefs", m_home.Path("prefs.ini"), "-connspeed", "100", "-outport", "5000"}));
    ASSERT_TRUE(m_client->RegisterNetworkOptions());
    shell::LogonParameters p;
    ASSERT_TRUE(m_client->PrepareLogonParameters(p));
    EXPECT_EQ(p.bandwidth, 10240);
    EXPECT_EQ(p.localPort, 5000u);
    EXPECT_FALSE(p.computeUniquePort);
    // Without a compatibility text the version reads INVALID_VERSION, and without a stamp nothing
    // follows "didver:".
    EXPECT_STREQ(p.versionText.CStr(), "netver:INVALID_VERSION; didver:");
}

TEST_F(ClientTest, shouldKeepTheBandwidthDefinedForAnyConfiguredSpeed)
{
    // 1e30 is far beyond any integer bandwidth, and converting such a float to an integer is
    // undefined in C++. The record has to carry 0 instead.
    ASSERT_TRUE(m_home.WriteFile("prefs.ini", "[Net]\r\nConnectionSpeed=1e30\r\n"));
    ASSERT_TRUE(Parse({"-prefs", m_home.Path("prefs.ini")}));
    ASSERT_TRUE(m_client->RegisterNetworkOptions());
    shell::LogonParameters p;
    m_client->PrepareLogonParameters(p);
    EXPECT_EQ(p.bandwidth, 0);
}

TEST_F(ClientTest, shouldAddTheGameDataObjectsToTheRecord)
{
    FakeDataObject first(0xAB), second(0xCD);
    // The object under 0x10000002 supplies the identifier, whose first and last bytes are checked;
    // both objects go into the record's interface list.
    m_neighbours.mapped[0x10000002] = &first;
    m_neighbours.mapped[0x10000001] = &second;
    {
        shell::LogonParameters p;
        ASSERT_TRUE(m_client->PrepareLogonParameters(p));
        EXPECT_EQ(p.identifier[0], 0xAB);
        EXPECT_EQ(p.identifier[15], 0xAB);
        ASSERT_EQ(p.interfaces.size(), 2u);
        EXPECT_EQ(first.Count(), 2u);
        EXPECT_EQ(second.Count(), 2u);
    }
    // Destroying the record drops its reference to each object, which leaves the test's own.
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 1u);
}

namespace {
// These do nothing when called; the test only compares their addresses with those in the record.
void PluginReceived(const void*, std::uint32_t) {}
void PluginSent(const void*, std::uint32_t) {}
} // namespace

TEST_F(ClientTest, shouldUseTheProtocolPluginWheneverItsModuleIsPresent)
{
    ASSERT_TRUE(Parse({}));
    {
        shell::LogonParameters p;
        m_client->PrepareLogonParameters(p);
        EXPECT_EQ(p.wireReceived, nullptr);
        EXPECT_EQ(p.wireSent, nullptr);
    }
    platform::ModuleDefinition plugin;
    plugin.name = "pl.dll";
    plugin.exports = {{"LogWireDataReceived", &PluginReceived}, {"LogWireDataSent", &PluginSent}};
    // The same client found no plug-in a moment ago, so the module has to be looked up for each
    // record and not remembered from the first.
    ASSERT_TRUE(platform::RegisterModule(plugin));
    shell::LogonParameters p;
    m_client->PrepareLogonParameters(p);
    EXPECT_EQ(p.wireReceived, &PluginReceived);
    EXPECT_EQ(p.wireSent, &PluginSent);
    EXPECT_NE(m_sink->All().find("Protocol plug-in pl.dll is active"), std::string::npos);
    // Taken out again so that later tests find no plug-in in the process.
    platform::UnregisterModule("pl.dll");
}

// ---------------------------------------------------------------- session ticket

TEST_F(ClientTest, shouldReportTicketRefreshResults)
{
    EXPECT_EQ(m_client->RefreshTicket(), 0) << "no key given";
    // The option names a registry key, not the ticket; the ticket is read from the value "Ticket"
    // under that key.
    ASSERT_TRUE(Parse({"-glsticket", "Software\\Launcher"}));
    EXPECT_EQ(m_client->RefreshTicket(), 0) << "the key does not exist";

    ASSERT_TRUE(WriteRegistryString(u"Software\\Launcher", u"Ticket", RefWString(u"abc")));
    EXPECT_EQ(m_client->RefreshTicket(), 1);
    EXPECT_STREQ(m_client->GetTicketData().CStr(), "abc");
    EXPECT_EQ(m_calls, (CallLog{"account.ticket abc"})) << "the first ticket fires no change notice";

    // 255 means the ticket read equals the one already held, as opposed to 1 for a first ticket
    // and 0 for none.
    EXPECT_EQ(m_client->RefreshTicket(), 255);
    ASSERT_TRUE(WriteRegistryString(u"Software\\Launcher", u"Ticket", RefWString(u"ABC")));
    EXPECT_EQ(m_client->RefreshTicket(), 255) << "letter case does not count";

    ASSERT_TRUE(WriteRegistryString(u"Software\\Launcher", u"Ticket", RefWString(u"def")));
    // This check reads the registry again by itself: it stores the new ticket, passes it to the
    // account and then sends the change notice.
    EXPECT_TRUE(m_client->HasTicketChanged());
    EXPECT_EQ(m_calls, (CallLog{"account.ticket abc", "account.ticket def", "events.ticketChanged def"}));
    EXPECT_TRUE(Client::IsTicketValid() == false) << "unchanged since the last check";
    // The fake neighbours see the ticket in m_calls, but its text must not appear in the log.
    EXPECT_EQ(m_sink->All().find("def"), std::string::npos);
}

TEST_F(ClientTest, shouldAnswerZeroWhenBothTicketsAreEmpty)
{
    ASSERT_TRUE(Parse({"-glsticket", "Software\\Launcher"}));
    // The value exists but is empty, like the ticket held. Two equal tickets would otherwise
    // answer 255.
    ASSERT_TRUE(WriteRegistryString(u"Software\\Launcher", u"Ticket", RefWString()));
    EXPECT_EQ(m_client->RefreshTicket(), 0);
}

TEST_F(ClientTest, shouldCutALongTicketAt4095Bytes)
{
    ASSERT_TRUE(Parse({"-glsticket", "K"}));
    // Each x takes one byte in the stored ticket, so 5000 characters exceed the limit by 905. The
    // shortened ticket still counts as a first one.
    const std::u16string longTicket(5000, u'x');
    ASSERT_TRUE(WriteRegistryString(u"K", u"Ticket", RefWString(longTicket.c_str())));
    EXPECT_EQ(m_client->RefreshTicket(), 1);
    EXPECT_EQ(m_client->GetTicketData().Length(), 4095u);
}

namespace clienttest {

// Gives fixed answers to the two filter questions and counts how often it was asked.
class AnsweringDelegate final : public ConnectionEventDelegate {
public:
    AnsweringDelegate(bool first, bool second) : m_first(first), m_second(second) {}
    bool FilterFirst(const ClientConnectionEvent&) override
    {
        ++asked;
        return m_first;
    }
    bool FilterSecond(const ClientConnectionEvent&) override
    {
        ++asked;
        return m_second;
    }
    int asked = 0;

private:
    bool m_first;
    bool m_second;
};

} // namespace clienttest

TEST_F(ClientTest, shouldFilterAConnectionEventWhenEitherDelegateAnswerSaysSo)
{
    ClientConnectionEvent event;
    event.code = 0x1006;
    // With no delegate set, the event is let through.
    EXPECT_FALSE(m_client->FilterConnectionEvent(event));

    struct Case {
        bool first;
        bool second;
        bool filtered;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        AnsweringDelegate delegate(c.first, c.second);
        m_client->SetConnectionEventDelegate(&delegate);
        EXPECT_EQ(m_client->FilterConnectionEvent(event), c.filtered) << c.first << c.second;
        // Both questions are asked even when the first answer already settles the result, so a
        // delegate can rely on seeing each event twice.
        EXPECT_EQ(delegate.asked, 2);
        // The delegate ends with this loop pass, so the client must not keep pointing to it.
        m_client->SetConnectionEventDelegate(nullptr);
    }
}

TEST_F(ClientTest, theAccountNameShouldAlsoBeKeptProcessWide)
{
    m_client->SetAccountName(RefWString(u"player"));
    EXPECT_EQ(*m_client->GetAccountName(), RefWString(u"player"));
    delete m_client;
    // The fixture's destructor deletes m_client again, which is harmless only for a null pointer.
    m_client = nullptr;
    EXPECT_EQ(ClientAccountName, RefWString(u"player"));
    // The name outlives the client, so it is emptied here to keep it out of other tests.
    ClientAccountName = RefWString();
}
