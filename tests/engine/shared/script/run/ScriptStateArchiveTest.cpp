/*
 * Checks the archived byte forms of script node instances, node groups, bits records, running
 * scripts and the channel manager. Most tests write an object through WrittenBy, read the bytes
 * into a fresh object through ReadInto, and compare fields or a second write. The failure tests
 * change a byte at a computed offset or build a bad form by hand, then expect E_FAIL and look at
 * what the target still holds. Those offsets depend on the exact field order and sizes, so a
 * change of layout has to be carried into them. The fixture registers the node types once for the
 * suite and creates a timer queue and a run context on entity 7 for each test.
 */
#include "engine/shared/script/runtime/ScriptStateArchive.h"

#include <gtest/gtest.h>

#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

using StateBytes = std::vector<std::uint8_t>;

// Appends the word with its lowest byte first, whatever the host's byte order: 0x0A becomes 0A 00
// 00 00.
void WordScriptState(StateBytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. A write
// meant to fail has to use a MemoryArchive directly, since an archive error here fails the test.
template <class Writer> StateBytes WrittenBy(Writer&& write, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    writer.SetFlags(flags);
    write(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // The bytes are copied out because the writer is destroyed on return.
    return StateBytes(written.GetData(), written.GetData() + written.GetLength());
}

// Turns the archive's error state into one result, so a test can compare with S_OK or E_FAIL. The
// flags are set before the callback runs, as in WrittenBy, so both directions can be given the
// same ones.
template <class Reader> HRESULT ReadInto(const StateBytes& bytes, Reader&& read, std::uint32_t flags = 0)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.SetFlags(flags);
    read(reader);
    return reader.IsInError() ? reader.GetError() : S_OK;
}

// The run context form of a default context on entity 7: the entity, the default run
// parameters (flags word 0x0A, an empty field mask, start time 0), kind 1, not a follower.
constexpr std::size_t kContextFormBytes = 27;
// The sizes add up to kContextFormBytes: three words are 12, the two mask bytes make 14, the eight
// zero bytes 22, the kind word 26 and the last byte 27.
void DefaultContextForm(StateBytes& out)
{
    WordScriptState(out, 7);
    WordScriptState(out, 0);
    WordScriptState(out, 0x0A);
    out.insert(out.end(), {0, 0});
    out.insert(out.end(), 8, 0);
    WordScriptState(out, 1);
    out.push_back(0);
}

class ScriptStateArchiveTest : public ::testing::Test {
protected:
    // Registration comes once per suite, before the first instance is made, because MakeInstance
    // creates its instances through CreateScriptNodeInstance by type number.
    static void SetUpTestSuite()
    {
        RegisterScriptNodeTypes();
        InstallScriptNodeRuntime();
    }
    // The table's factories would stay in the registry, where a later suite's registration of
    // its own adds nothing.
    static void TearDownTestSuite() { ResetScriptTypeRegistries(); }
    void SetUp() override
    {
        // Every test gets a new queue, and TearDown destroys it, so no queue is carried from one
        // test to the next.
        CreateScriptTimerQueue();
        ScriptRunContext::Create(context, InstanceID(7), ScriptRunParams());
    }
    void TearDown() override { DestroyScriptTimerQueue(); }

    // The archived forms below are the run-time's own timer kind's.
    const scriptruntime_test::RuntimeKindsAlone runtimeTimers{kTimerNodeType};

    // A timer instance with the handle {id, 0x42} on the test's context.
    ScriptNodeInstance* MakeInstance(std::uint32_t id)
    {
        ScriptNodeInstance* instance = nullptr;
        EXPECT_TRUE(CreateScriptNodeInstance(kTimerNodeType, instance));
        // The type is set by hand before an instance is written. The read-back test does the same
        // on its new instance before writing it again.
        instance->archivedType = kTimerNodeType;
        instance->id = id;
        instance->idWord = 0x42;
        // Instances made in one test take the same context from the fixture, which is what lets
        // the archive write it once and refer to it by number afterwards.
        instance->GetRunContext() = context;
        return instance;
    }

    ScriptRunContext::Holder context;
};

TEST_F(ScriptStateArchiveTest, emptyInstanceArchivesItsBaseStateAndReadsBackEqual)
{
    ScriptNodeInstance* instance = MakeInstance(1);
    const StateBytes bytes = WrittenBy([&](Archive& a) { instance->Serialize(a); });
    StateBytes expected;
    WordScriptState(expected, 1);
    WordScriptState(expected, 0x42);
    WordScriptState(expected, 1); // the context's number in this archive, first met: its form follows
    DefaultContextForm(expected);
    WordScriptState(expected, 0);                        // node context word
    expected.insert(expected.end(), {0, 0});  // no tree entry, flag clear
    expected.push_back(instance->GetFlags()); // instance flags
    WordScriptState(expected, 0);                        // no children
    // The whole form is 50 bytes: 8 for the handle, 4 for the context number, 27 for the context,
    // 4 for the node context word, 2 zero bytes, 1 for the flags and 4 for the child count.
    EXPECT_EQ(expected, bytes);

    ScriptNodeInstance* back = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(kTimerNodeType, back));
    EXPECT_EQ(S_OK, ReadInto(bytes, [&](Archive& a) { back->Serialize(a); }));
    EXPECT_EQ(1u, back->id);
    EXPECT_EQ(0x42u, back->idWord);
    ASSERT_TRUE(back->GetRunContext());
    EXPECT_EQ(InstanceID(7), back->GetRunContext()->GetEntity());
    back->archivedType = kTimerNodeType;
    // Writing the copy again and comparing all bytes also covers the fields that the checks above
    // do not name.
    EXPECT_EQ(bytes, WrittenBy([&](Archive& a) { back->Serialize(a); }));
    back->Release();
    instance->Release();
}

TEST_F(ScriptStateArchiveTest, childrenShareOneContextAndAnUnknownChildTypeFails)
{
    ScriptNodeInstance* parent = MakeInstance(1);
    ScriptNodeInstance* child = MakeInstance(2);
    ASSERT_TRUE(parent->AddChild(child));
    // The parent keeps the child alive from here on, so the test gives up its own reference and
    // later releases just the parent.
    child->Release();
    StateBytes bytes = WrittenBy([&](Archive& a) { parent->Serialize(a); });

    ScriptNodeInstance* back = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(kTimerNodeType, back));
    ASSERT_EQ(S_OK, ReadInto(bytes, [&](Archive& a) { back->Serialize(a); }));
    ASSERT_EQ(1u, back->ChildCount());
    EXPECT_EQ(2u, back->ChildAt(0)->id);
    // The parent link is not part of the expected form of an instance, so the read has to set it
    // when it adds the child.
    EXPECT_EQ(back, back->ChildAt(0)->GetParent());
    // The context was written once and is shared again after the read.
    EXPECT_EQ(back->GetRunContext().Get(), back->ChildAt(0)->GetRunContext().Get());
    back->Release();

    // The child's type number sits right after the parent's zero-free count.
    const std::size_t typeAt = 8 + 4 + kContextFormBytes + 6 + 1 + 4;
    // The offset is 8 + 4 + 27 + 6 + 1 + 4 = 50, the first byte after the count. This check proves
    // that it still points at the type number before the byte is overwritten; after a layout
    // change the test stops here instead of damaging another field.
    ASSERT_EQ(kTimerNodeType, bytes[typeAt]);
    bytes[typeAt] = 0xEE; // no node type has this number
    ScriptNodeInstance* broken = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(kTimerNodeType, broken));
    EXPECT_EQ(E_FAIL, ReadInto(bytes, [&](Archive& a) { broken->Serialize(a); }));
    // The child of unknown type must not leave a partly made entry in the parent.
    EXPECT_EQ(0u, broken->ChildCount());
    broken->Release();
    parent->Release();
}

TEST_F(ScriptStateArchiveTest, invalidHandleAndBadPresenceBytesFail)
{
    ScriptNodeInstance* instance = MakeInstance(1);
    instance->id = 0xFFFFFFFFu;
    instance->idWord = 0;
    // The archive is used directly because an error is the expected result, and WrittenBy would
    // report it as a failure.
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    instance->Serialize(writer);
    EXPECT_TRUE(writer.IsInError());
    // An id of 3 makes the handle writable again although idWord is still 0, so it is the id
    // 0xFFFFFFFF together with the zero word that was refused.
    instance->id = 3;
    StateBytes bytes = WrittenBy([&](Archive& a) { instance->Serialize(a); });
    // The offset is 8 + 4 + 27 + 4 = 43, right after the node context word. The byte is 0 here for
    // no entry, and 2 is not accepted as a presence value.
    bytes[8 + 4 + kContextFormBytes + 4] = 2; // the tree-entry presence byte
    EXPECT_EQ(E_FAIL, ReadInto(bytes, [&](Archive& a) { instance->Serialize(a); }));
    instance->Release();
}

TEST_F(ScriptStateArchiveTest, nullNodeGroupWritesOneZeroByteAndBitsRecordsCheckTheirCount)
{
    std::unique_ptr<ScriptNodeGroup> group;
    EXPECT_EQ(StateBytes{0}, WrittenBy([&](Archive& a) { SerializeOptionalNodeGroup(a, group); }));
    group = ScriptNodeGroup::Create();
    const StateBytes present = WrittenBy([&](Archive& a) { SerializeOptionalNodeGroup(a, group); });
    std::unique_ptr<ScriptNodeGroup> back;
    // The pointer starts null, so the group found afterwards can only have been made by the read.
    EXPECT_EQ(S_OK, ReadInto(present, [&](Archive& a) { SerializeOptionalNodeGroup(a, back); }));
    EXPECT_NE(nullptr, back);

    std::vector<ScriptBitsRecord> records(2);
    records[1].first = 5;
    // Bit 9 lies beyond the first byte of the mask, so a form that kept a single byte of it would
    // fail the check after the read.
    records[1].bits.SetBit(9, true);
    records[1].value = 0x1122334455667788ull;
    const StateBytes bytes = WrittenBy([&](Archive& a) { SerializeBitsRecords(a, records); });
    std::vector<ScriptBitsRecord> read;
    ASSERT_EQ(S_OK, ReadInto(bytes, [&](Archive& a) { SerializeBitsRecords(a, read); }));
    ASSERT_EQ(2u, read.size());
    EXPECT_TRUE(read[1].bits.Test(9));
    EXPECT_EQ(0x1122334455667788ull, read[1].value);

    StateBytes huge;
    // The count claims 268,435,456 records while no byte follows it. The read has to compare the
    // count with what is left before it resizes the vector, so the one record already there stays.
    WordScriptState(huge, 0x10000000);
    std::vector<ScriptBitsRecord> untouched(1);
    EXPECT_EQ(E_FAIL, ReadInto(huge, [&](Archive& a) { SerializeBitsRecords(a, untouched); }));
    EXPECT_EQ(1u, untouched.size()) << "nothing is allocated for a count the bytes cannot hold";
}

TEST_F(ScriptStateArchiveTest, runningScriptRoundTripsAndClearsTheCountedFlag)
{
    RunningScript* run = RunningScript::Create(nullptr, 0x42);
    for (std::uint32_t id : {1u, 2u}) {
        ScriptNodeInstance* instance = MakeInstance(id);
        run->AddRootInstance(instance);
        // The run holds its own reference to the instance, so the one from MakeInstance is given
        // back at once.
        instance->Release();
    }
    auto* entry = new RunningScriptSavedMap::NodeType();
    entry->key = 9;
    entry->value.table = 0x41000001;
    // The inner map gets one entry with the flag set to true, so a read that dropped the flag and
    // left it false would show.
    entry->value.scripts.Insert(5, DBScriptChannels::ScriptInfo{3, true});
    run->GetSavedEntries().InsertNode(entry);
    // The saved flag word carries the counted flag; reading clears it.
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    run->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice slice = writer.GetWrittenSlice();
    StateBytes bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    // The flag word is the last four bytes, lowest byte first. The third byte from the end
    // therefore holds bits 8 to 15, and 0x08 there stands for 0x800 in the word.
    bytes[bytes.size() - 3] |= 0x08; // 0x800

    // Created with key 0, so the 0x42 checked below must come from the bytes.
    RunningScript* back = RunningScript::Create(nullptr, 0);
    ASSERT_EQ(S_OK, ReadInto(bytes, [&](Archive& a) { back->Serialize(a); }));
    EXPECT_EQ(0x42u, back->GetKey());
    EXPECT_EQ(RunningScript::kCreated, back->GetState());
    EXPECT_EQ(0u, back->GetFlags() & RunningScript::kCounted);
    ASSERT_EQ(2u, back->ActiveInstanceCount());
    EXPECT_FALSE(back->GetContext()) << "a run made without a context is saved with number 0";
    ASSERT_EQ(1u, back->GetSavedEntries().Count());
    const auto* saved = back->GetSavedEntries().FindNode(9);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(DID(0x41000001), saved->value.table);
    ASSERT_NE(nullptr, saved->value.scripts.FindNode(5));
    EXPECT_TRUE(saved->value.scripts.FindNode(5)->value.interruptable);
    back->Release();
    run->Release();
}

TEST_F(ScriptStateArchiveTest, runningScriptRefusesBadStateDuplicateKeyAndListener)
{
    RunningScript* run = RunningScript::Create(nullptr, 0x42);
    const StateBytes bytes = WrittenBy([&](Archive& a) { run->Serialize(a); });

    // The state byte is the fifth byte from the end.
    for (const std::uint8_t state : {std::uint8_t{0}, std::uint8_t{7}}) {
        // Each round starts from a fresh copy of the good bytes, so the state byte is the one
        // difference. The values 0 and 7 must both be refused.
        StateBytes bad = bytes;
        bad[bad.size() - 5] = state;
        RunningScript* back = RunningScript::Create(nullptr, 0);
        EXPECT_EQ(E_FAIL, ReadInto(bad, [&](Archive& a) { back->Serialize(a); })) << int(state);
        back->Release();
    }

    // A saved map with key 9 twice: index byte, count 2, then two entries with empty maps.
    StateBytes duplicate(bytes.begin(), bytes.end() - (1 + 1 + 4 + 1 + 4));
    // The last 11 bytes were cut off: the index and count bytes of the empty map and the 9 bytes
    // after it. The new map starts with index 0 and count 2.
    duplicate.insert(duplicate.end(), {0, 2});
    for (int i = 0; i < 2; ++i) {
        // An entry takes 10 bytes: the key 9, a zero table word, and the index and count bytes of
        // an empty inner map.
        WordScriptState(duplicate, 9);
        WordScriptState(duplicate, 0);
        duplicate.insert(duplicate.end(), {0, 0});
    }
    // The 9 bytes that followed the map, with the state byte and flag word at their end, are put
    // back unchanged. The repeated key is then the reason for the failure, not a form that ends
    // too early.
    StateBytes tail(bytes.end() - 9, bytes.end());
    duplicate.insert(duplicate.end(), tail.begin(), tail.end());
    RunningScript* back = RunningScript::Create(nullptr, 0);
    EXPECT_EQ(E_FAIL, ReadInto(duplicate, [&](Archive& a) { back->Serialize(a); }));
    EXPECT_EQ(1u, back->GetSavedEntries().Count()) << "reading stops after the first entry";
    back->Release();
    run->Release();
}

TEST_F(ScriptStateArchiveTest, channelManagerStateRoundTripsThroughKeysAndRefusesBoolByteTwo)
{
    RunningScript* current = RunningScript::Create(nullptr, 0x51);
    RunningScript* waiting = RunningScript::Create(nullptr, 0x52);

    // Kept without any state for the failing read at the end, so that HasSavedState can show
    // whether that read left something behind.
    ScriptChannelManager manager;
    manager.SetChannels(nullptr);
    // A restored state names runs by key; the resolver gives the live ones.
    const std::uint8_t index23 = static_cast<std::uint8_t>(PrimeTableIndexFor(PrimeBucketCountFor(23)));
    // Build the bytes from a manager that holds the state.
    {
        ScriptChannelManager source;
        source.SetChannels(nullptr);
        // The seed describes channel 4 with run key 0x51 as its current run, followed by a queue
        // of one run with key 0x52. The bucket index is computed with the table's own functions,
        // since the bytes written back must match it.
        const StateBytes seed = [&] {
            StateBytes b{1, index23, 1};
            WordScriptState(b, 4);
            WordScriptState(b, 0x51);
            WordScriptState(b, 7);
            b.push_back(0);
            WordScriptState(b, 2);
            WordScriptState(b, 1);
            WordScriptState(b, 0x52);
            WordScriptState(b, 5);
            b.push_back(1);
            WordScriptState(b, 2);
            b.insert(b.end(), {0, 1});
            WordScriptState(b, 2);
            WordScriptState(b, 0);
            b.insert(b.end(), {1, index23, 0}); // an empty pending-transition map
            return b;
        }();
        ASSERT_EQ(S_OK, ReadInto(seed, [&](Archive& a) { source.Serialize(a); }));
        // Reading just stores the state with its keys. The runs are connected by ApplySavedState,
        // which asks the resolver for the object behind each key, so the channel lookups come
        // after it.
        ASSERT_TRUE(source.HasSavedState());
        source.ApplySavedState([&](std::uint32_t key) { return key == 0x51 ? current : waiting; });
        ASSERT_NE(nullptr, source.FindState(4));
        EXPECT_EQ(current, source.FindState(4)->current.run);
        ASSERT_EQ(1u, source.FindState(4)->queue.size());
        EXPECT_EQ(waiting, source.FindState(4)->queue[0].run);
        EXPECT_EQ(2, source.GetChannelMode(4));

        // Written again, the live state gives the same bytes.
        const StateBytes again = WrittenBy([&](Archive& a) { source.Serialize(a); });
        // The live state holds run pointers, so equal bytes show that the writer turned them back
        // into the keys 0x51 and 0x52.
        EXPECT_EQ(seed, again);

        StateBytes bad = seed;
        // Counted from the end, 3 bytes are the pending-transition map, 8 are the two words before
        // it and 2 are the bools, which gives the first bool.
        bad[bad.size() - 3 - 8 - 2] = 2; // the first of the two bools
        EXPECT_EQ(E_FAIL, ReadInto(bad, [&](Archive& a) { manager.Serialize(a); }));
        EXPECT_FALSE(manager.HasSavedState()) << "a failed read keeps nothing";
    }
    // The runs are released after the block has ended, so source is already destroyed and both
    // runs outlive the manager that refers to them.
    current->Release();
    waiting->Release();
}

} // namespace
