// ChatTransport: the chat service's own connection to the chat server. It is a client
// network component whose endpoint is the chat network object (ChatNet), separate from the
// game connection, with the same secured logon: the credentials (account and ticket) are
// sealed with the server's public key, and without key material the logon is refused unless
// unsealed logon was explicitly allowed. The ticket is never logged.
//
// Received messages go through the component's router to the message sink the base attached
// (object maintenance), which delivers them to the chat service by its address. Main thread
// only, apart from the component's network thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "game/client/chat/ChatConnectionBase.h"

class ClientMessageRouter;
class ClientNetComponent;

class ChatTransport final : public ChatConnection {
public:
    // The two identity ids of the connection.
    static constexpr std::uint64_t kNetworkAddress = 0x0600000000000001ull;
    static constexpr std::uint64_t kLocalAddress = 0x0600000000000002ull;

    // withThread false: the endpoint has no network thread and Pump does its work (tests).
    // The credentials and the logon security are the owner's at each Open.
    explicit ChatTransport(ChatConnectionBase& owner, bool withThread = true);
    ~ChatTransport() override;

    bool Open(const ServiceConnectionParameters& parameters, ServiceNetErrorId& error) override;
    bool IsOpen() const override { return m_open; }
    void SetEstablished() override { m_established = true; }
    void Disconnect() override;
    void Close() override;
    HRESULT Send(NetMessage* message, const MessageSendOptions& options) override;
    bool Pump(std::uint32_t budgetMs) override;
    void AttachSink(MessageDispatcher* sink) override;
    void DetachSink() override;

    bool IsEstablished() const { return m_established; }
    ClientNetComponent* GetComponent() const { return m_component.get(); }
    // The network layer's result of the last Open (0 when it started).
    std::uint32_t GetLastLogonCode() const { return m_lastLogonCode; }

private:
    class Events;

    void OnFailed(const ServiceNetErrorId& error);
    void OnLost(const ServiceNetErrorId& error);

    ChatConnectionBase& m_owner;
    bool m_withThread;
    std::unique_ptr<ClientMessageRouter> m_router;
    std::unique_ptr<ClientNetComponent> m_component;
    std::unique_ptr<Events> m_events;
    // Connections closed while their component was pumping, freed when the pump returns.
    struct Retired {
        // Declared so that the component goes first, before the listener and router it uses.
        std::unique_ptr<ClientMessageRouter> router;
        std::unique_ptr<Events> events;
        std::unique_ptr<ClientNetComponent> component;
    };
    std::vector<Retired> m_retired;
    bool m_pumping = false;
    MessageDispatcher* m_sink = nullptr;
    bool m_open = false;
    bool m_established = false;
    std::uint32_t m_lastLogonCode = 0;
};
