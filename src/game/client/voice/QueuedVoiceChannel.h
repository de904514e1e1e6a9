// The chat connection's direct voice channel for a threaded voice object. The chat connection
// belongs to the main thread, so the voice thread does not send through it: Send copies the
// packet into a bounded queue and answers at once, and the main thread's frame drains the queue
// through the connection's transmitter. The voice thread learns whether the connection can take
// packets from the state the main thread published at its last drain.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "game/client/voice/MorvaneVoice.h"

class ChatClient;

namespace voice {

class QueuedVoiceChannel final : public VoiceDirectChannel {
public:
    // Chat statuses the voice thread is answered with.
    static constexpr std::int32_t kNoConnection = 22;
    static constexpr std::int32_t kNoVoiceTarget = 35;
    // Packets queued past this count are refused, so a stalled main thread cannot grow the heap.
    static constexpr std::size_t kDefaultCapacity = 512;
    static constexpr std::int32_t kQueueFull = 55;

    explicit QueuedVoiceChannel(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // Voice thread. The connection is serviced by the main thread's frame, not here.
    void Pump() override {}
    // Voice thread: 0 when the packet was queued for the connection; the published chat status
    // (no connection, no voice target) or a full queue refuses it.
    std::int32_t Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t type) override;

    // Main thread: publishes `readiness` (0 or a chat status; a null connection is no
    // connection) for the voice thread's next sends, then sends every queued packet in order
    // through the connection. A refused readiness drops what was queued before the connection
    // was lost. Answers the number of packets the connection took.
    std::size_t Drain(VoiceDataTransmitter* connection, std::int32_t readiness);
    // Main thread: the drain for the chat client of the moment, or for none.
    std::size_t Drain(ChatClient* chat);

    // The chat client's state as a readiness: no connection, no voice channel, or 0.
    static std::int32_t ReadinessOf(const ChatClient& chat);

    std::size_t Queued() const;

private:
    struct Packet {
        std::vector<std::uint8_t> bytes;
        std::uint32_t type;
    };

    const std::size_t m_capacity;
    std::atomic<std::int32_t> m_readiness{kNoConnection};
    mutable std::mutex m_mutex;
    std::deque<Packet> m_queue;
};

} // namespace voice
