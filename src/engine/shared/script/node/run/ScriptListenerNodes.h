// The listener nodes let scripts of different objects talk by event ids. A listener node waits
// for an event from any object inside a named monitor of its entity and runs its one child
// port with the event's parameters; a listener event node sends its event from its object to
// every entity listening to that object. The listening entity keeps its listening instances in
// its listener set (component 14); an object inside a listener's monitor keeps the listening
// entities in its link set (component 13). Both sets defer changes made while they are walked.
#pragma once

#include <cstdint>

#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/run/ScriptParameterMap.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "platform/base/Guid.h"

class MonitorComponent;
class WorldEntity;

class ListenerScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 31;
    static constexpr PropertyID kMonitorNameProperty = 1560;
    static constexpr PropertyID kListenerEventProperty = 616;
    static constexpr std::uint32_t kMonitorNameEnum = 5;
    static constexpr std::uint32_t kEventEnum = 3;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // E_UNEXPECTED without the script's entity, E_FAIL without its monitor component.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    std::uint32_t monitorName = 0;
    std::uint32_t listenerEvent = 0;
};

class ListenerEventScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 64;
    static constexpr PropertyID kListenerEventProperty = 1483;
    // The parameters as one array value, and their members: target, source.
    static constexpr PropertyID kParametersProperty = 1401;
    static constexpr PropertyID kParameterArrayProperty = 862;
    static constexpr PropertyID kParameterTargetMember = 1164;
    static constexpr PropertyID kParameterSourceMember = 1632;
    // The sending entity, as the listeners' children see it.
    static constexpr PropertyID kSenderProperty = 390;
    // A run this faint sends nothing.
    static constexpr float kSilentIntensity = 0.0002f;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // Makes no instance: the event reaches every listener before the activation returns.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunCompletesItself; }
    void GetDisplayText(RefString& out) const override;
    // 1401 goes to the parameters.
    bool ApplyProperty(const PropertyValue& value) override;
    // The node's own data ids, then those the parameters' values refer to.
    void CollectDataIds(DataIDSet& out) const override;

    std::uint32_t listenerEvent = 0;
    ScriptParameterMap parameters{kParameterTargetMember, kParameterSourceMember, kParameterArrayProperty};
};

class ListenerScriptInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;

    HRESULT Attach();
    // The event with its parameters: a matching one runs the child port on a private copy of
    // the instance's run context.
    void Deliver(const ScriptRunParams& params, std::uint32_t event);
    const GUID& GetSubscription() const { return m_subscription; }

    // The base state, then the subscription id.
    void Serialize(Archive& archive) override;
    // A restored listener subscribes again under its saved id and rejoins its entity's
    // listener set.
    void OnTreeEntryBound() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    const ListenerScriptNode* Node() const;
    // Subscribes to the entity's monitor and joins its listener set.
    HRESULT Listen(WorldEntity* entity, MonitorComponent& monitors);
    GUID m_subscription{};
    bool m_attached = false;
};

// Hands the event to every listening instance of the entity (its listener set).
void DispatchListenerEvent(WorldEntity* listening, const ScriptRunParams& params, std::uint32_t event);
// Hands the event from the object to every entity listening to it: here directly, to an entity
// that is not here as message 0xAE (the parameters and the event id).
void DispatchFromSource(WorldEntity* source, const ScriptRunParams& params, std::uint32_t event);

struct ListenerNodeCounts {
    std::uint32_t events = 0;
    std::uint32_t delivered = 0;
    std::uint32_t sentAway = 0;
};
const ListenerNodeCounts& GetListenerNodeCounts();

std::uint32_t RegisterScriptListenerNodeTypes();
std::uint32_t CountBuiltScriptListenerNodeTypes();
