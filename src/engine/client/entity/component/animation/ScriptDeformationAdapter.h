// The deformer node's view of an entity's meshes, over the animation component (type 2): a
// deformation is one of the component's pose overrides, its time the override's fraction.
#pragma once

#include "engine/shared/script/node/effects/ScriptModelNodes.h"

// The adapter the program installs with SetScriptMeshDeformation.
ScriptMeshDeformation& GetAnimationComponentMeshDeformation();
