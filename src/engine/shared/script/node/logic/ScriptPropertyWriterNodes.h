// The nodes that write properties when they are activated and leave no instance: the
// set-property and remove-property nodes, and the object list nodes that add object ids to,
// or remove them from, an array property of their owner objects. A ServerOnly node acts only
// in a process whose role word has bit 0x2 (the client's is 0x40000001, so there it answers
// S_FALSE and writes nothing).
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/ScriptNode.h"

class PropertyDefinition;

// Whether a ServerOnly node may act in this process.
bool ScriptServerOnlyNodeMayAct();
// The element property of an array definition that admits only object ids: false for a
// definition standing for all properties (flag 0x40), or with an element that is unknown or
// not an InstanceID, or with none; else the last element id walked.
bool GetInstanceIdElement(const PropertyDefinition& array, PropertyID& element);

// The writers' shared shape: no instance, the target port kinds they declare.
class PropertyWriterScriptNode : public ScriptNode {
public:
    std::int32_t GetRunMode() const override { return kRunCompletesItself; }
    bool IsKindThreeNode() const override { return true; }
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    bool serverOnly = false;

protected:
    // E_INVALIDARG without a host or the run's object, S_FALSE for a ServerOnly node here,
    // else S_OK; the instance is cleared.
    HRESULT CheckActivation(const ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                            ScriptNodeInstance*& instance) const;
};

class SetPropertyScriptNode final : public PropertyWriterScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 40;
    static constexpr PropertyID kPropertyNameProperty = 1098;
    static constexpr PropertyID kServerOnlyProperty = 531;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    // The value's own property takes its payload (not for object ids); 1098 names a new
    // property; everything else goes to the base.
    bool ApplyProperty(const PropertyValue& value) override;
    // Writes the value onto the kind-6 port's objects (or the run's object): an object id
    // value takes the kind-23 port's first object, an object-id array one element per
    // object of that port. A world property (source kind 3) is set once on the world.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // name " = " value, "[Object]" for an object id, "[Invalid Value]" without a text;
    // "[Invalid Property]" without a property.
    void GetDisplayText(RefString& out) const override;

    PropertyID GetPropertyName() const { return value.GetPropertyID(); }
    // The same id keeps the value; another one starts from that property's empty value (false
    // when the table does not know it). 0 empties the value.
    bool SetPropertyName(PropertyID id);
    // The node's own data ids, then those its value refers to.
    void CollectDataIds(DataIDSet& out) const override;

    PropertyValue value;
};

class RemovePropertyScriptNode final : public PropertyWriterScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 52;
    static constexpr PropertyID kPropertyNameProperty = 1634;
    static constexpr PropertyID kServerOnlyProperty = 1633;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // The property's name, "[Invalid Property]" for 0.
    void GetDisplayText(RefString& out) const override;

    PropertyID property = 0;
};

// Adds object ids to (42) or removes them from (21) an array property of the owners.
class ObjectListScriptNode : public PropertyWriterScriptNode {
public:
    static constexpr PropertyID kPropertyNameProperty = 1098;
    static constexpr PropertyID kServerOnlyProperty = 531;

    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    // The owners are the kind-25 port's objects (the run's object without the port), the ids
    // those of the kind-23 port; every owner's array is written back, changed or not.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "AddObjects to [name]" / "RemoveObjects from [name]", or "[Please specify a property name]".
    void GetDisplayText(RefString& out) const override;

    // The edit of one array: appends ids not yet in it, or removes every element equal to one.
    virtual void Edit(PropertyValue& array, PropertyID element, const Buffer<InstanceID>& ids) const = 0;

    PropertyID property = 0;

protected:
    virtual const char* TextPrefix() const = 0;
    template <class Node> static ReflectedClass* Describe(ReflectedClass& description, const char* name);
};

class AddObjectsScriptNode final : public ObjectListScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 42;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Edit(PropertyValue& array, PropertyID element, const Buffer<InstanceID>& ids) const override;

protected:
    const char* TextPrefix() const override { return "AddObjects to ["; }
};

class RemoveObjectsScriptNode final : public ObjectListScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 21;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Edit(PropertyValue& array, PropertyID element, const Buffer<InstanceID>& ids) const override;

protected:
    const char* TextPrefix() const override { return "RemoveObjects from ["; }
};
