// The crafting window: opened by its notice, its pages and tab labels from the professions
// query, the title and hint without an answer, data notices held while closed, and closing.
#include "game/client/ui/social/crafting/CraftingWindowController.h"

#include <gtest/gtest.h>

#include "CraftingTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "game/client/ui/social/crafting/CraftingRecipePage.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace crafting_window_test {

using namespace craftingtest;
using CWC = CraftingWindowController;

// Drives the crafting window controller with notices and clicks, then reads the outcome from its
// pages and from the element tree. The fixture puts two professions into the global fakes; a test
// builds the controller over the shared layout root and sends the notices that open, close or
// refresh it. Answers travel from g_fakes through the controller's refresh into the page
// professions, tab labels and hint, so a change in the fakes shows once a notice makes the window
// refresh. Helpers look elements up again by id at each call, which keeps them right after a test
// removes one.
constexpr std::uint32_t kSmithing = 7, kCooking = 9;

class CraftingWindow : public ::testing::Test {
protected:
    // The member world is built before this body runs, so the fakes are filled on top of a
    // finished test world. Each recipe sits under tier 1, which is why the tests look rows up as
    // recipe 1 or 2 with tier 1.
    CraftingWindow()
    {
        g_fakes.professions[kSmithing] =
            MakeProfession(u"Smithing", {MakeRecipe(1, u"Sword", 10, {1}, {{100, 1}})});
        g_fakes.professions[kCooking] = MakeProfession(u"Cooking", {MakeRecipe(2, u"Stew", 20, {1}, {{200, 1}})});
        // The order here decides the page: the first value fills page 0, the second page 1.
        g_fakes.professionValues = {kSmithing, kCooking};
        g_fakes.professionName = CraftingLiteral(u"Artisan");
    }
    // Label ids run on from kFirstTabLabel, one per page. The result is null when the label has
    // been taken out of the tree.
    UIElement* Label(std::uint32_t i) { return world.Window()->FindDescendant(CWC::kFirstTabLabel + i); }
    UIElement* Hint() { return world.Window()->FindDescendant(CWC::kHint); }

    CraftingWorld world;
};

TEST_F(CraftingWindow, itOpensOnItsNoticeWithAPagePerProfessionAndClosesByButtonOrNotice)
{
    CWC window(&world.root);
    ASSERT_NE(window.GetElement(), nullptr);
    EXPECT_FALSE(window.GetElement()->IsVisible());
    // The refresh is pending from construction on, so the first opening runs the query.
    EXPECT_TRUE(window.IsRefreshPending());
    // Another window's notice opens nothing.
    ECM_Game06::SendNotice_10000065(0x10000954, 0);
    EXPECT_FALSE(window.IsActive());

    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    EXPECT_TRUE(window.IsActive());
    EXPECT_TRUE(window.GetElement()->IsVisible());
    EXPECT_FALSE(window.IsRefreshPending());
    EXPECT_EQ(window.GetPage(0)->GetProfession(), kSmithing);
    EXPECT_EQ(window.GetPage(1)->GetProfession(), kCooking);
    // The answer has two values: the third page shows nothing.
    EXPECT_EQ(window.GetPage(2)->GetProfession(), 0u);
    EXPECT_TRUE(window.GetPage(0)->IsActive());
    EXPECT_NE(window.GetPage(0)->FindRecipeRow(1, 1), nullptr);
    EXPECT_NE(window.GetPage(1)->FindRecipeRow(2, 1), nullptr);
    EXPECT_EQ(CraftedElementText(Label(0)), RefWString(u"Smithing"));
    EXPECT_EQ(CraftedElementText(Label(1)), RefWString(u"Cooking"));
    EXPECT_TRUE(CraftedElementText(Label(2)).IsEmpty());
    EXPECT_FALSE(Hint()->IsVisible());

    world.Click(window, world.Window()->FindDescendant(CWC::kCloseButton));
    EXPECT_FALSE(window.IsActive());
    EXPECT_FALSE(window.GetElement()->IsVisible());
    EXPECT_FALSE(window.GetPage(0)->IsActive());

    // The button has closed the window, so it is opened again before the closing notice is tried.
    // Window id 0 closes it here; the window's own id does so in a later test.
    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(window.IsActive());
}

TEST_F(CraftingWindow, withoutAnAnswerThePagesEmptyTheLabelsClearAndTheHintShows)
{
    g_fakes.professionsAnswer = false;
    CWC window(&world.root);
    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    for (std::uint32_t i = 0; i < CWC::kPageCount; ++i) {
        EXPECT_EQ(window.GetPage(i)->GetProfession(), 0u);
        EXPECT_TRUE(CraftedElementText(Label(i)).IsEmpty());
    }
    EXPECT_TRUE(Hint()->IsVisible());
    // The answer comes with the local player's data.
    g_fakes.professionsAnswer = true;
    // The window is still open, so this notice refreshes it without another opening.
    ECM_Game02::SendNotice_10000169();
    EXPECT_EQ(window.GetPage(0)->GetProfession(), kSmithing);
    EXPECT_FALSE(Hint()->IsVisible());
}

TEST_F(CraftingWindow, aDataNoticeWhileClosedOnlyMarksTheRefreshWhichTheNextOpeningDoesFirst)
{
    CWC window(&world.root);
    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    // One full open and close first uses up the refresh pending since construction, so the pending
    // mark checked below can come only from the data notice.
    ECM_Game06::SendNotice_1000004D(CWC::kWindow, 0);
    g_fakes.professionValues = {kCooking, kSmithing};
    ECM_Game36::SendNotice_1000001B();
    EXPECT_TRUE(window.IsRefreshPending());
    EXPECT_EQ(window.GetPage(0)->GetProfession(), kSmithing);
    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    EXPECT_FALSE(window.IsRefreshPending());
    EXPECT_EQ(window.GetPage(0)->GetProfession(), kCooking);
    EXPECT_EQ(CraftedElementText(Label(0)), RefWString(u"Cooking"));
    // Open, the notice refreshes at once.
    g_fakes.professionValues = {kSmithing};
    ECM_Game36::SendNotice_1000001B();
    EXPECT_EQ(window.GetPage(0)->GetProfession(), kSmithing);
    // Page 1 held Smithing before; an answer shortened to one value has to empty it, not leave the
    // old profession standing.
    EXPECT_EQ(window.GetPage(1)->GetProfession(), 0u);
}

TEST_F(CraftingWindow, aMissingTabLabelLeavesItsPageWithoutANameButFilled)
{
    // The label goes before the controller is built, so the controller meets a tree that lacks it
    // from the start.
    UIElement* label = Label(1);
    label->SetParent(nullptr);
    label->DestroyLater();
    ASSERT_EQ(Label(1), nullptr);
    CWC window(&world.root);
    ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
    EXPECT_EQ(window.GetPage(1)->GetProfession(), kCooking);
    EXPECT_NE(window.GetPage(1)->FindRecipeRow(2, 1), nullptr);
    EXPECT_EQ(CraftedElementText(Label(0)), RefWString(u"Smithing"));
}

// Records the tab paths the window asks to select.
class RecordingPanelServices final : public GameUIPanelServices {
public:
    void SelectElementPath(UIElementID id) override { selected.push_back(id); }
    std::vector<UIElementID> selected;
};

TEST_F(CraftingWindow, openingWithATabElementSelectsThatTabEvenWhenTheWindowIsAlreadyOpen)
{
    RecordingPanelServices services;
    // The services object is local but registered globally. The inner block ends the window's life
    // first, then the pointer is cleared before the object dies. An ASSERT inside the block would
    // return early and skip that clearing, hence EXPECT throughout.
    GameUIPanelServices::Set(&services);
    {
        CWC window(&world.root);
        ECM_Game06::SendNotice_10000065(CWC::kWindow, 0);
        EXPECT_TRUE(services.selected.empty());
        // The third page has no profession in this fixture, and its tab is still selected on
        // request.
        ECM_Game06::SendNotice_10000065(CWC::kWindow, CWC::kFirstPage + 2);
        EXPECT_TRUE(window.IsActive());
        EXPECT_EQ(services.selected, std::vector<UIElementID>{CWC::kFirstPage + 2});
        EXPECT_TRUE(world.Window()->FindDescendant(CWC::kFirstPage + 2)->IsVisible());
    }
    GameUIPanelServices::Set(nullptr);
}

TEST_F(CraftingWindow, thePanelManagerMakesTheWindowForItsCraftingRowOnceRegistered)
{
    EXPECT_EQ(RegisterCraftingAndRecordWindows(), 9u);
    {
        // The manager lives in its own block, so it is gone before the registration is taken back.
        PanelManager manager(&world.root, 0);
        bool found = false;
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
            if (dynamic_cast<CWC*>(manager.GetPanel(i).controller.get()) != nullptr) found = true;
        EXPECT_TRUE(found);
    }
    UnregisterCraftingAndRecordWindows();
}

} // namespace crafting_window_test
