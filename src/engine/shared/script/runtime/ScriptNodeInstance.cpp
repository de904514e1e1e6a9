/*
 * Runs one instance of a script node from construction to stop. The constructor registers it with
 * its host and listens for the watched properties of the run's entity. While it runs, ports are
 * evaluated to entity ids, and intensity flows from the run context down to child instances. Stop
 * ends children first, hands out restore commands, then tells the host and the listener; a
 * requested stop waits until the children and the pending work are gone. Children and group
 * members are held by counted references, while the parent link is a bare pointer that must be
 * cleared before a child is let go.
 */
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

// ---------------------------------------------------------------- node context

ScriptNodeContext::ScriptNodeContext(ScriptStopListener* stopListener, std::uint32_t contextWord, ScriptGraphNode* node,
                                     ScriptNodeHost* nodeHost)
    : listener(stopListener), word(contextWord), graphNode(node)
{
    // Goes through SetHost rather than the initializer list, because the host is the one member
    // here whose reference is counted by hand.
    SetHost(nodeHost);
}

ScriptNodeContext::ScriptNodeContext(const ScriptNodeContext& other)
    : listener(other.listener), word(other.word), graphNode(other.graphNode), flag(other.flag),
      treeNode(other.treeNode), definition(other.definition)
{
    SetHost(other.host);
}

ScriptNodeContext& ScriptNodeContext::operator=(const ScriptNodeContext& other)
{
    // No self-assignment test is needed: SetHost returns at once when both sides name the same
    // host, so its count never drops in between.
    listener = other.listener;
    word = other.word;
    graphNode = other.graphNode;
    SetHost(other.host);
    flag = other.flag;
    treeNode = other.treeNode;
    definition = other.definition;
    return *this;
}

ScriptNodeContext::~ScriptNodeContext()
{
    SetHost(nullptr);
}

// The only place that changes the host pointer, so one reference is held for as long as it is set.
// The new host gains its reference before the old one loses its own, and the member is already
// switched when Release runs, so code reached from that Release sees the new host.
void ScriptNodeContext::SetHost(ScriptNodeHost* newHost)
{
    if (newHost == host) return;
    if (newHost != nullptr) newHost->AddRef();
    ScriptNodeHost* old = host;
    host = newHost;
    if (old != nullptr) old->Release();
}

// ---------------------------------------------------------------- restore dispatcher

namespace {
// A static inside the function is set up on first use, so the dispatcher can be installed from
// another file's static initialization without depending on the order of the files.
ScriptRestoreDispatcher& RestoreDispatcher()
{
    static ScriptRestoreDispatcher dispatcher = nullptr;
    return dispatcher;
}
} // namespace

void SetScriptRestoreDispatcher(ScriptRestoreDispatcher dispatcher)
{
    RestoreDispatcher() = dispatcher;
}

bool HasScriptRestoreDispatcher()
{
    return RestoreDispatcher() != nullptr;
}

ScriptRestoreDispatcher GetScriptRestoreDispatcher()
{
    return RestoreDispatcher();
}

// Only a process that records its changes for others queues a restore for later; the client
// records none, so whatever entity the change was made on is put back now.
void ApplyScriptRestore(std::unique_ptr<ScriptRestoreCommand> command, InstanceID entity, InstanceID)
{
    // A null command, or an entity that is not found, ends here without effect; the command is
    // then destroyed with its unique_ptr.
    if (!command) return;
    if (WorldEntity* changed = GetEntityByInstanceID(entity)) command->Apply(changed);
}

// ---------------------------------------------------------------- instance

ScriptNodeInstance::ScriptNodeInstance()
{
    ScriptRunContext::CreateDefault(m_run);
}

ScriptNodeInstance::ScriptNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : m_run(run), m_node(node), m_flags(kHasRunContext)
{
    if (m_node.host != nullptr) m_node.host->RegisterInstance(this);
    WatchProperties();
}

// Needs a description, a run and a present entity all at once, and silently adds nothing
// otherwise. An instance built without a description gets a second chance from BindTreeEntry,
// which calls this again.
void ScriptNodeInstance::WatchProperties()
{
    const ScriptNodeDefinition* description = GetDescription();
    const Buffer<std::uint32_t>* watched = description != nullptr ? description->GetWatchedProperties() : nullptr;
    if (watched == nullptr || watched->IsEmpty() || !m_run) return;
    WorldEntity* entity = GetEntityByInstanceID(m_run->GetEntity());
    if (entity == nullptr) return;
    for (const std::uint32_t property : *watched)
        EntityProperties::AddListener(entity, property, this, true);
}

ScriptNodeInstance::~ScriptNodeInstance()
{
    // The property listeners go first, so no notice can reach a half-destroyed instance, and the
    // host hears of the destruction last, after the instance has left its schedule.
    if (ScriptNodeHost* host = m_node.host) {
        if (m_run)
            if (WorldEntity* entity = GetEntityByInstanceID(m_run->GetEntity()))
                EntityProperties::RemoveAllListeners(entity, this);
        if ((m_flags & kScheduled) != 0) {
            m_flags &= static_cast<std::uint8_t>(~kScheduled);
            host->Unschedule(this);
        }
        host->OnInstanceDestroyed(this);
    }
    // A child still listed here holds the reference AddChild took.
    for (ScriptNodeInstance* child : m_children) {
        // The child may live on through other references, so its bare parent pointer is cleared
        // before ours is released; otherwise it would point at freed memory.
        if (child->m_parent == this) child->m_parent = nullptr;
        child->Release();
    }
}

// Stops at most once. The result is 1 whether this call did the stopping or found it done; the
// value OnStop writes is not passed on. The order is: own OnStop, children, restores, schedule and
// claim, host, and finally the listener.
std::int32_t* ScriptNodeInstance::Stop(std::int32_t* result, std::uint32_t reason)
{
    if (result != nullptr) *result = 1;
    if (IsStopped()) return result;
    // Host, listener or child code called below may drop the last outside reference; this one
    // keeps the members usable until the matching Release.
    AddRef();
    {
        const ScriptActivityFrame frame(ScriptActivityKind::Deactivate, m_run.Get(), &m_node);
        // Set before any hook runs, so a nested Stop returns early, and AddChild and RequestStop
        // refuse from here on.
        m_flags |= kStopped;
        std::int32_t local = 0;
        OnStop(local, reason);
        StopChildren(reason);
        if (m_restore) {
            // With kReasonKeepChanges the listed entities keep what was changed: no command is
            // made and the list is simply dropped. For other reasons each listed entity gets its
            // own command, whose ownership moves to the dispatcher. Without a dispatcher the
            // command is discarded unused.
            if (reason != kReasonKeepChanges) {
                const InstanceID runEntity = m_run ? m_run->GetEntity() : kInvalidEntityInstanceID;
                for (const InstanceID entity : *m_restore) {
                    std::unique_ptr<ScriptRestoreCommand> command = CreateRestoreCommand(entity);
                    if (command && RestoreDispatcher() != nullptr)
                        RestoreDispatcher()(std::move(command), entity, runEntity);
                }
            }
            m_restore.reset();
        }
        m_outstanding.reset();
        ScriptNodeHost* host = m_node.host;
        Unschedule();
        const ScriptNodeDefinition* description = GetDescription();
        if (host != nullptr && (m_flags & kHoldsClaim) != 0 && description != nullptr && description->OwnTest())
            host->ReleaseClaim(1);
        if (host != nullptr) {
            std::int32_t stopped = 0;
            host->OnInstanceStopped(stopped, this, reason);
        }
        if (m_node.listener) {
            // The listener is told once: it is dropped before the call can stop us again.
            ScriptRef<ScriptStopListener> listener = std::move(m_node.listener);
            listener->OnNodeStopped(this, reason);
        }
    }
    // The activity frame is popped above, before the last reference may go.
    Release();
    return result;
}

void ScriptNodeInstance::StopChildren(std::uint32_t reason)
{
    // Stopping a child can add or remove entries, so the search starts afresh after each stop
    // instead of continuing an iterator. It ends because Stop marks a child as stopped before
    // doing anything else, so no child is picked twice.
    for (;;) {
        ScriptNodeInstance* running = nullptr;
        for (ScriptNodeInstance* child : m_children)
            if (!child->IsStopped()) {
                running = child;
                break;
            }
        if (running == nullptr) return;
        std::int32_t result = 0;
        running->Stop(&result, reason);
    }
}

bool ScriptNodeInstance::AddChild(ScriptNodeInstance* child)
{
    // A stopped parent takes no children, since its StopChildren pass may already be over and
    // nothing would stop the newcomer.
    if (child == nullptr || IsStopped() || child->IsStopped()) return false;
    if (!m_children.Add(child)) return false;
    // The reference is taken only once the list has accepted the child, so a refused child keeps
    // its count. RemoveChild or the destructor gives it back.
    child->AddRef();
    child->m_parent = this;
    return true;
}

void ScriptNodeInstance::RemoveChild(ScriptNodeInstance* child, std::uint32_t reason)
{
    for (std::uint32_t i = m_children.Count(); i-- > 0;) {
        if (m_children[i] != child) continue;
        // The last entry fills the gap, so the order of children is not kept: removing A from A,
        // B, C leaves C, B.
        m_children[i] = m_children.Last();
        m_children.Resize(m_children.Count() - 1);
        if (child->m_parent == this) child->m_parent = nullptr;
        // The hook sees a child that is already off the list and has no parent, but is still
        // alive, as the list's reference is released only afterwards.
        OnChildRemoved(child, reason);
        child->Release();
        // A stop asked for while children ran happens once the last of them is gone.
        if ((m_flags & kStopRequested) != 0 && !IsStopped() && m_children.IsEmpty() && !HasPendingWork()) {
            std::int32_t result = 0;
            Stop(&result, kReasonStop);
        }
        return;
    }
}

// Stopped children that are still listed count as well.
bool ScriptNodeInstance::HasChildFor(const ScriptNodeDefinition* description) const
{
    for (const ScriptNodeInstance* child : m_children)
        if (child->GetDescription() == description) return true;
    return false;
}

void ScriptNodeInstance::OnChildRemoved(ScriptNodeInstance*, std::uint32_t) {}

void ScriptNodeInstance::OnStop(std::int32_t& result, std::uint32_t)
{
    result = 0;
}

// Pushes this run's intensity (1.0 without a run) to the children whose description uses it. Each
// child's SetIntensity calls this method on itself when its value changes, so a change travels
// down the tree and halts at a branch where nothing moved.
std::int32_t ScriptNodeInstance::PropagateIntensity()
{
    const float intensity = m_run ? m_run->GetIntensity() : 1.0f;
    // A child's change may add or drop children: index the live list.
    for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
        ScriptNodeInstance* child = m_children[i];
        const ScriptNodeDefinition* description = child->GetDescription();
        if (description != nullptr && description->UsesParentIntensity()) child->SetIntensity(intensity);
    }
    return 0;
}

// Takes the ids, run, node context and run entity when it is made, so the entity id stays as it
// was then even if the instance moves on.
ScriptPropertyCommand::ScriptPropertyCommand(const ScriptNodeInstance& instance)
    : instanceId(instance.id), instanceWord(instance.idWord), run(instance.GetRunContext()),
      node(instance.GetNodeContext()),
      runEntity(instance.GetRunContext() ? instance.GetRunContext()->GetEntity() : kInvalidEntityInstanceID)
{
}

void ScriptPropertyCommand::Apply(WorldEntity*) {}

std::unique_ptr<ScriptPropertyCommand> ScriptNodeInstance::CreatePropertyCommand()
{
    // Null when memory runs out, as the allocation does not throw; callers must test the result.
    return std::unique_ptr<ScriptPropertyCommand>(new (std::nothrow) ScriptPropertyCommand(*this));
}

std::unique_ptr<ScriptRestoreCommand> ScriptNodeInstance::CreateRestoreCommand(InstanceID entity)
{
    return std::unique_ptr<ScriptRestoreCommand>(new (std::nothrow) ScriptRestoreCommand(*this, entity));
}

// Multiplies the node's own intensity by the parent's. With own 0.5, a variance draw of +0.05 and
// a parent at 0.8, the run gets 0.55 * 0.8 = 0.44. The variance is drawn anew on every call, so
// repeating the same parent value can still change the result.
bool ScriptNodeInstance::SetIntensity(float parentIntensity)
{
    // Kept even when the call goes no further, because ApplyDrivingChange later scales by it.
    m_parentIntensity = parentIntensity;
    const ScriptNodeDefinition* description = GetDescription();
    if (IsStopped() || description == nullptr || !description->UsesParentIntensity() || !m_run) return true;
    float own = description->GetIntensity();
    const float variance = description->GetIntensityVariance();
    if (variance != 0.0f) own += RandomFloatInRange(-variance, variance);
    own = std::clamp(own, 0.0f, 1.0f);
    const float intensity = own * parentIntensity;
    const float old = m_run->GetIntensity();
    // The float threshold as stored (0.0002 rounded to single precision).
    if (std::fabs(static_cast<double>(intensity) - static_cast<double>(old)) <= static_cast<double>(0.0002f))
        return true;
    const ScriptActivityFrame frame(m_run.Get(), &m_node, old, intensity);
    if (intensity != old) {
        // Other holders may share this run context, so ours is made unique before the write;
        // otherwise their intensity would change too.
        ScriptRunContext::MakeUnique(m_run);
        m_run->SetIntensity(intensity);
    }
    return PropagateIntensity() >= 0;
}

namespace {

// The graph node's port of the type, or for a node started from a script tree the tree
// entry's target port of the type.
const ScriptGraphPort* FindPortRecord(const ScriptNodeContext& node, std::uint32_t portType)
{
    // A graph node decides alone: when it lacks the port, the tree entry is not asked. The cast
    // below yields null for a null tree node as well as for one that keeps no target ports.
    if (const ScriptGraphNode* graph = node.graphNode.Get()) return graph->FindFirstPort(portType);
    const auto* tree = dynamic_cast<const ScriptTargetPortSource*>(node.treeNode.Get());
    return tree != nullptr ? tree->FindFirstTargetPort(portType) : nullptr;
}

} // namespace

// True means that the port exists, not that it gave entities: a failed evaluation also returns
// true, with an empty list.
bool ResolveScriptNodePortTargets(ScriptRunContext* run, const ScriptNodeContext& node, std::uint32_t portType,
                                  Buffer<InstanceID>& out)
{
    out.Clear();
    const ScriptGraphPort* port = FindPortRecord(node, portType);
    if (port == nullptr) return false;
    if (EvaluatePortTarget(run, node, nullptr, port, out) < 0) out.Clear();
    return true;
}

// Three outcomes: without the port, the run's own entity; with a port that fails or gives nothing,
// the invalid id; otherwise the first id. An empty target therefore never falls back to the run's
// entity.
InstanceID ScriptNodeInstance::ResolvePort(std::uint32_t portType)
{
    const ScriptGraphPort* port = FindPortRecord(m_node, portType);
    if (port == nullptr) return m_run ? m_run->GetEntity() : kInvalidEntityInstanceID;
    Buffer<InstanceID> ids;
    if (EvaluatePortTarget(m_run.Get(), m_node, this, port, ids) < 0 || ids.IsEmpty()) return kInvalidEntityInstanceID;
    return ids[0];
}

bool ScriptNodeInstance::ResolveExistingPort(std::uint32_t portType, InstanceID& out)
{
    // Tells a missing port from one that fell back to the run's entity, which ResolvePort alone
    // cannot show. When the port is missing, out stays untouched; when it exists, out may still be
    // the invalid id.
    if (FindPortRecord(m_node, portType) == nullptr) return false;
    out = ResolvePort(portType);
    return true;
}

void ScriptNodeInstance::Unschedule()
{
    if (m_node.host == nullptr || (m_flags & kScheduled) == 0) return;
    // Cleared before the host is called, so a nested Unschedule finds nothing left to do.
    m_flags &= static_cast<std::uint8_t>(~kScheduled);
    m_node.host->Unschedule(this);
}

void ScriptNodeInstance::Schedule()
{
    // The flag pairs each Schedule with one Unschedule at the host, however often either method is
    // called.
    if ((m_flags & kScheduled) != 0 || m_node.host == nullptr) return;
    m_node.host->Schedule(this);
    m_flags |= kScheduled;
}

InstanceID ScriptNodeInstance::GetTargetEntityId()
{
    return ResolvePort(kScriptPortTarget);
}

InstanceID ScriptNodeInstance::GetCachedTargetEntityId()
{
    // Only a valid id sticks: an invalid result is evaluated again on the next call, while a found
    // target is kept even if the port would later give another.
    if (m_cachedTarget == kInvalidEntityInstanceID) m_cachedTarget = ResolvePort(kScriptPortTarget);
    return m_cachedTarget;
}

namespace {
// The global game clock: the local clock, which nothing names an owner of.
class GlobalGameClock final : public ScriptGameClock {
public:
    double GetCurrentTime() const override { return GetEntityTime(nullptr); }
};
// The default timer service: the process-wide script timer queue, at the time of its latest
// advance; before the queue exists, the global game clock.
class TimerServiceClock final : public ScriptGameClock {
public:
    double GetCurrentTime() const override
    {
        const ScriptTimerQueue* queue = GetScriptTimerQueue();
        return queue != nullptr ? queue->CurrentTime() : GetEntityTime(nullptr);
    }
};
const GlobalGameClock g_globalClock;
const TimerServiceClock g_timerServiceClock;
const ScriptGameClock* const kDefaultClocks[2] = {&g_globalClock, &g_timerServiceClock};
// Slot 0 serves nodes off synchronised time, slot 1 is the timer service. The pointers are
// borrowed, so an installed clock must outlive its use here.
const ScriptGameClock* g_clocks[2] = {kDefaultClocks[0], kDefaultClocks[1]};
// Entity component type 6: the entity's script component.
constexpr std::uint32_t kScriptComponentType = 6;
} // namespace

void SetScriptGameClocks(const ScriptGameClock* local, const ScriptGameClock* timerService)
{
    // Null puts back the default of that slot alone, so one clock can be replaced while the other
    // stays standard.
    g_clocks[0] = local != nullptr ? local : kDefaultClocks[0];
    g_clocks[1] = timerService != nullptr ? timerService : kDefaultClocks[1];
}

bool ScriptGameClocksAreDefault()
{
    // Compares addresses, not times: a custom clock that happens to show the same time still
    // counts as replaced.
    return std::equal(std::begin(g_clocks), std::end(g_clocks), std::begin(kDefaultClocks));
}

const ScriptGameClock& GetScriptNodeClock(const ScriptNodeContext& node, const ScriptRunContext* run)
{
    // Nodes without a host, or whose host is not on synchronised time, use the local clock. The
    // others take the host's timer for the run's owner flag, and the timer service only when the
    // host gives none.
    if (node.host == nullptr || !node.host->RunsOnSynchronisedTime()) return *g_clocks[0];
    const bool ownerTimer = run != nullptr && (run->GetParams().flags & kRunFlagOwnerTimer) != 0;
    if (const ScriptGameClock* timer = node.host->GetOwnerTimer(ownerTimer)) return *timer;
    return *g_clocks[1];
}

const ScriptGameClock& ScriptNodeInstance::GetClock() const
{
    return GetScriptNodeClock(m_node, m_run.Get());
}

void ScriptNodeInstance::DetachFromTargetScriptComponent()
{
    const void* listener = GetListenerInterface();
    if (listener == nullptr) return;
    // Uses the cached id, so the listener is withdrawn from the target found earlier even if the
    // port would now evaluate to another entity.
    WorldEntity* entity = GetEntityByInstanceID(GetCachedTargetEntityId());
    if (entity == nullptr) return;
    if (auto* component = dynamic_cast<ScriptComponentRegistrations*>(entity->GetComponent(kScriptComponentType)))
        component->WithdrawListener(listener);
}

InstanceID ScriptNodeInstance::GetRunOnEntityId()
{
    return ResolvePort(kScriptPortRunOn);
}

void ScriptNodeInstance::CollectFlowPorts()
{
    // Only nodes with a graph node have transitions to collect; one started from a script tree
    // gets no flow ports here. Records without a port are skipped, so the list holds no nulls.
    if (const ScriptGraphNode* graph = m_node.graphNode.Get())
        for (const ScriptGraphPort* record : graph->FindTransitionsByType(kScriptPortFlow))
            if (record->GetPort() != nullptr) m_flowPorts.Add(record->GetPort());
    SortPortsByKind(m_flowPorts);
}

namespace {

// An id list made on first use and dropped once empty; the invalid id is never listed.
bool AddListedId(std::unique_ptr<Buffer<InstanceID>>& list, InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return false;
    if (!list) {
        // The list exists only while something is listed, so holders such as Stop can test the
        // pointer itself instead of a count.
        list.reset(new (std::nothrow) Buffer<InstanceID>);
        if (!list) return false;
    }
    return list->AddUnique(id);
}

// Drops the ids of entities that are not on this client.
void DropAbsentIds(std::unique_ptr<Buffer<InstanceID>>& list)
{
    if (!list) return;
    // Walks from the back, so the entry moved into a gap has already been checked. With A, B, C
    // and B absent: C passes, B is overwritten by C, and the list shrinks to A, C without C
    // needing a second look.
    for (std::uint32_t i = list->Count(); i-- > 0;)
        if (GetEntityByInstanceID((*list)[i]) == nullptr) {
            (*list)[i] = list->Last();
            list->Resize(list->Count() - 1);
        }
    if (list->IsEmpty()) list.reset();
}

bool RemoveListedId(std::unique_ptr<Buffer<InstanceID>>& list, InstanceID id)
{
    if (!list || id == kInvalidEntityInstanceID) return false;
    for (std::uint32_t i = 0; i < list->Count(); ++i) {
        if ((*list)[i] != id) continue;
        (*list)[i] = list->Last();
        // The last id has just been copied into the gap, so this cuts off its old place; the order
        // of the remaining ids may change.
        list->Resize(list->Count() - 1);
        if (list->IsEmpty()) list.reset();
        return true;
    }
    return false;
}

} // namespace

bool ScriptNodeInstance::AddRestoreId(InstanceID id)
{
    return AddListedId(m_restore, id);
}

// Only edits the list. RemovePendingTarget is the variant that also completes a requested stop.
bool ScriptNodeInstance::RemoveRestoreId(InstanceID id)
{
    return RemoveListedId(m_restore, id);
}

bool ScriptNodeInstance::RemovePendingTarget(InstanceID id)
{
    if (!RemoveRestoreId(id)) return false;
    // When the removed id was the last thing a requested stop waited for, the stop happens now.
    // This is the same test RemoveChild makes, so whichever finishes last triggers it.
    if ((m_flags & kStopRequested) != 0 && !IsStopped() && m_children.IsEmpty() && !HasPendingWork()) {
        std::int32_t result = 0;
        Stop(&result, kReasonStop);
    }
    return true;
}

// Fills in the request even when the target is absent: it is then marked bound but has no captured
// completion, and the result is false. Target and context are set before Capture, so they are in
// place when it runs.
bool ScriptNodeInstance::BindRequest(InstanceID target, ScriptPropertyRef& request)
{
    AddPendingTarget(target);
    request.request.target = target;
    request.request.context = m_run ? m_run->GetEntity() : kInvalidEntityInstanceID;
    request.request.bound = true;
    if (GetEntityByInstanceID(target) == nullptr) return false;
    request.request.done = request.Capture();
    return true;
}

bool ScriptNodeInstance::AddOutstandingObject(InstanceID id)
{
    return AddListedId(m_outstanding, id);
}

bool ScriptNodeInstance::RemoveOutstandingObject(InstanceID id)
{
    return RemoveListedId(m_outstanding, id);
}

bool ScriptNodeInstance::BindTreeEntry(ScriptNodeHost* host, SimpleRefCounted* treeNode,
                                       ScriptNodeDefinition* definition)
{
    // Works only for an instance that has no description yet, so a tree entry never replaces an
    // existing one. A host given earlier is kept as well.
    if (GetDescription() != nullptr || definition == nullptr) return false;
    m_node.treeNode.Assign(treeNode);
    m_node.definition = definition;
    if (host != nullptr && m_node.host == nullptr) m_node.SetHost(host);
    if (!IsStopped()) {
        // The constructor had no description to read the watched properties from, so they are
        // hooked up here, before the subclass hears of the binding.
        WatchProperties();
        OnTreeEntryBound();
    }
    return true;
}

bool ScriptNodeInstance::SetStopListenerIfNone(ScriptStopListener* listener)
{
    // The first listener wins. A stopped instance refuses, as Stop has already passed the point
    // where it would tell one.
    if (listener == nullptr || m_node.listener || IsStopped()) return false;
    m_node.listener.Assign(listener);
    return true;
}

// Stops now if nothing is left to wait for; otherwise the flag stays set and RemoveChild or
// RemovePendingTarget finishes the stop. True means that the request was taken, not that the
// instance has stopped.
bool ScriptNodeInstance::RequestStop(InstanceID sender)
{
    if (IsStopped()) return false;
    // The sender leaves the restore list, so the stop makes no restore command for it. Ids of
    // absent entities go next, because the stop would otherwise wait for entities that are no
    // longer here.
    RemoveRestoreId(sender);
    DropAbsentIds(m_restore);
    DropAbsentIds(m_outstanding);
    m_flags |= kStopRequested;
    if (m_children.IsEmpty() && !HasPendingWork()) {
        std::int32_t result = 0;
        Stop(&result, kReasonStop);
    }
    return true;
}

void ScriptNodeInstance::OnRequestedValue(const PropertyValue&) {}
void ScriptNodeInstance::OnRunRequested(const ScriptRunParams&, const PropertyValue&) {}
void ScriptNodeInstance::OnLinkedRunSignalled() {}

void ScriptNodeInstance::OnWatchedPropertyAdded(void*, const PropertyValue&) {}
void ScriptNodeInstance::OnWatchedPropertyChanged(void*, const PropertyValue&, const PropertyValue&) {}
void ScriptNodeInstance::OnWatchedPropertyRemoved(void*, const PropertyValue&) {}

// Limits recursion when handling a property changes that same property. The first notice and one
// nested inside it are let through; a third at depth 2 is dropped. After false, the caller must
// not call EndPropertyNotice, since nothing was recorded.
bool ScriptNodeInstance::BeginPropertyNotice(std::uint32_t property)
{
    std::uint32_t depth = 0;
    for (const std::uint32_t handled : m_handlingProperties)
        if (handled == property) ++depth;
    return depth < 2 && m_handlingProperties.Add(property);
}

void ScriptNodeInstance::EndPropertyNotice(std::uint32_t property)
{
    // Searches from the back and removes a single entry, so ending a nested notice leaves the
    // outer one of the same property recorded.
    for (std::uint32_t i = m_handlingProperties.Count(); i-- > 0;)
        if (m_handlingProperties[i] == property) {
            m_handlingProperties.RemoveAt(i);
            return;
        }
}

void ScriptNodeInstance::ApplyDrivingChange(void* owner, const PropertyValue& value)
{
    ScriptNodeDefinition* description = GetDescription();
    if (description == nullptr || owner == nullptr || !m_run) return;
    // The watched entity must still be the run's entity; a notice from any other owner does not
    // alter the definition.
    if (owner != static_cast<void*>(GetEntityByInstanceID(m_run->GetEntity()))) return;
    bool intensityChanged = false;
    if (!description->ApplyDrivingChange(value.GetPropertyID(), value, intensityChanged)) return;
    OnDefinitionChanged();
    // OnDefinitionChanged is a hook that may have stopped the instance, so this is tested again
    // before the intensity is touched.
    if (!intensityChanged || IsStopped()) return;
    // A parent intensity below zero means that none applies, and the base is then 1.0. With a
    // definition at 0.8 and no variance, a parent at 0.5 gives 0.4, and no parent value gives 0.8.
    const float base = description->UsesParentIntensity() && m_parentIntensity >= 0.0f ? m_parentIntensity : 1.0f;
    float own = description->GetIntensity();
    const float variance = description->GetIntensityVariance();
    if (variance != 0.0f) own = std::clamp(own + RandomFloatInRange(-variance, variance), 0.0f, 1.0f);
    const float intensity = base * own;
    const float old = m_run->GetIntensity();
    if (intensity == old) return;
    const ScriptActivityFrame frame(m_run.Get(), &m_node, old, intensity);
    ScriptRunContext::MakeUnique(m_run);
    m_run->SetIntensity(intensity);
    PropagateIntensity();
}

void ScriptNodeInstance::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    const std::uint32_t property = value.GetPropertyID();
    if (!BeginPropertyNotice(property)) return;
    // The handlers may release the instance, yet EndPropertyNotice still needs its members; this
    // reference lasts until the method returns.
    ScriptRef<ScriptNodeInstance> self(this);
    ApplyDrivingChange(owner, value);
    OnWatchedPropertyAdded(owner, value);
    EndPropertyNotice(property);
}

void ScriptNodeInstance::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    const std::uint32_t property = newValue.GetPropertyID();
    if (!BeginPropertyNotice(property)) return;
    ScriptRef<ScriptNodeInstance> self(this);
    // The definition is updated before the hook, so the subclass already sees the new settings
    // when it reacts.
    ApplyDrivingChange(owner, newValue);
    OnWatchedPropertyChanged(owner, oldValue, newValue);
    EndPropertyNotice(property);
}

void ScriptNodeInstance::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    // A removal brings no new value to drive the definition with, so only the hook runs.
    OnWatchedPropertyRemoved(owner, value);
}

// ---------------------------------------------------------------- group

ScriptNodeGroup::ScriptNodeGroup(const ScriptNodeGroup& other)
    : m_stopped(other.m_stopped), m_reason(other.m_reason), m_members(other.m_members),
      m_storedHandles(other.m_storedHandles)
{
    // Copies share the instances, not their state: each group holds a reference of its own to
    // every member.
    for (ScriptNodeInstance* member : m_members)
        member->AddRef();
}

ScriptNodeGroup& ScriptNodeGroup::operator=(const ScriptNodeGroup& other)
{
    if (this == &other) return *this;
    // The new references are taken before the old are dropped; a member held only by these two
    // groups' lists thus cannot reach zero midway.
    for (ScriptNodeInstance* member : other.m_members)
        member->AddRef();
    ReleaseMembers();
    m_stopped = other.m_stopped;
    m_reason = other.m_reason;
    m_members = other.m_members;
    m_storedHandles = other.m_storedHandles;
    ++m_changes;
    return *this;
}

ScriptNodeGroup::~ScriptNodeGroup()
{
    ReleaseMembers();
}

std::unique_ptr<ScriptNodeGroup> ScriptNodeGroup::Create()
{
    return std::unique_ptr<ScriptNodeGroup>(new (std::nothrow) ScriptNodeGroup);
}

void ScriptNodeGroup::Add(ScriptNodeInstance* instance)
{
    // The reference follows a successful add, so each listed entry stands for exactly one Release
    // later.
    if (instance == nullptr || !m_members.Add(instance)) return;
    instance->AddRef();
}

void ScriptNodeGroup::ReleaseMembers()
{
    // The list is emptied before the first Release, because destroying a member may run code that
    // reaches this group; it then finds an empty list rather than one with dead pointers.
    Buffer<ScriptNodeInstance*> members = std::move(m_members);
    m_members = Buffer<ScriptNodeInstance*>();
    for (std::uint32_t i = members.Count(); i-- > 0;)
        members[i]->Release();
}

std::int32_t ScriptNodeGroup::StopAll(std::uint32_t reason)
{
    if (m_stopped != 0) return 0;
    ++m_changes;
    // Marked before any member stops, so a nested StopAll returns 0 at once. The mark remains
    // until Clear, and SetIntensity ignores the group meanwhile.
    m_stopped = 1;
    m_reason = reason;
    // Stopping may run code that changes the group: work on a list of our own.
    Buffer<ScriptNodeInstance*> members = std::move(m_members);
    m_members = Buffer<ScriptNodeInstance*>();
    for (ScriptNodeInstance* member : members) {
        std::int32_t result = 0;
        member->Stop(&result, reason);
    }
    std::int32_t last = 0;
    // A second pass, so every member stays alive until all have stopped, even when stopping one
    // drops references to another. The result is what the last Release returned, or 0 for an empty
    // group.
    for (ScriptNodeInstance* member : members)
        last = member->Release();
    return last;
}

void ScriptNodeGroup::Clear()
{
    // Lets go of the members without stopping them, then makes the group usable again after a
    // StopAll.
    ReleaseMembers();
    m_stopped = 0;
    m_reason = 0;
}

bool ScriptNodeGroup::FindRunning(std::uint32_t& index) const
{
    // Gives the highest index that still runs: with members 0 and 2 running, index becomes 2. When
    // none runs, index is left as it was.
    for (std::uint32_t i = m_members.Count(); i-- > 0;)
        if (!m_members[i]->IsStopped()) {
            index = i;
            return true;
        }
    return false;
}

void ScriptNodeGroup::SetIntensity(float value)
{
    if (m_stopped != 0) return;
    // A change of intensity may alter the member list, so the count is read again on each step.
    for (std::uint32_t i = 0; i < m_members.Count(); ++i)
        m_members[i]->SetIntensity(value);
}

void ScriptNodeGroup::Serialize(Archive& archive)
{
    bool stopped = m_stopped != 0;
    bool second = m_secondFlag != 0;
    archive.SerializeBool(stopped);
    archive.SerializeBool(second);
    std::uint32_t reason = m_reason;
    std::uint32_t changes = m_changes;
    archive.SerializeUInt32(reason);
    archive.SerializeUInt32(changes);
    // A short or bad read leaves the group as it was.
    if (archive.IsReading() && !archive.IsInError()) {
        m_stopped = stopped ? 1 : 0;
        m_secondFlag = second ? 1 : 0;
        m_reason = reason;
        m_changes = changes;
    }
}

namespace {
constexpr std::uint64_t GroupHandle(std::uint32_t id, std::uint32_t idWord)
{
    // Widened before the shift, which would otherwise exceed the 32-bit type. Id 5 with word 2
    // gives 0x0000000200000005.
    return (std::uint64_t{idWord} << 32) | id;
}
} // namespace

// Writes or reads two flag bytes, the reason, a presence byte, and then a count with one id pair
// per running member. Reading yields handles only, since the instances may not exist yet;
// RestoreMembers turns them into members later.
void ScriptNodeGroup::SerializeRecord(Archive& archive)
{
    if (archive.IsInError()) return;
    const bool reading = archive.IsReading();
    // Fields go through values, never through pointers into the archive: a later field may
    // grow the written buffer and move what an earlier pointer pointed at.
    std::uint8_t stopped = m_stopped != 0 ? 1 : 0;
    std::uint8_t second = m_secondFlag;
    std::uint32_t reason = m_reason;
    if (!SerializeByteField(archive, stopped) || !SerializeByteField(archive, second) ||
        archive.SerializeUInt32(reason) == nullptr)
        return;
    if (reading && stopped > 1) {
        archive.SetError(E_FAIL);
        return;
    }
    Buffer<std::uint64_t> handles;
    if (!reading)
        for (const ScriptNodeInstance* member : m_members)
            if (!member->IsStopped() && !handles.Add(GroupHandle(member->id, member->idWord))) {
                archive.SetError(E_OUTOFMEMORY);
                return;
            }
    std::uint8_t present = 1;
    if (!SerializeByteField(archive, present)) return;
    // Zero is valid when reading and means that no list follows; the group then ends up without
    // stored handles.
    if (present > 1) {
        archive.SetError(E_FAIL);
        return;
    }
    if (present == 1) {
        std::uint32_t count = handles.Count();
        if (archive.SerializeUInt32(count) == nullptr) return;
        // Each handle takes 8 bytes, so a count of 3 needs 24 bytes left. The test comes before
        // the loop, so a bad count cannot grow the list, and it is done in 64 bits because
        // 0x20000000 * 8 would wrap to 0 in 32.
        if (reading && std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t id = reading ? 0 : static_cast<std::uint32_t>(handles[i]);
            std::uint32_t idWord = reading ? 0 : static_cast<std::uint32_t>(handles[i] >> 32);
            if (archive.SerializeUInt32(id) == nullptr || archive.SerializeUInt32(idWord) == nullptr) return;
            if (reading && !handles.Add(GroupHandle(id, idWord))) {
                archive.SetError(E_OUTOFMEMORY);
                return;
            }
        }
    }
    // Nothing has been changed up to here, so a record that fails partway leaves the group's state
    // and members intact.
    if (!reading || archive.IsInError()) return;
    ReleaseMembers();
    m_stopped = stopped;
    m_secondFlag = second;
    m_reason = reason;
    m_storedHandles = std::move(handles);
}

// Matches each stored handle against the owner's children, so these must be back in place first. A
// handle without a matching child is dropped, and as the handles are cleared at the end, a second
// call adds nothing.
void ScriptNodeGroup::RestoreMembers(const ScriptNodeInstance& owner)
{
    for (const std::uint64_t handle : m_storedHandles)
        for (std::uint32_t i = 0; i < owner.ChildCount(); ++i) {
            ScriptNodeInstance* child = owner.ChildAt(i);
            if (child != nullptr && GroupHandle(child->id, child->idWord) == handle) {
                Add(child);
                break;
            }
        }
    m_storedHandles.Clear();
}

// Null without a graph node, without the port, when evaluation fails or is empty, or when the
// first entity is absent. Unlike ResolvePort, it never falls back to the run's entity.
WorldEntity* GetCompareTargetEntity(ScriptNodeInstance& instance)
{
    const ScriptGraphNode* graph = instance.GetNodeContext().graphNode.Get();
    const ScriptGraphPort* port = graph != nullptr ? graph->FindFirstPort(kScriptPortCompareTarget) : nullptr;
    if (port == nullptr) return nullptr;
    Buffer<InstanceID> ids;
    if (EvaluatePortTarget(instance.GetRunContext().Get(), instance.GetNodeContext(), &instance, port, ids) < 0 ||
        ids.IsEmpty())
        return nullptr;
    return GetEntityByInstanceID(ids[0]);
}

// Shares the base intensity between two groups over a time span. From 10 to 14 with base 0.8, time
// 11 gives fadeOut 3 / 4 = 0.75, so the leaving group gets 0.6 and the entering one 0.2.
void CrossFadeIntensity(ScriptNodeGroup& leaving, ScriptNodeGroup& entering, float base, double start, double end,
                        double now)
{
    std::uint32_t index = 0;
    const bool leavingRuns = leaving.FindRunning(index);
    const bool enteringRuns = entering.FindRunning(index);
    // With nothing left to fade out, the entering group gets the full base at once, whatever the
    // time.
    if (!leavingRuns) {
        if (enteringRuns) entering.SetIntensity(base);
        return;
    }
    // Before the start the fade counts as just begun. Past the end both groups keep what they were
    // last given; this also catches an end before the start, so the span below is never negative.
    now = std::max(start, now);
    if (now > end) return;
    const double span = end - start;
    double fadeOut = 0.0;
    double fadeIn = 1.0;
    // A span this short would divide by almost zero; the preset values switch over at once, with
    // leaving at 0 and entering at the full base.
    if (span > 0.0002) {
        fadeOut = (end - now) / span;
        fadeIn = 1.0 - fadeOut;
    }
    leaving.SetIntensity(static_cast<float>(base * fadeOut));
    if (enteringRuns) entering.SetIntensity(static_cast<float>(base * fadeIn));
}
