// Numbered JPEG screenshots in the folder of the preferences file.
#include <unistd.h>

#include "shell/device/DeviceState.h"
#include "shell/prefs/Preferences.h"

using namespace device_detail;

// Needs an initialised device and a world to draw. On success fileName receives the bare name
// without the folder.
bool Device_WIN32::TakeScreenshot(RefString& fileName)
{
    DeviceState& s = State();
    WorldScreenshotPort* world = GetDeviceNeighbours().world;
    if (!s.renderDevice || !s.initialized || world == nullptr) return false;
    std::unique_ptr<RenderSurface> image = world->RenderScreenshot(ScreenshotRequest{});
    if (!image) return false;

    RefString prefs;
    GetPreferencesPath(prefs);
    std::string folder(prefs.GetView());
    const std::size_t cut = folder.find_last_of("\\/:");
    // The separator is kept, so "C:/Data/UserPreferences.ini" gives "C:/Data/". A path without one
    // gives no folder, and the picture goes to the current directory.
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);

    // Every name taken: fail rather than overwrite a player's file.
    for (std::uint32_t number = 0; number < 100000; ++number) {
        const RefString path = RefString::FromFormat("%sScreenShot%05d.jpg", folder.c_str(), static_cast<int>(number));
        // The lowest free number is used, so gaps left by deleted pictures are filled again.
        if (access(path.CStr(), F_OK) == 0) continue;
        // Set before writing, so the name is filled in even when WriteJpeg fails.
        fileName = RefString::FromFormat("ScreenShot%05d.jpg", static_cast<int>(number));
        return s.renderDevice->WriteJpeg(*image, path);
    }
    return false;
}
