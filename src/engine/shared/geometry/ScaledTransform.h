// ScaledTransform: a Frame with a scale per axis (origin, scale, rotation). The scale
// applies in the local axes before the rotation.
#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Matrix4.h"

class Archive;

class ScaledTransform {
public:
    Vec3 origin;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quaternion rotation;

    ScaledTransform() = default;
    explicit ScaledTransform(const Frame& f) : origin(f.origin), rotation(f.rotation) {}

    // Rows 0 to 2 the rotation's axes (times the scale when asked), row 3 the origin.
    void ToMatrix(Matrix4& m, bool applyScale) const;
    // World point to local point. False only for a collapsed (zero) scale and a point
    // away from the origin.
    bool GlobalToLocalPoint(const Vec3& p, Vec3& local) const;
    // Origin, scale, rotation.
    void Serialize(Archive& archive);
};
