// The grouping panels' level and word texts, class filter, row orders and row filter.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/client/ui/social/listing/ClassFilter.h"
#include "game/client/ui/social/listing/ListingRows.h"
#include "game/client/ui/social/listing/ListingTexts.h"
#include "game/client/ui/social/listing/RowContextMenus.h"

namespace {

// A level text counts only as a whole: one character that is not an ASCII digit makes it 0, which
// the search takes as no bound. So "12a" is 0 and not 12, and a leading space or minus sign has
// the same effect.
TEST(LevelTexts, digitsAfterLeadingZerosAreReadAndAnythingElseIsNoBound)
{
    struct Case {
        const char16_t* text;
        std::uint32_t value;
    };
    // 99999999999 does not fit in 32 bits and stops at the largest value instead of wrapping to a
    // small level. The last case is a full-width digit, which does not count as a digit.
    for (const Case& c : {Case{u"", 0}, Case{u"0", 0}, Case{u"007", 7}, Case{u"42", 42}, Case{u"12a", 0},
                          Case{u"-5", 0}, Case{u" 5", 0}, Case{u"0x10", 0}, Case{u"99999999999", 0xFFFFFFFFu},
                          Case{u"\xFF15", 0}}) {
        EXPECT_EQ(ParseLevelText(c.text), c.value);
    }
}

// The minimum is held between 1 and the cap, then the maximum is raised to at least that minimum.
// The cap does not lower the maximum: 80 to 90 with cap 50 is posted as 50 to 90.
TEST(LevelTexts, theOwnListingsLevelsAreClampedToOneTheCapAndTheMinimum)
{
    struct Case {
        std::uint32_t minimum, maximum;
        std::int32_t cap;
        std::int32_t postedMinimum, postedMaximum;
    };
    // In the last case the minimum is far above what a signed level can hold. It has to be limited
    // while still unsigned, since as a signed number it would be -1 and end up as 1 instead of 60.
    for (const Case& c : {Case{0, 0, 50, 1, 1}, Case{5, 3, 50, 5, 5}, Case{80, 90, 50, 50, 90}, Case{10, 20, 50, 10, 20},
                          Case{0xFFFFFFFFu, 0, 60, 60, 60}}) {
        const PostedLevels levels = ClampPostedLevels(c.minimum, c.maximum, c.cap);
        EXPECT_EQ(levels.minimum, c.postedMinimum) << c.minimum << "-" << c.maximum;
        EXPECT_EQ(levels.maximum, c.postedMaximum) << c.minimum << "-" << c.maximum;
    }
}

TEST(SearchWords, everyWordMustOccurInOneOfTheTextsWhateverTheCase)
{
    // The texts are folded by the caller before the match; SearchWordsMatch gets them ready for
    // comparison.
    const std::vector<std::u16string> texts{FoldSearchText(u"ABel"), FoldSearchText(u""), FoldSearchText(u"Healer"),
                                            FoldSearchText(u"North Gate"), FoldSearchText(u"Cd players welcome")};
    // The words may be found in different texts: "ab" is in the first, "cd" in the last.
    EXPECT_TRUE(SearchWordsMatch(SplitSearchWords(u"ab cd"), texts));
    EXPECT_TRUE(SearchWordsMatch(SplitSearchWords(u"  gate   heal "), texts));
    EXPECT_FALSE(SearchWordsMatch(SplitSearchWords(u"ab zz"), texts));
    EXPECT_TRUE(SearchWordsMatch(SplitSearchWords(u""), texts)) << "no words match";
    // Runs of spaces and a trailing space produce no empty words.
    EXPECT_EQ(SplitSearchWords(u"a  b ").size(), 2u);
    // Either spelling of the search may match: e with a combining accent, or plain e against the
    // folded text.
    EXPECT_TRUE(SearchWordsMatch(SplitSearchWords(u"e\u0301"), {FoldSearchText(u"caf\u00E9")}) ||
                SearchWordsMatch(SplitSearchWords(u"e"), {FoldSearchText(u"caf\u00E9")}))
        << "accents fold";
}

// Follows one filter through its states. The summary depends on how many candidates are included,
// and ToggleAll switches everything off only when everything is on.
TEST(ClassFilters, theLabelSummaryAndTheSetAllItem)
{
    ClassFilter filter;
    // Setting candidates includes them all, so a fresh filter hides none of them.
    filter.SetCandidates(ClassFilter::FellowshipCandidates(3));
    ASSERT_EQ(filter.Candidates().size(), 6u);
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::All);
    filter.ExcludeAll();
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::None);
    filter.ToggleAll();
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::All) << "set-all includes every class while any is off";
    filter.ToggleAll();
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::None);
    filter.Toggle(128);
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::Some);
    EXPECT_EQ(filter.Included(), (std::vector<std::uint32_t>{128}));
    // The given order is not kept: 52 and 71 come back as 71 and 52, as they stand among the
    // candidates.
    filter.SetExactly({52, 71});
    EXPECT_EQ(filter.Included(), (std::vector<std::uint32_t>{71, 52})) << "candidate order";
    // An empty list means no restriction, so everything is included rather than nothing.
    filter.SetExactly({});
    EXPECT_EQ(filter.Summary(), ClassFilterSummary::All);
    // Even with all included, a class outside the candidates does not pass.
    EXPECT_FALSE(filter.Passes(192)) << "not a candidate";
}

// For side 1 both lists hold the same ten classes, with the last two swapped. For side 2 the who
// list offers just 192 and the fellowship list nothing.
TEST(ClassFilters, theWhoListsCandidatesDifferAndClass192IsOnlyForOtherSides)
{
    EXPECT_EQ(ClassFilter::WhoListCandidates(1),
              (std::vector<std::uint32_t>{214, 40, 162, 172, 23, 185, 31, 24, 193, 194}));
    EXPECT_EQ(ClassFilter::FellowshipCandidates(1),
              (std::vector<std::uint32_t>{214, 40, 162, 172, 23, 185, 31, 24, 194, 193}));
    EXPECT_EQ(ClassFilter::WhoListCandidates(3).size(), 7u);
    EXPECT_EQ(ClassFilter::WhoListCandidates(2), (std::vector<std::uint32_t>{192}));
    EXPECT_TRUE(ClassFilter::FellowshipCandidates(2).empty());
}

// --- Orders ---------------------------------------------------------------------------------------

template <class Key>
void ExpectStrictWeakOrder(const std::vector<Key>& keys, const std::function<bool(const Key&, const Key&)>& less,
                           const char* name)
{
    // Two keys are equivalent when neither sorts before the other.
    auto equivalent = [&](const Key& a, const Key& b) { return !less(a, b) && !less(b, a); };
    // Sorting and binary search rely on these laws, so they are tried on every pair and triple of
    // keys. The work grows with the cube of the count: 28 rows make 21952 triples. A failed ASSERT
    // leaves this helper, and the caller goes on with its next column.
    for (const Key& a : keys) {
        ASSERT_FALSE(less(a, a)) << name << ": irreflexive";
        for (const Key& b : keys) {
            if (less(a, b)) {
                ASSERT_FALSE(less(b, a)) << name << ": asymmetric";
            }
            for (const Key& c : keys) {
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c)) << name << ": transitive";
                }
                // This law catches an order where a ties with b and b with c, yet a sorts before
                // c. Binary search could then miss the right place.
                if (equivalent(a, b) && equivalent(b, c)) {
                    ASSERT_TRUE(equivalent(a, c)) << name << ": equivalence";
                }
            }
        }
    }
}

// Draws from small pools on purpose, so that many rows tie in some columns and differ in others.
// The generator is fixed by the standard, so a seed gives the same rows on every platform.
std::vector<WhoListRowKey> RandomWhoRows(std::uint32_t seed, int count)
{
    std::mt19937 random(seed);
    const std::u16string names[] = {u"al", u"Al", u"AL", u"bob", u"B", u"a", u""};
    std::vector<WhoListRowKey> rows;
    for (int i = 0; i < count; ++i) {
        WhoListRowKey key;
        key.name = names[random() % 7];
        // The cast comes before the subtraction, so the levels are -1, 0 and 1 and not a huge
        // unsigned number.
        key.level = static_cast<std::int32_t>(random() % 3) - 1;
        key.classId = random() % 3;
        // The first three names differ only by case, which tests how case enters the order.
        key.classText = names[random() % 3];
        key.group = random() % 2;
        key.groupText = names[random() % 2];
        key.secondText = names[random() % 7];
        key.locationText = names[random() % 4];
        key.activityText = names[random() % 3];
        key.order = random() % 4; // duplicates too
        rows.push_back(key);
    }
    return rows;
}

TEST(WhoListOrder, everyColumnIsAStrictWeakOrderBothWays)
{
    using namespace who_columns;
    const std::vector<WhoListRowKey> rows = RandomWhoRows(186, 28);
    // The last value is a plain number instead of a named column, and it must give a lawful order
    // as well.
    for (std::uint32_t column : {kName, kLevel, kClass, kGroup, kSecond, kLocation, kActivity, 0x12345u}) {
        for (bool inverted : {false, true}) {
            ExpectStrictWeakOrder<WhoListRowKey>(
                rows, [column, inverted](const WhoListRowKey& a, const WhoListRowKey& b) { return WhoListLess(a, b, column, inverted); },
                inverted ? "inverted" : "ascending");
        }
    }
}

// Inverting swaps the two rows; it does not negate the result. Negation would make a row sort
// before its equal, which breaks sorting.
TEST(WhoListOrder, theInvertedOrderIsTheAscendingOrderReversedAndEqualRowsNeverCompareLess)
{
    const std::vector<WhoListRowKey> rows = RandomWhoRows(7, 40);
    for (const WhoListRowKey& a : rows)
        for (const WhoListRowKey& b : rows) {
            EXPECT_EQ(WhoListLess(a, b, who_columns::kLevel, true), WhoListLess(b, a, who_columns::kLevel, false));
        }
    WhoListRowKey same;
    same.name = u"x";
    EXPECT_FALSE(WhoListLess(same, same, who_columns::kName, true));
    EXPECT_FALSE(WhoListLess(same, same, who_columns::kName, false));
    WhoListRowKey low = same, high = same;
    low.level = 3;
    high.level = 9;
    high.order = 1;
    EXPECT_TRUE(WhoListLess(low, high, who_columns::kLevel, false));
    EXPECT_TRUE(WhoListLess(high, low, who_columns::kLevel, true));
}

// Qualifying rows count as smaller, the reverse of how false and true compare, so they lead in the
// ascending order.
TEST(FellowshipOrder, everyColumnIsAStrictWeakOrderBothWaysAndQualifyingRowsComeFirst)
{
    using namespace fellowship_columns;
    std::mt19937 random(44);
    std::vector<FellowshipRowKey> rows;
    for (int i = 0; i < 26; ++i) {
        FellowshipRowKey key;
        key.name = (random() % 2) != 0 ? u"Ring" : u"ring";
        key.minimumLevel = static_cast<std::int32_t>(random() % 3);
        key.qualifies = random() % 2 == 0;
        key.locationText = (random() % 2) != 0 ? u"Gate" : u"";
        key.order = random() % 5;
        rows.push_back(key);
    }
    for (std::uint32_t column : {kName, kLevel, kQualifies, kLocation, kClasses})
        for (bool inverted : {false, true})
            ExpectStrictWeakOrder<FellowshipRowKey>(
                rows,
                [column, inverted](const FellowshipRowKey& a, const FellowshipRowKey& b) {
                    return FellowshipLess(a, b, column, inverted);
                },
                "fellowship");
    FellowshipRowKey yes, no;
    yes.qualifies = true;
    no.order = 1;
    EXPECT_TRUE(FellowshipLess(yes, no, kQualifies, false));
    EXPECT_FALSE(FellowshipLess(no, yes, kQualifies, false));
}

// Inserts 200 rows one by one and compares the binary search with a plain walk each time. The
// index is the first row the new one sorts before, so a new row lands behind its equals.
TEST(SortedRows, theBinaryInsertIndexIsTheFirstRowTheNewOneSortsBefore)
{
    std::vector<WhoListRowKey> keys = RandomWhoRows(99, 200);
    auto less = [](const WhoListRowKey& a, const WhoListRowKey& b) { return WhoListLess(a, b, who_columns::kName, false); };
    // Holds pointers into keys, which therefore must not grow or be reassigned while this list is
    // in use.
    std::vector<const WhoListRowKey*> sorted;
    for (const WhoListRowKey& key : keys) {
        // Both searches must see the list as it was before the insertion.
        const std::size_t linear = LinearInsertIndex(sorted, key, less);
        ASSERT_EQ(SortedInsertIndex(sorted, key, less), linear);
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(linear), &key);
    }
    // Checks that no row sorts before its predecessor. Requiring the predecessor to be less would
    // fail on equal rows, which the random data contains.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_FALSE(less(*sorted[i], *sorted[i - 1]));
}

// --- The who list's filter ----------------------------------------------------------------------------

TEST(WhoListFilterRules, levelBoundsWordsLookingActivityAndClass)
{
    ClassFilter classes;
    // Class 192 is the sole candidate here, so the listing passes the class test until it is
    // toggled off below.
    classes.SetCandidates(ClassFilter::WhoListCandidates(2));
    PlayerListEntry listing;
    listing.pairFirst = 192; // class
    listing.pairSecond = 20; // level
    listing.flagA = 0;       // not looking
    listing.valueB = 0x70000005;
    const std::vector<std::u16string> texts{FoldSearchText(u"Abigail"), u"", u"", u"", FoldSearchText(u"Cd")};
    WhoListFilter filter;
    // The filter keeps a pointer, so later changes to classes take effect at once, and classes
    // must outlive its use.
    filter.classes = &classes;
    EXPECT_FALSE(IsWhoListingFilteredOut(listing, texts, filter)) << "zero bounds are no bounds";
    // Both bounds are inclusive: level 20 fails a minimum of 21 and a maximum of 19, but passes
    // with both at 20.
    filter.minimum = 21;
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter));
    filter.minimum = 20;
    filter.maximum = 19;
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter));
    filter.maximum = 20;
    // One word is found in the name and the other in the last text, as in the search word test.
    filter.words = SplitSearchWords(u"ab cd");
    EXPECT_FALSE(IsWhoListingFilteredOut(listing, texts, filter));
    filter.words = SplitSearchWords(u"zz");
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter));
    filter.words.clear();
    filter.lookingOnly = true;
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter));
    listing.flagA = 1;
    EXPECT_FALSE(IsWhoListingFilteredOut(listing, texts, filter));
    filter.activity = 0x70000006;
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter));
    // Matches the listing's valueB again, so the class is the one thing left that can filter it
    // out.
    filter.activity = 0x70000005;
    classes.Toggle(192);
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter)) << "the class is off";
    classes.IncludeAll();
    ClassFilter sideOne;
    sideOne.SetCandidates(ClassFilter::WhoListCandidates(1));
    // All of this filter's classes are on, yet the listing is dropped, because 192 is not among
    // them.
    filter.classes = &sideOne;
    EXPECT_TRUE(IsWhoListingFilteredOut(listing, texts, filter)) << "192 is never a candidate of side 1";
}

// The arguments after the listing are the player's own id, level and class. Here numberA and
// numberB are the level range, both ends included, and values lists the accepted classes.
TEST(FellowshipQualifying, thePlayersOwnListingNeverQualifiesAndLevelAndClassMustFit)
{
    FellowshipListing listing;
    listing.player = 5;
    listing.numberA = 10;
    listing.numberB = 20;
    listing.values.PushBack(40);
    // Level 15 and class 40 both fit; the matching id alone turns the player down.
    EXPECT_FALSE(PlayerQualifiesFor(listing, 5, 15, 40));
    EXPECT_TRUE(PlayerQualifiesFor(listing, 6, 15, 40));
    EXPECT_TRUE(PlayerQualifiesFor(listing, 6, 10, 40));
    EXPECT_TRUE(PlayerQualifiesFor(listing, 6, 20, 40));
    EXPECT_FALSE(PlayerQualifiesFor(listing, 6, 21, 40));
    EXPECT_FALSE(PlayerQualifiesFor(listing, 6, 9, 40));
    EXPECT_FALSE(PlayerQualifiesFor(listing, 6, 15, 41));
}

// The two flags of ListingMenuCommands act separately: the first removes the tell item, the second
// the join item. For PlayerMenuCommands they are own row, in a fellowship, leading it, and
// fellowship full.
TEST(RowMenus, theOwnRowHasNoTellItemAndInviteNeedsNoFellowshipOrALeadOfOneNotFull)
{
    using namespace row_menu_commands;
    EXPECT_EQ(ListingMenuCommands(false, false), (std::vector<std::uint32_t>{kTell, kJoin}));
    EXPECT_EQ(ListingMenuCommands(true, false), (std::vector<std::uint32_t>{kJoin}));
    EXPECT_EQ(ListingMenuCommands(false, true), (std::vector<std::uint32_t>{kTell}));
    EXPECT_EQ(PlayerMenuCommands(false, false, false, false), (std::vector<std::uint32_t>{kTell, kInvite}));
    // On the player's own row, inside a fellowship led by someone else, no item is left and the
    // menu is empty.
    EXPECT_EQ(PlayerMenuCommands(true, true, false, false), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(PlayerMenuCommands(false, true, true, false), (std::vector<std::uint32_t>{kTell, kInvite}));
    // Leading is not enough once the fellowship is full: the invite item goes and tell remains.
    EXPECT_EQ(PlayerMenuCommands(false, true, true, true), (std::vector<std::uint32_t>{kTell}));
    RowMenuTarget target;
    EXPECT_FALSE(target.IsSet());
    target.Set(9);
    EXPECT_EQ(target.Get(), 9u);
    EXPECT_FALSE(SendTellRequest(nullptr, StringInfo())) << "without a player no tell goes out";
}

} // namespace
