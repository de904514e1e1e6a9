/*
 * Flies projectiles in a small test world and checks their launch, steering, contacts and landing.
 * The fixture replaces the function that schedules removals with one that records them, so a test
 * can read when a projectile would disappear. MakeProjectile launches an entity with the fixture's
 * params, which attaches the component; StartFlight then activates it, and Update moves it on.
 * Several tests also replace other global hooks, such as the clock or the motion reader, and must
 * put them back. The last two tests cover the ground helpers without the fixture.
 */
#include "engine/shared/physics/aimove/ProjectileComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/Heading.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

struct ProjectileRemoval {
    InstanceID id;
    float delay;
};
// The recording function captures nothing, so it needs a global to write to. The fixture clears it
// before each test.
std::vector<ProjectileRemoval> g_projectileRemovals;

} // namespace

class ProjectileTest : public ::testing::Test {
protected:
    ProjectileTest()
    {
        g_projectileRemovals.clear();
        // The recorder must be in place before any launch, because launching already posts a
        // removal.
        SetProjectileRemovalPoster([](InstanceID id, float delay) { g_projectileRemovals.push_back({id, delay}); });
        RegisterProjectileClasses();
    }
    ~ProjectileTest() override { SetProjectileRemovalPoster(nullptr); }

    // A mobile entity at (x, y) of block (5, 5) with a projectile component, heading h degrees.
    ProjectileComponent* MakeProjectile(InstanceID id, float x, float y, float heading = 0.0f)
    {
        // The launch uses params as they stand at this moment, so a test sets its values before
        // calling. Each call needs an id not yet used in this world.
        WorldEntity* e = world.Make(id, kPhysicsKindMobile);
        EXPECT_TRUE(SetEntityPositionIgnoringCells(e, PhysicsTestWorld::Outdoor(5, 5, x, y, 1.0f), 0));
        SetEntityHeading(e, Heading(heading));
        LaunchProjectile(e, params);
        return GetProjectileComponent(e);
    }

    PhysicsTestWorld world;
    ProjectileParams params;
};

TEST_F(ProjectileTest, launchingAttachesAComponentAndSchedulesTheLifetimeRemoval)
{
    params.lifetime = 7.0f;
    ProjectileComponent* p = MakeProjectile(0x71, 10, 10);
    ASSERT_NE(nullptr, p);
    // Launching alone posts one removal, after the lifetime. Tests that count later removals
    // therefore clear the list after MakeProjectile.
    ASSERT_EQ(1u, g_projectileRemovals.size());
    EXPECT_FLOAT_EQ(7.0f, g_projectileRemovals[0].delay);
    EXPECT_FALSE(p->IsActive());
}

TEST_F(ProjectileTest, withoutATargetItLeavesAtThirtyDegreesAlongTheHeading)
{
    ProjectileComponent* p = MakeProjectile(0x72, 10, 10, 90.0f);
    p->StartFlight(ProjectileTarget(), false);
    const Vec3 v = p->GetVelocity();
    // Heading 90 points along +x. At speed 20 and 30 degrees up, that gives 17.32 along x and 10
    // along z.
    EXPECT_NEAR(20.0f * std::cos(0.5235988f), v.x, 1e-3f);
    EXPECT_NEAR(0.0f, v.y, 1e-3f);
    EXPECT_NEAR(10.0f, v.z, 1e-3f);
    EXPECT_TRUE(p->IsActive());
}

TEST_F(ProjectileTest, aTargetTooFarOrInAnotherSpaceRemovesItAtLaunch)
{
    ProjectileComponent* p = MakeProjectile(0x73, 10, 10);
    g_projectileRemovals.clear();
    ProjectileTarget far;
    far.id = 0x99;
    far.position = PhysicsTestWorld::Outdoor(15, 5, 10, 10, 1.0f); // 1,600 units east
    p->StartFlight(far, true);
    ASSERT_EQ(1u, g_projectileRemovals.size());
    // A refused launch posts a removal with no delay and never becomes active.
    EXPECT_EQ(0.0f, g_projectileRemovals[0].delay);
    EXPECT_FALSE(p->IsActive());

    ProjectileTarget elsewhere = far;
    elsewhere.position = PhysicsTestWorld::Outdoor(5, 5, 20, 10, 1.0f);
    // This target is just 10 units away, so the different instance is what gets it refused. The
    // list was not cleared in between, hence two removals.
    elsewhere.position.instance = 4;
    p->StartFlight(elsewhere, true);
    EXPECT_EQ(2u, g_projectileRemovals.size());
}

TEST_F(ProjectileTest, aStraightFlightKeepsItsSpeedAndABallisticOneFalls)
{
    params.ballistic = 0;
    ProjectileComponent* straight = MakeProjectile(0x74, 10, 10);
    straight->StartFlight(ProjectileTarget(), false);
    const Vec3 before = straight->GetVelocity();
    straight->Update(0.1f);
    EXPECT_EQ(before, straight->GetVelocity());

    params.ballistic = 1;
    ProjectileComponent* arc = MakeProjectile(0x75, 20, 10);
    arc->StartFlight(ProjectileTarget(), false);
    const float z0 = arc->GetVelocity().z;
    arc->Update(0.1f);
    // Gravity takes 9.8 * 0.1 = 0.98 off the upward speed in one step.
    EXPECT_NEAR(z0 - 0.98f, arc->GetVelocity().z, 1e-4f);
}

TEST_F(ProjectileTest, aHomingProjectileTurnsAtMostTurnRateTimesTheStep)
{
    WorldEntity* target = world.Make(0x77, kPhysicsKindMobile);
    ASSERT_TRUE(SetEntityPositionIgnoringCells(target, PhysicsTestWorld::Outdoor(5, 5, 30, 10, 1.0f), 0));
    params.target = 0x77;
    params.ballistic = 0;
    params.options[1] = 1; // the heading check passes: only the homing turn applies
    ProjectileComponent* p = MakeProjectile(0x76, 10, 10);
    // The rate has to be set before StartFlight, because activation already runs a first frame of
    // homing.
    p->SetTurnRate(90.0f);
    p->StartFlight(ProjectileTarget::FromEntity(target), true);
    ASSERT_TRUE(p->IsActive());
    const float start = p->GetParams().heading.GetDegrees(); // the first frame at activation turned a little
    // 3 degrees at 90 degrees per second corresponds to a first frame of 1/30 s.
    EXPECT_NEAR(3.0f, start, 1e-3f);
    p->LaunchVelocity(0.1f);
    // Each step of 0.1 s adds 90 * 0.1 = 9 degrees, so the heading goes from 3 to 12 to 21. That
    // is still short of the 90 it aims for, so the rate is the limit in both steps.
    EXPECT_NEAR(start + 9.0f, p->GetParams().heading.GetDegrees(), 1e-3f) << "the target lies 90 degrees east";
    p->LaunchVelocity(0.1f);
    EXPECT_NEAR(start + 18.0f, p->GetParams().heading.GetDegrees(), 1e-3f);
}

TEST_F(ProjectileTest, contactsEndTheFlightAfterTheLingerOfItsMode)
{
    struct Case {
        std::uint8_t linger;
        std::uint32_t word;
        float delay;
    };
    // Without linger the projectile goes after 0.1 s and with it after 20 s, unless the word has
    // 0x10 set, which brings back the short delay.
    const Case cases[] = {{0, 0, 0.1f}, {1, 0, 20.0f}, {1, 0x10, 0.1f}};
    InstanceID id = 0x80;
    for (const Case& c : cases) {
        params.options[0] = c.linger;
        ProjectileComponent* p = MakeProjectile(id++, 10, 10);
        p->StartFlight(ProjectileTarget(), false);
        // Drops the lifetime removal posted by the launch, so the one left comes from
        // EndAfterMode.
        g_projectileRemovals.clear();
        p->EndAfterMode(c.word, false);
        ASSERT_EQ(1u, g_projectileRemovals.size());
        EXPECT_FLOAT_EQ(c.delay, g_projectileRemovals[0].delay);
        EXPECT_FALSE(p->IsActive());
    }
}

TEST_F(ProjectileTest, theLandingLagNeverExceedsFourTenths)
{
    SetGlobalGameClock([] { return 50.0; });
    // Ten seconds have passed since the launch by the replaced clock, far more than the largest
    // lag allowed, so the lag must come out at that limit.
    params.launchTime = 40.0;
    ProjectileComponent* p = MakeProjectile(0x90, 10, 10);
    EXPECT_TRUE(p->Land());
    EXPECT_FLOAT_EQ(ProjectileComponent::kMaxLag, p->GetLag());
    // The clock is global and would otherwise stay at 50 for later tests.
    SetGlobalGameClock(nullptr);
}

TEST_F(ProjectileTest, callbackObjectsAnswerTheirInterfacesAndIgnoreEntitiesWithoutProjectiles)
{
    auto* listener = new ProjectileContactListener(0x5555);
    void* asListener = nullptr;
    void* asSerializable = nullptr;
    // Each successful query adds a reference that must be given back. The two interfaces sit at
    // different addresses in the object, so each pointer is cast back to the very interface it was
    // asked for before its Release.
    ASSERT_EQ(S_OK, listener->QueryInterface(ContactListener::InterfaceId, &asListener));
    ASSERT_EQ(S_OK, listener->QueryInterface(SerializableObject::InterfaceId, &asSerializable));
    EXPECT_NE(asListener, asSerializable);
    static_cast<SerializableObject*>(asSerializable)->Release();
    static_cast<ContactListener*>(asListener)->Release();
    listener->OnContactFirst(0, PhysicsContact()); // no such entity: ignored
    // The last Release returns 0 and ends the object, so the pointer must not be used after this
    // line.
    EXPECT_EQ(1u, listener->Release() + 1u);
}

TEST_F(ProjectileTest, aProjectileThatRidesOnItsSourceIsAttachedToItUntilLaunched)
{
    WorldEntity* source = world.Make(0x80);
    params.source = 0x80;
    ProjectileComponent* loose = MakeProjectile(0x81, 10, 10);
    ASSERT_NE(nullptr, loose);
    // Naming a source is not enough; the projectile has no parent until attachToSource is set as
    // well.
    EXPECT_EQ(kInvalidEntityInstanceID, GetParentEntityID(loose->GetEntity()));
    params.attachToSource = true;
    ProjectileComponent* riding = MakeProjectile(0x82, 10, 10);
    ASSERT_NE(nullptr, riding);
    EXPECT_EQ(source, GetParentEntity(riding->GetEntity()));
}

// One carried by a mobile parent lands from where it is drawn; a loose one from where it is.
TEST_F(ProjectileTest, aProjectileOnAMobileParentLandsFromWhereItIsDrawn)
{
    // A static can be reached from a lambda without captures, but it keeps its content between
    // runs and so is cleared first.
    static std::vector<WorldEntity*> asked;
    asked.clear();
    SetProjectileCarriedPositionReader([](WorldEntity* entity) -> const Position& {
        // The reader returns a reference, so the position must outlive the call.
        static const Position drawn = PhysicsTestWorld::Outdoor(5, 5, 20, 20, 1.0f);
        asked.push_back(entity);
        return drawn;
    });
    world.Make(0x83, kPhysicsKindMobile);
    params.source = 0x83;
    params.attachToSource = true;
    ProjectileComponent* riding = MakeProjectile(0x84, 10, 10);
    ASSERT_NE(nullptr, riding);
    ASSERT_NE(nullptr, GetParentEntity(riding->GetEntity()));
    riding->Land();
    EXPECT_EQ(std::vector<WorldEntity*>{riding->GetEntity()}, asked);
    params.attachToSource = false;
    ProjectileComponent* loose = MakeProjectile(0x85, 10, 10);
    loose->Land();
    // The count is still 1: landing the loose projectile did not call the reader.
    EXPECT_EQ(1u, asked.size());
    SetProjectileCarriedPositionReader(nullptr);
}

// Each flight step asks the entity's animation for its own motion over the step.
TEST_F(ProjectileTest, everyFlightStepAsksForTheEntitysOwnMotionOverTheStep)
{
    static std::vector<std::pair<WorldEntity*, float>> asked;
    asked.clear();
    SetProjectileOwnMotionReader([](WorldEntity* entity, float dt, Vec3& out) {
        asked.emplace_back(entity, dt);
        out = Vec3(0, 1, 0);
        return true;
    });
    params.ballistic = 0;
    ProjectileComponent* p = MakeProjectile(0x86, 10, 10);
    p->StartFlight(ProjectileTarget(), false);
    // Forgets whatever StartFlight asked, so the two entries left belong to the two updates. Their
    // different steps show that the reader gets the actual length of each one.
    asked.clear();
    p->Update(0.1f);
    p->Update(0.05f);
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(p->GetEntity(), asked[0].first);
    EXPECT_FLOAT_EQ(0.1f, asked[0].second);
    EXPECT_FLOAT_EQ(0.05f, asked[1].second);
    SetProjectileOwnMotionReader(nullptr);
}

TEST(ProjectileGround, aFlightStepIsBentToItsHoverHeightAndKeepsItsLength)
{
    struct Case {
        Vec3 step;
        float change;
        Vec3 expected;
    };
    const Case cases[] = {
        {Vec3(3, 0, 0), 4.0f, Vec3(1.8f, 0, 2.4f)},   // climbs: (3, 0, 4) scaled to length 3
        {Vec3(3, 0, 0), -4.0f, Vec3(1.8f, 0, -2.4f)}, // sinks
        {Vec3(3, 0, 1), 0.0001f, Vec3(3, 0, 1)},      // close enough: untouched
        {Vec3(), 2.0f, Vec3()},                        // no step stays no step
    };
    for (const Case& c : cases) {
        // The height change is added to the step, and the result is scaled back to the step's old
        // length, so hovering alters the direction but not the speed. A step of length zero
        // therefore stays zero even when a climb of 2 is wanted.
        const Vec3 bent = KeepHoverHeight(c.step, c.change);
        EXPECT_NEAR(c.expected.x, bent.x, 1e-4f) << c.change;
        EXPECT_NEAR(c.expected.z, bent.z, 1e-4f) << c.change;
    }
}

TEST(ProjectileGround, theNearestHitBelowIsTheGroundOfTheLandblock)
{
    // There is no fixture here, so the test sets up the services itself. Starting from an empty
    // registry also ensures that the first cast finds no query service and returns false.
    ServiceRegistry::ResetForTesting();
    RegisterPhysicsSystemService();
    SetPhysicsWorldManager(nullptr);
    int tag = 0;
    std::unique_ptr<PhysicsWorld> ground = MakeGroundedLandblock(10, 10, &tag);
    // The filter is reference counted. The test keeps its reference through both casts and
    // releases it after the second.
    auto* filter = new EntityFilter();
    filter->typeMask = 0x1005B;
    RaycastHit hit;
    EXPECT_FALSE(CastNearestHit(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5), PhysicsTestWorld::Outdoor(10, 10, 50, 50, -50),
                                filter, hit))
        << "no query service yet";
    RegisterPhysicsQueryService();
    ASSERT_TRUE(CastNearestHit(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5), PhysicsTestWorld::Outdoor(10, 10, 50, 50, -50),
                               filter, hit));
    // The ray runs straight down from z = 5 to -50 and meets the ground at 0.
    EXPECT_NEAR(0.0f, hit.hitPosition.frame.origin.z, 1e-3f);
    filter->Release();
    // The world goes before the registry is reset, so it is destroyed while the services it was
    // built with are still registered.
    ground.reset();
    ServiceRegistry::ResetForTesting();
}
