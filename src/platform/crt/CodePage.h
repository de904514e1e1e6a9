// Conversion between 8-bit text in a Windows code page and UTF-16, with the meaning of
// MultiByteToWideChar/WideCharToMultiByte: code page 0 ("ANSI") and 1252 are Windows-1252,
// 65001 is UTF-8, 1200 is UTF-16LE, other numbers map to iconv names (437 → CP437,
// 932 → CP932, 936 → CP936, 949 → CP949, 950 → CP950, 1250..1258 → CP125x, 28591.. →
// ISO-8859-x, 20127 → ASCII, 54936 → GB18030, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// GetLastError value of a conversion that met input it cannot translate
// (ERROR_NO_UNICODE_TRANSLATION).
constexpr std::uint32_t kErrorNoUnicodeTranslation = 1113;

// Windows-1252, the ANSI code page, one character at a time. Every byte has a character:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 controls of the same value, as Windows maps them, and back.
char16_t Windows1252ToUnicode(unsigned char byte);
// The byte for `c`; false when Windows-1252 has no character for it.
bool UnicodeToWindows1252(char16_t c, char& byte);

// The iconv name of a Windows code page, or nullptr when we know none.
const char* CodePageToIconvName(std::uint32_t codePage);

// Whether Windows refuses a default character for this code page (42, 50220..50229,
// 52936, 54936, 57002..57011, 65000, 65001): callers then pass neither.
bool CodePageRefusesDefaultChar(std::uint32_t codePage);

// WideCharToMultiByte: converts `in` to `codePage`. A character the code page cannot
// hold (an unpaired surrogate included) is replaced by `defaultChar` (if non-null, a
// null-terminated byte string in the target code page) and `*usedDefaultChar` is set;
// when `defaultChar` is null such characters make the call fail. `*usedDefaultChar`, when
// given, is always written. Returns false (and sets the thread's last error:
// ERROR_INVALID_PARAMETER for an unknown code page, or when either default-character
// argument is passed for a code page that refuses them; kErrorNoUnicodeTranslation for a
// character that cannot be converted) on failure. No "best fit" substitutes are made.
// Code pages that refuse a default character replace what they cannot hold silently, as
// Windows does: by "?" (65001: an unpaired surrogate by U+FFFD).
bool WideToMultiByte(std::uint32_t codePage, std::u16string_view in, std::string& out,
                     const char* defaultChar = nullptr, bool* usedDefaultChar = nullptr);

// MultiByteToWideChar: converts `in` from `codePage`. Invalid bytes become U+FFFD, as
// Windows does without MB_ERR_INVALID_CHARS; `strict` makes them fail instead (last error
// kErrorNoUnicodeTranslation). An unknown code page fails with ERROR_INVALID_PARAMETER.
bool MultiByteToWide(std::uint32_t codePage, std::string_view in, std::u16string& out, bool strict = false);

} // namespace platform
