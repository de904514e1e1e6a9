#include "support/sdl/DummySdlWindows.h"

#include <SDL.h>

namespace testsupport {

std::unique_ptr<platform::WindowSystem> CreateDummySdlWindowSystem(std::string& error)
{
    // Named, the dummy driver is taken as it is; the hint goes again so that later back ends
    // choose as usual.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::unique_ptr<platform::WindowSystem> windows = platform::CreateSdlWindowSystem(&error);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return windows;
}

} // namespace testsupport
