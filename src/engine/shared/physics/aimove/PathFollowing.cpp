/*
 * Steers a mover along the newest snapshot of its path, giving a heading and speeds for each
 * update. SetRequest loads the parameters and clears progress, AddSnapshot feeds the queue, and
 * Update reads just the newest entry. The waypoint index belongs to one snapshot id and restarts
 * when that id changes. Two damped values carry over between updates to smooth speed and turning.
 */
#include "engine/shared/physics/aimove/PathFollowing.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"

namespace {
constexpr float kPathPi = 3.14159265358979f;
constexpr float kPathTwoPi = 6.28318530717959f;
} // namespace

// Gives radians from +y towards +x: (1, 0) yields pi/2, (-1, 0) yields -pi/2, and a vector too
// short to have a direction yields 0.
float HeadingOfVector(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    if (length <= 1e-6f) return 0.0f;
    return -std::atan2(-x / length, y / length);
}

// After fmod, d lies within two pi either way, so one correction brings it into (-pi, pi]. For a =
// 0.1 and b = 6.2, -6.1 becomes about 0.18, the short way round.
float HeadingDifference(float a, float b)
{
    float d = std::fmod(a - b, kPathTwoPi);
    if (d > kPathPi) d -= kPathTwoPi;
    if (d <= -kPathPi) d += kPathTwoPi;
    return d;
}

void PathFollowing::SetRequest(const PathFollowingParams& params)
{
    m_params = params;
    m_currentId = 0;
    m_waypointIndex = 0;
    m_queue.Clear();
    m_speed = DampedFloat{};
    m_speed.halfLife = params.speedSmoothingTime * 0.5f;
    m_turn = DampedFloat{};
    m_turn.halfLife = params.turnSmoothingTime * 0.5f;
}

void PathFollowing::AddSnapshot(const PathMovementSnapshot& snapshot)
{
    if (m_active) m_queue.Add(snapshot);
}

bool PathFollowing::Update(float dt, double time, const Position& at, float heading, PathFollowingOutput& out)
{
    if (!m_active || m_queue.Size() == 0) return false;
    const PathMovementSnapshot& snapshot = m_queue.Newest();
    if (snapshot.id != m_currentId) {
        m_currentId = snapshot.id;
        m_waypointIndex = 0;
    }
    if (!m_turn.IsStarted()) m_turn.SetImmediate(1.0f, time);

    float desired = heading;
    const bool hasWaypoints = (snapshot.flags & PathMovementSnapshot::kHasWaypoints) != 0;
    if (hasWaypoints && m_waypointIndex < snapshot.waypoints.size()) {
        const Vec3 v = at.VectorTo(snapshot.waypoints[m_waypointIndex]);
        const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
        if (horizontal > 1e-6f) desired = HeadingOfVector(v.x, v.y);
        // Arrival is judged in three dimensions while steering ignores height. At most one
        // waypoint is passed per update; the next one steers from the following call.
        if (v.Length() <= m_params.reachDistance) {
            ++m_waypointIndex;
        } else {
            if (!m_speed.IsStarted()) m_speed.SetImmediate(0.0f, time);
            const float turnNeeded = std::fabs(HeadingDifference(desired, heading));
            const float target = turnNeeded > m_params.largeTurnLimit     ? 0.0f
                                 : horizontal < m_params.slowDownDistance ? 0.5f
                                                                          : 1.0f;
            m_speed.SetTarget(target, time);
        }
    } else if ((snapshot.flags & PathMovementSnapshot::kHasHeading) != 0) {
        desired = snapshot.heading;
    }

    float remaining = HeadingDifference(desired, heading);
    // Close enough counts as aligned: the turn factor drops to 0, so the next turn eases in from
    // rest.
    if (std::fabs(remaining) < m_params.turnThreshold) {
        remaining = 0.0f;
        m_turn.SetImmediate(0.0f, time);
    }
    m_turn.SetTarget(1.0f, time);
    // At turnRate 2, dt 0.05 and factor 1 the limit is 0.1, so a remaining 0.5 turns by 0.1 in
    // this update.
    const float limit = m_params.turnRate * dt * m_turn.ValueAt(time);
    const float applied = std::clamp(remaining, -limit, limit);
    out.heading = heading + applied;
    if (m_params.move) {
        out.forwardSpeed = m_speed.IsStarted() ? m_speed.ValueAt(time) : 0.0f;
        out.sideSpeed = 0.0f;
    }
    return true;
}

void PathFollowing::SerializeDamped(Archive& archive)
{
    m_speed.Serialize(archive);
    m_turn.Serialize(archive);
}

// The index means nothing without its snapshot id; restoring both lets Update go on from the same
// waypoint.
void PathFollowing::SerializeCursor(Archive& archive)
{
    archive.SerializeUInt32(m_currentId);
    archive.SerializeUInt32(m_waypointIndex);
}
