// What the execute and game callback nodes share: a call with properties that answers a
// result value, its value ports (type 5) typed by the result property, a default port (6),
// and the choice of the port whose value equals the result.
#pragma once

#include <cstdint>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

class CallbackScriptNode : public ScriptNode {
public:
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    bool Validate(Buffer<RefString>& messages) override
    {
        (void)messages;
        return true;
    }
    // The call properties' ids and the default value's property, then the node's own.
    bool CollectPropertyIDs(PropertyIDMap& ids) override;

    // A new result property: the value ports are retyped and the default value rebound.
    bool SetResultProperty(PropertyID property);
    PropertyID GetResultProperty() const { return m_resultProperty; }
    // The first value port (type 5) whose value equals the result, else the first default port
    // (type 6), among the tree node's ports; null for none.
    static const ScriptTreeNode::ChildPort* ChooseResultPort(const ScriptTreeNode& node, const PropertyValue& result);
    // A result of a script-variable property (source kind 6) is one of the run parameters'
    // properties for the children as well.
    static void PassResultToChildren(const PropertyValue& result, ScriptRunParams& params);
    // Each target port (type 25) naming an array property sets that property in the calls to
    // the InstanceIDs of its targets, in result order; a later port of the same name wins.
    static void AddTargetArrays(ScriptRunContext* run, const ScriptNodeContext& context, ScriptNodeInstance* instance,
                                PropertyCollection& calls);

    PropertyValue defaultValue;
    PropertyCollection callProperties;

protected:
    // A value of the result property becomes the default value, one of a call property's id
    // replaces it; false when it is neither.
    bool ApplyCallProperty(const PropertyValue& value, bool& applied);
    // The two optional fields after the node's own: DefaultValue and CallProperties.
    template <class Node> static void AddCallFields(DescribedClassBuilder& builder)
    {
        ReflectedField* value = builder.BeginField(ReflectStorageKind::kComposite);
        if (value != nullptr) {
            BindMemberAddress(*value, static_cast<PropertyValue Node::*>(&CallbackScriptNode::defaultValue));
            SetPropertyValueFieldAccessors(*value, "DefaultValue");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        ReflectedField* calls = builder.BeginField(ReflectStorageKind::kComposite);
        if (calls != nullptr) {
            BindMemberAddress(*calls, static_cast<PropertyCollection Node::*>(&CallbackScriptNode::callProperties));
            SetDefaultRelativeCollectionFieldAccessors(*calls, "CallProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
    }

private:
    PropertyID m_resultProperty = 0;
};
