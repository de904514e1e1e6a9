/*
 * Gives the camera a real entity to collide and move with. Creation returns an instance id, which
 * the other calls take; 0 stands for no entity. No entity pointer is kept between calls: each one
 * looks the id up again, so an entity that has gone in the meantime leads to false or to no
 * action.
 */
#include "engine/client/reziruza/camera/CameraEntityPlacement.h"

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Marks the entity as the camera's own (bool property 184).
constexpr PropertyID kCameraEntityFlag = 184;
// The render component flag the camera entity carries.
constexpr std::uint32_t kCameraEntityRenderFlag = 0x10000;
// The reason the entity factory's observers hear when the camera entity goes.
constexpr std::int32_t kDestroyImmediately = 1;

// Prefers an instance from the service registry and falls back to a plain new when there is no
// registry or it cannot supply one. Either way the caller gets an object it must release.
EntityCreationInfo* NewCreationInfo()
{
    void* object = nullptr;
    if (ServiceRegistry* registry = ServiceRegistry::Get();
        registry != nullptr &&
        registry->CreateInstance(EntityCreationInfo::ClassId, EntityCreationInfo::InterfaceId, nullptr, &object) >= 0 &&
        object != nullptr)
        return static_cast<EntityCreationInfo*>(object);
    return new EntityCreationInfo();
}

class EntityCameraPlacement final : public CameraPlacementWorld {
public:
    CameraInstanceID CreateCameraEntity(DID description) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        if (factory == nullptr || description == InvalidDID) return 0;
        EntityCreationInfo* info = NewCreationInfo();
        info->MarkKind81();
        info->dataID = description;
        WorldEntity* entity = nullptr;
        const HRESULT result = factory->CreateFromCreationInfo(info, &entity, 1);
        // Released before the result is tested, so the success and failure paths both give the
        // creation info back.
        info->Release();
        if (FAILED(result) || entity == nullptr) return 0;
        // The camera's own entity is never drawn as part of the scene.
        SetEntityRenderFlag(entity, kCameraEntityRenderFlag, true);
        PropertyValue flag(kCameraEntityFlag);
        // The property is written only if the value accepted the bool; the entity's id is returned
        // either way.
        if (flag.SetBool(true)) EntityProperties::Set(entity, flag);
        return entity->instanceID;
    }
    bool FindCameraEntity(CameraInstanceID id) override { return Find(id) != nullptr; }
    void DestroyCameraEntity(CameraInstanceID id) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        // An id that no longer resolves, or a missing factory, makes this a no-op.
        if (WorldEntity* entity = Find(id); factory != nullptr && entity != nullptr)
            factory->Destroy(entity, kDestroyImmediately);
    }
    // Writes hit and distance only when something is struck; on false the caller's values are
    // untouched.
    bool QuerySegment(CameraInstanceID id, const Position& start, const Position& end, Position& hit,
                      float& distance) override
    {
        WorldEntity* entity = Find(id);
        if (entity == nullptr) return false;
        RaycastHit nearest;
        if (!CastNearestHit(start, end, GetEntityIgnoreFilter(entity), nearest)) return false;
        hit = nearest.hitPosition;
        distance = nearest.distance;
        return true;
    }
    bool MoveCamera(CameraInstanceID id, const Position& start, const Vec3& displacement, Position& out) override
    {
        WorldEntity* entity = Find(id);
        PhysicsComponent* physics = GetPhysicsComponent(entity);
        if (physics == nullptr) return false;
        // Placed as given: no checks, no search for a free spot, dependents kept.
        ResolvedPosition place(start);
        // Clears the two adjusting bits and sets the two others, leaving the rest of the default
        // flags as the constructor made them.
        place.flags =
            (place.flags & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot)) | kPlaceSkipCheck | kPlaceKeepDependents;
        // The entity is put back at start on every call, so moves do not add up. With start at x =
        // 10 and a displacement of 3, the move aims for x = 13 even if the previous call ended at
        // x = 12.
        physics->SetEntityPosition(place, 0);
        physics->StartMove();
        MoveRequest request;
        request.displacement = displacement;
        MoveResult result;
        const double now = CameraNow();
        // PerformMove fills the result that FinishMove then takes, so the order is fixed.
        physics->PerformMove(request, result);
        physics->FinishMove(result, now);
        // Read only after the move is finished, and taken from the component because the entity
        // may end somewhere other than start plus displacement.
        out = physics->currentPosition;
        return true;
    }

private:
    // Id 0 is what a failed creation returns, so it gives null without a lookup.
    static WorldEntity* Find(CameraInstanceID id) { return id != 0 ? GetEntityByInstanceID(id) : nullptr; }
};

} // namespace

std::unique_ptr<CameraPlacementWorld> MakeEntityCameraPlacement()
{
    return std::make_unique<EntityCameraPlacement>();
}
