// EngineClientNet: the game's endpoint, a ClientNet that also watches the main thread.
//
// Its network side looks at the frame clock every 333 ms of its own clock; when the frame
// clock has not moved since the last look, the main thread is stalled and the main window's
// frame-stalled signal is raised (a no-op while no window has enabled it). Time
// synchronisation updates the endpoint's clock before and after the base handling, and
// Connect installs the endpoint's reassembler before the base logon set-up.
//
// The frame clock is read through an atomic published by the frame loop, so the network
// thread never touches main-thread state.
#pragma once

#include "net/client/ClientNet.h"

namespace platform {
class FrameStallSignal;
}

class EngineClientNet : public ClientNet {
public:
    static constexpr double kStallCheckInterval = 0.333;

    // The frame clock's current reading (seconds); the default reads FrameTimerSeconds.
    using FrameClockReader = double (*)();

    EngineClientNet(bool withThread, NetQueue* commands, NetQueue* events);
    // Stops the network thread first: it calls this class's IoStep.
    ~EngineClientNet() override;

    NetResult Connect(const LogonParameters& params) override;
    bool IoStep() override;
    double GetNextTimerDelay() const override;
    bool SyncTime(OptionalHeader& header, NetReceiveRecord& record) override;

    // Tests: another frame clock and signal (the main window's by default).
    void SetFrameClockReader(FrameClockReader reader) { m_readFrameClock = reader; }
    void SetStallSignal(platform::FrameStallSignal* signal) { m_signal = signal; }

private:
    FrameClockReader m_readFrameClock;
    platform::FrameStallSignal* m_signal;
    double m_nextCheck = -1.0;
    double m_lastFrameTime = 0.0;
};
