// Terrain and water descriptors: golden stored forms, lookups with their fallbacks, and the
// terrain's scene choice through a region's scene table.
#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"

namespace {

using namespace regiontest;

// Default terrain "Any" (index 0, no scenes); terrain "Grass" index 4 with a default scene 90
// and scene index 2 -> scene 5.
const char* const kTerrain = "0100001C 11000000"
                             "01 03416E79 00000000 00000000 3333333F 00 00000000"
                             "01000000"
                             "05 4772617373 0A000000 04000000 0000803F 01 5A000000 00000000 01000000 05000000 02000000";

TEST(TerrainDesc, readsAndWritesTheGoldenForm)
{
    auto* desc = new TerrainDesc();
    ASSERT_TRUE(Read(HexBytes(kTerrain), *desc));
    EXPECT_EQ(desc->headerWord, 0x11u);
    EXPECT_STREQ(desc->GetTerrainName(4).CStr(), "Grass");
    // Type 9 is not listed, so the default terrain answers. The same rule works one level down:
    // scene index 3 is not listed for Grass, and its default scene 90 (0x5A) answers.
    EXPECT_STREQ(desc->GetTerrainName(9).CStr(), "Any");
    const TerrainEntry* grass = desc->FindTerrain(4);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->GetSceneID(2), 5u);
    EXPECT_EQ(grass->GetSceneID(3), 0x5Au);
    // The default terrain has neither scenes nor a default scene, which gives scene id 0.
    EXPECT_EQ(desc->FindTerrain(9)->GetSceneID(2), 0u);
    EXPECT_BYTES_EQ(HexBytes(kTerrain), Write(*desc));
    // Clear also removes the default terrain, so nothing is left to fall back on and the name is
    // empty.
    desc->Clear();
    EXPECT_EQ(desc->FindTerrain(4), nullptr);
    EXPECT_STREQ(desc->GetTerrainName(4).CStr(), "");
    desc->Release();
}

TEST(TerrainDesc, onlyADefaultTerrainAnswersEveryType)
{
    auto* desc = new TerrainDesc();
    ASSERT_TRUE(Read(HexBytes("0100001C 00000000 01 03416E79 00000000 00000000 3333333F 00 00000000 00000000"), *desc));
    for (std::uint32_t type : {0u, 4u, 31u})
        EXPECT_STREQ(desc->GetTerrainName(type).CStr(), "Any");
    desc->Release();
}

TEST(TerrainDesc, damagedFlagsAndCountsAreRefused)
{
    // The cases break the flag for the default terrain, the terrain count and the flag for a
    // terrain's default scene, which must each be 0 or 1 or fit the bytes that follow.
    for (const char* hex : {"0100001C 00000000 02", "0100001C 00000000 00 FFFFFF0F",
                            "0100001C 00000000 01 00 00000000 00000000 3333333F 03"}) {
        auto* desc = new TerrainDesc();
        EXPECT_FALSE(Read(HexBytes(hex), *desc)) << hex;
        desc->Release();
    }
}

// Builds the chain that GetScene follows: region number 2 leads to a region object, whose scene
// slot names the table kScenes, whose bytes lie in the store.
class TerrainSceneTest : public RegionWorld {
protected:
    static constexpr DID kRegion = 0x0F000002, kScenes = 0x4A000001;

    void SetUp() override
    {
        SetUpRegions({{2, kRegion}});
        // The type cache has to be registered before a lookup, since it supplies the function that
        // creates a SceneDesc for the stored bytes.
        RegisterTypeCache(new DBTypeCache(&SceneDesc::Create, SceneDesc::kDataType));
        auto* region = new Region();
        region->SetDID(kRegion);
        region->descMaps[Region::kSceneDescSlot].Insert(0u, kScenes);
        PutRegion(region);
        // Scene 5 with two choices of weight 1, so the running sums are 1 and 2.
        const Bytes scenes =
            HexBytes("00000000 0100004A 01000000 05000000 02000000 01000060 0000803F 01 02000060 0000803F 01");
        store.Put(kScenes, scenes);
    }
};

TEST_F(TerrainSceneTest, getScenePicksThroughTheRegionsSceneTable)
{
    auto* desc = new TerrainDesc();
    ASSERT_TRUE(Read(HexBytes(kTerrain), *desc));
    // Terrain 4 maps scene index 2 to scene 5. There 0.25 · 2 = 0.5 picks the first choice and
    // 0.75 · 2 = 1.5 the second.
    EXPECT_EQ(desc->GetScene(2, 4, 2, 0.25f), 0x60000001u);
    EXPECT_EQ(desc->GetScene(2, 4, 2, 0.75f), 0x60000002u);
    EXPECT_EQ(desc->GetScene(2, 4, 7, 0.25f), InvalidDID); // default scene 90 is not in the table
    EXPECT_EQ(desc->GetScene(2, 9, 2, 0.25f), InvalidDID); // scene id 0
    EXPECT_EQ(desc->GetScene(3, 4, 2, 0.25f), InvalidDID); // no region
    desc->Release();
}

// Default type: no water. Type 2 with six ids and 12.0; type 3 without water.
const char* const kWater = "01000017 01000000 0A000000 0B000000"
                           "01 00000000 01"
                           "02"
                           "02000000 00 01000011 02000011 03000011 04000011 05000011 06000011 00004041"
                           "03000000 01";

TEST(WaterDesc, readsAndWritesTheGoldenForm)
{
    auto* desc = new WaterDesc();
    ASSERT_TRUE(Read(HexBytes(kWater), *desc));
    EXPECT_EQ(desc->typeLayerKey, 0x0Bu);
    EXPECT_TRUE(desc->HasWater(2));
    EXPECT_FALSE(desc->HasWater(3));
    // Type 7 is not listed and takes the default type's answer, which is no water.
    EXPECT_FALSE(desc->HasWater(7));
    EXPECT_EQ(desc->GetDataID6(2), 0x11000006u);
    // A type without water is stored as its id and a flag, with no data ids behind them, so the
    // getters must supply values: InvalidDID for an id and 24.0 for the value.
    EXPECT_EQ(desc->GetDataID1(3), InvalidDID);
    EXPECT_FLOAT_EQ(desc->GetValue(3), 24.0f);
    EXPECT_FLOAT_EQ(desc->GetValue(2), 12.0f);
    EXPECT_BYTES_EQ(HexBytes(kWater), Write(*desc));
    DataIDSet set;
    desc->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x11000003, 0)));
    desc->Clear();
    // With the default type gone as well, the value is 0 and not the 24.0 given for a type without
    // water.
    EXPECT_FLOAT_EQ(desc->GetValue(2), 0.0f);
    desc->Release();
}

TEST(WaterDesc, onlyADefaultTypeAnswersEveryId)
{
    auto* desc = new WaterDesc();
    // The default type carries id 9 itself, yet it must answer for 0 and 100 too, because the list
    // behind it is empty.
    ASSERT_TRUE(Read(HexBytes("01000017 00000000 00000000 00000000 01 09000000 00 01000011 00000000 00000000"
                              "00000000 00000000 00000000 0000803F 00"),
                     *desc));
    for (std::uint32_t id : {0u, 9u, 100u})
        EXPECT_EQ(desc->GetDataID1(id), 0x11000001u);
    desc->Release();
}

TEST(WaterDesc, damagedInputIsRefusedAndEmptiesTheList)
{
    // The first case announces 0x7F types with no bytes behind the count, the second has a type
    // whose flag is 2, and the third a flag of 3 for the default type.
    for (const char* hex :
         {"01000017 00000000 00000000 00000000 00 7F", "01000017 00000000 00000000 00000000 00 01 02000000 02",
          "01000017 00000000 00000000 00000000 03"}) {
        auto* desc = new WaterDesc();
        EXPECT_FALSE(Read(HexBytes(hex), *desc)) << hex;
        // The second case fails in the middle of a type, which must not stay in the list half
        // read.
        EXPECT_TRUE(desc->types.empty());
        desc->Release();
    }
}

} // namespace
