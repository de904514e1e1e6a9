// The display settings record handed to the render device. The device keeps one and the
// shell's display layer fills it from the display options.
#pragma once

#include <cstdint>

#include "platform/window/WindowMessage.h"

struct DisplaySettings {
    platform::WindowId window = 0;
    std::uint32_t width = 1024;
    std::uint32_t height = 768;
    bool fullScreen = false;
    std::uint32_t refreshRate = 0;
    std::uint32_t bitsPerPixel = 32;
    bool tripleBuffering = false;
    bool syncToRefresh = false;
    std::uint32_t antialiasing = 0;
    std::uint32_t outputScaling = 0; // 0 default, 1 centered, 2 stretched
    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};
