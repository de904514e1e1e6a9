// The player's water phantom in a landblock's physics world: which entities it reports to its
// listener as they come into and leave its box.
#include "shell/client/WaterPhantoms.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "platform/physkit/PhysKit.h"

namespace {

using platform::physkit::KitBackEnd;
using platform::physkit::KitPhantom;

// The phantom is created with this id, which lets it tell the player's own bodies from those of
// other entities.
constexpr InstanceID kPlayer = 0x0200000000000001ull;
constexpr InstanceID kWader = 0x0200000000000002ull;

class WaterPhantomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = new WaterContactListener();
        phantom = CreateWaterPhantom(10.0f, Vec3(0, 0, 0), listener, WaterInteraction::kPhantomKey, kPlayer);
        ASSERT_NE(phantom, nullptr);
        ASSERT_TRUE(AddPhantomToWorld(*phantom, world, BodyPose{Vec3(0, 0, 0), Quaternion()}));
    }
    void TearDown() override
    {
        // The phantom leaves the world before its reference is dropped, and the listener it
        // reports to is released last.
        RemovePhantomFromWorld(*phantom);
        phantom->RemoveReference();
        listener->Release();
    }

    FakePhysicsNeighbours neighbours;
    PhysicsWorld world{MakeLandblock(), KitBackEnd::Bullet};
    WaterContactListener* listener = nullptr;
    KitPhantom* phantom = nullptr;
};

TEST_F(WaterPhantomTest, anEntityInTheBoxIsReportedOnceAndLeavesWithItsLastBody)
{
    FakePhysicsOwner wader(3, kWader);
    wader.AddBox(world, kWotMobileEntity, Vec3(2, 2, 1));
    wader.AddBox(world, kWotMobileEntity, Vec3(3, 2, 1));
    // Bodies already inside the box are reported once the world has stepped.
    world.Step(1.0f / 60.0f);
    // Contacts are kept by entity, not by body: two bodies of one owner make a single entry.
    EXPECT_EQ(listener->Contacts(), std::vector<WaterInstanceId>{kWader});

    RemoveBodyFromWorld(*wader.bodies[0]);
    // Removal takes effect without another step, but the second body still holds the entity in the
    // list.
    EXPECT_EQ(listener->Contacts(), std::vector<WaterInstanceId>{kWader});
    RemoveBodyFromWorld(*wader.bodies[1]);
    EXPECT_TRUE(listener->Contacts().empty());
}

TEST_F(WaterPhantomTest, thePlayersOwnBodiesAndEntitiesOutsideTheBoxAreNotContacts)
{
    FakePhysicsOwner player(3, kPlayer);
    // Well inside the box, so only its owner's id keeps it out of the contacts.
    player.AddBox(world, kWotMobileEntity, Vec3(0, 0, 1));
    FakePhysicsOwner far(3, kWader);
    // At 40 along x it lies beyond a box of size 10 around the origin.
    far.AddBox(world, kWotMobileEntity, Vec3(40, 0, 1));
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(listener->Contacts().empty());

    // Moving the phantom to the far entity brings it in.
    MoveBodyIfInWorld(*phantom, KitPose::ToKit(BodyPose{Vec3(38, 0, 0), Quaternion()}));
    // The wader is now 2 units from the box's centre along x, and the player's body is 38 away.
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(listener->Contacts(), std::vector<WaterInstanceId>{kWader});
    // Both owners are locals that end before TearDown, so their bodies are taken out of the world
    // here.
    RemoveBodyFromWorld(*player.bodies[0]);
    RemoveBodyFromWorld(*far.bodies[0]);
}

TEST(WaterPhantom, refusesAMissingListenerOrAnEmptyBox)
{
    auto* listener = new WaterContactListener();
    EXPECT_EQ(CreateWaterPhantom(10.0f, Vec3(), nullptr, 1, kPlayer), nullptr);
    EXPECT_EQ(CreateWaterPhantom(0.0f, Vec3(), listener, 1, kPlayer), nullptr);
    // A refused creation leaves the test's own reference as it was, so one Release is enough.
    listener->Release();
}

// Without a local player there is no phantom to attach.
TEST(EntityWaterWorld, withoutAPlayerNothingIsAttached)
{
    EntityWaterWorld port;
    EXPECT_EQ(port.AttachPhantom(10.0f), nullptr);
    // With no phantom attached there is nothing to move, and the call must simply return.
    port.FollowPlayer();
    WaterEntityState state;
    EXPECT_FALSE(port.FindEntity(kWader, state));
    EXPECT_EQ(port.phantomsMade, 0u);
}

} // namespace
