// The portrait the controlled entity panel shows for the walker: the data a full data set gives
// the record catalogue for a record of the walker's kind. The walker's record carries that kind;
// the game UI's keyed id lists name the kind's layout; and the catalogue's layout key maps to the
// layout file holding it, a small face in the walker's colours: dark hair over a sandy face.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyCollection.h"

namespace testworld {

struct WalkerPortrait {
    // The catalogue's layout key, and the test world's file under it.
    static constexpr std::uint32_t kLayoutKey = 0x10000102, kLayout = 0x22000470;
    // The walker's record kind and the element of the layout that kind shows.
    static constexpr std::uint32_t kKind = 0x7E0C0470, kElement = 0x7E0C0471;
    // The picture's pixels (a square of kPictureSize): kHairRows rows of hair over the face.
    static constexpr std::uint32_t kHairColour = 0xFF402010, kFaceColour = 0xFFE0B070;
    static constexpr std::uint32_t kPictureSize = 32, kHairRows = 12;
};

// The same layout holds the record catalogue's window: the root of the social windows' tabbed
// sub-panel (panel manager command 0x10000241, bound to 4), which the panel fits to the screen
// as it shows, and in it a record catalogue list panel on a dark olive ground. Its entries are
// the catalogue's headers, each a lime strip with the record's title over its entry list (the
// walker's record lists itself, a record of the walker's kind, so its entry is the portrait
// face); the expanded entry is the same strip in sky blue with the description.
struct CatalogueWindow {
    static constexpr std::uint32_t kRoot = 0x10003812, kPanel = 0x7E0C0480, kPanelClass = 0x10000217;
    static constexpr std::uint32_t kAction = 0x10000241, kKeyCode = 0x05; // 4
    static constexpr unsigned long kKeySym = 0x0034;
    // The panel opens while the world's switch is on and the scripts' gate (package 0x0C3D,
    // function 0x15) says yes; the test world has both.
    static constexpr std::uint32_t kWorldFlag = 0x10003C77, kGatePackage = 0x0C3D, kGateFunction = 0x15;
    static constexpr int kX = 440, kY = 60, kWidth = 200, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xFF404818; // a dark olive
    // The panel's list (within the panel) and its entries, one under the other.
    static constexpr int kListX = 6, kListY = 6, kListWidth = kWidth - 12, kListHeight = kHeight - 12;
    static constexpr int kEntryHeight = 44, kTitleHeight = 16, kEntryListY = 18;
    static constexpr std::uint32_t kHeaderColour = 0xFF98E028;   // an opaque lime
    static constexpr std::uint32_t kExpandedColour = 0xFF30A8F0; // an opaque sky blue
    // Above the window's panel, a selection list of one row, its items as large: each link the
    // game activates (the screen anchor's among them) adds an item the scripts name, made from the
    // selection item layout the gallery's list shares (a strip on the gallery's part fill). A press
    // on an item chooses it; a press on the chosen one clears the choice. Empty, it draws nothing.
    static constexpr std::uint32_t kSelectionList = 0x7E0C0490;
    static constexpr int kSelectionX = kX, kSelectionY = 35, kSelectionWidth = 100, kSelectionHeight = 16;
};

// The portrait layout's file and picture, the catalogue's window and entry layouts, and the
// definition of the record kind the walker's record carries (call before the walker's record is
// written).
void AddTestWorldPortrait(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Gives a record the walker's kind.
void SetWalkerPortraitKind(PropertyCollection& record);
// The keyed id list naming the kinds' layouts (pairs of kind and layout id), and its key.
std::uint32_t TestWorldKindLayoutListKey();
std::vector<std::uint32_t> TestWorldKindLayouts();
// The keyed id list naming each record's group (pairs of record and group key), and its key: the
// walker's record keys its own group.
std::uint32_t TestWorldRecordGroupListKey();
std::vector<std::uint32_t> TestWorldRecordGroups();

} // namespace testworld
