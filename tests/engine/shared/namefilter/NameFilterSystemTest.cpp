/*
 * Checks the rules that decide whether a player-visible name or chat text is acceptable. The
 * filter functions are static and read numbered rule sets from one table, which the fixture
 * installs as an override and removes afterwards. Tests change a rule set in place and then call
 * the filter with its id, expecting 0 for acceptable or a specific refusal code. Later tests cover
 * the answers without a table, the tidying and masking of text, the stored byte form of the table
 * and the registration of its type.
 */
#include "engine/shared/namefilter/NameFilterSystem.h"

#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/taboo/TabooTable.h"
#include "support/Bytes.h"
#include "engine/shared/database/DBTypeCache.h"

using testsupport::HexBytes;

namespace {

// Uses the stored length instead of stopping at a zero, so a wrong length shows up in the
// comparison.
std::u16string WNameFilter(const RefWString& text)
{
    return std::u16string(text.CStr(), text.Length());
}

constexpr std::uint32_t kRules = 7;
// Category masks are single bits, so one rule field can cover several categories, as in kNames |
// kChat.
constexpr std::uint32_t kNames = 0x1;
constexpr std::uint32_t kChat = 0x2;

} // namespace

class NameFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = new NameFilterTable();
        NameFilterSystem::SetTableOverride(table);
    }
    // The override is cleared before the release, or the static filter would be left pointing at a
    // table this fixture has given up.
    void TearDown() override
    {
        NameFilterSystem::SetTableOverride(nullptr);
        table->Release();
    }
    // Stores a fresh copy of the given rules under kRules and returns the stored entry, so edits
    // through the reference take effect at once. Each call discards earlier edits, which is how
    // the cases below start from defaults.
    NameFilterRules& Rules(const NameFilterRules& rules = NameFilterRules()) { return table->SetRules(kRules, rules); }

    NameFilterTable* table = nullptr;
};

// A limit of 0 turns its check off, so "xxxxxxx" passes when all are 0. The repeat limit is
// exceeded, not reached: with 2, "AaA" fails with 16 and "aab" passes. The consonant limit fails
// when reached: with 4, "abcdfe" has the run b-c-d-f and fails, while "abcdef" stops at three.
// "brr" has no vowel and fails although its run is three.
TEST_F(NameFilterTest, shapeRulesShouldFollowTheLimits)
{
    struct Case {
        std::uint32_t repeat, vowels, early, consonants;
        const char16_t* groups;
        const char16_t* extra;
        const char16_t* forbidden;
        const char16_t* name;
        std::int32_t code;
    } const cases[] = {
        {2, 0, 0, 0, u"", u"", u"", u"AaA", 16},
        {2, 0, 0, 0, u"", u"", u"", u"aab", 0},
        {0, 0, 0, 0, u"", u"", u"", u"", 0},
        {0, 0, 0, 0, u"", u"", u"", u"xxxxxxx", 0},
        {0, 0, 3, 0, u"th", u"", u"", u"thra", 0},
        {0, 0, 3, 0, u"", u"", u"", u"thra", 59},
        {0, 0, 3, 0, u"th", u"", u"", u"strng", 59},
        {0, 0, 3, 0, u"", u"", u"", u"", 59},
        {0, 2, 0, 0, u"", u"", u"", u"baeio", 59},
        {0, 2, 0, 0, u"", u"y", u"", u"baeyio", 0},
        {0, 0, 0, 4, u"", u"", u"", u"abcdfe", 59},
        {0, 0, 0, 4, u"", u"", u"", u"abcdef", 0},
        {0, 0, 0, 4, u"", u"", u"", u"brr", 59},
        {0, 0, 0, 4, u"", u"", u"", u"bra", 0},
        {0, 0, 0, 4, u"", u"y", u"", u"bcdyfgh", 0},
        {0, 0, 0, 0, u"", u"", u"xq", u"Xavier", 59},
        {0, 0, 3, 0, u"", u"", u"", u"Tra", 0},
    };
    for (const Case& c : cases) {
        // Resets the set, so letter groups pushed for one case don't pile up in the next.
        NameFilterRules& rules = Rules();
        rules.repeatLimit = c.repeat;
        rules.vowelRunLimit = c.vowels;
        rules.earlyVowelSpan = c.early;
        rules.consonantRunLimit = c.consonants;
        if (c.groups[0] != 0) rules.letterGroups.PushBack(RefWString(c.groups));
        rules.letterGroups.PushBack(RefWString()); // empty groups in data are ignored
        rules.extraVowels = RefWString(c.extra);
        rules.forbiddenFirstCharacters = RefWString(c.forbidden);
        EXPECT_EQ(NameFilterSystem::CheckNameShape(RefWString(c.name), kRules), c.code)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
}

TEST_F(NameFilterTest, anUnknownRuleSetShouldAcceptShapesAndNoCharacters)
{
    // The table exists here but has no set 99. The shape check then has nothing to object to,
    // while the character check refuses since no rule permits a letter.
    EXPECT_EQ(NameFilterSystem::CheckNameShape(RefWString(u"zzzzzz"), 99), 0);
    EXPECT_EQ(NameFilterSystem::CheckCharacters(RefWString(u"a"), 99, kNames), 25);
    EXPECT_FALSE(NameFilterSystem::GetChatFlag(99));
    Buffer<std::uint32_t> values;
    EXPECT_FALSE(NameFilterSystem::GetValueList(99, values));
}

TEST_F(NameFilterTest, characterClassesShouldApplyPerCategory)
{
    NameFilterRules& rules = Rules();
    rules.letterCategories = kNames | kChat;
    rules.digitCategories = kChat;
    rules.printableCategories = kChat;
    // The node is created here and handed to the map, and the test doesn't delete it. Its key is
    // the category mask it applies to, so chat text is untouched by it.
    NameFilterRules::CharacterRuleNode* names = new NameFilterRules::CharacterRuleNode();
    names->key = kNames;
    names->value.allowed = RefWString(u"'-q[");
    // A range is written as its first and last character, so "pr" takes out p, q and r. The
    // allowed list wins over it, which is why q is accepted and p is not.
    names->value.excludedRanges.PushBack(RefWString(u"pr"));
    rules.characterRules.InsertNode(names);

    // The opening bracket is refused even where the allowed list names it, and neither bracket
    // passes as a printable character. The accented letter shows that letters are not limited to
    // ASCII. Mask 0x4 appears in no rule, so even a plain letter fails there.
    struct Case {
        char16_t c;
        std::uint32_t mask;
        bool allowed;
    } const cases[] = {
        {u'a', kNames, true}, {u'p', kNames, false}, {u'q', kNames, true}, {u'\'', kNames, true},
        {u'7', kNames, false}, {u'7', kChat, true},  {u'!', kChat, true},  {u'p', kChat, true},
        {u'[', kChat, false},  {u'[', kNames, false}, {u']', kChat, false}, {u'\u00e9', kNames, true},
        {u'a', 0x4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFilterSystem::IsCharacterAllowed(c.c, kRules, c.mask), c.allowed) << int(c.c) << " " << c.mask;
    EXPECT_EQ(NameFilterSystem::CheckCharacters(RefWString(u"Anna-Lee"), kRules, kNames), 0);
    EXPECT_EQ(NameFilterSystem::CheckCharacters(RefWString(u"Anna2"), kRules, kNames), 25);
    // An empty text is refused with the same code as one with a bad character.
    EXPECT_EQ(NameFilterSystem::CheckCharacters(RefWString(), kRules, kNames), 25);
}

// Runs without the fixture, so no override is installed. A missing table gives the shape check its
// own code, 34, unlike an unknown rule set, which gives 0.
TEST(NameFilter, withoutATableShouldAnswerTheNoTableCodes)
{
    EXPECT_EQ(NameFilterSystem::CheckNameShape(RefWString(u"anna"), 1), 34);
    EXPECT_EQ(NameFilterSystem::CheckCharacters(RefWString(u"anna"), 1, 1), 25);
    EXPECT_FALSE(NameFilterSystem::IsCharacterAllowed(u'a', 1, 1));
    RefWString out;
    EXPECT_FALSE(NameFilterSystem::MaskTabooText(RefWString(u"x"), out, 1, 1, RefWString(u"#")));
}

// Spaces at the ends go, runs of spaces shrink to one, and the first letter alone ends up in upper
// case. The result tells whether the text changed.
TEST(NameFilter, shouldTidyNames)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
        bool changed;
    } const cases[] = {
        {u"  jOHN   mcDONALD ", u"John mcdonald", true},
        {u"anne-MARIE o'BRIEN", u"Anne-marie o'brien", true},
        {u"Tom", u"Tom", false},
        {u"", u"", false},
    };
    for (const Case& c : cases) {
        // Starts with a different text to prove that the output is written even when the name
        // needed no change.
        RefWString out(u"x");
        EXPECT_EQ(NameFilterSystem::NormalizeName(0, RefWString(c.in), out), c.changed);
        EXPECT_EQ(WNameFilter(out), c.out);
    }
}

TEST(NameFilter, narrowFullWidthShouldKeepTheFullWidthBackslash)
{
    // Full-width forms lie 0xFEE0 above their ASCII partners, so U+FF21 becomes 0x41, "A". The
    // wide space U+3000 lies outside that block and still has to become a plain space. U+4E00 has
    // no narrow form and stays.
    const RefWString in(u"\uFF21\uFF42\uFF13\u3000\uFF3C\uFF01\uFF5E\u4E00");
    EXPECT_EQ(WNameFilter(NameFilterSystem::NarrowFullWidth(in)), u"Ab3 \uFF3C!~\u4E00");
}

TEST_F(NameFilterTest, maskTabooTextShouldChooseWordsOrPatterns)
{
    TabooTable* taboo = new TabooTable();
    taboo->AddCategory(RefString("rude"), 1, 1);
    taboo->AddPattern(RefString("rude"), RefWString(u"*bad*"));
    InstallTabooTableAdaptor(taboo);
    // The table is used after this point, so the installed adaptor must hold its own reference.
    taboo->Release();

    Rules();
    RefWString out;
    EXPECT_TRUE(NameFilterSystem::MaskTabooText(RefWString(u"a xbadx"), out, kRules, 1, RefWString(u"#")));
    EXPECT_EQ(WNameFilter(out), u"a x###x");
    // Masking now covers the complete word around the match: five marks for "xbadx" instead of the
    // three for "bad".
    Rules().wholeWordMasking = true;
    EXPECT_TRUE(NameFilterSystem::MaskTabooText(RefWString(u"a xbadx"), out, kRules, 1, RefWString(u"#")));
    EXPECT_EQ(WNameFilter(out), u"a #####");

    // Name checks filter their characters through the rule set once the hook is in.
    NameFilterRules& rules = Rules();
    // Letters are the only characters allowed under mask 1, so the filter drops the dots and
    // "B.A.D" is checked as "BAD", which matches the pattern with code 50.
    rules.letterCategories = 1;
    RegisterNameFilterWithTaboo();
    RefWString pattern;
    EXPECT_EQ(NameFilterSystem::CheckTabooName(RefWString(u"B.A.D"), pattern, kRules), 50);
    // Without the hook the dots stay in the text and the pattern no longer matches. Clearing it
    // also keeps this process-wide setting from reaching other tests.
    SetTabooCharacterFilter(nullptr);
    EXPECT_EQ(NameFilterSystem::CheckTabooName(RefWString(u"B.A.D"), pattern, kRules), 0);
    DestroyTabooTableAdaptor();
}

TEST(NameFilterTable, shouldReadTheGoldenArchive)
{
    // Counts and numbers are four little-endian bytes. A string here is a length byte followed by
    // two bytes per character, so "th" takes five bytes. The same bytes are read into a table,
    // checked field by field and then written out again.
    const testsupport::Bytes bytes = HexBytes(
        "14 00 00 14"                                    // DID
        "00 01"                                          // 11 buckets, one rule set
        "07 00 00 00"                                    // rule-set id 7
        "01 00 00 00 02 00 00 00 04 00 00 00"            // categories
        "02 00 00 00 00 00 00 00 03 00 00 00 04 00 00 00" // limits
        "01 00 00 00 02 74 00 68 00"                     // letter groups: "th"
        "01 79 00"                                       // extra vowels "y"
        "01 78 00"                                       // forbidden "x"
        "00 01 01 00 00 00 01 27 00 01 00 00 00 02 70 00 72 00" // rule under mask 1
        "01"                                             // whole words
        "02 00 00 00 05 00 00 00 06 00 00 00"            // value list
        "01");                                           // chat flag
    NameFilterTable* table = new NameFilterTable();
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    table->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    const NameFilterRules* rules = table->FindRules(7);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->printableCategories, 4u);
    EXPECT_EQ(rules->consonantRunLimit, 4u);
    ASSERT_EQ(rules->letterGroups.Count(), 1u);
    EXPECT_EQ(WNameFilter(rules->letterGroups[0]), u"th");
    EXPECT_EQ(WNameFilter(rules->forbiddenFirstCharacters), u"x");
    const auto* rule = rules->characterRules.FindNode(1);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(WNameFilter(rule->value.allowed), u"'");
    EXPECT_TRUE(rules->wholeWordMasking);
    EXPECT_TRUE(rules->chatFlag);
    ASSERT_EQ(rules->valueList.Count(), 2u);
    EXPECT_EQ(rules->valueList[1], 6u);

    MemoryArchive writer;
    writer.InitForWrite();
    table->Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // Writing must reproduce the input exactly, which catches a field that is read and written in
    // different orders or widths.
    EXPECT_BYTES_EQ(bytes, testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength()));
    table->Release();

    // A flag byte of 2 and a count beyond the bytes are refused.
    testsupport::Bytes badFlag = bytes;
    // The last byte is the chat flag, which may be 0 or 1.
    badFlag[badFlag.size() - 1] = 2;
    testsupport::Bytes badCount = bytes;
    // Byte 38 starts the letter group count: 4 for the DID, 2 for the map head, 4 for the id, 12
    // for categories and 16 for limits come before it. The count becomes 255, far more than the
    // remaining bytes can hold.
    badCount[38] = 0xFF;
    for (const testsupport::Bytes* bad : {&badFlag, &badCount}) {
        NameFilterTable* t = new NameFilterTable();
        MemoryArchive r(BufferSlice(bad->data(), static_cast<std::uint32_t>(bad->size())).Clone());
        t->Serialize(r);
        EXPECT_EQ(r.GetError(), E_FAIL);
        t->Release();
    }
}

// Rule sets with nothing but their numbers are the smallest the stored form has; a table of
// several of them reads back whole.
TEST(NameFilterTable, aTableOfTheSmallestRuleSetsShouldReadBack)
{
    NameFilterTable* table = new NameFilterTable();
    table->SetDID(0x0E200000);
    NameFilterRules rules;
    rules.letterCategories = 1;
    // Id 0 is included because it must work as an ordinary key.
    for (std::uint32_t set : {0u, 1u, 2u}) table->SetRules(set, rules);
    MemoryArchive writer;
    writer.InitForWrite();
    table->Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // The DID, the map's head, then three rule sets of a key and 42 bytes each.
    EXPECT_EQ(written.GetLength(), 4u + 2u + 3u * (4u + 42u));
    NameFilterTable* back = new NameFilterTable();
    MemoryArchive reader(BufferSlice(written.GetData(), written.GetLength()).Clone());
    back->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    for (std::uint32_t set : {0u, 1u, 2u}) {
        ASSERT_NE(back->FindRules(set), nullptr) << set;
        EXPECT_EQ(back->FindRules(set)->letterCategories, 1u);
    }
    back->Release();
    table->Release();
}

TEST(RegisterNameFilterTableType, registersOneTypeCacheWhoseFactoryMakesTheRecord)
{
    // Removes a cache that may be left from elsewhere in the process. Unregistering hands the
    // cache to the caller, who deletes it; deleting null is harmless when there was none.
    delete UnregisterTypeCache(kNameFilterTableDataType);
    EXPECT_TRUE(RegisterNameFilterTableType());
    DBTypeCache* cache = GetTypeCacheOf(kNameFilterTableDataType);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(RegisterNameFilterTableType()) << "a second registration keeps the first cache";
    EXPECT_EQ(cache, GetTypeCacheOf(kNameFilterTableDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kNameFilterTableDataType, object->GetDataType());
    EXPECT_NE(nullptr, dynamic_cast<NameFilterTable*>(object));
    // The object is released before the cache that made it is deleted.
    object->Release();
    delete UnregisterTypeCache(kNameFilterTableDataType);
}
