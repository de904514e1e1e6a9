// The client data-file cache over sets of data files built on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "ClientSetFixture.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/database/GeneralDataFile.h"
#include "core/serialize/Archive.h"
#include "core/util/BuildVersion.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "support/TempHome.h"

using namespace clcachetest;

namespace {

// Each test builds its data files in a temporary directory, makes one cache over them and looks at
// what the recording services and the log captured. The cache is reference counted and is released
// in TearDown, before the members it works with, such as the services it was given by pointer, are
// destroyed.
class CLCacheTest : public ::testing::Test {
protected:
    void SetUp() override { dbtest::EnsureEngineRegistry(); }
    void TearDown() override
    {
        if (cache != nullptr) cache->Release();
        cache = nullptr;
    }
    // Drops the earlier cache first, so two of them do not exist at once; the free functions these
    // tests call, such as GetResourceSetControl, answer for the current cache. The new one has not
    // opened anything until the test calls Init.
    CLCache& NewCache()
    {
        if (cache != nullptr) cache->Release();
        cache = new CLCache(&services);
        return *cache;
    }
    std::string Dir() const { return home.Root(); }

    // Declared first and so destroyed last: the directory outlives the other members.
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    RecordingServices services;
    CacheLogCapture log;
    CLCache* cache = nullptr;
};

// Counts the calls as well as keeping the state, so a test can tell no completion, one completion
// and a repeated one apart. It sits on the test's stack and has to outlive the request it is
// passed to.
class RecordingListener : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t state, std::uintptr_t) override
    {
        ++done;
        lastState = state;
    }
    int done = 0;
    std::uint32_t lastState = 0;
};

TEST_F(CLCacheTest, withoutResourceSetOptionOpensTheDefaultSet)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    CLCache& c = NewCache();
    ASSERT_TRUE(c.Init(ParamsFor(Dir()))) << log.lines;
    EXPECT_TRUE(IsCLCacheReady());
    EXPECT_TRUE(c.GetLoadedSets().Test(0));
    EXPECT_TRUE(c.GetWantedSets().Test(0));
    EXPECT_EQ(c.GetLoadedSets().BitCount(), 1u);
    // Six global kinds, the optional highres kind (absent: entered unopened), the two region
    // kinds of region 1 that the kind table opens (cell, map), the English language file.
    EXPECT_EQ(c.ArchiveCount(), 10u);
    // The first half of an id picks the instance of a kind: 0 for global files, the region number
    // for region files, the language for the language file. The second half names the kind, and
    // this one is not opened for region 1.
    EXPECT_EQ(c.FindArchiveEntry(DataFileId{1, 0x020D0000}), nullptr);
    EXPECT_NE(c.FindArchiveEntry(DataFileId{0, 0x01030000}), nullptr);
    EXPECT_NE(c.FindArchiveEntry(DataFileId{1, 0x020A0000}), nullptr);
    EXPECT_NE(c.FindArchiveEntry(DataFileId{kEnglish, 0x03030000}), nullptr);
    EXPECT_EQ(c.GetMasterDIDMap(), kMasterMap);
    EXPECT_EQ(c.GetLanguage(), kEnglish);
    EXPECT_EQ(c.GetRegion(), 1u);
    EXPECT_EQ(GetResourceSetControl(), static_cast<ResourceSetControl*>(&c));
    EXPECT_NE(c.FindArchive(DataID(kLanguageEnum, 77), 0), nullptr);
    // Both lookups use type 77, so the answer has to depend on whether an archive holds the DID
    // and not on the type alone.
    EXPECT_EQ(c.FindArchive(DataID(0x23000099, 77), 0), nullptr);
    EXPECT_NE(c.GetSubstitutionTable(), nullptr);
    EXPECT_TRUE(c.IsWorkerRunning());
}

TEST_F(CLCacheTest, registersTheSeventyTwoTypeCaches)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    for (std::uint32_t type : kCLCacheTypes) EXPECT_NE(GetTypeCacheOf(type), nullptr) << type;
    // Types outside the table must have no cache, so registering a whole range of numbers would
    // fail here.
    for (std::uint32_t type : {6u, 7u, 89u}) EXPECT_EQ(GetTypeCacheOf(type), nullptr) << type;
}

TEST_F(CLCacheTest, generalDataFileAccessorsAnswerTheGeneralArchive)
{
    // Starts out non-null, so the next check proves that the accessor overwrites it with a zero
    // GUID while no cache exists.
    GUID stamp = MakeGuid(1, 2, 3, 4, 5);
    EXPECT_TRUE(GetGeneralDataFileStamp(stamp).IsNull());
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    RefString text;
    GetGeneralDataFileText(text);
    EXPECT_STREQ(text.CStr(), "test-1");
    GetGeneralDataFileStamp(stamp);
    DiskController* general = cache->GetDataFileController(kGeneralDataFileId);
    ASSERT_NE(general, nullptr);
    // The stamp is the first GUID of the general file's version record, read here through the
    // controller to compare both routes.
    EXPECT_EQ(stamp, general->GetVersionRecord().first.ToGuid());
}

// The scripts' identity texts answer from the cache only while an opened one exists; no data file
// carries the identity record, so they read the absent record's zero GUID and empty name.
TEST_F(CLCacheTest, theIdentityTextsShouldAnswerFromTheOpenCacheUntilItGoes)
{
    RefString text("kept");
    ASSERT_FALSE(GetIdentityGuidText(text));
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    CLCache& c = NewCache();
    // The cache object exists at this point but Init has not run, so being constructed is not
    // enough to answer.
    EXPECT_FALSE(GetIdentityNameText(text)) << "a cache that has not opened its files answers nothing";
    ASSERT_TRUE(c.Init(ParamsFor(Dir())));
    EXPECT_EQ(GetCacheIdentitySource(), static_cast<const CacheIdentitySource*>(&c));
    ASSERT_TRUE(GetIdentityGuidText(text));
    EXPECT_STREQ(text.CStr(), "00000000-0000-0000-0000-000000000000");
    // The call succeeds although the name is empty: the return value says whether an open cache
    // answered, not whether there was a name to give.
    ASSERT_TRUE(GetIdentityNameText(text));
    EXPECT_TRUE(text.IsEmpty());
    cache->Release();
    cache = nullptr;
    // Releasing the last reference must also withdraw the cache as the identity source, or later
    // calls would reach a destroyed object.
    EXPECT_EQ(GetCacheIdentitySource(), nullptr);
    EXPECT_FALSE(GetIdentityGuidText(text));
}

TEST_F(CLCacheTest, unsafeResourceSetNamesAreRefusedAsError201)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    // Each name has one character that a set name may not hold: a path separator, a dot or a
    // space. The list is assigned directly, so the check tested is the one Init makes.
    for (const char* name : {"../default", "a/b", "beta.dat", "x y"}) {
        CLCacheInitParams params = ParamsFor(Dir());
        params.resourceSets = {name};
        services.errors.clear();
        EXPECT_FALSE(NewCache().Init(params)) << name;
        ASSERT_EQ(services.errors.size(), 1u) << name;
        EXPECT_EQ(services.errors[0], kClientErrorDataFiles);
        // A refused name leaves no archive entry behind, not even for files of the default set,
        // which are present in the directory.
        EXPECT_EQ(cache->ArchiveCount(), 0u);
    }
}

TEST_F(CLCacheTest, buildDataFileNameFollowsTheKindRowAndRefusesPathCharacters)
{
    std::string name;
    // The name is the prefix, the set name with an underscore, the kind's own part and the suffix.
    // Here the set part is left out, because the default set adds nothing to the name and is
    // recognised whatever its case.
    ASSERT_TRUE(BuildDataFileName(name, "client_", DataFileKindTable[0], ".dat", "DEFAULT"));
    EXPECT_EQ(name, "client_general.dat");
    // A set other than the default puts its name between the prefix and the kind: client_ + beta_
    // + cell + _1.dat.
    ASSERT_TRUE(BuildDataFileName(name, "client_", DataFileKindTable[2], "_1.dat", "beta"));
    EXPECT_EQ(name, "client_beta_cell_1.dat");
    ASSERT_TRUE(BuildDataFileName(name, "client_", DataFileKindTable[1], "_English.dat", ""));
    EXPECT_EQ(name, "client_local_English.dat");
    // The suffix and the set name are both checked for path characters, and the last case shows
    // that an ending other than .dat is refused too.
    EXPECT_FALSE(BuildDataFileName(name, "client_", DataFileKindTable[1], "_../x.dat", ""));
    EXPECT_FALSE(BuildDataFileName(name, "client_", DataFileKindTable[0], ".dat", "a\\b"));
    EXPECT_FALSE(BuildDataFileName(name, "client_", DataFileKindTable[0], ".txt", "beta"));
}

TEST_F(CLCacheTest, aMissingGeneralFileFailsInit)
{
    CLCacheInitParams params = ParamsFor(Dir());
    // No files are built, so the directory is empty. Asking for beta instead of the default shows
    // in the log that the set name went into the file name that was searched for.
    params.resourceSets = {"beta"};
    EXPECT_FALSE(NewCache().Init(params));
    EXPECT_TRUE(log.Has("Failed to find dat file client_beta_general.dat.\n"));
    EXPECT_FALSE(IsCLCacheReady());
}

TEST_F(CLCacheTest, twoSetsOpenWithTheirOwnResourceIds)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ClientSetLayout beta;
    beta.name = "beta";
    beta.index = 1;
    beta.withEnumerations = false;
    ASSERT_TRUE(BuildClientSet(Dir(), beta));
    CLCacheInitParams params = ParamsFor(Dir());
    params.AddResourceSets("default,beta");
    ASSERT_TRUE(NewCache().Init(params));
    EXPECT_TRUE(cache->GetLoadedSets().Test(0));
    EXPECT_TRUE(cache->GetLoadedSets().Test(1));
    // Twice the ten entries of a single set: each set brings its own copy of every kind, including
    // the unopened highres entry.
    EXPECT_EQ(cache->ArchiveCount(), 20u);
    // The low end of the second half carries the set's resource index, 1 for beta where the
    // default set has 0. That keeps the same kind from two sets apart in one map.
    EXPECT_NE(cache->FindArchiveEntry(DataFileId{1, 0x02030001}), nullptr);
}

TEST_F(CLCacheTest, aFileCarryingAnotherResourceIndexFailsItsSet)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ClientSetLayout beta;
    beta.name = "beta";
    beta.index = 1;
    beta.withEnumerations = false;
    ASSERT_TRUE(BuildClientSet(Dir(), beta));
    datfiletest::BuildOptions options;
    options.dataFileId = DataFileId::Make(1, 4, 0, 0); // anim of index 0 in set beta
    // Replaces beta's own anim file under the same name, so the name is right and only the id
    // stored inside is wrong.
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "client_beta_anim.dat", {}, options));
    CLCacheInitParams params = ParamsFor(Dir());
    params.AddResourceSets("default,beta");
    EXPECT_FALSE(NewCache().Init(params));
    // The log counts resource ids from one: index 0 in the file prints as 1, and the expected
    // index 1 prints as 2.
    EXPECT_TRUE(log.Has("ERROR CLCache::OpenPortalDatFilesInternal():client_beta_anim.dat has resource ID 1 but I expected ID 2.\n"))
        << log.lines;
}

TEST_F(CLCacheTest, highResOutOfDateOpensToLearnAndClosesTheFile)
{
    ClientSetLayout set;
    set.highres = true;
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    CLCacheInitParams params = ParamsFor(Dir());
    params.AddHighResOutOfDate();
    ASSERT_TRUE(NewCache().Init(params));
    std::uint32_t value = 0;
    // The value is kept by the cache, so it can still be read although the file has been closed
    // again. The entry stays in the map as well, with a closed controller.
    ASSERT_TRUE(cache->GetOutOfDateValue(DataFileId{0, 0x01080000}, value));
    EXPECT_EQ(value, 1u);
    CLCache::DataArchive* highres = cache->FindArchiveEntry(DataFileId{0, 0x01080000});
    ASSERT_NE(highres, nullptr);
    EXPECT_FALSE(highres->controller.IsOpen());
}

TEST_F(CLCacheTest, aMissingOptionalHighResFileIsTolerated)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    CLCache::DataArchive* highres = cache->FindArchiveEntry(DataFileId{0, 0x01080000});
    // An absent optional file still has an entry, so a non-null result does not mean the file can
    // be read; callers have to ask the controller whether it is open.
    ASSERT_NE(highres, nullptr);
    EXPECT_FALSE(highres->controller.IsOpen());
}

TEST_F(CLCacheTest, aMissingRegionFileIsToleratedExceptForRegionOne)
{
    ClientSetLayout set;
    set.regions = {1, 3};
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_EQ(std::remove((Dir() + "/client_cell_3.dat").c_str()), 0);
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    // Region 3 keeps its entry even though one of its files was removed before Init.
    EXPECT_NE(cache->FindArchiveEntry(DataFileId{3, 0x020A0000}), nullptr);

    ASSERT_EQ(std::remove((Dir() + "/client_cell_1.dat").c_str()), 0);
    // Cleared so that the count below covers the second Init alone. Without region 1's cell file
    // that Init must fail, with one error reported.
    services.errors.clear();
    EXPECT_FALSE(NewCache().Init(ParamsFor(Dir())));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0], kClientErrorDataFiles);
}

// Positions in a region are usable once the cache opened the region's data set, and not before.
TEST_F(CLCacheTest, openingARegionsDataSetMakesTheRegionUsableForPositions)
{
    // The mask is a global shared with the other tests, so it is saved, set to region 1 alone, and
    // put back at the end.
    const std::uint32_t saved = ValidRegionMask;
    ValidRegionMask = 1;
    ClientSetLayout set;
    set.regions = {1, 3};
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    Position before;
    EXPECT_FALSE(before.SetOutside(3, 10, 20, 0));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    // Region n is bit n - 1: region 1 gives 1 and region 3 gives 4, together 5. Bit 1 stays clear,
    // which is why region 2 is still refused below.
    EXPECT_EQ(ValidRegionMask, 0x5u);
    Position after;
    EXPECT_TRUE(after.SetOutside(3, 10, 20, 0));
    EXPECT_FALSE(after.SetOutside(2, 10, 20, 0));
    ValidRegionMask = saved;
}

TEST_F(CLCacheTest, aLanguageWithoutANameFailsAndReportsLocal)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    // Language 9 has no name, so the search falls back to the name Local. The same word appears in
    // the log and in the name passed along with the error.
    EXPECT_FALSE(NewCache().Init(ParamsFor(Dir(), 9)));
    EXPECT_TRUE(log.Has("CLCache::Init: ERROR: failed to find local dat file [Local]\n"));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0], kClientErrorLanguageFile);
    EXPECT_EQ(services.errorNames[0], u"Local");
}

TEST_F(CLCacheTest, aLanguageNameWithPathCharactersIsRefused)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    services.errors.clear();
    EXPECT_FALSE(cache->SetLanguage(3, true)); // "Bad/Name"
    // A refused switch must leave the current language in place. The error is the general
    // data-file one, not the one for a missing language file, because the name itself is rejected.
    EXPECT_EQ(cache->GetLanguage(), kEnglish);
    ASSERT_FALSE(services.errors.empty());
    EXPECT_EQ(services.errors[0], kClientErrorDataFiles);
}

TEST_F(CLCacheTest, theNamePrefixIsCutOffSetNames)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ClientSetLayout beta;
    beta.name = "beta";
    beta.index = 1;
    beta.withEnumerations = false;
    ASSERT_TRUE(BuildClientSet(Dir(), beta));
    CLCacheInitParams params = ParamsFor(Dir(), 0);
    params.namePrefix = "pfx";
    // The prefix is given without its underscore, yet the underscore is cut too, and case is
    // ignored. Nothing is left of the first name, which then means the default set; PFX_beta
    // becomes beta.
    params.AddResourceSets("pfx_,PFX_beta");
    ASSERT_TRUE(NewCache().Init(params));
    ASSERT_EQ(cache->GetResourceSetNames().size(), 2u);
    EXPECT_EQ(cache->GetResourceSetNames()[0], "default");
    EXPECT_EQ(cache->GetResourceSetNames()[1], "beta");
}

TEST_F(CLCacheTest, switchingLanguageReleasesTheOldFileWhenTheWorkerHandsBackTheRelease)
{
    ClientSetLayout set;
    set.languages = {kEnglish, kFrench};
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    ASSERT_TRUE(cache->SetLanguage(kFrench, true));
    EXPECT_EQ(cache->GetLanguage(), kFrench);
    EXPECT_NE(cache->FindArchiveEntry(DataFileId{kFrench, 0x03030000}), nullptr);
    // The old file leaves the map at once, so new lookups miss it, but the archive itself waits on
    // the release list until the release request has been through the worker and an update has
    // taken it back.
    EXPECT_EQ(cache->FindArchiveEntry(DataFileId{kEnglish, 0x03030000}), nullptr);
    EXPECT_EQ(cache->ReleaseListCount(), 1u);
    EXPECT_TRUE(cache->HasPendingRelease());
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(cache->ReleaseListCount(), 0u);
    EXPECT_FALSE(cache->HasPendingRelease());
    const std::uint32_t count = cache->ArchiveCount();
    // Setting the language already in use succeeds without touching the map or queuing another
    // release.
    EXPECT_TRUE(cache->SetLanguage(kFrench, true));
    EXPECT_EQ(cache->ArchiveCount(), count);
    EXPECT_EQ(cache->ReleaseListCount(), 0u);
}

TEST_F(CLCacheTest, resourceSetsLoadAsOneExtraSetAtATime)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ClientSetLayout beta;
    beta.name = "beta";
    beta.index = 1;
    beta.withEnumerations = false;
    ASSERT_TRUE(BuildClientSet(Dir(), beta));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    const std::uint32_t before = cache->ArchiveCount();
    // The default set is already loaded, so this counts as success but sends nothing and adds no
    // archives.
    EXPECT_EQ(cache->LoadResourceSet("default"), 0u);
    EXPECT_EQ(cache->ArchiveCount(), before);
    EXPECT_TRUE(services.sent.empty());

    // Success here means only that the load has begun: the cache remembers the name and sends the
    // set's file list. The archives stay out of the map until the server answers.
    EXPECT_EQ(cache->LoadResourceSet("beta"), 0u);
    EXPECT_EQ(cache->GetExtraSetName(), "beta");
    ASSERT_EQ(services.sent.size(), 1u);
    EXPECT_EQ(services.sent[0].first, clmsg::kExtraFileList);
    // Refused because beta is still waiting for its answer; there is room for one pending extra
    // set.
    EXPECT_EQ(cache->LoadResourceSet("gamma"), kResourceSetRefused);
    EXPECT_EQ(cache->ArchiveCount(), before);

    // The server accepts the set: its archives join the map and its bits are set.
    auto* accept = new CLExtraSetStateMessage();
    accept->flag = 0;
    EXPECT_EQ(cache->HandleMessage(accept), S_OK);
    // The test gives up its own reference from new once the message has been handled.
    accept->Release();
    EXPECT_EQ(cache->ArchiveCount(), before + 10);
    EXPECT_TRUE(cache->GetLoadedSets().Test(1));
    EXPECT_TRUE(cache->GetWantedSets().Test(1));
    // The pending name is cleared, which frees the place for another extra set, and the changed
    // bits are then reported to the server.
    EXPECT_TRUE(cache->GetExtraSetName().empty());
    EXPECT_EQ(services.sent.back().first, clmsg::kResourceSets);

    // Unloading takes its archives out at once and releases them later.
    EXPECT_EQ(cache->UnloadResourceSet("beta"), 0u);
    EXPECT_EQ(cache->ArchiveCount(), before);
    EXPECT_FALSE(cache->GetLoadedSets().Test(1));
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(cache->ReleaseListCount(), 0u);
}

TEST_F(CLCacheTest, aFailedExtraSetIsForgottenAndRefused)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    // Enabling only marks the set as wanted, so it works for gamma although no files were built
    // for it.
    EXPECT_EQ(cache->EnableResourceSet("gamma"), 0u);
    EXPECT_TRUE(cache->GetWantedSets().Test(2));
    // No other set is pending here, so the refusal comes from the missing files. The failure must
    // also undo the wanted bit and the pending name, or the set would go on blocking later loads.
    EXPECT_EQ(cache->LoadResourceSet("gamma"), kResourceSetRefused);
    EXPECT_TRUE(cache->GetExtraSetName().empty());
    EXPECT_FALSE(cache->GetWantedSets().Test(2));
    EXPECT_EQ(cache->EnableResourceSet("nosuchset"), kResourceSetRefused);
}

TEST_F(CLCacheTest, objectsLoadThroughTheWorker)
{
    ClientSetLayout set;
    for (DID i = 0; i < 20; ++i) set.generalFiles.push_back(DIDMapFile(0x28001000 + i, {{1, 0x28000000 + i}}));
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    DataIDSet ids(32);
    for (DID i = 0; i < 20; ++i) ids.Add(DataID::Raw(0x28001000 + i, 73), 0);
    // A DID that no file holds. The group must still finish and call the listener once, with the
    // missing object showing in its state.
    ids.Add(DataID::Raw(0x28001999, 73), 0);
    RecordingListener listener;
    const GroupHandle handle = cache->RequestSet(kLoadModeObject, ids, &listener, 0);
    ASSERT_NE(handle, NullGroupHandle);
    // The request returns before the objects are loaded; the completions arrive while the cache is
    // drained.
    EXPECT_GT(cache->InFlight(), 0u);
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(listener.done, 1);
    EXPECT_EQ(listener.lastState, 2u); // one of them is missing
    DBObject* object = GetDBObject(0x28001005, 73);
    ASSERT_NE(object, nullptr);
    DID value = InvalidDID;
    EXPECT_TRUE(static_cast<DIDMap*>(object)->Lookup(1, value));
    // Each map was built with key 1 leading to 0x28000000 + i, so DID 0x28001005, with i = 5, must
    // give 0x28000005. This proves the right file was read, not just some file.
    EXPECT_EQ(value, 0x28000005u);
    object->Release();
    cache->ReleaseGroup(handle);
}

} // namespace

namespace {

TEST_F(CLCacheTest, destroyingTheCacheWithRequestsInFlightDropsThem)
{
    ClientSetLayout set;
    // The large number of objects is there to have work outstanding when the cache goes away.
    for (DID i = 0; i < 200; ++i) set.generalFiles.push_back(DIDMapFile(0x28002000 + i, {{1, 0x28000000 + i}}));
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    DataIDSet ids(256);
    for (DID i = 0; i < 200; ++i) ids.Add(DataID::Raw(0x28002000 + i, 73), 0);
    RecordingListener listener;
    cache->RequestSet(kLoadModeObject, ids, &listener, 0);
    EXPECT_GT(cache->InFlight(), 0u);
    cache->Release();
    cache = nullptr;
    // No update runs between the request and the release, and destroying the cache must not report
    // the dropped group as finished either. The listener is still alive here, so a late call would
    // be counted.
    EXPECT_EQ(listener.done, 0);
}

TEST_F(CLCacheTest, setsArePublishedToTheServerAndTheProperties)
{
    ASSERT_TRUE(BuildClientSet(Dir(), ClientSetLayout()));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    EXPECT_EQ(cache->EnableResourceSet("beta"), 0u);
    ASSERT_EQ(services.sent.size(), 1u);
    EXPECT_EQ(services.sent[0].first, clmsg::kResourceSets);
    // wanted {0, 1}, loaded {0}.
    EXPECT_EQ(services.sent[0].second, (std::vector<std::uint8_t>{0x00, 0x02, 0x03, 0x01, 0x01}));
    EXPECT_EQ(services.publishCount, 1u);
    EXPECT_TRUE(services.lastWanted.Test(1));
    // This list holds the sets named at Init, and none were; enabling a set later does not add to
    // it.
    EXPECT_TRUE(cache->GetResourceSetNames().empty());
    EXPECT_EQ(cache->DisableResourceSet("beta"), 0u);
    EXPECT_FALSE(cache->GetWantedSets().Test(1));
    // Numbers start at one, so beta with index 1 is number 2, and the empty name stands for the
    // default set, number 1.
    EXPECT_EQ(cache->GetResourceSetName(2), u"beta");
    EXPECT_EQ(cache->GetResourceSetNumber(""), 1u);
}

} // namespace

namespace {

TEST_F(CLCacheTest, onlyTheAwaitedReleaseRequestDestroysTheReleasedArchives)
{
    ClientSetLayout set;
    set.languages = {kEnglish, kFrench, kGerman};
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir())));
    ASSERT_TRUE(cache->SetLanguage(kFrench, true));  // releases English (first request)
    // Both switches queue a release request, and the later one replaces the earlier as the request
    // being waited for.
    ASSERT_TRUE(cache->SetLanguage(kGerman, true));  // releases French (second request, now awaited)
    EXPECT_EQ(cache->ReleaseListCount(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // both pass the worker
    const double factor = ThreadedDBCache::GetBudgetFactor();
    // The factor is static and outlives this test, so the old value is saved above and restored
    // after the drain. Zero makes the next update take back just one completion, the one for the
    // first request.
    ThreadedDBCache::SetBudgetFactor(0.0); // one completion per frame
    cache->Update(nullptr, 0);
    // The first request has come back but is no longer the awaited one, so both archives must
    // stay. They go together when the second request returns during the drain.
    EXPECT_EQ(cache->ReleaseListCount(), 2u);
    EXPECT_TRUE(cache->HasPendingRelease());
    ASSERT_TRUE(DrainCache(*cache));
    ThreadedDBCache::SetBudgetFactor(factor);
    EXPECT_EQ(cache->ReleaseListCount(), 0u);
    EXPECT_FALSE(cache->HasPendingRelease());
}

} // namespace

namespace {

// A map-note list in its stored form, at the given DID.
template <class List, class Note> datfiletest::BuildFile NoteListFile(DID did, std::uint32_t level)
{
    auto* list = new List(did);
    Note note;
    note.position.SetOutside(1, 10, 20, 0);
    note.entity = 0x7000000A;
    // Only the row type has kind and level. The branch is resolved at compile time, so the
    // function also compiles for notes without those fields.
    if constexpr (std::is_same_v<Note, CMapNoteRow>) {
        note.kind = 2;
        note.level = level;
    }
    list->Append(note);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    // The version is declared before Serialize so that it is in place when the list writes its
    // content.
    out.DeclareVersion(kMapNoteVersionTag, 2);
    list->Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    datfiletest::BuildFile file;
    file.id = did;
    file.version = 38;
    // The bytes are copied into the file description, because the archive that wrote them ends
    // with this function.
    file.bytes.assign(written.GetData(), written.GetData() + written.GetLength());
    list->Release();
    return file;
}

// The world map asks the object map for its notes by key: what comes back must be the note
// lists themselves, with their notes, or the map shows none.
TEST_F(CLCacheTest, mapNoteObjectsLoadAsTheNoteLists)
{
    constexpr DID kPlain = 0x0E400001, kRows = 0x0E000010;
    ClientSetLayout set;
    set.generalFiles.push_back(NoteListFile<MapNoteList, MapNoteWithProperties>(kPlain, 0));
    set.generalFiles.push_back(NoteListFile<MapNoteRowList, CMapNoteRow>(kRows, 3));
    // The lookups below give only these keys; the object map turns each into the DID of its list,
    // 0x1000000f into kPlain and 0x1000001f into kRows.
    set.objectMapEntries = {{0x1000000f, kPlain}, {0x1000001f, kRows}};
    ASSERT_TRUE(BuildClientSet(Dir(), set));
    ASSERT_TRUE(NewCache().Init(ParamsFor(Dir()))) << log.lines;

    DBObject* plain = GetMappedDBObject(0x1000000f, kObjectMapSelector, 45);
    ASSERT_NE(plain, nullptr);
    // A checked cast, because an object of another class stored under the right DID and type would
    // still be non-null; the test needs the concrete list class.
    const auto* notes = dynamic_cast<const MapNoteList*>(plain);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(plain->GetDataType(), MapNoteList::kDataType);
    ASSERT_EQ(notes->GetCount(), 1u);
    EXPECT_EQ(notes->notes[0].entity, 0x7000000Au);
    plain->Release();

    DBObject* rows = GetMappedDBObject(0x1000001f, kObjectMapSelector, 68);
    ASSERT_NE(rows, nullptr);
    const auto* rowList = dynamic_cast<const MapNoteRowList*>(rows);
    ASSERT_NE(rowList, nullptr);
    EXPECT_EQ(rows->GetDataType(), MapNoteRowList::kDataType);
    ASSERT_EQ(rowList->GetCount(), 1u);
    // Level 3 and kind 2 exist on rows alone, so reading them back shows that the row form was
    // loaded and not the plain note form.
    EXPECT_EQ(rowList->notes[0].level, 3u);
    EXPECT_EQ(rowList->notes[0].kind, 2u);
    rows->Release();
}

} // namespace
