// The test world's character screen: the screen's layout (a panel on a picture of its own with
// the container its sections go into) and the selection section's layout (its list of
// characters, each row a picture with the character's name on it), so a client held on the
// screen shows the account's one character, and the race and class page's layout.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

// The layout map's keys of the screen and of its selection section, and their layouts.
inline constexpr std::uint32_t kCharacterScreenLayoutKey = 0x1000002C, kCharacterSelectLayoutKey = 0x10000045;
inline constexpr DID kCharacterScreenLayout = 0x22000040, kCharacterSelectLayout = 0x22000041;
// The race and class page: its list of the races the creation scripts offer, each row a picture
// with the race's name on it, where the selection page's list stands, and below it the list of
// the classes, each row a picture with the class's name on it.
inline constexpr std::uint32_t kRaceClassLayoutKey = 0x100000CD;
inline constexpr DID kRaceClassLayout = 0x22C60001;
// The naming page: the name box above the list of the presets the scripts offer, and below them
// the list of the appearance options the scripts give for the character being made.
inline constexpr std::uint32_t kNamingLayoutKey = 0x10000044;
inline constexpr DID kNamingLayout = 0x22000200;
// The template screen (the selection page's template button leads there): its root, a picture
// of its own where the character screen's panel stood, with the wait text on it.
inline constexpr std::uint32_t kTemplateScreenLayoutKey = 0x100000E0;
inline constexpr DID kTemplateScreenLayout = 0x22000288;
// The template screen's choice page, opened once the session's player exists: its picture on the
// screen's right, with its two template lists and the player's own row.
inline constexpr std::uint32_t kTemplateChoiceLayoutKey = 0x100000E6;
inline constexpr DID kTemplateChoiceLayout = 0x22000289;
// The template screen's items and info pages, built with the choice page and closed until asked
// for: each a picture of its own left of the choice page (the items page with its item list).
inline constexpr std::uint32_t kTemplateItemsLayoutKey = 0x100000E9;
inline constexpr DID kTemplateItemsLayout = 0x2200028A;
inline constexpr std::uint32_t kTemplateInfoLayoutKey = 0x100000EA;
inline constexpr DID kTemplateInfoLayout = 0x2200028B;

// The selection page's stage: the scene the creation scripts name for every character and for
// the page itself, with its camera in the stage's camera role a little behind and above the marker
// a listed character stands at; the screen's 3D view shows it on the panel's right (within the
// panel, in pixels). A listed character is made from the player's description, so the player's
// figure stands there.
struct CharacterStage {
    static constexpr DID kScene = 0x21000E70;
    static constexpr std::int32_t kCameraRole = 0x10000008, kStandRole = 0x10000042;
    static constexpr const char* kCameraRoleName = "StageCamera";
    static constexpr int kViewX = 400, kViewY = 80, kViewWidth = 280, kViewHeight = 360;
};

// Where the screen's panel stands (pixels), where the selection page's list stands within it and
// the height of a row, and the pictures' colours (A8R8G8B8).
struct CharacterScreenPanel {
    static constexpr int kX = 40, kY = 40, kWidth = 720, kHeight = 520;
    static constexpr std::uint32_t kColour = 0xFF1E2A5A; // a dark blue, opaque
    static constexpr int kSectionX = 20, kSectionY = 20, kSectionWidth = 320, kSectionHeight = 400;
    static constexpr int kListX = 10, kListY = 40, kListWidth = 300, kListHeight = 320;
    static constexpr int kRowHeight = 40;
    static constexpr std::uint32_t kRowColour = 0xFF7A5A14; // an amber, opaque
    static constexpr int kNameX = 8, kNameY = 10, kNameWidth = 284, kNameHeight = 20;
    // The selection page's row names the character's race and class right of its name.
    static constexpr int kDetailX = 100, kDetailWidth = 192;
    static constexpr std::uint32_t kRaceRowColour = 0xFF2E6A3A; // a green, opaque
    // The race page's two lists: the races above, the classes below.
    static constexpr int kRaceListHeight = 160, kClassListY = kListY + kRaceListHeight, kClassListHeight = 160;
    static constexpr std::uint32_t kClassRowColour = 0xFF6A2E6A; // a purple, opaque
    static constexpr std::uint32_t kPresetRowColour = 0xFF2E5A6A; // a teal, opaque
    // The naming page's appearance option rows, below the presets where the classes stood.
    static constexpr std::uint32_t kOptionRowColour = 0xFF8A2E2E; // a brick red, opaque
    // The template screen's root, over the same place as the character screen's panel.
    static constexpr std::uint32_t kTemplateColour = 0xFFA0507A; // a rose, opaque
    // The choice page, right of the wait text within the template screen's root.
    static constexpr int kChoiceX = kX + 380, kChoiceY = kY + 60, kChoiceWidth = 300, kChoiceHeight = 400;
    static constexpr std::uint32_t kChoiceColour = 0xFF20A0C0; // a sky blue, opaque
    // Within the choice page: the member list and its rows (one a member besides the player),
    // and the player's own row below it.
    static constexpr int kMembersX = 10, kMembersY = 270, kMemberRowHeight = 20, kOwnRowX = 10, kOwnRowY = 340;
    static constexpr std::uint32_t kMemberRowColour = 0xFF904020; // a rust, opaque
    static constexpr std::uint32_t kOwnRowColour = 0xFF303090; // an indigo, opaque
    // The items and info pages, left of the choice page (one above the other).
    static constexpr int kItemsX = kX + 20, kItemsY = kY + 60, kPageWidth = 340, kPageHeight = 190;
    static constexpr int kInfoX = kItemsX, kInfoY = kItemsY + kPageHeight + 20;
    static constexpr std::uint32_t kItemsColour = 0xFFC0A020; // a mustard, opaque
    static constexpr std::uint32_t kInfoColour = 0xFF50A050; // a leaf green, opaque
    // The row's place on the screen.
    static constexpr int kRowX = kX + kSectionX + kListX, kRowY = kY + kSectionY + kListY;
    static constexpr int kClassRowY = kY + kSectionY + kClassListY;
};

// The selection page's character choice dialog (in the page's layout): a picture of its own right
// of the screen's panel, below the pre-game overlay's file entry list, with its list of the
// characters to choose from, each row a picture with the character's name on it (pixels).
struct CharacterChoicePlace {
    static constexpr int kX = 800, kY = 300, kWidth = 320, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xFF3A8A8A; // a dark cyan, opaque
    static constexpr int kListX = 10, kListY = 40, kListWidth = 300, kListHeight = 120, kRowHeight = 30;
    static constexpr std::uint32_t kRowColour = 0xFFD0C040; // a straw yellow, opaque
    static constexpr int kNameX = 30, kNameY = 6, kNameWidth = 260, kNameHeight = 20;
};

// Adds the layouts, their pictures and the list's property definitions; the layout map names
// them (TestWorldPanel.cpp). Call it with the test world's master property table installed.
void AddTestWorldCharacterScreen(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
