/*
 * Builds and applies the simulation's transforms. Component j of a result sums v[i] * m[4 * i +
 * j], so each row of the matrix is the image of one axis. TransformPoint goes through
 * TransformPoint4 with w = 1, while Rotate3 leaves the translation out. The two rotation builders
 * fill nine entries only, so a caller that needs the rest sets the identity first.
 */
#include "engine/client/render/particle/core/CoreMatrix.h"

#include <cmath>

void Matrix::SetIdentity(CoreMat4& m)
{
    m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void Matrix::SetTranslation(CoreMat4& m, float x, float y, float z)
{
    SetIdentity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

std::array<float, 4> Matrix::TransformPoint4(const std::array<float, 4>& v, const CoreMat4& m)
{
    std::array<float, 4> out{};
    for (int j = 0; j < 4; ++j)
        out[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j];
    return out;
}

CoreVec3 Matrix::TransformPoint(const CoreVec3& v, const CoreMat4& m)
{
    const auto p = TransformPoint4({v[0], v[1], v[2], 1.0f}, m);
    return {p[0], p[1], p[2]};
}

CoreVec3 Matrix::Rotate3(const CoreVec3& v, const CoreMat4& m)
{
    CoreVec3 out{};
    for (int j = 0; j < 3; ++j)
        out[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j];
    return out;
}

// With axis (0, 1, 0) and a quarter turn, c is 0, s and t are 1, and Rotate3 sends (1, 0, 0) to
// (0, 0, 1). A zero axis leaves cos(angle) on the diagonal and zeros around it.
void Matrix::FromAxisAngle(CoreMat4& m, const CoreVec3& axis, float angle)
{
    const CoreVec3 n = Normalised(axis);
    const float x = n[0], y = n[1], z = n[2];
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float t = 1.0f - c;
    m[0] = c + x * x * t;
    m[1] = x * y * t - z * s;
    m[2] = x * z * t + y * s;
    m[4] = x * y * t + z * s;
    m[5] = c + y * y * t;
    m[6] = y * z * t - x * s;
    m[8] = x * z * t - y * s;
    m[9] = y * z * t + x * s;
    m[10] = c + z * z * t;
}

// For row vectors this is the turn by a about x, then b about y, then c about z; the order
// matters.
void Matrix::FromAngles(CoreMat4& m, float a, float b, float c)
{
    const double ca = std::cos(static_cast<double>(a)), sa = std::sin(static_cast<double>(a));
    const double cb = std::cos(static_cast<double>(b)), sb = std::sin(static_cast<double>(b));
    const double cc = std::cos(static_cast<double>(c)), sc = std::sin(static_cast<double>(c));
    m[0] = static_cast<float>(cb * cc);
    m[1] = static_cast<float>(-cb * sc);
    m[2] = static_cast<float>(sb);
    m[4] = static_cast<float>(ca * sc + sa * sb * cc);
    m[5] = static_cast<float>(ca * cc - sa * sb * sc);
    m[6] = static_cast<float>(-sa * cb);
    m[8] = static_cast<float>(sa * sc - ca * sb * cc);
    m[9] = static_cast<float>(sa * cc + ca * sb * sc);
    m[10] = static_cast<float>(ca * cb);
}

float Matrix::Length(const CoreVec3& v)
{
    return static_cast<float>(std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                                        static_cast<double>(v[2]) * v[2]));
}

CoreVec3 Matrix::Normalised(const CoreVec3& v)
{
    const float l = Length(v);
    // Dividing by a zero length would give NaN components.
    if (l == 0.0f) return v;
    return {v[0] / l, v[1] / l, v[2] / l};
}
