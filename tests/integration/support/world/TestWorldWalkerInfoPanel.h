// The test world's walker info panel: an entity info panel (class 0x100000AA) in the second column,
// under the player's value, that the layout binds to the walking character. It stays hidden until
// the client holds the walker, then shows the walker's name on a slate frame and, beside it, the
// kind button in the look of the walker's kind (lavender: not of kind 3).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct WalkerInfoPlace {
    static constexpr int kX = 176, kY = 288, kWidth = 160, kHeight = 26;
    static constexpr std::uint32_t kColour = 0xFF405068; // an opaque slate
    // The walker's name along the frame, the kind button at its right end.
    static constexpr int kNameX = 4, kNameY = 4, kNameWidth = 120, kNameHeight = 18;
    static constexpr int kButtonX = kWidth - 22, kButtonY = 4, kButtonSize = 18;
    static constexpr std::uint32_t kKindColour = 0xFF8080C0;      // an opaque lavender: any kind but 3
    static constexpr std::uint32_t kKindThreeColour = 0xFFC03030; // an opaque red: kind 3
};

// The panel with its name text and kind button, for the first screen's panel.
ElementDesc WalkerInfoElement(clcachetest::ClientSetLayout& layout);
// Its pictures and the definitions its layout properties use.
void AddTestWorldWalkerInfo(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
