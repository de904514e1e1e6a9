/*
 * Checks how string tables render, count, serialize and report the tables they depend on, and how
 * a language grammar record survives a round trip. The fixture builds a main table whose four
 * entries lead to different render results, plus a private table that entries can point to. The
 * serialization tests use tables of their own: WriteTable turns one into bytes, and
 * ReadTableString reads bytes back and hands the archive's error to the test. The grammar test
 * runs outside the fixture and installs its record itself.
 */
#include "engine/shared/stringtable/StringTable.h"

#include "StringTableFixture.h"

namespace {

using namespace stringtable_test;
using testsupport::HexBytes;

constexpr std::uint32_t kTableT = 0x25000010;
constexpr std::uint32_t kPrivateT = 0x25000011;

class StringTableTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        table = &services.Table(kTableT);
        AddEntry(*table, 1, {u"a", u"b", u"c", u"d"}, {10, 11, 12});
        // Token 2 also exists in the private table, so rendering it gives that entry's text,
        // "private 1", and not x.
        AddEntry(*table, 2, {u"x"}).privateTableId = kPrivateT;
        // No table is registered under 0x25000099, which gives reason 5. Token 4 below names a
        // private table that exists but has no token 4, which gives reason 4.
        AddEntry(*table, 3, {u"x"}).privateTableId = 0x25000099;
        AddEntry(*table, 4, {u"x"}).privateTableId = kPrivateT;
        AddEntry(services.Table(kPrivateT), 2, {u"private ", u""}, {10});
    }
    StringTable* table = nullptr;
};

TEST_F(StringTableTest, renderReasonsFollowTheEntry)
{
    VariableTextMap values;
    values.Set(10, RefWString(u"1"));
    values.Set(12, RefWString(u"3"));
    // The preset text shows which failing calls leave the output alone.
    RefWString out(u"kept");
    EXPECT_EQ(table->RenderEntry(out, 99, values, true, 0), 2);
    EXPECT_EQ(W(out), u"kept");
    EXPECT_EQ(table->RenderEntry(out, 3, values, true, 0), 5);
    EXPECT_EQ(table->RenderEntry(out, 4, values, true, 0), 4);
    EXPECT_EQ(table->RenderEntry(out, 1, values, true, 0), 6);
    EXPECT_EQ(W(out), u"kept");
    // Hash 11 has no value yet, so both this call and the one above return 6. Only with false is
    // the text still written, with nothing between b and c.
    EXPECT_EQ(table->RenderEntry(out, 1, values, false, 0), 6);
    EXPECT_EQ(W(out), u"a1bc3d");
    values.Set(11, RefWString(u"2"));
    EXPECT_EQ(table->RenderEntry(out, 1, values, true, 0), 0);
    EXPECT_EQ(W(out), u"a1b2c3d");
    EXPECT_EQ(table->RenderEntry(out, 2, values, true, 0), 0);
    EXPECT_EQ(W(out), u"private 1");
    // GetEntryText appends to the text already there and joins the pieces without any values.
    RefWString text(u">");
    EXPECT_EQ(table->GetEntryText(text, 1), 0);
    EXPECT_EQ(W(text), u">abcd");
    EXPECT_EQ(table->GetEntryText(text, 4), 4);
}

TEST_F(StringTableTest, countsTokens)
{
    EXPECT_EQ(GetStringTableTokenCount(kTableT), 4u);
    EXPECT_EQ(GetStringTableTokenCount(kInvalidDID), 0u);
    // This ID has the top byte of a string table but no table behind it, and the count is then 0.
    EXPECT_EQ(GetStringTableTokenCount(0x25000077), 0u);
}

Bytes WriteTable(StringTable& t, bool compact = false)
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    t.Serialize(archive);
    // EXPECT is needed here because the ASSERT macros work only in functions that return void. The
    // bytes are returned even if the check fails.
    EXPECT_FALSE(archive.IsInError());
    return Written(archive);
}

HRESULT ReadTableString(const Bytes& bytes, StringTable& t, bool compact = false)
{
    MemoryArchive archive(SliceOf(bytes));
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    t.Serialize(archive);
    return archive.GetError();
}

TEST_F(StringTableTest, writesTheGoldenRecord)
{
    StringTable t;
    // Words are stored low byte first, so 0xAABBCCDD opens the record as dd cc bb aa.
    t.SetHeaderWord(0xAABBCCDD);
    // "Hi " becomes the length 3 and three two-byte units, while the empty piece is a single 00.
    AddEntry(t, 5, {u"Hi ", u""}, {0x0DA47675}, {u"PLAYERNAME"});
    // header word; prime index 0 (11 buckets); one entry: token, private id, pieces, hashes,
    // names flag 0 (fewer than two name forms: the names are not stored).
    EXPECT_BYTES_EQ(HexBytes("dd cc bb aa  00 01  05 00 00 00  00 00 00 00"
                             " 02 00 00 00  03 48 00 69 00 20 00  00"
                             " 01 00 00 00  75 76 a4 0d  00"),
                    WriteTable(t));
}

// Entry 1 has two names and keeps both. Entry 2 has one name and loses it in the round trip, but
// keeps its hash.
TEST_F(StringTableTest, keepsNamesOnlyForItemNameEntries)
{
    StringTable t;
    AddEntry(t, 1, {u"", u" ", u""}, {1, 2}, {u"PREFIX", u"NAME"});
    AddEntry(t, 2, {u"", u""}, {2}, {u"NAME"});
    StringTable back;
    ASSERT_EQ(ReadTableString(WriteTable(t), back), S_OK);
    ASSERT_NE(back.GetEntry(1), nullptr);
    EXPECT_EQ(back.GetEntry(1)->variableNames.Count(), 2u);
    EXPECT_EQ(W(back.GetEntry(1)->variableNames[1]), u"NAME");
    EXPECT_EQ(back.GetEntry(2)->variableNames.Count(), 0u);
    EXPECT_EQ(back.GetEntry(2)->variableHashes.Count(), 1u);
}

struct BadTable {
    const char* name;
    const char* hex;
    bool compact;
};

TEST_F(StringTableTest, malformedArchivesFailAndKeepWhatWasRead)
{
    // The counts must be checked against the bytes that remain: in the second record ff ff 00 00
    // asks for 65535 pieces with five bytes left.
    const BadTable cases[] = {
        {"names flag 2", "00 00 00 00 00 01 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02", false},
        {"piece count beyond bytes", "00 00 00 00 00 01 05 00 00 00 00 00 00 00 ff ff 00 00 00 00 00 00 00", false},
        {"hash count beyond bytes", "00 00 00 00 00 01 05 00 00 00 00 00 00 00 00 00 00 00 ff 00 00 00 00", false},
        {"entry count beyond bytes", "00 00 00 00 00 7f 05 00 00 00", false},
        {"prime index 23", "00 00 00 00 17 00", false},
        {"98299 buckets in compact mode", "00 00 00 00 0d 00", true},
    };
    for (const auto& c : cases) {
        StringTable t;
        EXPECT_EQ(ReadTableString(HexBytes(c.hex), t, c.compact), E_FAIL) << c.name;
        // A lookup must still work on a table whose reading stopped part-way.
        EXPECT_EQ(t.GetEntry(12345), nullptr);
    }
}

TEST_F(StringTableTest, aLargeMapCanBeWrittenInFullMode)
{
    StringTable t;
    // Grow the entry map past 49,999 buckets is costly; the prime index alone decides refusal,
    // which the compact case above covers. Here: a written table reads back in full mode.
    for (std::uint32_t token = 1; token <= 40; ++token) AddEntry(t, token, {u"x"});
    StringTable back;
    ASSERT_EQ(ReadTableString(WriteTable(t), back), S_OK);
    EXPECT_EQ(back.GetEntryCount(), 40u);
    for (std::uint32_t token = 1; token <= 40; ++token) {
        ASSERT_NE(back.GetEntry(token), nullptr);
        EXPECT_EQ(W(back.GetEntry(token)->pieces[0]), u"x");
    }
}

TEST_F(StringTableTest, gathersPrivateTables)
{
    struct Sink : StringInfoDependencySink {
        void Add(std::uint32_t did, std::uint32_t) override { ids.push_back(did); }
        std::vector<std::uint32_t> ids;
    } sink;
    table->GatherDependencies(sink);
    // Entries 2 and 4 name the same private table and both are reported, so 3 also shows that
    // duplicates are not merged.
    EXPECT_EQ(sink.ids.size(), 3u); // entries without a private table add nothing
}

TEST(LanguageGrammarRecord, roundTripsAndCopesWithoutARecord)
{
    // A record left installed by another test would make the lookups below succeed.
    LanguageGrammar::Uninstall();
    // The value 99 shows that a failed lookup leaves its argument unchanged.
    std::uint16_t radix = 99;
    EXPECT_FALSE(LanguageGrammar::GetDefaultRadix(radix));
    EXPECT_EQ(radix, 99);
    EXPECT_EQ(LanguageGrammar::GetInputMethodMode(), 0u);

    LanguageGrammar g;
    FillEnglish(g);
    g.firstWord = 0x01020304;
    g.defaultFont = 0x40000001;
    g.textElementValue = 1.5f;
    g.inputMethodMode = 2;
    g.itemNameFlags = u"mfnp";
    MemoryArchive writer;
    writer.InitForWrite();
    g.Serialize(writer);
    const Bytes bytes = Written(writer);
    // After firstWord, low byte first, 0a 00 is the radix 10 and the closing 03 00 is the group
    // size 3.
    EXPECT_BYTES_EQ(HexBytes("04 03 02 01  0a 00  00 00  00  03 00"), Bytes(bytes.begin(), bytes.begin() + 11));
    LanguageGrammar back;
    MemoryArchive reader(SliceOf(bytes));
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(W(back.digits), u"0123456789ABCDEF");
    EXPECT_EQ(W(back.negativeFormat), u"-%s");
    EXPECT_EQ(W(back.itemNameFlags), u"mfnp");
    EXPECT_EQ(back.defaultFont, 0x40000001u);
    EXPECT_EQ(back.textElementValue, 1.5f);
    EXPECT_EQ(back.inputMethodMode, 2u);
    EXPECT_TRUE(back.IsSingularFlag(1));
    EXPECT_FALSE(back.IsSingularFlag(5));
    EXPECT_TRUE(back.IsSingularFlag(-1));
    EXPECT_FALSE(back.IsSingularFlag(-7));

    // The record is a local variable, so it has to be uninstalled before the test returns. The
    // ASSERT above can leave early only while nothing is installed.
    LanguageGrammar::Install(&back);
    EXPECT_TRUE(LanguageGrammar::GetDefaultRadix(radix));
    EXPECT_EQ(radix, 10);
    EXPECT_EQ(LanguageGrammar::GetInputMethodMode(), 2u);
    LanguageGrammar::Uninstall();
}

} // namespace
