// The program's forms of the world view's neighbours as the registry of ports and the target
// cycling see them: an installed owner counts as joined, and the target list starts each step
// where the player's target is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/ports/PortRegistry.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "game/client/app/GameUiModeWordService.h"
#include "game/client/program/world/ProgramCameraModeControls.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/program/world/ProgramTargetCycling.h"
#include "game/client/program/world/ProgramWorldPicking.h"
#include "game/client/program/world/ProgramWorldViewServices.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/targeting/ReachQuery.h"
#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"
#include "game/client/ui/blocks/services/PointerPick.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/GameNativeCallFixture.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/scriptnatives/NoticeNativeRegistration.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "support/script/ScriptStubProbe.h"

namespace {

PortState StateOf(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

class ProgramPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

// Each joint the program makes, cut and made again: the registry follows what is installed.
TEST_F(ProgramPortsTest, AnInstalledOwnerIsJoinedAndItsRemovalPutsThePortBackAtItsStandIn)
{
    EXPECT_EQ(StateOf("CameraModeControls"), PortState::StandIn);
    EXPECT_EQ(StateOf("PointerRaySource"), PortState::StandIn);
    EXPECT_EQ(StateOf("ReachCollisionService"), PortState::StandIn);
    {
        ProgramCameraModeControls controls;
        ProgramPointerRaySource pointer;
        ProgramReachCollision reach;
        SetPointerRaySource(&pointer);
        SetReachCollisionService(&reach);
        EXPECT_EQ(StateOf("CameraModeControls"), PortState::Real);
        EXPECT_EQ(StateOf("PointerRaySource"), PortState::Real);
        EXPECT_EQ(StateOf("ReachCollisionService"), PortState::Real);
        const std::vector<std::string> left = ListPortsAtStandIn();
        EXPECT_EQ(std::set<std::string>(left.begin(), left.end()).count("CameraModeControls"), 0u);
        SetReachCollisionService(nullptr);
        SetPointerRaySource(nullptr);
    }
    EXPECT_EQ(StateOf("CameraModeControls"), PortState::StandIn);
    EXPECT_EQ(StateOf("PointerRaySource"), PortState::StandIn);
    // A default that answers some questions from the game is listed as partly at its stand-in.
    EXPECT_EQ(StateOf("VitalsPanelScripts"), PortState::Partly);
}

// The game UI natives' service: nothing before the start-up installs it, partly once the mode
// word's service is in (its other operations have no owner), and ports whose default is their
// owner are joined from the start.
TEST_F(ProgramPortsTest, theGameUiServiceIsPartlyJoinedByTheModeWordAndOwnDefaultsAreJoined)
{
    GameUiService* saved = GetGameUiService();
    SetGameUiService(nullptr);
    EXPECT_EQ(StateOf("GameUiService"), PortState::StandIn);
    GameUiModeWordService modeWord;
    SetGameUiService(&modeWord);
    EXPECT_EQ(StateOf("GameUiService"), PortState::Partly);
    SetGameUiService(saved);
    EXPECT_EQ(StateOf("CollectionServices"), PortState::Real);
    EXPECT_EQ(StateOf("RewardEntryServices"), PortState::Real);
}

// Entities around a player at the origin, by their offsets; the player's target as property 847.
class AroundThePlayer final : public WorldViewServices {
public:
    void ListEntities(std::vector<InstanceID>& out) override
    {
        for (const auto& [id, offset] : offsets) out.push_back(id);
        out.push_back(kNoPosition);
    }
    bool OffsetFromPlayer(InstanceID id, Vec3& out) override
    {
        const auto found = offsets.find(id);
        if (found == offsets.end()) return false;
        out = found->second;
        return true;
    }
    InstanceID PlayerInstance(std::uint32_t property) override
    {
        return property == ProgramTargetCycleList::kPlayerTargetProperty ? target : kInvalidEntityInstanceID;
    }
    double Now() override { return now; }

    static constexpr InstanceID kNoPosition = 99;
    std::map<InstanceID, Vec3> offsets;
    InstanceID target = kInvalidEntityInstanceID;
    double now = 10.0;
};

// The selection rules as a set of ids; the candidates come from the program's query.
class ValidIds final : public TargetingServices {
public:
    explicit ValidIds(WorldViewServices& world) : m_query(world), m_world(world) {}
    double Now() override { return m_world.Now(); }
    void QueryNearby(float radius, std::vector<TargetCandidate>& out) override { m_query.QueryNearby(radius, out); }
    bool IsLiveValidTarget(InstanceID id) override { return valid.count(id) != 0; }

    std::set<InstanceID> valid;

private:
    ProgramTargetingServices m_query;
    WorldViewServices& m_world;
};

class ProgramTargetCyclingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_world.offsets = {{1, Vec3{0.0f, 0.0f, 0.0f}},  // the player
                           {2, Vec3{3.0f, 4.0f, 0.0f}},  // 5 away
                           {3, Vec3{0.0f, 10.0f, 0.0f}}, // 10 away
                           {4, Vec3{0.0f, 0.0f, 30.0f}}, // 30 away
                           {5, Vec3{200.0f, 0.0f, 0.0f}}};
        m_services.valid = {2, 3, 4, 5};
        m_previous = SetTargetingServices(&m_services);
    }
    void TearDown() override { SetTargetingServices(m_previous); }

    AroundThePlayer m_world;
    ValidIds m_services{m_world};
    TargetingServices* m_previous = nullptr;
};

TEST_F(ProgramTargetCyclingTest, TheQueryListsTheEntitiesWithinTheRadiusByTheirDistance)
{
    ProgramTargetingServices query(m_world);
    std::vector<TargetCandidate> found;
    query.QueryNearby(10.0f, found);
    std::map<InstanceID, float> byId;
    for (const TargetCandidate& c : found) byId[c.id] = c.distance;
    // At the radius is within it; without a position, or past it, an entity is left out.
    EXPECT_EQ(byId, (std::map<InstanceID, float>{{1, 0.0f}, {2, 5.0f}, {3, 10.0f}}));
}

TEST_F(ProgramTargetCyclingTest, StepsStartFromThePlayersTargetWhereverItWasChosen)
{
    ProgramTargetCycleList list(m_world);
    // What the world view does with each answer: the player's target becomes it.
    const auto chosen = [&](InstanceID id) {
        m_world.target = id;
        return id;
    };
    EXPECT_EQ(chosen(list.First()), 2u);
    EXPECT_EQ(chosen(list.Next()), 3u);
    EXPECT_EQ(chosen(list.Next()), 4u);
    // Out of the 45 of the search range: the walk wraps to the nearest.
    EXPECT_EQ(chosen(list.Next()), 2u);
    // The player chose the farthest elsewhere: the next step starts from it.
    m_world.target = 4;
    EXPECT_EQ(chosen(list.Next()), 2u);
    m_world.target = 3;
    EXPECT_EQ(chosen(list.Previous()), 2u);
    // The player's own entity is among the candidates but not a valid target.
    m_world.target = 1;
    EXPECT_EQ(chosen(list.Next()), 2u);
    // The target cleared elsewhere: the walk starts again from the nearest.
    m_world.target = 3;
    EXPECT_EQ(chosen(list.Next()), 4u);
    m_world.target = kInvalidEntityInstanceID;
    EXPECT_EQ(list.Next(), 2u);
}

TEST(ProgramListedTargetDistances, AListedEntityCountsOnlyWhileItAndThePlayerStandSomewhere)
{
    physicstest::PhysicsTestWorld physics;
    physicstest::FixedModelMetrics models;
    SetEntityModelMetrics(&models);
    physics.container.factory->types.push_back(18); // a game component: the entities are live
    WorldEntity* player = physics.Make(0x0200000000000071ull);
    WorldEntity* placed = physics.Make(0x5000000000000072ull);
    WorldEntity* unplaced = physics.Make(0x5000000000000073ull);
    ASSERT_NE(unplaced, nullptr);
    InstanceID previousPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(previousPlayer);
    SetLocalPlayerID(player->instanceID);
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 10, 20, 20);
    ASSERT_TRUE(SetEntityPositionIgnoringCells(placed, physicstest::PhysicsTestWorld::Outdoor(10, 10, 26.1f, 20), 0));

    ProgramWorldViewServices world;
    ProgramTargetingServices targets(world);
    float distance = 0.0f;
    EXPECT_FALSE(targets.ListedDistance(placed->instanceID, distance)) << "the player stands nowhere yet";
    ASSERT_TRUE(SetEntityPositionIgnoringCells(player, at, 0));
    ASSERT_TRUE(targets.ListedDistance(placed->instanceID, distance));
    EXPECT_NEAR(distance, 5.0f, 1e-3f) << "between the two volumes, each 0.55 across with its pad";
    EXPECT_FALSE(targets.ListedDistance(unplaced->instanceID, distance)) << "no place: left out, not sorted first";
    EXPECT_FALSE(targets.ListedDistance(0x5000000000000999ull, distance)) << "not live";

    SetLocalPlayerID(previousPlayer);
    SetEntityModelMetrics(nullptr);
}

TEST(ProgramCameraModeControlsTest, TheInputManagerHearsTheSteeringModeAndNoCameraSetMeansNoController)
{
    CInputManager& input = CInputManager::Get();
    const bool before = input.IsMouseLookMode();
    ProgramCameraModeControls controls;
    EXPECT_EQ(&GetCameraModeControls(), &controls);
    EXPECT_FALSE(controls.HasActiveController());
    EXPECT_FALSE(controls.IsActiveInSteeringMode());
    controls.TellInputManager(true);
    EXPECT_TRUE(input.IsMouseLookMode());
    controls.TellInputManager(false);
    EXPECT_FALSE(input.IsMouseLookMode());
    input.SetMouseLookMode(before);
}

// The ray casts of the pick, the reach query and the line test over one landblock whose ground's
// top is at z = 0.
class ProgramWorldRays : public ::testing::Test {
protected:
    ProgramWorldRays()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
    }
    ~ProgramWorldRays() override
    {
        m_worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    void LoadLandblock() { m_worlds.push_back(physicstest::MakeGroundedLandblock(10, 10, &m_tag)); }
    static Position At(float x, float y, float z) { return physicstest::PhysicsTestWorld::Outdoor(10, 10, x, y, z); }

    int m_tag = 0;
    std::vector<std::unique_ptr<PhysicsWorld>> m_worlds;
};

TEST_F(ProgramWorldRays, ALineAboveTheGroundIsClearAndOneThroughItIsNot)
{
    EXPECT_FALSE(IsLineClear(At(50, 50, 5), At(60, 50, 5))) << "no landblock: the cast cannot run";
    LoadLandblock();
    EXPECT_TRUE(IsLineClear(At(50, 50, 5), At(60, 50, 5)));
    // Down to a point on the ground: the ground under the end is no wall.
    EXPECT_TRUE(IsLineClear(At(50, 50, 5), At(55, 50, 0)));
    EXPECT_FALSE(IsLineClear(At(50, 50, 5), At(60, 50, -5))) << "the ground stands in the way";
}

// The overhead labels' sight line: the ground blocks it, nothing blocks a line above it, and
// without a world under the line the answer is unknown rather than blocked.
TEST_F(ProgramWorldRays, TheSightLineIsBlockedByTheGroundAndUnknownWithoutAWorld)
{
    EXPECT_EQ(TestSightLine(At(50, 50, 2), At(60, 50, 2), {}), SightLine::kUnknown);
    LoadLandblock();
    EXPECT_EQ(TestSightLine(At(50, 50, 2), At(60, 50, 2), {}), SightLine::kClear);
    EXPECT_EQ(TestSightLine(At(50, 50, 2), At(60, 50, -3), {}), SightLine::kBlocked);
}

TEST_F(ProgramWorldRays, ThePickAndTheReachQueryHearTheGroundUnderTheRay)
{
    LoadLandblock();
    const Position start = At(50, 50, 5);
    PhysicsQuery query;
    query.Set(Ray(start.frame.origin, Vec3(0, 0, -1), 10.0f), start);
    ProgramPointerRaySource pointer;
    std::vector<Position> hits;
    ASSERT_TRUE(pointer.CastRay(query, kPickFilterMask, kPickFilterSecondMask, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].frame.origin.z, 0.0f, 1e-3f);
    // Cast for moving bodies only, the ray finds nothing on the ground.
    hits.clear();
    pointer.CastRay(query, 0x10, 0, hits);
    EXPECT_TRUE(hits.empty());

    ProgramReachCollision reach;
    ReachRay ray;
    ray.origin = start.frame.origin;
    ray.direction = Vec3(0, 0, -1);
    ray.length = 10.0f;
    auto* request = new ReachQueryRequest();
    request->start = start;
    request->end = At(50, 50, -5);
    EXPECT_EQ(reach.QuerySync(ray, start, kReachFilterWord, *request), 0);
    EXPECT_NEAR(request->nearestDistance, 5.0f, 1e-3f);
    EXPECT_FALSE(request->IsClear());
    request->Release();
}

// The ground marker stands on the spot the pointer's ray finds: the ray passes through it, or it
// would find the marker's top and the marker, moved there, climb the ray towards the camera.
TEST_F(ProgramWorldRays, thePointersRayPassesThroughTheGroundMarkerOnlyWhileItIsTheMarker)
{
    physicstest::KitBoxResolver shapes; // outlives the marker's component, which holds its source
    physicstest::PhysicsTestWorld entities;
    // The component finds the registered physics system and a box shape, not the test world's doubles.
    RegisterPhysicsSystemService();
    SetPhysicsWorldManager(nullptr);
    SetShapeSourceResolver(&shapes);
    PhysicsComponent::ResetPlaceholderForTesting();
    LoadLandblock();
    constexpr InstanceID kMarker = 0x8100000000000003ull;
    WorldEntity* marker = entities.Make(kMarker, kPhysicsKindImmobile);
    ASSERT_EQ(kPlaceOk, physicstest::PhysicsTestWorld::Physics(marker)->SetEntityPosition(ResolvedPosition(At(50, 50, 0)), 0));
    const Position camera = At(50, 50, 5);
    PhysicsQuery query;
    query.Set(Ray(camera.frame.origin, Vec3(0, 0, -1), 10.0f), camera);
    const auto nearest = [&](ProgramPointerRaySource& pointer) {
        std::vector<Position> hits;
        EXPECT_TRUE(pointer.CastRay(query, kPickFilterMask, kPickFilterSecondMask, hits));
        float top = -1.0f;
        for (const Position& hit : hits) top = std::max(top, hit.frame.origin.z);
        return top;
    };
    ProgramPointerRaySource pointer;
    EXPECT_GT(nearest(pointer), 0.5f) << "an object standing on the ground is hit above it";
    pointer.SeeThrough(kMarker);
    EXPECT_NEAR(nearest(pointer), 0.0f, 1e-3f) << "the ray passes through the marker to the ground";
    pointer.SeeThrough(kInvalidEntityInstanceID);
    EXPECT_GT(nearest(pointer), 0.5f) << "once the marker goes, the ray sees the object again";
    m_worlds.clear();
}

// The in-game root's reads of the local player, answered from the player's own properties.
TEST(ProgramGamePlayPlayerReads, ThePlayersValuesTargetAndNamedObjectComeFromItsProperties)
{
    constexpr PropertyID kMode = 0x7E000001, kRecord = 0x7E000002, kNamed = 0x7E000003, kTarget = 847;
    gameuitest::GameUIEntityWorld world;
    MasterProperty* table = MasterProperty::Get();
    for (auto [id, type] : {std::pair{kMode, PropertyType::Enum}, std::pair{kRecord, PropertyType::UInt32},
                            std::pair{kNamed, PropertyType::InstanceID}, std::pair{kTarget, PropertyType::InstanceID}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    ProgramGamePlayServices services;
    std::uint32_t mode = 0;
    DID record = InvalidDID;
    EXPECT_FALSE(services.GetPlayerEnum(kMode, mode)) << "no player";
    EXPECT_EQ(services.PlayerInstance(), 0u);
    EXPECT_EQ(services.PlayerTarget(), 0u);

    WorldEntity* player = world.Make(0x0200000000000001ull);
    WorldEntity* other = world.Make(0x5000000000000040ull);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    world.SetLocalPlayer(player);
    EXPECT_EQ(services.PlayerInstance(), 0x0200000000000001ull);
    EXPECT_FALSE(services.GetPlayerEnum(kMode, mode)) << "no value";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, kMode, 5));
    EXPECT_TRUE(services.GetPlayerEnum(kMode, mode));
    EXPECT_EQ(mode, 5u);
    PropertyValue stored(kRecord);
    ASSERT_TRUE(stored.SetUInt(0x78000001) && EntityProperties::Set(player, stored));
    EXPECT_TRUE(services.GetPlayerDID(kRecord, record));
    EXPECT_EQ(record, 0x78000001u);
    // A value of another type is no answer.
    EXPECT_FALSE(services.GetPlayerDID(kMode, record));

    EXPECT_FALSE(services.PlayerNamesValidObject(kNamed));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, kNamed, 0x5000000000000040ull));
    EXPECT_TRUE(services.PlayerNamesValidObject(kNamed));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, kNamed, 0x5000000000000041ull));
    EXPECT_FALSE(services.PlayerNamesValidObject(kNamed)) << "names no entity";

    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, kTarget, 0x5000000000000040ull));
    EXPECT_EQ(services.PlayerTarget(), 0x5000000000000040ull);
    EXPECT_EQ(GetRecordPanelServices().CurrentTargetId(), 0x5000000000000040ull)
        << "the record panels' tracked count follows another target than the player's";
    world.SetLocalPlayer(nullptr);
    EXPECT_EQ(GetRecordPanelServices().CurrentTargetId(), kInvalidEntityInstanceID);
}

} // namespace

// The root's session notices reach the front end's session properties: a notice's collection
// is copied in over what is there, and the chargen flag is set; without a session nothing
// breaks.
TEST(ProgramGamePlayScenes, theRootsSessionNoticesWriteTheFrontEndsSessionProperties)
{
    constexpr PropertyID kFlag = 0x100015C5, kKept = 0x100015C6, kGiven = 0x100015C7;
    gameuitest::GameUIEntityWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    for (PropertyID id : {kFlag, kKept, kGiven})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    ProgramGamePlayServices services;
    PropertyCollection given;
    ASSERT_TRUE(given.SetBool(kGiven, true));
    services.SetSessionFlag(kFlag, true);
    services.CopySessionProperties(&given);
    struct Session final : FrontEndData {
        PropertyCollection* GetProperties() override { return &properties; }
        PropertyCollection properties;
    } session;
    ASSERT_TRUE(session.properties.SetBool(kKept, true));
    ASSERT_TRUE(session.properties.SetBool(kGiven, false));
    SetFrontEndData(&session);
    services.SetSessionFlag(kFlag, true);
    services.CopySessionProperties(&given);
    services.CopySessionProperties(nullptr);
    bool flag = false, kept = false, copied = false;
    EXPECT_TRUE(session.properties.GetBool(kFlag, flag) && flag);
    EXPECT_TRUE(session.properties.GetBool(kKept, kept) && kept) << "a value the notice lacks went";
    EXPECT_TRUE(session.properties.GetBool(kGiven, copied) && copied) << "the notice's value did not win";
    SetFrontEndData(nullptr);
}

// A scene starts only when the theater's services can build its description.
TEST(ProgramGamePlayScenes, aSceneLoadsOnlyWhenTheTheatersServicesDescribeIt)
{
    struct Theater final : TheaterSceneServices {
        bool LoadSceneDescription(DID scene, TheaterSceneDesc&) override { return scene == 0x36000042; }
    } theater;
    ProgramGamePlayServices services;
    SetTheaterSceneServices(&theater);
    EXPECT_TRUE(services.LoadScene(0x36000042));
    EXPECT_FALSE(services.LoadScene(0x36000043));
    SetTheaterSceneServices(nullptr);
    EXPECT_FALSE(services.LoadScene(0x36000042)) << "the stand-in describes no scene";
}

// Entering the world stops the front end's music and lets go of its handle, so the next screen
// starts its own track; with no track nothing is stopped.
TEST(ProgramGamePlayScenes, enteringTheWorldLetsGoOfTheFrontEndsMusic)
{
    FrontEndData session;
    SetFrontEndData(&session);
    ProgramGamePlayServices services;
    services.StopFrontEndSound(2.0f);
    EXPECT_EQ(session.GetMusicHandle(), 0u);
    session.SetMusicHandle(7);
    services.StopFrontEndSound(2.0f);
    EXPECT_EQ(session.GetMusicHandle(), 0u);
    SetFrontEndData(nullptr);
}

// The world's first scene is the front end's pending scene when it left one, once; then the
// data's own (none in this data).
TEST(ProgramGamePlayScenes, theFrontEndsPendingSceneIsTakenOnceInPlaceOfTheDatasOwn)
{
    struct Session final : FrontEndData {
        PropertyCollection* GetProperties() override { return &properties; }
        PropertyCollection properties;
    } session;
    gameuitest::GameUIEntityWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    if (table->FindDefinition(ProgramGamePlayServices::kPendingSceneProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(ProgramGamePlayServices::kPendingSceneProperty, PropertyType::UInt32));
    ASSERT_TRUE(session.properties.SetUInt(ProgramGamePlayServices::kPendingSceneProperty, 0x36000042));
    SetFrontEndData(&session);
    ProgramGamePlayServices services;
    EXPECT_EQ(services.TakeInitialScene(), 0x36000042u);
    EXPECT_EQ(services.TakeInitialScene(), InvalidDID) << "the pending scene played twice";
    SetFrontEndData(nullptr);
}

// The player flags 0, 2 and 3 decide where leaving the world goes, and flags 2 and 3 alone
// whether the character menu's button shows; the administrator flag and a missing player do not
// count.
TEST(ProgramGamePlayPlayerFlags, onlyAPlayerWithTheAskedFlagsPasses)
{
    gameuitest::GameUIEntityWorld world;
    ProgramGamePlayServices services;
    EXPECT_FALSE(services.PlayerPassesKindTwo()) << "no player";
    EXPECT_FALSE(services.PlayerHasFlagTwoOrThree()) << "no player";
    struct Case {
        std::uint64_t id;
        bool anyOfZeroTwoThree;
        bool twoOrThree;
    };
    for (const Case& c : {Case{0x0200000000000001ull, false, false}, Case{0x0200010000000002ull, true, false},
                          Case{0x0200020000000003ull, false, false}, Case{0x0200040000000004ull, true, true},
                          Case{0x0200080000000005ull, true, true}, Case{0x01000C0000000006ull, false, false}}) {
        world.SetLocalPlayer(world.Make(c.id));
        EXPECT_EQ(services.PlayerPassesKindTwo(), c.anyOfZeroTwoThree) << std::hex << c.id;
        EXPECT_EQ(services.PlayerHasFlagTwoOrThree(), c.twoOrThree) << std::hex << c.id;
    }
    world.SetLocalPlayer(nullptr);
}

namespace {

// Stands in for the game tooltip manager: which object's tooltip was asked for, and for whom.
class HoverTooltipRecorder final : public GameTooltipManager {
public:
    HoverTooltipRecorder() { GameTooltipManager::SetInstance(this); }
    ~HoverTooltipRecorder() override { GameTooltipManager::SetInstance(nullptr); }
    HoverTooltipRecorder(const HoverTooltipRecorder&) = delete;
    HoverTooltipRecorder& operator=(const HoverTooltipRecorder&) = delete;
    void AddPendingLoad(UIElement*) override {}
    bool HasPendingLoads(UIElement*) override { return false; }
    void RemovePendingLoad(UIElement*) override {}
    UIElement* FindTooltip(UIElement*) override { return nullptr; }
    UIElement* FindLoadRoot(UIElement*) override { return nullptr; }
    void LayoutTooltip(UIElement*) override {}
    bool IsCurrentTooltip(UIElement*) override { return false; }
    void PlaceTooltip(UIElement*) override {}
    bool IsAnyChildLoading(UIElement*) override { return false; }
    void WrapInFrame(UIElement*) override {}
    void RefreshElementTooltip(UIElement*) override {}
    bool ShowWorldObjectTooltip(std::uint64_t instance, UIElement* owner) override
    {
        asked.push_back({instance, owner});
        return true;
    }
    std::vector<std::pair<std::uint64_t, UIElement*>> asked;
};

} // namespace

// The world view's hover tooltip is the game tooltip manager's tooltip of the object, shown for the
// world view; without a manager nothing is asked.
TEST(ProgramWorldViewTooltips, aHoveredObjectsTooltipComesFromTheGameTooltipManager)
{
    gameuitest::GameUIElementWorld ui;
    UIElement* view = ui.Plain(0x7E71, 0, 0, 100, 100);
    ProgramWorldViewServices services;
    services.Tooltips().ShowHoverTooltip(0x5000000000000007ull, view);
    HoverTooltipRecorder manager;
    services.Tooltips().ShowHoverTooltip(0x5000000000000007ull, view);
    ASSERT_EQ(manager.asked.size(), 1u) << "the hover asked no tooltip of the manager";
    EXPECT_EQ(manager.asked[0].first, 0x5000000000000007ull);
    EXPECT_EQ(manager.asked[0].second, view);
}

// The world view's input set is active for its element while the pointer works in the world and
// only then: the manager holds the entry after the view turned it on, and no longer after the
// view turned it off.
TEST(ProgramWorldViewInput, theWorldViewsInputSetIsActiveForItsElementWhileTurnedOn)
{
    gameuitest::GameUIElementWorld ui;
    UIElement* view = ui.Plain(0x7E72, 0, 0, 100, 100);
    ProgramWorldViewServices services;
    CInputManager& input = CInputManager::Get();
    constexpr std::uint32_t kSet = ProgramWorldViewServices::kWorldViewInputSet;
    services.SetInputSet(view, true);
    EXPECT_TRUE(input.DeactivateInputMap(kSet, view)) << "the view did not turn its input set on";
    services.SetInputSet(view, true);
    services.SetInputSet(view, false);
    EXPECT_FALSE(input.DeactivateInputMap(kSet, view)) << "the view did not turn its input set off";
    services.SetInputSet(nullptr, true);
    EXPECT_FALSE(input.DeactivateInputMap(kSet, nullptr)) << "a missing element got the input set";
}

// The world view's pointer hover waits while the input manager is in mouse look (the camera
// steers), and follows the pointer again when mouse look ends.
TEST(ProgramWorldViewInput, thePointerHoverWaitsWhileTheInputManagerIsInMouseLook)
{
    ProgramWorldViewServices services;
    CInputManager& input = CInputManager::Get();
    const bool before = input.IsMouseLookMode();
    input.SetMouseLookMode(true);
    EXPECT_TRUE(services.InputStateFlag());
    input.SetMouseLookMode(false);
    EXPECT_FALSE(services.InputStateFlag());
    input.SetMouseLookMode(before);
}

// The ground-target callbacks notice 0x10000444 hands over: a prompt's callback answers a
// confirmed spot in range through the player's script and one out of range by telling the
// player the reason; a number object another notice hands over is no callback, so a confirm calls nothing on
// it. The world view's hold on either keeps it alive after the raiser let go.
// The ground marker follows the pointer only within reach: the world view's pick asks the pointer's
// ray for 50 m from the camera, where other picks of the pointer reach the far distance.
TEST(ProgramWorldViewGroundTarget, theGroundPickReachesFiftyMetresFromTheCamera)
{
    // The services install the program's own pointer source as they start; this one stands in for it.
    ProgramWorldViewServices services;
    struct RayLengths final : PointerRaySource {
        RayLengths() { SetPointerRaySource(this); }
        ~RayLengths() override { SetPointerRaySource(nullptr); }
        bool GetPointer(std::int32_t& x, std::int32_t& y) override { return x = 10, y = 20, true; }
        bool GetCamera(PointerCamera& out) override
        {
            out.position.SetOutside(1, 3, 4, 0);
            out.valid = true;
            return true;
        }
        void ScreenToViewport(std::int32_t, std::int32_t, float& u, float& v) override { u = v = 0.0f; }
        Vec3 ViewToWorldDirection(const Vec3&) override { return Vec3{0.0f, 0.0f, -1.0f}; }
        Vec3 ViewPlaneOffset(float, float) override { return Vec3{}; }
        bool IsOrthographic(float&, float&) override { return false; }
        bool CastRay(const PhysicsQuery& query, std::uint32_t, std::uint32_t, std::vector<Position>&) override
        {
            lengths.push_back(query.ray.length);
            return false;
        }
        bool GetFacing(WorldEntity*, Quaternion&) override { return false; }
        std::vector<float> lengths;
    } source;
    Position ground;
    EXPECT_FALSE(services.PickGround(ground)) << "nothing under the ray";
    Position other;
    EXPECT_FALSE(PickPositionUnderCursor(other, nullptr));
    ASSERT_EQ(source.lengths.size(), 2u);
    EXPECT_FLOAT_EQ(source.lengths[0], 50.0f);
    EXPECT_FLOAT_EQ(source.lengths[1], kPointerRayLength);
}

TEST(ProgramWorldViewGroundTarget, aPromptsCallbackAnswersTheConfirmedSpotAndANumberIsOnlyKept)
{
    ScriptCallRecorder recorder;
    ProgramWorldViewServices services;
    auto* prompt = new PromptCallback(4);
    services.RetainCallback(static_cast<IUnknown*>(prompt));
    EXPECT_EQ(prompt->Release(), 1u) << "the world view's reference keeps it";
    services.ConfirmGroundTarget(static_cast<IUnknown*>(prompt), Position(), 0x100001DAu);
    EXPECT_EQ(recorder.calledId, 0x010C0001u) << "out of range: the reason is reported";
    ASSERT_EQ(recorder.pushed.size(), 1u);
    EXPECT_EQ(recorder.pushed[0].AsInt(), 0x100001DA);
    services.ReleaseCallback(static_cast<IUnknown*>(prompt));

    auto* number = new NoticeNumberObject(7);
    services.RetainCallback(static_cast<IUnknown*>(number));
    EXPECT_EQ(number->GetRefCount(), 2u);
    const std::uint32_t calls = recorder.calls;
    services.ConfirmGroundTarget(static_cast<IUnknown*>(number), Position(), 0x100001DAu);
    services.CancelGroundTarget(static_cast<IUnknown*>(number));
    EXPECT_EQ(recorder.calls, calls) << "a number is no callback";
    services.ReleaseCallback(static_cast<IUnknown*>(number));
    EXPECT_EQ(number->GetRefCount(), 1u);
    number->Release();
    services.ConfirmGroundTarget(nullptr, Position(), 0);
    EXPECT_EQ(recorder.calls, calls);
}

// The game UI's pending selection the game layer reads is the world view's ground targeting:
// nothing pending without a world view or before notice 0x10000444, then its spot, range state
// and prompt word until the selection notice cancels it.
TEST(ProgramWorldViewGroundTarget, thePendingSelectionIsTheWorldViewsGroundTargeting)
{
    class Notices final : public GlobalNoticeSource {};
    Notices notices;
    gameuitest::GameUIElementWorld ui;
    ProgramWorldViewServices services;
    gameuitest::OneLayoutHost host(ui.World(), gmWorldViewHandler::kLayout, gmWorldViewHandler::kWorldView,
                                   [] { return uitest::MakeDesc(gmWorldViewHandler::kWorldView, 14, 0, 0, 800, 600); });
    SetPendingSelectionSource(&WorldViewPendingSelection());
    Position where;
    std::uint32_t word = 0;
    EXPECT_FALSE(GetPendingSelectionPosition(where, word)) << "no world view";
    {
        gmWorldViewHandler handler(&host);
        EXPECT_FALSE(GetPendingSelectionPosition(where, word)) << "no ground targeting yet";
        auto* prompt = new PromptCallback(9);
        ECM_Game02::SendNotice_10000444(0x70000001u, 0, 0, 1.0f, 5.0f, 1.0f, static_cast<IUnknown*>(prompt));
        prompt->Release(); // the world view holds it now
        ASSERT_TRUE(GetPendingSelectionPosition(where, word));
        EXPECT_EQ(word, gmWorldViewHandler::kOutOfReach) << "no spot under the pointer yet";
        EXPECT_EQ(GetPendingCallbackWord(), 9u);
        SendSelectionNotice();
        EXPECT_FALSE(GetPendingSelectionPosition(where, word)) << "the selection notice cancels it";

        auto* number = new NoticeNumberObject(7);
        ECM_Game02::SendNotice_10000444(0x70000001u, 0, 0, 1.0f, 5.0f, 1.0f, static_cast<IUnknown*>(number));
        number->Release();
        EXPECT_TRUE(GetPendingSelectionPosition(where, word));
        EXPECT_EQ(GetPendingCallbackWord(), GameDefaults::DefaultDataID()) << "a number is no prompt";
        SendSelectionNotice();
    }
    EXPECT_FALSE(GetPendingSelectionPosition(where, word)) << "the world view went";
    SetPendingSelectionSource(nullptr);
}

namespace {

// A data cache whose master map names the prompt's data and nothing else.
class PromptDataCache final : public DBCacheInterface {
public:
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    DID LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        return key == kPromptDataKey && selector == kPromptDataSelector ? 0x70000001u : InvalidDID;
    }
};

// Runs a native of the game's native table on a frame holding the slots (slot 1 first).
NativeStatus RunGameNative(NativeId id, const std::vector<InterpValue>& slots)
{
    static constexpr std::uint32_t kCallerCode[4] = {0, 0, 0, 0};
    auto block = std::make_unique<InterpStackBlock>();
    InterpCallContext context;
    context.base = block.get();
    context.fp = block->values;
    context.rec = block->records;
    context.sp = block->values + 4;
    block->records[0] = {nullptr, block->values, 0};
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        *context.sp++ = *it;
    context.rec->savedIp = kCallerCode + 2;
    ++context.rec;
    *context.rec = {nullptr, context.sp, static_cast<std::uint32_t>(slots.size()) * 8};
    context.fp = context.sp;
    context.ip = nullptr;
    const NativeContributionList& list = GameNativeContributions();
    const std::int32_t row = list.FindRow(id);
    const NativeHandler handler = row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    return handler != nullptr ? handler(&context) : NativeStatus::Error;
}

} // namespace

// A script's ground-target prompt (native 0x0E5A0001) reaches the world view with a callback
// holding the script's word, so the game layer reads the word while the spot is chosen, and
// the confirm answers the script: out of reach, script 0x010C0001 hears the reason.
TEST(ProgramWorldViewGroundTarget, aScriptsPromptIsAnsweredWhenTheSpotIsConfirmed)
{
    class Notices final : public GlobalNoticeSource {};
    Notices notices;
    PromptDataCache cache;
    GameNativeContributions().ResetForTesting();
    ASSERT_EQ(0u, RegisterGameNoticeNatives());
    gameuitest::GameUIElementWorld ui;
    ProgramWorldViewServices services;
    gameuitest::OneLayoutHost host(ui.World(), gmWorldViewHandler::kLayout, gmWorldViewHandler::kWorldView,
                                   [] { return uitest::MakeDesc(gmWorldViewHandler::kWorldView, 14, 0, 0, 800, 600); });
    SetPendingSelectionSource(&WorldViewPendingSelection());
    {
        gmWorldViewHandler handler(&host);
        ScriptCallRecorder recorder;
        ASSERT_EQ(NativeStatus::Done, RunGameNative(0x0E5A0001, {InterpValue::MakeInt(21), InterpValue::MakeInt(0),
                                                                  InterpValue::MakeInt(0), InterpValue::MakeFloat(1.0f),
                                                                  InterpValue::MakeFloat(5.0f),
                                                                  InterpValue::MakeFloat(1.0f)}));
        ASSERT_TRUE(gmWorldViewHandler::IsGroundTargeting(&handler)) << "the prompt did not reach the world view";
        EXPECT_EQ(GetPendingCallbackWord(), 21u) << "the prompt's callback holds the script's word";
        EXPECT_EQ(recorder.calls, 0u);
        handler.OnUpdateRequest(gmWorldViewHandler::kEndedKind, 92); // the confirm action ends
        EXPECT_FALSE(gmWorldViewHandler::IsGroundTargeting(&handler));
        ASSERT_EQ(recorder.calledId, 0x010C0001u) << "the confirm did not answer the prompt";
        ASSERT_EQ(recorder.pushed.size(), 1u);
        EXPECT_EQ(static_cast<std::uint32_t>(recorder.pushed[0].AsInt()), gmWorldViewHandler::kOutOfReach);
    }
    SetPendingSelectionSource(nullptr);
    GameNativeContributions().ResetForTesting();
}

// While a script's ground-target prompt is pending, the gameplay panel's selection natives
// (0x0E5A0003, 0x0E5A0004) read the world view's prompt: the script's word, the spot and the
// range state; once the spot is confirmed they answer as no selection.
class ProgramWorldViewPanelSelection : public game_native_test::GameNativeCall {};

TEST_F(ProgramWorldViewPanelSelection, theSelectionNativesReadThePendingPromptUntilItIsConfirmed)
{
    using namespace game_native_test;
    class Notices final : public GlobalNoticeSource {};
    Notices notices;
    PromptDataCache cache;
    ASSERT_EQ(0u, RegisterGameNoticeNatives());
    ASSERT_EQ(0u, RegisterGameServiceNatives());
    gameuitest::GameUIElementWorld ui;
    ProgramWorldViewServices services;
    gameuitest::OneLayoutHost host(ui.World(), gmWorldViewHandler::kLayout, gmWorldViewHandler::kWorldView,
                                   [] { return uitest::MakeDesc(gmWorldViewHandler::kWorldView, 14, 0, 0, 800, 600); });
    SetPendingSelectionSource(&WorldViewPendingSelection());
    Position spot;
    Bind(4, &spot, 160);
    {
        gmWorldViewHandler handler(&host);
        ScriptCallRecorder recorder;
        ExpectReturned(Call(0x0E5A0001, {Int(21), Int(0), Int(0), Float(1.0f), Float(5.0f), Float(1.0f)}), 0);
        ASSERT_TRUE(gmWorldViewHandler::IsGroundTargeting(&handler)) << "the prompt did not reach the world view";

        ExpectReturned(Call(0x0E5A0003, {}), 1);
        EXPECT_EQ(Result().AsInt(), 21) << "the panel's value is the prompt's word";
        Local(1) = InterpValue::MakeInt(7);
        ExpectReturned(Call(0x0E5A0004, Slots{Handle(4)} + Ref(1)), 1);
        EXPECT_EQ(Result().AsInt(), 1) << "the panel answers while the prompt is pending";
        EXPECT_EQ(Local(1).value, handler.GetRangeState());
        Position shown;
        handler.GetGroundTargetPosition(shown);
        EXPECT_TRUE(spot == shown) << "the Position is the world view's spot";

        handler.OnUpdateRequest(gmWorldViewHandler::kEndedKind, 92); // the confirm action ends
        ASSERT_FALSE(gmWorldViewHandler::IsGroundTargeting(&handler));
        ExpectReturned(Call(0x0E5A0003, {}), 1);
        EXPECT_EQ(static_cast<std::uint32_t>(Result().AsInt()), GameDefaults::DefaultDataID());
        Local(1) = InterpValue::MakeInt(7);
        ExpectReturned(Call(0x0E5A0004, Slots{Handle(4)} + Ref(1)), 1);
        EXPECT_EQ(Result().AsInt(), 0) << "no prompt is pending after the confirm";
        EXPECT_EQ(Local(1).value, 7u);
    }
    SetPendingSelectionSource(nullptr);
}

// A click in the world selects what it lands on: the object under the pointer becomes the
// player's target through the player's select script, and a click on the ground selects
// nothing (the invalid id).
TEST(ProgramWorldViewClicks, aClickSelectsTheObjectUnderThePointerAndTheGroundSelectsNothing)
{
    gameuitest::GameUIEntityWorld world;
    ScriptCallRecorder scripts;
    std::vector<std::uint32_t> selected; // the low word of the id each select call pushed
    scripts.duringCall = [&] {
        if (scripts.calledId == 0x01D60001 && scripts.pushed.size() >= 2) selected.push_back(scripts.pushed[0].value);
        scripts.results = {InterpValue::MakeBool(true)};
    };
    const auto hosted = [&](InstanceID id) {
        WorldEntity* e = world.Make(id);
        gameuitest::GameUIEntityWorld::SetEnum(e, 294, 0x4);
        auto* host = new FakeScriptHost;
        host->runtime = scripts.Runtime();
        e->DetachComponent(kGameComponentType);
        EXPECT_TRUE(e->AttachComponent(host));
        host->Release();
        return e;
    };
    world.SetLocalPlayer(hosted(0x0300000000000101ull));
    hosted(0x0300000000000177ull);
    ProgramWorldViewServices services;
    services.WorldClick(ProgramWorldViewServices::kSelectAction, 0x0300000000000177ull);
    services.WorldClick(ProgramWorldViewServices::kSelectAction, kInvalidEntityInstanceID);
    ASSERT_EQ(selected.size(), 2u) << "each click selects";
    EXPECT_EQ(selected[0], 0x177u);
    EXPECT_EQ(selected[1], static_cast<std::uint32_t>(kInvalidEntityInstanceID));
}

// The world view's handler hears the player's targeting switch through the program's watch: at
// once with its present value, on every change, and no longer once the watch stops.
TEST(ProgramWorldViewPlayerWatch, theHandlerHearsThePlayersTargetingSwitchUntilTheWatchStops)
{
    constexpr PropertyID kTargeting = gmWorldViewHandler::kTargetingProperty;
    gameuitest::GameUIEntityWorld world;
    gameuitest::GameUIElementWorld ui;
    MasterProperty* table = MasterProperty::Get();
    if (table->FindDefinition(kTargeting) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kTargeting, PropertyType::Bool));
    WorldEntity* player = world.Make(0x0200000000000001ull);
    ASSERT_NE(player, nullptr);
    world.SetLocalPlayer(player);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kTargeting, false));
    ProgramWorldViewServices services;
    gameuitest::OneLayoutHost host(ui.World(), gmWorldViewHandler::kLayout, gmWorldViewHandler::kWorldView,
                                   [] { return uitest::MakeDesc(gmWorldViewHandler::kWorldView, 14, 0, 0, 800, 600); });
    {
        // The handler watches the switch itself once it is bound to the player; asking again
        // changes nothing.
        gmWorldViewHandler handler(&host);
        services.WatchPlayerProperty(kTargeting);
        EXPECT_FALSE(handler.IsTargetingEnabled()) << "told of the present value";
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kTargeting, true));
        EXPECT_TRUE(handler.IsTargetingEnabled());
        services.StopWatchingProperties();
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kTargeting, false));
        EXPECT_TRUE(handler.IsTargetingEnabled()) << "a stopped watch tells nothing";
    }
    world.SetLocalPlayer(nullptr);
}

// The cursor notices reach the world view as its element cursor: the notice's kind is the
// cursor picture and the reset takes it off again.
TEST(ProgramWorldViewPointerShape, theCursorNoticesSetAndClearTheWorldViewsCursor)
{
    gameuitest::GameUIElementWorld ui;
    ProgramWorldViewServices services;
    gameuitest::OneLayoutHost host(ui.World(), gmWorldViewHandler::kLayout, gmWorldViewHandler::kWorldView,
                                   [] { return uitest::MakeDesc(gmWorldViewHandler::kWorldView, 14, 0, 0, 800, 600); });
    gmWorldViewHandler handler(&host);
    UIElement* view = handler.GetWorldView();
    ASSERT_NE(view, nullptr);
    handler.RecvNotice_10000084(0x06001234, 3, 4);
    EXPECT_EQ(view->GetCursor(), DataID(0x06001234u)) << "the world view took no cursor";
    handler.RecvNotice_1000014B();
    EXPECT_FALSE(view->GetCursor().IsValid()) << "the reset left the cursor on";
    services.SetPointerShape(nullptr, 0x06001234, 0, 0);
    services.ResetPointerShape(nullptr);
}

// The gameplay roots read the player's physics object for a portal's stamp: none without a
// player or an object, and the stamp the object holds once it has one.
TEST(ProgramGamePlayPortalReads, thePhysicsShapeAndTeleportStampAreThePlayersPhysicsObjects)
{
    physicstest::PhysicsTestWorld physics;
    InstanceID previousPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(previousPlayer);
    SetLocalPlayerID(kInvalidEntityInstanceID);
    ProgramGamePlayServices services;
    EXPECT_FALSE(services.PlayerHasPhysicsShape()) << "no player, no shape";
    EXPECT_EQ(services.PlayerTeleportStamp(), 0u);

    WorldEntity* player = physics.Make(0x0200000000000081ull);
    ASSERT_NE(player, nullptr);
    SetLocalPlayerID(player->instanceID);
    PhysicsComponent* object = physicstest::PhysicsTestWorld::Physics(player);
    ASSERT_NE(object, nullptr);
    object->teleportPending = 7;
    EXPECT_TRUE(services.PlayerHasPhysicsShape());
    EXPECT_EQ(services.PlayerTeleportStamp(), 7u) << "the stamp is not the player's";
    SetLocalPlayerID(previousPlayer);
}
