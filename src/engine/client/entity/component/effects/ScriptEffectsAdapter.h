// The script nodes' view of entity effects, over the effects component (type 4): lights and
// streaks that light and streak nodes start go to the component of the script's entity.
#pragma once

#include "engine/shared/script/node/effects/ScriptEffectNodes.h"

// The adapter the program installs with SetScriptEntityEffects.
ScriptEntityEffects& GetEffectsComponentScriptEffects();
