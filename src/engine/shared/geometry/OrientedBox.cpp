/*
 * Turns an axis-aligned box and a placement into half extents around a frame, and back into
 * corners or stored data. Reading rebuilds the box through the scaled SetFromBox.
 */
#include "engine/shared/geometry/OrientedBox.h"

#include "core/serialize/Archive.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/ScaledTransform.h"

void OrientedBox::SetFromBox(const BoundingBox& box, const Frame& f)
{
    frame = f;
    const Vec3 centre = box.Center();
    // A box centred on its origin has min = -max, so max already is the half size and the origin
    // stays. A box spanning 0..4 on x gets half size 2, and its origin moves 2 along the turned x
    // axis.
    if (centre.ApproxEquals(Vec3(), mathconst::kTolerance)) {
        halfExtents = box.max;
        return;
    }
    halfExtents = (box.max - box.min) / 2.0f;
    frame.origin = f.origin + f.rotation.Rotate(centre);
}

void OrientedBox::SetFromBox(const BoundingBox& box, const ScaledTransform& t)
{
    frame.rotation = t.rotation;
    frame.origin = t.origin;
    const Vec3 centre = box.Center();
    if (centre.ApproxEquals(Vec3(), mathconst::kTolerance)) {
        halfExtents = box.max.Times(t.scale);
        return;
    }
    halfExtents = (box.max - box.min).Times(t.scale) / 2.0f;
    frame.origin = t.origin + centre.Times(t.scale);
}

void OrientedBox::GetCorners(std::vector<Vec3>& corners) const
{
    const BoundingBox local(-halfExtents, halfExtents);
    std::vector<Vec3> raw;
    raw.reserve(8);
    local.GetCorners(raw);
    for (const Vec3& c : raw)
        corners.push_back(frame.LocalToGlobalPoint(c));
}

void OrientedBox::Serialize(Archive& archive)
{
    BoundingBox box(-halfExtents, halfExtents);
    ScaledTransform t(frame);
    box.min.Serialize(archive);
    box.max.Serialize(archive);
    t.origin.Serialize(archive);
    t.scale.Serialize(archive);
    t.rotation.Serialize(archive);
    // The members change only after every field was read without error; writing leaves them alone.
    if (archive.IsReading() && !archive.IsInError()) SetFromBox(box, t);
}
