// The per-frame progress decision of an AI move: from the range state, the move flags, the
// freezes and the distance still to go, decide whether the move has arrived, is still
// approaching, is stuck, or has run out of time.
//
// Stuck is judged from the slope of the last 20 distance samples, never from fewer, so a
// mover that pauses for a frame or two is not given up on.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shared/physics/aimove/ProgressEstimator.h"

namespace move_flags {
inline constexpr std::uint32_t kMove = 0x1;
inline constexpr std::uint32_t kTurn = 0x2;
inline constexpr std::uint32_t kPersistent = 0x4;
inline constexpr std::uint32_t kFaceTargetHeading = 0x10;
inline constexpr std::uint32_t kFaceTargetPosition = 0x20;
inline constexpr std::uint32_t kObeyFreezes = 0x10000;
inline constexpr std::uint32_t kFailWithoutProgress = 0x20000;
} // namespace move_flags

struct MoveProgressInput {
    std::uint32_t flags = 0;
    std::uint32_t rangeState = 0;
    std::uint32_t status = 0;
    bool freezeMoving = false;
    bool freezeTurning = false;
    bool atTarget = true;
    float timeLimit = -1.0f; // seconds; 0 or less: none
    double now = 0.0;
    double distance = 0.0; // straight distance to the target position
    // Walks the path plan after each sample; false (the owner left a waypoint's space) skips
    // the stuck decision of this update.
    std::function<bool()> pathCheck;
    // Told how many samples the judgement has and, once it fits a line, the approach rate.
    std::function<void(const char*)> trace;
};

struct MoveProgressVerdict {
    static constexpr std::uint32_t kNoStatus = 0xFFFFFFFFu;
    bool moving = false;              // set status 18 first
    std::uint32_t status = kNoStatus; // then this one, when given
};

class MoveProgressCheck {
public:
    static constexpr double kMinApproachRate = 0.1;

    MoveProgressVerdict Check(const MoveProgressInput& in);
    void Reset();

    ProgressEstimator& Tracker() { return m_tracker; }
    double Deadline() const { return m_deadline; }
    void SetDeadline(double deadline) { m_deadline = deadline; }

private:
    void RenewDeadline(const MoveProgressInput& in);

    ProgressEstimator m_tracker;
    double m_deadline = -1.0;
};

// Range states 1, 4 and 5: in range or close to it.
bool IsNearRangeState(std::uint32_t state);
