/*
 * Chooses the blocks around a centre, turns them into data ids and follows their arrival.
 * CollectDataIDs sets m_pending to the number of landblocks to wait for; OnDataLoaded counts it
 * down and at zero has the cache prepare the near blocks, while Poll finishes queued blocks.
 * m_total and m_done run beside this as progress steps, and the total can still grow while
 * loading. OnComplete fills up the missing steps and runs the callback.
 */
#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"

#include <algorithm>
#include <unordered_set>

#include "engine/client/reziruza/BlockNeighbourhood.h"

namespace {

bool ListHas(const std::vector<CellLocation>& list, const CellLocation& l)
{
    return std::any_of(list.begin(), list.end(), [&](const CellLocation& e) { return e.SameFields(l); });
}

void AddUnique(std::vector<DataID>& set, const DataID& id)
{
    if (std::find(set.begin(), set.end(), id) == set.end()) set.push_back(id);
}

} // namespace

LandscapeAsyncDataRequest::LandscapeAsyncDataRequest(WorldDataCache& cache, const std::vector<CellLocation>& pinned,
                                                     const Position& centre, std::uint64_t nearRadius,
                                                     std::uint32_t distantRadius)
    : m_cache(cache)
{
    m_centre.CopyLocation(centre);
    CollectNearBlocks(m_centre, nearRadius, pinned, m_nearBlocks);
    CollectRingBlocks(m_centre, nearRadius, 1, pinned, m_nextRing);
    std::vector<CellLocation> square;
    ListSquareCells(m_centre, distantRadius, square);
    for (const CellLocation& block : square) {
        // The instance is cleared first, so the distant ids do not depend on the centre's
        // instance.
        CellLocation plain = block;
        plain.instance = 0;
        DID did = InvalidDID;
        if (m_cache.MakeBlockDataID(kDistantDataType, plain, did)) m_distantSectors.push_back(did);
    }
    // A synchronous cache counts as complete from the start, which leaves HasWorkLeft to depend on
    // the two block lists alone.
    m_dataComplete = m_cache.IsSynchronous();
}

LandscapeAsyncDataRequest::LandscapeAsyncDataRequest(WorldDataCache& cache, const std::vector<CellLocation>& pinned,
                                                     const CellLocation& centre, const Position& context)
    : m_cache(cache), m_context(context)
{
    m_centre.CopyLocation(centre);
    CollectNearBlocks(m_centre, 0, pinned, m_nearBlocks);
    CollectRingBlocks(m_centre, 0, 1, pinned, m_nextRing);
    m_dataComplete = m_cache.IsSynchronous();
}

void LandscapeAsyncDataRequest::CollectDataIDs(std::vector<DataID>& first, std::vector<DataID>& second)
{
    // The count of awaited blocks starts afresh, whereas m_total below is added to.
    m_pending = 0;
    auto add = [&](std::vector<DataID>& set, std::uint32_t type, const CellLocation& block, bool unique) {
        DID did = InvalidDID;
        if (!m_cache.MakeBlockDataID(type, block, did)) return false;
        if (type == kLandBlockDataType) m_blockOfId.emplace(did, block);
        // The search for duplicates walks the whole set, so only the inside case with its few ids
        // asks for it.
        if (unique)
            AddUnique(set, DataID::Raw(did, type));
        else
            set.push_back(DataID::Raw(did, type));
        return true;
    };
    if (m_centre.IsInside()) {
        const CellLocation block = BlockLocationOf(m_centre);
        const bool hasData = add(first, kLandBlockDataType, block, true);
        add(first, kAttributeDataType, block, true);
        add(first, kPropertiesDataType, block, true);
        m_pending = hasData ? 1 : 0;
        // One step per id and one for the block: three ids in empty sets make 3 + 0 + 1 = 4.
        m_total += static_cast<std::uint32_t>(first.size() + second.size()) + 1;
        return;
    }
    std::uint32_t counted = 0;
    // The attribute ids already asked for; the next ring's corners share most of them.
    std::unordered_set<DID> attributes;
    attributes.reserve((m_nearBlocks.size() + m_nextRing.size()) * 2);
    // A block without landscape data is skipped: waiting for it would never end.
    for (const CellLocation& block : m_nearBlocks) {
        const bool hasData = add(first, kLandBlockDataType, block, false);
        // With unique false the new id is always the last element, so back() is the one just
        // added.
        if (add(first, kAttributeDataType, block, false)) attributes.insert(first.back().did);
        add(first, kPropertiesDataType, block, false);
        // Its attribute and properties ids, if any, are still loaded; only the waiting is left
        // out.
        if (!hasData) continue;
        ++m_pending;
        ++counted;
    }
    for (const CellLocation& block : m_nextRing) {
        if (!add(second, kLandBlockDataType, block, false)) continue;
        // A ring block needs the attributes at its four corners: block (10, 20) asks for (10, 20),
        // (10, 21), (11, 20) and (11, 21).
        for (int dx = 0; dx <= 1; ++dx)
            for (int dy = 0; dy <= 1; ++dy) {
                // Widened so that 255 + 1 gives 256 and fails the region test, where eight bits
                // would wrap to block 0.
                const std::int64_t x = block.blockX + dx, y = block.blockY + dy;
                if (!IsBlockInRegion(block.region, x, y)) continue;
                CellLocation corner = block;
                corner.blockX = static_cast<std::uint8_t>(x);
                corner.blockY = static_cast<std::uint8_t>(y);
                DID did = InvalidDID;
                if (!m_cache.MakeBlockDataID(kAttributeDataType, corner, did)) continue;
                if (attributes.insert(did).second) second.push_back(DataID::Raw(did, kAttributeDataType));
            }
        ++m_pending;
        ++counted;
    }
    for (DID did : m_distantSectors)
        first.push_back(DataID::Raw(did, kDistantDataType));
    // Each id is a step and each awaited block one more: a single near block with three ids and no
    // ring gives 3 + 1 = 4.
    m_total += static_cast<std::uint32_t>(first.size() + second.size()) + counted;
}

void LandscapeAsyncDataRequest::Report(std::uint32_t steps)
{
    // Counted even without a sink, since OnComplete works out the remainder from m_done.
    m_done += steps;
    if (m_sink != nullptr) m_sink->NotifyProgress(steps, m_total);
}

bool LandscapeAsyncDataRequest::IsNear(const CellLocation& block) const
{
    return ListHas(m_nearBlocks, block);
}

bool LandscapeAsyncDataRequest::IsNextRing(const CellLocation& block) const
{
    return ListHas(m_nextRing, block);
}

void LandscapeAsyncDataRequest::OnDataLoaded(std::uint32_t dataType, DID id, std::uint32_t status)
{
    if (m_cancelled) return;
    if (dataType == kLandBlockDataType && status == kStatusLoaded) {
        const auto it = m_blockOfId.find(id);
        // Only the first arrival of a known id may lower m_pending; a repeat would let the
        // preparation start too early.
        const bool fresh =
            it != m_blockOfId.end() && std::find(m_arrived.begin(), m_arrived.end(), id) == m_arrived.end();
        if (fresh) {
            m_arrived.push_back(id);
            if (m_pending > 0) --m_pending;
            const CellLocation block = it->second;
            // Near blocks wait for preparation and ring blocks only count down. A block in neither
            // list can come only from an inside centre, and goes to Poll.
            if (IsNear(block))
                m_ready.push_back(block);
            else if (!IsNextRing(block))
                m_queue.push_back(block);
            // Preparation waits for the next ring too, not just the near blocks.
            if (m_pending == 0) {
                while (!m_ready.empty()) {
                    const CellLocation ready = m_ready.back();
                    // Taken off the list before the sink and the cache are called, so a nested
                    // call does not meet the same block again.
                    m_ready.pop_back();
                    Report(1);
                    std::vector<DataID> dependencies;
                    m_cache.PrepareBlock(ready, dependencies);
                    // One step for the whole dependency set, added first in case the cache answers
                    // from within AddSet.
                    ++m_total;
                    m_cache.AddSet(*this, dependencies);
                }
            }
        }
    }
    Report(1);
}

bool LandscapeAsyncDataRequest::Poll()
{
    // At most one block is finished per call, which spreads the work over several polls.
    if (m_pending == 0 && !m_queue.empty()) {
        const CellLocation block = m_queue.back();
        m_cache.FinishBlock(block);
        m_queue.pop_back();
        Report(1);
    }
    // True means no block is waiting here; data may still be on its way, which HasWorkLeft also
    // considers.
    return m_ready.empty() && m_queue.empty();
}

void LandscapeAsyncDataRequest::OnComplete(std::uint32_t status)
{
    if (m_cancelled) return;
    m_failed = status != kStatusLoaded;
    // Repeated arrivals can push m_done past m_total, and the unsigned difference would then wrap.
    // At 7 of 10 this reports 3.
    if (m_done < m_total) Report(m_total - m_done);
    m_dataComplete = true;
    if (m_completion) {
        // Moved out and cleared before the call, so a second completion cannot run it again and
        // the callable stays alive while it runs.
        Completion completion = std::move(m_completion);
        m_completion = nullptr;
        completion(*this);
    }
}

std::string LandscapeAsyncDataRequest::Describe() const
{
    RefString text;
    m_centre.ToString(text);
    return std::string("LandscapeAsyncDataRequest: ") + text.CStr() + "\n";
}
