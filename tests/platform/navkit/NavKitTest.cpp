/*
 * Tests navigation over a small floor of convex polygons: a binary blob is loaded and checked,
 * added to a path database, and then queried or planned on. Most tests share two rooms joined by a
 * door, with the floor at z = 0. Room A spans x 0 to 10, the door x 10 to 12, and the other room
 * lies beyond. Later tests add a world that holds entities, services, tasks and databases, and
 * drive an agent from planning to arrival. Negative return codes mean failure, while a query that
 * merely finds nothing still returns 0.
 */
#include "platform/navkit/NavKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/navkit/TwoRooms.h"

using namespace platform::navkit;

namespace {

// Loads the two rooms and puts them in a database. The blob is declared before db because db is
// given its address: members are destroyed in reverse order, so the blob outlives the database.
struct LoadedRooms {
    BlobDatabase blob;
    PathDatabase db{"T:1"};
    explicit LoadedRooms(const std::vector<JumpCandidate>& jumps = {})
    {
        const auto bytes = navkit_test::TwoRoomsBlob(0, 0, jumps);
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(blob.Load(bytes.data(), static_cast<std::int64_t>(bytes.size())), 0) << blob.GetError();
        EXPECT_EQ(db.AddBlob(&blob), 0);
    }
};

// Overwrites four bytes in little-endian order: 0x12345678 is stored as 78 56 34 12. The vector is
// not grown, so at + 4 must lie within it.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

TEST(NavKitBlob, LoadsTheTwoRoomsWithTheirDoorAdjacency)
{
    LoadedRooms rooms;
    ASSERT_EQ(rooms.blob.Polygons().size(), 3u);
    const auto& a = rooms.blob.Polygons()[0].neighbours;
    // Polygon 0 is room A, 1 the door and 2 the other room. Counting exactly 1 also catches a
    // shared edge that was recorded twice.
    EXPECT_EQ(std::count(a.begin(), a.end(), 1), 1);
    const auto& door = rooms.blob.Polygons()[1].neighbours;
    EXPECT_EQ(std::count(door.begin(), door.end(), 0), 1);
    EXPECT_EQ(std::count(door.begin(), door.end(), 2), 1);
}

TEST(NavKitBlob, MalformedBlobsBuildNothingAndSayWhy)
{
    const auto good = navkit_test::TwoRoomsBlob();
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t word;
        // A non-zero value cuts the blob to this many bytes, and then at and word are ignored.
        std::size_t truncate;
        const char* error;
    };
    // Layout: magic 0, version 4, vertex count 8, 12 vertices from 12, polygon count 156,
    // first polygon's vertex count 160 and its first index 164.
    const Case cases[] = {
        {"magic", 0, 0x12345678, 0, "not a navigation blob"},
        {"version", 4, 2, 0, "unknown blob version"},
        {"vertex count", 8, 0xFFFFFFFF, 0, "vertex count exceeds the blob"},
        {"polygon count", 156, 0x10000000, 0, "polygon count exceeds the blob"},
        {"two-vertex polygon", 160, 2, 0, "bad polygon vertex count"},
        {"index out of range", 164, 12, 0, "polygon vertex index out of range"},
        {"truncated vertices", 0, 0, 20, "vertex count exceeds the blob"},
        {"no jump count", 0, 0, good.size() - 4, "jump count exceeds the blob"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one row's damage cannot cause the next row's error.
        // The offsets follow from 12 + 12 * 12 = 156, and index 12 is the first one past the 12
        // vertices. A cut to 20 bytes leaves 8 bytes after the header, less than one vertex.
        auto bytes = good;
        if (c.truncate != 0) bytes.resize(c.truncate);
        else PutWord(bytes, c.at, c.word);
        BlobDatabase blob;
        EXPECT_LT(blob.Load(bytes.data(), static_cast<std::int64_t>(bytes.size())), 0) << c.name;
        // A refused blob must stay empty, not half filled, so that no caller can use polygons from
        // before the error.
        EXPECT_FALSE(blob.IsLoaded()) << c.name;
        EXPECT_TRUE(blob.Polygons().empty()) << c.name;
        EXPECT_EQ(blob.GetError(), c.error) << c.name;
    }
    // A clockwise polygon and a NaN vertex are refused too.
    auto flipped = WriteBlob({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{{0, 1, 2}, 0}}, {});
    BlobDatabase blob;
    // From the first point the edges are (0,1) and (1,0); their cross product is 0 * 0 - 1 * 1 =
    // -1, which is negative and so clockwise.
    EXPECT_LT(blob.Load(flipped.data(), static_cast<std::int64_t>(flipped.size())), 0);
    auto nan = WriteBlob({{0, 0, NAN}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0}}, {});
    EXPECT_LT(blob.Load(nan.data(), static_cast<std::int64_t>(nan.size())), 0);
    EXPECT_LT(blob.Load(good.data(), -1), 0);
    PathDatabase db("x");
    // The last load into this blob failed, and a blob that isn't loaded cannot join a database.
    EXPECT_EQ(db.AddBlob(&blob), -1);
}

TEST(NavKitQueries, PointQueryFindsTheFloorWithinReach)
{
    LoadedRooms rooms;
    struct Case {
        Vec3f at;
        float up, down;
        bool hit;
        float distance;
    };
    // The distance is the point's height above the floor, so it is negative below it. From z = 1 a
    // downward reach of 1.5 finds the floor, from z = 2 it does not, and from z = -1 the upward
    // reach is needed. (11, 2) lies beside the door, where there is no floor, and (11, 5) lies in
    // it.
    const Case cases[] = {
        {{5, 5, 1.0f}, 0.0f, 1.5f, true, 1.0f}, {{5, 5, 2.0f}, 0.0f, 1.5f, false, 0.0f},
        {{5, 5, -1.0f}, 8.0f, 50.0f, true, -1.0f}, {{11, 2, 0.5f}, 8.0f, 50.0f, false, 0.0f},
        {{11, 5, 0.5f}, 0.0f, 1.5f, true, 0.5f},
    };
    for (const Case& c : cases) {
        PointQueryResult r;
        ASSERT_EQ(rooms.db.PointQuery(c.at, c.up, c.down, 0, r), 0);
        EXPECT_EQ(r.IsHit(), c.hit) << c.at.x << "," << c.at.y << "," << c.at.z;
        if (c.hit) {
            EXPECT_NEAR(r.distance, c.distance, 1e-4f);
            EXPECT_TRUE(rooms.db.IsValid(r.cell, r.triangle));
        }
    }
    PointQueryResult r;
    // Bad input is an error, unlike a miss, which returns 0 with IsHit() false.
    EXPECT_LT(rooms.db.PointQuery({NAN, 0, 0}, 0, 1, 0, r), 0);
}

TEST(NavKitQueries, BoxQueryFindsTheNearestWalkablePoint)
{
    LoadedRooms rooms;
    BoxQueryResult r;
    // The point is 2 beyond the edge y = 10 and 3 above the floor, within the reaches of 2.5 and
    // 50, so the answer is pulled to (5, 10, 0).
    ASSERT_EQ(rooms.db.BoxQuery({5, 12, 3}, 2.5f, 50.0f, 0.1f, r), 0);
    ASSERT_TRUE(r.IsHit());
    EXPECT_NEAR(r.point.x, 5.0f, 1e-4f);
    EXPECT_NEAR(r.point.y, 10.0f, 1e-4f); // the wall edge of room A
    EXPECT_NEAR(r.point.z, 0.0f, 1e-4f);
    EXPECT_EQ(r.triangle, 0);
    ASSERT_EQ(rooms.db.BoxQuery({5, 12, 3}, 2.5f, 2.0f, 0.1f, r), 0);
    EXPECT_FALSE(r.IsHit()); // the floor is out of vertical reach
    // Room A's edge at x = 10 is 1.0 away, more than the 0.8 allowed.
    ASSERT_EQ(rooms.db.BoxQuery({11, 0, 0}, 0.8f, 50.0f, 0.1f, r), 0);
    EXPECT_FALSE(r.IsHit());
}

TEST(NavKitQueries, RayQueryOutcomes)
{
    LoadedRooms rooms;
    struct Case {
        const char* name;
        Vec3f start, direction;
        float range;
        std::int32_t outcome;
        float endX;
    };
    // A ray that starts off the floor stays at its start, and zero range has an outcome of its
    // own. Going left from x = 5 with range 10, the ray stops at the edge x = 0. Going right with
    // range 12 it reaches 5 + 12 = 17, which means crossing both door edges from polygon to
    // polygon.
    const Case cases[] = {
        {"start off", {-5, 5, 0}, {1, 0, 0}, 3, kRayStartOff, -5},
        {"no movement", {5, 5, 0}, {1, 0, 0}, 0, kRayNoMovement, 5},
        {"end on", {5, 5, 0}, {1, 0, 0}, 3, kRayEndOn, 8},
        {"end off", {5, 5, 0}, {-1, 0, 0}, 10, kRayEndOff, 0},
        {"through the door", {5, 5, 0}, {1, 0, 0}, 12, kRayEndOn, 17},
    };
    for (const Case& c : cases) {
        RayQueryResult r;
        ASSERT_EQ(rooms.db.RayQuery(c.start, c.direction, 0.3f, 0, c.range, 0.01f, 0.3f, r), 0) << c.name;
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_NEAR(r.end.x, c.endX, 0.02f) << c.name;
    }
    RayQueryResult r;
    ASSERT_EQ(rooms.db.RayQuery({5, 5, 0}, {1, 0, 0}, 0.3f, 4, 1, 0.01f, 0.3f, r), 0);
    // The same start was accepted above with 0 as the fourth argument; with 4 it is refused before
    // the ray moves.
    EXPECT_EQ(r.outcome, kRayStartNotAllowed);
}

TEST(NavKitPlanning, PathThroughTheDoorHugsItsCorners)
{
    LoadedRooms rooms;
    std::vector<Vec3f> path;
    // Both ends are at y = 8 but the door reaches up to y = 6, so the straight line would leave
    // the floor. The shortest path bends at (10, 6) and (12, 6), which with start and goal makes
    // four points.
    ASSERT_TRUE(PlanPath(rooms.db, {2, 8, 0}, {20, 8, 0}, path));
    ASSERT_EQ(path.size(), 4u);
    EXPECT_NEAR(path[1].x, 10.0f, 1e-4f);
    EXPECT_NEAR(path[1].y, 6.0f, 1e-4f);
    EXPECT_NEAR(path[2].x, 12.0f, 1e-4f);
    EXPECT_NEAR(path[2].y, 6.0f, 1e-4f);
    EXPECT_NEAR(path[3].x, 20.0f, 1e-4f);
    // Straight line inside one room, and nothing to an off-mesh goal.
    ASSERT_TRUE(PlanPath(rooms.db, {1, 1, 0}, {9, 9, 0}, path));
    EXPECT_EQ(path.size(), 2u);
    EXPECT_FALSE(PlanPath(rooms.db, {1, 1, 0}, {30, 30, 0}, path));
}

TEST(NavKitPlanning, JumpObjectsAddEdgesOnlyWhileActive)
{
    // Two separate rooms (no door): a jump joins them.
    BlobDatabase blob;
    // Two squares of side 10 with a gap from x = 10 to 20. The jump runs from (9, 5) to (21, 5),
    // one unit inside each square.
    const auto bytes = WriteBlob({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}},
                                 {{{0, 1, 2, 3}, 0}, {{4, 5, 6, 7}, 0}}, {{{9, 5, 0}, {21, 5, 0}, 2}});
    ASSERT_EQ(blob.Load(bytes.data(), static_cast<std::int64_t>(bytes.size())), 0);
    World world{WorldSettings{}};
    PathDatabase* db = world.CreateDatabase("T:7");
    ASSERT_EQ(db->AddBlob(&blob), 0);
    std::vector<Vec3f> path;
    EXPECT_FALSE(PlanPath(*db, {5, 5, 0}, {25, 5, 0}, path));
    const JumpCandidate& c = blob.JumpCandidates()[0];
    // "T:7" names the database this jump joins. A candidate of kind 2 becomes a two-way jump,
    // which the reverse plan below relies on.
    JumpObject jump({"T:7", c.start, c.end, 1.0f, 0.5f, 0, c.kind == 2, 0x100});
    ASSERT_TRUE(jump.Activate(&world));
    ASSERT_TRUE(PlanPath(*db, {5, 5, 0}, {25, 5, 0}, path));
    // path[0] is the start, so the first point after it must be the take-off point of the jump.
    EXPECT_NEAR(path[1].x, 9.0f, 1e-4f);
    ASSERT_TRUE(PlanPath(*db, {25, 5, 0}, {5, 5, 0}, path)); // two-way
    jump.Deactivate();
    EXPECT_FALSE(PlanPath(*db, {5, 5, 0}, {25, 5, 0}, path));
    JumpObject nowhere({"T:8", c.start, c.end, 1.0f, 0.5f, 0, false, 1});
    // The world has no database called "T:8", so there is nothing to add the edge to.
    EXPECT_FALSE(nowhere.Activate(&world));
}

TEST(NavKitWorld, InitServicesAndTasks)
{
    World world{WorldSettings{}};
    // A zero third argument is refused, and the same world can still be initialized afterwards.
    EXPECT_LT(world.Init(64, 64, 0.0f), 0);
    EXPECT_EQ(world.Init(64, 64, 0.1f * 0.033333335f), 0);
    for (std::uint32_t id = 1; id <= 4; ++id) EXPECT_NE(world.GetService(id), nullptr);
    EXPECT_EQ(world.GetService(5), nullptr);
    EXPECT_EQ(world.GetService(2)->Configure(AvoidanceSettings{}), 0);
    EXPECT_LT(world.GetService(4)->Configure(PerceptionSettings{-1.0f}), 0);
    // Bit n of the mask enables service n: 0x1E has bits 1 to 4 set, and clearing bit 3 leaves
    // services 1, 2 and 4.
    World missing{WorldSettings{0x1E & ~(1u << 3), 32}};
    EXPECT_EQ(missing.GetService(3), nullptr);

    // Room for a single task. It gets index 0 and is found whatever the case of its name; the next
    // AddTask returns -1 because the table is full.
    World small{WorldSettings{0x1E, 1}};
    EXPECT_EQ(small.AddTask("PathFinder::ComputePath"), 0);
    EXPECT_EQ(small.FindTask("pathfinder::computepath"), 0);
    EXPECT_EQ(small.FindTask("PathFinder::FollowPath"), -1);
    EXPECT_EQ(small.AddTask("PathFinder::FollowPath"), -1);
}

namespace {

// An entity whose Initialize result is chosen by the test and which counts its Terminate calls, so
// that both ways of being added to a world can be seen.
struct CountingEntity : Entity {
    static inline int created = 0;
    std::int32_t initResult = 0;
    int terminated = 0;
    std::int32_t Initialize() override { return initResult; }
    void Terminate() override { ++terminated; }
    static Entity* Make()
    {
        ++created;
        // Runs on every creation, yet the test expects one table after two creations: a type
        // already known must not be added again.
        ClassRegistry::AddKnownTypeTable(&typeid(CountingEntity));
        return New<CountingEntity>();
    }
};

} // namespace

TEST(NavKitRegistry, RegisterFindKindOfAndTypeTables)
{
    // The class registry is static and shared by the process, so it is cleared here and again at
    // the end. The descriptors are static too, as the registry is given their addresses.
    ClassRegistry::ResetForTesting();
    static const ClassDescriptor parent{"Parent", nullptr, nullptr};
    static const ClassDescriptor child{"Child", &CountingEntity::Make, &parent};
    EXPECT_TRUE(ClassRegistry::Register(&parent));
    EXPECT_TRUE(ClassRegistry::Register(&child));
    EXPECT_FALSE(ClassRegistry::Register(&child));
    EXPECT_TRUE(ClassRegistry::IsKindOf(&child, &parent));
    EXPECT_FALSE(ClassRegistry::IsKindOf(&parent, &child));
    // A baseline, so that allocations alive before this test do not disturb the comparison after
    // both Deletes.
    const std::size_t live = LiveAllocations();
    Entity* a = ClassRegistry::Create("Child");
    Entity* b = ClassRegistry::Create("Child");
    EXPECT_EQ(ClassRegistry::KnownTypeTableCount(), 1u);
    // Parent is registered but has no factory function, so creating it yields null.
    EXPECT_EQ(ClassRegistry::Create("Parent"), nullptr);
    Delete(a);
    Delete(b);
    EXPECT_EQ(LiveAllocations(), live);
    ClassRegistry::ResetForTesting();
}

TEST(NavKitWorld, AddingAnEntityRunsInitializeAndANegativeResultRemovesIt)
{
    World world{WorldSettings{}};
    CountingEntity good, bad;
    bad.initResult = -2;
    EXPECT_EQ(world.AddEntity(&good, "0x1", nullptr), 0);
    EXPECT_TRUE(world.Contains(&good));
    EXPECT_EQ(good.GetBody().GetWorld(), &world);
    // Initialize's own negative code comes back unchanged, and the entity has been terminated once
    // and taken out again by the time AddEntity returns.
    EXPECT_EQ(world.AddEntity(&bad, "0x2", nullptr), -2);
    EXPECT_FALSE(world.Contains(&bad));
    EXPECT_EQ(bad.terminated, 1);
    world.RemoveEntity(&good);
    EXPECT_FALSE(world.Contains(&good));
}

TEST(NavKitAgent, PlansAndFollowsAPathIntoTheOtherRoom)
{
    LoadedRooms rooms;
    World world{WorldSettings{}};
    const std::int32_t compute = world.AddTask("PathFinder::ComputePath");
    const std::int32_t follow = world.AddTask("PathFinder::FollowPath");
    CountingEntity mover;
    mover.GetBody().position = {2, 8, 0};
    ASSERT_EQ(world.AddEntity(&mover, "m", nullptr), 0);
    PathFinder finder(&mover);
    // Without a database Init fails, but the same finder can then be initialized properly.
    EXPECT_LT(finder.Init(world.MakePathFinderConfig(), nullptr, compute, follow, nullptr), 0);
    ASSERT_EQ(finder.Init(world.MakePathFinderConfig(), &rooms.db, compute, follow, nullptr), 0);
    // The slot holds a plain pointer to a local. It is cleared at the end because finder is
    // destroyed before mover.
    mover.PathFinderSlot() = &finder;
    Agent agent;
    agent.Bind(&mover, nullptr);
    agent.SetDestination({20, 8, 0});
    const float dt = 0.1f;
    // The path is about 8.25 + 2 + 8.25 = 18.5 long and 400 frames make 40 seconds, so any average
    // speed above roughly 0.47 arrives in time. The bound keeps a stuck agent from hanging the
    // test.
    for (int frame = 0; frame < 400 && finder.GetSteering()->GetStatusCode() != kFollowArrived; ++frame) {
        agent.Update(dt);
        // Update just works out a desired velocity; moving the body is left to the caller and must
        // come after Update in each frame.
        mover.GetBody().position = mover.GetBody().position + finder.GetDesiredVelocity() * dt;
    }
    EXPECT_EQ(finder.GetPlanningStatus(), kPlanFound);
    EXPECT_EQ(finder.GetSteering()->GetStatusCode(), kFollowArrived);
    EXPECT_NEAR(mover.GetBody().position.x, 20.0f, 0.06f);
    EXPECT_NEAR(mover.GetBody().position.y, 8.0f, 0.06f);

    agent.SetDestination({40, 40, 0});
    // One update is enough to plan and fail, since (40, 40) is off the floor.
    agent.Update(dt);
    EXPECT_EQ(finder.GetPlanningStatus(), kPlanFailed);
    mover.PathFinderSlot() = nullptr;
    world.RemoveEntity(&mover);
}

TEST(NavKitSteering, OverlappingBodiesPushApartOnlyWhenThePairFilterAllows)
{
    World world{WorldSettings{}};
    CountingEntity a, b;
    a.GetBody().position = {0, 0, 0};
    b.GetBody().position = {0.3f, 0, 0};
    ASSERT_EQ(world.AddEntity(&a, "a", nullptr), 0);
    ASSERT_EQ(world.AddEntity(&b, "b", nullptr), 0);
    SteeringObject steering;
    // b overlaps a from the right, so a is pushed towards negative x.
    EXPECT_LT(steering.Separation(a.GetBody(), &world).x, 0.0f);
    EXPECT_EQ(steering.CountConsidered(a.GetBody(), world), 1u);
    steering.SetPairFilter([](const Body&, const Body&) { return false; });
    EXPECT_EQ(steering.Separation(a.GetBody(), &world).x, 0.0f);
    // A pair the filter rejects is not even counted as considered, so the zero push above comes
    // from the filter and not from the distance.
    EXPECT_EQ(steering.CountConsidered(a.GetBody(), world), 0u);
    b.GetBody().position = {5, 0, 0};
    // Null removes the filter, so the zero push that follows is due to the distance of 5 alone.
    steering.SetPairFilter(nullptr);
    EXPECT_EQ(steering.Separation(a.GetBody(), &world).x, 0.0f);
    // The bodies are declared after the world and are destroyed first, so they are removed while
    // they still exist.
    world.RemoveEntity(&a);
    world.RemoveEntity(&b);
}
