// LandscapeAsyncDataRequest: everything a neighbourhood of landblocks needs before the block
// loader switches to it (or, in the single-block form, one block). It lists the near blocks,
// the next ring and the distant sectors, gives the cache their ids, counts LandBlockData
// arrivals down and finishes the arrived blocks a poll at a time.
//
// Guarantees: arrivals in any order, repeated, or of objects it did not ask for only count as
// progress; an arrival or a completion after a cancel changes nothing, so a cancelled request
// never completes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/shared/position/Position.h"

class LandscapeAsyncDataRequest {
public:
    static constexpr std::uint32_t kLandBlockDataType = 17;
    static constexpr std::uint32_t kAttributeDataType = 47;
    static constexpr std::uint32_t kPropertiesDataType = 41;
    static constexpr std::uint32_t kCellDataType = 46;
    static constexpr std::uint32_t kDistantDataType = 65;
    static constexpr std::uint32_t kStatusLoaded = 1;

    // The block loader's form.
    LandscapeAsyncDataRequest(WorldDataCache& cache, const std::vector<CellLocation>& pinned, const Position& centre,
                              std::uint64_t nearRadius, std::uint32_t distantRadius);
    // The single-block form (near radius 0, next ring 1, distant radius 0).
    LandscapeAsyncDataRequest(WorldDataCache& cache, const std::vector<CellLocation>& pinned,
                              const CellLocation& centre, const Position& context);

    // The ids to load: first set (kind 1) and second set.
    void CollectDataIDs(std::vector<DataID>& first, std::vector<DataID>& second);
    void OnDataLoaded(std::uint32_t dataType, DID id, std::uint32_t status);
    void OnComplete(std::uint32_t status);
    void OnCancelled() { m_cancelled = true; }
    bool Poll();
    bool HasWorkLeft() const { return !m_dataComplete || !m_ready.empty() || !m_queue.empty(); }
    std::string Describe() const;

    void SetProgressSink(LoadProgressSink* sink) { m_sink = sink; }
    // The single-block form's callback: run once when the data cache completes the request
    // (never after a cancel).
    using Completion = std::function<void(LandscapeAsyncDataRequest&)>;
    void SetCompletion(Completion completion) { m_completion = std::move(completion); }
    const CellLocation& GetCentre() const { return m_centre; }
    const Position& GetContext() const { return m_context; }
    const std::vector<CellLocation>& GetNearBlocks() const { return m_nearBlocks; }
    const std::vector<CellLocation>& GetNextRing() const { return m_nextRing; }
    std::int32_t GetPending() const { return m_pending; }
    std::uint32_t GetTotal() const { return m_total; }
    std::uint32_t GetDone() const { return m_done; }
    bool IsFailed() const { return m_failed; }
    bool IsDataComplete() const { return m_dataComplete; }
    bool IsCancelled() const { return m_cancelled; }

private:
    void Report(std::uint32_t steps);
    bool IsNear(const CellLocation& block) const;
    bool IsNextRing(const CellLocation& block) const;

    WorldDataCache& m_cache;
    CellLocation m_centre;
    bool m_failed = false;
    bool m_cancelled = false;
    Position m_context;
    std::vector<CellLocation> m_nearBlocks;
    std::vector<CellLocation> m_nextRing;
    std::int32_t m_pending = 0;
    std::vector<std::uint32_t> m_distantSectors;
    bool m_dataComplete = false;
    std::uint32_t m_total = 0;
    std::uint32_t m_done = 0;
    std::vector<CellLocation> m_ready;
    std::vector<CellLocation> m_queue;
    std::unordered_map<DID, CellLocation> m_blockOfId;
    std::vector<DID> m_arrived;
    LoadProgressSink* m_sink = nullptr;
    Completion m_completion;
};
