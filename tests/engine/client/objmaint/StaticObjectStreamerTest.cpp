#include "engine/client/objmaint/StaticObjectStreamer.h"

#include <gtest/gtest.h>

#include <map>

#include "ObjectMaintFakes.h"
#include "engine/client/objmaint/CellCacheTrimmer.h"

using namespace objmaint_test;

namespace streamer_test {

CellLocation Block(int x, int y)
{
    CellLocation block;
    block.region = 1;
    block.blockX = static_cast<std::uint8_t>(x);
    block.blockY = static_cast<std::uint8_t>(y);
    block.cell = CellOutside;
    return block;
}

Position At(int x, int y, float ox = 80.0f, float oy = 80.0f)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    p.frame.origin = Vec3(ox, oy, 0.0f);
    return p;
}

InstanceID PlacedId(int x, int y, std::uint32_t index)
{
    return MakePlacedObjectID(index, 1, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0);
}

PlacementRecord Placement(int x, int y, std::uint32_t index, float range)
{
    PlacementRecord record;
    record.id = PlacedId(x, y, index);
    record.position = At(x, y);
    record.propertyRange = range;
    return record;
}

class FakeStreamerWorld : public StreamerWorld {
public:
    bool MakeCellDataID(std::uint32_t type, const CellLocation& block, std::uint32_t& out) override
    {
        out = (type << 24) | (std::uint32_t{block.blockX} << 8) | block.blockY;
        return true;
    }
    void SubmitPrefetch(LandblockPrefetchRequest* request) override { prefetches.push_back(request); }
    void ReadLandblockObjects(const CellLocation& block, LandblockObjects& out) override
    {
        const auto it = objects.find(Key(block));
        if (it != objects.end()) out = it->second;
    }
    void HoldData(std::uint32_t) override { ++held; }
    void ReleaseData(std::uint32_t) override { --held; }
    bool ConditionHolds(std::uint32_t condition, const CellLocation&) override { return condition == 0; }
    std::uint64_t CreateSceneObject(const PlacedObjectEntry& entry) override
    {
        sceneObjects.push_back(entry.id);
        return sceneObjects.size();
    }
    void RemoveSceneObject(std::int32_t, std::uint64_t) override { ++sceneRemovals; }
    void ShowSceneObjectAgain(std::int32_t, std::uint64_t) override { ++shownAgain; }
    std::uint32_t CreateEntityAsync(const PlacedObjectEntry& entry) override
    {
        creations.emplace_back(nextHandle, entry.id);
        return nextHandle++;
    }
    void CancelEntityCreation(std::uint32_t handle) override { cancelled.push_back(handle); }
    WorldEntity* FindEntity(InstanceID id) override
    {
        const auto it = entities.find(id);
        return it != entities.end() ? it->second.get() : nullptr;
    }
    void PlaceEntity(WorldEntity* entity, const Position&) override { placed.push_back(entity->instanceID); }
    void RemoveEntity(WorldEntity* entity) override
    {
        removed.push_back(entity->instanceID);
        entities.erase(entity->instanceID);
    }
    bool IsShownInCurrentView(WorldEntity* entity) override { return onScreen.count(entity->instanceID) != 0; }
    bool HasFadeMark(WorldEntity* entity) override { return fadeMarks[entity->instanceID]; }
    bool IsFadeInProgress(WorldEntity*) override { return false; }
    void SetFadeMark(WorldEntity* entity, bool marked) override { fadeMarks[entity->instanceID] = marked; }
    const char* GetRenderOption(const char* name) override
    {
        const auto it = options.find(name);
        return it != options.end() ? it->second.c_str() : "";
    }

    // Completes every pending prefetch.
    void CompletePrefetches(StaticObjectStreamer& streamer)
    {
        std::vector<LandblockPrefetchRequest*> requests;
        requests.swap(prefetches);
        for (LandblockPrefetchRequest* request : requests) {
            std::vector<std::uint32_t> ids;
            request->CollectInitialDataIDs(*this, ids);
            for (const std::uint32_t id : ids) request->OnDataArrived(id >> 24, id, 1);
            streamer.OnPrefetchComplete(request);
        }
    }
    // Answers every entity creation with a new entity.
    void CompleteCreations(StaticObjectStreamer& streamer)
    {
        std::vector<std::pair<std::uint32_t, InstanceID>> pending;
        pending.swap(creations);
        for (const auto& [handle, id] : pending) {
            auto entity = std::make_unique<WorldEntity>();
            entity->instanceID = id;
            WorldEntity* raw = entity.get();
            entities[id] = std::move(entity);
            streamer.OnEntityCreated(raw, handle);
        }
    }
    static std::uint32_t Key(const CellLocation& b) { return (std::uint32_t{b.blockX} << 8) | b.blockY; }

    std::map<std::uint32_t, LandblockObjects> objects;
    std::vector<LandblockPrefetchRequest*> prefetches;
    std::vector<std::pair<std::uint32_t, InstanceID>> creations;
    std::map<InstanceID, std::unique_ptr<WorldEntity>> entities;
    std::map<InstanceID, bool> fadeMarks;
    std::map<InstanceID, int> onScreen;
    std::map<std::string, std::string> options;
    std::vector<InstanceID> sceneObjects, placed, removed;
    std::vector<std::uint32_t> cancelled;
    std::uint32_t nextHandle = 1;
    int held = 0;
    int sceneRemovals = 0;
    int shownAgain = 0;
};

} // namespace streamer_test

using namespace streamer_test;

TEST(LandblockObjectSet, visibilityRangesClassifyIntoFarNormalAndNear)
{
    struct Case {
        float property, light, range;
        bool far, near;
    };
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
        streamer.Update(At(x, y));
        world.CompletePrefetches(streamer);
        world.CompleteCreations(streamer);
    }

    FakeStreamerWorld world;
    FakeTiming timing;
    StaticObjectStreamer streamer;
};

TEST_F(StreamerTest, decalsAndLightsAreNeverFarAndAFailedObjectListKeepsOnlyPlacements)
{
    LandblockObjects objects;
    objects.placements.push_back(Placement(10, 10, 1, 300.0f));
    PlacementRecord light = Placement(10, 10, 2, 300.0f);
    light.kind = 9;
    objects.decalsAndLights.push_back(light);
    world.objects[FakeStreamerWorld::Key(Block(10, 10))] = objects;
    Arrive(10, 10);
    const LandblockObjectSet* set = streamer.FindSet(Block(10, 10));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->farObjects.Count(), 1u);
    EXPECT_EQ(set->normalObjects.Count(), 1u);
    EXPECT_EQ(world.sceneObjects.size(), 1u);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 1)));
    EXPECT_EQ(streamer.GetFarLiveCount(), 1u);

    LandblockPrefetchRequest request(Block(20, 20));
    request.OnDataArrived(LandblockPrefetchRequest::kObjectListType, 7, LandblockPrefetchRequest::kStatusFailed);
    EXPECT_TRUE(request.IsInfoMissing());
    std::vector<std::uint32_t> ids;
    request.CollectInitialDataIDs(world, ids);
    EXPECT_EQ(ids.size(), 6u);
    LandblockPrefetchRequest edge(Block(254, 254));
    ids.clear();
    edge.CollectInitialDataIDs(world, ids);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(StreamerTest, theVisitListIsRebuiltOnlyAfterAMoveOfMoreThanNineUnits)
{
    Arrive(10, 10);
    const std::uint32_t rebuilds = streamer.GetRebuildCount();
    streamer.Update(At(10, 10));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds);
    streamer.Update(At(10, 10, 89.0f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds);
    streamer.Update(At(10, 10, 98.01f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds + 1);
    streamer.Update(At(11, 10, 98.01f, 80.0f));
    EXPECT_EQ(streamer.GetRebuildCount(), rebuilds + 2);
}

TEST_F(StreamerTest, aZeroBudgetProcessesNoLandblockButStillRequestsPrefetches)
{
    streamer.SetBudgetBase(0.0f);
    streamer.Update(At(10, 10));
    EXPECT_EQ(world.prefetches.size(), 9u);
    EXPECT_FALSE(streamer.IsAreaReady(At(10, 10)));
    world.CompletePrefetches(streamer);
    EXPECT_TRUE(streamer.IsAreaReady(At(10, 10)));
    streamer.Update(At(12, 10));
    EXPECT_GT(streamer.GetVisitCount(), 0u);
}

TEST_F(StreamerTest, aLandblockLeavingRangeUnloadsAfterNineteenSecondsUnlessItReturns)
{
    world.objects[FakeStreamerWorld::Key(Block(9, 10))].placements.push_back(Placement(9, 10, 1, 100.0f));
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(9, 10, 1)));
    streamer.Update(At(12, 10));
    EXPECT_TRUE(streamer.IsUnloadScheduled(Block(9, 10)));
    EXPECT_TRUE(streamer.IsRemovalScheduled(PlacedId(9, 10, 1)));
    timing.Advance(18.0);
    streamer.Update(At(12, 10));
    ASSERT_NE(streamer.FindSet(Block(9, 10)), nullptr);
    // Back in range before the unload falls due: cancelled, and the object stays.
    streamer.Update(At(10, 10));
    EXPECT_FALSE(streamer.IsUnloadScheduled(Block(9, 10)));
    EXPECT_FALSE(streamer.IsRemovalScheduled(PlacedId(9, 10, 1)));
    timing.Advance(5.0);
    streamer.Update(At(10, 10));
    EXPECT_NE(streamer.FindSet(Block(9, 10)), nullptr);

    streamer.Update(At(12, 10));
    timing.Advance(19.0);
    streamer.Update(At(12, 10));
    EXPECT_EQ(streamer.FindSet(Block(9, 10)), nullptr);
    EXPECT_EQ(world.removed, (std::vector<InstanceID>{PlacedId(9, 10, 1)}));
}

TEST_F(StreamerTest, removingAPendingCreationCancelsItAtOnce)
{
    world.objects[FakeStreamerWorld::Key(Block(10, 10))].placements.push_back(Placement(10, 10, 1, 100.0f));
    streamer.Update(At(10, 10));
    world.CompletePrefetches(streamer);
    ASSERT_EQ(world.creations.size(), 1u);
    EXPECT_FALSE(streamer.IsAreaReady(At(10, 10)));
    streamer.ScheduleRemoval(PlacedId(10, 10, 1), false);
    EXPECT_EQ(world.cancelled, (std::vector<std::uint32_t>{world.creations[0].first}));
    EXPECT_FALSE(streamer.IsInstanced(PlacedId(10, 10, 1)));
    EXPECT_TRUE(streamer.IsAreaReady(At(10, 10)));
    // The late answer of a cancelled creation destroys what it delivers.
    world.CompleteCreations(streamer);
    EXPECT_EQ(world.removed.size(), 1u);
}

TEST_F(StreamerTest, anImmediateRemovalBehindADelayedOneWaitsForIt)
{
    LandblockObjects& objects = world.objects[FakeStreamerWorld::Key(Block(10, 10))];
    objects.placements.push_back(Placement(10, 10, 1, 100.0f));
    objects.placements.push_back(Placement(10, 10, 2, 100.0f));
    Arrive(10, 10);
    streamer.ScheduleRemoval(PlacedId(10, 10, 1), false);
    streamer.ScheduleRemoval(PlacedId(10, 10, 2), true);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.removed.empty());
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    EXPECT_EQ(world.removed.size(), 2u);
}

TEST_F(StreamerTest, anEntityOnScreenFadesBeforeItGoesAndCancellingClearsTheFade)
{
    world.objects[FakeStreamerWorld::Key(Block(10, 10))].placements.push_back(Placement(10, 10, 1, 100.0f));
    Arrive(10, 10);
    const InstanceID id = PlacedId(10, 10, 1);
    world.onScreen[id] = 1;
    streamer.ScheduleRemoval(id, false);
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.fadeMarks[id]);
    EXPECT_TRUE(world.removed.empty());
    streamer.CancelRemoval(id);
    EXPECT_FALSE(world.fadeMarks[id]);

    streamer.ScheduleRemoval(id, false);
    timing.Advance(15.0);
    streamer.DrainRemovals(false);
    timing.Advance(1.0);
    streamer.DrainRemovals(false);
    EXPECT_TRUE(world.removed.empty());
    timing.Advance(0.7);
    streamer.DrainRemovals(false);
    EXPECT_EQ(world.removed, (std::vector<InstanceID>{id}));
}

TEST_F(StreamerTest, resetAllRemovesEverythingAtOnce)
{
    world.objects[FakeStreamerWorld::Key(Block(10, 10))].placements.push_back(Placement(10, 10, 1, 100.0f));
    world.objects[FakeStreamerWorld::Key(Block(10, 11))].placements.push_back(Placement(10, 11, 1, 300.0f));
    Arrive(10, 10);
    world.onScreen[PlacedId(10, 10, 1)] = 1;
    EXPECT_GT(world.held, 0);
    streamer.ResetAll();
    EXPECT_EQ(world.removed.size(), 2u);
    EXPECT_EQ(world.held, 0);
    EXPECT_EQ(streamer.FindSet(Block(10, 10)), nullptr);
    EXPECT_EQ(streamer.GetFarLiveCount(), 0u);
}

TEST_F(StreamerTest, lowDrawDistanceWithoutShadowsStreamsNearObjectsByDistance)
{
    world.options["Render.LandscapeStaticObjectShadows"] = "disabled";
    world.options["Render.ObjectDrawDistance"] = "Low";
    streamer.OnRenderOptionChanged("render.shadowmapquality");
    EXPECT_TRUE(streamer.IsReducedMode());
    EXPECT_FLOAT_EQ(streamer.GetNearRangeFactor(), 0.36f);
    LandblockObjects& objects = world.objects[FakeStreamerWorld::Key(Block(10, 10))];
    objects.usesNearStreaming = true;
    PlacementRecord close = Placement(10, 10, 1, 50.0f);
    PlacementRecord away = Placement(10, 10, 2, 50.0f);
    away.position.frame.origin = Vec3(150.0f, 150.0f, 0.0f);
    objects.placements = {close, away};
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 1)));
    EXPECT_FALSE(streamer.IsInstanced(PlacedId(10, 10, 2)));
    world.options["Render.ObjectDrawDistance"] = "High";
    streamer.OnRenderOptionChanged("Render.ObjectDrawDistance");
    EXPECT_FALSE(streamer.IsReducedMode());
    world.CompleteCreations(streamer);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 2)));
}

TEST_F(StreamerTest, changingInstanceSchedulesTheRemovalOfWatchedObjects)
{
    PlacementRecord watched = Placement(10, 10, 5, 100.0f);
    streamer.AddWatchedObject(watched);
    Arrive(10, 10);
    EXPECT_TRUE(streamer.IsLive(PlacedId(10, 10, 5)));
    Position elsewhere = At(10, 10);
    elsewhere.instance = 3;
    streamer.Update(elsewhere);
    EXPECT_TRUE(streamer.IsRemovalScheduled(PlacedId(10, 10, 5)));
}

namespace {

class FakeCellWorld : public CellTrimmerWorld {
public:
    void CollectTrackedCellLocations(std::vector<CellLocation>& out) override { out = tracked; }
    LoadedCell* FindCell(const CellLocation& location) override
    {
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

LoadedCell Cell(std::uint16_t number, double lastUsed, bool canUnload = true)
{
    LoadedCell cell;
    cell.location = Block(1, 1);
    cell.location.cell = number;
    cell.lastUsed = lastUsed;
    cell.canUnload = canUnload;
    return cell;
}

} // namespace

TEST(CellCacheTrimmer, elevenKeptCellsLeaveAnAllowanceOfTwo)
{
    EXPECT_EQ(CellCacheTrimmer::AllowanceFor(11), 2);
    EXPECT_EQ(CellCacheTrimmer::AllowanceFor(0), 12);
    FakeCellWorld world;
    FakeTiming timing;
    for (std::uint16_t i = 0; i < 11; ++i) world.cells.push_back(Cell(static_cast<std::uint16_t>(100 + i), 90.0, false));
    world.cells.push_back(Cell(1, 95.0));
    world.cells.push_back(Cell(2, 96.0));
    world.cells.push_back(Cell(3, 97.0));
    world.cells.push_back(Cell(4, 39.0)); // used 61 s ago
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim();
    EXPECT_EQ(trimmer.GetLastAllowance(), 2);
    EXPECT_EQ(world.released, (std::vector<std::uint16_t>{1, 4}));
}

TEST(CellCacheTrimmer, cellsNearTheTrackedLocationsStayAndOldOnesGoEvenWithinTheAllowance)
{
    FakeCellWorld world;
    FakeTiming timing;
    world.cells = {Cell(1, 39.0), Cell(2, 99.0), Cell(3, 10.0)};
    world.tracked = {world.cells[2].location};
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim();
    EXPECT_EQ(world.released, (std::vector<std::uint16_t>{1}));
}

TEST(CellCacheTrimmer, runsEveryThreeSecondsUnlessTheLastRunWasCutShort)
{
    FakeCellWorld world;
    FakeTiming timing;
    CellCacheTrimmer trimmer(world, timing);
    trimmer.Trim(); // nothing loaded: only restarts the wait
    for (std::uint16_t i = 1; i <= 20; ++i) world.cells.push_back(Cell(i, 0.0));
    trimmer.Trim();
    EXPECT_TRUE(world.released.empty());
    timing.Advance(3.0);
    timing.step = 600; // each release takes 0.6 ms of the 1 ms budget
    trimmer.Trim();
    EXPECT_EQ(world.released.size(), 2u);
    EXPECT_TRUE(trimmer.WillRunAgain());
    world.cells.erase(world.cells.begin(), world.cells.begin() + 2);
    trimmer.Trim();
    EXPECT_EQ(world.released.size(), 4u);
}
