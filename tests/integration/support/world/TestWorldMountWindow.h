// The test world's mount window: the panel manager's panel of command 0x10000230 (the mount
// windows' panel), made from layout key 0x100000E1: a frame with its title and close button
// around the mount display and the mount appearance panel. R opens and closes it, and so does the "mount" chat command (it asks
// for the panel by its element). The display shows its mode indicator, which the display turns to
// page 3 when the player comes: a square of the page's colour; its pages are three rank trees,
// of which it shows page 3's. The appearance panel previews the player, turned by its two rotate
// buttons; below its preview it holds its save and revert buttons and its picker of slot 1, whose
// choice marks a change that the save button, after the question box's Yes, sends to the scripts.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr std::uint32_t kMountWindowLayoutKey = 0x100000E1;
inline constexpr std::uint32_t kMountWindowLayout = 0x22000321;
inline constexpr std::uint32_t kMountWindowAction = 0x10000230;
inline constexpr std::uint32_t kMountWindowKeyCode = 0x13; // R
struct MountWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10003064, kTitle = 0x10000FB3, kClose = 0x10003068,
                                   kDisplay = 0x10003070, kIndicator = 0x100031C3, kAppearance = 0x1000306E;
    static constexpr int kX = 420, kY = 300, kWidth = 460, kHeight = 290;
    static constexpr std::uint32_t kColour = 0xF0704018; // a dark brown, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 120, kTitleHeight = 20;
    // The mount display within the window, and its mode indicator within the display.
    static constexpr int kDisplayX = 10, kDisplayY = 34, kDisplayWidth = 280, kDisplayHeight = 126;
    static constexpr std::uint32_t kDisplayColour = 0xFF3050A0; // an opaque blue
    static constexpr int kIndicatorX = 10, kIndicatorY = 10, kIndicatorSide = 40;
    // The appearance panel beside the display (it shows its own colour around its preview: no
    // trait or set comes to it in the test world). Its upper part, as high as the display, holds
    // the preview; the part below holds the save strip and the picker.
    static constexpr int kAppearanceX = 300, kAppearanceY = 34, kAppearanceWidth = 150, kAppearanceHeight = 126,
                         kAppearancePanelHeight = 246;
    static constexpr std::uint32_t kAppearanceColour = 0xFFA0A0A0; // an opaque grey
    // The panel's preview of the player on his mount, within the panel, and its two rotate
    // buttons beside it (left above right), each turning the model by 20 degrees.
    static constexpr std::uint32_t kPreview = 0x10003135, kRotateLeft = 0x10003386, kRotateRight = 0x10003387;
    static constexpr int kPreviewX = 8, kPreviewY = 24, kPreviewWidth = 84, kPreviewHeight = 94;
    static constexpr int kRotateX = 104, kRotateLeftY = 30, kRotateRightY = 62, kRotateWidth = 36, kRotateHeight = 24;
    // Below the preview: the save and revert buttons side by side, then the picker of slot 1 with
    // its value button above its popup (the popup lists the same four choices in two groups as
    // the appearance window's picker). The picker lays a group's three choices out two to a row,
    // so the popup is two choices wide and three rows high; the value button is as wide, so its
    // centred name stands clear of the value's image at its left end.
    static constexpr std::uint32_t kSave = 0x100031A0, kRevert = 0x100031A2, kPicker = 0x100032B8;
    static constexpr int kSaveY = 120, kSaveX = 6, kRevertX = 74, kSaveWidth = 64, kRevertWidth = 72, kSaveHeight = 22;
    static constexpr int kPickerX = 6, kPickerY = 144, kPickerWidth = 142, kPickerHeight = 100;
    static constexpr int kPickerValueX = 4, kPickerValueY = 4, kPickerValueWidth = 134, kPickerValueHeight = 22;
    static constexpr int kPickerPopupX = 4, kPickerPopupY = 28, kPickerPopupWidth = 134, kPickerPopupHeight = 68;
    // The display's pages: rank trees of keys 1, 2 and 3 in one place on the display, each in its
    // own colour; the display shows page 3 when the player comes.
    static constexpr std::uint32_t kPages[3] = {0x100031B5, 0x100031B6, 0x100031B7};
    static constexpr int kPageX = 70, kPageY = 10, kPageWidth = 96, kPageHeight = 40;
    static constexpr std::uint32_t kPageFaces[3] = {0xFF803080, 0xFF308030, 0xFFC07020};
    // The indicator's colour on pages 1, 2 and 3.
    static constexpr std::uint32_t kPageColours[3] = {0xFFE04040, 0xFF40E0E0, 0xFFE0E040};
    // The topic menu: a tab strip right of the title whose two tabs show, in the display's place,
    // the display's topic (chosen when the window opens) or the mount summary's.
    static constexpr std::uint32_t kTopicMenu = 0x1000306A, kDisplayTopic = 0x1000306C, kSummaryTopic = 0x1000306D,
                                   kDisplayTab = 0x100030A1, kSummaryTab = 0x100030A2;
    static constexpr int kTabY = 8, kDisplayTabX = 140, kSummaryTabX = 210, kTabWidth = 64, kTabHeight = 20;
    // The mount summary on its topic: its own colour around the player's mount in its preview,
    // the mount's name above its rename button, and its mode indicator. It has no bag view (the
    // test world's player carries no mount items), so its preview is dressed when it first shows.
    static constexpr std::uint32_t kSummary = 0x100030A3, kSummaryPreview = 0x10003231, kSummaryName = 0x1000337C,
                                   kSummaryNameFrame = 0x1000337D, kSummaryRename = 0x10003379,
                                   kSummaryEditGroup = 0x10003374, kSummaryNameEdit = 0x10003377,
                                   kSummaryConfirm = 0x10003375, kSummaryCancel = 0x10003376,
                                   kSummaryMode = 0x1000327C;
    static constexpr std::uint32_t kSummaryColour = 0xFF207060; // an opaque teal
    static constexpr int kSummaryPreviewX = 8, kSummaryPreviewY = 16, kSummaryPreviewWidth = 84,
                         kSummaryPreviewHeight = 94;
    static constexpr int kSummaryNameX = 110, kSummaryNameY = 16, kSummaryNameWidth = 150, kSummaryNameHeight = 20;
    static constexpr int kSummaryRenameX = 110, kSummaryRenameY = 48, kSummaryRenameWidth = 80,
                         kSummaryRenameHeight = 22;
    static constexpr char16_t kSummaryMountName[] = u"Swift Steed";
    // The appearance panel's stat-tree binding slot, under the rotate buttons: its bound entry (an
    // info-block slot as large as the slot) shows the record the scripts give the slot's key (the
    // first screen's key type, index A's layout value kStatSlotIndex). The window lets it take
    // drops, so the entry may be dragged back onto it; the bind goes through the mount scripts.
    static constexpr std::uint32_t kStatSlot = 0x7E0C01DF, kStatEntry = 0x7E0C01E0;
    static constexpr int kStatSlotX = 110, kStatSlotY = 92, kStatSlotSide = 18;
    static constexpr std::int32_t kStatSlotIndex = 6;
    // Beside it, a player-state binding slot of the same key type (index A's layout value
    // kStateSlotIndex), with its own bound entry; its bindings go through the player-state scripts.
    static constexpr std::uint32_t kStateSlot = 0x7E0C020F, kStateEntry = 0x7E0C0210;
    static constexpr int kStateSlotX = 130;
    static constexpr std::int32_t kStateSlotIndex = 7;
};

// The toggle indicator the game root keeps under the same layout key: a small panel whose one
// indicator, hidden at first, H shows and hides (the player's switch follows it). It stands at
// the right edge between the radar's clock and the controlled entity's panel, which would cover
// it lower down, and follows the right edge of a larger window as the radar does.
struct ToggleIndicatorPlace {
    static constexpr std::uint32_t kPanel = 0x100034BD, kIndicator = 0x100032F2;
    static constexpr int kX = 1000, kY = 190, kSide = 20, kIndicatorInset = 2;
    static constexpr std::uint32_t kColour = 0xFF303030;          // a dark grey frame
    static constexpr std::uint32_t kIndicatorColour = 0xFFFF8000; // a bright orange
    static constexpr std::uint32_t kAction = 0x1000023C, kKeyCode = 0x23; // H
    static constexpr unsigned long kKeySym = 0x0068;
};

void AddTestWorldMountWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// A model preview of the player in the mount window's preview scene, shown only as its panel
// dresses it (the property it would follow by default is one the player never holds). A layout
// written before the mount window's needs the definition of that naming property.
ElementDesc TestWorldPlayerPreview(UIElementID id, int x, int y, int width, int height);
inline constexpr std::uint32_t kPlayerPreviewNamingProperty = 0x10000D15;

} // namespace testworld
