/*
 * Checks how a set of sky bodies turns descriptions into world objects, places them around the
 * camera and picks flares and the sun. The tests of the set put RecordingBodies behind it, so they
 * read back what was created, scaled, coloured, placed or released. SetDescriptions or
 * SetupFromDescriptor fills the slots; FollowCamera, PlaceForHorizon, SetFade and DrawFlares then
 * work on them. The last test leaves the set out and runs the engine's own body world against a
 * test entity factory.
 */
#include "engine/client/reziruza/worldrender/CelestialBodySet.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"

namespace {

// Bodies are numbered tokens; every call is recorded.
class RecordingBodies final : public CelestialBodyWorld {
public:
    struct Body {
        DID entity = InvalidDID;
        std::uint32_t sortKey = 0;
        Position frame;
        Vec3 axisScale{1.0f, 1.0f, 1.0f};
        EnvColour colour{};
        // Negative until SetScale is called, so a body that was never scaled cannot pass for one
        // of scale 0.
        float scale = -1.0f;
    };
    // The creates counter takes in refused attempts, which lets a test see a retry. The next
    // counter is raised before use, so the first token is 1 and not null; tokens serve as map keys
    // and are not dereferenced.
    CelestialBody CreateBody(DID description, std::uint32_t sortKey) override
    {
        ++creates;
        if (description == kUnmakeable) return nullptr;
        const auto token = reinterpret_cast<CelestialBody>(static_cast<std::uintptr_t>(++next));
        bodies[token] = {description, sortKey, {}, {1.0f, 1.0f, 1.0f}, {}, -1.0f};
        return token;
    }
    void ReleaseBody(CelestialBody body) override
    {
        ++releases;
        bodies.erase(body);
    }
    // at() throws for a token that was released or never made, so a set that goes on using a dead
    // body fails its test.
    void SetFrame(CelestialBody body, const Position& p) override { bodies.at(body).frame = p; }
    void SetAxisScale(CelestialBody body, const Vec3& s) override { bodies.at(body).axisScale = s; }
    void SetColour(CelestialBody body, const EnvColour& c) override { bodies.at(body).colour = c; }
    void SetScale(CelestialBody body, float s) override { bodies.at(body).scale = s; }
    bool GetBox(CelestialBody, BoundingBox& box) override
    {
        box.min = {-10.0f, -10.0f, 0.0f};
        box.max = {10.0f, 10.0f, 20.0f};
        return true;
    }
    void DrawFlare(const Position& at, const EnvColour& colour, const SkyLensFlare&) override
    {
        flares.push_back({at, colour});
    }
    Body& Of(const CelestialBodySet& set, std::size_t i) { return bodies.at(set.GetBody(i)); }

    static constexpr DID kUnmakeable = 0x0200DEADu;
    std::map<CelestialBody, Body> bodies;
    std::vector<std::pair<Position, EnvColour>> flares;
    int creates = 0, releases = 0;
    std::uintptr_t next = 0;
};

class AnyFlare final : public SkyLensFlare {
public:
    void Serialize(Archive&) override {}
    void CollectDependencies(DataIDSet&) const override {}
    bool IsDefined() const override { return true; }
    std::unique_ptr<SkyLensFlare> Clone() const override { return std::make_unique<AnyFlare>(); }
};

CelestialBodyDescription Body(DID entity, float heading, float pitch, float scale)
{
    CelestialBodyDescription d;
    d.entity = entity;
    d.heading = heading;
    d.pitch = pitch;
    d.scale = scale;
    d.colour[0] = 1.0f;
    d.colour[1] = 0.5f;
    d.colour[2] = 0.25f;
    return d;
}

Position CameraCelestialBody()
{
    Position p;
    p.SetOutside(1, 5, 5, 0);
    p.frame.origin = {80.0f, 80.0f, 50.0f};
    return p;
}

TEST(CelestialBodySet, bodiesAreMadeWithTheirSortKeysColourAndFadedScale)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    CelestialBodySet later(&world);
    EXPECT_EQ(later.GetSortBase(), set.GetSortBase() + CelestialBodySet::kSortBaseStep);
    set.SetFade(0.5f, 0.5f);
    set.SetDescriptions({Body(0x02000001u, 0, 0, 2.0f), Body(0x02000002u, 90, 30, 4.0f)});
    ASSERT_EQ(world.bodies.size(), 2u);
    EXPECT_EQ(world.Of(set, 0).sortKey, set.GetSortBase());
    EXPECT_EQ(world.Of(set, 1).sortKey, set.GetSortBase() + 1);
    // The fade set earlier applies to new bodies, 4.0 x 0.5 = 2.0, and the later SetFade rescales
    // bodies that already exist. Colour is not faded: its 0.5 would otherwise read 0.25.
    EXPECT_FLOAT_EQ(world.Of(set, 1).scale, 2.0f);
    EXPECT_FLOAT_EQ(world.Of(set, 0).colour[1], 0.5f);
    EXPECT_FLOAT_EQ(world.Of(set, 0).colour[3], 1.0f);
    set.SetFade(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(world.Of(set, 1).scale, 4.0f);
}

TEST(CelestialBodySet, anUnchangedDescriptorKeepsItsBodiesAndAChangedEntityReplacesOnlyThatOne)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    set.SetDescriptions({Body(0x02000001u, 0, 0, 1.0f), Body(0x02000002u, 0, 0, 1.0f)});
    set.SetDescriptions({Body(0x02000001u, 0, 0, 1.0f), Body(0x02000002u, 0, 0, 1.0f)});
    EXPECT_EQ(world.creates, 2);
    // A new heading in slot 0 keeps its body; a new entity in slot 1 costs one release and one
    // creation. That is why creates goes from 2 to 3 and not to 4.
    set.SetDescriptions({Body(0x02000001u, 5, 0, 1.0f), Body(0x02000003u, 0, 0, 1.0f)});
    EXPECT_EQ(world.creates, 3);
    EXPECT_EQ(world.releases, 1);
    EXPECT_EQ(world.Of(set, 1).entity, 0x02000003u);
    // Fewer descriptions release the bodies beyond them; Clear releases the rest.
    set.SetDescriptions({Body(0x02000001u, 5, 0, 1.0f)});
    EXPECT_EQ(world.bodies.size(), 1u);
    set.Clear();
    EXPECT_TRUE(world.bodies.empty());
}

TEST(CelestialBodySet, aBodyThatCannotBeMadeStaysEmptyAndIsTriedAgain)
{
    RecordingBodies world;
    {
        CelestialBodySet set(&world);
        // Two attempts are made here, one of them refused. UpdateBodies then tries the empty slot
        // again and leaves the filled one alone, giving 3. The refused body keeps its index, so
        // slot 1 still means the second description.
        set.SetDescriptions({Body(RecordingBodies::kUnmakeable, 0, 0, 1.0f), Body(0x02000001u, 0, 0, 1.0f)});
        EXPECT_EQ(set.GetBody(0), nullptr);
        EXPECT_NE(set.GetBody(1), nullptr);
        set.UpdateBodies();
        EXPECT_EQ(world.creates, 3);
    }
    EXPECT_TRUE(world.bodies.empty()); // the destructor released what was made
}

TEST(CelestialBodySet, bodiesFollowTheCameraTurnedByHeadingThenPitch)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    set.SetDescriptions({Body(0x02000001u, 90.0f, 0.0f, 1.0f), Body(0x02000002u, 0.0f, 90.0f, 1.0f)});
    set.FollowCamera(CameraCelestialBody());
    EXPECT_FLOAT_EQ(world.Of(set, 0).frame.frame.origin.z, 50.0f);
    // The origin is relative to a block, so the block has to be taken from the camera along with
    // it.
    EXPECT_EQ(world.Of(set, 0).frame.blockX, CameraCelestialBody().blockX);
    // Heading 90 turns the forward axis from +y to -x: the body's direction is +x.
    const Vec3 east = CelestialBodySet::Direction(set.Descriptions()[0]);
    EXPECT_NEAR(east.x, 1.0f, 1e-5f);
    EXPECT_NEAR(east.y, 0.0f, 1e-5f);
    // Pitch 90 (negated about x) turns the forward axis down: the body stands overhead.
    const Vec3 up = CelestialBodySet::Direction(set.Descriptions()[1]);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
}

TEST(CelestialBodySet, onlyFlatBodiesAreLaidOntoTheHorizon)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    set.SetDescriptions({Body(0x02000001u, 0.0001f, 0.0f, 1.0f), Body(0x02000002u, 10.0f, 0.0f, 1.0f)});
    // Camera 60 above a horizon at 10, 100 away: s = 50 / 100 x 10 = 5; box height 20.
    set.PlaceForHorizon(60.0f, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(set.GetVerticalOffset(0), -5.0f);
    // The body drops by 5 and its height grows from 20 to 25, so its top stays at -5 + 25 = 20
    // while its foot reaches lower. A heading of 0.0001 still counts as flat; 10 does not.
    EXPECT_FLOAT_EQ(world.Of(set, 0).axisScale.z, 25.0f / 20.0f);
    EXPECT_FLOAT_EQ(set.GetVerticalOffset(1), 0.0f);
    EXPECT_FLOAT_EQ(world.Of(set, 1).axisScale.z, 1.0f);
    set.FollowCamera(CameraCelestialBody());
    // 50 - 5 = 45: the vertical offset is kept and added when the body follows the camera.
    EXPECT_FLOAT_EQ(world.Of(set, 0).frame.frame.origin.z, 45.0f);
}

TEST(CelestialBodySet, flaresAreDrawnAtThreeThousandUnitsOnlyWhenAllowedAndVisible)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    CelestialBodyDescription sun = Body(0x02000001u, 90.0f, 0.0f, 0.8f);
    sun.flare = true;
    sun.flareParameters = std::make_shared<AnyFlare>();
    CelestialBodyDescription faint = sun;
    faint.entity = 0x02000002u;
    faint.scale = 0.0001f;
    // Three candidates, one flare: faint shares the sun's flare parameters but its scale is too
    // small to count as visible, and the third has no flare.
    set.SetDescriptions({sun, faint, Body(0x02000003u, 0, 0, 1.0f)});
    set.DrawFlares(CameraCelestialBody(), false);
    EXPECT_TRUE(world.flares.empty());
    set.SetFade(0.5f, 0.5f);
    set.DrawFlares(CameraCelestialBody(), true);
    ASSERT_EQ(world.flares.size(), 1u);
    EXPECT_NEAR(world.flares[0].first.frame.origin.x, 80.0f + 3000.0f, 0.01f);
    // The strength is scale x fade, 0.8 x 0.5 = 0.4, carried in the colour's fourth component.
    EXPECT_FLOAT_EQ(world.flares[0].second[3], 0.4f);
}

TEST(CelestialBodySet, theSunIsTheStrongestLightSourceAndNoneAnswersFalse)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    Position at;
    EnvColour colour{};
    set.SetDescriptions({Body(0x02000001u, 0, 0, 1.0f)});
    EXPECT_FALSE(set.FindSun(CameraCelestialBody(), 100.0f, &at, &colour));
    CelestialBodyDescription moon = Body(0x02000002u, 0, 45.0f, 0.5f);
    moon.lightSource = true;
    CelestialBodyDescription sun = Body(0x02000003u, 90.0f, 0.0f, 2.0f);
    sun.lightSource = true;
    // The largest scale, 9, belongs to a body that is not a light source and is passed over; of
    // the two that are, 2.0 beats 0.5 although the moon comes first. The sun stands towards +x, so
    // it is found at 80 + 100 = 180.
    set.SetDescriptions({Body(0x02000001u, 0, 0, 9.0f), moon, sun});
    set.SetFade(0.5f, 0.5f);
    ASSERT_TRUE(set.FindSun(CameraCelestialBody(), 100.0f, &at, &colour));
    EXPECT_NEAR(at.frame.origin.x, 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    // With a fade of 0 no light source has any strength left, so the answer is false even though
    // the bodies exist.
    set.SetFade(0.0f, 0.0f);
    EXPECT_FALSE(set.FindSun(CameraCelestialBody(), 100.0f, &at, &colour));
}

TEST(CelestialBodySet, theDescriptorsSkyObjectsBecomeBodiesInTheirTimeWindow)
{
    RecordingBodies world;
    CelestialBodySet set(&world);
    SkyDescription* sky = new SkyDescription();
    SkyObjectDesc night;
    night.object = 0x02000010u;
    // The window starts after it ends and so wraps through the end of the day: 0.95 falls inside,
    // 0.5 outside. A plain test for start <= time <= end could not hold for it.
    night.windowStart = 0.9f;
    night.windowEnd = 0.1f;
    night.size = 3.0f;
    night.flag4 = true;
    sky->skyObjects.push_back(night);
    set.SetupFromDescriptor(*sky, 0.95f);
    ASSERT_EQ(set.GetSlotCount(), 1u);
    ASSERT_NE(set.GetBody(0), nullptr);
    EXPECT_EQ(world.Of(set, 0).entity, 0x02000010u);
    EXPECT_TRUE(set.Descriptions()[0].lightSource);
    set.SetupFromDescriptor(*sky, 0.5f);
    EXPECT_EQ(set.GetBody(0), nullptr);
    EXPECT_TRUE(world.bodies.empty());
    sky->Release();
}

} // namespace

namespace {

// A physics component that keeps the placements it is asked for.
class PlacementRecordingPhysics final : public PhysicsComponent {
public:
    std::uint32_t SetEntityPosition(const ResolvedPosition& position, std::uint32_t mode) override
    {
        placed.push_back(position);
        modes.push_back(mode);
        return 0;
    }
    std::vector<ResolvedPosition> placed;
    std::vector<std::uint32_t> modes;
};

} // namespace

TEST(EngineCelestialBodyWorld, aBodyIsANeverStoredEntityOfItsDescriptionPlacedWhereverTheCameraIs)
{
    entitytest::ContainerWorld containers;
    PlacementRecordingPhysics* physics = nullptr;
    // The factory is set up with three component types, but the callback makes just the physics
    // one and answers null for the others.
    containers.factory->types = {17, 9, kComponentPhysics};
    containers.factory->makeComponent = [&](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
        if (type != kComponentPhysics) return nullptr;
        physics = new PlacementRecordingPhysics();
        physics->AddRef(); // the test keeps its own look while the entity holds the component
        return physics;
    };
    CelestialBodyWorld& world = GetEngineCelestialBodyWorld();
    // A factory that refuses leaves no body behind (the set tries again later).
    containers.factory->createResult = E_FAIL;
    EXPECT_EQ(world.CreateBody(entitytest::ContainerWorld::kContainerDesc, 7), nullptr);
    containers.factory->createResult = S_OK;
    CelestialBody body = world.CreateBody(entitytest::ContainerWorld::kContainerDesc, 7);
    ASSERT_NE(body, nullptr);
    WorldEntity* entity = world.GetEntity(body);
    ASSERT_NE(entity, nullptr);
    EntityCreationInfo* info = entity->GetCreationInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dataID, entitytest::ContainerWorld::kContainerDesc);
    EXPECT_NE(info->flags & EntityCreationInfo::kFlagNeverStored, 0u);
    ASSERT_NE(physics, nullptr);

    const Position camera = CameraCelestialBody();
    world.SetFrame(body, camera);
    ASSERT_EQ(physics->placed.size(), 1u);
    EXPECT_EQ(physics->placed[0].position.frame.origin, camera.frame.origin);
    EXPECT_TRUE(physics->placed[0].position.Equals(camera));
    // The skip-check flag goes with the placement, since a sky body has to stand at the camera's
    // position whatever else is there.
    EXPECT_NE(physics->placed[0].flags & kPlaceSkipCheck, 0u);
    // The id is read before ReleaseBody, after which the entity pointer may no longer be valid.
    // The physics pointer stays usable through the test's extra reference until the Release below.
    const InstanceID id = entity->instanceID;
    world.ReleaseBody(body);
    EXPECT_EQ(containers.factory->Find(id), nullptr);
    physics->Release();
}
