/*
 * Gives several kinds of script node their run-time behaviour and makes instances from node type
 * numbers. MakeScriptNodeInstance asks the registered factories first, then the built-in kinds,
 * and InstallScriptNodeRuntime hooks it into the type registry. Timed kinds hold slots in the
 * shared ScriptTimerQueue, which calls back through OnScriptTimer, so a slot has to be given up
 * before its owner goes. The watching kinds register themselves or a member listener with entities
 * and the entity factory, and withdraw in OnStop or the destructor. Entities are looked up again
 * by id at each use, since one may have gone in the meantime.
 */
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

namespace {
// Frees a held slot (unqueued first) and forgets it.
void FreeTimerSlot(std::uint32_t& slot)
{
    // The slot is forgotten even when there is no queue, so a second call finds nothing held.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(slot);
    slot = kInvalidScriptTimerSlot;
}

void TakeTimer(std::uint32_t& slot, ScriptTimerOwner* owner, double dueTime)
{
    // The queue writes the slot it gives into the caller's variable; the owner word is 0. Without
    // a queue the slot stays as it was.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->AddTimer(slot, owner, dueTime, 0);
}
} // namespace

// ---------------------------------------------------------------- timer kind

TimerNodeInstance::TimerNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptNodeInstance(run, node)
{
}

TimerNodeInstance::~TimerNodeInstance()
{
    // The queue was given this object as the slot's owner, so the slot must go back before the
    // memory does.
    CancelTimer();
}

void TimerNodeInstance::ScheduleTimer(double dueTime, std::uint32_t ownerWord)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return;
    // One slot serves the instance for all its timers: the first call takes it, and a later call
    // moves the slot already held to the new due time instead of taking another.
    if (!queue->IsInUse(m_slot))
        queue->AddTimer(m_slot, this, dueTime, ownerWord);
    else
        queue->Schedule(m_slot, this, dueTime, ownerWord);
}

std::int32_t TimerNodeInstance::CancelTimer()
{
    // Gives the slot up for good, unlike UnqueueTimer, which keeps it so that ScheduleTimer can
    // use it again.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    m_slot = kInvalidScriptTimerSlot;
    return 0;
}

std::int32_t TimerNodeInstance::UnqueueTimer()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        if (m_slot != kInvalidScriptTimerSlot) queue->Unqueue(m_slot);
    return 0;
}

void TimerNodeInstance::FireQueuedTimer()
{
    // Runs the queued timer now, whatever its due time. OnScriptTimer may arm the slot again, and
    // the loop then fires that timer too. It ends once a stop is asked for or done (1 is
    // kStopRequested), when the slot has no timer info, or when its owner word is 0xFFFFFFFF.
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    while (queue != nullptr && (GetFlags() & (1u | kStopped)) == 0) {
        ScriptTimerInfo info;
        if (!queue->GetTimerInfo(m_slot, info) || info.ownerWord == 0xFFFFFFFFu) return;
        // Unqueued before the handler runs, because the handler may schedule the same slot again
        // and a later unqueue would lose that new timer. The handler works from the copy in info.
        queue->Unqueue(m_slot);
        OnScriptTimer(info);
    }
}

void TimerNodeInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    ++m_fired;
    OnTimer(info);
}

void TimerNodeInstance::OnTimer(const ScriptTimerInfo&) {}

bool TimerNodeInstance::IsActive(float rate, bool loopsForever, float contextValue, std::uint32_t portCount)
{
    // A timer that does not loop needs only a rate of at least 0.0002. A looping one also needs a
    // context value away from zero, of either sign, and at least one port: rate 1, value -0.5 and
    // two ports is active, the same with no ports is not.
    if (rate < 0.0002f) return false;
    if (!loopsForever) return true;
    if (std::abs(contextValue) <= 0.0002f) return false;
    return portCount > 0;
}

float TimerNodeInstance::GetDuration(float duration, float rate, bool loopsForever, const float* lastPortTime)
{
    // The duration stretches to reach the last port: duration 4, rate 2 and a last port at 10 give
    // max(2, 5) = 5. The rate is a divisor and must not be zero; IsActive turns down rates below
    // 0.0002.
    float d = duration / rate;
    if (lastPortTime != nullptr) d = std::max(d, *lastPortTime / rate);
    if (loopsForever) {
        // A loop lasts at least 0.1, so that a zero-length one cannot come due again without time
        // passing.
        if (d < 0.1f) d = 0.1f;
    } else if (d < 0.0f) {
        d = 0.0f;
    }
    return d;
}

// ---------------------------------------------------------------- host callbacks

std::uint32_t ScriptHostCallbacks::ScheduleCallback(double dueTime, std::uint32_t ownerWord, std::uint32_t payload)
{
    // The returned slot is also the key under which OnScriptTimer finds the payload.
    // kNoScriptTimerIndex means nothing was scheduled: there is no queue, or it gave no slot.
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return kNoScriptTimerIndex;
    std::uint32_t slot = kNoScriptTimerIndex;
    queue->AddTimer(slot, this, dueTime, ownerWord);
    if (slot != kNoScriptTimerIndex) m_callbacks[slot] = payload;
    return slot;
}

void ScriptHostCallbacks::CancelCallbacks()
{
    // Payloads are dropped even without a queue. Callbacks that have already fired are not in the
    // map, so their slots are not released a second time.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        for (const auto& [slot, payload] : m_callbacks) {
            (void)payload;
            queue->Release(slot);
        }
    m_callbacks.clear();
}

void ScriptHostCallbacks::AddRecord(Record* record, std::uint64_t objectId)
{
    // The first record for an id wins. A later one with the same id is ignored and its objectId is
    // left unwritten.
    if (record == nullptr || m_records.count(objectId) != 0) return;
    record->objectId = objectId;
    m_records.emplace(objectId, record);
}

void ScriptHostCallbacks::RemoveRecord(const Record* record)
{
    if (record == nullptr) return;
    // The pointer is compared as well as the id, so a record that AddRecord turned away cannot
    // remove the one that holds the id.
    const auto found = m_records.find(record->objectId);
    if (found != m_records.end() && found->second == record) m_records.erase(found);
}

ScriptHostCallbacks::Record* ScriptHostCallbacks::FindRecord(std::uint64_t objectId) const
{
    const auto found = m_records.find(objectId);
    return found != m_records.end() ? found->second : nullptr;
}

void ScriptHostCallbacks::OnScriptTimer(const ScriptTimerInfo& info)
{
    // A slot without a payload is not a callback of this object, or was cancelled, and is ignored.
    const auto found = m_callbacks.find(info.slot);
    if (found == m_callbacks.end()) return;
    const std::uint32_t payload = found->second;
    // A fired callback is done: its slot goes back before the host runs it.
    m_callbacks.erase(found);
    // The host may schedule again from its callback and be given this same slot. With the old
    // entry erased and the slot freed beforehand, the new payload is not mistaken for the finished
    // one or erased with it.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->FreeSlot(info.slot);
    if (m_callback != nullptr) m_callback(m_host, payload, info);
}

// ---------------------------------------------------------------- while kind

WhileNodeInstance::WhileNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptNodeInstance(run, node)
{
}

WhileNodeInstance::~WhileNodeInstance()
{
    // The entity service must not keep a listener that is going.
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserverEverywhere(&m_listener);
}

HRESULT WhileNodeInstance::Listener::QueryInterface(REFIID iid, void** out)
{
    // Follows the COM rules: a successful query adds a reference that the caller must release, and
    // a failed one leaves null in *out.
    if (out == nullptr) return E_POINTER;
    if (iid == EntityLifecycleObserver::InterfaceId || iid == IID_Base) {
        *out = static_cast<EntityLifecycleObserver*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void WhileNodeInstance::WatchEntity()
{
    // The run's own entity gets no lifecycle observer. Without a run context the invalid id stands
    // in for it, so an unset watchedEntity returns here too.
    const InstanceID own = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    if (watchedEntity == own) return;
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->AddObserver(&m_listener, watchedEntity);
}

std::int32_t WhileNodeInstance::UnwatchEntities()
{
    // Property listeners come off two entities: the watched one, where WatchProperties put them,
    // and the run's own, where the base class subscribes. An entity that no longer exists is
    // passed over, and the result is 0 either way.
    if (WorldEntityFactory* factory = GetEntityFactory())
        factory->RemoveObserver(&m_listener, kInvalidEntityInstanceID);
    if (watchedEntity != kInvalidEntityInstanceID)
        if (WorldEntity* entity = GetEntityByInstanceID(watchedEntity))
            EntityProperties::RemoveAllListeners(entity, this);
    if (GetRunContext())
        if (WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity()))
            EntityProperties::RemoveAllListeners(entity, this);
    return 0;
}

void WhileNodeInstance::OnStop(std::int32_t& result, std::uint32_t)
{
    DetachFromTargetScriptComponent();
    result = UnwatchEntities();
}

void WhileNodeInstance::WatchProperties()
{
    // This does not override the base's WatchProperties, which is private and not virtual, so the
    // base constructor never gets here. watchedEntity must be set first. A main property id of 0
    // means there is none; the additional ids are still added.
    WorldEntity* entity = GetEntityByInstanceID(watchedEntity);
    const ScriptNodeDefinition* description = GetDescription();
    if (entity == nullptr || description == nullptr) return;
    if (const std::uint32_t main = description->GetMainPropertyId(); main != 0)
        EntityProperties::AddListener(entity, main, this, true);
    if (const Buffer<std::uint32_t>* more = description->GetAdditionalPropertyIds())
        for (const std::uint32_t id : *more)
            EntityProperties::AddListener(entity, id, this, true);
}

// ---------------------------------------------------------------- player-physics kind

void PlayerPhysicsNodeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // The controller stays when the reason is kReasonKeepChanges. Otherwise a missing run or
    // entity gives E_UNEXPECTED, while a missing component or a controller id of 0 just leaves
    // nothing to remove and still gives 0.
    result = 0;
    if (reason == kReasonKeepChanges) return;
    WorldEntity* entity = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
    if (entity == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    auto* controllers = dynamic_cast<MovementControllerComponent*>(entity->GetComponent(kComponentMovementControllers));
    if (controllers != nullptr && controllerId != 0) controllers->RemoveController(controllerId);
}

void PlayerPhysicsNodeInstance::Serialize(Archive& archive)
{
    // The base state comes first in the saved form, and reading must keep that order. After an
    // error the id is not touched, so a failed read leaves controllerId as it was.
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(controllerId);
}

void PlayerPhysicsNodeInstance::FinishWithController()
{
    m_finished = true;
    // The controller is gone already: nothing is left to remove on the way out.
    controllerId = 0;
    // With pending work the instance does not stop here; m_finished keeps the fact that the
    // controller is done. Reason 1 is not kReasonKeepChanges, so OnStop runs in full, and the
    // cleared id is what prevents a removal.
    if (IsStopped() || HasPendingWork()) return;
    std::int32_t ignored = 0;
    Stop(&ignored, 1);
}

// ---------------------------------------------------------------- port run state

std::int32_t PortRunState::Touch()
{
    // Ports are evaluated again only for a description that asks for it; a state without an owner
    // does nothing.
    const ScriptNodeDefinition* description = m_owner != nullptr ? m_owner->GetDescription() : nullptr;
    if (description != nullptr && description->ReevaluatesPorts()) Reevaluate();
    return 0;
}

std::int32_t PortRunState::FindLastLiveChild()
{
    // Touch comes first so that the search works on re-evaluated ports. The index counts down, so
    // three children are tried as 2, 1, 0 and an empty list skips the loop.
    Touch();
    for (std::uint32_t i = children.Count(); i-- > 0;)
        if (children[i] != nullptr && !children[i]->IsStopped()) return static_cast<std::int32_t>(i);
    // Not a pure query: when no child is live, the owner is also taken off the host's schedule.
    if (m_owner != nullptr) m_owner->Unschedule();
    return -1;
}

std::int32_t PortRunState::Refresh()
{
    const ScriptNodeDefinition* description = m_owner != nullptr ? m_owner->GetDescription() : nullptr;
    std::uint32_t running = 0;
    // A description can only come from an owner, so m_owner is not null past the first test. The
    // index in running is not needed, only whether some member still runs.
    if (description != nullptr && description->IsPersistent() && entering.FindRunning(running) &&
        m_owner->GetRunContext())
        entering.SetIntensity(m_owner->GetRunContext()->GetIntensity());
    return 0;
}

void PortRunState::CrossFade(double start, double end)
{
    if (m_owner == nullptr || !m_owner->GetRunContext()) return;
    // The current time is read from the owner's clock, so start and end must be times of that same
    // clock.
    CrossFadeIntensity(leaving, entering, m_owner->GetRunContext()->GetIntensity(), start, end, m_owner->GetTime());
}

// ---------------------------------------------------------------- property-check kind

namespace {
// A script-local property lives in the run's own store, not on the entity.
constexpr std::uint32_t kScriptLocalSourceKind = 6;

bool IsScriptLocal(std::uint32_t id)
{
    // An id without a definition, or a missing table, counts as not script-local, and the property
    // is then looked for on the entity.
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(id) : nullptr;
    return definition != nullptr && definition->sourceKind == kScriptLocalSourceKind;
}
} // namespace

bool PropertyCheckNodeInstance::IsPersistent() const
{
    const ScriptNodeDefinition* description = GetDescription();
    return description != nullptr && description->IsPersistent();
}

void PropertyCheckNodeInstance::Start()
{
    // Cleared before the early return, so that a check that listens to nothing has an empty list
    // and OnPropertyNotice turns every notice away. Script-local properties are not on the entity,
    // so there is nothing to listen to there.
    m_listened.Clear();
    const ScriptNodeDefinition* description = GetDescription();
    if (description == nullptr || !description->IsPersistent() || IsScriptLocal(description->GetCheckedPropertyId()))
        return;
    description->GetCheckedPropertyIds(&GetNodeContext(), m_listened);
    WorldEntity* entity = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
    if (entity == nullptr) return;
    for (const std::uint32_t id : m_listened)
        EntityProperties::AddListener(entity, id, this, false);
}

void PropertyCheckNodeInstance::OnPropertyNotice(void* entity, const PropertyValue& value)
{
    // The base class can subscribe this same observer to other properties, so notices are
    // filtered: they must come from the run's present entity and carry an id that Start collected.
    if (IsStopped() || handler == nullptr || !GetRunContext()) return;
    if (entity == nullptr || entity != GetEntityByInstanceID(GetRunContext()->GetEntity())) return;
    if (!m_listened.Contains(value.GetPropertyID())) return;
    handler->OnNotice(value, 1);
}

void PropertyCheckNodeInstance::Update(double time)
{
    if (IsPersistent() && handler != nullptr) handler->Update(time);
}

void PropertyCheckNodeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // Listeners come off before the handler stops, so property changes made while it stops do not
    // reach it. The test for persistence matches Start, which adds listeners for persistent checks
    // alone.
    if (IsPersistent() && GetRunContext())
        if (WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity()))
            EntityProperties::RemoveAllListeners(entity, this);
    result = 0;
    // The handler gets the result by reference and may replace the 0.
    if (handler != nullptr) handler->Stop(result, reason);
}

std::int32_t PropertyCheckNodeInstance::PropagateIntensity()
{
    // For a persistent check the handler takes the run's intensity in place of the base's
    // propagation.
    if (IsPersistent() && handler != nullptr && GetRunContext())
        return handler->SetIntensity(GetRunContext()->GetIntensity());
    return ScriptNodeInstance::PropagateIntensity();
}

// ---------------------------------------------------------------- check kinds

HRESULT CheckNodeInstance::Activate()
{
    // The target must come from a port and has no fallback. The source starts as the run's entity,
    // and a source port replaces it even with the invalid id, in which case activation fails
    // instead of going back to the run's entity. A failure leaves the check neither run nor
    // scheduled.
    InstanceID found = kInvalidEntityInstanceID;
    if (!ResolveExistingPort(kScriptPortTarget, found) || found == kInvalidEntityInstanceID) return E_FAIL;
    target = found;
    if (m_needsSource) {
        source = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
        if (ResolveExistingPort(kScriptPortSource, found)) source = found;
        if (source == kInvalidEntityInstanceID) return E_FAIL;
    }
    // The first check runs at once with time 0.0. A check that is not persistent is not scheduled
    // here; a persistent one is then handed to the host for updates.
    RunCheck(0.0);
    if (const ScriptNodeDefinition* description = GetDescription();
        description != nullptr && description->IsPersistent())
        Schedule();
    return 0;
}

void CheckNodeInstance::RunCheck(double) {}

namespace {
ScriptPositionRequestSubmitter g_positionSubmitter = nullptr;
}

void SetScriptPositionRequestSubmitter(ScriptPositionRequestSubmitter submitter)
{
    g_positionSubmitter = submitter;
}
bool HasScriptPositionRequestSubmitter() noexcept { return g_positionSubmitter != nullptr; }

void PositionCheckNodeInstance::RequestPosition(double gameTime)
{
    // Holds requests to one at a time and more than 1.0 apart; -1.0 marks that none was made yet.
    // After a request at 10.0, one at 11.0 is skipped (1.0 <= 1.0), while one at 11.5 goes out if
    // pending is clear.
    if (pending || (lastRequest != -1.0 && gameTime - lastRequest <= 1.0)) return;
    lastRequest = gameTime;
    pending = true;
    ++requestsMade;
    const ScriptNodeDefinition* description = GetDescription();
    // Only a synchronised description stamps the request with the node's clock; -1.0 stands for no
    // time.
    const double when = description != nullptr && description->IsSynchronized() ? GetTime() : -1.0;
    // The request carries the instance's id pair, not a pointer, so it does not keep the instance
    // alive.
    const ScriptNodeKey key{id, idWord};
    const InstanceID targetId = GetCachedTargetEntityId();
    const InstanceID runEntity = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    // The two request types are filled in by the same code and handed on as their common base; a
    // failed allocation passes through as null.
    const auto make = [&](auto* request) -> ScriptStateObject* {
        if (request == nullptr) return nullptr;
        request->request.target = targetId;
        request->request.context = runEntity;
        return request;
    };
    ScriptStateObject* request = m_kind == Request::Heading
                                     ? make(new (std::nothrow) ScriptPositionRef(key, when))
                                     : make(new (std::nothrow) ScriptPhysicsPositionRef(key, when));
    if (request == nullptr) return;
    if (g_positionSubmitter != nullptr) g_positionSubmitter(request, targetId, runEntity);
    // Gives up the maker's reference. A submitter that keeps the request beyond its call needs a
    // reference of its own; without a submitter the request ends here.
    request->Release();
}

// ---------------------------------------------------------------- two-slot kind

std::int32_t TwoTimerNodeInstance::CancelTimers()
{
    FreeTimerSlot(m_slots[0]);
    FreeTimerSlot(m_slots[1]);
    return 0;
}

void TwoTimerNodeInstance::RestoreAfterRead(ScriptStateReadContext& context)
{
    // The graph node must be in place first, since the ports are found again through it by their
    // saved positions. Without one, all three ports are null and the first timer is not taken.
    restoredGraph.Assign(context.GetGraphNode());
    for (Buffer<Link>& list : links)
        for (Link& link : list)
            link.resolved = context.FindInstance(link.reference);
    for (std::uint32_t i = 0; i < 3; ++i)
        ports[i] = restoredGraph ? restoredGraph->GetPortAt(portPositions[i]) : nullptr;
    if (ports[2] != nullptr) TakeTimer(m_slots[0], this, times[0]);
    // The second timer is taken once if at least one link of the first list is without the skip
    // option. With options {skip, 0} the link at index 1 arms it; if all links skip, it stays
    // unarmed. The break keeps a further link from adding a second timer to the same slot.
    for (std::uint32_t i = links[0].Count(); i-- > 0;)
        if ((links[0][i].options & kLinkOptionSkip) == 0) {
            TakeTimer(m_slots[1], this, times[1]);
            break;
        }
}

void TwoTimerNodeInstance::OnScriptTimer(const ScriptTimerInfo&) {}

// ---------------------------------------------------------------- maker

namespace {

std::map<std::uint32_t, ScriptNodeInstanceFactory>& InstanceFactories()
{
    // Built on first use, so a factory can be registered during static initialisation, whatever
    // the order of the source files.
    static std::map<std::uint32_t, ScriptNodeInstanceFactory> factories;
    return factories;
}

} // namespace

bool SetScriptNodeInstanceFactory(std::uint32_t typeId, ScriptNodeInstanceFactory factory)
{
    // A null factory is refused, so a stored entry can be called without a test. A second
    // registration for a type replaces the first; TakeScriptNodeInstanceFactory removes one.
    if (factory == nullptr) return false;
    InstanceFactories()[typeId] = factory;
    return true;
}

ScriptNodeInstanceFactory TakeScriptNodeInstanceFactory(std::uint32_t typeId)
{
    const auto found = InstanceFactories().find(typeId);
    if (found == InstanceFactories().end()) return nullptr;
    // Copied out before the erase, which invalidates the iterator. The caller can put the factory
    // back with SetScriptNodeInstanceFactory.
    const ScriptNodeInstanceFactory factory = found->second;
    InstanceFactories().erase(found);
    return factory;
}

bool MakeScriptNodeInstance(std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out)
{
    // The instance is bound to its run when the host adopts it; until then it has a run
    // context of its own.
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    const ScriptNodeContext node;
    // Registered factories are asked first, so one can take the place of a built-in kind. True
    // means the type was handled, not that an instance exists: out is null when memory runs out,
    // and callers must test it. False leaves out untouched.
    const auto own = InstanceFactories().find(typeId);
    if (own != InstanceFactories().end()) {
        out = own->second(run, node);
        return true;
    }
    if (typeId == kTimerNodeType) {
        out = new (std::nothrow) TimerNodeInstance(run, node);
        return true;
    }
    switch (typeId) {
    case kWhileNodeType: out = new (std::nothrow) WhileNodeInstance(run, node); return true;
    case kGotoNodeType: out = new (std::nothrow) GotoNodeInstance(run, node); return true;
    case kPlayerPhysicsNodeType: out = new (std::nothrow) PlayerPhysicsNodeInstance(run, node); return true;
    case kListenerNodeType: out = new (std::nothrow) ListenerNodeInstance(run, node); return true;
    case kExecuteNodeType: out = new (std::nothrow) ExecuteNodeInstance(); return true;
    default: break;
    }
    // The plain instance stands in for types without a class of their own, but only for this kind;
    // other kinds are reported as unknown.
    if (kind == ScriptInstanceKind::Plain) {
        out = new (std::nothrow) ScriptNodeInstance();
        return true;
    }
    return false;
}

void InstallScriptNodeRuntime()
{
    // Call this before saved script state is read and before instances stop: restored children are
    // made through the maker set here, and restore commands are dropped while no dispatcher is
    // installed.
    ScriptDebug::RecordMainThread();
    SetScriptNodeInstanceMaker(&MakeScriptNodeInstance);
    SetScriptRestoreDispatcher(&ApplyScriptRestore);
}
