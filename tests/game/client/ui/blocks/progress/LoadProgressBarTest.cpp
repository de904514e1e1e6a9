// The load progress bar: the estimate the first announced work replaces, the fraction that never
// goes back, the full bar at the end, the sink list it joins and leaves (also by being destroyed),
// and the list's forwarding of the block loader's load.
#include "../../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"

namespace entity_window_test {

class LoadProgressBarTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const PropertyID id : {LoadProgressBar::kAnimate})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, PropertyType::Bool}});
        for (const PropertyID id : {LoadProgressBar::kAnimationTime, LoadProgressBar::kTarget, LoadProgressBar::kValue})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, PropertyType::Float}});
        // Register and Unregister work on the list installed here; without it a bar could not
        // join.
        SetWorldLoadProgressSinks(&sinks);
    }
    void TearDown() override { ClearWorldLoadProgressSinks(&sinks); }
    // With withBar false the meter is left out but the text stays, for the case where only the
    // counts can be checked.
    LoadProgressBar* Make(bool withBar = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, LoadProgressBar::kClassId, 0, 0, 200, 20);
        if (withBar) desc.AddChild(MakeDesc(LoadProgressBar::kBar, UIElement_Meter::kClassNumber, 0, 0, 200, 10));
        desc.AddChild(MakeDesc(LoadProgressBar::kText, 16, 0, 10, 200, 10));
        return dynamic_cast<LoadProgressBar*>(world.Build(desc));
    }
    static float BarFloat(LoadProgressBar* bar, PropertyID id)
    {
        // Starts at -1, which no test expects, so a property that was never set cannot pass for 0.
        // Call this only on a bar made with its meter, as the found descendant is used directly.
        float value = -1.0f;
        bar->FindDescendant(LoadProgressBar::kBar)->GetFloatProperty(id, value);
        return value;
    }
    static bool BarAnimates(LoadProgressBar* bar)
    {
        bool value = false;
        bar->FindDescendant(LoadProgressBar::kBar)->GetBoolProperty(LoadProgressBar::kAnimate, value);
        return value;
    }

    WorldLoadProgressSinks sinks;
};

// One step calls AddWork and then AddDone. A zero leaves that count unchanged, so a step can
// exercise either call alone.
struct WorkStep {
    std::uint32_t work, done;
};
struct WorkCase {
    const char* name;
    std::vector<WorkStep> steps;
    std::uint32_t total, reserve;
    float progress;
};

TEST_F(LoadProgressBarTest, announcedWorkReplacesTheEstimateAndTheFractionNeverGoesBack)
{
    // Each bar starts with a total and a reserve of 100. Work uses up the reserve first and only
    // the rest raises the total: 30 leaves 70, then 100 takes those 70 and adds 30, giving 130. In
    // the sixth case 50 of 100 shows 0.5; 200 more work makes the total 200, where 50 would be
    // 0.25, yet 0.5 stays.
    const std::vector<WorkCase> cases = {
        {"five units done without work announced", {{0, 5}}, 100, 100, 0.05f},
        {"thirty announced stay within the estimate", {{30, 0}}, 100, 70, 0.0f},
        {"another hundred grow the total", {{30, 0}, {100, 0}}, 130, 0, 0.0f},
        {"past the estimate every unit counts", {{100, 0}, {20, 0}}, 120, 0, 0.0f},
        {"done above the total is a full bar", {{0, 150}}, 100, 100, 1.0f},
        {"more work later keeps the shown fraction", {{0, 50}, {200, 0}}, 200, 0, 0.5f},
        {"zero work and zero done change nothing", {{0, 0}}, 100, 100, 0.0f},
    };
    for (const WorkCase& c : cases) {
        // Every case needs its own bar, since the shown fraction would otherwise carry over and
        // hide a lower result.
        LoadProgressBar* bar = Make();
        ASSERT_NE(bar, nullptr);
        bar->Reset();
        for (const WorkStep& step : c.steps) {
            bar->AddWork(step.work);
            bar->AddDone(step.done);
        }
        EXPECT_EQ(bar->GetTotal(), c.total) << c.name;
        EXPECT_EQ(bar->GetReserve(), c.reserve) << c.name;
        EXPECT_FLOAT_EQ(bar->GetProgress(), c.progress) << c.name;
        // The meter gets the fraction as its target, not as its value. In the zero case the target
        // must really be 0, as BarFloat would return -1 for an unset one.
        EXPECT_FLOAT_EQ(BarFloat(bar, LoadProgressBar::kTarget), c.progress) << c.name;
        EXPECT_TRUE(BarAnimates(bar)) << c.name;
        bar->DestroyLater();
    }
}

TEST_F(LoadProgressBarTest, aReportAnnouncesTheKnownTotalOnceAndCountsTheDoneUnits)
{
    LoadProgressBar* bar = Make();
    ASSERT_NE(bar, nullptr);
    // The first number adds to the done units and the second is the total known so far. The 40
    // come out of the reserve of 100 and leave 60, while the total stays at 100.
    bar->Report(10, 40);
    EXPECT_EQ(bar->GetTotal(), 100u);
    EXPECT_EQ(bar->GetReserve(), 60u);
    EXPECT_EQ(bar->GetDone(), 10u);
    // The same known total again announces nothing more.
    bar->Report(10, 40);
    EXPECT_EQ(bar->GetReserve(), 60u);
    // Done units add up across reports, so 10 and 10 make 20 of 100.
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.2f);
    // A smaller known total than announced adds no work.
    bar->Report(0, 10);
    EXPECT_EQ(bar->GetReserve(), 60u);
}

TEST_F(LoadProgressBarTest, finishShowsAFullBarAtOnceAndResetStartsOver)
{
    LoadProgressBar* bar = Make();
    ASSERT_NE(bar, nullptr);
    // Leaves the bar at 0.2, so the full bar below can only come from Finish and not from the
    // counts.
    bar->AddDone(20);
    bar->Finish();
    EXPECT_TRUE(bar->IsComplete());
    EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
    // The value itself is checked here, not the target. Together with the animation being off,
    // this is what makes the full bar appear at once.
    EXPECT_FLOAT_EQ(BarFloat(bar, LoadProgressBar::kValue), 1.0f);
    EXPECT_FALSE(BarAnimates(bar));
    bar->Reset();
    EXPECT_FALSE(bar->IsComplete());
    // Reset may lower the fraction, which work announced later may not.
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.0f);
    EXPECT_FLOAT_EQ(BarFloat(bar, LoadProgressBar::kValue), 0.0f);
    EXPECT_EQ(bar->GetTotal(), 100u);
    EXPECT_EQ(bar->GetDone(), 0u);
}

TEST_F(LoadProgressBarTest, withoutItsBarTheCountsStillMove)
{
    // BarFloat and BarAnimates cannot be used in this test, as there is no meter for them to find.
    LoadProgressBar* bar = Make(false);
    ASSERT_NE(bar, nullptr);
    bar->AddDone(40);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.4f);
    bar->Finish();
    EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
}

TEST_F(LoadProgressBarTest, theSinkListKeepsABarOnceAndTheWorldLoadDrivesIt)
{
    LoadProgressBar* bar = Make();
    ASSERT_NE(bar, nullptr);
    LoadProgressBar::Register(bar);
    LoadProgressBar::Register(bar);
    EXPECT_EQ(sinks.GetCount(), 1u);
    // Another element is no sink.
    LoadProgressBar::Register(world.Build(MakeDesc(0x7E01, 14, 0, 0, 10, 10)));
    EXPECT_EQ(sinks.GetCount(), 1u);
    sinks.LoadStarted();
    // The list passes both numbers on to the bar, so the 50 known units take half of its reserve
    // of 100.
    sinks.Progress(25, 50);
    EXPECT_EQ(bar->GetDone(), 25u);
    EXPECT_EQ(bar->GetReserve(), 50u);
    sinks.Loaded(CellLocation());
    EXPECT_TRUE(bar->IsComplete());
    LoadProgressBar::Unregister(bar);
    EXPECT_EQ(sinks.GetCount(), 0u);
    // The bar is out of the list, so a new load must not reach it and it stays complete from the
    // load before.
    sinks.LoadStarted();
    EXPECT_TRUE(bar->IsComplete());
}

TEST_F(LoadProgressBarTest, aBarDestroyedWhileRegisteredLeavesTheList)
{
    ElementDesc desc = MakeDesc(0x7E02, LoadProgressBar::kClassId, 0, 0, 200, 20);
    auto* bar = dynamic_cast<LoadProgressBar*>(world.Manager().CreateRootElement(world.Layout(), desc));
    ASSERT_NE(bar, nullptr);
    LoadProgressBar::Register(bar);
    ASSERT_EQ(sinks.GetCount(), 1u);
    // Taken from its parent before the delete, so that no parent is left holding a destroyed
    // element.
    bar->SetParent(nullptr);
    delete static_cast<UIElement*>(bar);
    // Unregister was not called, so the bar's own destruction has to take it out. A pointer left
    // in the list would be used by the two calls below.
    EXPECT_EQ(sinks.GetCount(), 0u);
    // Reports after the bar went call nothing.
    sinks.Progress(5, 10);
    sinks.Loaded(CellLocation());
}

TEST_F(LoadProgressBarTest, withoutAWorldManagerRegisteringDoesNothing)
{
    // Undoes the install from SetUp. The sinks object itself still exists, so its count can show
    // that Register did not reach it. TearDown later clears the same list again, which must do no
    // harm.
    ClearWorldLoadProgressSinks(&sinks);
    LoadProgressBar* bar = Make();
    ASSERT_NE(bar, nullptr);
    LoadProgressBar::Register(bar);
    LoadProgressBar::Unregister(bar);
    EXPECT_EQ(sinks.GetCount(), 0u);
}

// A sink that takes another one out of the list while it is told.
class RemovingSink final : public WorldLoadProgressSink {
public:
    // Both pointers are null by default, so a sink without them only counts its resets.
    WorldLoadProgressSinks* list = nullptr;
    WorldLoadProgressSink* victim = nullptr;
    int resets = 0;
    void Finish() override {}
    void Reset() override
    {
        ++resets;
        if (list != nullptr && victim != nullptr) list->Remove(victim);
    }
    void Report(std::uint32_t, std::uint32_t) override {}
    void AddWork(std::uint32_t) override {}
    void AddDone(std::uint32_t) override {}
};

TEST(WorldLoadProgressSinksTest, aSinkTakenOutDuringACallIsNotToldAgain)
{
    WorldLoadProgressSinks sinks;
    RemovingSink first, second;
    first.list = &sinks;
    first.victim = &second;
    EXPECT_TRUE(sinks.Add(&first));
    // The order matters: first has to be told before second to take it out in time, or
    // second.resets would already be 1.
    EXPECT_TRUE(sinks.Add(&second));
    EXPECT_FALSE(sinks.Add(&first));
    EXPECT_FALSE(sinks.Add(nullptr));
    sinks.Reset();
    EXPECT_EQ(first.resets, 1);
    EXPECT_EQ(second.resets, 0);
    // Gives false because the Reset of first has already removed second.
    EXPECT_FALSE(sinks.Remove(&second));
}

} // namespace entity_window_test
