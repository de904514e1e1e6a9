/*
 * Builds real ChatWindow elements from small descriptions and drives them as the game would:
 * lines, tells and link requests through the router, presses and drops as messages, answers
 * through OnDialogResult, contact and link events as notices. The fixture holds the shared state,
 * which is the element world, the entity world with the local player, and a router that records
 * what is sent. Options and saved layouts are properties of the local player, and a window reads
 * its layout while it is built, so player, layout and manager have to be in place before
 * BuildWindow. The tests then read back the window's lines, tabs, element places and send state.
 */
#include <gtest/gtest.h>

#include "platform/crt/Utf16.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/chat/ChatChannelStyles.h"
#include "game/client/ui/chat/ChatInputLine.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatTabMenu.h"
#include "game/client/ui/chat/ChatTabStrip.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/chat/ChatWindow.h"
#include "game/client/ui/chat/ChatWindowLayout.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversationList.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../engine/client/ui/uitext/TextTestSupport.h"
#include "../../../../engine/shared/stringtable/StringTableFixture.h"

namespace chat_window_test {

using chatui::ChatLineRouter;

// Stands in for the chat router's sending side. It keeps each line, accepted or not, and answers
// with the result the test has chosen. A send puts the cursor back to -1, so the next recall
// starts again at the newest line.
class ScriptedRouter final : public ChatLineRouter {
public:
    int SendChatLine(const std::u16string& text, const std::u16string&, const std::u16string&) override
    {
        sent.push_back(text);
        cursor = -1;
        return result;
    }
    // The sent lines, the newest first from the cursor back, as the chat history walks them.
    bool GetPreviousSentLine(std::u16string& out) override { return Step(1, out); }
    bool GetNextSentLine(std::u16string& out) override { return Step(-1, out); }
    // The cursor counts back from the newest line, with -1 for no line. With "first" and "second"
    // sent, one step back gives cursor 0 and entry 2 - 1 - 0 = "second", the next gives "first". A
    // further step back is clamped and gives "first" again with true. Stepping forward past the
    // newest, or any step with nothing sent, returns false and leaves out untouched.
    bool Step(int delta, std::u16string& out)
    {
        const int count = static_cast<int>(sent.size());
        cursor = std::clamp(cursor + delta, -1, count - 1);
        if (cursor < 0) return false;
        out = sent[static_cast<std::size_t>(count - 1 - cursor)];
        return true;
    }
    int cursor = -1;
    std::vector<std::u16string> sent;
    int result = chatui::kSendAccepted;
};

// The least input a UIInputRouter needs. The tests that use it want a router only so that the
// element manager has something to hold the keyboard focus; no pointer or key event passes through
// it.
class QuietRouterInput final : public UIRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override { x = y = 0; }
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 0; }
    bool HasActionTable() const override { return false; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
};

// Windows built in the same test share these ids, so an element has to be looked up through its
// own window with FindDescendant and not by id across the whole world.
constexpr UIElementID kWindow = 0x701, kPage = 0x702, kPaneText = 0x703, kInput = 0x704, kInputRow = 0x705;
// The conversation list's box, its page and the page's text.
constexpr UIElementID kListBox = 0x7E10, kListPage = 0x7E11, kListText = 0x7E12;

class ChatWindowElement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            // The properties that the descriptions, saved layouts, dialogs and player options
            // below are made of. They must be defined before a test creates values of them; ids
            // used by a single test are added in that test.
            const std::pair<PropertyID, PropertyType> definitions[] = {
                {ChatWindow::kPrimary, PropertyType::Bool},
                {ChatWindow::kPageContainer, PropertyType::Enum},
                {ChatWindow::kInputLineElement, PropertyType::Enum},
                {ChatWindow::kInputRowElement, PropertyType::Enum},
                {ChatWindow::kWindowIndex, PropertyType::Int},
                {ChatWindow::kTellsTabOption, PropertyType::Bool},
                {ChatWindow::kAutoCreateTellOption, PropertyType::Bool},
                {ChatWindow::kTimestampOption, PropertyType::Bool},
                {852, PropertyType::StringInfo},
                {chatui::kSavedChatLayout, PropertyType::Array},
                {chatui::kChatWindowRecord, PropertyType::Struct},
                {chatui::kChatWindowIndex, PropertyType::Int},
                {chatui::kChatTabRecords, PropertyType::Array},
                {chatui::kChatTabRecord, PropertyType::Struct},
                {chatui::kChatTabName, PropertyType::StringInfo},
                {chatui::kChatTabFilter, PropertyType::Bitfield64},
                {ChatTabStrip::kTabIndex, PropertyType::Int},
                {ChatTabStrip::kIsTellsTab, PropertyType::Bool},
                {ChatTabStrip::kIsNotTellsTab, PropertyType::Bool},
                {uiprop::kMinWidth, PropertyType::Int},
                {listprop::kColumns, PropertyType::Int},
                {listprop::kRowFlow, PropertyType::Bool},
                {textprop::kSuffix, PropertyType::StringInfo},
                {dialogprop::kKind, PropertyType::Enum},
                {dialogprop::kPromptText7, PropertyType::StringInfo},
                {dialogprop::kPromptAnswer, PropertyType::StringInfo},
                {dialogprop::kPromptFocus, PropertyType::Bool},
                {dialogprop::kPromptMaxLength, PropertyType::Int},
                {PlayerPropertyRecord::kName, PropertyType::StringInfo},
                {PlayerPropertyRecord::kChatEnum, PropertyType::Enum},
                {294, PropertyType::Enum},
            };
            for (const auto& [id, type] : definitions)
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        RegisterGameUIFactories(&kit.World().Manager());
        auto owned = std::make_unique<ScriptedRouter>();
        // Ownership goes to Install, and this plain pointer is how the tests script and inspect
        // the router. It is good until Release in TearDown.
        router = owned.get();
        ChatLineRouter::Install(std::move(owned));
        entities.SetLocalPlayer(entities.Make(0x50000001));
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed. Windows that a test did not delete
        // belong to the element world and therefore go after the manager and the router have been
        // taken away.
        CloseAllUIDialogs();
        chatui::ChatWindowManager::Install(nullptr);
        ChatLineRouter::Release();
        entities.SetLocalPlayer(nullptr);
    }

    // A strip class of 0 builds no strip.
    ChatWindow* BuildWindow(bool primary, std::uint32_t stripClass = 0, std::int32_t paneHeight = 160,
                            bool withBackdrops = false, const std::function<void(ElementDesc&)>& more = {})
    {
        // The window finds its parts by the element ids stored in its properties, not by their
        // order in the description. The hook in more sees the bare description first, before the
        // common properties and children are added to it.
        ElementDesc desc = uitest::MakeDesc(kWindow, ChatWindow::kClassId, 0, 0, 300, 200);
        if (more) more(desc);
        auto set = [&](PropertyID id, auto apply) {
            PropertyValue v(id);
            apply(v);
            desc.properties.Set(v);
        };
        set(ChatWindow::kPrimary, [&](PropertyValue& v) { v.SetBool(primary); });
        set(ChatWindow::kPageContainer, [](PropertyValue& v) { v.SetEnum(kPage); });
        set(ChatWindow::kInputLineElement, [](PropertyValue& v) { v.SetEnum(kInput); });
        ElementDesc page = uitest::MakeDesc(kPage, 14, 0, 0, 300, 160);
        // The pane may be made lower than its page, which is how the scrolling tests get a view of
        // two or three rows.
        page.AddChild(uitest::MakeDesc(kPaneText, 16, 0, 0, 300, paneHeight));
        if (withBackdrops) {
            page.AddChild(uitest::MakeDesc(ChatWindow::kPageBackdropElement, 14, 0, 0, 300, 160));
            // Only this branch gives the window an input row. A primary window built without
            // backdrops has its input line directly under the window, and the backdrop test relies
            // on that for its refused case.
            if (primary) {
                set(ChatWindow::kInputRowElement, [](PropertyValue& v) { v.SetEnum(kInputRow); });
                ElementDesc row = uitest::MakeDesc(kInputRow, 14, 0, 180, 300, 20);
                row.AddChild(uitest::MakeDesc(ChatWindow::kInputBackdropElement, 14, 0, 0, 300, 20));
                desc.AddChild(row);
            }
        }
        desc.AddChild(page);
        desc.AddChild(uitest::MakeDesc(kInput, 16, 0, 170, 300, 20));
        // Class 16 gives a strip that is one plain text, read through GetTabStripText;
        // ChatTabStrip::kClassId gives the strip with an element for each tab, read through
        // GetTabStrip.
        if (stripClass != 0) desc.AddChild(uitest::MakeDesc(ChatWindow::kTabStripElement, stripClass, 0, 0, 300, 16));
        // The cast gives null when the registered factory made something else, so callers check
        // the result before they use it.
        return dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    }
    // A primary window whose tells tab (restored first, from the player's option, with tells
    // making their own conversations) shows its conversation list, made from the layouts the data
    // names: the tab's element names the list's layout, the list's box the entries'. The list box
    // holds three conversations at most; the list's page holds a text (kListText).
    ChatWindow* BuildWindowWithConversationList(uitest::LayoutTable& layouts)
    {
        // A property holds a key, MapLayoutKeys turns the key into a layout id, and the layout
        // table holds the description. The chain runs from the window's tab key to the tab
        // element, from its list key to the list, and from the list box's entry key to the entry.
        // If one link is absent the list or its entries are not made.
        constexpr std::uint32_t kTabKey = 0x7E01, kListKey = 0x7E02, kEntryKey = 0x7E03;
        constexpr DID kTabLayout = 0x21007E01, kListLayout = 0x21007E02, kEntryLayout = 0x21007E03;
        if (MasterProperty* table = MasterProperty::Get())
            for (PropertyID id : {ChatWindow::kTabLayout, ChatWindow::kTellsTabLayout,
                                  ChatWindow::kConversationListLayout, TellConversationList::kListElement,
                                  TellConversationList::kPageContainer, TellConversationList::kEntryLayout})
                if (table->FindDefinition(id) == nullptr)
                    table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        // The mapping comes before the window, since the window follows the keys while it is being
        // built and shows its tells tab.
        entities.MapLayoutKeys({{kTabKey, kTabLayout}, {kListKey, kListLayout}, {kEntryKey, kEntryLayout}});
        ElementDesc tab = uitest::MakeDesc(ChatWindow::kTabLayoutElement, 0x1000004B, 0, 0, 60, 16);
        PropertyValue listKey(ChatWindow::kConversationListLayout);
        listKey.SetEnum(kListKey);
        tab.properties.Set(listKey);
        // The layouts stay in the caller's table, which has to live as long as the window does:
        // entries are made from it later too, whenever a tell opens a new conversation.
        layouts.Add(kTabLayout)->AddElement(tab);
        ElementDesc list =
            uitest::MakeDesc(TellConversationList::kListLayoutElement, TellConversationList::kClassId, 0, 0, 300, 160);
        PropertyValue box(TellConversationList::kListElement), page(TellConversationList::kPageContainer);
        box.SetEnum(kListBox);
        page.SetEnum(kListPage);
        list.properties.Set(box);
        list.properties.Set(page);
        ElementDesc boxDesc = uitest::MakeDesc(kListBox, 7, 0, 0, 100, 160);
        PropertyValue entryKey(TellConversationList::kEntryLayout);
        entryKey.SetEnum(kEntryKey);
        boxDesc.properties.Set(entryKey);
        // The list box holds three conversations at most.
        constexpr PropertyID kCapacity = 590;
        if (MasterProperty* table = MasterProperty::Get();
            table != nullptr && table->FindDefinition(kCapacity) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(kCapacity, PropertyType::Int));
        boxDesc.properties.SetInt(kCapacity, 3);
        list.AddChild(boxDesc);
        ElementDesc pageDesc = uitest::MakeDesc(kListPage, 14, 100, 0, 200, 160);
        pageDesc.AddChild(uitest::MakeDesc(kListText, 16, 0, 0, 200, 160));
        list.AddChild(pageDesc);
        layouts.Add(kListLayout)->AddElement(list);
        ElementDesc entry =
            uitest::MakeDesc(TellConversationList::kEntryLayoutElement, TellConversationEntry::kClassId, 0, 0, 80, 16);
        entry.AddChild(uitest::MakeDesc(TellConversationEntry::kSelectButton, 9, 0, 0, 60, 16));
        entry.AddChild(uitest::MakeDesc(TellConversationEntry::kCloseButton, 9, 60, 0, 20, 16));
        layouts.Add(kEntryLayout)->AddElement(entry);

        // Both options are set on the player before the build because the tells tab is created
        // during it. On failure the helper gives null, which the caller's check of the window
        // catches.
        for (PropertyID id : {ChatWindow::kTellsTabOption, ChatWindow::kAutoCreateTellOption}) {
            PropertyValue on(id);
            on.SetBool(true);
            if (!EntityProperties::Set(GetLocalPlayerEntity(), on)) return nullptr;
        }
        // Without a manager no tab could be created, so it is installed first. Its limit of 4
        // counts tabs and has nothing to do with the list box's 3, which counts conversations.
        chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
        // Both kinds of tab name the same tab layout, so any tab created later gets an element
        // from it too.
        return BuildWindow(true, ChatTabStrip::kClassId, 160, false, [&](ElementDesc& desc) {
            PropertyValue tells(ChatWindow::kTellsTabLayout), chat(ChatWindow::kTabLayout);
            tells.SetEnum(kTabKey);
            chat.SetEnum(kTabKey);
            desc.properties.Set(tells);
            desc.properties.Set(chat);
        });
    }
    static std::u16string TextOf(UIElement_Text* text)
    {
        const RefWString value = text->GetText();
        return std::u16string(value.CStr(), value.Length());
    }
    // The text already contains the typed character when the message goes out, as the window's
    // check reads the finished input. The message goes straight to the window, so nothing is
    // inserted by it and the text can be compared with what was set.
    void Type(ChatWindow* window, const char16_t* text, char16_t last)
    {
        window->GetInputLine()->SetLiteralText(RefWString(text));
        UIMessage message;
        message.type = UIElement_Text::kMsgCharacter;
        message.target = window->GetInputLine();
        message.param1 = last;
        lastResult = window->HandleMessage(message);
    }

    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    ScriptedRouter* router = nullptr;
    int lastResult = 0;
};

TEST_F(ChatWindowElement, bindsItsChildrenAndShowsTheRoutersLinesThroughItsFilter)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetInputLine(), nullptr);
    ASSERT_NE(window->GetPaneText(), nullptr);
    EXPECT_TRUE(window->IsPrimary());
    EXPECT_EQ(window->GetSendState().SendChannel(), chatui::kDefaultSendChannel);
    // No manager is installed and the window has no strip, so these lines go to the window's own
    // list. The pane joins them with a line break and puts none after the last.
    router->Deliver({0x10, u"Guide: Welcome to the test world"});
    router->Deliver({0x10, u"Guide: second"});
    EXPECT_EQ(TextOf(window->GetPaneText()), u"Guide: Welcome to the test world\nGuide: second");
    EXPECT_EQ(window->GetLines().Lines().size(), 2u);
}

TEST_F(ChatWindowElement, aWindowGoneNoLongerListens)
{
    ChatWindow* window = BuildWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSendState().SendChannel(), 0u) << "only a primary window starts on a channel";
    EXPECT_EQ(router->ListenerCount(), 4u) << "its lines, its tells, their statuses and link requests";
    // The destructor has to take back all four registrations. One left behind would make the
    // Deliver below call into a destroyed window.
    delete window;
    EXPECT_EQ(router->ListenerCount(), 0u);
    router->Deliver({0x10, u"nobody hears this"});
}

TEST_F(ChatWindowElement, onlyTheSpaceRunsTheChannelCheck)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    // Without command words nothing switches; the space is still the window's.
    Type(window, u"/p ", u' ');
    EXPECT_EQ(lastResult, kUIHandledStop);
    EXPECT_EQ(TextOf(window->GetInputLine()), u"/p ");
    // The same text with another last character is not claimed by the window, so ordinary typing
    // goes on to the text element.
    Type(window, u"/p", u'x');
    EXPECT_NE(lastResult, kUIHandledStop);
}

TEST_F(ChatWindowElement, sendCommandFocusesFirstThenSendsAndEmptiesTheInput)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    QuietRouterInput quiet;
    UIInputRouter input(kit.World().Manager(), quiet);
    // Focus is kept by the windowing object, so without one the first send command could not show
    // that it only takes the focus. Nothing may be sent by that first command, even though the
    // input already holds text.
    kit.World().Manager().SetWindowing(&input);
    window->GetInputLine()->SetLiteralText(RefWString(u"/help"));
    EXPECT_TRUE(window->HandleCommand(ChatWindow::kCommandSend));
    EXPECT_TRUE(window->InputHasFocus());
    EXPECT_TRUE(router->sent.empty());
    router->result = chatui::kSendRefused;
    EXPECT_TRUE(window->HandleCommand(ChatWindow::kCommandSend));
    ASSERT_EQ(router->sent.size(), 1u);
    EXPECT_EQ(router->sent[0], u"/help");
    EXPECT_EQ(TextOf(window->GetInputLine()), u"") << "a refused line still empties the input";
    EXPECT_FALSE(window->InputHasFocus());
    // The router is a local of this test, while the element manager lives on in the fixture. The
    // pointer must be cleared before the local goes.
    kit.World().Manager().SetWindowing(nullptr);
}

TEST_F(ChatWindowElement, nothingIsSentWithoutTheLocalPlayer)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    // The player is removed only after the window has been built, so the check is made at the
    // moment of sending. The input is emptied all the same.
    entities.SetLocalPlayer(nullptr);
    window->GetInputLine()->SetLiteralText(RefWString(u"hello"));
    window->SendInput();
    EXPECT_TRUE(router->sent.empty());
    EXPECT_EQ(TextOf(window->GetInputLine()), u"");
}

TEST_F(ChatWindowElement, aTypedLessThanGoesInAsItsMarkupAndShowsAsOneCharacter)
{
    auto* line = dynamic_cast<ChatInputLine*>(
        kit.World().Build(uitest::MakeDesc(0x720, ChatInputLine::kClassId, 0, 0, 200, 20)));
    ASSERT_NE(line, nullptr);
    line->SetEditable(true);
    line->OnTextCharacter(u'a');
    // A bare less-than sign would open a tag in the line's markup. It is therefore stored as an
    // escape of three characters that shows as one, so the text has three characters and the
    // markup five.
    line->OnTextCharacter(u'<');
    line->OnTextCharacter(u'b');
    EXPECT_EQ(TextOf(line), u"a<b");
    const RefWString markup = line->GetMarkupText();
    EXPECT_EQ(std::u16string(markup.CStr(), markup.Length()), u"a<<>b") << "the line's markup keeps it escaped";
}

TEST_F(ChatWindowElement, aLineGoesOutWithItsMarkupSoALinkStaysALink)
{
    texttest::LinkScope links;
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    // What the player sees and what goes out differ: the tags around XYZ vanish from the text, and
    // the escape shows as a single sign. The router must get the markup unchanged, otherwise the
    // receiver would see plain words in place of a link.
    constexpr const char16_t* kLinked = u"see <Item:Inst:0x10>XYZ<\\Item> and a<<>b";
    window->GetInputLine()->SetLiteralText(RefWString(kLinked));
    EXPECT_EQ(TextOf(window->GetInputLine()), u"see XYZ and a<b");
    window->SendInput();
    ASSERT_EQ(router->sent.size(), 1u);
    EXPECT_EQ(router->sent[0], kLinked);
}

TEST_F(ChatWindowElement, restoresItsTabsFromThePlayersSavedLayoutAndShowsThemInItsStrip)
{
    StringInfo name;
    name.SetRawLiteral(RefWString(u"Main"));
    PropertyValue record;
    // BuildWindow sets no kWindowIndex, and such a window takes the record saved under -1. A
    // record under another index would leave it without tabs.
    ASSERT_TRUE(chatui::WriteChatWindowRecord(-1, {{name, 0x10}}, record));
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(record);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), layout));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));

    ChatWindow* window = BuildWindow(true, 16);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetTabs(), nullptr);
    ASSERT_EQ(window->GetTabs()->Count(), 1u);
    EXPECT_EQ(window->GetTabs()->TabAt(0)->pane.GetFilter(), 0x10 | chatui::kRestoredTabBit);
    ASSERT_NE(window->GetTabStripText(), nullptr);
    EXPECT_EQ(TextOf(window->GetTabStripText()), u"Main");
    // The pane shows the active tab's lines: what its filter passes.
    router->Deliver({0x10, u"Guide: hello"});
    // The restored filter is 0x10 with the added bit, and a line of 0x2 passes neither, so it is
    // absent from the pane.
    router->Deliver({0x2, u"elsewhere"});
    EXPECT_EQ(TextOf(window->GetPaneText()), u"Guide: hello");
    // The layout was already taken while the window was built. A second restore must add nothing,
    // or the tabs would be doubled.
    EXPECT_EQ(window->RestoreLayout(), 0) << "once";
}

TEST_F(ChatWindowElement, aTabStripHoldsOneElementATabInOrderAndAClickOnOneSelectsItsTab)
{
    StringInfo first, second;
    first.SetRawLiteral(RefWString(u"Main"));
    second.SetRawLiteral(RefWString(u"Trade"));
    PropertyValue record;
    ASSERT_TRUE(chatui::WriteChatWindowRecord(-1, {{first, 0x10}, {second, 0x2}}, record));
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(record);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), layout));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));

    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId);
    ASSERT_NE(window, nullptr);
    ChatTabStrip* strip = window->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(window->GetTabStripText(), nullptr);
    EXPECT_EQ(strip->GetItemCount(), 0) << "this world maps no tab layout: the tabs get no elements";
    ASSERT_EQ(window->GetTabs()->Count(), 2u);

    UIElementID next = 0x760;
    int made = 0;
    // The strip calls this only for a tab that has no element yet. The counter proves it: after
    // three further ShowTabs calls could have made new ones, a strip that rebuilt itself would
    // show more than the two made here.
    const auto make = [&](const chatui::ChatTabState&) {
        ++made;
        return kit.World().Build(uitest::MakeDesc(next++, 16, 0, 0, 60, 16));
    };
    strip->ShowTabs(*window->GetTabs(), make);
    ASSERT_EQ(strip->GetItemCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ChatTabStrip::TabIndexOf(strip->GetItem(i)), i);
        // Both flags start with the wrong value, so a property that is absent cannot pass for one
        // that was set.
        bool tells = true, notTells = false;
        EXPECT_TRUE(strip->GetItem(i)->GetBoolProperty(ChatTabStrip::kIsTellsTab, tells) && !tells);
        EXPECT_TRUE(strip->GetItem(i)->GetBoolProperty(ChatTabStrip::kIsNotTellsTab, notTells) && notTells);
    }
    EXPECT_EQ(TextOf(AsTextElement(strip->GetItem(0))), u"Main");
    EXPECT_EQ(TextOf(AsTextElement(strip->GetItem(1))), u"Trade");
    EXPECT_EQ(strip->GetCurrentItem(), strip->GetItem(0)) << "the active tab is marked";
    EXPECT_EQ(strip->GetItem(0)->GetFlags1() & UIElement::kF1Draggable, 0u) << "dragging the first tab drags the window";
    EXPECT_NE(strip->GetItem(1)->GetFlags1() & UIElement::kF1Draggable, 0u) << "a later tab is dragged itself";

    // A press on the second tab's element, in that element's own coordinates, makes the second
    // tab the active one, and its pane shows.
    UIMessage press;
    press.type = uimsg::kInputDown;
    press.param1 = uiaction::kSelect;
    // The strip takes the tab from the target's stored index and not from the coordinates, which
    // are relative to that element and would be the same for either tab.
    press.target = strip->GetItem(1);
    press.localX = 4;
    press.localY = 4;
    strip->HandleMessage(press);
    EXPECT_EQ(window->GetTabs()->Active(), window->GetTabs()->TabAt(1));
    EXPECT_EQ(strip->GetCurrentItem(), strip->GetItem(1));
    router->Deliver({0x2, u"Trader: wares"});
    EXPECT_EQ(TextOf(window->GetPaneText()), u"Trader: wares");

    // A closed tab loses its element; the one left keeps its own and its new index.
    UIElement* kept = strip->GetItem(1);
    ASSERT_TRUE(window->GetTabs()->CloseTab(window->GetTabs()->TabAt(0)));
    strip->ShowTabs(*window->GetTabs(), make);
    ASSERT_EQ(strip->GetItemCount(), 1);
    EXPECT_EQ(strip->GetItem(0), kept);
    EXPECT_EQ(ChatTabStrip::TabIndexOf(kept), 0);
    EXPECT_EQ(made, 2) << "shown tabs keep their elements";

    // The tabs that fit show in one row, the strip as wide as they are but never below its
    // minimum width.
    strip->ShowTabs(*window->GetTabs(), make);
    ASSERT_NE(window->GetTabs()->AddDefaultTab(), nullptr);
    strip->ShowTabs(*window->GetTabs(), make);
    ASSERT_EQ(strip->GetItemCount(), 2);
    // Two elements of 60 make 120. With the minimum at 200 the strip becomes 200 wide, yet still
    // shows two tabs, and FitTabs also writes that number as the column count, which keeps the
    // tabs in one row.
    EXPECT_EQ(strip->FitTabs(), 2);
    EXPECT_EQ(strip->GetWidth(), 120);
    ASSERT_TRUE(strip->SetIntProperty(uiprop::kMinWidth, 200));
    EXPECT_EQ(strip->FitTabs(), 2);
    EXPECT_EQ(strip->GetWidth(), 200);
    std::int32_t columns = 0;
    EXPECT_TRUE(strip->GetIntProperty(listprop::kColumns, columns) && columns == 2);
}

// A window just shown lays its strip out when first drawn; until then its tab elements lie where
// they were made, over each other. A press that comes first (a slow frame takes the move and the
// press together) still chooses the tab under the pointer, not the one made last.
TEST_F(ChatWindowElement, aPressOnATabBeforeTheStripIsDrawnChoosesTheTabUnderThePointer)
{
    StringInfo first, second;
    first.SetRawLiteral(RefWString(u"Main"));
    second.SetRawLiteral(RefWString(u"Trade"));
    PropertyValue record;
    ASSERT_TRUE(chatui::WriteChatWindowRecord(-1, {{first, 0x10}, {second, 0x2}}, record));
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(record);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), layout));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId);
    ASSERT_NE(window, nullptr);
    ChatTabStrip* strip = window->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    // The tabs side by side, as the game's strip layouts lay them.
    ASSERT_TRUE(strip->SetBoolProperty(listprop::kRowFlow, true));
    chatui::ChatTabSet& tabs = *window->GetTabs();
    ASSERT_EQ(tabs.Count(), 2u);

    // Differs from QuietRouterInput where a click needs it: the cursor can be placed, there is an
    // action table, and the toggle type is 1, so that the select action below arrives at the
    // element as a press.
    struct PointerAt final : UIRouterInput {
        void GetCursor(std::int32_t& cx, std::int32_t& cy) const override
        {
            cx = x;
            cy = y;
        }
        bool IsMouseLook() const override { return false; }
        std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
        bool HasActionTable() const override { return true; }
        void ClearClickHistory() override {}
        bool IsSelectHeld() const override { return false; }
        double FrameTime() const override { return 0.0; }
        std::int32_t x = 0, y = 0;
    } pointer;
    UIInputRouter input(kit.World().Manager(), pointer);
    kit.World().Manager().SetWindowing(&input);
    // Move, press and release follow each other with no frame between them, which is the case
    // under test. The release matters as well: without it the second click would find the action
    // still held.
    const auto click = [&](std::int32_t x, std::int32_t y) {
        pointer.x = x;
        pointer.y = y;
        input.OnCursorMove(x, y);
        ActionEvent press;
        press.groupCategory = UIInputRouter::kUiGroupCategory;
        press.groupId = UIInputRouter::kSelectAction;
        press.active = true;
        press.weight = 1.0f;
        press.value[0] = 1.0f;
        input.OnGroupValue(press);
        press.active = false;
        input.OnGroupValue(press);
    };

    // The second tab in front, as a restored layout may leave it; the strip shows both tabs as
    // the window does, and no frame is drawn before the clicks.
    ASSERT_TRUE(tabs.SelectTab(tabs.TabAt(1)));
    UIElementID next = 0x770;
    strip->ShowTabs(tabs, [&](const chatui::ChatTabState&) {
        UIElement* item = kit.World().Build(uitest::MakeDesc(next++, 16, 0, 0, 60, 16));
        if (item != nullptr) item->SetMouseEnabled(true);
        return item;
    });
    ASSERT_EQ(strip->GetItemCount(), 2);
    EXPECT_EQ(strip->FitTabs(), 2);
    // Makes sure that the layout is still due. If the strip had been laid out already, the clicks
    // below would pass without showing anything.
    ASSERT_TRUE(strip->IsLayoutNeeded());
    // Each element is 60 wide, so once laid side by side x = 30 lies in the first (0 to 59) and x
    // = 90 in the second (60 to 119). Before that, both cover 0 to 59 and 90 hits neither.
    click(30, 8);
    EXPECT_EQ(input.GetHoveredElement(), strip->GetItem(0));
    EXPECT_EQ(tabs.Active(), tabs.TabAt(0)) << "the first tab lies under the pointer";
    click(90, 8);
    EXPECT_EQ(input.GetHoveredElement(), strip->GetItem(1));
    EXPECT_EQ(tabs.Active(), tabs.TabAt(1));
    kit.World().Manager().SetWindowing(nullptr);
}

TEST_F(ChatWindowElement, tabCommandsCloseAddToggleAndRenameThroughTheNameDialog)
{
    StringInfo first, second;
    first.SetRawLiteral(RefWString(u"Main"));
    second.SetRawLiteral(RefWString(u"Trade"));
    PropertyValue record;
    ASSERT_TRUE(chatui::WriteChatWindowRecord(-1, {{first, 0x10}, {second, 0x2}}, record));
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(record);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), layout));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(3));
    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId);
    ASSERT_NE(window, nullptr);
    chatui::ChatTabSet& tabs = *window->GetTabs();
    ASSERT_EQ(tabs.Count(), 2u);
    chatui::ChatTabState* main = tabs.TabAt(0);
    chatui::ChatTabState* trade = tabs.TabAt(1);

    // The primary window's only-first tab cannot close; a later one can, and a new one comes
    // while the limit allows.
    EXPECT_TRUE(window->ExecuteTabCommand(trade, chatui::kTabCloseCommand));
    ASSERT_EQ(tabs.Count(), 1u);
    EXPECT_FALSE(window->ExecuteTabCommand(main, chatui::kTabCloseCommand)) << "the last tab of the primary window";
    // One tab is left of a limit of 3, so two more succeed and the third is refused without
    // changing the count.
    EXPECT_TRUE(window->ExecuteTabCommand(main, chatui::kTabNewCommand));
    EXPECT_TRUE(window->ExecuteTabCommand(main, chatui::kTabNewCommand));
    EXPECT_FALSE(window->ExecuteTabCommand(main, chatui::kTabNewCommand)) << "at the tab limit";
    EXPECT_EQ(tabs.Count(), 3u);
    // Command 0 would be the first channel item. Channel commands are places in the list that
    // belongs to the last menu shown, so before any menu there is nothing they could mean.
    EXPECT_FALSE(window->ExecuteTabCommand(main, 0)) << "no menu shown: no channel items";

    // The rename dialog: one at a time; only its own answer counts, and only a name the name
    // rules keep renames the tab.
    ASSERT_TRUE(window->OpenRenameDialog(main));
    // A value other than 0 marks a dialog as open, and the answer must bring the same number back.
    const std::uint32_t request = window->GetRenameRequest();
    ASSERT_NE(request, 0u);
    EXPECT_FALSE(window->OpenRenameDialog(main)) << "one dialog at a time";
    const auto answer = [](const char16_t* text) {
        PropertyCollection result;
        StringInfo typed;
        typed.SetRawLiteral(RefWString(text));
        result.SetStringInfo(dialogprop::kPromptAnswer, typed);
        return result;
    };
    // Any number other than the pending one will do. The answer is dropped and the request stays
    // open, so the right answer can still come.
    window->OnDialogResult(request + 7, answer(u"Other"));
    EXPECT_EQ(main->NameText(), u"Main") << "another dialog's answer";
    EXPECT_EQ(window->GetRenameRequest(), request);
    window->OnDialogResult(request, answer(u"two  spaces"));
    EXPECT_EQ(main->NameText(), u"Main") << "a name the rules change is refused";
    // A refused name ends the request just as an accepted one does. If it stayed set, no further
    // rename dialog could be opened in this window.
    EXPECT_EQ(window->GetRenameRequest(), 0u);
    ASSERT_TRUE(window->OpenRenameDialog(main));
    window->OnDialogResult(window->GetRenameRequest(), answer(u""));
    EXPECT_EQ(main->NameText(), u"Main") << "an empty name is refused";
    ASSERT_TRUE(window->OpenRenameDialog(main));
    window->OnDialogResult(window->GetRenameRequest(), answer(u"Party"));
    EXPECT_EQ(main->NameText(), u"Party");
}

TEST_F(ChatWindowElement, theTellsTabOpensATellFromItsNameDialogSelectsConversationsAndCloses)
{
    PropertyValue option(ChatWindow::kTellsTabOption);
    option.SetBool(true);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), option));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId);
    ASSERT_NE(window, nullptr);
    chatui::ChatTabSet& tabs = *window->GetTabs();
    ASSERT_EQ(tabs.Count(), 1u) << "the tells tab of the player's option";
    chatui::ChatTabState* tells = tabs.TabAt(0);
    ASSERT_TRUE(tells->tells);
    ASSERT_NE(tells->conversations, nullptr);
    // The primary window keeps its last tab, so a second tab is needed for the close command at
    // the end to remove the tells tab.
    ASSERT_NE(tabs.AddDefaultTab(), nullptr);

    const auto answer = [](const char16_t* text) {
        PropertyCollection result;
        StringInfo typed;
        typed.SetRawLiteral(RefWString(text));
        result.SetStringInfo(dialogprop::kPromptAnswer, typed);
        return result;
    };
    ASSERT_TRUE(window->ExecuteTabCommand(tells, chatui::kTellsNewTellCommand));
    // The dialog for a new tell uses the same request number as the rename dialog, so only one of
    // the two can be waiting at a time. Which of them it was decides what the answer does.
    window->OnDialogResult(window->GetRenameRequest(), answer(u" Ash"));
    // The count begins at 1, since the general conversation is always the first entry in this
    // list. A refused name leaves it there.
    EXPECT_EQ(tells->conversations->Count(), 1u) << "a name with a leading blank is refused";
    ASSERT_TRUE(window->ExecuteTabCommand(tells, chatui::kTellsNewTellCommand));
    window->OnDialogResult(window->GetRenameRequest(), answer(u"aSH"));
    ASSERT_EQ(tells->conversations->Count(), 2u) << "any capitalisation is taken as typed";
    EXPECT_EQ(tells->conversations->ConversationAt(1)->partnerName, u"aSH");
    // A tell opened by the player is selected at once and brings its tab to the front. One that
    // merely arrives does neither; the next test shows that side.
    EXPECT_EQ(tells->conversations->Selected(), tells->conversations->ConversationAt(1));
    EXPECT_EQ(tabs.Active(), tells);

    EXPECT_TRUE(window->ExecuteTabCommand(tells, chatui::kTellsSelectCommand, 0));
    EXPECT_EQ(tells->conversations->Selected(), tells->conversations->ConversationAt(0));
    EXPECT_FALSE(window->ExecuteTabCommand(tells, chatui::kTellsSelectCommand, 5)) << "no such conversation";
    EXPECT_TRUE(window->ExecuteTabCommand(tells, chatui::kTellsCloseCommand));
    EXPECT_EQ(tabs.Count(), 1u);
    EXPECT_FALSE(tabs.HasTellsTab());
}

TEST_F(ChatWindowElement, tellsFromTheRouterReachTheTellsTabsConversationsAndTheTellChannelsPanes)
{
    PropertyValue option(ChatWindow::kTellsTabOption);
    option.SetBool(true);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), option));
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId);
    ASSERT_NE(window, nullptr);
    chatui::ChatTabSet& tabs = *window->GetTabs();
    chatui::ChatTabState* tells = tabs.TabAt(0);
    ASSERT_TRUE(tells != nullptr && tells->conversations != nullptr);
    // A chat tab that listens on the tell channel, to show that a tell is written twice: into its
    // conversation and into each chat tab whose filter takes the channel.
    chatui::ChatTabState* chat = tabs.CreateTab(StringInfo(), chatui::kTellChannel);
    ASSERT_NE(chat, nullptr);
    // Without the auto-create option the general conversation takes the tell.
    router->DeliverTell({0, u"Ash", u"psst", true});
    EXPECT_EQ(tells->conversations->Count(), 1u);
    EXPECT_EQ(tells->conversations->ConversationAt(0)->pane.Lines().size(), 1u);
    ASSERT_FALSE(chat->pane.Lines().empty()) << "a received tell shows on the tell channel";
    EXPECT_NE(chat->pane.Lines().back().text.find(u"psst"), std::u16string::npos);
    // Set while the window exists and in force for the next tell, so the option is read when a
    // tell arrives and not kept from the building of the window.
    PropertyValue create(ChatWindow::kAutoCreateTellOption);
    create.SetBool(true);
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), create));
    router->DeliverTell({0, u"Bren", u"yo", true});
    router->DeliverTell({0, u"Bren", u"back", false});
    // One new conversation for two tells: the one received from Bren opens it, and the one sent to
    // Bren joins it. The chat tab has by now psst, yo and back, hence 3 lines.
    ASSERT_EQ(tells->conversations->Count(), 2u);
    EXPECT_EQ(tells->conversations->FindByName(u"Bren")->pane.Lines().size(), 2u) << "received and sent";
    ASSERT_EQ(chat->pane.Lines().size(), 3u) << "a sent tell shows on the tell channel too";
    EXPECT_NE(chat->pane.Lines().back().text.find(u"Bren"), std::u16string::npos) << "it names whom it went to";
    EXPECT_NE(chat->pane.Lines().back().text.find(u"back"), std::u16string::npos);
    // The general conversation stays selected (a new one is highlighted until the player picks
    // it); once the partner's is picked, the tells tab's pane follows its lines.
    EXPECT_EQ(tells->conversations->Selected(), tells->conversations->ConversationAt(0));
    EXPECT_TRUE(tells->conversations->FindByName(u"Bren")->highlighted);
    // Selecting the conversation comes before selecting the tab, so the tab already shows Bren's
    // lines when it comes to the front, and the general conversation's psst is not among them.
    ASSERT_TRUE(tells->conversations->SelectConversation(tells->conversations->FindByName(u"Bren")));
    ASSERT_TRUE(window->SelectTab(tells));
    EXPECT_EQ(TextOf(window->GetPaneText()).find(u"psst"), std::u16string::npos) << "the general conversation's line";
    EXPECT_NE(TextOf(window->GetPaneText()).find(u"back"), std::u16string::npos);
    router->DeliverTell({0, u"Bren", u"again", true});
    EXPECT_NE(TextOf(window->GetPaneText()).find(u"again"), std::u16string::npos) << "the pane follows the conversation";
    // The tells tab sends to its conversation's partner, after a line went too.
    EXPECT_EQ(window->GetSendState().SendChannel(), chatui::kTellChannel);
    EXPECT_EQ(window->GetSendState().TellTarget(), u"Bren");
    window->GetInputLine()->SetLiteralText(RefWString(u"hi"));
    // Sending must not move the window off the tell channel while the tells tab is in front, or
    // the second line typed to Bren would go somewhere else.
    window->SendInput();
    EXPECT_EQ(window->GetSendState().SendChannel(), chatui::kTellChannel);
    EXPECT_EQ(window->GetSendState().TellTarget(), u"Bren") << "the tells tab keeps its partner";
    // A chat tab brings back the channel it keeps.
    chat->sendChannel = chatui::kDefaultSendChannel;
    ASSERT_TRUE(window->SelectTab(chat));
    EXPECT_EQ(window->GetSendState().SendChannel(), chatui::kDefaultSendChannel);
}

TEST_F(ChatWindowElement, theSpecialTabIsTheTellsTabAddedOnceToTheInputWindowOnlyRemovedAndFedByEntity)
{
    auto counting = std::make_unique<chatui::CountingChatWindowManager>(6);
    // The plain pointer is taken before the move and used only while the manager is installed, to
    // read the tab count shared by both windows.
    chatui::CountingChatWindowManager* manager = counting.get();
    chatui::ChatWindowManager::Install(std::move(counting));
    ChatWindow* input = BuildWindow(true, ChatTabStrip::kClassId);
    ChatWindow* other = BuildWindow(false, ChatTabStrip::kClassId);
    ASSERT_TRUE(input != nullptr && other != nullptr);
    // The input window keeps its last tab: a chat tab beside the special one lets it go.
    if (input->GetTabs()->Count() == 0) {
        ASSERT_NE(input->GetTabs()->AddDefaultTab(), nullptr);
    }
    const std::size_t before = input->GetTabs()->Count();
    EXPECT_FALSE(input->HasSpecialTab());
    // Asked of the second window first, so the refusal comes from the window not being the input
    // window and not from a special tab that exists elsewhere.
    EXPECT_FALSE(other->AddSpecialTab()) << "only the input window takes one";
    ASSERT_TRUE(input->AddSpecialTab());
    EXPECT_FALSE(input->AddSpecialTab()) << "one special tab a window";
    ASSERT_TRUE(input->HasSpecialTab());
    ASSERT_EQ(input->GetTabs()->Count(), before + 1);
    // The new tab is appended, so its index is the old count.
    chatui::ChatTabState* special = input->GetTabs()->TabAt(before);
    ASSERT_TRUE(special->tells && special->conversations != nullptr);
    EXPECT_EQ(special->name.GetToken(), chatui::kTellsTabNameToken);

    // A message of a named entity opens that partner's conversation (auto-create on); one of an
    // entity that is gone falls to the general conversation.
    WorldEntity* sender = entities.Make(0x50000077);
    StringInfo name;
    name.SetLiteral(RefWString(u"Cara"), false);
    // The name is a property of the sending entity, and the conversation is found through it; the
    // id is kept in partnerId beside it. The name must be set before the message is delivered.
    PropertyValue nameValue(852);
    nameValue.SetStringInfo(name);
    ASSERT_TRUE(EntityProperties::Set(sender, nameValue));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), ChatWindow::kAutoCreateTellOption, true));
    StringInfo text;
    text.SetLiteral(RefWString(u"over here"), false);
    // The result is the number of tabs that took the message: 1 for the window with the special
    // tab, 0 for the one without.
    EXPECT_EQ(input->DeliverToSpecialTabs(0x50000077, text), 1);
    EXPECT_EQ(other->DeliverToSpecialTabs(0x50000077, text), 0) << "a window without one takes nothing";
    chatui::TellConversation* cara = special->conversations->FindByName(u"Cara");
    ASSERT_NE(cara, nullptr);
    EXPECT_EQ(cara->partnerId, 0x50000077u);
    EXPECT_EQ(cara->pane.Lines().size(), 1u);
    EXPECT_EQ(input->DeliverToSpecialTabs(0x50000077, text), 1);
    EXPECT_EQ(cara->pane.Lines().size(), 2u) << "the same partner's conversation again";

    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), ChatWindow::kTellsTabOption, true));
    // Read just before the removal, so the later comparison measures this one close and does not
    // depend on how many tabs the two windows began with.
    const int tabsCounted = manager->TabCount();
    ASSERT_TRUE(input->CloseTellsTab());
    EXPECT_FALSE(input->HasSpecialTab());
    EXPECT_FALSE(input->CloseTellsTab()) << "nothing left to remove";
    EXPECT_EQ(input->GetTabs()->Count(), before);
    EXPECT_EQ(manager->TabCount(), tabsCounted - 1) << "the shared tab count gives the tab back";
    bool option = false;
    EXPECT_TRUE(EntityProperties::InqBoolWithClassFallback(GetLocalPlayerEntity(), ChatWindow::kTellsTabOption, option) &&
                option)
        << "the player's option is not rewritten by a removal";

    // With the special tab the input window's only tab, it stays (the window keeps its last tab)
    // and only its conversations end.
    ASSERT_TRUE(input->AddSpecialTab());
    // Closes from the front until only the special tab remains. The ASSERT leaves the test when a
    // close is refused, so the loop cannot run for ever.
    while (input->GetTabs()->Count() > 1)
        ASSERT_TRUE(input->GetTabs()->CloseTab(input->GetTabs()->TabAt(0)));
    EXPECT_TRUE(input->CloseTellsTab());
    EXPECT_TRUE(input->HasSpecialTab());
    // Even the general conversation is gone from the tab that stays, so its list of conversations
    // may be empty and index 0 cannot be taken for granted.
    EXPECT_EQ(input->GetTabs()->TabAt(0)->conversations->Count(), 0u);
}

TEST_F(ChatWindowElement, aTabNameWiderThanItsTabShowsTheShortCaption)
{
    UIElement* built = kit.World().Build(uitest::MakeDesc(0x790, 16, 0, 0, 40, 16));
    UIElement_Text* item = AsTextElement(built);
    ASSERT_NE(item, nullptr);
    // Six pixels a character: seven fit the tab.
    Font* font = texttest::MakeFixedFont();
    item->SetFormatFont(0, font);
    item->SetFormatFont(1, font);
    item->SetLiteralText(RefWString(u"A very long tab name that cannot fit"));
    // The long name needs over 200 pixels at six a character and the tab has 40. The name itself
    // is not shortened; the short caption is put in as the suffix property, and the result tells
    // that it was.
    EXPECT_TRUE(ChatTabStrip::FitCaption(*item));
    StringInfo caption;
    ASSERT_TRUE(item->GetStringInfoProperty(textprop::kSuffix, caption));
    EXPECT_EQ(caption.GetToken(), chatui::kShortCaptionToken);
    item->SetLiteralText(RefWString(u"Say"));
    // The suffix from the long name must go again when a short one follows. An absent property and
    // an empty one both count as gone.
    EXPECT_FALSE(ChatTabStrip::FitCaption(*item));
    EXPECT_TRUE(!item->GetStringInfoProperty(textprop::kSuffix, caption) || caption.IsEmpty()) << "a name that fits";
    item->SetLiteralText(RefWString(u"Trade"));
    EXPECT_FALSE(ChatTabStrip::FitCaption(*item));
    // MakeFixedFont hands over a reference that belongs to the test, so it has to be released here
    // in addition to whatever the element holds.
    font->Release();
}

TEST_F(ChatWindowElement, theNameDialogAsksForTheTabsNewNameAndGivesTheAnswer)
{
    StringInfo current;
    current.SetRawLiteral(RefWString(u"General"));
    PropertyCollection request;
    chatui::MakeRenameDialogRequest(current, request);
    std::uint32_t kind = 0;
    EXPECT_TRUE(request.GetEnum(dialogprop::kKind, kind) && kind == chatui::kNameDialogKind);
    std::int32_t limit = 0;
    EXPECT_TRUE(request.GetInt(dialogprop::kPromptMaxLength, limit) && limit == 20);
    std::u16string name;
    // The request itself can be read as an answer, because the current name is stored under the
    // same property in which the dialog returns the typed one. The field therefore opens with the
    // old name in it.
    ASSERT_TRUE(chatui::ReadNameDialogAnswer(request, name));
    EXPECT_EQ(name, u"General");
    EXPECT_FALSE(chatui::ReadNameDialogAnswer(PropertyCollection(), name)) << "no answer";
}

// The pane keeps every line of its list and pages through them by its height, wrapped lines and
// all: a listing longer than the pane (once only its last wrapped row could be seen) reads page by
// page; a view paged up keeps its lines while new ones come, one at the newest follows them.
TEST_F(ChatWindowElement, thePanePagesThroughWrappedLinesKeepsAPagedViewAndFollowsAtTheNewest)
{
    // Three rows are visible. The text below fills 1 + 9 + 1 = 11 rows, so the lowest scroll place
    // is 8 rows down, safely past the 6 that are asked for as proof of wrapping.
    constexpr std::int32_t kPaneRows = 3;
    ChatWindow* window = BuildWindow(true, 0, kPaneRows * texttest::kLineHeight);
    ASSERT_NE(window, nullptr);
    UIElement_Text* pane = window->GetPaneText();
    Font* font = texttest::MakeFixedFont();
    pane->SetFormatFont(0, font);
    pane->SetFormatFont(1, font);
    EXPECT_FALSE(window->HandleCommand(ChatWindow::kCommandPageUp)) << "nothing to page through";
    // Fifty glyphs a row: the listing wraps into nine rows.
    std::u16string listing = u"Places:";
    for (int i = 0; i < 80; ++i) listing += u" Camp";
    router->Deliver({0x10, u"first line"});
    router->Deliver({0x10, listing});
    router->Deliver({0x10, u"after the listing"});
    // No frame is drawn in a test, so the lines are laid out by hand before heights and scroll
    // places are read.
    pane->LayoutLines();
    const std::int32_t bottom = pane->GetContentHeight() - pane->GetHeight();
    ASSERT_GT(bottom, 6 * texttest::kLineHeight) << "the listing did not wrap";
    EXPECT_EQ(pane->GetScrollY(), bottom) << "the view stands at the newest line";
    // The window counts its scroll from the newest line, so 0 means the bottom, while GetScrollY
    // counts from the top. The two run in opposite directions.
    EXPECT_EQ(window->GetPaneScroll(), 0u);
    EXPECT_EQ(TextOf(pane).substr(0, 10), u"first line") << "the pane keeps its history";

    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandPageUp));
    const std::int32_t paged = pane->GetScrollY();
    EXPECT_LT(paged, bottom);
    EXPECT_GE(paged, bottom - pane->GetHeight()) << "a page is at most the pane's height";
    // The content grows below the view. Measured from the top, the place must stay the same; a
    // distance kept from the bottom would push the lines being read upwards.
    router->Deliver({0x10, u"a line while paged up"});
    pane->LayoutLines();
    EXPECT_EQ(pane->GetScrollY(), paged) << "a paged view keeps its lines";
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandFirstLine));
    EXPECT_EQ(pane->GetScrollY(), 0);
    // Paging up at the top still counts as handled, unlike on a pane with nothing to page, where
    // the command returned false.
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandPageUp));
    EXPECT_EQ(pane->GetScrollY(), 0) << "never above the first line";
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandPageDown));
    EXPECT_GT(pane->GetScrollY(), 0);
    // Paging down from the top passes every row of the listing on its way to the newest line.
    int pages = 1;
    while (window->GetPaneScroll() > 0 && pages < 20) {
        ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandPageDown));
        ++pages;
    }
    EXPECT_GE(pages, 3) << "the listing took less than the pages its rows need";
    EXPECT_EQ(window->GetPaneScroll(), 0u);
    // Being back at 0 must switch following on again, so this line moves the view along where the
    // one sent while paged up did not.
    router->Deliver({0x10, u"the newest"});
    pane->LayoutLines();
    EXPECT_EQ(pane->GetScrollY(), pane->GetContentHeight() - pane->GetHeight()) << "at the newest the view follows";
    font->Release();
}

// Lines are laid into the pane as they come and the oldest leaves it as the line limit drops it:
// the pane's text is always its list's lines, in order, however many came and went.
TEST_F(ChatWindowElement, thePaneTextFollowsItsListThroughTheLineLimitAndTabChanges)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    // Computes the expected pane text from the list independently, so a pane that forgot to drop
    // its oldest line or lost a line break would differ.
    const auto joined = [&] {
        std::u16string all;
        for (const chatui::ChatPaneLine& line : window->GetTextLines()) {
            if (!all.empty()) all += u'\n';
            all += line.text;
        }
        return all;
    };
    const int total = chatui::kDefaultChatPaneLines + 5;
    for (int i = 0; i < total; ++i) router->Deliver({0x10, u"line " + platform::Utf8ToUtf16Lossy(std::to_string(i))});
    ASSERT_EQ(window->GetTextLines().size(), static_cast<std::size_t>(chatui::kDefaultChatPaneLines));
    EXPECT_EQ(window->GetTextLines().front().text, u"line 5");
    EXPECT_EQ(TextOf(window->GetPaneText()), joined()) << "the pane's text left its list";
}

// The recall commands walk the sent lines back into the input line, the newest first; a tell
// begins only for a name, and a reply with no tell to answer leaves the input as it was.
TEST_F(ChatWindowElement, recallPutsEarlierSentLinesBackIntoTheInputAndATellNeedsAName)
{
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->HandleCommand(ChatWindow::kCommandRecallOlder)) << "nothing sent yet";
    for (const char16_t* line : {u"first", u"second"}) {
        window->GetInputLine()->SetLiteralText(RefWString(line));
        window->SendInput();
    }
    const auto input = [&] { return TextOf(window->GetInputLine()); };
    EXPECT_EQ(input(), u"");
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandRecallOlder));
    EXPECT_EQ(input(), u"second");
    // Six is the length of "second". With the caret there, the player can go on typing at the end
    // of the recalled line.
    EXPECT_EQ(window->GetInputLine()->GetCaret(), 6u) << "the caret at the recalled line's end";
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandRecallOlder));
    EXPECT_EQ(input(), u"first");
    // Either outcome is accepted at the oldest line: a refusal, or the same line once more. The
    // scripted router takes the second way, since its clamp returns "first" again. Only a
    // different text in the input is a failure.
    EXPECT_FALSE(window->HandleCommand(ChatWindow::kCommandRecallOlder) && input() != u"first") << "no line before the first";
    ASSERT_TRUE(window->HandleCommand(ChatWindow::kCommandRecallNewer));
    EXPECT_EQ(input(), u"second");
    ChatWindow* side = BuildWindow(false);
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->Recall(1, false, false)) << "only the window with the input row recalls";
    delete side;

    window->GetInputLine()->SetLiteralText(RefWString(u"kept"));
    // The empty name is refused before the input is touched. The reply command below also leaves
    // the text alone but reports itself as handled, so the two are told apart by their results.
    EXPECT_FALSE(window->BeginTell(u""));
    EXPECT_EQ(input(), u"kept") << "an empty name leaves the input";
    EXPECT_TRUE(window->HandleCommand(ChatWindow::kCommandReply));
    EXPECT_EQ(input(), u"kept") << "no tell partner: nothing to reply to";
}

// With the player's time stamp option on, a line shows the time of day before it, stamped once as
// it arrives; lines that came before the option keep their text.
TEST_F(ChatWindowElement, withThePlayersTimeStampOptionALineShowsTheTimeOfDayBeforeIt)
{
    LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    stringtable_test::FakeServices texts;
    texts.grammar = &english;
    SetStringTableServices(&texts);
    LanguageGrammar::Install(&english);
    constexpr std::uint32_t kTable = 0x2500004D;
    // The window asks for its texts by the key kChatTabTexts, and the fake services lead that key
    // to this table. Without the mapping no time stamp text could be found.
    texts.mapped[chatui::kChatTabTexts] = kTable;
    StringTableEntry& stamp = texts.Table(kTable).AddEntry(ChatWindow::kTimestampToken);
    // Pieces and variables alternate, beginning and ending with a piece, so two variables need
    // three pieces: "[" time "] " text and an empty end. The order in which the variables are
    // added is the order in which they appear.
    for (const char16_t* piece : {u"[", u"] ", u""}) stamp.pieces.Add(RefWString(piece));
    stamp.variableHashes.Add(ChatWindow::kTimestampTimeVariable);
    stamp.variableHashes.Add(ChatWindow::kTimestampTextVariable);
    {
        ChatWindow* window = BuildWindow(true);
        ASSERT_NE(window, nullptr);
        router->Deliver({0x10, u"Guide: before"});
        PropertyValue option(ChatWindow::kTimestampOption);
        option.SetBool(true);
        ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), option));
        router->Deliver({0x10, u"Guide: after"});
        const auto& lines = window->GetTextLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, u"Guide: before");
        const std::u16string& stamped = lines[1].text;
        // The time itself cannot be known, so only the shape is checked. In "[hh:mm:ss] " the
        // bracket is at 0, the first colon at 3 and the closing bracket at 9, which holds only if
        // every part has two digits.
        ASSERT_EQ(stamped.size(), std::u16string(u"[hh:mm:ss] Guide: after").size()) << platform::Utf16ToUtf8Lossy(stamped);
        EXPECT_EQ(stamped.front(), u'[');
        EXPECT_EQ(stamped.substr(3, 1), u":");
        EXPECT_EQ(stamped.substr(9), u"] Guide: after");
        EXPECT_NE(TextOf(window->GetPaneText()).find(stamped), std::u16string::npos) << "the pane shows the stamped line";
        // The window goes before the grammar and the text services are taken away, since both are
        // locals of this test and must not be reached by a window that is still alive.
        delete window;
    }
    LanguageGrammar::Uninstall();
    SetStringTableServices(nullptr);
}

// A player whose id marks a developer sees the game clock's seconds before the time of day as
// well, through the game clock's own text; turning the mark off (0x1000195C) brings the plain
// time stamp back.
TEST_F(ChatWindowElement, aDevelopersTimeStampsCarryTheGameClockUntilTheMarkIsOff)
{
    LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    stringtable_test::FakeServices texts;
    texts.grammar = &english;
    SetStringTableServices(&texts);
    LanguageGrammar::Install(&english);
    constexpr std::uint32_t kTable = 0x2500004D;
    constexpr PropertyID kMarkOff = 0x1000195C;
    if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(kMarkOff) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kMarkOff, PropertyType::Bool));
    texts.mapped[chatui::kChatTabTexts] = kTable;
    StringTableEntry& plain = texts.Table(kTable).AddEntry(ChatWindow::kTimestampToken);
    // The plain text is needed as well as the one with the clock, because the second line is
    // stamped after the mark has been turned off.
    for (const char16_t* piece : {u"[", u"] ", u""}) plain.pieces.Add(RefWString(piece));
    plain.variableHashes.Add(ChatWindow::kTimestampTimeVariable);
    plain.variableHashes.Add(ChatWindow::kTimestampTextVariable);
    StringTableEntry& clocked = texts.Table(kTable).AddEntry(ChatWindow::kGameClockTimestampToken);
    // Three variables need four pieces: "<" clock "|" time "> " text and an empty end. The marks
    // differ from those of the plain text, so the first character of a line already shows which
    // entry made it.
    for (const char16_t* piece : {u"<", u"|", u"> ", u""}) clocked.pieces.Add(RefWString(piece));
    clocked.variableHashes.Add(ChatWindow::kTimestampClockVariable);
    clocked.variableHashes.Add(ChatWindow::kTimestampTimeVariable);
    clocked.variableHashes.Add(ChatWindow::kTimestampTextVariable);
    // A player id of kind 2 whose flag byte has flag 1.
    WorldEntity* developer = entities.Make(0x0200020000000007ull);
    // This player replaces the one from SetUp before the window is built, and the option has to be
    // set on it anew, since options belong to the entity.
    entities.SetLocalPlayer(developer);
    PropertyValue option(ChatWindow::kTimestampOption);
    option.SetBool(true);
    ASSERT_TRUE(EntityProperties::Set(developer, option));
    {
        ChatWindow* window = BuildWindow(true);
        ASSERT_NE(window, nullptr);
        router->Deliver({0x10, u"Guide: clocked"});
        // Set while the window lives, between two lines. The next line is already plain, so the
        // mark is looked at for each line, and the line stamped before keeps its clock.
        PropertyValue markOff(kMarkOff);
        markOff.SetBool(true);
        ASSERT_TRUE(EntityProperties::Set(developer, markOff));
        router->Deliver({0x10, u"Guide: plain"});
        const auto& lines = window->GetTextLines();
        ASSERT_EQ(lines.size(), 2u);
        // No clock runs here: the game time is 0, thirteen characters wide.
        EXPECT_EQ(lines[0].text.substr(0, 15), u"<000000000.000|") << platform::Utf16ToUtf8Lossy(lines[0].text);
        // The opening mark and 13 characters of clock put the bar at 14, the time fills 15 to 22,
        // and the closing mark stands at 23.
        EXPECT_EQ(lines[0].text.substr(23), u"> Guide: clocked");
        EXPECT_EQ(lines[1].text.front(), u'[') << platform::Utf16ToUtf8Lossy(lines[1].text);
        EXPECT_EQ(lines[1].text.substr(9), u"] Guide: plain");
        delete window;
    }
    LanguageGrammar::Uninstall();
    SetStringTableServices(nullptr);
}

// The game's notices about a contact's state become lines of the owner channel: the record alone
// only when its state is not the one told since the last line, with a name always; a player of
// every entity type reads the state too.
TEST_F(ChatWindowElement, aContactsStateNoticeTellsTheContactOnceUntilAnotherLineAndNamesTheStateToEveryType)
{
    LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    stringtable_test::FakeServices texts;
    texts.grammar = &english;
    SetStringTableServices(&texts);
    LanguageGrammar::Install(&english);
    constexpr std::uint32_t kTable = 0x2500004D;
    texts.mapped[chatui::kChatTabTexts] = kTable;
    StringTableEntry& nameOnly = texts.Table(kTable).AddEntry(ChatWindow::kContactNameOnlyToken);
    // The two entries end in different words, so the shown line tells which was used. Only the
    // name is filled in; the state variable is left out of the second entry because the words
    // alone are enough to tell.
    for (const char16_t* piece : {u"", u" is about"}) nameOnly.pieces.Add(RefWString(piece));
    nameOnly.variableHashes.Add(ChatWindow::kContactNameVariable);
    StringTableEntry& withState = texts.Table(kTable).AddEntry(ChatWindow::kContactStateToken);
    for (const char16_t* piece : {u"", u" changed"}) withState.pieces.Add(RefWString(piece));
    withState.variableHashes.Add(ChatWindow::kContactNameVariable);
    {
        // Declared before the window, so the window finds the notice sources when it registers and
        // is destroyed before they are.
        NoticeTestSources notices;
        ChatWindow* window = BuildWindow(true);
        ASSERT_NE(window, nullptr);
        const auto literal = [](const char16_t* text) {
            StringInfo info;
            info.SetLiteral(RefWString(text), true);
            return info;
        };
        PlayerPropertyRecord contact;
        ASSERT_TRUE(contact.SetName(literal(u"Dax")));
        ASSERT_TRUE(contact.SetEnum(PlayerPropertyRecord::kChatEnum, 2));
        ECM_Game43::SendNotice_10000102(&contact);
        // The same record with an unchanged state adds nothing. The notice with an alias speaks
        // each time, and the record alone is silent after it too, as the state was told already.
        ECM_Game43::SendNotice_10000102(&contact);
        StringInfo alias = literal(u"Daxie");
        ECM_Game43::SendNotice_10000082(&contact, &alias);
        ECM_Game43::SendNotice_10000102(&contact);
        // Another line in between makes the contact's state worth telling again, so the same
        // notice that was silent above now gives "Dax is about".
        router->Deliver({0x10, u"Guide: between"});
        ECM_Game43::SendNotice_10000102(&contact);
        PropertyValue types(294);
        // The player's entity type property chooses the text. Unset, the player gets the name
        // only; with all types set, the next notice uses the entry for the state, "Daxie changed".
        types.SetEnum(ChatWindow::kAllEntityTypes);
        ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), types));
        ECM_Game43::SendNotice_10000082(&contact, &alias);
        std::vector<std::u16string> shown;
        for (const auto& line : window->GetTextLines()) {
            shown.push_back(line.text);
            // Lines made from notices carry the owner channel, and the ordinary line keeps its
            // own. A tab's filter and the line's colour both depend on this value.
            EXPECT_EQ(line.channel, line.text == u"Guide: between" ? 0x10u : chatui::kOwnerNoticeChannel);
        }
        EXPECT_EQ(shown, (std::vector<std::u16string>{u"Dax is about", u"Daxie is about", u"Guide: between",
                                                      u"Dax is about", u"Daxie changed"}));
        delete window;
    }
    LanguageGrammar::Uninstall();
    SetStringTableServices(nullptr);
}

TEST_F(ChatWindowElement, aPaneShorterThanItsLinesShowsTheNewestLineAtItsFoot)
{
    // Two lines of the fixed font fit the pane; the third has to push the first out of view.
    ChatWindow* window = BuildWindow(true, 0, 2 * texttest::kLineHeight + 4);
    ASSERT_NE(window, nullptr);
    UIElement_Text* pane = window->GetPaneText();
    Font* font = texttest::MakeFixedFont();
    pane->SetFormatFont(0, font);
    pane->SetFormatFont(1, font);
    int delivered = 0;
    for (const char16_t* line : {u"Guide: first", u"Tester: second", u"Tester: third"}) {
        router->Deliver({0x10, line});
        ++delivered;
        pane->LayoutLines();
        // Holds after each line, including the first, when the content is still lower than the
        // view. It says that the content's lower edge is never below the view's.
        EXPECT_GE(pane->GetScrollY() + pane->GetHeight(), pane->GetContentHeight())
            << "the newest line is out of view after line " << delivered;
    }
    EXPECT_GT(pane->GetScrollY(), 0) << "the view stayed on the first line";
    font->Release();
}

// A world without live entities that can name any piece of data, so a link can only come from the
// data id and never from an entity id.
class NamingLinkWorld final : public chatui::ChatLinkWorld {
public:
    bool IsLiveEntity(std::uint64_t) override { return false; }
    std::uint32_t EntityDescription(std::uint64_t) override { return 0; }
    std::uint32_t DefaultNameKind(std::uint64_t) override { return 0; }
    bool EntityName(std::uint64_t, std::uint32_t, StringInfo&) override { return false; }
    bool DataName(std::uint32_t, std::uint32_t, StringInfo& out) override
    {
        out.SetRawLiteral(RefWString(u"Sword"));
        return true;
    }
};

TEST_F(ChatWindowElement, takesLinkRequestsOnlyAsPrimaryAndWithinTheInputsLimit)
{
    NamingLinkWorld world;
    const PropertyValue none;
    ChatWindow* side = BuildWindow(false);
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->OnLinkRequest(world, 0, 0x70000010, none, 0));
    delete side;
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    QuietRouterInput quiet;
    UIInputRouter input(kit.World().Manager(), quiet);
    kit.World().Manager().SetWindowing(&input);
    // Without its string table the link does not render, and nothing goes in.
    EXPECT_FALSE(window->OnLinkRequest(world, 0, 0x70000010, none, 0));
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(textprop::kMaxLength) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(textprop::kMaxLength, PropertyType::Int));
    PropertyValue limit(textprop::kMaxLength);
    // Eight characters at most. "abcd" with "Sword" would be 9 and is refused as a whole, not cut;
    // "abc" with "Sword" is exactly 8 and goes in, which puts the caret at 8.
    ASSERT_TRUE(limit.SetInt(8));
    window->GetInputLine()->ApplyProperty(limit);
    StringInfo link;
    link.SetRawLiteral(RefWString(u"Sword"));
    window->GetInputLine()->SetLiteralText(RefWString(u"abcd"));
    EXPECT_FALSE(window->AppendToInput(link)) << "past the limit";
    EXPECT_EQ(TextOf(window->GetInputLine()), u"abcd");
    window->GetInputLine()->SetLiteralText(RefWString(u"abc"));
    EXPECT_TRUE(window->AppendToInput(link));
    EXPECT_EQ(TextOf(window->GetInputLine()), u"abcSword");
    EXPECT_EQ(window->GetInputLine()->GetCaret(), 8u) << "the caret after the link";
    EXPECT_TRUE(window->InputHasFocus()) << "the player goes on typing after the link";
    kit.World().Manager().SetWindowing(nullptr);
}

// The windows' layout as the chat window manager's host: each request builds the next window of
// the list (primary or not); the fixture's world owns them.
class ChatWindowsHost final : public UIMessageHandlerBase {
public:
    explicit ChatWindowsHost(std::function<UIElement*()> next) : m_next(std::move(next)) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID) override { return m_next(); }
    UIElement* CreateElementFromLayout(DID, UIElementID) override { return nullptr; }
    // Clears the caller's pointer but destroys nothing, because the window still belongs to the
    // fixture's world, which will destroy it.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    std::function<UIElement*()> m_next;
};

// A reply target reported to the manager (a selected tab's channel, a tell conversation's
// partner) becomes what the primary window sends on next; a window that is not primary keeps
// its own, and channel 0 changes nothing.
TEST_F(ChatWindowElement, theReplyTargetReportedToTheManagerIsWhereThePrimaryWindowSendsNext)
{
    // The first window asked for is the primary one and each later one is not. Changing the flag
    // inside the host makes the order of the CreateWindow calls decide.
    bool nextPrimary = true;
    ChatWindowsHost host([&] {
        ChatWindow* window = BuildWindow(nextPrimary);
        nextPrimary = false;
        return window;
    });
    GameChatWindowManager manager(&host);
    ChatWindow* primary = manager.CreateWindow(0);
    ChatWindow* other = manager.CreateWindow(0);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(primary->IsPrimary());
    ASSERT_FALSE(other->IsPrimary());
    // The manager is reached here through the installed instance, the same way by which tabs and
    // conversations report, although the test never installs one itself.
    chatui::ChatWindowManager* link = chatui::ChatWindowManager::Get();
    ASSERT_NE(link, nullptr);

    link->SetReplyTarget(chatui::kTellChannel, u"Bren");
    EXPECT_EQ(primary->GetSendState().SendChannel(), chatui::kTellChannel);
    EXPECT_EQ(primary->GetSendState().TellTarget(), u"Bren");
    EXPECT_EQ(other->GetSendState().SendChannel(), 0u) << "a window that is not primary sends nothing";
    EXPECT_TRUE(other->GetSendState().TellTarget().empty());

    // The name has to be ignored along with the channel. Taking Ash while the tell channel stayed
    // would send the next tell to the wrong player.
    link->SetReplyTarget(0, u"Ash");
    EXPECT_EQ(primary->GetSendState().SendChannel(), chatui::kTellChannel);
    EXPECT_EQ(primary->GetSendState().TellTarget(), u"Bren") << "channel 0 is no target";
    // A channel that is no tell clears the partner, so no old name is left over for a later tell.
    link->SetReplyTarget(chatui::kDefaultSendChannel, u"");
    EXPECT_EQ(primary->GetSendState().SendChannel(), chatui::kDefaultSendChannel);
    EXPECT_TRUE(primary->GetSendState().TellTarget().empty());
}

} // namespace chat_window_test

namespace chat_window_test {

// One live entity (0x77, named "Rock") whose description gives its own link.
class OneEntityLinkWorld final : public chatui::ChatLinkWorld {
public:
    bool IsLiveEntity(std::uint64_t id) override { return id == kRock; }
    std::uint32_t EntityDescription(std::uint64_t id) override { return id == kRock ? 0x70000020 : 0; }
    std::uint32_t DefaultNameKind(std::uint64_t) override { return 1; }
    bool EntityName(std::uint64_t id, std::uint32_t, StringInfo& out) override
    {
        if (id != kRock) return false;
        out.SetRawLiteral(RefWString(u"Rock"));
        return true;
    }
    bool DataName(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    // Puts "Link " before the name it is given, so the text in the input proves that the entity's
    // name was found first and the description was then asked for the link.
    bool DescriptionLink(std::uint64_t, std::uint32_t, const StringInfo& name, StringInfo& out) override
    {
        RefWString text;
        name.GetText(text, false);
        out.SetRawLiteral(RefWString((u"Link " + std::u16string(text.CStr(), text.Length())).c_str()));
        return true;
    }
    static constexpr std::uint64_t kRock = 0x77;
};

TEST_F(ChatWindowElement, anElementDroppedOnTheInputLineOrALinkRequestPutsItsObjectsLinkThere)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(ChatWindow::kDraggedInstanceID) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(ChatWindow::kDraggedInstanceID, PropertyType::InstanceID));
    OneEntityLinkWorld world;
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    window->SetLinkWorld(&world);
    UIElement* dragged = kit.World().Build(uitest::MakeDesc(0x7A0, 14, 0, 0, 20, 20));
    ASSERT_NE(dragged, nullptr);
    const auto drop = [&](UIElement* target) {
        // The record sits on the stack and travels as an address in param1. That works because
        // HandleMessage is called directly and is finished with it before the lambda returns.
        UIDropRecord record{dragged, nullptr, target, false};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = window->GetInputLine();
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        window->HandleMessage(message);
    };
    // A kind-1 id is never linked as an entity, and it has no item data either.
    ASSERT_TRUE(dragged->SetInstanceIDProperty(ChatWindow::kDraggedInstanceID, 0x0100000000000077ull));
    drop(window->GetInputLine());
    EXPECT_EQ(TextOf(window->GetInputLine()), u"");
    ASSERT_TRUE(dragged->SetInstanceIDProperty(ChatWindow::kDraggedInstanceID, OneEntityLinkWorld::kRock));
    // The message is still addressed to the input line; only the target in the record differs. The
    // record decides, so a drop that was merely heard by the line puts nothing in.
    drop(nullptr);
    EXPECT_EQ(TextOf(window->GetInputLine()), u"") << "the record names no drop on the line";
    drop(window->GetInputLine());
    EXPECT_EQ(TextOf(window->GetInputLine()), u"Link Rock");
    // A link request the game hands the router reaches the primary window's input the same way.
    EXPECT_TRUE(router->RequestLink({OneEntityLinkWorld::kRock, 0, 0}));
    // The second link is appended straight after the first, with no space between them and without
    // replacing what was there.
    EXPECT_EQ(TextOf(window->GetInputLine()), u"Link RockLink Rock");
    EXPECT_FALSE(router->RequestLink({0x0500000000000077ull, 0, 0})) << "a kind-5 id without item data";
}

TEST_F(ChatWindowElement, theGamesLinkNoticePutsTheObjectsLinkIntoThePrimaryWindowsInputOnly)
{
    NoticeTestSources notices;
    OneEntityLinkWorld world;
    // Both windows are alive and have a link world, so the side window stays empty because it is
    // not primary and not because it could not build the link.
    ChatWindow* side = BuildWindow(false);
    ChatWindow* primary = BuildWindow(true);
    ASSERT_TRUE(side != nullptr && primary != nullptr);
    side->SetLinkWorld(&world);
    primary->SetLinkWorld(&world);
    PropertyValue extra;
    // As an item slot's link command fires it: the id in two halves, the data, the extra value, a kind.
    ECM_Game15::SendNotice_100002CD(static_cast<std::uint32_t>(OneEntityLinkWorld::kRock), 0, 0x70000020, &extra, 1);
    EXPECT_EQ(TextOf(primary->GetInputLine()), u"Link Rock");
    EXPECT_EQ(TextOf(side->GetInputLine()), u"");
    // The two halves make 0x0500000000000077: the first argument is the low half and the second
    // the high one, whose top byte is the kind.
    ECM_Game15::SendNotice_100002CD(0x77, 0x05000000, 0, nullptr, 1);
    EXPECT_EQ(TextOf(primary->GetInputLine()), u"Link Rock") << "a kind-5 id without item data links nothing";
    // After this only the side window is left. The notice must neither reach the destroyed window
    // nor fall back to one that is not primary.
    delete primary;
    ECM_Game15::SendNotice_100002CD(static_cast<std::uint32_t>(OneEntityLinkWorld::kRock), 0, 0x70000020, &extra, 1);
    EXPECT_EQ(TextOf(side->GetInputLine()), u"") << "a window gone no longer hears the notice";
    delete side;
}

TEST_F(ChatWindowElement, theInputRowsNewSizeFitsThePrimaryWindowsTabStripAgain)
{
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
    // Built with backdrops because that is what gives the window an input row, whose size message
    // is needed here.
    ChatWindow* window = BuildWindow(true, ChatTabStrip::kClassId, 160, true);
    ASSERT_NE(window, nullptr);
    ChatTabStrip* strip = window->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    const auto sized = [&](std::int32_t minimum, UIElement* target) {
        // The new minimum alone does not change the strip; it is used at the next fitting. The
        // width returned therefore tells whether the message caused one.
        EXPECT_TRUE(strip->SetIntProperty(uiprop::kMinWidth, minimum));
        UIMessage message;
        message.type = uimsg::kSizeChanged;
        message.target = target;
        window->HandleMessage(message);
        return strip->GetWidth();
    };
    UIElement* row = window->FindDescendant(kInputRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(sized(150, row), 150);
    // The minimum is already 170 at this point and the width still 150, so a message from the pane
    // did not fit the strip. The same minimum with the row as target gives 170.
    EXPECT_EQ(sized(170, window->GetPaneText()), 150) << "another element's size changes nothing";
    EXPECT_EQ(sized(170, row), 170);
}

// The list windows' close notices, in order.
class ListWindowCloses final : public ECM_Game06 {
public:
    // Registers on construction, so the notice sources must exist first; the test declares them in
    // that order. The notices are kept in the order in which they come.
    ListWindowCloses() { ECM_Game06::Subscribe(kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t window, std::int32_t) override { closed.push_back(static_cast<std::uint32_t>(window)); }
    std::vector<std::uint32_t> closed;
};

TEST_F(ChatWindowElement, anActivatedWindowTakesTheRecallsAndTheInputTakingTheKeyboardClosesTheListWindows)
{
    NoticeTestSources notices;
    ListWindowCloses closes;
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(4));
    chatui::ChatWindowManager& manager = *chatui::ChatWindowManager::Get();
    ChatWindow* primary = BuildWindow(true);
    ChatWindow* side = BuildWindow(false);
    ASSERT_TRUE(primary != nullptr && side != nullptr);
    primary->GetInputLine()->SetLiteralText(RefWString(u"earlier"));
    primary->SendInput();
    UIMessage activated;
    activated.type = uimsg::kActivated;
    activated.target = side;
    // The message alone is not enough. This window has no tab yet, so it neither becomes active
    // nor closes the list windows; the same message works once a tab exists.
    side->HandleMessage(activated);
    EXPECT_EQ(manager.GetActiveWindow(), nullptr) << "a window without a tab to show is not activated";
    EXPECT_TRUE(closes.closed.empty());
    ASSERT_NE(side->GetTabs(), nullptr);
    ASSERT_NE(side->GetTabs()->CreateTab(StringInfo(), 0x10), nullptr);
    side->HandleMessage(activated);
    EXPECT_EQ(manager.GetActiveWindow(), side->GetTabs());
    // Both list windows are closed on one activation, in this order, and the same pair is expected
    // again when the input takes the keyboard.
    const std::vector<std::uint32_t> lists{ChatWindow::kListWindow, ChatWindow::kSecondListWindow};
    EXPECT_EQ(closes.closed, lists);
    // A line has been sent and could be recalled, so the refusal is due only to another window
    // being active. Once this window is active again the same call gives "earlier".
    EXPECT_FALSE(primary->Recall(1, false, false)) << "the other window was activated since";
    EXPECT_EQ(TextOf(primary->GetInputLine()), u"");
    // The primary window's input taking the keyboard makes it the active one again.
    closes.closed.clear();
    kit.World().Manager().SetWindowing(nullptr);
    primary->FocusInput();
    EXPECT_EQ(manager.GetActiveWindow(), primary->GetTabs());
    EXPECT_EQ(closes.closed, lists);
    EXPECT_TRUE(primary->Recall(1, false, false));
    EXPECT_EQ(TextOf(primary->GetInputLine()), u"earlier");
    delete side;
    delete primary;
    // The manager keeps only a pointer to the active set, so a destroyed window has to clear it or
    // the next reader would follow it into freed memory.
    EXPECT_EQ(manager.GetActiveWindow(), nullptr) << "a window gone is no longer the active one";
}

// A manager that makes one new window for a torn-off tab.
class TearOffManager final : public chatui::CountingChatWindowManager {
public:
    TearOffManager() : CountingChatWindowManager(8) {}
    // Gives whatever the test has set, null at first, which stands for a window that could not be
    // made.
    chatui::ChatTabSet* OpenChatWindow() override { return window; }
    chatui::ChatTabSet* window = nullptr;
};

TEST_F(ChatWindowElement, aTabDraggedOntoAnotherWindowsStripMovesThereAndOneDroppedNowhereTearsOff)
{
    auto owned = std::make_unique<TearOffManager>();
    TearOffManager* manager = owned.get();
    chatui::ChatWindowManager::Install(std::move(owned));
    ChatWindow* primary = BuildWindow(true, ChatTabStrip::kClassId);
    ChatWindow* side = BuildWindow(false, ChatTabStrip::kClassId);
    ASSERT_TRUE(primary != nullptr && side != nullptr);
    chatui::ChatTabSet& from = *primary->GetTabs();
    chatui::ChatTabSet& to = *side->GetTabs();
    while (from.Count() < 2) ASSERT_NE(from.CreateTab(StringInfo(), 0x10), nullptr);
    ASSERT_NE(to.CreateTab(StringInfo(), 0x10), nullptr);
    // Kept to show that the very same tab object arrives in the other set, with its lines and
    // filter, and not a copy made from its name.
    chatui::ChatTabState* moving = from.TabAt(1);
    UIElement* dragged = kit.World().Build(uitest::MakeDesc(0x7B0, 16, 0, 0, 60, 16));
    ASSERT_NE(dragged, nullptr);
    const auto drop = [&](ChatWindow* hearing, std::int32_t index, UIElement* source, UIElement* target) {
        // The dragged element says which tab by its stored index, and the source strip says from
        // which window. Index 1 means a different tab in each window, so both are needed to find
        // it.
        ASSERT_TRUE(dragged->SetIntProperty(ChatTabStrip::kTabIndex, index));
        UIDropRecord record{dragged, source, target, false};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = hearing->GetTabStrip();
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        hearing->HandleMessage(message);
    };
    drop(side, 1, primary->GetTabStrip(), side->GetTabStrip());
    ASSERT_EQ(to.Count(), 2u);
    EXPECT_EQ(to.TabAt(1), moving) << "appended";
    EXPECT_EQ(from.Count(), 1u);
    // Torn off with no new window to take it, the tab stays.
    drop(side, 0, side->GetTabStrip(), nullptr);
    EXPECT_EQ(to.Count(), 2u);
    // With one, it moves there.
    chatui::ChatTabSet made(false);
    // The set is a local of the test and the manager only points at it. It has to outlive the drop
    // below, which moves the first tab into it and leaves the side window with one.
    manager->window = &made;
    drop(side, 0, side->GetTabStrip(), nullptr);
    EXPECT_EQ(to.Count(), 1u);
    EXPECT_EQ(made.Count(), 1u);
}

TEST_F(ChatWindowElement, aWholeWindowDroppedOnAStripGivesItAllItsTabsInOrderAndOneDroppedNowhereStaysOnScreen)
{
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(8));
    ChatWindow* primary = BuildWindow(true, ChatTabStrip::kClassId);
    ChatWindow* side = BuildWindow(false, ChatTabStrip::kClassId);
    ASSERT_TRUE(primary != nullptr && side != nullptr);
    chatui::ChatTabSet& to = *primary->GetTabs();
    chatui::ChatTabSet& from = *side->GetTabs();
    while (to.Count() < 1) ASSERT_NE(to.CreateTab(StringInfo(), 0x10), nullptr);
    while (from.Count() < 2) ASSERT_NE(from.CreateTab(StringInfo(), 0x10), nullptr);
    chatui::ChatTabState* first = from.TabAt(0);
    chatui::ChatTabState* second = from.TabAt(1);
    const std::size_t before = to.Count();
    const auto drop = [&](ChatWindow* hearing, ChatWindow* dragged, UIElement* target) {
        // The last field is true for a whole window, and the dragged element is then the window
        // itself, so no tab index is read from it.
        UIDropRecord record{dragged, dragged->GetTabStrip(), target, true};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = hearing->GetTabStrip();
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        return hearing->HandleMessage(message);
    };
    EXPECT_EQ(drop(primary, side, primary->GetTabStrip()), kUIHandledStop);
    ASSERT_EQ(to.Count(), before + 2);
    // The order of the tabs is kept, each one appended behind those already there. With one tab
    // before, the two arrive at 1 and 2.
    EXPECT_EQ(to.TabAt(before), first);
    EXPECT_EQ(to.TabAt(before + 1), second);
    EXPECT_EQ(from.Count(), 0u);
    EXPECT_FALSE(primary->DropWindow(*side, nullptr)) << "an empty window has nothing to give";
    // Moving a window's tabs into itself would take them from the list that is being added to, so
    // it is refused before anything moves.
    EXPECT_FALSE(primary->DropWindow(*primary, nullptr)) << "nor a window to itself";

    // Let go where no strip takes it, half off the screen's right and bottom edges.
    UIElementManager* elements = GetUIElementManager();
    ASSERT_NE(elements, nullptr);
    const auto width = static_cast<std::int32_t>(elements->GetScreenWidth());
    const auto height = static_cast<std::int32_t>(elements->GetScreenHeight());
    // Left starts at the screen's width less half the window and must come back to the width less
    // the whole window. The max with 0 covers a screen smaller than the window, where the left and
    // upper edges win.
    primary->SetPosition(width - primary->GetWidth() / 2, height - 10);
    drop(primary, primary, nullptr);
    EXPECT_EQ(primary->GetRect().left, std::max(width - primary->GetWidth(), 0));
    EXPECT_EQ(primary->GetRect().top, std::max(height - primary->GetHeight(), 0));
    primary->SetPosition(-40, -5);
    // The opposite side: negative places become 0, and the call reports that it had to move the
    // window.
    EXPECT_TRUE(primary->KeepOnScreen());
    EXPECT_EQ(primary->GetRect().left, 0);
    EXPECT_EQ(primary->GetRect().top, 0);
}

TEST_F(ChatWindowElement, theBackdropGoesToThePageAndForThePrimaryWindowToItsInputRowToo)
{
    constexpr DID kArt = 0x06000321;
    ChatWindow* side = BuildWindow(false, 0, 160, true);
    ChatWindow* primary = BuildWindow(true, 0, 160, true);
    ChatWindow* bare = BuildWindow(true);
    ASSERT_TRUE(side != nullptr && primary != nullptr && bare != nullptr);
    // A missing element and an element without an image both give InvalidDID, so a failed lookup
    // shows as a wrong id in the comparison instead of a crash.
    const auto imageOf = [](ChatWindow* window, UIElementID id) -> DID {
        UIElement* element = window->FindDescendant(id);
        return element != nullptr && element->GetMainImage() != nullptr ? element->GetMainImage()->GetImageId()
                                                                         : InvalidDID;
    };
    EXPECT_FALSE(side->SetBackdrop(InvalidDID));
    // The page of this window could be the only one to change, but the call refuses as a whole, so
    // a primary window never has art on one part and not on the other.
    EXPECT_FALSE(bare->SetBackdrop(kArt)) << "a primary window without its input row takes none";
    EXPECT_TRUE(side->SetBackdrop(kArt));
    EXPECT_EQ(imageOf(side, ChatWindow::kPageBackdropElement), kArt);
    EXPECT_TRUE(primary->SetBackdrop(kArt));
    EXPECT_EQ(imageOf(primary, ChatWindow::kPageBackdropElement), kArt);
    EXPECT_EQ(imageOf(primary, ChatWindow::kInputBackdropElement), kArt);
}

TEST_F(ChatWindowElement, aConversationListShowsAnEntryAConversationWhoseButtonsSelectAndClose)
{
    if (MasterProperty* table = MasterProperty::Get())
        for (PropertyID id : {TellConversationList::kListElement, TellConversationList::kPageContainer,
                              TellConversationEntry::kHighlightElement})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
    auto owned = std::make_unique<chatui::CountingChatWindowManager>(4);
    chatui::ChatWindowManager::Install(std::move(owned));
    constexpr UIElementID kHolder = 0x7C1, kListBox = 0x7C2, kPageBox = 0x7C3, kMark = 0x7C4;
    ElementDesc desc = uitest::MakeDesc(0x7C0, TellConversationList::kClassId, 0, 0, 200, 200);
    // The property names a holder here and the list box is its child, so GetList has to search
    // inside the named element. The fixture's own layout names the box directly, and both forms
    // must work.
    PropertyValue listId(TellConversationList::kListElement);
    listId.SetEnum(kHolder);
    desc.properties.Set(listId);
    PropertyValue pageId(TellConversationList::kPageContainer);
    pageId.SetEnum(kPageBox);
    desc.properties.Set(pageId);
    ElementDesc holder = uitest::MakeDesc(kHolder, 14, 0, 0, 80, 200);
    holder.AddChild(uitest::MakeDesc(kListBox, 7, 0, 0, 80, 200));
    desc.AddChild(holder);
    desc.AddChild(uitest::MakeDesc(kPageBox, 14, 80, 0, 120, 200));
    auto* list = dynamic_cast<TellConversationList*>(kit.World().Build(desc));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    ASSERT_NE(list->GetPageContainer(), nullptr);

    chatui::TellConversations conversations(u"General");
    conversations.AddConversation(u"Ash", 11, false, false);
    conversations.AddConversation(u"Bren", 12, false, false);
    UIElementID next = 0x7D0;
    // The function makes one entry for each conversation and is kept for later ones. Three entries
    // come from two added partners, since the general conversation is there from the start.
    list->SetConversations(&conversations, [&](const chatui::TellConversation&) {
        ElementDesc entry = uitest::MakeDesc(next++, TellConversationEntry::kClassId, 0, 0, 80, 16);
        entry.AddChild(uitest::MakeDesc(TellConversationEntry::kSelectButton, 9, 0, 0, 60, 16));
        entry.AddChild(uitest::MakeDesc(TellConversationEntry::kCloseButton, 9, 60, 0, 20, 16));
        entry.AddChild(uitest::MakeDesc(kMark, 14, 0, 0, 4, 4));
        PropertyValue mark(TellConversationEntry::kHighlightElement);
        mark.SetEnum(kMark);
        entry.properties.Set(mark);
        return kit.World().Build(entry);
    });
    ASSERT_EQ(list->GetList()->GetItemCount(), 3);
    const auto entryAt = [&](std::int32_t i) { return dynamic_cast<TellConversationEntry*>(list->GetList()->GetItem(i)); };
    ASSERT_NE(entryAt(2), nullptr);
    EXPECT_EQ(entryAt(2)->GetConversation()->partnerName, u"Bren");
    const auto press = [&](TellConversationEntry* entry, UIElementID button) {
        UIMessage message;
        message.type = TellConversationEntry::kMsgChildPressed;
        message.target = entry->FindDescendant(button);
        ASSERT_NE(message.target, nullptr);
        entry->HandleMessage(message);
    };
    const auto marked = [&](std::int32_t i) { return entryAt(i)->FindDescendant(kMark)->IsVisible(); };
    // The result tells whether an entry had to change, so a list that rebuilt itself on each call
    // would fail here.
    EXPECT_FALSE(list->Refresh()) << "nothing changed";
    // A line for a conversation not selected shows its entry's highlight.
    conversations.RouteTell(12, u"Bren", u"hi", true, false);
    EXPECT_TRUE(list->Refresh());
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(1));
    press(entryAt(2), TellConversationEntry::kSelectButton);
    EXPECT_EQ(conversations.Selected(), conversations.FindByName(u"Bren"));
    EXPECT_EQ(list->GetList()->GetCurrentItem(), entryAt(2));
    list->Refresh();
    EXPECT_FALSE(marked(2)) << "the selected conversation's highlight goes";
    press(entryAt(2), TellConversationEntry::kCloseButton);
    EXPECT_EQ(conversations.Count(), 2u);
    EXPECT_EQ(list->GetList()->GetItemCount(), 2) << "the closed conversation's entry is gone";
    // The closed conversation was the selected one, so the selection has to move, or it would
    // point at a conversation that no longer exists.
    EXPECT_EQ(conversations.Selected(), conversations.ConversationAt(0)) << "the first remaining one is selected";
    // The list only points at the conversations, which are a local of this test and go before the
    // fixture's world does. Detaching removes the entries that refer to them.
    list->SetConversations(nullptr, nullptr);
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
}

// The tells tab's page is its conversation list, made from the layouts the data names: the tab's
// element names the list's layout, the list's box the entries'. An entry a conversation, in order,
// with its partner's name; a press on an entry's button shows that conversation's lines and
// sends to its partner. Another tab hides the list, and the list goes with its tab.
TEST_F(ChatWindowElement, theTellsTabShowsItsConversationListAndAPressedEntryShowsItsConversation)
{
    uitest::LayoutTable layouts;
    ChatWindow* window = BuildWindowWithConversationList(layouts);
    ASSERT_NE(window, nullptr);
    chatui::ChatTabSet& tabs = *window->GetTabs();
    chatui::ChatTabState* tells = tabs.TabAt(0);
    ASSERT_TRUE(tells != nullptr && tells->tells);
    EXPECT_NE(window->GetConversationList(), nullptr) << "the tells tab, restored first, shows its list";
    EXPECT_TRUE(tells->conversations->CanAddConversation()) << "the list box gives the tab its capacity";
    chatui::ChatTabState* chat = tabs.CreateTab(StringInfo(), chatui::kTellChannel);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(window->SelectTab(chat));
    EXPECT_NE(window->GetConversationList(), nullptr) << "the list stays while its tab is behind another";
    // Taken while the chat tab is in front, when GetPaneText gives the window's own pane. With the
    // tells tab in front the same call gives the text in the list's page, so the two can be
    // compared later.
    UIElement_Text* own = window->GetPaneText();
    // A tell while the list is hidden: it shows the new conversation when its tab shows again.
    router->DeliverTell({0, u"Bren", u"yo", true});

    ASSERT_TRUE(window->SelectTab(tells));
    TellConversationList* shown = window->GetConversationList();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetList(), nullptr);
    EXPECT_EQ(shown->GetParent(), own->GetParent()) << "in the window's page container";
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(own->IsVisible()) << "the list's page shows the lines instead";
    // The pane moves to the text inside the list's page. Whoever keeps the result of GetPaneText
    // over a change of tabs holds the wrong element.
    EXPECT_EQ(window->GetPaneText(), shown->GetPageContainer()->FindDescendant(kListText));
    const auto entryAt = [&](std::int32_t i) { return dynamic_cast<TellConversationEntry*>(shown->GetList()->GetItem(i)); };
    const auto caption = [&](std::int32_t i) {
        return TextOf(AsTextElement(entryAt(i)->FindDescendant(TellConversationEntry::kSelectButton)));
    };
    ASSERT_EQ(shown->GetList()->GetItemCount(), 2);
    ASSERT_TRUE(entryAt(0) != nullptr && entryAt(1) != nullptr);
    EXPECT_EQ(caption(1), u"Bren");
    EXPECT_FALSE(entryAt(0)->FindDescendant(TellConversationEntry::kCloseButton)->IsVisible())
        << "the general conversation cannot be closed";
    EXPECT_TRUE(entryAt(1)->FindDescendant(TellConversationEntry::kCloseButton)->IsVisible());
    EXPECT_EQ(TextOf(window->GetPaneText()).find(u"yo"), std::u16string::npos) << "the general conversation shows";

    // A press on Bren's entry: the page shows Bren's lines, the window sends to Bren.
    UIMessage press;
    press.type = TellConversationEntry::kMsgChildPressed;
    press.target = entryAt(1)->FindDescendant(TellConversationEntry::kSelectButton);
    // One press changes three things together: the selected conversation, the lines in the page
    // and the partner the window sends to. If one lagged behind, a line could go to someone other
    // than the player on view.
    entryAt(1)->HandleMessage(press);
    EXPECT_EQ(tells->conversations->Selected(), tells->conversations->FindByName(u"Bren"));
    EXPECT_NE(TextOf(window->GetPaneText()).find(u"yo"), std::u16string::npos);
    EXPECT_EQ(window->GetSendState().SendChannel(), chatui::kTellChannel);
    EXPECT_EQ(window->GetSendState().TellTarget(), u"Bren");
    // A new partner gets an entry at once, in order of names.
    router->DeliverTell({0, u"Ada", u"hello", true});
    // Ada is put before Bren, so Bren's entry moves from place 1 to 2 while the general
    // conversation stays first. The selection belongs to the conversation and has to move with it;
    // kept by number it would jump to Ada.
    ASSERT_EQ(shown->GetList()->GetItemCount(), 3);
    EXPECT_EQ(caption(1), u"Ada");
    EXPECT_EQ(caption(2), u"Bren");
    EXPECT_EQ(shown->GetList()->GetCurrentItem(), entryAt(2)) << "Bren's stays the selected entry";
    EXPECT_FALSE(tells->conversations->CanAddConversation()) << "three conversations fill the list";

    // Another tab: the window's own pane again.
    ASSERT_TRUE(window->SelectTab(chat));
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(own->IsVisible());
    EXPECT_EQ(window->GetPaneText(), own);
    // The list goes with its tab.
    ASSERT_TRUE(window->CloseTellsTab());
    EXPECT_EQ(window->GetConversationList(), nullptr);
}

// A tell begun from the tells tab's name dialog brings the tab to the front with the partner's
// entry in its list at once, selected: from behind another tab (as the first tab's menu leaves
// it), from the front, and for a partner who already has a conversation (any capitalisation).
TEST_F(ChatWindowElement, aTellFromTheNameDialogShowsItsEntrySelectedInTheTellsTabsListAtOnce)
{
    uitest::LayoutTable layouts;
    ChatWindow* window = BuildWindowWithConversationList(layouts);
    ASSERT_NE(window, nullptr);
    chatui::ChatTabSet& tabs = *window->GetTabs();
    chatui::ChatTabState* tells = tabs.TabAt(0);
    ASSERT_TRUE(tells != nullptr && tells->tells);
    chatui::ChatTabState* chat = tabs.CreateTab(StringInfo(), chatui::kTellChannel);
    ASSERT_NE(chat, nullptr);
    // The same list serves all steps, because it stays with its tab while another tab is in front.
    // That is why one pointer can be read after each change of tabs.
    TellConversationList* list = window->GetConversationList();
    ASSERT_TRUE(list != nullptr && list->GetList() != nullptr);
    const auto captions = [&] {
        std::vector<std::u16string> shown;
        for (std::int32_t i = 0; i < list->GetList()->GetItemCount(); ++i)
            if (auto* entry = dynamic_cast<TellConversationEntry*>(list->GetList()->GetItem(i)))
                shown.push_back(TextOf(AsTextElement(entry->FindDescendant(TellConversationEntry::kSelectButton))));
        return shown;
    };
    const std::u16string general = tells->conversations->ConversationAt(0)->partnerName;
    struct Step {
        const char16_t* typed;
        bool tellsInFront;
        std::vector<std::u16string> entries;
        std::int32_t selected;
    };
    // Entries are sorted by name after the general one: Cara takes place 1, Ash then takes 1 and
    // moves Cara to 2. Typing cARA finds the existing entry, so the list stays as it is and 2 is
    // selected. Three conversations fill the list by then, and the command still works for a
    // partner who is already in it.
    const Step steps[] = {
        {u"Cara", false, {general, u"Cara"}, 1},
        {u"Ash", true, {general, u"Ash", u"Cara"}, 1},
        {u"cARA", false, {general, u"Ash", u"Cara"}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "typed " << chatui::ChatLogLineText(step.typed));
        // Sets the starting point of the step. The dialog's answer has to bring the tells tab
        // forward from behind and must do no harm when it is in front already.
        ASSERT_TRUE(window->SelectTab(step.tellsInFront ? tells : chat));
        ASSERT_TRUE(window->ExecuteTabCommand(tells, chatui::kTellsNewTellCommand));
        PropertyCollection result;
        StringInfo typed;
        typed.SetRawLiteral(RefWString(step.typed));
        result.SetStringInfo(dialogprop::kPromptAnswer, typed);
        window->OnDialogResult(window->GetRenameRequest(), result);

        EXPECT_EQ(tabs.Active(), tells);
        EXPECT_TRUE(list->IsVisible());
        EXPECT_EQ(captions(), step.entries);
        EXPECT_EQ(list->GetList()->GetCurrentItem(), list->GetList()->GetItem(step.selected));
        // A result of true would mean that the answer left the list behind the conversations, and
        // that only this call brought it up to date.
        EXPECT_FALSE(list->Refresh()) << "the list already showed the conversations as they stand";
    }
}

// A line of a channel with a style shows in its colour, the highest styled bit of a line of
// several channels deciding; the other lines keep the pane's own colour.
TEST_F(ChatWindowElement, aLineOfAStyledChannelShowsInItsColourAndTheOthersInThePanes)
{
    auto owned = std::make_unique<chatui::CountingChatWindowManager>(4);
    chatui::ChatChannelStyle high;
    high.colour = {0.0f, 1.0f, 0.0f, 1.0f};
    // The style is set before the manager is handed over, while the test still owns it, and so it
    // is there when the first line arrives.
    owned->ChannelStyles().Set(chatui::ChatChannelMask{1} << 40, high);
    chatui::ChatWindowManager::Install(std::move(owned));
    ChatWindow* window = BuildWindow(true);
    ASSERT_NE(window, nullptr);
    router->Deliver({0x10, u"Ash: hi"});
    router->DeliverTell({0, u"Bren", u"psst", true});
    // This line has two styled channels, the tell channel and bit 40. The higher bit wins, so
    // green is expected and not the tell colour.
    router->Deliver({chatui::kTellChannel | (chatui::ChatChannelMask{1} << 40), u"Cara: both"});
    // The line contains characters that look like a colour tag. They are part of what was said:
    // the list keeps them as they are, and they must not colour the line.
    router->Deliver({0x10, u"Dov: <rgb=#000000>"});
    UIElement_Text* pane = window->GetPaneText();
    const TextStore& store = pane->GetStore();
    const std::u16string shown = TextOf(pane);
    // The colour of the first character of each of the words.
    const auto colourOf = [&](const std::u16string& word) -> std::uint32_t {
        // Gives the place of the word in the visible text. The store also holds entries with code
        // 0 for the mark-up, so the same number would hit an earlier character there; hence the
        // second count below.
        const std::size_t at = shown.find(word);
        if (at == std::u16string::npos) return 0;
        // The shown text skips the mark-up's holders: count characters of the store that are text.
        std::size_t seen = 0;
        for (std::uint32_t i = 0; i < store.Count(); ++i) {
            if (store.CharAt(i)->code == 0) continue;
            if (seen++ == at) return store.CharAt(i)->style.topColour;
        }
        return 0;
    };
    const std::uint32_t plain = colourOf(u"Ash");
    const std::uint32_t violet = PackTextColour(FloatColour{chatui::kTellChannelColour[0], chatui::kTellChannelColour[1],
                                                             chatui::kTellChannelColour[2], 1.0f});
    EXPECT_NE(plain, 0u);
    // The mask drops the top byte, so only the three colour bytes are compared and the opacity is
    // left out.
    EXPECT_EQ(colourOf(u"psst") & 0xFFFFFFu, violet & 0xFFFFFFu) << "the tell in the tell channel's colour";
    EXPECT_EQ(colourOf(u"Cara") & 0xFFFFFFu, 0x00FF00u) << "the highest styled bit decides";
    EXPECT_EQ(colourOf(u"Dov"), plain) << "an unstyled line after them keeps the pane's colour";
    EXPECT_EQ(window->GetLines().Lines().back().text, u"Dov: <rgb=#000000>") << "the lines keep their own text";
}

// The input row: its edge at the left, vertically centred; the send channel's label, sized to its
// whole text, after the edge at the row's height; the input line after the label in the rest of
// the row less the edge's width. A row that changes size is laid out again; a row without its edge
// is left as the layout placed it.
TEST_F(ChatWindowElement, theInputRowPlacesTheInputLineAfterTheLabelSizedToItsText)
{
    constexpr UIElementID kEdge = ChatWindow::kInputRowEdgeElement, kLabel = ChatWindow::kInputRowLabelElement;
    // Needs its own description, because BuildWindow puts the input line directly under the
    // window, while here the edge, the label and the input line must all be children of the row.
    const auto build = [&](bool withEdge) {
        ElementDesc desc = uitest::MakeDesc(kWindow, ChatWindow::kClassId, 0, 0, 300, 200);
        PropertyValue primary(ChatWindow::kPrimary);
        primary.SetBool(true);
        desc.properties.Set(primary);
        PropertyValue input(ChatWindow::kInputLineElement);
        input.SetEnum(kInput);
        desc.properties.Set(input);
        PropertyValue row(ChatWindow::kInputRowElement);
        row.SetEnum(kInputRow);
        desc.properties.Set(row);
        ElementDesc rowDesc = uitest::MakeDesc(kInputRow, 14, 0, 180, 300, 20);
        if (withEdge) rowDesc.AddChild(uitest::MakeDesc(kEdge, 14, 0, 0, 4, 12));
        // Laid out too narrow for its text, and the input line where that width would leave it.
        rowDesc.AddChild(uitest::MakeDesc(kLabel, 16, 4, 0, 10, 20));
        rowDesc.AddChild(uitest::MakeDesc(kInput, 16, 14, 0, 282, 20));
        desc.AddChild(rowDesc);
        return dynamic_cast<ChatWindow*>(kit.World().Build(desc));
    };
    ChatWindow* window = build(true);
    ASSERT_NE(window, nullptr);
    UIElement* row = window->FindDescendant(kInputRow);
    auto* label = AsTextElement(window->FindDescendant(kLabel));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(label, nullptr);
    Font* font = texttest::MakeFixedFont();
    label->SetFormatFont(0, font);
    label->SetFormatFont(1, font);
    StringInfo text;
    text.SetLiteral(RefWString(u"(Say)"), true);
    label->SetTextContent(text);
    // SetTextContent changes only the text, and the label would keep its width of 10. The new size
    // has to be known before the row is laid out, since the input line starts where the label
    // ends.
    SizeToText(label, text);
    EXPECT_EQ(label->GetWidth(), 5 * texttest::kGlyphWidth) << "the label is as wide as its whole text";
    window->LayoutTabStrip();
    const auto rect = [&](UIElementID id) { return window->FindDescendant(id)->GetRect(); };
    EXPECT_EQ(rect(kEdge).left, 0);
    // The edge is 12 high in a row of 20, so (20 - 12) / 2 = 4 above and below it.
    EXPECT_EQ(rect(kEdge).top, 4) << "the edge stands in the row's middle";
    EXPECT_EQ(rect(kLabel).left, 4);
    EXPECT_EQ(rect(kLabel).top, 0);
    EXPECT_EQ(label->GetHeight(), 20);
    EXPECT_EQ(rect(kInput).left, 4 + 5 * texttest::kGlyphWidth);
    // The edge's width of 4 is taken off twice, once where the edge stands and once as an equal
    // margin at the right end; the label takes its five characters, and the rest goes to the input
    // line.
    EXPECT_EQ(window->GetInputLine()->GetWidth(), 300 - 2 * 4 - 5 * texttest::kGlyphWidth);
    EXPECT_EQ(window->GetInputLine()->GetHeight(), 20);

    // A wider row gives the input line the width it gained.
    row->SetSize(340, 20);
    UIMessage resized;
    resized.type = uimsg::kSizeChanged;
    resized.target = row;
    window->HandleMessage(resized);
    // Edge and label keep their sizes, so all 40 added to the row go to the input line.
    EXPECT_EQ(window->GetInputLine()->GetWidth(), 340 - 2 * 4 - 5 * texttest::kGlyphWidth);
    font->Release();

    ChatWindow* edgeless = build(false);
    ASSERT_NE(edgeless, nullptr);
    // Without the edge there is no starting point for the placing, so the call reports false and
    // moves nothing. The input line remains at 14, where the description put it.
    EXPECT_FALSE(edgeless->LayoutInputRow());
    EXPECT_EQ(edgeless->FindDescendant(kInput)->GetRect().left, 14) << "a row without its edge keeps its layout";
}

} // namespace chat_window_test
