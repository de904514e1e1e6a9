// The test world's try-on dialog: a preview choice dialog of the game screen, hidden until the
// "tryon" chat command has the walking character offer the player a choice of outfits. The offer
// names a property object for its model, which stands for the player's description; the offer's
// object (that property object's linked data object) holds the two choice bags: the common one
// (key 0) and a cloak (key 1). The dialog shows the offer's title, the player's figure in its
// preview and a button a choice; a press on the cloak's button dresses the preview for it and
// shows the cloak in the panel's slot of its place, the close button hides the dialog.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct TryOnDialogFrame {
    static constexpr std::uint32_t kDialog = 0x10003F10, kPanel = 0x10003F11, kPreview = 0x10003F12;
    static constexpr std::uint32_t kCommonButton = 0x10003F13, kCloakButton = 0x10003F14;
    // The ids the dialog's class gives its title, close button and button row.
    static constexpr std::uint32_t kTitle = 0x100000A9, kClose = 0x100000A8, kButtons = 0x10001486;
    static constexpr int kX = 600, kY = 140, kWidth = 300, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF02060A0; // a steel blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    static constexpr int kCloseX = 272, kCloseY = 8, kCloseSide = 20;
    static constexpr int kPanelX = 12, kPanelY = 34, kPanelWidth = 120, kPanelHeight = 156;
    static constexpr int kButtonsX = 150, kButtonsY = 40, kButtonWidth = 120, kButtonHeight = 24, kButtonGap = 34;
    // The offer: its model's property object, whose linked data object is the offer's object and
    // names the player's description; the choice keys of its bags.
    static constexpr std::uint32_t kModelObject = 0x70000F30, kOfferObject = 0x79000F30;
    static constexpr std::uint32_t kCommonChoice = 0, kCloakChoice = 1;
    // The offer object's properties that hold the bags, and the property of an item bag.
    static constexpr std::uint32_t kCommonBag = 0x10009501, kCloakBag = 0x10009502, kItemBag = 0x10009503;
    static constexpr char16_t kTitleText[] = u"Festival garb";
    // The preview panel's item slot of the cloak's place, in the panel's bottom right corner: it
    // shows the cloak's icon while the cloak is tried on. The slot container and the slot.
    static constexpr std::uint32_t kSlots = 0x10003F18, kCloakSlot = 0x10003F19;
    static constexpr std::uint32_t kCloakPlace = 0x8;
    static constexpr int kSlotSide = 28, kSlotX = kPanelWidth - kSlotSide - 4, kSlotY = kPanelHeight - kSlotSide - 4;
    static constexpr std::uint32_t kCloakIconColour = 0xFFC02828; // a crimson cloak
    // The dialog's notice-gated panel under its buttons: its busy sign (a strip of its colour)
    // until the game's reply for the offer's instance comes, then the reply's rows in its list,
    // one item slot a row (the row layout's element, the mapped layout key 0x100000B5).
    static constexpr std::uint32_t kGated = 0x10001CD3, kBusy = 0x10001CD6, kGatedText = 0x10001CEB,
                                   kGatedList = 0x10001CD5, kRowElement = 0x10001CEA;
    static constexpr int kGatedX = 150, kGatedY = 110, kGatedWidth = 120, kGatedHeight = 80, kBusyHeight = 10;
    static constexpr std::uint32_t kBusyColour = 0xFFE0A020; // an amber strip
    static constexpr std::uint32_t kRowLayoutKey = 0x100000B5, kRowLayout = 0x22000F32;
    static constexpr int kRowHeight = 20;
    static constexpr std::uint32_t kRowColour = 0xFF20C060; // a green row
    // The game screen's registered elements (its layout key 0x10000051): the dialog is one, with
    // keep A, so Escape counts it as an open window while it shows.
    static constexpr std::uint32_t kRegisteredLayoutKey = 0x10000051, kRegisteredLayout = 0x22000F31;
};

// The dialog, at its place on the screen.
ElementDesc TryOnDialog();
// The master definitions its layout and offer use, its picture, the offer's object and the
// registered elements' layout that holds the dialog (mapped under kRegisteredLayoutKey).
void AddTryOnDialogData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
