// The text operations behind the script string natives: numbers printed in the fixed formats
// scripts see and joined to texts, the script hash and comparison of texts, number parsing
// with automatic base, the small texts a few natives hand back, and the path, number-check,
// duration and date helpers of the free text functions.
//
// Guarantees: every operation takes texts and numbers as scripts give them (any length, any
// value, unterminated numbers, out-of-range dates) and answers with a result; nothing reads
// past a text's terminator. Numbers print and parse with "." whatever the player's language.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/interp/InterpCallContext.h"

namespace script_text {

// --- Numbers joined to texts -----------------------------------------------------------

// The fixed format of each kind: "%ld", "%lu", "%f" (float widened), "%I64d", "%I64u", "%lf".
RefWString FormatNumber(std::int32_t value);
RefWString FormatNumber(std::uint32_t value);
RefWString FormatNumber(float value);
RefWString FormatNumber(std::int64_t value);
RefWString FormatNumber(std::uint64_t value);
RefWString FormatNumber(double value);

// Appends the formatted value; an empty target takes the formatted text's buffer.
template <class T> void AppendNumber(RefWString& text, T value)
{
    text.AppendString(FormatNumber(value));
}
// A new text of the number and the text, the number first when numberFirst.
template <class T> RefWString JoinNumber(const RefWString& text, T value, bool numberFirst)
{
    const RefWString number = FormatNumber(value);
    return numberFirst ? RefWString::Concat(number, text) : RefWString::Concat(text, number);
}

RefWString FormatHex32(std::uint32_t value);                   // "0x%08X"
RefWString FormatHex64(std::uint32_t low, std::uint32_t high); // "0x%016I64X"
// "%04X:%04X:%04X:%04X", from the high word's upper 16 bits down to the low word's lower.
RefWString FormatId64(std::uint32_t low, std::uint32_t high);
// "{GUID}:<kind>:0x<words 3 and 2 of the runtime id>" of a 32-byte call id.
RefWString FormatCallId(const InterpCallId& callId);

// --- Texts ------------------------------------------------------------------------------

// Blanks of the trimming natives, in their order: space, newline, return, tab, form feed.
const RefWString& BlankCharacters();

// h = h * 16 + c over the 16-bit units, the top nibble folded back: always below 2^28.
// Letter case counts (the text's header caches the case-folding hash of hash tables).
std::uint32_t ScriptTextHash(const RefWString& text);
// exact: -1, 0 or 1 at the first differing unit (unsigned); else case-insensitive through
// the fixed tables (negative, 0, positive).
std::int32_t CompareTexts(const RefWString& a, const RefWString& b, bool exact);
// Index of the first occurrence of what in text; -1 when absent (an empty what is at 0).
std::int32_t FindText(const RefWString& text, const RefWString& what);

// Parses with automatic base ("0x" hexadecimal, leading "0" octal); 0 without a number.
std::int32_t ParseInt32(const RefWString& text);
std::uint32_t ParseUInt32(const RefWString& text);
std::int64_t ParseInt64(const RefWString& text);
std::uint64_t ParseUInt64(const RefWString& text);
double ParseDouble(const RefWString& text);

// The whole text is a number of the kind, without a range error (an empty text is not).
bool IsInt32Text(const RefWString& text);
bool IsUInt32Text(const RefWString& text);
bool IsInt64Text(const RefWString& text);
bool IsUInt64Text(const RefWString& text);
bool IsDoubleText(const RefWString& text);

// The record text field's new value: the wide text in the ANSI code page; nothing changes
// when the field already shares the result.
void SetRecordText(RefString& field, const RefWString& text);
// No text has an id.
std::int32_t InterpTextId(const RefWString& text);
// The shared default text (empty) as a new wide text.
RefWString InterpDefaultText();
RefWString InterpObjectClassText(std::int32_t handle);

// --- Paths ------------------------------------------------------------------------------

// The current folder with "/" separators; false when it cannot be read.
bool GetCurrentDirectoryText(RefWString& out);
// Every separator becomes "\" (backslash true) or "/", and one is appended to a non-empty
// path that does not end with it.
void SetPathSeparators(RefWString& path, bool backslash);
// Cuts the text from the last "." that follows the last "\", "/" or ":".
void RemovePathExtension(RefWString& path);
// RemovePathExtension, then the extension (with "." put first when it lacks one); false
// (after the removal) when the path is empty or ends with "\", "/" or ":".
bool ReplacePathExtension(RefWString& path, const RefWString& extension);
// Keeps everything up to and including the last "\", "/" or ":" (empty when none).
void RemovePathFileName(RefWString& path);

// --- Durations and dates ----------------------------------------------------------------

// "1mo 2d 3h 4m 5s": months of 30 days; parts that are 0 are left out except the seconds.
RefWString FormatDurationText(double seconds);
// Tokens of a number and a unit ("mo", "d", "h", "m", "s"), commas counting as spaces.
bool ParseDurationText(const RefWString& text, double& seconds);
// "Www Mmm dd hh:mm:ss yyyy\n" of a 32-bit time in local time; false before 1970 or when
// the system cannot convert it.
bool FormatCTime32(std::int32_t time, RefWString& out);
// "month/day/year hour:minute:second" with 3, 5 or 6 fields, as local time; false when the
// fields do not convert to a 32-bit time.
bool ParseDateText(const RefWString& text, std::int32_t& time);

} // namespace script_text
