// The natives of the script classes Mount, BasicMount and CombatMount: the mount the local
// player rides, bound to the local player's InstanceID (a mount's values are the riding
// character's). LocalPlayerNative::GetMount makes one while the character rides (riding state
// 0x10002A3A at 5): a CombatMountNative when a bit of 0x38 of 0x10002A90 is set (feature 229),
// else a BasicMountNative (feature 228); nothing without the feature (no fallback).
//
// Every mount fires "NameChanged" for the entity's name and the mount name 0x10002ABA, its
// GetName, and, once it has its script object, shows that name in the element that hosts what
// its plug-in shows (on its making, every rebinding and every name change). A basic
// mount caches its morale and maximum morale (0x10002A62, 0x10002A9A) and fires
// "MoraleChanged" / "MaxMoraleChanged" on a real change. A combat mount caches its two vitals
// groups (the vitals records of kinds 3 and 4, from the cache and the local player's vitals
// notice 0x100000FA), its armor, strength and agility pairs (refreshed on the entity's notice
// 0x10000055) and reads its fury from the property the game names for kind 6 ("FuryChanged").
// Each value fires its event only when it changes; unbound, every value falls to 0 once.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/text/MountNameDisplay.h"
#include "plugin/bindings/gameplay/attributes/VitalGroups.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"

inline constexpr PropertyID kMountNameProperty = 0x10002ABA;
inline constexpr PropertyID kMountMoraleProperty = 0x10002A62;
inline constexpr PropertyID kMountMaxMoraleProperty = 0x10002A9A;
inline constexpr PropertyID kRidingStateProperty = 0x10002A3A;
inline constexpr PropertyID kMountKindProperty = 0x10002A90;
inline constexpr std::uint32_t kRidingStateMounted = 5;
inline constexpr std::uint32_t kCombatMountBits = 0x38;
inline constexpr std::uint32_t kMountFeature = 227, kBasicMountFeature = 228, kCombatMountFeature = 229;

class MountNative : public ScriptEntity {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kMount;
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kMount; }

    // The mount name 0x10002ABA of the bound entity; empty without it.
    RefWString GetName() override;
    // Hands the name to the name display, hosted by the plug-in state's display root; nothing
    // while the mount has no script object.
    void ShowName();
    const MountNameDisplay& GetNameDisplay() const noexcept { return m_nameDisplay; }

protected:
    MountNative() = default;
    ~MountNative() override;
    std::span<const PropertyID> WatchedProperties() const override;
    void OnBoundPropertyChanged(PropertyID id) override;

private:
    MountNameDisplay m_nameDisplay;
};

class BasicMountNative final : public MountNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kBasicMount;

    explicit BasicMountNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kBasicMount; }

    // Script methods.
    std::int32_t GetMorale() const noexcept { return m_morale; }
    std::int32_t GetMaxMorale() const noexcept { return m_maxMorale; }

    void RefreshValues();
    // A rebinding reads the values of the new entity (0 when unbound).
    void SetInstanceID(InstanceID id) override;

private:
    ~BasicMountNative() override;
    std::span<const PropertyID> WatchedProperties() const override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void OnEntityArrived() override { RefreshValues(); }
    void OnEntityLeft() override { RefreshValues(); }

    std::int32_t m_morale = 0;
    std::int32_t m_maxMorale = 0;
};

class CombatMountNative final : public MountNative, public ECM_Game02 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kCombatMount;
    static constexpr std::uint32_t kMoraleKind = 3, kPowerKind = 4;
    static constexpr std::int32_t kFuryKind = 6;
    enum Statistic : std::uint32_t { kBaseArmor, kArmor, kBaseStrength, kStrength, kBaseAgility, kAgility };

    explicit CombatMountNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kCombatMount; }

    // Script methods.
    double GetMorale() const { return m_vitals.Morale()[0]; }
    double GetMaxMorale() const { return m_vitals.Morale()[1]; }
    double GetBaseMaxMorale() const { return m_vitals.Morale()[2]; }
    double GetTemporaryMorale() const { return m_vitals.Morale()[3]; }
    double GetMaxTemporaryMorale() const { return m_vitals.Morale()[4]; }
    double GetPower() const { return m_vitals.Power()[0]; }
    double GetMaxPower() const { return m_vitals.Power()[1]; }
    double GetBaseMaxPower() const { return m_vitals.Power()[2]; }
    double GetTemporaryPower() const { return m_vitals.Power()[3]; }
    double GetMaxTemporaryPower() const { return m_vitals.Power()[4]; }
    std::int32_t GetBaseArmor() const noexcept { return m_statistics[kBaseArmor]; }
    std::int32_t GetArmor() const noexcept { return m_statistics[kArmor]; }
    std::int32_t GetBaseStrength() const noexcept { return m_statistics[kBaseStrength]; }
    std::int32_t GetStrength() const noexcept { return m_statistics[kStrength]; }
    std::int32_t GetBaseAgility() const noexcept { return m_statistics[kBaseAgility]; }
    std::int32_t GetAgility() const noexcept { return m_statistics[kAgility]; }
    // The fury property of the bound entity; 0 without it.
    std::int32_t GetFury();
    PropertyID GetFuryProperty() const noexcept { return m_furyId; }
    // The base maximum of the definition the game scripts name for the fury kind; 0 without one.
    std::int32_t GetMaxFury() const;

    void RefreshVitals();
    void RefreshStatistics();
    // A vitals record of kind 3 or 4 for the bound id (other records are ignored).
    void ApplyVitals(const ScriptEntityPoint& record);
    // A rebinding reads the vitals and statistics of the new entity (0 when unbound).
    void SetInstanceID(InstanceID id) override;

    // ECM_Game02: the local player's vitals notice; the entity's mount notice.
    void RecvNotice_100000FA(Entity*, NoticeObject* record) override;
    void RecvNotice_10000055(Entity*, std::int32_t) override { RefreshStatistics(); }

private:
    ~CombatMountNative() override;
    std::span<const PropertyID> WatchedProperties() const override;
    void SubscribeEntity(WorldEntity* entity) override;
    void UnsubscribeEntity(WorldEntity* entity) override;
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void OnEntityArrived() override;
    void OnEntityLeft() override;
    void CompareStatistic(Statistic which, std::int32_t value);

    VitalGroups m_vitals{kMoraleKind, kPowerKind};
    std::array<std::int32_t, 6> m_statistics{};
    PropertyID m_furyId = 0;
    std::array<PropertyID, 3> m_watched{};
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};
