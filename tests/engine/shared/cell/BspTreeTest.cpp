#include "engine/shared/cell/BspTree.h"

#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

HRESULT ReadBsp(BspTree& tree, const Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    tree.Serialize(reader);
    return reader.GetError();
}

Bytes WriteBsp(BspTree& tree, HRESULT* error = nullptr)
{
    MemoryArchive writer;
    writer.InitForWrite();
    tree.Serialize(writer);
    if (error != nullptr) *error = writer.GetError();
    const BufferSlice slice = writer.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Kind 0: the plane x = 0 with an empty leaf in front and a solid leaf behind.
const char* kSplitTree = "4e 2d 50 42"                                   // BP-N
                         "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00" // plane (1,0,0), d 0
                         "46 41 45 4c"                                     // LEAF
                         "00"                                              //   not solid
                         "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00" //   plane
                         "00 00 00 40 00 00 00 00 00 00 00 00 00 00 00 40" //   bounds (2,0,0) r 2
                         "46 41 45 4c"                                     // LEAF
                         "01"                                              //   solid
                         "00 00 80 bf 00 00 00 00 00 00 00 00 00 00 00 00" //   plane (-1,0,0)
                         "00 00 00 c0 00 00 00 00 00 00 00 00 00 00 00 40" //   bounds (-2,0,0) r 2
                         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 40"; // bounds (0,0,0) r 4

std::unique_ptr<BspNode> Leaf(bool solid, const BoundingSphere& bounds = BoundingSphere(Vec3(), 100.0f))
{
    auto leaf = std::make_unique<BspLeaf>();
    leaf->tag = kBspTagLeaf;
    leaf->solid = solid;
    leaf->bounds = bounds;
    return leaf;
}

std::unique_ptr<BspNode> BspNodeOf(const Plane& plane, std::unique_ptr<BspNode> positive,
                                   std::unique_ptr<BspNode> negative)
{
    auto node = std::make_unique<BspNode>();
    node->plane = plane;
    node->bounds = BoundingSphere(Vec3(), 100.0f);
    node->tag = positive && negative ? kBspTagBoth : positive ? kBspTagPositive : kBspTagNegative;
    node->positive = std::move(positive);
    node->negative = std::move(negative);
    return node;
}

const Plane kPlaneX0(Vec3(1, 0, 0), 0.0f);

} // namespace

TEST(BspTree, shouldReadAndWriteTheStoredFormOfKindZero)
{
    BspTree tree(0);
    ASSERT_EQ(ReadBsp(tree, HexBytes(kSplitTree)), S_OK);
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->tag, kBspTagBoth);
    EXPECT_EQ(tree.root->bounds.radius, 4.0f);
    ASSERT_NE(tree.root->negative, nullptr);
    EXPECT_TRUE(tree.root->negative->IsSolid());
    EXPECT_EQ(tree.root->negative->bounds.centre.x, -2.0f);
    EXPECT_FALSE(tree.root->positive->IsSolid());

    EXPECT_FALSE(tree.root->PointIsSolid(Vec3(1, 0, 0)));
    EXPECT_TRUE(tree.root->PointIsSolid(Vec3(-1, 0, 0)));
    EXPECT_FALSE(tree.root->PointIsSolid(Vec3(0, 0, 0))); // on the plane goes positive

    EXPECT_BYTES_EQ(HexBytes(kSplitTree), WriteBsp(tree));
}

TEST(BspTree, leafTagsInTreesOfKindOneShouldMakePlainNodesThatStoreAPlane)
{
    BspTree tree(1);
    ASSERT_EQ(ReadBsp(tree, HexBytes("4c 46 50 42 00 00 00 00 00 00 80 3f 00 00 00 00 00 00 80 bf")), S_OK);
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(dynamic_cast<BspLeaf*>(tree.root.get()), nullptr);
    EXPECT_EQ(tree.root->plane.normal.y, 1.0f);
    EXPECT_EQ(tree.root->plane.d, -1.0f);
    EXPECT_EQ(tree.root->positive, nullptr);

    // The same tag in a tree of kind 2 is a leaf that stores nothing.
    BspTree other(2);
    ASSERT_EQ(ReadBsp(other, HexBytes("4c 46 50 42")), S_OK);
    EXPECT_NE(dynamic_cast<BspLeaf*>(other.root.get()), nullptr);
}

TEST(BspTree, malformedStoredFormsShouldFailAndKeepNoTree)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes truncated = HexBytes(kSplitTree);
    truncated.resize(truncated.size() - 3);
    Bytes badSolidByte = HexBytes(kSplitTree);
    badSolidByte[4 + 16 + 4] = 2;
    // A chain of positive-only nodes deeper than any tree the reader accepts.
    Bytes tooDeep;
    for (int i = 0; i <= kMaxBspDepth + 1; ++i) {
        const Bytes node = HexBytes("2d 2d 50 42 00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00");
        tooDeep.insert(tooDeep.end(), node.begin(), node.end());
    }
    const Case cases[] = {{"empty", {}}, {"truncated", truncated}, {"bad solid byte", badSolidByte}, {"too deep", tooDeep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BspTree tree(c.name == std::string("too deep") ? 1 : 0);
        tree.root = Leaf(true);
        EXPECT_EQ(ReadBsp(tree, c.bytes), E_FAIL);
        EXPECT_EQ(tree.root, nullptr);
    }
}

TEST(BspTree, writingATreeWithAMissingNodeShouldFail)
{
    BspTree tree(0);
    tree.root = BspNodeOf(kPlaneX0, Leaf(false), Leaf(true));
    tree.root->negative.reset(); // the tag still promises a negative child
    HRESULT error = S_OK;
    WriteBsp(tree, &error);
    EXPECT_EQ(error, E_FAIL);
}

TEST(BspTree, segmentTests)
{
    // Plane x = 0: empty in front, solid behind.
    auto split = BspNodeOf(kPlaneX0, Leaf(false), Leaf(true));
    float fraction = -1.0f;
    Vec3 normal;

    // Starts inside the solid leaf.
    EXPECT_TRUE(split->negative->SegmentHitsSolid({Vec3(-1, 0, 0), Vec3(-2, 0, 0)}, fraction, normal));
    EXPECT_EQ(fraction, 0.0f);

    // Crosses from the empty side into the solid side halfway; the surface faces the start.
    EXPECT_TRUE(split->SegmentHitsSolid({Vec3(1, 0, 0), Vec3(-1, 0, 0)}, fraction, normal));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_EQ(normal, Vec3(1, 0, 0));

    // Leaves the solid side: the start is inside.
    EXPECT_TRUE(split->SegmentHitsSolid({Vec3(-1, 0, 0), Vec3(1, 0, 0)}, fraction, normal));
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(normal, Vec3(-1, 0, 0));

    // Wholly in front.
    EXPECT_FALSE(split->SegmentHitsSolid({Vec3(1, 0, 0), Vec3(2, 5, 0)}, fraction, normal));
    EXPECT_EQ(fraction, 1.0f);

    // Lying on the plane: the positive side is taken when it exists.
    auto solidFront = BspNodeOf(kPlaneX0, Leaf(true), Leaf(false));
    EXPECT_TRUE(solidFront->SegmentHitsSolid({Vec3(0, 0, 0), Vec3(0, 1, 0)}, fraction, normal));
    // ... and the negative side when only it exists.
    auto onlyBehind = BspNodeOf(kPlaneX0, nullptr, Leaf(true));
    EXPECT_TRUE(onlyBehind->SegmentHitsSolid({Vec3(0, 0, 0), Vec3(0, 1, 0)}, fraction, normal));

    // Wholly in front of a node without a positive child: nothing is met, even though the
    // segment's line would cross into the solid child beyond it.
    EXPECT_FALSE(onlyBehind->SegmentHitsSolid({Vec3(2, 0, 0), Vec3(1, 0, 0)}, fraction, normal));
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_FALSE(onlyBehind->SegmentHitsSolid({Vec3(0, 0, 0), Vec3(1, 0, 0)}, fraction, normal));
}

TEST(BspTree, sphereTests)
{
    // The positive leaf lies far from the sphere, so only the negative (solid) side can answer.
    auto split = BspNodeOf(kPlaneX0, Leaf(false, BoundingSphere(Vec3(50, 0, 0), 1.0f)), Leaf(true));
    const Plane none;
    EXPECT_TRUE(split->SphereHitsSolid(BoundingSphere(Vec3(0, 0, 0), 0.5f), none, true));
    // A radius below the tolerance goes to the positive side only.
    EXPECT_FALSE(split->SphereHitsSolid(BoundingSphere(Vec3(0, 0, 0), 0.0001f), none, true));
    // Outside the node's bounds nothing is tested.
    EXPECT_FALSE(split->SphereHitsSolid(BoundingSphere(Vec3(500, 0, 0), 1.0f), none, true));
    // Without solidOnly a leaf answers whether the sphere reaches behind its parent's plane.
    EXPECT_TRUE(split->SphereHitsSolid(BoundingSphere(Vec3(-3, 0, 0), 0.5f), none, false));
    EXPECT_FALSE(split->SphereHitsSolid(BoundingSphere(Vec3(50, 0, 0), 0.5f), none, false));
    EXPECT_TRUE(split->SphereHitsSolid(BoundingSphere(Vec3(50, 0, 0), 60.0f), none, false));
}

TEST(BspTree, classifySphereAndCollectPlanesFollowThePositiveChain)
{
    // x > 0 and y > 0 in front of both planes.
    auto chain = BspNodeOf(kPlaneX0, BspNodeOf(Plane(Vec3(0, 1, 0), 0.0f), nullptr, Leaf(true)), nullptr);
    EXPECT_EQ(chain->ClassifySphere(BoundingSphere(Vec3(5, 5, 0), 1.0f)), 2);
    EXPECT_EQ(chain->ClassifySphere(BoundingSphere(Vec3(-5, 5, 0), 1.0f)), 0);
    EXPECT_EQ(chain->ClassifySphere(BoundingSphere(Vec3(5, -5, 0), 1.0f)), 0);
    EXPECT_EQ(chain->ClassifySphere(BoundingSphere(Vec3(0.5f, 5, 0), 1.0f)), 1);
    EXPECT_EQ(chain->ClassifySphere(BoundingSphere(Vec3(5, 0.5f, 0), 1.0f)), 1);

    std::vector<Plane> planes;
    EXPECT_TRUE(chain->CollectPlanes(planes));
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[1].normal, Vec3(0, 1, 0));
}
