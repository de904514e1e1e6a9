// The program's own answers to the gameplay queries that the game's compiled scripts hold: each
// asks its script call by id and reads the answer back; a call that does not run answers as the
// game's other readers of that call take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ids/EngineScriptCallIds.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "support/script/ScriptStubProbe.h"

struct ProgramMoneyCase {
    RunStatus status;
    std::uint32_t purse;
    std::int32_t money;
};

class ProgramMoneyTest : public ::testing::TestWithParam<ProgramMoneyCase> {};

TEST_P(ProgramMoneyTest, theEntitysMoneyIsThePurseItsOwnScriptAnswers)
{
    const ProgramMoneyCase& c = GetParam();
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.status = c.status;
    scripts.results = {InterpValue::Make(c.purse, InterpTag::Int)};
    std::int32_t money = -7;
    ASSERT_TRUE(GetGameplayQueries().QueryMoney(player.entity.get(), money));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0194_0004);
    EXPECT_EQ(money, c.money);
}

INSTANTIATE_TEST_SUITE_P(
    Purses, ProgramMoneyTest,
    ::testing::Values(ProgramMoneyCase{RunStatus::Finished, 123456789u, 123456789},
                      // Past the top bit the stored word keeps its bits (the attributes read it unsigned).
                      ProgramMoneyCase{RunStatus::Finished, 3000000000u, static_cast<std::int32_t>(3000000000u)},
                      // A call that gives no answer reads an empty purse.
                      ProgramMoneyCase{RunStatus::Failed, 55u, 0}));

TEST(ProgramMoneyQuery, noEntityAndNoRuntimeAskNothing)
{
    ScriptCallRecorder scripts;
    std::int32_t money = 5;
    EXPECT_FALSE(GetGameplayQueries().QueryMoney(nullptr, money));
    EXPECT_EQ(money, 5);
    scripts.hasRuntime = false;
    HostedEntity player(scripts.Runtime());
    EXPECT_TRUE(GetGameplayQueries().QueryMoney(player.entity.get(), money));
    EXPECT_EQ(money, 0);
    EXPECT_EQ(scripts.calls, 0u);
}

struct ProgramGambitCase {
    bool runtime;
    RunStatus status;
    std::uint32_t written; // the script's answer in the out flag
    bool gambit;
};

class ProgramGambitTest : public ::testing::TestWithParam<ProgramGambitCase> {};

TEST_P(ProgramGambitTest, aSkillIsAGambitOnlyWhenTheScriptSetsItsFlag)
{
    const ProgramGambitCase& c = GetParam();
    ScriptCallRecorder scripts;
    scripts.hasRuntime = c.runtime;
    scripts.status = c.status;
    scripts.variableSlots = 1;
    scripts.editVariables = [&](InterpValue* variables) {
        variables[0] = InterpValue::Make(c.written, InterpTag::Int);
    };
    GamePluginQueries queries;
    EXPECT_EQ(queries.IsGambitSkillDefinition(0x70001234u), c.gambit);
    if (c.runtime) {
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_08E0_000C);
        ASSERT_FALSE(scripts.pushed.empty());
        // The skill id goes last, above the flag it answers in.
        EXPECT_EQ(scripts.pushed.back().value, 0x70001234u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramGambitTest,
                         ::testing::Values(ProgramGambitCase{true, RunStatus::Finished, 1, true},
                                           ProgramGambitCase{true, RunStatus::Finished, 0, false},
                                           // A run that does not complete leaves the flag as it was.
                                           ProgramGambitCase{true, RunStatus::Failed, 1, false},
                                           ProgramGambitCase{false, RunStatus::Finished, 1, false}));

TEST(ProgramEffectsQuery, theEntitysEffectsAreTheListItsOwnScriptFillsAndAFailedCallAnswersNone)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.variableSlots = 1;
    scripts.results = {InterpValue::MakeBool(true)};
    std::vector<GameplayEffectRecord> effects;
    EXPECT_TRUE(GetGameplayQueries().QueryEffects(player.entity.get(), effects));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_010B_0020);
    EXPECT_TRUE(effects.empty());
    scripts.status = RunStatus::Failed;
    EXPECT_FALSE(GetGameplayQueries().QueryEffects(player.entity.get(), effects));
    EXPECT_FALSE(GetGameplayQueries().QueryEffects(nullptr, effects));
}

// The warden's gambit limit is the answer of the game's call 0x08E00001, which takes no
// arguments, so it is asked without an entity too; a run that does not finish gives no limit.
TEST(ProgramMaxGambitQuery, theLimitIsTheScriptsAnswerAndAFailedCallGivesNone)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.results = {InterpValue::Make(std::uint32_t{5}, InterpTag::Int)};
    std::uint32_t count = 0;
    ASSERT_TRUE(GetGameplayQueries().QueryMaxGambitCount(player.entity.get(), count));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_08E0_0001);
    EXPECT_EQ(count, 5u);
    scripts.status = RunStatus::Failed;
    count = 9;
    EXPECT_FALSE(GetGameplayQueries().QueryMaxGambitCount(player.entity.get(), count));
    EXPECT_EQ(count, 9u);
    scripts.status = RunStatus::Finished;
    scripts.results = {InterpValue::Make(std::uint32_t{3}, InterpTag::Int)};
    ASSERT_TRUE(GetGameplayQueries().QueryMaxGambitCount(nullptr, count));
    EXPECT_EQ(count, 3u);
}

// A statistic's pair is the game's call 0x01C80009 for its number, which names no entity: the
// call writes (base, current), and a run that does not finish gives no pair and leaves it.
TEST(ProgramStatisticQuery, thePairIsWhatTheScriptsWriteForTheNumberAndAFailedCallGivesNone)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.variableSlots = 2;
    scripts.editVariables = [](InterpValue* variables) {
        variables[0] = InterpValue::Make(std::uint32_t{41}, InterpTag::Int);
        variables[1] = InterpValue::Make(std::uint32_t{37}, InterpTag::Int);
    };
    IntPair pair;
    ASSERT_TRUE(GetGameplayQueries().QueryStatistic(player.entity.get(), 4, pair));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_01C8_0009);
    EXPECT_TRUE(std::any_of(scripts.pushed.begin(), scripts.pushed.end(),
                            [](const InterpValue& v) { return v.value == 4u; }));
    EXPECT_EQ(pair.first, 37);
    EXPECT_EQ(pair.second, 41);

    scripts.status = RunStatus::Failed;
    pair = IntPair{5, 6};
    EXPECT_FALSE(GetGameplayQueries().QueryStatistic(player.entity.get(), 6, pair));
    EXPECT_EQ(pair.first, 5);
    EXPECT_EQ(pair.second, 6);
}

// Selecting an entity runs the local player's own script with the target; a run that does not
// finish took nothing, and without the player nothing is asked.
TEST(ProgramSelectQuery, theTargetGoesToThePlayersSelectScript)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    const InstanceID target = 0x0200000012345678ull;
    EXPECT_TRUE(GetGameplayQueries().SelectEntity(player.entity.get(), target));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_01D6_0001);
    scripts.status = RunStatus::Failed;
    EXPECT_FALSE(GetGameplayQueries().SelectEntity(player.entity.get(), target));
    const std::uint32_t calls = scripts.calls;
    EXPECT_FALSE(GetGameplayQueries().SelectEntity(nullptr, target));
    EXPECT_EQ(scripts.calls, calls);
}

struct ProgramSkillCase {
    bool runtime;
    RunStatus status;
    bool usableAnswer;
    bool usable;
    float cooldown;
    double reset;
    bool resetAnswered;
};

class ProgramSkillTest : public ::testing::TestWithParam<ProgramSkillCase> {};

// An active skill's usable test, cooldown and reset time are the game scripts' answers for the
// skill's DataID; what a call that does not complete leaves is false and -1.
TEST_P(ProgramSkillTest, theSkillQuestionsAreTheScriptsAnswers)
{
    const ProgramSkillCase& c = GetParam();
    constexpr std::uint32_t kSkill = 0x70003A01u;
    ScriptCallRecorder scripts;
    scripts.hasRuntime = c.runtime;
    scripts.status = c.status;

    scripts.variableSlots = 1;
    scripts.results = {InterpValue::MakeBool(c.usableAnswer)};
    bool usable = !c.usable;
    EXPECT_TRUE(GetGameplayQueries().IsSkillUsable(kSkill, usable));
    EXPECT_EQ(usable, c.usable);
    if (c.runtime) {
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_0152);
        ASSERT_FALSE(scripts.pushed.empty());
        EXPECT_EQ(scripts.pushed.back().value, kSkill);
    }

    scripts.results = {InterpValue::MakeBool(true)};
    scripts.editVariables = [](InterpValue* variables) { variables[0] = InterpValue::MakeFloat(12.5f); };
    float cooldown = 0.0f;
    EXPECT_TRUE(GetGameplayQueries().QuerySkillCooldown(kSkill, cooldown));
    EXPECT_EQ(cooldown, c.cooldown);
    if (c.runtime) {
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_0130);
    }

    // The reset time is the first of the values the call writes: the 64-bit float above the
    // 32-bit cooldown.
    scripts.variableSlots = 3;
    scripts.results = {};
    scripts.editVariables = [](InterpValue* variables) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(4096.25);
        variables[0] = InterpValue::MakeFloat(3.0f);
        variables[1] = InterpValue::Make(static_cast<std::uint32_t>(bits), InterpTag::Double);
        variables[2] = InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), InterpTag::Double);
    };
    double reset = 7.0;
    EXPECT_EQ(GetGameplayQueries().QuerySkillResetTime(kSkill, reset), c.resetAnswered);
    EXPECT_EQ(reset, c.reset);
    if (c.runtime) {
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_00E9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProgramSkillTest,
    ::testing::Values(ProgramSkillCase{true, RunStatus::Finished, true, true, 12.5f, 4096.25, true},
                      ProgramSkillCase{true, RunStatus::Finished, false, false, 12.5f, 4096.25, true},
                      ProgramSkillCase{true, RunStatus::Failed, true, false, -1.0f, 7.0, false},
                      ProgramSkillCase{false, RunStatus::Finished, true, false, -1.0f, 7.0, false}));

// An entity's context menu is the game's entry for its name and id.
TEST(ProgramContextMenuQuery, theEntrysCallIsTheGamesContextMenuScript)
{
    ScriptCallRecorder scripts;
    StringInfo name;
    name.SetLiteral(RefWString(u"Amberlin"), false);
    GetGameplayQueries().ShowEntityContextMenu(0x0200000000000042ull, name);
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, engine_script_calls::kInvokeScript_0004_0001);
    scripts.hasRuntime = false;
    GetGameplayQueries().ShowEntityContextMenu(0x0200000000000042ull, name);
    EXPECT_EQ(scripts.calls, 1u);
}

struct ProgramSkillTypeCase {
    RunStatus status;
    std::uint32_t written; // the flag the call writes
    bool answer;
};

class ProgramSkillTypeTest : public ::testing::TestWithParam<ProgramSkillTypeCase> {};

// A skill's type is the flag the game's scripts write: the local player's script for a mount
// skill, the game's for a gambit; a run that does not complete leaves the flag false.
TEST_P(ProgramSkillTypeTest, theTypeIsTheFlagTheScriptsWrite)
{
    const ProgramSkillTypeCase& c = GetParam();
    constexpr std::uint32_t kSkill = 0x70003A02u;
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.status = c.status;
    scripts.variableSlots = 1;
    scripts.results = {InterpValue::MakeBool(true)};
    scripts.editVariables = [&](InterpValue* variables) {
        variables[0] = InterpValue::Make(c.written, InterpTag::Int);
    };
    bool mount = !c.answer;
    EXPECT_TRUE(GetGameplayQueries().IsMountSkill(player.entity.get(), kSkill, mount));
    EXPECT_EQ(mount, c.answer);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_017A_0140);
    bool gambit = !c.answer;
    EXPECT_TRUE(GetGameplayQueries().IsGambitSkill(kSkill, gambit));
    EXPECT_EQ(gambit, c.answer);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_013F);
    ASSERT_FALSE(scripts.pushed.empty());
    EXPECT_EQ(scripts.pushed.back().value, kSkill);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramSkillTypeTest,
                         ::testing::Values(ProgramSkillTypeCase{RunStatus::Finished, 1, true},
                                           ProgramSkillTypeCase{RunStatus::Finished, 0, false},
                                           ProgramSkillTypeCase{RunStatus::Failed, 1, false}));

TEST(ProgramSkillTypeQuery, withoutThePlayerNoMountSkillIsAsked)
{
    ScriptCallRecorder scripts;
    bool mount = true;
    EXPECT_FALSE(GetGameplayQueries().IsMountSkill(nullptr, 0x70003A02u, mount));
    EXPECT_EQ(scripts.calls, 0u);
}

// The trained skills of a kind are the list the game's scripts give for that kind; without the
// player nothing is asked, and a call that does not complete lists nothing.
TEST(ProgramTrainedSkillsQuery, theListIsTheScriptsListOfTheKind)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    GamePluginQueries queries;
    scripts.variableSlots = 1;
    scripts.results = {InterpValue::MakeBool(true)};
    std::vector<std::uint32_t> skills;
    EXPECT_TRUE(queries.QueryTrainedSkills(player.entity.get(), 4, skills));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_012F);
    ASSERT_FALSE(scripts.pushed.empty());
    EXPECT_EQ(scripts.pushed.back().value, 4u);
    EXPECT_TRUE(skills.empty());
    scripts.status = RunStatus::Failed;
    EXPECT_FALSE(queries.QueryTrainedSkills(player.entity.get(), 1, skills));
    const std::uint32_t calls = scripts.calls;
    EXPECT_FALSE(queries.QueryTrainedSkills(nullptr, 1, skills));
    EXPECT_EQ(scripts.calls, calls);
}

struct ProgramSkillKindCase {
    RunStatus status;
    std::uint32_t answer;
    std::int32_t kind;
};

class ProgramSkillKindTest : public ::testing::TestWithParam<ProgramSkillKindCase> {};

// A skill's kind is the game scripts' answer for its DataID: 1 an active skill, 4 a gambit,
// anything else (and a run that does not complete) none.
TEST_P(ProgramSkillKindTest, theKindIsTheScriptsAnswer)
{
    const ProgramSkillKindCase& c = GetParam();
    ScriptCallRecorder scripts;
    scripts.status = c.status;
    scripts.results = {InterpValue::Make(c.answer, InterpTag::Int)};
    GamePluginQueries queries;
    EXPECT_EQ(queries.QuerySkillKind(0x70003A03u), c.kind);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_017A_0008);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramSkillKindTest,
                         ::testing::Values(ProgramSkillKindCase{RunStatus::Finished, 1, 1},
                                           ProgramSkillKindCase{RunStatus::Finished, 4, 4},
                                           ProgramSkillKindCase{RunStatus::Finished, 2, 0},
                                           ProgramSkillKindCase{RunStatus::Failed, 4, 0}));

TEST(ProgramSkillKindQuery, theInvalidDataIdIsNoSkillAndAsksNothing)
{
    ScriptCallRecorder scripts;
    GamePluginQueries queries;
    EXPECT_EQ(queries.QuerySkillKind(InvalidDID), 0);
    EXPECT_EQ(scripts.calls, 0u);
}

// An item dropped on an equipment slot is equipped through the player's own item move
// (0x092E0005) with the slot word and no extra word; without a player or an item nothing is
// asked.
TEST(ProgramEquipItem, theSlotEquipsThroughThePlayersOwnItemMove)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    constexpr InstanceID kSword = 0x0300000000004321ull;
    constexpr std::uint32_t kHandSlot = 0x00000400u;
    GamePluginQueries queries;
    ASSERT_TRUE(queries.EquipItem(player.entity.get(), kSword, kHandSlot));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_092E_0005);
    std::vector<std::uint32_t> words;
    for (const InterpValue& value : scripts.pushed) words.push_back(value.value);
    // The arguments go last first: the extra word, the slot word, the item's id, the player.
    const auto slotAt = std::find(words.begin(), words.end(), kHandSlot);
    ASSERT_NE(slotAt, words.end());
    ASSERT_NE(slotAt, words.begin());
    EXPECT_EQ(*(slotAt - 1), 0u) << "no extra word";
    ASSERT_NE(slotAt + 1, words.end());
    EXPECT_EQ(*(slotAt + 1), 0x4321u) << "the item's id";
    const std::uint32_t asked = scripts.calls;
    EXPECT_FALSE(queries.EquipItem(nullptr, kSword, kHandSlot));
    EXPECT_FALSE(queries.EquipItem(player.entity.get(), kInvalidEntityInstanceID, kHandSlot));
    EXPECT_EQ(scripts.calls, asked);
}

// The party is the entity's group: without the group test's yes the group query is not asked,
// and a group without an id is no party. A member is an assist target when the game's assist
// test says so.
TEST(ProgramPartyQuery, theGroupTestGatesTheGroupQueryAndTheAssistTestAnswersForAMember)
{
    ScriptCallRecorder scripts;
    HostedEntity player(scripts.Runtime());
    scripts.results = {InterpValue::MakeBool(false)};
    GameplayPartyRecord record;
    InstanceID id = 0x0B00000000000001;
    EXPECT_FALSE(GetGameplayQueries().QueryParty(player.entity.get(), record));
    EXPECT_FALSE(GetGameplayQueries().QueryPartyId(player.entity.get(), id));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_019D_000E);
    EXPECT_EQ(scripts.calls, 2u);
    EXPECT_EQ(id, 0x0B00000000000001u);

    // Both calls answer yes, but the query's result names no group.
    scripts.results = {InterpValue::MakeBool(true)};
    scripts.variableSlots = 2;
    EXPECT_FALSE(GetGameplayQueries().QueryParty(player.entity.get(), record));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_019D_000F);
    EXPECT_FALSE(GetGameplayQueries().QueryParty(nullptr, record));

    scripts.variableSlots = 0;
    EXPECT_TRUE(GetGameplayQueries().IsAssistTarget(0x0200000000000042));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0123_0005);
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_FALSE(GetGameplayQueries().IsAssistTarget(0x0200000000000042));
    scripts.hasRuntime = false;
    scripts.results = {InterpValue::MakeBool(true)};
    EXPECT_FALSE(GetGameplayQueries().IsAssistTarget(0x0200000000000042));
}

// An item's name for a quantity is always the quantity rendering's call, 0 included; only the
// plain name asks the name call.
TEST(ProgramItemNameQuery, aNameForAQuantityAsksTheQuantityCallEvenForZero)
{
    constexpr DID kItem = 0x79000207;
    StringInfo text;
    for (std::uint32_t quantity : {0u, 3u}) {
        ScriptCallRecorder scripts;
        GetGamePluginQueries().QueryItemNameWithQuantity(kItem, quantity, text);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_010F_0005) << quantity;
        const auto pushed = [&](std::uint32_t word) {
            return std::any_of(scripts.pushed.begin(), scripts.pushed.end(),
                               [&](const InterpValue& v) { return v.Tag() == InterpTag::Int && v.value == word; });
        };
        EXPECT_TRUE(pushed(kItem)) << quantity;
        EXPECT_TRUE(pushed(quantity)) << quantity;
    }
    ScriptCallRecorder scripts;
    GetGamePluginQueries().QueryItemName(kItem, text);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_010F_0001);
}
