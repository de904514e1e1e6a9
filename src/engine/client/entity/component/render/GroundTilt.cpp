/*
 * Finds the ground under an entity with downward rays and leans the drawn frame to match it.
 * ApplyGroundTilt drives the work: ProbeGround decides which slots of the ring are due, Probe
 * casts each through the current ground caster and keeps or drops that slot's hit, and the
 * averages of the kept hits feed two dampers that give the rotation and the shift. The frame must
 * arrive untilted each time, because the tilt is multiplied onto the rotation it already has.
 */
#include "engine/client/entity/component/render/GroundTilt.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace {

const float kCos70 = std::cos(70.0f * 3.14159265358979323846f / 180.0f);
const float kCos45 = std::cos(45.0f * 3.14159265358979323846f / 180.0f);
constexpr float kNear = 0.0002f;

// The ground under a point through the physics query service: a ray that ignores the entity.
class QueryServiceGroundCaster final : public GroundCaster {
public:
    bool CastDown(WorldEntity* entity, const Position& from, float length, GroundHit& out) override
    {
        PhysicsQueryService* service = GetPhysicsQueryService();
        if (service == nullptr || !(length > 0.0f)) return false;
        PhysicsQuery query;
        if (!query.Set(Ray(from.frame.origin, Vec3(0.0f, 0.0f, -1.0f), length), from)) return false;
        if (entity != nullptr) {
            auto* filter = new EntityFilter();
            filter->neverList.Add(entity->instanceID);
            query.SetFilter(filter);
            filter->Release();
        }
        auto* result = new PhysicsQueryResult();
        const bool hit = service->Raycast(query, result) == kRaycastDone && result->hasHit != 0;
        if (hit) {
            out.distance = result->hit.distance;
            out.normal = result->hit.normal;
            out.point = result->hit.hitPosition;
        }
        result->Release();
        return hit;
    }
};

QueryServiceGroundCaster g_queryCaster;
GroundCaster* g_caster = &g_queryCaster;

bool NearZero(const Vec3& v)
{
    return std::fabs(v.x) <= kNear && std::fabs(v.y) <= kNear && std::fabs(v.z) <= kNear;
}

// A zero, tiny or NaN vector becomes straight up, so normals that cancel out or an empty sum mean
// level ground.
Vec3 UnitOrUp(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vec3 unit = length > 1e-6f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{};
    return NearZero(unit) ? Vec3{0.0f, 0.0f, 1.0f} : unit;
}

float TiltFactor(float v)
{
    if (!(v > 0.0f)) return 0.0f;
    return std::min(v, 1.0f);
}

// asin of a dot product of unit vectors, which rounding can carry just past ±1.
float SafeAsin(float v)
{
    return std::asin(std::clamp(v, -1.0f, 1.0f));
}

} // namespace

void SetGroundCaster(GroundCaster* caster)
{
    // Only the pointer is kept, so a caster must outlive its use here or be replaced first.
    g_caster = caster != nullptr ? caster : &g_queryCaster;
}

GroundCaster& GetGroundCaster()
{
    return *g_caster;
}

GroundCaster& GetBuiltInGroundCaster()
{
    return g_queryCaster;
}

GroundTilt::GroundTilt(double now) : minNormalZ(kCos70)
{
    smoothedNormal.halfLife = 0.2f;
    // Starts settled on level ground, so the first tilt eases in instead of snapping.
    smoothedNormal.SetImmediate(Vec3{0.0f, 0.0f, 1.0f}, now);
    smoothedHeight.halfLife = 0.1f;
    smoothedHeight.SetImmediate(0.0f, now);
}

void GroundTilt::Bind(WorldEntity* entity)
{
    float box[6];
    if (entity != nullptr && GetEntityPhysicsBox(entity, box)) {
        boxMin = Vec3{box[0], box[1], box[2]};
        boxMax = Vec3{box[3], box[4], box[5]};
    }
    if (IsKind2Entity(entity)) minNormalZ = kCos45;
}

// One slot sits at the centre, two lie to either side, and larger rings use three points, which
// repeat from slot 3 on.
Vec3 GroundTilt::ProbeOffset(std::uint32_t ring, std::uint32_t slot)
{
    if (ring == 1) return Vec3{};
    if (ring == 2) return Vec3{(slot % 2) == 0 ? -0.7f : 0.7f, 0.0f, 0.0f};
    switch (slot % 3) {
    case 0: return Vec3{0.0f, 0.7f, 0.0f};
    case 1: return Vec3{-0.4f, -0.7f, 0.0f};
    default: return Vec3{0.4f, -0.7f, 0.0f};
    }
}

void GroundTilt::ProbeGround(WorldEntity* entity, const Position& position, std::uint32_t frameNumber)
{
    if (!position.IsLocationValid()) {
        m_hits.clear();
        // Remembering the invalid position makes the next valid one count as a new cell, so
        // probing restarts at once.
        m_lastProbe = position;
        return;
    }
    const bool otherCell = !m_lastProbe.IsLocationValid() || !position.SameFields(m_lastProbe);
    const Vec3 moved = otherCell ? Vec3{} : m_lastProbe.VectorTo(position);
    const float d2 = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z;
    const std::uint32_t ring = std::max(ringSize, 1u);
    std::uint32_t start = (m_cursor + 1) % ring, end = 0;
    // Past 0.5 units (0.25 squared) or in another cell, the slots other than the cursor's are
    // probed now. With a ring of 2 and the cursor at 0, slot 1 is cast here and slot 0 in the next
    // still frame; after that the next slot is the fresh one and probing stops.
    if (otherCell || d2 > 0.25f) {
        m_lastProbe = position;
        end = m_cursor;
        m_freshSlot = start;
    } else if (d2 > 4e-8f) {
        const std::uint32_t every = d2 > 0.0225f ? 2 : 6;
        // Returning before m_lastProbe is updated lets small moves add up until a probing frame.
        if (frameNumber % every != 0) return;
        m_lastProbe = position;
        end = (start + 1) % ring;
        m_freshSlot = start;
    } else {
        if (start == m_freshSlot) return;
        end = (start + 1) % ring;
    }
    if (start == end && ring != 1) return;
    std::uint32_t slot = start;
    // Tested at the end because a ring of 1 has start equal to end and still needs its one cast.
    do {
        Probe(entity, position, slot);
        m_cursor = slot;
        slot = (slot + 1) % ring;
    } while (slot != end);
}

void GroundTilt::Probe(WorldEntity* entity, const Position& position, std::uint32_t slot)
{
    ++probesCast;
    const Vec3 extent = boxMax - boxMin;
    const Vec3 offset = ProbeOffset(ringSize, slot);
    Position from = position;
    // Offsets are in half extents: for a box 1 wide, offset 0.7 starts the ray 0.35 from the
    // origin, turned with the entity.
    const Vec3 local{offset.x * extent.x * 0.5f, offset.y * extent.y * 0.5f, 0.0f};
    from.frame.origin = position.frame.origin + position.frame.rotation.Rotate(local);
    GroundHit hit;
    hit.slot = slot;
    bool accepted = g_caster->CastDown(entity, from, 2.0f - boxMin.z, hit) && hit.normal.z > minNormalZ;
    if (accepted) {
        // Estimates the ground's rise across the longer side of the box: width 1 and normal (0.5,
        // 0, 0.866) give 0.577. Flat ground would give 0, so the minimum still admits small steps.
        float step = kProbeStepMin;
        if (hit.normal.z > 0.05f)
            step = std::max(extent.x, extent.y) * std::max(std::fabs(hit.normal.x), std::fabs(hit.normal.y)) /
                   hit.normal.z;
        step = std::clamp(step, kProbeStepMin, kProbeStepMax);
        accepted = step > hit.distance - boxMin.z;
    }
    const auto it =
        std::find_if(m_hits.begin(), m_hits.end(), [slot](const GroundHit& listed) { return listed.slot == slot; });
    if (accepted) {
        if (it != m_hits.end())
            *it = hit;
        else
            m_hits.push_back(hit);
    } else if (it != m_hits.end()) {
        *it = m_hits.back();
        m_hits.pop_back();
    }
}

Vec3 GroundTilt::AverageNormal() const
{
    Vec3 sum{};
    for (const GroundHit& hit : m_hits)
        sum = sum + hit.normal;
    return UnitOrUp(sum);
}

float GroundTilt::AverageHitDistance() const
{
    if (m_hits.empty()) return 0.0f;
    float sum = 0.0f;
    for (const GroundHit& hit : m_hits)
        sum += hit.distance;
    return sum / static_cast<float>(m_hits.size());
}

void ApplyGroundTilt(WorldEntity* entity, GroundTilt* tilt, Position& frame, double now, std::uint32_t frameNumber,
                     float pitch, float roll, std::uint32_t motionMode)
{
    if (tilt != nullptr) {
        tilt->ProbeGround(entity, frame, frameNumber);
        const float p = TiltFactor(pitch), r = TiltFactor(roll);
        if (p > 0.0f || r > 0.0f) {
            const Vec3 n = tilt->AverageNormal();
            const float h = tilt->AverageHitDistance();
            tilt->smoothedNormal.SetTarget(n, now);
            const Vec3 s = UnitOrUp(tilt->smoothedNormal.ValueAt(now));
            tilt->smoothedHeight.SetTarget(h, now);
            const float hs = tilt->smoothedHeight.ValueAt(now);
            const float heading = frame.frame.GetHeading().GetDegrees() * 3.14159265358979323846f / 180.0f;
            const Vec3 f{std::sin(heading), std::cos(heading), 0.0f};
            const Vec3 g{-f.y, f.x, 0.0f};
            // With heading 0, f is (0, 1, 0); ground rising that way with s = (0, -0.5, 0.866)
            // gives a dot product of -0.5, so the pitch is 30° at p = 1 and 15° at p = 0.5. Roll
            // works the same way along g, the horizontal direction square to f.
            const float pitchAngle = -SafeAsin(f.x * s.x + f.y * s.y + f.z * s.z) * p;
            const float rollAngle = -SafeAsin(g.x * s.x + g.y * s.y + g.z * s.z) * r;
            Quaternion tiltRotation;
            tiltRotation.SetFromEuler(0.0f, pitchAngle, rollAngle);
            frame.frame.rotation = frame.frame.rotation * tiltRotation;
            // Multiplying the vertical gap by s.z gives the distance square to the sloping ground,
            // and the frame moves that far against the normal.
            const float shift = s.z * (tilt->boxMin.z + hs);
            frame.frame.origin = frame.frame.origin - Vec3{s.x * shift, s.y * shift, s.z * shift};
            frame.Normalize(false);
            // Tests the raw average, not the smoothed one: without hits h is 0, so the frame eases
            // back to level and can still get the lowering below.
            if (h != 0.0f) return;
        }
    }
    if (motionMode == 3) frame.frame.origin.z -= GroundTilt::kMotionMode3Lowering;
}
