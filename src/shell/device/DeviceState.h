// The module-level state of Device_WIN32, shared by its source files (not for other units).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/crash/CrashReporter.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"
#include "shell/device/Device_WIN32.h"

namespace device_detail {

// Steps aside while the process reports a problem. Pause and Resume only record the request;
// the pump applies it, because the crash path runs inside a signal handler where no window
// system call is safe.
class WindowHook final : public PauseParticipant {
public:
    bool Pause() override;
    void Resume(bool paused) override;
};

struct DeviceState {
    // Window and lifecycle.
    platform::WindowId window = 0;
    bool initialized = false;
    bool quit = false;
    bool active = true;
    bool minimized = false;
    bool toggleRequested = false;
    bool sizeChanged = false;
    bool inSizeMove = false;
    bool trackingMouseLeave = false;
    bool enforceMinimumClientSize = false;
    bool passSystemKeys = true;
    bool externalModule = false;
    bool quiet = false;
    OsKind osKind = OsKind::Unknown;
    int (*pumpFrameCallback)() = nullptr;
    std::unique_ptr<WindowHook> windowHook;
    bool hookMinimizeRequested = false;
    bool hookRestoreRequested = false;
    std::uint32_t applicationKind = 0x40000001;
    std::unique_ptr<RenderDevicePort> renderDevice;
    HMODULE sessionModule = nullptr;
    HMODULE compositionModule = nullptr;
    FARPROC compositionEntry = nullptr;

    // Frame-rate limiter.
    bool sleepEveryFrame = true;
    std::uint32_t activeSleepMilliseconds = 0;
    std::uint32_t inactiveSleepMaxFps = 16;
    std::int32_t maximumFrameRate = 121;
    std::uint32_t frameRateLimit = 0;
    std::uint32_t engineSpeed = 4;
    double limiterLast = 0.0;
    double limiterCarry = 0.0;
    std::uint32_t idleFrameRate = 0;
    double lastActivity = 0.0;
    bool (*sleepFunction)(std::uint32_t) = nullptr;

    // Display options.
    std::uint32_t resolution = PackResolution(1024, 768);
    std::uint32_t windowedResolution = PackResolution(1024, 768);
    std::uint32_t screenMode = 0;
    bool legacyFullScreen = false;
    std::uint32_t refreshRate = 0;
    bool tripleBuffering = false;
    bool syncToRefresh = false;
    std::uint32_t antialiasing = 0;
    bool allowFakeFullScreen = true;
    bool forceFakeFullScreen = false;
    bool allowWindowResizing = true;
    bool confineCursor = true;
    bool allowDesktopCompositing = false;
    std::uint32_t outputScaling = 0;
    bool resolutionForced = false;
    std::uint32_t forcedWidth = 1024;
    std::uint32_t forcedHeight = 768;
    bool safeModeResetPending = false;
    std::vector<DisplayModeEntry> modes;
    std::vector<std::uint32_t> refreshRates;

    // Fake full screen.
    bool fakeFullScreenActive = false;
    std::string fakeDeviceName;
    int fakeDisplayIndex = 0;

    // Cursor.
    bool cursorShown = true;
    bool cursorWanted = true;
    bool cursorSuppressed = false;
    bool clipKnown = false;
    std::optional<RECT> clip;
    // How often the window system was told to hide and to show the cursor: the run's last
    // line reports them, so a mouse look that leaves the cursor hidden is seen in the log.
    std::uint32_t cursorHides = 0;
    std::uint32_t cursorShows = 0;
    platform::CursorId cursor = 0;
};

DeviceState& State();
platform::WindowSystem& Windows();
void Log(const char* format, ...);
// Sets a preference mark on a registered variable.
void MarkPreference(const RefString& name);
// The change callback shared by the display and troubleshooting options.
void OnOptionChanged(const RefString& name);
void RegisterDeviceCommands();
void UnregisterDeviceCommands();
// Whether the fake-full-screen rule or the OpenGL condition asks for fake full screen.
bool FakeWanted(bool fullScreen);

} // namespace device_detail
