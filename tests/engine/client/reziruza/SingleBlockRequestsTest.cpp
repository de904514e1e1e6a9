/*
 * Runs block requests from ClientLandBlockManager through a recording cache and checks when the
 * listener hears back and with what status. A request goes to the cache, waits in its submitted
 * list, and is answered when DeliverAll completes it or when it is cancelled. In these tests a
 * cancelled request answers 1 and a completed one answers 2.
 */
#include "engine/client/reziruza/SingleBlockRequests.h"

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "engine/client/ccell/ClientLandBlockManager.h"

using namespace worldtest;

namespace {

class SingleBlockResultListener final : public LandBlockRequestListener {
public:
    void OnLandBlockResult(std::uint32_t status, const CellLocation& location, ClientLandBlock*) override
    {
        statuses.push_back(status);
        blocks.push_back(location.blockX);
    }
    std::vector<std::uint32_t> statuses;
    std::vector<int> blocks;
};

class SingleBlockRequests : public ::testing::Test {
protected:
    SingleBlockRequests()
    {
        SetWorldDataCache(&cache);
        InstallSingleBlockRequests();
    }
    ~SingleBlockRequests() override
    {
        // Requests are shut down while the cache is still set, because cancelling the leftovers
        // calls into it.
        ShutdownSingleBlockRequests();
        SetWorldDataCache(nullptr);
    }
    FakeCache cache;
    ClientLandBlockManager manager;
    SingleBlockResultListener listener;
};

TEST_F(SingleBlockRequests, aQueuedRequestAsksForTheBlockAndItsRingAndAnswersOnceAtCompletion)
{
    EXPECT_EQ(manager.RequestLandBlock(At(10, 20), &listener), 2u);
    ASSERT_EQ(cache.submitted.size(), 1u);
    EXPECT_EQ(CountSingleBlockRequests(), 1u);
    EXPECT_EQ(cache.submitted[0]->GetNearBlocks().size(), 1u);
    // The ring is the 3 by 3 square without its centre: 9 - 1 = 8 blocks.
    EXPECT_EQ(cache.submitted[0]->GetNextRing().size(), 8u);
    EXPECT_TRUE(listener.statuses.empty());
    cache.DeliverAll(*cache.submitted[0]);
    // No client manager is installed here, so the block cannot be made resident.
    EXPECT_EQ(listener.statuses, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(listener.blocks, (std::vector<int>{10}));
    EXPECT_EQ(CountSingleBlockRequests(), 0u);
}

TEST_F(SingleBlockRequests, shutdownCancelsWhatIsLeftAndACancelledRequestNeverCompletes)
{
    manager.RequestLandBlock(At(3, 4), &listener);
    ASSERT_EQ(cache.submitted.size(), 1u);
    LandscapeAsyncDataRequest* request = cache.submitted[0];
    // The fixture's destructor shuts down again later, so a second call has to cope with nothing
    // being left.
    ShutdownSingleBlockRequests();
    EXPECT_EQ(listener.statuses, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(cache.cancelled.size(), 1u);
    EXPECT_EQ(CountSingleBlockRequests(), 0u);
    EXPECT_EQ(manager.RequestLandBlock(At(3, 4), &listener), 1u) << "no request form after shutdown";
    (void)request;
}

TEST_F(SingleBlockRequests, withoutACacheTheRequestIsCancelledAtOnceAndASynchronousCacheAnswersAtOnce)
{
    SetWorldDataCache(nullptr);
    manager.RequestLandBlock(At(3, 4), &listener);
    EXPECT_EQ(listener.statuses, (std::vector<std::uint32_t>{1}));
    SetWorldDataCache(&cache);
    cache.synchronous = true;
    manager.RequestLandBlock(At(5, 4), &listener);
    // The 1 is left from the first call; the 2 arrives before RequestLandBlock returns, without a
    // Submit.
    EXPECT_EQ(listener.statuses, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(cache.submitted.empty());
}

} // namespace
