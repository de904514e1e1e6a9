// Test double of the static object streamer's neighbours: landblock objects by block,
// prefetches and entity creations answered on request, and scene objects by id.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "engine/shared/entity/WorldEntity.h"

namespace streamer_test {

// Stands in for everything the streamer calls through StreamerWorld, so a test can decide when
// asynchronous work finishes. Calls are recorded in public containers and counters, while
// prefetches and entity creations wait until the test calls CompletePrefetches or
// CompleteCreations, which call back into the streamer. The helpers build ids, blocks and
// positions from the same block coordinates in region 1, so they agree with each other. A block's
// objects must be stored in the objects map under Key(block) before the streamer reads them.
inline CellLocation StreamerBlock(int x, int y)
{
    CellLocation block;
    block.region = 1;
    block.blockX = static_cast<std::uint8_t>(x);
    block.blockY = static_cast<std::uint8_t>(y);
    block.cell = CellOutside;
    return block;
}

inline Position StreamerAt(int x, int y, float ox = 80.0f, float oy = 80.0f)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    p.frame.origin = Vec3(ox, oy, 0.0f);
    return p;
}

inline InstanceID PlacedId(int x, int y, std::uint32_t index)
{
    return MakePlacedObjectID(index, 1, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0);
}

// The id and the position name the same block. Placements of one block all stand at the default
// spot (80, 80), so only the index tells them apart.
inline LandblockPlacement StreamerPlacement(int x, int y, std::uint32_t index, float range)
{
    LandblockPlacement record;
    record.id = PlacedId(x, y, index);
    record.position = StreamerAt(x, y);
    record.propertyRange = range;
    return record;
}

class FakeStreamerWorld : public StreamerWorld {
public:
    bool MakeCellDataID(std::uint32_t type, const CellLocation& block, std::uint32_t& out) override
    {
        // Type 2 for block (3, 4) gives 0x02000304. The type sits in the top byte because
        // CompletePrefetches gets it back with id >> 24; the region is not encoded.
        out = (type << 24) | (std::uint32_t{block.blockX} << 8) | block.blockY;
        return true;
    }
    void SubmitPrefetch(LandblockPrefetchRequest* request) override { prefetches.push_back(request); }
    void ReadLandblockObjects(const CellLocation& block, LandblockObjects& out) override
    {
        // For a block without an entry, out stays as the caller passed it.
        const auto it = objects.find(Key(block));
        if (it != objects.end()) out = it->second;
    }
    // Holds and releases share one counter, whatever the id, so a balanced run ends at 0.
    void HoldData(std::uint32_t) override { ++held; }
    void ReleaseData(std::uint32_t) override { --held; }
    // Only an empty condition holds; any text at all makes the object fail.
    bool ConditionHolds(const PlacedObjectFields& object, const CellLocation&) override { return object.condition.empty(); }
    std::uint64_t CreateSceneObject(const PlacedObjectEntry& entry) override
    {
        sceneObjects.push_back(entry.id);
        // The handle is the list's new size, so handles start at 1. Removal does not shrink the
        // list, so no handle is given out twice.
        return sceneObjects.size();
    }
    void RemoveSceneObject(std::int32_t, std::uint64_t) override { ++sceneRemovals; }
    void ShowSceneObjectAgain(std::int32_t, std::uint64_t) override { ++shownAgain; }
    std::uint32_t CreateEntityAsync(const PlacedObjectEntry& entry) override
    {
        creations.emplace_back(nextHandle, entry.id);
        return nextHandle++;
    }
    // The cancellation is only noted. The entry stays in creations, so CompleteCreations still
    // delivers an entity for that handle.
    void CancelEntityCreation(std::uint32_t handle) override { cancelled.push_back(handle); }
    WorldEntity* FindEntity(InstanceID id) override
    {
        const auto it = entities.find(id);
        return it != entities.end() ? it->second.get() : nullptr;
    }
    void PlaceEntity(WorldEntity* entity, const Position&) override { placed.push_back(entity->instanceID); }
    void RemoveEntity(WorldEntity* entity) override
    {
        // Erasing destroys the entity, so its id is recorded first; the caller's pointer dangles
        // afterwards.
        removed.push_back(entity->instanceID);
        entities.erase(entity->instanceID);
    }
    // Being a key in onScreen is what counts; the mapped number is ignored.
    bool IsShownInCurrentView(WorldEntity* entity) override { return onScreen.count(entity->instanceID) != 0; }
    bool HasFadeMark(WorldEntity* entity) override { return fadeMarks[entity->instanceID]; }
    bool IsFadeInProgress(WorldEntity*) override { return false; }
    void SetFadeMark(WorldEntity* entity, bool marked) override { fadeMarks[entity->instanceID] = marked; }
    const char* GetRenderOption(const char* name) override
    {
        const auto it = options.find(name);
        return it != options.end() ? it->second.c_str() : "";
    }

    // Completes every pending prefetch.
    void CompletePrefetches(StaticObjectStreamer& streamer)
    {
        std::vector<LandblockPrefetchRequest*> requests;
        // Swapping empties the member first, so a request submitted from within OnPrefetchComplete
        // waits for the next call instead of growing the vector under the loop.
        requests.swap(prefetches);
        for (LandblockPrefetchRequest* request : requests) {
            std::vector<std::uint32_t> ids;
            request->CollectInitialDataIDs(*this, ids);
            for (const std::uint32_t id : ids) request->OnDataArrived(id >> 24, id, 1);
            streamer.OnPrefetchComplete(request);
        }
    }
    // Answers every entity creation with a new entity.
    void CompleteCreations(StaticObjectStreamer& streamer)
    {
        std::vector<std::pair<std::uint32_t, InstanceID>> pending;
        pending.swap(creations);
        for (const auto& [handle, id] : pending) {
            auto entity = std::make_unique<WorldEntity>();
            entity->instanceID = id;
            // The raw pointer is taken before the move empties the owner. The entity is in the map
            // before the callback, so FindEntity already finds it there; an older entity with the
            // same id is freed.
            WorldEntity* raw = entity.get();
            entities[id] = std::move(entity);
            streamer.OnEntityCreated(raw, handle);
        }
    }
    static std::uint32_t Key(const CellLocation& b) { return (std::uint32_t{b.blockX} << 8) | b.blockY; }

    std::map<std::uint32_t, LandblockObjects> objects;
    std::vector<LandblockPrefetchRequest*> prefetches;
    std::vector<std::pair<std::uint32_t, InstanceID>> creations;
    std::map<InstanceID, std::unique_ptr<WorldEntity>> entities;
    std::map<InstanceID, bool> fadeMarks;
    std::map<InstanceID, int> onScreen;
    std::map<std::string, std::string> options;
    std::vector<InstanceID> sceneObjects, placed, removed;
    std::vector<std::uint32_t> cancelled;
    std::uint32_t nextHandle = 1;
    int held = 0;
    int sceneRemovals = 0;
    int shownAgain = 0;
};

} // namespace streamer_test

