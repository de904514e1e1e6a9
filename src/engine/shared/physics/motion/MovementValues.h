// Small value operations of the movement controllers: sliding a velocity along the surfaces
// an entity touches, clamping a vector's length, and the direction code that packs a
// two-axis input direction into one word of a movement record.
#pragma once

#include <cstdint>
#include <span>

#include "core/math/Heading.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/component/PhysicsContact.h"

class WorldEntity;

// One touched surface as the controllers see it.
struct SlideContact {
    Vec3 normal;
    std::uint8_t ignored = 0;
};

// Removes from v what pushes into each surface. A slope too steep to walk (normal z below
// cos 45 degrees) hit while not moving down acts as a wall, so the slide cannot climb it.
// With flattenVertical v.z ends at 0 (a controller that keeps the entity on the ground).
void SlideAlongContacts(std::span<const SlideContact> contacts, Vec3& v, bool flattenVertical);

// Scales v down to limit when longer; true when it did.
bool ClampLength(Vec3& v, float limit);

// 0 unset, else row * 15 + column + 1 with column 0..14 and row 0..16.
class DirectionCode {
public:
    static constexpr std::uint32_t kColumns = 15;
    static constexpr std::uint32_t kRows = 17;

    // a in [-1, 1]; the other axis is kept (its middle when the code was unset).
    void SetColumnFrom(float a);
    void SetRowFrom(float a);
    std::uint32_t Column() const { return code == 0 ? kColumns / 2 : (code - 1) % kColumns; }
    std::uint32_t Row() const { return code == 0 ? kRows / 2 : (code - 1) / kColumns; }

    std::uint32_t code = 0;
};

// Headings built from the negated angle (degrees).
Heading HeadingNegated(const Heading& heading);
Heading HeadingFromNegatedAngle(float degrees);

// The serial of a new movement record: one past the last, process-wide; after 0xFFFFFFFF a
// record gets 0 and the next one 1 again.
std::uint32_t NextMovementRecordSerial();
void ResetMovementRecordSerialForTesting(std::uint32_t last);

// One movement of an entity as the controllers pass it on: when, which of its parts are set
// (bit 1: the heading), where it faces, and a serial that tells later records from earlier ones.
struct MovementSerialRecord {
    static constexpr std::uint32_t kHasHeading = 0x2;

    MovementSerialRecord() : serial(NextMovementRecordSerial()) {}
    // The heading of the position's frame.
    void SetHeadingFromPosition(const Position& position);

    double time = -1.0;
    std::uint32_t flags = 0;
    Heading heading;
    std::uint32_t serial = 0;
    std::uint32_t words[3] = {0, 0, 0};
};

// A record that names a target object: a random id in [0, 0x7FFFFFFF] drawn from the process
// generator when it is made, and the target's InstanceID, taken from either InstanceID of a
// contact.
struct RandomIdRecord {
    RandomIdRecord();
    void SetTargetInstanceID(InstanceID target);
    void SetTargetFromFirst(const PhysicsContact& contact) { SetTargetInstanceID(contact.object.instanceID); }
    void SetTargetFromSecond(const PhysicsContact& contact) { SetTargetInstanceID(contact.secondInstanceID); }
    bool HasTarget() const { return hasTarget; }
    bool HasValidTarget() const { return hasTarget && target != kInvalidEntityInstanceID; }

    std::int32_t id = 0;
    InstanceID target = kInvalidEntityInstanceID;
    bool hasTarget = false;
};

// The entity's bool property 1674 when set, else its bool property 176.
bool AnyOfTwoFlags(WorldEntity* entity);
