// The logon retry on a tick counter the test moves, and the chat client: start and
// publication, logon address texts, voice channels and presence texts, talk notices and
// speaker numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatServiceFakes.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/script/ChatScriptOperations.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

using namespace chat_test;

namespace chat_client_test {

// Each hook adds one word to a single string, so a test checks which hooks ran and in what order
// with one comparison. The result given to the two give-up hooks is not recorded.
class RecordingRetry final : public ChatLogonRetry {
public:
    std::string log;

protected:
    void OnFirstLogon() override { log += "first "; }
    void OnFirstLogonGivenUp(HRESULT) override { log += "first-given-up "; }
    void OnConnectionLost() override { log += "lost "; }
    void OnRelogon() override { log += "relogon "; }
    void OnRelogonGivenUp(HRESULT) override { log += "relogon-given-up "; }
    const char* GetHost() const override { return "chat.example"; }
    std::uint32_t GetPort() const override { return 2900; }
};

// Both notices write to the same log, so the order between a state notice and a talk notice is
// kept too. Each entry ends in a space: name bob with the flag set gives "state bob 1 ".
class VoiceProbe final : public ECM_Client {
public:
    void RecvNotice_00000013(RefString name, bool enabled) override
    {
        log += std::string("state ") + name.CStr() + (enabled ? " 1 " : " 0 ");
    }
    void RecvNotice_00000023(std::uint32_t number, RefString name, bool talking) override
    {
        log += "talk " + std::to_string(number) + " " + name.CStr() + (talking ? " 1 " : " 0 ");
    }
    std::string log;
};

class ProbeSource final : public GlobalNoticeSource {};

// WantsCompanion and GetCompanion both follow the one companion pointer, so setting it to null is
// all a test needs to run without a companion.
class FakeVoice final : public ChatVoiceObject {
public:
    bool IsVoiceEnabled() const override { return enabled; }
    bool WantsCompanion() const override { return companion != nullptr; }
    ChatCompanion* GetCompanion() override { return companion; }
    // Keeps the length but not the bytes. The record's fields are in the order speaker, dataType,
    // length, which differs from the parameter order.
    void Receive(const std::uint8_t*, std::uint32_t length, std::uint32_t speaker, std::uint32_t dataType) override
    {
        received.push_back({speaker, dataType, length});
    }
    struct Packet {
        std::uint32_t speaker, dataType, length;
    };
    bool enabled = true;
    ChatCompanion* companion = nullptr;
    std::vector<Packet> received;
};

class StatusProbe final : public ChatLogonStatus {
public:
    void OnChatConnectionLost() override { ++losses; }
    int losses = 0;
};

// The payload length is in bytes and includes the terminator. "[voicequery]" is 12 characters plus
// one, 26 bytes, and 26 / 2 - 1 gives 12 back. The payload must therefore hold at least the
// terminator. A message of another type, or a null one, gives an empty text instead of failing.
std::u16string SentText(NetMessage* message)
{
    auto* data = dynamic_cast<ChatMessage_015C*>(message);
    if (data == nullptr) return u"";
    const auto* chars = reinterpret_cast<const char16_t*>(data->payload.bytes.GetData());
    return std::u16string(chars, data->payload.bytes.GetLength() / 2 - 1);
}

} // namespace chat_client_test

using namespace chat_client_test;

// --- Logon retry ---------------------------------------------------------------------------

class ChatLogonRetryTest : public ::testing::Test {
protected:
    ChatLogonRetryTest() : clock(0)
    {
        retry = std::make_unique<RecordingRetry>();
        // Without credentials every attempt fails at once.
        auto* service = new ChatService();
        // The fixture gives up its own reference right after this call, so the attempts made later
        // rest on the reference the retry holds.
        retry->SetTarget(service);
        service->Release();
    }
    // The two policies count separately. Which count is read changes when a loss moves the retry
    // to the reconnect policy, so a value read before a loss can't be compared with one read after
    // it.
    std::uint32_t Attempts() const
    {
        return retry->IsOnReconnectPolicy() ? retry->GetReconnectPolicy().attempts
                                            : retry->GetFirstLogonPolicy().attempts;
    }
    // The time is absolute, not a step forward, and must be set before Step, which decides by the
    // clock whether an attempt is due. Each call runs exactly one step.
    void StepAt(std::uint64_t ms)
    {
        clock.SetMilliseconds(ms);
        retry->Step();
    }

    // Declared before the retry, so it is destroyed after it and the retry never outlives the
    // clock it is tested on.
    testsupport::FakeClock clock;
    std::unique_ptr<RecordingRetry> retry;
};

// Each limit is checked one millisecond early and exactly on time: 999 and 29999 do nothing, 1000
// and 30000 make an attempt. The second attempt is due at 30000 and not at 31000 or 31001, because
// neither the failed attempt nor the step that schedules the delay moves the starting point.
TEST_F(ChatLogonRetryTest, theFirstAttemptShouldComeOneSecondAfterTheTargetAndFailuresEvery30s)
{
    StepAt(999);
    EXPECT_EQ(Attempts(), 0u);
    StepAt(1000);
    EXPECT_EQ(Attempts(), 1u);
    EXPECT_EQ(retry->GetState(), ChatLogonRetry::kAttemptFailed);
    EXPECT_EQ(retry->GetLastResult(), CHAT_E_NO_CREDENTIALS);
    StepAt(1001); // schedules the retry delay
    EXPECT_EQ(retry->GetWait(), 30000u);
    // A synchronous failure counts from the previous stamp (the target's, at 0).
    StepAt(29999);
    EXPECT_EQ(Attempts(), 1u);
    StepAt(30000);
    EXPECT_EQ(Attempts(), 2u);
}

// Unlike a failure inside Step, a result reported through OnAttemptDone counts from its own time:
// the failure at 3500 plus 10000 ms makes 13500 the next due time. After the loss at 2000 the wait
// is only one second, so the first reconnect attempt comes at 3000.
TEST_F(ChatLogonRetryTest, aLogonShouldSwitchToTheReconnectPolicyAndALossRetryEvery10s)
{
    StepAt(1000);
    clock.SetMilliseconds(2000);
    // The attempt at 1000 has already failed for want of credentials. The test reports the success
    // itself, which is enough to bring the retry to the logged-on state.
    retry->OnAttemptDone(S_OK);
    EXPECT_EQ(retry->log, "first ");
    EXPECT_EQ(retry->GetState(), ChatLogonRetry::kLoggedOn);
    EXPECT_FALSE(retry->IsFirstLogon());
    retry->ConnectionLost();
    EXPECT_EQ(retry->log, "first lost ");
    EXPECT_TRUE(retry->IsOnReconnectPolicy());
    // No step has run since the loss, yet the count is 1: the loss itself sets the reconnect
    // policy to its first attempt. The attempt at 3000 therefore makes it 2.
    EXPECT_EQ(Attempts(), 1u);
    StepAt(2999);
    EXPECT_EQ(Attempts(), 1u);
    StepAt(3000);
    EXPECT_EQ(Attempts(), 2u);
    clock.SetMilliseconds(3500);
    retry->OnAttemptDone(MakeHResult(0x80004005u));
    StepAt(3500);
    EXPECT_EQ(retry->GetWait(), 10000u);
    StepAt(13499);
    EXPECT_EQ(Attempts(), 2u);
    StepAt(13500);
    EXPECT_EQ(Attempts(), 3u);
    retry->OnAttemptDone(S_OK);
    // The failed reconnect attempts left no word in the log. Success after a loss calls the
    // relogon hook, not the first-logon one, and clears the count.
    EXPECT_EQ(retry->log, "first lost relogon ");
    EXPECT_EQ(Attempts(), 0u);
}

// No logon has succeeded yet, so there is no connection whose loss could be announced and the log
// stays empty. The policy still changes, and the count starts at 1 as it does after a real loss.
TEST_F(ChatLogonRetryTest, aLossWhileWaitingShouldSwitchPolicyWithoutTheHook)
{
    retry->ConnectionLost();
    EXPECT_EQ(retry->log, "");
    EXPECT_TRUE(retry->IsOnReconnectPolicy());
    EXPECT_EQ(Attempts(), 1u);
}

TEST(ChatLogonRetryWrap, theTickCounterWrapShouldNotStopTheWait)
{
    // The clock starts 400 ms below the largest 32-bit value and is given in nanoseconds, hence
    // the 64-bit product. After 999 ms a 32-bit tick count has wrapped and reads 598. Only an
    // unsigned difference from the start stamp still gives 999; comparing with a wrapped due time
    // of 599 would let the attempt through at once.
    testsupport::FakeClock clock((std::uint64_t{0xFFFFFFFFu} - 400) * 1'000'000u);
    RecordingRetry retry;
    auto* service = new ChatService();
    retry.SetTarget(service);
    service->Release();
    clock.AdvanceMilliseconds(999);
    retry.Step();
    EXPECT_EQ(retry.GetFirstLogonPolicy().attempts, 0u);
    clock.AdvanceMilliseconds(1);
    retry.Step();
    EXPECT_EQ(retry.GetFirstLogonPolicy().attempts, 1u);
}

// --- Chat client ---------------------------------------------------------------------------

class ChatClientTest : public ::testing::Test {
protected:
    // Two independent times are in play: the tick clock drives the logon retry, while now, in
    // seconds, is what the client and its service read through their time sources. The service is
    // set up through a callback because the fixture has no service in hand yet.
    ChatClientTest() : clock(0)
    {
        voice.companion = &companion;
        client = std::make_unique<ChatClient>();
        client->SetVoiceObject(&voice);
        client->SetTimeSource([this] { return now; });
        client->SetServiceSetup([this](ChatService& service) {
            service.SetSinkHost(&host);
            service.SetTimeSource([this] { return now; });
        });
        ECM_Client::Subscribe(ECM_Client::kId_00000013, &probe);
        ECM_Client::Subscribe(ECM_Client::kId_00000023, &probe);
    }
    // The client goes first, while the probe is still subscribed and the fakes it points to still
    // exist. The probe must then be unsubscribed before it is destroyed, since the subscriptions
    // belong to the class and outlast this fixture.
    ~ChatClientTest() override
    {
        client.reset();
        ECM_Client::Unsubscribe(ECM_Client::kId_00000013, &probe);
        ECM_Client::Unsubscribe(ECM_Client::kId_00000023, &probe);
    }
    // Brings the client to a live connection in the order it needs: start, logon request, one
    // second of waiting, an attempt, then a result. The fake connection does not answer by itself,
    // so the test delivers the result. The final Clear drops the logon traffic, so what tests find
    // in the sent list is their own.
    void StartAndLogOn()
    {
        ASSERT_TRUE(client->Start());
        ASSERT_EQ(client->StartLogon(RefWString(u"account"), RefString("ticket"), &status, "chat.example:2901", 0), 0);
        clock.SetMilliseconds(1000);
        client->Update();
        ASSERT_EQ(companion.connection.opens, 1);
        DeliverLogonResult(*client->GetService(), S_OK);
        ASSERT_TRUE(client->HasConnection());
        companion.connection.Clear();
    }
    // Messages that are not 0x15C stay in the list as empty texts, so an unexpected message
    // changes the result instead of being passed over.
    std::vector<std::u16string> SentTexts()
    {
        std::vector<std::u16string> texts;
        for (NetMessage* m : companion.connection.sent)
            texts.push_back(SentText(m));
        return texts;
    }

    testsupport::TempHome home;
    testsupport::FakeClock clock;
    ProbeSource source;
    VoiceProbe probe;
    FakeSinkHost host;
    FakeCompanion companion;
    FakeVoice voice;
    StatusProbe status;
    // Read through the captured fixture at each call, so assigning a new value takes effect at the
    // next read without telling the client.
    double now = 10.0;
    std::unique_ptr<ChatClient> client;
};

TEST_F(ChatClientTest, startingShouldPublishTheClientOnceAndStoppingShouldShutTheServiceDown)
{
    ASSERT_TRUE(client->Start());
    ChatService* service = client->GetService();
    EXPECT_EQ(GetChatClient(), client.get());
    // A second start succeeds without building anything new: the service pointer must stay the
    // same.
    EXPECT_TRUE(client->Start());
    EXPECT_EQ(client->GetService(), service);
    EXPECT_EQ(client->GetCompanion(), &companion);
    EXPECT_EQ(service->GetLogonSink(), client.get());
    client->StopChat();
    // The service is still read after the stop, so StopChat takes away its connection and the
    // companion but does not free the service. That happens no earlier than the reset below.
    EXPECT_EQ(service->GetChatConnection(), nullptr);
    EXPECT_EQ(client->GetCompanion(), nullptr);
    // Kept for its address only. After the reset it is compared and not dereferenced.
    const ChatClientPort* published = client.get();
    client.reset();
    EXPECT_NE(GetChatClient(), published);
}

TEST_F(ChatClientTest, theLogonAddressTextShouldGiveHostAndPort)
{
    // Two conditions fail here, no status object and no started client, and 22 wins, so the status
    // object is checked first. With a status object the same call gets as far as the answer 3.
    EXPECT_EQ(client->StartLogon(RefWString(u"a"), RefString("t"), nullptr, "h:1", 0), 22);
    EXPECT_EQ(client->StartLogon(RefWString(u"a"), RefString("t"), &status, "h:1", 0), 3);
    ASSERT_TRUE(client->Start());
    // The text is split at the colon only when the port argument is 0. With port 2901 the whole of
    // "chat.example:2900" is taken as the host. The port part accepts a hex prefix, so 0x10 gives
    // 16, and an empty text is accepted as an empty host with port 0.
    const struct {
        const char* text;
        std::uint32_t port;
        const char* host;
        std::uint32_t expectedPort;
    } cases[] = {{"chat.example:2900", 0, "chat.example", 2900},
                 {"chat.example:2900", 2901, "chat.example:2900", 2901},
                 {"chat.example:0x10", 0, "chat.example", 16},
                 {"", 0, "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(client->StartLogon(RefWString(u"a"), RefString("t"), &status, c.text, c.port), 0);
        EXPECT_STREQ(client->GetHostText().IsEmpty() ? "" : client->GetHostText().CStr(), c.host);
        EXPECT_EQ(client->GetPort(), c.expectedPort);
    }
    // An empty account makes no credentials: mapped by the status table.
    EXPECT_EQ(client->StartLogon(RefWString(), RefString("t"), &status, "h", 0), 15);
}

TEST_F(ChatClientTest, aLostConnectionShouldTellTheStatusObjectAndReconnect)
{
    StartAndLogOn();
    int checks = 0;
    client->SetTicketRenewalCheck([&] {
        // Asked while the reconnect has not started, so renewed credentials reach its attempts.
        EXPECT_EQ(client->GetState(), ChatLogonRetry::kLoggedOn);
        ++checks;
    });
    // The close is reported to the service, which passes it on to the client as its logon sink. It
    // carries no network error, so an orderly close counts as a loss as well.
    client->GetService()->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
    EXPECT_EQ(status.losses, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(client->IsOnReconnectPolicy());
}

TEST_F(ChatClientTest, voiceChannelsShouldIgnoreZeroAndExchangePresenceTexts)
{
    StartAndLogOn();
    // Zero stands for no channel, as GetCurrentVoiceChannel shows at the end of this test, so
    // adding or removing it must send nothing.
    client->AddVoiceChannel(0);
    client->RemoveVoiceChannel(0);
    EXPECT_TRUE(companion.connection.sent.empty());
    client->AddVoiceChannel(7);
    client->AddVoiceChannel(7); // again: both texts again
    EXPECT_EQ(SentTexts(),
              (std::vector<std::u16string>{u"[voiceenabled]1", u"[voicequery]", u"[voiceenabled]1", u"[voicequery]"}));
    auto* first = dynamic_cast<ChatMessage_015C*>(companion.connection.sent.front());
    EXPECT_EQ(first->payload.value, ChatClient::kPresenceDataType);
    EXPECT_EQ(first->payload.target.kind, ChatAddress::kNumeric);
    // "[voiceenabled]1" has 15 characters; with the terminator that is 16 units of two bytes, 32
    // bytes in all.
    EXPECT_EQ(first->payload.bytes.GetLength(), 2u * 16u);
    // Making a channel current also joins it: 9 was never added separately. Removing 7 then leaves
    // the current channel alone, while removing 9 itself resets it to 0, and from there each
    // sending path answers kNoChannel.
    client->SetCurrentVoiceChannel(9);
    EXPECT_TRUE(client->HasVoiceChannel(9));
    client->RemoveVoiceChannel(7);
    EXPECT_EQ(client->GetCurrentVoiceChannel(), 9u);
    client->RemoveVoiceChannel(9);
    EXPECT_EQ(client->GetCurrentVoiceChannel(), 0u);
    EXPECT_EQ(client->GetDataTransmitter().Send(nullptr, 0, 0x1010002), ChatClient::kNoChannel);
    EXPECT_EQ(client->BroadcastVoiceState(), ChatClient::kNoChannel);
    EXPECT_EQ(client->GetDataTransmitter().SpeakingLevel(0.5f), ChatClient::kNoChannel);
}

TEST_F(ChatClientTest, presenceTextsShouldBeParsedStrictly)
{
    StartAndLogOn();
    // Each text breaks one rule: no digit, a character after the number, a sign, a space, a value
    // beyond 32 bits, no text at all, and a keyword that runs on before its bracket. A refused
    // text raises no notice and gets no answer.
    for (const char16_t* text : {u"[voiceenabled]", u"[voiceenabled]1x", u"[voiceenabled]-1", u"[voiceenabled] 1",
                                 u"[voiceenabled]99999999999", u"", u"[voicequeryx]"})
        client->OnVoiceControlText(3, RefWString(u"bob"), RefWString(text));
    EXPECT_EQ(probe.log, "");
    EXPECT_TRUE(companion.connection.sent.empty());
    client->OnVoiceControlText(3, RefWString(u"bob"), RefWString(u"[voiceenabled]1"));
    client->OnVoiceControlText(3, RefWString(u"bob"), RefWString(u"[voiceenabled]0"));
    EXPECT_EQ(probe.log, "state bob 1 state bob 0 ");
    // Keywords are matched without regard to case. A query is answered with this side's own state,
    // here 1 because the fake voice is enabled, and raises no notice.
    client->OnVoiceControlText(3, RefWString(u"bob"), RefWString(u"[VoiceQUERY]"));
    EXPECT_EQ(SentTexts(), (std::vector<std::u16string>{u"[voiceenabled]1"}));
    // This test looks only at the start "[voice", so it also accepts texts that the parser above
    // refuses, such as "[voicequeryx]".
    EXPECT_TRUE(ChatClient::IsVoiceControlText(RefWString(u"[voicex")));
    EXPECT_FALSE(ChatClient::IsVoiceControlText(RefWString(u"[voic")));
}

// The packet at 10.3 moves the end of talking from 10.4 to 10.7 without a second notice. The
// checks at 10.69 and 10.71 sit on either side of that time, so rounding of the doubles can't
// decide the result. The closing notice comes from Update and carries number 0 in place of 3.
TEST_F(ChatClientTest, talkNoticesShouldTurnOnOnceAndOff04sAfterTheLastPacket)
{
    ASSERT_TRUE(client->Start());
    const std::uint8_t packet[] = {1, 2, 3};
    client->OnDataReceived(3, RefWString(u"bob"), 0x1010002, packet, 3);
    now = 10.3;
    client->OnDataReceived(3, RefWString(u"bob"), 0x1010005, packet, 3);
    client->OnDataReceived(3, RefWString(u"bob"), 0x2000000, packet, 3); // not voice
    EXPECT_EQ(probe.log, "talk 3 bob 1 ");
    now = 10.69;
    client->Update();
    EXPECT_EQ(probe.log, "talk 3 bob 1 ");
    now = 10.71;
    client->Update();
    EXPECT_EQ(probe.log, "talk 3 bob 1 talk 0 bob 0 ");
    EXPECT_EQ(client->GetTalkingCount(), 0u);
    // With a companion the bytes are not handed to the voice object here.
    EXPECT_TRUE(voice.received.empty());
}

TEST_F(ChatClientTest, receivedVoiceShouldReachTheVoiceObjectUnderTheSpeakersNumber)
{
    // Cleared before Start, so the whole test runs without a companion. The bytes then go to the
    // voice object, the reverse of the talk notice test.
    voice.companion = nullptr;
    ASSERT_TRUE(client->Start());
    const std::uint8_t packet[] = {1, 2};
    ChatAddress sender = ChatAddress::Named(RefWString(u"carol-voice"));
    EXPECT_EQ(client->Deliver(sender, ChatAddress::Numeric(4), 0x1010008, 2, packet), 0);
    // A receiver address that is not numeric is refused with 3, so of the three packets passed in
    // only two arrive.
    EXPECT_EQ(client->Deliver(sender, ChatAddress::FromObject(RefWString()), 0x1010008, 2, packet), 3);
    client->OnDataReceived(4, sender.text, 0x1010010, packet, 2);
    ASSERT_EQ(voice.received.size(), 2u);
    EXPECT_EQ(voice.received[0].speaker, ChatClient::SpeakerNumber(RefWString(u"carol-voice")));
    EXPECT_EQ(client->GetCompanionTransmitter().TransmitToChannel(packet, 2, 4, 0x1010002), ChatClient::kNoCompanion);
}

// Numbers are shared by the whole process and other tests may have taken some already, so the test
// relies on the lower bound and on neighbouring values, not on fixed ones. Asking again for a
// known name gives its first number.
TEST(ChatClientSpeakers, numbersShouldStartAtTwoAndNeverBeReused)
{
    const std::uint32_t first = ChatClient::SpeakerNumber(RefWString(u"speaker-one"));
    EXPECT_GE(first, ChatClient::kFirstSpeakerNumber);
    EXPECT_EQ(ChatClient::SpeakerNumber(RefWString(u"speaker-two")), first + 1);
    EXPECT_EQ(ChatClient::SpeakerNumber(RefWString(u"speaker-one")), first);
}

// --- Script chat operations ----------------------------------------------------------------

TEST_F(ChatClientTest, scriptOperationsBeforeTheClientStartsAnswerThreeAndSendNothing)
{
    const RefWString name(u"Guild");
    PropertyValue value;
    // The fixture has built the client but not started it, and publication comes with Start. The
    // answer 3 is the one StartLogon gives in the same state.
    EXPECT_EQ(chat::ChatSendTextToName(name, RefWString(u"hi")), 3);
    EXPECT_EQ(chat::ChatSendTextToNumber(name, 4, RefWString(u"hi")), 3);
    EXPECT_EQ(chat::ChatRequest0177ByName3(name), 3);
    EXPECT_EQ(chat::ChatRequest017FByFlags(4), 3);
    EXPECT_EQ(chat::ChatSendPropertyValueByName(name, value), 3);
    EXPECT_EQ(chat::ChatSetCurrentVoiceChannel(3), 3);
    EXPECT_EQ(chat::ChatAddVoiceChannel(3), 3);
    // Starts at 9 so that the 0 checked below proves the operation writes its output even when it
    // fails.
    std::int32_t out = 9;
    EXPECT_EQ(chat::ChatGetCurrentVoiceChannel(out), 3);
    EXPECT_EQ(out, 0);
    // The exception here: having no voice is a valid answer, so the call succeeds and the 0 is in
    // the output.
    EXPECT_EQ(chat::ChatHasVoice(out), 0);
    EXPECT_EQ(out, 0);
    RefWString text(u"x");
    chat::ChatStaticName(text);
    EXPECT_EQ(std::u16string(text.GetView()), u"static");
    EXPECT_TRUE(companion.connection.sent.empty());
}

TEST_F(ChatClientTest, scriptOperationsBuildTheirAddressesAndRequests)
{
    StartAndLogOn();
    ASSERT_EQ(GetChatClient(), client.get());
    const RefWString name(u"Guild");
    const RefWString second(u"Friend");
    auto& sent = companion.connection;

    // Texts: UTF-8 with their terminator, as text data.
    ASSERT_EQ(client->ChatSendTextToName(name, RefWString()), 0); // through the port: one path
    auto* text = sent.Last<ChatMessage_015C>();
    ASSERT_NE(text, nullptr);
    // An empty text still sends its terminator, one byte.
    EXPECT_EQ(text->payload.bytes.GetLength(), 1u);
    EXPECT_EQ(text->payload.value, 0x08040000u);
    EXPECT_EQ(text->payload.target.kind, ChatAddress::kName);
    ASSERT_EQ(chat::ChatSendTextToNumber(name, 0xFFFFFFFEu, RefWString(u"caf\u00e9")), 0);
    text = sent.Last<ChatMessage_015C>();
    // The last letter takes two bytes in UTF-8: 3 + 2 + 1 for the terminator makes 6.
    EXPECT_EQ(text->payload.bytes.GetLength(), 6u);
    EXPECT_EQ(text->payload.target.kind, ChatAddress::kNumeric);
    // The 32-bit number must be widened without its sign; otherwise the upper half would be all
    // ones. The name still travels in the address text.
    EXPECT_EQ(text->payload.target.id, 0x00000000FFFFFFFEull);
    EXPECT_EQ(std::u16string(text->payload.target.text.GetView()), u"Guild");

    // Requests: message type and address kinds of each.
    const struct {
        // The lambdas capture nothing and so convert to plain function pointers, which lets
        // operations with different parameters share one table.
        std::int32_t (*call)();
        std::uint32_t type;
    } requests[] = {
        {[] { return chat::ChatRequest0177ByName3(RefWString(u"a")); }, 0x177},
        {[] { return chat::ChatRequest016FByName3(RefWString(u"a")); }, 0x16F},
        {[] { return chat::ChatRequest016EByNames(RefWString(u"a"), RefWString(u"b")); }, 0x16E},
        {[] { return chat::ChatRequest018AByNames(RefWString(u"a"), RefWString(u"b")); }, 0x18A},
        {[] { return chat::ChatRequest016AByName3(RefWString(u"a")); }, 0x16A},
        {[] { return chat::ChatRequest016AByNumber(9); }, 0x16A},
        {[] { return chat::ChatRequest016DByName(RefWString(u"a")); }, 0x16D},
        {[] { return chat::ChatRequest018EByName(RefWString(u"a")); }, 0x18E},
        {[] { return chat::ChatRequest0189ByAnyName(); }, 0x189},
    };
    for (const auto& r : requests) {
        sent.Clear();
        EXPECT_EQ(r.call(), 0) << std::hex << r.type;
        // The list was cleared before the call, so this also proves that each request sends
        // exactly one message.
        EXPECT_EQ(sent.Types(), std::vector<std::uint32_t>{r.type});
    }
    ASSERT_EQ(chat::ChatRequest016AByNumber(9), 0);
    auto* byNumber = sent.Last<ChatMessage_016A>();
    ASSERT_NE(byNumber, nullptr);
    EXPECT_EQ(byNumber->payload.target.kind, ChatAddress::kNumeric + 0u);
    EXPECT_EQ(byNumber->payload.target.id, 9u);

    ASSERT_EQ(chat::ChatRequest018AById(name, 0x0000000500000004ull), 0);
    auto* byId = sent.Last<ChatMessage_018A>();
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->payload.first.kind, ChatAddress::kFromObject);
    EXPECT_EQ(byId->payload.second.kind, ChatAddress::kName);
    // Both halves of the id are non-zero, so an id cut to 32 bits would show up as 4. An address
    // made from an id has the name kind but an empty text.
    EXPECT_EQ(byId->payload.second.id, 0x0000000500000004ull);
    EXPECT_TRUE(byId->payload.second.text.IsEmpty());

    // The A and B forms mirror each other: all ones in the first value and zero in the second, or
    // the other way round. Name or number changes only the address kind.
    const struct {
        std::int32_t (*call)();
        std::uint32_t kind, first, second;
    } moderation[] = {
        {[] { return chat::ChatRequest0188ByNameA(RefWString(u"a")); }, ChatAddress::kName, 0xFFFFFFFFu, 0},
        {[] { return chat::ChatRequest0188ByNameB(RefWString(u"a")); }, ChatAddress::kName, 0, 0xFFFFFFFFu},
        {[] { return chat::ChatRequest0188ByNumberA(6, 40); }, ChatAddress::kNumeric, 0xFFFFFFFFu, 0},
        {[] { return chat::ChatRequest0188ByNumberB(6); }, ChatAddress::kNumeric, 0, 0xFFFFFFFFu},
    };
    for (const auto& m : moderation) {
        ASSERT_EQ(m.call(), 0);
        auto* message = sent.Last<ChatMessage_0188>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->payload.target.kind, m.kind);
        EXPECT_EQ(message->payload.firstValue, m.first);
        EXPECT_EQ(message->payload.secondValue, m.second);
    }

    ASSERT_EQ(chat::ChatRequest017FByFlags(4), 0);
    auto* listen = sent.Last<ChatMessage_017F>();
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->payload.firstValue, 4u);
    EXPECT_EQ(listen->payload.secondValue, 0xFFFFFFFFu);
    EXPECT_EQ(listen->payload.thirdValue, 0xFFFFFFFFu);
    EXPECT_EQ(listen->payload.fourthValue, 0xFFFFFFFFu);
    ASSERT_EQ(chat::ChatRequest017FByFlags(1), 0);
    // The third value depends on the flags: 4 leaves it all ones, while 1 gives 0x08FFFFFF.
    EXPECT_EQ(sent.Last<ChatMessage_017F>()->payload.thirdValue, 0x08FFFFFFu);

    // Properties: the value serialised with word 2, or its id alone with word 0.
    PropertyValue value;
    ASSERT_EQ(chat::ChatSendPropertyValueByName(second, value), 0);
    auto* multi = sent.Last<ChatMessage_0176>();
    ASSERT_NE(multi, nullptr);
    // Types and values run in parallel, one entry each. Even a default value serialises to at
    // least one byte, which tells it apart from the id-only form with type 0 and an empty buffer.
    EXPECT_EQ(multi->payload.types, std::vector<std::uint32_t>{2});
    ASSERT_EQ(multi->payload.values.size(), 1u);
    EXPECT_GT(multi->payload.values[0].GetLength(), 0u);
    ASSERT_EQ(chat::ChatSendPropertyIdByName(second, value), 0);
    multi = sent.Last<ChatMessage_0176>();
    EXPECT_EQ(multi->payload.types, std::vector<std::uint32_t>{0});
    EXPECT_EQ(multi->payload.values[0].GetLength(), 0u);
    ASSERT_EQ(chat::ChatSendPropertyIdById(0x0000000400000003ull, value), 0);
    multi = sent.Last<ChatMessage_0176>();
    EXPECT_EQ(multi->payload.target.kind, ChatAddress::kName);
    EXPECT_EQ(multi->payload.target.id, 0x0000000400000003ull);

    // Voice channels and the voice question.
    EXPECT_EQ(chat::ChatAddVoiceChannel(12), 0);
    EXPECT_TRUE(client->HasVoiceChannel(12));
    EXPECT_EQ(chat::ChatSetCurrentVoiceChannel(12), 0);
    std::int32_t out = 0;
    EXPECT_EQ(client->ChatGetCurrentVoiceChannel(out), 0);
    EXPECT_EQ(out, 12);
    EXPECT_EQ(chat::ChatRemoveVoiceChannel(12), 0);
    EXPECT_FALSE(client->HasVoiceChannel(12));
    EXPECT_EQ(chat::ChatHasVoice(out), 0);
    EXPECT_EQ(out, 1);
    // The answer follows the voice object at once, without a stop or a new logon.
    client->SetVoiceObject(nullptr);
    EXPECT_EQ(chat::ChatHasVoice(out), 0);
    EXPECT_EQ(out, 0);
}
