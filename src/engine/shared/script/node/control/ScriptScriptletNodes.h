// Scriptlets: a scriptlet node runs the roots of a stored scriptlet (data type 21) in place,
// handing it parameter values, and a parameter node inside the scriptlet passes control back
// out to the children the running scriptlet node holds under the port of the parameter's name.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/node/ScriptNode.h"

class DBScriptlet;

class ScriptletScriptNode : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 19;
    static constexpr PropertyID kScriptletProperty = 1402;
    // Scriptlets are data and may run themselves; deeper nesting runs nothing.
    static constexpr std::uint32_t kMaxNesting = 64;

    ScriptletScriptNode() = default;
    ScriptletScriptNode(const ScriptletScriptNode&) = delete;
    ScriptletScriptNode& operator=(const ScriptletScriptNode&) = delete;
    ~ScriptletScriptNode() override;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override { out = RefString(); }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // A key of Parameters takes the value even when a base field is bound to the same id.
    bool ApplyProperty(const PropertyValue& value) override;
    // Parameters first, then the base's properties.
    bool ExportProperties(PropertyCollection& out) override;
    // The parameters' ids, then the node's own.
    bool CollectPropertyIDs(PropertyIDMap& ids) override;
    DataID GetReferencedDataId() const override;
    bool GetScriptletDataId(std::uint32_t& out) const override
    {
        out = scriptlet;
        return true;
    }
    bool LoadReferences() override;
    bool HasReferences() const override { return scriptlet == InvalidDID || m_description != nullptr; }
    bool ReleaseReferences() override;
    // The scriptlet's roots (loaded when not yet held), or null.
    const std::vector<ScriptTreeNode*>* ResolveLinks() override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    // The scriptlet's setter: a new scriptlet is loaded once to add each parameter it
    // declares (with the property's default value) that Parameters lacks; entries already
    // there keep their values. A valid id that does not load is reported and the field goes
    // back to the invalid id (false).
    bool SetScriptlet(DID id);
    // Gives a fresh copy of a driven node its current values: each driving property read
    // through the run (its own store for script variables, else its object), then each
    // scriptlet-driven property from the parameters of the nearest running scriptlet node,
    // among running (and its parents), that runs the scriptlet holding the node.
    static void BindParameters(ScriptNode& node, const ScriptRunContext& run, const ScriptNodeInstance* running);
    const DBScriptlet* GetHeldDescription() const { return m_description; }

    DID scriptlet = InvalidDID;
    PropertyCollection parameters;

private:
    void ReleaseDescription();
    DBScriptlet* m_description = nullptr;
};

class ScriptletParameterScriptNode : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 22;
    static constexpr PropertyID kParameterNameProperty = 133;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;
    // S_FALSE with no instance outside a running scriptlet node of the scriptlet holding this
    // node; otherwise the children of the scriptlet node's port of this name (any letter
    // case) run under the new instance, with the scriptlet's run context.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;

    RefString parameterName;
};

// The ids of the properties a scriptlet passes into the tree below the entry (the driver of
// every scriptlet-driven entry and every scriptlet parameter), each once, in the order met
// depth first.
void CollectScriptletParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out);

// Counts the program logs: scriptlet runs started and parameters passed back out.
struct ScriptletNodeCounts {
    std::uint32_t started = 0;
    std::uint32_t parametersRun = 0;
};
ScriptletNodeCounts GetScriptletNodeCounts();
