/*
 * Exercises one PhysicsWorld at a time: its presences and the records of their removal, the
 * registries that sort body owners by mobility class, and the copy-back that follows each step.
 * Fake neighbours supply the clock and the landblock's entities and collect the arrival and
 * departure notices, while fake owners count the calls made on them. Bookkeeping tests use the
 * Null back end; tests that need boxes to fall, collide or sleep use Bullet. A world calls into
 * its neighbours and registered owners while it is destroyed, so those either outlive it or have
 * their bodies taken out first.
 */
#include "engine/shared/physics/world/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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
    // The id is rebuilt from n by the tests that look a presence up: n = 9 gives
    // 0x0200000000000009, the key the stale-message test removes.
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
    // The body or phantom holds the shape from here on, so the creator's reference is given back.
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

// Each case removes a presence once with stamp 10 and then sends a second removal for the same
// key, which is by then unknown. What varies is the age of the first record and the stamp of the
// second message; either one can let the record be rewritten.
class StaleRemoveMessages : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(StaleRemoveMessages, ChangeNothingWithin20SecondsUnlessNewer)
{
    const RemovalCase& c = GetParam();
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    const RecordKey key = RecordKey::Make(0x0200000000000009ull, 0);
    ASSERT_TRUE(world.AddPresence(MakePresence(9, false)));
    // The presence is there, so this returns true and also leaves a record with the current time
    // and stamp 10.
    EXPECT_TRUE(world.RemovePresence(key, 3, 10, false));
    const double removedAt = neighbours.now;
    EXPECT_EQ(world.GetRemovalTime(key), removedAt);

    neighbours.now = removedAt + c.secondsAfterRemoval;
    // Returns false in every case because the presence is already gone; the effect to look for is
    // in the record, not in the result.
    EXPECT_FALSE(world.RemovePresence(key, 3, c.messageStamp, false));
    // A rewritten record takes the later clock value and an ignored message leaves the first one.
    // The comparison can be exact because the fake clock's value is stored as it is.
    EXPECT_EQ(world.GetRemovalTime(key), c.recordsNewRemoval ? neighbours.now : removedAt);
    // A key has one record at most, so a second removal replaces the first instead of adding to
    // it.
    EXPECT_EQ(world.GetRemovalCount(), 1u);
}

// At 19.9 s stamps 10 and 9 are both inside the window and not newer than 10, so the first time
// stays. At 20.1 s the window is over and even an equal stamp counts. Stamp 11 is newer than 10
// and counts after only 5 s.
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
    // A negative time means that the key has no removal record.
    EXPECT_LT(world.GetRemovalTime(key1), 0.0);
    EXPECT_EQ(world.GetRemovalCount(), 1u);
    // The pointer is the presence the world already holds, so a refusal leaves nothing for the
    // test to free.
    EXPECT_FALSE(world.AddPresence(world.FindPresence(key1))); // present key refused
    // The record of key2 was made one second after that of key1 and is 25 s old after this line,
    // old enough to be purged. The forced removal adds none of its own, so the count drops from 1
    // to 0.
    neighbours.now += 25.0;
    EXPECT_FALSE(world.RemovePresence(RecordKey::Make(0x0200000000000003ull, 0), 0, 1, true)); // forced: no record
    EXPECT_EQ(world.GetRemovalCount(), 0u);
}

// Presences 1 and 3 are counted and 2 is not. Adding 1 takes the count from 0 to 1 and gives the
// +1; adding 3 makes it 2 without a notice. Removing 1 leaves 3 behind, removing 2 does not touch
// the count, and removing 3 brings it to 0 and gives the -1. Number 3 is a phantom, which counts
// just as a body does.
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
    // Removing a presence also takes its body or phantom out of the kit world.
    EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), 0u);
}

TEST(PhysicsWorld, DestructionRemovesPresencesWhetherBodyOrPhantomAndReportsTheLastDeparture)
{
    // Declared outside the block so that it is still alive when the world's destructor reports the
    // departure.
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

// The owner is created before the world's block and read after it, because the world's destructor
// calls the owners it has registered.
class BodiesByMobility : public ::testing::TestWithParam<MobilityCase> {};

TEST_P(BodiesByMobility, EnterTheRegistryOfTheirClassAndOnlyClassTwoIsSynchronised)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner owner(GetParam().mobility);
    {
        PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
        KitRigidBody* body = owner.AddBox(world, kWotMobileEntity, Vec3(0, 0, 1));
        EXPECT_TRUE(world.GetKitWorld()->Contains(body));
        // All three registries are asked, so an owner entered in a second one fails as well; with
        // -1 each answer has to be false.
        for (std::uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(world.IsRegistered(static_cast<PhysicsWorld::Registry>(r), &owner),
                      static_cast<int>(r) == GetParam().registry);
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(owner.syncCalls, GetParam().registry == PhysicsWorld::kSyncedOwners ? 1 : 0);
    }
    // Destruction asks registered owners, and only them, to take their bodies out first.
    EXPECT_EQ(owner.removeCalls, GetParam().registry >= 0 ? 1 : 0);
    // This binds registered owners only: with registry -1 the second operand is false, and the
    // line passes whatever state the body is in.
    EXPECT_FALSE(IsBodyInWorld(*owner.bodies[0]) && GetParam().registry >= 0);
}

// Mobilities 1, 2 and 3 each have a registry. The values on either side, 0 and 4, have none,
// though a body of such an owner still enters the kit world.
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
    // The body carries the landblock key as a raw value, which has to be wrapped in a LandblockKey
    // before it can be compared.
    EXPECT_EQ(LandblockKey(GetBodyLandblockKey(*body)), world.GetLandblockKey());
    // No world is passed: the body itself knows which world it is in, and that link is gone after
    // the call.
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
    // This has to be set before the world is built, since the constructor is what walks the list.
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
    // Only the address is used, as the identity of the landscape object that the body belongs to.
    int landscape = 0;
    platform::physkit::KitShape* floorShape = platform::physkit::KitShape::CreateBox({40.0f, 40.0f, 0.5f});
    BodyPose floorPose;
    // The floor reaches 0.5 above and below its centre, so its top lies at z = 0 and a box resting
    // on it has its centre at 0.5, the height checked below.
    floorPose.position = Vec3(0, 0, -0.5f);
    LandscapeBody* floor = CreateLandscapeBody(&landscape, floorShape, floorPose, false);
    floorShape->RemoveReference();
    world.AddBody(floor);
    // The boxes start 3 units apart along x, so they fall without touching, from heights 2, 3 and
    // 4.
    for (int i = 0; i < 3; ++i)
        boxes.AddBox(world, kWotRigidBodyEntity, Vec3(3.0f * i, 0, 2.0f + i));
    for (int step = 0; step < 120; ++step)
        world.Step(1.0f / 60.0f);
    for (KitRigidBody* box : boxes.bodies) {
        EXPECT_NEAR(box->GetTransform().position.z, 0.5f, 0.05f);
        const auto v = box->GetLinearVelocity();
        EXPECT_LT(std::abs(v.z), 0.1f);
    }
    // All three boxes belong to one owner, which is synchronised once per step and not once per
    // body: 120 calls, not 360.
    EXPECT_EQ(boxes.syncCalls, 120);
    // The test made the floor and holds a reference to it, so it first takes the body out of the
    // world and then lets go of it.
    world.RemoveBody(floor);
    floor->RemoveReference();
}

namespace {

// An owner of class 2 that copies its body's transform into its own record, as an entity does.
class TransformCopyingOwner final : public FakePhysicsOwner {
public:
    TransformCopyingOwner() : FakePhysicsOwner(2) {}
    void SyncFromPhysicsBody() override
    {
        // The base class counts the call in syncCalls, which the tests compare with the number of
        // steps.
        FakePhysicsOwner::SyncFromPhysicsBody();
        // Only the first body is copied, so an owner with two bodies is checked against the first
        // one alone.
        if (!bodies.empty()) copied = bodies.front()->GetTransform();
    }
    platform::physkit::KitTransform copied;
    // The copies a test counts on: one per step while registered.
    int expected = 0;
};

// Compares without a tolerance because the copy is a plain assignment. A difference of any size
// means that the body moved after the last copy.
bool SameTransform(const platform::physkit::KitTransform& a, const platform::physkit::KitTransform& b)
{
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}

} // namespace

// Owners join and leave a running world in every order (first, middle, last of the copy-back's
// array, and one owner with two bodies); after every step each owner still registered has its
// body's transform and was called exactly once, and the ones gone are called no more.
TEST(PhysicsWorld, EverySyncedOwnerCopiesItsBodyAfterEveryStepWhileOwnersComeAndGo)
{
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Bullet);
    // The world keeps pointers to the owners, so each one is allocated on its own and stays in
    // place while the vector grows. The vector is declared after the world and is destroyed before
    // it, which is why every body has to be taken out by the end of the test.
    std::vector<std::unique_ptr<TransformCopyingOwner>> owners;
    auto add = [&](int i) {
        owners.push_back(std::make_unique<TransformCopyingOwner>());
        owners.back()->AddBox(world, kWotRigidBodyEntity, Vec3(2.0f * static_cast<float>(i), 0, 1.0f + 0.5f * i));
        return owners.back().get();
    };
    // There is no floor here, so the boxes go on falling and do not come to rest. That makes one
    // copy per step a fair expectation for every registered owner.
    for (int i = 0; i < 6; ++i)
        add(i);
    auto check = [&](int step) {
        std::vector<PhysicsBodyOwner*> registered;
        for (const auto& owner : owners) {
            const bool in = world.IsRegistered(PhysicsWorld::kSyncedOwners, owner.get());
            if (in) registered.push_back(owner.get());
            EXPECT_EQ(owner->syncCalls, owner->expected) << "step " << step;
            if (in) {
                EXPECT_TRUE(SameTransform(owner->copied, owner->bodies.front()->GetTransform())) << "step " << step;
            }
        }
        // Taken as a copy because both lists are sorted by address before they are compared; the
        // order in which the world keeps its owners is not part of the check.
        std::vector<PhysicsBodyOwner*> synced = world.GetSyncedOwners();
        std::sort(synced.begin(), synced.end());
        std::sort(registered.begin(), registered.end());
        EXPECT_EQ(synced, registered) << "step " << step;
    };
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Expectations are raised before the step, from the registrations in force when it
            // starts. Owners that were taken out keep their old number, so a late call to one of
            // them shows up too.
            for (const auto& owner : owners)
                if (world.IsRegistered(PhysicsWorld::kSyncedOwners, owner.get())) ++owner->expected;
            world.Step(1.0f / 60.0f);
            check(i);
        }
    };
    step(5);
    RemoveBodyFromWorld(*owners[0]->bodies.front()); // the array's first
    step(3);
    RemoveBodyFromWorld(*owners[5]->bodies.front()); // its last
    step(3);
    RemoveBodyFromWorld(*owners[2]->bodies.front()); // one in the middle
    add(6);
    step(3);
    // A second body of one owner registers it once; taking either body out takes the owner out.
    TransformCopyingOwner* twice = owners[3].get();
    twice->AddBox(world, kWotRigidBodyEntity, Vec3(-4, 0, 3));
    // The owner now has two bodies in the world but a single entry, so it is still called once per
    // step.
    EXPECT_EQ(std::count(world.GetSyncedOwners().begin(), world.GetSyncedOwners().end(), twice), 1);
    step(2);
    // The first body stays in the world, yet its owner is no longer registered and gets no more
    // copies.
    RemoveBodyFromWorld(*twice->bodies.back());
    EXPECT_FALSE(world.IsRegistered(PhysicsWorld::kSyncedOwners, twice));
    step(2);
    // An owner that comes back after leaving is synced again, once per step.
    BodyPose pose;
    pose.position = Vec3(0, 5, 2);
    AddBodyToWorld(*owners[0]->bodies.front(), world, pose);
    step(4);
    // Seven owners were made. Numbers 2, 3 and 5 are out and 0 has come back, which leaves 0, 1, 4
    // and 6.
    EXPECT_EQ(world.GetSyncedOwners().size(), 4u);
    // Goes by bodies and not by registered owners, because the first body of owner 3 is still in
    // the world without a registration. The check skips bodies that have already left.
    for (const auto& owner : owners)
        for (KitRigidBody* body : owner->bodies)
            if (IsBodyInWorld(*body)) RemoveBodyFromWorld(*body);
    EXPECT_TRUE(world.GetSyncedOwners().empty());
}

// The copy-back follows the bodies the step moved: owners of boxes that came to rest are left
// alone while they sleep, one whose box is moved by hand (asleep or not) copies it at the next
// step, and one whose box is woken by a falling neighbour copies it while it moves.
TEST(PhysicsWorld, SyncedOwnersAreCopiedWhileTheirBodiesMoveAndLeftAloneAsleep)
{
    FakePhysicsNeighbours neighbours;
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Bullet);
    int landscape = 0;
    platform::physkit::KitShape* floorShape = platform::physkit::KitShape::CreateBox({40.0f, 40.0f, 0.5f});
    BodyPose floorPose;
    floorPose.position = Vec3(0, 0, -0.5f);
    LandscapeBody* floor = CreateLandscapeBody(&landscape, floorShape, floorPose, false);
    floorShape->RemoveReference();
    world.AddBody(floor);
    TransformCopyingOwner resting, moved;
    resting.AddBox(world, kWotRigidBodyEntity, Vec3(-5, 0, 1));
    moved.AddBox(world, kWotRigidBodyEntity, Vec3(5, 0, 1));
    const auto asleep = [&] { return !resting.bodies[0]->IsActive() && !moved.bodies[0]->IsActive(); };
    // Gives the boxes up to 900 steps, 15 s of simulated time, to fall asleep and stops as soon as
    // both have.
    for (int i = 0; i < 900 && !asleep(); ++i)
        world.Step(1.0f / 60.0f);
    // The counts below mean nothing while a box is still moving, so the test ends here if either
    // is awake.
    ASSERT_TRUE(asleep());
    world.Step(1.0f / 60.0f); // the step that found them asleep may still have copied them
    const int restingCalls = resting.syncCalls, movedCalls = moved.syncCalls;
    EXPECT_GT(restingCalls, 0);
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_EQ(resting.syncCalls, restingCalls);
    EXPECT_EQ(moved.syncCalls, movedCalls);
    // Skipping sleeping bodies is only right if the last copy was made after the last movement, so
    // the stored transform has to match exactly even after 30 steps without a call.
    EXPECT_TRUE(SameTransform(resting.copied, resting.bodies[0]->GetTransform()));

    // Moves the box along the floor at its resting height of 0.5, so the change comes from the
    // call and not from a fall.
    moved.bodies[0]->SetPosition({5, 3, 0.5f});
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(moved.syncCalls, movedCalls + 1);
    EXPECT_TRUE(SameTransform(moved.copied, moved.bodies[0]->GetTransform()));
    EXPECT_EQ(resting.syncCalls, restingCalls);

    // A box dropped onto the resting one wakes it: its owner copies it again while it moves.
    FakePhysicsOwner dropped(2);
    // Starts straight above the resting box, at the same x and y, so that it lands on it within
    // the 40 steps below, two thirds of a second.
    dropped.AddBox(world, kWotRigidBodyEntity, Vec3(-5, 0, 3));
    for (int i = 0; i < 40; ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_GT(resting.syncCalls, restingCalls);
    EXPECT_TRUE(SameTransform(resting.copied, resting.bodies[0]->GetTransform()));
    // These owners are declared after the world and are destroyed before it, so their bodies have
    // to leave first. The casts give the list a single element type.
    for (FakePhysicsOwner* owner : {static_cast<FakePhysicsOwner*>(&resting), static_cast<FakePhysicsOwner*>(&moved), &dropped})
        RemoveBodyFromWorld(*owner->bodies[0]);
    world.RemoveBody(floor);
    floor->RemoveReference();
}
