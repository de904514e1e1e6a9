// ChatConnectionBase: the chat flavour of the service engine client. It owns (or borrows) the
// transport connection, attaches it to the process-wide message sink (object maintenance,
// which receives the network layer's messages), pumps it once a frame and numbers the
// requests it posts.
//
// Ownership: a connection made by CreateConnection is deleted by Close; one the derived
// class lends (a companion's) is only detached. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/chat/ServiceEngine.h"

#include "core/serialize/SharedBuffer.h"

class MessageDispatcher;
class NetAuthenticator;

// How the chat logon is secured: the game connection's server key and its unsealed-logon
// setting. Without a key the logon is refused unless unsealed logon is allowed.
struct ChatLogonSecurity {
    BufferSlice serverPublicKey;
    bool allowUnsealedLogon = false;
};

// The 32-bit log channel of a service section name: "GLS", "Patch" and "Chat" (compared
// exactly) have their own; any other name gives the "Shared" channel.
std::uint32_t ServiceEngineId(const char* name);

// The route under which the chat server's connection is registered with object maintenance.
inline constexpr std::uint64_t kChatServerRoute = 0x070000000000FFF9ull;

// A connection as the base drives it: the service engine's connection and sender, its
// per-frame pump, and its place in the message sink.
class ChatConnection : public ServiceConnection, public ServiceMessageSender {
public:
    // One frame of work within the budget (milliseconds); true when the work is done.
    virtual bool Pump(std::uint32_t budgetMs) = 0;
    // Joined to / parted from the message sink that receives what the connection reads.
    virtual void AttachSink(MessageDispatcher* sink) = 0;
    virtual void DetachSink() = 0;
};

// Where the base finds the message sink; the program's is object maintenance.
class ChatSinkHost {
public:
    virtual ~ChatSinkHost() = default;
    // The sink with a reference the caller releases, or null when there is none.
    virtual MessageDispatcher* AcquireSink() = 0;
    // Registers (or, with null, removes) the connection serving a route.
    virtual void SetRoute(ChatConnection* connection, std::uint64_t route) = 0;
};

// The process's sink host: object maintenance (CObjectMaint::Get()).
ChatSinkHost& ObjectMaintSinkHost();

class ChatConnectionBase : public ServiceEngineClient {
public:
    ChatConnectionBase(MessageAddressValue localAddress, MessageAddressValue destination);

    MessageAddressValue GetEndpointId() const { return GetLocalAddress(); }
    std::uint32_t NextRequestNumber() { return NextSequenceNumber(); }
    ChatConnection* GetChatConnection() const { return m_chatConnection; }
    ServiceMessageSender* GetMessageSender() override { return m_chatConnection; }
    // The pump of the frame: the connection's work within 50 ms; false without a connection.
    bool Pump();
    void Update() override { ServiceEngineClient::Update(); }

    // The credentials of the next logons (one reference taken; null clears them).
    void SetCredentialsObject(NetAuthenticator* credentials);
    NetAuthenticator* GetCredentialsObject() const { return m_credentials; }
    void SetSinkHost(ChatSinkHost* host) { m_sinkHost = host; }
    // Read by the connection at each logon.
    void SetLogonSecurity(const ChatLogonSecurity& security) { m_security = security; }
    const ChatLogonSecurity& GetLogonSecurity() const { return m_security; }
    bool IsOwnedConnection() const { return m_ownsConnection; }

protected:
    ~ChatConnectionBase() override;

    // "serveraddress" (in the 8-bit code page) and "serverport" of the named section only;
    // an empty host and port 0 for an empty section. The file is the network settings file,
    // or path when it is not empty; path receives the absolute path of the file read.
    static void ReadChatEndpoint(RefWString& path, const RefWString& section, RefString& host, std::uint32_t& port);

    // A new connection; owned says whether Close deletes it. Null when none can be made.
    virtual ChatConnection* CreateConnection(bool& owned) = 0;
    HRESULT Open() override;
    void Close() override;

private:
    ChatSinkHost* m_sinkHost;
    ChatConnection* m_chatConnection = nullptr;
    bool m_ownsConnection = false;
    NetAuthenticator* m_credentials = nullptr;
    ChatLogonSecurity m_security;
};
