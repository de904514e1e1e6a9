// PathPlan: walks the segment list of a move request one segment at a time.
//
// A segment is named by a 64-bit id. The segment follower asks the installed segment source
// for the points of a segment (the default source takes the id as the InstanceID of a
// waypoint entity and gives its position) and hands them out one by one; once the last point
// of a segment is passed it is idle and the plan moves on to the next segment. A segment the
// source cannot resolve has no points, so the plan passes over it.
//
// The archive form checks every count against the bytes left and an index against its list:
// anything else records E_FAIL and leaves the plan finished. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/position/Position.h"

class Archive;
struct AIMoveRequest;

// Fills points with the points of a segment, in walking order; false when the segment names
// nothing that can be walked. Null restores the default (a waypoint entity per segment).
using SegmentPointSource = bool (*)(std::uint64_t segment, std::vector<Position>& points);
void SetSegmentPointSource(SegmentPointSource source) noexcept;
// The last point of a segment; false when it has none.
bool SegmentEndPoint(std::uint64_t segment, Position& out);

class SegmentFollower {
public:
    // Starts on the segment; false (and idle) when it has no points.
    bool Start(std::uint64_t segment);
    // Passes the current point; true when that was the segment's last (the follower is idle).
    bool Step();
    bool IsIdle() const { return m_index >= m_points.size(); }
    bool HasPoint() const { return !IsIdle(); }
    const Position& CurrentPoint() const { return m_points[m_index]; }
    std::uint64_t GetSegment() const { return m_segment; }
    void Serialize(Archive& archive);

private:
    std::uint64_t m_segment = 0;
    std::vector<Position> m_points;
    std::size_t m_index = 0;
};

class PathPlan {
public:
    // Starts on the request's first segment. A waypoint without a usable location (nothing to
    // walk yet) takes the owner's cell so that it still names where the owner is.
    void Set(const AIMoveRequest& request, const CellLocation& ownerCell);
    // Passes the current waypoint; moves to the next segment when the current one is walked.
    void Advance();
    // At the last segment with the follower idle (an empty plan is finished).
    bool IsFinished() const;
    bool HasSegmentsLeft() const { return m_index + 1 < m_segments.size(); }
    bool IsFollowerIdle() const { return m_follower.IsIdle(); }
    const Position& GetWaypoint() const { return m_waypoint; }
    // The id of the segment being walked; 0 for an empty plan.
    std::uint64_t GetCurrentSegment() const { return m_index < m_segments.size() ? m_segments[m_index] : 0; }
    std::uint32_t GetIndex() const { return m_index; }
    const std::vector<std::uint64_t>& GetSegments() const { return m_segments; }
    // Up to count waypoints from the current one on, walking a copy of the plan.
    void CollectWaypoints(std::uint32_t count, std::vector<Position>& out) const;
    void Serialize(Archive& archive);

private:
    void TakeFollowerPoint();

    SegmentFollower m_follower;
    std::vector<std::uint64_t> m_segments;
    std::uint32_t m_index = 0;
    Position m_waypoint;
};
