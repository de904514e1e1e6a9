// The chat service: start-up from the settings file, logon, keep-alive and drop on a clock
// the test moves, the request operations and their refusals, and the status table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ChatServiceFakes.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatSettings.h"
#include "game/client/chat/simple/ChatSimpleInterface.h"
#include "support/TempHome.h"

using namespace chat_test;

namespace {

// Widens character by character without decoding, so it is right only for ASCII paths.
std::u16string WideChat(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

class ChatServiceTest : public ::testing::Test {
protected:
    ChatServiceTest()
    {
        // The companion passed here lends its connection to the service, so whatever the service
        // sends ends up in connection().sent.
        CreateChatService(&service, &companion);
        service->SetSinkHost(&host);
        // The service reads now on each call, so a test moves time by assigning to it. The lambda
        // holds this, which is one more reason to release the service before the fixture goes.
        service->SetTimeSource([this] { return now; });
    }
    ~ChatServiceTest() override
    {
        // The sink holds the service while it is open: close it before the last release.
        service->Shutdown();
        service->Release();
    }

    std::string WriteIni(const std::string& content)
    {
        home.WriteFile("chat.ini", content);
        return home.Path("chat.ini");
    }
    HRESULT InitializeWith(const std::string& content, const char16_t* section = u"chatclient")
    {
        // The path is kept in the fixture because some tests pass the same file to Initialize
        // again.
        path = WideChat(WriteIni(content));
        return service->Initialize(&sinks, &sinks, path.c_str(), section);
    }
    // Initialised, credentials set and logged on.
    void LogOn(const std::string& content = "[chatclient]\nserveraddress=chat.example\n")
    {
        // A failed ASSERT leaves only this helper, not the test that called it, which then runs on
        // without a logon.
        ASSERT_EQ(InitializeWith(content), S_OK);
        // The owner ticks every frame, connected or not.
        service->Tick();
        ASSERT_EQ(service->SetCredentials(u"account", RefString("ticket")), S_OK);
        ASSERT_EQ(service->Connect(RefString(), 0), CHAT_S_REQUEST_STARTED);
        // The clock still reads 100.0 here, so the keep-alive and drop times in the tests count
        // from that moment.
        DeliverLogonResult(*service, S_OK);
        ASSERT_TRUE(service->IsConnected());
    }
    FakeChatConnection& connection() { return companion.connection; }

    testsupport::TempHome home;
    FakeSinkHost host;
    FakeCompanion companion;
    ServiceSinks sinks;
    ChatService* service = nullptr;
    double now = 100.0;
    std::u16string path;
};

TEST_F(ChatServiceTest, settingsShouldFillTheDefaultsAndReadTheKeepAliveKeys)
{
    ASSERT_EQ(InitializeWith("[chatclient]\nserveraddress=\nserverport=0\nChatHeartbeatTimeMS=2000\n"
                             "ChatDropTimeoutMS=9000\nChatConnectionNoDrop=1\n"),
              S_OK);
    // An empty address and a port of 0 count as not given and become localhost and 2900. The times
    // are milliseconds in the file and seconds in the service: 2000 becomes 2.0.
    EXPECT_STREQ(service->GetParameters().serverHost.CStr(), "localhost");
    EXPECT_EQ(service->GetParameters().serverPort, 2900u);
    EXPECT_DOUBLE_EQ(service->GetKeepAliveInterval(), 2.0);
    EXPECT_DOUBLE_EQ(service->GetDropTimeout(), 9.0);
    EXPECT_TRUE(service->GetNoDrop());
    EXPECT_STREQ(ChatService::GetConnectionIdentifier(), "chat_fe_2_3");
    // Initialize has to do both halves of the hookup: give the host a route to the connection, and
    // register the service as a target with the dispatcher so that messages find it.
    EXPECT_EQ(host.lastRoute, kChatServerRoute);
    EXPECT_EQ(host.routed, &connection());
    EXPECT_NE(host.dispatcher->FindTarget(ChatService::kNodeId), nullptr);
    // A second initialisation is refused by the connection node.
    EXPECT_EQ(service->Initialize(&sinks, &sinks, path.c_str(), u"chatclient"), SE_E_ALREADY_INITIALIZED);
}

TEST_F(ChatServiceTest, anAddressWrittenInTheFileShouldBeUsedUnchanged)
{
    ASSERT_EQ(InitializeWith("[chatclient]\nserveraddress=0.0.0.0\nserverport=2950\n"), S_OK);
    EXPECT_STREQ(service->GetParameters().serverHost.CStr(), "0.0.0.0");
    EXPECT_EQ(service->GetParameters().serverPort, 2950u);
    EXPECT_DOUBLE_EQ(service->GetKeepAliveInterval(), 15.0);
    EXPECT_DOUBLE_EQ(service->GetDropTimeout(), 60.0);
    EXPECT_FALSE(service->GetNoDrop());
}

TEST_F(ChatServiceTest, startUpShouldRefuseMissingSinksFilesAndSections)
{
    path = WideChat(WriteIni("[ChatClient]\nserverport=1\n"));
    // The four attempts run on the same service. None of them answers SE_E_ALREADY_INITIALIZED, so
    // a refused start leaves it free to try again.
    EXPECT_EQ(service->Initialize(nullptr, &sinks, path.c_str(), u"chatclient"), E_POINTER);
    // The section name is compared exactly.
    EXPECT_EQ(service->Initialize(&sinks, &sinks, path.c_str(), u"chatclient"), CHAT_E_INI_NO_SECTION);
    const std::u16string missing = WideChat(home.Path("nowhere.ini"));
    EXPECT_EQ(service->Initialize(&sinks, &sinks, missing.c_str(), u"chatclient"), CHAT_E_INI_UNREADABLE);
    // A readable file without sections cannot give its section list.
    const std::u16string empty = WideChat(WriteIni("serverport=1\n"));
    EXPECT_EQ(service->Initialize(&sinks, &sinks, empty.c_str(), u"chatclient"), CHAT_E_INI_UNREADABLE);
    // The later attempts passed valid sinks, so this shows that a failed start does not hold on to
    // them.
    EXPECT_EQ(service->GetLogonSink(), nullptr);
    EXPECT_EQ(service->GetChatConnection(), nullptr);
}

TEST_F(ChatServiceTest, theSectionListShouldBeReadInGrowingBuffersUpToItsLimit)
{
    // Sections of 99 characters + NUL: 100 bytes each in the list.
    auto file = [](int sections) {
        std::string text;
        for (int i = 0; i < sections; ++i) {
            std::string name = std::to_string(100000 + i);
            // The number always has six digits and keeps the names distinct; the padding brings
            // each to 99 characters. With 340 of them the list takes 34,000 bytes plus 11 for
            // "chatclient" and its NUL.
            name.resize(99, 'x');
            text += "[" + name + "]\n";
        }
        return text + "[chatclient]\nserverport=5\n";
    };
    // About 34,000 bytes: more than 32,768, less than 36,864.
    EXPECT_EQ(InitializeWith(file(340)), S_OK);
    // A second service is needed because the first has been initialised by now and would refuse
    // for that reason.
    ChatService* other = nullptr;
    CreateChatService(&other, nullptr);
    other->SetSinkHost(&host);
    const std::u16string longer = WideChat(WriteIni(file(370)));
    // 370 names make 37,011 bytes with the last section, which is over 36,864. The start fails
    // although the wanted section is in the file.
    EXPECT_EQ(other->Initialize(&sinks, &sinks, longer.c_str(), u"chatclient"), E_OUTOFMEMORY);
    other->Shutdown();
    other->Release();
}

TEST(ChatSettings, aCutSectionListShouldEndInTwoNulsAndAnswerSizeMinusTwo)
{
    testsupport::TempHome home;
    home.WriteFile("a.ini", "[first]\n[second]\n");
    char buffer[32];
    // Each name counts with its NUL: 6 for "first" and 7 for "second" make 13. The NUL that closes
    // the whole list is not counted.
    EXPECT_EQ(ReadProfileSectionNames(RefString(home.Path("a.ini").c_str()), buffer, sizeof buffer), 13u);
    // The length is given explicitly because a plain C string comparison would stop at the NUL
    // after "first".
    EXPECT_EQ(std::string(buffer, 13), std::string("first\0second\0", 13));
    // With 8 bytes, the last two are kept for the closing NULs, so 6 are reported. A result of
    // size minus two is how a caller can tell that the list was cut.
    EXPECT_EQ(ReadProfileSectionNames(RefString(home.Path("a.ini").c_str()), buffer, 8), 6u);
    EXPECT_EQ(buffer[6], '\0');
    EXPECT_EQ(buffer[7], '\0');
    // "first" and its NUL fill all but the last byte: the next name has no room left.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ReadProfileSectionNames(RefString(home.Path("a.ini").c_str()), buffer, 7), 5u);
    EXPECT_EQ(std::string(buffer, 7), std::string("first\0\0", 7));
    // The byte just past the size passed in still holds its filler, so nothing was written beyond
    // the 7 bytes allowed.
    EXPECT_EQ(buffer[7], 'x');
}

TEST_F(ChatServiceTest, withoutSinkHostTheConnectionShouldNotBeKept)
{
    host.present = false;
    ChatService* plain = nullptr;
    CreateChatService(&plain, nullptr);
    plain->SetSinkHost(&host);
    path = WideChat(WriteIni("[chatclient]\n"));
    EXPECT_EQ(plain->Initialize(&sinks, &sinks, path.c_str(), nullptr), E_FAIL);
    EXPECT_EQ(plain->GetChatConnection(), nullptr);
    // No Shutdown is needed before this Release: the start failed without a sink, so there is no
    // dispatcher holding the service.
    plain->Release();
}

TEST_F(ChatServiceTest, closingShouldOnlyDetachABorrowedConnection)
{
    LogOn();
    // The connection belongs to the companion, so the service must let go of it without ending its
    // life. The checks below go through each tie: sink, route, dispatcher target and credentials.
    EXPECT_FALSE(service->IsOwnedConnection());
    service->Shutdown();
    EXPECT_EQ(service->GetChatConnection(), nullptr);
    EXPECT_EQ(connection().sink, nullptr);
    EXPECT_EQ(host.routed, nullptr);
    EXPECT_EQ(host.dispatcher->FindTarget(ChatService::kNodeId), nullptr);
    EXPECT_EQ(service->GetCredentialsObject(), nullptr);
    // A second shutdown changes nothing.
    service->Shutdown();
    // Shutting down again must be harmless, since the fixture's destructor calls it once more
    // after this test.
    EXPECT_EQ(connection().opens, 1);
}

TEST_F(ChatServiceTest, logonShouldNeedCredentialsAndReportItsResult)
{
    ASSERT_EQ(InitializeWith("[chatclient]\n"), S_OK);
    // Missing credentials are reported even though a host and a port are given.
    EXPECT_EQ(service->Connect(RefString("h"), 1), CHAT_E_NO_CREDENTIALS);
    EXPECT_EQ(service->SetCredentials(u"", RefString("t")), E_INVALIDARG);
    // The account name is required but the ticket may be empty, and the logon can still be started
    // with it.
    ASSERT_EQ(service->SetCredentials(u"account", RefString()), S_OK);
    EXPECT_EQ(service->Connect(RefString("h"), 1), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(connection().host, "h");
    // Starting the logon is not enough. Until the server's result arrives, requests are refused as
    // if there were no connection.
    EXPECT_EQ(service->Request_0171(0), CHAT_E_NOT_CONNECTED);
    DeliverLogonResult(*service, MakeHResult(0x8004A007u));
    EXPECT_FALSE(service->IsConnected());
    // The comparison covers the whole log, so a failed logon must produce this one notice and no
    // loss or disconnect notice beside it.
    EXPECT_EQ(sinks.log, "attempt " + std::to_string(MakeHResult(0x8004A007u)) + " ");
}

TEST_F(ChatServiceTest, aSilentServerShouldGetAKeepAliveAfter15sAndBeDroppedAfter60s)
{
    LogOn();
    // Frames every half second: the times the keep-alive goes out and the drop comes.
    double keepAliveAt = 0.0, droppedAt = 0.0;
    // Steps of 0.5 are exact in a double, so the boundary comparisons are not blurred by rounding.
    // They are also short enough not to be taken for a stall, which would move last activity
    // forward and put off both events.
    for (double t = 100.5; t <= 170.0 && droppedAt == 0.0; t += 0.5) {
        now = t;
        service->Tick();
        if (keepAliveAt == 0.0 && !connection().sent.empty()) keepAliveAt = t;
        if (!service->IsConnected()) droppedAt = t;
    }
    EXPECT_DOUBLE_EQ(keepAliveAt, 115.5); // exactly 15 s is not yet silence
    // One message in 60 seconds: while the service waits for an answer it does not send a second
    // keep-alive.
    EXPECT_EQ(connection().Types(), (std::vector<std::uint32_t>{0x17E}));
    // Sending the keep-alive does not move last activity: 60 s after the logon.
    EXPECT_DOUBLE_EQ(droppedAt, 160.5);
    EXPECT_NE(connection().log.find("disconnect"), std::string::npos);
    EXPECT_EQ(connection().pumps.back(), 50u);
}

TEST_F(ChatServiceTest, anyMessageShouldClearTheWaitAndAStallShouldNotCountAsSilence)
{
    LogOn();
    // Runs just past 115.5, when the keep-alive goes out, so that the service is waiting for an
    // answer at 116.0.
    for (double t = 100.5; t <= 116.0; t += 0.5) {
        now = t;
        service->Tick();
    }
    ASSERT_TRUE(service->IsWaitingForKeepAlive());
    auto* reply = static_cast<ChatMessage*>(CreateChatMessage(0x174));
    // The reply goes in through Receive inside a delivery record, not through HandleMessage as the
    // logon result does. The activity time and the waiting flag are what this path has to update.
    auto* record = new DeliveryRecord(reply, MessageSendOptions(), service, 0);
    service->Receive(*record);
    record->Release();
    reply->Release();
    EXPECT_FALSE(service->IsWaitingForKeepAlive());
    EXPECT_DOUBLE_EQ(service->GetLastActivity(), 116.0);
    // A 5-second stall moves last activity along with it.
    now = 121.0;
    service->Tick();
    EXPECT_DOUBLE_EQ(service->GetLastActivity(), 121.0);
    // The only message is the keep-alive sent before the stall, so the jump of 5 seconds did not
    // cause another.
    EXPECT_EQ(connection().Types().size(), 1u);
}

TEST_F(ChatServiceTest, withNoDropTheConnectionShouldStayAndKeepAlivesContinue)
{
    LogOn("[chatclient]\nChatConnectionNoDrop=1\n");
    // Runs 100 seconds past the logon, well over the default limit of 60 at which the connection
    // would otherwise be dropped.
    for (double t = 100.5; t <= 200.0; t += 0.5) {
        now = t;
        service->Tick();
    }
    EXPECT_TRUE(service->IsConnected());
    // Without the drop, the service has to go on sending while nothing answers. In the dropping
    // case just one keep-alive goes out.
    EXPECT_GE(connection().Types().size(), 2u);
}

TEST_F(ChatServiceTest, requestsShouldBeRefusedBeforeTheLogonAndCarryTheirFields)
{
    ASSERT_EQ(InitializeWith("[chatclient]\n"), S_OK);
    const ChatAddress target = ChatAddress::Named(RefWString(u"someone"));
    // Arguments are checked before the connection state: there is no logon yet, but a null address
    // is still E_POINTER.
    EXPECT_EQ(service->Request_0188(nullptr, 0, 0, 0), E_POINTER);
    EXPECT_EQ(service->Request_016E(&target, nullptr, 0), E_POINTER);
    EXPECT_EQ(service->Request_0188(&target, 0, 0, 0), CHAT_E_NOT_CONNECTED);
    EXPECT_EQ(service->SendData(&target, 1, 0, nullptr), CHAT_E_NOT_CONNECTED);
    // Starts at 7 so that the later check for 0 shows that the call wrote the value.
    std::uint32_t out = 7;
    EXPECT_EQ(service->QueryConnected(&out), CHAT_E_NOT_CONNECTED);
    EXPECT_TRUE(connection().sent.empty());
    ASSERT_EQ(service->SetCredentials(u"a", RefString("t")), S_OK);
    service->Connect(RefString(), 0);
    DeliverLogonResult(*service, S_OK);
    // The 1 is S_FALSE, a success code, so a caller that tests only for failure will not notice
    // it.
    EXPECT_EQ(service->QueryConnected(&out), 1);
    EXPECT_EQ(out, 0u);

    EXPECT_EQ(service->Request_017F(1, 0xFFFFFFFFu, 0x08FFFFFFu, 0xFFFFFFFFu, 9), CHAT_S_REQUEST_STARTED);
    auto* listen = connection().Last<ChatMessage_017F>();
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->payload.thirdValue, 0x08FFFFFFu);
    EXPECT_EQ(service->Request_0177(&target, 4, 0), CHAT_S_REQUEST_STARTED);
    auto* join = connection().Last<ChatMessage_0177>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->payload.secondValue, 0u);
    EXPECT_TRUE(join->payload.text.IsEmpty());
    ChatAddress name = ChatAddress::Named(RefWString(u"before"));
    EXPECT_EQ(service->Request_0183(&name, 1, 2, 0), CHAT_S_REQUEST_STARTED);
    // Changing the address after the call must not reach the message already sent, so the request
    // has to hold its own copy of the text.
    name.text = RefWString(u"after");
    EXPECT_EQ(std::u16string(connection().Last<ChatMessage_0183>()->payload.target.text.CStr()), u"before");
    const std::uint8_t text[] = {'a', 'b', 'c', 0};
    // Data goes out posted, without a request context (its answer pairs with nothing).
    EXPECT_EQ(service->SendData(&target, ChatService::kTextDataType, 4, text), S_OK);
    EXPECT_EQ(connection().Last<ChatMessage_015C>()->payload.bytes.GetLength(), 4u);
    EXPECT_EQ(connection().Last<ChatMessage_015C>()->GetContextId(), 0u);
    // Called one by one: g++ 12's UndefinedBehaviorSanitizer misreads a loop over a braced list of
    // member function pointers here and reports the fixture itself as misaligned.
    EXPECT_EQ(service->Request_016F(&target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_016A(&target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_016D(&target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_018E(&target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_016E(&target, &target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_018A(&target, &target, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_0189(&target, -1, 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_0171(0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->Request_0170(0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(connection().Types(), (std::vector<std::uint32_t>{0x17F, 0x177, 0x183, 0x15C, 0x16F, 0x16A, 0x16D, 0x18E,
                                                                0x16E, 0x18A, 0x189, 0x171, 0x170}));
    // Thirteen messages were sent, but the posted data, type 0x15C, is not tracked as a request,
    // which leaves twelve pending.
    EXPECT_EQ(service->GetPendingRequestCount(), 12u);
}

TEST_F(ChatServiceTest, aMultiRecordSendShouldRefuseBadItemListsAndSendNothing)
{
    LogOn();
    const ChatAddress target = ChatAddress::Numeric(5);
    // The arrays hold one more than the largest accepted count of 50, so the refused call with 51
    // still refers to real elements.
    std::uint32_t keys[51] = {}, types[51] = {};
    ChatDataItem items[51] = {};
    EXPECT_EQ(service->SendDataMulti(&target, keys, types, items, 51, 0), E_INVALIDARG);
    items[1].length = 3; // no bytes
    // A length with a null pointer is refused. Null with length 0 is accepted, as the zeroed items
    // in the call with 50 show.
    EXPECT_EQ(service->SendDataMulti(&target, keys, types, items, 2, 0), E_INVALIDARG);
    EXPECT_EQ(service->SendDataMulti(nullptr, keys, types, items, 1, 0), E_POINTER);
    // A refusal applies to the whole list: the good items beside a bad one are not sent either.
    EXPECT_TRUE(connection().sent.empty());
    const std::uint8_t value[] = {1, 2};
    items[1].bytes = value;
    items[1].length = 2;
    EXPECT_EQ(service->SendDataMulti(&target, keys, types, items, 50, 0), CHAT_S_REQUEST_STARTED);
    auto* multi = connection().Last<ChatMessage_0176>();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->payload.values.size(), 50u);
    EXPECT_EQ(multi->payload.values[1].GetLength(), 2u);
}

TEST_F(ChatServiceTest, theEndsOfAConnectionShouldReachTheRightSink)
{
    LogOn();
    // Drops the "attempt 0 " entry left by the logon, so the comparison below sees only what
    // closing the connection adds.
    sinks.log.clear();
    service->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
    // Losing an established connection is told to the loss sink alone; the logon sink's
    // OnDisconnected would have added "disconnected ".
    EXPECT_EQ(sinks.log, "lost ");
    EXPECT_FALSE(service->IsConnected());
}

TEST_F(ChatServiceTest, theInterfaceMapShouldAnswerItsIds)
{
    void* out = nullptr;
    EXPECT_EQ(service->QueryInterface(IID_ChatServiceClient, nullptr), E_POINTER);
    EXPECT_EQ(service->QueryInterface(IID_ChatServiceCreate, &out), S_OK);
    EXPECT_EQ(out, service);
    // Gives back the reference gained by the successful query. One left over would keep the
    // service alive past the fixture's last release.
    service->Release();
    EXPECT_EQ(service->QueryInterface(IID_ChatCompanionDispatcher, &out), S_OK);
    // This id leads to another object, the companion itself. It is a member of the fixture, and no
    // reference is given back for it here.
    EXPECT_EQ(out, &companion);
    EXPECT_EQ(service->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
    ASSERT_EQ(service->QueryInterface(IID_ChatServiceSimple, &out), S_OK);
    auto* simple = static_cast<chat::ChatSimpleInterface*>(out);
    // The simple interface is a separate object that works on the same service, and it is released
    // through its own pointer.
    EXPECT_EQ(&simple->Service(), service);
    EXPECT_EQ(simple->SendTextById(1, u"x"), CHAT_E_NOT_CONNECTED);
    simple->Release();
}

TEST(ChatResultToStatus, shouldMapTheChatServiceResults)
{
    // The sign of a result does not decide its status: 0x0004A01B is a success code, yet it maps
    // to 36 just as the failure 0x8004A003 does. A value without a row of its own, such as
    // 0x12345678, falls back to 15, which E_FAIL (0x80004005) also gets.
    const struct {
        std::uint32_t result;
        std::int32_t status;
    } cases[] = {{0, 0},           {0x00041101, 0},  {0x0004A01A, 0},  {0x0004A01B, 36}, {0x8004A003, 36},
                 {0x0004A01C, 58}, {0x80004001, 22}, {0x80041001, 3},  {0x8004A001, 55}, {0x8004A007, 1},
                 {0x8004A010, 15}, {0x80004005, 15}, {0x8004A012, 27}, {0x12345678, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(ChatResultToStatus(c.result), c.status) << std::hex << c.result;
}

TEST(ServiceEngineId, shouldGiveSharedForAnyOtherName)
{
    EXPECT_EQ(ServiceEngineId("Chat"), ServiceEngineChat);
    EXPECT_EQ(ServiceEngineId("GLS"), ServiceEngineGLS);
    EXPECT_EQ(ServiceEngineId("Patch"), ServiceEnginePatch);
    // Names are compared with their case, so "chat" is not "Chat" and gets the shared engine, as
    // the empty name does.
    for (const char* name : {"Shared", "", "chat"})
        EXPECT_EQ(ServiceEngineId(name), ServiceEngineShared);
}

TEST_F(ChatServiceTest, requestNumbersShouldCountFromOne)
{
    // Numbers can be drawn without any start or logon, and each call uses one up.
    EXPECT_EQ(service->NextRequestNumber(), 1u);
    EXPECT_EQ(service->NextRequestNumber(), 2u);
}

TEST_F(ChatServiceTest, simpleInterfaceBuildsAddressesAndSendsUtf8WithItsTerminator)
{
    // Built directly on the service instead of through QueryInterface, and before the logon, so
    // the same object is used in both states.
    chat::ChatSimpleInterface simple(*service);
    EXPECT_EQ(simple.SendTextById(7, u"abc"), CHAT_E_NOT_CONNECTED);
    LogOn();
    ASSERT_EQ(simple.SendTextByName(u"Guild", u""), S_OK);
    auto* sent = connection().Last<ChatMessage_015C>();
    // Even an empty text sends one byte, the terminator. "abc" below takes 4 for the same reason.
    EXPECT_EQ(sent->payload.bytes.GetLength(), 1u);
    EXPECT_EQ(sent->payload.target.kind, ChatAddress::kName);
    EXPECT_EQ(std::u16string(sent->payload.target.text.CStr()), u"Guild");
    ASSERT_EQ(simple.SendTextById(7, u"abc"), S_OK);
    sent = connection().Last<ChatMessage_015C>();
    EXPECT_EQ(sent->payload.bytes.GetLength(), 4u);
    EXPECT_EQ(sent->payload.target.kind, ChatAddress::kNumeric);
    EXPECT_EQ(sent->payload.target.id, 7u);
    ASSERT_EQ(simple.SendTextByName3(u"x", u"\u00E9t\u00E9"), S_OK);
    sent = connection().Last<ChatMessage_015C>();
    // Each accented letter takes two bytes in UTF-8, so the text is 2 + 1 + 2 bytes, and the
    // terminator makes 6.
    EXPECT_EQ(sent->payload.bytes.GetLength(), 6u);
    EXPECT_EQ(sent->payload.target.kind, ChatAddress::kFromObject);

    // The flags 5 and 1 differ only in the bit of value 4. With it the third value is 0xFFFFFFFF,
    // without it 0x08FFFFFF.
    ASSERT_EQ(simple.Request_017FByFlags(5, 3), CHAT_S_REQUEST_STARTED);
    auto* listen = connection().Last<ChatMessage_017F>();
    EXPECT_EQ(listen->payload.firstValue, 1u);
    EXPECT_EQ(listen->payload.thirdValue, 0xFFFFFFFFu);
    ASSERT_EQ(simple.Request_017FByFlags(1, 3), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(connection().Last<ChatMessage_017F>()->payload.thirdValue, 0x08FFFFFFu);
    EXPECT_EQ(simple.Reserved(1, 2), E_NOTIMPL);
    EXPECT_EQ(simple.Request_016EByNames(u"a", u"b", 0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(simple.Request_0189ByAnyNumber(0), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(simple.Request_0171(0), CHAT_S_REQUEST_STARTED);
}
