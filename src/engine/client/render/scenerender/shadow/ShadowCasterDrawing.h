// What every real-time shadow map does alike: drawing its casters, as depth-only occluders,
// through the camera that is current on the device, and the light-space box of a slice of the
// view frustum that a sun cascade covers. Main thread only.
#pragma once

#include "core/container/Buffer.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"

class SceneObject;
struct SceneCamera;

// Draws the candidates the current camera sees: those flagged 0x4000 at once with their own
// draw, the rest as occluders in one batch; a candidate not prepared in this frame is
// prepared first. Returns the number drawn as occluders.
std::uint32_t DrawShadowCasters(const Buffer<SceneObject*>& candidates);

// The box, in the light's space, of the camera frustum between near and far: square across
// the light's direction (first and third axes) with the slice's radius, so that it keeps its
// size as the camera turns; the second axis spans the transformed corners.
BoundingBox ComputeSliceBounds(const SceneCamera& camera, float nearDistance, float farDistance,
                               const Matrix4& lightMatrix);
