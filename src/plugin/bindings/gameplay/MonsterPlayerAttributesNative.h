// MonsterPlayerAttributesNative: the native of MonsterPlayerAttributes, the money and destiny
// points of a monster-play character, refreshed when the entity arrives or leaves (0 for both
// without an entity). Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/AttributesNative.h"

class MonsterPlayerAttributesNative final : public AttributesNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kMonsterPlayerAttributes;

    explicit MonsterPlayerAttributesNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kMonsterPlayerAttributes; }

    std::uint32_t GetMoney() const noexcept { return static_cast<std::uint32_t>(m_money); }
    std::uint32_t GetDestinyPoints() const noexcept { return static_cast<std::uint32_t>(m_destinyPoints); }
    LuaValueArray GetMoneyComponents() const { return MoneyComponents(GetMoney()); }
    void Refresh();
    void UpdateMoney(std::int32_t money);
    void UpdateDestinyPoints(std::int32_t points);

private:
    ~MonsterPlayerAttributesNative() override = default;
    void OnEntityArrived() override { Refresh(); }
    void OnEntityLeft() override { Refresh(); }

    std::int32_t m_money = 0;
    std::int32_t m_destinyPoints = 0;
};
