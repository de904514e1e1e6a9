// The landscape and water of decals, read from the landblock data.
#include "shell/client/WorldDecalServices.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/scene/SceneCamera.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"

namespace worlddecallandscape_detail {

// The landscape grid of a block: 33 x 33 vertices 5 units apart.
constexpr std::uint32_t kDecalGridEdge = 33;
// 33 vertices make 32 cells, so a block is 160 units wide.
constexpr float kDecalCellSize = 5.0f;
// Landblocks kept for decals near the viewer.
constexpr std::size_t kDecalBlocksKept = 9;

bool CameraAnchor(CellLocation& out)
{
    out.CopyLocation(GetSceneCameraParameters().current);
    return true;
}

// The caller owns one reference on the result and must release it.
LandBlockData* LoadDecalLandBlock(const CellLocation& block)
{
    DID id = InvalidDID;
    if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, block, id)) return nullptr;
    return GetDBObjectAs<LandBlockData>(id);
}

// The cell is left out, so any two places in one block match.
bool SameDecalBlock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

} // namespace worlddecallandscape_detail

using namespace worlddecallandscape_detail;


bool WorldDecalScene::Anchor(CellLocation& out) const
{
    return (anchor != nullptr ? anchor : &CameraAnchor)(out);
}

LandBlockData* WorldDecalScene::LoadBlock(const CellLocation& block) const
{
    return (landBlocks != nullptr ? landBlocks : &LoadDecalLandBlock)(block);
}

bool WorldDecalScene::HasLandscape() const
{
    CellLocation at;
    return Anchor(at) && at.region != 0 && at.blockX != 255 && at.blockY != 255 && at.cell != CellInvalid;
}

// The anchor supplies region and instance; only the block coordinates come from the arguments.
bool WorldDecalScene::LandscapeMesh(std::int32_t blockX, std::int32_t blockY, DecalLandscapeMesh& out)
{
    CellLocation block;
    if (!Anchor(block) || blockX < 0 || blockX >= 255 || blockY < 0 || blockY >= 255) return false;
    block.blockX = static_cast<std::uint8_t>(blockX);
    block.blockY = static_cast<std::uint8_t>(blockY);
    block.cell = CellOutside;
    auto found = std::find_if(m_blocks.begin(), m_blocks.end(),
                              [&](const std::unique_ptr<BlockMesh>& m) { return SameDecalBlock(m->location, block); });
    if (found != m_blocks.end()) {
        // Moves the hit to the back, so the front is the block unused for longest: finding A in A,
        // B, C gives B, C, A.
        std::rotate(found, found + 1, m_blocks.end());
    } else {
        auto mesh = std::make_unique<BlockMesh>();
        mesh->location.CopyLocation(block);
        ++blockBuilds;
        if (LandBlockData* data = LoadBlock(block)) {
            constexpr std::uint32_t n = kDecalGridEdge * kDecalGridEdge;
            // Normals that are missing or of the wrong count are replaced by straight up.
            const bool normals = data->ComputeNormals(false) && data->primaryNormals.size() == n;
            mesh->positions.resize(n);
            mesh->normals.resize(n);
            // 1089 vertices need 35 words: (1089 + 31) / 32.
            mesh->splitBits.assign((n + 31) / 32, 0u);
            for (std::uint32_t x = 0; x < kDecalGridEdge; ++x) {
                for (std::uint32_t y = 0; y < kDecalGridEdge; ++y) {
                    // The landblock stores x-major and the mesh y-major: vertex x 2, y 1 is read
                    // at 67 and written at 35.
                    const Vec3 normal = normals ? data->primaryNormals[x * kDecalGridEdge + y] : Vec3{0.0f, 0.0f, 1.0f};
                    const float height = data->GetHeight(LandBlockData::kPrimary, static_cast<std::int32_t>(x),
                                                         static_cast<std::int32_t>(y));
                    mesh->positions[y * kDecalGridEdge + x] = {x * kDecalCellSize, height, y * kDecalCellSize};
                    // Second and third components swap to match the positions, whose second axis
                    // is height.
                    mesh->normals[y * kDecalGridEdge + x] = {normal.x, normal.z, normal.y};
                    // The split bits keep the x-major order: x 2, y 1 is bit 67, which is bit 3 of
                    // word 2.
                    const std::uint32_t bit = x * kDecalGridEdge + y;
                    if (data->GetCellDiagonal(x, y, false)) mesh->splitBits[bit / 32] |= 1u << (bit % 32);
                }
            }
            mesh->present = true;
            // All values were copied above, so the block data need not stay loaded.
            data->Release();
        }
        if (m_blocks.size() >= kDecalBlocksKept) m_blocks.erase(m_blocks.begin());
        // A block that failed to load is kept too, marked not present, so it is not loaded again
        // on each call until it drops out.
        m_blocks.push_back(std::move(mesh));
    }
    const BlockMesh& mesh = *m_blocks.back();
    if (!mesh.present) return false;
    // These point into the cached mesh and hold only until that block is dropped from m_blocks.
    out.positions = mesh.positions.data();
    out.normals = mesh.normals.data();
    out.splitBits = mesh.splitBits.data();
    return true;
}

bool WorldDecalScene::WaterLevel(const Position& position, float& level)
{
    LandBlockData* data = LoadBlock(position);
    if (data == nullptr) return false;
    float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const bool water = data->ComputeWater() && data->GetWaterPlane(plane);
    data->Release();
    // A plane that stands nearly upright has no single height at a point; the negated test also
    // refuses NaN.
    if (!water || !(std::fabs(plane[2]) > 1e-6f)) return false;
    const Vec3& p = position.frame.origin;
    // Solves the plane equation for z: 0, 0, 1, -12 gives a level of 12 everywhere.
    level = -(plane[0] * p.x + plane[1] * p.y + plane[3]) / plane[2];
    return true;
}

