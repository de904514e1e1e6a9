// PlayerNative: the native part of the script class Player, over the actor: race, class and
// side, the party the player belongs to (looked up once until the party changes) and its pet.
// Only its derived kinds (LocalPlayerNative, PartyMemberNative) are made. The player re-reads
// its party id on the client notice 0x23 and on the actor's refresh notices, and follows its
// voice activity from the talking notice 0x2E. While bound it also hears the local player's
// party-list notices (0x10000072 and 0x100000E0 of one family, then 0x100001B3 of another, each
// through a listener member of its own) and re-reads its party on them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/actors/ActorNative.h"

class PartyNative;
class PetNative;

inline constexpr PropertyID kPlayerRaceProperty = 0x100000FC;
inline constexpr PropertyID kPlayerClassProperty = 0x10001089;

class PlayerNative : public ActorNative, public ECM_Client {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kPlayer;

    // Script methods.
    std::uint32_t GetRace();
    virtual std::uint32_t GetClass();
    std::uint32_t GetAlignment();
    virtual PartyNative* GetParty();
    PetNative* GetPet();
    virtual std::int32_t GetReadyState() { return 0; }
    virtual bool IsLinkDead() { return false; }
    bool IsVoiceActive() const noexcept { return m_voiceActive; }
    virtual bool IsVoiceEnabled() = 0;

    InstanceID GetPetID() const noexcept { return m_petId; }
    // The pet InstanceID change: drops a held Pet object and fires "PetChanged".
    void SetPetID(InstanceID id);
    // Re-reads the party id; a change drops the held party and fires "PartyChanged".
    void RefreshParty();
    // A voice notice: the player of that name became active or silent.
    void OnVoiceActivity(const RefWString& name, bool active);

    void FirePartyChanged() const;
    // The raid word's change (the word itself is kept by the party member).
    void FireRaidChanged() const;
    void FirePetChanged() const;
    void FireReadyStateChanged() const;
    void FireIsLinkDeadChanged() const;
    void FireIsVoiceEnabledChanged() const;
    void FireIsVoiceActiveChanged() const;

    // ECM_Client 0x23: a speaker (named in UTF-8) started or stopped talking.
    void RecvNotice_00000023(std::uint32_t, RefString speaker, bool talking) override;

protected:
    PlayerNative();
    ~PlayerNative() override;
    void OnValuesChanged() override;
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;

private:
    // The party-list listeners, members so that a derived class may hear the same families itself.
    struct PartyListListener final : ECM_Game03 {
        explicit PartyListListener(PlayerNative& owner) : player(owner) {}
        void RecvNotice_10000072(Entity*, NoticeObject*) override { player.RefreshParty(); }
        void RecvNotice_100000E0(Entity*) override { player.RefreshParty(); }
        PlayerNative& player;
    };
    struct EntityListListener final : ECM_Game12 {
        explicit EntityListListener(PlayerNative& owner) : player(owner) {}
        void RecvNotice_100001B3(Entity*, NoticeObject*) override { player.RefreshParty(); }
        PlayerNative& player;
    };

    PartyListListener m_partyListener{*this};
    EntityListListener m_listListener{*this};
    // The local player's entity the party-list notices were subscribed on (compared, never
    // dereferenced).
    WorldEntity* m_partyNoticeSource = nullptr;
    InstanceID m_partyNoticeSourceId = kInvalidEntityInstanceID;
    PartyNative* m_party = nullptr;
    bool m_partyLooked = false;
    InstanceID m_petId = kInvalidEntityInstanceID;
    PetNative* m_pet = nullptr;
    bool m_voiceActive = false;
};
