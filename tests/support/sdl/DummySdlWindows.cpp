#include "support/sdl/DummySdlWindows.h"

#include <SDL.h>

#include <string_view>

namespace testsupport {

std::unique_ptr<platform::WindowSystem> CreateDummySdlWindowSystem(std::string& error)
{
    // Named, the dummy driver is taken as it is; the hint goes again so that later back ends
    // choose as usual.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::unique_ptr<platform::WindowSystem> windows = platform::CreateSdlWindowSystem(&error);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // SDL's video starts once per process: when another test's window or OpenGL context keeps
    // it running on a display's driver, the hint is not taken, and that driver's hidden window
    // never has the focus the dummy driver fakes (input for an unfocused window is dropped).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (windows && (driver == nullptr || std::string_view(driver) != "dummy")) {
        error = std::string("SDL's video already runs the \"") + (driver ? driver : "") +
                "\" driver in this process (another test's window or OpenGL context holds it)";
        return nullptr;
    }
    return windows;
}

} // namespace testsupport
