// Name grammar flags and text escaping.
//
// Names and other texts that become variable values carry their grammatical properties
// after the text in brackets (a blank, "[", flag letters, "]"). NameFlags attaches, merges,
// splits and strips them. SubstitutionText escaping lets a literal text pass through the
// substitution language unchanged: Escape then Unescape gives back any text.
#pragma once

#include "core/string/RefString.h"

namespace NameFlags {

// Cut before the first "[" not preceded by a backslash, trailing white space removed; the
// unchanged text when there is none.
RefWString StripFlags(const RefWString& text);
void Split(const RefWString& text, RefWString& name, RefWString& flags);
void MakePersonName(RefWString& text, bool male);
void MergeFlags(RefWString& text, const RefWString& extra);

} // namespace NameFlags

// The fixed vowel test of names (26 characters, independent of the language).
bool IsVowel(char16_t c);

// Space, LF, CR, tab or form feed.
inline bool IsNameSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

// The eleven special characters of the substitution language, in their fixed order.
inline constexpr char16_t kSubstitutionSpecialChars[] = u"[]!{}#\\|^$@";
bool IsSubstitutionSpecialChar(char16_t c);
