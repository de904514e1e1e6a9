/*
 * Tests how an entity's AI movement component accepts a request, steers and reports the end of a
 * move, along with the path follower that starts such moves, path matching and the navigation
 * view. A typical test makes a mover, starts it with MoveTo and calls ComputeMovement with rising
 * time values, since a repeated time is refused. ComputeMovement only returns a velocity and a
 * facing, so the tests place the entity themselves when it should get anywhere. The outcome is
 * read from the statuses that a recording callback collects. Archive tests copy a running move
 * into a second mover and then try shortened bytes.
 */
#include "engine/shared/physics/aimove/AIMovementComponent.h"

#include <gtest/gtest.h>

#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/aimove/NavigationEntityAdapter.h"
#include "engine/shared/physics/aimove/PathPlan.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/aimove/MoveStatus.h"


#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/support/RecordingMoveCallback.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

// The archive form of anything with Serialize(Archive&); empty when writing failed.
template <class Archivable> std::vector<std::uint8_t> WrittenBytesAIMovement(Archivable& object)
{
    MemoryArchive writer;
    if (!writer.InitForWrite()) return {};
    object.Serialize(writer);
    if (writer.IsInError()) return {};
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// Reads the bytes (or their first cut) into the object; whether the archive is in error.
template <class Archivable>
bool ReadFails(Archivable& object, std::vector<std::uint8_t>& bytes, std::size_t cut = static_cast<std::size_t>(-1))
{
    // The default cut is the largest size, so the minimum keeps the whole vector. A cut of 7 gives
    // the reader just the first seven bytes.
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(std::min(cut, bytes.size()))));
    object.Serialize(reader);
    return reader.IsInError();
}

class AIMovementCountingListener final : public AIMovementListener {
public:
    void OnMovementActivated(AIMovementComponent*) override { ++activated; }
    void OnMovementDeactivated(AIMovementComponent*) override { ++deactivated; }
    int activated = 0;
    int deactivated = 0;
};

} // namespace

// Entities of the physics test world with an AI movement component, standing at (10, 10) of
// block (5, 5) and moving at 2 units per second.
class AIMovementTest : public ::testing::Test {
protected:
    AIMovementTest()
    {
        // Defines the type of each movement property used here. MakeMover and Freeze later prepare
        // values by ID alone, without naming a type.
        if (MasterProperty* table = MasterProperty::Get()) {
            const std::pair<PropertyID, PropertyType> definitions[] = {
                {aimove_properties::kActive, PropertyType::Bool},
                {aimove_properties::kSpeedFactor, PropertyType::Float},
                {aimove_properties::kMoveSpeed, PropertyType::Float},
                {aimove_properties::kFreezeMoving, PropertyType::Bool},
                {aimove_properties::kFreezeTurning, PropertyType::Bool},
            };
            for (const auto& [id, type] : definitions)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        world.container.factory->types = {17, 9, 11, 1, kComponentAIMovement, kComponentPathFollowing};
        // Copies the maker before it is replaced. The new one captures that copy by value, builds
        // the two movement kinds itself and passes the rest on; calling through the factory
        // instead would make it call itself without end.
        auto physics = world.container.factory->makeComponent;
        world.container.factory->makeComponent = [physics](std::uint32_t type, EntityConstructionRequest& request) {
            if (type == kComponentAIMovement) return static_cast<EntityComponent*>(new AIMovementComponent());
            if (type == kComponentPathFollowing) return static_cast<EntityComponent*>(new AIPathFollowingComponent());
            return physics(type, request);
        };
        RegisterAIMovementComponentClass();
        RegisterPathFollowingComponentClass();
    }

    // Returns a component that belongs to its entity. With place set to false the entity gets no
    // position, which is one of the reasons for MoveTo to refuse.
    AIMovementComponent* MakeMover(InstanceID id, std::int32_t kind = kPhysicsKindMobile, bool place = true)
    {
        WorldEntity* entity = world.Make(id, kind);
        if (place) {
            EXPECT_TRUE(SetEntityPositionIgnoringCells(entity, PhysicsTestWorld::Outdoor(5, 5, 10, 10), 0));
        }
        PropertyValue speed;
        speed.InitForProperty(aimove_properties::kMoveSpeed);
        speed.SetFloat(2.0f);
        // Goes straight into the test property store, keyed by entity and property, and gives the
        // 2 units per second that the velocity checks count on.
        world.properties.values[{entity, aimove_properties::kMoveSpeed}] = speed;
        return GetAIMovementComponent(entity);
    }

    // A target in the mover's own block with a band from 0 to maxRange. ToPosition(20, 10, 1) lies
    // 10 units east of a new mover and counts as in range once it is within 1 unit.
    static AIMoveRequest ToPosition(float x, float y, float maxRange)
    {
        AIMoveRequest r;
        r.targetKind = kMoveTargetPosition;
        r.targetPosition = PhysicsTestWorld::Outdoor(5, 5, x, y);
        r.rangeParams = std::make_unique<MoveToParams>(0.0f, maxRange);
        return r;
    }

    // Delivers the freeze as a property notice only. The property store is not changed, so the
    // component has to remember the freeze from the notice.
    static void Freeze(AIMovementComponent* c, PropertyID id)
    {
        PropertyValue v;
        v.InitForProperty(id);
        v.SetBool(true);
        c->OnPropertyAdded(nullptr, v);
    }

    PhysicsTestWorld world;
    // Must be declared before callbackHolder. Members are initialised in declaration order, so
    // placed after it, this null would overwrite the pointer that Make has just filled in.
    RecordingMoveCallback* callback = nullptr;
    InterfaceHolder<MoveCallback> callbackHolder = RecordingMoveCallback::Make(&callback);
};

// Covers an immobile entity, one without a position and one whose moving is frozen. A refusal is
// told twice, by the return value 1 and by one callback, and no move starts.
TEST_F(AIMovementTest, refusalsAnswerOneAndCallBackWithStatus17)
{
    AIMovementComponent* immobile = MakeMover(0x41, kPhysicsKindImmobile);
    ASSERT_NE(nullptr, immobile);
    EXPECT_EQ(1u, immobile->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementComponent* unplaced = MakeMover(0x42, kPhysicsKindMobile, false);
    EXPECT_EQ(1u, unplaced->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementComponent* frozen = MakeMover(0x43);
    // The freeze counts because the request below keeps its default flags. A request whose flags
    // do not ask for it goes ahead in spite of a freeze.
    Freeze(frozen, aimove_properties::kFreezeMoving);
    EXPECT_EQ(1u, frozen->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    EXPECT_EQ((std::vector<std::uint32_t>{17, 17, 17}), callback->Statuses());
    EXPECT_FALSE(immobile->IsMoving() || unplaced->IsMoving() || frozen->IsMoving());
}

// A mover at (10, 10) arrives 3.5 units south of a target that faces the given way, with a
// band of 2 to 5 units and the given facing arc.
struct ArrivalCase {
    // In degrees, with 0 along +y and 90 along +x. The mover stands south of the target, so 180
    // looks straight at it.
    float targetHeading;
    // In radians. 2.0944 is 120 degrees, which allows 60 to either side, and the 15 degrees of
    // slack make that 75.
    float arc;
    // The code expected from CheckArrival: 1 for an arrival, 3 when the distance fits but the
    // facing does not.
    std::uint32_t code;
};

class AIArrivalTest : public AIMovementTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(AIArrivalTest, theFacingArcWithFifteenDegreesOfSlackDecidesTheArrival)
{
    // Several cases share an ID, which does not clash because gtest builds a new fixture, and so a
    // new world, for each case.
    AIMovementComponent* c = MakeMover(0x70 + static_cast<InstanceID>(GetParam().code));
    AIMoveRequest r;
    r.targetKind = kMoveTargetPosition;
    // 3.5 units north of the mover and so inside the band of 2 to 5. The distance fits in each
    // case and only the facing decides.
    r.targetPosition = PhysicsTestWorld::Outdoor(5, 5, 10, 13.5f);
    r.targetPosition.frame.SetHeading(Heading(GetParam().targetHeading));
    r.defaultParams = std::make_unique<MoveToParams>(2.0f, 5.0f);
    r.arc = GetParam().arc;
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    AIMovementOutput out;
    c->ComputeMovement(0.1f, 1.0, out);
    std::uint32_t code = 0;
    EXPECT_EQ(GetParam().code == 1, c->CheckArrival(0, code));
    EXPECT_EQ(GetParam().code, code);
}

// The last two cases reuse the heading 0 that fails with an arc of 120 degrees, so what lets them
// pass is the arc: zero and a full circle both accept any facing.
INSTANTIATE_TEST_SUITE_P(Arcs, AIArrivalTest,
                         ::testing::Values(ArrivalCase{180.0f, 2.0944f, 1},   // faces the mover
                                           ArrivalCase{0.0f, 2.0944f, 3},     // turns its back
                                           ArrivalCase{120.0f, 2.0944f, 1},   // 60 degrees off: inside 75
                                           ArrivalCase{90.0f, 2.0944f, 3},    // 90 degrees off
                                           ArrivalCase{0.0f, 0.0f, 1},        // no arc
                                           ArrivalCase{0.0f, 6.2832f, 1}));   // a full circle

// No move has been started here. Range 1 then counts as reached with code 1, while a range number
// the component does not know gives false and code 2.
TEST_F(AIMovementTest, arrivalByTheSecondaryRangeAndAnUnknownRange)
{
    AIMovementComponent* c = MakeMover(0x78);
    std::uint32_t code = 0;
    EXPECT_TRUE(c->CheckArrival(1, code));
    EXPECT_EQ(1u, code);
    EXPECT_FALSE(c->CheckArrival(7, code));
    EXPECT_EQ(2u, code);
}

TEST_F(AIMovementTest, theDesiredHeadingFacesTheTargetTurnsByTheOffsetAndKeepsWithinTheTolerance)
{
    AIMovementComponent* c = MakeMover(0x79);
    // The target stands at the same y as the mover and 10 units further along x, so the plain
    // heading towards it is 90.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(world.Make(0x7A), PhysicsTestWorld::Outdoor(5, 5, 20, 10), 0));
    AIMoveRequest r;
    r.targetKind = kMoveTargetObject;
    r.targetId = 0x7A;
    r.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0, out));
    // East of the mover: heading 90.
    EXPECT_NEAR(90.0f, c->DesiredHeading().GetDegrees(), 1e-3f);
    EXPECT_NEAR(90.0f, out.facing.GetDegrees(), 1e-3f);

    AIMoveRequest turned;
    turned.targetKind = kMoveTargetObject;
    turned.targetId = 0x7A;
    turned.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    // word3 turns the facing away from the target by an angle in radians: 0.5 is about 28.65
    // degrees, which makes the desired heading 118.65.
    turned.word3 = 0.5f;
    // Starts over the previous move without stopping it first, and is still accepted.
    ASSERT_EQ(0u, c->MoveTo(turned, callbackHolder));
    // The time has to differ from the 1.0 used above, or the update would be refused.
    ASSERT_TRUE(c->ComputeMovement(0.1f, 2.0, out));
    EXPECT_NEAR(90.0f + 0.5f * 57.29578f, c->DesiredHeading().GetDegrees(), 1e-2f);

    // An offset inside the tolerance keeps the current heading.
    Heading current;
    // Read before the next request to have something to compare with. The updates above only
    // returned a facing, so the entity has not turned.
    GetEntityHeading(c->GetEntity(), current);
    AIMoveRequest tolerant;
    tolerant.targetKind = kMoveTargetObject;
    tolerant.targetId = 0x7A;
    tolerant.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    // With this flag left on, the heading would follow the target. Without it the offset is
    // measured against the current heading, and 0.1 lies within the tolerance of 0.2 given in
    // word2.
    tolerant.flags &= ~move_flags::kFaceTargetPosition;
    tolerant.word3 = 0.1f;
    tolerant.word2 = 0.2f;
    ASSERT_EQ(0u, c->MoveTo(tolerant, callbackHolder));
    EXPECT_NEAR(current.GetDegrees(), c->DesiredHeading().GetDegrees(), 1e-3f);

    // Turning switched off keeps the heading whatever the target.
    AIMoveRequest still;
    still.targetKind = kMoveTargetObject;
    still.targetId = 0x7A;
    still.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    // With turning off, the target due east has no influence, even though the flag for facing it
    // is still set.
    still.flags &= ~move_flags::kTurn;
    ASSERT_EQ(0u, c->MoveTo(still, callbackHolder));
    EXPECT_NEAR(current.GetDegrees(), c->DesiredHeading().GetDegrees(), 1e-3f);
}

TEST_F(AIMovementTest, aPositionMoveFacesTheTargetItselfWhenItIsNear)
{
    AIMovementComponent* c = MakeMover(0x7B);
    // The band's centre lies 3 units further east than the target, which stands north-east.
    AIMoveRequest r;
    r.targetKind = kMoveTargetPosition;
    r.targetPosition = PhysicsTestWorld::Outdoor(5, 5, 11, 11);
    r.defaultParams = std::make_unique<MoveToParams>(0.0f, 0.5f);
    // Puts the centre of the band at (14, 11), which from (10, 10) has a heading of about 76
    // degrees. The target itself at (11, 11) gives 45, so the check below tells the two apart.
    r.defaultParams->offset = Vec3(3, 0, 0);
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    AIMovementOutput out;
    c->ComputeMovement(0.1f, 1.0, out);
    EXPECT_NEAR(45.0f, c->DesiredHeading().GetDegrees(), 1e-2f);
    EXPECT_EQ(PhysicsTestWorld::Outdoor(5, 5, 11, 11).frame.origin, c->TargetFacingPosition().frame.origin);
}

TEST_F(AIMovementTest, theProgressCheckTellsItsSampleCountAndRate)
{
    std::vector<std::string> lines;
    // The hook is a lambda without captures, so it can reach the list only through a static
    // pointer.
    static std::vector<std::string>* sink = nullptr;
    sink = &lines;
    SetAIMovementTraceHook([](const char* text) { sink->push_back(text); });
    AIMovementComponent* c = MakeMover(0x7C);
    c->SetDebugDrawing(true);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(40, 10, 1), callbackHolder));
    AIMovementOutput out;
    // The entity is never placed anew, so its distance stays the same in each sample. The result
    // is not asserted, because the twentieth flat sample ends the move and one more update
    // follows.
    for (int i = 0; i < 21; ++i)
        c->ComputeMovement(0.1f, 1.0 + i * 0.1, out);
    // Takes the hook out while the list still exists, since sink points at a local of this test.
    SetAIMovementTraceHook(nullptr);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("progress check: [1] data points (want 20)\n"));
    EXPECT_TRUE(has("progress check: [20] data points (want 20)\n"));
    // No progress at all: a rate of zero.
    EXPECT_TRUE(has("progress check: [0.00]\n") || has("progress check: [-0.00]\n"));
}

TEST_F(AIMovementTest, aStatusIsForwardedOnlyForTheCurrentMove)
{
    AIMovementComponent* c = MakeMover(0x7D);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(40, 10, 1), callbackHolder));
    // An ID that is not the current one returns false and reaches no callback, so a late status of
    // an older move is not taken for one of this move.
    EXPECT_FALSE(c->ForwardIfCurrent(c->GetMoveId() + 1, move_status::kWaypointReached));
    EXPECT_TRUE(callback->Statuses().empty());
    EXPECT_TRUE(c->ForwardIfCurrent(c->GetMoveId(), move_status::kWaypointReached));
    EXPECT_EQ((std::vector<std::uint32_t>{move_status::kWaypointReached}), callback->Statuses());
}

TEST_F(AIMovementTest, onlyFlagOneReportsAnEmptyStatusToTheRequester)
{
    AIMovementComponent* c = MakeMover(0x7F);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(40, 10, 1), callbackHolder));
    // Neither 0 nor 2 makes the call report, although the move is under way in each case. With 1
    // the requester hears the status 0.
    c->ReportIfFinished(0);
    c->ReportIfFinished(2);
    EXPECT_TRUE(callback->Statuses().empty());
    c->ReportIfFinished(1);
    EXPECT_EQ((std::vector<std::uint32_t>{0u}), callback->Statuses());
}

// Keeps just the first field of each removed handle, which is enough to check which markers went
// and in which order. Drawing hands out null handles.
class RecordingDrawer final : public MoveDebugDrawer {
public:
    GUID DrawLine(const Position&, const Position&, const float*, float) override { return GUID{}; }
    GUID DrawSphere(const Position&, float, const float*, float) override { return GUID{}; }
    void Remove(const GUID& handle) override { removed.push_back(handle.Data1); }
    std::vector<std::uint32_t> removed;
};

TEST_F(AIMovementTest, thePathFollowerSelectsPathsByIdAndClearsItsMarkers)
{
    AIMovementComponent* ai = MakeMover(0x7E);
    AIPathFollowingComponent* c = GetPathFollowingComponent(ai->GetEntity());
    ASSERT_NE(nullptr, c);
    MovementPath first;
    first.id = 5;
    MovementPath second;
    second.id = 6;
    c->AddPath(first);
    c->AddPath(second);
    ASSERT_NE(nullptr, c->FindPath(5));
    // Selects through the pointer from FindPath and not through the local path, which was only the
    // argument to AddPath.
    c->SelectPath(c->FindPath(5));
    EXPECT_EQ(5u, c->GetCurrentPathId());
    EXPECT_EQ(0u, c->GetPathPoint());

    RecordingDrawer drawer;
    SetMoveDebugDrawer(&drawer);
    // Must do nothing when no markers have been set.
    c->ClearPathMarkers(); // none yet
    auto markers = std::make_unique<MoveDebugMarkers>();
    markers->lastDrawTime = 3.0;
    markers->first.Data1 = 1;
    markers->second.Data1 = 2;
    markers->further.push_back(GUID{});
    c->SetPathMarkers(std::move(markers));
    c->ClearPathMarkers();
    SetMoveDebugDrawer(nullptr);
    // The second marker is removed before the first. Afterwards both handles are null and the draw
    // time is back at -1, while the list of further markers keeps its entry.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 1}), drawer.removed);
    EXPECT_TRUE(c->GetPathMarkers()->first.IsNull() && c->GetPathMarkers()->second.IsNull());
    EXPECT_EQ(-1.0, c->GetPathMarkers()->lastDrawTime);
    EXPECT_EQ(1u, c->GetPathMarkers()->further.size());

    c->SelectPath(c->FindPath(6));
    EXPECT_EQ(6u, c->GetCurrentPathId());
    // Null clears the selection, and the current path ID then reads 0.
    c->SelectPath(nullptr);
    EXPECT_EQ(0u, c->GetCurrentPathId());
    EXPECT_TRUE(c->OnDetachNotice(false));
}

TEST(MovementPaths, matchByModeHeadingAndPointsWithinATenth)
{
    MovementPath a;
    a.mode = MovementPath::kComparePoints | MovementPath::kCompareHeading;
    a.heading = Heading(0.01f, Heading::Radians);
    a.points.resize(2);
    a.points[1].frame.origin = Vec3(1, 1, 0);
    MovementPath b = a;
    // The height differs by 5 and still matches, because points are compared by horizontal
    // distance only.
    b.points[1].frame.origin = Vec3(1.07f, 1.07f, 5.0f); // 0.099 apart horizontally
    EXPECT_TRUE(PathMatches(a, b));
    // 0.08 along both axes is 0.113 apart, just over the limit of a tenth.
    b.points[1].frame.origin = Vec3(1.08f, 1.08f, 0.0f);
    EXPECT_FALSE(PathMatches(a, b));
    b = a;
    // A difference of 0.0005 radians is already too much, so headings are compared far more
    // tightly than points.
    b.heading = Heading(0.0105f, Heading::Radians);
    EXPECT_FALSE(PathMatches(a, b));
    // The modes must be equal before anything else counts: the points are the same here, and only
    // the mode of a still asks for the headings.
    b.mode = MovementPath::kComparePoints;
    EXPECT_FALSE(PathMatches(a, b)) << "another mode";
    a.mode = b.mode;
    EXPECT_TRUE(PathMatches(a, b)) << "headings not compared";
    // The number of points is compared too, so a path does not match a longer one that begins with
    // the same points.
    b.points.pop_back();
    EXPECT_FALSE(PathMatches(a, b));
    // Mode 0 compares nothing beyond the mode itself, so the paths match with two points against
    // one.
    a.mode = b.mode = 0;
    EXPECT_TRUE(PathMatches(a, b));
}

TEST_F(AIMovementTest, aFreezeIsIgnoredByRequestsThatDoNotObeyIt)
{
    AIMovementComponent* c = MakeMover(0x44);
    Freeze(c, aimove_properties::kFreezeTurning);
    AIMoveRequest r = ToPosition(20, 10, 1);
    // Replaces the default flags by moving and turning alone, so the frozen turning does not lead
    // to a refusal.
    r.SetFlags(move_flags::kMove | move_flags::kTurn);
    EXPECT_EQ(0u, c->MoveTo(r, callbackHolder));
    EXPECT_TRUE(c->IsMoving());
    EXPECT_TRUE(world.properties.GetBool(c->GetEntity(), aimove_properties::kActive));
    EXPECT_EQ(1u, c->GetMoveId());
    // The state right after MoveTo: the range is worked out by the first update, not by the start
    // of the move.
    EXPECT_EQ(AIMovementComponent::kRangeNoEndPoint, c->GetRangeState());
}

TEST_F(AIMovementTest, aMoveSteersTowardsItsTargetAndEndsWithStatus15OnArrival)
{
    AIMovementComponent* c = MakeMover(0x45);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    // The velocity is the distance for this step and not a rate: 2 units per second times 0.5
    // seconds is 1.
    EXPECT_NEAR(1.0f, out.velocity.x, 1e-4f); // 2 units/s for half a second, along +x
    EXPECT_NEAR(0.0f, out.velocity.y, 1e-4f);
    EXPECT_NEAR(90.0f, out.facing.GetDegrees(), 1e-2f);
    EXPECT_EQ(move_status::kMoving, c->GetStatus());
    EXPECT_FALSE(c->ComputeMovement(0.5f, 1.0, out)) << "one update per time value";
    EXPECT_TRUE(callback->reports.empty());

    // Half a unit from the target and so inside the band of 1.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(c->GetEntity(), PhysicsTestWorld::Outdoor(5, 5, 19.5f, 10), 0));
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.5, out));
    EXPECT_EQ(move_status::kApproaching, c->GetStatus()) << "in range after moving: approaching first";
    EXPECT_EQ(AIMovementComponent::kRangeIn, c->GetRangeState());
    // Arrival takes two updates in range. The one before only changed the status to approaching,
    // and this one ends the move and reports 15.
    ASSERT_TRUE(c->ComputeMovement(0.5f, 2.0, out));
    EXPECT_FALSE(c->IsMoving());
    ASSERT_EQ((std::vector<std::uint32_t>{15}), callback->Statuses());
    EXPECT_EQ(1u, callback->reports[0].moveId);
    EXPECT_FALSE(world.properties.GetBool(c->GetEntity(), aimove_properties::kActive));
}

// A subclass hears when its move starts waiting for a path, once per change into status 8.
class PlanningMover final : public AIMovementComponent {
public:
    void OnWaitingForPath() override { ++waits; }
    int waits = 0;
};

TEST_F(AIMovementTest, enteringStatusEightCallsTheWaitingForPathHook)
{
    // The init capture takes the current maker before the assignment replaces it, so other kinds
    // still go through the fixture's maker.
    world.container.factory->makeComponent = [physics = world.container.factory->makeComponent](
                                                  std::uint32_t type, EntityConstructionRequest& request) {
        if (type == kComponentAIMovement) return static_cast<EntityComponent*>(new PlanningMover());
        return physics(type, request);
    };
    // The cast holds because the factory was changed before the mover was made. A mover made
    // earlier would be a plain component.
    auto* c = static_cast<PlanningMover*>(MakeMover(0x63));
    ASSERT_NE(c, nullptr);
    c->SetStatus(move_status::kWaitingForPath); // not active: nothing happens
    EXPECT_EQ(c->waits, 0);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(30, 10, 1.0f), callbackHolder));
    c->SetStatus(move_status::kWaitingForPath);
    EXPECT_EQ(c->waits, 1);
    EXPECT_EQ(c->GetStatus(), move_status::kWaitingForPath);
    c->SetStatus(move_status::kWaitingForPath); // unchanged
    EXPECT_EQ(c->waits, 1);
    c->SetStatus(move_status::kWaitingForTarget);
    EXPECT_EQ(c->waits, 1);
    // Coming back from another status counts as a new wait, so the hook runs a second time.
    c->SetStatus(move_status::kWaitingForPath);
    EXPECT_EQ(c->waits, 2);
}

TEST_F(AIMovementTest, stoppingByAnOldMoveIdDoesNothing)
{
    AIMovementComponent* c = MakeMover(0x46);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    RecordingMoveCallback* second = nullptr;
    const InterfaceHolder<MoveCallback> secondHolder = RecordingMoveCallback::Make(&second);
    // A new move interrupts the running one: the first callback hears 3 and the move ID goes from
    // 1 to 2.
    ASSERT_EQ(0u, c->MoveTo(ToPosition(30, 10, 1), secondHolder));
    EXPECT_EQ((std::vector<std::uint32_t>{3}), callback->Statuses()) << "the interrupted move hears 3";
    // Move 1 is no longer the current one, so its ID must not stop move 2.
    EXPECT_FALSE(c->StopMoveById(1));
    EXPECT_TRUE(c->IsMoving());
    EXPECT_TRUE(c->StopMoveById(2));
    EXPECT_EQ((std::vector<std::uint32_t>{3}), second->Statuses());
    // Nothing is left to stop, so the answer is false and no further report is made.
    EXPECT_FALSE(c->StopMove());
}

TEST_F(AIMovementTest, aCallbackThatStartsANewMoveRunsAfterTheOuterCallReturns)
{
    AIMovementComponent* c = MakeMover(0x47);
    RecordingMoveCallback* next = nullptr;
    const InterfaceHolder<MoveCallback> nextHolder = RecordingMoveCallback::Make(&next);
    int depthSeen = -1;
    // Starts the next move from inside the report of the old one. The checks further down hold
    // only if the old move is completely ended before this runs.
    callback->then = [&](const MoveStatusReport&) {
        depthSeen = c->GetCallbackDepth();
        EXPECT_EQ(0u, c->MoveTo(ToPosition(30, 10, 1), nextHolder));
    };
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    EXPECT_TRUE(c->StopMove());
    EXPECT_EQ((std::vector<std::uint32_t>{3}), callback->Statuses());
    EXPECT_EQ(1, depthSeen) << "called from the dispatch pass, not from inside StopMove";
    EXPECT_TRUE(c->IsMoving());
    EXPECT_EQ(2u, c->GetMoveId());
    EXPECT_TRUE(next->reports.empty());
    // The depth is back at 0 once the outer call has returned, so the next report is not taken for
    // a nested one.
    EXPECT_EQ(0, c->GetCallbackDepth());
}

TEST_F(AIMovementTest, twentyFlatSamplesEndAMoveThatMustProgressAsStuck)
{
    AIMovementComponent* c = MakeMover(0x48);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(40, 10, 1), callbackHolder));
    AIMovementOutput out;
    // Samples from 1.0 to 2.8 seconds with the mover standing 30 units from its target.
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0 + 0.1 * i, out));
    EXPECT_TRUE(c->IsMoving()) << "no verdict from fewer than 20 samples";
    EXPECT_EQ(19u, c->GetTracker().Count());
    // The twentieth sample completes the set. No distance was gained over it, so the move ends as
    // stuck within this update.
    ASSERT_TRUE(c->ComputeMovement(0.1f, 2.9, out));
    EXPECT_FALSE(c->IsMoving());
    EXPECT_EQ((std::vector<std::uint32_t>{move_status::kStuck}), callback->Statuses());
}

TEST_F(AIMovementTest, aTwoSecondTimeLimitEndsTheMoveTwoSecondsAfterTheFirstCheck)
{
    AIMovementComponent* c = MakeMover(0x49);
    AIMoveRequest r = ToPosition(40, 10, 1);
    r.SetFlags(move_flags::kMove | move_flags::kTurn);
    r.timeLimit = 2.0f;
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 5.0, out));
    // The clock starts with the first update and not with MoveTo: 5.0 + 2.0 = 7.0.
    EXPECT_DOUBLE_EQ(7.0, c->GetDeadline());
    // Reaching the deadline exactly is still in time. The move ends at the first update after it,
    // here at 7.05.
    ASSERT_TRUE(c->ComputeMovement(0.1f, 7.0, out));
    EXPECT_TRUE(c->IsMoving());
    ASSERT_TRUE(c->ComputeMovement(0.1f, 7.05, out));
    EXPECT_EQ((std::vector<std::uint32_t>{move_status::kTimedOut}), callback->Statuses());
}

TEST_F(AIMovementTest, aMoveThatMustSeeItsTargetIsBlockedWithoutASightLineAndKeepsItsChecker)
{
    AIMovementComponent* c = MakeMover(0x4E);
    AIMoveRequest r = ToPosition(20, 10, 1);
    r.SetFlags(move_flags::kMove | move_flags::kTurn | move_flags::kLineOfSight);
    auto* filter = new EntityFilter();
    r.filter.Attach(filter);
    // Has no callback, so the archive below holds none and this test needs no registered callback
    // class.
    ASSERT_EQ(0u, c->MoveTo(r, InterfaceHolder<MoveCallback>()));
    ASSERT_NE(nullptr, c->GetLineOfSight());
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0, out));
    EXPECT_EQ(AIMovementComponent::kRangeBlocked, c->GetRangeState()) << "no query service answers the ray";

    std::vector<std::uint8_t> raw = WrittenBytesAIMovement(*c);
    ASSERT_FALSE(raw.empty());
    AIMovementComponent* copy = MakeMover(0x4F);
    ASSERT_FALSE(ReadFails(*copy, raw));
    // The copy never started a move of its own, so its checker was set up by reading the archive.
    EXPECT_NE(nullptr, copy->GetLineOfSight());
}

TEST_F(AIMovementTest, listenersHearActivationAtOnceDuringAMoveAndLeavingTheWorldStopsIt)
{
    AIMovementComponent* c = MakeMover(0x4A);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementCountingListener listener;
    // A listener added during a move has missed its start, so it is told about the activation at
    // once.
    c->AddMovementListener(&listener);
    EXPECT_EQ(1, listener.activated);
    // Taking the entity out of the world ends the move like a stop: the listener hears the
    // deactivation and the requester hears 3.
    ASSERT_TRUE(UnplaceEntity(c->GetEntity(), 0));
    EXPECT_FALSE(c->IsInWorld());
    EXPECT_FALSE(c->IsMoving());
    EXPECT_EQ(1, listener.deactivated);
    EXPECT_EQ((std::vector<std::uint32_t>{3}), callback->Statuses());
    // The listener is a local and ends before the fixture's world does, so the component must not
    // keep its pointer.
    c->RemoveMovementListener(&listener);
}

TEST_F(AIMovementTest, whileDebuggingTheOwnerShowsItsMoveAndHowItEnded)
{
    // The debug text is read back from property 518, so its type has to be defined before
    // debugging is switched on.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(518, PropertyType::String));
    AIMovementComponent* c = MakeMover(0x66);
    c->SetDebugDrawing(true);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0, out));
    const auto shown = [&] {
        RefWString text;
        world.properties.values[{c->GetEntity(), 518}].GetText(text);
        return RefString::FromWide(text, 0);
    };
    // Without enumeration tables the names fall back to the numbers.
    const RefString expected = RefString::FromFormat("move-to [%u] (%u)", c->GetStatus(), c->GetRangeState());
    EXPECT_STREQ(expected.CStr(), shown().CStr());
    ASSERT_TRUE(c->StopMove());
    // After the end just the final status is shown, without the range part in brackets.
    EXPECT_STREQ("move-to [3]", shown().CStr());
}

TEST_F(AIMovementTest, debugDrawingSwitchedOffAndOnDrawsAgainAtOnce)
{
    AIMovementComponent* c = MakeMover(0x4B);
    c->SetDebugDrawing(true);
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0, out));
    ASSERT_NE(nullptr, c->GetDebugMarkers());
    EXPECT_DOUBLE_EQ(1.0, c->GetDebugMarkers()->lastDrawTime);
    // Switching off discards the markers altogether. Switching on makes new ones with a draw time
    // of -1, meaning not drawn yet.
    c->SetDebugDrawing(false);
    EXPECT_EQ(nullptr, c->GetDebugMarkers());
    c->SetDebugDrawing(true);
    EXPECT_DOUBLE_EQ(-1.0, c->GetDebugMarkers()->lastDrawTime);
    // Only 0.1 seconds after the last drawing, yet it draws, because the new markers carry no
    // earlier draw time.
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.1, out));
    EXPECT_DOUBLE_EQ(1.1, c->GetDebugMarkers()->lastDrawTime);
}

TEST_F(AIMovementTest, anActiveMoveSurvivesItsArchiveWithItsCallback)
{
    // Reading the request back has to create the callback from its class ID, so the class must be
    // known both to the factory and as an implementation of the callback interface.
    RegisterClassFactoryOnce<RecordingMoveCallback>(RecordingMoveCallback::ClassId);
    SerializableClassRegistry::RegisterFor(MoveCallback::InterfaceId, RecordingMoveCallback::ClassId);
    AIMovementComponent* c = MakeMover(0x4C);
    AIMoveRequest r = ToPosition(20, 10, 1.5f);
    r.timeLimit = 30.0f;
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.1f, 1.0, out));
    // Switched on before writing, so that the copy, which never had debugging switched on itself,
    // can show the markers it read.
    c->SetDebugDrawing(true);

    std::vector<std::uint8_t> raw = WrittenBytesAIMovement(*c);
    ASSERT_FALSE(raw.empty());

    AIMovementComponent* copy = MakeMover(0x4D);
    ASSERT_FALSE(ReadFails(*copy, raw));
    EXPECT_TRUE(copy->IsMoving());
    EXPECT_EQ(c->GetMoveId(), copy->GetMoveId());
    EXPECT_EQ(c->GetStatus(), copy->GetStatus());
    EXPECT_EQ(c->GetRangeState(), copy->GetRangeState());
    ASSERT_NE(nullptr, copy->GetRequest().rangeParams);
    EXPECT_FLOAT_EQ(1.5f, copy->GetRequest().rangeParams->maxRange);
    // The copy owns a callback of the same class. Only its class is compared here.
    ASSERT_TRUE(copy->GetRequest().callback);
    EXPECT_EQ(RecordingMoveCallback::ClassId, *copy->GetRequest().callback->GetClassID());
    EXPECT_EQ(0u, copy->GetTracker().Count()) << "a read tracker starts empty";
    EXPECT_NE(nullptr, copy->GetDebugMarkers());

    // Cut anywhere, the archive fails instead of reading past its end.
    for (std::uint32_t cut = 0; cut < raw.size(); cut += 7) {
        AIMovementComponent* partial = MakeMover(0x100 + cut);
        EXPECT_TRUE(ReadFails(*partial, raw, cut)) << cut;
    }
}

// --- Segment moves -------------------------------------------------------------------------

namespace {

// Waypoints of another instance: leaving the space of the walk.
bool ElsewhereSegments(std::uint64_t, std::vector<Position>& points)
{
    Position p = PhysicsTestWorld::Outdoor(5, 5, 14, 10);
    // The coordinates are those of the first waypoint entity, so the instance alone makes the
    // difference.
    p.instance = 7;
    points.push_back(p);
    return true;
}

} // namespace

// Adds two waypoint entities at x = 14 and x = 18, in line with a mover that starts at x = 10.
class AISegmentMoveTest : public AIMovementTest {
protected:
    AISegmentMoveTest()
    {
        EXPECT_TRUE(SetEntityPositionIgnoringCells(world.Make(kFirst), PhysicsTestWorld::Outdoor(5, 5, 14, 10), 0));
        EXPECT_TRUE(SetEntityPositionIgnoringCells(world.Make(kSecond), PhysicsTestWorld::Outdoor(5, 5, 18, 10), 0));
    }
    // The source is shared by the whole program, so a test that replaced it must not pass it on to
    // the next.
    ~AISegmentMoveTest() override { SetSegmentPointSource(nullptr); }

    static AIMoveRequest AlongSegments()
    {
        AIMoveRequest r;
        r.targetKind = kMoveTargetSegments;
        r.segments = {kFirst, kSecond};
        return r;
    }

    // Puts the mover down directly, in place of walking. A failed assertion leaves this helper
    // only, and the calling test goes on.
    void StandAt(AIMovementComponent* c, float x)
    {
        ASSERT_TRUE(SetEntityPositionIgnoringCells(c->GetEntity(), PhysicsTestWorld::Outdoor(5, 5, x, 10), 0));
    }

    static constexpr InstanceID kFirst = 0x701;
    static constexpr InstanceID kSecond = 0x702;
};

TEST_F(AISegmentMoveTest, aSegmentMoveWalksItsWaypointEntitiesInOrderAndArrivesAtTheLast)
{
    AIMovementComponent* c = MakeMover(0x60);
    ASSERT_EQ(0u, c->MoveTo(AlongSegments(), callbackHolder));
    ASSERT_NE(nullptr, c->GetPathPlan());
    std::vector<Position> ahead;
    // Asks for up to eight points and gets the two there are, in walking order.
    c->GetUpcomingWaypoints(8, ahead);
    ASSERT_EQ(2u, ahead.size());
    EXPECT_FLOAT_EQ(18.0f, ahead[1].frame.origin.x);
    EXPECT_EQ(kFirst, c->FillCallbackRecord(move_status::kMoving).target);

    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    EXPECT_NEAR(1.0f, out.velocity.x, 1e-4f) << "towards the first waypoint";
    EXPECT_EQ(AIMovementComponent::kRangeApproaching, c->GetRangeState());

    // On the first waypoint. The plan moves on before the report is filled in, so the record
    // already names the second segment.
    StandAt(c, 14);
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.5, out));
    EXPECT_EQ((std::vector<std::uint32_t>{move_status::kWaypointReached}), callback->Statuses());
    EXPECT_EQ(kSecond, callback->reports[0].target) << "the record names the segment walked next";
    EXPECT_TRUE(c->IsMoving()) << "near a waypoint in the middle is not the end of the path";

    // 0.05 units short of the last waypoint. This is near enough to report the second waypoint and
    // then the end of the path in the same update.
    StandAt(c, 17.95f);
    ASSERT_TRUE(c->ComputeMovement(0.5f, 2.0, out));
    EXPECT_EQ((std::vector<std::uint32_t>{13, 13, move_status::kPathFinished}), callback->Statuses());
    EXPECT_EQ(AIMovementComponent::kRangeIn, c->GetRangeState());
    // The end of the path and the arrival are separate steps, so the move may need more updates.
    // The time limit keeps the loop finite if it never ends.
    for (double t = 2.5; c->IsMoving() && t < 5.0; t += 0.5)
        ASSERT_TRUE(c->ComputeMovement(0.5f, t, out));
    EXPECT_FALSE(c->IsMoving());
    EXPECT_EQ(move_status::kArrived, callback->Statuses().back());
    EXPECT_EQ(kInvalidEntityInstanceID, callback->reports.back().target) << "the plan is finished";
}

TEST_F(AISegmentMoveTest, leavingTheSpaceOfTheWaypointFailsThePathCheck)
{
    // The source takes the place of the waypoint entities' own positions, so it must be set before
    // MoveTo builds the plan.
    SetSegmentPointSource(&ElsewhereSegments);
    AIMovementComponent* c = MakeMover(0x61);
    ASSERT_EQ(0u, c->MoveTo(AlongSegments(), callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    // The check fails in the first update, so the mover does not set off towards a point in
    // another instance.
    EXPECT_FALSE(c->IsMoving());
    EXPECT_EQ((std::vector<std::uint32_t>{move_status::kPathCheckFailed}), callback->Statuses());
}

TEST_F(AISegmentMoveTest, aMoveThatPlansItsOwnPathHeadsForTheEndOfTheLastSegment)
{
    AIMovementComponent* c = MakeMover(0x62);
    AIMoveRequest r = AlongSegments();
    // With this flag the request keeps no plan of its waypoints. The target becomes the last
    // segment's position at x = 18, and there are no upcoming waypoints to list.
    r.SetFlags(move_flags::kDefault | move_flags::kPathPlanning);
    ASSERT_EQ(0u, c->MoveTo(r, callbackHolder));
    EXPECT_EQ(nullptr, c->GetPathPlan());
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    EXPECT_FLOAT_EQ(18.0f, c->GetTarget().position.frame.origin.x);
    std::vector<Position> ahead;
    c->GetUpcomingWaypoints(8, ahead);
    EXPECT_TRUE(ahead.empty());
}

TEST_F(AISegmentMoveTest, anActiveSegmentMoveKeepsItsPlanThroughTheArchive)
{
    AIMovementComponent* c = MakeMover(0x63);
    ASSERT_EQ(0u, c->MoveTo(AlongSegments(), InterfaceHolder<MoveCallback>()));
    AIMovementOutput out;
    // Standing on the first waypoint makes the update move the plan on to index 1. A newly built
    // plan would start at 0, so the 1 in the copy must come from the archive.
    StandAt(c, 14);
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    ASSERT_EQ(1u, c->GetPathPlan()->GetIndex());
    std::vector<std::uint8_t> raw = WrittenBytesAIMovement(*c);
    ASSERT_FALSE(raw.empty());
    AIMovementComponent* copy = MakeMover(0x64);
    ASSERT_FALSE(ReadFails(*copy, raw));
    ASSERT_NE(nullptr, copy->GetPathPlan());
    EXPECT_EQ(1u, copy->GetPathPlan()->GetIndex());
    EXPECT_FLOAT_EQ(18.0f, copy->GetPathPlan()->GetWaypoint().frame.origin.x);
}

// --- The navigation view of a mover --------------------------------------------------------

TEST_F(AIMovementTest, theNavigationViewReadsTheMoverAndItsComponent)
{
    AIMovementComponent* c = MakeMover(0x65);
    // Made once and used throughout. The changes to the component below show through it without
    // making it again.
    AIMovementNavigationEntity nav(c->GetEntity());
    EXPECT_EQ(0x65u, nav.GetInstanceID());
    EXPECT_FLOAT_EQ(10.0f, nav.GetPosition().frame.origin.x);
    EXPECT_FLOAT_EQ(GetEntityRadius(c->GetEntity()), nav.GetRadius());
    EXPECT_FALSE(nav.IsNavigationEnabled()) << "off until someone turns it on";
    c->SetNavigationEnabled(true);
    EXPECT_TRUE(nav.IsNavigationEnabled());
    EXPECT_EQ(0u, nav.GetNavClass());

    Vec3 moved;
    EXPECT_FALSE(nav.GetMotion(0.1f, moved)) << "no move, no motion";
    ASSERT_EQ(0u, c->MoveTo(ToPosition(20, 10, 1), callbackHolder));
    AIMovementOutput out;
    ASSERT_TRUE(c->ComputeMovement(0.5f, 1.0, out));
    ASSERT_TRUE(nav.GetMotion(0.25f, moved));
    // Scaled by the step passed here and not by the 0.5 of the last update: 2 units per second
    // times 0.25 is 0.5.
    EXPECT_NEAR(0.5f, moved.x, 1e-4f) << "2 units per second over a quarter second";
    const Vec3 facing = nav.GetFacing();
    EXPECT_NEAR(1.0f, facing.Length(), 1e-4f);

    const MoveTarget target = MoveTarget::FromEntity(nav);
    // A target made from an entity gets a margin of 0.05 on top of the entity's radius.
    EXPECT_FLOAT_EQ(nav.GetRadius() + 0.05f, target.radius);

    // A view without an entity answers with neutral values, so it can be asked without checking
    // for an entity first.
    AIMovementNavigationEntity none;
    EXPECT_EQ(kNoInstanceID, none.GetInstanceID());
    EXPECT_FALSE(none.IsNavigationEnabled());
    EXPECT_FALSE(none.GetMotion(0.1f, moved));
    EXPECT_FLOAT_EQ(0.0f, none.GetRadius());
}

TEST(AIMoveRequest, describesARequestWithoutFlagsOrTarget)
{
    AIMoveRequest r;
    // With no flags set each part of the type line takes its negative wording, and without path
    // planning the type is direct.
    r.SetFlags(0);
    EXPECT_STREQ(" moveto destination: <none?>\n        moveto type: direct, don't move, don't turn, don't persistent\n",
                 r.Describe().CStr());
    r.targetKind = kMoveTargetObject;
    r.targetId = 0xAB;
    r.SetFlags(move_flags::kPathPlanning | move_flags::kMove);
    // The object ID is padded to sixteen hex digits.
    EXPECT_STREQ(" moveto destination: object [0x00000000000000AB]\n        moveto type: path plan, move, don't turn, "
                 "don't persistent\n",
                 r.Describe().CStr());
}

TEST(AIMoveRequest, flagsKeepTheirUpperBitsAndCopiesCloneTheParameters)
{
    AIMoveRequest r;
    // The top twelve bits are set beforehand and must survive SetFlags. The low twenty were zero,
    // so the F00A3 in the result comes from the default flags.
    r.flags = 0xFFF00000u;
    r.SetFlags(move_flags::kDefault);
    EXPECT_EQ(0xFFFF00A3u, r.flags);
    r.defaultParams = std::make_unique<MoveToParams>(1.0f, 2.0f);
    const AIMoveRequest copy = r;
    ASSERT_NE(nullptr, copy.defaultParams);
    // Different pointers show that the copy has parameters of its own, so changing or destroying
    // one request does not touch the other.
    EXPECT_NE(r.defaultParams.get(), copy.defaultParams.get());
    EXPECT_FLOAT_EQ(2.0f, copy.PositionParams().maxRange);
}

TEST(AIMoveRequest, aSegmentCountBeyondTheBytesLeftFails)
{
    AIMoveRequest r;
    r.segments = {1, 2, 3};
    // The count sits after speed factor, reach distance, word 4, time limit, target id,
    // the compact target position, words 2 and 3 and the two heights; find it by value.
    std::vector<std::uint8_t> raw = WrittenBytesAIMovement(r);
    ASSERT_FALSE(raw.empty());
    bool patched = false;
    // Looks for the count 3 as four little-endian bytes, followed by IDs that begin with 1 and,
    // eight bytes later, 2. Checking the IDs as well keeps another field with the value 3 from
    // being taken for the count.
    for (std::size_t i = 0; i + 4 <= raw.size() && !patched; ++i)
        if (raw[i] == 3 && raw[i + 1] == 0 && raw[i + 2] == 0 && raw[i + 3] == 0 && i + 12 <= raw.size() &&
            raw[i + 4] == 1 && raw[i + 12] == 2) {
            // Turns the count into 0x100003, or 1048579 segments, far more than the remaining
            // bytes could hold.
            raw[i + 2] = 0x10;
            patched = true;
        }
    ASSERT_TRUE(patched);
    AIMoveRequest read;
    EXPECT_TRUE(ReadFails(read, raw));
    // The list is still empty, so the count was refused before the list was sized by it.
    EXPECT_TRUE(read.segments.empty());
}

// --- Path following ------------------------------------------------------------------------

namespace {

// A position request like ToPosition, with the two values added that belong to the extended
// request.
AIMoveRequestEx PathTo(float x, float y)
{
    AIMoveRequestEx r;
    r.targetKind = kMoveTargetPosition;
    r.targetPosition = PhysicsTestWorld::Outdoor(5, 5, x, y);
    r.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    r.turnRate = 100.0f;
    r.waypointCount = 2;
    return r;
}

} // namespace

TEST_F(AIMovementTest, aScriptedMoveRunsThroughTheAIAndSteersTowardsItsTarget)
{
    AIMovementComponent* ai = MakeMover(0x51);
    AIPathFollowingComponent* path = GetPathFollowingComponent(ai->GetEntity());
    ASSERT_NE(nullptr, path);
    AIMoveRequestEx request = PathTo(10, 30); // straight ahead along +y
    request.callback = callbackHolder;
    std::uint32_t id = 0;
    ASSERT_TRUE(path->StartScriptedMove(request, id));
    // The ID handed back is the AI component's move ID, so a caller can use it later to stop
    // exactly this move.
    EXPECT_EQ(ai->GetMoveId(), id);
    EXPECT_TRUE(ai->IsMoving());
    std::uint32_t again = 0;
    EXPECT_FALSE(path->StartScriptedMove(request, again)) << "already active";
    EXPECT_EQ(id, ai->GetMoveId()) << "the AI was not asked again";

    PathFollowingOutput state;
    float speed = 0.0f;
    // The mover is not placed anew, so successive updates keep giving the same sample. Only the
    // last forward speed is kept, after a second of updates.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(path->UpdatePathFollowing(0.1f, 0, 1.0 + 0.1 * i, state));
        speed = state.forwardSpeed;
    }
    EXPECT_EQ(1u, path->GetFollowing().Queue().Size()) << "equal samples are not queued twice";
    EXPECT_NEAR(0.0f, state.heading, 1e-3f);
    EXPECT_GT(speed, 0.5f);

    // An ID that does not match leaves both the path and the AI move running. The right one ends
    // both, with a single report.
    EXPECT_FALSE(StopPathIf(ai->GetEntity(), id + 1));
    EXPECT_TRUE(path->IsActive());
    EXPECT_TRUE(StopPathIf(ai->GetEntity(), id));
    EXPECT_FALSE(path->IsActive());
    EXPECT_FALSE(ai->IsMoving());
    EXPECT_EQ((std::vector<std::uint32_t>{3}), callback->Statuses()) << "relayed to the request's callback";
}

TEST_F(AIMovementTest, theEndOfTheAIMoveEndsTheScriptedMove)
{
    AIMovementComponent* ai = MakeMover(0x52);
    AIPathFollowingComponent* path = GetPathFollowingComponent(ai->GetEntity());
    AIMoveRequestEx request = PathTo(10, 30);
    request.callback = callbackHolder;
    ASSERT_TRUE(StartPath(ai->GetEntity(), request, 0));
    // Stops the AI move directly and not the path. The follower must hear of it, end its own move
    // and pass the status on once.
    ASSERT_TRUE(ai->StopMove());
    EXPECT_FALSE(path->IsActive());
    EXPECT_EQ((std::vector<std::uint32_t>{3}), callback->Statuses());
}

TEST_F(AIMovementTest, aScriptedMoveSurvivesItsArchiveAndRefusesACutOne)
{
    AIMovementComponent* ai = MakeMover(0x53);
    AIPathFollowingComponent* path = GetPathFollowingComponent(ai->GetEntity());
    ASSERT_TRUE(StartPath(ai->GetEntity(), PathTo(20, 20), 0));
    PathFollowingOutput state;
    // One update puts one sample in the queue, which gives the archive a queue entry to carry
    // over.
    ASSERT_TRUE(path->UpdatePathFollowing(0.1f, 0, 1.0, state));
    std::vector<std::uint8_t> raw = WrittenBytesAIMovement(*path);
    ASSERT_FALSE(raw.empty());

    AIPathFollowingComponent* copy = GetPathFollowingComponent(MakeMover(0x54)->GetEntity());
    ASSERT_FALSE(ReadFails(*copy, raw));
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(path->GetPathId(), copy->GetPathId());
    ASSERT_EQ(1u, copy->GetFollowing().Queue().Size());
    EXPECT_EQ(path->GetFollowing().Queue().Newest().id, copy->GetFollowing().Queue().Newest().id);

    for (std::uint32_t cut = 1; cut < raw.size(); cut += 5) {
        AIPathFollowingComponent* partial = GetPathFollowingComponent(MakeMover(0x200 + cut)->GetEntity());
        EXPECT_TRUE(ReadFails(*partial, raw, cut)) << cut;
        // A failed read must not leave a half-read move active, wherever the bytes end.
        EXPECT_FALSE(partial->IsActive()) << cut;
    }
}

TEST_F(AIMovementTest, aMoveTowardAPositionClampsItsSpeedToFifty)
{
    const Position there = PhysicsTestWorld::Outdoor(5, 5, 20, 10);
    const struct {
        float speed;
        float factor;
    } cases[] = {{80.0f, 50.0f}, {-3.0f, 0.0f}, {12.5f, 12.5f}, {std::nanf(""), 0.0f}};
    // 80 is cut to 50 and -3 raised to 0, while 12.5 passes unchanged. NaN must give 0 as well,
    // although it compares false with both limits. The limits are exact as floats, so plain
    // equality is enough.
    for (const auto& k : cases) {
        const AIMoveRequest r = TowardPositionRequest(there, k.speed, false);
        EXPECT_EQ(k.factor, r.speedFactor) << k.speed;
        EXPECT_EQ(kMoveTargetPosition, r.targetKind);
        EXPECT_FALSE(r.Has(move_flags::kPersistent));
    }
    EXPECT_TRUE(TowardPositionRequest(there, 1.0f, true).Has(move_flags::kPersistent));

    AIMovementComponent* c = MakeMover(0x61);
    ASSERT_TRUE(MoveTowardPosition(c->GetEntity(), there, 80.0f, false));
    EXPECT_TRUE(c->IsMoving());
    EXPECT_EQ(50.0f, c->GetRequest().speedFactor);
    // An entity without a position is refused, and so is a null entity, both with a plain false.
    AIMovementComponent* unplaced = MakeMover(0x62, kPhysicsKindMobile, false);
    EXPECT_FALSE(MoveTowardPosition(unplaced->GetEntity(), there, 1.0f, false));
    EXPECT_FALSE(MoveTowardPosition(nullptr, there, 1.0f, false));
}

TEST_F(AIMovementTest, aPathIsPlannedTowardAPlacedTargetInTheSameSpace)
{
    AIMovementComponent* c = MakeMover(0x63);
    WorldEntity* target = world.Make(0x64, kPhysicsKindMobile);
    // In the neighbouring block, so the block number in the result shows that the plan took the
    // target's position and not the mover's.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(target, PhysicsTestWorld::Outdoor(5, 6, 3, 4), 0));

    AIMoveRequest toObject;
    toObject.targetKind = kMoveTargetObject;
    toObject.targetId = 0x64;
    Position out;
    ASSERT_TRUE(PlanPathToTarget(c->GetEntity(), toObject, out));
    EXPECT_EQ(6, out.blockY);

    AIMoveRequest toPosition = ToPosition(20, 10, 1);
    ASSERT_TRUE(PlanPathToTarget(c->GetEntity(), toPosition, out));
    EXPECT_EQ(toPosition.targetPosition.frame.origin, out.frame.origin);

    // No target, a target nobody knows, another instance, or an entity that is not placed.
    Position untouched = out;
    AIMoveRequest none;
    EXPECT_FALSE(PlanPathToTarget(c->GetEntity(), none, out));
    toObject.targetId = 0x99;
    EXPECT_FALSE(PlanPathToTarget(c->GetEntity(), toObject, out));
    // The coordinates stay those that were accepted above, so the instance alone causes the
    // refusal.
    toPosition.targetPosition.instance = 3;
    EXPECT_FALSE(PlanPathToTarget(c->GetEntity(), toPosition, out));
    AIMovementComponent* unplaced = MakeMover(0x65, kPhysicsKindMobile, false);
    EXPECT_FALSE(PlanPathToTarget(unplaced->GetEntity(), ToPosition(20, 10, 1), out));
    EXPECT_EQ(untouched.frame.origin, out.frame.origin);
}
