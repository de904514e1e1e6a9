// The movement node types: player physics, AI physics, move-to and physics impulse. One call
// registers them ahead of the type table.
#pragma once

#include <cstdint>

// Puts the movement node types into the node registry (a second call adds nothing); the
// number registered by this call.
std::uint32_t RegisterScriptMovementNodeTypes();
// Zeroes the counts of the four node types.
void ResetScriptMovementNodeCounts();
