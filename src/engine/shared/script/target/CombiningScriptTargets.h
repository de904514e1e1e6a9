// The targets that evaluate the targets on their own ports and then filter, rank, cap,
// randomise, order or combine what those return.
#pragma once

#include <cstdint>

#include "engine/shared/script/target/ScriptTarget.h"

class ReflectedClass;

// A combining target whose comparison value follows the property it reads: Filter and Fit.
// The value answers for its own property id besides the bound fields; it is archived and
// copied after the reflected fields.
class PropertyValueScriptTarget : public ScriptTarget {
public:
    // For an array property the value stands for an element count.
    static constexpr PropertyID kItemCountProperty = 1789;

    // Stores the property and binds the value to it (to the item count for an array
    // property); the same property again changes nothing.
    bool SetPropertyName(PropertyID id);
    PropertyID GetPropertyName() const { return propertyName; }

    bool ApplyProperties(const PropertyCollection& values) override;
    bool ApplyProperty(const PropertyValue& value) override;
    bool CollectPropertyIDs(PropertyIDMap& ids) override;
    bool ExportProperties(PropertyCollection& out) override;
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    void Serialize(Archive& archive) override;
    bool CopyTo(DescribedObject* target) override;
    void DeclarePorts(Buffer<ScriptPortSlot>& out) const override;
    void CollectPropertyIds(PropertyIDSet& out) const override;

    PropertyID propertyName = 0;
    PropertyValue propertyValue;

protected:
    // The object's value of the property (its default when the object lacks it); false
    // without the entity.
    bool ReadObjectValue(const ScriptTargetRun& run, InstanceID id, PropertyValue& out) const;
    // The name part of the display texts ("[name]" or, for the item count, prefix + "[name]").
    RefString NamePart(bool itemCount, const char* itemCountPrefix) const;
};

class FilterScriptTarget final : public PropertyValueScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 10;
    FilterScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    // Whether an object's value passes the test.
    bool Passes(const PropertyValue& value) const;
    std::uint32_t op = 5;
};

class FitScriptTarget final : public PropertyValueScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 8;
    FitScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    std::uint32_t cap = 1;
    std::uint32_t op = 2;
};

class DistanceFitScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 12;
    DistanceFitScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    void DeclarePorts(Buffer<ScriptPortSlot>& out) const override;
    std::uint32_t cap = kNoCap;
    bool preferCloser = true;
    float minRange = -1.0f;
    float maxRange = 10.0f;
};

class RandomScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 6;
    RandomScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    void DeclarePorts(Buffer<ScriptPortSlot>& out) const override;
    std::uint32_t cap = 1;
};

class SequenceScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 5;
    static constexpr std::uint32_t kPortType = 6;
    SequenceScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    void DeclarePorts(Buffer<ScriptPortSlot>& out) const override;
    // Its ports carry their order, whatever type is asked for.
    ScriptPort* CreatePort(std::uint32_t type) const override;
    std::uint32_t cap = kNoCap;
};

class CombinationScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 1;
    static constexpr std::uint32_t kLeftPort = 20;
    static constexpr std::uint32_t kRightPort = 16;
    CombinationScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    void DeclarePorts(Buffer<ScriptPortSlot>& out) const override;
    std::uint32_t op = 2;
};

// The port type the gathering targets take their candidates from.
inline constexpr std::uint32_t kScriptTargetCandidatePort = 25;
