/*
 * Binds a script node to a native callback and turns the callback's answer into the choice of a
 * port. SetID loads the callback's description, which supplies the call properties and the result
 * property that Activate relies on. Activate picks the object and the run parameters, calls
 * through GameCallbackRegistry, checks the answer against the result property and starts the
 * chosen port's children under a new parent instance. A new ID replaces the call properties as a
 * whole, so it has to be applied before values meant for them.
 */
#include "engine/shared/script/node/control/ScriptExecuteNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptNodeTexts.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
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
        AddCallFields<ExecuteScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

void ExecuteScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    // An ID of 0, one the enumeration does not know and one with an empty name all show the same
    // placeholder.
    if (id == 0 || !EnumMapper::LookupName(kCallbackEnum, id, name) || name.IsEmpty())
        out = RefString("[Invalid Callback]");
    else
        out = name;
}

bool ExecuteScriptNode::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t key = 0;
    if (value.GetPropertyID() == kIdProperty && value.GetEnum(key)) return SetID(key);
    bool applied = false;
    // The return value says whether the property was handled as a call property, and applied says
    // whether its value was taken. Only an unhandled property goes on to the base class.
    if (ApplyCallProperty(value, applied)) return applied;
    return ScriptNode::ApplyProperty(value);
}

bool ExecuteScriptNode::ApplyProperties(const PropertyCollection& values)
{
    return ApplyPropertiesFirst(*this, values, kIdProperty);
}

bool ExecuteScriptNode::SetID(std::uint32_t key)
{
    if (key == id || key == 0) return true;
    // The lookup comes before any assignment, so an ID without a description leaves the node as it
    // was.
    const DBObjectRef description(key, kDescriptionMap);
    const auto* properties = dynamic_cast<const DBProperties*>(description.Get());
    if (properties == nullptr) {
        RecordScriptDataError(key, "ScriptExecuteNode", __LINE__);
        return false;
    }
    PropertyCollection calls;
    calls.Assign(*properties);
    PropertyID result = 0;
    // The entry naming the result property is not an argument of the callback, so it is taken out
    // before the rest become call properties. Without a usable entry result stays 0, which
    // Activate reads as no result expected.
    if (const PropertyValue* named = calls.Find(kResultPropertyProperty)) {
        std::uint32_t word = 0;
        if (named->GetUInt(word) || named->GetEnum(word)) result = word;
        calls.Remove(kResultPropertyProperty);
    }
    id = key;
    callProperties.Assign(calls);
    return SetResultProperty(result);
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
    ScriptRunParams params = run->GetParams();
    // A run-on port names the object the callback runs for; another object than the script's
    // own gets the run parameters anew.
    if (const ScriptGraphPort* runOn = tree->FindFirstTargetPort(kScriptPortRunOn)) {
        Buffer<InstanceID> ids;
        if (FAILED(EvaluatePortTarget(run.Get(), context, nullptr, runOn, ids)) || ids.IsEmpty()) {
            result = E_FAIL;
            return;
        }
        object = GetEntityByInstanceID(ids[0]);
        if (object == nullptr) {
            result = E_UNEXPECTED;
            return;
        }
        if (ids[0] != run->GetEntity()) params.Reset();
    }
    // The target arrays belong to this run, so they go into a copy and the node's own call
    // properties stay unchanged.
    PropertyCollection calls(callProperties);
    AddTargetArrays(run.Get(), context, nullptr, calls);
    PropertyValue returned;
    // A call that answers false still gives a value with the result property's id, so it passes
    // the check below and reaches the port choice.
    if (!GameCallbackRegistry::Call(id, object, calls, params, returned) && GetResultProperty() != 0)
        returned = PropertyValue(GetResultProperty());
    if (GetResultProperty() != 0 && returned.GetPropertyID() != GetResultProperty()) {
        result = E_UNEXPECTED;
        return;
    }
    result = S_OK;
    const ScriptTreeNode::ChildPort* port = ChooseResultPort(*tree, returned);
    if (port == nullptr) return;
    // The result is handed down in a context of its own, so the caller's run keeps its parameters.
    ScriptRunContext::Holder own = run;
    ScriptRunContext::MakeUnique(own);
    if (!own) {
        result = E_OUTOFMEMORY;
        return;
    }
    own->GetParams() = params;
    PassResultToChildren(returned, own->GetParams());
    auto* parent = new (std::nothrow) ScriptParentInstance(own, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    HRESULT portResult = S_OK;
    StartPortChildren(*port, portResult, own, *parent, nullptr, false);
    FinishParentActivation(parent, instance);
}
