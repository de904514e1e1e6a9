/*
 * Fills, checks and archives the requests of ray queries, and keeps the closest hit they report. A
 * request is either one ray from a start position or the span between two boxes, and betweenMode
 * decides which of those fields the checks and the archive use. Setters that take a ray clamp it
 * as they store it, and IsUsable is the test of whether a request can run.
 */
#include "engine/shared/physics/query/PhysicsQuery.h"

#include <cmath>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace physicsquery_detail {

constexpr float kQueryZero = 0.0002f;

// The outside cell passes here; SetStart and SetBetween exclude it themselves when they work out
// interior.
bool IsQueryLocation(const CellLocation& location)
{
    return location.region != 0 && location.blockX != kNoBlock && location.blockY != kNoBlock &&
           location.cell != CellInvalid;
}

void SerializeQueryVector(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

} // namespace physicsquery_detail

using namespace physicsquery_detail;

// --- Ray ------------------------------------------------------------------------------------------------

void SetRayFromPoints(Ray& ray, const Vec3& from, const Vec3& to)
{
    ray.origin = from;
    const Vec3 d = to - from;
    ray.length = d.Length();
    // From (0, 0, 0) to (3, 4, 0) the length is 5 and the direction (0.6, 0.8, 0); coinciding
    // points would divide by zero.
    ray.direction = ray.length > 0.0f ? d / ray.length : Vec3();
}

// --- PhysicsQuery ---------------------------------------------------------------------------------------

PhysicsQuery::PhysicsQuery() : start(InvalidPosition), boxAPosition(InvalidPosition), boxBPosition(InvalidPosition)
{
    // Above the limit of 1000 until a ray is set or read, which clamps it.
    ray.length = kQueryRayDefaultLength;
}

// Returns interior, not success: a valid start in the outside cell is stored and still gives
// false.
bool PhysicsQuery::SetStart(const Position& position)
{
    start.CopyLocation(position);
    start.frame = position.frame;
    interior = IsQueryLocation(start) && start.cell != CellOutside ? 1 : 0;
    return interior != 0;
}

bool PhysicsQuery::Set(const Ray& r, const Position& position)
{
    ray = r;
    ClampRayLength(ray);
    worldAxes = 1;
    return SetStart(position);
}

void PhysicsQuery::SetLocalRay(const Ray& r)
{
    ray = r;
    worldAxes = 0;
    ClampRayLength(ray);
}

void PhysicsQuery::SetFromTo(const Position& from, const Position& to)
{
    SetStart(from);
    // The positions may lie in different blocks, so the displacement brings the target into the
    // coordinates of from before the two points are subtracted.
    const Vec3 target = to.frame.origin + from.BlockDisplacement(to);
    SetRayFromPoints(ray, from.frame.origin, target);
    worldAxes = 1;
    ClampRayLength(ray);
}

void PhysicsQuery::SetBetween(const Position& a, const AxisBox& boxOfA, const Position& b, const AxisBox& boxOfB)
{
    betweenMode = 1;
    boxAPosition = a;
    boxA = boxOfA;
    boxBPosition = b;
    boxB = boxOfB;
    interior = IsQueryLocation(a) && a.cell != CellOutside ? 1 : 0;
}

void PhysicsQuery::SetGridSize(std::int32_t n)
{
    // Compared as signed, because a negative n cast first would become huge and end up as 4; so -2
    // gives 1 and 9 gives 4.
    gridSize = n < 0 ? 1u : n > static_cast<std::int32_t>(kMaxGridSize) ? kMaxGridSize : static_cast<std::uint32_t>(n);
}

void PhysicsQuery::SetFilter(ObjectFilter* object)
{
    filter = object;
}

bool PhysicsQuery::IsDegenerate() const
{
    if (betweenMode != 0) return boxAPosition.VectorTo(boxBPosition).Length() <= kQueryZero;
    return std::fabs(ray.length) <= kQueryZero;
}

bool PhysicsQuery::IsUsable() const
{
    if (filter.Get() == nullptr || FAILED(filter.GetResult())) return false;
    if (!IsQueryLocation(ReferencePosition())) return false;
    if (betweenMode == 0 && !ray.IsValid()) return false;
    return !IsDegenerate();
}

void PhysicsQuery::Serialize(Archive& archive)
{
    SerializeInterface(archive, filter);
    SerializeUInt64Field(archive, tag);
    SerializeByteField(archive, interior);
    SerializeByteField(archive, stopAtHit);
    // Archived ahead of the branch, so that a reader knows which of the two forms follows.
    SerializeByteField(archive, betweenMode);
    if (betweenMode != 0) {
        boxAPosition.SerializeCompact(archive);
        SerializeQueryVector(archive, boxA.minimum);
        SerializeQueryVector(archive, boxA.maximum);
        boxBPosition.SerializeCompact(archive);
        SerializeQueryVector(archive, boxB.minimum);
        SerializeQueryVector(archive, boxB.maximum);
        archive.SerializeUInt32(gridSize);
        // Outside data may ask for any grid; the service never builds more than 4 by 4.
        if (archive.IsReading() && gridSize > kMaxGridSize) gridSize = kMaxGridSize;
        return;
    }
    start.SerializeCompact(archive);
    SerializeByteField(archive, worldAxes);
    SerializeQueryVector(archive, ray.origin);
    SerializeQueryVector(archive, ray.direction);
    SerializeFloatField(archive, ray.length);
    if (archive.IsReading()) ClampRayLength(ray);
}

// --- Hits -------------------------------------------------------------------------------------------------

void RaycastHit::Serialize(Archive& archive)
{
    // collidable and shapeKey are not archived either; a read leaves them as they were.
    object.Serialize(archive);
    SerializeFloatField(archive, distance);
    hitPosition.SerializeCompact(archive);
    objectPosition.SerializeCompact(archive);
    SerializeQueryVector(archive, normal);
    archive.SerializeUInt32(rayIndex);
    archive.SerializeUInt32(rayCount);
}

void PhysicsQueryResult::OnHit(const PhysicsQuery&, const RaycastHit& newHit)
{
    // Clear resets only hasHit, so an old distance may remain in hit and must not be compared.
    // After a cleared hit at 5, a new one at 9 is kept because it is measured against the largest
    // float.
    const float stored = hasHit != 0 ? hit.distance : 3.4028235e38f;
    hasHit = 1;
    if (stored > newHit.distance) hit = newHit;
}

void PhysicsQueryResult::Serialize(Archive& archive)
{
    SerializeByteField(archive, hasHit);
    hit.Serialize(archive);
}
