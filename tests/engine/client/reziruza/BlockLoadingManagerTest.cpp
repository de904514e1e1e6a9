/*
 * Tests the loader that keeps the land blocks around the player loaded. Each update takes the
 * player's position; a new centre starts a batch that asks the cache for data, creates the blocks
 * in the store once the data is there, and then moves the landscape grid. Fake store, cache and
 * clock let a test hold data back, deliver it at once or use up the time budget. Other tests cover
 * the hold at block edges, pinned blocks, cancelling and the reset.
 */
#include "engine/client/reziruza/BlockLoadingManager.h"

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "core/console/Console.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"

using namespace worldtest;

namespace blockloadingtest {

// Keeps the notifications in order, so a test can check that a batch opens with LoadStarted and
// closes with Loaded. The counts given to Progress are not kept.
class BlockRecordingListener final : public BlockLoadingListener {
public:
    void Loaded(const CellLocation& centre) override
    {
        events.push_back("Loaded");
        loaded = centre;
    }
    void LoadStarted() override { events.push_back("LoadStarted"); }
    void Progress(std::uint32_t, std::uint32_t) override { events.push_back("Progress"); }
    std::vector<std::string> events;
    CellLocation loaded;
};

} // namespace blockloadingtest

using namespace blockloadingtest;

class BlockLoading : public ::testing::Test {
protected:
    BlockLoading()
    {
        grid.SetStore(&store);
        grid.Init();
        grid.SetFarRadius(6);
        loader = std::make_unique<BlockLoadingManager>();
        loader->SetStore(&store);
        loader->SetCache(&cache);
        loader->SetLandscape(&grid);
        BlockLoadingTiming timing;
        timing.frameTime = [this] { return now; };
        // The counter stands still unless a test changes it, so no time seems to pass and the
        // budget does not run out. At a million counts per second one tick is a microsecond.
        timing.counter = [this] { return ticks; };
        timing.countsPerSecond = [] { return std::int64_t{1000000}; };
        timing.budgetScale = [] { return 1.0f; };
        loader->SetTiming(timing);
        loader->AddListener(&listener);
    }
    // The timing functions read now and ticks, which are declared after the loader and would end
    // before it; resetting here lets the loader go while everything it refers to still exists.
    ~BlockLoading() override { loader.reset(); }

    // Delivers everything the current batch asked for.
    void Deliver()
    {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_FALSE(cache.submitted.empty());
        cache.DeliverAll(*cache.submitted.back());
    }

    FakeStore store;
    FakeCache cache;
    LandscapeBlockGrid grid;
    BlockRecordingListener listener;
    std::unique_ptr<BlockLoadingManager> loader;
    double now = 5.0;
    std::int64_t ticks = 0;
};

TEST_F(BlockLoading, aBatchShouldFinishOnlyAfterItsDataArrivedAndThenMoveTheGrid)
{
    loader->UpdateCenter(At(10, 10));
    EXPECT_TRUE(loader->HasBatch());
    EXPECT_FALSE(loader->GetLoadedCentre().IsLocationValid());
    // Nothing has been delivered yet, so a repeated update only waits: no block is created and no
    // second batch is needed.
    loader->UpdateCenter(At(10, 10));
    EXPECT_EQ(store.creations, 0);
    Deliver();
    loader->UpdateCenter(At(10, 10));
    EXPECT_FALSE(loader->HasBatch());
    // The near radius is 1, which makes 3 by 3 blocks.
    EXPECT_EQ(store.creations, 9);
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(10, 10)));
    EXPECT_TRUE(grid.GetCentre().SameFields(Block(10, 10)));
    EXPECT_TRUE(loader->IsReady(At(11, 11), 1));
    // Block 12 is two away from the centre at 10, outside the radius of 1.
    EXPECT_FALSE(loader->IsReady(At(12, 11), 1));
    ASSERT_GE(listener.events.size(), 3u);
    EXPECT_EQ(listener.events.front(), "LoadStarted");
    EXPECT_EQ(listener.events[1], "Progress");
    EXPECT_EQ(listener.events.back(), "Loaded");
}

TEST_F(BlockLoading, aSynchronousCacheShouldCompleteANewCentreWithinOneUpdate)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(20, 30));
    EXPECT_FALSE(loader->HasBatch());
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(20, 30)));
    EXPECT_EQ(store.creations, 9);
    EXPECT_TRUE(cache.submitted.empty());
}

TEST_F(BlockLoading, walkingOverAnEdgeShouldKeepTheBatchUntilTwentyUnitsIn)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10, 158.0f, 80.0f));
    const auto started = listener.events.size();
    // Blocks are 160 units wide, so from 158 to 5 in the next block is a walk of 7 units. The new
    // block is held back at 5 and at 19 units in, and loaded at 25.
    loader->UpdateCenter(At(11, 10, 5.0f, 80.0f));
    EXPECT_TRUE(loader->HasEdgeHold());
    EXPECT_EQ(listener.events.size(), started);
    loader->UpdateCenter(At(11, 10, 19.0f, 80.0f));
    EXPECT_EQ(listener.events.size(), started);
    loader->UpdateCenter(At(11, 10, 25.0f, 80.0f));
    EXPECT_GT(listener.events.size(), started);
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(11, 10)));
}

TEST_F(BlockLoading, aJumpOfTwentyUnitsIntoAnotherBlockShouldStartABatchAtOnce)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10, 150.0f, 80.0f));
    // From 150 to 10 in the next block is 10 + 10 = 20 units in one update, enough to count as a
    // jump and skip the hold.
    loader->UpdateCenter(At(11, 10, 10.0f, 80.0f));
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(11, 10)));
    EXPECT_FALSE(loader->HasEdgeHold());
}

TEST_F(BlockLoading, leavingADungeonCellShouldAlwaysStartABatch)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10, 80.0f, 80.0f, 0x0101));
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(10, 10, 0x0101)));
    // Another cell of the same dungeon block needs no new batch, so the centre keeps the cell it
    // was loaded with. Stepping outdoors does need one, although the block is the same.
    loader->UpdateCenter(At(10, 10, 80.0f, 80.0f, 0x0102));
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(10, 10, 0x0101)));
    loader->UpdateCenter(At(10, 10));
    EXPECT_TRUE(loader->GetLoadedCentre().SameFields(Block(10, 10)));
}

TEST_F(BlockLoading, theDebugRadiusShouldOverrideTheLandscapesNearRadius)
{
    cache.synchronous = true;
    loader->DebugNearRadius() = 3;
    loader->UpdateCenter(At(50, 50));
    // Radius 3 gives 7 by 7 = 49 blocks; 0 turns the override off and the grid's own radius of 1
    // applies again.
    EXPECT_EQ(store.creations, 49);
    loader->DebugNearRadius() = 0;
    // The centre does not change, so a new batch has to be asked for.
    loader->ForceNewBatch();
    store.creations = 0;
    loader->UpdateCenter(At(50, 50));
    EXPECT_EQ(store.creations, 9);
}

TEST_F(BlockLoading, theDebugRadiusShouldBeAConsoleOption)
{
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable(RefString("BlockLoadingManager.DebugAsyncLoadNearBlockRadius"), entry));
    EXPECT_TRUE(entry->AsValue()->SetValueText(RefString("4")));
    EXPECT_EQ(loader->DebugNearRadius(), 4u);
}

TEST_F(BlockLoading, pinnedBlocksShouldBeStampedEveryFrameAndNeedOneUnpinPerPin)
{
    cache.synchronous = true;
    // PinBlock and UnpinBlock are free functions that reach the loader through this pointer. It is
    // cleared again below because the loader ends with the fixture.
    SetPinningBlockLoader(loader.get());
    PinBlock(Block(100, 100));
    PinBlock(Block(100, 100));
    loader->UpdateCenter(At(10, 10));
    ClientLandBlock* pinned = store.FindLandBlock(Block(100, 100));
    ASSERT_NE(pinned, nullptr);
    now = 9.0;
    loader->UpdateCenter(At(10, 10));
    EXPECT_EQ(pinned->lastTime, 9.0);
    EXPECT_TRUE(UnpinBlock(Block(100, 100)));
    // Two pins were counted, so one unpin leaves 1 and the block stays pinned; a third unpin finds
    // nothing and reports false.
    EXPECT_EQ(loader->GetPinnedBlocks().GetCount(Block(100, 100)), 1u);
    EXPECT_TRUE(UnpinBlock(Block(100, 100)));
    EXPECT_FALSE(UnpinBlock(Block(100, 100)));
    SetPinningBlockLoader(nullptr);
    EXPECT_FALSE(UnpinBlock(Block(100, 100)));
}

TEST_F(BlockLoading, aPositionShouldCountAsLoadedWithinTwentyUnitsOfTheCentreBlock)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10));
    EXPECT_TRUE(loader->IsPositionLoaded(At(11, 10, 19.0f, 80.0f)));
    EXPECT_FALSE(loader->IsPositionLoaded(At(11, 10, 21.0f, 80.0f)));
    // From the lower side the distance is taken from the far edge: 160 - 141 = 19 is within
    // twenty, 160 - 139 = 21 is not.
    EXPECT_TRUE(loader->IsPositionLoaded(At(10, 9, 80.0f, 141.0f)));
    EXPECT_FALSE(loader->IsPositionLoaded(At(10, 9, 80.0f, 139.0f)));
    // An invalid position needs no blocks, so there is nothing to wait for.
    EXPECT_TRUE(loader->IsPositionLoaded(Position()));
}

TEST_F(BlockLoading, anInvalidPositionShouldCancelTheBatchAndEmptyTheGrid)
{
    loader->UpdateCenter(At(10, 10));
    ASSERT_TRUE(loader->HasBatch());
    loader->UpdateCenter(Position());
    EXPECT_FALSE(loader->HasBatch());
    EXPECT_EQ(cache.cancelled.size(), 1u);
    EXPECT_FALSE(grid.GetCentre().IsLocationValid());
}

// A frame without a place to load around still keeps the requested centre's blocks alive, so
// the world is there again when the place comes back.
TEST_F(BlockLoading, anInvalidPositionShouldStillStampTheRequestedCentresBlocks)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10));
    ClientLandBlock* centre = store.FindLandBlock(Block(10, 10));
    ASSERT_NE(centre, nullptr);
    now = 12.0;
    loader->UpdateCenter(Position());
    EXPECT_EQ(centre->lastTime, 12.0);
}

TEST_F(BlockLoading, anOvertakenBatchShouldBeCancelledBeforeTheNextBecomesCurrent)
{
    loader->UpdateCenter(At(10, 10));
    // Kept only to compare addresses with the cancelled entry; it is not dereferenced after the
    // second update.
    LandscapeAsyncDataRequest* first = cache.submitted.back();
    loader->UpdateCenter(At(30, 30));
    ASSERT_EQ(cache.cancelled.size(), 1u);
    EXPECT_EQ(cache.cancelled[0], first);
    EXPECT_EQ(cache.submitted.size(), 2u);
}

TEST_F(BlockLoading, theBudgetShouldSpreadBlockCreationOverFrames)
{
    loader->UpdateCenter(At(10, 10));
    Deliver();
    BlockLoadingTiming slow;
    slow.frameTime = [this] { return now; };
    slow.counter = [this] { return ticks += 600; }; // each reading 0.6 ms later
    slow.countsPerSecond = [] { return std::int64_t{1000000}; };
    slow.budgetScale = [] { return 1.0f; };
    loader->SetTiming(slow);
    // With 0.6 ms passing at each reading, the budget runs out before all nine blocks exist, and
    // the batch stays open for the next update to go on from there.
    loader->UpdateCenter(At(10, 10));
    EXPECT_TRUE(loader->HasBatch());
    EXPECT_LT(store.creations, 9);
    // The limit of 20 frames makes a batch that gets nowhere fail the test instead of hanging it.
    for (int frame = 0; frame < 20 && loader->HasBatch(); ++frame)
        loader->UpdateCenter(At(10, 10));
    EXPECT_EQ(store.creations, 9);
    EXPECT_FALSE(loader->HasBatch());
}

TEST_F(BlockLoading, resetShouldForgetEverythingLoaded)
{
    cache.synchronous = true;
    loader->UpdateCenter(At(10, 10));
    loader->Reset();
    EXPECT_FALSE(loader->GetLoadedCentre().IsLocationValid());
    // The blocks themselves go as well, not just the record of the centre.
    EXPECT_TRUE(store.blocks.empty());
    EXPECT_FALSE(grid.GetCentre().IsLocationValid());
}
