/*
 * Composes a player's movement shape and player properties from the entity's state and applies
 * them where they differ from the last ones. The registered game callback reaches
 * ActivatePlayerPhysicsState, which activates the component and so subscribes it to the watched
 * properties. Recompute reads the inputs, lays table layers over one another, gives the shape to
 * the shape host and writes the player properties to the entity. The host works on the entity's
 * controller stack and has to be set first, since Recompute applies nothing without one.
 */
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/state/ManagedGameComponent.h"

namespace {

// Not owned: whoever sets the host must keep it alive while it is set.
PlayerMovementShapeHost* g_shapeHost = nullptr;

constexpr std::uint32_t kStateTableKey = 0x10000162;
constexpr std::uint32_t kStateTableSelector = 10;
constexpr PropertyID kTableScale = 0x10004E48;
constexpr PropertyID kLayerShapeMember = 0x10004E4B;
constexpr PropertyID kLayerPlayerMember = 0x10004E4A;
constexpr PropertyID kShapeScale = 0x3BF;
constexpr PropertyID kPlayerScale = 0x46A;

bool ReadBool(WorldEntity* entity, PropertyID id)
{
    return GetBoolPropertyOr(entity, id, false);
}

bool ReadEnum(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return EntityProperties::Inq(entity, id, value) && value.GetEnum(out);
}

PlayerPhysicsInputs ReadInputs(WorldEntity* entity)
{
    PlayerPhysicsInputs in;
    in.mounted = ReadBool(entity, 0x10004157);
    // The result is ignored on purpose of the default: when the entity lacks the property, stance
    // keeps its initial value.
    ReadEnum(entity, 0x201, in.stance);
    std::uint32_t word = 0;
    in.special = ReadEnum(entity, 0x100000FC, word) && word == 47;
    in.b68A = ReadBool(entity, 0x68A);
    in.b3EA0 = ReadBool(entity, 0x10003EA0);
    in.bAAF = ReadBool(entity, 0x10000AAF);
    word = 0;
    in.e687 = ReadEnum(entity, 0x687, word) && word == 1;
    in.bED8 = ReadBool(entity, 0x10000ED8);
    PropertyValue scale;
    // True only when the property exists and reads as a float, because
    // ComposePlayerPhysicsProperties then prefers ownScale to the table's scale.
    in.hasOwnScale = EntityProperties::Inq(entity, 0x10000A02, scale) && scale.GetFloat(in.ownScale);
    return in;
}

// A layer's two members; a missing layer or member adds nothing.
void ApplyLayer(const PropertyCollection* table, PropertyID layer, PropertyCollection& shape,
                PropertyCollection& player)
{
    PropertyValue value;
    if (table == nullptr || !table->Get(layer, value)) return;
    const PropertyCollection* members = value.GetSubCollection();
    if (members == nullptr) return;
    PropertyValue member;
    if (members->Get(kLayerShapeMember, member)) CopyMembersTo(member, shape);
    if (members->Get(kLayerPlayerMember, member)) CopyMembersTo(member, player);
}

} // namespace

void SetPlayerMovementShapeHost(PlayerMovementShapeHost* host) noexcept
{
    g_shapeHost = host;
}

PlayerMovementShapeHost* GetPlayerMovementShapeHost() noexcept
{
    return g_shapeHost;
}

MovementController* CreateMovementShape(std::uint32_t kind)
{
    // The cast relies on Create returning the interface named by the id passed. The caller owns a
    // reference and releases it, as InstallShape does.
    return static_cast<MovementController*>(ControllerTypeClasses::Create(kind, MovementController::InterfaceId));
}

std::uint32_t MovementControllerShapes::CurrentShapeKind(WorldEntity* entity)
{
    MovementControllerComponent* stack = GetMovementControllerComponent(entity);
    // 0 stands for an entity without a controller stack.
    return stack == nullptr ? 0 : stack->GetActiveControllerType();
}

bool MovementControllerShapes::SetCurrentShapeProperties(WorldEntity* entity, const PropertyCollection& shape)
{
    MovementControllerComponent* stack = GetMovementControllerComponent(entity);
    MovementController* current = stack == nullptr ? nullptr : stack->GetActiveController();
    return current != nullptr && SUCCEEDED(current->SetMovementProperties(shape));
}

void MovementControllerShapes::RemoveShape(WorldEntity* entity, std::uint32_t handle)
{
    if (MovementControllerComponent* stack = GetMovementControllerComponent(entity)) stack->RemoveController(handle);
}

std::uint32_t MovementControllerShapes::InstallShape(WorldEntity* entity, std::uint32_t kind,
                                                     const PropertyCollection& shape, double time)
{
    MovementControllerComponent* stack = GetMovementControllerComponent(entity);
    if (stack == nullptr) return 0;
    MovementController* made = CreateMovementShape(kind);
    if (made == nullptr) return 0;
    std::uint32_t handle = 0;
    // The properties go in before the controller joins the stack, so it is never active
    // unconfigured. If they are refused, the handle stays 0, which callers read as failure, and
    // the Release below still gives the new controller up.
    if (SUCCEEDED(made->SetMovementProperties(shape))) {
        made->SetWeight(1.0f);
        handle = stack->AddController(made, nullptr, 0, time);
    }
    made->Release(); // the stack holds its own reference
    return handle;
}

// Lists the layers in the order they are applied, so a later one can override an earlier one. At
// most six of the eight slots are used. Mounted with bAAF and stance 4, all else off, gives
// 0x10004E49, 0x10005071, 0x10004E4C.
std::uint32_t ListPlayerPhysicsLayers(const PlayerPhysicsInputs& in, std::uint32_t (&out)[8])
{
    std::uint32_t n = 0;
    out[n++] = 0x10004E49;
    if (in.special) out[n++] = 0x10004E4D;
    if (in.bAAF) out[n++] = in.mounted ? 0x10005071 : 0x10004E53;
    if (in.e687) out[n++] = in.bAAF ? 0x10004E5F : 0x10004E60;
    // One layer at most comes from this chain: b3EA0 outranks the stance, and stances 0, 5 and
    // above 6 add none.
    if (in.b3EA0) {
        out[n++] = 0x10004E52;
    } else if (in.stance == 4) {
        out[n++] = in.bED8 ? 0x10004E66 : 0x10004E4C;
    } else if (in.stance == 6) {
        out[n++] = 0x10004E4E;
    } else if (in.stance >= 1 && in.stance <= 3) {
        out[n++] = in.bED8 ? 0x10004E65 : 0x10004E4F;
    }
    // Has to stay the last entry: ComposePlayerPhysicsProperties takes the final layer for this
    // one whenever b68A is set.
    if (in.b68A) out[n++] = 0x10004E50;
    return n;
}

void ComposePlayerPhysicsProperties(const PlayerPhysicsInputs& in, const PropertyCollection* table,
                                    PropertyCollection& shape, PropertyCollection& player)
{
    float scale = kDefaultPlayerPhysicsScale;
    if (table != nullptr) table->GetFloat(kTableScale, scale);
    // The entity's own scale wins over the table's, and the default serves when neither gives one.
    if (in.hasOwnScale) scale = in.ownScale;
    shape.Clear();
    player.Clear();
    std::uint32_t layers[8];
    const std::uint32_t count = ListPlayerPhysicsLayers(in, layers);
    // The scale goes in after the state layers and before the last one, which may override it.
    const std::uint32_t stateLayers = in.b68A ? count - 1 : count;
    for (std::uint32_t i = 0; i < stateLayers; ++i)
        ApplyLayer(table, layers[i], shape, player);
    shape.SetFloat(kShapeScale, scale);
    player.SetFloat(kPlayerScale, scale);
    // With b68A and four layers, the first three precede the scale and the fourth follows it.
    // Without b68A this loop does nothing.
    for (std::uint32_t i = stateLayers; i < count; ++i)
        ApplyLayer(table, layers[i], shape, player);
}

// ---------------------------------------------------------------- the component

void PlayerPhysicsStateComponent::Serialize(Archive& archive)
{
    if (archive.HasFlag4000()) return;
    archive.SerializeBool(m_active);
    // The handle passes through a copy, so it keeps its place in the stream but a loaded value
    // never reaches m_shapeHandle. Recompute therefore cannot remove a controller by a handle from
    // an archive.
    std::uint32_t handle = m_shapeHandle;
    archive.SerializeUInt32(handle);
    m_shape.Serialize(archive);
    m_player.Serialize(archive);
}

void PlayerPhysicsStateComponent::OnEntityConstruction(HRESULT& result, WorldEntity*, const EntityConstructionRequest&)
{
    result = S_OK;
    // A component that was loaded active subscribes here; others wait for Activate.
    if (m_active) Subscribe();
}

void PlayerPhysicsStateComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
}

void PlayerPhysicsStateComponent::Activate()
{
    // The flag is set even when there is no entity yet. Subscribe then does nothing, and
    // OnEntityConstruction makes up for it.
    m_active = true;
    Subscribe();
}

void PlayerPhysicsStateComponent::Subscribe()
{
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    for (PropertyID id : kWatched)
        EntityProperties::AddListener(entity, id, this, false);
}

void PlayerPhysicsStateComponent::Recompute()
{
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    // The table may be missing: the layers are then skipped, but both collections still receive
    // the scale.
    const DBPropertiesRef table(kStateTableKey, kStateTableSelector);
    PropertyCollection shape;
    PropertyCollection player;
    ComposePlayerPhysicsProperties(ReadInputs(entity), table.Get(), shape, player);

    const std::uint32_t kind = PlayerShapeKind(GetBoolPropertyOr(entity, 0x10004157, false));
    // Leaves before m_shape and m_player change, so a later call with a host still sees the
    // differences.
    if (g_shapeHost == nullptr) return;
    if (g_shapeHost->CurrentShapeKind(entity) == kind) {
        // The active controller already has the right kind, so it is updated in place, and only
        // when the composed shape differs from the last one.
        if (!shape.Equals(m_shape)) {
            m_shape = shape;
            g_shapeHost->SetCurrentShapeProperties(entity, m_shape);
        }
    } else {
        // Only the controller this component installed is removed. The handle is cleared before
        // the install, so a failure leaves no stale handle to remove again.
        if (m_shapeHandle != 0) g_shapeHost->RemoveShape(entity, m_shapeHandle);
        m_shapeHandle = 0;
        m_shape = shape;
        m_shapeHandle = g_shapeHost->InstallShape(entity, kind, m_shape, GetCurrentTimeSeconds());
        // On failure the player properties are not written either, and m_player keeps its old
        // content. The next call tries the install again while the kinds still differ.
        if (m_shapeHandle == 0) return;
    }
    if (!player.Equals(m_player)) {
        // Stored before SetAll, so a Recompute entered during the write would find the collections
        // equal and not write again.
        m_player = player;
        EntityProperties::SetAll(entity, m_player, 0);
    }
}

// ---------------------------------------------------------------- activation and start-up

bool ActivatePlayerPhysicsState(WorldEntity* entity)
{
    if (entity == nullptr) return false;
    const InstanceID id = entity->instanceID;
    // Tests bits 40 and 41 of the id: a kind 2 id with either bit set is turned away below.
    const bool flaggedPlayer = IsKind2InstanceID(id) && ((id >> 40) & 0x3) != 0;
    if (IsKind81InstanceID(id) || flaggedPlayer) return false;
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    // Another player's entity is refused only when the local id is known; while it is unknown, the
    // entity passes.
    if (local != kInvalidEntityInstanceID && local != id) return false;
    // Yields null when sub-component 0 is of another type, and the call then reports false.
    auto* component = dynamic_cast<PlayerPhysicsStateComponent*>(GetSubComponent(entity, 0));
    if (component == nullptr) return false;
    component->Activate();
    return true;
}

void RegisterPlayerPhysicsStateComponent()
{
    // Static because the host is kept as a raw pointer that must outlast this function.
    static MovementControllerShapes shapes;
    SetPlayerMovementShapeHost(&shapes);
    SetGameSubComponentMaker(GameSubComponentKind::PlayerPhysicsState,
                             []() -> EntityComponent* { return new PlayerPhysicsStateComponent(); });
    GameCallbackRegistry::Register(kPlayerPhysicsStateCallback,
                                   [](WorldEntity* entity, const PropertyCollection&, ScriptRunParams&,
                                      PropertyValue&) { return ActivatePlayerPhysicsState(entity); });
}
