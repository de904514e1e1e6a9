#include "game/client/ui/items/panels/NoticeGatedPanel.h"

void NoticeGatedPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_gated = FindDescendant(kGatedChild);
    UIElement* list = FindDescendant(kListChild);
    m_list = list != nullptr ? list->IsA(7) : nullptr;
}

void NoticeGatedPanel::SetVisible(bool visible)
{
    if (visible && m_flag && m_gated != nullptr) m_gated->SetVisible(true);
    UIElement_Type14::SetVisible(visible);
}
