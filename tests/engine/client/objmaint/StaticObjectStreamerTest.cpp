/*
 * Runs the streamer of static landblock objects and the trimmer of loaded cells against fake
 * worlds and a hand-driven clock. For the streamer, an Update asks for landblock data, the fake
 * answers the prefetches, which starts creations, and then answers those, which makes objects
 * live. Most tests stop or resume somewhere along that path, or move the clock up to a removal's
 * due time. The trimmer tests set up cells with chosen last-used times and compare which numbers
 * were released.
 */
#include "engine/client/objmaint/StaticObjectStreamer.h"

#include <gtest/gtest.h>

#include <map>

#include "ObjectMaintFakes.h"
#include "StreamerFakes.h"
#include "engine/client/objmaint/CellCacheTrimmer.h"

using namespace objmaint_test;

using namespace streamer_test;

TEST(LandblockObjectSet, visibilityRangesClassifyIntoFarNormalAndNear)
{
    struct Case {
        float property, light, range;
        bool far, near;
    };
    // The range is the larger of property and light, and -1 stands for no value. From 250 up the
    // cases are far, 160 and below are near, and 200 is neither. A property of 10 is raised to 25
    // while 0 stays 0, and with both at -1 the range stays negative and is neither far nor near.
    for (const Case c : {Case{250.0f, -1.0f, 250.0f, true, false}, Case{160.0f, -1.0f, 160.0f, false, true},
                         Case{10.0f, -1.0f, 25.0f, false, true}, Case{0.0f, -1.0f, 0.0f, false, true},
                         Case{-1.0f, -1.0f, -1.0f, false, false}, Case{-1.0f, 300.0f, 300.0f, true, false},
                         Case{200.0f, 100.0f, 200.0f, false, false}}) {
        float range = 0.0f;
        bool far = false;
        bool near = false;
        ClassifyVisibilityRange(c.property, c.light, range, far, near);
        EXPECT_EQ(range, c.range) << c.property << " " << c.light;
        EXPECT_EQ(far, c.far) << c.property << " " << c.light;
        EXPECT_EQ(near, c.near) << c.property << " " << c.light;
    }
}

class StreamerTest : public ::testing::Test {
protected:
    StreamerTest() : streamer(world, timing) {}

    // Loads the landblocks around (x, y) with one object each.
    void Arrive(int x, int y)
    {
        // The order matters: creations start when the prefetches are answered, so completing
        // creations first would leave the objects pending.
        streamer.Update(StreamerAt(x, y));
        world.CompletePrefetches(streamer);
        world.CompleteCreations(streamer);
    }

    // The world and clock are declared ahead of the streamer that is constructed with them, so
    // they exist before it and outlive it.
    FakeStreamerWorld world;
    FakeTiming timing;
    StaticObjectStreamer streamer;
};

TEST_F(StreamerTest, decalsAndLightsAreNeverFarAndAFailedObjectListKeepsOnlyPlacements)
{
    LandblockObjects objects;
    objects.placements.push_back(StreamerPlacement(10, 10, 1, 300.0f));
    LandblockPlacement light = StreamerPlacement(10, 10, 2, 300.0f);
    light.kind = 9;
    objects.decalsAndLights.push_back(light);
    world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))] = objects;
    Arrive(10, 10);
    const LandblockObjectSet* set = streamer.FindSet(StreamerBlock(10, 10));
    ASSERT_NE(set, nullptr);
    // Both entries have a range of 300, which is far by the classification; the light is still
    // filed under normal because of the list it came in.
    EXPECT_EQ(set->farObjects.Count(), 1u);
    EXPECT_EQ(set->normalObjects.Count(), 1u);
    EXPECT_EQ(world.sceneObjects.size(), 1u);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 1)));
    EXPECT_EQ(streamer.GetFarLiveCount(), 1u);

    // This request is built by hand and is not known to the streamer. A failed object list marks
    // the information as missing.
    LandblockPrefetchRequest request(StreamerBlock(20, 20));
    request.OnDataArrived(LandblockPrefetchRequest::kObjectListType, 7, LandblockPrefetchRequest::kStatusFailed);
    EXPECT_TRUE(request.IsInfoMissing());
    std::vector<std::uint32_t> ids;
    request.CollectInitialDataIDs(world, ids);
    EXPECT_EQ(ids.size(), 6u);
    LandblockPrefetchRequest edge(StreamerBlock(254, 254));
    // Emptied so that the count below belongs to the second block alone: 3 ids at (254, 254)
    // against 6 at (20, 20).
    ids.clear();
    edge.CollectInitialDataIDs(world, ids);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(StreamerTest, theVisitListIsRebuiltOnlyAfterAMoveOfMoreThanNineUnits)
{
    Arrive(10, 10);
    const std::uint32_t rebuilds = streamer.GetRebuildCount();
    streamer.Update(StreamerAt(10, 10));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds);
    streamer.Update(StreamerAt(10, 10, 89.0f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds);
    // 98.01 is 9.01 units beyond the 89 of the previous update, just over the limit.
    streamer.Update(StreamerAt(10, 10, 98.01f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds + 1);
    // The offset inside the block is unchanged, but the block is another one, and that counts as a
    // move too.
    streamer.Update(StreamerAt(11, 10, 98.01f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds + 2);
}

TEST_F(StreamerTest, aZeroBudgetProcessesNoLandblockButStillRequestsPrefetches)
{
    // Set before the first update, so not even the starting blocks get processing time.
    streamer.SetBudgetBase(0.0f);
    streamer.Update(StreamerAt(10, 10));
    // Nine requests match a 3 by 3 square of blocks. The area becomes ready once they are
    // answered, even though the budget is still zero.
    EXPECT_EQ(world.prefetches.size(), 9u);
    EXPECT_FALSE(streamer.IsAreaReady(StreamerAt(10, 10)));
    world.CompletePrefetches(streamer);
    EXPECT_TRUE(streamer.IsAreaReady(StreamerAt(10, 10)));
    streamer.Update(StreamerAt(12, 10));
    EXPECT_GT(streamer.GetVisitCount(), 0u);
}

TEST_F(StreamerTest, aLandblockLeavingRangeUnloadsAfterNineteenSecondsUnlessItReturns)
{
    world.objects[FakeStreamerWorld::Key(StreamerBlock(9, 10))].placements.push_back(StreamerPlacement(9, 10, 1, 100.0f));
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(9, 10, 1)));
    // Moving two blocks along x leaves block 9 three away, out of range, which schedules both the
    // unload and the removal of its object.
    streamer.Update(StreamerAt(12, 10));
    EXPECT_TRUE(streamer.IsUnloadScheduled(StreamerBlock(9, 10)));
    EXPECT_TRUE(streamer.IsRemovalScheduled(PlacedId(9, 10, 1)));
    timing.Advance(18.0);
    streamer.Update(StreamerAt(12, 10));
    ASSERT_NE(streamer.FindSet(StreamerBlock(9, 10)), nullptr);
    // Back in range before the unload falls due: cancelled, and the object stays.
    streamer.Update(StreamerAt(10, 10));
    EXPECT_FALSE(streamer.IsUnloadScheduled(StreamerBlock(9, 10)));
    EXPECT_FALSE(streamer.IsRemovalScheduled(PlacedId(9, 10, 1)));
    // 18 + 5 makes 23 seconds since the first scheduling. The set would be gone by now if the
    // return had left the old due time in place.
    timing.Advance(5.0);
    streamer.Update(StreamerAt(10, 10));
    EXPECT_NE(streamer.FindSet(StreamerBlock(9, 10)), nullptr);

    streamer.Update(StreamerAt(12, 10));
    // The wait starts anew with the second departure, and exactly 19 seconds is enough.
    timing.Advance(19.0);
    streamer.Update(StreamerAt(12, 10));
    EXPECT_EQ(streamer.FindSet(StreamerBlock(9, 10)), nullptr);
    EXPECT_EQ(world.removed, (std::vector<InstanceID>{PlacedId(9, 10, 1)}));
}

TEST_F(StreamerTest, removingAPendingCreationCancelsItAtOnce)
{
    world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))].placements.push_back(StreamerPlacement(10, 10, 1, 100.0f));
    // Stops short of completing the creation, so the object is instanced but not live.
    streamer.Update(StreamerAt(10, 10));
    world.CompletePrefetches(streamer);
    ASSERT_EQ(world.creations.size(), 1u);
    EXPECT_FALSE(streamer.IsAreaReady(StreamerAt(10, 10)));
    // A delayed removal is asked for, but with no entity to keep around the request is cancelled
    // under its creation key right away, and the area no longer waits for it.
    streamer.ScheduleRemoval(PlacedId(10, 10, 1), false);
    EXPECT_EQ(world.cancelled, (std::vector<std::uint32_t>{world.creations[0].first}));
    EXPECT_FALSE(streamer.IsInstanced(PlacedId(10, 10, 1)));
    EXPECT_TRUE(streamer.IsAreaReady(StreamerAt(10, 10)));
    // The late answer of a cancelled creation destroys what it delivers.
    world.CompleteCreations(streamer);
    EXPECT_EQ(world.removed.size(), 1u);
}

TEST_F(StreamerTest, anImmediateRemovalBehindADelayedOneWaitsForIt)
{
    LandblockObjects& objects = world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))];
    objects.placements.push_back(StreamerPlacement(10, 10, 1, 100.0f));
    objects.placements.push_back(StreamerPlacement(10, 10, 2, 100.0f));
    Arrive(10, 10);
    streamer.ScheduleRemoval(PlacedId(10, 10, 1), false);
    // true asks for immediate removal, but the entry sits behind one that is not due for 15
    // seconds. Draining stops at the first entry that is not due, so both go together later.
    streamer.ScheduleRemoval(PlacedId(10, 10, 2), true);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.removed.empty());
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    EXPECT_EQ(world.removed.size(), 2u);
}

TEST_F(StreamerTest, anEntityOnScreenFadesBeforeItGoesAndCancellingClearsTheFade)
{
    world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))].placements.push_back(StreamerPlacement(10, 10, 1, 100.0f));
    Arrive(10, 10);
    const InstanceID id = PlacedId(10, 10, 1);
    // Being on screen is what turns the due removal into a fade; otherwise the entity would go in
    // the first drain after 15 seconds.
    world.onScreen[id] = 1;
    streamer.ScheduleRemoval(id, false);
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.fadeMarks[id]);
    EXPECT_TRUE(world.removed.empty());
    streamer.CancelRemoval(id);
    EXPECT_FALSE(world.fadeMarks[id]);

    // Scheduling again starts from the beginning, with the full 15 seconds before the fade.
    streamer.ScheduleRemoval(id, false);
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    // The fade starts with the drain at 15 seconds. One second into it the entity is still there,
    // and at 1.7 seconds it is gone.
    timing.Advance(1.0);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.removed.empty());
    timing.Advance(0.7);
    streamer.DrainRemovals(false);
    EXPECT_EQ(world.removed, (std::vector<InstanceID>{id}));
}

TEST_F(StreamerTest, resetAllRemovesEverythingAtOnce)
{
    world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))].placements.push_back(StreamerPlacement(10, 10, 1, 100.0f));
    // A range of 300 makes this one a far object, so the reset has to clear the far count as well.
    world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 11))].placements.push_back(StreamerPlacement(10, 11, 1, 300.0f));
    Arrive(10, 10);
    // Would call for a fade in an ordinary removal. The reset skips that and the delay: the clock
    // is not moved in this test.
    world.onScreen[PlacedId(10, 10, 1)] = 1;
    EXPECT_GT(world.held, 0);
    streamer.ResetAll();
    EXPECT_EQ(world.removed.size(), 2u);
    EXPECT_EQ(world.held, 0);
    EXPECT_EQ(streamer.FindSet(StreamerBlock(10, 10)), nullptr);
    EXPECT_EQ(streamer.GetFarLiveCount(), 0u);
}

TEST_F(StreamerTest, lowDrawDistanceWithoutShadowsStreamsNearObjectsByDistance)
{
    world.options["Render.LandscapeStaticObjectShadows"] = "disabled";
    world.options["Render.ObjectDrawDistance"] = "Low";
    // The notice names neither of the options just set, and in lower case, yet the streamer reads
    // both of them again and switches mode.
    streamer.OnRenderOptionChanged("render.shadowmapquality");
    EXPECT_TRUE(streamer.IsReducedMode());
    EXPECT_FLOAT_EQ(streamer.GetNearRangeFactor(), 0.36f);
    LandblockObjects& objects = world.objects[FakeStreamerWorld::Key(StreamerBlock(10, 10))];
    objects.usesNearStreaming = true;
    LandblockPlacement close = StreamerPlacement(10, 10, 1, 50.0f);
    LandblockPlacement away = StreamerPlacement(10, 10, 2, 50.0f);
    // Same range as the close object, so the distance alone decides that this one is not even
    // requested.
    away.position.frame.origin = Vec3(150.0f, 150.0f, 0.0f);
    objects.placements = {close, away};
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 1)));
    EXPECT_FALSE(streamer.IsInstanced(PlacedId(10, 10, 2)));
    world.options["Render.ObjectDrawDistance"] = "High";
    // The change itself starts the missing creation: no Update comes between this call and the
    // completion below.
    streamer.OnRenderOptionChanged("Render.ObjectDrawDistance");
    EXPECT_FALSE(streamer.IsReducedMode());
    world.CompleteCreations(streamer);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 2)));
}

TEST_F(StreamerTest, changingInstanceSchedulesTheRemovalOfWatchedObjects)
{
    LandblockPlacement watched = StreamerPlacement(10, 10, 5, 100.0f);
    // A watched object is handed over directly and does not appear in the landblock's own object
    // list.
    streamer.AddWatchedObject(watched);
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 5)));
    Position elsewhere = StreamerAt(10, 10);
    // Block and coordinates stay the same, so the instance is the one thing that can cause the
    // removal.
    elsewhere.instance = 3;
    streamer.Update(elsewhere);
    EXPECT_TRUE(streamer.IsRemovalScheduled(PlacedId(10, 10, 5)));
}

namespace {

// A release is just noted, and the cell stays in the list. A test that trims twice has to take
// released cells out itself.
class StaticObjectFakeCellWorld : public CellTrimmerWorld {
public:
    void CollectTrackedCellLocations(std::vector<CellLocation>& out) override { out = tracked; }
    LoadedCell* FindCell(const CellLocation& location) override
    {
        // The pointer returned leads into the vector and is good until cells is changed.
        for (LoadedCell& cell : cells) {
            if (cell.location.SameFields(location)) return &cell;
        }
        return nullptr;
    }
    void ListLoadedCells(std::vector<LoadedCell*>& out) override
    {
        for (LoadedCell& cell : cells) out.push_back(&cell);
    }
    void ReleaseCell(const CellLocation& location, double) override { released.push_back(location.cell); }

    std::vector<LoadedCell> cells;
    std::vector<CellLocation> tracked;
    std::vector<std::uint16_t> released;
};

// The cells share one block and differ by number, which is also what released records, so numbers
// must be unique within a test.
LoadedCell CellStaticObject(std::uint16_t number, double lastUsed, bool canUnload = true)
{
    LoadedCell cell;
    cell.location = StreamerBlock(1, 1);
    cell.location.cell = number;
    cell.lastUsed = lastUsed;
    cell.canUnload = canUnload;
    return cell;
}

} // namespace

TEST(CellCacheTrimmer, elevenKeptCellsLeaveAnAllowanceOfTwo)
{
    EXPECT_EQ(CellCacheTrimmer::AllowanceFor(11), 2);
    // The allowance shrinks as kept cells grow, from 12 with none to 2 with eleven, not to 12 - 11
    // = 1.
    EXPECT_EQ(CellCacheTrimmer::AllowanceFor(0), 12);
    StaticObjectFakeCellWorld world;
    FakeTiming timing;
    // These eleven cannot unload; they are never released but do use up the allowance.
    for (std::uint16_t i = 0; i < 11; ++i) world.cells.push_back(CellStaticObject(static_cast<std::uint16_t>(100 + i), 90.0, false));
    world.cells.push_back(CellStaticObject(1, 95.0));
    world.cells.push_back(CellStaticObject(2, 96.0));
    world.cells.push_back(CellStaticObject(3, 97.0));
    world.cells.push_back(CellStaticObject(4, 39.0)); // used 61 s ago
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim();
    EXPECT_EQ(trimmer.GetLastAllowance(), 2);
    // Cells 3 and 2 were used last and fill the allowance of 2. Cell 1 is one too many, and cell 4
    // is over a minute old.
    EXPECT_EQ(world.released, (std::vector<std::uint16_t>{1, 4}));
}

TEST(CellCacheTrimmer, cellsNearTheTrackedLocationsStayAndOldOnesGoEvenWithinTheAllowance)
{
    StaticObjectFakeCellWorld world;
    FakeTiming timing;
    // At clock 100 the cells were last used 61, 1 and 90 seconds ago. Cell 3 is the oldest but
    // stays because its location is tracked; cell 1 goes for its age although there is room, and
    // sharing the tracked cell's block does not save it.
    world.cells = {CellStaticObject(1, 39.0), CellStaticObject(2, 99.0), CellStaticObject(3, 10.0)};
    world.tracked = {world.cells[2].location};
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim();
    EXPECT_EQ(world.released, (std::vector<std::uint16_t>{1}));
}

TEST(CellCacheTrimmer, runsEveryThreeSecondsUnlessTheLastRunWasCutShort)
{
    StaticObjectFakeCellWorld world;
    FakeTiming timing;
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim(); // nothing loaded: only restarts the wait
    // A last use at 0.0 is 100 seconds ago, so all twenty are old enough to go and time is the one
    // limit.
    for (std::uint16_t i = 1; i <= 20; ++i) world.cells.push_back(CellStaticObject(i, 0.0));
    // The clock has not moved since the empty run, so the three-second wait still holds this one
    // back.
    trimmer.Trim();
    EXPECT_TRUE(world.released.empty());
    timing.Advance(3.0);
    timing.step = 600; // each release takes 0.6 ms of the 1 ms budget
    trimmer.Trim();
    // After one release 0.6 ms are used, after two 1.2 ms, which is over the budget and ends the
    // run.
    EXPECT_EQ(world.released.size(), 2u);
    EXPECT_TRUE(trimmer.WillRunAgain());
    world.cells.erase(world.cells.begin(), world.cells.begin() + 2);
    // The clock has not advanced, so this run happens solely because the last one was cut short.
    // It releases two more.
    trimmer.Trim();
    EXPECT_EQ(world.released.size(), 4u);
}
