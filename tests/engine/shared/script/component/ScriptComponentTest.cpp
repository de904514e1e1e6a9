/*
 * Drives a script component through its public calls and checks the result codes, run counts and
 * instance ids that come back. Each test builds a small table of scripts whose nodes keep running,
 * hands it to the component, marks the component constructed and then starts, lists, stops or
 * saves runs. Construction has to come first, because runs are refused before it and again once
 * destruction is announced. The timer queue, the type registries and the local player id are
 * shared beyond a single test, so they are put back before the next one starts.
 */
#include "engine/shared/script/component/ScriptComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

// A merged table with own scripts of the given ids, each one test node that keeps running
// until stopped, the first with an instance limit of 2 when asked.
MergedScriptTable* TableWith(const std::vector<std::uint32_t>& ids, bool limitTwo = false)
{
    // The new table carries one reference that belongs to the caller; Use gives it up once the
    // component has the table.
    auto* table = new MergedScriptTable();
    for (std::uint32_t id : ids) {
        PropertyCollection props;
        // Reading front() is fine here because the loop body runs only when the list has an entry.
        // Keys without this property allow one live instance, so TableWith({0x60, 0x61}, true)
        // would allow two runs of 0x60 and one of 0x61.
        if (limitTwo && id == ids.front()) props.SetInt(kPropertyScriptInstanceLimit, 2);
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(id, {root}, props);
    }
    return table;
}

// Records finish notices so a test can inspect them. Release only counts down and never deletes,
// which lets a test keep the object on the stack.
class ScriptRecordingCallback final : public ScriptRunCallbackInterface {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnScriptFinished(WorldEntity*, std::uint32_t key, std::int32_t value, std::uint8_t flag) override
    {
        calls.push_back({key, value, flag});
    }
    struct Call {
        std::uint32_t key;
        std::int32_t value;
        std::uint8_t flag;
    };
    std::uint32_t refs = 1;
    std::vector<Call> calls;
};

// Gives each test a fresh component, so instance ids and sequence numbers start over. The
// component has no table until the test calls Use.
class ScriptComponentTest : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        // The base world is set up before the property is defined in it, and the timer queue
        // exists before the component that may use it.
        NodeWorld::SetUp();
        Define(kPropertyScriptInstanceLimit, PropertyType::Int, "MaxSimultaneousInstances");
        CreateScriptTimerQueue();
        component = new ScriptComponent();
    }
    void TearDown() override
    {
        // Tear-down runs in the reverse order of SetUp: the component ends its runs and is
        // released while the timer queue still exists, and the base world goes last. A test may
        // already have announced destruction itself, so this call can be the second one.
        component->OnEntityDestruction(nullptr, 0);
        component->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
        NodeWorld::TearDown();
    }
    // Hands the table over and drops the creator's reference, which leaves the component to keep
    // the table alive. The caller must not use the pointer afterwards.
    void Use(MergedScriptTable* table)
    {
        component->SetScriptTable(table);
        table->Release();
    }
    ScriptComponent* component = nullptr;
};

TEST_F(ScriptComponentTest, runsRefusedBeforeConstructionAndForUnknownKeys)
{
    Use(TableWith({0x40}));
    ScriptRunParams params;
    // Key 0x40 is in the table, so the refusal comes from the component's state alone. S_FALSE is
    // a success code, so a caller testing only for failure would not notice that nothing ran.
    EXPECT_EQ(S_FALSE, component->RunScripts(0x40, params, nullptr, 0)) << "not yet constructed";
    component->MarkConstructed(nullptr);
    EXPECT_EQ(S_FALSE, component->RunScripts(0x41, params, nullptr, 0));
    component->OnEntityDestruction(nullptr, 0);
    EXPECT_EQ(S_FALSE, component->RunScripts(0x40, params, nullptr, 0)) << "during destruction";
}

TEST_F(ScriptComponentTest, instanceLimitIdsAndStopEvery)
{
    Use(TableWith({0x40}, true));
    component->MarkConstructed(nullptr);
    // A run with something to wait for stays live: hold keeps it ticking.
    ScriptRunParams params;
    std::vector<RunningScript*> runs;
    for (int i = 0; i < 2; ++i) {
        RunningScript* run = nullptr;
        // The run comes back with a reference that the test owns and releases at the end. Two
        // starts fill the limit of two set for 0x40.
        ASSERT_EQ(S_OK, component->StartScriptInstance(0x40, params, nullptr, &run));
        ASSERT_NE(nullptr, run);
        runs.push_back(run);
    }
    EXPECT_EQ(2u, component->GetScriptCount(0x40));
    // Ids handed out by the component itself have the top bit set and count up from 0x80000001.
    // The cast is needed because the state query takes a signed id.
    EXPECT_EQ(RunningScript::kRunning, component->GetScriptState(0x40, static_cast<std::int32_t>(0x80000001u)));
    EXPECT_EQ(RunningScript::kRunning, component->GetScriptState(0x40, static_cast<std::int32_t>(0x80000002u)));
    ScriptRecordingCallback callback;
    // The third start is over the limit. The callback is told at once, within the call, with value
    // 1, so a caller waiting for a finish notice is not left hanging.
    EXPECT_EQ(kScriptInstanceLimitReached, component->RunScripts(0x40, params, &callback, 0));
    ASSERT_EQ(1u, callback.calls.size());
    EXPECT_EQ(1, callback.calls[0].value);

    // The first stop ends both runs and answers S_OK; the second finds none left and answers
    // S_FALSE.
    EXPECT_EQ(S_OK, component->StopScripts(0x40, kAnyScriptID, 0));
    EXPECT_EQ(0u, component->GetScriptCount(0x40));
    EXPECT_EQ(S_FALSE, component->StopScripts(0x40, kAnyScriptID, 0));
    for (RunningScript* run : runs) {
        // Stopping takes the runs out of the component, but the references held here keep the
        // objects readable until they are released.
        EXPECT_EQ(RunningScript::kDetached, run->GetState());
        run->Release();
    }
}

// Startup scripts come from three places: the fixed startup key, the key passed as an argument and
// the component's own startupKeys list.
TEST_F(ScriptComponentTest, startupKeysRunOnceAndTickingRunsUpdate)
{
    Use(TableWith({kStartupScriptKey, kDefaultExtraStartupKey, 0x50}));
    component->startupKeys = {0x50};
    component->MarkConstructed(nullptr);
    // The counter is shared by all components, so the test compares against its earlier value
    // instead of expecting an absolute number.
    const std::uint32_t before = GetScriptComponentCounts().startupScriptsStarted;
    component->RunStartupScripts(kDefaultExtraStartupKey);
    component->RunStartupScripts(kDefaultExtraStartupKey);
    // One start for each of the three keys. The second call adds nothing, otherwise the difference
    // would be larger than 3.
    EXPECT_EQ(before + 3, GetScriptComponentCounts().startupScriptsStarted);
    EXPECT_EQ(1u, component->GetScriptCount(kStartupScriptKey));
    EXPECT_EQ(1u, component->GetScriptCount(0x50));
    EXPECT_EQ(0u, component->TickingCount()) << "running roots need no per-frame update";

    // A run with a ticker is updated on the clock's variable-rate pass.
    RunningScript* run = nullptr;
    EXPECT_EQ(kScriptInstanceLimitReached,
              component->StartScriptInstance(kDefaultExtraStartupKey, ScriptRunParams(), nullptr, &run));
    EXPECT_EQ(nullptr, run) << "the key is at its limit of one";
    struct Counter final : RunningScriptTicker {
        void Tick(double) override { ++ticks; }
        int ticks = 0;
    };
    auto* counter = new Counter();
    // Key 0x50 also allows one instance, and its startup run holds that place. It has to be
    // stopped before a new run can be started and its pointer obtained.
    component->StopScripts(0x50, kAnyScriptID, 0);
    ASSERT_EQ(S_OK, component->StartScriptInstance(0x50, ScriptRunParams(), nullptr, &run));
    ASSERT_NE(nullptr, run);
    // Adding a ticker is what puts the run among the ticking ones; the count goes from 0 to 1 here
    // and back to 0 when the ticker is removed.
    run->AddTicker(counter);
    EXPECT_EQ(1u, component->TickingCount());
    EXPECT_TRUE(component->AdvanceTimedScripts(1.0, 0.1f));
    EXPECT_EQ(1, counter->ticks);
    run->RemoveTicker(counter);
    EXPECT_EQ(0u, component->TickingCount());
    // The test still holds its own reference to the counter after removing it from the run, so the
    // tick count could be read safely and the object is let go only now.
    counter->Release();
    run->Release();
}

TEST_F(ScriptComponentTest, answersTheScriptInterfaces)
{
    void* out = nullptr;
    // Each successful query adds a reference, which the Release after it pays back. The expected
    // pointer is cast to the interface first, since a base class need not share the address of the
    // whole object.
    ASSERT_EQ(S_OK, component->QueryInterface(EntityScriptComponent::InterfaceId, &out));
    EXPECT_EQ(static_cast<EntityScriptComponent*>(component), out);
    component->Release();
    ASSERT_EQ(S_OK, component->QueryInterface(EntityScriptRunTable::InterfaceId, &out));
    component->Release();
    ASSERT_EQ(S_OK, component->QueryInterface(EntityComponent::InterfaceId, &out));
    component->Release();
    // Taking returns the current number and then advances it, so two takes give 0 and 1 and leave
    // 2 as the next.
    EXPECT_EQ(0u, component->TakeSequence());
    EXPECT_EQ(1u, component->TakeSequence());
    EXPECT_EQ(2u, component->PeekSequence()) << "the number the next take hands out";
    EXPECT_EQ(2u, component->PeekSequence()) << "looking takes nothing";
}

TEST_F(ScriptComponentTest, serverCommandsCheckEntityKeyAndOrigin)
{
    Use(TableWith({0x60, 0x61}));
    ScriptRunParams params;
    const ScriptTimingBlock timing{100.0, 0.5};
    // Without an entity both server calls fail, but with different codes, so callers cannot test
    // for a single one.
    EXPECT_EQ(E_UNEXPECTED, component->StartServerScript(0x60, 7, params, timing)) << "no entity";
    EXPECT_EQ(E_FAIL, component->SyncServerScripts({})) << "no entity";

    WorldEntity entity;
    entity.instanceID = InstanceID(0x5000);
    component->MarkConstructed(&entity);
    EXPECT_EQ(E_INVALIDARG, component->StartServerScript(0x99, 7, params, timing)) << "a key the table lacks";
    ASSERT_EQ(S_OK, component->StartServerScript(0x60, 7, params, timing));
    EXPECT_TRUE(component->IsInstanceRunning(0x60, 7)) << "the server's id is kept";
    // Announced again: resynchronised, not started twice.
    EXPECT_EQ(S_OK, component->StartServerScript(0x60, 7, params, timing));
    EXPECT_EQ(1u, component->CountInstances(0x60));

    // A run the local player caused is not started again.
    SetLocalPlayerID(InstanceID(0x6000));
    ScriptRunParams own;
    // The run's target equals the local player's id, and that match is what makes the server's
    // announcement of it a no-op with S_FALSE.
    own.target = InstanceID(0x6000);
    EXPECT_EQ(S_FALSE, component->StartServerScript(0x61, 8, own, timing));
    // The component sits on entity 0x5000 while the local player is 0x6000, so a local player
    // start is refused even though the key exists.
    EXPECT_EQ(E_UNEXPECTED, component->StartLocalPlayerScript(0x61, 9, params)) << "not the local player";

    // The server's list replaces the server-started runs; client-started ones stay.
    ASSERT_EQ(S_OK, component->RunScripts(0x61, params, nullptr, 0));
    std::vector<ServerScriptRecord> list(2);
    list[0].key = 0x60;
    list[0].id = 11;
    list[1].key = 0x98;
    list[1].id = 12;
    // One bad record does not cancel the rest. Key 0x98 is not in the table and makes the call
    // answer E_INVALIDARG, yet run 7 is replaced by run 11 from the valid record.
    EXPECT_EQ(E_INVALIDARG, component->SyncServerScripts(list));
    EXPECT_FALSE(component->IsInstanceRunning(0x60, 7));
    EXPECT_TRUE(component->IsInstanceRunning(0x60, 11));
    EXPECT_EQ(1u, component->CountInstances(0x61));
    // The local player id is global and would otherwise carry over into later tests.
    SetLocalPlayerID(kInvalidEntityInstanceID);
}

// The highest server id only moves up: 40 is stored by the first start, and the later call with 30
// fails for its unknown key and does not pull the number down.
TEST_F(ScriptComponentTest, localPlayerRunsRaiseTheHighestServerId)
{
    Use(TableWith({0x60}));
    WorldEntity entity;
    entity.instanceID = InstanceID(0x6000);
    SetLocalPlayerID(entity.instanceID);
    component->MarkConstructed(&entity);
    ASSERT_EQ(S_OK, component->StartLocalPlayerScript(0x60, 40, ScriptRunParams()));
    EXPECT_EQ(40u, component->GetHighestServerInstanceId());
    EXPECT_EQ(E_INVALIDARG, component->StartLocalPlayerScript(0x77, 30, ScriptRunParams()));
    EXPECT_EQ(40u, component->GetHighestServerInstanceId()) << "a lower id leaves it";
    SetLocalPlayerID(kInvalidEntityInstanceID);
}

TEST_F(ScriptComponentTest, queriesIntensityAndChannelAnswers)
{
    Use(TableWith({0x40}, true));
    component->MarkConstructed(nullptr);
    ScriptRunParams params;
    ASSERT_EQ(S_OK, component->RunScripts(0x40, params, nullptr, 0));
    ASSERT_EQ(S_OK, component->RunScripts(0x40, params, nullptr, 0));
    EXPECT_EQ(2u, component->CountInstances(0x40));
    std::vector<std::uint32_t> ids;
    component->ListRunningInstances(0x40, ids);
    // Ids are listed in the order the runs were started.
    EXPECT_EQ((std::vector<std::uint32_t>{0x80000001u, 0x80000002u}), ids);
    EXPECT_EQ(S_OK, component->SetInstanceIntensity(0x40, kAnyScriptID, 0.25f));
    EXPECT_EQ(S_OK, component->SetInstanceIntensity(0x41, kAnyScriptID, 0.25f)) << "a key without entries";
    EXPECT_FALSE(component->IsInstanceRunning(0x40, 0x1234));
    // Both outputs begin with values that differ from the expected ones, so the checks prove that
    // a failed lookup still writes them: 99 becomes 0 and 0 becomes -1.
    std::uint32_t script = 99;
    std::int32_t word = 0;
    EXPECT_FALSE(component->GetCurrentScript(3, script, word));
    EXPECT_EQ(0u, script);
    EXPECT_EQ(-1, word);
    EXPECT_FALSE(component->IsChannelBusy(3));
    component->StopScripts(0x40, kAnyScriptID, 0);
    EXPECT_EQ(0u, component->CountInstances(0x40)) << "the key's table goes with its last instance";
}

// Writes a component with one live run to memory, reads it into a second component and then alters
// a single byte to check how bad data is refused.
TEST_F(ScriptComponentTest, savedComponentRestoresItsRuns)
{
    // The restored instances are made from their node type numbers.
    nodetest::RegisterTestNodeType();
    InstallScriptNodeRuntime();
    Use(TableWith({0x40}, true));
    component->MarkConstructed(nullptr);
    ASSERT_EQ(S_OK, component->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    component->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    EXPECT_TRUE(component->ShouldSerialize(writer));

    // The second component gets no table and is not marked constructed; the run and its id come
    // back from the archive alone.
    auto* restored = new ScriptComponent();
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(1u, restored->CountInstances(0x40));
    EXPECT_TRUE(restored->IsInstanceRunning(0x40, 0x80000001u));

    EXPECT_EQ(nullptr, restored->GetOwnTimerQueue());

    // A saved component-owned timer queue cannot be restored here: the read makes the empty
    // queue and fails; a presence byte that is neither 0 nor 1 fails without one.
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    std::vector<ScriptComponent*> made = {restored};
    for (const std::uint8_t presence : {std::uint8_t{1}, std::uint8_t{2}}) {
        // The presence byte has four bytes after it, hence the offset of 5: in a buffer of 100
        // bytes it is at index 95. Both passes overwrite the same byte, so the copy need not be
        // restored between them.
        bytes[bytes.size() - 5] = presence;
        auto* refused = new ScriptComponent();
        made.push_back(refused);
        MemoryArchive bad(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        refused->Serialize(bad);
        EXPECT_EQ(E_FAIL, bad.GetError()) << int{presence};
        EXPECT_EQ(presence == 1, refused->GetOwnTimerQueue() != nullptr) << int{presence};
    }
    // Even components whose read failed are shut down and released, and this happens before
    // TearDown destroys the timer queue.
    for (ScriptComponent* c : made) {
        c->OnEntityDestruction(nullptr, 0);
        c->Release();
    }
}

// A node instance is looked up by two words, its number within the run and the script key. Two
// runs of 0x40 therefore both hold an instance under (1, 0x40).
TEST_F(ScriptComponentTest, aNodeInstanceIsFoundByItsKey)
{
    Use(TableWith({0x40}, true));
    component->MarkConstructed(nullptr);
    std::vector<RunningScript*> runs;
    for (int i = 0; i < 2; ++i) {
        RunningScript* run = nullptr;
        ASSERT_EQ(S_OK, component->StartScriptInstance(0x40, ScriptRunParams(), nullptr, &run));
        runs.push_back(run);
    }
    ASSERT_GT(runs[1]->ActiveInstanceCount(), 0u);
    ScriptNodeInstance* second = runs[1]->FindInstance(1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0x40u, second->idWord) << "the second word of the key is the script key";
    // Runs of one key number alike: the earliest filed run answers.
    ScriptNodeInstance* found = component->FindNodeInstance(1, 0x40);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(runs[0]->FindInstance(1), found);
    EXPECT_NE(second, found);
    // Both words must match: an unknown number under a live key and a known number under an
    // unknown key each give null.
    EXPECT_EQ(nullptr, component->FindNodeInstance(99, 0x40));
    EXPECT_EQ(nullptr, component->FindNodeInstance(1, 0x41));
    component->StopScripts(0x40, kAnyScriptID, 0);
    EXPECT_EQ(nullptr, component->FindNodeInstance(1, 0x40)) << "stopped runs are unfiled";
    for (RunningScript* run : runs)
        run->Release();
}

TEST_F(ScriptComponentTest, aRunningScriptsInstancesTakeANewIntensityThatTheFilterAccepts)
{
    Use(TableWith({0x40}, true));
    component->MarkConstructed(nullptr);
    RunningScript* run = nullptr;
    ASSERT_EQ(S_OK, component->StartScriptInstance(0x40, ScriptRunParams(), nullptr, &run));
    ASSERT_EQ(RunningScript::kRunning, run->GetState());
    ScriptNodeInstance* instance = run->FindInstance(1);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(S_OK, component->SetInstanceIntensity(0x40, kAnyScriptID, 0.25f));
    EXPECT_FLOAT_EQ(0.25f, instance->GetRunContext()->GetIntensity());
    // The call answers S_OK even when the filter rejects every instance, so the result does not
    // tell whether an intensity changed.
    EXPECT_EQ(S_OK, run->SetIntensity(0.5f, [](const ScriptNodeInstance&) { return false; }));
    EXPECT_FLOAT_EQ(0.25f, instance->GetRunContext()->GetIntensity()) << "the filter turned it away";
    EXPECT_EQ(S_OK, run->SetIntensity(0.5f, [](const ScriptNodeInstance& i) { return i.id == 1; }));
    EXPECT_FLOAT_EQ(0.5f, instance->GetRunContext()->GetIntensity());
    EXPECT_FALSE(run->IsStopping()) << "nothing asked it to stop";
    // The instance pointer is not read after this stop, because the run's instances go away with
    // it; only the run itself is still held.
    component->StopScripts(0x40, kAnyScriptID, 0);
    EXPECT_EQ(S_OK, run->SetIntensity(0.75f)) << "a stopped run's instances are gone";
    run->Release();
}

// With mode 4 the answer is true either way and flag 0x2 tells whether the owner's table has the
// key. With mode 1 the answer is true only when the table lacks the key, and mode 2 accepts a
// known key without the flag.
TEST_F(ScriptComponentTest, aDetectedObjectsRunParametersFollowTheOwnersTable)
{
    Use(TableWith({0x40}));
    WorldEntity owner;
    ASSERT_TRUE(owner.AttachComponent(component));
    struct Case {
        std::uint32_t runMode;
        std::uint32_t key;
        bool answer;
        bool ownFlag;
    };
    for (const Case& c : {Case{4, 0x40, true, true}, Case{4, 0x41, true, false}, Case{1, 0x40, false, false},
                          Case{1, 0x41, true, false}, Case{2, 0x40, true, false}}) {
        // Labels a failure with mode and key in one number, printed in decimal: mode 4 with key
        // 0x40 gives 0x440, shown as 1088.
        SCOPED_TRACE(c.runMode * 0x100 + c.key);
        ScriptRunParams params;
        params.target = 0x0300000000000005ull;
        EXPECT_EQ(c.answer, AdjustDetectedRunParams(params, c.runMode, &owner, c.key));
        EXPECT_EQ(c.ownFlag, (params.flags & 0x2) != 0);
        // Mode 4 wipes the target, while modes 1 and 2 leave it valid. The target is set again for
        // each case so that wiping can be seen.
        EXPECT_EQ(c.runMode == 4, params.target == kInvalidEntityInstanceID);
    }
    // The fixture's own reference keeps the component alive after it is detached, so TearDown can
    // still shut it down.
    owner.DetachAllComponents();
    // No owner, or one without scripts, starts nothing there; the flag is cleared all the same.
    ScriptRunParams params;
    EXPECT_FALSE(AdjustDetectedRunParams(params, 4, nullptr, 0x40));
    EXPECT_EQ(0u, params.flags & 0x2);
    EXPECT_FALSE(AdjustDetectedRunParams(params, 4, &owner, 0x40));
}

} // namespace

namespace {

// The enumeration value held by the property is used directly as the script key, so 0x40 in the
// property starts script 0x40.
TEST_F(ScriptComponentTest, anEntityScriptletRunsTheScriptItsEnumerationValueNames)
{
    constexpr PropertyID kScriptlet = 798;
    constexpr PropertyID kNotScriptlet = 0x10000050;
    Define(kScriptlet, PropertyType::Enum, "EntityScriptlet");
    Define(kNotScriptlet, PropertyType::Int, "NotAScriptlet");
    Use(TableWith({0x40}));
    component->MarkConstructed(nullptr);
    PropertyValue named(kScriptlet);
    ASSERT_TRUE(named.SetEnum(0x40));
    EXPECT_TRUE(RunScriptletOn(component, named));
    EXPECT_EQ(1u, component->GetScriptCount(0x40));
    // A key the table lacks, a value that is no enumeration, and no component run nothing.
    ASSERT_TRUE(named.SetEnum(0x41));
    EXPECT_FALSE(RunScriptletOn(component, named));
    PropertyValue number(kNotScriptlet);
    // This property holds the same 0x40 that ran above, so the refusal depends on the property's
    // type and not on its number.
    number.SetInt(0x40);
    EXPECT_FALSE(RunScriptletOn(component, number));
    EXPECT_FALSE(RunScriptletOn(nullptr, named));
    EXPECT_FALSE(RunEntityScriptlet(nullptr, named));
    // The count is still 1 from the first call, so none of the refused calls started or stopped a
    // run.
    EXPECT_EQ(1u, component->GetScriptCount(0x40));
}

} // namespace
