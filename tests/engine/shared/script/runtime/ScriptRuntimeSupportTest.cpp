/*
 * Checks the support code around running scripts: debug names, node lookup, spare records,
 * reference ids, clock choice and the resolving of graph nodes. PropertyTestWorld supplies the
 * stored content, while small fakes stand for the host, clocks and resolver so that each answer
 * can be traced to its source. The spare record stack, timer queue and clock pointers outlive a
 * single test. Tests therefore empty or restore them, and clocks that are locals must be unset
 * before they go out of scope.
 */
#include <gtest/gtest.h>

#include "ScriptRuntimeFakes.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptNodeLookup.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

namespace {

using namespace scriptruntime_test;

TEST(ScriptDebugNames, theFirstEntryLoadsTheScriptIdAndNodeTypeNames)
{
    proptest::PropertyTestWorld world;
    constexpr DID kScriptIds = 0x23000200;
    constexpr DID kNodeTypes = 0x23000201;
    // Names are reached in two steps: this map leads from 31 and 112 to the two mapper ids, and
    // the mapper stored under each id pairs values with names. All three must be stored before
    // Init and the lookups below.
    dbtest::DIDMapContent map7;
    map7.dids1 = {{31, kScriptIds}, {112, kNodeTypes}};
    world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
    dbtest::EnumMapperContent scripts;
    scripts.names = {{5, "Intro"}};
    world.store.Put(kScriptIds, dbtest::WriteEnumMapper(kScriptIds, scripts));
    dbtest::EnumMapperContent types;
    types.names = {{65, "Timer"}};
    world.store.Put(kNodeTypes, dbtest::WriteEnumMapper(kNodeTypes, types));

    ScriptDebug::ResetForTests();
    ScriptDebug::Init();
    ASSERT_NE(nullptr, ScriptDebug::ScriptIdNames());
    EXPECT_STREQ("Intro", ScriptDebug::ScriptIdName(5).CStr());
    EXPECT_STREQ("Timer", ScriptDebug::NodeTypeName(65).CStr());
    EXPECT_STREQ("", ScriptDebug::NodeTypeName(66).CStr());
    // Releasing drops the table pointers, yet a name may still be asked for afterwards.
    ScriptDebug::ReleaseNameTables();
    EXPECT_EQ(nullptr, ScriptDebug::NodeTypeNames());
    EXPECT_STREQ("", ScriptDebug::ScriptIdName(5).CStr());
    ScriptDebug::ResetForTests();
}

// A script's own node list.
struct OwnList : ScriptNodeListHolder {
    TestDescription first;
    TestDescription second;
    std::uint32_t GetNodeCount() const override { return 2; }
    ScriptNodeDefinition* GetNodeAt(std::uint32_t index) const override
    {
        // Any index but 0 gives second, so the null expected for index 2 below must come from a
        // check against GetNodeCount. The casts are needed because this const method returns a
        // pointer to a mutable definition.
        return index == 0 ? const_cast<TestDescription*>(&first) : const_cast<TestDescription*>(&second);
    }
};

TEST(ScriptNodeLookup, descriptionsAreFoundByScriptIdAndIndex)
{
    proptest::PropertyTestWorld world;
    OwnList own;
    // InvalidDID in the reference selects the script's own list, and index 1 is its second node.
    EXPECT_EQ(&own.second, FindNodeDescription(ScriptNodeRef{InvalidDID, 1}, &own));
    EXPECT_EQ(nullptr, FindNodeDescription(ScriptNodeRef{InvalidDID, 2}, &own));
    EXPECT_EQ(nullptr, FindNodeDescription(ScriptNodeRef{InvalidDID, 0}, nullptr));
    // An id of another data type (an enumeration), and a script table that is not stored.
    EXPECT_EQ(nullptr, FindNodeDescription(ScriptNodeRef{proptest::kTypeNamesDID, 0}, &own));
    const DID table = DataTypeRegistry::GetBaseDID(kScriptTableDataType);
    // The stored-table case runs only if the registry has a base id for script tables.
    if (table != InvalidDID) {
        EXPECT_EQ(nullptr, FindNodeDescription(ScriptNodeRef{table, 0}, &own));
    }

    // pairs and resolved match by position. Index 7 is past the two nodes, so its slot stays null
    // instead of being dropped, which would shift the later ones. The third pair would give
    // own.second, so finding kept there proves that a filled slot is not overwritten.
    ScriptNodeRefList refs;
    refs.pairs.Add(ScriptNodeRef{InvalidDID, 0});
    refs.pairs.Add(ScriptNodeRef{InvalidDID, 7});
    refs.pairs.Add(ScriptNodeRef{InvalidDID, 1});
    TestDescription kept;
    refs.resolved.Add(nullptr);
    refs.resolved.Add(nullptr);
    refs.resolved.Add(&kept); // already resolved: left alone
    ResolveNodeRefs(refs, &own);
    EXPECT_TRUE(refs.pairs.IsEmpty());
    ASSERT_EQ(3u, refs.resolved.Count());
    EXPECT_EQ(&own.first, refs.resolved[0]);
    EXPECT_EQ(nullptr, refs.resolved[1]);
    EXPECT_EQ(&kept, refs.resolved[2]);
}

TEST(ScriptSpareRecords, aPoppedRecordIsClearedAndAnEmptyStackGivesNull)
{
    // The stack is shared by the process, so it is emptied before the first pop is expected to
    // give null.
    FreeSpareRecords();
    EXPECT_EQ(nullptr, PopSpareRecord());
    auto* record = new ScriptSpareRecord;
    record->words[0] = 1;
    record->words[2] = 3;
    PushSpareRecord(record);
    ScriptSpareRecord* back = PopSpareRecord();
    ASSERT_EQ(record, back);
    EXPECT_EQ(0u, back->words[0]);
    EXPECT_EQ(0u, back->words[2]);
    EXPECT_EQ(nullptr, PopSpareRecord());
    // A popped record is no longer on the stack and belongs to the caller, who must delete it.
    delete back;
}

TEST(ScriptReferenceId, theIdIsWrittenAndReadButAnArchiveInErrorLeavesIt)
{
    MemoryArchive writer;
    writer.InitForWrite();
    std::uint32_t none = 0xFFFFFFFFu;
    SerializeReferenceId(writer, none);
    std::uint32_t id = 42;
    SerializeReferenceId(writer, id);
    MemoryArchive reader(writer.GetWrittenSlice());
    std::uint32_t a = 0, b = 0;
    SerializeReferenceId(reader, a);
    SerializeReferenceId(reader, b);
    EXPECT_EQ(0xFFFFFFFFu, a);
    EXPECT_EQ(42u, b);
    reader.SetError(E_FAIL);
    // 9 is neither zero nor a written id, so both a read and a clear would show.
    std::uint32_t untouched = 9;
    SerializeReferenceId(reader, untouched);
    EXPECT_EQ(9u, untouched);
}

} // namespace

namespace {

// The time stands still, so the value an instance reports tells which clock it read.
struct FixedClock : ScriptGameClock {
    double now;
    explicit FixedClock(double t) : now(t) {}
    double GetCurrentTime() const override { return now; }
};

// The fields are read at each call, so a test can switch the time source while an instance is
// alive.
struct SynchronisedHost : RecordingHost {
    bool synchronised = false;
    // The timer the host's owner gives for the owner-timer flag (null: none of its own).
    const ScriptGameClock* ownerTimer = nullptr;
    bool RunsOnSynchronisedTime() const override { return synchronised; }
    const ScriptGameClock* GetOwnerTimer(bool ownerTimerFlag) const override
    {
        return ownerTimerFlag ? ownerTimer : nullptr;
    }
};

// Which clock an instance reads: the local one off synchronised time; on it, the owner's timer
// when run flag 0x20 asks for it and the owner has one, else the default timer service.
TEST(ScriptNodeClock, theHostTheRunFlagAndTheOwnersTimerPickTheClock)
{
    const FixedClock local(1.0), service(2.0), owners(3.0);
    SetScriptGameClocks(&local, &service);
    struct Case {
        const char* what;
        bool hasHost;
        bool synchronised;
        bool ownerHasTimer;
        bool flag;
        double expected;
    };
    // Both rows for a host on local time have an owner timer, so 1.0 there shows that the flag
    // counts only on synchronised time.
    const Case cases[] = {
        {"no host", false, false, false, true, 1.0},
        {"a host on local time, flag clear", true, false, true, false, 1.0},
        {"a host on local time, flag set", true, false, true, true, 1.0},
        {"synchronised, no owner timer, flag clear", true, true, false, false, 2.0},
        {"synchronised, no owner timer, flag set", true, true, false, true, 2.0},
        {"synchronised, an owner timer, flag clear", true, true, true, false, 2.0},
        {"synchronised, an owner timer, flag set", true, true, true, true, 3.0},
    };
    for (const Case& c : cases) {
        SynchronisedHost host;
        host.synchronised = c.synchronised;
        host.ownerTimer = c.ownerHasTimer ? &owners : nullptr;
        ScriptRunContext::Holder run;
        ScriptRunParams params;
        // The flag is set or cleared outright, so no case depends on the default flags.
        if (c.flag)
            params.flags |= kRunFlagOwnerTimer;
        else
            params.flags &= ~kRunFlagOwnerTimer;
        ScriptRunContext::Create(run, 500, params);
        auto* instance = new ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, nullptr, c.hasHost ? &host : nullptr));
        EXPECT_EQ(c.expected, instance->GetTime()) << c.what;
        // Addresses are compared, so the free function and the instance must pick the same clock
        // object, not just equal times.
        EXPECT_EQ(&GetScriptNodeClock(instance->GetNodeContext(), run.Get()), &instance->GetClock()) << c.what;
        // The instance refers to the host, a local of this loop pass, so it is released before the
        // host goes.
        instance->Release();
    }
    // The clocks set above are locals of this test; passing null for both brings back the defaults
    // before they are destroyed.
    SetScriptGameClocks(nullptr, nullptr);
}

TEST(ScriptNodeClock, theTimerServiceDefaultsToTheScriptTimerQueueAndTheLocalClockToTheGlobalOne)
{
    const bool hadQueue = GetScriptTimerQueue() != nullptr;
    CreateScriptTimerQueue();
    const double before = GetScriptTimerQueue()->CurrentTime();
    // Advance takes the time to reach, not a step. Starting from before keeps the check valid for
    // a queue that has already run.
    GetScriptTimerQueue()->Advance(before + 42.5);
    const FixedClock local(1.0);
    SetScriptGameClocks(&local, nullptr);
    EXPECT_FALSE(ScriptGameClocksAreDefault());
    SynchronisedHost host;
    host.synchronised = true;
    ScriptRunContext::Holder run;
    ScriptRunParams params;
    ScriptRunContext::Create(run, 501, params);
    auto* instance = new ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, nullptr, &host));
    EXPECT_EQ(before + 42.5, instance->GetTime());
    // The flag is changed on the live instance's own parameters, and the next read must already
    // take it into account.
    instance->GetRunContext()->GetParams().flags |= kRunFlagOwnerTimer;
    EXPECT_EQ(before + 42.5, instance->GetTime()) << "an owner without a timer of its own leaves the default";
    host.synchronised = false;
    EXPECT_EQ(1.0, instance->GetTime());
    instance->Release();
    SetScriptGameClocks(nullptr, nullptr);
    EXPECT_TRUE(ScriptGameClocksAreDefault());
    // A queue that existed before the test is left for its other users.
    if (!hadQueue) DestroyScriptTimerQueue();
}

struct RecordingResolve : ScriptResolveContext {
    std::vector<std::uint32_t> asked;
    int ports = 0;
    DBObject* answer = nullptr;
    DBObject* FindDescriptionObject(std::uint32_t dataId) override
    {
        asked.push_back(dataId);
        // The caller receives a reference of its own, while the test keeps the one it drops at the
        // end.
        if (answer != nullptr) answer->AddRef();
        return answer;
    }
    void ResolvePort(ScriptGraphPort&, std::uint32_t) override { ++ports; }
};

TEST(ScriptGraphNodeResolve, aNodeTakesItsDescriptionObjectThenResolvesItsPorts)
{
    TestDescription description;
    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(&description));
    auto* record = new ScriptGraphPort(6u);
    node->AddPort(record);
    // The node keeps the port by its own reference, so the one from creation is dropped here.
    record->Release();

    RecordingResolve context;
    node->Resolve(context, 0); // no data id: the ports only
    EXPECT_TRUE(context.asked.empty());
    EXPECT_EQ(1, context.ports);

    proptest::PropertyTestWorld world;
    context.answer = new proptest::PropertyObjectStub(0x45000001);
    node->dataId = 0x45000001;
    // Resolving again goes through the ports again, so their count rises from 1 to 2, while the
    // object is asked for once.
    node->Resolve(context, 0);
    ASSERT_EQ(1u, context.asked.size());
    EXPECT_EQ(context.answer, node->GetResolvedObject());
    EXPECT_EQ(2, context.ports);

    ScriptRef<ScriptGraphNode> bare;
    bare.Adopt(new ScriptGraphNode());
    bare->dataId = 0x45000001;
    bare->Resolve(context, 0); // an id but no description: nothing
    EXPECT_EQ(1u, context.asked.size());
    // node is declared before world and would outlive it, so it lets go of the object here, while
    // the world still exists.
    node.Reset();
    context.answer->Release();
}

} // namespace
