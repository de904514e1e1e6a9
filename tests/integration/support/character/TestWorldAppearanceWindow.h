// The test world's appearance window: the panel manager's on-demand window of command
// 0x10000036, made from layout key 0x100000F1 the first time it opens and filling the display. V
// opens it. A frame of its own colour, with its title and close button, holds the player
// appearance panel (the player as he is in its model view, turned by the view's arrows and
// lowered by its "Low" preset) beside the appearance set panel (the player as he is in its base
// view; its set view stays hidden while no set is current, as in the test world).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kAppearanceWindowLayoutKey = 0x100000F1;
inline constexpr std::uint32_t kAppearanceWindowLayout = 0x22000D30;
inline constexpr std::uint32_t kAppearanceWindowAction = 0x10000036;
inline constexpr std::uint32_t kAppearanceWindowKeyCode = 0x2F; // V
inline constexpr unsigned long kAppearanceWindowKeySym = 0x0076;
// The window opens for a player of the level its levels object names (every player, from level
// 0): the object the scene map (master selector 10) holds under key 0x10000005.
inline constexpr std::uint32_t kAppearanceLevelsKey = 0x10000005;
inline constexpr std::uint32_t kAppearanceLevels = 0x79000D30;
struct AppearanceWindowFrame {
    // The on-demand window fills the display; the frame stands inside it.
    static constexpr std::uint32_t kWindow = 0x10003495, kClose = 0x10003499, kFrame = 0x100030C0, kTitle = 0x100030C1;
    static constexpr int kX = 250, kY = 180, kWidth = 560, kHeight = 170;
    static constexpr std::uint32_t kColour = 0xF05020A8; // a deep violet, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 180, kTitleHeight = 20;
    // The player appearance panel, left, and its model view with its preview, arrows and preset.
    static constexpr std::uint32_t kRider = 0x100030A5, kRiderView = 0x10002978, kRiderPreview = 0x100030A7,
                                   kRiderLeft = 0x100030A8, kRiderRight = 0x100030A9, kRiderLow = 0x100030AA;
    static constexpr std::uint32_t kRiderColour = 0xFF605020; // an opaque olive brown
    static constexpr int kRiderX = 10, kRiderY = 34, kRiderWidth = 250, kRiderHeight = 126;
    static constexpr int kRiderViewX = 90, kRiderViewY = 4, kRiderViewWidth = 150, kRiderViewHeight = 118;
    static constexpr int kRiderPreviewX = 8, kRiderPreviewY = 4, kRiderPreviewWidth = 84, kRiderPreviewHeight = 86;
    static constexpr int kRiderArrowY = 92, kRiderLeftX = 8, kRiderRightX = 56, kRiderArrowWidth = 36,
                         kRiderArrowHeight = 22;
    static constexpr int kRiderLowX = 100, kRiderLowWidth = 44;
    // The panel's second button, left of its view: it opens the character instance panel for the
    // player.
    static constexpr std::uint32_t kRiderCard = 0x100027E9;
    static constexpr int kRiderCardX = 8, kRiderCardY = 4, kRiderCardWidth = 76, kRiderCardHeight = 22;
    // The preset: the full zoom of the player's kind (0), the view lowered by this much.
    static constexpr float kRiderLowZoom = 1.0f, kRiderLowHeight = 0.8f;
    // The appearance set panel, right, with its base view and its set view side by side.
    static constexpr std::uint32_t kSets = 0x100030B4, kSetsBaseView = 0x10000141, kSetsSetView = 0x100028B1,
                                   kSetsBasePreview = 0x100030B1, kSetsSetPreview = 0x100030B2;
    static constexpr std::uint32_t kSetsColour = 0xFF304870; // an opaque slate blue
    static constexpr int kSetsX = 270, kSetsY = 34, kSetsWidth = 280, kSetsHeight = 126;
    static constexpr int kSetsBaseX = 30, kSetsSetX = 160, kSetsViewY = 10, kSetsViewWidth = 90, kSetsViewHeight = 106;
};

// The mount appearance picker below the frame, inside the window: a panel of its own colour with
// its value button left of its popup, which lists its choices (each a bright square) in groups
// the layouts of the mount window's key supply. Its slot is mode 1; the scripts offer values 1 to
// 3 of the appearance value enumeration, of which the player owns 1 and 3, so the ungrouped group
// holds the choices 0, 1 and 3. The scripts also name two groups of values: group 7 holds value 2,
// which it shows though the player does not own it; group 9 holds value 1, and the player hides
// it (its hidden groups list it). So the popup shows four choices in two groups. A press on a
// choice hands the picker its value, which hides the popup.
struct AppearancePickerPlace {
    static constexpr std::uint32_t kMode = 1;
    static constexpr std::uint32_t kOfferedValues[3] = {1, 2, 3};
    static constexpr std::uint32_t kOwnedValues[2] = {1, 3};
    struct ValueGroup {
        std::uint32_t key;
        std::uint32_t value;
    };
    static constexpr ValueGroup kValueGroups[2] = {{7, 2}, {9, 1}};
    static constexpr std::uint32_t kHiddenGroup = 9;
    // The choices the popup shows: the ungrouped three and group 7's one.
    static constexpr std::uint32_t kChoiceCount = 4;
    static constexpr std::uint32_t kGroupCount = 2;
    static constexpr std::uint32_t kElement = 0x100030C2;
    static constexpr int kX = 250, kY = 360, kWidth = 300, kHeight = 88;
    static constexpr std::uint32_t kColour = 0xFF283828; // an opaque dark green
    // The value button names the value from its left end; the value's image stands at its right
    // end, clear of the name ("Black" the longest).
    static constexpr int kValueX = 6, kValueY = 6, kValueWidth = 94, kValueHeight = 22;
    static constexpr int kValueImageX = kValueWidth - kValueHeight;
    static constexpr int kPopupX = 104, kPopupY = 4, kPopupWidth = 188, kPopupHeight = 80;
    static constexpr std::uint32_t kPopupColour = 0xFF505050; // an opaque mid grey
    // A choice is as wide as its value's name ("Black") in the data's font and a line high: the
    // mount panel's popup holds a group's choices two to a row.
    static constexpr int kGroupWidth = 216, kGroupHeight = 80, kChoiceWidth = 64, kChoiceHeight = 20;
    static constexpr std::uint32_t kChoiceColour = 0xFFF0D020; // a bright yellow
    // The appearance value enumeration's data (enumeration 0x10000130).
    static constexpr std::uint32_t kValueNamesKey = 0x10000130;
    static constexpr std::uint32_t kValueNames = 0x23000D31;
};

// Where a picker of slot 1 stands in its parent, and where its value button and its popup stand in it.
struct AppearancePickerBox {
    int x, y, width, height;
    int valueX, valueY, valueWidth, valueHeight;
    int popupX, popupY, popupWidth, popupHeight;
};
// A picker of slot 1: its value button (with the value's image) and its popup with the choice list.
ElementDesc AppearancePickerElement(UIElementID id, const AppearancePickerBox& box);

// The properties a picker's layout and the player's picker values use, defined once for the
// layouts that hold a picker (a layout written before its properties are defined loses them).
void AddAppearancePickerDefinitions(clcachetest::ClientSetLayout& layout);

// The picker's group and choice, built from the mount window's layout as the picker fills its list.
void AddAppearancePickerParts(LayoutDesc& mountLayout);

void AddTestWorldAppearanceWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
