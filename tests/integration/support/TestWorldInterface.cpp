#include "integration/support/TestWorldInterface.h"

#include "integration/support/character/TestWorldCharacterMenu.h"
#include "integration/support/social/TestWorldChatTooltips.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/items/TestWorldVendor.h"

#include "integration/support/character/TestWorldPregameOverlay.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "core/string/RefString.h"
#include "core/util/DateTexts.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/chat/ChatWindowLayout.h"
#include "integration/support/FontWriter.h"
#include "integration/support/frontend/TestWorldFrontEnd.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"
#include "support/ImageFiles.h"

namespace testworld {

namespace {

// Ids of the start-up data set's first screen and grammar, which this interface replaces.
constexpr DID kFirstScreenLayout = 0x22000001;
constexpr DID kGrammar = 0x58000000;
constexpr DID kFont = 0x42000001;
constexpr DID kGlyphPage = 0x41000021;
constexpr DID kPanelPicture = 0x41000022;
constexpr DID kSurfaceMaterial = 0x2B000021;
// The item slot beside the button: a data object (its icon's two layers the same picture) and
// the quantity the slot's own value bag gives it.
constexpr DID kItemData = 0x79000F81;
constexpr DID kItemPicture = 0x41000025;
constexpr std::uint32_t kItemPictureColour = InterfacePanel::kSlotColour;
// The slot's texts: its string table (key 0x10000065 of the text data map) with the quantity
// entry, the variable alone.
constexpr DID kTextDataMap = 0x28000018;
constexpr DID kSlotStrings = 0x25000065;
// The character stat displays' texts (key 0x10000005) are served by the same table.
constexpr std::uint32_t kStatStringsKey = 0x10000005;
// And the record panels' texts (key 0x10000090).
constexpr std::uint32_t kRecordStringsKey = 0x10000090;
// So are the rank tree's (key 0x10000012).
constexpr std::uint32_t kRankStringsKey = 0x10000012;
// The action key label's table key, served by the same strings.
constexpr std::uint32_t kActionKeyStringsKey = 0x10000088;
// The table of the keys' display names: a key the data set names shows its name ("O"), any
// other its keyboard constant ("DIK_O").
constexpr std::uint32_t kKeyNamesKey = 4;
constexpr std::uint32_t kSlotStringsKey = 0x10000065, kQuantityToken = 0xB481439, kQuantityVariable = 0x9638BF9;
constexpr PropertyID kSlotBag = 0x100010EF, kSlotBagData = 0x10000421, kSlotBagArray = 0x100012C5,
                     kSlotQuantity = 0x10000E7B, kItemLayer4000 = 0x10000E9C, kItemLayer1000 = 0x10000F9F;
// The keys of the materials the client shows a UI surface's canvas with: plain or filtered,
// at its size or scaled (the masked ones are not used here).
constexpr std::uint32_t kSurfaceMaterialKeys[] = {78, 144, 3, 66};
// The property that hands the canvas to the material's stage.
constexpr std::uint32_t kCanvasProperty = 3000;

// An item slot bound by its own value bag to the item data object, quantity 3: an icon and a
// quantity label.
ElementDesc ItemSlot()
{
    ElementDesc slot = Element(InterfacePanel::kSlotElement, 0x10000081, InterfacePanel::kSlotX,
                               InterfacePanel::kSlotY, InterfacePanel::kSlotSize, InterfacePanel::kSlotSize);
    slot.AddChild(Element(0x100000E4, 0x100000A7, 0, 0, InterfacePanel::kSlotSize, InterfacePanel::kSlotSize));
    slot.AddChild(Element(0x100000E7, 16, InterfacePanel::kSlotLabelX, InterfacePanel::kSlotLabelY,
                          InterfacePanel::kSlotSize - InterfacePanel::kSlotLabelX,
                          InterfacePanel::kSlotSize - InterfacePanel::kSlotLabelY));
    PropertyValue bag(kSlotBag);
    bag.MakePayloadUnique();
    PropertyValue data(kSlotBagData);
    data.SetUInt(kItemData);
    bag.GetWritableSubCollection()->Set(data);
    PropertyValue values(kSlotBagArray);
    PropertyValue quantity(kSlotQuantity);
    quantity.SetInt(InterfacePanel::kSlotQuantity);
    values.Append(quantity);
    bag.GetWritableSubCollection()->Set(values);
    slot.properties.Set(bag);
    return slot;
}

// The chat window's layout values: primary, its page container and its input line.
constexpr PropertyID kChatPrimary = 0x100006F3, kChatPageContainer = 0x100006F4, kChatInputLine = 0x10000E17;
// The text element's editable flag: the input line takes typing.
constexpr PropertyID kTextEditable = 759;
// The window's tab layout key, the tab strip's classes and values: its tabs in a row, a press
// choosing one; a tab's index and kind.
constexpr PropertyID kChatTabLayout = 0x100012CA, kChatInputRow = 0x100007CC, kChatChannelLabel = 0x100010F3,
                     kChatTellsTabLayout = 0x10000602, kChatChannelButton = 0x100011C7;
constexpr std::uint32_t kChatTabStripClass = 0x1000001D, kChatTabClass = 0x1000004B;
constexpr UIElementID kChatTabElement = 0x1000031A;
// The element property that lets a window move (and keep its saved place).
constexpr PropertyID kWindowMovable = 1685;
constexpr PropertyID kChatStripRowFlow = 441, kChatStripSelectOnPress = 1763, kChatStripColumns = 514;
constexpr PropertyID kChatTabIndex = 0x100013CB, kChatTabIsTells = 0x10001630, kChatTabIsNotTells = 1607;
// The children a tab names as its highlight and its log indicator.
constexpr PropertyID kChatTabHighlight = 0x10000D23, kChatTabLogIndicator = 0x10001ACA;

// The chat panes' values: the chat layout's element a line is made from, a line text's size
// mode (the width its pane gives it, its text's height: the line's layout is the primary
// window's, and a narrower pane's line once laid out at that width, cut at the pane's edge), and a
// conversation entry's pane element.
constexpr PropertyID kChatLineElement = 0x10000245, kTextAutoSize = 199, kConversationPane = 0x10000C2E;
// A chat line lays out the markup of the texts it shows (the chat commands' help is a list).
constexpr PropertyID kChatLineMarkup = 443;
// The window number a chat window of the manager's layout stands for in the saved chat layout.
constexpr PropertyID kChatWindowNumber = 0x100013CA;

// A chat pane at its place: its list box, as large, holds a line a chat line.
ElementDesc ChatPaneElement(UIElementID id, UIElementID list, std::uint32_t type, std::int32_t x, std::int32_t y,
                            std::int32_t width, std::int32_t height)
{
    ElementDesc pane = Element(id, type, x, y, width, height);
    pane.properties.SetInt(kChatLineElement, static_cast<std::int32_t>(ChatLinePlace::kLine));
    pane.AddChild(Element(list, 7, 0, 0, width, height));
    return pane;
}

ElementDesc ChatWindowDesc()
{
    using C = ChatWindowPlace;
    ElementDesc window = Element(C::kWindow, 0x1000000C, C::kX, C::kY, C::kWidth, C::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kPanelPicture;
    window.actions.push_back(picture);
    window.properties.SetBool(kChatPrimary, true);
    // The chat window manager makes it as the player's saved window 0.
    window.properties.SetInt(kChatWindowNumber, 0);
    window.properties.SetEnum(kChatPageContainer, C::kPage);
    window.properties.SetEnum(kChatInputLine, C::kInput);
    window.properties.SetEnum(kChatTabLayout, C::kTabLayoutKey);
    // The tells tab's element has a layout of its own, which names its conversation list.
    window.properties.SetEnum(kChatTellsTabLayout, ChatTellsPlace::kTabLayoutKey);
    // The row below the pane the strip shares its width with; the input line lies above it.
    window.properties.SetEnum(kChatInputRow, C::kInputRow);
    // The strip that holds the window's tabs, above the pane.
    ElementDesc strip = Element(C::kStrip, kChatTabStripClass, 8, 0, C::kWidth - 16, C::kStripHeight);
    strip.properties.SetBool(kChatStripRowFlow, true);
    strip.properties.SetBool(kChatStripSelectOnPress, true);
    window.AddChild(strip);
    // The channel button, right of the tabs.
    window.properties.SetInt(kChatChannelButton, static_cast<std::int32_t>(C::kChannelButton));
    ElementDesc channels = Element(C::kChannelButton, 9, C::ChannelButtonX(), 0, C::kChannelButtonWidth, C::kStripHeight);
    SetText(channels, u"#");
    window.AddChild(channels);
    ElementDesc page = Element(C::kPage, 14, 0, C::kPageY, C::kWidth, C::kPaneHeight);
    page.AddChild(ChatPaneElement(C::kPane, C::kPaneList, ChatLinePlace::kPaneClass, 8, 4, C::kWidth - 16,
                                  C::kPaneHeight - 4));
    window.AddChild(page);
    // The input row: its edge, the send channel's label and the input line, which the window
    // places after the label once the label names the channel.
    ElementDesc inputRow = Element(C::kInputRow, 14, 8, C::kInputY, C::kWidth - 16, C::kInputHeight);
    window.properties.SetEnum(kChatChannelLabel, C::kChannelLabel);
    inputRow.AddChild(Element(C::kInputRowEdge, 14, 0, 0, C::kRowEdgeWidth, C::kRowEdgeHeight));
    inputRow.AddChild(Element(C::kChannelLabel, 16, C::kRowEdgeWidth, 0, C::kLabelWidth, C::kInputHeight));
    ElementDesc input = Element(C::kInput, 0x1000006C, C::kRowEdgeWidth + C::kLabelWidth, 0,
                                C::kWidth - 16 - 2 * C::kRowEdgeWidth - C::kLabelWidth, C::kInputHeight);
    input.properties.SetBool(kTextEditable, true);
    inputRow.AddChild(input);
    window.AddChild(inputRow);
    AnchorToNearestEdges(window);
    return window;
}

// The emblem's picture as a TGA file: uncompressed 24-bit pixels, the top row first, one colour.
std::vector<std::uint8_t> EmblemPicture()
{
    constexpr std::uint32_t colour = InterfacePanel::kEmblemColour;
    testsupport::TgaImage image;
    image.depth = 24;
    image.width = image.height = static_cast<std::uint16_t>(InterfacePanel::kEmblemSize);
    for (int pixel = 0; pixel < InterfacePanel::kEmblemSize * InterfacePanel::kEmblemSize; ++pixel)
        for (int shift : {0, 8, 16})
            image.data.push_back(static_cast<std::uint8_t>(colour >> shift));
    return testsupport::BuildTga(image);
}

// The layout the chat window manager makes its windows from: the primary window (number 0) and one
// without input line (number 1).
std::vector<std::uint8_t> RestoredChatWindowLayout(std::uint32_t dataVersion)
{
    using R = RestoredChatWindowPlace;
    using C = ChatWindowPlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(R::kLayout);
    ElementDesc window = Element(R::kWindow, 0x1000000C, R::kX, R::kY, R::kWidth, R::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kPanelPicture;
    window.actions.push_back(picture);
    window.properties.SetEnum(kChatPageContainer, R::kPage);
    window.properties.SetInt(kChatWindowNumber, 1);
    window.properties.SetEnum(kChatTabLayout, C::kTabLayoutKey);
    // The tells tab's element is made from the same layout.
    window.properties.SetEnum(kChatTellsTabLayout, C::kTabLayoutKey);
    window.properties.SetBool(kWindowMovable, true);
    ElementDesc strip = Element(R::kStrip, kChatTabStripClass, 8, 0, R::kWidth - 16, C::kStripHeight);
    strip.properties.SetBool(kChatStripRowFlow, true);
    window.AddChild(strip);
    ElementDesc page = Element(R::kPage, 14, 0, C::kPageY, R::kWidth, R::kHeight - C::kPageY);
    page.AddChild(ChatPaneElement(R::kPane, R::kPaneList, ChatLinePlace::kPaneClass, 8, 4, R::kWidth - 16,
                                  R::kHeight - C::kPageY - 4));
    window.AddChild(page);
    layout->AddElement(window);
    // The primary window, with its input line: the manager makes it too, as saved window 0.
    layout->AddElement(ChatWindowDesc());
    // A chat line: a text as wide as the pane, as high as its text; it takes the pointer, so a
    // click on a link in it reaches the link.
    using L = ChatLinePlace;
    ElementDesc line = Element(L::kLine, 16, 0, 0, C::kWidth - 16, L::kLineHeight);
    line.properties.SetInt(kTextAutoSize, 4);
    line.properties.SetBool(PropertyID{1143}, true);
    line.properties.SetBool(kChatLineMarkup, true);
    layout->AddElement(line);
    // A tell conversation's pane, in the tells tab's page.
    using T = ChatTellsPlace;
    layout->AddElement(ChatPaneElement(L::kTellPane, L::kTellPaneList, L::kTellPaneClass, 0, 0,
                                       C::kWidth - T::kPageX - 8, C::kPaneHeight));
    // A chat tab's own pane, placed in its page as the window's own pane is.
    layout->AddElement(ChatPaneElement(L::kTabPane, L::kTabPaneList, L::kPaneClass, 8, 4, C::kWidth - 16,
                                       C::kPaneHeight - 4));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The start-up data set's four elements (panel, text, button, one registered game class), in
// their places, and the item slot.
std::vector<std::uint8_t> FirstScreenLayout(std::uint32_t dataVersion)
{
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kFirstScreenLayout);
    using P = InterfacePanel;
    ElementDesc panel = Element(0x10000001, 14, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kPanelPicture;
    panel.actions.push_back(picture);
    ElementDesc title = Element(0x10000002, 16, P::kTitleX, P::kTitleY, P::kTitleWidth, P::kTitleHeight);
    SetText(title, u"Qorin test world");
    // The menu button: the first screen opens the character menu on its click.
    ElementDesc button = Element(0x10000003, 9, 12, 52, 120, 20);
    SetText(button, u"Menu");
    panel.AddChild(title);
    panel.AddChild(button);
    panel.AddChild(Element(0x10000004, 0x10000027, 320, 52, 20, 20));
    panel.AddChild(ItemSlot());
    ElementDesc emblem = Element(P::kEmblemElement, 14, P::kEmblemX, P::kEmblemY, P::kEmblemSize, P::kEmblemSize);
    auto* emblemPicture = new SetImageAction();
    emblemPicture->fileName = RefString(P::kEmblemFile);
    emblem.actions.push_back(emblemPicture);
    panel.AddChild(emblem);
    layout->AddElement(panel);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// One tab of the chat window's strip: a button the window names.
std::vector<std::uint8_t> ChatTabLayout(std::uint32_t dataVersion)
{
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    using C = ChatWindowPlace;
    layout->SetDID(C::kTabLayout);
    ElementDesc tab = Element(kChatTabElement, kChatTabClass, 0, 0, C::kTabWidth, C::kStripHeight);
    // The tab shows its lines in a pane of its own.
    tab.properties.SetEnum(kConversationPane, ChatLinePlace::kTabPane);
    for (const auto& [property, id, image, log] :
         {std::tuple{kChatTabHighlight, C::kTabHighlight, C::kTabHighlightPicture, false},
          std::tuple{kChatTabLogIndicator, C::kTabLogIndicator, C::kTabLogPicture, true}}) {
        tab.properties.SetEnum(property, id);
        ElementDesc mark = Element(id, 14, C::TabMarkX(log), C::kTabMarkY, C::kTabMarkWidth, C::kTabMarkHeight);
        auto* picture = new SetImageAction();
        picture->image = image;
        mark.actions.push_back(picture);
        tab.AddChild(mark);
    }
    layout->AddElement(tab);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The tells tab's element (a chat tab's, naming the conversation list), the conversation list
// and its entry.
constexpr PropertyID kChatConversationListLayout = 0x100013C9, kConversationListBox = 0x10000601,
                     kConversationPage = 0x100007CB, kConversationEntryLayout = 0x100012C9,
                     kConversationCapacity = 590;
std::vector<std::uint8_t> ChatTellsLayout(std::uint32_t dataVersion, std::uint32_t which)
{
    using T = ChatTellsPlace;
    using C = ChatWindowPlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(which);
    if (which == T::kTabLayout) {
        ElementDesc tab = Element(kChatTabElement, kChatTabClass, 0, 0, C::kTabWidth, C::kStripHeight);
        tab.properties.SetEnum(kChatConversationListLayout, T::kListLayoutKey);
        layout->AddElement(tab);
    } else if (which == T::kListLayout) {
        ElementDesc list = Element(T::kList, 0x1000003F, 0, 0, C::kWidth, C::kPaneHeight);
        list.properties.SetEnum(kConversationListBox, T::kListBox);
        list.properties.SetEnum(kConversationPage, T::kPage);
        ElementDesc box = Element(T::kListBox, 7, T::kListX, 0, T::kListWidth, C::kPaneHeight);
        box.properties.SetEnum(kConversationEntryLayout, T::kEntryLayoutKey);
        box.properties.SetInt(kConversationCapacity, T::kCapacity);
        list.AddChild(box);
        // The selected conversation's pane stands in the page.
        list.AddChild(Element(T::kPage, 14, T::kPageX, 4, C::kWidth - T::kPageX - 8, C::kPaneHeight - 4));
        layout->AddElement(list);
    } else {
        ElementDesc entry = Element(T::kEntry, 0x1000003A, 0, 0, T::kListWidth, T::kEntryHeight);
        entry.properties.SetEnum(kConversationPane, ChatLinePlace::kTellPane);
        entry.AddChild(Element(0x1000032C, 9, 0, 0, T::kListWidth - T::kCloseWidth - 2, T::kEntryHeight));
        ElementDesc close = Element(0x1000032D, 9, T::kListWidth - T::kCloseWidth, 0, T::kCloseWidth, T::kEntryHeight);
        SetText(close, u"x");
        entry.AddChild(close);
        layout->AddElement(entry);
    }
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The context menu's window: a list of rows on the panel's picture; plain, check and submenu
// rows, each with its label.
std::vector<std::uint8_t> ContextMenuLayout(std::uint32_t dataVersion)
{
    constexpr UIElementID kPlainWindow = 18, kListHolder = 17, kPlainRow = 11, kCheckRow = 24, kSubMenuRow = 5,
                          kLabel = 25, kCheckMark = 2;
    constexpr std::uint32_t kListBoxClass = 7;
    constexpr PropertyID kInteractive = 1143;
    using C = ChatWindowPlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(C::kMenuLayout);
    ElementDesc window = Element(kPlainWindow, 14, 0, 0, 120, 8 * C::kMenuRowHeight + 2 * C::kMenuListY);
    auto* picture = new SetImageAction();
    picture->image = kPanelPicture;
    window.actions.push_back(picture);
    window.AddChild(Element(kListHolder, kListBoxClass, C::kMenuListX, C::kMenuListY, 112, 8 * C::kMenuRowHeight));
    layout->AddElement(window);
    // A menu with a title (an item's menu names what it acts on) takes the titled window: its
    // title bar with the title's text above the same list.
    {
        constexpr UIElementID kTitledWindow = 34, kTitleBar = 26, kTitleText = 31;
        ElementDesc titled = Element(kTitledWindow, 14, 0, 0, 120,
                                     C::kMenuTitleHeight + 8 * C::kMenuRowHeight + 2 * C::kMenuListY);
        auto* face = new SetImageAction();
        face->image = kPanelPicture;
        titled.actions.push_back(face);
        ElementDesc bar = Element(kTitleBar, 14, C::kMenuListX, C::kMenuListY, 112, C::kMenuTitleHeight);
        bar.AddChild(Element(kTitleText, 16, 6, 2, 100, C::kMenuTitleHeight - 4));
        titled.AddChild(bar);
        titled.AddChild(Element(kListHolder, kListBoxClass, C::kMenuListX, C::kMenuListY + C::kMenuTitleHeight, 112,
                                8 * C::kMenuRowHeight));
        layout->AddElement(titled);
    }
    for (UIElementID id : {kPlainRow, kCheckRow, kSubMenuRow}) {
        // A row hears the pointer itself: hovered, it is the one a click chooses.
        ElementDesc row = Element(id, 14, 0, 0, 112, C::kMenuRowHeight);
        row.properties.SetBool(kInteractive, true);
        row.AddChild(Element(kLabel, 16, 10, 2, 96, C::kMenuRowHeight - 4));
        if (id == kCheckRow) row.AddChild(Element(kCheckMark, 14, 0, 3, 8, 8));
        layout->AddElement(row);
    }
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The names of the keys the test world's key map uses, as a player reads them on the keyboard.
void AddKeyNames(StringTableObject& table)
{
    const auto add = [&](const std::string& constant, const std::u16string& shown) {
        table.AddEntry(NameHash(constant.c_str())).pieces.PushBack(RefWString(shown.c_str()));
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        add(std::string("DIK_") + c, std::u16string(1, static_cast<char16_t>(c)));
    for (char c = '0'; c <= '9'; ++c)
        add(std::string("DIK_") + c, std::u16string(1, static_cast<char16_t>(c)));
    for (int f = 1; f <= 12; ++f) {
        const std::string number = std::to_string(f);
        add("DIK_F" + number, u"F" + std::u16string(number.begin(), number.end()));
    }
    const std::pair<const char*, const char16_t*> named[] = {
        {"DIK_SPACE", u"Space"}, {"DIK_RETURN", u"Enter"}, {"DIK_ESCAPE", u"Esc"},    {"DIK_TAB", u"Tab"},
        {"DIK_LSHIFT", u"Shift"}, {"DIK_PRIOR", u"PgUp"},  {"DIK_NEXT", u"PgDn"},     {"DIK_EQUALS", u"="},
        {"DIK_MINUS", u"-"},      {"DIK_RBRACKET", u"]"}};
    for (const auto& [constant, shown] : named)
        add(constant, shown);
    // The separator of a key combination's names ("Shift+W") where a caller asks this table for
    // it (the options window's keys page).
    constexpr std::uint32_t kKeySeparatorToken = 0x05AF6CF2;
    table.AddEntry(kKeySeparatorToken).pieces.PushBack(RefWString(u"+"));
}

std::vector<std::uint8_t> SlotStrings(std::uint32_t dataVersion)
{
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kSlotStrings);
    StringTableEntry& entry = table->AddEntry(kQuantityToken);
    entry.pieces.Add(RefWString(u""));
    entry.pieces.Add(RefWString(u""));
    entry.variableHashes.Add(kQuantityVariable);
    AddCountdownStrings(*table);
    AddKeyNames(*table);
    AddSelectionPanelStrings(*table);
    AddTestWorldTextsOfKey(*table, kSlotStringsKey);
    AddTestWorldTextsOfKey(*table, kRankStringsKey);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

std::vector<std::uint8_t> Grammar(std::uint32_t dataVersion)
{
    auto* grammar = static_cast<LanguageGrammarObject*>(LanguageGrammarObject::Create());
    grammar->SetDID(kGrammar);
    grammar->defaultRadix = 10;
    grammar->digits = u"0123456789";
    // Numbers with decimals, as the stat texts show them.
    grammar->decimalPoint = u".";
    grammar->defaultFont = kFont;
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*grammar, dataVersion);
    grammar->Release();
    return bytes;
}

void Replace(std::vector<datfiletest::BuildFile>& files, DID did, std::vector<std::uint8_t> bytes)
{
    const auto found =
        std::find_if(files.begin(), files.end(), [did](const datfiletest::BuildFile& file) { return file.id == did; });
    datfiletest::BuildFile file;
    if (found != files.end()) file = *found;
    file.id = did;
    file.bytes = std::move(bytes);
    if (found != files.end())
        *found = std::move(file);
    else
        files.push_back(std::move(file));
}

// The canvas drawn as it is over the world: its colour and alpha, blended by the alpha, with
// no depth test and both faces.
std::vector<std::uint8_t> SurfaceMaterial(std::uint32_t dataVersion)
{
    constexpr std::uint32_t kSelectFirst = 2, kArgTexture = 2;
    constexpr std::uint32_t kBlendSourceAlpha = 5, kBlendInverseSourceAlpha = 6, kDepthAlways = 8, kCullNone = 1;
    constexpr std::uint32_t kBindStageTexture = 9;
    auto* material = new Material();
    material->SetDID(kSurfaceMaterial);
    auto pass = std::make_unique<MaterialPass>();
    pass->sourceBlend = kBlendSourceAlpha;
    pass->destBlend = kBlendInverseSourceAlpha;
    pass->depthFunc = kDepthAlways;
    pass->depthWrite = false;
    pass->cullMode = kCullNone;
    auto stage = std::make_unique<LayerStage>();
    stage->colorOp = stage->alphaOp = kSelectFirst;
    stage->colorArg1 = stage->alphaArg1 = kArgTexture;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    auto canvas = std::make_unique<MaterialProperty>();
    canvas->SetId(kCanvasProperty);
    canvas->SetTextureDataID(InvalidDID);
    canvas->bindings.push_back(PropertyBinding{kBindStageTexture, 0, 0, 0});
    material->defaultProperties.Add(std::move(canvas));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*material, dataVersion);
    material->Release();
    return bytes;
}

} // namespace

ElementDesc Element(UIElementID id, std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height)
{
    ElementDesc desc;
    desc.elementId = id;
    desc.type = type;
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = height;
    return desc;
}

void AddLayoutDescFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = desc->GetDID();
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

namespace {

std::vector<LiteralTextPlace>& TextPlaces()
{
    static std::vector<LiteralTextPlace> places;
    return places;
}

} // namespace

const std::vector<LiteralTextPlace>& LiteralTextPlaces() { return TextPlaces(); }

void SetText(ElementDesc& desc, const char16_t* text)
{
    TextPlaces().push_back({desc.elementId, desc.width, desc.height, text});
    StringInfo info;
    info.SetLiteral(RefWString(text), true);
    desc.properties.SetStringInfo(kPropertyElementText, info);
}

PropertyValue PlayerChatLayout()
{
    StringInfo name, second;
    name.SetRawLiteral(RefWString(kChatTabName));
    second.SetRawLiteral(RefWString(kSecondChatTabName));
    PropertyValue record;
    // The chat bridge hands the chat server's lines to the windows on the default send channel;
    // the first tab shows the tells, the texts the game shows the player (the standard channel:
    // a plug-in's lines) and the player's own notices (a plug-in's errors) too.
    // Window 0 is the primary window, window 1 the one the manager places as saved.
    PropertyValue layout(chatui::kSavedChatLayout);
    for (std::int32_t window : {0, 1}) {
        PropertyValue record;
        chatui::WriteChatWindowRecord(
            window,
            {{name, chatui::kDefaultSendChannel | chatui::kTellChannel | chatui::kStandardChannel |
                          chatui::kOwnerNoticeChannel},
             {second, chatui::kDefaultSendChannel}},
            record);
        layout.Append(record);
    }
    return layout;
}

void AddTestWorldInterface(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kSlotBag, PropertyType::Struct},
                                  {kSlotBagData, PropertyType::UInt32},
                                  {kSlotBagArray, PropertyType::Array},
                                  {kSlotQuantity, PropertyType::Int},
                                  {kItemLayer4000, PropertyType::UInt32},
                                  {kItemLayer1000, PropertyType::UInt32},
                                  {kChatPrimary, PropertyType::Bool},
                                  {kChatPageContainer, PropertyType::Enum},
                                  {kChatInputLine, PropertyType::Enum},
                                  {kTextEditable, PropertyType::Bool},
                                  {chatui::kSavedChatLayout, PropertyType::Array},
                                  {chatui::kChatWindowRecord, PropertyType::Struct},
                                  {chatui::kChatWindowIndex, PropertyType::Int},
                                  {chatui::kChatTabRecords, PropertyType::Array},
                                  {chatui::kChatTabRecord, PropertyType::Struct},
                                  {chatui::kChatTabName, PropertyType::StringInfo},
                                  {chatui::kChatTabFilter, PropertyType::Bitfield64},
                                  {kChatTabLayout, PropertyType::Enum},
                                  {kChatInputRow, PropertyType::Enum},
                                  {kChatChannelLabel, PropertyType::Enum},
                                  {kChatChannelButton, PropertyType::Int},
                                  {kChatTellsTabLayout, PropertyType::Enum},
                                  {kChatStripRowFlow, PropertyType::Bool},
                                  {kChatStripSelectOnPress, PropertyType::Bool},
                                  {kChatTabIndex, PropertyType::Int},
                                  {kChatTabIsTells, PropertyType::Bool},
                                  {kChatTabIsNotTells, PropertyType::Bool},
                                  {kChatLineElement, PropertyType::Int},
                                  {kChatTabHighlight, PropertyType::Enum},
                                  {kChatTabLogIndicator, PropertyType::Enum},
                                  {kConversationPane, PropertyType::Enum}});
    // The number of tabs the strip shows beside each other (its columns).
    if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(kChatStripColumns) == nullptr)
        AddMasterDefinitions(layout, {{kChatStripColumns, PropertyType::Int}});
    // The context menu's rows (interactive, each with its item's index and its menu's depth, the
    // window's hover delay), a tab's short caption, and the name dialog's request.
    for (const auto& [id, type] : {std::pair{PropertyID{1143}, PropertyType::Bool},
                                   std::pair{PropertyID{1304}, PropertyType::Int},
                                   std::pair{PropertyID{586}, PropertyType::Int},
                                   std::pair{PropertyID{285}, PropertyType::Float},
                                   std::pair{PropertyID{1063}, PropertyType::StringInfo},
                                   std::pair{PropertyID{1303}, PropertyType::Enum},
                                   std::pair{PropertyID{967}, PropertyType::StringInfo},
                                   std::pair{PropertyID{186}, PropertyType::StringInfo},
                                   std::pair{PropertyID{966}, PropertyType::Bool},
                                   std::pair{PropertyID{29}, PropertyType::Int},
                                   std::pair{kWindowMovable, PropertyType::Bool},
                                   std::pair{kTextAutoSize, PropertyType::Int},
                                   std::pair{kChatLineMarkup, PropertyType::Bool},
                                   std::pair{kChatWindowNumber, PropertyType::Int},
                                   // A button's switch: the panels turn their buttons off with it
                                   // (a save with nothing to save, an OK with nothing chosen), and a
                                   // button shown in its off look is off; some stay pressable.
                                   std::pair{PropertyID{buttonprop::kDisabled}, PropertyType::Bool},
                                   std::pair{PropertyID{buttonprop::kDisabledClickable}, PropertyType::Bool}})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, type}});
    PropertyCollection item;
    item.SetUInt(kItemLayer4000, kItemPicture);
    item.SetUInt(kItemLayer1000, kItemPicture);
    // Its tooltip (style 3): the element of the game tooltips' layout.
    for (auto [id, type] : {std::pair{PropertyID{ChatTooltipPlace::kStyleLayoutProperty}, PropertyType::UInt32},
                            std::pair{PropertyID{ChatTooltipPlace::kStyleElementProperty}, PropertyType::Enum},
                            // What the tooltip manager marks its elements with: a tooltip's root,
                            // the list's root, the section list, pinnable, waiting for content,
                            // a world object's, and the object's instance and data.
                            std::pair{PropertyID{0x100009A4}, PropertyType::Bool}, std::pair{PropertyID{0x10000B57}, PropertyType::Bool},
                            std::pair{PropertyID{0x10001610}, PropertyType::Bool}, std::pair{PropertyID{0x100012C6}, PropertyType::Bool},
                            std::pair{PropertyID{0x100007C9}, PropertyType::Bool}, std::pair{PropertyID{0x10003132}, PropertyType::Bool},
                            std::pair{PropertyID{0x10000C2A}, PropertyType::InstanceID},
                            std::pair{PropertyID{0x10000421}, PropertyType::UInt32}})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, type}});
    // Its group, the one the vendor's exchange page offers.
    if (MasterProperty::Get()->FindDefinition(VendorExchange::kRecordGroupProperty) == nullptr)
        AddMasterDefinitions(layout, {{VendorExchange::kRecordGroupProperty, PropertyType::Enum}});
    item.SetEnum(VendorExchange::kRecordGroupProperty, VendorExchange::kGroup);
    item.SetUInt(ChatTooltipPlace::kStyleLayoutProperty, ChatTooltipPlace::kLayout);
    item.SetEnum(ChatTooltipPlace::kStyleElementProperty, ChatTooltipPlace::kItemTooltip);
    datfiletest::BuildFile itemFile;
    itemFile.id = kItemData;
    itemFile.version = dataVersion;
    itemFile.bytes = proptest::WriteDBProperties(kItemData, item);
    layout.gameLogicFiles.push_back(std::move(itemFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kItemPicture, kItemPictureColour, 32, dataVersion));
    for (const auto& [picture, colour] : {std::pair{ChatWindowPlace::kTabHighlightPicture, ChatWindowPlace::kTabHighlightColour},
                                          std::pair{ChatWindowPlace::kTabLogPicture, ChatWindowPlace::kTabLogColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, 0xFF000000u | colour, 32, dataVersion));
    Replace(layout.localFiles, kFirstScreenLayout, FirstScreenLayout(dataVersion));
    layout.looseFiles.emplace_back(InterfacePanel::kEmblemFile, EmblemPicture());
    Replace(layout.localFiles, kGrammar, Grammar(dataVersion));
    datfiletest::BuildFile tabLayout;
    tabLayout.id = ChatWindowPlace::kTabLayout;
    tabLayout.version = dataVersion;
    tabLayout.bytes = ChatTabLayout(dataVersion);
    layout.localFiles.push_back(std::move(tabLayout));
    for (PropertyID id : {kChatConversationListLayout, kConversationListBox, kConversationPage, kConversationEntryLayout})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::Enum}});
    if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(kConversationCapacity) == nullptr)
        AddMasterDefinitions(layout, {{kConversationCapacity, PropertyType::Int}});
    for (std::uint32_t which : {ChatTellsPlace::kTabLayout, ChatTellsPlace::kListLayout, ChatTellsPlace::kEntryLayout}) {
        datfiletest::BuildFile tells;
        tells.id = which;
        tells.version = dataVersion;
        tells.bytes = ChatTellsLayout(dataVersion, which);
        layout.localFiles.push_back(std::move(tells));
    }
    datfiletest::BuildFile menuLayout;
    menuLayout.id = ChatWindowPlace::kMenuLayout;
    menuLayout.version = dataVersion;
    menuLayout.bytes = ContextMenuLayout(dataVersion);
    layout.localFiles.push_back(std::move(menuLayout));
    datfiletest::BuildFile restoredChat;
    restoredChat.id = RestoredChatWindowPlace::kLayout;
    restoredChat.version = dataVersion;
    restoredChat.bytes = RestoredChatWindowLayout(dataVersion);
    layout.localFiles.push_back(std::move(restoredChat));
    Replace(layout.localFiles, kSlotStrings, SlotStrings(dataVersion));
    std::vector<std::pair<std::uint32_t, DID>> textKeys = {{11, kGrammar},
                                                           {kSlotStringsKey, kSlotStrings},
                                                           {kStatStringsKey, kSlotStrings},
                                                           {kRecordStringsKey, kSlotStrings},
                                                           {kRankStringsKey, kSlotStrings},
                                                           {kDateTextTable, kSlotStrings},
                                                           {kActionKeyStringsKey, kSlotStrings},
                                                           {kKeyNamesKey, kSlotStrings},
                                                           {kLogonStringsKey, kLogonStrings},
                                                           {kPluginStatusStringsKey, kPluginStatusStrings},
                                                           {scripts::kChatStringsKey, scripts::kChatStrings},
                                                           {scripts::kChatTabStringsKey, scripts::kChatTabStrings}};
    for (const auto& entry : TestWorldTextKeys())
        textKeys.push_back(entry);
    Replace(layout.generalFiles, kTextDataMap, clcachetest::DIDMapFile(kTextDataMap, textKeys).bytes);
    testsupport::BitmapFontFiles font = testsupport::WriteBitmapFont(kFont, kGlyphPage, dataVersion);
    layout.generalFiles.push_back(std::move(font.font));
    layout.surfaceFiles.push_back(std::move(font.page));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPanelPicture, InterfacePanel::kColour, 32, dataVersion));
    datfiletest::BuildFile material;
    material.id = kSurfaceMaterial;
    material.version = dataVersion;
    material.bytes = SurfaceMaterial(dataVersion);
    layout.generalFiles.push_back(std::move(material));
    for (std::uint32_t key : kSurfaceMaterialKeys)
        layout.objectMapEntries.push_back({key, kSurfaceMaterial});
    {
        constexpr PropertyID kStateColours = 1541, kStateColour = 1768;
        for (const auto& [id, type] : {std::pair{kStateColours, PropertyType::Array}, std::pair{kStateColour, PropertyType::Color}})
            if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
                AddMasterDefinitions(layout, {{id, type}});
        auto* colours = static_cast<LayoutDesc*>(LayoutDesc::Create());
        colours->SetDID(StateColourPlace::kLayout);
        ElementDesc element = Element(StateColourPlace::kElement, 14, 0, 0, 1, 1);
        StateDesc unranked;
        unranked.stateId = StateColourPlace::kUnrankedState;
        const std::uint32_t argb = StateColourPlace::kUnrankedColour;
        PropertyValue colour(kStateColour);
        colour.SetVector4(Color(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                                static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                                1.0f));
        PropertyValue list(kStateColours);
        list.Append(colour);
        unranked.properties.Set(list);
        element.AddState(unranked);
        colours->AddElement(element);
        datfiletest::BuildFile file;
        file.id = colours->GetDID();
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*colours, dataVersion);
        colours->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
    dbtest::EnumMapperContent linkNames;
    linkNames.names = {{ChatLinkNames::kDataLink, "Data"}, {ChatLinkNames::kInstanceDataFormat, "InstData"}};
    datfiletest::BuildFile linkNamesFile;
    linkNamesFile.id = ChatLinkNames::kNames;
    linkNamesFile.version = dataVersion;
    linkNamesFile.bytes = dbtest::WriteEnumMapper(ChatLinkNames::kNames, linkNames);
    layout.generalFiles.push_back(std::move(linkNamesFile));
    layout.enumEntries.push_back({ChatLinkNames::kEnumeration, ChatLinkNames::kNames});
}

} // namespace testworld
