// The aim markers as real world objects: made by the client's entity factory from their
// description and removed by it again, placed through their physics in the launcher's place,
// and landing on the physics world's ground found by the ground probe.
#include "game/client/ui/controlled/EntityMarkerWorld.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/controlled/PhysicsLandingProbe.h"

namespace marker_world_test {

// Both templates are of the one type, so a marker is told apart by the template it was made from
// and not by its type.
constexpr DID kMarkerTemplate = 0x70000061, kMarkerType = 0x47000061, kOtherTemplate = 0x70000062;

// Gives a new entity a message endpoint and nothing else, so the markers of the factory test have
// neither a physics nor a script component.
HRESULT CreateMarkerComponents(EntityConstructionRequest& request, std::int32_t)
{
    auto* endpoint = new entitytest::FakeComponent(kComponentMessageEndpoint);
    endpoint->endpoint = true;
    request.entity->AttachComponent(endpoint);
    // Gives up the creator's own reference once the entity holds the component, so this has to
    // come after the attach.
    endpoint->Release();
    return S_OK;
}

// A launcher standing in block (10, 10) with the given ammunition.
class StandingLauncher final : public LauncherSource {
public:
    bool IsLive(InstanceID id) override { return id == kLauncher; }
    bool GetFrame(InstanceID, Frame& out) override
    {
        out = place.frame;
        return true;
    }
    // Unlike the frame, the place also says which block the launcher stands in; both come from the
    // same member and so agree.
    bool GetPlace(InstanceID, Position& out) override
    {
        out = place;
        return true;
    }
    LaunchAim GetAim(InstanceID) override { return aim; }
    AmmunitionRecord GetAmmunition(std::uint32_t) override { return ammo; }
    static constexpr InstanceID kLauncher = 0x5000000000000077ULL;
    Position place = physicstest::PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0);
    LaunchAim aim;
    AmmunitionRecord ammo;
};

// No marker gets a landing point, which shows that the entities are made and counted without one.
class ProbeNowhere final : public LandingProbe {
public:
    bool GroundHeight(const Vec3&, float, float&) override { return false; }
};

// Counts 0 when there is no factory, so it can be called whether or not one is registered.
std::uint32_t EntityCount()
{
    ClientWorldEntityFactory* factory = GetClientEntityFactory();
    return factory != nullptr ? static_cast<std::uint32_t>(factory->GetEntityCount()) : 0;
}

TEST(EntityMarkerWorldWithTheClientFactory, markersAreEntitiesOfTheServiceMadeFromTheirDescriptionAndRemovedAgain)
{
    // The globals are reset before and after. The inner block makes sure that the world, the
    // markers and the launcher are gone before the second reset.
    entitytest::ResetEntityGlobals();
    {
        entitytest::EntityTestWorld world;
        ASSERT_TRUE(RegisterClientEntityFactory());
        // A global hook: it has to be set before the first marker is made and is cleared again
        // before the world ends.
        SetEntityComponentCreator(&CreateMarkerComponents);
        EntityDesc type(0, 0x1F000001);
        type.SetDID(kMarkerType);
        world.PutDesc(type);
        world.PutTemplate(kMarkerTemplate, PropertyCollection(), kMarkerType);
        world.PutTemplate(kOtherTemplate, PropertyCollection(), kMarkerType);

        EntityMarkerWorld markers;
        // No data object, one that is missing, or one of another type: no entity.
        EXPECT_EQ(markers.CreateMarker(0), kInvalidEntityInstanceID);
        EXPECT_EQ(markers.CreateMarker(0x70000099), kInvalidEntityInstanceID);
        EXPECT_EQ(markers.CreateMarker(kMarkerType), kInvalidEntityInstanceID);
        // A refused creation must not leave a half-made entity behind in the factory.
        EXPECT_EQ(EntityCount(), 0u);

        const InstanceID marker = markers.CreateMarker(kMarkerTemplate);
        ASSERT_NE(marker, kInvalidEntityInstanceID);
        ASSERT_NE(GetEntityByInstanceID(marker), nullptr);
        EXPECT_EQ(markers.MarkerData(marker), kMarkerTemplate);
        EXPECT_EQ(markers.GetLiveCount(), 1u);
        // Without a script or physics component the effects and placements change nothing.
        markers.StartEffect(marker, AmmunitionRecord::kDefaultEffect, 5.0f);
        markers.StopEffect(marker, AmmunitionRecord::kDefaultEffect);
        EXPECT_FALSE(markers.HasPhysicsShape(marker));
        markers.RemoveMarker(marker);
        // The entity can no longer be looked up right after the call, so the removal does not wait
        // for a later update.
        EXPECT_EQ(GetEntityByInstanceID(marker), nullptr);
        EXPECT_EQ(EntityCount(), 0u);
        EXPECT_EQ(markers.GetLiveCount(), 0u);
        markers.RemoveMarker(marker); // already gone: nothing
        // A marker that is gone reports 0, which is also the data id that CreateMarker refuses, so
        // it cannot be taken for a real marker object.
        EXPECT_EQ(markers.MarkerData(marker), 0u);

        // The marker set of a three-projectile ammunition is three entities of the world; a new
        // marker object replaces them, and unbinding removes them all.
        StandingLauncher launcher;
        launcher.aim.ammunition = 0x7A000001;
        launcher.ammo.count = 3;
        launcher.ammo.markerData = kMarkerTemplate;
        ProbeNowhere probe;
        {
            // Holds on to the launcher, the marker world and the probe, so it lives in a narrower
            // block than they do; the count after that block shows what its destructor removed.
            ProjectileAimMarkers aim(launcher, markers, probe);
            aim.Bind(StandingLauncher::kLauncher);
            ASSERT_EQ(aim.GetMarkers().size(), 3u);
            EXPECT_EQ(EntityCount(), 3u);
            for (const auto& m : aim.GetMarkers())
                EXPECT_EQ(markers.MarkerData(m->GetEntity()), kMarkerTemplate);
            // The count stays at 3 and just the marker object changes, so UpdateAll has to notice
            // the different data itself. Three entities afterwards, not six, means the old ones
            // were removed.
            launcher.ammo.markerData = kOtherTemplate;
            aim.UpdateAll();
            EXPECT_EQ(EntityCount(), 3u);
            for (const auto& m : aim.GetMarkers())
                EXPECT_EQ(markers.MarkerData(m->GetEntity()), kOtherTemplate);
            aim.Unbind();
            EXPECT_EQ(EntityCount(), 0u);
            // Bound again so that three entities exist when the block ends; after the Unbind
            // above, the final count of 0 would prove nothing.
            aim.Bind(StandingLauncher::kLauncher);
            EXPECT_EQ(EntityCount(), 3u);
        }
        EXPECT_EQ(EntityCount(), 0u) << "the markers go with their owner";
        // The hook is cleared and remaining entities are destroyed while the test world still
        // stands.
        SetEntityComponentCreator(nullptr);
        DestroyAllClientEntities();
    }
    entitytest::ResetEntityGlobals();
}

// The entity comes from the physics test world here and not from CreateMarker, since placement
// works on an entity id.
class MarkerPlacement : public ::testing::Test {
protected:
    physicstest::PhysicsTestWorld world;
    EntityMarkerWorld markers;
};

TEST_F(MarkerPlacement, aLandingPointIsPlacedInTheLaunchersPlaceAcrossBlockEdgesAndTakenOutAgain)
{
    WorldEntity* entity = world.Make(0x7000000000000061ULL);
    const InstanceID id = entity->instanceID;
    // Without a launcher's place there is nowhere to put it.
    markers.PlaceMarker(id, Vec3(10, 10, 0), 0);
    EXPECT_FALSE(markers.HasPhysicsShape(id));

    markers.SetPlace(physicstest::PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0));
    // The point is relative to the launcher's block. Blocks are 160 wide, so x 170 falls 10 into
    // block 11, while y 5 stays in block 10.
    markers.PlaceMarker(id, Vec3(170.0f, 5.0f, 2.0f), 0);
    ASSERT_TRUE(markers.HasPhysicsShape(id));
    const Position& at = GetEntityPosition(entity);
    EXPECT_EQ(at.blockX, 11);
    EXPECT_EQ(at.blockY, 10);
    EXPECT_NEAR(at.GetOffset().x, 10.0f, 1e-3f);
    EXPECT_NEAR(at.GetOffset().y, 5.0f, 1e-3f);
    EXPECT_NEAR(at.GetOffset().z, 2.0f, 1e-3f);

    markers.TakeOutOfWorld(id);
    EXPECT_FALSE(markers.HasPhysicsShape(id));
    // A marker the world no longer has is left alone.
    markers.PlaceMarker(0x7000000000000099ULL, Vec3(1, 1, 1), 2);
    markers.TakeOutOfWorld(0x7000000000000099ULL);
}

class PhysicsGround : public ::testing::Test {
protected:
    PhysicsGround()
    {
        // Starts from an empty registry, so the physics service registered next is this fixture's
        // own.
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        worlds.push_back(physicstest::MakeGroundedLandblock(10, 10, &tag));
        worlds.push_back(physicstest::MakeGroundedLandblock(11, 10, &tag));
    }
    ~PhysicsGround() override
    {
        // The blocks go first, while the physics service is still registered.
        worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    // The blocks are made with its address, so it is declared before them and outlives them.
    int tag = 0;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    PhysicsLandingProbe probe;
};

struct GroundCase {
    const char* name;
    Vec3 at;
    float range;
    bool found;
};

TEST_F(PhysicsGround, theProbeFindsTheLoadedGroundWithinItsRangeOnlyAndNothingWithoutAPlace)
{
    float ground = -1.0f;
    EXPECT_FALSE(probe.GroundHeight(Vec3(60, 60, 10), 100.0f, ground)) << "no launcher's place yet";
    probe.SetPlace(physicstest::PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0));
    // Blocks (10, 10) and (11, 10) are loaded. x 200 lies 40 into the second one; y 400 is 80 into
    // block (10, 12), which is not there. From z 300 a range of 100 reaches down to 200 and misses
    // the ground at 0.
    const GroundCase cases[] = {
        {"above the ground", Vec3(60, 60, 30), 100.0f, true},
        {"in the next block", Vec3(200, 60, 30), 100.0f, true},
        {"beyond the range", Vec3(60, 60, 300), 100.0f, false},
        {"over a block that is not loaded", Vec3(60, 400, 30), 100.0f, false},
    };
    for (const GroundCase& c : cases) {
        // Set back before each case, so a height left by the previous one cannot pass for a
        // result.
        ground = -1.0f;
        EXPECT_EQ(probe.GroundHeight(c.at, c.range, ground), c.found) << c.name;
        if (c.found) {
            EXPECT_NEAR(ground, 0.0f, 1e-3f) << c.name;
        }
    }
}

TEST_F(PhysicsGround, aFlatShotLandsWhereTheHandComputedArcMeetsTheGround)
{
    // From (50, 50, 0) with the launch point 20 up, level at 10 m/s: z = 20 - 4.9 t^2 stays
    // above the ground up to t = 2.0, 20 m ahead.
    const Position place = physicstest::PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0);
    probe.SetPlace(place);
    LaunchAim launch;
    launch.elevation = 0;
    launch.power = 1.0f;
    // Equal speeds at both ends of the power scale make the launch speed 10 whatever the power is.
    launch.speedAtZero = launch.speedAtOne = 10.0f;
    Vec3 out;
    ASSERT_TRUE(aim::PredictLanding(place.frame, launch, AmmunitionRecord(), 0, probe, out));
    EXPECT_NEAR(out.x, 50.0f, 1e-3f);
    EXPECT_NEAR(out.y, 70.0f, 0.05f);
    // The landing is the last step still above the ground, not the exact crossing: at 2.0 s z is
    // 20 - 19.6 = 0.4, and at 2.1 s it would be 20 - 21.609 = -1.609.
    EXPECT_NEAR(out.z, 0.4f, 0.05f);
}

} // namespace marker_world_test
