// The test world's theater stage: the layout under the theater's key that a scene plays on. The
// stage says it is up (message kStageUpMessage) as soon as it is made; the picture window holds
// the image, media and caption elements. The scene the test world describes shows no picture, so
// the stage stays out of the way of the game panels under it; only the progress window, a load
// progress bar on a pink strip in the screen's upper middle, shows while the scene plays: the
// theater starts it over as it takes it, so it shows its load text over its empty bar.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

struct TheaterStagePlace {
    static constexpr std::uint32_t kLayoutKey = 0x10000031;
    static constexpr DID kLayout = 0x220005CA;
    static constexpr std::uint32_t kStage = 0x100005CA, kPicture = 0x100005CB, kImage = 0x100005CD, kMedia = 0x100005CE,
                                   kCaption = 0x100005CF, kProgress = 0x100005D4;
    static constexpr std::uint32_t kStageUpMessage = 0x10000009;
    // The progress window's strip and its two parts (the bar and the text over it).
    static constexpr int kProgressX = 412, kProgressY = 160, kProgressWidth = 200, kProgressHeight = 24;
    static constexpr std::uint32_t kProgressColour = 0xFFE03090; // an opaque pink
    static constexpr std::uint32_t kProgressBar = 0x10000112, kProgressText = 0x10000113;
};

void AddTestWorldTheaterStage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
