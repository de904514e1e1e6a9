// The physics component placing bodies in real landblock worlds: the PhysicsSystem service is
// the world manager the component finds, and its bodies are Bullet bodies of the kit world.
#include "engine/shared/physics/kit/KitWorldServices.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/motion/ContactManifold.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using platform::physkit::KitRigidBody;
using platform::physkit::KitVector;
using namespace physicstest;

namespace {

// The service registry is shared by the whole process, so it is emptied on both sides of a test.
// The fixture declares this member first, which makes it the first to be built and the last to be
// destroyed: the registry is empty before the constructor body registers a service, and it stays
// filled until the entities and worlds have gone.
struct FreshRegistry {
    FreshRegistry() { ServiceRegistry::ResetForTesting(); }
    ~FreshRegistry() { ServiceRegistry::ResetForTesting(); }
};

class KitWorldServicesTest : public testing::Test {
protected:
    // The members are already built when this body runs, so the manager and resolver set here are
    // the ones that hold during the test, whatever the members' constructors installed before.
    KitWorldServicesTest()
    {
        RegisterPhysicsSystemService();
        // The component finds the registered PhysicsSystem, not the recording double.
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
    }
    ~KitWorldServicesTest() override
    {
        // The landblock worlds go first, while the entities, the shape resolver and the registered
        // service are still alive, and before the placeholder is reset.
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
    }

    // Each world is held through a unique_ptr, so a reference returned here stays valid when a
    // second Load makes the vector grow. The edge test relies on that when it keeps both west and
    // east.
    PhysicsWorld& Load(int bx, int by)
    {
        worlds.push_back(std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(bx, by, 0, 0)));
        return *worlds.back();
    }
    static ResolvedPosition At(const Position& position) { return ResolvedPosition(position); }
    // Gives null when the body is not backed by the kit, as well as when a kit-backed body holds
    // no kit object. The reference count is left alone, so a caller that needs the body beyond the
    // component's record has to add its own reference.
    static KitRigidBody* KitBodyOf(const WorldBody& body)
    {
        const auto* kitBody = dynamic_cast<const KitWorldBody*>(&body);
        return kitBody != nullptr ? kitBody->GetKitBody() : nullptr;
    }

    FreshRegistry registry;
    KitBoxResolver resolver; // outlives the entities whose components hold its source
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

TEST_F(KitWorldServicesTest, aPlacedEntityHasItsBodyInTheBulletWorldOfItsLandblock)
{
    PhysicsWorld& landblock = Load(10, 10);
    ASSERT_EQ(GetPhysicsWorldManager(), PhysicsSystem::GetService());
    WorldEntity* entity = world.Make(0x501, kPhysicsKindImmobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);

    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 50, 60, 2)), 0));
    ASSERT_EQ(1u, physics->GetWorldBodies().size());
    KitRigidBody* body = KitBodyOf(*physics->GetWorldBodies()[0]);
    ASSERT_NE(nullptr, body);
    EXPECT_TRUE(landblock.GetKitWorld()->Contains(body));
    EXPECT_NE(nullptr, body->Native());
    EXPECT_EQ(platform::physkit::KitMotionType::Fixed, body->GetMotionType());
    EXPECT_FLOAT_EQ(50.0f, body->GetTransform().position.x);
    EXPECT_FLOAT_EQ(60.0f, body->GetTransform().position.y);
    EXPECT_TRUE(landblock.IsRegistered(PhysicsWorld::kClassOneOwners, physics));
    EXPECT_TRUE(PhysicsSystem::GetService()->IsPositionInWorld(physics->currentPosition));

    WorldObjectRef named;
    ASSERT_TRUE(WorldObjectRef::FromKitObject(*body, named));
    EXPECT_EQ(physics->GetSelfReference(), named);
    EXPECT_EQ(InstanceID{0x501}, named.instanceID);

    // Placing an entity that is already placed moves it. The pointer taken before the move is used
    // again further down, so the test relies on a move inside one landblock shifting the existing
    // kit body and not replacing it.
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 70, 60, 2)), 0));
    EXPECT_FLOAT_EQ(70.0f, KitBodyOf(*physics->GetWorldBodies()[0])->GetTransform().position.x);

    body->AddReference(); // outlives the component's body record for the checks below
    EXPECT_TRUE(physics->Unplace(0));
    EXPECT_FALSE(landblock.GetKitWorld()->Contains(body));
    EXPECT_EQ(nullptr, body->GetWorld());
    EXPECT_FALSE(IsBodyInWorld(*body));
    // Gives back the reference taken before Unplace. The pointer must not be used after this line.
    body->RemoveReference();
    // An immobile entity leaves nothing else behind: the body was the single object it had in the
    // kit world.
    EXPECT_EQ(0u, landblock.GetKitWorld()->GetObjectCount());
    EXPECT_FALSE(landblock.IsRegistered(PhysicsWorld::kClassOneOwners, physics));
}

// The entity stands at x 159.8 in block 10, close enough to the edge for its shape to reach into
// block 11. A landblock is 160 units wide, so the same point is 159.8 - 160 = -0.2 in the eastern
// block's coordinates.
TEST_F(KitWorldServicesTest, aShapeAcrossALandblockEdgeStandsInBothWorldsAtTheirOwnCoordinates)
{
    PhysicsWorld& west = Load(10, 10);
    PhysicsWorld& east = Load(11, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x502, kPhysicsKindMobile));

    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 159.8f, 20, 0)), 0));
    ASSERT_EQ(2u, physics->GetWorldBodies().size());
    // Each world holds the entity's body and its movement proxy's phantom.
    EXPECT_EQ(2u, west.GetKitWorld()->GetObjectCount());
    EXPECT_EQ(2u, east.GetKitWorld()->GetObjectCount());
    ASSERT_NE(nullptr, physics->GetMovementProxy());
    EXPECT_EQ(2u, physics->GetMovementProxy()->GetWorldPhantoms().size());
    for (const auto& body : physics->GetWorldBodies()) {
        KitRigidBody* kitBody = KitBodyOf(*body);
        ASSERT_NE(nullptr, kitBody);
        // The expected x is picked by the world the body reports, so the test does not depend on
        // the order in which the two bodies were made.
        const bool inEast = body->GetWorld() == &east;
        EXPECT_NEAR(inEast ? -0.2f : 159.8f, kitBody->GetTransform().position.x, 1e-3f);
        EXPECT_EQ(platform::physkit::KitMotionType::Keyframed, kitBody->GetMotionType());
    }
}

// The first and second entities stand half a unit apart, the third 60 units away. The expected
// count of one shows both that the distant entity is missed and that a body does not report its
// own entity.
TEST_F(KitWorldServicesTest, aBodyFindsTheEntitiesItOverlapsInTheKitWorld)
{
    Load(10, 10);
    PhysicsComponent* first = PhysicsTestWorld::Physics(world.Make(0x503, kPhysicsKindImmobile));
    PhysicsComponent* second = PhysicsTestWorld::Physics(world.Make(0x504, kPhysicsKindImmobile));
    PhysicsComponent* far = PhysicsTestWorld::Physics(world.Make(0x505, kPhysicsKindImmobile));
    ASSERT_EQ(kPlaceOk, first->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 30, 30, 0)), 0));
    ASSERT_EQ(kPlaceOk, second->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 30.5f, 30, 0)), 0));
    ASSERT_EQ(kPlaceOk, far->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 90, 30, 0)), 0));

    Buffer<WorldObjectRef> overlapping;
    first->GetWorldBodies()[0]->GetOverlapping(nullptr, overlapping);
    ASSERT_EQ(1u, overlapping.Count());
    EXPECT_EQ(second->GetSelfReference(), overlapping[0]);
}

// The world is destroyed while the entity is still placed. The component keeps its position but
// has to drop its body records, or they would refer to a kit world that no longer exists.
TEST_F(KitWorldServicesTest, aLandblockWorldThatGoesTakesThePlacedEntitysBodiesWithIt)
{
    Load(10, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x506, kPhysicsKindRigidBody));
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 40, 40, 5)), 0));
    ASSERT_EQ(1u, physics->GetWorldBodies().size());
    worlds.clear();
    EXPECT_TRUE(physics->GetWorldBodies().empty());
    EXPECT_FALSE(PhysicsSystem::GetService()->IsPositionInWorld(physics->currentPosition));
    // Moving on with no world loaded neither fails nor makes bodies.
    EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 41, 40, 5)), 0));
    EXPECT_TRUE(physics->GetWorldBodies().empty());
}

TEST_F(KitWorldServicesTest, aRigidBodyEntityTakesItsPoseBackFromTheSteppedWorld)
{
    PhysicsWorld& landblock = Load(10, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x507, kPhysicsKindRigidBody));
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 40, 40, 50)), 0));
    // Being among the synced owners goes with the behaviour checked below, where stepping the
    // world writes the body's pose back into the component.
    EXPECT_TRUE(landblock.IsRegistered(PhysicsWorld::kSyncedOwners, physics));
    for (int step = 0; step < 30; ++step)
        landblock.Step(PhysicsSystem::kStepSeconds);
    // Gravity pulled the dynamic body down; the component's frame followed it.
    EXPECT_LT(physics->currentPosition.frame.origin.z, 50.0f);
    // Falling alone could come from a separate calculation, so the component's height is also
    // compared with that of the kit body itself.
    EXPECT_FLOAT_EQ(physics->currentPosition.frame.origin.z,
                    KitBodyOf(*physics->GetWorldBodies()[0])->GetTransform().position.z);
}

TEST_F(KitWorldServicesTest, kitObjectsNameTheirOwnersOnlyWhenTheyHaveOne)
{
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(1.0f);
    KitRigidBody* bare = CreateDetectionBody(nullptr, shape);
    // The reference is filled with marker values first, to show that a failed lookup leaves its
    // output untouched. The address 0x10 is compared and not followed.
    WorldObjectRef out(reinterpret_cast<void*>(0x10), kWotLandscape, 7);
    EXPECT_FALSE(WorldObjectRef::FromKitObject(*bare, out));
    EXPECT_EQ(WorldObjectRef(reinterpret_cast<void*>(0x10), kWotLandscape, 7), out);

    // The address of this variable is all that matters: it serves as the identity of the landscape
    // owner and has to come back unchanged, paired with the invalid instance id because landscape
    // is no entity.
    int cell = 0;
    BodyPose pose;
    KitRigidBody* landscape = CreateLandscapeBody(&cell, shape, pose, false);
    ASSERT_TRUE(WorldObjectRef::FromKitObject(*landscape, out));
    EXPECT_EQ(WorldObjectRef(&cell, kWotLandscape, kInvalidEntityInstanceID), out);

    // A shape the kit did not make gives no body.
    EXPECT_EQ(nullptr, PhysicsSystem::GetService()->CreateBody(WorldObjectRef(), nullptr));
    // These calls drop the references that came with creation. The shape is released after both
    // bodies built from it.
    bare->RemoveReference();
    landscape->RemoveReference();
    shape->RemoveReference();
}

// Lets through the objects of one type.
class TypeFilter final : public FilterObjectBase {
public:
    explicit TypeFilter(std::uint32_t type) : m_type(type) {}
    // The filter borrows the class id of AcceptAllFilter, so its id alone does not tell the two
    // apart.
    const GUID* GetClassID() override { return &AcceptAllFilter::ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return m_type; }
    // Zero means that the object passes and any other value that it is refused, the reverse of a
    // boolean test.
    std::uint32_t Test(const WorldObjectRef& object) override { return object.type == m_type ? 0u : 1u; }

private:
    std::uint32_t m_type;
};

TEST_F(KitWorldServicesTest, manifoldPointsNameTheKitBodiesTheyTouchAndMatchFiltersByThem)
{
    Load(10, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x508, kPhysicsKindImmobile));
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(At(PhysicsTestWorld::Outdoor(10, 10, 10, 10, 0)), 0));
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(1.0f);
    int ground = 0;
    KitRigidBody* landscape = CreateLandscapeBody(&ground, shape, BodyPose{}, false);
    KitRigidBody* ownerless = CreateDetectionBody(nullptr, shape);

    // The three points cover the three outcomes of a lookup, in the order in which they are added:
    // a body owned by an entity, one owned by landscape, and one without an owner.
    auto* manifold = new ContactManifold();
    ContactPoint onEntity;
    onEntity.touchedCollidable = KitBodyOf(*physics->GetWorldBodies()[0]);
    ContactPoint onGround;
    onGround.touchedCollidable = landscape;
    ContactPoint onNothing;
    onNothing.touchedCollidable = ownerless;
    manifold->AddPoint(onEntity);
    manifold->AddPoint(onGround);
    manifold->AddPoint(onNothing);

    WorldObjectRef touched;
    ASSERT_TRUE(manifold->Points()[0].GetTouchedRef(touched));
    EXPECT_EQ(physics->GetSelfReference(), touched);
    ASSERT_TRUE(manifold->Points()[1].GetTouchedRef(touched));
    EXPECT_EQ(WorldObjectRef(&ground, kWotLandscape, kInvalidEntityInstanceID), touched);
    EXPECT_FALSE(manifold->Points()[2].GetTouchedRef(touched));
    // A point with no touched collidable at all is answered in the same way as an ownerless one,
    // with false.
    EXPECT_FALSE(ContactPoint().GetTouchedRef(touched));

    TypeFilter entities(kWotImmobileEntity);
    TypeFilter landscapes(kWotLandscape);
    TypeFilter phantoms(kWotCellPhantom);
    // The entity filter is met by the first point and the landscape filter by the second. No point
    // touches a cell phantom, and the ownerless point does not count as a match for it.
    EXPECT_TRUE(manifold->AnyPointMatching(entities));
    EXPECT_TRUE(manifold->AnyPointMatching(landscapes));
    EXPECT_FALSE(manifold->AnyPointMatching(phantoms));

    // The manifold goes first, while the bodies that its points refer to are still alive.
    manifold->Release();
    landscape->RemoveReference();
    ownerless->RemoveReference();
    shape->RemoveReference();
}

} // namespace
