/*
 * Checks a clicked entry's index against a growing list of flags, then hands the entry to the
 * derived panel's open step or reports a refusal code.
 */
#include "game/client/ui/blocks/panels/SelectionPanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"

void SelectionPanel::SetIndexOpenable(std::size_t index, bool openable)
{
    if (index >= m_openable.size()) {
        // Indices past the end already count as not openable, so only a true flag makes the list
        // grow.
        if (!openable) return;
        m_openable.resize(index + 1, false);
    }
    m_openable[index] = openable;
}

bool SelectionPanel::IsIndexOpenable(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_openable.size() && m_openable[static_cast<std::size_t>(index)];
}

std::int32_t SelectionPanel::RefusalCode(std::int32_t mode)
{
    return mode == 4 ? kRefusedInMode4 : mode == 3 ? kRefusedInMode3 : kRefused;
}

bool SelectionPanel::ActivateIndex(UIElement* clicked)
{
    std::int32_t index = -1;
    if (clicked != nullptr && clicked->GetIntProperty(kEntryIndex, index) && IsIndexOpenable(index)) {
        // Stored before OpenChosen runs, so the derived step can already read GetChosen. A refused
        // click leaves the earlier choice in place.
        m_chosen = clicked;
        OpenChosen(*clicked);
        return true;
    }
    NotifyRefused(RefusalCode(m_mode));
    return false;
}
