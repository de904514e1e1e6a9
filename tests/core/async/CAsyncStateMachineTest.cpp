/*
 * Drives CAsyncStateMachine with handlers that write each callback as a line of text into a shared
 * event list, so a test can compare the exact order of enter, exit, ending and removed calls. Most
 * of the behaviour is checked on a fixture with the states 10, 20 and 30; the later tests build
 * their own machine for id limits, missing contexts, value slots and times. A context is known by
 * its id, so after a call that may end it, the tests look it up again instead of keeping the
 * pointer. Hooks on the handlers call back into the machine from inside Enter and Exit, which
 * checks that it copes with re-entry.
 */
#include "core/async/CAsyncStateMachine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "support/FakeClock.h"

namespace asynctest_detail {

using Events = std::vector<std::string>;

// Records what the machine tells it; tests hook extra behaviour into Enter and Exit.
class RecordingHandler : public AsyncStateHandler {
public:
    RecordingHandler(std::int32_t id, Events& events) : AsyncStateHandler(id), m_events(events) {}

    void Enter(std::uint32_t contextId) override
    {
        // The event is written before the hook runs, so a hook can look at the end of the list,
        // and whatever it sets off is listed after its cause.
        m_events.push_back("enter " + std::to_string(GetStateId()));
        if (onEnter) onEnter(contextId);
    }
    void Exit(std::uint32_t contextId, std::int32_t reason) override
    {
        m_events.push_back("exit " + std::to_string(GetStateId()) + " " + std::to_string(reason));
        if (onExit) onExit(contextId);
    }
    // Writes the status the context ends with. The machine tells its handlers this even when the
    // context was never in their state, so the expected lists name all three states.
    void OnContextEnding(std::uint32_t, std::int32_t status) override
    {
        m_events.push_back("ending " + std::to_string(GetStateId()) + " " + std::to_string(status));
    }
    void OnRemoved() override { m_events.push_back("removed " + std::to_string(GetStateId())); }

    // Optional hooks; an unset one is skipped. They receive only the context id, not the exit
    // reason.
    std::function<void(std::uint32_t)> onEnter;
    std::function<void(std::uint32_t)> onExit;

private:
    Events& m_events;
};

// Collects the lines of the default log channel while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        LogSystem::CreateEmpty();
        // The sink holds a reference to lines, which is declared before m_sink and so already
        // exists here.
        m_sink = new Sink(lines);
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    // Undoes the constructor in reverse: the sink leaves the channel before the reference from new
    // is dropped, and the log system goes last. The members outlive this body, so lines is still
    // there if the sink is written to meanwhile.
    ~CapturedLog()
    {
        LogRemoveSink(m_id);
        m_sink->Release();
        LogSystem::Destroy();
    }
    std::vector<std::string> lines;

private:
    class Sink final : public LogSink {
    public:
        explicit Sink(std::vector<std::string>& out) : m_out(out) {}
        std::int32_t Write(std::int32_t level, std::uint32_t, const char* text) override
        {
            // A line is kept as level, colon, text, so a message at level 1 starts with "1:" in
            // the expected strings.
            m_out.push_back(std::to_string(level) + ":" + text);
            return 1;
        }

    private:
        std::vector<std::string>& m_out;
    };
    Sink* m_sink;
    std::int32_t m_id = 0;
};

} // namespace asynctest_detail

using namespace asynctest_detail;

class ThreeStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& handler : handlers)
            ASSERT_TRUE(machine.AddStateHandler(handler.get()));
    }

    // Gives 0 both for a context that is gone and for one that is in no state; no handler of the
    // fixture has the id 0, so the answer can't be mistaken for a state. Use FindContext to tell
    // the two cases apart.
    std::int32_t CurrentState(std::uint32_t id) const
    {
        const AsyncContext* context = machine.FindContext(id);
        if (context == nullptr || context->GetCurrentHandler() == nullptr) return 0;
        return context->GetCurrentHandler()->GetStateId();
    }

    // The member order matters. Members are destroyed from last to first, so the handlers go while
    // the machine they are registered with still exists, and the event list they refer to goes
    // last.
    Events events;
    CAsyncStateMachine machine;
    // Out of order on purpose for the sorting test: index 0 is state 30, index 1 is state 10 and
    // index 2 is state 20.
    std::unique_ptr<RecordingHandler> handlers[3] = {std::make_unique<RecordingHandler>(30, events),
                                                     std::make_unique<RecordingHandler>(10, events),
                                                     std::make_unique<RecordingHandler>(20, events)};
};

TEST_F(ThreeStates, keepsTheHandlersInStateOrder)
{
    std::vector<std::int32_t> order;
    for (AsyncStateHandler* h = machine.GetFirstHandler(); h != nullptr; h = h->listLink.next)
        order.push_back(h->GetStateId());
    EXPECT_EQ((std::vector<std::int32_t>{10, 20, 30}), order);
}

TEST_F(ThreeStates, movesThroughTheStatesAsAsked)
{
    std::uint32_t id = 0;
    EXPECT_EQ(kAsyncRunning, machine.CreateAndStartContext(id));
    EXPECT_EQ(1u, id);
    EXPECT_EQ(10, CurrentState(id));

    // Leaving a state for another one gives the exit reason 1, and the old state is left before
    // the new one is entered.
    EXPECT_EQ(kAsyncRunning, machine.GoToState(id, kAsyncNextState));
    EXPECT_EQ(20, CurrentState(id));
    EXPECT_EQ((Events{"enter 10", "exit 10 1", "enter 20"}), events);

    std::uint32_t second = 0;
    machine.CreateAndStartContext(second);
    EXPECT_EQ(2u, second);
    EXPECT_EQ(kAsyncRunning, machine.GoToState(second, 15)); // no handler 15: the next one up
    EXPECT_EQ(20, CurrentState(second));

    // No handler has an id of 35 or more, so the context runs off the end and is finished. It
    // keeps 20 as its highest state although it is in no state now.
    EXPECT_EQ(kAsyncFinished, machine.GoToState(id, 35));
    EXPECT_EQ(0, CurrentState(id));
    ASSERT_NE(nullptr, machine.FindContext(id)); // GoToState alone does not release
    EXPECT_EQ(20, machine.FindContext(id)->GetHighestState());

    events.clear();
    // Unlike GoToState, SetState also releases a finished context. State 20 is left normally, then
    // the handlers hear of the ending with status 2 in state order, including 30, which this
    // context never entered.
    EXPECT_EQ(kAsyncFinished, machine.SetState(second, 35));
    EXPECT_EQ(nullptr, machine.FindContext(second));
    EXPECT_EQ((Events{"exit 20 1", "ending 10 2", "ending 20 2", "ending 30 2"}), events);
}

TEST_F(ThreeStates, takesUpANextStateAskedForInsideEnterWithoutNesting)
{
    int depth = 0;
    int deepest = 0;
    handlers[1]->onEnter = [&](std::uint32_t contextId) { // state 10
        ++depth;
        deepest = std::max(deepest, depth);
        // Inside Enter the request is only noted and answered with kAsyncRunning; the move to 20
        // happens after this hook returns. If the machine entered 20 from within this call, depth
        // would reach 2 and the check on deepest would fail.
        EXPECT_EQ(kAsyncRunning, handlers[1]->SetNextState(contextId));
        EXPECT_EQ(events.back(), "enter 10"); // nothing happened yet
        --depth;
    };
    handlers[2]->onEnter = [&](std::uint32_t) { // state 20
        ++depth;
        deepest = std::max(deepest, depth);
        --depth;
    };
    std::uint32_t id = 0;
    EXPECT_EQ(kAsyncRunning, machine.CreateAndStartContext(id));
    EXPECT_EQ(20, CurrentState(id));
    EXPECT_EQ(1, deepest);
    EXPECT_EQ((Events{"enter 10", "exit 10 1", "enter 20"}), events);
}

TEST_F(ThreeStates, stopsWhenAHandlerEndsTheContextInsideExit)
{
    std::uint32_t id = 0;
    machine.CreateAndStartContext(id);
    handlers[1]->onExit = [&](std::uint32_t contextId) { // leaving 10
        handlers[1]->onExit = nullptr;
        handlers[1]->EndContext(contextId);
    };
    events.clear();
    // The move has already begun when the context ends, so the machine must notice this after Exit
    // returns. It then reports kAsyncEnded and does not enter 20.
    EXPECT_EQ(kAsyncEnded, machine.GoToState(id, kAsyncNextState));
    EXPECT_EQ(nullptr, machine.FindContext(id));
    // The normal exit, then the ending (whose own exit comes first): nothing entered.
    EXPECT_EQ((Events{"exit 10 1", "exit 10 4", "ending 10 4", "ending 20 4", "ending 30 4"}), events);
}

TEST_F(ThreeStates, endsAContextOnceOnly)
{
    std::uint32_t id = 0;
    machine.CreateAndStartContext(id);
    AsyncContext* context = machine.FindContext(id);
    ASSERT_NE(nullptr, context);
    // This extra reference keeps the object alive once the machine has let go of it, so its status
    // can still be read below. The Release at the end pairs with it.
    context->AddRef();
    machine.EndContext(id);
    EXPECT_EQ(kAsyncEnded, context->GetStatus());
    events.clear();
    machine.EndContext(id);
    // Asks for a different status on a context that has already ended. The first status must stay,
    // and no handler may be told again.
    machine.EndAndReleaseContext(id, kAsyncNoContext);
    EXPECT_FALSE(machine.EndContextIfPresent(id));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(kAsyncEnded, context->GetStatus());
    context->Release();
}

TEST_F(ThreeStates, endsContextsInARemovedStateWithStatusFive)
{
    std::uint32_t inTen = 0;
    std::uint32_t inTwenty = 0;
    machine.CreateAndStartContext(inTen);
    machine.CreateAndStartContext(inTwenty);
    // Only this context is moved to 20; the one in 10 must survive the removal.
    machine.GoToState(inTwenty, 20);
    events.clear();
    {
        CapturedLog log;
        EXPECT_TRUE(machine.RemoveStateHandler(20));
        EXPECT_EQ((std::vector<std::string>{
                      "1:CAsyncStateMachine::RemoveStateHandler - Removing state 20 from the machine but there is a "
                      "context running in that state. Manually calling EndAndReleaseContext on it.\n"}),
                  log.lines);
    }
    EXPECT_FALSE(machine.RemoveStateHandler(20));
    EXPECT_EQ(nullptr, machine.FindContext(inTwenty));
    EXPECT_NE(nullptr, machine.FindContext(inTen));
    // The handler is still registered while the context ends, so it gets its exit and ending calls
    // with status 5 first and is told of its own removal last.
    EXPECT_EQ((Events{"exit 20 5", "ending 10 5", "ending 20 5", "ending 30 5", "removed 20"}), events);
    EXPECT_EQ(nullptr, handlers[2]->GetMachine());
    // The next state after 10 is now 30.
    EXPECT_EQ(kAsyncRunning, machine.GoToState(inTen, kAsyncNextState));
    EXPECT_EQ(30, CurrentState(inTen));
}

TEST_F(ThreeStates, detachesAHandlerThatIsDestroyed)
{
    // Destroying a handler takes it out of the machine, so no explicit RemoveStateHandler is
    // needed and no dangling pointer stays in the list.
    handlers[0].reset(); // state 30
    EXPECT_EQ(2u, machine.GetHandlerCount());
    EXPECT_EQ(nullptr, machine.FindHandler(30));
}

TEST_F(ThreeStates, endsEveryContextOnRequestAndCountsThem)
{
    std::uint32_t id = 0;
    machine.CreateAndStartContext(id);
    // Overwrites the first id, yet that context still runs and is counted: EndAllContexts does not
    // need the caller to know the ids.
    machine.CreateAndStartContext(id);
    EXPECT_EQ(2u, machine.EndAllContexts());
    EXPECT_EQ(0u, machine.GetContextCount());
    EXPECT_EQ(0u, machine.EndAllContexts());
}

// Both ends of the id range are checked. 0x7fffff00 is just too high, since the next test
// registers 0x7ffffeff. A refused handler must be left without a machine, and adding the same
// handler twice fails because its id is taken by itself.
TEST(CAsyncStateMachine, refusesOutOfRangeAndTakenStateIds)
{
    Events events;
    CAsyncStateMachine machine;
    RecordingHandler tooLow(static_cast<std::int32_t>(0x800000FFu), events);
    RecordingHandler tooHigh(0x7fffff00, events);
    RecordingHandler next(kAsyncNextState, events);
    RecordingHandler lowest(kAsyncLowestState, events);
    RecordingHandler duplicate(kAsyncLowestState, events);
    EXPECT_FALSE(machine.AddStateHandler(&tooLow));
    EXPECT_FALSE(machine.AddStateHandler(&tooHigh));
    EXPECT_FALSE(machine.AddStateHandler(&next));
    EXPECT_TRUE(machine.AddStateHandler(&lowest));
    EXPECT_FALSE(machine.AddStateHandler(&duplicate));
    EXPECT_EQ(nullptr, duplicate.GetMachine());
    EXPECT_FALSE(machine.AddStateHandler(&lowest));
}

TEST(CAsyncStateMachine, givesTheHighestFreeIdBelowTheLastHandlers)
{
    Events events;
    CAsyncStateMachine machine;
    RecordingHandler top(0x7ffffeff, events);
    RecordingHandler second(0x7ffffefe, events);
    RecordingHandler low(5, events);
    RecordingHandler free(kAsyncHighestFreeState, events);
    ASSERT_TRUE(machine.AddStateHandler(&low));
    ASSERT_TRUE(machine.AddStateHandler(&second));
    ASSERT_TRUE(machine.AddStateHandler(&top));
    ASSERT_TRUE(machine.AddStateHandler(&free));
    // The search runs downwards: 0x7ffffeff and 0x7ffffefe are taken, so the handler gets
    // 0x7ffffefd, written into the handler itself in place of the placeholder. The ids in use must
    // be registered before it; the low id 5 has no influence.
    EXPECT_EQ(0x7ffffefd, free.GetStateId());
    EXPECT_EQ(&free, machine.FindHandler(0x7ffffefd));
}

TEST(CAsyncStateMachine, answersFiveForUnknownContextsAndEmptyMachines)
{
    CAsyncStateMachine machine;
    EXPECT_EQ(kAsyncNoContext, machine.GoToState(7, 10));
    EXPECT_EQ(kAsyncNoContext, machine.StartContext(7, 10));
    EXPECT_EQ(0u, machine.GetContextValue(7, 0));
    EXPECT_FALSE(machine.SetContextValue(7, 0, 1));
    EXPECT_EQ(0u, machine.EndAllContexts());

    std::uint32_t id = 0;
    EXPECT_EQ(kAsyncNoContext, machine.CreateAndStartContext(id)); // no handlers at all
    // An id was handed out even though the context ended at once for lack of a state, so a nonzero
    // id does not prove that the context exists.
    EXPECT_EQ(1u, id);
    EXPECT_EQ(nullptr, machine.FindContext(id));
}

TEST(CAsyncStateMachine, createsNothingWhenTheContextFactoryRefuses)
{
    class RefusingMachine : public CAsyncStateMachine {
    public:
        AsyncContext* CreateContextObject(std::uint32_t) override { return nullptr; }
    };
    RefusingMachine machine;
    // Starts at 99 to show that a refused creation writes 0 into the id.
    std::uint32_t id = 99;
    EXPECT_EQ(kAsyncNoContext, machine.CreateAndStartContext(id));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(0u, machine.GetContextCount());
}

TEST(CAsyncStateMachine, keepsNamedValuesPerContext)
{
    CAsyncStateMachine machine;
    // Slots are numbered in the order their names are first asked for, and asking again gives the
    // same index. The slots belong to the machine, the values to each context.
    const std::uint32_t retries = machine.GetSlotIndex(RefString("retries"));
    const std::uint32_t port = machine.GetSlotIndex(RefString("port"));
    EXPECT_EQ(0u, retries);
    EXPECT_EQ(1u, port);
    EXPECT_EQ(0u, machine.GetSlotIndex(RefString("retries")));

    std::uint32_t a = 0;
    std::uint32_t b = 0;
    // The contexts are created but not started: this machine has no handlers, so starting them
    // would end them at once.
    machine.CreateContext(a);
    machine.CreateContext(b);
    EXPECT_TRUE(machine.SetContextValue(a, port, 5000));
    EXPECT_EQ(5000u, machine.GetContextValue(a, port));
    EXPECT_EQ(0u, machine.GetContextValue(b, port));
    EXPECT_FALSE(machine.SetContextValue(a, 2, 1)); // no such slot
}

// A slot keeps a whole pointer: the chat service parks its request messages there.
TEST(CAsyncStateMachine, contextValuesHoldAPointerUnchanged)
{
    CAsyncStateMachine machine;
    const std::uint32_t slot = machine.GetSlotIndex(RefString("request_message"));
    std::uint32_t context = 0;
    machine.CreateContext(context);
    int target = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&target);
    ASSERT_TRUE(machine.SetContextValue(context, slot, address));
    EXPECT_EQ(address, machine.GetContextValue(context, slot));
    // The shift binds before the or, giving 0x7FFFFFFFABCD on a 64-bit build. A slot of 32 bits
    // would return 0xFFFFABCD, which the test on a real address might not reveal.
    const std::uintptr_t high = std::uintptr_t{0x7FFFFFFF} << 16 | 0xABCD;
    ASSERT_TRUE(machine.SetContextValue(context, slot, high));
    EXPECT_EQ(high, machine.GetContextValue(context, slot));
}

TEST(CAsyncStateMachine, stampsStartAndEntryTimesFromItsClock)
{
    testsupport::FakeClock fake;
    Clock* clock = new Clock();
    clock->Start();
    Events events;
    RecordingHandler first(1, events);
    RecordingHandler second(2, events);
    CAsyncStateMachine machine;
    machine.SetClock(clock);
    // The test gives up its own reference but goes on using the pointer, so it relies on the
    // machine keeping the clock alive.
    clock->Release();
    machine.AddStateHandler(&first);
    machine.AddStateHandler(&second);

    fake.AdvanceSeconds(2.0);
    clock->Update();
    std::uint32_t id = 0;
    machine.CreateAndStartContext(id);
    fake.AdvanceSeconds(3.0);
    clock->Update();
    machine.GoToState(id, kAsyncNextState);
    const AsyncContext* context = machine.FindContext(id);
    // The start time stays at 2.0 from the creation, while the move made 3 seconds later sets the
    // entry time to 2.0 + 3.0 = 5.0.
    EXPECT_DOUBLE_EQ(2.0, context->GetStartTime());
    EXPECT_DOUBLE_EQ(5.0, context->GetStateEntryTime());
    EXPECT_EQ(2, context->GetHighestState());
}
