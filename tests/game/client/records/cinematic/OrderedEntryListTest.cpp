/*
 * Checks a list of scenes that can be filled in act order or plainly at the back, is drained from
 * the front, and is saved as a count followed by its scenes. The marker given to each built scene
 * shows which of two entries with the same act came first. The save tests read into a list that
 * already holds an entry, so they also show that reading replaces old content.
 */
#include "game/client/records/cinematic/OrderedEntryList.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// A scene of an act, told apart from others of its act by the video track of its one keyframe.
gmSceneInfo Scene(std::uint32_t act, std::uint32_t marker)
{
    gmSceneInfo scene;
    scene.actId = act;
    gmKeyframe keyframe;
    keyframe.SetVideoTrack(marker);
    scene.AddKeyframe(keyframe);
    return scene;
}

std::uint32_t MarkerOf(const gmSceneInfo& scene) { return scene.keyframes.Head()->value.videoTrack; }

TEST(OrderedEntryList, insertsByActAndKeepsEqualActsInArrivalOrder)
{
    OrderedEntryList list;
    for (const auto& [act, marker] : {std::pair{5u, 1u}, {3u, 2u}, {5u, 3u}, {1u, 4u}})
        ASSERT_TRUE(list.InsertOrdered(Scene(act, marker)));
    // Act 5 arrives with marker 1 and again with marker 3, and act 1 arrives last, so a sorted,
    // stable list yields markers 4, 2, 1, 3.
    const std::uint32_t acts[] = {1, 3, 5, 5};
    const std::uint32_t markers[] = {4, 2, 1, 3};
    gmSceneInfo out;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(list.PopFront(out));
        EXPECT_EQ(acts[i], out.actId);
        EXPECT_EQ(markers[i], MarkerOf(out));
    }
    EXPECT_FALSE(list.PopFront(out));
    EXPECT_EQ(0u, list.Count());
}

TEST(OrderedEntryList, pushBackIgnoresTheAct)
{
    OrderedEntryList list;
    list.PushBack(Scene(9, 1));
    list.PushBack(Scene(2, 2));
    // The insert goes in front of the first entry with a greater act, so 3 lands before 9 although
    // the unsorted 2 stands behind it.
    list.InsertOrdered(Scene(3, 3));
    gmSceneInfo out;
    ASSERT_TRUE(list.PopFront(out));
    EXPECT_EQ(3u, out.actId);
    ASSERT_TRUE(list.PopFront(out));
    EXPECT_EQ(9u, out.actId);
}

TEST(OrderedEntryList, savedFormIsTheCountThenEveryScene)
{
    OrderedEntryList list;
    gmSceneInfo scene;
    scene.actId = 5;
    list.PushBack(scene);
    const Bytes expected = Join({"01000000", kEmptyText, "05000000 00000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(list));

    OrderedEntryList back;
    back.PushBack(Scene(1, 1));
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    ASSERT_EQ(1u, back.Count());
    EXPECT_EQ(5u, back.GetEntries().Head()->value.actId);

    OrderedEntryList copy;
    copy = list;
    copy.PushBack(Scene(7, 7));
    // Self-assignment through a const reference must keep both entries; clearing the target before
    // copying would lose them.
    const OrderedEntryList& same = copy;
    copy = same;
    EXPECT_EQ(2u, copy.Count());
    EXPECT_EQ(1u, list.Count()) << "copies are deep";
}

TEST(OrderedEntryList, aCountBeyondTheBytesLeftFailsWithAnEmptyList)
{
    OrderedEntryList back;
    back.PushBack(Scene(1, 1));
    // The count claims 16 scenes while one byte follows. The old entry is gone even though the
    // read fails.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("10000000 00"), back));
    EXPECT_EQ(0u, back.Count());
    // A scene whose keyframe count runs past the end fails too, keeping the scenes read before it.
    const Bytes truncated =
        Join({"02000000", kEmptyText, "05000000 00000000 00000000", kEmptyText, "06000000 FF000000"});
    EXPECT_EQ(E_FAIL, ReadRecord(truncated, back));
    EXPECT_EQ(1u, back.Count());
}

} // namespace
} // namespace records_test
