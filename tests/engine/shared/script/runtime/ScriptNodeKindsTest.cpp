#include "engine/shared/script/runtime/ScriptNodeKinds.h"

#include <gtest/gtest.h>

#include "ScriptRuntimeFakes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace {

using namespace scriptruntime_test;

struct ProcessQueue : ::testing::Test {
    void SetUp() override { CreateScriptTimerQueue(); }
    void TearDown() override { DestroyScriptTimerQueue(); }
    ScriptTimerQueue& Queue() { return *GetScriptTimerQueue(); }
};

struct Repeating : TimerNodeInstance {
    using TimerNodeInstance::TimerNodeInstance;
    int again = 0;
    void OnTimer(const ScriptTimerInfo& info) override
    {
        if (again-- > 0) ScheduleTimer(info.dueTime + 10.0);
    }
};

ScriptNodeContext EmptyContext()
{
    return ScriptNodeContext();
}

TEST_F(ProcessQueue, timerKindConstructsWithItsDefaultsAndCancelsItsSlot)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    auto* timer = new TimerNodeInstance(run, EmptyContext());
    EXPECT_DOUBLE_EQ(-1.0, timer->startTime);
    EXPECT_DOUBLE_EQ(-1.0, timer->stopTime);
    EXPECT_EQ(-1, timer->index);
    EXPECT_EQ(0xFFFFFFFFu, timer->timerId);
    EXPECT_EQ(kInvalidScriptTimerSlot, timer->GetTimerSlot());
    timer->ScheduleTimer(1.0);
    const std::uint32_t slot = timer->GetTimerSlot();
    EXPECT_TRUE(Queue().IsQueued(slot));
    timer->UnqueueTimer();
    EXPECT_TRUE(Queue().IsInUse(slot));
    EXPECT_FALSE(Queue().IsQueued(slot));
    timer->ScheduleTimer(2.0);
    Queue().Advance(2.0);
    EXPECT_EQ(1u, timer->FiredCount());
    timer->Release(); // the destructor gives the slot back
    EXPECT_EQ(0u, Queue().SlotsInUse());
}

TEST_F(ProcessQueue, fireQueuedTimerDeliversUntilNothingIsQueued)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    auto* timer = new Repeating(run, EmptyContext());
    timer->again = 2;
    timer->ScheduleTimer(100.0);
    timer->FireQueuedTimer();
    EXPECT_EQ(3u, timer->FiredCount());
    EXPECT_FALSE(Queue().IsQueued(timer->GetTimerSlot()));
    // A stopped instance is not delivered to.
    timer->again = 5;
    timer->ScheduleTimer(100.0);
    std::int32_t result = 0;
    timer->Stop(&result, 0);
    timer->FireQueuedTimer();
    EXPECT_EQ(3u, timer->FiredCount());
    timer->Release();
}

TEST(TimerNodeInstance, activityAndDuration)
{
    EXPECT_FALSE(TimerNodeInstance::IsActive(0.0001f, false, 1.0f, 1));
    EXPECT_TRUE(TimerNodeInstance::IsActive(1.0f, false, 0.0f, 0));
    EXPECT_FALSE(TimerNodeInstance::IsActive(1.0f, true, 0.0001f, 3));
    EXPECT_FALSE(TimerNodeInstance::IsActive(1.0f, true, 1.0f, 0));
    EXPECT_TRUE(TimerNodeInstance::IsActive(1.0f, true, -1.0f, 1));

    EXPECT_FLOAT_EQ(0.1f, TimerNodeInstance::GetDuration(0.0f, 1.0f, true, nullptr));
    const float port = 3.0f;
    EXPECT_FLOAT_EQ(1.5f, TimerNodeInstance::GetDuration(2.0f, 2.0f, false, &port));
    EXPECT_FLOAT_EQ(0.0f, TimerNodeInstance::GetDuration(-4.0f, 1.0f, false, nullptr));
}

TEST(SequenceNodeInstance, reusesTheLastFreedBlock)
{
    SequenceNodeInstance::ReleaseFreeBlocks();
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    auto* first = new SequenceNodeInstance(run, ScriptNodeContext());
    auto* second = new SequenceNodeInstance(run, ScriptNodeContext());
    EXPECT_DOUBLE_EQ(-1.0, first->time);
    EXPECT_EQ(0xFFFFFFFFu, first->sequenceId);
    void* secondBlock = second;
    first->Release();
    second->Release();
    EXPECT_EQ(2u, SequenceNodeInstance::FreeBlocks());
    auto* again = new SequenceNodeInstance(run, ScriptNodeContext());
    EXPECT_EQ(secondBlock, static_cast<void*>(again));
    EXPECT_EQ(1u, SequenceNodeInstance::FreeBlocks());
    again->Release();
    SequenceNodeInstance::ReleaseFreeBlocks();
}

TEST_F(ProcessQueue, hostCallbacksCarryTheirPayloadBySlot)
{
    struct Seen {
        std::vector<std::uint32_t> payloads;
    } seen;
    ScriptHostCallbacks callbacks(&seen, [](void* host, std::uint32_t payload, const ScriptTimerInfo&) {
        static_cast<Seen*>(host)->payloads.push_back(payload);
    });
    const std::uint32_t a = callbacks.ScheduleCallback(2.0, 0, 20);
    const std::uint32_t b = callbacks.ScheduleCallback(1.0, 0, 10);
    callbacks.ScheduleCallback(9.0, 0, 90);
    EXPECT_NE(a, b);
    Queue().Advance(5.0);
    EXPECT_EQ((std::vector<std::uint32_t>{10, 20}), seen.payloads);
    EXPECT_EQ(1u, callbacks.PendingCount());
    callbacks.CancelCallbacks();
    EXPECT_EQ(0u, Queue().SlotsInUse());
    Queue().Advance(10.0);
    EXPECT_EQ(2u, seen.payloads.size());
}

TEST(MakeScriptNodeInstance, makesTheBuiltKindsAndRefusesTheOthers)
{
    ScriptNodeInstance* out = nullptr;
    ASSERT_TRUE(MakeScriptNodeInstance(kTimerNodeType, ScriptInstanceKind::Own, out));
    EXPECT_NE(nullptr, dynamic_cast<TimerNodeInstance*>(out));
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(kSequenceNodeType, ScriptInstanceKind::Pooled, out));
    EXPECT_NE(nullptr, dynamic_cast<SequenceNodeInstance*>(out));
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(2, ScriptInstanceKind::Plain, out));
    EXPECT_EQ(0, out->GetFlags());
    out->Release();
    out = nullptr;
    EXPECT_FALSE(MakeScriptNodeInstance(1, ScriptInstanceKind::Own, out));
    EXPECT_EQ(nullptr, out);
    SequenceNodeInstance::ReleaseFreeBlocks();
}

} // namespace
