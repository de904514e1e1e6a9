// The targets that pick objects without combining other targets: the local player, the
// running script's initiator, the object it runs on, the far ends of named links, a
// scriptlet's parameter, the ids held in a property and the contents of a monitor.
#pragma once

#include <cstdint>

#include "core/reflect/ReflectBinding.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/target/ScriptTarget.h"

class ReflectedClass;

// Adds one field of a target class to its description: the member, its accessors, and its
// property binding (id 0: none).
template <class C, class M>
void AddTargetField(DescribedClassBuilder& builder, std::uint32_t storageKind, M C::*member,
                    void (*accessors)(ReflectedField&, const char*), const char* name, PropertyID property,
                    PropertyType type, bool optional = false)
{
    if (ReflectedField* f = builder.BeginField(storageKind)) {
        BindMemberAddress(*f, member);
        accessors(*f, name);
        if (property != 0) builder.BindProperty(property, static_cast<std::uint32_t>(type));
        if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
        builder.EndField();
    }
}

// Reads an integer property of an entity: true with the value when it holds a 32-bit
// integer, else false and out unchanged.
bool GetIntProperty(ScriptTargetWorld& world, InstanceID entity, PropertyID id, std::int32_t& out);

class ThePlayerScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 4;
    ThePlayerScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
};

class InitiatorScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 9;
    InitiatorScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
};

class ThisScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 13;
    ThisScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
};

class LinkScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 7;
    // Group members whose value of this property differs from the owner's are left out.
    static constexpr PropertyID kGroupMatchProperty = 2685;
    LinkScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    RefString name;
};

class ParameterScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 2;
    ParameterScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    RefString parameterName;
};

class PropertyScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 3;
    // Properties of this source kind are the running script's own.
    static constexpr std::uint32_t kScriptSourceKind = 6;
    PropertyScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    void CollectPropertyIds(PropertyIDSet& out) const override;
    PropertyID name = 0;
};

class MonitorScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 11;
    static constexpr std::uint32_t kMonitorNameEnum = 5;
    MonitorScriptTarget() { BindSelf(); }
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    void GetDisplayText(RefString& out) const override;
    std::uint32_t monitorName = 0;
};
