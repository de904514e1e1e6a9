// ClientNetComponent: the object through which the rest of the client uses the network.
//
// It owns one endpoint (ClientNet) and the two queues between the main thread and the
// network side (commands out, events in). On the main thread it starts and stops the
// endpoint, forwards the logon, queues outgoing messages, and each frame drains the event
// queue within a time budget: status and statistics events go to the status listeners,
// received messages through the acceptance filter to the message router, which creates the
// typed message with the MessageFactory and dispatches it.
//
// Main thread only; the network side reaches only the far ends of the two queues. Stop
// joins the network thread before the endpoint is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/client/ClientNet.h"
#include "net/client/NetQueue.h"

class Clock;
class MessageRouter;

// Receives status (0x1000) and statistics (0x1003) events.
class NetStatusListener {
public:
    virtual void OnNetStatus(std::uint32_t kind, std::uint32_t first, std::uint32_t second) = 0;
    virtual void OnNetStatistics(const StatsBlock& block) = 0;

protected:
    ~NetStatusListener() = default;
};

// An event handler in the component's listener list; true from either operation consumes
// the record.
class NetEventListener {
public:
    virtual bool OnNetRecord(const NetRecord& record) = 0;
    virtual bool OnNetRecordLate(const NetRecord&) { return false; }
    NetEventListener* next = nullptr;

protected:
    ~NetEventListener() = default;
};

class ClientNetComponent {
public:
    static constexpr std::uint64_t kNetworkAddress = (std::uint64_t{0x06000000} << 32) | 1;
    static constexpr std::uint64_t kLocalAddress = (std::uint64_t{0x06000000} << 32) | 2;

    // withThread false: the endpoint has no network thread and Pump does its work.
    explicit ClientNetComponent(bool withThread = true);
    virtual ~ClientNetComponent();
    ClientNetComponent(const ClientNetComponent&) = delete;
    ClientNetComponent& operator=(const ClientNetComponent&) = delete;

    std::uint64_t GetNetworkAddress() const { return kNetworkAddress; }
    std::uint64_t GetLocalAddress() const { return kLocalAddress; }
    bool QueueMessage(WireMessage* message);
    bool DeliverMessage(WireMessage* message);
    virtual bool HandleLocalMessage(WireMessage*) { return false; }
    void SetClock(Clock* clock);
    void ClosePeer(std::uint16_t recipient, NetResult reason);
    // One frame (the shell's frame loop calls it): in single-threaded mode a command step and
    // an I/O step, then the drain, then the router's FrameStep, whose result is returned.
    // Without a router: true when the drain emptied the queue.
    bool Pump(std::uint32_t budgetMs);
    virtual bool CreateEndpoint();
    virtual void OnPeerClosed(std::uint16_t, NetResult) {}
    bool AcceptMessage(const WireMessage& message);

    NetResult Connect(const LogonParameters& params);
    bool Start();
    bool Stop();
    bool IsRunning() const;
    bool AddListener(NetEventListener* listener);
    void AddStatusListener(NetStatusListener* listener);
    // A listener that goes before the component; one not in the list changes nothing.
    void RemoveStatusListener(NetStatusListener* listener);
    void SetRouter(MessageRouter* router) { m_router = router; }
    // Handed to the router's FrameStep; the process-wide default address at construction.
    void SetRouterArgument(MessageAddressValue argument) { m_routerArgument = argument; }
    MessageAddressValue GetRouterArgument() const { return m_routerArgument; }
    void DisconnectAll();
    void StartAccepting();
    void StopAccepting();
    std::uint16_t CountRecipient(std::uint16_t key);
    bool DrainEvents(std::uint32_t budgetMs);

    ClientNet* GetEndpoint() const { return m_endpoint.get(); }
    bool IsSingleThreaded() const { return m_singleThreaded; }
    // The server the endpoint last named current (0: none), as its records told the main
    // thread; the endpoint's own word belongs to its thread.
    std::uint16_t GetCurrentServer() const { return m_currentServer; }
    NetQueue& GetCommandQueue() { return m_commands; }
    NetQueue& GetEventQueue() { return m_events; }

protected:
    bool OnNetEvent(const NetRecord& record);
    bool OnStatusEvent(const NetRecord& record);

    bool m_withThread;
    NetEventListener* m_listenerHead = nullptr;
    NetQueue m_commands;
    NetQueue m_events;
    std::unique_ptr<ClientNet> m_endpoint;
    MessageRouter* m_router = nullptr;
    MessageAddressValue m_routerArgument;
    Clock* m_clock = nullptr;
    bool m_singleThreaded = false;
    std::uint16_t m_currentServer = 0;
    std::vector<NetStatusListener*> m_statusListeners;
    std::uint16_t m_acceptCounter = 0;
    std::uint16_t m_lastChannelWord = 0;
    std::unordered_map<std::uint16_t, std::uint16_t> m_recipients;
    bool m_accepting = false;
    bool m_filtering = false;
    bool m_skipDuplicate = false;
};
