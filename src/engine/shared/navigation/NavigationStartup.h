// What entity physics and navigation register before the client runs, beyond the services
// each physics unit registers itself: the navigation agent's class in the path-finding kit,
// the database types of path data and id tables, and the resident-monitor counters; plus the
// constants the physics and navigation units derive from one shared set of values.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/shared/position/Position.h"

namespace physics_constants {
// Cell ids derived from the invalid cell with 16-bit wrap-around.
inline constexpr std::uint16_t kOutsideCell = static_cast<std::uint16_t>(CellInvalid + 1);
inline constexpr std::uint16_t kUnresolvedCell = static_cast<std::uint16_t>(CellInvalid + 2);
inline constexpr std::uint16_t kSharedInsideCell = static_cast<std::uint16_t>(CellInvalid + 3);
inline constexpr std::uint16_t kLastCell = static_cast<std::uint16_t>(CellInvalid - 1);
inline constexpr float kGravity[3] = {0.0f, 0.0f, -9.8f};
// The two channels of the simulation clock: 1/9 s and 1/5.5 s.
inline constexpr float kStepA = 0.11111111f;
inline constexpr float kStepB = 0.18181819f;
inline constexpr double kSettleA = 2.0 * kStepA * 0.95;
inline constexpr double kSettleB = kStepB * 0.95;
inline constexpr double kLongSettle = 5.0 * kStepA * 0.95;
inline constexpr float kPlacementTolerance = 0.05f;
} // namespace physics_constants

// Cosines of 45, 70, 85, 30 and 60 degrees.
struct SlopeCosines {
    double c45, c70, c85, c30, c60;
};
SlopeCosines ComputeSlopeCosines();

// In the start-up list after the physics registrations. True when everything is registered
// (now or before).
bool RegisterNavigationStartup();
