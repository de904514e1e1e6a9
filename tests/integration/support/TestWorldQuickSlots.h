// The test world's quick-slot table: the game data object the in-game root's quick-slot key map
// reads (DID map 15, key 0x10000010), whose one entry puts the command of key 1 on quick slot 0.
// Key 1 uses the slot: the game scripts' quick-slot use (0x01790006) then tells the server the
// slot with a line of text (client message 0x30000038). The key map description (DID map 15, key
// 0x10000003) puts the command on the options window's keys page, labelled "Quick slot 1".
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr DID kQuickSlotTable = 0x79000023, kKeyMapDescription = 0x79000024;
inline constexpr std::uint32_t kKeyMapDescriptionKey = 0x10000003;
inline constexpr char16_t kQuickSlotKeyLabel[] = u"Quick slot 1";
inline constexpr std::uint32_t kQuickSlotTableKey = 0x10000010;
// The command key 1 gives (a trigger of the interface's group) and the slot the table gives it.
inline constexpr std::uint32_t kQuickSlotAction = 0x1000009C;
inline constexpr std::uint32_t kQuickSlotKeyCode = 0x02;
inline constexpr std::int32_t kQuickSlot = 0;
// The line the scripts send with a used quick slot.
inline constexpr char16_t kQuickSlotUsedText[] = u"Quick slot 1 runs its action";

// Adds the table, the key map description and the definitions they use; call while the layout's master property table is
// installed.
void AddTestWorldQuickSlots(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
