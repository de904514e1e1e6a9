/*
 * Carries an entity through one step by filling a MoveRequest and running it through the physics
 * component's start, perform and finish calls. Move may follow this with SnapDown, a second pass
 * downward whose result is gathered in a scratch record and joined to the step result only when
 * the entity ends up supported. The step result belongs to the component while one is attached,
 * otherwise to the controller, so code reaches it through StepResult. Attach comes first: without
 * an entity Physics returns null, and Move and SnapDown return false.
 */
#include "engine/shared/physics/motion/MovementController.h"

#include <cmath>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/motion/MovementProxy.h"

namespace {

// tan(acos(cos 45 degrees)): how far a walkable slope can fall per unit walked.
const float kSnapSlopeFall = static_cast<float>(std::tan(std::acos(std::cos(3.14159265358979323846 / 4.0))));

bool IsStill(const Vec3& v)
{
    return std::fabs(v.x) <= MovementController::kStillTolerance &&
           std::fabs(v.y) <= MovementController::kStillTolerance &&
           std::fabs(v.z) <= MovementController::kStillTolerance;
}

} // namespace

HRESULT MovementController::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<SerializableObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t MovementController::Release()
{
    // Kept in a local because the member is gone once the object deletes itself. The count starts
    // at 1, so the creator's own reference is released here too.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

const GUID* MovementController::GetClassID()
{
    static constexpr GUID kNone{};
    return &kNone;
}

HRESULT MovementController::AttachTo(WorldEntity* owner, MovementControllerHost* component, std::uint32_t,
                                     double)
{
    if (owner == nullptr || component == nullptr) return E_UNEXPECTED;
    // Attach clears the airborne, no-snap and keeps-to-ground flags, so set them after joining a
    // component, not before.
    const HRESULT result = Attach(owner);
    m_component = component;
    return result;
}

void MovementController::Detach(WorldEntity*, bool)
{
    // From here StepResult falls back to the controller's own record.
    m_component = nullptr;
    m_entity = nullptr;
}

HRESULT MovementController::Update(float, const MovementUpdateInput&, std::uint32_t, double, bool,
                                   MovementUpdateState&)
{
    return m_entity != nullptr ? S_OK : E_UNEXPECTED;
}

MoveResult& MovementController::StepResult() noexcept
{
    return m_component != nullptr ? m_component->GetStepResult() : m_stepResult;
}

HRESULT MovementController::Attach(WorldEntity* entity)
{
    if (entity == nullptr) return E_UNEXPECTED;
    m_entity = entity;
    m_airborne = false;
    m_noSnap = false;
    m_keepsToGround = false;
    return S_OK;
}

PhysicsComponent* MovementController::Physics() const
{
    return m_entity != nullptr ? GetPhysicsComponent(m_entity) : nullptr;
}

bool MovementController::Move(float timeStep, double time, bool hasTime, const Vec3& vector,
                              const Quaternion& rotation, float stepUp)
{
    PhysicsComponent* physics = Physics();
    if (physics == nullptr) return false;
    // Displacement over time gives a velocity: 0.3 in a step of 0.1 becomes 3. A zero step takes
    // the fixed factor instead of dividing by zero.
    physics->physicsVector = timeStep != 0.0f ? vector * (1.0f / timeStep) : vector * 9.0f;

    MoveResult& stepResult = StepResult();
    stepResult.Reset();
    // Reset leaves an invalid position here, so the result starts from where the entity stands.
    stepResult.resulting = physics->currentPosition;
    // A copy, because the distance really covered is measured from it after the move.
    const Position start = physics->currentPosition;
    MoveRequest request;
    request.duration = timeStep;
    if (hasTime) request.timeStamp = time;
    request.startPosition = start;
    request.useStartPosition = 1;
    request.displacement = vector;
    request.orientation = rotation;
    if (stepUp > 0.0f) {
        request.stepUp = true;
        request.stepHeight = kStepUpHeight;
    }
    MovementProxy* proxy = physics->GetMovementProxy();
    // Read before the move, since the proxy's support afterwards describes the new place.
    const bool wasSupported = proxy != nullptr && proxy->IsSupported();

    physics->StartMove();
    physics->PerformMove(request, stepResult);
    physics->FinishMove(stepResult, time);
    // A still vector has run the full move by now, but gets neither a snap nor OnMoved.
    if (IsStill(vector)) return true;

    // An upward vector is never snapped, or a jump would be pulled back to the ground it leaves.
    if (wasSupported && !m_noSnap && vector.z <= 0.0f)
        SnapDown(vector, start.VectorTo(physics->currentPosition), time);
    OnMoved(stepResult, m_component != nullptr ? m_component->MovementVector(0) : m_movementVector);
    return true;
}

bool MovementController::SnapDown(const Vec3&, const Vec3& displacement, double time)
{
    PhysicsComponent* physics = Physics();
    if (physics == nullptr) return false;
    const float walked = std::sqrt(displacement.x * displacement.x + displacement.y * displacement.y);
    // Covering (0.3, 0.4) walks 0.5 and, with a slope factor of about 1, reaches down about 0.55.
    // A step blocked by a wall covers less and so looks down less.
    const float reach = -(walked * kSnapSlopeFall + 0.05f);

    m_snapScratch.Reset();
    MoveRequest request;
    request.duration = 0.1f;
    request.displacement = Vec3(0.0f, 0.0f, reach);
    request.orientation = physics->currentPosition.frame.rotation;
    request.iterate = false;
    request.reportByte = 1;
    physics->StartMove();
    physics->PerformMove(request, m_snapScratch);
    MovementProxy* proxy = physics->GetMovementProxy();
    // Landing on nothing that supports the entity counts as a miss, so walking off a high edge
    // becomes a fall.
    if (proxy != nullptr && (m_snapScratch.flags & PhysicsComponent::kMoveFailed) == 0 && proxy->IsSupported()) {
        MoveResult& stepResult = StepResult();
        // Adds the landing to the walk's reports and takes its resulting position; passing false
        // leaves the report mark alone.
        stepResult.Append(m_snapScratch, false);
        physics->FinishMove(stepResult, time);
        return true;
    }
    // Ends the trial begun by StartMove without touching the step result.
    physics->CancelMove();
    return false;
}

void MovementController::Serialize(Archive& archive)
{
    std::uint8_t airborne = m_airborne ? 1 : 0;
    std::uint8_t noSnap = m_noSnap ? 1 : 0;
    float speedFactor = m_speedFactor;
    // A field that fails returns before any member changes. The order is the stored layout, and
    // the keeps-to-ground flag is not part of it.
    if (!SerializeByteField(archive, airborne) || !SerializeFloatField(archive, speedFactor) ||
        !SerializeByteField(archive, noSnap))
        return;
    m_speedFactor = speedFactor;
    if (archive.IsReading()) {
        m_airborne = airborne != 0;
        m_noSnap = noSnap != 0;
    }
}

bool MovementController::SubmitPlacement(const Position& position, const Vec3& velocity, bool hasTime, double time)
{
    ResolvedPosition placement(position);
    placement.flags = kPlaceSkipCheck;
    if (hasTime) placement.time = time;
    // Without a physics component nothing is placed, yet the call still returns true.
    if (PhysicsComponent* physics = Physics()) {
        physics->SetEntityPosition(placement, 0);
        physics->physicsVector = velocity;
    }
    return true;
}

void MovementController::SlideAlongContacts(std::span<const SlideContact> contacts, Vec3& velocity) const
{
    bool flatten = false;
    // An airborne controller keeps its vertical velocity, so the physics flag is not even asked
    // for.
    if (!m_airborne) {
        PhysicsComponent* physics = Physics();
        flatten = physics != nullptr && physics->ControllerFlagB();
    }
    ::SlideAlongContacts(contacts, velocity, flatten);
}

void MovementController::PublishMovementState(bool flag)
{
    if (m_entity == nullptr) return;
    // Keeping to the ground without being airborne also publishes this pair.
    std::uint32_t first = 4, second = 2;
    if (m_airborne && m_keepsToGround) {
        first = 5;
        second = 1;
    } else if (m_airborne) {
        first = 6;
        second = 3;
    }
    EntityProperties::SetEnum(m_entity, 513, flag ? second : first, 0);
}
