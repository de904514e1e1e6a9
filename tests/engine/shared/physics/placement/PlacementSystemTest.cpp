/*
 * Drives PlacementSystem::CheckPlacement and its helper functions against an in-memory world, then
 * checks the byte layout of ResolvedPosition. The fixture installs a PlacementFakeWorld globally;
 * that world hands out FakePhysics landblocks and FakeCell rooms, and the tests steer it by
 * changing public fields and callbacks between calls. A check starts from a ResolvedPosition, goes
 * through a PlacementRequest, and yields a result code plus the possibly moved position left in
 * the request. Counters in the fakes show how far a check got and how often it repeated. The
 * record tests need no world and use a memory archive instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "core/file/DebugTrace.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/random/Random.h"

namespace kit = platform::physkit;

namespace {

using physicstest::PhysicsTestWorld;
constexpr auto Outdoor = &PhysicsTestWorld::Outdoor;

// Outdoor leaves the offset as given, even past the block edge, so just the cell number has to be
// replaced to make an indoor position.
Position Indoor(int bx, int by, std::uint16_t cell, float x, float y, float z)
{
    Position p = Outdoor(bx, by, x, y, z);
    p.cell = cell;
    return p;
}

// A landblock's physics with a terrain plane everywhere and a list of cells.
class FakePhysics final : public PlacementPhysics {
public:
    FakePhysics(int bx, int by)
    {
        location.region = 1;
        location.blockX = static_cast<std::uint8_t>(bx);
        location.blockY = static_cast<std::uint8_t>(by);
        location.cell = CellOutside;
    }
    const CellLocation& GetLandblockLocation() const override { return location; }
    // Without a callback no point lies in a cell, which forces an indoor check to fall back to
    // CollectCellsInBox.
    bool FindCellContainingPoint(const Vec3& point, std::uint16_t& cell) override
    {
        if (!containing) return false;
        return containing(point, cell);
    }
    // The box bounds are ignored and the configured list is returned as it is. Success with an
    // empty list means "nothing found here", so the caller goes on widening its search; boxQueries
    // counts those attempts.
    bool CollectCellsInBox(const Vec3&, const Vec3&, std::vector<std::uint16_t>& cells) override
    {
        ++boxQueries;
        cells = cellsInBox;
        return true;
    }
    // The plane is a unit normal and a distance, with normal dot point + plane[3] = 0 on the
    // ground. Tests that tilt it must set plane[3] again to keep the ground at the height they
    // expect.
    bool GetTerrainPlane(const Position&, float out[4]) override
    {
        if (!hasTerrain) return false;
        for (int i = 0; i < 4; ++i)
            out[i] = plane[i];
        return true;
    }

    CellLocation location;
    bool hasTerrain = true;
    float plane[4] = {0, 0, 1, 0}; // flat ground at height 0
    std::function<bool(const Vec3&, std::uint16_t&)> containing;
    std::vector<std::uint16_t> cellsInBox;
    int boxQueries = 0;
};

// A box-shaped cell: inside is the box, every face a polygon.
class FakeCell final : public PlacementCell {
public:
    FakeCell(const Position& at, Vec3 lo, Vec3 hi) : position(at), lo(lo), hi(hi) {}
    const Position& GetCellPosition() const override { return position; }
    bool ContainsPoint(const Vec3& p) const override
    {
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // Compares the box with the sphere's bounding box, so near a corner it also accepts a sphere
    // that just misses the cell.
    bool SphereOverlaps(const Vec3& c, float r) const override
    {
        return c.x + r >= lo.x && c.y + r >= lo.y && c.z + r >= lo.z && c.x - r <= hi.x && c.y - r <= hi.y &&
               c.z - r <= hi.z;
    }
    void GetBoundingSphere(Vec3& centre, float& radius) const override
    {
        centre = (lo + hi) * 0.5f;
        radius = (hi - lo).Length() * 0.5f;
    }
    // Clamping gives the closest point of the solid box. For a point already inside, that is the
    // point itself, not a point on a face. The distance limit is ignored and the call succeeds
    // every time.
    bool NearestPolygonPoint(const Vec3& c, float, Vec3& out) const override
    {
        out = Vec3(std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z));
        return true;
    }
    Vec3 GetReferencePoint() const override { return (lo + hi) * 0.5f; }
    int GetPolygonCount() const override { return 1; }
    // The floor: plane z = lo.z with its normal pointing into the cell.
    bool PolygonTouchesSphere(int, const Vec3& c, float r) const override { return c.z - r < lo.z; }
    void GetPolygonPlane(int, Vec3& normal, float& d) const override
    {
        normal = Vec3(0, 0, -1);
        d = lo.z;
    }

    Position position;
    Vec3 lo;
    Vec3 hi;
};

class PlacementFakeWorld final : public PlacementWorld {
public:
    // Counts as a touch, like GetLandblock; the other lookups do not. A touch count of 0 therefore
    // proves that a check ended before asking for the block manager or a landblock.
    bool HasBlockManager() override
    {
        ++touches;
        return blockManager;
    }
    // Has three outcomes: false for an unknown landblock, true with a null pointer for a known one
    // whose physics is not loaded, and true with the physics otherwise. The trace test depends on
    // the first two being distinct.
    bool GetLandblock(const Position& at, PlacementPhysics*& out) override
    {
        ++touches;
        auto it = landblocks.find({at.blockX, at.blockY});
        if (it == landblocks.end()) return false;
        out = loaded ? it->second : nullptr;
        return true;
    }
    // Looks up by cell number alone and ignores the block, so one number cannot stand for
    // different cells in two blocks.
    PlacementCell* GetCell(const CellLocation& at) override
    {
        auto it = cells.find(at.cell);
        return it == cells.end() ? nullptr : it->second;
    }
    // Does not look at the loaded flag. A landblock listed in unregistered is still found by
    // GetLandblock but returns null here, which lets a test fail this later step by itself.
    PlacementPhysics* GetPhysicsWorld(const CellLocation& at) override
    {
        if (unregistered.count({at.blockX, at.blockY}) != 0) return nullptr;
        auto it = landblocks.find({at.blockX, at.blockY});
        return it == landblocks.end() ? nullptr : it->second;
    }
    // The callback may move the position it is given. Its result of 0 means the spot is free; the
    // tests return 2 for a spot that needs a move. Without a callback every spot is free.
    std::uint32_t TestAgainstObjects(PlacementPhysics&, Position& test, PlacementRequest&, BlockedSphereList&) override
    {
        ++objectTests;
        return objectTest ? objectTest(test) : 0;
    }

    bool blockManager = true;
    bool loaded = true;
    int touches = 0;
    int objectTests = 0;
    std::map<std::pair<int, int>, FakePhysics*> landblocks;
    std::map<std::uint16_t, FakeCell*> cells;
    std::set<std::pair<int, int>> unregistered; // loaded for the block manager, unknown to the physics system
    std::function<std::uint32_t(Position&)> objectTest;
};

// The members are built in declaration order before the constructor body runs, so the box and the
// system exist by the time the world is installed.
class PlacementSystemTest : public testing::Test {
protected:
    PlacementSystemTest()
    {
        world.landblocks[{10, 10}] = &home;
        SetPlacementWorld(&world);
        // A fixed seed makes random draws repeat from run to run.
        SeedRandom(7);
    }
    ~PlacementSystemTest() override
    {
        // The world is a member, so the global pointer to it has to be cleared before the members
        // are destroyed.
        SetPlacementWorld(nullptr);
        if (box != nullptr) box->RemoveReference();
        system->Release();
    }

    // Runs one request and returns its code. A null shape means the fixture's box, so a request
    // without a shape has to be built by hand. The position is copied out whatever the code is,
    // which lets tests see moves made by a check that failed.
    std::uint32_t Check(const Position& at, std::uint32_t flags, Position* out = nullptr,
                        kit::KitShape* shape = nullptr)
    {
        ResolvedPosition requested;
        requested.position = at;
        requested.flags = flags;
        PlacementRequest request(shape != nullptr ? shape : box, false, nullptr, requested);
        const std::uint32_t result = system->CheckPlacement(request);
        if (out != nullptr) *out = request.position;
        return result;
    }

    PlacementFakeWorld world;
    FakePhysics home{10, 10};
    // A unit cube around its origin: its bottom is 1 below the position.
    kit::KitShape* box = kit::KitShape::CreateBox({1, 1, 1});
    // The service is registered before the system is created. The system is reference counted, so
    // the destructor calls Release instead of deleting it.
    PlacementSystem* system = [] {
        RegisterPlacementSystemService();
        return new PlacementSystem();
    }();
};

// A block is 160 wide, so x = 160 in block 254 would normalise to x = 0 in block 255, which is out
// of range. The first case shows that even kPlaceSkipCheck does not bypass validation.
TEST_F(PlacementSystemTest, invalidPositionsFailBeforeAnyServiceIsTouched)
{
    Position invalid = Outdoor(10, 10, 5, 5, 0);
    invalid.region = 0;
    EXPECT_EQ(kPlacementInvalid, Check(invalid, kPlaceSkipCheck));
    EXPECT_EQ(kPlacementInvalid, Check(Outdoor(254, 10, 160.0f, 5, 0), 0)); // no block beyond 254
    EXPECT_EQ(0, world.touches);
}

TEST_F(PlacementSystemTest, uncheckedRequestsOnlyNormalise)
{
    ResolvedPosition requested(Outdoor(10, 10, 160.0f, 5, 3));
    EXPECT_EQ(kPlaceSkipCheck, requested.flags);
    PlacementRequest skipped(box, false, nullptr, requested);
    EXPECT_EQ(kPlacementOk, system->CheckPlacement(skipped));
    // x = 160 in block 10 becomes x = 0 in block 11, while initialPosition keeps the offset as it
    // was requested.
    EXPECT_EQ(11, skipped.position.blockX);
    EXPECT_FLOAT_EQ(0.0f, skipped.position.GetOffset().x);
    EXPECT_FLOAT_EQ(160.0f, skipped.initialPosition.GetOffset().x);

    ResolvedPosition checked(Outdoor(10, 10, 5, 5, 3));
    checked.flags = 0;
    PlacementRequest shapeless(nullptr, false, nullptr, checked);
    EXPECT_EQ(kPlacementOk, system->CheckPlacement(shapeless));
    EXPECT_EQ(0, world.touches);
    // One reference belongs to the fixture and one to the request named skipped, which is still in
    // scope. The shapeless request holds none.
    EXPECT_EQ(2, box->GetReferenceCount()) << "the request holds the shape only while it lives";
}

TEST_F(PlacementSystemTest, missingWorldDataGivesTwo)
{
    const Position at = Outdoor(10, 10, 50, 50, 5);
    world.blockManager = false;
    EXPECT_EQ(kPlacementNoWorldData, Check(at, kPlaceAllowAdjust));
    world.blockManager = true;
    EXPECT_EQ(kPlacementNoWorldData, Check(Outdoor(20, 20, 50, 50, 5), kPlaceAllowAdjust)); // no landblock
    // The landblock is known but has no physics yet, which gives the same code as an unknown
    // landblock.
    world.loaded = false;
    EXPECT_EQ(kPlacementNoWorldData, Check(at, kPlaceAllowAdjust));
    SetPlacementWorld(nullptr);
    EXPECT_EQ(kPlacementNoWorldData, Check(at, kPlaceAllowAdjust));
}

// The trace sink is a plain function pointer without a context argument, so the target list has to
// be reached through a global.
std::vector<std::string>* g_traces = nullptr;
void CaptureTrace(const char* text)
{
    if (g_traces != nullptr) g_traces->emplace_back(text);
}

// Only the two missing services are traced; a landblock without its physics is not.
TEST_F(PlacementSystemTest, missingBlockManagerOrLandblockIsTraced)
{
    std::vector<std::string> traces;
    g_traces = &traces;
    SetDebugTraceSink(&CaptureTrace);
    world.blockManager = false;
    Check(Outdoor(10, 10, 50, 50, 5), kPlaceAllowAdjust);
    world.blockManager = true;
    const Position elsewhere = Outdoor(20, 20, 50, 50, 5);
    Check(elsewhere, kPlaceAllowAdjust);
    world.loaded = false;
    Check(Outdoor(10, 10, 50, 50, 5), kPlaceAllowAdjust);
    // The sink and the global are cleared before the local list goes out of scope, so a later
    // trace cannot write to a dead vector.
    SetDebugTraceSink(nullptr);
    g_traces = nullptr;
    RefString text;
    elsewhere.ToString(text);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], "PlacementSystem::CheckPlacement: Block manager not available for placement check.");
    EXPECT_EQ(traces[1], std::string("PlacementSystem::CheckPlacement: No landblock available for placement check for [") +
                             text.CStr() + "].");
}

// A sphere of radius r resting on a slope whose normal has the vertical part c has its centre r/c
// above the ground, measured straight up, so its bottom hangs r/c - r above it. That gap is the
// allowance: a shape closer than this is lifted to the allowance plus 0.01. With c = 0.5 the
// allowance is 2r - r = r, so a bottom at 0.9r rises by 0.1r + 0.01. On flat ground r/1 - r = 0,
// and a bottom at -0.2 rises by 0.21.
TEST_F(PlacementSystemTest, terrainLiftsByTheDepthPlusTheSlopeAllowance)
{
    struct Case {
        float c;
        float bottomAboveGround;
        bool lifted;
        float expectedRise;
    };
    // Horizontal radius of the unit cube: half its xy diagonal = sqrt(2).
    const float r = std::sqrt(2.0f);
    const Case cases[] = {
        {1.0f, -0.2f, true, 0.21f},               // flat ground, 0.2 into it
        {1.0f, 0.0f, false, 0.0f},                // resting exactly on it
        {1.0f, 0.5f, false, 0.0f},                // above flat ground
        {0.5f, 0.9f * r, true, 0.1f * r + 0.01f}, // slope: allowance r/c - r = r
        {0.5f, 1.01f * r, false, 0.0f},           // beyond the allowance
        {0.04f, 0.1f, false, 0.0f},               // steep: no allowance
    };
    const PlacementShapeMeasures measures = MeasurePlacementShape(*box);
    EXPECT_NEAR(r, measures.horizontalRadius, 1e-3f);
    for (const Case& c : cases) {
        home.plane[0] = 0.0f;
        // Keeps the normal at length 1 for the chosen vertical part c.
        home.plane[1] = std::sqrt(1.0f - c.c * c.c);
        home.plane[2] = c.c;
        home.plane[3] = -home.plane[1] * 50.0f; // ground height 0 under (x, 50)
        const float bottom = measures.boxMin.z;
        // The box bottom lies at -1 relative to the position, so a wanted height of -0.2 gives z =
        // 0.8.
        Position test = Outdoor(10, 10, 50, 50, c.bottomAboveGround - bottom);
        const float before = test.GetOffset().z;
        EXPECT_EQ(c.lifted, SnapAboveTerrain(home, measures, test)) << c.c << " " << c.bottomAboveGround;
        EXPECT_NEAR(c.expectedRise, test.GetOffset().z - before, 1e-4f) << c.c << " " << c.bottomAboveGround;
    }
    // A sphere of radius 1 on a slope with c = 0.5: the allowance is exactly 1.0.
    kit::KitShape* sphere = kit::KitShape::CreateSphere(1.0f);
    const PlacementShapeMeasures round = MeasurePlacementShape(*sphere);
    // The measures are plain values, so the shape can be released before they are used.
    sphere->RemoveReference();
    EXPECT_FLOAT_EQ(1.0f, round.horizontalRadius);
    home.plane[1] = std::sqrt(0.75f);
    home.plane[2] = 0.5f;
    home.plane[3] = -home.plane[1] * 50.0f;
    Position justAbove = Outdoor(10, 10, 50, 50, 1.0f + 1.01f);
    EXPECT_FALSE(SnapAboveTerrain(home, round, justAbove));
    // The bottom is at 0.99, within the allowance of 1.0. It rises by the missing 0.01 plus the
    // 0.01 gap, to 1.01.
    Position justBelow = Outdoor(10, 10, 50, 50, 1.0f + 0.99f);
    EXPECT_TRUE(SnapAboveTerrain(home, round, justBelow));
    EXPECT_NEAR(1.0f + 1.01f, justBelow.GetOffset().z, 1e-4f);
    // A position of another landblock, or one without terrain, is not moved.
    Position elsewhere = Outdoor(11, 10, 50, 50, -5);
    EXPECT_FALSE(SnapAboveTerrain(home, measures, elsewhere));
    home.hasTerrain = false;
    Position noGround = Outdoor(10, 10, 50, 50, -5);
    EXPECT_FALSE(SnapAboveTerrain(home, measures, noGround));
}

// The terrain lift from 0.8 to 1.01 is applied first and the missing flag is noticed afterwards,
// so the request holds the moved position although the check fails. Callers that must keep the old
// spot have to look at the code first.
TEST_F(PlacementSystemTest, movesNeedAllowAdjust)
{
    const Position sunk = Outdoor(10, 10, 50, 50, 0.8f); // bottom 0.2 below the ground
    Position out;
    EXPECT_EQ(kPlacementTooMuchAdjustment, Check(sunk, 0, &out));
    EXPECT_NEAR(1.01f, out.GetOffset().z, 1e-4f) << "the first move stays in the request";

    EXPECT_EQ(kPlacementOk, Check(sunk, kPlaceAllowAdjust, &out));
    EXPECT_NEAR(1.01f, out.GetOffset().z, 1e-4f);

    // An object test that always pushes runs out of passes.
    world.objectTests = 0;
    world.objectTest = [](Position& test) {
        test.GetOffset().x += 0.01f;
        return 2u;
    };
    // Each pass is pushed by 0.01 and so needs another one. The check gives up after
    // kPlacementMaxPass + 1 object tests instead of looping for ever.
    EXPECT_EQ(kPlacementTooMuchAdjustment, Check(Outdoor(10, 10, 50, 50, 5), kPlaceAllowAdjust, &out));
    EXPECT_EQ(kPlacementMaxPass + 1, world.objectTests);
}

// The physics components' placements reach the registered placement system: the query takes
// the resolved spot on 0 and keeps its own on any other code.
TEST_F(PlacementSystemTest, componentPlacementsAreCheckedByTheRegisteredSystem)
{
    // With no service set explicitly, GetPlacementService falls back to the one registered by the
    // fixture.
    SetPlacementService(nullptr);
    PlacementService* service = GetPlacementService();
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(service, GetRegisteredPlacementService());
    // Adopt takes over a reference, and the fixture's destructor drops its own. The extra
    // reference keeps the two releases balanced.
    box->AddReference();
    KitBackedShape* shape = KitBackedShape::Adopt(box);
    struct Case {
        std::uint32_t flags;
        bool loaded;
        bool noPhysics;
        std::uint32_t expected;
        float resolvedZ;
    };
    const Case cases[] = {
        {kPlaceAllowAdjust, true, false, kPlacementOk, 1.01f},          // lifted out of the ground
        {0, true, false, kPlacementTooMuchAdjustment, 0.8f},            // a move it may not make
        {kPlaceAllowAdjust, false, false, kPlacementNoWorldData, 0.8f}, // held pending until loaded
        {kPlaceAllowAdjust, true, true, kPlacementOk, 1.01f},           // an entity without physics
    };
    for (const Case& c : cases) {
        world.loaded = c.loaded;
        ResolvedPosition target(Outdoor(10, 10, 50, 50, 0.8f));
        target.flags = c.flags;
        PlacementQuery query;
        query.shape = shape;
        query.noPhysics = c.noPhysics;
        query.target = &target;
        // The result starts as the requested spot, so a failed query shows as 0.8. In the second
        // case the request itself would hold 1.01, but the query must not pass that on.
        query.resolved = target.position;
        EXPECT_EQ(c.expected, service->ResolvePlacement(query)) << c.flags << " " << c.loaded;
        EXPECT_NEAR(c.resolvedZ, query.resolved.GetOffset().z, 1e-4f) << c.flags << " " << c.loaded;
    }
    shape->Release();
}

TEST_F(PlacementSystemTest, neighbourWithoutPhysicsIsSkippedButOwnLandblockIsNot)
{
    // The box reaches over the block edge into (11, 10), which has no physics.
    Position out;
    // The box is 1 wide to each side, so at x = 159.5 it reaches 160.5, past the block edge at
    // 160.
    EXPECT_EQ(kPlacementOk, Check(Outdoor(10, 10, 159.5f, 50, 5), kPlaceAllowAdjust, &out));
    EXPECT_EQ(1, world.objectTests);
    // With (11, 10) loaded too, both landblocks are tested, in the other one's coordinates.
    FakePhysics east(11, 10);
    world.landblocks[{11, 10}] = &east;
    std::vector<float> testedX;
    world.objectTest = [&testedX](Position& test) {
        testedX.push_back(test.GetOffset().x);
        return 0u;
    };
    EXPECT_EQ(kPlacementOk, Check(Outdoor(10, 10, 159.5f, 50, 5), kPlaceAllowAdjust));
    ASSERT_EQ(2u, testedX.size());
    // In block 11 the same spot is 159.5 - 160 = -0.5. The order of the results shows that the
    // neighbour is tested before the position's own landblock.
    EXPECT_FLOAT_EQ(-0.5f, testedX[0]);
    EXPECT_FLOAT_EQ(159.5f, testedX[1]);
    // The position's own landblock without a registered physics world gives 2.
    world.unregistered.insert({10, 10});
    EXPECT_EQ(kPlacementNoWorldData, Check(Outdoor(10, 10, 50, 50, 5), kPlaceAllowAdjust));
}

// At height 5 the box is clear of the flat ground, so the object test alone decides about each
// spot. The spots are reached by stepping the request's position from one to the next, which is
// why a completed search ends at its starting point.
TEST_F(PlacementSystemTest, ringSearchTestsAtMostOneSpotPerSample)
{
    ResolvedPosition requested;
    requested.position = Outdoor(10, 10, 80, 80, 5);
    requested.flags = kPlaceSearchFreeSpot; // no AllowAdjust: every needed move gives 3
    world.objectTest = [](Position&) { return 2u; };
    PlacementRequest request(box, false, nullptr, requested);
    EXPECT_EQ(kPlacementTooMuchAdjustment, system->CheckPlacement(request));
    EXPECT_EQ(16, world.objectTests); // the requested spot and 3 rings of 5
    // Every ring was tested in full, so the walk ends where it began.
    EXPECT_NEAR(80.0f, request.position.GetOffset().x, 1e-3f);
    EXPECT_NEAR(80.0f, request.position.GetOffset().y, 1e-3f);

    world.objectTests = 0;
    requested.flags = kPlaceSearchFreeSpot | kPlaceSkipRequestedSpot;
    PlacementRequest skipping(box, false, nullptr, requested);
    EXPECT_EQ(kPlacementTooMuchAdjustment, system->CheckPlacement(skipping));
    EXPECT_EQ(15, world.objectTests);

    // With no samples and the requested spot skipped, no spot is left to test, and that has its
    // own code instead of counting as a failed move.
    requested.samplesPerRing = 0;
    PlacementRequest none(box, false, nullptr, requested);
    EXPECT_EQ(kPlacementNothingTested, system->CheckPlacement(none));

    // The first free sample ends the search there.
    world.objectTests = 0;
    requested.samplesPerRing = 5;
    // The start at x = 80 is refused, and any sample beyond 81 is free. The found position must
    // therefore be the sample itself, not the walk's return to the centre.
    world.objectTest = [](Position& test) { return test.GetOffset().x > 81.0f ? 0u : 2u; };
    PlacementRequest found(box, false, nullptr, requested);
    EXPECT_EQ(kPlacementOk, system->CheckPlacement(found));
    EXPECT_GT(found.position.GetOffset().x, 81.0f);
}

// The cell spans x from 10 to 20 and the point is at x = 8. No containing callback is set, so the
// cell can be found through the box query alone.
TEST_F(PlacementSystemTest, indoorPositionsTakeTheNearestCellOrFail)
{
    FakeCell cell(Indoor(10, 10, 0x100, 0, 0, 0), {10, 10, 0}, {20, 20, 10});
    world.cells[0x100] = &cell;
    // The point lies in no cell: the nearest cell found through the box query is used, and the
    // position is pushed into it.
    const Position outside = Indoor(10, 10, 0x100, 8, 15, 5);
    home.cellsInBox = {0x100};
    Position out;
    EXPECT_EQ(kPlacementOk, Check(outside, kPlaceAllowAdjust, &out));
    EXPECT_GT(out.GetOffset().x, 10.0f);

    home.cellsInBox.clear();
    // The successful check above also made box queries, so the count has to be cleared before the
    // failing search is measured.
    home.boxQueries = 0;
    EXPECT_EQ(kPlacementInvalid, Check(outside, kPlaceAllowAdjust));
    EXPECT_EQ(8, home.boxQueries) << "the search radius doubles 8 times";
}

// A sphere around the cube needs a radius of at least sqrt(3), about 1.73, so from z = 1 it
// reaches below the floor at z = 0. The expected height is the radius itself within 0.001, so the
// 0.01 gap used on terrain is not added here.
TEST_F(PlacementSystemTest, insideTheCellTheFloorPushesTheShapeUp)
{
    FakeCell cell(Indoor(10, 10, 0x100, 0, 0, 0), {0, 0, 0}, {40, 40, 10});
    world.cells[0x100] = &cell;
    home.containing = [](const Vec3&, std::uint16_t& id) {
        id = 0x100;
        return true;
    };
    home.cellsInBox = {0x100};
    Position out;
    // The origin is inside, the shape's sphere reaches through the floor.
    EXPECT_EQ(kPlacementOk, Check(Indoor(10, 10, 0x100, 20, 20, 1.0f), kPlaceAllowAdjust, &out));
    const float radius = MeasurePlacementShape(*box).sphereRadius;
    EXPECT_NEAR(radius, out.GetOffset().z, 1e-3f);
}

TEST_F(PlacementSystemTest, blockedSpheresAreSeenAcrossBlocks)
{
    BlockedSphereList blocked;
    AddBlockedSphere(blocked, Outdoor(10, 10, 159, 50, 0), {2, 0, 0}, 1.0f); // stored in (11, 10)
    ASSERT_EQ(1u, blocked.size());
    EXPECT_EQ(11, blocked[0].location.blockX);
    EXPECT_TRUE(IsInBlockedSphere(blocked, Outdoor(10, 10, 160.5f, 50, 0), {}, 0.0f));
    EXPECT_TRUE(IsInBlockedSphere(blocked, Outdoor(11, 10, 1.8f, 50, 0), {}, 0.0f));
    EXPECT_FALSE(IsInBlockedSphere(blocked, Outdoor(11, 10, 2.5f, 50, 0), {}, 0.0f));
    EXPECT_TRUE(IsInBlockedSphere(blocked, Outdoor(11, 10, 2.5f, 50, 0), {}, 0.6f));
}

// Serialize handles both directions and the archive's mode picks one, so the record cannot be
// const. The bytes are copied out because the archive ends with this function. EXPECT is used
// because ASSERT needs a function returning void.
std::vector<std::uint8_t> WriteRecord(ResolvedPosition& record)
{
    MemoryArchive archive;
    archive.InitForWrite();
    record.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

// Creating the archive over existing bytes puts it in read mode. A bad value shows up as the
// archive's error, since Serialize itself is not asked for a result.
HRESULT ReadRecord(const std::vector<std::uint8_t>& bytes, ResolvedPosition& record)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    record.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

TEST(ResolvedPositionRecord, defaultRecordIsFlagsTimeAndNoAttachment)
{
    ResolvedPosition record;
    // One flags byte, eight bytes for the double -1.0 in little-endian order and one byte for the
    // absent attachment make 10. With no flags set, neither a position nor search settings are
    // written.
    const std::vector<std::uint8_t> expected = {0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 0x00}; // 0, -1.0, absent
    EXPECT_EQ(expected, WriteRecord(record));
}

// A saved record carrying the entity attachment reads back with a new one of the same class:
// a present byte, the class id record and nothing of the attachment's own.
TEST(ResolvedPositionRecord, anEntityAttachmentIsStoredByClassIdAndReadBack)
{
    // Both registries are shared by the whole process, so they are emptied before and after to
    // keep registrations from leaking between tests.
    ServiceRegistry::ResetForTesting();
    SerializableClassRegistry::ResetForTesting();
    RegisterEntityPositionAttachmentClass();
    InterfaceHolder<PositionAttachment> made;
    ASSERT_GE(ServiceRegistry::Get()->CreateInstance(EntityPositionAttachment::ClassId, PositionAttachment::InterfaceId,
                                                     nullptr, reinterpret_cast<void**>(made.Receive())),
              0);
    ASSERT_TRUE(made);
    ResolvedPosition record;
    record.attachment = made;
    const std::vector<std::uint8_t> bytes = WriteRecord(record);
    // The first 10 bytes are those of a default record, except that byte 9 now says an attachment
    // is present. The 16 bytes of the class id follow it.
    ASSERT_EQ(bytes.size(), 10u + 16u);
    EXPECT_EQ(bytes[9], 1u);
    const std::vector<std::uint8_t> classId(bytes.begin() + 10, bytes.end());
    const std::vector<std::uint8_t> expected = {0xF8, 0x41, 0x27, 0xCB, 0x04, 0x17, 0xBC, 0x47,
                                                0xAC, 0x38, 0x1C, 0x70, 0xF4, 0xB1, 0x9B, 0xBE};
    EXPECT_EQ(expected, classId);
    ResolvedPosition back;
    ASSERT_EQ(S_OK, ReadRecord(bytes, back));
    ASSERT_TRUE(back.attachment);
    // Reading makes its own object through the registered class, so the pointer has to differ from
    // the one that was written.
    EXPECT_NE(back.attachment.Get(), made.Get());
    InterfaceHolder<SerializableObject> persistent;
    persistent.QueryFromPointer(back.attachment.Get());
    ASSERT_TRUE(persistent);
    EXPECT_EQ(*persistent->GetClassID(), EntityPositionAttachment::ClassId);
    // The factory refuses aggregation and a missing result.
    InterfaceHolder<IClassFactory> factory;
    ASSERT_GE(ServiceRegistry::Get()->LookupInterface(EntityPositionAttachment::ClassId, IID_ClassFactory,
                                                      reinterpret_cast<void**>(factory.Receive())),
              0);
    void* out = nullptr;
    EXPECT_EQ(factory->CreateInstance(made.Get(), PositionAttachment::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, PositionAttachment::InterfaceId, nullptr), E_POINTER);
    factory.Reset();
    SerializableClassRegistry::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

TEST(ResolvedPositionRecord, searchSettingsAreStoredStepRingsSamplesAndBounded)
{
    ResolvedPosition record(Outdoor(10, 10, 5, 5, 0));
    record.flags = kPlaceSearchFreeSpot;
    record.searchStep = 2.5f;
    record.ringCount = 4;
    record.samplesPerRing = 6;
    std::vector<std::uint8_t> bytes = WriteRecord(record);
    // The settings follow the position: step, rings, samples, then time and attachment.
    const std::size_t settings = bytes.size() - 12 - 9;
    const std::vector<std::uint8_t> tail(bytes.begin() + static_cast<std::ptrdiff_t>(settings),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(settings + 12));
    const std::vector<std::uint8_t> expected = {0x00, 0x00, 0x20, 0x40, 4, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(expected, tail);
    ResolvedPosition back;
    ASSERT_EQ(S_OK, ReadRecord(bytes, back));
    EXPECT_FLOAT_EQ(2.5f, back.searchStep);
    EXPECT_EQ(4, back.ringCount);
    EXPECT_EQ(6, back.samplesPerRing);

    struct Case {
        std::size_t at;
        std::uint8_t value;
    };
    // The settings start with the step at 0, the ring count at 4 and the samples at 8. A count of
    // 65 is one over the limit, and 0x80 in the ring count's top byte makes it negative.
    for (const Case& c : {Case{settings + 4, 65}, Case{settings + 8, 65}, Case{settings + 7, 0x80},
                          Case{settings + 3, 0x7F} /* step becomes NaN */}) {
        std::vector<std::uint8_t> bad = bytes;
        bad[c.at] = c.value;
        // A NaN needs the byte below the top one changed as well: the step's four bytes then read
        // 0x7FC00000.
        if (c.value == 0x7F) bad[c.at - 1] = 0xC0;
        ResolvedPosition read;
        EXPECT_EQ(E_FAIL, ReadRecord(bad, read)) << c.at;
    }
    std::vector<std::uint8_t> limit = bytes;
    // 64 rings is the largest accepted count, which pins the limit between 64 and 65.
    limit[settings + 4] = 64;
    ResolvedPosition atLimit;
    EXPECT_EQ(S_OK, ReadRecord(limit, atLimit));
}

} // namespace
