/*
 * Keeps the pinned windows in a flat vector that lookups scan linearly; the cascade counter lives
 * apart from it, so neither removing nor clearing entries rewinds the step that the next window
 * takes.
 */
#include "game/client/ui/social/tooltip/PinnedTooltipList.h"

std::uint32_t PinnedTooltipList::TakeCascadeStep()
{
    const std::uint32_t step = m_cascade;
    m_cascade = (m_cascade + 1) % kLimit;
    return step;
}

bool PinnedTooltipList::Add(const Entry& entry)
{
    // A repeated window or object is not refused here.
    if (IsFull() || entry.window == nullptr) return false;
    m_entries.push_back(entry);
    return true;
}

bool PinnedTooltipList::Remove(const UIElement* window)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].window != window) continue;
        m_entries[i] = m_entries.back();
        m_entries.pop_back();
        return true;
    }
    return false;
}

UIElement* PinnedTooltipList::Find(std::uint64_t instance, std::uint32_t data) const
{
    for (const Entry& entry : m_entries)
        if (entry.instance == instance && entry.data == data) return entry.window;
    return nullptr;
}
