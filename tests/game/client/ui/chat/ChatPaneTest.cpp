// The chat pane's line elements (made from the chat layout, coloured by channel, capped by the
// list, following the newest line), the window that shows its lines through its pane, and the
// tell conversations' own panes in the tells tab's page.
#include "game/client/ui/chat/ChatPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatTabMenu.h"
#include "game/client/ui/chat/ChatTabStrip.h"
#include "game/client/ui/chat/ChatWindow.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversationList.h"
#include "game/client/ui/chat/TellConversations.h"
#include "support/gameui/GameUITestKit.h"

namespace chat_pane_test {

// The chat layout (the layout map's 0x10000007): a line (a text 10 high), and a tell pane with its
// list box.
constexpr DID kChatLayout = 0x21007F01;
constexpr UIElementID kLine = 0x7F10, kTellPane = 0x7F11, kTellPaneList = 0x7F12;
constexpr UIElementID kPane = 0x7F20, kPaneList = 0x7F21;
constexpr int kLineHeight = 10;
// A line that lays out the markup of its text (the text element's 443).
constexpr UIElementID kMarkupLine = 0x7F13;
// A line taller than a small pane's view: a long line wrapped in a narrow window.
constexpr UIElementID kTallLine = 0x7F14;
constexpr int kTallLineHeight = 25;
constexpr PropertyID kTextMarkup = 443;

class ChatPaneElement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (MasterProperty* table = MasterProperty::Get())
            for (const auto& [id, type] : {std::pair{ChatPane::kLineLayoutElement, PropertyType::Int},
                                           std::pair{ChatPane::kMaxLinesProperty, PropertyType::Int},
                                           std::pair{TellConversationEntry::kPaneElement, PropertyType::Enum},
                                           std::pair{TellConversationEntry::kOwnLineStyle, PropertyType::Bool},
                                           std::pair{ChatWindow::kPrimary, PropertyType::Bool},
                                           std::pair{ChatWindow::kPageContainer, PropertyType::Enum},
                                           std::pair{TellConversationList::kListElement, PropertyType::Enum},
                                           std::pair{TellConversationList::kPageContainer, PropertyType::Enum},
                                           std::pair{kTextMarkup, PropertyType::Bool},
                                           std::pair{ChatPane::kLineStyleProperty, PropertyType::Color}})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&kit.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x50000001));
        entities.MapLayoutKeys({{ChatPane::kChatLayoutKey, kChatLayout}});
        LayoutDesc* chat = layouts.Add(kChatLayout);
        chat->AddElement(uitest::MakeDesc(kLine, 16, 0, 0, 200, kLineHeight));
        ElementDesc markupLine = uitest::MakeDesc(kMarkupLine, 16, 0, 0, 200, kLineHeight);
        PropertyValue markup(kTextMarkup);
        markup.SetBool(true);
        markupLine.properties.Set(markup);
        chat->AddElement(markupLine);
        chat->AddElement(uitest::MakeDesc(kTallLine, 16, 0, 0, 200, kTallLineHeight));
        chat->AddElement(PaneDesc(kTellPane, kTellPaneList, TellChatPane::kClassId, 0, 0, 100, 30));
        auto styles = std::make_unique<chatui::CountingChatWindowManager>(4);
        chatui::ChatChannelStyle tell;
        tell.colour = {1.0f, 0.0f, 1.0f, 1.0f};
        styles->ChannelStyles().Set(chatui::kTellChannel, tell);
        chatui::ChatWindowManager::Install(std::move(styles));
    }
    void TearDown() override
    {
        chatui::ChatWindowManager::Install(nullptr);
        chatui::ChatLineRouter::Release();
        entities.SetLocalPlayer(nullptr);
    }

    // A pane of the class, its list box as large; maxLines (0: none) as the list's 590.
    static ElementDesc PaneDesc(UIElementID id, UIElementID list, std::uint32_t type, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height, std::int32_t maxLines = 0,
                                bool withLineLayout = true)
    {
        ElementDesc pane = uitest::MakeDesc(id, type, x, y, width, height);
        if (withLineLayout) {
            PropertyValue line(ChatPane::kLineLayoutElement);
            line.SetInt(static_cast<std::int32_t>(kLine));
            pane.properties.Set(line);
        }
        ElementDesc box = uitest::MakeDesc(list, 7, 0, 0, width, height);
        if (maxLines > 0) {
            PropertyValue rows(ChatPane::kMaxLinesProperty);
            rows.SetInt(maxLines);
            box.properties.Set(rows);
        }
        pane.AddChild(box);
        return pane;
    }
    ChatPane* BuildPane(std::int32_t height, std::int32_t maxLines = 0, bool withLineLayout = true)
    {
        return dynamic_cast<ChatPane*>(
            kit.World().Build(PaneDesc(kPane, kPaneList, ChatPane::kClassId, 0, 0, 200, height, maxLines, withLineLayout)));
    }
    static std::u16string TextOf(const UIElement_Text* text)
    {
        if (text == nullptr) return u"(none)";
        const RefWString value = text->GetText();
        return std::u16string(value.CStr(), value.Length());
    }
    static std::u16string LineOf(const ChatPane& pane, std::size_t index) { return TextOf(pane.LineText(index)); }

    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
};

// Each line its own element from the chat layout, oldest first, no more than the list's limit: the
// oldest goes as a new line comes. A tell's line takes the tell channel's colour, its neighbours
// keep the line's own.
TEST_F(ChatPaneElement, eachLineIsAnElementOfTheLineLayoutInItsChannelsColourUpToTheListsLimit)
{
    ChatPane* pane = BuildPane(100, 3);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetLineList(), nullptr);
    EXPECT_EQ(pane->GetMaxLines(), 3);
    chatui::ChatPaneLines lines;
    lines.AddMessage(0x10, u"one");
    lines.AddMessage(0x10, u"two");
    lines.AddMessage(chatui::kTellChannel, u"three");
    lines.AddMessage(0x10, u"four");
    pane->Show(&lines);
    ASSERT_EQ(pane->LineCount(), 3u);
    EXPECT_EQ(LineOf(*pane, 0), u"two");
    EXPECT_EQ(LineOf(*pane, 2), u"four");
    EXPECT_EQ(pane->LineText(0)->GetElementID(), kLine);
    EXPECT_EQ(pane->LineText(0)->GetWidth(), 200) << "a line is as wide as the list";
    const auto colourOf = [&](std::size_t line) { return pane->LineText(line)->GetStore().CharAt(0)->style.topColour; };
    EXPECT_EQ(colourOf(1), PackTextColour(FloatColour{1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_NE(colourOf(0), colourOf(1));
    // The styled line's text carries its style, the others none.
    Color style;
    ASSERT_TRUE(pane->LineText(1)->GetVector4Property(ChatPane::kLineStyleProperty, style));
    EXPECT_EQ(style, Color(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(pane->LineText(2)->GetVector4Property(ChatPane::kLineStyleProperty, style));

    lines.AddMessage(0x10, u"five");
    EXPECT_TRUE(pane->Update());
    ASSERT_EQ(pane->LineCount(), 3u);
    EXPECT_EQ(LineOf(*pane, 0), u"three") << "the oldest line went";
    EXPECT_EQ(LineOf(*pane, 2), u"five");
    EXPECT_FALSE(pane->Update()) << "nothing came since";
    EXPECT_EQ(pane->GetFilter(), lines.GetFilter());

    // Other lines replace them all; none leaves the pane empty.
    chatui::ChatPaneLines other;
    other.AddMessage(0x10, u"elsewhere");
    pane->Show(&other);
    ASSERT_EQ(pane->LineCount(), 1u);
    EXPECT_EQ(LineOf(*pane, 0), u"elsewhere");
    pane->Show(nullptr);
    EXPECT_EQ(pane->LineCount(), 0u);
    EXPECT_EQ(pane->GetFilter(), chatui::kAllChatChannels);
}

// A view at the newest line follows new lines; one paged up stays on its lines (also as the oldest
// go); the newest line brings it back.
TEST_F(ChatPaneElement, theViewFollowsTheNewestLineOnlyWhileItStandsThere)
{
    ChatPane* pane = BuildPane(3 * kLineHeight, 8);
    ASSERT_NE(pane, nullptr);
    chatui::ChatPaneLines lines;
    lines.SetMaxLines(8);
    for (const char16_t* text : {u"1", u"2", u"3", u"4", u"5", u"6"})
        lines.AddMessage(0x10, text);
    pane->Show(&lines);
    UIElement_ListBox* list = pane->GetLineList();
    EXPECT_EQ(pane->ScrollAboveNewest(), 0);
    EXPECT_EQ(list->GetScrollY(), 3 * kLineHeight);

    ASSERT_TRUE(pane->Page(ChatPane::Paging::PageUp));
    EXPECT_EQ(pane->ScrollAboveNewest(), 3 * kLineHeight);
    EXPECT_EQ(list->GetScrollY(), 0);
    lines.AddMessage(0x10, u"7");
    pane->Update();
    EXPECT_EQ(list->GetScrollY(), 0) << "a paged-up view stays where it is";
    EXPECT_EQ(pane->ScrollAboveNewest(), 4 * kLineHeight);
    // Past the limit the oldest lines go; the view keeps the lines it showed.
    lines.AddMessage(0x10, u"8");
    lines.AddMessage(0x10, u"9");
    pane->Update();
    ASSERT_EQ(pane->LineCount(), 8u);
    EXPECT_EQ(LineOf(*pane, 0), u"2");
    EXPECT_EQ(list->GetScrollY(), 0);

    ASSERT_TRUE(pane->Page(ChatPane::Paging::Newest));
    EXPECT_EQ(pane->ScrollAboveNewest(), 0);
    lines.AddMessage(0x10, u"10");
    pane->Update();
    EXPECT_EQ(pane->ScrollAboveNewest(), 0) << "the view at the newest line follows it";
    EXPECT_EQ(list->GetScrollY(), 8 * kLineHeight - 3 * kLineHeight);
    ASSERT_TRUE(pane->Page(ChatPane::Paging::First));
    EXPECT_EQ(list->GetScrollY(), 0);
}

// A view that follows the newest line shows that line's start when the line is taller than the
// view: the first rows of a long line, not its last. Paged up, it stays; the newest line brings it
// back to the start of that line.
TEST_F(ChatPaneElement, aLineTallerThanTheViewIsFollowedFromItsFirstRow)
{
    ElementDesc desc = PaneDesc(kPane, kPaneList, ChatPane::kClassId, 0, 0, 200, 2 * kLineHeight);
    PropertyValue tall(ChatPane::kLineLayoutElement);
    tall.SetInt(static_cast<std::int32_t>(kTallLine));
    desc.properties.Set(tall);
    auto* pane = dynamic_cast<ChatPane*>(kit.World().Build(desc));
    ASSERT_NE(pane, nullptr);
    UIElement_ListBox* list = pane->GetLineList();
    ASSERT_NE(list, nullptr);
    chatui::ChatPaneLines lines;
    lines.AddMessage(0x10, u"first");
    pane->Show(&lines);
    ASSERT_EQ(pane->LineCount(), 1u);
    EXPECT_EQ(list->GetScrollY(), 0) << "the only line shows from its first row";
    EXPECT_EQ(pane->ScrollAboveNewest(), 0);
    for (int n = 1; n <= 2; ++n) {
        lines.AddMessage(0x10, u"next");
        pane->Update();
        EXPECT_EQ(list->GetScrollY(), n * kTallLineHeight) << "line " << n;
        EXPECT_EQ(pane->ScrollAboveNewest(), 0) << "line " << n;
    }
    ASSERT_TRUE(pane->Page(ChatPane::Paging::PageUp));
    const std::int32_t paged = list->GetScrollY();
    EXPECT_LT(paged, 2 * kTallLineHeight);
    lines.AddMessage(0x10, u"while paged up");
    pane->Update();
    EXPECT_EQ(list->GetScrollY(), paged);
    ASSERT_TRUE(pane->Page(ChatPane::Paging::Newest));
    EXPECT_EQ(list->GetScrollY(), 3 * kTallLineHeight);
    // A view built again (a window restored) shows the newest line from its start too.
    pane->Show(nullptr);
    pane->Show(&lines);
    EXPECT_EQ(list->GetScrollY(), 3 * kTallLineHeight);
}

// A pane whose data names no line layout shows nothing (and loses nothing: the lines stay with
// their owner); an empty pane pages nothing.
TEST_F(ChatPaneElement, aPaneWithoutALineLayoutShowsNoLines)
{
    ChatPane* pane = BuildPane(30, 0, false);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetMaxLines(), chatui::kDefaultChatPaneLines);
    chatui::ChatPaneLines lines;
    lines.AddMessage(0x10, u"lost?");
    pane->Show(&lines);
    EXPECT_EQ(pane->LineCount(), 0u);
    EXPECT_FALSE(pane->Page(ChatPane::Paging::PageUp));
    EXPECT_EQ(lines.Lines().size(), 1u);
}

// A line made from a layout that lays out markup shows the chat commands' help as a list, a row an
// item and none of its tags as text; a line of a layout without shows the tags as they came.
TEST_F(ChatPaneElement, aLineThatLaysOutMarkupShowsTheHelpsListARowAnItemAndNoTag)
{
    const std::u16string help = u"Commands: <li>say -- talk</li>\n<li>help -- this list</li>\n";
    const auto shown = [&](UIElementID lineElement, std::u16string& text, std::uint32_t& rows) {
        ElementDesc desc = PaneDesc(kPane, kPaneList, ChatPane::kClassId, 0, 0, 200, 100);
        PropertyValue line(ChatPane::kLineLayoutElement);
        line.SetInt(static_cast<std::int32_t>(lineElement));
        desc.properties.Set(line);
        auto* pane = dynamic_cast<ChatPane*>(kit.World().Build(desc));
        ASSERT_NE(pane, nullptr);
        chatui::ChatPaneLines lines;
        lines.AddMessage(0x10, help);
        pane->Show(&lines);
        UIElement_Text* made = pane->LineText(0);
        ASSERT_NE(made, nullptr);
        made->LayoutLines();
        const RefWString value = made->GetStore().GetTextRange(0, made->GetStore().Count(), 0, nullptr);
        text.assign(value.CStr(), value.Length());
        rows = made->GetStore().LineCount();
    };
    std::u16string laidOut, plain;
    std::uint32_t laidOutRows = 0, plainRows = 0;
    ASSERT_NO_FATAL_FAILURE(shown(kMarkupLine, laidOut, laidOutRows));
    ASSERT_NO_FATAL_FAILURE(shown(kLine, plain, plainRows));
    for (const char16_t* tag : {u"<li>", u"</li>"}) {
        EXPECT_EQ(laidOut.find(tag), std::u16string::npos);
        EXPECT_NE(plain.find(tag), std::u16string::npos);
    }
    for (const char16_t* item : {u"say -- talk", u"help -- this list"})
        EXPECT_NE(laidOut.find(item), std::u16string::npos);
    // The heading, then an item a row.
    EXPECT_GE(laidOutRows, 3u);
}

// The window whose page holds a chat pane shows the chat connection's lines in it, a line element
// each (the program's router delivering them).
TEST_F(ChatPaneElement, theWindowShowsTheRoutersLinesInItsPane)
{
    chatui::ChatLineRouter::Install(chatui::MakeRegistryChatLineRouter());
    constexpr UIElementID kWindow = 0x7F30, kPage = 0x7F31;
    ElementDesc desc = uitest::MakeDesc(kWindow, ChatWindow::kClassId, 0, 0, 300, 200);
    PropertyValue page(ChatWindow::kPageContainer);
    page.SetEnum(kPage);
    desc.properties.Set(page);
    ElementDesc pageDesc = uitest::MakeDesc(kPage, 14, 0, 0, 300, 160);
    pageDesc.AddChild(PaneDesc(kPane, kPaneList, ChatPane::kClassId, 0, 0, 300, 160));
    desc.AddChild(pageDesc);
    auto* window = dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    ASSERT_NE(window, nullptr);
    ChatPane* pane = window->GetPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(window->GetPaneText(), nullptr) << "no text stands in for the pane";
    chatui::ChatLineRouter::Get()->Deliver({0x10, u"Guide: Welcome"});
    chatui::ChatLineRouter::Get()->Deliver({chatui::kTellChannel, u"Guide: psst"});
    ASSERT_EQ(pane->LineCount(), 2u);
    EXPECT_EQ(LineOf(*pane, 0), u"Guide: Welcome");
    EXPECT_EQ(LineOf(*pane, 1), u"Guide: psst");
    EXPECT_EQ(pane->GetSource(), &window->GetLines());
}

// Every conversation has its own pane, made from the chat layout by the entry's 0x10000C2E: the
// selected one's stands in the list's page at its size, the others' stay hidden with their entries.
// A tell reaches its conversation's pane; selecting another conversation swaps the panes.
TEST_F(ChatPaneElement, eachConversationHasItsOwnPaneAndTheSelectedOneStandsInThePage)
{
    constexpr UIElementID kList = 0x7F40, kBox = 0x7F41, kPage = 0x7F42, kEntry = 0x7F43;
    ElementDesc list = uitest::MakeDesc(kList, TellConversationList::kClassId, 0, 0, 300, 60);
    PropertyValue box(TellConversationList::kListElement), page(TellConversationList::kPageContainer);
    box.SetEnum(kBox);
    page.SetEnum(kPage);
    list.properties.Set(box);
    list.properties.Set(page);
    list.AddChild(uitest::MakeDesc(kBox, 7, 0, 0, 100, 60));
    list.AddChild(uitest::MakeDesc(kPage, 14, 100, 0, 150, 60));
    auto* shown = dynamic_cast<TellConversationList*>(kit.World().Build(list));
    ASSERT_NE(shown, nullptr);
    chatui::TellConversations conversations(u"All");
    conversations.RouteTell(7, u"Ada", u"hello", true, true);
    conversations.RouteTell(8, u"Bren", u"yo", true, true);
    ASSERT_EQ(conversations.Count(), 3u);
    shown->SetConversations(&conversations, [&](const chatui::TellConversation&) {
        ElementDesc entry = uitest::MakeDesc(kEntry, TellConversationEntry::kClassId, 0, 0, 100, 16);
        PropertyValue paneElement(TellConversationEntry::kPaneElement);
        paneElement.SetEnum(kTellPane);
        entry.properties.Set(paneElement);
        PropertyValue ownStyle(TellConversationEntry::kOwnLineStyle);
        ownStyle.SetBool(true);
        entry.properties.Set(ownStyle);
        return kit.World().Build(entry);
    });
    const auto entryAt = [&](std::int32_t i) { return dynamic_cast<TellConversationEntry*>(shown->GetList()->GetItem(i)); };
    ASSERT_EQ(shown->GetList()->GetItemCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(entryAt(i)->GetPane(), nullptr);
        auto* tellPane = dynamic_cast<TellChatPane*>(entryAt(i)->GetPane());
        ASSERT_NE(tellPane, nullptr);
        EXPECT_EQ(tellPane->GetOwnLineStyle().GetPropertyID(), TellConversationEntry::kOwnLineStyle)
            << "the entry's own-line style is its pane's";
    }
    const auto paneOf = [&](std::int32_t i) { return entryAt(i)->GetPane(); };
    // The general conversation, selected first, stands in the page; the partners' are kept.
    EXPECT_EQ(paneOf(0)->GetParent(), shown->GetPageContainer());
    EXPECT_TRUE(paneOf(0)->IsVisible());
    EXPECT_EQ(paneOf(0)->GetWidth(), 150);
    EXPECT_EQ(paneOf(1)->GetParent(), entryAt(1));
    EXPECT_FALSE(paneOf(1)->IsVisible());
    ASSERT_EQ(paneOf(1)->LineCount(), 1u);
    EXPECT_EQ(LineOf(*paneOf(1), 0), conversations.FindByName(u"Ada")->pane.Lines().back().text)
        << "Ada's pane shows Ada's tell";
    EXPECT_EQ(paneOf(0)->LineCount(), 0u) << "no tell went to the general conversation";

    UIMessage press;
    press.type = TellConversationEntry::kMsgChildPressed;
    ElementDesc button = uitest::MakeDesc(TellConversationEntry::kSelectButton, 9, 0, 0, 60, 16);
    press.target = kit.World().Build(button, entryAt(2));
    ASSERT_NE(press.target, nullptr);
    entryAt(2)->HandleMessage(press);
    EXPECT_EQ(paneOf(2)->GetParent(), shown->GetPageContainer()) << "Bren's pane shows";
    EXPECT_TRUE(paneOf(2)->IsVisible());
    EXPECT_EQ(paneOf(0)->GetParent(), entryAt(0));
    EXPECT_FALSE(paneOf(0)->IsVisible());
    // A new line of the shown conversation reaches its pane.
    conversations.RouteTell(8, u"Bren", u"again", true, true);
    paneOf(2)->Update();
    EXPECT_EQ(paneOf(2)->LineCount(), 2u);
    shown->SetConversations(nullptr);
    EXPECT_EQ(shown->GetPageContainer()->GetFirstChild(), nullptr) << "the shown pane went with its entry";
}

// A tab behind the active one that takes a line shows its highlight (the child its element names)
// until it is chosen; the active tab never does. A tab that logs shows its log indicator.
TEST_F(ChatPaneElement, aTabBehindTheActiveOneShowsItsHighlightUntilChosenAndALoggingTabItsIndicator)
{
    constexpr std::uint32_t kTabKey = 0x7F50;
    constexpr DID kTabLayout = 0x21007F50;
    constexpr UIElementID kWindow = 0x7F51, kHighlight = 0x7F52, kLogIndicator = 0x7F53;
    if (MasterProperty* table = MasterProperty::Get())
        for (const auto& [id, type] : {std::pair{ChatWindow::kTabLayout, PropertyType::Enum},
                                       std::pair{ChatTabStrip::kHighlightElement, PropertyType::Enum},
                                       std::pair{ChatTabStrip::kLogIndicatorElement, PropertyType::Enum},
                                       std::pair{ChatTabStrip::kTabIndex, PropertyType::Int},
                                       std::pair{ChatTabStrip::kIsTellsTab, PropertyType::Bool},
                                       std::pair{ChatTabStrip::kIsNotTellsTab, PropertyType::Bool}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    entities.MapLayoutKeys({{ChatPane::kChatLayoutKey, kChatLayout}, {kTabKey, kTabLayout}});
    ElementDesc tab = uitest::MakeDesc(ChatWindow::kTabLayoutElement, 0x1000004B, 0, 0, 60, 16);
    for (const auto& [property, id] : {std::pair{ChatTabStrip::kHighlightElement, kHighlight},
                                       std::pair{ChatTabStrip::kLogIndicatorElement, kLogIndicator}}) {
        PropertyValue child(property);
        child.SetEnum(id);
        tab.properties.Set(child);
        tab.AddChild(uitest::MakeDesc(id, 14, 50, 4, 6, 8));
    }
    layouts.Add(kTabLayout)->AddElement(tab);
    chatui::ChatLineRouter::Install(chatui::MakeRegistryChatLineRouter());
    ElementDesc desc = uitest::MakeDesc(kWindow, ChatWindow::kClassId, 0, 0, 300, 200);
    PropertyValue tabLayout(ChatWindow::kTabLayout);
    tabLayout.SetEnum(kTabKey);
    desc.properties.Set(tabLayout);
    desc.AddChild(uitest::MakeDesc(ChatWindow::kTabStripElement, ChatTabStrip::kClassId, 0, 0, 300, 16));
    auto* window = dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetTabStrip(), nullptr);
    chatui::ChatTabState* first = window->GetTabs()->CreateTab(StringInfo(), 0x10);
    chatui::ChatTabState* second = window->GetTabs()->CreateTab(StringInfo(), 0x10);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(window->SelectTab(first));
    const auto mark = [&](const chatui::ChatTabState* of, UIElementID id) {
        UIElement* item = window->GetTabStrip()->ItemOfTab(of);
        UIElement* child = item != nullptr ? item->FindDescendant(id) : nullptr;
        return child != nullptr && child->IsVisible();
    };
    EXPECT_FALSE(mark(first, kHighlight));
    EXPECT_FALSE(mark(second, kHighlight));
    EXPECT_FALSE(mark(second, kLogIndicator));

    chatui::ChatLineRouter::Get()->Deliver({0x10, u"Guide: news"});
    EXPECT_FALSE(mark(first, kHighlight)) << "the active tab has seen its line";
    EXPECT_TRUE(mark(second, kHighlight));
    ASSERT_TRUE(window->SelectTab(second));
    EXPECT_FALSE(mark(second, kHighlight)) << "chosen, its lines are seen";

    chatui::ChatLogTexts texts;
    texts.date = [](std::int32_t, std::int32_t, std::int32_t) { return std::u16string(u"today"); };
    texts.fileName = [](const std::u16string&, const std::u16string&, std::uint32_t n) {
        const std::string number = std::to_string(n);
        return u"chat-pane-test-" + std::u16string(number.begin(), number.end()) + u".txt";
    };
    window->GetTabs()->SetLogSetup(::testing::TempDir(), texts);
    ASSERT_TRUE(window->ExecuteTabCommand(second, chatui::kTabStartLogCommand));
    EXPECT_TRUE(mark(second, kLogIndicator));
    EXPECT_FALSE(mark(first, kLogIndicator));
    ASSERT_TRUE(window->ExecuteTabCommand(second, chatui::kTabStopLogCommand));
    EXPECT_FALSE(mark(second, kLogIndicator));
}

// A chat tab whose element names a pane of the chat layout shows its lines in that pane of its
// own while it is the active tab, and the pane goes with its tab.
TEST_F(ChatPaneElement, aTabWhoseElementNamesAPaneShowsItsLinesInItsOwnPane)
{
    constexpr std::uint32_t kTabKey = 0x7F60;
    constexpr DID kTabLayout = 0x21007F60;
    constexpr UIElementID kWindow = 0x7F61, kPage = 0x7F62, kTabPane = 0x7F63, kTabPaneList = 0x7F64;
    if (MasterProperty* table = MasterProperty::Get())
        for (const auto& [id, type] : {std::pair{ChatWindow::kTabLayout, PropertyType::Enum},
                                       std::pair{ChatTabStrip::kTabIndex, PropertyType::Int},
                                       std::pair{ChatTabStrip::kIsTellsTab, PropertyType::Bool},
                                       std::pair{ChatTabStrip::kIsNotTellsTab, PropertyType::Bool}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    layouts.Find(kChatLayout)->AddElement(PaneDesc(kTabPane, kTabPaneList, ChatPane::kClassId, 0, 0, 200, 100));
    entities.MapLayoutKeys({{ChatPane::kChatLayoutKey, kChatLayout}, {kTabKey, kTabLayout}});
    ElementDesc tab = uitest::MakeDesc(ChatWindow::kTabLayoutElement, 0x1000004B, 0, 0, 60, 16);
    PropertyValue paneId(ChatWindow::kTabPaneElement);
    paneId.SetEnum(kTabPane);
    tab.properties.Set(paneId);
    layouts.Add(kTabLayout)->AddElement(tab);
    chatui::ChatLineRouter::Install(chatui::MakeRegistryChatLineRouter());
    ElementDesc desc = uitest::MakeDesc(kWindow, ChatWindow::kClassId, 0, 0, 300, 200);
    PropertyValue tabLayout(ChatWindow::kTabLayout), page(ChatWindow::kPageContainer);
    tabLayout.SetEnum(kTabKey);
    page.SetEnum(kPage);
    desc.properties.Set(tabLayout);
    desc.properties.Set(page);
    desc.AddChild(uitest::MakeDesc(ChatWindow::kTabStripElement, ChatTabStrip::kClassId, 0, 0, 300, 16));
    desc.AddChild(uitest::MakeDesc(kPage, 14, 0, 20, 300, 150));
    auto* window = dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    ASSERT_NE(window, nullptr);
    chatui::ChatTabState* first = window->GetTabs()->CreateTab(StringInfo(), 0x10);
    chatui::ChatTabState* second = window->GetTabs()->CreateTab(StringInfo(), 0x10);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(window->SelectTab(first));
    ChatPane* firstPane = window->GetTabPane(*first);
    ASSERT_NE(firstPane, nullptr);
    UIElement* container = window->FindDescendant(kPage);
    EXPECT_EQ(firstPane->GetParent(), container);
    EXPECT_TRUE(firstPane->IsVisible());
    EXPECT_EQ(firstPane->GetWidth(), container->GetWidth()) << "the pane fills the page";
    EXPECT_EQ(window->GetPane(), firstPane);

    chatui::ChatLineRouter::Get()->Deliver({0x10, u"Guide: news"});
    ASSERT_EQ(firstPane->LineCount(), 1u);
    EXPECT_EQ(LineOf(*firstPane, 0), u"Guide: news");
    ASSERT_TRUE(window->SelectTab(second));
    ChatPane* secondPane = window->GetTabPane(*second);
    ASSERT_NE(secondPane, nullptr);
    EXPECT_NE(secondPane, firstPane) << "each tab has its own pane";
    EXPECT_FALSE(firstPane->IsVisible());
    EXPECT_TRUE(secondPane->IsVisible());
    EXPECT_EQ(window->GetPane(), secondPane);
    EXPECT_EQ(secondPane->LineCount(), 1u) << "the second tab took the line too";

    ASSERT_TRUE(window->ExecuteTabCommand(second, chatui::kTabCloseCommand));
    EXPECT_FALSE(secondPane->IsVisible());
    EXPECT_EQ(secondPane->GetSource(), nullptr) << "the closed tab's pane shows none of its lines";
    EXPECT_TRUE(firstPane->IsVisible());
    EXPECT_EQ(window->GetPane(), firstPane);
}

// A tell conversation's pane gives the local player's own lines its own-line style before their
// text; the partner's lines keep the layout's.
TEST_F(ChatPaneElement, aTellPaneStylesThePlayersOwnLinesOnly)
{
    constexpr PropertyID kStyle = TellConversationEntry::kOwnLineStyle;
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(kStyle) == nullptr) table->AddDefinition(proptest::MakeDefinition(kStyle, PropertyType::Bool));
    auto* pane = dynamic_cast<TellChatPane*>(
        kit.World().Build(PaneDesc(kPane, kPaneList, TellChatPane::kClassId, 0, 0, 200, 60)));
    ASSERT_NE(pane, nullptr);
    PropertyValue style(kStyle);
    style.SetBool(true);
    pane->SetOwnLineStyle(style);
    chatui::ChatPaneLines lines;
    lines.AddMessage(chatui::kTellChannel, u"Ada: hi");
    lines.AddMessage(chatui::kTellChannel, u"Me: hello", true);
    pane->Show(&lines);
    ASSERT_EQ(pane->LineCount(), 2u);
    const auto styled = [&](std::size_t i) {
        PropertyValue value;
        bool on = false;
        return pane->LineText(i)->GetProperty(kStyle, value) && value.GetBool(on) && on;
    };
    EXPECT_FALSE(styled(0));
    EXPECT_TRUE(styled(1));
}

// What became of a sent tell reaches the tells tab through the program's router: the addressee's
// conversation shows the status; one whose addressee is gone (54) closes.
TEST_F(ChatPaneElement, aTellsStatusShowsInItsConversationAndAGoneAddresseesConversationCloses)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(ChatWindow::kAutoCreateTellOption) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(ChatWindow::kAutoCreateTellOption, PropertyType::Bool));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), ChatWindow::kAutoCreateTellOption, true));
    chatui::ChatLineRouter::Install(chatui::MakeRegistryChatLineRouter());
    ElementDesc desc = uitest::MakeDesc(0x7F60, ChatWindow::kClassId, 0, 0, 300, 200);
    PropertyValue primary(ChatWindow::kPrimary);
    primary.SetBool(true);
    desc.properties.Set(primary);
    auto* window = dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->AddSpecialTab());
    chatui::ChatTabState* tells = nullptr;
    for (std::size_t i = 0; i < window->GetTabs()->Count(); ++i)
        if (window->GetTabs()->TabAt(i)->tells) tells = window->GetTabs()->TabAt(i);
    ASSERT_TRUE(tells != nullptr && tells->conversations != nullptr);
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    router->DeliverTell({7, u"Ada", u"hi", true});
    chatui::TellConversation* ada = tells->conversations->FindByName(u"Ada");
    ASSERT_NE(ada, nullptr);
    const std::size_t lines = ada->pane.Lines().size();
    router->DeliverTellStatus({0, u"Ada", 25});
    EXPECT_EQ(ada->pane.Lines().size(), lines + 1) << "the status shows in Ada's conversation";
    router->DeliverTellStatus({0, u"Ada", chatui::kTellStatusGone});
    EXPECT_EQ(tells->conversations->FindByName(u"Ada"), nullptr) << "the gone addressee's conversation closed";
    EXPECT_EQ(tells->conversations->Count(), 1u) << "the general conversation stays";
}

} // namespace chat_pane_test
