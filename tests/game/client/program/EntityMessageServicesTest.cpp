/*
 * Calls the handlers of EntityMessageServices directly, the way an arriving message would, and
 * checks what ends up in the entity's components. Handlers that take plain values work on a
 * services object that was not installed. Those that take an embedded record need Install first,
 * because it provides the reader that fills the record slot. Install also sets process-wide hooks
 * such as the property sender and the keyed value store, so the tests undo it before they end.
 * Several tests finish with a null entity or one without the component, which must change nothing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <tuple>

#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/client/entity/component/damage/DamageReportComponent.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "core/serialize/Archive.h"
#include "game/client/program/world/EntityMessageServices.h"
#include "game/client/eventmsg/KeyedPropertyMessages.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"

namespace {

using physicstest::PhysicsTestWorld;

// Lets the tests write cells as plain numbers. The block coordinates are cut to one byte, so they
// have to stay within 0 to 255.
CellLocation Cell(int bx, int by, std::uint16_t cell)
{
    CellLocation location;
    location.blockX = static_cast<std::uint8_t>(bx);
    location.blockY = static_cast<std::uint8_t>(by);
    location.cell = cell;
    return location;
}

TEST(EntityMessageServices, theCellMessagesSetAndClearThePhysicsComponentsAllowedAndForbiddenCells)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x10);
    ASSERT_NE(entity, nullptr);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_NE(physics, nullptr);
    EntityMessageServices services;
    CellLocationVector allowed{Cell(3, 4, 0x100), Cell(3, 4, 0x101)};
    CellLocationVector forbidden{Cell(9, 9, 0x102)};

    // The two lists have different lengths, 2 and 1, so a handler that wrote to the wrong list
    // would show in the sizes below.
    services.On0073(entity, allowed);
    services.On0152(entity, forbidden);
    ASSERT_NE(physics->GetAllowedCells(), nullptr);
    EXPECT_EQ(physics->GetAllowedCells()->size(), 2u);
    ASSERT_NE(physics->GetForbiddenCells(), nullptr);
    EXPECT_EQ(physics->GetForbiddenCells()->size(), 1u);

    // Clearing leaves a null list, not an empty one, and it touches only its own list: the
    // forbidden cells stay until their own message comes.
    services.On00C7(entity);
    EXPECT_EQ(physics->GetAllowedCells(), nullptr);
    EXPECT_NE(physics->GetForbiddenCells(), nullptr);
    services.On0153(entity);
    EXPECT_EQ(physics->GetForbiddenCells(), nullptr);

    // Neither a missing entity nor one without physics is an error.
    services.On0073(nullptr, allowed);
    services.On0153(nullptr);
}

TEST(EntityMessageServices, theGameValueOfAnIdWithoutALiveEntityIsMinusOne)
{
    EXPECT_EQ(GetEntityGameValue(kInvalidEntityInstanceID), -1);
    // No test world exists here, so 0x99 names no entity. A caller gets -1 for it just as for the
    // invalid id.
    EXPECT_EQ(GetEntityGameValue(0x99), -1);
}

} // namespace

TEST(EntityMessageServices, messageSeventyTwoOverridesTheNamedEntitysInterpolatedOrientation)
{
    PhysicsTestWorld world;
    WorldEntity* addressed = world.Make(0x10);
    // The id needs more than 32 bits on purpose, since the message carries it as two separate
    // words.
    WorldEntity* named = world.Make(0x0300000000000020ull);
    ASSERT_NE(named, nullptr);
    EntityComponent* interpolation = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&interpolation), S_OK);
    ASSERT_TRUE(named->AttachComponent(interpolation));
    // The entity holds its own reference after the attach, so the one from the create call is
    // given back. The component is fetched again through the entity below.
    interpolation->Release();
    EntityMessageServices services;
    // The message carries the rotation as four float bit patterns. The last word is the one that
    // comes out as z, which the check on GetOverrideRotation confirms.
    std::uint32_t quad[4] = {std::bit_cast<std::uint32_t>(0.0f), 0, 0, std::bit_cast<std::uint32_t>(1.0f)};
    // The low word 0x20 and the high word 0x03000000 join to 0x0300000000000020. The override goes
    // to that named entity and not to the one the message is addressed to.
    services.On0072(addressed, 0x20, 0x03000000, quad, 4.5);
    auto* component = static_cast<CInterpolationComponent*>(named->GetComponent(22));
    EXPECT_EQ(component->GetOverrideTime(), 4.5);
    EXPECT_EQ(component->GetOverrideRotation().z, 1.0f);
    services.On0072(addressed, 0x99, 0, quad, 9.0); // nobody: nothing happens
    EXPECT_EQ(component->GetOverrideTime(), 4.5);
}

TEST(EntityMessageServices, thePropertyMessagesReachThePropertySourceAndNothingWithoutOne)
{
    PhysicsTestWorld world;
    constexpr PropertyID kCount = 628;  // an int of the test world's table
    constexpr PropertyID kWeight = 1796; // a float
    WorldEntity* entity = world.Make(0x10);
    WorldEntity* bare = world.Make(0x11);
    ASSERT_NE(entity, nullptr);
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(entity->AttachComponent(source));
    // The entity keeps the source alive from here on, so the raw pointer stays usable as long as
    // the component is attached.
    source->Release();
    EntityMessageServices services;
    EXPECT_TRUE(services.HasPropertySourceComponent(entity));
    EXPECT_FALSE(services.HasPropertySourceComponent(bare));
    EXPECT_FALSE(services.HasPropertySourceComponent(nullptr));

    // Gives -1 both for a property that is not there and for one that is not an int, so the test
    // stores only values other than -1.
    const auto read = [source](PropertyID id) {
        PropertyValue value;
        std::int32_t word = -1;
        return source->Inq(id, value) && value.GetInt(word) ? word : -1;
    };
    PropertyValue count = proptest::IntValue(kCount, 7);
    services.On0088(entity, count);
    EXPECT_EQ(read(kCount), 7);
    PropertyCollection both;
    both.Set(proptest::IntValue(kCount, 8));
    PropertyValue weight;
    weight.InitForProperty(kWeight);
    weight.SetFloat(2.5f);
    both.Set(weight);
    // One message with two properties: the int replaces the 7 stored before, and the float is new.
    services.On0052(entity, both);
    EXPECT_EQ(read(kCount), 8);
    EXPECT_TRUE(source->Has(kWeight));
    // The two removal messages are tried on one property each, and the remaining one must survive
    // the first of them.
    services.On00E7(entity, kCount);
    EXPECT_EQ(read(kCount), -1);
    services.On000E(entity, kWeight);
    EXPECT_FALSE(source->Has(kWeight));

    // Without the component nothing is stored and nothing fails.
    services.On0092(bare, count);
    services.On0052(nullptr, both);
    // The free functions report what the handlers swallow: false for a property that found no
    // source, E_FAIL for a script with no component to run it.
    EXPECT_FALSE(ApplyPropertyToEntity(bare, count));
    EXPECT_FALSE(ApplyPropertyIdToEntity(nullptr, kCount));
    EXPECT_FALSE(PropertyComponentOp39(bare, both));
    EXPECT_EQ(RunScriptOp2(bare, 0x33000001, 2, 1.0), E_FAIL);
}

TEST(EntityMessageServices, serverWritesPassTheClientRulesAndTheAcknowledgementSettlesThePrediction)
{
    PhysicsTestWorld world;
    constexpr PropertyID kCount = 628;   // an int of the test world's table
    constexpr PropertyID kServer = 1796; // a float
    PropertyDefinition* count = MasterProperty::Get()->FindDefinition(kCount);
    PropertyDefinition* server = MasterProperty::Get()->FindDefinition(kServer);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(server, nullptr);
    // The definitions belong to the shared master table, so their classes are saved here and put
    // back at the end. Otherwise later tests would see these two properties with the rules set
    // below.
    const std::uint32_t countClass = count->trait3;
    const std::uint32_t serverClass = server->trait3;
    // One property the client may predict and one that only the server may write, so both branches
    // of the client's write rule are exercised.
    count->trait3 = CEntityPropertySource::kPredictedVisible;
    server->trait3 = CEntityPropertySource::kServerVisible;

    WorldEntity* entity = world.Make(0x12);
    ASSERT_NE(entity, nullptr);
    entity->stateFlags |= kEntityLiveOnlyInArea;
    auto* source = new CEntityPropertySource();
    ASSERT_TRUE(entity->AttachComponent(source));
    source->Release();
    {
        EntityMessageServices services;
        // Installing also registers the sender for client property changes; the counts show
        // whether it is present.
        services.Install();
        EXPECT_TRUE(GetClientPropertySourceCounts().senderInstalled);

        PropertyValue weight;
        weight.InitForProperty(kServer);
        weight.SetFloat(2.5f);
        // The same value is tried through both doors: a direct Set is a client write and is
        // refused, while the message handler applies it as the server's.
        EXPECT_FALSE(source->Set(weight)); // the client may not write it
        services.On0088(entity, weight);   // the server may
        EXPECT_TRUE(source->Has(kServer));
        services.On000E(entity, kServer);
        EXPECT_FALSE(source->Has(kServer));

        // A client write to a predictable property is accepted at once but stays an active
        // prediction until the server answers.
        ASSERT_TRUE(source->Set(proptest::IntValue(kCount, 5)));
        ASSERT_TRUE(source->FindPrediction(kCount)->active);
        // The last argument has to match the prediction's current change count, which is 0 after
        // this single write. An answer with 1 belongs to another change and must leave the
        // prediction open.
        services.SettlePendingChange(entity, kCount, 1); // not the current count
        EXPECT_TRUE(source->FindPrediction(kCount)->active);
        services.SettlePendingChange(entity, kCount, 0);
        EXPECT_FALSE(source->FindPrediction(kCount)->active);
        services.SettlePendingChange(nullptr, kCount, 0);
        services.Uninstall();
        EXPECT_FALSE(GetClientPropertySourceCounts().senderInstalled);
    }
    count->trait3 = countClass;
    server->trait3 = serverClass;
}

TEST(EntityMessageServices, theLocalPlayerStoresTheBoolsItsMovementDescriptionListsAndPredictsTheRest)
{
    PhysicsTestWorld world;
    // Neither id is in the test world's table, so both are added below as bools the client may
    // predict. They differ only in whether the movement description lists them.
    constexpr PropertyID kListed = 0x70001234, kUnlisted = 0x70001235;
    constexpr InstanceID kPlayer = 0x0300000000000031ull;
    for (PropertyID id : {kListed, kUnlisted}) {
        PropertyDefinition* definition = proptest::MakeDefinition(id, PropertyType::Bool);
        definition->trait3 = CEntityPropertySource::kPredictedVisible;
        MasterProperty::Get()->AddDefinition(definition);
    }
    // The default movement description (controller type 12) lists one of the two.
    ResetControllerTypeRegistryForTesting();
    // The first list holds the bools and the second the enums. With kListed alone in the first,
    // kUnlisted serves as the counterexample.
    AddControllerTypeProperties(ControllerTypeEntry{12, {kListed}, {}});
    WorldEntity* player = world.Make(kPlayer);
    ASSERT_NE(player, nullptr);
    player->stateFlags |= kEntityLiveOnlyInArea;
    // The rule applies to the local player only, so the id must be set before the source takes any
    // write.
    SetLocalPlayerID(kPlayer);
    auto* source = new CEntityPropertySource();
    ASSERT_TRUE(player->AttachComponent(source));
    source->Release();
    {
        EntityMessageServices services;
        services.Install();
        const std::vector<PropertyID>* bools = nullptr;
        const std::vector<PropertyID>* enums = nullptr;
        // The lists come back as pointers through the last two arguments. Type 12 was registered
        // above and type 13 was not, so the second lookup fails.
        ASSERT_TRUE(services.FindClientKeptProperties(player, 12, bools, enums));
        EXPECT_EQ(*bools, std::vector<PropertyID>{kListed});
        EXPECT_FALSE(services.FindClientKeptProperties(player, 13, bools, enums));

        PropertyValue listed, unlisted;
        listed.InitForProperty(kListed);
        listed.SetBool(true);
        unlisted.InitForProperty(kUnlisted);
        unlisted.SetBool(true);
        ASSERT_TRUE(source->Set(listed));
        ASSERT_TRUE(source->Set(unlisted));
        // A listed bool leaves no prediction entry at all, while the unlisted one gets an active
        // entry that waits for the server.
        EXPECT_EQ(source->FindPrediction(kListed), nullptr) << "kept by the client: stored directly";
        ASSERT_NE(source->FindPrediction(kUnlisted), nullptr);
        EXPECT_TRUE(source->FindPrediction(kUnlisted)->active);
        // The player's option object takes only what its record lists, and only the player's.
        EXPECT_TRUE(ApplyLocalPlayerOption(player, listed));
        EXPECT_FALSE(ApplyLocalPlayerOption(player, unlisted));
        // Same listed property, different entity: the id one above the player's is enough to be
        // refused.
        WorldEntity* other = world.Make(kPlayer + 1);
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(ApplyLocalPlayerOption(other, listed)) << "not the local player";
        services.Uninstall();
        EXPECT_FALSE(ApplyLocalPlayerOption(player, listed)) << "without its owner nothing takes it";
    }
    // The player id and the controller types are process-wide and would otherwise carry over into
    // later tests.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    ResetControllerTypeRegistryForTesting();
}

#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/shared/physics/movement/MovementTestSupport.h"
#include "game/client/eventmsg/MessageRecords.h"

namespace {

// Stands in for the player's movement and records only the server states it receives. The mode
// starts at 0xFF so that a state that never arrived differs from the one the test sends.
class CountingMovement final : public PredictedMovement {
public:
    void ApplyMove(float, const Frame&, bool, double, bool, const PlayerMove&) override {}
    Vec3 GetDisplacement() override { return {}; }
    void AddDisplacement(const Vec3&) override {}
    bool IsModeFrozen() override { return false; }
    void TakeServerState(const ServerMoveState& state) override
    {
        ++states;
        mode = state.physicsMode;
    }
    int states = 0;
    std::uint8_t mode = 0xFF;
};
// Global because the lookup installed below is a lambda without captures and can reach nothing
// local.
CountingMovement g_counting;

// Reads the bytes into the slot and tells whether a reader accepted them. With no services
// installed, or for a kind without a reader, the archive ends in error and the result is false.
bool ReadSlot(EmbeddedRecordSlot& slot, const std::vector<std::uint8_t>& bytes)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    slot.Serialize(in);
    return !in.IsInError();
}

// The server's verdict on the player's moves (0xCC): the installed services read its movement
// state record, and the player's move prediction takes what the server acknowledged.
TEST(EntityMessageServices, aServerMoveStateReachesThePlayersMovePrediction)
{
    PhysicsTestWorld world;
    WorldEntity* player = world.Make(0x11, kPhysicsKindMobile);
    ASSERT_NE(player, nullptr);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(player);
    ASSERT_NE(physics, nullptr);
    physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateMovePredictionComponent(&made), S_OK);
    auto* prediction = static_cast<CMovePredictionComponent*>(made);
    // The prediction component is told its entity before it is attached, and the extra reference
    // is given back afterwards.
    prediction->BindEntity(player);
    ASSERT_TRUE(player->AttachComponent(prediction));
    prediction->Release();
    // The object outlives a single test, so its count and mode are set back before use.
    g_counting = CountingMovement();
    SetPredictedMovementLookup([](WorldEntity*) -> PredictedMovement* { return &g_counting; });

    MovementStateRecord record;
    // The word 7 is what the prediction must later report as last acknowledged, and the byte is
    // what the movement must receive as its mode.
    record.word = 7;
    record.position = physics->currentPosition;
    record.byte = static_cast<std::uint8_t>(physics->GetPhysicsKind());
    const auto bytes = movementtest::ArchiveBytes([&](Archive& a) { SerializeMovementState(record, a); });
    ASSERT_FALSE(bytes.empty());

    EntityMessageServices services;
    // This slot stays unread on purpose: it is passed to the handler near the end to show that
    // such a record is ignored.
    EmbeddedRecordSlot unread(EmbeddedRecordKind::MovementState);
    EXPECT_FALSE(ReadSlot(unread, bytes)) << "nobody reads the record before the services are installed";
    services.Install();
    EmbeddedRecordSlot slot(EmbeddedRecordKind::MovementState);
    ASSERT_TRUE(ReadSlot(slot, bytes));
    services.On00CC(player, slot);
    EXPECT_EQ(prediction->GetLastAcknowledged(), 7u);
    EXPECT_EQ(g_counting.states, 1);
    EXPECT_EQ(g_counting.mode, record.byte);
    // The component's other two forwarders find it too (no movement component: nothing moves).
    // The first value handed over registers the console variable that lets position events be
    // ignored while the player animates physics.
    UnregisterIgnorePositionsVariable();
    EXPECT_TRUE(SetComponent20Value(player, 3));
    EXPECT_TRUE(IsIgnorePositionsVariableRegistered());
    EXPECT_FALSE(SetComponent20Value(nullptr, 3));
    EXPECT_FALSE(Component20Op22(world.Make(0x16), 0.1f, MoveInput{})) << "no prediction component";
    // Neither a missing entity nor a record the services could not read is an error.
    services.On00CC(nullptr, slot);
    services.On00CC(player, unread);
    // Still one state: neither the null entity nor the unread slot got through to the movement.
    EXPECT_EQ(g_counting.states, 1);
    // The entries of a script run request have no reader yet.
    EmbeddedRecordSlot entry(EmbeddedRecordKind::ScriptRunEntry);
    EXPECT_FALSE(ReadSlot(entry, bytes));
    services.Uninstall();
    // Uninstalling takes the record reader away as well, which leaves the process without one, as
    // before the test.
    EXPECT_EQ(GetEmbeddedRecordProvider(), nullptr);
    SetPredictedMovementLookup(nullptr);
    player->DetachComponent(CMovePredictionComponent::kComponentType);
}

} // namespace

#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"

namespace {

// One stop request as the client would send it: the value the running move was started with, and
// the code passed to Stop.
struct SentStop {
    std::uint32_t last;
    std::uint32_t stop;
};
// Global because the sender below has no captures. The fixture empties it before each test.
std::vector<SentStop> g_stops;

// An entity with the client's target movement (component 33) whose stop requests are recorded.
class TargetMovementMessages : public ::testing::Test {
protected:
    TargetMovementMessages()
    {
        g_stops.clear();
        // Replaces the sending of stop requests with a recorder. Returning true reports each
        // request as sent.
        SetTargetStopRequestSender([](std::uint32_t last, std::uint32_t stop) {
            g_stops.push_back({last, stop});
            return true;
        });
        entity = world.Make(0x12, kPhysicsKindMobile);
        // Only EXPECT is possible here, since a fatal assertion cannot be used in a constructor.
        // The fixture keeps the reference it got from new, so the target stays valid after the
        // detach.
        EXPECT_TRUE(entity->AttachComponent(target));
    }
    ~TargetMovementMessages() override
    {
        // The move is stopped while the recorder is still set, then the component is detached and
        // released, and the sender goes last. Clearing it earlier would leave the stop without the
        // recorder.
        target->StopIfActive(3);
        entity->DetachComponent(33);
        target->Release();
        SetTargetStopRequestSender(nullptr);
    }

    // Declared first and so destroyed last, after the destructor body has taken the component off
    // the world's entity.
    PhysicsTestWorld world;
    WorldEntity* entity = nullptr;
    CTargetMovementComponent* target = new CTargetMovementComponent();
    EntityMessageServices services;
};

// 0xBD: the server's motion joins the running move's snapshots, as the path following keeps
// them (its sequence as id, the heading in radians, the cells as waypoints); 0x1B then stops
// the move, and a stop of a move that no longer runs asks the server nothing.
TEST_F(TargetMovementMessages, motionJoinsTheRunningMoveAndTheServersStopEndsIt)
{
    MotionRecord motion;
    motion.sequence = 77;
    motion.time = 2.5;
    // The flags say which optional parts of the motion count, so the heading and the cells below
    // are given together with their bits.
    motion.flags = MotionRecord::kHasHeading | MotionRecord::kHasCells;
    motion.heading = 90.0f;
    motion.cells = {Cell(3, 4, 0x100), Cell(3, 5, 0x101)};
    const PathMovementSnapshot snapshot = ToPathMovementSnapshot(motion);
    EXPECT_EQ(snapshot.id, 77u);
    EXPECT_DOUBLE_EQ(snapshot.time, 2.5);
    // 90 degrees become pi/2, about 1.5707963. The tolerance allows for float rounding.
    EXPECT_NEAR(snapshot.heading, 1.5707963f, 1e-5f);
    ASSERT_EQ(snapshot.waypoints.size(), 2u);
    // The second cell was built with block y 5 and the first with 4, so this also checks the order
    // of the waypoints.
    EXPECT_EQ(snapshot.waypoints[1].blockY, 5);

    services.On00BD(entity, motion);
    EXPECT_EQ(target->GetFollowing().Queue().Size(), 0u) << "no move runs: nothing is queued";
    // Marks the move as running without a real start, so that the same motion that was dropped a
    // moment ago is now queued.
    target->SetStartedForTesting(true);
    services.On00BD(entity, motion);
    ASSERT_EQ(target->GetFollowing().Queue().Size(), 1u);
    EXPECT_EQ(target->GetFollowing().Queue().Newest().id, 77u);

    services.On001B(entity, 6);
    EXPECT_FALSE(target->IsActive());
    // The move is already over, so this second stop finds nothing to end. The empty list below
    // covers both stops.
    services.On001B(entity, 6);
    EXPECT_TRUE(g_stops.empty()) << "the server's stop is not answered with a stop request";
    // Neither a missing entity nor one without the component is an error.
    services.On001B(nullptr, 6);
    services.On00BD(world.Make(0x13), motion);
}

// 0xED: its movement-properties record is readable once the services are installed, and the
// move starts again from it with the value as the last argument (a later stop carries it).
TEST_F(TargetMovementMessages, theMovementPropertiesRecordRestartsTheMoveWithTheValue)
{
    AIMoveRequestEx request;
    request.turnRate = 2.0f;
    request.waypointCount = 3;
    const auto bytes = movementtest::ArchiveBytes([&](Archive& a) { request.Serialize(a); });
    ASSERT_FALSE(bytes.empty());
    // Without installed services the record cannot be read. The slot is kept for the second
    // message below.
    EmbeddedRecordSlot unread(EmbeddedRecordKind::MovementProperties);
    EXPECT_FALSE(ReadSlot(unread, bytes));
    services.Install();
    EmbeddedRecordSlot slot(EmbeddedRecordKind::MovementProperties);
    ASSERT_TRUE(ReadSlot(slot, bytes));

    services.On00ED(entity, 12, slot);
    EXPECT_FALSE(target->IsActive()) << "without an AI movement component nothing runs";
    // Stopping sends the value remembered from the restart along with the stop code, giving the
    // pair 12 and 4. This is how the test sees that 12 arrived, since the move itself is not
    // active.
    target->Stop(4);
    ASSERT_EQ(g_stops.size(), 1u);
    EXPECT_EQ(g_stops[0].last, 12u);
    EXPECT_EQ(g_stops[0].stop, 4u);
    // The value 13 comes with an unread record, so the whole message is dropped and the next stop
    // still carries 12.
    services.On00ED(entity, 13, unread);
    target->Stop(4);
    ASSERT_EQ(g_stops.size(), 2u);
    EXPECT_EQ(g_stops[1].last, 12u) << "an unread record changes nothing";
    services.Uninstall();
}

} // namespace

#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/support/TestComponentWith.h"

namespace {

// The script component's server runs, as far as 0x5A reaches them.
class ServerRuns final : public TestComponentWith<EntityScriptControl, 6> {
public:
    // The methods that keep nothing answer with success, false or null. Only StartScript and
    // StartScriptAt record their calls, in separate lists.
    HRESULT RunScriptsWithParams(std::uint32_t, IUnknown*, const ScriptRunParams&) override { return S_OK; }
    HRESULT StopScriptAtTime(std::uint32_t, std::int32_t, double) override { return S_OK; }
    // The fourth argument is not recorded. Of the parameters just the intensity and the tag are
    // kept, which is enough to tell sent ones from defaults.
    HRESULT StartScript(std::uint32_t key, std::int32_t id, const ScriptRunParams& params, std::uint32_t) override
    {
        runs.push_back({key, id, params.intensity, params.tag});
        return S_OK;
    }
    HRESULT SetScriptsValue(std::uint32_t, IUnknown*, float) override { return S_OK; }
    void StartScriptAt(std::uint32_t key, std::int32_t id, IUnknown*, double time) override
    {
        timedStarts.push_back({key, id, time});
    }
    bool IsChannelActive(std::uint32_t) override { return false; }
    void StopChannel(std::uint32_t) override {}
    bool GetChannelScript(std::uint32_t, std::uint32_t&, std::int32_t&) override { return false; }
    IUnknown* GetScriptHost() override { return nullptr; }
    void* FindChannelObject(const void*) override { return nullptr; }

    struct Run {
        std::uint32_t key;
        std::int32_t id;
        float intensity;
        std::uint32_t tag;
    };
    std::vector<Run> runs;
    std::vector<std::tuple<std::uint32_t, std::int32_t, double>> timedStarts;
    // Each run's key, id and parameter tag.
    std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint32_t>> Starts() const
    {
        std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint32_t>> out;
        for (const Run& run : runs) out.emplace_back(run.key, run.id, run.tag);
        return out;
    }
};

// 0x5A: its parameters are readable once the services are installed, and the server's run
// reaches the script component with the data id, the value and the parameters read.
TEST(EntityMessageServices, theServersScriptRunReachesTheScriptComponentWithItsParameters)
{
    ScriptRunParams sent;
    // 0.25 has an exact float form, and it serves as the mark by which the parameters are
    // recognized at the other end.
    sent.intensity = 0.25f;
    const auto bytes = movementtest::ArchiveBytes([&](Archive& a) { sent.Serialize(a); });
    ASSERT_FALSE(bytes.empty());
    EmbeddedRecordSlot unread(EmbeddedRecordKind::ScriptRunParams);
    EXPECT_FALSE(ReadSlot(unread, bytes));

    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x14);
    // The test keeps its own reference until the end, so it can read the recorded runs and release
    // the component after the detach.
    auto* scripts = new ServerRuns();
    ASSERT_TRUE(entity->AttachComponent(scripts));
    EntityMessageServices services;
    services.Install();
    EmbeddedRecordSlot slot(EmbeddedRecordKind::ScriptRunParams);
    ASSERT_TRUE(ReadSlot(slot, bytes));
    services.On005A(entity, 0x33000010, 4, slot);
    ASSERT_EQ(scripts->runs.size(), 1u);
    EXPECT_EQ(scripts->runs[0].key, 0x33000010u);
    EXPECT_EQ(scripts->runs[0].id, 4);
    EXPECT_FLOAT_EQ(scripts->runs[0].intensity, 0.25f);
    EXPECT_EQ(services.ScriptRunsForwarded(), 1u);
    // An unread record reaches nothing; neither does a missing entity stop anything.
    services.On005A(entity, 0x33000010, 5, unread);
    // Neither of the last two messages adds a run: the first lacks a read record, the second an
    // entity.
    services.On005A(nullptr, 0x33000010, 6, slot);
    EXPECT_EQ(scripts->runs.size(), 1u);
    EXPECT_EQ(RunScriptOp1(world.Make(0x15), 0x33000010, 7, sent), E_FAIL) << "no script component";
    services.Uninstall();
    entity->DetachComponent(6);
    scripts->Release();
}

// A parameter record as the message carried it: the run parameters in their saved form.
void Carry(EmbeddedRecordSlot& slot, std::uint32_t tag)
{
    ScriptRunParams params;
    params.tag = tag;
    MemoryArchive writer;
    writer.InitForWrite();
    params.Serialize(writer);
    // Reads back what was just written, so the slot is filled through the installed reader just as
    // from a message. The services therefore have to be installed before this is called.
    MemoryArchive reader(writer.GetWrittenSlice());
    slot.Serialize(reader);
    // A fatal failure returns from this helper only; the calling test goes on.
    ASSERT_FALSE(reader.IsInError());
}

} // namespace

TEST(EntityMessageServices, theServersScriptRunsReachTheScriptComponentWithTheirParameters)
{
    EntityMessageServices services;
    services.Install();
    // A plain entity on the stack is enough here, since the handlers get the pointer directly and
    // look up no id.
    WorldEntity entity;
    auto* control = new ServerRuns();
    ASSERT_TRUE(entity.AttachComponent(control));

    EmbeddedRecordSlot params(EmbeddedRecordKind::ScriptRunParams);
    // The tag 44 marks runs that got these parameters. The list message carries none, so its runs
    // must show kNoTag instead.
    Carry(params, 44);
    services.On005A(&entity, 0x60, 7, params);
    BitSet mask;
    // The mask is left empty; the run is expected to arrive just like the one from 0x5A.
    services.On00A8(&entity, 0x61, 8, params, mask);
    std::vector<ScriptInvocation> requests(2);
    requests[0].dataId = 0x62;
    requests[0].value = 9;
    requests[1].dataId = 0x63;
    requests[1].value = 10;
    services.On0018(&entity, requests);
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint32_t>>{
                  {0x60, 7, 44}, {0x61, 8, 44}, {0x62, 9, ScriptRunParams::kNoTag}, {0x63, 10, ScriptRunParams::kNoTag}}),
              control->Starts());
    // Counts runs, not messages: one from 0x5A, one from 0xA8 and two from the list of 0x18.
    EXPECT_EQ(4u, services.ScriptRunsForwarded());

    // 0x63: each entry starts the script its two words key at its time, in list order.
    std::vector<TimedMaskEntry> timed(2);
    timed[0] = {0x64, 11, {}, 5.5};
    timed[1] = {0x65, 12, {}, 6.25};
    services.On0063(&entity, timed);
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::int32_t, double>>{{0x64, 11, 5.5}, {0x65, 12, 6.25}}),
              control->timedStarts);
    // The two timed starts are added to the same counter, 4 + 2 = 6, though they reach the
    // component through another method.
    EXPECT_EQ(6u, services.ScriptRunsForwarded());
    // An empty list has nothing to start and succeeds, whereas an entity without the component
    // fails on a list with an entry.
    EXPECT_EQ(S_OK, RunScriptOpList(&entity, {}));
    WorldEntity without;
    EXPECT_EQ(E_FAIL, RunScriptOpList(&without, {{0x64, 11, 1.0}})) << "no script component";
    services.On0063(nullptr, timed);
    EXPECT_EQ(2u, control->timedStarts.size());

    // An intensity change for an entity without the script component class changes nothing.
    services.On0086(&entity, 0x60, 7, 0.5f);
    services.On0086(nullptr, 0x60, 7, 0.5f);
    // This counter goes up with each message handled, even for the null entity, so it does not say
    // that an intensity changed.
    EXPECT_EQ(2u, services.IntensityChangesForwarded());
    entity.DetachComponent(kComponentScript);
    control->Release();
    services.Uninstall();
}

namespace {

// Keeps what the damage report component hands on and lets no reaction script run.
class KeptReports final : public DamageReportHandler {
public:
    void AddScriptProperties(WorldEntity*, const DamageReportData&, PropertyCollection&) override {}
    void ShowDamageEntry(WorldEntity*, std::uint32_t, const DamageReportEntry&) override {}
    void OnLocalReportStart(WorldEntity*, std::uint32_t) override {}
    void OnLocalReportEnd(WorldEntity*, std::uint32_t) override {}
    std::uint32_t GetVitalDamageMask(std::uint32_t) override { return 0; }
    // The place where the reports are caught: the script key, the handler's value and the
    // parameter tag are kept. Answering false stops the component from running the reaction
    // script.
    bool WantsReactionScript(const DamageReportData& report) override
    {
        reports.push_back({report.scriptKey, report.handlerValue, report.params.tag});
        return false;
    }
    bool KeepsEarlierReactions() override { return true; }
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> reports;
};

} // namespace

// 0x39 and 0x60 both hand the server's report to the entity's damage report component: the
// request's first word is the reaction script (with its parameters) and its second the handler's
// value; an entity without the component takes none.
TEST(EntityMessageServices, bothDamageReportMessagesReachTheEntitysDamageReportComponent)
{
    EntityMessageServices services;
    services.Install();
    KeptReports handler;
    // The handler is a local object registered by address, so it has to be unregistered before the
    // test returns.
    SetDamageReportHandler(&handler);
    WorldEntity entity;
    EntityConstructionRequest construction;
    EntityComponent* made = nullptr;
    ASSERT_EQ(S_OK, CreateDamageReportComponent(construction, &made));
    ASSERT_TRUE(entity.AttachComponent(made));
    HRESULT result = E_FAIL;
    // No object factory builds this entity, so the test makes the construction call by hand, after
    // the attach.
    made->OnEntityConstruction(result, &entity, construction);
    // The count covers the whole process, so the test compares with the value found here and does
    // not expect zero.
    const std::uint64_t before = GetDamageReportCounts().received;

    ScriptRunRecord first;
    first.first = 0x33000021;
    Carry(first.params, 44);
    first.second = 9;
    services.On0039(&entity, first, 1.0);
    ScriptRunRecord second;
    // The first word stays unset, so this report names no script. It is counted as received but
    // never shows up in the handler's list.
    second.second = 3;
    services.On0060(&entity, second, 2.0);
    EXPECT_EQ(before + 2, GetDamageReportCounts().received);
    // A report without a script asks nothing of the handler.
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{{0x33000021, 9, 44}}),
              handler.reports);

    WorldEntity without;
    services.On0039(&without, first, 3.0);
    services.On0060(nullptr, first, 3.0);
    EXPECT_EQ(before + 2, GetDamageReportCounts().received);
    // Four messages were handled, but those for the entity without the component and for no entity
    // are not counted as forwarded.
    EXPECT_EQ(2u, services.DamageReportsForwarded());

    entity.DetachComponent(DamageReportComponent::kComponentType);
    made->Release();
    SetDamageReportHandler(nullptr);
    services.Uninstall();
}

#include "engine/shared/entity/component/model/ModelComponent.h"

namespace {

// {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0F09}: a model component standing in for the client's.
class ServerVisualModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    static constexpr GUID kClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0F09ull);
};

} // namespace

// 0x89: the server's visual description becomes the model's own; without a model nothing
// changes.
TEST(EntityMessageServices, theServersVisualDescriptionBecomesTheModelsOwn)
{
    EntityMessageServices services;
    services.Install();
    WorldEntity entity;
    VisualDesc visual;
    // A scale factor of 2.5 differs from the 1.0 a new model starts with, and the three scale
    // components differ from one another, so a mixed-up copy would show.
    visual.scaleFactor1 = 2.5f;
    visual.scale = Vec3{1.0f, 2.0f, 3.0f};
    services.On0089(&entity, visual);
    services.On0089(nullptr, visual);

    auto* model = new ServerVisualModel();
    ASSERT_TRUE(entity.AttachComponent(model));
    // Still the default: the description sent before the attach was not kept for a model that came
    // later.
    EXPECT_FLOAT_EQ(model->GetPrivateVisualDesc().scaleFactor1, 1.0f);
    services.On0089(&entity, visual);
    EXPECT_FLOAT_EQ(model->GetPrivateVisualDesc().scaleFactor1, 2.5f);
    EXPECT_FLOAT_EQ(model->GetPrivateVisualDesc().scale.y, 2.0f);
    entity.DetachComponent(ModelComponent::kComponentType);
    model->Release();
    services.Uninstall();
}

// Messages 0xFC and 0xFB hand their keyed values to the process-wide store: the installed entity
// message services keep one value per (key, subkey), the later one in place of the earlier, and
// take the store away with them.
TEST(EntityMessageServices, theKeyedValuesOfTheGlobalMessagesAreKeptByKeyAndSubkeyWhileInstalled)
{
    PhysicsTestWorld world;
    constexpr PropertyID kCount = 628; // an int of the test world's table
    // The store is process-wide, so the test first makes sure that none is left over from another
    // test.
    ASSERT_EQ(KeyedPropertyStore::GetCurrent(), nullptr);
    {
        // This scope ends without a call to Uninstall, so it is the destructor that has to take
        // the store away.
        EntityMessageServices services;
        services.Install();
        ASSERT_EQ(KeyedPropertyStore::GetCurrent(), &services.GetKeyedValues());
        std::vector<KeyedValueEntry> entries(3);
        entries[0] = {1, 2, proptest::IntValue(kCount, 5)};
        entries[1] = {1, 3, proptest::IntValue(kCount, 6)};
        // Repeats the key pair of the first entry with 7 in place of 5. Three entries therefore
        // leave two stored values, and the later one wins.
        entries[2] = {1, 2, proptest::IntValue(kCount, 7)};
        KeyedPropertyStore::ApplyEntries(entries);

        const KeyedPropertyTable& kept = services.GetKeyedValues();
        EXPECT_EQ(kept.Count(), 2u);
        const auto word = [&kept](std::uint32_t key, std::uint32_t subkey) {
            PropertyValue value;
            std::int32_t out = -1;
            return kept.Find(key, subkey, value) && value.GetInt(out) ? out : -1;
        };
        EXPECT_EQ(word(1, 2), 7) << "the later value takes the earlier one's place";
        EXPECT_EQ(word(1, 3), 6);
        // Key 2 was never sent. The subkey alone must not match, so the helper falls back to -1.
        EXPECT_EQ(word(2, 2), -1);
    }
    EXPECT_EQ(KeyedPropertyStore::GetCurrent(), nullptr) << "the store goes with the services";
}

namespace {

// 0x30000033 sets the type match of the smoothed controller on the entity's movement stack and
// 0x30000034 clears it; a stack whose controllers are of other classes, an entity without a
// stack and no entity are left alone.
TEST(EntityMessageServices, theTypeMatchMessagesSetAndClearTheSmoothedControllersFlagOnTheMovementStack)
{
    ServiceRegistry::ResetForTesting();
    // Both registries are emptied before the controller class is registered, so that Create below
    // finds exactly this registration.
    ControllerTypeClasses::ResetForTesting();
    RegisterSmoothedMovementController();
    EntityMessageServices services;
    WorldEntity rider;
    MovementControllerComponent* stack = nullptr;
    MovementControllerComponent::CreateMovementControllerComponent(&stack);
    ASSERT_TRUE(rider.AttachComponent(stack));
    stack->Release();
    services.On30000033(&rider); // an empty stack: nothing to set
    // Create returns an untyped pointer to the interface asked for, so the static cast must name
    // that same interface. Only after it can the dynamic cast check for the smoothed class.
    auto* made = static_cast<MovementController*>(
        ControllerTypeClasses::Create(kSmoothedMovementControllerType, MovementController::InterfaceId));
    ASSERT_NE(made, nullptr);
    auto* controller = dynamic_cast<SmoothedMovementStackController*>(made);
    ASSERT_NE(controller, nullptr);
    const std::uint32_t id = stack->AddController(made, nullptr, 0, 0.0);
    made->Release(); // the stack holds it
    ASSERT_NE(id, 0u);
    // The smoothing object is looked up after the controller has been added to the stack.
    ASSERT_NE(controller->GetSmoothing(), nullptr);
    // A reference into the controller, valid as long as the stack holds it, so it must not be used
    // after RemoveController.
    const SmoothedMovementController& smoothed = controller->GetSmoothing()->Controller();
    EXPECT_FALSE(smoothed.IsTypeMatched());
    services.On30000033(&rider);
    EXPECT_TRUE(smoothed.IsTypeMatched()) << "0x30000033 sets the flag";
    services.On30000033(&rider);
    EXPECT_TRUE(smoothed.IsTypeMatched()) << "a second set keeps it set";
    services.On30000034(&rider);
    EXPECT_FALSE(smoothed.IsTypeMatched()) << "0x30000034 clears it";
    WorldEntity walker;
    // The flag is false at this point, so a set message that went astray from the walker to the
    // rider would turn it true.
    services.On30000033(&walker);
    services.On30000033(nullptr);
    services.On30000034(nullptr);
    EXPECT_FALSE(smoothed.IsTypeMatched()) << "another entity's message reached the rider";
    // The controller leaves the stack and the stack leaves the entity before the class registries
    // are emptied again for the next test.
    stack->RemoveController(id);
    rider.DetachAllComponents();
    ControllerTypeClasses::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

} // namespace
