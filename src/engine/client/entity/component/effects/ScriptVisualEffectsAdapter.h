// The visual-effect node's view of entity effects, over the effects component (type 4): the
// node's effect goes into the component of the entity it acts on.
#pragma once

#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"

struct EntityVisualEffectDesc;

// The adapter the program installs with SetScriptEntityVisualEffects.
ScriptEntityVisualEffects& GetEffectsComponentVisualEffects();
// The component's request for the node's effect of its Type at the run's intensity.
EntityVisualEffectDesc DescribeVisualEffect(const EntityVFXScriptNode& node, float intensity);
