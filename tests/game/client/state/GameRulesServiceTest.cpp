#include "game/client/state/GameRulesService.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/script/ScriptStubProbe.h"

namespace {

constexpr InstanceID kRulesPlayer = 0x0100000000000001ull;
constexpr InstanceID kOther = 0x0100000000000002ull;
constexpr InstanceID kKind2 = 0x0200000000000003ull;

class FakeRulesWorld final : public RulesWorld {
public:
    InstanceID LocalPlayer() override { return player; }
    bool IsLive(InstanceID id) override { return id == kRulesPlayer || id == kOther || id == kKind2; }
    bool ReadInstanceID(InstanceID id, std::uint32_t property, InstanceID& out) override
    {
        return Find(ids, id, property, out);
    }
    bool ReadBool(InstanceID id, std::uint32_t property, bool& out) override { return Find(bools, id, property, out); }
    bool ReadInt(InstanceID id, std::uint32_t property, std::int32_t& out) override
    {
        return Find(ints, id, property, out);
    }
    bool ReadWord(InstanceID id, std::uint32_t property, std::uint32_t& out) override
    {
        return Find(words, id, property, out);
    }

    template <class T> using Table = std::map<std::pair<InstanceID, std::uint32_t>, T>;
    template <class T> static bool Find(const Table<T>& table, InstanceID id, std::uint32_t property, T& out)
    {
        const auto found = table.find({id, property});
        if (found == table.end()) return false;
        out = found->second;
        return true;
    }

    InstanceID player = kRulesPlayer;
    Table<InstanceID> ids;
    Table<bool> bools;
    Table<std::int32_t> ints;
    Table<std::uint32_t> words;
};

class GameRulesServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRulesWorld(&m_world);
        m_rules = new GameRulesService();
    }
    void TearDown() override
    {
        m_rules->Release();
        SetRulesWorld(nullptr);
    }
    FakeRulesWorld m_world;
    GameRulesService* m_rules = nullptr;
};

TEST_F(GameRulesServiceTest, AlliesAreThePlayerItsOwnedEntitiesAndItsAlignment)
{
    EXPECT_TRUE(m_rules->IsAlly(kRulesPlayer));
    EXPECT_FALSE(m_rules->IsAlly(kOther));
    EXPECT_FALSE(m_rules->IsAlly(0x77)) << "not live";
    m_world.ids[{kKind2, 0x10000B70}] = kRulesPlayer;
    EXPECT_FALSE(m_rules->IsAlly(kKind2)) << "kind 2 only counts through its owner";
    m_world.ids[{kKind2, 0x10000C6F}] = kRulesPlayer;
    EXPECT_TRUE(m_rules->IsAlly(kKind2));

    m_world.bools[{kOther, 0x10005D81}] = true;
    m_world.ints[{kOther, 0x1000069B}] = 4;
    m_world.ints[{kRulesPlayer, 0x1000069B}] = 4;
    EXPECT_TRUE(m_rules->IsAlly(kOther));
    m_world.ints[{kRulesPlayer, 0x1000069B}] = 5;
    EXPECT_FALSE(m_rules->SameAlignment(kOther));
}

TEST_F(GameRulesServiceTest, CanAffectFollowsKindAlliesAndThePlayersBit)
{
    EXPECT_FALSE(m_rules->CanAffect(kRulesPlayer, 1, 15, kRulesPlayer)) << "records of kind 1 affect nobody";
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 15, kOther));
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 0, kRulesPlayer));
    EXPECT_FALSE(m_rules->CanAffect(kOther, 256, 0, kOther));
    m_world.words[{kRulesPlayer, 0x1000087A}] = 0x10;
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 0, kOther));
    m_world.player = kInvalidEntityInstanceID;
    EXPECT_FALSE(m_rules->CanAffect(kOther, 256, 0, kOther));
}

TEST_F(GameRulesServiceTest, HitClassesAreNeverZero)
{
    EXPECT_EQ(m_rules->TargetHitClass(kInvalidEntityInstanceID), 25u);
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 25u);
    m_world.words[{kOther, 0x10000BA4}] = 0;
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 25u);
    m_world.words[{kOther, 0x10000BA4}] = 7;
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 7u);
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kOther), 7u) << "the record's owner decides";

    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
    m_world.words[{kRulesPlayer, 0x100009E4}] = 2;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
    m_world.words[{kRulesPlayer, 0x10000D63}] = 9;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 9u);
    m_world.words[{kRulesPlayer, 0x100009E4}] = 4;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
}

TEST_F(GameRulesServiceTest, AttackStyleFallsBackInOrder)
{
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 1u);
    m_world.words[{kOther, 0x10000A03}] = 4;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 4u);
    m_world.words[{kOther, 0x100006D8}] = 3;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 3u);
    m_world.words[{kOther, 0x10000FDB}] = 6;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 3), 6u);
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 3u);
    m_world.words[{kOther, 0x10000B3B}] = 8;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 8u);
}

TEST_F(GameRulesServiceTest, SmallAnswers)
{
    EXPECT_EQ(GameRulesService::RecordKindMask(1), 256u);
    EXPECT_EQ(GameRulesService::RecordKindMask(2), 0xFFFFFFFFu);
    EXPECT_FALSE(m_rules->TargetAllowed(false, 0));
    EXPECT_TRUE(m_rules->TargetAllowed(true, 0));
    EXPECT_FALSE(m_rules->TargetAllowed(true, 1));
    m_world.bools[{kRulesPlayer, 0x10003037}] = true;
    EXPECT_TRUE(m_rules->TargetAllowed(true, 1));
    EXPECT_FALSE(m_rules->LocalPlayerFlag());
    m_world.bools[{kRulesPlayer, 0x1000330F}] = true;
    EXPECT_TRUE(m_rules->LocalPlayerFlag());
}

TEST_F(GameRulesServiceTest, AnswersItsInterfacesAndIsRegisteredOnce)
{
    IUnknown* asked = nullptr;
    EXPECT_EQ(m_rules->QueryInterface(GameRulesService::InterfaceId, reinterpret_cast<void**>(&asked)), S_OK);
    asked->Release();
    EXPECT_EQ(m_rules->QueryInterface(GameRulesService::ClassId, reinterpret_cast<void**>(&asked)), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);

    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(registry, nullptr);
    RegisterGameRulesService();
    IUnknown* first = nullptr;
    ASSERT_GE(registry->Lookup(GameRulesService::ClassId, &first), 0);
    RegisterGameRulesService();
    IUnknown* second = nullptr;
    ASSERT_GE(registry->Lookup(GameRulesService::ClassId, &second), 0);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
    registry->Unregister(GameRulesService::ClassId);
}

} // namespace

namespace {

TEST(GameRulesScriptQueries, eachAsksItsScriptWithTheEntityAndTheValue)
{
    ScriptCallRecorder recorder;
    HostedEntity hosted(recorder.Runtime());
    auto* rules = new GameRulesService();
    struct Case {
        RunStatus (GameRulesService::*query)(const WorldEntity*, std::int32_t) const;
        std::uint32_t script;
    };
    for (const Case& c :
         {Case{&GameRulesService::ScriptQueryA, 0x017A0009}, Case{&GameRulesService::ScriptQueryB, 0x017A000A}}) {
        recorder.status = RunStatus::Finished;
        EXPECT_EQ((rules->*c.query)(hosted.entity.get(), 5), RunStatus::Finished);
        EXPECT_EQ(recorder.calledId, c.script);
        ASSERT_EQ(recorder.pushed.size(), 2u) << "the entity's script handle and the value";
        EXPECT_TRUE(recorder.pushed[0].AsInt() == 5 || recorder.pushed[1].AsInt() == 5);
        recorder.status = RunStatus::Failed;
        EXPECT_NE((rules->*c.query)(hosted.entity.get(), 5), RunStatus::Finished) << std::hex << c.script;
    }
    rules->Release();
}

} // namespace

namespace {

TEST(GameRulesFlaggedObjects, theFirstFlagPresentDecides)
{
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    table->AddDefinition(proptest::MakeDefinition(0x10000C66, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(0x100007F0, PropertyType::Bool));
    struct Case {
        DID did;
        int first, second; // -1: absent
        bool flagged;
    };
    const Case cases[] = {{0x78000301, 1, 0, true},
                          {0x78000302, 0, 1, false},
                          {0x78000303, -1, 1, true},
                          {0x78000304, -1, 0, false},
                          {0x78000305, -1, -1, false}};
    for (const Case& c : cases) {
        PropertyCollection values;
        if (c.first >= 0) values.SetBool(0x10000C66, c.first != 0);
        if (c.second >= 0) values.SetBool(0x100007F0, c.second != 0);
        world.store.Put(c.did, proptest::WriteDBProperties(c.did, values));
        EXPECT_EQ(GameRulesService::IsFlaggedObject(c.did), c.flagged) << std::hex << c.did;
    }
    EXPECT_FALSE(GameRulesService::IsFlaggedObject(0x78000399)) << "no object";
}

} // namespace
