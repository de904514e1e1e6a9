/*
 * Carries monitor events from the monitor service to the scripts and components that want them. An
 * event first reaches a ForwardingListener, which numbers it and hands it to the owner's monitor
 * component, directly or inside a MonitorEventMessage whose Execute makes the same component call
 * on arrival; an inner listener, if there is one, runs afterwards where the event arose. The
 * monitor_script functions build that listener chain for a new monitor and pass other requests on
 * to the service. RegisterMonitorCallbackClasses has to run before archives, messages or the
 * service's listener wrapper can use these classes.
 */
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"

#include <algorithm>
#include <cfloat>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

bool IsSolidEntity(const WorldObjectRef& object)
{
    // One shared bit is enough, so a mask covering several object types accepts an object of any
    // one of them.
    return (object.type & kWotSolidEntityMask) != 0;
}

// Null comes back in three cases: no entity, an entity without a component of this type, or a
// component of that type which is not a MonitorComponent. Callers need just the one null check.
MonitorComponent* MonitorComponentOf(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<MonitorComponent*>(entity->GetComponent(MonitorComponent::kComponentType))
                             : nullptr;
}

// Player and creature ids reach their owner wherever it lives; anything else is addressed by
// the landblock the monitor stands in.
bool IsAddressableOwner(InstanceID id)
{
    const std::uint8_t kind = InstanceIDKind(id);
    return kind == 2 || kind == 3 || kind == 4 || kind == 11;
}

NetMessage* CreateMonitorEventMessage(MessageFactory&)
{
    return new MonitorEventMessage();
}

// The wrapper handed to the monitor service by RegisterMonitorCallbackClasses. The inner listener
// is null, so an event on a wrapped monitor ends with Forward; the given callback travels to the
// owner's component together with the handler id.
MonitorListener* WrapInForwardingListener(InstanceID owner, std::uint32_t handlerID, MonitorListener* callback)
{
    return new ForwardingListener(owner, handlerID, callback, nullptr);
}

} // namespace

// --- MonitorTraceListener -------------------------------------------------------------------

RefString MonitorTraceListener::EventText(bool entered, const MonitorID& monitor, const WorldObjectRef& object)
{
    RefString text;
    // The temporaries from Format and Describe live until the end of this statement, so their CStr
    // pointers stay valid while the text is built.
    text.Format(entered ? "EnterMonitor %s\n  %s\n" : "LeaveMonitor %s\n  %s\n", monitor.Format().CStr(),
                object.Describe().CStr());
    return text;
}

void MonitorTraceListener::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    LogPrintfChannel(3, 0, "%s", EventText(true, monitor, object).CStr());
}

void MonitorTraceListener::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    LogPrintfChannel(3, 0, "%s", EventText(false, monitor, object).CStr());
}

// --- Script callbacks -------------------------------------------------------------------------

void OwnerScriptCallback::Serialize(Archive& archive)
{
    std::uint64_t id = owner;
    // The id goes through a local, so a failed read leaves the current owner in place.
    if (SerializeUInt64Field(archive, id) && archive.IsReading()) owner = id;
}

// The script runs on the owner, which is looked up anew for each event because the callback keeps
// just its id. An owner that is not found here drops the event. The script is told the object's
// id, not given the object.
void OwnerScriptCallback::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    if (!IsSolidEntity(object)) return;
    if (WorldEntity* entity = GetEntityByInstanceID(owner))
        InvokeScript_007D_0001(entity, monitor, object.instanceID, static_cast<std::int32_t>(reason));
}

void OwnerScriptCallback::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    if (!IsSolidEntity(object)) return;
    if (WorldEntity* entity = GetEntityByInstanceID(owner))
        InvokeScript_007D_0002(entity, monitor, object.instanceID, static_cast<std::int32_t>(reason));
}

// The script runs on the object that entered, not on the monitor's owner, so no object id is
// passed. An object whose entity cannot be reached drops the event.
void ObjectScriptCallback::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    if (!IsSolidEntity(object)) return;
    if (WorldEntity* entity = object.GetEntity())
        InvokeScript_007D_0003(entity, monitor, static_cast<std::int32_t>(reason));
}

void ObjectScriptCallback::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    if (!IsSolidEntity(object)) return;
    if (WorldEntity* entity = object.GetEntity())
        InvokeScript_007D_0004(entity, monitor, static_cast<std::int32_t>(reason));
}

// --- ForwardingListener -----------------------------------------------------------------------

ForwardingListener::ForwardingListener(InstanceID owner, std::uint32_t handlerID, MonitorListener* callback,
                                       MonitorListener* inner)
    : owner(owner), handlerID(handlerID)
{
    // The parameters hide the members of the same name, so this-> is needed for the assignments to
    // reach the holders.
    this->callback = callback;
    this->inner = inner;
}

void ForwardingListener::Serialize(Archive& archive)
{
    // Both numbers are read into locals and stored together once neither has failed, so a short
    // archive cannot leave a new owner paired with an old handler id.
    std::uint64_t id = owner;
    std::uint32_t handler = handlerID;
    if (!SerializeUInt64Field(archive, id)) return;
    archive.SerializeUInt32(handler);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        owner = id;
        handlerID = handler;
    }
    // The callback comes before the inner listener in the archive, and both directions depend on
    // that order. An error in the first stops the second from being tried.
    SerializeInterface(archive, callback);
    if (!archive.IsInError()) SerializeInterface(archive, inner);
}

// The owner is told first, then the inner listener. The inner listener runs even when Forward
// finds nowhere to send the event.
void ForwardingListener::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    Forward(true, monitor, object, reason);
    if (inner) inner->EnterMonitor(monitor, object, reason);
}

void ForwardingListener::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason)
{
    Forward(false, monitor, object, reason);
    if (inner) inner->LeaveMonitor(monitor, object, reason);
}

// Numbers the event, then takes one of two routes. An owner found in this process gets it at once
// through its component; otherwise a message is sent to the owner or to a landblock. The sequence
// number is taken before the choice, so both routes carry it.
void ForwardingListener::Forward(bool entered, const MonitorID& monitor, const WorldObjectRef& object,
                                 std::uint32_t reason)
{
    // The object's own monitor list numbers the events about it, so an owner elsewhere can
    // tell a late event from a newer one.
    std::uint32_t sequence = 0;
    MonitorSystem* system = MonitorSystem::GetService();
    if (system != nullptr && GetEntityByInstanceID(object.instanceID) != nullptr) {
        // The version is raised before it is read: a list at version 6 moves to 7 and the event
        // carries 7. Without the service, the object's entity or its list, the sequence stays 0.
        if (MonitorList* list = system->FindList(object.instanceID)) sequence = ++list->version;
    }

    if (WorldEntity* ownerEntity = GetEntityByInstanceID(owner)) {
        if (MonitorComponent* component = MonitorComponentOf(ownerEntity))
            component->Contacts().OnMonitorEvent(entered, monitor, handlerID, callback.Get(), reason, object, sequence);
        // This return also covers an owner that is here but has no monitor component. Its event is
        // dropped, not sent out as a message.
        return;
    }

    InstanceID destination = kInvalidEntityInstanceID;
    if (IsAddressableOwner(owner)) {
        destination = owner;
    } else if (ShadowMonitor* shadow = FirstShadowOf(monitor.guid)) {
        // An owner that cannot be addressed by its own id is reached through the place of the
        // monitor's first shadow. Without a shadow, or with an invalid location, the destination
        // stays invalid and the event is not sent.
        const Position& where = shadow->GetMonitorPosition();
        if (where.IsLocationValid()) destination = MakeLandblockInstanceID(where);
    }
    if (destination == kInvalidEntityInstanceID) return;

    auto* message = new MonitorEventMessage();
    message->entered = entered;
    message->monitor = monitor;
    message->object = object;
    message->sequence = sequence;
    message->reason = reason;
    message->handlerID = handlerID;
    message->callback = callback.Get();
    MessageSendOptions options;
    options.destination = MessageAddress::Single(destination);
    SendNetMessage(message, options);
}

// --- MonitorEventMessage ----------------------------------------------------------------------

HRESULT MonitorEventMessage::Execute(MessageTarget*)
{
    // The owner is taken from the monitor id, not from the message's address, because the message
    // may have been addressed to a landblock. S_FALSE says that no owner with a monitor component
    // was found here; it is a success code, not an error.
    MonitorComponent* component = MonitorComponentOf(GetEntityByInstanceID(monitor.owner));
    if (component == nullptr) return S_FALSE;
    component->Contacts().OnMonitorEvent(entered, monitor, handlerID, callback.Get(), reason, object, sequence);
    return S_OK;
}

void MonitorEventMessage::Serialize(Archive& archive)
{
    if (RefuseCompactMonitorArchive(archive)) return;
    NetMessage::Serialize(archive);
    if (!SerializeMonitorEnterFlag(archive, entered)) return;
    monitor.Serialize(archive);
    if (!archive.IsInError()) object.Serialize(archive);
    // The three words are written in the order sequence, reason, handler id, and must be read back
    // by the same positions. The fields take them only after the error check, so a cut-off message
    // does not leave them half updated.
    std::uint32_t words[3] = {sequence, reason, handlerID};
    for (std::uint32_t& word : words) archive.SerializeUInt32(word);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        sequence = words[0];
        reason = words[1];
        handlerID = words[2];
    }
    // The callback comes last and is reached only when everything before it was read or written
    // without error.
    SerializeInterface(archive, callback);
}

// --- LandblockHold ----------------------------------------------------------------------------

HRESULT LandblockHold::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // A request for IUnknown is answered through ILandblockHold. The class has several interface
    // bases, and COM identity needs the same IUnknown pointer whichever of them was asked.
    if (iid == ILandblockHold::InterfaceId || iid == IUnknown::InterfaceId) {
        *out = static_cast<ILandblockHold*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else if (iid == BlockAttachment::InterfaceId) {
        *out = static_cast<BlockAttachment*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t LandblockHold::Release()
{
    // The count is copied first because the member no longer exists once the object has deleted
    // itself.
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

bool LandblockHold::IsExpired() const
{
    // The moment itself counts as expired: with time 100 the hold stands at clock 99.9 and is over
    // at 100. A new hold has kNoTime and is therefore expired until someone sets a time.
    // CanRelease gives the same answer.
    return time == kNoTime || time <= FrameTimeSeconds.load();
}

void LandblockHold::Serialize(Archive& archive)
{
    // Time is stored as the span left, since the clock may read differently when the archive is
    // loaded. A hold until 130 saved at clock 100 writes 30; loaded at clock 500 it runs until
    // 530. A hold already past its time writes a negative span and loads as expired.
    const double now = FrameTimeSeconds.load();
    double left = time == kNoTime ? static_cast<double>(FLT_MAX) : time - now;
    // The exact comparison works because a double holds FLT_MAX without rounding, so the marker
    // for no time comes back unchanged.
    if (SerializeDoubleField(archive, left) && archive.IsReading())
        time = left == static_cast<double>(FLT_MAX) ? kNoTime : now + left;
}

// Acts only on a block that is already resident; it loads nothing. It is installed as the shadow
// hold hook in RegisterMonitorCallbackClasses.
void GiveLandblockHold(const CellLocation& cell)
{
    BlockResidencyManager* manager = GetBlockResidencyManager();
    LandBlock* block = manager != nullptr ? manager->FindResident(cell) : nullptr;
    if (block == nullptr) return;
    auto* hold = new LandblockHold();
    block->SetHold(hold);
    // Gives up the reference the hold was created with, now that it has been handed to the block.
    static_cast<ILandblockHold*>(hold)->Release();
}

// --- Script calls -----------------------------------------------------------------------------

namespace monitor_script {

// Builds the listener chain and then files the monitor. The description is taken by value, so
// replacing its listener does not touch the caller's copy. A listener the caller had put in it is
// replaced.
std::uint32_t AddMonitor(WorldEntity* owner, MonitorDesc desc, MonitorID& out)
{
    MonitorSystem* system = MonitorSystem::GetService();
    if (system == nullptr || owner == nullptr) return MonitorSystem::kInvalid;
    auto* ownerCallback = new OwnerScriptCallback(owner->instanceID);
    ObjectScriptCallback* objectCallback = desc.scriptForward ? new ObjectScriptCallback() : nullptr;
    auto* forwarder = new ForwardingListener(owner->instanceID, desc.handlerID, ownerCallback, objectCallback);
    // The forwarder's holders now keep both callbacks, so the creation references are given back
    // here. Without these releases the callbacks would outlive the forwarder.
    ownerCallback->Release();
    if (objectCallback != nullptr) objectCallback->Release();
    // Attach takes over the forwarder's creation reference, which is why no Release follows as it
    // does for the callbacks.
    desc.listener.Attach(forwarder);
    // The listener already forwards to the owner, so the service is told not to put its own
    // wrapper around it.
    desc.wrapListener = false;
    return system->AddMonitor(owner, std::move(desc), out);
}

// Expands to a declaration and a return, so it has to be the whole body of a function. Without the
// service the fallback is returned and the arguments are not evaluated. The owner, object and
// filter pointers are passed on unchecked.
#define QORIN_MONITOR_CALL(name, fallback, ...)                                                                        \
    MonitorSystem* system = MonitorSystem::GetService();                                                              \
    return system != nullptr ? system->name(__VA_ARGS__) : fallback

std::uint32_t RemoveMonitor(WorldEntity* owner, const MonitorID& id)
{
    QORIN_MONITOR_CALL(RemoveMonitor, MonitorSystem::kInvalid, owner, id);
}
std::uint32_t RemoveMonitorsByKey(WorldEntity* owner, std::uint64_t key)
{
    QORIN_MONITOR_CALL(RemoveMonitorsByKey, MonitorSystem::kInvalid, owner, key);
}
std::uint32_t MoveMonitor(WorldEntity* owner, const MonitorID& id, const Position& position)
{
    QORIN_MONITOR_CALL(MoveMonitor, MonitorSystem::kInvalid, owner, id, position);
}
std::uint32_t SetMonitorBox(WorldEntity* owner, const MonitorID& id, const MonitorBox& box)
{
    QORIN_MONITOR_CALL(SetMonitorBox, MonitorSystem::kInvalid, owner, id, box);
}
std::uint32_t SetMonitorFilter(WorldEntity* owner, const MonitorID& id, ObjectFilter* filter)
{
    QORIN_MONITOR_CALL(SetMonitorFilter, MonitorSystem::kInvalid, owner, id, filter);
}
std::uint32_t ReevaluateObject(WorldEntity* object)
{
    QORIN_MONITOR_CALL(ReevaluateObject, MonitorSystem::kInvalid, object);
}
std::uint32_t ReevaluateObjectForKeys(WorldEntity* object, const std::unordered_set<std::uint64_t>& keys)
{
    QORIN_MONITOR_CALL(ReevaluateObjectForKeys, MonitorSystem::kInvalid, object, keys);
}
bool GetMonitorPosition(const MonitorID& id, Position& out)
{
    QORIN_MONITOR_CALL(GetMonitorPosition, false, id, out);
}
bool GetMonitorBox(const MonitorID& id, MonitorBox& out)
{
    QORIN_MONITOR_CALL(GetMonitorBox, false, id, out);
}
bool GetVisibleObjects(const MonitorID& id, std::vector<InstanceID>& out)
{
    QORIN_MONITOR_CALL(GetVisibleObjects, false, id, out);
}
// The output is written only on success; on false the caller's id keeps its old value.
bool FindMonitorHandle(WorldEntity* owner, std::uint32_t handle, MonitorID& out)
{
    MonitorSystem* system = MonitorSystem::GetService();
    MonitorList* list = system != nullptr && owner != nullptr ? system->FindList(owner->instanceID) : nullptr;
    if (list == nullptr) return false;
    const auto found = list->handles.find(handle);
    if (found == list->handles.end()) return false;
    out = found->second;
    return true;
}

bool ListMonitorHandles(WorldEntity* owner, std::vector<std::uint32_t>& out)
{
    MonitorSystem* system = MonitorSystem::GetService();
    const MonitorList* list = system != nullptr && owner != nullptr ? system->FindList(owner->instanceID) : nullptr;
    if (list == nullptr) return false;
    for (const auto& entry : list->handles) out.push_back(entry.first);
    // The answer comes from the owner's list, not from the output, which may already hold entries
    // from an earlier call and is not cleared here.
    return !list->handles.empty();
}

// Appends one entry per matching monitor, so an owner with two monitors under the key appears
// twice and the result is 2. OwnersSeeing, by contrast, names an owner once.
std::uint32_t OwnersSeeingByKey(const WorldEntity* object, std::uint64_t key, std::vector<InstanceID>& out)
{
    if (object == nullptr) return 0;
    std::uint32_t appended = 0;
    for (const MonitorListEntry& entry : GetVolumeMonitorState().visible.Get(object->instanceID).Entries()) {
        if (entry.id.key != key) continue;
        out.push_back(entry.id.owner);
        ++appended;
    }
    return appended;
}

namespace {

// The entries of the monitors that see the object; none without the service or the object.
const std::vector<MonitorListEntry>* MonitorsSeeing(const MonitorSystem* system, const WorldEntity* object)
{
    if (system == nullptr || object == nullptr) return nullptr;
    return &system->GetMonitorsSeeingObject(object->instanceID).Entries();
}

} // namespace

// Counts by owner id alone, so a monitor filed under no handle is counted here although
// MonitorHandlesSeeing cannot list it.
std::uint32_t CountMonitorsSeeing(const WorldEntity* owner, const WorldEntity* object)
{
    const auto* entries = MonitorsSeeing(MonitorSystem::GetService(), object);
    if (entries == nullptr || owner == nullptr) return 0;
    std::uint32_t count = 0;
    for (const MonitorListEntry& entry : *entries)
        if (entry.id.owner == owner->instanceID) ++count;
    return count;
}

std::uint32_t MonitorHandlesSeeing(const WorldEntity* owner, const WorldEntity* object, std::vector<std::uint32_t>& out)
{
    MonitorSystem* system = MonitorSystem::GetService();
    const auto* entries = MonitorsSeeing(system, object);
    // The entries are null when the service is missing, so testing them also guards the call
    // through system.
    const MonitorList* list = entries != nullptr && owner != nullptr ? system->FindList(owner->instanceID) : nullptr;
    if (list == nullptr) return 0;
    std::uint32_t appended = 0;
    for (const auto& [handle, id] : list->handles) {
        for (const MonitorListEntry& entry : *entries) {
            if (!entry.id.SameMonitor(id)) continue;
            out.push_back(handle);
            ++appended;
            // One match settles a handle, so it is appended at most once. Two handles filed for
            // the same monitor are both appended.
            break;
        }
    }
    return appended;
}

bool OwnersSeeing(const WorldEntity* object, std::vector<InstanceID>& out)
{
    const auto* entries = MonitorsSeeing(MonitorSystem::GetService(), object);
    if (entries == nullptr) return false;
    // Duplicates are looked for only from this point on, so what the caller already had is left
    // alone. If the output holds A and the monitors' owners are A, A and B, it ends as A, A, B:
    // one old A and two new entries. The start is kept as an index because push_back may
    // invalidate iterators.
    const std::size_t before = out.size();
    for (const MonitorListEntry& entry : *entries)
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), entry.id.owner) == out.end())
            out.push_back(entry.id.owner);
    return out.size() != before;
}

#undef QORIN_MONITOR_CALL

} // namespace monitor_script

// Makes the listeners and the hold creatable by class id, and connects this code to the block
// records, the shadow monitors, the message factory and the monitor service.
void RegisterMonitorCallbackClasses()
{
    RegisterClassFactoryOnce<MonitorTraceListener>(MonitorTraceListener::ClassId);
    RegisterClassFactoryOnce<OwnerScriptCallback>(OwnerScriptCallback::ClassId);
    RegisterClassFactoryOnce<ObjectScriptCallback>(ObjectScriptCallback::ClassId);
    RegisterClassFactoryOnce<ForwardingListener>(ForwardingListener::ClassId);
    RegisterClassFactoryOnce<LandblockHold>(LandblockHold::ClassId);
    // LandblockHold stays out of this loop because it is not a MonitorListener; it is filed below
    // under its own interface and as a block attachment.
    for (const CLSID& listener : {MonitorTraceListener::ClassId, OwnerScriptCallback::ClassId,
                                  ObjectScriptCallback::ClassId, ForwardingListener::ClassId})
        SerializableClassRegistry::RegisterFor(MonitorListener::InterfaceId, listener);
    SerializableClassRegistry::RegisterFor(ILandblockHold::InterfaceId, LandblockHold::ClassId);
    RegisterBlockAttachmentClass(LandblockHold::ClassId);
    SetShadowHoldHook(&GiveLandblockHold);
    MessageFactory::Instance().Register(MonitorEventMessage::kTypeId, &CreateMonitorEventMessage);
    SetMonitorListenerWrapper(&WrapInForwardingListener);
}
