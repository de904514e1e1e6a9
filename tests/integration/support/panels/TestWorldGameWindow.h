// The test world's game window: a layout under the layout key of one of the panel manager's
// plain game windows, its frame with the title the window's own caption property gives and its
// close button. The panel manager opens it on its command, which the test world's key map binds
// to J.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kGameWindowLayoutKey = 0x1000001F;
inline constexpr std::uint32_t kGameWindowLayout = 0x22000020;
// The panel manager's command for the window, and the key bound to it (J's code).
inline constexpr std::uint32_t kGameWindowAction = 0x10000048;
inline constexpr std::uint32_t kGameWindowKeyCode = 0x24;

// Where the window stands on the screen, its picture's colour (A8R8G8B8) and its title's line.
struct GameWindowFrame {
    static constexpr std::uint32_t kWindow = 0x1000280E;
    static constexpr int kX = 60, kY = 440, kWidth = 320, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF0582068; // a dark purple, mostly opaque: neither ground nor sky
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 240, kTitleHeight = 20;
};

// The social window (the panel manager's window of command 0x10000035, made from layout key
// 0x10000073): a frame with its title line, bound to K. Of its pages only the roster's member
// list is in the test world's layout: a list box below the title, whose rows (layout key
// 0x1000004B) are bars of their own colour, one under the other, with the member's name on the
// left.
inline constexpr std::uint32_t kSocialWindowLayoutKey = 0x10000073;
inline constexpr std::uint32_t kSocialWindowLayout = 0x22A31001;
inline constexpr std::uint32_t kSocialWindowAction = 0x10000035;
inline constexpr std::uint32_t kSocialWindowKeyCode = 0x25;
struct SocialWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10000ABE, kTitle = 0x10000AC0;
    static constexpr int kX = 420, kY = 460, kWidth = 300, kHeight = 180;
    static constexpr std::uint32_t kColour = 0xF0206060; // a dark teal, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 240, kTitleHeight = 20;
    // The roster's list box and its rows (within the frame).
    static constexpr std::uint32_t kRosterList = 0x10000A95, kRosterRow = 0x10000A68, kRosterRowName = 0x10000A6F;
    static constexpr int kListX = 10, kListY = 34, kListWidth = 280, kListHeight = 118;
    static constexpr int kRowHeight = 18, kNameX = 6, kNameWidth = 120;
    static constexpr std::uint32_t kRowColour = 0xFFC07830; // an opaque amber
    // The group arrangement page's share box (a button with no face), right of the title: a
    // click flips the player's watch switch, which every entity watch list hears.
    static constexpr std::uint32_t kShareBox = 0x10001045;
    static constexpr int kShareX = 262, kShareY = 8, kShareWidth = 20, kShareHeight = 18;
};
inline constexpr std::uint32_t kRosterRowLayoutKey = 0x1000004B;
inline constexpr std::uint32_t kRosterRowLayout = 0x220001A0;

// The record list window (the panel manager's window of command 0x1000001B, made from layout key
// 0x10000069): a frame with its caption, close button, main page and the record list, bound to L;
// the same layout holds the list's row.
inline constexpr std::uint32_t kRecordListLayoutKey = 0x10000069;
inline constexpr std::uint32_t kRecordListLayout = 0x22A31881;
inline constexpr std::uint32_t kRecordListAction = 0x1000001B;
inline constexpr std::uint32_t kRecordListKeyCode = 0x26;
struct RecordListFrame {
    static constexpr std::uint32_t kWindow = 0x10000954, kPage = 0x1000095B, kList = 0x10000969;
    static constexpr int kX = 700, kY = 460, kWidth = 300, kHeight = 184;
    static constexpr std::uint32_t kColour = 0xF0603818; // a dark brown, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 240, kTitleHeight = 20;
    // The list (within the frame) and its rows: one per record "/records" sends.
    static constexpr int kListX = 8, kListY = 32, kListWidth = kWidth - 16, kListHeight = kHeight - 64;
    // Under the list, a list search box (class 0x100001F6) that filters the list's rows by the
    // records' names as the player types: a pale field along the frame's bottom.
    static constexpr std::uint32_t kSearch = 0x7E001201, kSearchClass = 0x100001F6;
    static constexpr int kSearchX = 8, kSearchY = kHeight - 26, kSearchWidth = 180, kSearchHeight = 20;
    static constexpr std::uint32_t kSearchColour = 0xFFD8D0B0; // an opaque pale sand
    static constexpr std::uint32_t kRow = 0x10000972;
    static constexpr int kRowHeight = 18;
    static constexpr std::uint32_t kRowColour = 0xFF30A0C0; // an opaque teal
};

// The crafting window (the panel manager's window of command 0x10000040, made from layout key
// 0x10000024): a frame with its tab strip (the first tab's label paired with the first page), title,
// the first page's list, the recipe panel and the hint the window shows while the player has no
// crafting professions, bound to N.
inline constexpr std::uint32_t kCraftingLayoutKey = 0x10000024;
inline constexpr std::uint32_t kCraftingLayout = 0x220001B0;
inline constexpr std::uint32_t kCraftingAction = 0x10000040;
inline constexpr std::uint32_t kCraftingKeyCode = 0x31;
struct CraftingFrame {
    static constexpr std::uint32_t kWindow = 0x10000674, kTabStrip = 0x10000676, kTitle = 0x10000681,
                                   kHint = 0x1000067E, kClose = 0x10000682, kFirstPage = 0x1000067A,
                                   kPanel = 0x1000067D, kFirstTabLabel = 0x10000677;
    static constexpr int kX = 60, kY = 400, kWidth = 340, kHeight = 160, kTabLabelWidth = 100;
    static constexpr std::uint32_t kColour = 0xF0182868; // a dark blue, mostly opaque
    static constexpr int kHintX = 12, kHintY = 60, kHintWidth = 260, kHintHeight = 20;
    // The recipe panel (its frame's colour) and its name line, within the window.
    static constexpr std::uint32_t kPanelName = 0x100006A4;
    static constexpr int kPanelX = kWidth / 2, kPanelY = 56, kPanelWidth = kWidth / 2, kPanelHeight = kHeight - 56;
    static constexpr int kPanelNameX = 8, kPanelNameY = 8, kPanelNameWidth = kPanelWidth - 16, kPanelNameHeight = 18;
    static constexpr std::uint32_t kPanelColour = 0xFF4050B8; // an opaque periwinkle
};

// The crafting window's rows (layout key 0x1000002E): the tier header, a bar with its name over
// the holder of its two progress rows (thin bars of their own colours), and the recipe row, a bar
// with the recipe's name. The pages' lists start open, so the recipe shows under its tier; the
// tier's name comes from the tier enumeration (0x10000042).
inline constexpr std::uint32_t kCraftingRowsLayoutKey = 0x1000002E;
inline constexpr std::uint32_t kCraftingRowsLayout = 0x22000270;
struct CraftingRows {
    static constexpr std::uint32_t kTierHeader = 0x10000698, kTierHeaderText = 0x10000699, kProgressRows = 0x1000069A,
                                   kProgressRow[2] = {0x1000069B, 0x1000069C}, kProgressBar = 0x1000069F,
                                   kProgressText = 0x100006A1, kRecipeRow = 0x10000693, kRecipeText = 0x10000694;
    static constexpr std::uint32_t kRecipeIdProperty = 0x10000CEE, kTierProperty = 0x10000885,
                                   kCategoryProperty = 0x10001482, kProgressFillProperty = 0x2F3;
    // The first page's list within the window.
    // Wide enough for a recipe's name and its count in the data's font.
    static constexpr int kListX = 8, kListY = 80, kListWidth = 160;
    static constexpr int kHeaderHeight = 18, kProgressHeight = 8, kRowHeight = 18;
    static constexpr std::uint32_t kHeaderColour = 0xFFB07818;                           // an opaque amber
    static constexpr std::uint32_t kProgressColour[2] = {0xFF28B048, 0xFF2890D0};        // green, sky blue
    static constexpr std::uint32_t kRecipeColour = 0xFFC038A8;                           // an opaque magenta
};
inline constexpr std::uint32_t kCraftingTierEnumerationKey = 0x10000042;
inline constexpr std::uint32_t kCraftingTierEnumeration = 0x23000270;

// The record collection window (the hosted panel window the panel manager's command 0x1000004A
// switches, made from layout key 0x10000047): a frame with its caption, the record list (the
// player's record under its category's header), the counter and the close button, bound to U.
inline constexpr std::uint32_t kRecordCollectionLayoutKey = 0x10000047;
inline constexpr std::uint32_t kRecordCollectionLayout = 0x220001B1;
inline constexpr std::uint32_t kRecordCollectionAction = 0x1000004A;
inline constexpr std::uint32_t kRecordCollectionKeyCode = 0x16;
struct RecordCollectionFrame {
    static constexpr std::uint32_t kWindow = 0x1000092C, kList = 0x10000930, kCounter = 0x1000093D,
                                   kClose = 0x10000943;
    static constexpr int kX = 420, kY = 400, kWidth = 300, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0A01010; // a dark red, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 240, kTitleHeight = 20;
    // The record log list: the player's records under their category headers. Its rows come from
    // a layout of its own: the header a text line ("Other": the record's category has no name),
    // the row a strip of kRowColour whose title reads the record's level and name.
    static constexpr int kListX = 8, kListY = 36, kListWidth = kWidth - 16, kListHeight = kHeight - 64;
    static constexpr std::uint32_t kRowsLayout = 0x22001A00, kRowPicture = 0x41001A00;
    static constexpr std::uint32_t kHeader = 0x7E001A00, kRow = 0x7E001A01, kRowTitle = 0x7E001A02;
    static constexpr int kEntryHeight = 16, kRowWidth = kListWidth - 8;
    static constexpr std::uint32_t kRowColour = 0xFF3890C8; // an opaque steel blue
    static constexpr std::uint32_t kTitleToken = 0x0A1A2F01;
    static constexpr char16_t kHeaderText[] = u"Other", kRowText[] = u"Level 3 Lost Lantern";
    // The details button (the scripts say every record has details) and the side window it opens
    // beside the window: a record popup of kSideColour over its details list, whose header
    // section names the selected record, and its close button.
    static constexpr std::uint32_t kDetailsButton = 0x10000934, kSideWindow = 0x10000953;
    static constexpr int kDetailsX = kWidth - 96, kDetailsY = kHeight - 24, kDetailsWidth = 88, kDetailsHeight = 18;
    static constexpr int kSideX = kX + kWidth + 8, kSideY = kY, kSideWidth = 300, kSideHeight = 100;
    static constexpr int kSideListX = 8, kSideListY = 30;
    static constexpr std::uint32_t kSidePicture = 0x41001A02, kSideColour = 0xF0285040; // a dark green, mostly opaque
    // A filter toggle ("Plain", checked at the start as the list starts with every bit): its bit is
    // the one the player's record carries (neither shared nor repeatable nor special), so a press
    // hides the record's row and leaves its header, and a second press shows it again.
    static constexpr std::uint32_t kFilterHost = 0x1000160B, kFilterToggle = 0x7E001A04, kFilterEntry = 0x7E00F230;
    static constexpr std::int32_t kFilterBit = 0x20;
    static constexpr int kFilterX = 140, kFilterY = kHeight - 46, kFilterWidth = 60, kFilterHeight = 18;
    // The counter row the window's layout lists (counter key 1): its text and its marks, full and
    // below the cap, the last a square of its own colour at its place in the window.
    static constexpr std::uint32_t kCounterText = 0x10000F3C, kCounterFull = 0x10000F3D, kCounterLimit = 0x10000F3E;
    static constexpr int kLimitX = 140, kLimitY = kHeight - 24, kLimitSize = 16;
    static constexpr std::uint32_t kLimitColour = 0xFFE0D020; // an opaque yellow
};

// The social window's currency wallet page (made from layout key 0x100000CE): a frame shown while
// the page is open, its page element with the tree list of currencies (a category header over
// each currency's row: its name, its amount against its cap, its icon) and the search box. The
// rows are elements of the same layout.
inline constexpr std::uint32_t kWalletLayoutKey = 0x100000CE;
inline constexpr std::uint32_t kWalletLayout = 0x220001F0;
struct WalletFrame {
    static constexpr std::uint32_t kRoot = 0x10002A60, kPage = 0x10002ABB, kTree = 0x1000263B, kSearch = 0x100026F9;
    static constexpr std::uint32_t kHeader = 0x10002641, kRow = 0x1000263D, kFixedRow = 0x10002EC9;
    static constexpr std::uint32_t kRowName = 0x10002DBD, kRowAmount = 0x10002DBE, kRowIcon = 0x10002DBC;
    static constexpr int kX = 700, kY = 420, kWidth = 300, kHeight = 180;
    static constexpr int kTreeX = 10, kTreeY = 34, kTreeWidth = 280, kTreeHeight = 140, kRowHeight = 18;
    static constexpr std::uint32_t kColour = 0xF0304878; // a dark blue, mostly opaque
    static constexpr std::uint32_t kRowColour = 0xFF30A050; // an opaque green
};

// The offer window (made from layout key 0x10000081): an orange frame with the offered record's
// name, description and count line, its cost and the accept, decline and close buttons.
inline constexpr std::uint32_t kOfferWindowLayoutKey = 0x10000081;
inline constexpr std::uint32_t kOfferWindowLayout = 0x22000290;
struct OfferWindowFrame {
    static constexpr std::uint32_t kWindow = 0x10001107, kClose = 0x1000110C, kDecline = 0x1000110E, kAccept = 0x1000110D;
    static constexpr std::uint32_t kName = 0x10001111, kDescription = 0x10001113, kCountLine = 0x10001112, kCost = 0x10001114;
    // The detail element is a model view (game UI class 0x1000005E) of the offered record.
    static constexpr std::uint32_t kDetail = 0x10001116, kDetailClass = 0x1000005E;
    // The cost display's currency (a DataID property) and its text child.
    static constexpr std::uint32_t kCostCurrencyProperty = 0x10004169, kCostText = 0x10002FD1;
    // The item view: a record count text (game UI class 0x100000E1) with its text child, right
    // of the cost.
    static constexpr std::uint32_t kItemView = 0x10001115, kItemViewClass = 0x100000E1, kItemViewText = 0x10001130;
    static constexpr int kItemViewX = 140, kItemViewY = 92, kItemViewWidth = 72, kItemViewHeight = 18;
    // The player's list of records the item view searches for its own (an array of record ids,
    // each a value of kPlayerRecordEntry).
    static constexpr std::uint32_t kPlayerRecords = 0x100017E0, kPlayerRecordEntry = 0x100017E1;
    static constexpr int kX = 420, kY = 250, kWidth = 300, kHeight = 140;
    static constexpr std::uint32_t kColour = 0xF0C07020; // an orange, mostly opaque
};

// The NPC offer panel (made from layout key 0x1000002A): a teal frame with its eight lists, their
// tab buttons, the acquire and the close button. Left of the buttons, the panel's item count: a
// record text (class 0x10000166) the panel binds, once the player is ready, to the record the
// data's item object (key 0x100000F6 of the scenes' map) names; the item package's count
// function gives kItemCount for it.
inline constexpr std::uint32_t kNpcOfferLayoutKey = 0x1000002A;
inline constexpr std::uint32_t kNpcOfferLayout = 0x22000291;
struct NpcOfferFrame {
    static constexpr std::uint32_t kRoot = 0x10000594, kAcquire = 0x100005A2, kClose = 0x10000599;
    static constexpr std::uint32_t kLists[] = {0x100005A7, 0x1000198D, 0x100005AB, 0x100005AF,
                                               0x10001FA6, 0x10001FA9, 0x10001FAC, 0x10001FAF};
    static constexpr std::uint32_t kTabs[] = {0x1000059B, 0x1000198A, 0x1000059C, 0x1000059D,
                                              0x10001F9D, 0x10001F9E, 0x10001F9F, 0x10001FA0};
    static constexpr int kX = 60, kY = 250, kWidth = 320, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF020A0A0; // a teal, mostly opaque
    static constexpr std::uint32_t kItemNumber = 0x10001FB6, kItemNumberClass = 0x10000166, kItemNumberText = 0x7E001FB6;
    static constexpr int kItemNumberX = 8, kItemNumberY = kHeight - 28, kItemNumberWidth = 90, kItemNumberHeight = 20;
    // Between the lists and the item count, a record count slot panel (class 0x100001A0) of the
    // same record: its layout names the record and its count text; the item package's count
    // function gives kItemCount for it as well.
    static constexpr std::uint32_t kItemCounter = 0x7E001FB8, kItemCounterClass = 0x100001A0, kItemCounterText = 0x7E001FB9;
    static constexpr std::uint32_t kItemCounterRecord = 0x10003BD3, kItemCounterTextChild = 0x10003BD0;
    static constexpr int kItemCounterX = 8, kItemCounterY = kHeight - 36, kItemCounterWidth = 90, kItemCounterHeight = 8;
    // Right of the item counter, a script progress panel (class 0x10000042) with its text and bar:
    // it follows the player's badge value (0x10000578), which "/value" steps.
    static constexpr std::uint32_t kProgress = 0x7E001FBA, kProgressClass = 0x10000042;
    static constexpr std::uint32_t kProgressText = 0x100001B6, kProgressBar = 0x100001BC;
    static constexpr int kProgressX = 100, kProgressY = kHeight - 36, kProgressWidth = 90, kProgressHeight = 8;
    // The data's item object and the record it names for the panel.
    static constexpr std::uint32_t kItemObjectKey = 0x100000F6, kItemObject = 0x70001FB6, kItemRecord = 0x79001FB7;
    static constexpr std::int32_t kItemCount = 4;
};

// Adds the layouts and their pictures; call while the layout's master property table is installed.
// The layout map (written by the game panel) names the layout under the window's key.
void AddTestWorldGameWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
