// Matrix4: a 4x4 float matrix for row vectors (a point p maps to p·M), stored row by row.
// For a rigid placement rows 0 to 2 hold the rotated x, y and z axes with 0 in the fourth
// column and row 3 holds the origin with a 1.
#pragma once

#include "core/math/Vec3.h"

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4 Identity() { return {}; }
    // A rigid placement: the three axes as rows 0 to 2, the origin as row 3.
    static Matrix4 Placement(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& origin)
    {
        Matrix4 m;
        m.SetRow(0, x, 0.0f);
        m.SetRow(1, y, 0.0f);
        m.SetRow(2, z, 0.0f);
        m.SetRow(3, origin, 1.0f);
        return m;
    }

    Vec3 Row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void SetRow(int i, const Vec3& v, float fourth)
    {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
        m[i][3] = fourth;
    }

    // this · o
    Matrix4 operator*(const Matrix4& o) const;
    bool operator==(const Matrix4& o) const;

    // The full inverse by cofactors and determinant; a zero determinant gives the identity.
    Matrix4 Inverse() const;

    // p·M with w = 1, divided by the resulting w (p · fourth column + M[3][3]).
    Vec3 TransformPointProjective(const Vec3& p) const;
};
