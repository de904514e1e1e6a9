/*
 * Checks the value that names a text, either as a token in a string table or as a literal,
 * together with the variables filled into it. The fixture builds tables whose entries each lead to
 * a particular result, and the tests render them, compare and copy values, and gather the tables
 * they depend on. Further tests pass values through the archive, in a full and a compact form that
 * reader and writer must agree on, and through text-data nodes. Malformed or too deeply nested
 * input has to fail and still leave a value that can be copied and compared.
 */
#include "engine/shared/stringtable/StringInfo.h"

#include "StringTableFixture.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/pfile/PFileNode.h"
#include "core/serialize/VarUInt.h"
#include "core/string/NameHash.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace {

using namespace stringtable_test;
using testsupport::HexBytes;

constexpr std::uint32_t kInfoTable = 0x25000001;
constexpr std::uint32_t kInfoPrivateTable = 0x25000002;
constexpr std::uint32_t kHello = 0x100;
constexpr std::uint32_t kStringNameVar = 0x0000ABCD;
constexpr std::uint32_t kCountVar = 0x0000BEEF;

class StringInfoTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        StringTable& table = services.Table(kInfoTable);
        // An entry is a list of text pieces with a variable between each two, so there is one more
        // piece than there are variables. This one renders as "Hello, ", the player name and "!".
        AddEntry(table, kHello, {u"Hello, ", u"!"}, {kPlayerNameHash});
        // The #1 marks are read by the substitution language after the variables are filled in:
        // the first marks the number and the second picks a word by it, "coin" for 1 and "coins"
        // otherwise.
        AddEntry(table, 0x101, {u"", u" has #1:", u" #1:{coin[1]|coins}."}, {kStringNameVar, kCountVar});
        AddEntry(table, 0x102, {u"^x"});                      // a syntax error
        // The lookup moves on to the private table, which holds only 0x999, so 0x103 is found here
        // but missing there.
        AddEntry(table, 0x103, {u"unused"}).privateTableId = kInfoPrivateTable;
        AddEntry(table, 0x104, {u"unused"}).privateTableId = 0x25000099; // not loadable
        AddEntry(table, 0x105, {u"", u" of ", u""}, {1, 2}, {u"PREFIX", u"NAME"});
        AddEntry(table, 0x106, {u"Sword"});
        AddEntry(services.Table(kInfoPrivateTable), 0x999, {u"other"});
        // Small ids stand for tables through this map: 7 leads to a real string table, 8 to an
        // object of another kind.
        services.mapped[7] = kInfoTable;
        services.mapped[8] = 0x11000001; // not a string table
    }

    StringInfo Make(std::uint32_t token) const
    {
        StringInfo s;
        s.SetTokenAndTableID(token, kInfoTable);
        return s;
    }
};

struct ReasonCase {
    std::uint32_t token;
    std::uint32_t table;
    int reason;
};

TEST_F(StringInfoTest, everyRenderYieldsItsReason)
{
    // A player name left among the globals would let kHello render instead of reporting a missing
    // variable.
    GlobalStringVariables().Clear();
    const ReasonCase cases[] = {
        {0x101, kInfoTable, kRenderVariableMissing}, {0, kInfoTable, kRenderNoReference},
        {0x555, kInfoTable, kRenderTokenMissing},    {0x101, 0x25000077, kRenderTableMissing},
        {0x103, kInfoTable, kRenderPrivateTokenMissing}, {0x104, kInfoTable, kRenderPrivateTableMissing},
        {kHello, kInfoTable, kRenderVariableMissing}, {0x102, kInfoTable, kRenderSubstitutionFailed},
        {0x106, kInfoTable, kRenderOk},
    };
    for (const auto& c : cases) {
        StringInfo s;
        s.SetTokenAndTableID(c.token, c.table);
        RefWString out;
        EXPECT_EQ(s.Render(out, 0, false), c.reason) << "token " << c.token;
        if (c.reason >= 1 && c.reason <= 6) {
            RefWString expected;
            // The table is read back from the value, because the setter may have replaced the
            // given id with kInvalidDID.
            expected.Format(u"<string table error; tableDID [0x%08X] token [0x%08X]>", s.GetTable(), c.token);
            EXPECT_EQ(W(out), W(expected)) << "token " << c.token;
        }
    }
}

TEST_F(StringInfoTest, theEmptyValueRendersTheErrorTextAndIsEmpty)
{
    StringInfo s;
    // A value that was never set has table 0 and token 0, and fails with reason 1, that there is
    // nothing to look up.
    EXPECT_EQ(W(s.GetText(false)), u"<string table error; tableDID [0x00000000] token [0x00000000]>");
    EXPECT_TRUE(s.IsEmpty());
    RefWString debug;
    s.GetDebugText(debug, false);
    EXPECT_EQ(W(debug), u"<could not render string: table 0x00000000 token 0x00000000. Reason = 1>");
}

// A text that fails shows its error where its words belong: the log names the table and the id,
// once for each pair however often the text is drawn, and a text that renders logs nothing.
TEST_F(StringInfoTest, aFailedLookupIsLoggedOnceForEachTableAndId)
{
    LogSystem::Destroy();
    // A new, empty log system means that the captured messages come only from this test's sink
    // setup.
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    // Ids of this test alone: the log keeps what it has noted for the process.
    constexpr std::uint32_t kAbsent = 0x7710, kOtherAbsent = 0x7711;
    for (int frame = 0; frame < 3; ++frame) {
        Make(kAbsent).GetText(false);
        Make(kOtherAbsent).GetText(false);
        Make(0x106).GetText(false);
        StringInfo().GetText(false); // an unset text asks no table
    }
    StringInfo otherTable;
    otherTable.SetTokenAndTableID(kAbsent, 0x25000077);
    otherTable.GetText(false);
    // The messages are copied out before the log system is destroyed.
    const std::vector<std::string> texts = sink->Texts();
    LogSystem::Destroy();
    // Ten failing draws or more would mean repeats. Three messages remain: one for each absent id
    // in the first table, and one for the first id again, because a different table makes a new
    // pair.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "String table: no text for id 0x00007710 of table 0x25000001 (reason 2)\n");
    EXPECT_EQ(texts[1], "String table: no text for id 0x00007711 of table 0x25000001 (reason 2)\n");
    EXPECT_EQ(texts[2], "String table: no text for id 0x00007710 of table 0x25000077 (reason 3)\n");
}

TEST_F(StringInfoTest, rendersVariablesThroughTheSubstitutionLanguage)
{
    StringInfo s = Make(0x101);
    s.SetStringVariable(kStringNameVar, RefWString(u"Bob [M]"));
    // The value 1 selects the form marked [1], "coin". Setting the same variable to 1234 below
    // replaces it, and selects the plural with a grouped number.
    s.SetIntVariable(kCountVar, 1);
    EXPECT_EQ(W(s.GetText(false)), u"Bob [M] has 1 coin.");
    s.SetUIntVariable(kCountVar, 1234);
    EXPECT_EQ(W(s.GetText(false)), u"Bob [M] has 1,234 coins.");
    EXPECT_FALSE(s.IsEmpty());
    RefWString debug;
    s.GetDebugText(debug, false);
    // The debug form puts the text in parentheses and escapes its brackets, so the flags show as
    // plain characters.
    EXPECT_EQ(W(debug), u"(Bob \\[M\\] has 1,234 coins.)");
}

TEST_F(StringInfoTest, playerNameComesFromTheGlobalsUnlessSupplied)
{
    StringInfo s = Make(kHello);
    RefWString out;
    EXPECT_EQ(s.Render(out, 0, false), kRenderVariableMissing);
    // The value has no player name of its own, so the lookup falls back to the globals. A name set
    // on the value itself takes precedence, as the last check shows.
    GlobalStringVariables().Set(kPlayerNameHash, RefWString(u"Global [M]"));
    EXPECT_EQ(W(s.GetText(false)), u"Hello, Global!");
    EXPECT_EQ(W(s.GetText(true)), u"Hello, Global!") << "the language consumes the flags";
    StringInfo name;
    name.SetRawLiteral(RefWString(u"Caller"));
    s.SetVariableStringInfo(kPlayerNameHash, name);
    EXPECT_EQ(W(s.GetText(false)), u"Hello, Caller!");
}

TEST_F(StringInfoTest, literalsStripFlagsAndUnescapeOnlyInGetText)
{
    StringInfo s;
    // Passing true escapes the brackets, so "[Bob]" stays part of the name. MakePersonName can
    // then append its own flags, and GetText(false) removes only those before it unescapes the
    // rest.
    s.SetLiteral(RefWString(u"Sir [Bob]"), true);
    EXPECT_EQ(W(s.GetRawLiteral()), u"Sir \\[Bob\\]");
    s.MakePersonName(true);
    EXPECT_EQ(W(s.GetRawLiteral()), u"Sir \\[Bob\\] [M]");
    EXPECT_EQ(W(s.GetText(false)), u"Sir [Bob]");
    EXPECT_EQ(W(s.GetText(true)), u"Sir [Bob] [M]");
    RefWString literal;
    s.GetLiteralText(literal, false);
    EXPECT_EQ(W(literal), u"Sir [Bob]");
    StringInfo plain;
    plain.SetLiteral(RefWString(u"Bob"), true);
    plain.MakePersonName(true);
    // The name already has M, so merging "vM" adds only v and gives "[Mv]".
    plain.MergeNameFlags(RefWString(u"vM"));
    EXPECT_EQ(W(plain.GetRawLiteral()), u"Bob [Mv]");
}

TEST_F(StringInfoTest, templateTextShowsNameFormPlaceholders)
{
    RefWString out;
    // Entry 0x105 carries names for its variables, which appear between dollar signs. Entry 0x101
    // has none, so its variables leave no trace and its pieces simply join up.
    Make(0x105).GetTemplateText(out);
    EXPECT_EQ(W(out), u"$PREFIX$ of $NAME$");
    Make(0x101).GetTemplateText(out);
    EXPECT_EQ(W(out), u" has #1: #1:{coin[1]|coins}.");
    Make(0x555).GetTemplateText(out);
    // For a missing token the template text is a single quotation mark, not the error text that
    // rendering gives.
    EXPECT_EQ(W(out), u"\"");
}

TEST_F(StringInfoTest, nestedFailuresShowTheirErrorTextInside)
{
    StringInfo s = Make(0x101);
    // Token 0x555 is absent, so this variable renders as an error text of its own inside the outer
    // one.
    s.SetTokenVariable(kStringNameVar, 0x555);
    s.SetIntVariable(kCountVar, 2);
    // The inner error text carries brackets, which the outer text cannot read as flags.
    RefWString out;
    EXPECT_EQ(s.Render(out, 0, true), kRenderSubstitutionFailed);
    EXPECT_EQ(W(out), u"<string table error; tableDID [0x25000001] token [0x00000101]>");
}

TEST_F(StringInfoTest, deepNestingStopsAtTheLimit)
{
    StringInfo inner = Make(0x106);
    // Each round wraps the previous value as the name variable of a new one, so "Sword" lies 40
    // levels down.
    for (int i = 0; i < 40; ++i) {
        StringInfo outer = Make(0x101);
        outer.SetVariableStringInfo(kStringNameVar, inner);
        outer.SetIntVariable(kCountVar, 1);
        inner = outer;
    }
    RefWString out;
    EXPECT_EQ(inner.Render(out, 0, true), kRenderSubstitutionFailed);
    EXPECT_NE(W(out).find(u"<string table error"), std::u16string::npos);
    // The limit must stop rendering before the centre is reached, so the innermost word may not
    // appear.
    EXPECT_EQ(W(out).find(u"Sword"), std::u16string::npos);
}

TEST_F(StringInfoTest, equalityFollowsStateAndEveryField)
{
    StringInfo a;
    StringInfo b;
    a.SetRawLiteral(RefWString(u"x"));
    b.SetRawLiteral(RefWString(u"x"));
    // A literal does not use its token, so differing tokens neither make the values unequal nor
    // change their hashes.
    b.SetToken(99);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Hash(23), b.Hash(23));
    StringInfo reference = Make(0x106);
    StringInfo english = reference;
    EXPECT_TRUE(reference == english);
    // For a table reference the English text and the comment take part in the comparison, even
    // though the token and table are the same.
    english.SetEnglishText(RefString("Sword"));
    EXPECT_FALSE(reference == english);
    StringInfo commented = reference;
    commented.SetComment(RefString("note"));
    EXPECT_FALSE(reference == commented);
    StringInfo literalWithToken = reference;
    literalWithToken.SetRawLiteral(RefWString(u"x"));
    EXPECT_FALSE(literalWithToken == reference);
    EXPECT_FALSE(reference == literalWithToken);
    // The hash of a reference is its token modulo the given size: 0x106 is 262, and 262 % 11 is 9.
    EXPECT_EQ(reference.Hash(11), 0x106u % 11);

    StringInfo f = reference;
    StringInfo g = reference;
    // Both variables hold 2.5 with one decimal, but a plain float and a tagged one are not equal.
    f.SetFloatVariable(1, 2.5, 1);
    g.SetTaggedFloatVariable(1, 2.5, 1, -1, 1);
    EXPECT_FALSE(f == g);
}

TEST_F(StringInfoTest, copiesCloneVariablesAndShareStrings)
{
    StringInfo a = Make(0x101);
    a.SetTokenName(RefString("ID_Coins"));
    a.SetStringVariable(kStringNameVar, RefWString(u"Bob"));
    a.SetIntVariable(kCountVar, 3);
    StringInfo b(a);
    EXPECT_TRUE(a == b);
    // Equal pointers show that the copy shares the token name's characters. The variables must
    // have different addresses, since a change to one copy may not show in the other.
    EXPECT_EQ(a.GetTokenName().CStr(), b.GetTokenName().CStr());
    EXPECT_NE(a.FindVariable(kStringNameVar), b.FindVariable(kStringNameVar));
    b.SetIntVariable(kCountVar, 4);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(static_cast<const IntVariable*>(a.FindVariable(kCountVar))->value, 3);

    StringInfo c = Make(0x106);
    c.SetIntVariable(77, 1);
    c = a;
    EXPECT_EQ(c.FindVariable(77), nullptr) << "assignment replaces, not merges";
    StringInfo& self = c;
    // Assignment replaces the variables, so assigning a value to itself must not clear them before
    // they are copied.
    c = self;
    EXPECT_TRUE(c == a);
}

TEST_F(StringInfoTest, settingAVariableTwiceKeepsTheSecond)
{
    StringInfo s = Make(0x101);
    s.SetIntVariable(kCountVar, 1);
    s.SetStringVariable(kCountVar, RefWString(u"two"));
    EXPECT_EQ(s.GetVariableCount(), 1u);
    // The name hash is the key, so the second setter replaces the first even though the kind
    // differs. A string variable is held as a nested StringInfo, which is the kind found here.
    EXPECT_EQ(s.FindVariable(kCountVar)->GetKind(), kVariableStringInfo);
}

TEST_F(StringInfoTest, tableSettersKeepOnlyStringTables)
{
    StringInfo s;
    // The return value is the data type of what the id leads to, and the table is kept only if
    // that type is a string table.
    EXPECT_EQ(s.SetTable(7), kStringTableDataType);
    EXPECT_EQ(s.GetTable(), kInfoTable);
    EXPECT_EQ(s.SetTable(8), 0u);
    EXPECT_EQ(s.GetTable(), kInvalidDID);
    // Once the type is known, SetTable reports 5, but the table still stays invalid.
    services.types[0x11000001] = 5;
    EXPECT_EQ(s.SetTable(8), 5u);
    EXPECT_EQ(s.GetTable(), kInvalidDID);
    s.SetTokenAndTableID(1, 0x11000001);
    EXPECT_EQ(s.GetTable(), kInvalidDID);
}

TEST_F(StringInfoTest, resolveAndEntryQueries)
{
    StringInfo s = Make(0x101);
    EXPECT_TRUE(s.Resolve(true, true));
    // No variables have been set on this value, so the answer comes from the entry, which declares
    // two.
    EXPECT_TRUE(s.HasVariable(kCountVar));
    EXPECT_FALSE(s.HasVariable(5));
    EXPECT_TRUE(s.HasVariables());
    Buffer<std::uint32_t> hashes;
    s.GetVariableHashes(hashes);
    ASSERT_EQ(hashes.Count(), 2u);
    EXPECT_EQ(hashes[0], kStringNameVar);
    // The nested value names an absent token. The first argument decides whether such a variable
    // makes the whole value fail to resolve.
    s.SetTokenVariable(kStringNameVar, 0x555);
    EXPECT_FALSE(s.Resolve(true, false));
    EXPECT_TRUE(s.Resolve(false, false));

    StringInfo english;
    english.SetState(kStringInfoEnglish);
    // English state alone is not enough: without a token and table the value does not resolve.
    EXPECT_FALSE(english.Resolve(true, false));
    english.SetTokenAndTableID(0x777, 0x25000077); // unloadable, but state 2 needs no table
    EXPECT_TRUE(english.Resolve(true, false));
}

// Records the ids in the order in which they are reported, so the tests can check order and
// repeats as well.
class StringRecordingSink : public StringInfoDependencySink {
public:
    void Add(std::uint32_t did, std::uint32_t) override { ids.push_back(did); }
    std::vector<std::uint32_t> ids;
};

TEST_F(StringInfoTest, gathersTablesAndPrivateTables)
{
    StringInfo s = Make(0x103);
    StringInfo inner;
    inner.SetTokenAndTableID(1, kInfoPrivateTable);
    s.SetVariableStringInfo(1, inner);
    StringRecordingSink sink;
    s.GatherDependencies(sink);
    // Entry 0x103 and the nested value both name the private table, yet it is listed once, after
    // the value's own table.
    EXPECT_EQ(sink.ids, (std::vector<std::uint32_t>{kInfoTable, kInfoPrivateTable}));
    StringRecordingSink tables;
    // The table passed in is left out of the result, which leaves only the private one.
    s.GatherTableDependencies(tables, kInfoTable);
    EXPECT_EQ(tables.ids, (std::vector<std::uint32_t>{kInfoPrivateTable}));
    StringInfo literal;
    literal.SetRawLiteral(RefWString(u"x"));
    StringRecordingSink none;
    literal.GatherDependencies(none);
    EXPECT_TRUE(none.ids.empty());
}

TEST_F(StringInfoTest, enumVariablesComeFromTheMapper)
{
    StringInfo text;
    text.SetRawLiteral(RefWString(u"Red"));
    // The mapper knows only value 3 of this enum. Setting a variable from value 4 therefore adds
    // nothing, as the null lookup below shows.
    services.enums[{0x22000001, 3}] = text;
    StringInfo s = Make(0x101);
    s.SetEnumVariable(kStringNameVar, 0x22000001, 3);
    s.SetEnumVariable(kCountVar, 0x22000001, 4);
    EXPECT_NE(s.FindVariable(kStringNameVar), nullptr);
    EXPECT_EQ(s.FindVariable(kCountVar), nullptr);
}

TEST_F(StringInfoTest, fillsThroughTheDateTextInterface)
{
    StringInfo s;
    StringInfoTargetAdapter target(s);
    StringInfoTarget& narrow = target;
    // The adapter accepts the small mapped id 7, which leads to kInfoTable.
    narrow.SetTokenAndTable(0x101, 7);
    narrow.SetNarrowStringVariable(kStringNameVar, "Bob");
    // With radix 10 and no tag the number is written without a group separator: 2026, where the
    // untagged 1234 above became 1,234.
    narrow.SetTaggedNumberVariable(kCountVar, 2026, 10, nullptr);
    EXPECT_EQ(W(s.GetText(false)), u"Bob has 2026 coins.");
}

// --- Archive form ------------------------------------------------------------------------

Bytes WriteInfo(StringInfo& s, bool compact)
{
    MemoryArchive archive;
    archive.InitForWrite();
    // The flag must be set before Serialize and must match on the reading side, because the two
    // forms lay out the variables differently.
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    s.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    return Written(archive);
}

// Returns the archive's error instead of checking it, so the same helper serves valid and
// malformed records.
HRESULT ReadInfo(const Bytes& bytes, StringInfo& s, bool compact)
{
    MemoryArchive archive(SliceOf(bytes));
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    s.Serialize(archive);
    return archive.GetError();
}

StringInfo Golden()
{
    StringInfo s;
    s.SetTokenAndTableID(0x11223344, 0x25000001);
    s.SetTokenName(RefString("ID_A"));
    return s;
}

TEST_F(StringInfoTest, writesGoldenRecordsInBothForms)
{
    StringInfo s = Golden();
    // The record is the state 00, the token and table low byte first, a flag 01 for the strings,
    // then the name "ID_A" with its length and two empty strings. The full form ends with a prime
    // index and a count, the compact one with the count alone.
    EXPECT_BYTES_EQ(HexBytes("00 44 33 22 11 01 00 00 25 01 04 49 44 5f 41 00 00  01 00"), WriteInfo(s, false));
    EXPECT_BYTES_EQ(HexBytes("00 44 33 22 11 01 00 00 25 01 04 49 44 5f 41 00 00  00"), WriteInfo(s, true));

    s.SetUIntVariable(0x10, 7);
    // The full form writes the name hash and the kind twice, once for the map entry and once for
    // the variable's own record. The value takes all eight bytes.
    EXPECT_BYTES_EQ(HexBytes("00 44 33 22 11 01 00 00 25 01 04 49 44 5f 41 00 00"
                             " 01 01  10 00 00 00  06 00  06 00 10 00 00 00  07 00 00 00 00 00 00 00"),
                    WriteInfo(s, false));
    // The compact form writes kind and hash once, then 01 for the short form and the single byte
    // 07.
    EXPECT_BYTES_EQ(HexBytes("00 44 33 22 11 01 00 00 25 01 04 49 44 5f 41 00 00"
                             " 01  06 10 00 00 00  01 07"),
                    WriteInfo(s, true));

    StringInfo literal;
    literal.SetRawLiteral(RefWString(u"hi"));
    // A literal stores its length and characters in place of the token and table.
    EXPECT_BYTES_EQ(HexBytes("01 02 68 00 69 00 01 00 00 00 00"), WriteInfo(literal, true));

    StringInfo tagged = Golden();
    tagged.SetTaggedIntVariable(0x20, -2, 16, 0);
    // A negative value takes the long form, marked 00, with all eight bytes. The argument 16
    // closes the record as 10 00.
    EXPECT_BYTES_EQ(HexBytes("00 44 33 22 11 01 00 00 25 01 04 49 44 5f 41 00 00"
                             " 01  05 20 00 00 00  00 fe ff ff ff ff ff ff ff  00 10 00"),
                    WriteInfo(tagged, true));
}

struct CompactIntCase {
    std::int64_t value;
    const char* bytes; // after kind and name hash
};

TEST_F(StringInfoTest, compactIntegersUseTheShortFormOnlyBelowTheLimit)
{
    // The short form grows with the value: 0x7F takes one byte, 0x3FFF two (bf ff), 0x12345 four
    // (c0 01 45 23), and larger values e0 and four bytes. It stops at 2147483646; the next value
    // and negative ones use eight bytes.
    const CompactIntCase cases[] = {
        {2147483646, "01 e0 fe ff ff 7f"},
        {2147483647, "00 ff ff ff 7f 00 00 00 00"},
        {-1, "00 ff ff ff ff ff ff ff ff"},
        {0x7F, "01 7f"},
        {0x3FFF, "01 bf ff"},
        {0x12345, "01 c0 01 45 23"},
    };
    for (const auto& c : cases) {
        StringInfo s;
        s.SetIntVariable(0x30, c.value);
        // This is an unset value with three empty strings, then the count 1, kind 04 and name hash
        // 0x30. The tail from the case follows directly.
        Bytes expected = HexBytes("00 00 00 00 00 00 00 00 00 01 00 00 00  01  04 30 00 00 00");
        const Bytes tail = HexBytes(c.bytes);
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_BYTES_EQ(expected, WriteInfo(s, true));
        StringInfo back;
        ASSERT_EQ(ReadInfo(expected, back, true), S_OK);
        EXPECT_TRUE(back == s) << c.value;
    }
    StringInfo u;
    // Unsigned values obey the same limit, so 0xFFFFFFFF takes the long form although it would fit
    // in 32 bits.
    u.SetUIntVariable(0x30, 0xFFFFFFFFull);
    EXPECT_BYTES_EQ(HexBytes("00 00 00 00 00 00 00 00 00 01 00 00 00  01  06 30 00 00 00  00 ff ff ff ff 00 00 00 00"),
                    WriteInfo(u, true));
}

TEST_F(StringInfoTest, roundTripsEveryKindInBothForms)
{
    StringInfo s = Golden();
    s.SetEnglishText(RefString("Hello"));
    s.SetComment(RefString("greeting"));
    s.SetState(kStringInfoEnglish);
    StringInfo nested = Make(0x106);
    nested.SetFloatVariable(9, 1.5, 2);
    s.SetVariableStringInfo(1, nested);
    s.SetStringVariable(2, RefWString(u"lit [M]"));
    s.SetFloatVariable(3, -0.25, 3);
    s.SetTaggedFloatVariable(4, 1e300, 1, 16, 2);
    // The smallest signed and the largest unsigned value show that all 64 bits survive, since
    // neither can use the short form.
    s.SetIntVariable(5, INT64_MIN);
    s.SetTaggedIntVariable(6, 12, -1, 0);
    s.SetUIntVariable(7, UINT64_MAX);
    s.SetTaggedNumberVariable(8, 5, 10, 1);
    for (bool compact : {false, true}) {
        const Bytes bytes = WriteInfo(s, compact);
        StringInfo back;
        ASSERT_EQ(ReadInfo(bytes, back, compact), S_OK) << compact;
        EXPECT_TRUE(back == s) << compact;
        EXPECT_EQ(back.GetState(), kStringInfoEnglish);
        EXPECT_STREQ(back.GetComment().CStr(), "greeting");
        // Equal values could still write their variables in another order, so the bytes are
        // compared as well.
        EXPECT_EQ(WriteInfo(back, compact), bytes) << "a round trip keeps the byte form";
    }
}

struct MalformedCase {
    const char* name;
    const char* hex;
    bool compact;
};

TEST_F(StringInfoTest, malformedRecordsFailAndStayUsable)
{
    // Each record is valid up to one spot. In the last case, for example, the literal announces
    // five characters but holds one, and in the prime index case the byte 17 is 23 in decimal.
    const MalformedCase cases[] = {
        {"strings flag 2", "00 01 00 00 00 01 00 00 25 02", false},
        {"count beyond bytes", "00 01 00 00 00 01 00 00 25 00 7f 04", true},
        {"unknown kind compact", "00 01 00 00 00 01 00 00 25 00 01 09 01 00 00 00", true},
        {"unknown kind full", "00 01 00 00 00 01 00 00 25 00 01 01 01 00 00 00 09 00 09 00 01 00 00 00", false},
        {"prime index 23", "00 01 00 00 00 01 00 00 25 00 17 00", false},
        // Created as an integer, the record says it is a nested StringInfo.
        {"record kind differs",
         "00 01 00 00 00 01 00 00 25 00 01 01 01 00 00 00 04 00 01 00 01 00 00 00"
         " 05 00 00 00 00 00 00 00",
         false},
        {"bool byte 2", "00 01 00 00 00 01 00 00 25 00 01 04 01 00 00 00 02", true},
        {"truncated literal", "01 05 41 00", false},
    };
    for (const auto& c : cases) {
        // The value already has variables, so a failing read also has to cope with what was there
        // before.
        StringInfo s = Make(0x101);
        s.SetIntVariable(kCountVar, 3);
        s.SetStringVariable(kStringNameVar, RefWString(u"x"));
        EXPECT_EQ(ReadInfo(HexBytes(c.hex), s, c.compact), E_FAIL) << c.name;
        // The value stays usable: it copies, compares and renders.
        StringInfo copy = s;
        EXPECT_TRUE(copy == s) << c.name;
        RefWString out;
        s.Render(out, 0, false);
    }
    // A compact count beyond the bytes left leaves the variables as they were.
    StringInfo s = Make(0x101);
    s.SetIntVariable(kCountVar, 3);
    // The count byte 7f announces 127 variables with one byte left, so the read is refused before
    // the old variable is dropped.
    ASSERT_EQ(ReadInfo(HexBytes("00 01 01 00 00 01 00 00 25 00 7f 04"), s, true), E_FAIL);
    EXPECT_EQ(s.GetVariableCount(), 1u);
}

TEST_F(StringInfoTest, everyTruncationOfAValidRecordFailsCleanly)
{
    StringInfo s = Golden();
    s.SetStringVariable(2, RefWString(u"lit"));
    s.SetTaggedFloatVariable(4, 2.0, 1, 16, 2);
    for (bool compact : {false, true}) {
        const Bytes bytes = WriteInfo(s, compact);
        // The loop stops short of the full size, since the whole record is the one length that
        // must succeed.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            StringInfo back;
            EXPECT_NE(ReadInfo(Bytes(bytes.begin(), bytes.begin() + n), back, compact), S_OK) << n;
        }
    }
}

TEST_F(StringInfoTest, nestingBeyondTheLimitIsRefusedWhenRead)
{
    auto nestedBytes = [](int levels) {
        Bytes bytes;
        for (int i = 0; i < levels; ++i) {
            // Each level is a reference without strings that has one variable of kind 01, a nested
            // StringInfo. Its record ends just where the nested one begins, so joining levels end
            // to end nests them.
            const Bytes level = HexBytes("00 01 00 00 00 01 00 00 25 00  01  01 01 00 00 00");
            bytes.insert(bytes.end(), level.begin(), level.end());
        }
        const Bytes last = HexBytes("00 01 00 00 00 01 00 00 25 00 00");
        bytes.insert(bytes.end(), last.begin(), last.end());
        return bytes;
    };
    StringInfo ok;
    // Exactly the limit is still accepted; only deeper records fail.
    EXPECT_EQ(ReadInfo(nestedBytes(kMaxStringInfoNesting), ok, true), S_OK);
    StringInfo deep;
    EXPECT_EQ(ReadInfo(nestedBytes(200), deep, true), E_FAIL);
    // The refused read may have filled in part of the value, which must still copy and compare.
    StringInfo copy = deep;
    EXPECT_TRUE(copy == deep);
}

// --- Text-data form ------------------------------------------------------------------------

struct NodeTree {
    NodeTree() : root(PFileNode::Create()) {}
    ~NodeTree() { root->Release(); }
    void Add(const char* keyword, const char* value)
    {
        PFileNode* child = root->CreateChild();
        child->SetText(RefString(keyword));
        // A null value leaves the keyword without a leaf, which is how a test builds an unreadable
        // entry.
        if (value != nullptr) child->CreateChild()->SetText(RefString(value));
    }
    std::vector<std::pair<std::string, std::string>> Children() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
            // Both strings are created anew for each child, so a child without a value cannot show
            // the text of the one before it.
            RefString name;
            RefString value;
            root->GetChild(i)->GetText(name);
            root->GetChild(i)->GetLeafText(value);
            out.emplace_back(name.CStr(), value.CStr());
        }
        return out;
    }
    PFileNode* root;
};

TEST_F(StringInfoTest, writesTheTextDataForm)
{
    StringInfo s = Golden();
    s.SetEnglishText(RefString("Hello"));
    s.SetComment(RefString("note"));
    NodeTree tree;
    ASSERT_TRUE(s.WriteToNode(tree.root));
    using P = std::pair<std::string, std::string>;
    // The table keyword is written with an empty value here, because the value knows its table
    // only by id.
    EXPECT_EQ(tree.Children(), (std::vector<P>{{"StringTable", ""}, {"StringToken", "ID_A"},
                                               {"StringEnglish", "Hello"}, {"StringComment", "note"}}));
    StringInfo literal;
    literal.SetLiteral(RefWString(u"caf\u00e9 [x]"), true);
    NodeTree literalTree;
    ASSERT_TRUE(literal.WriteToNode(literalTree.root));
    EXPECT_EQ(literalTree.Children(), (std::vector<P>{{"Literal", "caf\xe9 \\[x\\]"}}));
    EXPECT_FALSE(literal.WriteToNode(nullptr));
}

TEST_F(StringInfoTest, readsTheTextDataForm)
{
    NodeTree tree;
    // The lower-case keyword is still recognised, and the unknown "Mystery" does not make the read
    // fail.
    tree.Add("stringtable", "UI");
    tree.Add("StringToken", "ID_Option_Checkbox_On");
    tree.Add("StringEnglish", "On");
    tree.Add("Mystery", "x");
    StringInfo s;
    // The table id has to be set beforehand, since the text "UI" does not supply one; the fresh
    // value below fails for that reason.
    s.SetTokenAndTableID(0, kInfoTable);
    EXPECT_TRUE(s.ReadFromNode(tree.root));
    EXPECT_EQ(s.GetToken(), NameHash("ID_Option_Checkbox_On"));
    EXPECT_EQ(s.GetState(), kStringInfoEnglish);
    // No table entry exists for this token. The text comes from the English string, which also
    // switched the state.
    EXPECT_EQ(W(s.GetText(false)), u"On");

    StringInfo fresh;
    EXPECT_FALSE(fresh.ReadFromNode(tree.root)) << "a fresh value has no table id";

    NodeTree noTable;
    noTable.Add("StringToken", "ID_X");
    StringInfo t;
    t.SetTokenAndTableID(0, kInfoTable);
    // A known table id does not make up for a missing StringTable keyword.
    EXPECT_FALSE(t.ReadFromNode(noTable.root));

    NodeTree literal;
    literal.Add("Literal", nullptr); // no value: unreadable
    StringInfo l;
    EXPECT_FALSE(l.ReadFromNode(literal.root));
    // The failed read has already switched the state to literal, which leaves an empty literal
    // rather than the earlier state.
    EXPECT_EQ(l.GetState(), kStringInfoLiteral);
    EXPECT_TRUE(l.GetRawLiteral().IsEmpty());

    NodeTree good;
    good.Add("Literal", "caf\xe9");
    StringInfo g;
    EXPECT_TRUE(g.ReadFromNode(good.root));
    EXPECT_EQ(W(g.GetText(false)), u"caf\u00e9");
}

} // namespace
