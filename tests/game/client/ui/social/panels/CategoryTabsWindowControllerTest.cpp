// The category tabs window: the tabs a character's kind removes at the session start, the open
// notice of an object choosing its tabs through the game scripts, and the window notices.
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace category_tabs_test {

using uitest::MakeDesc;

// The three ids differ only in the byte at bits 40 to 47, which is 0x00, 0x01 and 0x04. That means
// no flag, bit 0 and bit 2, and the controller must tell the kinds apart from the id alone.
constexpr InstanceID kPlainCharacter = 0x0200000000000001ull;
constexpr InstanceID kFlag0Character = 0x0200010000000001ull;
constexpr InstanceID kFlag2Character = 0x0200040000000001ull;
// A tab kept for every character, and the nested tab control of the flagged tab's page.
constexpr UIElementID kKeptTab = 0x10000A01, kKeptPage = 0x10000A02, kNested = 0x10000A03, kNestedPage = 0x10000A04,
                      kOtherNestedTab = 0x10000A05, kOtherNestedPage = 0x10000A06;

PropertyValue CategoryTabWord(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

// Gives a tab control its list of button and page pairs, first building any of those elements that
// are missing. The check for existing ones lets a caller prepare a page with content beforehand
// without ending up with two elements of the same id.
void SetPairs(uitest::UIWorld& world, UIElement* tabs, std::initializer_list<std::pair<UIElementID, UIElementID>> pairs)
{
    PropertyValue list(tabprop::kEntries);
    for (auto [button, page] : pairs) {
        if (tabs->FindDescendant(button) == nullptr) world.Build(MakeDesc(button, 14, 0, 0, 10, 10), tabs);
        if (tabs->FindDescendant(page) == nullptr) world.Build(MakeDesc(page, 14, 0, 10, 10, 10), tabs);
        PropertyValue entry(tabprop::kEntry);
        // Each member is written through MakePayloadUnique, so that the write goes to a payload of
        // this entry alone and not to one shared with another value.
        entry.MakePayloadUnique()->SetMember(tabprop::kButton, CategoryTabWord(tabprop::kButton, button));
        entry.MakePayloadUnique()->SetMember(tabprop::kPage, CategoryTabWord(tabprop::kPage, page));
        list.Append(entry);
    }
    // The list is set once, after the loop, so the control receives all pairs together and every
    // id in it already has an element.
    tabs->SetProperty(list);
}

// The window: its close button, the tab control with the kept pair, the pair of unflagged
// characters, two of the eight pairs of flagged ones and two of the three single elements.
class CategoryRoot : public UIMainFramework {
public:
    explicit CategoryRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != CategoryTabsWindowController::kLayoutKey) return nullptr;
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        m_world.Build(MakeDesc(CategoryTabsWindowController::kCloseButton, 14, 0, 0, 10, 10), window);
        UIElement* tabs = m_world.Build(
            MakeDesc(CategoryTabsWindowController::kTabs, UIElement_TabControl::kClassNumber, 0, 20, 300, 180), window);
        // The flagged tab's page holds a nested tab control.
        UIElement* page = m_world.Build(MakeDesc(CategoryTabsWindowController::kFlaggedPage, 14, 0, 10, 10, 10), tabs);
        // Built before the outer pairs are set. SetPairs then finds kFlaggedPage already under the
        // tabs and keeps it, along with the nested control inside.
        UIElement* nested = m_world.Build(MakeDesc(kNested, UIElement_TabControl::kClassNumber, 0, 0, 10, 10), page);
        SetPairs(m_world, nested,
                 {{CategoryTabsWindowController::kNestedTab, kNestedPage}, {kOtherNestedTab, kOtherNestedPage}});
        for (UIElementID single : {0x10000EEEu, 0x10003D05u})
            m_world.Build(MakeDesc(single, 14, 0, 0, 5, 5), tabs);
        m_world.Build(MakeDesc(CategoryTabsWindowController::kTooltipElement, 14, 0, 0, 5, 5), tabs);
        SetPairs(m_world, tabs,
                 {{kKeptTab, kKeptPage},
                  {CategoryTabsWindowController::kFlaggedTab, CategoryTabsWindowController::kFlaggedPage},
                  {0x10001061, 0x10001062},
                  {0x10003D06, 0x10003D0F}});
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Counts the windows handed back, which lets the last test check that the controller
        // returns its window exactly once.
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    uitest::UIWorld& m_world;
};

class CategoryTabs : public ::testing::Test {
protected:
    CategoryTabs() { root.SetState(true); }
    // Adds the property types that the tab lists are made of. The table is shared by the whole
    // process, so a definition that is already there is left alone. This member is declared before
    // root, so the types exist before any window is built.
    struct TabDefinitions {
        TabDefinitions()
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
    // The order matters: the local player comes first, then the controller, then the login notice,
    // which sets up the tabs according to the player's id. The caller owns the controller and
    // decides when it ends.
    std::unique_ptr<CategoryTabsWindowController> StartFor(InstanceID id)
    {
        entities.SetLocalPlayer(entities.Make(id));
        auto controller = std::make_unique<CategoryTabsWindowController>(&root);
        controller->RecvNotice_LoginFinished();
        return controller;
    }
    // Searches the whole window, including hidden elements and nested pages, so false means that
    // the element was removed and not just hidden.
    bool Has(const CategoryTabsWindowController& c, UIElementID id) const
    {
        return c.GetWindow()->FindDescendant(id) != nullptr;
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    TabDefinitions definitions;
    gameuitest::ScriptAnswersById scripts;
    CategoryRoot root{elements.World()};
};

// The session's start may be told twice for one player (the notice, and the panel manager for a
// window made after it): the tabs are set up once, and a tab the player chose since stays.
TEST_F(CategoryTabs, theSessionsStartToldTwiceSetsTheTabsUpOnce)
{
    auto controller = StartFor(kFlag0Character);
    ASSERT_NE(controller->GetTabs(), nullptr);
    EXPECT_EQ(controller->GetTabs()->GetCurrentButton(), CategoryTabsWindowController::kFlaggedTab);
    // Chooses a tab other than the one the set-up selects. A second set-up would move the
    // selection back to kFlaggedTab, which is how the check below would notice it.
    controller->GetTabs()->SelectTabByButton(kKeptTab);
    controller->RecvNotice_LoginFinished();
    EXPECT_EQ(controller->GetTabs()->GetCurrentButton(), kKeptTab) << "the set-up ran again";
}

TEST_F(CategoryTabs, theCharactersKindDecidesWhichTabsAreRemoved)
{
    struct Case {
        InstanceID id;
        bool flaggedTab, flaggedPairs, singles;
    };
    // The plain character loses the flagged tab and keeps the rest. Flag 0 keeps that tab but
    // loses the other pairs, and flag 2 loses the single elements as well.
    for (const Case& c : {Case{kPlainCharacter, false, true, true}, Case{kFlag0Character, true, false, true},
                          Case{kFlag2Character, true, false, false}}) {
        auto controller = StartFor(c.id);
        ASSERT_NE(controller->GetTabs(), nullptr);
        EXPECT_TRUE(Has(*controller, kKeptTab)) << std::hex << c.id;
        EXPECT_EQ(Has(*controller, CategoryTabsWindowController::kFlaggedTab), c.flaggedTab) << std::hex << c.id;
        EXPECT_EQ(Has(*controller, CategoryTabsWindowController::kFlaggedPage), c.flaggedTab) << std::hex << c.id;
        // Looks for the button of one pair and the page of the other, so leaving either half of a
        // pair behind would be noticed.
        EXPECT_EQ(Has(*controller, 0x10001061), c.flaggedPairs) << std::hex << c.id;
        EXPECT_EQ(Has(*controller, 0x10003D0F), c.flaggedPairs) << std::hex << c.id;
        EXPECT_EQ(Has(*controller, 0x10000EEE), c.singles) << std::hex << c.id;
        EXPECT_EQ(Has(*controller, 0x10003D05), c.singles) << std::hex << c.id;
        // The nested control sits inside the flagged page, which is removed for the plain
        // character, so looking it up there would give null and the IsA call below would go
        // through it.
        if (c.flaggedTab) {
            EXPECT_EQ(controller->GetTabs()->GetCurrentButton(), CategoryTabsWindowController::kFlaggedTab);
            auto* nested = static_cast<UIElement_TabControl*>(
                controller->GetWindow()->FindDescendant(kNested)->IsA(UIElement_TabControl::kClassNumber));
            // Only flags 2 and 3 move the nested tabs to their own tab.
            EXPECT_EQ(nested->GetCurrentButton() == CategoryTabsWindowController::kNestedTab, !c.singles);
            if (!c.singles) {
                EXPECT_EQ(controller->GetWindow()->FindDescendant(CategoryTabsWindowController::kTooltipElement)->GetText().GetToken(),
                          CategoryTabsWindowController::kFlaggedTooltipToken);
            }
        }
    }
}

TEST_F(CategoryTabs, anObjectsNoticeOpensTheWindowOnTheTabsTheScriptsChoose)
{
    auto controller = StartFor(kFlag0Character);
    // Finishing the login sets up the tabs but must not open the window, so both the panel manager
    // and the element itself have to report it as closed.
    EXPECT_FALSE(PanelManager::IsControllerShown(*controller));
    EXPECT_FALSE(controller->GetWindow()->IsVisible());
    // One script chooses the outer tab and the other the nested one. The nested answer is not
    // kNestedTab, so the two results can be told apart.
    scripts.Answer(0x00FC000E, CategoryTabsWindowController::kFlaggedTab);
    scripts.Answer(0x00FC000D, kOtherNestedTab);
    // The login set-up has already selected kFlaggedTab. Moving away from it first makes the later
    // check depend on the notice and the script's answer.
    controller->GetTabs()->SelectTabByButton(kKeptTab);
    // An object the data files do not hold is opened as kind 0.
    ECM_Game16::SendNotice_10000019(0);
    EXPECT_TRUE(PanelManager::IsControllerShown(*controller));
    EXPECT_TRUE(controller->GetWindow()->IsVisible());
    EXPECT_EQ(controller->GetTabs()->GetCurrentButton(), CategoryTabsWindowController::kFlaggedTab);
    auto* nested = static_cast<UIElement_TabControl*>(
        controller->GetWindow()->FindDescendant(kNested)->IsA(UIElement_TabControl::kClassNumber));
    EXPECT_EQ(nested->GetCurrentButton(), kOtherNestedTab);
    EXPECT_NE(std::find(scripts.called.begin(), scripts.called.end(), 0x01260001u), scripts.called.end())
        << "the opening script";
}

TEST_F(CategoryTabs, theWindowNoticesAndTheCloseButtonOpenAndCloseIt)
{
    auto controller = StartFor(kPlainCharacter);
    EXPECT_EQ(CategoryTabsWindowController::Instance(), controller.get());
    EXPECT_EQ(controller->GetWindowId(), CategoryTabsWindowController::kWindow);
    // An id of 0 opens nothing: the opening notice must name this very window. The closing notice
    // below differs, since 0 closes the window there and only a different nonzero id is ignored.
    ECM_Game06::SendNotice_10000065(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(*controller));
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(CategoryTabsWindowController::kWindow), 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(*controller));
    ECM_Game06::SendNotice_1000004D(0x12345678, 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(*controller)) << "another window's close";
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(*controller));
    // The notice above closed the window, so it is opened again directly; otherwise the close
    // button would have nothing to close and the final check would prove nothing.
    controller->SetState(true);
    UIMessage click{};
    click.type = CategoryTabsWindowController::kClickMessage;
    click.targetId = CategoryTabsWindowController::kCloseButton;
    controller->HandleMessage(click);
    EXPECT_FALSE(PanelManager::IsControllerShown(*controller));
    // Destroying the controller must both clear Instance and hand the window back to the root. The
    // root belongs to the fixture and is still alive, so its count can be read afterwards.
    controller.reset();
    EXPECT_EQ(CategoryTabsWindowController::Instance(), nullptr);
    EXPECT_EQ(root.released, 1) << "the window is handed back";
}

} // namespace category_tabs_test
