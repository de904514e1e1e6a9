// The block loader of the client over the data set: the program's world data cache over the
// client data-file cache, the client landblock manager in place of the engine's, and the
// landscape grid. No window and no server: the load position is given. The last run adds the
// render engine on the null runtime and draws the loaded region through the world renderer.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/reziruza/BlockLoadingManager.h"
#include "engine/client/reziruza/SingleBlockRequests.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/physics/kit/KitStartup.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "game/client/program/ProgramClientServices.h"
#include "game/client/program/world/WorldManagerServices.h"
#include "integration/support/FlatBlockSet.h"
#include "support/TempHome.h"

namespace worldloadingrun {

using integrationtest::Block;

class LoadedLog final : public BlockLoadingListener {
public:
    void Loaded(const CellLocation& centre) override
    {
        ++loaded;
        last = centre;
    }
    void LoadStarted() override { ++started; }
    void Progress(std::uint32_t, std::uint32_t) override { ++progress; }
    int loaded = 0, started = 0, progress = 0;
    CellLocation last;
};

class RequestResults final : public LandBlockRequestListener {
public:
    void OnLandBlockResult(std::uint32_t status, const CellLocation&, ClientLandBlock*) override
    {
        statuses.push_back(status);
    }
    std::vector<std::uint32_t> statuses;
};

// The data set's landblock data through the database; the data set carries no region terrain
// table, so the region's terrain types are one code-built base terrain.
class DataSetTerrain final : public LandscapeServices {
public:
    DataSetTerrain() : table(TerrainTypeTable::Create())
    {
        table->Insert(1, new LandscapeTerrainTypeDesc());
        SetLandscapeServices(this);
    }
    ~DataSetTerrain() override
    {
        SetLandscapeServices(nullptr);
        table->Release();
    }
    TerrainTypeTable* LoadTerrainTable(std::uint32_t) override
    {
        table->AddRef();
        return table;
    }
    // The fixed-function route of the landscape (the null runtime's device answers shader
    // capabilities that want the game data's materials).
    LandscapeDeviceCaps GetDeviceCaps() override { return LandscapeDeviceCaps(); }
    TerrainTypeTable* table;
};

Scene*& LandscapeScene()
{
    static Scene* scene = nullptr;
    return scene;
}

} // namespace worldloadingrun

using namespace worldloadingrun;

// The data set, the client's landblock services and the world data cache, as the client
// starts them.
class WorldLoadingParts {
public:
    bool Start()
    {
        cache = integrationtest::OpenFlatBlockSet(home, services, {Block(3, 4), Block(4, 4)});
        if (cache == nullptr) return false;
        // The client's start-up order: the resident landblocks, then the client's manager.
        StartPhysicsKit(false);
        RegisterPlacementSystemService();
        RegisterBlockStateService();
        RegisterResidentLandblocks();
        RegisterClientLandBlockManager();
        RegisterPhysicsSystemService();
        worldCache = MakeProgramWorldDataCache();
        SetWorldDataCache(worldCache.get());
        return true;
    }
    void Stop()
    {
        SetWorldDataCache(nullptr);
        worldCache.reset();
        ReleaseResidentLandblocks();
        UnregisterPhysicsSystemService();
        ShutdownResidentLandblocks();
        StopPhysicsKit();
        if (cache != nullptr) cache->Release();
        cache = nullptr;
        ServiceRegistry::ResetForTesting();
        PerfCounterRegistry::Reset();
    }

    // Runs the loader over the landscape at a point of block (3, 4) until it reports the load
    // (at most 200 frames); the position it loaded around.
    Position LoadAroundBlock34(BlockLoadingManager& loader, LandscapeBlockGrid& landscape, LoadedLog& log)
    {
        loader.SetLandscape(&landscape);
        loader.AddListener(&log);
        Position where;
        where.CopyLocation(Block(3, 4));
        where.frame.origin = Vec3(80.0f, 80.0f, 12.0f);
        for (int frame = 0; frame < 200 && log.loaded == 0; ++frame) {
            loader.UpdateCenter(where);
            clcachetest::DrainCache(*cache);
        }
        return where;
    }

    testsupport::TempHome home;
    clcachetest::RecordingServices services;
    CLCache* cache = nullptr;
    std::unique_ptr<WorldDataCache> worldCache;
};

class WorldLoadingRun : public testing::Test, protected WorldLoadingParts {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};

TEST_F(WorldLoadingRun, theDataSetsRegionShouldLoadAroundAPositionAndReportLoaded)
{
    LandscapeBlockGrid grid;
    ASSERT_TRUE(grid.Init());
    grid.SetFarRadius(6);
    LoadedLog log;
    {
        BlockLoadingManager loader;
        const Position where = LoadAroundBlock34(loader, grid, log);
        ASSERT_EQ(log.loaded, 1);
        EXPECT_EQ(log.started, 1);
        EXPECT_GT(log.progress, 0);
        EXPECT_TRUE(log.last.SameFields(Block(3, 4)));
        EXPECT_TRUE(grid.GetCentre().SameFields(Block(3, 4)));
        EXPECT_TRUE(loader.IsPositionLoaded(where));
        EXPECT_TRUE(loader.IsReady(where, 2));
        ClientLandBlockManager* manager = GetClientLandBlockManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_NE(manager->FindLandBlock(Block(3, 4)), nullptr);
        EXPECT_NE(manager->FindLandBlock(Block(4, 4)), nullptr);
        EXPECT_EQ(manager->FindLandBlock(Block(2, 4)), nullptr);
        // The grid holds the two blocks of the data set around its centre.
        int held = 0;
        for (ClientLandBlock* block : grid.GetGrid())
            held += block != nullptr ? 1 : 0;
        EXPECT_EQ(held, 2);
    }
    // The loader releases what it loaded when it goes.
    EXPECT_EQ(GetClientLandBlockManager()->FindLandBlock(Block(3, 4)), nullptr);
}

TEST_F(WorldLoadingRun, aSingleBlockRequestShouldLoadTheBlockAndAReloadLoadItAgain)
{
    InstallSingleBlockRequests();
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    ASSERT_NE(manager, nullptr);
    RequestResults results;
    Position where;
    where.CopyLocation(Block(4, 4));
    where.frame.origin = Vec3(80.0f, 80.0f, 12.0f);
    EXPECT_EQ(manager->RequestLandBlock(where, &results), 2u) << "queued";
    for (int frame = 0; frame < 200 && results.statuses.empty(); ++frame)
        clcachetest::DrainCache(*cache);
    ASSERT_EQ(results.statuses, (std::vector<std::uint32_t>{0}));
    EXPECT_NE(manager->FindLandBlock(Block(4, 4)), nullptr);
    EXPECT_EQ(manager->RequestLandBlock(where, &results), 0u) << "held now";

    manager->ReloadLandBlock(where);
    EXPECT_EQ(manager->FindLandBlock(Block(4, 4)), nullptr) << "dropped until its data is in again";
    EXPECT_EQ(CountSingleBlockRequests(), 1u);
    for (int frame = 0; frame < 200 && CountSingleBlockRequests() != 0; ++frame)
        clcachetest::DrainCache(*cache);
    EXPECT_EQ(CountSingleBlockRequests(), 0u);
    EXPECT_NE(manager->FindLandBlock(Block(4, 4)), nullptr);

    Position other;
    other.CopyLocation(Block(3, 4));
    ASSERT_NE(manager->GetOrCreateLandBlock(other), nullptr);
    manager->ReloadAllLandBlocks();
    EXPECT_EQ(manager->FindLandBlock(Block(3, 4)), nullptr);
    EXPECT_EQ(manager->FindLandBlock(Block(4, 4)), nullptr);
    EXPECT_EQ(CountSingleBlockRequests(), 2u);
    for (int frame = 0; frame < 200 && CountSingleBlockRequests() != 0; ++frame)
        clcachetest::DrainCache(*cache);
    EXPECT_NE(manager->FindLandBlock(Block(3, 4)), nullptr);
    EXPECT_NE(manager->FindLandBlock(Block(4, 4)), nullptr);
    ShutdownSingleBlockRequests();
}

// The program's shutdown step for the client's cells lets go of every block the manager holds.
TEST_F(WorldLoadingRun, theShutdownsCellReleaseShouldLetGoOfEveryHeldBlock)
{
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    ASSERT_NE(manager, nullptr);
    Position where;
    where.CopyLocation(Block(3, 4));
    ASSERT_NE(manager->GetOrCreateLandBlock(where), nullptr);
    ProgramClientServices services;
    services.ReleaseClientCells();
    EXPECT_EQ(manager->FindLandBlock(Block(3, 4)), nullptr);
}

TEST_F(WorldLoadingRun, theWorldLandscapeBuildsTheLoadedBlocksTerrainIntoTheScene)
{
    DataSetTerrain terrain;
    ASSERT_EQ(Scene::Create(LandscapeScene()), S_OK);
    const std::uint32_t before = LandscapeScene()->ObjectCount();
    SceneLandscapeBuilder builder([] { return LandscapeScene(); }, [] { return 0.0; });
    {
        WorldLandscapeGrid grid(&builder, nullptr);
        ASSERT_TRUE(grid.Init());
        grid.SetFarRadius(6);
        LoadedLog log;
        BlockLoadingManager loader;
        LoadAroundBlock34(loader, grid, log);
        ASSERT_EQ(log.loaded, 1);
        WorldLandscape* landscape = grid.GetWorldLandscape();
        ASSERT_NE(landscape, nullptr);
        // The two blocks of the data set in the near square have terrain; the others none.
        ASSERT_EQ(landscape->NearBlocks().size(), 2u);
        EXPECT_EQ(builder.SceneObjectCount(), 2u);
        EXPECT_EQ(LandscapeScene()->ObjectCount(), before + 2);
        float distance = 0.0f, height = 0.0f;
        landscape->GetHorizon(distance, height);
        EXPECT_NEAR(height, 10.0f + 15.0f, 0.1f) << "the blocks' ground 10 units up";
        grid.Clear();
    }
    EXPECT_EQ(LandscapeScene()->ObjectCount(), before);
    LandscapeScene()->Release();
    LandscapeScene() = nullptr;
}

namespace worldloadingrun {

// The world renderer's reach in this run: the scene the landscape builds into.
class SceneHost final : public WorldRenderHost {
public:
    Scene* GetScene() override { return LandscapeScene(); }
    // This data set holds terrain only: the frame is drawn without a game clock.
    bool CreateGameClock() override { return true; }
};

// Materials build their pass tables only once the render data counts as loaded.
class LoadedMaterials final : public D3D9MaterialDevice {
public:
    LoadedMaterials() : m_previous(&GetMaterialDevice()) { SetMaterialDevice(this); }
    ~LoadedMaterials() override { SetMaterialDevice(m_previous); }
    bool RenderDataLoaded() override { return true; }

private:
    MaterialDevice* m_previous;
};

} // namespace worldloadingrun

// The same data set with the render engine on the null runtime: the world renderer's own
// landscape loads the region, and its frame draws the two blocks' terrain through the scene
// renderer.
class WorldRenderRun : public rendertest::RenderFixture, protected WorldLoadingParts {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};

TEST_F(WorldRenderRun, theWorldRendererDrawsTheLoadedRegionInItsFrame)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    LoadedMaterials materials;
    DataSetTerrain terrain;
    ASSERT_EQ(Scene::Create(LandscapeScene()), S_OK);
    SceneHost host;
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    WorldLandscapeGrid& grid = renderer->GetLandscapeObject();
    grid.SetFarRadius(6);
    LoadedLog log;
    BlockLoadingManager loader;
    const Position where = LoadAroundBlock34(loader, grid, log);
    ASSERT_EQ(log.loaded, 1);
    ASSERT_NE(grid.GetWorldLandscape(), nullptr);
    EXPECT_EQ(grid.GetWorldLandscape()->NearBlocks().size(), 2u);
    // No culling system resolves this scene: the blocks are drawn whatever the stamps say.
    LandscapeScene()->RefreshLists();
    std::size_t blocks = 0;
    for (SceneObject* object : LandscapeScene()->allObjects)
        if (object->kind == SceneObject::KindLandscape) {
            object->AddFlags(SceneObject::FlagCullExempt);
            ++blocks;
        }
    EXPECT_EQ(blocks, 2u);

    renderer->UpdateStreaming(where);
    renderer->UpdateFrame(true, where, false, 0);
    EXPECT_TRUE(renderer->IsLandscapeVisible());
    WorldSceneView view;
    view.camera = where;
    platform::d9::ClearCallLog();
    renderer->PreRender(view, WorldFrameDescription());
    renderer->Render(view, WorldFrameDescription());
    EXPECT_EQ(renderer->GetFramesDrawn(), 1u);
    const std::vector<std::string> calls = platform::d9::FormatCallLog();
    const auto draws = std::count_if(
        calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("DrawIndexedPrimitive", 0) == 0; });
    EXPECT_GE(draws, 2) << "each block's terrain reaches the device";

    renderer->Shutdown();
    renderer->Release();
    SetWorldRenderHost(nullptr);
    LandscapeScene()->Release();
    LandscapeScene() = nullptr;
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}
