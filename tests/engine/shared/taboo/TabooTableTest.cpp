/*
 * Checks the taboo filter from its wildcard matcher up to the global adaptor functions. A category
 * carries a kind and a mask; a query considers the categories whose mask shares a bit with its
 * own, and the kind of the matching category decides the result code. Checking reports that code,
 * while masking rewrites the matched text and leaves its output alone when nothing matches. The
 * character filter, the adaptor and the type cache are process-wide state, so the tests that set
 * them also clear them again.
 */
#include "engine/shared/taboo/TabooTable.h"

#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "support/Bytes.h"
#include "engine/shared/database/DBTypeCache.h"

using testsupport::HexBytes;

namespace {

BufferSlice TabooSliceOf(const testsupport::Bytes& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

std::u16string TabooText(const RefWString& text)
{
    return std::u16string(text.CStr(), text.Length());
}

// Rude has mask 0x3, so it answers queries for 0x1 next to soft and queries for 0x2 next to names.
// The pattern "*meh*" stands in both soft (kind 0) and rude (kind 1). The codes expected in the
// tests depend on these kinds and masks.
TabooTable* MakeTable()
{
    TabooTable* table = new TabooTable();
    table->AddCategory(RefString("soft"), 0, 0x1);
    table->AddCategory(RefString("names"), 2, 0x2);
    table->AddCategory(RefString("rude"), 1, 0x3);
    table->AddPattern(RefString("soft"), RefWString(u"*meh*"));
    table->AddPattern(RefString("names"), RefWString(u"*aab"));
    table->AddPattern(RefString("rude"), RefWString(u"*bad*"));
    table->AddPattern(RefString("rude"), RefWString(u"*meh*"));
    return table;
}

// Holds the reference that came with the new table and drops it at the end of the scope, also when
// an ASSERT leaves the test early.
struct TableRef {
    TabooTable* table = MakeTable();
    ~TableRef() { table->Release(); }
    TabooTable* operator->() const { return table; }
};

} // namespace

// For "aaab" against "*aab", the literals fail at the third a when tried from index 0 and fit to
// the end from index 1. A pattern has to cover the whole text, so "ab" does not match "abc", and
// this function is case-sensitive.
TEST(WildcardMatch, shouldMatchWithBacktracking)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool match;
    } const cases[] = {
        {u"aaab", u"*aab", true}, // the scan retries one character after the star anchor
        {u"anything", u"*", true},  {u"", u"", true},          {u"abc", u"ab", false},
        {u"abc", u"abc", true},     {u"abc", u"a*c", true},    {u"ac", u"a*c", true},
        {u"abcd", u"a*c", false},   {u"xbadx", u"*bad*", true}, {u"Bad", u"bad", false},
        {u"abab", u"*ab*ab", true}, {u"", u"*", true},          {u"a", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.match;
    // Null on either side is no match, even for "*", which does accept the empty string.
    EXPECT_FALSE(WildcardMatch(nullptr, u"*"));
    EXPECT_FALSE(WildcardMatch(u"a", nullptr));
}

// A match of kind 0 gives no result and the search goes on: query 0x1 hits soft, then rude of kind
// 1, which yields 50. Kind 2 yields 65 for "aaab". Query 0x4 shares no bit with a mask, so "meh"
// passes with 0.
TEST(TabooTable, checkNameShouldGiveTheFirstNonZeroKind)
{
    TableRef t;
    RefWString pattern;
    EXPECT_EQ(t->CheckName(RefWString(u"xMEHx"), 0x1, pattern, 0), 50); // soft (kind 0) then rude
    EXPECT_EQ(TabooText(pattern), u"*meh*");
    EXPECT_EQ(t->CheckName(RefWString(u"meh"), 0x4, pattern, 0), 0);
    EXPECT_EQ(t->CheckName(RefWString(u"aaab"), 0x2, pattern, 0), 65);
    EXPECT_EQ(t->CheckName(RefWString(u"fine"), 0xFF, pattern, 0), 0);

    // With a kind 0 category alone, "x" does match "*x*", yet the answer is 0, the same as for no
    // match.
    TabooTable* kindZero = new TabooTable();
    kindZero->AddCategory(RefString("soft"), 0, 1);
    kindZero->AddPattern(RefString("soft"), RefWString(u"*x*"));
    EXPECT_EQ(kindZero->CheckName(RefWString(u"x"), 1, pattern, 0), 0);
    kindZero->Release();
}

TEST(TabooTable, checkNameShouldSkipCharactersTheFilterRejects)
{
    TableRef t;
    RefWString pattern;
    // Characters for which the filter returns false are left out of the comparison, so "b-a-d" is
    // treated as "bad" and hits rude.
    SetTabooCharacterFilter([](char16_t c, std::uint32_t, std::uint32_t) { return c != u'-'; });
    EXPECT_EQ(t->CheckName(RefWString(u"b-a-d"), 0x1, pattern, 0), 50);
    // The filter is global, so clearing it keeps it from reaching later tests. The hyphens then
    // count again and break up "bad".
    SetTabooCharacterFilter(nullptr);
    EXPECT_EQ(t->CheckName(RefWString(u"b-a-d"), 0x1, pattern, 0), 0);
}

// Characters matched by literals of the pattern are replaced, and what a star covers stays, like
// the a under "b*d". The replacement is read from index 1 and wraps, so three characters under
// "#$%" become $, % and #. A single replacement character wraps to itself, and an empty
// replacement falls back to '*'. Case is ignored, as "*BAD*" shows.
TEST(TabooTable, maskPatternShouldCycleTheReplacementFromItsSecondCharacter)
{
    RefWString text(u"a bad day");
    EXPECT_TRUE(TabooTable::MaskPattern(text, RefWString(u"*BAD*"), RefWString(u"#$%")));
    EXPECT_EQ(TabooText(text), u"a $%# day");
    RefWString single(u"bad");
    EXPECT_TRUE(TabooTable::MaskPattern(single, RefWString(u"bad"), RefWString(u"#")));
    EXPECT_EQ(TabooText(single), u"###");
    RefWString star(u"bad");
    EXPECT_TRUE(TabooTable::MaskPattern(star, RefWString(u"b*d"), RefWString()));
    EXPECT_EQ(TabooText(star), u"*a*");
    RefWString none(u"good");
    EXPECT_FALSE(TabooTable::MaskPattern(none, RefWString(u"*bad*"), RefWString(u"#")));
    EXPECT_EQ(TabooText(none), u"good");
    // The positions are those of the successful alignment, not of a failed first try.
    RefWString retry(u"aaab");
    // The star takes the first a and the literals align with indices 1 to 3, so one a is left
    // standing.
    EXPECT_TRUE(TabooTable::MaskPattern(retry, RefWString(u"*aab"), RefWString(u"#")));
    EXPECT_EQ(TabooText(retry), u"a###");
}

// Both occurrences are masked whatever their case, and the result goes to out while the input
// keeps its text.
TEST(TabooTable, maskTextShouldTouchTheOutputOnlyOnAMatch)
{
    TableRef t;
    const RefWString text(u"bad and Bad");
    RefWString out(u"old");
    EXPECT_TRUE(t->MaskText(text, out, 0x1, RefWString(u"#")));
    EXPECT_EQ(TabooText(out), u"### and ###");
    EXPECT_EQ(TabooText(text), u"bad and Bad");
    RefWString untouched(u"old");
    EXPECT_FALSE(t->MaskText(RefWString(u"good"), untouched, 0x1, RefWString(u"#")));
    EXPECT_EQ(TabooText(untouched), u"old");
}

// One hit masks the word from separator to separator, so the x on both sides of "bad" goes too.
// The five characters take #, $, %, # and $, starting at the first replacement character, unlike
// MaskPattern. The space and the tab stay.
TEST(TabooTable, maskWordsShouldMaskWholeWords)
{
    TableRef t;
    RefWString out(u"old");
    EXPECT_TRUE(t->MaskWords(RefWString(u"so xbadx\tok"), out, 0x1, RefWString(u"#$%"), 0));
    EXPECT_EQ(TabooText(out), u"so #$%#$\tok");
    RefWString untouched(u"old");
    EXPECT_FALSE(t->MaskWords(RefWString(u"all fine"), untouched, 0x1, RefWString(u"#"), 0));
    EXPECT_FALSE(t->MaskWords(RefWString(), untouched, 0x1, RefWString(u"#"), 0));
    EXPECT_EQ(TabooText(untouched), u"old");
}

TEST(TabooTable, shouldWriteTheGoldenArchiveAndReadItBack)
{
    TabooTable* table = new TabooTable();
    table->SetDID(0x22000001);
    table->AddCategory(RefString("ab"), 2, 5);
    table->AddPattern(RefString("ab"), RefWString(u"x*"));
    MemoryArchive writer;
    writer.InitForWrite();
    table->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice slice = writer.GetWrittenSlice();
    const testsupport::Bytes bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    // Integers are little-endian, so DID 0x22000001 opens with 01. The category is a length byte
    // 02 with "ab", then kind 2 and mask 5 in four bytes each. The length 02 before the pattern
    // counts UTF-16 units, not bytes.
    const testsupport::Bytes golden = HexBytes("01 00 00 22"          // DID
                                               "01 00 00 00"          // one category
                                               "02 61 62 02 00 00 00 05 00 00 00"
                                               "01 01"                // 23 buckets, one list
                                               "02 61 62 01 00 00 00" // "ab", one pattern
                                               "02 78 00 2a 00");     // u"x*"
    EXPECT_BYTES_EQ(golden, bytes);

    TabooTable* back = new TabooTable();
    MemoryArchive reader(writer.GetWrittenSlice());
    back->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back->GetDID(), 0x22000001u);
    ASSERT_EQ(back->GetCategories().Count(), 1u);
    EXPECT_EQ(back->GetCategories().Head()->value.mask, 5u);
    ASSERT_NE(back->FindWordList(RefString("ab")), nullptr);
    EXPECT_EQ(TabooText(back->FindWordList(RefString("ab"))->Head()->value), u"x*");
    back->Release();
    table->Release();
}

// The counts promise more than the data holds, such as 0x00FFFFFF categories with no byte left
// after the count. The bucket index 0x17 is refused in the same way, with E_FAIL on the archive.
TEST(TabooTable, forCountsBeyondTheBytesShouldFail)
{
    const char* cases[] = {
        "01 00 00 22  ff ff ff 00",                                // category count
        "01 00 00 22  00 00 00 00  17 00",                         // prime index 23
        "01 00 00 22  00 00 00 00  01 01  02 61 62 ff ff 00 00",   // pattern count
        "01 00 00 22  00 00 00 00  01 7f",                          // list count
    };
    for (const char* hex : cases) {
        const testsupport::Bytes bytes = HexBytes(hex);
        // A new table per input keeps whatever a failed read left behind out of the next case.
        TabooTable* table = new TabooTable();
        MemoryArchive reader(TabooSliceOf(bytes));
        table->Serialize(reader);
        EXPECT_EQ(reader.GetError(), E_FAIL) << hex;
        table->Release();
    }
}

// Without an installed table the free functions answer as if nothing matched: 0 or false.
TEST(TabooTableAdaptor, shouldAnswerNothingWithoutATable)
{
    InstallTabooTableAdaptor(nullptr);
    RefWString out(u"x");
    EXPECT_EQ(TabooCheckName(RefWString(u"bad"), 1, out, 0), 0);
    EXPECT_FALSE(TabooMaskText(RefWString(u"bad"), out, 1, RefWString(u"#")));
    EXPECT_FALSE(TabooMaskWords(RefWString(u"bad"), out, 1, RefWString(u"#"), 0));
    TableRef t;
    InstallTabooTableAdaptor(t.table);
    EXPECT_EQ(TabooCheckName(RefWString(u"bad"), 1, out, 0), 50);
    EXPECT_TRUE(TabooMaskWords(RefWString(u"bad"), out, 1, RefWString(u"#"), 0));
    // Taken down while the local reference still holds the table, so the global adaptor is not
    // left in place for later tests.
    DestroyTabooTableAdaptor();
}

TEST(RegisterTabooTableType, registersOneTypeCacheWhoseFactoryMakesTheRecord)
{
    // Removes a cache that another test may have registered, so the first registration below
    // really adds one. The caller deletes what unregistering returns, and deleting null does
    // nothing.
    delete UnregisterTypeCache(kTabooTableDataType);
    EXPECT_TRUE(RegisterTabooTableType());
    DBTypeCache* cache = GetTypeCacheOf(kTabooTableDataType);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(RegisterTabooTableType()) << "a second registration keeps the first cache";
    EXPECT_EQ(cache, GetTypeCacheOf(kTabooTableDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kTabooTableDataType, object->GetDataType());
    EXPECT_NE(nullptr, dynamic_cast<TabooTable*>(object));
    object->Release();
    delete UnregisterTypeCache(kTabooTableDataType);
}
