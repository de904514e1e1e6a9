/*
 * Serializes the script request objects and carries out what they ask: reporting a run's result,
 * following or reading a blend property, and applying or timing impulses. Objects are kept as
 * instance ids and looked up again at each use, so an entity that has gone is an ordinary case.
 * Results and finishes leave through routes that can be installed; without one, the message routes
 * of ScriptControlMessages.h are used. Each Serialize both reads and writes, so its field order is
 * the stream layout. The request classes must be registered through RegisterScriptRequestClasses.
 */
#include "engine/shared/script/request/ScriptRequestClasses.h"

#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/script/request/ScriptControlMessages.h"

namespace {

// Null selects GetRunScriptMessageRoute() in Report. The pointer is borrowed, so an installed
// route must stay alive until it is replaced or cleared.
ScriptRunResultRoute* g_route = nullptr;

void SerializeVec3Field(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

void SerializeBoolField(Archive& archive, bool& value)
{
    archive.SerializeBool(value);
}

} // namespace

void SetScriptRunResultRoute(ScriptRunResultRoute* route)
{
    g_route = route;
}

// Gives only what was installed; null does not mean that results are dropped, since Report then
// uses the default route.
ScriptRunResultRoute* GetInstalledScriptRunResultRoute()
{
    return g_route;
}

// --- The return record -------------------------------------------------------------------------

HRESULT ScriptRunLink::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == ScriptObjectInterfaceId) {
        *out = static_cast<ScriptStateObject*>(this);
        // The caller receives its own reference and has to release it.
        AddRef();
        return S_OK;
    }
    return ScriptStateObjectBase<ScriptRunLink>::QueryInterface(iid, out);
}

void ScriptRunLink::Serialize(Archive& archive)
{
    SerializeScriptInstanceId(archive, source);
    key.Serialize(archive);
}

void ScriptRunLink::SendResult(InstanceID sender, const PropertyValue& value) const
{
    Report(sender, value, true);
}

void ScriptRunLink::SendValue(InstanceID sender, const PropertyValue& value) const
{
    Report(sender, value, false);
}

namespace {

PropertyValue RunResultValue(std::int32_t result)
{
    // The routes read the result as an integer value; the definition only gives it that type.
    static PropertyDefinition* const resultType = [] {
        // Built once, on the first call, and never freed, so no value returned from here can
        // outlive its definition.
        auto* definition = new PropertyDefinition();
        definition->type = PropertyType::Int;
        return definition;
    }();
    PropertyValue value;
    value.SetDefinition(resultType);
    value.SetInt(result);
    return value;
}

} // namespace

// Wraps the number as an integer PropertyValue and takes the result path, so Report sees isResult
// as true; SendResultValue differs only in taking the value path.
void ScriptRunLink::SendFinished(InstanceID sender, std::int32_t result) const
{
    SendResult(sender, RunResultValue(result));
}

void ScriptRunLink::SendResultValue(InstanceID sender, std::int32_t result) const
{
    SendValue(sender, RunResultValue(result));
}

void ScriptRunLink::Report(InstanceID sender, const PropertyValue& value, bool isResult) const
{
    // Chosen anew for each report, so a route installed later also serves links that already
    // exist.
    ScriptRunResultRoute& route = g_route != nullptr ? *g_route : GetRunScriptMessageRoute();
    // source is the object that holds the run-script instance, while sender is the one reporting.
    // A holder found here is handed the value directly; otherwise source becomes the address of a
    // message, and isResult picks its kind.
    if (WorldEntity* holder = GetEntityByInstanceID(source)) {
        route.Deliver(holder, key, sender, value, isResult);
        return;
    }
    route.Send(isResult ? ScriptRunResultRoute::kResultMessage : ScriptRunResultRoute::kValueMessage, source, key,
                  sender, value);
}

// --- Run and detect requests -------------------------------------------------------------------

void RunScriptObjectRequest::Serialize(Archive& archive)
{
    key.Serialize(archive);
    if (archive.IsInError()) return;
    params.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeDoubleField(archive, time);
    archive.SerializeUInt32(word);
    SerializeByteField(archive, state);
    // One check covers time, word and state; the property collection is not started on an archive
    // that failed in any of them.
    if (archive.IsInError()) return;
    properties.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeByteField(archive, flags);
    linkKey.Serialize(archive);
}

void DetectScriptRequest::Serialize(Archive& archive)
{
    SerializeScriptInstanceId(archive, object);
    SerializeScriptInstanceId(archive, detectTarget);
    if (archive.IsInError()) return;
    params.Serialize(archive);
    if (archive.IsInError()) return;
    DetectRequestSettings& s = settings;
    archive.SerializeUInt32(s.otherObjectId);
    archive.SerializeUInt32(s.thisObjectId);
    archive.SerializeUInt32(s.allObjectsId);
    SerializeBoolField(archive, s.ignoreRotation);
    SerializeFloatField(archive, s.detectionHeading);
    SerializeBoolField(archive, s.useLos);
    SerializeBoolField(archive, s.losFromDetectTargetPortPosition);
    SerializeVec3Field(archive, s.detectBoxMin);
    SerializeVec3Field(archive, s.detectBoxMax);
    SerializeBoolField(archive, s.synchronized);
    SerializeBoolField(archive, s.dynamicEntitiesOnly);
    archive.SerializeUInt32(s.detectionEtherealToTypes);
    SerializeBoolField(archive, s.raycastCheckDynamicEntities);
    SerializeBoolField(archive, s.rejectNotDetectableObjects);
    archive.SerializeUInt32(s.raycastEtherealToTypes);
    SerializeBoolField(archive, s.excludeScriptExecutor);
    SerializeBoolField(archive, s.excludeTargetPortEntity);
    // runMode belongs to the request rather than to its settings, but follows them in the stream.
    archive.SerializeUInt32(runMode);
}

// --- Synchronizers -----------------------------------------------------------------------------

void ScriptSynchronizerFields::Serialize(Archive& archive)
{
    SerializeScriptInstanceId(archive, object);
    key.Serialize(archive);
    archive.SerializeUInt32(flags);
}

void ImpulseSelfRequest::Serialize(Archive& archive)
{
    base.Serialize(archive);
    SerializeVec3Field(archive, impulse);
    archive.SerializeUInt32(type);
    SerializeBoolField(archive, globalSpace);
    SerializeBoolField(archive, timed);
    // Present even when timed is false, so the layout does not depend on the flag.
    SerializeDoubleField(archive, time);
}

void ImpulseOtherRequest::Serialize(Archive& archive)
{
    base.Serialize(archive);
    if (archive.IsInError()) return;
    position.SerializeCompact(archive);
    if (archive.IsInError()) return;
    SerializeDoubleField(archive, time);
}

template <class Class> void ScalarBlendSynchronizer<Class>::Serialize(Archive& archive)
{
    base.Serialize(archive);
    archive.SerializeUInt32(property);
    if (archive.IsInError()) return;
    // base has to come first because, when reading, its flags decide whether a value follows.
    // Without kValueCarried nothing is read and value keeps what it had.
    if ((base.flags & ScriptSynchronizerFields::kValueCarried) != 0) SerializeFloatField(archive, value);
}

namespace {
ScriptSynchronizerMessages* g_synchronizerMessages = nullptr;

ScriptSynchronizerMessages& SynchronizerMessages()
{
    return g_synchronizerMessages != nullptr ? *g_synchronizerMessages : GetScriptSynchronizerMessageRoute();
}
} // namespace

void SetScriptSynchronizerMessages(ScriptSynchronizerMessages* messages)
{
    g_synchronizerMessages = messages;
}

ScriptSynchronizerMessages* GetInstalledScriptSynchronizerMessages()
{
    return g_synchronizerMessages;
}

// m_listening is set only by a successful Reattach and cleared by End, so a synchronizer that
// never listened or has already ended does nothing here.
template <class Class> ScalarBlendSynchronizer<Class>::~ScalarBlendSynchronizer()
{
    // The object's listeners must not keep a synchronizer that is gone.
    if (m_listening)
        if (WorldEntity* entity = GetEntityByInstanceID(base.object))
            EntityProperties::RemoveAllListeners(entity, this);
}

template <class Class> bool ScalarBlendSynchronizer<Class>::Read()
{
    WorldEntity* entity = GetEntityByInstanceID(base.object);
    if (entity == nullptr) return false;
    PropertyValue read;
    // When the inquiry fails, a value built from the property id alone stands in; it must still
    // pass the Float test below.
    if (!EntityProperties::Inq(entity, property, read)) read = PropertyValue(property);
    float found = 0.0f;
    if (read.GetType() != PropertyType::Float || !read.GetFloat(found)) return false;
    // Written last, so a failed read leaves the previous value in place.
    value = found;
    return true;
}

template <class Class> bool ScalarBlendSynchronizer<Class>::Start()
{
    // Reading comes before listening: value is the baseline Take compares changes with, and a
    // property that cannot be read gets no listener.
    if (!Read()) return false;
    if constexpr (!Class::kListens)
        return true;
    else
        return Reattach();
}

// Attaches the listener without reading, so value stays the baseline it was, for instance one that
// came from an archive. The listener is registered as a raw pointer to this object, which is why
// End and the destructor must remove it.
template <class Class> bool ScalarBlendSynchronizer<Class>::Reattach()
{
    if constexpr (!Class::kListens) {
        return false;
    } else {
        WorldEntity* entity = GetEntityByInstanceID(base.object);
        if (entity == nullptr || !EntityProperties::AddListener(entity, property, this, false)) return false;
        m_listening = true;
        return true;
    }
}

// Means two things: a class that does not listen reads the property now and answers whether that
// worked, while a listening one detaches and answers true even when the entity is gone.
template <class Class> bool ScalarBlendSynchronizer<Class>::End()
{
    if constexpr (!Class::kListens) {
        return Read();
    } else {
        if (m_listening)
            if (WorldEntity* entity = GetEntityByInstanceID(base.object))
                EntityProperties::RemoveAllListeners(entity, this);
        m_listening = false;
        return true;
    }
}

template <class Class> void ScalarBlendSynchronizer<Class>::SendFinish() const
{
    // The class decides the message: a listening synchronizer finishes with kNodeKeyMessage, the
    // other with kBaseFinishMessage. Sending does not detach the listener; that is left to End.
    SynchronizerMessages().SendNodeKey(Class::kListens ? ScriptSynchronizerMessages::kNodeKeyMessage
                                                       : ScriptSynchronizerMessages::kBaseFinishMessage,
                                       base.object, Requester(), base.key);
}

template <class Class> void ScalarBlendSynchronizer<Class>::Take(const PropertyValue& changed)
{
    if constexpr (Class::kListens) {
        float found = 0.0f;
        if (changed.GetPropertyID() != property || changed.GetType() != PropertyType::Float || !changed.GetFloat(found))
            return;
        // Compares with the last value taken, not the last one heard, so small steps add up: with
        // three steps of 0.4 tolerances each, the first two are dropped and the third, at 1.2, is
        // sent. The negated test also drops a NaN, for which every ordered comparison is false;
        // writing it as <= would let NaN through.
        if (!(std::fabs(found - value) > kChangeTolerance)) return;
        value = found;
        SynchronizerMessages().SendBlendPosition(base.object, Requester(), base.key, value);
    }
}

namespace {
ScriptImpulseAccumulator* g_impulses = nullptr;
} // namespace

void SetScriptImpulseAccumulator(ScriptImpulseAccumulator* accumulator)
{
    g_impulses = accumulator;
}

ScriptImpulseAccumulator* GetScriptImpulseAccumulator()
{
    return g_impulses;
}

bool ImpulseSelfRequest::Apply() const
{
    WorldEntity* entity = GetEntityByInstanceID(base.object);
    if (entity == nullptr) return false;
    // A process of that role moves no object by impulses.
    if (GetProcessModeWord() == kNoImpulseRole) return false;
    // Both branches end in the object's own axes: a global impulse is turned by its current frame,
    // a local one is used as it is.
    const Vec3 local = globalSpace ? GetEntityPosition(entity).frame.GlobalToLocalVector(impulse) : impulse;
    // Only an object with physics accumulates impulses; without an installed accumulator they
    // go to the object's own physics component.
    if (g_impulses == nullptr)
        AddEntityImpulse(entity, type, local);
    else if (type == kPhysicsImpulse)
        g_impulses->AddPhysicsImpulse(entity, local);
    else if (type == kControlImpulse)
        g_impulses->AddControlImpulse(entity, local);
    // True says that the entity exists and the process may apply impulses. With an accumulator
    // installed, a type that is neither of the two above adds nothing and still ends here.
    return true;
}

void ImpulseSelfRequest::SendFinish() const
{
    SynchronizerMessages().SendNodeKey(ScriptSynchronizerMessages::kNodeKeyMessage, base.object, base.object, base.key);
}

bool ImpulseOtherRequest::End()
{
    WorldEntity* entity = GetEntityByInstanceID(base.object);
    if (entity == nullptr) return false;
    // -1.0 stands for now and takes the current position; any other time, such as 12.5, asks for
    // the position at that time. The exact comparison works because -1.0 has an exact double form.
    if (time == -1.0) {
        position = GetEntityPosition(entity);
        return true;
    }
    // Filled separately so that a failed lookup leaves position unchanged.
    Position at;
    if (!GetEntityPositionAtTime(entity, time, at)) return false;
    position = at;
    return true;
}

ImpulseOtherRequest::~ImpulseOtherRequest()
{
    // A queued request is kept alive by the reference taken in Schedule, so a slot is still set
    // here only if the object goes some other way than by its last release.
    if (m_slot != kInvalidScriptTimerSlot)
        if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
}

void ImpulseOtherRequest::Schedule()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // Only a time still ahead is queued: with the clock at 10.0, 12.5 waits, while 10.0 and -1.0
    // finish at once. Without a queue the request also finishes at once.
    if (queue != nullptr && m_slot == kInvalidScriptTimerSlot && time > queue->CurrentTime()) {
        queue->AddTimer(m_slot, this, time, 0);
        if (m_slot != kNoScriptTimerIndex) {
            AddRef(); // held while queued
            return;
        }
        // AddTimer reports failure through the slot. It goes back to the invalid value the other
        // methods test for, and the request finishes now instead of being lost.
        m_slot = kInvalidScriptTimerSlot;
    }
    Finish();
}

void ImpulseOtherRequest::Finish()
{
    // The message carries only ids and the key, not the position, and is sent whether or not End
    // then finds one.
    SynchronizerMessages().SendNodeKey(ScriptSynchronizerMessages::kBaseFinishMessage, base.object, base.object,
                                       base.key);
    End();
}

void ImpulseOtherRequest::OnScriptTimer(const ScriptTimerInfo& info)
{
    // A notice for another slot must neither finish the request nor drop the queue's reference.
    if (info.slot != m_slot) return;
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->FreeSlot(m_slot);
    // Cleared before Finish and Release, so that the destructor does not release a slot that has
    // already been freed.
    m_slot = kInvalidScriptTimerSlot;
    Finish();
    // Has to stay last: it may destroy this object, so no member can be touched after it.
    Release(); // the queue's reference
}

// The member definitions live in this source file, so other files can link only against the
// instantiations made here; a further blend class needs its own line.
template class ScalarBlendSynchronizer<PersistentBlendClass>;
template class ScalarBlendSynchronizer<OnceBlendClass>;

// --- Registration ------------------------------------------------------------------------------

namespace {

template <class... T> struct RequestClassList {
    static void Register()
    {
        ((RegisterClassFactoryOnce<T>(T::ClassId),
          SerializableClassRegistry::RegisterFor(ScriptStateObject::InterfaceId, T::ClassId)),
         ...);
    }
    static std::uint32_t Count()
    {
        // Adds 1 for each class found in the serializable registry, without looking at the class
        // factories. The leading 0u keeps the sum unsigned and gives 0 for an empty list.
        return (0u + ... +
                (SerializableClassRegistry::IsRegisteredFor(ScriptStateObject::InterfaceId, T::ClassId) ? 1u : 0u));
    }
};
using RequestClasses =
    RequestClassList<RunScriptObjectRequest, DetectScriptRequest, ImpulseSelfRequest, ImpulseOtherRequest,
                     PersistentBlendSynchronizer, OnceBlendSynchronizer, ScriptRunLink>;

} // namespace

void RegisterScriptRequestClasses()
{
    RequestClasses::Register();
}

// Gives 7 once every class in RequestClasses is registered; a lower number means some are absent
// from the registry.
std::uint32_t CountScriptRequestClasses()
{
    return RequestClasses::Count();
}
