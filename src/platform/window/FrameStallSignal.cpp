/*
 * Keeps the stall mark and the count of raises in separate atomics, so taking the mark leaves the
 * count alone.
 */
#include "platform/window/FrameStallSignal.h"

namespace platform {

void FrameStallSignal::Enable(bool enabled)
{
    m_enabled.store(enabled, std::memory_order_release);
    if (!enabled) m_pending.store(false, std::memory_order_release);
}

bool FrameStallSignal::Raise()
{
    if (!m_enabled.load(std::memory_order_acquire)) return false;
    m_raised.fetch_add(1, std::memory_order_relaxed);
    m_pending.store(true, std::memory_order_release);
    return true;
}

bool FrameStallSignal::Take()
{
    // Reads and clears in one step, so a stall raised in between cannot be lost.
    return m_pending.exchange(false, std::memory_order_acq_rel);
}

FrameStallSignal& FrameStallSignal::Main()
{
    static FrameStallSignal signal;
    return signal;
}

} // namespace platform
