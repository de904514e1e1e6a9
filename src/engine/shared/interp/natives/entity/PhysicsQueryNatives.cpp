// Natives through which scripts describe and run collision queries and volume monitors: the
// ray query (script type 178), its hit record (179), the detect request (54), the monitor
// description (127) and the detected-entity record (194), with the closest-hit result (2166)
// and the entity filter (189) they hand on; the monitor operations of a world entity (class
// 128) and the query service calls (class 55), two of which wait for their answer.
//
// Objects that scripts pass as filters, shape sources and handlers are engine objects held by
// interface; a handle of -1 passes none, any other handle must name such an object answering
// the interface asked for.
#include <cstring>
#include <utility>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/QueryCompletionMessages.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/property/PropertyCollection.h"
#include "net/message/MessageDispatcher.h"

namespace interp_natives {

namespace physics_query_natives {

// --- Objects held by interface -----------------------------------------------------------------

// The interface of the engine object a handle names: true with an empty holder for -1, false
// for a handle that names no engine object of that interface.
template <class I> bool HeldInterface(InterpCallContext* c, std::uint32_t slot, InterfaceHolder<I>& out)
{
    // The holder is emptied first, so that the -1 case gives an empty holder whatever the caller
    // had in it.
    out.Reset();
    const ScriptHandle handle = InterpArgHandle(c, slot);
    // A handle of -1 is a success with nothing held. Callers therefore test the return value for a
    // bad argument and pass the empty holder's null on as "none".
    if (handle == kNullScriptHandle) return true;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    // Only the persistent types hold an interface pointer as their payload.
    if (object == nullptr || object->payload == nullptr || object->descriptor == nullptr ||
        object->descriptor->Serialize != &SerializePersistentValue)
        return false;
    // Both tests are needed: the query has to succeed and it has to have produced a pointer.
    return SUCCEEDED(out.QueryFromPointer(static_cast<IUnknown*>(object->payload))) && out;
}

// The engine object of a persistent type whose class is exactly C, or null.
template <class C> C* HeldObjectOfClass(InterpCallContext* c, std::uint32_t typeId)
{
    // The object is always taken from slot 1, the receiver. Its type is compared before the
    // payload is cast, since the cast to IUnknown holds only for types that keep an interface
    // pointer there.
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1));
    if (object == nullptr || object->typeId != typeId || object->payload == nullptr) return nullptr;
    InterfaceHolder<SerializableObject> persistent;
    if (FAILED(persistent.QueryFromPointer(static_cast<IUnknown*>(object->payload))) || !persistent) return nullptr;
    // Script type alone does not settle the class, as the held object names its own. The ids must
    // be equal, so an object of a derived class with an id of its own is refused. The result is a
    // borrowed pointer: the local holder drops its reference on return, and the script's value is
    // what keeps the object alive.
    const GUID* classId = persistent->GetClassID();
    return classId != nullptr && *classId == C::ClassId ? dynamic_cast<C*>(persistent.Get()) : nullptr;
}

// Finds the receiver of a method native, which is the record behind the handle in slot 1. Nothing
// in the template ties Record to Type, so each use must pair a script type with the C++ type that
// is really stored under it. The natives test the result for null and answer Error.
template <class Record, std::uint32_t Type> Record* This(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<Record>(c, 1, Type);
}

// --- Ray query (178) ----------------------------------------------------------------------------

inline constexpr std::uint32_t kQueryType = 178;
// Fixes the pairing of record and script type in one place, so the natives below cannot mix them
// up. The similar one-line helpers of the other sections do the same.
PhysicsQuery* Query(InterpCallContext* c) { return This<PhysicsQuery, kQueryType>(c); }

// 178.1, 54.1 and 127.3: slot 2 the position the record takes.
template <class Record, std::uint32_t Type, void (*Take)(Record&, const Position&)> NativeStatus TakePosition(InterpCallContext* c)
{
    Record* record = This<Record, Type>(c);
    const auto* where = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    // Both arguments are resolved before the record is touched, so an Error leaves the record as
    // it was. The other setters keep this order too.
    if (record == nullptr || where == nullptr) return NativeStatus::Error;
    Take(*record, *where);
    return ReturnFromNative(c);
}

// A plain function, because TakePosition takes one as a template argument, while each record type
// has its own way of storing the position.
void QueryTakeStart(PhysicsQuery& q, const Position& where) { q.SetStart(where); }

// Replaces only the ray, through SetLocalRay; the start position is given separately, by 178.1 or
// together with the ray by 178.3.
NativeStatus QuerySetLocalRay(InterpCallContext* c)
{
    PhysicsQuery* q = Query(c);
    const auto* ray = ResolveArgumentHandleAs<Ray>(c, 2, kRayType);
    if (q == nullptr || ray == nullptr) return NativeStatus::Error;
    q->SetLocalRay(*ray);
    return ReturnFromNative(c);
}

// Slot 2 is the ray and slot 3 the start position. Both must resolve, so a script cannot use this
// native to change just one of them.
NativeStatus QuerySet(InterpCallContext* c)
{
    PhysicsQuery* q = Query(c);
    const auto* ray = ResolveArgumentHandleAs<Ray>(c, 2, kRayType);
    const auto* start = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (q == nullptr || ray == nullptr || start == nullptr) return NativeStatus::Error;
    q->Set(*ray, *start);
    return ReturnFromNative(c);
}

// 178.4, 54.4 and 127.1: the record's filter is replaced (-1 clears it).
template <class Record, std::uint32_t Type> NativeStatus SetFilter(InterpCallContext* c)
{
    Record* record = This<Record, Type>(c);
    InterfaceHolder<ObjectFilter> filter;
    // The handle is checked before the assignment, so one that names no filter gives Error and the
    // record keeps the filter it had.
    if (record == nullptr || !HeldInterface(c, 2, filter)) return NativeStatus::Error;
    record->filter = filter.Get();
    return ReturnFromNative(c);
}

NativeStatus QuerySetMode(InterpCallContext* c)
{
    PhysicsQuery* q = Query(c);
    if (q == nullptr) return NativeStatus::Error;
    // The integer is handed on as a grid size just as the script gave it; no range is checked at
    // this point.
    q->SetGridSize(InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

// Slot 2 is where the ray begins and slot 3 where it ends; SetFromTo works out the query from the
// two positions.
NativeStatus QuerySetFromTo(InterpCallContext* c)
{
    PhysicsQuery* q = Query(c);
    const auto* from = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    const auto* to = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (q == nullptr || from == nullptr || to == nullptr) return NativeStatus::Error;
    q->SetFromTo(*from, *to);
    return ReturnFromNative(c);
}

// --- Ray hit (179) ------------------------------------------------------------------------------

inline constexpr std::uint32_t kHitType = 179;
RaycastHit* Hit(InterpCallContext* c) { return This<RaycastHit, kHitType>(c); }

// Reads a number straight from the record. A null receiver is the only way to Error, here and in
// the other readers of the hit record.
NativeStatus HitDistance(InterpCallContext* c)
{
    const RaycastHit* hit = Hit(c);
    return hit == nullptr ? NativeStatus::Error : ReturnFloat(c, hit->distance);
}

NativeStatus HitNormal(InterpCallContext* c)
{
    const RaycastHit* hit = Hit(c);
    // Structured fields such as this vector go back as a new script value made from the field,
    // where plain numbers are returned directly.
    return hit == nullptr ? NativeStatus::Error : ReturnNewValue(c, kVec3Type, &hit->normal);
}

// One body serves 179.4 and 179.5; the table row names the member to read. The word is returned as
// a signed integer with the same bits, so 0xFFFFFFFF reaches the script as -1.
template <std::uint32_t RaycastHit::*Word> NativeStatus HitWord(InterpCallContext* c)
{
    const RaycastHit* hit = Hit(c);
    return hit == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(hit->*Word));
}

NativeStatus HitObjectId(InterpCallContext* c)
{
    const RaycastHit* hit = Hit(c);
    // The 64 bits of the id are kept as they are; only the type becomes signed, because that is
    // what the native's return takes.
    return hit == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(hit->object.instanceID));
}

// Serves 179.7 and 179.8, which differ only in the position member that the table row names.
template <Position RaycastHit::*Where> NativeStatus HitPosition(InterpCallContext* c)
{
    const RaycastHit* hit = Hit(c);
    return hit == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPositionType, &(hit->*Where));
}

// --- Detect request (54) ------------------------------------------------------------------------

inline constexpr std::uint32_t kDetectType = 54;
DetectRequest* Detect(InterpCallContext* c) { return This<DetectRequest, kDetectType>(c); }

// Goes through the request's setter and has the signature that TakePosition expects for 54.1.
void DetectTakePosition(DetectRequest& request, const Position& where) { request.SetPosition(where); }

NativeStatus DetectSetShape(InterpCallContext* c)
{
    DetectRequest* request = Detect(c);
    InterfaceHolder<ShapeDescription> source;
    if (request == nullptr || !HeldInterface(c, 2, source)) return NativeStatus::Error;
    // A handle of -1 arrives here as a null source, so a script can take the shape away again.
    request->SetShapeSource(source.Get());
    return ReturnFromNative(c);
}

// Slot 2 is the shape source, or -1 for none, and slot 3 the position. Shape and position are
// passed in one call, and only when both arguments are good, so the request never gets one without
// the other.
NativeStatus DetectSetShapeAt(InterpCallContext* c)
{
    DetectRequest* request = Detect(c);
    InterfaceHolder<ShapeDescription> source;
    const auto* where = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (request == nullptr || where == nullptr || !HeldInterface(c, 2, source)) return NativeStatus::Error;
    request->SetShapeSourceAt(source.Get(), *where);
    return ReturnFromNative(c);
}

NativeStatus DetectSetNeighbourhood(InterpCallContext* c)
{
    DetectRequest* request = Detect(c);
    if (request == nullptr) return NativeStatus::Error;
    // The field is a number and not a bool, so the script's flag is written as exactly 1 or 0.
    request->neighbourhood = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

// --- Monitor description (127) ------------------------------------------------------------------

inline constexpr std::uint32_t kMonitorDescType = 127;
MonitorDesc* Desc(InterpCallContext* c) { return This<MonitorDesc, kMonitorDescType>(c); }

// Assigns the field directly; the function exists so that 127.3 can share TakePosition with the
// ray query and the detect request.
void DescTakePosition(MonitorDesc& desc, const Position& where) { desc.position = where; }

// One body for the four flags of the description, 127.4, 127.5, 127.7 and 127.9. The member
// pointer in the table row decides which flag is written, so a new flag needs only a row.
template <bool MonitorDesc::*Flag> NativeStatus DescSetFlag(InterpCallContext* c)
{
    MonitorDesc* desc = Desc(c);
    if (desc == nullptr) return NativeStatus::Error;
    desc->*Flag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

NativeStatus DescSetRadius(InterpCallContext* c)
{
    MonitorDesc* desc = Desc(c);
    if (desc == nullptr) return NativeStatus::Error;
    // The radius is given to SetThreshold and not written to a field, unlike the flags, the key
    // and the handler id.
    desc->SetThreshold(InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

NativeStatus DescSetKey(InterpCallContext* c)
{
    MonitorDesc* desc = Desc(c);
    if (desc == nullptr) return NativeStatus::Error;
    // A 64-bit argument fills two slots, here 2 and 3, which is why the row of 127.8 asks for
    // three slots while the other setters of this record ask for two.
    desc->monitorKey = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus DescSetHandlerId(InterpCallContext* c)
{
    MonitorDesc* desc = Desc(c);
    if (desc == nullptr) return NativeStatus::Error;
    // The handler id is a single 32-bit word, so it fits in slot 2 alone.
    desc->handlerID = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// --- Detected entity (194) ----------------------------------------------------------------------

inline constexpr std::uint32_t kDetectedType = 194;
DetectedEntityInfo* Detected(InterpCallContext* c) { return This<DetectedEntityInfo, kDetectedType>(c); }

NativeStatus DetectedObjectId(InterpCallContext* c)
{
    const DetectedEntityInfo* info = Detected(c);
    // Returned as 64 bits, the same form that hit records use for object ids, so a script can
    // compare the two.
    return info == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(info->object.instanceID));
}

NativeStatus DetectedProperties(InterpCallContext* c)
{
    const DetectedEntityInfo* info = Detected(c);
    // The whole collection becomes a new script value; to read a single property, 194.3 avoids
    // building it.
    return info == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPropertyCollectionType, &info->properties);
}

// Slot 2 is the property ID and slot 3 a property value of the script's that receives the answer.
// A property the entity does not have gives false as a normal result; Error means that the record
// or the receiving value did not resolve.
NativeStatus DetectedProperty(InterpCallContext* c)
{
    const DetectedEntityInfo* info = Detected(c);
    PropertyValue* out = ResolvePropertyValueArg(c, 3);
    if (info == nullptr || out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, info->properties.Get(InterpArgWord(c, 2), *out));
}

NativeStatus DetectedPosition(InterpCallContext* c)
{
    const DetectedEntityInfo* info = Detected(c);
    return info == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPositionType, &info->position);
}

// --- Closest-hit result (2166) ------------------------------------------------------------------

inline constexpr std::uint32_t kQueryResultType = 2166;
// Values of this type hold an engine object by interface and not a plain record, so the receiver
// goes through the class check of HeldObjectOfClass and not through This.
PhysicsQueryResult* Result(InterpCallContext* c) { return HeldObjectOfClass<PhysicsQueryResult>(c, kQueryResultType); }

NativeStatus ResultHasHit(InterpCallContext* c)
{
    const PhysicsQueryResult* result = Result(c);
    // Returned as an integer and not as a script bool.
    return result == nullptr ? NativeStatus::Error : ReturnInt(c, result->hasHit);
}

NativeStatus ResultClear(InterpCallContext* c)
{
    PhysicsQueryResult* result = Result(c);
    if (result == nullptr) return NativeStatus::Error;
    // Clears the engine object itself, so every script value that holds the same object sees the
    // cleared result.
    result->Clear();
    return ReturnFromNative(c);
}

NativeStatus ResultHitPosition(InterpCallContext* c)
{
    const PhysicsQueryResult* result = Result(c);
    // The position is returned whether or not there was a hit, so a script has to ask 2166.2 first
    // to know that it means something.
    return result == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPositionType, &result->hit.hitPosition);
}

// --- Entity filter (189) ------------------------------------------------------------------------

inline constexpr std::uint32_t kEntityFilterType = 189;
// Like the closest-hit result, the filter is an engine object. Changes made through this pointer
// therefore also apply wherever the same filter has already been handed over by reference.
EntityFilter* Filter(InterpCallContext* c) { return HeldObjectOfClass<EntityFilter>(c, kEntityFilterType); }

// The presets take no arguments, so slot 1 is the only slot used, and the table row picks the
// member function to call on the filter.
template <void (EntityFilter::*Preset)()> NativeStatus FilterPreset(InterpCallContext* c)
{
    EntityFilter* filter = Filter(c);
    if (filter == nullptr) return NativeStatus::Error;
    (filter->*Preset)();
    return ReturnFromNative(c);
}

// Listing an id on one of the first three lists makes the filter look at entities.
template <Buffer<InstanceID> EntityFilter::*List, bool kEntities> NativeStatus FilterList(InterpCallContext* c)
{
    EntityFilter* filter = Filter(c);
    if (filter == nullptr) return NativeStatus::Error;
    (filter->*List).PushBack(static_cast<InstanceID>(InterpArgBits64(c, 2)));
    // The mask is added with OR, so kinds that were already chosen stay chosen. For example, 189.4
    // appends the id to onlyList and adds the entity bits, while 189.7 appends to neverList and
    // leaves the mask alone, since naming an entity to skip is no request to look at entities.
    if constexpr (kEntities) filter->typeMask |= kWotSolidEntityMask;
    return ReturnFromNative(c);
}

// --- Monitors of a world entity (128) -----------------------------------------------------------

WorldEntity* Owner(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }
// The slot is a parameter because the monitor id is an input in slot 2 for most operations, but
// the value to be filled in slot 3 for 128.1 and 128.14. The number 126 is the script type of a
// monitor id.
MonitorID* MonitorArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<MonitorID>(c, slot, 126);
}

// Slot 2 is the description and slot 3 an existing monitor id value of the script's, which
// receives the new monitor's id.
NativeStatus AddMonitor(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    const auto* desc = ResolveArgumentHandleAs<MonitorDesc>(c, 2, kMonitorDescType);
    MonitorID* out = MonitorArg(c, 3);
    if (owner == nullptr || desc == nullptr || out == nullptr) return NativeStatus::Error;
    // Whatever the monitor code answers, a refusal included, is passed to the script as an
    // integer. Error is kept for arguments that do not resolve, here and in the other monitor
    // operations.
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::AddMonitor(owner, *desc, *out)));
}

NativeStatus RemoveMonitor(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    const MonitorID* id = MonitorArg(c, 2);
    if (owner == nullptr || id == nullptr) return NativeStatus::Error;
    // The id is only read here; the script's value is not changed by the removal.
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::RemoveMonitor(owner, *id)));
}

// Slot 2 names the monitor and slot 3 the new position. Both are only read, and the entity is
// passed along with the id, as in the other operations on a single monitor.
NativeStatus MoveMonitor(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    const MonitorID* id = MonitorArg(c, 2);
    const auto* where = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (owner == nullptr || id == nullptr || where == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::MoveMonitor(owner, *id, *where)));
}

// The vector gives the half extents of a box centred on the monitor's position.
NativeStatus SetMonitorBox(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    const MonitorID* id = MonitorArg(c, 2);
    const auto* half = ResolveArgumentHandleAs<Vec3>(c, 3, kVec3Type);
    if (owner == nullptr || id == nullptr || half == nullptr) return NativeStatus::Error;
    // The first corner is the negated vector and the second the vector itself: (2, 3, 1) gives a
    // box from (-2, -3, -1) to (2, 3, 1), so 4 by 6 by 2 in all. The components should not be
    // negative, as that would swap the corners.
    const MonitorBox box{Vec3(-half->x, -half->y, -half->z), *half};
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::SetMonitorBox(owner, *id, box)));
}

NativeStatus SetMonitorFilter(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    const MonitorID* id = MonitorArg(c, 2);
    InterfaceHolder<ObjectFilter> filter;
    // A handle of -1 is accepted and reaches the monitor code as a null filter; any other handle
    // must name a filter object, or the monitor is not touched.
    if (owner == nullptr || id == nullptr || !HeldInterface(c, 3, filter)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::SetMonitorFilter(owner, *id, filter.Get())));
}

NativeStatus ReevaluateObject(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    if (owner == nullptr) return NativeStatus::Error;
    // The entity is the only argument; the code that comes back is handed to the script as it is.
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::ReevaluateObject(owner)));
}

NativeStatus RemoveMonitorsByKey(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    if (owner == nullptr) return NativeStatus::Error;
    // The key is a 64-bit argument in slots 2 and 3, the same value that 127.8 stores in a monitor
    // description.
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::RemoveMonitorsByKey(owner, InterpArgBits64(c, 2))));
}

NativeStatus FindMonitorHandle(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    MonitorID* out = MonitorArg(c, 3);
    if (owner == nullptr || out == nullptr) return NativeStatus::Error;
    // Slot 2 is the handle word to look for and slot 3 the monitor id value for the match. A
    // handle that is not found is a normal false, so the script should read slot 3 only after
    // true.
    return ReturnBool(c, monitor_script::FindMonitorHandle(owner, InterpArgWord(c, 2), *out));
}

// The script type of an array of 64-bit values, used where object ids are returned; monitor
// handles are 32-bit words and go into the word array instead.
inline constexpr std::uint32_t kLongWordArrayType = 104;

// Slots 2 and 3 are the key's low and high words.
NativeStatus CollectOwnersSeeingByKey(InterpCallContext* c)
{
    // The entity in slot 1 is here the one being seen; the result lists the owners of the monitors
    // that see it.
    WorldEntity* object = Owner(c);
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 4, kLongWordArrayType);
    if (object == nullptr || array == nullptr) return NativeStatus::Error;
    // Each word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    // With 2 in slot 2 and 1 in slot 3 the key is 0x0000000100000002.
    const std::uint64_t key = static_cast<std::uint64_t>(InterpArgWord(c, 2)) | static_cast<std::uint64_t>(InterpArgWord(c, 3)) << 32;
    std::vector<InstanceID> owners;
    const std::uint32_t count = monitor_script::OwnersSeeingByKey(object, key, owners);
    // The ids are collected in a local vector first and then added one by one. The script's array
    // is not emptied here, so a script that reuses an array has to clear it itself.
    for (const InstanceID owner : owners) array->values.Add(owner);
    return ReturnInt(c, static_cast<std::int32_t>(count));
}

NativeStatus ListMonitorHandles(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 2, kWordArrayType);
    if (owner == nullptr || array == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> handles;
    // The result only says whether there were any monitors; the number has to be taken from the
    // array, which may have held entries before the call.
    const bool any = monitor_script::ListMonitorHandles(owner, handles);
    for (const std::uint32_t handle : handles) array->values.Add(handle);
    return ReturnBool(c, any);
}

// Slot 2 the object the entity's monitors are asked about.
NativeStatus CountMonitorsSeeing(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    auto* object = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    if (owner == nullptr || object == nullptr) return NativeStatus::Error;
    // The owner of the monitors comes first and the object they look at second; swapping them asks
    // a different question.
    return ReturnInt(c, static_cast<std::int32_t>(monitor_script::CountMonitorsSeeing(owner, object)));
}

// 128.8: whether any of the entity's monitors sees the object; 128.12 the other way round,
// whether any of the object's monitors sees the entity.
template <bool kEntitySees> NativeStatus MonitorSees(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    auto* object = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    if (owner == nullptr || object == nullptr) return NativeStatus::Error;
    // Suppose A has a monitor that sees B, and B has none that sees A. Called on A with B in slot
    // 2, 128.8 gives true and 128.12 gives false, because the second form swaps the two arguments.
    const std::uint32_t count = kEntitySees ? monitor_script::CountMonitorsSeeing(owner, object)
                                            : monitor_script::CountMonitorsSeeing(object, owner);
    return ReturnBool(c, count != 0);
}

// Slot 2 is the object looked at and slot 3 the array that gets the handles of the entity's
// monitors that see it. Unlike 128.15, the result is a count.
NativeStatus ListMonitorHandlesSeeing(InterpCallContext* c)
{
    WorldEntity* owner = Owner(c);
    auto* object = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 3, kWordArrayType);
    if (owner == nullptr || object == nullptr || array == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> handles;
    const std::uint32_t count = monitor_script::MonitorHandlesSeeing(owner, object, handles);
    for (const std::uint32_t handle : handles) array->values.Add(handle);
    return ReturnInt(c, static_cast<std::int32_t>(count));
}

NativeStatus CollectOwnersSeeing(InterpCallContext* c)
{
    // As in 128.9, the entity in slot 1 is the one being seen, but no key narrows the search and
    // the array is in slot 2.
    WorldEntity* object = Owner(c);
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 2, kLongWordArrayType);
    if (object == nullptr || array == nullptr) return NativeStatus::Error;
    std::vector<InstanceID> owners;
    const bool any = monitor_script::OwnersSeeing(object, owners);
    for (const InstanceID owner : owners) array->values.Add(owner);
    return ReturnBool(c, any);
}

// --- Query service (55) -------------------------------------------------------------------------

NativeStatus DetectNow(InterpCallContext* c)
{
    const DetectRequest* request = Detect(c);
    InterfaceHolder<DetectHandlerObject> handler;
    if (request == nullptr || !HeldInterface(c, 2, handler)) return NativeStatus::Error;
    // The handler is asked for its detect interface only if there is one, since the call cannot be
    // made through an empty holder. The code goes to the script at once, and the holder keeps the
    // handler referenced until the query has run.
    return ReturnInt(c, static_cast<std::int32_t>(ScriptDetect(*request, handler ? &handler->AsDetectHandler() : nullptr)));
}

// The ray counterpart of 55.1: slot 1 is the ray query and slot 2 the handler or -1. The query is
// only read, so a script can run the same one again.
NativeStatus RaycastNow(InterpCallContext* c)
{
    const PhysicsQuery* query = Query(c);
    InterfaceHolder<RaycastHandlerObject> handler;
    if (query == nullptr || !HeldInterface(c, 2, handler)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(ScriptRaycast(*query, handler ? &handler->AsRaycastHandler() : nullptr)));
}

// The value is the native's own id, with the class in the high 16 bits and the method in the low
// ones: 0x0037 is 55, so this is 55.3. The same number is the token of the waiting call, so it
// must stay equal to the id in the table row.
inline constexpr NativeId kDetectWait = 0x00370003;
inline constexpr NativeId kRaycastWait = 0x00370004;
// The script classes a waiting query's handler comes back as.
inline constexpr std::uint32_t kDetectHandlerClass = 81;
// The class has to match the handler's kind, since the script uses the returned object through the
// methods of that class.
inline constexpr std::uint32_t kRaycastHandlerClass = 90;

// A new script object of the class holding its own reference to the handler; -1 for none.
ScriptHandle WrapHandler(SerializableObject* handler, std::uint32_t objectClass)
{
    if (handler == nullptr) return kNullScriptHandle;
    // The reference is taken before wrapping, because the script object keeps one of its own for
    // as long as it exists. If no object can be made, the reference is given back, so the count
    // comes out even on both paths.
    handler->AddRef();
    ScriptObject* object = InterpWrapObject(objectClass, static_cast<IUnknown*>(handler));
    if (object == nullptr) {
        handler->Release();
        return kNullScriptHandle;
    }
    // From here on the script reaches the object by its handle in the reference table.
    return ReferenceTable::Instance().Add(object);
}

// Ends a waiting query as the script reads its answer: the handler, as a script object of the
// query's class, into the variable named by the reference in slots 4-5, and the result code as
// the native's result. A call that passed no reference still gets its code and goes on.
bool CompleteWaitingQuery(const InterpCallId& call, NativeId token, std::uint32_t code, SerializableObject* handler,
                          std::uint32_t objectClass)
{
    // The call id and the token together pick the waiting call to resume. The code is the result
    // of the native in every case, while the function passed along deals only with the handler.
    return CompleteWaitingNativeWithResult(
        call, token, InterpValue::MakeInt(static_cast<std::int32_t>(code)), [&](InterpCallContext* c) {
            // The reference fills slots 4 and 5, so at least five slots must be there before slot
            // 4 is read. The table row asks for three only, which makes the reference optional.
            // The handler is wrapped only once a target is known, so no script object is made that
            // nobody could reach.
            InterpValue* target = InterpHasArgumentSlots(c, 5) ? ResolveArgumentReference(c, 4) : nullptr;
            if (target == nullptr) return false;
            *target = InterpValue::MakeHandle(WrapHandler(handler, objectClass));
            return true;
        });
}

// The answer of a waiting query that has no way to the entity's address: it names the
// waiting call and completes it with the code the service reports.
class WaitingQueryCompletion final : public QueryCompletion {
public:
    // The answer brings only a code and a handler, so the script class is settled here from the
    // token: kDetectWait gives 81 and any other token 90.
    WaitingQueryCompletion(const InterpCallId& call, NativeId token)
        : m_call(call), m_token(token), m_class(token == kDetectWait ? kDetectHandlerClass : kRaycastHandlerClass)
    {
    }
    // The service answers through this method. It only forwards to Complete, which QueryAndWait
    // calls directly when there is no service.
    void OnQueryDone(std::uint32_t code, SerializableObject* handler) override { Complete(code, handler); }
    void Complete(std::uint32_t code, SerializableObject* handler)
    {
        CompleteWaitingQuery(m_call, m_token, code, handler, m_class);
    }

private:
    // The id is held by value, so the waiting call is found again by its id and not through a
    // pointer to its context.
    InterpCallId m_call;
    NativeId m_token;
    std::uint32_t m_class;
};

// Reads the lowest byte first on every platform: the bytes 78 56 34 12 give 0x12345678. Each byte
// is widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
std::uint32_t LoadWordAt(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The inverse of LoadWordAt, with the lowest byte first; the cast keeps just the eight bits that
// belong at each place.
void StoreWordAt(std::uint8_t* p, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(w >> (8 * i));
}

// A call's id is its runtime's four words and its GUID. The callback record keeps the
// runtime's kind (first word, one byte in the record), the script's InstanceID (third and
// fourth words) and the GUID; a runtime whose id does not fit that form cannot be called back.
bool CallbackRecordOf(const InterpCallId& call, QueryCallbackRecord& out)
{
    const std::uint8_t* b = call.bytes.data();
    const std::uint32_t kind = LoadWordAt(b);
    // Both tests come before anything is written, so a refused id leaves the record untouched. A
    // kind of 0x1FF would lose its top bit in the record's single byte, and a second word other
    // than zero has no place in the record at all.
    if (kind > 0xFF || LoadWordAt(b + 4) != 0) return false;
    out.kind = kind;
    // The third word is the low half: words 5 and 1 give the id 0x0000000100000005. The GUID
    // follows from byte 16.
    out.script = InstanceID{LoadWordAt(b + 8)} | (InstanceID{LoadWordAt(b + 12)} << 32);
    std::memcpy(&out.id, b + 16, sizeof out.id);
    return true;
}

InterpCallId CallIdOf(const QueryCallbackRecord& record)
{
    // Rebuilds the id with the layout that CallbackRecordOf reads. The second word is not written,
    // so the round trip depends on a new InterpCallId having zero there; otherwise the result
    // would not equal the id of the waiting call.
    InterpCallId call;
    std::uint8_t* b = call.bytes.data();
    StoreWordAt(b, record.kind);
    StoreWordAt(b + 8, static_cast<std::uint32_t>(record.script));
    StoreWordAt(b + 12, static_cast<std::uint32_t>(record.script >> 32));
    std::memcpy(b + 16, &record.id, sizeof record.id);
    return call;
}

// Calls a script back when its query is done: the running script is the call of the native
// that makes the query, and the callback event (the native's own id) resumes that call where
// it waits. The handler the script passed holds the hits and comes back with the code.
class NativeQueryCallbacks final : public QueryCallbackRunner {
public:
    // Any entity that is present counts as active; no further state is asked for.
    bool IsHostActive(WorldEntity* entity) override { return entity != nullptr; }
    // The event number is used directly as the token of the waiting call, which works because both
    // are the native's id. The entity is not needed, as the record alone names the call to resume.
    void Invoke(WorldEntity*, const QueryCallbackRecord& record, std::uint32_t event, std::uint32_t code,
                SerializableObject* handler, std::uint32_t objectClass) override
    {
        CompleteWaitingQuery(CallIdOf(record), event, code, handler, objectClass);
    }
    bool GetCurrentCallback(QueryCallbackRecord& out) override
    {
        // There is a callback only while QueryAndWait is making a query, and only if the id of its
        // call fits the record. In any other case the answer is false.
        return running != nullptr && CallbackRecordOf(running->base->callId, out);
    }
    // A borrowed pointer that is set just for the time a query is being made, and null when none
    // is.
    InterpCallContext* running = nullptr;
};

// A single instance with static lifetime: InstallQueryCallbackRunner hands out its address and
// QueryAndWait marks the running call on it, so both must use this same object.
NativeQueryCallbacks g_queryCallbacks;

// The completion message reaches the entity only through its address.
bool EntityHasAddress(const WorldEntity& entity)
{
    MessageDispatcher* sink = GetMessageSink();
    // Without a message sink no entity has an address, so such queries take the direct route in
    // QueryAndWait.
    return sink != nullptr && sink->FindTarget(entity.instanceID) != nullptr;
}

template <class Request, std::uint32_t RequestType, class HandlerObject, NativeId Token> NativeStatus QueryAndWait(InterpCallContext* c)
{
    WorldEntity* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    const auto* request = ResolveArgumentHandleAs<Request>(c, 2, RequestType);
    InterfaceHolder<HandlerObject> handler;
    // All arguments are checked before the call starts to wait, so a bad one gives Error at once
    // and leaves no call that nothing would resume.
    if (entity == nullptr || request == nullptr || !HeldInterface(c, 3, handler)) return NativeStatus::Error;
    return RunWaitingNative(c, Token, [&](InterpCallContext* call) {
        PhysicsQueryService* service = GetPhysicsQueryService();
        QueryCallbackRecord record;
        // The message route needs all three: a service, an entity that messages can reach, and a
        // call id that fits the callback record. A runtime whose kind is 0x100, for instance,
        // takes the direct route below even if its entity has an address.
        if (service != nullptr && EntityHasAddress(*entity) && CallbackRecordOf(call->base->callId, record)) {
            // The service's answer comes back as a completion message to the entity.
            InterpCallContext* outer = std::exchange(g_queryCallbacks.running, call);
            // The query reads the callback through GetCurrentCallback, so it has to be made while
            // running points to this call. Its result is not used here, because the code arrives
            // with the answer.
            if constexpr (Token == kDetectWait)
                ScriptDetectWithCallback(entity, *request, handler ? &handler->AsDetectHandler() : nullptr);
            else
                ScriptRaycastWithCallback(entity, *request, handler ? &handler->AsRaycastHandler() : nullptr);
            // The earlier context is put back, not null, so that a query made inside another one
            // leaves the outer call still marked as running.
            g_queryCallbacks.running = outer;
            return;
        }
        // A local object, so the address passed to the service below is good only until that call
        // returns.
        WaitingQueryCompletion completion(call->base->callId, Token);
        // Without the service nobody would answer: the call goes on at once, with the code the
        // immediate forms give.
        if (service == nullptr) {
            // The script gets back the handler it passed, although no query has run to report hits
            // to it.
            completion.Complete(1, handler.Get());
            return;
        }
        // The direct route passes the completion in place of the entity, so the answer needs
        // neither an address nor a callback record.
        if constexpr (Token == kDetectWait)
            service->DetectAndNotify(*request, handler ? &handler->AsDetectHandler() : nullptr, &completion);
        else
            service->RaycastAndNotify(*request, handler ? &handler->AsRaycastHandler() : nullptr, &completion);
    });
}

// An id has the class or script type in its high 16 bits and the method in the low ones:
// 0x00B20001 is 178.1 and 0x0080000C is 128.12. The number given to Checked counts slots and not
// arguments; the receiver takes one and a 64-bit value two, so 189.4 with its single id has 3. The
// rows of class 128 are not in the order of their ids.
constexpr NativeRow kPhysicsQueryRows[] = {
    {0x00B20001, Checked<2, TakePosition<PhysicsQuery, kQueryType, QueryTakeStart>>},
    {0x00B20002, Checked<2, QuerySetLocalRay>},
    {0x00B20003, Checked<3, QuerySet>},
    {0x00B20004, Checked<2, SetFilter<PhysicsQuery, kQueryType>>},
    {0x00B20005, Checked<2, QuerySetMode>},
    {0x00B20007, Checked<3, QuerySetFromTo>},
    {0x00B30001, Checked<1, HitDistance>},
    {0x00B30003, Checked<1, HitNormal>},
    {0x00B30004, Checked<1, HitWord<&RaycastHit::rayIndex>>},
    {0x00B30005, Checked<1, HitWord<&RaycastHit::rayCount>>},
    {0x00B30006, Checked<1, HitObjectId>},
    {0x00B30007, Checked<1, HitPosition<&RaycastHit::hitPosition>>},
    {0x00B30008, Checked<1, HitPosition<&RaycastHit::objectPosition>>},
    {0x00360001, Checked<2, TakePosition<DetectRequest, kDetectType, DetectTakePosition>>},
    {0x00360002, Checked<2, DetectSetShape>},
    {0x00360003, Checked<3, DetectSetShapeAt>},
    {0x00360004, Checked<2, SetFilter<DetectRequest, kDetectType>>},
    {0x00360005, Checked<2, DetectSetNeighbourhood>},
    {0x007F0001, Checked<2, SetFilter<MonitorDesc, kMonitorDescType>>},
    {0x007F0003, Checked<2, TakePosition<MonitorDesc, kMonitorDescType, DescTakePosition>>},
    {0x007F0004, Checked<2, DescSetFlag<&MonitorDesc::singleCell>>},
    {0x007F0005, Checked<2, DescSetFlag<&MonitorDesc::followOwner>>},
    {0x007F0006, Checked<2, DescSetRadius>},
    {0x007F0007, Checked<2, DescSetFlag<&MonitorDesc::scriptForward>>},
    {0x007F0008, Checked<3, DescSetKey>},
    {0x007F0009, Checked<2, DescSetFlag<&MonitorDesc::ignoreVisibility>>},
    {0x007F000A, Checked<2, DescSetHandlerId>},
    {0x00C20001, Checked<1, DetectedObjectId>},
    {0x00C20002, Checked<1, DetectedProperties>},
    {0x00C20003, Checked<3, DetectedProperty>},
    {0x00C20004, Checked<1, DetectedPosition>},
    {0x08760002, Checked<1, ResultHasHit>},
    {0x08760003, Checked<1, ResultClear>},
    {0x08760005, Checked<1, ResultHitPosition>},
    {0x00BD0001, Checked<1, FilterPreset<&EntityFilter::PresetNoClass2>>},
    {0x00BD0002, Checked<1, FilterPreset<&EntityFilter::PresetNoClass1>>},
    {0x00BD0003, Checked<1, FilterPreset<&EntityFilter::PresetGameEntities>>},
    {0x00BD0004, Checked<3, FilterList<&EntityFilter::onlyList, true>>},
    {0x00BD0005, Checked<3, FilterList<&EntityFilter::class1OnlyList, true>>},
    {0x00BD0006, Checked<3, FilterList<&EntityFilter::class2OnlyList, true>>},
    {0x00BD0007, Checked<3, FilterList<&EntityFilter::neverList, false>>},
    {0x00800001, Checked<3, AddMonitor>},
    {0x00800002, Checked<2, RemoveMonitor>},
    {0x00800003, Checked<3, MoveMonitor>},
    {0x00800004, Checked<3, SetMonitorBox>},
    {0x00800005, Checked<3, SetMonitorFilter>},
    {0x00800006, Checked<1, ReevaluateObject>},
    {0x0080000B, Checked<3, RemoveMonitorsByKey>},
    {0x00800009, Checked<4, CollectOwnersSeeingByKey>},
    {0x0080000E, Checked<3, FindMonitorHandle>},
    {0x0080000F, Checked<2, ListMonitorHandles>},
    {0x00800007, Checked<2, CountMonitorsSeeing>},
    {0x00800008, Checked<2, MonitorSees<true>>},
    {0x0080000C, Checked<2, MonitorSees<false>>},
    {0x0080000A, Checked<3, ListMonitorHandlesSeeing>},
    {0x0080000D, Checked<2, CollectOwnersSeeing>},
    {0x00370001, Checked<2, DetectNow>},
    {0x00370002, Checked<2, RaycastNow>},
    {0x00370003, Checked<3, QueryAndWait<DetectRequest, kDetectType, DetectHandlerObject, kDetectWait>>},
    {0x00370004, Checked<3, QueryAndWait<PhysicsQuery, kQueryType, RaycastHandlerObject, kRaycastWait>>},
};

} // namespace physics_query_natives

// The span refers to a constant table that lives as long as the program, so the caller may keep
// it.
std::span<const NativeRow> PhysicsQueryNativeRows() { return physics_query_natives::kPhysicsQueryRows; }

void RegisterPhysicsQueryValueTypes()
{
    using namespace physics_query_natives;
    // Each line must pair the same record and script type as the helpers above, since This casts
    // on the strength of the type number. Types 2166 and 189 have no line here, because their
    // values hold engine objects and not records.
    ContributeEngineValueType(MakeByValueDescriptor<PhysicsQuery>(kQueryType));
    ContributeEngineValueType(MakeByValueDescriptor<RaycastHit>(kHitType));
    ContributeEngineValueType(MakeByValueDescriptor<DetectRequest>(kDetectType));
    ContributeEngineValueType(MakeByValueDescriptor<MonitorDesc>(kMonitorDescType));
    ContributeEngineValueType(MakeByValueDescriptor<DetectedEntityInfo>(kDetectedType));
}

void InstallQueryCallbackRunner()
{
    // The message route of QueryAndWait depends on this step: it marks the running call on this
    // object, and the query code can ask for it only once the object is installed. The pointer is
    // to a static object, so nothing is handed over to be freed.
    SetQueryCallbackRunner(&physics_query_natives::g_queryCallbacks);
}

void InstallDetectedEntityValueBuilder()
{
    // Values made by this hook have type 194, the one the detected-entity natives accept, so a
    // script can read them with 194.1 to 194.4. The record is only borrowed for the time of the
    // call.
    WorldOperationHooks::Get().makeDetectedEntityValue = [](const DetectedEntityInfo& record) {
        return NewValueObject(physics_query_natives::kDetectedType, &record);
    };
}

} // namespace interp_natives
