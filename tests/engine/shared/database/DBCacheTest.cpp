/*
 * Runs the object cache against an in-memory file store, with small reference-holding objects
 * standing in for real data types. Blocking gets return an object with a reference the test must
 * release. Requests do their loading during the call in this setup, but queue the listener call
 * until RunDeferredWork, so most tests request, run the deferred work, then read the recorded
 * states. Load records and groups stay behind for inspection until ReleaseGroup or the teardown
 * clears them. Activations are counted in a global that the fixture zeroes before each test.
 */
#include "engine/shared/database/DBCache.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "support/DatabaseWriters.h"

namespace {

// Global because the type caches build objects through plain functions, which leave no place to
// hand in a per-test counter.
int g_activations = 0;

// A stored object that refers to others: header, count, then {DID, flags} pairs.
class RefObject : public DBObject {
public:
    explicit RefObject(std::uint32_t type) : m_type(type) {}
    // One routine serves both directions: when writing, the count comes from refs, and when
    // reading, refs is sized from the count before the shared loop fills it in place.
    void Serialize(Archive& archive) override
    {
        SerializeHeader(archive);
        std::uint32_t count = static_cast<std::uint32_t>(refs.size());
        archive.SerializeUInt32(count);
        if (archive.IsReading()) {
            // The count comes from the file, so it is checked before any memory is reserved; each
            // pair takes 8 bytes. The product is 64-bit because a count of 0x20000000 times 8
            // would wrap to 0 in 32 bits and pass.
            if (std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
                archive.SetError(E_FAIL);
                return;
            }
            refs.resize(count);
        }
        for (auto& [did, flags] : refs) {
            archive.SerializeUInt32(did);
            archive.SerializeUInt32(flags);
        }
    }
    void CollectDependencies(DataIDSet& set) override
    {
        // Type 0 leaves the type to be worked out from the DID. The flags travel along because
        // marked-mode loading decides by them which references to follow.
        for (const auto& [did, flags] : refs) set.Add(DataID(did, 0), flags);
    }
    bool Activate() override
    {
        ++g_activations;
        // Counted before the answer, so a refused activation adds to g_activations too.
        return !failActivate;
    }
    void Reset() override { refs.clear(); }
    std::uint32_t GetDataType() const override { return m_type; }

    std::vector<std::pair<DID, std::uint32_t>> refs;
    bool failActivate = false;

private:
    std::uint32_t m_type;
};

// A type cache takes a creator without arguments, so each type number needs its own function.
DBObject* CreateRef28() { return new RefObject(28); }
DBObject* CreateRef10() { return new RefObject(10); }
DBObject* CreateRef17() { return new RefObject(17); }

// Builds the stored bytes by running RefObject's own Serialize. The DID written into the header
// may differ from the one the bytes are later stored under, which the misnamed-file test uses.
dbtest::Bytes WriteRef(DID did, std::vector<std::pair<DID, std::uint32_t>> refs, std::uint32_t type = 28)
{
    auto* object = new RefObject(type);
    object->SetDID(did);
    object->refs = std::move(refs);
    auto bytes = dbtest::WriteObject(*object);
    object->Release();
    return bytes;
}

struct Done {
    GroupHandle handle;
    std::uint32_t state;
};

class DBRecordingListener : public LoadGroupListener {
public:
    void OnDone(GroupHandle handle, std::uint32_t state, std::uintptr_t) override { done.push_back({handle, state}); }
    std::vector<Done> done;
};

constexpr DID A = 0x12000001, B = 0x12000002, C = 0x12000003, Missing = 0x12000099;

// The store is a member and the cache a raw pointer released in TearDown, so the store and the
// listener are still alive while the cache shuts down.
class DBCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        RegisterTypeCache(new DBTypeCache(&CreateRef28, 28));
        RegisterTypeCache(new DBTypeCache(&CreateRef10, 10));
        RegisterTypeCache(new DBTypeCache(&CreateRef17, 17));
        g_activations = 0;
    }
    void TearDown() override
    {
        // Several tests never release their groups, so records and groups go first, then the type
        // caches, then the cache itself. The null check after it catches a reference to the cache
        // that somebody kept.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
        EXPECT_EQ(GetDBCache(), nullptr);
    }
    std::uint32_t StateOf(DID did) const
    {
        LoadRecord* record = cache->FindRecord(DataID::Raw(did, 28));
        // 99 marks "no record" and differs from the load states compared here, so a missing record
        // fails the comparison instead of passing for a state.
        return record != nullptr ? record->state : 99;
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    DBRecordingListener listener;
};

// The record count at the end shows that failed blocking gets leave no load record behind.
TEST_F(DBCacheTest, getAnswersNullForInvalidIdsAndUncachedTypes)
{
    EXPECT_EQ(GetDBObject(DataID::Raw(InvalidDID, 28)), nullptr);
    EXPECT_EQ(GetDBObject(0x0E100010, 0), nullptr); // type 6 has no type cache
    EXPECT_EQ(GetDBObject(A, 0), nullptr);          // not stored
    EXPECT_EQ(cache->RecordCount(), 0u);
}

TEST_F(DBCacheTest, getLoadsActivatesAndThenHits)
{
    // B is never stored, yet the get below succeeds: a blocking get does not depend on the objects
    // its result refers to.
    store.Put(A, WriteRef(A, {{B, 0}}));
    DBObject* first = GetDBObject(A, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsActivated());
    EXPECT_EQ(static_cast<RefObject*>(first)->refs.size(), 1u);
    DBObject* second = GetDBObject(A, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.ReadCount(), 1u);
    EXPECT_EQ(g_activations, 1);
    second->Release();
    first->Release();
    // Both references are back, but the object stays registered as idle, ready for a later get.
    EXPECT_EQ(GetTypeCacheOf(28)->GetIdleCount(), 1u);
}

// The first full get activates the object that was loaded inactive, and the second finds it active
// already, which keeps the counter at 1. Three gets took three references, hence three releases.
TEST_F(DBCacheTest, modeOneLeavesTheObjectInactiveUntilAFullGet)
{
    store.Put(A, WriteRef(A, {}));
    DBObject* raw = cache->GetObject(kLoadModeObject, DataID(A, 0));
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->IsActivated());
    DBObject* full = GetDBObject(A, 0);
    EXPECT_TRUE(full->IsActivated());
    DBObject* again = GetDBObject(A, 0);
    EXPECT_EQ(g_activations, 1);
    again->Release();
    full->Release();
    raw->Release();
}

TEST_F(DBCacheTest, failedActivationReleasesTheObject)
{
    store.Put(A, WriteRef(A, {}));
    // Loading without activation gives the test a chance to set failActivate before Activate first
    // runs. The later get must find this same cached object for the flag to matter.
    DBObject* raw = cache->GetObject(kLoadModeObject, DataID(A, 0));
    static_cast<RefObject*>(raw)->failActivate = true;
    EXPECT_EQ(GetDBObject(A, 0), nullptr);
    // The failed get handed out nothing, so the only reference left to return is the one from the
    // first load.
    raw->Release();
}

TEST_F(DBCacheTest, corruptOrMisnamedFilesDoNotLoad)
{
    // After the four DID bytes the count reads 0x7FFFFFFF with nothing behind it, so RefObject's
    // size check sets the archive error before resizing.
    store.Put(A, {0x01, 0x00, 0x00, 0x12, 0xFF, 0xFF, 0xFF, 0x7F}); // count far beyond the bytes
    store.Put(B, WriteRef(C, {}));                                  // stored under another DID
    store.Put(C, WriteRef(C, {}), 0);                               // data version 0
    EXPECT_EQ(GetDBObject(A, 0), nullptr);
    EXPECT_EQ(GetDBObject(B, 0), nullptr);
    EXPECT_EQ(GetDBObject(C, 0), nullptr);
    // The same bad file through the request path: failure arrives as a state at the listener, not
    // as a null pointer.
    cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    cache->RunDeferredWork(nullptr, 0);
    ASSERT_EQ(listener.done.size(), 1u);
    EXPECT_EQ(listener.done[0].state, LoadRequest::kFailed);
}

TEST_F(DBCacheTest, missingFileLoadsTheSubstituteUnderTheRequestedDID)
{
    auto* table = new DIDSubstitutionTable();
    table->Set(0x40000001, 0x40000008);
    cache->SetSubstitutionTable(table);
    // The test gives up its reference before the lookup, so the table has to stay usable through
    // the cache alone.
    table->Release();
    store.Put(0x40000008, WriteRef(0x40000008, {}, 10));
    DBObject* object = GetDBObject(0x40000001, 0);
    ASSERT_NE(object, nullptr);
    // The file names itself 0x40000008, but the object must answer to the DID that was asked for.
    // Without a substitution, such a mismatch makes the load fail, as with the misnamed file
    // above.
    EXPECT_EQ(object->GetDID(), 0x40000001u);
    object->Release();
    EXPECT_EQ(GetDBObject(0x12000005, 0), nullptr); // type 28 takes no substitute
}

// Two steps lead to an object: the master map turns 7 into sub map 0x28000010, and that map turns
// 42 into A. Mind the argument order: LookupMappedDID and GetMappedDBObject take 42 before 7,
// while the reverse and Try variants take 7 first.
TEST_F(DBCacheTest, mappedLookupWalksMasterAndSubMap)
{
    dbtest::DIDMapContent master;
    master.dids1 = {{7, 0x28000010}};
    dbtest::DIDMapContent sub;
    sub.dids2 = {{42, A}};
    store.Put(0x28000000, dbtest::WriteDIDMap(0x28000000, master));
    store.Put(0x28000010, dbtest::WriteDIDMap(0x28000010, sub));
    store.Put(A, WriteRef(A, {}));
    DID out = 1;
    // Both maps are in the store already, but lookups fail until a master map has been set.
    EXPECT_EQ(LookupMappedDID(out, 42, 7), InvalidDID); // no master map yet
    // Passing InvalidDID selects the default master, 0x28000000, as the next check shows.
    EXPECT_EQ(cache->SetMasterDIDMap(InvalidDID), InvalidDID);
    EXPECT_EQ(cache->GetMasterDIDMap(), 0x28000000u);
    EXPECT_EQ(LookupMappedDID(out, 42, 7), A);
    DBObject* object = GetMappedDBObject(42, 7, 28);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetDID(), A);
    object->Release();
    EXPECT_EQ(GetMappedDBObject(42, 8, 28), nullptr);
    EXPECT_EQ(GetMappedDBObject(43, 7, 28), nullptr);
    std::uint32_t key = 0;
    EXPECT_TRUE(ReverseLookupMappedDID(7, A, key));
    EXPECT_EQ(key, 42u);
    DID found = 0;
    EXPECT_TRUE(TryLookupMappedDID(7, 42, found));
    EXPECT_EQ(found, A);
    EXPECT_FALSE(TryLookupMappedDID(9, 42, found));
}

TEST_F(DBCacheTest, requestLoadsDependenciesAndReportsOnce)
{
    store.Put(A, WriteRef(A, {{B, 0}, {C, 0}}));
    store.Put(B, WriteRef(B, {}));
    store.Put(C, WriteRef(C, {}));
    const GroupHandle handle = cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    EXPECT_NE(handle, NullGroupHandle);
    // The objects are loaded by now, but the listener is not called from inside RequestObject; it
    // hears of it when the deferred work runs.
    EXPECT_TRUE(listener.done.empty());
    cache->RunDeferredWork(nullptr, 0);
    ASSERT_EQ(listener.done.size(), 1u);
    EXPECT_EQ(listener.done[0].state, LoadRequest::kLoaded);
    EXPECT_EQ(StateOf(B), LoadRequest::kLoaded);
    EXPECT_NE(FindCachedObject(C, 0), nullptr);
    // Gives back the reference FindCachedObject took on C, whose pointer was not kept.
    GetTypeCacheOf(28)->FindRegistered(C)->Release();
    // The group was what kept the records of A, B and C; letting it go empties the record map.
    cache->ReleaseGroup(handle);
    EXPECT_EQ(cache->GroupCount(), 0u);
    EXPECT_EQ(cache->RecordCount(), 0u);
}

// The chain is A to B to Missing. Only Missing itself counts as failed; B and, through it, A
// report a failed dependency, so the state travels up more than one level.
TEST_F(DBCacheTest, failedDependencyMarksItsDependants)
{
    store.Put(A, WriteRef(A, {{B, 0}}));
    store.Put(B, WriteRef(B, {{Missing, 0}}));
    cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    cache->RunDeferredWork(nullptr, 0);
    ASSERT_EQ(listener.done.size(), 1u);
    EXPECT_EQ(listener.done[0].state, LoadRequest::kDependencyFailed);
    EXPECT_EQ(StateOf(B), LoadRequest::kDependencyFailed);
    EXPECT_EQ(StateOf(Missing), LoadRequest::kFailed);
}

// A refers to B and to itself, and B refers back to A. A record that waited for its own completion
// would never finish, so these links must not hold up the group.
TEST_F(DBCacheTest, cyclesAndSelfReferencesComplete)
{
    store.Put(A, WriteRef(A, {{B, 0}, {A, 0}}));
    store.Put(B, WriteRef(B, {{A, 0}}));
    cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    cache->RunDeferredWork(nullptr, 0);
    ASSERT_EQ(listener.done.size(), 1u);
    EXPECT_EQ(listener.done[0].state, LoadRequest::kLoaded);
    EXPECT_EQ(StateOf(B), LoadRequest::kLoaded);
}

TEST_F(DBCacheTest, combinedStateOfAGroup)
{
    store.Put(A, WriteRef(A, {}));
    store.Put(B, WriteRef(B, {}));
    struct Case {
        std::vector<DID> ids;
        std::uint32_t state;
    };
    // The group state is 1 when every member loaded, 3 when none did, and 2 for a mixture such as
    // two loaded and one missing.
    const Case cases[] = {{{A, B, Missing}, 2}, {{Missing, 0x12000098, 0x12000097}, 3}, {{A, B}, 1}};
    for (const Case& c : cases) {
        DataIDSet set(32);
        for (DID did : c.ids) set.Add(DataID(did, 0), 0);
        // Entries from the previous case would break the size check, and releasing the group at
        // the end of the loop lets the next case request the same DIDs afresh.
        listener.done.clear();
        const GroupHandle handle = cache->RequestSet(kLoadModeFull, set, &listener, 0);
        cache->RunDeferredWork(nullptr, 0);
        ASSERT_EQ(listener.done.size(), 1u);
        EXPECT_EQ(listener.done[0].state, c.state);
        cache->ReleaseGroup(handle);
    }
}

// With nothing to wait for there is no completion to report, so callers must be ready for a null
// handle that is not an error.
TEST_F(DBCacheTest, emptySetMakesNoGroup)
{
    DataIDSet set(32);
    EXPECT_EQ(cache->RequestSet(kLoadModeFull, set, &listener, 0), NullGroupHandle);
    EXPECT_EQ(cache->GroupCount(), 0u);
}

TEST_F(DBCacheTest, zeroBudgetRunsOneListenerPerCall)
{
    store.Put(A, WriteRef(A, {}));
    // Three requests for one object still make three groups, each with its own queued listener
    // call.
    for (int i = 0; i < 3; ++i) cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    EXPECT_EQ(cache->DeferredCount(), 3u);
    const std::uint64_t start = DBPerfCounter();
    for (std::size_t expected = 1; expected <= 3; ++expected) {
        // A start time with budget 0 is used up at once, yet each call still finishes one item, so
        // the queue cannot stall. A null start, as in the other tests, runs the whole queue.
        cache->RunDeferredWork(&start, 0);
        EXPECT_EQ(listener.done.size(), expected);
    }
}

// A group let go while its completion still waits to be told tells nobody: its listener may be
// gone with it.
TEST_F(DBCacheTest, aGroupReleasedBeforeItsCompletionIsToldShouldTellNoListener)
{
    store.Put(A, WriteRef(A, {}));
    const GroupHandle handle = cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    ASSERT_NE(handle, NullGroupHandle);
    // Proves the completion was queued before the release, so the release has to withdraw a
    // waiting call and not merely prevent one.
    ASSERT_EQ(cache->DeferredCount(), 1u);
    cache->ReleaseGroup(handle);
    cache->RunDeferredWork(nullptr, 0);
    EXPECT_TRUE(listener.done.empty());
    EXPECT_EQ(cache->GroupCount(), 0u);
}

TEST_F(DBCacheTest, requestSetNowCallsTheListenerBeforeReturning)
{
    store.Put(A, WriteRef(A, {}));
    DataIDSet set(32);
    set.Add(DataID(A, 0), 0);
    cache->RequestSetNow(kLoadModeFull, set, &listener, 0);
    EXPECT_EQ(listener.done.size(), 1u);
    // Nothing may remain queued, or the listener would be told a second time by the next deferred
    // run.
    EXPECT_EQ(cache->DeferredCount(), 0u);
}

// Object mode loads A alone. Asking again in full mode has to revisit the finished record and
// request B, while a later request in a lesser mode must not lower the record's mode.
TEST_F(DBCacheTest, raisingTheModeRequestsDependenciesOfALoadedObject)
{
    store.Put(A, WriteRef(A, {{B, 0}}));
    store.Put(B, WriteRef(B, {}));
    cache->RequestObject(kLoadModeObject, DataID(A, 0), &listener, 0);
    EXPECT_EQ(cache->FindRecord(DataID::Raw(B, 28)), nullptr);
    cache->RequestObject(kLoadModeFull, DataID(A, 0), &listener, 0);
    EXPECT_NE(cache->FindRecord(DataID::Raw(B, 28)), nullptr);
    cache->RequestObject(kLoadModeMarked, DataID(A, 0), &listener, 0);
    EXPECT_EQ(cache->FindRecord(DataID::Raw(A, 28))->loadMode, kLoadModeFull);
}

TEST_F(DBCacheTest, markedModeFollowsOnlyMarkedDependencies)
{
    // The two flag values differ only in bit 0x08, and that bit is enough to keep C from being
    // requested although both have 0x10.
    store.Put(A, WriteRef(A, {{B, 0x10}, {C, 0x18}}));
    store.Put(B, WriteRef(B, {}));
    store.Put(C, WriteRef(C, {}));
    cache->RequestObject(kLoadModeMarked, DataID(A, 0), &listener, 0);
    EXPECT_NE(cache->FindRecord(DataID::Raw(B, 28)), nullptr);
    EXPECT_EQ(cache->FindRecord(DataID::Raw(C, 28)), nullptr);
}

// Adding A again leaves nothing pending, so the group has to end up queued once more, but only
// once: a second queue entry would tell the listener twice.
TEST_F(DBCacheTest, addingAlreadyAttachedIdsPutsTheGroupBack)
{
    store.Put(A, WriteRef(A, {}));
    DataIDSet set(32);
    set.Add(DataID(A, 0), 0);
    const GroupHandle handle = cache->RequestSet(kLoadModeFull, set, &listener, 0);
    EXPECT_EQ(cache->DeferredCount(), 1u);
    EXPECT_TRUE(cache->AddSetToGroup(handle, kLoadModeFull, set));
    EXPECT_EQ(cache->DeferredCount(), 1u);
    EXPECT_EQ(cache->FindGroup(handle)->pendingCount, 0u);
    // A handle that names no group is refused, without creating one.
    EXPECT_FALSE(cache->AddSetToGroup(handle + 100, kLoadModeFull, set));
    cache->RunDeferredWork(nullptr, 0);
    EXPECT_EQ(listener.done.size(), 1u);
}

// The group exists before it has members, and the list fills it afterwards; each item carries its
// own load mode for its set.
TEST_F(DBCacheTest, flaggedSetsJoinAGroup)
{
    store.Put(A, WriteRef(A, {}));
    store.Put(B, WriteRef(B, {}));
    const GroupHandle handle = cache->CreateGroup(&listener, 7);
    FlaggedDataIDSetList list;
    FlaggedDataIDSet item;
    item.mode = kLoadModeFull;
    item.set.Add(DataID(A, 0), 0);
    item.set.Add(DataID(B, 0), 0);
    list.Append(item);
    EXPECT_TRUE(cache->RequestFlaggedSets(handle, list));
    cache->RunDeferredWork(nullptr, 0);
    ASSERT_EQ(listener.done.size(), 1u);
    EXPECT_EQ(listener.done[0].state, LoadRequest::kLoaded);
    EXPECT_FALSE(cache->RequestFlaggedSets(NullGroupHandle, list));
}

TEST_F(DBCacheTest, submittingARecordTwiceEntersItOnce)
{
    store.Put(A, WriteRef(A, {}));
    auto* record = new LoadRecord(DataID(A, 0), kLoadModeObject);
    // A record built by hand has to be given its type cache before it is submitted, since the
    // submit loads the object.
    record->typeCache = GetTypeCacheOf(28);
    cache->SubmitRecord(record);
    EXPECT_EQ(record->userCount, 1u); // the load's use ended when it finished
    // The second submit finds the record in the map already and only adds a user.
    cache->SubmitRecord(record);
    EXPECT_EQ(record->userCount, 2u);
    auto* second = new LoadRecord(DataID(A, 0), kLoadModeObject);
    cache->SubmitRecord(second);
    // Another record with the same DataID does not displace the first: it stays outside the map,
    // and the count remains 1.
    EXPECT_EQ(second->flags & LoadRecord::kInMap, 0u);
    EXPECT_EQ(cache->RecordCount(), 1u);
    second->Release();
    record->Release();
    // The record still counts two users here; ReleaseAll empties the map regardless.
    cache->ReleaseAll();
    EXPECT_EQ(cache->RecordCount(), 0u);
}

TEST_F(DBCacheTest, fileRequestsReadTheStore)
{
    store.Put(A, WriteRef(A, {}));
    cache->RequestFileCheck(DataID(A, 0), &listener, 0);
    cache->RequestFileCheck(DataID(Missing, 0), &listener, 0);
    cache->RequestFileRead(DataID(A, 0), DBFileData(), 0, 0, &listener, 0);
    cache->RunDeferredWork(nullptr, 0);
    // The calls arrive in request order, so the middle entry is the check on the missing file.
    ASSERT_EQ(listener.done.size(), 3u);
    EXPECT_EQ(listener.done[0].state, 1u);
    EXPECT_EQ(listener.done[1].state, 3u);
    EXPECT_EQ(listener.done[2].state, 1u);
    EXPECT_TRUE(cache->IsAvailable(DataID(A, 0)));
    EXPECT_FALSE(cache->IsAvailable(DataID(Missing, 0)));
}

TEST_F(DBCacheTest, reloadReplacesTheContentInPlace)
{
    store.Put(A, WriteRef(A, {}));
    DBObject* object = GetDBObject(A, 0);
    store.Put(A, WriteRef(A, {{B, 0}}));
    // Reload reads the store again into the same object, so pointers held by users stay valid and
    // see the new content.
    EXPECT_TRUE(object->Reload());
    EXPECT_EQ(static_cast<RefObject*>(object)->refs.size(), 1u);
    EXPECT_TRUE(object->IsActivated());
    store.Remove(A);
    EXPECT_FALSE(object->Reload());
    // A failed reload takes the object out of its type cache but does not destroy it; the caller's
    // reference is still good and must be released.
    EXPECT_EQ(object->GetOwner(), nullptr); // dropped from its type cache
    object->Release();
}

TEST_F(DBCacheTest, cachingSwitchAndRegionFlush)
{
    store.Put(A, WriteRef(A, {}));
    store.Put(0x80000001, WriteRef(0x80000001, {}, 17));
    GetDBObject(A, 0)->Release();
    EXPECT_EQ(GetTypeCacheOf(28)->GetIdleCount(), 1u);
    EXPECT_TRUE(SetCachingEnabled(false, 0));
    // Switching caching off evicts idle objects at once, and A was idle because its only user had
    // let go.
    EXPECT_EQ(GetTypeCacheOf(28)->GetObjectCount(), 0u);
    SetCachingEnabled(true, 0);
    DBObject* region = GetDBObject(0x80000001, 0);
    ASSERT_NE(region, nullptr);
    // The flush answers false while a region object is still in use and succeeds once its last
    // user has released it.
    EXPECT_FALSE(cache->FlushRegionData());
    region->Release();
    EXPECT_TRUE(cache->FlushRegionData());
}

// Constructing a cache makes it the global one, and releasing the second leaves null, not the
// first. The free functions must then cope without a cache: they return null, InvalidDID or false,
// and GetCurrentRegion leaves its output at 9.
TEST(DBCacheInterface, secondCacheReplacesTheFirst)
{
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    new dbtest::TestDBCache(store);
    auto* second = new dbtest::TestDBCache(store);
    EXPECT_EQ(GetDBCache(), second);
    second->Release();
    EXPECT_EQ(GetDBCache(), nullptr);
    EXPECT_EQ(GetDBObject(0x12000001, 28), nullptr);
    DID out = 5;
    EXPECT_EQ(LookupMappedDID(out, 1, 7), InvalidDID);
    std::uint32_t region = 9;
    EXPECT_FALSE(GetCurrentRegion(region));
    EXPECT_EQ(region, 9u);
}

} // namespace
