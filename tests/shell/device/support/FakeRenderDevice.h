// A render device for tests of the window and display device: no graphics, only the facts
// a test sets (display modes, monitor geometry, adapter name, graphics core, antialiasing
// levels) and a record of what the device layer asked (option changes, starts, applies,
// JPEG writes). Surfaces are 32-bit ARGB pixels in memory; WriteJpeg really writes a JPEG
// file with libjpeg-turbo, so tests can check the files a screenshot leaves.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "shell/device/DeviceNeighbours.h"

class FakeSurface final : public RenderSurface {
public:
    FakeSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format = kSurfaceFormatA8R8G8B8);
    std::uint32_t Width() const override { return m_width; }
    std::uint32_t Height() const override { return m_height; }
    std::uint32_t Format() const override { return m_format; }
    bool Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked) override;
    void Unlock() override { m_locked = false; }
    bool CopyFrom(RenderSurface& source, std::uint32_t width, std::uint32_t height) override;

    std::uint32_t& Pixel(std::uint32_t x, std::uint32_t y) { return m_pixels[y * m_width + x]; }
    bool IsLocked() const { return m_locked; }

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_format;
    std::vector<std::uint32_t> m_pixels;
    bool m_locked = false;
};

class FakeRenderDevice final : public RenderDevicePort {
public:
    FakeRenderDevice();

    int GetGraphicsCoreKind() override { return coreKind; }
    bool IsLowEnd() override { return lowEnd; }
    std::vector<RenderDisplayMode> GetDisplayModes() override { return modes; }
    MonitorGeometry GetMonitorGeometry() override { return geometry; }
    void RefreshMonitorGeometry(platform::WindowId window) override;
    RefString GetAdapterName() override { return adapterName; }
    std::uint32_t GetFrameCounter() override { return frameCounter; }
    void OnOptionChanged(const RefString& name) override { optionChanges.emplace_back(name.CStr()); }
    void MeasureStartup(platform::WindowId probeWindow) override;
    void Teardown() override { ++teardowns; }
    bool Start(const DisplaySettings& settings, const RenderWindowRecord& window, bool flag) override;
    bool Apply(const DisplaySettings& settings) override;
    bool HasRenderView() override { return hasView; }
    DisplaySettings GetCurrentSettings() override { return current; }
    bool IsViewReady() override { return hasView && viewReady; }
    bool IsViewFullScreen() override { return hasView && current.fullScreen; }
    void GetBackBufferSize(std::uint32_t& width, std::uint32_t& height) override;
    std::uint32_t GetAntialiasingLevel() override { return current.antialiasing; }
    bool IsAntialiasingLevelSupported(std::uint32_t level) override { return supportedAa.count(level) != 0; }
    void RecomputeAspectRatio() override { ++aspectRecomputes; }
    std::unique_ptr<RenderSurface> CreateCursorSurface() override;
    bool WriteJpeg(RenderSurface& surface, const RefString& path) override;

    // Facts.
    int coreKind = 1;
    bool lowEnd = false;
    std::vector<RenderDisplayMode> modes;
    MonitorGeometry geometry;
    RefString adapterName = "Null Display 0";
    std::uint32_t frameCounter = 1;
    std::set<std::uint32_t> supportedAa{2, 4};
    bool startFails = false;
    bool applyFails = false;
    bool viewReady = true;
    bool cursorSurfaceFails = false;

    // Record.
    std::vector<std::string> optionChanges;
    std::vector<DisplaySettings> starts;
    std::vector<DisplaySettings> applies;
    std::vector<std::string> jpegPaths;
    int probes = 0;
    int teardowns = 0;
    int aspectRecomputes = 0;
    int geometryRefreshes = 0;
    bool hasView = false;
    DisplaySettings current;
};

// The fake device handed out by the factory below (owned by the device layer).
FakeRenderDevice* LastFakeRenderDevice();
// A RenderDeviceFactory that makes a FakeRenderDevice and lets configure() set it up first.
void SetFakeRenderDeviceSetup(void (*configure)(FakeRenderDevice&));
std::unique_ptr<RenderDevicePort> CreateFakeRenderDevice(bool hidden, bool quiet);
