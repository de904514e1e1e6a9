/*
 * Drives the script-facing player, party and attribute objects over a fake game world and checks
 * them by the string a Lua chunk returns. A test usually seeds entity properties or party records,
 * opens a script state with NewState, installs Lua handlers through Run, then changes a property
 * or sends a notice on the player's entity and runs a second chunk to read the result. Lua globals
 * such as me, p, m and log carry state between those chunks, so a name declared local would be
 * gone by the next Run. The party tests share three seeded members, and what is seeded before
 * NewState is the starting state the scripts see.
 */
#include "GameplayTestWorld.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/state/entities/EntityObjectTable.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Every seeded member gets class 194, so a class other than 194 read later must have come from a
// notice and not from this record.
GameplayPartyMemberRecord PartyMemberRecord(InstanceID id, const char16_t* name, std::int32_t level)
{
    GameplayPartyMemberRecord record;
    record.id = id;
    record.name.SetLiteral(RefWString(name), false);
    record.level = level;
    record.classValue = 194;
    return record;
}

// The game's group entry of a member, as the member notices carry it: the fellowship first, the
// member second (an id of its own, so a reader of the wrong one misses the member); the level in
// the first word, the class in the second (values apart, so a reader of the wrong word shows).
constexpr InstanceID kEntryFellowship = 0x0E000000000000F1ull;
// The defaults 7 and 194 equal what PartyTest seeds for kOtherID, so a default entry for that
// member carries no level or class change. Tests that expect a change pass or assign other values.
NamedLocation GroupEntry(InstanceID id, const char16_t* name, std::uint32_t level = 7, std::uint32_t classValue = 194)
{
    NamedLocation entry;
    entry.id1 = kEntryFellowship;
    entry.id2 = id;
    entry.name.SetLiteral(RefWString(name), false);
    entry.word1 = level;
    entry.word2 = classValue;
    return entry;
}

} // namespace

// Adds no setup: these tests start without the party that PartyTest seeds.
class LocalPlayerTest : public GameplayWorld {};

TEST_F(LocalPlayerTest, getInstanceAnswersOneObjectPerStateWithThePlayersValues)
{
    // Set before the state is opened, so these values are read as they stand and not through a
    // change event.
    gameuitest::GameUIEntityWorld::SetInt(player, kActorLevelProperty, 42);
    gameuitest::GameUIEntityWorld::SetBool(player, kInCombatProperty, true);
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() assert(me == G.LocalPlayer.GetInstance())\n"
                  "return me:GetName() .. ' ' .. me:GetLevel() .. ' ' .. tostring(me:IsInCombat()) .. ' ' ..\n"
                  "       tostring(me:IsLocalPlayer()) .. ' ' .. me:GetReadyState() .. ' ' .. tostring(me:IsLinkDead())"),
              "Tester 42 true true 0 false");
    EXPECT_EQ(Run("return tostring(me:IsA(G.Player)) .. tostring(me:IsA(G.Actor)) .. tostring(me:IsA(G.Entity))"),
              "truetruetrue");
    // The first state's pointer is used again after the second NewState, so opening another state
    // must leave the earlier one alive. The final comparison shows that the local player object
    // belongs to its state and is not shared across the process.
    ScriptState* first = current;
    NewState();
    EXPECT_EQ(Run("return tostring(G.LocalPlayer.GetInstance() ~= nil)"), "true");
    EXPECT_NE(LocalPlayerNative::GetInstance(first), LocalPlayerNative::GetInstance(current));
}

TEST_F(LocalPlayerTest, levelAndCombatChangesFireTheirEventsOnce)
{
    NewState();
    // InCombatChanged takes a table of two handlers that add 1 and 10, so the total tells which
    // ran: 11 is each once, 12 would be the first twice, 1 the second missed. The level handler
    // also requires the sender to be the same object as me and the argument table to be empty.
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() levels = 0 fights = 0\n"
                  "me.LevelChanged = function(sender, args) assert(sender == me and next(args) == nil) levels = levels + 1 end\n"
                  "me.InCombatChanged = {function() fights = fights + 1 end, function() fights = fights + 10 end}"),
              "");
    gameuitest::GameUIEntityWorld::SetInt(player, kActorLevelProperty, 2);
    gameuitest::GameUIEntityWorld::SetBool(player, kInCombatProperty, true);
    EXPECT_EQ(Run("return levels .. ' ' .. fights"), "1 11");
}

TEST_F(LocalPlayerTest, theAttributesFollowTheSideAndTheClassOfTheCharacter)
{
    // Class 194 is what selects WardenAttributes below. It is set before the script asks, because
    // the attribute object is chosen by class and then handed out again on later calls, as the
    // assert on a checks.
    gameuitest::GameUIEntityWorld::SetEnum(player, kPlayerClassProperty, 194);
    NewState();
    // The last two results are the negative cases: race attributes are plain Attributes and not
    // the side's type, and class attributes do not derive from Attributes.
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() a = me:GetAttributes() assert(a == me:GetAttributes())\n"
                  "c = me:GetClassAttributes() r = me:GetRaceAttributes()\n"
                  "return tostring(a:IsA(A.FreePeopleAttributes)) .. ' ' .. tostring(c:IsA(A.WardenAttributes)) .. ' ' ..\n"
                  "       tostring(c:IsA(G.ClassAttributes)) .. ' ' .. tostring(r:IsA(G.Attributes)) .. ' ' ..\n"
                  "       tostring(r:IsA(A.FreePeopleAttributes)) .. ' ' .. tostring(c:IsA(G.Attributes))"),
              "true true true true false false");
}

TEST_F(LocalPlayerTest, aStalkerGetsPlainAttributesAndAMonsterPlayerItsOwn)
{
    // With class 126 the class attributes fall back to the plain Attributes type, so a script
    // cannot count on GetClassAttributes returning a ClassAttributes.
    gameuitest::GameUIEntityWorld::SetEnum(player, kPlayerClassProperty, 126);
    NewState();
    EXPECT_EQ(Run("c = G.LocalPlayer.GetInstance():GetClassAttributes()\n"
                  "return tostring(c:IsA(G.Attributes)) .. ' ' .. tostring(c:IsA(G.ClassAttributes))"),
              "true false");
    // The local player is replaced before the next NewState, so the new state's GetInstance binds
    // to the monster. The alignment 2 and the monster attributes then follow from that entity
    // alone, as no property is set on it here.
    WorldEntity* monster = entities.Make(kMonsterID);
    entities.SetLocalPlayer(monster);
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() return me:GetAlignment() .. ' ' ..\n"
                  "tostring(me:GetAttributes():IsA(A.MonsterPlayerAttributes))"),
              "2 true");
}

TEST_F(LocalPlayerTest, aRebindingReleasesTheCachedAttributes)
{
    NewState();
    LocalPlayerNative* local = LocalPlayerNative::GetInstance(current);
    ASSERT_NE(local, nullptr);
    AttributesNative* first = local->GetAttributes();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(local->GetAttributes(), first);
    // The entity has to exist before the rebinding, so that the new id resolves to something when
    // the attributes are built again.
    entities.Make(kOtherID);
    local->SetInstanceID(kOtherID);
    AttributesNative* second = local->GetAttributes();
    EXPECT_NE(second, nullptr);
    // The new object is recognised by its instance id and not by comparing pointers: once the
    // first object is released its address may be reused, so an equal address would prove nothing.
    // For the same reason first is not dereferenced after SetInstanceID.
    EXPECT_EQ(second->GetInstanceID(), kOtherID);
}

class PartyTest : public GameplayWorld {
protected:
    // Runs before the test body and so before NewState, which lets a test still alter queries or
    // features first. The member order fixes the script indexes: 1 is the local player and leader,
    // 2 is Other, 3 is Third. Their levels 5, 7 and 9 differ, so reading the wrong member shows.
    PartyTest()
    {
        other = entities.Make(kOtherID);
        third = entities.Make(kThirdID);
        queries.hasParty = true;
        queries.party.party = kPartyID;
        queries.party.leader = kPlayerID;
        queries.party.members = {PartyMemberRecord(kPlayerID, u"Tester", 5), PartyMemberRecord(kOtherID, u"Other", 7),
                                 PartyMemberRecord(kThirdID, u"Third", 9)};
    }
    WorldEntity* other = nullptr;
    WorldEntity* third = nullptr;
};

TEST_F(PartyTest, theMembersAndTheLocalPlayerShareOneParty)
{
    NewState();
    // Member indexes start at 1, so 0 and 4 lie just outside the three members and give nil.
    // Member 1 is the very object GetInstance returns, which is what lets scripts compare players
    // with ==.
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() p = me:GetParty()\n"
                  "assert(p:GetMember(1) == me and p:GetLeader() == me and p:IsMember(me))\n"
                  "second = p:GetMember(2) assert(second:GetParty() == p and p:GetMember(3):GetParty() == p)\n"
                  "assert(p:GetMember(0) == nil and p:GetMember(4) == nil and not p:IsMember(nil))\n"
                  "return p:GetMemberCount() .. ' ' .. second:GetName() .. ' ' .. second:GetLevel() .. ' ' ..\n"
                  "       second:GetClass() .. ' ' .. tostring(second:IsA(G.PartyMember))"),
              "3 Other 7 194 true");
}

TEST_F(PartyTest, theCacheHandsOutTheSamePartyWhileAScriptHoldsIt)
{
    NewState();
    // Each LookUp hands out a hold that the test must give back, hence two ReleaseHeld calls at
    // the end although both pointers are equal.
    PartyNative* first = PartyNative::LookUp(current, player);
    ASSERT_NE(first, nullptr);
    PartyNative* second = PartyNative::LookUp(current, other);
    EXPECT_EQ(first, second);
    // Its script object sits in the weak cache under the printed id.
    EXPECT_EQ(Run("return tostring(debug == nil)"), "true");
    // The registry is out of reach for a script, so the cache is read through the C API. Both
    // lua_getfield calls push one value, and popping 2 leaves the state's stack as it was found.
    lua_State* L = current->GetLuaState();
    lua_getfield(L, LUA_REGISTRYINDEX, "EntityCache");
    lua_getfield(L, -1, PartyNative::CacheKey(kPartyID).CStr());
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 2);
    // The key keeps its leading zero and all sixteen digits; another spelling of the same id would
    // miss the cached object.
    EXPECT_STREQ(PartyNative::CacheKey(kPartyID).CStr(), "0x0B00000000000777");
    ReleaseHeld(first);
    ReleaseHeld(second);
}

TEST_F(PartyTest, memberNoticesAddRemoveAndMoveTheLeader)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() p = me:GetParty() log = {}\n"
                  "p.MemberAdded = function(s, a) log[#log + 1] = 'added ' .. a.Player:GetName() end\n"
                  "p.MemberRemoved = function(s, a) log[#log + 1] = 'removed ' .. tostring(a.Player and a.Player:GetName()) end\n"
                  "p.LeaderChanged = function(s, a) log[#log + 1] = 'leader ' .. tostring(s:GetLeader() and s:GetLeader():GetName()) end"),
              "");
    PartyNative* party = PartyNative::LookUp(current, player);
    ASSERT_NE(party, nullptr);
    // No entity is made for this id, so the name in 'added Fourth' can only come from the notice's
    // entry.
    const InstanceID fourth = 0x0200000000000009;
    NamedLocation record = GroupEntry(fourth, u"Fourth");
    ECM_Game03::SendNoticeToSource_100002F6(NoticeEntityOf(player), kPartyID, &record);
    ECM_Game03::SendNoticeToSource_100002F6(NoticeEntityOf(player), kPartyID, &record); // listed already
    // The watch list's use of the notice (an entity and its name) is no member of this party.
    StringInfo watchedName;
    watchedName.SetLiteral(RefWString(u"Watched"), false);
    ECM_Game03::SendNoticeToSource_100002F6(NoticeEntityOf(player), kNpcID, &watchedName);
    // Other is made leader first so that its removal next has two effects: 'removed Other' and
    // then 'leader nil'. The party is left without a leader; no other member is promoted.
    ECM_Game03::SendNoticeToSource_100001F9(NoticeEntityOf(player), kOtherID);
    ECM_Game03::SendNoticeToSource_1000005A(NoticeEntityOf(player), kOtherID);
    ECM_Game03::SendNoticeToSource_1000005A(NoticeEntityOf(player), 0x0200000000000055); // no member
    // The count is 3 seeded + 1 added - 1 removed = 3. The repeated entry, the watched name and
    // the unknown id leave neither a log line nor a change in the count.
    EXPECT_EQ(Run("return table.concat(log, ', ') .. ' / ' .. p:GetMemberCount() .. ' ' .. tostring(p:GetLeader())"),
              "added Fourth, leader Other, removed Other, leader nil / 3 nil");
    ReleaseHeld(party);
}

TEST_F(PartyTest, theReadyStateFollowsOtherMembersNoticesAndItsReset)
{
    NewState();
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty() m = p:GetMember(2) n = 0\n"
                  "m.ReadyStateChanged = function() n = n + 1 end"),
              "");
    // A notice naming the member itself leaves its state; another member's sets it.
    ECM_Game03::SendNoticeToSource_1000023B(NoticeEntityOf(player), kOtherID, true);
    EXPECT_EQ(Run("return m:GetReadyState() .. ' ' .. n"), "0 0");
    // Sent twice to show that only a real change fires: the state goes from 0 to 2 on the first
    // and n stays 1 after the second. The reset below is a change too, so n ends at 2.
    ECM_Game03::SendNoticeToSource_1000023B(NoticeEntityOf(player), kThirdID, false);
    ECM_Game03::SendNoticeToSource_1000023B(NoticeEntityOf(player), kThirdID, false);
    EXPECT_EQ(Run("return m:GetReadyState() .. ' ' .. n"), "2 1");
    ECM_Game03::SendNoticeToSource_1000023A(NoticeEntityOf(player));
    EXPECT_EQ(Run("return m:GetReadyState() .. ' ' .. n"), "0 2");
}

// A member starts without a raid, and its raid change reaches the script's "RaidChanged" handler
// like the other change events of a player.
TEST_F(PartyTest, aMembersRaidChangeReachesItsRaidChangedHandler)
{
    NewState();
    EXPECT_EQ(Run("m = G.LocalPlayer.GetInstance():GetParty():GetMember(2) n = 0\n"
                  "m.RaidChanged = function(sender) if sender == m then n = n + 1 end end"),
              "");
    // Reads m from the Lua globals, so the chunk above must not declare it local. The lookup asks
    // for the kPartyMember class key, which is what makes the static_cast valid; the null check
    // catches a failed lookup.
    auto* member = static_cast<PartyMemberNative*>(
        GetNativeObjectOf(current->GetGlobals().Index(LuaValue("m")).GetRef(), plugin_class_keys::kPartyMember));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->GetRaid(), 0u);
    // Fired directly on the native object, so this covers the way from the event to the script's
    // handler and not what would set a raid.
    member->FireRaidChanged();
    EXPECT_EQ(Run("return n"), "1");
}

// The changed entry renames the member on a real change and gives it its class; the level it
// does not carry stays, and another member's entry changes nothing.
TEST_F(PartyTest, aMembersChangedEntryTakesItsNameAndLevelOnRealChangesAndItsClass)
{
    NewState();
    EXPECT_EQ(Run("m = G.LocalPlayer.GetInstance():GetParty():GetMember(2) log = {}\n"
                  "m.NameChanged = function() log[#log + 1] = 'name' end\n"
                  "m.LevelChanged = function() log[#log + 1] = 'level' end\n"
                  "return m:GetLevel()"),
              "7");
    // "OTHER" differs from the seeded "Other" in case only, and the level is still 7, so this
    // entry logs nothing while its class 23 is taken. The single 'name' and 'level' in the result
    // come from the next entry, with "Renamed" and 8.
    NamedLocation record = GroupEntry(kOtherID, u"OTHER", 7, 23);
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record);
    record.name.SetLiteral(RefWString(u"Renamed"), false);
    record.word1 = 8;
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record);
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record); // nothing new
    // The notice is addressed to kOtherID but the entry's own id2 is kThirdID. The mismatch makes
    // the member ignore it, so level 40 and class 41 must not show up in the result.
    NamedLocation stranger = GroupEntry(kThirdID, u"Stranger", 40, 41);
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &stranger);
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' ' .. m:GetName() .. ' ' .. m:GetLevel() .. ' ' .. m:GetClass()"),
              "name level Renamed 8 23");
}

// A member who joins is shown with the level and class of its entry from the start.
TEST_F(PartyTest, aMemberAddedByItsEntryHasTheEntrysLevelAndClass)
{
    NewState();
    // The handler keeps the player in a global, so the object is still there to be read after the
    // notice has returned.
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty()\n"
                  "p.MemberAdded = function(s, a) added = a.Player end"),
              "");
    PartyNative* party = PartyNative::LookUp(current, player);
    ASSERT_NE(party, nullptr);
    // Level 31 and class 126 differ from the seeded members' values, and the id has no entity, so
    // the numbers read back must be the entry's.
    NamedLocation record = GroupEntry(0x020000000000000Aull, u"Joiner", 31, 126);
    ECM_Game03::SendNoticeToSource_100002F6(NoticeEntityOf(player), kPartyID, &record);
    EXPECT_EQ(Run("return added:GetName() .. ' ' .. added:GetLevel() .. ' ' .. added:GetClass()"), "Joiner 31 126");
    ReleaseHeld(party);
}

TEST_F(PartyTest, withoutAPartyOrItsFeatureThePlayerHasNone)
{
    // queries.hasParty is still true here, so the nil comes from the feature alone. The zero query
    // count shows that the feature is checked before the game is asked for a party.
    features.Disallow(202);
    NewState();
    EXPECT_EQ(Run("return tostring(G.LocalPlayer.GetInstance():GetParty())"), "nil");
    EXPECT_EQ(queries.partyQueries, 0);
}

TEST_F(PartyTest, aRemovedMemberIsUnboundWithItsEventsFiredOnceEach)
{
    NewState();
    // The global m keeps the script object alive past the removal, so its state after unbinding
    // can be read.
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty() m = p:GetMember(2) log = {}\n"
                  "for _, e in ipairs({'NameChanged', 'LevelChanged', 'IsLinkDeadChanged', 'IsVoiceEnabledChanged'}) do\n"
                  "m[e] = function() log[#log + 1] = e end end\n"
                  "p.MemberRemoved = function(s, a) log[#log + 1] = 'removed ' .. tostring(a.Player == m) end"),
              "");
    GameplayEffectRecord effect;
    effect.id = 9;
    effect.valid = true;
    auto* member = static_cast<PartyMemberNative*>(
        GetNativeObjectOf(current->GetGlobals().Index(LuaValue("m")).GetRef(), plugin_class_keys::kPartyMember));
    ASSERT_NE(member, nullptr);
    // Gives the unbinding something to clear: the effect count must go from 1 to 0 once the member
    // is removed.
    member->GetEffects()->AddEffect(effect);
    EXPECT_EQ(Run("return m:GetEffects():GetCount()"), "1");
    ECM_Game03::SendNoticeToSource_1000005A(NoticeEntityOf(player), kOtherID);
    // MemberRemoved comes first and still passes the same object as m; the four change events
    // follow once each. The name is then empty, which is why two spaces stand before the level 0
    // in the expected text.
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' / ' .. m:GetName() .. ' ' .. m:GetLevel() .. ' ' .. m:GetEffects():GetCount()"),
              "removed true NameChanged LevelChanged IsLinkDeadChanged IsVoiceEnabledChanged /  0 0");
}

TEST_F(PartyTest, assistTargetAndPetNoticesOfTheMembers)
{
    // Seeded before the state opens, so Third is an assist target from the start and no
    // AssistTargetAdded is involved.
    queries.assistTargets = {kThirdID};
    NewState();
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty() m = p:GetMember(2) log = {}\n"
                  "p.AssistTargetRemoved = function(s, a) log[#log + 1] = 'assist ' .. a.Player:GetName() end\n"
                  "m.PetChanged = function() log[#log + 1] = 'pet' end\n"
                  "return p:GetAssistTargetCount() .. ' ' .. tostring(p:IsAssistTarget(p:GetMember(3))) .. ' ' ..\n"
                  "       tostring(p:IsAssistTarget(m)) .. ' ' .. p:GetAssistTarget(1):GetName()"),
              "1 true false Third");
    ECM_Game03::SendNoticeToSource_100002F7(NoticeEntityOf(player), kThirdID);
    ECM_Game03::SendNoticeToSource_100002F7(NoticeEntityOf(player), kThirdID); // no longer one
    // The pet notices name the owner by an entry, and its id2 picks the member whose PetChanged
    // fires.
    NamedLocation owner = GroupEntry(kOtherID, u"Other");
    ECM_Game03::SendNoticeToSource_100000CC(NoticeEntityOf(player), &owner, kNpcID, 0); // flag bit 0 clear
    ECM_Game03::SendNoticeToSource_100000CC(NoticeEntityOf(player), &owner, kNpcID, 1);
    ECM_Game03::SendNoticeToSource_100000FE(NoticeEntityOf(player), &owner, kThirdID); // not its pet
    ECM_Game03::SendNoticeToSource_100000FE(NoticeEntityOf(player), &owner, kNpcID);
    // Of the four pet notices two count: the one that sets bit 0 and the one that removes that
    // same object. Together with the single assist removal this gives 'assist Third pet pet'.
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' / ' .. p:GetAssistTargetCount()"), "assist Third pet pet / 0");
}

// The game state's table of owned objects learns the pets from the local player's notices after
// login; the program's member-pet query reads the first object with the pet flag. A second login
// forgets the last world's objects.
TEST_F(PartyTest, theMembersPetComesFromTheObjectsTheGameStateKeepsForIt)
{
    // Declared before the table, so it exists while the table is built and, as locals are
    // destroyed in reverse order, until the table is gone.
    TestGlobalNoticeSource global;
    EntityObjectTable table;
    ASSERT_EQ(FindEntityObjectTable(), &table);
    ECM_Session::SendNotice_LoginFinished();
    Entity* source = NoticeEntityOf(player);
    NamedLocation owner = GroupEntry(kOtherID, u"Other");
    constexpr InstanceID kMount = 0x0300000000000007, kPet = 0x0300000000000008;
    ECM_Game03::SendNoticeToSource_100000CC(source, &owner, kMount, 0x100); // not a pet
    ECM_Game03::SendNoticeToSource_100000CC(source, &owner, kPet, 0x1);
    ECM_Game03::SendNoticeToSource_100000CC(source, nullptr, kNpcID, 0x1); // no owner
    // The table keeps every owned object, pet or not: kMount with flags 0x100 and kPet with 0x1
    // make 2. The object sent without an owner is not counted.
    EXPECT_EQ(table.CountOf(kOtherID), 2u);

    // The call returns the fixture's fake, which must be put back below. The checks in between are
    // EXPECT and not ASSERT, because an ASSERT that fails returns at once and would skip the
    // restore.
    GameplayQueries* fake = SetGameplayQueries(nullptr); // the program's own queries
    EXPECT_EQ(GetGameplayQueries().FindMemberPet(kOtherID), kPet);
    EXPECT_EQ(GetGameplayQueries().FindMemberPet(kThirdID), kInvalidEntityInstanceID);
    // An object already in the table takes the new flags. Before this, kMount was passed over for
    // lacking bit 0 and kPet was found; with kPet removed, kMount is the one left to find.
    ECM_Game03::SendNoticeToSource_100000CC(source, &owner, kMount, 0x1); // the mount became one too
    ECM_Game03::SendNoticeToSource_100000FE(source, &owner, kPet);
    EXPECT_EQ(GetGameplayQueries().FindMemberPet(kOtherID), kMount);
    SetGameplayQueries(fake);

    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(table.CountOf(kOtherID), 0u);
    // Removing an object the table has already forgotten must be harmless, and the lookup then
    // gives the invalid id.
    ECM_Game03::SendNoticeToSource_100000FE(source, &owner, kMount); // nothing to remove
    EXPECT_EQ(table.FirstWithFlags(kOtherID, EntityObjectTable::kPetFlag), kInvalidEntityInstanceID);
}

// A member whose changed entry the game's scripts now call an assist target joins the assist
// targets once, the local player too; a member they do not call one, or a stranger, does not.
TEST_F(PartyTest, aMembersChangedEntryThatMakesItAnAssistTargetAddsIt)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() p = me:GetParty() m = p:GetMember(2) log = {}\n"
                  "p.AssistTargetAdded = function(s, a) log[#log + 1] = tostring(a.Player == me and 'me' or a.Player:GetName()) end\n"
                  "return p:GetAssistTargetCount()"),
              "0");
    NamedLocation record = GroupEntry(kOtherID, u"Other");
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record); // not an assist target
    // Changing the list alone adds nobody: the party asks about a member when that member's
    // changed entry arrives. The third id is on the list but not in the party, which tests that
    // membership is required as well.
    queries.assistTargets = {kOtherID, kPlayerID, 0x0200000000000055};
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record);
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record); // listed already
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), 0x0200000000000055, &record); // no member
    NamedLocation mine = GroupEntry(kPlayerID, u"Tester");
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kPlayerID, &mine);
    // Targets are kept in the order they were added, so Other is 1 and the local player 2. The
    // handler logs 'me' only if the event carries the same object as GetInstance.
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' / ' .. p:GetAssistTargetCount() .. ' ' ..\n"
                  "tostring(p:IsAssistTarget(m)) .. ' ' .. tostring(p:GetAssistTarget(2) == me)"),
              "Other me / 2 true true");
    // Removed, it may be added again.
    ECM_Game03::SendNoticeToSource_100002F7(NoticeEntityOf(player), kOtherID);
    // The log gains a second 'Other' while the count returns to 2. The removal itself leaves no
    // line, as this script sets no AssistTargetRemoved handler.
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kOtherID, &record);
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' / ' .. p:GetAssistTargetCount()"), "Other me Other / 2");
}

// A member no script has asked for, or whose script object was collected, still reaches the
// party's member events as itself: each event gives it a script object first.
TEST_F(PartyTest, aMemberEventGivesTheMemberAScriptObjectWhenItHasNone)
{
    queries.assistTargets = {kThirdID, kOtherID};
    NewState();
    // One handler serves three events and writes 'nil' when the player is missing, so a lost
    // object shows in the log. The second collectgarbage is there because Lua frees an object with
    // a finalizer only in the cycle after the one that finalizes it.
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty() log = {}\n"
                  "local function heard(s, a) log[#log + 1] = a.Player ~= nil and a.Player:GetName() or 'nil' end\n"
                  "p.AssistTargetAdded, p.AssistTargetRemoved, p.MemberRemoved = heard, heard, heard\n"
                  "local held = p:GetMember(2) held = nil collectgarbage() collectgarbage()\n"
                  "return p:GetAssistTargetCount()"),
              "2");
    NamedLocation record = GroupEntry(kThirdID, u"Third");
    // Third was never handed to a script; Other was, and its object has been collected.
    ECM_Game03::SendNoticeToSource_100002F7(NoticeEntityOf(player), kThirdID);
    ECM_Game03::SendNoticeToSource_10000212(NoticeEntityOf(player), kThirdID, &record);
    ECM_Game03::SendNoticeToSource_100002F7(NoticeEntityOf(player), kOtherID);
    // Other was taken off the assist targets just before, so this removal adds only the
    // MemberRemoved line. The four notices thus give four names in order.
    ECM_Game03::SendNoticeToSource_1000005A(NoticeEntityOf(player), kOtherID);
    EXPECT_EQ(Run("return table.concat(log, ' ')"), "Third Third Other Other");
}

TEST_F(PartyTest, argumentsOfTheWrongKindReadAsNothingAndAWrongSelfRaises)
{
    NewState();
    // 0 / 0 is NaN and 1e300 is beyond any integer index; converting either to an integer in C++
    // is undefined, so they have to be refused before the conversion. Bad arguments give nil or
    // false and raise no error.
    EXPECT_EQ(Run("p = G.LocalPlayer.GetInstance():GetParty()\n"
                  "return tostring(p:GetMember('two')) .. ' ' .. tostring(p:GetMember(0 / 0)) .. ' ' ..\n"
                  "       tostring(p:GetMember(1e300)) .. ' ' .. tostring(p:IsMember(42)) .. ' ' .. tostring(p:IsMember({}))"),
              "nil nil nil false false");
    // Calling with a dot passes self by hand, here a table with no native object behind it. Run
    // returns the error text as its result, so the test searches that string.
    EXPECT_NE(Run("return p.GetMemberCount({})").find("Invaild member function call."), std::string::npos);
    // A local player is no party.
    EXPECT_NE(Run("return p.GetMember(G.LocalPlayer.GetInstance(), 1)").find("Invaild member function call."), std::string::npos);
}
