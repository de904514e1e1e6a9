// The test world's heads-up display as a player sees it: every panel, bar and label in its own
// place inside the client's window, none over another, in a window of the layouts' own size and
// in a larger one, where the right column and the bottom rows follow the window's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/social/TestWorldMessageLines.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/world/TestWorldLocatedEntries.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldStateGate.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/character/TestWorldVitals.h"
#include "integration/support/world/TestWorldWalkerInfoPanel.h"

namespace {

using namespace testworld;

struct HudRectangle {
    const char* name;
    int x, y, width, height;
    // Placed by the layouts (and so anchored to the window's edges) rather than by a plug-in or
    // the player's saved layout.
    bool anchored = true;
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
        {"plug-in window", TestPluginWindowPlace::kX, TestPluginWindowPlace::kY, TestPluginWindowPlace::kWidth,
         TestPluginWindowPlace::kHeight, false},
        {"plug-in tree window", TestPluginTreePlace::kWindowX, TestPluginTreePlace::kWindowY,
         TestPluginTreePlace::kWindowWidth, TestPluginTreePlace::kWindowHeight, false},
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
        Place<CountdownBarPlace>("countdown bar"),
        Place<PinnedFramesPlace>("pinned frames"),
        Place<RecordRewardsPlace>("record rewards list"),
        Place<LocatedEntriesPlace>("located entry list"),
        Place<TargetActionPlace>("target action panel"),
        Place<PlayerRecordViewPlace>("player's record view"),
        Place<ProgressBarPlace>("player's progress bar"),
        Place<PetPortraitPlace>("pet portrait"),
        Place<BadgeGroupPlace>("badge group"),
        Place<KeyedSlotGridPlace>("keyed slot grid"),
        // The record log with its details view above its list: one panel.
        {"record log", RecordDetailsPlace::kX, RecordDetailsPlace::kY, RecordDetailsPlace::kWidth,
         RecordLogPlace::kY + RecordLogPlace::kHeight - RecordDetailsPlace::kY},
        // The second column: the player's flag row (the flag's text, its state, its button and the
        // square of the two flags), the player's value group (its text with the state, gate and
        // badges right of it, the meter, the pair text and the player's meter), the walker's info
        // panel, the two stat share lines, the stat text and the option line.
        {"player flag row", PlayerFlagPlace::kX, PlayerFlagPlace::kY,
         PlayerFlagsSquarePlace::kX + PlayerFlagsSquarePlace::kSide - PlayerFlagPlace::kX, PlayerFlagPlace::kHeight},
        {"player value group", PlayerValuePlace::kX, PlayerValuePlace::kY,
         std::max(PlayerValuePlace::kIdBadgeX + PlayerValuePlace::kSide, PlayerValuePlace::kX + PlayerValuePlace::kPairWidth) -
             PlayerValuePlace::kX,
         PlayerValuePlace::kPlayerMeterY + PlayerValuePlace::kMeterHeight - PlayerValuePlace::kY},
        Place<WalkerInfoPlace>("walker info panel"),
        {"player stat share", PlayerValuePlace::kX, PlayerValuePlace::kStatY, PlayerValuePlace::kStatWidth,
         PlayerValuePlace::kHeight},
        {"player gated stat share", PlayerValuePlace::kX, PlayerValuePlace::kGatedStatY, PlayerValuePlace::kStatWidth,
         PlayerValuePlace::kHeight},
        Place<StatTextPlace>("stat text"),
        Place<OptionAllocationPlace>("option line"),
        Place<StateGatePlace>("riding gate"),
        Place<EffectIconsPlace>("effect icons"),
        {"plug-in output window", TestPluginOutputPlace::kX, TestPluginOutputPlace::kY, TestPluginOutputPlace::kWidth,
         TestPluginOutputPlace::kHeight, false},
    };
}

bool Overlap(const HudRectangle& a, const HudRectangle& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The rectangle the element takes in a window of the size. The restored chat window stands where
// the player's saved layout puts it, a share of the window's size.
HudRectangle OnScreen(const HudRectangle& r, int width, int height)
{
    if (!r.anchored) return r;
    const HudRect placed = HudRectOnScreen(HudRect{r.x, r.y, r.width, r.height}, width, height);
    return {r.name, placed.x, placed.y, placed.width, placed.height, true};
}

std::vector<HudRectangle> HudOnScreen(int width, int height)
{
    std::vector<HudRectangle> hud;
    for (const HudRectangle& r : HudRectangles()) hud.push_back(OnScreen(r, width, height));
    hud.push_back({"restored chat window", RestoredChatWindowPlace::SavedX(width),
                   RestoredChatWindowPlace::SavedY(height), RestoredChatWindowPlace::kWidth,
                   RestoredChatWindowPlace::kHeight, false});
    return hud;
}

struct ScreenSize {
    int width, height;
};

// Where the player's name plate and the launcher's pins stand in the first view: over the
// player's head, who stands in the middle of the window; the camera keeps its field of view
// upright, so the distances from the middle follow the window's height.
HudRectangle PlateAndPins(int width, int height)
{
    const int left = width / 2 - height / 10, right = width / 2 + height / 20;
    const int top = height * 19 / 100, bottom = height * 30 / 100;
    return {"the player's name plate and the pins", left, top, right - left, bottom - top};
}
// The layouts' own size, the run's and the README's (1280 by 800), and two larger.
constexpr ScreenSize kScreenSizes[] = {
    {GamePanelPlace::kWidth, GamePanelPlace::kHeight}, {1280, 800}, {1280, 1024}, {1600, 900}};

} // namespace

TEST(TestWorldHudLayout, everyPanelShouldStandInsideTheWindowInAPlaceOfItsOwn)
{
    // In the layouts' own size the restored chat window lands where its place says.
    EXPECT_EQ(RestoredChatWindowPlace::SavedX(GamePanelPlace::kWidth), RestoredChatWindowPlace::kX);
    EXPECT_EQ(RestoredChatWindowPlace::SavedY(GamePanelPlace::kHeight), RestoredChatWindowPlace::kY);
    for (const ScreenSize size : kScreenSizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const std::vector<HudRectangle> hud = HudOnScreen(size.width, size.height);
        for (const HudRectangle& r : hud) {
            EXPECT_GT(r.width, 0) << r.name;
            EXPECT_GT(r.height, 0) << r.name;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= size.width && r.y + r.height <= size.height)
                << r.name << " at " << r.x << "," << r.y << " runs out of the window";
        }
        for (std::size_t i = 0; i < hud.size(); ++i)
            for (std::size_t j = i + 1; j < hud.size(); ++j)
                EXPECT_FALSE(Overlap(hud[i], hud[j])) << hud[i].name << " overlaps " << hud[j].name;
        const HudRectangle view = PlateAndPins(size.width, size.height);
        for (const HudRectangle& r : hud)
            EXPECT_FALSE(Overlap(r, view)) << r.name << " at " << r.x << "," << r.y << " stands over " << view.name;
    }
}

TEST(TestWorldHudLayout, theRightColumnAndTheBottomRowsShouldKeepTheirDistanceFromTheWindowsEdges)
{
    using W = GamePanelPlace;
    for (const ScreenSize size : kScreenSizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        for (const HudRectangle& r : HudRectangles()) {
            if (!r.anchored) continue;
            const HudRectangle placed = OnScreen(r, size.width, size.height);
            EXPECT_EQ(placed.width, r.width) << r.name;
            EXPECT_EQ(placed.height, r.height) << r.name;
            // The player's column and the top rows stay where they are; the rest keep their
            // distance from the far edges.
            if (r.x >= W::kWidth * 3 / 4)
                EXPECT_EQ(size.width - placed.x, W::kWidth - r.x) << r.name;
            else
                EXPECT_EQ(placed.x, r.x) << r.name;
            if (r.y >= W::kHeight * 3 / 4)
                EXPECT_EQ(size.height - placed.y, W::kHeight - r.y) << r.name;
            else
                EXPECT_EQ(placed.y, r.y) << r.name;
        }
    }
    // The named parts a player looks for at the edges.
    const HudRect countdown = HudRectOnScreen({CountdownPlace::kX, CountdownPlace::kY, CountdownPlace::kWidth,
                                               CountdownPlace::kHeight},
                                              1280, 1024);
    EXPECT_EQ(countdown.x, CountdownPlace::kX + 256);
    EXPECT_EQ(countdown.y, CountdownPlace::kY + 256);
    const HudRect chat =
        HudRectOnScreen({ChatWindowPlace::kX, ChatWindowPlace::kY, ChatWindowPlace::kWidth, ChatWindowPlace::kHeight},
                        1280, 1024);
    EXPECT_EQ(chat.x, ChatWindowPlace::kX);
    EXPECT_EQ(chat.y, ChatWindowPlace::kY + 256);
}

// A layout key the test world's map gives twice would hide the first layout behind the second; the
// map's builder names every repeated key once and writes no map then.
TEST(TestWorldLayoutMap, aKeyGivenTwiceShouldBeNamedAndTheWorldsOwnMapShouldHaveNone)
{
    EXPECT_EQ(RepeatedLayoutKeys({{1, 0x22000001}, {2, 0x22000002}}), std::vector<std::uint32_t>{});
    EXPECT_EQ(RepeatedLayoutKeys({{7, 0x22000001}, {3, 0x22000002}, {7, 0x22000003}, {3, 0x22000004}, {7, 0x22000005}}),
              (std::vector<std::uint32_t>{7, 3}));
    // The same key naming the same layout twice is still a repeat: a later change to one would
    // silently lose to the other.
    EXPECT_EQ(RepeatedLayoutKeys({{9, 0x22000001}, {9, 0x22000001}}), std::vector<std::uint32_t>{9});
    EXPECT_EQ(RepeatedLayoutKeys(TestWorldLayoutMapEntries()), std::vector<std::uint32_t>{});
}
