// The message replay buffer of the game's application object.
#include "game/client/app/MessageReplayBuffer.h"

#include "core/time/Clock.h"

MessageReplayBuffer::MessageReplayBuffer(TimeSource now) : m_now(now), m_gameListener(*this) {}

MessageReplayBuffer::~MessageReplayBuffer()
{
    // Both notice families were given pointers into this object, so they must be withdrawn before
    // it goes.
    Unsubscribe();
}

double MessageReplayBuffer::Now() const
{
    return m_now != nullptr ? m_now() : GetCurrentTimeSeconds();
}

void MessageReplayBuffer::RecvNotice_00000005(std::uint32_t kind, std::uint32_t flag, StringInfo* text)
{
    if (m_suspended || kind != kKeptKind || flag != 0 || text == nullptr)
        return;
    // Once the ring is full, m_write points at the oldest entry, which is overwritten here.
    Entry& entry = m_entries[m_write];
    entry.time = Now();
    entry.kind = kKeptKind;
    entry.argument = 0;
    entry.text = *text;
    m_write = (m_write + 1) % kCapacity;
    if (m_count < kCapacity)
        ++m_count;
}

const MessageReplayBuffer::Entry& MessageReplayBuffer::At(std::uint32_t i) const
{
    // Adding kCapacity keeps the unsigned subtraction from wrapping. With m_write 2 and 5 entries
    // kept, (2 + 12 - 5) % 12 = 9, so the order is 9, 10, 11, 0, 1.
    const std::uint32_t oldest = (m_write + kCapacity - m_count) % kCapacity;
    return m_entries[(oldest + i) % kCapacity];
}

void MessageReplayBuffer::Replay()
{
    m_suspended = true;
    // Read once, so every entry is judged against the same moment.
    const double now = Now();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const Entry& entry = At(i);
        if (now - entry.time > kMaxReplayAgeSeconds)
            continue;
        // The listener may change what it is handed; the kept entry stays as it was.
        StringInfo text = entry.text;
        ECM_Text::SendNotice_00000005(entry.kind, entry.argument, &text);
    }
    // Entries too old to be posted are dropped here as well.
    for (Entry& entry : m_entries)
        entry = Entry{};
    m_write = 0;
    m_count = 0;
    m_suspended = false;
}

void MessageReplayBuffer::Subscribe()
{
    ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
    ECM_Game59::Subscribe(ECM_Game59::kId_10000005, &m_gameListener);
    m_subscribed = true;
}

void MessageReplayBuffer::Unsubscribe()
{
    // Makes a second call harmless, such as the destructor's after an explicit Unsubscribe.
    if (!m_subscribed)
        return;
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, this);
    ECM_Game59::Unsubscribe(ECM_Game59::kId_10000005, &m_gameListener);
    m_subscribed = false;
}
