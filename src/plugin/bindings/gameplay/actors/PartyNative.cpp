/*
 * Maintains the member list, leader and assist targets of one party and hands its members to
 * scripts. LookUp finds or makes the party for an entity through a per-state cache, so scripts in
 * one state share a native while its script object lives. The list is built from a party record,
 * then adjusted by notices on the local player's entity. Members are owned natives, except the
 * local player, who is stored as a marker and resolved on request. Leader and assist targets are
 * kept as ids and looked up in the member list when asked for.
 */
#include "plugin/bindings/gameplay/actors/PartyNative.h"

#include <algorithm>

#include <lua.hpp>

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/actors/LocalPlayerNative.h"
#include "plugin/bindings/gameplay/actors/PartyMemberNative.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr const char* kCacheKey = "EntityCache";
constexpr const char* kWeakValuesKey = "__weakValuesMetaTable";
// SubscribeParty and UnsubscribeParty share this list, so what is subscribed is also what gets
// removed.
constexpr std::uint32_t kPartyNotices[] = {ECM_Game03::kId_100001F9, ECM_Game03::kId_100000E0, ECM_Game03::kId_100002F6,
                                           ECM_Game03::kId_100002F7, ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A};

// The state's cache table, made with its weak-values metatable when it is missing.
LuaRef PartyCache(ScriptState* state)
{
    LuaRef registry = state->GetRegistry();
    LuaRef cache = registry.Index(LuaValue(kCacheKey)).GetRef();
    if (cache.IsTable()) return cache;
    cache = state->NewTable();
    registry.Index(LuaValue(kCacheKey)).SetRef(cache);
    LuaRef weak = registry.Index(LuaValue(kWeakValuesKey)).GetRef();
    if (!weak.IsTable()) {
        weak = state->NewTable();
        weak.Index(LuaValue("__mode")).SetString("v");
        registry.Index(LuaValue(kWeakValuesKey)).SetRef(weak);
    }
    // Lua's weak values mode keeps the cache from holding its objects alive: once scripts and
    // natives drop a party, its entry can be collected.
    cache.SetMetatable(weak);
    return cache;
}

} // namespace

// The id is written as 16 zero-padded hex digits, so all 64 bits take part in the key. For
// example, 0x1A2B becomes "0x0000000000001A2B".
RefString PartyNative::CacheKey(InstanceID party)
{
    return RefString::FromFormat("0x%016I64X", static_cast<unsigned long long>(party));
}

// Null is returned without a state, an entity, the party feature or a party record. The cache is
// keyed by party id, not by the entity asked about, so two members of one party lead to the same
// native.
PartyNative* PartyNative::LookUp(ScriptState* state, WorldEntity* entity)
{
    if (state == nullptr || entity == nullptr || !IsPluginFeatureEnabled(kPartyFeature)) return nullptr;
    GameplayPartyRecord record;
    if (!GetGameplayQueries().QueryParty(entity, record)) return nullptr;
    const RefString key = CacheKey(record.party);
    LuaRef cache = PartyCache(state);
    const LuaRef cached = cache.Index(LuaValue(key)).GetRef();
    // A collected or foreign entry yields no native of this class, and a new party then replaces
    // it under the same key.
    if (auto* party = static_cast<PartyNative*>(GetNativeObjectOf(cached, kScriptClassKey))) {
        HoldNative(party);
        return party;
    }
    auto* party = new PartyNative(record);
    party->PinScriptObject();
    const LuaRef object = ScriptObjectOf(state, party);
    cache.Index(LuaValue(key)).SetRef(object);
    return party;
}

// Subscribing comes last, so notices find a complete list.
PartyNative::PartyNative(const GameplayPartyRecord& record)
{
    SetInstanceID(record.party);
    Rebuild(record);
    SubscribeParty();
}

PartyNative::~PartyNative()
{
    // Notices are stopped before the members go, so no handler runs on a list being taken apart.
    UnsubscribeParty();
    ReleaseMembers();
    SetInstanceID(kInvalidEntityInstanceID);
}

void PartyNative::SubscribeParty()
{
    // A remembered source means the subscription already exists; returning here prevents a second
    // one.
    if (m_noticeSource != nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    for (std::uint32_t id : kPartyNotices) ECM_Game03::SubscribeToSource(NoticeEntityOf(player), id, this);
    m_noticeSource = player;
    GetLocalPlayerID(m_noticeSourceId);
}

void PartyNative::UnsubscribeParty()
{
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource))
        for (std::uint32_t id : kPartyNotices) ECM_Game03::UnsubscribeFromSource(NoticeEntityOf(player), id, this);
    m_noticeSource = nullptr;
    m_noticeSourceId = kInvalidEntityInstanceID;
}

// The local player's id is fetched at each call, so a marker follows the current id with no copy
// to update. An entry with neither marker nor object gives the invalid id.
InstanceID PartyNative::EntryID(const Entry& entry)
{
    if (entry.localMarker) {
        InstanceID local = kInvalidEntityInstanceID;
        GetLocalPlayerID(local);
        return local;
    }
    return entry.object != nullptr ? entry.object->GetInstanceID() : kInvalidEntityInstanceID;
}

std::int32_t PartyNative::FindMember(InstanceID id) const
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (EntryID(m_members[i]) == id) return static_cast<std::int32_t>(i);
    return -1;
}

// There are three outcomes: a marker for the local player, a pinned native for another member, or
// an empty entry when the member feature is off. Callers must drop the empty one.
PartyNative::Entry PartyNative::MakeEntry(const GameplayPartyMemberRecord& member)
{
    Entry entry;
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    if (member.id == local) {
        entry.localMarker = true;
    } else if (IsPluginFeatureEnabled(kPartyMemberFeature)) {
        entry.object = new PartyMemberNative(this, member);
        entry.object->PinScriptObject();
    }
    return entry;
}

void PartyNative::ReleaseMembers()
{
    for (Entry& entry : m_members) {
        if (entry.object == nullptr) continue;
        // Unbinding comes before the release, after which the pointer may no longer be used. It
        // also cuts the member's pointer back to this party, since a script may still hold the
        // member.
        if (entry.object->GetClassKey() == plugin_class_keys::kPartyMember) entry.object->Unbind();
        ReleaseHeld(entry.object);
    }
    m_members.clear();
    m_assistTargets.clear();
    m_leader = kInvalidEntityInstanceID;
}

// The leader and assist targets are taken over only for members that were kept. With the member
// feature off and another player leading, just the local player is listed and m_leader stays
// invalid.
void PartyNative::Rebuild(const GameplayPartyRecord& record)
{
    ReleaseMembers();
    for (const GameplayPartyMemberRecord& member : record.members) {
        Entry entry = MakeEntry(member);
        if (entry.object == nullptr && !entry.localMarker) continue;
        m_members.push_back(entry);
        if (GetGameplayQueries().IsAssistTarget(member.id)) m_assistTargets.push_back(member.id);
        if (member.id == record.leader) m_leader = member.id;
    }
}

PlayerNative* PartyNative::Resolve(Entry& entry)
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return nullptr;
    // The local player stays a marker: the state's singleton outlives every party of the state,
    // and holding it from here would tie the two natives to each other for good.
    if (entry.localMarker) return LocalPlayerNative::GetInstance(state);
    // The call is made for its effect on the member's script object; the returned reference is not
    // needed.
    if (entry.object != nullptr) ScriptObjectOf(state, entry.object);
    return entry.object;
}

PlayerNative* PartyNative::GetLeader()
{
    const std::int32_t index = FindMember(m_leader);
    return index < 0 ? nullptr : Resolve(m_members[static_cast<std::size_t>(index)]);
}

// Script indexes start at 1: index 1 reads slot 0, while 0 and count + 1 give null.
PlayerNative* PartyNative::GetMember(std::int32_t index)
{
    if (index < 1 || index > GetMemberCount()) return nullptr;
    return Resolve(m_members[static_cast<std::size_t>(index - 1)]);
}

// The index counts assist targets, not members. The id found there is searched for in the member
// list to reach the entry.
PlayerNative* PartyNative::GetAssistTarget(std::int32_t index)
{
    if (index < 1 || index > GetAssistTargetCount()) return nullptr;
    const std::int32_t member = FindMember(m_assistTargets[static_cast<std::size_t>(index - 1)]);
    return member < 0 ? nullptr : Resolve(m_members[static_cast<std::size_t>(member)]);
}

bool PartyNative::IsMember(PlayerNative* player) const
{
    return player != nullptr && FindMember(player->GetInstanceID()) >= 0;
}

bool PartyNative::IsAssistTarget(PlayerNative* player) const
{
    if (player == nullptr) return false;
    for (InstanceID id : m_assistTargets)
        if (id == player->GetInstanceID()) return true;
    return false;
}

// The work captures the arguments by reference, so they must stay alive until it has run. A null
// player leaves "Player" as an empty reference.
void PartyNative::FireWithPlayer(const RefString& name, PlayerNative* player) const
{
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        LuaRef object;
        if (player != nullptr) object = ScriptObjectOf(GetScriptState(), player);
        args.Index(LuaValue("Player")).SetRef(object);
        FireScriptEvent(name, GetWeakSelf(), args);
    });
}

void PartyNative::RecvNotice_100002F6(Entity*, std::uint64_t party, NoticeObject* member)
{
    // The same notice tells a watch list of a name: only a notice for this party carries a
    // group entry to read.
    if (member != nullptr && party == GetInstanceID()) OnMemberAdded(party, PartyMemberOf(*GroupEntryOf(member)));
}

// A member already listed is ignored, so a repeated notice adds no duplicate and fires no event.
// The entry is in the list before "MemberAdded" fires, so a handler can find it.
void PartyNative::OnMemberAdded(InstanceID party, const GameplayPartyMemberRecord& member)
{
    if (party != GetInstanceID() || FindMember(member.id) >= 0) return;
    Entry entry = MakeEntry(member);
    if (entry.object == nullptr && !entry.localMarker) return;
    m_members.push_back(entry);
    static const RefString kEvent("MemberAdded");
    FireWithPlayer(kEvent, Resolve(entry));
}

void PartyNative::OnMemberRemoved(InstanceID member)
{
    const std::int32_t index = FindMember(member);
    if (index < 0) return;
    for (auto it = m_assistTargets.begin(); it != m_assistTargets.end(); ++it) {
        if (*it != member) continue;
        m_assistTargets.erase(it);
        // Erasing invalidates the iterator, so the loop has to end here.
        break;
    }
    // The entry is copied because the erase below would leave a reference pointing at the wrong
    // slot or past the end.
    Entry entry = m_members[static_cast<std::size_t>(index)];
    m_members.erase(m_members.begin() + index);
    static const RefString kRemoved("MemberRemoved"), kLeader("LeaderChanged");
    // The event goes out before Unbind, so the member still has its id and name when it is passed
    // along, though the list no longer contains it.
    FireWithPlayer(kRemoved, entry.localMarker ? Resolve(entry) : entry.object);
    if (entry.object != nullptr) {
        if (entry.object->GetClassKey() == plugin_class_keys::kPartyMember) entry.object->Unbind();
        ReleaseHeld(entry.object);
    }
    if (member == m_leader) {
        // The leader is cleared before the event, so a handler does not read the departed member's
        // id as leader.
        m_leader = kInvalidEntityInstanceID;
        FireEvent(kLeader);
    }
}

// An id outside the list is ignored. There is no comparison with the old leader, so naming the
// same one again fires the event again.
void PartyNative::OnLeader(InstanceID member)
{
    if (FindMember(member) < 0) return;
    m_leader = member;
    static const RefString kEvent("LeaderChanged");
    FireEvent(kEvent);
}

void PartyNative::RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject*)
{
    // The entry carries no assist mark of its own: the game's scripts say whether the member is
    // one now, as they do when the list is built.
    if (FindMember(member) < 0 || IsListedAssistTarget(member)) return;
    // This path can only add a target; dropping one is left to OnAssistTargetRemoved and
    // OnMemberRemoved.
    if (GetGameplayQueries().IsAssistTarget(member)) OnAssistTargetAdded(member);
}

bool PartyNative::IsListedAssistTarget(InstanceID member) const
{
    return std::find(m_assistTargets.begin(), m_assistTargets.end(), member) != m_assistTargets.end();
}

// The target must be a listed member and not yet marked, which keeps m_assistTargets free of
// duplicates here.
void PartyNative::OnAssistTargetAdded(InstanceID member)
{
    const std::int32_t index = FindMember(member);
    if (index < 0 || IsListedAssistTarget(member)) return;
    m_assistTargets.push_back(member);
    static const RefString kEvent("AssistTargetAdded");
    Entry& entry = m_members[static_cast<std::size_t>(index)];
    FireWithPlayer(kEvent, entry.localMarker ? Resolve(entry) : entry.object);
}

// The event fires only when the id was really in the target list; the member itself stays in the
// party.
void PartyNative::OnAssistTargetRemoved(InstanceID member)
{
    const std::int32_t index = FindMember(member);
    if (index < 0) return;
    for (auto it = m_assistTargets.begin(); it != m_assistTargets.end(); ++it) {
        if (*it != member) continue;
        m_assistTargets.erase(it);
        static const RefString kEvent("AssistTargetRemoved");
        Entry& entry = m_members[static_cast<std::size_t>(index)];
        FireWithPlayer(kEvent, entry.localMarker ? Resolve(entry) : entry.object);
        return;
    }
}

// The old members are released before the query, so a missing player or failed query leaves an
// empty party instead of a stale one. Rebuild releases again, which does nothing on the emptied
// lists.
void PartyNative::OnReset()
{
    GameplayPartyRecord record;
    ReleaseMembers();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && GetGameplayQueries().QueryParty(player, record)) Rebuild(record);
}
