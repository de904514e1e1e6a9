/*
 * Walks a list of segment ids as one run of waypoints with two nested cursors: the follower's
 * index over the points of one segment, and the plan's index over the segments. Points come from a
 * function pointer shared by the whole program, which is asked each time a segment is started. Set
 * starts the walk; Advance then moves the inner cursor and, when that runs out, the outer one. The
 * current waypoint is kept as a copy, so it outlives the points it came from.
 */
#include "engine/shared/physics/aimove/PathPlan.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"

namespace {

bool WaypointEntityPoints(std::uint64_t segment, std::vector<Position>& points)
{
    Position at;
    if (!GetEntityPositionByInstanceID(static_cast<InstanceID>(segment), at)) return false;
    points.push_back(at);
    return true;
}

SegmentPointSource g_segmentSource = &WaypointEntityPoints;

// A Position's archive form is at least its flag byte, so a count of positions is checked
// against the bytes left before anything is allocated.
constexpr std::uint32_t kMinPositionBytes = 1;

} // namespace

void SetSegmentPointSource(SegmentPointSource source) noexcept
{
    g_segmentSource = source != nullptr ? source : &WaypointEntityPoints;
}

bool SegmentEndPoint(std::uint64_t segment, Position& out)
{
    std::vector<Position> points;
    if (!g_segmentSource(segment, points) || points.empty()) return false;
    out = points.back();
    return true;
}

bool SegmentFollower::Start(std::uint64_t segment)
{
    m_segment = segment;
    m_points.clear();
    m_index = 0;
    // A source may have added points before it failed; they are dropped so that a failed segment
    // is idle rather than half walkable.
    if (!g_segmentSource(segment, m_points)) m_points.clear();
    return !m_points.empty();
}

bool SegmentFollower::Step()
{
    // Stepping an idle follower changes nothing and still answers true, which is how Advance gets
    // past a first segment that had no points.
    if (IsIdle()) return true;
    ++m_index;
    return IsIdle();
}

void SegmentFollower::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, m_segment);
    std::uint32_t count = static_cast<std::uint32_t>(m_points.size());
    std::uint32_t index = static_cast<std::uint32_t>(m_index);
    archive.SerializeUInt32(index);
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // An index equal to the count is accepted because that is the idle state; only a larger
        // one is refused.
        if (std::uint64_t{count} * kMinPositionBytes > archive.GetBytesLeft() || index > count) {
            m_points.clear();
            m_index = 0;
            archive.SetError(E_FAIL);
            return;
        }
        m_points.assign(count, Position());
        m_index = index;
    }
    for (Position& p : m_points)
        p.SerializeCompact(archive);
}

void PathPlan::TakeFollowerPoint()
{
    // An idle follower leaves the previous waypoint in place, so a finished plan still names the
    // last point it walked to.
    if (!m_follower.HasPoint()) return;
    m_waypoint = m_follower.CurrentPoint();
}

void PathPlan::Set(const AIMoveRequest& request, const CellLocation& ownerCell)
{
    m_index = 0;
    m_segments = request.segments;
    m_follower = SegmentFollower();
    m_waypoint = Position();
    if (!m_segments.empty()) m_follower.Start(m_segments[0]);
    TakeFollowerPoint();
    if (!m_waypoint.IsLocationValid()) m_waypoint.CopyLocation(ownerCell);
}

void PathPlan::Advance()
{
    if (m_follower.Step()) {
        // Segments the source cannot resolve are passed over in the same step.
        while (m_follower.IsIdle() && HasSegmentsLeft()) {
            // With segments {A, B, C} and no points for B, passing A's last point goes to index 1,
            // finds the follower still idle, and goes on to C at index 2.
            ++m_index;
            m_follower.Start(m_segments[m_index]);
        }
    }
    TakeFollowerPoint();
}

bool PathPlan::IsFinished() const
{
    return !HasSegmentsLeft() && m_follower.IsIdle();
}

void PathPlan::CollectWaypoints(std::uint32_t count, std::vector<Position>& out) const
{
    // Later segments are started on the copy, so the source is asked for them here and again when
    // the real plan reaches them.
    PathPlan walk = *this;
    for (std::uint32_t i = 0; i < count && !walk.IsFinished(); ++i) {
        out.push_back(walk.GetWaypoint());
        walk.Advance();
    }
}

void PathPlan::Serialize(Archive& archive)
{
    m_follower.Serialize(archive);
    std::uint32_t count = static_cast<std::uint32_t>(m_segments.size());
    if (archive.SerializeUInt32(count) != nullptr) {
        if (archive.IsReading()) {
            // An id takes 8 bytes; the product is formed in 64 bits so that a huge count cannot
            // wrap and pass the check.
            if (std::uint64_t{count} * 8u > archive.GetBytesLeft())
                archive.SetError(E_FAIL);
            else
                m_segments.assign(count, 0);
        }
        for (std::uint64_t& s : m_segments)
            if (!SerializeUInt64Field(archive, s)) break;
        archive.SerializeUInt32(m_index);
        m_waypoint.SerializeCompact(archive);
    }
    if (!archive.IsReading()) return;
    if (!archive.IsInError() && !m_segments.empty() && m_index >= m_segments.size()) archive.SetError(E_FAIL);
    // Whatever failed to read leaves a plan with nothing to walk.
    if (archive.IsInError()) *this = PathPlan();
}
