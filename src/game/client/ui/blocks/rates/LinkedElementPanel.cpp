/*
 * Resolves a borrowed pointer that becomes null when the property, the descendant or its class
 * does not match.
 */
#include "game/client/ui/blocks/rates/LinkedElementPanel.h"

void LinkedElementPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t id = 0;
    if (!GetEnumProperty(kLinkProperty, id)) {
        m_linkedElement = nullptr;
        return;
    }
    UIElement* found = FindDescendant(id);
    m_linkedElement = found != nullptr ? found->IsA(kLinkedClass) : nullptr;
}
