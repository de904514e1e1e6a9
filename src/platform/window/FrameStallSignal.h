// FrameStallSignal: tells the main thread, from any thread, that its frame clock has stopped.
//
// The network thread watches the frame clock and raises this signal when a frame takes too
// long (the original posted window message 0x8001 to the main window). The signal is a
// flag, not a queue: raising it twice before the main thread looks is one stall. It only
// means something while a window exists; a headless run leaves it disabled, and raising a
// disabled signal does nothing.
//
// Raise and IsPending may run on any thread; Enable and Take belong to the main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The window message the stall signal stands for.
inline constexpr std::uint32_t kFrameStalledMessage = 0x8001;

class FrameStallSignal {
public:
    FrameStallSignal() = default;
    FrameStallSignal(const FrameStallSignal&) = delete;
    FrameStallSignal& operator=(const FrameStallSignal&) = delete;

    // Main thread: on when a window exists. Disabling drops a pending stall.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled.load(std::memory_order_acquire); }

    // Any thread: marks a stall; false (nothing marked) while disabled.
    bool Raise();
    bool IsPending() const { return m_pending.load(std::memory_order_acquire); }
    // Main thread: whether a stall was marked since the last call; clears the mark.
    bool Take();
    // How many stalls were marked while enabled (for diagnostics and tests).
    std::uint32_t GetRaisedCount() const { return m_raised.load(std::memory_order_relaxed); }

    // The process-wide signal of the main window.
    static FrameStallSignal& Main();

private:
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_pending{false};
    std::atomic<std::uint32_t> m_raised{0};
};

} // namespace platform
