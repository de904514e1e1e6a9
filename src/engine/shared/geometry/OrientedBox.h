// OrientedBox: a box of the given half extents centred on a frame's origin and turned
// by its rotation.
#pragma once

#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/geometry/Frame.h"

class Archive;
class BoundingBox;
class ScaledTransform;

class OrientedBox {
public:
    Vec3 halfExtents;
    Frame frame;

    OrientedBox() = default;

    // The box placed by the frame; a box not centred on its origin moves the origin to
    // its (rotated) centre.
    void SetFromBox(const BoundingBox& box, const Frame& f);
    // The same for a scaled transform: the centre offset is scaled but not rotated.
    void SetFromBox(const BoundingBox& box, const ScaledTransform& t);
    // The eight corners in BoundingBox::GetCorners order, placed by the frame.
    void GetCorners(std::vector<Vec3>& corners) const;
    // Min corner, max corner, origin, scale (written as 1, 1, 1) and rotation; reading
    // places the stored box with the stored scaled transform.
    void Serialize(Archive& archive);
};
