// Matrix: the 4 x 4 float operations the particle core's simulation shares. Vectors are row
// vectors and a matrix is stored by rows with its translation in the fourth row, as the core's
// transforms are. Sines, cosines and roots are taken in double precision and kept as floats.
#pragma once

#include <array>

using CoreVec3 = std::array<float, 3>;
using CoreMat4 = std::array<float, 16>;

struct Matrix {
    static void SetIdentity(CoreMat4& m);
    // The identity with that translation.
    static void SetTranslation(CoreMat4& m, float x, float y, float z);
    static void Copy(CoreMat4& to, const CoreMat4& from) { to = from; }
    // (x, y, z, w) times the matrix.
    static std::array<float, 4> TransformPoint4(const std::array<float, 4>& v, const CoreMat4& m);
    // (x, y, z, 1) times the matrix, first three components.
    static CoreVec3 TransformPoint(const CoreVec3& v, const CoreMat4& m);
    // (x, y, z) times the upper 3 x 3.
    static CoreVec3 Rotate3(const CoreVec3& v, const CoreMat4& m);
    // Only the upper 3 x 3 of m is written. An axis of length 0 is used as it is.
    static void FromAxisAngle(CoreMat4& m, const CoreVec3& axis, float angle);
    static void FromAngles(CoreMat4& m, float a, float b, float c);

    static CoreVec3 Translation(const CoreMat4& m) { return {m[12], m[13], m[14]}; }
    static float Length(const CoreVec3& v);
    // The vector over its length; a zero-length vector stays as it is.
    static CoreVec3 Normalised(const CoreVec3& v);
};
