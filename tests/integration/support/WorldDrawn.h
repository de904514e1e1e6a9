// WorldDrawn: the cue a picture taken before a scenario acts waits for. The window shows the
// world once the test world's first panel is drawn over it with its title: a picture read
// earlier may be a blank first frame, in which every "nothing shows here yet" check holds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "integration/support/TestWorldInterface.h"
#include "integration/support/WorldPicture.h"

namespace testsupport {

// The interface's first panel over the world: most of it its dark blue, its title lit.
inline bool InterfacePanelShows(const Picture& picture)
{
    using P = testworld::InterfacePanel;
    constexpr int kDark = 140, kNearWhite = 200, kTitlePixels = 100;
    constexpr double kDarkShare = 0.8;
    if (picture.bgr.empty() || picture.width < P::kX + P::kWidth || picture.height < P::kY + P::kHeight) return false;
    int dark = 0, lit = 0;
    for (int y = P::kY; y < P::kY + P::kHeight; ++y)
        for (int x = P::kX; x < P::kX + P::kWidth; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            if (blue < kDark && red < kDark && blue > red) ++dark;
            const bool inTitle = x >= P::kX + P::kTitleX && x < P::kX + P::kTitleX + P::kTitleWidth &&
                                 y >= P::kY + P::kTitleY && y < P::kY + P::kTitleY + P::kTitleHeight;
            if (inTitle && std::min({blue, green, red}) > kNearWhite) ++lit;
        }
    return dark >= static_cast<int>(P::kWidth * P::kHeight * kDarkShare) && lit >= kTitlePixels;
}

} // namespace testsupport
