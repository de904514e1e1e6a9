#include "GameplayTestWorld.h"

#include <cstdio>

#include "game/client/ui/shared/GameUIDataTables.h"
#include "plugin/runtime/ScriptState.h"

namespace keys = plugin_class_keys;

class AttributesTest : public GameplayWorld {
protected:
    AttributesTest()
    {
        ClearGameUISharedTables();
        // The effect ids behind the keys of the classes the tests make.
        for (std::uint32_t key : {1u, 17u, 27u, 4u, 12u, 18u, 69u, 34u, 68u, 71u, 70u, 76u})
            GetEnumDataIdTable().Insert(key, 0x7000 + key);
        NewState();
    }
    ~AttributesTest() override
    {
        for (LuaObject* object : m_objects) object->Release();
        ClearGameUISharedTables();
    }
    // The object's script object as the global name.
    template <class T> T* Keep(T* object, const char* name)
    {
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, object).Push(L);
        lua_setglobal(L, name);
        m_objects.push_back(object);
        return object;
    }
    ClassAttributesNative* Class(std::uint32_t key) { return Keep(new ClassAttributesNative(*FindClassAttributesKind(key), kPlayerID), "c"); }
    // Counts the events of the object held in the global name into events[event name].
    void CountEvents(const char* name)
    {
        EXPECT_EQ(Run(std::string("events = {} for _, e in ipairs({'BaseVitalityChanged', 'VitalityChanged',\n"
                                  "'BaseMightChanged', 'MightChanged', 'FearResistanceChanged', 'WoundResistanceChanged',\n"
                                  "'MoneyChanged', 'DestinyPointsChanged', 'StanceChanged', 'IsSerenadeTier1AvailableChanged',\n"
                                  "'WrathChanged', 'GambitChanged', 'MaxGambitCountChanged'}) do\n") +
                      name + "[e] = function() events[e] = (events[e] or 0) + 1 end end"),
                  "");
    }
    std::string Events()
    {
        return Run("local names = {} for k, v in pairs(events) do names[#names + 1] = k .. '=' .. v end table.sort(names)\n"
                   "events = {} return table.concat(names, ' ')");
    }

private:
    std::vector<LuaObject*> m_objects;
};

TEST_F(AttributesTest, theFreePeoplesRefreshFiresOnlyTheValuesThatChanged)
{
    queries.statistics[1] = IntPair(10, 12);
    queries.resistances[8] = 0.25f;
    queries.money = 99;
    queries.hasMoney = true;
    FreePeopleAttributesNative* attributes = Keep(new FreePeopleAttributesNative(kPlayerID), "f");
    CountEvents("f");
    EXPECT_EQ(Run("return f:GetBaseVitality() .. ' ' .. f:GetVitality() .. ' ' .. f:GetWoundResistance() .. ' ' .. f:GetMoney()"),
              "10 12 0.25 99");
    // Only the base changed.
    queries.statistics[1] = IntPair(11, 12);
    attributes->Refresh();
    EXPECT_EQ(Events(), "BaseVitalityChanged=1");
    // An equal resistance fires nothing; a new one exactly one event.
    attributes->UpdateResistance(8, 0.25f);
    attributes->UpdateResistance(64, 0.5f);
    attributes->UpdateResistance(4, 1.0f); // no such resistance
    EXPECT_EQ(Events(), "FearResistanceChanged=1");
    // A failed query reads (0, 0).
    queries.statistics.erase(1);
    attributes->Refresh();
    EXPECT_EQ(Events(), "BaseVitalityChanged=1 FearResistanceChanged=1 VitalityChanged=1");
}

TEST_F(AttributesTest, withTheEntityGoneEveryNonZeroValueFallsToZeroOnce)
{
    queries.statistics[4] = IntPair(3, 4);
    queries.money = 5;
    queries.hasMoney = true;
    FreePeopleAttributesNative* attributes = Keep(new FreePeopleAttributesNative(kPlayerID), "f");
    CountEvents("f");
    SetLocalPlayerID(kInvalidEntityInstanceID);
    entities.Destroy(player);
    player = nullptr;
    attributes->Refresh();
    EXPECT_EQ(Events(), "BaseMightChanged=1 MightChanged=1 MoneyChanged=1");
    attributes->Refresh();
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Run("return f:GetMight() .. ' ' .. f:GetMoney()"), "0 0");
}

TEST_F(AttributesTest, aMonsterPlayersMoneyAndDestinyPointsFallToZeroWithoutTheEntity)
{
    queries.money = 7;
    queries.hasMoney = true;
    SetGameplayDestinyPoints(3);
    MonsterPlayerAttributesNative* attributes = Keep(new MonsterPlayerAttributesNative(kPlayerID), "m");
    CountEvents("m");
    EXPECT_EQ(Run("return m:GetMoney() .. ' ' .. m:GetDestinyPoints()"), "7 3");
    attributes->SetInstanceID(kInvalidEntityInstanceID);
    attributes->Refresh();
    EXPECT_EQ(Events(), "DestinyPointsChanged=1 MoneyChanged=1");
    SetGameplayDestinyPoints(0);
}

// Both kinds of character split their money the same way, smallest denomination first, as three
// results of one call.
TEST_F(AttributesTest, moneyComponentsSplitTheStoredAmountIntoThreeResults)
{
    const struct {
        std::uint32_t amount;
        const char* parts;
    } cases[] = {{0, "3: 0 0 0"},           {123456789, "3: 89 567 1234"}, {4294967295u, "3: 95 672 42949"},
                 {100000, "3: 0 0 1"},      {99999, "3: 99 999 0"},        {100, "3: 0 1 0"}};
    const char* read = "local n = select('#', %s:GetMoneyComponents()) local a, b, c = %s:GetMoneyComponents() "
                       "return n .. ': ' .. a .. ' ' .. b .. ' ' .. c";
    for (const auto& c : cases) {
        queries.money = static_cast<std::int32_t>(c.amount);
        queries.hasMoney = true;
        Keep(new FreePeopleAttributesNative(kPlayerID), "f");
        Keep(new MonsterPlayerAttributesNative(kPlayerID), "m");
        for (const char* name : {"f", "m"}) {
            char code[256];
            std::snprintf(code, sizeof code, read, name, name);
            EXPECT_EQ(Run(code), c.parts) << name << " " << c.amount;
        }
    }
    // A wrong self is refused as every member call is.
    EXPECT_NE(Run("return A.FreePeopleAttributes.GetMoneyComponents({})").find("Invaild member function call."),
              std::string::npos);
}

TEST_F(AttributesTest, aHuntersStanceIsItsFirstActiveStanceEffect)
{
    ClassAttributesNative* hunter = Class(keys::kHunterAttributes);
    CountEvents("c");
    EXPECT_EQ(Run("return c:GetStance()"), "0");
    hunter->OnEffectAdded(0x7000 + 1);
    EXPECT_EQ(Events(), "StanceChanged=1");
    hunter->OnEffectAdded(0x7000 + 17); // E2 while E1 is active
    EXPECT_EQ(Events(), "");
    hunter->OnEffectRemoved(0x7000 + 1);
    EXPECT_EQ(Run("return c:GetStance()"), "2");
    EXPECT_EQ(Events(), "StanceChanged=1");
}

TEST_F(AttributesTest, aMinstrelsSerenadesFireOnEveryChangeAndItsStanceOnlyOnRealOnes)
{
    ClassAttributesNative* minstrel = Class(keys::kMinstrelAttributes);
    CountEvents("c");
    minstrel->OnEffectAdded(0x7000 + 34); // E5
    minstrel->OnEffectAdded(0x7000 + 68); // E6
    EXPECT_EQ(Events(), "StanceChanged=1");
    minstrel->OnEffectRemoved(0x7000 + 34);
    EXPECT_EQ(Run("return c:GetStance()"), "1");
    EXPECT_EQ(Events(), "");
    minstrel->OnEffectAdded(0x7000 + 4); // E1
    EXPECT_EQ(Run("return tostring(c:IsSerenadeTier1Available())"), "true");
    minstrel->OnEffectRemoved(0x7000 + 4);
    EXPECT_EQ(Events(), "IsSerenadeTier1AvailableChanged=2");
    EXPECT_EQ(Run("return tostring(c:IsSerenadeTier1Available())"), "false");
}

TEST_F(AttributesTest, aSlotWhoseKeyIsMissingHoldsNoEffect)
{
    GetEnumDataIdTable().Clear();
    ClassAttributesNative* guardian = Class(keys::kGuardianAttributes);
    EXPECT_EQ(guardian->GetSlotEffect(1), ClassAttributesNative::kNoDataID);
    EXPECT_EQ(Run("return tostring(c:IsBlockTier1Available())"), "false");
}

TEST_F(AttributesTest, theClassResourceIsReadFromItsPropertyAndFiresOnChange)
{
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, 4);
    Class(keys::kUrslingAttributes);
    EXPECT_EQ(queries.resourceKinds, std::vector<std::int32_t>{26});
    CountEvents("c");
    EXPECT_EQ(Run("return c:GetWrath()"), "4");
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, 6);
    EXPECT_EQ(Events(), "WrathChanged=1");
    EXPECT_EQ(Run("return c:GetWrath()"), "6");
    // A class without a resource answers nil.
    ClassAttributesNative* captain = Class(keys::kCaptainAttributes);
    EXPECT_EQ(captain->GetResource()[0].GetTag(), LuaValue::kNil);
}

TEST_F(AttributesTest, theGambitLengthAndTheRangeOfItsIndex)
{
    EXPECT_EQ(GambitLength(0x123), 3u);
    EXPECT_EQ(GambitLength(0), 0u);
    EXPECT_EQ(GambitLength(0xF0000000u), 8u);
    queries.maxGambits = 5;
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    CountEvents("w");
    warden->UpdateGambit(0x321);
    warden->UpdateGambit(0x321);
    EXPECT_EQ(Events(), "GambitChanged=2");
    EXPECT_EQ(Run("return w:GetMaxGambitCount() .. ' ' .. w:GetGambitCount() .. ' ' .. w:GetGambit(1) .. w:GetGambit(3) .. w:GetGambit(5)"),
              "5 3 130");
    // Outside 1 to the maximum the message names the maximum, not the gambit's length.
    const std::string expected = "The gambit index is out of the range of available gambits. The index should be between 1 and 5.";
    EXPECT_NE(Run("return w:GetGambit(0)").find(expected), std::string::npos);
    EXPECT_NE(Run("return w:GetGambit(6)").find(expected), std::string::npos);
    EXPECT_EQ(Run("local t = w:GetTrainedGambits() return tostring(t == w:GetTrainedGambits()) .. ' ' .. t:GetCount()"),
              "true 0");
}

TEST_F(AttributesTest, theEffectListRefreshOfThePlayersEntityCollectsItsActiveEffectsAnew)
{
    ClassAttributesNative* hunter = Class(keys::kHunterAttributes);
    CountEvents("c");
    GameplayEffectRecord stance;
    stance.id = 0x7000 + 17;
    queries.effects = {stance};
    ECM_Game02::SendNoticeToSource_10000115(NoticeEntityOf(player));
    EXPECT_EQ(Events(), "StanceChanged=1");
    EXPECT_EQ(Run("return c:GetStance()"), "2");
    queries.effects.clear();
    // Unbinding reloads the set: an unbound object has no active effects.
    hunter->SetInstanceID(kInvalidEntityInstanceID);
    EXPECT_EQ(Events(), "StanceChanged=1");
    EXPECT_EQ(Run("return c:GetStance()"), "0");
    // Unbound it no longer hears the refresh.
    queries.effects = {stance};
    ECM_Game02::SendNoticeToSource_10000115(NoticeEntityOf(player));
    EXPECT_EQ(Events(), "");
}

TEST_F(AttributesTest, aClassAttributesObjectReloadsItsEffectsWhenBoundButNotWhenDestroyed)
{
    const int before = queries.effectQueries;
    auto* hunter = new ClassAttributesNative(*FindClassAttributesKind(keys::kHunterAttributes), kPlayerID);
    EXPECT_EQ(queries.effectQueries, before + 1);
    hunter->SetInstanceID(kOtherID);
    entities.Make(kOtherID);
    hunter->SetInstanceID(kPlayerID);
    EXPECT_EQ(queries.effectQueries, before + 2);
    // Destroyed while bound, it only unbinds: nothing is asked of the game for a dying object.
    hunter->Release();
    EXPECT_EQ(queries.effectQueries, before + 2);
}

TEST_F(AttributesTest, theGlobalGambitNoticesReachABoundWardenOnly)
{
    queries.maxGambits = 4;
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    CountEvents("w");
    ECM_Game47::SendNotice_100002B7(0x21);
    EXPECT_EQ(Run("return w:GetGambitCount() .. ' ' .. w:GetGambit(1) .. w:GetGambit(2)"), "2 12");
    queries.maxGambits = 6;
    ECM_Game47::SendNotice_100002B6(0);
    ECM_Game47::SendNotice_100002B6(0); // unchanged
    EXPECT_EQ(Events(), "GambitChanged=1 MaxGambitCountChanged=1");
    EXPECT_EQ(warden->GetMaxGambitCount(), 6u);
    warden->SetInstanceID(kInvalidEntityInstanceID);
    EXPECT_EQ(Events(), "MaxGambitCountChanged=1");
    ECM_Game47::SendNotice_100002B7(0x3);
    ECM_Game47::SendNotice_100002B6(0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(warden->GetGambitWord(), 0x21u);
}

TEST_F(AttributesTest, aWardensStanceFollowsItsTwoEffects)
{
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    warden->OnEffectAdded(0x7000 + 70);
    EXPECT_EQ(Run("return w:GetStance()"), "3");
    warden->OnEffectAdded(0x7000 + 71);
    EXPECT_EQ(Run("return w:GetStance()"), "2");
}

TEST_F(AttributesTest, theProfessionNoticeOfTheEntityFiresVocationChanged)
{
    Keep(new FreePeopleAttributesNative(kPlayerID), "f");
    EXPECT_EQ(Run("n = 0 f.VocationChanged = function() n = n + 1 end"), "");
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(player), 3);
    EXPECT_EQ(Run("return n"), "1");
}
