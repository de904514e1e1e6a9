// The display options of Device_WIN32: offered modes, registration, loading into a display
// settings record, restarting presentation and the forced resolution.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <span>

#include "core/console/Console.h"
#include "core/console/ValueNameLists.h"
#include "core/log/LogSystem.h"
#include "engine/shared/interp/SharedOptionNames.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/DeviceState.h"
#include "shell/prefs/Preferences.h"

using namespace device_detail;

namespace displayoptions_detail {

// Rebuilds both lists from nothing, so references to their elements do not outlive a call. The
// render device is used without a check; RegisterDisplayOptions has made sure of it beforehand.
void BuildOfferedModes()
{
    DeviceState& s = State();
    s.modes.clear();
    s.refreshRates.clear();
    std::vector<RenderDisplayMode> source = s.renderDevice->GetDisplayModes();
    // Modes under 32 bits per pixel go, and with the minimum enforced also those where either side
    // is too short: 1024x576 is dropped for its height although it is wide enough.
    std::erase_if(source, [&s](const RenderDisplayMode& m) {
        return m.bitsPerPixel < 32 || (s.enforceMinimumClientSize && (m.width < 800 || m.height < 600));
    });
    // Added after the filter, so neither list is ever empty: even a device that reports nothing
    // gives 1024x768, the default resolution, and the rate 0, which is later named "Auto".
    source.push_back(RenderDisplayMode{1024, 768, kSurfaceFormatA8R8G8B8, 32, 0});
    for (const RenderDisplayMode& m : source) {
        // A device can report one size several times, once per refresh rate. The size is kept
        // once, while its rates go to a separate list, so a listed rate need not exist for each
        // listed size.
        const bool known = std::any_of(s.modes.begin(), s.modes.end(), [&m](const DisplayModeEntry& e) {
            return e.width == m.width && e.height == m.height;
        });
        if (!known)
            s.modes.push_back(
                DisplayModeEntry{m.width, m.height, m.width * m.height, PackResolution(m.width, m.height)});
        if (std::find(s.refreshRates.begin(), s.refreshRates.end(), m.refreshRate) == s.refreshRates.end())
            s.refreshRates.push_back(m.refreshRate);
    }
    // Ascending area is what ChooseFirstRunResolution relies on when it walks the list and steps
    // up to larger modes. The stable sort leaves sizes of equal area in the order they were
    // reported.
    std::stable_sort(s.modes.begin(), s.modes.end(),
                     [](const DisplayModeEntry& a, const DisplayModeEntry& b) { return a.area < b.area; });
    // The rate 0 sorts to the front, so "Auto" heads the choices.
    std::sort(s.refreshRates.begin(), s.refreshRates.end());
}

// Takes the largest offered mode that the measured fill rate allows and whose shape is close to
// the desktop's. It writes the fields directly and therefore has to run before the options are
// registered on them. If no mode fits, the defaults set by the caller stay.
void ChooseFirstRunResolution()
{
    DeviceState& s = State();
    const MonitorGeometry geometry = s.renderDevice->GetMonitorGeometry();
    // A desktop height of 0 would make the division meaningless, so 4:3 is assumed then.
    const float aspect = geometry.desktopHeight != 0
                             ? static_cast<float>(geometry.desktopWidth) / static_cast<float>(geometry.desktopHeight)
                             : 4.0f / 3.0f;
    float fillRate = 0.0f;
    Console::GetVariable("Render.MeasuredFillRate", fillRate);
    // The lowest limits, which hold unless a fill rate above 200 is found: 921600 pixels is
    // 1280x720, so 1280x1024 with its 1310720 pixels is too large here.
    std::uint32_t maxWidth = 1280, maxArea = 921600;
    if (fillRate > 1000.0f) {
        // The area limits correspond to 2560x2048 here, 2048x1536 in the next step and 1920x1080
        // in the last.
        maxWidth = 2560;
        maxArea = 5242880;
    } else if (fillRate > 500.0f) {
        maxWidth = 2048;
        maxArea = 3145728;
    } else if (fillRate > 200.0f) {
        maxWidth = 1920;
        maxArea = 2073600;
    }
    const DisplayModeEntry* taken = nullptr;
    float bestDiff = 0.0f;
    for (const DisplayModeEntry& e : s.modes) {
        // The width limit is applied to the height as well, so a portrait mode is held to the same
        // longest side.
        if (e.width > maxWidth || e.height > maxWidth || e.area > maxArea) continue;
        if (s.enforceMinimumClientSize && (e.width < 800 || e.height < 600)) continue;
        const float diff = std::fabs(static_cast<float>(e.width) / static_cast<float>(e.height) - aspect);
        // The first fitting mode is taken as it is; a later one must be larger and have an aspect
        // no worse than the taken one's, or within 0.05 of it. On a 1920x1080 desktop (1.778),
        // 1280x720 replaces 1024x768 (1.333), and 1600x1200 is then passed over because its
        // difference of 0.444 is far above 0.
        if (taken == nullptr || (e.area > taken->area && (diff <= bestDiff || std::fabs(diff - bestDiff) <= 0.05f))) {
            taken = &e;
            bestDiff = diff;
        }
    }
    if (taken != nullptr) {
        s.resolution = taken->packed;
        s.windowedResolution = taken->packed;
    }
    // Runs after the choice and overrides it, whatever the fill rate said.
    if (s.renderDevice->IsLowEnd()) {
        s.resolution = PackResolution(800, 600);
        s.windowedResolution = PackResolution(800, 600);
    }
}

// A saved resolution written by old files as a plain number.
void ApplyNumericPreference(const RefString& name, const RefString& saved, bool haveSaved)
{
    if (!haveSaved || saved.IsEmpty()) return;
    const char* text = saved.CStr();
    char* end = nullptr;
    errno = 0;
    // Base 0 also accepts hexadecimal and octal. The number is the packed form with the width in
    // the upper 16 bits: 67109632 is 1024 * 65536 + 768. A mode name such as "1024x768" stops at
    // the "x" and is rejected below.
    const unsigned long value = std::strtoul(text, &end, 0);
    // An overflow shows only in errno, which is why it is cleared before the call. The last test
    // matters where unsigned long has 64 bits and the cast would cut the number off.
    if (end == text || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFul) return;
    Console::SetVariable(name, static_cast<std::uint32_t>(value));
}

// "<width>x<height>" with both parts decimal numbers from 1 to 65535.
bool ParseResolutionName(const char* text, std::uint32_t& width, std::uint32_t& height)
{
    // Reads one number and moves the shared text pointer past it. Stopping after six digits keeps
    // the sum within 32 bits; 70000 is read whole and then fails the range test. The limit of
    // 0xFFFF is the 16 bits that each half of a packed resolution has. The outputs may be changed
    // even when parsing fails.
    auto number = [&text](std::uint32_t& out) {
        out = 0;
        const char* start = text;
        while (*text >= '0' && *text <= '9' && text - start < 6)
            out = out * 10 + static_cast<std::uint32_t>(*text++ - '0');
        return text != start && out >= 1 && out <= 0xFFFF;
    };
    if (!number(width) || (*text != 'x' && *text != 'X')) return false;
    ++text;
    // The text has to end here, so "1024x768x32" is refused instead of being read as 1024x768.
    return number(height) && *text == '\0';
}

// A window may have any size, not only that of a display mode: a saved windowed size that
// the display does not offer as a mode (another monitor, a window resized by hand) is taken
// as it is; the device clamps it to the work area at start-up.
void ApplyWindowedSizePreference(const RefString& name, const RefString& saved, bool haveSaved,
                                 const std::vector<RefString>& offered)
{
    if (!haveSaved || saved.IsEmpty()) return;
    // An offered name already has its value in the table given to RegisterVariable, reduced to fit
    // the work area. Setting the parsed size here would store the unreduced one instead.
    for (const RefString& mode : offered)
        if (mode == saved) return;
    std::uint32_t width = 0, height = 0;
    // "1111x700" is stored as 1111 * 65536 + 700 = 72811196. Text that does not parse changes
    // nothing.
    if (ParseResolutionName(saved.CStr(), width, height)) Console::SetVariable(name, PackResolution(width, height));
}

// Registers one packed resolution with the offered modes as its choices. Names and values are
// parallel arrays in the order of s.modes, so each mode has to add one entry to both. With
// clampToWork the name still shows the full mode size while the value is the client size that fits
// the work area.
void RegisterResolution(const char* name, const char* help, std::uint32_t* address, bool clampToWork)
{
    DeviceState& s = State();
    std::vector<RefString> names;
    std::vector<std::uint32_t> values;
    std::int32_t frameWidth = 0, frameHeight = 0, caption = 0;
    Device_WIN32::GetFrameSize(frameWidth, frameHeight, caption);
    const RECT work = s.renderDevice->GetMonitorGeometry().workArea;
    for (const DisplayModeEntry& e : s.modes) {
        names.push_back(RefString::FromFormat("%ix%i", static_cast<int>(e.width), static_cast<int>(e.height)));
        std::uint32_t w = e.width, h = e.height;
        if (clampToWork) {
            // With a work area of 1920x1040, frames of 8 and a caption of 23, the choice
            // "1920x1080" gets the value 1904x1001. The 64-bit signed type lets the unsigned size
            // and the signed work area be compared without wrapping.
            w = static_cast<std::uint32_t>(std::min<std::int64_t>(w, work.Width() - 2 * frameWidth));
            h = static_cast<std::uint32_t>(std::min<std::int64_t>(h, work.Height() - 2 * frameHeight - caption));
        }
        values.push_back(PackResolution(w, h));
    }
    RefString saved;
    // The text is fetched before registration and kept for the two fallbacks at the end, which
    // handle spellings that match no mode name: a plain number and, for the windowed size, an
    // unlisted size.
    const bool haveSaved = Console::GetVariableText(name, true, saved);
    Console::RegisterVariable(address, name, help, &OnOptionChanged, static_cast<std::uint32_t>(names.size()),
                              names.data(), values.data(), true);
    MarkPreference(name);
    // At most one of the two fallbacks acts on a given text: "0x4000300" is a hexadecimal number
    // to the first, and the second refuses it for its width of 0.
    ApplyNumericPreference(name, saved, haveSaved);
    if (clampToWork) ApplyWindowedSizePreference(name, saved, haveSaved, names);
}

// The console is bound to the address and later changes arrive there, so the bool must stay in
// place while the variable is registered, and its default should be set before the call.
void RegisterBoolPreference(bool* address, const char* name, const char* help)
{
    Console::RegisterVariable(address, name, help, &OnOptionChanged, true);
    MarkPreference(name);
}

} // namespace displayoptions_detail

// Returns the live list, each size once and in ascending area. Another RegisterDisplayOptions call
// refills it, so copy what has to be kept longer.
const std::vector<DisplayModeEntry>& Device_WIN32::GetOfferedModes()
{
    return State().modes;
}
// Ascending and without duplicates; the value 0 stands for "Auto". The same lifetime applies as
// for the modes.
const std::vector<std::uint32_t>& Device_WIN32::GetOfferedRefreshRates()
{
    return State().refreshRates;
}

// Sets the defaults, then binds each option to its field in the device state. Without a render
// device it returns false and registers nothing, since the choices come from the device's modes.
bool Device_WIN32::RegisterDisplayOptions()
{
    using namespace displayoptions_detail;
    DeviceState& s = State();
    if (!s.renderDevice) return false;
    BuildOfferedModes();
    // The defaults go straight into the fields because the variables do not exist yet; the
    // first-run choice may replace the two resolutions.
    s.screenMode = kScreenModeFullScreen;
    s.resolution = PackResolution(1024, 768);
    s.windowedResolution = PackResolution(1024, 768);
    s.refreshRate = 0;
    s.antialiasing = 0;
    // PreferencesLoaded is false after a load that failed, for instance when there was no file. A
    // pending safe-mode reset skips the choice because LoadDisplaySettings will set 1024x768
    // anyway.
    if (!PreferencesLoaded && !s.safeModeResetPending) ChooseFirstRunResolution();

    RegisterResolution("Display.Resolution", "Selects display resolution", &s.resolution, false);
    RegisterResolution("Display.WindowedResolution", "Selects windowed resolution", &s.windowedResolution, true);
    const std::span<const RefString> modes = DisplayModeNames();
    Console::RegisterVariable(&s.screenMode, "Display.ScreenMode",
                              "Selects windowed vs fullscreen vs fullscreen-windowed mode.", &OnOptionChanged,
                              static_cast<std::uint32_t>(modes.size()), modes.data(), nullptr, true);
    MarkPreference("Display.ScreenMode");

    // The legacy switch: its saved value is cleared, the screen mode is left alone.
    s.legacyFullScreen = s.screenMode == kScreenModeFullScreen;
    // Registered without OnOptionChanged, so setting it to false below does not run the option
    // handler.
    Console::RegisterVariable(&s.legacyFullScreen, "Display.FullScreen", "Enables full screen mode");
    MarkPreference("Display.FullScreen");
    Console::SetVariable("Display.FullScreen", false);
    Console::UnregisterVariable("Display.FullScreen");

    std::vector<RefString> rateNames;
    // The names must follow the order of s.refreshRates, which is passed beside them as the
    // values: 0 becomes "Auto" and 60 becomes "60hz".
    for (std::uint32_t rate : s.refreshRates)
        rateNames.push_back(rate == 0 ? RefString("Auto") : RefString::FromFormat("%ihz", static_cast<int>(rate)));
    Console::RegisterVariable(&s.refreshRate, "Display.RefreshRate", "Selects full screen refresh rate.",
                              &OnOptionChanged, static_cast<std::uint32_t>(rateNames.size()), rateNames.data(),
                              s.refreshRates.data(), true);
    MarkPreference("Display.RefreshRate");
    RegisterBoolPreference(&s.tripleBuffering, "Display.TripleBuffering",
                           "Enables triple buffering (increases performance but uses more video memory)");
    RegisterBoolPreference(&s.syncToRefresh, "Display.SyncToRefresh",
                           "Syncs frames with the display's vertical refresh rate (eliminates tearing but reduces "
                           "performance)");
    RegisterBoolPreference(&s.allowFakeFullScreen, "Display.AllowFakeFullScreen", "Enables 'fake' full screen mode.");
    RegisterBoolPreference(&s.forceFakeFullScreen, "Display.ForceFakeFullScreen", "Forces 'fake' full screen mode.");
    RegisterBoolPreference(&s.allowWindowResizing, "Display.AllowWindowResizing",
                           "When enabled, you can freely resize the application window on the desktop using the "
                           "resize handles.");
    RegisterBoolPreference(&s.confineCursor, "Display.ConfineFullScreenMouseCursor",
                           "Restricts the mouse cursor to the application window area while in full screen mode.");
    // The default depends on the system: Windows Vista itself and the kinds ordered before it
    // start with false. It has to be set before the field is registered.
    s.allowDesktopCompositing = s.osKind > OsKind::WindowsVista;
    RegisterBoolPreference(&s.allowDesktopCompositing, "Display.AllowDesktopCompositing",
                           "When set to false, Desktop Composition will be disabled (on Windows platforms that "
                           "support that) while the application is running.");
    const ValueNameList& scaling = DisplayScalingNames();
    Console::RegisterVariable(&s.outputScaling, "Display.FixedOutputScaling",
                              "How the display presents a low-resolution mode on a higher-resolution display.",
                              &OnOptionChanged, scaling.Count(), scaling.Names(), nullptr, true);
    MarkPreference("Display.FixedOutputScaling");
    // These five do not stay in the console, yet the device goes on reading their fields, as
    // UpdatePresentation does with confineCursor and allowWindowResizing. UnregisterDisplayOptions
    // leaves them out for this reason.
    for (const char* name :
         {"Display.AllowFakeFullScreen", "Display.ForceFakeFullScreen", "Display.AllowWindowResizing",
          "Display.ConfineFullScreenMouseCursor", "Display.AllowDesktopCompositing"})
        Console::UnregisterVariable(name);
    // Offers every level for now; UpdatePresentation registers the option again with the supported
    // ones once settings have been applied.
    RegisterAntialiasingOption(true);
    return true;
}

// Registers the antialiasing choices, replacing an earlier registration. Unsupported levels are
// left out only if all is false and a render view exists to be asked.
void Device_WIN32::RegisterAntialiasingOption(bool all)
{
    DeviceState& s = State();
    RenderDevicePort* render = s.renderDevice.get();
    const bool haveView = render != nullptr && render->HasRenderView();
    std::vector<RefString> names{RefString("Disabled")};
    std::vector<std::uint32_t> values{0};
    for (std::uint32_t level = 1; level <= 15; ++level) {
        if (all || !haveView || render->IsAntialiasingLevelSupported(level)) {
            // The stored level is one less than the number shown: level 1 is "2x" and level 15 is
            // "16x", while 0 is "Disabled".
            names.push_back(RefString::FromFormat("%ix", static_cast<int>(level + 1)));
            values.push_back(level);
        }
    }
    ConsoleEntry* entry = nullptr;
    // The list of choices is handed over at registration, so a changed list needs the old variable
    // removed first.
    if (Console::FindVariable("Display.Antialiasing", entry) && entry != nullptr)
        Console::UnregisterVariable("Display.Antialiasing");
    Console::RegisterVariable(&s.antialiasing, "Display.Antialiasing", "Selects full scene antialiasing mode",
                              &OnOptionChanged, static_cast<std::uint32_t>(names.size()), names.data(), values.data(),
                              true);
    MarkPreference("Display.Antialiasing");
    // Brings the option in line with what the view really uses: if 7 was asked for and the view
    // runs at 3, the option becomes 3, shown as "4x".
    if (!all && haveView && render->GetAntialiasingLevel() != s.antialiasing)
        Console::SetVariable("Display.Antialiasing", render->GetAntialiasingLevel());
}

// The names must match the ones that RegisterDisplayOptions leaves registered; an option added
// there has to be added here too.
void Device_WIN32::UnregisterDisplayOptions()
{
    for (const char* name :
         {"Display.Resolution", "Display.WindowedResolution", "Display.ScreenMode", "Display.RefreshRate",
          "Display.TripleBuffering", "Display.SyncToRefresh", "Display.Antialiasing", "Display.FixedOutputScaling"})
        Console::UnregisterVariable(name);
}

// Fills the record from the option fields. It does not set the window or the bits per pixel, which
// stay as the caller had them. On false the width and height may already have been overwritten
// while the remaining fields are untouched.
bool Device_WIN32::LoadDisplaySettings(DisplaySettings& settings)
{
    DeviceState& s = State();
    // The safe values are set through the console, so variables and fields change together and the
    // code below reads the new ones. Clearing the flag makes this happen once.
    if (s.safeModeResetPending) {
        Console::SetVariable("Display.ScreenMode", std::uint32_t{1});
        Console::SetVariable("Display.Resolution", PackResolution(1024, 768));
        Console::SetVariable("Display.WindowedResolution", PackResolution(1024, 768));
        Console::SetVariable("Display.RefreshRate", std::uint32_t{0});
        Console::SetVariable("Display.Antialiasing", std::uint32_t{0});
        Console::SetVariable("Display.SyncToRefresh", false);
        Console::SetVariable("Display.TripleBuffering", false);
        s.safeModeResetPending = false;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Display settings are at their safe values\n");
    }
    if (s.screenMode == kScreenModeWindowed) {
        // The width is in the upper half and the height in the lower: 67109632 gives 1024 and 768.
        settings.width = s.windowedResolution >> 16;
        settings.height = s.windowedResolution & 0xFFFF;
    } else if (s.screenMode == kScreenModeFullScreen) {
        settings.width = s.resolution >> 16;
        settings.height = s.resolution & 0xFFFF;
    } else if (s.renderDevice) {
        // The remaining mode covers the desktop and takes its size, whatever the two resolution
        // options say. Without a render device the record keeps the size it came with.
        const MonitorGeometry geometry = s.renderDevice->GetMonitorGeometry();
        settings.width = geometry.desktopWidth;
        settings.height = geometry.desktopHeight;
    }
    // This tests the size from the options. A forced size is put in further down and is not held
    // to the minimum.
    if (s.enforceMinimumClientSize && (settings.width < 800 || settings.height < 600)) return false;
    settings.fullScreen = s.screenMode == kScreenModeFullScreen;
    settings.refreshRate = s.refreshRate;
    settings.tripleBuffering = s.tripleBuffering;
    settings.syncToRefresh = s.syncToRefresh;
    settings.antialiasing = s.antialiasing;
    if (s.resolutionForced) {
        settings.width = s.forcedWidth;
        settings.height = s.forcedHeight;
    }
    return true;
}

// Replaces the size with the nearest 32-bit mode of the device, measured as the straight-line
// distance between width and height pairs. For 1300x760, the mode 1280x720 (distance about 45)
// wins over 1366x768 (about 66).
void Device_WIN32::FindNearestDisplayMode(std::uint32_t& width, std::uint32_t& height)
{
    DeviceState& s = State();
    std::vector<RenderDisplayMode> modes;
    if (s.renderDevice) modes = s.renderDevice->GetDisplayModes();
    const RenderDisplayMode* best = nullptr;
    float bestDistance = 0.0f;
    for (const RenderDisplayMode& m : modes) {
        if (m.bitsPerPixel < 32) continue;
        // An exact match needs no change, so the caller's values can stay.
        if (m.width == width && m.height == height) return;
        const float dw = static_cast<float>(m.width) - static_cast<float>(width);
        const float dh = static_cast<float>(m.height) - static_cast<float>(height);
        const float distance = std::sqrt(dw * dw + dh * dh);
        // With equal distances the mode reported first is kept.
        if (best == nullptr || distance < bestDistance) {
            best = &m;
            bestDistance = distance;
        }
    }
    // Reached without a render device or when it has no 32-bit mode.
    if (best == nullptr) {
        width = 1024;
        height = 768;
        return;
    }
    width = best->width;
    height = best->height;
}

// Shrinks the client size until the window with its frame on both sides and its caption fits the
// work area. A size that already fits is not enlarged to fill it.
void Device_WIN32::ClampToWorkArea(DisplaySettings& settings)
{
    DeviceState& s = State();
    if (!s.renderDevice) return;
    const RECT work = s.renderDevice->GetMonitorGeometry().workArea;
    std::int32_t frameWidth = 0, frameHeight = 0, caption = 0;
    GetFrameSize(frameWidth, frameHeight, caption);
    // The lower bound of 0 matters when the work area is smaller than the frame: a negative
    // difference would turn into a huge unsigned width.
    settings.width = static_cast<std::uint32_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(settings.width, work.Width() - 2 * frameWidth)));
    settings.height = static_cast<std::uint32_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(settings.height, work.Height() - 2 * frameHeight - caption)));
    // Applied last, so the minimum wins over the work area: if only 560 rows are free, the height
    // is still 600.
    if (s.enforceMinimumClientSize) {
        settings.width = std::max<std::uint32_t>(settings.width, 800);
        settings.height = std::max<std::uint32_t>(settings.height, 600);
    }
}

// Goes through the console and not straight to the field, so that the variable and the field stay
// in step.
void Device_WIN32::SetResolutionOption(std::uint32_t packed)
{
    Console::SetVariable("Display.Resolution", packed);
}

// UpdatePresentation uses this to store the clamped size, so the option shows the size the window
// really gets.
void Device_WIN32::SetWindowedResolutionOption(std::uint32_t packed)
{
    Console::SetVariable("Display.WindowedResolution", packed);
}

// Brings window and renderer in line with the options. The order matters: the size is settled
// first, then fake full screen is entered or left, then the renderer gets the settings, and the
// window is sized and placed last. It returns false if the device is not ready, the settings are
// refused or fake full screen cannot be entered.
bool Device_WIN32::UpdatePresentation()
{
    DeviceState& s = State();
    RenderDevicePort* render = s.renderDevice.get();
    if (render == nullptr || !s.initialized) return false;
    // Starting from the current settings keeps the values that LoadDisplaySettings does not fill
    // in, such as the bits per pixel.
    DisplaySettings settings = render->HasRenderView() ? render->GetCurrentSettings() : DisplaySettings{};
    const bool wasBorderless = settings.fullScreen || s.fakeFullScreenActive;
    // Skipped when coming from full screen, where the display may be in a switched mode whose size
    // would pass for the desktop's.
    if (!wasBorderless) render->RefreshMonitorGeometry(s.window);
    // The old clip area belongs to the old window rectangle, so the cursor is released before
    // anything moves. It is confined again at the end if the window is borderless.
    if (s.confineCursor) {
        Windows().ClipCursor(s.window, nullptr);
        s.clipKnown = true;
        s.clip.reset();
    }
    if (!LoadDisplaySettings(settings)) return false;
    bool borderless = settings.fullScreen || s.screenMode == kScreenModeFullScreenWindowed;
    // A full-screen size has to be one the display offers. The option is corrected only if the
    // size differs, and a forced size is left out so that it does not end up in the option.
    if (borderless && !s.resolutionForced) {
        FindNearestDisplayMode(settings.width, settings.height);
        const std::uint32_t packed = PackResolution(settings.width, settings.height);
        if (packed != s.resolution) SetResolutionOption(packed);
    }
    // The flag still tells the state before this call: when fake full screen is about to be left,
    // the work area was not refreshed above, so it is not used for clamping.
    if (!s.fakeFullScreenActive && !borderless && !s.resolutionForced) {
        ClampToWorkArea(settings);
        const std::uint32_t packed = PackResolution(settings.width, settings.height);
        if (packed != s.windowedResolution) SetWindowedResolutionOption(packed);
    }
    const bool fake = FakeWanted(settings.fullScreen);
    if (settings.fullScreen || fake || s.screenMode == kScreenModeFullScreenWindowed) {
        borderless = true;
        if (fake) {
            // The renderer runs windowed in this case, because EnterFakeFullScreen switches the
            // display itself.
            settings.fullScreen = false;
            if (!EnterFakeFullScreen(settings.width, settings.height, settings.bitsPerPixel, settings.refreshRate))
                return false;
        } else {
            LeaveFakeFullScreen();
        }
        Windows().SetWindowBordered(s.window, false);
        Windows().SetWindowResizable(s.window, false);
    } else {
        borderless = false;
        LeaveFakeFullScreen();
        Windows().SetWindowBordered(s.window, true);
        Windows().SetWindowResizable(s.window, s.allowWindowResizing);
    }
    // Full-screen windowed covers the desktop; windowed mode leaves full screen.
    if (!fake) {
        // Not done for fake full screen, since EnterFakeFullScreen has just made the window
        // exclusive and this would undo it.
        Windows().SetWindowFullscreen(s.window, s.screenMode == kScreenModeFullScreenWindowed
                                                    ? platform::FullscreenKind::Desktop
                                                    : platform::FullscreenKind::Off);
    }
    settings.window = s.window;
    // The result is looked at only at the end; the window is placed and the antialiasing choices
    // are refreshed in either case.
    const bool applied = render->Apply(settings);
    RECT rect;
    ComputeWindowRect(settings.width, settings.height, borderless, rect);
    // Full-screen windowed mode is borderless too but does not stay on top of other windows.
    Windows().SetWindowAlwaysOnTop(s.window, settings.fullScreen || fake);
    Windows().SetWindowSize(s.window, static_cast<int>(settings.width), static_cast<int>(settings.height));
    Windows().SetWindowPosition(s.window, rect.left, rect.top);
    // Comes after Apply because the view is asked for its supported levels and the one in use.
    RegisterAntialiasingOption(false);
    if (borderless && s.confineCursor) {
        Windows().ClipCursor(s.window, &rect);
        s.clipKnown = true;
        s.clip = rect;
    }
    if (applied) return true;
    // If the settings could not be applied, the user gets a message and the process ends with
    // status 1; control does not return to the caller.
    ShowCoreMessage(128);
    std::exit(1);
}

// Records the forced size first and then restarts presentation only if the picture would change.
// Without a render device the size is just kept, and LoadDisplaySettings uses it later.
void Device_WIN32::ForceResolution(bool force, std::uint32_t width, std::uint32_t height)
{
    DeviceState& s = State();
    const bool wasForced = s.resolutionForced;
    s.forcedWidth = width;
    s.forcedHeight = height;
    s.resolutionForced = force;
    RenderDevicePort* render = s.renderDevice.get();
    if (render == nullptr) return;
    if (render->HasRenderView() && render->IsViewReady() && s.initialized) {
        std::uint32_t bbWidth = 0, bbHeight = 0;
        render->GetBackBufferSize(bbWidth, bbHeight);
        // The back buffer already has the forced size, so a restart would gain nothing.
        if (force && bbWidth == width && bbHeight == height) return;
        if (!force && !wasForced) return;
        if (!force) {
            DisplaySettings loaded;
            // resolutionForced is already false here, so this yields the size from the options. If
            // 1280x720 was forced and the options say 1280x720 as well, nothing has to be
            // restarted.
            if (LoadDisplaySettings(loaded) && loaded.width == bbWidth && loaded.height == bbHeight) return;
        }
    }
    if (s.initialized) UpdatePresentation();
}
