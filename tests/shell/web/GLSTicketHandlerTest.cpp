// The session ticket refresh: its schedule on a fake frame clock, the reply parsing (trimmed
// text collected across callbacks, no namespace prefix, malformed and hostile replies), the
// ticket kept out of the log, and one refresh over HTTP against a server on 127.0.0.1.
#include "shell/web/GLSTicketHandler.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "shell/web/TestHttpServer.h"

namespace gls_ticket_handler_test {

using testsupport::TestHttpServer;

// Stands in for the account that keeps the ticket. The two flags make it refuse a ticket or lack a
// label, and the ticket can be set directly to pass by the handler.
class FakeStore final : public TicketAccountStore {
public:
    RefString GetTicket() override { return ticket; }
    bool StoreTicket(const RefString& t) override
    {
        // A refusal leaves the old ticket in place, which the tests then look for.
        if (!canStore) return false;
        ticket = t;
        return true;
    }
    bool ReadTicketLabel(RefString& text) override
    {
        // The text is filled in even when there is no label, so the handler has to go by the
        // return value.
        text = RefString("Account label");
        return hasLabel;
    }
    void AnnounceTicket(const RefString& t, const RefString& label) override
    {
        // Joins both values so that one comparison covers them, as in "T0|Account label".
        announced.push_back(std::string(t.CStr()) + "|" + label.CStr());
    }
    RefString ticket;
    bool canStore = true;
    bool hasLabel = true;
    std::vector<std::string> announced;
};

// The send function is a free function with no state of its own, so the bodies are kept in a
// global, which the fixture's SetUp empties.
std::vector<std::string> g_sentBodies;
// Reports a started request but never calls the listener. The tests play the end of the transfer
// themselves by calling OnResponse.
HRESULT RecordSend(IHttpRequestListener*, const RefString&, const RefString&, const RefString& action,
                   const RefString& body)
{
    EXPECT_STREQ(action.CStr(), "RefreshTicket");
    g_sentBodies.push_back(body.CStr());
    return S_OK;
}
HRESULT FailSend(IHttpRequestListener*, const RefString&, const RefString&, const RefString&, const RefString&)
{
    // This code is 0x8007000e, the number that the test looks for in the log.
    return E_OUTOFMEMORY;
}

// The inner text goes in as it is, neither escaped nor checked, so that a case can pass entities,
// CDATA or broken markup. The default namespace lets the result element go without a prefix.
std::string SoapReply(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<RefreshTicketResponse xmlns=\"urn:qorin:authentication\">" +
           inner + "</RefreshTicketResponse></soap:Body></soap:Envelope>";
}

class GLSTicketHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log system has to exist before a sink can be added to it, and the test keeps the
        // sink's creation reference so that it can read the lines later.
        LogSystem::CreateEmpty();
        sink = new testsupport::CapturingLogSink();
        LogAddSink(kLogChannelDefault, sink);
        g_sentBodies.clear();
        // The frame clock is a global shared by the tests, so it is set back before the handler is
        // made and again in TearDown.
        FrameTimerSeconds = 0.0;
        handler = new GLSTicketHandler(store, &RecordSend);
    }
    void TearDown() override
    {
        // The handler goes first, while the log still exists; the test's reference to the sink
        // goes last, after the log that writes to it.
        handler->Release();
        LogSystem::Destroy();
        sink->Release();
        FrameTimerSeconds = 0.0;
    }
    // Moves the clock and runs a single Update, as one frame would. Tests that set
    // FrameTimerSeconds directly do so to move time without an Update.
    void At(double seconds)
    {
        FrameTimerSeconds = seconds;
        handler->Update();
    }
    // Lines of the log that contain the text.
    std::size_t Count(const std::string& text) const
    {
        // Counts lines and not hits: a line that holds the text twice adds 1.
        std::size_t n = 0;
        for (const std::string& line : sink->Texts())
            n += line.find(text) != std::string::npos;
        return n;
    }
    bool Logged(const std::string& text) const { return Count(text) != 0; }

    FakeStore store;
    GLSTicketHandler* handler = nullptr;
    testsupport::CapturingLogSink* sink = nullptr;
};

TEST_F(GLSTicketHandlerTest, failedAttemptsAreRetriedHalfwayToExpiryAtMostThreeTimes)
{
    // The ticket is set at time 0 with a life of 3600 seconds, so the first attempt falls due at
    // half of that, 1800.
    handler->Start(3600);
    handler->SetAuthTicket(RefString("T0"));
    ASSERT_EQ(store.announced, std::vector<std::string>{"T0|Account label"});
    // Exactly halfway is not yet late enough; the time must have gone past the mark, as it has at
    // 1800.5.
    At(1800.0);
    EXPECT_TRUE(g_sentBodies.empty());
    At(1800.5);
    ASSERT_EQ(g_sentBodies.size(), 1u);
    EXPECT_NE(g_sentBodies[0].find("<ticket>T0</ticket>"), std::string::npos);
    // The status sits in the low bits of the code: 500 is 0x1f4, which gives 0x800441f4 in the
    // log.
    handler->OnResponse(HttpStatusError(500), std::string());
    // The new interval is the old 1800 plus half of what was left at 1800.5: (3600 - 1800.5) / 2 =
    // 899.75, together 2699.75. It counts from the time the ticket was stored, not from the
    // failure.
    EXPECT_DOUBLE_EQ(handler->GetRetryInterval(), 2699.75);
    EXPECT_TRUE(Logged("GLSTicketHandler::OnError(0x800441f4)"));
    At(2699.75);
    EXPECT_EQ(g_sentBodies.size(), 1u);
    At(2699.8);
    EXPECT_EQ(g_sentBodies.size(), 2u);
    EXPECT_FALSE(Logged("LAST Ticket refresh"));
    handler->OnResponse(HttpStatusError(500), std::string());
    // The ticket was stored at time 0, so the interval can serve as a clock time here; the extra
    // 0.01 carries it past the mark.
    At(handler->GetRetryInterval() + 0.01);
    EXPECT_EQ(g_sentBodies.size(), 3u);
    // The warning comes right before the third attempt's line, and there is no fourth.
    const std::vector<std::string> lines = sink->Texts();
    // Starts at the size to mean "not found". The assertion after the loop then fails for a
    // missing warning as well as for a warning with no line after it.
    std::size_t last = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("LAST Ticket refresh: Failure will yield inability to send in-game support request tickets.") !=
            std::string::npos)
            last = i;
    ASSERT_LT(last + 1, lines.size());
    EXPECT_NE(lines[last + 1].find("Ticket refresh attempt 3 at "), std::string::npos);
    // One moment before the end of the ticket's life and one well after it; neither may bring a
    // fourth attempt.
    At(3599.0);
    At(5000.0);
    EXPECT_EQ(g_sentBodies.size(), 3u);
    EXPECT_EQ(Count("LAST Ticket refresh"), 1u);
}

TEST_F(GLSTicketHandlerTest, aSuccessfulRefreshStoresTheTicketAndRestartsTheCycle)
{
    handler->Start(3600);
    handler->SetAuthTicket(RefString("T0"));
    At(1900.0);
    // The reply arrives 100 seconds after the request. The new cycle counts from this moment, so
    // the next attempt is due past 2000 + 1800 = 3800.
    FrameTimerSeconds = 2000.0;
    handler->OnResponse(S_OK, SoapReply("<RefreshTicketResult>T1</RefreshTicketResult>"));
    EXPECT_STREQ(store.ticket.CStr(), "T1");
    EXPECT_EQ(handler->GetAttemptCount(), 0u);
    EXPECT_TRUE(Logged("Successfully got a new GLS ticket!"));
    EXPECT_EQ(store.announced.back(), "T1|Account label");
    // Again the mark itself is too early, and 3800.1 is enough.
    At(3800.0);
    EXPECT_EQ(g_sentBodies.size(), 1u);
    At(3800.1);
    EXPECT_EQ(g_sentBodies.size(), 2u);
}

TEST_F(GLSTicketHandlerTest, theSameTicketResetsTheScheduleWithoutNotice)
{
    handler->Start(3600);
    handler->SetAuthTicket(RefString("T0"));
    At(1801.0);
    FrameTimerSeconds = 1802.0;
    handler->OnResponse(S_OK, SoapReply("<RefreshTicketResult>T0</RefreshTicketResult>"));
    // The one entry comes from SetAuthTicket above; a reply with the ticket already held adds no
    // second announcement.
    EXPECT_EQ(store.announced.size(), 1u);
    EXPECT_EQ(Count("Successfully got a new GLS ticket!"), 1u);
    EXPECT_EQ(handler->GetAttemptCount(), 0u);
    // The time of the reply becomes the start of the next cycle, although the ticket did not
    // change.
    EXPECT_DOUBLE_EQ(handler->GetStoredTime(), 1802.0);
}

TEST_F(GLSTicketHandlerTest, nothingIsAttemptedBeforeStartOrWithoutATicketOrLabel)
{
    // Goes straight into the store, so at this point there is a ticket and a label but no Start.
    store.ticket = RefString("T0");
    At(100000.0);
    EXPECT_TRUE(g_sentBodies.empty());
    // From here the cycle is started and one need at a time is missing: first the ticket, then the
    // label. The attempt count stays at 0, so a skipped round does not use up one of the three
    // attempts.
    handler->Start(10);
    store.ticket = RefString();
    At(100001.0);
    EXPECT_EQ(handler->GetAttemptCount(), 0u);
    store.ticket = RefString("T0");
    store.hasLabel = false;
    At(100002.0);
    EXPECT_EQ(handler->GetAttemptCount(), 0u);
    EXPECT_TRUE(g_sentBodies.empty());
}

TEST_F(GLSTicketHandlerTest, anUnstorableTicketKeepsTheSchedule)
{
    handler->Start(3600);
    handler->SetAuthTicket(RefString("T0"));
    At(1801.0);
    // The request went out while the store still worked; it is the reply that cannot be saved. The
    // attempt count stays at 1, so the cycle goes on as after a failure and is not restarted.
    store.canStore = false;
    handler->OnResponse(S_OK, SoapReply("<RefreshTicketResult>T1</RefreshTicketResult>"));
    EXPECT_TRUE(Logged("GLSTicketHandler::SetAuthTicket() - Could not set Account_AuthTicket_Property"));
    EXPECT_EQ(handler->GetAttemptCount(), 1u);
    EXPECT_STREQ(store.ticket.CStr(), "T0");
}

TEST_F(GLSTicketHandlerTest, aSendThatFailsAtOnceCountsAsAFailedTransfer)
{
    // Swaps the handler from SetUp for one whose send fails; TearDown releases whichever handler
    // is held at the end.
    handler->Release();
    handler = new GLSTicketHandler(store, &FailSend);
    handler->Start(100);
    handler->SetAuthTicket(RefString("T0"));
    // Just past half of 100 seconds. The test never calls OnResponse here, so the error must be
    // handled within Update itself.
    At(51.0);
    EXPECT_EQ(handler->GetAttemptCount(), 1u);
    EXPECT_TRUE(Logged("GLSTicketHandler::OnError(0x8007000e)"));
    EXPECT_TRUE(Logged("Failed GLS Ticket Refresh: next attempt at "));
}

// One reply and the ticket expected afterwards. The value "OLD" marks a reply that must be
// refused, since that is what the store holds beforehand.
struct ReplyCase {
    const char* name;
    std::string reply;
    const char* stored; // the ticket afterwards
};

class GLSTicketReplies : public GLSTicketHandlerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(GLSTicketReplies, storeOnlyTheTrimmedTextOfAWellFormedResult)
{
    // Set without Start or SetAuthTicket, so the reply is judged with no schedule running.
    store.ticket = RefString("OLD");
    handler->OnResponse(S_OK, GetParam().reply);
    EXPECT_STREQ(store.ticket.CStr(), GetParam().stored);
    // A refused reply must also be logged as a failed refresh, not passed over in silence. The
    // std::string makes this a comparison of text and not of pointers.
    if (std::string(GetParam().stored) == "OLD") {
        EXPECT_TRUE(Logged("Failed GLS Ticket Refresh"));
    }
}

// The long case keeps a pointer into this string, so it has to live until the tests have run; a
// temporary would leave that pointer dangling.
const std::string kLongTicket(5000, 'k');

// In the escaped case &#x43; is the letter C, which gives "a&bCd<e". A prefixed name does not
// match, even with the right local name. The reply with <broken has a complete result before the
// error, so a ticket may be stored only once the whole reply has parsed. The cut at 150 characters
// falls within the RefreshTicketResponse start tag. The text that is not XML begins with a zero
// byte and needs its length of 10 given, or it would be empty. The entity &d; would grow to 10 * 8
// * 8 * 8 = 5120 characters.
INSTANTIATE_TEST_SUITE_P(
    Replies, GLSTicketReplies,
    ::testing::Values(
        ReplyCase{"trimmed", SoapReply("<RefreshTicketResult>  abc\n</RefreshTicketResult>"), "abc"},
        // Text delivered in several callbacks (an entity, a character reference, a CDATA part).
        ReplyCase{"escaped", SoapReply("<RefreshTicketResult>a&amp;b&#x43;<![CDATA[d<e]]></RefreshTicketResult>"),
                  "a&bCd<e"},
        ReplyCase{"long", SoapReply("<RefreshTicketResult>" + kLongTicket + "</RefreshTicketResult>"),
                  kLongTicket.c_str()},
        ReplyCase{"first only",
                  SoapReply("<RefreshTicketResult>one</RefreshTicketResult><RefreshTicketResult>two</RefreshTicketResult>"),
                  "one"},
        ReplyCase{"prefixed", SoapReply("<x:RefreshTicketResult xmlns:x=\"urn:a\">abc</x:RefreshTicketResult>"), "OLD"},
        ReplyCase{"blank", SoapReply("<RefreshTicketResult> \t\r\n\f</RefreshTicketResult>"), "OLD"},
        ReplyCase{"empty element", SoapReply("<RefreshTicketResult/>"), "OLD"},
        ReplyCase{"missing", SoapReply("<Other>abc</Other>"), "OLD"},
        ReplyCase{"not well-formed", SoapReply("<RefreshTicketResult>abc</RefreshTicketResult><broken"), "OLD"},
        ReplyCase{"cut short", SoapReply("<RefreshTicketResult>abc</RefreshTicketResult>").substr(0, 150), "OLD"},
        ReplyCase{"not XML", std::string("\x00\xff garbage", 10), "OLD"},
        ReplyCase{"external entity",
                  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                  "<r><RefreshTicketResult>&x;</RefreshTicketResult></r>",
                  "OLD"},
        ReplyCase{"entity bomb",
                  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                  "<r><RefreshTicketResult>&d;</RefreshTicketResult></r>",
                  "OLD"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, so "not
        // well-formed" becomes "not_well_formed".
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

TEST_F(GLSTicketHandlerTest, aFailedTransferLogsItsBodyWithoutTheTicket)
{
    store.ticket = RefString("SeCrEtTiCkEt");
    // The long tail pushes the body beyond what may be logged, so the line must be cut as well as
    // redacted. Status 403 is 0x193, hence 0x80044193 below.
    handler->OnResponse(HttpStatusError(403), "denied for SeCrEtTiCkEt " + std::string(1000, 'x'));
    bool found = false;
    for (const std::string& line : sink->Texts()) {
        // Checks every line and not just the one about the failure, since the ticket must not show
        // up anywhere in the log.
        EXPECT_EQ(line.find("SeCrEtTiCkEt"), std::string::npos) << line;
        if (line.find("Failed GLS Response (0x80044193): denied for <redacted> ") != std::string::npos) {
            found = true;
            // The limit applies to the body; the 64 leaves room for the words put before it.
            EXPECT_LT(line.size(), kTicketReplyLogLimit + 64);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(Logged("Failed GLS Ticket Refresh: next attempt at "));
}

TEST_F(GLSTicketHandlerTest, theRequestBodyIsTheSoapEnvelopeWithTheEscapedTicket)
{
    // The argument holds four of the characters that need escaping, and the expected text shows
    // each one replaced once. The ticket is passed in directly, so the store plays no part.
    EXPECT_EQ(handler->BuildRequestBody(RefString("a<b&\"c'")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
              "  <soap:Body>\n"
              "    <RefreshTicket xmlns=\"urn:qorin:authentication\">\n"
              "      <ticket>a&lt;b&amp;&quot;c&apos;</ticket>\n"
              "    </RefreshTicket>\n"
              "  </soap:Body>\n"
              "</soap:Envelope>\n");
}

TEST(GLSTicketHandlerHttp, aRefreshPostsTheTicketAndStoresTheReply)
{
    // This test has no fixture and gives no send function, so the request goes through the
    // transfer manager, which must be running before Update.
    ASSERT_EQ(HttpTransferManager::Startup(), S_OK);
    TestHttpServer server({TestHttpServer::Reply(200, "OK", SoapReply("<RefreshTicketResult>  abc\n</RefreshTicketResult>"))});
    ASSERT_TRUE(server.IsListening());
    FakeStore store;
    auto* handler = new GLSTicketHandler(store);
    const std::string url = server.Url("/auth.asmx");
    handler->SetServiceURL(RefWString::FromAnsi(url.c_str()));
    FrameTimerSeconds = 0.0;
    handler->Start(3600);
    handler->SetAuthTicket(RefString("T0"));
    // One second past half of the 3600, so a single Update sends the request.
    FrameTimerSeconds = 1801.0;
    handler->Update();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The reply is delivered from within Pump, so the loop has to keep calling it. The deadline
    // stops a lost reply from hanging the run; the check after the loop then fails.
    while (std::string(store.ticket.CStr()) != "abc" && std::chrono::steady_clock::now() < deadline) {
        HttpTransferManager::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_STREQ(store.ticket.CStr(), "abc");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("POST /auth.asmx"), std::string::npos);
    EXPECT_NE(requests[0].find("SOAPAction: \"urn:qorin:authentication/RefreshTicket\""), std::string::npos);
    EXPECT_NE(requests[0].find("<ticket>T0</ticket>"), std::string::npos);
    handler->Release();
    HttpTransferManager::Shutdown();
    // There is no TearDown to put the shared clock back.
    FrameTimerSeconds = 0.0;
}

} // namespace gls_ticket_handler_test
