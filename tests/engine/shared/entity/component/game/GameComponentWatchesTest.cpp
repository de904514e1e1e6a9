/*
 * Covers what a game component watches or holds over time: property filters, the two value sets,
 * the object observer and counter takes. Property subscriptions go through function pointers in
 * GameComponentServices, which SetUp points at fakes that record into g_listening. The tests then
 * call the component's property callbacks directly, so a subscription and a delivery are checked
 * apart from each other. Results are mostly read as the ordered list of script ids that ran,
 * because the order of delivery is part of what is being checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameComponentFixture.h"
#include "core/perf/PerfCounter.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace game_component_test {

namespace {

// The entity and property pairs now subscribed. The observer is not part of the key, which is
// enough while each test has one component.
std::set<std::pair<WorldEntity*, PropertyID>> g_listening;
// When true, the next subscription is turned down as if the property system had refused it.
bool g_refuseListener = false;

bool FakeAddListener(WorldEntity* entity, PropertyID id, PropertyObserver*, bool)
{
    if (g_refuseListener) return false;
    g_listening.insert({entity, id});
    return true;
}

bool FakeRemoveListener(WorldEntity* entity, PropertyID id, PropertyObserver*)
{
    return g_listening.erase({entity, id}) != 0;
}

// Clears the whole record whichever entity is passed, which is the same thing while one entity is
// in use.
bool FakeRemoveAll(WorldEntity*, PropertyObserver*)
{
    g_listening.clear();
    return true;
}

} // namespace

class GameComponentWatchesTest : public GameComponentFixture {
protected:
    void SetUp() override
    {
        // These two are globals and outlive a test, so each test has to start by resetting them.
        g_listening.clear();
        g_refuseListener = false;
        GameComponentServices& services = GameComponentServices::Get();
        // The fakes go in before the entity is made, so the component has them from its
        // construction on.
        services.addPropertyListener = &FakeAddListener;
        services.removePropertyListener = &FakeRemoveListener;
        services.removeAllPropertyListeners = &FakeRemoveAll;
        entity = MakeEntity(0x8100000000000042ull);
        component = Component(entity);
    }
    std::vector<std::uint32_t> CalledIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const ScriptCall& call : calls) ids.push_back(call.scriptId);
        return ids;
    }

    proptest::PropertyTestWorld world;
    WorldEntity* entity = nullptr;
    GameComponent* component = nullptr;
};

constexpr PropertyID kWatched = proptest::kCount;

TEST_F(GameComponentWatchesTest, WatchIdsMustBeScriptFunctionsAndDistinct)
{
    // The script id lacks bit 31 here, and the property id is 0 in the next call; both are refused
    // before anything is subscribed.
    EXPECT_FALSE(component->WatchProperty(kWatched, 0x00010001u, 0));
    EXPECT_FALSE(component->WatchProperty(0, 0x80010001u, 0));
    EXPECT_TRUE(g_listening.empty()) << "nothing subscribed";
    EXPECT_TRUE(component->WatchProperty(kWatched, 0x80010001u, 0));
    EXPECT_FALSE(component->WatchProperty(kWatched, 0x80010001u, 0));
    // The form with three callbacks. It joins the earlier filter on the same property, which makes
    // two.
    EXPECT_TRUE(component->WatchProperty(kWatched, 0x80010002u, 0x80010003u, 0x80010004u, 0));
    ASSERT_NE(component->GetPropertyWatches(kWatched), nullptr);
    EXPECT_EQ(component->GetPropertyWatches(kWatched)->size(), 2u);
}

TEST_F(GameComponentWatchesTest, AFailedSubscriptionLeavesNoFilter)
{
    g_refuseListener = true;
    EXPECT_FALSE(component->WatchProperty(kWatched, 0x80010001u, 0));
    EXPECT_EQ(component->GetPropertyWatches(kWatched), nullptr);
}

TEST_F(GameComponentWatchesTest, DeliveryPicksTheCallbackOfEachFilterLastFirst)
{
    component->WatchProperty(kWatched, 0x80010001u, 0);
    component->WatchProperty(kWatched, 0x80020001u, 0x80020002u, 0x80020003u, 0);
    const PropertyValue oldValue = proptest::IntValue(kWatched, 1);
    const PropertyValue newValue = proptest::IntValue(kWatched, 2);
    component->OnPropertyAdded(entity, newValue);
    component->OnPropertyChanged(entity, oldValue, newValue);
    component->OnPropertyRemoved(entity, newValue);
    // Each of the three events walks the filters from the last added to the first. The later
    // filter has its own callback for added, changed and removed, while the earlier one answers
    // all three with 0x80010001.
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x80020001u, 0x80010001u, 0x80020002u, 0x80010001u,
                                                        0x80020003u, 0x80010001u}));
    // Calls 2 and 3 both belong to the change. The filter with three callbacks gets one argument
    // more than the filter with a single one.
    EXPECT_EQ(calls[2].arguments.size(), 3u) << "three-callback change: new, old, own handle";
    EXPECT_EQ(calls[3].arguments.size(), 2u);
}

TEST_F(GameComponentWatchesTest, ANestedChangeStopsTheOuterDelivery)
{
    component->WatchProperty(kWatched, 0x80010001u, 0);
    component->WatchProperty(kWatched, 0x80010002u, 0);
    const PropertyValue value = proptest::IntValue(kWatched, 1);
    bool nested = false;
    duringCall = [&](const ScriptCall& call) {
        // The nested change runs this same script again, so the flag is needed to stop the
        // recursion after one level.
        if (call.scriptId == 0x80010002u && !nested) {
            nested = true;
            component->OnPropertyChanged(entity, value, value);
        }
    };
    component->OnPropertyChanged(entity, value, value);
    // Outer: 2 (nests: 2, 1), then the outer walk stops before 1.
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x80010002u, 0x80010002u, 0x80010001u}));
}

TEST_F(GameComponentWatchesTest, UnwatchingDuringDeliveryDefersTheRemoval)
{
    component->WatchProperty(kWatched, 0x80010001u, 0);
    component->WatchProperty(kWatched, 0x80010002u, 0);
    const PropertyValue value = proptest::IntValue(kWatched, 1);
    duringCall = [&](const ScriptCall& call) {
        if (call.scriptId == 0x80010002u) {
            EXPECT_TRUE(component->UnwatchProperty(kWatched, 0x80010001u));
            // The list is being walked at this moment, so the filter is only marked as released
            // and the size stays at 2 until the delivery ends.
            EXPECT_EQ(component->GetPropertyWatches(kWatched)->size(), 2u) << "still listed";
        }
    };
    component->OnPropertyChanged(entity, value, value);
    EXPECT_EQ(CalledIds(), std::vector<std::uint32_t>{0x80010002u}) << "the released filter gets no call";
    EXPECT_EQ(component->GetPropertyWatches(kWatched)->size(), 1u) << "purged after the delivery";
    EXPECT_TRUE(component->UnwatchAllOfProperty(kWatched));
    EXPECT_EQ(component->GetPropertyWatches(kWatched), nullptr);
    // Removing the last filter also drops the property subscription.
    EXPECT_TRUE(g_listening.empty());
    EXPECT_FALSE(component->UnwatchAllOfProperty(kWatched));
}

TEST_F(GameComponentWatchesTest, ReplacingAValueSetReportsChangedAddedThenRemoved)
{
    component->SetValueSetEntry(1, 1, 1, kNullScriptHandle);
    component->SetValueSetEntry(1, 2, 1, kNullScriptHandle);
    // Filling the set ran scripts of its own, and those must not mix with the ones from the
    // replacement.
    calls.clear();
    InterpKeyValueMap next;
    next.Set(2, kNullScriptHandle, 1);
    next.Set(3, kNullScriptHandle, 1);
    component->ReplaceValueSet(1, &next);
    // The set held keys 1 and 2 and the new one holds 2 and 3. Key 2 is in both and counts as
    // changed, key 3 is added, and key 1 is removed last.
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x07D80002u, 0x07D80001u, 0x07D80003u}));
    EXPECT_EQ(calls[0].arguments[0].value, 2u);
    EXPECT_EQ(calls[2].arguments[0].value, 1u);

    calls.clear();
    const InterpKeyValueMap empty;
    component->ReplaceValueSet(1, &empty);
    // Keys 2 and 3 both go, one removal script for each, and the set that is left empty is
    // deleted.
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x07D80003u, 0x07D80003u}));
    EXPECT_EQ(component->GetValueSet(1), nullptr);
}

TEST_F(GameComponentWatchesTest, SecondSetUsesItsOwnScriptsAndRemovalDeletesTheEmptySet)
{
    EXPECT_EQ(component->SetValueSetEntry(2, 9, 1, kNullScriptHandle), RunStatus::Finished);
    // The value is the same as before, yet an existing key still runs the changed script,
    // 0x07D80005.
    EXPECT_EQ(component->SetValueSetEntry(2, 9, 1, kNullScriptHandle), RunStatus::Finished);
    // Starts at 5 so that the null handle read back must have been written.
    ScriptHandle value = 5;
    EXPECT_TRUE(component->GetValueSetEntry(2, 9, &value));
    EXPECT_EQ(value, kNullScriptHandle);
    EXPECT_TRUE(component->RemoveValueSetEntry(2, 9));
    EXPECT_FALSE(component->RemoveValueSetEntry(2, 9));
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x07D80004u, 0x07D80005u, 0x07D80006u}));
    EXPECT_EQ(component->GetValueSet(2), nullptr);
}

TEST_F(GameComponentWatchesTest, TheObjectObserverRunsTheNoticeScriptsWhileRegistered)
{
    component->StartObjectObserver();
    component->StartObjectObserver();
    // Starting twice registers the observer once, so one stop is enough.
    EXPECT_EQ(GetObjectNoticeObserverCount(), 1u);
    BroadcastObjectNotice(0, nullptr, nullptr);
    BroadcastObjectNotice(4, nullptr, nullptr);
    BroadcastObjectNotice(5, nullptr, nullptr);
    // The script id is 0x006B0008 plus the notice number: notice 0 gives 0x006B0008 and notice 4
    // gives 0x006B000C.
    EXPECT_EQ(CalledIds(), (std::vector<std::uint32_t>{0x006B0008u, 0x006B000Cu})) << "notice 5 does not exist";
    ASSERT_EQ(calls[0].arguments.size(), 3u) << "the first notice carries two records";
    EXPECT_EQ(calls[1].arguments.size(), 2u);

    // An observer that stops during a notice is not told again.
    duringCall = [&](const ScriptCall&) { component->StopObjectObserver(); };
    BroadcastObjectNotice(1, nullptr, nullptr);
    duringCall = nullptr;
    BroadcastObjectNotice(1, nullptr, nullptr);
    // Two calls came from the notices above and one from the first notice 1; the second notice 1
    // found no observer.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(GetObjectNoticeObserverCount(), 0u);

    component->StartObjectObserver();
    component->OnEntityDestruction(entity, 1);
    EXPECT_EQ(GetObjectNoticeObserverCount(), 0u) << "destruction unregisters it";
}

TEST_F(GameComponentWatchesTest, CounterTakesAreUndoneAtDestructionAndRetakenOnRestore)
{
    auto* tracked = new PerfCounter("Tracked", "", 0, false, true, 1.0);
    PerfCounterRegistry::RegisterWithID(0x7001, tracked);
    auto* untracked = new PerfCounter("Untracked", "", 0, false, false, 1.0);
    PerfCounterRegistry::RegisterWithID(0x7002, untracked);

    component->TakeCounter(0x7001);
    component->TakeCounter(0x7001);
    component->TakeCounter(0x7002);
    // No counter is registered under this id, and the take passes without disturbing the others.
    component->TakeCounter(0x7999);
    EXPECT_EQ(tracked->GetValue(), 2);
    EXPECT_EQ(component->GetCounterTakes(0x7001), 2u);
    // The take did raise the counter, as its value of 1 below shows, but the component keeps no
    // count for an untracked one.
    EXPECT_EQ(component->GetCounterTakes(0x7002), 0u);

    component->OnEntityDestruction(entity, 1);
    // Both takes are given back, 2 down to 0, while the component still remembers how many it had.
    EXPECT_EQ(tracked->GetValue(), 0);
    EXPECT_EQ(untracked->GetValue(), 1) << "untracked takes are never undone";

    EntityConstructionRequest request;
    request.entity = entity;
    // The restored mode makes construction apply the remembered takes again, which brings the
    // counter from 0 back to 2.
    request.constructionMode = kRestoredArchive;
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, entity, request);
    EXPECT_EQ(tracked->GetValue(), 2);
    component->GiveBackCounter(0x7001);
    EXPECT_EQ(component->GetCounterTakes(0x7001), 1u);
    // The registry is emptied while the test still holds its own references, so both counters are
    // alive during the reset.
    PerfCounterRegistry::Reset();
    tracked->Release();
    untracked->Release();
}

} // namespace game_component_test
