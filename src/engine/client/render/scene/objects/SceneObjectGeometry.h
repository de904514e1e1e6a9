// The mesh queries the object kinds share: a render-space pick segment brought into an
// object's space, and the vertex projection that decals gather triangles with (a box given
// relative to one position is turned into an oriented box in the mesh's own space, and the
// vertex records the meshes append are placed back relative to that position).
#pragma once

#include <array>
#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/Ray.h"

class SceneMeshPort;
class SceneObject;
struct ShadowVolumeSource;

// The segment from the inverse of the drawing matrix, at most maximumLength long.
Ray ObjectSpaceSegment(const Matrix4& drawMatrix, const Ray& segment, float maximumLength);
// The same segment in the space of the object's mesh data, which keeps the device's axes (the
// height second, as the drawing matrix reaches the device): a mesh's ray test takes this one.
Ray MeshSpaceSegment(const Matrix4& drawMatrix, const Ray& segment, float maximumLength);

struct MeshProjection {
    Vec3 displacement; // from the caller's block to the owner's
    Frame frame;       // the owner's placement in its block
    Vec3 scale{1.0f, 1.0f, 1.0f};
};
// The box (relative to the caller's position) as the owner's meshes see it.
OrientedBox MeshProjectionBox(const MeshProjection& projection, const BoundingBox& box);
// Places the six-float records from index `first` on back relative to the caller's position.
void PlaceProjectedVertices(const MeshProjection& projection, Buffer<float>& vertices, std::uint32_t first);

// The object's draw matrix (its world matrix relative to the render origin's block) becomes
// the device's world transform: the owners' meshes are local to the object.
void ApplyRenderWorldMatrix(const SceneObject& object);

// A sphere of the radius at the origin of the world matrix (depth test and write off).
void DrawOriginMarker(const Matrix4& world, float radius, const std::array<float, 4>& colour);

// A mesh level's shadow edge data; null without a mesh, a level or edge data.
const ShadowEdgeMeshView* ShadowEdgesOfLevel(const SceneMeshPort* mesh, std::int32_t level);
// Queues one mesh level's volume through the installed sink; false without a sink or edges.
bool QueueMeshShadowVolume(const SceneMeshPort* mesh, std::int32_t level, const ShadowVolumeSource& source);
// The same volume built and drawn at once through the installed sink.
bool DrawMeshShadowVolumeNow(const SceneMeshPort* mesh, std::int32_t level, const ShadowVolumeSource& source);
// The request of an object for one light: its drawing matrix, the light and its distance in
// the current view (0 while fades are off); scale, flag and limit stay at their defaults.
ShadowVolumeSource MakeShadowVolumeSource(const SceneObject& object, const Vec3& lightPosition, float range,
                                          const float* colour);
