// The short queue of movement snapshots that path following works from.
//
// A snapshot is where the AI wanted to go at one moment (upcoming waypoints, a heading). The
// queue keeps at most kCapacity of them in time order: a snapshot that is not later than the
// newest queued ones replaces them (the AI changed its mind), an equal one is dropped, and
// the oldest leave first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/position/Position.h"

class Archive;

struct PathMovementSnapshot {
    static constexpr std::uint16_t kHasWaypoints = 0x1;
    static constexpr std::uint16_t kHasHeading = 0x2;

    // A fresh id from the program-wide counter (never 0).
    static std::uint32_t NextId();
    // Same flags, headings within 0.0002, waypoints pairwise within 0.1 horizontally.
    bool SameMovement(const PathMovementSnapshot& other) const;

    double time = -1.0;
    std::uint16_t flags = 0;
    float heading = 0.0f;
    std::uint32_t id = NextId();
    std::vector<Position> waypoints;
};

class PathSnapshotQueue {
public:
    static constexpr std::size_t kCapacity = 8;

    void Add(const PathMovementSnapshot& snapshot);
    void Clear() { m_items.clear(); }
    const PathMovementSnapshot* Find(std::uint32_t id) const;
    std::size_t Size() const { return m_items.size(); }
    const PathMovementSnapshot& Oldest() const { return m_items.front(); }
    const PathMovementSnapshot& Newest() const { return m_items.back(); }
    // Count, then per snapshot: id, time, flags, the heading (flag 0x2), the waypoints (flag 0x1).
    void Serialize(Archive& archive);

private:
    std::vector<PathMovementSnapshot> m_items; // oldest first
};
