/*
 * Follows distant landscape chunks from block coordinates to finished meshes: the shared index and
 * stitch tables, archive round trips, the renderer's buffers, water quads, the texture table and
 * the height grid. The expected counts come from one layout, a chunk of 3 × 3 blocks with 33 × 33
 * vertices (1089) each. The renderer tests set up FakeLandscapeServices, make a chunk, call Init
 * and then build indices, which may be repeated on the same renderer. Chunks and tables are
 * reference counted, so each test ends with Release instead of delete.
 */
#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "core/serialize/Archive.h"
#include "engine/client/render/landscape/DistantChunkRenderer.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"

using namespace landscapetest;

namespace {

// The caller holds a reference and gives it up with Release.
DistantLandscapeChunk* MakeChunk()
{
    return MakeFlatChunk();
}

// An archive error comes back as an empty slice, so callers test the length to see whether writing
// worked. They go on using the slice after the local archive is gone.
BufferSlice WriteDistant(DBObject& object, std::uint32_t version, std::uint32_t flags = 0)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.SetFlags(flags);
    archive.DeclareVersion(DistantLandscapeChunk::kVersionTag, version);
    object.Serialize(archive);
    return archive.IsInError() ? BufferSlice() : archive.GetWrittenSlice();
}

// The version is declared apart from the bytes, which start with a 4-byte header and then the
// vertex count. The archive's error is returned, so a test can tell E_FAIL from S_OK.
HRESULT Read(DBObject& object, const BufferSlice& bytes, std::uint32_t version)
{
    MemoryArchive archive(bytes);
    archive.DeclareVersion(DistantLandscapeChunk::kVersionTag, version);
    object.Serialize(archive);
    return archive.GetError();
}

// A stream byte of 1 puts a block in stream 0 and a byte of 0 puts it in stream 1. The value
// initialisation leaves the stitch flags at zero, so no edge is stitched unless a test asks for
// it.
DistantBlockStates AllVisible(std::uint8_t level, std::uint8_t streamByte = 1)
{
    DistantBlockStates states{};
    for (DistantBlockState& state : states) {
        state.visible = 1;
        state.secondaryVisible = 1;
        state.stream = streamByte;
        state.level = level;
    }
    return states;
}

std::uint32_t StreamIndices(DistantChunkRenderer& renderer, std::uint32_t stream)
{
    const std::int32_t level = renderer.StreamBatch(stream);
    // A stream without blocks has batch -1. It has to be caught before the cast below, which would
    // turn it into 4294967295.
    if (level < 0) return 0;
    const MeshLod* lod = renderer.GetMesh().DetailLod(static_cast<std::uint32_t>(level));
    return renderer.GetMesh().ElementCount(*lod->batches[0]);
}

} // namespace

TEST(DistantChunkCoordinatesTest, blocksShouldMapToChunksOfThree)
{
    CellLocation corner;
    corner.region = 1;
    corner.blockX = 254;
    corner.blockY = 254;
    std::uint32_t x = 0, y = 0;
    Position origin;
    ASSERT_TRUE(ChunkOfBlock(corner, x, y, origin));
    // 254 / 3 is 84 with remainder 2, and the chunk's origin is block 84 * 3 = 252.
    EXPECT_EQ(x, 84u);
    EXPECT_EQ(y, 84u);
    EXPECT_EQ(origin.blockX, 252);
    EXPECT_EQ(origin.blockY, 252);
    // Block 255 would fall in chunk 85, but the valid chunks on an axis are 0 to 84.
    corner.blockX = 255;
    EXPECT_FALSE(ChunkOfBlock(corner, x, y, origin));
    // The block is made valid again so that the region is the one thing left to refuse.
    corner.blockX = 0;
    corner.region = 16;
    EXPECT_FALSE(ChunkOfBlock(corner, x, y, origin));
    std::uint32_t bx = 0, by = 0;
    EXPECT_TRUE(ChunkOriginOfIndex(1, 84, 2, bx, by));
    EXPECT_EQ(bx, 252u);
    EXPECT_EQ(by, 6u);
    EXPECT_FALSE(ChunkOriginOfIndex(1, 85, 0, bx, by));
    EXPECT_TRUE(IsValidChunk(1, 84, 84));
    EXPECT_FALSE(IsValidChunk(1, 0, 85));
}

TEST(DistantChunkTablesTest, levelsShouldSampleEveryNthPoint)
{
    EXPECT_EQ(ChunkLevelIndexCount(3), 96u) << "level 3 samples 5 × 5 vertices";
    // Level 0 uses each of the 32 × 32 cells, with two triangles or six indices per cell: 1024 * 6
    // = 6144.
    EXPECT_EQ(ChunkLevelIndexCount(0), 6144u);
    const std::vector<std::uint16_t>& remap = ChunkRemapTable(3);
    // Level 3 keeps each eighth point and numbers the kept ones row by row. Point 8 becomes 1, the
    // far corner becomes 24, the last of 25, and a point in between gets kNoRemap.
    EXPECT_EQ(remap[0], 0u);
    EXPECT_EQ(remap[8], 1u);
    EXPECT_EQ(remap[32 + 33 * 32], 24u);
    EXPECT_EQ(remap[1], kNoRemap);
    const std::vector<std::uint16_t>& list = ChunkLevelIndexList(false);
    // Block 9 does not exist; its offset is one past the last block's indices and so equals the
    // list's length.
    EXPECT_EQ(list.size(), std::size_t{ChunkLevelListOffset(9, 0)});
    // Block 1's level 3 begins with cell (0, 0) in its own numbering: B, A, C.
    const std::size_t at = ChunkLevelListOffset(1, 3);
    EXPECT_EQ(list[at], 1089 + 33 * 8);
    EXPECT_EQ(list[at + 1], 1089);
    EXPECT_EQ(list[at + 2], 1089 + 8 + 33 * 8);
}

TEST(DistantChunkTablesTest, aStitchBetweenLevelsZeroAndTwoShouldAddEightTriangles)
{
    const std::vector<std::uint16_t>& stitch = ChunkStitch(false, 0, 2, 0);
    // Level 2 takes steps of 4, so the edge of 32 cells has eight coarse segments. One triangle
    // for each makes 24 indices.
    ASSERT_EQ(stitch.size(), 24u);
    // Edge 0 runs along x = 0: coarse points 0 and 4 rows up, the fine point between them.
    EXPECT_EQ(stitch[0], 33 * 4);
    EXPECT_EQ(stitch[1], 0);
    EXPECT_EQ(stitch[2], 33 * 2);
    EXPECT_EQ(ChunkStitch(true, 0, 2, 0)[0], 0) << "the other winding turns the triangle";
    // Neighbours of equal level share the same edge points and need no stitch.
    EXPECT_TRUE(ChunkStitch(false, 1, 1, 0).empty());
    // Vertices are numbered x + 33 * y, so corner (32, 32) is 32 + 1056 = 1088 and corner (0, 32)
    // is 1056.
    EXPECT_EQ(ChunkEdgeVertex(2, 0, 33, 1), 1088u);
    EXPECT_EQ(ChunkEdgeVertex(3, 0, 33, 1), 1056u);
}

TEST(DistantChunkArchiveTest, aChunkShouldReadBackWhatItWrote)
{
    DistantLandscapeChunk* chunk = MakeChunk();
    // The values set from here on differ from each other, so a field that is skipped or read out
    // of order shows up in the copy.
    chunk->secondaryMask = 5;
    chunk->secondary.vertices.assign(3, ChunkVertexRecord{7, {1, 2, 3}});
    chunk->waterLevels = {{2, 40.5f}};
    chunk->sprites.push_back(ChunkSpriteRecord{Vec3(1, 2, 3), 4, 5, 6, 700});
    chunk->textureSet = {11, 12, 13, 14, 15};
    chunk->textureTableId = 0x30000001;
    const BufferSlice bytes = WriteDistant(*chunk, 10);
    ASSERT_NE(bytes.GetLength(), 0u);
    auto* copy = new DistantLandscapeChunk();
    EXPECT_EQ(Read(*copy, bytes, 10), S_OK);
    EXPECT_TRUE(copy->loaded);
    EXPECT_EQ(copy->secondaryMask, 5u);
    EXPECT_EQ(copy->primary.vertices.size(), 9u * 1089);
    EXPECT_EQ(copy->primary.blocks[4].levels[2].firstIndex, chunk->primary.blocks[4].levels[2].firstIndex);
    EXPECT_EQ(copy->secondary.vertices[2].normal[2], 3);
    ASSERT_EQ(copy->waterLevels.size(), 1u);
    EXPECT_EQ(copy->waterLevels[0].height, 40.5f);
    ASSERT_EQ(copy->sprites.size(), 1u);
    EXPECT_EQ(copy->sprites[0].shortValue, 700);
    // TextureSetId(3) gives 13, which is stored at index 2, so the argument is not a plain index
    // into textureSet.
    EXPECT_EQ(copy->TextureSetId(3), 13u);
    EXPECT_EQ(copy->textureTableId, 0x30000001u);
    copy->Release();
    chunk->Release();
}

TEST(DistantChunkArchiveTest, allNineSecondaryBlocksShouldWriteCodeOneWithoutAMask)
{
    auto* chunk = new DistantLandscapeChunk();
    // This write must come before the mask is set, because both archives are made from the same
    // chunk.
    const BufferSlice none = WriteDistant(*chunk, 10);
    chunk->secondaryMask = DistantLandscapeChunk::kAllSecondary;
    const BufferSlice all = WriteDistant(*chunk, 10);
    // The code byte follows the header (4) and an empty geometry (4 + 4 + 9 × 66 + 24).
    const std::size_t codeAt = 4 + 8 + 9 * ChunkGeometry::kBlockRecordBytes + 24;
    // With 66-byte block records the offset is 4 + 8 + 594 + 24 = 630. The length is asserted
    // first because the lines below index the raw bytes.
    ASSERT_GT(all.GetLength(), codeAt);
    EXPECT_EQ(all.GetData()[codeAt], 1);
    EXPECT_EQ(none.GetData()[codeAt], 0);
    // Code 1 adds a whole secondary geometry and no mask word.
    EXPECT_EQ(all.GetLength() - none.GetLength(), 8u + 9 * ChunkGeometry::kBlockRecordBytes + 24);
    chunk->Release();
}

TEST(DistantChunkArchiveTest, badArchivesShouldRecordAnError)
{
    auto* chunk = new DistantLandscapeChunk();
    EXPECT_EQ(WriteDistant(*chunk, 9).GetLength(), 0u) << "writing below version 10";
    const BufferSlice good = WriteDistant(*chunk, 10);
    // A vertex count far beyond the bytes.
    std::vector<std::uint8_t> bytes(good.GetData(), good.GetData() + good.GetLength());
    // Bytes 4 to 6 are the low bytes of the vertex count. The chunk is empty, so byte 7 is 0 and
    // the count becomes 0x00FFFFFF, or 16777215 vertices.
    bytes[4] = 0xFF, bytes[5] = 0xFF, bytes[6] = 0xFF;
    auto* copy = new DistantLandscapeChunk();
    EXPECT_EQ(Read(*copy, BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 10), E_FAIL);
    EXPECT_FALSE(copy->loaded);
    // The bad count must be refused before the vertex array is sized from it.
    EXPECT_TRUE(copy->primary.vertices.empty());
    // Cut short.
    EXPECT_NE(Read(*copy, BufferSlice(good.GetData(), good.GetLength() - 3), 10), S_OK);
    EXPECT_FALSE(copy->loaded);
    copy->Release();
    chunk->Release();
}

TEST(DistantChunkRendererTest, visibleBlocksShouldFillTheirStreams)
{
    FakeLandscapeServices services;
    DistantLandscapeChunk* chunk = MakeChunk();
    DistantChunkRenderer renderer(false);
    ASSERT_TRUE(renderer.Init(chunk, nullptr, nullptr, nullptr));
    ASSERT_TRUE(renderer.BuildChunkIndices(AllVisible(0)));
    EXPECT_EQ(StreamIndices(renderer, 0), 9u * 6144);
    // No block chose stream 1, so it has no batch at all, not an empty one.
    EXPECT_EQ(renderer.StreamBatch(1), -1);

    DistantBlockStates mixed = AllVisible(2);
    mixed[4].stream = 0; // the middle block in stream 1
    mixed[0].level = 0;
    // Edge 0 of block 0 meets a neighbour at level 2 while the block itself is at level 0, the
    // pairing that costs 24 stitch indices.
    mixed[0].stitch[0] = 1;
    mixed[0].neighbourLevel[0] = 2;
    ASSERT_TRUE(renderer.BuildChunkIndices(mixed));
    // Stream 0 holds block 0 in full detail with its stitch, and seven blocks at level 2 with 8 ×
    // 8 cells or 384 indices each: 6144 + 24 + 2688 = 8856. The middle block's 384 go to stream 1.
    EXPECT_EQ(StreamIndices(renderer, 0), 6144u + 24 + 7 * 384);
    EXPECT_EQ(StreamIndices(renderer, 1), 384u);
    // Stream 1 reads the level-2 buffer of 17 × 17 vertices per block.
    const MeshLod* second = renderer.GetMesh().DetailLod(static_cast<std::uint32_t>(renderer.StreamBatch(1)));
    // Level 2 takes each fourth point, which gives 9 × 9 per block and 729 vertices for the chunk.
    // The buffer covers all nine blocks although stream 1 draws one of them.
    const MeshBatch& batch = *second->batches[0];
    EXPECT_EQ(renderer.GetMesh().VertexBufferAt(batch.vertexBufferIndex)->GetCount(), 9u * 9 * 9);
    EXPECT_TRUE(renderer.GetMesh().BatchIndicesValid(batch));
    chunk->Release();
}

TEST(DistantChunkRendererTest, rebuildingShouldNotGrowTheIndexBufferList)
{
    FakeLandscapeServices services;
    DistantLandscapeChunk* chunk = MakeChunk();
    DistantChunkRenderer renderer(false);
    ASSERT_TRUE(renderer.Init(chunk, nullptr, nullptr, nullptr));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(renderer.BuildChunkIndices(AllVisible(1)));
    ASSERT_NE(renderer.GetMesh().indexBuffers, nullptr);
    // A rebuild has to reuse the buffer's place in the list; adding one each time would leave five
    // here.
    EXPECT_EQ(renderer.GetMesh().indexBuffers->buffers.size(), 1u);
    chunk->Release();
}

TEST(DistantChunkRendererTest, rangesOutsideTheDataShouldFailTheBuild)
{
    FakeLandscapeServices services;
    DistantLandscapeChunk* chunk = MakeChunk();
    // Adding the level's 6144 indices to this start overflows 32 bits and wraps to 5888, which
    // looks like a valid end. The range check must not be fooled by that. Init still succeeds,
    // since the range is looked at when the indices are built.
    chunk->primary.blocks[3].levels[0].firstIndex = 0xFFFFFF00;
    DistantChunkRenderer renderer(false);
    ASSERT_TRUE(renderer.Init(chunk, nullptr, nullptr, nullptr));
    EXPECT_FALSE(renderer.BuildChunkIndices(AllVisible(0)));
    // The index range is made valid again, so the next failure can come from the vertex range
    // alone.
    chunk->primary.blocks[3].levels[0].firstIndex = 0;
    // This leaves 10 records where the block needs 1089.
    chunk->primary.blocks[5].firstVertex = 9 * 1089 - 10;
    EXPECT_FALSE(renderer.BuildLodVertexBuffer(1)) << "a block grid past the vertex records";
    EXPECT_FALSE(renderer.Init(nullptr, nullptr, nullptr, nullptr));
    chunk->Release();
}

TEST(DistantChunkRendererTest, aSecondaryBlockThatIsNotShownShouldForceRemapping)
{
    FakeLandscapeServices services;
    DistantLandscapeChunk* chunk = MakeChunk();
    // The secondary geometry is a copy of the primary one, so the expected counts stay those of a
    // flat chunk.
    chunk->secondary = chunk->primary;
    DistantChunkRenderer renderer(true);
    ASSERT_TRUE(renderer.Init(chunk, nullptr, nullptr, nullptr));
    DistantBlockStates states = AllVisible(0);
    states[8].secondaryVisible = 0;
    ASSERT_TRUE(renderer.BuildChunkIndices(states));
    // The hidden block drops out of the stream, leaving eight blocks with 49152 indices.
    EXPECT_EQ(StreamIndices(renderer, 0), 8u * 6144);
    const MeshLod* lod = renderer.GetMesh().DetailLod(0);
    EXPECT_TRUE(renderer.GetMesh().BatchIndicesValid(*lod->batches[0]));
    chunk->Release();
}

TEST(DistantWaterChunkTest, waterOfOneLevelShouldBecomeOneQuadPerBlock)
{
    FakeLandscapeServices services;
    DistantLandscapeChunk* chunk = MakeChunk();
    chunk->waterLevels = {{1, 30.0f}, {1, 50.0f}};
    for (std::uint32_t r : {0u, 4u})
        chunk->primary.blocks[r].hasWater = true;
    // Block 7 has water at level 1, so it must stay out of the mesh built for level 0.
    chunk->primary.blocks[7].hasWater = true;
    chunk->primary.blocks[7].waterLevel = 1;
    DistantLandscapeWaterChunk water;
    ASSERT_TRUE(water.Build(1, *chunk, 0));
    RenderMesh& mesh = *water.GetRenderMesh();
    // Blocks 0 and 4 give four vertices and six indices each.
    EXPECT_EQ(mesh.VertexBufferAt(0)->GetCount(), 8u);
    const MeshIndexBuffer& indices = *mesh.IndexBufferAt(0);
    ASSERT_EQ(indices.GetCount(), 12u);
    const std::vector<std::uint16_t> second(indices.indices.begin() + 6, indices.indices.end());
    // The second quad repeats the pattern 2, 0, 3, 3, 0, 1 with 4 added, because the first quad
    // used vertices 0 to 3.
    EXPECT_EQ(second, (std::vector<std::uint16_t>{6, 4, 7, 7, 4, 5}));
    // The height comes from the level asked for, 30, not from the 50 of level 1.
    EXPECT_EQ(mesh.VertexBufferAt(0)->boundsMax.z, 30.0f);
    EXPECT_FALSE(water.Build(1, *chunk, 2)) << "no such level";
    chunk->primary.blocks[7].hasWater = false;
    // Level 1 is still in the table, but once block 7 is dry there is nothing to draw, and that
    // counts as a failure, not as an empty mesh.
    EXPECT_FALSE(water.Build(1, *chunk, 1)) << "no block has level 1 now";
    chunk->Release();
}

TEST(LandscapeTextureTableTest, anEmptyTableShouldWriteTheIndexACountTheIdsAndTheValues)
{
    auto* table = new LandscapeTextureTable();
    table->textureId1 = 0x05000001;
    table->valueF = 1.0f;
    MemoryArchive archive;
    archive.InitForWrite();
    table->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    const BufferSlice bytes = archive.GetWrittenSlice();
    // After the id come one byte for the bucket count's place in the prime table and one for the
    // number of entries. Next is textureId1 with its lowest byte first, then eight zero bytes, and
    // finally 1.0f as 0x3F800000.
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, // header: the table's id
                                                static_cast<std::uint8_t>(PrimeTableIndexFor(23)), 0, 1, 0, 0, 5, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0x80, 0x3F};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength()), expected);
    table->Release();
}

TEST(LandscapeTextureTableTest, entriesShouldRoundTripAndABucketIndexOf23BeRefused)
{
    auto* table = new LandscapeTextureTable();
    table->entries.Insert(42, LandscapeTextureEntry{1, 2, 0.5f, 9});
    MemoryArchive writer;
    writer.InitForWrite();
    table->Serialize(writer);
    const BufferSlice bytes = writer.GetWrittenSlice();
    auto* copy = new LandscapeTextureTable();
    MemoryArchive reader(bytes);
    copy->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    auto found = copy->entries.Find(42);
    // Asserted, because the lines below read through the iterator.
    ASSERT_NE(found, copy->entries.End());
    EXPECT_EQ(found->value.c, 0.5f);
    EXPECT_EQ(found->value.d, 9u);

    std::vector<std::uint8_t> bad(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    // Byte 4, straight after the id, is an index into the prime table and not the bucket count
    // itself, so a plain 23 is out of range.
    bad[4] = 23;
    MemoryArchive refused(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
    copy->Serialize(refused);
    EXPECT_EQ(refused.GetError(), E_FAIL);
    // The valid index is put back so that the reader gets as far as the entry count.
    bad[4] = static_cast<std::uint8_t>(PrimeTableIndexFor(23));
    bad[5] = 200; // more entries than bytes
    MemoryArchive counted(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
    copy->Serialize(counted);
    EXPECT_EQ(counted.GetError(), E_FAIL);
    copy->Release();
    table->Release();
}

TEST(ChunkHeightGrid, eachBlockGivesItsFirstSamplesAndTheLastColumnAndRowTheirThirtyThird)
{
    auto* chunk = new DistantLandscapeChunk();
    // The grid starts with values in it to show that a failed build empties it and does not leave
    // old heights behind.
    std::vector<std::uint16_t> grid{1, 2, 3};
    EXPECT_FALSE(BuildHeightGrid(*chunk, grid)); // no samples
    EXPECT_TRUE(grid.empty());

    // Block b's sample (m, l) holds (b << 12) | (l x 33 + m).
    for (std::uint32_t b = 0; b < 9; ++b) {
        // Taken before the block's samples are added, so it is b * 1089.
        chunk->primary.blocks[b].firstVertex = static_cast<std::uint32_t>(chunk->primary.vertices.size());
        // The sample number is at most 1088 and stays below bit 12, so block and sample can both
        // be read from one 16-bit value. The largest, for block 8, is 32768 + 1088.
        for (std::uint32_t k = 0; k < 33 * 33; ++k)
            chunk->primary.vertices.push_back({static_cast<std::uint16_t>((b << 12) | k), {0, 0, 0}});
    }
    ASSERT_TRUE(BuildHeightGrid(*chunk, grid));
    // 97 is 3 * 32 + 1: neighbouring blocks share their edge samples, and the last block on an
    // axis adds its closing one.
    ASSERT_EQ(grid.size(), std::size_t{97} * 97);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return grid[std::size_t{y} * 97 + x]; };
    const struct {
        std::uint32_t x, y, block, m, l;
    } cases[] = {{0, 0, 0, 0, 0},   {31, 0, 0, 31, 0},  {32, 0, 1, 0, 0},   {64, 5, 2, 0, 5},
                 {96, 0, 2, 32, 0}, {0, 96, 6, 0, 32},  {96, 96, 8, 32, 32}, {40, 70, 7, 8, 6}};
    // Point (40, 70) lies in column 40 / 32 = 1 and row 70 / 32 = 2, which is block 7, at m = 8
    // and l = 6. Column 96 would be a fourth block, so it falls back to block 2 with m = 32.
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y), (c.block << 12) | (c.l * 33 + c.m)) << c.x << "," << c.y;

    // A block pointing past the samples makes no grid.
    chunk->primary.blocks[8].firstVertex = static_cast<std::uint32_t>(chunk->primary.vertices.size()) - 100;
    // Block 8 now has 100 samples left where it needs 1089.
    EXPECT_FALSE(BuildHeightGrid(*chunk, grid));
    EXPECT_TRUE(grid.empty());
    chunk->Release();
}

TEST(ChunkHeightGrid, aSuperBlockOutsideTheWorldOrWithoutARecordGivesNoGrid)
{
    std::vector<std::uint16_t> grid{1, 2, 3};
    DID did = InvalidDID;
    // The first two cases are one past the last chunk in x and in y; the third has valid
    // coordinates but region 0.
    const struct {
        std::int32_t region;
        std::uint32_t x, y;
    } outside[] = {{1, kChunksPerAxis, 0}, {1, 0, kChunksPerAxis}, {0, 1, 1}};
    for (const auto& c : outside) {
        EXPECT_FALSE(SuperBlockDataID(c.region, c.x, c.y, did)) << c.region << " " << c.x << "," << c.y;
        EXPECT_FALSE(LoadSuperBlockHeightGrid(c.region, c.x, c.y, grid));
        EXPECT_TRUE(grid.empty());
    }
    // Filled again, so that the next call has something to clear.
    grid.assign(3, 1);
    // These coordinates lie inside the world, so the failure comes from looking up the record and
    // not from the range check.
    EXPECT_FALSE(LoadSuperBlockHeightGrid(1, 2, 3, grid)) << "no stored record";
    EXPECT_TRUE(grid.empty());
}
