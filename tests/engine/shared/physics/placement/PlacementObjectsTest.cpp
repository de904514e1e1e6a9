/*
 * Checks object placement from its parts up to the whole: hit collectors, the push out of blocked
 * spheres, the penetration loop and the mesh floor stage run on plain values or scripted queries,
 * then requests go through PlacementSystem in a real PhysicsWorld. A list of blocked spheres links
 * the stages: a spot found stuck is added to it, and a later push has to end outside the spheres.
 * The random seed, the service registry and the installed placement world are shared by the
 * process, so the fixtures set what they use. Kit shapes and bodies are reference counted and
 * released by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/placement/LandblockPlacementWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/random/Random.h"

namespace kit = platform::physkit;

namespace {

// Positions made here share one landblock location and an unturned frame, so the tests can compare
// and subtract their offsets directly.
Position AtPlacement(float x, float y, float z)
{
    Position p;
    p.CopyLocation(MakeLandblock());
    p.frame.origin = Vec3(x, y, z);
    return p;
}

// Any object may own a request; the test only needs one that is not null.
class Subject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed numbers and nothing is ever deleted, so a request may take and drop
    // references to a Subject that lives on the stack or in a fixture.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
};

// --- Collectors and pushes ------------------------------------------------------------------------

TEST(PlacementCollectors, terrainHitsAreNoFloorsButRaiseTheShape)
{
    RayHitCollector rays(AtPlacement(0, 0, 5), Vec3(0, 0, -1));
    PlacementQueryResult terrain;
    // The ray collector drops results with flags 1 and 2 and keeps the one with default flags. The
    // penetration collector further down treats flag 1 differently: it counts the hit and asks for
    // a raise.
    terrain.flags = 1;
    PlacementQueryResult ceiling;
    ceiling.flags = 2;
    PlacementQueryResult box;
    rays.AddResult(terrain);
    rays.AddResult(ceiling);
    rays.AddResult(box);
    ASSERT_EQ(rays.GetResults().size(), 1u);
    // Without a triangle a hit can never be entered from the front.
    EXPECT_EQ(rays.GetResults()[0].entry, 1);

    PenetrationCollector contacts;
    // Depth is the length of the contact vector, whatever its direction: 0.1 for this one against
    // 0.4 for the deep one. The deep one is added third, so the deepest index is 2, while the
    // terrain hit between them takes raise index 1.
    PlacementQueryResult shallow;
    shallow.contact = Vec3(0.1f, 0, 0);
    PlacementQueryResult deep;
    deep.contact = Vec3(0, -0.4f, 0);
    contacts.AddResult(shallow);
    contacts.AddResult(terrain);
    contacts.AddResult(deep);
    EXPECT_EQ(contacts.count, 3);
    EXPECT_TRUE(contacts.raise);
    EXPECT_EQ(contacts.raiseIndex, 1);
    EXPECT_EQ(contacts.deepestIndex, 2);
    EXPECT_FLOAT_EQ(contacts.length, 0.4f);
    // Index -1 means no contact. Reset has to bring it back so that one collector can serve
    // several tries without old contacts leaking in.
    contacts.Reset();
    EXPECT_EQ(contacts.count, 0);
    EXPECT_EQ(contacts.deepestIndex, -1);
    EXPECT_FALSE(contacts.raise);
}

// The factory-made collector answers its own interface and the persistent one, nothing else,
// and keeps the same hits as the one on the stack.
TEST(PlacementCollectors, theRegisteredRayCollectorIsMadeByItsClassIdAndKeepsFloorHits)
{
    ServiceRegistry::ResetForTesting();
    RegisterRayHitCollectorClass();
    void* made = nullptr;
    ASSERT_EQ(S_OK, ServiceRegistry::Get()->CreateInstance(RegisteredRayHitCollector::ClassId,
                                                           RegisteredRayHitCollector::InterfaceId, nullptr, &made));
    // The void pointer is first turned back into SerializableObject, the base it is taken to be
    // handed out as. Casting it straight to the class would skip any offset between the two.
    auto* collector = static_cast<RegisteredRayHitCollector*>(static_cast<SerializableObject*>(made));
    EXPECT_EQ(RegisteredRayHitCollector::ClassId, *collector->GetClassID());
    void* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, collector->QueryInterface(PositionAttachment::InterfaceId, &other));
    EXPECT_EQ(nullptr, other);
    ASSERT_EQ(S_OK, collector->QueryInterface(SerializableObject::InterfaceId, &other));
    // Gives back the reference the successful query added; without it the last Release below would
    // not reach 0.
    static_cast<SerializableObject*>(other)->Release();
    PlacementQueryResult terrain;
    terrain.flags = 1;
    collector->AddResult(terrain);
    collector->AddResult(PlacementQueryResult());
    EXPECT_EQ(1u, collector->GetResults().size());
    EXPECT_EQ(0u, collector->Release());
    ServiceRegistry::ResetForTesting();
}

TEST(PlacementPushClear, travelsThroughEveryBlockedSphereOnTheWay)
{
    BlockedSphereList blocked;
    const Position start = AtPlacement(10, 10, 0);
    AddBlockedSphere(blocked, start, Vec3(), 2.0f);
    // A second sphere just beyond the first's edge is left too, in a later sweep.
    AddBlockedSphere(blocked, start, Vec3(2.5f, 0, 0), 1.0f);
    // The start is the centre of the first sphere, so the first sweep along x ends at 2.0. The
    // second sphere covers 2.5 - 1 to 2.5 + 1, that is 1.5 to 3.5, and 2.0 lies within it, so the
    // next sweep goes on to 3.5.
    const Vec3 push = PushClearOfBlockedSpheres(blocked, start, Vec3(1, 0, 0));
    EXPECT_NEAR(push.x, 3.5f, 1e-4f);
    EXPECT_FLOAT_EQ(push.y, 0.0f);
    // Outside every sphere nothing moves.
    EXPECT_EQ(PushClearOfBlockedSpheres(blocked, AtPlacement(50, 50, 0), Vec3(1, 0, 0)), Vec3());
}

// --- The penetration loop over scripted queries -------------------------------------------------------

class ScriptedQueries final : public PlacementObjectQueries {
public:
    // Reports no hits and only counts the call, so what the loop does in these tests comes from
    // the scripted contacts alone.
    std::uint32_t RayQuery(IUnknown*, const Position&, const Vec3&, float, RayHitCollector&) override
    {
        ++rays;
        return 0;
    }
    void PenetrationQuery(IUnknown*, const kit::KitShape&, const Position& at, PenetrationCollector& collector) override
    {
        ++penetrations;
        // The script is handed the position being tried and may add contacts or none; adding none
        // tells the loop that the spot is free.
        if (contact) contact(at, collector);
    }
    bool FindNearestCellBody(const Vec3&, float, PlacementQueryResult&) override { return false; }
    std::function<void(const Position&, PenetrationCollector&)> contact;
    int rays = 0;
    int penetrations = 0;
};

// A landblock with no cells and no terrain plane. Collecting cells still answers true with nothing
// added, so an empty result is not mistaken for a failed one.
class NoCells final : public PlacementPhysics {
public:
    const CellLocation& GetLandblockLocation() const override { return location; }
    bool FindCellContainingPoint(const Vec3&, std::uint16_t&) override { return false; }
    bool CollectCellsInBox(const Vec3&, const Vec3&, std::vector<std::uint16_t>&) override { return true; }
    bool GetTerrainPlane(const Position&, float[4]) override { return false; }
    CellLocation location = MakeLandblock();
};

class PlacementPenetrationLoop : public testing::Test {
protected:
    // A fixed seed makes the loop's random sideways shifts the same on each run.
    PlacementPenetrationLoop() { SeedRandom(11); }
    ~PlacementPenetrationLoop() override { box->RemoveReference(); }
    // The position is both the start and the result: the loop moves it in place, while the request
    // keeps its own copy of where the caller asked to be.
    std::uint32_t Test(Position& at, bool skipObjects = false)
    {
        ResolvedPosition requested;
        requested.position = at;
        PlacementRequest request(box, skipObjects, &subject, requested);
        return TestPlacementAgainstObjects(queries, physics, at, request, blocked);
    }
    kit::KitShape* box = kit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    Subject subject;
    ScriptedQueries queries;
    NoCells physics;
    BlockedSphereList blocked;
};

TEST_F(PlacementPenetrationLoop, terrainContactsRaiseByADoublingStep)
{
    queries.contact = [](const Position&, PenetrationCollector& c) {
        PlacementQueryResult terrain;
        terrain.flags = 1;
        c.AddResult(terrain);
    };
    Position at = AtPlacement(20, 20, 1);
    EXPECT_EQ(Test(at), 2u);
    // The contact never goes away, so the loop uses up its tries. The step starts at 0.05 and
    // doubles to 6.4, which is eight steps and a sum of 0.05 * 255 = 12.75, and terrain contacts
    // add no blocked sphere.
    EXPECT_EQ(queries.penetrations, kPlacementPenetrationTries);
    // 0.05 + 0.1 + ... + 6.4
    EXPECT_NEAR(at.GetOffset().z, 1.0f + 12.75f, 1e-4f);
    EXPECT_TRUE(blocked.empty());
}

TEST_F(PlacementPenetrationLoop, verticalContactsGetASmallSidewaysJitterAndLift)
{
    int calls = 0;
    queries.contact = [&](const Position&, PenetrationCollector& c) {
        // Only the first query reports a contact; the second finds the spot free, so the move
        // measured below is that of a single push.
        if (calls++ > 0) return;
        PlacementQueryResult below;
        below.contact = Vec3(0, 0, 0.3f);
        c.AddResult(below);
    };
    Position at = AtPlacement(20, 20, 1);
    EXPECT_EQ(Test(at), 2u);
    const Vec3 move = at.GetOffset() - Vec3(20, 20, 1);
    // The direction before normalising is (±0.1, ±0.1, 0.4) at most: mostly up, a little aside.
    EXPECT_GT(move.z, 0.0f);
    // The sideways part is at most 0.1 against 0.4 upward, a ratio of 0.25; the factor 1.5 widens
    // the limit to 0.375.
    EXPECT_LE(std::fabs(move.x), move.z * 0.1f / 0.4f * 1.5f);
    EXPECT_LE(std::fabs(move.y), move.z * 0.1f / 0.4f * 1.5f);
    // A contact pointing straight up has no sideways part of its own, so a non-zero x can only
    // come from the random shift.
    EXPECT_NE(move.x, 0.0f);
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_FLOAT_EQ(blocked[0].radius, 0.3f);
    // The push leaves the blocked sphere of the stuck spot.
    EXPECT_NEAR(move.Length(), 0.3f, 1e-4f);
}

TEST_F(PlacementPenetrationLoop, skippedObjectsOrNoOwnerTouchNoQuery)
{
    Position at = AtPlacement(20, 20, 1);
    EXPECT_EQ(Test(at, true), 0u);
    ResolvedPosition requested;
    // The null third argument is the missing owner. The answer is the same 0 as for skipped
    // objects, and the counters prove that neither request got as far as a query.
    PlacementRequest ownerless(box, false, nullptr, requested);
    EXPECT_EQ(TestPlacementAgainstObjects(queries, physics, at, ownerless, blocked), 0u);
    EXPECT_EQ(queries.rays + queries.penetrations, 0);
}

// --- Scenes in a real landblock world -----------------------------------------------------------------

// A fixed shape standing for a cell: its collision shape is the one given.
class ShapeCell final : public CellShapeSource {
public:
    // Takes over the caller's reference to the shape and drops it in the destructor. Copying is
    // deleted because a copy would drop the same reference twice. The empty reference methods mean
    // that bodies do not keep a cell alive: its owner must outlive them.
    explicit ShapeCell(kit::KitShape* shape) : shape(shape) {}
    ~ShapeCell() { shape->RemoveReference(); }
    ShapeCell(const ShapeCell&) = delete;
    void AddReference() override {}
    void RemoveReference() override {}
    kit::KitShape* GetCellCollisionShape() override { return shape; }
    kit::KitShape* GetCellPhantomShape() override { return nullptr; }
    kit::KitShape* shape;
};

// Reports each landblock as loaded but has no cell to give, so placement does not stop for missing
// blocks and works from the bodies in the world.
class EveryBlockResident final : public PlacementBlockSource {
public:
    bool HasBlockManager() override { return true; }
    bool IsLandblockResident(const CellLocation&) override { return true; }
    PlacementCell* GetCell(const CellLocation&) override { return nullptr; }
};

// A two-triangle square floor of side 20 at height 1, as a mesh tree.
const float kFloorVertices[] = {0, 0, 1, 20, 0, 1, 20, 20, 1, 0, 20, 1};
// Seen from above the corners run counterclockwise, so both triangles face up. Swapping the last
// two indices of each, as the ceiling list does, turns the normals down.
const std::uint16_t kFloorIndices[] = {0, 1, 2, 0, 2, 3};

// The same square facing down.
const std::uint16_t kCeilingIndices[] = {0, 2, 1, 0, 3, 2};

kit::KitShape* MakeFloorTree(const std::uint16_t* indices = kFloorIndices)
{
    kit::KitMeshPart part;
    part.vertexBase = reinterpret_cast<const std::uint8_t*>(kFloorVertices);
    part.vertexCount = 4;
    part.indices = indices;
    part.triangleCount = 2;
    kit::KitShape* mesh = kit::KitShape::CreateMesh({part}, 0.05f, nullptr);
    kit::KitTreeCode* code = kit::BuildMeshTreeCode(*mesh);
    kit::KitShape* tree = kit::KitShape::CreateMeshTree(mesh, code, kit::KitVector{1, 1, 1});
    // The test lets go of the mesh and its tree code here, so the caller owns just the returned
    // tree and releases that one. The vertex and index arrays are constants at namespace scope, so
    // the pointers in the part stay valid.
    mesh->RemoveReference();
    code->RemoveReference();
    return tree;
}

// The mesh stage alone: which floors it may stand the shape on.
TEST(PlacementMeshFloor, onlyUpwardMeshTreeTrianglesOutsideStuckSpotsAreUsed)
{
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    const PlacementShapeMeasures measures = MeasurePlacementShape(*capsule);
    kit::KitShape* floorTree = MakeFloorTree();
    kit::KitShape* ceilingTree = MakeFloorTree(kCeilingIndices);
    kit::KitShape* box = kit::KitShape::CreateBox({10, 10, 0.5f});
    NoCells physics;
    // The capsule reaches from its origin to 2 units up, so at 0.8 its foot is 0.2 below the floor
    // at height 1. The expected 1.05 is the floor height plus a margin of 0.05.
    const Position sunk = AtPlacement(10, 10, 0.8f);
    BlockedSphereList stuckOnTheFloor;
    // Radius 30 around the middle of the floor covers all of it, since the corners are only about
    // 14.1 away; no point is left to stand on.
    AddBlockedSphere(stuckOnTheFloor, AtPlacement(10, 10, 1), Vec3(), 30.0f);
    const struct {
        const char* what;
        kit::KitShape* shape;
        const BlockedSphereList* blocked;
        std::uint32_t expected;
    } cases[] = {
        {"mesh tree floor", floorTree, nullptr, 2u},
        {"not a mesh tree", box, nullptr, 1u},
        {"facing down", ceilingTree, nullptr, 1u},
        {"every floor point stuck", floorTree, &stuckOnTheFloor, 1u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementQueryResult floor;
        floor.shape = c.shape;
        floor.objectPosition = AtPlacement(0, 0, 0);
        // Position and sphere list are copied afresh for each case, because a successful push
        // changes both and would spoil the next case.
        Position test = sunk;
        BlockedSphereList blocked = c.blocked != nullptr ? *c.blocked : BlockedSphereList();
        const std::size_t before = blocked.size();
        EXPECT_EQ(PushOutOfMeshFloor(physics, measures, test, floor, blocked), c.expected);
        // Answer 2 goes with a raised position and one more blocked sphere, the spot just left.
        // Answer 1 means the floor was of no use, and then both must be exactly as before.
        if (c.expected == 2u) {
            EXPECT_NEAR(test.GetOffset().z, 1.05f, 1e-4f);
            EXPECT_EQ(blocked.size(), before + 1);
        } else {
            EXPECT_EQ(test.GetOffset(), sunk.GetOffset());
            EXPECT_EQ(blocked.size(), before);
        }
    }
    for (kit::KitShape* shape : {capsule, floorTree, ceilingTree, box})
        shape->RemoveReference();
}

class PlacementScene : public testing::Test {
protected:
    PlacementScene()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        world = std::make_unique<PhysicsWorld>(MakeLandblock());
        SetPlacementWorld(&placement);
        SeedRandom(5);
        // Flat ground, its top at height 0 across the landblock.
        ground = kit::KitShape::CreateBox({80, 80, 1});
        kit::KitRigidBody* body = CreateLandscapeBody(this, ground, BodyPose{Vec3(80, 80, -1), Quaternion()}, false);
        world->AddBody(body);
        bodies.push_back(body);
    }
    ~PlacementScene() override
    {
        // Bodies leave the world while it still exists and are released before the shapes they
        // use. The cells are members, so they go only after this destructor has run.
        for (kit::KitRigidBody* body : bodies) {
            world->RemoveBody(body);
            body->RemoveReference();
        }
        world.reset();
        ground->RemoveReference();
        capsule->RemoveReference();
        // The placement world is a member of this fixture, so the global pointer to it has to be
        // cleared before the member is destroyed.
        SetPlacementWorld(nullptr);
        system->Release();
        ServiceRegistry::ResetForTesting();
    }

    void AddObject(kit::KitShape* shape, const Vec3& at)
    {
        // The new cell takes ownership of the shape, so callers can pass a freshly made one and
        // forget it. Each cell has its own heap block, so its address holds when the vector grows.
        ShapeCell& cell = *cells.emplace_back(std::make_unique<ShapeCell>(shape));
        kit::KitRigidBody* body = CreateCellEntityBody(&cell, cell, AtPlacement(at.x, at.y, at.z));
        ASSERT_NE(body, nullptr);
        world->AddBody(body);
        bodies.push_back(body);
    }

    std::uint32_t Check(const Position& at, Position& out, std::uint32_t flags = kPlaceAllowAdjust)
    {
        ResolvedPosition requested;
        requested.position = at;
        requested.flags = flags;
        PlacementRequest request(capsule, false, &subject, requested);
        const std::uint32_t code = system->CheckPlacement(request);
        // Copied whatever the code says, so after a refusal the caller sees the request's position
        // too and must look at the code first.
        out = request.position;
        return code;
    }

    // How deep the capsule at the position sinks into the body (0 when apart).
    float Penetration(const Position& at, const kit::KitRigidBody& body) const
    {
        kit::KitTransform t;
        t.position = KitPose::ToKit(at.GetOffset());
        kit::KitCdPoint point;
        // No closest point within a distance of 0 means the shapes are apart. Otherwise an overlap
        // shows as a negative distance, so -0.2 becomes a depth of 0.2, and a positive one is cut
        // to 0.
        if (!world->GetKitWorld()->ClosestPointOfShapes(*capsule, t, *body.GetShape(), body.GetTransform(), 0.0f,
                                                         point))
            return 0.0f;
        return std::max(0.0f, -point.distance);
    }

    // Has to be declared ahead of the placement world, which is built with a reference to it;
    // members are made in order of declaration and destroyed in reverse.
    EveryBlockResident blocks;
    LandblockPlacementWorld placement{blocks};
    std::unique_ptr<PhysicsWorld> world;
    kit::KitShape* ground = nullptr;
    // Upright, radius 0.5, from the origin to 2 units up.
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    std::vector<std::unique_ptr<ShapeCell>> cells;
    std::vector<kit::KitRigidBody*> bodies;
    Subject subject;
    PlacementSystem* system = new PlacementSystem();
};

TEST_F(PlacementScene, standingOnOpenGroundNeedsNoMove)
{
    Position out;
    // The capsule's foot is exactly at the top of the ground, so this also pins down that mere
    // touching is not taken for an overlap.
    EXPECT_EQ(Check(AtPlacement(40, 40, 0), out), kPlacementOk);
    EXPECT_EQ(out.GetOffset(), Vec3(40, 40, 0));
}

TEST_F(PlacementScene, aCapsuleOverlappingABoxIsPushedToAFreeSpot)
{
    // The box covers 49 to 51 in x and y, and the capsule's axis at (50.6, 50.2) is inside it. The
    // nearest side is 0.4 away, and with the radius of 0.5 a straight way out takes about 0.9. The
    // checks give ranges because the push may include a random part.
    AddObject(kit::KitShape::CreateBox({1, 1, 1}), Vec3(50, 50, 1));
    const kit::KitRigidBody& box = *bodies.back();
    Position out;
    ASSERT_EQ(Check(AtPlacement(50.6f, 50.2f, 0), out), kPlacementOk);
    EXPECT_LT(Penetration(out, box), 0.01f);
    // Out to the side, not far, and still on the ground (raised at most a little).
    const Vec3 moved = out.GetOffset() - Vec3(50.6f, 50.2f, 0);
    EXPECT_GT(std::hypot(moved.x, moved.y), 0.5f);
    EXPECT_LT(moved.Length(), 4.0f);
    EXPECT_GE(out.GetOffset().z, -0.01f);
    EXPECT_LT(out.GetOffset().z, 1.0f);
    // The move was an adjustment: without leave to adjust the same spot is refused.
    EXPECT_EQ(Check(AtPlacement(50.6f, 50.2f, 0), out, 0), kPlacementTooMuchAdjustment);
}

TEST_F(PlacementScene, aCapsuleSunkIntoAMeshFloorStandsTheMarginAboveIt)
{
    AddObject(MakeFloorTree(), Vec3(0, 0, 0));
    Position out;
    // The foot starts 0.2 below the floor, which spans 0 to 20 at height 1. The capsule must come
    // straight up to 1 + 0.05, with x and y unchanged, so the mesh floor stage and not a sideways
    // push solved it.
    ASSERT_EQ(Check(AtPlacement(10, 10, 0.8f), out), kPlacementOk);
    EXPECT_NEAR(out.GetOffset().z, 1.05f, 1e-3f);
    EXPECT_NEAR(out.GetOffset().x, 10.0f, 1e-3f);
    EXPECT_NEAR(out.GetOffset().y, 10.0f, 1e-3f);
    // Standing there already, nothing moves.
    Position again;
    // Flags 0 give no leave to adjust, so an OK here proves that the first result was already a
    // free spot.
    EXPECT_EQ(Check(out, again, 0), kPlacementOk);
}

TEST_F(PlacementScene, terrainPlanesComeFromTheLandscapeBodies)
{
    LandblockPlacementPhysics physics(*world);
    float plane[4] = {};
    // The point is 5 above the ground, and the plane found is that of the ground's top: a normal
    // pointing up and a last term of 0 for height 0.
    ASSERT_TRUE(physics.GetTerrainPlane(AtPlacement(30, 30, 5), plane));
    EXPECT_NEAR(plane[2], 1.0f, 1e-4f);
    EXPECT_NEAR(plane[3], 0.0f, 1e-4f);
    // x = 170 is past the ground's edge at 160, so no landscape body lies under the point and
    // there is no plane to give.
    EXPECT_FALSE(physics.GetTerrainPlane(AtPlacement(170, 30, 5), plane));
}

} // namespace
