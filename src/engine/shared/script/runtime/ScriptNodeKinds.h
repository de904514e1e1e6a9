// Node instance kinds built on ScriptNodeInstance: the timer kind (one timer slot on the
// process-wide queue), the sequence kind (blocks reused through a free list of the kind), the
// while, goto, player-physics, listener and execute kinds, and the kind that holds two timer
// slots; with the instance maker the type registry creates instances through, and the restore
// steps of the kinds whose state is read back.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"


// What reading saved script state gives the instances it restores: the objects that stored
// 8-byte references name, and the graph node being read.
class ScriptStateReadContext {
public:
    virtual ScriptNodeInstance* FindInstance(std::uint64_t reference) = 0;
    virtual ScriptGraphNode* GetGraphNode() = 0;

protected:
    ~ScriptStateReadContext() = default;
};

class TimerNodeInstance : public ScriptNodeInstance, public ScriptTimerOwner {
public:
    TimerNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~TimerNodeInstance() override;

    // Takes the slot (when none is held) and queues it at the due time.
    void ScheduleTimer(double dueTime, std::uint32_t ownerWord = 0);
    // Unqueues and frees the slot; the member becomes the invalid slot. Result 0.
    std::int32_t CancelTimer();
    // Unqueues the slot and keeps it.
    std::int32_t UnqueueTimer();
    // Delivers the queued timer now, again while the callback queues it again, until the
    // instance stops.
    void FireQueuedTimer();
    std::uint32_t GetTimerSlot() const { return m_slot; }

    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // What a fired timer does; the node kinds that run on timers answer it.
    virtual void OnTimer(const ScriptTimerInfo& info);
    std::uint32_t FiredCount() const { return m_fired; }

    // Whether a timer node runs at the rate: never below 0.0002; always when it does not loop
    // forever; a looping one while the context value is above 0.0002 and it has ports.
    static bool IsActive(float rate, bool loopsForever, float contextValue, std::uint32_t portCount);
    // Its duration at the rate: the longer of the node's and the last port's time; a looping
    // node lasts at least 0.1 s, others not below 0.
    static float GetDuration(float duration, float rate, bool loopsForever, const float* lastPortTime);

    std::uint32_t word = 0;
    double startTime = -1.0;
    double stopTime = -1.0;
    std::int32_t index = -1;
    std::uint32_t timerId = 0xFFFFFFFFu;

private:
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
    std::uint32_t m_fired = 0;
};

// Watches a property of an entity, which may be another than the script's; notices about the
// watched entity arrive through its listener interface, whose count is the instance's own.
class WhileNodeInstance : public ScriptNodeInstance {
public:
    WhileNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~WhileNodeInstance() override;

    // Registers the listener with the entity service for the watched entity, unless that is
    // the script's own entity.
    void WatchEntity();
    // Withdraws the listener and the property observer from both entities. Result 0.
    std::int32_t UnwatchEntities();
    // Subscribes to the description's main property and its additional ones on the watched
    // entity, when it exists.
    void WatchProperties();
    const void* GetListenerInterface() const override { return &m_listener; }
    EntityLifecycleObserver* GetListener() { return &m_listener; }
    // A stopped watcher leaves its target's script component and watches nothing more.
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

    InstanceID watchedEntity = kInvalidEntityInstanceID;
    ScriptNodeGroup group;

private:
    class Listener final : public EntityLifecycleObserver {
    public:
        explicit Listener(WhileNodeInstance& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return static_cast<std::uint32_t>(m_owner.AddRef()); }
        std::uint32_t Release() override { return static_cast<std::uint32_t>(m_owner.Release()); }
        void OnEntityConstructed(WorldEntity*, std::int32_t) override {}
        void OnEntityDestroyed(WorldEntity*, std::int32_t) override {}

    private:
        WhileNodeInstance& m_owner;
    };
    Listener m_listener{*this};
};

// The distance, heading and raycast checks: activation resolves the target (and, for the
// heading and raycast checks, the source), runs the first check at once and, for a Persistent
// description, schedules the instance so that the check repeats.
class CheckNodeInstance : public ScriptNodeInstance {
public:
    CheckNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, bool needsSource)
        : ScriptNodeInstance(run, node), m_needsSource(needsSource)
    {
    }
    // 0, or E_FAIL when the target (or a needed source) cannot be had.
    HRESULT Activate();
    // The check with the time elapsed since the last one; the check nodes give their own.
    virtual void RunCheck(double elapsed);

    InstanceID target = kInvalidEntityInstanceID;
    InstanceID source = kInvalidEntityInstanceID;

private:
    bool m_needsSource;
};

// The heading and raycast checks ask for their target's position at most once a game second,
// one request at a time.
class PositionCheckNodeInstance : public CheckNodeInstance {
public:
    enum class Request { Heading, Raycast };
    PositionCheckNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, Request kind)
        : CheckNodeInstance(run, node, true), m_kind(kind)
    {
    }
    // Makes a position request for the target (at the instance's time when the description is
    // Synchronized, else now) and hands it to the request submitter; nothing while one is
    // pending or within 1.0 of the last.
    void RequestPosition(double gameTime);
    // The answer arrived.
    void OnPositionAnswered() { pending = false; }

    bool pending = false;
    double lastRequest = -1.0;
    std::uint32_t requestsMade = 0;

private:
    Request m_kind;
};

// Where position requests go: they are bound to their target entity and the run's entity
// and delivered when the entity exists (the script requests install it). The request is the
// callee's to keep (AddRef) or drop.
using ScriptPositionRequestSubmitter = void (*)(ScriptStateObject* request, InstanceID target, InstanceID runEntity);
void SetScriptPositionRequestSubmitter(ScriptPositionRequestSubmitter submitter);
bool HasScriptPositionRequestSubmitter() noexcept;

// The companion of one port of a running instance: the instances entered through the port,
// the groups leaving and entering on a transition, and the port's value.
class PortRunState {
public:
    explicit PortRunState(ScriptNodeInstance* owner, std::uint32_t word = 0) : interfaceWord(word), m_owner(owner) {}
    virtual ~PortRunState() = default;
    PortRunState(const PortRunState&) = delete;
    PortRunState& operator=(const PortRunState&) = delete;

    // Evaluates the port again when the owner's description asks for it. Result 0.
    std::int32_t Touch();
    // The index of the last child not stopped, or -1; when every child is stopped the owner
    // is unscheduled.
    std::int32_t FindLastLiveChild();
    // When the owner's description is Persistent and the entering group runs, it takes the
    // owner's intensity. Result 0.
    std::int32_t Refresh();
    // The transition's cross-fade at the owner's current time.
    void CrossFade(double start, double end);
    // The port's own evaluation; the node kinds give it.
    virtual void Reevaluate() {}

    ScriptNodeInstance* GetOwner() const { return m_owner; }
    std::uint32_t interfaceWord;
    PropertyValue value;
    Buffer<ScriptNodeInstance*> children;
    ScriptNodeGroup leaving;
    ScriptNodeGroup entering;
    std::uint32_t id = 0xFFFFFFFFu;
    std::int32_t index = -1;

private:
    ScriptNodeInstance* m_owner;
};

// What a property-check instance hands the changes of its properties to.
class ScriptPropertyChangeHandler {
public:
    virtual ~ScriptPropertyChangeHandler() = default;
    virtual void OnNotice(const PropertyValue& value, std::uint32_t flag) = 0;
    virtual void Update(double time) = 0;
    virtual std::int32_t SetIntensity(float intensity) = 0;
    virtual void Stop(std::int32_t& result, std::uint32_t reason) = 0;
};

// The instance kind of the property-check, when and switch nodes: a Persistent description
// listens to its properties on the run's entity and hands their changes to its handler.
class PropertyCheckNodeInstance : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;

    // Collects the ids to listen to (none for a script-local property or a description that
    // is not Persistent) and subscribes to them on the run's entity.
    void Start();
    // A change on the run's entity of a collected property reaches the handler unless the
    // instance stopped.
    void OnPropertyNotice(void* entity, const PropertyValue& value);
    void Update(double time) override;
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    std::int32_t PropagateIntensity() override;

    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyNotice(owner, value); }
    void OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override
    {
        OnPropertyNotice(owner, newValue);
    }

    // Owned; null at construction.
    std::unique_ptr<ScriptPropertyChangeHandler> handler;
    const Buffer<std::uint32_t>& GetListenedIds() const { return m_listened; }

private:
    bool IsPersistent() const;
    Buffer<std::uint32_t> m_listened;
};

class GotoNodeInstance : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
};

// Holds the movement controller its activation adds to the run's entity (0 until then).
class PlayerPhysicsNodeInstance : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    // Unless the reason keeps the changes, the run's entity's movement controllers drop the
    // held one; E_UNEXPECTED when the entity is gone.
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    // The base state, then the controller's id (4 bytes).
    void Serialize(Archive& archive) override;
    // The controller ended on its own: the instance is done and stops unless work is pending.
    void FinishWithController();
    bool IsFinished() const { return m_finished; }
    std::uint32_t controllerId = 0;

private:
    bool m_finished = false;
};

class ListenerNodeInstance : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    // The subscription state.
    std::uint32_t subscription[4] = {0, 0, 0, 0};
};

// Made with a run context of its own, as plain instances are.
class ExecuteNodeInstance : public ScriptNodeInstance {
public:
    ExecuteNodeInstance() = default;
    InstanceID target = kInvalidEntityInstanceID;
    std::uint8_t pending = 0;
    std::uint32_t words[2] = {0, 0};
    Buffer<void*> calls;
    std::uint32_t callWord = 0;
    std::uint8_t waiting = 0;
    std::uint32_t moreWords[2] = {0, 0};
    Buffer<void*> results;
    std::uint32_t resultWord = 0;
};

// A kind that holds two timer slots on the process-wide queue and frees both when cancelled.
class TwoTimerNodeInstance : public ScriptNodeInstance, public ScriptTimerOwner {
public:
    static constexpr std::uint32_t kLinkOptionSkip = 0x2;
    struct Link {
        std::uint64_t reference = 0;
        std::uint32_t options = 0;
        ScriptNodeInstance* resolved = nullptr;
    };

    TwoTimerNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
        : ScriptNodeInstance(run, node)
    {
    }
    ~TwoTimerNodeInstance() override { CancelTimers(); }

    // Frees both slots and forgets them. Result 0.
    std::int32_t CancelTimers();
    // After its state was read: the graph node and the links come from the context, the
    // three ports from their stored positions; the first timer is taken when the third port
    // exists, the second when a link without option bit 2 remains.
    void RestoreAfterRead(ScriptStateReadContext& context);
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    std::uint32_t GetFirstSlot() const { return m_slots[0]; }
    std::uint32_t GetSecondSlot() const { return m_slots[1]; }

    std::uint32_t portPositions[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    ScriptGraphPort* ports[3] = {nullptr, nullptr, nullptr};
    double times[2] = {0.0, 0.0};
    Buffer<Link> links[2];
    ScriptRef<ScriptGraphNode> restoredGraph;

private:
    std::uint32_t m_slots[2] = {kInvalidScriptTimerSlot, kInvalidScriptTimerSlot};
};

// The timed callbacks a running script host scheduled on the process-wide queue, and the
// records it keeps by 8-byte object id.
class ScriptHostCallbacks : public ScriptTimerOwner {
public:
    using Callback = void (*)(void* host, std::uint32_t payload, const ScriptTimerInfo& info);
    ScriptHostCallbacks(void* host, Callback callback) : m_host(host), m_callback(callback) {}
    ~ScriptHostCallbacks() { CancelCallbacks(); }

    std::uint32_t ScheduleCallback(double dueTime, std::uint32_t ownerWord, std::uint32_t payload);
    void CancelCallbacks();
    std::size_t PendingCount() const { return m_callbacks.size(); }

    // A record filed by the 8-byte id of the object it is about.
    struct Record {
        std::uint64_t objectId = 0;
    };
    // Gives the record the id and files it; nothing when a record has the id already.
    void AddRecord(Record* record, std::uint64_t objectId);
    void RemoveRecord(const Record* record);
    Record* FindRecord(std::uint64_t objectId) const;

    void OnScriptTimer(const ScriptTimerInfo& info) override;

private:
    void* m_host;
    Callback m_callback;
    std::map<std::uint32_t, std::uint32_t> m_callbacks;
    std::map<std::uint64_t, Record*> m_records;
};

// Makes plain instances and the kinds of the types below; the other kinds come with their
// node classes.
bool MakeScriptNodeInstance(std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out);
// Installs MakeScriptNodeInstance with the type registry and the restore dispatcher, and records the
// main thread.
void InstallScriptNodeRuntime();

inline constexpr std::uint32_t kExecuteNodeType = 4;
inline constexpr std::uint32_t kSequenceNodeType = 6;
inline constexpr std::uint32_t kListenerNodeType = 31;
inline constexpr std::uint32_t kPlayerPhysicsNodeType = 47;
inline constexpr std::uint32_t kWhileNodeType = 50;
inline constexpr std::uint32_t kGotoNodeType = 61;
inline constexpr std::uint32_t kTimerNodeType = 65;

// Node types built above the run-time make their own instance class when saved state is
// read; the maker asks these first. False for a null factory.
using ScriptNodeInstanceFactory = ScriptNodeInstance* (*)(const ScriptRunContext::Holder& run,
                                                          const ScriptNodeContext& node);
bool SetScriptNodeInstanceFactory(std::uint32_t typeId, ScriptNodeInstanceFactory factory);
// Takes a type's factory back, so the run-time's own kind answers for it again (a unit that
// goes away); the factory taken, or null.
ScriptNodeInstanceFactory TakeScriptNodeInstanceFactory(std::uint32_t typeId);
