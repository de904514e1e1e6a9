/*
 * Drives a PanelTaskTimer through StartTaskTimer and ResetTaskTimer and compares it with the
 * countdown element inside its panel. The timer keeps the task id, the keys and the kind, while
 * the countdown has its own running and armed states, so the two can differ. The fixture prepares
 * Clock and a fake time before it builds the panel, and a ScriptCallRecorder answers the script
 * calls made by a start.
 */
#include <gtest/gtest.h>

#include "../ElementsTestWorld.h"
#include "core/time/Clock.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/panels/PanelTaskTimer.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "support/FakeClock.h"
#include "support/script/ScriptStubProbe.h"

namespace panel_task_timer_test {

using namespace elementstest;

struct TaskTimerPanel : ::testing::Test {
    TaskTimerPanel() : fake(1'000'000'000ull)
    {
        Clock::Install();
        fake.AdvanceMilliseconds(1000);
        Clock::Get()->Update();
        ElementDesc desc = ElementsWorld::Desc(0x800, 14, 200, 40);
        desc.AddChild(ElementsWorld::Desc(PanelTaskTimer::kCountdownChild, CountdownTextElement::kClassId));
        panel = world.Build<UIElement>(desc);
        // gtest's ASSERT macros cannot be used in a constructor, so a failed build or a child of
        // another class leaves countdown null for the tests to check.
        countdown = panel != nullptr ? dynamic_cast<CountdownTextElement*>(
                                           panel->FindDescendant(PanelTaskTimer::kCountdownChild))
                                     : nullptr;
    }
    // The body runs before the members are destroyed, so Clock is reset while fake still exists.
    ~TaskTimerPanel() override { Clock::ResetForTesting(); }

    ElementsWorld world;
    testsupport::FakeClock fake;
    UIElement* panel = nullptr;
    CountdownTextElement* countdown = nullptr;
    PanelTaskTimer timer;
};

} // namespace panel_task_timer_test

using namespace panel_task_timer_test;

TEST_F(TaskTimerPanel, theSameKeysKeepTheCountdownAndOtherKeysResetIt)
{
    ASSERT_NE(countdown, nullptr);
    ScriptCallRecorder scripts;
    scripts.hasRuntime = false;
    StartTaskTimer(*panel, timer, 0x51, 3, 4);
    // The countdown is started by hand so that a later reset shows as a change from running to
    // stopped.
    countdown->StartWithDuration(60.0f);
    ASSERT_TRUE(countdown->IsRunning());
    // Only the task id differs here: 0x52 replaces 0x51, while the equal keys 3 and 4 leave the
    // countdown alone.
    StartTaskTimer(*panel, timer, 0x52, 3, 4);
    EXPECT_TRUE(countdown->IsRunning()) << "unchanged keys do not reset";
    EXPECT_EQ(timer.taskId, 0x52u);
    EXPECT_TRUE(IsTaskTimerRunning(timer));
    StartTaskTimer(*panel, timer, 0x52, 3, 5);
    EXPECT_TRUE(IsTaskTimerRunning(timer)) << "a reset on new keys is followed by the start";
    EXPECT_FALSE(countdown->IsRunning()) << "another key b resets the countdown";
    EXPECT_TRUE(countdown->IsArmed()) << "and arms it for the next start";
    EXPECT_EQ(timer.keyB, 5);
    EXPECT_EQ(timer.kind, PanelTaskTimer::kPlainKind) << "without scripts no key is accepted";
    ResetTaskTimer(*panel, timer);
    EXPECT_FALSE(IsTaskTimerRunning(timer));
    EXPECT_EQ(timer.taskId, PanelTaskTimer::kInvalidTask);
}

TEST_F(TaskTimerPanel, theScriptsStartTheTaskLastAndAnAcceptedKeyMakesKind15)
{
    ScriptCallRecorder scripts;
    // The true answer accepts the key and so decides the kind. calledId holds the last of the four
    // calls, which is the one that starts the task.
    scripts.results = {InterpValue::MakeBool(true)};
    StartTaskTimer(*panel, timer, 0x53, 3, 4);
    EXPECT_EQ(timer.kind, PanelTaskTimer::kAcceptedKind);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_07A6_001D);
    EXPECT_EQ(scripts.calls, 4u);
    // A panel without the countdown child still keeps its task.
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(0x801, 14));
    ASSERT_NE(bare, nullptr);
    PanelTaskTimer other;
    StartTaskTimer(*bare, other, 0x54, 1, PanelTaskTimer::kInvalidKey);
    EXPECT_EQ(other.kind, PanelTaskTimer::kPlainKind) << "an invalid key b is never asked about";
    EXPECT_TRUE(IsTaskTimerRunning(other));
}
