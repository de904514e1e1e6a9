/*
 * Geometry and device helpers shared by scene objects. Segments are carried from the drawn space
 * into object or mesh space, projections are turned into boxes and placed vertices, and world
 * matrices are handed to the device. Shadow volumes go from MakeShadowVolumeSource, which gathers
 * an object's values, through a mesh level's edges to the one registered sink.
 */
#include "engine/client/render/scene/objects/SceneObjectGeometry.h"

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

Ray ObjectSpaceSegment(const Matrix4& drawMatrix, const Ray& segment, float maximumLength)
{
    const Matrix4 inverse = InvertOrIdentity(drawMatrix);
    // Both ends are transformed, so the length comes out in object units: under a matrix that
    // scales by 2, a 10-unit segment becomes 5 long. The maximum is applied after that and is in
    // object units too.
    Ray local = MakeRaySegment(inverse.TransformPointProjective(segment.origin),
                               inverse.TransformPointProjective(segment.End()));
    if (local.length > maximumLength) local.length = maximumLength;
    return local;
}

Ray MeshSpaceSegment(const Matrix4& drawMatrix, const Ray& segment, float maximumLength)
{
    const Ray local = ObjectSpaceSegment(drawMatrix, segment, maximumLength);
    // Mesh space has y and z exchanged, so (1, 2, 3) becomes (1, 3, 2); the length is unaffected.
    return Ray(Vec3{local.origin.x, local.origin.z, local.origin.y},
               Vec3{local.direction.x, local.direction.z, local.direction.y}, local.length);
}

OrientedBox MeshProjectionBox(const MeshProjection& projection, const BoundingBox& box)
{
    const Vec3 min = box.min - projection.displacement;
    const Vec3 max = box.max - projection.displacement;
    const Vec3& s = projection.scale;
    const Vec3 half = (max - min) * 0.5f;
    const Vec3 centre = ((min + max) * 0.5f - projection.frame.origin);
    OrientedBox out;
    // No scale component may be zero, here or for the centre. A box from 0 to 4 in x under an x
    // scale of 2 gets a half extent of 1.
    out.halfExtents = {half.x / s.x, half.y / s.y, half.z / s.z};
    out.frame.rotation = projection.frame.rotation.Conjugate();
    out.frame.origin = projection.frame.GlobalToLocalVector({centre.x / s.x, centre.y / s.y, centre.z / s.z});
    return out;
}

void PlaceProjectedVertices(const MeshProjection& projection, Buffer<float>& vertices, std::uint32_t first)
{
    const Frame& frame = projection.frame;
    // Each vertex is six floats, position then normal, and first must be the start of one. An
    // incomplete tail is left alone: of 14 floats, the last two stay as they are. Vertices are
    // overwritten in place, so a second run would place them twice.
    for (std::uint32_t i = first; i + 6 <= vertices.Count(); i += 6) {
        const Vec3 point{vertices[i] * projection.scale.x, vertices[i + 1] * projection.scale.y,
                         vertices[i + 2] * projection.scale.z};
        const Vec3 placed = frame.LocalToGlobalVector(point) + frame.origin + projection.displacement;
        const Vec3 normal = frame.LocalToGlobalVector({vertices[i + 3], vertices[i + 4], vertices[i + 5]});
        vertices[i] = placed.x, vertices[i + 1] = placed.y, vertices[i + 2] = placed.z;
        vertices[i + 3] = normal.x, vertices[i + 4] = normal.y, vertices[i + 5] = normal.z;
    }
}

void ApplyRenderWorldMatrix(const SceneObject& object)
{
    // Must come before the update below, which needs the new world matrix.
    SetDeviceWorldMatrix(RenderMatrixFromMatrix4(object.drawMatrix));
    // The object shaders that work in view space read the model-to-view matrix.
    if (RenderDevice* device = GetCurrentRenderDevice()) device->UpdateWorldViewMatrix();
}

void DrawOriginMarker(const Matrix4& world, float radius, const std::array<float, 4>& colour)
{
    SetDeviceWorldMatrix(RenderMatrixFromMatrix4(world));
    DebugDraw::Sphere(Vec3{}, radius, colour, false, false, true, true);
}

namespace sceneobjectgeometry_detail {
ShadowVolumeSinkPort* g_shadowVolumeSink = nullptr;
} // namespace sceneobjectgeometry_detail

void SetShadowVolumeSink(ShadowVolumeSinkPort* sink)
{
    // Only the pointer is kept, so the sink must stay alive until it is replaced or cleared with
    // null.
    sceneobjectgeometry_detail::g_shadowVolumeSink = sink;
}

ShadowVolumeSinkPort* GetShadowVolumeSink()
{
    return sceneobjectgeometry_detail::g_shadowVolumeSink;
}

const ShadowEdgeMeshView* ShadowEdgesOfLevel(const SceneMeshPort* mesh, std::int32_t level)
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return mesh != nullptr && level >= 0 ? mesh->ShadowEdges(static_cast<std::uint32_t>(level)) : nullptr;
}

bool QueueMeshShadowVolume(const SceneMeshPort* mesh, std::int32_t level, const ShadowVolumeSource& source)
{
    ShadowVolumeSinkPort* sink = GetShadowVolumeSink();
    const ShadowEdgeMeshView* edges = ShadowEdgesOfLevel(mesh, level);
    // False means no sink, no edges for this level, or a refusal by the sink itself.
    return sink != nullptr && edges != nullptr && sink->Queue(*edges, source);
}

bool DrawMeshShadowVolumeNow(const SceneMeshPort* mesh, std::int32_t level, const ShadowVolumeSource& source)
{
    ShadowVolumeSinkPort* sink = GetShadowVolumeSink();
    const ShadowEdgeMeshView* edges = ShadowEdgesOfLevel(mesh, level);
    return sink != nullptr && edges != nullptr && sink->DrawNow(*edges, source);
}

ShadowVolumeSource MakeShadowVolumeSource(const SceneObject& object, const Vec3& lightPosition, float range,
                                          const float* colour)
{
    ShadowVolumeSource source;
    source.world = object.drawMatrix;
    // A null colour keeps the source's default; otherwise four floats are read.
    if (colour != nullptr)
        for (int i = 0; i < 4; ++i) source.colour[i] = colour[i];
    source.lightPosition = lightPosition;
    source.range = range;
    source.viewDistance =
        GetSceneFadeSettings().fadesOff ? 0.0f : object.ViewDistance(GetSceneCullStamps().viewIndex & 3u);
    return source;
}
