// The node types that steer a running script without acting on the world: a label is a
// named collection that goto nodes jump to, a goto runs its label's subtree as its own child,
// a set-result node hands the running script its result, and the test crash node is inert.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptNode.h"

class LabelScriptNode final : public CollectionScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 25;
    static constexpr PropertyID kNameProperty = 987;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;
    // The name is kept lower-cased, so that gotos find it whatever its letter case.
    bool ApplyProperty(const PropertyValue& value) override;

    RefString name;
};

class GotoScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 61;
    static constexpr PropertyID kNameProperty = 1627;
    ~GotoScriptNode() override;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    bool IsKindThreeNode() const override { return true; }
    void GetDisplayText(RefString& out) const override;
    // The name is kept lower-cased, as the labels' names are.
    bool ApplyProperty(const PropertyValue& value) override;
    // The labels of the goto's name in the script table that holds it, in walk order; searched
    // once per definition, whatever it found. Not held: they belong to the goto's own table.
    const std::vector<ScriptTreeNode*>* ResolveLinks() override;
    bool AreLabelsResolved() const { return m_labelsResolved; }

    RefString name;

private:
    bool m_labelsResolved = false;
    std::vector<ScriptTreeNode*> m_labels;
};

class SetResultScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 49;
    static constexpr PropertyID kResultProperty = 1008;
    // The enumeration of script results.
    static constexpr std::uint32_t kResultEnum = 49;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    bool IsKindThreeNode() const override { return true; }
    void GetDisplayText(RefString& out) const override;

    std::uint32_t result = 0;
};

// Placed in a script to exercise crash handling from data. Data (and a server-delivered
// script) must not be able to bring the client down, so its instance only runs until it is
// stopped.
class TestCrashScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 80;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override { out = RefString("TestCrash Node"); }
};

// Puts the timer, label, goto, set-result and test crash types into the node registry; the
// number registered by this call (0 for a second call).
std::uint32_t RegisterScriptControlNodeTypes();
