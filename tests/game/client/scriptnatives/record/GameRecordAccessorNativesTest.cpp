// The record accessor natives: the field kinds, the collection operations and the refusals.
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/scriptnatives/GameNativeCallFixture.h"

namespace {

using namespace game_native_test;

// Handles are bound straight to C++ objects owned by the test, so a native called by id writes
// into those objects and the test reads their members. The recipe and the text are bound for all
// tests; other records are local to a test and bound there.
class GameRecordAccessorCall : public GameNativeCall {
public:
    // Handles 1 and 2 are taken by SetUp. Tests bind their own objects from 3 upwards, and a
    // reused number would hide the recipe or the text.
    static constexpr ScriptHandle kRecipe = 1;
    static constexpr ScriptHandle kText = 2;

    void SetUp() override
    {
        // The base fixture comes first, since registering and binding work on what it sets up.
        GameNativeCall::SetUp();
        ASSERT_EQ(0u, RegisterGameRecordAccessorNatives());
        Bind(kRecipe, &recipe, 289);
        // The token 0x1234 is the mark the tests look for after a native has copied this text into
        // a record.
        text.SetTokenAndTable(0x1234, 0x10000065);
        Bind(kText, &text, 199);
    }

    Recipe recipe;
    StringInfo text;
};

// Goes over the whole accessor table: an id listed twice fails the insert, and an id without a
// registered handler gives null.
TEST_F(GameRecordAccessorCall, everyRowIsANativeOfItsRecordsClassAndUnique)
{
    std::set<NativeId> ids;
    for (const auto& row : GameRecordAccessorNativeRows()) {
        EXPECT_TRUE(ids.insert(row.id).second) << std::hex << row.id;
        EXPECT_NE(nullptr, HandlerOf(row.id)) << std::hex << row.id;
    }
}

TEST_F(GameRecordAccessorCall, aFlagIsStoredAsZeroOrOneAndReadBackWithTagInt)
{
    // The second argument of ExpectReturned is the number of results: 0 for a setter, 1 for a
    // getter. The value 5 is passed to show that the flag is reduced to 1 when read back.
    ExpectReturned(Call(0x0121000C, {Handle(kRecipe), Int(5)}), 0);
    EXPECT_TRUE(recipe.flag1);
    ExpectReturned(Call(0x0121000B, {Handle(kRecipe)}), 1);
    // Looks at the raw word as well as the tag, since a flag travels as a plain Int of 0 or 1.
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(InterpTag::Int, Result().Tag());
    ExpectReturned(Call(0x0121000C, {Handle(kRecipe), Int(0)}), 0);
    EXPECT_FALSE(recipe.flag1);
}

TEST_F(GameRecordAccessorCall, aFloatKeepsItsBitsAndComesBackWithTagFloat)
{
    // -3.25 has an exact binary form, so the comparisons can demand equality instead of a
    // tolerance.
    ExpectReturned(Call(0x0121001F, {Handle(kRecipe), Float(-3.25f)}), 0);
    EXPECT_EQ(-3.25f, recipe.amount1);
    ExpectReturned(Call(0x0121001E, {Handle(kRecipe)}), 1);
    EXPECT_EQ(-3.25f, Result().AsFloat());
    EXPECT_EQ(InterpTag::Float, Result().Tag());

    ScriptEntityPoint point;
    Bind(3, &point, 386);
    // On the point, 0x01820005 writes the float that 0x0182000C reads.
    ExpectReturned(Call(0x01820005, {Handle(3), Float(1.5f)}), 0);
    ExpectReturned(Call(0x0182000C, {Handle(3)}), 1);
    EXPECT_EQ(1.5f, Result().AsFloat());
    EXPECT_EQ(InterpTag::Float, Result().Tag());
}

// A script makes a vital point of a kind: the point's integer setter writes the kind word the
// displays route by, and leaves the five float words alone.
TEST_F(GameRecordAccessorCall, thePointsIntSetterWritesItsKindWord)
{
    ScriptEntityPoint point;
    Bind(3, &point, 386);
    ExpectReturned(Call(0x01820004, {Handle(3), Int(2)}), 0);
    EXPECT_EQ(2u, point.last);
    // A setter that hit a float word instead would leave a non-zero value here.
    for (const std::uint32_t word : point.words) EXPECT_EQ(0u, word);
}

TEST_F(GameRecordAccessorCall, anIntSetThenGotRoundTrips)
{
    ExpectReturned(Call(0x01210014, {Handle(kRecipe), Int(7)}), 0);
    ExpectReturned(Call(0x01210013, {Handle(kRecipe)}), 1);
    EXPECT_EQ(7, Result().AsInt());
    EXPECT_EQ(InterpTag::Int, Result().Tag());
}

TEST_F(GameRecordAccessorCall, theFlagFiveSetterTakesOnlyTheRecord)
{
    // There is no value argument: calling the native is what sets the flag.
    ExpectReturned(Call(0x0121003E, {Handle(kRecipe)}), 0);
    EXPECT_TRUE(recipe.flag5);
    // The stack top is back at the frame base less the one argument slot.
    EXPECT_EQ(before.fp - 1, context->sp);
}

TEST_F(GameRecordAccessorCall, addUniqueAppendsOnlyNewWords)
{
    // The same word twice through 0x0121003C leaves one entry in ids1. 0x0121003D then adds it to
    // ids2, so uniqueness holds per list and not across both.
    ExpectReturned(Call(0x0121003C, {Handle(kRecipe), Int(4)}), 0);
    ExpectReturned(Call(0x0121003C, {Handle(kRecipe), Int(4)}), 0);
    ExpectReturned(Call(0x0121003D, {Handle(kRecipe), Int(4)}), 0);
    EXPECT_EQ(1u, recipe.ids1.Count());
    EXPECT_EQ(1u, recipe.ids2.Count());
}

TEST_F(GameRecordAccessorCall, entriesAppendCountAndClear)
{
    // The form with a trailing float appends to entries2, which has its own count and clear
    // natives.
    ExpectReturned(Call(0x0121002D, {Handle(kRecipe), Handle(kText), Int(1), Int(2), Int(3), Float(0.5f)}), 0);
    ExpectReturned(Call(0x01210029, {Handle(kRecipe)}), 1);
    EXPECT_EQ(1, Result().AsInt());
    // The float is kept bit for bit in an integer field, so 0.5 is found as 0x3F000000 and not as
    // a rounded number.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(0.5f), recipe.entries2[0].extra);
    ExpectReturned(Call(0x0121002B, {Handle(kRecipe)}), 0);
    ExpectReturned(Call(0x01210029, {Handle(kRecipe)}), 1);
    EXPECT_EQ(0, Result().AsInt());

    // Without the float the entry goes to entries1 and its extra stays 0. The words arrive as id,
    // total, current, with the total before the current amount.
    ExpectReturned(Call(0x0121002C, {Handle(kRecipe), Handle(kText), Int(11), Int(12), Int(13)}), 0);
    ASSERT_EQ(1u, recipe.entries1.Count());
    // Refers into the list, so it must not be used after the clear below.
    const RecipeIngredient& entry = recipe.entries1[0];
    EXPECT_EQ(0x1234u, entry.text.GetToken());
    EXPECT_EQ(11u, entry.id);
    EXPECT_EQ(12u, entry.total);
    EXPECT_EQ(13u, entry.current);
    EXPECT_EQ(0u, entry.extra);
    ExpectReturned(Call(0x0121002A, {Handle(kRecipe)}), 0);
    EXPECT_TRUE(recipe.entries1.IsEmpty());
}

TEST_F(GameRecordAccessorCall, progressTakesTextAndWordsButKeepsItsExtra)
{
    // Preset to a value the call does not pass, to prove that progress is updated field by field
    // and not replaced whole.
    recipe.progress.extra = 99;
    ExpectReturned(Call(0x01210033, {Handle(kRecipe), Handle(kText), Int(5), Int(6), Int(7)}), 0);
    EXPECT_EQ(0x1234u, recipe.progress.text.GetToken());
    EXPECT_EQ(5u, recipe.progress.id);
    EXPECT_EQ(6u, recipe.progress.total);
    EXPECT_EQ(7u, recipe.progress.current);
    EXPECT_EQ(99u, recipe.progress.extra);
}

TEST_F(GameRecordAccessorCall, aQueryResultKeepsTheFirstRecordOfAKeyAndListsIdsOnce)
{
    ScriptQueryResult result;
    NamedLocation first, second;
    // Different words make it visible which of the two records the result kept.
    first.word1 = 1;
    second.word1 = 2;
    Bind(3, &result, 301);
    Bind(4, &first, 300);
    Bind(5, &second, 300);
    // The key takes 64 bits between the two handles, hence the joined slot lists. The answer is 1
    // when the record was added and 0 when the key was already there.
    ExpectReturned(Call(0x012D0002, Slots{Handle(3)} + Wide(0x77) + Slots{Handle(4)}), 1);
    EXPECT_EQ(1, Result().AsInt());
    ExpectReturned(Call(0x012D0002, Slots{Handle(3)} + Wide(0x77) + Slots{Handle(5)}), 1);
    EXPECT_EQ(0, Result().AsInt());
    // Stops the test before the lookup below dereferences a missing entry.
    ASSERT_NE(nullptr, result.FindEntry(0x77));
    EXPECT_EQ(1u, result.FindEntry(0x77)->word1);

    // Adding the id twice gives one entry, so a single removal is enough to empty the list.
    ExpectReturned(Call(0x012D0005, Slots{Handle(3)} + Wide(0x88)), 0);
    ExpectReturned(Call(0x012D0005, Slots{Handle(3)} + Wide(0x88)), 0);
    EXPECT_EQ(1u, result.ids.Ids().Count());
    ExpectReturned(Call(0x012D0006, Slots{Handle(3)} + Wide(0x88)), 0);
    EXPECT_EQ(0u, result.ids.Ids().Count());
}

TEST_F(GameRecordAccessorCall, id64AndPositionSettersTakeTheirSlots)
{
    NamedLocation location;
    // Fields that are not set here keep their defaults and are compared too, by SameFields.
    Position where;
    where.region = 3;
    where.blockX = 0x12;
    where.cell = 0x105;
    Bind(3, &location, 300);
    Bind(4, &where, 160);
    // Each byte of the id differs, so a wrong order of the two halves would show.
    ExpectReturned(Call(0x012C0007, Slots{Handle(3)} + Wide(0x0102030405060708ull)), 0);
    EXPECT_EQ(0x0102030405060708ull, location.id1);
    ExpectReturned(Call(0x012C0005, {Handle(3), Handle(4)}), 0);
    EXPECT_TRUE(location.position.SameFields(where));
}

// The game's scripts describe an effect (what the effect notices carry) field by field.
TEST_F(GameRecordAccessorCall, anEffectRecordTakesItsIdDataFlagsTextsIconAndCategory)
{
    ScriptEffectRecord effect;
    // Effect texts are script strings of type 225, not the StringInfo of type 199 that the recipe
    // natives take.
    InterpString name{RefWString(u"Steadfast")};
    InterpString description{RefWString(u"Holds firm.")};
    Bind(3, &effect, kScriptEffectRecordType);
    Bind(4, &name, 225);
    Bind(5, &description, 225);
    ExpectReturned(Call(0x0FDF0001, {Handle(3), Int(0x4E21)}), 0);
    ExpectReturned(Call(0x0FDF0002, {Handle(3), Int(static_cast<std::int32_t>(0x70000123u))}), 0);
    // A flag again receives a number other than 1; the flags are checked as plain booleans below.
    ExpectReturned(Call(0x0FDF0003, {Handle(3), Int(9)}), 0);
    ExpectReturned(Call(0x0FDF0004, {Handle(3), Int(1)}), 0);
    ExpectReturned(Call(0x0FDF0005, {Handle(3), Int(0)}), 0);
    ExpectReturned(Call(0x0FDF0006, {Handle(3), Handle(4)}), 0);
    ExpectReturned(Call(0x0FDF0007, {Handle(3), Handle(5)}), 0);
    ExpectReturned(Call(0x0FDF0008, {Handle(3), Int(static_cast<std::int32_t>(0x41000007u))}), 0);
    ExpectReturned(Call(0x0FDF0009, {Handle(3), Int(1226)}), 0);
    ExpectReturned(Call(0x0FDF000A, {Handle(3), Int(1)}), 0);
    EXPECT_EQ(0x4E21u, effect.id);
    EXPECT_EQ(0x70000123u, effect.second);
    EXPECT_TRUE(effect.valid);
    EXPECT_TRUE(effect.curable);
    EXPECT_FALSE(effect.debuff);
    EXPECT_EQ(RefWString(u"Steadfast"), effect.name);
    EXPECT_EQ(RefWString(u"Holds firm."), effect.description);
    EXPECT_EQ(0x41000007u, effect.icon);
    EXPECT_EQ(1226, effect.category);
    EXPECT_TRUE(effect.dispellable);
    ExpectReturned(Call(0x0FDF000B, {Handle(3)}), 1);
    EXPECT_EQ(0x4E21, Result().AsInt());
    ExpectReturned(Call(0x0FDF000C, {Handle(3)}), 1);
    EXPECT_EQ(1u, Result().value);
    // A record of another type, or a text that is no string, is refused.
    EXPECT_TRUE(Refused(Call(0x0FDF0001, {Handle(kRecipe), Int(1)})));
    EXPECT_TRUE(Refused(Call(0x0FDF0006, {Handle(3), Handle(kText)})));
    // The refused call did not touch the name stored earlier.
    EXPECT_EQ(RefWString(u"Steadfast"), effect.name);
}

// Covers the ways a call can be refused: a dead handle, a wrong record type, a wrong argument type
// and too few arguments. The recipe must come out unchanged from all of them.
TEST_F(GameRecordAccessorCall, unresolvedOrMistypedRecordsAndArgumentsAreRefusedWithTheirSlotsLeft)
{
    EXPECT_TRUE(Refused(Call(0x0121001F, {Handle(-1), Float(1.0f)})));
    // A refused native leaves both argument slots, handle and float, on the stack.
    EXPECT_EQ(2, before.sp - argumentStart);
    EXPECT_TRUE(Refused(Call(0x0121001F, {Handle(kText), Float(1.0f)}))); // a StringInfo is not a Recipe
    EXPECT_TRUE(Refused(Call(0x01210004, {Handle(kRecipe), Handle(kRecipe)}))); // a Recipe is not a text
    // This native takes five arguments, as in the entries test; the last word is missing here.
    EXPECT_TRUE(Refused(Call(0x0121002C, {Handle(kRecipe), Handle(kText), Int(1), Int(2)})));
    // Both slots are pushed, but the count given is 1, so the native must go by the count and not
    // by what lies on the stack.
    EXPECT_TRUE(Refused(Call(0x0121001F, {Handle(kRecipe), Float(1.0f)}, 1)));
    // Checked after all the refusals: neither the amount nor the list was written before a call
    // was turned down.
    EXPECT_EQ(0.0f, recipe.amount1);
    EXPECT_TRUE(recipe.entries1.IsEmpty());
}

} // namespace

namespace {

using namespace game_native_test;

// Members enter a group under their 64-bit id and ranks under their rankId, so those ids must be
// set before the record is added.
TEST_F(GameRecordAccessorCall, aGroupTakesCopiesOfMembersByTheirIdAndTheFirstStays)
{
    SocialGroupRecord group;
    SocialGroupMember member;
    SocialGroupRank rank;
    rank.rankId = 3;
    rank.word = 8;
    Bind(3, &group, 361);
    Bind(4, &member, 362);
    Bind(5, &rank, 363);
    // Gives the member its id, 0x42, which becomes its key in the group further down.
    ExpectReturned(Call(0x016A0001, Slots{Handle(4)} + Wide(0x42)), 0);
    // The rank is stored inside the member; its word 8 is what the next line finds there.
    ExpectReturned(Call(0x016A0003, {Handle(4), Handle(5)}), 0);
    EXPECT_EQ(8u, member.rank.word);
    ExpectReturned(Call(0x0169000A, {Handle(3), Handle(4)}), 1);
    EXPECT_EQ(1, Result().AsInt());
    // Adding the same id again answers 0 instead of failing, as with the query result's records.
    ExpectReturned(Call(0x0169000A, {Handle(3), Handle(4)}), 1);
    EXPECT_EQ(0, Result().AsInt());
    ExpectReturned(Call(0x0169000B, {Handle(3), Handle(5)}), 0);
    EXPECT_TRUE(group.members.Contains(0x42));
    EXPECT_TRUE(group.ranks.Contains(3));
    EXPECT_TRUE(Refused(Call(0x0169000A, {Handle(3), Handle(5)}))); // a rank is not a member
}

TEST_F(GameRecordAccessorCall, record379WordsAndSocialGroupFieldsReachTheirFields)
{
    ScriptRecord379 r;
    Bind(3, &r, 379);
    // Pairs each setter with a pointer to the member it must reach, so one loop can check them
    // all.
    const std::pair<NativeId, std::uint32_t ScriptRecord379::*> setters[] = {
        {0x017B0004, &ScriptRecord379::word1}, {0x017B0006, &ScriptRecord379::word2},
        {0x017B0008, &ScriptRecord379::word3}, {0x017B000E, &ScriptRecord379::word5},
        {0x017B0014, &ScriptRecord379::word6}};
    std::int32_t n = 40;
    for (const auto& [id, field] : setters) {
        // n rises before each call, so the fields get 41 to 45 and no two share a value.
        ExpectReturned(Call(id, {Handle(3), Int(++n)}), 0);
        EXPECT_EQ(static_cast<std::uint32_t>(n), r.*field) << std::hex << id;
    }
    // Reads back word6, the field of the last row. n still holds that row's value, 45, so a row
    // added after it would break this check.
    ExpectReturned(Call(0x017B0013, {Handle(3)}), 1);
    EXPECT_EQ(n, Result().AsInt());

    SocialGroupRecord group;
    SocialGroupMember member;
    Bind(4, &group, 361);
    Bind(5, &member, 362);
    // Two text natives with neighbouring numbers: the first fills name, the second text2.
    ExpectReturned(Call(0x01690002, {Handle(4), Handle(kText)}), 0);
    ExpectReturned(Call(0x01690003, {Handle(4), Handle(kText)}), 0);
    ExpectReturned(Call(0x0169000F, {Handle(4), Int(6)}), 0);
    ExpectReturned(Call(0x016A0002, {Handle(5), Handle(kText)}), 0);
    ExpectReturned(Call(0x016A000D, {Handle(5), Int(8)}), 0);
    EXPECT_EQ(0x1234u, group.name.GetToken());
    EXPECT_EQ(0x1234u, group.text2.GetToken());
    EXPECT_EQ(6u, group.words2[0]);
    EXPECT_EQ(0x1234u, member.name.GetToken());
    EXPECT_EQ(8u, member.words[5]);
    // The neighbouring word must stay 0, which catches an index that is off by one.
    EXPECT_EQ(0u, member.words[4]);
    EXPECT_TRUE(Refused(Call(0x01690002, {Handle(4), Handle(3)}))); // not a StringInfo
}

} // namespace
