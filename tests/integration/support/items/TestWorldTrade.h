// The test world's trade window: the trade layout (layout key 0x1000002B) with the window, the
// player's side and the partner's, each with its item list, the partner's title and the accept
// box. "/trade" has the walking character ask the player; the player's yes in the question box
// goes to the trade scripts (0x017F0001), which open the trade with the walker: a green window
// whose partner side is a lighter strip. The scripts then put an item on each side: the player's
// entry (a gold slot face) in the player's list, the walker's (an orange one) in the partner's.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class LayoutDesc;

namespace testworld {

inline constexpr std::uint32_t kTradeLayoutKey = 0x1000002B;
inline constexpr std::uint32_t kTradeLayout = 0x22000381;

struct TradeFrame {
    static constexpr int kX = 560, kY = 460, kWidth = 300, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0208040; // a dark green, mostly opaque
    // The partner's side: the right half, a light green.
    static constexpr int kPartnerX = 156, kPartnerY = 30, kPartnerWidth = 136, kPartnerHeight = 112;
    static constexpr std::uint32_t kPartnerColour = 0xFF80D080;
    // The partner's title, within the partner's side: the partner's name.
    static constexpr int kTitleX = 4, kTitleY = 4, kTitleHeight = 18;
    // The player's list (left of the partner's side) and the partner's list (below its title),
    // within the window; an entry is a slot of kEntrySize at the top left of its list.
    static constexpr int kPlayerListX = 8, kPlayerListY = 30, kPartnerListX = 156, kPartnerListY = 54;
    static constexpr int kEntrySize = 32, kFaceInset = 3;
    static constexpr std::uint32_t kPlayerEntryColour = 0xFFE0C020; // gold
    static constexpr std::uint32_t kPartnerEntryColour = 0xFFE06010; // orange
};

// The item the walker offers; the client knows no object of it.
inline constexpr std::uint64_t kTradePartnerItem = 0x50000000000000B0ull;
// The money record the walker offers before its item: the partner's money view (it takes no room)
// shows it, and the accept box is usable for it alone.
inline constexpr std::int32_t kTradePartnerMoneyRecord = 0x7E0C0C9A;

void AddTestWorldTrade(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The trade's entries, one for each kind of list, into the item slot layout (layout key
// 0x1000004A) they are made from.
void AddTestWorldTradeEntries(LayoutDesc& slots);

} // namespace testworld
