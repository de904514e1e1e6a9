// A panel bound to a target opens with it and closes when the player walks out of range.
#include "game/client/ui/blocks/base/TargetedPanel.h"

#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "shell/client/TriggerScheduler.h"

namespace targeted_panel_test {

// Builds the same plain element whatever the layout key, so each panel here has one to show.
class TargetedFakeHost : public UIMainFramework {
public:
    explicit TargetedFakeHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 20, 20));
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

class TargetedPanels : public ::testing::Test {
protected:
    // The scheduler must exist before a panel sets a target, since doing so schedules a trigger in
    // it.
    TargetedPanels()
    {
        TriggerScheduler::Create();
        SetLocalPlayerID(0x0300000000000001ull);
    }
    // Panels are locals of the test bodies, so they are gone before the scheduler they registered
    // with is destroyed.
    ~TargetedPanels() override
    {
        SetLocalPlayerID(kInvalidEntityInstanceID);
        TriggerScheduler::Destroy();
    }
    NoticeTestSources sources;
    uitest::UIWorld world;
    TargetedFakeHost host{world};
};

TEST_F(TargetedPanels, settingATargetOpensThePanelAndOutOfRangeOfItClosesIt)
{
    TargetedPanel panel(&host, 0x100000DF, 0x7100, 0x7101);
    const InstanceID a = 0x0300000000000002ull, b = 0x0300000000000003ull;
    panel.SetTarget(a);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    // Changing the target replaces the watch instead of adding one: the count stays at 1 while the
    // target moves from a to b.
    panel.SetTarget(b);
    EXPECT_EQ(panel.GetTarget(), b);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "one watch per panel";
    ECM_Game15::SendNotice_100001A0(a);
    EXPECT_TRUE(panel.IsShown()) << "a notice about the old target is ignored";
    // Going out of range of the current target does more than hide the panel: it also forgets the
    // target and removes the watch.
    ECM_Game15::SendNotice_100001A0(b);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(panel.GetTarget(), kInvalidEntityInstanceID);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
}

TEST_F(TargetedPanels, aPanelDestroyedBeforeItsFirstCheckLeavesNothingScheduled)
{
    {
        // The inner scope destroys the panel before any time passes. A trigger still scheduled
        // after that would refer to a panel that no longer exists.
        TargetedPanel panel(&host, 0x100000DF, 0x7110, 0x7111);
        panel.SetTarget(0x0300000000000004ull);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    }
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
}

} // namespace targeted_panel_test
