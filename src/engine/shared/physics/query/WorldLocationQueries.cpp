/*
 * Answers questions about a world location from three places: landblock data fetched through
 * g_dataLoader, loaded landblocks reached through g_loaded, and rays cast by the physics query
 * service. Invalid locations are turned away before any of them is asked. The queries build on
 * each other: GetBlockSurfaceHeight unpacks the plane GetLandblockSurfaceInfo packs, and
 * FindMonitorSurfacePlane lets ProbeBelowPosition choose its ray. Both ray queries share one
 * filter and reuse static result objects, so each clears its own before casting. Until a source is
 * installed, the mesh and state queries answer false.
 */
#include "engine/shared/physics/query/WorldLocationQueries.h"

#include <cstring>
#include <limits>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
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

// Borrowed, not owned: nothing here deletes it, so an installed source must stay alive until it is
// replaced or set back to null.
LoadedLandblockSource* g_loaded = nullptr;
LandblockDataLoader g_dataLoader = &LoadLandblockData;

bool IsOutdoors(const Position& p)
{
    return p.IsLocationValid() && p.IsOutside();
}

// The probe's filter: monitors in states 1 and 3, no static geometry.
MonitorFilter& ProbeFilter()
{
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

RaycastHitList& MonitorProbeHits()
{
    static RaycastHitList* hits = new RaycastHitList();
    return *hits;
}

} // namespace locationqueries_detail

using namespace locationqueries_detail;

void SetLoadedLandblockSource(LoadedLandblockSource* source) noexcept
{
    g_loaded = source;
}

LoadedLandblockSource* GetLoadedLandblockSource() noexcept
{
    return g_loaded;
}

void SetLandblockDataLoader(LandblockDataLoader loader) noexcept
{
    // Null restores the default, so g_dataLoader is never null and the queries call it unchecked.
    g_dataLoader = loader != nullptr ? loader : &LoadLandblockData;
}

void GetTerrainSurfaceAt(DID& out, const Position& position)
{
    // Written first, so each early return below leaves InvalidDID rather than the caller's old
    // value.
    out = InvalidDID;
    if (!IsOutdoors(position)) return;
    LandBlockData* data = g_dataLoader(position);
    if (data == nullptr) return;
    DID surface = InvalidDID;
    if (data->GetCellAttributeDataID(position.frame.origin, surface)) out = surface;
    // The loader hands over a reference, which is given back once the id has been copied out.
    data->Release();
}

bool GetLandblockSurfaceInfo(const Position& position, std::uint32_t (&out)[4])
{
    if (!position.IsLocationValid() || g_loaded == nullptr) return false;
    const LandBlockMesh* mesh = g_loaded->GetLandblockMesh(position);
    if (mesh == nullptr) return false;
    SurfaceTriangle triangle;
    if (!mesh->GetTriangleAt(position.frame.origin, triangle)) return false;
    const std::vector<Vec3>& vertices = mesh->primary->vertices;
    // The triangle's indices are checked against the vertex buffer before they are used to read
    // from it.
    for (std::uint16_t v : triangle.v)
        if (v >= vertices.size()) return false;
    const Vec3& a = vertices[triangle.v[0]];
    const Vec3 cross = (vertices[triangle.v[1]] - a).Cross(vertices[triangle.v[2]] - a);
    // The length is twice the triangle's area, so it is zero when the corners coincide or lie on
    // one line; the negated test below also refuses a NaN.
    const float length = cross.Length();
    // A collapsed element has no plane to answer with.
    if (!(length > 0.0f)) return false;
    // Corners (0,0,5), (1,0,5), (0,1,5) give the cross product (0,0,1) and a distance term of -5,
    // the plane z = 5.
    const Vec3 n = cross * (1.0f / length);
    const float plane[4] = {n.x, n.y, n.z, -n.Dot(a)};
    // The bits are copied, not converted: 1.0f is stored as 0x3F800000, and a reader must copy
    // them back the same way.
    for (int i = 0; i < 4; ++i)
        std::memcpy(&out[i], &plane[i], sizeof(float));
    return true;
}

// Tries the landblock's plane first, for outside positions only, and casts the ray just when that
// test has not already answered 1.
bool ProbeBelowPosition(const Position& position, std::uint8_t& out)
{
    if (!position.IsLocationValid()) return false;
    if (position.IsOutside()) {
        if (LandBlockData* data = g_dataLoader(position)) {
            float plane[4] = {};
            const bool hasPlane = data->GetWaterPlane(plane);
            data->Release();
            const Vec3& o = position.frame.origin;
            // This is the signed distance to the plane: with (0,0,1,-10), a position at z = 9.9
            // gives -0.1 and counts as below, while one exactly on the plane gives 0 and goes on
            // to the ray.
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
    // The result still holds the previous probe's hit; without this, a missing service would let
    // that old hit be reported.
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

bool FindMonitorSurfacePlane(const Position& position, bool enabled, float (&plane)[4])
{
    if (!position.IsLocationValid() || !enabled) return false;
    std::uint8_t below = 0;
    // The return value can be ignored: false comes only from an invalid location, which was
    // refused above.
    ProbeBelowPosition(position, below);
    // With something just below, the ray runs from 40 above to 1 below, 41 units; otherwise from
    // the position to 10 below.
    const Vec3 from = below != 0 ? Vec3(0.0f, 0.0f, 40.0f) : Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 to = below != 0 ? Vec3(0.0f, 0.0f, -1.0f) : Vec3(0.0f, 0.0f, -10.0f);
    // The ray keeps the length between its two points: a length beyond them would reach monitors
    // far below the one the position stands over.
    Ray ray;
    SetRayFromPoints(ray, from, to);
    PhysicsQuery query;
    query.SetStart(position);
    query.SetLocalRay(ray);
    query.SetFilter(&ProbeFilter());
    RaycastHitList& hits = MonitorProbeHits();
    hits.hits.Clear();
    PhysicsQueryService* service = GetPhysicsQueryService();
    if (service != nullptr) service->RaycastInWorld(query, position, &hits);
    // From the last hit back, only a strictly higher one replaces the best: among equal heights
    // the hit reported last wins.
    const RaycastHit* best = nullptr;
    float bestHeight = std::numeric_limits<float>::lowest();
    // The index is tested before it is decremented, so three hits are visited as 2, 1, 0 and an
    // empty list skips the loop despite the unsigned type.
    for (std::uint32_t i = hits.hits.Count(); i-- > 0;) {
        const RaycastHit& hit = hits.hits[i];
        if (best == nullptr || hit.hitPosition.frame.origin.z > bestHeight) {
            // This points into the shared hit list, so the plane must be worked out before another
            // call clears that list.
            best = &hit;
            bestHeight = hit.hitPosition.frame.origin.z;
        }
    }
    if (best == nullptr) return false;
    const Vec3& n = best->normal;
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    // Chosen so that the hit point satisfies the plane equation: normal (0,0,1) and a hit at z =
    // 12 give -12.
    plane[3] = -n.Dot(best->hitPosition.frame.origin);
    return true;
}

bool GetBlockSurfaceHeight(const Position& position, std::uint32_t, float& height)
{
    std::uint32_t words[4] = {};
    if (!position.IsLocationValid() || !GetLandblockSurfaceInfo(position, words)) return false;
    float plane[4];
    // Undoes the bit copy made by GetLandblockSurfaceInfo.
    std::memcpy(plane, words, sizeof(plane));
    height = PlaneHeightAt(plane, position.frame.origin.x, position.frame.origin.y);
    return true;
}

bool TestEntityBlock(const WorldEntity* entity)
{
    const PhysicsComponent* physics = GetPhysicsComponent(entity);
    return physics != nullptr && QueryLandblockState(physics->currentPosition);
}
