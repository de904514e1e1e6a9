// PartyMemberNative: the native of the script class PartyMember, one member of a Party other
// than the local player, with the values of its party record (name, level, class, flags) and
// the ready state. It follows the member notices of the local player's entity (ECM_Game03:
// group entry 0x10000212, class 0x10000016, level 0x100001A8, flag 0x10000246, pet added 0x100000CC
// and removed 0x100000FE, ready state 0x1000023B and its reset 0x1000023A). Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/actors/PlayerNative.h"

class PartyNative;

class PartyMemberNative final : public PlayerNative, public ECM_Game03 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kPartyMember;
    enum ReadyState : std::int32_t { kUnset = 0, kReady = 1, kNotReady = 2 };

    PartyMemberNative(PartyNative* party, const GameplayPartyMemberRecord& record);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kPartyMember; }

    RefWString GetName() override;
    double GetLevel() override { return m_level; }
    std::uint32_t GetClass() override { return m_class; }
    PartyNative* GetParty() override { return m_party; }
    std::int32_t GetReadyState() override { return m_readyState; }
    // The raid word, as stored (raids are not exposed on Player).
    std::uint32_t GetRaid() const noexcept { return m_raid; }
    bool IsLinkDead() override { return m_linkDead; }
    bool IsVoiceEnabled() override { return m_voiceEnabled; }
    void ShowContextMenu() override;
    void Unbind() override;

    // The member's changed group entry: its name (with "NameChanged" when the text differs), its
    // level (with "LevelChanged" when it differs) and its class; an entry of another member
    // changes nothing.
    void ApplyEntry(const NamedLocation& entry);
    void OnReadyState(InstanceID id, bool ready);
    void OnReadyStateReset();

    void RecvNotice_10000212(Entity*, std::uint64_t id, NoticeObject* record) override;
    void RecvNotice_10000016(Entity*, std::uint64_t id, std::int32_t value) override;
    void RecvNotice_100001A8(Entity*, std::uint64_t id, std::int32_t value) override;
    void RecvNotice_10000246(Entity*, std::uint64_t id, bool value) override;
    void RecvNotice_100000CC(Entity*, NoticeObject* record, std::uint64_t pet, std::int32_t flags) override;
    void RecvNotice_100000FE(Entity*, NoticeObject* record, std::uint64_t pet) override;
    void RecvNotice_1000023A(Entity*) override { OnReadyStateReset(); }
    void RecvNotice_1000023B(Entity*, std::uint64_t id, bool ready) override { OnReadyState(id, ready); }

private:
    ~PartyMemberNative() override;
    void StopListening();

    StringInfo m_name;
    double m_level = 0.0;
    std::uint32_t m_class = 0;
    PartyNative* m_party = nullptr;
    std::uint32_t m_raid = 0;
    std::int32_t m_readyState = kUnset;
    bool m_flag = false;
    bool m_linkDead = false;
    bool m_voiceEnabled = false;
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};
