// The test world's client run in this process, as the benchmarks of its scene run it: the scene
// they draw is the world renderer's, holding what the test world places (its landscape blocks,
// the house's cell, the player and the objects around it, the camp fire's particles, a light),
// and their walk moves the player through it and draws every frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "integration/support/TestWorldInProcess.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/TestWorldContent.h"
#include "platform/d9/NullRuntime.h"

namespace {

// The scene object an entity's render component placed, null without one.
SceneObject* SceneObjectOfEntity(WorldEntity* entity)
{
    RenderComponent* render = entity != nullptr ? GetRenderComponent(entity) : nullptr;
    RenderObjectLink* link = render != nullptr ? render->GetRenderObject() : nullptr;
    return link != nullptr ? link->SceneObjectOf() : nullptr;
}

std::map<std::uint32_t, int> CountKinds(Scene& scene)
{
    scene.RefreshLists();
    std::map<std::uint32_t, int> kinds;
    for (SceneObject* object : scene.allObjects)
        ++kinds[object->kind];
    return kinds;
}

long DrawsLogged()
{
    long draws = 0;
    for (const platform::d9::D3DCall& call : platform::d9::GetCallLog())
        if (std::strcmp(call.name, "DrawIndexedPrimitive") == 0 || std::strcmp(call.name, "DrawPrimitive") == 0)
            ++draws;
    return draws;
}

} // namespace

// One client for the suite: its registrations are made once per process.
class TestWorldInProcess : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_world = std::make_unique<testworld::InProcessTestWorld>();
        s_started = s_world->Start(std::chrono::seconds(120));
    }
    static void TearDownTestSuite() { s_world.reset(); }
    void SetUp() override { ASSERT_TRUE(s_started) << s_world->Failure(); }

    static inline std::unique_ptr<testworld::InProcessTestWorld> s_world;
    static inline bool s_started = false;
};

TEST_F(TestWorldInProcess, theSceneDrawnShouldBeTheWorldRenderersHoldingWhatTheTestWorldPlaces)
{
    Scene* scene = testworld::InProcessTestWorld::WorldScene();
    ASSERT_NE(scene, nullptr);
    // The scene the entities' render components place their objects in.
    EXPECT_EQ(scene, GetRenderComponentScene());
    const std::map<std::uint32_t, int> kinds = CountKinds(*scene);
    // Every landscape block the world renderer's builder made, and no other.
    auto* builder = dynamic_cast<SceneLandscapeBuilder*>(GetWorldRenderHost().GetLandscapeBuilder());
    ASSERT_NE(builder, nullptr);
    EXPECT_GT(builder->SceneObjectCount(), 0u);
    EXPECT_EQ(kinds.count(SceneObject::KindLandscape) != 0 ? kinds.at(SceneObject::KindLandscape) : 0,
              static_cast<int>(builder->SceneObjectCount()));
    // The player and the objects the session places in the world with a look of their own, each
    // an entity of this scene.
    const std::uint64_t placed[] = {testworld::content::kTree, testworld::content::kRock,
                                    testworld::content::kCampfire, testworld::world::kWalker,
                                    testworld::world::kObjects[0]};
    WorldEntity* player = testworld::InProcessTestWorld::Player();
    ASSERT_NE(player, nullptr);
    SceneObject* playerObject = SceneObjectOfEntity(player);
    ASSERT_NE(playerObject, nullptr);
    EXPECT_EQ(playerObject->scene, scene);
    for (const std::uint64_t id : placed) {
        SceneObject* object = SceneObjectOfEntity(GetEntityByInstanceID(id));
        ASSERT_NE(object, nullptr) << std::hex << id;
        EXPECT_EQ(object->scene, scene) << std::hex << id;
        EXPECT_EQ(object->kind, SceneObject::KindEntity) << std::hex << id;
    }
    // The house's cell, the camp fire's particles and a light among them.
    for (const std::uint32_t kind : {SceneObject::KindCell, SceneObject::KindParticle, SceneObject::KindLight})
        EXPECT_GE(kinds.count(kind) != 0 ? kinds.at(kind) : 0, 1) << kind;
}

TEST_F(TestWorldInProcess, theWalkShouldMoveThePlayersObjectThroughTheSceneAndDrawEveryFrame)
{
    WorldEntity* player = testworld::InProcessTestWorld::Player();
    ASSERT_NE(player, nullptr);
    const Vec3 home = GetEntityPosition(player).frame.origin;
    SceneObject* object = SceneObjectOfEntity(player);
    ASSERT_NE(object, nullptr);
    const bool recording = platform::d9::GetNullConfig().recordCalls;
    platform::d9::GetNullConfig().recordCalls = true;
    {
        testworld::TestWorldSceneWalk walk;
        ASSERT_TRUE(walk.Ready());
        Vec3 lastDrawn = object->drawMatrix.Row(3);
        int drawnMoves = 0;
        for (int frame = 0; frame < testworld::TestWorldSceneWalk::kCycle / 4; ++frame) {
            platform::d9::ClearCallLog();
            walk.Frame();
            // The player stands where the walk put it, and its object was drawn from there.
            const Vec3 at = GetEntityPosition(player).frame.origin;
            const Vec3 asked = walk.PlayerAt(frame).frame.origin;
            EXPECT_NEAR(at.x, asked.x, 1e-3f) << frame;
            EXPECT_NEAR(at.y, asked.y, 1e-3f) << frame;
            EXPECT_GT(DrawsLogged(), 0) << frame;
            const Vec3 drawn = object->drawMatrix.Row(3);
            if (drawn.x != lastDrawn.x || drawn.y != lastDrawn.y) ++drawnMoves;
            lastDrawn = drawn;
        }
        // Each step moves its drawing (the first may find it where the client left it).
        EXPECT_GE(drawnMoves, testworld::TestWorldSceneWalk::kCycle / 4 - 1);
    }
    platform::d9::GetNullConfig().recordCalls = recording;
    // Back where it stood once the walk is over.
    const Vec3 back = GetEntityPosition(player).frame.origin;
    EXPECT_NEAR(back.x, home.x, 1e-3f);
    EXPECT_NEAR(back.y, home.y, 1e-3f);
}
