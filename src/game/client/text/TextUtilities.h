// The text operations behind the game's script text natives. All texts are wide; positions
// and lengths count UTF-16 units. Letters and case come from the fixed UTF-16 tables, never
// from the process locale.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

namespace game_text {

// Trimmed of " \n\r\t\f", each inner run of spaces and tabs cut to its first character, the
// first letter upper-case and every later one lower-case. True when anything changed.
bool NormalizeNameText(const RefWString& in, RefWString& out);
// Appends (prepends) piece count times; nothing for a count of 0 or an empty piece. False,
// the target unchanged, when the result would not fit in memory.
bool AppendRepeated(RefWString& target, std::uint32_t count, const RefWString& piece);
bool PrependRepeated(RefWString& target, std::uint32_t count, const RefWString& piece);
// Index of the first occurrence of pattern, -1 when there is none; the case-insensitive form
// compares lower-cased copies.
std::int32_t FindText(const RefWString& text, const RefWString& pattern, bool caseSensitive);
// The next occurrence at or after start (at or before it, backwards); -1 when start is past
// the end or there is none.
std::int32_t FindText(const RefWString& text, const RefWString& needle, std::uint32_t start, bool backwards);
// The pieces between characters of separators: every separator ends a piece, an empty one
// too; a last piece is kept only when not empty. out is emptied first.
void SplitText(const RefWString& text, const RefWString& separators, Buffer<RefWString>& out);
// The texts in order with the separator between neighbours; empty for none.
RefWString JoinTexts(const Buffer<RefWString>& texts, const RefWString& separator);
RefWString JoinTextList(const Buffer<RefWString>& pieces, const RefWString& separator);
// Every line gets the prefix; a last line without a line feed gets one.
void IndentLines(RefWString& text, const RefWString& prefix);
// A copy indented by level x width spaces, at most 32.
RefWString IndentText(const RefWString& text, std::int32_t level, std::int32_t width);
inline constexpr std::int32_t kMaxIndent = 32;
// The text without markup: "<" to the next ">" goes; "<<>" gives "<"; a markup never closed
// takes the rest of the text.
RefWString StripMarkup(const RefWString& text);

} // namespace game_text
