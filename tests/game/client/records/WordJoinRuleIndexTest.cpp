/*
 * Adds, looks up, builds, saves and reads back join rules in an index that groups them by end word
 * and then by start word length. The length keys are one more than the letter count, so "the" is
 * filed under 4 and "a" under 2. Expected bytes are spelled out by hand, so a change of field
 * order or width fails here.
 */
#include "game/client/records/WordJoinRuleIndex.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "engine/shared/property/PropertyValue.h"

namespace records_test {
namespace {

RefWString W(const char16_t* text) { return RefWString(text); }

TEST(WordJoinRuleIndex, endWordsOfAnyCaseShareAnEntryAndDuplicatesStayInOrder)
{
    WordJoinRuleIndex index;
    EXPECT_TRUE(index.AddRule(W(u"the"), W(u"a"), W(u"1"), W(u"2")));
    EXPECT_TRUE(index.AddRule(W(u"THE"), W(u"b"), W(u"3"), W(u"4")));
    // False reports that the pair is already present when case is ignored, yet the rule is still
    // appended, as the count of 3 below shows.
    EXPECT_FALSE(index.AddRule(W(u"The"), W(u"A"), W(u"5"), W(u"6")));
    const WordJoinEntry* entry = index.FindEntry(W(u"tHe"));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1u, index.entriesByEndLength.FindValue(4)->Count());
    const Buffer<WordJoinRule>* rules = entry->rulesByStartLength.FindValue(2);
    ASSERT_NE(nullptr, rules);
    ASSERT_EQ(3u, rules->Count());
    EXPECT_TRUE((*rules)[0].endReplacement == W(u"1")); // the earlier rule is found first
    EXPECT_TRUE((*rules)[2].endReplacement == W(u"5"));
    EXPECT_EQ(nullptr, index.FindEntry(W(u"then")));
}

TEST(WordJoinRuleIndex, buildingSortsTheLengthsLongestFirst)
{
    WordJoinRuleIndex index;
    index.AddRule(W(u"ab"), W(u"x"), W(u""), W(u""));
    index.AddRule(W(u"abcde"), W(u"xyz"), W(u""), W(u""));
    index.AddRule(W(u"abc"), W(u"x"), W(u""), W(u""));
    EXPECT_TRUE(index.Build(PropertyValue())); // no list: nothing added, and no fault
    // The end words have 2, 5 and 3 letters, so the sorted keys are 6, 4, 3. "x" is used twice but
    // gives one start key, 2, after the 4 of "xyz".
    ASSERT_EQ(3u, index.endLengths.Count());
    EXPECT_EQ(6u, index.endLengths[0]);
    EXPECT_EQ(4u, index.endLengths[1]);
    EXPECT_EQ(3u, index.endLengths[2]);
    ASSERT_EQ(2u, index.startLengths.Count());
    EXPECT_EQ(4u, index.startLengths[0]);
}

TEST(WordJoinRuleIndex, savedFormRoundTripsAndCopiesAreDeep)
{
    WordJoinRuleIndex index;
    index.AddRule(W(u"ab"), W(u"c"), W(u"X"), W(u"Y"));
    // After the two table header bytes come key 3, one entry, "ab", then a nested table with key
    // 2, one rule and its three texts. The tail holds the end lengths (one, 3) and then the start
    // lengths (one, 2).
    const Bytes expected = Hex("01 01 03000000 01000000 02 6100 6200 01 01 02000000 01000000 01 6300 01 5800 01 5900"
                               " 01000000 03000000 01000000 02000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(index));

    WordJoinRuleIndex back;
    back.AddRule(W(u"gone"), W(u"z"), W(u""), W(u"")); // reading empties the index first
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(nullptr, back.FindEntry(W(u"gone")));
    ASSERT_NE(nullptr, back.FindEntry(W(u"AB")));
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    WordJoinRuleIndex copy(index);
    index.AddRule(W(u"ab"), W(u"d"), W(u""), W(u""));
    EXPECT_EQ(1u, copy.FindEntry(W(u"ab"))->rulesByStartLength.Count());
    // A rule list shared with the source would show here as a rule count of 2.
    EXPECT_BYTES_EQ(expected, WriteRecord(copy));
}

TEST(WordJoinRuleIndex, damagedCountsFailWithoutHugeAllocations)
{
    // One node whose entry count claims 0x10000000 entries.
    WordJoinRuleIndex index;
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 01 03000000 00000010 02 6100"), index));
    // A bucket index past the prime table.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("30 00"), index));
    // A rule count beyond the bytes left.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 01 03000000 01000000 02 6100 6200 01 01 02000000 FF000000 01 6300"), index));
}

} // namespace
} // namespace records_test
