// Text-data node (class 70), saved-state blob (class 142) and free text function (class 171)
// natives through a prepared call.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cstdlib>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/SavedState.h"

namespace {

using namespace script_native_test;

// The helpers reach the native payload behind a script handle directly, so a test can check engine
// state that a native's own result does not show.
class TextDataNatives : public ScriptNativeFixture {
protected:
    // A null text leaves the node as NewEmpty made it. Any other text is set on the payload
    // itself, without going through a native under test.
    ScriptHandle NewNode(const char* text = nullptr)
    {
        const ScriptHandle h = NewEmpty(70);
        if (text != nullptr) Node(h).SetText(RefString(text));
        return h;
    }
    static PFileNode& Node(ScriptHandle h) { return Payload<PFileNode>(h); }
    static ScriptStateBlob& Blob(ScriptHandle h) { return Payload<ScriptStateBlob>(h); }
    // A reference argument naming caller local `index` (container -1).
    static Slots Ref(std::uint32_t index) { return {Word(index), Handle(-1)}; }
    // Gives access to the same slots that Ref names, so a test can plant a value before a call and
    // inspect it afterwards.
    InterpValue& Local(std::uint32_t index) { return context->base->values[index]; }
};

// Each typed read takes a node and a two-slot reference. Its result says whether the text
// converted; the value itself arrives in the referenced local.
TEST_F(TextDataNatives, typedReadsConvertTextAndKeepTheConvertedValue)
{
    const ScriptHandle yes = NewNode("TRUE");
    // 55 tagged as Word is a marker: it differs in both value and tag from what the read should
    // leave behind.
    Local(1) = InterpValue::Make(55, InterpTag::Word);
    ASSERT_EQ(NativeStatus::Done, Call(0x0046000F, Slots{Handle(yes)} + Ref(1)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(InterpValue::MakeInt(1).value, Local(1).value);
    // A successful read also changes the node, which goes from text to the kind that was asked
    // for.
    EXPECT_EQ(kPFileBool, Node(yes).GetKind());

    // Only some words count as a bool: TRUE in capitals converts, yes does not. The call is still
    // Done, and the refusal shows in the result.
    const ScriptHandle no = NewNode("yes");
    Local(1) = InterpValue::Make(55, InterpTag::Word);
    ASSERT_EQ(NativeStatus::Done, Call(0x0046000F, Slots{Handle(no)} + Ref(1)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(55u, Local(1).value); // old word kept, tag rewritten
    EXPECT_EQ(InterpTag::Int, Local(1).Tag());
    EXPECT_EQ(kPFileText, Node(no).GetKind());

    // The words are compared as raw bits: -12 is 0xFFFFFFF4, 0x10 is read as hexadecimal 16, and
    // 0.5 as a float has exponent 126 and no fraction bits, which gives 0x3F000000.
    const struct {
        NativeId id;
        const char* text;
        std::uint32_t word;
        InterpTag tag;
    } cases[] = {
        {0x0046000D, "-12", static_cast<std::uint32_t>(-12), InterpTag::Int},
        {0x0046000E, "0x10", 16u, InterpTag::Int},
        {0x00460010, "0.5", 0x3F000000u, InterpTag::Float},
    };
    // Local 2 is not reset between rows, but each row expects a different word, so a value left
    // over from the row before cannot pass.
    for (const auto& c : cases) {
        const ScriptHandle n = NewNode(c.text);
        ASSERT_EQ(NativeStatus::Done, Call(c.id, Slots{Handle(n)} + Ref(2)));
        EXPECT_EQ(1u, Result().value) << c.text;
        EXPECT_EQ(c.word, Local(2).value) << c.text;
        EXPECT_EQ(c.tag, Local(2).Tag());
    }
}

TEST_F(TextDataNatives, leafAndChildReadsNeedThatNode)
{
    const ScriptHandle parent = NewNode("parent");
    const ScriptHandle leaf = NewNode("7");
    // The parent comes first and the child second. The leaf read below looks at the child's 7, not
    // at the parent's own text.
    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(parent), Handle(leaf)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460004, {Handle(parent)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00460012, Slots{Handle(parent)} + Ref(1)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(7u, Local(1).value);
    ASSERT_EQ(NativeStatus::Done, Call(0x0046001A, Slots{Handle(parent), Word(0)} + Ref(1)));
    EXPECT_EQ(1u, Result().value);
    // With one child, index 0 is the only one that exists. An index out of range gives result 0
    // with status Done, unlike a bad reference, which is an error.
    ASSERT_EQ(NativeStatus::Done, Call(0x0046001A, Slots{Handle(parent), Word(1)} + Ref(1)));
    EXPECT_EQ(0u, Result().value);
    // 0xFFFFFFFF would be -1 in a signed comparison and slip under a check for index < count, so
    // it needs its own case.
    ASSERT_EQ(NativeStatus::Done, Call(0x0046001A, Slots{Handle(parent), Word(0xFFFFFFFFu)} + Ref(1)));
    EXPECT_EQ(0u, Result().value);

    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(parent), Handle(NewNode("8"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460012, Slots{Handle(parent)} + Ref(1)));
    EXPECT_EQ(0u, Result().value); // two children: no leaf
    // A child handle of -1 is ignored: the call is Done and the count below stays at 2.
    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(parent), Handle(-1)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460004, {Handle(parent)}));
    EXPECT_EQ(2, Result().AsInt());
}

// With b under a, putting a under b would close a loop, and putting a under itself would be the
// shortest loop. These calls also return Done, so only the child counts show that nothing was
// linked.
TEST_F(TextDataNatives, aNodeNeverBecomesItsOwnAncestor)
{
    const ScriptHandle a = NewNode("a");
    const ScriptHandle b = NewNode("b");
    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(a), Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(b), Handle(a)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460002, {Handle(a), Handle(a)}));
    EXPECT_EQ(1u, Node(a).GetChildCount());
    EXPECT_EQ(0u, Node(b).GetChildCount());
}

// A reference is resolved against the caller's stack before anything is stored. A bad index is a
// status Error with the frame untouched, not a result of 0.
TEST_F(TextDataNatives, referencesOutsideTheCallersStackFail)
{
    const ScriptHandle n = NewNode("1");
    EXPECT_EQ(NativeStatus::Error, Call(0x0046000D, Slots{Handle(n)} + Ref(5000)));
    EXPECT_TRUE(FrameUntouched());
    // The largest index covers bounds arithmetic that wraps: 0xFFFFFFFF + 1 is 0 in 32 bits and
    // would look like a valid slot.
    EXPECT_EQ(NativeStatus::Error, Call(0x00AB000B, Slots{Handle(NewString(u"1d"))} + Ref(0xFFFFFFFFu)));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(TextDataNatives, settersNamesAndReports)
{
    const ScriptHandle n = NewNode("Name");
    Node(n).SetFileName(RefString("data.txt"));
    // The comparison ignores case: the node holds Name and is asked about NAME.
    ASSERT_EQ(NativeStatus::Done, Call(0x00460005, {Handle(n), Handle(NewString(u"NAME"))}));
    EXPECT_EQ(1u, Result().value);
    // If this message were used as a printf format, its %s would read an argument that nobody
    // passed.
    ASSERT_EQ(NativeStatus::Done, Call(0x00460006, {Handle(n), Handle(NewString(u"bad %s value"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460007, {Handle(n), Handle(NewString(u"odd"))}));
    // Reports are counted on the node's document, with errors and warnings kept apart.
    EXPECT_EQ(1, Node(n).GetDocument()->GetErrorCount());
    EXPECT_EQ(1, Node(n).GetDocument()->GetWarningCount());

    const struct {
        NativeId id;
        InterpValue value;
        std::uint32_t kind;
    } setters[] = {{0x00460008, Int(-3), kPFileInt32}, {0x00460009, Word(3), kPFileUInt32},
                   {0x0046000A, Int(2), kPFileBool},   {0x0046000B, Float(1.5f), kPFileFloat}};
    // All setters run on the same node, so each must replace the kind left by the one before it.
    for (const auto& s : setters) {
        ASSERT_EQ(NativeStatus::Done, Call(s.id, {Handle(n), s.value}));
        EXPECT_EQ(s.kind, Node(n).GetKind());
    }
    // The native takes UTF-16 text, while the payload is read back as narrow text.
    ASSERT_EQ(NativeStatus::Done, Call(0x0046000C, {Handle(n), Handle(NewString(u"text"))}));
    RefString text;
    ASSERT_TRUE(Node(n).GetText(text));
    EXPECT_STREQ("text", text.CStr());
}

// A new blob is in writing mode, and 0x008E000D turns it over to reading from its first byte. The
// natives that read therefore behave differently before and after that call.
TEST_F(TextDataNatives, blobWordsRoundTripAndShortReadsGiveZero)
{
    const ScriptHandle b = NewEmpty(142);
    ASSERT_NE(kNullScriptHandle, b);
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0002, {Handle(b), Word(0x11223344)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0003, Slots{Handle(b)} + Int64(-2)));
    // On a writing blob this reading native appends four zero bytes instead of reading. They take
    // up their place in the layout checked below.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0007, {Handle(b)})); // writing: stores 0
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0005, Slots{Handle(b)} + Double(0.25)));
    const BufferSlice written = Blob(b).GetArchive().GetWrittenSlice();
    // Values are stored little-endian without padding: 4 bytes for the word, 8 for -2 starting at
    // offset 4, 4 for the zero, and 8 for 0.25, whose bits are 0x3FD0000000000000. That makes 24
    // bytes.
    const std::uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0xD0, 0x3F};
    ASSERT_EQ(sizeof expected, written.GetLength());
    EXPECT_EQ(0, std::memcmp(expected, written.GetData(), sizeof expected));

    ASSERT_EQ(NativeStatus::Done, Call(0x008E000D, {Handle(b)}));
    // The same id that stored a zero above now reads the first word back.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0007, {Handle(b)}));
    EXPECT_EQ(0x11223344u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0008, {Handle(b)}));
    EXPECT_EQ(InterpTag::Int64, Result(0).Tag());
    EXPECT_EQ(static_cast<std::uint64_t>(-2), Result64());
    // These are the four zero bytes stored by the read call in writing mode. All bits zero is also
    // 0.0 as a float, so only the tag shows which type was read.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0009, {Handle(b)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(InterpTag::Float, Result().Tag());
    // 16 of the 24 bytes are used up here, so 0x008E000B answers 1. After the 8-byte double is
    // read it answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000B, {Handle(b)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000A, {Handle(b)}));
    EXPECT_DOUBLE_EQ(0.25, BitsToDouble(Result64()));
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000B, {Handle(b)}));
    EXPECT_EQ(0u, Result().value);
    // Reading exactly up to the end is no error; the flag is set only by the read that follows.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000C, {Handle(b)}));
    EXPECT_EQ(0, Result().AsInt());
    // Past the end: nothing is read, the result is 0 and the error flag is set.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0008, {Handle(b)}));
    EXPECT_EQ(0u, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000C, {Handle(b)}));
    EXPECT_EQ(1, Result().AsInt());
    // A reading blob is never written into.
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0002, {Handle(b), Word(1)}));
    // Comparing one word is enough for a store at the start: writing 1 there would turn 44 33 22
    // 11 into 01 00 00 00.
    EXPECT_EQ(0, std::memcmp(expected, Blob(b).GetArchive().GetBufferSlice().GetData(), 4));
}

// 0x008E0006 answers with a handle, so a load that cannot happen gives a handle of -1 with status
// Done.
TEST_F(TextDataNatives, blobGraphsOnlyLoadFromReadingBlobs)
{
    const ScriptHandle b = NewEmpty(142);
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0006, {Handle(b), Int(0)}));
    EXPECT_EQ(-1, Result().AsInt()); // writing: nothing to read
    EXPECT_EQ(InterpTag::Handle, Result().Tag());
    ASSERT_EQ(NativeStatus::Done, Call(0x008E000D, {Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x008E0006, {Handle(b), Int(0)}));
    EXPECT_EQ(-1, Result().AsInt()); // empty: the read fails
}

TEST_F(TextDataNatives, durationsFormatAndParse)
{
    // Seconds are cut, not rounded, and are printed even when 0, while other parts that are 0 are
    // dropped. A month counts as 30 days: 30 * 86400 = 2592000. The long case is 86400 + 7200 +
    // 180 + 4 = 93784.
    const struct {
        double seconds;
        const char16_t* text;
    } formats[] = {{59.9, u"59s"}, {0.0, u"0s"}, {2592000.0, u"1mo 0s"}, {93784.0, u"1d 2h 3m 4s"}, {3600.0, u"1h 0s"}};
    for (const auto& f : formats) {
        // The string starts out filled, so a native that appended instead of replacing would fail.
        const ScriptHandle s = NewString(u"old");
        ASSERT_EQ(NativeStatus::Done, Call(0x00AB0009, Slots{Handle(s)} + Double(f.seconds)));
        EXPECT_EQ(1u, Result().value);
        EXPECT_EQ(f.text, TextOf(s));
    }
    // Spaces and commas both separate parts. A repeated unit replaces the earlier one, so 1h 2h is
    // 7200 and not 10800, while different units add up: 2 * 2592000 + 1 = 5184001. An unknown
    // unit, a number or unit on its own, or an empty text fails.
    const struct {
        const char16_t* text;
        bool ok;
        double seconds;
    } parses[] = {{u"1d 2h", true, 93600.0}, {u"5x", false, 0},        {u"1d,2h", true, 93600.0},
                  {u"2mo 1s", true, 5184001.0}, {u"1h 2h", true, 7200.0}, {u"", false, 0},
                  {u"d", false, 0},            {u"10", false, 0}};
    for (const auto& p : parses) {
        Local(1) = InterpValue::MakeInt(9);
        // A time takes two slots, so the local after the referenced one is set as well.
        Local(2) = InterpValue::MakeInt(9);
        ASSERT_EQ(NativeStatus::Done, Call(0x00AB000B, Slots{Handle(NewString(p.text))} + Ref(1)));
        EXPECT_EQ(p.ok, Result().value != 0) << std::string(p.text, p.text + std::char_traits<char16_t>::length(p.text));
        if (p.ok) {
            EXPECT_EQ(InterpTag::Time, Local(1).Tag());
            // The double is put together from the two slots starting at local 1. After a failed
            // parse local 1 must still hold its 9.
            EXPECT_DOUBLE_EQ(p.seconds, BitsToDouble(ReadTwoSlotBits(&Local(1))));
        } else {
            EXPECT_EQ(9u, Local(1).value);
        }
    }
}

TEST_F(TextDataNatives, datesParseAndPrintInLocalTime)
{
    const char* oldTz = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards oldTz serves only to tell an unset variable from an empty one.
    const std::string saved = oldTz != nullptr ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // The C library takes over a changed TZ for local time when tzset runs, so it follows each
    // change of the variable.
    tzset();
    // The month comes first: January 2, 1980 is 315619200 in UTC, 02:03 adds 7380 seconds, and :55
    // adds 55 more. The year is required, and so are minutes after an hour. 2100 lies beyond what
    // signed 32-bit seconds can hold, which ends in 2038.
    const struct {
        const char16_t* text;
        bool ok;
        std::int32_t time;
    } cases[] = {{u"1/2/1980", true, 315619200},       {u"1/2/1980 02:03", true, 315626580},
                 {u"1/2/1980 02:03:55", true, 315626635}, {u"1/2", false, 0},
                 {u"1/2/1980 02", false, 0},            {u"12/31/2100", false, 0}};
    for (const auto& c : cases) {
        Local(1) = InterpValue::MakeInt(-7);
        ASSERT_EQ(NativeStatus::Done, Call(0x00AB000C, Slots{Handle(NewString(c.text))} + Ref(1)));
        EXPECT_EQ(c.ok, Result().value != 0);
        EXPECT_EQ(c.ok ? c.time : -7, Local(1).AsInt());
    }
    const ScriptHandle s = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x00AB000A, {Handle(s), Int(315626635)}));
    EXPECT_EQ(1u, Result().value);
    // The day is padded with a zero, where asctime would use a space, and the line feed belongs to
    // the text.
    EXPECT_EQ(u"Wed Jan 02 02:03:55 1980\n", TextOf(s));
    ASSERT_EQ(NativeStatus::Done, Call(0x00AB000A, {Handle(s), Int(-1)}));
    EXPECT_EQ(0u, Result().value);
    if (oldTz != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(TextDataNatives, numberChecksWantTheWholeTextInRange)
{
    // The limits show the type behind each id: 0x00AB0003 is signed 32-bit, 0x00AB0004 unsigned
    // 32-bit, 0x00AB0005 signed 64-bit and 0x00AB0006 unsigned 64-bit. One past a limit fails, as
    // 2147483648 does for the first. 1e999 is well formed but larger than even a double can hold.
    const struct {
        NativeId id;
        const char16_t* text;
        bool valid;
    } cases[] = {
        {0x00AB0003, u"12abc", false}, {0x00AB0003, u"0x1A", true},       {0x00AB0003, u"2147483648", false},
        {0x00AB0003, u"-2147483648", true}, {0x00AB0003, u"", false},     {0x00AB0004, u"4294967295", true},
        {0x00AB0004, u"4294967296", false}, {0x00AB0005, u"-9223372036854775808", true},
        {0x00AB0005, u"9223372036854775808", false}, {0x00AB0006, u"18446744073709551615", true},
        {0x00AB0007, u"1.5e3", true},  {0x00AB0008, u"1.5x", false},     {0x00AB0007, u"1e999", false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(NewString(c.text))}));
        EXPECT_EQ(c.valid, Result().value != 0) << std::hex << c.id;
    }
}

TEST_F(TextDataNatives, pathsAreEditedInPlace)
{
    // 0x00AB0002 turns all separators into backslashes for 1 or slashes for 0 and ends the path
    // with one, unless it is empty. 0x00AB000D cuts from the last dot of the file name, so the dot
    // in dir.x does not count and .hidden becomes empty. 0x00AB000F keeps everything up to the
    // last slash.
    const struct {
        NativeId id;
        const char16_t* path;
        Slots more;
        const char16_t* expected;
        bool result;
    } cases[] = {
        {0x00AB0002, u"a/b", {Int(1)}, u"a\\b\\", true},
        {0x00AB0002, u"a\\b", {Int(0)}, u"a/b/", true},
        {0x00AB0002, u"", {Int(1)}, u"", true},
        {0x00AB000D, u"dir.x/file.tar.gz", {}, u"dir.x/file.tar", true},
        {0x00AB000D, u"dir.x/file", {}, u"dir.x/file", true},
        {0x00AB000D, u".hidden", {}, u"", true},
        {0x00AB000F, u"c:/dir/file.txt", {}, u"c:/dir/", true},
        {0x00AB000F, u"file.txt", {}, u"", true},
    };
    for (const auto& c : cases) {
        const ScriptHandle s = NewString(c.path);
        ASSERT_EQ(NativeStatus::Done, Call(c.id, Slots{Handle(s)} + c.more));
        EXPECT_EQ(c.expected, TextOf(s));
        EXPECT_EQ(c.result, Result().value != 0);
    }
    // The extension may come with or without its dot, and exactly one dot ends up in the path. A
    // path without a file name is left alone and answers 0.
    const struct {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* expected;
        bool result;
    } renames[] = {{u"a/b.txt", u"dat", u"a/b.dat", true},
                   {u"a/b", u".dat", u"a/b.dat", true},
                   {u"a/", u"dat", u"a/", false},
                   {u"", u"dat", u"", false}};
    for (const auto& r : renames) {
        const ScriptHandle s = NewString(r.path);
        ASSERT_EQ(NativeStatus::Done, Call(0x00AB000E, {Handle(s), Handle(NewString(r.extension))}));
        EXPECT_EQ(r.expected, TextOf(s));
        EXPECT_EQ(r.result, Result().value != 0);
    }
    const ScriptHandle cwd = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x00AB0001, {Handle(cwd)}));
    EXPECT_EQ(1u, Result().value);
    // The directory depends on where the test runs, so only the leading slash of an absolute path
    // is checked.
    EXPECT_EQ(u'/', Text(cwd)[0]);
}

} // namespace
