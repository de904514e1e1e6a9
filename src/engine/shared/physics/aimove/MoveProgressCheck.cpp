/*
 * Turns one update of a move into a verdict by testing in a fixed order: waiting, freezes, range,
 * deadline, then the distance trend. The first test that settles the matter returns, so the order
 * decides which status wins; an arrival beats a timeout in the same update. Samples and deadline
 * persist between calls, so Reset is needed before another move is judged.
 */
#include "engine/shared/physics/aimove/MoveProgressCheck.h"

#include "engine/shared/physics/aimove/MoveStatus.h"

#include <cstdio>

bool IsNearRangeState(std::uint32_t state)
{
    return state == 1 || state == 4 || state == 5;
}

void MoveProgressCheck::Reset()
{
    m_tracker.Clear();
    m_deadline = -1.0;
}

void MoveProgressCheck::RenewDeadline(const MoveProgressInput& in)
{
    m_deadline = in.timeLimit > 0.0f ? in.now + in.timeLimit : -1.0;
}

MoveProgressVerdict MoveProgressCheck::Check(const MoveProgressInput& in)
{
    MoveProgressVerdict v;
    if (IsMoveStatusGroupB(in.status)) return v;
    const bool frozen = (in.freezeMoving && (in.flags & move_flags::kMove) != 0) ||
                        (in.freezeTurning && (in.flags & move_flags::kTurn) != 0);
    // The clock starts at the first update that is not waiting, since statuses 8 and 11 return
    // above.
    if (in.timeLimit > 0.0f && m_deadline < 0.0) m_deadline = in.now + in.timeLimit;

    if ((in.flags & move_flags::kObeyFreezes) != 0 && frozen) {
        v.status = move_status::kRefused;
        return v;
    }
    const bool persistent = (in.flags & move_flags::kPersistent) != 0;
    // A move in status 18 reports 5 first; a later check in range with another status reports 15.
    if (!persistent && in.rangeState == 1) {
        v.status = in.status == move_status::kMoving ? move_status::kApproaching : move_status::kArrived;
        return v;
    }
    if (persistent && IsNearRangeState(in.rangeState)) {
        m_tracker.Clear();
        RenewDeadline(in);
        v.status = move_status::kArrived;
        return v;
    }
    if (m_deadline >= 0.0 && in.now > m_deadline) {
        v.status = move_status::kTimedOut;
        return v;
    }
    v.moving = true;
    // Frozen time counts neither towards the timeout nor towards the slope.
    if (frozen) {
        m_tracker.Clear();
        RenewDeadline(in);
        return v;
    }
    if ((in.flags & move_flags::kMove) == 0) return v;
    m_tracker.AddSample(in.now, in.distance);
    if (in.pathCheck && !in.pathCheck()) return v;
    char line[96];
    if (in.trace) {
        std::snprintf(line, sizeof line, "progress check: [%d] data points (want %d)\n",
                      static_cast<int>(m_tracker.Count()), static_cast<int>(ProgressEstimator::kCapacity));
        in.trace(line);
    }
    if (m_tracker.Count() < ProgressEstimator::kCapacity) return v;
    double slope = 0.0;
    double intercept = 0.0;
    if (!m_tracker.Fit(slope, intercept)) {
        v.status = move_status::kFitFailed;
        return v;
    }
    // Closing in is progress when too far, moving off when too near, so the sign flips: slope -0.5
    // in range state 2 gives rate 0.5, above the 0.1 minimum.
    const bool reversed = in.rangeState == 2 || in.rangeState == 5 || !in.atTarget;
    const double rate = reversed ? -slope : slope;
    if (in.trace) {
        std::snprintf(line, sizeof line, "progress check: [%.2f]\n", rate);
        in.trace(line);
    }
    if (rate < kMinApproachRate && (in.flags & move_flags::kFailWithoutProgress) != 0)
        v.status = IsNearRangeState(in.rangeState) ? move_status::kArrived : move_status::kStuck;
    return v;
}
