/*
 * Handles the result value, the call properties and the ports of a callback node. The result
 * property ties them together: SetResultProperty hands it to the value ports and the default
 * value, and CreateTransitionPort passes it on for new ports. AddTargetArrays adds the objects of
 * named target ports to a set of call properties, while ChooseResultPort and PassResultToChildren
 * deal with the value that comes back.
 */
#include "engine/shared/script/node/control/ScriptCallbackNode.h"

#include <vector>

#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptPort.h"

bool CallbackScriptNode::SetResultProperty(PropertyID property)
{
    // Setting the same property again must return early, or the default value already applied
    // would be reset below.
    if (property == m_resultProperty) return true;
    m_resultProperty = property;
    for (ScriptPort* port : GetValuePorts())
        if (auto* valuePort = dynamic_cast<ValueScriptPort*>(port))
            if (!valuePort->SetValueProperty(property)) return false;
    // The old default belonged to the previous property, so it is replaced by a fresh value;
    // property 0 leaves one without a property.
    defaultValue = property != 0 ? PropertyValue(property) : PropertyValue();
    return true;
}

bool CallbackScriptNode::ApplyCallProperty(const PropertyValue& value, bool& applied)
{
    // The return value says whether the id belongs here, and applied whether the value was taken;
    // applied is untouched on false. The result property is tested first, so an id that is also a
    // call property changes only the default value.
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

bool CallbackScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    Buffer<std::uint32_t> calls;
    callProperties.GetPropertyIDs(calls);
    for (const std::uint32_t id : calls)
        if (!ids.Contains(id)) ids.Insert(id, id);
    if (defaultValue.GetDefinition() != nullptr && !ids.Contains(defaultValue.GetPropertyID()))
        ids.Insert(defaultValue.GetPropertyID(), defaultValue.GetPropertyID());
    return ScriptNode::ListPropertyIds(ids);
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
    // Value ports are searched before the flow port, which is the fallback for any result. With
    // value ports for 1 and 3, a result of 3 takes the second one and a result of 5 takes the flow
    // port; without a flow port the answer is null.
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
    // Only a result that has a property and comes from source kind 6 reaches the run parameters;
    // others are dropped here.
    if (result.GetPropertyID() != 0 && result.GetSourceKind() == kScriptVariableSource) params.properties.Set(result);
}

void CallbackScriptNode::AddTargetArrays(ScriptRunContext* run, const ScriptNodeContext& context,
                                         ScriptNodeInstance* instance, PropertyCollection& calls)
{
    constexpr PropertyID kTargetElementProperty = 1696;
    std::vector<ScriptGraphPort*> records;
    // The graph node is preferred; the tree node is asked only when the context has no graph node.
    if (const ScriptGraphNode* graph = context.graphNode.Get())
        records = graph->FindPortsByType(kScriptPortTarget);
    else if (const ScriptTreeNode* tree = GetContextTreeNode(context))
        for (ScriptGraphPort* record : tree->GetTargetPorts())
            if (record->GetType() == kScriptPortTarget) records.push_back(record);
    for (const ScriptGraphPort* record : records) {
        const auto* named = dynamic_cast<const ParameterTargetPort*>(record->GetPort());
        if (named == nullptr || named->name == 0) continue;
        Buffer<InstanceID> ids;
        // A port that fails to evaluate leaves calls as it was, while one that evaluates to no
        // objects still sets an empty array.
        if (FAILED(EvaluatePortTarget(run, context, instance, record, ids))) continue;
        // Only an array property takes the targets; a later port of the same name wins.
        PropertyValue targets(named->name);
        if (targets.GetType() != PropertyType::Array) continue;
        for (const InstanceID id : ids) {
            PropertyValue element(kTargetElementProperty);
            if (element.SetInstanceID(id)) targets.Append(element);
        }
        calls.Set(targets);
    }
}
