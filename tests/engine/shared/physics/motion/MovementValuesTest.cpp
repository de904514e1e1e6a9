/*
 * Exercises the small value types and free functions behind movement, mostly without a physics
 * world: velocity against contacts, length clamping, packed direction codes, numbered records and
 * flag lookup. Most cases build a value, pass it through one call and compare the result with
 * numbers worked out by hand. Two helpers draw on process-wide state, the record serial counter
 * and the random generator, so those cases set that state first, and the serial cases put the
 * counter back to 0 afterwards.
 */
#include "engine/shared/physics/motion/MovementValues.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/position/Position.h"
#include "engine/shared/random/Random.h"

#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Serves twice, since sin 60 equals cos 30: the horizontal part of a 60 degree slope's normal and
// the z part of a 30 degree one.
constexpr float kSine60 = 0.8660254f;

TEST(SlideAlongContacts, aSteepSlopeClimbedActsAsAWallAndAGentleOneIsSlidAlong)
{
    // 60 degrees: normal z = 0.5, below cos 45 degrees.
    std::vector<SlideContact> steep{{Vec3(0, -kSine60, 0.5f), 0}};
    // The z of 0.2 tells the two treatments apart: sliding along the real plane would leave about
    // (0, 0.34, 0.58), while a wall leaves (0, 0, 0.2).
    Vec3 v(0, 1, 0.2f);
    SlideAlongContacts(steep, v, false);
    EXPECT_NEAR(0.0f, v.y, 1e-6f); // the horizontal wall takes all of y
    EXPECT_NEAR(0.2f, v.z, 1e-6f); // and none of the climb

    // 30 degrees: normal z = 0.866, walkable; v ends in the slope's plane.
    const Vec3 gentleNormal(0, -0.5f, kSine60);
    // The dot with the normal is -0.5, so taking that part out turns (0, 1, 0) into about (0,
    // 0.75, 0.43), a climb.
    std::vector<SlideContact> gentle{{gentleNormal, 0}};
    Vec3 w(0, 1, 0);
    SlideAlongContacts(gentle, w, false);
    EXPECT_NEAR(0.0f, w.Dot(gentleNormal), 1e-6f);
    EXPECT_GT(w.z, 0.0f);
}

TEST(SlideAlongContacts, skipsIgnoredContactsAndThoseMovedAwayFromAndCanFlatten)
{
    // The first contact opposes v (dot -1) but its second field is 1, which marks it ignored; the
    // second has dot +1, so v already leaves it.
    std::vector<SlideContact> contacts{{Vec3(-1, 0, 0), 1}, {Vec3(0, 1, 0), 0}};
    Vec3 v(1, 1, 0.5f);
    SlideAlongContacts(contacts, v, false);
    EXPECT_EQ(Vec3(1, 1, 0.5f), v);
    // With the last argument true z is dropped although neither contact applies.
    SlideAlongContacts(contacts, v, true);
    EXPECT_EQ(Vec3(1, 1, 0), v);

    // Moving down a steep slope it stays a slope.
    std::vector<SlideContact> steep{{Vec3(0, -kSine60, 0.5f), 0}};
    // The dot is about -1.37, so v still runs into the surface. Treated as a wall it would end as
    // (0, 0, -1), whose dot with the normal is -0.5 and not 0.
    Vec3 down(0, 1, -1);
    SlideAlongContacts(steep, down, false);
    EXPECT_NEAR(0.0f, down.Dot(Vec3(0, -kSine60, 0.5f)), 1e-6f);
}

TEST(ClampLength, scalesOnlyWhatIsLonger)
{
    Vec3 v(3, 4, 0);
    // A length equal to the limit counts as within it: (3, 4, 0) is exactly 5 long and stays
    // untouched.
    EXPECT_FALSE(ClampLength(v, 5.0f));
    EXPECT_EQ(Vec3(3, 4, 0), v);
    EXPECT_TRUE(ClampLength(v, 2.5f));
    EXPECT_NEAR(1.5f, v.x, 1e-6f);
    EXPECT_NEAR(2.0f, v.y, 1e-6f);
}

struct DirectionCase {
    float column;
    float row;
    std::uint32_t code;
};
class DirectionCodes : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionCodes, packRowAndColumn)
{
    DirectionCode d;
    d.SetColumnFrom(GetParam().column);
    d.SetRowFrom(GetParam().row);
    EXPECT_EQ(GetParam().code, d.code);
}

// The code is row * 15 + column + 1, with columns 0 to 14 and rows 0 to 16, so the largest is 255.
// Input outside -1 to 1 is clamped, and a NaN column lands on column 0, not on the middle.
INSTANTIATE_TEST_SUITE_P(Edges, DirectionCodes,
                         testing::Values(DirectionCase{1.0f, 1.0f, 16 * 15 + 14 + 1},
                                         DirectionCase{-1.0f, -1.0f, 1}, DirectionCase{0.0f, 0.0f, 8 * 15 + 7 + 1},
                                         DirectionCase{-5.0f, 5.0f, 16 * 15 + 1},
                                         DirectionCase{std::nanf(""), 0.0f, 8 * 15 + 1}));

TEST(DirectionCode, anUnsetCodeTakesTheMiddleOfTheOtherAxis)
{
    // Setting one axis of a fresh code has to supply the other: row 8 or column 7, the places an
    // input of 0 gives.
    DirectionCode column;
    column.SetColumnFrom(1.0f);
    EXPECT_EQ(8u * 15 + 14 + 1, column.code);
    DirectionCode row;
    row.SetRowFrom(-1.0f);
    EXPECT_EQ(7u + 1, row.code);
    row.SetColumnFrom(1.0f);
    EXPECT_EQ(0u, row.Row()); // the row set before is kept
}

} // namespace

namespace {

TEST(MovementRecordSerial, wrapsToZeroForOneRecordAndThenStartsAgainAtOne)
{
    // The value set is the last serial handed out, so the next is one higher.
    ResetMovementRecordSerialForTesting(0xFFFFFFFEu);
    EXPECT_EQ(0xFFFFFFFFu, NextMovementRecordSerial());
    EXPECT_EQ(0u, NextMovementRecordSerial());
    EXPECT_EQ(1u, NextMovementRecordSerial());
    ResetMovementRecordSerialForTesting(0);
}

TEST(MovementSerialRecord, takesItsSerialAtConstructionAndItsHeadingFromAPosition)
{
    ResetMovementRecordSerialForTesting(41);
    MovementSerialRecord record;
    EXPECT_EQ(42u, record.serial);
    // Until something sets them, the time is -1.0 and no flag is up.
    EXPECT_EQ(-1.0, record.time);
    EXPECT_EQ(0u, record.flags);
    Position at;
    at.frame.SetHeading(Heading(135.0f));
    record.SetHeadingFromPosition(at);
    EXPECT_NEAR(135.0f, record.heading.GetDegrees(), 1e-3f);
    EXPECT_EQ(MovementSerialRecord::kHasHeading, record.flags);
    ResetMovementRecordSerialForTesting(0);
}

TEST(MovementHeadings, areBuiltFromTheNegatedAngle)
{
    // Negated angles come back within a full turn: -90 reads as 270 and -30 as 330.
    EXPECT_FLOAT_EQ(270.0f, HeadingNegated(Heading(90.0f)).GetDegrees());
    EXPECT_FLOAT_EQ(330.0f, HeadingFromNegatedAngle(30.0f).GetDegrees());
}

TEST(AnyOfTwoFlags, readsTheFirstFlagAndFallsBackToTheSecond)
{
    physicstest::PhysicsTestWorld world;
    if (MasterProperty* table = MasterProperty::Get()) {
        table->AddDefinition(proptest::MakeDefinition(1674, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(176, PropertyType::Bool));
    }
    WorldEntity* entity = world.Make(0x701);
    EXPECT_FALSE(AnyOfTwoFlags(entity));
    world.properties.SetBool(entity, 176, true);
    EXPECT_TRUE(AnyOfTwoFlags(entity));
    // Clearing 176 first leaves 1674 as the sole possible source of the true result.
    world.properties.SetBool(entity, 176, false);
    world.properties.SetBool(entity, 1674, true);
    EXPECT_TRUE(AnyOfTwoFlags(entity));
    EXPECT_FALSE(AnyOfTwoFlags(nullptr));
}

TEST(RandomIdRecord, drawsItsIdFromTheProcessGeneratorAndTakesEitherInstanceIDOfAContact)
{
    SeedRandom(1234);
    const std::int32_t expected = RandomIntInRange(0, 0x7FFFFFFF);
    // Seeding again replays the sequence, so the id matches only if the constructor's first draw
    // uses the same range.
    SeedRandom(1234);
    RandomIdRecord record;
    EXPECT_EQ(expected, record.id);
    EXPECT_GE(record.id, 0);
    EXPECT_FALSE(record.HasTarget());

    PhysicsContact contact(WorldObjectRef(nullptr, 0x10, 0x71));
    contact.secondInstanceID = kInvalidEntityInstanceID;
    record.SetTargetFromFirst(contact);
    EXPECT_TRUE(record.HasValidTarget());
    EXPECT_EQ(0x71u, record.target);
    // HasTarget tells that a target was set, HasValidTarget that its InstanceID is usable; an
    // invalid id satisfies just the first.
    record.SetTargetFromSecond(contact);
    EXPECT_TRUE(record.HasTarget());
    EXPECT_FALSE(record.HasValidTarget()) << "the second InstanceID is invalid";
}

} // namespace
