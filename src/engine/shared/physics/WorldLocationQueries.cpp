/*
 * Answers questions about a world position: the terrain surface there, the mesh triangle it falls
 * on, whether a probe finds water or an object below it, and the state of its land block. Each
 * query rejects an invalid location first. Land block data comes through a replaceable loader and
 * is released before the query returns, while meshes and states come from a source pointer that
 * the caller installs and must keep alive.
 */
#include "engine/shared/physics/WorldLocationQueries.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/physics/ObjectFilter.h"
#include "engine/shared/physics/PhysicsQueryService.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/region/Region.h"

namespace locationqueries_detail {

constexpr float kPlaneTolerance = 0.0002f;

LandBlockData* LoadLandblockData(const CellLocation& location)
{
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, location, did)) return nullptr;
    return GetDBObjectAs<LandBlockData>(did);
}

LoadedLandblockSource* g_loaded = nullptr;
LandblockDataLoader g_dataLoader = &LoadLandblockData;

bool IsOutdoors(const Position& p)
{
    return p.IsLocationValid() && p.IsOutside();
}

// The probe's filter: monitors in states 1 and 3, no static geometry.
MonitorFilter& ProbeFilter()
{
    // Built on first use and never deleted, so it stays usable while other statics are being
    // destroyed.
    static MonitorFilter* filter = [] {
        auto* f = new MonitorFilter();
        f->acceptStates1And3 = true;
        f->includeStatic = false;
        return f;
    }();
    return *filter;
}

PhysicsQueryResult& ProbeResult()
{
    static PhysicsQueryResult* result = new PhysicsQueryResult();
    return *result;
}

} // namespace locationqueries_detail

using namespace locationqueries_detail;

void SetLoadedLandblockSource(LoadedLandblockSource* source) noexcept
{
    g_loaded = source;
}

// A null loader restores the database loader, so the queries can call g_dataLoader without
// checking it.
void SetLandblockDataLoader(LandblockDataLoader loader) noexcept
{
    g_dataLoader = loader != nullptr ? loader : &LoadLandblockData;
}

void GetTerrainSurfaceAt(DID& out, const Position& position)
{
    out = InvalidDID;
    if (!IsOutdoors(position)) return;
    LandBlockData* data = g_dataLoader(position);
    if (data == nullptr) return;
    DID surface = InvalidDID;
    if (data->GetCellAttributeDataID(position.frame.origin, surface)) out = surface;
    data->Release();
}

bool GetLandblockSurfaceInfo(const Position& position, std::uint32_t (&out)[4])
{
    if (!position.IsLocationValid() || g_loaded == nullptr) return false;
    const LandBlockMesh* mesh = g_loaded->GetLandblockMesh(position);
    if (mesh == nullptr) return false;
    std::uint32_t i = 0, j = 0, k = 0;
    if (!mesh->LocateTriangle(position.frame.origin, i, j, k, false)) return false;
    // Packs the three indices into one number: i = 3, j = 2, k = 1 gives 1 + 128 + 6 = 135.
    out[0] = k + 64 * j + 2 * i;
    out[1] = i;
    out[2] = j;
    out[3] = k;
    return true;
}

bool ProbeBelowPosition(const Position& position, std::uint8_t& out)
{
    if (!position.IsLocationValid()) return false;
    if (position.IsOutside()) {
        if (LandBlockData* data = g_dataLoader(position)) {
            float plane[4] = {};
            const bool hasPlane = data->GetWaterPlane(plane);
            data->Release();
            const Vec3& o = position.frame.origin;
            // A point counts as under the plane only beyond the tolerance: with plane (0, 0, 1,
            // -10), an origin at z = 9 gives -1, so the answer is 1 without a raycast.
            if (hasPlane && plane[0] * o.x + plane[1] * o.y + plane[2] * o.z + plane[3] < -kPlaneTolerance) {
                out = 1;
                return true;
            }
        }
    }
    PhysicsQuery query;
    query.SetStart(position);
    query.SetLocalRay(Ray(Vec3(0.0f, 0.0f, -0.025f), Vec3(0.0f, 0.0f, -1.0f), 0.05f));
    query.SetFilter(&ProbeFilter());
    PhysicsQueryResult& result = ProbeResult();
    // All probes share this result object, so what the previous probe left must go before the next
    // raycast.
    result.Clear();
    PhysicsQueryService* service = GetPhysicsQueryService();
    if (service != nullptr) service->Raycast(query, &result);
    out = result.hasHit;
    return true;
}

bool QueryLandblockState(const Position& position)
{
    return position.IsLocationValid() && g_loaded != nullptr && g_loaded->GetLandblockState(position);
}
