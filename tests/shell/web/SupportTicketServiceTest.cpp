/*
 * Checks how SupportTicketService builds its two SOAP requests, reads their replies and tells the
 * player the outcome. A fake set of neighbours supplies the account and player data and collects
 * the messages and events that come out. Most tests call the body builders or OnRequestCompleted
 * directly, without a network. The HTTP fixture adds the transfer manager, a captured log and a
 * server on the loopback address, and needs Pump to be called before a reply arrives. The rest
 * covers which addresses may carry a ticket and which service stays registered.
 */
#include "shell/web/SupportTicketService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/log/CapturingLogSink.h"
#include "platform/crt/Utf16.h"
#include "shell/web/RecordingListener.h"
#include "shell/web/TestHttpServer.h"

using testsupport::TestHttpServer;

namespace {

// Plays the rest of the program for the service. The tests change its fields between calls, and
// the service asks for them anew when it builds a body.
class FakeTicketNeighbours : public SupportTicketNeighbours {
public:
    RefString GetSessionTicket() override { return ticket; }
    RefString GetAccountName() override { return account; }
    RefString GetWorldName() override { return world; }
    bool HasLocalPlayer() override { return hasPlayer; }
    RefString GetLocalPlayerName() override { return player; }
    RefString GetGameType() override { return gameType; }
    RefString GetLanguageName() override { return language; }
    RefString GetSupportServiceAddress() override { return serviceAddress; }
    RefString GetLoadedPluginsText() override { return plugins; }
    void SendSystemMessage(const SupportTicketMessage& message) override { messages.push_back(message); }
    void FireTicketsUpdated() override { ++ticketsUpdated; }

    // Has characters that must be encoded in the request, while its first two letters stay as they
    // are, which the log check relies on.
    RefString ticket{"Tk+9/="};
    RefString account{"acct"};
    RefString world{"Brin & Co"};
    bool hasPlayer = true;
    // The last letter is two bytes in UTF-8, C3 AB, and shows up in the request as %c3%ab.
    RefString player{"Zo\xC3\xAB"};
    RefString gameType{"QRN 1"};
    RefString language{"english-uk"};
    RefString serviceAddress{"support.example"};
    RefString plugins{"P 1.0"};
    std::vector<SupportTicketMessage> messages;
    int ticketsUpdated = 0;
};

// Holds the service's creation reference.
struct ServiceHolder {
    // Takes over the reference from new without adding one, so a pointer must not be given to two
    // holders.
    explicit ServiceHolder(SupportTicketService* s) : service(s) {}
    ~ServiceHolder() { service->Release(); }
    SupportTicketService* operator->() const { return service; }
    SupportTicketService* service;
};

// Turns the server's narrow address into the wide string that SetServiceUrl takes. The length is
// passed along, so the text is not cut at a zero character.
RefWString Widen(const std::string& text)
{
    const std::u16string wide = platform::Utf8ToUtf16Lossy(text);
    return RefWString::FromChars(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

NewTicketRequest SampleRequest()
{
    NewTicketRequest request;
    request.requestType = 3;
    request.characterRace = RefString("Elf");
    request.characterClass = RefString("Bard");
    request.characterLevel = 42;
    request.characterLocation = RefString("r1 lx5");
    // Left empty to show that the element is still written, with nothing in it.
    request.reportee = RefString("");
    request.description = RefWString(u"Hi <3");
    return request;
}

// The element name picks which kind of result the service sees, and the text goes in unescaped,
// blanks included.
std::string SoapReply(const std::string& element, const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><Reply xmlns=\"urn:x\"><" +
           element + ">" + text + "</" + element + "></Reply></soap:Body></soap:Envelope>";
}

class SupportTicketServiceTest : public ::testing::Test {
protected:
    // The namespaces set here return in the request bodies and, followed by a slash and the method
    // name, in the SOAPAction header.
    SupportTicketServiceTest() : service(new SupportTicketService(neighbours))
    {
        service->SetNewTicketNamespace(RefString("https://support.example/NewTicket"));
        service->SetUpdatedTicketsNamespace(RefWString(u"https://support.example/Tickets"));
    }

    // Must be declared before the service, which is built on it: members are made in this order
    // and destroyed in reverse, so the service goes first.
    FakeTicketNeighbours neighbours;
    ServiceHolder service;
};

TEST_F(SupportTicketServiceTest, newTicketBodyShouldCarryEveryFieldInItsEncoding)
{
    // Two encodings are mixed here. The ticket, game type, language and location keep their
    // letters, digits and hyphen and escape the rest, so "Tk+9/=" becomes "Tk%2b9%2f%3d". The
    // character name, account, shard, race, class, plugins and description have every byte
    // escaped, so "acct" becomes "%61%63%63%74". Numbers are written plainly.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
        "  <soap:Body>\n"
        "    <NewTicket xmlns=\"https://support.example/NewTicket\">\n"
        "        <glsTicket>Tk%2b9%2f%3d</glsTicket>\n"
        "        <requestType>3</requestType>\n"
        "        <characterName>%5a%6f%c3%ab</characterName>\n"
        "        <account>%61%63%63%74</account>\n"
        "        <shard>%42%72%69%6e%20%26%20%43%6f</shard>\n"
        "        <gameType>QRN%201</gameType>\n"
        "        <language>english-uk</language>\n"
        "        <charRace>%45%6c%66</charRace>\n"
        "        <charClass>%42%61%72%64</charClass>\n"
        "        <charLevel>42</charLevel>\n"
        "        <charLocation>r1%20lx5</charLocation>\n"
        "        <reportee></reportee>\n"
        "        <plugins>%50%20%31%2e%30</plugins>\n"
        "        <description>%48%69%20%3c%33</description>\n"
        "    </NewTicket>\n"
        "  </soap:Body>\n"
        "</soap:Envelope>\n";
    EXPECT_EQ(std::string(service->BuildNewTicketBody(SampleRequest()).GetView()), expected);
}

TEST_F(SupportTicketServiceTest, aLongDescriptionShouldBeCutToItsFirst1024Characters)
{
    NewTicketRequest request = SampleRequest();
    // The limit counts characters before encoding: of 2000 letters 1024 remain, and these take up
    // 3072 characters as "%61".
    request.description = RefWString(std::u16string(2000, u'a').c_str());
    const std::string body(service->BuildNewTicketBody(request).GetView());
    std::string encoded;
    for (int i = 0; i < 1024; ++i)
        encoded += "%61";
    // With the closing tag right behind the encoded text, a description cut too late would fail as
    // well as one cut too early.
    EXPECT_NE(body.find("<description>" + encoded + "</description>"), std::string::npos);
}

TEST_F(SupportTicketServiceTest, accentedHighBytesShouldBecomeQuestionMarksInTextEncodedFields)
{
    // The accented letter is two bytes, C3 and A9, and each of them becomes a question mark of its
    // own.
    neighbours.ticket = RefString("a\xC3\xA9");
    const std::string body(service->BuildNewTicketBody(SampleRequest()).GetView());
    // The literal is split because two question marks followed by "<" form a trigraph, which some
    // language modes would turn into a brace.
    EXPECT_NE(body.find("<glsTicket>a?""?</glsTicket>"), std::string::npos);
}

TEST_F(SupportTicketServiceTest, updatedTicketsBodyShouldEscapeItsFields)
{
    // Unlike the new ticket body, this one is wide text and uses XML escapes instead of percent
    // signs: "Brin & Co" becomes "Brin &amp; Co". It names the account, game and shard and does
    // not carry the session ticket.
    const std::u16string expected = u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                    u"xmlns:mor=\"https://support.example/Tickets\">\n"
                                    u"  <soapenv:Header/>\n"
                                    u"  <soapenv:Body>\n"
                                    u"    <mor:AccountHasUpdatedTickets>\n"
                                    u"      <mor:accountName>acct</mor:accountName>\n"
                                    u"      <mor:game>QRN 1</mor:game>\n"
                                    u"      <mor:shard>Brin &amp; Co</mor:shard>\n"
                                    u"    </mor:AccountHasUpdatedTickets>\n"
                                    u"  </soapenv:Body>\n"
                                    u"</soapenv:Envelope>\n";
    EXPECT_TRUE(service->BuildUpdatedTicketsBody().GetView() == std::u16string_view(expected));
}

TEST_F(SupportTicketServiceTest, repliesShouldGiveTheExpectedMessages)
{
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::uint32_t> tokens;
        const char* value; // of the first message
    };
    // Blanks around a number are dropped, and a negative number or other text counts as a failed
    // ticket. A well-formed reply without a result, or with a blank one, gives no message. A reply
    // that does not parse gives a failure, even when a number stands in it.
    const Case cases[] = {
        {"number between blanks", SoapReply("NewTicketResult", "  42\n"), {kTokenTicketFiled}, "42"},
        {"negative number", SoapReply("NewTicketResult", "-1"), {kTokenTicketFailed}, ""},
        {"not a number", SoapReply("NewTicketResult", "soon"), {kTokenTicketFailed}, ""},
        {"no result element", SoapReply("Other", "42"), {}, ""},
        {"blank result", SoapReply("NewTicketResult", " \n "), {}, ""},
        {"malformed", "<a><NewTicketResult>42</a>", {kTokenTicketFailed}, ""},
        {"not xml", "garbage", {kTokenTicketFailed}, ""},
        {"empty", "", {kTokenTicketFailed}, ""},
    };
    for (const Case& c : cases) {
        // The cases share one set of neighbours, so messages from the case before have to go
        // first.
        neighbours.messages.clear();
        // Passes the reply in as the transfer manager would, without a request having been sent.
        service->OnRequestCompleted(S_OK, c.body);
        // Has to stop the test on a mismatch, since the lines below index the messages by the
        // expected count.
        ASSERT_EQ(neighbours.messages.size(), c.tokens.size()) << c.name;
        for (std::size_t i = 0; i < c.tokens.size(); ++i) {
            EXPECT_EQ(neighbours.messages[i].table, kSupportTicketStringTable) << c.name;
            EXPECT_EQ(neighbours.messages[i].token, c.tokens[i]) << c.name;
        }
        if (!c.tokens.empty()) {
            EXPECT_EQ(std::string(neighbours.messages[0].value.GetView()), c.value) << c.name;
        }
    }
    // None of these replies may be taken for an answer about updated tickets.
    EXPECT_EQ(neighbours.ticketsUpdated, 0);
}

TEST_F(SupportTicketServiceTest, hostileRepliesShouldNeitherReadFilesNorExpandWithoutBound)
{
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                                 "<r><NewTicketResult>&e;</NewTicketResult></r>";
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
    // Nine levels each refer four times to the one below. Fully expanded, &l9; would be 4^9 =
    // 262144 copies of "lol", or 786432 characters.
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"&l" + std::to_string(i - 1) + ";&l" +
                  std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";\">";
    laughs += "]><r><NewTicketResult>&l9;</NewTicketResult></r>";
    const std::string externalDtd =
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><r><NewTicketResult>7</NewTicketResult></r>";

    for (const std::string& body : {external, laughs}) {
        neighbours.messages.clear();
        service->OnRequestCompleted(S_OK, body);
        // Either no message or a failure will do here; what must not appear is a ticket reported
        // as filed.
        for (const SupportTicketMessage& message : neighbours.messages)
            EXPECT_NE(message.token, kTokenTicketFiled);
    }
    neighbours.messages.clear();
    service->OnRequestCompleted(S_OK, externalDtd);
    ASSERT_EQ(neighbours.messages.size(), 1u); // the DTD is not fetched, the reply still reads
    EXPECT_EQ(neighbours.messages[0].token, kTokenTicketFiled);
}

TEST_F(SupportTicketServiceTest, updatedTicketsResultShouldFireTheEventOnlyForTrue)
{
    // Blanks and letter case do not matter, but the word must be "true"; "yes" does not count.
    const std::pair<const char*, int> cases[] = {{"TRUE", 1}, {" true ", 1}, {"false", 0}, {"yes", 0}};
    for (const auto& [text, fired] : cases) {
        neighbours.ticketsUpdated = 0;
        service->OnRequestCompleted(S_OK, SoapReply("AccountHasUpdatedTicketsResult", text));
        EXPECT_EQ(neighbours.ticketsUpdated, fired) << text;
    }
    EXPECT_TRUE(neighbours.messages.empty());
}

TEST_F(SupportTicketServiceTest, withoutALocalPlayerNothingShouldBeShown)
{
    neighbours.hasPlayer = false;
    service->OnRequestCompleted(S_OK, SoapReply("NewTicketResult", "42"));
    // A failed transfer would otherwise produce a message, so this shows that the missing player
    // holds back bad news as well as good.
    service->OnRequestCompleted(E_FAIL, "");
    EXPECT_TRUE(neighbours.messages.empty());
}

TEST(SupportTicketServiceUrl, ticketsShouldTravelOnlyOverHttpsOrLoopback)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://support.example/svc", true},  {"HTTPS://support.example/", true},
        {"http://127.0.0.1:8080/svc", true},    {"http://localhost/svc", true},
        {"http://[::1]:80/", true},             {"http://support.example/svc", false},
        {"http://127.0.0.1.evil.example/", false}, {"http://127.0.0.1@evil.example/", false},
        {"ftp://127.0.0.1/", false},            {"", false},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(SupportTicketService::IsTicketSafeUrl(RefString(url)), safe) << url;
}

TEST(SupportTicketServiceRegistry, theFirstServiceShouldStayRegisteredUntilItGoes)
{
    FakeTicketNeighbours neighbours;
    auto* first = new SupportTicketService(neighbours);
    auto* second = new SupportTicketService(neighbours);
    EXPECT_TRUE(first->RegisterAsService());
    EXPECT_FALSE(second->RegisterAsService());
    // The second service never held the registration, so its end must not clear the entry of the
    // first.
    second->Release();
    EXPECT_EQ(SupportTicketService::GetRegistered(), first);
    // Dropping the last reference also removes the registration, so no stale pointer is left for
    // later tests.
    first->Release();
    EXPECT_EQ(SupportTicketService::GetRegistered(), nullptr);
}

// Posting through the HTTP transfer manager to a server on 127.0.0.1.
class SupportTicketServiceHttpTest : public SupportTicketServiceTest {
protected:
    // The service already exists by now, as the base fixture makes it in its constructor; the
    // manager has to be up before a test posts through it.
    void SetUp() override
    {
        ASSERT_EQ(HttpTransferManager::Startup(), S_OK);
        LogSystem::CreateEmpty();
        sink = new testsupport::CapturingLogSink();
        LogAddSink(kLogChannelDefault, sink);
    }
    void TearDown() override
    {
        // Drops requests that are still open without calling back, while the service and the log
        // both still exist. The service itself goes later, with the fixture.
        HttpTransferManager::Shutdown();
        LogSystem::Destroy();
        sink->Release();
    }
    // Pumps until a message arrived or the server saw the request and five seconds passed.
    void PumpUntilMessage(std::size_t count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // An updated-tickets answer brings an event and no message, so that counter ends the wait
        // too. The count is a total, including messages that were there before the call.
        while (neighbours.messages.size() < count && neighbours.ticketsUpdated == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            HttpTransferManager::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void ExpectTicketNeverLogged()
    {
        // The fake ticket starts with "Tk" both in plain and in percent-encoded form, so this
        // finds either one.
        for (const std::string& line : sink->Texts())
            EXPECT_EQ(line.find("Tk"), std::string::npos) << line;
    }

    testsupport::CapturingLogSink* sink = nullptr;
};

TEST_F(SupportTicketServiceHttpTest, newTicketShouldPostTheBodyAndReportTheTicketNumber)
{
    TestHttpServer server({TestHttpServer::Reply(200, "OK", SoapReply("NewTicketResult", "  42\n"))});
    service->SetServiceUrl(Widen(server.Url("/support.asmx")));
    ASSERT_EQ(service->NewTicket(SampleRequest()), S_OK);
    PumpUntilMessage();

    ASSERT_EQ(neighbours.messages.size(), 1u);
    EXPECT_EQ(neighbours.messages[0].token, kTokenTicketFiled);
    EXPECT_EQ(neighbours.messages[0].variable, kVariableTicketNumber);
    EXPECT_EQ(std::string(neighbours.messages[0].value.GetView()), "42");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /support.asmx HTTP/1.1\r\n", 0), 0u);
    // The header joins the namespace, which itself ends in NewTicket, with the method of the same
    // name, hence the doubled word.
    EXPECT_NE(requests[0].find("\r\nSOAPAction: \"https://support.example/NewTicket/NewTicket\"\r\n"),
              std::string::npos);
    // Builds the body a second time from the same data, which has not changed since the post, and
    // compares it with the end of the request.
    const std::string body(service->BuildNewTicketBody(SampleRequest()).GetView());
    EXPECT_EQ(requests[0].substr(requests[0].size() - body.size()), body);
    ExpectTicketNeverLogged();
}

TEST_F(SupportTicketServiceHttpTest, transferFailuresShouldReachThePlayer)
{
    // The one reply given has to serve both requests below, as both are expected to fail with
    // status 500.
    TestHttpServer server({TestHttpServer::Reply(500, "Internal Server Error", "no")});
    service->SetServiceUrl(Widen(server.Url()));
    ASSERT_EQ(service->NewTicket(SampleRequest()), S_OK);
    PumpUntilMessage();
    ASSERT_EQ(neighbours.messages.size(), 1u);
    EXPECT_EQ(neighbours.messages[0].token, kTokenTicketFailed);

    ASSERT_EQ(service->AccountHasUpdatedTickets(), S_OK);
    // The message from the first request is still in the list, so waiting for one would return at
    // once.
    PumpUntilMessage(2);
    ASSERT_EQ(neighbours.messages.size(), 2u);
    // The two requests report a failed transfer differently: a new ticket gives the general
    // failure text, while the query for updates gives an error with the status code as its value.
    EXPECT_EQ(neighbours.messages[1].token, kTokenRequestError);
    EXPECT_EQ(neighbours.messages[1].variable, kVariableStatus);
    EXPECT_EQ(std::string(neighbours.messages[1].value.GetView()), "0x800441f4");
    ExpectTicketNeverLogged();
}

TEST_F(SupportTicketServiceHttpTest, updatedTicketsShouldBePostedAndFireTheEvent)
{
    TestHttpServer server({TestHttpServer::Reply(200, "OK", SoapReply("AccountHasUpdatedTicketsResult", "TRUE"))});
    service->SetServiceUrl(Widen(server.Url()));
    ASSERT_EQ(service->AccountHasUpdatedTickets(), S_OK);
    PumpUntilMessage();
    // The wait ends on this counter; the reply brings no message to wait for.
    EXPECT_EQ(neighbours.ticketsUpdated, 1);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_NE(server.Requests()[0].find("SOAPAction: \"https://support.example/Tickets/AccountHasUpdatedTickets\""),
              std::string::npos);
}

TEST_F(SupportTicketServiceHttpTest, aTicketShouldNotBeSentInClearToAnotherHost)
{
    service->SetServiceUrl(RefWString(u"http://support.example/svc"));
    // The refusal comes back from the call itself. No request is opened, and the player's message
    // is there without any pumping.
    EXPECT_EQ(service->NewTicket(SampleRequest()), E_ACCESSDENIED);
    EXPECT_EQ(HttpTransferManager::Get()->GetActiveCount(), 0u);
    ASSERT_EQ(neighbours.messages.size(), 1u);
    EXPECT_EQ(neighbours.messages[0].token, kTokenTicketFailed);
    ExpectTicketNeverLogged();
}

TEST_F(SupportTicketServiceHttpTest, withoutASupportAddressNothingShouldBeSent)
{
    // An empty address switches the service off, even though a valid https URL is set below.
    neighbours.serviceAddress = RefString();
    service->SetServiceUrl(RefWString(u"https://support.example/svc"));
    EXPECT_FALSE(service->IsAvailable());
    // S_FALSE is a success code, so a caller that tests just for failure will not notice that
    // nothing was sent.
    EXPECT_EQ(service->NewTicket(SampleRequest()), S_FALSE);
    EXPECT_EQ(service->AccountHasUpdatedTickets(), S_FALSE);
    EXPECT_EQ(HttpTransferManager::Get()->GetActiveCount(), 0u);
}

} // namespace
