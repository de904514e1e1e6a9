#include "engine/shared/script/runtime/ScriptGraph.h"

#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

ScriptGraphPort* ScriptGraphNode::FindFirstPort(std::uint32_t type) const
{
    for (const auto& port : m_ports)
        if (port->GetType() == type) return port.Get();
    return nullptr;
}

std::vector<ScriptGraphPort*> ScriptGraphNode::FindPortsByType(std::uint32_t type) const
{
    std::vector<ScriptGraphPort*> found;
    for (const auto& port : m_ports)
        if (port->GetType() == type) found.push_back(port.Get());
    return found;
}

bool ScriptGraphNode::AskTree()
{
    if (m_treeAnswer == 0 || m_treeAnswer == 1) return m_treeAnswer == 1;
    const std::int32_t own = m_description != nullptr ? m_description->AskTree() : 2;
    if (own == 0 || own == 1) {
        m_treeAnswer = static_cast<std::int8_t>(own);
        return own == 1;
    }
    for (const auto& port : m_ports)
        for (const auto& child : port->children)
            if (child && !child->AskTree()) {
                m_treeAnswer = 0;
                return false;
            }
    m_treeAnswer = 1;
    return true;
}

bool ScriptGraphNode::AnyInTree() const
{
    if (m_description == nullptr) return false;
    if (m_description->AnyInTree()) return true;
    for (const auto& port : m_ports)
        for (const auto& child : port->children)
            if (child && child->GetDescription() != nullptr && child->AnyInTree()) return true;
    return false;
}

void RemoveDuplicateIds(Buffer<InstanceID>& ids)
{
    for (std::uint32_t i = 0; i < ids.Count(); ++i) {
        for (std::uint32_t j = i + 1; j < ids.Count();) {
            if (ids[j] == ids[i]) {
                ids[j] = ids.Last();
                ids.Resize(ids.Count() - 1);
            } else {
                ++j;
            }
        }
    }
}

namespace {
bool HasEntityTarget(const ScriptGraphPort* port)
{
    return port != nullptr && port->target != nullptr && port->target->kind == ScriptTargetEntry::kEntityKind &&
           port->target->object;
}
} // namespace

HRESULT EvaluateTargetList(const ScriptTargetContext& context, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord)
{
    if (!HasEntityTarget(port)) return E_UNEXPECTED;
    // The entry may be dropped by what the evaluation runs: hold its object.
    const ScriptRef<ScriptTargetObject> object = port->target->object;
    return object->GetObjects(instance, resultWord, context, out);
}

HRESULT EvaluatePortTarget(ScriptRunContext* run, const ScriptNodeContext& node, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord)
{
    ScriptTargetContext context;
    context.listener = node.listener;
    context.word = node.word;
    context.run.Assign(run);
    if (!HasEntityTarget(port)) return E_UNEXPECTED;
    EvaluateTargetList(context, instance, port, out, resultWord);
    RemoveDuplicateIds(out);
    return 0;
}
