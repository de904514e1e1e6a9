// Small wide-text operations the chat command code is built from (and the game UI uses too):
// cursor searches, splitting at separator characters, a prefix test that folds only ASCII
// letters, the ordinal order of names and the blank test. Their behaviour is fixed here once
// so that every caller splits and sorts names the same way.
#pragma once

#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/TextCursor.h"

namespace chat {

// The whitespace set every chat trim uses.
inline constexpr char16_t kChatWhitespace[] = u" \n\r\t\f";

// Forward: true without moving when the character at the position is in the set, else steps
// until a set character (true) or the end (false). Backward: steps back looking for a set
// character, never examining the starting one; false leaves the position at 0.
bool SkipToCharIn(stringtable::TextCursor& cursor, const char16_t* set, bool backward);
// Finds pattern at or after (forward) or before (backward) the position, folding ASCII
// letters. On success the position is the match's start and the mark its end.
bool FindNoCase(stringtable::TextCursor& cursor, const char16_t* pattern, bool backward);
// Appends the non-empty pieces of text between separator characters; returns their number.
int SplitString(const RefWString& text, const char16_t* separators, std::vector<RefWString>& out);
// Only characters below 128 fold: the prefix test must not depend on the locale.
bool StartsWithNoCase(const char16_t* text, const char16_t* prefix);
// Ordinal order of 16-bit code units; a proper prefix sorts first.
bool WideLess(const RefWString& a, const RefWString& b);
bool IsBlankChar(char16_t c);

// Character-set trims over the whitespace set (or any set).
RefWString TrimSet(const RefWString& text, const char16_t* set);
RefWString TrimFrontSet(const RefWString& text, const char16_t* set);
RefWString TrimBackSet(const RefWString& text, const char16_t* set);
// The span of cursor between mark and position, whichever is larger being exclusive.
RefWString CursorSpan(const stringtable::TextCursor& cursor);
// _wcslwr over the fixed UTF-16 tables.
RefWString LowerCopy(const RefWString& text);
// Full-width forms (U+FF01..U+FF5E and the ideographic space) become their ASCII forms, so a
// line typed with a full-width slash still reaches its command.
RefWString FoldFullWidth(const RefWString& text);

} // namespace chat
