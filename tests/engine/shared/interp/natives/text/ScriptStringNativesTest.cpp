// Script string natives (classes 225, 206, 221) through a prepared call: results, in-place
// edits with copy on write, number formats, parsing and the hash.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/natives/text/ScriptText.h"

namespace {

using namespace script_native_test;

// Exercises the string natives by handle: each test makes strings, runs a native through Call and
// reads either the result slots or the string itself. Natives that edit work on the receiver and
// may first have to detach it from a shared buffer, while those that join, cut or format return
// the handle of a string. Values of 64 bits travel in two slots, which is why many tables hold
// slot lists instead of plain numbers.
class ScriptStringNatives : public ScriptNativeFixture {};

TEST_F(ScriptStringNatives, lengthWordCountsTheTerminatorAndEmptyIsOne)
{
    // The length word includes the terminator: "abc" gives 3 + 1 = 4 and an empty text gives 1, so
    // emptiness cannot be tested by comparing it with 0.
    const struct {
        const char16_t* text;
        std::int32_t lengthWord;
        bool empty;
    } cases[] = {{u"", 1, true}, {u"abc", 4, false}};
    for (const auto& c : cases) {
        const ScriptHandle s = NewString(c.text);
        ASSERT_EQ(NativeStatus::Done, Call(0x00E10003, {Handle(s)}));
        EXPECT_EQ(c.lengthWord, Result().AsInt());
        ASSERT_EQ(NativeStatus::Done, Call(0x00E10002, {Handle(s)}));
        EXPECT_EQ(c.empty, Result().value != 0);
        EXPECT_EQ(InterpTag::Int, Result().Tag());
    }
}

TEST_F(ScriptStringNatives, hashIsCaseSensitiveStableAndBelow2To28)
{
    const ScriptHandle s = NewString(u"ab");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10001, {Handle(s)}));
    // Each character is added to 16 times the running value: 0x61 * 16 + 0x62 = 0x672. Upper case
    // "AB" gives 0x452 instead.
    EXPECT_EQ(0x61 * 16 + 0x62, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00CE0001, {Handle(s)}));
    EXPECT_EQ(0x61 * 16 + 0x62, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10001, {Handle(NewString(u"AB"))}));
    EXPECT_EQ(0x41 * 16 + 0x42, Result().AsInt());
    // Long texts fold the top nibble back, as the name hash of "PLAYERNAME" shows.
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10001, {Handle(NewString(u"PLAYERNAME"))}));
    // After the N the running value is 0x5506DA6E. Its top nibble is cleared and XORed into the
    // low byte as 0x50, leaving 0x0506DA3E. The same step on the last E turns 0x6DA47615 into
    // 0x0DA47675, so the result stays below 2 to the 28th.
    EXPECT_EQ(0x0DA47675, Result().AsInt());
}

TEST_F(ScriptStringNatives, editsGiveTheStringAPrivateBufferFirst)
{
    const ScriptHandle a = NewString(u"Shared");
    const ScriptHandle b = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10005, {Handle(b), Handle(a)})); // assign: shares
    // Equal pointers show that the two strings share one buffer, without which the edits below
    // would not prove any copying.
    EXPECT_EQ(Text(a).CStr(), Text(b).CStr());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10024, {Handle(b)}));
    EXPECT_EQ(u"shared", TextOf(b));
    EXPECT_EQ(u"Shared", TextOf(a));
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10023, {Handle(b)}));
    EXPECT_EQ(u"SHARED", TextOf(b));
    // Source and destination are the same string here, so the append has to read the old text
    // correctly while its own buffer grows.
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10006, {Handle(a), Handle(a)})); // append itself
    EXPECT_EQ(u"SharedShared", TextOf(a));
    EXPECT_EQ(u"SHARED", TextOf(b));
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10004, {Handle(a)}));
    EXPECT_TRUE(Text(a).IsEmpty());
    EXPECT_EQ(0u, ResultSlots());
}

TEST_F(ScriptStringNatives, appendsNumbersInTheirFixedFormats)
{
    // The native, not the bits, decides how a value prints: 0xFFFFFFFF becomes 4294967295 in one
    // row and 0xFFFFFFFF in another. Hex is upper case and padded to 8 or 16 digits, and floating
    // values get six decimals.
    const struct {
        NativeId id;
        Slots value;
        const char16_t* expected;
    } cases[] = {
        {0x00E10007, {Int(7)}, u"x1"},
        {0x00E10008, {Int(-5)}, u"x-5"},
        {0x00E10009, {Int(255)}, u"x0x000000FF"},
        {0x00E1000A, {Word(0xFFFFFFFFu)}, u"x4294967295"},
        {0x00E1000B, {Int(-1)}, u"x0xFFFFFFFF"},
        {0x00E1000C, {Float(1.5f)}, u"x1.500000"},
        {0x00E1000D, Int64(-5), u"x-5"},
        {0x00E1000E, Int64(0x0123456789ABCDEFll), u"x0x0123456789ABCDEF"},
        {0x00E1000F, Int64(-1), u"x18446744073709551615"},
        {0x00E10010, Int64(255), u"x0x00000000000000FF"},
        {0x00DD0009, {Int(-5)}, u"x-5"},
        {0x00DD000A, {Word(3000000000u)}, u"x3000000000"},
        {0x00DD000B, {Float(0.25f)}, u"x0.250000"},
        {0x00DD000C, Int64(-9000000000ll), u"x-9000000000"},
        {0x00DD000D, Int64(9000000000ll), u"x9000000000"},
        {0x00DD000E, Double(2.5), u"x2.500000"},
    };
    for (const auto& c : cases) {
        const ScriptHandle s = NewString(u"x");
        // The receiver takes the first slot and the value follows in one or two slots, depending
        // on its width.
        ASSERT_EQ(NativeStatus::Done, Call(c.id, Slots{Handle(s)} + c.value)) << std::hex << c.id;
        EXPECT_EQ(c.expected, TextOf(s)) << std::hex << c.id;
        EXPECT_EQ(0u, ResultSlots());
    }
}

TEST_F(ScriptStringNatives, anEmptyStringTakesTheFormattedTextAndAppendingEmptyChangesNothing)
{
    const ScriptHandle s = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10008, {Handle(s), Int(12)}));
    EXPECT_EQ(u"12", TextOf(s));
    const RefWString::Char* buffer = Text(s).CStr();
    ASSERT_EQ(NativeStatus::Done, Call(0x00DD0008, {Handle(s), Handle(NewString(u""))}));
    // An unchanged pointer shows that appending an empty text did not even move the buffer.
    EXPECT_EQ(buffer, Text(s).CStr());
}

TEST_F(ScriptStringNatives, findMidReplaceAndTrim)
{
    const ScriptHandle s = NewString(u"abcdef");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10011, {Handle(s), Handle(NewString(u"zz"))}));
    EXPECT_EQ(-1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10011, {Handle(s), Handle(s)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10011, {Handle(s), Handle(NewString(u"cd"))}));
    EXPECT_EQ(2, Result().AsInt());

    // Both ends are inclusive, so {0, 0} yields "a". A last index past the end is cut to the text,
    // as {2, 100} shows, while a start at the length or behind the last index yields an empty
    // text. The final row uses the largest 32-bit index, where adding 1 would wrap to 0.
    const struct {
        std::uint32_t first, last;
        const char16_t* expected;
    } mids[] = {{2, 100, u"cdef"}, {6, 9, u""}, {3, 1, u""}, {0, 0, u"a"}, {0xFFFFFFFFu, 0xFFFFFFFFu, u""}};
    for (const auto& m : mids) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00E10012, {Handle(s), Word(m.first), Word(m.last)}));
        EXPECT_EQ(InterpTag::Handle, Result().Tag());
        EXPECT_EQ(m.expected, ResultText()) << m.first << " " << m.last;
    }
    // The cuts return other strings, so the source must still be whole.
    EXPECT_EQ(u"abcdef", TextOf(s));

    const ScriptHandle r = NewString(u"a-b-c");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10013, {Handle(r), Handle(NewString(u"-")), Handle(NewString(u"+="))}));
    // The result is the number of replacements. The new text is longer than the old, so the string
    // grows from 5 to 7 characters.
    EXPECT_EQ(2, Result().AsInt());
    EXPECT_EQ(u"a+=b+=c", TextOf(r));

    // Spaces, newlines, carriage returns, tabs and form feeds go from both ends, but a blank
    // between letters stays.
    const struct {
        const char16_t* text;
        const char16_t* trimmed;
    } trims[] = {{u"  ab  ", u"ab"}, {u" \n\r\t\f", u""}, {u"a b", u"a b"}, {u"", u""}};
    for (const auto& t : trims) {
        const ScriptHandle h = NewString(t.text);
        ASSERT_EQ(NativeStatus::Done, Call(0x00E10014, {Handle(h)}));
        EXPECT_EQ(t.trimmed, TextOf(h));
    }
}

TEST_F(ScriptStringNatives, comparesExactlyOrIgnoringCase)
{
    const ScriptHandle a = NewString(u"Hello");
    const ScriptHandle b = NewString(u"hello");
    // With the exact flag set, "Hello" and "hello" differ and H (0x48) sorts before h (0x68). With
    // it clear they are equal, so the equality test and both inclusive comparisons hold, and the
    // inequality test does not.
    const struct {
        NativeId id;
        bool exact;
        bool expected;
    } cases[] = {
        {0x00E10016, false, true},  {0x00E10016, true, false}, {0x00E10017, true, true},
        {0x00E10018, true, true},   {0x00E10019, true, false}, {0x00E1001A, false, true},
        {0x00E1001B, false, true},  {0x00E10017, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(a), Handle(b), Int(c.exact)}));
        EXPECT_EQ(c.expected, Result().value != 0) << std::hex << c.id << " exact " << c.exact;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10015, {Handle(a), Handle(b), Int(1)}));
    EXPECT_EQ(-1, Result().AsInt());
    // When one text is the beginning of the other, the longer one sorts after it.
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10015, {Handle(NewString(u"ab")), Handle(NewString(u"a")), Int(1)}));
    EXPECT_EQ(1, Result().AsInt());
}

TEST_F(ScriptStringNatives, parsesWithAutomaticBaseAndYieldsZeroWithoutANumber)
{
    // The prefix picks the base: 0x1F is 31 and 017 is octal, 15. Leading blanks are skipped,
    // parsing stops at the first character that does not fit, so "  -12abc" gives -12, and a value
    // that is too large is held at INT32_MAX.
    const struct {
        const char16_t* text;
        std::int32_t value;
    } ints[] = {{u"0x1F", 31}, {u"017", 15}, {u"letters", 0}, {u"  -12abc", -12}, {u"99999999999", INT32_MAX}};
    for (const auto& c : ints) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00E1001C, {Handle(NewString(c.text))}));
        EXPECT_EQ(c.value, Result().AsInt());
    }
    // This value exceeds INT32_MAX but fits an unsigned word, so the unsigned native must return
    // it whole.
    ASSERT_EQ(NativeStatus::Done, Call(0x00E1001D, {Handle(NewString(u"0xFFFFFFFF"))}));
    EXPECT_EQ(0xFFFFFFFFu, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00E1001E, {Handle(NewString(u"-0x10"))}));
    EXPECT_EQ(InterpTag::Int64, Result(1).Tag());
    // The automatic base also works behind a sign: -0x10 is -16.
    EXPECT_EQ(static_cast<std::uint64_t>(-16), Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E1001F, {Handle(NewString(u"18446744073709551615"))}));
    EXPECT_EQ(~0ull, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10020, {Handle(NewString(u"2.5e1"))}));
    EXPECT_EQ(InterpTag::Float, Result().Tag());
    EXPECT_FLOAT_EQ(25.0f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10025, {Handle(NewString(u" 0.125"))}));
    EXPECT_EQ(InterpTag::Double, Result(0).Tag());
    EXPECT_DOUBLE_EQ(0.125, BitsToDouble(Result64()));
}

TEST_F(ScriptStringNatives, joinsValuesIntoNewTextsLeavingThisUnchanged)
{
    const ScriptHandle abc = NewString(u"abc");
    const struct {
        NativeId id;
        Slots value;
        bool before;
        const char16_t* expected;
    } cases[] = {
        {0x00DD0002, {Int(-5)}, true, u"-5abc"},
        {0x00DD0002, {Int(-5)}, false, u"abc-5"},
        {0x00DD0003, {Word(4000000000u)}, false, u"abc4000000000"},
        {0x00DD0004, {Float(1.5f)}, false, u"abc1.500000"},
        {0x00DD0005, Int64(-7), true, u"-7abc"},
        {0x00DD0006, Int64(-1), false, u"abc18446744073709551615"},
        {0x00DD0007, Double(0.5), true, u"0.500000abc"},
    };
    for (const auto& c : cases) {
        // The flag that puts the number before or after the text comes after the value, so its
        // slot moves by one when the value takes two slots.
        ASSERT_EQ(NativeStatus::Done, Call(c.id, Slots{Handle(abc)} + c.value + Slots{Int(c.before)})) << std::hex << c.id;
        EXPECT_EQ(c.expected, ResultText()) << std::hex << c.id;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00DD0001, {Handle(abc), Handle(NewString(u"xy")), Int(1)}));
    EXPECT_EQ(u"xyabc", ResultText());
    // Checked after all the joins, so a single native that wrote into its receiver would show up
    // here.
    EXPECT_EQ(u"abc", TextOf(abc));
    ASSERT_EQ(NativeStatus::Done, Call(0x00DD0004, {Handle(NewString(u"")), Float(1.5f), Int(0)}));
    EXPECT_EQ(u"1.500000", ResultText());
}

TEST_F(ScriptStringNatives, staticNativesFormatTheirFirstSlot)
{
    // These natives have no receiver, so the value begins in the first slot. The 64-bit hex row
    // has different halves, which would reveal swapped words, and the last row prints four groups
    // of 16 bits, highest first.
    const struct {
        NativeId id;
        Slots value;
        const char16_t* expected;
    } cases[] = {
        {0x00DD000F, {Int(255)}, u"0x000000FF"},
        {0x00DD0011, {Int(-1)}, u"0xFFFFFFFF"},
        {0x00DD0013, {Int(0x1234)}, u"0x00001234"},
        {0x00DD0010, Int64(0x00000001FFFFFFFFll), u"0x00000001FFFFFFFF"},
        {0x00DD0012, Int64(0x0001000200030004ll), u"0001:0002:0003:0004"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, c.value)) << std::hex << c.id;
        EXPECT_EQ(c.expected, ResultText());
    }
}

TEST_F(ScriptStringNatives, noEffectNativesStillCheckTheirReceiver)
{
    const ScriptHandle s = NewString(u"same");
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10021, {Handle(s)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00E10022, {Handle(s)}));
    EXPECT_EQ(u"same", TextOf(s));
    EXPECT_EQ(NativeStatus::Error, Call(0x00E10021, {Handle(7)}));
}

TEST_F(ScriptStringNatives, aDeadHandleArgumentFailsBeforeAnythingChanges)
{
    const ScriptHandle s = NewString(u"keep");
    EXPECT_EQ(NativeStatus::Error, Call(0x00E10006, {Handle(s), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // The receiver and the pattern are valid and "e" does occur in "keep", so a native that edited
    // before checking its third argument would change the text.
    EXPECT_EQ(NativeStatus::Error, Call(0x00E10013, {Handle(s), Handle(NewString(u"e")), Handle(200)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(u"keep", TextOf(s));
}

} // namespace
