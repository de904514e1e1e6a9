// WorldScreenshot: the world manager's screenshot render as the display device asks for it.
//
// RezirUza::RenderCapture draws the view tile by tile through the scene tool's capture
// (SceneTiledCapture over the scene camera's tile cursor); each tile is read back from the
// render device's back buffer into one capture image (DeviceScreenshotSurfaces). A tile that
// cannot be read back fails the whole screenshot, so a black picture is never saved as if
// it were the view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "shell/device/DeviceNeighbours.h"

class Surface;

// The capture image (an in-memory surface) and the tile copies out of the back buffer.
class DeviceScreenshotSurfaces final : public ScreenshotSurfaces {
public:
    ~DeviceScreenshotSurfaces() override;
    bool GetCaptureImageSize(std::uint32_t& width, std::uint32_t& height) override;
    bool CreateCaptureImage(std::uint32_t width, std::uint32_t height, std::uint32_t format) override;
    void ReleaseCaptureImage() override;
    // No multi-sample resolve on this device: such a capture does not begin.
    bool PrepareResolveTargets(std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
    void ReleaseResolveTargets() override {}
    bool CopyTile(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool convert) override;

    Surface* GetCaptureImage() const { return m_image; }
    // Whether every tile since the last reset was copied.
    bool AllTilesCopied() const { return !m_copyFailed; }
    void ResetCopyFailure() { m_copyFailed = false; }

private:
    Surface* m_image = nullptr;
    bool m_copyFailed = false;
};

class SceneTiledCapture final : public SceneCaptureTool {
public:
    explicit SceneTiledCapture(DeviceScreenshotSurfaces& surfaces) : m_surfaces(surfaces) {}
    std::uint32_t GetWidthScale() override;
    std::uint32_t GetHeightScale() override;
    bool BeginCapture() override;
    std::uint32_t GetTileCount() override;
    void RestartTiles() override;
    void SetShift(bool down, bool right) override;
    void StoreTile() override;
    // Ends the capture; the image, or null when a tile failed or there is none.
    void* GetCaptureTarget() override;
    void AfterEffectsFrameStart() override {}
    void AfterEffectsFrameEnd(int) override {}

private:
    DeviceScreenshotSurfaces& m_surfaces;
};

// An engine surface as the display device's image (holds one reference).
class EngineRenderSurface final : public RenderSurface {
public:
    explicit EngineRenderSurface(Surface* surface);
    ~EngineRenderSurface() override;
    std::uint32_t Width() const override;
    std::uint32_t Height() const override;
    std::uint32_t Format() const override;
    bool Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked) override;
    void Unlock() override;
    bool CopyFrom(RenderSurface&, std::uint32_t, std::uint32_t) override { return false; }
    Surface& GetSurface() const { return *m_surface; }

private:
    Surface* m_surface;
};

// The port the display device's TakeScreenshot uses; installs the capture surfaces while it lives.
class WorldScreenshot final : public WorldScreenshotPort {
public:
    WorldScreenshot();
    ~WorldScreenshot() override;
    std::unique_ptr<RenderSurface> RenderScreenshot(const ScreenshotRequest& request) override;

private:
    DeviceScreenshotSurfaces m_surfaces;
    SceneTiledCapture m_tool{m_surfaces};
};

// Writes an A8R8G8B8 or R8G8B8 image as a JPEG file (converted to R8G8B8 first); false on
// any failure.
bool WriteScreenshotJpeg(RenderSurface& image, const RefString& path);
