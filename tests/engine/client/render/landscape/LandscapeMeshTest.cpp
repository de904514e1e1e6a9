/*
 * Builds LandscapeMesh objects from blocks written in memory and compares raw vertex bytes, batch
 * index counts and build results with values worked out by hand. The fixture's fake services
 * register themselves globally when constructed, so a test changes block data, capabilities or
 * options first and builds afterwards. Later tests reuse the fixture for light map baking, for the
 * pass switches of the block object and for the coordinates that a light map bake writes back into
 * a built vertex buffer. The last one needs no services and only counts scene node marks.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "engine/client/render/landscape/LandscapeLightMapBake.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeTrace.h"

using namespace landscapetest;

namespace {

// The fake services hand out the same block for every location, so the coordinates passed here
// never select different data.
CellLocation BlockAt(std::uint8_t x, std::uint8_t y)
{
    CellLocation location;
    location.region = 1;
    location.blockX = x;
    location.blockY = y;
    location.cell = 0xFFFF;
    return location;
}

// Positions sit inside interleaved vertices, so vertex n starts at n × stride and its position at
// the format's offset from there. The copy takes 12 bytes, three floats, and memcpy avoids
// assuming that the byte buffer is aligned for them. The vertex must exist, since nothing here
// checks the range.
Vec3 PositionOf(const MeshVertexBuffer& buffer, std::uint32_t vertex)
{
    Vec3 p;
    std::memcpy(&p.x, buffer.data.data() + std::size_t{vertex} * buffer.format.stride + buffer.format.positionOffset,
                12);
    return p;
}

// Returns the four diffuse bytes as they lie in memory, packed into one integer. An expected value
// must therefore be packed from bytes in the same way, not written as a hexadecimal colour.
std::uint32_t ColourOf(const MeshVertexBuffer& buffer, std::uint32_t vertex)
{
    std::uint32_t colour;
    std::memcpy(&colour, buffer.data.data() + std::size_t{vertex} * buffer.format.stride + buffer.format.diffuseOffset,
                4);
    return colour;
}

// A missing level or batch counts as 0 indices, so a test comparing against a real count fails on
// the number instead of reading through a null pointer.
std::uint32_t BatchIndexCount(const RenderMesh& mesh, std::uint32_t level, std::size_t batch = 0)
{
    const MeshLod* lod = mesh.DetailLod(level);
    if (lod == nullptr || batch >= lod->batches.size()) return 0;
    return mesh.ElementCount(*lod->batches[batch]);
}

} // namespace

class LandscapeMeshFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two terrain types get different order values, 1 for key 7 and 0 for key 8. Layers
        // that a test adds must use one of these keys, because an unknown terrain fails the build.
        MakeFlatBlock(*services.block);
        services.AddTerrain(7, 1);
        services.AddTerrain(8, 0);
    }
    // The option byte decides whether empty layers are dropped; its default of 1 drops them. The
    // other switches stay off.
    bool Build(LandscapeMesh& mesh, std::uint8_t option = 1)
    {
        return mesh.Build(BlockAt(10, 20), 1600.0f, 3200.0f, option, false, false, false, nullptr);
    }
    // Appends a layer made of copies of the single triangle 0, 33, 1. The layer and its indices go
    // into the block data, so this has to run before Build.
    void AddLayer(std::uint32_t terrain, bool fullBlock, std::uint16_t triangles, DID mask = InvalidDID)
    {
        LayerBatch batch;
        batch.attributeID = terrain;
        batch.dataID = mask;
        batch.keepWhenEmpty = fullBlock;
        // Taken before the indices are pushed, so it points at the start of this layer's own run.
        // After a first layer of two triangles, the next one would start at 6.
        batch.firstIndex = static_cast<std::uint16_t>(services.block->primaryLayer.indices.size());
        batch.triangleCount = triangles;
        batch.minVertex = 0;
        // The highest index used is 33, so the range starting at vertex 0 has to count 34
        // vertices.
        batch.vertexCount = 34;
        for (std::uint16_t t = 0; t < triangles; ++t)
            for (std::uint16_t i : {0, 33, 1})
                services.block->primaryLayer.indices.push_back(i);
        services.block->primaryLayer.batches.push_back(batch);
    }
    FakeLandscapeServices services;
};

// Cell (31, 31) is the last one of the 32 × 32 cells, so its far corners use the last row and
// column of the 33 × 33 vertices.
TEST_F(LandscapeMeshFixture, cell31x31ShouldCopyItsFourCornersInSplitRuleOrder)
{
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    LandscapeQueryVertex corners[4];
    std::uint16_t triangles[6];
    ASSERT_TRUE(mesh.GetCell(31, 31, corners, triangles));
    const MeshVertexBuffer& buffer = *mesh.GetVertexBuffer();
    // Vertex number is z × 33 + x. The corners run (31, 31) = 1054, (31, 32) = 1087, (32, 32) =
    // 1088 and (32, 31) = 1055, which goes round the cell rather than row by row.
    const std::uint32_t expected[4] = {1054, 1087, 1088, 1055};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = PositionOf(buffer, expected[i]);
        EXPECT_EQ(corners[i].position[0], p.x);
        EXPECT_EQ(corners[i].position[2], p.z);
    }
    // Vertices stand 5 units apart: 31 × 5 = 155 and 32 × 5 = 160. The positions are local to the
    // block, without the 1600 and 3200 passed to Build.
    EXPECT_EQ(corners[0].position[0], 155.0f);
    EXPECT_EQ(corners[2].position[2], 160.0f);
    // Sample 1054 is even: its primary split flag is set, so the diagonal runs A–C.
    const std::uint16_t split[6] = {1, 0, 2, 2, 0, 3};
    // The six entries are corner numbers 0 to 3 into the corners array, not vertex buffer indices.
    EXPECT_TRUE(std::equal(triangles, triangles + 6, split));
    // 33 vertices a side make cells 0 to 31, so 32 is the first index out of range. The null
    // outputs require the call to return before it writes anything.
    EXPECT_FALSE(mesh.GetCell(32, 0, nullptr, nullptr));
}

TEST_F(LandscapeMeshFixture, heightSamplesShouldSpanZeroToTwoThousandUnits)
{
    // Height samples run by column, x × 33 + z, while vertices run by row, z × 33 + x. Sample 33
    // is thus x = 1, z = 0 and lands in vertex 1.
    services.block->primaryHeights.samples[0] = 0;
    services.block->primaryHeights.samples[33] = 65535; // x = 1, z = 0: vertex 1
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    EXPECT_EQ(PositionOf(*mesh.GetVertexBuffer(), 0).y, 0.0f);
    // The full 16-bit range is scaled so that its top value 65535 gives exactly 2000.
    EXPECT_EQ(PositionOf(*mesh.GetVertexBuffer(), 1).y, 2000.0f);
}

TEST_F(LandscapeMeshFixture, normalsShouldBeWrittenWithTheirLastTwoComponentsExchanged)
{
    // Normals use the same column order as the heights, so entry 33 belongs to vertex 1, one
    // stride into the buffer. The vector is deliberately not of unit length: its squared length is
    // 0.01 + 0.04 + 0.81 = 0.86, so the exact comparisons below also show that the build does not
    // normalise it.
    services.block->primaryNormals[33] = Vec3(0.1f, 0.2f, 0.9f);
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    const MeshVertexBuffer& buffer = *mesh.GetVertexBuffer();
    float normal[3];
    std::memcpy(normal, buffer.data.data() + buffer.format.stride + buffer.format.normalOffset, sizeof normal);
    EXPECT_EQ(normal[0], 0.1f);
    EXPECT_EQ(normal[1], 0.9f);
    EXPECT_EQ(normal[2], 0.2f);
}

TEST_F(LandscapeMeshFixture, aBlockWithoutLayersShouldDrawOneWholeBlockBatchOfTheBaseTerrain)
{
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    ASSERT_EQ(mesh.GetRenderMesh().detailLevels.size(), 1u);
    EXPECT_EQ(mesh.GetRenderMesh().DetailLod(0)->batches.size(), 1u);
    // 32 × 32 cells of two triangles each give 2048.
    EXPECT_EQ(RenderMesh::PrimitiveCount(4, BatchIndexCount(mesh.GetRenderMesh(), 0)), 2048u);
}

TEST_F(LandscapeMeshFixture, anEmptyLayerShouldBeSkippedOnlyWithTheOptionByteSet)
{
    // Layer 7 brings two triangles, 6 indices, while layer 8 brings none and is not marked to be
    // kept when empty.
    AddLayer(7, false, 2);
    AddLayer(8, false, 0);
    LandscapeMesh skipping(false);
    ASSERT_TRUE(Build(skipping, 1));
    EXPECT_EQ(skipping.GetRenderMesh().DetailLod(0)->batches.size(), 1u);
    EXPECT_EQ(BatchIndexCount(skipping.GetRenderMesh(), 0), 6u);

    // Both meshes read the same block, so the option byte is the only difference between the two
    // results. At 0 the empty layer stays, and the second batch covers the whole block.
    LandscapeMesh whole(false);
    ASSERT_TRUE(Build(whole, 0));
    ASSERT_EQ(whole.GetRenderMesh().DetailLod(0)->batches.size(), 2u);
    EXPECT_EQ(BatchIndexCount(whole.GetRenderMesh(), 0, 1), LandscapeMesh::kFullBlockIndices);
}

TEST_F(LandscapeMeshFixture, badBlockDataShouldFailTheBuild)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the
        // services to spoil as an argument.
        void (*spoil)(FakeLandscapeServices&);
    };
    // A full grid has 33 × 33 = 1089 entries. The first two cases are one short and one over, so
    // the size has to match exactly in both directions.
    const Case cases[] = {
        {"short height grid", [](FakeLandscapeServices& s) { s.block->primaryHeights.samples.resize(1088); }},
        {"long normal array", [](FakeLandscapeServices& s) { s.block->primaryNormals.resize(1090); }},
        {"missing terrain table",
         [](FakeLandscapeServices& s) {
             // The pointer is cleared after the release because the destructor of the fake
             // releases whatever is not null; leaving it set would release the table twice. The
             // missing block case below does the same.
             s.table->Release();
             s.table = nullptr;
         }},
        {"missing block",
         [](FakeLandscapeServices& s) {
             s.block->Release();
             s.block = nullptr;
         }},
        {"unknown terrain", [](FakeLandscapeServices& s) { s.block->primaryLayer.batches.push_back(LayerBatch{99}); }},
        {"index range past the list",
         [](FakeLandscapeServices& s) {
             // Terrain 7 is known here, so the failure comes from the range alone: five triangles
             // need 15 indices and the flat block's list has none.
             LayerBatch batch;
             batch.attributeID = 7;
             batch.triangleCount = 5;
             batch.vertexCount = 3;
             s.block->primaryLayer.batches.push_back(batch);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets fresh services, whose constructor registers them in place of the
        // fixture's, so Build reads the data spoiled for this case.
        FakeLandscapeServices local;
        MakeFlatBlock(*local.block);
        local.AddTerrain(7, 0);
        c.spoil(local);
        LandscapeMesh mesh(false);
        EXPECT_FALSE(mesh.Build(BlockAt(1, 1), 0, 0, 1, false, false, false, nullptr)) << c.name;
    }
    LandscapeMesh secondary(true);
    EXPECT_FALSE(Build(secondary)) << "a block without a secondary set";
}

TEST_F(LandscapeMeshFixture, aRaisedVertexShouldLeaveTheBoundsAlone)
{
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    mesh.SetVertexHeight(3, 4, 5000.0f);
    // Column 3 of row 4 is vertex 4 × 33 + 3 = 135.
    EXPECT_EQ(PositionOf(*mesh.GetVertexBuffer(), 4 * 33 + 3).y, 5000.0f);
    // Vertices keep height in y, but the bounds keep it in z. The 2000 matches the maximum height
    // MakeFlatBlock sets, so the bounds do not follow a vertex raised to 5000.
    EXPECT_EQ(mesh.GetVertexBuffer()->boundsMax.z, 2000.0f);
}

TEST_F(LandscapeMeshFixture, boxesShouldBecomeAuxiliaryBatchesUnlessTheSceneToolSwitchIsSet)
{
    services.block->boxList = std::make_unique<std::vector<TerrainBox>>(
        std::vector<TerrainBox>{{Vec3(0, 0, 0), Vec3(1, 2, 3)}, {Vec3(5, 5, 5), Vec3(6, 6, 6)}});
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    ASSERT_EQ(mesh.GetRenderMesh().auxiliaryLevels.size(), 2u);
    // Auxiliary levels are stored as indices into the mesh's list of levels, so the second box
    // takes two lookups.
    const MeshLod* box = mesh.GetRenderMesh().lods[mesh.GetRenderMesh().auxiliaryLevels[1]];
    const MeshBatch& batch = *box->batches[0];
    // A box has 8 shared corners, and 6 faces of two triangles give 12 × 3 = 36 indices.
    EXPECT_EQ(mesh.GetRenderMesh().VertexBufferAt(batch.vertexBufferIndex)->GetCount(), 8u);
    EXPECT_EQ(mesh.GetRenderMesh().IndexBufferAt(batch.indexBufferIndex)->GetCount(), 36u);
    EXPECT_EQ(mesh.ExtraPass(), 0u);

    // The block still holds its two boxes, but with the switch set they are left out, and detail
    // level 1 carries a whole block's indices.
    services.toolSwitch = true;
    LandscapeMesh tool(false);
    ASSERT_TRUE(Build(tool));
    EXPECT_TRUE(tool.GetRenderMesh().auxiliaryLevels.empty());
    EXPECT_EQ(tool.ExtraPass(), 1u);
    EXPECT_EQ(BatchIndexCount(tool.GetRenderMesh(), 1), LandscapeMesh::kFullBlockIndices);
}

// The split flag picks the diagonal: with it both triangles share corners 0 and 2, without it 1
// and 3. The wind flag reverses each triangle, so 2, 0, 1 becomes 1, 0, 2. The comparison is by
// position, so an equal triangle starting at another corner would fail.
TEST_F(LandscapeMeshFixture, theSplitRuleShouldGiveTheTableOfCorners)
{
    struct Case {
        bool split, wind;
        std::uint16_t expected[6];
    };
    // A = 0, B = 1, C = 2, D = 3.
    const Case cases[] = {{true, true, {2, 0, 1, 3, 0, 2}},
                          {true, false, {1, 0, 2, 2, 0, 3}},
                          {false, true, {3, 0, 1, 1, 2, 3}},
                          {false, false, {1, 0, 3, 3, 2, 1}}};
    for (const Case& c : cases) {
        std::uint16_t out[6];
        CellSplitRule(c.split, 0, 1, 2, 3, c.wind, out);
        EXPECT_TRUE(std::equal(out, out + 6, c.expected)) << c.split << c.wind;
    }
}

class LandscapeLightMapFixture : public LandscapeMeshFixture {
protected:
    void SetUp() override
    {
        LandscapeMeshFixture::SetUp();
        // The services return this id for every block, so each build in this fixture finds a light
        // map. The surface is added later, because its format differs by test.
        services.lightMapId = 0x06000010;
        services.AddTexture(services.lightMapId);
    }
    // Builds with a 33 × 33 light map of the format whose texel (x, z) holds bytes x, z, 7, 9.
    bool BuildWithLightMap(LandscapeMesh& mesh, std::uint32_t format)
    {
        Surface* surface = services.AddSurface(services.lightMapId, 33, 33, format);
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        if (surface->Lock(nullptr, 0, &pitch, &bits)) {
            const std::uint32_t bytes = surface->GetFormatDescriptor().bitsPerPixel / 8;
            for (std::uint32_t z = 0; z < 33; ++z)
                for (std::uint32_t x = 0; x < 33; ++x) {
                    // Rows are a pitch apart, which may be more than 33 texels' worth of bytes.
                    std::uint8_t* t = bits + z * pitch + x * bytes;
                    const std::uint8_t values[4] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z), 7, 9};
                    // Copies at most four bytes, so a three-byte texel takes x, z and 7 and leaves
                    // out the 9.
                    std::memcpy(t, values, bytes < 4 ? bytes : 4);
                }
            surface->Unlock();
        }
        // The texels have to be in place by now, because the bake happens inside Build.
        return Build(mesh);
    }
};

TEST_F(LandscapeLightMapFixture, bakedTexelsShouldFollowTheLightMapFormat)
{
    struct Case {
        std::uint32_t format;
        std::uint8_t expected[4]; // vertex (5, 6), in memory order
    };
    // The texel for vertex (5, 6) starts as bytes 5, 6, 7, 9. Format 21 keeps them, format 20 has
    // three bytes and gets 0xFF put in front, and format 32 keeps the first byte and reverses the
    // other three.
    const Case cases[] = {{21, {5, 6, 7, 9}}, {20, {0xFF, 5, 6, 7}}, {32, {5, 9, 7, 6}}};
    for (const Case& c : cases) {
        LandscapeMesh mesh(false);
        ASSERT_TRUE(BuildWithLightMap(mesh, c.format)) << c.format;
        ASSERT_TRUE(mesh.IsLightMapBaked());
        std::uint32_t expected;
        std::memcpy(&expected, c.expected, 4);
        EXPECT_EQ(ColourOf(*mesh.GetVertexBuffer(), 6 * 33 + 5), expected) << c.format;
    }
}

TEST_F(LandscapeLightMapFixture, aLightMapInAnotherFormatShouldLeaveTheVertexColoursUntouched)
{
    LandscapeMesh mesh(false);
    // A format the bake does not handle is no build error: Build returns true and the diffuse
    // bytes stay zero.
    ASSERT_TRUE(BuildWithLightMap(mesh, 28));
    EXPECT_EQ(ColourOf(*mesh.GetVertexBuffer(), 6 * 33 + 5), 0u);
}

TEST_F(LandscapeLightMapFixture, aShaderDeviceShouldSampleTheLightMapInsteadOfBakingIt)
{
    services.caps.fixedFunction = false;
    services.caps.pixelShaderLevel = 3;
    services.caps.lightMapRenderable = true;
    LandscapeMesh noMaterial(false);
    // A missing shared material fails the build; there is no fall back to baking into vertex
    // colours.
    EXPECT_FALSE(BuildWithLightMap(noMaterial, 21)) << "the shared material of key 307 is missing";
    // Projection mode 3 with a light map and nothing else: key 307.
    services.AddMaterial(307);
    LandscapeMesh mesh(false);
    ASSERT_TRUE(BuildWithLightMap(mesh, 21));
    EXPECT_FALSE(mesh.IsLightMapBaked());
    // With the light map sampled by the shader, the vertex format has no diffuse colour at all.
    EXPECT_FALSE(mesh.GetVertexBuffer()->format.Has(LandscapeMesh::kDiffuseBit));
    const MaterialInstance* instance = mesh.GetRenderMesh().MaterialAt(0);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->propertySets.size(), 1u);
    const MaterialProperty* lightMap = instance->propertySets[0]->FindById(3019);
    ASSERT_NE(lightMap, nullptr);
    // The property must refer to the very texture object the mesh holds, so the pointers are
    // compared.
    EXPECT_EQ(lightMap->GetTextureObject(), mesh.GetLightMap());
}

TEST_F(LandscapeMeshFixture, theBlockObjectShouldFollowThePassSwitches)
{
    LandscapeBlockObject object(false);
    // Built first, so that the refused draws below come from the switches and not from an empty
    // mesh.
    ASSERT_TRUE(object.GetLandscapeMesh()->Build(BlockAt(1, 1), 0, 0, 1, false, false, false, nullptr));
    services.pass = LandscapePassSwitches{true, false, false};
    EXPECT_FALSE(object.Draw(LandscapeDrawArgs{})) << "primary switch clear";
    // The primary switch is now set, which leaves the special pass as the reason for refusing.
    services.pass = LandscapePassSwitches{true, true, true};
    EXPECT_FALSE(object.Draw(LandscapeDrawArgs{})) << "special pass";
    EXPECT_FALSE(object.PlainDraw()) << "special pass";
    EXPECT_TRUE(object.IsLandscapeBlock());
    EXPECT_FALSE(object.IsDistantLandscape());
}

namespace {
// A bake device that answers everything and records nothing.
class QuietBakeDevice final : public LightMapBakeDevice {
public:
    // The device is registered for as long as it lives, so two must not overlap: the first one
    // destroyed would clear the registration of the other.
    QuietBakeDevice() { SetLightMapBakeDevice(this); }
    ~QuietBakeDevice() override { SetLightMapBakeDevice(nullptr); }
    int GetCoreType() override { return 6; }
    Vec3 GetViewerPosition() override { return Vec3(); }
    bool BindTarget(void*, void*) override { return true; }
    void ApplyCamera(const Vec3&, const Vec3&, const Vec3&) override {}
    void SetOrthographic(float, float, float, float, float, float) override {}
    bool IsInsideFrame() override { return true; }
    void StartFrame() override {}
    bool IsWireframe() override { return false; }
    void SetFillMode(std::uint32_t) override {}
    void ClearAll(const std::array<float, 4>&, float, std::uint32_t) override {}
};
} // namespace

TEST_F(LandscapeMeshFixture, aBakeShouldWriteWhereEachVertexLandsIntoTheFifthCoordinateSetOnly)
{
    LandscapeMesh plain(false);
    ASSERT_TRUE(Build(plain));
    LandscapeLightMapPatches patches;
    EXPECT_FALSE(patches.Add(plain, Vec3())) << "a fixed-function block without static shadows has no fifth set";
    EXPECT_TRUE(patches.Patches().empty());

    // Static object shadows on a device that can draw them give the blocks their fifth set.
    services.options.staticObjectShadows = 1;
    services.caps.pixelShaderLevel = 3;
    services.caps.shadowFormat = true;
    // The vertex format is settled at build time, so the changed options need a new mesh; the
    // plain one keeps its four sets or fewer.
    LandscapeMesh mesh(false);
    ASSERT_TRUE(Build(mesh));
    const MeshVertexBuffer& buffer = *mesh.GetVertexBuffer();
    ASSERT_GT(buffer.format.texCoordCount, LandscapeLightMapPatches::kBakeCoordinateSet);
    ASSERT_TRUE(patches.Add(mesh, Vec3(160.0f, 0.0f, 0.0f)));
    ASSERT_EQ(patches.Patches().size(), 1u);
    const LightMapBakePart& part = patches.Patches()[0].parts.at(0);
    ASSERT_EQ(part.vertexCount, LandscapeMesh::kVertexCount);
    // World axes: the buffer's third component (the world's y) comes second.
    const std::uint32_t corner = LandscapeMesh::kVertexCount - 1;
    // Positions stay local to the block; the offset of 160, one block width, is kept separately in
    // Offsets.
    EXPECT_EQ(part.positions[corner].x, PositionOf(buffer, corner).x);
    EXPECT_EQ(part.positions[corner].y, PositionOf(buffer, corner).z);
    EXPECT_EQ(part.positions[corner].z, PositionOf(buffer, corner).y);
    EXPECT_EQ(patches.Offsets()[0].x, 160.0f);

    // Reads through a reference to the live buffer, so calls after the bake see the coordinates it
    // wrote.
    const auto uvOf = [&](std::uint32_t vertex, std::uint32_t set) {
        std::array<float, 2> uv{};
        std::memcpy(uv.data(),
                    buffer.data.data() + std::size_t{vertex} * buffer.format.stride + buffer.format.texCoordOffset[set],
                    sizeof(float) * 2);
        return uv;
    };
    const std::array<float, 2> fourthBefore = uvOf(corner, 3);
    QuietBakeDevice device;
    // From straight above the flat block maps x and the world's y across the target (v not
    // flipped on core type 6).
    ASSERT_TRUE(BakeLandscapeLightMap(Vec3(0.0f, 0.0f, -1.0f), &device, nullptr, patches.Patches(), patches.Offsets()));
    // The patch is the only one, so its 160 units of x fill the target: vertex 0 at x = 0 gets u =
    // 0 and the last vertex at x = 160 gets u = 1.
    EXPECT_FLOAT_EQ(uvOf(0, LandscapeLightMapPatches::kBakeCoordinateSet)[0], 0.0f);
    EXPECT_FLOAT_EQ(uvOf(corner, LandscapeLightMapPatches::kBakeCoordinateSet)[0], 1.0f);
    EXPECT_EQ(uvOf(corner, 3), fourthBefore) << "the build's own coordinate sets stay";
}

namespace {
struct RecordingNode : LandscapeSceneNode {
    void MarkDirty() override { ++marks; }
    int marks = 0;
};
} // namespace

TEST(LandscapeRenderObjectTest, movingAnObjectShouldMarkItsSceneNodeOnlyWhenTheLocationChanges)
{
    LandscapeBlockObject object(false);
    RecordingNode node;
    object.SetSceneNode(&node);
    Position here;
    here.SetOutside(1, 3, 4, 0);
    object.SetLocation(here);
    object.SetLocation(here);
    // The first call moves the object away from its default location and marks the node; the
    // second repeats the same location and adds nothing.
    EXPECT_EQ(node.marks, 1);
    EXPECT_EQ(object.GetLocation().blockX, 3);
}
