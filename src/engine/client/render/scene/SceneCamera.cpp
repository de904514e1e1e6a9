/*
 * Applies a SceneCamera to the device and walks the tiles of an enlarged screenshot. The camera
 * parameters, tile state and surfaces pointer in scenecamera_detail are shared by the functions
 * here. BeginTiledScreenshot sizes the grid and sets the first tile; for each tile
 * ApplySceneCamera then picks the part of the view from tileX and tileY, and CaptureScreenshotTile
 * copies the pixels and moves those indices on. That order matters, because rendering and copying
 * must see the same indices.
 */
#include "engine/client/render/scene/SceneCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/property/PropertyValue.h"

namespace scenecamera_detail {

SceneCameraParameters g_parameters;
TiledScreenshotState g_tiles;
// Borrowed, not owned: nothing here deletes it, so its owner must pass null to
// SetScreenshotSurfaces before destroying the object.
ScreenshotSurfaces* g_surfaces = nullptr;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatR8G8B8 = 20;

float Lerp(float a, float b, float t)
{
    // t is not clamped, so a value outside 0 to 1 gives a result beyond a or b.
    return a + (b - a) * t;
}

} // namespace scenecamera_detail

using namespace scenecamera_detail;

SceneCameraParameters& GetSceneCameraParameters()
{
    return g_parameters;
}

TiledScreenshotState& GetTiledScreenshotState()
{
    return g_tiles;
}

void SetScreenshotSurfaces(ScreenshotSurfaces* surfaces)
{
    g_surfaces = surfaces;
}
bool HasScreenshotSurfaces() noexcept { return g_surfaces != nullptr; }

SceneCamera::SceneCamera()
{
    worldPosition = Position();
}

SceneCamera::SceneCamera(const SceneCamera& other)
{
    *this = other;
}

// Fields are copied by hand and the copy constructor relies on this operator, so a field added to
// SceneCamera must be added here too or copies will silently miss it.
SceneCamera& SceneCamera::operator=(const SceneCamera& other)
{
    cellLocation = other.cellLocation;
    transform = other.transform;
    right = other.right;
    forward = other.forward;
    up = other.up;
    position = other.position;
    worldPosition = other.worldPosition;
    orthographic = other.orthographic;
    nearDistance = other.nearDistance;
    farDistance = other.farDistance;
    fieldOfView = other.fieldOfView;
    orthoHeight = other.orthoHeight;
    boxWidth = other.boxWidth;
    boxHeight = other.boxHeight;
    return *this;
}

SceneCamera::~SceneCamera() = default;

bool SceneCamera::SetProperty(const PropertyValue& value)
{
    constexpr PropertyID kNear = 73, kFar = 1414, kFieldOfView = 1266, kOrthoHeight = 1265, kOrthographic = 1800;
    const PropertyID id = value.GetPropertyID();
    if (id == kOrthographic) {
        bool on = false;
        if (value.GetType() != PropertyType::Bool || !value.GetBool(on)) return false;
        orthographic = on;
        return true;
    }
    // The id selects the member to write; an unknown id leaves null, which the test below refuses
    // together with a wrong type.
    float* field = id == kNear           ? &nearDistance
                   : id == kFar          ? &farDistance
                   : id == kFieldOfView  ? &fieldOfView
                   : id == kOrthoHeight  ? &orthoHeight
                                         : nullptr;
    float number = 0.0f;
    if (field == nullptr || value.GetType() != PropertyType::Float || !value.GetFloat(number)) return false;
    *field = number;
    return true;
}

// Fills the axes, position and worldPosition from one matrix so that they agree. Writing transform
// directly would leave the others stale.
void SceneCamera::SetTransform(const CellLocation& location, const Matrix4& matrix)
{
    cellLocation = location;
    transform = matrix;
    right = matrix.Row(0);
    forward = matrix.Row(1);
    up = matrix.Row(2);
    position = matrix.Row(3);
    worldPosition.AssignLocation(location);
    worldPosition.frame.SetFromMatrix(matrix);
}

void SceneCamera::SetOrthographicBox(const Vec3& eye, const Vec3& boxMin, const Vec3& boxMax, const Matrix4& rotation,
                                     const Matrix4& light, const CellLocation& location)
{
    // The rotation rows are kept and only row 3 is replaced, by eye taken through the light matrix
    // and divided by w. With zeros in the light's fourth column w is 1 and the divide changes
    // nothing.
    Matrix4 m = rotation;
    const auto column = [&light, &eye](int c) {
        return eye.x * light.m[0][c] + eye.y * light.m[1][c] + eye.z * light.m[2][c];
    };
    const float w = column(3) + 1.0f;
    m.m[3][0] = column(0) / w;
    m.m[3][1] = column(1) / w;
    m.m[3][2] = column(2) / w;
    orthographic = true;
    SetTransform(location, m);
    // For example, a box from (-10, 1, -5) to (10, 200, 5) gives near 1, far 200, width 20 and
    // height 10. orthoHeight is untouched, and that is what ApplySceneCamera uses for its
    // projection.
    nearDistance = boxMin.y;
    farDistance = boxMax.y;
    boxWidth = boxMax.x - boxMin.x;
    boxHeight = boxMax.z - boxMin.z;
}

// An aspectOverride of zero means the viewport's own aspect, or 1 without a device. The shared
// parameters are updated even when there is no device.
void ApplySceneCamera(const SceneCamera& camera, float aspectOverride)
{
    RenderDevice* device = GetCurrentRenderDevice();
    float aspect = device != nullptr ? device->GetViewportAspect() : 1.0f;
    if (aspectOverride != 0.0f) aspect = aspectOverride;
    g_parameters.current = camera.worldPosition;
    // Every block displacement of the frame is measured from the camera made current here.
    SetViewerPosition(camera.worldPosition);
    Vec3 eye = camera.position;

    const TiledScreenshotState& t = g_tiles;
    // A capture whose grid came out as a single tile takes the ordinary branches below and draws
    // the whole view.
    if (t.tileCount != 1 && t.active && (t.widthScale > 1 || t.heightScale > 1)) {
        const float W = static_cast<float>(t.widthScale);
        const float H = static_cast<float>(t.heightScale);
        const float ox = t.halfOffsetX ? 0.5f : 0.0f;
        const float oy = t.halfOffsetY ? 0.5f : 0.0f;
        // The tile's edges as fractions of the full view. With widthScale 4 and tileX 1 they are
        // 0.25 and 0.5; a half offset shifts them to 0.375 and 0.625.
        const float u0 = (static_cast<float>(t.tileX) + ox) / W;
        const float u1 = (static_cast<float>(t.tileX) + 1.0f + ox) / W;
        const float r0 = (static_cast<float>(t.tileY) + oy) / H;
        const float r1 = (static_cast<float>(t.tileY) + 1.0f + oy) / H;
        if (!camera.orthographic) {
            // These describe the full view, not the tile. Only perspective cameras write them, so
            // after an orthographic one they still hold the last perspective values.
            g_parameters.aspect = aspect;
            g_parameters.nearDistance = camera.nearDistance;
            g_parameters.farDistance = camera.farDistance;
            g_parameters.fieldOfView = camera.fieldOfView;
            g_parameters.fieldOfViewTimesAspect = camera.fieldOfView * aspect;
            // Half extents of the near plane. Near 0.1, 90 degrees and aspect 2 give h 0.1 and w
            // 0.2, so fractions 0.25 to 0.5 span x from -0.1 to 0. Rows count from the top, hence
            // the interpolation from h down to -h.
            const float h = camera.nearDistance * std::tan(camera.fieldOfView * kDegreesToRadians * 0.5f);
            const float w = aspect * h;
            SetOffCenterPerspectiveProjection(Lerp(-w, w, u0), Lerp(-w, w, u1), Lerp(h, -h, r0), Lerp(h, -h, r1),
                                              camera.nearDistance, camera.farDistance);
        } else {
            const float viewHeight = camera.orthoHeight;
            const float viewWidth = aspect * viewHeight;
            // This projection takes only a height and an aspect, so a tile is made by shrinking
            // the size and moving the eye to the tile's centre. For height 100, aspect 2 and a 4
            // by 4 grid, tile (0, 0) is 50 by 25 and the eye moves -75 along right and 37.5 along
            // up.
            const float tileWidth = (u1 - u0) * viewWidth;
            const float tileHeight = (r1 - r0) * viewHeight;
            eye += camera.right * Lerp(-viewWidth * 0.5f, viewWidth * 0.5f, (u0 + u1) * 0.5f);
            eye += camera.up * Lerp(viewHeight * 0.5f, -viewHeight * 0.5f, (r0 + r1) * 0.5f);
            SetOrthoProjection(camera.nearDistance, camera.farDistance, tileHeight, tileWidth / tileHeight);
        }
    } else if (!camera.orthographic) {
        g_parameters.aspect = aspect;
        g_parameters.nearDistance = camera.nearDistance;
        g_parameters.farDistance = camera.farDistance;
        g_parameters.fieldOfView = camera.fieldOfView;
        g_parameters.fieldOfViewTimesAspect = camera.fieldOfView * aspect;
        SetPerspectiveProjection(camera.nearDistance, camera.farDistance, aspect, camera.fieldOfView);
    } else {
        SetOrthoProjection(camera.nearDistance, camera.farDistance, camera.orthoHeight, aspect);
    }

    // The fade covers the last tenth of the range, at most 50 units: far 2000 starts at 1950, far
    // 300 at 270. The far distance must be above zero for the reciprocal to be finite.
    const float fade = std::min(camera.farDistance * 0.1f, 50.0f);
    g_parameters.farFadeStart = camera.farDistance - fade;
    g_parameters.farFadeReciprocal = 1.0f / fade;
    g_parameters.deviceCameraPosition = Vec3{eye.x, eye.z, eye.y};
    if (device != nullptr) device->SetEyePosition({eye.x, eye.z, eye.y});
    SetViewFromAxes(eye, camera.right, camera.forward, camera.up);
}

// The scales, tile range and half offsets must be set in the shared state beforehand; the rest is
// derived here from them and the current viewport.
bool BeginTiledScreenshot()
{
    TiledScreenshotState& t = g_tiles;
    RenderDevice* device = GetCurrentRenderDevice();
    t.tileWidth = device != nullptr ? device->GetViewport().width : 0;
    t.tileHeight = device != nullptr ? device->GetViewport().height : 0;
    t.widthScale = std::min(t.widthScale, 10u);
    t.heightScale = std::min(t.heightScale, 10u);
    t.multiSample = device != nullptr && device->GetCoreType() == 5 && t.widthScale >= 2 && t.heightScale >= 2;
    t.format = t.multiSample ? kFormatA8R8G8B8 : kFormatR8G8B8;
    // A first tile beyond the last gives no columns rather than a wrapped-around count.
    const std::uint32_t spanX = t.maxX >= t.minX ? t.maxX - t.minX + 1 : 0;
    const std::uint32_t spanY = t.maxY >= t.minY ? t.maxY - t.minY + 1 : 0;
    // A range narrower than the scale limits the grid: widthScale 4 with minX 2 and maxX 3 gives 2
    // columns.
    t.columns = std::min(t.widthScale, spanX);
    t.rows = std::min(t.heightScale, spanY);
    t.tileCount = t.columns * t.rows;
    const std::uint32_t width = t.tileWidth * t.columns;
    const std::uint32_t height = t.tileHeight * t.rows;
    if (g_surfaces != nullptr) {
        std::uint32_t w = 0, h = 0;
        // An image that already has the right size is reused. Tiles of 1920 by 1080 in a 4 by 4
        // grid need 7680 by 4320.
        if (!g_surfaces->GetCaptureImageSize(w, h) || w != width || h != height) {
            g_surfaces->ReleaseCaptureImage();
            g_surfaces->CreateCaptureImage(width, height, t.format);
        }
    }
    t.tileX = t.minX;
    t.tileY = t.minY;
    // Without surfaces only a multi-sample capture is refused; a plain one still begins.
    if (t.multiSample &&
        (g_surfaces == nullptr || !g_surfaces->PrepareResolveTargets(t.tileWidth, t.tileHeight, t.format)))
        return false;
    t.active = true;
    return true;
}

void CaptureScreenshotTile()
{
    TiledScreenshotState& t = g_tiles;
    // Measured from the first tile, so a partial range still starts at the image's corner: minX 2,
    // tileX 3 and width 1920 give x 1920 and x1 3839.
    std::int32_t x = static_cast<std::int32_t>((t.tileX - t.minX) * t.tileWidth);
    std::int32_t y = static_cast<std::int32_t>((t.tileY - t.minY) * t.tileHeight);
    if (t.halfOffsetX) x += static_cast<std::int32_t>(t.tileWidth / 2);
    if (t.halfOffsetY) y += static_cast<std::int32_t>(t.tileHeight / 2);
    const std::int32_t x1 = x + static_cast<std::int32_t>(t.tileWidth) - 1;
    const std::int32_t y1 = y + static_cast<std::int32_t>(t.tileHeight) - 1;
    // A failed copy leaves the indices alone, so the same tile stays current.
    if (g_surfaces == nullptr || !g_surfaces->CopyTile(x, y, x1, y1, t.multiSample)) return;
    ++t.tileX;
    // The half-tile shift would push the last column past the image edge, so that pass has one
    // column fewer: minX 0 and 4 columns end at 3, or at 2 when shifted. Nothing here stops after
    // the last row; the caller must end the walk.
    const std::uint32_t lastX = t.minX - 1 + t.columns - (t.halfOffsetX ? 1 : 0);
    if (t.tileX > lastX) {
        ++t.tileY;
        t.tileX = t.minX;
    }
}

void EndTiledScreenshot()
{
    if (g_surfaces != nullptr) g_surfaces->ReleaseResolveTargets();
    g_tiles.active = false;
}

bool IsFirstScreenshotTileOrIdle()
{
    const TiledScreenshotState& t = g_tiles;
    return !t.active || (t.tileX == t.minX && t.tileY == t.minY);
}

// Only the position and axes come from the camera; its own distances and field of view are ignored
// in favour of the arguments.
void ComputeFrustumCorners(float aspect, float nearDistance, float farDistance, float fovDegrees, float scale,
                           const SceneCamera& camera, std::vector<Vec3>& corners)
{
    corners.resize(8);
    const float tanHalf = std::tan(fovDegrees * kDegreesToRadians * 0.5f);
    const float distances[2] = {nearDistance, farDistance};
    for (int plane = 0; plane < 2; ++plane) {
        const float d = distances[plane];
        // With 90 degrees, aspect 2, distance 1 and default axes at the origin, h is 1, w is 2 and
        // corner 0 is (-2, 1, 1).
        const float h = tanHalf * d;
        const float w = aspect * h;
        const Vec3 centre = camera.position + camera.forward * d;
        const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        const float sy[4] = {1.0f, 1.0f, -1.0f, -1.0f};
        for (int i = 0; i < 4; ++i)
            corners[plane * 4 + i] = centre + camera.right * (w * sx[i]) + camera.up * (h * sy[i]);
    }
    if (std::fabs(scale - 1.0f) > 0.0002f) {
        Vec3 centroid;
        for (const Vec3& c : corners)
            centroid += c;
        // The centroid must be final before any corner moves. A scale of 1.1 puts each corner a
        // tenth farther from it, and one below 1 draws them in.
        centroid = centroid / 8.0f;
        for (Vec3& c : corners)
            c += (c - centroid) * (scale - 1.0f);
    }
}
