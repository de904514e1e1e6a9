// DescAncestorChain: the DIDs on the path from the description (or table) a query started
// at to the one it is visiting, for walks along parent DIDs read from data.
//
// A parent already on the path would close a cycle, and paths are cut at kMaxDepth, so such
// walks always end: callers treat a parent they may not enter like one that cannot be
// loaded (skip it, or fail where a missing parent fails).
#pragma once

#include <algorithm>
#include <cstdint>

class DescAncestorChain {
public:
    static constexpr std::uint32_t kMaxDepth = 32;

    explicit DescAncestorChain(std::uint32_t start) noexcept { m_ids[m_depth++] = start; }

    bool CanEnter(std::uint32_t id) const noexcept
    {
        return id != 0 && m_depth < kMaxDepth && std::find(m_ids, m_ids + m_depth, id) == m_ids + m_depth;
    }
    // Enter only after CanEnter answered true.
    void Enter(std::uint32_t id) noexcept { m_ids[m_depth++] = id; }
    void Leave() noexcept { --m_depth; }

private:
    std::uint32_t m_ids[kMaxDepth] = {};
    std::uint32_t m_depth = 0;
};
