/*
 * Turns a PhysicsQuery into rays, casts them in the physics worlds of the landblocks concerned and
 * passes the accepted crossings to the handler. Raycast asks QueryLandblocks for the blocks, then
 * calls RaycastInWorld for each one, which finds that block's world and hands it to
 * CastRaysInWorld. The rays are built anew for every block, because BuildQueryRays expresses them
 * in the coordinates of the reference it is given. No state is kept between calls, so shortening a
 * cast in one world has no effect on the casts in the others.
 */
#include "engine/shared/physics/query/PhysicsRaycast.h"

#include <cmath>

#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitBroadPhaseType;
using platform::physkit::KitCdPoint;
using platform::physkit::KitVector;
using platform::physkit::KitWorld;

namespace physicsraycast_detail {

// Threshold for the normalised direction between two boxes. A unit vector in the plane has a
// component of at least about 0.7, so only the zero vector falls under it.
constexpr float kRayZero = 0.0002f;

bool IsRayLocation(const CellLocation& location)
{
    return location.region != 0 && location.blockX != kNoBlock && location.blockY != kNoBlock &&
           location.cell != CellInvalid;
}

// The cell is left out on purpose of the comparison: offsets are measured from the block, whatever
// the cell.
bool InSameLandblock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

// Whether an object stands indoors exactly when the query does.
bool MatchesInterior(const WorldObjectRef& ref, bool interior)
{
    // The first matching type bit decides, so the component's own position is asked only for the
    // types that are left.
    if ((ref.type & (kWotLandscape | kWotCeiling)) != 0) return !interior;
    if ((ref.type & kWotCellEntity) != 0) return interior;
    // A monitor's shadow stands where its monitor is, whatever cell world holds the shadow.
    if ((ref.type & kWotMonitor) != 0 && ref.object != nullptr)
        return static_cast<const ShadowMonitor*>(ref.object)->GetMonitorPosition().IsInside() == interior;
    const PhysicsComponent* component = ref.GetComponent();
    // With no component there is no position to compare, so the object is let through.
    if (component == nullptr) return true;
    return component->currentPosition.IsInside() == interior;
}

// Outdoors the offset may lie beyond the reference block, and Normalize carries it over to the
// block that holds it. Indoors the block stays and the cell is left unresolved.
Position PlaceIn(const CellLocation& reference, const Vec3& offset, const Quaternion& rotation, bool interior)
{
    Position position;
    position.CopyLocation(reference);
    position.frame.origin = offset;
    position.frame.rotation = rotation;
    if (interior)
        position.cell = CellUnresolved;
    else
        position.Normalize(false);
    return position;
}

} // namespace physicsraycast_detail

using namespace physicsraycast_detail;

// Appends to out without clearing it. A true answer can still leave it empty, as a grid of size 0
// does, which is why callers test both.
bool BuildQueryRays(const PhysicsQuery& query, const Position& reference, std::vector<Ray>& out)
{
    if (query.betweenMode == 0) {
        Ray ray = query.ray;
        const bool startValid = IsRayLocation(query.start);
        // The query's start places the ray when it is a real location, or when neither position is
        // one. With only the reference valid, the ray is taken as it stands.
        if (startValid || !IsRayLocation(reference)) {
            if (query.worldAxes == 0) {
                const Vec3 from = query.start.frame.rotation.Rotate(ray.origin) + query.start.frame.origin;
                const Vec3 to = query.start.frame.rotation.Rotate(ray.End()) + query.start.frame.origin;
                SetRayFromPoints(ray, from, to);
            }
            // The same point has other coordinates in another block, so the ray is shifted by the
            // displacement between the two. Without such a displacement it stays in the start's
            // coordinates.
            if (IsRayLocation(reference) && !InSameLandblock(reference, query.start)) {
                Ray moved;
                if (MoveRayBetween(moved, query.start, ray, reference)) ray = moved;
            }
        }
        out.push_back(ray);
        return true;
    }
    const Vec3 centreA = OffsetIn(reference, query.boxAPosition) + (query.boxA.minimum + query.boxA.maximum) * 0.5f;
    const Vec3 centreB = OffsetIn(reference, query.boxBPosition) + (query.boxB.minimum + query.boxB.maximum) * 0.5f;
    Vec3 d = centreB - centreA;
    // Height is dropped, so both grid planes stand upright. The rays can still slope, since each
    // end is laid out around its own box's centre.
    d.z = 0.0f;
    if (d.Length() > 1e-6f) d = d / d.Length();
    else d = Vec3();
    // Boxes with the same centre, or one straight above the other, give no horizontal direction
    // and so no side axis to lay a grid along.
    if (std::fabs(d.x) <= kRayZero && std::fabs(d.y) <= kRayZero) return false;
    // The side axis of a frame facing along d (its forward axis), with z up.
    const Vec3 side(d.y, -d.x, 0.0f);
    const Vec3 up(0.0f, 0.0f, 1.0f);
    const Vec3 halfA = (query.boxA.maximum - query.boxA.minimum) * 0.5f;
    const Vec3 halfB = (query.boxB.maximum - query.boxB.minimum) * 0.5f;
    // The smaller horizontal half keeps the grid within the box whichever way the side axis
    // points. For d = (1, 0, 0) that axis is (0, -1, 0).
    const float wA = std::min(halfA.x, halfA.y);
    const float hA = halfA.z;
    const float wB = std::min(halfB.x, halfB.y);
    const float hB = halfB.z;
    const Vec3 cornerA = centreA - side * wA - up * hA;
    const Vec3 cornerB = centreB - side * wB - up * hB;
    const std::uint32_t m = query.gridSize;
    // The spacing in half sizes; each ray runs through the middle of its grid cell. For m = 2, f
    // is 1 and the rays lie 0.5 and 1.5 half widths from the corner, which is -0.5 and +0.5 from
    // the centre. For m = 1 the single ray joins the centres.
    const float f = m > 1 ? 2.0f / static_cast<float>(m) : 2.0f;
    for (std::uint32_t i = 0; i < m; ++i)
        for (std::uint32_t j = 0; j < m; ++j) {
            const float si = static_cast<float>(i) + 0.5f;
            const float sj = static_cast<float>(j) + 0.5f;
            const Vec3 a = cornerA + side * (si * wA * f) + up * (sj * hA * f);
            const Vec3 b = cornerB + side * (si * wB * f) + up * (sj * hB * f);
            Ray ray;
            SetRayFromPoints(ray, a, b);
            ClampRayLength(ray);
            out.push_back(ray);
        }
    return true;
}

bool QueryLandblocks(const PhysicsQuery& query, std::vector<BlockOrigin>& out)
{
    const Position& reference = query.ReferencePosition();
    // Indoors the query stays in the world of its own location, and no ray is needed to find it.
    if (query.interior != 0) {
        BlockOrigin own;
        own.location.CopyLocation(reference);
        out.push_back(own);
        return true;
    }
    std::vector<Ray> rays;
    if (!BuildQueryRays(query, reference, rays) || rays.empty()) return false;
    // Only the first ray chooses the blocks; the other rays of a grid are cast in those same
    // blocks.
    return CoverRay(reference, rays.front(), out);
}

std::uint32_t CastRaysInWorld(const PhysicsQuery& query, const KitWorld& world, const Position& position,
                              RaycastHandler* handler)
{
    std::vector<Ray> rays;
    if (!BuildQueryRays(query, position, rays) || rays.empty()) return kRaycastBadRequest;
    ObjectFilter* filter = query.filter.Get();
    // Without a filter the mask is 0, so every object is turned down and the handler hears
    // nothing.
    const std::uint32_t typeMask = filter != nullptr ? filter->GetTypeMask() : 0;
    const bool interior = query.interior != 0;
    const std::uint32_t count = static_cast<std::uint32_t>(rays.size());
    for (std::uint32_t index = 0; index < count; ++index) {
        const Ray& ray = rays[index];
        const Vec3 from = ray.origin;
        const Vec3 to = ray.End();
        // The returned fraction says how much of the ray is still of interest. Objects that do not
        // count return 1, so they never hide what lies behind them.
        auto visit = [&](const KitCdPoint& kitHit) -> float {
            WorldObjectRef ref;
            if (kitHit.object == nullptr || !WorldObjectRef::FromKitObject(*kitHit.object, ref)) return 1.0f;
            if ((ref.type & typeMask) == 0 || filter == nullptr || filter->Test(ref) != 0) return 1.0f;
            if (!MatchesInterior(ref, interior)) return 1.0f;
            const bool phantom = kitHit.object->GetBroadPhaseType() == KitBroadPhaseType::Phantom;
            RaycastHit hit;
            hit.object = ref;
            hit.collidable = kitHit.object;
            hit.shapeKey = phantom ? -1 : kitHit.shapeKey;
            // The kit's distance is a fraction of the segment: 0.25 on a ray 20 long becomes 5.
            hit.distance = (to - from).Length() * kitHit.distance;
            const Vec3 point = from + (to - from) * kitHit.distance;
            hit.hitPosition = PlaceIn(position, point, Quaternion(), interior);
            const platform::physkit::KitTransform pose = kitHit.object->GetTransform();
            if (phantom) {
                // A phantom is hit on its box, so the box centre stands for its position, and the
                // normal is a fixed upward one instead of the kit's.
                const platform::physkit::KitAabb box = kitHit.object->GetAabb();
                const Vec3 centre((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                                  (box.min.z + box.max.z) * 0.5f);
                hit.objectPosition = PlaceIn(position, centre, Quaternion(), interior);
                hit.normal = Vec3(0.0f, 0.0f, 1.0f);
            } else {
                hit.objectPosition = PlaceIn(position, Vec3(pose.position.x, pose.position.y, pose.position.z),
                                             Quaternion(pose.rotation.w, pose.rotation.x, pose.rotation.y,
                                                        pose.rotation.z),
                                             interior);
                hit.normal = Vec3(kitHit.normal.x, kitHit.normal.y, kitHit.normal.z);
            }
            hit.rayIndex = index;
            hit.rayCount = count;
            hit.type = ref.type;
            handler->OnHit(query, hit);
            // The condition groups as (phantom || stopAtHit). The hit has been reported by now, so
            // a nearer object visited later can still add another hit for the same ray.
            return phantom || query.stopAtHit != 0 ? kitHit.distance : 1.0f;
        };
        world.RayCastObjects(KitVector{from.x, from.y, from.z}, KitVector{to.x, to.y, to.z}, visit);
    }
    return kRaycastDone;
}

std::uint32_t RaycastInWorld(const PhysicsQuery& query, const Position& position, RaycastHandler* handler)
{
    if (handler == nullptr) return kRaycastBadRequest;
    // An unusable query counts as done with no hits, not as an error.
    if (!query.IsUsable()) return kRaycastDone;
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    // A null cell world passes through dynamic_cast as null, so a missing manager and a missing
    // world end in the same code.
    auto* world = manager != nullptr ? dynamic_cast<PhysicsWorld*>(manager->GetCellWorld(position)) : nullptr;
    if (world == nullptr || world->GetKitWorld() == nullptr) return kRaycastNoWorld;
    return CastRaysInWorld(query, *world->GetKitWorld(), position, handler);
}

std::uint32_t Raycast(const PhysicsQuery& query, RaycastHandler* handler)
{
    if (handler == nullptr) return kRaycastBadRequest;
    if (!query.IsUsable()) return kRaycastDone;
    std::vector<BlockOrigin> blocks;
    if (!QueryLandblocks(query, blocks)) return kRaycastNoLandblocks;
    bool ran = false;
    bool missing = false;
    // Runs from the last block to the first, so outdoors the handler hears of the blocks farthest
    // along the ray first.
    for (std::size_t i = blocks.size(); i-- > 0;) {
        Position at;
        at.CopyLocation(blocks[i].location);
        const std::uint32_t code = RaycastInWorld(query, at, handler);
        if (code == kRaycastNoWorld)
            missing = true;
        else
            ran = true;
    }
    // An empty block list ends here too. If one of three blocks has no world, the answer is
    // kRaycastSomeWorldsMissing, and hits from the other two have already reached the handler.
    if (!ran) return kRaycastNoWorld;
    return missing ? kRaycastSomeWorldsMissing : kRaycastDone;
}
