// Vec3: three 32-bit floats x, y, z, the vector and point type of the whole client.
//
// Arithmetic rounds to float after every step (no fused multiply-add), so sums of
// products come out the same on every build. The text form is "(%0.3f, %0.3f, %0.3f)"
// with "." as the decimal mark whatever the locale.
#pragma once

#include "core/math/MathConstants.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"

class Archive;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison; use ApproxEquals for the tolerance rule.
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }

    // Component-wise product.
    constexpr Vec3 Times(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return FloatSqrt(LengthSquared()); }
    // Divides by the length; a zero vector is left as it is and answers false.
    bool Normalize()
    {
        const float len = Length();
        if (!(len > 0.0f)) return false;
        x /= len;
        y /= len;
        z /= len;
        return true;
    }
    Vec3 Normalized() const
    {
        Vec3 v = *this;
        v.Normalize();
        return v;
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Every component within `tolerance` of the other's.
    bool ApproxEquals(const Vec3& o, float tolerance = mathconst::kTolerance) const
    {
        return IsWithinTolerance(x, o.x, tolerance) && IsWithinTolerance(y, o.y, tolerance) &&
               IsWithinTolerance(z, o.z, tolerance);
    }

    // x = sin(heading)·cos(elevation)·length, y = cos(heading)·cos(elevation)·length,
    // z = sin(elevation)·length; both angles in degrees.
    static Vec3 FromSpherical(float length, float headingDegrees, float elevationDegrees);

    // x, y, z as three 4-byte floats.
    void Serialize(Archive& archive);

    // "(%0.3f, %0.3f, %0.3f)", narrow and UTF-16.
    RefString ToText() const;
    RefWString ToWText() const;
    static RefString ToText(float ax, float ay, float az);
};
