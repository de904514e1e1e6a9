// How the player's movement records reach the local player's move prediction: the record's
// two input axes become the nearest direction code of the move direction table and its first
// heading (the player's own) the move's heading; the prediction component records the step. This is the movement
// side of PlayerMovementNeighbours::ApplyMovementRecord.
#pragma once

#include <cstdint>

#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/PlayerMovementInput.h"

// The direction code nearest to (x, y), each axis clamped to [-1, 1]; 128 for no direction.
std::uint32_t DirectionCodeForAxes(float x, float y);
// The move of a movement record: its lengthwise (first) and sideways (second) axes as the
// direction code, its third heading (the player's own) as the move's heading and its second as
// the turn heading.
MoveInput MoveInputFromRecord(const MovementRecord& record);
// False when the player has no prediction component or it refused the step.
bool ApplyPlayerMovementRecord(WorldEntity* player, const MovementRecord& record, float dt);
