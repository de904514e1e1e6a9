// The functions of the script class Display: the size of the client's display area and the
// pointer position. The size is the active packed resolution setting (width in the high 16 bits,
// height in the low 16): "Display.Resolution" in the two full-screen modes (1 and 2), else
// "Display.WindowedResolution"; it is read anew on every call. The pointer comes from the input
// manager, (0, 0) without one. Display has no objects. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/IntPair.h"

namespace plugin_display {

// The packed word the size comes from under a screen mode.
std::uint32_t ActiveResolution();
IntPair GetSize();
std::int32_t GetWidth();
std::int32_t GetHeight();
IntPair GetMousePosition();
std::int32_t GetMouseX();
std::int32_t GetMouseY();

} // namespace plugin_display
