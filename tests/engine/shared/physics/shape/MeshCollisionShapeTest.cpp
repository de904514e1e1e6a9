/*
 * Tests how a collision shape is chosen for triangle geometry: a tree over stored code, a tree
 * over freshly built code, the plain mesh, or nothing. An owner pairs the geometry with optional
 * stored tree code and remembers the scales for which that code was cleaned. Each test prepares an
 * owner, asks for a shape, and checks its type, its tree code and where rays hit it. The last test
 * reaches the same path through a mesh description and the globally installed loader.
 */
#include "engine/shared/physics/shape/MeshCollisionShape.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"

namespace kit = platform::physkit;

// A 4 x 4 square at z = 0 made of two triangles.
class MeshSquareSource final : public CollisionTriangleSource {
public:
    std::vector<float> positions{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};

    // The part points into the vectors and copies nothing, so the source must outlive its use and
    // the vectors must not be resized meanwhile. Twelve floats give 4 vertices, six indices give 2
    // triangles.
    std::vector<kit::KitMeshPart> DescribeTriangles() const override
    {
        kit::KitMeshPart part;
        part.vertexBase = reinterpret_cast<const std::uint8_t*>(positions.data());
        part.vertexCount = static_cast<std::uint32_t>(positions.size() / 3);
        part.indices = indices.data();
        part.triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
        return {part};
    }
};

// The default owner has geometry but no stored code; tests that need the code call StoreBuiltCode
// first.
struct MeshCollisionShapeTest : ::testing::Test {
    std::shared_ptr<MeshSquareSource> source = std::make_shared<MeshSquareSource>();
    MeshCollisionOwner owner;

    MeshCollisionShapeTest() { owner.mesh = source; }

    // Code built from the square, stored with the owner as if read with the geometry.
    void StoreBuiltCode()
    {
        kit::KitShape* mesh = kit::KitShape::CreateMesh(source->DescribeTriangles(), 0.05f, nullptr);
        kit::KitTreeCode* code = kit::BuildMeshTreeCode(*mesh);
        owner.storedCode.Set(code);
        // The owner's holder keeps the code alive after this; the mesh was needed just to build
        // it.
        code->RemoveReference();
        mesh->RemoveReference();
    }
};

namespace {

bool HitsSquareAt(const kit::KitShape& shape, float x, float y)
{
    kit::KitRayHit hit;
    // The hit must also lie on the plane z = 0, so a hit on something at another height does not
    // count.
    return kit::RayCastShape(shape, kit::KitTransform{}, kit::KitVector{x, y, 5}, kit::KitVector{x, y, -5}, hit) &&
           std::abs(hit.point.z) < 1e-4f;
}

} // namespace

TEST_F(MeshCollisionShapeTest, ScaleWithinToleranceIsTheIdentityAndOthersScaleTheSharedCode)
{
    StoreBuiltCode();
    struct Case {
        float scale;
        // A scale of 1.0001 snaps to exactly 1, while 1.001 is already far enough away to be kept.
        float expected;
    } cases[] = {{1.0001f, 1.0f}, {1.001f, 1.001f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        kit::KitShape* tree = BuildMeshCollisionShape(&owner, c.scale, true, false);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->GetType(), kit::KitShapeType::MeshTree);
        EXPECT_EQ(tree->GetTreeScale().x, c.expected) << c.scale;
        // The same code object serves each scale; the scale lives in the tree shape, not in the
        // code.
        EXPECT_EQ(tree->GetTreeCode(), owner.storedCode.Get());
        // Probes just inside the scaled edge: at scale 2 that is x = 7.8 on a square reaching to
        // 8.
        EXPECT_TRUE(HitsSquareAt(*tree, 3.9f * c.expected, 0.5f));
        tree->RemoveReference();
    }
}

TEST_F(MeshCollisionShapeTest, StoredCodeIsCleanedOncePerScaleAndBuiltCodeNeverRemembered)
{
    StoreBuiltCode();
    for (int i = 0; i < 2; ++i) {
        kit::KitShape* tree = BuildMeshCollisionShape(&owner, 1.5f, true, true);
        ASSERT_NE(tree, nullptr);
        tree->RemoveReference();
    }
    // Two builds at the same scale leave a single entry, keyed by the bit pattern of the float.
    EXPECT_EQ(owner.cleanedScales.size(), 1u);
    EXPECT_TRUE(owner.cleanedScales.contains(std::bit_cast<std::uint32_t>(1.5f)));

    // Without stored code the tree is built for this call, and neither the code nor the scale is
    // written back to the owner.
    MeshCollisionOwner fresh;
    fresh.mesh = source;
    kit::KitShape* built = BuildMeshCollisionShape(&fresh, 1.5f, true, true);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetType(), kit::KitShapeType::MeshTree);
    EXPECT_TRUE(fresh.cleanedScales.empty());
    EXPECT_EQ(fresh.storedCode.Get(), nullptr);
    built->RemoveReference();
}

TEST_F(MeshCollisionShapeTest, WithoutStoredCodeOrLeaveToBuildThePlainMeshIsReturned)
{
    // The last argument is the leave to build code. It is false here and nothing is stored, so the
    // plain mesh comes back.
    kit::KitShape* plain = BuildMeshCollisionShape(&owner, 1.0f, true, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetType(), kit::KitShapeType::Mesh);
    EXPECT_TRUE(HitsSquareAt(*plain, 1, 3));
    plain->RemoveReference();

    // The third argument asks for a tree at all; when it is false, the leave to build has no
    // effect.
    kit::KitShape* noTree = BuildMeshCollisionShape(&owner, 1.0f, false, true);
    EXPECT_EQ(noTree->GetType(), kit::KitShapeType::Mesh);
    noTree->RemoveReference();

    // No owner, or an owner without geometry, gives null instead of a plain mesh.
    EXPECT_EQ(BuildMeshCollisionShape(nullptr, 1.0f, true, true), nullptr);
    MeshCollisionOwner empty;
    EXPECT_EQ(BuildMeshCollisionShape(&empty, 1.0f, true, true), nullptr);
}

TEST_F(MeshCollisionShapeTest, GeometryIndexingBeyondItsVerticesGivesNoShape)
{
    // The four vertices have indices 0 to 3, so 4 is the first one out of range.
    source->indices[5] = 4;
    EXPECT_EQ(BuildMeshCollisionShape(&owner, 1.0f, true, true), nullptr);
}

TEST_F(MeshCollisionShapeTest, StoredCodeReadBackThroughTheArchiveBuildsTheTree)
{
    StoreBuiltCode();
    MemoryArchive out;
    out.InitForWrite();
    owner.storedCode.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    MeshCollisionOwner reader;
    reader.mesh = source;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.storedCode.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // Building is not allowed here, so a tree can come only from the code just read back.
    kit::KitShape* tree = BuildMeshCollisionShape(&reader, 1.0f, true, false);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetType(), kit::KitShapeType::MeshTree);
    EXPECT_EQ(tree->GetTreeCode(), reader.storedCode.Get());
    EXPECT_TRUE(HitsSquareAt(*tree, 1, 3));
    tree->RemoveReference();
}

TEST_F(MeshCollisionShapeTest, StoredCodeThatDoesNotFitIsRebuiltFromTheMesh)
{
    auto* foreign = new kit::KitTreeCode();
    // Bytes that do not form a tree for this square, so the stored code has to be turned down.
    foreign->bytes = {'Q', 'B', 'V', 'H', 9, 9};
    owner.storedCode.Set(foreign);
    foreign->RemoveReference();

    kit::KitShape* rebuilt = BuildMeshCollisionShape(&owner, 1.0f, true, true);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetType(), kit::KitShapeType::MeshTree);
    EXPECT_NE(rebuilt->GetTreeCode(), foreign);
    EXPECT_TRUE(HitsSquareAt(*rebuilt, 1, 3));
    // Cleaning is recorded for stored code that was used, and this code was not.
    EXPECT_TRUE(owner.cleanedScales.empty());
    rebuilt->RemoveReference();

    // The unfit code is still refused, but without leave to build the result drops to the plain
    // mesh.
    kit::KitShape* plain = BuildMeshCollisionShape(&owner, 1.0f, true, false);
    EXPECT_EQ(plain->GetType(), kit::KitShapeType::Mesh);
    plain->RemoveReference();
}

TEST_F(MeshCollisionShapeTest, MeshDescriptionBuildsTheTreeThroughTheLoadedMesh)
{
    struct Loader final : CollisionMeshLoader {
        std::shared_ptr<CollisionMeshData> mesh;
        std::shared_ptr<CollisionMeshData> LoadCollisionMesh(std::uint32_t dataId) override
        {
            // Answers a single id, so a description that passed on a different one would get no
            // mesh.
            return dataId == 77 ? mesh : nullptr;
        }
    } loader;
    loader.mesh = std::make_shared<OwnedCollisionMesh>(77, source);
    SetCollisionMeshLoader(&loader);
    auto* description = new MeshShapeDescription();
    description->LoadMesh(77);
    kit::KitShape* unit = description->BuildShape(Vec3{1, 1, 1});
    kit::KitShape* doubled = description->BuildShape(Vec3{2, 2, 2});
    // Cleared before the assertions, which leave the function on failure and would otherwise keep
    // the global pointer on a destroyed local loader.
    SetCollisionMeshLoader(nullptr);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(unit->GetType(), kit::KitShapeType::MeshTree);
    // At scale 2 the square reaches to 8 and covers x = 7.5; the unit one ends at 4.
    EXPECT_TRUE(HitsSquareAt(*doubled, 7.5f, 0.5f));
    EXPECT_FALSE(HitsSquareAt(*unit, 7.5f, 0.5f));
    unit->RemoveReference();
    doubled->RemoveReference();
    description->Release();
}
