/*
 * Answers the placement check from the blocks resident in the block manager, and owns the single
 * placement world that is installed for it.
 */
#include "engine/shared/cell/block/BlockPlacement.h"

#include "engine/shared/cell/block/LandBlock.h"

bool ResidentBlockPlacementSource::HasBlockManager()
{
    return GetBlockResidencyManager() != nullptr;
}

bool ResidentBlockPlacementSource::IsLandblockResident(const CellLocation& landblock)
{
    BlockResidencyManager* manager = GetBlockResidencyManager();
    return manager != nullptr && manager->FindResident(landblock) != nullptr;
}

// True with null physics tells the caller the landblock is there but cannot be checked; false is
// passed through from the inner world.
bool BlockPlacementWorld::GetLandblock(const Position& at, PlacementPhysics*& physics)
{
    if (!m_world.GetLandblock(at, physics)) return false;
    // Without the cells' geometry an indoor check cannot be made: not available, not invalid.
    const bool indoor = at.cell != CellOutside && at.cell != CellInvalid;
    if (indoor && m_world.GetCell(at) == nullptr) physics = nullptr;
    return true;
}

namespace {

BlockPlacementWorld* g_blockPlacement = nullptr;

} // namespace

void InstallBlockPlacementWorld()
{
    if (g_blockPlacement == nullptr) g_blockPlacement = new BlockPlacementWorld();
    SetPlacementWorld(g_blockPlacement);
}

void RemoveBlockPlacementWorld()
{
    // Uninstalls before deleting, so no installed pointer is left to a deleted world.
    if (GetPlacementWorld() == g_blockPlacement) SetPlacementWorld(nullptr);
    delete g_blockPlacement;
    g_blockPlacement = nullptr;
}
