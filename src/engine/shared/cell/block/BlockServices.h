// What the resident landblocks and their scenery placement reach outside the static world
// data, each through one narrow interface with a default over the real services:
//   - BlockObjectSource: the database objects of a block (LandBlockData, LBI, SceneData) and
//     the cached creation type of a description DataID;
//   - BlockEntityHost: creating, finding, placing and destroying entities, and their physics
//     bounds (the entity factory and the entity access functions);
//   - BlockCollisionHolder: the per-block collision holder of the physics side (add and remove
//     surface collision objects, publish, pending-work count);
//   - BlockContentsService: what the block state service holds at a block;
//   - StaticEntityFilter, BlockEntitiesSink, BlockEndpointSink: the game's filter of static
//     entities, the world manager's receiver of rebuilt block entities, and the message sink's
//     endpoint registration.
// Each is installed process-wide by start-up (or by a test) and cleared by the same owner;
// absent ones take the documented "missing" path. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "platform/base/Result.h"

class BlockEntities;
class CellCollisionHost;
class EntityCreationInfo;
class EntityDesc;
class LandBlock;
class LandBlockData;
class LBI;
class PropertyCollection;
class SceneData;
class WorldEntity;
struct ResolvedPosition;
struct SurfaceMesh;

class BlockObjectSource {
public:
    virtual ~BlockObjectSource() = default;
    // A new reference, or null when missing.
    virtual LandBlockData* GetLandBlockData(const CellLocation& location);
    virtual LBI* GetLBI(DID did);
    virtual SceneData* GetSceneData(DID did);
    virtual std::uint32_t GetCreationType(DID did);
    // The impassable cube's description (mapped key 0x41 of map 15); invalid when none.
    virtual DID GetImpassableCubeDataID();
};
void SetBlockObjectSource(BlockObjectSource* source);
BlockObjectSource& GetBlockObjectSource();

class BlockEntityHost {
public:
    virtual ~BlockEntityHost() = default;
    // Construction mode 1; null when no entity results.
    virtual WorldEntity* CreateEntity(EntityCreationInfo* info);
    virtual WorldEntity* FindEntity(InstanceID id);
    virtual void DestroyEntity(WorldEntity* entity, std::int32_t reason);
    // SetEntityPosition in mode 0: 0 placed, non-zero refused.
    virtual std::uint32_t PlaceEntity(WorldEntity* entity, const ResolvedPosition& position);
    virtual Position GetEntityPosition(WorldEntity* entity);
    // Minimum x, y, z then maximum x, y, z; false without physics bounds.
    virtual bool GetPhysicsBounds(WorldEntity* entity, float (&box)[6]);
    virtual RefString Describe(WorldEntity* entity);
    // Enumeration properties of an entity (EntityProperties::Inq and SetEnum).
    virtual bool GetEnumProperty(WorldEntity* entity, std::uint32_t id, std::uint32_t& out);
    virtual bool SetEnumProperty(WorldEntity* entity, std::uint32_t id, std::uint32_t value);
    // The entities whose origin is the block (the block state service).
    virtual void GetEntitiesInBlock(const CellLocation& block, std::vector<WorldEntity*>& out);
};
void SetBlockEntityHost(BlockEntityHost* host);
BlockEntityHost& GetBlockEntityHost();

// The physics side's collision holder of one fully loaded block (reference counted by the
// landblock) and the surface collision objects made from the block's meshes.
class BlockCollisionHolder {
public:
    virtual ~BlockCollisionHolder() = default;
    // A collision object of one surface (0 primary, 1 secondary); an opaque handle, 0 when none.
    virtual std::uintptr_t CreateSurfaceCollision(LandBlockData& data, const SurfaceMesh& mesh,
                                                  std::uint32_t surface) = 0;
    virtual void DestroySurfaceCollision(std::uintptr_t object) = 0;
    virtual void Add(std::uintptr_t object) = 0;
    virtual void Remove(std::uintptr_t object) = 0;
    virtual void NoteChanged() = 0;
    virtual void PublishNewObjects() = 0;
    virtual std::uint32_t GetPendingWorkCount() const = 0;
    // The host the block's environment cells attach their structures to.
    virtual CellCollisionHost& GetCellHost() = 0;
    // Every cell of a full load has attached its structure: what stands in the block can settle
    // into the cells it now has.
    virtual void CellsBuilt() {}
};
class BlockCollisionFactory {
public:
    virtual ~BlockCollisionFactory() = default;
    virtual BlockCollisionHolder* CreateHolder(const CellLocation& location) = 0;
    virtual void ReleaseHolder(BlockCollisionHolder* holder) = 0;
};
// Without a factory, full loads run without collision objects.
void SetBlockCollisionFactory(BlockCollisionFactory* factory);
BlockCollisionFactory* GetBlockCollisionFactory();

class BlockContentsService {
public:
    virtual ~BlockContentsService() = default;
    // Fills out with what the service holds at the block; false when it reports nothing.
    virtual bool CollectAt(const CellLocation& block, std::vector<WorldEntity*>& out) = 0;
    virtual void ListNewEntities(const CellLocation& block, std::vector<WorldEntity*>& out) = 0;
};
// Defaults to the entity block state service.
void SetBlockContentsService(BlockContentsService* service);
BlockContentsService& GetBlockContentsService();
// The built-in service over the entity block state service.
BlockContentsService& GetBuiltInBlockContentsService();

class StaticEntityFilter {
public:
    virtual ~StaticEntityFilter() = default;
    virtual bool Accepts(const EntityDesc& desc, const PropertyCollection* overrideProperties) = 0;
};
// The filter set here, else the cell object filter filed under CLSID_CellObjectFilterService
// (asked by the entity's creation type and definition), else null: every entity is accepted.
void SetStaticEntityFilter(StaticEntityFilter* filter);
StaticEntityFilter* GetStaticEntityFilter();
// The built-in filter that asks the filed cell object filter (what GetStaticEntityFilter answers
// while one is filed and none is set).
StaticEntityFilter& GetFiledStaticEntityFilter();

class BlockEntitiesSink {
public:
    virtual ~BlockEntitiesSink() = default;
    virtual void Receive(const Position& block, BlockEntities& entities) = 0;
};
void SetBlockEntitiesSink(BlockEntitiesSink* sink);
BlockEntitiesSink* GetBlockEntitiesSink();

class BlockEndpointSink {
public:
    virtual ~BlockEndpointSink() = default;
    virtual HRESULT RegisterEndpoint(LandBlock& block) = 0;
    virtual HRESULT RemoveEndpoint(LandBlock& block) = 0;
};
void SetBlockEndpointSink(BlockEndpointSink* sink);
BlockEndpointSink* GetBlockEndpointSink();

// Diagnostic texts of the block code: built in full and dropped (the data-warning hook does
// nothing in this client); tests may install a hook to read them.
using BlockWarningHook = void (*)(const RefString& text);
void SetBlockWarningHook(BlockWarningHook hook);
void BlockWarning(const RefString& text);
