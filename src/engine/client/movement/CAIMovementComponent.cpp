#include "engine/client/movement/CAIMovementComponent.h"

#include <cmath>
#include <new>

#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/WorldEntity.h"

CAIMovementComponent::CAIMovementComponent(WorldEntity* owner) : m_owner(owner)
{
    if (PhysicsClock* clock = GetPhysicsClockService()) {
        clock->RegisterClient(owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID, this);
        m_scheduled = true;
    }
}

CAIMovementComponent::~CAIMovementComponent()
{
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
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool CAIMovementComponent::StepMovement(float dt)
{
    WorldEntity* entity = GetEntity() != nullptr ? GetEntity() : m_owner;
    if (entity != nullptr && IsKind2InstanceID(entity->instanceID)) return false;
    ++m_steps;
    AIMovementOutput output;
    ComputeMovement(dt, GetMovementEntityServices().GetEntityTime(entity), output);
    return true;
}

void CAIMovementComponent::FixedUpdate(float dt)
{
    StepMovement(dt);
}

bool FollowSpeedFactor(float requestSpeed, const float* targetProperty1751, float& factor)
{
    factor = 1.0f;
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
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
