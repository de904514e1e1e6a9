// The model nodes' view of an entity's model, over the model component (type 8): appearances,
// material edits, texture compositors and their colours and layers go to the component of the
// entity the node acts on.
#pragma once

#include "engine/shared/script/node/effects/ScriptModelNodes.h"

struct MaterialEditNode;

// The adapter the program installs with SetScriptModelComponents.
ScriptModelComponents& GetModelComponentScriptModels();
// The component's edit for the node, its number taken from the waveform at the time.
MaterialEditNode DescribeMaterialEdit(const EditMaterialScriptNode& edit, double time);
