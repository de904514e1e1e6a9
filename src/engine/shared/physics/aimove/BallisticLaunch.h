// Launch velocity of a projectile that must meet a (possibly moving) target under gravity.
//
// The solver searches a window of flight times for the one whose required launch velocity has
// exactly the projectile's speed, which also serves moving targets where no closed form
// exists. When no flight time fits, it falls back to a 45-degree lob towards the target.
#pragma once

#include "core/math/Vec3.h"

inline constexpr Vec3 kProjectileGravity{0.0f, 0.0f, -9.8f};

struct BallisticWindow {
    bool found = false;
    float t0 = 0.0f;
    float t1 = 0.0f;
};

// The flight times [t0, t1] within which a launch at `speed` can meet a target at d moving at u.
BallisticWindow FindBallisticWindow(const Vec3& d, const Vec3& u, float speed);
// The launch velocity for flight time t: (d + u·t) / t - ½·g·t.
Vec3 BallisticVelocityFor(const Vec3& d, const Vec3& u, float t);
// The launch velocity; `solved` (optional) tells whether the window search succeeded.
Vec3 SolveBallisticLaunch(const Vec3& d, const Vec3& targetVelocity, float speed, bool* solved = nullptr);
