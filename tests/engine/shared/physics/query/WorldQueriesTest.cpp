/*
 * Exercises the spatial queries over a physics world built on the null back end: the cell that
 * holds a point, the cells and cell entities that touch a box, and the owners overlapping a body.
 * Box-shaped test cells supply the shapes and the containment answer, the fixture turns them into
 * bodies and adds them to its world, and the tests compare ids, pointers and return values. The
 * last test leaves the fixture and goes through the registered physics services, where normalizing
 * a position must find its cell. Bodies must leave the world and be released before the cells they
 * refer to are destroyed.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/query/WorldQueries.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace kit = platform::physkit;

namespace {

// A box cell [lo, hi] whose phantom shape is the box around its centre.
class BoxCell final : public CellShapeSource {
public:
    BoxCell(Vec3 lo, Vec3 hi) : lo(lo), hi(hi)
    {
        // The box is given by half extents and is centred on its own origin, so Frame() has to
        // place it at the midpoint. For (10,0,0)-(20,10,10) the half is (5,5,5) and the midpoint
        // (15,5,5).
        const Vec3 half = (hi - lo) * 0.5f;
        phantom = kit::KitShape::CreateBox({half.x, half.y, half.z});
    }
    // Gives back the reference CreateBox returned.
    ~BoxCell() { phantom->RemoveReference(); }
    BoxCell(const BoxCell&) = delete;
    // Counting does nothing here: the deque or the enclosing scope decides how long a cell lives,
    // so a body's release cannot delete it.
    void AddReference() override {}
    void RemoveReference() override {}
    kit::KitShape* GetCellCollisionShape() override { return phantom; }
    kit::KitShape* GetCellPhantomShape() override { return phantom; }
    bool CellContainsPoint(const Vec3& p) override
    {
        // Both ends are inclusive, so a point on a face shared by two cells is accepted by both.
        // The point query test depends on this.
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    Position Frame(std::uint16_t cell) const
    {
        Position at;
        at.CopyLocation(MakeLandblock(10, 20, cell));
        at.frame.origin = (lo + hi) * 0.5f;
        return at;
    }
    Vec3 lo;
    Vec3 hi;
    kit::KitShape* phantom;
};

class WorldQueriesTest : public testing::Test {
protected:
    ~WorldQueriesTest() override
    {
        // Runs before the members are destroyed, so the world and the cells are still alive while
        // each body is taken out and its creation reference dropped.
        for (kit::KitRigidBody* body : bodies) {
            world.RemoveBody(body);
            body->RemoveReference();
        }
    }
    void AddPhantom(BoxCell& cell, std::uint16_t id)
    {
        kit::KitRigidBody* body = CreateCellPhantomBody(&cell, cell, cell.Frame(id));
        world.AddBody(body);
        // Position in this list is the order of adding; tests pick bodies by that index.
        bodies.push_back(body);
    }
    void AddCellEntity(BoxCell& cell, std::uint16_t id)
    {
        kit::KitRigidBody* body = CreateCellEntityBody(&cell, cell, cell.Frame(id));
        world.AddBody(body);
        bodies.push_back(body);
    }

    // Cells outlive the bodies that hold them.
    BoxCell& Cell(Vec3 lo, Vec3 hi) { return cells.emplace_back(lo, hi); }

    // A deque keeps references to earlier cells valid when another is appended, and it can hold
    // this non-copyable type. Declared first, it is destroyed last, after the world.
    std::deque<BoxCell> cells;
    PhysicsWorld world{MakeLandblock(), kit::KitBackEnd::Null};
    std::vector<kit::KitRigidBody*> bodies;
};

TEST_F(WorldQueriesTest, pointQueryAnswersTheLastAcceptingCell)
{
    BoxCell& west = Cell({0, 0, 0}, {10, 10, 10});
    BoxCell& east = Cell({10, 0, 0}, {20, 10, 10});
    AddPhantom(west, 0x100);
    AddPhantom(east, 0x101);
    std::uint16_t id = 0;
    EXPECT_TRUE(FindCellContainingPoint(world, {5, 5, 5}, id));
    EXPECT_EQ(0x100, id);
    EXPECT_TRUE(FindCellContainingPoint(world, {10, 5, 5}, id)); // the shared face
    EXPECT_EQ(0x101, id) << "walked from the end of the hit list, the later hit wins";
    // A marker value: a failed query must leave the caller's id untouched, checked after both
    // misses.
    id = 7;
    EXPECT_FALSE(FindCellContainingPoint(world, {30, 5, 5}, id));
    EXPECT_FALSE(FindCellContainingPoint(world, {2756, 0, 0}, id)); // 2756² = 7595536 is out of range
    EXPECT_EQ(7, id);
}

TEST_F(WorldQueriesTest, boxQueriesListEveryTouchingBody)
{
    BoxCell& first = Cell({0, 0, 0}, {10, 10, 10});
    BoxCell& second = Cell({10, 0, 0}, {20, 10, 10});
    AddPhantom(first, 0x100);
    AddPhantom(second, 0x100); // a second phantom body of the same cell
    AddCellEntity(first, 0x100);
    std::vector<std::uint16_t> cells;
    // The box spans x = 8 to 12 and so crosses the shared face at x = 10. Both phantoms answer,
    // and their equal ids are listed twice rather than merged; the cell entity body adds no third
    // id.
    EXPECT_TRUE(CollectCellsInBox(world, {8, 4, 4}, {12, 6, 6}, cells));
    EXPECT_EQ((std::vector<std::uint16_t>{0x100, 0x100}), cells);
    std::vector<kit::KitWorldObject*> entities;
    EXPECT_TRUE(CollectCellEntitiesInBox(world, {8, 4, 4}, {12, 6, 6}, entities));
    ASSERT_EQ(1u, entities.size());
    // Index 2 is the cell entity, added after the two phantoms.
    EXPECT_EQ(bodies[2], entities[0]);

    cells.clear();
    EXPECT_FALSE(CollectCellsInBox(world, {12, 4, 4}, {8, 6, 6}, cells)); // reversed corners
    EXPECT_FALSE(CollectCellsInBox(world, {0, 0, 0}, {2756, 0, 0}, cells));
    // True means the query was valid, not that it found something: an empty region succeeds with
    // an empty list.
    EXPECT_TRUE(CollectCellsInBox(world, {50, 50, 50}, {60, 60, 60}, cells));
    EXPECT_TRUE(cells.empty());
}

TEST_F(WorldQueriesTest, overlappingOwnersLeaveOutTheObjectButNotItsOwnersOtherBodies)
{
    BoxCell& cell = Cell({0, 0, 0}, {10, 10, 10});
    AddPhantom(cell, 0x100);
    AddCellEntity(cell, 0x100); // same owner, another body
    std::vector<PhysicsOwnerInfo> owners;
    // The queried body is excluded by identity, not by owner, so the entity body of the same cell
    // is still reported.
    CollectOverlappingOwners(*bodies[0], nullptr, owners);
    ASSERT_EQ(1u, owners.size());
    EXPECT_EQ(&cell, owners[0].owner);
    EXPECT_EQ(kWotCellEntity, owners[0].type);

    // A filter whose mask leaves out cell entities reports nothing.
    EntityOverlapFilter filter;
    owners.clear();
    CollectOverlappingOwners(*bodies[0], &filter, owners);
    EXPECT_TRUE(owners.empty());

    // An object in no world reports nothing.
    kit::KitRigidBody* loose = CreateCellPhantomBody(&cell, cell, cell.Frame(0x100));
    CollectOverlappingOwners(*loose, nullptr, owners);
    EXPECT_TRUE(owners.empty());
    // The loose body is not in the fixture's list, so the test releases it itself.
    loose->RemoveReference();
}

} // namespace

// A position inside some cell of a resident landblock finds its cell through the cell locator
// that the physics clock service answers for, as the client registers both.
TEST(PhysicsCellLocator, anUnresolvedPositionFindsTheCellOfItsLandblocksWorld)
{
    // Starts from an empty registry, and the reset at the end keeps these services from reaching
    // later tests.
    ServiceRegistry::ResetForTesting();
    RegisterPhysicsSystemService();
    PhysicsClock* clock = new PhysicsClock();
    RegisterPhysicsClockService(clock);
    clock->Release();
    {
        // The inner scope destroys the world and then the cell while the clock service is still
        // registered.
        BoxCell hall({0, 0, 0}, {10, 10, 10});
        PhysicsWorld world{MakeLandblock(), kit::KitBackEnd::Null};
        kit::KitRigidBody* body = CreateCellPhantomBody(&hall, hall, hall.Frame(0x100));
        world.AddBody(body);

        Position inside;
        inside.CopyLocation(MakeLandblock(10, 20, CellUnresolved));
        inside.frame.origin = {5, 5, 5};
        EXPECT_TRUE(inside.Normalize(false));
        EXPECT_EQ(inside.cell, 0x100);

        Position away = inside;
        // The copy carries the cell 0x100 that Normalize just wrote, so it must be made unresolved
        // again for the lookup to be tested.
        away.cell = CellUnresolved;
        away.frame.origin = {30, 5, 5};
        EXPECT_FALSE(away.Normalize(false));
        EXPECT_EQ(away.cell, CellUnresolved);

        Position elsewhere = inside;
        elsewhere.cell = CellUnresolved;
        elsewhere.blockX = 11;
        EXPECT_FALSE(elsewhere.Normalize(false)) << "no world is resident for that block";

        world.RemoveBody(body);
        body->RemoveReference();
    }
    UnregisterPhysicsClockService();
    ServiceRegistry::ResetForTesting();
}
