// The base of the controllers that walk a mobile entity: one Move per step runs the physics
// component's StartMove / PerformMove / FinishMove and, for an entity that stood on the
// ground, snaps it back down after a step over a small drop, so walking down stairs or a
// slope does not turn into a string of short falls.
#pragma once

#include <cstdint>
#include <span>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/MoveStepRecords.h"
#include "engine/shared/physics/MovementValues.h"

class PhysicsComponent;
class WorldEntity;

class MovementController {
public:
    // A step-up move may climb this much (slightly over half a unit, so a half-unit stair
    // is climbed despite float error).
    static constexpr float kStepUpHeight = 0.5502f;
    // Below this on every axis a vector is no movement at all.
    static constexpr float kStillTolerance = 0.0002f;

    MovementController() = default;
    virtual ~MovementController() = default;
    MovementController(const MovementController&) = delete;
    MovementController& operator=(const MovementController&) = delete;

    // E_UNEXPECTED without an entity; clears the flags otherwise.
    HRESULT Attach(WorldEntity* entity);
    WorldEntity* GetEntity() const noexcept { return m_entity; }

    // One step of the entity by the vector over the time step; false without a physics
    // component. stepUp above 0 lets the step climb kStepUpHeight.
    bool Move(float timeStep, double time, bool hasTime, const Vec3& vector, const Quaternion& rotation,
              float stepUp);
    // Pulls the entity down by the horizontal length of the displacement (plus 0.05); kept
    // only when it lands on something that supports it, otherwise nothing moves.
    bool SnapDown(const Vec3& vector, const Vec3& displacement, double time);

    // Removes from the velocity what pushes into the contacts; a controller that keeps the
    // entity on the ground also drops the vertical part.
    void SlideAlongContacts(std::span<const SlideContact> contacts, Vec3& velocity) const
    {
        ::SlideAlongContacts(contacts, velocity, !m_airborne && m_keepsToGround);
    }

    // The first flag, the speed factor and the first further flag.
    void Serialize(Archive& archive);

    float GetSpeedFactor() const noexcept { return m_speedFactor; }
    void SetSpeedFactor(float factor) noexcept { m_speedFactor = factor; }
    void SetNoSnap(bool noSnap) noexcept { m_noSnap = noSnap; }
    void SetKeepsToGround(bool keeps) noexcept { m_keepsToGround = keeps; }
    void SetAirborne(bool airborne) noexcept { m_airborne = airborne; }
    const MoveResult& GetStepResult() const noexcept { return m_stepResult; }

protected:
    // After every move that went somewhere: the step's result and the movement vector, which a
    // concrete controller may change.
    virtual void OnMoved(MoveResult&, Vec3&) {}

private:
    PhysicsComponent* Physics() const;

    WorldEntity* m_entity = nullptr;
    bool m_airborne = false;  // the first flag: vertical motion is the controller's own
    float m_speedFactor = 1.0f;
    bool m_noSnap = false;    // the first further flag
    bool m_keepsToGround = false;
    MoveResult m_stepResult;
    MoveResult m_snapScratch;
    Vec3 m_movementVector;
};
