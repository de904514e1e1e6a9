#include "engine/client/render/scene/objects/SceneObjectGeometry.h"

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"

Ray ObjectSpaceSegment(const Matrix4& drawMatrix, const Ray& segment, float maximumLength)
{
    const Matrix4 inverse = InvertOrIdentity(drawMatrix);
    Ray local = MakeRaySegment(inverse.TransformPointProjective(segment.origin),
                               inverse.TransformPointProjective(segment.End()));
    if (local.length > maximumLength) local.length = maximumLength;
    return local;
}

OrientedBox MeshProjectionBox(const MeshProjection& projection, const BoundingBox& box)
{
    const Vec3 min = box.min - projection.displacement;
    const Vec3 max = box.max - projection.displacement;
    const Vec3& s = projection.scale;
    const Vec3 half = (max - min) * 0.5f;
    const Vec3 centre = ((min + max) * 0.5f - projection.frame.origin);
    OrientedBox out;
    out.halfExtents = {half.x / s.x, half.y / s.y, half.z / s.z};
    out.frame.rotation = projection.frame.rotation.Conjugate();
    out.frame.origin = projection.frame.GlobalToLocalVector({centre.x / s.x, centre.y / s.y, centre.z / s.z});
    return out;
}

void PlaceProjectedVertices(const MeshProjection& projection, Buffer<float>& vertices, std::uint32_t first)
{
    const Frame& frame = projection.frame;
    for (std::uint32_t i = first; i + 6 <= vertices.Count(); i += 6) {
        const Vec3 point{vertices[i] * projection.scale.x, vertices[i + 1] * projection.scale.y,
                         vertices[i + 2] * projection.scale.z};
        const Vec3 placed = frame.LocalToGlobalVector(point) + frame.origin + projection.displacement;
        const Vec3 normal = frame.LocalToGlobalVector({vertices[i + 3], vertices[i + 4], vertices[i + 5]});
        vertices[i] = placed.x, vertices[i + 1] = placed.y, vertices[i + 2] = placed.z;
        vertices[i + 3] = normal.x, vertices[i + 4] = normal.y, vertices[i + 5] = normal.z;
    }
}

void DrawOriginMarker(const Matrix4& world, float radius, const std::array<float, 4>& colour)
{
    SetDeviceWorldMatrix(RenderMatrixFromMatrix4(world));
    DebugDraw::Sphere(Vec3{}, radius, colour, false, false, true, true);
}
