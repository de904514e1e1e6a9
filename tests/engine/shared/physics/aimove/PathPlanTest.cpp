/*
 * Checks how a PathPlan turns a list of segment ids into waypoints, one Advance at a time, and how
 * it survives an archive. The points come from a global source function, which the fixture points
 * at a small table for the length of each test. Plan builds a plan from ids with the owner at the
 * origin of block 5; Written and ReadFails take it through its byte form and back.
 */
#include "engine/shared/physics/aimove/PathPlan.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"

namespace {

Position PlanPoint(float x, float y)
{
    Position p;
    p.SetOutside(1, 5, 5, 0);
    p.frame.origin = Vec3(x, y, 0.0f);
    return p;
}

// Segments 1 and 3 have points, segment 2 has none, and 9 is unknown.
std::map<std::uint64_t, std::vector<Position>>& Segments()
{
    // The source is a free function that can't see the fixture, so the table is static. It
    // outlives each test, which is why the fixture's constructor clears it.
    static std::map<std::uint64_t, std::vector<Position>> table;
    return table;
}

// False means an unknown segment, while true with an empty list means a known one without points.
// A plan has to cope with both.
bool TableSegments(std::uint64_t segment, std::vector<Position>& points)
{
    const auto it = Segments().find(segment);
    if (it == Segments().end()) return false;
    points = it->second;
    return true;
}

} // namespace

class PathPlanTest : public ::testing::Test {
protected:
    PathPlanTest()
    {
        Segments().clear();
        Segments()[1] = {PlanPoint(1, 0), PlanPoint(2, 0)};
        Segments()[2] = {};
        Segments()[3] = {PlanPoint(3, 0)};
        SetSegmentPointSource(&TableSegments);
    }
    // The source is global, so it is taken out again; otherwise later tests would read this table.
    ~PathPlanTest() override { SetSegmentPointSource(nullptr); }

    static PathPlan Plan(std::vector<std::uint64_t> segments)
    {
        AIMoveRequest request;
        request.segments = std::move(segments);
        PathPlan plan;
        plan.Set(request, PlanPoint(0, 0));
        return plan;
    }

    // Serialize both writes and reads, depending on the archive, so the plan can't be const here.
    static std::vector<std::uint8_t> Written(PathPlan& plan)
    {
        MemoryArchive writer;
        EXPECT_TRUE(writer.InitForWrite());
        plan.Serialize(writer);
        const BufferSlice s = writer.GetWrittenSlice();
        return std::vector<std::uint8_t>(s.GetData(), s.GetData() + s.GetLength());
    }

    // The length may be smaller than the vector, which lets a test offer a cut form without
    // copying the bytes. The plan passed in keeps whatever state the read left, for the caller to
    // check.
    static bool ReadFails(PathPlan& plan, std::vector<std::uint8_t>& bytes, std::size_t length)
    {
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(length)));
        plan.Serialize(reader);
        return reader.IsInError();
    }
};

TEST_F(PathPlanTest, walksEveryPointOfEverySegmentAndPassesOverSegmentsWithoutPoints)
{
    PathPlan plan = Plan({1, 2, 3});
    struct Step {
        float x;
        std::uint64_t segment;
        bool finished;
    };
    // Advancing from x = 2 leaves segment 1, passes over the empty segment 2 and lands on segment
    // 3. The plan is not finished while it stands on the last point, but on the Advance after it.
    const Step steps[] = {{1, 1, false}, {2, 1, false}, {3, 3, false}};
    for (const Step& s : steps) {
        EXPECT_FLOAT_EQ(s.x, plan.GetWaypoint().frame.origin.x) << s.x;
        EXPECT_EQ(s.segment, plan.GetCurrentSegment()) << s.x;
        EXPECT_EQ(s.finished, plan.IsFinished()) << s.x;
        plan.Advance();
    }
    EXPECT_TRUE(plan.IsFinished());
    EXPECT_TRUE(plan.IsFollowerIdle());
    EXPECT_FLOAT_EQ(3.0f, plan.GetWaypoint().frame.origin.x) << "the last waypoint stays";
    plan.Advance();
    EXPECT_TRUE(plan.IsFinished()) << "advancing a finished plan changes nothing";
}

TEST_F(PathPlanTest, collectingWaypointsWalksACopyAndStopsAtTheCount)
{
    const PathPlan plan = Plan({1, 2, 3});
    std::vector<Position> all;
    // The count is an upper limit: asking for 10 yields the 3 points there are.
    plan.CollectWaypoints(10, all);
    ASSERT_EQ(3u, all.size());
    EXPECT_FLOAT_EQ(3.0f, all[2].frame.origin.x);
    std::vector<Position> two;
    plan.CollectWaypoints(2, two);
    EXPECT_EQ(2u, two.size());
    EXPECT_EQ(0u, plan.GetIndex());
    EXPECT_FLOAT_EQ(1.0f, plan.GetWaypoint().frame.origin.x);
}

TEST_F(PathPlanTest, aPlanWithNothingToWalkIsFinishedAndItsWaypointNamesTheOwnersCell)
{
    // An empty list and a list with just an unknown segment behave alike: the plan is finished
    // from the start, and its waypoint still has a valid location in the owner's block.
    for (const std::vector<std::uint64_t>& segments : {std::vector<std::uint64_t>{}, std::vector<std::uint64_t>{9}}) {
        const PathPlan plan = Plan(segments);
        EXPECT_TRUE(plan.IsFinished());
        EXPECT_TRUE(plan.GetWaypoint().IsLocationValid());
        EXPECT_EQ(5, plan.GetWaypoint().blockX);
        std::vector<Position> none;
        plan.CollectWaypoints(4, none);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(PathPlanTest, survivesItsArchiveAndRefusesCutOrForgedForms)
{
    PathPlan plan = Plan({1, 2, 3});
    // The plan is saved in the middle of segment 1, so the copy must restore the place within the
    // segment as well as the list. It resumes at x = 2 and then goes on to 3.
    plan.Advance();
    std::vector<std::uint8_t> raw = Written(plan);
    ASSERT_FALSE(raw.empty());
    PathPlan copy;
    ASSERT_FALSE(ReadFails(copy, raw, raw.size()));
    EXPECT_EQ(plan.GetSegments(), copy.GetSegments());
    EXPECT_FLOAT_EQ(2.0f, copy.GetWaypoint().frame.origin.x);
    copy.Advance();
    EXPECT_FLOAT_EQ(3.0f, copy.GetWaypoint().frame.origin.x) << "the follower carried on where it was";

    // Every shorter prefix, from nothing to one byte short, must raise the archive's error.
    for (std::size_t cut = 0; cut < raw.size(); ++cut) {
        PathPlan partial;
        EXPECT_TRUE(ReadFails(partial, raw, cut)) << cut;
    }

    // The follower's point count (after its 8-byte segment and 4-byte index) forged huge.
    std::vector<std::uint8_t> forged = raw;
    // Byte 15 is the high byte of the little-endian count at offset 12, so the count becomes at
    // least 0x7F000000, far more points than the bytes can hold. The read must fail and leave a
    // finished plan.
    forged[12 + 3] = 0x7F;
    PathPlan bad;
    EXPECT_TRUE(ReadFails(bad, forged, forged.size()));
    EXPECT_TRUE(bad.IsFinished());
}
