// The SDL window back end on SDL's dummy video driver: SDL's events (joystick arrivals among
// them) without a display.
#pragma once

#include <memory>
#include <string>

#include "platform/window/WindowSystem.h"

namespace testsupport {

// Null when the driver does not start, or when SDL's video already runs another driver in this
// process; error then says why.
std::unique_ptr<platform::WindowSystem> CreateDummySdlWindowSystem(std::string& error);

} // namespace testsupport
