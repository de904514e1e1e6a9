/*
 * Tests recipes, their ingredients and the titled list that holds them: the saved layout, index
 * lookups, craftable counts, removal, copying and reset. The fixture sets the two "none" ids
 * before a test body runs, because newly built records take their default ids from that shared
 * state. Expected bytes are written out by hand, so a field that moves, is added or is dropped
 * breaks a comparison. RecordWithId puts a marker into number5 so that records with the same id
 * can be told apart.
 */
#include "game/client/records/ProfessionInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "RecordArchive.h"
#include "game/client/records/GameNoneIds.h"

namespace records_test {
namespace {

// The two none ids differ from each other and from 0, so a test can see which of them a field
// defaults to. In saved bytes kNone appears low byte first, as A1AAAAAA.
constexpr std::uint32_t kNone = 0xAAAAAAA1;
constexpr std::uint32_t kEntryNone = 0xBBBBBBB2;

class ProfessionInfoRecords : public ::testing::Test {
protected:
    // Must run before any record of the test is constructed, since the defaults are taken from
    // these ids. TearDown sets both back to 0 so that they do not carry over into later tests in
    // the same process.
    void SetUp() override { SetScriptRecordNoneIds(kNone, kEntryNone); }
    void TearDown() override { SetScriptRecordNoneIds(0, 0); }

    static Recipe RecordWithId(std::uint32_t id, std::uint32_t marker)
    {
        Recipe record;
        record.id = id;
        record.number5 = marker;
        return record;
    }
};

TEST_F(ProfessionInfoRecords, entryWritesItsTextThenFourNumbers)
{
    RecipeIngredient entry;
    EXPECT_EQ(kEntryNone, entry.id);
    // The current amount of a fresh ingredient also starts as the entry none id, not as 0, while
    // total and extra start at 0.
    EXPECT_EQ(kEntryNone, entry.current);
    entry.id = 0x11;
    entry.total = 2;
    entry.current = 1;
    entry.extra = 3;
    const Bytes expected = Join({kEmptyText, "11000000 02000000 01000000 03000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(entry));

    RecipeIngredient back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(0x11u, back.GetId());
    EXPECT_EQ(2u, back.total);
    EXPECT_EQ(1u, back.current);
    EXPECT_EQ(3u, back.extra);
}

TEST_F(ProfessionInfoRecords, recordWritesItsTwentySevenFieldsInWireOrder)
{
    Recipe record;
    record.flag1 = true;
    record.number5 = 5;
    RecipeIngredient entry;
    entry.id = 9;
    record.entries2.Add(entry);
    record.amount1 = 1.0f;
    record.AddToIds1(7);
    record.AddToIds1(7);
    record.flag5 = true;
    record.unsavedWords[0] = 0x55; // never saved

    const Bytes expected = Join({
        "A1AAAAAA",                   // id
        kEmptyText,                   // text1
        "A1AAAAAA A1AAAAAA A1AAAAAA", // number1..3
        kEmptyText,                   // text2
        "A1AAAAAA",                   // number4
        "01",                         // flag1
        "05000000 00000000",          // number5, number6
        "00000000",                   // entries1
        "01000000", kEmptyText, "09000000 00000000 B2BBBBBB 00000000", // entries2
        "00000000",                   // number7
        kEmptyText, "00",             // text3, flag2
        kEmptyText, "00",             // text4, flag3
        "0000803F 00000000",          // amount1, amount2
        "00 00000000",                // flag4, number8
        kEmptyText, "A1AAAAAA 00000000 00000000 00000000", // progress
        "A1AAAAAA A1AAAAAA",          // number9, number10
        "01000000 07000000",          // ids1 (the second 7 was not added)
        "00000000",                   // ids2
        "01",                         // flag5
    });
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    Recipe back;
    // Starts at a value the read has to replace, so the 0 below proves that the record consumed
    // the whole buffer.
    std::uint32_t left = 99;
    ASSERT_EQ(S_OK, ReadRecord(expected, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(expected, WriteRecord(back));
    // The 0x55 set on the source is absent from the bytes, so the record read back still has its
    // default 0 here.
    EXPECT_EQ(0u, back.unsavedWords[0]);
}

TEST_F(ProfessionInfoRecords, titledListWritesNumber4BeforeNumber3AndAnEmptyRecordCount)
{
    ProfessionInfo list;
    // The last of the six values is set, so it shows up as 06000000 after five zero words.
    list.values[5] = 6;
    list.number3 = 3;
    list.number4 = 4;
    list.flag = true;
    // The 00000000 after the first number is the record count. Near the end 04000000 comes before
    // 03000000: number4 is saved ahead of number3, and swapping the two would break the saved
    // form.
    const Bytes expected = Join({kEmptyText, "A1AAAAAA", "00000000", "00000000 00000000 00000000 00000000 00000000 06000000",
                                 kEmptyText, kEmptyText, "A1AAAAAA 04000000 03000000 01"});
    EXPECT_BYTES_EQ(expected, WriteRecord(list));

    ProfessionInfo back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(3u, back.number3);
    EXPECT_EQ(4u, back.number4);
    EXPECT_EQ(6u, back.values[5]);
    EXPECT_TRUE(back.flag);
}

TEST_F(ProfessionInfoRecords, titledListRoundTripsItsRecordsByteForByte)
{
    ProfessionInfo list;
    list.title.SetRawLiteral(RefWString(u"T"));
    list.AddRecipe(RecordWithId(1, 10));
    list.AddRecipe(RecordWithId(2, 20));
    list.records[1].AddToIds2(3);
    const Bytes written = WriteRecord(list);

    ProfessionInfo back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(2u, back.records.Count());
    Recipe second;
    ASSERT_TRUE(back.GetRecipe(1, second));
    EXPECT_EQ(20u, second.number5);
    EXPECT_EQ(written, WriteRecord(back));
}

TEST_F(ProfessionInfoRecords, indicesOutsideTheListsGiveTheDefaultAndFalse)
{
    ProfessionInfo list;
    list.AddRecipe(RecordWithId(1, 10));
    // Filled with 9s beforehand, so the checks below show that a failed lookup overwrites the
    // output with a default record instead of leaving it alone.
    Recipe out = RecordWithId(9, 9);
    EXPECT_FALSE(list.GetRecipe(1, out));
    EXPECT_EQ(kNone, out.id);
    EXPECT_EQ(0u, out.number5);
    // The largest index must fail too; a bounds test that adds 1 to the index would wrap to 0 and
    // let it through.
    EXPECT_FALSE(list.GetRecipe(0xFFFFFFFFu, out));

    Recipe recipe;
    recipe.AddIngredient(StringInfo(), 0x21, 2, 5);
    // The arguments after the text are id, total, current and, for optional ingredients, extra.
    // The 30 is the extra amount checked further down.
    recipe.AddOptionalIngredient(StringInfo(), 0x22, 1, 1, 30);
    RecipeIngredient ingredient;
    ASSERT_TRUE(recipe.GetIngredient(0, ingredient));
    EXPECT_EQ(0x21u, ingredient.id);
    EXPECT_EQ(2u, ingredient.total);
    EXPECT_EQ(5u, ingredient.current);
    EXPECT_FALSE(recipe.GetIngredient(1, ingredient));
    EXPECT_EQ(kEntryNone, ingredient.id);
    ASSERT_TRUE(recipe.GetOptionalIngredient(0, ingredient));
    EXPECT_EQ(30u, ingredient.extra);
    EXPECT_FALSE(recipe.GetOptionalIngredient(7, ingredient));
    // The previous lookup left 30 in extra, so 0 shows that the failed one reset the whole output.
    EXPECT_EQ(0u, ingredient.extra);
    EXPECT_EQ(0u, recipe.GetTier(0));
}

TEST_F(ProfessionInfoRecords, craftableCountTakesTheSmallestRatioAndHonoursSingleUseAndTheGate)
{
    // One row of the craftable count table. The gate is the float that the recipe keeps in a raw
    // word, and gateAnswer is what the query callback returns when asked.
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ingredients; // required, available
        bool singleUse;
        float gate;
        bool gateAnswer;
        std::uint32_t expected;
    };
    // Each ingredient allows available / required in whole numbers, and the smallest result wins:
    // 7 / 3 gives 2, and adding 1 / 1 lowers it to 1. Without ingredients the count stays at
    // 0xFFFFFFFF. Single use caps 9 to 1 but cannot raise 2 / 3 = 0. A required amount of 0 is
    // skipped, so {0, 0} and {2, 8} give 4. With a gate value, 9 becomes 1 when the callback
    // answers false and 0 when it answers true.
    const Case cases[] = {
        {"no ingredients", {}, false, 0.0f, false, 0xFFFFFFFFu},
        {"one of 3 with 7", {{3, 7}}, false, 0.0f, false, 2},
        {"smallest wins", {{3, 7}, {1, 1}}, false, 0.0f, false, 1},
        {"short beats single use", {{3, 2}}, true, 0.0f, false, 0},
        {"single use", {{1, 9}}, true, 0.0f, false, 1},
        {"required 0 sets no limit", {{0, 0}, {2, 8}}, false, 0.0f, false, 4},
        {"gate closed", {{1, 9}}, false, 0.5f, false, 1},
        {"gate open", {{1, 9}}, false, 0.5f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recipe recipe;
        recipe.id = 0x700;
        for (const auto& [required, available] : c.ingredients) {
            recipe.AddIngredient(StringInfo(), 0x30, required, available);
        }
        // The single use mark and the gate value live in the unsaved part of the recipe, so they
        // have to be set by hand here and would not survive a save and a read.
        recipe.unsavedBytes[0] = c.singleUse ? 1 : 0;
        // Copies the bits of the float into the word. A plain assignment would convert 0.5 to the
        // integer 0 and the gate would be lost.
        std::memcpy(&recipe.unsavedWords[1], &c.gate, sizeof c.gate);
        std::uint32_t askedFor = 0;
        double askedValue = 0.0;
        // Notes what it is asked for, so the test can check that the query gets the recipe's own
        // id and that value holds -1.0 on entry.
        const RecipeGateQuery gate = [&](std::uint32_t recipeId, double& value, float&) {
            askedFor = recipeId;
            askedValue = value;
            return c.gateAnswer;
        };
        EXPECT_EQ(c.expected, recipe.CraftableCount(gate));
        if (c.gate > 0.0f) {
            EXPECT_EQ(0x700u, askedFor);
            EXPECT_EQ(-1.0, askedValue);
        }
    }
    Recipe gated;
    const float half = 0.5f;
    std::memcpy(&gated.unsavedWords[1], &half, sizeof half);
    // An empty query with a gate value set must not be called and counts like a closed gate. The
    // result is 1, although a recipe without ingredients would otherwise give 0xFFFFFFFF.
    EXPECT_EQ(1u, gated.CraftableCount(RecipeGateQuery()));
}

TEST_F(ProfessionInfoRecords, theIngredientPackCountsAndTakesAvailableQuantitiesFirst)
{
    Recipe recipe;
    EXPECT_FALSE(recipe.HasIngredientPack());
    EXPECT_EQ(0u, recipe.PackCount());
    recipe.AddIngredient(StringInfo(), 0x40, 1, 1);
    recipe.AddIngredient(StringInfo(), 0x41, 1, 1);
    // The pack needs 4 and has 9, so PackCount is 9 / 4 = 2. Its id is deliberately the same as
    // that of the first ingredient.
    recipe.SetIngredientPack(StringInfo(), 0x40, 4, 9);
    EXPECT_TRUE(recipe.HasIngredientPack());
    EXPECT_EQ(2u, recipe.PackCount());
    EXPECT_EQ(0x40u, recipe.GetIngredientPack().id);

    // Both the pack and the first ingredient carry 0x40. The pack is matched first and takes the
    // 12, so the ingredient keeps its 1.
    recipe.SetAvailableQuantity(0x40, 12);
    EXPECT_EQ(12u, recipe.progress.current);
    EXPECT_EQ(1u, recipe.entries1[0].current);
    // No pack matches 0x41, so the amount goes to the second ingredient, which needs 1 and is
    // satisfied with 6.
    recipe.SetAvailableQuantity(0x41, 6);
    EXPECT_EQ(6u, recipe.entries1[1].current);
    recipe.SetAvailableQuantity(0x99, 6); // no such item: nothing
    EXPECT_TRUE(recipe.entries1[1].IsSatisfied());

    // A required amount of 0 gives 0 packs; the count must not divide by it.
    recipe.SetIngredientPack(StringInfo(), 0x40, 0, 9);
    EXPECT_EQ(0u, recipe.PackCount());
    EXPECT_TRUE(recipe.AddToIds2(5));
    EXPECT_TRUE(recipe.ContainsValue(5));
    EXPECT_FALSE(recipe.ContainsValue(6));
}

TEST_F(ProfessionInfoRecords, removingAnIdThatTwoRecordsCarryMovesTheLastIntoTheFirstMatch)
{
    ProfessionInfo list;
    list.AddRecipe(RecordWithId(5, 1));
    list.AddRecipe(RecordWithId(7, 2));
    list.AddRecipe(RecordWithId(5, 3));
    list.AddRecipe(RecordWithId(8, 4));
    // The ids are 5, 7, 5, 8. The first 5 is overwritten by the last record, leaving 8, 7, 5,
    // where the remaining 5 is the one with marker 3. Removal therefore does not keep the order,
    // and one call takes out a single match.
    EXPECT_TRUE(list.RemoveRecord(5));
    ASSERT_EQ(3u, list.records.Count());
    EXPECT_EQ(8u, list.records[0].id);
    EXPECT_EQ(7u, list.records[1].id);
    EXPECT_EQ(3u, list.records[2].number5);
    // The vacated slot is back at its defaults.
    EXPECT_EQ(kNone, list.records.Data()[3].id);
    EXPECT_FALSE(list.RemoveRecord(99));
    EXPECT_EQ(3u, list.records.Count());
}

TEST_F(ProfessionInfoRecords, removingTheOnlyRecordKeepsTheStorage)
{
    ProfessionInfo list;
    list.AddRecipe(RecordWithId(5, 1));
    // Kept to prove that removing the sole record neither frees nor moves the storage.
    const Recipe* storage = list.records.Data();
    EXPECT_TRUE(list.RemoveRecord(5));
    EXPECT_EQ(0u, list.records.Count());
    EXPECT_EQ(storage, list.records.Data());
    EXPECT_NE(0u, list.records.Capacity());
}

TEST_F(ProfessionInfoRecords, aListCountBeyondTheBytesLeftFailsAndKeepsTheList)
{
    Recipe source;
    Bytes bytes = WriteRecord(source);
    // Cut after entries1's count and make that count impossible.
    const std::size_t countAt = 4 + 15 + 12 + 15 + 4 + 1 + 8;
    // Keeps the four count bytes and four bytes after them, so the read gets as far as the count
    // and fails there.
    bytes.resize(countAt + 4 + 4);
    bytes[countAt] = 0x00;
    // Low byte first, 00 10 00 00 is 0x1000, or 4096 entries with four bytes left.
    bytes[countAt + 1] = 0x10;

    Recipe target;
    target.entries1.Add(RecipeIngredient());
    // The 42 marks the entry that was there before the read. The count is refused before the list
    // is touched, so the marked entry must still be in place afterwards.
    target.entries1[0].extra = 42;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, target));
    ASSERT_EQ(1u, target.entries1.Count());
    EXPECT_EQ(42u, target.entries1[0].extra);
}

TEST_F(ProfessionInfoRecords, copiesAreDeepAndSelfAssignmentChangesNothing)
{
    ProfessionInfo list;
    list.AddRecipe(RecordWithId(1, 10));
    list.records[0].entries1.Add(RecipeIngredient());
    ProfessionInfo copy;
    copy = list;
    // Changes are made two levels down, in an ingredient of a record. A copy that shared either
    // array would change the original too.
    copy.records[0].entries1[0].total = 77;
    copy.records[0].id = 2;
    EXPECT_EQ(0u, list.records[0].entries1[0].total);
    EXPECT_EQ(1u, list.records[0].id);

    const ProfessionInfo& same = list;
    // Assigning the list to itself must not clear the records before copying them.
    list = same;
    EXPECT_EQ(1u, list.records.Count());
}

TEST_F(ProfessionInfoRecords, resetRestoresDefaultsAndKeepsRecordStorage)
{
    ProfessionInfo list;
    list.number1 = 1;
    list.number3 = 3;
    list.AddRecipe(RecordWithId(1, 10));
    list.Reset();
    EXPECT_EQ(kNone, list.GetNumber1());
    // Reset does not give one common value: number1 goes back to the none id, while number3 goes
    // back to 0.
    EXPECT_EQ(0u, list.number3);
    EXPECT_EQ(0u, list.records.Count());
    EXPECT_NE(nullptr, list.records.Data());

    Recipe record = RecordWithId(1, 10);
    record.progress.total = 4;
    record.Reset();
    EXPECT_EQ(kNone, record.id);
    // The pack differs from an ordinary ingredient in its defaults: its id is kNone, not
    // kEntryNone, and its current amount is 0.
    EXPECT_EQ(kNone, record.progress.id);
    EXPECT_EQ(0u, record.progress.current);
    EXPECT_EQ(0u, record.number5);
}

TEST_F(ProfessionInfoRecords, aBadBoolByteFailsTheRead)
{
    ProfessionInfo list;
    Bytes bytes = WriteRecord(list);
    // The last saved byte is the list's flag. A bool has to be 0 or 1, so 2 makes the read fail.
    bytes.back() = 2;
    ProfessionInfo back;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, back));
}

} // namespace
} // namespace records_test
