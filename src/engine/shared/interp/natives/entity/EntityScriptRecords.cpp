/*
 * Moves the two records to and from an archive and fills a position snapshot from a live entity.
 * Each Serialize serves both directions, so the order of its calls is the stored layout, and
 * changing it makes existing data unreadable. Reset and FromEntity both start from FromPosition,
 * which writes every field, so nothing from an earlier snapshot survives.
 */
#include "engine/shared/interp/natives/entity/EntityScriptRecords.h"

#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyValue.h"

namespace {
constexpr PropertyID kReachRadiusProperty = 1682;
constexpr PropertyID kReachScaleProperty = 827;
// A reach radius at or below this is taken as unset.
constexpr float kReachRadiusFloor = 0.0002f;
} // namespace

void EntityDescRecord::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, firstID) || !SerializeUInt64Field(archive, secondID)) return;
    if (archive.SerializeUInt32(word) == nullptr || archive.SerializeUInt32(referenceWord) == nullptr) return;
    archive.SerializeString(text);
    // The string call's result is not looked at, so the archive is asked instead; otherwise the
    // properties would be read after a failed text.
    if (archive.IsInError()) return;
    properties.Serialize(archive);
}

InstanceID EntityDescRecord::GetOtherEnd(InstanceID id) const noexcept
{
    if (id == firstID) return secondID;
    if (id == secondID) return firstID;
    return kInvalidEntityInstanceID;
}

void PositionRecord::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    if (archive.IsInError()) return;
    for (std::uint32_t& word : words) {
        if (archive.SerializeUInt32(word) == nullptr) return;
    }
    if (!SerializeFloatField(archive, reach)) return;
    SerializeUInt64Field(archive, instanceID);
}

void PositionRecord::Reset()
{
    FromPosition(Position());
}

void PositionRecord::FromPosition(const Position& from)
{
    position = from;
    for (std::uint32_t& word : words) word = 0;
    reach = 0.0f;
    instanceID = kInvalidEntityInstanceID;
}

void PositionRecord::FromEntity(WorldEntity* entity)
{
    FromPosition(GetEntityPosition(entity));
    if (entity == nullptr) return;
    instanceID = entity->instanceID;
    // Set first, as the fallback that the early return below leaves in place: a radius of 0.5
    // gives 0.55.
    reach = GetEntityRadius(entity) + kReachPad;
    PropertyValue value;
    float radius = 0.0f;
    // Written as a negated comparison so that a NaN radius is turned away too. A property radius
    // gets no pad: 2.0 with a scale x of 1.5 gives 3.0.
    if (!EntityProperties::Inq(entity, kReachRadiusProperty, value) || !value.GetFloat(radius) || !(radius > kReachRadiusFloor))
        return;
    PropertyValue scaleValue;
    Vec3 scale;
    if (EntityProperties::Inq(entity, kReachScaleProperty, scaleValue) && scaleValue.GetVector3(scale)) radius *= scale.x;
    reach = radius;
}
