/*
 * Pins down what kind of rigid body each sort of world object gets: its mass, inertia and motion
 * type, how it is moved or switched to keyframed, and how landscape and cell bodies are built from
 * their shapes. Most tests create a body straight from owner information and a shape, without a
 * world, and drop their own references at the end. Tests about moving bodies or about cells use a
 * world with the Null back end, since they check state and not simulation. The last test covers
 * the conversion of rotations between the engine and the kit.
 */
#include "engine/shared/physics/world/RigidBodyKinds.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/shared/physics/PhysicsTestDoubles.h"

using platform::physkit::KitBackEnd;
using platform::physkit::KitMassProperties;
using platform::physkit::KitMotionType;

struct MassCase {
    const char* name;
    // The flags tell a missing property from one that is present with the value 0.
    bool hasOverride;
    float override;
    bool hasScale;
    float scale;
    float mass;
    // Differs from mass only when a scale applies: the scale changes the mass and leaves this at
    // the shape's value, whereas an override sets both.
    float baseMass;
};

class RigidBodyMasses : public ::testing::TestWithParam<MassCase> {};

TEST_P(RigidBodyMasses, ComeFromTheOverrideOrTheScaledShapeMass)
{
    const MassCase& c = GetParam();
    FakePhysicsOwner owner(2);
    if (c.hasOverride) owner.properties[kPropertyMassOverride] = c.override;
    if (c.hasScale) owner.properties[kPropertyMassScale] = c.scale;
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    // The shape's own mass is 3, the figure that the scale multiplies and that remains when no
    // usable property is set.
    KitMassProperties props = shape->ComputeMassProperties(3.0f);
    EntityBody* body = CreateEntityBody(
        PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), kWotRigidBodyEntity, 1}, &props, shape);
    EXPECT_FLOAT_EQ(body->GetMass(), c.mass);
    EXPECT_FLOAT_EQ(body->GetBaseMass(), c.baseMass);
    EXPECT_EQ(body->GetMotionType(), KitMotionType::BoxInertia);
    // The inertia follows the body's mass: a copy of the unscaled tensor would let a heavy
    // body spin as easily as the light one its shape describes.
    const float ratio = c.mass / props.mass;
    EXPECT_FLOAT_EQ(body->GetInertia().x, props.inertia.x * ratio);
    EXPECT_FLOAT_EQ(body->GetInertia().y, props.inertia.y * ratio);
    EXPECT_FLOAT_EQ(body->GetInertia().z, props.inertia.z * ratio);
    body->RemoveReference();
    shape->RemoveReference();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A scale of 2 turns the shape's 3 into 6 with a base mass of 3. An override of 80 beats that
// scale and gives 80 for both. A NaN override is passed over and the scale still applies, giving 6
// again. A negative override or an infinite scale without a valid partner falls back to the plain
// 3.
INSTANTIATE_TEST_SUITE_P(Table, RigidBodyMasses,
                         ::testing::Values(MassCase{"OverrideWinsOverScale", true, 80.0f, true, 2.0f, 80.0f, 80.0f},
                                           MassCase{"ScaleMultipliesShapeMass", false, 0.0f, true, 2.0f, 6.0f, 3.0f},
                                           MassCase{"NoProperties", false, 0.0f, false, 0.0f, 3.0f, 3.0f},
                                           MassCase{"NaNOverrideIgnored", true, kNaN, true, 2.0f, 6.0f, 3.0f},
                                           MassCase{"NegativeOverrideIgnored", true, -5.0f, false, 0.0f, 3.0f, 3.0f},
                                           MassCase{"InfiniteScaleIgnored", false, 0.0f, true, kInf, 3.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MotionCase {
    WorldObjectType type;
    KitMotionType motion;
};

// No mass properties are passed here, so the motion type has to come from the owner's type, which
// the body also stores as a property.
class EntityBodyMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(EntityBodyMotion, FollowsTheOwnerType)
{
    FakePhysicsOwner owner(3);
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(0.5f);
    EntityBody* body =
        CreateEntityBody(PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), GetParam().type, 1}, nullptr, shape);
    EXPECT_EQ(body->GetMotionType(), GetParam().motion);
    EXPECT_EQ(body->GetProperty(kKitPropertyType), GetParam().type);
    // A body gets its world property on entering a world, and this one has not been added to any.
    EXPECT_FALSE(body->HasProperty(kKitPropertyWorld));
    body->RemoveReference();
    shape->RemoveReference();
}

INSTANTIATE_TEST_SUITE_P(Table, EntityBodyMotion,
                         ::testing::Values(MotionCase{kWotImmobileEntity, KitMotionType::Fixed},
                                           MotionCase{kWotMobileEntity, KitMotionType::Keyframed},
                                           MotionCase{kWotRigidBodyEntity, KitMotionType::BoxInertia},
                                           MotionCase{kWotMobilePhantom, KitMotionType::Dynamic}));

TEST(RigidBodyKinds, MovingAFixedBodyReinsertsItAndAMobileOneKeepsItsRotation)
{
    FakePhysicsNeighbours neighbours;
    FakePhysicsOwner owner(3);
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    auto* fixed = owner.AddBox(world, kWotImmobileEntity, Vec3(1, 2, 3));
    auto* mobile = owner.AddBox(world, kWotMobileEntity, Vec3(0, 0, 0));
    BodyPose pose;
    pose.position = Vec3(5, 6, 7);
    // With w = 0 and z = 1 this is a half turn about z, far enough from the identity to show
    // whether a body took the rotation or kept its own.
    pose.rotation.w = 0.0f;
    pose.rotation.z = 1.0f;
    MoveBodyInWorld(*fixed, pose);
    MoveBodyInWorld(*mobile, pose);
    // A fixed body is taken out and put back in order to move it, so this makes sure it did come
    // back, still linked to the same world.
    EXPECT_TRUE(world.GetKitWorld()->Contains(fixed));
    EXPECT_EQ(GetBodyWorld(*fixed), &world);
    EXPECT_FLOAT_EQ(fixed->GetTransform().position.x, 5.0f);
    // The sign is ignored because a quaternion and its negative stand for the same rotation.
    EXPECT_FLOAT_EQ(std::abs(fixed->GetTransform().rotation.z), 1.0f);
    EXPECT_FLOAT_EQ(mobile->GetTransform().position.y, 6.0f);
    // The position was taken over, but w is still 1, the identity rotation the body was created
    // with.
    EXPECT_FLOAT_EQ(mobile->GetTransform().rotation.w, 1.0f);
}

TEST(RigidBodyKinds, KeyframedSwitchChangesOnlyRigidBodyEntities)
{
    FakePhysicsOwner owner(3);
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateSphere(0.5f);
    const auto info = [&](WorldObjectType type) {
        return PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), type, 1};
    };
    EntityBody* immobile = CreateEntityBody(info(kWotImmobileEntity), nullptr, shape);
    EntityBody* rigid = CreateEntityBody(info(kWotRigidBodyEntity), nullptr, shape);
    // Has no effect on an immobile entity. If it did, a body meant to stay fixed would turn
    // keyframed.
    SetEntityBodyKeyframed(*immobile, true);
    SetEntityBodyKeyframed(*rigid, true);
    EXPECT_EQ(immobile->GetMotionType(), KitMotionType::Fixed);
    EXPECT_EQ(rigid->GetMotionType(), KitMotionType::Keyframed);
    // Switching back restores the motion type that a rigid body entity is created with.
    SetEntityBodyKeyframed(*rigid, false);
    EXPECT_EQ(rigid->GetMotionType(), KitMotionType::BoxInertia);
    immobile->RemoveReference();
    rigid->RemoveReference();
    shape->RemoveReference();
}

namespace {

// Hands out cell shapes and counts the references taken on it. The count controls nothing: the
// object lives on the test's stack, and its destructor releases the shapes whatever the count is.
class FakeCellShapes final : public CellShapeSource {
public:
    // Without collision the first shape is null, while the phantom shape is always made.
    FakeCellShapes(bool withCollision)
        : collision(withCollision ? platform::physkit::KitShape::CreateBox({4, 4, 2}) : nullptr),
          phantom(platform::physkit::KitShape::CreateBox({4, 4, 2}))
    {
    }
    ~FakeCellShapes()
    {
        if (collision != nullptr) collision->RemoveReference();
        phantom->RemoveReference();
    }
    void AddReference() override { ++references; }
    void RemoveReference() override { --references; }
    platform::physkit::KitShape* GetCellCollisionShape() override { return collision; }
    platform::physkit::KitShape* GetCellPhantomShape() override { return phantom; }

    platform::physkit::KitShape* collision;
    platform::physkit::KitShape* phantom;
    int references = 0;
};

} // namespace

TEST(RigidBodyKinds, CellBodiesHoldTheirShapeSourceAndAMissingCollisionShapeBuildsOnlyThePhantom)
{
    FakePhysicsNeighbours neighbours;
    int cell = 0;
    Position frame;
    // The frame names cell 0x0105 inside block 10, 20, the landblock that the world below is built
    // for.
    frame.AssignLocation(MakeLandblock(10, 20, 0x0105));
    for (bool withCollision : {true, false}) {
        FakeCellShapes shapes(withCollision);
        {
            PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
            world.AddCellBodies(&cell, shapes, frame);
            EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), withCollision ? 2u : 1u);
            // Each body built holds one reference to the shape source: two with a collision shape,
            // one when there is only the phantom.
            EXPECT_EQ(shapes.references, withCollision ? 2 : 1);
        }
        // Destroying the world destroys the cell bodies, and each gives back its reference.
        // Reading the count is possible because the shapes outlive the world's block.
        EXPECT_EQ(shapes.references, 0);
    }
    platform::physkit::KitShape* ground = platform::physkit::KitShape::CreateBox({80, 80, 1});
    // Without a shape there is nothing to build, so the result is null and callers have to check
    // for it.
    EXPECT_EQ(CreateLandscapeBody(&cell, nullptr, BodyPose{}, false), nullptr);
    // The last argument makes it a ceiling, which changes the type property; the body is fixed all
    // the same.
    LandscapeBody* ceiling = CreateLandscapeBody(&cell, ground, BodyPose{}, true);
    EXPECT_EQ(ceiling->GetProperty(kKitPropertyType), kWotCeiling);
    EXPECT_EQ(ceiling->GetMotionType(), KitMotionType::Fixed);
    ceiling->RemoveReference();
    ground->RemoveReference();
}

TEST(KitPose, ReordersRotationsAtTheKitBoundary)
{
    Quaternion q;
    // Four different values, so a component that ends up in the wrong place shows. The conversion
    // only moves them about, which allows exact comparison.
    q.w = 0.1f;
    q.x = 0.2f;
    q.y = 0.3f;
    q.z = 0.4f;
    const auto kit = KitPose::ToKit(q);
    EXPECT_EQ(kit.x, 0.2f);
    EXPECT_EQ(kit.w, 0.1f);
    const Quaternion back = KitPose::FromKit(kit);
    EXPECT_EQ(back.w, 0.1f);
    EXPECT_EQ(back.z, 0.4f);
}
