// Quaternion: a rotation as four 32-bit floats w, x, y, z (w the scalar part; identity
// 1, 0, 0, 0). Angles are radians. The rotation matrix R below acts on column vectors;
// its columns are the images of the x, y and z axes.
//
// Euler angles: yaw about z, then roll about y, then pitch about x (Hamilton product,
// w first); SetFromEuler and ToEuler are each other's inverse away from the poles.
#pragma once

#include "core/math/MathConstants.h"
#include "core/math/Vec3.h"

class Archive;

struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}
    static constexpr Quaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr bool operator==(const Quaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
    // Hamilton product: (this · o) rotates by o first, then by this.
    constexpr Quaternion operator*(const Quaternion& o) const
    {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    constexpr Quaternion Conjugate() const { return {w, -x, -y, -z}; }
    constexpr float Dot(const Quaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    constexpr float LengthSquared() const { return w * w + x * x + y * y + z * z; }

    // Divides by the length; false (and no change) when the squared length is at most
    // 3.9999996e-8.
    bool Normalize();
    Quaternion Normalized() const
    {
        Quaternion q = *this;
        q.Normalize();
        return q;
    }
    bool IsFinite() const;
    // Finite and of unit length: |w² + x² + y² + z² - 1| <= 0.0002.
    bool IsValid() const;
    // Every component within `tolerance` of the other's (no hemisphere alignment).
    bool ComponentsWithin(const Quaternion& o, float tolerance) const;

    // w = cos(angle/2), (x, y, z) = axis · sin(angle/2); the axis must be unit length.
    void SetFromAxisAngle(const Vec3& axis, float angle);
    // Applies the rotation of angle |r| about r/|r| after this one; false (no change)
    // when |r|² < 3.9999996e-8.
    bool RotateByVector(const Vec3& r);
    // a = yaw (about z), b = pitch (about x), c = roll (about y).
    void SetFromEuler(float a, float b, float c);
    // (yaw, pitch about x, roll about y). The asin argument is clamped to [-1, 1] so that a
    // rotation a rounding step beyond the pole still splits into finite angles.
    void ToEuler(float& p, float& q, float& r) const;
    float GetYaw() const;
    float GetRoll() const;  // the angle about x
    float GetPitch() const; // the angle about y

    Vec3 Rotate(const Vec3& v) const;
    void GetAxes(Vec3& xAxis, Vec3& yAxis, Vec3& zAxis) const;
    // The rotation whose matrix has these columns, normalised.
    void SetFromAxes(const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis);
    // The same without the final normalisation.
    void SetFromAxesUnnormalized(const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis);

    // a · conjugate(b)
    static Quaternion MultiplyConjugate(const Quaternion& a, const Quaternion& b) { return a * b.Conjugate(); }
    // q negated when q · reference < 0.
    static Quaternion AlignHemisphere(const Quaternion& q, const Quaternion& reference);
    static constexpr Quaternion Scale(const Quaternion& q, float s) { return {q.w * s, q.x * s, q.y * s, q.z * s}; }
    // Spherical interpolation along the shorter arc; not renormalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // w, x, y, z as four 4-byte floats.
    void Serialize(Archive& archive);

    // b aligned to a's hemisphere, then every component within 2e-4.
    static bool ApproxEqual(const Quaternion& a, const Quaternion& b);
    static bool IsIdentity(const Quaternion& q);
};
