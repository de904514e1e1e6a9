// The world scene the culling system starts is the scene the pick under the pointer casts
// through: while culling runs a pick finds that scene's objects, and once it stopped (the scene
// and its database gone) a pick finds nothing and reads nothing of them.
#include <memory>

#include <gtest/gtest.h>

#include "engine/client/render/cull/SceneCulling.h"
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
};

TEST_F(SceneCullingWorldScene, thePickFindsTheWorldScenesObjectsUntilCullingStops)
{
    EXPECT_EQ(PickAtTheCorner(), 0u) << "no world scene yet";
    ASSERT_TRUE(StartSceneCulling());
    Scene* world = GetSceneCullingScene();
    ASSERT_NE(world, nullptr);
    // A box on the corner pixel's ray, ten units out.
    ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
    const ScenePickState& pick = ScenePick::State();
    const Vec3 centre = pick.rayOrigin + pick.rayDirection * 10.0f;
    SceneTestObject object;
    object.worldBounds = BoundingBox(centre - Vec3{1.0f, 1.0f, 1.0f}, centre + Vec3{1.0f, 1.0f, 1.0f});
    Buffer<SceneObject*> one;
    one.Add(&object);
    world->spatialDatabase.AddObjects(one);
    EXPECT_EQ(PickAtTheCorner(), 1u);
    world->spatialDatabase.RemoveObjects(one);

    StopSceneCulling();
    EXPECT_EQ(PickAtTheCorner(), 0u);
}

} // namespace
