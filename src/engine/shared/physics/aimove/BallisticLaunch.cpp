/*
 * Turns the choice of a launch into a search over flight time. A flight time fixes the velocity
 * that meets the target, so the solver bounds the time, scans that window in coarse steps for a
 * place where the required speed passes the available one, and narrows the interval by scanning it
 * again in halves. Without such a crossing it returns a 45-degree lob. No state is kept between
 * calls.
 */
#include "engine/shared/physics/aimove/BallisticLaunch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBallisticEpsilon = 0.0002f;
constexpr float kRefineLength = 0.001f;
// Refinement halves the interval; this bounds it even for non-finite input.
constexpr int kMaxRefineDepth = 64;

float Axis(const Vec3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Positive above the speed, negative below it.
float SpeedExcess(const Vec3& d, const Vec3& u, float t, float speed2)
{
    return BallisticVelocityFor(d, u, t).LengthSquared() - speed2;
}

// Zero counts with the negative side: an excess going from 2 to 0 crosses, one going from 0 to -3
// does not.
bool Crosses(float a, float b)
{
    return (a <= 0.0f) != (b <= 0.0f);
}

// The first sub-interval of [start, end] scanned in steps of `step` over which the speed
// excess changes sign.
bool FindCrossing(const Vec3& d, const Vec3& u, float speed2, float start, float end, float step, float& outStart,
                  float& outEnd)
{
    float a = start;
    float fa = SpeedExcess(d, u, a, speed2);
    for (int guard = 0; a < end && guard < 100000; ++guard) {
        const float b = std::min(a + step, end);
        const float fb = SpeedExcess(d, u, b, speed2);
        if (Crosses(fa, fb)) {
            outStart = a;
            outEnd = b;
            return true;
        }
        if (b >= end) break;
        a = b;
        fa = fb;
    }
    return false;
}

} // namespace

Vec3 BallisticVelocityFor(const Vec3& d, const Vec3& u, float t)
{
    // Divides by t, so t must not be zero; the window search starts at kBallisticEpsilon for that
    // reason. With d = (10, 0, 0), a still target and t = 1 this gives (10, 0, 4.9).
    return (d + u * t) / t - kProjectileGravity * (0.5f * t);
}

BallisticWindow FindBallisticWindow(const Vec3& d, const Vec3& u, float speed)
{
    BallisticWindow w;
    float t0 = kBallisticEpsilon;
    for (int i = 0; i < 3; ++i) {
        const float di = Axis(d, i);
        // An axis without gravity sets a lower bound on the time, even with the full speed spent
        // along it; an axis with no distance sets none. With di = 30, ui = 5 and speed 20, t0
        // becomes 30 / 15 = 2. A target receding at the launch speed or faster leaves the window
        // not found.
        if (std::fabs(Axis(kProjectileGravity, i)) > kBallisticEpsilon || di == 0.0f) continue;
        const float ui = Axis(u, i);
        if (di > 0.0f) {
            if (speed <= ui) return w;
            t0 = std::max(t0, di / (speed - ui));
        } else {
            if (speed <= -ui) return w;
            t0 = std::max(t0, di / (-speed - ui));
        }
    }
    float t1 = 2.0f * t0;
    for (int i = 2; i >= 0; --i) {
        const float g = Axis(kProjectileGravity, i);
        if (std::fabs(g) <= kBallisticEpsilon) continue;
        const float s = g > 0.0f ? -speed : speed;
        const float wv = s - Axis(u, i);
        const float di = Axis(d, i);
        // Solves g/2 * t^2 + wv * t - di = 0, the full speed being aimed against gravity; the
        // larger root is the last time the target's height can be met. With di = 0, ui = 0 and
        // speed 19.6 the roots are 0 and 4, so t1 = 4. A negative discriminant means the height is
        // out of reach.
        const float disc = wv * wv + 2.0f * g * di;
        if (disc < 0.0f) return w;
        const float root = std::sqrt(disc);
        const float r1 = (-wv + root) / g;
        const float r2 = (-wv - root) / g;
        if (r1 < 0.0f && r2 < 0.0f) return w;
        t1 = std::max(r1, r2);
        break;
    }
    w.t0 = t0;
    w.t1 = t1;
    w.found = t0 <= t1;
    return w;
}

Vec3 SolveBallisticLaunch(const Vec3& d, const Vec3& targetVelocity, float speed, bool* solved)
{
    const Vec3& u = targetVelocity;
    const float speed2 = speed * speed;
    const BallisticWindow window = FindBallisticWindow(d, u, speed);
    if (window.found) {
        float a = 0.0f;
        float b = 0.0f;
        // About five steps, but none shorter than 0.1 except the last, which is cut off at the
        // window's end. Scanning upwards favours the shorter flight time where several fit.
        const float step = std::max((window.t1 - window.t0 + kBallisticEpsilon) / 5.0f, 0.1f);
        if (FindCrossing(d, u, speed2, window.t0, window.t1, step, a, b)) {
            for (int depth = 0; b - a >= kRefineLength && depth < kMaxRefineDepth; ++depth) {
                float na = a;
                float nb = b;
                if (!FindCrossing(d, u, speed2, a, b, (b - a + kBallisticEpsilon) / 2.0f, na, nb)) break;
                a = na;
                b = nb;
            }
            const Vec3 atStart = BallisticVelocityFor(d, u, a);
            if (solved != nullptr) *solved = true;
            // The two ends lie on opposite sides of the available speed; the start is taken if it
            // is the slower one, otherwise the end.
            return speed2 > atStart.LengthSquared() ? atStart : BallisticVelocityFor(d, u, b);
        }
    }
    if (solved != nullptr) *solved = false;
    // No flight time fits: lob at 45 degrees between the target and where it is heading.
    Vec3 direction = d.Normalized() + u.Normalized();
    direction.Normalize();
    float hx = direction.x;
    float hy = direction.y;
    const float h = std::sqrt(hx * hx + hy * hy);
    if (h > 1e-6f) {
        hx /= h;
        hy /= h;
    } else {
        hx = 0.0f;
        hy = 1.0f;
    }
    // Equal horizontal and vertical parts keep the total at `speed`: 20 gives about 14.14 each.
    const float c = speed * std::sqrt(0.5f);
    return Vec3(hx * c, hy * c, c);
}
