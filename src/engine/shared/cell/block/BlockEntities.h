// BlockEntities: the per-landblock builder of what a block's data places in the world —
// scenery from the scenes of the 17 by 17 terrain vertices, encounter scenes at the centres
// of the cells, the static entities of the block's LBI (as placement exclusions) and, on
// request, the dynamic entities among them.
//
// Placement is repeatable: every random decision is HashNoise of fixed keys of the block and
// vertex with a salt that advances in fixed steps, so two loads of one block give identical
// record lists (order, frames, scales) on every client. Scenes nest through data; a chain
// deeper than kMaxSceneNestingDepth fails as a missing scene does (that scene answers false
// and the pass goes on). A placement rule whose water stretch divides by a stored 0 does not
// place.
//
// Records come from two process-wide free lists of fixed-size records, and the footprint test
// shares one scratch list; both belong to the main thread and are not re-entrant.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/PlacementExclusion.h"

class LandBlockData;
class LandBlockMesh;
class LBI;
class ScenePlacementDesc;

struct BlockWorldObject {
    std::uint32_t kind = 0;
    InstanceID id = kInvalidEntityInstanceID;
    InstanceID secondID = kInvalidEntityInstanceID;
    DID dataID = InvalidDID;
    float extent[3] = {0.0f, 0.0f, 0.0f};
    Position position;
    std::uint32_t creationType = 0;
};

// One entity a vertex scene places on the ground (the landscape's ground cover): what it is,
// where it stands and how it is scaled.
struct BlockVertexPlacement {
    DID dataID = InvalidDID;
    Position position;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

inline constexpr std::uint32_t kTerrainSceneSalt = 598961u;          // 0x923B1
inline constexpr std::uint32_t kVertexSceneSalt = 0x876BE061u;       // 598961 squared
inline constexpr std::uint32_t kEncounterSceneSalt = 759283481u;     // 0x2D41BF19, also the variant step
inline constexpr std::uint32_t kSceneRuleSaltStep = 58737418u;       // 0x380430A
inline constexpr std::uint32_t kVertexKeyBase = 3495671u;            // 0x3556F7
inline constexpr std::uint32_t kVertexCount = 289;

class BlockEntities {
public:
    using CreationMap = std::unordered_map<InstanceID, EntityDesc>;

    BlockEntities();
    ~BlockEntities();
    BlockEntities(const BlockEntities&) = delete;
    BlockEntities& operator=(const BlockEntities&) = delete;

    // mesh: the landblock's own (kept, not owned), or null to make one here.
    bool Load(const Position& block, DID classDataID, LandBlockMesh* mesh);
    bool PlaceVertexScene(std::uint32_t vertexIndex, std::vector<Position>& out);
    // The same placement, keeping each entity's description and scale too.
    bool PlaceVertexScene(std::uint32_t vertexIndex, std::vector<BlockVertexPlacement>& out);
    bool CollectCreationInfos(CreationMap& out, bool collectOnly);
    bool CreateDynamicEntity(InstanceID id, const EntityDesc& desc);
    bool CollectWorldObjects(std::vector<BlockWorldObject>& out, bool includeDynamic) const;

    bool ComputeObjectPlacement(std::int32_t x, std::int32_t y, const ScenePlacementDesc& rule, Position& position,
                                const Vec3& scale, Vec3& outScale, std::uint32_t salt, bool ignoreSpacing);
    bool CheckFootprint(const ScenePlacementDesc& rule, const Position& position, const Vec3& outScale);
    bool IsBlocked(const Vec3& point, float margin, bool use3D, bool staticOnly) const;

    // Key A of the block: 1 for a varied LBI, else region + block x + block y + cell + 5.
    std::uint32_t GetVariationKey() const;

    CellLocation location;
    LandBlockData* landBlockData = nullptr;
    LBI* lbi = nullptr;
    LandBlockMesh* mesh = nullptr;
    bool ownsMesh = true;
    std::vector<PlacementExclusion*> staticExclusions;
    std::vector<PlacedSceneObject*> placedObjects;
    std::vector<PlacementExclusion*> dynamicExclusions;
    std::vector<PlacedSceneObject*> encounterObjects;
    CreationMap pendingCreations;
    std::vector<Position>* collectList = nullptr;
    std::vector<BlockVertexPlacement>* collectPlacements = nullptr;

private:
    bool PlaceVertexSceneCollecting(std::uint32_t vertexIndex);
    void CreateStaticEntities(DID classDataID);
    void AddStaticExclusion(const EntityDesc& desc, std::uint32_t creationType, DID classDataID);
    void PlaceTerrainScenes();
    void PlaceEncounterScenes();
    bool PlaceScene(std::uint32_t keyA, std::uint32_t keyB, DID scene, const Position& position, const Vec3& scale,
                    std::uint32_t& counter, std::uint32_t salt, bool collect, std::uint32_t listChoice,
                    bool vertexMode, bool ignoreSpacing, std::uint32_t depth);
    bool PlaceRule(std::uint32_t keyA, std::uint32_t keyB, const ScenePlacementDesc& rule, const Position& position,
                   const Vec3& scale, std::uint32_t salt, bool collect, std::uint32_t listChoice, bool vertexMode,
                   bool ignoreSpacing, std::uint32_t depth);
    bool PlaceSceneBody(std::uint32_t keyA, std::uint32_t keyB, DID scene, const Position& position,
                        const Vec3& scale, std::uint32_t& counter, std::uint32_t salt, bool collect,
                        std::uint32_t listChoice, bool vertexMode, bool ignoreSpacing, std::uint32_t depth);
    bool PlaceEntity(DID id, const Position& position, const Vec3& scale, bool collect, std::uint32_t listChoice);
    std::uint32_t PushPlacedObject(const Position& position, const ScenePlacementDesc* rule, const Vec3& scale,
                                   bool collect, std::uint32_t listChoice);
    float PrimaryHeightAt(std::uint32_t gx, std::uint32_t gy) const;
};

// The process-wide free lists and scratch list (tests only: frees everything they hold).
void ResetBlockPlacementScratchForTesting();
std::uint32_t GetFreePlacedObjectCountForTesting();
