/*
 * Checks how shadow casters are picked and drawn, and how the box around a slice of the camera's
 * view behaves as the camera turns. DrawShadowCasters receives just a candidate list, so the view,
 * the projection and the current visibility stamp reach it through global state that the fixture
 * sets up beforehand and clears afterwards. The first test derives its positions from a frustum
 * built out of that same state, then reads the counters on each caster to see which route it took.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowCasterDrawing.h"

namespace {

using namespace scenerendertest;

// A caster that counts its occluder draws.
class Caster : public TestSceneObject {
public:
    using TestSceneObject::TestSceneObject;
    bool DrawOccluder() override
    {
        ++occluderDraws;
        return true;
    }
    int occluderDraws = 0;
};

class ShadowCasterDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneTransformState();
        SetIdentityTransforms();
        // Must follow the two resets above, which would otherwise wipe the projection that
        // Frustum() and the caster draw depend on.
        SetPerspectiveProjection(1.0f, 1001.0f, 1.0f, 90.0f);
        GetSceneCullStamps() = SceneCullStamps{};
        // A value that casters left at their initial stamp do not carry, so they count as
        // unprepared until one is given 7 explicitly.
        GetSceneCullStamps().visibility = 7;
    }
    void TearDown() override
    {
        ResetSceneTransformState();
        GetSceneCullStamps() = SceneCullStamps{};
        GetSceneCameraParameters() = SceneCameraParameters{};
    }
    // The current camera's frustum, as the caster draw builds it.
    static FrustumPlanes Frustum()
    {
        // The view is copied before ToDeviceForm converts it, so the shared state keeps its own
        // form for the draw under test.
        const SceneTransformState& state = GetSceneTransformState();
        RenderMatrix view = state.currentView;
        ToDeviceForm(view);
        FrustumPlanes frustum;
        frustum.Build(state.viewerPosition.GetOffset(), view, state.currentProjection);
        return frustum;
    }
    static void PlaceAt(SceneObject& object, const Vec3& centre)
    {
        object.worldBounds = BoundingBox(centre - Vec3{0.5f, 0.5f, 0.5f}, centre + Vec3{0.5f, 0.5f, 0.5f});
    }
};

TEST_F(ShadowCasterDrawingTest, seenCastersDrawAsOccludersFlagged4000OnesDirectlyAndUnpreparedOnesArePreparedFirst)
{
    // Of the six axis directions, one lies in front of the identity view and its opposite behind.
    const Vec3 axes[] = {{0, 0, 10}, {0, 10, 0}, {10, 0, 0}, {0, 0, -10}, {0, -10, 0}, {-10, 0, 0}};
    // The direction is searched for rather than hard-coded, so the test does not depend on which
    // axis the identity view looks along.
    const FrustumPlanes frustum = Frustum();
    Vec3 front{}, behind{};
    bool found = false;
    for (const Vec3& a : axes) {
        if (frustum.ClassifyBox(a - Vec3{0.5f, 0.5f, 0.5f}, a + Vec3{0.5f, 0.5f, 0.5f}) != 2) continue;
        front = a;
        behind = -a;
        found = true;
        break;
    }
    ASSERT_TRUE(found) << "no axis in front of the camera";

    Caster seen, direct, unseen, prepared;
    direct.AddFlags(0x4000);
    PlaceAt(seen, front);
    PlaceAt(direct, front);
    PlaceAt(prepared, front);
    PlaceAt(unseen, behind);
    // A stamp equal to the current visibility stamp marks this caster as already prepared, which
    // is why its update count stays 0 below.
    prepared.views[0].lastHandledStamp = GetSceneCullStamps().visibility;
    Buffer<SceneObject*> candidates;
    for (SceneObject* o : {static_cast<SceneObject*>(&seen), static_cast<SceneObject*>(&direct),
                           static_cast<SceneObject*>(&unseen), static_cast<SceneObject*>(&prepared)})
        candidates.Add(o);

    // The result counts occluder draws: seen and prepared make 2, while direct is drawn but not
    // counted.
    EXPECT_EQ(DrawShadowCasters(candidates), 2u);
    EXPECT_EQ(seen.occluderDraws, 1);
    EXPECT_TRUE(seen.draws.empty());
    EXPECT_EQ(seen.updates, 1) << "not prepared in this frame";
    EXPECT_EQ(direct.occluderDraws, 0) << "drawn directly, never among the occluders";
    EXPECT_EQ(direct.draws, std::vector<std::uint32_t>{10u});
    EXPECT_EQ(unseen.occluderDraws + static_cast<int>(unseen.draws.size()) + unseen.updates, 0);
    EXPECT_EQ(prepared.occluderDraws, 1);
    EXPECT_EQ(prepared.updates, 0) << "prepared in this frame already";
}

// The slice box is square across the light's direction and keeps its width as the camera
// turns; along the direction it spans the transformed corners.
TEST_F(ShadowCasterDrawingTest, theSliceBoxKeepsItsWidthAcrossTheLightForEveryHeading)
{
    GetSceneCameraParameters().aspect = 1.5f;
    Matrix4 light; // the light looks along the second axis
    float width = -1.0f;
    // For each heading the right vector is perpendicular to forward, since sin*cos - cos*sin is 0,
    // so the cross product gives a unit up vector and the camera basis stays orthonormal.
    for (const float heading : {0.0f, 0.7f, 1.9f, 3.0f}) {
        SceneCamera camera;
        camera.fieldOfView = 60.0f;
        camera.forward = {std::sin(heading), std::cos(heading), -0.2f};
        camera.forward = camera.forward / camera.forward.Length();
        camera.right = Vec3{std::cos(heading), -std::sin(heading), 0.0f};
        camera.up = camera.right.Cross(camera.forward);
        camera.position = {5.0f, -3.0f, 2.0f};
        const BoundingBox box = ComputeSliceBounds(camera, 2.0f, 40.0f, light);
        const float across = box.max.x - box.min.x;
        EXPECT_NEAR(box.max.z - box.min.z, across, 1e-3f) << heading;
        // The negative start value means no width yet: the first heading sets the reference and
        // the later ones are compared with it.
        if (width < 0.0f) width = across;
        EXPECT_NEAR(across, width, 1e-3f) << heading;
        EXPECT_GT(box.max.y - box.min.y, 0.0f) << heading;
    }
    EXPECT_GT(width, 0.0f);
}

} // namespace
