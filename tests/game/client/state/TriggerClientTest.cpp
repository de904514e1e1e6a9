/*
 * Schedules callbacks through the one global TriggerScheduler and runs them by handing RunDue a
 * time, so no test waits for a clock. The scheduler's reference keeps a trigger alive, while an
 * owner that is destroyed takes its triggers out of the queue. The fixture creates a fresh
 * scheduler and clears the shared counter for each test.
 */
#include "game/client/state/scripts/TriggerClient.h"

#include <gtest/gtest.h>

namespace {

int g_fired = 0;
bool CountFiring(void*)
{
    ++g_fired;
    return true;
}

class Owner final : public TriggerClient {};

class TriggerClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fired = 0;
        ASSERT_TRUE(TriggerScheduler::Create());
    }
    void TearDown() override { TriggerScheduler::Destroy(); }
    TriggerScheduler& Scheduler() { return *TriggerScheduler::Get(); }
};

// Stands outside the fixture, whose SetUp would create a scheduler.
TEST(TriggerClientNoScheduler, ScheduleCallbackQueuesNothing)
{
    TriggerScheduler::Destroy();
    Owner owner;
    EXPECT_FALSE(ScheduleCallback(&owner, &CountFiring, 1.0));
}

TEST_F(TriggerClientTest, CallbackFiresWhenDueWithTheQueueHoldingTheOnlyReference)
{
    Owner owner;
    ASSERT_TRUE(ScheduleCallback(&owner, &CountFiring, 5.0));
    ASSERT_EQ(Scheduler().GetCount(), 1u);
    // Entries count from 1. The copy takes no reference, as the count of 1 shows, so its handler
    // must not be used once RunDue has fired it.
    const TriggerScheduler::Entry entry = Scheduler().At(1);
    EXPECT_EQ(entry.handler->GetReferenceCount(), 1);
    EXPECT_EQ(entry.handler->GetOwner(), &owner);
    Scheduler().RunDue(entry.dueTime - 0.5);
    EXPECT_EQ(g_fired, 0);
    // A trigger is due at exactly its time, not only after it.
    Scheduler().RunDue(entry.dueTime);
    EXPECT_EQ(g_fired, 1);
    EXPECT_EQ(Scheduler().GetCount(), 0u);
}

TEST_F(TriggerClientTest, SecondCallbackRunsOnlyWithoutTheFirst)
{
    int second = 0;
    auto countSecond = [](void* argument) {
        ++*static_cast<int*>(argument);
        return true;
    };
    auto* both = new CallbackTrigger(nullptr, &CountFiring, nullptr, countSecond, &second);
    auto* onlySecond = new CallbackTrigger(nullptr, nullptr, nullptr, countSecond, &second);
    Scheduler().Add(1.0, both);
    Scheduler().Add(1.0, onlySecond);
    // Add took its own reference, so the creator gives up the one from new.
    both->Release();
    onlySecond->Release();
    Scheduler().RunDue(1.0);
    EXPECT_EQ(g_fired, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(TriggerClientTest, DestroyingTheOwnerCancelsExactlyItsTriggers)
{
    Owner other;
    ASSERT_TRUE(ScheduleCallback(nullptr, &CountFiring, 3.0));
    ASSERT_TRUE(ScheduleCallback(&other, &CountFiring, 2.0));
    {
        // The inner scope destroys this owner with five triggers queued; the one without an owner
        // and the one of other must remain.
        Owner owner;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(ScheduleCallback(&owner, &CountFiring, 1.0 + i));
        EXPECT_EQ(Scheduler().GetCount(), 7u);
    }
    ASSERT_EQ(Scheduler().GetCount(), 2u);
    Scheduler().RunDue(100.0);
    EXPECT_EQ(g_fired, 2);
}

TEST_F(TriggerClientTest, CancellingAnOwnerWithoutTriggersKeepsTheSchedule)
{
    Owner idle;
    ASSERT_TRUE(ScheduleCallback(nullptr, &CountFiring, 1.0));
    ASSERT_TRUE(ScheduleCallback(nullptr, &CountFiring, 2.0));
    CancelTriggersFor(&idle);
    EXPECT_EQ(Scheduler().GetCount(), 2u);
    // The cancel pass must leave the earliest entry in front.
    EXPECT_LE(Scheduler().At(1).dueTime, Scheduler().At(2).dueTime);
}

} // namespace
