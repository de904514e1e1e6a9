// The program's block preparation over the test world's data set, as the landscape loader runs
// it for each block it asks for: besides the block's own records it names what the block's
// scene needs, the textures of the terrain types its cells are drawn with and the entity its
// water makes, so the loader has them in before the block is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/terrain/DatabaseTerrainTables.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "game/client/program/world/WorldManagerServices.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"
#include "support/TempHome.h"

namespace {

using namespace testworld::content;

class TestWorldBlockPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        // Region descriptions another data set of this process left behind are not this one's.
        ResetRegionCacheForTesting();
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        // The data types and the terrain tables' source the client's start-up gives the loader.
        RegisterRegionDataTypes();
        RegisterLandscapeTerrainTypeTable();
        std::filesystem::create_directories(m_home.Path("data"));
        ASSERT_TRUE(clcachetest::BuildClientSet(m_home.Path("data"), testworld::TestWorldLayout()));
        m_cache = new CLCache(&m_services);
        ASSERT_TRUE(m_cache->Init(clcachetest::ParamsFor(m_home.Path("data"), 2)));
        InstallDatabaseTerrainTables();
    }
    void TearDown() override
    {
        UninstallDatabaseTerrainTables();
        if (m_cache != nullptr) m_cache->Release();
        ResetRegionCacheForTesting();
        ServiceRegistry::ResetForTesting();
    }

    testsupport::TempHome m_home;
    clcachetest::RecordingServices m_services;
    CLCache* m_cache = nullptr;
};

TEST_F(TestWorldBlockPreparation, eachBlockShouldNameItsTerrainTexturesAndThePondsBlockItsWatersEntity)
{
    const std::unique_ptr<WorldDataCache> program = MakeProgramWorldDataCache();
    const auto asks = [&program](const CellLocation& block, DID did) {
        std::vector<DataID> asked;
        program->PrepareBlock(block, asked);
        return std::any_of(asked.begin(), asked.end(), [did](const DataID& id) { return id.did == did; });
    };
    const CellLocation pond = testworld::PlayerBlock();
    EXPECT_TRUE(asks(pond, kPondObject.description)) << "the pond's block names its water's entity";
    bool grass = false, rock = false, dryWater = false;
    for (std::uint8_t x = kFirstBlockX; x < kFirstBlockX + kBlocksAcross; ++x)
        for (std::uint8_t y = kFirstBlockY; y < kFirstBlockY + kBlocksAcross; ++y) {
            const CellLocation block = integrationtest::Block(x, y);
            grass = grass || asks(block, kGrassTexture);
            rock = rock || asks(block, kRockTexture);
            if (x != pond.blockX || y != pond.blockY) dryWater = dryWater || asks(block, kPondObject.description);
        }
    EXPECT_TRUE(grass);
    EXPECT_TRUE(rock);
    EXPECT_FALSE(dryWater) << "a block of dry ground has no water entity";
}

} // namespace
