// The test world's bag window: the bag layout (layout key 0x10000052) with bag 1's window, its
// title, close button, item slot grid and (hidden) block list, and the key slot layout (0x1000004A)
// the grid makes one slot per inventory slot from: a slot face in a bright cyan, with the icon of
// the item the slot holds in its middle. The in-game root makes bag 1's panel over the window and
// the inventory's bag 1 becomes it; the root's bag command, bound to X, shows and hides the bag
// windows, and the heads-up display's bag bar opens and closes them one at a time. The items the
// server gives the player, one in bag 1 and one in each other bag, and their icons are here too.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kBagLayoutKey = 0x10000052;
inline constexpr std::uint32_t kBagLayout = 0x220002E0;
inline constexpr std::uint32_t kBagSlotLayoutKey = 0x1000004A;
inline constexpr std::uint32_t kBagSlotLayout = 0x220002E1;
inline constexpr std::uint32_t kBagsAction = 0x10000094;
// The bags' panel id, in the game data object key 0x10000017 names (property 0x10005ED7).
inline constexpr DID kBagPanelSettings = 0x79000025;
inline constexpr std::uint32_t kBagPanelSettingsKey = 0x10000017;
inline constexpr PropertyID kBagPanelProperty = 0x10005ED7;
inline constexpr DID kBagPanel = 0x21000E50;
inline constexpr std::uint32_t kBagsKeyCode = 0x2D; // X
// Bags 2 to 6 open and close by their own commands, bound to F2 to F6.
inline constexpr std::uint32_t kOtherBagActions[5] = {0x1000001E, 0x10000025, 0x1000002D, 0x10000039, 0x1000022F};
inline constexpr std::uint32_t kOtherBagKeyCodes[5] = {0x3C, 0x3D, 0x3E, 0x3F, 0x40};

struct BagWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10003A9B, kTitle = 0x10000F70, kGrid = 0x1000006D;
    static constexpr int kX = 780, kY = 250, kWidth = 220, kHeight = 96;
    static constexpr std::uint32_t kColour = 0xF0B03090; // a strong magenta, mostly opaque
    static constexpr int kTitleX = 8, kTitleY = 6, kTitleWidth = 120, kTitleHeight = 18;
    // The grid below the title; its slots in rows of the panel's five columns.
    static constexpr int kGridX = 8, kGridY = 30, kGridWidth = 204, kGridHeight = 60;
    static constexpr int kSlotSize = 32, kFaceInset = 3;
    static constexpr std::uint32_t kSlotColour = 0xFF30E0E0; // a bright cyan
    // A slot that holds an item shows the item's icon in the middle of its face, the face's
    // cyan a rim round it; an empty slot shows the face alone.
    static constexpr int kIconInset = 10, kIconSize = kSlotSize - 2 * kIconInset;
    // Bags 2 to 6: their windows (stacked below bag 1's, closed at first) and titles.
    static constexpr std::uint32_t kOtherWindows[5] = {0x10003A9D, 0x10003A9F, 0x10003AA1, 0x10003AA3, 0x10003AA5};
    static constexpr std::uint32_t kOtherTitles[5] = {0x10000F72, 0x10000F73, 0x10000F74, 0x10000F75, 0x10000F76};
    // Their grids hold a row of slots below the title.
    static constexpr int kOtherHeight = 60, kOtherGridY = kTitleHeight + 4;
    // Bag 1's block view button (its click asks the inventory for the block view) left of the
    // close button, in a bright yellow.
    static constexpr std::uint32_t kBlockButton = 0x10003B28;
    static constexpr int kBlockButtonX = kWidth - 48, kBlockButtonY = 4, kBlockButtonSize = 18;
    static constexpr std::uint32_t kBlockButtonColour = 0xFFE0E020;
    // The block list's entries (made from kBlockEntry, one a slot, under the grid's slots): their
    // mark takes the block's state, the layout's two block states in turn, which show an orange
    // and a green background round the slots of the first and the second block.
    static constexpr std::uint32_t kBlockEntry = 0x10000F77;
    static constexpr std::uint32_t kBlockStates[2] = {0x230002E0, 0x230002E1};
    static constexpr std::uint32_t kBlockColours[2] = {0xFFF08020, 0xFF20C040};
};
// The scripts' slots per block (0x0AF40023): the backpack's four slots are two blocks.
inline constexpr std::int32_t kBagBlockSize = 2;
// The scripts' stored slot lists of the six bags (0x0AF4001D, by bag from 0; 0 ends a list):
// the backpack keeps the first four slots, bags 2 to 6 one each after them, which is all of the
// inventory size the server sends.
inline constexpr std::uint32_t kStoredBagSlots[6][4] = {{1, 2, 3, 4}, {5}, {6}, {7}, {8}, {9}};
inline constexpr std::uint32_t kStoredSlotTotal = 9;
// The items the server gives the player in the other bags, each filed by its slot code in one of
// the stored slots and drawn with an icon of its own colour (the picture is the item's base and
// top icon layer both).
struct BagItem {
    std::uint64_t id;
    std::uint32_t slot; // the inventory slot number; the slot code adds 0x40000000
    const char16_t* name;
    std::uint32_t icon;
    std::uint32_t colour;
};
inline constexpr std::uint32_t kItemIconBaseProperty = 0x10000F9F, kItemIconTopProperty = 0x10000E9C;
// The given item's placement mask (kGivenItemMask): an item with one is a placement's item, so its
// use, while a placement is being adjusted, offers it to the placement's slot instead.
inline constexpr std::uint32_t kItemPlacementMaskProperty = 0x10001B47;
inline constexpr std::uint64_t kGivenItemMask = 0x10;
// The given item's icon (the item in the backpack's slot 1).
inline constexpr std::uint32_t kGivenItemIcon = 0x41000B20, kGivenItemIconColour = 0xFFE0C040;
// One item in each of bags 2 to 6, in the one slot each bag's stored list gives it.
inline constexpr BagItem kOtherBagItems[5] = {
    {0x5000000000000251ull, 5, u"Red Apple", 0x41000B21, 0xFFE03030},
    {0x5000000000000252ull, 6, u"Blue Bottle", 0x41000B22, 0xFF3050E0},
    {0x5000000000000253ull, 7, u"Green Leaf", 0x41000B23, 0xFF208020},
    {0x5000000000000254ull, 8, u"Brown Boot", 0x41000B24, 0xFF804010},
    {0x5000000000000255ull, 9, u"Grey Stone", 0x41000B25, 0xFF707070},
};
// The timed messages that give each of them: the object, its place, its slot code, its name and
// its two icon layers.
inline constexpr std::uint32_t kBagItemMessages = 6;

// The heads-up display's bag bar, on the game panel right of the shortcut bar: a button for each
// of the six bags in a row, whose click is the bag's own key action (ToggleBag1 to ToggleBag6,
// the commands the in-game root opens and closes the bag windows with), so a click on a button
// opens its bag and the next closes it, as the bag's key does. Each button shows its bag's number
// on a leather-brown face.
inline constexpr std::uint32_t kBagActions[6] = {0x10000016,           kOtherBagActions[0], kOtherBagActions[1],
                                                 kOtherBagActions[2], kOtherBagActions[3], kOtherBagActions[4]};
struct BagBarPlace {
    static constexpr std::uint32_t kButtons[6] = {0x10000F7A, 0x10000F7B, 0x10000F7C, 0x10000F7D, 0x10000F7E, 0x10000F7F};
    static constexpr int kButtonSize = 24, kGap = 2;
    static constexpr int kX = 600, kY = 736, kWidth = 6 * kButtonSize + 5 * kGap, kHeight = kButtonSize;
    static constexpr std::uint32_t kColour = 0xFFA06030;
    static constexpr int ButtonX(int bag) { return kX + bag * (kButtonSize + kGap); }
};
// The bag bar's buttons, placed on a parent that stands at the screen's top left corner; the
// property types their layout uses come first.
void AddBagBarDefinitions(clcachetest::ClientSetLayout& layout);
ElementDesc BagBarButton(int bag);

// The console variable bag 1's grid names for the player's column count.
inline constexpr std::uint32_t kBagColumnsVariableProperty = 0x1000609D;
inline constexpr const char* kBagColumnsVariable = "UI.BackpackColumns";

// Adds the two layouts and their pictures; the layout map (written by the game panel) names them
// under their keys.
void AddTestWorldBagWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
