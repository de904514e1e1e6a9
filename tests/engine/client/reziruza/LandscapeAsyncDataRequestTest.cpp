/*
 * Follows a landscape request from its list of ids to the preparation of its blocks, using a fake
 * cache and calls made by hand. CollectDataIDs comes first, as it also fixes which blocks are
 * awaited: the near blocks and the ring around them. Each awaited landblock that loads lowers the
 * pending count, and at zero the near blocks are prepared. Progress is reported separately from
 * that count, so an arrival can be progress without being awaited. Poll and HasWorkLeft show
 * whether work remains afterwards.
 */
#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"

#include <gtest/gtest.h>

#include "WorldTestSupport.h"

using namespace worldtest;

namespace {

class Sink final : public LoadProgressSink {
public:
    void NotifyProgress(std::uint32_t a, std::uint32_t b) override { steps.push_back({a, b}); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
};

// Asks the cache for the id, as the request does, so that the arrivals made up by a test match the
// blocks being awaited.
DID LandBlockId(FakeCache& cache, int x, int y)
{
    DID did = 0;
    cache.MakeBlockDataID(17, Block(x, y), did);
    return did;
}

} // namespace

TEST(LandscapeAsyncDataRequest, radiusOneShouldAskForTwentySevenIdsAndWaitForTwentyFiveBlocks)
{
    FakeCache cache;
    LandscapeAsyncDataRequest request(cache, {}, At(10, 10), 1, 0);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    // Three per near block, then the one distant sector of radius 0.
    ASSERT_EQ(first.size(), 28u);
    EXPECT_EQ(first.back().dataType, 65u);
    EXPECT_EQ(request.GetNextRing().size(), 16u);
    // The 16 blocks of ring two are awaited along with the nine near ones, though their ids are
    // not part of the first list.
    EXPECT_EQ(request.GetPending(), 25);
    int arrivals = 0;
    for (int x = 8; x <= 12; ++x)
        for (int y = 8; y <= 12; ++y) {
            // Checked before each arrival: on the last pass 24 blocks have come in and nothing may
            // be prepared yet.
            EXPECT_EQ(cache.prepared, 0) << "prepared before all 25 arrived";
            request.OnDataLoaded(17, LandBlockId(cache, x, y), 1);
            ++arrivals;
        }
    EXPECT_EQ(request.GetPending(), 0);
    // Ring blocks are waited for but not prepared, so nine blocks are prepared out of 25, with one
    // added set for each.
    EXPECT_EQ(cache.prepared, 9);
    EXPECT_EQ(cache.added.size(), 9u);
}

TEST(LandscapeAsyncDataRequest, anIndoorCentreShouldExpectOneBlock)
{
    FakeCache cache;
    LandscapeAsyncDataRequest request(cache, {}, At(4, 5, 1, 1, 0x0102), 3, 2);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    // Indoors the radii 3 and 2 have no effect: one block with its three ids, no ring and no
    // distant sectors.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(request.GetPending(), 1);
    // The total is one more than the number of ids asked for.
    EXPECT_EQ(request.GetTotal(), 4u);
}

TEST(LandscapeAsyncDataRequest, duplicatesStrangersAndFailuresShouldOnlyCountAsProgress)
{
    FakeCache cache;
    Sink sink;
    LandscapeAsyncDataRequest request(cache, {}, At(10, 10), 0, 0);
    request.SetProgressSink(&sink);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    ASSERT_EQ(request.GetPending(), 9); // the centre and its ring of 8
    request.OnDataLoaded(17, LandBlockId(cache, 9, 9), 1);
    request.OnDataLoaded(17, LandBlockId(cache, 9, 9), 1);  // again
    request.OnDataLoaded(17, LandBlockId(cache, 90, 9), 1); // never asked for
    request.OnDataLoaded(17, LandBlockId(cache, 9, 10), 3); // failed
    request.OnDataLoaded(47, LandBlockId(cache, 9, 11), 1); // another type
    // Just the first arrival was awaited, successful and new, so 9 drops to 8. The failed block
    // stays pending.
    EXPECT_EQ(request.GetPending(), 8);
    // All five calls are reported as steps, including the repeated, unknown and failed ones.
    EXPECT_EQ(sink.steps.size(), 5u);
}

TEST(LandscapeAsyncDataRequest, completionShouldReportTheRemainderInOneStepAndACancelledOneNever)
{
    FakeCache cache;
    Sink sink;
    LandscapeAsyncDataRequest request(cache, {}, At(10, 10), 1, 0);
    request.SetProgressSink(&sink);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    // No arrival was delivered, so the whole total is still open and must be closed by a single
    // report.
    request.OnComplete(1);
    ASSERT_EQ(sink.steps.size(), 1u);
    EXPECT_EQ(sink.steps[0].first, request.GetTotal());
    EXPECT_EQ(request.GetDone(), request.GetTotal());
    EXPECT_TRUE(request.IsDataComplete());

    LandscapeAsyncDataRequest cancelled(cache, {}, At(10, 10), 1, 0);
    cancelled.CollectDataIDs(first, second);
    cancelled.OnCancelled();
    // After the cancel an awaited block no longer lowers the count, which stays at 25, and
    // completion is ignored.
    cancelled.OnDataLoaded(17, LandBlockId(cache, 10, 10), 1);
    cancelled.OnComplete(1);
    EXPECT_FALSE(cancelled.IsDataComplete());
    EXPECT_EQ(cancelled.GetPending(), 25);
}

TEST(LandscapeAsyncDataRequest, pinnedBlocksShouldBePreparedWithTheNearBlocks)
{
    FakeCache cache;
    const std::vector<CellLocation> pinned = {Block(40, 40), Block(41, 41)};
    LandscapeAsyncDataRequest request(cache, pinned, At(10, 10), 0, 0);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    // The ids were collected here and not through Submit, so they are handed to the fake cache
    // before it can deliver them.
    cache.first = first;
    cache.second = second;
    cache.DeliverAll(request);
    // Pinned blocks are near blocks here; nothing else was queued.
    EXPECT_TRUE(request.Poll());
    EXPECT_FALSE(request.HasWorkLeft());
    // The centre and the two pinned blocks; the eight ring blocks around the centre are not
    // prepared.
    EXPECT_EQ(cache.prepared, 3);
}

TEST(LandscapeAsyncDataRequest, describeShouldNameTheCentre)
{
    FakeCache cache;
    LandscapeAsyncDataRequest request(cache, {}, At(10, 10), 0, 0);
    RefString centre;
    // The request was given a position, but its text is that of the outdoor block, so the expected
    // string comes from a block location.
    Block(10, 10).ToString(centre);
    EXPECT_EQ(request.Describe(), std::string("LandscapeAsyncDataRequest: ") + centre.CStr() + "\n");
}

namespace {

// A cache whose blocks other than (10, 10) have no landscape data.
class SparseCache final : public WorldDataCache {
public:
    bool IsSynchronous() override { return false; }
    void Submit(LandscapeAsyncDataRequest&, LoadProgressSink*, const char*) override {}
    void Cancel(LandscapeAsyncDataRequest&) override {}
    void AddSet(LandscapeAsyncDataRequest&, const std::vector<DataID>&) override {}
    bool MakeBlockDataID(std::uint32_t type, const CellLocation& b, DID& out) override
    {
        // Refuses landblock ids alone; other types go to the full cache, so the blocks still have
        // something to ask for.
        if (type == 17 && (b.blockX != 10 || b.blockY != 10)) return false;
        return full.MakeBlockDataID(type, b, out);
    }
    void PrepareBlock(const CellLocation&, std::vector<DataID>&) override { ++prepared; }
    void FinishBlock(const CellLocation&) override {}
    FakeCache full;
    int prepared = 0;
};

} // namespace

TEST(LandscapeAsyncDataRequest, blocksWithoutLandscapeDataShouldNotBeAwaited)
{
    SparseCache cache;
    LandscapeAsyncDataRequest request(cache, {}, At(10, 10), 1, 0);
    std::vector<DataID> first, second;
    request.CollectDataIDs(first, second);
    // Of 25 candidate blocks 24 have no landblock id. Waiting for them would keep the count above
    // zero for good.
    EXPECT_EQ(request.GetPending(), 1);
    DID did = 0;
    cache.MakeBlockDataID(17, Block(10, 10), did);
    request.OnDataLoaded(17, did, 1);
    EXPECT_EQ(request.GetPending(), 0);
    // The single arrival brings the count to zero, and the eight near blocks without landscape
    // data are not prepared.
    EXPECT_EQ(cache.prepared, 1);
    request.OnComplete(1);
    EXPECT_TRUE(request.Poll());
    EXPECT_FALSE(request.HasWorkLeft());
}
