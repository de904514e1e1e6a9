#include "engine/shared/script/target/ScriptTargetBridge.h"

#include <new>

#include "engine/shared/script/runtime/ScriptRunContext.h"

HRESULT ScriptTargetTreeObject::GetObjects(ScriptNodeInstance*, std::int32_t, const ScriptTargetContext& context,
                                           Buffer<InstanceID>& out)
{
    if (!m_tree || m_tree->GetTarget() == nullptr || !context.run) return E_FAIL;
    ScriptTargetRun run;
    run.self = context.run->GetEntity();
    run.params = &context.run->GetParams();
    run.world = world;
    TargetEvalContext evaluation;
    evaluation.node = m_tree.get();
    evaluation.initiator = initiator;
    return m_tree->GetTarget()->Evaluate(run, evaluation, out);
}

ScriptGraphPort* AddTargetTreePort(ScriptGraphNode& node, std::uint32_t portType,
                                   std::shared_ptr<ScriptTargetNode> tree)
{
    ScriptGraphPort* port = node.AddTargetPort(portType);
    if (port == nullptr || port->target == nullptr) return nullptr;
    ScriptRef<ScriptTargetObject> object;
    object.Adopt(new (std::nothrow) ScriptTargetTreeObject(std::move(tree)));
    if (!object) return nullptr;
    port->target->object = std::move(object);
    return port;
}
