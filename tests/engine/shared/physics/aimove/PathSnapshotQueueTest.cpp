/*
 * Checks the rules by which movement snapshots enter a PathSnapshotQueue: it holds at most eight,
 * stays in time order, and ignores a movement nearly equal to its newest. Find looks a snapshot up
 * by id, and the archive form must keep those ids. A damaged form must leave the queue empty.
 */
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

namespace {

PathMovementSnapshot HeadingAt(double time, float heading)
{
    PathMovementSnapshot s;
    s.time = time;
    s.flags = PathMovementSnapshot::kHasHeading;
    s.heading = heading;
    return s;
}

Position Point(float x, float y)
{
    Position p;
    p.SetOutside(1, 3, 3, 0);
    p.frame.origin = Vec3(x, y, 0);
    return p;
}

} // namespace

TEST(PathSnapshotQueue, aNinthSnapshotPushesOutTheOldest)
{
    PathSnapshotQueue q;
    // Times 0 to 8 are added; the ninth pushes out time 0, so 1 to 8 remain.
    for (int i = 0; i < 9; ++i)
        q.Add(HeadingAt(i, static_cast<float>(i)));
    EXPECT_EQ(8u, q.Size());
    EXPECT_EQ(1.0, q.Oldest().time);
    EXPECT_EQ(8.0, q.Newest().time);
}

TEST(PathSnapshotQueue, anOlderSnapshotReplacesEveryQueuedOneNotEarlierThanIt)
{
    PathSnapshotQueue q;
    for (int i = 0; i < 5; ++i)
        q.Add(HeadingAt(i, static_cast<float>(i)));
    // The queue holds times 0 to 4. The new 2.0 removes 2, 3 and 4, an equal time included, and
    // leaves 0, 1 and itself.
    q.Add(HeadingAt(2.0, 9.0f));
    EXPECT_EQ(3u, q.Size());
    EXPECT_EQ(2.0, q.Newest().time);
    EXPECT_EQ(9.0f, q.Newest().heading);
}

TEST(PathSnapshotQueue, anEqualMovementLeavesTheQueueUnchanged)
{
    PathSnapshotQueue q;
    PathMovementSnapshot a;
    a.time = 1.0;
    a.flags = PathMovementSnapshot::kHasWaypoints | PathMovementSnapshot::kHasHeading;
    a.heading = 1.0f;
    a.waypoints = {Point(10, 10), Point(20, 20)};
    q.Add(a);
    PathMovementSnapshot b = a;
    // The id and time differ, but they don't count in the comparison. The heading is off by 0.0001
    // and the points by less than 0.1, so the queue keeps the first snapshot with its own id.
    b.id = PathMovementSnapshot::NextId();
    b.time = 2.0;
    b.heading = 1.0001f;
    b.waypoints = {Point(10.05f, 10.05f), Point(20, 20.09f)};
    q.Add(b);
    EXPECT_EQ(1u, q.Size());
    EXPECT_EQ(a.id, q.Newest().id);
    // One waypoint 0.2 away is enough to make it a different movement.
    b.waypoints[1] = Point(20, 20.2f);
    q.Add(b);
    EXPECT_EQ(2u, q.Size());
}

TEST(PathSnapshotQueue, archiveRoundTripsAndRefusesCountsBeyondTheBytes)
{
    PathSnapshotQueue q;
    PathMovementSnapshot s = HeadingAt(1.0, 0.5f);
    // Adding to the flags keeps the heading flag, so this snapshot carries both kinds of data
    // through the archive.
    s.flags |= PathMovementSnapshot::kHasWaypoints;
    s.waypoints = {Point(1, 2)};
    q.Add(s);
    q.Add(HeadingAt(2.0, 0.7f));
    MemoryArchive out;
    out.InitForWrite();
    q.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    PathSnapshotQueue copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(2u, copy.Size());
    EXPECT_EQ(s.id, copy.Oldest().id);
    ASSERT_NE(nullptr, copy.Find(s.id));
    EXPECT_TRUE(copy.Find(s.id)->waypoints[0] == s.waypoints[0]);

    bytes[0] = 0xFF; // count 255
    PathSnapshotQueue bad;
    // One snapshot is queued beforehand, so a size of 0 shows that the failed read emptied the
    // queue and did not just add nothing.
    bad.Add(HeadingAt(1.0, 0.0f));
    MemoryArchive broken(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad.Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
    EXPECT_EQ(0u, bad.Size());
}
