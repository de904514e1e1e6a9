// RenderEngineDevice: the display device's render device over the render engine.
//
// Creating it chooses and starts the graphics core (the built-in Direct3D 9 core; headless
// its null runtime); Start starts the render engine on the main window, Apply resets the
// device to new display settings, Teardown shuts the engine down. It also installs the
// shell's side of the render engine's neighbours (display-layer flags, message boxes, the
// exit path) for as long as it lives.
#pragma once

#include <memory>

#include "core/ports/PortRegistry.h"
#include "shell/device/DeviceNeighbours.h"

class RenderEngineDevice final : public RenderDevicePort {
public:
    RenderEngineDevice();
    ~RenderEngineDevice() override;

    int GetGraphicsCoreKind() override;
    bool IsLowEnd() override;
    std::vector<RenderDisplayMode> GetDisplayModes() override;
    MonitorGeometry GetMonitorGeometry() override;
    void RefreshMonitorGeometry(platform::WindowId window) override;
    RefString GetAdapterName() override;
    std::uint32_t GetFrameCounter() override;
    void OnOptionChanged(const RefString&) override {}
    void MeasureStartup(platform::WindowId probeWindow) override;
    void Teardown() override;
    bool Start(const DisplaySettings& settings, const RenderWindowRecord& window, bool checkFit) override;
    bool Apply(const DisplaySettings& settings) override;
    bool HasRenderView() override;
    DisplaySettings GetCurrentSettings() override;
    bool IsViewReady() override;
    bool IsViewFullScreen() override;
    void GetBackBufferSize(std::uint32_t& width, std::uint32_t& height) override;
    std::uint32_t GetAntialiasingLevel() override;
    bool IsAntialiasingLevelSupported(std::uint32_t level) override;
    void RecomputeAspectRatio() override;
    std::unique_ptr<RenderSurface> CreateCursorSurface() override { return nullptr; }
    bool WriteJpeg(RenderSurface& image, const RefString& path) override;

    // The factory the display device calls: null when no graphics core starts.
    static std::unique_ptr<RenderDevicePort> Create(bool hidden, bool quiet);

private:
    bool m_started = false;
};

// The render engine's neighbours' methods at their stand-in, read from what is installed.
PortMethods RenderNeighboursMethods();
// The same for the scene layer that texture-mode UI viewports use, and for the frame's bracket.
PortMethods UIViewportScenePortsMethods();
PortMethods SceneFramePortsMethods();

// One frame of the render engine (the client's graphics step).
void RunRenderEngineFrame();
