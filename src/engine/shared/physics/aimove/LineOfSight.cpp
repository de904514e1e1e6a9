/*
 * Caches a yes-or-no sight answer and recasts the ray only when needed. The setters compare new
 * descriptors with the stored ones and mark the answer dirty; IsClear then runs Check, at most
 * once per recheck interval, and otherwise returns the last answer. Owner and target therefore
 * have to be set before the question is asked.
 */
#include "engine/shared/physics/aimove/LineOfSight.h"

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"

namespace {

// The nearest hit of the sight line.
class SightHitRecorder final : public RaycastHandler {
public:
    void OnHit(const PhysicsQuery&, const RaycastHit& hit) override
    {
        if (!found || hit.distance < nearest.distance) {
            nearest = hit;
            // The copy outlives the raycast, so the pointer to the hit collidable is not carried
            // along.
            nearest.collidable = nullptr;
            found = true;
        }
    }
    RaycastHit nearest;
    bool found = false;
};

bool UsableForSight(const Position& p)
{
    return p.region != 0 && p.blockX != 255 && p.blockY != 255 && p.IsLocationValid();
}

Position Raised(const TargetDescriptor& d, float height)
{
    Position p = d.position;
    // A height of zero or less, such as the default -1, selects half the descriptor's own height:
    // 1.8 raises the point by 0.9.
    p.frame.origin.z += height > 0.0f ? height : d.height * 0.5f;
    return p;
}

} // namespace

bool CastNearestHit(const Position& from, const Position& to, ObjectFilter* filter, RaycastHit& nearest)
{
    InterfaceHolder<PhysicsQueryService> service;
    GetServiceByGuid(service, PhysicsQueryService::ClassId);
    if (!service) return false;
    PhysicsQuery query;
    query.SetFromTo(from, to);
    query.SetFilter(filter);
    SightHitRecorder hits;
    service->Raycast(query, &hits);
    if (hits.found) nearest = hits.nearest;
    return hits.found;
}

void LineOfSight::SetOwner(const TargetDescriptor& owner)
{
    // Compared before the stored owner is overwritten. The negated test also treats a NaN distance
    // as movement. A blocked answer becomes dirty on every call, which is what gets it checked
    // again.
    const bool moved = !(m_owner.position.DistanceTo(owner.position) <= kMoveThreshold) ||
                       !m_owner.position.SameFields(owner.position);
    if (m_clear == 0 || moved) m_dirty = 1;
    m_owner = owner;
}

void LineOfSight::SetTarget(InstanceID id, const TargetDescriptor& target)
{
    const bool moved = !(m_target.position.DistanceTo(target.position) <= kMoveThreshold) ||
                       !m_target.position.SameFields(target.position);
    if (m_clear == 0 || id != m_targetId || moved) m_dirty = 1;
    m_targetId = id;
    m_target = target;
}

void LineOfSight::Check(double now)
{
    // Without a filter no ray is cast and the previous answer stands, which is clear on a new
    // object.
    if (!m_filter) return;
    m_dirty = 0;
    // Blocked is assumed first, so an unusable position or an absent query service leaves the
    // answer blocked.
    m_clear = 0;
    m_result = Position();
    m_lastCheck = now;
    if (!UsableForSight(m_owner.position) || !UsableForSight(m_target.position)) return;
    const Position from = Raised(m_owner, m_eyeHeight);
    const Position to = Raised(m_target, m_targetHeight);
    InterfaceHolder<PhysicsQueryService> service;
    GetServiceByGuid(service, PhysicsQueryService::ClassId);
    // Needed although CastNearestHit looks the service up itself: its false also covers an absent
    // service, which would be read here as a clear line.
    if (!service) return;
    RaycastHit nearest;
    if (!CastNearestHit(from, to, m_filter.Get(), nearest)) {
        m_clear = 1;
        m_result = m_target.position;
        return;
    }
    m_result = nearest.hitPosition;
    // Hitting the target itself counts as seeing it, as does an object whose type shares a bit
    // with the mask. The invalid id is excluded so that an unset target does not match a hit
    // carrying that same id.
    m_clear = (nearest.object.instanceID == m_targetId && m_targetId != kInvalidEntityInstanceID) ||
                      (nearest.object.type & m_seeThrough) != 0
                  ? 1
                  : 0;
}

bool LineOfSight::IsClear(double now)
{
    if (m_dirty == 0) return m_clear != 0;
    // A negative last check means none has run yet. After a check at 10.0 with an interval of 2, a
    // dirty answer is still returned as it was at 11.5 and cast anew from 12.0.
    if (m_lastCheck < 0.0 || m_lastCheck + m_recheck <= now) Check(now);
    return m_clear != 0;
}

void LineOfSight::Serialize(Archive& archive)
{
    m_owner.Serialize(archive);
    SerializeFloatField(archive, m_eyeHeight);
    m_target.Serialize(archive);
    SerializeFloatField(archive, m_targetHeight);
    SerializeUInt64Field(archive, m_targetId);
    m_result.SerializeCompact(archive);
    SerializeFloatField(archive, m_recheck);
    archive.SerializeUInt32(m_seeThrough);
    SerializeInterface(archive, m_filter);
    // The clear flag and the time of the last check are not archived, so a loaded answer cannot be
    // relied on until a new cast.
    if (archive.IsReading()) m_dirty = 1;
}
