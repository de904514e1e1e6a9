// The test world's storage window: the target window's layout (layout key 0x100000BF) holds an
// account bank repository panel, and the bank rows' layout (layout key 0x100000BE) gives the
// item rows in both display modes and the group section the panel makes for each group. "/bank"
// has the player's account storage open (a target record of kind 2): the target window shows, the
// panel asks the game scripts for the contents, and the scripts' answer lists two stored items,
// each shown as a row of the panel's group section, whose name editor keeps to the name length of
// the game data's bank settings; the section's header under the rows names the group, and its
// rename control opens the editor in the header's place. The chat line opens it once; the window
// closes when the player is out of the walking character's reach.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kBankWindowLayoutKey = 0x100000BF, kBankRowsLayoutKey = 0x100000BE;
inline constexpr std::uint32_t kBankWindowLayout = 0x22000300, kBankRowsLayout = 0x22000301;

struct BankFrame {
    static constexpr std::uint32_t kWindow = 0x10001ECD, kClose = 0x10001ED2, kPanel = 0x10001EE7,
                                   kGroupList = 0x10001EDE, kUsedText = 0x10001F7C, kBusy = 0x10002687;
    static constexpr std::uint32_t kTextRow = 0x10002648, kIconRow = 0x10002649, kSection = 0x100025E5,
                                   kSectionList = 0x100025E7, kSectionEditor = 0x10002646, kSlot = 0x10001EE1,
                                   kNameLabel = 0x100000F5;
    static constexpr int kNameX = 6;
    static constexpr std::uint32_t kKind = 2;
    static constexpr int kX = 830, kY = 420, kWidth = 170, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0583020; // a dark brown, mostly opaque
    static constexpr int kListX = 10, kListY = 34, kListWidth = 150, kListHeight = 110, kRowHeight = 24, kUsedHeight = 18;
    static constexpr std::uint32_t kRowColour = 0xFFE07020; // an opaque orange
    // The item's icon in a named row's slot, at its right end: the element the player drags. It
    // shows the item's picture: the second item's light blue (the first, a bare record, has none).
    static constexpr std::uint32_t kIcon = 0x100000E4, kIconClass = 0x100000A7;
    static constexpr int kIconSide = 16, kIconX = kListWidth - kIconSide - 4, kIconY = 4;
    static constexpr std::uint32_t kIconColour = 0xFF30C0E0; // a light blue
    // The section's header under its rows: the group's name with the rename control at its right
    // end, and in its place while the player renames the group the edit container with the name
    // editor, its accept and its cancel control. Offsets are the section's.
    static constexpr std::uint32_t kSectionHeader = 0x100025E6, kSectionRename = 0x10002642,
                                   kSectionEdit = 0x10002643, kSectionAccept = 0x10002644,
                                   kSectionCancel = 0x10002645;
    static constexpr int kHeaderY = 2 * kRowHeight + 6, kControlSide = 16;
    static constexpr int kRenameX = kListWidth - kControlSide, kCancelX = kListWidth - kControlSide,
                         kAcceptX = kCancelX - kControlSide - 4, kEditorWidth = kAcceptX - 4;
};

// What the scripts answer for the account storage the walking character keeps: its container,
// two stored items with their quantities, and the slots used of its capacity.
inline constexpr std::uint64_t kBankContainer = 0x70000321;
inline constexpr std::uint64_t kBankItems[2] = {0x70000322, 0x70000323};
inline constexpr std::int32_t kBankItemQuantities[2] = {3, 1};
inline constexpr std::uint32_t kBankCapacity = 10;
// The second stored item's description, a bag in the game data's object kBankDescriptionObject
// under kBankDescription, binds its slot to the data object kBankChargedItem, a charged item: its
// slot shows the mark.
inline constexpr std::uint32_t kBankDescriptionObject = 0x79000331, kBankChargedItem = 0x79000332;
inline constexpr std::uint32_t kBankDescription = 0x10009F61, kBankDescriptionData = 0x10000421,
                               kBankChargedProperty = 0x10001D4B;
// The game data's bank settings (the property object map 10 names under kBankSettingsKey, stored
// as kBankSettingsProperties): a group's name takes up to kBankGroupNameLength characters, which
// each group section's name editor keeps to.
inline constexpr std::uint32_t kBankSettings = 0x70000330, kBankSettingsProperties = 0x79000330;
inline constexpr std::uint32_t kBankSettingsKey = 0x100000FD;
inline constexpr std::uint32_t kBankGroupNameLengthProperty = 0x10003B37;
inline constexpr std::int32_t kBankGroupNameLength = 24;

void AddTestWorldBank(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
