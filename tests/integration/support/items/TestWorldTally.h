// The test world's item tally window (made by the in-game root from layout key 0x1000005D): a
// teal window naming the NPC the player tallies with in its title, its list of entries (a brown
// row each, showing the entry's value) and its confirm and clear buttons (dark squares at its
// lower right). The player's "tally" chat command names the walking character as the player's
// tally partner, which opens the window, and adds the two entries of kTallyEntries. Under the
// entries, the window's record list (element 0x1000023D, class 0x1000002B) lists the player's
// records of kind kTallyRecordKind, each a gold entry under a navy group header ("tallyrecord"
// hands the player one); left of the buttons, a violet token that can be dragged.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kTallyLayoutKey = 0x1000005D;
inline constexpr std::uint32_t kTallyLayout = 0x22000E00;

struct TallyFrame {
    static constexpr int kX = 430, kY = 160, kWidth = 200, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xFF208878; // an opaque teal
    static constexpr int kTitleX = 8, kTitleY = 4, kTitleHeight = 18;
    static constexpr int kListX = 8, kListY = 26, kListWidth = 184, kListHeight = 44;
    static constexpr int kRowHeight = 20;
    static constexpr int kRecordsX = 8, kRecordsY = 72, kRecordsWidth = 184, kRecordsHeight = 40;
    static constexpr int kHeaderHeight = 12, kRecordRowHeight = 16;
    static constexpr std::uint32_t kRecordRowColour = 0xFFD8B030; // a gold
    static constexpr std::uint32_t kHeaderColour = 0xFF283070;    // a navy
    static constexpr int kTokenX = 112, kTokenY = 120, kTokenSize = 20;
    static constexpr std::uint32_t kTokenColour = 0xFF8848B8; // a violet
    static constexpr std::uint32_t kRowColour = 0xFF7A5418; // a brown
    static constexpr int kButtonY = 118, kButtonSize = 24, kConfirmX = 168, kClearX = 138;
    static constexpr std::uint32_t kButtonColour = 0xFF183028; // a dark green
};

// The entries "tally" adds (data ids of the linked kind, 69) and the data objects they link to
// (kind 50), whose value property holds their value; the scripts' tally factor is one, so each row
// shows its value and the total is their sum.
struct TallyEntry {
    std::uint32_t id;
    std::uint32_t data;
    std::int32_t value;
};
inline constexpr TallyEntry kTallyEntries[] = {{0x70000E70, 0x79000E70, 120}, {0x70000E71, 0x79000E71, 45}};

// The record list: its element, its key (the kind of the player's records it lists), its entry
// and the record "tallyrecord" hands the player; the token a drag takes.
inline constexpr std::uint32_t kTallyRecords = 0x1000023D, kTallyRecordKind = 12;
inline constexpr std::uint32_t kTallyRecordEntry = 0x7E0C0482, kTallyToken = 0x7E0C0483;
inline constexpr std::uint32_t kTallyListRecord = 0x7E0C04B0;

// Adds the layout, its pictures and the entries' data objects; call while the layout's master
// property table is installed.
void AddTestWorldTally(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
