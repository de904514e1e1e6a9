/*
 * Takes a snapshot of an entity as an upright cylinder with a position, and measures distance and
 * heading between such places. FromEntity reads the entity once; the measures then work on the
 * copied numbers alone, so a snapshot can be archived or measured after the entity has moved or
 * gone.
 */
#include "engine/shared/entity/access/PlacedObject.h"

#include <algorithm>
#include <cmath>

#include "core/math/Heading.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {
constexpr PropertyID kPlacedObjectWordProperty = 1569;
} // namespace

PlacedObject PlacedObject::FromEntity(WorldEntity* entity, bool useRoot, double time)
{
    PlacedObject out;
    if (useRoot && entity != nullptr) entity = GetRootEntity(entity);
    if (entity == nullptr) return out;
    float radius = 0.0f;
    float height = 0.0f;
    float box[6] = {};
    // Without both components there is nothing to describe; the padded sizes still keep the
    // object from being a point.
    const bool complete = GetEntityScaledMetrics(entity, radius, height) && GetEntityPhysicsBox(entity, box);
    out.radius = radius + kRadiusPad;
    out.height = height + kHeightPad;
    if (!complete) return out;
    // A time of -1.0 asks for the position as it stands now.
    if (time != -1.0) {
        GetEntityPositionAtTime(entity, time, out.position);
    } else {
        out.position = GetEntityPosition(entity);
    }
    // The offset is the middle of the box in x and y but entry 2 in z, and heights are measured up
    // from there: a box of (-1, -1, 0, 1, 3, 2) gives (0, 1, 0).
    out.centreOffset = Vec3((box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, box[2]);
    std::uint32_t word = 0;
    if (GetIntPropertyEnum(entity, kPlacedObjectWordProperty, word)) out.word = word;
    return out;
}

void PlacedObject::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    SerializeFloatField(archive, centreOffset.x);
    SerializeFloatField(archive, centreOffset.y);
    SerializeFloatField(archive, centreOffset.z);
    SerializeFloatField(archive, radius);
    SerializeFloatField(archive, height);
    archive.SerializeUInt32(word);
}

bool ComputeObjectDistance(const PlacedObject& a, const PlacedObject& b, bool volumes, float& out)
{
    out = 0.0f;
    if (!a.position.Equals(b.position)) return false;
    if (!volumes) {
        out = a.position.DistanceTo(b.position);
        return true;
    }
    // b's centre seen from a's block.
    const Vec3 ca = a.position.frame.origin + a.centreOffset;
    const Vec3 cb = a.position.frame.origin + a.position.VectorTo(b.position) + b.centreOffset;
    const float dx = cb.x - ca.x;
    const float dy = cb.y - ca.y;
    // Both gaps are clamped at zero, so overlap along one axis adds nothing. Centres 4 apart with
    // radii of 0.5 give 3; a base at 0 with height 2 under a base at 6 gives 4; the result is 5.
    const float horizontal = std::max(0.0f, std::sqrt(dx * dx + dy * dy) - (a.radius + b.radius));
    const float vertical = std::max(0.0f, cb.z < ca.z ? ca.z - (cb.z + b.height) : cb.z - (ca.z + a.height));
    out = std::sqrt(horizontal * horizontal + vertical * vertical);
    return true;
}

float ComputeVolumeDistance(const PlacedObject& a, const PlacedObject& b, bool useRadiusOfA)
{
    constexpr float kUnmeasurable = 10000.0f;
    float distance = 0.0f;
    // With its radius left out, a shrinks to an upright line but keeps its height.
    if (!CylinderDistanceWithOffsets(a.position, a.centreOffset, useRadiusOfA ? a.radius : 0.0f, a.height, b.position,
                                     b.centreOffset, b.radius, b.height, distance))
        return kUnmeasurable;
    return distance;
}

bool GetHeadingTo(const Position& a, const Position& b, Heading& out)
{
    if (!a.Equals(b)) return false;
    const Vec3 local = a.frame.GlobalToLocalVector(a.VectorTo(b));
    const float length = std::sqrt(local.x * local.x + local.y * local.y);
    float angle = 0.0f;
    // Straight above or below there is no direction, and the angle stays 0. Otherwise, in a's
    // frame, local +y gives 0 and local +x gives atan2(-1, 0), negated below to a positive quarter
    // turn.
    if (length > 1e-6f) angle = std::atan2(-local.x / length, local.y / length);
    out.SetRadians(-angle);
    return true;
}

void GetEmptyName(RefString& out, const void*)
{
    out = RefString();
}
