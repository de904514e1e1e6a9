// The program's shape resolver: an entity's shape comes from its model's physics data, a data id
// names such an object directly, and whatever lacks shapes leaves the source empty.
#include <gtest/gtest.h>

#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/DescriptionShapeResolver.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

namespace {

// {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0F31}: a model component standing in for the client's.
class ShapeResolverModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    // GetClassID hands out the address of this constant, so it needs static storage.
    static constexpr GUID kClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0F31ull);
};

// SetUp stores a description with one capsule under the first id and one without any shapes under
// the second.
constexpr DID kCapsuleData = 0x04000061;
constexpr DID kEmptyData = 0x04000062;

// Gives each test a physics world, the two stored descriptions and an entity that has no model
// yet. The tests attach the model themselves, because its absence is one of the cases.
class DescriptionShapeResolverTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The type has to be registered so that the stored bytes can be read back as a
        // SkeletonDesc when a model or the resolver loads them by id.
        ASSERT_TRUE(RegisterSkeletonDescType());
        // Installs a resolver for the whole process, apart from the member named resolver that
        // some tests call directly. TearDown has to undo this.
        InstallDescriptionShapeResolver();
        auto* capsule = new SkeletonDesc();
        capsule->SetDID(kCapsuleData);
        capsule->sizePairs.push_back({Vec3(0.0f, 0.0f, 0.0f), 1.0f, 0.5f}); // z 0 to 1, radius 0.5
        world.container.world.properties.store.Put(kCapsuleData, dbtest::WriteObject(*capsule, 38));
        // The store holds the serialized bytes, so the object itself is no longer needed.
        capsule->Release();
        auto* empty = new SkeletonDesc();
        empty->SetDID(kEmptyData);
        world.container.world.properties.store.Put(kEmptyData, dbtest::WriteObject(*empty, 38));
        empty->Release();
        entity = world.Make(0x0200000000000061ull);
    }
    void TearDown() override
    {
        SkeletonDesc::SetResourceBuilder(nullptr);
        // Names the world's own resolver again. The world is a member of the fixture and therefore
        // still alive during TearDown.
        SetShapeSourceResolver(&world.resolver);
    }
    // Attaches a new model and loads its physics data. Release drops the reference from new, which
    // leaves the entity as the owner, so the returned pointer is borrowed. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    ShapeResolverModel* AttachModel(DID physicsData)
    {
        auto* model = new ShapeResolverModel();
        EXPECT_TRUE(entity->AttachComponent(model));
        model->Release();
        // Starts as a failure, so a load that never wrote the result would be noticed.
        HRESULT result = E_FAIL;
        model->LoadPhysicsData(result, physicsData);
        EXPECT_EQ(S_OK, result);
        return model;
    }
    physicstest::PhysicsTestWorld world;
    DescriptionShapeResolver resolver;
    WorldEntity* entity = nullptr;
};

TEST(DescriptionShapeRecord, takesTheMeshIdAndEveryCapsuleSphereAndBoxOfThePhysicsData)
{
    SkeletonDesc data;
    data.dependencyDID = 0x0D000007;
    data.sizePairs.push_back({Vec3(1.0f, 2.0f, 3.0f), 4.0f, 0.5f});
    data.sizes.push_back({Vec3(-1.0f, 0.0f, 1.0f), 2.0f});
    SkeletonTransform box;
    box.translation = Vec3(0.5f, 1.0f, 1.5f); // half extents
    box.scale = Vec3(0.0f, 0.0f, 3.0f);       // the frame's translation
    box.rotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    data.frames.push_back(box);
    // Each list turns into its own kind of shape: sizePairs into capsules, sizes into spheres and
    // frames into boxes.
    const CollisionShapeRecord record = CollisionShapesOf(data);
    EXPECT_EQ(0x0D000007u, record.meshDataId);
    ASSERT_EQ(1u, record.capsules.size());
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), record.capsules[0].base);
    EXPECT_EQ(4.0f, record.capsules[0].height);
    EXPECT_EQ(0.5f, record.capsules[0].radius);
    ASSERT_EQ(1u, record.spheres.size());
    EXPECT_EQ(Vec3(-1.0f, 0.0f, 1.0f), record.spheres[0].centre);
    EXPECT_EQ(2.0f, record.spheres[0].radius);
    ASSERT_EQ(1u, record.boxes.size());
    EXPECT_EQ(Vec3(0.5f, 1.0f, 1.5f), record.boxes[0].halfExtents);
    EXPECT_EQ(Vec3(0.0f, 0.0f, 3.0f), record.boxes[0].translation);
}

TEST_F(DescriptionShapeResolverTest, anEntityWithoutAModelOrShapesInItsPhysicsDataGetsNoSource)
{
    EXPECT_FALSE(resolver.GetDescriptionShapeSource(nullptr));
    EXPECT_FALSE(resolver.GetDescriptionShapeSource(entity)) << "no model component";
    // From here on the entity has a model, so the same call must now come back empty for another
    // reason.
    AttachModel(kEmptyData);
    EXPECT_FALSE(resolver.GetDescriptionShapeSource(entity)) << "physics data without shapes";
    EXPECT_FALSE(resolver.GetDataShapeSource(InvalidDID));
    EXPECT_FALSE(resolver.GetDataShapeSource(0x04000099)) << "nothing stored under the id";
    EXPECT_FALSE(resolver.GetDataShapeSource(kEmptyData));
}

TEST_F(DescriptionShapeResolverTest, theModelsCapsuleBecomesTheEntitysShapeAtItsScale)
{
    AttachModel(kCapsuleData);
    InterfaceHolder<ShapeSource> source = resolver.GetDescriptionShapeSource(entity);
    ASSERT_TRUE(source);
    // Only z is scaled, which shows what drives the radius: height 1 and radius 0.5 become 2 and
    // 1, so z runs from -1 to 3. A radius scaled by x would start at -0.5.
    KitShape* shape = source->MakeShape(Vec3(1.0f, 1.0f, 2.0f));
    ASSERT_NE(nullptr, shape);
    Vec3 lo, hi;
    shape->GetLocalBounds(lo, hi);
    EXPECT_NEAR(-1.0f, lo.z, 0.06f) << "radius 0.5 times the scale's z below the base";
    EXPECT_NEAR(3.0f, hi.z, 0.06f) << "the top (2) and the radius (1) above";
    // MakeShape gives the caller a reference of its own, while the source is released by its
    // holder.
    shape->Release();

    InterfaceHolder<ShapeSource> named = resolver.GetDataShapeSource(kCapsuleData);
    ASSERT_TRUE(named);
    KitShape* again = named->MakeShape(Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_NE(nullptr, again);
    // EXPECT lets the test go on after a null shape, so the release needs its own check.
    if (again != nullptr) again->Release();
}

TEST_F(DescriptionShapeResolverTest, theInstalledResolverGivesThePhysicsComponentItsShape)
{
    AttachModel(kCapsuleData);
    auto* physics = dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics));
    ASSERT_NE(nullptr, physics);
    // Nothing here asks for a shape explicitly: the component got it through the resolver
    // installed in SetUp.
    ASSERT_NE(nullptr, physics->GetShape());
    // With this flag clear, the shape is the one made from the model's data and not a placeholder.
    EXPECT_EQ(0u, physics->GetFlags() & PhysicsComponent::kFlagPlaceholder);
}

} // namespace
