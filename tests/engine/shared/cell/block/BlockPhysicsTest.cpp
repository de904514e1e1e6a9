// The program's block collision factory: a fully loaded block gets its physics world, the
// placement check answers from it, and the world goes with the block.
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "engine/shared/cell/block/BlockPhysics.h"
#include "engine/shared/cell/block/BlockPlacement.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/collision/PolygonGeometryObject.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "BlockTestWorld.h"

using namespace blocktest;
namespace kit = platform::physkit;

namespace {

// Joins the parts from resident block to placement answer: the manager loads blocks, the installed
// factory gives them worlds, and Check queries the placement system. The terrain data and the
// entity host are fakes.
class BlockPhysicsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        BlockResidencyManager::RegisterCounters();
        SetBlockObjectSource(&source);
        SetBlockEntityHost(&host);
        // InstallBlockPhysics leaves a factory that is already set alone, so the slot is emptied
        // first to make sure its own one goes in.
        SetBlockCollisionFactory(nullptr);
        InstallBlockPhysics();
        SetBlockResidencyManager(manager.get());
        InstallBlockPlacementWorld();
        // A flat block at height 10 (sample * 2000 / 65535).
        source.heightSample = static_cast<std::uint16_t>(10.0 * 65535.0 / 2000.0 + 0.5);
        // The sample is a whole number: 10 * 65535 / 2000 + 0.5 = 328.175 is cut to 328, which
        // reads back as about 10.01. Expected heights have to allow for that hundredth.
        source.maxHeight = 10.0f;
    }
    void TearDown() override
    {
        // The manager goes first, while the factory and the physics service are still in place,
        // because releasing a block also gives up its world.
        manager.reset();
        RemoveBlockPlacementWorld();
        RemoveBlockPhysics();
        SetBlockObjectSource(nullptr);
        SetBlockEntityHost(nullptr);
        // The capsule and the placement system are raw pointers created with the fixture, so their
        // references are given up by hand.
        capsule->RemoveReference();
        placement->Release();
        UnregisterPhysicsSystemService();
        ServiceRegistry::ResetForTesting();
        PerfCounterRegistry::Reset();
    }
    PhysicsWorld* WorldOf(const CellLocation& block) const
    {
        PhysicsSystem* system = PhysicsSystem::GetService();
        return system != nullptr ? system->GetWorld(block) : nullptr;
    }
    // Checks the capsule with its foot at the given point. The position after any adjustment goes
    // to out whatever the code is, so read it together with the code.
    std::uint32_t Check(const CellLocation& block, float x, float y, float z, Position* out = nullptr)
    {
        ResolvedPosition requested;
        requested.position.CopyLocation(block);
        requested.position.frame.origin = Vec3(x, y, z);
        requested.flags = kPlaceAllowAdjust;
        PlacementRequest request(capsule, false, nullptr, requested);
        const std::uint32_t code = placement->CheckPlacement(request);
        if (out != nullptr) *out = request.position;
        return code;
    }

    proptest::PropertyTestWorld properties;
    FakeSource source;
    FakeHost host;
    std::unique_ptr<BlockResidencyManager> manager = std::make_unique<BlockResidencyManager>();
    PlacementSystem* placement = new PlacementSystem();
    // Upright, radius 0.5, from the origin to 2 units up.
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
};

TEST_F(BlockPhysicsTest, aFullLoadGetsAPhysicsWorldThatPlacementAnswersFrom)
{
    const CellLocation where = Block(1, 3, 4);
    EXPECT_EQ(Check(where, 80, 80, 11), kPlacementNoWorldData); // not resident yet
    LandBlock* block = nullptr;
    ASSERT_EQ(manager->GetOrMakeResident(where, BlockCreationRecord(), block), BlockResidencyManager::kResident);
    PhysicsWorld* world = WorldOf(where);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetLandblockKey().ToCellLocation().blockX, 3);
    EXPECT_NE(block->primaryCollision, 0u);

    // Standing on the ground needs no move; sunk into it, the check lifts the shape out.
    Position placed;
    // The foot is about 0.09 above the ground at 10.01, so the position must come back unchanged.
    EXPECT_EQ(Check(where, 80, 80, 10.1f, &placed), kPlacementOk);
    EXPECT_NEAR(placed.GetOffset().z, 10.1f, 1e-3f);
    // Here the foot starts about 1 unit under the ground. Accepting 9.9 or more leaves roughly a
    // tenth of a unit for contact tolerance.
    EXPECT_EQ(Check(where, 40, 120, 9.0f, &placed), kPlacementOk);
    EXPECT_GE(placed.GetOffset().z, 9.9f);

    EXPECT_TRUE(manager->ReleaseAll());
    EXPECT_EQ(WorldOf(where), nullptr);
    // A count above zero would mean that a world had outlived its block.
    EXPECT_EQ(PhysicsSystem::GetService()->GetWorldCount(), 0u);
}

TEST_F(BlockPhysicsTest, aLightLoadGetsNoWorld)
{
    const CellLocation where = Block(1, 5, 6);
    LandBlock* block = nullptr;
    // The final argument asks for a light load: the block becomes resident without collision, so
    // placement answers as it does for a block that is not loaded.
    ASSERT_EQ(manager->GetOrMakeResident(where, BlockCreationRecord(), block, true), BlockResidencyManager::kResident);
    EXPECT_EQ(WorldOf(where), nullptr);
    EXPECT_EQ(block->collisionHost, nullptr);
    EXPECT_EQ(Check(where, 80, 80, 11), kPlacementNoWorldData);
}

TEST_F(BlockPhysicsTest, instancedCopiesOfOneBlockHaveWorldsOfTheirOwn)
{
    LandBlock* shared = nullptr;
    LandBlock* copy = nullptr;
    ASSERT_EQ(manager->GetOrMakeResident(Block(1, 3, 4, 0), BlockCreationRecord(), shared), 0u);
    // Region, x and y match the first block and only the instance differs, so a lookup that
    // ignored it would return one world for both.
    ASSERT_EQ(manager->GetOrMakeResident(Block(1, 3, 4, 0x801), BlockCreationRecord(), copy), 0u);
    PhysicsWorld* a = WorldOf(Block(1, 3, 4, 0));
    PhysicsWorld* b = WorldOf(Block(1, 3, 4, 0x801));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    BlockReleaseRequest request;
    request.location = Block(1, 3, 4, 0x801);
    std::uint32_t code = 0;
    EXPECT_TRUE(manager->ReleaseIfPossible(request, code));
    EXPECT_EQ(WorldOf(Block(1, 3, 4, 0x801)), nullptr);
    // Comparing with the earlier pointer shows that the other block kept the very same world and
    // was not given a new one.
    EXPECT_EQ(WorldOf(Block(1, 3, 4, 0)), a);
}

// Start-up keeps a factory someone else installed first (a test's fake, a tool's own).
TEST_F(BlockPhysicsTest, installingKeepsAFactoryAlreadyInstalled)
{
    // Gives out no holders; the test is interested only in its address.
    class Other final : public BlockCollisionFactory {
    public:
        BlockCollisionHolder* CreateHolder(const CellLocation&) override { return nullptr; }
        void ReleaseHolder(BlockCollisionHolder*) override {}
    } other;
    // Takes out the factory from SetUp, so that other is already in the slot when installing runs
    // again.
    RemoveBlockPhysics();
    SetBlockCollisionFactory(&other);
    InstallBlockPhysics();
    EXPECT_EQ(GetBlockCollisionFactory(), &other);
    // Removal follows the same rule as installing: it takes out its own factory and leaves a
    // different one in place.
    RemoveBlockPhysics();
    EXPECT_EQ(GetBlockCollisionFactory(), &other);
    // other is a local, and the removal in TearDown would leave it set, so the slot is cleared
    // before it dies.
    SetBlockCollisionFactory(nullptr);
}

// A cell's structure collides where the cell stands: its collision mesh becomes a fixed body of
// the block's world at the cell's frame, so a ray through its wall stops there and one beside
// it passes.
TEST_F(BlockPhysicsTest, aCellStructureBecomesABodyAtTheCellsFrame)
{
    const CellLocation where = Block(1, 3, 4);
    // Made directly, without the manager, so that the structure can be added by hand.
    LandBlockPhysicsHolder holder(where);
    auto* structure = new PolygonGeometryObject();
    auto* mesh = new CollisionMesh();
    // A wall of 4 by 3 across the cell's y = 0, two triangles.
    mesh->SetSize(4, 2);
    mesh->SetVertex(0, Vec3(-2, 0, 0));
    mesh->SetVertex(1, Vec3(2, 0, 0));
    mesh->SetVertex(2, Vec3(2, 0, 3));
    mesh->SetVertex(3, Vec3(-2, 0, 3));
    mesh->SetTriangle(0, 0, 1, 2);
    mesh->SetTriangle(1, 0, 2, 3);
    auto* meshObject = new CollisionMeshObject();
    meshObject->SetMesh(mesh);
    // The mesh object keeps the mesh from here on, so the creator's reference can go. The
    // structure's own is held until the rays are done.
    mesh->Release();
    structure->SetMeshObject(meshObject);
    meshObject->Release();
    Position cell;
    cell.CopyLocation(where);
    cell.cell = 0x100;
    // This puts the wall at x 48 to 52, y 60 and z 10 to 13.
    cell.frame.origin = Vec3(50, 60, 10);
    // The counter is not tied to this holder, so the test compares the difference and not the
    // total.
    const std::uint32_t before = GetCellStructureBodyCount();
    EnvCell envCell;
    holder.AddCellStructure(structure, cell, envCell);
    EXPECT_EQ(GetCellStructureBodyCount(), before + 1);

    const auto entityHits = [&](const Vec3& from, const Vec3& to) {
        int hits = 0;
        // Starts outside the ray's range of 0 to 1, so a miss cannot pass for a hit at a real
        // distance.
        float fraction = 2.0f;
        holder.GetWorld().GetKitWorld()->RayCastObjects(
            {from.x, from.y, from.z}, {to.x, to.y, to.z}, [&](const kit::KitCdPoint& hit) {
                // Other bodies return 1, the full length of the ray, so they do not shorten it; a
                // hit on the wall returns its own distance.
                if (hit.object->GetBroadPhaseType() != kit::KitBroadPhaseType::Entity) return 1.0f;
                ++hits;
                fraction = hit.distance;
                return hit.distance;
            });
        return std::pair{hits, fraction};
    };
    const auto [through, at] = entityHits(Vec3(50, 55, 11), Vec3(50, 65, 11));
    EXPECT_GE(through, 1) << "the wall in the cell's frame";
    // The ray runs from y 55 to 65 and meets the wall at 60, so the fraction is 5 / 10 = 0.5.
    EXPECT_NEAR(at, 0.5f, 0.05f);
    // At x 55 the ray is 3 units past the wall's edge at 52.
    EXPECT_EQ(entityHits(Vec3(55, 55, 11), Vec3(55, 65, 11)).first, 0) << "beside the wall";
    structure->Release();
}

} // namespace
