// The test world's entity request panel (layout key 0x100000AC): a frame with the request's
// title, its text and its note, and its accept and decline buttons. "/favour" asks the server,
// which answers with the panel's request notice (a role notice of the controlled entity panels'
// list) naming the player's own character (no range watch closes it) and kRequestValue. The
// request package (0x08CC) gives the texts (functions 4, 5 and 3) and the accept button's label
// (7); accepting runs its function 8, which tells the server.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"

class NetMessage;

namespace testworld {

inline constexpr std::uint32_t kRequestPanelLayoutKey = 0x100000AC;
inline constexpr DID kRequestPanelLayout = 0x220003E8;

struct RequestPanelFrame {
    static constexpr std::uint32_t kRoot = 0x1000187E, kTitle = 0x1000188A, kBody = 0x10001884, kNote = 0x1000189D,
                                   kAccept = 0x1000189F, kDecline = 0x10001886;
    static constexpr int kX = 420, kY = 480, kWidth = 260, kHeight = 120;
    // Not the ground's green, which stands behind its place.
    static constexpr std::uint32_t kColour = 0xF0802060; // a dark raspberry, mostly opaque
    static constexpr int kTextX = 10, kTextWidth = 240, kTextHeight = 18;
    static constexpr int kTitleY = 8, kBodyY = 32, kNoteY = 56;
    static constexpr int kButtonY = 88, kButtonHeight = 22, kAcceptX = 10, kDeclineX = 140, kButtonWidth = 110;
    // The request the server names, and the texts the request package gives for it.
    static constexpr std::uint32_t kRequestValue = 0x7E0C0510;
    static constexpr const char16_t* kTitleText = u"A favour";
    static constexpr const char16_t* kBodyText = u"Carry this letter";
    static constexpr const char16_t* kNoteText = u"To the pond";
    static constexpr const char16_t* kAcceptText = u"I will";
};

void AddTestWorldRequestPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The "/favour" request (client message 0x30000038 with the request word), the server's
// answer, and the request package's report of an accepted request (the accepted word).
bool IsTestWorldRequestRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
NetMessage* TestWorldRequestNotice();
bool IsTestWorldRequestAccepted(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);

} // namespace testworld
