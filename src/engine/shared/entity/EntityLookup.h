// How code everywhere finds entities and decides whether one may be used ("live").
//
// GetEntityByInstanceID reaches the factory service {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}
// once and keeps its pointer without a reference (the service registry keeps the factory
// alive; the factory forgets itself here when it goes). The local player's InstanceID is one
// process-wide store, written only by SetLocalPlayerID. A live entity: it exists, state flag
// 0x40 is clear or 0x08 is set, its InstanceID is not of kind 0x81, and it has its game
// component (type 18).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/object/Interface.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/InstanceID.h"

class DBObject;
class WorldEntity;
class WorldEntityFactory;

WorldEntity* GetEntityByInstanceID(InstanceID id);
// The factory service (kept without a reference; null when none is registered).
WorldEntityFactory* GetEntityFactory();
// Drops the kept factory pointer when it names factory (called by the factory's destructor).
void ForgetEntityFactory(WorldEntityFactory* factory);

// --- Local player ---------------------------------------------------------------------------
void SetLocalPlayerID(InstanceID id);
void GetLocalPlayerID(InstanceID& out);
bool IsLocalPlayer(const WorldEntity* entity);
bool IsKind2Entity(const WorldEntity* entity);
WorldEntity* GetLocalPlayerEntity();

// --- Liveness -------------------------------------------------------------------------------
bool IsLiveEntity(const WorldEntity* entity);
WorldEntity* GetLiveEntityByInstanceID(InstanceID id);

// --- The entity service ----------------------------------------------------------------------
// The entity creation, removal and linked-id operations reached on the object registered under
// the factory's service id (the client's factory implements them). The removal message 0xA4
// reaches it through the message form of RemoveEntity, which resolves its recipient here.
class EntityService : public IEntityService {
public:
    virtual HRESULT CreateEntity(DBObject* description, std::uint32_t flags, WorldEntity** out) = 0;
    // Destroys the entity (flag 0x200 set while it goes, out of the service's tables and its
    // components); S_OK.
    virtual HRESULT RemoveEntity(WorldEntity* entity, std::uint32_t flags) = 0;
    virtual bool GetLinkedInstanceIDs(InstanceID id, Buffer<InstanceID>& out) = 0;

    // The recipient's own entity, else the entity of its InstanceID; a recipient naming no
    // entity removes nothing. S_OK in every case.
    HRESULT RemoveEntity(IWorldEntity* entity, std::uint32_t argument) final;

protected:
    ~EntityService() override = default;
};
// The object registered under the factory's service id, when it is an entity service.
InterfaceHolder<EntityService> GetEntityService();

// The script handle of an entity's game component; installed by the game component's unit
// (until then every entity answers -1).
using EntityScriptHandleReader = std::int32_t (*)(WorldEntity* entity);
void SetEntityScriptHandleReader(EntityScriptHandleReader reader);
bool HasEntityScriptHandleReader() noexcept;
std::int32_t GetEntityScriptHandle(WorldEntity* entity);
std::int32_t GetScriptHandleOfInstanceID(InstanceID id);

// Posts the entity-removal message for an entity; installed by the unit that owns the
// message (until then nothing is posted). RequestEntityRemoval answers false only for null.
using EntityRemovalPoster = void (*)(InstanceID id);
void SetEntityRemovalPoster(EntityRemovalPoster poster);
bool HasEntityRemovalPoster() noexcept;
bool RequestEntityRemoval(WorldEntity* entity);

// A new entity from a data-type-69 description through the entity service; its script handle,
// or -1 (a created entity without a script handle is asked to go at once).
std::int32_t CreateEntityFromDescription(DBObject* description);
bool GetLinkedInstanceIDs(InstanceID id, Buffer<InstanceID>& out);

// --- Small functions over geometry ------------------------------------------------------------
class Position;
class Archive;

// The ground snapper of entity physics: 1 snapped, 0 not snapped, 255 query failure.
class GroundSnapper {
public:
    virtual ~GroundSnapper() = default;
    virtual std::uint8_t SnapToGround(Position& position, float depth, std::uint32_t flags) = 0;
};
// Clamps the depth to [0, 50] and forwards everything to the snapper.
std::uint8_t SnapToGroundClamped(GroundSnapper& snapper, Position& position, float depth, std::uint32_t flags);

// Element of the client components' arrays of DID pairs: both words invalid.
struct DIDPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};
// A record of one 32-bit word and its stored form.
struct WordRecord {
    std::uint32_t word = 0;
    void Serialize(Archive& archive);
};

// -(a x + b y + d) / c when |c| > 0.0002, else the largest float.
float PlaneHeightAt(const float plane[4], float x, float y);
float CeilFloat(float value);

// Tests only: forgets the kept factory and the local player.
void ResetEntityLookupForTesting();
