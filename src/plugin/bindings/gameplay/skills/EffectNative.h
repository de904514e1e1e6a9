// EffectNative: the native of the script class Effect, one effect on an actor with its values
// copied from the effect record. It binds to the id of the first record it is given and ignores
// records of other ids; each field that changes fires its event ("NameChanged" ...
// "IsDispellableChanged"). Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

inline constexpr std::uint32_t kInvalidDataID = 0;

class EffectNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEffect;

    EffectNative() = default;
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kEffect; }

    std::uint32_t GetID() const noexcept { return m_id; }
    const RefWString& GetName() const noexcept { return m_name; }
    const RefWString& GetDescription() const noexcept { return m_description; }
    std::uint32_t GetIcon() const noexcept { return m_icon; }
    bool IsCurable() const noexcept { return m_curable; }
    bool IsDebuff() const noexcept { return m_debuff; }
    double GetStartTime() const noexcept { return m_startTime; }
    double GetDuration() const noexcept { return m_duration; }
    std::int32_t GetCategory() const noexcept { return m_category; }
    bool IsDispellable() const noexcept { return m_dispellable; }
    std::uint32_t GetSecondWord() const noexcept { return m_second; }
    // The actor that bears the effect.
    InstanceID GetOwner() const noexcept { return m_owner; }
    void SetOwner(InstanceID owner) noexcept { m_owner = owner; }

    // Takes the record's values; false (nothing changed) for a record of another effect.
    bool Update(const GameplayEffectRecord& record);

private:
    bool m_bound = false;
    std::uint32_t m_id = 0;
    RefWString m_name;
    RefWString m_description;
    std::uint32_t m_icon = kInvalidDataID;
    bool m_curable = false;
    bool m_debuff = false;
    double m_startTime = 0.0;
    double m_duration = 0.0;
    std::int32_t m_category = 0;
    bool m_dispellable = false;
    std::uint32_t m_second = 0;
    InstanceID m_owner = kInvalidEntityInstanceID;
};
