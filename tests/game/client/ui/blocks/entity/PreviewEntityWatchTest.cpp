// A UI scene's preview entities are watched with the entity service: an entity the service
// destroys leaves the scene first, and a scene that lets go of its entities stops watching.
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SpatialDatabase.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

namespace preview_entity_watch_test {

class PreviewEntityWatch : public entityuitest::EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        SetUISceneWorld(&world);
    }
    void TearDown() override
    {
        SetUISceneWorld(nullptr);
        EntityUIWorld::TearDown();
    }
    PreviewSceneWorld world;
};

TEST_F(PreviewEntityWatch, anEntityTheServiceDestroysLeavesTheSceneThatShowsIt)
{
    constexpr InstanceID kShown = 0x0300000000000091ull, kKept = 0x0300000000000092ull;
    WorldEntity* shown = entities->Make(kShown);
    WorldEntity* kept = entities->Make(kKept);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(kept, nullptr);
    auto* scene = new UIScene();
    ASSERT_TRUE(scene->CreateEntityObject(new PreviewEntityPort(shown, kShown), Frame()));
    ASSERT_TRUE(scene->CreateEntityObject(new PreviewEntityPort(kept, kKept), Frame()));
    EXPECT_EQ(2u, world.WatchedCount(*scene));
    EXPECT_NE(nullptr, scene->FindEntityObject(kShown));

    entities->Destroy(shown);
    EXPECT_EQ(nullptr, scene->FindEntityObject(kShown)) << "the destroyed entity's object left the scene";
    EXPECT_NE(nullptr, scene->FindEntityObject(kKept));
    EXPECT_EQ(1u, world.WatchedCount(*scene));

    UISceneObject* object = scene->FindEntityObject(kKept);
    ASSERT_NE(nullptr, scene->RemoveObject(object));
    EXPECT_EQ(0u, world.WatchedCount(*scene)) << "a removed object is no longer watched";
    delete object;
    scene->Release();
}

} // namespace preview_entity_watch_test

// A simple preview draws with the scene-drawn state bytes off and never with the shadow map,
// and the world's bytes are back after it; a full one keeps the scene's texture features.
TEST(PreviewSceneRenderState, aSimplePreviewDropsTheScenesFeaturesWhileItDraws)
{
    PreviewSceneWorld world;
    const std::uint32_t before = PreviewSceneWorld::GetSceneRenderCount();
    SceneRenderState& state = GetSceneRenderState();
    state = SceneRenderState{};
    world.BeginSceneRender(false);
    EXPECT_FALSE(state.sceneDrawnA);
    EXPECT_FALSE(state.sceneDrawnB);
    EXPECT_FALSE(state.shadowMapRendered);
    world.EndSceneRender();
    EXPECT_TRUE(state.sceneDrawnA);
    EXPECT_TRUE(state.sceneDrawnB);
    world.BeginSceneRender(true);
    EXPECT_TRUE(state.sceneDrawnA);
    EXPECT_FALSE(state.shadowMapRendered);
    world.EndSceneRender();
    EXPECT_EQ(PreviewSceneWorld::GetSceneRenderCount(), before + 2);
    EXPECT_FALSE(world.ShadowsAvailable()) << "no device";
    state = SceneRenderState{};
    UpdateSceneRenderFlags();
}

// The preview keeps the backdrop it binds, with its own references, until another one (or
// none) is asked for, and lets it go with the world.
TEST(PreviewBackdrop, theBoundBackdropIsHeldUntilAnotherIsAskedFor)
{
    auto* first = new MaterialInstance();
    auto* second = new MaterialInstance();
    const std::int32_t start = first->GetRefCount();
    {
        PreviewSceneWorld world;
        const std::uint32_t drawn = PreviewSceneWorld::GetBackdropCount();
        world.DrawBackdrop(static_cast<DBObject*>(first));
        EXPECT_EQ(first->GetRefCount(), start + 2) << "the world's and its binding's";
        world.DrawBackdrop(static_cast<DBObject*>(first));
        EXPECT_EQ(first->GetRefCount(), start + 2) << "bound once";
        world.DrawBackdrop(static_cast<DBObject*>(second));
        EXPECT_EQ(first->GetRefCount(), start);
        EXPECT_EQ(second->GetRefCount(), start + 2);
        EXPECT_EQ(PreviewSceneWorld::GetBackdropCount(), drawn) << "no device, nothing drawn";
    }
    EXPECT_EQ(second->GetRefCount(), start);
    first->Release();
    second->Release();
}

namespace preview_clear_test {

class RecordingClears : public rendertest::PlainDevice {
public:
    void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil, bool,
               bool) override
    {
        clears.push_back({flags, colour, depth, stencil});
    }
    struct Call {
        std::uint32_t flags;
        std::array<float, 4> colour;
        float depth;
        std::uint32_t stencil;
    };
    std::vector<Call> clears;
};

// A preview that draws its marked objects first over a target it keeps starts from transparent
// black; one that clears the target, or draws in the usual order, clears only as asked.
TEST(PreviewClears, markedFirstOverAKeptTargetClearsTheColourToTransparentBlackFirst)
{
    const struct {
        bool markedFirst, clearColour;
        std::vector<std::uint32_t> flags;
    } cases[] = {
        {true, false, {1u, 4u | 8u}},
        {true, true, {1u | 4u | 8u}},
        {false, false, {4u | 8u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.markedFirst << c.clearColour);
        RecordingClears device;
        UISceneRenderParams params;
        params.markedFirst = c.markedFirst;
        params.clearColour = c.clearColour;
        params.clearColourValue = {0.5f, 0.5f, 0.5f, 1.0f};
        PreviewSceneWorld::ClearTargets(device, params);
        ASSERT_EQ(device.clears.size(), c.flags.size());
        for (std::size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(device.clears[i].flags, c.flags[i]);
        if (c.markedFirst && !c.clearColour) {
            EXPECT_EQ(device.clears[0].colour, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
            EXPECT_FLOAT_EQ(device.clears[0].depth, 1.0f);
            EXPECT_EQ(device.clears[0].stencil, 0u);
        }
    }
    PreviewSceneWorld world;
    EXPECT_FALSE(world.WorldShadowsAllowed()) << "no world renderer";
}

class LibraryCoreDevice final : public rendertest::PlainDevice {
public:
    bool IsDirect3D10Or11() override { return true; }
};

// Answers the device's shadow reference position with a place of its own.
class ReferenceAt final : public RenderNeighbours {
public:
    bool GetShadowReferencePosition(std::uint32_t& region, std::uint8_t& x, std::uint8_t& y,
                                    std::uint16_t& cell) override
    {
        region = 1, x = 10, y = 10, cell = this->cell;
        return true;
    }
    std::uint16_t cell = 0;
};

// Where the device renders shadow maps from the camera's place (outdoors, at a shadow-map
// quality), they take the place of a preview's stencil shadows and of its marked-first order;
// inside a cell, at quality 0 or on a core without shadow maps the preview keeps both.
TEST(PreviewShadows, shadowMapsActiveAtTheCamerasPlaceTakeThePlaceOfTheStencilShadows)
{
    const struct {
        bool libraryCore;
        std::uint32_t quality;
        std::uint16_t cell;
        bool kept;
    } cases[] = {
        {true, 1, 0, false},
        {true, 1, 0x100, true},
        {true, 0, 0, true},
        {false, 1, 0, true},
    };
    ReferenceAt reference;
    SetRenderNeighbours(&reference);
    const std::uint32_t savedQuality = RenderOptions().ShadowMapQuality;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.libraryCore << " " << c.quality << " " << c.cell);
        LibraryCoreDevice library;
        rendertest::PlainDevice plain;
        RenderDevice& device = c.libraryCore ? static_cast<RenderDevice&>(library) : plain;
        RenderOptions().ShadowMapQuality = c.quality;
        reference.cell = c.cell;
        UISceneRenderParams params;
        params.shadows = params.markedFirst = true;
        params.fog = true;
        const UISceneRenderParams shadowed = PreviewSceneWorld::ShadowedParams(device, params);
        EXPECT_EQ(shadowed.shadows, c.kept);
        EXPECT_EQ(shadowed.markedFirst, c.kept);
        EXPECT_TRUE(shadowed.fog) << "the rest of the record is kept";
    }
    RenderOptions().ShadowMapQuality = savedQuality;
    SetRenderNeighbours(nullptr);
}

} // namespace preview_clear_test

// A preview's pick casts through its own scene and gives the world's database back after it; a
// pick that reaches nothing gathers nothing.
TEST(PreviewPick, theGatherCastsThroughThePreviewsSceneAndGivesTheWorldsDatabaseBack)
{
    SpatialDatabase world;
    ScenePick::SetWorldDatabase(&world);
    PreviewRenderScene scene;
    ASSERT_NE(scene.GetScene(), nullptr);
    std::vector<std::pair<std::uint32_t, InstanceID>> gathered{{1u, 7u}};
    scene.Gather({10u, 10u, 11u, 11u}, 1u, gathered);
    EXPECT_TRUE(gathered.empty());
    EXPECT_EQ(ScenePick::GetWorldDatabase(), &world);
    ScenePick::SetWorldDatabase(nullptr);
    ScenePick::Reset();
}
