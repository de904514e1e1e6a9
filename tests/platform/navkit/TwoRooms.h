// Two 10 x 10 rooms on the ground (z 0) joined by a 2-wide door: room A spans x 0..10, the
// door x 10..12 at y 4..6, room B x 12..22. Polygons 0 (A), 1 (door), 2 (B).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/navkit/NavKit.h"

namespace navkit_test {

inline std::vector<std::uint8_t> TwoRoomsBlob(float offsetX = 0.0f, float offsetY = 0.0f,
                                              const std::vector<platform::navkit::JumpCandidate>& jumps = {})
{
    using platform::navkit::Vec3f;
    std::vector<Vec3f> v = {{0, 0, 0},  {10, 0, 0}, {10, 4, 0},  {10, 6, 0},  {10, 10, 0}, {0, 10, 0},
                            {12, 4, 0}, {12, 6, 0}, {12, 0, 0},  {22, 0, 0}, {22, 10, 0}, {12, 10, 0}};
    for (auto& p : v) p.x += offsetX, p.y += offsetY;
    return platform::navkit::WriteBlob(
        v, {{{0, 1, 2, 3, 4, 5}, 1}, {{2, 6, 7, 3}, 1}, {{8, 9, 10, 11, 7, 6}, 1}}, jumps);
}

} // namespace navkit_test
