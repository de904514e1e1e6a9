// SceneCamera and its application to the device, with the tiled high-resolution screenshot.
//
// Every view of the scene goes through ApplySceneCamera, which turns a camera into the
// device's view and projection and into the shared camera parameters later passes read.
// While a tiled capture is active (more than one tile), each tile is rendered with the
// off-centre sub-frustum of its column and row, so the tiles put together show the full view.
// The pixels of the capture go through ScreenshotSurfaces (the surface layer's copy and
// create operations); without it a capture begins but copies nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/position/Position.h"

class PropertyValue;

struct SceneCamera {
    SceneCamera();
    SceneCamera(const SceneCamera& other);
    SceneCamera& operator=(const SceneCamera& other);
    ~SceneCamera();

    // Axes and position from the matrix's rows (x right, y forward, z up, row 3 position).
    void SetTransform(const CellLocation& location, const Matrix4& matrix);
    // One camera property (73 near, 1414 far, 1266 vertical field of view and 1265
    // orthographic height, floats; 1800 the orthographic switch, a bool); false, and the
    // camera unchanged, for any other id or a value of another type.
    bool SetProperty(const PropertyValue& value);
    // The world manager's far clip for the view.
    void SetFarDistance(float distance) { farDistance = distance; }
    // A light camera: the box's y is the light frame's depth axis.
    void SetOrthographicBox(const Vec3& eye, const Vec3& boxMin, const Vec3& boxMax, const Matrix4& rotation,
                            const Matrix4& lightMatrix, const CellLocation& location);

    CellLocation cellLocation;
    Matrix4 transform;
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 forward{0.0f, 1.0f, 0.0f};
    Vec3 up{0.0f, 0.0f, 1.0f};
    Vec3 position;
    Position worldPosition;
    bool orthographic = false;
    float nearDistance = 0.1f;
    float farDistance = 2000.0f;
    float fieldOfView = 65.0f; // vertical, degrees
    float orthoHeight = 1.0f;
    float boxWidth = -1.0f;
    float boxHeight = -1.0f;
};

// The shared camera parameters of the scene render, written by ApplySceneCamera.
struct SceneCameraParameters {
    Position current;
    float aspect = 1.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float fieldOfView = 0.0f;
    float fieldOfViewTimesAspect = 0.0f;
    float farFadeStart = 0.0f;
    float farFadeReciprocal = 0.0f;
    Vec3 deviceCameraPosition; // x, then z, then y
};
SceneCameraParameters& GetSceneCameraParameters();

// The surface layer's operations a tiled capture needs (installed by its owner).
class ScreenshotSurfaces {
public:
    virtual ~ScreenshotSurfaces() = default;
    // The capture image's size, or false when there is none.
    virtual bool GetCaptureImageSize(std::uint32_t& width, std::uint32_t& height) = 0;
    // Replaces the capture image; A8R8G8B8 images start opaque black. False on failure.
    virtual bool CreateCaptureImage(std::uint32_t width, std::uint32_t height, std::uint32_t format) = 0;
    virtual void ReleaseCaptureImage() = 0;
    // The multi-sample path's resolve effect and render targets; false when missing.
    virtual bool PrepareResolveTargets(std::uint32_t width, std::uint32_t height, std::uint32_t format) = 0;
    virtual void ReleaseResolveTargets() = 0;
    // Copies the viewport of the back buffer into the destination rectangle (inclusive
    // corners) with alpha forced opaque; false when there is no back buffer or no copy.
    virtual bool CopyTile(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool convert) = 0;
};
void SetScreenshotSurfaces(ScreenshotSurfaces* surfaces);
bool HasScreenshotSurfaces() noexcept;

struct TiledScreenshotState {
    std::uint32_t widthScale = 1;
    std::uint32_t heightScale = 1;
    std::uint32_t minX = 0, minY = 0, maxX = 9, maxY = 9;
    std::uint32_t tileCount = 0;
    std::uint32_t columns = 0, rows = 0;
    std::uint32_t tileX = 0, tileY = 0;
    bool halfOffsetX = false;
    bool halfOffsetY = false;
    bool active = false;
    bool multiSample = false;
    std::uint32_t tileWidth = 0, tileHeight = 0;
    std::uint32_t format = 0;
};
TiledScreenshotState& GetTiledScreenshotState();

void ApplySceneCamera(const SceneCamera& camera, float aspectOverride);
bool BeginTiledScreenshot();
void CaptureScreenshotTile();
// Releases the multi-sample targets and clears the active flag (the image stays for its taker).
void EndTiledScreenshot();
// Whether no capture runs or its first tile is being rendered.
bool IsFirstScreenshotTileOrIdle();

// Near corners then far corners, each (−w, +h), (+w, +h), (+w, −h), (−w, −h) around the
// axis; with |scale − 1| beyond 0.0002 the corners move away from their centroid.
void ComputeFrustumCorners(float aspect, float nearDistance, float farDistance, float fovDegrees, float scale,
                           const SceneCamera& camera, std::vector<Vec3>& corners);
