#include <cmath>

#include <gtest/gtest.h>

#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace {

using namespace scenerendertest;

struct DistanceCase {
    Vec3 camera;
    float nearest, centre, farthest;
};

class SceneViewDistances : public ::testing::TestWithParam<DistanceCase> {
protected:
    void SetUp() override { ASSERT_EQ(Scene::Create(scene), S_OK); }
    void TearDown() override
    {
        if (scene != nullptr) scene->Release();
    }
    SceneRenderTestScope scope;
    Scene* scene = nullptr;
};

// A box from (0, 0, 0) to (2, 4, 6): the farthest distance goes per axis to the farther face,
// and it is what ordered lists sort by.
TEST_P(SceneViewDistances, nearestCentreAndFarthestDistanceOfTheBounds)
{
    const DistanceCase& c = GetParam();
    scene->viewSlots[0].hasPosition = true;
    scene->viewSlots[0].cachedPosition.SetOffset(c.camera);
    TestSceneObject object{SceneObject::KindEntity};
    object.worldBounds = BoundingBox(Vec3{0, 0, 0}, Vec3{2, 4, 6});
    Buffer<SceneObject*> list;
    list.Add(&object);
    SceneRender::ComputeViewDistances(*scene, Position(), list);
    EXPECT_FLOAT_EQ(object.views[0].distance, c.nearest);
    EXPECT_FLOAT_EQ(object.views[0].sortValue, c.centre);
    EXPECT_FLOAT_EQ(object.views[0].sortDepth, c.farthest);
    EXPECT_EQ(list.Count(), 0u) << "the list is emptied";
}

INSTANTIATE_TEST_SUITE_P(Cameras, SceneViewDistances,
                         ::testing::Values(DistanceCase{{1, 2, 3}, 0.0f, 0.0f, std::sqrt(1.0f + 4.0f + 9.0f)},
                                           DistanceCase{{5, 2, 3}, 3.0f, 4.0f, std::sqrt(25.0f + 4.0f + 9.0f)},
                                           DistanceCase{{-1, -1, 7}, std::sqrt(1.0f + 1.0f + 1.0f),
                                                        std::sqrt(4.0f + 9.0f + 16.0f),
                                                        std::sqrt(9.0f + 25.0f + 49.0f)}));

} // namespace
