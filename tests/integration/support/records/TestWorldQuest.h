// The test world's quest dialog: the quest layout (layout key 0x1000004F) with the dialog, its
// title, page text, accept, share and requirements buttons, reward list and its seven pages.
// "/quest" has the trigger object (the mailbox, in whose box the player stands) offer the player
// a quest with a text page: the offer's data is a record of kQuestPageData whose kind (0x10000BDC)
// is 1, and the scripts' page text (0x011F0018) gives the page's words. A blue dialog shows, with
// its text page as a lighter band (page 3); the other pages stay hidden.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class MasterProperty;

namespace testworld {

inline constexpr std::uint32_t kQuestLayoutKey = 0x1000004F;
inline constexpr std::uint32_t kQuestLayout = 0x22000382;
// The offer's record, its page data (a record value) and the page kind it carries.
inline constexpr std::int32_t kQuestRecord = 0x7A000002;
inline constexpr std::uint32_t kQuestPageData = 0x10001055, kQuestPageKind = 0x10000BDC;
inline constexpr std::int32_t kQuestTextPageKind = 1;
inline constexpr char16_t kQuestPageText[] = u"Carry the letters to the lanes";

struct QuestFrame {
    static constexpr int kX = 700, kY = 300, kWidth = 260, kHeight = 170;
    static constexpr std::uint32_t kColour = 0xF0283C90; // a dark blue, mostly opaque
    // The text page: a band across the dialog.
    static constexpr int kPageX = 10, kPageY = 40, kPageWidth = 240, kPageHeight = 80;
    static constexpr std::uint32_t kPageColour = 0xFF70A0F0; // a light blue
    // A line of the page's words.
    static constexpr int kLineHeight = 18;
};

void AddTestWorldQuest(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The page data's properties.
void AddTestWorldQuestDefinitions(MasterProperty& table);

} // namespace testworld
