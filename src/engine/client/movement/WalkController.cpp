/*
 * Moves an entity by its own step input: the vector is scaled, rotated into the world and passed
 * to Move, then reported back as speeds.
 */
#include "engine/client/movement/WalkController.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"

WalkController::WalkController()
{
    SetKeepsToGround(true);
}

HRESULT WalkController::Update(float timeStep, const MovementUpdateInput& input, std::uint32_t, double time,
                               bool flag, MovementUpdateState& state)
{
    PhysicsComponent* physics = Physics();
    if (physics == nullptr) return E_UNEXPECTED;
    const Quaternion rotation = physics->currentPosition.frame.rotation;
    const Vec3 local = input.vector * GetSpeedFactor();
    if (!Move(timeStep, time, flag, rotation.Rotate(local), rotation, 1.0f)) return E_UNEXPECTED;
    // Guards the division: a zero step leaves state.values as they were. The speeds come from the
    // requested local displacement, y first: x 0.5 and y 1.0 over a step of 0.25 give values 4.0
    // and 2.0.
    if (timeStep > 0.0f) {
        state.values[0] = local.y / timeStep;
        state.values[1] = local.x / timeStep;
    }
    return S_OK;
}

void RegisterWalkController()
{
    RegisterClassFactoryOnce<WalkController>(WalkController::ClassId);
    SerializableClassRegistry::RegisterFor(MovementController::InterfaceId, WalkController::ClassId);
    SetDefaultMovementController([]() -> MovementController* { return new WalkController(); });
}
