// Render space and the process-wide transform setters every draw goes through.
//
// World positions are block-local; the renderer draws relative to a render origin whose
// block displacement from the viewer's block is added to world translations. The engine
// works with z up, the device with y up: the setters here keep engine-form copies of the
// current matrices for the rest of the renderer and hand device-form ones to the current
// render device (none: the state is still kept). Projection matrices are built in device
// form. Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/shared/position/Position.h"

// The process-wide render state. Matrices: 16 floats, row by row, row vectors.
struct SceneTransformState {
    Position viewerPosition;           // the current camera's; the reference of displacements
    CellLocation renderOrigin;         // as last passed to SetRenderOrigin
    Vec3 renderOriginOffset;           // viewer block to render-origin block
    RenderMatrix currentWorld{};       // engine form, origin applied
    RenderMatrix currentView{};        // engine form
    RenderMatrix currentProjection{};  // device form
    RenderMatrix savedWorld{};
    RenderMatrix savedView{};
    RenderMatrix savedProjection{};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float aspect = 0.0f;
    float fieldOfView = 0.0f;          // vertical, degrees
    float fieldOfViewTimesAspect = 0.0f;
    bool orthographic = false;
};

SceneTransformState& GetSceneTransformState();
// Back to the zeroed start state (tests).
void ResetSceneTransformState();

// ---- render origin ----------------------------------------------------------------------

// The camera set-up makes its position the reference of every displacement.
void SetViewerPosition(const Position& position);
// Makes the position's block the render origin: same block or an invalid location (0, 0, 0);
// another block of the same region and instance 160 units per block; another region or
// instance (-2000, -2000, -2000), far out of view.
void SetRenderOrigin(const CellLocation& position);
// Copies the current world, view and projection into the saved set.
void SaveTransforms();
void RestoreSavedTransforms();

// ---- pixels, clip space and view rays -----------------------------------------------------

// Pixel corners to pixel centres: cx = 2x/w - 1 - 1/w, cy = 1 - 2y/h - 1/h.
void PixelToClip(float x, float y, float width, float height, float& cx, float& cy);
// The exact inverse of PixelToClip.
void ClipToPixel(float cx, float cy, float width, float height, float& x, float& y);
// The same over the current device's viewport (a 1×1 viewport without a device).
void ViewportPixelToClip(float x, float y, float& cx, float& cy);
// Truncates toward zero after moving each value 0.000001 away from zero.
void ViewportClipToPixel(float cx, float cy, std::int32_t& x, std::int32_t& y);
// The world direction (engine axes, not normalised) of the view ray through a clip point.
Vec3 ScreenToWorldVector(float cx, float cy);
// The same, normalised and in device axes (y up).
Vec3 ScreenToWorldDirection(float cx, float cy);
// Projects a render-space point (engine axes) through the device's world, view and
// projection. False behind a perspective camera (depth clamped at 0.0002) or, when
// testBounds is set, outside the screen by more than margin; the result is written always.
bool WorldToScreen(const Vec3& point, Vec3& out, bool testBounds, float margin);
// A local point through an engine-form local matrix and the device's view and projection.
Vec3 ProjectLocalPoint(const RenderMatrix& local, const Vec3& point);

// ---- the world view's camera ---------------------------------------------------------------

// What the main world view was last drawn through. Whoever places labels over the world between
// frames projects with it: by then the device's transforms are another draw's (the interface's,
// a preview's), or no device is current at all.
struct WorldViewCamera {
    bool valid = false;
    Position viewer;            // the camera's position, the reference of block displacements
    RenderMatrix view{};        // engine form
    RenderMatrix projection{};  // device form
    bool orthographic = false;
    // The view's viewport in pixels.
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};

// Keeps the current viewer position, view, projection and the current device's viewport as the
// world view's camera; the main view calls it after making its camera current.
void RememberWorldViewCamera();
const WorldViewCamera& GetWorldViewCamera();
// Projects a point given in the position's own block coordinates (its frame's origin and
// orientation) through the world view's camera, as WorldToScreen does with the device's
// transforms; false without a remembered camera, behind it, or off screen by more than margin.
bool ProjectThroughWorldViewCamera(const Position& at, const Vec3& point, float margin, Vec3& out);
// The world direction (engine axes, not normalised) of the world view camera's ray through a clip
// point, as ScreenToWorldVector gives it for the device's transforms; false without a remembered
// camera.
bool WorldViewCameraRay(float cx, float cy, Vec3& out);

// ---- scene math ---------------------------------------------------------------------------

// Squared distance from a point to the box's farthest corner. Inline: a moving camera's
// distance refresh asks it of every object of the scene.
inline float BoxFarthestDistanceSquared(const Vec3& boxMin, const Vec3& boxMax, const Vec3& point)
{
    const auto axis = [](float lo, float hi, float p) {
        const float d = std::max(std::fabs(p - lo), std::fabs(hi - p));
        return d * d;
    };
    return axis(boxMin.x, boxMax.x, point.x) + axis(boxMin.y, boxMax.y, point.y) + axis(boxMin.z, boxMax.z, point.z);
}
// Divides by the largest component (x, y, z in that order); the zero vector stays.
void ScaleByLargestComponent(Vec3& v);

// ---- transform setters --------------------------------------------------------------------

// Exchanges the y and z axes of an engine-form matrix in place (the fourth column stays).
void ToDeviceForm(RenderMatrix& m);
// A box of mesh data (device axes, the height second) in the engine's axes (the height third),
// as a scene object's local bounds are kept.
BoundingBox DeviceBoxToEngineAxes(const BoundingBox& deviceBox);
void SetDeviceWorldMatrix(const RenderMatrix& engineWorld);
void SetDeviceViewMatrix(const RenderMatrix& engineView);
// Adds the render-origin offset to the translation first: for world-relative matrices.
void SetWorldTransform(const RenderMatrix& engineWorld);
void SetIdentityTransforms();
// Rows 0-2 (A.x, B.x, C.x, 0), (A.y, B.y, C.y, 0), (A.z, B.z, C.z, 0); row 3 (-E·A, -E·B, -E·C, 1).
void SetViewFromAxes(const Vec3& eye, const Vec3& a, const Vec3& b, const Vec3& c);
// Left-handed, depth 0 at near and 1 at far; the vertical field of view in degrees.
void SetPerspectiveProjection(float nearDistance, float farDistance, float aspect, float fieldOfViewDegrees);
// For screenshot tiles: reaches the device only, the projection state stays.
void SetOffCenterPerspectiveProjection(float left, float right, float top, float bottom, float nearDistance,
                                       float farDistance);
void SetOrthoProjection(float nearDistance, float farDistance, float height, float aspect);
// Box corners in device axes (shadow maps).
void SetOrthoBoxProjection(const Vec3& boxMin, const Vec3& boxMax);

// ---- frustum --------------------------------------------------------------------------------

struct FrustumPlanes {
    // left, right, bottom, top, near (no far plane); (a, b, c) of unit length, engine axes,
    // inside on the positive side.
    std::array<std::array<float, 4>, 5> planes{};
    std::uint32_t count = 0;
    Vec3 eye;

    // From device-form view and projection matrices.
    void Build(const Vec3& eyePosition, const RenderMatrix& view, const RenderMatrix& projection);
    // False once a plane puts the point more than 0.0002 outside.
    bool ContainsPoint(const Vec3& p) const;
    // 0 outside, 1 crossing (or touching from inside), 2 fully inside.
    int ClassifyBox(const Vec3& boxMin, const Vec3& boxMax) const;
};

// ---- per frame ------------------------------------------------------------------------------

// The first graphics work of a frame: recover a lost device, balance render-resource memory,
// apply changed graphics options.
void GraphicsFrameTick();
// The resource memory governor's per-frame step (installed by its owner; none by default).
using RenderMemoryBalancer = void (*)(bool forced);
void SetRenderMemoryBalancer(RenderMemoryBalancer balancer);
bool HasRenderMemoryBalancer() noexcept;
