// Detect queries through real Bullet landblock worlds, their handlers and records.
#include "engine/shared/physics/query/PhysicsDetect.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"

using physicstest::PhysicsTestWorld;
using DetectKitShape = platform::physkit::KitShape;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;

namespace {

// Runs detect queries with a cube against landblock worlds and checks the result code, the hits
// handed to a handler and the landblocks searched. Load adds a grounded world and CubeAt builds a
// complete request, which a test then alters in one respect to reach a special case. The tests
// after these cover the archive and text forms of the results and the debug drawing. The drawing
// tests share the global g_drawn, which has to be cleared before a new count is taken.
class DetectWorld : public testing::Test {
protected:
    DetectWorld()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        // These are half extents, so the cube reaches 1 from its centre on every side. The
        // positions and depths in the tests below rest on this.
        cube = DetectKitShape::CreateBox(KitVector{1, 1, 1});
    }
    ~DetectWorld() override
    {
        worlds.clear();
        cube->RemoveReference();
        ServiceRegistry::ResetForTesting();
    }
    // A landblock whose ground's top is z = 0.
    PhysicsWorld& Load(int bx, int by)
    {
        // Every ground gets the same tag as its owner, which matters where hits are told apart by
        // owner.
        worlds.push_back(physicstest::MakeGroundedLandblock(bx, by, &tag));
        return *worlds.back();
    }
    // The unit cube standing at the position, every object type accepted.
    DetectRequest CubeAt(const Position& at)
    {
        DetectRequest request;
        request.SetShape(cube);
        request.SetPosition(at);
        ObjectFilter* filter = new AcceptAllFilter();
        request.SetFilter(filter);
        // The request keeps its own reference to the filter, so the one from new is given up here.
        filter->Release();
        return request;
    }
    // Keeps each hit in the order it arrives, repeats included, so tests can check both the order
    // of the worlds and hits that DetectHitList would drop.
    struct AllHits final : DetectHandler {
        void OnDetect(const DetectHit& hit) override { hits.push_back(hit); }
        std::vector<DetectHit> hits;
    };
    int tag = 0;
    DetectKitShape* cube = nullptr;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

struct PenetrationCase {
    float bottom; // of the cube, above the ground's top
    bool reported;
};

class DetectPenetration : public DetectWorld, public testing::WithParamInterface<PenetrationCase> {};

TEST_P(DetectPenetration, countsOnlyAtLeastTheThreshold)
{
    Load(10, 10);
    AllHits handler;
    const PenetrationCase c = GetParam();
    // The centre is 1 above the cube's bottom, hence 1 + c.bottom. With a bottom of -0.5 the
    // centre is at 0.5 and the expected depth is 0.5.
    EXPECT_EQ(kRaycastDone, DetectShape(CubeAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.0f + c.bottom)), &handler));
    ASSERT_EQ(c.reported ? 1u : 0u, handler.hits.size());
    if (!c.reported) return;
    EXPECT_NEAR(-c.bottom, handler.hits[0].depth, 1e-4f);
    EXPECT_NEAR(-c.bottom, handler.hits[0].vector.z, 1e-4f); // the ground pushes the cube up
    EXPECT_EQ(std::uint32_t{kWotLandscape}, handler.hits[0].object.type);
    EXPECT_EQ(10, handler.hits[0].location.blockX);
}

// Mere touching at 0 is no hit. The threshold lies between the depths 0.0001 and 0.0003, so the
// two cases around it fail if it moves far either way.
INSTANTIATE_TEST_SUITE_P(Depths, DetectPenetration,
                         testing::Values(PenetrationCase{0.5f, false}, PenetrationCase{0.0f, false},
                                         PenetrationCase{-0.0001f, false}, PenetrationCase{-0.0003f, true},
                                         PenetrationCase{-0.5f, true}));

TEST_F(DetectWorld, broadPhaseOnlyReportsAMereBoxOverlapWithoutDepth)
{
    Load(10, 10);
    // The cube's bottom is 0.05 above the ground, so the shapes do not touch. The broad phase
    // still pairs them, because its boxes reach a little beyond the shapes.
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.05f));
    AllHits precise;
    EXPECT_EQ(kRaycastDone, DetectShape(request, &precise));
    EXPECT_TRUE(precise.hits.empty());
    request.broadPhaseOnly = 1;
    AllHits broad;
    EXPECT_EQ(kRaycastDone, DetectShape(request, &broad));
    ASSERT_EQ(1u, broad.hits.size());
    EXPECT_FLOAT_EQ(0.0f, broad.hits[0].depth);
    EXPECT_EQ(Vec3(), broad.hits[0].vector);
}

TEST_F(DetectWorld, answersBadRequestNoWorldAndMissingWorlds)
{
    AllHits handler;
    // The cube reaches x = 160.5 and so crosses into block 11. That makes the same request serve
    // for the case of one missing world at the end.
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, 159.5f, 50, 0.5f));
    EXPECT_EQ(kRaycastNoWorld, DetectShape(request, &handler));
    EXPECT_EQ(kRaycastNoWorld, DetectShapeAcrossLandblocks(request, &handler));
    // No world is loaded yet either, so this also shows that a bad request is reported ahead of a
    // missing world.
    EXPECT_EQ(kRaycastBadRequest, DetectShape(request, nullptr));
    DetectRequest unfiltered = request;
    unfiltered.SetFilter(nullptr);
    EXPECT_EQ(kRaycastBadRequest, DetectShape(unfiltered, &handler));
    DetectRequest nowhere = request;
    nowhere.SetPosition(InvalidPosition);
    EXPECT_EQ(kRaycastBadRequest, DetectShapeAcrossLandblocks(nowhere, &handler));
    Load(10, 10);
    EXPECT_EQ(kRaycastSomeWorldsMissing, DetectShapeAcrossLandblocks(request, &handler));
    // The loaded world is still searched when its neighbour is missing. The count of 1 also shows
    // that the refused calls above reported nothing to the same handler.
    EXPECT_EQ(1u, handler.hits.size());
}

TEST_F(DetectWorld, aShapeOnALandblockEdgeIsTestedInBothWorldsLastFirst)
{
    Load(10, 10);
    Load(11, 10);
    AllHits handler;
    EXPECT_EQ(kRaycastDone,
              DetectShapeAcrossLandblocks(CubeAt(PhysicsTestWorld::Outdoor(10, 10, 159.5f, 50, 0.5f)), &handler));
    ASSERT_EQ(2u, handler.hits.size());
    EXPECT_EQ(11, handler.hits[0].location.blockX);
    EXPECT_EQ(10, handler.hits[1].location.blockX);
    // The centre is at z = 0.5, so the bottom is 0.5 below the ground's top in both worlds.
    EXPECT_NEAR(0.5f, handler.hits[0].depth, 1e-3f);

    // Both grounds share one owner here: a hit list keeps the first only.
    DetectHitList list;
    DetectShapeAcrossLandblocks(CubeAt(PhysicsTestWorld::Outdoor(10, 10, 159.5f, 50, 0.5f)), &list);
    ASSERT_EQ(1u, list.hits.Count());
    // Block 11 is tested first, so its hit is the one kept and the hit from block 10 counts as a
    // repeat.
    EXPECT_EQ(11, list.hits[0].location.blockX);
}

TEST_F(DetectWorld, theShapeIsMovedIntoTheWorldItIsTestedIn)
{
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, 150, 20, 3));
    KitTransform at;
    ASSERT_TRUE(request.ShapeTransformIn(PhysicsTestWorld::Outdoor(11, 10, 0, 0), at));
    // Block 11 starts 160 further along x, so 150 in block 10 becomes 150 - 160 = -10 there. The y
    // and z values do not change, as both blocks share the same row.
    EXPECT_FLOAT_EQ(-10.0f, at.position.x);
    EXPECT_FLOAT_EQ(20.0f, at.position.y);
    EXPECT_FLOAT_EQ(3.0f, at.position.z);
    Position otherInstance = PhysicsTestWorld::Outdoor(11, 10, 0, 0);
    otherInstance.instance = 7;
    // Another instance is a separate space, so there is no transform into it, even for a
    // neighbouring block.
    EXPECT_FALSE(request.ShapeTransformIn(otherInstance, at));
    // A shape its source already placed is only shifted between landblocks.
    request.placed = 1;
    ASSERT_TRUE(request.ShapeTransformIn(PhysicsTestWorld::Outdoor(10, 10, 0, 0), at));
    // The request's own offset of 150 is left out, since a placed shape already contains it and
    // would otherwise be moved twice.
    EXPECT_FLOAT_EQ(0.0f, at.position.x);
    ASSERT_TRUE(request.ShapeTransformIn(PhysicsTestWorld::Outdoor(11, 10, 0, 0), at));
    EXPECT_FLOAT_EQ(-160.0f, at.position.x);
    DetectRequest shapeless;
    shapeless.SetPosition(PhysicsTestWorld::Outdoor(10, 10, 150, 20, 3));
    EXPECT_FALSE(shapeless.ShapeTransformIn(PhysicsTestWorld::Outdoor(10, 10, 0, 0), at));
}

// One request: how many seconds before now it asks about, the cube's x in block 10, and how many
// landblocks it should search.
struct WideningCase {
    double age;
    float x;
    std::size_t blocks;
};

class DetectWidening : public DetectWorld, public testing::WithParamInterface<WideningCase> {};

// Now is passed as 0, so a time of -age lies that many seconds back. The box grows by 10 per
// second up to 20. At age 1, x = 148.5 reaches 148.5 + 1 + 10 = 159.5 and stays in one block,
// while 149.5 reaches 160.5 and needs two. At age 3, 138.5 + 1 + 20 gives 159.5 again; without the
// cap that case would need two blocks.
TEST_P(DetectWidening, anOlderMomentSearchesAWiderBoxUpToTwentyUnits)
{
    const WideningCase c = GetParam();
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, c.x, 80, 0));
    request.time = -c.age;
    std::vector<BlockOrigin> blocks;
    ASSERT_TRUE(request.DetectLandblocks(blocks, 0.0));
    EXPECT_EQ(c.blocks, blocks.size());
}

// The cube reaches x + 1; 3 s widen by 20 (not 30), 1 s by 10.
INSTANTIATE_TEST_SUITE_P(Ages, DetectWidening,
                         testing::Values(WideningCase{0.0, 158.5f, 1}, WideningCase{0.0, 159.5f, 2},
                                         WideningCase{1.0, 148.5f, 1}, WideningCase{1.0, 149.5f, 2},
                                         WideningCase{3.0, 138.5f, 1}, WideningCase{3.0, 139.5f, 2}));

TEST_F(DetectWorld, aNeighbourhoodOrInteriorRequestSearchesItsOwnLandblockOnly)
{
    // The cube crosses the edge at 160 along both x and y, so the plain request needs its own
    // block, one neighbour on each axis and the one across the corner.
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, 159.5f, 159.5f, 0));
    std::vector<BlockOrigin> blocks;
    ASSERT_TRUE(request.DetectLandblocks(blocks, 0.0));
    EXPECT_EQ(4u, blocks.size());
    request.neighbourhood = 1;
    // Emptied before each call so that the count belongs to that call alone.
    blocks.clear();
    ASSERT_TRUE(request.DetectLandblocks(blocks, 0.0));
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(10, blocks[0].location.blockX);
    DetectRequest inside = CubeAt(PhysicsTestWorld::Indoor(10, 10, 0x105, 159.5f, 159.5f, 0));
    // SetPosition sets this flag from the cell. The neighbourhood flag is not set here, so the
    // interior alone keeps the search to one block.
    EXPECT_EQ(1, inside.interior);
    blocks.clear();
    ASSERT_TRUE(inside.DetectLandblocks(blocks, 0.0));
    EXPECT_EQ(1u, blocks.size());
}

TEST_F(DetectWorld, theServiceDetectsAndNotifiesItsCode)
{
    Load(10, 10);
    RegisterPhysicsQueryService();
    PhysicsQueryService* service = GetPhysicsQueryService();
    ASSERT_NE(nullptr, service);
    RecordingQueryCompletion completion;
    DetectFlag flag;
    EXPECT_EQ(kRaycastDone,
              service->DetectAndNotify(CubeAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.5f)), &flag, &completion));
    EXPECT_EQ(kRaycastDone, completion.code);
    EXPECT_EQ(1, flag.detected);
    DetectFlag nothing;
    // The completion is notified on failure too, with the same code the call returns, so whoever
    // waits on it is not left without an answer.
    EXPECT_EQ(kRaycastNoWorld, service->DetectAndNotify(CubeAt(PhysicsTestWorld::Outdoor(20, 20, 50, 50, 0.5f)),
                                                        &nothing, &completion));
    EXPECT_EQ(kRaycastNoWorld, completion.code);
    EXPECT_EQ(0, nothing.detected);
    MemoryArchive out;
    out.InitForWrite();
    nothing.Serialize(out);
    // The flag's whole archive form is one byte, also when nothing was detected.
    EXPECT_EQ(1u, out.GetWrittenSlice().GetLength());
}

TEST(DetectHitList, roundTripsAndRefusesACountBeyondTheBytesLeft)
{
    DetectHitList list;
    DetectHit hit;
    hit.object = WorldObjectRef(nullptr, kWotLandscape, 0);
    hit.location = PhysicsTestWorld::Outdoor(10, 11, 0, 0);
    hit.depth = 0.25f;
    hit.vector = Vec3(0, 0, 0.25f);
    list.OnDetect(hit);
    MemoryArchive out;
    out.InitForWrite();
    list.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // A copy of the written bytes, so that the same data can be read once as it is and once with a
    // damaged count.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    DetectHitList copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(1u, copy.hits.Count());
    EXPECT_FLOAT_EQ(0.25f, copy.hits[0].depth);
    EXPECT_EQ(Vec3(0, 0, 0.25f), copy.hits[0].vector);
    EXPECT_EQ(11, copy.hits[0].location.blockY);

    // This byte is part of the hit count, which now claims far more hits than the remaining bytes
    // can hold.
    bytes[1] = 0xFF;
    MemoryArchive broken(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
    // The failed read leaves the hit from the earlier read in place.
    EXPECT_EQ(1u, copy.hits.Count());
}

TEST(DetectHit, describesObjectDepthVectorAndPlace)
{
    DetectHit hit;
    hit.object = WorldObjectRef(nullptr, kWotLandscape, 0);
    hit.depth = 0.5f;
    hit.vector = Vec3(0, 0, 0.5f);
    const RefString text = DescribeDetectHit(hit);
    // Only the start and the part from the depth on are compared, so the object's own text in
    // between may vary. The depth has five decimals, the vector three.
    EXPECT_EQ(0, std::strncmp(text.CStr(), "Obj ", 4));
    EXPECT_NE(nullptr, std::strstr(text.CStr(), "[d 0.50000 vec (0.000, 0.000, 0.500) pos "));
}

} // namespace

namespace {

TEST(DetectedEntityInfoList, keepsEachEntityOnceWithTheListedPropertiesItHas)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x40);
    // The entity gets property 7 only. The list asks for 7 twice and for 12, so one stored
    // property shows both that a repeated id adds nothing and that a property the entity lacks is
    // left out.
    world.properties.SetBits(entity, 7, 0x5);
    DetectedEntityInfoList list;
    list.AddPropertyID(7);
    list.AddPropertyID(7);
    list.AddPropertyID(12);
    DetectHit hit;
    hit.object = WorldObjectRef::FromEntity(entity);
    list.OnDetect(hit);
    // The second hit on the same entity must not add a second entry.
    list.OnDetect(hit);
    DetectHit landscape;
    landscape.object = WorldObjectRef(nullptr, kWotLandscape, 0);
    list.OnDetect(landscape); // no entity behind it
    ASSERT_EQ(1u, list.entities.Count());
    EXPECT_EQ(1u, list.entities[0].properties.Count());
    EXPECT_NE(nullptr, list.entities[0].properties.Find(7));

    MemoryArchive out;
    out.InitForWrite();
    list.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    DetectedEntityInfoList copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // The ids are kept as they were added, so the repeated 7 counts: 7, 7 and 12 make three.
    EXPECT_EQ(3u, copy.propertyIDs.Count());
    ASSERT_EQ(1u, copy.entities.Count());
    EXPECT_EQ(1u, copy.entities[0].properties.Count());

    bytes[2] = 0xFF; // the id count now exceeds what is left
    MemoryArchive broken(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
    // The read fails at the count, before the ids already held are replaced.
    EXPECT_EQ(3u, copy.propertyIDs.Count());

    // Clear drops the wanted ids along with the entities, so a list that is used again needs its
    // ids added again.
    list.Clear();
    EXPECT_EQ(0u, list.propertyIDs.Count());
    EXPECT_EQ(0u, list.entities.Count());
}

} // namespace

namespace {

// One call to a drawer: 'b' for a box or 's' for a shape, with the values it was handed.
struct DrawnDetect {
    char kind;
    Position at;
    float colour[4];
    float seconds;
};
// Global because the drawers below capture nothing and need a place to write to.
std::vector<DrawnDetect> g_drawn;

// Installs a drawer that records what it is asked to draw, and takes it out again.
class RecordingDetectDrawing {
public:
    RecordingDetectDrawing()
    {
        g_drawn.clear();
        DetectDebugDrawing drawing;
        drawing.box = [](const Position& at, const AxisBox&, const float colour[4], float seconds) {
            // The colour parameter is really a pointer, so its four values are copied while the
            // call lasts.
            g_drawn.push_back({'b', at, {colour[0], colour[1], colour[2], colour[3]}, seconds});
        };
        drawing.shape = [](const Position& at, const DetectKitShape&, const float colour[4], float seconds) {
            g_drawn.push_back({'s', at, {colour[0], colour[1], colour[2], colour[3]}, seconds});
        };
        SetDetectDebugDrawing(drawing);
    }
    // An empty drawing replaces the recorders, so requests drawn in later tests do not add to
    // g_drawn.
    ~RecordingDetectDrawing() { SetDetectDebugDrawing(DetectDebugDrawing()); }
};

TEST_F(DetectWorld, aRequestDrawsItsBoxInBlueAndItsShapeInRedOnlyAtAValidPosition)
{
    RecordingDetectDrawing recording;
    DetectRequest request = CubeAt(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.0f));
    request.DebugDraw(3.0f);
    // The order is fixed as well: the box comes first, then the shape.
    ASSERT_EQ(2u, g_drawn.size());
    EXPECT_EQ('b', g_drawn[0].kind);
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0.25f}), std::vector<float>(g_drawn[0].colour, g_drawn[0].colour + 4));
    EXPECT_EQ('s', g_drawn[1].kind);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0.25f}), std::vector<float>(g_drawn[1].colour, g_drawn[1].colour + 4));
    EXPECT_FLOAT_EQ(3.0f, g_drawn[1].seconds);
    EXPECT_EQ(Vec3(50, 50, 1), g_drawn[1].at.frame.origin);
    g_drawn.clear();
    // A default position is not valid, so neither the box nor the shape is drawn, although the
    // request has both.
    DetectRequest nowhere = CubeAt(Position());
    nowhere.DebugDraw(3.0f);
    EXPECT_TRUE(g_drawn.empty());
    // Without the world's drawing switch a detect draws nothing.
    Load(10, 10);
    AllHits handler;
    EXPECT_EQ(kRaycastDone, DetectShape(request, &handler));
    EXPECT_TRUE(g_drawn.empty());
}

} // namespace
