/*
 * Searches, splits, compares, trims and folds UTF-16 text. The two searches move a caller's
 * cursor, whose position and mark delimit a span in either order; CursorSpan copies that span, and
 * SplitString alternates search and copy to cut pieces. Case-blind matching folds only A to Z,
 * while LowerCopy lowers through the platform layer, so the two can disagree on other letters.
 */
#include "game/client/chat/commands/ChatWideText.h"

#include "platform/crt/Utf16.h"

namespace chat {

namespace {

bool InSet(const char16_t* set, char16_t c)
{
    // The terminator never counts as a member, so a search cannot match at the end of the text; a
    // null set matches nothing.
    if (set == nullptr || c == 0) return false;
    for (; *set != 0; ++set)
        if (*set == c) return true;
    return false;
}

char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

} // namespace

bool SkipToCharIn(stringtable::TextCursor& cursor, const char16_t* set, bool backward)
{
    // Forward, the character under the cursor is tested first, so a cursor already on a match
    // stays put. Backward steps before testing and skips that character.
    if (!backward) {
        if (InSet(set, cursor.CharAt(cursor.Position()))) return true;
        for (;;) {
            cursor.Move(1);
            const char16_t c = cursor.CharAt(cursor.Position());
            if (c == 0) return false;
            if (InSet(set, c)) return true;
        }
    }
    while (cursor.Position() >= 1) {
        cursor.SetPosition(cursor.Position() - 1);
        if (InSet(set, cursor.CharAt(cursor.Position()))) return true;
    }
    return false;
}

bool FindNoCase(stringtable::TextCursor& cursor, const char16_t* pattern, bool backward)
{
    // An empty pattern succeeds with position and mark left as they were.
    if (pattern == nullptr || *pattern == 0) return true;
    const std::uint32_t n = static_cast<std::uint32_t>(platform::WcsLen(pattern));
    const std::uint32_t length = cursor.Length();
    auto matchAt = [&](std::uint32_t at) { return at <= length && StartsWithNoCase(cursor.CharPointer(at), pattern); };
    if (!backward) {
        for (;;) {
            if (matchAt(cursor.Position())) break;
            if (cursor.Position() + 1 > length) {
                cursor.SetPosition(length);
                return false;
            }
            cursor.Move(1);
        }
    } else {
        // A backward match must end at or before the starting position: from 5, a two-character
        // pattern is first tried at 3. With too little text in front, the search fails at 0.
        if (n > cursor.Position()) {
            cursor.SetPosition(0);
            return false;
        }
        cursor.SetPosition(cursor.Position() - n);
        while (!matchAt(cursor.Position())) {
            if (cursor.Position() == 0) return false;
            cursor.SetPosition(cursor.Position() - 1);
        }
    }
    // Success leaves the position on the match's first character and the mark just past its last,
    // so CursorSpan then yields the matched text.
    cursor.SetMark(cursor.Position() + n);
    return true;
}

bool StartsWithNoCase(const char16_t* text, const char16_t* prefix)
{
    if (prefix == nullptr) return true;
    if (text == nullptr) return *prefix == 0;
    for (; *prefix != 0; ++prefix, ++text) {
        if (*text == 0) return false;
        if (FoldAscii(*text) != FoldAscii(*prefix)) return false;
    }
    return true;
}

RefWString CursorSpan(const stringtable::TextCursor& cursor)
{
    const std::uint32_t a = cursor.Mark() < cursor.Position() ? cursor.Mark() : cursor.Position();
    std::uint32_t b = cursor.Mark() < cursor.Position() ? cursor.Position() : cursor.Mark();
    // Only the end is clamped; a start at or beyond it gives an empty string.
    if (b > cursor.Length()) b = cursor.Length();
    if (a >= b) return RefWString();
    return RefWString::FromChars(cursor.CharPointer(a), b - a);
}

// Appends to out without clearing it and returns only the number added. Empty pieces are dropped:
// "a,,b" split at "," adds "a" and "b" and returns 2.
int SplitString(const RefWString& text, const char16_t* separators, std::vector<RefWString>& out)
{
    RefWString copy = text;
    stringtable::TextCursor cursor(&copy);
    int count = 0;
    while (SkipToCharIn(cursor, separators, false)) {
        RefWString piece = CursorSpan(cursor);
        if (!piece.IsEmpty()) {
            out.push_back(piece);
            ++count;
        }
        cursor.Move(1);
        cursor.SetMark(cursor.Position());
    }
    // The failed search stopped at the terminator, so the span from the mark is the text after the
    // last separator.
    RefWString last = CursorSpan(cursor);
    if (!last.IsEmpty()) {
        out.push_back(last);
        ++count;
    }
    return count;
}

bool WideLess(const RefWString& a, const RefWString& b)
{
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    for (;; ++x, ++y) {
        // Compares raw code units, so "Z" sorts before "a", and a prefix sorts first because its
        // terminator is 0: "ab" before "abc".
        if (*x != *y) return static_cast<std::uint16_t>(*x) < static_cast<std::uint16_t>(*y);
        if (*x == 0) return false;
    }
}

bool IsBlankChar(char16_t c)
{
    // Tab, carriage return and space; a line feed (10) is not blank here.
    return c == 9 || c == 13 || c == 32;
}

RefWString TrimFrontSet(const RefWString& text, const char16_t* set)
{
    std::uint32_t start = 0;
    while (start < text.Length() && InSet(set, text[start]))
        ++start;
    if (start == 0) return text;
    return RefWString::FromChars(text.CStr() + start, text.Length() - start);
}

RefWString TrimBackSet(const RefWString& text, const char16_t* set)
{
    std::uint32_t end = text.Length();
    while (end > 0 && InSet(set, text[end - 1]))
        --end;
    if (end == text.Length()) return text;
    return RefWString::FromChars(text.CStr(), end);
}

RefWString TrimSet(const RefWString& text, const char16_t* set)
{
    return TrimBackSet(TrimFrontSet(text, set), set);
}

RefWString LowerCopy(const RefWString& text)
{
    std::u16string lowered(text.CStr(), text.Length());
    for (char16_t& c : lowered)
        c = platform::ToLowerW(c);
    return RefWString::FromChars(lowered.data(), static_cast<std::uint32_t>(lowered.size()));
}

RefWString FoldFullWidth(const RefWString& text)
{
    std::u16string folded(text.CStr(), text.Length());
    bool changed = false;
    for (char16_t& c : folded) {
        // Full-width forms lie at a fixed distance from ASCII 0x21 to 0x7E, so 0xFF0F becomes
        // 0x2F, "/". The ideographic space 0x3000 lies outside that range and needs its own case.
        if (c >= 0xFF01 && c <= 0xFF5E) {
            c = static_cast<char16_t>(c - 0xFF01 + 0x21);
            changed = true;
        } else if (c == 0x3000) {
            c = u' ';
            changed = true;
        }
    }
    if (!changed) return text;
    return RefWString::FromChars(folded.data(), static_cast<std::uint32_t>(folded.size()));
}

} // namespace chat
