// The one printf formatter of the program, in the Microsoft dialect the client's texts use.
//
// Conversions: d i u o x X c C s S p f F e E g G a A n(refused) %%, flags "-+ #0", width and
// precision (numbers or "*"), size prefixes h hh l ll L I I32 I64 z j t w.
//   narrow functions: "%s" and "%hs" take const char*, "%ls", "%ws" and "%S" take const char16_t*
//   wide functions:   "%s", "%ls" and "%ws" take const char16_t*, "%hs" and "%S" take const char*
//   "%c": int in narrow, char16_t promoted to int in wide; "%lc" / "%hc" swap as "%s" does.
//   "%p": the pointer as 16 upper-case hexadecimal digits.
//   Integer sizes are Windows': "l" is 32 bits (pass int32_t/uint32_t), "ll", "I64", "L"
//   and the pointer-sized "I", "z", "j", "t" are 64 bits. "L" with a floating-point
//   conversion reads a long double. The "0" flag pads strings and characters with zeros
//   too, as the Microsoft runtime does. Infinities and NaNs print as "inf", "nan",
//   "-nan(ind)" (the default NaN) and "nan(snan)"; exponents have at least two digits.
// Numbers always use "." and never depend on the process locale. A null string argument
// prints "(null)". Narrow output converts UTF-16 arguments to the ANSI code page
// (Windows-1252); a character that code page cannot hold makes the whole call fail with -1,
// as the Microsoft runtime does, so callers can take their wide detour.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace platform {

// _vscprintf: the number of characters the text needs (without terminator), or -1 when
// the format cannot be printed (bad conversion, unconvertible wide argument).
int MsFormatCount(const char* format, va_list args);
int MsFormatCountW(const char16_t* format, va_list args);

// _vsnprintf: writes at most `count` characters. Returns the number written when the
// whole text fits (a terminator is added only when there is room for it), and -1 when the
// text was truncated or cannot be printed; the buffer then holds the first `count` characters.
int MsFormat(char* buffer, std::size_t count, const char* format, va_list args);
int MsFormatW(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);
int MsFormatArgs(char* buffer, std::size_t count, const char* format, ...);

// Whole-string conveniences; `ok` (if given) is false when the format could not be printed,
// in which case the result is empty.
std::string MsFormatToString(const char* format, ...);
std::string MsFormatToStringV(const char* format, va_list args, bool* ok = nullptr);
std::u16string MsFormatToWString(const char16_t* format, ...);
std::u16string MsFormatToWStringV(const char16_t* format, va_list args, bool* ok = nullptr);

// The wide twin of a narrow format, for printing the same arguments wide (the detour a
// caller takes when narrow output cannot hold a UTF-16 argument): the text is converted
// from the ANSI code page, and every string or character conversion without a size letter
// gets one ("%s" → "%hs", "%-8c" → "%-8hc", "%S" → "%ls", "%C" → "%lc"), so each still
// takes the argument type it took in the narrow format. Escaped "%%" stays as it is.
std::u16string MsWidenFormat(const char* format);

} // namespace platform
