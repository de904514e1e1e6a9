/*
 * Sends SOAP requests through HttpTransferManager to small test servers and checks what comes back
 * to a RecordingListener. The fixture starts the manager before a test and shuts it down
 * afterwards; in between, a transfer moves on as PumpUntil calls Pump. The cases cover the request
 * as sent, failed replies, redirects, other protocols, the size cap and a shutdown with a request
 * still open. Two tests outside the fixture cover calls without a manager and the escaping of XML
 * text.
 */
#include "shell/web/HttpTransferManager.h"

#include <gtest/gtest.h>

#include "shell/web/RecordingListener.h"
#include "shell/web/TestHttpServer.h"

using testsupport::PumpUntil;
using testsupport::RecordingListener;
using testsupport::TestHttpServer;

namespace {

class HttpTransferManagerTest : public ::testing::Test {
protected:
    // Startup refuses when a manager already exists, so a failure here can mean that an earlier
    // test left one behind.
    void SetUp() override { ASSERT_EQ(HttpTransferManager::Startup(), S_OK); }
    void TearDown() override { HttpTransferManager::Shutdown(); }

    // The namespace and the action are joined with a slash in the header, as "urn:test/Act".
    static HRESULT Post(RecordingListener& listener, const std::string& url, std::vector<RefString> headers = {})
    {
        return HttpTransferManager::StartSoapRequest(&listener, RefString(url.c_str()), RefString("urn:test"),
                                                     RefString("Act"), RefString("<body/>"), headers);
    }
};

TEST_F(HttpTransferManagerTest, soapPostShouldSendTheHeadersAndBodyAndDeliverTheReply)
{
    TestHttpServer server({TestHttpServer::Reply(200, "OK", "<ok/>")});
    ASSERT_TRUE(server.IsListening());
    RecordingListener listener;
    ASSERT_EQ(Post(listener, server.Url(), {RefString("X-Extra: 1")}), S_OK);
    // The listener begins with one reference of its own, and the manager holds a second while the
    // request runs. It is back to 1 once the request has completed.
    EXPECT_EQ(listener.refs, 2u);
    ASSERT_TRUE(PumpUntil(listener.done));

    EXPECT_EQ(listener.events, (std::vector<std::string>{"started", "completed"}));
    EXPECT_EQ(listener.completedStatus, S_OK);
    EXPECT_EQ(listener.body, "<ok/>");
    // Progress is the running total in bytes; "<ok/>" has 5.
    EXPECT_EQ(listener.lastProgress, 5u);
    EXPECT_EQ(listener.refs, 1u);
    EXPECT_EQ(HttpTransferManager::Get()->GetActiveCount(), 0u);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(request.rfind("POST /service HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nSOAPAction: \"urn:test/Act\"\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nX-Extra: 1\r\n"), std::string::npos);
    // The last 7 characters are the length of "<body/>", so nothing may follow the body.
    EXPECT_EQ(request.substr(request.size() - 7), "<body/>");
}

TEST_F(HttpTransferManagerTest, failedRepliesShouldReachTheListenerAsFailedThenCompleted)
{
    struct Case {
        std::string reply;
        HRESULT status;
        std::string body;
    };
    // The codes carry the HTTP status in hex: 500 is 0x1F4 and 404 is 0x194. Their bodies are
    // still delivered. A 200 with an empty body counts as a failure too, with E_FAIL.
    const Case cases[] = {
        {TestHttpServer::Reply(500, "Internal Server Error", "oops"), MakeHResult(0x800441F4u), "oops"},
        {TestHttpServer::Reply(404, "Not Found", "none"), MakeHResult(0x80044194u), "none"},
        {TestHttpServer::Reply(200, "OK", ""), E_FAIL, ""},
    };
    for (const Case& c : cases) {
        TestHttpServer server({c.reply});
        RecordingListener listener;
        ASSERT_EQ(Post(listener, server.Url()), S_OK);
        ASSERT_TRUE(PumpUntil(listener.done));
        EXPECT_EQ(listener.events.back(), "completed");
        EXPECT_EQ(listener.failedStatus, c.status);
        EXPECT_EQ(listener.completedStatus, c.status);
        EXPECT_EQ(listener.body, c.body);
    }
}

TEST_F(HttpTransferManagerTest, aRedirectShouldNotBeFollowed)
{
    // This server would answer if the redirect were followed, so its request count proves that it
    // was not.
    TestHttpServer elsewhere({TestHttpServer::Reply(200, "OK", "secret")});
    TestHttpServer server(
        {TestHttpServer::Reply(302, "Found", "moved", "Location: " + elsewhere.Url("/other") + "\r\n")});
    RecordingListener listener;
    ASSERT_EQ(Post(listener, server.Url()), S_OK);
    ASSERT_TRUE(PumpUntil(listener.done));
    // A 302 is not an error: the transfer succeeds and hands over the body of the redirect itself.
    EXPECT_EQ(listener.completedStatus, S_OK);
    EXPECT_EQ(listener.body, "moved");
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
}

TEST_F(HttpTransferManagerTest, urlsOfOtherProtocolsShouldBeRefused)
{
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        RecordingListener listener;
        const HRESULT started = Post(listener, url);
        // The refusal may come at once from the start call or later as a failed transfer, and both
        // will do. A failing HRESULT is negative, so S_FALSE would not pass.
        if (started != S_OK) {
            EXPECT_LT(started, 0) << url;
            continue;
        }
        ASSERT_TRUE(PumpUntil(listener.done)) << url;
        EXPECT_EQ(listener.failedStatus, HttpCurlEasyError(1)) << url; // CURLE_UNSUPPORTED_PROTOCOL
        EXPECT_TRUE(listener.body.empty()) << url;
    }
}

TEST_F(HttpTransferManagerTest, aReplyBeyondTheCapShouldFailTheTransfer)
{
    // One byte over the cap, the smallest reply that must fail.
    TestHttpServer server({TestHttpServer::Reply(200, "OK", std::string(HttpTransferManager::kMaxBodyBytes + 1, 'x'))});
    RecordingListener listener;
    ASSERT_EQ(Post(listener, server.Url()), S_OK);
    ASSERT_TRUE(PumpUntil(listener.done));
    EXPECT_EQ(listener.failedStatus, HttpCurlEasyError(23)); // CURLE_WRITE_ERROR
    // Part of the body may have been kept, but never more than the cap.
    EXPECT_LE(listener.body.size(), HttpTransferManager::kMaxBodyBytes);
}

TEST_F(HttpTransferManagerTest, pumpWithNothingRunningShouldReturnOneAtOnce)
{
    EXPECT_EQ(HttpTransferManager::Pump(), 1);
    // The refused second Startup leaves the first manager in place for TearDown.
    EXPECT_EQ(HttpTransferManager::Startup(), E_UNEXPECTED);
}

TEST_F(HttpTransferManagerTest, shutdownShouldDropActiveRequestsWithoutCallingTheirListeners)
{
    TestHttpServer server({TestHttpServer::Reply(200, "OK", "late")});
    RecordingListener listener;
    ASSERT_EQ(Post(listener, server.Url()), S_OK);
    // Nothing was pumped since the start, so the request is still open. Its reference is given
    // back although no callback is made.
    EXPECT_EQ(HttpTransferManager::Shutdown(), S_OK);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(listener.refs, 1u);
    // Gives TearDown a manager to shut down again.
    ASSERT_EQ(HttpTransferManager::Startup(), S_OK);
}

TEST(HttpTransferManager, withoutAManagerEveryEntryShouldReportUnexpected)
{
    // Relies on the tests before it having shut their managers down.
    ASSERT_EQ(HttpTransferManager::Get(), nullptr);
    RecordingListener listener;
    EXPECT_EQ(HttpTransferManager::Pump(), E_UNEXPECTED);
    EXPECT_EQ(HttpTransferManager::Shutdown(), E_UNEXPECTED);
    EXPECT_EQ(HttpTransferManager::StartSoapRequest(&listener, RefString("http://127.0.0.1/"), RefString("n"),
                                                    RefString("a"), RefString("b"), {}),
              E_UNEXPECTED);
    // A refused request must not keep a reference to its listener.
    EXPECT_EQ(listener.refs, 1u);
}

TEST(EscapeXmlText, shouldReplaceEachSpecialCharacterOnce)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // The ampersands put in by escaping are not escaped again, so "<" gives "&lt;". One that was
    // already in the input is, so "&amp;" becomes "&amp;amp;".
    const Case cases[] = {
        {u"a<b & 'c'", u"a&lt;b &amp; &apos;c&apos;"},
        {u"&amp;", u"&amp;amp;"},
        {u"\"x\">", u"&quot;x&quot;&gt;"},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(EscapeXmlText(RefWString(c.in)).GetView() == std::u16string_view(c.out));
}

} // namespace
