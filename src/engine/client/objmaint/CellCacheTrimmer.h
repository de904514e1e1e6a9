// CellCacheTrimmer: decides which loaded environment cells may be released. It keeps every
// cell near the two locations the world manager tracks, the cells that cannot be unloaded
// now and up to an allowance (12 minus those kept, at least 2) of the most recently used
// others when they were used within the last minute, and releases the rest within the
// per-frame streaming budget. A full run happens at most every 3 seconds unless the last
// one ran out of budget. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/objmaint/ObjectMaintNeighbours.h"
#include "engine/shared/position/Position.h"

// One loaded environment cell as the landblock service shows it.
struct LoadedCell {
    CellLocation location;
    double lastUsed = 0.0;
    bool canUnload = true;
};

// What the trimmer uses of the landblock service and the world manager.
class CellTrimmerWorld {
public:
    // The cell locations within the world manager's cell radius of its two tracked locations.
    virtual void CollectTrackedCellLocations(std::vector<CellLocation>& out) = 0;
    // The loaded cell at a location, or null.
    virtual LoadedCell* FindCell(const CellLocation& location) = 0;
    virtual void ListLoadedCells(std::vector<LoadedCell*>& out) = 0;
    // Release request with reason 3 and flag 0.
    virtual void ReleaseCell(const CellLocation& location, double budgetSeconds) = 0;

protected:
    ~CellTrimmerWorld() = default;
};

class CellCacheTrimmer {
public:
    static constexpr double kRunInterval = 3.0;
    static constexpr double kRecentSeconds = 60.0;
    static constexpr std::int32_t kKeepLimit = 12;
    static constexpr std::int32_t kMinimumAllowance = 2;

    explicit CellCacheTrimmer(CellTrimmerWorld& world, FrameTiming& timing = FrameTiming::Default())
        : m_world(world), m_timing(timing)
    {
    }

    void Trim();
    void SetBudgetBase(float base) { m_budgetBase = base; }
    bool WillRunAgain() const { return m_runAgain; }
    // The allowance of the last run (diagnostics).
    std::int32_t GetLastAllowance() const { return m_lastAllowance; }

    static std::int32_t AllowanceFor(std::int32_t kept)
    {
        const std::int32_t allowance = kKeepLimit - kept;
        return allowance < kMinimumAllowance ? kMinimumAllowance : allowance;
    }

private:
    CellTrimmerWorld& m_world;
    FrameTiming& m_timing;
    double m_lastRun = -9999.0;
    bool m_runAgain = false;
    float m_budgetBase = 1.0f;
    std::int32_t m_lastAllowance = 0;
};
