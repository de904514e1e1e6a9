// The frill engine's ports in the program: the world view's scene frame draws the ground cover
// through the render device, frill sources are shared entities of the entity factory, and
// landblocks are loaded once for the walk and kept while near.
#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/frill/FrillEngine.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/client/render/core/RenderOptions.h"
#include "shell/client/WorldEffects.h"
#include "shell/client/WorldFrillServices.h"
#include "core/console/Console.h"

namespace {

// ---- drawing ------------------------------------------------------------------------------

// A bound effect with one pass that remembers the textures set into it.
class OnePassEffect : public BoundMaterial {
public:
    // Only the pointer is kept. Nothing here reads through it, so any address can stand in for a
    // texture.
    void SetTexture(std::uint32_t, TexturePort* texture) override { textures.push_back(texture); }
    void SetBool(std::uint32_t, bool) override {}
    void SetInt(std::uint32_t, std::int32_t) override {}
    void SetFloat(std::uint32_t, float) override {}
    void SetConstantWave(std::uint32_t, float) override {}
    const MaterialDrawState* GetInstance() override { return &state; }
    std::vector<MaterialLayer>& GetLayers() override { return layers; }
    MaterialDrawState state;
    std::vector<MaterialLayer> layers{MaterialLayer{}};
    std::vector<TexturePort*> textures;
};

// Ignores the id and makes a new effect for each call, so each effect the ground cover asks for
// loads and no two ids share one.
BoundMaterial* EveryFrillEffect(std::uint32_t)
{
    return new OnePassEffect();
}

// Null stands for an effect that could not be loaded. The ground cover has to accept it at
// construction and skip the batches later, at draw time.
BoundMaterial* NoFrillEffect(std::uint32_t)
{
    return nullptr;
}

// Reports success without touching the sector, so in the drawing tests geometry comes only from
// AddSectorAhead.
class NoFrillSectors : public FrillSectorPort {
public:
    bool FillSectorCell(FrillSector&, std::int32_t, std::int32_t) override { return true; }
    RebuildResult Rebuild(FrillSector&, std::int32_t, double) override { return Built; }
};

// Records what the scene frame hands the ground cover.
class RecordingGroundCover : public SceneGroundCoverPort {
public:
    void DrawGroundCover(const SceneCamera&, const FrustumPlanes& frustum, std::uint32_t queue) override
    {
        ++draws;
        planes = frustum.count;
        lastQueue = queue;
    }
    int draws = 0;
    std::uint32_t planes = 0;
    std::uint32_t lastQueue = 0xFFFFFFFF;
};

// Sets up an outdoor camera in block 10,10 and a frill engine that is filled by hand. The engine
// is never walked here: the tests push finished sectors into it and render whole frames.
class WorldGroundCoverFrame : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SceneRender::Startup());
        ASSERT_EQ(Scene::Create(scene), S_OK);
        // This turns off the scene's own culling only. The frame still hands frustum planes to the
        // ground cover, and the drawing test relies on them to drop a sector.
        params.cullingEnabled = false;
        camera.cellLocation.region = 1;
        camera.cellLocation.blockX = 10;
        camera.cellLocation.blockY = 10;
        camera.cellLocation.cell = CellOutside;
        // Copied last, once region, block and cell are set. Done earlier, the world position would
        // keep the old values.
        camera.worldPosition.CopyLocation(camera.cellLocation);
    }
    void TearDown() override
    {
        // The scene goes while the scene renderer is still up. The null check covers a SetUp that
        // stopped at an assertion before the scene was made, since TearDown runs even then.
        if (scene != nullptr) scene->Release();
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
    }
    void Frame() { SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr); }
    // One built sector of one opaque batch of two quads, a few units in front of the camera.
    void AddSectorAhead()
    {
        // Goes into list 0, where the tests reach it again as engine.sectors[0][0] to move it or
        // to change its batch.
        auto* s = new FrillSector();
        engine.sectors[0].push_back(s);
        s->z = FrillEngine::kLayerZ;
        s->location.CopyLocation(camera.cellLocation);
        // The counts must agree with each other: two records of four vertices and six indices each
        // give the 8 vertices and 12 indices below, and the batch repeats the same numbers.
        s->records.resize(2);
        s->hasGeometry = true;
        s->vertices.resize(8);
        // The remainder keeps each index inside the eight vertices: 8 to 11 wrap to 0 to 3. The
        // tests look at counts and bounds, not at the triangles this forms.
        for (std::uint16_t i = 0; i < 12; ++i) s->indices.push_back(static_cast<std::uint16_t>(i % 8));
        // Relative to the sector's own block. With the sector in the camera's block, y from 5 to 7
        // lies ahead of the camera.
        s->boundsMin = {-1.0f, 5.0f, 0.0f};
        s->boundsMax = {1.0f, 7.0f, 1.0f};
        FrillBatch batch;
        batch.texture = &texture;
        batch.indexCount = 12;
        batch.perInstanceIndexCount = 6;
        batch.vertexCount = 8;
        s->batches.push_back(batch);
    }

    Scene* scene = nullptr;
    SceneCamera camera;
    SceneRenderParams params;
    int texture = 0;
    // Declared before the engine, which takes its address. Members are destroyed in reverse order,
    // so the port outlives the engine.
    NoFrillSectors port;
    FrillEngine engine{&port};
};

// The first frame runs without a ground cover and must leave the recorder at zero, which shows
// that the later draw comes from params.groundCover.
TEST_F(WorldGroundCoverFrame, theTranslucentStageHandsTheGroundCoverTheFrustumAndQueue)
{
    RecordingGroundCover cover;
    Frame();
    EXPECT_EQ(cover.draws, 0);
    params.groundCover = &cover;
    Frame();
    EXPECT_EQ(cover.draws, 1);
    EXPECT_EQ(cover.planes, 5u);
}

TEST_F(WorldGroundCoverFrame, aFrameDrawsTheBuiltSectorsThroughTheRenderDevice)
{
    AddSectorAhead();
    // The sector is stored in the next landblock north, just across the edge from the camera.
    FrillSector& sector = *engine.sectors[0][0];
    // One block north adds 160 units, so taking 160 off the bounds leaves the sector where it was:
    // y becomes -155 to -153 in block 11, which is again 5 to 7 seen from block 10. A draw that
    // ignored the block difference would place it far behind the camera.
    sector.location.blockY = 11;
    sector.boundsMin.y -= 160.0f;
    sector.boundsMax.y -= 160.0f;
    WorldGroundCover cover(engine, &EveryFrillEffect);
    EXPECT_EQ(cover.device.LoadedEffects(), 8u);
    params.groundCover = &cover;
    Frame();
    EXPECT_EQ(cover.device.batchesDrawn, 1u);
    // The camera is in block 10 and the sector in block 11. Finding 11 here would mean the draw
    // had left the sector's origin in the shared transform state.
    EXPECT_NE(GetSceneTransformState().renderOrigin.blockY, 11) << "the frame's own origin is given back";
    // Radius levels 4: the distance limit is 37 and the fade band the last 30 units of it.
    const float* fade = GetCurrentRenderDevice()->State().Slot(55);
    ASSERT_NE(fade, nullptr);
    // The first value is where the fade starts, 37 - 30 = 7, and the second is the length of the
    // band.
    EXPECT_FLOAT_EQ(fade[0], 7.0f);
    EXPECT_FLOAT_EQ(fade[1], 30.0f);

    // Behind the camera the sector is culled by the frustum.
    sector.boundsMin.y -= 12.0f;
    sector.boundsMax.y -= 12.0f;
    Frame();
    // The counter runs on across frames, so an unchanged 1 means that the second frame drew
    // nothing.
    EXPECT_EQ(cover.device.batchesDrawn, 1u);
}

TEST_F(WorldGroundCoverFrame, effectsThatFailedToLoadLeaveTheirBatchesUndrawn)
{
    AddSectorAhead();
    WorldGroundCover cover(engine, &NoFrillEffect);
    EXPECT_EQ(cover.device.LoadedEffects(), 0u);
    params.groundCover = &cover;
    Frame();
    EXPECT_EQ(cover.device.batchesDrawn, 0u);
}

TEST_F(WorldGroundCoverFrame, aBatchClaimingMoreThanItsSectorHoldsIsNotDrawn)
{
    AddSectorAhead();
    // One more than the eight vertices the sector holds. The drawing test shows that exactly eight
    // is accepted, so this pins the limit itself.
    engine.sectors[0][0]->batches[0].vertexCount = 9;
    WorldGroundCover cover(engine, &EveryFrillEffect);
    params.groundCover = &cover;
    Frame();
    EXPECT_EQ(cover.device.batchesDrawn, 0u);
}

TEST_F(WorldGroundCoverFrame, theWorldEffectsInstallTheGroundCoverAndPassOnRestartsAndRelights)
{
    RenderOptionValues& options = RenderOptions();
    // The options are shared by the whole process, so the full set is copied here and put back at
    // the end for the tests that follow.
    const RenderOptionValues saved = options;
    options.FrillDistance = 2;
    ASSERT_TRUE(StartWorldEffects());
    FrillEngine* engine = GetFrillEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(FrillEngine::Get(), engine);
    EXPECT_NE(GetWorldGroundCover(), nullptr);

    // A relight and a restart differ in what they keep. The relight moves a finished engine to
    // Restart and raises its generation but leaves the built sectors in place; the restart empties
    // them.
    engine->state = FrillEngine::Complete;
    engine->sectors[0].push_back(new FrillSector());
    InvalidateWorldFrillLighting();
    EXPECT_EQ(engine->state, FrillEngine::Restart);
    EXPECT_EQ(engine->generation, 1);
    EXPECT_FALSE(engine->sectors.empty());
    RestartWorldFrills();
    EXPECT_TRUE(engine->sectors.empty());

    // A shadow option change can change whether light is baked in: the walk starts again.
    engine->state = FrillEngine::Complete;
    engine->sectors[0].push_back(new FrillSector());
    // Adding one to the saved value makes it differ from the one the effects started with,
    // whatever that was.
    options.LandscapeStaticObjectShadows = saved.LandscapeStaticObjectShadows + 1;
    // The update has to notice the changed option by itself. Empty sectors show that it answers
    // with a full restart, not with a relight, which would have kept them.
    UpdateWorldEffects();
    EXPECT_TRUE(engine->sectors.empty());

    StopWorldEffects();
    options = saved;
    EXPECT_EQ(GetWorldGroundCover(), nullptr);
    EXPECT_EQ(FrillEngine::Get(), nullptr);
    // Both calls must do nothing when no engine exists, as here after the stop.
    RestartWorldFrills(); // nothing to restart
    InvalidateWorldFrillLighting();
}

// ---- source entities ----------------------------------------------------------------------

// Keeps creations until the test answers them.
class HeldCreationFactory final : public WorldEntityFactory {
public:
    // Request numbers are the position in callbacks plus one, so the first request is 1 and a held
    // request never gets 0, which a source uses for "nothing pending". In immediate mode the
    // failure is reported before this call returns, so the source hears the answer before it knows
    // its number.
    std::uint32_t CreateFromCreationInfoAsync(EntityCreationInfo* info, EntityCreationCallback* callback,
                                              std::int32_t) override
    {
        dataIds.push_back(info->dataID);
        kinds.push_back(info->kind);
        if (immediate) {
            callback->OnEntityCreated(nullptr, 1, E_FAIL);
            return 1;
        }
        // This reference keeps the callback alive until Answer releases it, even when the source
        // that asked has gone in the meantime.
        callback->AddRef();
        callbacks.push_back(callback);
        return static_cast<std::uint32_t>(callbacks.size());
    }
    // Only notes the number. The callback stays held, so a test can still send an answer after the
    // cancel.
    HRESULT CancelCreationRequest(std::uint32_t number) override
    {
        cancelled.push_back(number);
        return S_OK;
    }
    HRESULT Destroy(WorldEntity* entity, std::int32_t) override
    {
        ++destroyed;
        delete entity;
        return S_OK;
    }
    // Call it once for each request: it gives up the reference taken at creation, while the
    // pointer stays in the list.
    void Answer(std::size_t i, WorldEntity* entity, HRESULT result)
    {
        callbacks[i]->OnEntityCreated(entity, static_cast<std::uint32_t>(i + 1), result);
        callbacks[i]->Release();
    }

    std::vector<DID> dataIds;
    std::vector<std::uint32_t> kinds;
    std::vector<EntityCreationCallback*> callbacks;
    std::vector<std::uint32_t> cancelled;
    int destroyed = 0;
    bool immediate = false;

protected:
    HRESULT CreateComponents(EntityConstructionRequest&, std::int32_t) override { return E_NOTIMPL; }
};

// Returns the same mesh on each call, whatever the entity, so a test can compare pointers to see
// that a source took its mesh from here.
std::shared_ptr<const FrillMesh> TestFrillMesh(WorldEntity*)
{
    static const auto mesh = std::make_shared<FrillMesh>();
    return mesh;
}

class WorldFrillSources : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEntityLookupForTesting();
        factory = new HeldCreationFactory();
        // The sources are never handed this factory. They reach it through the registry under this
        // class id.
        ASSERT_GE(ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory), 0);
    }
    void TearDown() override
    {
        // Unregistered before the fixture drops its own reference. The test of refused creations
        // has already done this once, so the call may find nothing to remove.
        ServiceRegistry::Get()->Unregister(WorldEntityFactory::ClassId);
        ResetEntityLookupForTesting();
        factory->Release();
    }
    HeldCreationFactory* factory = nullptr;
};

TEST_F(WorldFrillSources, aSourceIsASharedClientEntityWhoseMeshAndDefaultsItTakes)
{
    WorldFrillEntities entities(&TestFrillMesh);
    auto* source = new FrillSource(&entities);
    source->Load(0x70000011);
    ASSERT_EQ(factory->dataIds.size(), 1u);
    EXPECT_EQ(factory->dataIds[0], 0x70000011u);
    EXPECT_EQ(factory->kinds[0], EntityCreationInfo::kClientOnlyKind);
    // While the request is pending the source is not loaded and holds a handle other than zero;
    // the answer turns both around.
    EXPECT_FALSE(source->loaded);
    EXPECT_NE(source->creationHandle, 0u);

    factory->Answer(0, new WorldEntity(), S_OK);
    EXPECT_TRUE(source->loaded);
    EXPECT_FALSE(source->failed);
    EXPECT_EQ(source->creationHandle, 0u);
    EXPECT_EQ(source->mesh, TestFrillMesh(nullptr));
    // An entity without the three properties: opaque, reducible, no sway.
    EXPECT_TRUE(source->opaquePass);
    EXPECT_TRUE(source->reducible);
    EXPECT_EQ(source->sway, 0.0f);
    EXPECT_EQ(entities.HeldEntities(), 1u);

    // Drops the only reference to the source, which in turn gives up its entity.
    source->Release();
    EXPECT_EQ(entities.HeldEntities(), 0u);
    EXPECT_EQ(factory->destroyed, 1) << "the entity goes back to the factory with its source";
}

TEST_F(WorldFrillSources, failedRefusedAndImmediateCreationsMarkTheSourceFailed)
{
    WorldFrillEntities entities;
    auto* late = new FrillSource(&entities);
    late->Load(1);
    factory->Answer(0, nullptr, E_FAIL);
    // Loaded means that the answer has come, not that there is an entity. The failed flag tells
    // the two outcomes apart.
    EXPECT_TRUE(late->loaded);
    EXPECT_TRUE(late->failed);
    late->Release();

    factory->immediate = true;
    auto* immediate = new FrillSource(&entities);
    immediate->Load(2);
    EXPECT_TRUE(immediate->failed);
    // The factory still returns 1 after reporting the failure. The source must not keep that
    // number, or its release would cancel a request that is already over; the empty cancel list
    // below checks this.
    EXPECT_EQ(immediate->creationHandle, 0u);
    immediate->Release();
    EXPECT_TRUE(factory->cancelled.empty());

    // With no factory to ask, Load has to finish as failed at once, since no answer will ever
    // come.
    ServiceRegistry::Get()->Unregister(WorldEntityFactory::ClassId);
    ResetEntityLookupForTesting();
    auto* orphan = new FrillSource(&entities);
    orphan->Load(3);
    EXPECT_TRUE(orphan->loaded);
    EXPECT_TRUE(orphan->failed);
    orphan->Release();
}

TEST_F(WorldFrillSources, aSourceGoneBeforeItsEntityCancelsAndIgnoresTheLateAnswer)
{
    WorldFrillEntities entities;
    auto* source = new FrillSource(&entities);
    source->Load(5);
    // The request is still pending, so the release cancels it under its number, 1.
    source->Release();
    ASSERT_EQ(factory->cancelled.size(), 1u);
    EXPECT_EQ(factory->cancelled[0], 1u);
    factory->Answer(0, nullptr, E_ABORT); // must not reach the destroyed source
    EXPECT_EQ(entities.HeldEntities(), 0u);
}

// ---- placement ----------------------------------------------------------------------------

std::vector<CellLocation> g_loadedBlocks;
// Logs the block and finds nothing. The log is a global because the placement takes a plain
// function, which can't carry state of its own.
std::unique_ptr<BlockEntities> MissingBlock(const CellLocation& block)
{
    g_loadedBlocks.push_back(block);
    return nullptr;
}

CellLocation FrillBlock(std::uint8_t x, std::uint8_t y)
{
    CellLocation at;
    at.region = 1;
    at.blockX = x;
    at.blockY = y;
    at.cell = CellOutside;
    return at;
}

TEST(WorldFrillPlacementTest, blocksAreLoadedOnceAndTheLeastRecentlyUsedGoesFirst)
{
    // The log outlives a single test, so it starts empty here.
    g_loadedBlocks.clear();
    WorldFrillPlacement placement(&MissingBlock, 2);
    std::vector<FrillRecord> out;
    // A block the data does not have holds no frills rather than stalling the walk.
    EXPECT_TRUE(placement.CellRecords(FrillBlock(1, 1), 0, 0, out));
    EXPECT_TRUE(placement.CellRecords(FrillBlock(1, 1), 16, 16, out));
    EXPECT_TRUE(out.empty());
    // Two queries, one load: the missing block is remembered as missing and isn't looked for
    // again.
    EXPECT_EQ(placement.loads, 1u);
    EXPECT_TRUE(placement.CellRecords(FrillBlock(2, 1), 3, 4, out));
    EXPECT_TRUE(placement.CellRecords(FrillBlock(1, 1), 3, 4, out)); // 1,1 is the most recent again
    EXPECT_TRUE(placement.CellRecords(FrillBlock(3, 1), 3, 4, out)); // 2,1 goes
    EXPECT_EQ(placement.CachedBlocks(), 2u);
    EXPECT_EQ(placement.loads, 3u);
    // Still held, because the query before 3,1 made it recent. Had the block loaded first been
    // dropped instead, this would be a fourth load.
    EXPECT_TRUE(placement.CellRecords(FrillBlock(1, 1), 5, 5, out));
    EXPECT_EQ(placement.loads, 3u);
    // Block 2,1 was dropped for 3,1, so it is loaded again and becomes the fourth entry in the
    // log.
    EXPECT_TRUE(placement.CellRecords(FrillBlock(2, 1), 5, 5, out));
    EXPECT_EQ(placement.loads, 4u);
    ASSERT_EQ(g_loadedBlocks.size(), 4u);
    EXPECT_EQ(g_loadedBlocks[3].blockX, 2);
}

// Valid indices run from 0 to 16 on both axes. A cell outside answers false, unlike a missing
// block, which answers true with no records.
TEST(WorldFrillPlacementTest, cellsOutsideTheSeventeenBySeventeenGridAreRefused)
{
    WorldFrillPlacement placement(&MissingBlock);
    std::vector<FrillRecord> out;
    EXPECT_FALSE(placement.CellRecords(FrillBlock(1, 1), 17, 0, out));
    EXPECT_FALSE(placement.CellRecords(FrillBlock(1, 1), 0, -1, out));
}

} // namespace
