/*
 * Finds entities by InstanceID through a factory pointer resolved on demand, and builds the local
 * player, liveness and script handle queries on that lookup. Creation, removal by recipient and
 * linked ids go through the entity service, which is registered under the same class id as the
 * factory. The script handle reader and the removal poster are hooks other units install; until
 * then handles read as -1 and removal requests post nothing. All of this state is process-wide and
 * has no locking.
 */
#include "engine/shared/entity/EntityLookup.h"

#include <cfloat>
#include <cmath>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace entity_lookup_detail {

WorldEntityFactory* g_factory = nullptr;
InstanceID g_localPlayer = kInvalidEntityInstanceID;
EntityScriptHandleReader g_scriptHandleReader = nullptr;
EntityRemovalPoster g_removalPoster = nullptr;
std::uint64_t g_clientCounter = 0;

// Resolves the service on first use and then answers from the kept pointer. A failed attempt is
// not remembered, so a call made before the service is registered returns null and a later one
// tries again.
WorldEntityFactory* Factory()
{
    if (g_factory != nullptr) return g_factory;
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, WorldEntityFactory::ClassId);
    if (!service) return nullptr;
    void* raw = nullptr;
    if (service->QueryInterface(WorldEntityFactory::InterfaceId, &raw) < 0 || raw == nullptr) return nullptr;
    g_factory = static_cast<WorldEntityFactory*>(raw);
    // Kept without a reference: the registry keeps the factory alive.
    g_factory->Release();
    return g_factory;
}

} // namespace entity_lookup_detail

using namespace entity_lookup_detail;

InstanceID AllocateClientInstanceID()
{
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 48;
    // Staying below 1 << 48 keeps the counter out of bits 48 and up when it is combined with the
    // template. Once the range is used up, each call answers the invalid id instead of starting
    // over and repeating ids.
    if (g_clientCounter >= kLimit) return kInvalidEntityInstanceID;
    return kClientInstanceIDTemplate | g_clientCounter++;
}

void ResetClientInstanceIDCounterForTesting(std::uint64_t value)
{
    g_clientCounter = value;
}

WorldEntityFactory* GetEntityFactory()
{
    return Factory();
}

WorldEntity* GetEntityByInstanceID(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return nullptr;
    WorldEntityFactory* factory = Factory();
    return factory != nullptr ? factory->Find(id) : nullptr;
}

void ForgetEntityFactory(WorldEntityFactory* factory)
{
    // The comparison keeps a factory that is going away from clearing the pointer to a different
    // one kept here.
    if (g_factory == factory) g_factory = nullptr;
}

void SetLocalPlayerID(InstanceID id)
{
    g_localPlayer = id;
}

void GetLocalPlayerID(InstanceID& out)
{
    out = g_localPlayer;
}

bool IsLocalPlayer(const WorldEntity* entity)
{
    return entity != nullptr && entity->instanceID == g_localPlayer;
}

bool IsKind2Entity(const WorldEntity* entity)
{
    return entity != nullptr && IsKind2InstanceID(entity->instanceID);
}

WorldEntity* GetLocalPlayerEntity()
{
    if (g_localPlayer == kInvalidEntityInstanceID) return nullptr;
    return GetEntityByInstanceID(g_localPlayer);
}

bool IsLiveEntity(const WorldEntity* entity)
{
    if (entity == nullptr) return false;
    if (entity->IsEntityUnavailable()) return false;
    if (IsKind81InstanceID(entity->instanceID)) return false;
    // The slot is tested last, so an entity whose game component is not attached yet, or is
    // already gone, does not count as live.
    return entity->components[kComponentGame] != nullptr;
}

WorldEntity* GetLiveEntityByInstanceID(InstanceID id)
{
    WorldEntity* entity = GetEntityByInstanceID(id);
    return IsLiveEntity(entity) ? entity : nullptr;
}

void SetEntityScriptHandleReader(EntityScriptHandleReader reader)
{
    g_scriptHandleReader = reader;
}
bool HasEntityScriptHandleReader() noexcept { return g_scriptHandleReader != nullptr; }

std::int32_t GetEntityScriptHandle(WorldEntity* entity)
{
    if (entity == nullptr || g_scriptHandleReader == nullptr) return -1;
    return g_scriptHandleReader(entity);
}

std::int32_t GetScriptHandleOfInstanceID(InstanceID id)
{
    return GetEntityScriptHandle(GetEntityByInstanceID(id));
}

void SetEntityRemovalPoster(EntityRemovalPoster poster)
{
    g_removalPoster = poster;
}
bool HasEntityRemovalPoster() noexcept { return g_removalPoster != nullptr; }

bool RequestEntityRemoval(WorldEntity* entity)
{
    if (entity == nullptr) return false;
    // The poster receives the id, not the pointer, so the request itself does not depend on the
    // entity staying in memory. The answer is true even when no poster is installed.
    if (g_removalPoster != nullptr) g_removalPoster(entity->instanceID);
    return true;
}

InterfaceHolder<EntityService> GetEntityService()
{
    InterfaceHolder<EntityService> result;
    GetServiceByGuid(result, WorldEntityFactory::ClassId);
    return result;
}

HRESULT EntityService::RemoveEntity(IWorldEntity* recipient, std::uint32_t argument)
{
    if (recipient == nullptr) return S_OK;
    WorldEntity* entity = recipient->GetWorldEntity();
    if (entity == nullptr) entity = GetEntityByInstanceID(recipient->GetInstanceID());
    // The WorldEntity pointer selects the pure virtual overload, so the implementing service does
    // the removal; its result is not passed on.
    if (entity != nullptr) RemoveEntity(entity, argument);
    return S_OK;
}

std::int32_t CreateEntityFromDescription(DBObject* description)
{
    constexpr std::uint32_t kTemplateDataType = 69;
    if (description == nullptr) return -1;
    if (DataTypeRegistry::GetTypeOfDID(description->GetDID()) != kTemplateDataType) return -1;
    // This reference holds the description through the service call and is given back on the
    // single exit path below.
    description->AddRef();
    InterfaceHolder<EntityService> service = GetEntityService();
    WorldEntity* entity = nullptr;
    std::int32_t handle = -1;
    if (service && service->CreateEntity(description, 1, &entity) >= 0 && entity != nullptr) {
        handle = GetEntityScriptHandle(entity);
        // A caller could not address an entity that has no handle, so it is asked to go. With no
        // reader installed, this happens to each entity created here.
        if (handle == -1) RequestEntityRemoval(entity);
    }
    service.Reset();
    description->Release();
    return handle;
}

bool GetLinkedInstanceIDs(InstanceID id, Buffer<InstanceID>& out)
{
    InterfaceHolder<EntityService> service = GetEntityService();
    return service && service->GetLinkedInstanceIDs(id, out);
}

float PlaneHeightAt(const float plane[4], float x, float y)
{
    // Solves the plane equation for z: with plane {1, 0, 2, -10} and x = 4 the height is -(4 - 10)
    // / 2 = 3. A nearly vertical plane has no usable height, and dividing by its tiny third term
    // would give a huge one.
    if (std::fabs(plane[2]) > 0.0002f) return -(plane[0] * x + plane[1] * y + plane[3]) / plane[2];
    return FLT_MAX;
}

std::uint8_t SnapToGroundClamped(GroundSnapper& snapper, Position& position, float depth, std::uint32_t flags)
{
    // A depth of 80 is forwarded as 50 and a depth of -3 as 0.
    const float clamped = depth > 50.0f ? 50.0f : (depth < 0.0f ? 0.0f : depth);
    return snapper.SnapToGround(position, clamped, flags);
}

void WordRecord::Serialize(Archive& archive)
{
    archive.SerializeUInt32(word);
}

float CeilFloat(float value)
{
    return std::ceil(value);
}

// Clears both hooks as well, but leaves the client id counter running; that has its own reset
// function.
void ResetEntityLookupForTesting()
{
    g_factory = nullptr;
    g_localPlayer = kInvalidEntityInstanceID;
    g_scriptHandleReader = nullptr;
    g_removalPoster = nullptr;
}
