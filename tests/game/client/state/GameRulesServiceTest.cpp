/*
 * Checks the game rules service against a scripted world instead of live entities. The fixture
 * installs a fake world whose property tables a test fills, then calls the service, which reads
 * entities through that world. For combat records the fake also works as a recorder: script runs,
 * hit reports, notices and texts land in vectors that are compared with the expected lists.
 * Separate tests cover the script-backed queries, the flag lookup in stored property objects and
 * the service's registration as the damage report handler.
 */
#include "game/client/state/GameRulesService.h"

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// The first two ids share the high byte 0x01 and the third has 0x02, the entity that the ally test
// treats as kind 2.
constexpr InstanceID kRulesPlayer = 0x0100000000000001ull;
constexpr InstanceID kOther = 0x0100000000000002ull;
constexpr InstanceID kKind2 = 0x0200000000000003ull;

// Answers property reads from tables keyed by entity and property, and logs the combat calls. A
// test changes a rule's input by writing a table entry between two calls on the same service.
class FakeRulesWorld final : public RulesWorld {
public:
    InstanceID LocalPlayer() override { return player; }
    // Three ids are live. The tests use 0x77 as the id that is not, and HasScriptComponent turns
    // it down too.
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
    // A missing entry returns false and leaves out untouched, so absent and stored as 0 are
    // different cases for the rules.
    template <class T> static bool Find(const Table<T>& table, InstanceID id, std::uint32_t property, T& out)
    {
        const auto found = table.find({id, property});
        if (found == table.end()) return false;
        out = found->second;
        return true;
    }

    // The combat side, recorded.
    bool HasScriptComponent(InstanceID id) override { return id != kInvalidEntityInstanceID && id != 0x77; }
    void RunScript(InstanceID id, std::uint32_t key, const ScriptRunParams& params) override
    {
        runs.push_back({id, key});
        PropertyValue source;
        InstanceID heard = kInvalidEntityInstanceID;
        if (params.properties.Get(0x1000193F, source)) source.GetInstanceID(heard);
        runSources.push_back(heard);
    }
    // Logs the kind and the first argument, then spreads resolveWords over the record: 11 and 12
    // go to words, 13 to 15 to settings. The record is filled even when resolves is false, so the
    // service has to heed the return value.
    bool ResolveScripts(std::uint32_t kind, std::uint32_t a, std::uint32_t, MonitorRequestRecord& out) override
    {
        resolved.push_back({kind, a});
        for (int i = 0; i < 2; ++i)
            out.words[i] = resolveWords[i];
        for (int i = 0; i < 3; ++i)
            out.settings[i] = resolveWords[2 + i];
        return resolves;
    }
    // A fixed answer that the hit-property test later finds again as 2.5 in property 0x10000879.
    float DamageScript(InstanceID, const DamageReport&) override { return 2.5f; }
    void ReportHitScript(const CombatRecord& record) override { reports.push_back(record.kind); }
    // Succeeds for every pair of ids, so a bearing of 0 in a test must come from the service and
    // not from here.
    bool HeadingTo(InstanceID, InstanceID, float& degrees) override
    {
        degrees = 90.0f;
        return true;
    }
    // Keeps just the first word of the pair, which is what the notice test compares.
    void FireHitNotice(InstanceID id, const std::uint32_t (&pair)[2]) override { notices.push_back({id, pair[0]}); }
    void SendRecordText(std::uint32_t text) override { texts.push_back(text); }

    std::vector<std::pair<InstanceID, std::uint32_t>> runs;
    std::vector<InstanceID> runSources;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resolved;
    // Five different numbers, so the recorded runs show which word was run, on which entity and in
    // which order.
    std::uint32_t resolveWords[5] = {11, 12, 13, 14, 15};
    bool resolves = true;
    std::vector<std::uint32_t> reports;
    std::vector<std::pair<InstanceID, std::uint32_t>> notices;
    std::vector<std::uint32_t> texts;

    // Tests set this to the invalid id to act out a session without a local player.
    InstanceID player = kRulesPlayer;
    Table<InstanceID> ids;
    Table<bool> bools;
    Table<std::int32_t> ints;
    Table<std::uint32_t> words;
};

class GameRulesServiceTest : public ::testing::Test {
protected:
    // The world is installed before the service is made and removed after its release, so the
    // service has a world for its whole life. The pointer must not outlast the fixture that owns
    // the fake.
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
    // This property alone does not make the entity an ally; it counts as one once 0x10000C6F names
    // the player as well.
    m_world.ids[{kKind2, 0x10000B70}] = kRulesPlayer;
    EXPECT_FALSE(m_rules->IsAlly(kKind2)) << "kind 2 only counts through its owner";
    m_world.ids[{kKind2, 0x10000C6F}] = kRulesPlayer;
    EXPECT_TRUE(m_rules->IsAlly(kKind2));

    // Alignment needs the flag on the other entity and equal numbers on both sides. With 4 and 4
    // it is an ally; once the player's number is 5, the match is gone.
    m_world.bools[{kOther, 0x10005D81}] = true;
    m_world.ints[{kOther, 0x1000069B}] = 4;
    m_world.ints[{kRulesPlayer, 0x1000069B}] = 4;
    EXPECT_TRUE(m_rules->IsAlly(kOther));
    m_world.ints[{kRulesPlayer, 0x1000069B}] = 5;
    EXPECT_FALSE(m_rules->SameAlignment(kOther));
}

TEST_F(GameRulesServiceTest, CanAffectFollowsKindAlliesAndThePlayersBit)
{
    // The player itself and a 15 in the third argument would both speak for a yes, so the kind
    // alone decides this one.
    EXPECT_FALSE(m_rules->CanAffect(kRulesPlayer, 1, 15, kRulesPlayer)) << "records of kind 1 affect nobody";
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 15, kOther));
    // With 0 in the third argument the answer depends on the allies: the player as last argument
    // gives true, while kOther on both sides gives false.
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 0, kRulesPlayer));
    EXPECT_FALSE(m_rules->CanAffect(kOther, 256, 0, kOther));
    // Bit 0x10 on the player opens the case that was just refused. The entry stays in the table
    // below, but with no local player there is nobody to read it from.
    m_world.words[{kRulesPlayer, 0x1000087A}] = 0x10;
    EXPECT_TRUE(m_rules->CanAffect(kOther, 256, 0, kOther));
    m_world.player = kInvalidEntityInstanceID;
    EXPECT_FALSE(m_rules->CanAffect(kOther, 256, 0, kOther));
}

TEST_F(GameRulesServiceTest, HitClassesAreNeverZero)
{
    // Three ways lead to the fallback of 25: no entity, no stored word and a stored 0. The first
    // non-zero word, 7, is returned as it is.
    EXPECT_EQ(m_rules->TargetHitClass(kInvalidEntityInstanceID), 25u);
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 25u);
    m_world.words[{kOther, 0x10000BA4}] = 0;
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 25u);
    m_world.words[{kOther, 0x10000BA4}] = 7;
    EXPECT_EQ(m_rules->TargetHitClass(kOther), 7u);
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kOther), 7u) << "the record's owner decides";

    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
    // The word 0x10000D63 counts while 0x100009E4 is 2. Without it the answer is 25, with 9 stored
    // it is 9, and changing 0x100009E4 to 4 brings back 25 although the 9 is still there.
    m_world.words[{kRulesPlayer, 0x100009E4}] = 2;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
    m_world.words[{kRulesPlayer, 0x10000D63}] = 9;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 9u);
    m_world.words[{kRulesPlayer, 0x100009E4}] = 4;
    EXPECT_EQ(m_rules->AttackHitClass(kRulesPlayer, kInvalidEntityInstanceID), 25u);
}

TEST_F(GameRulesServiceTest, AttackStyleFallsBackInOrder)
{
    // Entries are added from the weakest to the strongest and none is removed, so each changed
    // answer shows that the newer property outranks the older ones. With nothing stored the style
    // is 1.
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 1u);
    m_world.words[{kOther, 0x10000A03}] = 4;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 4u);
    m_world.words[{kOther, 0x100006D8}] = 3;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 3u);
    m_world.words[{kOther, 0x10000FDB}] = 6;
    // The 6 in 0x10000FDB is used for argument 3 but passed over for 5, which still gets the 3
    // from 0x100006D8. For 5, 0x10000B3B then comes before that.
    EXPECT_EQ(m_rules->AttackStyle(kOther, 3), 6u);
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 3u);
    m_world.words[{kOther, 0x10000B3B}] = 8;
    EXPECT_EQ(m_rules->AttackStyle(kOther, 5), 8u);
}

TEST_F(GameRulesServiceTest, SmallAnswers)
{
    EXPECT_EQ(GameRulesService::RecordKindMask(1), 256u);
    EXPECT_EQ(GameRulesService::RecordKindMask(2), 0xFFFFFFFFu);
    // A false first argument refuses outright. With true, a second argument of 0 passes freely,
    // while 1 needs the flag 0x10003037 on the player.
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
    // The class id is not an interface id, so the query fails. It must also clear the output,
    // which still holds the pointer released on the line before.
    EXPECT_EQ(m_rules->QueryInterface(GameRulesService::ClassId, reinterpret_cast<void**>(&asked)), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);

    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(registry, nullptr);
    RegisterGameRulesService();
    IUnknown* first = nullptr;
    ASSERT_GE(registry->Lookup(GameRulesService::ClassId, &first), 0);
    // Registering again must not replace the filed service: both lookups have to give the same
    // object, or holders of the first would be left with a different one.
    RegisterGameRulesService();
    IUnknown* second = nullptr;
    ASSERT_GE(registry->Lookup(GameRulesService::ClassId, &second), 0);
    EXPECT_EQ(first, second);
    // The filed service is the damage report components' handler until the registry lets it go.
    EXPECT_EQ(GetDamageReportHandler(), static_cast<DamageReportHandler*>(dynamic_cast<GameRulesService*>(first)));
    // Each lookup handed out a reference. Both are given back before Unregister, so no reference
    // of the test's keeps the service alive when the registry drops it and the handler is expected
    // to be null.
    first->Release();
    second->Release();
    registry->Unregister(GameRulesService::ClassId);
    EXPECT_EQ(GetDamageReportHandler(), nullptr);
}

// The handler's answers are the rules' own: the record-kind mask for a vital, an unrestricted
// target for a report's reaction and the player's flag for keeping earlier reactions.
TEST_F(GameRulesServiceTest, theDamageHandlerAnswersWithTheRulesSlots)
{
    // Calling through the base reference checks the overrides that the damage components reach,
    // not just the service's own methods.
    DamageReportHandler& handler = *m_rules;
    EXPECT_EQ(handler.GetVitalDamageMask(1), 0x100u);
    EXPECT_EQ(handler.GetVitalDamageMask(2), 0xFFFFFFFFu);
    EXPECT_TRUE(handler.WantsReactionScript(DamageReportData{}));
    EXPECT_FALSE(handler.KeepsEarlierReactions());
    m_world.bools[{kRulesPlayer, 0x1000330F}] = true;
    EXPECT_TRUE(handler.KeepsEarlierReactions());
    // The flag is still stored for the old player id, so false here shows that the local player is
    // looked up again on each call.
    m_world.player = kInvalidEntityInstanceID;
    EXPECT_FALSE(handler.KeepsEarlierReactions());
}

} // namespace

namespace {

TEST(GameRulesScriptQueries, eachAsksItsScriptWithTheEntityAndTheValue)
{
    // Declared before the hosted entity because that entity is built on the recorder's runtime;
    // destruction runs in reverse, so the runtime outlives it.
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
        // Either position is accepted, so the test does not fix the order in which handle and
        // value are pushed.
        EXPECT_TRUE(recorder.pushed[0].AsInt() == 5 || recorder.pushed[1].AsInt() == 5);
        // A failed script must not be passed on as Finished. Which other status comes back is left
        // open.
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
    // Both flags must be defined as Bool in the master table before the collections below are
    // written to the store and read back as typed values.
    table->AddDefinition(proptest::MakeDefinition(0x10000C66, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(0x100007F0, PropertyType::Bool));
    struct Case {
        DID did;
        int first, second; // -1: absent
        bool flagged;
    };
    // The second case matters most: the first flag is present but false, and it wins over a true
    // second flag. The second flag is consulted when the first is absent, as in the third case,
    // and with neither present the answer is false.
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

namespace {

// The record of a hit by kOther on the player (its entry of key 1).
CombatRecord HitOnPlayer(std::uint32_t kind)
{
    CombatRecord record;
    record.kind = kind;
    record.id = kOther;
    record.targetKind = 3;
    // The target entry, key 1, stands second on purpose: code that took the first entry would find
    // kOther instead of the player.
    record.entries = {{2, kOther}, {1, kRulesPlayer}};
    // The larger change is -5 on vital 2 with type 0x4, against -1 on vital 1 with type 0x1. The
    // property test relies on this to expect 2 and 0x4 as the dominant pair.
    record.damage.AddDamage(2, 0x4, -5.0f);
    record.damage.AddDamage(1, 0x1, -1.0f);
    return record;
}

// One row of the combat table: whom the record is handled for, its kind, and what the fake world
// should have recorded afterwards.
struct CombatCase {
    const char* label;
    InstanceID entity;
    std::uint32_t kind;
    bool receives; // the entity's 0x100005D6 is 4
    std::vector<std::pair<InstanceID, std::uint32_t>> runs;
    std::size_t reports;
    std::size_t texts;
};

// Takes the fixture's world and service and adds the parameter, so each row starts with empty
// tables and logs.
class CombatRecords : public GameRulesServiceTest, public ::testing::WithParamInterface<CombatCase> {};

// The resolved words are 11 to 15: w0 11 runs on the attacker, w4 15 and w2 13 on the source,
// w1 12 and w3 14 on the target.
TEST_P(CombatRecords, eachKindPlaysItsScriptsAndReportsAsItsRuleSays)
{
    const CombatCase& c = GetParam();
    if (c.receives) {
        m_world.words[{c.entity, 0x100005D6}] = 4;
        // The player's affect bit lets the hit be reported.
        m_world.words[{kRulesPlayer, 0x1000087A}] = 0x10;
    }
    CombatScript script;
    script.id = 0x0100000000000009ull;
    // The result says whether the entity could handle a record, not whether anything was played:
    // kinds that do nothing still return true, and false is expected for 0x77 alone, which has no
    // script component.
    EXPECT_EQ(c.entity != 0x77, m_rules->HandleCombatRecord(c.entity, script, HitOnPlayer(c.kind))) << c.label;
    EXPECT_EQ(c.runs, m_world.runs) << c.label;
    EXPECT_EQ(c.reports, m_world.reports.size()) << c.label;
    EXPECT_EQ(c.texts, m_world.texts.size()) << c.label;
}

// Kind 1 plays its scripts without the receiver word and is not reported, since that kind affects
// nobody. Kinds 256 and 0x10000 are expected to play and report on a receiver, and 256 without
// that word does nothing. In the rows that play, kOther is both the attacker and the record's
// source, so the words 11, 15 and 13 land on it before 12 and 14 reach the player. Kind 8000 hex
// leads to a text, and that for the local player alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombatRecords,
    ::testing::Values(
        CombatCase{"a hit plays the scripts",
                   kOther,
                   1,
                   false,
                   {{kOther, 11}, {kOther, 15}, {kOther, 13}, {kRulesPlayer, 12}, {kRulesPlayer, 14}},
                   0,
                   0},
        CombatCase{"damage on an entity that takes no hits does nothing", kOther, 256, false, {}, 0, 0},
        CombatCase{"damage on a receiver plays and reports",
                   kOther,
                   256,
                   true,
                   {{kOther, 11}, {kOther, 15}, {kOther, 13}, {kRulesPlayer, 12}, {kRulesPlayer, 14}},
                   1,
                   0},
        CombatCase{"a vital change on a receiver", kOther, 0x10000, true,
                   {{kOther, 11}, {kOther, 15}, {kOther, 13}, {kRulesPlayer, 12}, {kRulesPlayer, 14}}, 1, 0},
        CombatCase{"a text on the local player is shown", kRulesPlayer, 0x8000, false, {}, 0, 1},
        CombatCase{"a text on another entity is not", kOther, 0x8000, false, {}, 0, 0},
        CombatCase{"another kind does nothing", kOther, 4, true, {}, 0, 0},
        CombatCase{"no script component", 0x77, 1, false, {}, 0, 0}));

TEST_F(GameRulesServiceTest, theRecordsOwnScriptRunsOnTheTargetAndTheNoneKindResolvesNothing)
{
    CombatRecord record = HitOnPlayer(1);
    // A script word in the record takes the place of both resolved target words: the player gets
    // one run of 77 instead of 12 and 14. The three runs on the attacker's side stay as they were.
    record.scriptWord = 77;
    CombatScript script;
    // Reaches the world as the first argument after the kind, which is why the resolve log below
    // holds the pair 1 and 5.
    script.ownerWord = 5;
    ASSERT_TRUE(m_rules->HandleCombatRecord(kOther, script, record));
    EXPECT_EQ((std::vector<std::pair<InstanceID, std::uint32_t>>{{kOther, 11}, {kOther, 15}, {kOther, 13},
                                                                  {kRulesPlayer, 77}}),
              m_world.runs);
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 5}}), m_world.resolved);
    MonitorRequestRecord words;
    // The fake would still resolve here, so the refusal of kind 0 is made by the service itself.
    EXPECT_FALSE(m_rules->ResolveRecordScripts(0, 1, 2, words));
    // When resolving fails, even the record's own script 77 is not run, yet the record still
    // counts as handled.
    m_world.resolves = false;
    m_world.runs.clear();
    EXPECT_TRUE(m_rules->HandleCombatRecord(kOther, script, record));
    EXPECT_TRUE(m_world.runs.empty()) << "unresolved words run nothing";
}

TEST_F(GameRulesServiceTest, damageOnThePlayerByAFlaggedScriptTellsThePlayer)
{
    proptest::PropertyTestWorld properties;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10000C66, PropertyType::Bool));
    PropertyCollection flagged;
    flagged.SetBool(0x10000C66, true);
    properties.store.Put(0x78000311, proptest::WriteDBProperties(0x78000311, flagged));
    CombatScript script;
    // The first script id is what the notice carries, so 0x55 is expected in it.
    script.ids[0] = 0x55;
    ASSERT_TRUE(m_rules->HandleCombatRecord(kOther, script, HitOnPlayer(512)));
    EXPECT_TRUE(m_world.notices.empty()) << "the script names no owner object";
    // This id leads to the stored object with the flag set. The same record that was silent before
    // now gives a notice to the player.
    script.ownerDataId = 0x78000311;
    ASSERT_TRUE(m_rules->HandleCombatRecord(kOther, script, HitOnPlayer(512)));
    EXPECT_EQ((std::vector<std::pair<InstanceID, std::uint32_t>>{{kRulesPlayer, 0x55}}), m_world.notices);
    CombatRecord onOther = HitOnPlayer(512);
    // The sole target is now kOther. The script is still flagged, so the count staying at 1 comes
    // from the target.
    onOther.entries = {{1, kOther}};
    ASSERT_TRUE(m_rules->HandleCombatRecord(kOther, script, onOther));
    EXPECT_EQ(1u, m_world.notices.size()) << "only a hit on the local player tells it";
}

TEST_F(GameRulesServiceTest, aHitIsReportedOnlyWhenTheRecordCanAffect)
{
    CombatRecord record = HitOnPlayer(256);
    record.id = kOther;
    // HitOnPlayer sets 3 here. With 0 the target kind no longer helps, and the report depends on
    // an ally being involved or on the player's bit.
    record.targetKind = 0;
    m_rules->ReportHit(kOther, record);
    EXPECT_TRUE(m_world.reports.empty()) << "neither side an ally, no affect bit";
    // The same record is now handled for the player, an ally of itself, and that is enough for a
    // report.
    m_rules->ReportHit(kRulesPlayer, record);
    EXPECT_EQ(1u, m_world.reports.size());
    m_rules->ReportHit(kRulesPlayer, HitOnPlayer(1));
    EXPECT_EQ(1u, m_world.reports.size()) << "records of kind 1 affect nobody";
}

TEST_F(GameRulesServiceTest, hitPropertiesAreFilledOnlyWhereTheCollectionHasNone)
{
    proptest::PropertyTestWorld properties;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    // Each property the service fills needs a definition with its type, otherwise the typed reads
    // below would have nothing to go by.
    for (const auto& [id, type] : {std::pair{0x1000193Fu, PropertyType::InstanceID}, {0x100006BDu, PropertyType::Enum},
                                   {0x100006BCu, PropertyType::Enum}, {0x1000078Cu, PropertyType::Int},
                                   {0x1000078Bu, PropertyType::Float}, {0x10000879u, PropertyType::Float},
                                   {0x10000A4Cu, PropertyType::Enum}, {0x10000211u, PropertyType::Enum}})
        table->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyCollection out;
    // Put in before the fill as a marker: the 42 must survive, while the properties that are
    // missing get added around it.
    PropertyValue kept(0x10000211);
    ASSERT_TRUE(kept.SetEnum(42));
    out.Set(kept);
    EXPECT_TRUE(m_rules->FillHitPropertiesForRecord(kRulesPlayer, HitOnPlayer(256), out));
    InstanceID source = kInvalidEntityInstanceID;
    std::uint32_t word = 0;
    std::int32_t vital = 0;
    float number = 0.0f;
    PropertyValue v;
    ASSERT_TRUE(out.Get(0x1000193F, v) && v.GetInstanceID(source));
    EXPECT_EQ(kOther, source) << "the record is the source";
    ASSERT_TRUE(out.GetEnum(0x100006BD, word));
    // The 3 is the record's targetKind. Further down, 90 is the fake's heading, 2.5 its damage
    // answer and 25 the fallback hit class, as no class word is stored.
    EXPECT_EQ(3u, word);
    ASSERT_TRUE(out.GetEnum(0x100006BC, word));
    EXPECT_EQ(0x4u, word) << "the dominant damage type";
    ASSERT_TRUE(out.Get(0x1000078C, v) && v.GetInt(vital));
    EXPECT_EQ(2, vital) << "the most affected vital";
    ASSERT_TRUE(out.Get(0x1000078B, v) && v.GetFloat(number));
    EXPECT_EQ(90.0f, number);
    ASSERT_TRUE(out.Get(0x10000879, v) && v.GetFloat(number));
    EXPECT_EQ(2.5f, number);
    ASSERT_TRUE(out.GetEnum(0x10000A4C, word));
    EXPECT_EQ(25u, word);
    ASSERT_TRUE(out.GetEnum(0x10000211, word));
    EXPECT_EQ(42u, word) << "a property already there is kept";

    // A vital change names vital 1; a record without a target entry fills nothing.
    PropertyCollection vitalOut;
    // The damage list still has its largest change on vital 2, so the 1 expected here shows that
    // kind 0x10000 sets the vital without consulting the list.
    m_rules->FillHitPropertiesForRecord(kRulesPlayer, HitOnPlayer(0x10000), vitalOut);
    ASSERT_TRUE(vitalOut.Get(0x1000078C, v) && v.GetInt(vital));
    EXPECT_EQ(1, vital);
    CombatRecord untargeted = HitOnPlayer(256);
    untargeted.entries.clear();
    PropertyCollection none;
    // A record without a target is not an error: the call returns true and the collection stays
    // empty.
    EXPECT_TRUE(m_rules->FillHitPropertiesForRecord(kRulesPlayer, untargeted, none));
    EXPECT_EQ(0u, none.Count());
    // The fake would answer 90 for this pair too, so the 0 shows that the service checks whether
    // the target is live first.
    EXPECT_EQ(0.0f, m_rules->BearingTo(kRulesPlayer, 0x77)) << "a target that is not live";
}

} // namespace
