/*
 * Drives the preloader and the load-group callbacks by hand over an in-memory store of small id
 * maps. Step issues requests and moves the preloader's state, while the cache's Update completes
 * what was requested, so the tests alternate the two. The fixture's maps form a chain from the
 * master map to a list, and from the list to one dependency, which fixes the counts that the tests
 * expect.
 */
#include <gtest/gtest.h>

#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

void PutMap(dbtest::MemoryFileStore& store, DID did, const std::vector<std::pair<std::uint32_t, DID>>& dids,
            const std::vector<std::pair<std::uint32_t, std::string>>& texts = {})
{
    dbtest::DIDMapContent content;
    content.dids1 = dids;
    content.texts1 = texts;
    store.Put(did, dbtest::WriteDIDMap(did, content));
}

class ResourcePreloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // Key 5 leads to the list map with two entries. Of those, 0x28000101 names a further
        // object, 0x28000201, and 0x28000102 names none, so the dependency set has a count of 1.
        PutMap(store, 0x28000000, {{5, 0x28000005}});
        PutMap(store, 0x28000005, {{1, 0x28000101}, {2, 0x28000102}}, {{1, "first"}, {2, "second"}});
        PutMap(store, 0x28000101, {{1, 0x28000201}});
        PutMap(store, 0x28000102, {});
        PutMap(store, 0x28000201, {});
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        cache->SetMasterDIDMap(InvalidDID);
    }
    void TearDown() override
    {
        if (cache == nullptr) return;
        // Objects go first, then the type caches, and the cache itself last, since the first two
        // calls are made through it.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(ResourcePreloaderTest, loadsTheListThenItsDependenciesAndHoldsTheList)
{
    ResourcePreloader preloader;
    EXPECT_EQ(preloader.Progress(), 0.0f);
    preloader.Step();
    ASSERT_EQ(preloader.GetState(), ResourcePreloader::kLoadingList);
    EXPECT_LE(preloader.Progress(), 0.1f);
    // Completes the list requests. The preloader takes notice at the next Step, which then asks
    // for the dependencies.
    cache->Update(nullptr, 0);
    preloader.Step();
    ASSERT_EQ(preloader.GetState(), ResourcePreloader::kLoadingDependencies);
    ASSERT_NE(preloader.GetDependencySet(), nullptr);
    EXPECT_EQ(preloader.GetDependencySet()->GetCount(), 1u);
    EXPECT_GE(preloader.Progress(), 0.1f);
    cache->Update(nullptr, 0);
    preloader.Step();
    EXPECT_TRUE(preloader.IsFinished());
    EXPECT_EQ(preloader.Progress(), 1.0f);
    // The two held objects are the list entries 0x28000101 and 0x28000102, still held after the
    // dependencies have loaded.
    EXPECT_EQ(preloader.GetListSet()->HeldCount(), 2u);
    EXPECT_EQ(preloader.GetDependencySet()->HeldCount(), 1u);
    preloader.TearDown();
    EXPECT_EQ(preloader.GetState(), ResourcePreloader::kTornDown);
}

TEST_F(ResourcePreloaderTest, aMissingListMapFinishesAtOnce)
{
    // The master map still names this id under key 5, but there is no object behind it. A single
    // Step then finishes without an Update, and no list set is made.
    store.Remove(0x28000005);
    ResourcePreloader preloader;
    preloader.Step();
    EXPECT_TRUE(preloader.IsFinished());
    EXPECT_EQ(preloader.Progress(), 1.0f);
    EXPECT_EQ(preloader.GetListSet(), nullptr);
}

TEST_F(ResourcePreloaderTest, aPreloadSetWhoseRequestsFailKeepsCountingUntilDone)
{
    DataIDSet ids(32);
    // Neither id is in the store. A failed request must still leave the pending count, or a
    // preload with a missing object would never reach a progress of 1.
    ids.Add(DataID::Raw(0x28000999, 73), 0);
    ids.Add(DataID::Raw(0x28000998, 73), 0);
    PreloadSet set(0x0000, true, ids);
    EXPECT_EQ(set.GetPendingCount(), 2u);
    EXPECT_EQ(set.Progress(), 0.0f);
    cache->Update(nullptr, 0);
    EXPECT_EQ(set.GetPendingCount(), 0u);
    EXPECT_EQ(set.Progress(), 1.0f);
}

// Uses no fixture, so no cache has been created here; the set must then report itself done, or a
// caller waiting on its progress would wait forever.
TEST(PreloadSetWithoutCache, requestsNothingAndReportsDone)
{
    DataIDSet ids(32);
    ids.Add(DataID::Raw(0x28000101, 73), 0);
    PreloadSet set(0x0100, false, ids);
    EXPECT_EQ(set.GetHandle(), NullGroupHandle);
    EXPECT_EQ(set.Progress(), 1.0f);
}

// Lives on the test's stack, so Release only counts down and never deletes. The count starts at 1
// for the test itself, and a pending request raises it to 2.
class Client final : public LoadGroupClient {
public:
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void FillRequest(FlaggedDataIDSetList& list) override { list[1].set.Add(DataID::Raw(0x28000102, 73), 0); }
    void OnGroupDone() override { ++done; }
    void OnRequestCancelled() override { ++cancelled; }
    std::uint32_t refs = 1;
    int done = 0;
    int cancelled = 0;
};

TEST_F(ResourcePreloaderTest, loadGroupClientsAreCalledBackAndCancelled)
{
    Client client;
    ASSERT_TRUE(LoadGroupClient::Request(client, 7));
    const GroupHandle handle = client.GetHandle();
    EXPECT_EQ(LoadGroupClient::FindClient(handle), &client);
    EXPECT_EQ(client.refs, 2u);
    cache->Update(nullptr, 0);
    EXPECT_EQ(client.done, 1);
    // Without a notify target the request is cancelled after the call.
    EXPECT_EQ(client.cancelled, 1);
    EXPECT_EQ(LoadGroupClient::FindClient(handle), nullptr);
    EXPECT_EQ(client.refs, 1u);
    // The handle was already retired during Update, so there is nothing left to cancel.
    EXPECT_FALSE(LoadGroupClient::Cancel(handle));
    void* out = nullptr;
    EXPECT_EQ(client.QueryInterface(IID_LoadGroupClient, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(&client));
    EXPECT_EQ(client.QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
}

} // namespace
