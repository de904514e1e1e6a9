#include "GameplayTestWorld.h"

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// An Entity whose arrivals and departures are counted.
class CountingEntity final : public ScriptEntity {
public:
    explicit CountingEntity(InstanceID id) { SetInstanceID(id); }
    int arrived = 0;
    int left = 0;
    using InstanceBoundObject::SourceCount;

protected:
    void OnEntityArrived() override { ++arrived; }
    void OnEntityLeft() override { ++left; }
};

} // namespace

class InstanceBoundObjectTest : public GameplayWorld {};

TEST_F(InstanceBoundObjectTest, bindingToAnAbsentEntityTakesOnlyTheGlobalNoticeUntilItArrives)
{
    auto* object = new CountingEntity(kOtherID);
    EXPECT_FALSE(object->IsEntitySubscribed());
    EXPECT_EQ(object->SourceCount(), 1u); // the global source
    object->SetInstanceID(kOtherID);      // the same id again does nothing
    WorldEntity* other = entities.Make(kOtherID);
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kOtherID), static_cast<std::uint32_t>(kOtherID >> 32));
    EXPECT_TRUE(object->IsEntitySubscribed());
    EXPECT_EQ(object->arrived, 1);
    EXPECT_EQ(object->SourceCount(), 2u); // and the entity's departure
    // Going away: the object stays bound, the entity's subscription goes; it comes back with 0x1C.
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(other), 0);
    EXPECT_EQ(object->left, 1);
    EXPECT_FALSE(object->IsEntitySubscribed());
    EXPECT_EQ(object->GetInstanceID(), kOtherID);
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kOtherID), static_cast<std::uint32_t>(kOtherID >> 32));
    EXPECT_EQ(object->arrived, 2);
    EXPECT_TRUE(object->IsEntitySubscribed());
    object->Release();
}

TEST_F(InstanceBoundObjectTest, unbindingDropsEverySubscription)
{
    WorldEntity* other = entities.Make(kOtherID);
    auto* object = new CountingEntity(kOtherID);
    EXPECT_TRUE(object->IsEntitySubscribed());
    EXPECT_TRUE(EntityProperties::IsListening(other, object, kEntityNameProperty));
    object->Unbind();
    EXPECT_FALSE(object->IsEntitySubscribed());
    EXPECT_FALSE(EntityProperties::IsListening(other, object, kEntityNameProperty));
    EXPECT_EQ(object->SourceCount(), 0u);
    object->Release();
}

TEST_F(InstanceBoundObjectTest, teardownWithTheEntityGoneLeavesNothingBehind)
{
    WorldEntity* other = entities.Make(kOtherID);
    auto* object = new CountingEntity(kOtherID);
    ASSERT_TRUE(object->IsEntitySubscribed());
    // The entity goes without its departure notice reaching the object.
    notices.RemoveNoticeSource(NoticeEntityOf(other));
    entities.Destroy(other);
    EXPECT_EQ(GetEntityByInstanceID(kOtherID), nullptr);
    object->Unbind();
    EXPECT_FALSE(object->IsEntitySubscribed());
    EXPECT_EQ(object->SourceCount(), 0u);
    object->Release();
    // A notice after the teardown reaches nobody (a listener left behind would be called).
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kOtherID), static_cast<std::uint32_t>(kOtherID >> 32));
}

TEST_F(InstanceBoundObjectTest, teardownWithoutTheLocalPlayersEntityReleasesTheActorsSubscriptions)
{
    NewState();
    // An actor listens on the local player's entity; the player goes before the actor.
    WorldEntity* other = entities.Make(kOtherID);
    auto* actor = new ActorNative(kOtherID);
    SetLocalPlayerID(kInvalidEntityInstanceID);
    notices.RemoveNoticeSource(NoticeEntityOf(player));
    entities.Destroy(player);
    player = nullptr;
    actor->Release();
    ECM_Game15::SendNotice_1000011B(kOtherID);
    EXPECT_NE(other, nullptr);
}

TEST_F(InstanceBoundObjectTest, scriptsReadTheNameAndWhetherItIsTheLocalPlayer)
{
    WorldEntity* other = entities.Make(kOtherID);
    SetName(other, u"Other");
    NewState();
    auto* entity = new ScriptEntity(kOtherID);
    auto* local = new ScriptEntity(kPlayerID);
    lua_State* L = current->GetLuaState();
    ScriptObjectOf(current, entity).Push(L);
    lua_setglobal(L, "e");
    ScriptObjectOf(current, local).Push(L);
    lua_setglobal(L, "me");
    EXPECT_EQ(Run("return e:GetName()"), "Other");
    EXPECT_EQ(Run("return tostring(e:IsLocalPlayer()) .. ' ' .. tostring(me:IsLocalPlayer())"), "false true");
    // Without the local player's entity nobody is the local player.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    EXPECT_EQ(Run("return me:IsLocalPlayer()"), "false");
    // A name change fires "NameChanged" once, with the object and an empty table.
    EXPECT_EQ(Run("n = 0 e.NameChanged = function(sender, args) assert(sender == e and next(args) == nil) n = n + 1 end"), "");
    SetName(other, u"Renamed");
    EXPECT_EQ(Run("return n .. ' ' .. e:GetName()"), "1 Renamed");
    entity->Release();
    local->Release();
}

TEST_F(InstanceBoundObjectTest, releasingTheScriptObjectDropsTheEntitySubscriptionAndAPushRearmsIt)
{
    WorldEntity* other = entities.Make(kOtherID);
    NewState();
    auto* entity = new ScriptEntity(kOtherID);
    { const LuaRef object = ScriptObjectOf(current, entity); }
    Collect();
    EXPECT_FALSE(entity->IsEntitySubscribed());
    EXPECT_FALSE(EntityProperties::IsListening(other, entity, kEntityNameProperty));
    ScriptObjectOf(current, entity);
    EXPECT_TRUE(entity->IsEntitySubscribed());
    entity->Release();
}

TEST_F(InstanceBoundObjectTest, aSecondStateGetsItsOwnScriptObject)
{
    WorldEntity* other = entities.Make(kOtherID);
    ScriptState* first = NewState();
    ScriptState* second = NewState();
    auto* entity = new ScriptEntity(kOtherID);
    const LuaRef one = ScriptObjectOf(first, entity);
    EXPECT_FALSE(one.IsEmpty());
    EXPECT_TRUE(ScriptObjectOf(first, entity).Equals(one));
    // A native object is one script object of one state: another state makes its own native.
    EXPECT_TRUE(ScriptObjectOf(second, entity).IsEmpty());
    auto* again = new ScriptEntity(kOtherID);
    EXPECT_FALSE(ScriptObjectOf(second, again).IsEmpty());
    EXPECT_NE(other, nullptr);
    entity->Release();
    again->Release();
}
