// WorldDataCache: what block loading needs of the data cache — whether it loads
// synchronously, submitting and cancelling a landscape request, adding a further set of ids to
// a request, the per-block data ids and the preparation and finishing steps of an arrived
// LandBlockData. The program answers it over the client data-file cache; tests over doubles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"

class LandscapeAsyncDataRequest;

// Receives (a, b) progress pairs of a request.
class LoadProgressSink {
public:
    virtual ~LoadProgressSink() = default;
    virtual void NotifyProgress(std::uint32_t a, std::uint32_t b) = 0;
};

class WorldDataCache {
public:
    virtual ~WorldDataCache() = default;
    virtual bool IsSynchronous() = 0;
    // The cache calls the request's CollectDataIDs now and its OnDataLoaded and OnComplete
    // later, on the main thread.
    virtual void Submit(LandscapeAsyncDataRequest& request, LoadProgressSink* sink, const char* name) = 0;
    // A cancelled request is never completed.
    virtual void Cancel(LandscapeAsyncDataRequest& request) = 0;
    virtual void AddSet(LandscapeAsyncDataRequest& request, const std::vector<DataID>& ids) = 0;
    // The block's object of a per-block data type; false when the block has none.
    virtual bool MakeBlockDataID(std::uint32_t dataType, const CellLocation& block, DID& out) = 0;
    // Lets the arrived LandBlockData of a block prepare itself and collect the ids it needs.
    virtual void PrepareBlock(const CellLocation& block, std::vector<DataID>& dependencies) = 0;
    virtual void FinishBlock(const CellLocation& block) = 0;
};

// The process's cache port (not owned; null until the program installs one).
void SetWorldDataCache(WorldDataCache* cache);
WorldDataCache* GetWorldDataCache();
