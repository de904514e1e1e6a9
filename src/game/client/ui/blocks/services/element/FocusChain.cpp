/*
 * Keeps an ordered ring of elements and moves the keyboard focus along it, with Tab going forwards
 * and Shift+Tab backwards.
 */
#include "game/client/ui/blocks/services/element/FocusChain.h"

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UITextHost.h"

void FocusChain::SetElements(UIElement* root, const std::vector<UIElement*>& elements)
{
    m_elements.clear();
    // An element that is null or outside root leaves a null slot, so positions still match the
    // caller's list.
    for (UIElement* element : elements)
        m_elements.push_back(element != nullptr && root != nullptr && element->IsDescendantOf(root) ? element : nullptr);
}

bool FocusChain::Contains(const UIElement* element) const
{
    if (element == nullptr) return false;
    for (const UIElement* held : m_elements)
        if (held == element) return true;
    return false;
}

UIElement* FocusChain::FocusNext(const UIElement* element, bool backwards)
{
    const std::size_t count = m_elements.size();
    std::size_t at = count;
    // For an element held twice, the last slot counts.
    for (std::size_t i = 0; i < count; ++i)
        if (element != nullptr && m_elements[i] == element) at = i;
    if (at == count) return nullptr;
    for (std::size_t step = 1; step < count; ++step) {
        // Adding count keeps the unsigned difference from wrapping: from slot 0 of 4, one step
        // back is slot 3. The loop stops before returning to the starting slot.
        const std::size_t next = backwards ? (at + count - step) % count : (at + step) % count;
        UIElement* candidate = m_elements[next];
        if (candidate == nullptr) continue;
        if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(candidate);
        return candidate;
    }
    return nullptr;
}

UIElement* FocusChain::OnTab(const UIElement* sender)
{
    if (!IsSet()) return nullptr;
    return FocusNext(sender, GetUITextHost().IsShiftDown());
}
