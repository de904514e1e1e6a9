/*
 * Hands out window element ids from a list of free ones and takes them back.
 */
#include "game/client/ui/chat/windows/ChatWindowIdPool.h"

#include <algorithm>

std::uint32_t ChatWindowIdPool::Take(std::uint32_t id)
{
    if (m_free.empty()) return 0;
    auto it = id == 0 ? m_free.begin() : std::find(m_free.begin(), m_free.end(), id);
    if (it == m_free.end()) return 0;
    const std::uint32_t taken = *it;
    m_lastTaken = static_cast<std::size_t>(it - m_free.begin());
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

void ChatWindowIdPool::Untake(std::uint32_t id)
{
    if (id == 0 || IsFree(id)) return;
    // With A, B, C free, taking B records place 1 and Untake restores A, B, C. The clamp keeps the
    // position within a list that further takes have shortened.
    const std::size_t at = m_lastTaken <= m_free.size() ? m_lastTaken : m_free.size();
    m_free.insert(m_free.begin() + static_cast<std::ptrdiff_t>(at), id);
}
