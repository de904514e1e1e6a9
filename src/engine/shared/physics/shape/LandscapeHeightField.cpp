/*
 * Gives a landblock's ground or ceiling a collision shape: a kit height field over a
 * LandscapeHeightGrid, or the landscape's own mesh shape when it carries one. Height queries go
 * from the grid object to the source's 16-bit samples, so the grid holds a source reference for
 * its whole life.
 */
#include "engine/shared/physics/shape/LandscapeHeightField.h"

#include <algorithm>


int HeightFieldIndex(int x, int z, int sideLength) noexcept
{
    const int last = std::max(sideLength - 1, 0);
    const int i = std::min(x, last);
    // Mirrored before clamping: with side length 33, x = 2 and z = 30 give j = 2 and index 68.
    const int j = std::min(kHeightFieldResolution - 1 - z, last);
    return i * sideLength + j;
}

LandscapeHeightGrid::LandscapeHeightGrid(LandblockHeightSource& source, bool ceiling)
    : m_source(source), m_ceiling(ceiling)
{
    m_source.AddReference();
}

LandscapeHeightGrid::~LandscapeHeightGrid()
{
    m_source.RemoveReference();
}

void LandscapeHeightGrid::ReleaseGrid() const
{
    if (--m_references == 0) delete this;
}

float LandscapeHeightGrid::GetHeight(int i, int j) const
{
    int n = 0;
    const std::uint16_t* grid = m_source.GetHeightGrid(m_ceiling, n);
    if (grid == nullptr || n <= 0) return 0.0f;
    // Landblock j runs opposite to the kit's z index.
    return HeightOfSample(grid[HeightFieldIndex(i, kHeightFieldResolution - 1 - j, n)]);
}

bool BuildLandscapeShape(LandblockHeightSource* source, LandscapeCollisionObject* landscape, bool ceiling,
                         LandscapeShapeResult& out)
{
    if (source == nullptr) return false;
    out = LandscapeShapeResult{};
    if (landscape == nullptr || !landscape->HasOwnMesh()) {
        // The grid starts with a count of zero, and ReleaseGrid deletes it when the count returns
        // there.
        auto* grid = new LandscapeHeightGrid(*source, ceiling);
        out.shape = platform::physkit::KitShape::CreateHeightField(*grid, kHeightFieldRadius);
        out.heightField = true;
        return true;
    }
    platform::physkit::KitShape* own = landscape->GetLandscapeCollisionShape();
    if (own == nullptr) return false;
    own->AddReference();
    out.shape = own;
    return true;
}
