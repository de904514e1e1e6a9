// The core's lists and named nodes: insertion modes, sorted order, removal at the ends, the
// cursor stack and destruction with its callback and flags.
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/CoreList.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

// The destroy callback captures nothing, so it records payloads in this global, which SetUp
// empties for each case.
std::vector<void*> g_called;

class CoreListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetCoreArena().Reset(memory.data(), memory.size()));
        // Room for four lists and five nodes, limits that the exhaustion checks below rely on. The
        // pools are carved from the arena, so it must be reset first, and TearDown releases them
        // before the arena forgets its memory.
        ASSERT_EQ(0, ParticleCoreMemory::InitLists(4, 5));
        g_called.clear();
    }
    void TearDown() override
    {
        ParticleCoreMemory::ReleaseLists();
        GetCoreArena().Forget();
    }
    static std::vector<std::int32_t> Keys(const frkLL* list)
    {
        std::vector<std::int32_t> keys;
        for (const CoreListLink* at = list->first; at != nullptr; at = at->next)
            keys.push_back(at->sortKey);
        return keys;
    }
    std::vector<std::uint64_t> memory = std::vector<std::uint64_t>(64 * 1024 / 8);
};

TEST_F(CoreListTest, sortedInsertionKeepsDescendingKeysWithEqualKeysInArrivalOrder)
{
    frkLL* list = nullptr;
    ASSERT_EQ(0, frkLL::Create(list, "sorted", nullptr));
    std::vector<frkLLNode*> nodes;
    for (std::int32_t key : {5, 9, 5, 1}) {
        // Taken straight from the pool so that the sort key can be set before Insert walks the
        // list to find the node's place.
        auto* node = static_cast<frkLLNode*>(RecordPool::Take(GetCoreListPools().nodes));
        *node = frkLLNode{};
        node->sortKey = key;
        frkLL::Insert(list, node, frkLL::kSorted);
        nodes.push_back(node);
    }
    // The list grows as 5, then 9 5, then 9 5 5, then 9 5 5 1. An equal key goes behind those
    // already there.
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 5, 1}), Keys(list));
    EXPECT_EQ(nodes[0], list->first->next) << "the first 5 before the second";
    EXPECT_EQ(nodes[3], list->last);
    EXPECT_EQ(4, list->count);
    EXPECT_EQ(0, CoreCursorDepth()) << "the walk gave its cursor back";
    frkLL::Destroy(list);
}

TEST_F(CoreListTest, frontAndBackInsertionAndRemovalAtTheEnds)
{
    frkLL* list = nullptr;
    ASSERT_EQ(0, frkLL::Create(list, "plain", nullptr));
    frkLLNode* a = frkLL::InsertNode(list, "a", nullptr, frkLL::kBack);
    frkLLNode* b = frkLL::InsertNode(list, "b", nullptr, frkLL::kFront);
    frkLLNode* c = frkLL::InsertNode(list, "c", nullptr, frkLL::kBack);
    ASSERT_NE(nullptr, c);
    // After a at the back, b at the front and c at the back, the order is b, a, c.
    EXPECT_EQ(b, list->first);
    EXPECT_EQ(c, list->last);
    EXPECT_STREQ("a", a->name);
    // Remove merely unlinks the node. Its record stays taken, which is why all three are released
    // by hand at the end.
    frkLL::Remove(list, c);
    EXPECT_EQ(a, list->last);
    EXPECT_EQ(nullptr, a->next);
    frkLL::Remove(list, b);
    EXPECT_EQ(a, list->first);
    frkLL::Remove(list, a);
    EXPECT_EQ(nullptr, list->first);
    EXPECT_EQ(nullptr, list->last);
    EXPECT_EQ(0, list->count);
    frkLL::Remove(list, a);
    EXPECT_EQ(0, list->count) << "never below 0";
    RecordPool::Release(a);
    RecordPool::Release(b);
    RecordPool::Release(c);
    frkLL::Destroy(list);
}

TEST_F(CoreListTest, theCursorStackHoldsEightAndRefusesMore)
{
    frkLL* list = nullptr;
    ASSERT_EQ(0, frkLL::Create(list, "cursor", nullptr));
    EXPECT_EQ(-1, frkLL::PopCursor(list));
    frkLLNode* node = frkLL::InsertNode(list, "n", nullptr, frkLL::kBack);
    for (int i = 0; i < frkLL::kCursorDepth; ++i) {
        // Only the first saved cursor is a node and the other seven are null, so the last pop
        // shows whether the order was kept.
        list->cursor = i == 0 ? node : nullptr;
        EXPECT_EQ(0, frkLL::PushCursor(list)) << i;
    }
    EXPECT_EQ(-1, frkLL::PushCursor(list));
    // a sorted walk with a full stack still inserts, and leaves the stack as it was
    frkLL::InsertNode(list, "m", nullptr, frkLL::kSorted);
    // The sorted insertion could not save its cursor, and it must not pop one it never pushed.
    EXPECT_EQ(frkLL::kCursorDepth, CoreCursorDepth());
    for (int i = frkLL::kCursorDepth; i-- > 0;)
        EXPECT_EQ(0, frkLL::PopCursor(list));
    EXPECT_EQ(node, list->cursor) << "the first saved cursor comes back last";
    frkLL::Destroy(list);
}

TEST_F(CoreListTest, destroyCallsTheCallbackPerPayloadInOrderAndHonoursTheFlags)
{
    frkLL* list = nullptr;
    ASSERT_EQ(0, frkLL::Create(list, "owned", [](void** payload) { g_called.push_back(*payload); }));
    int first = 1, second = 2, skipped = 3, kept = 4;
    frkLL::InsertNode(list, "first", &first, frkLL::kBack);
    frkLL::InsertNode(list, "empty", nullptr, frkLL::kBack);
    frkLL::InsertNode(list, "second", &second, frkLL::kBack);
    frkLL::InsertNode(list, "skipped", &skipped, frkLL::kBack)->flags = frkLLNode::kSkipCallback;
    frkLLNode* keep = frkLL::InsertNode(list, "kept", &kept, frkLL::kBack);
    ASSERT_NE(nullptr, keep);
    keep->flags = frkLLNode::kKeepRecord;
    // A sixth node is refused with null and the list keeps its five.
    EXPECT_EQ(nullptr, frkLL::InsertNode(list, "none", &kept, frkLL::kBack)) << "the node pool holds 5";
    EXPECT_EQ(5, list->count);
    frkLL::Destroy(list);
    EXPECT_EQ(nullptr, list);
    // The null payload, the node flagged to skip and the node flagged to keep its record get no
    // callback.
    EXPECT_EQ((std::vector<void*>{&first, &second}), g_called);
    EXPECT_EQ(1, GetCoreListPools().nodes->inUse) << "only the kept node stays out of its pool";
    EXPECT_EQ(0, GetCoreListPools().lists->inUse);
    // Destroy left this node out of the pool, so the test has to return it.
    RecordPool::Release(keep);
}

TEST_F(CoreListTest, anEmptyListPoolAnswersMinusTwo)
{
    frkLL* lists[4] = {};
    for (frkLL*& list : lists)
        ASSERT_EQ(0, frkLL::Create(list, "x", nullptr));
    // A copy of a live pointer, so the clearing on failure shows, while lists[0] itself still
    // refers to its list for the Destroy loop.
    frkLL* more = lists[0];
    EXPECT_EQ(-2, frkLL::Create(more, "y", nullptr));
    EXPECT_EQ(nullptr, more);
    for (frkLL*& list : lists)
        frkLL::Destroy(list);
}

} // namespace
