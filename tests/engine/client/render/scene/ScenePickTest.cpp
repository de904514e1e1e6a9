/*
 * Checks how picking orders and merges its hits, first on the bare lists and then through whole
 * picks. The first fixture feeds made-up candidates straight into ScenePick's state and compares
 * the resulting order; the second puts boxes into a SpatialDatabase along the current pick ray and
 * calls Run. ScenePick's state and the scene transforms are shared by the whole process, so the
 * fixtures reset what they use before and after each test. In the second fixture the ray has to
 * exist before a box is placed, because the box's centre is computed from it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestObject.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

// Turns a small number into an address that serves purely as an identity. The list tests compare
// such pointers and must never dereference them, so only calls that leave the object unread can
// take one.
SceneObject* Tag(std::uintptr_t n)
{
    return reinterpret_cast<SceneObject*>(n);
}

class ScenePickLists : public ::testing::Test {
protected:
    ScenePickLists() { ScenePick::Reset(); }
    ~ScenePickLists() override { ScenePick::Reset(); }
    static std::vector<SceneObject*> Objects(const Buffer<PickCandidate>& list)
    {
        std::vector<SceneObject*> out;
        for (const PickCandidate& c : list) out.push_back(c.object);
        return out;
    }
};

TEST_F(ScenePickLists, candidatesStandByDistanceWithEqualOnesInArrivalOrder)
{
    // The last argument chooses the list: true files the entry under candidates, false under
    // selection. Here 1.0 goes ahead of 3.0, 2.0 lands between them, and the second 1.0 goes
    // behind the first, giving 11, 12, 2, 3.
    ScenePick::AddCandidate(Tag(3), 3.0f, -1.0f, true);
    ScenePick::AddCandidate(Tag(11), 1.0f, -1.0f, true);
    ScenePick::AddCandidate(Tag(2), 2.0f, -1.0f, true);
    ScenePick::AddCandidate(Tag(12), 1.0f, -1.0f, true);
    EXPECT_EQ(Objects(ScenePick::State().candidates), (std::vector<SceneObject*>{Tag(11), Tag(12), Tag(2), Tag(3)}));
    EXPECT_TRUE(ScenePick::State().selection.IsEmpty());
}

TEST_F(ScenePickLists, theSelectionOrdersBySecondDistancesAndByDistanceWhenOneIsNegative)
{
    // The second distances decide when both are non-negative: 0.2 stands before 0.9, although the
    // first distances, 0.5 and 0.1, would give the opposite order.
    ScenePick::AddCandidate(Tag(1), 0.1f, 0.9f, false);
    ScenePick::AddCandidate(Tag(2), 0.5f, 0.2f, false);
    EXPECT_EQ(Objects(ScenePick::State().selection), (std::vector<SceneObject*>{Tag(2), Tag(1)}));
    // Distance 0.3 against 0.5 (entry 2) and 0.1: placed before the first greater distance.
    ScenePick::AddCandidate(Tag(3), 0.3f, -1.0f, false);
    EXPECT_EQ(Objects(ScenePick::State().selection), (std::vector<SceneObject*>{Tag(3), Tag(2), Tag(1)}));
}

TEST_F(ScenePickLists, mergingAppendsOnlyCandidatesNotYetSelected)
{
    ScenePick::AddCandidate(Tag(1), 0.4f, 0.5f, false);
    ScenePick::AddCandidate(Tag(2), 0.2f, -1.0f, true);
    // Set by hand so that the last check proves the merge clears it, not that it was never set.
    ScenePick::State().active = true;
    ScenePick::MergeResults();
    EXPECT_EQ(Objects(ScenePick::State().selection), (std::vector<SceneObject*>{Tag(1), Tag(2)}));
    EXPECT_FALSE(ScenePick::State().active);
}

// A pick through a database whose objects sit along the pick ray.
class ScenePickRun : public ::testing::Test {
protected:
    ScenePickRun()
    {
        ScenePick::Reset();
        ResetSceneTransformState();
        SetViewerPosition(SceneTestPlace());
        ScenePick::SetWorldDatabase(&db);
        // The cast holds because At() is what fills this database, and it adds nothing but
        // SceneTestObjects. A box with a mesh fraction of zero or more gets 2, a box with bounds
        // alone gets 1.
        filter = [](SceneObject& o) { return static_cast<SceneTestObject&>(o).meshFraction >= 0.0f ? 2u : 1u; };
        ScenePick::SetFilter(&filter);
        ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
    }
    ~ScenePickRun() override
    {
        // ScenePick was given the addresses of db and filter, which are members of this fixture,
        // so both are withdrawn before the members are destroyed.
        ScenePick::SetWorldDatabase(nullptr);
        ScenePick::SetFilter(nullptr);
        ScenePick::Reset();
        ResetSceneTransformState();
    }
    // A unit box on the ray at the given distance.
    SceneTestObject& At(float distance, float meshFraction = -1.0f)
    {
        const ScenePickState& s = ScenePick::State();
        const Vec3 c = s.rayOrigin + s.rayDirection * distance;
        // Each object has its own allocation, so the raw pointers held by the database and by the
        // tests stay valid when the vector grows.
        objects.push_back(std::make_unique<SceneTestObject>());
        SceneTestObject& o = *objects.back();
        o.box = BoundingBox(c - Vec3{1, 1, 1}, c + Vec3{1, 1, 1});
        o.worldBounds = o.box;
        // The box is already given in world coordinates, so an identity matrix keeps the box and
        // worldBounds in agreement.
        o.drawMatrix = Matrix4::Identity();
        o.meshFraction = meshFraction;
        Buffer<SceneObject*> one;
        one.Add(&o);
        db.AddObjects(one);
        return o;
    }
    std::vector<SceneObject*> Pick(std::uint32_t excluded = 0, bool rectangleMode = true)
    {
        Buffer<SceneObject*> out;
        // With rectangleMode false the rectangle does not replace the ray, and the pick runs along
        // whatever ray the state already holds.
        ScenePick::Run(PickRectangle{0, 0, 1, 1}, rectangleMode, false, excluded, 0, out);
        return std::vector<SceneObject*>(out.begin(), out.end());
    }

    SpatialDatabase db;
    PickFilter filter;
    std::vector<std::unique_ptr<SceneTestObject>> objects;
};

TEST_F(ScenePickRun, aPerspectivePickCastsEightHundredUnitsWhateverTheFarDistance)
{
    SetPerspectiveProjection(1.0f, 5000.0f, 1.0f, 90.0f);
    ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(ScenePick::State().rayLength, 800.0f);
    // At() relies on this unit length: origin plus direction times 50 is a point 50 units away
    // only if the direction has length one.
    EXPECT_NEAR(ScenePick::State().rayDirection.Length(), 1.0f, 1e-5f);
}

TEST_F(ScenePickRun, anOrthographicPickIsNeverLongerThanTwoThousand)
{
    SetOrthoProjection(1.0f, 5000.0f, 10.0f, 1.0f);
    ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(ScenePick::State().rayLength, 2000.0f);
    // The length is far minus near until the cap applies: 301 - 1 gives 300, while 5000 - 1 would
    // give 4999 and is held at 2000.
    SetOrthoProjection(1.0f, 301.0f, 10.0f, 1.0f);
    ScenePick::SetRayFromRectangle(PickRectangle{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(ScenePick::State().rayLength, 300.0f);
}

TEST_F(ScenePickRun, meshHitsComeFirstByMeshDistanceThenBoundsOnlyHitsNearestFirst)
{
    // Added in mixed order so that neither arrival nor box distance can explain the result. The
    // mesh at 300 with fraction 0.30 beats the mesh at 100 with 0.60, and the bare box at 10 still
    // follows both.
    SceneTestObject& nearBare = At(10.0f);
    SceneTestObject& farMeshEarly = At(300.0f, 0.30f);
    SceneTestObject& midMeshLate = At(100.0f, 0.60f);
    SceneTestObject& farBare = At(400.0f);
    EXPECT_EQ(Pick(), (std::vector<SceneObject*>{&farMeshEarly, &midMeshLate, &nearBare, &farBare}));
    EXPECT_FALSE(ScenePick::State().active);
}

TEST_F(ScenePickRun, everyObjectIsReturnedOnce)
{
    SceneTestObject& a = At(50.0f, 0.1f);
    SceneTestObject& b = At(60.0f);
    const std::vector<SceneObject*> picked = Pick();
    EXPECT_EQ(picked, (std::vector<SceneObject*>{&a, &b}));
    // Both boxes stand among the candidates, so merging must not add a again after its mesh hit
    // has already placed it.
    EXPECT_EQ(ScenePick::State().candidates.Count(), 2u);
}

TEST_F(ScenePickRun, boundsOnlyHitsAtTheSameDistanceKeepTheCastOrder)
{
    SceneTestObject& a = At(50.0f);
    SceneTestObject& b = At(50.0f);
    EXPECT_EQ(Pick(), (std::vector<SceneObject*>{&a, &b}));
}

TEST_F(ScenePickRun, theExcludedIdentifierRemovesTheObjectAndEveryObjectUnderIt)
{
    // The child's own identifier is not the excluded one; it drops out through its parent link
    // alone, and other, without a parent, stays.
    SceneTestObject& parent = At(50.0f);
    SceneTestObject& child = At(70.0f);
    SceneTestObject& other = At(90.0f);
    child.SetParent(&parent);
    EXPECT_EQ(Pick(SceneObjectId(parent)), (std::vector<SceneObject*>{&other}));
}

TEST_F(ScenePickRun, aPickWithoutRectangleBeforeAnyOtherCastsNothing)
{
    // Drops the ray the fixture built. At distance 0 the box is centred on the ray's origin
    // whatever the direction, so the empty result comes from the missing ray and not from a box
    // out of reach.
    ScenePick::Reset();
    At(0.0f);
    EXPECT_TRUE(Pick(0, false).empty());
    EXPECT_EQ(ScenePick::State().rayLength, 0.0f);
}

TEST_F(ScenePickRun, aPickWithoutRectangleReusesThePreviousRay)
{
    SceneTestObject& a = At(20.0f);
    const Vec3 direction = ScenePick::State().rayDirection;
    EXPECT_EQ(Pick(0, false), (std::vector<SceneObject*>{&a}));
    EXPECT_EQ(ScenePick::State().rayDirection, direction);
}

TEST_F(ScenePickRun, theRayInRenderSpaceIsTheRayMinusTheRenderOriginOffset)
{
    ScenePickState& state = ScenePick::State();
    state.rayOrigin = Vec3{15.0f, 25.0f, 35.0f};
    state.rayDirection = Vec3{0.0f, 1.0f, 0.0f};
    state.rayLength = 7.0f;
    // Each component is shifted on its own: 15 - 10, 25 - 20 and 35 - 30 give an origin of 5, 5,
    // 5. Seven units along y then end the segment at y = 12.
    GetSceneTransformState().renderOriginOffset = Vec3{10.0f, 20.0f, 30.0f};
    const Ray segment = ScenePick::RayToRenderSpace();
    EXPECT_EQ(segment.origin, (Vec3{5.0f, 5.0f, 5.0f}));
    EXPECT_EQ(segment.End(), (Vec3{5.0f, 12.0f, 5.0f}));
    // A ray without a direction must come out with length 0 even though rayLength still says 7.
    state.rayDirection = Vec3{};
    EXPECT_EQ(ScenePick::RayToRenderSpace().length, 0.0f);
}

} // namespace
