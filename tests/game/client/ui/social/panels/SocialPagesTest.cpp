// The social window set's pages the panel manager hosts: the window of tab pages (opened by
// request or notice, on a target or its first tab) and the player text page (its number
// choice, its editor and the notices that switch its number controls).
#include "game/client/ui/social/panels/PlayerTextPanel.h"
#include "game/client/ui/social/panels/SocialTabWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace social_pages_test {

using uitest::MakeDesc;

// Builds a property whose value is one word stored inline, used for the tab and menu ids below.
// The fixture adds the definitions of those ids before any layout is built.
PropertyValue PageTabWord(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

// The two pages' layouts: the tab window with its close button, its tab menu (the first tab and
// a second) and the element hidden for flagged characters; the text page with its display, its
// buttons and number menu, and the editor popup.
class PagesRoot : public UIMainFramework {
public:
    // Ids of the number menu's own parts. The menu learns them from the three menuprop properties
    // set in TextPage, so both places must use the same values.
    static constexpr UIElementID kMenuPopup = 0x10000A21, kMenuList = 0x10000A22, kMenuItem = 0x10000A23;
    explicit PagesRoot(uitest::UIWorld& world) : m_world(world) {}
    // The text panel asks for two trees under one layout key, so the id decides between its page
    // and its popup. Any other request gets null.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey == SocialTabWindow::kLayoutKey) return TabWindow(id);
        if (layoutKey == PlayerTextPanel::kLayoutKey && id == PlayerTextPanel::kWindow) return TextPage(id);
        if (layoutKey == PlayerTextPanel::kLayoutKey && id == PlayerTextPanel::kPopup) return Popup(id);
        return nullptr;
    }
    // Only counts the call and clears the caller's pointer; the element is not freed here.
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    // A tab takes three parts: a button, a page, and a list entry that joins the two by id. The
    // button and page are both children of the tab control.
    UIElement* TabWindow(UIElementID id)
    {
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 200, 100));
        m_world.Build(MakeDesc(SocialTabWindow::kCloseButton, 14, 0, 0, 10, 10), window);
        m_world.Build(MakeDesc(SocialTabWindow::kFlaggedHidden, 14, 0, 0, 10, 10), window);
        UIElement* tabs =
            m_world.Build(MakeDesc(SocialTabWindow::kTabMenu, UIElement_TabControl::kClassNumber, 0, 10, 200, 90), window);
        PropertyValue list(tabprop::kEntries);
        // The first pair joins kFirstTab to page 0x10000A11, the second joins button 0x10000A12 to
        // page 0x10000A13. Tests select the second by its button id.
        for (auto [button, page] : {std::pair{SocialTabWindow::kFirstTab, 0x10000A11u}, std::pair{0x10000A12u, 0x10000A13u}}) {
            m_world.Build(MakeDesc(button, 14, 0, 0, 10, 10), tabs);
            m_world.Build(MakeDesc(page, 14, 0, 10, 10, 10), tabs);
            PropertyValue entry(tabprop::kEntry);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, PageTabWord(tabprop::kButton, button));
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, PageTabWord(tabprop::kPage, page));
            list.Append(entry);
        }
        // Set last, when the list is complete and each button and page it names already exists
        // under the tab control.
        tabs->SetProperty(list);
        return window;
    }
    UIElement* TextPage(UIElementID id)
    {
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 200, 100));
        m_world.Build(MakeDesc(PlayerTextPanel::kDisplay, 16, 0, 0, 100, 10), window);
        m_world.Build(MakeDesc(PlayerTextPanel::kEditButton, 14, 0, 10, 10, 10), window);
        // The menu's popup list and its item, from the world's layout.
        if (m_world.Layout()->FindElement(kMenuPopup) == nullptr) {
            // The world keeps its layout from one page to the next, so the guard above adds the
            // popup and the item only once, even if a test builds several pages.
            ElementDesc popup = MakeDesc(kMenuPopup, 14, 0, 0, 100, 50);
            // The list sits inside the popup, while the item below is added to the layout on its
            // own and is found by its id.
            popup.AddChild(MakeDesc(kMenuList, UIElement_ListBox::kClassNumber, 10, 5, 80, 40));
            m_world.Layout()->AddElement(popup);
            m_world.Layout()->AddElement(MakeDesc(kMenuItem, 16, 0, 0, 50, 10));
        }
        ElementDesc menu = MakeDesc(PlayerTextPanel::kNumberMenu, UIElement_Menu::kClassNumber, 0, 20, 50, 10);
        // The ids go into the description before Build, so the menu element has them from the
        // moment it is made.
        menu.properties.Set(PageTabWord(menuprop::kPopupId, kMenuPopup));
        menu.properties.Set(PageTabWord(menuprop::kListId, kMenuList));
        menu.properties.Set(PageTabWord(menuprop::kItemId, kMenuItem));
        m_world.Build(menu, window);
        m_world.Build(MakeDesc(PlayerTextPanel::kApplyButton, 14, 0, 30, 10, 10), window);
        return window;
    }
    // Built without the page's window as its parent. Hiding the page therefore does not hide the
    // popup by itself; the panel has to do it.
    UIElement* Popup(UIElementID id)
    {
        UIElement* popup = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 50));
        m_world.Build(MakeDesc(PlayerTextPanel::kEditField, 16, 0, 0, 100, 10), popup);
        m_world.Build(MakeDesc(PlayerTextPanel::kOkButton, 14, 0, 20, 10, 10), popup);
        m_world.Build(MakeDesc(PlayerTextPanel::kCancelButton, 14, 20, 20, 10, 10), popup);
        return popup;
    }

    uitest::UIWorld& m_world;
};

// The order of members matters: the entity world replaces the element world's property table, and
// the root needs the element world. The constructor's body runs after all of them, so what it adds
// goes into the table that stays.
class SocialPages : public ::testing::Test {
protected:
    SocialPages()
    {
        // Fetched here, after the entity world is built, so that the pointer is to the table now
        // in use.
        MasterProperty* table = MasterProperty::Get();
        // The entity world's table replaced the element world's: the UI's properties again.
        gameuitest::AddGameUIProperties();
        using D = std::pair<PropertyID, PropertyType>;
        // Adds only the ids that the table does not know yet, so an existing definition keeps its
        // type.
        for (auto [id, type] : {D{tabprop::kEntries, PropertyType::Array}, D{tabprop::kEntry, PropertyType::Struct},
                                D{tabprop::kButton, PropertyType::Enum}, D{tabprop::kPage, PropertyType::Enum},
                                D{PlayerTextPanel::kText, PropertyType::StringInfo}, D{PlayerTextPanel::kNumber, PropertyType::Int},
                                D{menuprop::kPopupId, PropertyType::Enum}, D{menuprop::kListId, PropertyType::Enum},
                                D{menuprop::kItemId, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        root.SetState(true);
    }
    // Makes the entity the local player and returns it, so a test can set properties on the same
    // object the pages will look up.
    WorldEntity* Player(InstanceID id)
    {
        WorldEntity* player = entities.Make(id);
        entities.SetLocalPlayer(player);
        return player;
    }
    // Hands the click straight to the handler with a target id and no element, so the handler has
    // to know its buttons by id.
    static void Click(UIMessageHandlerBase& handler, UIElementID id)
    {
        UIMessage click{};
        click.type = 53;
        click.targetId = id;
        handler.HandleMessage(click);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::ScriptAnswersById scripts;
    PagesRoot root{elements.World()};
};

TEST_F(SocialPages, theTabWindowOpensOnRequestOnItsFirstTabAndEachShownStateTellsTheScripts)
{
    SocialTabWindow window(&root);
    ASSERT_NE(window.GetWindow(), nullptr);
    // IsA is asked for the tab control's class number first, which is what makes the static cast
    // valid.
    auto* tabs = static_cast<UIElement_TabControl*>(
        window.GetWindow()->FindDescendant(SocialTabWindow::kTabMenu)->IsA(UIElement_TabControl::kClassNumber));
    // Moves off the first tab beforehand; otherwise the check for kFirstTab below could pass
    // without the request having done anything.
    tabs->SelectTabByButton(0x10000A12);
    // Drops the calls made so far, so the count further down covers only what follows.
    scripts.called.clear();
    // The game's request (the notice has no sender of its own yet).
    window.RecvNotice_100000C2();
    EXPECT_TRUE(PanelManager::IsControllerShown(window));
    EXPECT_TRUE(window.GetWindow()->IsVisible());
    EXPECT_EQ(tabs->GetCurrentButton(), SocialTabWindow::kFirstTab);
    // Opened again, on a target that is not registered: the tab menu stays, the scripts hear it.
    tabs->SelectTabByButton(0x10000A12);
    window.SetState(true);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(SocialTabWindow::kWindow), 0x12345678);
    // An unregistered target leaves the second tab selected; the window does not fall back to its
    // first tab as it does on the game's request.
    EXPECT_EQ(tabs->GetCurrentButton(), 0x10000A12u);
    // Three calls ask for the shown state after the list was cleared: the request, SetState(true)
    // and the open notice. Two script calls are expected, so not each of them leads to one.
    EXPECT_EQ(std::count(scripts.called.begin(), scripts.called.end(), 0x01260001u), 2);
    ECM_Game06::SendNotice_1000004D(0x12345678, 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(window)) << "another window's close";
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(window)) << "0 closes it too";
    // The close notice has hidden the window, so it is shown again for the button to close.
    window.SetState(true);
    Click(window, SocialTabWindow::kCloseButton);
    EXPECT_FALSE(window.GetWindow()->IsVisible());
}

TEST_F(SocialPages, aFlaggedCharacterLosesTheFirstTabAndTheOtherElement)
{
    // The second id has bit 40 set, which is flag 0. Each pass makes a new window, so nothing
    // hidden in one pass carries over to the next.
    for (auto [id, hidden] : {std::pair{0x0200000000000001ull, false}, std::pair{0x0200010000000001ull, true}}) {
        Player(id);
        SocialTabWindow window(&root);
        // The notice carries no player; the window looks up the local one, who must therefore be
        // set before it is sent.
        ECM_Session::SendNotice_LoginFinished();
        EXPECT_EQ(window.GetWindow()->FindDescendant(SocialTabWindow::kFirstTab)->IsVisible(), !hidden);
        EXPECT_EQ(window.GetWindow()->FindDescendant(SocialTabWindow::kFlaggedHidden)->IsVisible(), !hidden);
    }
}

TEST_F(SocialPages, theNumberMenuSelectsTheStoredNumberOneIncludedAndApplySendsTheChoice)
{
    WorldEntity* player = Player(0x0200000000000001ull);
    PlayerTextPanel page(&root);
    UIElement_Menu* menu = page.GetNumberMenu();
    ASSERT_NE(menu, nullptr);
    // The items stand for the numbers 1 to 20 and the index counts from 0, so number n is at index
    // n - 1.
    ASSERT_EQ(menu->GetItemCount(), 20);
    struct Case {
        int stored; // 0: none
        std::int32_t selected;
    };
    // 5 selects index 4 and 1 selects index 0. With no stored number, or with 21, which is past
    // the last item, the selection falls back to index 0.
    for (const Case& c : {Case{5, 4}, Case{1, 0}, Case{0, 0}, Case{21, 0}}) {
        if (c.stored != 0) ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, PlayerTextPanel::kNumber, c.stored));
        else EntityProperties::Remove(player, PlayerTextPanel::kNumber);
        // Called directly, so each case is read from the property just set or removed. The
        // selection left by the case before must not survive.
        page.RefreshNumber(player);
        EXPECT_EQ(menu->GetSelectedIndex(), c.selected) << c.stored;
    }
    // Index 6 is the number 7, which differs from the fallback, so the value sent below can only
    // come from this choice.
    menu->SelectItem(menu->GetItem(6), false);
    // Made after the selection, so that it records the script call of the apply button and nothing
    // earlier.
    ScriptCallRecorder calls;
    Click(page, PlayerTextPanel::kApplyButton);
    EXPECT_EQ(calls.calledId, 0x01190002u);
    // Has to stop the test when nothing was pushed, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.pushed.empty());
    EXPECT_EQ(calls.pushed.back().value, 7u) << "the item \"7\"";
}

TEST_F(SocialPages, cancellingOrHidingThrowsTypedTextAwayAndTheNumberControlsFollowTheirNotices)
{
    WorldEntity* player = Player(0x0200000000000001ull);
    StringInfo stored;
    stored.SetLiteral(RefWString(u"stored"), false);
    PropertyValue text(PlayerTextPanel::kText);
    text.SetStringInfo(stored);
    // Stored before the login notice, on which the page fills its editor from the property.
    ASSERT_TRUE(EntityProperties::Set(player, text));
    PlayerTextPanel page(&root);
    ECM_Session::SendNotice_LoginFinished();
    ASSERT_NE(page.GetEditField(), nullptr);
    EXPECT_EQ(std::u16string(page.GetEditField()->GetText().CStr()), u"stored");
    // The first pass leaves the editor by its cancel button, the second by hiding the whole page.
    // Both must close the popup and bring the stored text back.
    for (bool hide : {false, true}) {
        page.SetState(true);
        Click(page, PlayerTextPanel::kEditButton);
        EXPECT_TRUE(page.GetPopup()->IsVisible());
        // Changes the field alone; the player's property still holds the old text, which is what
        // the editor returns to.
        page.GetEditField()->SetLiteralText(RefWString(u"typed"));
        if (hide)
            page.SetState(false);
        else
            Click(page, PlayerTextPanel::kCancelButton);
        EXPECT_FALSE(page.GetPopup()->IsVisible());
        EXPECT_EQ(std::u16string(page.GetEditField()->GetText().CStr()), u"stored") << hide;
    }
    UIElement* window = page.GetElement();
    // The page is still hidden from the second pass, and the number controls follow the notices
    // all the same. This notice disables them and 0x1000021B enables them again.
    ECM_Game74::SendNotice_10000078(0, 0, 0, nullptr);
    EXPECT_TRUE(IsChildElementDisabled(window, PlayerTextPanel::kApplyButton));
    EXPECT_TRUE(IsChildElementDisabled(window, PlayerTextPanel::kNumberMenu));
    ECM_Game74::SendNotice_1000021B();
    EXPECT_FALSE(IsChildElementDisabled(window, PlayerTextPanel::kApplyButton));
    // The first argument decides here: 1 disables the controls and 0 enables them.
    ECM_Game74::SendNotice_1000018D(1, nullptr, nullptr);
    EXPECT_TRUE(IsChildElementDisabled(window, PlayerTextPanel::kNumberMenu));
    ECM_Game74::SendNotice_1000018D(0, nullptr, nullptr);
    EXPECT_FALSE(IsChildElementDisabled(window, PlayerTextPanel::kNumberMenu));
}

// The editor takes the name filter's player-text characters only: a letter of that category,
// never a bracket, which the text's markup would read.
TEST_F(SocialPages, theEditorTakesOnlyThePlayerTextCharactersOfTheNameFilter)
{
    // The test holds its own reference to the table and gives it up with Release at the end.
    auto* table = new NameFilterTable();
    NameFilterRules rules;
    // Only the letter categories are set, as a bit mask with bit 5 on. The expected results below
    // follow from this value together with the panel's own choice of category.
    rules.letterCategories = 0x20;
    table->SetRules(0, rules);
    // The override is static, so it affects every user of the name filter until it is cleared; it
    // must not be left behind for other tests.
    NameFilterSystem::SetTableOverride(table);
    PlayerTextPanel page(&root);
    UIElement_Text* field = page.GetEditField();
    ASSERT_NE(field, nullptr);
    // No edit button is clicked in this test, so the field is made editable directly; the refusals
    // below then come from the filter and not from a read-only field.
    field->SetEditable(true);
    EXPECT_TRUE(field->TypeCharacter(u'a'));
    EXPECT_FALSE(field->TypeCharacter(u'['));
    EXPECT_FALSE(field->TypeCharacter(u']'));
    EXPECT_FALSE(field->TypeCharacter(u'7')) << "digits are not of the player-text category here";
    // Four characters were typed and one was taken, so a refused character leaves the text as it
    // was.
    EXPECT_EQ(std::u16string(field->GetText().CStr()), u"a");
    // The override goes before the reference does; in the other order the name filter could be
    // left pointing at a freed table.
    NameFilterSystem::SetTableOverride(nullptr);
    table->Release();
}

} // namespace social_pages_test
