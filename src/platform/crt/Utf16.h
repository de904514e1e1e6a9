// UTF-16 text helpers. Wide text in this program is char16_t (wchar_t is 4 bytes on Linux).
// Case mapping and classification use fixed tables, never the process locale, so hashes
// and comparisons of names are the same for every player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::size_t WcsLen(const char16_t* s);                       // null → 0
int WcsCmp(const char16_t* a, const char16_t* b);            // <0, 0, >0 by code unit
int WcsNCmp(const char16_t* a, const char16_t* b, std::size_t n);
int WcsICmp(const char16_t* a, const char16_t* b);           // _wcsicmp: compares lower-cased units
int WcsNICmp(const char16_t* a, const char16_t* b, std::size_t n);

// towupper/towlower/isw* over the Basic Multilingual Plane with fixed tables (Latin-1,
// Latin Extended-A/B, Greek, Cyrillic, Armenian, full-width Latin at least).
char16_t ToUpperW(char16_t c);
char16_t ToLowerW(char16_t c);
bool IsSpaceW(char16_t c);
bool IsDigitW(char16_t c);   // '0'..'9' only, as iswdigit
bool IsAlphaW(char16_t c);
bool IsAlnumW(char16_t c);
bool IsUpperW(char16_t c);
bool IsLowerW(char16_t c);
bool IsPunctW(char16_t c);
bool IsXDigitW(char16_t c);

// ASCII-only case folding for 8-bit names (_stricmp, tolower without a locale).
char ToLowerAscii(char c);
char ToUpperAscii(char c);
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, std::size_t n);

// UTF-8 ↔ UTF-16 with validation: false for malformed input (overlong forms, surrogates
// encoded in UTF-8, truncated sequences, code points above U+10FFFF, unpaired surrogates
// in UTF-16). On failure `out` holds the text converted up to the first bad sequence.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view in, std::string& out);
// Lenient forms for text handed to or read from the OS: bad sequences become U+FFFD.
std::u16string Utf8ToUtf16Lossy(std::string_view in);
std::string Utf16ToUtf8Lossy(std::u16string_view in);

} // namespace platform
