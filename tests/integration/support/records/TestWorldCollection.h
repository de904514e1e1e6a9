// The test world's collection window: the panel manager's plain game window of command 0x100001CF,
// made from layout key 0x100000D4, a frame with its title around a command collection panel. The
// panel's grid lists the data set's command collection (the object mapped from key 0x10000098 in
// selector 10): "wave", which every player has, and "bow", which must be acquired and is not, so
// its row carries the not-owned mark; under the grid the count ("1 of 2") and the header
// ("Commands"), and a pressed row's title and command text. Once the window shows, the panel's
// normal model view previews the player's own figure (its alternate view stays hidden); a pressed
// "wave" keeps previewing it, as its entry names the player's camera role for its preview. The
// test world's key map binds the command to B. Beside the collection stands the entry preview.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kCollectionWindowLayoutKey = 0x100000D4;
inline constexpr std::uint32_t kCollectionWindowLayout = 0x22000302;
inline constexpr std::uint32_t kCollectionWindowAction = 0x100001CF;
inline constexpr std::uint32_t kCollectionWindowKeyCode = 0x30; // B

struct CollectionWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10002834, kPanel = 0x10000F94, kTitle = 0x10000F95;
    static constexpr std::uint32_t kGrid = 0x10003D67, kSearch = 0x10003D82, kNormalView = 0x10003D8C,
                                   kAlternateView = 0x10003DBB;
    static constexpr std::uint32_t kCountText = 0x10003D85, kHeaderText = 0x10004081, kDetailText = 0x10003C1D;
    static constexpr int kX = 420, kY = 440, kWidth = 460, kHeight = 220;
    static constexpr std::uint32_t kColour = 0xF0404878; // a slate blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The normal view, right of the grid, within the window.
    static constexpr int kViewX = 160, kViewY = 34, kViewWidth = 130, kViewHeight = 136;
    // The grid's rows (one item each, from the top of the grid) and the text lines under the grid
    // and the views: the count left and the header right, then the pressed entry's command text.
    static constexpr int kGridX = 10, kGridY = 54, kRowWidth = 140, kRowHeight = 18;
    static constexpr int kLinesY = 176, kLineHeight = 18, kLeftX = 10, kRightX = 160, kLineWidth = 130;
    static constexpr std::uint32_t kRowColour = 0xFF8A5A20;       // an opaque umber: a collection row
    static constexpr std::uint32_t kNotOwnedColour = 0xFFC02060; // an opaque raspberry: the not-owned mark
};

// Right of the collection, an entry preview list panel (class 0x1000022B): a button naming the
// data's entry "Red box", and under it the pressed entry's name and description and its model
// view, hidden until an entry with a model is pressed; the entry's model is the red boxes'
// description, previewed in the player's camera role.
struct EntryPreviewPlace {
    static constexpr std::uint32_t kPanel = 0x10003BF7, kButton = 0x10003C05, kEntry = 0x79003D21;
    static constexpr int kX = 300, kY = 34, kWidth = 150, kRowHeight = 18, kViewY = 58, kViewHeight = 118;
    // The rows from the panel's top: the button, the name, the description.
    static constexpr int kNameRow = 1, kDescriptionRow = 2;
    static constexpr std::uint32_t kButtonColour = 0xFF2E7D6B; // an opaque teal green: the entry's button
    static constexpr const char16_t* kName = u"Red box";
    static constexpr const char16_t* kDescription = u"A crate";
};

// The collection's entries in the order the data lists them, with their command texts.
struct CollectionEntries {
    static constexpr std::uint32_t kEntries[2] = {0x79003D11, 0x79003D12};
    static constexpr const char16_t* kCommands[2] = {u"wave", u"bow"};
    static constexpr const char16_t* kTitles[2] = {u"Waving", u"Bowing"};
};

void AddTestWorldCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The command collection's object, which the data maps from the key in the map of selector 10
// (the scenes' map), and the layout the panel makes its grid's items from (map key 0x10000107).
inline constexpr std::uint32_t kCommandCollectionKey = 0x10000098;
inline constexpr std::uint32_t kCommandCollection = 0x79003D01;
inline constexpr std::uint32_t kCollectionItemsLayoutKey = 0x10000107;
// The scripted collection's object (map key 0x10000097 of selector 10): one entry, "Lantern",
// which no record of the player's owns, listed from the items layout's entry to acquire.
inline constexpr std::uint32_t kScriptedCollectionKey = 0x10000097;
inline constexpr std::uint32_t kScriptedCollection = 0x79003D02, kScriptedCollectionEntry = 0x79003D13;
inline constexpr char16_t kScriptedCollectionEntryName[] = u"Lantern";
inline constexpr std::uint32_t kCollectionItemsLayout = 0x22000303;

} // namespace testworld
