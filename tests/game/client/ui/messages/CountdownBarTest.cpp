// The countdown bar: a start notice for it fills its meter from the elapsed fraction, a duration
// of exactly 0 or one the server got wrong is ignored, a stamp in the future gives no offset, the
// stop notice halts every bar, and the player's display flag keeps it hidden while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/messages/gmCountdownBar.h"
#include "support/gameui/GameUITestKit.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace countdownbar_test {

using B = gmCountdownBar;
// Both bars are built with children under the same kMeter and kLabel ids, so those ids alone do
// not tell whose child is meant; the tests reach a meter through its bar's GetMeter().
constexpr UIElementID kBar = 0x6100, kOtherBar = 0x6101, kMeter = 0x6110, kLabel = 0x6111;

// Time as the bars see it. It is a global because the clock hook takes a plain function pointer;
// the fixture puts it back to 100 so that a test which moved it does not affect the next.
double g_now = 100.0;
double TestClock()
{
    return g_now;
}

class CountdownBars : public ::testing::Test {
protected:
    CountdownBars()
    {
        // The property registry is reached through a global Get(), so a definition may already be
        // there from an earlier test; each id is added only when the lookup finds nothing.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{{B::kPartMap, PropertyType::Struct}, {B::kMeterPart, PropertyType::Enum},
                                {B::kLabelPart, PropertyType::Enum}, {B::kShowFlag, PropertyType::Bool},
                                {B::kRemaining, PropertyType::Float}, {B::kTarget, PropertyType::Float},
                                {B::kCurrent, PropertyType::Float}, {589u, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // Comes before the Build calls below, which create elements from the class numbers in
        // their descriptions.
        RegisterGameUIFactories(&ui.World().Manager());
        g_now = 100.0;
        B::SetClockForTesting(&TestClock);
        bar = Build(kBar);
        other = Build(kOtherBar);
    }
    // Takes the test clock out again, so code running after this fixture does not read g_now.
    ~CountdownBars() override { B::SetClockForTesting(nullptr); }

    // Builds a bar with its meter and label beneath it. The result is null when the created
    // element is not a B, which the first test asserts against before using it.
    B* Build(UIElementID id)
    {
        ElementDesc desc = uitest::MakeDesc(id, B::kClassId, 0, 0, 200, 20);
        PropertyValue parts(B::kPartMap);
        // The part map tells the bar which child ids play the meter and the label; the children
        // added further down carry the same two ids.
        parts.GetWritableSubCollection()->SetEnum(B::kMeterPart, kMeter);
        parts.GetWritableSubCollection()->SetEnum(B::kLabelPart, kLabel);
        desc.properties.Set(parts);
        // The layout's meter animates towards its target by itself.
        ElementDesc meter = uitest::MakeDesc(kMeter, UIElement_Meter::kClassNumber, 0, 0, 200, 10);
        meter.properties.SetBool(589, true);
        desc.AddChild(meter);
        desc.AddChild(uitest::MakeDesc(kLabel, 16, 0, 10, 200, 10));
        return dynamic_cast<B*>(ui.World().Build(desc));
    }
    static float Float(UIElement* e, PropertyID id)
    {
        // None of the expected values is -99, so a read that leaves v alone fails the comparison
        // instead of matching by chance.
        float v = -99.0f;
        e->GetFloatProperty(id, v);
        return v;
    }
    // Goes through the global notice, not a call on a bar, so picking the right bar by id is
    // tested too. The label lives on this stack frame and is passed by address, so it is good only
    // during the send.
    void StartBar(UIElementID id, double stamp, float duration, bool reversed = false)
    {
        StringInfo label;
        label.SetTokenAndTable(0x77, 0x10000001);
        ECM_Game79::SendNotice_100001DC(static_cast<std::int32_t>(id), stamp, duration, reversed, &label);
    }

    class Source final : public GlobalNoticeSource {};
    // Declared before the ui, so it is constructed earlier and destroyed later than the elements'
    // world.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    B* bar = nullptr;
    B* other = nullptr;
};

TEST_F(CountdownBars, aStartNoticeForTheBarRunsItsMeterFromTheElapsedFraction)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetMeter(), nullptr);
    EXPECT_FALSE(bar->IsVisible());
    StartBar(kBar, 96.0, 10.0f);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(other->IsVisible());
    // Stamp 96 against a clock of 100 gives an offset of 4, and 96 + 4 puts the start at 100 in
    // local time.
    EXPECT_DOUBLE_EQ(bar->GetClockOffset(), 4.0);
    EXPECT_DOUBLE_EQ(bar->GetStartTime(), 100.0);
    // Time moves only by hand here. 2.5 of 10 seconds have passed, which leaves 7.5 remaining and
    // a fill of 2.5 / 10 = 0.25.
    g_now = 102.5;
    bar->UpdateMeter();
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kRemaining), 7.5f);
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kTarget), 1.0f);
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kCurrent), 0.25f);
}

TEST_F(CountdownBars, aReversedBarDrainsAndStopsEmpty)
{
    StartBar(kBar, 100.0, 4.0f, true);
    g_now = 101.0;
    bar->UpdateMeter();
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kTarget), 0.0f);
    // One of four seconds is gone, and a reversed bar shows what is left: 1 - 1/4 = 0.75.
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kCurrent), 0.75f);
    // The clock still stands at 101, so the drop from 0.75 to 0 comes from the stop itself, which
    // takes the meter to its target, and not from elapsed time.
    ECM_Game79::SendNotice_1000009C(11, nullptr);
    EXPECT_FLOAT_EQ(Float(bar->GetMeter(), B::kCurrent), 0.0f);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(CountdownBars, aFutureStampGivesNoOffset)
{
    StartBar(kBar, 150.0, 10.0f);
    // 100 - 150 would be -50; a negative difference counts as 0.
    EXPECT_DOUBLE_EQ(bar->GetClockOffset(), 0.0);
}

TEST_F(CountdownBars, durationsOfZeroOrThatAreNotUsableLeaveTheBarUntouched)
{
    // The stamp is the usable one from the first test, so the duration alone decides the outcome.
    // NaN needs its own case because it compares false with everything, including a check such as
    // duration <= 0.
    for (float duration : {0.0f, -3.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        StartBar(kBar, 96.0, duration);
        EXPECT_FALSE(bar->IsVisible()) << duration;
        // A start time of -1 marks a bar that has not been started. All four durations go to the
        // same bar, so each one has to leave it as it was.
        EXPECT_EQ(bar->GetStartTime(), -1.0) << duration;
        EXPECT_EQ(bar->GetState(), 0u) << duration;
    }
}

TEST_F(CountdownBars, theStopNoticeReachesEveryBarAndTheAdjustNoticeOnlyTheNamedOne)
{
    StartBar(kBar, 100.0, 10.0f);
    StartBar(kOtherBar, 100.0, 10.0f);
    // Carries an id, so only kOtherBar goes from 10 to 20 seconds, while the stop notice below
    // names no bar and ends both.
    ECM_Game79::SendNotice_10000104(static_cast<std::int32_t>(kOtherBar), 3.0, 20.0f);
    EXPECT_FLOAT_EQ(bar->GetDuration(), 10.0f);
    EXPECT_FLOAT_EQ(other->GetDuration(), 20.0f);
    ECM_Game79::SendNotice_1000009C(11, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(other->IsVisible());
}

TEST_F(CountdownBars, withThePlayersFlagOffTheBarRunsButNeverShows)
{
    WorldEntity* player = entities.Make(0x0200000000000051ull);
    // The show flag is read from the local player. The other tests set no player and their bars
    // still appear, so a missing player does not hide a bar.
    entities.SetLocalPlayer(player);
    gameuitest::GameUIEntityWorld::SetBool(player, B::kShowFlag, false);
    StartBar(kBar, 100.0, 10.0f);
    EXPECT_FALSE(bar->IsVisible());
    // The start time proves that the notice was accepted and only the display was held back.
    EXPECT_DOUBLE_EQ(bar->GetStartTime(), 100.0);
    gameuitest::GameUIEntityWorld::SetBool(player, B::kShowFlag, true);
    // The bar is started again after the flag changes, so what is checked is the flag's value at
    // the time of a start.
    StartBar(kBar, 100.0, 10.0f);
    EXPECT_TRUE(bar->IsVisible());
}

} // namespace countdownbar_test
