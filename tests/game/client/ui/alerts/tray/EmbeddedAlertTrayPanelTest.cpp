// The social windows' alert tray panel: built from its layout, it takes only the alerts the
// scripts count, publishes their number as alert 64 and closes when the last one goes.
#include "../AlertFake.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/alerts/tray/EmbeddedAlertTrayPanel.h"

namespace alerts_test {

// Stands in for the framework that builds the panel from its layout. Without the list the panel is
// still built, but has no child to hold alerts. It keeps a reference to the world, which must
// therefore be declared before it.
class EmbeddedTrayHost : public UIMainFramework {
public:
    EmbeddedTrayHost(uitest::UIWorld& world, bool withList) : m_world(world), m_withList(withList) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t key, UIElementID id) override
    {
        if (key != EmbeddedAlertTrayPanel::kLayout || id != EmbeddedAlertTrayPanel::kPanel) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 200, 40);
        if (m_withList) panel.AddChild(uitest::MakeDesc(EmbeddedAlertTrayPanel::kList, 14, 0, 0, 200, 40));
        return m_world.Build(panel);
    }
    // Clears the caller's slot and deletes nothing; the element was built by the world.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
    bool m_withList;
};

TEST_F(AlertTest, theEmbeddedTrayPanelHoldsTheCountedAlertsItsNoticesRaise)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    EmbeddedTrayHost host(world, true);
    host.SetState(true);
    fake.countedIds = {1, 13};
    EmbeddedAlertTrayPanel panel(&host);
    ASSERT_NE(panel.Tray().ListElement(), nullptr) << "the list is the panel's descendant";
    PropertyCollection none;
    ECM_Game20::SendNotice_10000214(52, &none);
    EXPECT_EQ(panel.Tray().Count(), 0u) << "an alert the scripts do not count is the gameplay tray's";
    ECM_Game20::SendNotice_10000214(1, &none);
    ECM_Game20::SendNotice_10000214(13, &none);
    ASSERT_EQ(panel.Tray().Count(), 2u);
    EXPECT_EQ(panel.Tray().At(0)->AlertId(), 13) << "the newest first";
    const std::vector<Fired> raised = {{0x1000049A, {1}}, {0x10000214, {64}}, {0x1000049A, {2}}, {0x10000214, {64}}};
    EXPECT_EQ(fake.fired, raised) << "each counted alert raises alert 64 for the gameplay tray";

    // The panel is put in the shown state first, so the false at the end can come only from the
    // last alert leaving.
    panel.SetState(true);
    ECM_Game20::SendNotice_10000077(1);
    EXPECT_EQ(panel.Tray().Count(), 1u);
    EXPECT_TRUE(panel.GetShownByte()) << "an alert is left";
    ECM_Game20::SendNotice_10000077(13);
    EXPECT_EQ(panel.Tray().Count(), 0u);
    EXPECT_FALSE(panel.GetShownByte()) << "the last alert gone closes the tray";
    // Calling back on an empty vector is undefined, so the test stops here if nothing was fired.
    ASSERT_FALSE(fake.fired.empty());
    EXPECT_EQ(fake.fired.back(), (Fired{0x10000077, {64}}));
}

TEST_F(AlertTest, theEmbeddedTrayPanelWithoutItsListTakesNothing)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    EmbeddedTrayHost host(world, false);
    // Alert 1 is counted by the scripts and would be accepted, which leaves the missing list as
    // the reason the tray stays empty.
    fake.countedIds = {1};
    EmbeddedAlertTrayPanel panel(&host);
    PropertyCollection none;
    ECM_Game20::SendNotice_10000214(1, &none);
    EXPECT_EQ(panel.Tray().Count(), 0u);
}

} // namespace alerts_test
