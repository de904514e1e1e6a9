// The property condition node: it reads one property of the script's object and continues
// with the first port whose comparison the value meets. PropertyCheckScriptNode carries what
// every property check shares: the watched property and the behaviour flags, of which
// Persistent and Synchronized exclude each other.
#pragma once

#include <cstdint>
#include <string>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptPortFiring.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

class DescribedClassBuilder;

// Port kind 24: an operator and the value (or a second property) the observed value is
// compared with. It registers with its node, which offers it every new watched property.
class WhenScriptNodePort final : public PropertyCheckScriptPort {
public:
    static constexpr std::uint32_t kType = 24;
    // An array property is compared by its item count.
    static constexpr PropertyID kItemCountProperty = 1789;
    static constexpr PropertyID kNameProperty = 1480;
    static constexpr PropertyID kOperatorProperty = 615;
    static constexpr std::uint32_t kOperatorEnum = 14;

    explicit WhenScriptNodePort(ScriptNodeDefinition* owner = nullptr);
    ~WhenScriptNodePort() override;
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    void Serialize(Archive& archive) override { SerializeReflected(archive); }
    bool HasNoOwnFields() const override { return false; }
    bool CopyTo(ScriptPort& other) const override { return CopyReflected(other); }
    bool Validate(Buffer<RefString>& errors) const override { return ValidateReflected(errors); }
    std::string GetDisplayText() const override;

    // The value follows the node's property (an array's item count for an array); false when
    // the value cannot take it.
    bool SetPropertyId(PropertyID id);

    PropertyValue value;
    PropertyID name = 0;
    std::uint32_t op = 4;

private:
    ScriptNodeDefinition* m_owner;
};

class PropertyCheckScriptNode : public ScriptNode {
public:
    static constexpr PropertyID kPropertyProperty = 699;
    static constexpr PropertyID kPersistentProperty = 1489;
    static constexpr PropertyID kAutonomousProperty = 864;
    static constexpr PropertyID kSynchronizedProperty = 1336;

    bool IsPersistent() const override { return persistent; }
    bool IsSynchronized() const override { return synchronized; }
    bool IsAutonomous() const override { return autonomous; }
    bool RunsLocally() const override { return autonomous; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    std::uint32_t GetCheckedPropertyId() const override { return property; }
    // "[P] " name " [Synchronized]", or "[Invalid Property]" without a named property.
    void GetDisplayText(RefString& out) const override;
    void CollectPropertyIds(PropertyIDSet& out) const override;
    bool ApplyProperty(const PropertyValue& value) override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    // Of two true values the last one set wins.
    void SetPersistent(bool on);
    void SetSynchronized(bool on);
    // Offered to every condition port first; when one refuses, the property stays.
    bool SetProperty(PropertyID id);

    // Reads the object's value and runs the children of the port it meets; a persistent check
    // keeps watching the value and switches ports as it changes.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;

    // The port to continue with for the observed value, or null. The properties the ports
    // name are read from the names object (the script's object unless a compare target
    // names another; the invalid id reads none).
    virtual const ScriptTreeNode::ChildPort* ChooseMatchingPort(const ScriptTreeNode& node,
                                                                const PropertyValue& observed,
                                                                const ScriptRunContext& run,
                                                                InstanceID namesObject) const = 0;
    // The same with the names read from the script's object.
    const ScriptTreeNode::ChildPort* ChooseMatchingPort(const ScriptTreeNode& node, const PropertyValue& observed,
                                                        const ScriptRunContext& run) const;
    virtual bool PortHasTransition(const ScriptPort& port) const = 0;
    // The port a change from one value to another switches to when switching is timed, before
    // the matching port of the new value is asked for; none by default.
    virtual const ScriptTreeNode::ChildPort* ChooseTransitionPort(const ScriptTreeNode& node,
                                                                  const PropertyValue& oldValue,
                                                                  const PropertyValue& newValue) const;
    // The properties the ports compare with: a change of one of them chooses again.
    virtual void AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const;
    // Whether any port of the tree node needs timed switching.
    bool HasTimedPorts(const ScriptTreeNode& node) const;
    // The property, then those the ports of the context's tree node compare with.
    void GetCheckedPropertyIds(const void* nodeContext, Buffer<std::uint32_t>& out) const override;

    PropertyID property = 0;
    bool persistent = true;
    bool autonomous = true;
    bool synchronized = false;

protected:
    // The four fields after the base, in their stored order.
    template <class Node> static void AddCheckFields(DescribedClassBuilder& builder);
};

class WhenScriptNode final : public PropertyCheckScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 63;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // The first kind-24 port whose comparison holds. A port naming a property compares with
    // that property: the run's variable, else the object's value, else its own value.
    using PropertyCheckScriptNode::ChooseMatchingPort;
    const ScriptTreeNode::ChildPort* ChooseMatchingPort(const ScriptTreeNode& node, const PropertyValue& observed,
                                                        const ScriptRunContext& run,
                                                        InstanceID namesObject) const override;
    // Kind 6 or 24 with a RampOut or Delay beyond 0.0002.
    bool PortHasTransition(const ScriptPort& port) const override;
    void AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const override;
};

// The switch: value ports (5) holding values and property names, transition ports (28) for
// a change from one value to another, and one default port (6) when no value port matches.
class SwitchScriptNode final : public PropertyCheckScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 12;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    // The first value port one of whose values or named properties matches, else the default
    // port. Named properties are the run's variables or the object's values.
    using PropertyCheckScriptNode::ChooseMatchingPort;
    const ScriptTreeNode::ChildPort* ChooseMatchingPort(const ScriptTreeNode& node, const PropertyValue& observed,
                                                        const ScriptRunContext& run,
                                                        InstanceID namesObject) const override;
    // Every transition port; a value or default port with a RampOut or Delay beyond 0.0002.
    bool PortHasTransition(const ScriptPort& port) const override;
    // The first transition port naming both values, else the new one, else the old one, else
    // one that takes any change.
    const ScriptTreeNode::ChildPort* ChooseTransitionPort(const ScriptTreeNode& node, const PropertyValue& oldValue,
                                                          const PropertyValue& newValue) const override;
    void AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const override;
};

// The watcher of a running property check. It keeps the value seen last and the port chosen
// for it, and chooses again for every new value (or a change of a property the ports compare
// with). The same port changes nothing; another one stops the children of the current port and
// starts its own. Every change after the first choice also runs the node's change port (kind
// 22): a switch to another port always, a value judged again only when it differs from the
// last. When a port of the node has a transition, switching is timed: a new value cancels a
// switch still waiting, a port with a Delay is switched to that much later, and the children of
// the port left fade out over its RampOut while the new port's fade in.
class PropertyPortWatcher final : public ScriptPropertyChangeHandler, public ScriptTimerOwner {
public:
    // The fade of a RampOut moves in steps of this many seconds.
    static constexpr double kFadeStep = 1.0 / 30.0;

    // Owned by the instance it starts children under.
    explicit PropertyPortWatcher(ScriptNodeInstance& instance);
    ~PropertyPortWatcher() override;

    // Chooses the port for the value and starts its children.
    void Begin(const PropertyValue& observed);
    void OnNotice(const PropertyValue& value, std::uint32_t flag) override;
    void Update(double time) override { (void)time; }
    std::int32_t SetIntensity(float intensity) override;
    void Stop(std::int32_t& result, std::uint32_t reason) override;
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    const PropertyValue& GetCurrentValue() const { return m_value; }
    const ScriptTreeNode::ChildPort* GetCurrentPort() const { return m_port; }
    bool IsTimed() const { return m_timed; }
    bool HasPendingSwitch() const;
    bool IsFading() const;
    std::uint32_t GetSwitchCount() const { return m_switches; }
    const ScriptPortFiring& GetChangePort() const { return m_changePort; }

private:
    PropertyCheckScriptNode* Node() const;
    const ScriptTreeNode* Tree() const;
    InstanceID NamesObject() const;
    void OnNewValue(const PropertyValue& value);
    void SwitchTo(const ScriptTreeNode::ChildPort* port, float rampOut);
    void StartCurrentPort();
    void FadeStep(double now);
    void Arm(std::uint32_t& slot, double due, std::uint32_t word);
    void ReleaseTimers();

    ScriptNodeInstance& m_instance;
    PropertyValue m_value;
    const ScriptTreeNode::ChildPort* m_port = nullptr;
    bool m_timed = false;
    ScriptNodeGroup m_current;
    ScriptNodeGroup m_leaving;
    double m_fadeStart = 0.0;
    double m_fadeEnd = 0.0;
    const ScriptTreeNode::ChildPort* m_pendingPort = nullptr;
    std::uint32_t m_delaySlot = kInvalidScriptTimerSlot;
    std::uint32_t m_fadeSlot = kInvalidScriptTimerSlot;
    std::uint32_t m_switches = 0;
    ScriptPortFiring m_changePort;
};

// The running property check: the property-check instance kind with a port watcher. A check
// that is not persistent (or reads a script variable, or has no object to listen to) closes its
// list after the first choice and ends with its children.
class PropertyCheckScriptInstance final : public PropertyCheckNodeInstance {
public:
    using PropertyCheckNodeInstance::PropertyCheckNodeInstance;

    // The object whose property is watched (the target port's first object, else the script's
    // own) and the one the ports' named properties are read from (the compare target's first
    // object, else the script's own). Resolve fills both once; false without a watched object.
    bool ResolveObjects();
    InstanceID GetWatchedObject() const { return m_watched; }
    InstanceID GetNamesObject() const { return m_names; }

    HRESULT Start(const PropertyValue& observed);
    PropertyPortWatcher* GetWatcher() const { return dynamic_cast<PropertyPortWatcher*>(handler.get()); }
    // A value of the watched property answered from outside (the server's value message): the
    // watcher takes it as a change, or, before there is one, the check starts with it.
    void OnRequestedValue(const PropertyValue& value) override;
    // A watched object other than the script's own that is not on this client yet is asked
    // for its value: a property reference is bound to it as a pending target, and the check
    // starts when the object arrives (looked for on each update) or the server answers for it.
    // False when there is nothing to wait for.
    bool AwaitWatchedObject();
    const ScriptPropertyRef* GetAwaitedRequest() const { return m_request.Get(); }
    void Update(double time) override;

protected:
    // The watched property counts only from the watched object, the named ones only from the
    // script's object.
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override { Route(owner, value); }
    void OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override
    {
        Route(owner, newValue);
    }
    // A removed property reads as its default again.
    void OnWatchedPropertyRemoved(void* owner, const PropertyValue& value) override;
    void OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason) override;
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void Route(void* owner, const PropertyValue& value);
    void CloseList();
    void TakeArrivedObject();
    // The watched object came in or was answered for: the wait ends and the check starts.
    void EndWait(const PropertyValue& observed);
    bool m_closed = false;
    ScriptRef<ScriptPropertyRef> m_request;
    InstanceID m_watched = kInvalidEntityInstanceID;
    InstanceID m_names = kInvalidEntityInstanceID;
};
