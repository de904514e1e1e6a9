// MonsterPlayerAttributesNative: the native of MonsterPlayerAttributes, the money and destiny
// points of a monster-play character. Both are refreshed when the entity arrives or leaves (0
// for both without an entity); while it holds its entity's subscriptions the entity's money
// notice 0x100000F7 and the global destiny-points notice 0x1000024E carry the new values
// straight in. A value that equals the stored one fires nothing. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"

class MonsterPlayerAttributesNative final : public AttributesNative, public ECM_Game01, public ECM_Game07 {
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

    // ECM_Game01, global: the destiny points. ECM_Game07, the entity's: its money.
    void RecvNotice_1000024E(std::int32_t points) override { UpdateDestinyPoints(points); }
    void RecvNotice_100000F7(Entity*, std::int32_t money) override { UpdateMoney(money); }

private:
    ~MonsterPlayerAttributesNative() override;
    void OnEntityArrived() override { Refresh(); }
    void OnEntityLeft() override { Refresh(); }
    void SubscribeEntity(WorldEntity* entity) override;
    void UnsubscribeEntity(WorldEntity* entity) override;

    std::int32_t m_money = 0;
    std::int32_t m_destinyPoints = 0;
};
