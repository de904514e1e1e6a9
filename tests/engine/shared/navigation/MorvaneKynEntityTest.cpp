/*
 * Checks the navigation agent that steers a game entity along planned paths. Attaching takes a
 * region from the manager and builds a path finder; after that each frame first copies the
 * entity's motion into the agent's body and then updates the agent. The update drives a state
 * machine that searches for a goal point, plans, moves and ends at the goal, where the target is
 * cleared. Several tests set a state by hand and call the state update alone to pin down its
 * distance thresholds. The rest covers class registration, region notices and message
 * registration.
 */
#include "engine/shared/navigation/MorvaneKynEntity.h"

#include <gtest/gtest.h>

#include <set>

#include "core/perf/PerfCounter.h"
#include "engine/shared/navigation/NavigationStartup.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "net/message/MessageFactory.h"
#include "NavigationFixture.h"

using namespace navigation_test;
namespace navkit = platform::navkit;

TEST(MorvaneKynEntityRules, AnglesAreBroughtIntoHalfOpenRange)
{
    // The range excludes -180 and includes 180. So 190 becomes 190 - 360 = -170, and -180 turns
    // into 180.
    const std::pair<float, float> cases[] = {{190, -170}, {-180, 180}, {180, 180}, {-179, -179}, {0, 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeBodyAngle(in), out) << in;
}

// The rule has a direction: the first body steers around the second when the first avoids others
// and the second is avoided by others. That is why the two orders give different answers after one
// flag changes. A body without an owner sets no condition of its own.
TEST(MorvaneKynEntityRules, PairRuleFollowsEachAgentsFlags)
{
    MorvaneKynEntity a, b;
    // Set by hand because these agents are never attached, and the rule finds the flags through
    // the owner.
    a.GetBody().owner = &a;
    b.GetBody().owner = &b;
    navkit::Body loose;
    EXPECT_TRUE(AgentPairRule(a.GetBody(), b.GetBody()));
    EXPECT_TRUE(AgentPairRule(b.GetBody(), a.GetBody()));
    a.avoidsOthers = false;
    EXPECT_FALSE(AgentPairRule(a.GetBody(), b.GetBody()));
    EXPECT_TRUE(AgentPairRule(b.GetBody(), a.GetBody()));
    b.avoidedByOthers = false;
    EXPECT_FALSE(AgentPairRule(loose, b.GetBody()));
    EXPECT_TRUE(AgentPairRule(loose, loose));
}

TEST(MorvaneKynEntityRules, TheKitCreatesAgentsThroughTheRegisteredClass)
{
    ASSERT_TRUE(RegisterNavigationStartup());
    // Registering a second time must succeed as well.
    ASSERT_TRUE(RegisterNavigationStartup());
    const navkit::ClassDescriptor* c = navkit::ClassRegistry::Find("MorvaneKynEntity");
    ASSERT_EQ(c, MorvaneKynEntity::Class());
    EXPECT_EQ(c->parent, nullptr);
    // Counted after registration, so that what the registry itself allocates doesn't disturb the
    // comparison below.
    const std::size_t live = navkit::LiveAllocations();
    navkit::Entity* e = navkit::ClassRegistry::Create("MorvaneKynEntity");
    ASSERT_NE(dynamic_cast<MorvaneKynEntity*>(e), nullptr);
    EXPECT_EQ(e->GetClass(), c);
    EXPECT_TRUE(navkit::ClassRegistry::IsKnownTypeTable(&typeid(MorvaneKynEntity)));
    EXPECT_EQ(static_cast<MorvaneKynEntity*>(e)->GetState(), MorvaneKynEntity::AT_GOAL);
    // The kit created the entity, so the kit has to delete it; the live count then returns to its
    // starting value.
    navkit::Delete(e);
    EXPECT_EQ(navkit::LiveAllocations(), live);
    EXPECT_NE(PerfCounterRegistry::FindByName("Monitor_ResidentMonitors_Counter"), nullptr);
    EXPECT_NE(PerfCounterRegistry::FindByName("Monitor_ResidentShadowMonitors_Counter"), nullptr);
    // The counters came from the startup registration and are process-wide, so they are cleared
    // for later tests.
    PerfCounterRegistry::Reset();
}

TEST(MorvaneKynEntityRules, TheOutsideCellIsZero)
{
    EXPECT_EQ(physics_constants::kOutsideCell, 0);
    EXPECT_EQ(physics_constants::kSharedInsideCell, kSharedInsideCell);
    EXPECT_NEAR(ComputeSlopeCosines().c60, 0.5, 1e-12);
}

namespace {

// Keeps the position of every notice, so tests can count them.
class RecordingRegionListener final : public NavRegionListener {
public:
    void OnRegionNotice(const Position& position) override { notices.push_back(position); }
    std::vector<Position> notices;
};

} // namespace

class MorvaneKynEntityTest : public NavigationFixture {
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // The same mesh in block (0, 0), where small moves survive the global coordinates.
        DID did = InvalidDID;
        ASSERT_TRUE(WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, BlockPosition(0, 0, 0, 0, 0), did));
        AddDescriptor(did, {{0.5f, 2.0f, 0x1A2B, 1, false}}, {navkit_test::TwoRoomsBlob(20, 20)});
        agent.SetEntity(&entity);
    }
    void TearDown() override
    {
        // The agent gives its region back before the base fixture tears down what it was attached
        // to.
        agent.Detach();
        NavigationFixture::TearDown();
    }
    // Runs frames until the agent is back at its goal; the states it went through.
    std::set<std::int32_t> Run(int frames, float dt = 0.1f)
    {
        std::set<std::int32_t> seen;
        // Reaching the goal clears the target, which ends the loop early. The frame count is the
        // upper limit for an agent that never arrives.
        for (int i = 0; i < frames && agent.GetTarget().IsLocationValid(); ++i) {
            // The body is brought up to date first, so that the update plans from where the entity
            // stands now.
            agent.SyncBody(dt);
            agent.Update(dt);
            seen.insert(agent.GetState());
            if (navkit::PathFinder* f = agent.GetPathFinder()) {
                const navkit::Vec3f v = f->GetDesiredVelocity();
                // Stands in for the movement code: the entity moves by the wanted velocity times
                // the frame time. Height is left alone because the floor is level here.
                entity.position.frame.origin += Vec3(v.x, v.y, 0.0f) * dt;
            }
        }
        return seen;
    }
    // The search's target and found point after a completed search toward room B.
    Position Searched()
    {
        CreateManager();
        EXPECT_TRUE(agent.Attach());
        agent.Start(BlockPosition(38, 25));
        agent.SyncBody(0.1f);
        // One update is enough to complete the search, which the following check relies on.
        agent.Update(0.1f);
        EXPECT_EQ(agent.GetSearch().GetState(), GoalPointSearch::kFound);
        return agent.GetSearch().GetFound();
    }

    FakeNavEntity entity;
    MorvaneKynEntity agent;
};

TEST_F(MorvaneKynEntityTest, WithoutAManagerAttachFailsAndTheAgentStaysIdle)
{
    const std::size_t live = navkit::LiveAllocations();
    EXPECT_FALSE(agent.Attach());
    EXPECT_EQ(agent.GetKitAgent(), nullptr);
    EXPECT_FALSE(agent.GetRegion().IsLocationValid());
    EXPECT_EQ(navkit::LiveAllocations(), live);
    agent.Start(BlockPosition(38, 25));
    agent.Update(0.1f);
    // Start changes the state even without a manager, but the update can't step a search that has
    // no navigation data, so the candidate index stays at -1.
    EXPECT_EQ(agent.GetState(), MorvaneKynEntity::SEARCHING_FOR_GOAL);
    EXPECT_EQ(agent.GetSearch().GetIndex(), -1); // never stepped
}

TEST_F(MorvaneKynEntityTest, AttachHoldsOneRegionAndBuildsThePathFinder)
{
    NavigationManager& m = CreateManager();
    ASSERT_TRUE(agent.Attach());
    // A second attach must not take another reference. The count of 1 below proves it, and so does
    // the single Detach that empties the manager.
    ASSERT_TRUE(agent.Attach());
    EXPECT_NE(agent.GetKitAgent(), nullptr);
    EXPECT_TRUE(agent.IsInitialized());
    NavRegion* region = m.FindRegion(entity.position);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRefCount(), 1u);
    EXPECT_TRUE(region->GetWorld()->Contains(&agent));
    EXPECT_EQ(agent.GetName(), "0x00000012345678AB");
    ASSERT_NE(agent.GetPathFinder(), nullptr);
    EXPECT_EQ(agent.GetPathFinder()->GetSpeed(), 5.0f);
    EXPECT_EQ(agent.GetPathFinder()->GetSteering()->GetPairFilter(), &AgentPairRule);
    EXPECT_NE(agent.GetPathFinder()->GetListener(), nullptr);
    EXPECT_EQ(region->GetWorld()->FindTask("pathfinder::followpath"), 1);
    // Half the body height of 2.0, because the body's position is its centre while the entity
    // stands on the floor.
    EXPECT_EQ(agent.GetHeightOffset(), 1.0f);
    EXPECT_EQ(agent.GetBody().width, 1.0f);
    EXPECT_EQ(agent.GetBody().height, 2.0f);
    EXPECT_EQ(agent.GetBody().owner, &agent);
    EXPECT_NE(agent.GetBody().attributes.Get(MorvaneKynEntity::BodyAttribute(6)), nullptr);
    EXPECT_EQ(agent.GetAttributes().Count(), 5u);

    agent.Detach();
    EXPECT_EQ(agent.GetKitAgent(), nullptr);
    EXPECT_FALSE(agent.IsInitialized());
    EXPECT_EQ(agent.GetPathFinder(), nullptr);
    EXPECT_EQ(m.RegionCount(), 0u);
}

TEST_F(MorvaneKynEntityTest, NoPathDataReleasesTheRegionAgain)
{
    NavigationManager& m = CreateManager();
    // No path data exists for this class. Attach takes the region before it can find that out, so
    // the failure path has to return it, and the region count shows that it did.
    entity.navClass = 3;
    EXPECT_FALSE(agent.Attach());
    EXPECT_EQ(m.RegionCount(), 0u);
    EXPECT_EQ(agent.GetKitAgent(), nullptr);
}

TEST_F(MorvaneKynEntityTest, KeySizesSetTheBody)
{
    DID did = InvalidDID;
    WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, entity.position, did);
    // The sizes are changed before the manager loads the data. A radius of 0 means no width is
    // given, so the body keeps the 0.7 set below, while the height of 3.0 replaces the old one and
    // gives an offset of 1.5.
    source.blobs[ComposeBlobId(*source.descriptors[did], 0)]->key.radius = 0.0f;
    source.blobs[ComposeBlobId(*source.descriptors[did], 0)]->key.height = 3.0f;
    CreateManager();
    agent.GetBody().width = 0.7f;
    ASSERT_TRUE(agent.Attach());
    EXPECT_EQ(agent.GetHeightOffset(), 1.5f);
    EXPECT_EQ(agent.GetBody().height, 3.0f);
    EXPECT_EQ(agent.GetBody().width, 0.7f);
}

TEST_F(MorvaneKynEntityTest, PlansAndFollowsAPathThroughTheDoorToItsTarget)
{
    CreateManager();
    ASSERT_TRUE(agent.Attach());
    const Position target = BlockPosition(38, 25);
    agent.Start(target);
    EXPECT_EQ(agent.GetState(), MorvaneKynEntity::SEARCHING_FOR_GOAL);
    // At 0.1 seconds a frame, 200 frames give the agent 20 seconds to get through the door.
    const auto seen = Run(200);
    EXPECT_TRUE(seen.count(MorvaneKynEntity::MOVING_TO_GOAL));
    EXPECT_EQ(agent.GetState(), MorvaneKynEntity::AT_GOAL);
    EXPECT_FALSE(agent.GetTarget().IsLocationValid());
    EXPECT_LT(entity.position.DistanceTo(target), 0.6f);
    // The body followed the entity (raised by half the variant's height).
    EXPECT_NEAR(agent.GetBody().position.z, 1.0f, 1e-4f);
    EXPECT_EQ(agent.GetPathFinder()->GetPlanningStatus(), navkit::kPlanFound);
}

TEST_F(MorvaneKynEntityTest, AnUnreachableTargetEndsOnTheNearestReachablePoint)
{
    CreateManager();
    ASSERT_TRUE(agent.Attach());
    const Position target = BlockPosition(31, 22); // in the wall below the door
    MoveGoalRequest near(0.0f, 3.0f);
    agent.Start(target, near);
    Run(200);
    EXPECT_EQ(agent.GetState(), MorvaneKynEntity::AT_GOAL);
    EXPECT_LT(entity.position.DistanceTo(target), 2.5f);
}

TEST_F(MorvaneKynEntityTest, AnInvalidTargetStopsUpdate)
{
    CreateManager();
    ASSERT_TRUE(agent.Attach());
    // The state is set before the target is cleared, and the update must then leave all six states
    // as they were.
    for (std::int32_t state = 0; state <= 5; ++state) {
        agent.SetState(state);
        agent.SetTarget(Position());
        agent.Update(0.1f);
        EXPECT_EQ(agent.GetState(), state);
    }
}

TEST_F(MorvaneKynEntityTest, GoalDistancesDecideAtGoalAndMoving)
{
    const Position found = Searched();
    const Position searchedFor = agent.GetSearch().GetTarget().position;
    struct Case {
        std::int32_t from;
        float rise;
        std::int32_t to;
        bool targetKept;
    };
    // The distance that counts as being at the goal reaches up to 0.5. A resting agent 0.6 away
    // searches again, while a moving one just keeps moving. Arriving clears the target, but
    // staying at the goal doesn't. The offset is purely vertical, so height counts in these two
    // states.
    const Case cases[] = {
        {MorvaneKynEntity::AT_GOAL, 0.6f, MorvaneKynEntity::SEARCHING_FOR_GOAL, true},
        {MorvaneKynEntity::AT_GOAL, 0.5f, MorvaneKynEntity::AT_GOAL, true},
        {MorvaneKynEntity::MOVING_TO_GOAL, 0.5f, MorvaneKynEntity::AT_GOAL, false},
        {MorvaneKynEntity::MOVING_TO_GOAL, 0.6f, MorvaneKynEntity::MOVING_TO_GOAL, true},
    };
    for (const Case& c : cases) {
        agent.SetState(c.from);
        // Set again for each case because an arrival clears it. It equals the position searched
        // for, so the rule for moved targets stays out of play.
        agent.SetTarget(searchedFor);
        entity.position = found;
        entity.position.frame.origin.z += c.rise;
        agent.UpdateState();
        EXPECT_EQ(agent.GetState(), c.to) << c.from << " " << c.rise;
        EXPECT_EQ(agent.GetTarget().IsLocationValid(), c.targetKept) << c.from << " " << c.rise;
    }
}

TEST_F(MorvaneKynEntityTest, FixingPositionIgnoresHeight)
{
    Searched();
    const Position fix = BlockPosition(25, 25);
    // The mover is 10 units above the fix point throughout, yet 0.04 to the side counts as arrived
    // and 0.06 doesn't, so the limit lies between them and applies to the horizontal distance.
    for (const auto& [side, done] : {std::pair{0.04f, true}, std::pair{0.06f, false}}) {
        agent.SetState(MorvaneKynEntity::FIXING_POSITION);
        agent.SetTarget(fix);
        entity.position = BlockPosition(25.0f + side, 25, 10);
        agent.UpdateState();
        EXPECT_EQ(agent.GetState() == MorvaneKynEntity::AT_GOAL, done) << side;
    }
}

TEST_F(MorvaneKynEntityTest, MovedTargetsRestartTheSearchPastTheirThreshold)
{
    Searched();
    const Position searchedFor = agent.GetSearch().GetTarget().position;
    struct Case {
        std::int32_t from;
        float move;
        bool restarts;
    };
    // After a failed search the target has to move about 3 units before another try is worthwhile:
    // 2.9 is ignored and 3.0 restarts. At the goal a far smaller move is enough: 0.0625 restarts
    // and 0.03 doesn't.
    const Case cases[] = {
        {MorvaneKynEntity::COULDNT_FIND_GOAL, 2.9f, false}, {MorvaneKynEntity::COULDNT_FIND_GOAL, 3.0f, true},
        {MorvaneKynEntity::PATH_PLANNING, 3.0f, true},      {MorvaneKynEntity::AT_GOAL, 0.0625f, true},
        {MorvaneKynEntity::AT_GOAL, 0.03f, false},
    };
    for (const Case& c : cases) {
        // A restarted case leaves the search aimed at the moved target, so each case first
        // searches for the original one again.
        agent.Start(searchedFor);
        agent.Update(0.1f); // found again
        // Puts the entity exactly on the found point, so that its distance from the goal can't
        // cause the restart.
        entity.position = agent.GetSearch().GetFound();
        agent.SetState(c.from);
        Position moved = searchedFor;
        moved.frame.origin.y -= c.move;
        agent.SetTarget(moved);
        agent.UpdateState();
        EXPECT_EQ(agent.GetState() == MorvaneKynEntity::SEARCHING_FOR_GOAL, c.restarts) << c.from << " " << c.move;
        if (c.restarts) {
            // The new search must aim at the moved target, not repeat the old one.
            EXPECT_TRUE(agent.GetSearch().GetTarget().position == moved);
        }
    }
}

TEST_F(MorvaneKynEntityTest, SyncBodyCopiesMotionIntoTheBody)
{
    entity.position = BlockPosition(22, 28, 0, 0, 0);
    // Twice unit length on purpose: the body has to end up with a direction of length 1.
    entity.facing = Vec3(0, 2, 0);
    CreateManager();
    ASSERT_TRUE(agent.Attach());
    struct Case {
        float dt;
        bool followsMotion;
        float currentSpeed;
    };
    // The entity moves 0.00001 in both cases. Over 0.1 seconds that is a speed of 0.0001, too slow
    // to count, so the body faces where the entity faces. Over 0.01 seconds it is 0.001, and the
    // body turns towards the movement, +x or 90 degrees.
    for (const Case& c : {Case{0.1f, false, 0.0f}, Case{0.01f, true, 0.001f}}) {
        entity.position = BlockPosition(22, 28, 0, 0, 0);
        // Records the starting position, so that the next call measures just the small step.
        agent.SyncBody(c.dt);
        entity.position.frame.origin.x += 0.00001f;
        agent.SyncBody(c.dt);
        const navkit::Body& body = agent.GetBody();
        if (c.followsMotion) {
            EXPECT_NEAR(body.direction.x, 1.0f, 1e-3f) << c.dt;
            // A float near 22 changes in steps of about 0.0000019, which is coarse next to a move
            // of 0.00001, hence the wide tolerance.
            EXPECT_NEAR(body.currentSpeed, c.currentSpeed, 2e-4f) << c.dt;
            EXPECT_NEAR(body.angles[2], 90.0f, 0.1f);
        } else {
            EXPECT_NEAR(body.direction.y, 1.0f, 1e-6f) << c.dt;
            EXPECT_EQ(body.currentSpeed, 0.0f) << c.dt;
        }
        // The facing attribute keeps the entity's own direction even when the body direction
        // follows its movement.
        EXPECT_NEAR(body.attributes.Get(MorvaneKynEntity::BodyAttribute(2))->vector.y, 1.0f, 1e-6f);
        EXPECT_NEAR(body.attributes.Get(MorvaneKynEntity::BodyAttribute(3))->vector.z, body.position.z + 1.6f, 1e-5f);
        EXPECT_EQ(body.attributes.Get(MorvaneKynEntity::BodyAttribute(5))->angle, 45.0f);
        EXPECT_EQ(body.attributes.Get(MorvaneKynEntity::BodyAttribute(5))->value, 10.0f);
    }
    // Speeds: none given is 5, a slow one is raised to 1.
    EXPECT_EQ(agent.GetPathFinder()->GetSpeed(), 5.0f);
    entity.hasMotion = true;
    entity.velocity = Vec3(0.3f, 0, 0);
    agent.SyncBody(0.1f);
    EXPECT_EQ(agent.GetPathFinder()->GetSpeed(), 1.0f);
    EXPECT_EQ(agent.GetKitAgent()->GetSpeed(), 1.0f);
    entity.velocity = Vec3(3.0f, 0, 0);
    agent.SyncBody(0.1f);
    EXPECT_NEAR(agent.GetBody().attributes.Get(MorvaneKynEntity::BodyAttribute(4))->value, 3.0f, 1e-4f);
    // While suspended, the agent keeps its last speed: the new 0.3 is ignored and the path finder
    // stays at 3.
    agent.suspended = true;
    entity.velocity = Vec3(0.3f, 0, 0);
    agent.SyncBody(0.1f);
    EXPECT_NEAR(agent.GetPathFinder()->GetSpeed(), 3.0f, 1e-4f);
}

TEST_F(MorvaneKynEntityTest, RegionNoticesComeEveryTwoSeconds)
{
    RecordingRegionListener listener;
    CreateManager({}, &listener);
    // The clock is set before the agent is constructed, since the constructor takes its first time
    // stamp from it. The fixture's own agent was built earlier and can't be used here.
    s_clock = 100.0;
    MorvaneKynEntity fresh; // constructed at the clock's 100 s
    fresh.SetEntity(&entity);
    ASSERT_TRUE(fresh.Attach());
    fresh.Start(BlockPosition(38, 25));
    // Exactly two seconds have passed, which is not yet enough; the interval must be exceeded.
    s_clock = 102.0;
    fresh.Update(0.1f);
    EXPECT_TRUE(listener.notices.empty());
    s_clock = 102.5;
    fresh.Update(0.1f);
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(fresh.GetBody().lastRefresh, 3);
    EXPECT_EQ(fresh.GetPathFinder()->GetLastReplanReason(), -3);
    // Only 1.5 seconds after the last notice, so the interval counts from that notice and not from
    // construction.
    s_clock = 104.0;
    fresh.Update(0.1f);
    EXPECT_EQ(listener.notices.size(), 1u);
    // With navigation switched off no notice goes out, although 7.5 seconds have passed since the
    // last one.
    entity.navigationEnabled = false;
    s_clock = 110.0;
    fresh.Update(0.1f);
    EXPECT_EQ(listener.notices.size(), 1u);
    // TearDown detaches the fixture's agent but not this local one, so it has to return its region
    // itself.
    fresh.Detach();
}

TEST(PhysicsStartupRegistrations, TheFirstRegistrationOf0xBFWins)
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.ResetForTesting();
    RegisterDeferredPlacementMessage();
    // This second creator returns null, so if it replaced the first one the lookup below could not
    // deliver a message of the right type.
    factory.Register(DeferredPlacementMessage::kTypeId, [](MessageFactory&) -> NetMessage* { return nullptr; });
    NetMessage* message = nullptr;
    ASSERT_EQ(factory.Lookup(DeferredPlacementMessage::kTypeId, &message), MessageFactory::kCreated);
    EXPECT_NE(dynamic_cast<DeferredPlacementMessage*>(message), nullptr);
    // The created message belongs to the caller. The factory is then cleared so that this
    // registration doesn't reach other tests.
    message->Release();
    factory.ResetForTesting();
}
