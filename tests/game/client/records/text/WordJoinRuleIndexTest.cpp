/*
 * Checks an index of rules that replace the end of one text and the start of the next when both
 * match. Rules are filed under the end word's length, then the end word, then the start word's
 * length; each length key is one more than the character count. AddRule fills the index, Build
 * puts the length lists in order, and Apply walks them to change two texts in place. The saved
 * form and its damaged variants are checked as well.
 */
#include "game/client/records/text/WordJoinRuleIndex.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

RefWString W(const char16_t* text) { return RefWString(text); }

TEST(WordJoinRuleIndex, endWordsOfAnyCaseShareAnEntryAndDuplicatesStayInOrder)
{
    WordJoinRuleIndex index;
    EXPECT_TRUE(index.AddRule(W(u"the"), W(u"a"), W(u"1"), W(u"2")));
    EXPECT_TRUE(index.AddRule(W(u"THE"), W(u"b"), W(u"3"), W(u"4")));
    // False reports that the pair "the" and "a" is already known, ignoring case. The rule is
    // stored all the same, which is why three rules are counted below.
    EXPECT_FALSE(index.AddRule(W(u"The"), W(u"A"), W(u"5"), W(u"6")));
    const WordJoinEntry* entry = index.FindEntry(W(u"tHe"));
    ASSERT_NE(nullptr, entry);
    // Key 4 is "the" with its three characters plus one; the three spellings share a single entry
    // there.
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
    ASSERT_EQ(3u, index.endLengths.Count());
    EXPECT_EQ(6u, index.endLengths[0]);
    EXPECT_EQ(4u, index.endLengths[1]);
    EXPECT_EQ(3u, index.endLengths[2]);
    // "x" was used twice but its length is listed once, leaving 4 for "xyz" and 2 for "x".
    ASSERT_EQ(2u, index.startLengths.Count());
    EXPECT_EQ(4u, index.startLengths[0]);
}

TEST(WordJoinRuleIndex, savedFormRoundTripsAndCopiesAreDeep)
{
    WordJoinRuleIndex index;
    index.AddRule(W(u"ab"), W(u"c"), W(u"X"), W(u"Y"));
    // Each map starts with a bucket index and a node count, both one byte. Key 3 leads to one
    // entry "ab", whose inner map has key 2 with one rule: "c", "X", "Y". The last four numbers
    // are the two length lists, {3} and {2}, each after its count.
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
    // The new start word "d" has the same length as "c", so the number of length keys is 1 with or
    // without it. Comparing the bytes shows that the rule did not reach the copy.
    EXPECT_BYTES_EQ(expected, WriteRecord(copy));
}

TEST(WordJoinRuleIndex, damagedCountsFailWithoutHugeAllocations)
{
    // One node whose entry count claims 0x10000000 entries.
    WordJoinRuleIndex index;
    // The count is refused against the three bytes that remain, before space for the entries is
    // reserved.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 01 03000000 00000010 02 6100"), index));
    // A bucket index past the prime table.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("30 00"), index));
    // A rule count beyond the bytes left.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 01 03000000 01000000 02 6100 6200 01 01 02000000 FF000000 01 6300"), index));
}

// An empty text becomes an empty string without a call to GetView.
std::u16string U(const RefWString& text) { return text.IsEmpty() ? std::u16string() : std::u16string(text.GetView()); }

TEST(WordJoinRuleIndex, applyingTakesTheLongestEndWordAndKeepsTheRulesCase)
{
    WordJoinRuleIndex index;
    index.AddRule(W(u"de"), W(u"la"), W(u"DU"), W(u""));
    index.AddRule(W(u"abcde"), W(u"la"), W(u"five"), W(u"x"));
    index.AddRule(W(u"de"), W(u"le"), W(u"du"), W(u"l'"));
    index.Build(PropertyValue()); // sorts the lengths
    const struct {
        const char16_t* first;
        const char16_t* second;
        bool applied;
        const char16_t* newFirst;
        const char16_t* newSecond;
        const char16_t* matched;
        const char16_t* replaced;
    } cases[] = {
        {u"xxABCDE", u"LA maison", true, u"xxfive", u"x maison", u"abcde la", u"five x"},
        {u"sorte DE", u"la", true, u"sorte DU", u"", u"de la", u"DU "},
        {u"de", u"lever", true, u"du", u"l'ver", u"de le", u"du l'"},
        {u"de", u"l", false, u"de", u"l", nullptr, nullptr}, // the second text is shorter than the start word
        {u"e", u"la", false, u"e", u"la", nullptr, nullptr},
    };
    for (const auto& k : cases) {
        RefWString first = W(k.first), second = W(k.second);
        Buffer<RefWString> matched, replaced;
        // Apply rewrites first and second in place, so each row works on fresh copies. The number
        // printed on failure is the row's index.
        EXPECT_EQ(k.applied, index.Apply(first, second, matched, replaced)) << (&k - cases);
        EXPECT_EQ(k.newFirst, U(first)) << (&k - cases);
        EXPECT_EQ(k.newSecond, U(second)) << (&k - cases);
        ASSERT_EQ(k.applied ? 1u : 0u, matched.Count());
        ASSERT_EQ(matched.Count(), replaced.Count());
        if (!k.applied) continue;
        EXPECT_EQ(k.matched, U(matched[0]));
        EXPECT_EQ(k.replaced, U(replaced[0]));
    }
}

TEST(WordJoinRuleIndex, emptyWordsMatchAnyPairOnce)
{
    WordJoinRuleIndex index;
    RefWString first = W(u"name"), second = W(u"word");
    Buffer<RefWString> matched, replaced;
    // Without rules nothing is reported either: the buffers are reused below and then hold exactly
    // one item.
    EXPECT_FALSE(index.Apply(first, second, matched, replaced)); // no rules
    index.AddRule(W(u""), W(u""), W(u"-s"), W(u"ignored"));
    index.Build(PropertyValue());
    EXPECT_TRUE(index.Apply(first, second, matched, replaced));
    EXPECT_EQ(u"name-s", U(first));
    // An empty start word leaves the second text alone, although its replacement "ignored" still
    // appears in the reported text.
    EXPECT_EQ(u"word", U(second));
    ASSERT_EQ(1u, matched.Count());
    // Two empty words joined by the separating space.
    EXPECT_EQ(u" ", U(matched[0]));
    EXPECT_EQ(u"-s ignored", U(replaced[0]));
}

} // namespace
} // namespace records_test
