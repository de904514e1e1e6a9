/*
 * Answers questions about a player from the bound entity's properties and id, and makes the party
 * and pet objects on first request, holding them until their ids change. Party changes arrive as
 * notices through two listener members or through the actor's value refresh. Each path ends in
 * RefreshParty, which drops the held object and fires an event, and the next GetParty then looks
 * the party up again. The voice subscription lasts from constructor to destructor, while the
 * party-list ones are made in SubscribeExtra and ended in UnsubscribeExtra.
 */
#include "plugin/bindings/gameplay/actors/PlayerNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/actors/PartyNative.h"
#include "plugin/bindings/gameplay/actors/PetNative.h"

PlayerNative::PlayerNative()
{
    ECM_Client::Subscribe(ECM_Client::kId_00000023, this);
}

PlayerNative::~PlayerNative()
{
    ECM_Client::Unsubscribe(ECM_Client::kId_00000023, this);
    ReleaseHeld(m_party);
    ReleaseHeld(m_pet);
    SetInstanceID(kInvalidEntityInstanceID);
}

std::uint32_t PlayerNative::GetRace()
{
    return ReadEntityEnum(GetBoundEntity(), kPlayerRaceProperty, 0);
}

std::uint32_t PlayerNative::GetClass()
{
    return ReadEntityEnum(GetBoundEntity(), kPlayerClassProperty, 0);
}

std::uint32_t PlayerNative::GetAlignment()
{
    // Works from the id alone, without an entity: 0 for an id that is not of kind 2, else 2 with
    // flag 3 set and 1 without it.
    const InstanceID id = GetInstanceID();
    if (!IsKind2InstanceID(id)) return 0;
    return InstanceIDHasFlag3(id) ? 2 : 1;
}

PartyNative* PlayerNative::GetParty()
{
    // The flag, not the pointer, marks the lookup as done, so a null result is also kept and not
    // looked up again on each call.
    if (!m_partyLooked) {
        m_partyLooked = true;
        ReleaseHeld(m_party);
        m_party = PartyNative::LookUp(GetScriptState(), GetBoundEntity());
    }
    return m_party;
}

PetNative* PlayerNative::GetPet()
{
    if (m_pet != nullptr) return m_pet;
    if (m_petId == kInvalidEntityInstanceID) return nullptr;
    auto* pet = new PetNative(m_petId);
    ScriptObjectOf(GetScriptState(), pet);
    // The constructor's reference becomes the player's.
    pet->PinScriptObject();
    m_pet = pet;
    return m_pet;
}

void PlayerNative::SetPetID(InstanceID id)
{
    if (id == m_petId) return;
    // The old object goes first and the event comes last, so a handler that calls GetPet gets an
    // object for the new id, or null when the pet is gone.
    ReleaseHeld(m_pet);
    m_petId = id;
    FirePetChanged();
}

void PlayerNative::RefreshParty()
{
    // An unbound player and a failed query both count as having no party.
    InstanceID party = kInvalidEntityInstanceID;
    if (WorldEntity* entity = GetBoundEntity()) {
        InstanceID id = kInvalidEntityInstanceID;
        if (GetGameplayQueries().QueryPartyId(entity, id)) party = id;
    }
    const InstanceID held = m_party != nullptr ? m_party->GetInstanceID() : kInvalidEntityInstanceID;
    if (party == held) return;
    ReleaseHeld(m_party);
    // Cleared before the event, so that a handler's GetParty makes a new lookup.
    m_partyLooked = false;
    FirePartyChanged();
}

void PlayerNative::OnValuesChanged()
{
    ActorNative::OnValuesChanged();
    RefreshParty();
}

void PlayerNative::SubscribeExtra()
{
    ActorNative::SubscribeExtra();
    if (!IsBound()) return;
    // The source is the local player's entity, whichever player this object is bound to.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = NoticeEntityOf(player);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_10000072, &m_partyListener);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000E0, &m_partyListener);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, &m_listListener);
    m_partyNoticeSource = player;
    GetLocalPlayerID(m_partyNoticeSourceId);
}

void PlayerNative::UnsubscribeExtra()
{
    ActorNative::UnsubscribeExtra();
    // The entity may be gone by now, so it is found again from the remembered id and pointer;
    // without it there is nothing to unsubscribe from.
    if (WorldEntity* player = FindRememberedEntity(m_partyNoticeSourceId, m_partyNoticeSource)) {
        Entity* source = NoticeEntityOf(player);
        ECM_Game03::UnsubscribeFromSource(source, ECM_Game03::kId_10000072, &m_partyListener);
        ECM_Game03::UnsubscribeFromSource(source, ECM_Game03::kId_100000E0, &m_partyListener);
        ECM_Game12::UnsubscribeFromSource(source, ECM_Game12::kId_100001B3, &m_listListener);
    }
    m_partyNoticeSource = nullptr;
    m_partyNoticeSourceId = kInvalidEntityInstanceID;
}

void PlayerNative::OnVoiceActivity(const RefWString& name, bool active)
{
    // Each player object hears every speaker, so the name picks the one meant; a repeated state
    // fires nothing.
    if (!GetName().Equals(name, false) || active == m_voiceActive) return;
    m_voiceActive = active;
    FireIsVoiceActiveChanged();
}

void PlayerNative::RecvNotice_00000023(std::uint32_t, RefString speaker, bool talking)
{
    // 65001 is the Windows code page number of UTF-8.
    OnVoiceActivity(RefWString::FromNarrow(speaker, 65001), talking);
}

void PlayerNative::FirePartyChanged() const
{
    static const RefString kEvent("PartyChanged");
    FireEvent(kEvent);
}

void PlayerNative::FireRaidChanged() const
{
    static const RefString kEvent("RaidChanged");
    FireEvent(kEvent);
}

void PlayerNative::FirePetChanged() const
{
    static const RefString kEvent("PetChanged");
    FireEvent(kEvent);
}

void PlayerNative::FireReadyStateChanged() const
{
    static const RefString kEvent("ReadyStateChanged");
    FireEvent(kEvent);
}

void PlayerNative::FireIsLinkDeadChanged() const
{
    static const RefString kEvent("IsLinkDeadChanged");
    FireEvent(kEvent);
}

void PlayerNative::FireIsVoiceEnabledChanged() const
{
    static const RefString kEvent("IsVoiceEnabledChanged");
    FireEvent(kEvent);
}

void PlayerNative::FireIsVoiceActiveChanged() const
{
    static const RefString kEvent("IsVoiceActiveChanged");
    FireEvent(kEvent);
}
