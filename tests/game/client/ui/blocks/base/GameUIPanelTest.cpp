/*
 * Drives GameUIPanel through global notices, a click message and direct state calls, and checks
 * when it shows, hides and releases its element. A fake host builds the panel's element in a test
 * world, while a recording service object counts the calls the panel makes outward. The last test
 * swaps in GameUIPanelElementServices to exercise its element lookup and opening scripts. The
 * services are a process-wide pointer, so each test has to leave it pointing at an object that
 * still lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/base/GameUIPanelElementServices.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace uitest;

namespace gameuipanel_test {

// A UI root whose layouts are one plain element with one child.
class PanelFakeHost : public UIMainFramework {
public:
    explicit PanelFakeHost(UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Layout key 0 yields no element, which is how a test obtains a panel without one.
        if (layoutKey == 0) return nullptr;
        ElementDesc desc = MakeDesc(id, 14, 0, 0, 20, 20);
        UIElement* element = m_world.Build(desc);
        // The child's id is always one above the panel's, so a panel made with 0x7000 gets child
        // 0x7001. Tests rely on this for the close button and for child lookups.
        if (element != nullptr) m_world.Build(MakeDesc(id + 1, 14, 0, 0, 5, 5), element);
        return element;
    }
    // Counts the call and clears the caller's slot; the element itself is not destroyed here.
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    UIWorld& m_world;
};

class PanelRecordingServices : public GameUIPanelServices {
public:
    void RunElementOpenedScript(UIElement*) override { ++scripts; }
    void ActivateTopLevel(UIElement*) override { ++activated; }
    void SelectElementPath(UIElementID id) override { selected.push_back(id); }
    int scripts = 0, activated = 0;
    std::vector<UIElementID> selected;
};

class Panels : public ::testing::Test {
protected:
    // The constructor body runs after the members are built and the destructor body before they
    // go, so the global pointer never outlives the services member.
    Panels() { GameUIPanelServices::Set(&services); }
    ~Panels() override { GameUIPanelServices::Set(nullptr); }
    NoticeTestSources sources;
    UIWorld world;
    // Holds a reference to world, so world must be declared before it.
    PanelFakeHost host{world};
    PanelRecordingServices services;
};

} // namespace gameuipanel_test

using namespace gameuipanel_test;

TEST_F(Panels, aPanelStartsHiddenOpensWithItsNoticeAndClosesWithTheCloseClickOrNotice)
{
    // 0x7001 is both the child the fake host builds and the id whose click closes the panel.
    GameUIPanel panel(&host, 0x100000DF, 0x7000, 0x7001);
    ASSERT_NE(panel.GetElement(), nullptr);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(services.scripts, 0);

    ECM_Game06::SendNotice_10000065(0x7000, 0);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(services.scripts, 1);

    UIMessage click;
    click.type = GameUIPanel::kClickMessage;
    click.targetId = 0x7001;
    panel.HandleMessage(click);
    EXPECT_FALSE(panel.IsShown());

    ECM_Game06::SendNotice_10000065(0x7000, 0);
    ECM_Game06::SendNotice_1000004D(0x7777, 0); // another panel's element
    EXPECT_TRUE(panel.IsShown());
    // A zero id closes the panel although it names no element, unlike the foreign 0x7777 just
    // before.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(Panels, openingWithAChildBringsItForwardAndSelectsItsPathEvenWhenItIsNotBelow)
{
    GameUIPanel panel(&host, 0x100000DF, 0x7100, 0);
    ECM_Game06::SendNotice_10000065(0x7100, 0);
    // The first opening has already run the script, so the later check compares against this
    // count.
    const int scripts = services.scripts;
    ECM_Game06::SendNotice_10000065(0x7100, 0x7101);
    EXPECT_EQ(services.activated, 1);
    EXPECT_EQ(services.scripts, scripts) << "an open panel is not opened again";
    // 0x9999 is not below the panel: its path is still selected, but no element is brought
    // forward, so activated stays at 1.
    ECM_Game06::SendNotice_10000065(0x7100, 0x9999);
    EXPECT_EQ(services.activated, 1);
    EXPECT_EQ(services.selected, (std::vector<UIElementID>{0x7101, 0x9999}));
}

TEST_F(Panels, aPanelWithoutAnElementIgnoresTheNoticesAndReleasesNothing)
{
    {
        GameUIPanel panel(&host, 0, 0x7200, 0);
        EXPECT_EQ(panel.GetElement(), nullptr);
        ECM_Game06::SendNotice_10000065(0x7200, 0);
        EXPECT_FALSE(panel.IsShown());
    }
    EXPECT_EQ(host.released, 0);
    {
        // Any nonzero layout key builds an element, so leaving this scope releases exactly one.
        GameUIPanel panel(&host, 1, 0x7300, 0);
    }
    EXPECT_EQ(host.released, 1);
}

TEST_F(Panels, showingWhileTheHostIsInactiveStoresTheStateButKeepsTheElementHidden)
{
    GameUIPanel panel(&host, 0x100000DF, 0x7400, 0);
    // The host must go inactive before the panel is shown. GetShownByte then reports the stored
    // wish, while IsShown reports what is really visible.
    host.SetState(false);
    panel.SetState(true);
    EXPECT_TRUE(panel.GetShownByte());
    EXPECT_FALSE(panel.IsShown());
    EXPECT_FALSE(panel.GetElement()->IsVisible());
    EXPECT_EQ(services.scripts, 0);
}

// The program's services: the opening script of an element that names one, children anywhere
// below, and paths that name no element.
TEST_F(Panels, theElementServicesRunANamedOpeningScriptAndFindGrandchildren)
{
    GameUIPanelElementServices elements;
    GameUIPanelServices::Set(&elements);
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(GameUIPanelElementServices::kOpenedScriptProperty, PropertyType::Enum));
    GameUIPanel panel(&host, 0x100000DF, 0x7400, 0);
    ASSERT_NE(panel.GetElement(), nullptr);
    // Hangs below 0x7401, the child made by the host, so a lookup limited to direct children would
    // miss it.
    UIElement* grandchild = world.Build(MakeDesc(0x7410, 14, 0, 0, 2, 2), panel.GetElement()->FindChild(0x7401));
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild, elements.FindChildElement(panel.GetElement(), 0x7410));
    EXPECT_EQ(nullptr, elements.FindChildElement(panel.GetElement(), 0));
    EXPECT_EQ(nullptr, elements.FindChildElement(nullptr, 0x7410));

    ECM_Game06::SendNotice_10000065(0x7400, 0);
    EXPECT_EQ(0u, elements.GetOpenedScriptCalls()) << "the element names no opening script";
    // The panel has to close first, because an open one does not run its opening script again.
    ECM_Game06::SendNotice_1000004D(0, 0);
    ASSERT_TRUE(panel.GetElement()->SetEnumProperty(GameUIPanelElementServices::kOpenedScriptProperty, 9));
    ECM_Game06::SendNotice_10000065(0x7400, 0x7410);
    EXPECT_EQ(1u, elements.GetOpenedScriptCalls());
    // No game script answers in this test.
    EXPECT_EQ(0u, elements.GetOpenedScriptsAnswered());
    elements.SelectElementPath(0);
    elements.SelectElementPath(0x9999);
    // elements is a local, so the global pointer returns to the fixture's object before that local
    // is destroyed.
    GameUIPanelServices::Set(&services);
}
