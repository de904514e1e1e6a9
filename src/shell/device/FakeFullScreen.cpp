// Fake full screen: the desktop of the renderer's display is switched to the wanted mode and
// the device runs windowed in a borderless window over it. Leaving restores the desktop mode.
#include "core/console/Console.h"
#include "core/thread/Thread.h"
#include "platform/crt/Utf16.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/DeviceState.h"

using namespace device_detail;

bool Device_WIN32::IsFakeFullScreenActive()
{
    return State().fakeFullScreenActive;
}

// allowFakeFullScreen is the precondition; beyond it, either one of the four languages or the
// force switch is enough. Without a language port or a language code, the force switch alone
// decides.
bool Device_WIN32::PrefersFakeFullScreen()
{
    DeviceState& s = State();
    bool language = false;
    if (LanguagePort* port = GetDeviceNeighbours().language) {
        RefString code;
        if (port->GetLanguageCode(code)) {
            language = code.Equals("ZH_CN", false) || code.Equals("JA", false) || code.Equals("KO", false) ||
                       code.Equals("RU", false);
        }
    }
    return s.allowFakeFullScreen && (language || s.forceFakeFullScreen);
}

// Finds the renderer's display, picks a mode of exactly the wanted size and depth, and switches to
// it with retries. The active flag is set only after success, but the device name and display
// index are stored earlier and remain set after a later failure.
bool Device_WIN32::EnterFakeFullScreen(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                                       std::uint32_t refreshRate)
{
    DeviceState& s = State();
    platform::WindowSystem& windows = Windows();
    Log(s.fakeFullScreenActive ? "DEVICE|  Switching to new 'fake' full screen mode (%i x %i, %i bpp)...\n"
                               : "DEVICE|  Entering 'fake' full screen mode (%i x %i, %i bpp)...\n",
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitsPerPixel));

    const RefString wanted = s.renderDevice ? s.renderDevice->GetAdapterName() : RefString();
    const int count = windows.GetDisplayCount();
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (platform::StrICmp(windows.GetDisplayName(i).c_str(), wanted.CStr()) == 0) {
            index = i;
            break;
        }
    }
    // A missing name match is not fatal as long as there is a display: the first one is used. Only
    // a system without displays fails here.
    if (index < 0) {
        Log("DEVICE|  Unable to find a valid display adapter when switching to 'fake' full screen display mode.  We "
            "were looking for an adapter that matched: '%s'\n",
            wanted.CStr());
        if (count <= 0) {
            Log("DEVICE|  No valid display adapters were found.  Bailing.\n");
            ShowCoreMessage(130);
            return false;
        }
        if (count == 1)
            Log("DEVICE|  We couldn't find a matching adapter, but there was only one adapter on the system.  "
                "Assuming the adapter matches.\n");
        else
            Log("DEVICE|  More than one adapter was found, but we couldn't find one that matched the adapter the "
                "renderer is using.  So the user will still be able to run the app, we'll allow this to slide. "
                "(Using first valid adapter)\n");
        index = 0;
    }
    s.fakeDeviceName = windows.GetDisplayName(index);
    s.fakeDisplayIndex = index;
    Log("DEVICE|  Windows provided the following information about display adapter %i:\n", index);
    Log("DEVICE|      Device name:  %s\n", s.fakeDeviceName.c_str());

    // The refresh rate: the requested one when offered, else 60 or 75 Hz up to the limit.
    const std::uint32_t limit = refreshRate != 0 ? refreshRate : 75;
    std::optional<platform::DisplayModeInfo> taken;
    std::uint32_t best = 0;
    for (const platform::DisplayModeInfo& m : windows.GetDisplayModes(index)) {
        // Skipping rates below the best one makes the highest acceptable rate win, whatever the
        // order of the modes.
        if (m.bitsPerPixel != bitsPerPixel || m.width != width || m.height != height || m.refreshRate < best) continue;
        const bool requested = refreshRate != 0 && m.refreshRate == refreshRate;
        // Without a requested rate the limit is 75, so from 60, 75 and 85 Hz the 75 is taken. A
        // request for 70 that is not offered falls back to 60, because 75 is above the limit.
        const bool standard = (m.refreshRate == 60 || m.refreshRate == 75) && m.refreshRate <= limit;
        if (requested || standard) {
            taken = m;
            best = m.refreshRate;
        }
    }
    // Size and depth must match exactly. UpdatePresentation has already moved the size to an
    // offered mode, except for a forced one, which may have no match.
    if (!taken) {
        Log("DEVICE|  Could not find a Windows display mode that matched our request!\n");
        ShowCoreMessage(131);
        return false;
    }
    Log("DEVICE|  Using 'fake' fullscreen refresh rate of %ihz\n", static_cast<int>(taken->refreshRate));
    // Output scaling has no counterpart in a mode change; the render path applies it.
    for (int attempt = 1;; ++attempt) {
        // The window is made exclusive only if the mode was accepted, and each attempt repeats
        // both steps.
        const bool ok = windows.SetWindowDisplayMode(s.window, *taken) &&
                        windows.SetWindowFullscreen(s.window, platform::FullscreenKind::Exclusive);
        int screenWidth = 0, screenHeight = 0;
        windows.GetCurrentDisplaySize(index, screenWidth, screenHeight);
        const bool sized =
            static_cast<std::uint32_t>(screenWidth) == width && static_cast<std::uint32_t>(screenHeight) == height;
        // Until the last attempt the display must also report the wanted size. On attempt 25 it is
        // enough that both calls succeeded; if they did not, the switch is given up. With 200 ms
        // between attempts this blocks for about 4.8 seconds at most.
        if (ok && (sized || attempt == 25)) break;
        if (attempt == 25) {
            Log("DEVICE|  Unable to switch to 'fake' full screen display mode\n");
            ShowCoreMessage(132);
            return false;
        }
        SleepMs(200, false);
    }
    s.fakeFullScreenActive = true;
    return true;
}

// Returns true at once when fake full screen is not active, so UpdatePresentation can call it on
// every pass that does not want it.
bool Device_WIN32::LeaveFakeFullScreen()
{
    DeviceState& s = State();
    if (!s.fakeFullScreenActive) return true;
    Log("DEVICE|  Exiting 'fake' full screen mode...\n");
    // Up to 25 attempts with 200 ms after each failure, about 5 seconds in all. If none succeeds
    // the flag stays set, so a later call tries again.
    for (int attempt = 0; attempt < 25; ++attempt) {
        if (Windows().SetWindowFullscreen(s.window, platform::FullscreenKind::Off)) {
            s.fakeFullScreenActive = false;
            return true;
        }
        SleepMs(200, false);
    }
    Log("DEVICE|  Unable to switch BACK from 'fake' full screen display mode\n");
    return false;
}
