#include "engine/shared/geometry/ScaledTransform.h"

#include <cmath>

namespace {

bool ScaleAllNear(const Vec3& s, float value)
{
    return IsWithinTolerance(s.x, value, mathconst::kTolerance) &&
           IsWithinTolerance(s.y, value, mathconst::kTolerance) && IsWithinTolerance(s.z, value, mathconst::kTolerance);
}

} // namespace

void ScaledTransform::ToMatrix(Matrix4& m, bool applyScale) const
{
    Vec3 X, Y, Z;
    rotation.GetAxes(X, Y, Z);
    if (applyScale) {
        X *= scale.x;
        Y *= scale.y;
        Z *= scale.z;
    }
    m.SetRow(0, X, 0.0f);
    m.SetRow(1, Y, 0.0f);
    m.SetRow(2, Z, 0.0f);
    m.SetRow(3, origin, 1.0f);
}

bool ScaledTransform::GlobalToLocalPoint(const Vec3& p, Vec3& local) const
{
    if (ScaleAllNear(scale, 1.0f)) {
        // Rigid inverse: the transpose of the rotation and the origin taken back through it.
        Vec3 X, Y, Z;
        rotation.GetAxes(X, Y, Z);
        Matrix4 inv;
        inv.m[0][0] = X.x, inv.m[0][1] = Y.x, inv.m[0][2] = Z.x, inv.m[0][3] = 0.0f;
        inv.m[1][0] = X.y, inv.m[1][1] = Y.y, inv.m[1][2] = Z.y, inv.m[1][3] = 0.0f;
        inv.m[2][0] = X.z, inv.m[2][1] = Y.z, inv.m[2][2] = Z.z, inv.m[2][3] = 0.0f;
        inv.m[3][0] = -origin.Dot(X), inv.m[3][1] = -origin.Dot(Y), inv.m[3][2] = -origin.Dot(Z), inv.m[3][3] = 1.0f;
        local = inv.TransformPointProjective(p);
        return true;
    }
    if (ScaleAllNear(scale, 0.0f)) {
        if (!p.ApproxEquals(origin, mathconst::kTolerance)) return false;
        local = p;
        return true;
    }
    Matrix4 m;
    ToMatrix(m, true);
    local = m.Inverse().TransformPointProjective(p);
    return true;
}

void ScaledTransform::Serialize(Archive& archive)
{
    origin.Serialize(archive);
    scale.Serialize(archive);
    rotation.Serialize(archive);
}
