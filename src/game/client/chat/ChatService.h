// ChatService: the service object ("chat") through which the game client talks to the chat
// server over a connection of its own (a ChatTransport over the chat network object).
//
// It reads its settings from the network settings file (section "chatclient" unless the
// caller names another), logs on with the credentials SetCredentials made (the ticket
// travels only inside the sealed logon, never in the log), sends the chat requests, keeps
// the connection alive with keep-alive requests after a silence and drops it after a longer
// one, and reports logon results and the end of the connection to its two sinks. Received
// replies pair with their requests; paired replies and notices go to the handlers the sinks
// give. Times are seconds of the frame clock. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "game/client/chat/ChatConnectionBase.h"
#include "game/client/chat/ChatTransport.h"
#include "platform/base/Guid.h"

inline constexpr HRESULT CHAT_E_NOT_CONNECTED = MakeHResult(0x80041001u);
inline constexpr HRESULT CHAT_E_NO_CREDENTIALS = MakeHResult(0x8004100Au);
inline constexpr HRESULT CHAT_E_INI_UNREADABLE = MakeHResult(0x8004100Cu);
inline constexpr HRESULT CHAT_E_INI_NO_SECTION = MakeHResult(0x8004100Du);
inline constexpr HRESULT CHAT_S_REQUEST_STARTED = 0x00041101;

// The interface ids the service answers.
inline constexpr IID IID_ChatCompanionDispatcher = MakeGuid(0x620C233E, 0x5051, 0x46C0, 0xA72B, 0x8C9190E1EFD3ull);
inline constexpr IID IID_ChatServicePrimary = MakeGuid(0xEA1311F2, 0xA3B6, 0x4764, 0xB354, 0x4C9C0903463Aull);
inline constexpr IID IID_ChatServiceSimple = MakeGuid(0xA18A8648, 0x7BBE, 0x4EE3, 0xA98D, 0x5519345D1969ull);
inline constexpr IID IID_ChatServiceLegacy = MakeGuid(0xE03E527B, 0x4B58, 0x4D22, 0xA92A, 0xA978900E4A0Bull);
inline constexpr IID IID_ChatServiceClient = MakeGuid(0xEAFB6803, 0xBCA9, 0x428E, 0x895E, 0xD2C4DC06074Aull);
inline constexpr IID IID_ChatServiceEndpoint = MakeGuid(0xAB74473C, 0x0575, 0x4BD8, 0xB799, 0x95BAC67FC474ull);
inline constexpr IID IID_ChatServiceCreate = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);
inline constexpr IID IID_ChatReplySink = MakeGuid(0xD6D7A09F, 0x0A3E, 0x4420, 0xB316, 0x6B2AC01CA026ull);

// The owner's logon sink: the outcome of each logon attempt and the end of a connection the
// owner asked to end. It also gives the handlers of paired replies.
class ChatLogonSink {
public:
    virtual void OnAttemptDone(HRESULT result) = 0;
    virtual void OnDisconnected() {}
    virtual ChatResponseHandler* GetResponseHandler() { return nullptr; }
    virtual ChatDirectResponseHandler* GetDirectResponseHandler() { return nullptr; }

protected:
    ~ChatLogonSink() = default;
};

// The owner's loss sink: a connection that ended without being asked to, or was lost. It also
// gives the handlers of server notices.
class ChatLossSink {
public:
    virtual void ConnectionLost() = 0;
    virtual ChatNotificationHandler* GetNotificationHandler() { return nullptr; }
    virtual ChatDirectNotificationHandler* GetDirectNotificationHandler() { return nullptr; }

protected:
    ~ChatLossSink() = default;
};

// A companion: another connection's message dispatcher the service uses instead of its own
// transport (voice over the companion).
class ChatCompanion {
public:
    virtual ~ChatCompanion() = default;
    // The connection to use; the companion keeps it (the service only borrows it).
    virtual ChatConnection* GetConnection() = 0;
    // Sends bytes of a data type to an address; a chat service result.
    virtual HRESULT SendData(const ChatAddress& address, std::uint32_t dataType, const std::uint8_t* bytes,
                             std::uint32_t length) = 0;
};

// One item of a multi-record send.
struct ChatDataItem {
    std::uint32_t length = 0;
    const std::uint8_t* bytes = nullptr;
};

namespace chat {
class ChatSimpleInterface;
}

class ChatService final : public ChatConnectionBase, public ChatEndpoint {
public:
    static constexpr MessageAddressValue kNodeId = 0x0600000000000418ull;
    static constexpr MessageAddressValue kPeerId = 0x0600000000000417ull;
    static constexpr std::uint32_t kFlags = 0x2C100000;
    static constexpr std::uint32_t kMaxDataItems = 50;
    static constexpr std::uint32_t kDefaultPort = 2900;
    static constexpr std::uint32_t kTextDataType = 0x08040000;

    using TimeSource = std::function<double()>;

    // The frame clock by default.
    explicit ChatService(ChatCompanion* companion = nullptr);

    // The interface map; the pointers answered are this object (AddRef'd), except the simple
    // interface, which is the service's own ChatSimpleInterface (the service AddRef'd: the
    // caller gives it back through ChatSimpleInterface::Release).
    HRESULT QueryInterface(REFIID iid, void** out);

    HRESULT Initialize(ChatLogonSink* logonSink, ChatLossSink* lossSink, const char16_t* iniPath,
                       const char16_t* section);
    HRESULT SetCredentials(const RefWString& accountName, const RefString& ticket);
    HRESULT Connect(const RefString& host, std::uint32_t port);
    void Tick();
    HRESULT Disconnect();
    HRESULT Shutdown();
    ChatLogonSink* GetLogonSink() const { return m_logonSink; }
    ChatLossSink* GetLossSink() const { return m_lossSink; }
    HRESULT QueryConnected(std::uint32_t* out) const;
    HRESULT SendData(const ChatAddress* address, std::uint32_t dataType, std::uint32_t length,
                     const std::uint8_t* bytes);
    HRESULT SendDataMulti(const ChatAddress* address, const std::uint32_t* values1, const std::uint32_t* values2,
                          const ChatDataItem* items, std::uint32_t count, std::uint32_t context);

    // Requests (each answered later by its reply; 0x00041101 when started).
    HRESULT Request_0188(const ChatAddress* target, std::int32_t a, std::int32_t b, std::uint32_t context);
    HRESULT Request_0177(const ChatAddress* target, std::int32_t a, std::uint32_t context);
    HRESULT Request_016F(const ChatAddress* target, std::uint32_t context);
    HRESULT Request_016E(const ChatAddress* target, const ChatAddress* second, std::uint32_t context);
    HRESULT Request_018A(const ChatAddress* target, const ChatAddress* second, std::uint32_t context);
    HRESULT Request_0189(const ChatAddress* target, std::int32_t a, std::uint32_t context);
    HRESULT Request_016A(const ChatAddress* target, std::uint32_t context);
    HRESULT Request_016D(const ChatAddress* target, std::uint32_t context);
    HRESULT Request_018E(const ChatAddress* target, std::uint32_t context);
    HRESULT Request_0171(std::uint32_t context);
    HRESULT Request_017F(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4, std::uint32_t context);
    // The client interface's.
    HRESULT Request_0183(const ChatAddress* address, std::uint32_t v1, std::uint32_t v2, std::uint32_t context);
    HRESULT Request_0170(std::uint32_t context);
    void SetCallbackA(IUnknown* callback);
    void SetCallbackB(IUnknown* callback);
    IUnknown* GetCallbackA() const;
    IUnknown* GetCallbackB() const;

    // --- ChatEndpoint ---
    std::uint64_t GetLocalAddress() const override { return GetEndpointId(); }
    ChatResponseSink* GetResponseSink() override { return this; }
    bool HasEndpointHandlers() const override { return m_logonSink != nullptr || m_lossSink != nullptr; }
    ChatResponseHandler* GetResponseHandler() override;
    ChatNotificationHandler* GetNotificationHandler() override;
    ChatDirectResponseHandler* GetDirectResponseHandler() override;
    ChatDirectNotificationHandler* GetDirectNotificationHandler() override;

    HRESULT Receive(DeliveryRecord& record) override;
    void ReadServerEndpoint(const RefWString& section, const RefWString& fallback, RefString& host,
                            std::uint32_t& port) override;

    // Settings and state, for the owner and tests.
    void SetTimeSource(TimeSource now) { m_now = std::move(now); }
    // Tests: the transport pumps without a network thread.
    void SetTransportThreaded(bool threaded) { m_threadedTransport = threaded; }
    bool IsConnected() const { return m_connected; }
    bool IsWaitingForKeepAlive() const { return m_waiting; }
    double GetLastActivity() const { return m_lastActivity; }
    double GetKeepAliveInterval() const { return m_keepAliveInterval; }
    double GetDropTimeout() const { return m_dropTimeout; }
    bool GetNoDrop() const { return m_noDrop; }
    const RefWString& GetSettingsPath() const { return m_settingsPath; }
    static const char* GetConnectionIdentifier();

protected:
    ~ChatService() override;

    ChatConnection* CreateConnection(bool& owned) override;
    void OnConnectComplete(HRESULT result) override;
    void OnDisconnectComplete() override;
    void OnConnectionLost() override;

private:
    double Now() const { return m_now(); }

    ChatLogonSink* m_logonSink = nullptr;
    ChatLossSink* m_lossSink = nullptr;
    RefString m_serviceName;
    RefWString m_defaultSection;
    RefWString m_settingsPath;
    bool m_connected = false;
    ChatCompanion* m_companion;
    std::unique_ptr<chat::ChatSimpleInterface> m_simple;
    IUnknown* m_callbackA = nullptr;
    IUnknown* m_callbackB = nullptr;
    double m_lastActivity = 0.0;
    double m_lastTick = 0.0;
    bool m_waiting = false;
    bool m_disconnectRequested = false;
    double m_keepAliveInterval = 15.0;
    double m_dropTimeout = 60.0;
    bool m_noDrop = false;
    TimeSource m_now;
    bool m_threadedTransport = true;
};

// Creates a service (one reference, in *out). E_INVALIDARG for a null out.
HRESULT CreateChatService(ChatService** out, ChatCompanion* companion);
