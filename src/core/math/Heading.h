// Heading: a compass direction in degrees, 0 along +y (north), 90 along +x (east),
// growing clockwise seen from above.
//
// Every operation except Set leaves the value in [0, 360): fmod by 360, plus 360 when
// negative, and 0 when rounding makes that 360 or more. Comparisons are tolerant and
// go the short way round the circle, so 359.999 equals 0.001.
#pragma once

#include "core/math/MathConstants.h"
#include "core/string/RefString.h"
#include <cstdint>

class Archive;

class Heading {
public:
    enum Unit : int { Degrees = 0, Radians = 1 };

    constexpr Heading() = default;
    // Unit 1 means radians; any other unit means degrees.
    explicit Heading(float value, int unit = Degrees) { SetValue(value, unit); }

    static float Normalize(float degrees);
    void Normalize() { m_degrees = Normalize(m_degrees); }

    void SetDegrees(float degrees) { m_degrees = Normalize(degrees); }
    void SetRadians(float radians) { m_degrees = Normalize(radians * mathconst::kDegreesPerRadian); }
    // Stores the value as it is, without normalising.
    void Set(float raw) { m_degrees = raw; }

    float GetDegrees() const { return m_degrees; }
    // (-180, 180]
    float GetSigned() const { return m_degrees > 180.0f ? m_degrees - 360.0f : m_degrees; }
    float ToRadians() const { return m_degrees * mathconst::kRadiansPerDegree; }
    float ToSignedRadians() const;

    Heading& operator+=(float degrees)
    {
        m_degrees = Normalize(m_degrees + degrees);
        return *this;
    }
    Heading& operator-=(float degrees)
    {
        m_degrees = Normalize(m_degrees - degrees);
        return *this;
    }
    Heading& operator+=(const Heading& o) { return *this += o.m_degrees; }
    Heading& operator-=(const Heading& o) { return *this -= o.m_degrees; }
    Heading operator+(const Heading& o) const
    {
        Heading h = *this;
        h += o;
        return h;
    }
    Heading operator-(const Heading& o) const
    {
        Heading h = *this;
        h -= o;
        return h;
    }
    Heading operator+(float degrees) const
    {
        Heading h = *this;
        h += degrees;
        return h;
    }
    Heading operator-(float degrees) const
    {
        Heading h = *this;
        h -= degrees;
        return h;
    }

    // x = factor · GetSigned(x), normalised.
    void Scale(float factor) { m_degrees = Normalize(factor * GetSigned()); }
    // This heading becomes `other` scaled by `factor`.
    void SetScaled(const Heading& other, float factor) { m_degrees = Normalize(factor * other.GetSigned()); }
    // |GetSigned()|, normalised.
    Heading AbsSigned() const;

    // From `from` towards `to` along the shorter arc.
    static Heading Lerp(const Heading& from, const Heading& to, float t);

    // True when tolerance > |GetSigned(normalised(this - other))| (strictly), so a
    // tolerance of 0 makes nothing equal.
    bool ApproxEquals(const Heading& other, float tolerance) const;
    bool ApproxEquals(const Heading& other) const { return ApproxEquals(other, DefaultTolerance()); }
    bool IsZero() const { return ApproxEquals(Zero()); }

    // One byte of 256 steps per turn; 359.5 degrees and above wrap to 0.
    std::uint8_t ToByte() const;
    static Heading FromByte(std::uint8_t b);

    // The float as 4 raw bytes (read back as stored).
    void Serialize(Archive& archive);
    // One byte as ToByte / FromByte; reading normalises.
    void SerializeAsByte(Archive& archive);

    // 16-point compass text: "N", "NNE", "NE", "ENE", "E", ...
    RefString ToCompassText() const;

    // The process-wide zero heading and default tolerance (0.0002 radians in degrees).
    static const Heading& Zero();
    static float DefaultTolerance() { return mathconst::kHeadingTolerance; }

private:
    void SetValue(float value, int unit)
    {
        m_degrees = Normalize(unit == Radians ? value * mathconst::kDegreesPerRadian : value);
    }

    float m_degrees = 0.0f;
};
