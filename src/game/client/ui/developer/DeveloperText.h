// Text steps the developer panels share (and their label filter): the wide text of a shared string, lower-casing through
// the fixed UTF-16 tables, and trimming of the blanks " \n\r\t\f" at both ends. Pure functions.
#pragma once

#include <string>
#include <string_view>

#include "core/string/RefWString.h"

class UIElement;
class UIElement_Text;

namespace devtext {

std::u16string Wide(const RefWString& text);
// The element as a text element; null for another class or no element.
UIElement_Text* AsText(UIElement* element);
// The text element's text; empty for another element.
std::u16string TextOf(UIElement* element);
std::u16string Lower(std::u16string_view text);
std::u16string Trim(std::u16string_view text);
// The row filter of the developer lists: a null row is hidden, every row shows under an empty
// filter and so does a row without a search text (item label); else the label must match.
bool HidesByItemLabel(const RefWString& filter, const UIElement* item);
// Whether text begins with prefix.
inline bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace devtext
