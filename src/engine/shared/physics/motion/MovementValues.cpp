/*
 * Works on plain values handed in by the movement code: velocities are slid and shortened in
 * place, and input axes are packed into a grid code. The records draw from shared state, a
 * process-wide serial counter and the random generator, so constructing one has a side effect.
 */
#include "engine/shared/physics/motion/MovementValues.h"

#include <cmath>

#include "engine/shared/position/Position.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

const float kSteepSlopeNormalZ = static_cast<float>(std::cos(3.14159265358979323846 / 4.0));

std::uint32_t DirectionCell(float a, std::uint32_t cells)
{
    // Maps [-1, 1] onto the cells: with 15 cells, 0 gives 7.5 and so cell 7, while 1 gives 15 and
    // is held at 14.
    const float scaled = (a + 1.0f) * 0.5f * static_cast<float>(cells);
    if (!(scaled > 0.0f)) return 0; // also NaN
    const auto cell = static_cast<std::uint32_t>(std::trunc(scaled));
    return cell > cells - 1 ? cells - 1 : cell;
}

std::uint32_t g_lastMovementSerial = 0;

bool ReadEntityBool(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    return entity != nullptr && EntityProperties::InqObject(entity, id, value) &&
           value.GetType() == PropertyType::Bool && value.GetWord32() != 0;
}

} // namespace

void SlideAlongContacts(std::span<const SlideContact> contacts, Vec3& v, bool flattenVertical)
{
    // Each contact acts on the velocity the earlier ones left, so their order can change the
    // result.
    for (const SlideContact& contact : contacts) {
        if (contact.ignored != 0 || v.Dot(contact.normal) >= 0.0f) continue;
        Vec3 n = contact.normal;
        // With v (1, 0, 0) and normal (-0.8, 0, 0.6), the flattened normal (-1, 0, 0) stops v; the
        // original would turn it upward to (0.36, 0, 0.48).
        if (n.z < kSteepSlopeNormalZ && n.z > 0.0f && v.z >= 0.0f) {
            Vec3 wall(n.x, n.y, 0.0f);
            if (wall.LengthSquared() > 0.0f) n = wall * (1.0f / wall.Length());
        }
        v = v - n * v.Dot(n);
    }
    if (flattenVertical) v.z = 0.0f;
}

bool ClampLength(Vec3& v, float limit)
{
    const float squared = v.LengthSquared();
    if (squared <= limit * limit) return false;
    v = v * (limit / std::sqrt(squared));
    return true;
}

void DirectionCode::SetColumnFrom(float a)
{
    // Row() must read the old code before it is overwritten. From unset, a = 0 gives 8 * 15 + 7 +
    // 1 = 128.
    code = Row() * kColumns + DirectionCell(a, kColumns) + 1;
}

void DirectionCode::SetRowFrom(float a)
{
    code = DirectionCell(a, kRows) * kColumns + Column() + 1;
}

Heading HeadingNegated(const Heading& heading)
{
    return Heading(-heading.GetDegrees());
}

Heading HeadingFromNegatedAngle(float degrees)
{
    return Heading(-degrees);
}

std::uint32_t NextMovementRecordSerial()
{
    // Unsigned arithmetic wraps 0xFFFFFFFF to 0, and the record after that gets 1.
    return ++g_lastMovementSerial;
}

void ResetMovementRecordSerialForTesting(std::uint32_t last)
{
    g_lastMovementSerial = last;
}

bool AnyOfTwoFlags(WorldEntity* entity)
{
    return ReadEntityBool(entity, 1674) || ReadEntityBool(entity, 176);
}

RandomIdRecord::RandomIdRecord() : id(RandomIntInRange(0, 0x7FFFFFFF)) {}

void RandomIdRecord::SetTargetInstanceID(InstanceID value)
{
    target = value;
    hasTarget = true;
}

void MovementSerialRecord::SetHeadingFromPosition(const Position& position)
{
    heading = position.frame.GetHeading();
    flags |= kHasHeading;
}
