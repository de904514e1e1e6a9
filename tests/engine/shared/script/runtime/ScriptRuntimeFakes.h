// Recording stand-ins for the running script (the host), stop listeners, descriptions and
// targets that the node run-time tests use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace scriptruntime_test {

// The run-time's own instance kinds for these types: the factories units above it set for them
// (other tests of the same program register theirs) are taken away, and given back after.
class RuntimeKindsAlone {
public:
    explicit RuntimeKindsAlone(std::initializer_list<std::uint32_t> types)
    {
        for (std::uint32_t type : types) m_taken.emplace_back(type, TakeScriptNodeInstanceFactory(type));
    }
    ~RuntimeKindsAlone()
    {
        for (const auto& [type, factory] : m_taken)
            if (factory != nullptr) SetScriptNodeInstanceFactory(type, factory);
    }
    RuntimeKindsAlone(const RuntimeKindsAlone&) = delete;
    RuntimeKindsAlone& operator=(const RuntimeKindsAlone&) = delete;

private:
    std::vector<std::pair<std::uint32_t, ScriptNodeInstanceFactory>> m_taken;
};

struct RecordingHost : ScriptNodeHost {
    std::int32_t refs = 1;
    std::vector<std::string> calls;
    bool immediate = false;
    bool RunsImmediately() const override { return immediate; }
    std::int32_t AddRef() override { return ++refs; }
    std::int32_t Release() override { return --refs; }
    void RegisterInstance(ScriptNodeInstance*) override { calls.push_back("register"); }
    void Schedule(ScriptNodeInstance*) override { calls.push_back("schedule"); }
    void Unschedule(ScriptNodeInstance*) override { calls.push_back("unschedule"); }
    void ReleaseClaim(std::uint32_t n) override { calls.push_back("release claim " + std::to_string(n)); }
    void OnInstanceStopped(std::int32_t&, ScriptNodeInstance*, std::uint32_t reason) override
    {
        calls.push_back("stopped " + std::to_string(reason));
    }
    void OnInstanceDestroyed(ScriptNodeInstance*) override { calls.push_back("destroyed"); }
};

struct RecordingListener : ScriptStopListener {
    std::vector<std::string>* calls;
    explicit RecordingListener(std::vector<std::string>* into) : calls(into) {}
    void OnNodeStopped(ScriptNodeInstance*, std::uint32_t reason) override
    {
        calls->push_back("listener " + std::to_string(reason));
    }
};

struct TestDescription : ScriptNodeDefinition {
    std::int32_t tree = 2;
    bool any = false;
    bool own = true;
    bool parentIntensity = false;
    float intensity = 1.0f;
    float variance = 0.0f;
    Buffer<std::uint32_t> watched;
    mutable int treeAsks = 0;
    mutable int anyAsks = 0;

    std::uint32_t GetTypeId() const override { return 1; }
    const ReflectedClass* GetClassDescription() const override { return nullptr; }
    std::int32_t AskTree() const override
    {
        ++treeAsks;
        return tree;
    }
    bool AnyInTree() const override
    {
        ++anyAsks;
        return any;
    }
    bool OwnTest() const override { return own; }
    bool UsesParentIntensity() const override { return parentIntensity; }
    float GetIntensity() const override { return intensity; }
    float GetIntensityVariance() const override { return variance; }
    const Buffer<std::uint32_t>* GetWatchedProperties() const override { return &watched; }
};

// A target that answers a fixed list and counts its evaluations.
struct ListTarget : ScriptTargetObject {
    std::vector<InstanceID> ids;
    int evaluations = 0;
    HRESULT GetObjects(ScriptNodeInstance*, std::int32_t, const ScriptTargetContext&, Buffer<InstanceID>& out) override
    {
        ++evaluations;
        for (const InstanceID id : ids)
            out.Add(id);
        return 0;
    }
};

// A port of the type whose target answers ids; the entry lives as long as the port.
struct TargetPort : ScriptGraphPort {
    ScriptTargetEntry entry;
    ListTarget* list;
    TargetPort(std::uint32_t type, std::vector<InstanceID> ids) : ScriptGraphPort(type), list(new ListTarget)
    {
        list->ids = std::move(ids);
        entry.object.Adopt(list);
        target = &entry;
    }
};

} // namespace scriptruntime_test
