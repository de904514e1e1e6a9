// MapVisualization: the markers of the map visualisation the server sends in parts. Each part
// shows its progress as a system text, becomes debug paths in the world (one per line, bound
// to the local player and kept for an hour) and is remembered, so that the server's clear
// message can take every marker of the current visualisation away again.
//
// The shapes go through the process's debug render objects service; without it a part only
// shows its text and a clear leaves nothing to remove. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"
#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class DebugPathObject;
class Position;

class MapVisualization {
public:
    static constexpr float kMarkerLifetimeSeconds = 3600.0f;

    // One line of a part: its points relative to the part's location, and a packed
    // 0xAARRGGBB colour.
    struct Line {
        std::span<const Vec3> points;
        std::uint32_t colour = 0;
    };

    void AddPart(const Position& location, std::span<const Line> lines, InstanceID player, std::uint32_t part,
                 std::uint32_t total);
    // The path of one line (one reference for the caller): an hour's lifetime, its points
    // moved by the location's offset, the colour unpacked.
    static DebugPathObject* MakeMarker(const Position& location, const Line& line);
    // Hands every marker to the service's removal and forgets them all.
    void Clear();
    std::size_t GetMarkerCount() const { return m_markers.size(); }

private:
    std::vector<GUID> m_markers;
};
