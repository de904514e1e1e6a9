/*
 * Checks how SpatialDatabase links overlapping objects, answers box queries and files segment
 * hits. A test places objects through Make, passes them as raw pointers in a Buffer from List, and
 * then reads what the database wrote into them: neighbour lists, added and removed counters and
 * the membership flag. The fixture keeps ownership of the objects throughout. To move an object, a
 * test writes worldBounds and then calls UpdateObjects, which is what makes the database compare
 * the new box with the others. The last tests cast a ray and show how the filter's answer decides
 * between a box hit, a mesh hit and no hit.
 */
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestObject.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/scene/SpatialDatabase.h"

namespace {

// Objects with world boxes set directly (render space of the database).
class SpatialDatabaseTest : public ::testing::Test {
protected:
    // The returned reference stays valid when later calls grow the vector, because each object
    // sits on the heap behind its own unique_ptr.
    SceneTestObject& Make(const Vec3& lo, const Vec3& hi, std::uint32_t kind = SceneObject::KindEntity)
    {
        objects.push_back(std::make_unique<SceneTestObject>(kind));
        SceneTestObject& o = *objects.back();
        // Both boxes get the same corners and the matrix is the identity, so a test can reason
        // about overlaps and ray hits in one coordinate frame.
        o.worldBounds = BoundingBox(lo, hi);
        o.box = BoundingBox(lo, hi);
        o.drawMatrix = Matrix4::Identity();
        return o;
    }
    static Buffer<SceneObject*> List(std::initializer_list<SceneObject*> items)
    {
        Buffer<SceneObject*> b;
        for (SceneObject* o : items) b.Add(o);
        return b;
    }

    SpatialDatabase db;
    std::vector<std::unique_ptr<SceneTestObject>> objects;
};

TEST_F(SpatialDatabaseTest, anObjectOverlappingTwoOthersIsLinkedWithBothInBothDirections)
{
    SceneTestObject& a = Make({0, 0, 0}, {2, 2, 2});
    SceneTestObject& b = Make({10, 0, 0}, {12, 2, 2});
    db.AddObjects(List({&a, &b}));
    EXPECT_TRUE(a.neighbours.IsEmpty());
    // The first add may have raised this flag already; lowering it here makes the later check
    // speak for the second add alone.
    db.changed = false;
    // On x this box runs from 1 to 11, so it shares 1..2 with a and 10..11 with b; on y and z it
    // lies inside both.
    SceneTestObject& c = Make({1, 1, 1}, {11, 1.5f, 1.5f});
    db.AddObjects(List({&c}));
    EXPECT_TRUE(db.changed);
    EXPECT_EQ(db.objectCount, 3u);
    EXPECT_TRUE(c.neighbours.Contains(&a));
    EXPECT_TRUE(c.neighbours.Contains(&b));
    EXPECT_TRUE(a.neighbours.Contains(&c));
    EXPECT_TRUE(b.neighbours.Contains(&c));
    // One count per link made, so two overlaps give 2.
    EXPECT_EQ(c.added, 2);
    EXPECT_TRUE(c.inSpatialDatabase);
    EXPECT_FALSE(c.boundsChanged);
}

TEST_F(SpatialDatabaseTest, removingAFreeStandingObjectLeavesNoEntryForItBehindAndClearsItsFlag)
{
    SceneTestObject& a = Make({0, 0, 0}, {2, 2, 2});
    SceneTestObject& free = Make({1, 1, 1}, {3, 3, 3});
    // The flag is set before the add so that linking already sees it.
    free.AddFlags(SceneObject::FlagFreeStanding);
    db.AddObjects(List({&a, &free}));
    // The link is one-sided: a lists the free-standing object, which itself lists nobody. Removal
    // therefore can't rely on the leaving object's own list to find the partners that point at it.
    EXPECT_TRUE(free.neighbours.IsEmpty());
    ASSERT_EQ(a.neighbours.Count(), 1u);
    db.RemoveObjects(List({&free}));
    EXPECT_FALSE(free.inSpatialDatabase);
    // The free-standing side never changes; the other side must not keep a pointer to it.
    EXPECT_TRUE(free.neighbours.IsEmpty());
    EXPECT_TRUE(a.neighbours.IsEmpty());
    EXPECT_EQ(db.objectCount, 1u);
}

TEST_F(SpatialDatabaseTest, unlinkPairWithAFreeStandingSideChangesOnlyTheOtherSide)
{
    SceneTestObject& a = Make({0, 0, 0}, {1, 1, 1});
    SceneTestObject& b = Make({0, 0, 0}, {1, 1, 1});
    // The links are made by hand and the objects are not in the database, since UnlinkPair is
    // static and works on the two lists alone.
    a.neighbours.Add(&b);
    b.neighbours.Add(&a);
    b.AddFlags(SceneObject::FlagFreeStanding);
    SpatialDatabase::UnlinkPair(&a, &b);
    EXPECT_TRUE(a.neighbours.IsEmpty());
    // The free-standing side keeps its entry and its removed counter stays 0, while a loses its
    // entry and counts one removal.
    EXPECT_EQ(b.neighbours.Count(), 1u);
    EXPECT_EQ(a.removed, 1);
    EXPECT_EQ(b.removed, 0);
}

TEST_F(SpatialDatabaseTest, removeObjectUnlinksItsPairsAndCountsDown)
{
    SceneTestObject& a = Make({0, 0, 0}, {2, 2, 2});
    SceneTestObject& cell = Make({1, 1, 1}, {3, 3, 3}, SceneObject::KindCell);
    db.AddObjects(List({&a, &cell}));
    // Lowered by hand so that the check after the removal proves that unlinking a from a cell
    // raises it again.
    a.touchesCell = false;
    db.RemoveObject(cell);
    EXPECT_TRUE(a.neighbours.IsEmpty());
    EXPECT_TRUE(cell.neighbours.IsEmpty());
    EXPECT_TRUE(a.touchesCell);
    EXPECT_FALSE(cell.inSpatialDatabase);
    EXPECT_EQ(db.objectCount, 1u);
}

TEST_F(SpatialDatabaseTest, aPairThatBeginsAndEndsInOneUpdateChangesNoNeighbourList)
{
    SceneTestObject& a = Make({0, 0, 0}, {1, 1, 1});
    SceneTestObject& b = Make({10, 0, 0}, {11, 1, 1});
    db.AddObjects(List({&a, &b}));
    // a moves onto b's old place, then b moves away: reported begun, then ended.
    a.worldBounds = BoundingBox(Vec3{10, 0, 0}, Vec3{11, 1, 1});
    // The list order matters: a is handled first and meets b's old box at 10..11, then b leaves
    // for 50..51. The begin and the end of the pair must cancel out before the neighbour lists are
    // touched.
    b.worldBounds = BoundingBox(Vec3{50, 0, 0}, Vec3{51, 1, 1});
    db.UpdateObjects(List({&a, &b}));
    EXPECT_TRUE(a.neighbours.IsEmpty());
    EXPECT_TRUE(b.neighbours.IsEmpty());
    // The objects also started 9 units apart, so the first add contributes nothing to these
    // counters either.
    EXPECT_EQ(a.added + a.removed + b.added + b.removed, 0);
}

TEST_F(SpatialDatabaseTest, movingApartAndTogetherUnlinksAndLinks)
{
    SceneTestObject& a = Make({0, 0, 0}, {1, 1, 1});
    SceneTestObject& b = Make({0.5f, 0, 0}, {2, 1, 1});
    db.AddObjects(List({&a, &b}));
    ASSERT_EQ(a.neighbours.Count(), 1u);
    b.worldBounds = BoundingBox(Vec3{5, 0, 0}, Vec3{6, 1, 1});
    // Passing b alone is enough: a did not move, yet its list is changed as the other side of the
    // pair.
    db.UpdateObjects(List({&b}));
    EXPECT_TRUE(a.neighbours.IsEmpty());
    EXPECT_TRUE(b.neighbours.IsEmpty());
    b.worldBounds = BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 1});
    db.UpdateObjects(List({&b}));
    EXPECT_EQ(a.neighbours.Count(), 1u);
    EXPECT_EQ(b.neighbours.Count(), 1u);
}

TEST_F(SpatialDatabaseTest, aQueryOnAnEmptyDatabaseFindsNothingWithoutAskingTheBroadPhase)
{
    Buffer<SceneObject*> out;
    // The stale entry shows that the result buffer is emptied even when the query ends early.
    out.Add(nullptr);
    db.QueryBox(BoundingBox(Vec3{-10, -10, -10}, Vec3{10, 10, 10}), CellLocation(), out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(db.broadPhaseQueries, 0u);
}

TEST_F(SpatialDatabaseTest, aQueryBoxIsShiftedFromItsBlockIntoTheDatabasesFrame)
{
    // A block is 160 units wide here. A query box at x 0..1 in block 11, seen from a reference in
    // block 10, is shifted by (11 - 10) * 160 and becomes 160..161, which meets this object.
    SceneTestObject& a = Make({160, 0, 0}, {162, 2, 2});
    db.AddObjects(List({&a}));
    db.referencePosition.region = 1;
    db.referencePosition.blockX = 10;
    db.referencePosition.blockY = 10;
    db.referencePosition.cell = CellOutside;
    CellLocation east = db.referencePosition;
    east.blockX = 11;
    Buffer<SceneObject*> out;
    db.QueryBox(BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 1}), east, out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], &a);
    // Asked from the reference block itself, the box stays at 0..1 and misses the object. The hit
    // of the previous query must be gone from the buffer too.
    db.QueryBox(BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 1}), db.referencePosition, out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(SpatialDatabaseTest, aBoxThatIsNotFiniteIsLoggedAndKeptOutWhileTheOthersEnter)
{
    // The log is global, so it is rebuilt empty to let this test count messages from its own sink.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One component that is not a number is enough to refuse the whole box.
    SceneTestObject& bad = Make({nan, 0, 0}, {1, 1, 1});
    SceneTestObject& good = Make({0, 0, 0}, {1, 1, 1});
    db.AddObjects(List({&bad, &good}));
    EXPECT_FALSE(bad.inSpatialDatabase);
    EXPECT_TRUE(good.inSpatialDatabase);
    EXPECT_EQ(db.objectCount, 1u);
    ASSERT_EQ(sink->Texts().size(), 1u);
    EXPECT_NE(sink->Texts()[0].find("not finite"), std::string::npos);
    // A finite object moved to a box that is not finite keeps its old place.
    good.worldBounds.max.x = std::numeric_limits<float>::infinity();
    db.UpdateObjects(List({&good}));
    Buffer<SceneObject*> out;
    // The query covers the old box 0..1; finding the object there shows that the refused move left
    // its entry in place.
    db.QueryBox(BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 1}), CellLocation(), out);
    EXPECT_EQ(out.Count(), 1u);
    // Destroyed while the local sink reference is still held, so the log lets go of the sink
    // first.
    LogSystem::Destroy();
}

TEST_F(SpatialDatabaseTest, getAllBoxesListsEveryRegisteredBox)
{
    SceneTestObject& a = Make({0, 0, 0}, {1, 1, 1});
    SceneTestObject& b = Make({100, 0, 0}, {101, 1, 1});
    db.AddObjects(List({&a, &b}));
    Buffer<BoundingBox> boxes;
    db.GetAllBoxes(boxes);
    EXPECT_EQ(boxes.Count(), 2u);
}

// ---- the picking collector ----

TEST_F(SpatialDatabaseTest, aFilterAnsweringZeroForEveryObjectYieldsNoHits)
{
    SceneTestObject& a = Make({5, -1, -1}, {6, 1, 1});
    db.AddObjects(List({&a}));
    // A filter answer of 0 drops the object before a hit is filed, even though the ray crosses its
    // box.
    const PickFilter none = [](SceneObject&) { return 0u; };
    Buffer<PickHit> hits;
    ASSERT_TRUE(db.CastSegment(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 10.0f), &none, hits));
    EXPECT_TRUE(hits.IsEmpty());
    ASSERT_TRUE(db.CastSegment(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 10.0f), nullptr, hits));
    ASSERT_EQ(hits.Count(), 1u);
    // Distances are fractions of the segment: the box front at x = 5 on a length of 10 gives 0.5.
    // Without a filter the box hit is accepted as it is, not precise, and the second distance
    // stays at its marker of -1.
    EXPECT_FLOAT_EQ(hits[0].distance, 0.5f);
    EXPECT_FALSE(hits[0].precise);
    EXPECT_FLOAT_EQ(hits[0].secondDistance, -1.0f);
}

TEST_F(SpatialDatabaseTest, aMeshAnswerFilesAPreciseHitOrDropsTheObjectWithoutOne)
{
    SceneTestObject& meshed = Make({5, -1, -1}, {6, 1, 1});
    SceneTestObject& bare = Make({7, -1, -1}, {8, 1, 1});
    // The mesh is hit at 0.55, between the box faces at 0.5 and 0.6.
    meshed.meshFraction = 0.55f;
    db.AddObjects(List({&meshed, &bare}));
    // Answer 2 asks for the mesh test. The bare object's box is crossed as well, but as its mesh
    // reports no hit it is dropped instead of falling back to the box.
    const PickFilter mesh = [](SceneObject&) { return 2u; };
    Buffer<PickHit> hits;
    db.CastSegment(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 10.0f), &mesh, hits);
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_EQ(hits[0].object, &meshed);
    EXPECT_TRUE(hits[0].precise);
    EXPECT_FLOAT_EQ(hits[0].secondDistance, 0.55f);
}

} // namespace
