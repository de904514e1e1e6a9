// TestWorldServer: a game server of our own for whole-client runs. A loopback test peer on a
// thread of its own answers the client's connect exchange, then sends the messages queued for
// the session in order, acknowledges what the client sends and answers its retransmission
// requests. Stop() makes the server vanish without a word, as a crashed one would.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetMessage;

namespace testsupport {

class LoopbackTestPeer;

class TestWorldServer {
public:
    TestWorldServer();
    ~TestWorldServer();
    TestWorldServer(const TestWorldServer&) = delete;
    TestWorldServer& operator=(const TestWorldServer&) = delete;

    bool IsOpen() const;
    std::uint16_t GetPort() const;

    // The client as a whole: its local address, where its global event handler listens.
    static constexpr std::uint64_t kClientAddress = (std::uint64_t{0x06000000} << 32) | 2;

    // Queues a message for the session: sent once the client has logged on (at once when it
    // already has). The message is packed now and released.
    void Send(NetMessage* message, std::uint64_t destination = kClientAddress);
    // Queues bytes as they are: a damaged or unknown message.
    void SendPacked(std::uint32_t typeId, std::vector<std::uint8_t> packed, std::uint64_t destination = kClientAddress);

    void Start();
    void Stop();

    bool WaitForLogon(std::chrono::milliseconds limit) const;
    bool IsLoggedOn() const { return m_loggedOn.load(); }
    std::uint32_t GetConnectRequests() const { return m_connectRequests.load(); }
    std::uint32_t GetMessagesFromClient() const { return m_clientMessages.load(); }
    std::uint32_t GetMessagesSent() const { return m_sent.load(); }

private:
    struct Queued {
        std::uint64_t destination;
        std::uint32_t typeId;
        std::vector<std::uint8_t> packed;
    };
    void Run();
    void Serve();

    std::unique_ptr<LoopbackTestPeer> m_peer;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_loggedOn{false};
    std::atomic<std::uint32_t> m_connectRequests{0};
    std::atomic<std::uint32_t> m_clientMessages{0};
    std::atomic<std::uint32_t> m_sent{0};
    std::mutex m_queueLock;
    std::vector<Queued> m_queue;
};

} // namespace testsupport
