/*
 * Checks which objects a collection marks, when unmarked ones are destroyed, and how the table
 * grows, pins, roots and caches. Collect stamps reached entries with the table's current mark, so
 * the tests compare the mark bits in an entry's flags with GetMark. An unmarked object stays in
 * its slot until an add reuses it, which is why a dead handle can still be looked up right after a
 * collection. Counted::live shows when a payload is really destroyed.
 */
#include "engine/shared/interp/ReferenceTable.h"

#include <gtest/gtest.h>

#include "InterpTestSupport.h"
#include "engine/shared/interp/NativeHandler.h"

namespace {

using namespace interp_test;

class Collector : public InterpFixture {
protected:
    void SetUp() override
    {
        // The counter is static and shared by all tests, so it is zeroed before any object is
        // made.
        Counted::live = 0;
        as.Enter(0, 0).Op(19);
        // class 1: member 0 holds a handle
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {0}, {}});
        Start(8);
        // Keeps the table at eight entries so that slots are soon reused. A table whose entries
        // are all held still grows, as the test of a full table expects.
        table().SetGrowthEnabled(false);
    }
    static ReferenceTable& table() { return ReferenceTable::Instance(); }
    // Nothing roots the new object, so the next collection leaves it unmarked unless the test
    // makes it reachable.
    static ScriptHandle NewCounted() { return table().Add(InterpCreateDefaultObject(TypeRegistry::Get(kCountedType))); }
};

TEST_F(Collector, anUnreachedObjectIsDestroyedOnlyWhenItsSlotIsReused)
{
    const ScriptHandle h = NewCounted();
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(Counted::live, 1);
    table().Collect();
    EXPECT_EQ(Counted::live, 1) << "the sweep is lazy";
    EXPECT_NE(table().Lookup(h), nullptr);
    // Fill slots until h's is taken again.
    for (int i = 0;
         i < 8 && Counted::live > 0 && table().Lookup(h) != nullptr && table().Lookup(h)->typeId == kCountedType; ++i) {
        // The fillers carry no Counted payload, so the counter can only fall, and it does so when
        // h's slot is taken over.
        table().Add(InterpCreateScriptObject(nullptr, nullptr));
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(Collector, anObjectHeldByALocalOfASuspendedCallSurvives)
{
    InterpCallContext* suspended = InterpOpenCall(InterpCurrentRuntime());
    const ScriptHandle held = NewCounted();
    *suspended->sp++ = InterpValue::MakeHandle(held);
    // The handle was pushed first, so it lies below sp and belongs to the part of the suspended
    // stack that the collector scans.
    suspended->base->suspended = true;
    const ScriptHandle loose = NewCounted();
    table().Collect();
    EXPECT_EQ(table().Lookup(held)->flags & ReferenceTable::kMarkMask, table().GetMark());
    EXPECT_NE(table().Lookup(loose)->flags & ReferenceTable::kMarkMask, table().GetMark());
    // Twenty adds are more than the eight slots can take without reuse, so the loose object is
    // destroyed while the held one keeps its slot.
    for (int i = 0; i < 20; ++i) {
        table().Add(InterpCreateScriptObject(nullptr, nullptr));
    }
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(table().Lookup(held)->typeId, kCountedType);
    InterpCloseCall(RunStatus::Finished, suspended);
}

// Whether a waiting call was opened just now or long before many others, its stack holds.
TEST_F(Collector, objectsHeldByAnOldAndARecentWaitingCallSurvive)
{
    InterpCallContext* old = InterpOpenCall(InterpCurrentRuntime());
    const ScriptHandle heldByOld = NewCounted();
    *old->sp++ = InterpValue::MakeHandle(heldByOld);
    // Puts 200 opened and closed calls between the two waiting ones, so that a collector looking
    // only at recent calls would miss the old one.
    for (int i = 0; i < 200; ++i) {
        InterpCloseCall(RunStatus::Finished, InterpOpenDetachedCall());
    }
    InterpCallContext* recent = InterpOpenDetachedCall();
    const ScriptHandle heldByRecent = NewCounted();
    *recent->sp++ = InterpValue::MakeHandle(heldByRecent);
    table().Collect();
    EXPECT_EQ(table().Lookup(heldByOld)->flags & ReferenceTable::kMarkMask, table().GetMark());
    EXPECT_EQ(table().Lookup(heldByRecent)->flags & ReferenceTable::kMarkMask, table().GetMark());
    InterpCloseCall(RunStatus::Finished, recent);
    InterpCloseCall(RunStatus::Finished, old);
}

TEST_F(Collector, membersAndContainersKeepWhatTheyReferTo)
{
    const ScriptHandle counted = NewCounted();
    ScriptObject* holder = InterpCreateDefaultObject(TypeRegistry::Get(kHolderType));
    // Builds the chain from its far end: the script object's member 0 names the holder, whose
    // ForEachReference visits the counted object. Only the script object is rooted, so the other
    // two survive through it alone.
    static_cast<Holder*>(holder->payload)->held = counted;
    const ScriptHandle holderHandle = table().Add(holder);
    const ScriptHandle owner = MakeScriptObject(1, nullptr);
    table().Lookup(owner)->slots[0] = InterpValue::MakeHandle(holderHandle);
    table().AddGlobalRoot(owner);
    table().Collect();
    for (const ScriptHandle h : {counted, holderHandle, owner}) {
        EXPECT_EQ(table().Lookup(h)->flags & ReferenceTable::kMarkMask, table().GetMark());
    }
    EXPECT_EQ(table().GetLiveCount(), 3u);
    table().ReleaseGlobalRoot(owner);
}

TEST_F(Collector, theMarkByteWrapsFrom255To1AndRemarksEveryLiveEntry)
{
    const ScriptHandle rooted = NewCounted();
    table().AddGlobalRoot(rooted);
    // From 254 the first collection uses mark 255. The second wraps, passing over 0, and uses 1.
    table().SetMarkForTesting(254);
    table().Collect();
    EXPECT_EQ(table().GetMark(), 255);
    table().Collect();
    EXPECT_EQ(table().GetMark(), 1);
    // The rooted entry carried 255 before the wrap; it must now carry the new mark or it would
    // count as dead.
    EXPECT_EQ(table().Lookup(rooted)->flags & ReferenceTable::kMarkMask, 1u);
    table().ReleaseGlobalRoot(rooted);
}

TEST_F(Collector, aFullTableGrowsAndKeepsTheEntryThatFilledIt)
{
    std::vector<ScriptHandle> handles;
    for (int i = 0; i < 8; ++i) {
        const ScriptHandle h = NewCounted();
        // Each object is rooted as soon as it is made, so no slot can be reclaimed and the eighth
        // add has to enlarge the table.
        table().AddGlobalRoot(h);
        handles.push_back(h);
    }
    EXPECT_EQ(table().Count(), 16u);
    EXPECT_EQ(table().GetGrowths(), 1u);
    EXPECT_EQ(Counted::live, 8);
    // Entries 0 to 7 are taken, so the first slot of the new half is next.
    EXPECT_EQ(table().GetNextFree(), 8);
    for (const ScriptHandle h : handles) {
        table().ReleaseGlobalRoot(h);
    }
}

TEST_F(Collector, pinnedEntriesSurviveUntilTheDepthReturnsToZero)
{
    table().RaisePinDepth();
    const ScriptHandle pinned = NewCounted();
    // Pinning has to last for more than one collection, each of which uses a new mark, though no
    // root or stack holds the object.
    table().Collect();
    table().Collect();
    EXPECT_EQ(table().Lookup(pinned)->flags & ReferenceTable::kMarkMask, table().GetMark());
    table().LowerPinDepth();
    // Lowering the depth to zero clears the pin flag at once; the mark stays until the next
    // collection.
    EXPECT_EQ(table().Lookup(pinned)->flags & ReferenceTable::kFlagPinned, 0u);
    table().Collect();
    EXPECT_NE(table().Lookup(pinned)->flags & ReferenceTable::kMarkMask, table().GetMark());
}

TEST_F(Collector, aGlobalRootAddedTwiceNeedsTwoReleases)
{
    const ScriptHandle h = NewCounted();
    table().AddGlobalRoot(h);
    table().AddGlobalRoot(h);
    table().AddGlobalRoot(kNullScriptHandle);
    // Roots are counted per handle: two adds less one release leave a count of 1, so h is still
    // reached.
    table().ReleaseGlobalRoot(h);
    table().Collect();
    EXPECT_EQ(table().Lookup(h)->flags & ReferenceTable::kMarkMask, table().GetMark());
    table().ReleaseGlobalRoot(h);
    EXPECT_EQ(table().GetGlobalRootCount(h), 0u);
    table().Collect();
    EXPECT_NE(table().Lookup(h)->flags & ReferenceTable::kMarkMask, table().GetMark());
}

TEST_F(Collector, theNewestCachedDataIdsAreRootsAndTheCacheIsTrimmed)
{
    // cache limit 4 (the fixture's)
    std::vector<ScriptHandle> handles;
    for (std::uint32_t id = 1; id <= 6; ++id) {
        const ScriptHandle h = NewCounted();
        table().CacheDataId(0x45000000u + id, h);
        handles.push_back(h);
    }
    // The lookup moves id 1 to the front, giving the order 1, 6, 5, 4, 3, 2. The collection trims
    // to four, so 2 and 3 are dropped. All six are still cached here, which shows that adding
    // alone does not trim.
    EXPECT_EQ(table().FindCachedDataId(0x45000001u), handles[0]); // now the most recent
    table().Collect();
    EXPECT_EQ(table().GetCachedCount(), 4u);
    EXPECT_EQ(table().FindCachedDataId(0x45000001u), handles[0]);
    EXPECT_EQ(table().FindCachedDataId(0x45000002u), kNullScriptHandle);
    EXPECT_EQ(table().FindCachedDataId(0x45000006u), handles[5]);
}

TEST_F(Collector, aNativeRootScopeKeepsObjectsItMadeAcrossACollection)
{
    ScriptHandle made;
    {
        InterpNativeRootScope scope(nullptr);
        made = NewCounted();
        // The root lasts as long as the scope, so the collection after the closing brace no longer
        // reaches the object.
        scope.Root(made);
        table().Collect();
        EXPECT_EQ(table().Lookup(made)->flags & ReferenceTable::kMarkMask, table().GetMark());
    }
    table().Collect();
    EXPECT_NE(table().Lookup(made)->flags & ReferenceTable::kMarkMask, table().GetMark());
}

TEST_F(Collector, deepObjectChainsAreMarkedWithoutRecursion)
{
    // The chain needs 20001 entries, far more than the eight the table starts with.
    table().SetGrowthEnabled(true);
    ScriptHandle head = MakeScriptObject(1, nullptr);
    table().AddGlobalRoot(head);
    ScriptHandle tail = head;
    for (int i = 0; i < 20000; ++i) {
        const ScriptHandle next = MakeScriptObject(1, nullptr);
        // Linked to the tail before the next object is made, so the whole chain stays reachable
        // from the rooted head while it grows.
        table().Lookup(tail)->slots[0] = InterpValue::MakeHandle(next);
        tail = next;
    }
    table().Collect();
    // The last object is marked only if the walk got through every link; a recursive marker would
    // need a nested call for each.
    EXPECT_EQ(table().Lookup(tail)->flags & ReferenceTable::kMarkMask, table().GetMark());
    table().ReleaseGlobalRoot(head);
}

TEST_F(Collector, equalKeysCompareByValue)
{
    const ScriptHandle a = NewCounted();
    const ScriptHandle b = NewCounted();
    EXPECT_TRUE(SameValue(a, a));
    EXPECT_FALSE(SameValue(a, kNullScriptHandle));
    // Both payloads hold 0, but without an Equals two separate objects count as different.
    EXPECT_FALSE(SameValue(a, b)) << "the test type has no Equals";
    EXPECT_EQ(InterpHashHandle(a, 7), 0u);
}

TEST_F(Collector, newScriptObjectRunsTheInitialiserAndLeavesNoCallOpen)
{
    // Compared afterwards to show that the call opened for the initialiser has been closed again.
    const std::uint32_t open = InterpOpenCallCount();
    const ScriptHandle h = NewScriptObject(1, nullptr);
    EXPECT_NE(h, kNullScriptHandle);
    EXPECT_EQ(InterpOpenCallCount(), open);
    EXPECT_EQ(InterpClassIdOfHandle(h), 1);
    EXPECT_TRUE(InterpHandleIsA(h, 1));
    EXPECT_FALSE(InterpHandleIsA(h, 2));
    // The null handle matches class id -1.
    EXPECT_TRUE(InterpHandleIsA(kNullScriptHandle, -1));
    EXPECT_EQ(NewScriptObject(7, nullptr), kNullScriptHandle) << "no such class";
}

} // namespace
