#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

struct Wake {
    std::uint32_t native;
    std::vector<std::int32_t> values;
};
std::vector<Wake> g_wakes;
std::vector<InstanceID> g_posted;

void RecordWake(const ScriptWaitRecord&, std::uint32_t native, const std::int32_t* values, std::uint32_t count)
{
    g_wakes.push_back({native, std::vector<std::int32_t>(values, values + count)});
}

class FakeScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t, const ScriptRunParams&, ScriptRunCallbackInterface* callback,
                       std::uint32_t) override
    {
        ++runs;
        lastCallback = callback;
        return runResult;
    }
    HRESULT StopScripts(std::uint32_t, std::uint32_t, std::int32_t, float) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 2; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 2; }
    std::uint32_t TakeSequence() override { return sequence++; }
    double GetSchedulerTime() override { return 4.5; }
    HRESULT runResult = S_OK;
    int runs = 0;
    ScriptRunCallbackInterface* lastCallback = nullptr;
    std::uint32_t sequence = 10;
};

class EntityScriptAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_wakes.clear();
        g_posted.clear();
        SetScriptWaker(&RecordWake);
        entity = world.Make(0x10);
        scripts = new FakeScripts();
        entity->AttachComponent(scripts);
        scripts->Release();
    }
    void TearDown() override
    {
        SetScriptWaker(nullptr);
        SetDeferredCallPoster(nullptr);
    }
    PhysicsTestWorld world;
    WorldEntity* entity = nullptr;
    FakeScripts* scripts = nullptr;
};

TEST_F(EntityScriptAccessTest, withoutAScriptComponentForwardersAnswerFixedValues)
{
    WorldEntity* bare = world.Make(0x11);
    EXPECT_EQ(E_FAIL, RunEntityScript(bare, 1, ScriptRunParams()));
    EXPECT_EQ(E_FAIL, RunEntityScript(nullptr, 1, ScriptRunParams()));
    EXPECT_EQ(-1, NextEntityScriptSequence(bare));
    EXPECT_EQ(-1.0, GetEntityScriptClock(bare));
    EXPECT_EQ(0u, GetEntityScriptCount(bare, 1));
}

TEST_F(EntityScriptAccessTest, sequencesAreConsecutive)
{
    EXPECT_EQ(10, NextEntityScriptSequence(entity));
    EXPECT_EQ(11, NextEntityScriptSequence(entity));
    EXPECT_TRUE(IsEntityScriptRunning(entity, 1, 0));
    EXPECT_EQ(4.5, GetEntityScriptClock(entity));
}

TEST_F(EntityScriptAccessTest, noWaitWithTheWaitBitDoesNothing)
{
    ScriptRunParams params;
    params.flags = kScriptRunWaitForCompletion;
    RunEntityScriptNoWait(entity, 1, params);
    EXPECT_EQ(0, scripts->runs);
    params.flags = 0;
    RunEntityScriptNoWait(entity, 1, params);
    EXPECT_EQ(1, scripts->runs);
}

TEST_F(EntityScriptAccessTest, withoutTheWaitBitTheCallerWakesAtOnceEvenWhenTheRunFails)
{
    scripts->runResult = E_FAIL;
    EXPECT_EQ(E_FAIL, RunEntityScriptFromScript(ScriptWaitRecord(), entity, 1, ScriptRunParams()));
    ASSERT_EQ(1u, g_wakes.size());
    EXPECT_EQ(kNativeWaitForRun, g_wakes[0].native);
    EXPECT_EQ(nullptr, scripts->lastCallback);
}

TEST_F(EntityScriptAccessTest, aFailedWaitingRunFinishesItsCallbackAtOnce)
{
    scripts->runResult = E_FAIL;
    ScriptRunParams params;
    params.flags = kScriptRunWaitForCompletion;
    RunEntityScriptWithResult(ScriptWaitRecord(), entity, 1, params);
    ASSERT_EQ(1u, g_wakes.size());
    EXPECT_EQ(kNativeWaitForRunResult, g_wakes[0].native);
    EXPECT_EQ(std::vector<std::int32_t>({0, 1}), g_wakes[0].values);
}

TEST_F(EntityScriptAccessTest, aCallbackFinishesOnceAndDeliversByMessage)
{
    SetDeferredCallPoster([](InstanceID owner, DeferredCall*) {
        g_posted.push_back(owner);
        return true;
    });
    ScriptWaitRecord record;
    record.bytes[0] = 0x42;
    auto* callback = new ScriptRunCallback(record);
    callback->OnScriptFinished(entity, 1, 0, 0);
    callback->OnScriptFinished(entity, 1, 0, 0);
    ASSERT_EQ(1u, g_posted.size());
    EXPECT_EQ(0x42u, g_posted[0]);
    EXPECT_TRUE(g_wakes.empty());
    callback->Deliver();
    EXPECT_EQ(1u, g_wakes.size());
    callback->Release();
}

TEST_F(EntityScriptAccessTest, theResultCallbackArchiveRoundTrips)
{
    RegisterScriptRunCallbackClasses();
    ScriptWaitRecord record;
    record.bytes[3] = 9;
    auto* callback = new ScriptRunResultCallback(record);
    callback->intResult = -5;
    callback->boolResult = true;
    MemoryArchive out;
    out.InitForWrite();
    callback->Serialize(out);
    EXPECT_EQ(32u + 2u + 1u + 4u, out.GetWrittenSlice().GetLength());
    auto* copy = new ScriptRunResultCallback();
    MemoryArchive in(out.GetWrittenSlice());
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(-5, copy->intResult);
    EXPECT_TRUE(copy->boolResult);
    EXPECT_EQ(9, copy->waitRecord.bytes[3]);
    callback->Release();
    copy->Release();
}

} // namespace
