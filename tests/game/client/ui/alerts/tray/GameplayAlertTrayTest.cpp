// The gameplay root's entry list panel (the alert tray panel): its list shows only while it holds
// an entry and the panel is shown; an entry already listed or counted by the scripts is not
// added again, and withdrawing an id that is not listed changes nothing.
#include "../AlertFake.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/alerts/tray/GameplayAlertTray.h"

namespace alerts_test {

class TrayHost : public UIMainFramework {
public:
    explicit TrayHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t key, UIElementID id) override
    {
        if (key != GameplayAlertTray::kLayout) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 200, 40);
        panel.AddChild(uitest::MakeDesc(GameplayAlertTray::kList, 14, 0, 0, 200, 40));
        return m_world.Build(panel);
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

TEST_F(AlertTest, theEntryListShowsWhileItHoldsAnEntryAndThePanelIsShown)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    TrayHost host(world);
    host.SetState(true);
    GameplayAlertTray tray(&host);
    EXPECT_FALSE(tray.ListVisible()) << "no entry yet";
    PropertyCollection none;
    ECM_Game20::SendNotice_10000214(1, &none);
    ASSERT_EQ(tray.Tray().Count(), 1u);
    EXPECT_TRUE(tray.ListVisible()) << "the first entry shows the list";
    ECM_Game20::SendNotice_10000214(1, &none);
    EXPECT_EQ(tray.Tray().Count(), 1u) << "the same entry again adds nothing";
    fake.countedIds.push_back(13);
    ECM_Game20::SendNotice_10000214(13, &none);
    EXPECT_EQ(tray.Tray().Count(), 1u) << "an entry the scripts count elsewhere";
    ECM_Game20::SendNotice_10000077(7);
    EXPECT_EQ(tray.Tray().Count(), 1u) << "an id that is not listed";
    tray.SetState(false);
    EXPECT_FALSE(tray.ListVisible()) << "the panel is hidden";
    tray.SetState(true);
    EXPECT_TRUE(tray.ListVisible());
    ECM_Game20::SendNotice_10000077(1);
    EXPECT_EQ(tray.Tray().Count(), 0u);
    EXPECT_FALSE(tray.ListVisible()) << "removing the last entry hides the list";
}

// Escape's notice to close every open panel leaves the tray and its waiting alert shown; a
// notice naming the tray's own element still closes it.
TEST_F(AlertTest, theTrayStaysThroughTheCloseEveryPanelNoticeButClosesOnItsOwn)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    TrayHost host(world);
    host.SetState(true);
    GameplayAlertTray tray(&host);
    PropertyCollection none;
    ECM_Game20::SendNotice_10000214(1, &none);
    ASSERT_TRUE(tray.ListVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_TRUE(tray.IsShown()) << "the close-every-panel notice hid the tray";
    EXPECT_TRUE(tray.ListVisible()) << "the waiting alert's list went with it";
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(GameplayAlertTray::kPanel + 1), 0);
    EXPECT_TRUE(tray.IsShown()) << "a notice for another panel closed the tray";
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(GameplayAlertTray::kPanel), 0);
    EXPECT_FALSE(tray.IsShown()) << "a notice naming the tray left it open";
    EXPECT_FALSE(tray.ListVisible());
}

} // namespace alerts_test
