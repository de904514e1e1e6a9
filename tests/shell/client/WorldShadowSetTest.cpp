// The world manager's shadow set: it owns the world scene, and the scene frames reach its
// refresh through the world's scene render services.
#include <gtest/gtest.h>

#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "shell/client/WorldDecalServices.h"
#include "shell/client/WorldShadowSet.h"

namespace {

class WorldShadowSetTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The services object is a local of the test and already destroyed at this point, so the
        // global pointer to it is cleared first.
        SetSceneRenderServices(nullptr);
        // The test stops the set itself, so this is usually a second stop; it matters when an
        // assertion ended the test early.
        StopWorldShadowSet();
        GetSceneCameraParameters() = SceneCameraParameters{};
    }
};

TEST_F(WorldShadowSetTest, theSetOwnsItsSceneAndAnswersTheFramesRefreshForTheCurrentCamera)
{
    Position camera;
    // Both start as true so that the false values checked later must have been written by the
    // call.
    bool force = true, withSun = true;
    Vec3 sun;
    EXPECT_EQ(WorldShadowSetToRefresh(camera, force, withSun, sun), nullptr) << "no set before the start";
    ASSERT_TRUE(StartWorldShadowSet());
    EXPECT_FALSE(StartWorldShadowSet()) << "one set";
    SceneShadowSet* set = GetWorldShadowSet();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(GetWorldShadowSetScene(), nullptr);
    EXPECT_EQ(GetWorldShadowSetScene()->owner, set);

    Position inside;
    inside.region = 1;
    inside.blockX = 0x12;
    inside.blockY = 0x34;
    inside.cell = 0x105;
    inside.frame.origin = {3.0f, 4.0f, 5.0f};
    // The refresh takes its camera from these shared parameters, not from an argument; camera only
    // receives the copy.
    GetSceneCameraParameters().current = inside;
    WorldDecalServices services;
    EXPECT_EQ(services.ShadowSetToRefresh(camera, force, withSun, sun), set);
    EXPECT_TRUE(camera.SameFields(inside));
    EXPECT_EQ(camera.frame.origin, inside.frame.origin);
    EXPECT_FALSE(force);
    EXPECT_FALSE(withSun) << "no world renderer's sun";

    // The frame's scheduled refresh runs the set's: its first frame re-evaluates at once.
    SetSceneRenderServices(&services);
    EXPECT_EQ(set->RefreshCount(), 0u);
    // The count goes from 0 to 1 here, and the second call right after it must leave it at 1.
    RefreshScheduledShadowSet();
    EXPECT_EQ(set->RefreshCount(), 1u);
    RefreshScheduledShadowSet();
    EXPECT_EQ(set->RefreshCount(), 1u) << "within five seconds nothing changed";

    Scene* scene = GetWorldShadowSetScene();
    // This extra reference keeps the scene alive past the stop, so that its owner can be seen to
    // be cleared.
    scene->AddRef();
    StopWorldShadowSet();
    EXPECT_EQ(GetWorldShadowSet(), nullptr);
    EXPECT_EQ(scene->owner, nullptr);
    scene->Release();
}

} // namespace
