// CAIMovementComponent: the client's AI movement component (type 31).
//
// It stays registered with the physics clock for its whole life; entities whose InstanceID is
// of kind 2 (the server steers them) never run the AI movement step, though they stay
// registered. The reference count is atomic: move callbacks may hold the component.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/world/PhysicsClock.h"

class CAIMovementComponent final : public AIMovementComponent, public PhysicsClockClient {
public:
    // {FDBC08AE-6DFF-47F4-B54A-364FF66E18ED}
    static constexpr IID InterfaceId = MakeGuid(0xFDBC08AE, 0x6DFF, 0x47F4, 0xB54A, 0x364FF66E18EDull);

    explicit CAIMovementComponent(WorldEntity* owner);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // PhysicsClockClient: the per-step update.
    std::uint32_t GetType() const override { return kComponentAIMovement; }
    void FixedUpdate(float dt) override;
    // False (and nothing done) for a kind-2 entity; otherwise the engine's movement step.
    bool StepMovement(float dt);

    // The client's follow step of a refreshed move (request flag bit 7): a followed entity
    // hands over its position, its velocity and, for a request speed of 1.0, its speed factor
    // (property 1751: the answer is whether it had one). A position target answers false; a
    // followed entity that is gone ends the move with status 2.
    bool RefreshTarget();
    const Vec3& GetFollowVelocity() const noexcept { return m_followVelocity; }
    float GetFollowSpeedFactor() const noexcept { return m_followSpeedFactor; }

    bool IsScheduled() const noexcept { return m_scheduled; }
    std::uint32_t GetStepCount() const noexcept { return m_steps; }

protected:
    // Status 11 (waiting for the target), then the target the request names: an entity's
    // position, or the request's position; a missing entity or a request without a target
    // ends the move with status 2. Segment moves walk their path plan as the engine starts them.
    void StartMove(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback) override;
    void OnTargetRefreshed() override { RefreshTarget(); }

private:
    ~CAIMovementComponent() override;

    std::atomic<std::uint32_t> m_refCount{1};
    WorldEntity* m_owner;
    bool m_scheduled = false;
    Vec3 m_followVelocity;
    float m_followSpeedFactor = 1.0f;
    std::uint32_t m_steps = 0;
};

// The follow speed factor of a refreshed move: a request speed of 1.0 (within 0.0002) takes the
// target's property 1751 when it has one (answered true); anything else keeps 1.0 (false).
bool FollowSpeedFactor(float requestSpeed, const float* targetProperty1751, float& factor);

// Creation for an entity: the component, registered with the physics clock for that entity.
HRESULT CreateClientAIMovementComponent(WorldEntity* entity, EntityComponent** out);
