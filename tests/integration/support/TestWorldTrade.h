// The test world's trade window: the trade layout (layout key 0x1000002B) with the window, the
// player's side and the partner's, each with its item list, the partner's title and the accept
// box. "/trade" has the walking character ask the player; the player's yes in the question box
// goes to the trade scripts (0x017F0001), which open the trade with the walker: a green window
// whose partner side is a lighter strip.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kTradeLayoutKey = 0x1000002B;
inline constexpr std::uint32_t kTradeLayout = 0x22000381;

struct TradeFrame {
    static constexpr int kX = 560, kY = 460, kWidth = 300, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0208040; // a dark green, mostly opaque
    // The partner's side: the right half, a light green.
    static constexpr int kPartnerX = 156, kPartnerY = 30, kPartnerWidth = 136, kPartnerHeight = 112;
    static constexpr std::uint32_t kPartnerColour = 0xFF80D080;
};

void AddTestWorldTrade(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
