/*
 * Measures frame times, the data counter and player states over a report period and sends
 * statistics and hitch reports. Attach subscribes and reads the settings; PerFrame then drives the
 * rest: it detects the enable switch, classifies the frame, sends a hitch report if one is due,
 * calls Accumulate, and past the deadline calls FinishReport and Restart. The totals run from the
 * last Restart, so a report must be filled before they are cleared. GamePerformanceReporter adds a
 * start delay, the combat flag and a third state on top of the base steps.
 */
#include "shell/report/PerformanceReporter.h"

#include <cmath>

#include "net/message/MessageDispatcher.h"

namespace perf_reporter_detail {

constexpr double kIntervalEpsilon = 0.0002;

// Stops at 65535; wrapping to 0 would also make the report drop the field, since its flag is set
// only for nonzero counts.
std::uint16_t Increment(std::uint16_t value) { return value == 0xFFFF ? value : static_cast<std::uint16_t>(value + 1); }

} // namespace perf_reporter_detail

using namespace perf_reporter_detail;

// Truncates and saturates: 0.0167 s gives 16, 70 s gives 65535. The negated test also turns NaN
// into 0, which must not reach the integer cast.
std::uint16_t PerformanceReporter::CappedMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(ms > 0.0)) return 0;
    if (ms >= 65535.0) return 0xFFFF;
    return static_cast<std::uint16_t>(ms);
}

std::uint16_t PerformanceReporter::GetFramesOver(std::uint32_t milliseconds) const
{
    if (milliseconds >= 999) return m_over999;
    if (milliseconds >= 499) return m_over499;
    return m_over100;
}

void PerformanceReporter::OnPropertyChanged(std::uint32_t id, float value)
{
    switch (id) {
    case kPropHitchSamplingInterval: m_hitchSamplingInterval = value; break;
    case kPropHitchThreshold: m_hitchThreshold = value; break;
    case kPropReportInterval: {
        const float old = m_reportInterval;
        const bool wasOn = std::fabs(old) > kIntervalEpsilon;
        const bool isOn = std::fabs(value) > kIntervalEpsilon;
        m_reportInterval = value;
        // Switching on starts a fresh period and switching off stops measuring. A change between
        // two nonzero values moves the deadline by the difference: going from 60 to 30, a deadline
        // of 100 becomes 70.
        if (!wasOn && isOn)
            Restart(false);
        else if (wasOn && !isOn)
            m_active = false;
        else
            m_nextReportTime += static_cast<double>(value) - static_cast<double>(old);
        break;
    }
    default: break;
    }
}

void PerformanceReporter::Attach()
{
    RegisterPerformanceReportMessages();
    m_neighbours.Subscribe(*this);
    float value = 0.0f;
    // A property the world lacks leaves the member's current value. The values are stored
    // directly, without OnPropertyChanged, so no period starts here.
    if (m_neighbours.GetWorldFloat(kPropHitchSamplingInterval, value)) m_hitchSamplingInterval = value;
    if (m_neighbours.GetWorldFloat(kPropReportInterval, value)) m_reportInterval = value;
    if (m_neighbours.GetWorldFloat(kPropHitchThreshold, value)) m_hitchThreshold = value;
    m_attached = true;
}

// Starts a new period. With keep false the states are forgotten too; with keep true a running
// state goes on, its start moved to now.
void PerformanceReporter::Restart(bool keep)
{
    const double now = m_neighbours.GetNow();
    m_frameCount = 0;
    m_over100 = m_over499 = m_over999 = 0;
    m_longestFrameMs = 0;
    m_longestFramePosition = Position();
    // Read the counter now: before the first frame the sampled value is still 0, and the
    // first report would count every byte loaded since start-up.
    m_dataCounterNow = m_neighbours.GetDataCounter();
    m_dataCounterStart = m_dataCounterNow;
    m_stateASeconds = 0.0f;
    m_stateBSeconds = 0.0f;
    if (!keep) {
        m_stateAStart = 0.0;
        m_stateBStart = 0.0;
    } else {
        if (m_stateAStart != 0.0) m_stateAStart = now;
        if (m_stateBStart != 0.0) m_stateBStart = now;
    }
    m_reportStart = now;
    m_lastFrameTime = now;
    const double interval = m_reportInterval;
    double next = m_nextReportTime + interval;
    // After a report the next deadline builds on the old one, so lateness does not add up:
    // interval 60, deadline 100 and now 100.5 give 160. If that lies less than half an interval or
    // more than a full one ahead, now plus the interval is used instead: at 140, 160 is too near
    // and the deadline becomes 200.
    if (!keep || next < now + interval / 2 || next > now + interval) next = now + interval;
    m_nextReportTime = next;
    m_active = true;
}

void PerformanceReporter::Send(NetMessage* message)
{
    // Without a dispatcher the send fails and the message is dropped; measuring goes on.
    SendNetMessage(message,
                   MakeReportSendOptions(m_neighbours.GetPlayerServerId(), m_neighbours.GetClientServerId()));
}

void PerformanceReporter::PerFrame()
{
    const bool enabled = m_neighbours.IsReportingEnabled();
    if (enabled != m_enabled) {
        m_enabled = enabled;
        if (enabled)
            Restart(false);
        else
            m_active = false;
    }
    if (!m_active) return;
    const double now = m_neighbours.GetNow();
    const double dt = now - m_lastFrameTime;
    // A clock that has not advanced yields no frame; m_lastFrameTime stays, so the time goes into
    // the next one.
    if (!(dt > 0.0)) return;

    m_frameMs = CappedMilliseconds(dt);
    const double ms = dt * 1000.0;
    // The counts are nested: a 1200 ms frame raises all three, a frame of exactly 100 ms none.
    if (ms > 999.0) m_over999 = Increment(m_over999);
    if (ms > 499.0) m_over499 = Increment(m_over499);
    if (ms > 100.0) m_over100 = Increment(m_over100);

    // A threshold of 0 turns hitch reports off. This must run before Accumulate, which overwrites
    // the sampled position that serves as the previous frame's.
    if (m_hitchThreshold != 0.0f && dt >= m_hitchThreshold && now >= m_nextHitchTime) {
        HitchReportMessage* hitch = CreateHitchReport();
        FillHitchReport(*hitch, dt);
        ++m_hitchesSent;
        Send(hitch);
        m_nextHitchTime = now + m_hitchSamplingInterval;
    }

    Accumulate(dt);

    if (now > m_nextReportTime) {
        FinishReport(now - m_reportStart);
        Restart(true);
    }
    m_lastFrameTime = now;
}

void PerformanceReporter::FillHitchReport(HitchReportMessage& report, double frameSeconds)
{
    report.previousPosition = m_sampledPosition;
    report.position = m_neighbours.GetPlayerPosition();
    // Counts from the start of the report period, not from the previous frame.
    const std::uint64_t difference = m_neighbours.GetDataCounter() - m_dataCounterStart;
    report.dataCounterDifference = difference > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(difference);
    report.frameMs = CappedMilliseconds(frameSeconds);
}

void PerformanceReporter::Accumulate(double frameSeconds)
{
    (void)frameSeconds;
    const double now = m_neighbours.GetNow();
    ++m_frameCount;
    m_dataCounterNow = m_neighbours.GetDataCounter();
    m_sampledPosition = m_neighbours.GetPlayerPosition();
    // Relies on PerFrame having set m_frameMs for this frame. Strictly greater, so the first of
    // equally long frames keeps its position.
    if (m_frameMs > m_longestFrameMs) {
        m_longestFrameMs = m_frameMs;
        m_longestFramePosition = m_sampledPosition;
    }

    const std::uint64_t player = m_neighbours.GetPlayerId();
    std::uint64_t target = 0;
    const bool stateA = m_neighbours.GetWorldInstanceId(kPropStateATarget, target) && target != player &&
                        m_neighbours.EntityHasProperty(target, kPropStateActive);
    TrackState(stateA, now, m_stateAStart, m_stateASeconds);
    const bool stateB = m_neighbours.EntityHasProperty(player, kPropStateActive) ||
                        m_neighbours.EntityBool(player, kPropStateBFlag);
    TrackState(stateB, now, m_stateBStart, m_stateBSeconds);
}

// Acts only on changes: the start is noted when the state begins, and the elapsed time is added
// when it ends. A start at 12.0 and an end at 15.5 add 3.5 seconds.
void PerformanceReporter::TrackState(bool running, double now, double& start, float& seconds)
{
    if (running && start == 0.0) {
        start = now;
    } else if (!running && start != 0.0) {
        seconds += static_cast<float>(now - start);
        start = 0.0;
    }
}

void PerformanceReporter::FinishReport(double reportSeconds)
{
    auto* report = new StatisticsReportMessage();
    FillStatisticsReport(*report, reportSeconds);
    ++m_statisticsSent;
    Send(report);
}

void PerformanceReporter::FillStatisticsReport(StatisticsReportMessage& message, double reportSeconds)
{
    StatisticsReportMessage* report = &message;
    report->reportStart = m_reportStart;
    report->reportSeconds = static_cast<float>(reportSeconds);
    report->longestFrameMs = m_longestFrameMs;
    report->longestFramePosition = m_longestFramePosition;
    report->averageFps = reportSeconds > 0.0 ? static_cast<float>(m_frameCount / reportSeconds) : 0.0f;
    std::uint16_t flags = 0;
    // Each assignment also tests the stored value, so a flag is set exactly when its field is
    // nonzero.
    if ((report->framesOver100 = m_over100) != 0) flags |= StatisticsReportMessage::kFlagOver100;
    if ((report->framesOver499 = m_over499) != 0) flags |= StatisticsReportMessage::kFlagOver499;
    if ((report->framesOver999 = m_over999) != 0) flags |= StatisticsReportMessage::kFlagOver999;
    if ((report->stateAMs = CappedMilliseconds(m_stateASeconds)) != 0) flags |= StatisticsReportMessage::kFlagStateA;
    if ((report->stateBMs = CappedMilliseconds(m_stateBSeconds)) != 0) flags |= StatisticsReportMessage::kFlagStateB;
    const std::uint64_t difference = m_dataCounterNow - m_dataCounterStart;
    if (difference > 0xFFFF) {
        report->dataCounterDifference = 0xFFFF;
        flags |= StatisticsReportMessage::kFlagDataCounter;
    } else if (difference != 0) {
        report->dataCounterDifference = static_cast<std::uint16_t>(difference);
        flags |= StatisticsReportMessage::kFlagDataCounter;
    }
    // Replaces the whole flags field, so an override must add its bits after this call.
    report->flags = flags;
}

// --- GamePerformanceReporter ---------------------------------------------------------------

void GamePerformanceReporter::OnBoolPropertyChanged(std::uint32_t id, bool value)
{
    if (id == kPropCombat)
        m_combat = value;
    else
        PerformanceReporter::OnBoolPropertyChanged(id, value);
}

void GamePerformanceReporter::PerFrame()
{
    if (!m_startDelayDone) {
        const double now = m_neighbours.GetNow();
        if (m_firstFrameTime < 0.0) m_firstFrameTime = now;
        if (now - m_firstFrameTime < m_startDelay) return;
        m_startDelayDone = true;
        // Setting m_enabled here keeps the base PerFrame from seeing a switch and restarting
        // again. Measuring begins at this moment, so the delay itself is not counted as a long
        // frame.
        m_enabled = m_neighbours.IsReportingEnabled();
        if (m_enabled) Restart(false);
        return;
    }
    PerformanceReporter::PerFrame();
}

void GamePerformanceReporter::Restart(bool keep)
{
    PerformanceReporter::Restart(keep);
    m_stateCSeconds = 0.0f;
    if (!keep)
        m_stateCStart = 0.0;
    else if (m_stateCStart != 0.0)
        m_stateCStart = m_neighbours.GetNow();
}

void GamePerformanceReporter::Accumulate(double frameSeconds)
{
    PerformanceReporter::Accumulate(frameSeconds);
    // Runs only while the combat flag and the player's active property hold together; either one
    // ending closes the span.
    const bool stateC = m_combat && m_neighbours.EntityHasProperty(m_neighbours.GetPlayerId(), kPropStateActive);
    TrackState(stateC, m_neighbours.GetNow(), m_stateCStart, m_stateCSeconds);
}

void GamePerformanceReporter::FillStatisticsReport(StatisticsReportMessage& report, double reportSeconds)
{
    PerformanceReporter::FillStatisticsReport(report, reportSeconds);
    report.stateCMs = CappedMilliseconds(m_stateCSeconds);
    if (report.stateCMs != 0) report.flags |= StatisticsReportMessage::kFlagStateC;
}

void GamePerformanceReporter::FillHitchReport(HitchReportMessage& report, double frameSeconds)
{
    PerformanceReporter::FillHitchReport(report, frameSeconds);
    report.combat = m_combat;
}
