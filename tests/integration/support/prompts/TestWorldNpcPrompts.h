// The test world's windows in which an NPC or the game asks the player something, each made by
// the in-game root from its layout key and opened by a chat command of the player's scripts:
// - the entity choice window ("choose"; layout key 0x100000C3, which it shares with the item
//   collection's rows): a violet window with its two choice buttons and its close button;
// - the NPC prompt window ("prompt"; key 0x1000005A): an olive window titled with the NPC's name,
//   with its accept, decline and close buttons;
// - the request dialog ("request"; key 0x100000A6): a rust window titled with the requester's
//   name, with its accept, decline and close buttons;
// - the offer list dialog ("offerlist"; key 0x100000A0): a navy window with its title, text and
//   extra text over its list, a sky-blue row for each offered entry (its quantity and its name),
//   and its accept and decline buttons.
// - the character choice window ("characters"; key 0x10000079): a teal-green window with its title
//   over its column headers and its list, a sand row for each character the game offers (its
//   name), and its choose and decline buttons.
// - the record offer dialog ("recordoffer"; key 0x10000015): a plum window titled with the
//   offered record's name (kRecordOfferName, from the record's data object), with its accept and
//   two decline buttons.
// - the NPC offers window ("offers"; key 0x1000004E): a slate window titled with the NPC's name,
//   its search box, its list of the scripts' offers (a header row for their category, a pine row
//   for each offer, its name) and its two action buttons and close button.
// - the quantity prompt (key 0x100000BA): a copper window with the chosen quantity on its top
//   line, its OK, cancel, all, half and one buttons; the store opens it for goods sold in stacks
//   when the player holds T (the store's prompt command) as they pick the goods.
// - the currency confirmation panel (key 0x100000F5): an ochre window asking to pay in a currency;
//   the wallet page's "Buy more" button (a notice text button) opens it for currency type 7. Its
//   close button comes first, then the shortfall button that shows while nothing can be paid,
//   then the confirm button.
// - the document windows (keys 0x10000030, 0x10000001 and 0x1000000E): the one-page editor
//   ("write"; a parchment window) and the book reader ("read"; a leather window), each showing
//   its loading text on its title line while the document is asked for, with its close button
//   first; and the book editor, which nothing in the test world opens.
// Every window stands in the middle of the screen; only one is opened at a time.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class ElementDesc;

namespace testworld {

inline constexpr std::uint32_t kNpcPromptLayoutKey = 0x1000005A, kNpcPromptLayout = 0x22000E40;
inline constexpr std::uint32_t kRequestDialogLayoutKey = 0x100000A6, kRequestDialogLayout = 0x22000E41;
inline constexpr std::uint32_t kOfferListDialogLayoutKey = 0x100000A0, kOfferListDialogLayout = 0x22000E42;
inline constexpr std::uint32_t kCharacterChoiceLayoutKey = 0x10000079, kCharacterChoiceLayout = 0x22000E43;
inline constexpr std::uint32_t kRecordOfferLayoutKey = 0x10000015, kRecordOfferLayout = 0x22000E44;
inline constexpr std::uint32_t kNpcOffersLayoutKey = 0x1000004E, kNpcOffersLayout = 0x22000E45;
inline constexpr std::uint32_t kQuantityPromptLayoutKey = 0x100000BA, kQuantityPromptLayout = 0x22000E46;
inline constexpr std::uint32_t kCurrencyConfirmLayoutKey = 0x100000F5, kCurrencyConfirmLayout = 0x22000E47;
inline constexpr std::uint32_t kDocumentEditorLayoutKey = 0x10000030, kDocumentEditorLayout = 0x22000E48;
inline constexpr std::uint32_t kBookEditorLayoutKey = 0x10000001, kBookEditorLayout = 0x22000E49;
inline constexpr std::uint32_t kBookReaderLayoutKey = 0x1000000E, kBookReaderLayout = 0x22000E4A;
// The wallet page's button that opens the currency confirmation (within the wallet page).
struct CurrencyButtonPlace {
    static constexpr std::uint32_t kId = 0x7E0C04D0, kClass = 0x10000200;
    static constexpr int kX = 194, kY = 8, kWidth = 96, kHeight = 20;
};
inline constexpr char16_t kCurrencyButtonText[] = u"Buy more";
// The store's prompt command and the key that holds it (DIK_T).
inline constexpr std::uint32_t kQuantityPromptAction = 0x1000017B, kQuantityPromptKeyCode = 0x14;
// The offered record (of the linked kind, 69) and the data object it links to (kind 50), which
// names it.
inline constexpr std::uint32_t kRecordOfferRecord = 0x70000E72, kRecordOfferData = 0x79000E72;
inline constexpr char16_t kRecordOfferName[] = u"Ferry pass";

// The place and colours every one of these windows shares: its frame, its title line, and its
// buttons (dark squares on its bottom edge, from the left).
struct NpcPromptFrame {
    static constexpr int kX = 392, kY = 250, kWidth = 280, kHeight = 180;
    static constexpr int kTitleX = 8, kTitleY = 4, kTitleHeight = 18;
    static constexpr int kButtonY = 148, kButtonSize = 24, kFirstButtonX = 12, kButtonStep = 34;
    static constexpr std::uint32_t kButtonColour = 0xFF101820; // a near black
};
inline constexpr std::uint32_t kEntityChoiceColour = 0xFF7040A8; // a violet
inline constexpr std::uint32_t kNpcPromptColour = 0xFF788028;    // an olive
inline constexpr std::uint32_t kRequestDialogColour = 0xFFA04A20; // a rust
inline constexpr std::uint32_t kOfferListColour = 0xFF203478;    // a navy
inline constexpr std::uint32_t kCharacterChoiceColour = 0xFF2A7050; // a teal green
inline constexpr std::uint32_t kCharacterRowColour = 0xFFC8B078;    // a sand
inline constexpr std::uint32_t kRecordOfferColour = 0xFF6A2448;     // a plum
inline constexpr std::uint32_t kNpcOffersColour = 0xFF485868;       // a slate
inline constexpr std::uint32_t kNpcOfferRowColour = 0xFF1E6A3C;     // a pine
inline constexpr std::uint32_t kQuantityPromptColour = 0xFFB06A30;  // a copper
inline constexpr std::uint32_t kCurrencyConfirmColour = 0xFFB89828; // an ochre
inline constexpr std::uint32_t kDocumentColour = 0xFFD8C8A0;        // a parchment
inline constexpr std::uint32_t kBookColour = 0xFF5A3A22;            // a leather
// The offer list dialog's list (within the window) and its rows.
struct OfferListFrame {
    static constexpr int kListX = 8, kListY = 70, kListWidth = 224, kListHeight = 72, kRowHeight = 22;
    static constexpr std::uint32_t kRowColour = 0xFF58A8E0; // a sky blue
    static constexpr int kQuantityWidth = 40;
};

// The wallet page's button that opens the currency confirmation.
ElementDesc CurrencyButtonElement();
// The entity choice window, for the layout it shares.
ElementDesc EntityChoiceWindowElement();
// Adds the layouts of the other windows and every window's pictures; call while the
// layout's master property table is installed.
void AddTestWorldNpcPrompts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
