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

// The iconv name of a Windows code page, or nullptr when we know none.
const char* CodePageToIconvName(std::uint32_t codePage);

// Whether Windows refuses a default character for this code page (42, 50220..50229,
// 52936, 54936, 57002..57011, 65000, 65001): callers then pass neither.
bool CodePageRefusesDefaultChar(std::uint32_t codePage);

// WideCharToMultiByte: converts `in` to `codePage`. A character the code page cannot
// hold is replaced by `defaultChar` (if non-null) and `*usedDefaultChar` is set; when
// `defaultChar` is null such characters make the call fail. Returns false (and sets the
// thread's last error: ERROR_INVALID_PARAMETER for an unknown code page,
// ERROR_NO_UNICODE_TRANSLATION for bad input) on failure.
bool WideToMultiByte(std::uint32_t codePage, std::u16string_view in, std::string& out,
                     const char* defaultChar = nullptr, bool* usedDefaultChar = nullptr);

// MultiByteToWideChar: converts `in` from `codePage`. Invalid bytes become U+FFFD, as
// Windows does without MB_ERR_INVALID_CHARS; `strict` makes them fail instead.
bool MultiByteToWide(std::uint32_t codePage, std::string_view in, std::u16string& out, bool strict = false);

} // namespace platform
