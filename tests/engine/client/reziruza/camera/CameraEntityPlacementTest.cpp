// The camera entity's query and move in a Bullet landblock world: a wall between the look-at
// point and the wished camera point stops the camera at the wall.
#include "engine/client/reziruza/camera/CameraEntityPlacement.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using namespace physicstest;

namespace {

// Joins two worlds: the entity world supplies the camera entity and the services, and the
// landblock world holds the ground and the wall that moves and queries run into.
class CameraEntityPlacementTest : public testing::Test {
protected:
    CameraEntityPlacementTest()
    {
        // The entity world fills the registry afresh (its factory service among it); the moves
        // then run in the real landblock worlds rather than the entity world's recording kit.
        world = std::make_unique<PhysicsTestWorld>();
        RegisterPhysicsSystemService();
        RegisterPhysicsQueryService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        landblock = std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(10, 10, 0, 0));
        // AddBox takes a centre and half sizes, so the ground covers 0 to 160 in x and y and its
        // top is at -1 + 1 = 0.
        AddBox(Vec3(80, 80, -1), platform::physkit::KitVector{80, 80, 1});  // the ground, top at 0
        // The wall reaches from 59.5 to 60.5 in x, 30 to 70 in y and 0 to 10 in z, so a path along
        // x at y = 50 meets its near face at 59.5.
        AddBox(Vec3(60, 50, 5), platform::physkit::KitVector{0.5f, 20, 5}); // a wall at x 59.5
    }
    ~CameraEntityPlacementTest() override
    {
        // Tear-down runs against the order of construction: the landblock world and its bodies
        // first, then the entity world, and the registry last. The placement member goes only
        // after this body has finished.
        landblock.reset();
        world.reset();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }
    void AddBox(const Vec3& centre, const platform::physkit::KitVector& half)
    {
        auto* shape = platform::physkit::KitShape::CreateBox(half);
        platform::physkit::KitRigidBody* body = CreateLandscapeBody(&tag, shape, BodyPose{centre, Quaternion()}, false);
        // The body holds its own reference to the shape, and the landblock world its own to the
        // body. Dropping the creator's references leaves the world as the last owner, so the
        // bodies go with it.
        shape->RemoveReference();
        landblock->AddBody(body);
        body->RemoveReference();
    }

    int tag = 0;
    KitBoxResolver resolver;
    std::unique_ptr<PhysicsTestWorld> world;
    std::unique_ptr<PhysicsWorld> landblock;
    std::unique_ptr<CameraPlacementWorld> placement = MakeEntityCameraPlacement();
};

TEST_F(CameraEntityPlacementTest, AWallStopsTheCameraEntitysMoveAndItsSegmentQuery)
{
    constexpr InstanceID kCamera = 0x8100000000000031ull;
    world->Make(kCamera, kPhysicsKindMobile);
    ASSERT_TRUE(placement->FindCameraEntity(kCamera));
    const Position lookAt = PhysicsTestWorld::Outdoor(10, 10, 50, 50, 2);
    Position out;
    // The wish is x = 50 + 20 = 70, beyond the wall. The lower bound shows that the camera moved
    // at all; the upper one leaves open how large a gap it keeps from the face.
    ASSERT_TRUE(placement->MoveCamera(kCamera, lookAt, Vec3(20, 0, 0), out));
    EXPECT_GT(out.GetOffset().x, 50.5f);
    EXPECT_LT(out.GetOffset().x, 59.5f) << "stopped at the wall";
    // Starts from lookAt again and not from the previous result, so y is 50 - 5 = 45. This
    // direction runs along the wall and misses it.
    ASSERT_TRUE(placement->MoveCamera(kCamera, lookAt, Vec3(0, -5, 0), out));
    EXPECT_NEAR(out.GetOffset().y, 45.0f, 0.05f) << "nothing in the way";
    Position hit;
    float distance = 0.0f;
    EXPECT_TRUE(placement->QuerySegment(kCamera, lookAt, PhysicsTestWorld::Outdoor(10, 10, 70, 50, 2), hit, distance));
    // The segment from x = 50 to 70 has no thickness, so it hits the face itself, and the distance
    // from its start is 59.5 - 50 = 9.5.
    EXPECT_NEAR(hit.GetOffset().x, 59.5f, 0.05f);
    EXPECT_NEAR(distance, 9.5f, 0.05f);
    // An id that belongs to no entity makes both the lookup and the move answer false.
    EXPECT_FALSE(placement->FindCameraEntity(0x8100000000000099ull));
    EXPECT_FALSE(placement->MoveCamera(0x8100000000000099ull, lookAt, Vec3(1, 0, 0), out));
}

TEST_F(CameraEntityPlacementTest, TheCameraEntityIsAClientOnlyEntityOfTheDescriptionUntilDestroyed)
{
    const CameraInstanceID id = placement->CreateCameraEntity(entitytest::ContainerWorld::kContainerDesc);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(placement->FindCameraEntity(id));
    WorldEntity* entity = GetEntityByInstanceID(id);
    ASSERT_NE(entity, nullptr);
    ASSERT_NE(entity->GetCreationInfo(), nullptr);
    EXPECT_EQ(entity->GetCreationInfo()->kind, EntityCreationInfo::kClientOnlyKind);
    EXPECT_EQ(entity->GetDataID(), entitytest::ContainerWorld::kContainerDesc);
    placement->DestroyCameraEntity(id);
    EXPECT_FALSE(placement->FindCameraEntity(id));
    // An id of 0 stands for no entity, which is how a failed creation is told from a good one.
    EXPECT_EQ(placement->CreateCameraEntity(InvalidDID), 0u);
}

TEST_F(CameraEntityPlacementTest, TheCameraEntityIsLeftOutOfTheSceneByItsRenderFlag)
{
    world->container.factory->types.push_back(RenderComponent::kComponentType);
    // The old maker is copied before it is replaced. Calling through the factory from inside the
    // lambda would make it call itself without end.
    auto make = world->container.factory->makeComponent;
    world->container.factory->makeComponent = [make](std::uint32_t type, EntityConstructionRequest& request) {
        // Only the render type is made here; other types still go to the maker the entity world
        // installed.
        if (type == RenderComponent::kComponentType) return static_cast<EntityComponent*>(new RenderComponent());
        return make(type, request);
    };
    const CameraInstanceID id = placement->CreateCameraEntity(entitytest::ContainerWorld::kContainerDesc);
    ASSERT_NE(id, 0u);
    WorldEntity* entity = GetEntityByInstanceID(id);
    ASSERT_NE(GetRenderComponent(entity), nullptr);
    // The flag is read straight after creation, so it has to be set by CreateCameraEntity and not
    // by a later frame.
    EXPECT_TRUE(TestEntityRenderFlag(entity, 0x10000));
    placement->DestroyCameraEntity(id);
}

} // namespace
