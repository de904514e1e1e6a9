/*
 * Converts a placement between its quaternion form and axes, matrices and heading angles, and
 * combines or blends placements. Vectors go through the three axes of the rotation, and points add
 * the origin afterwards. The angle setters take the rotation apart into Euler angles, replace one
 * and rebuild it. The combining methods write their result into the frame they are called on.
 */
#include "engine/shared/geometry/Frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinRowLength = 1e-6f;

Vec3 FrameNormalizedRow(const Vec3& row)
{
    const float len = row.Length();
    if (len < kMinRowLength) return {};
    return row / len;
}

} // namespace

Vec3 Frame::GetAxisX() const
{
    return rotation.Rotate({1.0f, 0.0f, 0.0f});
}
Vec3 Frame::GetAxisY() const
{
    return rotation.Rotate({0.0f, 1.0f, 0.0f});
}

Vec3 Frame::LocalToGlobalVector(const Vec3& v) const
{
    Vec3 X, Y, Z;
    rotation.GetAxes(X, Y, Z);
    return X * v.x + Y * v.y + Z * v.z;
}

Vec3 Frame::GlobalToLocalVector(const Vec3& v) const
{
    Vec3 X, Y, Z;
    rotation.GetAxes(X, Y, Z);
    // The axes of a unit rotation are perpendicular and of length 1, so dot products undo
    // LocalToGlobalVector without inverting the quaternion.
    return {v.Dot(X), v.Dot(Y), v.Dot(Z)};
}

Matrix4 Frame::ToMatrix() const
{
    Vec3 X, Y, Z;
    rotation.GetAxes(X, Y, Z);
    Matrix4 m;
    m.SetRow(0, X, 0.0f);
    m.SetRow(1, Y, 0.0f);
    m.SetRow(2, Z, 0.0f);
    m.SetRow(3, origin, 1.0f);
    return m;
}

void Frame::Serialize(Archive& archive)
{
    origin.Serialize(archive);
    rotation.Serialize(archive);
}

void Frame::SetFromMatrix(const Matrix4& m)
{
    // Normalising the rows discards any scale held in the matrix, leaving only directions for the
    // rotation.
    const Vec3 X = FrameNormalizedRow(m.Row(0));
    const Vec3 Y = FrameNormalizedRow(m.Row(1));
    const Vec3 Z = FrameNormalizedRow(m.Row(2));
    origin = m.Row(3);
    rotation.SetFromAxes(X, Y, Z);
}

Heading Frame::GetHeading() const
{
    return Heading(-rotation.GetYaw(), Heading::Radians);
}
Heading Frame::GetPitch() const
{
    // The quaternion's roll is this class's pitch and its pitch is this class's roll; the setters
    // keep the same pairing through aboutX and aboutY.
    return Heading(rotation.GetRoll(), Heading::Radians);
}
Heading Frame::GetRoll() const
{
    return Heading(rotation.GetPitch(), Heading::Radians);
}

void Frame::SetHeading(const Heading& h)
{
    float yaw, aboutX, aboutY;
    rotation.ToEuler(yaw, aboutX, aboutY);
    // The sign flip matches GetHeading: a heading of 90 degrees is stored as a yaw of minus a
    // quarter turn.
    rotation.SetFromEuler(-h.ToRadians(), aboutX, aboutY);
}

void Frame::SetPitch(const Heading& h)
{
    float yaw, aboutX, aboutY;
    rotation.ToEuler(yaw, aboutX, aboutY);
    rotation.SetFromEuler(yaw, h.ToRadians(), aboutY);
}

void Frame::SetRoll(const Heading& h)
{
    float yaw, aboutX, aboutY;
    rotation.ToEuler(yaw, aboutX, aboutY);
    rotation.SetFromEuler(yaw, aboutX, h.ToRadians());
}

bool Frame::RotateByVector(const Vec3& r)
{
    const float len2 = r.Dot(r);
    if (len2 < mathconst::kMinSquaredLength) return false;
    const float len = FloatSqrt(len2);
    const float half = len / 2.0f;
    const float s = FloatSin(half);
    // A quaternion holds the half angle. For r = (0, 0, pi/2) the turn is about (0.707, 0, 0,
    // 0.707), and multiplying it on the left applies it after the existing rotation.
    const Quaternion turn(FloatCos(half), s * (r.x / len), s * (r.y / len), s * (r.z / len));
    rotation = (turn * rotation).Normalized();
    return true;
}

void Frame::SetFromAxes(const Vec3& a, const Vec3& b)
{
    rotation.SetFromAxesUnnormalized(b.Cross(a), b, a);
}

void Frame::SetFromDirection(const Vec3& d)
{
    constexpr float tol = mathconst::kTolerance;
    if (std::fabs(d.x) <= tol && std::fabs(d.y) <= tol) {
        rotation = Quaternion::Identity();
    } else if (std::fabs(d.z) > tol) {
        // The second axis is perpendicular to d because d.y * d.z - d.z * d.y = 0. Here d itself
        // becomes local z at its given length, so it needs to be a unit vector.
        SetFromAxes(d, Vec3(0.0f, d.z, -d.y).Normalized());
    } else {
        SetFromAxes(Vec3(d.x, d.y, 0.0f).Normalized(), Vec3(0.0f, 0.0f, 1.0f));
    }
}

void Frame::LookAlong(const Vec3& d)
{
    if (d.LengthSquared() < mathconst::kMinSquaredLength) {
        rotation = Quaternion::Identity();
        return;
    }
    const Vec3 y = d.Normalized();
    const Vec3 worldZ(0.0f, 0.0f, 1.0f);
    // Removing the part of world up that lies along y leaves the closest perpendicular direction.
    // For a vertical d nothing remains, so world y takes its place below.
    Vec3 z = worldZ - y * worldZ.Dot(y);
    if (z.Length() < kMinRowLength) {
        const Vec3 worldY(0.0f, 1.0f, 0.0f);
        z = worldY - y * worldY.Dot(y);
        if (z.Length() < kMinRowLength) return;
    }
    z.Normalize();
    const Vec3 x = y.Cross(z);
    rotation.SetFromAxes(x, y, z);
}

void Frame::RelativeTo(const Frame& a, const Frame& b)
{
    // The result is a combined with the inverse of b, so applying b and then this frame gives a.
    // Both parts are computed before being stored, which lets a or b be this same frame.
    const Quaternion q = Quaternion::MultiplyConjugate(a.rotation, b.rotation).Normalized();
    const Vec3 o = a.origin + q.Rotate(-b.origin);
    rotation = q;
    origin = o;
}

void Frame::Compose(const Frame& a, const Frame& b, const Vec3& scale)
{
    // The scale affects only the offset of b, not its rotation. Locals again allow a or b to be
    // this frame.
    const Vec3 o = a.origin + a.rotation.Rotate(b.origin.Times(scale));
    const Quaternion q = (a.rotation * b.rotation).Normalized();
    origin = o;
    rotation = q;
}

void Frame::LerpOrigin(const Frame& a, const Frame& b, float t)
{
    origin = a.origin + (b.origin - a.origin) * t;
}

void Frame::SlerpRotation(const Frame& a, const Frame& b, float t)
{
    rotation = Quaternion::Slerp(a.rotation, b.rotation, t).Normalized();
}

void Frame::Lerp(const Frame& a, const Frame& b, float t)
{
    const Quaternion q = Quaternion::Slerp(a.rotation, b.rotation, t).Normalized();
    LerpOrigin(a, b, t);
    rotation = q;
}

bool Frame::IsValid() const
{
    return origin.IsFinite() && rotation.IsValid();
}

bool HeadingFromDirection(const Vec3& v, Heading& heading)
{
    constexpr float tol = mathconst::kTolerance;
    if (std::fabs(v.x) <= tol && std::fabs(v.y) <= tol) return false;
    constexpr float kFiveHalvesPi = 7.853982f;
    // The angle from +x counter-clockwise becomes one from +y clockwise, with a full turn added to
    // keep it positive: +x gives 450 degrees, equivalent to 90.
    heading = Heading(kFiveHalvesPi - FloatAtan2(v.y, v.x), Heading::Radians);
    return true;
}
