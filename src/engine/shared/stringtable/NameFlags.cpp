/*
 * Handles names that carry grammar letters in a trailing bracket, as in "Rat [Mv]", and implements
 * a cursor over a text that it points to but does not hold. The name functions take a text apart
 * at its bracket, change one half and join the halves again, so the result ends in one flag group.
 * The cursor copes with a position beyond the target's present length, since the target can change
 * behind it, and without a target it acts like a cursor over an empty text.
 */
#include "engine/shared/stringtable/NameFlags.h"

#include "engine/shared/stringtable/TextCursor.h"
#include "platform/crt/Utf16.h"

namespace nameflags_detail {

// Both ends are exclusive: for "Rat [M]" cut at 4 the result is 3, and a text of nothing but white
// space gives 0.
std::uint32_t TrimmedEnd(const char16_t* text, std::uint32_t end)
{
    while (end > 0 && IsNameSpace(text[end - 1])) --end;
    return end;
}

// " [flags]"
void AppendBracketed(RefWString& text, const RefWString& flags, bool blank)
{
    if (blank) text.Append(u" [", 2);
    else text.Append(u"[", 1);
    text.AppendString(flags);
    text.Append(u"]", 1);
}

} // namespace nameflags_detail

using namespace nameflags_detail;

bool IsSubstitutionSpecialChar(char16_t c)
{
    if (c == 0) return false;
    for (const char16_t* s = kSubstitutionSpecialChars; *s != 0; ++s)
        if (*s == c) return true;
    return false;
}

bool IsVowel(char16_t c)
{
    static constexpr char16_t kVowels[] = u"AEIOUaeiou\u00C0\u00C1\u00C4\u00C8\u00C9\u00D6\u00DA\u00DC"
                                          u"\u00E0\u00E1\u00E4\u00E8\u00E9\u00F6\u00F9\u00FC";
    if (c == 0) return false;
    for (const char16_t* v = kVowels; *v != 0; ++v)
        if (*v == c) return true;
    return false;
}

namespace NameFlags {

RefWString StripFlags(const RefWString& text)
{
    const char16_t* s = text.CStr();
    const std::uint32_t n = text.Length();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (s[i] == u'[' && (i == 0 || s[i - 1] != u'\\')) return RefWString::FromChars(s, TrimmedEnd(s, i));
    }
    return text;
}

// "Rat [Mv]" has open 4 and close 7, which gives "Rat" and the 2 letters between. A missing "]"
// leaves close at n, so the flags then run to the end of the text.
void Split(const RefWString& text, RefWString& name, RefWString& flags)
{
    const char16_t* s = text.CStr();
    const std::uint32_t n = text.Length();
    std::uint32_t open = 0;
    while (open < n && s[open] != u'[') ++open;
    if (open == n) {
        name = text;
        flags = RefWString();
        return;
    }
    std::uint32_t close = open + 1;
    while (close < n && s[close] != u']') ++close;
    // The name waits in a local and is assigned last, because name or flags may be the same object
    // as text, whose buffer s still points into.
    RefWString newName = RefWString::FromChars(s, TrimmedEnd(s, open));
    flags = RefWString::FromChars(s + open + 1, close - open - 1);
    name = newName;
}

void MakePersonName(RefWString& text, bool male)
{
    RefWString name = StripFlags(text);
    const char16_t* s = name.CStr();
    // StripFlags trims only when it cuts at a bracket, so a plain name still needs both ends
    // trimmed here.
    std::uint32_t start = 0;
    std::uint32_t end = name.Length();
    while (start < end && IsNameSpace(s[start])) ++start;
    while (end > start && IsNameSpace(s[end - 1])) --end;
    name = RefWString::FromChars(s + start, end - start);
    // The assignment replaced the buffer that s pointed into.
    s = name.CStr();
    const std::uint32_t n = name.Length();

    RefWString flags(male ? u"M" : u"F");
    char16_t first = n > 0 ? s[0] : 0;
    // A leading plus sign is passed over for the vowel test: "+Anna" is judged by its A and
    // becomes "+Anna [Fv]" when male is false.
    if (n > 0 && s[0] == u'+') first = s[1];
    if (IsVowel(first)) flags.Append(u"v", 1);
    if (n > 0 && platform::ToLowerW(s[n - 1]) == u's') flags.Append(u"s", 1);
    AppendBracketed(name, flags, true);
    text = name;
}

// Appends the letters not yet present, in their order: "Rat [Mv]" with "vs" becomes "Rat [Mvs]".
// flags grows during the loop, so a letter repeated in extra is added once.
void MergeFlags(RefWString& text, const RefWString& extra)
{
    RefWString name;
    RefWString flags;
    Split(text, name, flags);
    for (std::uint32_t i = 0; i < extra.Length(); ++i) {
        const char16_t c = extra[i];
        bool present = false;
        for (std::uint32_t k = 0; k < flags.Length() && !present; ++k) present = flags[k] == c;
        if (!present) flags.Append(&c, 1);
    }
    RefWString result = name;
    result.MakeUnique();
    AppendBracketed(result, flags, true);
    text = result;
}

} // namespace NameFlags

namespace stringtable {

std::uint32_t TextCursor::Length() const { return m_target != nullptr ? m_target->Length() : 0; }

const char16_t* TextCursor::CharPointer(std::uint32_t index) const
{
    // A static terminator lets callers read one character even without a target.
    static constexpr char16_t kTerminator = 0;
    if (m_target == nullptr) return &kTerminator;
    const std::uint32_t length = m_target->Length();
    return m_target->CStr() + (index < length ? index : length);
}

char16_t TextCursor::CharAt(std::uint32_t index) const { return index < Length() ? m_target->CStr()[index] : 0; }

void TextCursor::Move(std::uint32_t n)
{
    const std::uint32_t length = Length();
    // Comparing n with the room left avoids an overflow of m_position + n: from 4 in a text of 10,
    // an n of 6 or more stops at 10.
    m_position = (m_position >= length || n >= length - m_position) ? length : m_position + n;
}

// The forward search tests the character under the cursor first; the backward one steps before it
// tests. A failed search leaves the cursor at the end or at 0.
bool TextCursor::Find(char16_t c, bool backward)
{
    if (!backward) {
        const std::uint32_t length = Length();
        while (m_position < length) {
            if (CharAt(m_position) == c) return true;
            ++m_position;
        }
        m_position = length;
        return false;
    }
    while (m_position > 0) {
        --m_position;
        if (CharAt(m_position) == c) return true;
    }
    return false;
}

void TextCursor::TruncateAtCursor()
{
    if (m_target == nullptr) return;
    if (m_position < m_target->Length()) *m_target = RefWString::FromChars(m_target->CStr(), m_position);
    // The mark may have stood in the part that was cut off.
    if (m_mark > m_target->Length()) m_mark = m_target->Length();
    if (m_position > m_target->Length()) m_position = m_target->Length();
}

bool TextCursor::Split(RefWString& before, RefWString& after) const
{
    if (m_target == nullptr) return false;
    const std::uint32_t length = m_target->Length();
    const std::uint32_t p = m_position < length ? m_position : length;
    // Both halves are built before either output is written, so an output may be the target
    // itself.
    RefWString b = RefWString::FromChars(m_target->CStr(), p);
    RefWString a = RefWString::FromChars(m_target->CStr() + p, length - p);
    before = b;
    after = a;
    return true;
}

bool TextCursor::DropBeforeCursor()
{
    if (m_target == nullptr || m_position == 0) return true;
    const std::uint32_t length = m_target->Length();
    const std::uint32_t p = m_position < length ? m_position : length;
    *m_target = RefWString::FromChars(m_target->CStr() + p, length - p);
    // The mark stays on its character: with 4 characters dropped, 6 becomes 2, while a mark inside
    // the dropped part goes to 0.
    m_mark = m_mark > p ? m_mark - p : 0;
    m_position = 0;
    return true;
}

} // namespace stringtable
