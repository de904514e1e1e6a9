/*
 * Drives script runs through starting, updating, timed stops and the contest for channels, with a
 * fake owner in the component's place and a real channel manager behind it. Start builds a context
 * and a run, keeps the result code in last and hands the run to the test, which must release it
 * however the start ended. The owner's callbacks fill plain lists that the tests compare. Time
 * comes from two sources, the owner's now and the shared timer queue, and a test moves each by
 * hand. Channel tests must list their scripts before starting runs.
 */
#include "engine/shared/script/run/RunningScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/shared/script/run/ScriptChannelManager.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

// The component's side: one empty definition per known script, a channel manager, a clock.
class FakeOwner final : public RunningScriptOwner {
public:
    // Without a channel set, runs do not compete, so tests that are not about channels start
    // theirs freely.
    FakeOwner() { manager.SetChannels(nullptr); }
    ~FakeOwner()
    {
        for (auto& [id, record] : records)
            record->Release();
    }
    // Call this once per id: the map holds the record's only reference of its own, and a second
    // call would replace the pointer without releasing the first record.
    void Know(std::uint32_t scriptId) { records[scriptId] = new MergedScriptRecord(); }

    // The caller gets a reference of its own and the map keeps another, so a test can still read
    // runningCount after the run has ended. Null for an unknown id is what makes Run answer
    // S_FALSE.
    MergedScriptRecord* FindScriptDefinition(std::uint32_t scriptId) override
    {
        const auto it = records.find(scriptId);
        if (it == records.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    ScriptChannelManager* GetChannelManager() override { return &manager; }
    double GetScriptTime() override { return now; }
    // Ids are kept rather than pointers, so the lists can still be compared after the runs are
    // released.
    void OnRunStarted(RunningScript* run) override { started.push_back(run->GetScriptId()); }
    void OnRunEnded(RunningScript* run) override { ended.push_back(run->GetScriptId()); }
    // Holds no reference; a run leaves the list through UnregisterFromUpdates when it has nothing
    // left to update or has stopped.
    void RegisterForUpdates(RunningScript* run) override { ticking.push_back(run); }
    void UnregisterFromUpdates(RunningScript* run) override
    {
        // Removes each entry of the run, and does nothing when the run is not listed.
        ticking.erase(std::remove(ticking.begin(), ticking.end(), run), ticking.end());
    }
    // Notes the id even when nothing matches; only transition runs are searched, as those are the
    // only ones this owner keeps.
    void StopScriptRuns(std::uint32_t scriptId) override
    {
        stoppedByScript.push_back(scriptId);
        for (RunningScript* run : transitions)
            if (run->GetScriptId() == scriptId) run->Stop(0);
    }
    RunningScript* StartTransitionScript(std::uint32_t scriptId, const ScriptRunContext::Holder& context) override
    {
        RunningScript* run = RunningScript::Create(this, scriptId);
        run->Run(scriptId, context, nullptr, true);
        // Two references are needed: the one from Create goes to the caller with the return value,
        // and this one belongs to the list until TearDown releases it.
        run->AddRef();
        transitions.push_back(run);
        return run;
    }

    ScriptChannelManager manager;
    std::map<std::uint32_t, MergedScriptRecord*> records;
    // Stands still until a test sets it, and does not follow the timer queue.
    double now = 10.0;
    std::vector<std::uint32_t> started;
    std::vector<std::uint32_t> ended;
    std::vector<RunningScript*> ticking;
    std::vector<std::uint32_t> stoppedByScript;
    std::vector<RunningScript*> transitions;
};

// Lives on the test's stack, so Release only counts down and deletes nothing. A refs of 0 at the
// end means that each AddRef was matched by a Release.
class RunningCountingListener final : public RunningScriptListener {
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void OnRunDone(RunningScript*, std::uint32_t scriptId, std::uint32_t reason, bool prevented) override
    {
        calls.push_back({scriptId, reason, prevented});
    }
    struct Call {
        std::uint32_t script;
        std::uint32_t reason;
        bool prevented;
    };
    int refs = 0;
    std::vector<Call> calls;
};

class RunningScriptTest : public ::testing::Test {
protected:
    // The timer queue is shared by all runs, so each test gets a new one, with no time passed and
    // no triggers left from the test before.
    void SetUp() override { CreateScriptTimerQueue(); }
    void TearDown() override
    {
        // The list's references are given up while the timer queue and the owner still exist.
        for (RunningScript* run : owner.transitions)
            run->Release();
        owner.transitions.clear();
        DestroyScriptTimerQueue();
    }
    // A started run (the test holds the reference).
    RunningScript* Start(std::uint32_t scriptId, std::int32_t mode = 3, InstanceID entity = InstanceID(7))
    {
        ScriptRunParams params;
        params.mode = mode;
        ScriptRunContext::Holder context;
        // The context carries the entity and the mode. In the channel tests the mode decides what
        // happens to a run that finds its channel taken.
        ScriptRunContext::Create(context, entity, params);
        RunningScript* run = RunningScript::Create(&owner, scriptId);
        // The result goes to last because the run is returned in any case: started, queued,
        // refused or without a definition.
        last = run->Run(scriptId, context, nullptr, false);
        return run;
    }
    // Gives the manager an empty channel set and returns it for filling. The pointer carries no
    // reference: the manager holds the set, so it is good until the manager is given another one.
    DBScriptChannels* Channels()
    {
        auto* set = new DBScriptChannels();
        owner.manager.SetChannels(set);
        set->Release();
        return set;
    }
    static void List(DBScriptChannels* set, std::uint32_t channel, std::uint32_t script, std::int32_t priority,
                     bool interruptable)
    {
        // Listing a second script on the same channel finds the entry made by the first, so both
        // end up competing for it.
        DBScriptChannels::ChannelInfo* info = set->channels.FindOrInsert(channel);
        info->scripts.Insert(script, DBScriptChannels::ScriptInfo{priority, interruptable});
        // The script was put straight into the channel's table, so the index made from these
        // tables has to be rebuilt before the next run looks its channels up.
        set->RebuildScriptIndex();
    }

    FakeOwner owner;
    HRESULT last = S_OK;
};

TEST_F(RunningScriptTest, runWithoutOwnerOrDefinition)
{
    RunningScript* orphan = RunningScript::Create(nullptr, 1);
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    EXPECT_EQ(E_FAIL, orphan->Run(1, context, nullptr, false));
    // Execute was given no definition to work on, as Run failed before finding one.
    EXPECT_EQ(E_UNEXPECTED, orphan->Execute());
    orphan->Release();

    // 0x99 was not made known, so the owner answers null. That is S_FALSE and not a failure code:
    // the run stays in its first state and the owner hears of no start.
    RunningScript* missing = Start(0x99);
    EXPECT_EQ(S_FALSE, last);
    EXPECT_EQ(RunningScript::kCreated, missing->GetState());
    EXPECT_TRUE(owner.started.empty());
    missing->Release();
}

TEST_F(RunningScriptTest, aRunTellsItsNodesWhetherItWasAskedToStartAtOnce)
{
    owner.Know(1);
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    for (const bool immediate : {true, false}) {
        RunningScript* run = RunningScript::Create(&owner, 1);
        run->Run(1, context, nullptr, immediate);
        // Asked through the host base class, which is how nodes see their run.
        EXPECT_EQ(immediate, static_cast<const ScriptNodeHost*>(run)->RunsImmediately());
        run->Stop(0);
        run->Release();
    }
}

TEST_F(RunningScriptTest, stopTellsOwnerAndListenerOnceAndSecondStopAnswersOne)
{
    owner.Know(1);
    RunningCountingListener listener;
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    RunningScript* run = RunningScript::Create(&owner, 1);
    EXPECT_EQ(S_OK, run->Run(1, context, &listener, false));
    EXPECT_EQ(RunningScript::kRunning, run->GetState());
    EXPECT_EQ(1u, owner.records[1]->runningCount);
    // Stop answers 0 when this call ended the run and 1 when it did not, here because the run is
    // already detached.
    EXPECT_EQ(0, run->Stop(0));
    EXPECT_EQ(1, run->Stop(0));
    EXPECT_EQ(RunningScript::kDetached, run->GetState());
    EXPECT_EQ(0u, owner.records[1]->runningCount);
    EXPECT_EQ(std::vector<std::uint32_t>{1}, owner.ended);
    ASSERT_EQ(1u, listener.calls.size());
    // The run has given up the listener as well as called it, so the listener may go before the
    // run does.
    EXPECT_EQ(0, listener.refs);
    run->Release();

    // Reason 2 does not call the listener.
    RunningCountingListener quiet;
    RunningScript* second = RunningScript::Create(&owner, 1);
    second->Run(1, context, &quiet, false);
    second->Stop(RunningScript::kReasonNoListener);
    EXPECT_TRUE(quiet.calls.empty());
    // The listener is not called for this reason, but its reference must still be released.
    EXPECT_EQ(0, quiet.refs);
    second->Release();
}

// Stops the run from inside its own update and notes what the run looks like straight after. The
// notes are needed because the state has moved on by the time Update returns.
class StoppingTicker final : public RunningScriptTicker {
public:
    explicit StoppingTicker(RunningScript* target) : run(target) {}
    void Tick(double) override
    {
        answer = run->Stop(0);
        stateInside = run->GetState();
        flagsInside = run->GetFlags();
    }
    RunningScript* run;
    std::int32_t answer = -1;
    std::uint32_t stateInside = 0;
    std::uint32_t flagsInside = 0;
};

TEST_F(RunningScriptTest, stopInsideUpdateIsDeferredToItsEnd)
{
    owner.Know(1);
    RunningScript* run = Start(1);
    // The test keeps its own reference until the end, so the ticker's notes can be read after the
    // run has stopped.
    auto* ticker = new StoppingTicker(run);
    run->AddTicker(ticker);
    EXPECT_EQ(1u, owner.ticking.size()) << "a run with tickers is updated every frame";
    // False tells the owner that the run is over; the updates that leave a run going answer true.
    EXPECT_FALSE(run->Update(11.0));
    // The answer is 1 because the stop was only asked for: inside the update the run is kStopping
    // with both flags set, and it reaches kDetached when the update ends. The run is thus not
    // taken apart while it is still calling its tickers.
    EXPECT_EQ(1, ticker->answer);
    EXPECT_EQ(RunningScript::kStopping, ticker->stateInside);
    EXPECT_NE(0u, ticker->flagsInside & RunningScript::kInUpdate);
    EXPECT_NE(0u, ticker->flagsInside & RunningScript::kStopRequested);
    EXPECT_EQ(RunningScript::kDetached, run->GetState());
    EXPECT_TRUE(owner.ticking.empty());
    ticker->Release();
    run->Release();
}

// An instance that asks for the run's updates and keeps the times it was given; it may stop
// another instance when it is updated.
class FrameCountingInstance final : public ScriptNodeInstance {
public:
    // The run is passed twice: its context goes to the instance, and the run itself is the host on
    // which Schedule and Unschedule act.
    FrameCountingInstance(const ScriptRunContext::Holder& run, RunningScript* host)
        : ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, nullptr, host))
    {
    }
    void Update(double time) override
    {
        times.push_back(time);
        if (stops != nullptr) {
            std::int32_t ignored = 0;
            stops->Stop(&ignored, 0);
        }
    }
    std::vector<double> times;
    ScriptNodeInstance* stops = nullptr;
};

TEST_F(RunningScriptTest, scheduledInstancesAreGivenEachUpdatesTimeUntilTheyStopOrAreUnscheduled)
{
    owner.Know(1);
    RunningScript* run = Start(1);
    auto* first = new FrameCountingInstance(run->GetContext(), run);
    auto* second = new FrameCountingInstance(run->GetContext(), run);
    first->Schedule();
    // Scheduling twice must not add a second entry, or the instance would be given each time
    // twice.
    first->Schedule();
    EXPECT_EQ(1u, run->ScheduledCount());
    EXPECT_EQ(1u, owner.ticking.size()) << "a run with a scheduled instance is updated every frame";
    EXPECT_TRUE(run->Update(11.0));
    EXPECT_TRUE(run->Update(11.5));
    EXPECT_EQ((std::vector<double>{11.0, 11.5}), first->times);
    EXPECT_EQ(RunningScript::kRunning, run->GetState());

    // Stopped by an instance updated before it, an instance is passed over in that update.
    second->Schedule();
    // first was scheduled earlier and so is updated earlier; its update stops second before
    // second's turn comes.
    first->stops = second;
    EXPECT_TRUE(run->Update(12.0));
    EXPECT_TRUE(second->times.empty());
    EXPECT_TRUE(second->IsStopped());
    // Being stopped also took second off the list, leaving first alone.
    EXPECT_EQ(1u, run->ScheduledCount());

    // Unscheduled, it is no longer updated and the run no longer wants updates for it.
    first->stops = nullptr;
    first->Unschedule();
    EXPECT_EQ(0u, run->ScheduledCount());
    EXPECT_TRUE(owner.ticking.empty());
    // Three times in all: 11.0, 11.5 and 12.0.
    EXPECT_EQ(3u, first->times.size());
    first->Release();
    second->Release();
    run->Release();
}

TEST_F(RunningScriptTest, aScheduledInstanceIsHeldWhileScheduledAndAStoppedRunLetsItGo)
{
    owner.Know(1);
    RunningScript* run = Start(1);
    auto* instance = new FrameCountingInstance(run->GetContext(), run);
    instance->Schedule();
    // One reference is the test's and one the run's. The second keeps the instance alive even if
    // its other holders let go between updates.
    EXPECT_EQ(2, instance->GetRefCount()) << "the run holds the instance it updates";
    EXPECT_TRUE(run->Update(11.0));
    EXPECT_EQ(0, run->Stop(0));
    EXPECT_EQ(0u, run->ScheduledCount());
    EXPECT_EQ(1, instance->GetRefCount());
    // A detached run takes no new ones.
    instance->Unschedule();
    // Unscheduled first, so that this is a new request; the count of 0 then shows that the run
    // turned it down.
    instance->Schedule();
    EXPECT_EQ(0u, run->ScheduledCount());
    // Updating a detached run passes nothing on, so 11.0 stays the only time.
    run->Update(12.0);
    EXPECT_EQ(std::vector<double>{11.0}, instance->times);
    instance->Release();
    run->Release();
}

TEST_F(RunningScriptTest, stopAfterInThePastStopsAtOnceOtherwiseOnTheTrigger)
{
    owner.Know(1);
    GetScriptTimerQueue()->Advance(10.0);
    RunningScript* past = Start(1);
    // The owner's clock says 5.0 and the queue already stands at 10.0. A stop due at 5.0 + 1.0 =
    // 6.0 has passed, so no trigger is made and the run ends at once with answer 0.
    owner.now = 5.0;
    EXPECT_EQ(0, past->StopAfter(false, 1.0));
    EXPECT_EQ(RunningScript::kDetached, past->GetState());
    past->Release();

    owner.now = 10.0;
    RunningScript* later = Start(1);
    // Now the stop is due at 10.0 + 2.0 = 12.0, ahead of the queue, so the answer is 1 and a
    // trigger waits. Advancing to 12.5 passes it and stops the run.
    EXPECT_EQ(1, later->StopAfter(false, 2.0));
    EXPECT_EQ(1u, later->PendingTriggers());
    EXPECT_EQ(RunningScript::kRunning, later->GetState());
    GetScriptTimerQueue()->Advance(12.5);
    EXPECT_EQ(RunningScript::kDetached, later->GetState());
    EXPECT_EQ(0u, later->PendingTriggers());
    later->Release();
}

TEST_F(RunningScriptTest, startTriggerRunsTheScriptAndAStopBeforeItNeverStarts)
{
    owner.Know(1);
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    RunningScript* delayed = RunningScript::Create(&owner, 1);
    delayed->ScheduleTrigger(RunningScript::kTriggerStart, 3.0);
    // The flag only marks that a start is pending; calling Run directly goes ahead without waiting
    // for the trigger.
    EXPECT_NE(0u, delayed->GetFlags() & RunningScript::kWaitingForStart);
    delayed->Run(1, context, nullptr, false);
    EXPECT_EQ(RunningScript::kRunning, delayed->GetState()) << "the run itself is not delayed in this client";
    delayed->Release();

    RunningScript* stopped = RunningScript::Create(&owner, 1);
    stopped->ScheduleTrigger(RunningScript::kTriggerStart, 3.0);
    stopped->Stop(0);
    GetScriptTimerQueue()->Advance(4.0);
    // The one entry comes from the delayed run above.
    EXPECT_TRUE(owner.started.size() == 1u) << "the stopped run never started";
    EXPECT_EQ(0u, stopped->PendingTriggers());
    stopped->Release();
}

// The report hook is a lambda without captures, so it needs a place of static duration for its
// texts. The list outlives the test, which is why it is cleared before use.
std::vector<std::string>& StopTraces()
{
    static std::vector<std::string> traces;
    return traces;
}

// Under script debugging a stop says how far the run had come; a second stop says nothing.
TEST_F(RunningScriptTest, aStopTracesWhetherTheRunWasScheduledOrRunning)
{
    owner.Know(1);
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    StopTraces().clear();
    // Installed before debugging is switched on and removed after it is switched off, so there is
    // a hook for as long as traces may be made. Both settings outlive the test and have to be
    // reset.
    SetScriptNodeReportHook([](const char* text) { StopTraces().push_back(text); });
    SetScriptDebugEnabled(true);
    RunningScript* scheduled = RunningScript::Create(&owner, 1);
    scheduled->ScheduleTrigger(RunningScript::kTriggerStart, 3.0);
    scheduled->Stop(0);
    RunningScript* running = RunningScript::Create(&owner, 1);
    ASSERT_EQ(S_OK, running->Run(1, context, nullptr, false));
    running->Stop(0);
    running->Stop(0);
    SetScriptDebugEnabled(false);
    SetScriptNodeReportHook(nullptr);
    // Three stops on two runs give two texts: the first run had only a start trigger, the second
    // was running, and its repeated stop adds nothing.
    EXPECT_EQ((std::vector<std::string>{"Stopping script before it was scheduled to run.", "Stopping script."}),
              StopTraces());
    scheduled->Release();
    running->Release();
}

TEST_F(RunningScriptTest, holdSetsBothBitsAndAReleasedRunIsReused)
{
    owner.Know(1);
    RunningScript* run = Start(1);
    run->SetHold(true);
    // One call has to set both bits, so the whole mask is compared and not just tested for being
    // non-zero.
    EXPECT_EQ(RunningScript::kHold | RunningScript::kHoldBoth,
              run->GetFlags() & (RunningScript::kHold | RunningScript::kHoldBoth));
    run->SetHold(false);
    EXPECT_EQ(0u, run->GetFlags() & RunningScript::kHold);
    run->Stop(0);
    run->Release();
    // The released run has gone back to the pool, so the next Create must take it from there.
    // Nothing between the two readings may create another run, or the count would tell nothing.
    const std::uint64_t allocations = RunningScript::PoolAllocations();
    RunningScript* again = Start(1);
    EXPECT_EQ(allocations, RunningScript::PoolAllocations());
    again->Stop(0);
    again->Release();
}

TEST_F(RunningScriptTest, nonExclusiveChannelsLetBothStart)
{
    DBScriptChannels* set = Channels();
    List(set, 4, 1, 5, false);
    List(set, 4, 2, 5, false);
    // Set after List, which creates the channel entry. With equal priorities and neither script
    // interruptable, the second run would be refused if the channel were exclusive.
    set->channels.FindValue(4u)->exclusive = false;
    owner.Know(1);
    owner.Know(2);
    RunningScript* a = Start(1);
    RunningScript* b = Start(2);
    EXPECT_EQ(RunningScript::kRunning, a->GetState());
    EXPECT_EQ(RunningScript::kRunning, b->GetState());
    a->Stop(0);
    b->Stop(0);
    a->Release();
    b->Release();
}

TEST_F(RunningScriptTest, equalPriorityAgainstNonInterruptableRun)
{
    DBScriptChannels* set = Channels();
    List(set, 4, 1, 5, false);
    List(set, 4, 2, 5, false);
    owner.Know(1);
    owner.Know(2);
    RunningScript* current = Start(1);
    // Mode 3 does not wait: with the channel taken, the run is refused at once and ends in
    // kStopped.
    RunningScript* never = Start(2, 3);
    EXPECT_EQ(S_FALSE, last);
    EXPECT_EQ(RunningScript::kStopped, never->GetState());
    // Mode 2 waits instead. The result is S_OK for a queued run as well, so only the state tells
    // whether it is running yet.
    RunningScript* waits = Start(2, 2);
    EXPECT_EQ(S_OK, last);
    EXPECT_EQ(RunningScript::kQueued, waits->GetState());
    EXPECT_EQ(1u, owner.manager.FindState(4)->queue.size());

    // Release hands the channel to the first queued run.
    current->Stop(0);
    EXPECT_EQ(RunningScript::kRunning, waits->GetState());
    EXPECT_EQ(waits, owner.manager.FindState(4)->current.run);
    waits->Stop(0);
    // With nobody left in the queue, the channel is simply free.
    EXPECT_EQ(nullptr, owner.manager.FindState(4)->current.run);
    for (RunningScript* run : {current, never, waits})
        run->Release();
}

// A shared component's start-up run holds the channel for no object; run again on the same
// running script for an entity, it is that entity's run and finds the entity's channel free.
// Run again for the same object it may not take its own channel over.
TEST_F(RunningScriptTest, aCurrentRunContinuingForAnotherObjectIsAdmitted)
{
    DBScriptChannels* set = Channels();
    List(set, 4, 1, 5, false);
    owner.Know(1);
    RunningScript* run = Start(1, 3, kInvalidEntityInstanceID);
    ASSERT_EQ(RunningScript::kRunning, run->GetState());
    ScriptRunParams params;
    params.mode = 3;
    ScriptRunContext::Holder forEntity;
    ScriptRunContext::Create(forEntity, InstanceID(9), params);
    // The channel's current run is this very run, but held for no object; the change of object is
    // what lets it continue.
    EXPECT_EQ(S_OK, run->Run(1, forEntity, nullptr, false));
    EXPECT_EQ(RunningScript::kRunning, run->GetState());
    EXPECT_EQ(run, owner.manager.FindState(4)->current.run);
    ScriptRunContext::Holder again;
    ScriptRunContext::Create(again, InstanceID(9), params);
    // The object is the same this time, so the run meets its own claim on the channel: equal
    // priority and not interruptable, which is a refusal in mode 3.
    EXPECT_EQ(S_FALSE, run->Run(1, again, nullptr, false));
    run->Release();
}

TEST_F(RunningScriptTest, takeOverRunsTheTransitionFirst)
{
    DBScriptChannels* set = Channels();
    // Script 1 has the lower priority and may be interrupted, which together let script 2, at 9
    // against 5, take the channel.
    List(set, 4, 1, 5, true);
    List(set, 4, 2, 9, false);
    // The first entry has 0 for both scripts and fits any change; the second fits only the change
    // from 1 to 2. The wildcard stands first, so picking the first match would give 0x70.
    set->channels.FindValue(4u)->transitions = {{0, 0, 0x70}, {1, 2, 0x77}};
    owner.Know(1);
    owner.Know(2);
    owner.Know(0x77);
    RunningScript* current = Start(1);
    RunningScript* next = Start(2, 2);
    EXPECT_EQ(RunningScript::kDetached, current->GetState());
    ASSERT_EQ(1u, owner.transitions.size());
    EXPECT_EQ(0x77u, owner.transitions[0]->GetScriptId()) << "the exact transition wins over the wildcard";
    EXPECT_EQ(RunningScript::kQueued, next->GetState()) << "the new run waits for the transition";
    // The transition holds the channel until it ends; its stop is what lets the queued run start.
    owner.transitions[0]->Stop(0);
    EXPECT_EQ(RunningScript::kRunning, next->GetState());
    next->Stop(0);
    current->Release();
    next->Release();
}

TEST_F(RunningScriptTest, runsThatGiveWayAreDropped)
{
    DBScriptChannels* set = Channels();
    List(set, 4, 1, 50, false);
    List(set, 4, 3, 1, false);
    List(set, 4, 5, 5, false);
    for (std::uint32_t id : {1u, 3u, 5u})
        owner.Know(id);
    RunningScript* current = Start(1);
    // Mode 1 queues as well, but only as long as nothing of higher priority is ahead of it.
    RunningScript* givesWay = Start(3, 1);
    EXPECT_EQ(RunningScript::kQueued, givesWay->GetState());
    // Priority 5 goes ahead of the queued priority 1, which makes that mode-1 run give way.
    RunningScript* waits = Start(5, 2);
    EXPECT_EQ(RunningScript::kQueued, waits->GetState());
    EXPECT_EQ(RunningScript::kDetached, givesWay->GetState()) << "a higher priority was filed ahead of it";
    // This run is turned away before it is queued and ends in kStopped, while the one pushed out
    // of the queue ended in kDetached.
    RunningScript* refused = Start(3, 1);
    EXPECT_EQ(RunningScript::kStopped, refused->GetState()) << "it would wait behind a higher priority";

    // After a take-over by the first queued run, queued mode-1 runs stop.
    RunningScript* lateGivesWay = Start(3, 1);
    EXPECT_EQ(RunningScript::kStopped, lateGivesWay->GetState());
    current->Stop(0);
    EXPECT_EQ(RunningScript::kRunning, waits->GetState());
    waits->Stop(0);
    for (RunningScript* run : {current, givesWay, waits, refused, lateGivesWay})
        run->Release();
}

TEST_F(RunningScriptTest, queueOrderWithdrawAndFlush)
{
    DBScriptChannels* set = Channels();
    List(set, 4, 1, 50, false);
    List(set, 4, 5, 5, false);
    List(set, 4, 7, 7, false);
    for (std::uint32_t id : {1u, 5u, 7u})
        owner.Know(id);
    RunningScript* current = Start(1);
    RunningScript* five = Start(5, 2);
    // The same script may wait twice, since the queue holds runs and not script ids.
    RunningScript* otherFive = Start(5, 2);
    RunningScript* seven = Start(7, 2);
    const auto& queue = owner.manager.FindState(4)->queue;
    // The higher priority 7 comes first although it arrived last; the two runs of priority 5 keep
    // the order in which they came.
    ASSERT_EQ(3u, queue.size());
    EXPECT_EQ(seven, queue[0].run);
    EXPECT_EQ(five, queue[1].run);
    EXPECT_EQ(otherFive, queue[2].run);

    // Withdrawing takes out just the run it is given; the other waiting run of script 5 stays.
    EXPECT_TRUE(owner.manager.WithdrawRequest(*otherFive));
    EXPECT_EQ(2u, owner.manager.FindState(4)->queue.size());
    EXPECT_FALSE(owner.manager.WithdrawRequest(*current)) << "the current run only serves the channel";
    // The current run was started with the default mode 3, while those waiting have mode 2, so the
    // channel's mode is that of its current run.
    EXPECT_EQ(3, owner.manager.GetChannelMode(4));

    owner.manager.FlushChannel(4);
    // otherFive is not checked here: it was withdrawn, so the flush no longer reaches it.
    for (RunningScript* run : {current, five, seven})
        EXPECT_EQ(RunningScript::kDetached, run->GetState());
    EXPECT_TRUE(owner.manager.FindState(4)->queue.empty());
    // A flush must not hand the channel on as a normal stop does, so no queued run has become the
    // current one.
    EXPECT_EQ(nullptr, owner.manager.FindState(4)->current.run);
    for (RunningScript* run : {current, five, otherFive, seven})
        run->Release();
}

} // namespace
