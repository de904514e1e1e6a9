// Companions over real entities: the motion world reading and placing entities with the real
// physics and listener components, and the manager with the program's world creating a
// companion, placing it behind its owner, following the owner's moves and letting it go with
// its owner.
#include "game/client/state/companions/CompanionEntityWorld.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "platform/physkit/PhysKit.h"

namespace companion_entity_world_test {

// Tests companions against real entities, first the motion world by itself and then the manager on
// top of it. A settings record names the companion's description, mode and follow distance; an
// owner that carries this record's id gets a companion when the manager considers it. Owner moves
// then extend a trail, and Update either steps the companion along it or places it directly behind
// the owner. The entity counters are global and keep growing, so tests compare them with values
// taken beforehand. Later tests add a landblock with ground and a wall.
constexpr DID kSettings = 0x78000300;
constexpr InstanceID kOwner = 0x0300000000000031ull;
constexpr PropertyID kSettingsProperty = 0x10005F14;
constexpr PropertyID kMode = 0x100053C1;
constexpr PropertyID kDescription = 0x100053C7;
constexpr PropertyID kOwnerLink = 0x100053C6;
constexpr PropertyID kSettingsLink = 0x10005F3B;
constexpr PropertyID kHideOthers = 0x10005F7A;
constexpr InstanceID kPlayer = 0x0200000000000032ull;
constexpr std::uint32_t kEntityPropertySourceType = 24;
constexpr PropertyID kGaitEntry = 0x10009A01; // the element binding of the test's gait rows

class CompanionNoticeSource final : public GlobalNoticeSource {};

// Builds the property definitions, a physics world and the component factory that the companion
// tests share. Each test starts without a companion manager of its own making and calls Create
// when it needs one.
class CompanionEntityWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // Each property used in these tests needs its type known before a value is stored,
        // including the array, struct and fields that make up the gait list.
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {kSettingsProperty, PropertyType::UInt32},
            {kMode, PropertyType::Enum},
            {kDescription, PropertyType::UInt32},
            {kOwnerLink, PropertyType::InstanceID},
            {kSettingsLink, PropertyType::UInt32},
            {kHideOthers, PropertyType::Bool},
            {kCompanionMotionState, PropertyType::Enum},
            {kCompanionAirborne, PropertyType::Bool},
            {kCompanionWalking, PropertyType::Bool},
            {kCompanionGait, PropertyType::Enum},
            {669, PropertyType::Float},
            {1136, PropertyType::Float},
            {512, PropertyType::Float},
            {435, PropertyType::Float},
            {TrailFollowMotion::kDefaultSpeed, PropertyType::Float},
            {TrailFollowMotion::kFollowDistance, PropertyType::Float},
            {EntityCompanionMotionWorld::kGaitList, PropertyType::Array},
            {kGaitEntry, PropertyType::Struct},
            {EntityCompanionMotionWorld::kGaitMinimumSpeed, PropertyType::Float},
            {EntityCompanionMotionWorld::kGaitValue, PropertyType::Enum},
        };
        for (const auto& [id, type] : definitions)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        // With no world set, the manager works on the real entities through the program's own
        // motion world.
        CompanionManager::SetWorld(nullptr);
        SetCompanionWorldHoldTest(nullptr);
        // The entities also keep their own properties.
        physics.container.factory->types.push_back(kEntityPropertySourceType);
        // The present maker is copied before it is replaced. The new one answers for the property
        // source type and passes the other types on. The lambda captures the copy by value because
        // the local ends with SetUp.
        auto physicsComponents = physics.container.factory->makeComponent;
        physics.container.factory->makeComponent =
            [physicsComponents](std::uint32_t type, EntityConstructionRequest& request) -> EntityComponent* {
            if (type == kEntityPropertySourceType) return new EntityPropertySource();
            return physicsComponents(type, request);
        };
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the manager lets go of its companions
        // and listeners while the entities still exist.
        CompanionManager::ReleaseGlobal();
        SetLocalPlayerID(kInvalidEntityInstanceID);
        SetCompanionWorldHoldTest(nullptr);
    }

    // Gives null when the entity cannot be made; the placement here also counts as one call of the
    // entity position setter.
    WorldEntity* MakeOwner(const Position& at)
    {
        WorldEntity* owner = physics.Make(kOwner, kPhysicsKindMobile);
        if (owner == nullptr) return nullptr;
        SetEntityPosition(owner, ResolvedPosition(at), 1);
        return owner;
    }
    void PutSettings(std::uint32_t mode)
    {
        PropertyCollection settings;
        settings.SetEnum(kMode, mode);
        settings.SetUInt(kDescription, entitytest::ContainerWorld::kContainerDesc);
        // No default speed is written, so companions with these settings move at the fallback
        // speed.
        settings.SetFloat(TrailFollowMotion::kFollowDistance, 2.0f);
        physics.container.world.PutProperties(kSettings, settings);
    }
    void SetUIntProperty(WorldEntity* entity, PropertyID id, std::uint32_t value)
    {
        PropertyValue property(id);
        // A failed assertion leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(property.SetUInt(value));
        EntityProperties::Set(entity, property);
    }

    // Declared before the physics world, so it is constructed first and destroyed last.
    CompanionNoticeSource notices;
    physicstest::PhysicsTestWorld physics;
    EntityCompanionMotionWorld& motion = GetEntityCompanionMotionWorld();
};

TEST_F(CompanionEntityWorldTest, theMotionWorldReadsAndWritesTheEntitysPropertiesAndPlacement)
{
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f);
    WorldEntity* entity = MakeOwner(at);
    ASSERT_NE(entity, nullptr);

    Position read;
    ASSERT_TRUE(motion.GetPosition(kOwner, read));
    EXPECT_EQ(read.frame.origin, at.frame.origin);
    EXPECT_FALSE(motion.GetPosition(kOwner + 1, read)) << "no such entity";

    // The fallback 7 differs from the value written next, so the two reads cannot be confused.
    EXPECT_EQ(motion.ReadUInt(kOwner, kCompanionMotionState, 7), 7u) << "absent: the fallback";
    motion.SetUInt(kOwner, kCompanionMotionState, 5);
    EXPECT_EQ(motion.ReadUInt(kOwner, kCompanionMotionState, 7), 5u);
    motion.SetBool(kOwner, kCompanionWalking, true);
    EXPECT_EQ(motion.ReadUInt(kOwner, kCompanionWalking, 0), 1u) << "a bool reads as a word";
    motion.BlendFloat(kOwner, 669, 0.5f, 0.2f);
    // The test's property store is keyed by entity and property id, which allows a look at the
    // value without going through the motion world.
    const auto blended = physics.properties.values.find({static_cast<void*>(entity), 669});
    ASSERT_NE(blended, physics.properties.values.end()) << "without a blender the value is set at once";
    EXPECT_FLOAT_EQ(blended->second.GetNumber(), 0.5f);
    EXPECT_FLOAT_EQ(motion.ReadFloat(kOwner + 1, 669, -3.0f), -3.0f);

    // Both flags start as true so that the false read below must have been written by the call.
    bool first = true;
    bool second = true;
    EXPECT_TRUE(motion.SupportFlags(kOwner, first, second));
    EXPECT_FALSE(first) << "no controller stands on anything";
    EXPECT_FALSE(motion.SupportFlags(kOwner + 1, first, second));

    Position moved = at;
    moved.frame.origin = Vec3{52.0f, 61.0f, 0.0f};
    moved.frame.SetHeading(Heading(90.0f));
    // The position and the heading both change, and each is read back on its own further down.
    motion.SetPosition(kOwner, moved, 0x1 | 0x4, 0x2, 2.0f);
    // One call comes from MakeOwner and one from SetPosition.
    EXPECT_EQ(physics.placement.calls, 2) << "the entity position setter ran";
    ASSERT_TRUE(motion.GetPosition(kOwner, read));
    EXPECT_EQ(read.frame.origin, moved.frame.origin);
    EXPECT_NEAR(read.frame.GetHeading().GetDegrees(), 90.0f, 1e-3f) << "and the frame was set";

    // Sets the last placed position and not the current one, which was moved just before.
    motion.SetPreviousPosition(kOwner, at);
    EXPECT_EQ(GetEntityLastPlacedPosition(entity).frame.origin, at.frame.origin);

    EXPECT_FALSE(motion.HoldLocationAt(kOwner, 3, at, read)) << "no model, no hold location";
    Frame hold;
    EXPECT_FALSE(motion.HoldTransform(kOwner, 3, hold));
}

TEST_F(CompanionEntityWorldTest, theSettingsRecordGivesSpeedsAndGaits)
{
    PropertyCollection settings;
    settings.SetFloat(TrailFollowMotion::kDefaultSpeed, 3.5f);
    PropertyValue list;
    list.InitForProperty(EntityCompanionMotionWorld::kGaitList);
    // The rows are out of order on purpose. The choice takes the highest minimum that the speed
    // reaches: 5.0 passes 0.0 and 4.0 and gives gait 2, while 1.0 passes 0.0 alone and gives gait
    // 1.
    const std::pair<float, std::uint32_t> rows[] = {{-1.0f, 9}, {4.0f, 2}, {0.0f, 1}};
    for (const auto& [minimum, gait] : rows) {
        PropertyValue entry;
        // Each row is a struct bound to the element property; its two fields are set before the
        // row is appended to the list.
        entry.InitForProperty(kGaitEntry);
        ASSERT_TRUE(PropertyValueNested::SetObjectFloat(entry, EntityCompanionMotionWorld::kGaitMinimumSpeed, minimum));
        ASSERT_TRUE(PropertyValueNested::SetObjectEnum(entry, EntityCompanionMotionWorld::kGaitValue, gait));
        list.Append(entry);
    }
    settings.Set(list);
    physics.container.world.PutProperties(kSettings, settings);

    EXPECT_FLOAT_EQ(motion.SettingsFloat(kSettings, TrailFollowMotion::kDefaultSpeed, 0.0f), 3.5f);
    // The record exists but lacks this value, so the fallback comes back just as it does without a
    // record.
    EXPECT_FLOAT_EQ(motion.SettingsFloat(kSettings, TrailFollowMotion::kFollowDistance, -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(motion.SettingsFloat(0, TrailFollowMotion::kDefaultSpeed, -1.0f), -1.0f) << "no record";
    const std::vector<CompanionGait> gaits = motion.Gaits(kSettings);
    ASSERT_EQ(gaits.size(), 3u);
    EXPECT_EQ(ChooseCompanionGait(gaits, 5.0f), 2u) << "the -1 row is never chosen";
    EXPECT_EQ(ChooseCompanionGait(gaits, 1.0f), 1u);
    EXPECT_TRUE(motion.Gaits(kSettings + 1).empty()) << "a record without the list";
}

TEST_F(CompanionEntityWorldTest, aSampleKeepsTheOwnersStateAndPositionWhenNoGroundIsFound)
{
    // The owner is put at a height of 3 with no ground world below it, so the sample has nothing
    // to drop the position onto.
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f, 3.0f);
    WorldEntity* owner = MakeOwner(at);
    ASSERT_NE(owner, nullptr);
    TrailPoint point;
    motion.SetUInt(kOwner, kCompanionMotionState, 4);
    ASSERT_TRUE(SampleCompanionOwner(motion, kOwner, point));
    EXPECT_EQ(point.state, 4) << "no ground below: the state stays";
    EXPECT_EQ(point.position.frame.origin, at.frame.origin);
    EXPECT_FALSE(SampleCompanionOwner(motion, kOwner + 1, point));
}

TEST_F(CompanionEntityWorldTest, anOwnerGetsAPlacedCompanionThatFollowsAndGoesWithIt)
{
    PutSettings(2);
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f);
    WorldEntity* owner = MakeOwner(at);
    ASSERT_NE(owner, nullptr);
    // The settings id on the owner is what entitles it to a companion when it is considered below.
    SetUIntProperty(owner, kSettingsProperty, kSettings);
    motion.SetUInt(kOwner, kCompanionMotionState, 1); // standing on the ground

    CompanionManager* manager = CompanionManager::Create();
    ASSERT_NE(manager, nullptr);
    const CompanionEntityCounts before = GetCompanionEntityCounts();
    manager->ConsiderEntity(kOwner);
    const InstanceID companionId = manager->GetCompanion(kOwner);
    ASSERT_NE(companionId, kInvalidEntityInstanceID);
    WorldEntity* companion = GetEntityByInstanceID(companionId);
    ASSERT_NE(companion, nullptr);
    EXPECT_NE(companion->stateFlags & kCompanionEntityFlag, 0u);
    PropertyValue link;
    std::uint64_t linkedOwner = 0;
    // The companion points back to its owner by instance id through a property of its own.
    ASSERT_TRUE(EntityProperties::Inq(companion, kOwnerLink, link));
    ASSERT_TRUE(link.GetInstanceID(linkedOwner));
    EXPECT_EQ(linkedOwner, kOwner);
    std::uint32_t linkedSettings = 0;
    ASSERT_TRUE(EntityProperties::Inq(companion, kSettingsLink, link));
    EXPECT_TRUE(link.GetUInt(linkedSettings));
    EXPECT_EQ(linkedSettings, kSettings) << "the companion names its settings record";

    // Placed directly behind the owner's position, turned to face it.
    Position placed;
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, placed));
    EXPECT_NEAR(placed.frame.origin.x, 50.0f, 1e-3f);
    // The owner stands at y 60 and the companion at 60 + 1.5 = 61.5, turned by 180 degrees. The
    // 1.5 is not the follow distance of the settings, which is 2.
    EXPECT_NEAR(placed.frame.origin.y, 61.5f, 1e-3f);
    EXPECT_NEAR(placed.frame.GetHeading().GetDegrees(), 180.0f, 1e-3f);
    const CompanionEntityCounts made = GetCompanionEntityCounts();
    EXPECT_EQ(made.created, before.created + 1);
    EXPECT_EQ(made.placedDirect, before.placedDirect + 1);
    EXPECT_EQ(made.ownersWatched, before.ownersWatched + 1);

    // The owner carries the manager's listener and its movement listener.
    ListenerComponent* relay = dynamic_cast<ListenerComponent*>(owner->GetComponent(kComponentListener));
    ASSERT_NE(relay, nullptr);
    // Taken while the owner is in the world, so the zero at the end of the test shows a real
    // detachment.
    EXPECT_EQ(relay->GetListenerCount(), 1u);

    // The owner moves (a recorded position tells its attachments): the trail grows.
    Position step = at;
    step.frame.origin = Vec3{53.0f, 60.0f, 0.0f};
    ResolvedPosition recorded(step);
    // With this flag the position is recorded for the entity, which is enough to tell the
    // listeners about the move.
    recorded.flags |= kPlaceRecordOnly;
    SetEntityPosition(owner, recorded, 1);
    const CompanionRecord* record = manager->FindRecord(kOwner);
    ASSERT_NE(record, nullptr);
    // One point dates from the companion's creation and the second from the move just made.
    EXPECT_EQ(record->trail.Count(), 2u);
    EXPECT_EQ(record->trail.Newest().position.frame.origin, step.frame.origin);

    // A frame: without a collision service no trail point is reachable, so the companion is
    // placed directly next to the owner's new position.
    manager->Update(0.1f);
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, placed));
    EXPECT_NEAR(placed.frame.origin.x, 53.0f, 1e-3f);
    // One direct placement was made at creation and one by this update.
    EXPECT_EQ(GetCompanionEntityCounts().placedDirect, before.placedDirect + 2);

    // While the world is held nothing moves; placements wait for the release notice.
    SetCompanionWorldHoldTest([] { return true; });
    manager->Update(0.1f);
    // The hold test answers true, so this request is queued instead of carried out; the notice
    // after the hold empties the queue.
    manager->PlaceCompanion(companionId, at);
    EXPECT_EQ(manager->PendingPlacementCount(), 1u);
    SetCompanionWorldHoldTest(nullptr);
    manager->RecvNotice_100000B0();
    EXPECT_EQ(manager->PendingPlacementCount(), 0u);
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, placed));
    EXPECT_NEAR(placed.frame.origin.y, 61.5f, 1e-3f);

    // The owner leaves the world: its record and companion go and its listeners are detached.
    ASSERT_TRUE(UnplaceEntity(owner, 1));
    // With the last record gone the manager also stops its updates, since nothing is left to move.
    EXPECT_EQ(manager->RecordCount(), 0u);
    EXPECT_FALSE(manager->IsRegisteredForUpdates());
    // The relay can still be read because the owner was taken out of the world and not destroyed.
    EXPECT_EQ(relay->GetListenerCount(), 0u);
}

// Companions walking over a real landblock world: its ground slab, and a wall when asked.
class CompanionOnGround : public CompanionEntityWorldTest {
protected:
    void SetUp() override
    {
        // The base comes first because it builds the definitions and the world that the calls
        // below use.
        CompanionEntityWorldTest::SetUp();
        RegisterPhysicsSystemService();
        RegisterPhysicsQueryService();
        SetPhysicsWorldManager(nullptr); // the landblock worlds of the physics system
        // The address of groundTag is the key that ties the landblock and a wall added later
        // together; its value is not used.
        ground = physicstest::MakeGroundedLandblock(10, 20, &groundTag);
        PutSettings(2);
    }
    void AddWall(const Vec3& centre, const Vec3& halfSize)
    {
        // The box takes half extents, so a half size of 10 makes a wall 20 long.
        platform::physkit::KitShape* shape =
            platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{halfSize.x, halfSize.y, halfSize.z});
        auto* wall = CreateLandscapeBody(&groundTag, shape, BodyPose{centre, Quaternion()}, false);
        // The creator's reference is given up once the body has the shape, and the wall's own goes
        // the same way after the world has taken it.
        shape->RemoveReference();
        ground->AddBody(wall);
        wall->RemoveReference();
    }
    // An owner with a companion placed behind it, that then walks to (50, 50).
    InstanceID FollowOwnerAway(CompanionManager*& manager)
    {
        // The companion starts behind this place, at (50, 61.5), and the owner then goes to (50,
        // 50), so the straight way between them runs along y.
        const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f);
        WorldEntity* owner = MakeOwner(at);
        if (owner == nullptr) return kInvalidEntityInstanceID;
        SetUIntProperty(owner, kSettingsProperty, kSettings);
        motion.SetUInt(kOwner, kCompanionMotionState, 1);
        manager = CompanionManager::Create();
        if (manager == nullptr) return kInvalidEntityInstanceID;
        manager->ConsiderEntity(kOwner);
        Position away = at;
        away.frame.origin = Vec3{50.0f, 50.0f, 0.0f};
        ResolvedPosition recorded(away);
        // As a recorded move it extends the trail without the companion moving yet; that is left
        // to the next Update.
        recorded.flags |= kPlaceRecordOnly;
        SetEntityPosition(owner, recorded, 1);
        return manager->GetCompanion(kOwner);
    }
    int groundTag = 0;
    // Declared after groundTag, so the world and its bodies are destroyed before the tag they
    // refer to.
    std::unique_ptr<PhysicsWorld> ground;
};

TEST_F(CompanionOnGround, withNothingInTheWayTheCompanionWalksAlongTheTrail)
{
    CompanionManager* manager = nullptr;
    const InstanceID companionId = FollowOwnerAway(manager);
    ASSERT_NE(companionId, kInvalidEntityInstanceID);
    // The start point and the new place are both on the trail before the first step.
    ASSERT_EQ(manager->FindRecord(kOwner)->trail.Count(), 2u);
    Position before;
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, before));
    const std::uint64_t moved = GetCompanionEntityCounts().moved;
    manager->Update(0.2f);
    EXPECT_EQ(GetCompanionEntityCounts().moved, moved + 1) << "a smoothed step, not a direct placement";
    Position after;
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, after));
    // The step is the time multiplied by the fallback speed, as the settings give none. The 0.05
    // leaves room for the smoothing.
    EXPECT_NEAR((after.frame.origin - before.frame.origin).Length(), 0.2f * TrailFollowMotion::kFallbackSpeed, 0.05f)
        << "one step at the default speed";
    EXPECT_LT(after.frame.origin.y, before.frame.origin.y) << "towards the owner's new place";
    EXPECT_EQ(motion.ReadUInt(companionId, kCompanionWalking, 0), 1u);
}

TEST_F(CompanionOnGround, aWallBetweenThemPutsTheCompanionDirectlyBehindItsOwner)
{
    // Centre 55 with half size 0.25 fills y from 54.75 to 55.25, and x from 40 to 60, which puts
    // the wall across the way from 61.5 down to 50.
    AddWall(Vec3{50.0f, 55.0f, 2.0f}, Vec3{10.0f, 0.25f, 3.0f});
    CompanionManager* manager = nullptr;
    const InstanceID companionId = FollowOwnerAway(manager);
    ASSERT_NE(companionId, kInvalidEntityInstanceID);
    const CompanionEntityCounts before = GetCompanionEntityCounts();
    manager->Update(0.2f);
    EXPECT_EQ(GetCompanionEntityCounts().moved, before.moved) << "no trail point can be reached";
    // The count is taken after the creation's own placement, so the one added here belongs to this
    // update.
    EXPECT_EQ(GetCompanionEntityCounts().placedDirect, before.placedDirect + 1);
    Position placed;
    ASSERT_TRUE(GetEntityPositionByInstanceID(companionId, placed));
    // The owner's new y is 50, and 50 + 1.5 = 51.5 lies on the owner's side of the wall.
    EXPECT_NEAR(placed.frame.origin.y, 51.5f, 1e-3f) << "1.5 behind the owner's position";
}

TEST_F(CompanionEntityWorldTest, theOwnersRemovalNoticeEndsItsRecord)
{
    PutSettings(2);
    WorldEntity* owner = MakeOwner(physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f));
    ASSERT_NE(owner, nullptr);
    SetUIntProperty(owner, kSettingsProperty, kSettings);
    CompanionManager* manager = CompanionManager::Create();
    ASSERT_NE(manager, nullptr);
    manager->ConsiderEntity(kOwner);
    ASSERT_NE(manager->GetCompanion(kOwner), kInvalidEntityInstanceID);
    const std::uint64_t moved = GetCompanionEntityCounts().moved;
    // The notice is delivered by a direct call with the entity pointer cast to the type the
    // handler takes.
    manager->RecvNotice_0000001F(reinterpret_cast<Entity*>(owner), 0);
    EXPECT_EQ(GetCompanionEntityCounts().moved, moved + 1) << "the companion steps to the owner once more";
    // The step counted above has to happen before the record goes, because the record holds the
    // trail and the motion.
    EXPECT_EQ(manager->RecordCount(), 0u);
    ListenerComponent* relay = dynamic_cast<ListenerComponent*>(owner->GetComponent(kComponentListener));
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->GetListenerCount(), 0u) << "the owner's listeners are detached";
}

TEST_F(CompanionEntityWorldTest, theLocalPlayersHideFlagTakesOtherCompanionsAwayAndBringsThemBack)
{
    PutSettings(2);
    WorldEntity* owner = MakeOwner(physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f));
    ASSERT_NE(owner, nullptr);
    SetUIntProperty(owner, kSettingsProperty, kSettings);
    WorldEntity* player = physics.Make(kPlayer, kPhysicsKindMobile);
    ASSERT_NE(player, nullptr);
    // Set before the manager is created, because Create attaches to the local player that is known
    // at that moment.
    SetLocalPlayerID(kPlayer);

    CompanionManager* manager = CompanionManager::Create(); // watches the player at once
    ASSERT_NE(manager, nullptr);
    manager->ConsiderEntity(kOwner);
    ASSERT_NE(manager->GetCompanion(kOwner), kInvalidEntityInstanceID);

    PropertyValue hide(kHideOthers);
    ASSERT_TRUE(hide.SetBool(true));
    // Setting the property is enough; the manager hears of the change through its watch on the
    // player.
    ASSERT_TRUE(EntityProperties::Set(player, hide));
    EXPECT_EQ(manager->RecordCount(), 0u) << "the owner's companion goes at once";
    manager->ConsiderEntity(kOwner);
    EXPECT_EQ(manager->RecordCount(), 0u) << "and stays away while the flag holds";

    ASSERT_TRUE(hide.SetBool(false));
    ASSERT_TRUE(EntityProperties::Set(player, hide));
    // No ConsiderEntity call comes between clearing the flag and this check, so the manager itself
    // went over the entities again.
    EXPECT_NE(manager->GetCompanion(kOwner), kInvalidEntityInstanceID) << "the known entities are considered again";
}

TEST_F(CompanionEntityWorldTest, aModeWithoutStrategyLeavesTheCompanionWhereTheFactoryPutIt)
{
    // Mode 7 has no motion strategy, unlike mode 2 in the other tests.
    PutSettings(7);
    WorldEntity* owner = MakeOwner(physicstest::PhysicsTestWorld::Outdoor(10, 20, 50.0f, 60.0f));
    ASSERT_NE(owner, nullptr);
    SetUIntProperty(owner, kSettingsProperty, kSettings);
    CompanionManager* manager = CompanionManager::Create();
    ASSERT_NE(manager, nullptr);
    manager->ConsiderEntity(kOwner);
    const CompanionRecord* record = manager->FindRecord(kOwner);
    // The record is still made, so code that uses its motion has to expect null.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->motion, nullptr);
    Position placed;
    // Two outcomes pass here: no position can be read, or the one that is read is not valid.
    EXPECT_FALSE(GetEntityPositionByInstanceID(manager->GetCompanion(kOwner), placed) && placed.IsValid());
}

} // namespace companion_entity_world_test
