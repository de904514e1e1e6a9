/*
 * Tests a shape against the objects of one landblock and shifts the test position when the shape
 * is stuck. TestPlacementAgainstObjects measures the shape, has FindPlacementFloor judge the ray
 * hits, then either hands the floor to PushOutOfMeshFloor or loops over penetration queries. Both
 * branches change testPosition in place and append the spot being left to the caller's blocked
 * list, which later choices read back. KitPlacementQueries takes the hits from the kit world and
 * the collectors filter them on arrival. Ray hits have to reach their collector nearest first,
 * because floor detection pairs them by order.
 */
#include "engine/shared/physics/placement/PlacementObjectTest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/object/ClassFactory.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/physics/query/WorldQueries.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/random/Random.h"

namespace kit = platform::physkit;

namespace placement_objects {

constexpr float kPlaneTolerance = 0.0002f;
constexpr float kFloorMargin = 0.05f;
// Lowest world normal z a triangle may have to be stood on or pushed from. At -0.707 a face leans
// 45 degrees past vertical, so floors, walls and slight overhangs count while ceilings are passed
// over.
constexpr float kSteepestFloorZ = -0.70710677f;
constexpr float kIndoorProbe = 0.4f;
// Half size of the first box searched for a cell body; FindNearestCellBody doubles it on each of
// its eight tries, so the last box reaches 32.
constexpr float kNearestCellRadius = 0.25f;

bool IsIndoorPosition(const Position& p)
{
    return p.region != 0 && p.blockX != kNoBlock && p.blockY != kNoBlock && p.cell != CellOutside &&
           p.cell != CellInvalid;
}

// The origin has to come off before the rotation is undone; GlobalToLocalVector turns a direction
// and knows nothing of the frame's origin.
Vec3 FrameToLocalPoint(const Frame& frame, const Vec3& point)
{
    return frame.GlobalToLocalVector(point - frame.origin);
}

// The triangle's plane n·p + e = 0, its normal by the kit's winding (counter-clockwise front).
bool TrianglePlane(const std::vector<kit::KitVector>& t, Vec3& n, float& e)
{
    // Reads three vertices unchecked, so callers pass only a triangle that GetMeshTriangle has
    // filled.
    const Vec3 a(t[0].x, t[0].y, t[0].z);
    const Vec3 b(t[1].x, t[1].y, t[1].z);
    const Vec3 c(t[2].x, t[2].y, t[2].z);
    n = (b - a).Cross(c - a);
    // A triangle without area has no normal; callers must drop it, as n and e are unusable after
    // false.
    if (!n.Normalize()) return false;
    // For corners (0,0,2), (1,0,2), (0,1,2) the normal is (0,0,1) and e is -2, so n·p + e is the
    // signed height over the triangle.
    e = -n.Dot(a);
    return true;
}

kit::KitTransform ToKitTransform(const Frame& frame)
{
    kit::KitTransform t;
    t.position = KitPose::ToKit(frame.origin);
    t.rotation = KitPose::ToKit(frame.rotation);
    return t;
}

Frame FromKitTransform(const kit::KitTransform& t)
{
    return Frame(KitPose::FromKit(t.position), KitPose::FromKit(t.rotation));
}

// The point of a ray starting inside the sphere where it leaves it.
float ExitDistance(const Vec3& from, const Vec3& direction, const Vec3& centre, float radius)
{
    // Solves |m + t * direction| = radius for the larger t, which needs a unit direction. From
    // (1,0,0) along +x in a sphere of radius 2 at the origin: b = 1, c = -3, disc = 4, so the exit
    // lies 1 ahead.
    const Vec3 m = from - centre;
    const float b = m.Dot(direction);
    const float c = m.LengthSquared() - radius * radius;
    const float disc = b * b - c;
    return disc > 0.0f ? -b + std::sqrt(disc) : 0.0f;
}

} // namespace placement_objects

using namespace placement_objects;

void RayHitCollector::AddResult(const PlacementQueryResult& result)
{
    // Terrain and ceilings are dropped here, so FindPlacementFloor sees neither as a floor nor as
    // something to leave.
    if ((result.flags & 3) != 0) return;
    PlacementQueryResult copy = result;
    // Starts as an exit and becomes an entry only if the triangle proves it. A hit on a shape
    // without triangles therefore stays an exit.
    copy.entry = 1;
    std::vector<kit::KitVector> triangle;
    Vec3 n;
    float e = 0.0f;
    if (copy.shape != nullptr && kit::GetMeshTriangle(*copy.shape, copy.shapeKey, triangle) &&
        TrianglePlane(triangle, n, e)) {
        // The plane in the test landblock's axes, against the ray from the reference point.
        const Frame& frame = copy.objectPosition.frame;
        const Vec3 worldNormal = frame.LocalToGlobalVector(n);
        // Substituting the local point into n·p + e turns the normal and shifts e by the origin. A
        // level triangle at local height 0 in an object at z = 5 gives worldE = -5; a ray from z =
        // 8 then starts 3 above it.
        const float worldE = e - worldNormal.Dot(frame.origin);
        const Vec3 start = m_reference.GetOffset();
        const float height = worldNormal.Dot(start) + worldE;
        // A front face needs both a normal against the ray and a start that is not behind the
        // plane; the tolerance admits a start lying on the surface.
        if (worldNormal.Dot(m_direction) < 0.0f && height > -kPlaneTolerance) copy.entry = 0;
    }
    m_results.push_back(copy);
}

// TestPlacementAgainstObjects reuses one collector for all its tries, so without this a contact
// from the previous spot would still steer the push.
void PenetrationCollector::Reset()
{
    contacts.clear();
    count = 0;
    raiseIndex = -1;
    deepestIndex = -1;
    raise = false;
    direction = Vec3();
    length = 0.0f;
}

void PenetrationCollector::AddResult(const PlacementQueryResult& result)
{
    // Raising contacts leave direction and length alone, and raise wins over any deeper ordinary
    // contact when the test picks its move.
    if ((result.flags & 3) != 0) {
        raise = true;
        raiseIndex = count;
    } else {
        const float depth = result.contact.Length();
        // Strictly deeper, starting from 0: the first of equal contacts stays, and a contact of
        // zero length is never the deepest.
        if (depth > length) {
            direction = result.contact;
            length = depth;
            deepestIndex = count;
        }
    }
    contacts.push_back(result);
    ++count;
}

float PlacementShapeExtent(const PlacementShapeMeasures& measures, const Position& at, const Vec3& direction)
{
    // Starts at the lowest float rather than 0 because a box lying wholly behind its origin has a
    // negative extent.
    float extent = -FLT_MAX;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose max or min per axis: corner 5 is binary 101, so max x,
        // min y, max z.
        const Vec3 local((corner & 1) ? measures.boxMax.x : measures.boxMin.x,
                         (corner & 2) ? measures.boxMax.y : measures.boxMin.y,
                         (corner & 4) ? measures.boxMax.z : measures.boxMin.z);
        // Only the rotation is applied, which makes the result a distance from the position's
        // origin and not from the landblock's.
        extent = std::max(extent, at.frame.LocalToGlobalVector(local).Dot(direction));
    }
    return extent;
}

Vec3 PushClearOfBlockedSpheres(const BlockedSphereList& blocked, const Position& start, const Vec3& direction)
{
    Vec3 push;
    // Leaving one sphere can end inside another, so the list is swept again until a sweep finds
    // nothing. The cap of ten also ends the loop when rounding keeps the point on a surface, which
    // counts as inside.
    for (int sweep = 0; sweep < 10; ++sweep) {
        bool inside = false;
        for (auto it = blocked.rbegin(); it != blocked.rend(); ++it) {
            const Vec3 point = start.GetOffset() + push;
            // Spheres may be stored under a neighbouring landblock; the block displacement brings
            // their centre into the axes of start.
            const Vec3 centre = start.BlockDisplacement(it->location) + it->centre;
            if ((centre - point).Length() > it->radius) continue;
            inside = true;
            push = push + direction * ExitDistance(point, direction, centre, it->radius);
        }
        if (!inside) break;
    }
    return push;
}

std::uint32_t FindPlacementFloor(PlacementObjectQueries& queries, const PlacementShapeMeasures& measures,
                                 const Position& testPosition, IUnknown* subject, PlacementQueryResult& floor)
{
    Position start = testPosition;
    // The ray starts at the top of the box, over its middle, so a floor that already cuts through
    // the shape is still below the start.
    start.GetOffset() = testPosition.GetOffset() + Vec3(0.5f * (measures.boxMin.x + measures.boxMax.x),
                                                        0.5f * (measures.boxMin.y + measures.boxMax.y),
                                                        measures.boxMax.z);
    const Vec3 down(0.0f, 0.0f, -1.0f);
    RayHitCollector collector(start, down);
    const std::uint32_t code = queries.RayQuery(subject, start, down, std::min(10000.0f, 1000.0f), collector);
    // A failed query yields 0 and not 2: "no usable floor" leads on to the penetration queries,
    // while "nothing below" would start the search for a cell body indoors.
    if (code != 0 && code != 2) return 0;
    if (collector.GetResults().empty()) return 2;
    std::unordered_set<const void*> pendingExits;
    pendingExits.reserve(23);
    for (const PlacementQueryResult& result : collector.GetResults()) {
        if (result.entry == 1) {
            // A back face seen first means the ray began inside that object, which stays pending
            // until its front face turns up.
            pendingExits.insert(result.identity);
        } else if (pendingExits.erase(result.identity) == 0 && pendingExits.empty()) {
            floor = result;
            return 1;
        }
    }
    return 0;
}

std::uint32_t PushOutOfMeshFloor(PlacementPhysics& physics, const PlacementShapeMeasures& measures,
                                 Position& testPosition, const PlacementQueryResult& floor, BlockedSphereList& blocked)
{
    // Without triangles there is nothing to push out of, so a floor of another shape type leaves
    // the position as it is.
    if (floor.shape == nullptr || floor.shape->GetType() != kit::KitShapeType::MeshTree) return 1;
    const Frame& objectFrame = floor.objectPosition.frame;
    const Vec3 sphereWorld = testPosition.frame.LocalToGlobalPoint(measures.sphereCentre);
    const Vec3 sphereLocal = FrameToLocalPoint(objectFrame, sphereWorld);
    const float sphereRadius = measures.sphereRadius;
    const Vec3 bottomWorld = sphereWorld - Vec3(0.0f, 0.0f, sphereRadius);
    const Vec3 bottomLocal = FrameToLocalPoint(objectFrame, bottomWorld);
    float radius = sphereRadius;
    std::vector<std::int32_t> keys;
    std::vector<kit::KitVector> triangle;
    // Each try searches a box 1.4 times larger, which reaches triangles further off when the near
    // ones are blocked or unusable. The sphere used to judge the triangles keeps its size.
    for (int attempt = 0; attempt < kPlacementMeshTries; ++attempt, radius *= 1.4f) {
        keys.clear();
        kit::KitOrientedBox box;
        box.centre = KitPose::ToKit(sphereLocal);
        box.halfExtents = kit::KitVector{radius, radius, radius};
        kit::QueryMeshTrianglesInBox(*floor.shape, box, 0.0f, keys);
        bool chosen = false;
        float best = FLT_MAX;
        Vec3 bestPoint;
        Vec3 bestNormal;
        Vec3 bestCentre;
        int bestCode = 0;
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            if (!kit::GetMeshTriangle(*floor.shape, *it, triangle)) continue;
            Vec3 n;
            float e = 0.0f;
            if (!TrianglePlane(triangle, n, e)) continue;
            // Only triangles inside the margin-inflated sphere count: a shape already standing
            // the margin above its floor is left where it is rather than moved by nothing again.
            if (n.Dot(sphereLocal) + e - (sphereRadius + kFloorMargin) >= -kPlaneTolerance) continue;
            const Vec3 a(triangle[0].x, triangle[0].y, triangle[0].z);
            if ((floor.flags2 & 1) != 0) {
                std::uint16_t cell = 0;
                // Probes 0.4 in front of the first corner and drops the triangle if no cell lies
                // there, so the shape is not pushed out to the wrong side of an indoor surface.
                if (!physics.FindCellContainingPoint(objectFrame.LocalToGlobalPoint(a + n * kIndoorProbe), cell))
                    continue;
            }
            const Vec3 worldNormal = objectFrame.LocalToGlobalVector(n);
            if (worldNormal.z < kSteepestFloorZ) continue;
            Polygon polygon;
            for (const kit::KitVector& v : triangle)
                polygon.Append(Vec3(v.x, v.y, v.z));
            polygon.ComputePlane();
            int code = 0;
            Vec3 nearest;
            if (!polygon.ClosestPoint(bottomLocal, code, nearest)) continue;
            const Vec3 nearestWorld = objectFrame.LocalToGlobalPoint(nearest);
            // A point in a blocked sphere was already tried and left; taking it again would send
            // the shape back and forth.
            if (IsInBlockedSphere(blocked, testPosition, nearestWorld - testPosition.GetOffset(), 0.0f)) continue;
            // Measured from the lowest point of the sphere, so the surface nearest to the shape's
            // foot wins over one beside its middle.
            const float distance = (nearestWorld - bottomWorld).LengthSquared();
            if (distance < best) {
                best = distance;
                chosen = true;
                bestPoint = nearestWorld;
                bestNormal = worldNormal;
                bestCode = code;
                const Vec3 b(triangle[1].x, triangle[1].y, triangle[1].z);
                const Vec3 c(triangle[2].x, triangle[2].y, triangle[2].z);
                bestCentre = objectFrame.LocalToGlobalPoint((a + b + c) / 3.0f);
            }
        }
        if (!chosen) continue;
        Vec3 p = bestPoint;
        if (bestCode != Polygon::InsideLoop) {
            // An edge or corner point would balance the shape on the rim: step in towards the middle.
            const float reach = sphereRadius + kFloorMargin;
            const Vec3 toCentre = bestCentre - p;
            const float length = toCentre.Length();
            // With a reach of 0.55 and the middle 2 away, the point moves 0.55 inwards; with the
            // middle 0.3 away it becomes the middle. The comparison also keeps the division from a
            // zero length.
            p = length < reach ? bestCentre : p + toCentre * (reach / length);
        }
        // The extent against the normal is how far the shape sticks out towards the surface. For a
        // level floor at z = 10 and a box reaching 1 below its origin, the origin ends at 10 + 1 +
        // 0.05 = 11.05.
        const float extent = PlacementShapeExtent(measures, testPosition, -bestNormal);
        const Vec3 move = (p - testPosition.GetOffset()) + bestNormal * (extent + kFloorMargin);
        // Has to come before the move, as the sphere marks the spot being left.
        AddBlockedSphere(blocked, testPosition, measures.sphereCentre, move.Length());
        testPosition.GetOffset() = testPosition.GetOffset() + move;
        return 2;
    }
    return 1;
}

std::uint32_t TestPlacementAgainstObjects(PlacementObjectQueries& queries, PlacementPhysics& physics,
                                          Position& testPosition, PlacementRequest& request, BlockedSphereList& blocked)
{
    // A request without an owner skips the whole object stage, since the queries need a subject to
    // leave out.
    if (request.skipObjects || request.owner.Get() == nullptr || request.shape == nullptr) return 0;
    IUnknown* subject = request.owner.Get();
    const PlacementShapeMeasures measures = MeasurePlacementShape(*request.shape);
    PenetrationCollector collector;

    PlacementQueryResult floor;
    const std::uint32_t found = FindPlacementFloor(queries, measures, testPosition, subject, floor);
    // A found floor settles the test: the penetration queries below run only without one.
    // ResolvePlacement repeats on 2 alone, so 1 counts as unmoved there.
    if (found == 1) return PushOutOfMeshFloor(physics, measures, testPosition, floor, blocked);
    // Indoors, nothing below may mean the shape has dropped out of its cell, so the nearest cell
    // body takes the floor's place.
    if (found == 2 && IsIndoorPosition(testPosition)) {
        PlacementQueryResult cell;
        if (!queries.FindNearestCellBody(testPosition.GetOffset(), kNearestCellRadius, cell)) return 1;
        return PushOutOfMeshFloor(physics, measures, testPosition, cell, blocked);
    }

    float step = 0.05f;
    bool moved = false;
    for (int attempt = 0; attempt < kPlacementPenetrationTries; ++attempt) {
        collector.Reset();
        queries.PenetrationQuery(subject, *request.shape, testPosition, collector);
        if (collector.count == 0) break;
        if (collector.raise) {
            testPosition.GetOffset().z += step;
            // Steps of 0.05, 0.1, 0.2 and so on add up to 12.75 if all eight tries raise the
            // shape.
            step *= 2.0f;
        } else {
            Vec3 v = collector.direction;
            if (v.x == 0.0f && v.y == 0.0f) {
                // Straight up or down gives no way to slide off: a little sideways breaks the tie.
                v.x += RandomFloatInRange(-0.1f, 0.1f);
                v.y += RandomFloatInRange(-0.1f, 0.1f);
                v.z += 0.1f;
            }
            if (!v.Normalize()) break;
            // The new sphere is centred on the current spot with the penetration depth as radius,
            // so the push that follows travels at least that depth: 0.3 deep moves 0.3 or more.
            AddBlockedSphere(blocked, testPosition, Vec3(), collector.length);
            testPosition.GetOffset() = testPosition.GetOffset() + PushClearOfBlockedSpheres(blocked, testPosition, v);
        }
        moved = true;
    }
    // Also 2 when the tries ran out while still touching; the next placement pass tests the new
    // spot again.
    return moved ? 2 : 0;
}

// --- Queries over a landblock's physics world -------------------------------------------------------------

namespace placement_objects {

// Besides answering, this fills out.flags from the owner's type, which both collectors depend on.
// An object without owner info belongs to nobody and keeps flags 0.
bool BelongsToSubject(const kit::KitWorldObject& object, IUnknown* subject, PlacementQueryResult& out)
{
    PhysicsOwnerInfo info;
    if (ReadOwnerInfo(object, info)) {
        if (subject != nullptr && info.owner == static_cast<void*>(subject)) return true;
        out.flags = static_cast<std::uint8_t>(info.type & 3);
    }
    return false;
}

void DescribeObject(const kit::KitWorldObject& object, const Position& in, PlacementQueryResult& out)
{
    out.shape = object.GetShape();
    out.identity = &object;
    out.objectPosition.CopyLocation(in);
    out.objectPosition.frame = FromKitTransform(object.GetTransform());
}

} // namespace placement_objects

std::uint32_t KitPlacementQueries::RayQuery(IUnknown* subject, const Position& start, const Vec3& direction,
                                            float length, RayHitCollector& collector)
{
    kit::KitWorld* world = m_world->GetKitWorld();
    // A code other than 0 or 2 tells FindPlacementFloor not to read the collector.
    if (world == nullptr) return 1;
    length = std::min(length, 1000.0f);
    const Vec3 from = start.GetOffset();
    const Vec3 to = from + direction * length;
    struct Hit {
        float fraction;
        PlacementQueryResult result;
    };
    std::vector<Hit> hits;
    world->RayCastObjects(KitPose::ToKit(from), KitPose::ToKit(to), [&](const kit::KitCdPoint& point) {
        if (point.object == nullptr || point.object->GetBroadPhaseType() != kit::KitBroadPhaseType::Entity)
            return 1.0f;
        Hit hit{point.distance, {}};
        if (BelongsToSubject(*point.object, subject, hit.result)) return 1.0f;
        DescribeObject(*point.object, start, hit.result);
        hit.result.shapeKey = point.shapeKey;
        hits.push_back(hit);
        return 1.0f;
    });
    // The hits are put in order along the ray before the collector sees them; the pairing of exits
    // and entries would go wrong otherwise.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    for (const Hit& hit : hits)
        collector.AddResult(hit.result);
    return 0;
}

void KitPlacementQueries::PenetrationQuery(IUnknown* subject, const kit::KitShape& shape, const Position& at,
                                           PenetrationCollector& collector)
{
    kit::KitWorld* world = m_world->GetKitWorld();
    // The collector stays empty, which the caller reads as a clear spot.
    if (world == nullptr) return;
    const kit::KitTransform transform = ToKitTransform(at.frame);
    for (kit::KitWorldObject* object : world->QueryAabb(shape.GetAabb(transform))) {
        if (object->GetBroadPhaseType() != kit::KitBroadPhaseType::Entity || object->GetShape() == nullptr) continue;
        PlacementQueryResult result;
        if (BelongsToSubject(*object, subject, result)) continue;
        kit::KitCdPoint point;
        if (!world->ClosestPointOfShapes(shape, transform, *object->GetShape(), object->GetTransform(), 0.0f, point))
            continue;
        // Resting contact is not penetration: a shape standing on the ground stays.
        if (point.distance >= -kPlaneTolerance) continue;
        DescribeObject(*object, at, result);
        result.shapeKey = point.shapeKey;
        // Distance is negative in a penetration, so -0.3 gives a contact 0.3 long along the
        // normal.
        result.contact = KitPose::FromKit(point.normal) * -point.distance;
        collector.AddResult(result);
    }
}

bool KitPlacementQueries::FindNearestCellBody(const Vec3& centre, float radius, PlacementQueryResult& out)
{
    for (int attempt = 0; attempt < 8; ++attempt, radius *= 2.0f) {
        std::vector<kit::KitWorldObject*> bodies;
        const Vec3 half(radius, radius, radius);
        if (!CollectCellEntitiesInBox(*m_world, centre - half, centre + half, bodies)) continue;
        const kit::KitWorldObject* nearest = nullptr;
        float best = FLT_MAX;
        for (const kit::KitWorldObject* body : bodies) {
            const kit::KitAabb box = body->GetAabb();
            // Bodies are compared by the middle of their boxes, so a large cell around the point
            // can lose to a small one whose middle is closer.
            const Vec3 middle = (KitPose::FromKit(box.min) + KitPose::FromKit(box.max)) * 0.5f;
            const float distance = (middle - centre).LengthSquared();
            if (distance < best) {
                best = distance;
                nearest = body;
            }
        }
        if (nearest == nullptr) continue;
        Position landblock;
        landblock.CopyLocation(m_world->GetLandblockKey().ToCellLocation());
        // Cleared so that no flags of an earlier hit survive; out is untouched when the search
        // fails.
        out = PlacementQueryResult();
        DescribeObject(*nearest, landblock, out);
        return true;
    }
    return false;
}

HRESULT RegisteredRayHitCollector::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // All three ids yield the same base pointer. The reference is added only on success, and a
    // failure nulls out first.
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t RegisteredRayHitCollector::Release()
{
    // The decision rests on the value this very decrement produced, so a single caller sees 0, and
    // nothing of the object is read after the delete.
    const std::uint32_t left = m_refCount.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

void RegisterRayHitCollectorClass()
{
    RegisterClassFactoryOnce<RegisteredRayHitCollector>(RegisteredRayHitCollector::ClassId);
}
