// The execute node calls a native callback of the program in the middle of a script: the
// callback filed under the node's ID runs on the script's object with the node's call
// properties and the script's run parameters, and the node continues with the port whose
// value equals the result, or its default port. Nothing is waited for.
#pragma once

#include <cstdint>

#include "engine/shared/script/node/control/ScriptCallbackNode.h"

class ExecuteScriptNode final : public CallbackScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 4;
    static constexpr PropertyID kIdProperty = 614;
    // The enumeration of callback names, the data-id map that turns an ID into the callback's
    // description, and the property of that description naming the result property.
    static constexpr std::uint32_t kCallbackEnum = 91;
    static constexpr std::uint32_t kDescriptionMap = 13;
    static constexpr PropertyID kResultPropertyProperty = 1554;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;
    bool ApplyProperty(const PropertyValue& value) override;
    // The ID first: it decides which call properties the others are.
    bool ApplyProperties(const PropertyCollection& values) override;

    // The ID's setter: the call properties become the description's, less the result
    // property it names. An ID equal to the current one or 0 changes nothing; false when the
    // ID names no description, or a value port refuses the new result property.
    bool SetID(std::uint32_t key);

    std::uint32_t id = 0;
};
