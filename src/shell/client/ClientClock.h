// ClientClock: the process clock of the game client.
//
// The game layer sets it to the server's time whenever the server reports one. It never
// jumps back unless a request is forced: a later time is taken at once, while a clock found
// ahead of the requested time by 15 ms or more is slowed down gradually (a fraction of each
// frame's elapsed time comes off the offset) until the lead is used up. A request takes
// effect at the next Update, advanced by the time that passed since it was made.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/time/Clock.h"

class ClientClock : public Clock {
public:
    explicit ClientClock(TimerSource* source = nullptr) : Clock(source) {}

    // Applies a pending request, or else advances the clock with the pending correction.
    void Update() override;
    // Records the request; nothing happens until the next Update.
    void SetTime(double time, bool force) override;

    double GetSlewRate() const { return m_slewRate; }
    double GetRemainingCorrection() const { return m_remainingCorrection; }
    std::int32_t GetCorrectionCount() const { return m_correctionCount; }
    bool IsSetTimePending() const { return m_pending; }

    static constexpr double kStepThreshold = 0.015;
    // Below this many seconds left a correction ends (0.0002 in single precision).
    static constexpr double kCorrectionEnd = static_cast<double>(0.0002f);

protected:
    ~ClientClock() override = default;

private:
    void ApplyTime(double time, bool force);
    void AdvanceWithCorrection();
    void EndCorrection();

    double m_slewRate = 0.0;
    double m_stepThreshold = kStepThreshold;
    double m_remainingCorrection = 0.0;
    std::int32_t m_correctionCount = 0;
    double m_requestedTime = 0.0;
    double m_timerAtRequest = 0.0;
    bool m_force = false;
    bool m_pending = false;
};
