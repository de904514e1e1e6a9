/*
 * Keeps a web service ticket fresh by exchanging it over SOAP before its lifetime runs out.
 * Update, driven by the frame clock, decides when to ask; SendRefresh builds the request and hands
 * it to the sender. The answer comes back through OnResponse, where ReplyParser extracts the new
 * ticket, and OnRefreshResult either stores it with SetAuthTicket, which restarts the timing, or
 * logs the next attempt. Start must have set a lifetime other than 0, or Update does nothing.
 */
#include "shell/web/GLSTicketHandler.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/log/LogSystem.h"
#include "core/log/RedactSecrets.h"
#include "core/time/Clock.h"
#include "platform/crt/Utf16.h"
#include "platform/xml/SafeSaxParser.h"

namespace gls_ticket_detail {

constexpr char kTicketTrim[] = " \n\r\t\f";
// Refreshes tried per stored ticket; Start and a completed SetAuthTicket set the count back to 0.
constexpr std::uint32_t kMaxAttempts = 3;

// Cuts blanks at both ends and keeps inner ones: for " \tabc\n", first is 2 and last is 4, so
// three characters from index 2 remain. Text of blanks only gives an empty string.
std::string TrimTicket(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kTicketTrim);
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(kTicketTrim);
    return text.substr(first, last - first + 1);
}

// The whole name must match, case included, so a name written with a namespace prefix is not a
// result element.
bool IsResultElement(const XMLCh* name)
{
    static constexpr char16_t kName[] = u"RefreshTicketResult";
    return name != nullptr && std::u16string_view(name) == kName;
}

// Escapes the five XML specials of character data.
std::string EscapeTicket(const char* text)
{
    // Works character by character into a new string, so the ampersands it adds are not escaped
    // again: "a&<" becomes "a&amp;&lt;".
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += *p; break;
        }
    }
    return out;
}

HRESULT SendWithTransferManager(IHttpRequestListener* listener, const RefString& url, const RefString& ns,
                                const RefString& action, const RefString& body)
{
    return HttpTransferManager::StartSoapRequest(listener, url, ns, action, body, {});
}

void TicketLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TicketLog(const char* format, ...)
{
    // Longer messages are cut to 511 characters plus the terminator.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // The finished line goes in as an argument, so percent signs that came from a reply are not
    // read as format directives.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", line);
}

} // namespace gls_ticket_detail

using namespace gls_ticket_detail;

// The reply parser: one Xerces SAX parser, made once and reused, with external DTDs and
// entities off and a bound on entity expansion.
class GLSTicketHandler::ReplyParser final : public xercesc::HandlerBase {
public:
    ReplyParser() { CreateSafeSaxParser(m_sax, this); }
    // The parser refers to this handler: it goes first.
    ~ReplyParser() override { m_sax.Reset(); }

    // True when the reply is well-formed; ticket is then the trimmed text of the first
    // result element (empty when there is none or it holds only blanks).
    bool Parse(const std::string& body, std::string& ticket)
    {
        // The parser object is reused, and an exception may have ended the previous parse halfway,
        // so all collecting state starts afresh.
        ticket.clear();
        m_inResult = false;
        m_resultDone = false;
        m_text.clear();
        xercesc::SAXParser* parser = m_sax.parser.get();
        if (parser == nullptr) return false;
        try {
            // The final false leaves the buffer with the caller: the source only borrows body,
            // which outlives the parse.
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(),
                                              "TicketReply", false);
            parser->parse(source);
            if (parser->getErrorCount() != 0) return false;
        } catch (const xercesc::SAXParseException&) {
            return false;
        } catch (const xercesc::XMLException&) {
            return false;
        } catch (const xercesc::SAXException&) {
            return false;
        } catch (const xercesc::OutOfMemoryException&) {
            return false;
        } catch (...) {
            // Nothing thrown while parsing leaves this method; whatever the cause, the caller sees
            // a reply that could not be read.
            return false;
        }
        ticket = m_resultDone ? TrimTicket(platform::Utf16ToUtf8Lossy(m_text)) : std::string();
        return true;
    }

    void startElement(const XMLCh* const name, xercesc::AttributeList&) override
    {
        // Once a result with text has been found, later result elements are ignored.
        if (!m_resultDone && IsResultElement(name)) m_inResult = true;
    }
    // A parser may hand one element's text over in several calls: all of it counts.
    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (m_inResult) m_text.append(chars, length);
    }
    void endElement(const XMLCh* const) override
    {
        // The name is not checked: the first end tag after the result opens stops the collecting.
        // A blank result is discarded, so with " " in one result element and "abc" in the next,
        // the ticket is "abc".
        if (!m_inResult) return;
        m_inResult = false;
        if (!TrimTicket(platform::Utf16ToUtf8Lossy(m_text)).empty())
            m_resultDone = true;
        else
            m_text.clear();
    }
    // HandlerBase ignores plain errors by default; throwing turns them into a failed Parse.
    void error(const xercesc::SAXParseException& e) override { throw e; }

private:
    SafeSaxParser m_sax;
    bool m_inResult = false;
    bool m_resultDone = false;
    std::u16string m_text;
};

GLSTicketHandler::GLSTicketHandler(TicketAccountStore& store, TicketSoapSender sender)
    : m_store(store), m_sender(sender != nullptr ? sender : &SendWithTransferManager),
      m_parser(std::make_unique<ReplyParser>())
{
}

// Defined here because destroying m_parser needs the complete ReplyParser type.
GLSTicketHandler::~GLSTicketHandler() = default;

std::uint32_t GLSTicketHandler::Release()
{
    // The count is kept in a local, since the member is gone once the object has deleted itself.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void GLSTicketHandler::Start(std::uint32_t lifetime)
{
    m_lifetime = lifetime;
    m_attempts = 0;
    // The first refresh is due after half the lifetime, in seconds of the frame timer.
    m_retryInterval = lifetime * 0.5;
}

void GLSTicketHandler::SetServiceURL(const RefWString& url)
{
    m_serviceUrl = RefString(platform::Utf16ToUtf8Lossy(url.GetView()).c_str());
}

void GLSTicketHandler::SetAuthTicket(const RefString& ticket)
{
    // Read before storing, as the comparison below needs the ticket being replaced.
    const RefString old = m_store.GetTicket();
    if (!m_store.StoreTicket(ticket)) {
        TicketLog("GLSTicketHandler::SetAuthTicket() - Could not set Account_AuthTicket_Property");
        return;
    }
    RefString label;
    // Without a label the new ticket stays stored, but the timing is not restarted and nothing is
    // announced.
    if (!m_store.ReadTicketLabel(label)) return;
    m_storedTime = FrameTimerSeconds.load();
    m_retryInterval = m_lifetime * 0.5;
    m_attempts = 0;
    // An unchanged ticket restarts the timing above but is not announced.
    if (!ticket.IsEmpty() && std::strcmp(ticket.CStr(), old.CStr()) != 0) {
        TicketLog("Successfully got a new GLS ticket!");
        m_store.AnnounceTicket(ticket, label);
    }
}

void GLSTicketHandler::Update()
{
    if (m_lifetime == 0) return;
    const double now = FrameTimerSeconds.load();
    const double sinceStored = now - m_storedTime;
    if (!(sinceStored > m_retryInterval) || m_attempts >= kMaxAttempts) return;
    const RefString ticket = m_store.GetTicket();
    RefString label;
    // Leaving here costs no attempt, so the check is repeated on the next frame.
    if (ticket.IsEmpty() || !m_store.ReadTicketLabel(label)) return;
    ++m_attempts;
    // Each attempt moves the next one halfway into the time left. With a lifetime of 600, attempts
    // fall due at about 300, 450 and 525 seconds after storing; then the limit stops them. This
    // comes before sending because a send that fails at once logs the new interval.
    m_retryInterval += (m_lifetime - sinceStored) * 0.5;
    if (m_attempts >= kMaxAttempts)
        TicketLog("LAST Ticket refresh: Failure will yield inability to send in-game support request tickets.");
    TicketLog("Ticket refresh attempt %d at %f.", static_cast<int>(m_attempts), now);
    SendRefresh(label, ticket);
}

std::string GLSTicketHandler::BuildRequestBody(const RefString& ticket) const
{
    std::string body;
    body += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    body += "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n";
    body += "  <soap:Body>\n";
    // The namespace sits inside a quoted attribute, which is why quotes are escaped as well.
    body += "    <RefreshTicket xmlns=\"" + EscapeTicket(m_namespace.CStr()) + "\">\n";
    body += "      <ticket>" + EscapeTicket(ticket.CStr()) + "</ticket>\n";
    body += "    </RefreshTicket>\n";
    body += "  </soap:Body>\n";
    body += "</soap:Envelope>\n";
    return body;
}

void GLSTicketHandler::SendRefresh(const RefString&, const RefString& ticket)
{
    TicketLog("Sending GLS Ticket Refresh");
    const std::string body = BuildRequestBody(ticket);
    const HRESULT sent = m_sender(this, m_serviceUrl, m_namespace, RefString("RefreshTicket"), RefString(body.c_str()));
    // A request that could not be started gets no reply, so it is reported as a failed response
    // with empty text.
    if (FAILED(sent)) OnResponse(sent, std::string());
}

void GLSTicketHandler::LogRetry()
{
    // Only logs; Update does the waiting. A ticket stored at 100 with interval 450 gives a next
    // attempt at 550, though after the last attempt none follows.
    TicketLog("Failed GLS Ticket Refresh: next attempt at %f with interval %f.", m_storedTime + m_retryInterval,
              m_retryInterval);
}

void GLSTicketHandler::OnResponse(HRESULT result, const std::string& reply)
{
    if (FAILED(result)) {
        if (!reply.empty()) {
            // A reply may echo the ticket: it is masked, and the text cut short.
            const RefString ticket = m_store.GetTicket();
            const std::string shown =
                RedactSecretText(reply, std::string_view(ticket.CStr()), kTicketReplyLogLimit);
            TicketLog("Failed GLS Response (0x%08X): %s", static_cast<std::uint32_t>(result), shown.c_str());
            OnRefreshResult(result, RefString());
        } else {
            TicketLog("GLSTicketHandler::OnError(0x%08x)", static_cast<std::uint32_t>(result));
            LogRetry();
        }
        return;
    }
    std::string ticket;
    // A successful transfer without a usable ticket counts as a failure, so an empty ticket never
    // replaces the stored one.
    if (!m_parser->Parse(reply, ticket) || ticket.empty()) {
        OnRefreshResult(E_FAIL, RefString());
        return;
    }
    OnRefreshResult(S_OK, RefString(ticket.c_str()));
}

void GLSTicketHandler::OnRefreshResult(HRESULT result, const RefString& ticket)
{
    // On failure the stored ticket and the attempt count stay as they are, and Update tries again
    // while attempts remain.
    if (SUCCEEDED(result))
        SetAuthTicket(ticket);
    else
        LogRetry();
}
