// One run of one script on one object. The object's script component makes it, hands it a
// script id, a run context and optionally a completion listener, and asks it to run; the run
// asks the object's channel manager whether it may start now, later or not at all, starts the
// script's roots, keeps itself updated each frame while it waits for something, and at the end
// releases its channel and tells its owner and listener.
//
// Runs are recycled: the last release puts the block on a process-wide free list
// (RunningScript::Create takes blocks from it before allocating). Main thread only; the
// channel decision may stop other runs and this one, so states are looked at again after it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/container/BitSet.h"
#include "core/container/HashMap.h"
#include "core/object/RefCounted.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptRef.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "platform/base/Result.h"

class Archive;
class MergedScriptRecord;
class RunningScript;
class ScriptChannelManager;

// What a run needs of the script component that owns it.
class RunningScriptOwner {
public:
    // The script's merged record (a reference for the caller), or null.
    virtual MergedScriptRecord* FindScriptDefinition(std::uint32_t scriptId) = 0;
    virtual ScriptChannelManager* GetChannelManager() = 0;
    // The script clock's current time.
    virtual double GetScriptTime() = 0;
    // The timer the owner gives a run for its owner-timer flag (run flag 0x20): a queue of its
    // own, or null for the default timer service.
    virtual const ScriptGameClock* GetScriptTimer(bool ownerTimerFlag) const
    {
        (void)ownerTimerFlag;
        return nullptr;
    }
    // The time a delayed stop counts from (the entity's time base).
    virtual double GetStopTimeBase() { return GetScriptTime(); }
    virtual void OnRunStarted(RunningScript* run) = 0;
    // The run entered the running state (admitted at once, or taken from its channel's queue),
    // before its roots start.
    virtual void OnRunRunning(RunningScript* run) { (void)run; }
    virtual void OnRunEnded(RunningScript* run) = 0;
    virtual void RegisterForUpdates(RunningScript* run) = 0;
    virtual void UnregisterFromUpdates(RunningScript* run) = 0;
    // Stops every run of the script through the component (channel transitions).
    virtual void StopScriptRuns(std::uint32_t scriptId) = 0;
    // Starts a transition script on the same object (the component files it); null when it
    // could not start.
    virtual RunningScript* StartTransitionScript(std::uint32_t scriptId, const ScriptRunContext::Holder& run) = 0;

protected:
    ~RunningScriptOwner() = default;
};

// The entries a tree entry links to besides its ports' children (null when none); walks in
// tree order visit them after the children.
const std::vector<ScriptTreeNode*>* LinkedScriptEntries(const ScriptTreeNode& entry);

// Told once when a run ends (not for stop reason 2).
class RunningScriptListener {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void OnRunDone(RunningScript* run, std::uint32_t scriptId, std::uint32_t reason, bool prevented) = 0;
    // A set-result node of the run gave it this result; the run goes on.
    virtual void OnRunResult(RunningScript* run, std::uint32_t result)
    {
        (void)run;
        (void)result;
    }

protected:
    ~RunningScriptListener() = default;
};

// Something a run updates every frame while it holds it.
class RunningScriptTicker : public SimpleRefCounted {
public:
    virtual void Tick(double time) = 0;
};

// A saved record a run keeps per id: the data id of the table it came from and the script
// records read with it.
struct RunningScriptSavedEntry {
    DID table = InvalidDID;
    DBScriptChannels::ScriptMap scripts{23};
};
using RunningScriptSavedMap = HashTable<HashMapNode<std::uint32_t, RunningScriptSavedEntry>>;

class RunningScript final : public ScriptNodeHost, public ScriptRootRunOwner, public ScriptTimerOwner {
public:
    // The run's states. A run that Stop ends passes through 4 (stopping) to 6 (detached: its
    // owner, channel and definition let go), where a later Stop answers 1 and does nothing, as
    // a stopped host's does; 5 (stopped) is the run its channel turned away before it started,
    // which Stop also leaves alone but for instances an earlier start still holds. Where the
    // stopping rules name state 5 for a stopped run, this run is in 6.
    enum State : std::uint32_t {
        kCreated = 1,
        kRunning = 2,
        kQueued = 3,
        kStopping = 4,
        kStopped = 5,
        kDetached = 6,
    };
    enum Flags : std::uint32_t {
        kHold = 0x1,
        kOwnerTold = 0x2,
        kHoldBoth = 0x4,
        kStoppingInstances = 0x8,
        kSavedStatesPending = 0x10,
        kStopRequested = 0x20,
        kEnded = 0x40,
        kRegistered = 0x80,
        kExecuteWhenLoaded = 0x100,
        kWaitingForStart = 0x200,
        kWaitingForSlot = 0x400,
        kCounted = 0x800,
        kImmediate = 0x1000,
        kInUpdate = 0x2000,
        kLoadPending = 0x4000,
    };
    // Trigger codes of the timers a run schedules.
    static constexpr std::int32_t kTriggerStart = -256;
    static constexpr std::int32_t kTriggerStop = -255;
    static constexpr std::int32_t kTriggerApplyStates = -254;
    static constexpr std::uint32_t kReasonNoListener = 2;

    // A run from the free list (or new), count 1; null when memory runs out.
    static RunningScript* Create(RunningScriptOwner* owner, std::uint32_t key);
    // Blocks handed out and blocks newly allocated, for the pool's users and tests.
    static std::uint64_t PoolAllocations();
    static std::uint32_t PoolFreeBlocks();
    // Frees the free list (exit, tests).
    static void DrainPool();

    std::int32_t AddRef() override { return ++m_refCount; }
    std::int32_t Release() override;

    // 0 started or queued, 1 not started now (no definition, waiting, prevented), E_FAIL
    // without an owner.
    HRESULT Run(std::uint32_t scriptId, const ScriptRunContext::Holder& context, RunningScriptListener* listener,
                bool immediate);
    HRESULT Execute();
    // A run that takes over node states saved elsewhere (one bit per tree entry in walk
    // order: roots in order, below each entry the children of its ports, then its linked
    // entries): the states are
    // re-attached to the second root list when the roots start. 1 without a definition,
    // E_FAIL without an owner.
    HRESULT RunWithSavedState(std::uint32_t scriptId, const ScriptRunContext::Holder& context, const BitSet& states);
    // Applies saved node states to a running run: entries whose bit is set and that have no
    // instance are started, instances whose bit is clear are stopped. A run not yet running
    // keeps the states for its start. E_FAIL without an owner.
    HRESULT ApplySavedState(const BitSet& states);
    // As ApplySavedState, but not for a run on the local player (1); states due later than
    // now (the clock plus the offset) wait for a -254 trigger (1).
    HRESULT ApplySavedStateAt(const BitSet& states, double offset);
    // A run read with its entity is given back to its owner: the owner and the definition
    // are found again, the restored node instances are bound to their tree entries again and
    // the update registration refreshed. The number of instances bound.
    std::uint32_t Reattach(RunningScriptOwner* owner);
    bool HasSavedStates() const noexcept { return m_hasSavedStates; }
    // The reason of the last stop (0 before one).
    std::uint32_t GetStopReason() const noexcept { return m_stopReason; }
    // Whether further updates are wanted.
    bool Update(double time);
    void SetHold(bool on);
    // 0 stopped, 1 nothing to do or deferred (inside the run's own update).
    std::int32_t Stop(std::uint32_t reason);
    // Stops now, or at the stop time base plus the delay when that lies ahead of the timer
    // queue (1: scheduled).
    std::int32_t StopAfter(bool immediate, double delay);
    void StopInstancesOnEntity(InstanceID entity);
    // The run's intensity; while the run is running it is passed down to every active
    // instance the filter accepts (null: every one). 0, or E_FAIL when an instance could not
    // take it. A stop asked for meanwhile waits for the run's next update.
    using InstanceFilter = bool (*)(const ScriptNodeInstance& instance);
    HRESULT SetIntensity(float intensity, InstanceFilter accepts = nullptr);
    // A server's start time for a run it announced again; the run keeps going.
    HRESULT Resynchronise(double serverStartTime, double startTime);
    // Keeps the object alive until the run's next update.
    void QueueForNextFrame(SimpleRefCounted* object);
    void AddTicker(RunningScriptTicker* ticker);
    void RemoveTicker(RunningScriptTicker* ticker);
    // The definition's data finished loading.
    void OnLoaded();
    // A load of the definition is out (the owner's loader cancels it through the handle).
    void SetLoadPending(std::uint32_t handle);

    // 1, 3 or 4 at the trigger time (-256, -255, -254); the timer slot, or
    // kInvalidScriptTimerSlot when none could be taken.
    std::uint32_t ScheduleTrigger(std::int32_t code, double time);
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    // ScriptNodeHost.
    void RegisterInstance(ScriptNodeInstance* instance) override;
    // An instance that wants updating every frame (a persistent check, a playing animation) is
    // held and given the time at each update of the run, after the tickers, until it is
    // unscheduled or stops.
    void Schedule(ScriptNodeInstance* instance) override;
    void Unschedule(ScriptNodeInstance* instance) override;
    void ReleaseClaim(std::uint32_t) override {}
    void OnInstanceStopped(std::int32_t& result, ScriptNodeInstance* instance, std::uint32_t reason) override;
    void OnInstanceDestroyed(ScriptNodeInstance* instance) override;
    std::uint32_t GetRunningScriptId() const override { return m_scriptId; }
    // A run's instances read its timer service: the timer its owner gives for the flag, else
    // the default one.
    bool RunsOnSynchronisedTime() const override { return true; }
    const ScriptGameClock* GetOwnerTimer(bool ownerTimerFlag) const override
    {
        return m_owner != nullptr ? m_owner->GetScriptTimer(ownerTimerFlag) : nullptr;
    }
    bool RunsImmediately() const override { return (m_flags & kImmediate) != 0; }
    // Stores the result and tells the run's listener, which reports it to whoever started the
    // run.
    bool SetScriptResult(std::uint32_t result, std::uint32_t second) override;
    // The result a set-result node gave last (0: none).
    std::uint32_t GetScriptResult() const noexcept { return m_result; }

    // ScriptRootRunOwner.
    ScriptNodeHost* GetHost() override { return this; }
    bool IsSharedObject() const override { return false; }
    SharedObjectRunNames GetSharedObjectNames() const override { return {}; }
    void AddRootInstance(ScriptNodeInstance* instance) override;

    std::uint32_t GetKey() const noexcept { return m_key; }
    std::uint32_t GetScriptId() const noexcept { return m_scriptId; }
    std::uint32_t GetState() const noexcept { return m_state; }
    std::uint32_t GetFlags() const noexcept { return m_flags; }
    std::uint64_t GetStartStamp() const noexcept { return m_startStamp; }
    bool IsActive() const noexcept { return m_state == kRunning || m_state == kQueued || m_state == kCreated; }
    bool IsStopping() const noexcept { return m_state == kStopping; }
    RunningScriptOwner* GetOwner() const noexcept { return m_owner; }
    const ScriptRunContext::Holder& GetContext() const noexcept { return m_context; }
    InstanceID GetObject() const;
    std::uint32_t ActiveInstanceCount() const noexcept { return static_cast<std::uint32_t>(m_instances.size()); }
    // The active node instance of the run with that number (the first word of its key), a
    // root or one under another.
    ScriptNodeInstance* FindInstance(std::uint32_t number) const;
    std::uint32_t TickerCount() const noexcept { return static_cast<std::uint32_t>(m_tickers.size()); }
    std::uint32_t ScheduledCount() const noexcept { return static_cast<std::uint32_t>(m_scheduled.size()); }
    std::uint32_t PendingTriggers() const noexcept { return static_cast<std::uint32_t>(m_triggers.size()); }
    MergedScriptRecord* GetDefinition() const noexcept { return m_definition; }
    // Starts the roots (state 2); called by admission and when a queued run is granted.
    HRESULT StartRoots();

    // The saved form: the start stamp, the key, the listener status, the script id, an empty
    // name, the run context (shared through the archive's table), the listener (which cannot
    // be saved: a run with one records E_FAIL), the active instances after their node type
    // numbers, the saved records, the load handle, the state byte (1 to 6) and the flag word.
    // A read clears the counted flag: the restored run is not counted in any definition yet.
    void Serialize(Archive& archive);
    RunningScriptSavedMap& GetSavedEntries() noexcept { return m_saved; }

    // The program-wide stamp runs take when they start.
    static void SetStampSource(std::uint64_t (*source)());

private:
    RunningScript(RunningScriptOwner* owner, std::uint32_t key);
    ~RunningScript();

    void UpdateRegistration();
    // Lets go of the scheduled instances still held (the run has stopped or goes).
    void ReleaseScheduled();
    // Whether tickers or scheduled instances want the run's updates.
    bool HasTickers() const noexcept { return !m_tickers.empty() || !m_scheduled.empty(); }
    void CancelLoad();
    void StopAllInstances(std::uint32_t reason);
    void Uncount();
    void CancelTriggers();
    void TellOwnerEnded();
    void ReattachEntry(ScriptTreeNode& entry, ScriptNodeInstance* parent, const BitSet& states, std::uint32_t& bit,
                       ScriptRunContext::Holder& run, bool resume, std::uint32_t depth);
    // Names every instance's tree entry for the saved form: the script id and the entry's
    // number in walk order over the script's root lists.
    void StampSavedEntries();
    // Gives restored instances whose saved name matches this script their tree entries; the
    // number bound.
    std::uint32_t BindRestoredInstances();
    void ReattachRoots(const BitSet& states, bool resume);

    std::int32_t m_refCount = 1;
    std::uint64_t m_startStamp = ~0ull;
    std::uint32_t m_key;
    std::uint32_t m_scriptId = 0;
    std::uint32_t m_result = 0;
    std::uint32_t m_resultSecond = 0;
    RunningScriptOwner* m_owner;
    ScriptRunContext::Holder m_context;
    RunningScriptListener* m_listener = nullptr;
    std::int32_t m_listenerStatus = 0;
    MergedScriptRecord* m_definition = nullptr;
    std::vector<ScriptNodeInstance*> m_instances;
    std::vector<RunningScriptTicker*> m_tickers;
    std::vector<ScriptNodeInstance*> m_scheduled;
    std::vector<SimpleRefCounted*> m_deferred;
    std::uint32_t m_state = kCreated;
    std::uint32_t m_flags = 0;
    std::uint32_t m_loadHandle = 0;
    // Timer slot -> trigger code, and the node states a -254 trigger carries.
    std::map<std::uint32_t, std::int32_t> m_triggers;
    std::map<std::uint32_t, BitSet> m_triggerStates;
    BitSet m_savedStates;
    bool m_hasSavedStates = false;
    std::uint32_t m_stopReason = 0;
    RunningScriptSavedMap m_saved{23};
    // The handle number the next registered instance takes.
    std::uint32_t m_nextInstance = 1;
};
