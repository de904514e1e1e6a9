// FreePeopleAttributesNative: the native of FreePeopleAttributes, the statistics of a player
// character: five statistics (base and current), armour, five resistances, money and destiny
// points, each cached and refreshed from the game layer in a fixed order, with one change event
// per value. While bound to an existing entity it refreshes on the notices that change them
// (destiny points 0x1000024E, 0x1000001B, the entity's 0x10000055, 0x10000164, 0x10000198) and
// on the entity's profession notice 0x100000F7 ("VocationChanged"). Main thread only.
#pragma once

#include <map>

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"

inline constexpr PropertyID kVocationProperty = 0x10001481;

class ProfessionInfoNative;

class FreePeopleAttributesNative final : public AttributesNative,
                                         public ECM_Game01,
                                         public ECM_Game36,
                                         public ECM_Game02,
                                         public ECM_Game07 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kFreePeopleAttributes;
    // The cached integers in refresh order.
    enum Value : std::uint32_t {
        kBaseVitality, kVitality, kBaseAgility, kAgility, kBaseFate, kFate, kBaseMight, kMight, kBaseWill, kWill,
        kBaseArmor, kArmor, kMoney, kDestinyPoints, kIntegerCount
    };
    enum Resistance : std::uint32_t { kBaseResistance, kWoundResistance, kFearResistance, kDiseaseResistance, kPoisonResistance, kResistanceCount };

    explicit FreePeopleAttributesNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kFreePeopleAttributes; }

    // Script methods.
    std::int32_t GetBaseVitality() const { return m_values[kBaseVitality]; }
    std::int32_t GetVitality() const { return m_values[kVitality]; }
    std::int32_t GetBaseMight() const { return m_values[kBaseMight]; }
    std::int32_t GetMight() const { return m_values[kMight]; }
    std::int32_t GetBaseAgility() const { return m_values[kBaseAgility]; }
    std::int32_t GetAgility() const { return m_values[kAgility]; }
    std::int32_t GetBaseFate() const { return m_values[kBaseFate]; }
    std::int32_t GetFate() const { return m_values[kFate]; }
    std::int32_t GetBaseWill() const { return m_values[kBaseWill]; }
    std::int32_t GetWill() const { return m_values[kWill]; }
    std::int32_t GetBaseArmor() const { return m_values[kBaseArmor]; }
    std::int32_t GetArmor() const { return m_values[kArmor]; }
    float GetBaseResistance() const { return m_resistances[kBaseResistance]; }
    float GetWoundResistance() const { return m_resistances[kWoundResistance]; }
    float GetFearResistance() const { return m_resistances[kFearResistance]; }
    float GetDiseaseResistance() const { return m_resistances[kDiseaseResistance]; }
    float GetPoisonResistance() const { return m_resistances[kPoisonResistance]; }
    std::uint32_t GetMoney() const { return static_cast<std::uint32_t>(m_values[kMoney]); }
    std::uint32_t GetDestinyPoints() const { return static_cast<std::uint32_t>(m_values[kDestinyPoints]); }
    LuaValueArray GetMoneyComponents() const { return MoneyComponents(GetMoney()); }
    std::uint32_t GetVocation();

    void Refresh();
    // A resistance by its type bit (8 wound, 2 disease, 64 fear, 128 poison, 2048 base); other
    // bits are ignored.
    void UpdateResistance(std::uint32_t mask, float value);
    // The profession objects of the entity's professions (feature 232), made anew on every
    // refresh; by profession id.
    void RefreshProfessions();
    // The object of that profession, or nil.
    ProfessionInfoNative* GetProfessionInfo(std::uint32_t profession) const;

    void RecvNotice_1000024E(std::int32_t) override { Refresh(); }
    void RecvNotice_1000001B() override { Refresh(); }
    void RecvNotice_10000055(Entity*, std::int32_t) override { Refresh(); }
    void RecvNotice_10000164(std::int32_t, float, float, float, float, NoticeObject*) override { Refresh(); }
    void RecvNotice_10000198(std::int32_t, std::int32_t) override { Refresh(); }
    void RecvNotice_100000F7(Entity*, std::int32_t) override;

private:
    ~FreePeopleAttributesNative() override;
    void SubscribeEntity(WorldEntity* entity) override;
    void UnsubscribeEntity(WorldEntity* entity) override;
    void OnEntityArrived() override { Refresh(); }
    void OnEntityLeft() override { Refresh(); }
    void Store(Value value, std::int32_t number);

    std::map<std::uint32_t, ProfessionInfoNative*> m_professions;
    std::int32_t m_values[kIntegerCount] = {};
    float m_resistances[kResistanceCount] = {};
};
