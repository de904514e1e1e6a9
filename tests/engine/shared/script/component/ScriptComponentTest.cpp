#include "engine/shared/script/component/ScriptComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

// A merged table with own scripts of the given ids, each one test node that keeps running
// until stopped, the first with an instance limit of 2 when asked.
MergedScriptTable* TableWith(const std::vector<std::uint32_t>& ids, bool limitTwo = false)
{
    auto* table = new MergedScriptTable();
    for (std::uint32_t id : ids) {
        PropertyCollection props;
        if (limitTwo && id == ids.front()) props.SetInt(kPropertyScriptInstanceLimit, 2);
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(id, {root}, props);
    }
    return table;
}

class RecordingCallback final : public ScriptRunCallbackInterface {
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

class ScriptComponentTest : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        Define(kPropertyScriptInstanceLimit, PropertyType::Int, "MaxSimultaneousInstances");
        CreateScriptTimerQueue();
        component = new ScriptComponent();
    }
    void TearDown() override
    {
        component->OnEntityDestruction(nullptr, 0);
        component->Release();
        DestroyScriptTimerQueue();
        NodeWorld::TearDown();
    }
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
        ASSERT_EQ(S_OK, component->StartScriptInstance(0x40, params, nullptr, &run));
        ASSERT_NE(nullptr, run);
        runs.push_back(run);
    }
    EXPECT_EQ(2u, component->GetScriptCount(0x40));
    EXPECT_EQ(RunningScript::kRunning, component->GetScriptState(0x40, static_cast<std::int32_t>(0x80000001u)));
    EXPECT_EQ(RunningScript::kRunning, component->GetScriptState(0x40, static_cast<std::int32_t>(0x80000002u)));
    RecordingCallback callback;
    EXPECT_EQ(kScriptInstanceLimitReached, component->RunScripts(0x40, params, &callback, 0));
    ASSERT_EQ(1u, callback.calls.size());
    EXPECT_EQ(1, callback.calls[0].value);

    EXPECT_EQ(S_OK, component->StopScripts(0x40, 0, kAnyScriptID, 0.0f));
    EXPECT_EQ(0u, component->GetScriptCount(0x40));
    EXPECT_EQ(S_FALSE, component->StopScripts(0x40, 0, kAnyScriptID, 0.0f));
    for (RunningScript* run : runs) {
        EXPECT_EQ(RunningScript::kDetached, run->GetState());
        run->Release();
    }
}

TEST_F(ScriptComponentTest, startupKeysRunOnceAndTickingRunsUpdate)
{
    Use(TableWith({kStartupScriptKey, kDefaultExtraStartupKey, 0x50}));
    component->startupKeys = {0x50};
    component->MarkConstructed(nullptr);
    const std::uint32_t before = GetScriptComponentCounts().startupScriptsStarted;
    component->RunStartupScripts(kDefaultExtraStartupKey);
    component->RunStartupScripts(kDefaultExtraStartupKey);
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
    component->StopScripts(0x50, 0, kAnyScriptID, 0.0f);
    ASSERT_EQ(S_OK, component->StartScriptInstance(0x50, ScriptRunParams(), nullptr, &run));
    ASSERT_NE(nullptr, run);
    run->AddTicker(counter);
    EXPECT_EQ(1u, component->TickingCount());
    EXPECT_TRUE(component->AdvanceTimedScripts(1.0, 0.1f));
    EXPECT_EQ(1, counter->ticks);
    run->RemoveTicker(counter);
    EXPECT_EQ(0u, component->TickingCount());
    counter->Release();
    run->Release();
}

TEST_F(ScriptComponentTest, answersTheScriptInterfaces)
{
    void* out = nullptr;
    ASSERT_EQ(S_OK, component->QueryInterface(EntityScriptComponent::InterfaceId, &out));
    EXPECT_EQ(static_cast<EntityScriptComponent*>(component), out);
    component->Release();
    ASSERT_EQ(S_OK, component->QueryInterface(EntityScriptRunTable::InterfaceId, &out));
    component->Release();
    ASSERT_EQ(S_OK, component->QueryInterface(EntityComponent::InterfaceId, &out));
    component->Release();
    EXPECT_EQ(0u, component->TakeSequence());
    EXPECT_EQ(1u, component->TakeSequence());
}

} // namespace
