// The script state nodes. The on-stop node's instance does nothing until it is stopped, and
// then starts the children of its ports (unless the stop keeps the script's changes, reason
// 2). The when-running node runs port 11 while a script filed under one of its keys runs on
// its target and port 10 while none does; further keys come from properties of the target.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/logic/ScriptWhileNodes.h"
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

class WhenRunningScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 14;
    static constexpr PropertyID kScriptsProperty = 1784;
    static constexpr PropertyID kNamesProperty = 305;
    static constexpr PropertyID kPersistentProperty = 1086;
    static constexpr std::uint32_t kScriptKeyEnum = 31;
    static constexpr std::uint32_t kRunningPort = 11;
    static constexpr std::uint32_t kIdlePort = 10;
    static constexpr PropertyID kScriptElementProperty = 1629;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    // 1784 sets the keys (entries past a smaller count are zeroed), 305 the names.
    bool ApplyProperty(const PropertyValue& value) override;
    // 1784: the keys as an array of values of 1629; everything else as the base answers.
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    // "[P] " when persistent, the keys joined by " OR ", then the names as "[name]"; "[Please
    // specify script IDs]" without keys.
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    Buffer<std::uint32_t> scripts;
    Buffer<std::uint32_t> names;
    bool persistent = true;
};

class WhenRunningScriptInstance final : public EntityWatchingScriptInstance, public ScriptDoneListener {
public:
    using EntityWatchingScriptInstance::EntityWatchingScriptInstance;
    ~WhenRunningScriptInstance() override;

    // E_FAIL when the run's object is gone, the target is invalid or, when it is here, has no
    // script component.
    HRESULT Start();
    // Whether a watched key has a running script; with ports, the matching port's children run.
    void Evaluate(bool subscribe, bool runPorts);
    bool RunningRuns() const;
    bool IdleRuns() const;
    void OnWatchedEntered(std::int32_t code) override;
    void OnWatchedLeft(std::int32_t code) override;
    void OnScriptInstanceDone(std::uint32_t key, std::uint32_t id, std::uint32_t reason) override;
    void OnScriptInstanceRunning(std::uint32_t key, std::uint32_t id) override;
    // The target, then the key map (a count and the pairs); a count beyond the bytes left is
    // refused.
    void Serialize(Archive& archive) override;
    // A restored check watches its target again and evaluates without starting ports.
    void OnTreeEntryBound() override;

protected:
    // The keys named by properties are watched on the target, where they are read.
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override { OnKeyChange(owner, value); }
    void OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnKeyChange(owner, value);
    }
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptComponent* TargetComponent() const;
    void Unsubscribe();
    void OnKeyChange(void* owner, const PropertyValue& value);
    void RunPort(bool running);

    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_keys{23};
    Buffer<std::uint32_t> m_listenedKeys;
    ScriptComponent* m_listenedComponent = nullptr;
    ScriptNodeGroup m_running;
    ScriptNodeGroup m_idle;
};
