// The loop nodes: the while node keeps the children of its port running while a property of
// its target object holds one of its values (or the value of one of its named properties),
// the while-resident node runs one port while its target object is in the client's world and
// another while it is not. Both keep watching when their object leaves the world and pick up
// again when it returns.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"

class WhileScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 50;
    static constexpr PropertyID kPropertyNameProperty = 452;
    static constexpr PropertyID kValuesProperty = 1326;
    static constexpr PropertyID kNamesProperty = 991;
    static constexpr PropertyID kInverseProperty = 53;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // 452 names the property (see SetPropertyName); 1326 replaces the values (refused without a
    // property); 991 the names (an element that is no enumeration or name gives 0).
    bool ApplyProperty(const PropertyValue& value) override;
    // "[L] name = v1 OR v2 OR [named]", with " != " and " AND " when inverse; "[L] [Invalid
    // Property]" without a property.
    void GetDisplayText(RefString& out) const override;
    void CollectPropertyIds(PropertyIDSet& out) const override;
    // 1326 (the values) and 991 (the names as enumeration values of 1475), both only while a
    // property is named; everything else as the base answers.
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    static constexpr PropertyID kNameElementProperty = 1475;

    // Another property empties the values and names (also for 0); the same one keeps them.
    // A new property also gets the definition its values are typed by: the values list's own
    // (property 1326) bound to the property and without the all-members option. False when the
    // property table has no definition of 1326 (the property is taken all the same).
    bool SetPropertyName(PropertyID id);
    // Null without a property or without a definition of 1326. A property read with the node's
    // fields gets its definition here, on first use.
    const PropertyDefinition* GetValueDefinition() const;
    // Whether the observed value keeps the loop going (before Inverse is applied): one of the
    // values, or the current value of one of the named properties for the run.
    bool Matches(const PropertyValue& observed, const ScriptRunContext& run) const;

    PropertyID property = 0;
    Buffer<PropertyValue> values;
    Buffer<std::uint32_t> names;
    bool inverse = false;

private:
    struct ReleaseDefinition {
        void operator()(PropertyDefinition* definition) const { definition->Release(); }
    };
    bool BuildValueDefinition() const;
    mutable std::unique_ptr<PropertyDefinition, ReleaseDefinition> m_valueDefinition;
};

class WhileResidentScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 29;
    static constexpr PropertyID kPersistentProperty = 1387;
    static constexpr std::uint32_t kResidentPort = 4;
    static constexpr std::uint32_t kAbsentPort = 26;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    bool RunsLocally() const override { return false; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    bool persistent = true;
};

// What both loop instances share: the watched object and the listener the entity service
// tells when that object enters or leaves the world.
class EntityWatchingScriptInstance : public ScriptParentInstance {
public:
    EntityWatchingScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~EntityWatchingScriptInstance() override;
    InstanceID GetWatched() const { return m_watched; }

    // The entity service's calls with their reason codes, passed on while the instance runs.
    virtual void OnWatchedEntered(std::int32_t code) = 0;
    virtual void OnWatchedLeft(std::int32_t code) = 0;

protected:
    void WatchEntity();
    void UnwatchEntity();
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    // Starts the children of the tree node's ports of the type into the group.
    void StartPorts(std::uint32_t portType, ScriptNodeGroup& group);

    InstanceID m_watched = kInvalidEntityInstanceID;

private:
    class Listener final : public EntityLifecycleObserver {
    public:
        explicit Listener(EntityWatchingScriptInstance& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return static_cast<std::uint32_t>(m_owner.AddRef()); }
        std::uint32_t Release() override { return static_cast<std::uint32_t>(m_owner.Release()); }
        void OnEntityConstructed(WorldEntity* entity, std::int32_t mode) override;
        void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) override;

    private:
        EntityWatchingScriptInstance& m_owner;
    };
    Listener m_listener{*this};
    bool m_watching = false;
};

class WhileScriptInstance final : public EntityWatchingScriptInstance {
public:
    using EntityWatchingScriptInstance::EntityWatchingScriptInstance;
    // The watched object (the kind-25 port's first, else the run's), the listeners, the first
    // evaluation and the body; E_FAIL when the port names nobody.
    HRESULT Start();
    // Finishes the loop when the condition no longer holds.
    void Evaluate();
    bool IsLooping() const { return !m_finished; }
    void OnWatchedEntered(std::int32_t code) override;
    void OnWatchedLeft(std::int32_t code) override;
    // The watched object after the base state.
    void Serialize(Archive& archive) override;
    // A restored loop listens again and judges its condition anew; its body is the saved one.
    void OnTreeEntryBound() override;

protected:
    void OnWatchedPropertyAdded(void* owner, const PropertyValue&) override { OnChange(owner); }
    void OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue&) override { OnChange(owner); }
    void OnWatchedPropertyRemoved(void* owner, const PropertyValue&) override { OnChange(owner); }
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void Subscribe();
    void OnChange(void* owner);
    bool m_finished = false;
    ScriptNodeGroup m_body;
};

class WhileResidentScriptInstance final : public EntityWatchingScriptInstance {
public:
    using EntityWatchingScriptInstance::EntityWatchingScriptInstance;
    HRESULT Start();
    // An arrival of reason 3 and a departure of reason 5 change nothing.
    void OnWatchedEntered(std::int32_t code) override;
    void OnWatchedLeft(std::int32_t code) override;
    bool ResidentRuns() const;
    bool AbsentRuns() const;
    // The target after the base state.
    void Serialize(Archive& archive) override;
    // A restored watch registers again and judges the target's residency anew.
    void OnTreeEntryBound() override;

private:
    void SwitchTo(bool resident);
    ScriptNodeGroup m_resident;
    ScriptNodeGroup m_absent;
};
