// Start-up, shutdown, the message pump, the window procedure, activation and the frame-rate
// limiter of Device_WIN32.
#include "shell/device/Device_WIN32.h"

#include <cstdarg>
#include <sys/utsname.h>

#include "core/console/Console.h"
#include "core/console/ValueNameLists.h"
#include "core/log/LogSystem.h"
#include "core/thread/Thread.h"
#include "core/time/Clock.h"
#include "platform/window/FrameStallSignal.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/DeviceState.h"

namespace device_detail {

// The state is built on first use, so code in another source file finds it constructed even if it
// runs during static initialization.
DeviceState& State()
{
    static DeviceState state;
    return state;
}

platform::WindowSystem& Windows()
{
    return platform::GetWindowSystem();
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogPrintfV(LogCategory{kLogLevelInfo, kLogChannelDefault}, format, args);
    va_end(args);
}

// Does nothing for a name that is not registered, so it has to be called after the variable's
// registration.
void MarkPreference(const RefString& name)
{
    ConsoleEntry* entry = nullptr;
    if (Console::FindVariable(name, entry) && entry != nullptr)
        if (ConsoleBoundVariable* variable = entry->AsBoundVariable()) variable->SetPreference();
}

// Asks for a minimize only when a full-screen render view exists, and returns true only then.
// Otherwise it records nothing and returns false. PumpMessages later carries out the request.
bool WindowHook::Pause()
{
    DeviceState& s = State();
    RenderDevicePort* render = s.renderDevice.get();
    if (render == nullptr || !render->HasRenderView() || !render->IsViewFullScreen()) return false;
    s.hookMinimizeRequested = true;
    return true;
}

void WindowHook::Resume(bool paused)
{
    if (paused) State().hookRestoreRequested = true;
}

// Called after a registered option changed; it turns the option's value into the numbers
// LimitFrameRate uses, then passes the name on to the render device.
void OnOptionChanged(const RefString& name)
{
    DeviceState& s = State();
    if (name.Equals("Troubleshooting.MaximumFrameRate", false)) {
        // Only 15 to 120 is a limit. A value of 60 gives a limit of 60; 200 gives limit 0 (none),
        // and the option itself is set to 121, its value for "unlimited".
        if (s.maximumFrameRate >= 15 && s.maximumFrameRate <= 120) {
            s.frameRateLimit = static_cast<std::uint32_t>(s.maximumFrameRate);
        } else {
            s.frameRateLimit = 0;
            s.maximumFrameRate = 121;
        }
    } else if (name.Equals("Troubleshooting.EngineSpeed", false)) {
        static constexpr std::uint32_t kSleep[] = {40, 30, 20, 10, 0};
        // Indexes the sleep per frame: speed 0 sleeps 40 ms, speed 4, the default, not at all. A
        // value outside the table keeps the previous sleep.
        if (s.engineSpeed < 5) s.activeSleepMilliseconds = kSleep[s.engineSpeed];
    }
    if (s.renderDevice) s.renderDevice->OnOptionChanged(name);
}

namespace {

// Only raises the flag. The main loop learns of it when PumpMessages next returns 0, so the
// command never tears the device down while the console is still running it.
bool ExitCommand()
{
    State().quit = true;
    return true;
}

bool RenameWindowCommand(const ConsoleArgumentList& args)
{
    (void)args;
    return false;
}

bool UpdatePresentationCommand()
{
    return Device_WIN32::UpdatePresentation();
}

// Without arguments forcing is switched off, and the last forced size is passed along so it is
// kept. A single number is refused, and arguments after the second are ignored.
bool ForceDisplayResolutionCommand(const ConsoleArgumentList& args)
{
    const std::uint32_t count = args.Count();
    if (count == 0) {
        DeviceState& s = State();
        Device_WIN32::ForceResolution(false, s.forcedWidth, s.forcedHeight);
        return true;
    }
    if (count == 1) return false;
    // Digits only, because strtoul would otherwise accept a sign or stop quietly at the first odd
    // character: "-1" and "800x" are both refused here.
    const auto isNumber = [](const RefString& word) {
        if (word.IsEmpty()) return false;
        for (char c : word.GetView())
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (!isNumber(args[0]) || !isNumber(args[1])) return false;
    const auto toNumber = [](const RefString& word) {
        return static_cast<std::uint32_t>(std::strtoul(word.CStr(), nullptr, 10));
    };
    Device_WIN32::ForceResolution(true, toNumber(args[0]), toNumber(args[1]));
    return true;
}

// Changes the suppression flag, not the wanted state, so "On" hands the decision back to whatever
// SetCursorVisible last asked for. A word outside the two lists returns false and changes nothing.
bool ToggleCursorCommand(const ConsoleArgumentList& args)
{
    bool hide = false;
    if (args.Count() == 0) {
        hide = !State().cursorSuppressed;
    } else if (args.Count() == 1) {
        const RefString& word = args[0];
        if (word.Equals("On", false) || word.Equals("True", false) || word.Equals("1", false))
            hide = false;
        else if (word.Equals("Off", false) || word.Equals("False", false) || word.Equals("0", false))
            hide = true;
        else
            return false;
    } else {
        return false;
    }
    Device_WIN32::SetCursorSuppressed(hide);
    Console::Print(RefString::FromFormat("Mouse cursor is now %s.\n", hide ? "hidden" : "visible"));
    return true;
}

} // namespace

void RegisterDeviceCommands()
{
    Console::RegisterSimpleCommand(&ExitCommand, "Exit", "Exits the application");
    Console::RegisterSimpleCommand(&ExitCommand, "Quit", "Exits the application");
    Console::RegisterCommand(&ToggleCursorCommand, "ToggleCursor", "Shows or hides the mouse cursor.",
                             "ToggleCursor [on/off] (specify no arguments to toggle it from its current state)");
    Console::RegisterSimpleCommand(&UpdatePresentationCommand, "UpdatePresentation",
                                   "Restarts the rendering engine and applies new display settings");
    Console::RegisterCommand(&ForceDisplayResolutionCommand, "ForceDisplayResolution",
                             "Forces the display resolution to the specified width and height.  Pass no parameters "
                             "to restore normal resolution.",
                             "ForceDisplayResolution [<Width> <Height>]");
    Console::RegisterCommand(&RenameWindowCommand, "RenameWindow",
                             "Renames the window title of the current running client.", "RenameWindow <new title>");
    // The console is given the addresses of these fields, so they must outlive the registration;
    // State() is static, and UnregisterDeviceCommands takes the names back out.
    DeviceState& s = State();
    Console::RegisterVariable(&s.sleepEveryFrame, "Device.SleepEveryFrame",
                              "Whether or not we should call the Win32 Sleep() function every frame.");
    Console::RegisterVariable(&s.activeSleepMilliseconds, "Device.ActiveSleepMilliseconds",
                              "How many milliseconds to Sleep() every frame when the application is in the "
                              "foreground.  Zero has special meaning.");
    Console::RegisterVariable(&s.inactiveSleepMaxFps, "Device.InactiveSleepMaxFPS",
                              "Maximum frames per second to allow when the application is not in the foreground.  "
                              "We use Sleep() to impose this rate.");
}

void UnregisterDeviceCommands()
{
    Console::UnregisterVariable("Device.SleepEveryFrame");
    Console::UnregisterVariable("Device.ActiveSleepMilliseconds");
    Console::UnregisterVariable("Device.InactiveSleepMaxFPS");
    // This list must match the names registered above, or a command would stay callable after
    // Cleanup.
    for (const char* name :
         {"Exit", "Quit", "ToggleCursor", "UpdatePresentation", "ForceDisplayResolution", "RenameWindow"})
        Console::UnregisterCommand(name);
}

namespace {

void RegisterTroubleshootingOptions()
{
    DeviceState& s = State();
    Console::RegisterVariable(&s.maximumFrameRate, ConsoleValueType::Int32, "Troubleshooting.MaximumFrameRate",
                              "Limits the client to a certain framerate", &OnOptionChanged, 0, nullptr, nullptr, true);
    // Must follow the registration, since MarkPreference looks the variable up by name.
    MarkPreference("Troubleshooting.MaximumFrameRate");
    const ValueNameList& speeds = CoolerRunningNames();
    Console::RegisterVariable(&s.engineSpeed, "Troubleshooting.EngineSpeed",
                              "Decreases game performance to potentially run cooler.", &OnOptionChanged, speeds.Count(),
                              speeds.Names(), nullptr, true);
    MarkPreference("Troubleshooting.EngineSpeed");
}

LRESULT ForwardToInput(const platform::WindowMessage& message, bool& handled)
{
    handled = false;
    InputManagerPort* input = GetDeviceNeighbours().inputManager;
    if (input == nullptr) return 0;
    return input->HandleMessage(message, handled);
}

// The result of an unhandled message is replaced by 0, so the input manager's value reaches the
// window system only when it claims the message.
LRESULT ForwardOrDefault(const platform::WindowMessage& message)
{
    bool handled = false;
    const LRESULT result = ForwardToInput(message, handled);
    return handled ? result : 0;
}

LRESULT MouseMessage(const platform::WindowMessage& message)
{
    DeviceState& s = State();
    // Remembers that the pointer is over the window until WM_MOUSELEAVE clears the flag.
    if (!s.trackingMouseLeave) s.trackingMouseLeave = true;
    return ForwardOrDefault(message);
}

bool RenderViewFullScreen()
{
    RenderDevicePort* render = State().renderDevice.get();
    return render != nullptr && render->HasRenderView() && render->IsViewFullScreen();
}

} // namespace

// Fake full screen is a borderless window covering the display. It replaces real full screen when
// the options prefer it, and for graphics core kind 6, OpenGL, regardless of them. In a windowed
// mode the answer is false.
bool FakeWanted(bool fullScreen)
{
    DeviceState& s = State();
    if (!fullScreen) return false;
    const bool openGl = s.renderDevice && s.renderDevice->GetGraphicsCoreKind() == 6;
    return Device_WIN32::PrefersFakeFullScreen() || openGl;
}

} // namespace device_detail

using namespace device_detail;

platform::WindowId Device_WIN32::GetWindow()
{
    return State().window;
}
bool Device_WIN32::IsActive()
{
    return State().active;
}
bool Device_WIN32::IsMinimized()
{
    return State().minimized;
}
bool Device_WIN32::IsInitialized()
{
    return State().initialized;
}
bool Device_WIN32::IsQuitRequested()
{
    return State().quit;
}
OsKind Device_WIN32::GetOsKind()
{
    return State().osKind;
}
RenderDevicePort* Device_WIN32::GetRenderDevice()
{
    return State().renderDevice.get();
}
void Device_WIN32::SetEnforceMinimumClientSize(bool enforce)
{
    State().enforceMinimumClientSize = enforce;
}
void Device_WIN32::SetPumpFrameCallback(int (*callback)())
{
    State().pumpFrameCallback = callback;
}
bool Device_WIN32::HasPumpFrameCallback()
{
    return State().pumpFrameCallback != nullptr;
}
void Device_WIN32::SetIdleFrameRate(std::uint32_t framesPerSecond)
{
    State().idleFrameRate = framesPerSecond;
}
void Device_WIN32::SetApplicationKind(std::uint32_t kind)
{
    State().applicationKind = kind;
}
void Device_WIN32::SetSafeModeResetPending(bool pending)
{
    State().safeModeResetPending = pending;
}
std::uint32_t Device_WIN32::GetFrameRateLimit()
{
    return State().frameRateLimit;
}
void Device_WIN32::RequestQuit()
{
    State().quit = true;
}

void Device_WIN32::SetSleepFunctionForTesting(bool (*sleep)(std::uint32_t))
{
    State().sleepFunction = sleep;
}

// The hook and the render device are destroyed while the rest of the state is still intact; the
// assignment then puts every field back to its default. No window is destroyed and no console
// entry is removed here.
void Device_WIN32::ResetForTesting()
{
    DeviceState& s = State();
    s.windowHook.reset();
    s.renderDevice.reset();
    s = DeviceState();
}

// A failed query and any system name but "Linux" give Unknown, on which Init gives up.
OsKind Device_WIN32::DetectOperatingSystem()
{
    struct utsname name {};
    if (uname(&name) != 0) return OsKind::Unknown;
    return std::strcmp(name.sysname, "Linux") == 0 ? OsKind::Linux : OsKind::Unknown;
}

const char* Device_WIN32::GetOsKindName(OsKind kind)
{
    switch (kind) {
    case OsKind::Windows2000: return "Windows 2000";
    case OsKind::WindowsXP: return "Windows XP";
    case OsKind::WindowsServer2003: return "Windows Server 2003";
    case OsKind::WindowsVista: return "Windows Vista";
    case OsKind::Windows7: return "Windows 7";
    case OsKind::UnknownFutureWindows: return "Unknown Future Windows Version";
    case OsKind::Linux: return "Linux";
    default: return "Unknown";
    }
}

void Device_WIN32::GetFrameSize(std::int32_t& width, std::int32_t& height, std::int32_t& caption)
{
    // The window system reports its frame only once a window exists; before that it is 0.
    const platform::FrameSize f = Windows().GetFrameSize(State().window);
    // Splits the frame into a border and a caption without the border. With left 4, right 4,
    // bottom 4 and top 30 this gives width 4, height 4 and caption 26.
    width = (f.left + f.right) / 2;
    height = f.bottom;
    caption = f.top - f.bottom;
}

// Gives the outer rectangle for a client area of the given size. Borderless windows sit at the
// monitor's top-left corner without any addition; framed ones are centred in the work area.
// Without a render device the default geometry of 1024 × 768 applies.
void Device_WIN32::ComputeWindowRect(std::uint32_t width, std::uint32_t height, bool borderless, RECT& rect)
{
    DeviceState& s = State();
    const MonitorGeometry geometry = s.renderDevice ? s.renderDevice->GetMonitorGeometry() : MonitorGeometry{};
    std::int32_t w = static_cast<std::int32_t>(width);
    std::int32_t h = static_cast<std::int32_t>(height);
    std::int32_t x = geometry.desktopX;
    std::int32_t y = geometry.desktopY;
    if (!borderless) {
        std::int32_t fw = 0, fh = 0, caption = 0;
        GetFrameSize(fw, fh, caption);
        w += 2 * fw;
        // The border counts at top and bottom, the caption once: with the values 4 and 26 a 768
        // high client area becomes 768 + 8 + 26 = 802.
        h += 2 * fh + caption;
        const RECT& work = geometry.workArea;
        // With a work area of 1920 × 1040 at the origin and an outer size of 1032 × 802, x is 960
        // - 516 = 444 and y is 520 - 401 = 119.
        x = (work.right - work.left) / 2 + work.left - w / 2;
        y = (work.bottom - work.top) / 2 + work.top - h / 2;
    }
    rect = RECT{x, y, x + w, y + h};
}

// Builds the device in an order where later steps need earlier ones: render device, options,
// settings, window, input, then graphics engine. The window's size comes from the display
// settings, not from width and height. A call on an initialized device returns false and changes
// nothing.
bool Device_WIN32::Init(std::uint32_t appFlag, const RefWString& title, std::uint32_t width, std::uint32_t height,
                        bool show, bool hidden, const RefString& moduleName, bool quiet)
{
    (void)appFlag;
    (void)width;
    (void)height;
    DeviceState& s = State();
    if (s.initialized) return false;
    Log("Device_WIN32::Init: called.\n");
    if (hidden || quiet) show = false;
    s.quiet = quiet;
    // The window never has a menu, so system keys are the input manager's.
    s.passSystemKeys = false;

    s.osKind = DetectOperatingSystem();
    if (s.osKind == OsKind::Unknown) {
        Log("Device_WIN32::InitDetected unknown OS.\n");
        ShowCoreMessage(107);
        s.quit = true;
        return false;
    }
    Log("Device_WIN32::InitDEVICE|  Detected operating system: %s\n", GetOsKindName(s.osKind));
    s.externalModule = !moduleName.IsEmpty();
    // Starts from the window system's real state, because SetCursorVisible calls it only when the
    // wanted state differs from cursorShown.
    s.cursorShown = Windows().IsCursorShown();

    // A render device that already exists is kept, and the start-up measurement is then not
    // repeated.
    if (!s.renderDevice) {
        RenderDeviceFactory factory = GetDeviceNeighbours().createRenderDevice;
        if (factory != nullptr) s.renderDevice = factory(hidden, quiet);
        if (!s.renderDevice) {
            Log("Failed to start rendering system.\n");
            return false;
        }
        if (s.applicationKind == 0x40000001 && !hidden && !quiet) {
            // The measurement gets an invisible window of its own, since the main one cannot be
            // created before the settings are known. If the probe could not be created,
            // MeasureStartup receives 0.
            platform::WindowCreateParams probe;
            probe.title = std::u16string(title.GetView());
            probe.width = 1024;
            probe.height = 1024;
            probe.borderless = true;
            probe.visible = false;
            const platform::WindowId probeWindow = Windows().CreateWindow(probe);
            s.renderDevice->MeasureStartup(probeWindow);
            if (probeWindow != 0) Windows().DestroyWindow(probeWindow);
            // Nothing recorded while the probe existed may carry over: a quit flag left set would
            // end the client at its first PumpMessages.
            s.window = 0;
            s.quit = false;
        }
    }

    if (!RegisterDisplayOptions()) return false;
    RegisterTroubleshootingOptions();

    DisplaySettings settings;
    if (!LoadDisplaySettings(settings)) {
        Log("Device_WIN32::InitFailed to load display preferences.\n");
        return false;
    }
    // Both full-screen modes snap the size to a display mode, while a window is only clamped to
    // the work area. Each writes back to its own option, and only if the size changed. A forced
    // resolution skips both adjustments.
    if (settings.fullScreen || s.screenMode == kScreenModeFullScreenWindowed) {
        if (!s.resolutionForced) {
            FindNearestDisplayMode(settings.width, settings.height);
            const std::uint32_t packed = PackResolution(settings.width, settings.height);
            if (packed != s.resolution) SetResolutionOption(packed);
        }
    } else if (!s.resolutionForced) {
        ClampToWorkArea(settings);
        const std::uint32_t packed = PackResolution(settings.width, settings.height);
        if (packed != s.windowedResolution) SetWindowedResolutionOption(packed);
    }
    // Desktop composition has no switch here; binding fails and only the warning is logged.
    if (s.osKind >= OsKind::WindowsVista && !s.allowDesktopCompositing) {
        if (BindDesktopWindowManager() < 0)
            Log("DEVICE|  Warning: Unable to bind to the Desktop Window Manager DLL on this platform\n");
        else if (s.compositionEntry != nullptr)
            platform::ProcAs<HRESULT (*)(std::uint32_t)>(s.compositionEntry)(0);
    }

    // Must be decided before fullScreen is cleared below. From there on the engine is told it runs
    // in a window, while borderless still gives that window no frame.
    const bool fake = FakeWanted(settings.fullScreen);
    const bool borderless = settings.fullScreen || s.screenMode == kScreenModeFullScreenWindowed || fake;
    if (fake) settings.fullScreen = false;

    // A window shares the desktop's pixel format, whereas real full screen does not depend on it.
    // 32 bits pass silently, 16 bits pass with a notice, and any other depth, such as 24, stops
    // the start. If the desktop mode cannot be read, the check is skipped.
    if (show && !settings.fullScreen) {
        platform::DisplayModeInfo desktop;
        if (Windows().GetDesktopMode(0, desktop)) {
            if (desktop.bitsPerPixel == 16) {
                if (!quiet) ShowCoreMessage(123);
            } else if (desktop.bitsPerPixel != 32) {
                Log("Device_WIN32::InitDesktop set to wrong bit depth to run in windowed mode.\n");
                ShowCoreMessage(125);
                return false;
            }
        }
    }

    RECT rect;
    ComputeWindowRect(settings.width, settings.height, borderless, rect);
    platform::WindowCreateParams params;
    params.title = std::u16string(title.GetView());
    params.x = rect.left;
    params.y = rect.top;
    // The size is that of the client area from the settings; the rectangle, which can include the
    // frame, supplies only the position.
    params.width = static_cast<int>(settings.width);
    params.height = static_cast<int>(settings.height);
    params.borderless = borderless;
    params.resizable = !borderless && s.allowWindowResizing;
    params.visible = show;
    s.window = Windows().CreateWindow(params);
    if (s.window == 0) {
        Log("Error creating main window!");
        ShowCoreMessage(127);
        s.quit = true;
        return false;
    }
    // The same 800 × 600 minimum is applied again in ApplyWindowResize, so the two must be changed
    // together.
    if (s.enforceMinimumClientSize) Windows().SetWindowMinimumSize(s.window, 800, 600);
    // The network thread may now nudge a stalled frame loop through the window.
    platform::FrameStallSignal::Main().Enable(true);

    // Input is bound to the window and so comes after its creation. A null slot is allowed and
    // skips the step.
    if (InputManagerPort* input = GetDeviceNeighbours().inputManager) {
        if (!input->Initialize(s.window)) {
            Log("Failed to setup direct input.\n");
            return false;
        }
    }
    // The display is switched before the engine starts, which then starts as if in a window.
    if (fake && !EnterFakeFullScreen(settings.width, settings.height, settings.bitsPerPixel, settings.refreshRate)) {
        Log("Failed to enter fake full screen mode.\n");
        return false;
    }
    if (show) {
        Windows().RaiseWindow(s.window);
        Windows().SetWindowAlwaysOnTop(s.window, settings.fullScreen || fake);
    }
    settings.window = s.window;
    // Values above 2 are replaced by 0 in the settings only; the option itself keeps its value.
    settings.outputScaling = s.outputScaling <= 2 ? s.outputScaling : 0;
    if (!s.renderDevice->Start(settings, RenderWindowRecord{s.window, true, false, true}, !fake)) {
        Log("Failed to start up graphics engine.\n");
        return false;
    }
    // A first clip to the window's rectangle. It is not recorded in clip or clipKnown, so
    // UpdateCursorClip later decides afresh by its own conditions.
    if (borderless && s.confineCursor) {
        const RECT clip = rect;
        Windows().ClipCursor(s.window, &clip);
    }
    // Session notices ("wtsapi32.dll") have no counterpart: nobody registers the module.
    s.sessionModule = platform::LoadLibrary("wtsapi32.dll");

    RegisterAntialiasingOption(false);
    s.windowHook = std::make_unique<WindowHook>();
    RegisterDeviceCommands();
    Windows().DisableScreenSaver();
    // Set last, because ApplyWindowResize, ToggleFullScreen and the size-move messages test it and
    // must not act on a half-built device.
    s.initialized = true;
    return true;
}

// Undoes Init. Without a completed Init it only logs the call, so calling it twice is harmless.
void Device_WIN32::Cleanup()
{
    DeviceState& s = State();
    Log("Device_WIN32::Cleanup: called.\n");
    if (!s.initialized) return;
    Log("Device_WIN32::Cleanup: the cursor was hidden %u and shown %u times.\n", s.cursorHides, s.cursorShows);
    UnregisterDeviceCommands();
    // Runs while window, render device and input manager still exist, as it uses all three.
    OnDeactivate();
    if (s.renderDevice) {
        // The render device goes before the window it was started with.
        s.renderDevice->Teardown();
        s.renderDevice.reset();
    }
    // Called again because OnDeactivate returns at once when the device was already inactive.
    LeaveFakeFullScreen();
    if (s.confineCursor) Windows().ClipCursor(s.window, nullptr);
    // A later window must not inherit the remembered clip; clearing the flag forces the next
    // UpdateCursorClip to call the window system.
    s.clipKnown = false;
    if (s.window != 0) {
        if (s.sessionModule != nullptr) platform::FreeLibrary(s.sessionModule);
        s.sessionModule = nullptr;
        // Switched off before the window is destroyed, so the network thread cannot nudge a window
        // that is gone.
        platform::FrameStallSignal::Main().Enable(false);
        Windows().DestroyWindow(s.window);
        // WM_QUIT is posted only when Init got no module name; with one, closing this window does
        // not ask the message loop to end.
        if (!s.externalModule) Windows().PostAppMessage(platform::WM_QUIT, 0, 0);
        s.window = 0;
    }
    if (InputManagerPort* input = GetDeviceNeighbours().inputManager) input->Shutdown();
    // Turns back on what Init turned off, under the same conditions; without a bound entry point
    // there is nothing to restore.
    if (s.osKind >= OsKind::WindowsVista && !s.allowDesktopCompositing && s.compositionEntry != nullptr)
        platform::ProcAs<HRESULT (*)(std::uint32_t)>(s.compositionEntry)(1);
    UnregisterDisplayOptions();
    Console::UnregisterVariable("Troubleshooting.EngineSpeed");
    Console::UnregisterVariable("Troubleshooting.MaximumFrameRate");
    s.windowHook.reset();
    Windows().EnableScreenSaver();
    s.initialized = false;
}

// The early return makes repeated activations harmless: WM_ACTIVATE and WM_ACTIVATEAPP can both
// announce the same change, and the frame-rate meter's pause count must be lowered once for each
// time OnDeactivate raised it.
void Device_WIN32::OnActivate()
{
    DeviceState& s = State();
    if (s.active) return;
    std::uint32_t mode = s.screenMode;
    const bool fullScreen = mode == kScreenModeFullScreen;
    const bool fakeWanted = !s.fakeFullScreenActive && FakeWanted(fullScreen);
    // Full screen has to be set up again in two cases: fake full screen, which OnDeactivate left,
    // and Direct3D 9 (kind 1), whose full-screen device is lost when the application goes to the
    // background.
    if (s.renderDevice && fullScreen && (fakeWanted || s.renderDevice->GetGraphicsCoreKind() == 1))
        UpdatePresentation();
    else if (s.fakeFullScreenActive)
        UpdateCursorClip();
    if (FrameRateMeterPort* meter = GetDeviceNeighbours().frameRateMeter) meter->LowerPause();
    if (InputManagerPort* input = GetDeviceNeighbours().inputManager) input->SetActive(true);
    s.active = true;
}

// Gives the display, the cursor and the input back to the desktop. Windowed modes stay visible;
// both kinds of full screen are minimized.
void Device_WIN32::OnDeactivate()
{
    DeviceState& s = State();
    if (!s.active) return;
    // Cleared before anything else, so that a nested call, such as one from the WM_SIZE that
    // minimizing brings, returns at once and does not raise the pause count twice.
    s.active = false;
    if (FrameRateMeterPort* meter = GetDeviceNeighbours().frameRateMeter) meter->RaisePause();
    if (s.fakeFullScreenActive) {
        LeaveFakeFullScreen();
        Windows().MinimizeWindow(s.window);
    } else if (RenderViewFullScreen()) {
        Windows().MinimizeWindow(s.window);
    }
    if (s.confineCursor) {
        Windows().ClipCursor(s.window, nullptr);
        // Records that no clip is set, so the next UpdateCursorClip does not release it a second
        // time.
        s.clipKnown = true;
        s.clip.reset();
    }
    if (InputManagerPort* input = GetDeviceNeighbours().inputManager) input->SetActive(false);
    // Outside full screen the arrow replaces the custom cursor, which is destroyed once it is no
    // longer set. The image is not kept, so SetCursorImage has to be called again to get it back.
    if (!RenderViewFullScreen()) {
        const platform::CursorId arrow = Windows().GetSystemArrowCursor();
        Windows().SetCursor(arrow);
        if (s.cursor != 0 && s.cursor != arrow) Windows().DestroyCursor(s.cursor);
        s.cursor = arrow;
    }
}

// Brings the windowed resolution option in line with the client area after the user resized the
// window. It does nothing in other screen modes, while minimized, or before the render view is
// ready.
void Device_WIN32::ApplyWindowResize()
{
    DeviceState& s = State();
    RenderDevicePort* render = s.renderDevice.get();
    if (s.screenMode != kScreenModeWindowed || render == nullptr || !render->HasRenderView() ||
        !render->IsViewReady() || !s.initialized || s.minimized)
        return;
    int width = 0, height = 0;
    if (!Windows().GetWindowClientSize(s.window, width, height)) return;
    std::uint32_t bbWidth = 0, bbHeight = 0;
    render->GetBackBufferSize(bbWidth, bbHeight);
    // When the sizes already agree, the option is left alone and only the aspect ratio is
    // recomputed.
    if (static_cast<std::uint32_t>(width) != bbWidth || static_cast<std::uint32_t>(height) != bbHeight) {
        const int minWidth = s.enforceMinimumClientSize ? 800 : 1;
        const int minHeight = s.enforceMinimumClientSize ? 600 : 1;
        // With the minimum enforced, a client area of 700 × 900 becomes 800 × 900, and the window
        // itself is resized to match. Without it the limit of 1 only keeps a zero size out of the
        // option.
        if (width < minWidth || height < minHeight) {
            width = std::max(width, minWidth);
            height = std::max(height, minHeight);
            Windows().SetWindowAlwaysOnTop(s.window, false);
            Windows().SetWindowSize(s.window, width, height);
        }
        SetWindowedResolutionOption(
            PackResolution(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
    }
    render->RecomputeAspectRatio();
}

bool Device_WIN32::SetScreenMode(std::uint32_t mode)
{
    return Console::SetVariable("Display.ScreenMode", mode);
}

// Any mode other than full screen, including windowed full screen, switches to full screen; full
// screen goes back to windowed. True means the device was in a state to toggle, not that the
// variable accepted the mode.
bool Device_WIN32::ToggleFullScreen()
{
    DeviceState& s = State();
    if (!s.renderDevice || !s.initialized || !s.active) return false;
    SetScreenMode(s.screenMode == kScreenModeFullScreen ? kScreenModeWindowed : kScreenModeFullScreen);
    return true;
}

// Each message goes first to the input method, then to the UI hook, and the first that claims it
// ends the processing. Only the rest reaches the switch, so a claimed message changes no device
// state.
LRESULT Device_WIN32::WindowProc(const platform::WindowMessage& message)
{
    using namespace platform;
    DeviceState& s = State();
    if (InputManagerPort* input = GetDeviceNeighbours().inputManager) {
        bool handled = false;
        const LRESULT result = input->HandleImeMessage(message, handled);
        if (handled) return result;
    }
    if (UIInputHookPort* hook = GetDeviceNeighbours().uiInputHook) {
        bool handled = false;
        const LRESULT result = hook->HandleMessage(message, handled);
        if (handled) return result;
    }
    switch (message.message) {
    case WM_DESTROY:
    case WM_CLOSE: s.quit = true; return 0;
    case WM_SIZE:
        if (message.wParam == SIZE_MINIMIZED) {
            s.minimized = true;
            OnDeactivate();
        }
        // During a drag the new size is only noted here and applied at WM_EXITSIZEMOVE, so the
        // option is not rewritten for each intermediate size.
        s.sizeChanged = true;
        if (!s.inSizeMove && s.toggleRequested) {
            ApplyWindowResize();
            s.sizeChanged = false;
        }
        s.inSizeMove = false;
        return 0;
    case WM_ACTIVATE: {
        // The high word tells whether the window is minimized. A window that is activated while
        // minimized stays inactive here until it is restored.
        s.minimized = HighWord(message.wParam) != 0;
        const std::uint32_t how = LowWord(message.wParam);
        if (how == WA_INACTIVE)
            OnDeactivate();
        else if ((how == WA_ACTIVE || how == WA_CLICKACTIVE) && !s.minimized)
            OnActivate();
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
    case WM_SETCURSOR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: return ForwardOrDefault(message);
    case WM_ERASEBKGND:
        // A result of 1 tells the window system that the background needs no erasing, which holds
        // once the engine has drawn more than one frame.
        return s.renderDevice && s.renderDevice->HasRenderView() && s.renderDevice->GetFrameCounter() > 1 ? 1 : 0;
    case WM_ACTIVATEAPP:
        if (message.wParam == 0)
            OnDeactivate();
        else if (!s.minimized)
            OnActivate();
        return 0;
    case WM_SYSKEYDOWN: {
        bool handled = false;
        const LRESULT result = ForwardToInput(message, handled);
        // The input manager has seen the key by now, but F4 and Return act here even if it claimed
        // the message.
        if (message.wParam == VK_F4) {
            // Alt+F4 closes the window through the system menu's close command.
            s.quit = true;
            return 0;
        }
        if (message.wParam == VK_RETURN) {
            // Only a request: PumpMessages toggles after the queue is empty, so the screen mode
            // does not change in the middle of a message.
            s.toggleRequested = true;
            return 0;
        }
        return !s.passSystemKeys && handled ? result : 0;
    }
    case WM_SYSKEYUP: {
        bool handled = false;
        const LRESULT result = ForwardToInput(message, handled);
        return !s.passSystemKeys && handled ? result : 0;
    }
    case WM_SYSCOMMAND: {
        // The system uses the low four bits of the command for itself, so they are removed before
        // the comparison.
        const WPARAM command = message.wParam & 0xFFF0;
        if (command == SC_CLOSE) {
            s.quit = true;
            return 0;
        }
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN: return MouseMessage(message);
    // Refuses a request to suspend the machine; other power messages get 0.
    case WM_POWERBROADCAST: return message.wParam == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : 0;
    case WM_DEVICECHANGE: {
        bool handled = false;
        const LRESULT result = OnDeviceChange(message, handled);
        return handled ? result : MouseMessage(message);
    }
    case WM_ENTERSIZEMOVE:
        // A window that is drawing normally stays active while it is dragged. Without a render
        // view, or in full screen, the device pauses, and WM_EXITSIZEMOVE uses the same condition
        // to resume it.
        if (s.initialized && (!s.renderDevice || !s.renderDevice->HasRenderView() || RenderViewFullScreen()))
            OnDeactivate();
        s.inSizeMove = true;
        return 0;
    case WM_EXITSIZEMOVE:
        if (s.initialized && (!s.renderDevice || !s.renderDevice->HasRenderView() || RenderViewFullScreen()))
            OnActivate();
        if (s.sizeChanged && !s.toggleRequested) {
            ApplyWindowResize();
            s.sizeChanged = false;
        }
        if (s.renderDevice && s.renderDevice->HasRenderView()) s.renderDevice->RecomputeAspectRatio();
        s.inSizeMove = false;
        return 0;
    case WM_MOUSELEAVE: s.trackingMouseLeave = false; return ForwardOrDefault(message);
    // PumpMessages intercepts this message before it gets here and uses the same number, 2, for a
    // frame.
    case WM_APP_FRAME: return 2;
    default: return 0;
    }
}

// Empties the message queue, then carries out what messages, commands and the crash hook only
// requested. Returns 0 once quitting was requested, 2 when a frame message or a stall signal came
// in, and 1 otherwise.
int Device_WIN32::PumpMessages()
{
    DeviceState& s = State();
    platform::WindowSystem& windows = Windows();
    int result = 1;
    platform::WindowMessage message;
    while (windows.PollMessage(message)) {
        if (message.message == platform::WM_QUIT) break;
        if (message.message == platform::WM_APP_FRAME) {
            // Several frame messages in one pass lead to a single callback. They skip
            // NoteActivity, as otherwise they would keep an idle client from slowing down.
            result = 2;
            continue;
        }
        NoteActivity();
        WindowProc(message);
    }
    // A stall raised by the network thread counts as the frame message it stands for.
    if (platform::FrameStallSignal::Main().Take()) result = 2;
    if (result == 2 && s.pumpFrameCallback != nullptr) s.pumpFrameCallback();
    if (s.toggleRequested) {
        ToggleFullScreen();
        s.toggleRequested = false;
    }
    if (s.hookMinimizeRequested) {
        // Cleared before the call, so a request raised while the window is being minimized is kept
        // for the next pass.
        s.hookMinimizeRequested = false;
        Windows().MinimizeWindow(s.window);
    }
    if (s.hookRestoreRequested) {
        s.hookRestoreRequested = false;
        Windows().RestoreWindow(s.window);
    }
    // Comes last so that the clip reflects the mode and activation changes made in this pass.
    UpdateCursorClip();
    return s.quit ? 0 : result;
}

namespace device_detail {

double NowMilliseconds()
{
    return GetTimerSeconds() * 1000.0;
}

// One sleep; true when it was woken early by a queued routine.
bool SleepOnce(std::uint32_t milliseconds)
{
    DeviceState& s = State();
    // A test's replacement answers for the sleep itself, so no real time passes.
    if (s.sleepFunction != nullptr) return s.sleepFunction(milliseconds);
    const double before = NowMilliseconds();
    SleepMs(milliseconds, true);
    // One millisecond of tolerance: a 10 ms sleep that lasted 9.2 ms counts as complete, since
    // 10.2 is not below 10, while one of 5 ms counts as woken early.
    return NowMilliseconds() - before + 1.0 < milliseconds;
}

std::uint32_t DisplayRefreshRate()
{
    // A display that names no refresh (a virtual frame buffer) is taken as a common monitor.
    constexpr std::uint32_t kUnknownRefresh = 60;
    platform::DisplayModeInfo mode;
    if (!Windows().GetDesktopMode(0, mode) || mode.refreshRate == 0) return kUnknownRefresh;
    return mode.refreshRate;
}

} // namespace device_detail

namespace {
// How long nothing must happen before unseen frames slow to the idle rate.
constexpr double kQuietBeforeIdleMs = 3000.0;
} // namespace

void Device_WIN32::NoteActivity()
{
    State().lastActivity = NowMilliseconds();
}

// Sleeps until last + milliseconds, going back to sleep after early wakes, and sets last to the
// time of waking. Returns what is left: positive when it woke short of the target, negative when
// it overslept. With last 1000 and 20 ms, waking at 1021 returns -1.
double Device_WIN32::SleepFor(double milliseconds, double& last)
{
    if (last == 0.0) last = NowMilliseconds();
    const double target = last + milliseconds;
    double ms = milliseconds;
    for (;;) {
        // The sleep takes whole milliseconds, so 12.17 becomes 12 and the fraction shows up in the
        // returned remainder. A negative time becomes 0, because converting it to unsigned would
        // be undefined.
        const bool early = SleepOnce(ms > 0.0 ? static_cast<std::uint32_t>(ms) : 0u);
        last = NowMilliseconds();
        if (!early || target - last <= 1.0) break;
        // After an early wake only the rest is slept: a target of 1020 and a wake at 1008 leave 12
        // ms. A rest of 1 ms or less is not worth another sleep.
        ms = static_cast<double>(static_cast<std::uint32_t>(target - last));
        if (ms <= 1.0) break;
    }
    return target - last;
}

// Sleeps long enough to hold the frame rate. The sleep is the longer of the engine-speed sleep and
// the wait that the chosen rate still needs.
void Device_WIN32::LimitFrameRate()
{
    DeviceState& s = State();
    const double now = NowMilliseconds();
    if (!s.sleepEveryFrame) {
        // Keeps the time base current, so switching the sleep on again does not start from an old
        // time.
        s.limiterLast = now;
        return;
    }
    double sleep = static_cast<double>(s.activeSleepMilliseconds);
    // Without a display nobody sees the frames, as with a window in the background: the
    // frames come at the background rate rather than as fast as the processor allows.
    const bool seen = s.active && Windows().HasDisplay();
    std::uint32_t rate = seen ? s.frameRateLimit : s.inactiveSleepMaxFps;
    // Without a limit of its own a window in front still gets no more frames than its display
    // shows: those beyond its refresh are never seen, and a still scene would keep a processor
    // busy drawing them. Synced to the refresh, the presentation waits for it instead (a wait
    // here too would make frames miss the refresh they were drawn for).
    if (seen && rate == 0 && !s.syncToRefresh) rate = device_detail::DisplayRefreshRate();
    // Frames that cannot be seen at all only keep the client's clocks, scripts and
    // connection going: once nothing has happened for a while they come at the idle rate,
    // as each one costs about the same however little changed in it. What happens next
    // waits at most one idle period, and then the usual rate is back.
    if (s.lastActivity == 0.0) s.lastActivity = now;
    // A background window may still be visible, so being inactive alone does not allow the idle
    // rate; it takes a missing display or a minimized window.
    const bool unseen = !Windows().HasDisplay() || s.minimized;
    // The idle rate can only slow things down: at a background rate of 16, an idle rate of 5
    // applies and one of 30 does not. An idle rate of 0 turns the feature off.
    if (!seen && unseen && s.idleFrameRate > 0 && now - s.lastActivity >= kQuietBeforeIdleMs &&
        (rate == 0 || rate > s.idleFrameRate))
        rate = s.idleFrameRate;
    bool capped = false;
    if (rate > 0) {
        // Dividing 1030 rather than 1000 makes the period slightly longer than the nominal one: a
        // rate of 60 gives about 17.17 ms, or some 58 frames per second.
        const double period = 1030.0 / static_cast<double>(rate);
        if (s.limiterLast == 0.0 || now - s.limiterLast < period) {
            // limiterLast holds the end of the previous sleep, so the difference is the time the
            // frame took. With a period of 17.17 ms, 5 ms of work and a carry of -0.5, the wait is
            // 11.67 ms.
            const double wait = period - (now - s.limiterLast) + s.limiterCarry;
            if (wait > sleep) {
                sleep = wait;
                capped = true;
            }
        }
    }
    // SleepFor measures its target from this value and then overwrites it with the time of waking.
    s.limiterLast = now;
    const double remainder = SleepFor(sleep, s.limiterLast);
    // The error of a capped sleep is corrected in the next frame, so oversleeping does not add up.
    // After a sleep that the rate did not set, it is dropped, as it says nothing about the period.
    s.limiterCarry = capped ? remainder : 0.0;
}
