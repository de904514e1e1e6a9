// CellTracker: what the world manager remembers of where the local player is. The position
// events of a player the server places directly hand it the event's world word and the
// player's cell; the environment cell trimmer keeps the cells around that location loaded,
// and the placement conditions read the word back as the world state. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"

class CellTracker {
public:
    void SetPlayer(std::uint32_t worldWord, const CellLocation& location)
    {
        m_worldWord = worldWord;
        m_player.CopyLocation(location);
        m_hasPlayer = true;
    }
    // The player's cell as the last direct placement gave it; false before the first.
    bool GetPlayerLocation(CellLocation& out) const
    {
        if (!m_hasPlayer) return false;
        out.CopyLocation(m_player);
        return true;
    }
    std::uint32_t GetWorldState() const noexcept { return m_worldWord; }
    void Clear() noexcept { *this = CellTracker(); }

private:
    std::uint32_t m_worldWord = 0;
    CellLocation m_player;
    bool m_hasPlayer = false;
};
