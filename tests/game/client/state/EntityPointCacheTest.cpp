/*
 * Drives the entity point cache through a recording requester, hand-sent notices and a frame clock
 * set by each test. A lookup that misses or finds an old point calls the requester, and a notice
 * later delivers the point that following lookups return. Age is measured against
 * FrameTimeSeconds, so tests move that value to make records old. The scheduler has to exist
 * before a cache is built, because the cache queues its purge tick on construction and takes it
 * back on destruction.
 */
#include "game/client/state/entities/EntityPointCache.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// The fixture holds one as a member, so it exists before a test builds its cache and is destroyed
// after it.
class PointCacheGlobalSource final : public GlobalNoticeSource {};

// Kept at namespace scope because the requester is installed as a plain function, which has no
// object to record into. SetUp empties it for each test.
std::vector<InstanceID> g_requests;
void RecordRequest(InstanceID id)
{
    g_requests.push_back(id);
}

// The key goes into last, the field that the second argument of Lookup and Find is matched with;
// word is only a payload to recognise the point by.
ScriptEntityPoint CachedPoint(InstanceID id, std::uint32_t key, std::uint32_t word)
{
    ScriptEntityPoint point;
    point.id = id;
    point.last = key;
    point.words[0] = word;
    return point;
}

class EntityPointCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_requests.clear();
        FrameTimeSeconds.store(100.0);
        EntityPointCache::SetRequester(&RecordRequest);
        ASSERT_TRUE(TriggerScheduler::Create());
    }
    void TearDown() override
    {
        // The requester is set through a static call and would outlast the test, so it is taken
        // out again.
        EntityPointCache::SetRequester(nullptr);
        TriggerScheduler::Destroy();
        FrameTimeSeconds.store(0.0);
    }
    static void Arrive(const ScriptEntityPoint& point)
    {
        // The notice takes a pointer to a non-const point, so it gets a local copy that is gone
        // once Arrive returns.
        ScriptEntityPoint copy = point;
        ECM_Game02::SendNotice_10000242(&copy);
    }
    PointCacheGlobalSource m_global;
};

TEST_F(EntityPointCacheTest, UnknownEntityAsksOnEveryLookupUntilTheAnswerArrives)
{
    EntityPointCache cache;
    ASSERT_EQ(EntityPointCache::Get(), &cache);
    ScriptEntityPoint out;
    EXPECT_FALSE(cache.Lookup(7, 1, out));
    EXPECT_FALSE(cache.Lookup(7, 1, out));
    // Two misses give two requests: a request already under way doesn't hold back the next one.
    EXPECT_EQ(g_requests, (std::vector<InstanceID>{7, 7}));
    // The static entry point only reads records that exist.
    EXPECT_FALSE(EntityPointCache::Find(7, 1, out));
    EXPECT_EQ(g_requests.size(), 2u);

    Arrive(CachedPoint(7, 1, 0xAB));
    g_requests.clear();
    ASSERT_TRUE(EntityPointCache::Find(7, 1, out));
    EXPECT_EQ(out.words[0], 0xABu);
    EXPECT_EQ(out.id, 7u);
    EXPECT_TRUE(g_requests.empty());
    // Another key of a known entity asks again.
    EXPECT_FALSE(cache.Lookup(7, 2, out));
    EXPECT_EQ(g_requests, (std::vector<InstanceID>{7}));
}

TEST_F(EntityPointCacheTest, OldValueIsStillReturnedAndAskedForAgain)
{
    EntityPointCache cache;
    Arrive(CachedPoint(9, 4, 1));
    Arrive(CachedPoint(9, 4, 2)); // replaces
    // The point arrived at 100, so it is now 10.5 seconds old, past the ten-second limit. Lookup
    // still succeeds and sends one request besides.
    FrameTimeSeconds.store(110.5);
    ScriptEntityPoint out;
    ASSERT_TRUE(cache.Lookup(9, 4, out));
    EXPECT_EQ(out.words[0], 2u);
    EXPECT_EQ(g_requests, (std::vector<InstanceID>{9}));
    // Two arrivals for entity 9 leave a single entry in the recent list.
    EXPECT_EQ(cache.RecentCount(), 1u);
}

TEST_F(EntityPointCacheTest, PurgeDropsOnlyOldUnwatchedRecords)
{
    EntityPointCache cache;
    cache.Watch(1);
    Arrive(CachedPoint(1, 0, 0));
    Arrive(CachedPoint(2, 0, 0));
    cache.Watch(3); // never received anything: not in the recent list
    FrameTimeSeconds.store(105.0);
    Arrive(CachedPoint(4, 0, 0));

    // Ages are now 11 seconds for entities 1 and 2 and 6 seconds for entity 4. Entity 1 is old
    // too, but its watch keeps it.
    FrameTimeSeconds.store(111.0);
    cache.Purge();
    EXPECT_EQ(cache.WatchCount(1), 1);
    // -1 means there is no record at all, while 0 means a record that nobody watches.
    EXPECT_EQ(cache.WatchCount(2), -1);
    EXPECT_EQ(cache.WatchCount(3), 1);
    EXPECT_EQ(cache.WatchCount(4), 0); // updated less than 10 s ago: the walk stops there

    cache.Unwatch(1);
    // One Unwatch more than there were watches; the count stops at 0 and doesn't go negative.
    cache.Unwatch(1);
    EXPECT_EQ(cache.WatchCount(1), 0);
    cache.Watch(kInvalidEntityInstanceID);
    EXPECT_EQ(cache.WatchCount(kInvalidEntityInstanceID), -1);
    FrameTimeSeconds.store(1000.0);
    cache.Purge();
    EXPECT_EQ(cache.WatchCount(1), -1);
    EXPECT_EQ(cache.WatchCount(4), -1);
    // A watched record survives however late it gets, and it isn't in the recent list, which ends
    // up empty.
    EXPECT_EQ(cache.WatchCount(3), 1);
    EXPECT_EQ(cache.RecentCount(), 0u);
}

TEST_F(EntityPointCacheTest, PurgeTickRunsEveryTenSecondsAndEndsWithTheCache)
{
    TriggerScheduler& scheduler = *TriggerScheduler::Get();
    {
        EntityPointCache cache;
        ASSERT_EQ(scheduler.GetCount(), 1u);
        Arrive(CachedPoint(5, 0, 0));
        FrameTimeSeconds.store(200.0);
        // Fired by hand: without the global clock every due time is 10, and a queue run at 10
        // would keep finding the tick it just scheduled again.
        const TriggerScheduler::Entry tick = scheduler.At(1);
        tick.handler->Fire(tick.dueTime);
        EXPECT_EQ(cache.RecordCount(), 0u);
        // Firing by hand doesn't remove the first entry, so it stands beside the newly scheduled
        // one. Both must be gone when the cache is destroyed.
        ASSERT_EQ(scheduler.GetCount(), 2u) << "scheduled itself again";
        EXPECT_EQ(scheduler.At(2).handler->GetOwner(), static_cast<const TriggerClient*>(&cache));
    }
    EXPECT_EQ(scheduler.GetCount(), 0u);
    EXPECT_EQ(EntityPointCache::Get(), nullptr);
}

// The client's requester asks the request script on the current runtime, with the whole id.
TEST_F(EntityPointCacheTest, TheScriptRequesterRunsTheRequestScriptWithTheEntitysId)
{
    ScriptCallRecorder scripts;
    // Replaces the recorder that SetUp installed, so the request reaches the script stub.
    EntityPointCache::SetRequester(&EntityPointCache::RequestByScript);
    EntityPointCache cache;
    EXPECT_TRUE(cache.IsListening());
    ScriptEntityPoint out;
    EXPECT_FALSE(cache.Lookup(0x0000000500000007ull, 3, out));
    EXPECT_EQ(1u, scripts.calls);
    EXPECT_EQ(EntityPointCache::kRequestScript, scripts.calledId);
    ASSERT_EQ(2u, scripts.pushed.size());
    // The 64-bit id is pushed as two integers, low half first: 0x0000000500000007 becomes 7, then
    // 5. The key 3 is not passed on.
    EXPECT_EQ(7, scripts.pushed[0].AsInt());
    EXPECT_EQ(5, scripts.pushed[1].AsInt());
}

TEST_F(EntityPointCacheTest, NullNoticeDataIsIgnored)
{
    EntityPointCache cache;
    ECM_Game02::SendNotice_10000242(nullptr);
    EXPECT_EQ(cache.RecordCount(), 0u);
}

} // namespace
