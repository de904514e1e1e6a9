// A landblock world built in memory for the block tests: a flat LandBlockData with scenes set
// per vertex, SceneData objects by DID, and fakes of the entity host and the collision holder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/SceneDesc.h"

namespace blocktest {

// Gives the outside cell of a block. Locations that differ only in instance name separate copies
// of the same block.
inline CellLocation Block(std::int32_t region, std::uint8_t x, std::uint8_t y, std::uint16_t instance = 0)
{
    CellLocation l;
    l.region = region;
    l.blockX = x;
    l.blockY = y;
    l.cell = CellOutside;
    l.instance = instance;
    return l;
}

// A scene whose group 1 holds the given variants.
inline SceneData* MakeScene(std::vector<std::unique_ptr<SceneVariant>> variants)
{
    // The creation reference passes to the caller. Storing the scene in FakeSource::scenes hands
    // it on, since that destructor releases each entry.
    auto* scene = new SceneData();
    auto group = std::make_unique<SceneGroup>();
    group->groupId = 1;
    group->variants = std::move(variants);
    scene->groups.push_back(std::move(group));
    return scene;
}

inline std::unique_ptr<SceneVariant> ObjectVariant(DID did)
{
    auto v = std::make_unique<SceneVariant>();
    v->kind = SceneVariant::kObject;
    v->targetId = did;
    return v;
}

inline std::unique_ptr<SceneVariant> NestedVariant(DID did)
{
    auto v = std::make_unique<SceneVariant>();
    v->kind = SceneVariant::kNestedScene;
    v->targetId = did;
    return v;
}

inline std::unique_ptr<SceneVariant> RuleVariant(std::unique_ptr<ScenePlacementDesc> rule)
{
    auto v = std::make_unique<SceneVariant>();
    // The kind decides which field matters: placement here, targetId for objects and nested
    // scenes.
    v->kind = SceneVariant::kPlacement;
    v->placement = std::move(rule);
    return v;
}

// Answers from members that a test fills in before loading. Shared scenes and the LBI get an extra
// reference each time they are handed out, so a caller's release leaves the fake's copy alive.
class FakeSource final : public BlockObjectSource {
public:
    ~FakeSource() override
    {
        for (auto& [did, scene] : scenes)
            scene->Release();
    }
    LandBlockData* GetLandBlockData(const CellLocation& location) override
    {
        // Counted before the missing-data exit, so failed requests are included.
        ++dataLoads;
        if (missingData) return nullptr;
        // Builds a new object for each request, so a changed member takes effect at the next load.
        auto* data = new LandBlockData();
        data->location.CopyLocation(location);
        data->primaryHeights.samples.assign(kHeightGridSize, heightSample);
        data->vertexFlags.assign(kHeightGridSize, 0);
        data->terrainWords.assign(kTerrainGridSize, 0);
        data->scenes.assign(kTerrainGridSize, InvalidDID);
        // Keys index the array directly and must stay below kTerrainGridSize.
        for (const auto& [vertex, did] : vertexScenes)
            data->scenes[vertex] = did;
        // Marks these parts as already worked out, so that the values set here stand.
        data->scenesReady = true;
        data->waterReady = true;
        data->derivedReady = true;
        data->hasWater = false;
        data->encounterCount = 0;
        data->passable = passable;
        // GetLBI ignores its argument, so the value matters only in being valid exactly when an
        // LBI is set.
        data->lbiDataID = lbi != nullptr ? 0x2E000001 : InvalidDID;
        data->primaryMaxHeight = maxHeight;
        return data;
    }
    LBI* GetLBI(DID) override
    {
        if (lbi != nullptr) lbi->AddRef();
        return lbi;
    }
    SceneData* GetSceneData(DID did) override
    {
        auto it = scenes.find(did);
        if (it == scenes.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    std::uint32_t GetCreationType(DID did) override
    {
        auto it = creationTypes.find(did);
        // A DID without an entry gets type 3, so the scene tests need not register their tree.
        return it != creationTypes.end() ? it->second : 3;
    }
    DID GetImpassableCubeDataID() override { return cube; }

    std::map<DID, SceneData*> scenes;
    std::map<std::uint32_t, DID> vertexScenes;
    std::map<DID, std::uint32_t> creationTypes;
    std::uint16_t heightSample = 0;
    bool missingData = false;
    bool passable = true;
    float maxHeight = 0.0f;
    DID cube = InvalidDID;
    int dataLoads = 0;
    LBI* lbi = nullptr; // not owned
};

// Owns the entities it creates and keeps a record of requests for tests to read afterwards.
class FakeHost final : public BlockEntityHost {
public:
    WorldEntity* CreateEntity(EntityCreationInfo* info) override
    {
        // Recorded before refuseCreate is looked at, so a refused request still shows up in
        // created.
        created.push_back(info->dataID);
        createdKinds.push_back(info->kind);
        // Notes whether property 1150, the creation type, was among the initial properties; its
        // value is not kept.
        correctedType.push_back(info->initialProperties.Contains(1150));
        if (refuseCreate) return nullptr;
        auto entity = std::make_unique<WorldEntity>();
        entity->instanceID = 0x8100000000000000ull + entities.size() + 1;
        entities.push_back(std::move(entity));
        // Entities sit behind unique_ptr, so the returned pointer stays valid when the vector
        // grows, until DestroyEntity erases its entry.
        return entities.back().get();
    }
    WorldEntity* FindEntity(InstanceID id) override
    {
        for (auto& e : entities)
            if (e->instanceID == id) return e.get();
        return nullptr;
    }
    void DestroyEntity(WorldEntity* entity, std::int32_t reason) override
    {
        destroyed.push_back(reason);
        std::erase_if(entities, [entity](const auto& e) { return e.get() == entity; });
    }
    std::uint32_t PlaceEntity(WorldEntity*, const ResolvedPosition& position) override
    {
        // Placements that fail are recorded too, because placeResult only sets the returned code.
        placements.push_back(position);
        return placeResult;
    }
    // Echoes the latest placement whichever entity is asked about, so an entity appears exactly
    // where it was last put and no sliding is seen.
    Position GetEntityPosition(WorldEntity*) override { return placements.empty() ? Position() : placements.back().position; }
    bool GetPhysicsBounds(WorldEntity*, float (&box)[6]) override
    {
        if (!hasBounds) return false;
        for (int i = 0; i < 6; ++i)
            box[i] = bounds[i];
        return true;
    }
    RefString Describe(WorldEntity*) override { return RefString("entity"); }

    std::vector<std::unique_ptr<WorldEntity>> entities;
    std::vector<DID> created;
    std::vector<std::uint32_t> createdKinds;
    std::vector<bool> correctedType;
    std::vector<std::int32_t> destroyed;
    std::vector<ResolvedPosition> placements;
    bool refuseCreate = false;
    std::uint32_t placeResult = 0;
    bool hasBounds = true;
    float bounds[6] = {0, 0, 0, 160, 160, 100};
};

// One list serves the whole process and survives from test to test, so a test that counts warnings
// has to start from a cleared list.
inline std::vector<std::string>& Warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

inline void CaptureWarning(const RefString& text)
{
    // Stores a copy of the text, which can then be read after the hook has returned.
    Warnings().emplace_back(text.CStr());
}

} // namespace blocktest
