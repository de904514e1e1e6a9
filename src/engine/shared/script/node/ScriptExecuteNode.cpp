/*
 * Calls a registered game callback by id and continues the script at the child port that fits the
 * returned value. Choosing an id reads the callback's description from the database, which
 * supplies the call properties and the result property; the latter in turn sets up the value ports
 * and the default value. Activation works on a copy of the run's parameters and starts the chosen
 * port's children under a separate context holder that receives that copy.
 */
#include "engine/shared/script/node/ScriptExecuteNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/GameCallbackRegistry.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptPort.h"

ReflectedClass* ExecuteScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ExecuteScriptNode");
        scriptnode::AddNodeBase<ExecuteScriptNode>(builder);
        scriptnode::AddField(builder, ReflectStorageKind::kEnum, &ExecuteScriptNode::id,
                             &SetEnumFieldAccessors<kCallbackEnum>, "ID", kIdProperty,
                             static_cast<std::uint32_t>(PropertyType::Enum), false);
        // DefaultValue and CallProperties are described by name only, with no property bound to
        // them here. Their values can also arrive through ApplyProperty, under the id of the
        // result property or of a call property.
        ReflectedField* value = builder.BeginField(ReflectStorageKind::kComposite);
        if (value != nullptr) {
            BindMemberAddress(*value, &ExecuteScriptNode::defaultValue);
            SetPropertyValueFieldAccessors(*value, "DefaultValue");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        ReflectedField* calls = builder.BeginField(ReflectStorageKind::kComposite);
        if (calls != nullptr) {
            BindMemberAddress(*calls, &ExecuteScriptNode::callProperties);
            SetDefaultRelativeCollectionFieldAccessors(*calls, "CallProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

void ExecuteScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    // Id 0, an id the enumeration does not know and an empty name all show the same placeholder; 0
    // is tested first and needs no lookup.
    if (id == 0 || !EnumMapper::LookupName(kCallbackEnum, id, name) || name.IsEmpty())
        out = RefString("[Invalid Callback]");
    else
        out = name;
}

// Tries the callback id, then the result property, then the call properties, and leaves the rest
// to the base class. A call property is accepted only if the collection already holds it, and
// SetID fills that collection, so the id has to be applied before the values that belong to it.
bool ExecuteScriptNode::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t key = 0;
    if (value.GetPropertyID() == kIdProperty && value.GetEnum(key)) return SetID(key);
    if (m_resultProperty != 0 && value.GetPropertyID() == m_resultProperty) {
        defaultValue = value;
        return true;
    }
    if (callProperties.Find(value.GetPropertyID()) != nullptr) return callProperties.Set(value);
    return ScriptNode::ApplyProperty(value);
}

bool ExecuteScriptNode::SetID(std::uint32_t key)
{
    // Choosing the current id again keeps the call properties and the default value as edited. A
    // key of 0 also answers true and leaves the present callback in place.
    if (key == id || key == 0) return true;
    const DBObjectRef description(key, kDescriptionMap);
    const auto* properties = dynamic_cast<const DBProperties*>(description.Get());
    // A missing description, or an object of another type, is refused before any member has
    // changed, so the node keeps its former callback.
    if (properties == nullptr) return false;
    PropertyCollection calls;
    calls.Assign(*properties);
    PropertyID result = 0;
    // This entry names the result property and is not an argument of the call, so it is taken out
    // of the local collection before that becomes callProperties. If a description holds this
    // entry with 500 plus two others, the result property becomes 500 and the two others remain.
    // Without the entry, or with one that is neither an unsigned integer nor an enumeration value,
    // it is 0, meaning no result.
    if (const PropertyValue* named = calls.Find(kResultPropertyProperty)) {
        std::uint32_t word = 0;
        if (named->GetUInt(word) || named->GetEnum(word)) result = word;
        calls.Remove(kResultPropertyProperty);
    }
    id = key;
    // Replaces the whole collection; values set for the former callback do not carry over.
    callProperties.Assign(calls);
    return SetResultProperty(result);
}

bool ExecuteScriptNode::SetResultProperty(PropertyID property)
{
    if (property == m_resultProperty) return true;
    m_resultProperty = property;
    for (ScriptPort* port : GetValuePorts())
        if (auto* valuePort = dynamic_cast<ValueScriptPort*>(port))
            if (!valuePort->SetValueProperty(property)) return false;
    // The former default belonged to another property, so a fresh value of the new one replaces
    // it, or an empty value when there is no result.
    defaultValue = property != 0 ? PropertyValue(property) : PropertyValue();
    return true;
}

const Buffer<ScriptPortSlot>* ExecuteScriptNode::GetPortSlots() const
{
    // The lambda runs once, on the first call. The buffer is static, so the returned pointer stays
    // valid after the call and is the same for every node.
    static const Buffer<ScriptPortSlot> slots = [] {
        Buffer<ScriptPortSlot> out;
        const auto add = [&](std::uint32_t kind, std::uint32_t type, std::int32_t maximum) {
            ScriptPortSlot slot;
            slot.kind = kind;
            slot.type = type;
            slot.maximum = maximum;
            out.Add(slot);
        };
        add(ScriptPortSlot::kTransition, kScriptPortFlow, 1);
        add(ScriptPortSlot::kTransition, kScriptPortValue, -1);
        add(ScriptPortSlot::kTarget, kScriptPortTarget, -1);
        add(ScriptPortSlot::kTarget, kScriptPortRunOn, 1);
        return out;
    }();
    return &slots;
}

bool ExecuteScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = CreateGameCallbackTransitionPort(const_cast<ExecuteScriptNode*>(this), m_resultProperty, type);
    return true;
}

bool ExecuteScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = CreateGameCallbackTargetPort(type);
    return true;
}

const ScriptTreeNode::ChildPort* ExecuteScriptNode::ChooseResultPort(const ScriptTreeNode& node,
                                                                     const PropertyValue& result)
{
    // Two passes, so an exact value match is preferred even when the flow port is listed first.
    // The cast yields null for a record without a port as well as for one of another class, which
    // is why only the second loop needs its own null test.
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts()) {
        const auto* valuePort = dynamic_cast<const ValueScriptPort*>(record.port);
        if (valuePort != nullptr && record.port->GetType() == kScriptPortValue && valuePort->value.Equals(result))
            return &record;
    }
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (record.port != nullptr && record.port->GetType() == kScriptPortFlow) return &record;
    return nullptr;
}

void ExecuteScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                 ScriptNodeInstance*& instance)
{
    instance = nullptr;
    const ScriptTreeNode* tree = GetContextTreeNode(context);
    if (!run || tree == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    WorldEntity* object = GetEntityByInstanceID(run->GetEntity());
    // A copy, so changes the callback makes to the parameters stay out of the run's own and reach
    // only the children started below.
    ScriptRunParams params = run->GetParams();
    PropertyValue returned;
    // When the call fails but a result is expected, a fresh value of the result property stands
    // in. It passes the property check below, so the node can still go on through a matching value
    // port or the flow port.
    if (!GameCallbackRegistry::Call(id, object, callProperties, params, returned) && m_resultProperty != 0)
        returned = PropertyValue(m_resultProperty);
    // A callback that answers with a different property than its description names ends the
    // activation; the value ports compare against the described one.
    if (m_resultProperty != 0 && returned.GetPropertyID() != m_resultProperty) {
        result = E_UNEXPECTED;
        return;
    }
    result = S_OK;
    const ScriptTreeNode::ChildPort* port = ChooseResultPort(*tree, returned);
    // Having no port to follow is a normal end: the result is already S_OK and instance stays
    // null.
    if (port == nullptr) return;
    ScriptRunContext::Holder own = run;
    // Must come before the parameters are written, because own starts out as a copy of the holder
    // run. The null test after it covers a failure to get a context.
    ScriptRunContext::MakeUnique(own);
    if (!own) {
        result = E_OUTOFMEMORY;
        return;
    }
    own->GetParams() = params;
    // The nothrow form yields null when memory runs out, so that case becomes a result code like
    // the others and no exception is thrown.
    auto* parent = new (std::nothrow) ScriptParentInstance(own, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    HRESULT portResult = S_OK;
    StartPortChildren(*port, portResult, own, *parent, nullptr, false);
    // Comes after the children were started on the parent, and is the one path here on which
    // instance can end up other than null.
    FinishParentActivation(parent, instance);
}
