/*
 * Calls the registration function of each script node family in one fixed sequence, starting with
 * the flow nodes. It keeps no state and returns nothing, so a caller learns of no failure from
 * here.
 */
#include "engine/shared/script/node/ScriptNodeFamilies.h"

#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/run/ScriptBlendNodes.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

void RegisterScriptNodeFamilies()
{
    RegisterScriptFlowNodeTypes();
    RegisterScriptSoundNodeTypes();
    RegisterScriptParticleNodeTypes();
    RegisterScriptLookNodeTypes();
    RegisterScriptLogicNodeTypes();
    RegisterScriptBlendNodeTypes();
    RegisterScriptRunScriptNodeTypes();
    RegisterScriptMonitorObjectsNodeTypes();
    RegisterScriptListenerNodeTypes();
    RegisterScriptActionNodeTypes();
    RegisterScriptMovementNodeTypes();
    // Stays last, because the header wants the types already built to be registered before the
    // generated table's rows. A call for another built family therefore belongs above this line.
    RegisterScriptNodeTypes();
}
