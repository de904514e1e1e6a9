/*
 * Tests a list of referenced script objects: how it counts references, what a closed list does,
 * and how it is written as ids and restored. Reading yields just pending ids; Resolve then turns
 * them into objects through a lookup, once the objects exist. Damaged input must end in an archive
 * error with no ids pending.
 */
#include "engine/shared/script/runtime/ScriptReferenceList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/serialize/Archive.h"

namespace {

// Counts references without ever deleting itself, so it can live on the stack and its counter can
// still be read after the last Release.
class Object final : public ScriptReferable {
public:
    explicit Object(std::uint64_t stateId, std::uint32_t stateFlags = 0) : id(stateId), flags(stateFlags) {}
    std::int32_t AddRef() override { return ++refs; }
    std::int32_t Release() override { return --refs; }
    std::uint64_t GetStateId() const override { return id; }
    std::uint32_t GetStateFlags() const override { return flags; }
    void StopFromList(std::uint32_t reason) override { stops.push_back(reason); }

    std::uint64_t id;
    std::uint32_t flags;
    std::int32_t refs = 0;
    std::vector<std::uint32_t> stops;
};

class Lookup final : public ScriptObjectLookup {
public:
    ScriptReferable* FindObject(std::uint64_t id) override
    {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    std::map<std::uint64_t, Object*> objects;
};

std::vector<std::uint8_t> WriteScriptReference(ScriptReferenceList& list)
{
    MemoryArchive out;
    out.InitForWrite();
    list.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

TEST(ScriptReferenceList, aClosedListStopsWhatIsAddedWithItsWord)
{
    Object a(1);
    ScriptReferenceList list;
    list.Add(&a);
    EXPECT_EQ(1, a.refs);
    list.closed = true;
    list.word = 7;
    Object b(2);
    list.Add(&b);
    // A closed list keeps no reference on b; it stops it with the word 7. The object added earlier
    // stays until Clear.
    EXPECT_EQ(0, b.refs);
    EXPECT_EQ(std::vector<std::uint32_t>{7}, b.stops);
    list.Clear();
    EXPECT_EQ(0, a.refs);
}

TEST(ScriptReferenceList, readReferencesWaitForResolveAndResolveOnce)
{
    Object a(0x1122334455667788ull), hidden(2, ScriptReferable::kNotSaved), c(3);
    ScriptReferenceList list;
    list.byte = 5;
    list.word = 0x01020304;
    list.Add(&a);
    // Marked as not saved, so it is left out of the archive: 27 bytes with two ids, where three
    // would take 35.
    list.Add(&hidden);
    list.Add(&c);
    const std::vector<std::uint8_t> bytes = WriteScriptReference(list);
    // bool, byte, word, presence, count, two ids.
    ASSERT_EQ(1u + 1 + 4 + 1 + 4 + 16, bytes.size());
    EXPECT_FALSE(list.HasPendingIds()) << "written ids are not kept";

    ScriptReferenceList back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(5u, back.byte);
    EXPECT_EQ(0x01020304u, back.word);
    EXPECT_EQ(0u, back.Objects().Count()) << "nothing is referenced before the objects exist";
    EXPECT_TRUE(back.HasPendingIds());

    // New objects under the saved ids; the list has to find them by id, not by the old pointers.
    Object restoredA(a.id), restoredC(3);
    Lookup lookup;
    lookup.objects[a.id] = &restoredA;
    lookup.objects[3] = &restoredC;
    back.Resolve(lookup);
    // The second call finds no ids left, so the counters stay at 1.
    back.Resolve(lookup);
    ASSERT_EQ(2u, back.Objects().Count());
    EXPECT_EQ(&restoredA, back.Objects()[0]);
    EXPECT_EQ(1, restoredA.refs);
    EXPECT_EQ(1, restoredC.refs);
    back.Clear();
    list.Clear();
}

TEST(ScriptReferenceList, damagedListsFailCleanly)
{
    ScriptReferenceList list;
    Object a(9);
    list.Add(&a);
    std::vector<std::uint8_t> bytes = WriteScriptReference(list);
    list.Clear();
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets follow the layout: flag at 0, byte at 1, word at 2 to 5, presence at 6, count from
    // 7. A low count byte of 0xFF claims 255 ids where a single one of 8 bytes follows.
    for (const Case& c : {Case{"closed flag", 0, 2}, Case{"presence", 6, 3}, Case{"count", 7, 0xFF}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged = bytes;
        damaged[c.at] = c.value;
        ScriptReferenceList back;
        MemoryArchive in(BufferSlice(damaged.data(), static_cast<std::uint32_t>(damaged.size())));
        back.Serialize(in);
        EXPECT_TRUE(in.IsInError());
        EXPECT_FALSE(back.HasPendingIds());
    }
}

} // namespace
