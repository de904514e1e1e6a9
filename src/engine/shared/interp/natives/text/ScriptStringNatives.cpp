// Natives of the script's text type (class 225), the text hash (class 206) and the texts
// built from a text and a value (class 221).
#include "engine/shared/interp/natives/text/ScriptStringNatives.h"

#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/text/ScriptText.h"

namespace interp_natives {

namespace {

using script_text::AppendNumber;
using script_text::JoinNumber;

// --- Class 225: inspect and edit --------------------------------------------------------

NativeStatus StringHash(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // The hash stays below 2^28, so the cast to a signed integer cannot produce a negative number.
    return ReturnInt(c, static_cast<std::int32_t>(script_text::ScriptTextHash(*s)));
}

NativeStatus StringIsEmpty(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    return ReturnBool(c, s->IsEmpty());
}

NativeStatus StringLengthWord(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // Counts the terminator as well: "abc" gives 4 and an empty text gives 1.
    return ReturnInt(c, s->IsEmpty() ? 1 : static_cast<std::int32_t>(s->Length() + 1));
}

// Edits the script's own string object through the resolved pointer. The other editing natives
// below work the same way and push no new string.
NativeStatus StringClear(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    *s = RefWString();
    return ReturnFromNative(c);
}

NativeStatus StringAssign(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    // Both handles are resolved before anything is written, so a bad second argument leaves the
    // first string unchanged.
    if (s == nullptr || other == nullptr) return NativeStatus::Error;
    *s = *other;
    return ReturnFromNative(c);
}

NativeStatus StringAppend(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    if (s == nullptr || other == nullptr) return NativeStatus::Error;
    // No copy of the piece to guard an append of a string to itself: the append copies the piece
    // before it lets a block go, and in a block with room the piece ends where the copy begins.
    // A copy would cost two reference count updates on every append of a text being built.
    s->AppendString(*other);
    return ReturnFromNative(c);
}

// Appends the value of slot 2 (and 3 for 64-bit kinds) formatted by Format.
template <RefWString (*Format)(InterpCallContext*)> NativeStatus StringAppendValue(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // Format reads the argument slots itself, so this one body serves values of one slot and of
    // two. The temporary text lives until the append has finished.
    s->AppendString(Format(c));
    return ReturnFromNative(c);
}

// A boolean becomes the digit "1" or "0", not a word.
RefWString BoolArg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgBool(c, 2) ? 1 : 0); }
RefWString IntArg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgInt(c, 2)); }
// Reads the same slot as IntArg2 but selects the unsigned overload: the bits 0xFFFFFFFF are
// written as 4294967295 here and as -1 there.
RefWString UIntArg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgWord(c, 2)); }
RefWString Hex32Arg2(InterpCallContext* c) { return script_text::FormatHex32(InterpArgWord(c, 2)); }
// The text has six decimals, so 0.5 is appended as "0.500000".
RefWString FloatArg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgFloat(c, 2)); }
RefWString Int64Arg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgInt64(c, 2)); }
RefWString UInt64Arg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgBits64(c, 2)); }
RefWString DoubleArg2(InterpCallContext* c) { return script_text::FormatNumber(InterpArgDouble(c, 2)); }
RefWString Hex64Arg2(InterpCallContext* c)
{
    // A 64-bit value fills slots 2 and 3. It is split because the formatter takes the low half
    // first and the high half second: 0x0000000100000002 is passed as 2 and 1.
    const std::uint64_t v = InterpArgBits64(c, 2);
    return script_text::FormatHex64(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32));
}

NativeStatus StringFind(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    const RefWString* what = ResolveStringArg(c, 2);
    if (s == nullptr || what == nullptr) return NativeStatus::Error;
    // Pushes the zero-based index of the first match, or -1 when there is none. An empty search
    // text matches at 0.
    return ReturnInt(c, script_text::FindText(*s, *what));
}

NativeStatus StringMid(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // The slots are read as unsigned words and passed on unchecked, so a script's -1 reaches Mid
    // as 4294967295. The source string is not changed; the script gets a new one.
    return ReturnNewString(c, s->Mid(InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

NativeStatus StringReplace(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    const RefWString* find = ResolveStringArg(c, 2);
    const RefWString* replacement = ResolveStringArg(c, 3);
    if (s == nullptr || find == nullptr || replacement == nullptr) return NativeStatus::Error;
    const RefWString findText = *find; // either may be this string itself
    const RefWString replacementText = *replacement;
    // Replace receives bare character pointers while it edits this string. The two held copies
    // keep those characters alive even if the edit gives this string another block. Its result
    // goes to the script as an integer.
    return ReturnInt(c, s->Replace(findText.CStr(), replacementText.CStr()));
}

NativeStatus StringTrimBlanks(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // The characters removed are space, line feed, carriage return, tab and form feed; a vertical
    // tab is not among them.
    s->Trim(script_text::BlankCharacters(), true, true);
    return ReturnFromNative(c);
}

using CompareTest = bool (*)(std::int32_t);
// Turns the sign of one comparison into a yes or no, so all six relations share the same ordering.
// For "abc" against "abd" with slot 3 true, the comparison gives -1, which makes IsBelow, IsAtMost
// and IsNotZero true and the other three false.
template <CompareTest Test> NativeStatus StringCompareAs(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    if (s == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(script_text::CompareTexts(*s, *other, InterpArgBool(c, 3))));
}

NativeStatus StringCompare(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    if (s == nullptr || other == nullptr) return NativeStatus::Error;
    // Slot 3 true asks for the exact comparison, which gives -1, 0 or 1. The caseless one passes
    // on the platform function's number, so only the sign is a common rule for both modes.
    return ReturnInt(c, script_text::CompareTexts(*s, *other, InterpArgBool(c, 3)));
}

// These tests look at the sign alone, so they do not depend on how large a comparison result is.
bool IsZero(std::int32_t r) { return r == 0; }
bool IsNotZero(std::int32_t r) { return r != 0; }
bool IsBelow(std::int32_t r) { return r < 0; }
bool IsAbove(std::int32_t r) { return r > 0; }
bool IsAtMost(std::int32_t r) { return r <= 0; }
bool IsAtLeast(std::int32_t r) { return r >= 0; }

// Parses the text of "this" and pushes the number as Push does.
template <class T, T (*Parse)(const RefWString&), class R, NativeStatus (*Push)(InterpCallContext*, R)>
NativeStatus StringParse(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // T is what the parser yields and R is what Push accepts; the cast joins the two. A text
    // without a number is not an error here, since the parsers give 0 for it.
    return Push(c, static_cast<R>(Parse(*s)));
}
constexpr auto StringParseInt = &StringParse<std::int32_t, &script_text::ParseInt32, std::int32_t, &ReturnInt>;
// The unsigned result is pushed through the signed integer path with its 32 bits kept:
// "4294967295" reaches the script as -1 if it reads the value as signed.
constexpr auto StringParseUInt = &StringParse<std::uint32_t, &script_text::ParseUInt32, std::int32_t, &ReturnInt>;
constexpr auto StringParseInt64 = &StringParse<std::int64_t, &script_text::ParseInt64, std::int64_t, &ReturnInt64>;
constexpr auto StringParseUInt64 = &StringParse<std::uint64_t, &script_text::ParseUInt64, std::int64_t, &ReturnInt64>;
// Parses with double precision and narrows to float only when pushing, so both floating-point
// natives accept the same texts.
constexpr auto StringParseFloat = &StringParse<double, &script_text::ParseDouble, float, &ReturnFloat>;
constexpr auto StringParseDouble = &StringParse<double, &script_text::ParseDouble, double, &ReturnDouble>;

NativeStatus StringNoEffect(InterpCallContext* c)
{
    // The handle is still resolved, so a bad "this" fails here as it does in the natives that do
    // work.
    if (ResolveStringArg(c, 1) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

NativeStatus StringToUpper(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    s->ToUpper();
    return ReturnFromNative(c);
}

NativeStatus StringToLower(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    s->ToLower();
    return ReturnFromNative(c);
}

// --- Class 221: new texts from a text and a value ---------------------------------------

NativeStatus StringConcat(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    if (s == nullptr || other == nullptr) return NativeStatus::Error;
    const bool before = InterpArgBool(c, 3);
    // Slot 3 chooses the order: "ab" joined with "cd" gives "cdab" when the flag is set and "abcd"
    // otherwise. Neither input is changed.
    return ReturnNewString(c, before ? RefWString::Concat(*other, *s) : RefWString::Concat(*s, *other));
}

// Joins the value read from slot 2 with the text; the "before" flag lies in slot BeforeSlot.
template <RefWString (*Format)(InterpCallContext*), std::uint32_t BeforeSlot>
NativeStatus StringJoinValue(InterpCallContext* c)
{
    // BeforeSlot depends on the width of the value. A 32-bit value takes slot 2 and leaves the
    // flag in slot 3; a 64-bit value takes slots 2 and 3 and moves the flag to slot 4. A wrong
    // pairing would read half of the number as the flag.
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    const RefWString number = Format(c);
    return ReturnNewString(c, InterpArgBool(c, BeforeSlot) ? RefWString::Concat(number, *s)
                                                           : RefWString::Concat(*s, number));
}

// Static natives: the value lies in the first argument slot.
template <RefWString (*Format)(InterpCallContext*)> NativeStatus StaticText(InterpCallContext* c)
{
    // There is no string handle to resolve, so slot 1 already belongs to the value and the only
    // outcome is that of pushing the new string.
    return ReturnNewString(c, Format(c));
}
RefWString Hex32Arg1(InterpCallContext* c) { return script_text::FormatHex32(InterpArgWord(c, 1)); }
RefWString Hex64Arg1(InterpCallContext* c)
{
    // Without "this", the 64-bit value fills slots 1 and 2, which is why the rows for this
    // formatter state 2.
    const std::uint64_t v = InterpArgBits64(c, 1);
    return script_text::FormatHex64(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32));
}
RefWString Id64Arg1(InterpCallContext* c)
{
    // Same slots as Hex64Arg1, but the text is four groups of hexadecimal digits separated by
    // colons.
    const std::uint64_t v = InterpArgBits64(c, 1);
    return script_text::FormatId64(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32));
}

// The number given to LeafRow equals the highest slot its function reads, so it must change
// together with the function: the 64-bit join reads its flag from slot 4 and states 4. The upper
// half of an id is the class number, as 0x00E1 is 225, 0x00DD is 221 and 0x00CE is 206. Several
// ids share one function where the behaviour is the same.
constexpr NativeRow kScriptStringRows[] = {
    LeafRow<1, &StringHash>(0x00E10001),
    LeafRow<1, &StringIsEmpty>(0x00E10002),
    LeafRow<1, &StringLengthWord>(0x00E10003),
    LeafRow<1, &StringClear>(0x00E10004),
    LeafRow<2, &StringAssign>(0x00E10005),
    LeafRow<2, &StringAppend>(0x00E10006),
    LeafRow<2, &StringAppendValue<&BoolArg2>>(0x00E10007),
    LeafRow<2, &StringAppendValue<&IntArg2>>(0x00E10008),
    LeafRow<2, &StringAppendValue<&Hex32Arg2>>(0x00E10009),
    LeafRow<2, &StringAppendValue<&UIntArg2>>(0x00E1000A),
    LeafRow<2, &StringAppendValue<&Hex32Arg2>>(0x00E1000B),
    LeafRow<2, &StringAppendValue<&FloatArg2>>(0x00E1000C),
    LeafRow<3, &StringAppendValue<&Int64Arg2>>(0x00E1000D),
    LeafRow<3, &StringAppendValue<&Hex64Arg2>>(0x00E1000E),
    LeafRow<3, &StringAppendValue<&UInt64Arg2>>(0x00E1000F),
    LeafRow<3, &StringAppendValue<&Hex64Arg2>>(0x00E10010),
    LeafRow<2, &StringFind>(0x00E10011),
    LeafRow<3, &StringMid>(0x00E10012),
    LeafRow<3, &StringReplace>(0x00E10013),
    LeafRow<1, &StringTrimBlanks>(0x00E10014),
    LeafRow<3, &StringCompare>(0x00E10015),
    LeafRow<3, &StringCompareAs<&IsZero>>(0x00E10016),
    LeafRow<3, &StringCompareAs<&IsNotZero>>(0x00E10017),
    LeafRow<3, &StringCompareAs<&IsBelow>>(0x00E10018),
    LeafRow<3, &StringCompareAs<&IsAbove>>(0x00E10019),
    LeafRow<3, &StringCompareAs<&IsAtMost>>(0x00E1001A),
    LeafRow<3, &StringCompareAs<&IsAtLeast>>(0x00E1001B),
    LeafRow<1, StringParseInt>(0x00E1001C),
    LeafRow<1, StringParseUInt>(0x00E1001D),
    LeafRow<1, StringParseInt64>(0x00E1001E),
    LeafRow<1, StringParseUInt64>(0x00E1001F),
    LeafRow<1, StringParseFloat>(0x00E10020),
    LeafRow<1, &StringNoEffect>(0x00E10021),
    LeafRow<1, &StringNoEffect>(0x00E10022),
    LeafRow<1, &StringToUpper>(0x00E10023),
    LeafRow<1, &StringToLower>(0x00E10024),
    LeafRow<1, StringParseDouble>(0x00E10025),
    LeafRow<1, &StringHash>(0x00CE0001),
    LeafRow<3, &StringConcat>(0x00DD0001),
    LeafRow<3, &StringJoinValue<&IntArg2, 3>>(0x00DD0002),
    LeafRow<3, &StringJoinValue<&UIntArg2, 3>>(0x00DD0003),
    LeafRow<3, &StringJoinValue<&FloatArg2, 3>>(0x00DD0004),
    LeafRow<4, &StringJoinValue<&Int64Arg2, 4>>(0x00DD0005),
    LeafRow<4, &StringJoinValue<&UInt64Arg2, 4>>(0x00DD0006),
    LeafRow<4, &StringJoinValue<&DoubleArg2, 4>>(0x00DD0007),
    LeafRow<2, &StringAppend>(0x00DD0008),
    LeafRow<2, &StringAppendValue<&IntArg2>>(0x00DD0009),
    LeafRow<2, &StringAppendValue<&UIntArg2>>(0x00DD000A),
    LeafRow<2, &StringAppendValue<&FloatArg2>>(0x00DD000B),
    LeafRow<3, &StringAppendValue<&Int64Arg2>>(0x00DD000C),
    LeafRow<3, &StringAppendValue<&UInt64Arg2>>(0x00DD000D),
    LeafRow<3, &StringAppendValue<&DoubleArg2>>(0x00DD000E),
    LeafRow<1, &StaticText<&Hex32Arg1>>(0x00DD000F),
    LeafRow<2, &StaticText<&Hex64Arg1>>(0x00DD0010),
    LeafRow<1, &StaticText<&Hex32Arg1>>(0x00DD0011),
    LeafRow<2, &StaticText<&Id64Arg1>>(0x00DD0012),
    LeafRow<1, &StaticText<&Hex32Arg1>>(0x00DD0013),
};

} // namespace

// The span points at a constant table with static lifetime, so callers may keep it.
std::span<const NativeRow> ScriptStringNativeRows() { return kScriptStringRows; }

} // namespace interp_natives
