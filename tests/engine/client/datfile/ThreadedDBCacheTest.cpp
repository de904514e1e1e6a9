// The worker thread and request rings of the threaded database cache, over an in-memory store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ClientSetFixture.h"
#include "engine/client/datfile/ThreadedDBCache.h"
#include "engine/shared/database/DBJobRequest.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

// Answers for whatever id is asked with the one memory store. It keeps a reference, so the store
// must outlive the cache; the fixture ensures this by releasing the cache in TearDown.
class MemoryThreadedCache : public ThreadedDBCache {
public:
    explicit MemoryThreadedCache(dbtest::MemoryFileStore& store) : m_store(store) {}
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return &m_store; }

private:
    dbtest::MemoryFileStore& m_store;
};

// Counts completions and keeps the state of the latest one. In these tests 1 stands for success
// and 3 for a failed load. The fields are plain integers because completions are delivered by the
// cache's Update and not by the worker.
class CacheListener : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t state, std::uintptr_t) override
    {
        ++done;
        lastState = state;
    }
    int done = 0;
    std::uint32_t lastState = 0;
};

class CountingJob : public DBJob {
public:
    CountingJob(std::atomic<int>& runs, std::thread::id& where) : m_runs(runs), m_where(where) {}
    bool Run() override
    {
        // The thread id is stored before the atomic count goes up, so a test that has seen the
        // count reach its target can read the id without a data race.
        m_where = std::this_thread::get_id();
        ++m_runs;
        return true;
    }

private:
    std::atomic<int>& m_runs;
    std::thread::id& m_where;
};

// A type cache takes its factory as a plain function, which cannot capture anything, so the thread
// id is passed out through a global.
std::thread::id g_factoryThread;
DBObject* RecordingFactory()
{
    g_factoryThread = std::this_thread::get_id();
    return new DIDMap();
}

class ThreadedDBCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        for (DID i = 0; i < 8; ++i) {
            dbtest::DIDMapContent content;
            content.dids1 = {{1, 0x28000100 + i}};
            store.Put(0x28000010 + i, dbtest::WriteDIDMap(0x28000010 + i, content));
        }
        cache = new MemoryThreadedCache(store);
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
    }
    void TearDown() override
    {
        // The worker has to stop first, because it could otherwise still be reading or building
        // objects while they are released. Some tests never start it or have stopped it already,
        // so StopWorker must accept both.
        cache->StopWorker();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    bool WaitFor(const std::atomic<int>& value, int wanted)
    {
        // Polls at most 2000 times with a sleep of at least 1 ms, so a stuck worker fails the test
        // after some seconds instead of hanging it. No Update is called here, so finished requests
        // stay in flight.
        for (int i = 0; i < 2000 && value.load() < wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return value.load() >= wanted;
    }

    dbtest::MemoryFileStore store;
    MemoryThreadedCache* cache = nullptr;
};

TEST_F(ThreadedDBCacheTest, objectsAreReadOnTheWorkerAndCompletedOnTheMainThread)
{
    ASSERT_TRUE(cache->StartWorker());
    DataIDSet ids(32);
    for (DID i = 0; i < 8; ++i) ids.Add(DataID::Raw(0x28000010 + i, 73), 0);
    CacheListener listener;
    const GroupHandle handle = cache->RequestSet(kLoadModeObject, ids, &listener, 0);
    // Holds even if the worker has already read everything, as the listener is called only once
    // the cache is updated.
    EXPECT_EQ(listener.done, 0);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.done, 1);
    EXPECT_EQ(listener.lastState, 1u);
    // One read for each of the eight maps; the ids they contain are not loaded along with them.
    EXPECT_EQ(store.ReadCount(), 8u);
    cache->ReleaseGroup(handle);
}

TEST_F(ThreadedDBCacheTest, typesBuiltOnReadAreCreatedOnTheWorkerByTheirFactory)
{
    // Data type 64 carries the build-on-read flag.
    ASSERT_TRUE(DataTypeRegistry::BuildsOnRead(64));
    dbtest::DIDMapContent content;
    content.dids1 = {{1, 0x28000001}};
    // The content is an id map although the id is requested as type 64. That fits, because
    // RecordingFactory builds a DIDMap for this type.
    store.Put(0x0A000001, dbtest::WriteDIDMap(0x0A000001, content));
    RegisterTypeCache(new DBTypeCache(&RecordingFactory, 64));
    ASSERT_TRUE(cache->StartWorker());
    CacheListener listener;
    const GroupHandle handle = cache->RequestObject(kLoadModeObject, DataID::Raw(0x0A000001, 64), &listener, 0);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.lastState, 1u);
    EXPECT_NE(g_factoryThread, std::this_thread::get_id());
    // A default thread id would mean that the factory never ran, which the comparison with the
    // main thread alone would not reveal.
    EXPECT_NE(g_factoryThread, std::thread::id());
    cache->ReleaseGroup(handle);
}

TEST_F(ThreadedDBCacheTest, aMissingObjectFailsItsGroup)
{
    ASSERT_TRUE(cache->StartWorker());
    CacheListener listener;
    const GroupHandle handle = cache->RequestObject(kLoadModeObject, DataID::Raw(0x28000099, 73), &listener, 0);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.done, 1);
    EXPECT_EQ(listener.lastState, 3u);
    cache->ReleaseGroup(handle);
}

TEST_F(ThreadedDBCacheTest, jobsRunOnTheWorkerWithinTheFrameBudget)
{
    ASSERT_TRUE(cache->StartWorker());
    std::atomic<int> runs{0};
    std::thread::id where;
    CacheListener listener;
    // The five jobs share one id and are still not merged: each runs and each reports to the
    // listener.
    for (int i = 0; i < 5; ++i)
        RequestDBJob(*cache, DataID::Raw(0x28000010, 73), std::make_unique<CountingJob>(runs, where), &listener, 0);
    ASSERT_TRUE(WaitFor(runs, 5));
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(cache->InFlight(), 5u);
    // A budget of nothing still completes one request per frame.
    const double factor = ThreadedDBCache::GetBudgetFactor();
    // With no budget one Update still takes one finished request, so the number in flight goes
    // from 5 to 4. Without that minimum the queue would never drain.
    ThreadedDBCache::SetBudgetFactor(0.0);
    cache->Update(nullptr, 0);
    EXPECT_EQ(cache->InFlight(), 4u);
    // The factor is static and would carry over into later tests. The check above is an EXPECT,
    // which does not return, so this line is reached even when it fails.
    ThreadedDBCache::SetBudgetFactor(factor);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.done, 5);
    EXPECT_EQ(listener.lastState, 1u);
}

TEST_F(ThreadedDBCacheTest, aFileCheckOnlyLooks)
{
    ASSERT_TRUE(cache->StartWorker());
    CacheListener listener;
    cache->RequestFileCheck(DataID::Raw(0x28000010, 73), &listener, 0);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.lastState, 1u);
    EXPECT_TRUE(store.HasFile(0x28000010));
}

TEST_F(ThreadedDBCacheTest, aFileReadRequestReadsOnTheWorker)
{
    ASSERT_TRUE(cache->StartWorker());
    CacheListener listener;
    // The first id exists and the second does not. The final state of 3 comes from the second
    // request, so completions keep the order of the requests, and the single read belongs to the
    // first.
    cache->RequestFileRead(DataID::Raw(0x28000011, 73), DBFileData(), 0, 0, &listener, 0);
    cache->RequestFileRead(DataID::Raw(0x28000099, 73), DBFileData(), 0, 0, &listener, 0);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(listener.done, 2);
    EXPECT_EQ(listener.lastState, 3u);
    EXPECT_EQ(store.ReadCount(), 1u);
}

TEST_F(ThreadedDBCacheTest, aStoppedWorkerTakesNoMoreRequests)
{
    ASSERT_TRUE(cache->StartWorker());
    cache->StopWorker();
    EXPECT_FALSE(cache->IsWorkerRunning());
    std::atomic<int> runs{0};
    std::thread::id where;
    CacheListener listener;
    RequestDBJob(*cache, DataID::Raw(0x28000010, 73), std::make_unique<CountingJob>(runs, where), &listener, 0);
    // Gives a worker that wrongly kept running the time to pick up the job. The request is still
    // counted as in flight, but it neither runs nor completes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cache->Update(nullptr, 0);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(cache->InFlight(), 1u);
    EXPECT_EQ(listener.done, 0);
}

TEST_F(ThreadedDBCacheTest, anEmptyDoneQueueStillRunsTheBaseMaintenance)
{
    // A live object completes at once; its group's listener waits for the frame's update.
    DBObject* object = cache->GetObject(kLoadModeObject, DataID::Raw(0x28000010, 73));
    ASSERT_NE(object, nullptr);
    CacheListener listener;
    const GroupHandle handle = cache->RequestObject(kLoadModeObject, DataID::Raw(0x28000010, 73), &listener, 0);
    EXPECT_EQ(cache->InFlight(), 0u);
    EXPECT_EQ(listener.done, 0);
    cache->Update(nullptr, 0);
    EXPECT_EQ(listener.done, 1);
    cache->ReleaseGroup(handle);
    object->Release();
}

} // namespace
