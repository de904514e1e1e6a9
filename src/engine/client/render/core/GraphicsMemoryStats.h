// GraphicsMemoryStats: the process-wide account of graphics memory by category, fed by every
// surface, texture and buffer when its device object is made or freed.
//
// Eight categories of five counters: current and peak bytes, the largest single allocation,
// live objects and objects ever created. Removing more than is counted floors at zero, so a
// release after a Clear never wraps. Main thread only.
#pragma once

#include <array>
#include <cstdint>

class GraphicsMemoryStats {
public:
    enum Category : std::uint32_t {
        SystemSurfaces = 0,
        TargetSurfaces = 1,
        SystemTextures = 2,
        VideoTextures = 3,
        SystemVertexBuffers = 4,
        VideoVertexBuffers = 5,
        SystemIndexBuffers = 6,
        VideoIndexBuffers = 7,
        Count = 8
    };
    struct Entry {
        std::uint32_t current = 0;
        std::uint32_t peak = 0;
        std::uint32_t largest = 0;
        std::uint32_t live = 0;
        std::uint32_t created = 0;
    };

    static void Add(std::uint32_t category, std::uint32_t bytes);
    static void Remove(std::uint32_t category, std::uint32_t bytes);
    static void Clear();
    static const Entry& Get(std::uint32_t category);
};
