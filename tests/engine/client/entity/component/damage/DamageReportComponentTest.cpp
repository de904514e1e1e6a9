// The damage reports of an entity: when they start, which hits they show, and how their
// reaction scripts end them.
#include "engine/client/entity/component/damage/DamageReportComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// A report without a script key shows its entries as soon as it is received. One with a key waits
// in the script timer queue, shows hit 0 when its reaction starts, then one hit for each request
// from the script, and the rest when the reaction ends. The handler below records what was shown
// and the script component records what was run or stopped. The tests move the queue's clock and
// report the end of a reaction by hand.
constexpr std::uint32_t kVitalMask = 0x1; // vital 2 and vital 1 show damage type 0x1
// Shares no bit with the vital mask, so a request for a vital's hit passes over this entry and it
// is only shown with the rest.
constexpr std::uint32_t kOtherType = 0x4;

class RecordingHandler final : public DamageReportHandler {
public:
    void AddScriptProperties(WorldEntity*, const DamageReportData&, PropertyCollection&) override {}
    void ShowDamageEntry(WorldEntity*, std::uint32_t, const DamageReportEntry& entry) override
    {
        shown.push_back(entry.hit);
    }
    void OnLocalReportStart(WorldEntity*, std::uint32_t) override {}
    void OnLocalReportEnd(WorldEntity*, std::uint32_t) override {}
    // The vital is ignored and each one gets the same mask, so the number given to ShowVitalHit
    // makes no difference to what is shown.
    std::uint32_t GetVitalDamageMask(std::uint32_t) override { return kVitalMask; }
    bool WantsReactionScript(const DamageReportData&) override { return wantsScript; }
    bool KeepsEarlierReactions() override { return keepsEarlier; }

    std::vector<std::uint32_t> shown;
    bool wantsScript = true;
    bool keepsEarlier = true;
};

// Records the script calls without running anything. A reaction therefore stays open until the
// test calls OnReactionDone, even after StopScripts.
class ReactionScripts final : public TestComponentWith<EntityScriptComponent, 6> {
public:
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface*,
                       std::uint32_t) override
    {
        // The key and the parameters are kept before the result is returned, so a test can read
        // the report number of a run that failed.
        runs.push_back(key);
        lastParams = params;
        return runResult;
    }
    HRESULT StopScripts(std::uint32_t key, std::int32_t, std::uint32_t) override
    {
        stops.push_back(key);
        return S_OK;
    }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    std::uint32_t TakeSequence() override { return 0; }
    double GetSchedulerTime() override { return 0.0; }

    std::vector<std::uint32_t> runs;
    std::vector<std::uint32_t> stops;
    ScriptRunParams lastParams;
    HRESULT runResult = S_OK;
};

// One entry for each of hits 0, 1 and 2 that vital 2 shows, and one of another type.
DamageReportData Report(std::uint32_t scriptKey)
{
    DamageReportData report;
    report.scriptKey = scriptKey;
    // Hit 1 comes twice with different types. When a script asks twice, the order shown is 0, then
    // 1 and 2 by request, then the other hit 1 at the end.
    report.entries = {{0, kVitalMask, 5.0f}, {1, kVitalMask, 3.0f}, {2, kVitalMask, 2.0f}, {1, kOtherType, 1.0f}};
    return report;
}

class DamageReports : public ::testing::Test {
protected:
    DamageReports()
    {
        // The report number and the script key travel in these properties, so they are defined
        // before a report can start.
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(
                proptest::MakeDefinition(DamageReportComponent::kReportNumberProperty, PropertyType::Int));
            table->AddDefinition(
                proptest::MakeDefinition(DamageReportComponent::kScriptKeyProperty, PropertyType::Enum));
        }
        SetDamageReportHandler(&handler);
        CreateScriptTimerQueue();
        entity = world.Make(0x0300000000000050ull);
        EntityConstructionRequest request;
        EntityComponent* made = nullptr;
        EXPECT_EQ(CreateDamageReportComponent(request, &made), S_OK);
        component = static_cast<DamageReportComponent*>(made);
        // The entity takes a reference of its own, and the fixture keeps the one from creation.
        // That is why the destructor both detaches and releases.
        EXPECT_TRUE(entity->AttachComponent(component));
        HRESULT result = E_FAIL;
        component->OnEntityConstruction(result, entity, request);
        EXPECT_TRUE(entity->AttachComponent(scripts));
    }
    ~DamageReports() override
    {
        // 6 is the script component's type and 23 the damage report component's. Both go before
        // the timer queue is destroyed, because a component that still waits has to take its timer
        // out of it.
        entity->DetachComponent(6);
        entity->DetachComponent(23);
        scripts->Release();
        component->Release();
        DestroyScriptTimerQueue();
        SetDamageReportHandler(nullptr);
    }
    // Builds the parameters that a running reaction would hand back, with the report number in its
    // property, so the component can tell which report is meant.
    ScriptRunParams RunOf(std::uint32_t number)
    {
        ScriptRunParams run;
        run.properties.SetInt(DamageReportComponent::kReportNumberProperty, static_cast<std::int32_t>(number));
        return run;
    }

    physicstest::PhysicsTestWorld world;
    RecordingHandler handler;
    WorldEntity* entity = nullptr;
    DamageReportComponent* component = nullptr;
    ReactionScripts* scripts = new ReactionScripts();
};

TEST_F(DamageReports, aReportWithoutAReactionShowsEverythingAtOnce)
{
    component->ReceiveDamageReport(Report(0), 10.0);
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0, 1, 2, 1})) << "hit 0 first, then what was left";
    EXPECT_TRUE(scripts->runs.empty());
}

// The reaction waits the entity's reaction delay, then runs with the report's number and key,
// and asks for each vital's hits in turn; its end hands over what is left.
TEST_F(DamageReports, theReactionWaitsItsDelayAndShowsTheHitsItAsksFor)
{
    component->ReceiveDamageReport(Report(0x33000020), 10.0);
    EXPECT_TRUE(scripts->runs.empty()) << "the delay has not passed";
    // The report was received at 10.0 and its delay is over by 11.0, so this advance fires the
    // timer and starts the reaction.
    GetScriptTimerQueue()->Advance(11.0);
    ASSERT_EQ(scripts->runs.size(), 1u);
    EXPECT_EQ(scripts->runs[0], 0x33000020u);
    const std::uint32_t number = GetReportNumber(scripts->lastParams);
    ASSERT_NE(number, 0u);
    EXPECT_TRUE(component->IsActive(number));
    EXPECT_EQ(scripts->lastParams.flags & 0x1Fu, 0x10u) << "the low four run flags cleared, 0x10 set";
    // Hit 0 is shown by the start itself, before the script has asked for anything.
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0}));

    // The next entry that matches the mask and was not shown yet is hit 1 of the vital's type. The
    // following call moves on to hit 2.
    component->ShowVitalHit(2, RunOf(number));
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0, 1}));
    component->ShowVitalHit(2, RunOf(number));
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0, 1, 2}));
    component->ShowVitalHit(2, RunOf(0));
    component->OnReactionDone(number, 0, false);
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0, 1, 2, 1})) << "the end shows the rest";
    EXPECT_FALSE(component->IsActive(number));
}

// A new reaction stops the earlier ones when the handler keeps none: the stopped report is
// finished (its entries shown); a reaction that fails to run ends its report without them.
TEST_F(DamageReports, aNewReactionFinishesTheEarlierAndAFailedRunEndsItsReport)
{
    // From here a new reaction stops those that are still running. The stop itself finishes
    // nothing: the earlier report stays open until its end is reported below.
    handler.keepsEarlier = false;
    component->ReceiveDamageReport(Report(0x33000021), 20.0);
    GetScriptTimerQueue()->Advance(21.0);
    const std::uint32_t first = GetReportNumber(scripts->lastParams);
    component->ReceiveDamageReport(Report(0x33000022), 20.5);
    GetScriptTimerQueue()->Advance(22.0);
    ASSERT_EQ(scripts->stops, (std::vector<std::uint32_t>{0x33000021u}));
    component->OnReactionDone(first, 0, true);
    EXPECT_FALSE(component->IsActive(first));
    // Each report showed hit 0 at its start, which makes 2, and the end of the first adds its
    // other 3 entries. The second is still open, so its rest is not shown.
    EXPECT_EQ(handler.shown.size(), 2u + 3u) << "hit 0 of each, then the rest of the first";

    handler.shown.clear();
    // The run is now refused, so the report ends at once. Hit 0 was shown all the same, and its
    // other three entries are dropped.
    scripts->runResult = E_FAIL;
    component->ReceiveDamageReport(Report(0x33000023), 30.0);
    GetScriptTimerQueue()->Advance(31.0);
    const std::uint32_t failed = GetReportNumber(scripts->lastParams);
    EXPECT_FALSE(component->IsActive(failed));
    EXPECT_EQ(handler.shown, (std::vector<std::uint32_t>{0}));
}

// The reaction delay comes from a property the server sets: one that is not a finite number
// starts the report at once instead of holding it for ever.
TEST(DamageReportDueTime, aDelayBelowZeroOrNotFiniteStartsAtOnce)
{
    EXPECT_DOUBLE_EQ(DamageReportDueTime(10.0, 0.5f), 10.5);
    // Zero is a valid delay and gives the time of the report, not the value that means at once.
    EXPECT_DOUBLE_EQ(DamageReportDueTime(10.0, 0.0f), 10.0);
    // NaN needs a check of its own kind, since a comparison such as delay < 0 is false for it.
    // Infinity would give a due time that is never reached.
    for (const float delay : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(DamageReportDueTime(10.0, delay), -1.0) << delay;
}

TEST_F(DamageReports, aDestroyedComponentLeavesNoTimerBehind)
{
    component->ReceiveDamageReport(Report(0x33000024), 40.0);
    EXPECT_EQ(GetScriptTimerQueue()->QueuedCount(), 1u);
    // The entity's reference goes here and the fixture's on the next line, which destroys the
    // component. Its timer must leave the queue with it, or a later advance would call into a
    // component that is gone.
    entity->DetachComponent(23);
    component->Release();
    component = nullptr;
    EXPECT_EQ(GetScriptTimerQueue()->QueuedCount(), 0u);
    EntityConstructionRequest request;
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateDamageReportComponent(request, &made), S_OK);
    // The fixture's destructor detaches type 23 and releases the component, so a new one takes the
    // place of the one destroyed above.
    component = static_cast<DamageReportComponent*>(made);
    entity->AttachComponent(component);
}

} // namespace
