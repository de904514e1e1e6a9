/*
 * Text helpers that accept missing input: a null string, a null element or an element of another
 * class gives empty text or a null pointer, so a panel can pass the result of a child lookup
 * straight in.
 */
#include "game/client/ui/developer/DeveloperText.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "platform/crt/Utf16.h"

namespace devtext {

std::u16string Wide(const RefWString& text)
{
    // A std::u16string must not be built from a null pointer, hence the test.
    return text.CStr() != nullptr ? std::u16string(text.CStr()) : std::u16string();
}

UIElement_Text* AsText(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

std::u16string TextOf(UIElement* element)
{
    UIElement_Text* text = AsText(element);
    return text != nullptr ? Wide(text->GetText()) : std::u16string();
}

std::u16string Lower(std::u16string_view text)
{
    std::u16string out(text);
    // Changes one code unit at a time, so the length stays the same.
    for (char16_t& c : out) c = platform::ToLowerW(c);
    return out;
}

std::u16string Trim(std::u16string_view text)
{
    constexpr std::u16string_view blanks = u" \n\r\t\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::u16string_view::npos) return std::u16string();
    const std::size_t last = text.find_last_not_of(blanks);
    // For "  ab " first is 2 and last is 3, so two units from position 2 are kept.
    return std::u16string(text.substr(first, last - first + 1));
}

bool HidesByItemLabel(const RefWString& filter, const UIElement* item)
{
    if (item == nullptr) return true;
    if (Wide(filter).empty()) return false;
    StringInfo label;
    if (!item->GetStringInfoProperty(gameuiprop::kItemLabel, label)) return false;
    RefWString text;
    // A label whose text cannot be resolved leaves the row visible.
    if (!label.GetText(text, false)) return false;
    return !TextMatchesFilter(&filter, &text);
}

} // namespace devtext
