// Cell neighbourhoods over a landblock's cell data built in code.
#include "engine/shared/physics/query/CellNeighbourhood.h"

#include <gtest/gtest.h>

#include "engine/shared/region/LBI.h"

namespace {

// Block (10, 10) of region 1 has cells 0x100 to 0x103: 0x100 sees 0x101 and 0x102 and the
// outside; 0x100 has portals to 0x101 and 0x103, 0x101 one to 0x102. Other blocks have no data.
LBI* g_block = nullptr;
int g_loads = 0;

LBI* LoadTestBlock(const CellLocation& location)
{
    ++g_loads;
    if (g_block == nullptr || location.blockX != 10 || location.blockY != 10) return nullptr;
    g_block->AddRef();
    return g_block;
}

void AddCell(LBI& lbi, std::uint16_t id, bool seesOutside, std::vector<std::uint16_t> visible,
             std::vector<std::uint16_t> portals)
{
    auto record = std::make_shared<LBICellRecord>();
    record->linkFlag = seesOutside;
    record->visibleCells.values = std::move(visible);
    for (std::uint16_t to : portals) {
        CellLink link;
        link.cellID = to;
        record->links.push_back(link);
    }
    lbi.cellIds.push_back(id);
    lbi.cellRecords.Insert(id, std::move(record));
}

Position CellAt(std::uint16_t cell, int block = 10, std::uint16_t instance = 0)
{
    Position p;
    p.region = 1;
    p.blockX = static_cast<std::uint8_t>(block);
    p.blockY = 10;
    p.cell = cell;
    p.instance = instance;
    return p;
}

class Neighbourhood : public testing::Test {
protected:
    Neighbourhood()
    {
        g_block = new LBI();
        AddCell(*g_block, 0x100, true, {0x101, 0x102}, {0x101, 0x103});
        AddCell(*g_block, 0x101, false, {0x100}, {0x102});
        AddCell(*g_block, 0x102, false, {}, {});
        AddCell(*g_block, 0x103, false, {}, {});
        g_loads = 0;
        SetLandblockCellDataLoader(&LoadTestBlock);
    }
    ~Neighbourhood() override
    {
        SetLandblockCellDataLoader(nullptr);
        g_block->Release();
        g_block = nullptr;
    }
};

TEST_F(Neighbourhood, anOutsidePositionHoldsTheBlocksInteriorsAndSeesTheOutside)
{
    CellNeighbourhood n;
    n.SetPosition(CellAt(CellOutside));
    EXPECT_TRUE(n.IsOutsideVisible());
    EXPECT_EQ(4u, n.GetCellCount());
    EXPECT_TRUE(n.Contains(CellAt(0x103)));
    EXPECT_TRUE(n.Contains(CellAt(CellOutside, 40)));    // any outside location of the region
    EXPECT_FALSE(n.Contains(CellAt(0x100, 40)));         // not an interior of another block
    EXPECT_FALSE(n.Contains(CellAt(CellOutside, 10, 2))); // nor another instance

    // Another outside spot of the same block does not rebuild.
    Position elsewhere = CellAt(CellOutside);
    elsewhere.frame.origin = Vec3(80, 80, 0);
    n.SetPosition(elsewhere);
    EXPECT_EQ(1, g_loads);
}

TEST_F(Neighbourhood, aBlockWithoutInteriorsStillSeesEveryOutsideLocation)
{
    CellNeighbourhood n;
    n.SetPosition(CellAt(CellOutside, 40));
    EXPECT_EQ(0u, n.GetCellCount());
    EXPECT_TRUE(n.Contains(CellAt(CellOutside, 41)));
    EXPECT_FALSE(n.Contains(CellAt(0x100, 40)));
}

TEST_F(Neighbourhood, anInteriorTakesItsVisibleListOrFloodsThroughVisiblePortals)
{
    CellNeighbourhood listed(false, false);
    listed.SetPosition(CellAt(0x100));
    EXPECT_TRUE(listed.IsOutsideVisible());
    EXPECT_TRUE(listed.Contains(CellAt(0x102)));
    EXPECT_FALSE(listed.Contains(CellAt(0x103)));

    // 0x103 has a portal from 0x100 but is not in its visible list; 0x102 is reached
    // through 0x101.
    CellNeighbourhood flooded(true, false);
    flooded.SetPosition(CellAt(0x100));
    EXPECT_EQ(3u, flooded.GetCellCount());
    EXPECT_TRUE(flooded.Contains(CellAt(0x102)));
    EXPECT_FALSE(flooded.Contains(CellAt(0x103)));

    CellNeighbourhood inner(false, true);
    inner.SetPosition(CellAt(0x101));
    EXPECT_FALSE(inner.IsOutsideVisible());
    EXPECT_FALSE(inner.Contains(CellAt(CellOutside)));
    EXPECT_TRUE(inner.Contains(CellAt(CellNeighbourhood::kBlockCell)));
}

TEST_F(Neighbourhood, theBlockCellStandsForTheWholeBlockAndPortalModeRebuilds)
{
    CellNeighbourhood n;
    n.SetPosition(CellAt(CellNeighbourhood::kBlockCell));
    EXPECT_TRUE(n.Contains(CellAt(0x103)));
    EXPECT_TRUE(n.Contains(CellAt(0x7777)));
    EXPECT_FALSE(n.Contains(CellAt(0x103, 10, 1)));

    CellNeighbourhood switching(false, false);
    switching.SetPosition(CellAt(0x100));
    const int loads = g_loads;
    switching.SetPortalMode(false);
    EXPECT_EQ(loads, g_loads);
    switching.SetPortalMode(true);
    EXPECT_EQ(loads + 1, g_loads);
    EXPECT_EQ(3u, switching.GetCellCount());
}

} // namespace
