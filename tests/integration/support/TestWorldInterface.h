// What the test world's interface shows: the first screen's panel, drawn on a picture of its
// own in the top-left corner, with a title and a button label in a bitmap font the data set's
// grammar names as every text's default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

namespace testworld {

// The property that holds an element's text: the master property table must define it (as
// a string info) both when the layout is written and when the client reads it.
constexpr PropertyID kPropertyElementText = 112;

// Where the first screen's panel stands on the screen (pixels), its picture's colour (A8R8G8B8)
// and where its title's line is, within the panel.
struct InterfacePanel {
    static constexpr int kX = 16, kY = 16, kWidth = 360, kHeight = 88;
    static constexpr std::uint32_t kColour = 0xE0203050; // a dark blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 12, kTitleWidth = 320, kTitleHeight = 20;
    // The item slot (class 0x10000081) bound to a data object, quantity 3: its amber icon stands
    // left of the registered game class element, within the panel.
    static constexpr std::uint32_t kSlotElement = 0x10000005;
    static constexpr int kSlotX = 280, kSlotY = 48, kSlotSize = 28;
    // Its quantity label, in the slot's lower right corner (one digit of the data set's font).
    static constexpr int kSlotLabelX = 14, kSlotLabelY = 8;
    static constexpr std::int32_t kSlotQuantity = 3;
    static constexpr std::uint32_t kSlotColour = 0xFFD0A030;
    // An emblem right of the title: its picture is a loose TGA file beside the data files
    // (kEmblemFile, below the client's data folder), which its element's set-image action names
    // by file name, not by data id. Its colour is a cyan far from the panel's and the sky's.
    static constexpr std::uint32_t kEmblemElement = 0x10000006;
    static constexpr int kEmblemX = 336, kEmblemY = 12, kEmblemSize = 20;
    static constexpr std::uint32_t kEmblemColour = 0xFF28DCE6;
    static constexpr const char* kEmblemFile = "ui/emblem.tga";
};

// The primary chat window (class 0x1000000C) below the first screen's panels, clear of their
// texts, on the interface panel's picture: its pane (a text element in its page container) over
// its input line (class 0x1000006C).
struct ChatWindowPlace {
    // The window is one of the chat window manager's nine, made from its layout (key 0x10000007).
    static constexpr std::uint32_t kWindow = 0x10000320, kPage = 0x10000122, kPane = 0x10000123,
                                   kInput = 0x10000124, kStrip = 0x1000030B,
                                   kInputRow = 0x10000125, kChannelLabel = 0x10000312, kInputRowEdge = 0x10000311,
                                   kPaneList = 0x10000127;
    // The input row: an edge at its left (and its width kept free at the right), the send
    // channel's label after it, laid out kLabelWidth wide and made as wide as its text by the
    // window, and the input line in the rest of the row.
    static constexpr int kLabelWidth = 32, kRowEdgeWidth = 4, kRowEdgeHeight = 12;
    static constexpr int kX = 16, kY = 672, kWidth = 360, kHeight = 80;
    static constexpr int kStripHeight = 16, kPageY = 16, kPaneHeight = 40, kInputY = 58, kInputHeight = 20;
    // The layout a tab of the strip is made from (its key in the layout map), and a tab's width.
    static constexpr std::uint32_t kTabLayoutKey = 0x100004B0, kTabLayout = 0x22000012;
    // The interface's context menus (a tab's menu): their layout's key in the layout map, the
    // layout, and the place of the menu's rows in its window (rows of kMenuRowHeight).
    static constexpr std::uint32_t kMenuLayoutKey = 4, kMenuLayout = 0x22000013;
    static constexpr int kMenuListX = 4, kMenuListY = 4, kMenuRowHeight = 24;
    // A titled menu's title bar, above its rows.
    static constexpr int kMenuTitleHeight = 20;
    static constexpr int kTabWidth = 96;
    // The channel button at the strip row's right end: its press opens the channel menu.
    static constexpr std::uint32_t kChannelButton = 0x1000033B;
    static constexpr int kChannelButtonWidth = 20;
    static constexpr int ChannelButtonX() { return kWidth - 8 - kChannelButtonWidth; }
    // A tab's marks at its right end: its highlight (a tab behind the active one with lines the
    // player has not seen) and its log indicator (the tab logs), each a block of one colour.
    static constexpr std::uint32_t kTabHighlight = 0x10000337, kTabLogIndicator = 0x10000338;
    static constexpr std::uint32_t kTabHighlightPicture = 0x41000A27, kTabLogPicture = 0x41000A28;
    static constexpr std::uint32_t kTabHighlightColour = 0xFFA000, kTabLogColour = 0x00C0FF;
    static constexpr int kTabMarkWidth = 6, kTabMarkHeight = 8, kTabMarkY = 4;
    static constexpr int TabMarkX(bool log) { return kTabWidth - (log ? 2 : 1) * (kTabMarkWidth + 2); }
};
// The chat panes' lines: a pane's list box holds one line element a chat line, made from the chat
// layout (the layout map's 0x10000007, which the manager's windows come from too); a tell
// conversation's pane and a chat tab's own pane come from there as well.
struct ChatLinePlace {
    static constexpr std::uint32_t kPaneClass = 0x10000013, kTellPaneClass = 0x10000055;
    static constexpr std::uint32_t kLine = 0x10000334, kTellPane = 0x10000335, kTellPaneList = 0x10000336;
    // A chat tab's own pane (its tab element names it), in the page where the window's own pane stands.
    static constexpr std::uint32_t kTabPane = 0x10000339, kTabPaneList = 0x1000033A;
    // A line's height before its text sets it.
    static constexpr int kLineHeight = 12;
};
// The tells tab's page: the tab's own layout names the conversation list's layout, whose list
// box (left) holds an entry a conversation, made from the entry layout (the partner's name on
// its select button, a close button at its right), and whose page (right) shows the selected
// conversation's lines.
struct ChatTellsPlace {
    static constexpr std::uint32_t kTabLayoutKey = 0x10002A27, kTabLayout = 0x22000A27;
    static constexpr std::uint32_t kListLayoutKey = 0x10002A28, kListLayout = 0x22000A28;
    static constexpr std::uint32_t kEntryLayoutKey = 0x10002A29, kEntryLayout = 0x22000A29;
    static constexpr std::uint32_t kList = 0x10000329, kListBox = 0x10000345, kPage = 0x10000346,
                                   kEntry = 0x1000032A;
    // Within the chat window's page.
    static constexpr int kListX = 8, kListWidth = 104, kPageX = 116;
    static constexpr int kEntryHeight = 18, kCloseWidth = 14;
    static constexpr int kCapacity = 8;
};
// The names of the links in texts (enumeration 36): the game's data-object link and its
// format (an instance and a data id); the chat window's object links are written with them.
struct ChatLinkNames {
    static constexpr std::uint32_t kEnumeration = 36;
    static constexpr std::uint32_t kNames = 0x23000F20;
    static constexpr std::uint32_t kDataLink = 0x10000004, kInstanceDataFormat = 4;
};
// The game UI's state colours: the colour layout's element, one visual state a colour (its
// colour list's first colour). A link to a data object is drawn in the colour of the object's
// name state; the test data's items have no rank, whose state is drawn in a light gold.
struct StateColourPlace {
    static constexpr std::uint32_t kLayout = 0x1000005F, kElement = 0x10000D0D;
    static constexpr std::uint32_t kUnrankedState = 0x100000EE;
    static constexpr std::uint32_t kUnrankedColour = 0xFFF0D060;
};
// The chat window the chat window manager restores at world entry from the player's saved chat
// layout (layout key 0x10000007, its first window id): a strip and a pane without an input line. Its saved record has no window number, so it takes the first free id.
struct RestoredChatWindowPlace {
    static constexpr std::uint32_t kLayoutKey = 0x10000007, kLayout = 0x22000014, kWindow = 0x1000031E,
                                   kStrip = 0x10000330, kPage = 0x10000331, kPane = 0x10000332, kPaneList = 0x10000333;
    static constexpr int kX = 808, kY = 480, kWidth = 200, kHeight = 64;
    // The window is movable, and the player's options profile (the scripts' saved UI layout)
    // holds its place: its left and top edges in the screen's -1..1 range (x to the right, y
    // up), so that in the client's 1024 by 768 window it lands at kX, kY, under the trackers at
    // the right, clear of the heads-up display's other panels and of the ground's lowest rows.
    static constexpr float kSavedLeft = 0.578125f, kSavedTop = -0.25f;
    static constexpr int SavedX(int screenWidth) { return static_cast<int>((kSavedLeft + 1.0f) * screenWidth / 2.0f + 0.5f); }
    static constexpr int SavedY(int screenHeight) { return static_cast<int>((1.0f - kSavedTop) * screenHeight / 2.0f + 0.5f); }
};
// The names of the two tabs the player's saved chat layout gives the primary window.
inline constexpr const char16_t* kChatTabName = u"General";
inline constexpr const char16_t* kSecondChatTabName = u"Trade";

// A layout element of `type` at its place within its parent, and its text as a literal.
ElementDesc Element(UIElementID id, std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height);
void SetText(ElementDesc& desc, const char16_t* text);
// Each literal text SetText gave an element, with the element's size then: what the check that
// every text fits its control measures.
struct LiteralTextPlace {
    UIElementID id;
    std::int32_t width, height;
    std::u16string text;
};
const std::vector<LiteralTextPlace>& LiteralTextPlaces();
// Writes the layout as a local file of its own id, and releases it.
void AddLayoutDescFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, std::uint32_t dataVersion);

// Replaces the start-up data set's first screen layout and grammar by the test world's and
// adds the font, its glyph page and the panel's picture. Call it with the test world's master
// property table installed.
void AddTestWorldInterface(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The player's saved chat layout: the primary window's record (it has no index of its own) with
// two tabs on the channel the chat lines come on, the first with the tells too. Call it after
// AddTestWorldInterface.
PropertyValue PlayerChatLayout();

} // namespace testworld
