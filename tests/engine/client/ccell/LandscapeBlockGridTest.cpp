/*
 * Checks the grid of landblocks around a centre, the spreading of terrain edits to neighbouring
 * blocks, the refresh of terrain physics and the landblock manager behind its registered
 * interfaces. The grid asks a store for its blocks, and a store double holds just what a test puts
 * in. Edits collect changed blocks in a list, and notifying passes a code to each held block,
 * which decides what the physics port is asked to do. The port, the request starter and the
 * service registry are process-wide, so tests that install them clear them again.
 */
#include "engine/client/ccell/LandscapeBlockGrid.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/object/ServiceRegistry.h"

namespace {

// Makes an outdoor location in region 1. The coordinates are cut to eight bits, so callers must
// stay within 0..255: 256 would become 0.
CellLocation BlockLandscapeGrid(int x, int y)
{
    CellLocation l;
    l.region = 1;
    l.blockX = static_cast<std::uint8_t>(x);
    l.blockY = static_cast<std::uint8_t>(y);
    l.cell = CellOutside;
    return l;
}

// Finds only the blocks a test asked it to hold and never creates one, so a missing neighbour can
// be set up by leaving it out. The map owns the blocks, and the pointers it gives out end with
// their entries.
class HeldBlocks final : public LandBlockStore {
public:
    void Hold(int x, int y)
    {
        // Holding the same place twice replaces the block and destroys the former one.
        auto& block = blocks[{x, y}];
        block = std::make_unique<ClientLandBlock>();
        block->location = BlockLandscapeGrid(x, y);
    }
    ClientLandBlock* FindLandBlock(const CellLocation& l) override
    {
        auto it = blocks.find({l.blockX, l.blockY});
        return it != blocks.end() ? it->second.get() : nullptr;
    }
    ClientLandBlock* GetOrCreateLandBlock(const Position&) override { return nullptr; }
    void ReleaseAllLandBlocks(std::uint32_t) override { blocks.clear(); }
    std::map<std::pair<int, int>, std::unique_ptr<ClientLandBlock>> blocks;
};

// Records what a terrain refresh does, in order.
class PhysicsDouble final : public TerrainPhysicsPort {
public:
    // Code 99 is the one this double refuses, for the case in which a refresh must do nothing.
    bool AcceptsCode(LandBlock&, std::uint32_t code) override { return code != 99; }
    // Any shape number other than 0 is answered with shape1.
    bool HasShape(LandBlock&, int shape) override { return shape == 0 ? shape0 : shape1; }
    bool AllowsSecondBody(LandBlock&) override { return secondBody; }
    void DestroyBody(LandBlock&, int body) override { calls += "destroy" + std::to_string(body) + " "; }
    void CreateBody(LandBlock&, int body, std::uint32_t flag) override
    {
        calls += "create" + std::to_string(body) + ":" + std::to_string(flag) + " ";
    }
    void RebuildTerrainObject(LandBlock&) override { calls += "rebuild "; }
    void RunFollowUp(LandBlock&) override { calls += "followup "; }
    // Set before the refresh to choose its branches; by default both shapes exist and a second
    // body is not allowed.
    bool shape0 = true, shape1 = true, secondBody = false;
    std::string calls;
};

} // namespace

TEST(LandscapeBlockGrid, entriesBeyondTheRegionEdgeShouldBeNull)
{
    HeldBlocks store;
    for (int x = 0; x <= 1; ++x)
        for (int y = 4; y <= 6; ++y)
            store.Hold(x, y);
    LandscapeBlockGrid grid;
    grid.SetStore(&store);
    ASSERT_TRUE(grid.Init());
    grid.SetCentre(BlockLandscapeGrid(0, 5));
    ASSERT_EQ(grid.GetGrid().size(), 9u);
    // The nine entries run through y fastest, x by x. With the centre at (0,5), entries 0 to 2
    // belong to x = -1, outside the region, and entries 3 to 5 are the held blocks (0,4) to (0,6).
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(grid.GetGrid()[static_cast<std::size_t>(j)], nullptr);
        EXPECT_NE(grid.GetGrid()[static_cast<std::size_t>(3 + j)], nullptr);
    }
    // A second Init is refused until Clear, which empties the grid, makes the centre invalid and
    // allows Init again.
    EXPECT_FALSE(grid.Init());
    grid.Clear();
    EXPECT_TRUE(grid.GetGrid().empty());
    EXPECT_FALSE(grid.GetCentre().IsLocationValid());
    EXPECT_TRUE(grid.Init());
}

TEST(LandscapeBlockGrid, farRadiiShouldGiveDistantRadii)
{
    LandscapeBlockGrid grid;
    // The distant radius is not simply half the far radius: 9 gives 4, but 12 gives 5.
    const std::uint32_t far[] = {2, 4, 6, 9, 12};
    const std::int32_t distant[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        grid.SetFarRadius(far[i]);
        EXPECT_EQ(grid.GetDistantRadius(), distant[i]) << far[i];
    }
}

// A vertex of the edited block and the number of blocks the edit must list. Rows and columns run
// from 0 to 16, and both ends lie on a border shared with a neighbour.
struct EditCase {
    int row, column;
    std::size_t changed;
};

class TerrainEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(TerrainEdit, shouldReachTheBlocksThatShareTheVertex)
{
    HeldBlocks store;
    // Holds all eight neighbours, so the count depends only on where the vertex lies.
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            store.Hold(x, y);
    LandscapeBlockGrid grid;
    grid.SetStore(&store);
    const EditCase c = GetParam();
    EXPECT_TRUE(grid.EditTerrainVertex(BlockLandscapeGrid(10, 10), c.row, c.column, 1.0f, 0, 0));
    EXPECT_EQ(grid.GetChangedBlocks().size(), c.changed);
    // The edited block comes first in the list, before its neighbours.
    EXPECT_TRUE(grid.GetChangedBlocks()[0].SameFields(BlockLandscapeGrid(10, 10)));
}

// A corner vertex belongs to four blocks, an edge vertex to two and an inner one to the edited
// block alone.
INSTANTIATE_TEST_SUITE_P(CornersEdgesInside, TerrainEdit,
                         ::testing::Values(EditCase{16, 16, 4}, EditCase{0, 0, 4}, EditCase{0, 16, 4},
                                           EditCase{16, 0, 4}, EditCase{0, 7, 2}, EditCase{7, 16, 2},
                                           EditCase{7, 7, 1}));

TEST(LandscapeBlockGrid, aCornerEditShouldChangeTheBlockAndItsThreeNeighbours)
{
    HeldBlocks store;
    // Holds only the four blocks that meet at the far corner, to check their order as well: the
    // block itself, the next in x, the next in y, then the diagonal one.
    for (int x = 10; x <= 11; ++x)
        for (int y = 10; y <= 11; ++y)
            store.Hold(x, y);
    LandscapeBlockGrid grid;
    grid.SetStore(&store);
    grid.EditTerrainVertex(BlockLandscapeGrid(10, 10), 16, 16, 1.0f, 0, 0);
    ASSERT_EQ(grid.GetChangedBlocks().size(), 4u);
    EXPECT_TRUE(grid.GetChangedBlocks()[1].SameFields(BlockLandscapeGrid(11, 10)));
    EXPECT_TRUE(grid.GetChangedBlocks()[2].SameFields(BlockLandscapeGrid(10, 11)));
    EXPECT_TRUE(grid.GetChangedBlocks()[3].SameFields(BlockLandscapeGrid(11, 11)));
    // A default location is not valid, so the edit is refused.
    EXPECT_FALSE(grid.EditTerrainVertex(CellLocation(), 1, 1, 0.0f, 0, 0));
}

TEST(LandscapeBlockGrid, notifyingShouldRefreshTerrainPhysicsAndEmptyTheListOnlyForCodeOne)
{
    HeldBlocks store;
    store.Hold(10, 10);
    PhysicsDouble physics;
    SetTerrainPhysicsPort(&physics);
    LandscapeBlockGrid grid;
    grid.SetStore(&store);
    grid.AddChangedBlock(BlockLandscapeGrid(10, 10));
    // The same block again adds nothing, so the three calls leave two entries.
    grid.AddChangedBlock(BlockLandscapeGrid(10, 10));
    grid.AddChangedBlock(BlockLandscapeGrid(30, 30)); // not held
    grid.NotifyChangedBlocks(3);
    EXPECT_EQ(grid.GetChangedBlocks().size(), 2u);
    // Of the two listed blocks only the held one is refreshed, hence a single follow-up; the other
    // is passed over. Code 3 leaves the list for a later notice.
    EXPECT_EQ(physics.calls, "followup ");
    grid.NotifyChangedBlocks(1);
    EXPECT_TRUE(grid.GetChangedBlocks().empty());
    SetTerrainPhysicsPort(nullptr);
}

// The answers of the physics double and the exact calls expected for a code; an empty string means
// that the port is asked to change nothing.
struct RefreshCase {
    std::uint32_t code;
    bool shape0, shape1, secondBody;
    const char* calls;
};

class TerrainRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(TerrainRefresh, shouldReplaceTheBodiesTheCodeAsksFor)
{
    const RefreshCase c = GetParam();
    PhysicsDouble physics;
    physics.shape0 = c.shape0;
    physics.shape1 = c.shape1;
    physics.secondBody = c.secondBody;
    SetTerrainPhysicsPort(&physics);
    ClientLandBlock block;
    // The result tells whether the port accepted the code, not whether anything was done: code 7
    // is accepted and still causes no call.
    EXPECT_EQ(block.RefreshTerrainPhysics(c.code), c.code != 99);
    EXPECT_EQ(physics.calls, c.calls);
    SetTerrainPhysicsPort(nullptr);
}

// Codes 1 and 11 replace body 0, then destroy body 1 and create it again only if a second body is
// allowed, then rebuild and follow up. Code 12 replaces each body that has a shape, without asking
// about the second one, and stops there; with shape 0 missing it leaves body 0 alone. Code 13
// finds no shapes in its case and does nothing. Code 4 only runs the follow-up.
INSTANTIATE_TEST_SUITE_P(
    Codes, TerrainRefresh,
    ::testing::Values(RefreshCase{1, true, true, true, "destroy0 create0:0 destroy1 create1:1 rebuild followup "},
                      RefreshCase{11, true, true, false, "destroy0 create0:0 destroy1 rebuild followup "},
                      RefreshCase{13, false, false, true, ""},
                      RefreshCase{12, true, true, false, "destroy0 create0:0 destroy1 create1:1 "},
                      RefreshCase{12, false, true, false, "destroy1 create1:1 "},
                      RefreshCase{4, true, true, true, "followup "}, RefreshCase{7, true, true, true, ""},
                      RefreshCase{99, true, true, true, ""}));

namespace {

// Filled by RecordStart, which is installed as a plain function pointer and so has no object to
// write to. Entries stay from test to test until someone clears them.
std::vector<std::uint32_t> g_started;

void RecordStart(const Position& position, LandBlockRequestListener*)
{
    g_started.push_back(position.blockX);
}

// Keeps the statuses in order of arrival, so a test can tell an immediate answer from a request
// still waiting.
class ResultListener final : public LandBlockRequestListener {
public:
    void OnLandBlockResult(std::uint32_t status, const CellLocation&, ClientLandBlock*) override
    {
        statuses.push_back(status);
    }
    std::vector<std::uint32_t> statuses;
};

} // namespace

TEST(ClientLandBlockManager, requestsShouldAnswerThreeForAnInvalidBlockAndQueueTheRest)
{
    ClientLandBlockManager manager;
    ResultListener listener;
    Position position;
    position.region = 1;
    // Block 255 is not a valid place. The request returns 3, and the listener hears the same
    // status before the call returns.
    position.blockX = 255;
    position.blockY = 3;
    position.cell = CellOutside;
    EXPECT_EQ(manager.RequestLandBlock(position, &listener), 3u);
    EXPECT_EQ(listener.statuses, (std::vector<std::uint32_t>{3}));
    position.blockX = 4;
    EXPECT_EQ(manager.RequestLandBlock(position, &listener), 1u); // no request form installed
    SetLandBlockRequestStarter(&RecordStart);
    // With a starter installed the request is started and answered later: the listener still has
    // only the status of the first, invalid request.
    EXPECT_EQ(manager.RequestLandBlock(position, &listener), 2u);
    EXPECT_EQ(g_started, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(listener.statuses.size(), 1u);
    SetLandBlockRequestStarter(nullptr);
    // Asking for a block does not make it held.
    EXPECT_EQ(manager.FindLandBlock(BlockLandscapeGrid(4, 3)), nullptr);
}

TEST(ClientLandBlockManager, registrationShouldInstallTheManagerAndAnswerItsThreeInterfaceIds)
{
    // Starts from an empty registry, so that entries left by another test cannot answer the
    // lookups.
    ServiceRegistry::ResetForTesting();
    RegisterClientLandBlockManager();
    ASSERT_NE(GetClientLandBlockManager(), nullptr);
    EXPECT_EQ(GetBlockResidencyManager(), GetClientLandBlockManager());
    for (const IID& iid : {IID_LandBlockManager, IID_Base, IID_LandBlockReload}) {
        void* out = nullptr;
        EXPECT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_ClientLandBlockManager, iid, &out), S_OK);
        ASSERT_NE(out, nullptr);
        // Each successful lookup hands out a reference that the caller has to give back.
        static_cast<IUnknown*>(out)->Release();
    }
    void* none = nullptr;
    // An id the manager's entry does not support is refused, although the class itself is
    // registered.
    EXPECT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_ClientLandBlockManager, IID_ClassFactory, &none),
              E_NOINTERFACE);
    // The test deletes the manager that registration created, and this also takes it out as the
    // block residency manager.
    delete GetClientLandBlockManager();
    EXPECT_EQ(GetBlockResidencyManager(), nullptr);
    ServiceRegistry::ResetForTesting();
}

// The physics worlds' occupancy reaches the manager through its service: it keeps the landblocks
// whose world is occupied until it hears them vacated; with the manager gone the notices do
// nothing.
TEST(ClientLandBlockManager, theRegisteredOccupancyInterfaceKeepsTheOccupiedWorldsWhileThereIsAManager)
{
    ServiceRegistry::ResetForTesting();
    RegisterClientLandBlockManager();
    ASSERT_NE(GetClientLandBlockManager(), nullptr);
    void* out = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_ClientLandBlockManager, IID_LandBlockManager, &out), S_OK);
    // The lookup gives an untyped pointer, so the cast must name the interface that belongs to the
    // requested id.
    auto* occupancy = static_cast<LandBlockOccupancy*>(out);
    const CellLocation first = BlockLandscapeGrid(6, 3), second = BlockLandscapeGrid(7, 3);
    occupancy->NotifyWorldOccupied(first);
    occupancy->NotifyWorldOccupied(second);
    occupancy->NotifyWorldVacated(second);
    EXPECT_TRUE(GetClientLandBlockManager()->IsWorldOccupied(first));
    EXPECT_FALSE(GetClientLandBlockManager()->IsWorldOccupied(second));
    // Vacating a block that was never reported must leave the occupied ones alone.
    occupancy->NotifyWorldVacated(BlockLandscapeGrid(8, 3));
    EXPECT_TRUE(GetClientLandBlockManager()->IsWorldOccupied(first)) << "a block it was never told of";
    // The interface stays usable without the manager, because the test still holds a reference to
    // it. It is released only after the last notice.
    delete GetClientLandBlockManager();
    occupancy->NotifyWorldOccupied(first);
    occupancy->Release();
    ServiceRegistry::ResetForTesting();
}

TEST(ClientLandBlockManager, theRegisteredReloadInterfaceReachesTheManagerWhileThereIsOne)
{
    ServiceRegistry::ResetForTesting();
    RegisterClientLandBlockManager();
    ASSERT_NE(GetClientLandBlockManager(), nullptr);
    void* out = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_ClientLandBlockManager, IID_LandBlockReload, &out), S_OK);
    auto* reload = static_cast<LandBlockReload*>(out);
    // The request test may have left entries in this list, which would spoil the check for
    // emptiness below.
    g_started.clear();
    SetLandBlockRequestStarter(&RecordStart);
    Position position;
    position.region = 1;
    position.blockX = 6;
    position.blockY = 3;
    position.cell = CellOutside;
    // Only held blocks are dropped and asked for again: with none held nothing is asked.
    reload->ReloadLandBlock(position);
    reload->ReloadAllLandBlocks();
    EXPECT_TRUE(g_started.empty());
    SetLandBlockRequestStarter(nullptr);
    // The reload interface outlives the manager, so both of its calls are tried once more with
    // nothing behind them.
    delete GetClientLandBlockManager();
    reload->ReloadAllLandBlocks(); // no manager behind the entry: nothing happens
    reload->ReloadLandBlock(position);
    reload->Release();
    ServiceRegistry::ResetForTesting();
}

TEST(ClientLandBlockManager, theRegisteredManagerKeepsTheCellsInTheWorldUntilItGoes)
{
    ServiceRegistry::ResetForTesting();
    RegisterClientLandBlockManager();
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    ASSERT_NE(manager, nullptr);
    Position where;
    where.CopyLocation(BlockLandscapeGrid(10, 10));
    where.cell = 0x0105;
    {
        EnvCell cell;
        cell.mode = 1; // in the world: it reports its removal when it goes
        manager->RegisterCell(where, &cell);
        // Gives the cell the location it was registered under, so its report on destruction names
        // the right entry.
        cell.position = where;
        EXPECT_EQ(manager->FindCell(where), &cell);
        CellLocation other = where;
        // Same block, next cell: the lookup must compare the cell number and not just the block.
        other.cell = 0x0106;
        EXPECT_EQ(manager->FindCell(other), nullptr);
    }
    EXPECT_EQ(manager->FindCell(where), nullptr) << "the cell unregistered itself";
    EnvCell* late = new EnvCell();
    late->mode = 1;
    late->position = where;
    manager->RegisterCell(where, late);
    // The reverse order of the case above: here the manager goes first, and the cell, still marked
    // as in the world, is destroyed after it.
    delete manager;
    delete late; // reports to no registry once the manager is gone
    ServiceRegistry::ResetForTesting();
}
