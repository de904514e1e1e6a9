// Vec2: two 32-bit floats x, y; a horizontal direction or a screen-space pair.
#pragma once

#include "core/math/MathConstants.h"

class Heading;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return FloatSqrt(LengthSquared()); }

    // Keeps the length L and points the vector along the heading (0 = +y, 90 = +x):
    // x = sin(h)·L, y = cos(h)·L.
    void SetDirection(const Heading& heading);
};
