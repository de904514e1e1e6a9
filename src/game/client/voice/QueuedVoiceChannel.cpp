/*
 * Passes voice packets between two threads through a mutex-guarded queue and an atomic status.
 * Send goes by the status the latest Drain published, so nothing is accepted until a Drain has
 * stored 0. Drain empties the queue in one go, whether it then sends the packets or discards them.
 */
#include "game/client/voice/QueuedVoiceChannel.h"

#include <utility>

#include "game/client/chat/ChatClient.h"

namespace voice {

std::int32_t QueuedVoiceChannel::Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t type)
{
    const std::int32_t readiness = m_readiness.load(std::memory_order_acquire);
    if (readiness != 0) return readiness;
    Packet packet{std::vector<std::uint8_t>(data, data + (data != nullptr ? length : 0)), type};
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.size() >= m_capacity) return kQueueFull;
    m_queue.push_back(std::move(packet));
    return 0;
}

std::size_t QueuedVoiceChannel::Drain(VoiceDataTransmitter* connection, std::int32_t readiness)
{
    if (connection == nullptr && readiness == 0) readiness = kNoConnection;
    m_readiness.store(readiness, std::memory_order_release);
    std::deque<Packet> taken;
    {
        // Swapping under the lock keeps it short: the connection's sends below run unlocked, so a
        // concurrent Send waits only for the swap.
        const std::lock_guard<std::mutex> lock(m_mutex);
        taken.swap(m_queue);
    }
    if (readiness != 0) return 0;
    std::size_t sent = 0;
    // A packet the connection refuses is not counted and not retried.
    for (const Packet& packet : taken)
        if (connection->Send(packet.bytes.data(), static_cast<std::uint32_t>(packet.bytes.size()), packet.type) == 0)
            ++sent;
    return sent;
}

std::size_t QueuedVoiceChannel::Drain(ChatClient* chat)
{
    if (chat == nullptr) return Drain(nullptr, kNoConnection);
    return Drain(&chat->GetDataTransmitter(), ReadinessOf(*chat));
}

std::int32_t QueuedVoiceChannel::ReadinessOf(const ChatClient& chat)
{
    if (!chat.HasConnection()) return kNoConnection;
    return chat.GetCurrentVoiceChannel() == 0 ? kNoVoiceTarget : 0;
}

std::size_t QueuedVoiceChannel::Queued() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

} // namespace voice
