/*
 * Adds a stall check to the base endpoint's I/O step by comparing two readings of the frame clock.
 * GetNextTimerDelay shortens the base delay so that the check is not slept through.
 */
#include "net/client/EngineClientNet.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "platform/window/FrameStallSignal.h"

namespace engine_client_net_detail {
double ReadPublishedFrameClock()
{
    // Relaxed order is enough because the value is only compared with an earlier reading; no other
    // data depends on it.
    return FrameTimerSeconds.load(std::memory_order_relaxed);
}
} // namespace engine_client_net_detail

EngineClientNet::EngineClientNet(bool withThread, NetQueue* commands, NetQueue* events)
    : ClientNet(withThread, commands, events, RefString::FromCString("EngineClientNet")),
      m_readFrameClock(&engine_client_net_detail::ReadPublishedFrameClock),
      m_signal(&platform::FrameStallSignal::Main())
{
}

EngineClientNet::~EngineClientNet()
{
    if (NetworkThread* thread = GetThread()) {
        thread->RequestStop(true);
        thread->Join();
    }
}

NetResult EngineClientNet::Connect(const LogonParameters& params)
{
    // A reassembler already in place is kept, so maxBlobPieces from a later call does not replace
    // its limit.
    if (GetReassembler() == nullptr) InstallReassembler(std::make_unique<BlobReassembler>(*this, params.maxBlobPieces));
    return ClientNet::Connect(params);
}

bool EngineClientNet::IoStep()
{
    Clock* clock = GetClock();
    if (clock != nullptr) {
        const double now = clock->GetTime();
        // A negative m_nextCheck marks the first pass, which only takes a baseline. Starting at
        // 10.0, the next check is due at 10.333; a step at 10.2 does nothing, and one at 10.35
        // compares and sets 10.683.
        if (m_nextCheck < 0.0) {
            m_nextCheck = now + kStallCheckInterval;
            m_lastFrameTime = m_readFrameClock();
        } else if (now >= m_nextCheck) {
            m_nextCheck = now + kStallCheckInterval;
            const double frame = m_readFrameClock();
            if (frame == m_lastFrameTime && m_signal != nullptr) m_signal->Raise();
            m_lastFrameTime = frame;
        }
    }
    return ClientNet::IoStep();
}

double EngineClientNet::GetNextTimerDelay() const
{
    const double delay = ClientNet::GetNextTimerDelay();
    Clock* clock = GetClock();
    if (clock == nullptr || m_nextCheck < 0.0) return delay;
    // An overdue check gives 0, never a negative delay.
    return std::min(delay, std::max(0.0, m_nextCheck - clock->GetTime()));
}

bool EngineClientNet::SyncTime(OptionalHeader& header, NetReceiveRecord& record)
{
    Clock* clock = GetClock();
    if (clock != nullptr) clock->Update();
    const bool handled = ClientNet::SyncTime(header, record);
    if (clock != nullptr) clock->Update();
    return handled;
}
