// Device_WIN32: the client's window and display device.
//
// It owns the single top-level window (through platform::WindowSystem), drains the window
// messages once per frame, caps the frame rate by sleeping, starts and stops the render
// device and the input manager, keeps the display options as console variables and offers
// the cursor, the clipboard, screenshots and the device notices to the rest of the client.
// The device state is module-level (one per process); everything runs on the main thread.
//
// Guarantees:
//   - PumpMessages returns 0 once the quit flag is set (window close, "Exit"/"Quit",
//     RequestQuit), 2 after taking the frame message 0x8001 (the frame callback then runs
//     once), else 1;
//   - LimitFrameRate keeps the mean frame period at 1030 / rate milliseconds, carrying the
//     error of one capped sleep into the next; without a display (headless) the rate is
//     the one of an inactive window;
//   - UpdateCursorClip calls the window system only when the clip changes;
//   - a screenshot never overwrites an existing file.
// The name is kept from the platform this layer was first written for; nothing here is
// specific to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/string/RefString.h"
#include "platform/base/Result.h"
#include "platform/window/WindowMessage.h"
#include "shell/device/DeviceNeighbours.h"

class RenderSurface;

// Kinds of operating system; comparisons elsewhere read "above 2" as XP or later and "5 or
// more" as Vista or later, so Linux ranks above every Windows kind.
enum class OsKind : std::int32_t {
    Unknown = 0,
    Windows2000 = 2,
    WindowsXP = 3,
    WindowsServer2003 = 4,
    WindowsVista = 5,
    Windows7 = 6,
    UnknownFutureWindows = 7,
    Linux = 8,
};

// "Display.ScreenMode" values.
enum : std::uint32_t { kScreenModeWindowed = 0, kScreenModeFullScreen = 1, kScreenModeFullScreenWindowed = 2 };

// Processor topology status codes.
enum : std::uint32_t {
    kCpuSingleCoreHtEnabled = 1,
    kCpuSingleCoreHtDisabled = 2,
    kCpuSingleCoreNoHt = 4,
    kCpuMultiCoreNoHt = 5,
    kCpuMultiCoreHtEnabled = 6,
    kCpuMultiCoreHtDisabled = 7,
    kCpuAffinityRestricted = 8,
};

// One display mode offered by the options.
struct DisplayModeEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t area = 0;
    std::uint32_t packed = 0;
};

constexpr std::uint32_t PackResolution(std::uint32_t width, std::uint32_t height)
{
    return width * 65536u + height;
}

class Device_WIN32 {
public:
    // Start-up and shutdown (Init's width and height are not used).
    static bool Init(std::uint32_t appFlag, const RefWString& title, std::uint32_t width, std::uint32_t height,
                     bool show, bool hidden, const RefString& moduleName, bool quiet);
    static void Cleanup();

    // Per frame.
    static int PumpMessages();
    static void LimitFrameRate();
    static void RequestQuit();
    static LRESULT WindowProc(const platform::WindowMessage& message);
    // Something happened that the next frames should show at once (a window message, news
    // from the server): frames nobody can see leave their idle rate for a while.
    static void NoteActivity();

    // State read by other subsystems.
    static platform::WindowId GetWindow();
    static bool IsActive();
    static bool IsMinimized();
    static bool IsInitialized();
    static bool IsQuitRequested();
    static OsKind GetOsKind();
    static RenderDevicePort* GetRenderDevice();

    // Set by the application before Init.
    static void SetEnforceMinimumClientSize(bool enforce);
    static void SetPumpFrameCallback(int (*callback)());
    static bool HasPumpFrameCallback();
    // The rate of frames nobody can see (no display, or a minimised window) once nothing
    // has happened for a while; 0, the default, keeps them at the inactive rate.
    static void SetIdleFrameRate(std::uint32_t framesPerSecond);
    // The process mode word (ApplicationKind); the probe window is made only for 0x40000001.
    static void SetApplicationKind(std::uint32_t kind);
    // The safe-mode reset of the "safe" option, applied by the next LoadDisplaySettings.
    static void SetSafeModeResetPending(bool pending);

    static OsKind DetectOperatingSystem();
    static const char* GetOsKindName(OsKind kind);
    static void OnActivate();
    static void OnDeactivate();
    static void ApplyWindowResize();
    static bool ToggleFullScreen();
    static bool SetScreenMode(std::uint32_t mode);
    static void ComputeWindowRect(std::uint32_t width, std::uint32_t height, bool borderless, RECT& rect);
    static void GetFrameSize(std::int32_t& width, std::int32_t& height, std::int32_t& caption);
    static double SleepFor(double milliseconds, double& last);

    // Display options.
    static bool RegisterDisplayOptions();
    static void RegisterAntialiasingOption(bool all);
    static void UnregisterDisplayOptions();
    static bool LoadDisplaySettings(DisplaySettings& settings);
    static void FindNearestDisplayMode(std::uint32_t& width, std::uint32_t& height);
    static void ClampToWorkArea(DisplaySettings& settings);
    static void SetResolutionOption(std::uint32_t packed);
    static void SetWindowedResolutionOption(std::uint32_t packed);
    static bool UpdatePresentation();
    static void ForceResolution(bool force, std::uint32_t width, std::uint32_t height);
    static const std::vector<DisplayModeEntry>& GetOfferedModes();
    static const std::vector<std::uint32_t>& GetOfferedRefreshRates();
    static std::uint32_t GetFrameRateLimit();

    // Fake full screen.
    static bool PrefersFakeFullScreen();
    static bool EnterFakeFullScreen(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                                    std::uint32_t refreshRate);
    static bool LeaveFakeFullScreen();
    static bool IsFakeFullScreenActive();

    // Screenshots.
    static bool TakeScreenshot(RefString& fileName);

    // Device notices and system queries.
    static LRESULT OnDeviceChange(const platform::WindowMessage& message, bool& handled);
    static HRESULT BindDesktopWindowManager();
    static bool HasSmallAddressSpace();
    static bool HasSmallAddressSpaceOnVista();
    // The bytes of virtual address space the process may use: the user half of the 64-bit
    // space, or less under an address-space limit.
    static std::uint64_t GetAddressSpaceBytes();
    static std::uint32_t CountProcessors(std::uint32_t& logical, std::uint32_t& cores, std::uint32_t& packages);

    // Cursor and clipboard.
    static void SetCursorVisible(bool visible);
    static void SetCursorSuppressed(bool suppressed);
    static bool IsCursorShown();
    static void UpdateCursorClip();
    static bool SetCursorImage(std::int32_t hotspotX, std::int32_t hotspotY, RenderSurface& image);
    static void CopyTextToClipboard(const RefWString& text);
    static bool PasteTextFromClipboard(RefWString& text);

    // Tests: forgets every piece of device state (no window system calls).
    static void ResetForTesting();
    // Tests: replaces the sleep of the frame-rate limiter (milliseconds; returns whether it was
    // woken early by a queued routine). Null restores the alertable thread sleep.
    static void SetSleepFunctionForTesting(bool (*sleep)(std::uint32_t milliseconds));
};

// The highest standard CPUID leaf (0 when CPUID is unavailable).
std::uint32_t GetHighestCpuidLeaf();

// The topology count over a sysfs tree (tests point it at a fake one): online CPUs in
// allowed, read from <root>/cpuN/topology/{physical_package_id,core_id,thread_siblings_list}.
struct ProcessorTopologyInput {
    std::vector<std::uint32_t> systemCpus;  // online CPUs
    std::vector<std::uint32_t> processCpus; // the process affinity
    std::string sysfsRoot = "/sys/devices/system/cpu";
};
std::uint32_t CountProcessorTopology(const ProcessorTopologyInput& input, std::uint32_t& logical, std::uint32_t& cores,
                                     std::uint32_t& packages);
