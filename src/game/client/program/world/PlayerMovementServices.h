// The program's side of the player's movement input: the movement input object with its
// neighbours (the local player through the entity layer, the input manager as its input
// device, the move prediction as the player's movement) and the turn source the input
// movement mode steers the player by (the input manager, the camera set and the movement
// input). Made when the world manager starts and gone when it stops.
#pragma once

#include <memory>

class PlayerMovementServices {
public:
    virtual ~PlayerMovementServices() = default;
};

// Creates the movement input, installs the turn source and logs both; the result removes
// them again (and logs what the movement input took).
std::unique_ptr<PlayerMovementServices> StartProgramPlayerMovement();
