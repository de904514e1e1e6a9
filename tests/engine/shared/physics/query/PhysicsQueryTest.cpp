// Query records, landblock coverage and ray casts through real Bullet landblock worlds.
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"

using physicstest::PhysicsTestWorld;
using KitQueryShape = platform::physkit::KitShape;
using platform::physkit::KitVector;

namespace {

// The caller owns the returned filter's single reference. The tests either pass it to SetFilter
// and release it straight away, or hold it across several calls and release it at the end.
ObjectFilter* Everything()
{
    return new AcceptAllFilter();
}

// Builds a query straight down from the start's own origin, with a filter already attached, so
// that place and ray length decide whether it is usable. The length goes through Set, which cuts
// it to 1000, so a caller asking for 5000 gets a ray of 1000.
PhysicsQuery DownFrom(const Position& start, float length = 10.0f)
{
    PhysicsQuery query;
    query.Set(Ray(start.frame.origin, Vec3(0, 0, -1), length), start);
    ObjectFilter* filter = Everything();
    query.SetFilter(filter);
    // The query keeps its own reference, so dropping the one from creation leaves the filter alive
    // inside the returned query. Without this call the filter would leak.
    filter->Release();
    return query;
}

// --- Records -------------------------------------------------------------------------------------------

struct GridCase {
    std::int32_t asked;
    std::uint32_t kept;
};
class QueryGridSize : public testing::TestWithParam<GridCase> {};

TEST_P(QueryGridSize, isLimitedToFourPerSide)
{
    PhysicsQuery query;
    query.SetGridSize(GetParam().asked);
    EXPECT_EQ(GetParam().kept, query.gridSize);
}

// A negative size becomes 1, but zero is kept as zero and not raised to 1. Sizes up to 4 pass
// unchanged, and 7 is cut to 4.
INSTANTIATE_TEST_SUITE_P(Sizes, QueryGridSize,
                         testing::Values(GridCase{-5, 1}, GridCase{0, 0}, GridCase{3, 3}, GridCase{7, 4}));

TEST(PhysicsQuery, clampsRaysToAThousandOnceSetAndJudgesUsability)
{
    PhysicsQuery query;
    // The default ray is longer than the limit: the clamp sits in the setters, not in the
    // constructor, so a query whose ray was not set still shows 10000.
    EXPECT_FLOAT_EQ(10000.0f, query.ray.length);
    query.SetLocalRay(Ray(Vec3(), Vec3(1, 0, 0), 5000.0f));
    EXPECT_FLOAT_EQ(1000.0f, query.ray.length);
    EXPECT_FALSE(query.IsUsable()); // no filter, no place

    PhysicsQuery outdoor = DownFrom(PhysicsTestWorld::Outdoor(10, 10, 5, 5, 5), 5000.0f);
    EXPECT_FLOAT_EQ(1000.0f, outdoor.ray.length);
    EXPECT_EQ(0, outdoor.interior);
    EXPECT_TRUE(outdoor.IsUsable());

    // The interior flag follows from the cell of the start position: cell 0x105 gives 1, while the
    // outdoor start above gave 0.
    EXPECT_EQ(1, DownFrom(PhysicsTestWorld::Indoor(10, 10, 0x105, 5, 5, 5)).interior);
    Position nowhere = PhysicsTestWorld::Outdoor(10, 10, 5, 5, 5);
    // An invalid cell alone makes the query unusable, although its filter and its ray are both
    // good.
    nowhere.cell = CellInvalid;
    EXPECT_FALSE(DownFrom(nowhere).IsUsable());
    // A length of 0.0001 counts as degenerate, and that too is enough to refuse a query that has a
    // filter and a valid place.
    PhysicsQuery tiny = DownFrom(PhysicsTestWorld::Outdoor(10, 10, 5, 5, 5), 0.0001f);
    EXPECT_TRUE(tiny.IsDegenerate());
    EXPECT_FALSE(tiny.IsUsable());
}

TEST(PhysicsQueryResult, keepsTheFirstOfTheClosestHits)
{
    auto* result = new PhysicsQueryResult();
    PhysicsQuery query;
    // The 5 is stored first and the 3 at index 1 replaces it. The equal 3 at index 2 must not, so
    // the comparison has to be strictly less; with less-or-equal the kept rayIndex would be 2. The
    // final 4 is farther and is ignored.
    const float distances[] = {5.0f, 3.0f, 3.0f, 4.0f};
    for (std::uint32_t i = 0; i < 4; ++i) {
        RaycastHit hit;
        hit.distance = distances[i];
        hit.rayIndex = i;
        result->OnHit(query, hit);
    }
    EXPECT_EQ(1, result->hasHit);
    EXPECT_FLOAT_EQ(3.0f, result->hit.distance);
    EXPECT_EQ(1u, result->hit.rayIndex);
    result->Release();
}

TEST(RaycastHitList, roundTripsAndRefusesACountBeyondTheBytesLeft)
{
    Buffer<RaycastHit> hits;
    RaycastHit hit;
    hit.object = WorldObjectRef(nullptr, kWotLandscape, 0);
    hit.distance = 2.5f;
    hit.rayIndex = 3;
    hit.rayCount = 9;
    hit.hitPosition = PhysicsTestWorld::Outdoor(10, 10, 1, 2, 3);
    hits.Add(hit);
    MemoryArchive out;
    out.InitForWrite();
    SerializeRaycastHits(out, hits);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // The bytes are copied out of the archive because the test later alters them and reads them
    // again.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // The count comes first, little-endian.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(0, bytes[1] | bytes[2] | bytes[3]);

    Buffer<RaycastHit> copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeRaycastHits(in, copy);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(1u, copy.Count());
    EXPECT_FLOAT_EQ(2.5f, copy[0].distance);
    EXPECT_EQ(3u, copy[0].rayIndex);
    EXPECT_EQ(9u, copy[0].rayCount);
    EXPECT_TRUE(copy[0].hitPosition == hit.hitPosition);

    // The low two count bytes now claim 65535 hits while the data holds one. The reader has to
    // check the count against the bytes left before it touches the destination.
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    Buffer<RaycastHit> kept;
    // The list starts with one hit, so a count of 1 after the failed read shows that it was
    // neither emptied nor added to.
    kept.Add(hit);
    MemoryArchive broken(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeRaycastHits(broken, kept);
    EXPECT_EQ(E_FAIL, broken.GetError());
    EXPECT_EQ(1u, kept.Count());
}

TEST(PhysicsQuery, archivesASingleRayQueryAndClampsARayReadFromOutside)
{
    RegisterObjectFilterClasses(); // the filters a query may carry in from outside
    PhysicsQuery query = DownFrom(PhysicsTestWorld::Outdoor(10, 10, 5, 5, 5));
    // Each byte of the tag differs, so a truncated value or swapped halves would show in the
    // comparison.
    query.tag = 0x1122334455667788ull;
    MemoryArchive out;
    out.InitForWrite();
    query.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    PhysicsQuery copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(query.tag, copy.tag);
    // The filter travels as an object and is rebuilt from its registered class, which is why the
    // registration at the top has to come before the read.
    EXPECT_NE(nullptr, copy.filter.Get());
    EXPECT_FLOAT_EQ(10.0f, copy.ray.length);
    EXPECT_TRUE(copy.start == query.start);

    // The ray length is the last four bytes: 5000 read from outside is clamped.
    const float big = 5000.0f;
    // memcpy is used because the last four bytes of the buffer need not be aligned for a float.
    std::memcpy(bytes.data() + bytes.size() - 4, &big, 4);
    PhysicsQuery clamped;
    MemoryArchive again(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    clamped.Serialize(again);
    EXPECT_FLOAT_EQ(1000.0f, clamped.ray.length);
}

// --- Coverage ---------------------------------------------------------------------------------------

TEST(QueryCoverage, aRayWalksTheLandblocksItCrosses)
{
    std::vector<BlockOrigin> blocks;
    // Landblocks are 160 units wide. The ray runs from x = 100 to x = 400 and so touches 0 to 160,
    // 160 to 320 and 320 to 480, which are blocks 10, 11 and 12.
    ASSERT_TRUE(CoverRay(PhysicsTestWorld::Outdoor(10, 10, 100, 50), Ray(Vec3(100, 50, 0), Vec3(1, 0, 0), 300),
                         blocks));
    ASSERT_EQ(3u, blocks.size());
    for (const BlockOrigin& block : blocks)
        EXPECT_EQ(10, block.location.blockY);
    EXPECT_EQ(12, blocks[2].location.blockX);
    // The offset is added to coordinates of the starting block to get coordinates of the listed
    // block: x = 400 becomes 80 in block 12.
    EXPECT_EQ(Vec3(-320, 0, 0), blocks[2].offset);

    blocks.clear();
    // Going north from y = 50 for 20 units ends at 70, well short of the edge at 160, so the
    // starting block is the whole answer.
    ASSERT_TRUE(CoverRay(PhysicsTestWorld::Outdoor(10, 10, 100, 50), Ray(Vec3(100, 50, 0), Vec3(0, 1, 0), 20),
                         blocks));
    EXPECT_EQ(1u, blocks.size());
}

TEST(QueryCoverage, aBoxListsEachLandblockItReachesOnce)
{
    std::vector<BlockOrigin> blocks;
    ASSERT_TRUE(CoverBox(PhysicsTestWorld::Outdoor(10, 10, 50, 50), AxisBox{Vec3(40, 40, 0), Vec3(60, 60, 2)}, blocks));
    EXPECT_EQ(1u, blocks.size());
    blocks.clear();
    // The box reaches x = 161, one unit over the edge, and that is enough to list block 11. There
    // the far side lies at 161 - 160 = 1.
    ASSERT_TRUE(CoverBox(PhysicsTestWorld::Outdoor(10, 10, 50, 50), AxisBox{Vec3(150, 40, 0), Vec3(161, 60, 2)}, blocks));
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(11, blocks[1].location.blockX);
    EXPECT_EQ(Vec3(-160, 0, 0), blocks[1].offset);
    // A default position has no location, so there is no block to start from and the call reports
    // failure.
    EXPECT_FALSE(CoverBox(Position(), AxisBox{}, blocks));
}

TEST(QueryCoverage, squaresAndRingsStayInsideTheRegionAndIsolatedInstances)
{
    std::vector<CellLocation> square;
    // A distance of 1 means one block to either side, so the square is 3 by 3.
    EXPECT_TRUE(CoverSquare(PhysicsTestWorld::Outdoor(10, 10, 5, 5), 1, square));
    EXPECT_EQ(9u, square.size());
    square.clear();
    // In the corner of the region the blocks with negative coordinates drop out, which leaves 2 by
    // 2.
    EXPECT_TRUE(CoverSquare(PhysicsTestWorld::Outdoor(0, 0, 5, 5), 1, square));
    EXPECT_EQ(4u, square.size());
    square.clear();
    Position isolated = PhysicsTestWorld::Outdoor(10, 10, 5, 5);
    // Instance 3000 counts as isolated: it has no neighbouring landblocks, so the square shrinks
    // to the block itself.
    isolated.instance = 3000;
    EXPECT_TRUE(CoverSquare(isolated, 1, square));
    EXPECT_EQ(1u, square.size());

    std::vector<BlockOrigin> ring;
    // A ring is the outline of the square without its inside, so 9 blocks less the centre make 8.
    // At distance 0 the outline is the centre block, which is why the second call gives one and
    // not none.
    EXPECT_TRUE(CoverRing(PhysicsTestWorld::Outdoor(10, 10, 5, 5), 1, ring));
    EXPECT_EQ(8u, ring.size());
    ring.clear();
    EXPECT_TRUE(CoverRing(PhysicsTestWorld::Outdoor(10, 10, 5, 5), 0, ring));
    EXPECT_EQ(1u, ring.size());
}

TEST(QueryCoverage, clampsOffsetsIntoTheWorldExtent)
{
    Position p = PhysicsTestWorld::Outdoor(10, 10, 3000, -10, 2300);
    // Each axis is clamped by itself: 3000 and 2300 come down to 2245, and -10 stays. The target
    // of 2245 lies a little inside the limit tested below, where 2249 is still within and 2250 is
    // not, so a clamped point passes that check.
    ClampToWorldExtent(p);
    EXPECT_EQ(Vec3(2245, -10, 2245), p.frame.origin);
    EXPECT_FALSE(IsWithinWorldExtent(Vec3(2250, 0, 0)));
    EXPECT_TRUE(IsWithinWorldExtent(Vec3(2249, 0, 0)));
}

// Takes an outdoor position and swaps in an interior cell, so block and offset stay those of the
// outdoor one and the cell is the only difference between the two.
Position Interior(std::uint8_t x, std::uint8_t y)
{
    Position p = PhysicsTestWorld::Outdoor(x, y, 5, 5);
    p.cell = 0x0105;
    return p;
}

TEST(QueryCoverage, whatFitsAWorldsExtent)
{
    // Outdoor positions are held to their own block, whose far edge is excluded: 160 fails, 158 +
    // 5 = 163 fails and 150 + 5 = 155 fits. Interior cells are held to the much larger world
    // extent instead, so 2000 fits but 2248 + 5 = 2253 does not. A position without a location is
    // checked against the extent alone, which -2300 exceeds.
    const struct {
        const char* what;
        Position position;
        float radius; // negative: none
        bool fits;
    } cases[] = {
        {"inside its block", PhysicsTestWorld::Outdoor(10, 10, 80, 80), -1.0f, true},
        {"on the far edge of its block", PhysicsTestWorld::Outdoor(10, 10, 160, 80), -1.0f, false},
        {"a radius across the edge", PhysicsTestWorld::Outdoor(10, 10, 158, 80), 5.0f, false},
        {"a radius within the block", PhysicsTestWorld::Outdoor(10, 10, 150, 80), 5.0f, true},
        {"an interior cell far out", [] { Position p = Interior(10, 10); p.frame.origin = Vec3(2000, 0, 0); return p; }(), -1.0f, true},
        {"an interior cell whose radius leaves the extent", [] { Position p = Interior(10, 10); p.frame.origin = Vec3(2248, 0, 0); return p; }(), 5.0f, false},
        {"no location", Position(), -1.0f, true},
        {"no location beyond the extent", [] { Position p; p.frame.origin = Vec3(0, 0, -2300); return p; }(), -1.0f, false},
    };
    for (const auto& k : cases) {
        // A negative radius in the table selects the overload without one; it is not passed on as
        // a radius.
        const bool fits = k.radius < 0.0f ? FitsWorldExtent(k.position) : FitsWorldExtent(k.position, k.radius);
        EXPECT_EQ(k.fits, fits) << k.what;
    }
}

TEST(QueryCoverage, fittingAnotherWorldNeedsItsLandblockAfterNormalising)
{
    const Position reference = PhysicsTestWorld::Outdoor(10, 10, 5, 5);
    // 170 units east of block (9, 10) is 10 units into block (10, 10).
    EXPECT_TRUE(FitsWorldExtentOf(PhysicsTestWorld::Outdoor(9, 10, 170, 50), reference, 1.0f));
    // At 150 the position is still inside block (9, 10) after normalising, and that is not the
    // block of the reference world.
    EXPECT_FALSE(FitsWorldExtentOf(PhysicsTestWorld::Outdoor(9, 10, 150, 50), reference, 1.0f));
    EXPECT_TRUE(FitsWorldExtentOf(Interior(10, 10), reference, 1.0f));
    // Interior positions are also compared by landblock: the same block fits, the block one to the
    // north does not.
    EXPECT_FALSE(FitsWorldExtentOf(Interior(10, 11), reference, 1.0f));

    // Running 10 units over a block edge does not count as needing it, even though the offset is
    // past 160. An offset of 1e30, or an interior one beyond the world extent, does.
    EXPECT_FALSE(NeedsNormalizing(PhysicsTestWorld::Outdoor(9, 10, 170, 50)));
    EXPECT_TRUE(NeedsNormalizing(PhysicsTestWorld::Outdoor(254, 10, 1e30f, 50)));
    Position far = Interior(10, 10);
    far.frame.origin = Vec3(0, 2300, 0);
    EXPECT_TRUE(NeedsNormalizing(far));
    EXPECT_FALSE(NeedsNormalizing(Interior(10, 10)));
}

// The block distance is taken per axis and not summed: (12, 8) is two away in x and two in y from
// (10, 10) and still passes with n = 2. With an isolated instance or an interior reference n does
// not help: a direct neighbour fails at n = 5, while the block itself passes at n = 0. A different
// instance fails even in the same block.
TEST(QueryCoverage, withinBlocksCountsBlocksOutsideOnlyInSharedInstances)
{
    const Position reference = PhysicsTestWorld::Outdoor(10, 10, 5, 5);
    Position isolated = reference;
    isolated.instance = 2048;
    Position isolatedNear = PhysicsTestWorld::Outdoor(11, 10, 5, 5);
    isolatedNear.instance = 2048;
    Position otherInstance = reference;
    otherInstance.instance = 7;
    const struct {
        const char* what;
        Position position;
        Position reference;
        std::int32_t n;
        bool within;
    } cases[] = {
        {"two blocks away, n 2", PhysicsTestWorld::Outdoor(12, 8, 5, 5), reference, 2, true},
        {"three blocks away, n 2", PhysicsTestWorld::Outdoor(13, 10, 5, 5), reference, 2, false},
        {"another instance", otherInstance, reference, 5, false},
        {"no location", Position(), reference, 5, false},
        {"an isolated instance's neighbour", isolatedNear, isolated, 5, false},
        {"an isolated instance's own block", isolated, isolated, 0, true},
        {"an interior reference's neighbour", PhysicsTestWorld::Outdoor(11, 10, 5, 5), Interior(10, 10), 5, false},
        {"an interior reference's own block", PhysicsTestWorld::Outdoor(10, 10, 90, 5), Interior(10, 10), 0, true},
    };
    for (const auto& k : cases) EXPECT_EQ(k.within, WithinBlocks(k.position, k.reference, k.n)) << k.what;
}

TEST(QueryCoverage, aLocalPointIsCarriedIntoAnotherBlock)
{
    const Position self = PhysicsTestWorld::Outdoor(10, 10, 20, 30);
    Position other = PhysicsTestWorld::Outdoor(11, 10, 5, 5);
    other.frame.rotation.SetFromAxisAngle(Vec3(0, 0, 1), 1.5707964f);
    // The point is turned by the other frame, moved by that frame's origin and the distance
    // between the blocks, and then made relative to self's origin. For x that is 160 + 5 - 20 =
    // 145.
    const Vec3 v = PointIn(self, other, Vec3(1, 0, 0));
    // (1, 0, 0) turned a quarter about z is (0, ±1, 0); the block east adds 160 in x.
    EXPECT_NEAR(160.0f + 5.0f - 20.0f, v.x, 1e-3f);
    // The absolute value accepts either direction of the quarter turn, so y may be -24 or -26 but
    // not -25.
    EXPECT_NEAR(1.0f, std::fabs(v.y - (5.0f - 30.0f)), 1e-3f);

    // ToWorld adds the origin to the first three floats and ToLocal subtracts it: 1 + 160 = 161, 2
    // - 160 = -158, 3 + 2 = 5. The fourth float, 9, has to pass through both untouched.
    const Rebase rebase{Vec3(160, -160, 2)};
    float w[4] = {1, 2, 3, 9};
    rebase.ToWorld(w);
    EXPECT_EQ((std::vector<float>{161, -158, 5, 9}), std::vector<float>(w, w + 4));
    rebase.ToLocal(w);
    EXPECT_EQ((std::vector<float>{1, 2, 3, 9}), std::vector<float>(w, w + 4));
}

// --- Ray casts --------------------------------------------------------------------------------------

class RaycastWorld : public testing::Test {
protected:
    // The registry is shared by the whole process, so it is emptied before the physics service is
    // registered. The world manager is cleared as well, so that nothing set by an earlier test
    // answers these queries.
    RaycastWorld()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
    }
    ~RaycastWorld() override
    {
        // The worlds go first, while the physics service is still registered. Left to the member
        // destructors, they would be destroyed after the registry had been reset.
        worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    // The fixture owns the world. The reference returned stays valid when more blocks are loaded,
    // because the vector holds pointers and growing it does not move the worlds themselves.
    PhysicsWorld& Load(int bx, int by)
    {
        worlds.push_back(physicstest::MakeGroundedLandblock(bx, by, &tag));
        return *worlds.back();
    }
    // Keeps a copy of each hit in the order reported and filters nothing, so a test can count
    // exactly what a query delivered.
    struct AllHits final : RaycastHandler {
        void OnHit(const PhysicsQuery&, const RaycastHit& hit) override { hits.push_back(hit); }
        std::vector<RaycastHit> hits;
    };
    // The address of this member identifies the ground; its value is not read by the tests. It is
    // declared before the worlds and so outlives them.
    int tag = 0;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

TEST_F(RaycastWorld, aRayDownHitsTheLandscapeOfItsLandblock)
{
    Load(10, 10);
    AllHits handler;
    // The ray starts 5 above ground that lies at z = 0, so it hits at distance 5 with a normal
    // pointing up.
    EXPECT_EQ(kRaycastDone, Raycast(DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5)), &handler));
    ASSERT_EQ(1u, handler.hits.size());
    EXPECT_EQ(std::uint32_t{kWotLandscape}, handler.hits[0].type);
    EXPECT_NEAR(5.0f, handler.hits[0].distance, 1e-3f);
    EXPECT_NEAR(1.0f, handler.hits[0].normal.z, 1e-3f);
    EXPECT_EQ(10, handler.hits[0].hitPosition.blockX);
    // A missing handler is refused as a bad request, although the query is good and its world is
    // loaded.
    EXPECT_EQ(kRaycastBadRequest, Raycast(DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5)), nullptr));
}

TEST_F(RaycastWorld, answersNoWorldWhereNoLandblockIsLoaded)
{
    AllHits handler;
    EXPECT_EQ(kRaycastNoWorld, Raycast(DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5)), &handler));
    // Naming the world explicitly gives the same answer as walking the blocks: an unloaded
    // landblock is reported by a code of its own and not as a cast without hits.
    EXPECT_EQ(kRaycastNoWorld, RaycastInWorld(DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5)),
                                              PhysicsTestWorld::Outdoor(10, 10, 0, 0), &handler));
}

TEST_F(RaycastWorld, aRayAcrossLandblocksHitsInEachAndReportsTheMissingOnes)
{
    Load(10, 10);
    PhysicsQuery query;
    const Position start = PhysicsTestWorld::Outdoor(10, 10, 150, 50, 2);
    Ray slanted;
    // The ray falls from z = 2 to z = -2 over 20 units in x, so it meets the ground at x = 160,
    // right on the block edge. The distance to that point is the root of 10 * 10 + 2 * 2, about
    // 10.198.
    SetRayFromPoints(slanted, Vec3(150, 50, 2), Vec3(170, 50, -2));
    query.Set(slanted, start);
    ObjectFilter* filter = Everything();
    query.SetFilter(filter);
    filter->Release();
    // The cast goes on after a hit and so also has to look at block 11, which is not loaded. The
    // hit from block 10 is still delivered along with the code for missing worlds.
    query.stopAtHit = 0;
    AllHits handler;
    EXPECT_EQ(kRaycastSomeWorldsMissing, Raycast(query, &handler));
    ASSERT_EQ(1u, handler.hits.size());
    EXPECT_NEAR(10.198f, handler.hits[0].distance, 0.05f); // down to the ground at x = 160
}

TEST_F(RaycastWorld, anInteriorQueryNeverReportsTheLandscape)
{
    Load(10, 10);
    AllHits handler;
    const Position inside = PhysicsTestWorld::Indoor(10, 10, 0x105, 50, 50, 5);
    // The world is named by the second position, apart from the start of the query. The outdoor
    // ground lies 5 below the start and is within reach, yet a query from an interior cell must
    // leave it out and still finish normally.
    EXPECT_EQ(kRaycastDone, RaycastInWorld(DownFrom(inside), PhysicsTestWorld::Outdoor(10, 10, 0, 0), &handler));
    EXPECT_TRUE(handler.hits.empty());
}

TEST_F(RaycastWorld, aRayStartingInsideAPhantomBoxHitsItAtZeroAndStops)
{
    PhysicsWorld& world = Load(10, 10);
    KitQueryShape* shape = KitQueryShape::CreateBox(KitVector{1, 1, 1});
    platform::physkit::KitTransform at;
    at.position = KitVector{50, 50, 5};
    auto* phantom = platform::physkit::KitPhantom::Create(shape, at);
    // This variable lends its address as an identity and nothing else. It is not a
    // PhysicsBodyOwner, so nothing may be read through the pointer.
    int owner = 0;
    // The type reported in the hit comes from this record, so it has to be written before the ray
    // is cast.
    WriteOwnerInfo(*phantom, PhysicsOwnerInfo{reinterpret_cast<PhysicsBodyOwner*>(&owner), kWotCellPhantom, 0});
    world.GetKitWorld()->AddPhantom(phantom);
    AllHits handler;
    PhysicsQuery query = DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5));
    // Even with this off, the start inside the box ends the cast: the ground 5 below is not
    // reported, and the one hit is the box at distance 0.
    query.stopAtHit = 0;
    EXPECT_EQ(kRaycastDone, Raycast(query, &handler));
    ASSERT_EQ(1u, handler.hits.size());
    EXPECT_EQ(std::uint32_t{kWotCellPhantom}, handler.hits[0].type);
    EXPECT_FLOAT_EQ(0.0f, handler.hits[0].distance);
    // The phantom leaves the world before its reference is dropped, and the shape it was built
    // from is released last.
    world.GetKitWorld()->RemovePhantom(phantom);
    phantom->RemoveReference();
    shape->RemoveReference();
}

// A monitor's shadow in the outdoor world counts for an exterior ray only while its monitor
// stands outdoors; the shadow of an indoor monitor is not a hit of the outdoor query.
TEST_F(RaycastWorld, aMonitorsShadowCountsWhereItsMonitorStandsNotWhereTheShadowIs)
{
    PhysicsWorld& world = Load(10, 10);
    for (const bool monitorInside : {false, true}) {
        ShadowMonitor shadow;
        MonitorDesc desc;
        // This is the one thing that differs between the two passes. The box stays at z = 3 in the
        // outdoor world, right under the ray, both times.
        const Position at = monitorInside ? PhysicsTestWorld::Indoor(10, 10, 0x105, 50, 50, 5)
                                          : PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5);
        shadow.Place(MonitorID::Make(0x701, 1), desc, at, MonitorBox(), PhysicsTestWorld::Outdoor(10, 10, 0, 0), 1);
        KitQueryShape* box = KitQueryShape::CreateBox(KitVector{1, 1, 1});
        platform::physkit::KitTransform placed;
        placed.position = KitVector{50, 50, 3};
        auto* phantom = platform::physkit::KitPhantom::Create(box, placed);
        // The phantom points at the shadow on the stack, so it has to be out of the world again
        // before the pass ends.
        WriteOwnerInfo(*phantom, PhysicsOwnerInfo{reinterpret_cast<PhysicsBodyOwner*>(&shadow), kWotMonitor, 0});
        world.GetKitWorld()->AddPhantom(phantom);
        AllHits handler;
        PhysicsQuery query = DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5));
        ObjectFilter* filter = Everything();
        query.SetFilter(filter);
        filter->Release();
        query.stopAtHit = 0;
        EXPECT_EQ(kRaycastDone, Raycast(query, &handler));
        // The ray goes on to the ground below the box, so the test looks for a hit of the monitor
        // type instead of counting hits.
        const bool shadowHit = std::any_of(handler.hits.begin(), handler.hits.end(), [](const RaycastHit& hit) {
            return hit.type == std::uint32_t{kWotMonitor};
        });
        EXPECT_EQ(!monitorInside, shadowHit) << (monitorInside ? "indoor monitor" : "outdoor monitor");
        world.GetKitWorld()->RemovePhantom(phantom);
        phantom->RemoveReference();
        box->RemoveReference();
    }
}

TEST_F(RaycastWorld, betweenTwoBoxesAGridOfRaysIsCast)
{
    Load(10, 10);
    PhysicsQuery query;
    const AxisBox box{Vec3(-1, -1, 0), Vec3(1, 1, 2)};
    // The second box spans z = -1.5 to 0.5 and so lies partly under the ground, which gives the
    // rays something to hit on the way.
    query.SetBetween(PhysicsTestWorld::Outdoor(10, 10, 40, 50, 0.5f), box, PhysicsTestWorld::Outdoor(10, 10, 60, 50, -1.5f),
                     box);
    std::vector<Ray> rays;
    ASSERT_TRUE(BuildQueryRays(query, query.ReferencePosition(), rays));
    EXPECT_EQ(9u, rays.size());
    ObjectFilter* filter = Everything();
    query.SetFilter(filter);
    filter->Release();
    query.stopAtHit = 0;
    AllHits handler;
    EXPECT_EQ(kRaycastDone, Raycast(query, &handler));
    ASSERT_FALSE(handler.hits.empty());
    // Each hit carries the number of rays in the whole cast, not the number that hit something.
    for (const RaycastHit& hit : handler.hits)
        EXPECT_EQ(9u, hit.rayCount);

    // These two boxes differ in height alone, and for that no rays can be built. The list is
    // cleared first, so that being empty afterwards proves that nothing was added.
    PhysicsQuery stacked;
    stacked.SetBetween(PhysicsTestWorld::Outdoor(10, 10, 40, 50, 0), box, PhysicsTestWorld::Outdoor(10, 10, 40, 50, 9),
                       box);
    rays.clear();
    EXPECT_FALSE(BuildQueryRays(stacked, stacked.ReferencePosition(), rays));
    EXPECT_TRUE(rays.empty());
}

// --- Service and handlers ------------------------------------------------------------------------------

TEST(RaycastHitList, closestPerRayReplacesOnlyAFartherHitOfTheSameRay)
{
    RaycastHitList list;
    list.closestPerRay = 1;
    PhysicsQuery query;
    // The 8 is stored, the nearer 5 overwrites it in place, and the 9 is farther than the stored
    // hit and gets appended. A ray can therefore own more than one entry even with closestPerRay
    // set.
    for (const float d : {8.0f, 5.0f, 9.0f}) {
        RaycastHit hit;
        hit.rayIndex = 2;
        hit.distance = d;
        list.OnHit(query, hit);
    }
    ASSERT_EQ(2u, list.hits.Count());
    EXPECT_FLOAT_EQ(5.0f, list.hits[0].distance);
    EXPECT_FLOAT_EQ(9.0f, list.hits[1].distance);
}

// The hit list is also the notice object a script's raycast hands on: it answers its class id
// and the base interface (a class factory it is not).
TEST(RaycastHitList, answersItsClassIdAndTheBaseInterface)
{
    auto* list = new RaycastHitList;
    EXPECT_EQ(MakeGuid(0xF4D3307C, 0xC9C3, 0x4C58, 0xA3C7, 0xCBD5B3A3DB8Full), *list->GetClassID());
    void* out = nullptr;
    ASSERT_EQ(S_OK, list->QueryInterface(IID_Base, &out));
    // The pointer still holds the result of the first query, so finding null afterwards shows that
    // a refused query clears it.
    EXPECT_EQ(E_NOINTERFACE, list->QueryInterface(IID_ClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    // The successful QueryInterface added a reference, so two releases are due. The second returns
    // 0 and ends the object's life; the list must not be touched after it.
    EXPECT_EQ(1u, list->Release());
    EXPECT_EQ(0u, list->Release());
}

// The index is stored from zero but printed from one, so index 0 of 4 reads as 1/4.
TEST(RaycastHit, describesItsRayCountingFromOne)
{
    RaycastHit hit;
    hit.rayIndex = 0;
    hit.rayCount = 4;
    const RefString text = DescribeRaycastHit(hit);
    EXPECT_NE(nullptr, std::strstr(text.CStr(), "ray 1/4)"));
    EXPECT_EQ(0, std::strncmp(text.CStr(), "Obj ", 4));
}

// A cell's shapes: a box of half size 1 around the cell's origin.
class BoxCellShapes final : public CellShapeSource {
public:
    ~BoxCellShapes() { box->RemoveReference(); }
    // Reference counting does nothing here because the test keeps the object on its stack. The box
    // is what is really counted: its one reference is made with the member and dropped in the
    // destructor.
    void AddReference() override {}
    void RemoveReference() override {}
    KitQueryShape* GetCellCollisionShape() override { return box; }
    KitQueryShape* GetCellPhantomShape() override { return box; }
    KitQueryShape* box = KitQueryShape::CreateBox({1, 1, 1});
};

// A cell entity is hit by a ray through its own shape while its body lives, in its own
// coordinates; without the body nothing is hit.
TEST_F(RaycastWorld, aRayAtACellEntityMeetsTheCellsShape)
{
    RegisterPhysicsQueryService();
    PhysicsQueryService* service = GetPhysicsQueryService();
    ASSERT_NE(nullptr, service);
    ObjectFilter* filter = Everything();
    BoxCellShapes cell;
    const WorldObjectRef ref(&cell, kWotCellEntity, kInvalidEntityInstanceID);
    const Ray down(Vec3(0, 0, 5), Vec3(0, 0, -1), 10);
    AllHits before;
    // Without a body the request still finishes normally; it just brings no hits.
    EXPECT_EQ(kRaycastDone, service->RaycastObject(filter, down, ref, &before));
    EXPECT_TRUE(before.hits.empty());
    // The body stands at (50, 50, 0) while the ray runs down at x = y = 0, so a hit is possible
    // only if the ray is read in the cell's own coordinates. The box top is at z = 1, which makes
    // the distance 5 - 1 = 4.
    platform::physkit::KitRigidBody* body =
        CreateCellEntityBody(&cell, cell, PhysicsTestWorld::Indoor(10, 10, 0x100, 50, 50, 0));
    ASSERT_NE(nullptr, body);
    AllHits handler;
    EXPECT_EQ(kRaycastDone, service->RaycastObject(filter, down, ref, &handler));
    ASSERT_EQ(1u, handler.hits.size());
    EXPECT_NEAR(4.0f, handler.hits[0].distance, 1e-3f);
    EXPECT_EQ(kWotCellEntity, handler.hits[0].type);
    // This drops the body's last reference. The same ref and ray then find nothing, so the lookup
    // follows the body's life and not the cell's, which still exists here.
    body->RemoveReference();
    AllHits after;
    EXPECT_EQ(kRaycastDone, service->RaycastObject(filter, down, ref, &after));
    EXPECT_TRUE(after.hits.empty());
    filter->Release();
}

TEST_F(RaycastWorld, theRegisteredServiceRunsQueriesAndNotifiesTheirCode)
{
    Load(10, 10);
    RegisterPhysicsQueryService();
    PhysicsQueryService* service = GetPhysicsQueryService();
    ASSERT_NE(nullptr, service);
    RecordingQueryCompletion completion;
    AllHits handler;
    // The completion is given the same code that the call returns, and the hits still go to the
    // handler.
    EXPECT_EQ(kRaycastDone,
              service->RaycastAndNotify(DownFrom(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 5)), &handler, &completion));
    EXPECT_EQ(kRaycastDone, completion.code);
    EXPECT_EQ(1u, handler.hits.size());
    ObjectFilter* filter = Everything();
    // The landscape can be hit by a world query but cannot be the single object of a cast. That
    // has its own code, distinct from the bad request that an empty reference gets below.
    EXPECT_EQ(kRaycastUnsupportedType,
              service->RaycastObject(filter, Ray(Vec3(0, 0, 5), Vec3(0, 0, -1), 10),
                                     WorldObjectRef(&tag, kWotLandscape, 0), &handler));
    EXPECT_EQ(kRaycastBadRequest, service->RaycastObject(filter, Ray(), WorldObjectRef(), &handler));
    filter->Release();
}

} // namespace
