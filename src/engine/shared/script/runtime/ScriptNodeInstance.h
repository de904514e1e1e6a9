// The run-time object of one node of a running script. A host (the running script) makes
// the instances of a run from their graph nodes; an instance watches properties of the
// entity the script runs on, owns its child instances and is stopped exactly once. Stopping
// does not free it: it lives while references remain (its host, its parent, groups).
//
// Everything here runs on the main thread; the counts are plain.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/object/RefCounted.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptRef.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

class Archive;
class WorldEntity;
class ScriptGameClock;
class ScriptNodeInstance;
class ScriptPropertyRef;

// The running script as its instances see it.
class ScriptNodeHost {
public:
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual void RegisterInstance(ScriptNodeInstance* instance) = 0;
    virtual void Schedule(ScriptNodeInstance* instance) = 0;
    virtual void Unschedule(ScriptNodeInstance* instance) = 0;
    virtual void ReleaseClaim(std::uint32_t count) = 0;
    virtual void OnInstanceStopped(std::int32_t& result, ScriptNodeInstance* instance, std::uint32_t reason) = 0;
    virtual void OnInstanceDestroyed(ScriptNodeInstance* instance) = 0;
    // Whether the script runs on synchronised game time (its timer service) rather than the
    // local clock.
    virtual bool RunsOnSynchronisedTime() const { return false; }
    // The timer the running script's owner gives for the run's owner-timer flag (run flag
    // 0x20), or null for the default timer service: a host without an owner, an owner without
    // a queue of its own, or the flag clear.
    virtual const ScriptGameClock* GetOwnerTimer(bool ownerTimerFlag) const
    {
        (void)ownerTimerFlag;
        return nullptr;
    }
    // The script id the trace names the run by (0: none).
    virtual std::uint32_t GetRunningScriptId() const { return 0; }
    // Whether the run was asked to start at once (its nodes skip what eases them in).
    virtual bool RunsImmediately() const { return false; }
    // A set-result node hands the script its result (both words); false for a host that
    // keeps none.
    virtual bool SetScriptResult(std::uint32_t result, std::uint32_t second)
    {
        (void)result;
        (void)second;
        return false;
    }

protected:
    ~ScriptNodeHost() = default;
};

class ScriptStopListener : public SimpleRefCounted {
public:
    virtual void OnNodeStopped(ScriptNodeInstance* instance, std::uint32_t reason) = 0;
    // The instance a child is being started under, when the listener is its parent's.
    virtual ScriptNodeInstance* GetListeningParent() const { return nullptr; }
};

// The graph-side context an instance is made in. Copies take the listener, the word, the
// graph node, the host, the flag and the tree node; the two words after the word are the
// copy's own.
class ScriptNodeContext {
public:
    static constexpr std::uint32_t kInvalidDataId = 0;

    ScriptNodeContext() = default;
    ScriptNodeContext(ScriptStopListener* listener, std::uint32_t word, ScriptGraphNode* graphNode,
                      ScriptNodeHost* host);
    ScriptNodeContext(const ScriptNodeContext& other);
    ScriptNodeContext& operator=(const ScriptNodeContext& other);
    ~ScriptNodeContext();

    ScriptRef<ScriptStopListener> listener;
    std::uint32_t word = 0;
    std::uint32_t ownDataId = kInvalidDataId;
    std::uint32_t ownWord = 0xFFFFFFFFu;
    ScriptRef<ScriptGraphNode> graphNode;
    ScriptNodeHost* host = nullptr;
    std::uint8_t flag = 0;
    // A node started from a script tree: the tree node (held; the script layer knows its
    // type) and its definition, which the tree node keeps alive.
    ScriptRef<SimpleRefCounted> treeNode;
    ScriptNodeDefinition* definition = nullptr;

    ScriptNodeDefinition* GetDescription() const { return graphNode ? graphNode->GetDescription() : definition; }
    // Takes a reference to the new host and gives up the old one.
    void SetHost(ScriptNodeHost* newHost);
};

class ScriptNodeInstance;
class WorldEntity;

// A change an instance makes to an entity's properties, as a command bound to the instance's
// id pair, its run context and its node context, so that it can be applied after the instance
// is gone. The kinds that write properties give their own Apply.
class ScriptPropertyCommand {
public:
    explicit ScriptPropertyCommand(const ScriptNodeInstance& instance);
    ScriptPropertyCommand(const ScriptPropertyCommand&) = delete;
    ScriptPropertyCommand& operator=(const ScriptPropertyCommand&) = delete;
    virtual ~ScriptPropertyCommand() = default;

    // Nothing in the base.
    virtual void Apply(WorldEntity* entity);

    std::uint32_t instanceId;
    std::uint32_t instanceWord;
    ScriptRef<ScriptRunContext> run;
    ScriptNodeContext node;
    // The run context's entity when made.
    InstanceID runEntity;
};

// Reverts what an instance changed on one entity; handed to the restore dispatcher.
class ScriptRestoreCommand : public ScriptPropertyCommand {
public:
    ScriptRestoreCommand(const ScriptNodeInstance& instance, InstanceID changed)
        : ScriptPropertyCommand(instance), entity(changed)
    {
    }
    InstanceID entity;
};
// Runs restore commands (the property layer installs it); without one they are dropped.
using ScriptRestoreDispatcher = void (*)(std::unique_ptr<ScriptRestoreCommand> command, InstanceID entity,
                                         InstanceID runEntity);
void SetScriptRestoreDispatcher(ScriptRestoreDispatcher dispatcher);
bool HasScriptRestoreDispatcher();
ScriptRestoreDispatcher GetScriptRestoreDispatcher();
// The client's dispatcher: the command is applied at once to the changed entity, when it exists.
void ApplyScriptRestore(std::unique_ptr<ScriptRestoreCommand> command, InstanceID entity, InstanceID runEntity);

// A game clock as the node instances read it.
class ScriptGameClock {
public:
    virtual double GetCurrentTime() const = 0;

protected:
    ~ScriptGameClock() = default;
};
// The clocks a node reads: the local one, and the default timer service of runs on synchronised
// time. By default the local clock is the global game clock and the timer service the
// process-wide script timer queue; a null one given here puts its default back (tests install
// their own).
void SetScriptGameClocks(const ScriptGameClock* local, const ScriptGameClock* timerService);
// Whether both clocks are their defaults.
bool ScriptGameClocksAreDefault();
// Run flag 0x20: the run reads the timer its running script's owner gives.
inline constexpr std::uint32_t kRunFlagOwnerTimer = 0x20;
// The clock a node of this context reads on this run (an instance's GetClock, for nodes
// that leave no instance): the local clock unless the host runs on synchronised time; then the
// timer its owner gives for run flag 0x20, else the default timer service.
const ScriptGameClock& GetScriptNodeClock(const ScriptNodeContext& node, const ScriptRunContext* run);
// The entities the node's first port of the type names, for a node that has no instance yet:
// false without such a port; an evaluation that fails leaves the list empty.
bool ResolveScriptNodePortTargets(ScriptRunContext* run, const ScriptNodeContext& node, std::uint32_t portType,
                                  Buffer<InstanceID>& out);

// The entity script component of a target entity, as far as a node instance withdraws from it:
// it clears the registration entries that hold the listener and queues their keys for removal.
class ScriptComponentRegistrations {
public:
    virtual void WithdrawListener(const void* listener) = 0;

protected:
    ~ScriptComponentRegistrations() = default;
};

class ScriptNodeInstance : public SimpleRefCounted, public PropertyObserver {
public:
    enum Flags : std::uint8_t {
        kStopRequested = 1,
        kStopped = 2,
        kScheduled = 4,
        kHoldsClaim = 8,
        kHasRunContext = 16,
    };
    static constexpr std::uint32_t kReasonStop = 0;
    static constexpr std::uint32_t kReasonKeepChanges = 2;

    // A run context of its own (default parameters, no entity), no graph node, no host.
    ScriptNodeInstance();
    // Registers with the host and subscribes to the description's watched properties.
    ScriptNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~ScriptNodeInstance() override;

    // Runs the stop protocol once; *result is 1 always.
    std::int32_t* Stop(std::int32_t* result, std::uint32_t reason);
    void StopChildren(std::uint32_t reason);

    virtual bool AddChild(ScriptNodeInstance* child);
    virtual void RemoveChild(ScriptNodeInstance* child, std::uint32_t reason);
    virtual bool HasChildFor(const ScriptNodeDefinition* description) const;
    virtual void OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason);
    virtual void OnStop(std::int32_t& result, std::uint32_t reason);
    virtual std::int32_t PropagateIntensity();
    // New commands bound to this instance (null when memory runs out).
    virtual std::unique_ptr<ScriptPropertyCommand> CreatePropertyCommand();
    virtual std::unique_ptr<ScriptRestoreCommand> CreateRestoreCommand(InstanceID entity);
    // The kinds' own answers to property notices, and to a change of the definition that a
    // driving property made.
    virtual void OnWatchedPropertyAdded(void* owner, const PropertyValue& value);
    virtual void OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue);
    virtual void OnWatchedPropertyRemoved(void* owner, const PropertyValue& value);
    virtual void OnDefinitionChanged() {}

    // The script's intensity below the parent's: false when propagation failed.
    bool SetIntensity(float parentIntensity);

    // The clock the instance reads: a synchronised game clock when the host runs on
    // synchronised time (bit 5 of the run flags picks which), else the local one.
    const ScriptGameClock& GetClock() const;
    double GetTime() const { return GetClock().GetCurrentTime(); }

    // The interface through which other objects call this instance back (null for kinds
    // without one).
    virtual const void* GetListenerInterface() const { return nullptr; }
    // Withdraws that interface from the script component of the cached target entity.
    void DetachFromTargetScriptComponent();

    // Hands the instance to the host's Schedule unless it is scheduled already (flag 4), and
    // the counterpart. A scheduled instance is given the time of each update of its run.
    void Schedule();
    void Unschedule();
    // The per-frame step of a scheduled instance; nothing by default.
    virtual void Update(double time) { (void)time; }

    // Target resolution.
    InstanceID GetTargetEntityId();
    InstanceID GetCachedTargetEntityId();
    InstanceID GetRunOnEntityId();

    // The ports of the graph node's flow transitions (type 6), sorted by their kind's key.
    void CollectFlowPorts();
    const Buffer<ScriptPort*>& GetFlowPorts() const { return m_flowPorts; }

    // Entities put back when the instance stops (unless the reason keeps the changes).
    bool AddRestoreId(InstanceID id);
    bool RemoveRestoreId(InstanceID id);
    const Buffer<InstanceID>* GetRestoreList() const { return m_restore.get(); }

    // An entity asked for something (a request bound to it) is a pending target: it joins the
    // restore list, so a stop asked for waits until it answered. Once the answer is in, the
    // target leaves the list, and a stop asked for meanwhile happens when nothing else keeps it.
    bool AddPendingTarget(InstanceID id) { return AddRestoreId(id); }
    bool RemovePendingTarget(InstanceID id);
    // Adds the pending target and binds the request to it and to the run's entity. The capture
    // runs at once when the entity is on this client (true); otherwise the request waits for it.
    bool BindRequest(InstanceID target, ScriptPropertyRef& request);

    // Objects the instance still waits on (a request posted to them); the invalid id is not
    // added. An instance with outstanding objects or with changes to put back has pending
    // work, and a finished parent does not end while it has.
    bool AddOutstandingObject(InstanceID id);
    bool RemoveOutstandingObject(InstanceID id);
    std::uint32_t OutstandingObjectCount() const { return m_outstanding ? m_outstanding->Count() : 0; }
    bool HasPendingWork() const { return OutstandingObjectCount() != 0 || m_restore != nullptr; }

    // A restored instance gets its tree entry back: the run it belongs to, the tree node and
    // its definition. It then watches the definition's driving properties as a started one
    // does. Nothing happens for an instance that already has a description.
    bool BindTreeEntry(ScriptNodeHost* host, SimpleRefCounted* treeNode, ScriptNodeDefinition* definition);
    // A restored instance is told nobody of its end until its parent listens again: the
    // listener is taken only by an instance that has none and has not stopped.
    bool SetStopListenerIfNone(ScriptStopListener* listener);
    // A restored instance that got its entry back picks up where its saved state left it
    // (a timer arms its next event); nothing by default.
    virtual void OnTreeEntryBound() {}
    // Stamps the saved form's name of the tree entry (a data id and a word; data id 0: none).
    void SetSavedEntry(std::uint32_t dataId, std::uint32_t word)
    {
        m_node.ownDataId = dataId;
        m_node.ownWord = word;
    }

    // A stop asked from outside (a message, an instance reference): the sender's entity no
    // longer needs putting back; the instance stops at once unless children, entities to put
    // back or objects it waits on keep it, and otherwise stops when they are done. Entities not
    // on this client cannot answer here and keep nothing. False when it was stopped.
    bool RequestStop(InstanceID sender);

    // Answers requested from outside reach the kinds that wait for them: the value a property
    // reference captured, a run with parameters and an argument, and a run a link only
    // signals. The base has nothing to take.
    virtual void OnRequestedValue(const PropertyValue& value);
    virtual void OnRunRequested(const ScriptRunParams& params, const PropertyValue& argument);
    virtual void OnLinkedRunSignalled();

    // A game callback in flight: the byte says one was made, the waiter is the one that will
    // complete it (not held). Completion runs the post-callback step unless the kind skips it,
    // then moves the instance on; the base leaves both to its host.
    std::uint8_t pendingCallback = 0;
    const void* callbackWaiter = nullptr;
    virtual bool SkipsPostCallbackStep() const { return false; }
    virtual void RunPostCallbackStep() {}
    virtual void Resume() { Schedule(); }
    virtual void AdvanceStep() { Schedule(); }

    void SetFlag(std::uint8_t flag) { m_flags |= flag; }
    bool IsStopped() const { return (m_flags & kStopped) != 0; }
    std::uint8_t GetFlags() const { return m_flags; }
    const ScriptRunContext::Holder& GetRunContext() const { return m_run; }
    ScriptRunContext::Holder& GetRunContext() { return m_run; }
    const ScriptNodeContext& GetNodeContext() const { return m_node; }
    ScriptNodeDefinition* GetDescription() const { return m_node.GetDescription(); }
    std::uint32_t ChildCount() const { return m_children.Count(); }
    ScriptNodeInstance* ChildAt(std::uint32_t i) const { return m_children[i]; }
    // The instance this one runs under (null for a root): not held, since the parent holds
    // its children; it is cleared when the child leaves the parent or the parent goes.
    ScriptNodeInstance* GetParent() const { return m_parent; }

    // Property notices of the watched entity. A new value of a property that drives the
    // node goes to the definition first (and may change the intensity); then the kind's own
    // handler answers. A property may re-enter its own handling once: a third level is cut.
    void OnPropertyAdded(void* owner, const PropertyValue& value) final;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) final;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) final;

    // The intensity of the parent the instance started under; a root has none (1 is used).
    void SetParentIntensity(float intensity) { m_parentIntensity = intensity; }

    // The saved state: the handle, the run context (shared through the archive's table), the
    // node context, the flags and the children, each after its node type number. Kinds with
    // state of their own add it after this. A read creates the children through the node
    // type registry; an unknown type number records E_FAIL. The node context's tree entry is
    // not read back: its data-id pair is, and the owner's re-attaching walk finds the entry.
    virtual void Serialize(Archive& archive);

    std::uint32_t id = 0xFFFFFFFFu;
    std::uint32_t idWord = 0;
    // The node type number a restored instance was made from; it stands for the description
    // until the re-attaching walk gives the instance its node again.
    std::uint32_t archivedType = 0;
    // The node type number the saved form names the instance by (0: none).
    std::uint32_t GetArchiveType() const;

protected:
    // The first id the first port of the type gives: the run's entity without such a port,
    // the invalid id when the evaluation fails or gives none.
    InstanceID ResolvePort(std::uint32_t portType);
    // As ResolvePort, but false without a port of the type.
    bool ResolveExistingPort(std::uint32_t portType, InstanceID& out);

private:
    void WatchProperties();
    // False when the property is already being handled twice; else it is marked until
    // EndPropertyNotice.
    bool BeginPropertyNotice(std::uint32_t property);
    void EndPropertyNotice(std::uint32_t property);
    void ApplyDrivingChange(void* owner, const PropertyValue& value);

    ScriptRunContext::Holder m_run;
    ScriptNodeContext m_node;
    Buffer<ScriptNodeInstance*> m_children;
    ScriptNodeInstance* m_parent = nullptr;
    std::uint8_t m_flags = 0;
    std::unique_ptr<Buffer<InstanceID>> m_restore;
    std::unique_ptr<Buffer<InstanceID>> m_outstanding;
    // Held through the graph node.
    Buffer<ScriptPort*> m_flowPorts;
    InstanceID m_cachedTarget = kInvalidEntityInstanceID;
    Buffer<std::uint32_t> m_handlingProperties;
    float m_parentIntensity = -1.0f;
};

// The when-node's compare target: the entity of the first id its port of type 7 gives, or null.
WorldEntity* GetCompareTargetEntity(ScriptNodeInstance& instance);

class ScriptNodeGroup;
// The intensities of a port transition from the leaving group to the entering one at the
// current time: the leaving group fades out over [start, end] while the entering one fades in.
void CrossFadeIntensity(ScriptNodeGroup& leaving, ScriptNodeGroup& entering, float base, double start, double end,
                        double now);

// A set of instances stopped together; each member is held by one reference.
class ScriptNodeGroup {
public:
    ScriptNodeGroup() = default;
    ScriptNodeGroup(const ScriptNodeGroup& other);
    ScriptNodeGroup& operator=(const ScriptNodeGroup& other);
    ~ScriptNodeGroup();

    static std::unique_ptr<ScriptNodeGroup> Create();

    void Add(ScriptNodeInstance* instance);
    // The last release's count; 0 for a stopped or empty group.
    std::int32_t StopAll(std::uint32_t reason);
    void Clear();
    // The last member not stopped.
    bool FindRunning(std::uint32_t& index) const;
    void SetIntensity(float value);
    // The stopped flag, a second flag byte, the reason and the change counter; the members
    // are not archived. A flag byte other than 0 or 1 records E_FAIL.
    void Serialize(Archive& archive);
    // The group as a node's saved state keeps it: the stopped flag, the second flag byte and the
    // reason, then the handles of the members still running (a presence byte, a count and two
    // words each). A read keeps the handles until RestoreMembers finds them among the owner's
    // children; a bad flag byte or a count the bytes left cannot hold records E_FAIL.
    void SerializeRecord(Archive& archive);
    // After a read, the owner's restored children named by the record become members again.
    void RestoreMembers(const ScriptNodeInstance& owner);

    bool IsStopped() const { return m_stopped != 0; }
    std::uint32_t GetReason() const { return m_reason; }
    std::uint32_t GetChanges() const { return m_changes; }
    std::uint32_t Count() const { return m_members.Count(); }

private:
    void ReleaseMembers();

    std::uint8_t m_stopped = 0;
    std::uint8_t m_secondFlag = 0;
    std::uint32_t m_reason = 0;
    std::uint32_t m_changes = 0;
    Buffer<ScriptNodeInstance*> m_members;
    Buffer<std::uint64_t> m_storedHandles;
};
