// The mount windows' panel: made over its layout with the mount display found by its class, it
// opens only on a show request for its own element, on the requested topic (the default one for
// 0), and hides on its close button.
#include "game/client/ui/overlays/gmTopicPanel.h"

#include <gtest/gtest.h>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

namespace topic_panel_test {

using uitest::MakeDesc;
using uitest::UIWorld;
using P = gmTopicPanel;

// A root whose mapped layout is the panel's window: the topic menu with two topics, the mount
// display and the close button; any other key has no layout.
PropertyValue Word(PropertyID id, std::uint32_t value)
{
    PropertyValue word(id);
    word.SetInlineWord(value);
    return word;
}

// Stands in for the framework root so that the panel's constructor gets a real element tree from
// the test world. The withLayout switch must be set before the panel is made, because the panel
// asks for its layout while it is being constructed.
class TopicRootDouble : public UIMainFramework {
public:
    explicit TopicRootDouble(UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey || !withLayout) return nullptr;
        ElementDesc window = MakeDesc(id, 14, 0, 0, 300, 200);
        window.AddChild(MakeDesc(P::kDisplay, P::kDisplayClass, 0, 20, 200, 150));
        window.AddChild(MakeDesc(P::kCloseButton, 9, 280, 0, 20, 20));
        UIElement* built = m_world.Build(window);
        // The menu is built straight into the finished window rather than added to its
        // description, so its pointer is at hand as the parent of the buttons and pages and as the
        // holder of the entry list.
        UIElement* menu =
            m_world.Build(MakeDesc(P::kTopicMenu, UIElement_TabControl::kClassNumber, 0, 0, 300, 200), built);
        PropertyValue list(tabprop::kEntries);
        // A topic number is the id of its page, so the default topic and the notice topic are used
        // here directly as page ids.
        for (const auto& [button, page] : {std::pair{kFirstButton, P::kDefaultTopic}, std::pair{kSecondButton, kSecondTopic},
                                           std::pair{kNoticeButton, P::kNoticeTopic}}) {
            m_world.Build(MakeDesc(button, 14, 0, 0, 20, 20), menu);
            m_world.Build(MakeDesc(page, 14, 0, 20, 100, 100), menu);
            PropertyValue entry(tabprop::kEntry);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, Word(tabprop::kButton, button));
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, Word(tabprop::kPage, page));
            list.Append(entry);
        }
        // The list goes onto the menu last, once the buttons and pages it names have been built.
        menu->SetProperty(list);
        return built;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer without freeing the element, which was built through the
        // test world.
        slot = nullptr;
        return 0;
    }
    static constexpr UIElementID kFirstButton = 0x7D01, kSecondButton = 0x7D02, kSecondTopic = 0x7D03,
                                 kNoticeButton = 0x7D04;
    bool withLayout = true;

private:
    UIWorld& m_world;
};

class TopicPanel : public ::testing::Test {
protected:
    TopicPanel()
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        MasterProperty* table = MasterProperty::Get();
        gameuitest::AddGameUIProperties();
        using D = std::pair<PropertyID, PropertyType>;
        // Definitions already in the table are left alone. The table is reached through a static
        // getter, so an earlier fixture may have added them.
        for (auto [id, type] : {D{tabprop::kEntries, PropertyType::Array}, D{tabprop::kEntry, PropertyType::Struct},
                                D{tabprop::kButton, PropertyType::Enum}, D{tabprop::kPage, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        root.SetState(true);
    }
    NoticeTestSources sources;
    // Declared before root, whose initializer binds a reference to it; members are destroyed in
    // reverse order, so the world outlives the root.
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    TopicRootDouble root{world};
};

TEST_F(TopicPanel, theMountDisplayIsFoundByItsClassAndThePanelStartsHidden)
{
    P panel(&root);
    ASSERT_NE(panel.GetElement(), nullptr);
    EXPECT_NE(panel.GetDisplay(), nullptr);
    EXPECT_EQ(panel.GetAppearance(), nullptr);
    EXPECT_NE(panel.GetTopicMenu(), nullptr);
    EXPECT_FALSE(panel.GetElement()->IsVisible());
}

TEST_F(TopicPanel, onlyAShowRequestForItsElementOpensItOnTheTopicOrTheDefaultOne)
{
    P panel(&root);
    // Topic 0 would be a valid request, so the foreign element id alone must keep the panel
    // hidden.
    ECM_Game06::SendNotice_10000065(0x10003065, 0);
    EXPECT_FALSE(panel.GetElement()->IsVisible()) << "another element's request";
    struct Case {
        UIElementID requested, topic;
    };
    // The third case requests a button instead of a page: GetTopic keeps the requested 0x7D02,
    // while the menu resolves it to that button's page, 0x7D03.
    for (const Case& c : {Case{0, P::kDefaultTopic}, Case{TopicRootDouble::kSecondTopic, TopicRootDouble::kSecondTopic},
                          Case{TopicRootDouble::kSecondButton, TopicRootDouble::kSecondButton}}) {
        // The panel is not hidden between cases, so the first request tests opening and the later
        // two test a change of topic on an open panel.
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kElement), static_cast<std::int32_t>(c.requested));
        EXPECT_TRUE(panel.GetElement()->IsVisible()) << c.requested;
        EXPECT_EQ(panel.GetTopic(), c.topic);
        const UIElementID page = c.topic == P::kDefaultTopic ? P::kDefaultTopic : TopicRootDouble::kSecondTopic;
        EXPECT_EQ(panel.GetTopicMenu()->GetCurrentPage(), page) << c.requested;
    }
    UIMessage click;
    click.type = P::kClickMessage;
    // The message carries the button's id and no target element, so the panel has to recognise the
    // close button by id.
    click.targetId = P::kCloseButton;
    panel.HandleMessage(click);
    EXPECT_FALSE(panel.GetElement()->IsVisible());
}

TEST_F(TopicPanel, aLayoutWithoutThePanelsElementShowsNothing)
{
    root.withLayout = false;
    P panel(&root);
    EXPECT_EQ(panel.GetElement(), nullptr);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kElement), 0);
    // Without an element the request is dropped before topic 0 is replaced by the default topic.
    EXPECT_EQ(panel.GetTopic(), 0u);
}

// The panel's own topic notice (its role's id from the start-up table) brings the notice's
// topic forward and shows the panel; a shown panel stays shown on the topic.
TEST_F(TopicPanel, itsTopicNoticeShowsThePanelOnTheNoticesTopic)
{
    ControlledRoleIds ids;
    ids[ControlledRole::Topic] = 0x7E0C0470;
    // The id has to be in the role table before the panel is made, since the panel listens for the
    // id the table names.
    ASSERT_TRUE(SetControlledRoleIds(ids));
    {
        P panel(&root);
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kElement), 0);
        EXPECT_EQ(panel.GetTopicMenu()->GetCurrentPage(), P::kDefaultTopic);
        // Hidden again so that the notice itself has to show the panel.
        panel.SetState(false);
        EXPECT_TRUE(FireRoleNotice(ControlledRole::Topic, RoleNoticeArguments{}));
        EXPECT_TRUE(panel.GetElement()->IsVisible());
        EXPECT_EQ(panel.GetTopicMenu()->GetCurrentPage(), P::kNoticeTopic);
        // Moves the open panel off the notice's topic; otherwise the second notice would find its
        // page already current and prove nothing.
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kElement), TopicRootDouble::kSecondTopic);
        EXPECT_TRUE(FireRoleNotice(ControlledRole::Topic, RoleNoticeArguments{}));
        EXPECT_TRUE(panel.GetElement()->IsVisible()) << "a shown panel is refreshed, not hidden";
        EXPECT_EQ(panel.GetTopicMenu()->GetCurrentPage(), P::kNoticeTopic);
    }
    // The panel was destroyed at the end of the inner scope, so firing finds no listener and
    // returns false.
    EXPECT_FALSE(FireRoleNotice(ControlledRole::Topic, RoleNoticeArguments{})) << "the gone panel still listens";
    // The role table is shared state, so it is emptied to keep this id from reaching later tests.
    SetControlledRoleIds(ControlledRoleIds{});
}

} // namespace topic_panel_test
