// The cosines of the slope angles the mesh and landscape code compare surface normals with,
// computed once at start-up from double-precision angles in radians. The 30-, 45- and
// 60-degree values classify triangle slopes.
#pragma once

#include <cmath>

namespace slopethresholds {
inline constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
} // namespace slopethresholds

inline const float kCosine45Degrees = static_cast<float>(std::cos(45.0 * slopethresholds::kDegreesToRadians));
inline const float kCosine70Degrees = static_cast<float>(std::cos(70.0 * slopethresholds::kDegreesToRadians));
inline const float kCosine85Degrees = static_cast<float>(std::cos(85.0 * slopethresholds::kDegreesToRadians));
inline const float kCosine30Degrees = static_cast<float>(std::cos(30.0 * slopethresholds::kDegreesToRadians));
inline const float kCosine60Degrees = static_cast<float>(std::cos(60.0 * slopethresholds::kDegreesToRadians));
