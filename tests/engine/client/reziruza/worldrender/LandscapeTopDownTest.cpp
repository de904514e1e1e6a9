/*
 * Bakes scene lights into a near block's render-target light map, and reads collision shapes from
 * a resident landblock. The fixture builds a block through the landscape builder, adds light
 * objects to the shadow set's scene and calls BakeLandscapeLights; the returned count, the map's
 * rebake flag and the top-down device's render count show what happened. The builder finds its
 * scene through a shared slot, so the shadow set has to be created and its scene stored there
 * before a block is built. Devices and collision sources are registered as raw pointers and
 * unregistered again before the objects behind them die.
 */
#include "engine/client/reziruza/worldrender/LandscapeTopDown.h"

#include <gtest/gtest.h>

#include "../../render/RenderTestSupport.h"
#include "../../render/landscape/LandscapeTestSupport.h"
#include "../../../shared/cell/block/BlockTestWorld.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

using namespace rendertest;

namespace {

constexpr DID kLightMapId = 0x06001234;

// Returns the static pointer by reference, so the fixture can assign it and the builder's callback
// reads its current value at each call.
Scene*& BlockScene()
{
    static Scene* scene = nullptr;
    return scene;
}

double NoClock()
{
    return 0.0;
}

CellLocation TopDownBlockAt(std::uint8_t x, std::uint8_t y)
{
    CellLocation c;
    c.region = 1;
    c.blockX = x;
    c.blockY = y;
    c.cell = CellOutside;
    return c;
}

// The offset is relative to the given block, so positions on the same block compare by offset
// alone: {80, 80, 10} and {90, 70, 10} lie about 14 units apart.
Position TopDownOutdoorAt(const CellLocation& block, const Vec3& offset)
{
    Position p;
    p.CopyLocation(block);
    p.frame.origin = offset;
    return p;
}

class TopDownLightSource final : public LightSourcePort {
public:
    std::uint32_t Type() const override { return 2; }
    const Position& GetPosition() const override { return position; }
    float Range() const override { return description.range; }
    SceneLightDescription* Description() const override { return &description; }
    Position position;
    // Mutable because the const Description() hands out a non-const pointer to it; Range() reads
    // the same field, so both ways of asking agree.
    mutable SceneLightDescription description;
};

// The scene device of a machine that bakes its lights into the landscape.
class BakingSceneDevice final : public SceneRenderDevice {
public:
    std::uint32_t HardwareClass() const override { return 3; }
    bool BakesLandscapeLighting() const override { return true; }
};

// The near blocks the world landscape builds carry a render-target light map; the scene's
// shadow set lights them through the top-down device over the real render device.
class LandscapeTopDownTest : public RenderFixture {
protected:
    // The order matters: the capabilities are filled in before the texture takes its format from
    // them, and the light map is registered under its id before any test builds a block.
    void SetUp() override
    {
        GetRenderResourceFactories().createTexture = nullptr;
        ASSERT_TRUE(StartEngine());
        landscapetest::MakeFlatBlock(*services.block, 100);
        services.AddTerrain(7, 0);
        services.caps.pixelShaderLevel = 3;
        services.caps.lightMapRenderable = true;
        services.lightMapId = kLightMapId;
        lightMap = NewDeviceTexture();
        // The bake renders into this texture, hence the render-target usage.
        ASSERT_TRUE(lightMap->Init2D(32, 32, 1, services.caps.lightMapFormat, RenderTexture::kUsageRenderTarget));
        services.textures[kLightMapId] = lightMap;
        SetSceneRenderDevice(&sceneDevice);
        set.reset(SceneShadowSet::Create());
        // A borrowed pointer: the scene belongs to the set, so TearDown clears the slot once the
        // set is gone.
        BlockScene() = set->GetScene();
        SetLandscapeTopDownDevice(&topDown);
    }
    void TearDown() override
    {
        // Unless a test has already dropped the set, the builder goes while the scene its callback
        // hands out still exists.
        builder.reset();
        set.reset();
        BlockScene() = nullptr;
        ReleaseLightMapTarget();
        SetLandscapeTopDownDevice(nullptr);
        SetSceneRenderDevice(nullptr);
        services.textures.clear();
        // TearDown also runs after a failed assertion in SetUp, which may have stopped before the
        // texture was made.
        if (lightMap != nullptr) lightMap->Release();
    }
    // Builds one near block with a new builder and digs the light map port out of its first scene
    // object. The result is a raw pointer reached through the builder's block, so tests keep the
    // builder alive while they use it.
    LandscapeLightMapPort* BuiltBlock(const CellLocation& at)
    {
        builder = std::make_unique<SceneLandscapeBuilder>([] { return BlockScene(); }, &NoClock);
        float lowest = 0.0f;
        bool water = false;
        EXPECT_TRUE(builder->BuildNearBlock(at, 0.0f, 0.0f, false, lowest, water));
        std::vector<SceneObject*> objects;
        builder->CollectBlockObjects(at, objects);
        // An empty list, an object of another type and an object without a block all end as null,
        // which the callers assert against before use.
        auto* block = objects.empty() ? nullptr : dynamic_cast<LandscapeSceneObject*>(objects[0]);
        return block != nullptr && block->block != nullptr ? block->block->LightMap() : nullptr;
    }
    void AddLight(const Position& at, float range, bool baked)
    {
        // The scene object keeps the raw source pointer. Each source has its own heap allocation,
        // so that pointer stays valid when the vector grows.
        auto& source = lights.emplace_back(std::make_unique<TopDownLightSource>());
        source->position = at;
        source->description.range = range;
        source->description.bakedIntoLandscape = baked;
        LightSceneObject* light = LightSceneObject::Create(source.get(), 0x1u);
        set->GetScene()->AddObject(light, false);
    }

    landscapetest::FakeLandscapeServices services;
    RenderTexture* lightMap = nullptr;
    BakingSceneDevice sceneDevice;
    RenderLandscapeTopDownDevice topDown;
    // Outlive the set: its scene detaches the light objects from their source.
    std::vector<std::unique_ptr<TopDownLightSource>> lights;
    std::unique_ptr<SceneShadowSet> set;
    std::unique_ptr<SceneLandscapeBuilder> builder;
};

TEST_F(LandscapeTopDownTest, aBuiltBlockAsksForItsLightsAndIsLitOnceByEachThatReachesIt)
{
    const CellLocation block = TopDownBlockAt(10, 10);
    LandscapeLightMapPort* map = BuiltBlock(block);
    ASSERT_NE(map, nullptr) << "a near block answers for its light map";
    EXPECT_TRUE(map->HasTexture());
    EXPECT_TRUE(map->NeedsRebake()) << "a fresh light map waits for its lights";

    AddLight(TopDownOutdoorAt(block, {80.0f, 80.0f, 10.0f}), 40.0f, true);
    AddLight(TopDownOutdoorAt(block, {90.0f, 70.0f, 10.0f}), 40.0f, true);
    // Same place and range as the first light, only unmarked. Were it baked too, the render count
    // below would be 1 + 3 * 2 = 7 instead of 5.
    AddLight(TopDownOutdoorAt(block, {80.0f, 80.0f, 10.0f}), 40.0f, false);
    // The result counts blocks, not lights: two lights are baked into one block and it returns 1.
    EXPECT_EQ(set->BakeLandscapeLights(TopDownOutdoorAt(block, {80.0f, 80.0f, 2.0f})), 1u);
    EXPECT_FALSE(map->NeedsRebake());
    // The clear of the light map, then per baked light its top-down render and its accumulation.
    EXPECT_EQ(topDown.CountRenders(), 1u + 2u * 2u);
    EXPECT_TRUE(topDown.Camera().orthographic);
    std::vector<LandscapeMesh*> meshes;
    builder->CollectBlockMeshes(block, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    const BoundingBox& bounds = meshes[0]->GetRenderMesh().staticBounds;
    // The far distance follows the block's height span: a span of 0 gives 200, a span of 30 gives
    // 230.
    EXPECT_NEAR(topDown.Camera().farDistance, bounds.max.z - bounds.min.z + 200.0f, 0.01f)
        << "the block's heights with 100 to spare above and below";

    EXPECT_EQ(set->BakeLandscapeLights(TopDownOutdoorAt(block, {80.0f, 80.0f, 2.0f})), 0u) << "it no longer asks";
    EXPECT_EQ(topDown.CountRenders(), 5u);
}

// A placed light whose data marks it baked into the landscape is one the shadow set bakes; the
// same light without the mark is not.
TEST_F(LandscapeTopDownTest, aLightSourceMarkedBakedInItsDataLightsTheBlock)
{
    const CellLocation block = TopDownBlockAt(10, 10);
    LandscapeLightMapPort* map = BuiltBlock(block);
    ASSERT_NE(map, nullptr);
    // Reference counted and held by this test, which gives it up with the Release at the end.
    auto* light = new LightSource();
    light->worldPosition = TopDownOutdoorAt(block, {80.0f, 80.0f, 10.0f});
    light->range = 40.0f;
    LightSceneObject* object = LightSceneObject::Create(light, 0x1u);
    set->GetScene()->AddObject(object, false);
    const Position camera = TopDownOutdoorAt(block, {80.0f, 80.0f, 2.0f});
    // This bake leaves the map still asking, so the same block can serve for the marked case
    // below.
    EXPECT_EQ(set->BakeLandscapeLights(camera), 0u);
    EXPECT_TRUE(map->NeedsRebake()) << "a light its data does not mark was baked";

    // Compared as a difference, since the bake above may have counted a render of its own.
    const std::size_t before = topDown.CountRenders();
    // Set after the scene object was created and still effective, so the mark has to be read from
    // the source at bake time and not cached at creation.
    light->bakedLandscapeLight = 1;
    EXPECT_EQ(set->BakeLandscapeLights(camera), 1u);
    EXPECT_FALSE(map->NeedsRebake());
    EXPECT_EQ(topDown.CountRenders() - before, 1u + 2u) << "the clear, then the light's render and accumulation";
    // The light's scene object goes before the light it points at, as an entity's lights do.
    set->GetScene()->RemoveObject(object);
    // The set goes here and not in TearDown because the light is released next; the reset in
    // TearDown then finds an empty pointer and does nothing.
    set.reset();
    light->Release();
}

TEST_F(LandscapeTopDownTest, withoutADeviceOrALightThatReachesItTheBlockKeepsAsking)
{
    const CellLocation block = TopDownBlockAt(10, 10);
    LandscapeLightMapPort* map = BuiltBlock(block);
    ASSERT_NE(map, nullptr);
    // Marked for baking but some 2,700 units from the camera's spot, far beyond its range of 40.
    AddLight(TopDownOutdoorAt(block, {2000.0f, 2000.0f, 10.0f}), 40.0f, true);
    EXPECT_EQ(set->BakeLandscapeLights(TopDownOutdoorAt(block, {80.0f, 80.0f, 2.0f})), 0u);
    EXPECT_TRUE(map->NeedsRebake()) << "no light reached it";

    SetLandscapeTopDownDevice(nullptr);
    SceneLightDescription near;
    near.range = 40.0f;
    // Calls the port directly with a light of its own, so the missing device is what makes the
    // bake fail and not an empty light list.
    EXPECT_FALSE(map->Bake({&near}, TopDownOutdoorAt(block, {})));
    EXPECT_EQ(topDown.CountRenders(), 1u) << "only the clear ran";
}

TEST_F(LandscapeTopDownTest, aBlockWithoutALightMapNeverAsks)
{
    // Has to change before the build, which looks up the light map. The block still hands out a
    // port, so a non-null port does not mean there is a texture.
    services.lightMapId = InvalidDID;
    LandscapeLightMapPort* map = BuiltBlock(TopDownBlockAt(10, 10));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->HasTexture());
    EXPECT_FALSE(map->NeedsRebake());
}

// Without a landblock manager no block is resident: no data, and no shape list for the block.
TEST(LandblockCollisionShapes, withoutResidentLandblocksThereIsNothingToShow)
{
    // A manager left behind by another test in this process would make the checks below
    // meaningless, so it is ruled out first.
    ASSERT_EQ(GetClientLandBlockManager(), nullptr);
    LandblockCollisionShapes shapes;
    Position at = TopDownOutdoorAt(TopDownBlockAt(10, 10), {});
    EXPECT_EQ(shapes.FindLoadedBlockData(at), nullptr);
    LandBlockData* data = new LandBlockData();
    // The location is a valid one, which leaves the missing resident block as the reason for the
    // refusal.
    data->location = TopDownBlockAt(10, 10);
    std::vector<LandscapeCollisionShape> out;
    EXPECT_FALSE(shapes.GetCollisionShapes(*data, false, out));
    data->Release();
    // A block object gathers an empty list through it: the slope mesh of nothing.
    SetLandscapeCollisionSource(&shapes);
    LandscapeBlockObject object(false);
    object.SetLocation(at);
    std::vector<Polygon> polygons;
    // Gathering nothing counts as success: true with an empty list, not false.
    EXPECT_TRUE(GatherCollisionTriangles(object, polygons));
    EXPECT_TRUE(polygons.empty());
    SetLandscapeCollisionSource(nullptr);
}

// A resident landblock with a built surface: its data is found by position, every surface
// triangle becomes one shape of three vertices, and a block object gathers them as its slope
// mesh. Data the resident block does not hold has no shapes.
TEST(LandblockCollisionShapes, aResidentBlocksSurfaceTrianglesAreItsShapes)
{
    blocktest::FakeSource source;
    source.heightSample = 100;
    // Set before the block is requested, because the block's data comes from this source.
    SetBlockObjectSource(&source);
    RegisterClientLandBlockManager();
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    ASSERT_NE(manager, nullptr);
    const Position at = TopDownOutdoorAt(TopDownBlockAt(10, 10), {12.0f, 12.0f, 0.0f});
    LandBlock* block = manager->GetOrCreateLandBlock(at);
    ASSERT_NE(block, nullptr) << "the block did not become resident";
    LandBlockData* data = block->landBlockData;
    ASSERT_NE(data, nullptr);
    ASSERT_NE(block->mesh, nullptr);
    const SurfaceMesh* surface = block->mesh->GetPrimaryMesh();
    ASSERT_NE(surface, nullptr);

    LandblockCollisionShapes shapes;
    // Compares pointers: the lookup returns the resident block's own data object, not a copy.
    EXPECT_EQ(shapes.FindLoadedBlockData(at), data);
    std::vector<LandscapeCollisionShape> out;
    ASSERT_TRUE(shapes.GetCollisionShapes(*data, false, out));
    ASSERT_EQ(out.size(), surface->triangles.size());
    ASSERT_FALSE(out.empty());
    for (const LandscapeCollisionShape& shape : out)
        ASSERT_EQ(shape.vertices.size(), 9u);
    const SurfaceTriangle& first = surface->triangles.front();
    // Vertices are stored flat as x, y, z, nine floats per triangle, so index 3 is the x of the
    // second corner, v[1].
    EXPECT_EQ(out[0].vertices[3], surface->vertices[first.v[1]].x) << "the shape is not the surface's triangle";

    // Has the same location as the resident block but is another object, so the match goes by
    // identity and not by location.
    auto* other = new LandBlockData();
    other->location = TopDownBlockAt(10, 10);
    EXPECT_FALSE(shapes.GetCollisionShapes(*other, false, out)) << "data the block does not hold has shapes";
    other->Release();

    SetLandscapeCollisionSource(&shapes);
    LandscapeBlockObject object(false);
    object.SetLocation(at);
    std::vector<Polygon> polygons;
    EXPECT_TRUE(GatherCollisionTriangles(object, polygons));
    EXPECT_FALSE(polygons.empty()) << "the block object's slope mesh did not read the resident block";
    SetLandscapeCollisionSource(nullptr);
    // The manager goes while its block source is still set; the source is unregistered before the
    // stack object it points at dies.
    delete manager;
    SetBlockObjectSource(nullptr);
}

} // namespace
