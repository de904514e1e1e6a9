// Delayed script calls of the client's game component.
#include "engine/client/entity/ClientGameComponent.h"
#include "engine/client/movement/MovementEntityServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The process-wide script timer queue, moved to a time the test names.
struct TimerQueue {
    // The clock starts at 10.0 rather than zero, so a delay wrongly taken as an absolute time
    // would show: a delay of 5.0 falls due at 15.0, not at 5.0.
    TimerQueue()
    {
        CreateScriptTimerQueue();
        Get().Advance(10.0);
    }
    ~TimerQueue() { DestroyScriptTimerQueue(); }
    static ScriptTimerQueue& Get() { return *GetScriptTimerQueue(); }
    void RunUntil(double time) { Get().Advance(time); }
};

// Global because the runner is installed as a plain function pointer and has no fixture to write
// to; each fixture clears it before installing the runner.
std::vector<std::uint32_t> g_calls;
void RecordCall(ClientGameComponent*, std::uint32_t eventId, InterpDataPackage*)
{
    g_calls.push_back(eventId);
}

class DelayedCalls : public ::testing::Test {
protected:
    DelayedCalls()
    {
        g_calls.clear();
        ClientGameComponent::SetCallRunner(&RecordCall);
    }
    // The component goes first, while the runner is installed and the queue still exists. The
    // queue member is destroyed after this body, so a release that cancels timers still finds it.
    ~DelayedCalls() override
    {
        component->Release();
        ClientGameComponent::SetCallRunner(nullptr);
    }
    TimerQueue queue;
    // Reference counted: new gives the fixture one reference, which the destructor releases. It is
    // initialised after the queue, following declaration order.
    ClientGameComponent* component = new ClientGameComponent();
};

TEST_F(DelayedCalls, aCallAlreadyDueRunsAtOnceWithoutATable)
{
    component->ScheduleScriptEvent(7, nullptr, 0.0);
    EXPECT_EQ(g_calls, std::vector<std::uint32_t>{7});
    EXPECT_FALSE(component->HasDelayedCallTable());
}

TEST_F(DelayedCalls, twoParkedCallsDueTogetherBothRunOnceAndTheTableGoes)
{
    component->ScheduleScriptEvent(1, nullptr, 5.0);
    component->ScheduleScriptEvent(2, nullptr, 5.0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(component->GetDelayedCallCount(), 2u);
    queue.RunUntil(14.9);
    EXPECT_TRUE(g_calls.empty()) << "due five seconds after they were parked";
    queue.RunUntil(15.5);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_FALSE(component->HasDelayedCallTable());
    EXPECT_EQ(TimerQueue::Get().SlotsInUse(), 0u) << "each fired timer's slot is given back";
    queue.RunUntil(20.0);
    EXPECT_EQ(g_calls.size(), 2u) << "each ran once";
}

TEST_F(DelayedCalls, aDelayCountsFromNowWhateverTheEntitysTimeBase)
{
    // 2.5 / 9 is about 0.28, longer than the 0.1 delay below, so taking the time base off that
    // delay would make the call run at once.
    EXPECT_FLOAT_EQ(GetInterpolationDelay(nullptr), 2.5f / 9.0f); // the entity's time base
    component->ScheduleScriptEvent(3, nullptr, 0.1);
    EXPECT_TRUE(g_calls.empty()) << "a delay shorter than the time base still waits";
    component->ScheduleScriptEvent(4, nullptr, -1.0);
    EXPECT_EQ(g_calls, std::vector<std::uint32_t>{4}) << "a delay already past runs at once";
    // The call falls due at 10.0 + 0.1 = 10.1, so it runs here, after call 4.
    queue.RunUntil(10.2);
    EXPECT_EQ(g_calls, (std::vector<std::uint32_t>{4, 3}));
}

TEST_F(DelayedCalls, detachingCancelsEveryParkedCall)
{
    component->ScheduleScriptEvent(1, nullptr, 15.0);
    component->ScheduleScriptEvent(2, nullptr, 30.0);
    component->ClearEntity(nullptr);
    EXPECT_FALSE(component->HasDelayedCallTable());
    EXPECT_EQ(TimerQueue::Get().QueuedCount(), 0u) << "both timers cancelled";
    EXPECT_EQ(TimerQueue::Get().SlotsInUse(), 0u) << "and their slots freed";
    // Later than both due times, 10 + 15 = 25 and 10 + 30 = 40.
    queue.RunUntil(100.0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DelayedCalls, theClientComponentAnswersItsOwnInterface)
{
    void* out = nullptr;
    ASSERT_EQ(component->QueryInterface(ClientGameComponent::InterfaceId, &out), S_OK);
    static_cast<EntityComponent*>(out)->Release();
    EXPECT_EQ(component->GetComponentType(), 18u);
}

} // namespace
