// The tabbed game windows: opened on a page by the open notice, remembering the page for
// notices without one, closed by the close notice and (the first) by notice 0x100004FB.
#include "game/client/ui/social/panels/TabbedWindowControllerA.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "support/script/ScriptStubProbe.h"
#include "game/client/ui/social/panels/TabbedWindowControllerB.h"

namespace tabbed_window_test {

using uitest::MakeDesc;

PropertyValue TabWord(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

// Each window is a tab control with three (button, page) pairs: the default page's, a second
// page's and a third whose button and page share one id.
class TabbedRoot : public UIMainFramework {
public:
    explicit TabbedRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        const UIElementID defaultPage =
            id == TabbedWindowControllerA::kWindow ? TabbedWindowControllerA::kDefaultPage : TabbedWindowControllerB::kDefaultPage;
        UIElement* window = m_world.Build(MakeDesc(id, UIElement_TabControl::kClassNumber, 0, 0, 200, 100));
        PropertyValue list(tabprop::kEntries);
        for (auto [button, page] : {std::pair{id + 1, defaultPage}, std::pair{id + 2, id + 3}, std::pair{id + 4, id + 4}}) {
            if (window->FindDescendant(button) == nullptr) m_world.Build(MakeDesc(button, 14, 0, 0, 10, 10), window);
            if (window->FindDescendant(page) == nullptr) m_world.Build(MakeDesc(page, 14, 0, 10, 10, 10), window);
            PropertyValue entry(tabprop::kEntry);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, TabWord(tabprop::kButton, button));
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, TabWord(tabprop::kPage, page));
            list.Append(entry);
        }
        window->SetProperty(list);
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

class TabbedWindows : public ::testing::Test {
protected:
    TabbedWindows() { root.SetState(true); }
    // The tab control's pair list, defined before the windows are made.
    struct TabProperties {
        TabProperties()
        {
            MasterProperty* table = MasterProperty::Get();
            for (auto [id, type] : {std::pair{tabprop::kEntries, PropertyType::Array},
                                    std::pair{tabprop::kEntry, PropertyType::Struct},
                                    std::pair{tabprop::kButton, PropertyType::Enum},
                                    std::pair{tabprop::kPage, PropertyType::Enum}})
                if (table != nullptr && table->FindDefinition(id) == nullptr)
                    table->AddDefinition(proptest::MakeDefinition(id, type));
        }
    };
    static UIElement_TabControl* Tabs(GameWindowController& window)
    {
        return static_cast<UIElement_TabControl*>(window.GetElement()->IsA(UIElement_TabControl::kClassNumber));
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    TabProperties tabProperties;
    TabbedRoot root{elements.World()};
    TabbedWindowControllerA a{&root};
    TabbedWindowControllerB b{&root};
};

TEST_F(TabbedWindows, anOpenNoticeOpensOnItsPageAndOneWithoutAPageReopensTheRememberedOne)
{
    constexpr std::uint32_t w = TabbedWindowControllerA::kWindow;
    ASSERT_NE(a.GetElement(), nullptr);
    EXPECT_FALSE(PanelManager::IsControllerShown(a));
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(TabbedWindowControllerB::kWindow), 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(a)) << "another window's notice";
    EXPECT_EQ(a.GetRememberedPage(), TabbedWindowControllerA::kDefaultPage);
    // No page yet: the default page.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(w), 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(a));
    EXPECT_EQ(Tabs(a)->GetCurrentPage(), TabbedWindowControllerA::kDefaultPage);
    // A named page, remembered for the next notice without one.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(w), static_cast<std::int32_t>(w + 3));
    EXPECT_EQ(Tabs(a)->GetCurrentPage(), w + 3);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(a));
    EXPECT_FALSE(PanelManager::IsControllerShown(b)) << "id 0 closes both";
    Tabs(a)->SelectTabByButton(w + 1);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(w), 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(a));
    EXPECT_EQ(Tabs(a)->GetCurrentPage(), w + 3) << "the remembered page";
    // A page the tab control does not know keeps the current page and the remembered one.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(w), 0x12345678);
    EXPECT_EQ(Tabs(a)->GetCurrentPage(), w + 3);
    EXPECT_EQ(a.GetRememberedPage(), w + 3);
    // A page whose tab shares its id.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(w), static_cast<std::int32_t>(w + 4));
    EXPECT_EQ(Tabs(a)->GetCurrentPage(), w + 4);
}

TEST_F(TabbedWindows, theSecondWindowStartsOnItsOwnDefaultPage)
{
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(TabbedWindowControllerB::kWindow), 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(b));
    EXPECT_FALSE(PanelManager::IsControllerShown(a));
    EXPECT_EQ(Tabs(b)->GetCurrentPage(), TabbedWindowControllerB::kDefaultPage);
}

TEST_F(TabbedWindows, theFirstWindowClosesOnNotice100004FBWith27Or28Only)
{
    for (auto [value, stays] : {std::pair{26, true}, std::pair{27, false}, std::pair{28, false}, std::pair{29, true}}) {
        a.SetState(true);
        b.SetState(true);
        ECM_Game08::SendNotice_100004FB(value);
        EXPECT_EQ(PanelManager::IsControllerShown(a), stays) << value;
        EXPECT_TRUE(PanelManager::IsControllerShown(b)) << value;
    }
}

// Opening a window hands its script value to the game scripts; closing it, or a window without
// the value, calls nothing.
TEST_F(TabbedWindows, openingAWindowRunsItsScriptValue)
{
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeBool(true)};
    ASSERT_TRUE(a.GetElement()->SetEnumProperty(gameuiprop::kScriptValue, 0x10000777));
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(TabbedWindowControllerA::kWindow), 0);
    ASSERT_EQ(scripts.calls, 1u) << "the opening ran no script";
    EXPECT_EQ(scripts.calledId, 0x01260001u);
    ASSERT_FALSE(scripts.pushed.empty());
    EXPECT_EQ(scripts.pushed[0].value, 0x10000777u);
    a.SetState(false);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(TabbedWindowControllerB::kWindow), 0);
    EXPECT_EQ(scripts.calls, 1u) << "a closing, or a window without a script value";
}

} // namespace tabbed_window_test
