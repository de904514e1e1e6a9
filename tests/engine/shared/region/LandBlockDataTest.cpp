// Landblock data: the stored form in its "LBDA" versions (bytes laid out from the format
// description), exact grid sizes, edits, heights across borders, normals, scenes, water and
// the cell-attribute queries.
#include "engine/shared/region/LandBlockData.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/WaterDesc.h"

namespace {

using namespace regiontest;

// Paired with a version number in each Read and Write, this tag decides which parts the stored
// form can hold.
constexpr std::uint32_t kLbda = LandBlockData::kVersionTag;

// Little-endian byte builder for stored forms laid out by hand.
struct ByteBuilder {
    Bytes bytes;
    ByteBuilder& U8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0x0102 becomes 02 01. U32 builds on this by sending its low half first.
    ByteBuilder& U16(std::uint16_t v) { return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8)); }
    ByteBuilder& U32(std::uint32_t v)
    {
        return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Appends the bytes exactly as written, without swapping, so numbers given here must already
    // be little-endian.
    ByteBuilder& Hex(const char* hex)
    {
        const Bytes b = HexBytes(hex);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
};

// Samples and terrain words hold their own index, so a value read from the wrong place shows which
// element it came from. Vertex (x, y) sits at x * 33 + y. The caller releases the block.
LandBlockData* BlockLandData(DID did = 0x80010203)
{
    auto* block = new LandBlockData();
    block->SetDID(did);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        block->primaryHeights.samples[i] = static_cast<std::uint16_t>(i);
    for (std::uint32_t i = 0; i < kTerrainGridSize; ++i)
        block->terrainWords[i] = i;
    block->vertexFlags[5] = 0x81;
    block->lbiDataID = 0x80210203;
    return block;
}

// Version 6: one used batch, no indices, a full cell grid, a primary tree and one box.
Bytes StoredV6()
{
    ByteBuilder b;
    // These three words fill 12 bytes, which puts the height count at offset 12. The damage test
    // further down counts its offsets from here, so a change in this layout must be carried over
    // there.
    b.U32(0x80010203).U32(0x80210203).U32(0);
    b.U32(kHeightGridSize);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        b.U16(static_cast<std::uint16_t>(i));
    b.U8(0); // no secondary surface (and so no byte for its tree)
    b.U32(kHeightGridSize);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        b.U8(i == 5 ? 0x81 : 0);
    b.U32(kTerrainGridSize);
    for (std::uint32_t i = 0; i < kTerrainGridSize; ++i)
        b.U32(i);
    b.U32(1).U32(7).U32(0x06000001).U8(0).U16(0).U16(2).U16(0).U16(4); // one batch (17 bytes)
    b.U8(0);                                                           // no indices
    // The count is packed: a set top bit in the first byte means a second byte follows, so 84 00
    // is 0x0400 = 1,024.
    b.Hex("84 00");                                                    // 1,024 cell attributes
    for (std::uint32_t i = 0; i < kCellAttributeCount; ++i)
        b.U16(static_cast<std::uint16_t>(i & 3));
    b.U8(1).U32(3).Hex("AA BB CC"); // the primary tree
    // One presence byte, one count, then the two corners (1, 2, 3) and (4, 5, 6) as little-endian
    // floats.
    b.U8(1).U32(1).Hex("0000803F 00000040 00004040 00008040 0000A040 0000C040");
    return b.bytes;
}

TEST(LandBlockData, writesAndReadsTheVersion6Form)
{
    dbtest::EnsureEngineRegistry();
    LandBlockData* block = BlockLandData();
    // The members follow the stored order of the 17 bytes in StoredV6; the 2 is the triangle
    // count.
    block->primaryLayer.batches.push_back(LayerBatch{7, 0x06000001, false, 0, 2, 0, 4});
    for (std::uint32_t i = 0; i < kCellAttributeCount; ++i)
        block->primaryLayer.cellAttributes.push_back(static_cast<std::uint16_t>(i & 3));
    block->primaryCollisionTree = std::make_unique<CollisionTreeHolder>(
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    block->boxList = std::make_unique<std::vector<TerrainBox>>();
    block->boxList->push_back({Vec3(1, 2, 3), Vec3(4, 5, 6)});
    bool failed = true;
    EXPECT_BYTES_EQ(StoredV6(), Write(*block, {{kLbda, 6}}, &failed));
    EXPECT_FALSE(failed);
    auto* back = new LandBlockData();
    // Reads the bytes laid out by hand, not the ones just written, so a mistake shared by writer
    // and reader cannot cancel itself out.
    ASSERT_TRUE(Read(StoredV6(), *back, {{kLbda, 6}}));
    EXPECT_EQ(back->location.region, 1);
    EXPECT_EQ(back->location.blockX, 2);
    EXPECT_EQ(back->location.blockY, 3);
    ASSERT_NE(back->boxList, nullptr);
    EXPECT_FLOAT_EQ((*back->boxList)[0].high.z, 6.0f);
    ASSERT_NE(back->primaryCollisionTree, nullptr);
    EXPECT_EQ(back->primaryCollisionTree->GetTree()->size(), 3u);
    EXPECT_EQ(back->primaryLayer.batches[0].triangleCount, 2u);
    DataIDSet set;
    back->CollectDependencies(set);
    // The block reports its instance data and its batch's data ID as dependencies, though neither
    // object is loaded here.
    EXPECT_TRUE(set.Contains(DataID(0x80210203, 46)));
    EXPECT_TRUE(set.Contains(DataID(0x06000001, 0)));
    block->Release();
    back->Release();
}

// The secondary surface carries its tree's presence byte with it: heights, then the byte,
// then the tree; a block without the surface stores one zero byte for both.
TEST(LandBlockData, theSecondaryTreeByteBelongsToTheSecondarySurface)
{
    dbtest::EnsureEngineRegistry();
    LandBlockData* block = BlockLandData();
    block->hasSecondarySurface = true;
    block->secondaryHeights.samples.assign(kHeightGridSize, 0x0102);
    block->secondaryCollisionTree = std::make_unique<CollisionTreeHolder>(
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0xDD, 0xEE}));
    bool failed = true;
    const Bytes written = Write(*block, {{kLbda, 5}}, &failed);
    EXPECT_FALSE(failed);
    ByteBuilder expected;
    // Only the start of the form, up to the end of the secondary tree, is laid out. What follows
    // it is not compared byte for byte.
    expected.U32(0x80010203).U32(0x80210203).U32(0).U32(kHeightGridSize);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        expected.U16(static_cast<std::uint16_t>(i));
    expected.U8(1).U32(kHeightGridSize);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        expected.U16(0x0102);
    expected.U8(1).U32(2).Hex("DD EE");
    // Makes sure the slice below stays inside the written bytes.
    ASSERT_GE(written.size(), expected.bytes.size());
    EXPECT_BYTES_EQ(expected.bytes, Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(expected.bytes.size())));
    auto* back = new LandBlockData();
    ASSERT_TRUE(Read(written, *back, {{kLbda, 5}}));
    ASSERT_NE(back->secondaryCollisionTree, nullptr);
    EXPECT_EQ(back->secondaryCollisionTree->GetTree()->size(), 2u);
    // The flags are stored after the secondary tree, so this value is right only if the reader
    // consumed exactly the tree's bytes.
    EXPECT_EQ(back->vertexFlags[5], 0x81);

    // Without the surface a left-over tree is neither written nor kept by a reader.
    block->hasSecondarySurface = false;
    const Bytes without = Write(*block, {{kLbda, 5}}, &failed);
    EXPECT_FALSE(failed);
    // 12 bytes of header, 4 of count and 2 * 1,089 of heights put the presence byte at offset
    // 2,194.
    EXPECT_EQ(without[16 + 2 * kHeightGridSize], 0u);
    EXPECT_EQ(without[16 + 2 * kHeightGridSize + 1 + 4 + 5], 0x81); // the vertex flags follow at once
    // back still holds the surface and tree from the first read. Reading into a used object must
    // reset both, not just skip them.
    ASSERT_TRUE(Read(without, *back, {{kLbda, 5}}));
    EXPECT_FALSE(back->HasSecondarySurface());
    EXPECT_EQ(back->secondaryCollisionTree, nullptr);
    EXPECT_EQ(back->vertexFlags[5], 0x81);
    block->Release();
    back->Release();
}

TEST(LandBlockData, olderVersionsCannotHoldNewerParts)
{
    dbtest::EnsureEngineRegistry();
    LandBlockData* block = BlockLandData();
    block->hasSecondarySurface = true;
    block->secondaryHeights.samples.assign(kHeightGridSize, 1);
    bool failed = false;
    // A part the version cannot hold makes the write fail instead of being dropped silently.
    Write(*block, {{kLbda, 4}}, &failed);
    EXPECT_TRUE(failed);
    const Bytes v5 = Write(*block, {{kLbda, 5}}, &failed);
    EXPECT_FALSE(failed);
    auto* back = new LandBlockData();
    ASSERT_TRUE(Read(v5, *back, {{kLbda, 5}}));
    EXPECT_TRUE(back->HasSecondarySurface());
    // Clears the newer part before the next step, so that each failing write has one cause: the
    // tree for version 3, the indices for version 2.
    block->hasSecondarySurface = false;
    // The holder has no tree in it, yet its mere presence is enough to make version 3 unusable.
    block->primaryCollisionTree = std::make_unique<CollisionTreeHolder>();
    Write(*block, {{kLbda, 3}}, &failed);
    EXPECT_TRUE(failed);
    block->primaryCollisionTree.reset();
    block->primaryLayer.indices = {1, 2, 3};
    Write(*block, {{kLbda, 2}}, &failed);
    EXPECT_TRUE(failed);
    // A version-4 reader takes no secondary surface and leaves the secondary layer empty.
    block->primaryLayer.indices.clear();
    const Bytes v4 = Write(*block, {{kLbda, 4}}, &failed);
    EXPECT_FALSE(failed);
    // back still has the secondary surface from the version 5 read, so this also checks that an
    // older form resets it.
    ASSERT_TRUE(Read(v4, *back, {{kLbda, 4}}));
    EXPECT_FALSE(back->HasSecondarySurface());
    EXPECT_TRUE(back->secondaryLayer.IsEmpty());
    block->Release();
    back->Release();
}

TEST(LandBlockData, gridsOfAnyOtherSizeAreRefused)
{
    // Offsets of the four counts in StoredV6, each the previous offset plus the parts between: 12,
    // 2,195, 3,288 and 4,470. The 17 is the single layer batch.
    const std::size_t heightCount = 12, flagCount = 12 + 4 + 2 * kHeightGridSize + 1;
    const std::size_t wordCount = flagCount + 4 + kHeightGridSize;
    const std::size_t cellCount = wordCount + 4 + 4 * kTerrainGridSize + 4 + 17 + 1;
    const struct {
        std::size_t offset;
        Bytes value;
    } damages[] = {
        {heightCount, HexBytes("40040000")}, // 1,088 heights
        {flagCount, HexBytes("42040000")},   // 1,090 flags
        {wordCount, HexBytes("20010000")},   // 288 terrain words
        {cellCount, HexBytes("83E8")},       // 1,000 cell attributes
    };
    // Only the count is overwritten and the data behind it stays. The new counts are all smaller
    // than the right ones, so the bytes would suffice and the exact size is what refuses them.
    for (const auto& d : damages) {
        Bytes bytes = StoredV6();
        std::copy(d.value.begin(), d.value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(d.offset));
        auto* block = new LandBlockData();
        EXPECT_FALSE(Read(bytes, *block, {{kLbda, 6}})) << d.offset;
        block->Release();
    }
    // The undamaged bytes must still read, which ties the refusals above to the changed counts.
    auto* block = new LandBlockData();
    EXPECT_TRUE(Read(StoredV6(), *block, {{kLbda, 6}}));
    block->Release();
}

TEST(LandBlockData, editsReplaceTheirBitsOrRefuseTheValue)
{
    LandBlockData* block = BlockLandData();
    // Terrain words are indexed x * 17 + y. The upper 12 bits are set beforehand to show that the
    // edits leave them alone.
    block->terrainWords[1 * 17 + 2] = 0xFFF00000;
    EXPECT_TRUE(block->SetTerrainType(1, 2, 0x12));
    EXPECT_TRUE(block->SetSceneIndex(1, 2, 0x7F));
    EXPECT_TRUE(block->SetEncounterIndex(1, 2, 0x1F));
    // The type fills the low 8 bits with 0x12. The scene index (7 bits) and encounter index (5
    // bits) fill the next 12 with ones.
    EXPECT_EQ(block->terrainWords[1 * 17 + 2], 0xFFFFFF12u);
    // 256, 128 and 32 are the first values too wide for their 8, 7 and 5 bits. They are refused,
    // not cut down, as is a vertex index of 17 on a grid that ends at 16.
    EXPECT_FALSE(block->SetTerrainType(1, 2, 256));
    EXPECT_FALSE(block->SetSceneIndex(1, 2, 128));
    EXPECT_FALSE(block->SetEncounterIndex(1, 2, 32));
    EXPECT_FALSE(block->SetTerrainType(17, 0, 1));
    block->derivedReady = block->scenesReady = block->hasWater = true;
    block->InvalidateDerived();
    EXPECT_FALSE(block->derivedReady || block->scenesReady);
    // Water does not count as derived data here, so its flag survives the invalidation.
    EXPECT_TRUE(block->hasWater);
    block->Release();
}

TEST(LandBlockData, theSceneHashMatchesTheFormula)
{
    // At (0, 0) only the last constant remains: 0 - 0x39B625FB wraps to 0xC649DA05, and its upper
    // half is 0xC649.
    EXPECT_FLOAT_EQ(TerrainSceneFraction(0, 0), static_cast<float>(0xC649) / 65536.0f);
    const std::uint32_t gx = 37, gy = 91;
    // The arithmetic depends on unsigned 32-bit wrap-around. The shift leaves 16 bits, so the
    // fraction is always at least 0 and below 1.
    const std::uint32_t h = (gy * (0x019A266Fu * gy * gx * gx - 0x4A6506DBu) - 0x6B3C5F11u * gx - 0x39B625FBu) >> 16;
    EXPECT_FLOAT_EQ(TerrainSceneFraction(gx, gy), static_cast<float>(h) / 65536.0f);
}

TEST(LandBlockData, levelGroundNormalsPointUpAndDown)
{
    dbtest::EnsureEngineRegistry();
    LandBlockData* block = BlockLandData();
    block->primaryHeights.samples.assign(kHeightGridSize, 1000);
    block->vertexFlags.assign(kHeightGridSize, 0);
    block->hasSecondarySurface = true;
    block->secondaryHeights.samples.assign(kHeightGridSize, 500);
    Vec3 n;
    // The result is the number of triangles that meet at the vertex. With all diagonals clear, two
    // of the four cells around it add two triangles and two add one, which makes 6.
    EXPECT_EQ(block->GetVertexNormal(5, 5, 5.0f, false, n), 6u);
    EXPECT_FLOAT_EQ(n.z, 1.0f);
    // The secondary surface faces down, so its normal on level ground is the mirror image of the
    // primary one.
    EXPECT_EQ(block->GetVertexNormal(5, 5, 5.0f, true, n), 6u);
    EXPECT_FLOAT_EQ(n.z, -1.0f);
    // Cells (x−1, y−1) and (x, y) with the diagonal set: eight triangles.
    block->vertexFlags[4 * 33 + 4] = 0x80;
    block->vertexFlags[5 * 33 + 5] = 0x80;
    EXPECT_EQ(block->GetVertexNormal(5, 5, 5.0f, false, n), 8u);
    ASSERT_TRUE(block->ComputeNormals(false));
    EXPECT_FLOAT_EQ(block->primaryNormals[10 * 33 + 10].z, 1.0f);
    block->Release();
}

TEST(LandBlockData, heightsClampTheirIndices)
{
    LandBlockData* block = BlockLandData();
    EXPECT_FLOAT_EQ(block->GetHeight(0, 32, 32), HeightOfSample(kHeightGridSize - 1));
    // -1 does not become 0: it ends at 32, like any index past the end. A clamp to 0 would give
    // sample 32 * 33 = 1,056 instead of 1,088.
    EXPECT_FLOAT_EQ(block->GetHeight(0, 40, -1), HeightOfSample(kHeightGridSize - 1));
    EXPECT_FLOAT_EQ(HeightOfSample(65535), 2000.0f);
    block->Release();
}

// A region with a water description, its blocks' attribute tables, and neighbour blocks.
class TerrainWorldTest : public RegionWorld {
protected:
    static constexpr DID kRegion = 0x0F000001, kWater = 0x16000001;

    void SetUp() override
    {
        // Region number 1 leads to this region object, which names the water description and the
        // cell attribute table the block code asks for.
        SetUpRegions({{1, kRegion}});
        RegisterTypeCache(new DBTypeCache(&WaterDesc::Create, WaterDesc::kDataType));
        RegisterTypeCache(new DBTypeCache(&BlockAttributeTable::Create, BlockAttributeTable::kDataType));
        RegisterTypeCache(new DBTypeCache(&LandBlockData::Create, LandBlockData::kDataType));
        auto* region = new Region();
        region->SetDID(kRegion);
        region->descMaps[Region::kWaterDescSlot].Insert(0u, kWater);
        region->cellAttributeTable = 0x35000001;
        PutRegion(region);
        auto* water = new WaterDesc();
        water->SetDID(kWater);
        // These two numbers are keys into the block's attribute table. Below, key 11 holds the
        // height value 255 and key 12 holds 1, which selects the type with typeId 1.
        water->heightLayerKey = 11;
        water->typeLayerKey = 12;
        auto type = std::make_unique<WaterType>();
        type->typeId = 1;
        type->dataIds[5] = 0x0100000F;
        water->types.push_back(std::move(type));
        store.Put(kWater, dbtest::WriteObject(*water, 38));
        water->Release();
        auto* attributes = new BlockAttributeTable();
        // The attribute table of region 1, block (2, 3). Block (2, 4) gets none, which the test on
        // missing descriptions relies on.
        attributes->SetDID(0x80110203);
        attributes->attributes.Insert(11u, std::uint8_t{255});
        attributes->attributes.Insert(12u, std::uint8_t{1});
        store.Put(attributes->GetDID(), dbtest::WriteObject(*attributes));
        attributes->Release();
        // The western neighbour (1, 3): vertex 31 of each row holds 31 * 33 + y.
        LandBlockData* west = BlockLandData(0x80010103);
        store.Put(west->GetDID(), dbtest::WriteObject(*west, 38));
        west->Release();
    }
    void TearDown() override
    {
        // The tests register a local table source, so the pointer is cleared here, before the rest
        // of the world is torn down.
        SetTerrainTableSource(nullptr);
        RegionWorld::TearDown();
    }
};

TEST_F(TerrainWorldTest, heightsPastTheBorderComeFromTheNeighbour)
{
    LandBlockData* block = BlockLandData();
    float h = -1.0f;
    // Column 32 of the western block is the shared border, so x = -1 is its column 31: sample 31 *
    // 33 + 4 = 1,027.
    ASSERT_TRUE(block->GetVertexHeight(-1, 4, false, h));
    EXPECT_FLOAT_EQ(h, HeightOfSample(31 * 33 + 4));
    // Column 32 still belongs to the block itself, so no neighbour is needed for it.
    ASSERT_TRUE(block->GetVertexHeight(32, 4, false, h));
    EXPECT_FLOAT_EQ(h, HeightOfSample(32 * 33 + 4));
    EXPECT_FALSE(block->GetVertexHeight(33, 4, false, h)); // no eastern neighbour
    // A failed lookup sets the height to 0 and does not leave the old value standing.
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FALSE(block->GetVertexHeight(-1, 4, true, h));    // the neighbour has no secondary surface
    EXPECT_TRUE(block->GetCellDiagonalAcross(40, 4, false)); // missing neighbour
    block->Release();
}

TEST_F(TerrainWorldTest, waterNeedsALevelAboveTheLowestHeight)
{
    for (const std::uint16_t lowest : {std::uint16_t{0}, std::uint16_t{32767}}) {
        LandBlockData* block = BlockLandData();
        block->primaryHeights.samples.assign(kHeightGridSize, 40000);
        // A single low vertex among heights of 40000 is enough to give the block water.
        block->primaryHeights.samples[7] = lowest; // 32767 is 999.98 units: below the level
        ASSERT_TRUE(block->PrepareDerivedData());
        EXPECT_TRUE(block->hasWater);
        float plane[4];
        EXPECT_TRUE(block->GetWaterPlane(plane));
        // The plane is stored with the negated level as its last term, so -1000 stands for water
        // at 1000 units.
        EXPECT_FLOAT_EQ(plane[3], -1000.0f);
        EXPECT_EQ(block->waterDataIDs[5], 0x0100000Fu);
        EXPECT_TRUE(block->passable);
        block->Release();
    }
    LandBlockData* high = BlockLandData();
    high->primaryHeights.samples.assign(kHeightGridSize, 65535);
    high->primaryHeights.samples[0] = 32768; // exactly 1000.0 units: no water
    // Success means the water question was answered, not that there is water. The level must lie
    // strictly above the lowest height, so equal heights give none.
    ASSERT_TRUE(high->ComputeWater());
    EXPECT_FALSE(high->hasWater);
    high->Release();
}

TEST_F(TerrainWorldTest, missingDescriptionsLeaveTheDefaults)
{
    LandBlockData* block = BlockLandData(0x80010204); // no attribute table for (2, 4)
    EXPECT_FALSE(block->ComputeWater());
    EXPECT_FALSE(block->waterReady);
    block->ComputeScenes(); // the region names no terrain description
    EXPECT_FALSE(block->scenesReady);
    // The scene list still gets its full size, filled with invalid IDs, so it can be indexed even
    // though no scenes were computed.
    EXPECT_EQ(block->scenes, std::vector<DID>(kTerrainGridSize, InvalidDID));
    block->Release();
}

// Counts the rows asked for; attribute 2 is a cell that forbids placement.
class FakeTables : public TerrainTableSource {
public:
    // The returned data ID carries the key in its low digits, so a test can tell which attribute
    // was looked up: key 2 gives 0x0D000002.
    bool FindCellAttributeRow(DID, std::uint32_t key, bool& found, CellAttributeRow& row) override
    {
        ++asked;
        found = key != 0;
        row.permit = key != 2;
        row.cellDID = 0x0D000000 | key;
        return true;
    }
    bool GetEncounterAttributeIndex(DID, std::uint32_t&) override { return false; }
    bool PickEncounter(DID, std::uint32_t, std::uint32_t, std::uint32_t, bool, std::uint32_t, DID&) override
    {
        return false;
    }
    int asked = 0;
};

TEST_F(TerrainWorldTest, cellAttributesAnswerDataIDsAndClearAreas)
{
    FakeTables tables;
    SetTerrainTableSource(&tables);
    LandBlockData* block = BlockLandData();
    block->primaryLayer.cellAttributes.assign(kCellAttributeCount, 1);
    // Cell attributes run row by row, y * 32 + x, unlike the vertices with x * 33 + y. This is
    // cell (4, 3), where the point (22, 17) falls with cells 5 units wide.
    block->primaryLayer.cellAttributes[3 * 32 + 4] = 2;
    DID did = InvalidDID;
    EXPECT_TRUE(block->GetCellAttributeDataID(Vec3(22.0f, 17.0f, 0), did));
    EXPECT_EQ(did, 0x0D000002u);
    // 160 / 5 is 32, one past the last cell.
    EXPECT_FALSE(block->GetCellAttributeDataID(Vec3(160.0f, 1.0f, 0), did));
    // Truncation comes before the sign test: less than a cell (5 units) below zero reads cell 0.
    const struct {
        // -4.9 / 5 truncates to 0 and is answered, while -5.0 / 5 gives -1 and is refused. The
        // huge values do not fit an integer, so they must be turned away before any conversion.
        float x, y;
        bool answered;
    } edges[] = {{-0.1f, 1.0f, true}, {-4.9f, -4.9f, true}, {-5.0f, 1.0f, false}, {1.0f, -5.1f, false},
                 {159.9f, 1.0f, true}, {1e30f, 1.0f, false}, {-1e30f, 1.0f, false}};
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
        // An arbitrary start value shows that a refused query still overwrites the output with the
        // invalid ID.
        did = 0x12345678;
        EXPECT_EQ(block->GetCellAttributeDataID(Vec3(e.x, e.y, 0), did), e.answered);
        EXPECT_EQ(did, e.answered ? 0x0D000001u : InvalidDID);
    }
    // Radius 0 at a cell's centre touches the cell and its four edge neighbours.
    tables.asked = 0;
    EXPECT_TRUE(block->IsAreaClear(Vec3(52.5f, 52.5f, 0), 0.0f));
    // 52.5 is the middle of cell 10 on both axes. Each touched cell is looked up once, and none
    // forbids placement, so all five are asked.
    EXPECT_EQ(tables.asked, 5);
    EXPECT_FALSE(block->IsAreaClear(Vec3(22.5f, 17.5f, 0), 0.0f));
    EXPECT_FALSE(block->IsAreaClear(Vec3(27.5f, 17.5f, 0), 0.0f)); // its edge neighbour (5, 3)
    EXPECT_TRUE(block->IsAreaClear(Vec3(27.5f, 22.5f, 0), 0.0f));  // the diagonal (5, 4) is not touched
    block->primaryLayer.cellAttributes.clear();
    // A block without cell attributes restricts nothing, even where the forbidden cell used to be
    // and with a radius of two cells.
    EXPECT_TRUE(block->IsAreaClear(Vec3(22.5f, 17.5f, 0), 10.0f));
    block->Release();
}

} // namespace
