/*
 * Holds the table that ties the id and name of each movement node type to the function that
 * creates it, and puts that table into the node type registry. Registration also installs the
 * factory for physics impulse instances. The reset function works on counters that live beside the
 * node classes.
 */
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"

#include <new>

#include "engine/shared/script/node/movement/ScriptMoveToNode.h"
#include "engine/shared/script/node/movement/ScriptPhysicsControllerNodes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

const ScriptNodeTypeRow kMovementNodeRows[] = {
    {PhysicsImpulseScriptNode::kTypeId, "PhysicsImpulseScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<PhysicsImpulseScriptNode, ScriptNodeDefinition>},
    {PlayerPhysicsScriptNode::kTypeId, "PlayerPhysicsScriptNode", ScriptInstanceKind::Own, 2, 2,
     &CreateDescribed<PlayerPhysicsScriptNode, ScriptNodeDefinition>},
    {MoveToScriptNode::kTypeId, "MoveToScriptNode", ScriptInstanceKind::Own, 4, 2,
     &CreateDescribed<MoveToScriptNode, ScriptNodeDefinition>},
    {AIPhysicsScriptNode::kTypeId, "AIPhysicsScriptNode", ScriptInstanceKind::Own, 4, 2,
     &CreateDescribed<AIPhysicsScriptNode, ScriptNodeDefinition>},
};

} // namespace

// Each accessor returns a reference to the live counters, so assigning a default-constructed value
// overwrites them in place.
void ResetScriptMovementNodeCounts()
{
    GetPlayerPhysicsNodeCounts() = PlayerPhysicsNodeCounts();
    GetMoveToNodeCounts() = MoveToNodeCounts();
    GetPhysicsImpulseNodeCounts() = PhysicsImpulseNodeCounts();
}

// The factory is set before the rows are registered; a repeated call sets the same factory again.
std::uint32_t RegisterScriptMovementNodeTypes()
{
    // Saved state names the impulse instance by type: it keeps its target. The player physics
    // instance (the controller's id) comes with the node run-time.
    SetScriptNodeInstanceFactory(
        PhysicsImpulseScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // Returns null when memory runs out instead of throwing.
            return new (std::nothrow) PhysicsImpulseScriptInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kMovementNodeRows);
}
