#include "engine/client/reziruza/worldrender/PrecipitationWorldServices.h"

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/client/render/particle/EmitterInstance.h"
#include "engine/client/reziruza/worldrender/PrecipitationProbeFilter.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"

namespace {

// The field textures are of data type 54 behind DID map 15.
constexpr std::uint32_t kPrecipitationTextureMap = 15;
constexpr std::uint32_t kPrecipitationTextureType = 54;

PhysicsQueryService* FindQueryService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* found = nullptr;
    if (registry == nullptr ||
        registry->LookupInterface(PhysicsQueryService::ClassId, PhysicsQueryService::InterfaceId, &found) < 0 ||
        found == nullptr)
        return nullptr;
    auto* service = static_cast<PhysicsQueryService*>(found);
    service->Release(); // the registry keeps it
    return service;
}

} // namespace

EnginePrecipitationWorld::~EnginePrecipitationWorld()
{
    if (m_filter != nullptr) m_filter->Release();
    for (DBObject* texture : m_textures)
        texture->Release();
}

bool EnginePrecipitationWorld::Probe(const Position& start, const Vec3& direction, float length, bool& hit,
                                     Position& point)
{
    hit = false;
    point = start;
    PhysicsQueryService* service = FindQueryService();
    if (service == nullptr) return false;
    if (m_filter == nullptr) m_filter = new PrecipitationProbeFilter();
    PhysicsQuery query;
    query.SetStart(start);
    query.SetFilter(m_filter);
    query.SetLocalRay(Ray({0.0f, 0.0f, 0.0f}, {-direction.x, -direction.y, -direction.z}, length));
    auto* result = new PhysicsQueryResult();
    service->Raycast(query, result);
    if (result->hasHit != 0) {
        hit = true;
        point = result->hit.hitPosition;
    }
    result->Release();
    return true;
}

bool EnginePrecipitationWorld::FindWater(const Position& at, float& height)
{
    if (m_landscape == nullptr || !at.IsLocationValid()) return false;
    Vec3 normal;
    float distance = 0.0f;
    if (!m_landscape->FindWaterBelow(at.frame.origin.z, normal, distance)) return false;
    height = at.frame.origin.z - distance;
    return true;
}

Vec3 EnginePrecipitationWorld::GetWind(double)
{
    Vec3 wind;
    GetWorldWind(wind);
    return wind;
}

double EnginePrecipitationWorld::GetFrameTime()
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

bool EnginePrecipitationWorld::LoadTexture(std::uint32_t key)
{
    DID id = InvalidDID;
    if (!TryLookupMappedDID(kPrecipitationTextureMap, key, id) || id == InvalidDID) return false;
    DBObject* texture = GetDBObject(id, kPrecipitationTextureType);
    if (texture == nullptr) return false;
    m_textures.push_back(texture);
    return true;
}
