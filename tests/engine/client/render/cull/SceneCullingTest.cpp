// The world scene the culling system starts is the scene the pick under the pointer casts
// through: while culling runs a pick finds that scene's objects, and once it stopped (the scene
// and its database gone) a pick finds nothing and reads nothing of them.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneTestObject.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

class SceneCullingWorldScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(IsSceneCullingRunning()) << "another test left the culling system running";
        ScenePick::Reset();
        ResetSceneTransformState();
        SetViewerPosition(SceneTestPlace());
    }
    void TearDown() override
    {
        StopSceneCulling();
        ScenePick::Reset();
        ResetSceneTransformState();
    }
    static std::size_t PickAtTheCorner()
    {
        Buffer<SceneObject*> found;
        ScenePick::RunAtPoint(0, 0, false, 0, 0, found);
        return found.Count();
    }
    // The pick at the corner with a box on the corner pixel's ray, ten units out, in the
    // scene's spatial database for the pick.
    static std::size_t PickOnTheCornerRay(Scene& scene)
    {
        ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
        const ScenePickState& pick = ScenePick::State();
        const Vec3 centre = pick.rayOrigin + pick.rayDirection * 10.0f;
        SceneTestObject object;
        object.worldBounds = BoundingBox(centre - Vec3{1.0f, 1.0f, 1.0f}, centre + Vec3{1.0f, 1.0f, 1.0f});
        Buffer<SceneObject*> one;
        one.Add(&object);
        scene.spatialDatabase.AddObjects(one);
        const std::size_t found = PickAtTheCorner();
        scene.spatialDatabase.RemoveObjects(one);
        return found;
    }
};

TEST_F(SceneCullingWorldScene, thePickFindsTheWorldScenesObjectsUntilCullingStops)
{
    EXPECT_EQ(PickAtTheCorner(), 0u) << "no world scene yet";
    ASSERT_TRUE(StartSceneCulling());
    Scene* world = GetSceneCullingScene();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(PickOnTheCornerRay(*world), 1u);

    StopSceneCulling();
    EXPECT_EQ(PickAtTheCorner(), 0u);
}

// A world scene made by its owner is the one the culling system resolves and the pick casts
// through; the stop lets go of it and leaves it to its owner.
TEST_F(SceneCullingWorldScene, aWorldSceneGivenAtTheStartIsTheOneResolvedAndOutlivesTheStop)
{
    static Scene* owned = nullptr;
    owned = nullptr;
    ASSERT_TRUE(StartSceneCulling([]() -> Scene* {
        EXPECT_TRUE(IsSceneCullingRunning()) << "the scene is made once the culling system runs";
        return Scene::Create(owned) == S_OK ? owned : nullptr;
    }));
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetSceneCullingScene(), owned);
    EXPECT_EQ(PickOnTheCornerRay(*owned), 1u);
    StopSceneCulling();
    EXPECT_EQ(GetSceneCullingScene(), nullptr);
    EXPECT_TRUE(Scene::IsLiveScene(owned)) << "the owner's hold keeps it";
    owned->Release();
}

// A device that keeps its colour write mask, and default materials that count their uses.
class OcclusionDevice final : public rendertest::PlainDevice {
public:
    void SetColorWriteMask(std::uint32_t value) override { mask = value; }
    std::uint32_t mask = 7;
};

struct MaterialUses {
    bool loadable = true;
    int selects = 0, queries = 0, forgets = 0;
    bool secondary = false;
};
MaterialUses g_uses;

DefaultMaterialHooks CountingHooks()
{
    DefaultMaterialHooks hooks;
    hooks.ensureOcclusionDrawInstance = [] { return g_uses.loadable; };
    hooks.selectDefaultLayer = [](RenderDevice&, bool secondary, std::uint8_t variant) {
        EXPECT_EQ(variant, 0u);
        g_uses.secondary = secondary;
        ++g_uses.selects;
    };
    hooks.applyOcclusionQueryPass = [](RenderDevice&) { ++g_uses.queries; };
    hooks.forgetDefaultLayers = [] { ++g_uses.forgets; };
    return hooks;
}

// The commander's occluder and query batches reach the device's occlusion draws, and the end
// of the culling drawing puts the material state back.
TEST_F(SceneCullingWorldScene, occludersAndQueryGeometryShouldDrawThroughTheDevicesOcclusionDraws)
{
    const DefaultMaterialHooks saved = GetDefaultMaterialHooks();
    OcclusionDevice device;
    GetDefaultMaterialHooks() = CountingHooks();
    g_uses = MaterialUses{};
    ASSERT_TRUE(StartSceneCulling());
    const SceneCullingCounts before = GetSceneCullingCounts();
    CullRenderPort& port = GetCullRenderPort();

    port.BeginOccluderDrawing(1, 1);
    EXPECT_EQ(device.mask, 0u);
    EXPECT_EQ(device.fillMode, 3u);
    EXPECT_TRUE(device.IsOcclusionDraw());
    EXPECT_EQ(g_uses.selects, 1);
    EXPECT_TRUE(g_uses.secondary) << "mode 1 draws with the secondary default layer";

    port.EndCullingDrawing();
    EXPECT_EQ(device.mask, 7u);
    EXPECT_FALSE(device.IsOcclusionDraw());
    EXPECT_EQ(g_uses.forgets, 1);

    port.BeginQueryGeometryDrawing();
    EXPECT_EQ(device.mask, 0u);
    EXPECT_EQ(g_uses.queries, 1);

    g_uses.loadable = false; // no occlusion material: the states, but no layer
    port.BeginOccluderDrawing(0, 1);
    EXPECT_TRUE(device.IsOcclusionDraw());
    EXPECT_EQ(g_uses.selects, 1);

    EXPECT_EQ(GetSceneCullingCounts().occluderBatches - before.occluderBatches, 2u);
    EXPECT_EQ(GetSceneCullingCounts().queryBatches - before.queryBatches, 1u);
    StopSceneCulling();
    GetDefaultMaterialHooks() = saved;
}


// The debug lines' transforms reach the device: all three are read and set back as given, and
// the world lines' identity world leaves the view as it was.
TEST_F(SceneCullingWorldScene, theDebugLinesTransformsShouldReachTheDevice)
{
    OcclusionDevice device;
    ASSERT_TRUE(StartSceneCulling());
    CullRenderPort& port = GetCullRenderPort();
    Matrix4 moved[3];
    moved[0].SetRow(3, {1.0f, 2.0f, 3.0f}, 1.0f);
    moved[1].SetRow(3, {4.0f, 5.0f, 6.0f}, 1.0f);
    moved[2].m[2][3] = 1.0f;
    port.SetTransforms(moved);
    Matrix4 read[3];
    port.GetTransforms(read);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(read[i].m, moved[i].m, sizeof(read[i].m)), 0) << "matrix " << i;
    port.SetWorldIdentity();
    port.GetTransforms(read);
    EXPECT_EQ(std::memcmp(read[0].m, Matrix4::Identity().m, sizeof(read[0].m)), 0);
    EXPECT_EQ(std::memcmp(read[1].m, moved[1].m, sizeof(read[1].m)), 0) << "the view stays";

    StopSceneCulling();
}

} // namespace
