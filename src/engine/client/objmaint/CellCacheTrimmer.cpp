/*
 * Releases loaded cells in four passes: collect the cells to keep, put the other unloadable ones
 * in a heap by last use, let an allowance of the most recent survive, then release the rest by
 * location until the time budget is spent. The keep set links the passes, while m_lastRun and
 * m_runAgain carry over to the next call and decide whether it runs.
 */
#include "engine/client/objmaint/CellCacheTrimmer.h"

#include <algorithm>
#include <unordered_set>

#include "core/container/TriggerHeap.h"

void CellCacheTrimmer::Trim()
{
    const double now = m_timing.FrameTimer();
    const auto elapsed = static_cast<float>(now - m_lastRun);
    if (!m_runAgain && elapsed < static_cast<float>(kRunInterval)) return;
    m_lastRun = now;
    m_runAgain = false;

    std::vector<CellLocation> gathered;
    gathered.reserve(18);
    m_world.CollectTrackedCellLocations(gathered);
    std::unordered_set<const LoadedCell*> keep;
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        if (const LoadedCell* cell = m_world.FindCell(*it)) keep.insert(cell);
    }

    std::vector<LoadedCell*> loaded;
    m_world.ListLoadedCells(loaded);
    std::vector<LoadedCell*> seen;
    std::unordered_set<const LoadedCell*> seenSet;
    TriggerHeap heap(64);
    std::int32_t kept = 0;
    for (LoadedCell* cell : loaded) {
        if (cell == nullptr || !seenSet.insert(cell).second) continue;
        seen.push_back(cell);
        if (keep.count(cell) != 0 || !cell->canUnload) {
            ++kept;
        } else {
            heap.Push(cell->lastUsed, cell);
        }
    }

    std::int32_t allowance = AllowanceFor(kept);
    m_lastAllowance = allowance;
    const double recent = m_timing.FrameClock() - kRecentSeconds;
    while (!heap.Empty()) {
        const TriggerHeap::Entry entry = heap.TakeTop();
        // Entries come oldest first and the count excludes the one just taken. With 5 candidates
        // and an allowance of 2, counts 4, 3 and 2 are skipped, then 1 and 0 are considered. A
        // considered cell uses up allowance even when it is too old to be kept.
        if (static_cast<std::int32_t>(heap.Count()) >= allowance) {
            // Older than the cells that may still be kept: left for release.
        } else {
            const auto* cell = static_cast<const LoadedCell*>(entry.value);
            if (cell->lastUsed > recent) keep.insert(cell);
            --allowance;
        }
        if (allowance <= 0) break;
    }

    std::vector<CellLocation> release;
    for (const LoadedCell* cell : seen) {
        if (keep.count(cell) == 0 && cell->canUnload) release.push_back(cell->location);
    }

    const double budgetSeconds = static_cast<double>(m_budgetBase) * 0.001;
    const auto budget = static_cast<std::uint64_t>(budgetSeconds * static_cast<double>(m_timing.Frequency()));
    const std::uint64_t start = m_timing.Counter();
    for (std::size_t i = 0; i < release.size(); ++i) {
        m_world.ReleaseCell(release[i], budgetSeconds);
        // Tested after the release, so a run with anything to release frees at least one cell,
        // however small the budget.
        if (m_timing.Counter() - start >= budget) {
            if (i + 1 < release.size()) m_runAgain = true;
            break;
        }
    }
}
