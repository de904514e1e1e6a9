#include "engine/shared/script/node/logic/ScriptStateNodes.h"

#include <new>

#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/runtime/ScriptPort.h"

ReflectedClass* OnStopScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "OnStopScriptNode");
        scriptnode::AddNodeBase<OnStopScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* OnStopScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::FlowSlots(0, 0);
    return &slots;
}

bool OnStopScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptPort(kScriptPortFlow) : nullptr;
    return true;
}

void OnStopScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (context.host == nullptr || !run) {
        result = E_INVALIDARG;
        return;
    }
    instance = new (std::nothrow) OnStopScriptInstance(run, context);
    result = instance != nullptr ? S_OK : E_OUTOFMEMORY;
}

void OnStopScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    result = S_OK;
    if (reason == kReasonKeepChanges || !GetRunContext()) return;
    ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    auto* owner = dynamic_cast<ScriptRootRunOwner*>(GetNodeContext().host);
    for (const ScriptTreeNode::ChildPort& port : tree->GetChildPorts()) {
        if (port.port == nullptr || port.port->GetType() != kScriptPortFlow) continue;
        for (ScriptTreeNode* child : port.children) {
            if (child == nullptr) continue;
            ++m_started;
            ++GetScriptLogicNodeCounts().onStopStarts;
            if (owner != nullptr) {
                ScriptNodeInstance* started = nullptr;
                StartRootEntry(owner, GetRunContext(), *child, started);
            } else {
                HRESULT childResult = S_OK;
                ScriptRunContext::Holder run = GetRunContext();
                ActivateChild(*child, childResult, run, *this, nullptr, false);
            }
        }
    }
}
