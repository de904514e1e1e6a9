// The category name table over a recording source: the filling order, the two groups, the
// first entry of an id kept, answers for ids without entry and the joined texts.
#include "game/client/state/data/CategoryNames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/client/records/text/DisplayTexts.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// Answers the category name table's questions with texts built from the id, so a test can tell
// which id a result came from. The fixture installs such a source before each test and removes it
// afterwards; the table is filled from it on the first lookup. Word alone records the id, which
// gives one entry per category and makes asked show the filling order. The join tests rebuild the
// expected text step by step and compare it with the table's own result.
class RecordingSource final : public CategoryNameSource {
public:
    std::vector<std::int32_t> asked;
    std::uint32_t Word(std::int32_t id) override
    {
        asked.push_back(id);
        return static_cast<std::uint32_t>(id) * 10u;
    }
    StringInfo Name(std::int32_t id) override { return Literal("name" + std::to_string(id)); }
    StringInfo Text(std::int32_t id) override { return Literal("text" + std::to_string(id)); }

    static StringInfo Literal(const std::string& text)
    {
        StringInfo info;
        info.SetLiteral(RefWString::FromAnsi(text.c_str()), false);
        return info;
    }
};

class CategoryNames : public ::testing::Test {
protected:
    void SetUp() override { SetCategoryNameSource(&source); }
    void TearDown() override { SetCategoryNameSource(nullptr); }
    RecordingSource source;
};

TEST_F(CategoryNames, fillOnceOnFirstUseInTheTablesOrder)
{
    // Installing the source asks it nothing; the first lookup below triggers the filling.
    EXPECT_TRUE(source.asked.empty());
    RefWString name;
    CategoryName(name, 31);
    CategoryName(name, 52);
    // Two lookups leave a single pass of 18 ids, the ten of group 0 followed by the eight of group
    // 1.
    const std::vector<std::int32_t> order = {40,  31, 162, 172, 24,  185, 23,  193, 194,
                                             214, 71, 52,  179, 127, 126, 128, 190, 191};
    EXPECT_EQ(order, source.asked);
    EXPECT_EQ(RefWString::FromAnsi("name52"), name);
}

TEST_F(CategoryNames, groupsListTheirIdsInOrder)
{
    std::vector<std::uint32_t> first;
    CategoriesOfGroup(first, 0);
    EXPECT_EQ((std::vector<std::uint32_t>{40, 31, 162, 172, 24, 185, 23, 193, 194, 214}), first);
    // The 7 is already in the vector and must survive, since ids are appended to what the caller
    // passes.
    std::vector<std::uint32_t> second = {7};
    CategoriesOfGroup(second, 1);
    EXPECT_EQ((std::vector<std::uint32_t>{7, 71, 52, 179, 127, 126, 128, 190, 191}), second);
    std::vector<std::uint32_t> none;
    CategoriesOfGroup(none, 2);
    EXPECT_TRUE(none.empty());
}

TEST_F(CategoryNames, anIdWithoutEntryAnswersEmptyTexts)
{
    // The text starts filled, so an unknown id has to clear it and cannot just return early.
    StringInfo text = RecordingSource::Literal("stale");
    CategoryText(text, 999);
    EXPECT_TRUE(text.IsEmpty());
    RefWString name = RefWString::FromAnsi("stale");
    CategoryName(name, 999);
    EXPECT_TRUE(name.IsEmpty());
    CategoryText(text, 24);
    EXPECT_EQ(RefWString::FromAnsi("text24"), text.GetText());
}

TEST_F(CategoryNames, joiningNothingGivesAnEmptyLiteral)
{
    StringInfo joined = RecordingSource::Literal("stale");
    JoinCategoryNames(joined, {});
    EXPECT_TRUE(joined.IsLiteral());
    EXPECT_TRUE(joined.GetText().IsEmpty());
}

// The joins as the joiner builds them: the empty literal first, the separator only between items.
StringInfo Joined(std::initializer_list<const char*> texts)
{
    StringInfo out;
    out.SetLiteral(RefWString(), false);
    StringInfo separator;
    separator.SetTokenAndTable(kCategorySeparatorToken, kCategorySeparatorTable);
    std::size_t left = texts.size();
    for (const char* text : texts) {
        // The text so far is copied first because out is overwritten with the join of that text
        // and the next one.
        StringInfo step = out;
        display_texts::JoinTwoTexts(out, RecordingSource::Literal(text), step);
        out = step;
        // Leaving before the separator step keeps the end clean: with two texts, left goes from 2
        // to 1, the separator is added, then it reaches 0 and the loop stops.
        if (--left == 0) break;
        step = out;
        display_texts::JoinTwoTexts(out, separator, step);
        out = step;
    }
    return out;
}

TEST_F(CategoryNames, oneCategoryJoinsWithoutSeparatorAndTwoWithOneBetween)
{
    StringInfo one;
    JoinCategoryNames(one, {40});
    EXPECT_TRUE(one == Joined({"text40"}));
    // Shows that the comparison notices a missing item, so the equalities in this test mean
    // something.
    EXPECT_FALSE(one == Joined({"text40", "text31"}));
    StringInfo two;
    JoinCategoryNames(two, {40, 31});
    EXPECT_TRUE(two == Joined({"text40", "text31"}));
}

TEST_F(CategoryNames, aNewSourceRefillsTheTable)
{
    RefWString name;
    CategoryName(name, 40);
    RecordingSource other;
    SetCategoryNameSource(&other);
    CategoryName(name, 40);
    // The new source is asked for all 18 categories, although the id looked up was already known
    // from the first one.
    EXPECT_EQ(18u, other.asked.size());
}

} // namespace

namespace {

// The program's source: three script calls per category, the text's last, with the id.
TEST(CategoryNamesFromScripts, eachCategoryAsksTheGameScriptsForItsWordNameAndText)
{
    // With no source set, the table turns to the game scripts.
    SetCategoryNameSource(nullptr);
    ScriptCallRecorder recorder;
    recorder.status = RunStatus::Failed;
    RefWString name;
    CategoryName(name, 40);
    // The calls are reported as failed, yet all 18 * 3 = 54 are made; one failure does not end the
    // filling.
    EXPECT_EQ(recorder.calls, 18u * 3u);
    EXPECT_EQ(recorder.calledId, 0x01850004u);
    ASSERT_FALSE(recorder.pushed.empty());
    // 191 is the last id in the table's order, so it belongs to the last call.
    EXPECT_EQ(recorder.pushed.back().AsInt(), 191);
    SetCategoryNameSource(nullptr);
}

} // namespace
