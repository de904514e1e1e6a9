// FocusChain: the Tab order of a form's input elements. FocusNext moves the keyboard focus from
// one element of the chain to the next (the previous one going backwards), wrapping at both ends
// and passing over entries the layout lacks. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"

class FocusChain {
public:
    // The form's elements in order (a null entry is passed over); only elements inside root take part.
    void SetElements(UIElement* root, const std::vector<UIElement*>& elements);
    bool Contains(const UIElement* element) const;
    // The element the focus moved to (null when the element is not in the chain or no other entry
    // exists).
    UIElement* FocusNext(const UIElement* element, bool backwards = false);
    std::size_t Size() const { return m_elements.size(); }
    // The text-box form of the chain: the Tab key from the sender moves the focus on, back
    // while Shift is held; null when the chain is not set or the sender is not in it.
    UIElement* OnTab(const UIElement* sender);
    void Reset() { m_elements.clear(); }
    bool IsSet() const { return !m_elements.empty(); }

private:
    std::vector<UIElement*> m_elements;
};
