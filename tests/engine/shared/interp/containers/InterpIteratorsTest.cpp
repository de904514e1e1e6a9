/*
 * Checks that script iterators survive a save and load, notice changes to their container and are
 * created correctly as script objects. An iterator is saved as its container's handle and a
 * position counted from the start. Load restores just these two numbers; RemapReferences then
 * finds the container under its new handle and walks to the entry, so a loaded iterator is of use
 * only after the remap. Removing, clearing or rehashing behind an iterator's back makes it stale,
 * and from then on it reads as at the end. The closing tests cover the makers, the registered
 * descriptors and the fuzz seeds.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace {

using namespace container_test;

// A five-entry map (keys 0..4, so iteration order is key order) entered at handle 7.
class MapIteratorFixture : public ::testing::Test {
protected:
    MapIteratorFixture()
    {
        for (std::uint32_t k = 0; k < 5; ++k)
            map.InsertUnique(k, k * 10);
        // Type id 11 matters: a type 12 iterator attaches only if the object under its handle has
        // the right container type. The table stores the map's address and does not own it.
        objects.Place(7, 11, nullptr, &map);
    }
    // Makes an iterator the given number of steps from the start. Steps run from 0 to 5, where 5
    // is the end.
    InterpMapIterator12 At(std::uint32_t steps)
    {
        auto it = map.Begin();
        for (std::uint32_t i = 0; i < steps; ++i)
            it.Next();
        return InterpMapIterator12(map, it, 7);
    }
    // Saves the iterator, reads it into a fresh one and remaps 7 to newHandle.
    InterpMapIterator12 Reload(InterpMapIterator12& it, ScriptHandle newHandle)
    {
        InterpMapIterator12 back;
        EXPECT_TRUE(Load(back, Save(it)));
        ReferenceHandleMap handles;
        handles.Add(7, newHandle);
        // The container is looked up here, so the object for newHandle has to be placed in the
        // table before Reload is called.
        back.RemapReferences(handles);
        return back;
    }

    IntObjectTable objects;
    InterpHashMap11 map;
};

TEST_F(MapIteratorFixture, freshIteratorShouldSaveTheNullHandleAndPositionZero)
{
    InterpMapIterator12 fresh;
    // The null handle is -1, hence four 0xFF bytes, followed by a zero position word.
    EXPECT_EQ(Save(fresh), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(fresh.SerializedSize(), 8u);
    InterpListIterator26 list;
    EXPECT_EQ(Save(list), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST_F(MapIteratorFixture, iteratorShouldComeBackOnTheSameEntryUnderItsNewHandle)
{
    InterpMapIterator12 third = At(2);
    EXPECT_EQ(Save(third), Words({7, 2}));
    // Enters the same map under a second handle, as if loading had given it a new one. The
    // iterator must follow the remapped handle and still land on key 2.
    objects.Place(9, 11, nullptr, &map);
    InterpMapIterator12 back = Reload(third, 9);
    EXPECT_EQ(back.ContainerHandle(), 9);
    ASSERT_NE(back.Current(), nullptr);
    EXPECT_EQ(back.Current()->key, 2u);
    CollectingVisitor visitor;
    back.ForEachReference(visitor);
    EXPECT_EQ(visitor.seen, (std::vector<ScriptHandle>{9}));
}

TEST_F(MapIteratorFixture, iteratorAtOrBeyondTheEndShouldBeRebuiltAtTheEnd)
{
    // The end is saved as the entry count, 5, one past the last position.
    InterpMapIterator12 end(map, map.End(), 7);
    EXPECT_EQ(Save(end), Words({7, 5}));
    EXPECT_TRUE(Reload(end, 7).AtEnd());

    InterpMapIterator12 beyond;
    // Position 6 is more than the five entries can give. Load accepts it, and the remap stops at
    // the end and still attaches the container.
    ASSERT_TRUE(Load(beyond, Words({7, 6})));
    ReferenceHandleMap handles;
    handles.Add(7, 7);
    beyond.RemapReferences(handles);
    EXPECT_EQ(beyond.ContainerHandle(), 7);
    EXPECT_TRUE(beyond.AtEnd());
    EXPECT_EQ(beyond.GetContainer(), &map);
}

TEST_F(MapIteratorFixture, iteratorWithoutItsContainerShouldStayDetached)
{
    InterpMapIterator12 first = At(0);
    InterpMapIterator12 lost = Reload(first, kNullScriptHandle);
    EXPECT_EQ(lost.ContainerHandle(), kNullScriptHandle);
    EXPECT_EQ(lost.GetContainer(), nullptr);
    EXPECT_TRUE(lost.AtEnd());

    // A handle naming a container of another type does not attach.
    InterpWordList list;
    // Payloads are untyped pointers, so the type id is all that keeps the iterator from treating
    // this list as a map.
    objects.Place(8, 25, nullptr, &list);
    InterpMapIterator12 wrong = Reload(first, 8);
    EXPECT_EQ(wrong.ContainerHandle(), kNullScriptHandle);
    EXPECT_EQ(wrong.GetContainer(), nullptr);
}

TEST_F(MapIteratorFixture, positionBeyondTheWindowShouldFail)
{
    InterpMapIterator12 it;
    // The limit is on the number itself and not on the map's five entries: 8 loads and 9 fails.
    // The last case stops one byte into the position word.
    EXPECT_TRUE(Load(it, Words({7, 8})));
    EXPECT_FALSE(Load(it, Words({7, 9})));
    EXPECT_FALSE(Load(it, Bytes{7, 0, 0, 0, 1}));
}

TEST_F(MapIteratorFixture, staleIteratorsShouldReadAsAtTheEnd)
{
    // Both stand on key 1. EraseCurrent moves its own iterator on to key 2 and keeps it valid,
    // while the other one is left behind on a freed node and must notice that without touching it.
    InterpMapIterator12 reader = At(1);
    InterpMapIterator12 eraser = At(1);
    ASSERT_TRUE(eraser.EraseCurrent());
    EXPECT_EQ(eraser.Current()->key, 2u);
    EXPECT_TRUE(reader.IsStale());
    EXPECT_TRUE(reader.AtEnd());
    reader.Advance(); // no effect, no access to the freed node
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Save(reader), Words({7, 4})); // saved as at the end of the 4 entries left

    // Key 40 goes into bucket 17, and five entries are far below the growth limit of 46 for 23
    // buckets.
    map.InsertUnique(40, 1u); // no growth, no move: the eraser stays valid
    EXPECT_FALSE(eraser.AtEnd());
    map.Rehash(47);
    EXPECT_TRUE(eraser.AtEnd());
    // Made after the rehash and therefore valid, until Clear frees its node.
    InterpMapIterator12 after = At(0);
    map.Clear();
    EXPECT_TRUE(after.AtEnd());
    EXPECT_FALSE(after.EraseCurrent());
}

TEST(InterpListIterator, shouldWalkReloadAndGoStaleOnRemoval)
{
    IntObjectTable objects;
    InterpHandleList list;
    // The numbers serve only as stored values; no objects are needed behind them.
    for (ScriptHandle h : {1, 2, 3})
        list.PushBack(h);
    objects.Place(4, 182, nullptr, &list);
    InterpListIterator183 it(list, list.Tail(), 4);
    EXPECT_EQ(Save(it), Words({4, 2}));
    InterpListIterator183 back;
    ASSERT_TRUE(Load(back, Save(it)));
    ReferenceHandleMap handles;
    handles.Add(4, 4);
    back.RemapReferences(handles);
    EXPECT_EQ(back.Current(), list.Tail());
    // One step past the tail is the end, and a step back from there returns to the tail.
    back.Advance();
    EXPECT_TRUE(back.AtEnd());
    back.Retreat();
    EXPECT_EQ(back.Current(), list.Tail());

    InterpListIterator183 head(list, list.Head(), 4);
    // Erasing the head leaves the tail node in place, yet the iterator standing on it goes stale:
    // any removal outdates the other iterators, not just removal of their own node.
    ASSERT_TRUE(head.EraseCurrent());
    EXPECT_EQ(head.Current()->value, 2);
    EXPECT_TRUE(back.AtEnd());
    std::int32_t out = 0;
    // The same holds for removal through the list itself. The node with value 2 is still there,
    // but its iterator now reads as at the end.
    list.PopBack(out);
    EXPECT_TRUE(head.AtEnd());
}

// The makers enter real objects.
class IteratorMakers : public RegisteredContainerTypes {
protected:
    // The cast is unchecked, so It must be the type that was made under this handle.
    template <class It> const It& Payload(ScriptHandle h)
    {
        const ScriptObject* object = ReferenceTable::Instance().Lookup(h);
        EXPECT_NE(object, nullptr);
        return *static_cast<const It*>(object->payload);
    }
};

TEST_F(IteratorMakers, everyCallShouldMakeANewIteratorAtItsPosition)
{
    InterpHashMap13 map;
    // Begin and end of an empty map are equal in value but are still two objects with two handles,
    // so a script can advance one without moving the other.
    const ScriptHandle empty1 = MakeBeginIterator<InterpMapIterator14>(14, map, 3);
    const ScriptHandle empty2 = MakeEndIterator<InterpMapIterator14>(14, map, 3);
    ASSERT_NE(empty1, kNullScriptHandle);
    EXPECT_NE(empty1, empty2);
    EXPECT_TRUE(Payload<InterpMapIterator14>(empty1) == Payload<InterpMapIterator14>(empty2));
    EXPECT_EQ(Payload<InterpMapIterator14>(empty1).ContainerHandle(), 3);

    // Both 5s share bucket 5, the newer first; 7 follows in bucket 7.
    map.InsertMulti(5, 1u);
    map.InsertMulti(7, 2u);
    map.InsertMulti(5, 3u);
    // Skips both 5s and lands on 7, while the find below stops at the first 5 in the chain, the
    // newer one with value 3. An absent key and the last key both give the end.
    const auto& after = Payload<InterpMapIterator14>(MakeAfterIterator<InterpMapIterator14>(14, map, 3, 5u));
    EXPECT_EQ(after.Current()->key, 7u);
    const auto& found = Payload<InterpMapIterator14>(MakeFindIterator<InterpMapIterator14>(14, map, 3, 5u));
    EXPECT_EQ(found.Current()->value, 3u);
    EXPECT_TRUE(Payload<InterpMapIterator14>(MakeFindIterator<InterpMapIterator14>(14, map, 3, 6u)).AtEnd());
    EXPECT_TRUE(Payload<InterpMapIterator14>(MakeAfterIterator<InterpMapIterator14>(14, map, 3, 7u)).AtEnd());

    InterpWordList list;
    list.PushBack(1);
    const auto& head = Payload<InterpListIterator26>(MakeHeadIterator<InterpListIterator26>(26, list, 4));
    const auto& tail = Payload<InterpListIterator26>(MakeTailIterator<InterpListIterator26>(26, list, 4));
    EXPECT_EQ(head.Current(), tail.Current());
    EXPECT_TRUE(Payload<InterpListIterator26>(MakeListEndIterator<InterpListIterator26>(26, list, 4)).AtEnd());
}

TEST_F(IteratorMakers, descriptorsShouldBeContributedForEveryContainerAndIteratorType)
{
    // Containers come first, then their iterators, each with the id of its container plus one: 11
    // and 12, 3261 and 3262.
    for (std::uint32_t id :
         {11u,  13u,  18u,  23u,  25u,  28u,  35u,   37u,  97u,  99u,  105u, 109u, 111u, 113u, 117u, 119u,
          131u, 134u, 136u, 138u, 140u, 182u, 3261u, 12u,  14u,  19u,  24u,  26u,  29u,  36u,  38u,  98u,
          100u, 106u, 110u, 112u, 114u, 118u, 120u,  132u, 135u, 137u, 139u, 141u, 183u, 3262u}) {
        const ValueTypeDescriptor* d = TypeRegistry::Get(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_NE(d->Serialize, nullptr) << id;
        EXPECT_NE(d->SerializedSize, nullptr) << id;
    }
    // Type 11 holds plain words and so offers no reference callback. Handles as values (35), as
    // keys (134) or as the container link of an iterator (12) each need one.
    EXPECT_EQ(TypeRegistry::Get(11)->ForEachReference, nullptr);
    EXPECT_NE(TypeRegistry::Get(35)->ForEachReference, nullptr);
    EXPECT_NE(TypeRegistry::Get(134)->RemapReferences, nullptr);
    EXPECT_NE(TypeRegistry::Get(12)->RemapReferences, nullptr);
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    void* none = nullptr;
    // Serialize takes the address of the payload pointer. When that pointer is null it returns
    // false and also puts the archive into error.
    EXPECT_FALSE(TypeRegistry::Get(18)->Serialize(&none, archive));
    EXPECT_TRUE(archive.IsInError());
}

// Seeds for the container fuzz target (fuzz/interpcontainers/corpus): run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them from the writers above.
TEST(ContainerValues, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // Ordinary runs stop here and write no files.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    // Must be filled before handles 3 and 4 are inserted as keys, since insertion hashes the
    // objects behind them.
    IntObjectTable objects;
    objects.AddInt(3, 40);
    objects.AddInt(4, 5);
    InterpHashMap11 words;
    words.InsertUnique(5, 7u);
    // Shares bucket 5 with key 5, so the seed contains a chain of two.
    words.InsertUnique(28, 8u);
    WriteFuzzSeed(folder, "map11", 11, Save(words));
    InterpHashMap109 wide;
    wide.InsertUnique(0x100000000ull, 0x0000000900000008ull);
    WriteFuzzSeed(folder, "map109", 109, Save(wide));
    InterpHashMap138 objectKeys;
    objectKeys.InsertUnique(3, 30);
    objectKeys.InsertUnique(4, 31);
    WriteFuzzSeed(folder, "map138", 138, Save(objectKeys));
    InterpHashSet18 set;
    set.InsertUnique(30);
    set.InsertUnique(2);
    WriteFuzzSeed(folder, "set18", 18, Save(set));
    InterpHashSet134 objectSet;
    objectSet.InsertUnique(3);
    WriteFuzzSeed(folder, "set134", 134, Save(objectSet));
    // This seed and the short list below are written by hand, as no container would save them: an
    // index of 200, and a count of three with only two words after it.
    WriteFuzzSeed(folder, "set105_index200", 105, Words({0xC8000000}));
    InterpLongWordList list;
    list.PushBack(0x0000000100000002ull);
    WriteFuzzSeed(folder, "list111", 111, Save(list));
    WriteFuzzSeed(folder, "list25_short", 25, Words({3, 1, 2}));
    WriteFuzzSeed(folder, "iterator12", 12, Words({7, 2}));
    // Position 9 is one above the highest that the map iterator accepts.
    WriteFuzzSeed(folder, "iterator26_far", 26, Words({7, 9}));
}

} // namespace
