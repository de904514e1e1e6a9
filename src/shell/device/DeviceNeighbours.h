// The services of other subsystems that the window and display device calls, each reduced
// to the few operations it uses.
//
// The render device, the input manager and its UI hook, the frame-rate meter, the data
// cache's language, the world manager's screenshot render, the UI preference registry, the
// sound manager, voice chat and the sound-category enumeration are built elsewhere. Each is
// reached through one of these interfaces; start-up installs the real objects (or tests
// install fakes) in DeviceNeighbours. A null slot means "that service does not exist", which
// every caller checks, as the callers of the real services do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/render/core/DisplaySettings.h"
#include "engine/client/render/core/format/SurfaceFormatNames.h"
#include "platform/base/WinTypes.h"
#include "platform/window/WindowMessage.h"

// The window record of the graphics engine's start.
struct RenderWindowRecord {
    platform::WindowId window = 0;
    bool a = true;
    bool b = false;
    bool c = true;
};

struct RenderDisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = kSurfaceFormatA8R8G8B8;
    std::uint32_t bitsPerPixel = 32; // from the pixel-format description
    std::uint32_t refreshRate = 0;
};

struct MonitorGeometry {
    std::int32_t desktopX = 0;
    std::int32_t desktopY = 0;
    std::uint32_t desktopWidth = 1024;
    std::uint32_t desktopHeight = 768;
    RECT workArea{0, 0, 1024, 768};
};

// A locked rectangle of a surface: 32-bit pixels, pitch in bytes.
struct LockedSurface {
    std::uint8_t* bits = nullptr;
    std::uint32_t pitch = 0;
    // Channel masks of the pixel format.
    std::uint32_t redMask = 0x00FF0000;
    std::uint32_t greenMask = 0x0000FF00;
    std::uint32_t blueMask = 0x000000FF;
    std::uint32_t alphaMask = 0xFF000000;
};

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual std::uint32_t Width() const = 0;
    virtual std::uint32_t Height() const = 0;
    virtual std::uint32_t Format() const = 0;
    virtual bool Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked) = 0;
    virtual void Unlock() = 0;
    // Copies the top-left width × height pixels of source into this surface's top-left corner.
    virtual bool CopyFrom(RenderSurface& source, std::uint32_t width, std::uint32_t height) = 0;
};

// The render device, its graphics engine and its render view.
class RenderDevicePort {
public:
    virtual ~RenderDevicePort() = default;

    // Device.
    virtual int GetGraphicsCoreKind() = 0; // 1 D3D9, 2 D3D10, 5 D3D11, 6 OpenGL
    virtual bool IsLowEnd() = 0;
    virtual std::vector<RenderDisplayMode> GetDisplayModes() = 0;
    virtual MonitorGeometry GetMonitorGeometry() = 0;
    virtual void RefreshMonitorGeometry(platform::WindowId window) = 0;
    virtual RefString GetAdapterName() = 0;
    virtual std::uint32_t GetFrameCounter() = 0;
    virtual void OnOptionChanged(const RefString& name) = 0;
    virtual void MeasureStartup(platform::WindowId probeWindow) = 0;
    virtual void Teardown() = 0;

    // Graphics engine.
    virtual bool Start(const DisplaySettings& settings, const RenderWindowRecord& window, bool flag) = 0;
    virtual bool Apply(const DisplaySettings& settings) = 0;

    // Render view (exists once the engine started).
    virtual bool HasRenderView() = 0;
    virtual DisplaySettings GetCurrentSettings() = 0;
    virtual bool IsViewReady() = 0;
    virtual bool IsViewFullScreen() = 0;
    virtual void GetBackBufferSize(std::uint32_t& width, std::uint32_t& height) = 0;
    virtual std::uint32_t GetAntialiasingLevel() = 0;
    virtual bool IsAntialiasingLevelSupported(std::uint32_t level) = 0;
    virtual void RecomputeAspectRatio() = 0;
    // A new 32 × 32 A8R8G8B8 surface, or null.
    virtual std::unique_ptr<RenderSurface> CreateCursorSurface() = 0;
    virtual bool WriteJpeg(RenderSurface& surface, const RefString& path) = 0;
};

// Creates the render device ({hidden, quiet}); null on failure.
using RenderDeviceFactory = std::unique_ptr<RenderDevicePort> (*)(bool hidden, bool quiet);

// The input manager. The window procedure offers every message to its input method hook
// first, then to the UI's input hook, and hands the messages the device does not keep to
// HandleMessage.
class InputManagerPort {
public:
    virtual ~InputManagerPort() = default;
    virtual bool Initialize(platform::WindowId window) = 0;
    virtual void Shutdown() = 0;
    virtual LRESULT HandleImeMessage(const platform::WindowMessage& message, bool& handled) = 0;
    virtual LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) = 0;
    virtual void SetActive(bool active) = 0;
};

class UIInputHookPort {
public:
    virtual ~UIInputHookPort() = default;
    virtual LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) = 0;
};

// The frame-rate meter's pause count.
class FrameRateMeterPort {
public:
    virtual ~FrameRateMeterPort() = default;
    virtual void RaisePause() = 0;
    virtual void LowerPause() = 0;
};

// The data cache's current language as its code of enumeration 74 ("RU", "ZH_CN", ...);
// false when there is no cache or the mapping fails.
class LanguagePort {
public:
    virtual ~LanguagePort() = default;
    virtual bool GetLanguageCode(RefString& code) = 0;
};

// The world manager's screenshot render.
struct ScreenshotRequest {
    std::uint32_t flags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1.0f;
};
class WorldScreenshotPort {
public:
    virtual ~WorldScreenshotPort() = default;
    virtual std::unique_ptr<RenderSurface> RenderScreenshot(const ScreenshotRequest& request) = 0;
};

struct DeviceNeighbours {
    RenderDeviceFactory createRenderDevice = nullptr;
    InputManagerPort* inputManager = nullptr;
    UIInputHookPort* uiInputHook = nullptr;
    FrameRateMeterPort* frameRateMeter = nullptr;
    LanguagePort* language = nullptr;
    WorldScreenshotPort* world = nullptr;
};

// The process-wide slots (main thread).
DeviceNeighbours& GetDeviceNeighbours();
