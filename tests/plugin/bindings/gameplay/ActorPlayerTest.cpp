/*
 * Checks the script objects for actors and the local player against a made-up game world. A test
 * changes an entity, a query answer or a cached record, sends the matching notice, and then runs a
 * short script that reads the values and counts the events fired. Most tests therefore create the
 * script state first, then the object, then install handlers, and only then send notices. The last
 * test covers the target tracker, which learns targets from the player's notices.
 */
#include "GameplayTestWorld.h"

#include <bit>
#include <functional>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/VoiceNotices.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Builds a vitals record as the cache receives it: each float is stored by its bit pattern in the
// next word, from the front. In the morale records the first value is the current one and the
// second the maximum. The caller must not pass more values than there are words.
ScriptEntityPoint VitalsRecord(InstanceID id, std::uint32_t kind, std::initializer_list<float> values)
{
    ScriptEntityPoint record;
    std::size_t i = 0;
    for (float value : values) record.words[i++] = std::bit_cast<std::uint32_t>(value);
    record.id = id;
    record.last = kind;
    return record;
}

constexpr PropertyID kTypeFlags = 294;

} // namespace

// Adds a second entity and bound actors to the gameplay world. The fixture keeps a reference to
// each actor and releases it in its destructor, which runs before that of the base class, so the
// world is still there.
class ActorTest : public GameplayWorld {
protected:
    ActorTest() { other = entities.Make(kOtherID); }
    // The actor's script object as the global a.
    ActorNative* MakeActor(InstanceID id)
    {
        // Needs a script state, so NewState must come first. A second call replaces the global a,
        // while the earlier actor lives on through the fixture's reference.
        auto* actor = new ActorNative(id);
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, actor).Push(L);
        lua_setglobal(L, "a");
        m_actors.push_back(actor);
        return actor;
    }
    ~ActorTest() override
    {
        for (ActorNative* actor : m_actors) actor->Release();
    }
    WorldEntity* other = nullptr;

private:
    std::vector<ActorNative*> m_actors;
};

TEST_F(ActorTest, theLevelIsTheEntitysOrOneWithoutItAndZeroWithoutAnEntity)
{
    NewState();
    MakeActor(kOtherID);
    EXPECT_EQ(Run("return a:GetLevel()"), "1");
    // The actor already exists, so the new level shows that GetLevel reads the entity at the time
    // of the call.
    gameuitest::GameUIEntityWorld::SetInt(other, kActorLevelProperty, 17);
    EXPECT_EQ(Run("return a:GetLevel()"), "17");
    MakeActor(kInvalidEntityInstanceID);
    EXPECT_EQ(Run("return a:GetLevel()"), "0");
}

TEST_F(ActorTest, vitalsNoticesOfTheBoundActorFireEachChangedValueOnce)
{
    EntityPointCache cache;
    NewState();
    MakeActor(kOtherID);
    // Each handler logs its own event's name, so the log shows both which events fired and in what
    // order.
    EXPECT_EQ(Run("log = {} for _, name in ipairs({'MoraleChanged', 'MaxMoraleChanged', 'PowerChanged'}) do\n"
                  "a[name] = function() log[#log + 1] = name end end"),
              "");
    // Morale goes from 0 to 50 and its maximum from 0 to 100, so this one record fires two events.
    ScriptEntityPoint morale = VitalsRecord(kOtherID, ActorNative::kMoraleKind, {50.0f, 100.0f, 100.0f, 0.0f, 0.0f});
    cache.RecvNotice_10000242(&morale);
    cache.RecvNotice_10000242(&morale); // the same values again: nothing
    ScriptEntityPoint elsewhere = VitalsRecord(kThirdID, ActorNative::kMoraleKind, {1.0f, 2.0f, 0.0f, 0.0f, 0.0f});
    cache.RecvNotice_10000242(&elsewhere); // another actor's
    ScriptEntityPoint power = VitalsRecord(kOtherID, ActorNative::kPowerKind, {30.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    cache.RecvNotice_10000242(&power);
    EXPECT_EQ(Run("return table.concat(log, ' ') .. ' ' .. a:GetMorale() .. '/' .. a:GetMaxMorale() .. ' ' .. a:GetPower()"),
              "MoraleChanged MaxMoraleChanged PowerChanged 50/100 30");
    // A new actor takes the cached values at once.
    MakeActor(kOtherID);
    EXPECT_EQ(Run("return a:GetMorale() .. ' ' .. a:GetPower()"), "50 30");
}

TEST_F(ActorTest, unbindingAnActorFiresTheEventsOfItsNonZeroVitalsOnce)
{
    EntityPointCache cache;
    // The cache is filled before the actor exists, so the actor starts with morale 5 and maximum
    // 9, and no handler has seen those values arrive.
    ScriptEntityPoint morale = VitalsRecord(kOtherID, ActorNative::kMoraleKind, {5.0f, 9.0f, 0.0f, 0.0f, 0.0f});
    cache.RecvNotice_10000242(&morale);
    NewState();
    ActorNative* actor = MakeActor(kOtherID);
    // Both events share one handler, so n is the sum of the two.
    EXPECT_EQ(Run("n = 0 a.MoraleChanged = function() n = n + 1 end a.MaxMoraleChanged = a.MoraleChanged"), "");
    actor->Unbind();
    // Both values drop to zero, which gives one event each. Refreshing after the unbinding must
    // not add to the two.
    actor->RefreshVitals();
    EXPECT_EQ(Run("return n .. ' ' .. a:GetMorale()"), "2 0");
}

TEST_F(ActorTest, theTargetIsTheActorItselfAnActorOrAnEntity)
{
    NewState();
    ActorNative* actor = MakeActor(kOtherID);
    EXPECT_EQ(Run("return tostring(a:GetTarget())"), "nil");
    GetTargetTracker()->RecordTarget(kOtherID, kOtherID);
    EXPECT_EQ(Run("return tostring(a:GetTarget() == a)"), "true");
    WorldEntity* npc = entities.Make(kNpcID);
    GetTargetTracker()->RecordTarget(kOtherID, kNpcID);
    // Without type flags the target is a plain Entity object and not an Actor.
    EXPECT_EQ(Run("t = a:GetTarget() return tostring(t:IsA(G.Entity)) .. ' ' .. tostring(t:IsA(G.Actor))"), "true false");
    gameuitest::GameUIEntityWorld::SetEnum(npc, kTypeFlags, 0xF);
    // The id is the same, but the entity now counts as an actor, so the held object is replaced by
    // one of the other type; t still refers to the old one.
    EXPECT_EQ(Run("u = a:GetTarget() return tostring(u:IsA(G.Actor)) .. ' ' .. tostring(u ~= t)"), "true true");
    // The deferred update after a target notice releases the held target and fires once.
    EXPECT_EQ(Run("n = 0 a.TargetChanged = function() n = n + 1 end"), "");
    // The notice only asks for an update; the event waits for OnUpdateRequest, which also clears
    // the request.
    ECM_Game02::SendNoticeToSource_10000113(NoticeEntityOf(player), kOtherID);
    EXPECT_TRUE(actor->IsUpdateRequested());
    actor->OnUpdateRequest(kGameplayUpdateKind, 0);
    EXPECT_EQ(Run("return n"), "1");
    EXPECT_FALSE(actor->IsUpdateRequested());
    // Takes the recorded target back, since the tracker is reached through a global function and
    // not owned by this test.
    GetTargetTracker()->RecordTarget(kOtherID, kInvalidEntityInstanceID);
}

TEST_F(ActorTest, aNoticeForAnotherActorRequestsNoUpdate)
{
    NewState();
    ActorNative* actor = MakeActor(kOtherID);
    // Both notices come from the player's entity; the id in the first argument says whose target
    // changed, and it decides whether this actor reacts.
    ECM_Game56::SendNoticeToSource_10000234(NoticeEntityOf(player), kThirdID, 0, nullptr, 0);
    EXPECT_FALSE(actor->IsUpdateRequested());
    ECM_Game56::SendNoticeToSource_10000233(NoticeEntityOf(player), kOtherID, 0, nullptr, 0);
    EXPECT_TRUE(actor->IsUpdateRequested());
}

TEST_F(ActorTest, thePlayersRaceClassAndSide)
{
    gameuitest::GameUIEntityWorld::SetEnum(player, kPlayerRaceProperty, 23);
    gameuitest::GameUIEntityWorld::SetEnum(player, kPlayerClassProperty, 194);
    NewState();
    // Race and class come back as they were set, while the side is read without this test setting
    // a property for it.
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() return me:GetRace() .. ' ' .. me:GetClass() .. ' ' .. me:GetAlignment()"),
              "23 194 1");
}

TEST_F(ActorTest, aPetChangeDropsThePetObjectAndFiresOnce)
{
    NewState();
    LocalPlayerNative* local = LocalPlayerNative::GetInstance(current);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() n = 0 me.PetChanged = function() n = n + 1 end\n"
                  "return tostring(me:GetPet())"),
              "nil");
    local->SetPetID(kNpcID);
    // Setting the same pet again must not fire a second event.
    local->SetPetID(kNpcID);
    // Asking twice must return the same object, so that scripts can compare pets with ==.
    EXPECT_EQ(Run("pet = me:GetPet() assert(pet == me:GetPet() and pet:IsA(G.Actor)) return n"), "1");
    local->OnPetRemoved(kThirdID); // not the pet
    local->OnPetRemoved(kNpcID);
    EXPECT_EQ(Run("return n .. ' ' .. tostring(me:GetPet())"), "2 nil");
}

TEST_F(ActorTest, aPartyNoticeWithAnUnchangedPartyFiresNothing)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() n = 0 me.PartyChanged = function() n = n + 1 end"), "");
    Entity* source = NoticeEntityOf(player);
    ECM_Game03::SendNoticeToSource_100000E0(source);
    // There was no party before and there is none now, so rereading it finds no change.
    EXPECT_EQ(Run("return n"), "0");
    queries.hasParty = true;
    queries.party.party = kPartyID;
    ECM_Game03::SendNoticeToSource_100000E0(source);
    EXPECT_EQ(Run("p = me:GetParty() return n .. ' ' .. tostring(p ~= nil)"), "1 true");
    ECM_Game03::SendNoticeToSource_100000E0(source);
    // The same party keeps its script object, so a reference held by a script stays valid for
    // comparison.
    EXPECT_EQ(Run("return n .. ' ' .. tostring(me:GetParty() == p)"), "1 true");
    // A voice notice is no party notice.
    queries.hasParty = false;
    FireTalkingNotice(1, RefWString(u"Tester"), true);
    // The query already says there is no party, so an object that reread its party on the voice
    // notice would show nil here. The change appears only with the party notice that follows.
    EXPECT_EQ(Run("return n .. ' ' .. tostring(me:GetParty() == p)"), "1 true");
    ECM_Game03::SendNoticeToSource_100000E0(source);
    EXPECT_EQ(Run("return n .. ' ' .. tostring(me:GetParty())"), "2 nil");
}

TEST_F(ActorTest, theLocalPlayersPartyListNoticesRereadItsPartyUntilItIsUnbound)
{
    NewState();
    LocalPlayerNative* local = LocalPlayerNative::GetInstance(current);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() n = 0 me.PartyChanged = function() n = n + 1 end"), "");
    Entity* source = NoticeEntityOf(player);
    queries.party.party = kPartyID;
    // Each of the three notices finds the party changed: joined, left, joined again (the script
    // asks for the party after each, so the next one compares with it).
    const std::function<void()> notices[] = {
        [&] { ECM_Game03::SendNoticeToSource_10000072(source, nullptr); },
        [&] { ECM_Game03::SendNoticeToSource_100000E0(source); },
        [&] { ECM_Game12::SendNoticeToSource_100001B3(source, nullptr); },
    };
    int expected = 0;
    for (const auto& send : notices) {
        // Starts without a party, so the three rounds see true, false and true, and the count goes
        // to 1, 2 and 3.
        queries.hasParty = !queries.hasParty;
        send();
        EXPECT_EQ(Run("me:GetParty() return n"), std::to_string(++expected));
    }
    // The notices of another entity are not the local player's.
    queries.hasParty = false;
    // The answer has just changed to no party, so reacting to this notice by mistake would raise
    // the count to 4.
    ECM_Game03::SendNoticeToSource_100000E0(NoticeEntityOf(other));
    EXPECT_EQ(Run("return n"), std::to_string(expected));
    // Unbound, the object hears none of them.
    local->SetInstanceID(kInvalidEntityInstanceID);
    // Unbinding may itself fire an event, so the count is read afresh here and serves as the base
    // for the comparison below.
    const std::string unbound = Run("return n");
    queries.hasParty = true;
    for (const auto& send : notices) send();
    EXPECT_EQ(Run("return n"), unbound);
}

TEST_F(ActorTest, thePetNoticesOfTheLocalPlayersEntitySetAndClearItsPet)
{
    NewState();
    LocalPlayerNative* local = LocalPlayerNative::GetInstance(current);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() n = 0 me.PetChanged = function() n = n + 1 end"), "");
    Entity* source = NoticeEntityOf(player);
    // The game does not confirm the pet: nothing changes.
    ECM_Game09::SendNoticeToSource_100000BF(source, kNpcID);
    EXPECT_EQ(local->GetPetID(), kInvalidEntityInstanceID);
    // From here on the game names this pet, so the same notice that was ignored above is now
    // accepted.
    queries.scriptInstance = kNpcID;
    ECM_Game09::SendNoticeToSource_100000BF(source, kNpcID);
    EXPECT_EQ(local->GetPetID(), kNpcID);
    ECM_Game09::SendNoticeToSource_10000086(source, kThirdID); // not the pet
    EXPECT_EQ(local->GetPetID(), kNpcID);
    ECM_Game09::SendNoticeToSource_10000086(source, kNpcID);
    EXPECT_EQ(local->GetPetID(), kInvalidEntityInstanceID);
    // One event for the pet set and one for the pet cleared; the ignored notices added none.
    EXPECT_EQ(Run("return n"), "2");
    // Another entity's pet notices are not the local player's.
    ECM_Game09::SendNoticeToSource_100000BF(NoticeEntityOf(other), kNpcID);
    // The game still confirms this pet, so it is the notice's source alone that keeps it from
    // being set.
    EXPECT_EQ(local->GetPetID(), kInvalidEntityInstanceID);
}

TEST_F(ActorTest, theTalkingNoticeOfThePlayersNameInAnyCaseSetsItsVoiceActivity)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() n = 0 me.IsVoiceActiveChanged = function() n = n + 1 end"), "");
    FireTalkingNotice(1, RefWString(u"tester"), true);
    FireTalkingNotice(1, RefWString(u"Tester"), true); // unchanged
    // This notice says the talking has ended, so taking it for the player's would turn the
    // activity off and fire a second event.
    FireTalkingNotice(1, RefWString(u"Other"), false);  // somebody else
    EXPECT_EQ(Run("return n .. ' ' .. tostring(me:IsVoiceActive())"), "1 true");
}

// The tracker follows the player who logged in: its own target, others' targets set, replaced
// and cleared; the player's entity leaving ends the following and forgets every target.
TEST_F(ActorTest, theTargetTrackerLearnsTargetsFromTheLocalPlayersNotices)
{
    // The login notice is a global one, so its source is set up first, then the tracker, and then
    // the notice is sent.
    TestGlobalNoticeSource global;
    CreateTargetTracker();
    TargetTracker* tracker = GetTargetTracker();
    ASSERT_NE(tracker, nullptr);
    ECM_Session::SendNotice_LoginFinished();
    ASSERT_TRUE(tracker->IsFollowingPlayer());
    EXPECT_EQ(tracker->GetCount(), 0u);
    Entity* source = NoticeEntityOf(player);
    // This notice carries only a target, so it is recorded under the player's own id.
    ECM_Game02::SendNoticeToSource_10000113(source, kNpcID);
    EXPECT_EQ(tracker->FindTarget(kPlayerID), kNpcID);
    ECM_Game56::SendNoticeToSource_10000234(source, kOtherID, kNpcID, nullptr, 0);
    // Both notices set an actor's target, and the later one replaces the earlier: the NPC gives
    // way to the player.
    ECM_Game56::SendNoticeToSource_10000233(source, kOtherID, kPlayerID, nullptr, 0);
    EXPECT_EQ(tracker->FindTarget(kOtherID), kPlayerID);
    ECM_Game56::SendNoticeToSource_10000234(source, kOtherID, kInvalidEntityInstanceID, nullptr, 0);
    EXPECT_EQ(tracker->FindTarget(kOtherID), kInvalidEntityInstanceID);
    ECM_Game56::SendNoticeToSource_10000234(source, kOtherID, kNpcID, nullptr, 0);
    // This notice names the actor alone and removes its target, with the same result as the
    // invalid target id above.
    ECM_Game56::SendNoticeToSource_10000235(source, kOtherID);
    EXPECT_EQ(tracker->FindTarget(kOtherID), kInvalidEntityInstanceID);
    // A second login subscribes once more, not twice: one notice, one entry.
    ECM_Session::SendNotice_LoginFinished();
    // The player's own target was still recorded, so the count of zero shows that a new login also
    // empties the tracker.
    EXPECT_EQ(tracker->GetCount(), 0u);
    ECM_Game56::SendNoticeToSource_10000234(source, kOtherID, kNpcID, nullptr, 0);
    EXPECT_EQ(tracker->GetCount(), 1u);
    // Only the player's own leaving reaches the tracker; another entity's changes nothing.
    WorldEntity* npc = entities.Make(kNpcID);
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(npc), 0);
    EXPECT_EQ(tracker->GetCount(), 1u);
    ECM_Physics::SendNoticeToSource_0000001F(source, 0);
    EXPECT_FALSE(tracker->IsFollowingPlayer());
    EXPECT_EQ(tracker->GetCount(), 0u);
    // The tracker no longer follows the player, so a target sent through the same source is not
    // recorded.
    ECM_Game56::SendNoticeToSource_10000234(source, kOtherID, kNpcID, nullptr, 0);
    EXPECT_EQ(tracker->FindTarget(kOtherID), kInvalidEntityInstanceID);
    // Without a local player id the player's own target is not recorded.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    // The handler is called directly, because the tracker no longer listens to the player's
    // entity.
    tracker->RecvNotice_10000113(source, kNpcID);
    EXPECT_EQ(tracker->GetCount(), 0u);
    // Puts the id back, as it is global state that outlives this test's own objects.
    SetLocalPlayerID(kPlayerID);
}
