/*
 * Receives decoded entity messages and hands each one to the movement, physics, script, property
 * or damage code that carries it out. Install registers the object as the message target, along
 * with a notice sender, two property tests, a record provider and a store for keyed values;
 * Uninstall takes them back and logs the counters. Nested records arrive in slots filled by the
 * provider, and the handlers use dynamic_cast to find out whether a slot holds the kind they need.
 * Property changes go through the client's property source when the entity has one, and straight
 * to the entity otherwise.
 */
#include "game/client/program/world/EntityMessageServices.h"
#include "game/client/state/GameRulesService.h"

#include <bit>

#include "core/math/Heading.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/client/entity/component/damage/DamageReportComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/MessageRecords.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"

namespace {

void SendPredictionNotice(InstanceID recipient, PropertyID id, std::uint32_t count, double timeout)
{
    // The message carries the timeout as a float, so the double loses precision here.
    SendMsg_008E(recipient, id, count, static_cast<float>(timeout));
}

// The movement state of 0xCC in its compact saved form (the movement state record).
class MovementStateEmbedded final : public EmbeddedRecord {
public:
    // Clone copies through the derived type, so the full record survives although callers hold
    // only an EmbeddedRecord pointer. The two classes below do the same.
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<MovementStateEmbedded>(*this); }
    void Serialize(Archive& archive) override { SerializeMovementState(record, archive); }

    MovementStateRecord record;
};

// The movement properties of 0xED: the request of the target movement's path following (its
// form: the move request, the steering floats, the three flag bytes, the waypoint count, the
// two turn limits, the last byte). Its callback and filter are read only from their
// allow-lists.
class MovementPropertiesEmbedded final : public EmbeddedRecord {
public:
    std::unique_ptr<EmbeddedRecord> Clone() const override
    {
        return std::make_unique<MovementPropertiesEmbedded>(*this);
    }
    void Serialize(Archive& archive) override { request.Serialize(archive); }

    AIMoveRequestEx request;
};

// The parameters of a script run (0x5A, 0xA8, 0x18 and the server's run requests).
class ScriptRunParamsEmbedded final : public EmbeddedRecord {
public:
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<ScriptRunParamsEmbedded>(*this); }
    void Serialize(Archive& archive) override { params.Serialize(archive); }

    ScriptRunParams params;
};

// Makes the records whose form the movement and the script runs own; the other kinds (the
// entries of a script run request) stay unreadable (null).
class MovementRecordProvider final : public EmbeddedRecordProvider {
public:
    std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind kind) override
    {
        switch (kind) {
        case EmbeddedRecordKind::MovementState: return std::make_unique<MovementStateEmbedded>();
        case EmbeddedRecordKind::MovementProperties: return std::make_unique<MovementPropertiesEmbedded>();
        case EmbeddedRecordKind::ScriptRunParams: return std::make_unique<ScriptRunParamsEmbedded>();
        // Listed by name rather than left to a default label, so a compiler that warns about
        // unhandled enumerators can point out a newly added kind. It leaves the switch and returns
        // null.
        case EmbeddedRecordKind::ScriptRunEntry: break;
        }
        return nullptr;
    }
};

// The parameters a message carried, or the defaults when its record could not be read.
ScriptRunParams ParamsOf(const EmbeddedRecordSlot& slot)
{
    // The cast gives null both for an empty slot and for a record of another kind, so either case
    // falls back to default parameters.
    if (const auto* record = dynamic_cast<const ScriptRunParamsEmbedded*>(slot.Get())) return record->params;
    return ScriptRunParams();
}
// Has no state of its own. Its address also serves as the mark by which Uninstall recognises that
// the installed provider is this one.
MovementRecordProvider g_movementRecords;

// The server's verdict on the player's moves as the prediction reads it: the acknowledged
// sequence, where and how the server has the entity, and the properties of its controller
// type. Values of ids the property table does not know are left out.
ServerMoveState ToServerMoveState(const MovementStateRecord& record)
{
    ServerMoveState state;
    state.acknowledgedSequence = record.word;
    state.position = record.position;
    // The heading has no field of its own in the record; it is derived from the orientation within
    // the position.
    state.heading = record.position.frame.GetHeading();
    state.physicsMode = record.byte;
    state.animating = record.flag ? 1 : 0;
    for (const auto& [id, on] : record.boolValues) {
        PropertyValue value(id);
        // A value is kept only if its id is bound and the setter accepts it. An id whose property
        // does not take a bool is therefore skipped, without affecting the entries after it.
        if (value.IsBound() && value.SetBool(on)) state.firstProperties.push_back(value);
    }
    for (const MovementStateRecord::EnumValue& entry : record.enumValues) {
        PropertyValue value(entry.id);
        // Enum values pass the same two checks, but are written as a raw word and collected in the
        // second list.
        if (value.IsBound() && value.SetInlineWord(entry.value)) state.secondProperties.push_back(value);
    }
    return state;
}

} // namespace

// Converts a received motion into the form the path movement takes. The flags decide which
// optional parts are read: a part whose flag is missing keeps the snapshot's default, even if the
// record holds data for it.
PathMovementSnapshot ToPathMovementSnapshot(const MotionRecord& motion)
{
    PathMovementSnapshot snapshot;
    snapshot.id = motion.sequence;
    snapshot.time = motion.time;
    // Only the two flags handled below are passed on; other bits of the message are masked out.
    snapshot.flags = motion.flags & (PathMovementSnapshot::kHasWaypoints | PathMovementSnapshot::kHasHeading);
    // The message gives the heading in degrees and the snapshot wants radians: 90 becomes about
    // 1.571.
    if ((snapshot.flags & PathMovementSnapshot::kHasHeading) != 0)
        snapshot.heading = Heading(motion.heading, Heading::Degrees).ToRadians();
    if ((snapshot.flags & PathMovementSnapshot::kHasWaypoints) != 0) {
        snapshot.waypoints.reserve(motion.cells.size());
        for (const CellLocation& cell : motion.cells) {
            Position waypoint;
            waypoint.AssignLocation(cell);
            snapshot.waypoints.push_back(waypoint);
        }
    }
    return snapshot;
}

// Returns the entity's script type word, or -1 for the invalid id and for an id with no live
// entity. The word is cast to a signed value, so a word of 0xFFFFFFFF would also read as -1.
std::int32_t GetEntityGameValue(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return -1;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return -1;
    return static_cast<std::int32_t>(GetEntityScriptTypeWord(entity));
}

EntityMessageServices::~EntityMessageServices()
{
    // The registrations hold plain pointers to this object and its keyed values, so they have to
    // be withdrawn before it goes away.
    Uninstall();
}

void EntityMessageServices::Install()
{
    SetEntityMessageOps(this);
    SetPredictionNoticeSender(&SendPredictionNotice);
    // Both tests use the same function, so the kept properties and the local player's options
    // follow one rule.
    SetClientKeptPropertyTest(&ClientKeepsProperty);
    SetLocalPlayerOptionTest(&ClientKeepsProperty);
    // A provider someone else installed keeps its place.
    if (GetEmbeddedRecordProvider() == nullptr) SetEmbeddedRecordProvider(&g_movementRecords);
    // The keyed values messages 0xFC and 0xFB bring are kept for the session's scripts.
    if (KeyedPropertyStore::GetCurrent() == nullptr) KeyedPropertyStore::SetCurrent(&m_keyedValues);
    // Set last and checked by Uninstall, which does nothing for an object that was never
    // installed.
    m_installed = true;
}

void EntityMessageServices::Uninstall()
{
    // Lets an explicit Uninstall be followed by the destructor without logging or unregistering
    // twice.
    if (!m_installed) return;
    m_installed = false;
    // The counters are not reset, so after another Install the next log shows totals over the
    // object's whole life.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity messages: %u script runs and %u intensity changes forwarded to script components\n",
                     m_scriptRuns, m_intensityChanges);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity messages: %u damage reports handed to damage report components\n", m_damageReports);
    const DamageHandlerCounts handled = GetDamageHandlerCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Damage report handler: %u local report starts, %u local report ends, %u entries shown\n",
                     handled.localStarts, handled.localEnds, handled.entriesShown);
    // The store is withdrawn only if it is the one from this object; a store that was already
    // current at Install stays. This comes before the early return below, since m_keyedValues ends
    // with this object whoever holds the message target by then.
    if (KeyedPropertyStore::GetCurrent() == &m_keyedValues) KeyedPropertyStore::SetCurrent(nullptr);
    // If another object has become the message target, the remaining hooks are left as they are,
    // so its set-up is not torn down.
    if (GetEntityMessageOps() != this) return;
    SetEntityMessageOps(nullptr);
    SetPredictionNoticeSender(nullptr);
    SetClientKeptPropertyTest(nullptr);
    SetLocalPlayerOptionTest(nullptr);
    // A provider that was there before Install, or replaced this one later, is not removed.
    if (GetEmbeddedRecordProvider() == &g_movementRecords) SetEmbeddedRecordProvider(nullptr);
}

void EntityMessageServices::On00CC(WorldEntity* entity, EmbeddedRecordSlot& movement)
{
    auto* record = dynamic_cast<MovementStateEmbedded*>(movement.Get());
    auto* prediction =
        entity != nullptr
            ? dynamic_cast<CMovePredictionComponent*>(entity->GetComponent(CMovePredictionComponent::kComponentType))
            : nullptr;
    // The state is of use only to an entity with a prediction component, and only if the record
    // was readable; otherwise the message is dropped.
    if (record == nullptr || prediction == nullptr) return;
    prediction->OnServerMoveState(ToServerMoveState(record->record));
}

void EntityMessageServices::On005A(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value,
                                   EmbeddedRecordSlot& params)
{
    auto* record = dynamic_cast<ScriptRunParamsEmbedded*>(params.Get());
    // An unreadable record cancels this run and it is not counted. On00A8 differs: there the
    // script starts with default parameters.
    if (record == nullptr) return;
    ++m_scriptRuns;
    RunScriptOp1(entity, dataId, value, record->params);
}

void EntityMessageServices::On001B(WorldEntity* entity, std::uint32_t value)
{
    // The counter rises only when the component call reports success, so it can be lower than the
    // number of messages received. The two handlers below count in the same way.
    if (Component33Op1(entity, value)) ++m_target.stops;
}

void EntityMessageServices::On00ED(WorldEntity* entity, std::uint32_t value, EmbeddedRecordSlot& movement)
{
    auto* record = dynamic_cast<MovementPropertiesEmbedded*>(movement.Get());
    // The record is tested first, since the call needs its request; without one, no restart is
    // attempted.
    if (record != nullptr && Component33Op2(entity, value, record->request)) ++m_target.restarts;
}

void EntityMessageServices::On00BD(WorldEntity* entity, MotionRecord& motion)
{
    if (Component33Op3(entity, ToPathMovementSnapshot(motion))) ++m_target.snapshots;
}

bool EntityMessageServices::FindClientKeptProperties(WorldEntity* entity, std::uint32_t selector,
                                                     const std::vector<PropertyID>*& boolIds,
                                                     const std::vector<PropertyID>*& enumIds)
{
    const ControllerTypeEntry* entry = LookUpControllerTypeProperties(selector, entity);
    if (entry == nullptr) return false;
    // The two pointers refer to lists inside the controller type entry, so the caller must not
    // free them. When no entry is found they are left unchanged and only the false result may be
    // relied on.
    boolIds = &entry->boolIds;
    enumIds = &entry->enumIds;
    return true;
}

void EntityMessageServices::PrintOnConsole(const RefString& text)
{
    PrintToConsole(text);
}

void EntityMessageServices::On0072(WorldEntity*, std::uint32_t targetLow, std::uint32_t targetHigh,
                                   std::uint32_t (&quad)[4], double time)
{
    // The id arrives as two 32-bit halves. The high half is widened before the shift, because
    // shifting a 32-bit value by 32 is undefined. High 0x1 and low 0x2 give 0x0000000100000002.
    const InstanceID target = (static_cast<InstanceID>(targetHigh) << 32) | targetLow;
    // The four words are the bit patterns of floats, not numbers to convert: 0x3F800000 becomes
    // 1.0, whereas a cast would give 1065353216.
    const Quaternion rotation{std::bit_cast<float>(quad[0]), std::bit_cast<float>(quad[1]),
                              std::bit_cast<float>(quad[2]), std::bit_cast<float>(quad[3])};
    Component22RelativeOp(target, rotation, time);
}

void EntityMessageServices::On015B(WorldEntity*)
{
    m_map.Clear();
}

void EntityMessageServices::On0158(WorldEntity*, Position& location, std::vector<MapPolyline>& markers,
                                   std::uint32_t part, std::uint32_t partCount)
{
    std::vector<MapVisualization::Line> lines;
    lines.reserve(markers.size());
    for (const MapPolyline& marker : markers)
        lines.push_back({marker.points, marker.colour});
    // Starts out invalid, so if the lookup writes nothing, the map is given the invalid id instead
    // of an undefined value.
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // The map can arrive in several messages; part and partCount are passed along so that the
    // visualization can tell which piece this is. On015B clears what has been collected.
    m_map.AddPart(location, lines, player, part, partCount);
}

void EntityMessageServices::On0073(WorldEntity* entity, CellLocationVector& cells)
{
    PhysicsOp28(entity, cells);
}

void EntityMessageServices::On00C7(WorldEntity* entity)
{
    PhysicsOp29(entity);
}

void EntityMessageServices::On0152(WorldEntity* entity, CellLocationVector& cells)
{
    PhysicsOp31(entity, cells);
}

void EntityMessageServices::On0153(WorldEntity* entity)
{
    PhysicsOp32(entity);
}

bool EntityMessageServices::HasPropertySourceComponent(WorldEntity* entity)
{
    // The :: reaches the free function of the same name; an unqualified call would resolve to this
    // member.
    return ::HasPropertySourceComponent(entity);
}

void EntityMessageServices::SettlePendingChange(WorldEntity* entity, PropertyID propertyId, std::uint32_t requestId)
{
    // An entity without a client property source has no prediction to confirm, so the message has
    // no effect on it.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ConfirmPrediction(propertyId, requestId);
}

void EntityMessageServices::On00E7(WorldEntity* entity, PropertyID id)
{
    // Both removal messages share one path, so a change to On000E also changes how 0xE7 behaves.
    On000E(entity, id);
}

void EntityMessageServices::On000E(WorldEntity* entity, PropertyID id)
{
    // When the client keeps a property source for the entity, the removal has to pass through it,
    // as it also handles predicted changes. Only entities without one are changed directly.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyServerRemoval(id);
    else
        ApplyPropertyIdToEntity(entity, id);
}

void EntityMessageServices::On0088(WorldEntity* entity, PropertyValue& value)
{
    // Shares the path of On0092, in the same way as the two removal messages do.
    On0092(entity, value);
}

void EntityMessageServices::On0092(WorldEntity* entity, PropertyValue& value)
{
    // The same choice as for removals: the property source takes the server's value if there is
    // one, else it is applied to the entity itself.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyServerProperty(value);
    else
        ApplyPropertyToEntity(entity, value);
}

void EntityMessageServices::On0052(WorldEntity* entity, PropertyCollection& properties)
{
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyReceivedProperties(properties);
    else
        PropertyComponentOp39(entity, properties);
}

void EntityMessageServices::On00A7(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, double time)
{
    RunScriptOp2(entity, dataId, value, time);
}

void EntityMessageServices::On00A8(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value,
                                   EmbeddedRecordSlot& params, BitSet&)
{
    ++m_scriptRuns;
    // The unsigned word from the message is reinterpreted as signed, so 0xFFFFFFFF arrives as -1.
    // Parameters that could not be read are replaced by defaults, and the script still starts.
    StartEntityScript(entity, dataId, static_cast<std::int32_t>(value), ParamsOf(params), 0);
}

void EntityMessageServices::On0018(WorldEntity* entity, std::vector<ScriptInvocation>& requests)
{
    std::vector<ScriptStartRequest> starts;
    starts.reserve(requests.size());
    // Each request becomes exactly one start in the same order, and unreadable parameters turn
    // into defaults rather than dropping the entry.
    for (const ScriptInvocation& request : requests)
        starts.push_back({request.dataId, static_cast<std::int32_t>(request.value), ParamsOf(request.params)});
    // Counts scripts, not messages: a message with three requests adds 3, an empty one adds
    // nothing.
    m_scriptRuns += static_cast<std::uint32_t>(starts.size());
    StartEntityScripts(entity, starts);
}

void EntityMessageServices::On0089(WorldEntity* entity, VisualDesc& visual)
{
    HRESULT result = S_OK;
    SetEntityVisualDesc(result, entity, visual, nullptr);
}

void EntityMessageServices::On0063(WorldEntity* entity, std::vector<TimedMaskEntry>& entries)
{
    std::vector<TimedScriptStart> starts;
    starts.reserve(entries.size());
    for (const TimedMaskEntry& entry : entries)
        starts.push_back({entry.first, entry.second, entry.time});
    // Timed starts go into the same total as the other script runs, one for each entry.
    m_scriptRuns += static_cast<std::uint32_t>(starts.size());
    RunScriptOpList(entity, starts);
}

void EntityMessageServices::On30000033(WorldEntity* entity)
{
    // This message and the next are a pair that set the same match to true and false; without an
    // entity either one is ignored.
    if (entity != nullptr) SetSmoothedMovementTypeMatch(entity, true);
}

void EntityMessageServices::On30000034(WorldEntity* entity)
{
    if (entity != nullptr) SetSmoothedMovementTypeMatch(entity, false);
}

// Maps the generic run record onto a damage report: the first word is the script key, the second
// the handler's value. Unreadable parameters become defaults, so the report is still delivered.
DamageReportData ToDamageReport(const ScriptRunRecord& request)
{
    DamageReportData report;
    report.scriptKey = request.first;
    report.params = ParamsOf(request.params);
    report.handlerValue = request.second;
    return report;
}

void EntityMessageServices::On0039(WorldEntity* entity, ScriptRunRecord& request, double time)
{
    // Messages 0x39 and 0x60 are treated exactly alike; their common handling is in
    // ReceiveDamageReport.
    ReceiveDamageReport(entity, request, time);
}

void EntityMessageServices::On0060(WorldEntity* entity, ScriptRunRecord& request, double time)
{
    ReceiveDamageReport(entity, request, time);
}

void EntityMessageServices::ReceiveDamageReport(WorldEntity* entity, const ScriptRunRecord& request, double time)
{
    // The lookup is by component type number, and the cast confirms that what came back really is
    // a damage report component. A null entity takes the same way out as a missing component.
    auto* reports = entity != nullptr ? dynamic_cast<DamageReportComponent*>(entity->GetComponent(23)) : nullptr;
    if (reports == nullptr) return;
    // Counted after the check, so the logged figure covers only reports that reached a component.
    ++m_damageReports;
    reports->ReceiveDamageReport(ToDamageReport(request), time);
}

void EntityMessageServices::On0086(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, float amount)
{
    ++m_intensityChanges;
    // Intensity belongs to a script instance, addressed by data id and value together; an entity
    // without a script component has none to adjust.
    if (ScriptComponent* scripts = ScriptComponent::Of(entity))
        scripts->SetInstanceIntensity(dataId, static_cast<std::int32_t>(value), amount);
}
