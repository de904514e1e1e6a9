/*
 * Looks up the panel's text children in UpdateChildren and keeps their pointers, which the fill
 * methods later write through, passing over any that are null.
 */
#include "game/client/ui/items/choice/KeyedTextPanel.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

UIElement* TextDescendant(UIElement& root, UIElementID id)
{
    UIElement* found = root.FindDescendant(id);
    return found != nullptr ? found->IsA(16) : nullptr;
}

} // namespace

void KeyedTextPanel::ShowText(UIElement* child, const StringInfo& text)
{
    if (auto* shown = dynamic_cast<UIElement_Text*>(child)) shown->SetTextContent(text);
}

void KeyedTextPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    for (std::size_t i = 0; i < m_texts.size(); ++i) m_texts[i] = TextDescendant(*this, kTextChildren[i]);
    // Clearing first drops the pointers of an earlier run before the children are looked up again.
    m_textsByKey.clear();
    for (const auto& [key, id] : kKeyedChildren) m_textsByKey[key] = TextDescendant(*this, id);
}

void KeyedTextPanel::SetResolvedText(UIElement* child, const StringInfo& text)
{
    if (child == nullptr) return;
    if (text.Resolve(true, false)) {
        ShowText(child, text);
        return;
    }
    StringInfo unknown;
    unknown.SetTokenAndTable(kUnknownToken, kUnknownTable);
    ShowText(child, unknown);
}

void KeyedTextPanel::FillKeyedTexts(const std::map<std::uint32_t, StringInfo>& texts)
{
    // The loop follows the panel's own keys, not the map's: given a text for 7 alone, it empties
    // 4, 5 and 8, so nothing from an earlier fill remains. A given key the panel lacks is ignored.
    for (const auto& [key, child] : m_textsByKey) {
        if (child == nullptr) continue;
        if (auto it = texts.find(key); it != texts.end())
            ShowText(child, it->second);
        else if (auto* text = dynamic_cast<UIElement_Text*>(child))
            text->ResetContent();
    }
}
