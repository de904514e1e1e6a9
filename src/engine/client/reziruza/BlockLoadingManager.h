// BlockLoadingManager: streams the world around the load position the world manager gives it
// each frame. Around a centre block it keeps the near rings loaded, asks the cache for the
// next ring and the distant sectors, creates the near blocks once their data has arrived and
// only then moves the landscape grid to the new centre. Work is spread over frames under a
// per-frame budget; the previous block stays in use while the load position lingers within
// 20 units of its edge; scripts pin blocks so that they stay in use.
//
// Guarantees: the loaded centre changes only when a whole batch is done; an overtaken batch is
// cancelled before the next one becomes current; an invalid position cancels loading and
// empties the grid. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"
#include "engine/client/reziruza/WorldDataCache.h"
#include "engine/shared/position/Position.h"

class LandBlockStore;
class LandscapeBlockGrid;

// Told of the loader's start, progress and completion (a game UI element).
class BlockLoadingListener {
public:
    virtual ~BlockLoadingListener() = default;
    virtual void Loaded(const CellLocation& loadedCentre) = 0;
    virtual void LoadStarted() = 0;
    virtual void Progress(std::uint32_t a, std::uint32_t b) = 0;
};

// Counted pins of block locations; a location is pinned while its count is above zero.
class BlockReferenceTable {
public:
    void AddRef(const CellLocation& location);
    // False when the location is not pinned.
    bool Release(const CellLocation& location);
    // Appends every pinned location not already in the list.
    void AppendTo(std::vector<CellLocation>& list) const;
    std::uint32_t GetCount(const CellLocation& location) const;
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_entries.size()); }
    bool changed = false;

private:
    struct Entry {
        CellLocation location;
        std::uint32_t count = 0;
    };
    std::vector<Entry> m_entries;
};

// Time sources of the loader: the frame time stamped on used blocks, the performance counter
// and its rate, the budget scale (1 to 32; 16 while the world screen is cleared). The defaults
// read the program's clocks and the process's frame-rate meter.
struct BlockLoadingTiming {
    std::function<double()> frameTime;
    std::function<std::int64_t()> counter;
    std::function<std::int64_t()> countsPerSecond;
    std::function<float()> budgetScale;
    static BlockLoadingTiming Default();
};

// Whether the world view's surroundings are ready (the client world view; ready when none).
using WorldViewReadiness = std::function<bool()>;

class BlockLoadingManager final : public LoadProgressSink {
public:
    static constexpr float kEdgeMargin = 20.0f;
    static constexpr float kBlockSize = 160.0f;

    BlockLoadingManager();
    ~BlockLoadingManager() override;
    BlockLoadingManager(const BlockLoadingManager&) = delete;
    BlockLoadingManager& operator=(const BlockLoadingManager&) = delete;

    void SetLandscape(LandscapeBlockGrid* landscape) { m_landscape = landscape; }
    LandscapeBlockGrid* GetLandscape() const { return m_landscape; }
    // Tests and the program: the store, cache and clocks (process defaults when unset).
    void SetStore(LandBlockStore* store) { m_store = store; }
    void SetCache(WorldDataCache* cache) { m_cache = cache; }
    void SetTiming(BlockLoadingTiming timing) { m_timing = std::move(timing); }
    void SetWorldViewReadiness(WorldViewReadiness readiness) { m_viewReady = std::move(readiness); }

    void UpdateCenter(const Position& position);
    bool IsPositionLoaded(const Position& position) const;
    bool IsReady(const Position& position, int blockRadius) const;
    void OnFarRadiusChanged();
    void Reset();
    void AddListener(BlockLoadingListener* listener);
    void RemoveListener(BlockLoadingListener* listener);
    void SetRequestContext(void* context, const CellLocation& location);
    void NotifyProgress(std::uint32_t a, std::uint32_t b) override;

    BlockReferenceTable& GetPinnedBlocks() { return m_pinned; }
    const CellLocation& GetLoadedCentre() const { return m_loadedCentre; }
    const CellLocation& GetRequestedCentre() const { return m_requestedCentre; }
    bool HasBatch() const { return m_batch != nullptr; }
    const LandscapeAsyncDataRequest* GetBatchRequest() const { return m_batch ? m_batch->request.get() : nullptr; }
    bool HasEdgeHold() const { return m_edgeHold; }
    std::uint32_t& DebugNearRadius() { return m_debugNearRadius; }
    void ForceNewBatch() { m_forceNewBatch = true; }

private:
    struct Batch {
        std::unique_ptr<LandscapeAsyncDataRequest> request;
        std::vector<CellLocation> blocks;
        CellLocation centre;
    };

    void TouchNearBlocks(const Position& position);
    void Pump(bool budgeted);
    bool IsCovered(const Position& position);
    void StartBatch(const Position& centre);
    void CancelBatch();
    LandBlockStore* Store() const;
    WorldDataCache* Cache() const;

    LandscapeBlockGrid* m_landscape = nullptr;
    Position m_currentPosition;
    CellLocation m_loadedCentre;
    CellLocation m_requestedCentre;
    void* m_requestContext = nullptr;
    CellLocation m_requestContextLocation;
    bool m_edgeHold = false;
    CellLocation m_edgeReference;
    BlockReferenceTable m_pinned;
    bool m_forceNewBatch = false;
    std::unique_ptr<Batch> m_batch;
    std::vector<BlockLoadingListener*> m_listeners;
    std::uint32_t m_debugNearRadius = 0;

    LandBlockStore* m_store = nullptr;
    WorldDataCache* m_cache = nullptr;
    BlockLoadingTiming m_timing;
    WorldViewReadiness m_viewReady;
    std::vector<CellLocation> m_touchScratch;
};

// The single world manager's pins (no effect without one; UnpinBlock answers false then and
// for a location that is not pinned).
void PinBlock(const CellLocation& location);
bool UnpinBlock(const CellLocation& location);
// The loader PinBlock and UnpinBlock reach (set by the world manager).
void SetPinningBlockLoader(BlockLoadingManager* loader);
bool HasPinningBlockLoader() noexcept;
