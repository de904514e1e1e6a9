/*
 * Converts rotations between quaternion, axis-angle, Euler-angle and axis-vector form, and
 * applies, blends and compares them. The matrix of GetAxes ties the conversions together: Rotate
 * sums its columns, the Euler getters read entries of it, and SetFromAxesUnnormalized solves it
 * backwards. GetAxes, Rotate and GetPitch hold for unit length alone, while products and Slerp
 * results are not renormalised here, so a caller that chains them has to restore the length.
 */
#include "core/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "core/math/FloatSerialize.h"

bool Quaternion::Normalize()
{
    const float len2 = LengthSquared();
    // Written as a negated greater-than so that a NaN length fails too and leaves the components
    // alone.
    if (!(len2 > mathconst::kMinSquaredLength)) return false;
    const float len = FloatSqrt(len2);
    w /= len;
    x /= len;
    y /= len;
    z /= len;
    return true;
}

bool Quaternion::IsFinite() const
{
    return std::isfinite(w) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

bool Quaternion::IsValid() const
{
    return IsFinite() && std::fabs(LengthSquared() - 1.0f) <= mathconst::kTolerance;
}

bool Quaternion::ComponentsWithin(const Quaternion& o, float tolerance) const
{
    return IsWithinTolerance(w, o.w, tolerance) && IsWithinTolerance(x, o.x, tolerance) &&
           IsWithinTolerance(y, o.y, tolerance) && IsWithinTolerance(z, o.z, tolerance);
}

void Quaternion::SetFromAxisAngle(const Vec3& axis, float angle)
{
    const float half = angle / 2.0f;
    const float s = FloatSin(half);
    w = FloatCos(half);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
}

bool Quaternion::RotateByVector(const Vec3& r)
{
    const float len2 = r.LengthSquared();
    // A near-zero r has no usable direction, and r / len would divide by about zero.
    if (len2 < mathconst::kMinSquaredLength) return false;
    const float len = FloatSqrt(len2);
    Quaternion rotation;
    // The length serves as divisor and as angle: r = (0, 0, 1.5708) gives the axis (0, 0, 1) and a
    // quarter turn.
    rotation.SetFromAxisAngle(r / len, len);
    *this = rotation * *this;
    return true;
}

// The product qz(a) · qy(c) · qx(b) multiplied out, so a vector is turned about x first and about
// z last. With b = c = 0 it shrinks to w = cos(a/2), z = sin(a/2).
void Quaternion::SetFromEuler(float a, float b, float c)
{
    const float sa = FloatSin(a / 2.0f), ca = FloatCos(a / 2.0f);
    const float sb = FloatSin(b / 2.0f), cb = FloatCos(b / 2.0f);
    const float sc = FloatSin(c / 2.0f), cc = FloatCos(c / 2.0f);
    w = cb * ca * cc + sb * sc * sa;
    x = sb * ca * cc - cb * sc * sa;
    y = ca * cb * sc + sa * sb * cc;
    z = sa * cb * cc - ca * sb * sc;
}

float Quaternion::GetYaw() const
{
    // The direction of the rotated x axis within the xy plane. Both arguments grow with the
    // squared length, so a scaled quaternion gives the same angle; w = z = 0.7071 gives atan2(1,
    // 0), a quarter turn.
    return FloatAtan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z);
}

float Quaternion::GetRoll() const
{
    return FloatAtan2(2.0f * (w * x + y * z), w * w - x * x - y * y + z * z);
}

float Quaternion::GetPitch() const
{
    // Minus the z component of the rotated x axis. Unlike the two atan2 getters, this needs unit
    // length.
    return FloatAsin(std::clamp(2.0f * (w * y - x * z), -1.0f, 1.0f));
}

void Quaternion::ToEuler(float& p, float& q, float& r) const
{
    p = GetYaw();
    // The angle about x comes second, so the outputs go back into SetFromEuler in the same order.
    q = GetRoll();
    r = GetPitch();
}

void Quaternion::GetAxes(Vec3& xAxis, Vec3& yAxis, Vec3& zAxis) const
{
    xAxis = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
    yAxis = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
    zAxis = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
}

Vec3 Quaternion::Rotate(const Vec3& v) const
{
    Vec3 X, Y, Z;
    GetAxes(X, Y, Z);
    // Row i of R is (X_i, Y_i, Z_i).
    return {X.x * v.x + Y.x * v.y + Z.x * v.z, X.y * v.x + Y.y * v.y + Z.y * v.z, X.z * v.x + Y.z * v.y + Z.z * v.z};
}

// For orthonormal axes t = 4w² - 1. The branches pick a component whose square is at least 1/4, so
// s is at least 1 and k never divides by something near zero; the other three come from sums or
// differences of mirrored matrix entries.
void Quaternion::SetFromAxesUnnormalized(const Vec3& X, const Vec3& Y, const Vec3& Z)
{
    const float t = X.x + Y.y + Z.z;
    if (t >= 0.0f) {
        const float s = FloatSqrt(t + 1.0f);
        const float k = 0.5f / s;
        w = s / 2.0f;
        x = k * (Y.z - Z.y);
        y = k * (Z.x - X.z);
        z = k * (X.y - Y.x);
    } else if (X.x >= Y.y && X.x >= Z.z) {
        // The root is of 4x². A half turn about x has the diagonal 1, -1, -1, so t = -1, s = 2, k
        // = 0.25, x = 1 and the rest 0.
        const float s = FloatSqrt(X.x - (Y.y + Z.z) + 1.0f);
        const float k = 0.5f / s;
        x = s / 2.0f;
        y = k * (X.y + Y.x);
        z = k * (X.z + Z.x);
        w = k * (Y.z - Z.y);
    } else if (Y.y >= Z.z) {
        const float s = FloatSqrt(Y.y - (X.x + Z.z) + 1.0f);
        const float k = 0.5f / s;
        y = s / 2.0f;
        z = k * (Y.z + Z.y);
        x = k * (X.y + Y.x);
        w = k * (Z.x - X.z);
    } else {
        const float s = FloatSqrt(Z.z - (X.x + Y.y) + 1.0f);
        const float k = 0.5f / s;
        z = s / 2.0f;
        x = k * (X.z + Z.x);
        y = k * (Y.z + Z.y);
        w = k * (X.y - Y.x);
    }
}

void Quaternion::SetFromAxes(const Vec3& X, const Vec3& Y, const Vec3& Z)
{
    SetFromAxesUnnormalized(X, Y, Z);
    Normalize();
}

// q and -q are the same rotation; this picks the sign nearer the reference. A dot product of
// exactly 0 leaves q as it is.
Quaternion Quaternion::AlignHemisphere(const Quaternion& q, const Quaternion& reference)
{
    return q.Dot(reference) < 0.0f ? Scale(q, -1.0f) : q;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t)
{
    Quaternion b = bIn;
    float cosTheta = a.Dot(b);
    if (cosTheta < 0.0f) {
        b = Scale(b, -1.0f);
        cosTheta = -cosTheta;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal inputs keep the linear weights, because sinTheta would be close to 0. The test
    // also keeps a cosine rounded above 1 away from the arc cosine.
    if (1.0f - cosTheta > mathconst::kTolerance) {
        const float theta = FloatAcos(cosTheta);
        const float sinTheta = FloatSin(theta);
        const float sa = FloatSin((1.0f - t) * theta) / sinTheta;
        const float sb = FloatSin(t * theta) / sinTheta;
        // A weight outside [0, 1], as t outside that range can give, falls back to its linear
        // value. Within range, theta = 60 degrees and t = 0.5 give both weights 0.5 / 0.866 =
        // 0.577.
        wa = (sa >= 0.0f && sa <= 1.0f) ? sa : 1.0f - t;
        wb = (sb >= 0.0f && sb <= 1.0f) ? sb : t;
    }
    return {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
}

bool Quaternion::ApproxEqual(const Quaternion& a, const Quaternion& b)
{
    return a.ComponentsWithin(AlignHemisphere(b, a), mathconst::kTolerance);
}

bool Quaternion::IsIdentity(const Quaternion& q)
{
    // There is no hemisphere alignment here, unlike in ApproxEqual, so (-1, 0, 0, 0) answers
    // false.
    return q.ComponentsWithin(Identity(), mathconst::kTolerance);
}

void Quaternion::Serialize(Archive& archive)
{
    SerializeFloat32(archive, w);
    SerializeFloat32(archive, x);
    SerializeFloat32(archive, y);
    SerializeFloat32(archive, z);
}
