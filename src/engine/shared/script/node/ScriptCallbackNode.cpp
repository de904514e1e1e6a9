/*
 * Holds the logic for script nodes that make a call and branch on its result. The result property
 * ties it together: changing it updates the value ports and replaces the default value, and new
 * transition ports are created with it. After a call, ChooseResultPort picks the branch to follow
 * and PassResultToChildren decides whether the result joins the run's properties.
 */
#include "engine/shared/script/node/ScriptCallbackNode.h"

#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/runtime/ScriptPort.h"

bool CallbackScriptNode::SetResultProperty(PropertyID property)
{
    // Setting the same property again leaves the current default value alone; only a real change
    // resets it below.
    if (property == m_resultProperty) return true;
    m_resultProperty = property;
    for (ScriptPort* port : GetValuePorts())
        if (auto* valuePort = dynamic_cast<ValueScriptPort*>(port))
            if (!valuePort->SetValueProperty(property)) return false;
    defaultValue = property != 0 ? PropertyValue(property) : PropertyValue();
    return true;
}

// The return value tells whether the property belongs to the call data, while applied tells
// whether it was stored. For any other property the answer is false and applied is left as the
// caller set it. The result property is tested first, so it wins over a call property with the
// same id.
bool CallbackScriptNode::ApplyCallProperty(const PropertyValue& value, bool& applied)
{
    if (m_resultProperty != 0 && value.GetPropertyID() == m_resultProperty) {
        defaultValue = value;
        applied = true;
        return true;
    }
    if (callProperties.Find(value.GetPropertyID()) != nullptr) {
        applied = callProperties.Set(value);
        return true;
    }
    return false;
}

const Buffer<ScriptPortSlot>* CallbackScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
        {ScriptPortSlot::kTransition, kScriptPortValue, -1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, -1},
        {ScriptPortSlot::kTarget, kScriptPortRunOn, 1},
    });
    return &slots;
}

bool CallbackScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = CreateGameCallbackTransitionPort(const_cast<CallbackScriptNode*>(this), m_resultProperty, type);
    return true;
}

bool CallbackScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = CreateGameCallbackTargetPort(type);
    return true;
}

const ScriptTreeNode::ChildPort* CallbackScriptNode::ChooseResultPort(const ScriptTreeNode& node,
                                                                      const PropertyValue& result)
{
    // A value port that equals the result beats a flow port, whatever their order. With a flow
    // port first and a value port for 3 second, a result of 3 takes the value port and a result of
    // 7 the flow port. Without either, the answer is null.
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts()) {
        const auto* valuePort = dynamic_cast<const ValueScriptPort*>(record.port);
        if (valuePort != nullptr && record.port->GetType() == kScriptPortValue && valuePort->value.Equals(result))
            return &record;
    }
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (record.port != nullptr && record.port->GetType() == kScriptPortFlow) return &record;
    return nullptr;
}

void CallbackScriptNode::PassResultToChildren(const PropertyValue& result, ScriptRunParams& params)
{
    constexpr std::uint32_t kScriptVariableSource = 6;
    // A result without a property id, or from another source kind, is not passed on, and the
    // parameters stay as they were.
    if (result.GetPropertyID() != 0 && result.GetSourceKind() == kScriptVariableSource) params.properties.Set(result);
}
