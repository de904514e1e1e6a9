/*
 * Keeps a free list of ids that Take removes from and GiveBack appends to.
 */
#include "game/client/ui/social/chat/ChatWindowIdPool.h"

#include <algorithm>

std::uint32_t ChatWindowIdPool::Take(std::uint32_t id)
{
    if (m_free.empty()) return 0;
    // Id 0 takes the front one; a specific id that is not free gives 0.
    auto it = id == 0 ? m_free.begin() : std::find(m_free.begin(), m_free.end(), id);
    if (it == m_free.end()) return 0;
    const std::uint32_t taken = *it;
    m_free.erase(it);
    return taken;
}

void ChatWindowIdPool::GiveBack(std::uint32_t id)
{
    if (id != 0 && !IsFree(id)) m_free.push_back(id);
}

bool ChatWindowIdPool::IsFree(std::uint32_t id) const
{
    return std::find(m_free.begin(), m_free.end(), id) != m_free.end();
}
