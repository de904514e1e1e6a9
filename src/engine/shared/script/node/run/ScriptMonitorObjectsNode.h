// The monitor objects node pairs scripts with the objects a named monitor of the script's
// entity reports: each object that enters gets one script started on the entity (ThisObjectID,
// told the object as property 1246) and one on the object (OtherObjectID, told the entity as
// 1330); both stop when the object leaves or the node stops. The node only subscribes to the
// entity's monitor component.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "platform/base/Guid.h"

class MonitorComponent;

class MonitorObjectsScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 56;
    static constexpr PropertyID kMonitorNameProperty = 219;
    static constexpr PropertyID kOtherObjectIdProperty = 1555;
    static constexpr PropertyID kThisObjectIdProperty = 1245;
    static constexpr PropertyID kAutonomousProperty = 56;
    // What the started scripts are told: the object (on the entity), the entity (on the object).
    static constexpr PropertyID kOtherObjectProperty = 1246;
    static constexpr PropertyID kThisObjectProperty = 1330;
    static constexpr std::uint32_t kMonitorNameEnum = 5;
    static constexpr std::uint32_t kScriptKeyEnum = 31;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // E_UNEXPECTED when the script's entity is not in the world, E_FAIL without a monitor
    // component or without the named monitor (with a log line saying so).
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsAutonomous() const override { return autonomous; }
    bool RunsLocally() const override { return autonomous; }
    // "monitor this other [Autonomous]" with the defaults for unnamed values.
    void GetDisplayText(RefString& out) const override;

    std::uint32_t monitorName = 0;
    std::uint32_t thisObjectId = 0;
    std::uint32_t otherObjectId = 0;
    bool autonomous = false;
};

class MonitorObjectsNodeInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    ~MonitorObjectsNodeInstance() override;

    // Subscribes to the entity's monitor; the activation's answer.
    HRESULT Attach();
    void OnObjectEntered(InstanceID object);
    void OnObjectLeft(InstanceID object);

    struct Pair {
        std::uint32_t onEntity = 0xFFFFFFFFu;
        std::uint32_t onObject = 0xFFFFFFFFu;
        // Which entered notice made the entry: a start that re-entered sees whether the entry
        // is still its own or one made by a later notice about the same object.
        std::uint32_t serial = 0;
    };
    const std::unordered_map<InstanceID, Pair>& GetTracked() const { return m_tracked; }
    const GUID& GetSubscription() const { return m_subscription; }

    // The base state, the subscription id, then the tracked pairs (object id, both run keys).
    void Serialize(Archive& archive) override;
    // A restored node subscribes again under its saved id: the pairs of objects that are no
    // longer inside end, and objects inside that it does not track get theirs.
    void OnTreeEntryBound() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    // False when the callback cannot be made.
    bool Subscribe(MonitorComponent& monitors, InstanceID own, std::uint32_t monitorName);
    const MonitorObjectsScriptNode* Node() const;
    std::uint32_t StartOn(InstanceID where, std::uint32_t script, PropertyID told, InstanceID value);
    void StopPair(InstanceID object, const Pair& pair);

    bool IsOwnEntry(InstanceID object, std::uint32_t serial) const;

    GUID m_subscription{};
    std::unordered_map<InstanceID, Pair> m_tracked;
    std::uint32_t m_lastSerial = 0;
    // While a restored node subscribes again: the objects the monitor reports inside.
    std::unordered_set<InstanceID>* m_reported = nullptr;
};

std::uint32_t RegisterScriptMonitorObjectsNodeTypes();
std::uint32_t CountBuiltScriptMonitorObjectsNodeTypes();
