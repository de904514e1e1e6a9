// The front end's screen creators by screen id, for the flow's registration of the screens it
// owns: the load, title, notice, exit, world-entry, logon, intro movie, character request and credits screens.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIScreenManager.h"

// The creator of a front-end screen, or null for an id the front end does not make.
UIScreenFactory FindFrontEndScreenFactory(std::uint32_t screen);
// Enters the creator of `screen` in the screen map; false when there is none or one is there.
bool RegisterFrontEndScreen(std::uint32_t screen);
