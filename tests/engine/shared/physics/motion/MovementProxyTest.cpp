// The movement proxy, its contact manifold, tracker and surface test in real Bullet-backed
// landblock worlds: ground and walls are landscape boxes, the entity a capsule phantom.
#include "engine/shared/physics/motion/MovementProxy.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitCdPoint;
using platform::physkit::KitPhantom;
using platform::physkit::KitRigidBody;
using KitKitShape = platform::physkit::KitShape;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;
using physicstest::PhysicsTestWorld;

namespace {

constexpr InstanceID kMover = 0x0200000000000101ull;

// The entity side of the proxy, reduced to a capsule. It supplies the phantom, the bounds and the
// radius, and these have to describe the same shape: radius 0.5 and height 2 with the origin at
// the feet.
class CapsuleOwner final : public MovementProxyOwner {
public:
    CapsuleOwner() : m_shape(KitKitShape::CreateCapsule(KitVector{0, 0, 0.5f}, KitVector{0, 0, 1.5f}, 0.5f)) {}
    ~CapsuleOwner() { m_shape->RemoveReference(); }
    // Without a tracker the phantom ignores nothing it overlaps.
    CachingEntityPhantom* CreateProxyPhantom(const Vec3& point) override
    {
        KitTransform at;
        at.position = KitVector{point.x, point.y, point.z};
        // Counted so that tests can tell a reused phantom from a new one.
        ++made;
        return CachingEntityPhantom::Create(
            m_shape, at, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&m_mover), kWotMobileEntity, kMover}, nullptr,
            false);
    }
    void GetProxyBounds(Vec3& lo, Vec3& hi) override
    {
        lo = Vec3(-0.5f, -0.5f, 0.0f);
        hi = Vec3(0.5f, 0.5f, 2.0f);
    }
    float GetProxyRadius() override { return 0.5f; }
    bool IsProxyKind2() override { return kind2; }
    bool ProbeAccepts(const platform::physkit::KitWorldObject&) override { return true; }
    // Set this before Setup. A test that changes it later calls Setup again.
    bool kind2 = false;
    int made = 0;

private:
    KitKitShape* m_shape;
    FakePhysicsOwner m_mover{3, kMover};
};

// Owns the worlds, the owner and one proxy. The owner is declared before the proxy that points to
// it, so it is destroyed after it.
class MovementProxyWorld : public testing::Test {
protected:
    MovementProxyWorld()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        proxy.Setup(&owner);
    }
    ~MovementProxyWorld() override
    {
        // The proxy takes its phantoms out first; once the worlds are cleared there would be
        // nothing left to remove them from.
        proxy.ClearWorldPresence();
        worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    // The worlds are held by pointer, so a returned reference stays valid when a later Load makes
    // the vector grow.
    PhysicsWorld& Load(int bx, int by)
    {
        worlds.push_back(std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(bx, by, 0, 0)));
        return *worlds.back();
    }
    // A fixed box of the landscape, centre and half extents in the world's coordinates.
    KitRigidBody* AddBox(PhysicsWorld& world, const Vec3& centre, const Vec3& half)
    {
        KitKitShape* shape = KitKitShape::CreateBox(KitVector{half.x, half.y, half.z});
        KitRigidBody* body = CreateLandscapeBody(&landscapeTag, shape, BodyPose{centre, Quaternion()}, false);
        shape->RemoveReference();
        world.AddBody(body);
        // The world keeps the body alive after this. The returned pointer is borrowed and lasts no
        // longer than the body's stay in the world.
        body->RemoveReference();
        return body;
    }
    // Centre z = -1 with half height 1 puts the top at z = 0, and 80 either way from the middle
    // covers the whole 160 by 160 landblock.
    KitRigidBody* AddGround(PhysicsWorld& world) { return AddBox(world, Vec3(80, 80, -1), Vec3(80, 80, 1)); }
    static MoveRequest Request(const Vec3& displacement, float duration = 0.1f)
    {
        MoveRequest request;
        request.displacement = displacement;
        request.duration = duration;
        return request;
    }

    int landscapeTag = 0;
    CapsuleOwner owner;
    MovementProxy proxy;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

TEST_F(MovementProxyWorld, walksAcrossFlatGroundInOneIteration)
{
    AddGround(Load(10, 10));
    MoveResult result;
    ASSERT_TRUE(proxy.Move(Request(Vec3(1, 0, 0)), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_NEAR(51.0f, result.position.frame.origin.x, 1e-3f);
    EXPECT_NEAR(0.01f, result.position.frame.origin.z, 1e-3f);
    // A displacement of 1 in 0.1 seconds gives a velocity of 10.
    EXPECT_NEAR(10.0f, result.velocity.x, 1e-3f);
    EXPECT_TRUE(proxy.IsControlled());
    EXPECT_TRUE(proxy.IsSupported());
}

TEST_F(MovementProxyWorld, stopsAtAWallAndSlidesAlongIt)
{
    PhysicsWorld& world = Load(10, 10);
    AddGround(world);
    // The wall's near face is at 52.5 - 0.5 = 52. With a radius of 0.5 the capsule's centre can
    // get no further than 51.5.
    AddBox(world, Vec3(52.5f, 50, 5), Vec3(0.5f, 10, 5));
    MoveResult straight;
    ASSERT_TRUE(proxy.Move(Request(Vec3(3, 0, 0)), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), straight));
    EXPECT_NEAR(51.5f, straight.position.frame.origin.x, 0.05f);
    ASSERT_FALSE(straight.reports.IsEmpty());
    EXPECT_NEAR(-1.0f, straight.reports[0].normal.x, 1e-3f);

    MoveResult diagonal;
    // The x part is used up after 1.5 units. The rest of the step must go on along y, towards 52,
    // instead of ending at the first hit.
    ASSERT_TRUE(proxy.Move(Request(Vec3(2, 2, 0)), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), diagonal));
    EXPECT_NEAR(51.5f, diagonal.position.frame.origin.x, 0.05f);
    EXPECT_GT(diagonal.position.frame.origin.y, 51.0f);
}

TEST_F(MovementProxyWorld, refusesMovesLongerThanFiveHundredUnits)
{
    AddGround(Load(10, 10));
    MoveResult result;
    // A 3-4-5 triangle: 300 and 400 make exactly 500, which is still accepted. With 300.01 the
    // length is about 500.006 and the move is refused.
    EXPECT_TRUE(proxy.Move(Request(Vec3(300, 400, 0), 10.0f), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_FALSE(proxy.Move(Request(Vec3(300.01f, 400, 0), 10.0f), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f),
                            result));
}

TEST_F(MovementProxyWorld, aStepWithoutDurationStandsStillWithZeroVelocity)
{
    AddGround(Load(10, 10));
    MoveResult result;
    // The move succeeds but ignores the displacement, since no velocity can be derived from a
    // duration of 0. The proxy is still placed in the world.
    ASSERT_TRUE(proxy.Move(Request(Vec3(1, 0, 0), 0.0f), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_TRUE(std::isfinite(result.velocity.x));
    EXPECT_EQ(Vec3(), result.velocity);
    EXPECT_FLOAT_EQ(50.0f, result.position.frame.origin.x);
    EXPECT_EQ(1u, proxy.GetWorldPhantoms().size());
}

TEST_F(MovementProxyWorld, aTinyDisplacementPlacesNothing)
{
    AddGround(Load(10, 10));
    MoveResult result;
    // A move of 0.0001 is accepted without putting a phantom in the world, while 0.0003 is enough
    // to place one; the limit lies between them.
    ASSERT_TRUE(proxy.Move(Request(Vec3(0.0001f, 0, 0)), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_TRUE(proxy.GetWorldPhantoms().empty());
    ASSERT_TRUE(proxy.Move(Request(Vec3(0.0003f, 0, 0)), PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_EQ(1u, proxy.GetWorldPhantoms().size());
}

TEST_F(MovementProxyWorld, keepsAPhantomInEveryLandblockItsBoxOverlaps)
{
    Load(10, 10);
    Load(11, 10);
    // The box reaches from 159.3 to 160.3, over the edge at 160 into block 11, so both worlds need
    // a phantom.
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 159.8f, 50, 0), 0.0));
    ASSERT_EQ(2u, proxy.GetWorldPhantoms().size());
    float offsets[2] = {proxy.GetWorldPhantoms()[0].offset.x, proxy.GetWorldPhantoms()[1].offset.x};
    // Each phantom is placed in its own world's coordinates, and the origins of neighbouring
    // blocks are 160 apart.
    EXPECT_FLOAT_EQ(160.0f, std::fabs(offsets[0] - offsets[1]));
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 159.75f, 50, 0), 0.0));
    EXPECT_EQ(2u, proxy.GetWorldPhantoms().size());
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 100, 50, 0), 0.0));
    EXPECT_EQ(1u, proxy.GetWorldPhantoms().size());
    // Two phantoms in total: the second placement moved the existing ones instead of making new
    // ones, and the third dropped the one no longer needed.
    EXPECT_EQ(2, owner.made);
}

TEST_F(MovementProxyWorld, failsWithoutAWorldForItsOwnLandblockAndLeavesAllWorldsWhenInvalid)
{
    Load(10, 10);
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0), 0.0));
    // Block 12 has no world. The placement fails as a whole, and the proxy keeps its earlier
    // phantom and position.
    EXPECT_FALSE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(12, 10, 50, 50, 0), 0.0));
    EXPECT_EQ(1u, proxy.GetWorldPhantoms().size());
    EXPECT_EQ(10, proxy.GetPosition().blockX);
    // An invalid position is not a failure: it is the way to take the proxy out of all worlds.
    ASSERT_TRUE(proxy.PlaceAt(Position(), 0.0));
    EXPECT_TRUE(proxy.GetWorldPhantoms().empty());
    EXPECT_FALSE(proxy.GetPosition().IsLocationValid());
}

// Standing at the edge of a landblock without a world, the box reaches into a loaded
// neighbour: the failed placement adds no phantom there either, on either side.
TEST_F(MovementProxyWorld, aFailedPlacementLeavesThePhantomsAsTheyWere)
{
    Load(11, 10);
    // Block 11 is loaded and both positions are just outside it. In block 12 the box starts at 0.2
    // - 0.5 = -0.3, and in block 10 it ends at 160.3, so each reaches 0.3 into block 11.
    for (const Position& unloaded :
         {PhysicsTestWorld::Outdoor(12, 10, 0.2f, 50, 0), PhysicsTestWorld::Outdoor(10, 10, 159.8f, 50, 0)}) {
        EXPECT_FALSE(proxy.PlaceAt(unloaded, 0.0));
        EXPECT_TRUE(proxy.GetWorldPhantoms().empty());
        // No phantom was even created, so the proxy has to find its own landblock's world before
        // it makes phantoms for the neighbours.
        EXPECT_EQ(0, owner.made);
    }
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(11, 10, 100, 50, 0), 0.0));
    EXPECT_FALSE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(12, 10, 0.2f, 50, 0), 0.0));
    ASSERT_EQ(1u, proxy.GetWorldPhantoms().size());
    EXPECT_EQ(11, proxy.GetPosition().blockX);
}

TEST_F(MovementProxyWorld, stopsAtALedgeWhenAskedTo)
{
    PhysicsWorld& world = Load(10, 10);
    AddBox(world, Vec3(30, 80, -1), Vec3(30, 80, 1)); // ground ends at x = 60
    MoveRequest request = Request(Vec3(3, 0, 0));
    request.checkLedges = true;
    MoveResult result;
    ASSERT_TRUE(proxy.Move(request, PhysicsTestWorld::Outdoor(10, 10, 59, 50, 0.01f), result));
    // The step would end at 62, past the edge at 60. The ledge check gives up the whole step and
    // does not walk the last unit to the edge.
    EXPECT_NEAR(59.0f, result.position.frame.origin.x, 1e-3f);
    request.checkLedges = false;
    ASSERT_TRUE(proxy.Move(request, PhysicsTestWorld::Outdoor(10, 10, 59, 50, 0.01f), result));
    // Without the check the proxy moves out over the edge and keeps its height; Move itself
    // applies no fall.
    EXPECT_NEAR(62.0f, result.position.frame.origin.x, 1e-3f);
}

TEST_F(MovementProxyWorld, stepsUpOntoALowBlockOnce)
{
    PhysicsWorld& world = Load(10, 10);
    AddGround(world);
    AddBox(world, Vec3(55, 50, 0.1f), Vec3(3, 10, 0.1f)); // a 0.2 high step from x = 52
    // At 0.01 above the ground the lower sphere's centre is at 0.51, so the edge at 0.2 is met
    // with a normal whose z is 0.31 / 0.5 = 0.62. That is below the slope cosine a kind-2 entity
    // needs.
    owner.kind2 = true; // its edge is too steep to walk up for a kind-2 entity
    proxy.Setup(&owner);
    MoveRequest request = Request(Vec3(3, 0, 0));
    request.stepUp = true;
    // The allowed 0.5 is well above the step of 0.2, so height is not what limits the climb.
    request.stepHeight = 0.5f;
    MoveResult result;
    ASSERT_TRUE(proxy.Move(request, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_GT(result.position.frame.origin.x, 52.0f);
    EXPECT_NEAR(0.2f, result.position.frame.origin.z, 0.05f);
    request.stepUp = false;
    ASSERT_TRUE(proxy.Move(request, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.01f), result));
    EXPECT_LT(result.position.frame.origin.x, 52.0f);
}

TEST_F(MovementProxyWorld, isControlledOnlyOnGroundWithinReach)
{
    AddGround(Load(10, 10));
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.5f), 0.0));
    EXPECT_FALSE(proxy.IsControlled());
    // IsControlled runs the surface test on demand and keeps its result. The next placement drops
    // that result, so the order of these checks matters.
    EXPECT_TRUE(proxy.IsSurfaceValid());
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.05f), 0.0));
    EXPECT_FALSE(proxy.IsSurfaceValid());
    EXPECT_TRUE(proxy.IsControlled());
    RefString dump;
    proxy.Dump(dump);
    EXPECT_NE(nullptr, std::strstr(dump.CStr(), "controlled surface"));
    EXPECT_NE(nullptr, std::strstr(dump.CStr(), "Contact manifold: ("));
}

TEST_F(MovementProxyWorld, setEtherealLeavesTheWorldsOnlyOnAChange)
{
    Load(10, 10);
    ASSERT_TRUE(proxy.PlaceAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0), 0.0));
    // The proxy starts out not ethereal, so this call changes nothing and the phantom must stay.
    proxy.SetEthereal(false);
    EXPECT_EQ(1u, proxy.GetWorldPhantoms().size());
    proxy.SetEthereal(true);
    EXPECT_TRUE(proxy.GetWorldPhantoms().empty());
    EXPECT_TRUE(proxy.IsEthereal());
}

// --- Contact manifold -------------------------------------------------------------------------------

TEST_F(MovementProxyWorld, manifoldListensOnceToEachTouchedBodyAndDropsItsPointsWhenItGoes)
{
    PhysicsWorld& world = Load(10, 10);
    KitRigidBody* ground = AddGround(world);
    KitRigidBody* wall = AddBox(world, Vec3(52.5f, 50, 5), Vec3(0.5f, 10, 5));
    // The manifold is reference counted, so it and its copy are released and not deleted.
    ContactManifold* manifold = new ContactManifold();
    ContactPoint a;
    a.touchedCollidable = ground;
    ContactPoint b = a;
    // Another point on the same body, so two points share one registration with the ground.
    b.distance = 1.0f;
    ContactPoint c;
    c.touchedCollidable = wall;
    manifold->AddPoint(a);
    manifold->AddPoint(b);
    manifold->AddPoint(c);
    EXPECT_EQ(1u, ground->GetRemovalListenerCount());
    // The last point fills the gap: of a, b and c, c moves to slot 0 and b stays in slot 1. The
    // ground still has a point and must stay registered.
    manifold->RemovePoint(0);
    EXPECT_EQ(1u, ground->GetRemovalListenerCount());
    manifold->ReplacePoint(1, a); // same body: registration unchanged
    EXPECT_EQ(1u, ground->GetRemovalListenerCount());
    // Assigning a manifold to itself must not clear the points before they are copied.
    manifold->Assign(*manifold);
    EXPECT_EQ(2u, manifold->Count());

    ContactManifold* copy = ContactManifold::CopyOf(*manifold);
    // Both bodies now have two listeners, the original and the copy, so the sum is 4 and 2 remain
    // after the subtraction.
    EXPECT_EQ(2u, wall->GetRemovalListenerCount() + ground->GetRemovalListenerCount() - 2u);

    // `wall` is not used after this, since the world held the reference that kept it alive. Each
    // manifold hears of the removal and drops its own point.
    ASSERT_TRUE(world.RemoveBody(wall));
    RefString dump;
    manifold->Dump(dump);
    EXPECT_NE(nullptr, std::strstr(dump.CStr(), "Contact manifold: (1 contacts)"));
    EXPECT_EQ(1u, copy->Count());
    copy->Release();
    // This was the last point on the ground. The registration ends with it, so the body cannot
    // call a manifold that has been released.
    manifold->RemovePoint(0);
    EXPECT_EQ(0u, ground->GetRemovalListenerCount());
    manifold->Release();
}

TEST(ContactManifoldRebase, reexpressesOffsetsOnlyForAnotherLandblock)
{
    ContactManifold* manifold = new ContactManifold();
    manifold->referencePosition = PhysicsTestWorld::Outdoor(10, 10, 1, 1);
    ContactPoint point;
    point.worldLocation.CopyLocation(PhysicsTestWorld::Outdoor(11, 10, 0, 0));
    point.offset = Vec3(-160, 0, 0);
    manifold->AddPoint(point);
    // An indoor position in the same block shares its coordinate space, so the offset must not
    // change.
    manifold->Rebase(PhysicsTestWorld::Indoor(10, 10, 0x105, 2, 2));
    EXPECT_EQ(Vec3(-160, 0, 0), manifold->Points()[0].offset);
    // The reference moves one block along x, which adds 160 to the offset: -160 becomes 0.
    manifold->Rebase(PhysicsTestWorld::Outdoor(11, 10, 1, 1));
    EXPECT_EQ(Vec3(0, 0, 0), manifold->Points()[0].offset);
    manifold->Release();
}

// --- Tracker ------------------------------------------------------------------------------------------

ContactPoint PointAt(const Vec3& normal, float distance)
{
    ContactPoint point;
    point.normal = normal;
    point.distance = distance;
    return point;
}

struct PointDistanceCase {
    float gap;
    bool matches;
};
class TrackerPointDistance : public testing::TestWithParam<PointDistanceCase> {};

TEST_P(TrackerPointDistance, matchesPointsWithinATenth)
{
    ManifoldTracker tracker;
    const ContactPoint a = PointAt(Vec3(0, 0, 1), 0.0f);
    const ContactPoint b = PointAt(Vec3(0, 0, 1), GetParam().gap);
    // The distance is squared. With equal normals a gap of 0.2 gives 0.04 and one of 0.4 gives
    // 0.16, on either side of the limit of 0.1.
    EXPECT_NEAR(GetParam().gap * GetParam().gap, tracker.PointDistance(a, b), 1e-6f);
    std::vector<ContactPoint> start;
    std::vector<ContactPoint> cast{b};
    start.push_back(PointAt(Vec3(0, 0, 1), -0.01f));
    tracker.MergePoints(start, cast);
    // The penetrating start point enters, and the cast point replaces it only when they match.
    EXPECT_EQ(GetParam().matches ? 1u : 2u, tracker.GetManifold()->Count());
}

INSTANTIATE_TEST_SUITE_P(Gaps, TrackerPointDistance,
                         testing::Values(PointDistanceCase{0.2f, true}, PointDistanceCase{0.4f, false}));

TEST(ManifoldTracker, mergeUpdatesMatchedPointsDropsLostOnesAndAddsOnlyPenetratingStarts)
{
    ManifoldTracker tracker;
    tracker.GetManifold()->AddPoint(PointAt(Vec3(0, 0, 1), 0.0f));
    tracker.GetManifold()->AddPoint(PointAt(Vec3(1, 0, 0), 0.0f));
    // The first start point matches the upward one and updates it to 0.05. The second is new but
    // 0.05 apart, so it is left out, and the third penetrates and enters. The old point along x is
    // matched by nothing and is dropped.
    std::vector<ContactPoint> start{PointAt(Vec3(0, 0, 1), 0.05f), PointAt(Vec3(0, 1, 0), 0.05f),
                                    PointAt(Vec3(0, -1, 0), -0.05f)};
    std::vector<ContactPoint> none;
    tracker.MergePoints(start, none);
    const Buffer<ContactPoint>& points = tracker.GetManifold()->Points();
    ASSERT_EQ(2u, points.Count());
    EXPECT_FLOAT_EQ(0.05f, points[0].distance);
    EXPECT_EQ(Vec3(0, -1, 0), points[1].normal);
}

// `up` is the z part of the unit normal, the cosine of the slope: 0.5 is 60 degrees, 0.866 is 30
// and 0 is an upright wall.
struct SlopeCase {
    float up;
    bool extraPlane;
};
class TrackerSteepSlopes : public testing::TestWithParam<SlopeCase> {};

TEST_P(TrackerSteepSlopes, getAVerticalPlaneOnlyWhenTooSteepToWalk)
{
    ManifoldTracker tracker;
    const float up = GetParam().up;
    // The x part completes a unit normal and points against the velocity along +x, so the entity
    // walks into the slope.
    ContactPoint point = PointAt(Vec3(-std::sqrt(1 - up * up), 0, up), -0.01f);
    tracker.GetManifold()->AddPoint(point);
    // The point stays in the manifold when the start points bring it again.
    WorldCastRecord record;
    KitCdPoint again;
    again.normal = KitVector{point.normal.x, point.normal.y, point.normal.z};
    again.distance = -0.01f;
    record.startPoints.push_back(again);
    MoveIterationResult it;
    const float v[4] = {1, 0, 0, 0};
    tracker.Solve({record}, v, 1.0f, false, it);
    ASSERT_EQ(1u, tracker.GetManifold()->Count());
    // Against a wall the entity cannot climb; along a walkable slope it rises.
    if (GetParam().extraPlane) {
        // Plain sliding on the 60 degree slope would turn the velocity into (0.25, 0, 0.433) and
        // carry the entity up. The extra vertical plane takes away the part along x.
        EXPECT_NEAR(0.0f, it.displacement[0], 0.02f);
    } else if (up > 0.01f) {
        // On the 30 degree slope sliding gives (0.75, 0, 0.433), so the entity keeps going and
        // rises.
        EXPECT_GT(it.displacement[2], 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, TrackerSteepSlopes,
                         testing::Values(SlopeCase{0.5f, true}, SlopeCase{0.866f, false}, SlopeCase{0.0f, false}));

TEST(ManifoldTracker, pullsAPointBarelyApartOntoItsSurface)
{
    ManifoldTracker tracker;
    ConstraintPlane plane;
    tracker.PlaneFromPoint(PointAt(Vec3(0, 0, 1), 0.0001f), plane);
    // A gap of 0.0001 is treated as contact: the plane's distance becomes 0 and its velocity
    // points towards the surface to close the gap.
    EXPECT_FLOAT_EQ(0.0f, plane.plane[3]);
    EXPECT_LT(plane.velocity[2], 0.0f);
    tracker.PlaneFromPoint(PointAt(Vec3(0, 0, 1), -0.05f), plane);
    EXPECT_FLOAT_EQ(0.0f, plane.plane[3]);
    // Penetration is pushed out at ten times its depth: 0.05 gives 0.5 along the normal.
    EXPECT_NEAR(0.5f, plane.velocity[2], 1e-6f);
    tracker.PlaneFromPoint(PointAt(Vec3(0, 0, 1), 0.5f), plane);
    // A point clearly apart keeps its distance and gets no correcting velocity.
    EXPECT_FLOAT_EQ(0.5f, plane.plane[3]);
    EXPECT_FLOAT_EQ(0.0f, plane.velocity[2]);
}

TEST(ManifoldTracker, aCastHitEndsTheIterationAtItsFraction)
{
    ManifoldTracker tracker;
    WorldCastRecord record;
    KitCdPoint hit;
    hit.normal = KitVector{-1, 0, 0};
    // Here the distance is a fraction of the cast. The velocity of 4 over a time of 1 is a path of
    // 4, so 0.25 ends it after 1 unit and a quarter of the time.
    hit.distance = 0.25f;
    record.castPoints.push_back(hit);
    MoveIterationResult it;
    const float v[4] = {4, 0, 0, 0};
    tracker.Solve({record}, v, 1.0f, false, it);
    EXPECT_FLOAT_EQ(1.0f, it.displacement[0]);
    EXPECT_FLOAT_EQ(0.25f, it.timeUsed);
    EXPECT_EQ(1u, it.hitFirstCast);
}

TEST(SurfaceSolver, slidesAlongOnePlaneAndStopsInACorner)
{
    ConstraintPlane planes[3];
    planes[0].plane[0] = -1.0f; // wall ahead in x
    planes[1].plane[1] = -1.0f; // wall ahead in y
    planes[2].plane[2] = 1.0f;  // floor
    SurfaceSolverInput input;
    input.velocity[0] = 1.0f;
    input.velocity[1] = 1.0f;
    input.velocity[2] = -1.0f;
    input.time = 1.0f;
    input.planes = planes;
    // The array holds three planes, but the first run sees just the wall in x and may keep its y
    // velocity.
    input.planeCount = 1;
    SurfaceSolverOutput out;
    SolveSurfaceConstraints(input, out);
    EXPECT_FLOAT_EQ(0.0f, out.displacement[0]);
    EXPECT_FLOAT_EQ(1.0f, out.displacement[1]);
    EXPECT_EQ(1, out.touched[0]);
    // With all three planes, each part of (1, 1, -1) runs into one of them, and nothing is left to
    // slide along.
    input.planeCount = 3;
    SolveSurfaceConstraints(input, out);
    EXPECT_FLOAT_EQ(0.0f, out.displacement[0]);
    EXPECT_FLOAT_EQ(0.0f, out.displacement[1]);
    EXPECT_FLOAT_EQ(0.0f, out.displacement[2]);
}

// --- Surface support ----------------------------------------------------------------------------------

KitCdPoint Support(float nx, float nz, float distance = 0.0f)
{
    KitCdPoint point;
    const float length = std::sqrt(nx * nx + nz * nz);
    point.normal = KitVector{nx / length, 0.0f, nz / length};
    point.distance = distance;
    return point;
}

struct SupportCase {
    const char* name;
    std::vector<KitCdPoint> points;
    bool supported;
    bool walkable;
};
class SurfaceSupport : public testing::TestWithParam<SupportCase> {};

TEST_P(SurfaceSupport, combinesTheCollectedPlanes)
{
    SurfaceCollector collector;
    collector.Reset();
    for (const KitCdPoint& point : GetParam().points)
        collector.AddCdPoint(point);
    // The analysis combines the planes gathered so far, so it has to come after the last point is
    // added.
    collector.AnalyseSupport();
    EXPECT_EQ(GetParam().supported, collector.supported) << GetParam().name;
    EXPECT_EQ(GetParam().walkable, collector.walkableFound) << GetParam().name;
}

const float kSin60 = 0.8660254f;
// The two slopes of the trough are each too steep to walk, but their normals add up to straight up
// and together they carry the entity. Opposite walls cancel out and give no support. The last two
// cases enclose the reach within which a plane counts, between 0.08 and 0.09.
INSTANTIATE_TEST_SUITE_P(
    Planes, SurfaceSupport,
    testing::Values(SupportCase{"floor", {Support(0, 1)}, true, true},
                    SupportCase{"60 degree slope", {Support(kSin60, 0.5f)}, true, false},
                    SupportCase{"86 degree wall", {Support(0.99756f, 0.0698f)}, false, false},
                    SupportCase{"trough of two slopes", {Support(kSin60, 0.5f), Support(-kSin60, 0.5f)}, true, true},
                    SupportCase{"opposite walls", {Support(1, 0), Support(-1, 0)}, false, false},
                    SupportCase{"floor 0.09 away", {Support(0, 1, 0.09f)}, false, false},
                    SupportCase{"floor 0.08 away", {Support(0, 1, 0.08f)}, true, true}));

TEST(SurfaceCollector, keepsOnePlaneFoundTwiceAndStopsTheKitAtWalkableGround)
{
    SurfaceCollector collector;
    collector.AddCdPoint(Support(kSin60, 0.5f));
    collector.AddCdPoint(Support(kSin60, 0.5f));
    // The same normal and distance again add no second plane, which would otherwise count twice in
    // the analysis.
    EXPECT_EQ(1u, collector.planes.size());
    collector.AddCdPoint(Support(0, 1));
    // No closer ground needs to be looked for once a walkable plane is found; a distance of 0
    // makes the kit end its query.
    EXPECT_FLOAT_EQ(0.0f, collector.earlyOutDistance);
}

TEST(SurfaceCollector, theSlopeCosineDecidesWhoWalksAFiftyDegreeSlope)
{
    const float cos50 = 0.64278764f;
    for (const bool kind2 : {true, false}) {
        SurfaceCollector collector;
        // The cosine of 50 degrees, about 0.643, lies between the two limits: below the one for
        // kind 2, so too steep, and within the one for the others. A higher limit means that only
        // flatter ground can be walked.
        collector.maxSlopeCosine = kind2 ? MovementProxy::kSlopeCosineKind2 : MovementProxy::kSlopeCosineOthers;
        collector.AddCdPoint(Support(std::sqrt(1 - cos50 * cos50), cos50));
        EXPECT_EQ(!kind2, collector.walkableFound);
    }
}

} // namespace
