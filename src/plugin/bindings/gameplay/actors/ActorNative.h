// ActorNative: the native of the script class Actor (and the base of Player, Pet, LocalPlayer
// and PartyMember). It caches the actor's morale and power groups (five values each) from the
// vitals cache and its vitals notices, holds its EffectList (while feature 153 is enabled) and
// the object of its current target, and fires the Actor events on real changes only.
//
// It listens, on the local player's entity, to the vitals, effect, target and refresh notices
// (ECM_Game02, ECM_Game56) and globally to the change of an entity's effects and target 0x1000011B
// (ECM_Game15: the effects notice, OnEffectsNotice); work that
// may call many scripts (the refresh, the target change) runs in the deferred update of kind 7.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/bindings/gameplay/attributes/VitalGroups.h"

class EffectListNative;

inline constexpr PropertyID kActorLevelProperty = 0x10001011;
inline constexpr PropertyID kActorTargetProperty = 847;

class ActorNative : public ScriptEntity,
                    public ECM_Game02,
                    public ECM_Game56,
                    public ECM_Game15,
                    public UIElementObserver {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kActor;
    // Vitals record kinds and the order of a group's values.
    static constexpr std::uint32_t kMoraleKind = 1, kPowerKind = 2;
    enum Vital : std::uint32_t { kCurrent, kMaximum, kBaseMaximum, kTemporary, kMaxTemporary };
    using VitalGroup = VitalGroups::Group;

    explicit ActorNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kActor; }

    // Script methods.
    virtual double GetLevel();
    double GetMorale() const { return m_vitals.Morale()[kCurrent]; }
    double GetMaxMorale() const { return m_vitals.Morale()[kMaximum]; }
    double GetBaseMaxMorale() const { return m_vitals.Morale()[kBaseMaximum]; }
    double GetTemporaryMorale() const { return m_vitals.Morale()[kTemporary]; }
    double GetMaxTemporaryMorale() const { return m_vitals.Morale()[kMaxTemporary]; }
    double GetPower() const { return m_vitals.Power()[kCurrent]; }
    double GetMaxPower() const { return m_vitals.Power()[kMaximum]; }
    double GetBaseMaxPower() const { return m_vitals.Power()[kBaseMaximum]; }
    double GetTemporaryPower() const { return m_vitals.Power()[kTemporary]; }
    double GetMaxTemporaryPower() const { return m_vitals.Power()[kMaxTemporary]; }
    EffectListNative* GetEffects() const noexcept { return m_effects; }
    // The native of what the actor targets (the actor itself, an Actor or an Entity), or null.
    ScriptEntity* GetTarget();

    void RefreshVitals();
    // Compares one group with a record of its kind (other kinds are ignored).
    void ApplyVitals(const ScriptEntityPoint& record);
    // Rebinding: the entity's binding as every bound object has it (nothing when the id is
    // the bound one), then, whatever the id, its vitals and its effects read again.
    void SetInstanceID(InstanceID id) override;
    // The effect list follows the bound entity's effects: the full refresh first makes the
    // bound id the list's owner and collects nothing for the invalid id; the notice refresh
    // keeps the owner and always collects.
    void RefreshEffects();
    void RefreshEffectsFromNotice();
    // An effects notice: it refreshes the list only when it names the bound entity.
    void OnEffectsNotice(InstanceID id);
    void FireLevelChanged() const;
    void FireTargetChanged() const;
    bool IsUpdateRequested() const noexcept { return m_refreshPending || m_targetPending; }

    // ECM_Game02 on the local player's entity.
    void RecvNotice_100000FA(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000115(Entity* source) override;
    void RecvNotice_10000113(Entity* source, std::uint64_t) override;
    void RecvNotice_10000180(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000206(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000097(Entity* source, NoticeObject* record) override;
    // ECM_Game56 on the local player's entity: the actor's values changed (0x10000234,
    // 0x10000233); 0x10000235 is not the actor's.
    void RecvNotice_10000234(Entity*, std::uint64_t id, std::uint64_t, NoticeObject*, std::int32_t) override;
    void RecvNotice_10000233(Entity*, std::uint64_t id, std::uint64_t, NoticeObject*, std::int32_t) override;
    // ECM_Game15: an entity's target changed.
    void RecvNotice_1000011B(std::uint64_t id) override;
    // The deferred update of kind 7.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

protected:
    // The unbound form, for the derived kinds.
    ActorNative();
    ~ActorNative() override;

    std::span<const PropertyID> WatchedProperties() const override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void OnEntityArrived() override { RefreshVitals(); }
    void OnEntityLeft() override { RefreshVitals(); }
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;
    // A refresh the actor's values asked for; the player adds its party refresh.
    virtual void OnValuesChanged() { RefreshVitals(); }
    void RequestRefresh();
    bool IsBoundEntity(Entity* source) const;

private:
    void DropUpdateRequestWhenIdle();

    VitalGroups m_vitals{kMoraleKind, kPowerKind};
    EffectListNative* m_effects = nullptr;
    ScriptEntity* m_target = nullptr;
    // The local player's entity the notices were subscribed on (compared, never dereferenced).
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
    bool m_globalSubscribed = false;
    bool m_refreshPending = false;
    bool m_targetPending = false;
    bool m_updateRequested = false;
};

