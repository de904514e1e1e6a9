// The on-stop node: its instance does nothing until it is stopped, and then starts the
// children of its ports (unless the stop keeps the script's changes, reason 2).
#pragma once

#include <cstdint>

#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class OnStopScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 10;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // E_INVALIDARG without a running script; else an instance that waits for its stop.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override { out = RefString("[P] OnStop"); }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
};

class OnStopScriptInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    std::uint32_t GetStartedOnStop() const { return m_started; }

protected:
    // The instance is stopped already, so its children cannot run below it: they start as
    // roots of the running script (with the instance's run context); without one, only what
    // acts at activation takes effect.
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::uint32_t m_started = 0;
};
