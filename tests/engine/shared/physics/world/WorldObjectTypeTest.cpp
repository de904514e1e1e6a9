/*
 * Checks which pairs of world objects may collide, first on bare owner records and then on kit
 * bodies that carry those records. One case table drives both parameterised tests, so the static
 * decision and the filter object are held to the same answers. Separate tests cover phantoms, the
 * type texts, and writing an owner record to a body and reading it back. Kit objects are reference
 * counted, and the tests drop their references by hand at the end.
 */
#include "engine/shared/physics/world/WorldObjectType.h"

#include <gtest/gtest.h>

#include "engine/shared/physics/PhysicsTestDoubles.h"

using platform::physkit::KitRigidBody;
using platform::physkit::KitRigidBodySettings;

namespace {

// Just the addresses of these two ints are used, as two distinct owners; their values play no
// part.
int g_ownerA = 0;
int g_ownerB = 0;

} // namespace

// One pair in the order in which it is passed to the filter, with the expected answer. The name
// becomes part of the test name, so it must be unique and made of letters, digits or underscores.
struct WorldObjectFilterCase {
    const char* name;
    WorldObjectType typeA;
    void* ownerA;
    WorldObjectType typeB;
    void* ownerB;
    bool enabled;
};

// The two MobileEntity rows for a monitor differ in the owner alone: the same address on both
// sides disables the pair, another address enables it. In the last two rows a null owner also
// drops the type, so the final row compares two records of type none without owners.
const WorldObjectFilterCase kFilterCases[] = {
    {"RigidWithMobile", kWotRigidBodyEntity, &g_ownerA, kWotMobileEntity, &g_ownerB, false},
    {"MobileWithRigid", kWotMobileEntity, &g_ownerA, kWotRigidBodyEntity, &g_ownerB, false},
    {"RigidWithImmobile", kWotRigidBodyEntity, &g_ownerA, kWotImmobileEntity, &g_ownerB, true},
    {"ImmobileWithRigid", kWotImmobileEntity, &g_ownerA, kWotRigidBodyEntity, &g_ownerB, true},
    {"RigidWithRigid", kWotRigidBodyEntity, &g_ownerA, kWotRigidBodyEntity, &g_ownerB, true},
    {"RigidWithLandscape", kWotRigidBodyEntity, &g_ownerA, kWotLandscape, &g_ownerB, true},
    {"RigidWithCeiling", kWotRigidBodyEntity, &g_ownerA, kWotCeiling, &g_ownerB, true},
    {"RigidWithCellEntity", kWotRigidBodyEntity, &g_ownerA, kWotCellEntity, &g_ownerB, true},
    {"RigidWithCellPhantom", kWotRigidBodyEntity, &g_ownerA, kWotCellPhantom, &g_ownerB, false},
    {"MonitorWithRigid", kWotMonitor, &g_ownerA, kWotRigidBodyEntity, &g_ownerB, false},
    {"MonitorWithOwnPart", kWotMonitor, &g_ownerA, kWotMobileEntity, &g_ownerA, false},
    {"MonitorWithOtherOwner", kWotMonitor, &g_ownerA, kWotMobileEntity, &g_ownerB, true},
    {"MonitorWithMonitor", kWotMonitor, &g_ownerA, kWotMonitor, &g_ownerB, true},
    {"MobileWithCell", kWotMobileEntity, &g_ownerA, kWotCellEntity, &g_ownerB, false},
    {"LandscapeWithImmobile", kWotLandscape, &g_ownerA, kWotImmobileEntity, &g_ownerB, false},
    {"UnreadableWithMonitor", kWotNone, nullptr, kWotMonitor, &g_ownerB, true},
    {"UnreadableWithOwnerlessMonitor", kWotNone, nullptr, kWotMonitor, nullptr, false},
};

namespace {

// With a null owner no record is written at all, and the type argument has no effect. The caller
// must remove the reference to the returned body, and still has its own reference to the shape to
// remove.
KitRigidBody* MakeBody(platform::physkit::KitShape* shape, WorldObjectType type, void* owner)
{
    KitRigidBodySettings settings;
    settings.shape = shape;
    settings.motion = platform::physkit::KitMotionType::Fixed;
    KitRigidBody* body = KitRigidBody::Create(settings);
    if (owner != nullptr) WriteOwnerInfo(*body, PhysicsOwnerInfo{owner, type, 0});
    return body;
}

} // namespace

class CollisionFilterPairs : public ::testing::TestWithParam<WorldObjectFilterCase> {};

TEST_P(CollisionFilterPairs, DecideByTypeAndOwner)
{
    const WorldObjectFilterCase& c = GetParam();
    // An unreadable owner record keeps its defaults: type 0 and no owner.
    const PhysicsOwnerInfo a{c.ownerA, c.ownerA != nullptr ? c.typeA : kWotNone, 0};
    const PhysicsOwnerInfo b{c.ownerB, c.ownerB != nullptr ? c.typeB : kWotNone, 0};
    EXPECT_EQ(WorldCollisionFilter::DecidePair(a, b), c.enabled);
}

// The filter the kit worlds call decides the same from the bodies' properties, and reads no
// more of an owner than its address (these owners are not physics objects at all).
TEST_P(CollisionFilterPairs, TheWorldFilterDecidesTheSameFromTheBodies)
{
    const WorldObjectFilterCase& c = GetParam();
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(1.0f);
    KitRigidBody* a = MakeBody(shape, c.typeA, c.ownerA);
    KitRigidBody* b = MakeBody(shape, c.typeB, c.ownerB);
    const WorldCollisionFilter filter;
    // Rigid with mobile and rigid with immobile stand in the table in both orders, so for them the
    // answer may not depend on which body comes first.
    EXPECT_EQ(filter.IsCollisionEnabled(*a, *b), c.enabled);
    a->RemoveReference();
    b->RemoveReference();
    shape->RemoveReference();
}

// Names the instances after their rows, so a failure reads
// Table/CollisionFilterPairs.DecideByTypeAndOwner/MonitorWithOwnPart instead of ending in an
// index.
INSTANTIATE_TEST_SUITE_P(Table, CollisionFilterPairs, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldCollisionFilter, PhantomsNeverCollideWithPhantomsAndAlwaysWithBodies)
{
    FakePhysicsOwner owner(3);
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(1.0f);
    auto* p1 = platform::physkit::KitPhantom::Create(shape, {});
    auto* p2 = platform::physkit::KitPhantom::Create(shape, {});
    FakePhysicsOwner other(3);
    // The cast selects the PhysicsBodyOwner address before it becomes a void pointer. A void
    // pointer keeps no type, and a base part can lie at another address than the whole object.
    KitRigidBody* body = MakeBody(shape, kWotMobileEntity, static_cast<PhysicsBodyOwner*>(&other));
    // p2 gets no record, so the phantom answers below are checked both with and without a readable
    // owner.
    WriteOwnerInfo(*p1, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), kWotMobilePhantom, 0});
    const WorldCollisionFilter filter;
    EXPECT_FALSE(filter.IsCollisionEnabled(*p1, *p2));
    EXPECT_TRUE(filter.IsCollisionEnabled(*p1, *body));
    EXPECT_TRUE(filter.IsCollisionEnabled(*body, *p2));
    EXPECT_TRUE(WorldCollisionFilter::IsRayEnabled());
    EXPECT_EQ(WorldCollisionFilter::OnLimitBreached(17), 17);
    p1->RemoveReference();
    p2->RemoveReference();
    body->RemoveReference();
    shape->RemoveReference();
}

TEST(WorldObjectType, NamesAndOwnerRecords)
{
    EXPECT_STREQ(WorldObjectTypeText(kWotRigidBodyEntity), "Rigid body entity (shadow solid)");
    EXPECT_STREQ(WorldObjectTypeText(kWotMonitor), "Monitor (shadow)");
    EXPECT_STREQ(WorldObjectTypeText(0x3), "Unknown WOT");

    FakePhysicsOwner owner(3, 0x0200000000000077ull);
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(1.0f);
    // A null owner leaves the body without a record, which the first read must report as false.
    KitRigidBody* body = MakeBody(shape, kWotNone, nullptr);
    PhysicsOwnerInfo info;
    EXPECT_FALSE(ReadOwnerInfo(*body, info));
    EXPECT_EQ(info.owner, nullptr);
    // The record is written with instance 0, yet the read gives the id the fake owner was built
    // with, so the instance does not come from the written field.
    WriteOwnerInfo(*body, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), kWotMobileEntity, 0});
    ASSERT_TRUE(ReadOwnerInfo(*body, info));
    EXPECT_EQ(info.type, kWotMobileEntity);
    EXPECT_EQ(info.instance, 0x0200000000000077ull);
    // The second write replaces the first record. For this type the instance comes back as
    // invalid, and since the owner is a plain int here, nothing may be called through it.
    WriteOwnerInfo(*body, PhysicsOwnerInfo{&g_ownerA, kWotCellEntity, 0});
    ASSERT_TRUE(ReadOwnerInfo(*body, info));
    EXPECT_EQ(info.instance, kInvalidEntityInstanceID);
    // The body was never added to a world, so it has no valid landblock either.
    EXPECT_FALSE(IsBodyInWorld(*body));
    EXPECT_FALSE(GetBodyLandblockKey(*body).IsLocationValid());
    body->RemoveReference();
    shape->RemoveReference();
}
