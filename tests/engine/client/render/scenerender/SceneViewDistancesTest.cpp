#include <algorithm>
#include <cmath>
#include <optional>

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
    EXPECT_FLOAT_EQ(object.ViewDistance(0), c.nearest);
    EXPECT_FLOAT_EQ(object.CentreDistance(0), c.centre);
    EXPECT_FLOAT_EQ(object.SortDepth(0), c.farthest);
    EXPECT_EQ(list.Count(), 0u) << "the list is emptied";
}

INSTANTIATE_TEST_SUITE_P(Cameras, SceneViewDistances,
                         ::testing::Values(DistanceCase{{1, 2, 3}, 0.0f, 0.0f, std::sqrt(1.0f + 4.0f + 9.0f)},
                                           DistanceCase{{5, 2, 3}, 3.0f, 4.0f, std::sqrt(25.0f + 4.0f + 9.0f)},
                                           DistanceCase{{-1, -1, 7}, std::sqrt(1.0f + 1.0f + 1.0f),
                                                        std::sqrt(4.0f + 9.0f + 16.0f),
                                                        std::sqrt(9.0f + 25.0f + 49.0f)}));

// The distances of a box from a point, found apart from the scene's own finding.
SceneObject::BoundsDistances ExpectedDistances(const BoundingBox& box, const Vec3& p)
{
    const auto axis = [](float lo, float hi, float v, float& nearest, float& farthest) {
        const float d = v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
        nearest += d * d;
        const float f = std::max(std::fabs(v - lo), std::fabs(hi - v));
        farthest += f * f;
    };
    float nearest = 0.0f, farthest = 0.0f;
    axis(box.min.x, box.max.x, p.x, nearest, farthest);
    axis(box.min.y, box.max.y, p.y, nearest, farthest);
    axis(box.min.z, box.max.z, p.z, nearest, farthest);
    const Vec3 centre = box.Center();
    const Vec3 d{p.x - centre.x, p.y - centre.y, p.z - centre.z};
    return {std::sqrt(nearest), std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), std::sqrt(farthest)};
}

// An object whose kind reads the distances as the test says, bounded by a box of its own.
class ReadingObject final : public TestSceneObject {
public:
    DistanceReading ReadsViewDistance() const override { return reading; }
    const BoundingBox& GetLocalBounds() const override { return box; }
    DistanceReading reading = DistanceReading::None;
    BoundingBox box{Vec3{-1, -1, -1}, Vec3{1, 1, 1}};
};

class SceneViewDistancesLeftPending : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Scene::Create(scene), S_OK);
        object = new ReadingObject();
        scene->AddObject(object, false);
    }
    void TearDown() override
    {
        SceneObject::distancesLeftPending = true;
        if (scene != nullptr) scene->Release();
    }
    // The camera of view 0 moved to `at`, and the distances found or left pending.
    void MoveTo(const Vec3& at)
    {
        camera = Position();
        camera.SetOffset(at);
        SceneRender::ViewCameras views;
        views.active[0] = true;
        views.cameras[0] = camera;
        scene->RefreshLists();
        SceneRender::RefreshViewDistances(*scene, views, camera);
    }
    void ExpectDistances(const BoundingBox& box, const Vec3& from)
    {
        const SceneObject::BoundsDistances expected = ExpectedDistances(box, from);
        EXPECT_FLOAT_EQ(object->ViewDistance(0), expected.nearest);
        EXPECT_FLOAT_EQ(object->CentreDistance(0), expected.centre);
        EXPECT_FLOAT_EQ(object->SortDepth(0), expected.farthest);
        EXPECT_FALSE(object->DistancesLeftPending(0));
    }
    SceneRenderTestScope scope;
    Scene* scene = nullptr;
    ReadingObject* object = nullptr;
    Position camera;
};

// A kind that reads no distance has them left pending by a camera that moved, and read as the
// move would have found them: after several moves, from the last; after its bounds changed,
// from the bounds the move saw; after it left the scene, as it left.
TEST_F(SceneViewDistancesLeftPending, readAsTheMoveWouldHaveFoundThem)
{
    const BoundingBox first = object->worldBounds;
    // The camera's first place finds every distance.
    MoveTo({0, 0, 9});
    EXPECT_FALSE(object->DistancesLeftPending(0));
    ExpectDistances(first, {0, 0, 9});
    const std::uint64_t depthChanges = SceneObject::sortDepthChanges;
    const std::uint64_t stamp = scene->frameStamp;
    MoveTo({5, 2, 3});
    EXPECT_TRUE(object->DistancesLeftPending(0));
    // The orders kept from the depths and the frame's stamp do not stand.
    EXPECT_GT(SceneObject::sortDepthChanges, depthChanges);
    EXPECT_GT(scene->frameStamp, stamp);
    ExpectDistances(first, {5, 2, 3});

    MoveTo({-9, 4, 1});
    MoveTo({20, -7, 2});
    ExpectDistances(first, {20, -7, 2});

    MoveTo({3, 30, -4});
    Matrix4 moved = Matrix4::Identity();
    moved.m[3][0] = 12.0f;
    object->UpdateBounds(moved, Vec3{0, 0, 0});
    ASSERT_NE(object->worldBounds.min.x, first.min.x) << "the bounds moved";
    ExpectDistances(first, {3, 30, -4});

    const BoundingBox second = object->worldBounds;
    MoveTo({-6, -6, 8});
    object->DetachFromScene();
    ExpectDistances(second, {-6, -6, 8});
    object->AttachToScene(scene, false);

    // Found at every move, nothing is left pending.
    SceneObject::distancesLeftPending = false;
    MoveTo({40, 1, 1});
    EXPECT_FALSE(object->DistancesLeftPending(0));
    ExpectDistances(second, {40, 1, 1});
}

// A kind that comes to read the distance wakes its fade against what the last move gave it,
// pending or not: a move that leaves the distance where the last move put it wakes nothing, a
// move that changes it wakes the fade.
TEST_F(SceneViewDistancesLeftPending, aKindThatComesToReadTheDistanceComparesWithTheLastMove)
{
    scene->fadeViewsKnown = 0xFu;
    object->worldBounds = BoundingBox(Vec3{0, 0, 0}, Vec3{2, 2, 2});
    MoveTo({10, 1, 1}); // distance 8
    MoveTo({1, 10, 1}); // distance 8 again, left pending
    ASSERT_TRUE(object->DistancesLeftPending(0));
    object->reading = SceneObject::DistanceReading::Value;
    object->DistanceReadingChanged();
    scene->DropFading(*object); // woken when added
    ASSERT_EQ(object->fadingSlot, SceneObject::kNotFading);
    MoveTo({1, 1, 10}); // distance 8: the last move's, though never read
    EXPECT_FALSE(object->DistancesLeftPending(0));
    EXPECT_EQ(object->fadingSlot, SceneObject::kNotFading) << "the distance did not change";
    MoveTo({1, 1, 20});
    EXPECT_NE(object->fadingSlot, SceneObject::kNotFading) << "the distance changed";
    EXPECT_FLOAT_EQ(object->ViewDistance(0), 18.0f);
}

// A kind whose reading changes, with the camera moving and the bounds moving between: every
// answer is the distance from the camera's last place to the bounds that place saw, whether the
// walks found it or left it pending, and only while the kind reads the distance does a move that
// changes it wake the fade. The object is on the scene's list of readers exactly then.
TEST_F(SceneViewDistancesLeftPending, aKindWhoseReadingChangesAnswersFromTheLastMove)
{
    using Reading = SceneObject::DistanceReading;
    struct Step {
        const char* what;
        std::optional<Reading> reading; // told before the move
        bool shiftBounds;               // before the move (and the reading)
        std::optional<Vec3> moveTo;
        bool read = true; // the distances asked for after the step, which finds them
    };
    const Step steps[] = {
        {"first place", std::nullopt, false, Vec3{0, 0, 9}},
        {"left pending", std::nullopt, false, Vec3{5, 2, 3}},
        {"left pending again, not asked for", std::nullopt, false, Vec3{-9, 4, 1}, false},
        {"comes to read, camera still", Reading::Value, false, std::nullopt},
        {"read by the walk", std::nullopt, false, Vec3{20, -7, 2}},
        {"read by the walk, not asked for", std::nullopt, false, Vec3{-3, 9, 9}, false},
        {"stops reading, camera still", Reading::None, false, std::nullopt},
        {"left pending after reading, not asked for", std::nullopt, false, Vec3{3, 30, -4}, false},
        {"bounds moved, then reads by threshold", Reading::Threshold, true, std::nullopt},
        {"read by the walk with the new bounds", std::nullopt, false, Vec3{-6, -6, 8}},
        {"bounds moved, stops reading", Reading::None, true, std::nullopt},
        {"left pending with the new bounds", std::nullopt, true, Vec3{40, 1, 1}},
        {"reads as a value and moves", Reading::Value, false, Vec3{1, 40, 2}},
        {"told twice", Reading::Value, false, Vec3{2, 2, 30}},
    };
    scene->fadeViewsKnown = 0xFu;
    Vec3 lastPlace;
    BoundingBox boundsSeen = object->worldBounds;
    float shift = 0.0f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.shiftBounds) {
            shift += 7.0f;
            Matrix4 moved = Matrix4::Identity();
            moved.m[3][0] = shift;
            object->UpdateBounds(moved, Vec3{0, 0, 0});
        }
        if (step.reading) {
            object->reading = *step.reading;
            object->DistanceReadingChanged();
        }
        scene->DropFading(*object);
        if (step.moveTo) {
            const float before = ExpectedDistances(boundsSeen, lastPlace).nearest;
            MoveTo(*step.moveTo);
            lastPlace = *step.moveTo;
            boundsSeen = object->worldBounds;
            const bool changed = ExpectedDistances(boundsSeen, lastPlace).nearest != before;
            ASSERT_TRUE(changed) << "each move changes the distance";
            EXPECT_EQ(object->fadingSlot != SceneObject::kNotFading, object->reading != Reading::None);
        }
        EXPECT_EQ(scene->distanceReaders.Contains(object), object->reading != Reading::None);
        if (step.read) ExpectDistances(boundsSeen, lastPlace);
    }
}

} // namespace
