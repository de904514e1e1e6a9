/*
 * Wraps a map sorted in serial order, so iterating from its beginning yields the oldest numbers
 * first, even across the wrap from 0xFFFFFFFF to 0.
 */
#include "net/flow/SequenceSet.h"

bool SequenceSet::Insert(std::uint32_t key, std::uint32_t value)
{
    return m_keys.emplace(key, value).second;
}

// A stored value of 0 looks the same as a missing key here; Find tells them apart.
std::uint32_t SequenceSet::Erase(std::uint32_t key)
{
    const auto it = m_keys.find(key);
    if (it == m_keys.end()) return 0;
    const std::uint32_t value = it->second;
    m_keys.erase(it);
    return value;
}

bool SequenceSet::Find(std::uint32_t key, std::uint32_t* value) const
{
    const auto it = m_keys.find(key);
    if (it == m_keys.end()) return false;
    if (value != nullptr) *value = it->second;
    return true;
}

std::uint32_t SequenceSet::Walk(std::uint32_t* out, std::uint32_t limit) const
{
    if (limit > kMaxWalk) limit = kMaxWalk;
    std::uint32_t n = 0;
    for (auto it = m_keys.begin(); it != m_keys.end() && n < limit; ++it) out[n++] = it->first;
    return n;
}
