/*
 * Stores the classes that are off rather than those that are on, so clearing one set switches
 * every candidate on. Included walks the candidate list, because the set itself has no order.
 */
#include "game/client/ui/social/listing/ClassFilter.h"

#include <algorithm>

std::vector<std::uint32_t> ClassFilter::FellowshipCandidates(std::uint32_t side)
{
    if (side == 1) return {214, 40, 162, 172, 23, 185, 31, 24, 194, 193};
    if (side == 3) return {71, 128, 127, 126, 179, 52};
    return {};
}

std::vector<std::uint32_t> ClassFilter::WhoListCandidates(std::uint32_t side)
{
    if (side == 1) return {214, 40, 162, 172, 23, 185, 31, 24, 193, 194};
    if (side == 3) return {71, 128, 127, 126, 179, 52, 190};
    return {192};
}

void ClassFilter::ExcludeAll()
{
    for (std::uint32_t c : m_candidates)
        m_excluded.insert(c);
}

void ClassFilter::Toggle(std::uint32_t classId)
{
    if (!m_excluded.erase(classId)) m_excluded.insert(classId);
}

void ClassFilter::ToggleAll()
{
    const bool anyOff = std::any_of(m_candidates.begin(), m_candidates.end(),
                                    [this](std::uint32_t c) { return IsExcluded(c); });
    if (anyOff) IncludeAll();
    else ExcludeAll();
}

void ClassFilter::SetExactly(const std::vector<std::uint32_t>& on)
{
    // An empty list ends here with nothing off. Otherwise the listed classes are taken back out of
    // a full exclusion set: with candidates 71, 128 and 52 and a list of 128, the set ends as 71
    // and 52.
    IncludeAll();
    if (on.empty()) return;
    ExcludeAll();
    for (std::uint32_t c : on)
        m_excluded.erase(c);
}

bool ClassFilter::Passes(std::uint32_t classId) const
{
    return std::find(m_candidates.begin(), m_candidates.end(), classId) != m_candidates.end() && !IsExcluded(classId);
}

ClassFilterSummary ClassFilter::Summary() const
{
    // The set sizes alone are compared, so the exclusions must come from the current candidates.
    // With no candidates and nothing off the answer is All.
    if (m_excluded.empty()) return ClassFilterSummary::All;
    if (m_excluded.size() == m_candidates.size()) return ClassFilterSummary::None;
    return ClassFilterSummary::Some;
}

std::vector<std::uint32_t> ClassFilter::Included() const
{
    std::vector<std::uint32_t> on;
    for (std::uint32_t c : m_candidates)
        if (!IsExcluded(c)) on.push_back(c);
    return on;
}
