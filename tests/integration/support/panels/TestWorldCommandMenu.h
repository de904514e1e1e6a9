// The test world's command menu: the panel manager's popup of command 0x100001BB (window
// 0x100020EC of layout key 0x100000C6), which Y opens. Its entries come from the game data object
// DID map 15 gives under key 0x1000002A: a plain entry (the game window of J), and a group entry
// ("Windows") whose submenu holds the record list's and the crafting window's entries. Resting
// the pointer on the group entry opens its submenu beside the menu.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kCommandMenuLayoutKey = 0x100000C6;
inline constexpr std::uint32_t kCommandMenuLayout = 0x22000C60;
inline constexpr std::uint32_t kCommandMenuEntriesKey = 0x1000002A;
inline constexpr std::uint32_t kCommandMenuEntries = 0x79000C60;
inline constexpr std::uint32_t kCommandMenuAction = 0x100001BB;
inline constexpr std::uint32_t kCommandMenuKeyCode = 0x57; // F11
inline constexpr unsigned long kCommandMenuKeySym = 0xFFC8;

struct CommandMenuFrame {
    static constexpr std::uint32_t kRoot = 0x100020EC, kFrame = 0x100021E9, kList = 0x100020ED;
    // Wide enough for "Game window" on one line of the data set's font beside an entry's arrow.
    static constexpr int kX = 40, kY = 430, kWidth = 180, kHeight = 60;
    static constexpr std::uint32_t kColour = 0xF0207048; // a deep green, mostly opaque
    static constexpr int kEntryHeight = 24;
    static constexpr std::uint32_t kEntryColour = 0xFF60C080; // a light green bar an entry stands on
};
struct CommandSubmenuFrame {
    static constexpr std::uint32_t kRoot = 0x10002183, kFrame = 0x100021A6, kList = 0x10002184;
    static constexpr int kX = 224, kY = 430, kWidth = 180, kHeight = 60;
    static constexpr std::uint32_t kColour = 0xF0704820; // a deep ochre, mostly opaque
};
// The entries' texts, in the menu's order, and the group's key.
inline constexpr char16_t kCommandMenuPlainText[] = u"Game window";
inline constexpr char16_t kCommandMenuGroupText[] = u"Windows";
inline constexpr char16_t kCommandMenuRecordsText[] = u"Records";
inline constexpr char16_t kCommandMenuCraftingText[] = u"Crafting";
inline constexpr std::uint32_t kCommandMenuGroup = 0x10000A41;

// Adds the layout, the entries' data object and the definitions they use; call while the
// layout's master property table is installed.
void AddTestWorldCommandMenu(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
