// The box and radius of an entity description's visual parts, over descriptions, visuals and
// meshes built in code.
#include "engine/client/entity/component/model/EntityDescVisualBounds.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/entity/component/model/EntityDescVisual.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/objdesc/VisualDesc.h"

namespace {

constexpr DID kVisual = 0x1F000060; // data type 43
constexpr DID kEmptyVisual = 0x1F000061;
constexpr DID kDesc = 0x47000060; // data type 57
constexpr DID kChildDesc = 0x47000061;
constexpr DID kNoModelDesc = 0x47000062;
constexpr DID kEmptyDesc = 0x47000063;
// No object is ever adopted under this DID, nor under kMissingSetup, so looking them up fails.
constexpr DID kNotLoaded = 0x470000FF;
constexpr DID kSetup = 0x04000030;
constexpr DID kSetupDid = kSetup;
constexpr DID kMissingSetup = 0x04000031;
constexpr DID kBox = 0x0D000010;   // (0,0,0)-(2,4,6)
constexpr DID kPoint = 0x0D000011; // the single point (1,1,1)
// Reaches past kBox at the low end of x and the high end of z only, so a union of the two has to
// take sides from both.
constexpr DID kFar = 0x0D000012;   // (-3,1,1)-(1,2,9)

// Runs on a database cache of its own over an in-memory store, with one setup and three meshes
// ready. Each test adds the visuals and descriptions it needs.
class VisualBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry and the cache come first: the type registrations and every Adopt() after
        // them rely on a database being there.
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterMeshTypes());
        ASSERT_TRUE(RegisterVisualDescType());
        ASSERT_TRUE(RegisterEntityDescType());
        ASSERT_TRUE(RegisterSkeletonDescType());
        AddSetup(kSetupDid);
        AddMesh(kBox, {0, 0, 0}, {2, 4, 6});
        AddMesh(kPoint, {1, 1, 1}, {1, 1, 1});
        AddMesh(kFar, {-3, 1, 1}, {1, 2, 9});
    }
    // Works from the inside out: the test's own references go first, then what the cache holds,
    // then its type caches, and last the cache itself. The store is a member, so it is still there
    // while the cache shuts down.
    void TearDown() override
    {
        for (DBObject* object : held)
            object->Release();
        held.clear();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    void AddSetup(DID did)
    {
        animkit::Skeleton skeleton;
        skeleton.bones.push_back({"root", false});
        skeleton.parentIndices.push_back(-1);
        skeleton.referencePose.push_back(animkit::QsTransform());
        auto* setup = new SkeletonDesc();
        setup->SetSkeleton(&skeleton);
        Adopt(did, setup);
    }
    // The type must be registered by now, or there is no cache to adopt into. Fatal assertions are
    // not possible in a function that returns a value, so a missing cache is recorded and skipped.
    template <class T> T* Adopt(DID did, T* object)
    {
        object->SetDID(did);
        DBTypeCache* typeCache = GetTypeCacheOf(object->GetDataType());
        EXPECT_NE(nullptr, typeCache);
        if (typeCache != nullptr) {
            EXPECT_TRUE(typeCache->Adopt(object));
        }
        held.push_back(object);
        return object;
    }
    void AddMesh(DID did, Vec3 lo, Vec3 hi)
    {
        auto* mesh = new RenderMesh();
        MeshVertexBuffer* vb = nullptr;
        MeshIndexBuffer* ib = nullptr;
        ASSERT_TRUE(mesh->AddIndexedBatch(0, nullptr, 4, -1, 3, vertexflags::kPosition | vertexflags::kNormal, 0, 0, 0,
                                          -1, 3, 0, 0, &vb, &ib));
        // Two distinct corners are enough to span the box. For kPoint lo equals hi, so all three
        // vertices fall on one point.
        const Vec3 corners[3] = {lo, hi, lo};
        for (std::uint32_t i = 0; i < 3; ++i) {
            std::memcpy(vb->data.data() + std::size_t{i} * vb->format.stride, &corners[i], 12);
            ib->indices[i] = static_cast<std::uint16_t>(i);
        }
        vb->boundsMin = lo;
        vb->boundsMax = hi;
        ib->Unlock();
        ASSERT_TRUE(mesh->OnLoad());
        Adopt(did, mesh);
    }
    // Hangs one part for each mesh under a top part with id 3 that carries the setup. With an
    // empty list only the top part remains, which gives a visual without any mesh.
    void AddVisual(DID did, std::initializer_list<DID> meshes)
    {
        auto* visual = new VisualDesc();
        VisualPart top;
        top.id = 3;
        top.model = kSetup;
        visual->AddPart(top);
        std::uint32_t id = 4;
        for (DID mesh : meshes) {
            VisualPart part;
            // Ids count up from 4, clear of the top part's 3. The kind below is read from the
            // stored id, so the first mesh has id 4 and kind 4, the second 5 and 5.
            part.id = id++;
            part.parentId = 3;
            part.kind = part.id;
            part.model = mesh;
            visual->AddPart(part);
        }
        Adopt(did, visual);
    }
    // The base may be a visual or another description; the parent test passes kDesc here.
    void AddDesc(DID did, std::uint32_t type, DID base) { Adopt(did, new EntityDesc(type, base)); }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    std::vector<DBObject*> held;
};

// Compares exactly, with no tolerance. That suits these tests because their coordinates are small
// whole numbers or limits passed through unchanged, and a NaN on either side gives false.
bool Same(const BoundingBox& box, Vec3 lo, Vec3 hi)
{
    return box.min.x == lo.x && box.min.y == lo.y && box.min.z == lo.z && box.max.x == hi.x && box.max.y == hi.y &&
           box.max.z == hi.z;
}

TEST_F(VisualBounds, oneBoxPartGivesThatBoxAndHalfItsLongestSide)
{
    AddVisual(kVisual, {kBox});
    AddDesc(kDesc, 7, kVisual);
    BoundingBox box;
    ASSERT_TRUE(GetEntityDescVisualBox(kDesc, box));
    EXPECT_TRUE(Same(box, {0, 0, 0}, {2, 4, 6}));
    // Starts at a value no radius can have, so a call that returns true without writing would
    // show. The sides are 2, 4 and 6, and 6 / 2 = 3.
    float radius = -1.0f;
    ASSERT_TRUE(GetEntityDescVisualRadius(kDesc, radius));
    EXPECT_EQ(3.0f, radius);
}

// A box whose corners coincide still counts as valid: the call succeeds with 0, unlike the empty
// box, for which it fails.
TEST_F(VisualBounds, aSinglePointIsAValidBoxOfRadiusZero)
{
    AddVisual(kVisual, {kPoint});
    AddDesc(kDesc, 7, kVisual);
    float radius = -1.0f;
    ASSERT_TRUE(GetEntityDescVisualRadius(kDesc, radius));
    EXPECT_EQ(0.0f, radius);
}

TEST_F(VisualBounds, severalPartsGiveTheSmallestEnclosingBoxInAnyOrderAndAParentDescriptionNamesTheModel)
{
    AddVisual(kVisual, {kBox, kPoint, kFar});
    // Despite its name, kEmptyVisual holds two meshes in this test. It leaves out kPoint, which
    // lies inside kBox, and reverses the order, so the union must not change.
    AddVisual(kEmptyVisual, {kFar, kBox});
    AddDesc(kDesc, 7, kVisual);
    AddDesc(kChildDesc, 7, kDesc);
    AddDesc(kEmptyDesc, 7, kEmptyVisual);
    for (DID id : {kDesc, kChildDesc, kEmptyDesc}) {
        BoundingBox box;
        ASSERT_TRUE(GetEntityDescVisualBox(id, box)) << std::hex << id;
        // Of kBox (0,0,0)-(2,4,6) and kFar (-3,1,1)-(1,2,9), the smaller lows are (-3,0,0) and the
        // larger highs (2,4,9).
        EXPECT_TRUE(Same(box, {-3, 0, 0}, {2, 4, 9})) << std::hex << id;
    }
}

TEST_F(VisualBounds, aDescriptionWithoutPartsLeavesTheEmptyBoxAndAnUnloadedOneLeavesTheCallersValues)
{
    AddVisual(kEmptyVisual, {});
    AddDesc(kEmptyDesc, 7, kEmptyVisual);
    AddDesc(kNoModelDesc, 3, kEmptyVisual); // not a model description
    constexpr float kMax = std::numeric_limits<float>::max();
    for (DID id : {kEmptyDesc, kNoModelDesc}) {
        // Filled with a valid box beforehand, to show that a loaded description without parts
        // overwrites it with the inverted empty box even though the call returns false.
        BoundingBox box({1, 1, 1}, {2, 2, 2});
        EXPECT_FALSE(GetEntityDescVisualBox(id, box));
        EXPECT_TRUE(Same(box, {kMax, kMax, kMax}, {-kMax, -kMax, -kMax})) << std::hex << id;
    }
    BoundingBox box({1, 1, 1}, {2, 2, 2});
    EXPECT_FALSE(GetEntityDescVisualBox(kNotLoaded, box));
    EXPECT_TRUE(Same(box, {1, 1, 1}, {2, 2, 2}));
    // The radius differs from the box: it keeps the caller's value in both failures, the
    // description that is not loaded and the one without parts.
    float radius = 7.5f;
    EXPECT_FALSE(GetEntityDescVisualRadius(kNotLoaded, radius));
    EXPECT_FALSE(GetEntityDescVisualRadius(kEmptyDesc, radius));
    EXPECT_EQ(7.5f, radius);
}

// The kBox mesh itself does load, so the failure comes from the top part's setup, on which the
// whole model depends.
TEST_F(VisualBounds, aModelWhoseSetupDoesNotLoadHasNoParts)
{
    auto* visual = new VisualDesc();
    VisualPart top;
    top.id = 3;
    top.model = kMissingSetup;
    visual->AddPart(top);
    VisualPart part;
    part.id = 4;
    part.parentId = 3;
    part.kind = 4;
    part.model = kBox;
    visual->AddPart(part);
    Adopt(kVisual, visual);
    AddDesc(kDesc, 7, kVisual);
    BoundingBox box;
    EXPECT_FALSE(GetEntityDescVisualBox(kDesc, box));
    EXPECT_FALSE(box.IsValid());
}

TEST_F(VisualBounds, aMeshThatDoesNotLoadIsLeftOutOfTheBox)
{
    // The second DID has no mesh behind it. The part is dropped and the rest is still measured, so
    // one bad mesh does not fail the call.
    AddVisual(kVisual, {kBox, 0x0D0000FE});
    AddDesc(kDesc, 7, kVisual);
    EntityDesc* desc = GetDBObjectAs<EntityDesc>(kDesc);
    ASSERT_NE(nullptr, desc);
    const EntityDescVisual visual(*desc);
    // Gives back the reference from the lookup. The fixture still holds the description, so it
    // stays alive while visual is used below.
    desc->Release();
    EXPECT_EQ(kVisual, visual.ModelID());
    VisualPartList parts;
    visual.CollectMeshes(parts);
    EXPECT_EQ(1u, parts.Parts().size());
    BoundingBox box;
    EXPECT_TRUE(GetEntityDescVisualBox(kDesc, box));
    EXPECT_TRUE(Same(box, {0, 0, 0}, {2, 4, 6}));
}

TEST(VisualBoxMerge, aNanBoundNeverReachesTheUnionAndLeavesItsSideEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BoundingBox box;
    box.Reset();
    // Comparisons with NaN are false, so min x keeps its empty value while the other five sides
    // are taken over.
    MergeVisualBox(BoundingBox({nan, 0, 0}, {1, 1, 1}), box);
    EXPECT_FALSE(std::isnan(box.min.x));
    EXPECT_EQ(std::numeric_limits<float>::max(), box.min.x);
    EXPECT_FALSE(box.IsValid()) << "min x stayed at its empty value";
    // Now the low x of -1 is accepted and the NaN high x is passed over, leaving the 1 from the
    // first merge. Highs y and z grow from 1 to 2.
    MergeVisualBox(BoundingBox({-1, 0, 0}, {nan, 2, 2}), box);
    EXPECT_TRUE(Same(box, {-1, 0, 0}, {1, 2, 2}));
    EXPECT_TRUE(box.IsValid());
    const float inf = std::numeric_limits<float>::infinity();
    MergeVisualBox(BoundingBox({0, 0, 0}, {inf, 0, 0}), box);
    EXPECT_FALSE(box.IsValid()) << "an infinite bound makes the union invalid";
}

} // namespace
