/*
 * Talks SOAP to the support service: it files a new ticket and asks whether the account's tickets
 * changed. Both requests fill their body with texts from the neighbours and go out through
 * HttpTransferManager, one with the service itself as listener, the other with a small inner
 * listener, so that the replies can be told apart. Both replies meet in HandleReply, where a SAX
 * handler fills the shared parse state and the outcome becomes a system message or an update
 * event. SetServiceUrl supplies the address the requests go to.
 */
#include "shell/web/SupportTicketService.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/log/LogSystem.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"
#include "platform/xml/SafeSaxParser.h"
#include "platform/xml/XmlPlatform.h"

namespace support_ticket_detail {

SupportTicketService* g_registered = nullptr;

constexpr char kHexDigits[] = "0123456789abcdef";
// Characters trimmed from a result's text.
constexpr char kTrimCharacters[] = " \n\r\t\f";
// The longest description sent, in UTF-16 units.
constexpr std::uint32_t kDescriptionLimit = 1024;

RefString FromStd(const std::string& text)
{
    return RefString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

RefWString FromStd(const std::u16string& text)
{
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

void AppendPercent(std::string& out, unsigned char byte)
{
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
}

// Every byte is encoded, letters too: Bo becomes %42%6f. The result holds only percent signs and
// hex digits, so it can stand in XML without escaping.
RefString PercentEncodeAll(const RefString& text)
{
    std::string out;
    for (char c : text.GetView())
        AppendPercent(out, static_cast<unsigned char>(c));
    return FromStd(out);
}

// Letters and digits stay, other ASCII is encoded and each byte from 0x80 up becomes one question
// mark: A-1 gives A%2d1. No character special to XML survives.
RefString PercentEncodeText(const RefString& text)
{
    std::string out;
    for (char c : text.GetView()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            out.push_back(c);
        else if (byte >= 0x80)
            out.push_back('?');
        else
            AppendPercent(out, byte);
    }
    return FromStd(out);
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kTrimCharacters);
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(kTrimCharacters);
    return text.substr(first, last - first + 1);
}

std::u16string Trim(const std::u16string& text)
{
    const std::u16string set = u" \n\r\t\f";
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::u16string::npos) return std::u16string();
    const std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

// Compares the name as the parser reports it, prefix included, so a result element written with a
// namespace prefix does not match.
bool EqualsXml(const XMLCh* name, std::u16string_view expected)
{
    return name != nullptr && std::u16string_view(name) == expected;
}

bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view expected)
{
    if (text.size() != expected.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i];
        char16_t b = expected[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

std::string ToAscii(const XMLCh* text)
{
    std::string out;
    if (text == nullptr) return out;
    for (; *text != 0 && out.size() < 200; ++text)
        out.push_back(*text < 0x80 && *text >= 0x20 ? static_cast<char>(*text) : '?');
    return out;
}

// Expects the host without its port, an IPv6 one still in brackets. The digits-and-dots test keeps
// a DNS name that merely begins with 127. from passing as an address. Case counts, so only a
// lower-case localhost matches.
bool HostIsLoopback(std::string_view host)
{
    if (host == "localhost" || host == "[::1]") return true;
    return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

} // namespace support_ticket_detail

using namespace support_ticket_detail;

// --- Reply parsing -----------------------------------------------------------------------

class SupportTicketService::ReplyHandler : public xercesc::HandlerBase {
public:
    explicit ReplyHandler(ParseState& state) : m_state(state) { CreateSafeSaxParser(m_sax, this); }
    // The parser refers to this handler: it goes first.
    ~ReplyHandler() override { m_sax.Reset(); }

    // Empty text on success; otherwise what went wrong (never the reply's content).
    std::string Parse(const std::string& body)
    {
        xercesc::SAXParser* parser = m_sax.parser.get();
        if (parser == nullptr) return "the XML parser is not available";
        try {
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(),
                                              "SupportTicketReply", false);
            // The source reads body in place (the false above means it does not own the buffer).
            // That works because parse returns before the caller's string goes away.
            parser->parse(source);
            if (parser->getErrorCount() != 0) return "the reply is not well-formed";
            return std::string();
        } catch (const xercesc::SAXParseException& e) {
            // This catch has to precede the one for SAXException, its base class, which would
            // otherwise take the exception and lose the line number.
            return "line " + std::to_string(e.getLineNumber()) + ": " + ToAscii(e.getMessage());
        } catch (const xercesc::XMLException& e) {
            return ToAscii(e.getMessage());
        } catch (const xercesc::SAXException& e) {
            return ToAscii(e.getMessage());
        } catch (const xercesc::OutOfMemoryException&) {
            return "out of memory";
        } catch (...) {
            // No exception may leave Parse: it runs inside the listener call of FinishTransfer,
            // and unwinding would skip the steps there that release the listener and remove the
            // request.
            return "unknown parser failure";
        }
    }

    void startElement(const XMLCh* const name, xercesc::AttributeList&) override
    {
        if (EqualsXml(name, u"NewTicketResult"))
            m_state.inNewTicketResult = true;
        else if (EqualsXml(name, u"AccountHasUpdatedTicketsResult"))
            m_state.inUpdatedResult = true;
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (m_state.inNewTicketResult) {
            m_state.inNewTicketResult = false;
            const std::string text = Trim(platform::Utf16ToUtf8Lossy(std::u16string_view(chars, length)));
            if (!text.empty()) {
                m_state.newTicketResult = text;
                m_state.newTicketResultSeen = true;
            }
        }
        if (m_state.inUpdatedResult) {
            m_state.inUpdatedResult = false;
            const std::u16string text = Trim(std::u16string(chars, length));
            if (!text.empty()) {
                m_state.updatedResult = text;
                m_state.updatedResultSeen = true;
            }
        }
    }

    // An empty element produces no characters call, so its flag would still be up here; dropping
    // it keeps later text from being read as the ticket number.
    void endElement(const XMLCh* const) override { m_state.inNewTicketResult = false; }

    // Every error ends the parse: a reply that is not well-formed is not an answer.
    void error(const xercesc::SAXParseException& e) override { throw e; }

private:
    ParseState& m_state;
    SafeSaxParser m_sax;
};

// --- The second listener ("AccountHasUpdatedTickets") -------------------------------------

// A secondary interface of the service: its reference count is the service's.
class SupportTicketService::UpdatedTicketsListener final : public IHttpRequestListener {
public:
    explicit UpdatedTicketsListener(SupportTicketService& service) : m_service(service) {}
    ~UpdatedTicketsListener() override = default;

    std::int32_t OnRequestStarted(std::uintptr_t) override { return 1; }
    std::int32_t OnRequestProgress(std::uint64_t) override { return 1; }
    void OnRequestFailed(HRESULT) override {}
    void OnRequestCompleted(HRESULT status, const std::string& body) override
    {
        m_service.HandleReply(status, body, true);
    }
    // A request holding this listener thereby keeps the whole service alive, so m_service stays
    // valid for the callback. Release may delete the service and, through the service's
    // destructor, this object.
    std::uint32_t AddRef() override { return m_service.AddRef(); }
    std::uint32_t Release() override { return m_service.Release(); }

private:
    SupportTicketService& m_service;
};

// --- The service ---------------------------------------------------------------------------

SupportTicketService::SupportTicketService(SupportTicketNeighbours& neighbours)
    : m_neighbours(neighbours), m_handler(std::make_unique<ReplyHandler>(m_state)),
      m_updatedListener(new UpdatedTicketsListener(*this))
{
}

SupportTicketService::~SupportTicketService()
{
    if (g_registered == this) g_registered = nullptr;
    // Deleted directly rather than released, because its count is the service's own; calling
    // Release here would count below zero.
    delete m_updatedListener;
}

std::int32_t SupportTicketService::OnRequestStarted(std::uintptr_t) { return 1; }
std::int32_t SupportTicketService::OnRequestProgress(std::uint64_t) { return 1; }
void SupportTicketService::OnRequestFailed(HRESULT) {}

void SupportTicketService::OnRequestCompleted(HRESULT status, const std::string& body)
{
    HandleReply(status, body, false);
}

std::uint32_t SupportTicketService::AddRef() { return ++m_refCount; }

std::uint32_t SupportTicketService::Release()
{
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

bool SupportTicketService::RegisterAsService()
{
    // The first registration holds until that instance is destroyed; a second call returns false,
    // even on the same instance. No reference is taken, so the caller must keep one for as long as
    // the service is needed.
    if (g_registered != nullptr) return false;
    g_registered = this;
    return true;
}

SupportTicketService* SupportTicketService::GetRegistered() { return g_registered; }

void SupportTicketService::SetServiceUrl(const RefWString& url)
{
    m_serviceUrl = FromStd(platform::Utf16ToUtf8Lossy(url.GetView()));
}

// Looks at the neighbours' address, not at m_serviceUrl, to which the requests are sent;
// SetServiceUrl has to supply that one separately.
bool SupportTicketService::IsAvailable() { return !m_neighbours.GetSupportServiceAddress().IsEmpty(); }

// Decides whether the session ticket may go to url: https to any host, plain http only to this
// machine, and no other scheme.
bool SupportTicketService::IsTicketSafeUrl(const RefString& url)
{
    std::string text(url.GetView());
    for (std::size_t i = 0; i < text.size() && text[i] != ':'; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
    if (text.rfind("https://", 0) == 0) return true;
    if (text.rfind("http://", 0) != 0) return false;
    // The host: after the scheme, up to the port, path, query or fragment; no user info.
    std::string_view rest = std::string_view(text).substr(7);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // With user info, the text before the at sign could look like a loopback host while the
    // connection goes to the host after it.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 host contains colons itself, so it ends at its closing bracket, not at the first
        // colon. Without that bracket the address is refused.
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return HostIsLoopback(host);
}

RefString SupportTicketService::BuildNewTicketBody(const NewTicketRequest& request)
{
    // The limit counts UTF-16 units, not characters. If unit 1024 of a longer text is the first
    // half of a surrogate pair, the check below drops it and 1023 units are sent.
    std::u16string description(request.description.GetView().substr(0, kDescriptionLimit));
    // Never cut a character in half.
    if (request.description.Length() > kDescriptionLimit && !description.empty() &&
        description.back() >= 0xD800 && description.back() <= 0xDBFF)
        description.pop_back();
    const RefString descriptionUtf8 = FromStd(platform::Utf16ToUtf8Lossy(description));

    std::string body;
    // Writes value as it stands, so whatever is passed must already be free of XML special
    // characters; the percent encoders and number produce none.
    auto element = [&body](const char* name, const RefString& value) {
        body += "        <";
        body += name;
        body += '>';
        body.append(value.GetView());
        body += "</";
        body += name;
        body += ">\n";
    };
    auto number = [](std::int32_t value) { return FromStd(std::to_string(value)); };

    body += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    body += "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n";
    body += "  <soap:Body>\n";
    body += "    <NewTicket xmlns=\"";
    body.append(m_newTicketNamespace.GetView());
    body += "\">\n";
    // The session ticket enters the body here, so NewTicket has to check the address before it
    // sends the result.
    element("glsTicket", PercentEncodeText(m_neighbours.GetSessionTicket()));
    element("requestType", number(request.requestType));
    element("characterName", PercentEncodeAll(m_neighbours.GetLocalPlayerName()));
    element("account", PercentEncodeAll(m_neighbours.GetAccountName()));
    element("shard", PercentEncodeAll(m_neighbours.GetWorldName()));
    element("gameType", PercentEncodeText(m_neighbours.GetGameType()));
    element("language", m_neighbours.GetLanguageName());
    element("charRace", PercentEncodeAll(request.characterRace));
    element("charClass", PercentEncodeAll(request.characterClass));
    element("charLevel", number(request.characterLevel));
    element("charLocation", PercentEncodeText(request.characterLocation));
    element("reportee", PercentEncodeAll(request.reportee));
    element("plugins", PercentEncodeAll(m_neighbours.GetLoadedPluginsText()));
    element("description", PercentEncodeAll(descriptionUtf8));
    body += "    </NewTicket>\n";
    body += "  </soap:Body>\n";
    body += "</soap:Envelope>\n";
    return FromStd(body);
}

RefWString SupportTicketService::BuildUpdatedTicketsBody()
{
    auto wideFromUtf8 = [](const RefString& text) {
        return EscapeXmlText(FromStd(platform::Utf8ToUtf16Lossy(text.GetView())));
    };
    // The game type is read as code page 1252, while the account and world names are read as
    // UTF-8. All three are XML-escaped here, not percent-encoded as in the NewTicket body.
    std::u16string game;
    platform::MultiByteToWide(1252, m_neighbours.GetGameType().GetView(), game);

    std::u16string body;
    auto element = [&body](const char16_t* name, const RefWString& value) {
        body += u"      <mor:";
        body += name;
        body += u'>';
        body.append(value.GetView());
        body += u"</mor:";
        body += name;
        body += u">\n";
    };
    body += u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:mor=\"";
    body.append(m_updatedTicketsNamespace.GetView());
    body += u"\">\n";
    body += u"  <soapenv:Header/>\n";
    body += u"  <soapenv:Body>\n";
    body += u"    <mor:AccountHasUpdatedTickets>\n";
    element(u"accountName", wideFromUtf8(m_neighbours.GetAccountName()));
    element(u"game", EscapeXmlText(FromStd(game)));
    element(u"shard", wideFromUtf8(m_neighbours.GetWorldName()));
    body += u"    </mor:AccountHasUpdatedTickets>\n";
    body += u"  </soapenv:Body>\n";
    body += u"</soapenv:Envelope>\n";
    return FromStd(body);
}

// S_OK means only that the request was queued; the ticket number or the failure reaches the player
// later, through HandleReply. S_FALSE means the neighbours give no service address and nothing was
// sent.
HRESULT SupportTicketService::NewTicket(const NewTicketRequest& request)
{
    if (!IsAvailable()) return S_FALSE;
    if (!IsTicketSafeUrl(m_serviceUrl)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "SupportTicketService::NewTicket: refused to send the session ticket to a non-https "
                         "address\n");
        // No request goes out, so no reply will come to report the failure; the player is told
        // now.
        if (m_neighbours.HasLocalPlayer()) SendMessage(kTokenTicketFailed, 0, RefString());
        return E_ACCESSDENIED;
    }
    return HttpTransferManager::StartSoapRequest(this, m_serviceUrl, m_newTicketNamespace, RefString("NewTicket"),
                                                 BuildNewTicketBody(request), {});
}

HRESULT SupportTicketService::AccountHasUpdatedTickets()
{
    if (!IsAvailable()) return S_FALSE;
    const RefWString url = FromStd(platform::Utf8ToUtf16Lossy(m_serviceUrl.GetView()));
    // The second listener marks the reply as belonging to this request. The body carries account,
    // game and shard names but no session ticket, and IsTicketSafeUrl is not consulted.
    return HttpTransferManager::PostSoap(m_updatedListener, url, m_updatedTicketsNamespace,
                                         RefWString(u"AccountHasUpdatedTickets"), BuildUpdatedTicketsBody(), {});
}

void SupportTicketService::SendMessage(std::uint32_t token, std::uint32_t variable, const RefString& value)
{
    SupportTicketMessage message;
    message.table = kSupportTicketStringTable;
    message.token = token;
    message.variable = variable;
    message.value = value;
    m_neighbours.SendSystemMessage(message);
}

// Runs from Pump for both listeners. Without a local player there is nobody to tell, so the reply
// is dropped before it is parsed.
void SupportTicketService::HandleReply(HRESULT status, const std::string& body, bool fromUpdatedTickets)
{
    if (fromUpdatedTickets && status < 0) {
        if (!m_neighbours.HasLocalPlayer()) return;
        char text[16];
        // Shows the raw status in hex, for example 0x80044194 for HTTP 404. Ten characters and the
        // closing zero fit in the buffer.
        std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(status));
        SendMessage(kTokenRequestError, kVariableStatus, RefString(text));
        return;
    }
    if (!m_neighbours.HasLocalPlayer()) return;
    if (status < 0) {
        SendMessage(kTokenTicketFailed, 0, RefString());
        return;
    }
    if (!ParseReply(body)) {
        // A broken reply to "NewTicket" leaves the player without a ticket number.
        if (!fromUpdatedTickets) SendMessage(kTokenTicketFailed, 0, RefString());
        return;
    }
    if (m_state.newTicketResultSeen) {
        const char* text = m_state.newTicketResult.c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an error left by an earlier call
        // would make a good number look bad.
        errno = 0;
        // The value serves only for the check; the message carries the reply's own text. 1234
        // passes, 12a stops at the a and fails, -1 is whole but negative and fails too, as does a
        // number too large for long.
        const long value = std::strtol(text, &end, 0);
        // Only a whole number is a ticket number; anything else counts as a failure.
        const bool number = end != text && *end == '\0' && errno == 0;
        if (number && value >= 0)
            SendMessage(kTokenTicketFiled, kVariableTicketNumber, FromStd(m_state.newTicketResult));
        else
            SendMessage(kTokenTicketFailed, 0, RefString());
    }
    // Only the text true, in any mix of case, fires the event; another answer ends here without a
    // message.
    if (m_state.updatedResultSeen && EqualsIgnoringCase(m_state.updatedResult, u"true"))
        m_neighbours.FireTicketsUpdated();
}

bool SupportTicketService::ParseReply(const std::string& body)
{
    // Without this reset the previous reply's results would still count as seen, and an old ticket
    // number would be announced again.
    m_state = ParseState();
    const std::string failure = m_handler->Parse(body);
    if (failure.empty()) return true;
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "SupportTicketService: the SOAP reply could not be parsed (%hs)\n", failure.c_str());
    // The handler may have stored a result before the reply broke off; it is thrown away so that
    // half a reply has no effect.
    m_state = ParseState();
    return false;
}
