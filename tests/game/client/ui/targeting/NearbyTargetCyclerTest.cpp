/*
 * Drives a NearbyTargetCycler against a small world with a clock that moves when a test moves it.
 * The cycler asks the installed TargetingServices for candidates, orders them by distance and
 * steps through that list, wrapping at both ends. It keeps the list between steps and asks again
 * when it is stale or the target was changed from outside, which the tests see by counting
 * queries. Targets from the two lists are cycled separately, without touching the current target.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/client/ui/targeting/NearbyTargetCycler.h"

namespace targetcycler_test {

// The world around the player: entities at distances, some not valid targets, and a clock.
class FakeTargeting final : public TargetingServices {
public:
    double Now() override { return now; }
    bool LongRangeTargeting() override { return longRange; }
    // Returns every entity whatever the radius, which is merely recorded. The map hands them out
    // by id, not by distance, so the nearest comes first only if the cycler sorts.
    void QueryNearby(float radius, std::vector<TargetCandidate>& out) override
    {
        ++queries;
        lastRadius = radius;
        for (const auto& [id, distance] : around) out.push_back({distance, id});
    }
    bool IsLiveValidTarget(InstanceID id) override { return around.count(id) != 0 && invalid.count(id) == 0; }
    // Kind 1 reads listA and any other kind listB.
    void ListedTargets(std::int32_t kind, std::vector<InstanceID>& out) override
    {
        for (InstanceID id : kind == 1 ? listA : listB) out.push_back(id);
    }
    // An id that is not in around has no distance, and the cycler then leaves it out of the listed
    // targets.
    bool ListedDistance(InstanceID id, float& distance) override
    {
        const auto found = around.find(id);
        if (found == around.end()) return false;
        distance = found->second;
        return true;
    }

    double now = 10.0;
    bool longRange = false;
    int queries = 0;
    float lastRadius = 0.0f;
    std::map<InstanceID, float> around;
    std::set<InstanceID> invalid;
    std::vector<InstanceID> listA, listB;
};

class NearbyTargetCycling : public ::testing::Test {
protected:
    NearbyTargetCycling()
    {
        previous = SetTargetingServices(&world);
        // By distance the order is 0xA2, 0xA1, 0xA3, which every expected step below follows.
        world.around = {{0xA1, 5.0f}, {0xA2, 1.0f}, {0xA3, 9.0f}};
    }
    ~NearbyTargetCycling() override { SetTargetingServices(previous); }

    FakeTargeting world;
    TargetingServices* previous = nullptr;
    NearbyTargetCycler cycler;
};

} // namespace targetcycler_test

using namespace targetcycler_test;

TEST_F(NearbyTargetCycling, theNearestValidTargetComesFirstAndTheRangeFollowsTheScript)
{
    EXPECT_FLOAT_EQ(GetTargetSearchRange(), 45.0f);
    world.invalid = {0xA2};
    EXPECT_EQ(cycler.NearestTarget(), 0xA1u);
    EXPECT_EQ(cycler.GetCurrent(), 0xA1u);
    // The index counts the invalid 0xA2 too: it holds place 0 and is skipped, so 0xA1 is at 1.
    EXPECT_EQ(cycler.GetIndex(), 1);
    EXPECT_FLOAT_EQ(world.lastRadius, 45.0f);
    world.longRange = true;
    EXPECT_FLOAT_EQ(GetTargetSearchRange(), 120.0f);

    // Nothing valid: none, and current stays.
    world.invalid = {0xA1, 0xA2, 0xA3};
    world.now += 5.0;
    EXPECT_EQ(cycler.NearestTarget(), kInvalidEntityInstanceID);
    EXPECT_EQ(cycler.GetCurrent(), 0xA1u);
}

TEST_F(NearbyTargetCycling, stepsWrapBothWays)
{
    ASSERT_EQ(cycler.NearestTarget(), 0xA2u);
    // From 0xA2 the steps reach 0xA1 and 0xA3, wrap to 0xA2 and end on 0xA1, where the backward
    // steps then begin.
    const InstanceID forward[] = {0xA1, 0xA3, 0xA2, 0xA1};
    for (InstanceID expected : forward) {
        // Steps of a tenth of a second keep the candidate list fresh, so wrapping is tested on one
        // list.
        world.now += 0.1;
        EXPECT_EQ(cycler.StepTarget(1), expected);
    }
    const InstanceID backward[] = {0xA2, 0xA3, 0xA1};
    for (InstanceID expected : backward) {
        world.now += 0.1;
        EXPECT_EQ(cycler.StepTarget(-1), expected);
    }
}

TEST_F(NearbyTargetCycling, candidatesGoStaleTwoSecondsAfterTheLastStep)
{
    ASSERT_EQ(cycler.NearestTarget(), 0xA2u);
    // Later counts are compared with this one, so the number of queries the first search needs
    // does not matter.
    const int built = world.queries;
    world.now += 1.9;
    cycler.StepTarget(1);
    EXPECT_EQ(world.queries, built);
    // The last step was at 11.9 and the clock now reads 14.0, which is past the two seconds.
    world.now += 2.1;
    cycler.StepTarget(1);
    EXPECT_EQ(world.queries, built + 1);
    // A clock that went back also means stale.
    world.now -= 1.0;
    cycler.StepTarget(1);
    EXPECT_EQ(world.queries, built + 2);
}

TEST_F(NearbyTargetCycling, aListWithoutValidTargetsEndsWithNoneAndNoCurrent)
{
    ASSERT_EQ(cycler.NearestTarget(), 0xA2u);
    // The list was built while all three were valid, so validity has to be checked again at the
    // step itself.
    world.invalid = {0xA1, 0xA2, 0xA3};
    world.now += 0.1;
    const int built = world.queries;
    EXPECT_EQ(cycler.StepTarget(1), kInvalidEntityInstanceID);
    // Unlike NearestTarget, which leaves the current target when it finds none, a failed step
    // clears it.
    EXPECT_EQ(cycler.GetCurrent(), kInvalidEntityInstanceID);
    // With nothing valid, rebuilding can never help; the limit is what ends the search.
    EXPECT_LE(world.queries - built, NearbyTargetCycler::kMaxRebuildsPerStep);

    // An empty world: none at once.
    world.around.clear();
    world.now += 5.0;
    EXPECT_EQ(cycler.StepTarget(-1), kInvalidEntityInstanceID);
    EXPECT_EQ(cycler.NearestTarget(), kInvalidEntityInstanceID);
}

TEST_F(NearbyTargetCycling, aTargetChosenElsewhereIsWhereTheNextStepStarts)
{
    ASSERT_EQ(cycler.NearestTarget(), 0xA2u);
    world.now += 0.1;
    const int built = world.queries;
    // The value differs from the current 0xA2, so the next step asks again, even though the list
    // is fresh, and goes on from 0xA1 to 0xA3.
    cycler.OnTargetValue(0xA1);
    EXPECT_EQ(cycler.StepTarget(1), 0xA3u);
    EXPECT_EQ(world.queries, built + 1);
    // The same value again changes nothing.
    cycler.OnTargetValue(0xA3);
    // 0xA3 was already current after the last step, so the list is kept and the step wraps to
    // 0xA2.
    world.now += 0.1;
    EXPECT_EQ(cycler.StepTarget(1), 0xA2u);
    EXPECT_EQ(world.queries, built + 1);
    // Removed: a forward step starts from the first, a backward one from the last.
    cycler.OnTargetRemoved();
    world.now += 0.1;
    EXPECT_EQ(cycler.StepTarget(-1), 0xA3u);
}

TEST_F(NearbyTargetCycling, listedTargetsCycleByDistance)
{
    world.around[0xB1] = 3.0f;
    world.around[0xB2] = -1.0f; // no distance: sorts first
    world.listA = {0xA3, 0xB1, 0xC9}; // 0xC9 has no placed view: left out
    // Both lists are merged and sorted by distance: 0xB2 at -1, 0xB1 at 3, 0xA3 at 9.
    world.listB = {0xB2};
    // No current: the nearest forward, the farthest backward.
    EXPECT_EQ(cycler.CycleListedTargets(1), 0xB2u);
    // A direction of 0 goes backward, as -1 does.
    EXPECT_EQ(cycler.CycleListedTargets(0), 0xA3u);
    // A current in neither list: the second nearest forward.
    cycler.OnTargetValue(0xA2);
    EXPECT_EQ(cycler.CycleListedTargets(1), 0xB1u);
    cycler.OnTargetValue(0xA3);
    EXPECT_EQ(cycler.CycleListedTargets(1), 0xB2u);
    EXPECT_EQ(cycler.CycleListedTargets(-1), 0xB1u);
    // The calls returned 0xB2 and 0xB1, both counted from 0xA3: cycling the lists reports a target
    // but does not make it current.
    EXPECT_EQ(cycler.GetCurrent(), 0xA3u);
    world.listA = {0xB1};
    world.listB.clear();
    cycler.OnTargetValue(0xA2);
    // With one entry there is no second nearest, so the only one is returned.
    EXPECT_EQ(cycler.CycleListedTargets(1), 0xB1u);
    world.listA.clear();
    EXPECT_EQ(cycler.CycleListedTargets(1), kInvalidEntityInstanceID);
}
