// ClientNetService: the client's network object, the one the application creates at
// start-up and keeps, and the current instance the send routines and the global event
// handler find without being handed it.
//
// It is the network component with the game's endpoint (EngineClientNet, made by
// CreateConnection when the logon first needs it; that endpoint's network side keeps the
// frame loop awake when the main thread stalls). Construction makes the new object the
// current one; destruction clears the current pointer only when it names this object, so a
// second service that goes away never cuts the first one off. A live count says how many
// exist.
//
// The current pointer and the count are written on the main thread and read on it (send
// routines, message handlers); they are atomics so that a diagnostic read from elsewhere is
// sound.
#pragma once

#include <cstdint>

#include "net/client/ClientNetComponent.h"

class EngineClientNet;

class ClientNetService : public ClientNetComponent {
public:
    // The connection event forwarded to the main thread, and the code that is forwarded.
    static constexpr std::uint32_t kForwardedEventKind = 0x2000;
    static constexpr std::uint16_t kForwardedEventCode = 0xFFFD;

    explicit ClientNetService(bool withThread = true);
    ~ClientNetService() override;

    static ClientNetService* GetCurrent() noexcept;
    static std::int32_t GetLiveCount() noexcept;

    // Makes the endpoint and keeps it; whether it exists.
    bool CreateConnection();
    bool CreateEndpoint() override { return CreateConnection(); }
    // A message to the client's local address goes to the message sink like any other, whose
    // local target (the global event handler's) takes it.
    bool HandleLocalMessage(WireMessage* message) override { return DeliverMessage(message); }
    // The endpoint, or null until CreateConnection ran (and after Stop).
    EngineClientNet* GetConnection() const;

    // Asks the endpoint to stop taking messages (the stop-accepting command) and marks the
    // service as no longer running; the thread is stopped by Stop at shutdown.
    void RequestStop();
    bool IsRequestedToRun() const noexcept { return m_running; }

    // The connection event handler's rule: an event with code 0xFFFD is posted to `queue` as
    // a record {0x2000, the 64-bit value, the code}; any other code is dropped (false).
    static bool ForwardConnectionEvent(NetQueue& queue, std::uint64_t value, std::uint16_t code);

private:
    bool m_running = true;
};
