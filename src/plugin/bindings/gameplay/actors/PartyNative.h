// PartyNative: the native of the script class Party, the character's fellowship: its leader,
// members and assist targets. One state keeps its parties in the registry table "EntityCache"
// (weak values, keyed by the party's InstanceID printed "0x%016I64X"), so every player of the
// party hands out the same Party object while a script holds it. Members are pinned
// PartyMember natives, except the local player, who stands as a marker that scripts read as
// the state's LocalPlayer singleton.
//
// It listens, on the local player's entity, to the party notices (ECM_Game03): leader
// 0x100001F9, reset 0x100000E0, member added 0x100002F6, assist target removed 0x100002F7,
// member removed 0x1000005A, and a member's changed entry 0x10000212, after which a listed
// member that the game's scripts now call an assist target joins the assist targets. Events: "LeaderChanged", "MemberAdded", "MemberRemoved",
// "AssistTargetAdded", "AssistTargetRemoved" ({Player}). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/runtime/PluginClasses.h"

class PlayerNative;
class ScriptState;

class PartyNative final : public InstanceBoundObject, public ECM_Game03 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kParty;

    // The player entity's party in state: the cached one while its script object lives, else a
    // new one; null without entity, party or feature 202. The caller gets one reference and a pin.
    static PartyNative* LookUp(ScriptState* state, WorldEntity* entity);
    static RefString CacheKey(InstanceID party);

    explicit PartyNative(const GameplayPartyRecord& record);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kParty; }

    // Script methods.
    PlayerNative* GetLeader();
    std::int32_t GetMemberCount() const noexcept { return static_cast<std::int32_t>(m_members.size()); }
    std::int32_t GetAssistTargetCount() const noexcept { return static_cast<std::int32_t>(m_assistTargets.size()); }
    PlayerNative* GetMember(std::int32_t index);
    PlayerNative* GetAssistTarget(std::int32_t index);
    bool IsMember(PlayerNative* player) const;
    bool IsAssistTarget(PlayerNative* player) const;

    void Rebuild(const GameplayPartyRecord& record);
    void OnMemberAdded(InstanceID party, const GameplayPartyMemberRecord& member);
    void OnMemberRemoved(InstanceID member);
    void OnLeader(InstanceID member);
    void OnAssistTargetRemoved(InstanceID member);
    // A listed member (the local player matched by its id) not yet an assist target becomes
    // one and "AssistTargetAdded" fires; anything else changes nothing.
    void OnAssistTargetAdded(InstanceID member);
    void OnReset();

    void RecvNotice_100001F9(Entity*, std::uint64_t member) override { OnLeader(member); }
    void RecvNotice_100000E0(Entity*) override { OnReset(); }
    void RecvNotice_100002F6(Entity*, std::uint64_t party, NoticeObject* member) override;
    void RecvNotice_100002F7(Entity*, std::uint64_t member) override { OnAssistTargetRemoved(member); }
    void RecvNotice_1000005A(Entity*, std::uint64_t member) override { OnMemberRemoved(member); }
    void RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject* entry) override;

private:
    // A member entry: a party member (held) or the local-player marker, which a script reads
    // as the state's LocalPlayer singleton.
    struct Entry {
        PlayerNative* object = nullptr;
        bool localMarker = false;
    };

    ~PartyNative() override;
    Entry MakeEntry(const GameplayPartyMemberRecord& member);
    void ReleaseMembers();
    PlayerNative* Resolve(Entry& entry);
    static InstanceID EntryID(const Entry& entry);
    bool IsListedAssistTarget(InstanceID member) const;
    std::int32_t FindMember(InstanceID id) const;
    // A member without a script object in the party's state gets one first, so a handler always
    // sees the member itself (nil only when there is no member object).
    void FireWithPlayer(const RefString& name, PlayerNative* player) const;
    void SubscribeParty();
    void UnsubscribeParty();

    InstanceID m_leader = kInvalidEntityInstanceID;
    std::vector<Entry> m_members;
    // Members that are also assist targets, by their ids (the entries are the members').
    std::vector<InstanceID> m_assistTargets;
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};
