// Damped values: a value that approaches its target exponentially instead of jumping to
// it, for cameras, the world manager, entity display and UI panels.
//
// A damped value remembers where its current approach started (value and time), where it
// goes (target) and its half-life, and computes its value from the time it is given; it
// runs no timer of its own. Half of the remaining distance is covered every half-life.
// Once a computed value comes within the member's tolerance of the target the value is
// "reached" and later readings answer the target exactly. A half-life below 0.0002 seconds
// makes every reading the target. Times are seconds (normally the frame time); a reading
// before the start time counts as the start.
//
// Members: DampedFloat, DampedVector3, DampedQuaternion (spherical interpolation; a target
// of the opposite sign is the same rotation), DampedHeading (along the shorter arc) and
// TimedPosition (a world position with its rotation).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"

class Archive;

// The fraction of the way covered after elapsed seconds: 1 - 2^(-elapsed / halfLife), in
// double precision, then single. exp2 is the power of two itself, without pow's general path.
inline float DampedFraction(double elapsed, float halfLife)
{
    return static_cast<float>(1.0 - std::exp2(-elapsed / static_cast<double>(halfLife)));
}

// The shared state and algorithm; Ops supplies the interpolation and the reached test.
template <class V, class Ops> class DampedValueBase {
public:
    static constexpr float kMinHalfLife = 0.0002f;

    void SetImmediate(const V& v, double time)
    {
        reached = true;
        value = v;
        target = v;
        startTime = time;
    }

    V ValueAt(double time)
    {
        if (halfLife < kMinHalfLife || reached) return target;
        double elapsed = time - startTime;
        if (elapsed < 0.0) elapsed = 0.0;
        const float f = DampedFraction(elapsed, halfLife);
        V result = Ops::Interpolate(value, target, f);
        if (Ops::Reached(result, target)) reached = true;
        return result;
    }

    void SetTarget(const V& newTarget, double time)
    {
        value = ValueAt(time);
        startTime = time;
        target = newTarget;
        reached = Ops::Reached(value, target);
    }

    bool IsStarted() const { return startTime != -1.0; }

    V value{};
    double startTime = -1.0;
    V target{};
    float halfLife = 1.0f;
    bool reached = false;
};

namespace damped_detail {
struct FloatOps {
    static float Interpolate(float a, float b, float f) { return a + (b - a) * f; }
    static bool Reached(float r, float t);
};
struct Vec3Ops {
    static Vec3 Interpolate(const Vec3& a, const Vec3& b, float f);
    static bool Reached(const Vec3& r, const Vec3& t);
};
struct QuaternionOps {
    static Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float f)
    {
        return Quaternion::Slerp(a, b, f);
    }
    static bool Reached(const Quaternion& r, const Quaternion& t) { return Quaternion::ApproxEqual(r, t); }
};
struct HeadingOps {
    static Heading Interpolate(const Heading& a, const Heading& b, float f) { return Heading::Lerp(a, b, f); }
    static bool Reached(const Heading& r, const Heading& t) { return r.ApproxEquals(t); }
};
struct PositionOps {
    static Position Interpolate(const Position& a, const Position& b, float f);
    static bool Reached(const Position& r, const Position& t) { return r == t; }
};
} // namespace damped_detail

// Something that owns a damped value and has float properties (an entity); used for the
// start-time shift of DampedFloat::SerializeShifted.
class DampedValueOwner {
public:
    // GetFloatProperty of the owner; false when it has no such property.
    virtual bool GetFloatProperty(std::uint32_t propertyId, float& out) const = 0;

protected:
    ~DampedValueOwner() = default;
};

class DampedFloat : public DampedValueBase<float, damped_detail::FloatOps> {
public:
    // The owner property whose value shifts the stored start time, and its default.
    static constexpr std::uint32_t kShiftProperty = 896;
    static float DefaultShift() { return 2.5f * (1.0f / 9.0f); }

    // value (float), start time (double), target (float), half-life (float).
    void Serialize(Archive& archive);
    // value (float) and start time (double, shifted by the owner's property 896 when
    // written; -1 stays -1). A null owner uses the default shift.
    void SerializeShifted(const DampedValueOwner* owner, Archive& archive);
};

class DampedVector3 : public DampedValueBase<Vec3, damped_detail::Vec3Ops> {};
class DampedQuaternion : public DampedValueBase<Quaternion, damped_detail::QuaternionOps> {};
class DampedHeading : public DampedValueBase<Heading, damped_detail::HeadingOps> {};

class TimedPosition : public DampedValueBase<Position, damped_detail::PositionOps> {
public:
    void Set(const Position& position, double time) { SetImmediate(position, time); }
};
