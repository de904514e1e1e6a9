// The plug-in manager window's elements: the selected plug-in's picture, made only from a file
// that opens, and the character rows, which are the character menu's items with their checks.
#include "game/client/ui/plugins/PluginManagerElementView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "support/TempHome.h"

namespace pluginview_test {

using View = PluginManagerElementView;
// The popup, its list and the row template are tied together by these ids: the host's menu names
// them, and the fixture puts elements with the same ids into the layout.
constexpr UIElementID kPopup = 0x7A00, kPopupList = 0x7A01, kCharacterRow = 0x10002DB8;

class WindowHost final : public UIMainFramework {
public:
    explicit WindowHost(uitest::UIWorld& world) : m_world(world) {}
    // The layout key is ignored: whatever the view asks for, it gets this one window with a
    // picture, a placeholder and the character menu.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        window.AddChild(uitest::MakeDesc(View::kPicture, 14, 0, 0, 64, 64));
        window.AddChild(uitest::MakeDesc(View::kPlaceholder, 14, 0, 0, 64, 64));
        ElementDesc menu = uitest::MakeDesc(View::kCharacterList, UIElement_Menu::kClassNumber, 0, 100, 120, 14);
        // The menu holds only ids for its popup, list and row template. Those elements must be in
        // the layout under the same ids, or no rows could be made from them.
        menu.properties.SetEnum(menuprop::kPopupId, kPopup);
        menu.properties.SetEnum(menuprop::kListId, kPopupList);
        menu.properties.SetEnum(menuprop::kItemId, kCharacterRow);
        window.AddChild(menu);
        return m_world.Build(window);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the view's pointer and deletes nothing; the window was built by the test world.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

class PluginView : public ::testing::Test {
protected:
    // The order matters: element classes first, then the menu's property definitions, then the
    // layout entries, and the view last, so that all of these are ready when it asks the host for
    // its window.
    PluginView()
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        for (PropertyID id : {menuprop::kPopupId, menuprop::kListId, menuprop::kItemId})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        ElementDesc popup = uitest::MakeDesc(kPopup, 14, 0, 0, 120, 80);
        popup.AddChild(uitest::MakeDesc(kPopupList, UIElement_ListBox::kClassNumber, 0, 0, 120, 80));
        world.Layout()->AddElement(popup);
        ElementDesc row = uitest::MakeDesc(kCharacterRow, 16, 0, 0, 100, 14);
        // The template gets the two states, 11 and 18, that the row test later sets and reads
        // back.
        uitest::AddStates(row, {11, 18});
        row.AddChild(uitest::MakeDesc(View::kCharacterCheck, 14, 90, 0, 10, 10));
        world.Layout()->AddElement(row);
        view = std::make_unique<View>(&host);
    }
    // Looks the menu up by id on each call. Null means that the element is absent or isn't a menu,
    // since a null result of IsA stays null through the cast.
    UIElement_Menu* Menu()
    {
        UIElement* element = view->GetWindow()->FindDescendant(View::kCharacterList);
        return element != nullptr ? static_cast<UIElement_Menu*>(element->IsA(UIElement_Menu::kClassNumber)) : nullptr;
    }
    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }

    // Members are destroyed in reverse order, so the view goes before the host and the world it
    // depends on.
    uitest::UIWorld world;
    WindowHost host{world};
    std::unique_ptr<View> view;
};

TEST_F(PluginView, theCharacterRowsAreTheMenusItemsAndTheirChecksFollowTheSettings)
{
    ASSERT_NE(view->GetWindow(), nullptr);
    UIElement_Menu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // The empty name still takes a row: "All characters" is row 0, the empty one row 1, "Ada" row
    // 2 and "bram" row 3.
    for (const char16_t* name : {u"All characters", u"", u"Ada", u"bram"}) ASSERT_NE(menu->AppendItem(Literal(name)), nullptr);
    ASSERT_EQ(view->CharacterRowCount(), 4);
    EXPECT_EQ(view->CharacterRowName(2), u"Ada");
    EXPECT_EQ(view->CharacterRowName(3), u"bram");
    EXPECT_EQ(view->CharacterRowName(9), u"") << "past the last row";
    // The state and the check are set independently, so the two rows take opposite values of both
    // to show that neither call touches the other row.
    view->SetCharacterRow(2, 11, true);
    view->SetCharacterRow(3, 18, false);
    EXPECT_EQ(menu->GetItem(2)->GetState(), 11u);
    EXPECT_TRUE(menu->GetItem(2)->FindDescendant(View::kCharacterCheck)->IsVisible());
    EXPECT_EQ(menu->GetItem(3)->GetState(), 18u);
    EXPECT_FALSE(menu->GetItem(3)->FindDescendant(View::kCharacterCheck)->IsVisible());
    // A choice of the menu names its item.
    UIMessage choice;
    choice.type = 28;
    choice.targetId = View::kCharacterList;
    // The choice carries the item's address, not a row number, so the view must search the menu
    // for it: the fourth item gives 3. A zero matches no item and gives -1.
    choice.param2 = reinterpret_cast<std::uintptr_t>(menu->GetItem(3));
    EXPECT_EQ(view->CharacterRowOf(choice), 3);
    choice.param2 = 0;
    EXPECT_EQ(view->CharacterRowOf(choice), -1);
}

TEST_F(PluginView, aPictureIsMadeOnlyFromAFileThatOpens)
{
    testsupport::TempHome home;
    const std::filesystem::path file = std::filesystem::path(home.Root()) / "logo.tga";
    // The file holds only a word, so the success below depends on the file opening, not on its
    // bytes being a real picture.
    std::ofstream(file) << "picture";
    // Both refusals come before the size query, which then shows that a failed call left no image
    // on the element.
    EXPECT_FALSE(view->ShowPicture((std::filesystem::path(home.Root()) / "missing.tga").string()));
    EXPECT_FALSE(view->ShowPicture(""));
    std::uint32_t width = 0, height = 0;
    UIElement* picture = view->GetWindow()->FindDescendant(View::kPicture);
    EXPECT_FALSE(picture->GetImageSize(width, height)) << "no picture yet";
    EXPECT_TRUE(view->ShowPicture(file.string()));
    EXPECT_TRUE(picture->GetImageSize(width, height)) << "the picture holds the file's image";
    view->ClearPicture();
    // After clearing, the size query fails again, just as it did before the first picture.
    EXPECT_FALSE(picture->GetImageSize(width, height));
}

} // namespace pluginview_test
