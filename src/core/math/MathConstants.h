// Constants and scalar helpers shared by the math value types and the geometry above them.
//
// Every computation is done in 32-bit floats, rounding after each step, so that results
// match between builds whatever the optimiser does (the project builds with
// -ffp-contract=off). Transcendental functions are evaluated in double and rounded once
// to float: that gives the correctly rounded float in practice and does not depend on
// whether the compiler folds a call at compile time or the C library computes it.
#pragma once

#include <cmath>

namespace mathconst {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
constexpr double kPi = 3.141592653589793;
// The common tolerance for "equal", "reached" and "degenerate".
constexpr float kTolerance = 0.0002f;
// Squared lengths at or below this count as zero for rotations and rotation vectors.
constexpr float kMinSquaredLength = 3.9999996e-8f;
// 0.0002 radians in degrees: the default heading tolerance.
constexpr float kHeadingTolerance = 0.011459156f;

} // namespace mathconst

inline float FloatSin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
inline float FloatCos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}
inline float FloatAcos(float a)
{
    return static_cast<float>(std::acos(static_cast<double>(a)));
}
inline float FloatAsin(float a)
{
    return static_cast<float>(std::asin(static_cast<double>(a)));
}
inline float FloatAtan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float FloatSqrt(float a)
{
    return std::sqrt(a);
}

// |x - y| <= tolerance.
inline bool IsWithinTolerance(float x, float y, float tolerance)
{
    return std::fabs(x - y) <= tolerance;
}
