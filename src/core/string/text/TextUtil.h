// Small text routines on RefString/RefWString that several subsystems share: splitting at
// one character, searching for any of a set, an escape-aware search, a wildcard match,
// hexadecimal coding of byte blocks, line routines, diacritic folding, and conversions of
// string arrays in the ANSI code page (Windows-1252).
//
// Hexadecimal decoding takes outside text: any byte that is not a hexadecimal digit (or
// whitespace between pairs) makes it fail instead of producing a byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

// ---- Searching and splitting ----

// Cuts text at every separator and appends each piece to list: adjacent separators give
// empty pieces, a leading one an empty first piece, a trailing one no empty last piece.
// False (nothing added) for an empty text.
bool SplitString(const RefString& text, char separator, List<RefString>& list);
bool SplitString(const RefWString& text, char16_t separator, List<RefWString>& list);

// Index of the first (or, from the end, the last) character that occurs in set; -1 when
// none does. The wide form compares each unit with the set's bytes taken as 0..255.
std::int32_t FindAnyOf(const RefString& text, const char* set, bool fromEnd);
std::int32_t FindAnyOf(const RefWString& text, const char* set, bool fromEnd);

// The first occurrence of c not immediately preceded by escape (only the one preceding
// character is looked at), or null.
const char16_t* FindUnescapedChar(const char16_t* text, char16_t c, char16_t escape);

// "*" matches any run (also none), "?" any one character or nothing once the text has
// ended; other characters match ignoring ASCII case. The whole text must be consumed.
// Whether a and b are equal when only A-Z are taken as a-z: for names and tags written in
// ASCII, where other letters must match exactly.
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b);
// -1, 0 or 1: the order of a and b with each character folded by the C library's lower case
// (an empty text for a null one), for lists a person reads sorted by name.
int CompareNoCase(const RefWString& a, const RefWString& b);

// Each "*" tries the rest of the pattern at every later position, so the time grows
// exponentially with the number of "*": patterns must come from program code, never from
// outside input.
bool WildcardMatch(const char* text, const char* pattern);

// ---- Hexadecimal ----

// "0x" and sixteen upper-case digits.
RefString FormatHex64(std::uint64_t value);
// Two upper-case digits per byte, high nibble first.
RefString HexEncode(const BufferSlice& bytes);
// Decodes pairs of hexadecimal digits into out (room for length / 2 bytes is reserved;
// length 0 means up to the terminating zero). Whitespace is skipped before the first pair
// and after each pair. Stops when the room is full or the text ends; out's length becomes
// the number of bytes written. False for a null text, a character that is not a digit, or
// text left over (a lone final digit included).
bool HexDecode(const char* text, BufferSlice& out, std::uint32_t length);
// HexDecode of the whole string; an empty slice when it fails.
BufferSlice HexDecodeString(const RefString& text);

// ---- Lines ----

// Runs of width characters joined by "\n" (none after the last run); width >= 1.
void WrapLines(RefString& text, std::uint32_t width);
void RemoveNewlines(RefString& text);
// Appends "\n" unless the text ends with one (an empty text gets one).
void EnsureTrailingNewline(RefString& text);
// Rebuilds text as prefix + line + "\n" for every non-empty line.
void PrefixLines(RefString& text, const RefString& prefix);

// ---- Diacritics ----

// Latin, Greek and Cyrillic letters with diacritics (below U+2000) become their base
// letter, voiced and semi-voiced kana their plain kana; other characters stay.
void StripDiacritics(RefWString& text);

// ---- Conversions in the ANSI code page ----

// out is emptied, then receives the conversion of every element in order.
void ToNarrowArray(const Buffer<RefWString>& in, Buffer<RefString>& out);
void ToWideArray(const Buffer<RefString>& in, Buffer<RefWString>& out);

// Appends every zero-terminated text of the block (empty ones included) to out; a text
// without terminator ends at the end of the block. Always true.
bool SplitMultiString(const char* block, std::uint32_t lengthInBytes, Buffer<RefString>& out);
