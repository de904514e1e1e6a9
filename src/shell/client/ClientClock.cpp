/*
 * Turns timer readings into the clock's time by adding m_offset, and shifts that offset to follow
 * the times it is asked to take. SetTime only parks a request; the next Update hands it to
 * ApplyTime, while an Update without one runs AdvanceWithCorrection. ApplyTime either moves the
 * offset at once or sets m_slewRate and m_remainingCorrection, which later advances use up.
 */
#include "shell/client/ClientClock.h"

void ClientClock::SetTime(double time, bool force)
{
    m_requestedTime = time;
    m_force = force;
    m_timerAtRequest = GetTimerTime();
    m_pending = true;
}

void ClientClock::Update()
{
    if (m_pending) {
        // Cleared first because ApplyTime may call Update again, which would otherwise recurse
        // without end.
        m_pending = false;
        ApplyTime(m_requestedTime + (GetTimerTime() - m_timerAtRequest), m_force);
        return;
    }
    AdvanceWithCorrection();
}

void ClientClock::ApplyTime(double time, bool force)
{
    if (time > m_frameTime || force) {
        Update(); // no request is pending now: this advances with the correction
        if (time > m_frameTime || force) {
            m_offset = time - m_frameTimerValue;
            m_frameTime = time;
        }
    }
    const double lead = m_frameTime - time;
    // A lead of 0.03 s gets the rate 0.0025, so a frame of 16 ms takes 0.00004 s off the offset.
    if (lead >= m_stepThreshold) {
        ++m_correctionCount;
        m_remainingCorrection = lead;
        double rate;
        if (lead < 0.0)
            rate = 0.0;
        else if (lead < 0.01)
            rate = 0.00025;
        else if (lead < 0.05)
            rate = 0.0025;
        else
            rate = 0.025;
        if (rate != m_slewRate)
            m_slewRate = rate;
    } else if (m_remainingCorrection > 0.0) {
        EndCorrection();
    }
}

void ClientClock::EndCorrection()
{
    m_remainingCorrection = 0.0;
    m_correctionCount = 0;
    m_slewRate = 0.0;
}

void ClientClock::AdvanceWithCorrection()
{
    const double previous = m_frameTime;
    const double reading = m_timer.Read(false) + m_offset;
    if (m_remainingCorrection > 0.0 && reading > previous) {
        double take = (reading - previous) * m_slewRate;
        if (take > m_remainingCorrection)
            take = m_remainingCorrection;
        m_remainingCorrection -= take;
        m_offset = m_offset - take;
        if (m_remainingCorrection < kCorrectionEnd)
            EndCorrection();
    }
    const double committed = m_timer.Read(true);
    if (committed > m_frameTimerValue) {
        m_frameTimerValue = committed;
        m_frameTime = committed + m_offset;
    }
}
