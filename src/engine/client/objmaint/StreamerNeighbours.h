// What the static object streamer and its landblock object sets use of their neighbours:
// the landblock data and its prefetch, placement conditions, the scene objects of decal
// volumes and light sources, the entity service and the render options. The program
// implements it over the real services; tests use a fake.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class LandblockPrefetchRequest;
class WorldEntity;
struct PlacedObjectEntry;

// What a placed object is, wherever it is described.
struct PlacedObjectFields {
    std::int32_t kind = 7; // 2 decal volume, 9 light source, anything else an entity
    std::uint32_t extra = 0;
    std::uint32_t description = 0;
    InstanceID id = kInvalidEntityInstanceID;
    InstanceID linkedId = kInvalidEntityInstanceID;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Position position;
    // The enumerations of PropertyID 1230 (the placement condition); empty when absent, which
    // always holds.
    std::vector<std::uint32_t> condition;
};

// One placed object as the landblock's data describes it.
struct LandblockPlacement : PlacedObjectFields {
    // PropertyID 828 of the data, -1 when absent; the Range of the light source it names, -1
    // when none.
    float propertyRange = -1.0f;
    float lightRange = -1.0f;
    // Decal and light elements: inside a cell rather than outdoors.
    bool inside = false;
};

// A landblock's object list and placement source, read once its data has arrived.
struct LandblockObjects {
    bool usesNearStreaming = false;
    std::vector<LandblockPlacement> placements;
    // Elements of the decal and light list (kinds 2 and 9; other kinds are ignored).
    std::vector<LandblockPlacement> decalsAndLights;
};

class StreamerWorld {
public:
    // --- Landblock data -------------------------------------------------------------------
    virtual bool MakeCellDataID(std::uint32_t dataType, const CellLocation& block, std::uint32_t& out) = 0;
    // Hands the request to the database prefetcher; OnPrefetchComplete follows.
    virtual void SubmitPrefetch(LandblockPrefetchRequest* request) = 0;
    virtual void ReadLandblockObjects(const CellLocation& block, LandblockObjects& out) = 0;
    virtual void HoldData(std::uint32_t dataId) = 0;
    virtual void ReleaseData(std::uint32_t dataId) = 0;
    // The placement condition holds at the location in the current world state.
    virtual bool ConditionHolds(const PlacedObjectFields& object, const CellLocation& where) = 0;

    // --- Scene objects --------------------------------------------------------------------
    // A decal volume (kind 2) or light source (kind 9) registered with the world scene; a
    // handle, 0 when it could not be made.
    virtual std::uint64_t CreateSceneObject(const PlacedObjectEntry& entry) = 0;
    virtual void RemoveSceneObject(std::int32_t kind, std::uint64_t handle) = 0;
    virtual void ShowSceneObjectAgain(std::int32_t kind, std::uint64_t handle) = 0;

    // --- Entities -------------------------------------------------------------------------
    // Starts an asynchronous creation; its handle (answered through OnEntityCreated).
    virtual std::uint32_t CreateEntityAsync(const PlacedObjectEntry& entry) = 0;
    virtual void CancelEntityCreation(std::uint32_t handle) = 0;
    virtual WorldEntity* FindEntity(InstanceID id) = 0;
    // SetEntityPosition with flag bits 0 and 2 cleared and bit 1 set, mode 0.
    virtual void PlaceEntity(WorldEntity* entity, const Position& position) = 0;
    // Marks 0x200, resets physics to rest and asks the entity service to destroy it.
    virtual void RemoveEntity(WorldEntity* entity) = 0;
    virtual bool IsShownInCurrentView(WorldEntity* entity) = 0;
    virtual bool HasFadeMark(WorldEntity* entity) = 0;
    virtual bool IsFadeInProgress(WorldEntity* entity) = 0;
    virtual void SetFadeMark(WorldEntity* entity, bool marked) = 0;

    // --- Render options -------------------------------------------------------------------
    // The option's current value text ("" when unknown).
    virtual const char* GetRenderOption(const char* name) = 0;

protected:
    ~StreamerWorld() = default;
};
