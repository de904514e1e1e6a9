/*
 * Keeps the landscape blocks around a moving position loaded, one batch at a time. UpdateCenter
 * drives it: it refreshes the times of nearby blocks, pumps the current batch within a time
 * budget, and starts a new batch when the position is not covered by the last request. A batch
 * goes from a cache request to land block creation, then to moving the landscape centre and
 * telling the listeners. m_requestedCentre holds what was last asked for and m_loadedCentre what
 * last finished, and the readiness queries rely on the latter or on the landscape's own centre.
 * Pinned blocks join the batches through a counted table.
 */
#include "engine/client/reziruza/BlockLoadingManager.h"

#include <algorithm>
#include <cmath>

#include "core/console/Console.h"
#include "core/time/Clock.h"
#include "core/util/ProcessMode.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/reziruza/BlockNeighbourhood.h"
#include "engine/client/reziruza/WorldManagerOptions.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "platform/kernel/Clock.h"

namespace {

constexpr std::uint32_t kOtherProgramMode = 0x80000011u;
constexpr std::uint32_t kReleaseCode = 3;

// Borrowed pointer behind PinBlock and UnpinBlock; the loader's destructor clears it if it still
// points to that loader.
BlockLoadingManager* g_pinningLoader = nullptr;
WorldDataCache* g_worldDataCache = nullptr;

// Compares whole blocks and ignores the place within them, so callers that care about inside
// versus outside test that separately.
bool SameBlock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

// (b's block - a's block) * 160 + b's offset - a's offset.
Vec3 BlockVector(const CellLocation& a, const CellLocation& b)
{
    // From block 10 at x 150 to block 11 at x 5 the result is 160 + 5 - 150 = 15. Height has no
    // block part.
    const Vec3& ao = a.GetOffset();
    const Vec3& bo = b.GetOffset();
    return Vec3{
        (static_cast<float>(b.blockX) - static_cast<float>(a.blockX)) * BlockLoadingManager::kBlockSize + bo.x - ao.x,
        (static_cast<float>(b.blockY) - static_cast<float>(a.blockY)) * BlockLoadingManager::kBlockSize + bo.y - ao.y,
        bo.z - ao.z};
}

bool WithinWidenedBlock(const Vec3& v)
{
    // Expects a vector measured from the block's corner. The bounds are exclusive and reach
    // kEdgeMargin past each side; z is not tested.
    constexpr float lo = -BlockLoadingManager::kEdgeMargin;
    constexpr float hi = BlockLoadingManager::kBlockSize + BlockLoadingManager::kEdgeMargin;
    return v.x > lo && v.x < hi && v.y > lo && v.y < hi;
}

} // namespace

void SetWorldDataCache(WorldDataCache* cache)
{
    g_worldDataCache = cache;
}

WorldDataCache* GetWorldDataCache()
{
    return g_worldDataCache;
}

// ---------------------------------------------------------------- BlockReferenceTable

void BlockReferenceTable::AddRef(const CellLocation& location)
{
    for (Entry& e : m_entries)
        if (e.location.SameFields(location)) {
            // Only the count grows here. The changed flag marks a change in the set of locations,
            // not in how often one is referenced.
            ++e.count;
            return;
        }
    Entry entry;
    entry.location.CopyLocation(location);
    entry.count = 1;
    m_entries.push_back(entry);
    changed = true;
}

bool BlockReferenceTable::Release(const CellLocation& location)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it->location.SameFields(location)) continue;
        // The last reference removes the entry. Erasing invalidates the iterator, which is fine
        // because the function returns without advancing it.
        if (it->count <= 1) {
            m_entries.erase(it);
            changed = true;
        } else {
            --it->count;
        }
        return true;
    }
    // Reports a release that had no matching AddRef.
    return false;
}

void BlockReferenceTable::AppendTo(std::vector<CellLocation>& list) const
{
    for (const Entry& e : m_entries) {
        // Skips locations the caller has already listed, so a pinned block that is also a near
        // block appears once.
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const CellLocation& l) { return l.SameFields(e.location); });
        if (!listed) list.push_back(e.location);
    }
}

std::uint32_t BlockReferenceTable::GetCount(const CellLocation& location) const
{
    for (const Entry& e : m_entries)
        if (e.location.SameFields(location)) return e.count;
    return 0;
}

// ---------------------------------------------------------------- timing

BlockLoadingTiming BlockLoadingTiming::Default()
{
    // Each clock is a replaceable hook, and the code that uses them falls back to a fixed value
    // when one is empty.
    BlockLoadingTiming t;
    t.frameTime = [] { return FrameTimeSeconds.load(std::memory_order_relaxed); };
    t.counter = [] { return platform::QueryPerformanceCounter(); };
    t.countsPerSecond = [] { return platform::QueryPerformanceFrequency(); };
    t.budgetScale = [] { return FrameRateMeter::Instance().GetSlowFrameFactor(); };
    return t;
}

// ---------------------------------------------------------------- BlockLoadingManager

BlockLoadingManager::BlockLoadingManager() : m_timing(BlockLoadingTiming::Default())
{
    // The console receives the address of a member, so the destructor has to unregister the name
    // before the member goes away.
    Console::RegisterVariable(&m_debugNearRadius, RefString(kBlockLoadingOption.name),
                              RefString(kBlockLoadingOption.help));
}

BlockLoadingManager::~BlockLoadingManager()
{
    // The batch goes first because its request may still be submitted to the cache with this
    // object as its progress sink.
    CancelBatch();
    if (LandBlockStore* store = Store()) store->ReleaseAllLandBlocks(kReleaseCode);
    m_listeners.clear();
    Console::UnregisterVariable(RefString(kBlockLoadingOption.name));
    if (g_pinningLoader == this) g_pinningLoader = nullptr;
}

LandBlockStore* BlockLoadingManager::Store() const
{
    // A store set on this object takes precedence over the client-wide one. The result may be
    // null, so callers check it.
    return m_store != nullptr ? m_store : GetClientLandBlockManager();
}

WorldDataCache* BlockLoadingManager::Cache() const
{
    return m_cache != nullptr ? m_cache : g_worldDataCache;
}

void BlockLoadingManager::UpdateCenter(const Position& position)
{
    // Without a place to load around, the blocks of the last requested centre are kept alive.
    Position touched = position;
    if (!position.IsLocationValid()) {
        touched = Position();
        touched.CopyLocation(m_requestedCentre);
    }
    TouchNearBlocks(touched);
    // Drops the landscape and the batch but keeps m_requestedCentre, which the fallback above
    // needs on the next call without a valid location.
    if (!position.IsLocationValid()) {
        if (m_landscape != nullptr) m_landscape->Clear();
        m_currentPosition = Position();
        m_edgeHold = false;
        CancelBatch();
        return;
    }
    // Runs before the coverage test, so a pending batch also advances on calls where the position
    // is already covered.
    Pump(true);
    if (IsCovered(position)) return;
    // Set before the batch starts, because Pump publishes a batch only if its centre equals
    // m_requestedCentre.
    m_requestedCentre = CellLocation();
    m_requestedCentre.CopyLocation(position);
    m_currentPosition = position;
    m_edgeHold = false;
    StartBatch(position);
    m_forceNewBatch = false;
    // A synchronous cache gets no submission, so the batch is driven here without a time budget.
    if (WorldDataCache* cache = Cache(); cache != nullptr && cache->IsSynchronous()) Pump(false);
}

void BlockLoadingManager::TouchNearBlocks(const Position& position)
{
    if (!position.IsLocationValid()) return;
    LandBlockStore* store = Store();
    if (store == nullptr) return;
    m_touchScratch.clear();
    // A negative radius is raised to 0 first; cast directly to unsigned it would become enormous.
    const std::uint64_t radius =
        m_landscape != nullptr ? static_cast<std::uint64_t>(std::max(0, m_landscape->GetNearRadius())) : 0;
    CollectNearBlocks(position, radius, {}, m_touchScratch);
    m_pinned.AppendTo(m_touchScratch);
    const double now = m_timing.frameTime ? m_timing.frameTime() : 0.0;
    // All blocks get the same time; locations for which the store returns no block are passed
    // over.
    for (auto it = m_touchScratch.rbegin(); it != m_touchScratch.rend(); ++it)
        if (ClientLandBlock* block = store->FindLandBlock(*it)) block->lastTime = now;
}

bool BlockLoadingManager::IsCovered(const Position& position)
{
    if (m_forceNewBatch) return false;
    // Compares with the requested centre, not the loaded one, so staying in the same block does
    // not restart a batch that is still loading.
    if (SameBlock(position, m_requestedCentre) && position.IsInside() == m_requestedCentre.IsInside()) {
        m_currentPosition = position;
        return true;
    }
    if (GetProcessModeWord() == kOtherProgramMode) return false;
    if (!m_currentPosition.IsLocationValid()) return false;
    // Stepping from an interior to the outside needs a new batch, so it never reaches the edge
    // hold below.
    if (m_currentPosition.IsInside() && position.IsOutside()) return false;
    if (!SameBlock(position, m_currentPosition) && position.IsOutside() && m_currentPosition.IsOutside() &&
        position.region == m_currentPosition.region && position.instance == m_currentPosition.instance) {
        // A short step over a block border starts a hold instead of a load. Going from x 159 in
        // one block to x 1 in the next is a distance of 2; if that is below kEdgeMargin, the old
        // block becomes the reference. Walking back and forth along the border then does not
        // trigger repeated loads, while a longer jump does not start a hold.
        const Vec3 v = BlockVector(m_currentPosition, position);
        if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < kEdgeMargin && !m_edgeHold) {
            m_edgeHold = true;
            // Reduced to the block because WithinWidenedBlock measures from the block's corner,
            // not from where the player stood.
            m_edgeReference = BlockLocationOf(m_currentPosition);
        }
    }
    if (!m_edgeHold) return false;
    if (m_edgeReference.IsOutside() != position.IsOutside()) return false;
    if (m_edgeReference.region != position.region || m_edgeReference.instance != position.instance) return false;
    // Once the position leaves the widened reference block the hold no longer covers it, and
    // UpdateCenter clears the hold and starts a batch.
    if (!WithinWidenedBlock(BlockVector(m_edgeReference, position))) return false;
    m_currentPosition = position;
    return true;
}

void BlockLoadingManager::StartBatch(const Position& centre)
{
    // Iterates over a copy so that a listener can add or remove listeners during the call. One
    // removed during the loop is still called in this round, so it has to stay alive until the
    // loop ends.
    for (BlockLoadingListener* listener : std::vector<BlockLoadingListener*>(m_listeners))
        listener->LoadStarted();
    WorldDataCache* cache = Cache();
    if (cache == nullptr) {
        CancelBatch();
        return;
    }
    // A non-zero debug radius replaces the landscape's near radius for loading; TouchNearBlocks
    // does not use it.
    const std::uint64_t nearRadius =
        m_debugNearRadius != 0
            ? m_debugNearRadius
            : (m_landscape != nullptr ? static_cast<std::uint64_t>(std::max(0, m_landscape->GetNearRadius())) : 0);
    const std::uint32_t distantRadius =
        m_landscape != nullptr ? static_cast<std::uint32_t>(std::max(0, m_landscape->GetDistantRadius())) : 0;
    std::vector<CellLocation> pinned;
    m_pinned.AppendTo(pinned);
    auto batch = std::make_unique<Batch>();
    batch->request = std::make_unique<LandscapeAsyncDataRequest>(*cache, pinned, centre, nearRadius, distantRadius);
    batch->blocks = batch->request->GetNearBlocks();
    batch->centre.CopyLocation(centre);
    if (!cache->IsSynchronous()) {
        batch->request->SetProgressSink(this);
        cache->Submit(*batch->request, this, "BlockLoadingManager");
    }
    // The old batch must be cancelled before the assignment below; otherwise its request would be
    // destroyed while still submitted to the cache.
    CancelBatch();
    m_batch = std::move(batch);
}

void BlockLoadingManager::Pump(bool budgeted)
{
    if (m_batch == nullptr && m_requestedCentre.SameFields(m_loadedCentre)) return;
    const float scale = m_timing.budgetScale ? m_timing.budgetScale() : 1.0f;
    const std::int64_t rate = m_timing.countsPerSecond ? m_timing.countsPerSecond() : 1000;
    // One millisecond of counter ticks times the scale: a rate of 10,000,000 and a scale of 1 give
    // 10,000 ticks.
    const std::int64_t budget =
        static_cast<std::int64_t>(static_cast<double>(scale) * static_cast<double>(rate) / 1000.0);
    const std::int64_t start = m_timing.counter ? m_timing.counter() : 0;
    auto spent = [&] { return budgeted && (m_timing.counter ? m_timing.counter() : 0) - start >= budget; };
    if (m_batch == nullptr) return;
    LandscapeAsyncDataRequest& request = *m_batch->request;
    // Polls before looking at the clock, so each call makes some progress even when the budget is
    // zero.
    while (!request.Poll())
        if (spent()) return;
    // A budgeted call waits for a later frame while the request has work left; an unbudgeted one
    // goes straight on to creating the blocks.
    if (budgeted && request.HasWorkLeft()) return;
    LandBlockStore* store = Store();
    while (!m_batch->blocks.empty()) {
        const CellLocation location = m_batch->blocks.back();
        // Removed from the list before creation, so when the budget runs out the next call resumes
        // with the remaining blocks.
        m_batch->blocks.pop_back();
        Position where;
        where.CopyLocation(location);
        if (store != nullptr) store->GetOrCreateLandBlock(where);
        if (spent()) return;
    }
    // While the view is not ready the batch stays in place with an empty block list, and the next
    // Pump arrives here again.
    if (m_viewReady && !m_viewReady()) return;
    // A batch whose centre is no longer the requested one ends without moving the landscape or
    // telling the listeners.
    if (m_batch->centre.SameFields(m_requestedCentre)) {
        if (m_landscape != nullptr) {
            if (m_requestedCentre.IsInside())
                m_landscape->Clear();
            else if (m_requestedCentre.IsOutside())
                m_landscape->SetCentre(m_requestedCentre);
        }
        // Updated before the listeners run, so a listener that queries this object sees the new
        // centre.
        m_loadedCentre = m_requestedCentre;
        for (BlockLoadingListener* listener : std::vector<BlockLoadingListener*>(m_listeners))
            listener->Loaded(m_loadedCentre);
    }
    CancelBatch();
}

void BlockLoadingManager::CancelBatch()
{
    if (m_batch == nullptr) return;
    // The request is told first, then withdrawn from an asynchronous cache, and destroyed last
    // because the cache was given a reference to it. Finished batches end this way too.
    m_batch->request->OnCancelled();
    if (WorldDataCache* cache = Cache(); cache != nullptr && !cache->IsSynchronous()) cache->Cancel(*m_batch->request);
    m_batch.reset();
}

bool BlockLoadingManager::IsPositionLoaded(const Position& position) const
{
    // An invalid location has nothing to wait for and counts as loaded, whereas IsReady answers
    // false for it.
    if (!position.IsLocationValid()) return true;
    if (position.IsInside()) return SameBlock(m_loadedCentre, position);
    if (m_landscape == nullptr) return false;
    const CellLocation& centre = m_landscape->GetCentre();
    if (!centre.IsLocationValid()) return false;
    if (centre.region == position.region && centre.blockX == position.blockX && centre.blockY == position.blockY)
        return true;
    if (centre.region != position.region || centre.instance != position.instance) return false;
    // A position just over the border still counts: 5 units into the next block is 165 from the
    // centre block's corner, accepted if below 160 plus kEdgeMargin.
    return WithinWidenedBlock(BlockVector(BlockLocationOf(centre), position));
}

bool BlockLoadingManager::IsReady(const Position& position, int blockRadius) const
{
    if (!m_loadedCentre.IsLocationValid() || !position.IsLocationValid()) return false;
    if (m_loadedCentre.region != position.region || m_loadedCentre.instance != position.instance) return false;
    if (position.IsInside()) return SameBlock(m_loadedCentre, position);
    if (m_landscape == nullptr) return false;
    const CellLocation& centre = m_landscape->GetCentre();
    // The landscape has to be centred on the loaded block as well, so the answer is false after
    // the landscape has been cleared.
    if (!centre.IsLocationValid() || !SameBlock(centre, m_loadedCentre)) return false;
    // Converted to int so that the difference can be negative. A radius of 1 accepts the 3 by 3
    // blocks around the centre.
    const int dx = std::abs(static_cast<int>(position.blockX) - static_cast<int>(m_loadedCentre.blockX));
    const int dy = std::abs(static_cast<int>(position.blockY) - static_cast<int>(m_loadedCentre.blockY));
    return dx <= blockRadius && dy <= blockRadius;
}

void BlockLoadingManager::OnFarRadiusChanged()
{
    if (m_landscape == nullptr) return;
    m_landscape->Clear();
    // Clearing first and setting the same centre again makes the landscape start over; an interior
    // centre leaves it cleared.
    if (m_loadedCentre.IsLocationValid() && m_loadedCentre.IsOutside()) m_landscape->SetCentre(m_loadedCentre);
}

void BlockLoadingManager::Reset()
{
    if (m_landscape != nullptr) m_landscape->Clear();
    if (LandBlockStore* store = Store()) store->ReleaseAllLandBlocks(kReleaseCode);
    // With both centres empty, neither coverage nor readiness can rest on the released blocks.
    // Listeners and pinned blocks survive a reset.
    m_loadedCentre = CellLocation();
    m_requestedCentre = CellLocation();
    m_currentPosition = Position();
    m_edgeHold = false;
    CancelBatch();
}

void BlockLoadingManager::AddListener(BlockLoadingListener* listener)
{
    if (listener == nullptr) return;
    // Keeps each listener once, so it gets one call per event and one removal is enough. The
    // pointers are not owned.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void BlockLoadingManager::RemoveListener(BlockLoadingListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void BlockLoadingManager::SetRequestContext(void* context, const CellLocation& location)
{
    m_requestContext = context;
    m_requestContextLocation = CellLocation();
    m_requestContextLocation.CopyLocation(location);
}

void BlockLoadingManager::NotifyProgress(std::uint32_t a, std::uint32_t b)
{
    for (BlockLoadingListener* listener : std::vector<BlockLoadingListener*>(m_listeners))
        listener->Progress(a, b);
}

void SetPinningBlockLoader(BlockLoadingManager* loader)
{
    g_pinningLoader = loader;
}
bool HasPinningBlockLoader() noexcept { return g_pinningLoader != nullptr; }

void PinBlock(const CellLocation& location)
{
    // Only records the reference, and does nothing without a loader. The block is picked up by the
    // next touch and the next batch; no load starts here.
    if (g_pinningLoader != nullptr) g_pinningLoader->GetPinnedBlocks().AddRef(location);
}

bool UnpinBlock(const CellLocation& location)
{
    // False means either that no loader is set or that the location was not pinned.
    return g_pinningLoader != nullptr && g_pinningLoader->GetPinnedBlocks().Release(location);
}
