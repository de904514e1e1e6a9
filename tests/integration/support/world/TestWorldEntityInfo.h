// The test world's entity info panel (layout key 0x1000002D): a frame with its title, the
// alignment line (the string table's text, shown as the player's alignment code is not 1) and a
// close button. "/info" asks the server, which answers with the panel's opening notice (a role
// notice of the controlled entity panels' list) naming the player's own character, so no range
// watch closes it; the close button hides it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"

class NetMessage;

namespace testworld {

inline constexpr std::uint32_t kEntityInfoLayoutKey = 0x1000002D;
inline constexpr DID kEntityInfoLayout = 0x220003E6;

struct EntityInfoFrame {
    static constexpr std::uint32_t kRoot = 0x100004A8, kClose = 0x100004AC, kAlignment = 0x100004AB;
    static constexpr int kX = 420, kY = 400, kWidth = 180, kHeight = 80;
    static constexpr std::uint32_t kColour = 0xF0604020; // a dark ochre, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 120, kTitleHeight = 18;
    static constexpr int kLineX = 10, kLineY = 40, kLineWidth = 160, kLineHeight = 18;
    // The alignment line's text (token 0x9D9B560 of table 0x10000051).
    static constexpr std::uint32_t kLineTable = 0x10000051, kLineToken = 0x9D9B560;
    static constexpr const char16_t* kLineText = u"Known to you";
};

void AddTestWorldEntityInfo(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The "/info" request (client message 0x30000038 with the info word), and the server's answer.
bool IsTestWorldInfoRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
NetMessage* TestWorldInfoOpenNotice();

} // namespace testworld
