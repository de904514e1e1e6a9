// MessageReplayBuffer: keeps the last chat-window texts so they can be shown again once the
// game's text display is (re)built.
//
// It hears the text-display notice (kind, flag, text) and keeps texts of kind 1 with flag 0
// in a ring of 12, dropping the oldest when full. When the game notice 0x10000005 arrives it
// posts every kept text no older than 30 seconds again through the text-display notice,
// oldest first, and empties the ring. While it re-posts it is suspended, so it does not keep
// its own re-posted texts a second time. Times come from an injectable clock (seconds).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class MessageReplayBuffer : public ECM_Text {
public:
    using TimeSource = double (*)();

    static constexpr std::uint32_t kCapacity = 12;
    static constexpr double kMaxReplayAgeSeconds = 30.0;
    static constexpr std::uint32_t kKeptKind = 1;

    struct Entry {
        double time = 0.0;
        std::uint32_t kind = 0;
        std::uint32_t argument = 0;
        StringInfo text;
    };

    // The global clock's live time unless a source is given.
    explicit MessageReplayBuffer(TimeSource now = nullptr);
    ~MessageReplayBuffer() override;

    // Text-display notice: kept for kind 1 with flag 0 while not suspended.
    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t flag, StringInfo* text) override;
    // The game notice 0x10000005: re-post what is recent, then empty the ring.
    void Replay();

    // The listener of the game notice (the buffer's second interface).
    ECM_Game59* GetGameNoticeListener() { return &m_gameListener; }

    // Subscribes both interfaces (text notice 5, game notice 0x10000005); Unsubscribe undoes it.
    void Subscribe();
    void Unsubscribe();

    std::uint32_t Count() const { return m_count; }
    bool IsSuspended() const { return m_suspended; }
    // The i-th kept entry, oldest first (i < Count()).
    const Entry& At(std::uint32_t i) const;

private:
    class GameListener final : public ECM_Game59 {
    public:
        explicit GameListener(MessageReplayBuffer& owner) : m_owner(owner) {}
        void RecvNotice_10000005(std::uint64_t) override { m_owner.Replay(); }

    private:
        MessageReplayBuffer& m_owner;
    };

    double Now() const;

    TimeSource m_now;
    GameListener m_gameListener;
    std::array<Entry, kCapacity> m_entries{};
    std::uint32_t m_write = 0; // next position written
    std::uint32_t m_count = 0;
    bool m_suspended = false;
    bool m_subscribed = false;
};
