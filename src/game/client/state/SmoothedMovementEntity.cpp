/*
 * Joins the smoothed movement controller to a live entity: it feeds the controller with snapshots
 * and input actions, and answers its questions about place, velocity and properties from the
 * entity's components. Snapshots are stored as samples when they arrive; the frame update then
 * advances the controller and tells its caller whether the smoothing still places the entity.
 * Components are looked up at each call and not kept, so a component may come or go between calls.
 * Attach sets the entity and starts the input listening, Detach ends both, and the registration at
 * the end makes the class available as a controller type.
 */
#include "game/client/state/SmoothedMovementEntity.h"

#include "core/file/DebugTrace.h"
#include "core/object/ClassFactory.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/client/movement/PlayerMovementInputListener.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/script/node/GameCallbackRegistry.h"
#include "game/client/state/ManagedGameComponent.h"

namespace {

constexpr std::uint32_t kPhysicsComponent = 1;
constexpr std::uint32_t kSteeringComponent = 33;
constexpr PropertyID kMovingMark = 2757;
constexpr PropertyID kMovementStyle = 0x10004120;
constexpr PropertyID kActionScriptFlag = 0x10004E2F;
constexpr std::uint32_t kMovementInputCallback = 0x1000000A;
constexpr std::uint32_t kDoubleTapScript = 0x100022AC;
constexpr std::uint32_t kDoubleTapRunFlags = 0x16;

SmoothedMovementScriptCall g_scriptCall = nullptr;

PhysicsComponent* PhysicsOf(WorldEntity* entity)
{
    // The cast is unchecked and relies on the component filed under type 1 being a
    // PhysicsComponent. A null entity gives null, which the callers below test for.
    return entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kPhysicsComponent)) : nullptr;
}

CInterpolationComponent* InterpolationOf(WorldEntity* entity)
{
    // This cast is checked at run time, so a component of another class under the same type gives
    // null and counts as no interpolation.
    return entity != nullptr
               ? dynamic_cast<CInterpolationComponent*>(entity->GetComponent(CInterpolationComponent::kComponentType))
               : nullptr;
}

} // namespace

void SetSmoothedMovementScriptCall(SmoothedMovementScriptCall call) noexcept
{
    g_scriptCall = call;
}

SmoothedMovementEntity::~SmoothedMovementEntity()
{
    // The input manager was given the address of a member, so the listener has to be taken off
    // before this object's memory goes.
    Detach();
}

void SmoothedMovementEntity::Attach(WorldEntity* entity)
{
    m_entity = entity;
    // The flag keeps the manager's answer. Attaching again while listening only changes the entity
    // and adds no second listener; after a refused registration the next Attach tries again.
    if (!m_listening) m_listening = CInputManager::Get().AddListener(&m_listener, kInputKinds);
}

void SmoothedMovementEntity::Detach()
{
    // Removal is asked for only after a successful registration, which makes a second Detach, such
    // as the one from the destructor, harmless.
    if (m_listening) CInputManager::Get().RemoveListener(&m_listener, kInputKinds);
    m_listening = false;
    m_entity = nullptr;
}

void SmoothedMovementEntity::ActionListener::OnAction(const ActionEvent& event)
{
    const MovementInputEvent input = MovementInputEventOf(event);
    // The controller gets one scaled number: a value of 1 with a scale of 0.5 arrives as 0.5.
    m_controller.OnInputAction(input.kind, input.actionId, input.value * input.scale);
}

void SmoothedMovementEntity::RunDoubleTapScript()
{
    if (m_entity == nullptr) return;
    ScriptRunParams params;
    params.flags = kDoubleTapRunFlags;
    RunEntityScript(m_entity, kDoubleTapScript, params);
}

void SmoothedMovementEntity::CallEntityScript(std::uint32_t function)
{
    // The script call starts out null, and until one is set this request does nothing.
    if (m_entity != nullptr && g_scriptCall != nullptr) g_scriptCall(m_entity, function);
}

HRESULT SmoothedMovementEntity::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterpolationSmoother::InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The caller's reference is taken before the pointer is handed out; the caller gives it back
    // with Release.
    AddRef();
    *out = static_cast<InterpolationSmoother*>(this);
    return S_OK;
}

std::uint32_t SmoothedMovementEntity::Release()
{
    // fetch_sub returns the count from before the subtraction, so a count of 1 leaves 0 and the
    // object deletes itself. The result sits in a local because no member may be read after the
    // delete.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void SmoothedMovementEntity::OnSnapshot(const MotionSnapshot& snapshot)
{
    SmoothedMovementSample sample;
    sample.time = snapshot.time;
    sample.place.origin = snapshot.position.frame.origin;
    sample.place.rotation = snapshot.position.frame.rotation;
    // Validity travels with the sample, so the controller can tell a real place from an unusable
    // one.
    sample.place.valid = snapshot.position.IsValid();
    sample.velocity = snapshot.velocity;
    m_controller.PushSample(sample);
}

bool SmoothedMovementEntity::UpdateFrame(float seconds)
{
    if (m_entity == nullptr) return false;
    // Both switches are read again each frame, so a changed property takes effect at the next
    // update without any listener.
    m_controller.SetSmoothing(GetBoolPropertyOr(m_entity, kSmoothingSwitch, false));
    m_controller.SetDebug(GetBoolPropertyOr(m_entity, kDebugSwitch, false));
    // The step is tested after the switches, so they stay current even in a frame with a zero or
    // negative step. False leaves the placement to the interpolation.
    if (!m_controller.IsSmoothing() || seconds <= 0.0f) return false;
    m_controller.UpdateFrame(seconds);
    // Once the blend is complete and the entity stands, the interpolation's own pose is the
    // smoothed one: let it place the entity (and stop once it has caught up).
    return m_controller.GetBlend() < SmoothedMovementController::kBlendDone || m_controller.IsMoving();
}

double SmoothedMovementEntity::Now() const
{
    return GetCurrentTimeSeconds();
}

double SmoothedMovementEntity::SampleTime() const
{
    return GetMovementEntityServices().GetEntityTime(m_entity) - GetInterpolationDelay(m_entity);
}

SmoothedPlace SmoothedMovementEntity::GetPlace() const
{
    SmoothedPlace place;
    if (PhysicsComponent* physics = PhysicsOf(m_entity)) {
        place.origin = physics->currentPosition.frame.origin;
        place.rotation = physics->currentPosition.frame.rotation;
        place.valid = physics->currentPosition.IsValid();
    }
    return place;
}

Vec3 SmoothedMovementEntity::LaunchVelocity() const
{
    CInterpolationComponent* interpolation = InterpolationOf(m_entity);
    return interpolation != nullptr ? interpolation->GetMotionState().launch : Vec3{};
}

void SmoothedMovementEntity::SetInputVelocity(const Vec3& velocity)
{
    if (CInterpolationComponent* interpolation = InterpolationOf(m_entity))
        interpolation->GetMotionState().input = velocity;
}

Vec3 SmoothedMovementEntity::GetVelocity() const
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    return physics != nullptr ? physics->physicsVector : Vec3{};
}

void SmoothedMovementEntity::SetVelocity(const Vec3& velocity)
{
    if (PhysicsComponent* physics = PhysicsOf(m_entity)) physics->physicsVector = velocity;
}

bool SmoothedMovementEntity::IsSteered() const
{
    return m_entity != nullptr && m_entity->GetComponent(kSteeringComponent) != nullptr;
}

void SmoothedMovementEntity::SetMovingMark(bool moving)
{
    if (m_entity == nullptr) return;
    // Standing is expressed by the absence of the mark: it is removed, not stored as false.
    if (!moving) {
        EntityProperties::Remove(m_entity, kMovingMark);
        return;
    }
    PropertyValue mark(kMovingMark);
    if (mark.SetBool(true)) EntityProperties::Set(m_entity, mark);
}

bool SmoothedMovementEntity::HasPhysics() const
{
    return PhysicsOf(m_entity) != nullptr;
}

bool SmoothedMovementEntity::IsSupported() const
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    return physics != nullptr && physics->ControllerFlagB();
}

void SmoothedMovementEntity::ReseatPhysics(const SmoothedPlace& place)
{
    // The place is passed twice only to fill the signature; ApplyPlace ignores its second
    // argument.
    ApplyPlace(place, place);
}

std::uint32_t SmoothedMovementEntity::MovementStyle() const
{
    PropertyValue value;
    std::uint32_t style = 2;
    // A null entity, a missing property and a value that is not an enumeration all give 2. The
    // explicit return means nothing depends on what a failed GetEnum leaves in the local.
    if (m_entity == nullptr || !EntityProperties::Inq(m_entity, kMovementStyle, value) || !value.GetEnum(style))
        return 2;
    return style;
}

void SmoothedMovementEntity::ApplyPlace(const SmoothedPlace& place, const SmoothedPlace&)
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    // An invalid place is dropped here, so the entity stays where it is.
    if (physics == nullptr || !place.valid) return;
    // Starting from a copy of the current position keeps everything but origin and rotation as it
    // was.
    Position target = physics->currentPosition;
    target.frame.origin = place.origin;
    target.frame.rotation = place.rotation;
    ResolvedPosition placement(target);
    // Bits 0x1 and 0x4 are cleared, 0x2 and 0x40 are set and the others are kept: 0x0D first
    // becomes 0x08 and then 0x4A.
    placement.flags = (placement.flags & ~0x5u) | 0x42u;
    physics->SetEntityPosition(placement, 1);
}

bool SmoothedMovementEntity::ReadsActionScriptFlag() const
{
    return GetBoolPropertyOr(m_entity, kActionScriptFlag, false);
}

void SmoothedMovementEntity::DebugTrace(const char* text)
{
    ::DebugTrace("%s", text);
}

// ---------------------------------------------------------------- registration

bool RefreshSmoothedMovementInput(WorldEntity* entity)
{
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    // With local player 7, entity 7 passes, while entity 9 and a null entity give false. While the
    // local id is invalid even a null entity passes.
    if (local != kInvalidEntityInstanceID && (entity == nullptr || entity->instanceID != local)) return false;
    return true;
}

void RegisterSmoothedMovementController()
{
    // The order follows the references: the controller type names the class id filed first, and
    // the interpolation is then told that type, so no step names something that has not been filed
    // yet.
    RegisterClassFactoryOnce<SmoothedMovementEntity>(CLSID_SmoothedMovementController);
    ControllerTypeClasses::Register(kSmoothedMovementControllerType, CLSID_SmoothedMovementController);
    SetInterpolationControllerType(kSmoothedMovementControllerType);
    // The lambda only adapts the signature: the callback receives four arguments and passes on the
    // entity alone.
    GameCallbackRegistry::Register(kMovementInputCallback,
                                   [](WorldEntity* entity, const PropertyCollection&, ScriptRunParams&,
                                      PropertyValue&) { return RefreshSmoothedMovementInput(entity); });
}
