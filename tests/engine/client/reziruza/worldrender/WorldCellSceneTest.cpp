// The world renderer's environment cells: a cell announced before the scene exists enters it at
// the next frame with its visibility cell, its Cell scene object and its doorway as portals
// both ways, and leaves it with them.
#include <memory>

#include <gtest/gtest.h>

#include "engine/client/entity/LightSource.h"
#include "engine/client/render/cull/CullTestSupport.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/client/reziruza/worldrender/WorldCellScene.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/collision/PolygonGeometryObject.h"

namespace {

class WorldCellSceneTest : public CullSystemFixture {
protected:
    void SetUp() override
    {
        CullSystemFixture::SetUp();
        RegisterSceneObjectKinds();
        cell.position.region = 1;
        cell.position.blockX = 3;
        cell.position.blockY = 4;
        cell.position.cell = 0x100;
        cell.position.frame.origin = Vec3(106, 117, 10);
        auto* structure = new PolygonGeometryObject();
        TaggedPolygon doorway;
        doorway.id = 0;
        for (const Vec3& corner : {Vec3(-1, -3, 0), Vec3(1, -3, 0), Vec3(1, -3, 2.4f), Vec3(-1, -3, 2.4f)})
            doorway.polygon.Append(corner);
        doorway.polygon.ComputePlane();
        structure->records.push_back(doorway);
        cell.structure = structure;
        cell.record = std::make_shared<LBICellRecord>();
        CellLink door;
        door.index = 0;
        door.cellID = CellOutside;
        cell.record->links.push_back(door);
    }
    void TearDown() override
    {
        cells.reset();
        CullSystemFixture::TearDown();
    }

    CEnvCell cell;
    std::unique_ptr<WorldCellScene> cells = std::make_unique<WorldCellScene>();
};

TEST_F(WorldCellSceneTest, aCellWaitsForTheSceneThenEntersWithItsPortalsAndLeavesWithThem)
{
    const std::uint64_t key = MakeCellKey(cell.position);
    const std::uint32_t objectsBefore = scene->ObjectCount();
    cells->OnCellObjectAdded(cell);
    cells->OnCellObjectAdded(cell);
    EXPECT_EQ(cells->GetCellCount(), 1u) << "announced twice, held once";
    EXPECT_EQ(scene->FindCell(key), nullptr) << "no scene yet";

    cells->Update(scene);
    EXPECT_NE(scene->FindCell(key), nullptr);
    ASSERT_NE(cell.sceneObject, nullptr);
    EXPECT_EQ(cell.sceneObject->kind, SceneObject::KindCell);
    EXPECT_EQ(scene->ObjectCount(), objectsBefore + 1);
    // The doorway leads out of the cell, and the outdoors looks in through it.
    EXPECT_EQ(scene->CellPortalCount(key), 1u);
    EXPECT_EQ(scene->CellPortalCount(0), 1u);

    cells->OnCellObjectRemoved(cell);
    EXPECT_EQ(cells->GetCellCount(), 0u);
    EXPECT_EQ(scene->FindCell(key), nullptr);
    EXPECT_EQ(cell.sceneObject, nullptr);
    EXPECT_EQ(scene->ObjectCount(), objectsBefore);
}

TEST_F(WorldCellSceneTest, aNewSceneTakesTheCellsAfresh)
{
    cells->OnCellObjectAdded(cell);
    cells->Update(scene);
    // The world's scene goes (its objects with it), and another comes.
    scene->Release();
    scene = nullptr;
    EXPECT_EQ(cell.sceneObject, nullptr);
    ASSERT_EQ(Scene::Create(scene), S_OK);
    cells->Update(scene);
    EXPECT_NE(scene->FindCell(MakeCellKey(cell.position)), nullptr);
    EXPECT_NE(cell.sceneObject, nullptr);
    EXPECT_EQ(scene->CellPortalCount(0), 1u);
}

// The world renderer's scene, for the renderer that hears the cells come and go.
class CellSceneHost final : public WorldRenderHost {
public:
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return scene; }
    Scene* scene = nullptr;
};

// A cell entering or leaving the scene makes the renderer work out again what the camera's
// cell sees; the cell's own object is in the scene's cell table, so the companion keeps none.
TEST_F(WorldCellSceneTest, theRendererHearsACellEnterAndLeaveTheScene)
{
    CellSceneHost host;
    host.scene = scene;
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_EQ(WorldRenderer::GetInstance(), renderer);
    Position outside;
    outside.SetOutside(1, 3, 4, 0);
    renderer->UpdateFrame(true, outside, false, 0);
    ASSERT_TRUE(renderer->IsVisibilityCurrent());
    cells->OnCellObjectAdded(cell);
    cells->Update(scene);
    EXPECT_FALSE(renderer->IsVisibilityCurrent()) << "the renderer did not hear the cell enter";
    EXPECT_EQ(renderer->GetCompanionCount(), 0u);
    renderer->UpdateFrame(true, outside, false, 0);
    ASSERT_TRUE(renderer->IsVisibilityCurrent());
    cells->OnCellObjectRemoved(cell);
    EXPECT_FALSE(renderer->IsVisibilityCurrent()) << "the renderer did not hear the cell leave";
    renderer->Release();
    SetWorldRenderHost(nullptr);
}

// The physics views (passes 9 and 10) show the cell by its collision shape; the mesh is built
// once, on the first such pass, and no other pass asks for it.
TEST_F(WorldCellSceneTest, onlyThePhysicsViewsBuildTheCellsShapeMesh)
{
    // The doorway's wall as the structure's collision mesh: two triangles.
    auto* mesh = new CollisionMesh();
    mesh->SetSize(4, 2);
    mesh->SetVertex(0, Vec3(-1, -3, 0));
    mesh->SetVertex(1, Vec3(1, -3, 0));
    mesh->SetVertex(2, Vec3(1, -3, 2.4f));
    mesh->SetVertex(3, Vec3(-1, -3, 2.4f));
    mesh->SetTriangle(0, 0, 1, 2);
    mesh->SetTriangle(1, 0, 2, 3);
    auto* meshObject = new CollisionMeshObject();
    meshObject->SetMesh(mesh);
    mesh->Release();
    static_cast<PolygonGeometryObject*>(cell.structure)->SetMeshObject(meshObject);
    meshObject->Release();
    SetDebugMaterialSource([]() -> MaterialInstance* { return new MaterialInstance(); });
    cells->OnCellObjectAdded(cell);
    cells->Update(scene);
    ASSERT_NE(cell.sceneObject, nullptr);
    for (std::uint32_t pass : {1u, 4u, 8u})
        cell.sceneObject->DrawForPass(pass);
    EXPECT_EQ(cell.shapeMesh, nullptr);
    cell.sceneObject->DrawForPass(9);
    RenderMesh* const shape = cell.shapeMesh;
    ASSERT_NE(shape, nullptr);
    cell.sceneObject->DrawForPass(10);
    EXPECT_EQ(cell.shapeMesh, shape);
    cells->OnCellObjectRemoved(cell);
    SetDebugMaterialSource(nullptr);
}


// A landblock's light goes into the world renderer's scene once, as a light with the block's
// mode, and leaves it again; a light of another layer, or one before the scene exists, stays out.
TEST_F(WorldCellSceneTest, aLandblocksLightEntersTheWorldsSceneOnceAndLeavesIt)
{
    CellSceneHost host;
    SetWorldRenderHost(&host);
    WorldLandBlockScene blocks;
    auto* light = new LightSource();
    const std::uint32_t objectsBefore = scene->ObjectCount();

    EXPECT_FALSE(blocks.AddLightToScene(*light, SceneObject::KindLight, 3)) << "no scene yet";
    host.scene = scene;
    EXPECT_FALSE(blocks.AddLightToScene(*light, SceneObject::KindCell, 3)) << "not the light layer";
    EXPECT_EQ(light->sceneEntry, nullptr);

    ASSERT_TRUE(blocks.AddLightToScene(*light, SceneObject::KindLight, 3));
    ASSERT_NE(light->sceneEntry, nullptr);
    EXPECT_EQ(light->sceneEntry->kind, SceneObject::KindLight);
    EXPECT_EQ(light->sceneEntry->flags & 3u, 3u);
    EXPECT_FALSE(blocks.AddLightToScene(*light, SceneObject::KindLight, 3)) << "already in";
    EXPECT_EQ(scene->ObjectCount(), objectsBefore + 1);

    blocks.RemoveLightFromScene(*light);
    EXPECT_EQ(light->sceneEntry, nullptr);
    EXPECT_EQ(scene->ObjectCount(), objectsBefore);
    blocks.RemoveLightFromScene(*light);
    light->Release();
    SetWorldRenderHost(nullptr);
}

class ModeOnlyDataCache final : public WorldDataCache {
public:
    bool IsSynchronous() override { return synchronous; }
    void Submit(LandscapeAsyncDataRequest&, LoadProgressSink*, const char*) override {}
    void Cancel(LandscapeAsyncDataRequest&) override {}
    void AddSet(LandscapeAsyncDataRequest&, const std::vector<DataID>&) override {}
    bool MakeBlockDataID(std::uint32_t, const CellLocation&, DID&) override { return false; }
    void PrepareBlock(const CellLocation&, std::vector<DataID>&) override {}
    void FinishBlock(const CellLocation&) override {}
    bool synchronous = false;
};

// The landblocks build contents of their own only while the world's data cache loads in place.
TEST(WorldLandBlockScene, theBlocksContentsFollowTheWorldDataCachesMode)
{
    LandBlockSceneHost* hostBefore = GetLandBlockSceneHost();
    WorldDataCache* cacheBefore = GetWorldDataCache();
    InstallWorldLandBlockScene();
    EXPECT_NE(dynamic_cast<WorldLandBlockScene*>(GetLandBlockSceneHost()), nullptr);
    const LandBlockContentsMode mode = GetLandBlockContentsMode();
    ASSERT_NE(mode, nullptr);
    SetWorldDataCache(nullptr);
    EXPECT_FALSE(mode()) << "no cache";
    ModeOnlyDataCache cache;
    SetWorldDataCache(&cache);
    EXPECT_FALSE(mode());
    cache.synchronous = true;
    EXPECT_TRUE(mode());
    SetWorldDataCache(cacheBefore);
    SetLandBlockSceneHost(hostBefore);
    SetLandBlockContentsMode(nullptr);
}

} // namespace
