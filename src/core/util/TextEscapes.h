// URL escaping and marker substitution in wide text.
#pragma once

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefString.h"

// ASCII digits and letters stay; a byte above 0x7F becomes "?"; any other byte becomes "%"
// and two lower-case hexadecimal digits (" " gives "%20", "/" gives "%2f").
RefString UrlEscapeChar(unsigned char byte);
RefString UrlEscape(const RefString& text);
// Every byte as "%" and two lower-case hexadecimal digits, letters and digits included.
RefString PercentEncodeAllBytes(const RefString& text);
// Converted to the ANSI code page, escaped, and converted back.
RefWString UrlEscapeWide(const RefWString& text);

// One-character keys and their replacements.
using EscapeMap = HashTable<HashMapNode<RefWString, RefWString>>;

// Every marker followed by a key of the map becomes the key's replacement ("a%bc" with b →
// X gives "aXc"); a marker followed by another character, or ending the text, stays as it
// is. False (text unchanged) unless the marker is exactly one character.
bool SubstituteEscapes(RefWString& text, const RefWString& marker, const EscapeMap& map);
