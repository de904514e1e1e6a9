/*
 * Drives an entity's AI moves on the client, stepped by the physics clock. Construction registers
 * the object with the clock, whose FixedUpdate calls then reach the base movement step through
 * StepMovement. StartMove hands a request to the base and resolves its target into a position.
 * While the move runs, RefreshTarget re-reads a followed entity's position, velocity and speed
 * factor. Lifetime is by reference count, starting at one for the creator.
 */
#include "engine/client/movement/CAIMovementComponent.h"

#include <cmath>
#include <new>

#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/property/PropertyAccessors.h"

CAIMovementComponent::CAIMovementComponent(WorldEntity* owner) : m_owner(owner)
{
    if (PhysicsClock* clock = GetPhysicsClockService()) {
        clock->RegisterClient(owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID, this);
        // Set only when a clock was there to register with, so the destructor knows whether there
        // is anything to undo.
        m_scheduled = true;
    }
}

CAIMovementComponent::~CAIMovementComponent()
{
    // The clock is looked up again instead of being kept from construction, so one that is gone by
    // now is skipped.
    if (m_scheduled)
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
}

HRESULT CAIMovementComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == InterfaceId) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return AIMovementComponent::QueryInterface(iid, out);
}

std::uint32_t CAIMovementComponent::Release()
{
    // Acquire-release ordering makes the other holders' writes visible to the thread that deletes.
    // The count is kept in a local because the member is gone after the delete.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool CAIMovementComponent::StepMovement(float dt)
{
    WorldEntity* entity = GetEntity() != nullptr ? GetEntity() : m_owner;
    // This test comes before the counter, so m_steps counts just the steps that reach
    // ComputeMovement.
    if (entity != nullptr && IsKind2InstanceID(entity->instanceID)) return false;
    ++m_steps;
    AIMovementOutput output;
    ComputeMovement(dt, GetMovementEntityServices().GetEntityTime(entity), output);
    return true;
}

void CAIMovementComponent::StartMove(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback)
{
    BeginMove(request, std::move(callback));
    // A segment move's target is its path plan's waypoint, which the engine keeps.
    if (request.targetKind == kMoveTargetSegments) return;
    SetStatus(move_status::kWaitingForTarget);
    switch (request.targetKind) {
    case kMoveTargetObject: {
        WorldEntity* target = GetEntityByInstanceID(request.targetId);
        if (target == nullptr) {
            SetStatus(move_status::kTargetLost);
            return;
        }
        TargetDescriptor found(GetEntityPosition(target));
        found.id = request.targetId;
        HandleTargetAcquired(request.targetId, found);
        return;
    }
    case kMoveTargetPosition:
        HandleTargetAcquired(kInvalidEntityInstanceID, TargetDescriptor(request.targetPosition));
        return;
    default: SetStatus(move_status::kTargetLost); return;
    }
}

bool CAIMovementComponent::RefreshTarget()
{
    if (!IsMoving()) return false;
    const AIMoveRequest& request = GetRequest();
    if (!request.Has(move_flags::kFollowTarget)) return false;
    switch (request.targetKind) {
    case kMoveTargetObject: {
        // Cleared first, so a target without an AI movement component is followed with zero
        // velocity and not with the last one read.
        m_followVelocity = Vec3();
        WorldEntity* target = GetEntityByInstanceID(request.targetId);
        if (target == nullptr) break;
        SetTargetPosition(GetEntityPosition(target));
        // A followed mover's velocity is its own move's: entities keep no other.
        if (AIMovementComponent* moves = GetAIMovementComponent(target)) moves->GetMotion(1.0f, m_followVelocity);
        float property1751 = 0.0f;
        const bool hasFactor = GetFloatProperty(target, aimove_properties::kSpeedFactor, property1751);
        const bool taken = FollowSpeedFactor(request.speedFactor, hasFactor ? &property1751 : nullptr, m_followSpeedFactor);
        SetSpeedHint(m_followVelocity, m_followSpeedFactor);
        return taken;
    }
    case kMoveTargetPosition: return false;
    case kMoveTargetSegments: return false;
    default: break;
    }
    // Reached when the followed entity is gone or the target kind is unknown; the answer is then
    // true if the status change ended the move.
    SetStatus(move_status::kTargetLost);
    return !IsMoving();
}

void CAIMovementComponent::FixedUpdate(float dt)
{
    StepMovement(dt);
}

bool FollowSpeedFactor(float requestSpeed, const float* targetProperty1751, float& factor)
{
    factor = 1.0f;
    // A request at 1.0 with a property of 1.5 yields 1.5; a request at 0.8 differs by 0.2, so the
    // factor stays 1.0.
    if (std::fabs(requestSpeed - 1.0f) > 0.0002f) return false;
    if (targetProperty1751 == nullptr) return false;
    factor = *targetProperty1751;
    return true;
}

HRESULT CreateClientAIMovementComponent(WorldEntity* entity, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) CAIMovementComponent(entity);
    *out = component;
    // The new object already counts one reference, which passes to the caller; a failed allocation
    // leaves null in out.
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
