/*
 * Exercises the special kinds of script node instance: timers, while, physics, position checks and
 * the run state of a port, along with the factory that makes them by type. Timer tests schedule
 * into a process-wide queue, advance it by hand and count what is delivered, then check that the
 * slots are given back. Check tests put fake ports on a graph node, and Activate reads target and
 * source from them before it runs or schedules the check. The queue and the position submitter are
 * shared by the process, so each is set up and removed within a single test.
 */
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

#include <gtest/gtest.h>

#include "ScriptRuntimeFakes.h"
#include <map>

#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

namespace {

using namespace scriptruntime_test;

// Gives every test a fresh queue, so a slot count of 0 at the end really means that the test's own
// slots were returned. Instances that hold a slot must be released in the test body, because their
// destructor hands the slot back to the queue that TearDown destroys.
struct ProcessQueue : ::testing::Test {
    void SetUp() override { CreateScriptTimerQueue(); }
    void TearDown() override { DestroyScriptTimerQueue(); }
    // Dereferences the global queue, so it may be used only between SetUp and TearDown.
    ScriptTimerQueue& Queue() { return *GetScriptTimerQueue(); }
};

struct Repeating : TimerNodeInstance {
    using TimerNodeInstance::TimerNodeInstance;
    int again = 0;
    void OnTimer(const ScriptTimerInfo& info) override
    {
        // The counter is tested before it is lowered, so again = 2 reschedules twice and gives
        // three deliveries in all. The next time is counted from the due time and not from the
        // queue's clock: 100, 110, 120.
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
    // Holding a slot and being queued are separate states. Scheduling gives both; UnqueueTimer
    // ends only the second, so the instance keeps its slot for the next ScheduleTimer.
    EXPECT_TRUE(Queue().IsQueued(slot));
    timer->UnqueueTimer();
    EXPECT_TRUE(Queue().IsInUse(slot));
    EXPECT_FALSE(Queue().IsQueued(slot));
    timer->ScheduleTimer(2.0);
    // The queue is advanced exactly to the due time, which is enough to fire. The timer first set
    // for 1.0 was unqueued and adds nothing, so the count is 1.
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
    // Delivers without the queue ever being advanced to 100. It goes on while OnTimer queues the
    // timer again, so an OnTimer that always reschedules would keep it from returning.
    timer->FireQueuedTimer();
    EXPECT_EQ(3u, timer->FiredCount());
    EXPECT_FALSE(Queue().IsQueued(timer->GetTimerSlot()));
    // A stopped instance is not delivered to.
    timer->again = 5;
    // Queued while the instance still runs, so the unchanged count of 3 comes from the stop and
    // not from a missing timer.
    timer->ScheduleTimer(100.0);
    std::int32_t result = 0;
    timer->Stop(&result, 0);
    timer->FireQueuedTimer();
    EXPECT_EQ(3u, timer->FiredCount());
    timer->Release();
}

TEST(TimerNodeInstance, activityAndDuration)
{
    // A first argument of 0.0001 counts as zero and decides alone, whatever follows. The last two
    // arguments matter only when the flag is true, as the next case shows by passing zeros with
    // false.
    EXPECT_FALSE(TimerNodeInstance::IsActive(0.0001f, false, 1.0f, 1));
    EXPECT_TRUE(TimerNodeInstance::IsActive(1.0f, false, 0.0f, 0));
    EXPECT_FALSE(TimerNodeInstance::IsActive(1.0f, true, 0.0001f, 3));
    EXPECT_FALSE(TimerNodeInstance::IsActive(1.0f, true, 1.0f, 0));
    // With the flag set, the third argument must be clearly different from zero but may be
    // negative, and the last must not be 0.
    EXPECT_TRUE(TimerNodeInstance::IsActive(1.0f, true, -1.0f, 1));

    // With the flag true, a duration of zero is raised to 0.1.
    EXPECT_FLOAT_EQ(0.1f, TimerNodeInstance::GetDuration(0.0f, 1.0f, true, nullptr));
    const float port = 3.0f;
    // The port's value takes the place of the first argument and is divided by the second: 3 / 2 =
    // 1.5, where the first argument would have given 1. Below, a negative duration without the
    // flag ends at 0.
    EXPECT_FLOAT_EQ(1.5f, TimerNodeInstance::GetDuration(2.0f, 2.0f, false, &port));
    EXPECT_FLOAT_EQ(0.0f, TimerNodeInstance::GetDuration(-4.0f, 1.0f, false, nullptr));
}

TEST_F(ProcessQueue, hostCallbacksCarryTheirPayloadBySlot)
{
    struct Seen {
        std::vector<std::uint32_t> payloads;
    } seen;
    // The lambda captures nothing, so it reaches the vector only through the host pointer that is
    // handed back to it. That object must outlive the pending callbacks.
    ScriptHostCallbacks callbacks(&seen, [](void* host, std::uint32_t payload, const ScriptTimerInfo&) {
        static_cast<Seen*>(host)->payloads.push_back(payload);
    });
    const std::uint32_t a = callbacks.ScheduleCallback(2.0, 0, 20);
    const std::uint32_t b = callbacks.ScheduleCallback(1.0, 0, 10);
    callbacks.ScheduleCallback(9.0, 0, 90);
    EXPECT_NE(a, b);
    Queue().Advance(5.0);
    // Delivery follows the due times, 1.0 before 2.0, and not the order of scheduling. Each
    // payload stays with its slot, so 10 arrives before 20.
    EXPECT_EQ((std::vector<std::uint32_t>{10, 20}), seen.payloads);
    EXPECT_EQ(1u, callbacks.PendingCount());
    callbacks.CancelCallbacks();
    // Zero covers the two delivered callbacks as well as the cancelled one. Advancing past 9.0
    // afterwards shows that the payload 90 no longer arrives.
    EXPECT_EQ(0u, Queue().SlotsInUse());
    Queue().Advance(10.0);
    EXPECT_EQ(2u, seen.payloads.size());
}

TEST(MakeScriptNodeInstance, makesTheBuiltKindsAndRefusesTheOthers)
{
    // A named local lasts until the end of the test; a temporary would be gone before the first
    // instance is made.
    const RuntimeKindsAlone alone({1, 2, kTimerNodeType, kSequenceNodeType, kWhileNodeType, kGotoNodeType,
                                   kPlayerPhysicsNodeType, kListenerNodeType, kExecuteNodeType});
    ScriptNodeInstance* out = nullptr;
    ASSERT_TRUE(MakeScriptNodeInstance(kTimerNodeType, ScriptInstanceKind::Own, out));
    EXPECT_NE(nullptr, dynamic_cast<TimerNodeInstance*>(out));
    out->Release();
    // Cleared before each call that is expected to refuse, so the null check afterwards shows that
    // a refusal hands out nothing. Successful calls overwrite the pointer, so further down it is
    // not cleared between them.
    out = nullptr;
    EXPECT_FALSE(MakeScriptNodeInstance(kSequenceNodeType, ScriptInstanceKind::Pooled, out))
        << "the sequence's instance is made where its node is built";
    EXPECT_EQ(nullptr, out);
    ASSERT_TRUE(MakeScriptNodeInstance(2, ScriptInstanceKind::Plain, out));
    // A plain instance starts with no flags at all, unlike one constructed with a run context,
    // which carries kHasRunContext from the start.
    EXPECT_EQ(0, out->GetFlags());
    out->Release();
    out = nullptr;
    // Type 1 is in the list above and is still refused, so being listed does not by itself make a
    // type constructible.
    EXPECT_FALSE(MakeScriptNodeInstance(1, ScriptInstanceKind::Own, out));
    EXPECT_EQ(nullptr, out);

    // The kinds of the other built types, with their defaults.
    ASSERT_TRUE(MakeScriptNodeInstance(kWhileNodeType, ScriptInstanceKind::Own, out));
    auto* whileKind = dynamic_cast<WhileNodeInstance*>(out);
    ASSERT_NE(nullptr, whileKind);
    EXPECT_EQ(kInvalidEntityInstanceID, whileKind->watchedEntity);
    EXPECT_EQ(0u, whileKind->group.Count());
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(kGotoNodeType, ScriptInstanceKind::Own, out));
    EXPECT_NE(nullptr, dynamic_cast<GotoNodeInstance*>(out));
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(kPlayerPhysicsNodeType, ScriptInstanceKind::Own, out));
    // The fatal check proves the type, which makes the unchecked cast on the next line valid.
    ASSERT_NE(nullptr, dynamic_cast<PlayerPhysicsNodeInstance*>(out));
    EXPECT_EQ(0u, static_cast<PlayerPhysicsNodeInstance*>(out)->controllerId);
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(kListenerNodeType, ScriptInstanceKind::Own, out));
    ASSERT_NE(nullptr, dynamic_cast<ListenerNodeInstance*>(out));
    EXPECT_EQ(0u, static_cast<ListenerNodeInstance*>(out)->subscription[3]);
    out->Release();
    ASSERT_TRUE(MakeScriptNodeInstance(kExecuteNodeType, ScriptInstanceKind::Plain, out));
    auto* execute = dynamic_cast<ExecuteNodeInstance*>(out);
    ASSERT_NE(nullptr, execute);
    EXPECT_EQ(kInvalidEntityInstanceID, execute->target);
    EXPECT_EQ(0, execute->GetFlags()); // made as a plain instance is
    EXPECT_TRUE(execute->calls.IsEmpty() && execute->results.IsEmpty());
    out->Release();
}

TEST(WhileNodeInstance, itsListenerSharesTheInstancesCount)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 500, ScriptRunParams());
    auto* instance = new WhileNodeInstance(run, EmptyContext());
    EntityLifecycleObserver* listener = instance->GetListener();
    EXPECT_EQ(listener, instance->GetListenerInterface());
    void* asked = nullptr;
    ASSERT_EQ(S_OK, listener->QueryInterface(EntityLifecycleObserver::InterfaceId, &asked));
    EXPECT_EQ(listener, asked);
    // The reference taken through the listener shows up in the instance's count, so a holder of
    // the listener alone keeps the whole instance alive.
    EXPECT_EQ(2, instance->GetRefCount());
    // A refused interface adds no reference. That is what makes the two releases below come out at
    // exactly 0.
    EXPECT_EQ(E_NOINTERFACE, listener->QueryInterface(IID_ClassFactory, &asked));
    // Pairs with the successful QueryInterface and leaves only the reference the instance was
    // created with.
    listener->Release();
    // Without an entity service nothing is registered and nothing fails.
    instance->watchedEntity = 900;
    instance->WatchEntity();
    instance->WatchProperties();
    EXPECT_EQ(0, instance->UnwatchEntities());
    EXPECT_EQ(0u, listener->Release()); // the last reference: the instance goes
}

TEST(PlayerPhysicsNodeInstance, stoppingWithoutItsEntityIsUnexpectedUnlessTheChangesStay)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 500, ScriptRunParams());
    auto* instance = new PlayerPhysicsNodeInstance(run, EmptyContext());
    // 7 is neither of the expected outcomes, so OnStop must write the result in both cases.
    // Success has to be stored as 0 and cannot be left to the caller's initial value.
    std::int32_t result = 7;
    // Called directly and not through Stop, which acts only once for an instance; this way both
    // reasons can be tried on the same object.
    instance->OnStop(result, 0);
    EXPECT_EQ(E_UNEXPECTED, result);
    instance->OnStop(result, ScriptNodeInstance::kReasonKeepChanges);
    EXPECT_EQ(0, result);
    instance->Release();
}

// Builds a graph node with one timer port per given time, in order, so a port's position equals
// the index of its time. The description is declared first because the node points to it and must
// be destroyed before it.
struct TimerGraph {
    TestDescription description;
    ScriptRef<ScriptGraphNode> graph;
    explicit TimerGraph(std::initializer_list<float> times)
    {
        graph.Adopt(new ScriptGraphNode(&description));
        for (const float t : times) {
            auto* port = new TimerScriptPort;
            port->time = t;
            // The record is given the port, so only the record is released here, after AddPort has
            // taken its own reference.
            auto* record = new ScriptGraphPort(port);
            graph->AddPort(record);
            record->Release();
        }
    }
};

// Stands in for the reader that resolves saved references. An unknown reference gives null, and
// since the test below leaves the map empty, every lookup in it would find nothing.
struct ReadContext : ScriptStateReadContext {
    std::map<std::uint64_t, ScriptNodeInstance*> instances;
    ScriptGraphNode* graph = nullptr;
    ScriptNodeInstance* FindInstance(std::uint64_t reference) override
    {
        const auto found = instances.find(reference);
        return found != instances.end() ? found->second : nullptr;
    }
    ScriptGraphNode* GetGraphNode() override { return graph; }
};

TEST_F(ProcessQueue, aRestoredTwoSlotInstanceTakesItsTimersByItsPortsAndLinks)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 500, ScriptRunParams());
    TimerGraph timers({1.0f, 2.0f, 3.0f});
    ReadContext context;
    context.graph = timers.graph.Get();
    struct Case {
        std::uint32_t thirdPort;
        std::vector<std::uint32_t> linkOptions;
        bool first;
        bool second;
    };
    // The first timer depends on the third port: position 2 is the last of three ports, while 7 is
    // out of range and leaves the first timer unqueued. The second timer needs at least one link
    // that is not skipped. Options of 2 skip a link, so {2} gives none, while {0, 2} still has
    // one.
    const Case cases[] = {
        {2, {}, true, false},
        {7, {0}, false, true},
        {2, {2}, true, false}, // every link skipped
        {2, {0, 2}, true, true},
    };
    for (const Case& c : cases) {
        auto* instance = new TwoTimerNodeInstance(run, EmptyContext());
        instance->portPositions[0] = 0;
        instance->portPositions[1] = 1;
        instance->portPositions[2] = c.thirdPort;
        instance->times[0] = 5.0;
        instance->times[1] = 6.0;
        for (const std::uint32_t options : c.linkOptions)
            instance->links[0].Add(TwoTimerNodeInstance::Link{0, options, nullptr});
        // Turns the saved port positions into port pointers and queues the timers with the saved
        // times. Positions, times and links must therefore all be filled in before this call.
        instance->RestoreAfterRead(context);
        EXPECT_EQ(timers.graph->GetPortAt(0), instance->ports[0]);
        ScriptTimerInfo info;
        EXPECT_EQ(c.first, Queue().GetTimerInfo(instance->GetFirstSlot(), info));
        // Overwrites the info from the first slot, so the 6.0 checked below belongs to the second
        // timer. The call answers false for a slot that is not queued.
        EXPECT_EQ(c.second, Queue().GetTimerInfo(instance->GetSecondSlot(), info));
        if (c.second) {
            EXPECT_DOUBLE_EQ(6.0, info.dueTime);
        }
        // Both slots must be back before the next case, since the count on the following line
        // covers the whole queue.
        EXPECT_EQ(0, instance->CancelTimers());
        EXPECT_EQ(0u, Queue().SlotsInUse());
        instance->Release();
    }
}

TEST(ScriptHostRecords, recordsAreFiledByObjectIdOnce)
{
    ScriptHostCallbacks host(nullptr, nullptr);
    ScriptHostCallbacks::Record a, b;
    host.AddRecord(&a, 0x1234);
    // The first record keeps the id. The refused one is not given it, so its objectId stays 0,
    // which is how a caller can tell that it was not filed.
    host.AddRecord(&b, 0x1234); // the id is taken
    EXPECT_EQ(0x1234u, a.objectId);
    EXPECT_EQ(0u, b.objectId);
    EXPECT_EQ(&a, host.FindRecord(0x1234));
    // The host keeps only a pointer to a record the caller owns, so the record is taken out before
    // it goes out of scope. The id then finds nothing: the refused record does not move up into
    // its place.
    host.RemoveRecord(&a);
    EXPECT_EQ(nullptr, host.FindRecord(0x1234));
}

} // namespace

namespace {

// Replaces the real check with a log of elapsed times, so the length of the log is the number of
// checks that ran.
struct CountingCheck : PositionCheckNodeInstance {
    using PositionCheckNodeInstance::PositionCheckNodeInstance;
    std::vector<double> checks;
    void RunCheck(double elapsed) override { checks.push_back(elapsed); }
};

struct PersistentDescription : TestDescription {
    bool persistent = false;
    bool IsPersistent() const override { return persistent; }
};

// The host and the description come before the graph and the run, so they are destroyed after the
// objects that refer to them.
struct CheckActivation : ::testing::Test {
    RecordingHost host;
    PersistentDescription description;
    ScriptRef<ScriptGraphNode> graph;
    ScriptRunContext::Holder run;
    void SetUp() override
    {
        graph.Adopt(new ScriptGraphNode(&description));
        ScriptRunContext::Create(run, 500, ScriptRunParams());
    }
    // The node takes its own reference, after which the test's is dropped. Ports have to be in
    // place before Activate or RequestPosition, which look for the target among them.
    void AddPort(std::uint32_t type, std::vector<InstanceID> ids)
    {
        auto* port = new TargetPort(type, std::move(ids));
        graph->AddPort(port);
        port->Release();
    }
    CountingCheck* Make()
    {
        return new CountingCheck(run, ScriptNodeContext(nullptr, 0, graph.Get(), &host),
                                 PositionCheckNodeInstance::Request::Heading);
    }
};

TEST_F(CheckActivation, aCheckWithoutATargetPortFails)
{
    CountingCheck* check = Make();
    EXPECT_EQ(E_FAIL, check->Activate());
    // The failure comes before any check is run, so a missing target has no partial effect.
    EXPECT_TRUE(check->checks.empty());
    check->Release();
}

TEST_F(CheckActivation, aHeadingCheckUsesTheRunsEntityAsItsSourceByDefault)
{
    AddPort(kScriptPortTarget, {42});
    description.persistent = true;
    CountingCheck* check = Make();
    EXPECT_EQ(0, check->Activate());
    EXPECT_EQ(42u, check->target);
    EXPECT_EQ(500u, check->source);
    // Activation runs one check at once, with an elapsed time of 0. Because the description is
    // persistent, the instance also stays scheduled for more.
    EXPECT_EQ(std::vector<double>{0.0}, check->checks);
    EXPECT_NE(0, check->GetFlags() & ScriptNodeInstance::kScheduled);
    check->Release();
}

TEST_F(CheckActivation, aSourcePortThatGivesNothingFails)
{
    AddPort(kScriptPortTarget, {42});
    // A source port that exists but is empty is an error. Only when there is no such port does the
    // run's entity, 500, step in, as in the test before.
    AddPort(kScriptPortSource, {});
    CountingCheck* check = Make();
    EXPECT_EQ(E_FAIL, check->Activate());
    check->Release();
}

// The submitter lambda captures nothing, so it reaches the test's local vector through this
// pointer.
std::vector<std::pair<InstanceID, InstanceID>>* g_submitted = nullptr;

TEST_F(CheckActivation, aPositionIsAskedForOnceAGameSecond)
{
    AddPort(kScriptPortTarget, {42});
    std::vector<std::pair<InstanceID, InstanceID>> submitted;
    g_submitted = &submitted;
    SetScriptPositionRequestSubmitter([](ScriptStateObject* request, InstanceID target, InstanceID runEntity) {
        EXPECT_NE(nullptr, dynamic_cast<ScriptPositionRef*>(request));
        g_submitted->emplace_back(target, runEntity);
    });
    CountingCheck* check = Make();
    // Activate was never called, yet the submitted pair names 42, so RequestPosition finds the
    // target by itself. Of the four calls two go out: 10.0 is the first, 10.5 meets a pending
    // request, 10.9 is only 0.9 after the last one sent, and 11.5 is 1.5 after it.
    check->RequestPosition(10.0);
    check->RequestPosition(10.5); // pending
    // Ends the pending state. Without this the later calls would be held back for that reason, and
    // the one-second rule would not be tested.
    check->OnPositionAnswered();
    check->RequestPosition(10.9); // within the second
    check->RequestPosition(11.5);
    EXPECT_EQ(2u, check->requestsMade);
    EXPECT_EQ((std::vector<std::pair<InstanceID, InstanceID>>{{42, 500}, {42, 500}}), submitted);
    // Must come before the test returns, because the submitter writes into a vector that lives on
    // this stack.
    SetScriptPositionRequestSubmitter(nullptr);
    check->Release();
}

} // namespace

namespace {

TEST_F(CheckActivation, aPortRunStateFindsItsLastLiveChildAndUnschedulesAnIdleOwner)
{
    CountingCheck* owner = Make();
    owner->Schedule();
    PortRunState state(owner);
    auto* live = new ScriptNodeInstance();
    auto* stopped = new ScriptNodeInstance();
    std::int32_t result = 0;
    stopped->Stop(&result, 0);
    state.children.Add(live);
    state.children.Add(stopped);
    // The search runs from the end and passes over the stopped child at 1, giving 0. While a child
    // is still live, the owner's schedule is left alone.
    EXPECT_EQ(0, state.FindLastLiveChild());
    EXPECT_NE(0, owner->GetFlags() & ScriptNodeInstance::kScheduled);
    live->Stop(&result, 0);
    // The search is not a pure query: when it finds nobody it answers -1 and also takes the owner
    // off the schedule, which the host hears as "unschedule".
    EXPECT_EQ(-1, state.FindLastLiveChild());
    EXPECT_EQ(0, owner->GetFlags() & ScriptNodeInstance::kScheduled);
    EXPECT_EQ("unschedule", host.calls.back());
    live->Release();
    stopped->Release();
    owner->Release();
}

TEST_F(CheckActivation, refreshGivesARunningEnteringGroupTheOwnersIntensity)
{
    description.persistent = true;
    CountingCheck* owner = Make();
    owner->GetRunContext()->SetIntensity(0.25f);
    PortRunState state(owner);
    TestDescription followerDescription;
    followerDescription.parentIntensity = true;
    ScriptRef<ScriptGraphNode> followerGraph;
    followerGraph.Adopt(new ScriptGraphNode(&followerDescription));
    ScriptRunContext::Holder followerRun;
    // The follower gets a run of its own. On the owner's run it might already read 0.25 from the
    // shared context, and the test would pass without Refresh doing anything.
    ScriptRunContext::Create(followerRun, 500, ScriptRunParams());
    auto* follower = new ScriptNodeInstance(followerRun, ScriptNodeContext(nullptr, 0, followerGraph.Get(), nullptr));
    state.entering.Add(follower);
    EXPECT_EQ(0, state.Refresh());
    EXPECT_FLOAT_EQ(0.25f, follower->GetRunContext()->GetIntensity());
    follower->Release();
    owner->Release();
}

} // namespace
