// Conditional visibility: controllers and their linked objects, the enable notice, key refreshes
// and the administrator's show-all bit.

#include "game/client/state/entities/EntityVisibilityTracker.h"

#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

namespace visibility_test {

// Sends the enable notice in the tests; the fixture declares it before the tracker, so it is there
// when the tracker is built.
class VisibilityGlobalSource final : public GlobalNoticeSource {};

constexpr std::uint32_t kControllerDID = 0x70000042;

// In-memory world for the tracker: tests fill the maps, the tracker reads and writes through the
// interface, and the counters show which calls it made. Many reads use operator[], which inserts a
// default entry for a missing key, so a later count on the same map also reveals reads.
struct FakeVisibilityWorld final : VisibilityWorld {
    bool Exists(InstanceID id) override { return live.count(id) != 0; }
    std::uint32_t DescriptionDataID(InstanceID id) override { return controllers.count(id) ? kControllerDID : 7; }
    std::uint64_t LinkId(InstanceID id) override { return linkOf.count(id) ? linkOf[id] : 0; }
    // An entity without records gives false and leaves out as it was, which differs from having an
    // empty record list.
    bool LinkRecords(InstanceID id, std::vector<LinkRecord>& out) override
    {
        if (!records.count(id)) return false;
        out = records[id];
        return true;
    }
    std::vector<InstanceID> LiveIds(std::uint64_t linkId) override { return idsOf[linkId]; }
    bool ReadBool(InstanceID id, std::uint32_t p) override { return bools[{id, p}]; }
    void WriteBool(InstanceID id, std::uint32_t p, bool v) override { bools[{id, p}] = v; }
    bool HasCondition(InstanceID c) override { return condition.count(c) != 0; }
    bool EvaluateCondition(InstanceID c) override
    {
        ++evaluations;
        return condition[c];
    }
    std::vector<std::uint32_t> ConditionKeys(InstanceID c) override { return keys[c]; }
    InstanceID LocalPlayer() override { return player; }
    std::uint32_t PlayerAccessBits(InstanceID) override
    {
        ++accessReads;
        return access;
    }
    // Stores the hidden flag as given, so true in displayed means the entity is hidden.
    void Display(InstanceID id, bool hidden) override { displayed[id] = hidden; }
    void RefreshVisibleSet() override { ++refreshes; }

    bool Bool(InstanceID id, std::uint32_t p) { return bools[{id, p}]; }
    // An object counts as shown only if 0x244 and 0x10002878 are both set and 0x10004F8A is clear;
    // a single wrong bit makes this false.
    bool Shown(InstanceID id) { return bools[{id, 0x244}] && bools[{id, 0x10002878}] && !bools[{id, 0x10004F8A}]; }

    std::set<InstanceID> live, controllers;
    // linkOf leads from an object to its link id and idsOf from a link id to its objects. They are
    // filled separately, so a test has to keep them in agreement.
    std::map<InstanceID, std::uint64_t> linkOf;
    std::map<InstanceID, std::vector<LinkRecord>> records;
    std::map<std::uint64_t, std::vector<InstanceID>> idsOf;
    std::map<std::pair<InstanceID, std::uint32_t>, bool> bools;
    std::map<InstanceID, bool> condition;
    std::map<InstanceID, std::vector<std::uint32_t>> keys;
    std::map<InstanceID, bool> displayed;
    InstanceID player = 0x0200000000000001ull;
    std::uint32_t access = 0;
    int accessReads = 0;
    int evaluations = 0;
    int refreshes = 0;
};

class EntityVisibilityTrackerTest : public ::testing::Test {
protected:
    // Controller 100 governs link id 500 (objects 11, 12) and 501 (object 13, not yet live).
    void SetUp() override
    {
        world.live = {100, 11, 12};
        world.controllers = {100};
        world.records[100] = {{500, 1}, {501, 1}};
        world.idsOf[500] = {11, 12};
        // Link id 501 names object 13 although 13 is absent from live, which sets up the
        // late-creation test.
        world.idsOf[501] = {13};
        world.linkOf[13] = 501;
        world.condition[100] = true;
        world.bools[{100, EntityVisibilityTracker::kShowWhileHolds}] = true;
        // Key 9 is listed twice on purpose, so linking and unlinking have to cope with a repeated
        // key.
        world.keys[100] = {9, 9, 4};
    }

    VisibilityGlobalSource global;
    FakeVisibilityWorld world;
    // Declared last because it keeps working with world: members are built in order and destroyed
    // in reverse, so the tracker goes first.
    EntityVisibilityTracker tracker{world, kControllerDID};
};

} // namespace visibility_test

using namespace visibility_test;

TEST_F(EntityVisibilityTrackerTest, ConditionsCountAsFalseUntilTheEnableNotice)
{
    ASSERT_EQ(EntityVisibilityTracker::Get(), &tracker);
    tracker.OnEntityCreated(100);
    EXPECT_EQ(tracker.ControllerCount(), 1u);
    EXPECT_FALSE(tracker.IsSatisfied(100));
    // The condition is set to true in the world, yet it isn't even evaluated before enabling. It
    // counts as false, and a controller that shows while its condition holds therefore hides 11
    // and 12.
    EXPECT_EQ(world.evaluations, 0);
    EXPECT_FALSE(world.Shown(11));
    EXPECT_TRUE(world.displayed[12]);

    // The notice both enables evaluation and re-evaluates existing controllers, so 11 and 12
    // appear without a further call.
    ECM_Game11::SendNotice_100001B5();
    EXPECT_TRUE(tracker.IsEnabled());
    EXPECT_TRUE(tracker.IsSatisfied(100));
    EXPECT_TRUE(world.Shown(11));
    EXPECT_TRUE(world.Shown(12));
    EXPECT_FALSE(world.displayed[12]);

    tracker.OnLocalPlayerRemoved();
    EXPECT_FALSE(tracker.ConditionHolds(100)) << "the player going away disables evaluation";
}

TEST_F(EntityVisibilityTrackerTest, AControllerWithoutTheShowFlagInvertsItsCondition)
{
    world.bools[{100, EntityVisibilityTracker::kShowWhileHolds}] = false;
    // Called directly here in place of the notice, so the controller created next is evaluated at
    // once.
    tracker.EnableAndReevaluate();
    tracker.OnEntityCreated(100);
    EXPECT_FALSE(world.Shown(11)) << "condition true, shown only while false";
    world.condition[100] = false;
    // Changing the map alone does nothing; the refresh for one of the controller's keys makes the
    // tracker read the condition again.
    tracker.RefreshByKey(9);
    EXPECT_TRUE(world.Shown(11));
    EXPECT_TRUE(world.Shown(12));
}

TEST_F(EntityVisibilityTrackerTest, KeyRefreshesApplyChangesOnlyAndHonourTheKeepFlag)
{
    tracker.EnableAndReevaluate();
    tracker.OnEntityCreated(100);
    // Creation itself may refresh the visible set, so the comparison starts from the count reached
    // here.
    const int refreshes = world.refreshes;
    tracker.RefreshByKey(4);
    EXPECT_EQ(world.refreshes, refreshes) << "an unchanged condition applies nothing";
    // No controller has key 77.
    tracker.RefreshByKey(77);

    world.bools[{100, EntityVisibilityTracker::kKeepOnRefresh}] = true;
    world.condition[100] = false;
    tracker.RefreshByKey(9);
    // The stored state does follow the condition to false; only applying it to the linked objects
    // is held back.
    EXPECT_FALSE(tracker.IsSatisfied(100));
    EXPECT_TRUE(world.Shown(11)) << "the keep flag leaves the objects as they are";

    world.bools[{100, EntityVisibilityTracker::kNoKeyLinks}] = false;
    // Destroying the controller removes it from the count and also cuts its key links, both of
    // which the next lines rely on.
    tracker.OnEntityDestroyed(100);
    EXPECT_EQ(tracker.ControllerCount(), 0u);
    world.condition[100] = true;
    tracker.RefreshByKey(9); // unlinked: nothing to refresh
    EXPECT_FALSE(tracker.IsSatisfied(100));
}

TEST_F(EntityVisibilityTrackerTest, ALinkedObjectCreatedLaterTakesItsControllersState)
{
    tracker.EnableAndReevaluate();
    tracker.OnEntityCreated(100);
    // Neither a read nor a write has touched this property of object 13, since either would have
    // created the entry.
    EXPECT_EQ(world.bools.count({13, 0x244}), 0u) << "link id 501 had no live entity";
    world.live.insert(13);
    // Object 13 leads to link id 501 through linkOf, and controller 100 lists 501, so the object
    // takes over the shown state without a new evaluation being asked for.
    tracker.OnEntityCreated(13);
    EXPECT_TRUE(world.Shown(13));

    // The first missing entity of a link id ends that link id's update.
    world.idsOf[500] = {11, 99, 12};
    world.condition[100] = false;
    // The walk hides 11, stops at 99, which isn't live, and never gets to 12. Object 12 thus keeps
    // the shown state it had from the controller's creation.
    tracker.RefreshController(100);
    EXPECT_FALSE(world.Shown(11));
    EXPECT_TRUE(world.Shown(12));
}

TEST_F(EntityVisibilityTrackerTest, AnObjectLinkedOnlyByItsOwnRecordsStartsHidden)
{
    world.live.insert(20);
    // No controller lists link id 600 and object 20 has no linkOf entry, so its own record is the
    // only thing that can decide its state.
    world.records[20] = {{600, EntityVisibilityTracker::kStartsHiddenKind}};
    tracker.OnEntityCreated(20);
    EXPECT_TRUE(world.Bool(20, EntityVisibilityTracker::kHiddenProperty));
    EXPECT_TRUE(world.displayed[20]);
}

TEST_F(EntityVisibilityTrackerTest, OnlyAnAdministratorsShowAllBitIsRead)
{
    // The access bit is set from the start, so what keeps the object hidden is the player's id,
    // which doesn't carry the flag yet.
    world.access = 2;
    tracker.OnEntityCreated(100);
    EXPECT_FALSE(world.Bool(100, 0x244));
    EXPECT_EQ(world.accessReads, 0) << "an ordinary player's property is not read";

    // The 2 shifted by 40 goes into the id itself: the flag is part of the instance id and not a
    // property.
    world.player = 0x0200000000000001ull | (std::uint64_t{2} << 40); // carries flag 1
    ASSERT_TRUE(InstanceIDHasFlag1(world.player));
    tracker.OnEntityDestroyed(100);
    // Created again so that the override is worked out with the new player id. Evaluation was
    // never enabled in this test, so the condition counts as false and only the override can set
    // these bits.
    tracker.OnEntityCreated(100);
    EXPECT_TRUE(world.Bool(100, 0x244));
    EXPECT_TRUE(world.Bool(100, 0x10002878));
    tracker.ApplyOverride(false);
    // With the override off, the unsatisfied condition decides again and the bit is cleared.
    EXPECT_FALSE(world.Bool(100, 0x244));
}
