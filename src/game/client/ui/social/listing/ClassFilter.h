// The class filter of the grouping panels: the candidate classes of the local player's side and
// the set of those switched off. The fellowship search uses it to choose the classes its own
// listing asks for, the who list to filter its rows. The summary label reads "all" while nothing
// is off, "none" when as many classes are off as there are candidates, "some" otherwise.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

enum class ClassFilterSummary : std::uint8_t { All, None, Some };

class ClassFilter {
public:
    // The candidates of a side for each panel (the two panels list different classes).
    static std::vector<std::uint32_t> FellowshipCandidates(std::uint32_t side);
    static std::vector<std::uint32_t> WhoListCandidates(std::uint32_t side);

    void SetCandidates(std::vector<std::uint32_t> candidates) { m_candidates = std::move(candidates); }
    const std::vector<std::uint32_t>& Candidates() const { return m_candidates; }

    void IncludeAll() { m_excluded.clear(); }
    void ExcludeAll();
    void Toggle(std::uint32_t classId);
    // The set-all item: includes every class while any is off, else switches all off.
    void ToggleAll();
    // Exactly the classes of the list on; an empty list switches every class on.
    void SetExactly(const std::vector<std::uint32_t>& on);

    bool IsExcluded(std::uint32_t classId) const { return m_excluded.count(classId) != 0; }
    // A candidate that is not switched off.
    bool Passes(std::uint32_t classId) const;
    std::size_t ExcludedCount() const { return m_excluded.size(); }
    ClassFilterSummary Summary() const;
    // The candidates that are on, in candidate order.
    std::vector<std::uint32_t> Included() const;

private:
    std::vector<std::uint32_t> m_candidates;
    std::unordered_set<std::uint32_t> m_excluded;
};
