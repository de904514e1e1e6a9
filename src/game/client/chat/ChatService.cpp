/*
 * Runs the client end of the chat connection, from reading its INI settings to logging on, sending
 * messages and noticing a dead link. Initialize has to succeed first, since it stores the two
 * sinks, and SetCredentials has to come before Connect, which refuses without them. The sends are
 * refused until OnConnectComplete reports success and sets m_connected; Disconnect, a loss and
 * Shutdown clear it again. Tick drives the rest: it compares the time since the last delivery with
 * two limits, sends a keep-alive or drops the link, then calls Update and Pump. Results and losses
 * go out through the sinks, which also supply the message handlers.
 */
#include "game/client/chat/ChatService.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file/FileSystem.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatSettings.h"
// The simple interface is a facet of this service, made on the first QueryInterface that asks
// for it and owned here; it calls back into the service it is a facet of, so the two stay paired.
#include "game/client/chat/simple/ChatSimpleInterface.h"
#include "net/client/NetAuthenticator.h"
#include "net/settings/NetworkSettingsFile.h"
#include "platform/crt/Utf16.h"

namespace {

// The identifier of the last initialisation ("<service>_fe_2_3").
char g_connectionIdentifier[64] = "";

// Initialize grows its buffer for the section names in these steps: 4096 bytes, then 8192, up to 9
// * 4096 = 36864, after which it gives up.
constexpr std::uint32_t kSectionListStep = 4096;
constexpr std::uint32_t kSectionListSteps = 9;

// Used for log text. Empty text takes a default view, so no view is built from whatever CStr
// returns for an empty string; building one from a null pointer would be undefined.
std::string Utf8(const RefWString& text)
{
    return platform::Utf16ToUtf8Lossy(text.IsEmpty() ? std::u16string_view() : std::u16string_view(text.CStr()));
}

// The clone gives the message its own bytes, so the caller may reuse its buffer once the send
// returns. A null pointer or a zero length yields an empty slice; callers refuse null with a
// non-zero length beforehand.
BufferSlice CopyBytes(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length == 0) return BufferSlice();
    return BufferSlice(bytes, length).Clone();
}

} // namespace

// The clock reads the frame time, so the timeouts are measured in frame seconds rather than wall
// time. The default section applies when Initialize is given none.
ChatService::ChatService(ChatCompanion* companion)
    : ChatConnectionBase(kNodeId, kPeerId), m_serviceName("chat"), m_defaultSection(u"chatclient"),
      m_companion(companion), m_now([] { return FrameTimeSeconds.load(std::memory_order_relaxed); })
{
}

ChatService::~ChatService()
{
    // Close belongs to this class: the shutdown runs here, while it still exists. (An open
    // service is held by the message sink, so the last release comes after its shutdown.)
    Shutdown();
    // Setting null releases the references that Replace took on the callbacks.
    SetCallbackA(nullptr);
    SetCallbackB(nullptr);
}

const char* ChatService::GetConnectionIdentifier()
{
    return g_connectionIdentifier;
}

// Clears the output before looking at the id, so a refused query leaves null behind and not an old
// pointer.
HRESULT ChatService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Shutdown clears the companion, so from then on this id is refused even on a service that was
    // created with one.
    if (iid == IID_ChatCompanionDispatcher) {
        if (m_companion == nullptr) return E_NOINTERFACE;
        *out = m_companion;
        return S_OK;
    }
    if (iid == IID_ChatServiceSimple) {
        // Later queries return the same facet. The reference is counted on the service, which owns
        // the facet, so holding the facet keeps both alive.
        if (m_simple == nullptr) m_simple = std::make_unique<chat::ChatSimpleInterface>(*this);
        AddRef();
        *out = m_simple.get();
        return S_OK;
    }
    if (iid == IID_ChatServicePrimary || iid == IID_ChatServiceLegacy ||
        iid == IID_ChatServiceClient || iid == IID_ChatServiceEndpoint || iid == IID_ChatServiceCreate ||
        iid == IID_StandardUnknown || iid == IID_ChatReplySink) {
        AddRef();
        *out = this;
        return S_OK;
    }
    return E_NOINTERFACE;
}

// --- Start-up ------------------------------------------------------------------------------

HRESULT ChatService::Initialize(ChatLogonSink* logonSink, ChatLossSink* lossSink, const char16_t* iniPath,
                                const char16_t* section)
{
    // Both sinks are required, and this is checked before any file is touched. An INI path or
    // section that is null or empty means the default.
    if (logonSink == nullptr || lossSink == nullptr) return E_POINTER;

    RefWString path;
    if (iniPath != nullptr && *iniPath != 0) {
        const RefWString given(iniPath);
        if (!CheckFileAccess(given, 4)) {
            LogPrintfChannel(kLogLevelError, ServiceEngineId("Shared"), "The specified INI file [%s] could not be read",
                             Utf8(given).c_str());
            return CHAT_E_INI_UNREADABLE;
        }
        // When no full path can be made, the path is used as given; the settings file's own path
        // below is treated alike.
        if (!GetFullPath(given, path)) path = given;
    } else {
        NetworkSettingsFile settings;
        const RefWString resolved = settings.ResolvePath();
        if (!GetFullPath(resolved, path)) path = resolved;
    }

    RefWString sectionName = m_defaultSection;
    // A named section must exist in the file. The default section skips this check, so a file
    // without it is no error here.
    if (section != nullptr && *section != 0) {
        sectionName = RefWString(section);
        const RefString narrowPath = RefString::FromWideAnsi(path.CStr());
        std::vector<char> names;
        bool fits = false;
        for (std::uint32_t n = 1; n <= kSectionListSteps && !fits; ++n) {
            const std::uint32_t size = n * kSectionListStep;
            names.assign(size, '\0');
            // Zero stands for a file that can't be read, and equally for one that names no section
            // at all.
            const std::uint32_t got = ReadProfileSectionNames(narrowPath, names.data(), size);
            if (got == 0) {
                LogPrintfChannel(kLogLevelError, ServiceEngineId("Shared"),
                                 "The specified INI file [%s] could not be read", Utf8(path).c_str());
                return CHAT_E_INI_UNREADABLE;
            }
            // A result two short of the buffer size means the list was cut off, because two bytes
            // go to the closing terminators. With 4096 bytes, 4094 asks for another round with
            // 8192, while 4093 or less is a complete list.
            fits = got != size - 2;
        }
        if (!fits) return E_OUTOFMEMORY;
        const RefString wanted = RefString::FromWideAnsi(sectionName.CStr());
        bool found = false;
        // The names lie one after another, each ending in a zero byte, and an empty name ends the
        // list. The comparison is exact, so letter case counts.
        for (const char* name = names.data(); *name != '\0' && !found; name += std::strlen(name) + 1)
            found = std::strcmp(name, wanted.CStr()) == 0;
        if (!found) {
            LogPrintfChannel(kLogLevelError, ServiceEngineId("Shared"),
                             "The specified INI section [%s] could not be found in the file [%s]",
                             Utf8(sectionName).c_str(), Utf8(path).c_str());
            return CHAT_E_INI_NO_SECTION;
        }
    }

    // With the service name "chat" this gives "chat_fe_2_3". The buffer is shared by all services
    // in the process and is written before the base class starts, so it changes even when that
    // start fails.
    std::snprintf(g_connectionIdentifier, sizeof(g_connectionIdentifier), "%s_fe_%d_%d", m_serviceName.CStr(), 2, 3);
    // Stored before the base class runs, because ReadServerEndpoint takes its file from here.
    m_settingsPath = path;
    const HRESULT result =
        ServiceEngineClient::Initialize(RefString(g_connectionIdentifier), sectionName, RefWString());
    // Only S_OK stores the sinks. After any other result the earlier ones stay in place, so no
    // event reaches a sink whose owner was told that the start failed.
    if (result == S_OK) {
        m_logonSink = logonSink;
        m_lossSink = lossSink;
    }
    return result;
}

// Fills in what the file leaves out: localhost for an empty host and kDefaultPort for port 0.
void ChatService::ReadServerEndpoint(const RefWString& section, const RefWString&, RefString& host, std::uint32_t& port)
{
    ReadChatEndpoint(m_settingsPath, section, host, port);
    if (host.IsEmpty()) host = RefString("localhost");
    if (port == 0) port = kDefaultPort;

    NetworkSettingsFile settings;
    if (!m_settingsPath.IsEmpty()) settings.SetFileName(m_settingsPath);
    settings.SetSection(section);
    m_noDrop = settings.ReadInt(u"ChatConnectionNoDrop", 0) != 0;
    // The file holds milliseconds, the clock runs in seconds: 15000 becomes 15.0 and 1500 becomes
    // 1.5. Both limits count from the last delivery, so the drop timeout has to be the longer one
    // to leave the server time to answer.
    m_keepAliveInterval = settings.ReadInt(u"ChatHeartbeatTimeMS", 15000) / 1000.0;
    m_dropTimeout = settings.ReadInt(u"ChatDropTimeoutMS", 60000) / 1000.0;
}

// The flag tells the caller whether the connection is its own. One borrowed from the companion is
// not; a transport made here is.
ChatConnection* ChatService::CreateConnection(bool& owned)
{
    if (m_companion != nullptr) {
        owned = false;
        return m_companion->GetConnection();
    }
    owned = true;
    return new ChatTransport(*this, m_threadedTransport);
}

// --- Logon ---------------------------------------------------------------------------------

HRESULT ChatService::SetCredentials(const RefWString& accountName, const RefString& ticket)
{
    if (accountName.IsEmpty()) return E_INVALIDARG;
    auto* credentials = new NetAuthenticator();
    const RefString account = RefString::FromWideAnsi(accountName.CStr());
    bool made = true;
    if (!ticket.IsEmpty()) {
        credentials->SetIdentity(0x40000002, account);
        // The ticket travels as an archive string inside the sealed logon only.
        MemoryArchive archive;
        archive.InitForWrite();
        RefString copy = ticket;
        archive.SerializeString(copy);
        made = !archive.IsInError() && credentials->SetBlob(archive.GetWrittenSlice());
    } else {
        credentials->SetIdentity(1, account);
    }
    // A ticket that could not be packed stores null, which also discards any earlier credentials;
    // a later Connect then fails instead of using the old ones.
    SetCredentialsObject(made ? credentials : nullptr);
    // Gives up the creation reference. The object lives on through the one kept by the base class,
    // and the check below reads that stored pointer, not the local one.
    credentials->Release();
    return GetCredentialsObject() != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ChatService::Connect(const RefString& host, std::uint32_t port)
{
    // Restarts the silence count, so that time spent before this attempt is not held against the
    // new connection.
    m_waiting = false;
    m_lastActivity = Now();
    if (GetCredentialsObject() == nullptr) return CHAT_E_NO_CREDENTIALS;
    return ServiceEngineClient::Connect(host, port, nullptr, BufferSlice());
}

HRESULT ChatService::Disconnect()
{
    // Set before the base call, so OnDisconnectComplete can tell a requested end from a loss even
    // if it runs inside that call.
    m_disconnectRequested = true;
    m_connected = false;
    return ServiceEngineClient::Disconnect();
}

HRESULT ChatService::Shutdown()
{
    // Cleared first, so nothing that runs during the base shutdown can reach the companion through
    // this service. The method may run twice, as the destructor calls it again after an explicit
    // call.
    m_companion = nullptr;
    ServiceEngineClient::Shutdown();
    SetCredentialsObject(nullptr);
    m_connected = false;
    return S_OK;
}

HRESULT ChatService::QueryConnected(std::uint32_t* out) const
{
    if (out == nullptr) return E_POINTER;
    if (!m_connected) return CHAT_E_NOT_CONNECTED;
    *out = 0;
    // The value 1 is S_FALSE: it passes a test for success but is not equal to S_OK, so callers
    // must not compare with S_OK. When not connected, the output is left untouched.
    return 1;
}

void ChatService::Tick()
{
    const double now = Now();
    // With the last delivery at 95 s, the last tick at 100 s and this one at 130 s, the 30 s gap
    // moves the activity to 125 s. The silence then counts as 5 s, not 35 s.
    if (m_connected) {
        // Time without ticks (loading, a stalled frame) is not silence.
        if (now - m_lastTick > 1.0) m_lastActivity += now - m_lastTick;
        // By default the keep-alive goes out after 15 s of silence and the drop follows after 60
        // s, which leaves about 45 s for an answer. In no-drop mode the count just restarts, and
        // another keep-alive follows 15 s later.
        if (m_waiting && now - m_lastActivity > m_dropTimeout) {
            m_lastActivity = now;
            m_waiting = false;
            if (!m_noDrop) {
                // Lines typed from now on go nowhere until the logon is made again: say so.
                LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                                 "Chat service: the chat server did not answer the heartbeat within %g s; "
                                 "the connection is dropped\n",
                                 m_dropTimeout);
                m_connected = false;
                // Calls the base class directly and leaves m_disconnectRequested clear, so the end
                // is reported as a loss and not as a requested disconnect.
                ServiceEngineClient::Disconnect();
            }
        } else if (!m_waiting && now - m_lastActivity > m_keepAliveInterval) {
            // The drop counts from the last message received, not from this keep-alive.
            m_waiting = true;
            SendRequest(new ChatMessage_017E(), 0xFFFFFFFFu);
        }
    }
    // Kept up to date while disconnected too, otherwise the first tick after a logon would see the
    // whole offline time as one gap.
    m_lastTick = now;
    Update();
    Pump();
}

// --- Connection events ---------------------------------------------------------------------

HRESULT ChatService::Receive(DeliveryRecord& record)
{
    m_lastActivity = Now();
    m_waiting = false;
    return ServiceEngineClient::Receive(record);
}

void ChatService::OnConnectComplete(HRESULT result)
{
    m_lastActivity = Now();
    m_waiting = false;
    // Set before the sink is told, so the sink can send from inside its callback. Failed attempts
    // are reported as well.
    m_connected = result >= 0;
    if (m_logonSink != nullptr) m_logonSink->OnAttemptDone(result);
}

void ChatService::OnDisconnectComplete()
{
    if (m_disconnectRequested) {
        // Cleared before the callback, so the next disconnect is judged afresh. The loss sink
        // hears nothing of a requested end.
        m_disconnectRequested = false;
        if (m_logonSink != nullptr) m_logonSink->OnDisconnected();
        return;
    }
    m_connected = false;
    if (m_lossSink != nullptr) m_lossSink->ConnectionLost();
}

void ChatService::OnConnectionLost()
{
    m_connected = false;
    if (m_lossSink != nullptr) m_lossSink->ConnectionLost();
}

// Responses are handled through the logon sink and notifications through the loss sink. Without a
// stored sink the result is null.
ChatResponseHandler* ChatService::GetResponseHandler()
{
    return m_logonSink != nullptr ? m_logonSink->GetResponseHandler() : nullptr;
}

ChatDirectResponseHandler* ChatService::GetDirectResponseHandler()
{
    return m_logonSink != nullptr ? m_logonSink->GetDirectResponseHandler() : nullptr;
}

ChatNotificationHandler* ChatService::GetNotificationHandler()
{
    return m_lossSink != nullptr ? m_lossSink->GetNotificationHandler() : nullptr;
}

ChatDirectNotificationHandler* ChatService::GetDirectNotificationHandler()
{
    return m_lossSink != nullptr ? m_lossSink->GetDirectNotificationHandler() : nullptr;
}

// --- Sending -------------------------------------------------------------------------------

HRESULT ChatService::SendData(const ChatAddress* address, std::uint32_t dataType, std::uint32_t length,
                              const std::uint8_t* bytes)
{
    if (address == nullptr) return E_POINTER;
    if (!m_connected) return CHAT_E_NOT_CONNECTED;
    if (bytes == nullptr && length != 0) return E_INVALIDARG;
    auto* message = new ChatMessage_015C();
    message->payload.target = *address;
    message->payload.value = dataType;
    message->payload.bytes = CopyBytes(bytes, length);
    // Its answer pairs with nothing: a request context would hold the message and its bytes
    // until the connection closed.
    return Post(message);
}

// The three arrays run in parallel: entry i takes its key from values1, its type from values2 and
// its bytes from items. A count of 0 is allowed, with null arrays too, and sends empty lists.
HRESULT ChatService::SendDataMulti(const ChatAddress* address, const std::uint32_t* values1,
                                   const std::uint32_t* values2, const ChatDataItem* items, std::uint32_t count,
                                   std::uint32_t context)
{
    if (address == nullptr) return E_POINTER;
    // Checked before anything is built: a bad item list sends nothing at all.
    if (count > kMaxDataItems) return E_INVALIDARG;
    if (count > 0 && (values1 == nullptr || values2 == nullptr || items == nullptr)) return E_INVALIDARG;
    for (std::uint32_t i = 0; i < count; ++i)
        if (items[i].bytes == nullptr && items[i].length != 0) return E_INVALIDARG;
    if (!m_connected) return CHAT_E_NOT_CONNECTED;
    auto* message = new ChatMessage_0176();
    message->payload.target = *address;
    for (std::uint32_t i = 0; i < count; ++i) {
        message->payload.keys.push_back(values1[i]);
        message->payload.types.push_back(values2[i]);
        message->payload.values.push_back(CopyBytes(items[i].bytes, items[i].length));
    }
    return SendRequest(message, context);
}

// Both macros return from the method that uses them. They stand before the message is allocated,
// so a refused call has nothing to free, and a null address is reported ahead of a missing
// connection.
#define CHAT_REQUIRE(address)                                                                                          \
    if ((address) == nullptr) return E_POINTER
#define CHAT_REQUIRE_CONNECTED()                                                                                       \
    if (!m_connected) return CHAT_E_NOT_CONNECTED

// The pattern of the requests below: check, build the message, copy the arguments into it and send
// it under the caller's context. Signed values keep their bits in the cast, so -1 travels as
// 0xFFFFFFFF.
HRESULT ChatService::Request_0188(const ChatAddress* target, std::int32_t a, std::int32_t b, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_0188();
    m->payload.target = *target;
    m->payload.firstValue = static_cast<std::uint32_t>(a);
    m->payload.secondValue = static_cast<std::uint32_t>(b);
    return SendRequest(m, context);
}

HRESULT ChatService::Request_0177(const ChatAddress* target, std::int32_t a, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_0177();
    m->payload.target = *target;
    m->payload.firstValue = static_cast<std::uint32_t>(a);
    return SendRequest(m, context);
}

HRESULT ChatService::Request_016F(const ChatAddress* target, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_016F();
    m->payload.target = *target;
    return SendRequest(m, context);
}

// Both addresses are required and their order matters, as each goes into its own payload field.
HRESULT ChatService::Request_016E(const ChatAddress* target, const ChatAddress* second, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE(second);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_016E();
    m->payload.first = *target;
    m->payload.second = *second;
    return SendRequest(m, context);
}

// Takes the same arguments as Request_016E and differs in the message type alone, so a mix-up of
// the two would still compile.
HRESULT ChatService::Request_018A(const ChatAddress* target, const ChatAddress* second, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE(second);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_018A();
    m->payload.first = *target;
    m->payload.second = *second;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_0189(const ChatAddress* target, std::int32_t a, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_0189();
    m->payload.target = *target;
    m->payload.value = static_cast<std::uint32_t>(a);
    return SendRequest(m, context);
}

HRESULT ChatService::Request_016A(const ChatAddress* target, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_016A();
    m->payload.target = *target;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_016D(const ChatAddress* target, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_016D();
    m->payload.target = *target;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_018E(const ChatAddress* target, std::uint32_t context)
{
    CHAT_REQUIRE(target);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_018E();
    m->payload.target = *target;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_0171(std::uint32_t context)
{
    CHAT_REQUIRE_CONNECTED();
    return SendRequest(new ChatMessage_0171(), context);
}

// The four values are plain numbers matched by position; no address is involved and no range is
// checked here.
HRESULT ChatService::Request_017F(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4,
                                  std::uint32_t context)
{
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_017F();
    m->payload.firstValue = v1;
    m->payload.secondValue = v2;
    m->payload.thirdValue = v3;
    m->payload.fourthValue = v4;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_0183(const ChatAddress* address, std::uint32_t v1, std::uint32_t v2, std::uint32_t context)
{
    CHAT_REQUIRE(address);
    CHAT_REQUIRE_CONNECTED();
    auto* m = new ChatMessage_0183();
    m->payload.target = *address;
    m->payload.firstValue = v1;
    m->payload.secondValue = v2;
    return SendRequest(m, context);
}

HRESULT ChatService::Request_0170(std::uint32_t context)
{
    CHAT_REQUIRE_CONNECTED();
    return SendRequest(new ChatMessage_0170(), context);
}

#undef CHAT_REQUIRE
#undef CHAT_REQUIRE_CONNECTED

// --- Client interface callbacks --------------------------------------------------------------

namespace {

// The new object is referenced before the old one is released, in case the old one held the last
// reference to it. Null empties the slot, and setting the same object again changes no count.
void Replace(IUnknown*& slot, IUnknown* value)
{
    if (slot == value) return;
    if (value != nullptr) value->AddRef();
    if (slot != nullptr) slot->Release();
    slot = value;
}

} // namespace

void ChatService::SetCallbackA(IUnknown* callback)
{
    Replace(m_callbackA, callback);
}

void ChatService::SetCallbackB(IUnknown* callback)
{
    Replace(m_callbackB, callback);
}

// A non-null result carries a reference that the caller must release.
IUnknown* ChatService::GetCallbackA() const
{
    if (m_callbackA != nullptr) m_callbackA->AddRef();
    return m_callbackA;
}

IUnknown* ChatService::GetCallbackB() const
{
    if (m_callbackB != nullptr) m_callbackB->AddRef();
    return m_callbackB;
}

// The companion may be null, in which case CreateConnection makes a transport of its own. The new
// service still needs Initialize before it is of use.
HRESULT CreateChatService(ChatService** out, ChatCompanion* companion)
{
    if (out == nullptr) return E_INVALIDARG;
    *out = new ChatService(companion);
    return S_OK;
}
