// The connection codecs' dictionaries read from data files the cache opens: mapped under their
// keys in data-id map 3, stored as data-type-1 objects, one redirect followed.
#include <gtest/gtest.h>

#include <cstring>

#include "ClientSetFixture.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/client/datfile/DataFileDictionarySource.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "net/message/DictionaryFixture.h"
#include "support/TempHome.h"

using namespace clcachetest;

namespace {

constexpr DID kCodecMap = 0x28000003;
constexpr DID kFirstDictionary = 0x0E010001;
constexpr DID kRedirected = 0x0E010002;
constexpr DID kBroken = 0x0E010003;

class DataFileDictionarySourceTest : public ::testing::Test {
protected:
    void SetUp() override { dbtest::EnsureEngineRegistry(); }
    void TearDown() override
    {
        // The pointer stays null when an assertion ends a test before the cache is made. TearDown
        // runs before the fixture's members are destroyed, so the services and the temporary
        // directory outlive this release.
        if (cache != nullptr) cache->Release();
    }

    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    RecordingServices services;
    CacheLogCapture log;
    CLCache* cache = nullptr;
};

TEST_F(DataFileDictionarySourceTest, theMappedDictionariesBuildCompressorsAndARedirectIsFollowedOnce)
{
    const std::vector<std::uint8_t> nodes = dictfixture::BuildNodeData({{"a", "0"}, {"b", "1"}});
    ClientSetLayout set;
    // The lookup runs through two maps: entry 3 of the master map gives kCodecMap, and there key
    // 0x10000002 gives kFirstDictionary, whose object redirects to kRedirected.
    set.masterEntries = {{3, kCodecMap}};
    set.generalFiles.push_back(DIDMapFile(kCodecMap, {{0x10000002, kFirstDictionary}, {0x10000001, kBroken}}));
    set.generalFiles.push_back(DictionaryFile(kFirstDictionary, dictfixture::MakeDictionaryData(nodes, 1), kRedirected));
    set.generalFiles.push_back(DictionaryFile(kRedirected, dictfixture::MakeDictionaryData(nodes, 2), InvalidDID));
    // The nodes are the same as in the good dictionaries and only the version differs, so a
    // refusal can be laid to the version alone.
    DictionaryData broken = dictfixture::MakeDictionaryData(nodes, 3);
    broken.version = 2;
    set.generalFiles.push_back(DictionaryFile(kBroken, broken, InvalidDID));
    ASSERT_TRUE(BuildClientSet(home.Root(), set));
    cache = new CLCache(&services);
    ASSERT_TRUE(cache->Init(ParamsFor(home.Root())));

    DataFileDictionarySource source;
    DictionaryCompressor* compressor = nullptr;
    ASSERT_TRUE(CreateMappedDictionaryCompressor(source, 0x10000002, &compressor));
    // The last part is 2, the number given to the data of kRedirected. An id ending in 1 would
    // mean that the redirect was not followed.
    const GUID redirected = MakeGuid(0x1234ABCD, 0, 0, 0, 2);
    EXPECT_EQ(std::memcmp(compressor->GetDictionaryId(), &redirected, sizeof redirected), 0)
        << "the first object names the dictionary to use instead";
    compressor->Release();

    // The variable still holds the address released above, so the null check that follows proves
    // that a failing call clears its output.
    EXPECT_FALSE(CreateMappedDictionaryCompressor(source, 0x10000001, &compressor)) << "a version other than 1";
    EXPECT_EQ(compressor, nullptr);
    EXPECT_FALSE(CreateMappedDictionaryCompressor(source, 0x10000005, &compressor)) << "no such key";
}

} // namespace
