// HeadlessRenderDevice: the render device of runs without a display.
//
// It draws nothing: it offers one 1024 x 768 display mode, accepts every start and apply,
// reports the settings it was given and counts frames. With it the display device, and so
// the whole client, starts and runs frames on machines without a GPU or a window system.
#pragma once

#include <memory>

#include "shell/device/DeviceNeighbours.h"

class HeadlessRenderDevice final : public RenderDevicePort {
public:
    int GetGraphicsCoreKind() override { return 6; }
    bool IsLowEnd() override { return false; }
    std::vector<RenderDisplayMode> GetDisplayModes() override;
    MonitorGeometry GetMonitorGeometry() override { return MonitorGeometry(); }
    void RefreshMonitorGeometry(platform::WindowId) override {}
    RefString GetAdapterName() override { return RefString("Null Display 0"); }
    std::uint32_t GetFrameCounter() override { return ++m_frames; }
    void OnOptionChanged(const RefString&) override {}
    void MeasureStartup(platform::WindowId) override {}
    void Teardown() override { m_started = false; }
    bool Start(const DisplaySettings& settings, const RenderWindowRecord&, bool) override;
    bool Apply(const DisplaySettings& settings) override;
    bool HasRenderView() override { return m_started; }
    DisplaySettings GetCurrentSettings() override { return m_settings; }
    bool IsViewReady() override { return m_started; }
    bool IsViewFullScreen() override { return false; }
    void GetBackBufferSize(std::uint32_t& width, std::uint32_t& height) override;
    std::uint32_t GetAntialiasingLevel() override { return 0; }
    bool IsAntialiasingLevelSupported(std::uint32_t level) override { return level == 0; }
    void RecomputeAspectRatio() override {}
    std::unique_ptr<RenderSurface> CreateCursorSurface() override { return nullptr; }
    bool WriteJpeg(RenderSurface&, const RefString&) override { return false; }

    // The factory the display device calls.
    static std::unique_ptr<RenderDevicePort> Create(bool hidden, bool quiet);

private:
    DisplaySettings m_settings;
    bool m_started = false;
    std::uint32_t m_frames = 0;
};
