#include "game/client/net/NetworkClientServices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/LogSystem.h"
#include "core/settings/Registry.h"
#include "core/time/Clock.h"
#include "game/client/app/gmClient.h"
#include "net/client/ClientNet.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetQueue.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/DictionaryCompressor.h"
#include "net/message/DictionaryFixture.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "shell/client/LogonParameters.h"
#include "core/console/Console.h"
#include "shell/client/ClientFakes.h"
#include "support/TempHome.h"

class NetworkServicesTest : public ::testing::Test {
protected:
    NetworkServicesTest() { LogSystem::CreateEmpty(); }
    ~NetworkServicesTest() override
    {
        if (m_client != nullptr)
            m_client->Release();
        Console::ResetForTesting();
        Clock::ResetForTesting();
        LogSystem::Destroy();
    }

    gmClient& MakeClient(std::vector<std::string> args = {})
    {
        m_client = new gmClient();
        args.insert(args.begin(), {"qorin", "-account", "player", "-host", "127.0.0.1:9"});
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        EXPECT_TRUE(m_client->ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true));
        m_client->SetServices(&m_services);
        return *m_client;
    }

    testsupport::TempHome m_home;
    NetworkClientServices m_services;
    gmClient* m_client = nullptr;
};

TEST(NetworkClientServices, theLogonRecordShouldCarryOverToTheNetworkLayer)
{
    shell::LogonParameters from;
    from.host = "game.example:9000";
    from.serverPort = 7304;
    from.bindInterface = "10.0.0.1";
    from.localPort = 2000;
    from.computeUniquePort = false;
    from.versionText = "netver:7; didver:";
    from.bandwidth = 20480;
    for (int i = 0; i < 16; ++i)
        from.identifier[i] = static_cast<std::uint8_t>(i + 1);
    const std::uint8_t key[] = {0x30, 0x82, 0x01};
    from.serverPublicKey = BufferSlice(key, 3).Clone();
    from.allowUnsealedLogon = true;
    from.maxBlobPieces = 64;

    LogonParameters to;
    NetworkClientServices::ConvertLogonParameters(from, to);
    EXPECT_EQ(to.socket.serverAddress, "game.example:9000");
    EXPECT_EQ(to.socket.defaultServerPort, 7304);
    EXPECT_EQ(to.socket.localAddress, "10.0.0.1");
    EXPECT_EQ(to.socket.localPort, 2000);
    EXPECT_FALSE(to.socket.chooseLocalPort);
    EXPECT_EQ(to.versionSuffix, "netver:7; didver:");
    EXPECT_EQ(to.localValue, 20480u);
    EXPECT_EQ(to.localIdentity[0], 0x04030201u);
    EXPECT_EQ(to.localIdentity[3], 0x100F0E0Du);
    ASSERT_EQ(to.keyMaterial.GetLength(), 3u);
    EXPECT_EQ(to.keyMaterial.GetData()[1], 0x82);
    EXPECT_TRUE(to.allowUnsealedLogon);
    EXPECT_EQ(to.maxBlobPieces, 64u);

    // The record's dictionaries become the connection's codecs.
    auto* dictionary = new DictionaryCompressor();
    from.AddInterface(dictionary);
    LogonParameters withCodecs;
    NetworkClientServices::ConvertLogonParameters(from, withCodecs);
    ASSERT_EQ(withCodecs.codecs.size(), 1u);
    EXPECT_EQ(withCodecs.codecs[0], dictionary);
    for (DictionaryCompressor* codec : withCodecs.codecs) codec->Release();
    dictionary->Release();

    shell::LogonParameters defaults;
    LogonParameters kept;
    NetworkClientServices::ConvertLogonParameters(defaults, kept);
    EXPECT_TRUE(kept.codecs.empty());
    EXPECT_EQ(kept.maxBlobPieces, BlobReassembler::kDefaultMaxPieces);
    EXPECT_FALSE(kept.allowUnsealedLogon);
    EXPECT_TRUE(kept.keyMaterial.IsEmpty());
}

// The game's client fills its logon record with the two compressors of the data files' codec
// dictionaries (keys 0x10000002, then 0x10000001, of data-id map 3) and names the first one's
// dictionary id; the network layer's record then holds both and that id as its local identity.
TEST(NetworkClientServices, theGamesLogonShouldCarryTheCodecsOfTheDataFiles)
{
    dbtest::EnsureEngineRegistry();
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    clcachetest::RecordingServices cacheServices;
    clcachetest::CacheLogCapture cacheLog;
    constexpr DID kCodecMap = 0x28000003, kSending = 0x0E010001, kReceiving = 0x0E010002;
    const std::vector<std::uint8_t> nodes = dictfixture::BuildNodeData({{"a", "0"}, {"b", "1"}});
    clcachetest::ClientSetLayout set;
    set.masterEntries = {{3, kCodecMap}};
    set.generalFiles.push_back(clcachetest::DIDMapFile(kCodecMap, {{0x10000002, kSending}, {0x10000001, kReceiving}}));
    set.generalFiles.push_back(clcachetest::DictionaryFile(kSending, dictfixture::MakeDictionaryData(nodes, 7), 0));
    set.generalFiles.push_back(clcachetest::DictionaryFile(kReceiving, dictfixture::MakeDictionaryData(nodes, 8), 0));
    ASSERT_TRUE(clcachetest::BuildClientSet(home.Root(), set));
    CLCache* cache = new CLCache(&cacheServices);
    ASSERT_TRUE(cache->Init(clcachetest::ParamsFor(home.Root())));

    gmClient* client = new gmClient();
    {
        shell::LogonParameters from;
        ASSERT_TRUE(client->PrepareLogonParameters(from));
        LogonParameters to;
        NetworkClientServices::ConvertLogonParameters(from, to);
        ASSERT_EQ(to.codecs.size(), 2u);
        const GUID sending = MakeGuid(0x1234ABCD, 0, 0, 0, 7);
        const GUID receiving = MakeGuid(0x1234ABCD, 0, 0, 0, 8);
        EXPECT_TRUE(*to.codecs[0]->GetDictionaryId() == sending);
        EXPECT_TRUE(*to.codecs[1]->GetDictionaryId() == receiving);
        EXPECT_EQ(to.localIdentity[0], 0x1234ABCDu);
        EXPECT_EQ(to.localIdentity[1], 0u);
        EXPECT_EQ(to.localIdentity[2], 0u);
        EXPECT_EQ(to.localIdentity[3], 0x07000000u) << "the identity's last byte is the dictionary id's";
        // The record holds a reference to each codec, which its user drops.
        for (DictionaryCompressor* codec : to.codecs) codec->Release();
    }
    client->Release();
    cache->Release();
}

// The shell's record carries the connection codecs among its objects; the network layer's
// record takes the ones that are compressors, in their order, and nothing else.
TEST(NetworkClientServices, theLogonRecordShouldTakeTheCodecsAmongTheShellsObjects)
{
    struct NotACodec final : IUnknown {
        HRESULT QueryInterface(REFIID, void** out) override
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        std::uint32_t AddRef() override { return 2; }
        std::uint32_t Release() override { return 1; }
    } notACodec;
    auto* first = new DictionaryCompressor();
    auto* second = new DictionaryCompressor();
    shell::LogonParameters from;
    from.AddInterface(first);
    from.AddInterface(&notACodec);
    from.AddInterface(second);
    first->Release();
    second->Release();
    LogonParameters to;
    NetworkClientServices::ConvertLogonParameters(from, to);
    ASSERT_EQ(to.codecs.size(), 2u);
    EXPECT_EQ(to.codecs[0], first);
    EXPECT_EQ(to.codecs[1], second);
    for (DictionaryCompressor* codec : to.codecs) codec->Release();
}

TEST_F(NetworkServicesTest, theConnectionShouldCarryTheAccountAndTheTicketBlob)
{
    gmClient& client = MakeClient({"-glsticketdirect", "tick"});
    ASSERT_TRUE(client.CreateNetworkConnection());
    NetAuthenticator* authenticator = m_services.GetAuthenticator();
    ASSERT_NE(authenticator, nullptr);
    EXPECT_STREQ(authenticator->GetAccount().CStr(), "player");
    EXPECT_EQ(authenticator->GetIdentityKind(), 1u);
    ASSERT_EQ(authenticator->GetBlob().GetLength(), 5u);
    EXPECT_EQ(authenticator->GetBlob().GetData()[0], 4);
}

// The logon hands a non-empty alias on after the attach: it rides with the credentials as their
// second text (flag bit 1); an empty one leaves them as they were.
TEST_F(NetworkServicesTest, theAccountAliasShouldRideWithTheCredentialsAsTheirSecondText)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(client.CreateNetworkConnection());
    NetAuthenticator* authenticator = m_services.GetAuthenticator();
    ASSERT_NE(authenticator, nullptr);
    m_services.SetAccountAlias(RefWString());
    EXPECT_EQ(authenticator->GetFlags() & 2u, 0u);
    m_services.SetAccountAlias(RefWString::FromAnsi("other"));
    EXPECT_NE(authenticator->GetFlags() & 2u, 0u);
    EXPECT_STREQ(authenticator->GetSecondText().CStr(), "other");
}

TEST_F(NetworkServicesTest, aLogonWithoutKeyMaterialShouldBeRefusedUnlessUnsealedLogonIsAllowed)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(m_services.CreateNetworkManager());
    const NetworkOutcome refused = client.Connect();
    EXPECT_EQ(refused.code, kNetEncryptionFailed);
    EXPECT_FALSE(client.IsLogonBegun());
    m_services.CloseNetworkManager();
}

// The logon begins once, from the first frame or from the logon screen, whichever asks first, and
// both hear how its begin went: here the first frame begins it and the refusal of an unsealed
// logon reaches the screen that opens later, without a second begin.
TEST_F(NetworkServicesTest, theLogonShouldBeginOnceAndALaterAskerHearItsOutcome)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(m_services.CreateNetworkManager());
    m_services.SetAutomaticLogon(true);
    m_services.UpdateUserInterface();
    EXPECT_FALSE(client.IsLogonBegun());
    EXPECT_EQ(m_services.BeginLogonOnce().code, kNetEncryptionFailed) << "the screen hears the first frame's refusal";
    m_services.UpdateUserInterface();
    EXPECT_EQ(m_services.BeginLogonOnce().code, kNetEncryptionFailed);
    m_services.CloseNetworkManager();
}

// The logon runs on the network object its record names: without one, or with one that
// outlived its network manager, nothing reaches the network layer.
TEST_F(NetworkServicesTest, theLogonShouldBeginOnlyOnTheNetworkObjectItsRecordNames)
{
    ASSERT_TRUE(m_services.CreateNetworkManager());
    ASSERT_TRUE(m_services.CreateNetworkConnection(RefWString(u"player"), BufferSlice()));
    const NetworkOutcome failure = m_services.GetLogonFailure();

    shell::LogonParameters without;
    EXPECT_EQ(m_services.BeginLogon(without).code, failure.code);

    // Named, the record reaches the network layer, which refuses an unsealed logon.
    shell::LogonParameters named;
    named.host = RefString("127.0.0.1");
    named.serverPort = 9;
    named.SetNetworkObject(m_services.GetNetworkObject());
    ASSERT_NE(named.networkObject, nullptr);
    EXPECT_EQ(m_services.BeginLogon(named).code, kNetEncryptionFailed);

    m_services.CloseNetworkManager();
    EXPECT_EQ(m_services.GetNetworkObject(), nullptr);
    EXPECT_EQ(m_services.BeginLogon(named).code, failure.code);
}

TEST_F(NetworkServicesTest, theSealingSettingsShouldComeFromTheSettingsStore)
{
    gmClient& client = MakeClient();
    const std::u16string key = u"Software\\Morvane\\Qorin";
    ASSERT_TRUE(WriteRegistryString(key.c_str(), u"ServerPublicKey", RefWString(u"3082010a")));
    ASSERT_TRUE(WriteRegistryString(key.c_str(), u"AllowUnsealedLogon", RefWString(u"true")));
    ASSERT_TRUE(WriteRegistryString(key.c_str(), u"MaxBlobPieces", RefWString(u"128")));
    shell::LogonParameters record;
    ASSERT_TRUE(client.PrepareLogonParameters(record));
    ASSERT_EQ(record.serverPublicKey.GetLength(), 4u);
    EXPECT_EQ(record.serverPublicKey.GetData()[0], 0x30);
    EXPECT_EQ(record.serverPublicKey.GetData()[3], 0x0A);
    EXPECT_TRUE(record.allowUnsealedLogon);
    EXPECT_EQ(record.maxBlobPieces, 128u);

    // A key that is not hexadecimal is not used.
    ASSERT_TRUE(WriteRegistryString(key.c_str(), u"ServerPublicKey", RefWString(u"30zz")));
    shell::LogonParameters second;
    ASSERT_TRUE(client.PrepareLogonParameters(second));
    EXPECT_TRUE(second.serverPublicKey.IsEmpty());
}

TEST_F(NetworkServicesTest, connectionEventsShouldReachTheApplicationsLogonState)
{
    gmClient& client = MakeClient();
    ClientConnectionEvent started;
    started.code = 0x1000;
    started.detail = 3;
    m_services.OnConnectionEvent(started);
    EXPECT_TRUE(client.IsConnecting());
    ClientConnectionEvent finished;
    finished.code = 1;
    m_services.OnConnectionEvent(finished);
    EXPECT_FALSE(client.IsConnecting());
}

TEST_F(NetworkServicesTest, aRemovedConnectionShouldEndTheConnectingStepItStarted)
{
    gmClient& client = MakeClient();
    ASSERT_TRUE(m_services.CreateNetworkManager());
    ClientNetComponent& component = *m_services.GetComponent();
    ClientConnectionEvent started;
    started.code = 0x1000;
    started.detail = 3;
    m_services.OnConnectionEvent(started);
    ASSERT_TRUE(client.IsConnecting());
    // The network side's record of a removed connection, as the pump delivers it.
    auto* removed = new NetRecord(kNetRecordPeerClosed);
    removed->recipient = 1;
    component.GetEventQueue().Push(removed);
    component.Pump(0);
    EXPECT_TRUE(component.GetEventQueue().IsEmpty());
    EXPECT_FALSE(client.IsConnecting());
}

// The endpoint's 2-second samples say how long the server has been silent: once the logon has
// succeeded, silence past the limit ends the session once, as a lost connection; before it,
// the logon's own limits hold.
TEST_F(NetworkServicesTest, aSilentServerShouldEndASessionOnceAndOnlyAfterTheLogon)
{
    auto* sink = new clienttest::CapturingSink();
    const std::int32_t sinkId = LogAddSink(kLogChannelDefault, sink);
    MakeClient();
    ASSERT_TRUE(m_services.CreateNetworkManager());
    ClientNetComponent& component = *m_services.GetComponent();
    auto sample = [&](float silent) {
        auto* record = new NetRecord(kNetRecordStatistics);
        record->stats.lastSample.sinceLastReceive = silent;
        component.GetEventQueue().Push(record);
        component.Pump(0);
    };
    const std::string lost = "The connection to the server was lost";
    sample(90.0f);
    EXPECT_EQ(sink->All().find(lost), std::string::npos) << "no session yet";

    auto* succeeded = new NetRecord(kNetRecordStatus);
    succeeded->values[0] = 3;
    component.GetEventQueue().Push(succeeded);
    component.Pump(0);
    sample(NetworkClientServices::kServerSilenceLimitSeconds - 2.0f);
    EXPECT_EQ(sink->All().find(lost), std::string::npos) << "within the limit";
    sample(NetworkClientServices::kServerSilenceLimitSeconds + 2.0f);
    EXPECT_NE(sink->All().find(lost + ": nothing was heard from it for 62 s"), std::string::npos) << sink->All();
    EXPECT_NE(sink->All().find("Connection to server lost - server died"), std::string::npos) << sink->All();
    // Later samples and the endpoint's own report of the same loss say nothing more.
    sample(80.0f);
    auto* removed = new NetRecord(kNetRecordServerLost);
    component.GetEventQueue().Push(removed);
    component.Pump(0);
    const std::string all = sink->All();
    EXPECT_EQ(all.find(lost, all.find(lost) + 1), std::string::npos) << all;
    EXPECT_EQ(all.find("Logon failed"), std::string::npos) << all;
    LogRemoveSink(sinkId);
    sink->Release();
}
