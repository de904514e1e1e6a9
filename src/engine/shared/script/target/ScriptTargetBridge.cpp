#include "engine/shared/script/target/ScriptTargetBridge.h"

#include <new>
#include <vector>

#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

// The initiator of a run is the first object of its run parameters: the call that starts a
// run (a trigger volume, a contact, a request from the server or a link) puts there the
// object that set it off.
class RunParamsInitiator final : public ScriptInitiatorSource {
public:
    explicit RunParamsInitiator(const ScriptRunParams& params) : m_params(params) {}
    InstanceID GetInitiator() override { return m_params.target; }

private:
    const ScriptRunParams& m_params;
};

// A node instance and the instances it runs under, as the parameter target walks them. The
// links above are made when first asked for and live as long as the evaluation.
class InstanceTargetCaller final : public ScriptTargetCaller {
public:
    explicit InstanceTargetCaller(ScriptNodeInstance& instance) : m_instance(instance) {}

    ScriptTargetCaller* GetParent() override
    {
        if (!m_parent && m_instance.GetParent() != nullptr)
            m_parent.reset(new (std::nothrow) InstanceTargetCaller(*m_instance.GetParent()));
        return m_parent.get();
    }

    bool GetScriptlet(std::uint32_t& dataId) override
    {
        const ScriptNodeDefinition* description = m_instance.GetDescription();
        return description != nullptr && description->GetScriptletDataId(dataId);
    }

    // The node's target ports of type 25 that carry a tree, under the parameter name their
    // port gives.
    std::vector<const ScriptTargetPort*> GetParameterPorts() override
    {
        if (!m_portsMade) {
            m_portsMade = true;
            // A node of a loaded graph has its ports there; one started from a script tree
            // has them on its tree entry.
            std::vector<ScriptGraphPort*> records;
            const ScriptNodeContext& context = m_instance.GetNodeContext();
            if (const ScriptGraphNode* graph = context.graphNode.Get())
                records = graph->FindPortsByType(kScriptPortTarget);
            else if (const auto* entry = dynamic_cast<const ScriptTreeNode*>(context.treeNode.Get()))
                for (ScriptGraphPort* record : entry->GetTargetPorts())
                    if (record->GetType() == kScriptPortTarget) records.push_back(record);
            for (const ScriptGraphPort* record : records) {
                const auto* tree = record->target != nullptr
                                       ? dynamic_cast<const ScriptTargetTreeObject*>(record->target->object.Get())
                                       : nullptr;
                if (tree == nullptr) continue;
                ScriptTargetPort port;
                port.type = kScriptPortTarget;
                if (const auto* named = dynamic_cast<const ScriptletScriptPort*>(record->GetPort()))
                    port.parameterName = named->parameterName;
                port.child = tree->GetTree();
                m_ports.push_back(std::move(port));
            }
        }
        std::vector<const ScriptTargetPort*> out;
        out.reserve(m_ports.size());
        for (const ScriptTargetPort& port : m_ports)
            out.push_back(&port);
        return out;
    }

private:
    ScriptNodeInstance& m_instance;
    std::unique_ptr<InstanceTargetCaller> m_parent;
    bool m_portsMade = false;
    std::vector<ScriptTargetPort> m_ports;
};

} // namespace

HRESULT ScriptTargetTreeObject::GetObjects(ScriptNodeInstance* instance, std::int32_t,
                                           const ScriptTargetContext& context, Buffer<InstanceID>& out)
{
    if (!m_tree || m_tree->GetTarget() == nullptr || !context.run) return E_FAIL;
    ScriptTargetRun run;
    run.self = context.run->GetEntity();
    run.params = &context.run->GetParams();
    run.world = world;
    RunParamsInitiator runInitiator(context.run->GetParams());
    // The instance is held by the caller for the whole evaluation.
    std::unique_ptr<InstanceTargetCaller> caller;
    if (instance != nullptr) caller.reset(new (std::nothrow) InstanceTargetCaller(*instance));
    TargetEvalContext evaluation;
    evaluation.node = m_tree.get();
    evaluation.initiator = initiator != nullptr ? initiator : &runInitiator;
    evaluation.caller = caller.get();
    return m_tree->GetTarget()->Evaluate(run, evaluation, out);
}

bool ScriptTargetTreeObject::CollectErrors(const RefString& path, Buffer<RefString>& out) const
{
    return m_tree && ReportTargetErrors(*m_tree, path, out);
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
