/*
 * Connects decoded entity messages to the client systems that carry them out: movement prediction,
 * property sources, physics, scripts and the map. Install publishes this object and a few
 * callbacks through process-wide hooks, and Uninstall withdraws them, so the object must outlive
 * its time as the installed handler. Message handlers mostly adapt their arguments and forward
 * them; property messages go through the entity's client property source when it has one and
 * straight to the entity otherwise. Movement and script payloads arrive as embedded records made
 * by the provider defined here.
 */
#include "game/client/program/EntityMessageServices.h"

#include <bit>

#include "core/log/LogSystem.h"
#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/MessageRecords.h"

namespace {

void SendPredictionNotice(InstanceID recipient, PropertyID id, std::uint32_t count, double timeout)
{
    // The message carries the timeout in single precision, so the double is narrowed here.
    SendMsg_008E(recipient, id, count, static_cast<float>(timeout));
}

// The movement state of 0xCC in its compact saved form (the movement state record).
class MovementStateEmbedded final : public EmbeddedRecord {
public:
    // Copies through the concrete type, so the copy holds its own movement state and still passes
    // the dynamic_cast in On00CC.
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<MovementStateEmbedded>(*this); }
    void Serialize(Archive& archive) override { SerializeMovementState(record, archive); }

    MovementStateRecord record;
};

// The run parameters of a script run message in their own saved form.
class ScriptRunParamsEmbedded final : public EmbeddedRecord {
public:
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<ScriptRunParamsEmbedded>(*this); }
    void Serialize(Archive& archive) override { params.Serialize(archive); }

    ScriptRunParams params;
};

// Makes the records whose form the movement and the script run-time own; the other kinds stay
// unreadable (null).
class MovementRecordProvider final : public EmbeddedRecordProvider {
public:
    std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind kind) override
    {
        if (kind == EmbeddedRecordKind::MovementState) return std::make_unique<MovementStateEmbedded>();
        if (kind == EmbeddedRecordKind::ScriptRunParams) return std::make_unique<ScriptRunParamsEmbedded>();
        return nullptr;
    }
};

// The parameters a message carried, or the defaults when its record could not be read.
ScriptRunParams ParamsOf(const EmbeddedRecordSlot& slot)
{
    // The cast gives null both for an empty slot and for a record of another class, so either case
    // falls through to the defaults.
    if (const auto* record = dynamic_cast<const ScriptRunParamsEmbedded*>(slot.Get())) return record->params;
    return ScriptRunParams();
}
// One provider with static storage, shared by all instances of the services. Its address also
// serves as the mark by which Uninstall recognises its own provider.
MovementRecordProvider g_movementRecords;

// The server's verdict on the player's moves as the prediction reads it: the acknowledged
// sequence, where and how the server has the entity, and the properties of its controller
// type. Values of ids the property table does not know are left out.
ServerMoveState ToServerMoveState(const MovementStateRecord& record)
{
    ServerMoveState state;
    state.acknowledgedSequence = record.word;
    state.position = record.position;
    state.heading = record.position.frame.GetHeading();
    state.physicsMode = record.byte;
    state.animating = record.flag ? 1 : 0;
    for (const auto& [id, on] : record.boolValues) {
        PropertyValue value(id);
        // An entry is kept only if the id is bound and the setter accepts the value. A refused
        // entry is dropped alone; the rest of the state still goes through.
        if (value.IsBound() && value.SetBool(on)) state.firstProperties.push_back(value);
    }
    for (const MovementStateRecord::EnumValue& entry : record.enumValues) {
        PropertyValue value(entry.id);
        if (value.IsBound() && value.SetInlineWord(entry.value)) state.secondProperties.push_back(value);
    }
    return state;
}

} // namespace

std::int32_t GetEntityGameValue(InstanceID id)
{
    // An invalid id and an id with no live entity give the same -1, so callers cannot tell them
    // apart.
    if (id == kInvalidEntityInstanceID) return -1;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return -1;
    return static_cast<std::int32_t>(GetEntityScriptTypeWord(entity));
}

EntityMessageServices::~EntityMessageServices()
{
    // The hooks hold a raw pointer to this object, so they must be withdrawn before it goes away.
    Uninstall();
}

void EntityMessageServices::Install()
{
    SetEntityMessageOps(this);
    SetPredictionNoticeSender(&SendPredictionNotice);
    SetClientKeptPropertyTest(&ClientKeepsProperty);
    // A provider someone else installed keeps its place.
    if (GetEmbeddedRecordProvider() == nullptr) SetEmbeddedRecordProvider(&g_movementRecords);
    // Lets Uninstall tell an installed object from one that never was, which then neither logs nor
    // touches the hooks.
    m_installed = true;
}

void EntityMessageServices::Uninstall()
{
    // Makes repeated calls harmless: an explicit Uninstall followed by the destructor logs the
    // totals once.
    if (!m_installed) return;
    m_installed = false;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity messages: %u script runs and %u intensity changes forwarded to script components\n",
                     m_scriptRuns, m_intensityChanges);
    // If A is installed and then B, the hooks belong to B. A's Uninstall stops here and leaves B's
    // callbacks and the shared record provider in place.
    if (GetEntityMessageOps() != this) return;
    SetEntityMessageOps(nullptr);
    SetPredictionNoticeSender(nullptr);
    SetClientKeptPropertyTest(nullptr);
    // Removes the provider only if it is the one from here, matching Install, which does not
    // replace another.
    if (GetEmbeddedRecordProvider() == &g_movementRecords) SetEmbeddedRecordProvider(nullptr);
}

void EntityMessageServices::On00CC(WorldEntity* entity, EmbeddedRecordSlot& movement)
{
    auto* record = dynamic_cast<MovementStateEmbedded*>(movement.Get());
    auto* prediction =
        entity != nullptr
            ? dynamic_cast<CMovePredictionComponent*>(entity->GetComponent(CMovePredictionComponent::kComponentType))
            : nullptr;
    // The state is dropped when the record is absent or of another kind, or when the entity is
    // null or has no prediction component.
    if (record == nullptr || prediction == nullptr) return;
    prediction->OnServerMoveState(ToServerMoveState(record->record));
}

bool EntityMessageServices::FindClientKeptProperties(WorldEntity* entity, std::uint32_t selector,
                                                     const std::vector<PropertyID>*& boolIds,
                                                     const std::vector<PropertyID>*& enumIds)
{
    const ControllerTypeEntry* entry = LookUpControllerTypeProperties(selector, entity);
    if (entry == nullptr) return false;
    // Hands out pointers into the table entry, not copies, so they are good only as long as that
    // entry. When no entry is found the outputs keep their old values.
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
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined. High 1 and low
    // 2 give 0x0000000100000002.
    const InstanceID target = (static_cast<InstanceID>(targetHigh) << 32) | targetLow;
    // The words hold float bit patterns, so they are reinterpreted, not converted: 0x3F800000
    // becomes 1.0, where a numeric cast would give 1065353216.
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
    // Preset to the invalid id, so the map gets a defined value even if no local player id is
    // filled in.
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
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
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::HasPropertySourceComponent(entity);
}

void EntityMessageServices::SettlePendingChange(WorldEntity* entity, PropertyID propertyId, std::uint32_t requestId)
{
    // Without a client property source the message has no effect.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ConfirmPrediction(propertyId, requestId);
}

void EntityMessageServices::On00E7(WorldEntity* entity, PropertyID id)
{
    // Both removal messages share one path, so a change to On000E changes this one too.
    On000E(entity, id);
}

void EntityMessageServices::On000E(WorldEntity* entity, PropertyID id)
{
    // An entity with a property source must have the removal pass through it, as that object also
    // handles the predictions confirmed in SettlePendingChange. Only entities without one are
    // changed directly.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyServerRemoval(id);
    else
        ApplyPropertyIdToEntity(entity, id);
}

void EntityMessageServices::On0088(WorldEntity* entity, PropertyValue& value)
{
    // Shares the path of On0092, just as On00E7 does with On000E.
    On0092(entity, value);
}

void EntityMessageServices::On0092(WorldEntity* entity, PropertyValue& value)
{
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyServerProperty(value);
    else
        ApplyPropertyToEntity(entity, value);
}

void EntityMessageServices::On0052(WorldEntity* entity, PropertyCollection& properties)
{
    // The whole collection goes to the source in one call, not value by value through On0092.
    if (CEntityPropertySource* source = GetClientPropertySource(entity))
        source->ApplyReceivedProperties(properties);
    else
        PropertyComponentOp39(entity, properties);
}

void EntityMessageServices::On00A7(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, double time)
{
    RunScriptOp2(entity, dataId, value, time);
}

void EntityMessageServices::On005A(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value,
                                   EmbeddedRecordSlot& params)
{
    ++m_scriptRuns;
    // Unreadable parameters do not cancel the run; the script starts with default ones. The
    // unsigned word is passed on as signed, so 0xFFFFFFFF becomes -1.
    StartEntityScript(entity, dataId, static_cast<std::int32_t>(value), ParamsOf(params), 0);
}

// Does the same as On005A; the bit set is accepted but not used.
void EntityMessageServices::On00A8(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value,
                                   EmbeddedRecordSlot& params, BitSet&)
{
    ++m_scriptRuns;
    StartEntityScript(entity, dataId, static_cast<std::int32_t>(value), ParamsOf(params), 0);
}

void EntityMessageServices::On0018(WorldEntity* entity, std::vector<ScriptInvocation>& requests)
{
    std::vector<ScriptStartRequest> starts;
    starts.reserve(requests.size());
    for (const ScriptInvocation& request : requests)
        starts.push_back({request.dataId, static_cast<std::int32_t>(request.value), ParamsOf(request.params)});
    // Counts requests, not messages: a list of three adds 3 and an empty one adds 0, though
    // StartEntityScripts is called in both cases.
    m_scriptRuns += static_cast<std::uint32_t>(starts.size());
    StartEntityScripts(entity, starts);
}

void EntityMessageServices::On0086(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, float amount)
{
    // Counted before the component lookup, so the total covers messages received, including those
    // for entities without a script component.
    ++m_intensityChanges;
    if (ScriptComponent* scripts = ScriptComponent::Of(entity))
        scripts->SetInstanceIntensity(dataId, static_cast<std::int32_t>(value), amount);
}
