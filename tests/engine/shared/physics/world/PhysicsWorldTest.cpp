#include "engine/shared/physics/world/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/shared/physics/PhysicsTestDoubles.h"

using platform::physkit::KitBackEnd;
using platform::physkit::KitPhantom;
using platform::physkit::KitRigidBody;
using platform::physkit::KitRigidBodySettings;

namespace {

// A presence holding a fixed sphere body (or a phantom), as the entity code builds them.
PhysicsPresence* MakePresence(std::uint32_t n, bool counted, bool phantom = false, std::uint32_t stamp = 1)
{
    auto* presence = new PhysicsPresence();
    presence->key = RecordKey::Make(0x0200000000000000ull | n, 0);
    presence->counted = counted;
    presence->stamp = stamp;
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(0.5f);
    if (phantom) {
        presence->phantom = KitPhantom::Create(shape, {});
    } else {
        KitRigidBodySettings settings;
        settings.shape = shape;
        settings.motion = platform::physkit::KitMotionType::Keyframed;
        presence->body = KitRigidBody::Create(settings);
    }
    shape->RemoveReference();
    return presence;
}

} // namespace

struct RemovalCase {
    const char* name;
    double secondsAfterRemoval;
    std::uint32_t messageStamp; // the first removal carried stamp 10
    bool recordsNewRemoval;
};

class StaleRemoveMessages : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(StaleRemoveMessages, ChangeNothingWithin20SecondsUnlessNewer)
{
    const RemovalCase& c = GetParam();
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    const RecordKey key = RecordKey::Make(0x0200000000000009ull, 0);
    ASSERT_TRUE(world.AddPresence(MakePresence(9, false)));
    EXPECT_TRUE(world.RemovePresence(key, 3, 10, false));
    const double removedAt = neighbours.now;
    EXPECT_EQ(world.GetRemovalTime(key), removedAt);

    neighbours.now = removedAt + c.secondsAfterRemoval;
    EXPECT_FALSE(world.RemovePresence(key, 3, c.messageStamp, false));
    EXPECT_EQ(world.GetRemovalTime(key), c.recordsNewRemoval ? neighbours.now : removedAt);
    EXPECT_EQ(world.GetRemovalCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, StaleRemoveMessages,
                         ::testing::Values(RemovalCase{"SameStampAfter19_9s", 19.9, 10, false},
                                           RemovalCase{"OlderStampAfter19_9s", 19.9, 9, false},
                                           RemovalCase{"SameStampAfter20_1s", 20.1, 10, true},
                                           RemovalCase{"NewerStampAfter5s", 5.0, 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, AddingAPresenceDropsItsRemovalRecordAndOldRecordsArePurged)
{
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    const RecordKey key1 = RecordKey::Make(0x0200000000000001ull, 0);
    const RecordKey key2 = RecordKey::Make(0x0200000000000002ull, 0);
    EXPECT_FALSE(world.RemovePresence(key1, 0, 5, false)); // unknown key: remembered
    neighbours.now += 1.0;
    EXPECT_FALSE(world.RemovePresence(key2, 0, 5, false));
    EXPECT_EQ(world.GetRemovalCount(), 2u);
    EXPECT_TRUE(world.AddPresence(MakePresence(1, false)));
    EXPECT_LT(world.GetRemovalTime(key1), 0.0);
    EXPECT_EQ(world.GetRemovalCount(), 1u);
    EXPECT_FALSE(world.AddPresence(world.FindPresence(key1))); // present key refused
    neighbours.now += 25.0;
    EXPECT_FALSE(world.RemovePresence(RecordKey::Make(0x0200000000000003ull, 0), 0, 1, true)); // forced: no record
    EXPECT_EQ(world.GetRemovalCount(), 0u);
}

TEST(PhysicsWorld, CountedPresencesReportOnlyTheFirstArrivalAndTheLastDeparture)
{
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    world.AddPresence(MakePresence(1, true));
    world.AddPresence(MakePresence(2, false));
    world.AddPresence(MakePresence(3, true, true));
    EXPECT_EQ(world.GetCountedPresenceCount(), 2u);
    world.RemovePresence(RecordKey::Make(0x0200000000000001ull, 0), 1, 1, false);
    world.RemovePresence(RecordKey::Make(0x0200000000000002ull, 0), 1, 1, false);
    world.RemovePresence(RecordKey::Make(0x0200000000000003ull, 0), 1, 1, false);
    EXPECT_EQ(neighbours.notices, (std::vector<int>{+1, -1}));
    EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), 0u);
}

TEST(PhysicsWorld, DestructionRemovesPresencesWhetherBodyOrPhantomAndReportsTheLastDeparture)
{
    FakePhysicsNeighbours neighbours;
    {
        PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
        world.AddPresence(MakePresence(1, true));        // rigid body only
        world.AddPresence(MakePresence(2, false, true)); // phantom
        EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), 2u);
    }
    EXPECT_EQ(neighbours.notices, (std::vector<int>{+1, -1}));
}

struct MobilityCase {
    std::uint32_t mobility;
    int registry; // -1: none
};

class BodiesByMobility : public ::testing::TestWithParam<MobilityCase> {};

TEST_P(BodiesByMobility, EnterTheRegistryOfTheirClassAndOnlyClassTwoIsSynchronised)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner owner(GetParam().mobility);
    {
        PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
        KitRigidBody* body = owner.AddBox(world, kWotMobileEntity, Vec3(0, 0, 1));
        EXPECT_TRUE(world.GetKitWorld()->Contains(body));
        for (std::uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(world.IsRegistered(static_cast<PhysicsWorld::Registry>(r), &owner),
                      static_cast<int>(r) == GetParam().registry);
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(owner.syncCalls, GetParam().registry == PhysicsWorld::kSyncedOwners ? 1 : 0);
    }
    // Destruction asks registered owners, and only them, to take their bodies out first.
    EXPECT_EQ(owner.removeCalls, GetParam().registry >= 0 ? 1 : 0);
    EXPECT_FALSE(IsBodyInWorld(*owner.bodies[0]) && GetParam().registry >= 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BodiesByMobility,
                         ::testing::Values(MobilityCase{0, -1}, MobilityCase{1, PhysicsWorld::kClassOneOwners},
                                           MobilityCase{2, PhysicsWorld::kSyncedOwners},
                                           MobilityCase{3, PhysicsWorld::kMobileOwners}, MobilityCase{4, -1}));

TEST(PhysicsWorld, RemovingABodyTakesItsOwnerOutOfTheRegistryAndTheWorldProperty)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner owner(3);
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    KitRigidBody* body = owner.AddBox(world, kWotMobileEntity, Vec3(0, 0, 1));
    EXPECT_EQ(GetBodyWorld(*body), &world);
    EXPECT_EQ(LandblockKey(GetBodyLandblockKey(*body)), world.GetLandblockKey());
    RemoveBodyFromWorld(*body);
    EXPECT_FALSE(world.IsRegistered(PhysicsWorld::kMobileOwners, &owner));
    EXPECT_FALSE(IsBodyInWorld(*body));
    EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), 0u);
}

TEST(PhysicsWorld, ConstructionAddsTheLandblocksPhysicsEntitiesFromLastToFirst)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner first(3);
    FakePhysicsOwner second(3);
    neighbours.entities = {&first, &second};
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    EXPECT_EQ(neighbours.created, 1);
    EXPECT_EQ(neighbours.added, (std::vector<PhysicsBodyOwner*>{&second, &first}));
    world.RefreshEntityPositions();
    EXPECT_EQ(first.normalizeCalls + second.normalizeCalls, 2);
}

TEST(PhysicsWorld, BoxesDroppedOnAFixedFloorComeToRest)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner boxes(2);
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Bullet);
    int landscape = 0;
    platform::physkit::KitShape* floorShape = platform::physkit::KitShape::CreateBox({40.0f, 40.0f, 0.5f});
    BodyPose floorPose;
    floorPose.position = Vec3(0, 0, -0.5f);
    LandscapeBody* floor = CreateLandscapeBody(&landscape, floorShape, floorPose, false);
    floorShape->RemoveReference();
    world.AddBody(floor);
    for (int i = 0; i < 3; ++i)
        boxes.AddBox(world, kWotRigidBodyEntity, Vec3(3.0f * i, 0, 2.0f + i));
    for (int step = 0; step < 120; ++step)
        world.Step(1.0f / 60.0f);
    for (KitRigidBody* box : boxes.bodies) {
        EXPECT_NEAR(box->GetTransform().position.z, 0.5f, 0.05f);
        const auto v = box->GetLinearVelocity();
        EXPECT_LT(std::abs(v.z), 0.1f);
    }
    EXPECT_EQ(boxes.syncCalls, 120);
    world.RemoveBody(floor);
    floor->RemoveReference();
}
