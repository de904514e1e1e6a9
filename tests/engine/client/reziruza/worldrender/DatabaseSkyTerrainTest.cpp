// The landblocks' sky and weather codes from the database: a block's code is the byte its
// attribute table keeps under the second word of its region's environment table, and a code's
// sky modifier is the body of its enabled record.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/client/reziruza/worldrender/Sky.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/RegionTestSupport.h"

namespace {

constexpr DID kSkyRegion = 0x52000001;
constexpr DID kCodeTable = 0x17000001;
constexpr std::uint32_t kCodeLayer = 7;

class DatabaseSkyTerrainTest : public regiontest::RegionWorld {
protected:
    void SetUp() override
    {
        SetUpRegions({{1, kSkyRegion}});
        RegisterTypeCache(new DBTypeCache(&EnvironmentTable::Create, EnvironmentTable::kDataType));
        RegisterTypeCache(new DBTypeCache(&BlockAttributeTable::Create, BlockAttributeTable::kDataType));
        auto* region = new Region();
        region->SetDID(kSkyRegion);
        region->descMaps[Region::kEnvironmentSlot].Insert(0u, kCodeTable);
        PutRegion(region);
        // Code 2 rains under a dimmer light; code 3's record is switched off.
        EnvironmentRecord rain;
        rain.key = 2;
        rain.body.layers[SkyModifier::LightIntensity].mode = 7;
        rain.body.light.intensity2 = 0.5f;
        rain.body.range.value2 = 300.0f;
        rain.body.flag = true;
        rain.body.trailing = 1;
        EnvironmentRecord off;
        off.key = 3;
        off.body.range.enabled = 0;
        store.Put(kCodeTable, dbtest::WriteEnvironmentTable(kCodeTable, 0, kCodeLayer, {rain, off}, nullptr));
        // Blocks (4, 5), (4, 6) and (5, 6) have code 2, block (5, 5) code 3; block (6, 5) keeps
        // other attributes only.
        for (const auto& [x, y, code] : {std::tuple{4u, 5u, 2}, std::tuple{5u, 5u, 3}, std::tuple{4u, 6u, 2},
                                         std::tuple{5u, 6u, 2}, std::tuple{6u, 5u, -1}}) {
            auto* table = new BlockAttributeTable();
            table->SetDID(0x80110000u | (x << 8) | y);
            if (code >= 0) table->attributes.Insert(kCodeLayer, static_cast<std::uint8_t>(code));
            table->attributes.Insert(kCodeLayer + 1, static_cast<std::uint8_t>(9));
            store.Put(table->GetDID(), dbtest::WriteObject(*table));
            table->Release();
        }
    }
};

TEST_F(DatabaseSkyTerrainTest, aBlocksCodeShouldComeFromItsAttributeTableUnderTheEnvironmentTablesSecondWord)
{
    SkyTerrainSource& terrain = GetDatabaseSkyTerrain();
    std::uint32_t code = 0;
    ASSERT_TRUE(terrain.GetTerrainType(1, 4, 5, code));
    EXPECT_EQ(code, 2u);
    ASSERT_TRUE(terrain.GetTerrainType(1, 5, 5, code));
    EXPECT_EQ(code, 3u);
    // No code in the block's table, no table at all, no such region or block.
    EXPECT_FALSE(terrain.GetTerrainType(1, 6, 5, code));
    EXPECT_FALSE(terrain.GetTerrainType(1, 7, 5, code));
    EXPECT_FALSE(terrain.GetTerrainType(2, 4, 5, code));
    EXPECT_FALSE(terrain.GetTerrainType(1, 256, 5, code));
}

TEST_F(DatabaseSkyTerrainTest, anEnabledRecordShouldGiveItsBodyAsTheSkyModifierAndOthersNone)
{
    SkyTerrainSource& terrain = GetDatabaseSkyTerrain();
    const SkyModifier* rain = terrain.FindSkyModifier(1, 2);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->ops[SkyModifier::LightIntensity].operation, 7u);
    EXPECT_EQ(rain->ops[SkyModifier::Fog].operation, 3u);
    EXPECT_FLOAT_EQ(rain->base.lightIntensity, 0.5f);
    EXPECT_FLOAT_EQ(rain->fog.fogFar, 300.0f);
    EXPECT_TRUE(rain->weatherOn);
    EXPECT_EQ(rain->weatherKind, 1u);
    EXPECT_EQ(terrain.FindSkyModifier(1, 3), nullptr) << "a switched-off record";
    EXPECT_EQ(terrain.FindSkyModifier(1, 4), nullptr) << "no record and no default";
    EXPECT_EQ(terrain.FindSkyModifier(2, 2), nullptr) << "no table";
    // Through the terrain sky state: three rainy corners and a switched-off one around the
    // observer at the first corner, which gets the rain's dimmer light and its rain.
    TerrainSkyState state(&terrain);
    state.SetBase(SkyBaseBlock{}, SkyFogBlock{}, Vec3{0.0f, 0.0f, -1.0f});
    Position observer;
    observer.SetOutside(1, 4, 5, 0);
    observer.SetOffset(Vec3{0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(state.Update(observer));
    EXPECT_TRUE(state.HasCornerModifiers());
    EXPECT_FALSE(state.HasUniformCorners());
    EXPECT_FLOAT_EQ(state.Current().lightIntensity, 0.5f);
    EXPECT_TRUE(state.Current().weatherOn);
}

} // namespace
