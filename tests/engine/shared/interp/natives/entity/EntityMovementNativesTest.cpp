// The physics-state natives of class 153, the movement natives of class 22 and the path
// natives 153.24 to 153.27, on entities with and without the components they use: neutral
// answers without the component, moves that cannot start reported as refused at once (never a
// call that waits for nothing), and set-position requests served by the physics component.
#include "EntityNativeFixture.h"

#include "core/math/Heading.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/region/EnvCell.h"

namespace entity_native_test {
namespace {

using namespace interp_natives;

// The value type of the parameter objects; the tests read its payload as an EntityParamBlock.
constexpr std::uint32_t kParamsType = 21;

// Three entities, each lacking something different: bare has no components, mobile has only
// physics, mover has only AI movement. None is placed in the world by the set-up, so a test picks
// its entity by the check it wants the native to fail or pass.
class EntityMovementNatives : public EntityNativeFixture {
protected:
    void RegisterMoreBeforeStart() override
    {
        // The report type has to be known before SetUp creates the report object from it.
        RegisterMoveStatusValueType();
        EntityNativeFixture::RegisterMoreBeforeStart();
    }
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        bare.instanceID = 0x0300000000000001ull;
        mobile.instanceID = 0x0300000000000002ull;
        mover.instanceID = 0x0300000000000003ull;
        auto* physics = new PhysicsComponent(kPhysicsKindMobile);
        mobile.AttachComponent(physics);
        // The entity holds the component from here on; the local reference is no longer needed.
        physics->Release();
        auto* movement = new AIMovementComponent();
        mover.AttachComponent(movement);
        movement->Release();
        bareHandle = BindEngineObject(&bare);
        mobileHandle = BindEngineObject(&mobile);
        moverHandle = BindEngineObject(&mover);
        params = NewEmpty(kParamsType);
        report = NewEmpty(kMoveStatusReportType);
    }
    void TearDown() override
    {
        // Only mobile and mover are cleaned here. A test that attaches something to bare must
        // detach it itself.
        for (WorldEntity* e : {&mobile, &mover}) e->DetachAllComponents();
        // Clears whatever requests a test left behind and puts the entity layer's own back for the
        // tests that follow.
        SetAsyncEngineRequests(nullptr);
        InstallEntityLayerRequests();
        EntityNativeFixture::TearDown();
    }
    // Returns a reference into the script object, so a test can plant a status before a call and
    // see afterwards whether the native overwrote it.
    MoveStatusReport& Report(ScriptHandle h) { return Payload<MoveStatusReport>(h); }

    WorldEntity bare, mobile, mover;
    ScriptHandle bareHandle = kNullScriptHandle;
    ScriptHandle mobileHandle = kNullScriptHandle;
    ScriptHandle moverHandle = kNullScriptHandle;
    ScriptHandle params = kNullScriptHandle;
    ScriptHandle report = kNullScriptHandle;
};

TEST_F(EntityMovementNatives, physicsKindTestsAndNeutralAnswersWithoutPhysics)
{
    struct Case {
        NativeId id;
        ScriptHandle entity;
        std::uint32_t expected;
    };
    // The first three rows ask the same entity three kind questions, and only the first is true
    // because its physics was built as kPhysicsKindMobile. The fourth row shows that an entity
    // without physics answers 0 instead of raising an error.
    const Case cases[] = {
        {0x00990001, mobileHandle, 1}, {0x00990002, mobileHandle, 0},
        {0x00990003, mobileHandle, 0}, {0x00990001, bareHandle, 0},
        {0x0099000A, bareHandle, 0},   {0x0099000A, mobileHandle, 0},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(k.id, {Handle(k.entity)})) << std::hex << k.id;
        EXPECT_EQ(k.expected, Result().value) << std::hex << k.id;
    }
    // The same question gives 1 with physics and 0 without, although neither entity is placed, so
    // here 0 means that the component is missing.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990006, {Handle(mobileHandle), Int(0)}));
    EXPECT_EQ(1u, Result().value) << "an entity that is not placed has nothing to apply";
    ASSERT_EQ(NativeStatus::Done, Call(0x00990006, {Handle(bareHandle), Int(0)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990005, {Handle(mobileHandle), Int(0)}));
    EXPECT_EQ(0u, Result().value) << "no pending placement";
    ASSERT_EQ(NativeStatus::Done, Call(0x00990015, {Handle(bareHandle)}));
    // The neutral answer is not 0 for every native: this one gives 1 when there is no physics
    // component.
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00990008, {Handle(bareHandle)}));
    EXPECT_EQ(InterpTag::Time, Result().Tag());
    // A time is a 64-bit double over two slots, so it is read with Result64; -1.0 is the answer
    // when there is no physics to ask.
    EXPECT_EQ(-1.0, BitsToDouble(Result64()));
    const ScriptHandle box = NewEmpty(41);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990014, {Handle(bareHandle), Handle(box)}));
    EXPECT_EQ(0u, Result().value);
    // The instance id takes two slots after the handle, so Int64 yields a pair that is appended to
    // the argument list. The native returns no slots.
    ASSERT_EQ(NativeStatus::Done, Call(0x0099000F, Slots{Handle(bareHandle)} + Int64(0x0300000000000009)));
    EXPECT_EQ(0u, ResultSlots());
    // A handle that names no object is an error, unlike a valid entity without physics, which gets
    // the neutral answers above.
    for (NativeId id : {0x00990001u, 0x00990015u, 0x00990008u})
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(-1)})) << std::hex << id;
}

TEST_F(EntityMovementNatives, theIgnoreListsTakeAnIdAndGiveItBack)
{
    const Slots other = Int64(0x0300000000000009);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990011, Slots{Handle(mobileHandle)} + other));
    // The filter is fetched from the physics component itself, to show that it is there once the
    // first id has been handed in.
    ObjectFilter* filter = GetPhysicsComponent(&mobile)->GetCollidableFilter();
    ASSERT_NE(nullptr, filter);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990012, Slots{Handle(mobileHandle)} + other));
    // Repeating the call, or naming an id that was not entered as in the next line, has to finish
    // normally, so scripts need not track what they added.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990012, Slots{Handle(mobileHandle)} + other)) << "twice is harmless";
    ASSERT_EQ(NativeStatus::Done, Call(0x00990010, Slots{Handle(mobileHandle)} + other)) << "never entered";
}

TEST_F(EntityMovementNatives, theHeadingBetweenPositionsNeedsOneCell)
{
    const Position a = physicstest::PhysicsTestWorld::Outdoor(5, 5, 10, 10, 0);
    // This point differs from the first only in x, 20 against 10, so the direction between them is
    // straight along x. That is the 90 degrees expected below; a heading of 0 would point along y.
    const Position b = physicstest::PhysicsTestWorld::Outdoor(5, 5, 20, 10, 0);
    Position elsewhere = a;
    // Same block and coordinates, another region: enough for the native to answer 0, since there
    // is no common frame to measure in.
    elsewhere.region = 2;
    const ScriptHandle from = NewValueObject(kPositionType, &a);
    const ScriptHandle to = NewValueObject(kPositionType, &b);
    const ScriptHandle far = NewValueObject(kPositionType, &elsewhere);
    const ScriptHandle heading = NewEmpty(kHeadingType);
    ASSERT_EQ(NativeStatus::Done, Call(0x0099000D, {Handle(from), Handle(to), Handle(heading)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_NEAR(90.0f, Payload<Heading>(heading).GetDegrees(), 1e-3f);
    ASSERT_EQ(NativeStatus::Done, Call(0x0099000D, {Handle(from), Handle(far), Handle(heading)}));
    EXPECT_EQ(0u, Result().value);
    // The third argument receives the heading, so a position object in its place is an error and
    // not merely a 0 answer.
    EXPECT_EQ(NativeStatus::Error, Call(0x0099000D, {Handle(from), Handle(to), Handle(from)}));
}

TEST_F(EntityMovementNatives, movesOfAnEntityWithoutMovementAreRefusedAtOnce)
{
    // Starts at -1, a handle to nothing, so the report read below can only be one that the native
    // created and stored through the reference.
    Local(1) = Handle(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00160001, Slots{Handle(bareHandle), Handle(params)} + Ref(1)));
    // A zero wait token means the call was not suspended; a script would otherwise wait for a move
    // that never began.
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(move_status::kRefused, Report(Local(1).AsInt()).status);

    // 99 is a marker no native is expected to write, so finding it again proves the report was not
    // touched.
    Report(report).status = 99;
    ASSERT_EQ(NativeStatus::Done, Call(0x00160002, {Handle(bareHandle), Handle(params), Handle(report)}));
    // The result is 1 even though the entity cannot move, and the caller's report stays unwritten.
    // Compare 22.1 above, which makes its own report and marks it refused.
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(99u, Report(report).status) << "left as it was";

    struct Case {
        NativeId id;
        Slots args;
        std::uint32_t expected;
    };
    // The same natives answer 0 for bare and 1 for mover. The 1 shows only that a movement
    // component took the request: mover has no move under way, and the marker in the report
    // survives all these calls.
    const Case cases[] = {
        {0x00160003, {Handle(bareHandle), Int(1), Handle(report)}, 0},
        {0x00160004, {Handle(bareHandle), Handle(report)}, 0},
        {0x00160006, {Handle(bareHandle)}, 0},
        {0x00160013, {Handle(bareHandle), Int(4)}, 0},
        {0x00160013, {Handle(moverHandle), Int(4)}, 1},
        {0x00160004, {Handle(moverHandle), Handle(report)}, 1},
        {0x00160003, {Handle(moverHandle), Int(7), Handle(report)}, 1},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(k.id, k.args)) << std::hex << k.id;
        EXPECT_EQ(k.expected, Result().value) << std::hex << k.id;
    }
    EXPECT_EQ(99u, Report(report).status) << "nothing was cancelled";
    // The second argument must be a parameter block; a report in its place is an error.
    EXPECT_EQ(NativeStatus::Error, Call(0x00160002, {Handle(bareHandle), Handle(report), Handle(report)}));
}

TEST_F(EntityMovementNatives, aMoverOutsideTheWorldReportsTheRefusalAndTheWaitEnds)
{
    // Unlike bare, mover has a component to take the request, so the refusal is written into the
    // caller's report while the native still returns 1.
    ASSERT_EQ(NativeStatus::Done, Call(0x00160002, {Handle(moverHandle), Handle(params), Handle(report)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(move_status::kRefused, Report(report).status);

    Local(1) = Handle(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00160001, Slots{Handle(moverHandle), Handle(params)} + Ref(1)));
    EXPECT_EQ(move_status::kRefused, Report(Local(1).AsInt()).status);
    // The fixture collects scheduled resumptions here. An empty list shows that the answer was
    // ready before the native returned, with no waiting call to wake.
    EXPECT_TRUE(resumed.empty()) << "answered inside the native";

    ASSERT_EQ(NativeStatus::Done, Call(0x00160005, {Handle(moverHandle), Handle(report)}));
    EXPECT_EQ(0u, ResultSlots());
    ASSERT_EQ(NativeStatus::Done, Call(0x00160006, {Handle(moverHandle)}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(EntityMovementNatives, theQueryAlwaysAnswersZeroAndFalse)
{
    // A non-zero value is planted so that the 0 found below must have been written through the
    // reference.
    Local(2) = Int(5);
    ASSERT_EQ(NativeStatus::Done, Call(0x00160012, Slots{Handle(moverHandle), Int(3)} + Ref(2)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(0, Local(2).AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0016000A, {Handle(moverHandle)}));
    EXPECT_EQ(0u, ResultSlots());
    ASSERT_EQ(NativeStatus::Done, Call(0x0016000B, {Handle(bareHandle)}));
    EXPECT_EQ(0u, ResultSlots());
}

TEST_F(EntityMovementNatives, planningAndMovingTowardAPositionNeedAPlacedMover)
{
    const ScriptHandle where = NewEmpty(kPositionType);
    Payload<EntityParamBlock>(params).SetTargetPosition(Position());
    // The two entities fall short for different reasons, bare having no movement component and
    // mover having one without being placed, yet both natives answer 0 with a normal status for
    // each of them.
    for (const ScriptHandle entity : {bareHandle, moverHandle}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00160008, {Handle(entity), Handle(params), Handle(where)}));
        EXPECT_EQ(0u, Result().value);
        ASSERT_EQ(NativeStatus::Done, Call(0x0016000F, {Handle(entity), Handle(where), Float(80.0f), Int(0)}));
        EXPECT_EQ(0u, Result().value);
    }
    // The output and the position must be position values.
    EXPECT_EQ(NativeStatus::Error, Call(0x00160008, {Handle(moverHandle), Handle(params), Handle(params)}));
    // A call refused for a wrong argument type must leave the script frame as it was; the check
    // follows each error because the next call sets up a new frame.
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x0016000F, {Handle(moverHandle), Handle(params), Float(1.0f), Int(0)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(EntityMovementNatives, pathsWithoutTheActivityComponent)
{
    Local(1) = Handle(-1);
    // Behaves like the refused move of 22.1: the native makes a report, stores its handle in the
    // local and does not suspend the call.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990018, Slots{Handle(bareHandle), Handle(params)} + Ref(1)));
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(move_status::kRefused, Report(Local(1).AsInt()).status);
    Local(2) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990019, Slots{Handle(bareHandle), Handle(params)} + Ref(2)));
    // The result and the referenced local say different things: the call returns 1, while the
    // local goes from -1 to 0.
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(0, Local(2).AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0099001A, {Handle(bareHandle), Int(0)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x0099001B, {Handle(bareHandle)}));
    EXPECT_EQ(0u, ResultSlots());
}

TEST_F(EntityMovementNatives, aPathThatDoesNotStartIsAnsweredAtOnce)
{
    // The path component alone: without a movement component the path cannot start.
    auto* path = new AIPathFollowingComponent();
    // Now the component is found and the start itself fails, a different route from the previous
    // test that must end in the same refused report, with no wait and no resumption.
    bare.AttachComponent(path);
    path->Release();
    Local(1) = Handle(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990018, Slots{Handle(bareHandle), Handle(params)} + Ref(1)));
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(move_status::kRefused, Report(Local(1).AsInt()).status);
    EXPECT_TRUE(resumed.empty());
    // Needed here because the fixture's TearDown leaves bare alone.
    bare.DetachAllComponents();
}

TEST_F(EntityMovementNatives, setPositionIsServedByThePhysicsComponent)
{
    // Starts from a known state, so the placements below go through the entity layer's requests.
    SetAsyncEngineRequests(nullptr);
    InstallEntityLayerRequests();
    // Without a physics component the placement is refused at once.
    Local(1) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990016, Slots{Handle(bareHandle), Handle(params), Int(0)} + Ref(1)));
    EXPECT_EQ(static_cast<std::int32_t>(kPlaceRefused), Local(1).AsInt());
    // Parameters without a target: nothing to place at.
    Local(1) = Int(-1);
    // This entity does have physics, so the refusal now comes from the parameter block, which has
    // no target yet.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990016, Slots{Handle(mobileHandle), Handle(params), Int(0)} + Ref(1)));
    EXPECT_EQ(static_cast<std::int32_t>(kPlaceRefused), Local(1).AsInt());
    EXPECT_EQ(0u, context->base->waitToken);

    // A target position: a call that no entity runs hears the placement's result at once.
    const Position target = physicstest::PhysicsTestWorld::Outdoor(5, 5, 10, 20, 0);
    Payload<EntityParamBlock>(params).SetTargetPosition(target);
    Local(1) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00990016, Slots{Handle(mobileHandle), Handle(params), Int(0)} + Ref(1)));
    // Only checks that the placement stored some result over the -1; which result it gives is left
    // open.
    EXPECT_NE(-1, Local(1).AsInt());
    EXPECT_EQ(0u, context->base->waitToken);
    // This variant takes no reference for the outcome and returns no slots, so a script learns
    // nothing from it about the placement.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990017, {Handle(mobileHandle), Handle(params), Int(0)}));
    EXPECT_EQ(0u, ResultSlots());
}


// The geometry natives of class 153 read the entity's own physics: the start-up list's
// registration of the entity natives is what gives them their reader.
TEST_F(EntityMovementNatives, theGeometryNativesReadTheEntitysPositionAndPhysicsVector)
{
    PhysicsComponent* physics = GetPhysicsComponent(&mobile);
    ASSERT_NE(nullptr, physics);
    // Position and vector are written straight into the component, so the natives are tested
    // without a real placement.
    physics->currentPosition = physicstest::PhysicsTestWorld::Outdoor(5, 5, 10, 20, 0);
    physics->currentPosition.frame.SetHeading(Heading(90.0f));
    physics->physicsVector = Vec3(2, 0, 0);

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 4), {Handle(mobileHandle)}));
    EXPECT_TRUE(Payload<Position>(Result().AsInt()) == physics->currentPosition);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 29), {Handle(mobileHandle)}));
    EXPECT_EQ(Vec3(2, 0, 0), Payload<Vec3>(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 30), {Handle(mobileHandle)}));
    // The vector (2, 0, 0) points along x, which is heading 90, and the entity faces heading 90
    // too. Seen from the entity it is therefore straight ahead, (0, 2, 0), with its length kept.
    // The comparison is approximate because a rotation is involved; 153.29 above gives the vector
    // unrotated and is compared exactly.
    EXPECT_TRUE(Payload<Vec3>(Result().AsInt()).ApproxEquals(Vec3(0, 2, 0)));

    // A handle that names no bound entity, and a value object, are refused.
    for (const ScriptHandle h : {ScriptHandle{-1}, NewEmpty(kParamsType)}) {
        EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(153, 4), {Handle(h)}));
        EXPECT_TRUE(FrameUntouched());
    }
}

// A cell registry holding one cell at one place, installed for the test's length.
class OneCellRegistry final : public CellRegistry {
public:
    // Construction installs the registry globally and destruction removes it. The cell is held by
    // reference and must outlive the registry, so a test declares the cell first.
    explicit OneCellRegistry(EnvCell& cell) : m_cell(cell) { SetCellRegistry(this); }
    ~OneCellRegistry() override { SetCellRegistry(nullptr); }
    void RegisterCell(const Position&, EnvCell*) override {}
    void UnregisterCell(const Position&, EnvCell*) override {}
    EnvCell* FindCell(const CellLocation& location) const override
    {
        // Compares with the cell's position at the time of the call; registering and unregistering
        // have no effect on what is found.
        return location.SameFields(m_cell.position) ? &m_cell : nullptr;
    }

private:
    EnvCell& m_cell;
};

// 153.19 answers the record flag of the cell object standing where the entity is placed, and
// false where no cell object stands or the position is not placed.
TEST_F(EntityMovementNatives, thePlacedCellTestAsksTheCellObjectAtThePosition)
{
    PhysicsComponent* physics = GetPhysicsComponent(&mobile);
    ASSERT_NE(nullptr, physics);
    EnvCell cell;
    cell.position = physicstest::PhysicsTestWorld::Indoor(5, 5, 0x0102, 1, 1);
    // The cases set the flag through this record, so it must exist before the loop.
    cell.record = std::make_shared<LBICellRecord>();
    OneCellRegistry registry(cell);

    struct Case {
        Position where;
        bool flag;
        bool expected;
    };
    Position unplaced = cell.position;
    unplaced.cell = CellInvalid;
    // The last two rows keep the flag true on purpose, so their false answers can only come from
    // the lookup: cell 0x0103 has no object, since the registry holds 0x0102, and the other
    // position has no valid cell.
    const Case cases[] = {
        {cell.position, true, true},
        {cell.position, false, false},
        {physicstest::PhysicsTestWorld::Indoor(5, 5, 0x0103, 1, 1), true, false},
        {unplaced, true, false},
    };
    for (const Case& k : cases) {
        // Entity position and cell flag are both set anew for each row, so no row depends on the
        // one before.
        physics->currentPosition = k.where;
        cell.record->linkFlag = k.flag;
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 19), {Handle(mobileHandle)}));
        EXPECT_EQ(k.expected ? 1 : 0, Result().AsInt());
    }
}

} // namespace
} // namespace entity_native_test
