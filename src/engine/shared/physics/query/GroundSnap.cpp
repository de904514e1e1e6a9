/*
 * Finds the ground height under a position with one downward ray and moves the position onto it.
 * SnapToGround rejects unusable positions, tries the cached answer, and otherwise casts the ray
 * and stores a hit for the next call.
 */
#include "engine/shared/physics/query/GroundSnap.h"

#include <cmath>

#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace {

const float kWalkableNormalZ = static_cast<float>(std::cos(3.14159265358979323846 / 4.0));

// Clamps to 0.05 through 159.95: -3 becomes 0.05 and 170 becomes 159.95.
float KeepOffBlockEdge(float value)
{
    if (value < PhysicsGroundSnapper::kEdgeMargin) return PhysicsGroundSnapper::kEdgeMargin;
    if (value > 160.0f - PhysicsGroundSnapper::kEdgeMargin) return 160.0f - PhysicsGroundSnapper::kEdgeMargin;
    return value;
}

} // namespace

std::uint8_t PhysicsGroundSnapper::SnapToGround(Position& position, float depth, std::uint32_t flags)
{
    if (!position.IsLocationValid() || !position.IsValid()) return kGroundNotSnapped;
    if (position.frame.origin.LengthSquared() > kMaxOffsetSquared) return kGroundNotSnapped;

    // The cached origin still has the z that was asked for, so this distance compares two
    // requests, not a request with the ground.
    if (m_cached.IsLocationValid() && position.SameFields(m_cached) &&
        (position.frame.origin - m_cached.frame.origin).LengthSquared() <= kCacheReach * kCacheReach) {
        position = m_cached;
        position.frame.origin.z = m_cachedHeight;
        position.Normalize(false);
        return kGroundSnapped;
    }

    if (position.IsOutside()) {
        position.frame.origin.x = KeepOffBlockEdge(position.frame.origin.x);
        position.frame.origin.y = KeepOffBlockEdge(position.frame.origin.y);
    }

    PhysicsQuery query;
    const Vec3 top = position.frame.origin + Vec3(0.0f, 0.0f, kRayLift);
    // The depth counts from the lifted start: 5 reaches 4.2 below the position.
    query.Set(Ray(top, Vec3(0.0f, 0.0f, -1.0f), depth), position);
    // Solid things only: the landscape, cell geometry and entities one cannot walk through.
    auto* ground = new SolidEntityFilter();
    query.SetFilter(ground);
    ground->Release();

    auto* result = new PhysicsQueryResult();
    PhysicsQueryService* service = GetPhysicsQueryService();
    const std::uint32_t code = service != nullptr ? service->Raycast(query, result) : Raycast(query, result);
    std::uint8_t answer = kGroundNotSnapped;
    if (code != kRaycastDone) {
        answer = kGroundQueryFailed;
    } else if (result->hasHit != 0 && ((flags & 1u) == 0 || result->hit.normal.z > kWalkableNormalZ)) {
        // For z 10 the ray starts at 10.8, and a hit at distance 1.3 gives 9.5.
        const float height = top.z - result->hit.distance;
        // Stored before z is overwritten, as the cache test needs the requested z.
        m_cached = position;
        m_cachedHeight = height;
        position.frame.origin.z = height;
        position.Normalize(false);
        answer = kGroundSnapped;
    }
    result->Release();
    return answer;
}

PhysicsGroundSnapper& GetPhysicsGroundSnapper()
{
    static PhysicsGroundSnapper snapper;
    return snapper;
}
