/*
 * Moves one selection between panels. Toggle either drops the current selection or replaces it,
 * and ElementFor picks the element to show from the panel's group.
 */
#include "game/client/ui/blocks/keys/PanelSelectionGroup.h"

#include "engine/client/ui/uielement/system/UIElement.h"

UIElement* PanelSelectionGroup::ElementFor(const UIElement* panel) const
{
    std::uint32_t group = kDefaultGroup;
    if (panel == nullptr || !panel->GetEnumProperty(kGroupProperty, group)) group = kDefaultGroup;
    const auto found = m_elements.find(group);
    return found != m_elements.end() ? found->second : nullptr;
}

void PanelSelectionGroup::Toggle(UIElement* panel)
{
    if (panel == nullptr) return;
    if (panel == m_selection) {
        if (m_shown != nullptr) m_shown->SetVisible(false);
        m_shown = nullptr;
        m_selection = nullptr;
        return;
    }
    // Hidden before the new element is shown, because two panels of one group share an element;
    // the other order would leave it hidden.
    if (m_shown != nullptr) m_shown->SetVisible(false);
    if (m_selection != nullptr) m_selection->SetBoolProperty(kSelectedProperty, false);
    m_shown = ElementFor(panel);
    if (m_shown != nullptr) m_shown->SetVisible(true);
    panel->SetBoolProperty(kSelectedProperty, true);
    m_selection = panel;
}

// Only forgets the pointers, so it may run after the elements are destroyed.
void PanelSelectionGroup::Clear()
{
    m_selection = nullptr;
    m_shown = nullptr;
    m_elements.clear();
}
