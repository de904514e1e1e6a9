// The test world's heads-up display as a player sees it: every panel, bar and label in its own
// place inside the client's window, none over another.
#include <gtest/gtest.h>

#include <vector>

#include "integration/support/TestWorldBagWindow.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldMessageLines.h"
#include "integration/support/TestWorldPanel.h"
#include "integration/support/TestWorldPlugins.h"
#include "integration/support/TestWorldScriptPanel.h"
#include "integration/support/TestWorldVitals.h"

namespace {

using namespace testworld;

struct HudRectangle {
    const char* name;
    int x, y, width, height;
};

template <class P> HudRectangle Place(const char* name)
{
    return {name, P::kX, P::kY, P::kWidth, P::kHeight};
}

std::vector<HudRectangle> HudRectangles()
{
    return {
        Place<InterfacePanel>("interface panel"),
        Place<ChatWindowPlace>("chat window"),
        Place<RestoredChatWindowPlace>("restored chat window"),
        Place<TestPluginWindowPlace>("plug-in window"),
        {"plug-in tree window", TestPluginTreePlace::kWindowX, TestPluginTreePlace::kWindowY,
         TestPluginTreePlace::kWindowWidth, TestPluginTreePlace::kWindowHeight},
        Place<ControlledPanelFrame>("controlled entity panel"),
        Place<MessageLinesFrame>("message lines"),
        Place<TargetVitalsPlace>("target's vitals"),
        Place<TestPluginQuickslotPlace>("plug-in quick slot"),
        Place<FrameRatePlace>("frame rate"),
        Place<CountdownPlace>("countdown"),
        {"shortcut slot", ShortcutSlotPlace::kX, ShortcutSlotPlace::kY, ShortcutSlotPlace::kSize,
         ShortcutSlotPlace::kSize},
        Place<ShortcutBarPlace>("shortcut bar"),
        Place<RecordViewPlace>("record view"),
        Place<QueryTextPlace>("query text"),
        Place<ScriptedTextPlace>("scripted text"),
        Place<PlayerNamePlace>("player's name"),
        Place<TargetNamePlace>("target's name"),
        Place<StatDisplayPlace>("stat display"),
        Place<RecordSlotPlace>("record slot"),
        Place<MessageListPlace>("message list"),
        Place<ClockPlace>("clock"),
        Place<AppearanceOptionPlace>("appearance option"),
        Place<RankTreePlace>("rank tree"),
        Place<PlacesPanelPlace>("places panel"),
        Place<RadarPlace>("radar"),
        Place<TrackedIdPlace>("tracked id"),
        Place<EntityWatchPlace>("entity watch list"),
        Place<RecordTrackerPlace>("record tracker"),
        Place<PipCounterPlace>("pip counter"),
        Place<RecordLogListPlace>("record log list"),
        Place<TargetedActionPlace>("targeted action"),
        Place<AlertTrayPlace>("alert tray"),
        Place<ModelPreviewPlace>("model preview"),
        Place<EntityPanelPlace>("entity panel"),
        Place<BankPanelPlace>("bank panel"),
        Place<NetworkStatusPlace>("network status"),
        Place<ActionKeyPlace>("action key label"),
        Place<RecordListPlace>("record list panel"),
        Place<BagBarPlace>("bag bar"),
    };
}

bool Overlap(const HudRectangle& a, const HudRectangle& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

TEST(TestWorldHudLayout, everyPanelShouldStandInsideTheWindowInAPlaceOfItsOwn)
{
    using W = GamePanelPlace;
    const std::vector<HudRectangle> hud = HudRectangles();
    for (const HudRectangle& r : hud) {
        EXPECT_GT(r.width, 0) << r.name;
        EXPECT_GT(r.height, 0) << r.name;
        EXPECT_TRUE(r.x >= W::kX && r.y >= W::kY && r.x + r.width <= W::kX + W::kWidth &&
                    r.y + r.height <= W::kY + W::kHeight)
            << r.name << " at " << r.x << "," << r.y << " runs out of the window";
    }
    // The restored chat window stands where the player's saved layout puts it.
    EXPECT_EQ(RestoredChatWindowPlace::SavedX(W::kWidth), RestoredChatWindowPlace::kX);
    EXPECT_EQ(RestoredChatWindowPlace::SavedY(W::kHeight), RestoredChatWindowPlace::kY);
    for (std::size_t i = 0; i < hud.size(); ++i)
        for (std::size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(Overlap(hud[i], hud[j])) << hud[i].name << " overlaps " << hud[j].name;
}
