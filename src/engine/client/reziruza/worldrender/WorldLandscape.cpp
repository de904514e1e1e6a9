/*
 * Keeps the terrain around the view in step with a centre landblock. SetCentre compares the new
 * centre and radii with the last ones and, when a block step or radius change calls for it, runs
 * RebuildDistant and then RebuildNear; the builder makes and releases the meshes, and this class
 * holds only records of them. RebuildDistant works out which sectors are wanted, fills a coverage
 * grid, derives each landblock's state from it and ends by feeding the sprite painter, which reads
 * the same sector records. Both rebuilds leave a lowest height behind, from which GetHorizon takes
 * its value. The builder must outlive the object, since the destructor hands every block and
 * sector back to it.
 */
#include "engine/client/reziruza/worldrender/WorldLandscape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/client/render/landscape/DistantLandscapeChunk.h"

namespace {

constexpr std::int64_t kLastSector = 84; // sectors 0..84 cover landblocks 0..254
// Three blocks of 160. The test against it is strict, so a move of two blocks (320) is short and
// one of three (480) is not.
constexpr float kShortMove = 480.0f;

// Block 255 is refused: the last sector, 84, ends at block 3 * 84 + 2 = 254.
bool ValidBlock(std::int64_t v)
{
    return v >= 0 && v <= 254;
}

} // namespace

WorldLandscape::WorldLandscape(WorldLandscapeBuilder& builder) : m_builder(builder)
{
    // The painter stays only where the device draws it (class above 2, its materials, room for
    // 1,500 sprites).
    if (DistantSpriteResources* resources = m_builder.GetSpriteResources()) {
        m_painter = std::make_unique<DistantSpritePainter>(*resources);
        // A painter that fails to initialise is dropped, so elsewhere a non-null m_painter means a
        // usable one.
        if (!m_painter->Init(true)) m_painter.reset();
    }
}

WorldLandscape::~WorldLandscape()
{
    m_painter.reset();
    ReleaseNear();
    DropDistant();
}

// The limits are squares of 2, 5 and 10 blocks, which spares a square root. A block 3 across and 4
// down has d2 = 25, which is no longer below 25, and gets level 2.
std::uint8_t WorldLandscape::LevelFor(std::int64_t d2)
{
    if (d2 < 4) return 0;
    if (d2 < 25) return 1;
    if (d2 < 100) return 2;
    return 3;
}

// A change of cell or instance alone stores the new centre without rebuilding anything. Blocks,
// region, radii or a forced recentre trigger the rebuilds, and only with a valid centre.
void WorldLandscape::SetCentre(const CellLocation& centre, std::uint32_t nearRadius, std::uint32_t distantRadius)
{
    const bool regionChanged = centre.region != m_centre.region;
    bool moved =
        regionChanged || centre.blockX != m_centre.blockX || centre.blockY != m_centre.blockY || m_recentreForced;
    const bool sameCell = centre.cell == m_centre.cell && centre.instance == m_centre.instance;
    if (moved || !sameCell) {
        const int dx = static_cast<int>(centre.blockX) - static_cast<int>(m_centre.blockX);
        const int dy = static_cast<int>(centre.blockY) - static_cast<int>(m_centre.blockY);
        // A step to an adjacent block, diagonals included, keeps the distant sectors, so the
        // rebuild makes only those newly in range. A longer jump, another region or a forced
        // recentre releases them all first.
        if (regionChanged || std::abs(dx) > 1 || std::abs(dy) > 1 || m_recentreForced) {
            DropDistant();
            m_recentreForced = false;
        }
        if (moved) {
            const float mx = static_cast<float>(dx) * kBlockSize, my = static_cast<float>(dy) * kBlockSize;
            if (m_centre.IsLocationValid() && centre.IsLocationValid() && !regionChanged &&
                std::fabs(mx) < kShortMove && std::fabs(my) < kShortMove) {
                // The origin grows by the step while every block's offset from the centre shrinks
                // by it, so a block keeps its build coordinates. After one block to the right, the
                // old centre block has offset -160 and origin 160, which still gives 0.
                m_buildOrigin[0] += mx;
                m_buildOrigin[1] += my;
                // The sum is bounded: twelve steps one way give 1920, the thirteenth gives 2080
                // and sets both axes back to zero. From then on blocks are built at other
                // coordinates than before.
                if (std::fabs(m_buildOrigin[0]) >= kBuildOriginLimit ||
                    std::fabs(m_buildOrigin[1]) >= kBuildOriginLimit)
                    m_buildOrigin = {0.0f, 0.0f};
            } else {
                m_buildOrigin = {0.0f, 0.0f};
            }
        }
        m_centre = centre;
    }
    if (nearRadius != m_nearRadius || distantRadius != m_distantRadius) moved = true;
    m_nearRadius = nearRadius;
    m_distantRadius = distantRadius;
    if (moved && m_centre.IsLocationValid()) {
        RebuildDistant();
        RebuildNear();
    }
}

void WorldLandscape::ReleaseNear()
{
    for (const NearBlock& block : m_near)
        m_builder.ReleaseNearBlock(block.block);
    m_near.clear();
    // The minimum has to start over with the blocks, or a low block that has left would keep
    // pulling the horizon down.
    m_lowestNear = FLT_MAX;
}

void WorldLandscape::CollectShadowCasters(std::vector<SceneObject*>& meshes, std::vector<Vec3>& offsets) const
{
    for (const NearBlock& block : m_near) {
        const std::size_t before = meshes.size();
        m_builder.CollectBlockObjects(block.block, meshes);
        // A block may add no mesh or several; its offset is repeated once for each one added, so
        // that the two lists stay parallel by index.
        offsets.insert(offsets.end(), meshes.size() - before, block.offset);
    }
}

void WorldLandscape::CollectBlockMeshes(std::vector<LandscapeMesh*>& meshes, std::vector<Vec3>& offsets) const
{
    for (const NearBlock& block : m_near) {
        const std::size_t before = meshes.size();
        m_builder.CollectBlockMeshes(block.block, meshes);
        offsets.insert(offsets.end(), meshes.size() - before, block.offset);
    }
}

// Builds the square of 2r + 1 blocks a side, 25 blocks for a radius of 2, releasing the whole old
// square first. Blocks beyond the world's edge are skipped, so the square is cut off there.
void WorldLandscape::RebuildNear()
{
    ReleaseNear();
    ++m_nearRebuilds;
    const std::int64_t r = m_nearRadius;
    for (std::int64_t i = 0; i <= 2 * r; ++i) {
        for (std::int64_t j = 0; j <= 2 * r; ++j) {
            // The sums are signed 64-bit, so a block left of the world comes out negative and
            // fails the range check instead of wrapping to a large number.
            const std::int64_t x = m_centre.blockX + i - r, y = m_centre.blockY + j - r;
            if (!ValidBlock(x) || !ValidBlock(y)) continue;
            NearBlock record;
            record.block = m_centre;
            record.block.blockX = static_cast<std::uint8_t>(x);
            record.block.blockY = static_cast<std::uint8_t>(y);
            record.block.cell = CellOutside;
            record.offset = {static_cast<float>(i - r) * kBlockSize, static_cast<float>(j - r) * kBlockSize, 0.0f};
            float lowest = FLT_MAX;
            // A block that yields no mesh is not recorded: it is never released later and does not
            // affect the lowest height.
            if (!m_builder.BuildNearBlock(record.block, record.offset.x + m_buildOrigin[0],
                                          record.offset.y + m_buildOrigin[1], m_initialBuild, lowest, record.hasWater))
                continue;
            m_lowestNear = std::min(m_lowestNear, lowest);
            m_near.push_back(record);
        }
    }
}

void WorldLandscape::DropDistant()
{
    for (const auto& [key, sector] : m_distant)
        m_builder.ReleaseDistantSector(key);
    m_distant.clear();
}

// Sectors pass through in a fixed order: choose the keys, mark or build, fill the grid, derive
// states, show. States look at neighbouring sectors, so the grid must be complete before the first
// state is derived.
void WorldLandscape::RebuildDistant()
{
    const double now = m_builder.GetFrameTime();
    const std::int64_t cx = m_centre.blockX, cy = m_centre.blockY;
    // A centre outside the chunk grid (a region the world does not use) has no distant sectors.
    std::uint32_t centreX = 0, centreY = 0;
    Position chunkOrigin;
    const bool inGrid = ChunkOfBlock(m_centre, centreX, centreY, chunkOrigin);
    const std::int64_t sx = centreX, sy = centreY, radius = m_distantRadius;
    std::vector<std::uint16_t> keys;
    // A key holds the sector's y in the high byte and x in the low one. Key 0x0205 is sector (5,
    // 2), which covers blocks 15 to 17 across and 6 to 8 down.
    for (std::int64_t x = std::max<std::int64_t>(0, sx - radius); inGrid && x <= std::min(kLastSector, sx + radius);
         ++x)
        for (std::int64_t y = std::max<std::int64_t>(0, sy - radius); y <= std::min(kLastSector, sy + radius); ++y)
            if (IsValidChunk(m_centre.region, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
                keys.push_back(static_cast<std::uint16_t>(y << 8 | x));
    // All sectors start as unused and the wanted ones are marked again below. The time is stamped
    // on unused ones too, so their age for the purge counts from the latest rebuild.
    for (auto& [key, sector] : m_distant) {
        sector.inUse = false;
        sector.lastUse = now;
    }
    // Starting from the centre block keeps the grid at least 3 by 3, even when no sector is
    // wanted.
    std::int64_t minX = cx, minY = cy, maxX = cx + 3, maxY = cy + 3;
    for (const std::uint16_t key : keys) {
        const std::int64_t bx = 3 * (key & 0xFF), by = 3 * (key >> 8);
        minX = std::min(minX, bx), minY = std::min(minY, by);
        maxX = std::max(maxX, bx + 3), maxY = std::max(maxY, by + 3);
        if (const auto it = m_distant.find(key); it != m_distant.end()) {
            it->second.inUse = true;
            continue;
        }
        DistantSector sector;
        sector.lastUse = now;
        // A sector without terrain leaves no record, so its blocks stay empty in the grid and the
        // build is tried again at the next rebuild that wants it.
        if (!m_builder.BuildDistantSector(m_centre.region, key, sector.edgeHeights, sector.secondSurface)) continue;
        m_distant.emplace(key, sector);
    }
    // The coverage grid: a level per distant landblock, 0xE0 where the near square covers it.
    const std::int64_t width = maxX - minX, height = maxY - minY;
    m_coverage.assign(static_cast<std::size_t>(width * height), kNoBlock);
    const auto cell = [&](std::int64_t x, std::int64_t y) -> std::uint8_t& {
        return m_coverage[static_cast<std::size_t>((y - minY) * width + (x - minX))];
    };
    const std::int64_t nearRadius = m_nearRadius;
    for (const auto& [key, sector] : m_distant) {
        // Kept but unused sectors may lie outside the grid's bounds, so skipping them also keeps
        // the index within the array.
        if (!sector.inUse) continue;
        for (std::int64_t b = 0; b < 9; ++b) {
            const std::int64_t x = 3 * (key & 0xFF) + b % 3, y = 3 * (key >> 8) + b / 3;
            const std::int64_t dx = x - cx, dy = y - cy;
            std::uint8_t value = LevelFor(dx * dx + dy * dy);
            // The level stays in the low bits: a covered block at level 1 becomes 0xE1. That is
            // still below kNoBlock (0xF0), so covered and empty blocks can be told apart.
            if (std::max(std::llabs(dx), std::llabs(dy)) <= nearRadius) value |= 0xE0;
            cell(x, y) = value;
        }
    }
    m_lowestDistantEdge = FLT_MAX;
    for (auto& [key, sector] : m_distant) {
        if (!sector.inUse) continue;
        std::array<LandblockState, 9> states{};
        for (std::int64_t b = 0; b < 9; ++b) {
            const std::int64_t x = 3 * (key & 0xFF) + b % 3, y = 3 * (key >> 8) + b / 3;
            const std::uint8_t value = cell(x, y);
            LandblockState& s = states[static_cast<std::size_t>(b)];
            s.drawn = value < kNoBlock;
            s.notCovered = (value & 0xF0) != 0xE0;
            s.level = value & 0x0F;
            s.secondSurface = sector.secondSurface[static_cast<std::size_t>(b)];
            const std::array<std::array<std::int64_t, 2>, 4> around{{{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}}};
            for (std::size_t n = 0; n < 4; ++n) {
                const std::int64_t nx = around[n][0], ny = around[n][1];
                if (nx < minX || ny < minY || nx >= maxX || ny >= maxY) continue;
                const std::uint8_t other = cell(nx, ny);
                if (other >= kNoBlock) continue;
                const std::uint8_t level = other & 0x0F;
                // Between two uncovered blocks only the one with the higher level number stitches:
                // a 2 beside a 1 gets the flag with neighbour level 1, and the 1 gets none. Beside
                // a covered block any difference in level sets it.
                if (level != s.level && ((other & 0xF0) == 0xE0 || level < s.level)) {
                    s.stitch[n] = true;
                    s.neighbour[n] = level;
                }
            }
            // Only blocks on the rim of the grid count towards the horizon height; a deep valley
            // inside it does not lower it.
            if (x == minX || y == minY || x == maxX - 1 || y == maxY - 1)
                m_lowestDistantEdge = std::min(m_lowestDistantEdge, sector.edgeHeights[static_cast<std::size_t>(b)]);
        }
        // The comparison covers flags, levels and stitches of all nine blocks, so a move that
        // changes none of them costs no index rebuild.
        if (states != sector.blocks) {
            sector.blocks = states;
            ++sector.indexRebuilds;
            m_builder.RebuildDistantIndices(key, states);
        }
    }
    for (const auto& [key, sector] : m_distant) {
        bool terrain = false, second = false;
        if (sector.inUse)
            for (const LandblockState& s : sector.blocks) {
                terrain = terrain || s.drawn;
                second = second || (s.drawn && s.secondSurface);
            }
        // Unused sectors are reported as well, with all flags false, so that they leave the scene
        // while their record is kept for reuse.
        m_builder.ShowDistantSector(key, terrain, second, sector.inUse);
    }
    FeedSpritePainter();
}

void WorldLandscape::FeedSpritePainter()
{
    if (m_painter == nullptr) return;
    // The count is cleared before any early way out below, and DrawDistantSprites draws nothing
    // while it is zero.
    m_spriteCount = 0;
    if (!m_builder.DistantSpritesEnabled()) {
        m_painter->Clear();
        return;
    }
    // Sprite sets are built for this view and kept until the next distant rebuild.
    const DistantSpriteView view = m_builder.GetSpriteView();
    std::vector<DistantSpriteSet> sets;
    for (const auto& [key, sector] : m_distant) {
        const std::vector<ChunkSpriteRecord>* placements = nullptr;
        const SectorSpriteData* data = nullptr;
        if (!sector.inUse || !m_builder.GetSectorSprites(key, placements, data) || placements == nullptr ||
            data == nullptr)
            continue;
        // The sector's origin relative to the centre block.
        const Vec3 origin{static_cast<float>(3 * (key & 0xFF) - m_centre.blockX) * kBlockSize,
                          static_cast<float>(3 * (key >> 8) - m_centre.blockY) * kBlockSize, 0.0f};
        DistantSpriteSet set = BuildSectorSpriteSet(origin, *placements, *data, view);
        if (set.sprites.empty()) continue;
        m_spriteCount += set.sprites.size();
        sets.push_back(std::move(set));
    }
    m_painter->SetSprites(m_centre, sets);
}

void WorldLandscape::DrawDistantSprites(const CellLocation& camera, DistantSpriteCuller* culler)
{
    if (m_painter != nullptr && m_spriteCount != 0) m_painter->DrawAt(camera, culler);
}

void WorldLandscape::PurgeDistantSectors()
{
    const double now = m_builder.GetFrameTime();
    for (auto it = m_distant.begin(); it != m_distant.end();) {
        // Sectors in use are kept whatever their age. Erasing yields the next iterator, so the
        // loop advances only in the other branch.
        if (!it->second.inUse && now - it->second.lastUse > kSectorLife) {
            m_builder.ReleaseDistantSector(it->first);
            it = m_distant.erase(it);
        } else {
            ++it;
        }
    }
}

// The new heights and flags are copied into the records first, then one distant rebuild turns them
// into states and index data for all changed sectors together.
void WorldLandscape::RefreshDirtySectors()
{
    std::vector<WorldLandscapeBuilder::RebuiltSector> rebuilt;
    m_builder.RefreshDirtySectors(rebuilt);
    if (rebuilt.empty()) return;
    for (const WorldLandscapeBuilder::RebuiltSector& r : rebuilt) {
        const auto it = m_distant.find(r.key);
        if (it == m_distant.end()) continue;
        if (!r.built) {
            // The builder has already let go of a sector it reports as not built, so only the
            // record is removed here.
            m_distant.erase(it);
            continue;
        }
        it->second.edgeHeights = r.edgeHeights;
        it->second.secondSurface = r.secondSurface;
        // The new meshes have no index data yet: no level is 0xFF, so every state differs.
        it->second.blocks[0].level = 0xFF;
    }
    if (m_centre.IsLocationValid()) RebuildDistant();
}

bool WorldLandscape::OnTerrainNotice(int kind, bool* changed)
{
    if (changed != nullptr) *changed = false;
    const bool firstBuildNotice = (kind == 9 || kind == 10) && m_initialBuild;
    // Cleared before the rebuild, because RebuildNear passes the flag on to the builder. Only a
    // kind 10 that finds it already cleared goes by without a rebuild; kind 9 rebuilds every time.
    if (kind == 9 || kind == 10) m_initialBuild = false;
    if (firstBuildNotice || kind != 10) {
        RebuildNear();
        if (changed != nullptr) *changed = true;
    }
    return true;
}

// A distant radius counts sectors of three blocks, the near radius single blocks: 3 and 2 give
// 1440 + 320 = 1760.
float WorldLandscape::GetFarDistance() const
{
    return static_cast<float>(m_distantRadius) * 3.0f * kBlockSize + static_cast<float>(m_nearRadius) * kBlockSize;
}

void WorldLandscape::GetHorizon(float& distance, float& height) const
{
    distance = 1.25f * GetFarDistance();
    // With nothing built both minima are FLT_MAX. The height is then huge, and HorizonSkirt, which
    // clamps the camera's height above it to zero, leaves the skirt unmoved and unscaled.
    height = std::min(m_lowestNear, m_lowestDistantEdge) + 15.0f;
}

// The sight line from the camera to the horizon falls by s over the box's reach r. A camera 80
// above a horizon 2000 away with r = 100 gives s = 4; a box from 0 to 8 gets offset -4 and scale
// 12 / 8 = 1.5, so its top stays at 8 while its foot drops to -4. A zero distance or flat box
// avoids the division.
void WorldLandscape::HorizonSkirt(float cameraHeight, float horizonDistance, float horizonHeight, float boxMaxX,
                                  float boxMaxY, float boxMinZ, float boxMaxZ, float& offset, float& scale)
{
    const float above = std::max(cameraHeight - horizonHeight, 0.0f);
    const float r = std::max(boxMaxX, boxMaxY);
    const float s = horizonDistance > 0.0f ? above / horizonDistance * r : 0.0f;
    const float boxHeight = boxMaxZ - boxMinZ;
    offset = -s;
    scale = boxHeight > 0.0f ? (s + boxHeight) / boxHeight : 1.0f;
}
