/*
 * Turns the cast hits of one move step into a velocity, a displacement and the list of touched
 * surfaces. Solve merges the hits into the manifold, makes a plane from each point, adds upright
 * walls for steep slopes and lets SolveSurfaceConstraints slide a point along the planes. The
 * velocity comes from the solver, but a cast hit cuts the displacement short at that hit. m_planes
 * and m_planePoints run in parallel, and the latter index the manifold, so the points must not
 * change between building the planes and reporting surfaces.
 */
#include "engine/shared/physics/motion/ManifoldTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/physics/component/PhysicsComponent.h"

using platform::physkit::KitBroadPhaseType;
using platform::physkit::KitCdPoint;
using platform::physkit::KitMotionType;
using platform::physkit::KitRigidBody;
using platform::physkit::KitWorldObject;

namespace manifoldtracker_detail {

// Ends the solver loop when almost no time is left; PlaneFromPoint also uses it as the smallest
// depth that counts as penetration.
constexpr float kSolverTimeEpsilon = 1.1920929e-7f;
// Serves both as the distance at which a plane counts as touched and as the approach speed that is
// still taken as resting.
constexpr float kTouchEpsilon = 1e-4f;

Vec3 V3(const float v[4])
{
    return Vec3(v[0], v[1], v[2]);
}

void Store(const Vec3& v, float out[4])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0.0f;
}

// The velocity closest to want that rests on every plane of the set: want projected on the
// intersection of the planes, each moving with its own normal speed.
Vec3 RestOnPlanes(const Vec3& want, const Vec3* normals, const float* speeds, std::uint32_t count)
{
    // Replaces only the part along the normal. Wanting (1, 0, -2) on a still floor with normal (0,
    // 0, 1) gives (1, 0, 0). The normals must have unit length.
    if (count == 1) return want - normals[0] * (want.Dot(normals[0]) - speeds[0]);
    if (count == 2) {
        const Vec3& a = normals[0];
        const Vec3& b = normals[1];
        const float ab = a.Dot(b);
        // Nearly parallel planes have no usable crease and would divide by almost zero, so the
        // plane chosen first decides alone. Otherwise ka and kb are such that the result has
        // speeds[0] along a and speeds[1] along b; for perpendicular planes they are simply those
        // speeds.
        const float det = 1.0f - ab * ab;
        Vec3 crease = a.Cross(b);
        if (det <= 1e-6f || !crease.Normalize()) return RestOnPlanes(want, normals, speeds, 1);
        // The part along the crease is free; across it both plane speeds are met exactly.
        const float ka = (speeds[0] - ab * speeds[1]) / det;
        const float kb = (speeds[1] - ab * speeds[0]) / det;
        return crease * want.Dot(crease) + a * ka + b * kb;
    }
    // A corner holds the point: it moves only as the three planes push it.
    const Vec3& a = normals[0];
    const Vec3& b = normals[1];
    const Vec3& c = normals[2];
    // Near zero the three normals lie almost in one plane and fix no single velocity, so the point
    // stands still.
    const float det = a.Dot(b.Cross(c));
    if (std::fabs(det) <= 1e-6f) return Vec3();
    return (b.Cross(c) * speeds[0] + c.Cross(a) * speeds[1] + a.Cross(b) * speeds[2]) / det;
}

} // namespace manifoldtracker_detail

using namespace manifoldtracker_detail;

void WorldCastRecord::Reset()
{
    worldLocation = CellLocation();
    offset = Vec3();
    phantom = nullptr;
    // Clearing keeps the vectors' capacity for the next cast.
    startPoints.clear();
    castPoints.clear();
    passPoints.clear();
}

bool IsKitBodyOfMobileEntity(const KitWorldObject* body)
{
    WorldObjectRef ref;
    // A body without an owner or a component counts as not mobile, so Solve may raise a wall on
    // it.
    if (body == nullptr || !WorldObjectRef::FromKitObject(*body, ref)) return false;
    const PhysicsComponent* component = ref.GetComponent();
    return component != nullptr && component->IsMobile();
}

// --- Solver ---------------------------------------------------------------------------------------------

void SolveSurfaceConstraints(const SurfaceSolverInput& input, SurfaceSolverOutput& output)
{
    // Moves a point from one plane to the next, choosing a new velocity at each. Moving at (1, 0,
    // 0) for 1 second towards a still wall with normal (-1, 0, 0) at 0.25, it runs 0.25 seconds,
    // touches the wall and then rests: displacement 0.25, velocity zero, all time used.
    const std::uint32_t n = input.planeCount;
    output.touched.assign(n, 0);
    Vec3 position;
    Vec3 velocity = V3(input.velocity);
    const Vec3 wanted = velocity;
    float remaining = input.time;
    // Separation of the point from each plane as the point and the planes move.
    std::vector<float> separation(n);
    // Positive means the point is in front of the plane, negative that it is already behind it.
    for (std::uint32_t i = 0; i < n; ++i)
        separation[i] = input.planes[i].plane[3];

    // The step limit bounds the work when planes keep passing the point to one another.
    for (int step = 0; step < 16 && remaining > kSolverTimeEpsilon; ++step) {
        // Rest on the planes the point touches and would enter, most violated first.
        Vec3 normals[3];
        float speeds[3];
        std::uint32_t active[3];
        std::uint32_t activeCount = 0;
        // Each step starts again from the wanted velocity, so a plane the point has left no longer
        // bends its way.
        velocity = wanted;
        // Adds one plane per round and then checks the others again, because resting on one plane
        // can drive the point into another.
        for (;;) {
            std::int32_t worst = -1;
            float worstRate = -kTouchEpsilon;
            for (std::uint32_t i = 0; i < n; ++i) {
                if (separation[i] > kTouchEpsilon) continue;
                if (std::find(active, active + activeCount, i) != active + activeCount) continue;
                const Vec3 normal = V3(input.planes[i].plane);
                // Measured against the plane's own motion, so a plane moving towards a resting
                // point counts as being entered.
                const float rate = (velocity - V3(input.planes[i].velocity)).Dot(normal);
                if (rate < worstRate) {
                    worstRate = rate;
                    worst = static_cast<std::int32_t>(i);
                }
            }
            if (worst < 0) break;
            const ConstraintPlane& plane = input.planes[worst];
            output.touched[static_cast<std::uint32_t>(worst)] = 1;
            // Three planes already fix the velocity; with a fourth one still being entered the
            // point is held.
            if (activeCount == 3) {
                velocity = Vec3();
                break;
            }
            normals[activeCount] = V3(plane.plane);
            speeds[activeCount] = V3(plane.velocity).Dot(normals[activeCount]);
            active[activeCount++] = static_cast<std::uint32_t>(worst);
            velocity = RestOnPlanes(wanted, normals, speeds, activeCount);
        }
        // Below a speed of about 1e-6 the point counts as standing still.
        if (velocity.LengthSquared() <= 1e-12f) {
            velocity = Vec3();
            break;
        }
        // Run until the first plane the point approaches is reached.
        float t = remaining;
        std::int32_t reached = -1;
        for (std::uint32_t i = 0; i < n; ++i) {
            // Planes already touched were dealt with while choosing the velocity.
            if (separation[i] <= kTouchEpsilon) continue;
            const float rate = (velocity - V3(input.planes[i].velocity)).Dot(V3(input.planes[i].plane));
            // A plane the point recedes from or runs along is never reached, and skipping it keeps
            // the division below away from zero.
            if (rate >= 0.0f) continue;
            // A separation of 0.5 closing at 2 per second is reached after 0.25 seconds.
            const float hit = separation[i] / -rate;
            if (hit < t) {
                t = hit;
                reached = static_cast<std::int32_t>(i);
            }
        }
        position += velocity * t;
        for (std::uint32_t i = 0; i < n; ++i)
            separation[i] += (velocity - V3(input.planes[i].velocity)).Dot(V3(input.planes[i].plane)) * t;
        remaining -= t;
        if (reached < 0) break;
        // Set to exactly zero, so that rounding cannot leave the plane just out of touch and have
        // it reached again.
        separation[static_cast<std::uint32_t>(reached)] = 0.0f;
        output.touched[static_cast<std::uint32_t>(reached)] = 1;
    }
    Store(position, output.displacement);
    Store(velocity, output.velocity);
    // A point held still has used its time as surely as one that moved.
    output.timeUsed = input.time;
}

// --- Tracker --------------------------------------------------------------------------------------------

ManifoldTracker::ManifoldTracker() : m_manifold(new ContactManifold())
{
    m_startPoints.reserve(8);
    m_castPoints.reserve(8);
}

ManifoldTracker::~ManifoldTracker()
{
    if (m_manifold != nullptr) m_manifold->Release();
}

ContactManifold* ManifoldTracker::SetManifold(ContactManifold* manifold)
{
    // The new reference comes first: setting the manifold already held would otherwise destroy it
    // when this was its last reference. Null leaves the tracker without a manifold, and Solve
    // needs one.
    if (manifold != nullptr) manifold->AddRef();
    if (m_manifold != nullptr) m_manifold->Release();
    m_manifold = manifold;
    return m_manifold;
}

float ManifoldTracker::PointDistance(const ContactPoint& a, const ContactPoint& b) const
{
    // Compares direction and distance, not position. Equal normals with distances 0.3 apart give
    // 0.09, just inside the 0.1 that FindMatchingPoint accepts; perpendicular normals give at
    // least ten times the angle sensitivity.
    const float angle = 1.0f - a.normal.Dot(b.normal);
    const float gap = a.distance - b.distance;
    return angle * angle * params.angleSensitivity * 10.0f + gap * gap;
}

std::int32_t ManifoldTracker::FindMatchingPoint(const ContactPoint& point) const
{
    std::int32_t best = -1;
    float bestDistance = 0.1f;
    const Buffer<ContactPoint>& points = m_manifold->Points();
    // Goes from the last point down with a strict comparison, so among equals the higher index
    // wins. The answer is -1 when nothing is near enough.
    for (std::uint32_t i = points.Count(); i-- > 0;) {
        const float d = PointDistance(points[i], point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

void ManifoldTracker::CollectPoints(const std::vector<WorldCastRecord>& records, Collector which, float castLength,
                                    std::vector<ContactPoint>& out) const
{
    out.clear();
    for (std::size_t r = records.size(); r-- > 0;) {
        const WorldCastRecord& record = records[r];
        const std::vector<KitCdPoint>& hits = which == Collector::Start  ? record.startPoints
                                              : which == Collector::Cast ? record.castPoints
                                                                         : record.passPoints;
        for (const KitCdPoint& hit : hits) {
            ContactPoint point;
            point.worldLocation.CopyLocation(record.worldLocation);
            point.offset = record.offset;
            point.phantom = record.phantom;
            // Hits are in the coordinates of the record's world; taking off its offset brings them
            // into the proxy's landblock.
            const Vec3 local = Vec3(hit.position.x, hit.position.y, hit.position.z) - record.offset;
            point.position[0] = local.x;
            point.position[1] = local.y;
            point.position[2] = local.z;
            point.normal = Vec3(hit.normal.x, hit.normal.y, hit.normal.z);
            point.firstCollidable = record.phantom;
            point.touchedCollidable = hit.object;
            point.touchedShapeKey = static_cast<std::uint32_t>(hit.shapeKey);
            point.type = which == Collector::Start ? ContactPoint::kTypeStart : ContactPoint::kTypeCast;
            point.distance = hit.distance;
            out.push_back(point);
        }
    }
    // Start hits carry a real distance. Less the keep distance, zero means exactly at rest and a
    // negative value means too close.
    if (which == Collector::Start) {
        for (ContactPoint& point : out)
            point.distance -= params.keepDistance;
        return;
    }
    // For cast hits the distance still holds the fraction of the cast. Sorting puts the nearest
    // first, which UpdateManifold, MergePoints and the pass-through loop in Solve rely on.
    std::stable_sort(out.begin(), out.end(),
                     [](const ContactPoint& a, const ContactPoint& b) { return a.distance < b.distance; });
    for (ContactPoint& point : out) {
        const float fraction = point.distance;
        // With cast length 2, keep distance 0.05 and fraction 0.5, the cast fraction becomes 0.475
        // and the distance 0.95. Very near hits can come out negative in both.
        point.castFraction = fraction - (castLength > 0.0f ? params.keepDistance / castLength : 0.0f);
        point.distance = castLength * fraction - params.keepDistance;
    }
}

void ManifoldTracker::UpdateManifold(const std::vector<WorldCastRecord>& records, float castLength)
{
    CollectPoints(records, Collector::Start, castLength, m_startPoints);
    CollectPoints(records, Collector::Cast, castLength, m_castPoints);
    m_hasCastHit = !m_castPoints.empty();
    // The nearest hit is kept apart because Solve needs its fraction to cut the move.
    m_firstCastHit = m_hasCastHit ? m_castPoints.front() : ContactPoint();
    MergePoints(m_startPoints, m_castPoints);
}

void ManifoldTracker::MergePoints(std::vector<ContactPoint>& startPoints, std::vector<ContactPoint>& castPoints)
{
    ContactManifold& manifold = *m_manifold;
    // Each old point takes over the closest start point, or goes if none is near enough. The limit
    // of 1.1 is looser than the 0.1 for duplicates, so a contact may turn somewhat and still be
    // followed.
    for (std::uint32_t i = 0; i < manifold.Count();) {
        std::int32_t best = -1;
        float bestDistance = 1.1f;
        for (std::size_t s = startPoints.size(); s-- > 0;) {
            const float d = PointDistance(manifold.Points()[i], startPoints[s]);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<std::int32_t>(s);
            }
        }
        if (best < 0) {
            manifold.RemovePoint(i);
            continue;
        }
        manifold.ReplacePoint(i, startPoints[static_cast<std::size_t>(best)]);
        // A used start point is taken out so that no second old point can claim it.
        startPoints[static_cast<std::size_t>(best)] = startPoints.back();
        startPoints.pop_back();
        ++i;
    }
    // Leftover start points join only when closer than the keep distance and not already
    // represented.
    for (std::size_t s = startPoints.size(); s-- > 0;)
        if (startPoints[s].distance < 0.0f && FindMatchingPoint(startPoints[s]) < 0) manifold.AddPoint(startPoints[s]);
    // Only the nearest cast hit enters, in place of every point that matches it. Each round
    // removes one point, so the search ends.
    if (!castPoints.empty()) {
        const ContactPoint& nearest = castPoints.front();
        for (std::int32_t match = FindMatchingPoint(nearest); match >= 0; match = FindMatchingPoint(nearest))
            manifold.RemovePoint(static_cast<std::uint32_t>(match));
        manifold.AddPoint(nearest);
    }
    // Refreshed points can have grown alike, so of each close pair the higher index goes. The
    // point that moves into its place was already compared with all those below.
    for (std::uint32_t b = manifold.Count(); b-- > 1;) {
        for (std::uint32_t a = b; a-- > 0;) {
            if (PointDistance(manifold.Points()[a], manifold.Points()[b]) < 0.1f) {
                manifold.RemovePoint(b);
                break;
            }
        }
    }
}

void ManifoldTracker::PlaneFromPoint(const ContactPoint& point, ConstraintPlane& plane) const
{
    const float length = point.normal.Length();
    // A zero normal is left as it is rather than divided by zero.
    const Vec3 normal = length > 0.0f ? point.normal / length : point.normal;
    const float d = point.distance;
    plane = ConstraintPlane();
    plane.plane[0] = normal.x;
    plane.plane[1] = normal.y;
    plane.plane[2] = normal.z;
    plane.plane[3] = d;
    plane.staticFriction = params.staticFriction;
    plane.extraUpStaticFriction = params.extraUpStaticFriction;
    plane.extraDownStaticFriction = params.extraDownStaticFriction;
    plane.dynamicFriction = params.dynamicFriction;
    const KitWorldObject* body = point.touchedCollidable;
    // The cast to a rigid body is valid only for this broadphase type; other objects keep the
    // default priority.
    if (body != nullptr && body->GetBroadPhaseType() == KitBroadPhaseType::Entity) {
        const KitMotionType motion = static_cast<const KitRigidBody*>(body)->GetMotionType();
        plane.priority = motion == KitMotionType::Fixed ? 2 : motion == KitMotionType::Keyframed ? 1 : 0;
    }
    // A point barely apart is pulled onto its surface; a penetrating one is pushed out.
    const float e = d > 0.0f && d < 0.00015f ? -d : d;
    // The plane's speed along its normal is ten times the depth: a distance of -0.02 pushes out at
    // 0.2 per second, one of 0.0001 pulls in at 0.001. The plane then counts as touched, so the
    // solver applies that speed at once.
    if (e < -kSolverTimeEpsilon) {
        for (int k = 0; k < 4; ++k)
            plane.velocity[k] = -10.0f * d * plane.plane[k];
        plane.plane[3] = 0.0f;
    }
}

void ManifoldTracker::Solve(const std::vector<WorldCastRecord>& records, const float v[4], float time, bool ethereal,
                            MoveIterationResult& out)
{
    const float speed = V3(v).Length();
    const float castLength = speed * time;
    UpdateManifold(records, castLength);

    const Buffer<ContactPoint>& points = m_manifold->Points();
    m_planes.clear();
    m_planePoints.clear();
    for (std::uint32_t i = points.Count(); i-- > 0;) {
        ConstraintPlane plane;
        PlaneFromPoint(points[i], plane);
        m_planes.push_back(plane);
        m_planePoints.push_back(i);
    }
    // Fixed before the loop, so the walls added below are not examined themselves.
    const std::size_t basePlanes = m_planes.size();
    for (std::size_t p = 0; p < basePlanes; ++p) {
        const ContactPoint& point = points[m_planePoints[p]];
        if (IsKitBodyOfMobileEntity(point.touchedCollidable)) continue;
        const float up = m_planes[p].plane[2];
        // Near-vertical and overhanging surfaces, and slopes gentle enough to walk on, need no
        // extra wall.
        if (!(up > 0.01f && up < params.maxSlopeCosine)) continue;
        // Too steep to walk: a wall stands where the slope is, so it cannot be climbed.
        ConstraintPlane wall = m_planes[p];
        // Flattening the normal shortens it, so the distance is scaled along with it. Normal (0.8,
        // 0, 0.6) at distance 0.08 becomes (1, 0, 0) at 0.1, the distance to the same slope
        // measured level.
        wall.plane[2] = 0.0f;
        const float length = V3(wall.plane).Length();
        if (length <= 0.0f) continue;
        for (int k = 0; k < 4; ++k) {
            wall.plane[k] /= length;
            wall.velocity[k] = 0.0f;
        }
        m_planes.push_back(wall);
        // The wall shares its slope's point, so touching the wall reports the slope.
        m_planePoints.push_back(m_planePoints[p]);
    }

    SurfaceSolverInput input;
    for (int k = 0; k < 4; ++k)
        input.velocity[k] = v[k];
    input.time = time;
    input.minTime = speed > 0.0f ? params.keepDistance * 0.5f / speed : 0.0f;
    input.planes = m_planes.data();
    input.planeCount = static_cast<std::uint32_t>(m_planes.size());
    SolveSurfaceConstraints(input, m_solverOutput);

    auto addSurface = [&](const ContactPoint& point, std::uint8_t passedThrough) {
        TouchedSurface surface;
        // A point whose body has no owner still shapes the motion but is not reported.
        if (!point.GetTouchedRef(surface.object)) return;
        surface.contact = m_manifold->referencePosition;
        surface.contact.frame.origin = Vec3(point.position[0], point.position[1], point.position[2]);
        surface.contact.Normalize(false);
        surface.normal = point.normal;
        surface.pointType = point.type;
        surface.passedThrough = passedThrough;
        out.touched.Add(surface);
    };
    for (std::size_t p = m_planes.size(); p-- > 0;)
        if (m_solverOutput.touched[p] != 0) addSurface(points[m_planePoints[p]], 0);

    // This is already the velocity along the surfaces, even when the displacement below ends at
    // the first hit.
    for (int k = 0; k < 4; ++k)
        out.velocity[k] = m_solverOutput.velocity[k];
    if (m_hasCastHit) {
        // The move goes straight along the input velocity up to the hit: a fraction of 0.475 of
        // 0.1 seconds uses 0.0475. A negative fraction, from a hit within the keep distance,
        // becomes zero, so the entity does not step back.
        const float t = std::max(0.0f, m_firstCastHit.castFraction) * time;
        for (int k = 0; k < 4; ++k)
            out.displacement[k] = v[k] * t;
        out.timeUsed = t;
        out.hitFirstCast = 1;
        // Reported even if the solver never reached its plane.
        addSurface(m_firstCastHit, 0);
    } else {
        for (int k = 0; k < 4; ++k)
            out.displacement[k] = m_solverOutput.displacement[k];
        out.timeUsed = m_solverOutput.timeUsed;
        out.hitFirstCast = 0;
    }
    if (ethereal) {
        std::vector<ContactPoint> passed;
        CollectPoints(records, Collector::PassThrough, castLength, passed);
        const float reach = V3(out.displacement).Length();
        for (const ContactPoint& point : passed) {
            // The points are sorted by distance, so the first one beyond the actual move ends the
            // search; surfaces past it were not crossed.
            if (point.distance >= reach) break;
            addSurface(point, 1);
        }
    }
}
