// The test world's player flag: a text of the panel's second column whose look follows the local
// player's bool 0x1000112D, one colour while the flag is off (or not yet known) and another while
// it is on. The server sets the flag when a scenario asks it to.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The flag's row stands right of the left column, above the player's value: the place under the
// left column belongs to the plug-ins' windows (the test world's plug-in puts its output there).
struct PlayerFlagPlace {
    static constexpr int kX = 176, kY = 144, kWidth = 40, kHeight = 18;
    static constexpr std::uint32_t kOffColour = 0xFF806040; // an opaque brown
    static constexpr std::uint32_t kOnColour = 0xFF40E0E0;  // an opaque cyan
};

// The flag's state element right of it (class 0x1000000D): it takes its "set" state (a green
// face) while the same flag is on and its "clear" state (a grey face) otherwise.
struct PlayerFlagStatePlace {
    static constexpr int kX = PlayerFlagPlace::kX + 44, kY = PlayerFlagPlace::kY, kSide = 18;
    static constexpr std::uint32_t kSetColour = 0xFF30C030;   // an opaque green
    static constexpr std::uint32_t kClearColour = 0xFF808080; // an opaque grey
};

// The flag's button right of the state element (class 0x100001CE, a navy square) in an olive
// frame, which the button shows while the flag is on and hides while it is off.
struct PlayerFlagButtonPlace {
    static constexpr int kX = PlayerFlagPlace::kX + 66, kY = PlayerFlagPlace::kY, kSide = 18, kInset = 5;
    static constexpr std::uint32_t kFrameColour = 0xFF808000;  // an opaque olive
    static constexpr std::uint32_t kButtonColour = 0xFF000080; // an opaque navy
};

// Right of the button, an amber square (class 0x1000000E) shown only while the player's bool
// 0x100009E8 is on and its bool 0x10004031 is not off.
struct PlayerFlagsSquarePlace {
    static constexpr int kX = PlayerFlagPlace::kX + 88, kY = PlayerFlagPlace::kY, kSide = 18;
    static constexpr std::uint32_t kColour = 0xFFF0B020; // an opaque amber
};

// The flag's text, placed within the panel that fills the window from its corner.
ElementDesc PlayerFlagElement();
// The flag's state element.
ElementDesc PlayerFlagStateDesc(clcachetest::ClientSetLayout& layout);
// The flag button's frame, holding the button.
ElementDesc PlayerFlagButtonFrameDesc(clcachetest::ClientSetLayout& layout);
// The square of the two flags.
ElementDesc PlayerFlagsSquareDesc();
// Its pictures and the flag's definition.
void AddTestWorldPlayerFlag(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The server sets the player's flag now.
void SendPlayerFlag(testsupport::TestWorldServer& server, bool on);
// The server sets the square's first (shown) or second (allowed) flag now.
void SendPlayerSquareFlag(testsupport::TestWorldServer& server, bool allowed, bool on);

} // namespace testworld
