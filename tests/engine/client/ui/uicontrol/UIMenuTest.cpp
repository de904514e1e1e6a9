/*
 * Checks a drop-down menu together with the pop-up, list and label it works with. The fixture
 * first puts a pop-up and an item template into the layout, and a menu then names them by id in
 * its properties and has its pop-up and list once it is built. Choices are made through the list,
 * and the menu answers by closing, sending its own messages and updating the label. A second
 * fixture adds an input router to follow who holds the keyboard while menus are built, opened,
 * closed and hidden.
 */
#include "engine/client/ui/uicontrol/UIElement_Menu.h"

#include <gtest/gtest.h>

#include "../uitext/TextTableLoads.h"
#include "ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/StillRouterInput.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

namespace {

using controltest::MessageLog;

// Stores the value as the property's inline word, which is how the fixtures pass element ids to
// the menu.
PropertyValue Enum(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

PropertyValue Flag(PropertyID id, bool on)
{
    PropertyValue v(id);
    v.SetBool(on);
    return v;
}

class MenuTest : public controltest::ControlTest {
protected:
    static constexpr UIElementID kPopup = 0x600, kList = 0x601, kItem = 0x602, kLabel = 0x603;

    // The templates have to be in the layout before a menu is built, because building it already
    // looks them up. The pop-up is 100 x 50 and holds the list; both sizes return in the position
    // checks below.
    MenuTest()
    {
        ElementDesc popup = uitest::MakeDesc(kPopup, 14, 0, 0, 100, 50);
        popup.AddChild(uitest::MakeDesc(kList, UIElement_ListBox::kClassNumber, 10, 5, 80, 40));
        m_world.Layout()->AddElement(popup);
        m_world.Layout()->AddElement(uitest::MakeDesc(kItem, 16, 0, 0, 50, 10));
    }
    // Builds a 60 x 20 menu with a label over its whole area. Gives null if nothing was built or
    // the result is not a menu, so tests check it before use.
    UIElement_Menu* MakeMenu(std::int32_t x, std::int32_t y, bool above = false)
    {
        ElementDesc desc = uitest::MakeDesc(0x100, UIElement_Menu::kClassNumber, x, y, 60, 20);
        desc.properties.Set(Enum(menuprop::kPopupId, kPopup));
        desc.properties.Set(Enum(menuprop::kListId, kList));
        desc.properties.Set(Enum(menuprop::kItemId, kItem));
        desc.properties.Set(Enum(menuprop::kLabelId, kLabel));
        desc.properties.Set(Flag(menuprop::kCloseOnChoice, true));
        desc.properties.Set(Flag(menuprop::kOpenAbove, above));
        desc.AddChild(uitest::MakeDesc(kLabel, 16, 0, 0, 60, 20));
        UIElement* element = m_world.Build(desc);
        return element != nullptr ? static_cast<UIElement_Menu*>(element->IsA(UIElement_Menu::kClassNumber)) : nullptr;
    }
    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), true);
        return info;
    }
};

TEST_F(MenuTest, initialisationFindsThePopupAndItsListAndItemsAreTextElements)
{
    UIElement_Menu* menu = MakeMenu(10, 10);
    ASSERT_NE(menu, nullptr);
    // A menu also answers to the class numbers 4, 9, 16 and 3, so code that handles those kinds
    // can handle a menu.
    for (std::uint32_t c : {4u, 9u, 16u, 3u})
        EXPECT_NE(menu->IsA(c), nullptr) << c;
    ASSERT_NE(menu->GetPopup(), nullptr);
    ASSERT_NE(menu->GetList(), nullptr);
    // The pop-up exists from the start but is hidden until the menu opens.
    EXPECT_FALSE(menu->GetPopup()->IsVisible());
    UIElement* item = menu->AppendItem(Literal(u"First"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetClassNumber(), 16u);
    EXPECT_EQ(menu->GetItemCount(), 1);
    // Appending an item does not select it.
    EXPECT_EQ(menu->GetSelectedIndex(), -1);
}

// Layout data whose pop-up holds a menu that names the same pop-up again: the inner menu is
// made without a pop-up instead of menus being made until the stack runs out.
TEST_F(MenuTest, aPopupThatHoldsAMenuMakingThatPopupAgainIsLeftOutOfTheInnerMenu)
{
    constexpr UIElementID kLoopPopup = 0x610, kInnerMenu = 0x611;
    ElementDesc popup = uitest::MakeDesc(kLoopPopup, 14, 0, 0, 100, 50);
    // The inner menu names the very pop-up that contains it, so each pop-up built would call for
    // another one inside it.
    ElementDesc inner = uitest::MakeDesc(kInnerMenu, UIElement_Menu::kClassNumber, 0, 0, 60, 20);
    inner.properties.Set(Enum(menuprop::kPopupId, kLoopPopup));
    popup.AddChild(inner);
    m_world.Layout()->AddElement(popup);
    ElementDesc desc = uitest::MakeDesc(0x100, UIElement_Menu::kClassNumber, 10, 10, 60, 20);
    desc.properties.Set(Enum(menuprop::kPopupId, kLoopPopup));
    UIElement* element = m_world.Build(desc);
    ASSERT_NE(element, nullptr);
    auto* menu = static_cast<UIElement_Menu*>(element->IsA(UIElement_Menu::kClassNumber));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetPopup(), nullptr);
    UIElement* found = menu->GetPopup()->FindDescendant(kInnerMenu);
    ASSERT_NE(found, nullptr);
    auto* innerMenu = static_cast<UIElement_Menu*>(found->IsA(UIElement_Menu::kClassNumber));
    ASSERT_NE(innerMenu, nullptr);
    // The inner menu itself is still built; only its pop-up is missing. Code that works with a
    // menu therefore has to expect a null pop-up.
    EXPECT_EQ(innerMenu->GetPopup(), nullptr);
    // A second menu of the same layout still gets its pop-up: the refusal held only while the
    // first one was being made.
    UIElement* second = m_world.Build(desc);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(static_cast<UIElement_Menu*>(second->IsA(UIElement_Menu::kClassNumber))->GetPopup(), nullptr);
}

TEST_F(MenuTest, anEmptyMenuDoesNotOpenAndThePopupStaysOnScreen)
{
    // Close to the bottom right corner of a 1024 x 768 screen, so the pop-up fits neither to the
    // right nor below.
    UIElement_Menu* menu = MakeMenu(1000, 750);
    menu->Open();
    // With no items there is nothing to choose from, so Open leaves the menu closed.
    EXPECT_FALSE(menu->IsOpen());
    menu->AppendItem(Literal(u"One"));
    MessageLog log;
    menu->AddObserver(&log);
    m_world.Manager().SendMessageTo(menu, uimsg::kClick, 0, 0);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->GetPopup()->IsVisible());
    // From x 1000 the pop-up would reach 1100, so it moves to 924. Below the menu it would start
    // at 750 + 20 = 770, so it moves up to 718.
    EXPECT_EQ(menu->GetPopup()->GetScreenX(), 1024 - 100) << "moved left to stay whole";
    EXPECT_EQ(menu->GetPopup()->GetScreenY(), 768 - 50) << "opens below, pushed up to fit";
    EXPECT_EQ(log.Count(menumsg::kOpened), 1u);
    // A click on an open menu closes it again, with one closed message.
    m_world.Manager().SendMessageTo(menu, uimsg::kClick, 0, 0);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(log.Count(menumsg::kClosed), 1u);
    menu->RemoveObserver(&log);
}

// The pop-up is made with its menu; a window that comes on screen later lies over it until the
// menu opens, which puts the pop-up in front of everything beside it.
TEST_F(MenuTest, anOpenedPopupGoesInFrontOfAWindowMadeAfterIt)
{
    UIElement_Menu* menu = MakeMenu(10, 10);
    menu->AppendItem(Literal(u"One"));
    UIElement* popup = menu->GetPopup();
    ASSERT_NE(popup, nullptr);
    UIElement* parent = popup->GetParent();
    ASSERT_NE(parent, nullptr);
    UIElement* later = Plain(200, 200, 0x700, parent);
    // The last child is the front one among its siblings, so the walk to the end finds what lies
    // on top.
    const auto last = [parent] {
        UIElement* tail = nullptr;
        for (UIElement* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) tail = child;
        return tail;
    };
    // Confirms the starting point: before the menu opens, the later window really is in front.
    ASSERT_EQ(last(), later);
    menu->Open();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_EQ(last(), popup) << "the pop-up stays under the later window";
    EXPECT_GE(popup->GetDrawOrder(), later->GetDrawOrder());
    // The world's shutdown takes the menu while it is open, its pop-up perhaps first.
}

TEST_F(MenuTest, choosingTheCurrentItemAgainClosesWithoutAChoiceMessage)
{
    UIElement_Menu* menu = MakeMenu(10, 100, true);
    UIElement* first = menu->AppendItem(Literal(u"One"));
    UIElement* second = menu->AppendItem(Literal(u"Two"));
    // The list is laid out before the first selection is made through the menu.
    menu->GetList()->Layout();
    menu->SelectItem(first, false);
    menu->Open();
    // The menu is at y 100 and the pop-up is 50 high, so opening above puts it at 50, with its
    // bottom edge on the menu's top.
    EXPECT_EQ(menu->GetPopup()->GetScreenY(), 50) << "above the menu";
    MessageLog log;
    menu->AddObserver(&log);
    // The item is already current, so the list reports no change. The menu still has to close,
    // since the user has made a pick, but must not announce a new choice.
    menu->GetList()->SetCurrentItem(first, true);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(log.Count(menumsg::kChoice), 0u);
    menu->Open();
    menu->GetList()->SetCurrentItem(second, true);
    EXPECT_EQ(log.Count(menumsg::kChoice), 1u);
    // The log keeps types and parameters at matching positions. The choice is looked up by type
    // because closing the menu sends a message as well, so the last entry need not be the choice.
    const auto choice = std::find(log.types.begin(), log.types.end(), menumsg::kChoice) - log.types.begin();
    // The parameter is the element id of the chosen item, not its index.
    EXPECT_EQ(log.params[static_cast<std::size_t>(choice)], second->GetElementID());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(menu->GetSelectedIndex(), 1);
    menu->RemoveObserver(&log);
}

TEST_F(MenuTest, theLabelShowsTheCurrentItemOrNothing)
{
    UIElement_Menu* menu = MakeMenu(10, 10);
    auto* label = static_cast<UIElement_Text*>(menu->FindDescendant(kLabel)->IsA(16));
    ASSERT_NE(label, nullptr);
    UIElement* item = menu->AppendItem(Literal(u"Sword"));
    // A refresh without a selection leaves the label empty, although the menu has an item.
    menu->Refresh();
    EXPECT_TRUE(label->GetText().IsEmpty());
    menu->SelectItem(item, false);
    EXPECT_EQ(label->GetText(), RefWString(u"Sword"));
    menu->ClearSelection();
    EXPECT_TRUE(label->GetText().IsEmpty());
}


// The options' values are texts of string tables, which may still be loading when the page
// shows its value: the label shows the value once its text lands.
TEST_F(MenuTest, theLabelShowsTheCurrentItemOnceItsTextLands)
{
    UIElement_Menu* menu = MakeMenu(10, 10);
    auto* label = static_cast<UIElement_Text*>(menu->FindDescendant(kLabel)->IsA(16));
    ASSERT_NE(label, nullptr);
    texttest::LoadingTables tables;
    auto* item = static_cast<UIElement_Text*>(menu->AppendItem(tables.Text(u"Medium"))->IsA(16));
    ASSERT_NE(item, nullptr);
    menu->SelectItem(item, false);
    // The selection is already made, but its text has not arrived, so there is nothing to show
    // yet.
    EXPECT_TRUE(label->GetText().IsEmpty());
    tables.Finish();
    // Once the tables are finished, the item and then the label get an update request, and only
    // after that is the label read. Nothing selects the item again: the earlier selection has to
    // be enough.
    item->OnUpdateRequest(7, 0);
    label->OnUpdateRequest(7, 0);
    EXPECT_EQ(label->GetText(), RefWString(u"Medium"));
}

// The keyboard as the running client sees it: a router over the manager, with a chat-like window
// whose input field holds the keyboard when a window holding a drop-down is made.
class MenuFocusTest : public MenuTest {
protected:
    MenuFocusTest() : m_router(m_world.Manager(), m_input) { m_world.Manager().SetWindowing(&m_router); }
    ~MenuFocusTest() override { m_world.Manager().SetWindowing(nullptr); }

    UIElement* TopWindow(UIElementID id, bool visible)
    {
        UIElement* window = Plain(300, 200, id);
        window->SetVisible(visible);
        m_router.Windows().SetTopLevel(*window, true);
        return window;
    }
    // The chat window's input line takes the keyboard.
    UIElement* FocusedField()
    {
        UIElement* chat = TopWindow(0x700, true);
        UIElement* field = Plain(100, 20, 0x701, chat);
        m_router.Windows().Activate(*chat);
        EXPECT_TRUE(m_router.Windows().TakeFocus(*field));
        return field;
    }
    // Unlike MakeMenu, this builds the menu inside a given window, names no label and adds two
    // items, so that the menu is able to open.
    UIElement_Menu* MenuIn(UIElement* window)
    {
        ElementDesc desc = uitest::MakeDesc(0x100, UIElement_Menu::kClassNumber, 10, 10, 60, 20);
        desc.properties.Set(Enum(menuprop::kPopupId, kPopup));
        desc.properties.Set(Enum(menuprop::kListId, kList));
        desc.properties.Set(Enum(menuprop::kItemId, kItem));
        desc.properties.Set(Flag(menuprop::kCloseOnChoice, true));
        UIElement* element = m_world.Build(desc, window);
        auto* menu = element != nullptr ? static_cast<UIElement_Menu*>(element->IsA(UIElement_Menu::kClassNumber))
                                        : nullptr;
        if (menu != nullptr) {
            menu->AppendItem(Literal(u"Low"));
            menu->AppendItem(Literal(u"High"));
        }
        return menu;
    }

    uitest::StillRouterInput m_input;
    UIInputRouter m_router;
};

// Building a menu also makes a pop-up that takes the keyboard when it opens. Merely making it, or
// showing and hiding the window around it, must not take the keyboard from the field.
TEST_F(MenuFocusTest, aDropDownMadeInAHiddenOrShownWindowLeavesTheKeyboardWithTheFieldThatHasIt)
{
    for (bool shown : {false, true}) {
        UIElement* field = FocusedField();
        UIElement* options = TopWindow(shown ? 0x711 : 0x710, shown);
        UIElement_Menu* menu = MenuIn(options);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetPopup(), nullptr);
        EXPECT_EQ(m_router.GetFocusElement(), field) << (shown ? "shown" : "hidden") << " window";
        // The window shows and hides again, as the options window does on its key.
        options->SetVisible(true);
        options->SetVisible(false);
        EXPECT_FALSE(menu->IsOpen());
        // Activating the field has to work after the window has gone, which shows that the hidden
        // pop-up does not hold on to the focus.
        m_router.Windows().Activate(*field);
        EXPECT_EQ(m_router.GetFocusElement(), field) << "the chat window's field lost the keyboard for good";
        options->DestroyLater();
        field->GetParent()->DestroyLater();
        // The next round uses the ids of the chat window, its field and the menu again, so the
        // elements given up here are dealt with first.
        m_world.Manager().Update();
    }
}

TEST_F(MenuFocusTest, theOpenPopupHasTheKeyboardAndGivesItUpWhenItClosesOrItsWindowHides)
{
    UIElement* field = FocusedField();
    UIElement* options = TopWindow(0x720, true);
    UIElement_Menu* menu = MenuIn(options);
    ASSERT_NE(menu, nullptr);
    m_router.Windows().Activate(*options);
    m_world.Manager().SendMessageTo(menu, uimsg::kClick, 0, 0);
    ASSERT_TRUE(menu->IsOpen());
    // The keyboard goes to the pop-up itself, not to the menu or the list inside it.
    EXPECT_EQ(m_router.GetFocusElement(), menu->GetPopup());
    menu->GetList()->SetCurrentItem(menu->GetItem(1), true);
    EXPECT_FALSE(menu->IsOpen()) << "a choice closes the list";
    // Asks only that the pop-up has lost the keyboard; which element gets it next is left open.
    EXPECT_NE(m_router.GetFocusElement(), menu->GetPopup()) << "the closed pop-up kept the keyboard";

    menu->Open();
    ASSERT_TRUE(menu->IsOpen());
    // Hiding the window has to close the menu too, or its list would stay on screen with the
    // keyboard and without a visible owner.
    options->SetVisible(false);
    EXPECT_FALSE(menu->IsOpen()) << "the list stayed open over a hidden window";
    EXPECT_FALSE(menu->GetPopup()->IsVisible());
    EXPECT_NE(m_router.GetFocusElement(), menu->GetPopup());
    m_router.Windows().Activate(*field);
    EXPECT_EQ(m_router.GetFocusElement(), field);
}

} // namespace
