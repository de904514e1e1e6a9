/*
 * Gives the script node registry its rows for four action node types and keeps one shared set of
 * counters that the nodes add to as they run. Registration first installs a factory for animation
 * instances and then hands the rows over. The count of built types works from the other end: it
 * has the registry make a node of each type and looks at the class that comes back.
 */
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"

#include <new>

#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/action/ScriptFireMissileNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

ScriptActionNodeCounts g_counts;

const ScriptNodeTypeRow kActionNodeRows[] = {
    {StoryHookScriptNode::kTypeId, "StoryHookScriptNode", ScriptInstanceKind::Plain, 6, 4,
     &CreateDescribed<StoryHookScriptNode, ScriptNodeDefinition>},
    {AnimationScriptNode::kTypeId, "AnimationScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<AnimationScriptNode, ScriptNodeDefinition>},
    {FireMissileScriptNode::kTypeId, "FireMissileScriptNode", ScriptInstanceKind::Plain, 7, 2,
     &CreateDescribed<FireMissileScriptNode, ScriptNodeDefinition>},
    {DetectScriptNode::kTypeId, "DetectScriptNode", ScriptInstanceKind::Plain, 7, 2,
     &CreateDescribed<DetectScriptNode, ScriptNodeDefinition>},
};

// Gives 1 only when the registry's node really is a Node: a failed creation, a null node or
// another class under the same id gives 0. The trial node belongs to this function, which deletes
// it once the cast is done.
template <class Node> std::uint32_t IsBuilt()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<Node*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

} // namespace

ScriptActionNodeCounts& GetScriptActionNodeCounts()
{
    return g_counts;
}

void ResetScriptActionNodeCounts()
{
    // Overwrites the counters in place, so references handed out earlier stay valid and read zero
    // afterwards.
    g_counts = ScriptActionNodeCounts();
}

std::uint32_t RegisterScriptActionNodeTypes()
{
    // Saved state names a running animation by its type; it comes back without its play (the
    // object's animation component does not keep plays across a restore).
    SetScriptNodeInstanceFactory(
        AnimationScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) AnimationScriptInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kActionNodeRows);
}

std::uint32_t CountBuiltScriptActionNodeTypes()
{
    return IsBuilt<StoryHookScriptNode>() + IsBuilt<AnimationScriptNode>() + IsBuilt<FireMissileScriptNode>() +
           IsBuilt<DetectScriptNode>();
}
