// The script adapters over the animation component (type 2): the animation node's plays are
// the component's played animations, steered by their handles (beside the deformer's adapter).
#pragma once

#include "engine/client/entity/component/animation/AnimationTypes.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"

// The adapter the program installs with SetScriptAnimations.
ScriptAnimations& GetAnimationComponentScriptAnimations();
// The component's play parameters for a node's request.
AnimationPlayParams MakeScriptAnimationPlayParams(const ScriptAnimationRequest& request);
