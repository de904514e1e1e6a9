/*
 * Loads single land blocks on request and reports each outcome to a listener. Start queues a
 * PendingBlock in g_pending, the cache completes it, and Finish turns the loaded data into a land
 * block. Finished entries stay in the list until the next Start or the shutdown.
 */
#include "engine/client/reziruza/SingleBlockRequests.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/reziruza/BlockNeighbourhood.h"
#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"

namespace {

constexpr std::uint32_t kHeld = 0, kCancelled = 1, kNotResident = 2;

struct PendingBlock {
    std::unique_ptr<LandscapeAsyncDataRequest> request;
    // Not owned; it may be null, in which case the block is still created but nobody is told.
    LandBlockRequestListener* listener = nullptr;
    CellLocation block;
    bool finished = false;
};

std::vector<std::unique_ptr<PendingBlock>> g_pending;

// A failed request, a missing manager or a null block all end as kNotResident.
void Finish(PendingBlock& pending)
{
    pending.finished = true;
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    ClientLandBlock* block = nullptr;
    if (manager != nullptr && !pending.request->IsFailed())
        block = manager->GetOrCreateLandBlock(pending.request->GetContext());
    if (pending.listener != nullptr)
        pending.listener->OnLandBlockResult(block != nullptr ? kHeld : kNotResident, pending.block, block);
}

// Completed requests are dropped here, never inside their own completion.
void DropFinished()
{
    g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(),
                                   [](const std::unique_ptr<PendingBlock>& p) { return p->finished; }),
                    g_pending.end());
}

void Start(const Position& position, LandBlockRequestListener* listener)
{
    DropFinished();
    const CellLocation block = BlockLocationOf(position);
    WorldDataCache* cache = GetWorldDataCache();
    if (cache == nullptr) {
        if (listener != nullptr) listener->OnLandBlockResult(kCancelled, block, nullptr);
        return;
    }
    auto pending = std::make_unique<PendingBlock>();
    pending->request =
        std::make_unique<LandscapeAsyncDataRequest>(*cache, std::vector<CellLocation>{}, block, position);
    pending->listener = listener;
    pending->block = block;
    // Stays valid while g_pending grows, because the vector moves the owning pointers and not the
    // objects.
    PendingBlock* raw = pending.get();
    g_pending.push_back(std::move(pending));
    // With a synchronous cache the listener is called before Start returns.
    if (cache->IsSynchronous()) {
        Finish(*raw);
        return;
    }
    // Set before Submit, so the completion is in place whenever the request ends.
    raw->request->SetCompletion([raw](LandscapeAsyncDataRequest&) { Finish(*raw); });
    cache->Submit(*raw->request, nullptr, "ClientLandBlockManager");
}

} // namespace

void InstallSingleBlockRequests()
{
    SetLandBlockRequestStarter(&Start);
}

void ShutdownSingleBlockRequests()
{
    // Removed first so that listeners told of the cancellation cannot start new requests through
    // it; the swap below likewise keeps the loop off the shared list.
    SetLandBlockRequestStarter(nullptr);
    std::vector<std::unique_ptr<PendingBlock>> pending;
    pending.swap(g_pending);
    WorldDataCache* cache = GetWorldDataCache();
    for (auto& p : pending) {
        if (p->finished) continue;
        p->request->OnCancelled();
        if (cache != nullptr && !cache->IsSynchronous()) cache->Cancel(*p->request);
        if (p->listener != nullptr) p->listener->OnLandBlockResult(kCancelled, p->block, nullptr);
    }
}

// Finished entries may still be in the list, so they are left out of the count.
std::size_t CountSingleBlockRequests()
{
    return static_cast<std::size_t>(
        std::count_if(g_pending.begin(), g_pending.end(), [](const auto& p) { return !p->finished; }));
}
