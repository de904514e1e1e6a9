// The tabbed social sub-panel: the medal page hidden exactly while the tab page is selected, the
// shown script of the chosen page and, on showing, of the current one, the root fitted to the
// screen, and the close button.
#include "game/client/ui/hud/controllers/TabbedSubPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"

namespace tabbed_subpanel_test {

using uitest::MakeDesc;
using uitest::UIWorld;
using P = TabbedSubPanel;

// Ids of this test's own tab entries. SubPanelRoot pairs kTabButton with the panel's tab page
// P::kTabPage and kOtherButton with kOtherPage, a plain element that stands for any page other
// than the tab page.
constexpr UIElementID kTabButton = 0x7D01, kMedalButton = 0x7D02, kOtherPage = 0x7D03, kOtherButton = 0x7D04;
// Of the elements built here only kOtherPage carries this property, so a page's id is recorded
// only when a script is really set on it.
constexpr PropertyID kShownScript = 0x10004FC3;

// Stores the 32-bit value in the property itself and not in a payload. The id given here must
// equal the member id the word is stored under, as both SetMember calls below do.
PropertyValue Word(PropertyID id, std::uint32_t value)
{
    PropertyValue word(id);
    word.SetInlineWord(value);
    return word;
}

// Records the shown scripts the panel runs and finds children anywhere below the root.
class RecordingServices final : public GameUIPanelServices {
public:
    // Grows over a whole test and is never cleared, so an expected list covers every run since the
    // fixture was made, in order.
    std::vector<UIElementID> ran;
    // A null element and one without the script property leave no trace. An empty list therefore
    // means that no page with a script was opened, not that the panel made no call.
    void RunElementOpenedScript(UIElement* element) override
    {
        std::uint32_t script = 0;
        if (element != nullptr && element->GetEnumProperty(kShownScript, script))
            ran.push_back(element->GetElementID());
    }
    UIElement* FindChildElement(UIElement* root, UIElementID id) override
    {
        return root != nullptr ? root->FindDescendant(id) : nullptr;
    }
};

class SubPanelRoot : public UIMainFramework {
public:
    explicit SubPanelRoot(UIWorld& world) : m_world(world) {}
    // Builds the panel's whole element tree by hand for the one layout key the panel asks for and
    // returns null for any other key. The ids come from the panel's own constants, so its lookups
    // by id find these elements.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        UIElement* built = m_world.Build(MakeDesc(id, 14, 30, 40, 300, 200));
        m_world.Build(MakeDesc(P::kClose, 9, 280, 0, 20, 20), built);
        UIElement* selector =
            m_world.Build(MakeDesc(P::kSelector, UIElement_TabControl::kClassNumber, 0, 0, 300, 200), built);
        // The selector's tabs are an array of structs, each naming one button and one page by id.
        // The loop builds the two elements of a pair and then appends the struct that joins them.
        PropertyValue list(tabprop::kEntries);
        for (const auto& [button, page] : {std::pair{kTabButton, P::kTabPage}, std::pair{kOtherButton, kOtherPage}}) {
            m_world.Build(MakeDesc(button, 14, 0, 0, 20, 20), selector);
            // The tab page must be a real OptionAllocationPanel, because the first test casts it
            // to that class and asks for its owner. The other page needs no behaviour and stays a
            // plain element.
            ElementDesc pageDesc =
                MakeDesc(page, page == P::kTabPage ? OptionAllocationPanel::kClassId : 14, 0, 20, 100, 100);
            if (page == kOtherPage) pageDesc.properties.SetEnum(kShownScript, 9);
            m_world.Build(pageDesc, selector);
            PropertyValue entry(tabprop::kEntry);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, Word(tabprop::kButton, button));
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, Word(tabprop::kPage, page));
            list.Append(entry);
        }
        // Set after the loop, when every button and page the list names already exists below the
        // selector.
        selector->SetProperty(list);
        // The medal page is a child of the root and stands in no tab entry, so the tab control
        // does not manage it. Its visibility is left to the panel's own handling of the tab
        // message.
        m_world.Build(MakeDesc(P::kMedalPage, 14, 0, 0, 50, 50), built);
        return built;
    }
    // Only the caller's pointer is cleared; nothing is freed here, as the element was built by the
    // UIWorld.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

class TabbedSubPanelTest : public ::testing::Test {
protected:
    // Classes are registered before a test makes its panel, because the layout is built from class
    // numbers and the tab control and the allocation panel need their factories by then.
    TabbedSubPanelTest()
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        MasterProperty* table = MasterProperty::Get();
        gameuitest::AddGameUIProperties();
        using D = std::pair<PropertyID, PropertyType>;
        // The property table is reached through a static accessor and may already hold some of
        // these ids, so a definition is added only where none is found.
        for (auto [id, type] : {D{tabprop::kEntries, PropertyType::Array}, D{tabprop::kEntry, PropertyType::Struct},
                                D{tabprop::kButton, PropertyType::Enum}, D{tabprop::kPage, PropertyType::Enum},
                                D{kShownScript, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        root.SetState(true);
        GameUIPanelServices::Set(&services);
    }
    // The services pointer is global and points at a member of this fixture, so it is taken back
    // before that member is destroyed.
    ~TabbedSubPanelTest() override { GameUIPanelServices::Set(nullptr); }
    // Selects the tab first and sends the message second: when the panel handles it, the selector
    // already reports the new page. The message is built by hand and given straight to the panel.
    static void Choose(P& panel, UIElement_TabControl* selector, UIElementID button)
    {
        selector->SelectTabByButton(button);
        UIMessage changed;
        changed.type = P::kTabMessage;
        changed.target = selector;
        changed.targetId = P::kSelector;
        panel.HandleMessage(changed);
    }

    NoticeTestSources sources;
    // Declared before root, which keeps a reference to it; members are destroyed in reverse order,
    // so the world outlives the root.
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    SubPanelRoot root{world};
    RecordingServices services;
};

TEST_F(TabbedSubPanelTest, theMedalPageHidesExactlyWhileTheTabPageIsChosenAndAChosenPageRunsItsScript)
{
    P panel(&root);
    ASSERT_NE(panel.GetElement(), nullptr);
    auto* selector = dynamic_cast<UIElement_TabControl*>(panel.GetElement()->FindDescendant(P::kSelector));
    ASSERT_NE(selector, nullptr);
    UIElement* medals = panel.GetElement()->FindDescendant(P::kMedalPage);
    auto* tabPage = dynamic_cast<OptionAllocationPanel*>(panel.GetElement()->FindDescendant(P::kTabPage));
    ASSERT_NE(tabPage, nullptr);
    EXPECT_EQ(tabPage->GetOwner(), &panel) << "the tab page keeps the panel as its owner";
    Choose(panel, selector, kTabButton);
    EXPECT_FALSE(medals->IsVisible());
    EXPECT_TRUE(services.ran.empty()) << "a page without a script runs none";
    // Leaving the tab page brings the medal page back and records the first script. The list must
    // hold exactly one id, so a second run for the same choice would fail the test as well.
    Choose(panel, selector, kOtherButton);
    EXPECT_TRUE(medals->IsVisible());
    EXPECT_EQ(services.ran, std::vector<UIElementID>{kOtherPage});
    Choose(panel, selector, kTabButton);
    EXPECT_FALSE(medals->IsVisible());
}

TEST_F(TabbedSubPanelTest, showingRunsTheCurrentPagesScriptFitsTheRootAndTheCloseButtonHides)
{
    P panel(&root);
    auto* selector = dynamic_cast<UIElement_TabControl*>(panel.GetElement()->FindDescendant(P::kSelector));
    // Unlike Choose, this hands the panel no tab message. The single script expected below must
    // then come from SetState(true), which looks up the page that is current at that moment.
    selector->SelectTabByButton(kOtherButton);
    panel.SetState(true);
    EXPECT_TRUE(panel.GetElement()->IsVisible());
    EXPECT_EQ(services.ran, std::vector<UIElementID>{kOtherPage});
    // The root was built 300 by 200 at 30, 40; after showing, its size has to be that of the
    // screen.
    EXPECT_EQ(panel.GetElement()->GetWidth(), static_cast<std::int32_t>(world.Manager().GetScreenWidth()));
    EXPECT_EQ(panel.GetElement()->GetHeight(), static_cast<std::int32_t>(world.Manager().GetScreenHeight()));
    UIMessage click;
    click.type = P::kClickMessage;
    click.targetId = P::kClose;
    click.target = panel.GetElement()->FindDescendant(P::kClose);
    panel.HandleMessage(click);
    EXPECT_FALSE(panel.GetElement()->IsVisible());
}

} // namespace tabbed_subpanel_test
