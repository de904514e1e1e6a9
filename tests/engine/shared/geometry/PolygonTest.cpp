/*
 * Checks the loop of points in PointList and Polygon, which pairs such a loop with a plane. The
 * shapes are small enough to check by hand, and tables drive the clip cases and the operations
 * that reshape a polygon. A loop that runs counter-clockwise seen from above gets a plane that
 * faces down, which fixes the sign of the expected normals. The last test writes a list to a PFile
 * node tree and reads it back, with parse reports collected in a global list.
 */
#include "engine/shared/geometry/Polygon.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"

#include "GeometryTestUtil.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/geometry/Ray.h"
#include "support/Polygons.h"

using testsupport::MakePolygon;

namespace {

// Counter-clockwise seen from above.
Polygon UnitSquare()
{
    return MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

TEST(Polygon, unitSquareShouldHaveAreaCentroidAndPlane)
{
    Polygon sq = UnitSquare();
    EXPECT_EQ(sq.Area(), 1.0f);
    EXPECT_EQ(sq.Centroid(), Vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(sq.plane.normal, Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(sq.plane.d, 0.0f);
    EXPECT_TRUE(sq.IsValid());
    // Reversing turns the normal around as well, and the former last point becomes the first.
    sq.Reverse();
    EXPECT_EQ(sq.plane.normal, Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(sq.At(0), Vec3(0.0f, 1.0f, 0.0f));
}

TEST(Polygon, tiltedLoopShouldGetItsPlane)
{
    // A triangle in the plane x + z = 2.
    const Polygon tri = MakePolygon({{2, 0, 0}, {0, 0, 2}, {1, 3, 1}});
    // The sign of the normal depends on the direction of the loop, so only its size is compared: 1
    // / sqrt(2) for x + z = 2.
    EXPECT_NEAR(std::fabs(tri.plane.normal.x), 0.70710677f, 1e-6f);
    EXPECT_NEAR(tri.plane.normal.y, 0.0f, 1e-6f);
    for (const Vec3& p : tri.Points())
        EXPECT_NEAR(tri.plane.Distance(p), 0.0f, 1e-5f);
}

TEST(Polygon, degenerateLoopShouldGetAVerticalPlane)
{
    // v = p0 - p1 = (1, 0, 1): normal along (-v.x·v.z, -v.y·v.z, v.x² + v.y²).
    Polygon line = MakePolygon({{1, 0, 1}, {0, 0, 0}});
    // The formula gives (-1, 0, 1) before normalising. That is perpendicular to the line, and d is
    // zero because the line passes through the origin.
    EXPECT_VEC_NEAR(line.plane.normal, Vec3(-0.70710677f, 0.0f, 0.70710677f));
    EXPECT_NEAR(line.plane.d, 0.0f, 1e-6f);
    // The test on v is signed: a first edge pointing to -x falls back to the x axis.
    line = MakePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(line.plane.normal, Vec3(1.0f, 0.0f, 0.0f));
    // One point leaves the plane as it was.
    Polygon single;
    single.plane = Plane(Vec3(0.0f, 1.0f, 0.0f), 3.0f);
    single.Append({1, 1, 1});
    single.ComputePlane();
    EXPECT_EQ(single.plane.d, 3.0f);
}

// Side 0 keeps what is in front of the plane and side 1 what is behind. The count and area
// describe the loop after the call, and a true result can still leave an empty loop.
struct ClipCase {
    const char* name;
    Plane plane;
    int side;
    bool result;
    std::size_t count;
    float area;
};

class PolygonClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(PolygonClip, clipShouldKeepTheChosenSide)
{
    const ClipCase& c = GetParam();
    Polygon sq = UnitSquare();
    EXPECT_EQ(sq.Clip(c.plane, c.side), c.result);
    EXPECT_EQ(sq.Count(), c.count);
    EXPECT_NEAR(sq.Area(), c.area, 1e-6f);
}

// The first plane cuts the square at x = 0.5 and leaves four points with half the area. The
// diagonal plane passes through two corners, so no new points are needed and each half is a
// triangle. With x + 5 = 0 the whole square is in front, and keeping the back succeeds with
// nothing left. Another side value is refused and changes nothing.
const ClipCase kClipCases[] = {
    {"frontHalf", Plane(Vec3(1, 0, 0), -0.5f), 0, true, 4, 0.5f},
    {"backHalf", Plane(Vec3(1, 0, 0), -0.5f), 1, true, 4, 0.5f},
    {"diagonalFront", Plane(Vec3(0.70710677f, -0.70710677f, 0), 0.0f), 0, true, 3, 0.5f},
    {"diagonalBack", Plane(Vec3(0.70710677f, -0.70710677f, 0), 0.0f), 1, true, 3, 0.5f},
    {"wholeInFront", Plane(Vec3(1, 0, 0), 5.0f), 0, true, 4, 1.0f},
    {"nothingBehind", Plane(Vec3(1, 0, 0), 5.0f), 1, true, 0, 0.0f},
    {"sideTwoChangesNothing", Plane(Vec3(1, 0, 0), -0.5f), 2, false, 4, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, PolygonClip, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointList, splitShouldGiveTheCutSegmentAndBothRuns)
{
    const Polygon sq = UnitSquare();
    PointList front, back;
    Ray cut;
    ASSERT_TRUE(sq.SplitByPlane(Plane(Vec3(1, 0, 0), -0.5f), front, back, &cut, 0.0f));
    // Front: c2, c1, then the front run (1, 0) and (1, 1) in loop order.
    ASSERT_EQ(front.Count(), 4u);
    // The loop first crosses the plane at c1 = (0.5, 0) and crosses back at c2 = (0.5, 1). Front
    // starts with c2, c1 and back with c1, c2, so both pieces run in the same direction as the
    // square.
    EXPECT_EQ(front.At(0), Vec3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(front.At(1), Vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(front.At(2), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(front.At(3), Vec3(1.0f, 1.0f, 0.0f));
    ASSERT_EQ(back.Count(), 4u);
    EXPECT_EQ(back.At(0), Vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(back.At(1), Vec3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(back.At(2), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(back.At(3), Vec3(0.0f, 0.0f, 0.0f));
    // The cut segment runs from the first crossing to the second. Callers that do not need it pass
    // null.
    EXPECT_EQ(cut.origin, Vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(cut.End(), Vec3(0.5f, 1.0f, 0.0f));
}

TEST(PointList, triangleTouchingThePlaneShouldGoWholeToOneSide)
{
    // Only the corner (0.5, 0) lies on the plane y = 0, and touching is not crossing. The second
    // call turns the plane round and reuses the lists, so it also shows that their old contents
    // are dropped.
    const Polygon tri = MakePolygon({{0.5f, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    PointList front, back;
    ASSERT_TRUE(tri.SplitByPlane(Plane(Vec3(0, 1, 0), 0.0f), front, back, nullptr, 0.0f));
    EXPECT_EQ(front.Count(), 3u);
    EXPECT_EQ(back.Count(), 0u);
    ASSERT_TRUE(tri.SplitByPlane(Plane(Vec3(0, -1, 0), 0.0f), front, back, nullptr, 0.0f));
    EXPECT_EQ(front.Count(), 0u);
    EXPECT_EQ(back.Count(), 3u);
}

TEST(PointList, concaveLoopCrossingFourTimesShouldNotSplit)
{
    // A U shape whose two prongs are cut at y = 1.5. The loop crosses there at x = 3, 2, 1 and 0,
    // which would leave two separate pieces above the plane, and one list cannot hold both.
    Polygon comb = MakePolygon({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    PointList front, back;
    EXPECT_FALSE(comb.SplitByPlane(Plane(Vec3(0, 1, 0), -1.5f), front, back, nullptr, 0.0f));
    // Clipping refuses it and keeps the loop.
    EXPECT_FALSE(comb.Clip(Plane(Vec3(0, 1, 0), -1.5f), 0));
    EXPECT_EQ(comb.Count(), 8u);
    // The area is the 3 by 2 rectangle less the 1 by 1 gap between the prongs.
    EXPECT_FLOAT_EQ(comb.Area(), 5.0f);
}

TEST(PointList, removeShortEdgesShouldCollapseEdgesBelowTheLength)
{
    PointList small;
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(0.5f, 0, 0), Vec3(0.5f, 0.5f, 0), Vec3(0, 0.5f, 0)})
        small.Append(v);
    // Each edge is 0.5 long and below the limit. The loop ends up empty, with no leftover point.
    small.RemoveShortEdges(1.0f);
    EXPECT_EQ(small.Count(), 0u);

    PointList notch;
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0.1f, 0), Vec3(10, 10, 0), Vec3(0, 10, 0)})
        notch.Append(v);
    // The edge of length 0.1 is replaced by its midpoint (10, 0.05). The other edges are at least
    // 9.9 long and stay.
    notch.RemoveShortEdges(1.0f);
    ASSERT_EQ(notch.Count(), 4u);
    EXPECT_EQ(notch.At(1), Vec3(10.0f, 0.05f, 0.0f));
    EXPECT_EQ(notch.At(2), Vec3(10.0f, 10.0f, 0.0f));

    PointList one;
    one.Append({1, 2, 3});
    // A lone point is removed even with a limit of zero, since it does not form a loop.
    one.RemoveShortEdges(0.0f);
    EXPECT_EQ(one.Count(), 0u);
}

TEST(PointList, collapseEdgeZeroShouldMergeTheClosingEdge)
{
    PointList l;
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(2, 0, 0)})
        l.Append(v);
    // Edge i joins point i - 1 to point i, and edge 0 joins the last point to the first. Index 4
    // is past the end and is refused.
    EXPECT_FALSE(l.CollapseEdge(4));
    EXPECT_TRUE(l.CollapseEdge(0));
    ASSERT_EQ(l.Count(), 3u);
    // The midpoint of (2, 0, 0) and (0, 0, 0) is stored at index 0 and the old last point goes
    // away.
    EXPECT_EQ(l.At(0), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(l.Last(), Vec3(4.0f, 4.0f, 0.0f));
}

TEST(PointList, isValidShouldRefuseRepeatsAndInfinities)
{
    PointList l;
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)})
        l.Append(v);
    EXPECT_TRUE(l.IsValid());
    // A distance of 0.0001 from the previous point counts as a repeat.
    l.Append({1.0001f, 1.0f, 0.0f});
    EXPECT_FALSE(l.IsValid());
    // Takes the repeat out again, so the next check can fail only because of the infinity.
    l.RemoveShift(3);
    l.At(2).z = INFINITY;
    EXPECT_FALSE(l.IsValid());
    // Writing the whole point also clears the infinity. What fails now is the distance from the
    // last point back to the first, so the check has to wrap around.
    l.At(2) = {0.0f, 0.00001f, 0.0f}; // closes onto the first point
    EXPECT_FALSE(l.IsValid());

    Polygon flatPlane = UnitSquare();
    // A polygon also needs a unit normal, so it fails here although its loop is fine.
    flatPlane.plane.normal = {0.0f, 0.0f, 1.1f};
    EXPECT_FALSE(flatPlane.IsValid());
}

TEST(PointList, editingOperationsShouldKeepTheLoopOrder)
{
    PointList l;
    EXPECT_TRUE(l.AppendUnique({0, 0, 0}));
    EXPECT_FALSE(l.AppendUnique({0.0001f, 0, 0}));
    EXPECT_TRUE(l.AppendUnique({1, 0, 0}));
    // An index equal to the count appends. With three points in the list, index 4 in the next call
    // is out of range.
    EXPECT_TRUE(l.Insert(2, {2, 0, 0}));
    EXPECT_FALSE(l.Insert(4, {3, 0, 0}));
    EXPECT_TRUE(l.Insert(0, {-1, 0, 0}));
    ASSERT_EQ(l.Count(), 4u);
    // RemoveSwap fills the gap with the last point, so x goes from -1, 0, 1, 2 to 2, 0, 1.
    // RemoveShift moves the later points down and leaves 0, 1.
    EXPECT_TRUE(l.RemoveSwap(0));
    EXPECT_EQ(l.At(0), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(l.RemoveShift(0));
    EXPECT_EQ(l.At(0), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(l.RemoveShift(2));
    EXPECT_EQ(l.Centroid(), Vec3(0.5f, 0.0f, 0.0f));
}

TEST(PointList, snapScaleAndTransformShouldMapEveryPoint)
{
    PointList l;
    l.Append({0.26f, -0.26f, 0.74f});
    // Each coordinate goes to the nearest multiple of 0.5, so 0.26 rounds up to 0.5 and 0.74 down
    // to 0.5.
    l.SnapToGrid(0.5f);
    EXPECT_EQ(l.At(0), Vec3(0.5f, -0.5f, 0.5f));
    l.Scale({2.0f, 4.0f, -2.0f});
    EXPECT_EQ(l.At(0), Vec3(1.0f, -2.0f, -1.0f));

    Matrix4 m;
    m.SetRow(3, {10.0f, 20.0f, 30.0f}, 2.0f); // translation, then halved by w = 2
    PointList out;
    out.Append({9, 9, 9});
    out.Transform(l, m);
    ASSERT_EQ(out.Count(), 1u);
    // (1, -2, -1) moves to (11, 18, 29) and is then divided by 2. The point that was in the output
    // list is replaced.
    EXPECT_EQ(out.At(0), Vec3(5.5f, 9.0f, 14.5f));
    // Source and target are the same list here, so Transform must not clear the target before it
    // has read the source.
    l.Transform(l, m); // a list may map itself
    EXPECT_EQ(l.At(0), Vec3(5.5f, 9.0f, 14.5f));
}

TEST(Polygon, closestPointShouldFindInsideEdgeOrCorner)
{
    Polygon sq = UnitSquare();
    // The point is first dropped onto the plane, so its height does not affect the code. If it
    // then lies outside, the nearest place is on an edge, or at a corner when it is past the ends
    // of both neighbouring edges.
    const struct {
        Vec3 p;
        int code;
        Vec3 point;
    } cases[] = {
        {{0.25f, 0.5f, 4.0f}, Polygon::InsideLoop, {0.25f, 0.5f, 0.0f}},
        {{0.5f, 2.0f, 0.0f}, Polygon::OnEdge, {0.5f, 1.0f, 0.0f}}, // beyond the edge of the last two points
        {{2.0f, 0.5f, 1.0f}, Polygon::OnEdge, {1.0f, 0.5f, 0.0f}},
        {{2.0f, 2.0f, 3.0f}, Polygon::AtCorner, {1.0f, 1.0f, 0.0f}},
        {{-1.0f, -1.0f, 0.0f}, Polygon::AtCorner, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        int code = 0;
        Vec3 point;
        ASSERT_TRUE(sq.ClosestPoint(c.p, code, point));
        EXPECT_EQ(code, c.code) << c.p.ToText().CStr();
        EXPECT_VEC_NEAR(point, c.point);
    }
    Polygon two = MakePolygon({{0, 0, 0}, {1, 0, 0}});
    int code;
    Vec3 point;
    // Two points enclose no area, so the call is refused.
    EXPECT_FALSE(two.ClosestPoint({0, 0, 0}, code, point));

    // The centre is 0.5 beyond the edge y = 1, which a radius of 0.6 reaches and 0.4 does not.
    EXPECT_TRUE(sq.IntersectsSphere(BoundingSphere({0.5f, 1.5f, 0.0f}, 0.6f)));
    EXPECT_FALSE(sq.IntersectsSphere(BoundingSphere({0.5f, 1.5f, 0.0f}, 0.4f)));
}

TEST(Polygon, containsProjectedPointShouldTestEveryEdge)
{
    const Polygon sq = UnitSquare();
    EXPECT_TRUE(sq.ContainsProjectedPoint({0.5f, 0.5f, 0.0f}));
    // A point exactly on an edge counts as inside.
    EXPECT_TRUE(sq.ContainsProjectedPoint({1.0f, 0.5f, 0.0f}));
    EXPECT_FALSE(sq.ContainsProjectedPoint({1.5f, 0.5f, 0.0f}));
    // The point is rejected only when some edge excludes it. A polygon without edges therefore
    // accepts any point, and callers that may hold an empty one must check the count first.
    EXPECT_TRUE(Polygon().ContainsProjectedPoint({7.0f, 7.0f, 7.0f}));
}

TEST(TaggedPolygon, constructionShouldSetIdAndKind)
{
    const TaggedPolygon t;
    EXPECT_EQ(t.id, -1);
    EXPECT_EQ(t.kind, 2);
    EXPECT_EQ(t.polygon.Count(), 0u);
}

} // namespace

namespace {

// Every operation that reshapes a polygon leaves it with the plane of its new loop: a loop
// moved off z = 0 by the operation must not keep the plane of z = 0.
struct ReshapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. A false
    // result stops the test before the plane is checked.
    bool (*apply)(Polygon&);
};

Polygon RaisedSquareWithShortEdge()
{
    // z = 2, with a point 1e-5 from its neighbour and a stale plane of z = 0 written in.
    Polygon p = MakePolygon({{0, 0, 2}, {1, 0, 2}, {1, 0.00001f, 2}, {1, 1, 2}, {0, 1, 2}});
    // Must come after the polygon is built, or the computed plane would hide the error. An
    // operation that keeps this plane shows d = 0 where 2 is expected.
    p.plane = Plane(Vec3(0, 0, 1), 0.0f);
    return p;
}

// Each operation changes the loop within z = 2. Collapsing edge 2 merges the two points that
// nearly coincide, and clipping cuts at x = 0.5.
const ReshapeCase kReshapeCases[] = {
    {"collapseEdge", [](Polygon& p) { return p.CollapseEdge(2); }},
    {"clip", [](Polygon& p) { return p.Clip(Plane(Vec3(1, 0, 0), -0.5f), 0); }},
    {"removeShortEdges",
     [](Polygon& p) {
         // The limit lies above the 1e-5 gap and far below the other edges, so exactly one of the
         // five points must go.
         p.RemoveShortEdges(0.001f);
         return p.Count() == 4;
     }},
    {"snapToGrid",
     [](Polygon& p) {
         p.SnapToGrid(0.5f);
         return true;
     }},
};

class PolygonReshape : public ::testing::TestWithParam<ReshapeCase> {};

TEST_P(PolygonReshape, theOperationShouldLeaveThePlaneOfTheNewLoop)
{
    Polygon p = RaisedSquareWithShortEdge();
    ASSERT_TRUE(GetParam().apply(p));
    // Absolute values are used because the normal may point up or down, and d changes sign with
    // it.
    EXPECT_NEAR(std::fabs(p.plane.normal.z), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(p.plane.d), 2.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonReshape, ::testing::ValuesIn(kReshapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The report sink is set as a plain function with no state of its own, so the captured texts have
// to live in a global.
std::vector<std::string> g_textReports;
void CaptureTextReport(const PFileReport& report)
{
    // Copies the text, so the list does not depend on the report once the call has returned.
    g_textReports.emplace_back(report.text.CStr());
}

TEST(PointList, theTextFormShouldReadBackAndReportAnItemThatIsNoVector)
{
    // The list is global, so reports left from an earlier run must go before the checks below.
    g_textReports.clear();
    SetPFileReportSink(&CaptureTextReport);
    PFileNode* node = PFileNode::Create();
    // Held as a plain PointList, because a Polygon refuses to write text.
    const PointList written = MakePolygon({{0, 0, 0}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}});
    ASSERT_TRUE(written.WriteText(node));
    ASSERT_EQ(node->GetChildCount(), 3u);
    // A child of another name is skipped; an item that is no vector is reported and reads as zero.
    node->CreateChild()->SetText(RefString("comment"));
    // This child has the right name, but its value is a word and not a vector.
    PFileNode* bad = node->CreateChild();
    bad->SetText(RefString("item"));
    bad->CreateChild()->SetText(RefString("north"));
    PointList read;
    ASSERT_TRUE(read.ReadText(node));
    // Three written points and the bad item make four. The child named comment adds nothing, while
    // the bad item keeps its place as a zero vector.
    ASSERT_EQ(read.Count(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read.At(i), written.At(i)) << i;
    EXPECT_EQ(read.At(3), Vec3());
    ASSERT_FALSE(g_textReports.empty());
    EXPECT_NE(g_textReports.back().find("Error parsing element."), std::string::npos);
    EXPECT_FALSE(read.ReadText(nullptr));
    // A polygon's plane has no text form, so a polygon refuses both.
    Polygon polygon = UnitSquare();
    EXPECT_FALSE(polygon.WriteText(node));
    EXPECT_FALSE(polygon.ReadText(node));
    // The refused read leaves the square's points in place.
    EXPECT_EQ(polygon.Count(), 4u);
    EXPECT_EQ(read.QueryKind(), 0u);
    node->Release();
    // Removes the sink, so later tests do not add their reports to this list.
    SetPFileReportSink(nullptr);
}

} // namespace
