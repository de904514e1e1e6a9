// WalkController: the client's controller for an entity that walks under its own input. Each
// update it turns the step's input vector (in the entity's frame, scaled by the controller's
// speed factor) into a world displacement and moves the entity with a step-up, so stairs are
// climbed and small drops snapped down; the speeds it reached go into the movement state.
//
// The client installs it as the default controller of movement controller components that
// come into being with an empty stack (RegisterWalkController). Main thread only.
#pragma once

#include "engine/shared/physics/motion/MovementController.h"

class WalkController : public MovementController {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004D}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Dull);

    WalkController();
    const GUID* GetClassID() override { return &ClassId; }
    HRESULT Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time, bool flag,
                   MovementUpdateState& state) override;
};

// Files the controller's class factory, allows it into controller archives and makes it the
// default controller of new movement controller components.
void RegisterWalkController();
