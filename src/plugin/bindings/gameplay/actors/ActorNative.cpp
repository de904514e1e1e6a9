/*
 * Keeps a script actor in step with one game entity. Binding an id reloads the vitals and the
 * effect list; after that, notices heard on the local player's entity, and one global notice,
 * bring the changes. Vitals and single effects are applied at once, while value refreshes and
 * target changes set a pending flag and share one deferred update, which OnUpdateRequest carries
 * out. The target object is built when GetTarget is called and held in one slot, which the next
 * lookup or a target change empties.
 */
#include "plugin/bindings/gameplay/actors/ActorNative.h"

#include <bit>

#include "engine/shared/entity/EntityLookup.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "plugin/bindings/gameplay/skills/EffectListNative.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/TargetTracker.h"

namespace {

// The entity's name, then the actor's level and target; the target reaches scripts only through
// the change events a class records for it.
constexpr PropertyID kActorProperties[] = {kEntityNameProperty, kActorLevelProperty, kActorTargetProperty};

} // namespace

ActorNative::ActorNative()
{
    if (IsPluginFeatureEnabled(kEffectListFeature)) {
        m_effects = new EffectListNative();
        m_effects->PinScriptObject();
    }
}

ActorNative::ActorNative(InstanceID id) : ActorNative()
{
    // The delegated constructor has already run, so the effect list, if its feature is on, exists
    // by the time this binding fills it.
    ActorNative::SetInstanceID(id);
}

ActorNative::~ActorNative()
{
    ReleaseHeld(m_effects);
    ReleaseHeld(m_target);
    // Only the binding: nothing is read again for an object going away.
    ScriptEntity::SetInstanceID(kInvalidEntityInstanceID);
    // The deferred update was registered with this pointer, so a request still open has to be
    // withdrawn before the object is gone.
    if (m_updateRequested) RequestGameplayUpdate(this, false);
}

std::span<const PropertyID> ActorNative::WatchedProperties() const
{
    return kActorProperties;
}

void ActorNative::OnBoundPropertyChanged(PropertyID id)
{
    if (id == kEntityNameProperty)
        FireNameChanged();
    else if (id == kActorLevelProperty)
        FireLevelChanged();
}

double ActorNative::GetLevel()
{
    // An actor with no entity present reports level 0.
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr) return 0.0;
    return ReadEntityInt(entity, kActorLevelProperty, 1);
}

void ActorNative::FireLevelChanged() const
{
    static const RefString kEvent("LevelChanged");
    FireEvent(kEvent);
}

void ActorNative::FireTargetChanged() const
{
    static const RefString kEvent("TargetChanged");
    FireEvent(kEvent);
}

void ActorNative::RefreshVitals()
{
    m_vitals.Refresh(IsBound(), GetInstanceID(), [this](const RefString& event) { FireEvent(event); });
}

void ActorNative::ApplyVitals(const ScriptEntityPoint& record)
{
    m_vitals.Apply(IsBound(), GetInstanceID(), record, [this](const RefString& event) { FireEvent(event); });
}

void ActorNative::SetInstanceID(InstanceID id)
{
    // The base binding goes first because both refreshes below work from IsBound and
    // GetInstanceID; run earlier, they would load the previous entity's data.
    ScriptEntity::SetInstanceID(id);
    RefreshVitals();
    RefreshEffects();
}

void ActorNative::RefreshEffects()
{
    if (m_effects == nullptr) return;
    m_effects->SetOwner(GetInstanceID());
    // The records start empty and stay so when nothing is bound or the entity is absent, so the
    // Update below then receives an empty list instead of being skipped.
    std::vector<GameplayEffectRecord> records;
    if (IsBound())
        if (WorldEntity* entity = GetBoundEntity()) GetGameplayQueries().QueryEffects(entity, records);
    m_effects->Update(records);
}

void ActorNative::RefreshEffectsFromNotice()
{
    if (m_effects == nullptr) return;
    std::vector<GameplayEffectRecord> records;
    // The query stands for the game's collection: an entity that is not there has no effects.
    if (WorldEntity* entity = GetBoundEntity()) GetGameplayQueries().QueryEffects(entity, records);
    m_effects->Update(records);
}

void ActorNative::OnEffectsNotice(InstanceID id)
{
    if (id == GetInstanceID()) RefreshEffectsFromNotice();
}

ScriptEntity* ActorNative::GetTarget()
{
    // Each early null return below leaves m_target as it was; the slot is replaced further down or
    // emptied by OnUpdateRequest.
    TargetTracker* tracker = GetTargetTracker();
    if (tracker == nullptr) return nullptr;
    const InstanceID target = tracker->FindTarget(GetInstanceID());
    if (target == kInvalidEntityInstanceID) return nullptr;
    // An actor targeting itself is handed back directly and never put in m_target, so it holds no
    // reference to itself.
    if (target == GetInstanceID()) return this;
    WorldEntity* entity = GetLiveEntityByInstanceID(target);
    if (entity == nullptr) return nullptr;
    ScriptState* state = GetScriptState();
    ScriptEntity* object = nullptr;
    // All four low bits must be set for an Actor: flags 0x1F give 0xF and make an ActorNative,
    // while 0x17 gives 0x7 and makes a plain ScriptEntity.
    if ((GetEntityTypeFlags(entity) & 0xF) == 0xF)
        object = new ActorNative(target);
    else
        object = new ScriptEntity(target);
    ScriptObjectOf(state, object);
    // Every lookup that gets this far builds a new object, even for an unchanged target, so the
    // slot's old reference is given up before the pointer is overwritten.
    ReleaseHeld(m_target);
    m_target = object;
    // The new object's own reference becomes the slot's.
    m_target->PinScriptObject();
    return m_target;
}

bool ActorNative::IsBoundEntity(Entity* source) const
{
    // Identity is decided by the entity pointer, so the source must be the very object the binding
    // resolves to now.
    return source != nullptr && IsBound() && reinterpret_cast<WorldEntity*>(source) == GetBoundEntity();
}

void ActorNative::SubscribeExtra()
{
    if (!IsBound()) return;
    // The subscriptions go on the local player's entity, whichever entity this actor is bound to,
    // so the handlers below have to sort out which notices concern it. With no local player yet,
    // just the global notice is subscribed.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = NoticeEntityOf(player);
        for (std::uint32_t id : {ECM_Game02::kId_100000FA, ECM_Game02::kId_10000115, ECM_Game02::kId_10000180,
                                 ECM_Game02::kId_10000206, ECM_Game02::kId_10000097, ECM_Game02::kId_10000113})
            ECM_Game02::SubscribeToSource(source, id, this);
        for (std::uint32_t id : {ECM_Game56::kId_10000234, ECM_Game56::kId_10000235, ECM_Game56::kId_10000233})
            ECM_Game56::SubscribeToSource(source, id, this);
        // Pointer and id are kept together so that UnsubscribeExtra can find this same entity
        // again, even if the local player has changed since.
        m_noticeSource = player;
        GetLocalPlayerID(m_noticeSourceId);
    }
    ECM_Game15::Subscribe(ECM_Game15::kId_1000011B, this);
    m_globalSubscribed = true;
}

void ActorNative::UnsubscribeExtra()
{
    // The local player's entity may be gone: its source forgot the subscriptions with it.
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource)) {
        Entity* source = NoticeEntityOf(player);
        // These id lists must match those in SubscribeExtra; an id added there and not here would
        // leave a subscription pointing at this object.
        for (std::uint32_t id : {ECM_Game02::kId_100000FA, ECM_Game02::kId_10000115, ECM_Game02::kId_10000180,
                                 ECM_Game02::kId_10000206, ECM_Game02::kId_10000097, ECM_Game02::kId_10000113})
            ECM_Game02::UnsubscribeFromSource(source, id, this);
        for (std::uint32_t id : {ECM_Game56::kId_10000234, ECM_Game56::kId_10000235, ECM_Game56::kId_10000233})
            ECM_Game56::UnsubscribeFromSource(source, id, this);
    }
    m_noticeSource = nullptr;
    m_noticeSourceId = kInvalidEntityInstanceID;
    // The flag pairs this call with an earlier Subscribe, since SubscribeExtra returns before
    // subscribing when the actor is unbound.
    if (m_globalSubscribed) ECM_Game15::Unsubscribe(ECM_Game15::kId_1000011B, this);
    m_globalSubscribed = false;
}

void ActorNative::RecvNotice_100000FA(Entity*, NoticeObject* record)
{
    if (record != nullptr) ApplyVitals(*static_cast<const ScriptEntityPoint*>(static_cast<const void*>(record)));
}

void ActorNative::RecvNotice_10000115(Entity*)
{
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    // Passed on as if the global notice had named the local player, so an actor bound to some
    // other entity drops it by its id check.
    RecvNotice_1000011B(local);
}

void ActorNative::RecvNotice_10000113(Entity*, std::uint64_t)
{
    // Several target notices before the update merge into one: the flag is simply set again, and
    // m_updateRequested keeps a second request from being made.
    m_targetPending = true;
    if (!m_updateRequested) {
        m_updateRequested = true;
        RequestGameplayUpdate(this, true);
    }
}

void ActorNative::RecvNotice_10000180(Entity* source, NoticeObject* record)
{
    // An effect is added singly only for an actor bound to the notice's source; other actors get a
    // full reload through 0x1000011B. The next two handlers use the same test.
    if (m_effects == nullptr || record == nullptr || !IsBoundEntity(source)) return;
    m_effects->AddEffect(*EffectRecordOf(record));
}

void ActorNative::RecvNotice_10000206(Entity* source, NoticeObject* record)
{
    if (m_effects == nullptr || record == nullptr || !IsBoundEntity(source)) return;
    m_effects->Remove(EffectRecordOf(record)->id);
}

void ActorNative::RecvNotice_10000097(Entity* source, NoticeObject* record)
{
    if (m_effects == nullptr || record == nullptr || !IsBoundEntity(source)) return;
    m_effects->Update(*EffectRecordOf(record));
}

void ActorNative::RequestRefresh()
{
    m_refreshPending = true;
    if (!m_updateRequested) {
        m_updateRequested = true;
        RequestGameplayUpdate(this, true);
    }
}

void ActorNative::RecvNotice_10000234(Entity*, std::uint64_t id, std::uint64_t, NoticeObject*, std::int32_t)
{
    // The check for the invalid id keeps an unbound actor from matching a notice that names no
    // entity.
    if (id != kInvalidEntityInstanceID && id == GetInstanceID()) RequestRefresh();
}

void ActorNative::RecvNotice_10000233(Entity*, std::uint64_t id, std::uint64_t, NoticeObject*, std::int32_t)
{
    if (id != kInvalidEntityInstanceID && id == GetInstanceID()) RequestRefresh();
}

void ActorNative::RecvNotice_1000011B(std::uint64_t id)
{
    // The client's notice that an entity's effects changed (0x10000115 raises it for the local
    // player): the list follows the game's effects, and a kept target is looked up again.
    OnEffectsNotice(id);
    // A null m_target means there is no target object to replace, so none is built until GetTarget
    // is called.
    if (id == kInvalidEntityInstanceID || id != GetInstanceID() || m_target == nullptr) return;
    GetTarget();
}

void ActorNative::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kGameplayUpdateKind) return;
    // Both flags are taken before anything is fired: a handler may ask again.
    const bool refresh = m_refreshPending;
    const bool target = m_targetPending;
    m_refreshPending = m_targetPending = false;
    // The request is withdrawn before the handlers run, so one that asks again finds
    // m_updateRequested false and registers a fresh update.
    if (m_updateRequested) {
        m_updateRequested = false;
        RequestGameplayUpdate(this, false);
    }
    if (refresh) OnValuesChanged();
    if (target) {
        // A script may still hold the old target after the slot lets go, so it is unbound first
        // and stops following its entity. The event comes last, when a handler calling GetTarget
        // can no longer meet the old object.
        if (m_target != nullptr && m_target != this) m_target->Unbind();
        ReleaseHeld(m_target);
        FireTargetChanged();
    }
}
