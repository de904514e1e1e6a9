// The audio threads of one voice: the stream thread decodes an Ogg Vorbis stream into two
// OpenAL buffers that it keeps queued on the voice's source, and the fade thread lowers a
// source's gain in 10 ms steps before stopping it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/thread/SyncEvent.h"
#include "core/thread/Thread.h"
#include "engine/client/sound/VorbisStream.h"

namespace sound {

inline constexpr std::uint32_t kStreamAreaBytes = 64 * 1024;

// What a streamed voice shares with its stream thread. While the thread exists only the
// thread touches the decoder and the buffers; the main thread reads the flags.
struct StreamState {
    VorbisStream decoder;
    bool looping = false;
    std::atomic<bool> ended{false};
    std::uint32_t buffers[2] = {0, 0};
};

// Fills the area (resized to what was decoded) from the stream, seeking back to the start
// for a looping stream; false when nothing can be uploaded.
bool FillStreamArea(StreamState& state, std::vector<std::uint8_t>& area);

class SoundStreamThread final : public Thread {
public:
    SoundStreamThread(std::uint32_t source, StreamState& state, float pitch);

    bool IsDone() const noexcept { return m_done.load(std::memory_order_acquire); }
    bool HasStarted() const noexcept { return m_started.load(std::memory_order_acquire); }
    std::uint32_t GetRefillCount() const noexcept { return m_refills.load(std::memory_order_acquire); }
    void Signal() { m_wake.Set(); }
    // For a thread that could not be started: nothing will run, so it is done.
    void MarkDone() noexcept { m_done.store(true, std::memory_order_release); }

protected:
    std::uint32_t Run() override;
    void Wake() override { m_wake.Set(); }

private:
    bool Refill(std::uint32_t buffer);

    std::uint32_t m_source;
    StreamState& m_state;
    float m_pitch;
    SyncEvent m_wake;
    std::vector<std::uint8_t> m_area;
    // Not done from construction: a check that runs before the thread does must not take
    // the stream for one that gave up.
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_started{false};
    std::atomic<std::uint32_t> m_refills{0};
};

class SoundFadeThread final : public Thread {
public:
    SoundFadeThread(std::uint32_t source, float seconds);

    std::uint32_t GetGainSetCount() const noexcept { return m_gainSets.load(std::memory_order_acquire); }
    void Signal() { m_wake.Set(); }

protected:
    std::uint32_t Run() override;
    void Wake() override { m_wake.Set(); }

private:
    std::uint32_t m_source;
    float m_seconds;
    SyncEvent m_wake;
    std::atomic<std::uint32_t> m_gainSets{0};
};

} // namespace sound
