/*
 * Lays out two children that the layout names by property. A resized child makes the panel take
 * its size from both, and a size message for the panel itself places them.
 */
#include "game/client/ui/requests/lists/TwoPartPanel.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIMessage.h"

TwoPartPanel::TwoPartPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SetFlags1(kPanelFlag, true);
}

// The framework's own child update is not run: the panel places its parts itself.
void TwoPartPanel::UpdateChildren()
{
    std::uint32_t id = 0;
    if (GetEnumProperty(kLeftPart, id)) m_left = FindDescendant(id);
    if (GetEnumProperty(kRightPart, id) && id != 0) m_right = FindDescendant(id);
}

int TwoPartPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kSizeChangedMessage && message.target == this && m_left != nullptr && m_right != nullptr) {
        m_left->SetPosition(0, 0);
        // In a panel 300 wide, a right part 120 wide starts at 180.
        m_right->SetPosition(GetWidth() - m_right->GetWidth(), 0);
    }
    return UIElement::HandleMessage(message);
}

void TwoPartPanel::OnChildResized(UIElement&)
{
    if (m_left == nullptr || m_right == nullptr) return;
    // Widths add up and the larger height wins: 180x40 and 120x60 give 300x60.
    SetSize(m_left->GetWidth() + m_right->GetWidth(), std::max(m_left->GetHeight(), m_right->GetHeight()));
}
