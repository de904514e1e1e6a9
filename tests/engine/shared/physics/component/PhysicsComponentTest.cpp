/*
 * Drives physics components through scaling, shape making, placement, history, bodies, contacts
 * and archiving, and compares the results with what fake world services record. A test usually
 * makes an entity, takes its component, sets the answers of the fakes, acts, and then reads
 * counters, traces and properties. Set-up itself produces traces and bodies, so tests clear the
 * record or note a base value just before the step they measure. The monitor pass depth and the
 * two sinks are global, and tests that set them put them back at the end. Archive tests work on
 * bare components made with new and ended with Release.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

class PhysicsComponentTest : public testing::Test {
protected:
    PhysicsTestWorld world;

    // Overwrites whatever flags the constructor left. With the default of 0 the placement goes
    // through the checks of allowed and forbidden cells, so tests that want to skip them or allow
    // deferral must say so.
    static ResolvedPosition Checked(const Position& position, std::uint32_t flags = 0)
    {
        ResolvedPosition rp(position);
        rp.flags = flags;
        return rp;
    }
    // Counts the traces that contain the text anywhere, so a test can name one telling part of a
    // message. It sees everything since the last clear, which is why its users clear the traces
    // first.
    int TracesContaining(const char* text) const
    {
        return static_cast<int>(std::count_if(world.traces.begin(), world.traces.end(),
                                              [&](const std::string& t) { return t.find(text) != std::string::npos; }));
    }
};

// --- Scale ---------------------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, aNonUniformAdjustableScaleTakesZAndWarnsOnce)
{
    WorldEntity* entity = world.Make(0x10);
    world.properties.SetVector(entity, 280, Vec3(2, 2, 3));
    // Making the entity and setting the property may already trace, and those lines must not enter
    // the count of one below.
    world.traces.clear();
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    physics->UpdateScale();
    // Of (2, 2, 3) the z value wins for all three axes, so the result is uniform.
    EXPECT_EQ(Vec3(3, 3, 3), physics->GetScale());
    EXPECT_EQ(1, TracesContaining("Adjustable Scale"));
}

// Two factors whose product is the entity's scale. The flag says whether that product should draw
// the warning about positive scales.
struct ScaleCase {
    float adjustableZ;
    float modelZ;
    bool positiveWarning;
};

class PhysicsScaleTest : public PhysicsComponentTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(PhysicsScaleTest, unusableProductsBecomeOne)
{
    WorldEntity* entity = world.Make(0x11);
    // Property 280 holds the adjustable factor and 963 the model's own. All three axes get the
    // same value, so the non-uniform rule stays out of this test.
    world.properties.SetVector(entity, 280,
                               Vec3(GetParam().adjustableZ, GetParam().adjustableZ, GetParam().adjustableZ));
    world.properties.SetVector(entity, 963, Vec3(GetParam().modelZ, GetParam().modelZ, GetParam().modelZ));
    world.traces.clear();
    PhysicsTestWorld::Physics(entity)->UpdateScale();
    EXPECT_EQ(Vec3(1, 1, 1), PhysicsTestWorld::Physics(entity)->GetScale());
    // The count must match exactly: one warning where it is expected, and none where the product
    // is not a finite number.
    EXPECT_EQ(GetParam().positiveWarning ? 1 : 0, TracesContaining("must have positive"));
}

// NaN times 1 stays NaN and infinity times 2 stays infinite: both fall back to 1 without the
// positive-scale warning. The products 0.0001 and -2 are finite and do warn, so a positive scale
// that is too small is treated like a negative one.
INSTANTIATE_TEST_SUITE_P(Products, PhysicsScaleTest,
                         testing::Values(ScaleCase{std::numeric_limits<float>::quiet_NaN(), 1.0f, false},
                                         ScaleCase{std::numeric_limits<float>::infinity(), 2.0f, false},
                                         ScaleCase{0.0001f, 1.0f, true}, ScaleCase{-2.0f, 1.0f, true}));

TEST_F(PhysicsComponentTest, aTinyScaleChangeLeavesBodiesAndShapesAlone)
{
    WorldEntity* entity = world.Make(0x12);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 5, 5)), 0));
    // The base values are read after the placement, because placing makes the first shape and body
    // and would otherwise count as a result of the scale change.
    const int made = world.source->made;
    const int bodies = world.kit.bodiesMade;
    // A step from 1 to 1.0001 falls below the threshold for rebuilding, so shape and body counts
    // must stay as they were.
    world.properties.SetVector(entity, 280, Vec3(1.0001f, 1.0001f, 1.0001f));
    physics->UpdateScale();
    EXPECT_EQ(made, world.source->made);
    EXPECT_EQ(bodies, world.kit.bodiesMade);
    world.properties.SetVector(entity, 280, Vec3(2, 2, 2));
    physics->UpdateScale();
    EXPECT_EQ(Vec3(2, 2, 2), world.source->lastScale);
    // One more body was made, yet the component holds only one: the new body replaces the old one
    // and does not join it.
    EXPECT_EQ(bodies + 1, world.kit.bodiesMade);
    EXPECT_EQ(1u, physics->GetWorldBodies().size());
}

// --- Shapes --------------------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, withoutAShapeTheEntityTakesThePlaceholderAndNoPhysics)
{
    // Set before the entity is made, so that no real shape can be created and kept first.
    world.source->fail = true;
    WorldEntity* entity = world.Make(0x20);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // GetShape still answers a usable pointer. Callers that need to know whether the entity has a
    // real shape must ask HasNoShape or look at the placeholder flag.
    EXPECT_NE(nullptr, physics->GetShape());
    EXPECT_TRUE(physics->HasNoShape());
    EXPECT_NE(0u, physics->GetFlags() & PhysicsComponent::kFlagPlaceholder);
    // Clearing property 583 does not bring physics back while the placeholder is in use.
    PropertyValue off(583);
    off.SetBool(false);
    physics->OnPropertyChanged(entity, off, off);
    EXPECT_TRUE(physics->HasNoShape());
}

// The placeholder is one sphere shared by all components without a shape. It counts its uses, and
// past the limit a fresh sphere takes over for newcomers while earlier users keep theirs.
TEST_F(PhysicsComponentTest, thePlaceholderIsRemadeAfter8191UsesAndTheOldOneLivesOn)
{
    world.source->fail = true;
    std::vector<PhysicsComponent*> components;
    // One component more than the limit: the first kPlaceholderLimit share a sphere and the last
    // one forces the second, hence two spheres made.
    for (std::uint32_t i = 0; i < PhysicsComponent::kPlaceholderLimit + 1; ++i) {
        auto* component = new PhysicsComponent();
        component->GetShape();
        components.push_back(component);
    }
    EXPECT_EQ(2, world.kit.spheresMade);
    // Asking again answers the shape the component already holds. It starts no new use, as the
    // reference count below shows.
    auto* first = static_cast<FakeShape*>(components.front()->GetShape());
    auto* last = static_cast<FakeShape*>(components.back()->GetShape());
    EXPECT_NE(first, last);
    // The count equals the number of components using the old sphere. The component class no
    // longer holds a reference of its own to it, so it goes away with its last user.
    EXPECT_EQ(static_cast<int>(PhysicsComponent::kPlaceholderLimit), first->refs);
    for (PhysicsComponent* component : components)
        component->Release();
}

// A concave shape on a mobile entity is reported but not rejected: the entity keeps its physics.
TEST_F(PhysicsComponentTest, aNonConvexMobileShapeIsKeptWithOneDiagnosticPerCreation)
{
    world.source->convex = false;
    WorldEntity* entity = world.Make(0x21, kPhysicsKindMobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    world.traces.clear();
    // The second call must find the shape kept by the first. If the shape were made anew each
    // time, the diagnostic would appear twice.
    physics->GetShape();
    physics->GetShape();
    EXPECT_FALSE(physics->HasNoShape());
    EXPECT_EQ(1, TracesContaining("must have a convex physics shape"));
}

// --- Placement -----------------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, placingSetsPlacedProperty281AndRecordsBodiesAndBlockState)
{
    WorldEntity* entity = world.Make(0x30);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The arguments are block x, block y, cell and then the offset, so the body is expected at (3,
    // 4, 1) within block (10, 12).
    const Position where = PhysicsTestWorld::Indoor(10, 12, 0x105, 3, 4, 1);
    EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(where), 0));
    EXPECT_TRUE(physics->IsPlaced());
    // Property 281 mirrors the placed state for code that looks only at properties, so it must
    // follow both the placement and the removal.
    EXPECT_TRUE(world.properties.GetBool(entity, 281));
    ASSERT_EQ(1u, physics->GetWorldBodies().size());
    auto* body = static_cast<FakeBody*>(physics->GetWorldBodies()[0].get());
    EXPECT_TRUE(body->inWorld);
    EXPECT_EQ(Vec3(3, 4, 1), body->transform.origin);
    // The block state service keeps its own count per block. Unplace has to take the entity out
    // there too, or the block would go on counting an entity that has left.
    EXPECT_EQ(1u, GetBlockStateService()->CountEntitiesInBlock(where));
    // Removal must undo each effect checked above: the property, the bodies and the block count.
    EXPECT_TRUE(physics->Unplace(0));
    EXPECT_FALSE(world.properties.GetBool(entity, 281));
    EXPECT_TRUE(physics->GetWorldBodies().empty());
    EXPECT_EQ(0u, GetBlockStateService()->CountEntitiesInBlock(where));
}

TEST_F(PhysicsComponentTest, anOffsetOfExactly2250IndoorsIsTracedAndRefused)
{
    WorldEntity* entity = world.Make(0x31);
    world.traces.clear();
    // The limit itself is already outside: 2250 is refused, although the traced message prints the
    // range with the bounds in brackets.
    EXPECT_EQ(kPlaceRefused, PhysicsTestWorld::Physics(entity)->SetEntityPosition(
                                 Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 2250, 0)), 0));
    EXPECT_EQ(1, TracesContaining("cannot lie outside [-2250.0 -2250.0 -2250.0] -> [2250.0 2250.0 2250.0]"));
    // The refused request was the entity's first, so it must not end up half placed.
    EXPECT_FALSE(PhysicsTestWorld::Physics(entity)->IsPlaced());
}

TEST_F(PhysicsComponentTest, anOutdoorOffsetIsNormalisedIntoTheNextBlockOrRefused)
{
    WorldEntity* entity = world.Make(0x32);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // An outdoor block is 160 wide, so offset 170 in block 10 becomes offset 10 in block 11.
    EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Outdoor(10, 10, 170, 5)), 0));
    EXPECT_EQ(11, physics->currentPosition.blockX);
    EXPECT_NEAR(10.0f, physics->currentPosition.frame.origin.x, 1e-3f);
    // Offset 400 is two blocks and 80 more, which would lead from block 254 to 256, beyond the
    // grid. The infinite offset of the next request has no block at all.
    EXPECT_EQ(kPlaceRefused, physics->SetEntityPosition(Checked(PhysicsTestWorld::Outdoor(254, 10, 400, 5)), 0));
    EXPECT_EQ(kPlaceRefused,
              physics->SetEntityPosition(
                  Checked(PhysicsTestWorld::Outdoor(10, 10, std::numeric_limits<float>::infinity(), 5)), 0));
    // Both refusals left the position of the first, successful placement as it was.
    EXPECT_EQ(11, physics->currentPosition.blockX);
}

TEST_F(PhysicsComponentTest, duringMonitorPassesPlacementsAreDeferredOrRefused)
{
    // Stands in for the sender of deferred placements. It keeps the target id and the mode, the
    // two values that have to reach the later retry along with the position.
    class Sink final : public PlacementMessageSink {
    public:
        bool SendDeferredPlacement(InstanceID target, const ResolvedPosition&, std::uint32_t mode) override
        {
            sent.emplace_back(target, mode);
            return true;
        }
        std::vector<std::pair<InstanceID, std::uint32_t>> sent;
    } sink;
    SetPlacementMessageSink(&sink);
    WorldEntity* entity = world.Make(0x33);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // A depth above zero means a monitor pass is running, during which a placement must not change
    // the world under the monitors.
    MonitorPassDepth = 1;
    const Position where = PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1);
    // The same request gets two answers: with kPlaceMayDefer it goes to the sink and is reported
    // as deferred, without that flag it is refused with its own code and nothing is sent.
    EXPECT_EQ(kPlaceDeferred, physics->SetEntityPosition(Checked(where, kPlaceMayDefer), 1));
    EXPECT_EQ(kPlaceRefusedInMonitorPass, physics->SetEntityPosition(Checked(where), 1));
    ASSERT_EQ(1u, sink.sent.size());
    EXPECT_EQ(0x33u, sink.sent[0].first);
    EXPECT_EQ(1u, sink.sent[0].second);
    // Deferring only sends the request on; the entity has not been placed yet.
    EXPECT_FALSE(physics->IsPlaced());
    // The depth is global and the sink is a local object, so both are reset here. Otherwise later
    // tests would find their placements deferred to a sink that is gone.
    MonitorPassDepth = 0;
    SetPlacementMessageSink(nullptr);
}

TEST_F(PhysicsComponentTest, forbiddenCellsWinOverAllowedAndSkipCheckIgnoresBoth)
{
    WorldEntity* entity = world.Make(0x34);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    const Position where = PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1);
    // The same cell stands in both lists, which is what makes their order of precedence visible.
    physics->SetAllowedCells({where});
    physics->SetForbiddenCells({where});
    EXPECT_EQ(kPlaceCellForbidden, physics->SetEntityPosition(Checked(where), 0));
    physics->ClearForbiddenCells();
    // With the forbidden list gone the allowed list decides alone, and it names this cell.
    EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(where), 0));
    // Cell 0x101 stands in no list. Once an allowed list exists, missing from it is enough to be
    // refused, with the same code as a forbidden cell.
    EXPECT_EQ(kPlaceCellForbidden,
              physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x101, 1, 1)), 0));
    // The skip flag lets the very request through that was just refused, so callers using it take
    // on the cell rules themselves.
    EXPECT_EQ(kPlaceOk,
              physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x101, 1, 1), kPlaceSkipCheck), 0));
}

TEST_F(PhysicsComponentTest, aRefusedPlacementIsHeldPendingAndUnplaces)
{
    WorldEntity* entity = world.Make(0x35);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 0));
    // From here on the fake placement service answers pending, although the entity already stands
    // in the world.
    world.placement.result = kPlacePending;
    EXPECT_EQ(kPlacePending, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 9, 9)), 0));
    // The old place at (1, 1) is given up as soon as the new one is pending, so an entity that
    // waits stands nowhere.
    EXPECT_FALSE(physics->IsPlaced());
    ASSERT_NE(nullptr, physics->GetPendingPlacement());
    // The held request carries the new offset of 9, which is what a later retry will use.
    EXPECT_EQ(9.0f, physics->GetPendingPlacement()->position.frame.origin.x);
    // A code with no special handling is passed back to the caller unchanged.
    world.placement.result = 5;
    EXPECT_EQ(5u, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 9, 9)), 0));
}

TEST_F(PhysicsComponentTest, anInvalidLocationUnplacesAndAnswersZero)
{
    WorldEntity* entity = world.Make(0x36);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 0));
    // A default position has no valid location. Asking for it is a request to leave the world, and
    // it counts as a success and not as a refusal.
    EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(Position()), 0));
    EXPECT_FALSE(physics->IsPlaced());
}

TEST_F(PhysicsComponentTest, theNoticeRelayHearsPlacementAndRemoval)
{
    // Records the mode of each notice in one of two lists. In this test it is OnPositionSet that
    // reports the removal, so its values go to the list of removals.
    class Counter final : public EntityNoticeListener {
    public:
        bool OnPlacementNotice(std::uint32_t mode) override
        {
            placed.push_back(mode);
            return true;
        }
        bool OnPositionSet(std::uint32_t mode) override
        {
            unplaced.push_back(mode);
            return true;
        }
        std::vector<std::uint32_t> placed;
        std::vector<std::uint32_t> unplaced;
    } counter;
    WorldEntity* entity = world.Make(0x37);
    auto* relay = static_cast<ListenerComponent*>(entity->GetComponent(kComponentListener));
    relay->AddListener(&counter);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The first call places the entity and gives notice with mode 1. The second only moves an
    // entity that is already placed and gives none, so the list of placements ends up as {1} and
    // not {1, 0}.
    physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 1);
    physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 2, 1)), 0);
    physics->Unplace(0);
    EXPECT_EQ(std::vector<std::uint32_t>({1}), counter.placed);
    EXPECT_EQ(std::vector<std::uint32_t>({0}), counter.unplaced);
    // The relay belongs to the entity, which outlives this local counter, so the counter must be
    // taken off by hand.
    relay->RemoveListener(&counter);
}

TEST_F(PhysicsComponentTest, nonFiniteOffsetsAreRepairedWhenStored)
{
    WorldEntity* entity = world.Make(0x38);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    Position where = PhysicsTestWorld::Indoor(10, 10, 0x100, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(0u, physics->SetCurrentPosition(where, 0));
    // One bad component resets the whole offset: x was NaN, and the good y of 1 is dropped along
    // with it.
    EXPECT_EQ(Vec3(), physics->currentPosition.frame.origin);
    // An invalid location is reported by the code 4 and not repaired, unlike the bad offset above.
    EXPECT_EQ(4u, physics->SetCurrentPosition(Position(), 0));
}

// --- History -------------------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, historyIgnoresOlderTimesAndFoldsRepeatedPositions)
{
    WorldEntity* entity = world.Make(0x40, kPhysicsKindMobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    const Position a = PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1);
    const Position b = PhysicsTestWorld::Indoor(10, 10, 0x100, 2, 1);
    // The record at time 4.0 comes after the one at 5.0 and is dropped, so entries stay in order
    // of time.
    physics->RecordHistory(5.0, a);
    physics->RecordHistory(4.0, b);
    ASSERT_EQ(1u, physics->GetHistory()->count);
    // The same position again at 6.0 adds no entry but moves the time of the newest from 5.0 to
    // 6.0. An entity at rest therefore does not push its earlier positions out of the history.
    physics->RecordHistory(6.0, a);
    ASSERT_EQ(1u, physics->GetHistory()->count);
    EXPECT_EQ(6.0, physics->GetHistory()->Newest().time);
}

TEST_F(PhysicsComponentTest, historyKeepsTwentyAndAnswersPositionsByTime)
{
    WorldEntity* entity = world.Make(0x41, kPhysicsKindMobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The reference position is given an x of 99, a value no history entry has, so its use as the
    // fallback is easy to tell. With an empty history any time answers it.
    physics->referencePosition = PhysicsTestWorld::Indoor(10, 10, 0x100, 99, 0);
    EXPECT_EQ(99.0f, physics->PositionAt(1.0).frame.origin.x);
    // Times 0 to 24 go in, each with its time as x. Twenty entries are kept, so 0 to 4 fall out
    // and 5 is the oldest.
    for (int i = 0; i < 25; ++i)
        physics->RecordHistory(i, PhysicsTestWorld::Indoor(10, 10, 0x100, static_cast<float>(i), 0));
    EXPECT_EQ(20u, physics->GetHistory()->count);
    EXPECT_EQ(99.0f, physics->PositionAt(30.0).frame.origin.x); // later than every entry
    // Entry 12 is later than 11.5 and entry 11 is earlier. The answer is the later neighbour as it
    // stands, without blending the two.
    EXPECT_EQ(12.0f, physics->PositionAt(11.5).frame.origin.x); // just newer than the first earlier
    EXPECT_EQ(5.0f, physics->PositionAt(0.0).frame.origin.x);   // older than all: the oldest
}

// Works on the history structure alone. It has room for twenty entries and does not drop an old
// one by itself, so a caller has to make room before it pushes.
TEST_F(PhysicsComponentTest, historyPushIsRefusedWhenFull)
{
    PositionHistory history;
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(history.PushNewest({static_cast<double>(i), 0.0, Position()}));
    EXPECT_FALSE(history.PushNewest({21.0, 0.0, Position()}));
    // The refused push changed nothing: the newest entry is still the one of time 19.
    EXPECT_EQ(19.0, history.Newest().time);
}

// --- Bodies --------------------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, anOutdoorBoxAcrossABlockEdgeGetsTwoBodies160Apart)
{
    WorldEntity* entity = world.Make(0x50);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The entity stands 0.2 from the edge of its 160 wide block, so its box reaches into block 11
    // and needs a body there as well.
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Outdoor(10, 10, 159.8f, 80)), 0));
    ASSERT_EQ(2u, physics->GetWorldBodies().size());
    auto* a = static_cast<FakeBody*>(physics->GetWorldBodies()[0].get());
    auto* b = static_cast<FakeBody*>(physics->GetWorldBodies()[1].get());
    // Both bodies stand at the same place, but each is given in the coordinates of its own block:
    // x is 159.8 in block 10 and -0.2 in block 11. The absolute value keeps the check free of the
    // order in which the bodies were made.
    EXPECT_EQ(160.0f, std::fabs(a->transform.origin.x - b->transform.origin.x));
    EXPECT_NE(a->cell.blockX, b->cell.blockX);
    Buffer<WorldEntity*> shadowing;
    // The neighbour block does not hold the entity, yet it must know that one reaches into it, and
    // the service lists it there as a shadowing entity.
    CellLocation next = PhysicsTestWorld::Outdoor(11, 10, 0, 0);
    GetBlockStateService()->GetEntitiesShadowingBlock(next, shadowing);
    EXPECT_EQ(1u, shadowing.Count());
    // Moving back inside one block drops the second body.
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Outdoor(10, 10, 80, 80)), 0));
    EXPECT_EQ(1u, physics->GetWorldBodies().size());
}

TEST_F(PhysicsComponentTest, anUnloadedCellGetsNoBodyUntilTheNextUpdate)
{
    world.kit.unloaded.insert({10, 10});
    WorldEntity* entity = world.Make(0x51);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // A missing block does not stop the placement. The position is accepted and only the body
    // waits.
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 0));
    EXPECT_TRUE(physics->GetWorldBodies().empty());
    world.kit.unloaded.clear();
    // Loading the block alone makes no body: the component has to be refreshed to notice it.
    physics->RefreshBodies();
    EXPECT_EQ(1u, physics->GetWorldBodies().size());
}

TEST_F(PhysicsComponentTest, withOption184NoBodyIsMadeButTheServicesAreStillTold)
{
    WorldEntity* entity = world.Make(0x52);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    PropertyValue on(184);
    on.SetBool(true);
    // The handler is called directly, so the option reaches the component without going through
    // the property service.
    physics->OnPropertyChanged(entity, on, on);
    // Cleared so that the log holds only what the coming placement sends.
    world.tracking.log.clear();
    const Position where = PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(where), 2));
    EXPECT_TRUE(physics->GetWorldBodies().empty());
    // Without a body the entity still counts in its block, so code that finds entities by block
    // sees it as before.
    EXPECT_EQ(1u, GetBlockStateService()->CountEntitiesInBlock(where));
    // Mode 2 wraps the update in a begin and an end notice to the tracking service, and it does so
    // even when no body is made.
    EXPECT_EQ(std::vector<std::string>({"begin", "end"}), world.tracking.log);
}

TEST_F(PhysicsComponentTest, mode2BracketsEvenAnUpdateThatChangesNothing)
{
    WorldEntity* entity = world.Make(0x53);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 0));
    world.tracking.log.clear();
    // Nothing has changed since the placement, so the pair of notices comes from the mode alone.
    // Whoever receives begin can rely on an end in this case too.
    physics->UpdateWorldBodies(2);
    EXPECT_EQ(std::vector<std::string>({"begin", "end"}), world.tracking.log);
    world.tracking.log.clear();
    // Mode 0 sends neither notice for the same empty update.
    physics->UpdateWorldBodies(0);
    EXPECT_TRUE(world.tracking.log.empty());
}

TEST_F(PhysicsComponentTest, property177MakesEveryBodyKinematic)
{
    WorldEntity* entity = world.Make(0x54);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The spot near the block edge gives the entity two bodies, so the loop below would catch a
    // change that reaches only the first.
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(Checked(PhysicsTestWorld::Outdoor(10, 10, 159.8f, 80)), 0));
    PropertyValue on(177);
    on.SetBool(true);
    physics->OnPropertyChanged(entity, on, on);
    for (const auto& body : physics->GetWorldBodies())
        EXPECT_TRUE(static_cast<FakeBody*>(body.get())->kinematic);
}

// --- Overlaps and contacts -----------------------------------------------------------------------

TEST_F(PhysicsComponentTest, placingIntoAMobileEntityMakesBothIgnoreEachOther)
{
    // Creation type 1 (class 3): entities of class 2 resolve no overlaps.
    WorldEntity* mobile = world.Make(0x60, kPhysicsKindMobile, 1);
    WorldEntity* placed = world.Make(0x61, kPhysicsKindMobile, 1);
    world.properties.SetBits(placed, 748, 0); // the overlap filter keeps everything it is asked about
    // The fake world reports the first entity as overlapping whatever is asked about, so where the
    // two really stand does not matter.
    world.kit.overlapping = {PhysicsTestWorld::Physics(mobile)->GetSelfReference()};
    // Overlaps with a mobile entity are resolved only when the overlap filter lets go of them.
    InterfaceHolder<ObjectFilter> none;
    none.Attach(new EntityFilter());
    // A filter with no type bits matches nothing, so it does not hold back the mobile entity and
    // the overlap goes on to be resolved.
    static_cast<EntityFilter*>(none.Get())->typeMask = 0;
    PhysicsTestWorld::Physics(placed)->GetCollisionFilter().SetOverlapFilter(none.Get());
    ASSERT_EQ(kPlaceOk, PhysicsTestWorld::Physics(placed)->SetEntityPosition(
                            Checked(PhysicsTestWorld::Indoor(10, 10, 0x100, 1, 1)), 0));
    // The placed entity got this entry from its own placement; the other list is checked next,
    // although no call was made on the first entity itself.
    EXPECT_TRUE(PhysicsTestWorld::Physics(placed)->GetCollisionFilter().IsListed(
        PhysicsTestWorld::Physics(mobile)->GetSelfReference()));
    EXPECT_TRUE(PhysicsTestWorld::Physics(mobile)->GetCollisionFilter().IsListed(
        PhysicsTestWorld::Physics(placed)->GetSelfReference()));
    world.kit.overlapping.clear(); // the fake world does not know when entities go
}

TEST_F(PhysicsComponentTest, droppingAContactOnOneSideRemovesBothEntries)
{
    WorldEntity* a = world.Make(0x62, kPhysicsKindMobile);
    WorldEntity* b = world.Make(0x63, kPhysicsKindMobile);
    PhysicsComponent* pa = PhysicsTestWorld::Physics(a);
    PhysicsComponent* pb = PhysicsTestWorld::Physics(b);
    // The contacts are written by hand on both sides, since neither entity is placed and no
    // collision could create them.
    pa->EnsureContactSet().touched.push_back(pb->GetSelfReference());
    pb->EnsureContactSet().touched.push_back(pa->GetSelfReference());
    // Only the first component is updated. It has to find the other one through the reference and
    // remove the entry that points back, or that side would keep a contact with an entity that no
    // longer touches it.
    pa->UpdateContacts(); // unplaced: every contact goes, on both sides
    EXPECT_TRUE(pa->GetContacts()->touched.empty());
    EXPECT_TRUE(pb->GetContacts()->touched.empty());
}

// --- Archive and dump ----------------------------------------------------------------------------

TEST_F(PhysicsComponentTest, archiveRoundTripsPositionsCellsAndVector)
{
    WorldEntity* entity = world.Make(0x70);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The fields get distinct values, so a swapped or skipped one shows up after reading.
    physics->archivedPosition = PhysicsTestWorld::Indoor(3, 4, 0x102, 1, 2, 3);
    physics->SetForbiddenCells({PhysicsTestWorld::Indoor(3, 4, 0x103, 0, 0)});
    physics->physicsVector = Vec3(1, 2, 3);
    physics->teleportPending = 9;
    MemoryArchive out;
    out.InitForWrite();
    physics->Serialize(out);
    ASSERT_FALSE(out.IsInError());

    // The copy is a bare component without an entity: reading must not depend on one.
    auto* copy = new PhysicsComponent();
    MemoryArchive in(out.GetWrittenSlice());
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_TRUE(copy->archivedPosition == physics->archivedPosition);
    ASSERT_NE(nullptr, copy->GetForbiddenCells());
    EXPECT_EQ(0x103, (*copy->GetForbiddenCells())[0].cell);
    // No allowed cells were set, and the copy must have no list either. An empty list in its place
    // could be taken for a rule, since a list that exists refuses cells it does not name.
    EXPECT_EQ(nullptr, copy->GetAllowedCells());
    EXPECT_EQ(Vec3(1, 2, 3), copy->physicsVector);
    EXPECT_EQ(9, copy->teleportPending);
    copy->Release();
}

// A mobile entity's movement proxy travels with the component and is bound to the component
// that reads it; a component without one writes none.
TEST_F(PhysicsComponentTest, theMovementProxyIsArchivedAndReboundOnRead)
{
    WorldEntity* entity = world.Make(0x71, kPhysicsKindMobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The mobile kind brings its movement proxy along when the entity is made. The test needs one,
    // or it would check nothing about archiving it.
    ASSERT_NE(nullptr, physics->GetMovementProxy());
    physics->GetMovementProxy()->SetEthereal(true);
    // The vector is written after the proxy. If reading took more or fewer bytes for the proxy
    // than were written, this value would come back wrong.
    physics->physicsVector = Vec3(4, 5, 6);
    MemoryArchive out;
    out.InitForWrite();
    physics->Serialize(out);
    ASSERT_FALSE(out.IsInError());

    auto* copy = new PhysicsComponent();
    MemoryArchive in(out.GetWrittenSlice());
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // The new component had no proxy before the read, so this one was made from the archive and
    // carries the ethereal state set above.
    ASSERT_NE(nullptr, copy->GetMovementProxy());
    EXPECT_TRUE(copy->GetMovementProxy()->IsEthereal());
    EXPECT_EQ(Vec3(4, 5, 6), copy->physicsVector) << "what follows the proxy is read in step";

    // A bare component has no proxy. Its archive must read back without error and without making
    // one up.
    auto* plain = new PhysicsComponent();
    MemoryArchive again;
    again.InitForWrite();
    plain->Serialize(again);
    auto* plainCopy = new PhysicsComponent();
    MemoryArchive readAgain(again.GetWrittenSlice());
    plainCopy->Serialize(readAgain);
    EXPECT_FALSE(readAgain.IsInError());
    EXPECT_EQ(nullptr, plainCopy->GetMovementProxy());
    for (PhysicsComponent* made : {copy, plain, plainCopy})
        made->Release();
}

// Changes one byte of a valid archive to show that reading accepts only 0 and 1 as a flag.
TEST_F(PhysicsComponentTest, aFlagByteOtherThanZeroOrOneFailsTheArchive)
{
    auto* source = new PhysicsComponent();
    // The value serves as a marker for finding the place in the written bytes, so the test does
    // not depend on the sizes of the fields before it.
    source->teleportPending = 0xA5; // the flag byte follows the teleport byte
    MemoryArchive out;
    out.InitForWrite();
    source->Serialize(out);
    source->Release();
    const BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    const std::size_t flagAt =
        static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0xA5) - bytes.begin()) + 1;
    // If the marker were missing, the search would end at the end of the buffer and this position
    // would lie beyond it. The check stops the test before the index is used.
    ASSERT_LT(flagAt, bytes.size());
    // Confirms that the byte found is a flag that is off, so the failure below can only come from
    // the 2 written over it.
    ASSERT_EQ(0, bytes[flagAt]);
    bytes[flagAt] = 2;
    auto* copy = new PhysicsComponent();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    // The bad byte must not switch the flag on along the way, although 2 is not zero.
    EXPECT_EQ(0u, copy->GetFlags() & PhysicsComponent::kFlagKinematic);
    copy->Release();
}

// A count read from an archive must be checked against what the archive can hold before memory is
// reserved for it.
TEST_F(PhysicsComponentTest, aHugeCellListFailsBeforeAllocating)
{
    auto* source = new PhysicsComponent();
    source->SetAllowedCells({PhysicsTestWorld::Indoor(3, 4, 0x103, 0, 0)});
    MemoryArchive out;
    out.InitForWrite();
    source->Serialize(out);
    source->Release();
    const BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // The allowed list's count sits before its ten-byte entry, the forbidden byte and the vector.
    const std::size_t countAt = bytes.size() - 12 - 1 - 10 - 4;
    // The low byte comes first and holds the one entry. This also confirms that the position
    // worked out above is right.
    ASSERT_EQ(1, bytes[countAt]);
    // Setting the highest byte turns the count from 1 into 0x40000001, over a billion entries,
    // with only 23 bytes left to read.
    bytes[countAt + 3] = 0x40;
    auto* copy = new PhysicsComponent();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    // After the failure no list exists, not even one with the single entry that was really there.
    EXPECT_EQ(nullptr, copy->GetAllowedCells());
    copy->Release();
}

TEST_F(PhysicsComponentTest, theDumpOfAComponentWithoutContactsCountsZero)
{
    auto* physics = new PhysicsComponent();
    RefString text;
    // GetName writes the whole dump into the string, not just a name.
    physics->GetName(text);
    const std::string dump = text.CStr();
    EXPECT_EQ(0u, dump.find("Physics position: "));
    // The component has no contact set at all here, so both counts must come out as zero without
    // one being looked up.
    EXPECT_NE(std::string::npos, dump.find("\n\nColliding objects: 0\n\nEthereal colliding objects: 0\n\n"));
    physics->Release();
}

TEST_F(PhysicsComponentTest, collectsTheTwentyTwoPropertiesItReads)
{
    auto* physics = new PhysicsComponent();
    PropertyIDSet set;
    EXPECT_TRUE(physics->CollectPropertyIDs(set));
    // The set's size is the check: a property the component starts or stops reading changes this
    // number, and the test has to be changed with it.
    EXPECT_EQ(22u, set.Count());
    physics->Release();
}

} // namespace

#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "net/message/MessageDispatcher.h"

namespace {

TEST_F(PhysicsComponentTest, theDeferredPlacementMessageRefusesCompactArchivesAndRoundTrips)
{
    auto* message = new DeferredPlacementMessage();
    message->position = ResolvedPosition(PhysicsTestWorld::Indoor(3, 4, 0x100, 1, 2, 3));
    message->mode = 1;
    MemoryArchive compact;
    compact.InitForWrite();
    // The compact form is the one this message cannot be written in, so writing must stop with an
    // error.
    compact.SetFlags(Archive::kFlagCompact);
    message->Serialize(compact);
    EXPECT_EQ(static_cast<HRESULT>(0x81960005u), compact.GetError());
    // The refusal comes before the first byte, so no partial message is left in the archive.
    EXPECT_EQ(0u, compact.GetWrittenSlice().GetLength());

    MemoryArchive out;
    out.InitForWrite();
    message->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    auto* copy = new DeferredPlacementMessage();
    MemoryArchive in(out.GetWrittenSlice());
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // The mode travels with the position, since the receiver needs both to carry out the
    // placement.
    EXPECT_EQ(1u, copy->mode);
    EXPECT_TRUE(copy->position.position == message->position.position);
    // The position arrives marked to skip the cell check, so the allowed and forbidden lists are
    // not applied again where the message is received.
    EXPECT_EQ(kPlaceSkipCheck, copy->position.flags);
    message->Release();
    copy->Release();
}

// The network sink hands its message to the process's dispatcher, which takes the only
// reference: a second release by the sender freed the message under the receiver.
TEST_F(PhysicsComponentTest, theNetworkPlacementSinkGivesItsMessageAwayExactlyOnce)
{
    // Takes a reference of its own to the message and remembers where it was sent. That keeps the
    // message alive after the send, so its count can be read.
    class KeepingDispatcher final : public MessageDispatcher {
    public:
        HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
        {
            message->AddRef();
            kept = message;
            destination = options.destination.address;
            return S_OK;
        }
        NetMessage* kept = nullptr;
        MessageAddressValue destination = 0;
    };
    auto* dispatcher = new KeepingDispatcher();
    SetMessageSink(dispatcher);
    // Puts the network sink in place; the next line would have no sink to answer for otherwise.
    RegisterDeferredPlacementMessage();
    PlacementMessageSink* sink = GetPlacementMessageSink();
    ASSERT_NE(nullptr, sink);
    EXPECT_TRUE(sink->SendDeferredPlacement(0x44, ResolvedPosition(PhysicsTestWorld::Indoor(3, 4, 0x100, 1, 2, 3)), 1));
    ASSERT_NE(nullptr, dispatcher->kept);
    // The target entity's id serves as the address of the message.
    EXPECT_EQ(0x44u, dispatcher->destination);
    // The one reference left is the dispatcher's own AddRef. A count of 2 would mean that the
    // sender leaked its reference.
    EXPECT_EQ(1, dispatcher->kept->GetRefCount());
    // Gives back the reference taken in Dispatch, which ends the message.
    dispatcher->kept->Release();
    // Both sinks are global. They are cleared before the dispatcher is released, so nothing still
    // points at it and later tests start without a sink.
    SetMessageSink(nullptr);
    SetPlacementMessageSink(nullptr);
    dispatcher->Release();
}

} // namespace
