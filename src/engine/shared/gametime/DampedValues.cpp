/*
 * Holds the blends, the reached tests and the stored forms behind the damped value classes. The
 * reached flag is not part of a stored form, so reading derives it again from value and target.
 */
#include "engine/shared/gametime/DampedValues.h"

#include <cmath>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "engine/shared/gametime/DoubleSerialize.h"

namespace damped_detail {

constexpr float kReachedTolerance = 0.0002f;

bool FloatOps::Reached(float r, float t)
{
    return std::fabs(r - t) <= kReachedTolerance;
}

Vec3 Vec3Ops::Interpolate(const Vec3& a, const Vec3& b, float f)
{
    return Vec3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

bool Vec3Ops::Reached(const Vec3& r, const Vec3& t)
{
    return std::fabs(r.x - t.x) <= kReachedTolerance && std::fabs(r.y - t.y) <= kReachedTolerance &&
           std::fabs(r.z - t.z) <= kReachedTolerance;
}

Position PositionOps::Interpolate(const Position& a, const Position& b, float f)
{
    Position result = a;
    result.Interpolate(a, b, f);
    // Slerp replaces the rotation the position blend left; normalizing removes rounding drift in
    // its length.
    result.frame.rotation = Quaternion::Slerp(a.frame.rotation, b.frame.rotation, f);
    result.frame.rotation.Normalize();
    return result;
}

} // namespace damped_detail

void DampedFloat::Serialize(Archive& archive)
{
    SerializeFloat32(archive, value);
    SerializeFloat64LE(archive, startTime);
    SerializeFloat32(archive, target);
    SerializeFloat32(archive, halfLife);
    if (archive.IsReading()) reached = damped_detail::FloatOps::Reached(value, target);
}

void DampedFloat::SerializeShifted(const DampedValueOwner* owner, Archive& archive)
{
    if (archive.IsWriting()) {
        float shift = DefaultShift();
        // The default is set again because a failed lookup may have written to shift.
        if (owner == nullptr || !owner->GetFloatProperty(kShiftProperty, shift)) shift = DefaultShift();
        // -1 marks a value that was not started; shifted by the default 0.278 it would become
        // -0.722 and count as started.
        double stored = startTime == -1.0 ? -1.0 : startTime + shift;
        SerializeFloat32(archive, value);
        SerializeFloat64LE(archive, stored);
        return;
    }
    // Target and half-life are not in this form: the object keeps its own, and reached is judged
    // against that target.
    SerializeFloat32(archive, value);
    SerializeFloat64LE(archive, startTime);
    reached = damped_detail::FloatOps::Reached(value, target);
}
