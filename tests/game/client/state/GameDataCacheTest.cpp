// The game's data-file cache: its data-type registry goes in before the cache opens anything,
// and a registry installed already keeps the cache closed.
#include "game/client/state/data/GameDataCache.h"

#include <gtest/gtest.h>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "support/TempHome.h"

namespace {

class GameDataCacheTest : public ::testing::Test {
protected:
    // The registry and the supported versions are process-wide state, so they are reset around
    // each test. The 7s are markers that let a test tell whether InitForGame wrote the set values.
    void SetUp() override
    {
        ResetDataTypeRegistryForTesting();
        CLCache::Versions() = CLCache::SupportedVersions{};
        CLCache::Versions().gameLanguage = 7;
        CLCache::Versions().gameGlobal = 7;
    }
    void TearDown() override
    {
        ResetDataTypeRegistryForTesting();
        CLCache::Versions() = CLCache::SupportedVersions{};
    }
    // Points the cache at a folder without data files, so opening fails, and what InitForGame did
    // before that point can be observed.
    CLCacheInitParams ParamsInEmptyFolder()
    {
        CLCacheInitParams params;
        params.searchPath = m_home.Path("empty");
        params.readOnly = true;
        return params;
    }
    testsupport::TempHome m_home;
};

TEST_F(GameDataCacheTest, initialisationInstallsTheGamesRegistryAndTheSetValuesFirst)
{
    auto* cache = new GameDataCache();
    ::unsetenv("PROJECT_DAT");
    // The call fails, yet the registry and both set values checked below are in place, which shows
    // they were put in before the attempt to open.
    EXPECT_FALSE(cache->InitForGame(ParamsInEmptyFolder())) << "no data files in the folder";
    EXPECT_NE(dynamic_cast<GameDataTypeRegistry*>(GetInstalledDataTypeRegistry()), nullptr)
        << "the cache's own initialisation keeps the registry it finds";
    EXPECT_EQ(CLCache::Versions().gameLanguage, GameDataCache::kLanguageSetValue);
    EXPECT_EQ(CLCache::Versions().gameGlobal, GameDataCache::kPortalAndRegionSetValue);
    cache->Release();
}

TEST_F(GameDataCacheTest, aRegistryInstalledAlreadyRefusesTheGamesAndTheCacheStaysClosed)
{
    // With the engine's registry already in, InitForGame must give up before it writes anything:
    // the registry pointer stays the same and the language version is still the 7 from SetUp.
    auto* engine = new EngineDataTypeRegistry();
    ASSERT_TRUE(InstallDataTypeRegistry(engine));
    auto* cache = new GameDataCache();
    EXPECT_FALSE(cache->InitForGame(ParamsInEmptyFolder()));
    EXPECT_EQ(GetInstalledDataTypeRegistry(), engine);
    EXPECT_EQ(CLCache::Versions().gameLanguage, 7) << "nothing set when refused";
    cache->Release();
}

TEST_F(GameDataCacheTest, theGamesRegistryMapsDataIdsAsTheEnginesDoes)
{
    GameDataTypeRegistry game;
    EngineDataTypeRegistry engine;
    // The ids include both ends of the range, 0 and all ones, so ids at the edges have to agree
    // between the two registries as well.
    for (DID did : {0x00000000u, 0x01000001u, 0x05000010u, 0x0E000001u, 0x78000000u, 0xFFFFFFFFu})
        EXPECT_EQ(game.TypeOfDID(did), engine.TypeOfDID(did)) << std::hex << did;
    EXPECT_EQ(game.ReservedQuery(5), 0u);
    EXPECT_FALSE(game.ReservedCheck1(1, 2));
    EXPECT_FALSE(game.ReservedCheck2(1, 2));
}

TEST_F(GameDataCacheTest, theCacheClassIdMakesTheGamesCacheOnceItsFactoryIsFiled)
{
    // Starting from an empty registry means the factory filed on the next line is the one that
    // makes the object. The reset at the end keeps it from reaching other tests.
    ServiceRegistry::ResetForTesting();
    RegisterGameDataCacheClassFactory();
    void* made = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(CLSID_CLCache, IID_CLCache, nullptr, &made), S_OK);
    // The object comes back as a void pointer for the CLCache interface, so it must be cast to
    // exactly that type first; the dynamic cast can then check the real class.
    auto* cache = static_cast<CLCache*>(made);
    EXPECT_NE(dynamic_cast<GameDataCache*>(cache), nullptr);
    cache->Release();
    ServiceRegistry::ResetForTesting();
}

} // namespace
