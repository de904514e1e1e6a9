#include "GameplayTestWorld.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "plugin/runtime/ScriptState.h"

namespace keys = plugin_class_keys;

// Records the key set's hooks in the order they run.
class KeyHookRecorder final : public ClassAttributesNative {
public:
    KeyHookRecorder() : ClassAttributesNative(*FindClassAttributesKind(keys::kRangerAttributes), gameplaytest::kPlayerID) {}
    std::string hooks;

protected:
    void KeyAdded(std::uint32_t key) override { hooks += " added " + std::to_string(key); }
    void KeyRemoved(std::uint32_t key) override { hooks += " removed " + std::to_string(key); }
    void KeyChanged(std::uint32_t key) override
    {
        hooks += " changed " + std::to_string(key);
        ClassAttributesNative::KeyChanged(key);
    }
};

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
    // The player's effect notices, as the game raises them.
    void Add(ClassAttributesNative* object, std::uint32_t key) { object->OnKeyAdded(NoticeEntityOf(player), key); }
    void Remove(ClassAttributesNative* object, std::uint32_t key) { object->OnKeyRemoved(NoticeEntityOf(player), key); }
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

// The entity's money notice and the global destiny-points notice carry their values straight
// in; a value equal to the stored one fires nothing, and money past 2^31 stays positive.
TEST_F(AttributesTest, aMonsterPlayersNoticesCarryItsMoneyAndDestinyPoints)
{
    MonsterPlayerAttributesNative* attributes = Keep(new MonsterPlayerAttributesNative(kPlayerID), "m");
    CountEvents("m");
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(player), 9);
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(player), 9);
    ECM_Game01::SendNotice_1000024E(4);
    EXPECT_EQ(Events(), "DestinyPointsChanged=1 MoneyChanged=1");
    EXPECT_EQ(Run("return m:GetMoney() .. ' ' .. m:GetDestinyPoints()"), "9 4");
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(player), static_cast<std::int32_t>(3000000000u));
    EXPECT_EQ(Run("return string.format('%.0f', m:GetMoney())"), "3000000000");
    // Another entity's money is not the player's.
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(entities.Make(kOtherID)), 1);
    EXPECT_EQ(attributes->GetMoney(), 3000000000u);
    // A plain or free-people attributes object is no monster player's.
    Keep(new FreePeopleAttributesNative(kPlayerID), "f");
    EXPECT_NE(Run("return A.MonsterPlayerAttributes.GetMoney(f)").find("Invaild member function call."), std::string::npos);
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
    Add(hunter, 0x7000 + 1);
    EXPECT_EQ(Events(), "StanceChanged=1");
    Add(hunter, 0x7000 + 17); // E2 while E1 is active
    EXPECT_EQ(Events(), "");
    Remove(hunter, 0x7000 + 1);
    EXPECT_EQ(Run("return c:GetStance()"), "2");
    EXPECT_EQ(Events(), "StanceChanged=1");
}

TEST_F(AttributesTest, aMinstrelsSerenadesFireOnEveryChangeAndItsStanceOnlyOnRealOnes)
{
    ClassAttributesNative* minstrel = Class(keys::kMinstrelAttributes);
    CountEvents("c");
    Add(minstrel, 0x7000 + 34); // E5
    Add(minstrel, 0x7000 + 68); // E6
    EXPECT_EQ(Events(), "StanceChanged=1");
    Remove(minstrel, 0x7000 + 34);
    EXPECT_EQ(Run("return c:GetStance()"), "1");
    EXPECT_EQ(Events(), "");
    Add(minstrel, 0x7000 + 4); // E1
    EXPECT_EQ(Run("return tostring(c:IsSerenadeTier1Available())"), "true");
    Remove(minstrel, 0x7000 + 4);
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
    // The word is a count: the top bit set stays positive.
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, -2);
    EXPECT_EQ(Run("return c:GetWrath()"), "4294967294");
    // A class without a resource answers 0.
    ClassAttributesNative* captain = Class(keys::kCaptainAttributes);
    EXPECT_EQ(captain->GetResource(), 0u);
}

// With the entity gone the resource is its property's integer default, and 0 for any other kind
// of property or none.
TEST_F(AttributesTest, withTheEntityGoneTheClassResourceIsItsDefaultOrZero)
{
    Class(keys::kUrslingAttributes);
    SetLocalPlayerID(kInvalidEntityInstanceID);
    entities.Destroy(player);
    player = nullptr;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    const struct {
        const char* what;
        PropertyType type;
        bool hasDefault;
        const char* expected;
    } cases[] = {
        {"an integer with a default", PropertyType::Int, true, "4294967284"},
        {"an integer without one", PropertyType::Int, false, "0"},
        {"another type's default", PropertyType::Float, true, "0"},
    };
    for (const auto& c : cases) {
        table->RemoveDefinition(kResourceProperty);
        PropertyDefinition* definition = proptest::MakeDefinition(kResourceProperty, c.type);
        if (c.hasDefault) definition->SetDefault(static_cast<PayloadWord>(static_cast<std::uint32_t>(-12)));
        table->AddDefinition(definition);
        EXPECT_EQ(Run("return tostring(c:GetWrath())"), c.expected) << c.what;
    }
    table->RemoveDefinition(kResourceProperty);
    table->AddDefinition(proptest::MakeDefinition(kResourceProperty, PropertyType::Int));
}

TEST_F(AttributesTest, theGambitLengthAndTheRangeOfItsIndex)
{
    EXPECT_EQ(GambitLength(0x123), 3u);
    EXPECT_EQ(GambitLength(0), 0u);
    EXPECT_EQ(GambitLength(0x40), 2u);
    EXPECT_EQ(GambitLength(0xF0000000u), 8u);
    queries.maxGambits = 5;
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    CountEvents("w");
    // Before any gambit is built every index is out of range, and the message names 0.
    EXPECT_NE(Run("return w:GetGambit(1)").find("The index should be between 1 and 0."), std::string::npos);
    warden->UpdateGambit(0x321);
    warden->UpdateGambit(0x321);
    EXPECT_EQ(Events(), "GambitChanged=2");
    EXPECT_EQ(Run("return w:GetMaxGambitCount() .. ' ' .. w:GetGambitCount() .. ' ' .. w:GetGambit(1) .. w:GetGambit(2) ..\n"
                  "w:GetGambit(3) .. w:GetGambit(2.7)"),
              "5 3 1232");
    // The range is the gambit being built, not the maximum: position 4 holds nothing yet.
    const std::string expected = "The gambit index is out of the range of available gambits. The index should be between 1 and 3.";
    for (const char* index : {"4", "5", "0", "-1", "'x'"})
        EXPECT_NE(Run(std::string("return w:GetGambit(") + index + ")").find(expected), std::string::npos) << index;
    warden->UpdateGambit(0x40);
    EXPECT_EQ(Run("return w:GetGambitCount() .. ' ' .. w:GetGambit(1) .. w:GetGambit(2)"), "2 04");
    // The whole word: all eight positions, the last from the top four bits.
    warden->UpdateGambit(0x41234123u);
    EXPECT_EQ(Run("return w:GetGambitCount() .. ' ' .. w:GetGambit(8)"), "8 4");
    // The self check comes before the index.
    EXPECT_NE(Run("return A.WardenAttributes.GetGambit({}, 1)").find("Invaild member function call."), std::string::npos);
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
    // Every rebinding reads the local player's list, also to an id of no entity and to the
    // same id again.
    hunter->SetInstanceID(kOtherID);
    entities.Make(kOtherID);
    hunter->SetInstanceID(kPlayerID);
    hunter->SetInstanceID(kPlayerID);
    EXPECT_EQ(queries.effectQueries, before + 4);
    // Destroyed while bound, it only unbinds: nothing is asked of the game for a dying object.
    hunter->Release();
    EXPECT_EQ(queries.effectQueries, before + 4);
}

TEST_F(AttributesTest, theGlobalGambitNoticesReachABoundWardenOnly)
{
    queries.maxGambits = 4;
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    CountEvents("w");
    ECM_Game47::SendNotice_100002B7(0x21);
    EXPECT_EQ(Run("return w:GetGambitCount() .. ' ' .. w:GetGambit(1) .. w:GetGambit(2)"), "2 12");
    // The notice carries the new maximum, stored as it comes, whatever the game's scripts say.
    queries.maxGambits = 9;
    ECM_Game47::SendNotice_100002B6(6);
    ECM_Game47::SendNotice_100002B6(6); // unchanged
    EXPECT_EQ(Events(), "GambitChanged=1 MaxGambitCountChanged=1");
    EXPECT_EQ(warden->GetMaxGambitCount(), 6u);
    warden->SetInstanceID(kInvalidEntityInstanceID);
    EXPECT_EQ(Events(), "MaxGambitCountChanged=1");
    EXPECT_EQ(warden->GetMaxGambitCount(), 0u);
    // Unbinding again finds the count at 0 already.
    warden->SetInstanceID(kInvalidEntityInstanceID);
    ECM_Game47::SendNotice_100002B7(0x3);
    ECM_Game47::SendNotice_100002B6(5);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(warden->GetGambitWord(), 0x21u);
}

// A warden bound to a player whose entity has not arrived still reads the game's limit; only the
// invalid id reads none.
TEST_F(AttributesTest, aBoundWardenReadsTheGambitLimitWithoutItsEntity)
{
    queries.maxGambits = 5;
    const InstanceID away = 0x0200000000000777;
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(away), "w");
    EXPECT_EQ(warden->GetMaxGambitCount(), 5u);
    warden->SetInstanceID(kInvalidEntityInstanceID);
    EXPECT_EQ(warden->GetMaxGambitCount(), 0u);
}

TEST_F(AttributesTest, aWardensStanceFollowsItsTwoEffects)
{
    WardenAttributesNative* warden = Keep(new WardenAttributesNative(kPlayerID), "w");
    Add(warden, 0x7000 + 70);
    EXPECT_EQ(Run("return w:GetStance()"), "3");
    Add(warden, 0x7000 + 71);
    EXPECT_EQ(Run("return w:GetStance()"), "2");
}

TEST_F(AttributesTest, theProfessionNoticeOfTheEntityFiresVocationChanged)
{
    Keep(new FreePeopleAttributesNative(kPlayerID), "f");
    EXPECT_EQ(Run("n = 0 f.VocationChanged = function() n = n + 1 end"), "");
    ECM_Game07::SendNoticeToSource_100000F7(NoticeEntityOf(player), 3);
    EXPECT_EQ(Run("return n"), "1");
}

TEST_F(AttributesTest, theKeySetAddsBeforeItRemovesAndHearsOnlyItsOwnEntity)
{
    auto* object = new KeyHookRecorder();
    const auto sync = [&](std::vector<std::uint32_t> list) {
        queries.effects.clear();
        for (std::uint32_t key : list) {
            GameplayEffectRecord record;
            record.id = key;
            queries.effects.push_back(record);
        }
        object->hooks.clear();
        object->SyncKeys();
        return object->hooks;
    };
    const auto notice = [&](auto&& call) {
        object->hooks.clear();
        call();
        return object->hooks;
    };
    Entity* own = NoticeEntityOf(player);
    Entity* other = NoticeEntityOf(entities.Make(kOtherID));
    EXPECT_EQ(sync({9, 4}), " added 9 changed 9 added 4 changed 4");
    EXPECT_EQ(sync({4, 9}), "");
    // A repeated key counts once; additions come before removals.
    EXPECT_EQ(sync({7, 7, 9}), " added 7 changed 7 removed 4 changed 4");
    EXPECT_EQ(object->GetKeyCount(), 2u);
    // The notices run the hooks also when the set already was so.
    EXPECT_EQ(notice([&] { object->OnKeyAdded(own, 7); }), " added 7 changed 7");
    EXPECT_EQ(notice([&] { object->OnKeyRemoved(own, 5); }), " removed 5 changed 5");
    EXPECT_EQ(object->GetKeyCount(), 2u);
    // Another entity's notices, and a notice without a source, change nothing.
    EXPECT_EQ(notice([&] {
                  object->OnKeyAdded(other, 8);
                  object->OnKeyRemoved(other, 7);
                  object->OnKeysRefreshed(other);
                  object->OnKeyAdded(nullptr, 8);
              }),
              "");
    EXPECT_TRUE(object->HasKey(7) && !object->HasKey(8));
    // The own refresh reads the list anew.
    queries.effects.resize(1); // 7
    EXPECT_EQ(notice([&] { object->OnKeysRefreshed(own); }), " removed 9 changed 9");
    // Without a local player the list is empty: every key leaves.
    entities.SetLocalPlayer(nullptr);
    EXPECT_EQ(sync({7, 3}), " removed 7 changed 7");
    EXPECT_EQ(object->GetKeyCount(), 0u);
    entities.SetLocalPlayer(player);
    object->Release();
}

// Two stance states at once: the first in the class's order wins, and when it ends the stance
// goes to the other one with a single event.
TEST_F(AttributesTest, withTwoStanceStatesTheFirstInTheClassesOrderWinsUntilItEnds)
{
    const struct {
        std::uint32_t classKey;
        std::uint32_t winner, other;
        const char* both;
        const char* after;
    } cases[] = {
        {keys::kHunterAttributes, 17, 27, "2", "3"},   // strength over endurance
        {keys::kMinstrelAttributes, 69, 34, "2", "1"}, // harmony over war-speech A
        {keys::kMinstrelAttributes, 69, 68, "2", "1"}, // harmony over war-speech B
        {keys::kWardenAttributes, 71, 70, "2", "3"},   // determination over assailment
    };
    for (const auto& c : cases) {
        ClassAttributesNative* object = c.classKey == keys::kWardenAttributes
                                            ? Keep(new WardenAttributesNative(kPlayerID), "c")
                                            : Class(c.classKey);
        EXPECT_EQ(Run("return c:GetStance()"), "0");
        Add(object, 0x7000 + c.other);
        Add(object, 0x7000 + c.winner);
        EXPECT_EQ(Run("return c:GetStance()"), c.both) << c.winner;
        CountEvents("c");
        Remove(object, 0x7000 + c.winner);
        EXPECT_EQ(Run("return c:GetStance()"), c.after) << c.winner;
        EXPECT_EQ(Events(), "StanceChanged=1") << c.winner;
    }
    // The classes whose stance never moves answer 0 with every state of theirs active.
    for (std::uint32_t key : {keys::kGuardianAttributes, keys::kBurglarAttributes, keys::kChampionAttributes}) {
        ClassAttributesNative* object = Class(key);
        for (std::uint32_t state : {36u, 45u, 41u, 44u, 42u, 38u, 75u, 74u}) Add(object, 0x7000 + state);
        EXPECT_EQ(Run("return c:GetStance()"), "0") << key;
    }
}

// Every character class number gets its own attributes class, except the stalker and the
// numbers no class claims, which get plain attributes.
TEST_F(AttributesTest, eachClassNumberMakesTheAttributesOfItsClass)
{
    const struct {
        std::uint32_t classNumber;
        const char* className;
    } cases[] = {
        {214, "UrslingAttributes"}, {179, "DuskBoltAttributes"}, {40, "BurglarAttributes"},
        {24, "CaptainAttributes"},  {172, "ChampionAttributes"},   {192, "ChickenAttributes"},
        {128, "DefilerAttributes"}, {23, "GuardianAttributes"},    {162, "HunterAttributes"},
        {185, "SageCallerAttributes"}, {31, "MinstrelAttributes"}, {191, "RangerAttributes"},
        {71, "ReaverAttributes"},   {193, "SpellBinderAttributes"}, {190, "TrollAttributes"},
        {194, "WardenAttributes"},  {52, "WarLeaderAttributes"},   {127, "WeaverAttributes"},
        {126, nullptr},             {0, nullptr},                  {9, nullptr},
    };
    for (const auto& c : cases) {
        AttributesNative* object = CreateClassAttributesFor(c.classNumber, kPlayerID);
        if (c.className == nullptr) {
            EXPECT_EQ(object, nullptr) << c.classNumber;
            continue;
        }
        ASSERT_NE(object, nullptr) << c.classNumber;
        EXPECT_STREQ(GetPluginClassName(object->GetClassKey()), c.className);
        object->Release();
    }
}
