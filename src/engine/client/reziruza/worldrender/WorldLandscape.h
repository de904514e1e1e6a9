// WorldLandscape: the terrain around the view in the scene. The near landscape is one terrain
// mesh (and a water mesh where the block has water) per landblock of the near square; the
// distant landscape is one coarse record per distant sector of 3 x 3 landblocks within the
// distant radius, each landblock drawn at one of four levels of detail with stitch flags
// towards neighbours of another level, and left out where the near landscape covers it. It
// also gives the horizon values the sky and the horizon skirt use.
//
// Guarantees: distant sectors stay for 240 s after their last use; distant index data is
// rebuilt only when one of a sector's nine landblock states changes; sectors are enumerated
// only within 0..84 whatever the radius asks (64-bit arithmetic). Main thread only.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/client/reziruza/worldrender/DistantSpriteSets.h"
#include "engine/shared/position/Position.h"

class LandscapeMesh;
class SceneObject;

// One landblock of a distant sector as the last distant rebuild left it.
struct DistantLandblockState {
    bool drawn = false;
    bool notCovered = false;
    bool secondSurface = false;
    std::uint8_t level = 0;
    std::array<bool, 4> stitch{};            // left, up, right, down
    std::array<std::uint8_t, 4> neighbour{}; // their levels
    bool operator==(const DistantLandblockState&) const = default;
};

// The meshes the landscape places in the scene, made by the landscape's mesh builder (the
// landscape renderer's terrain and distant meshes).
class WorldLandscapeBuilder {
public:
    virtual ~WorldLandscapeBuilder() = default;
    // A near block's terrain mesh built at the build coordinates; false when none is made.
    // lowestHeight receives the mesh's bounding-box minimum height; hasWater whether the block
    // data has water (a water mesh is built with it).
    virtual bool BuildNearBlock(const CellLocation& block, float buildX, float buildY, bool initialBuild,
                                float& lowestHeight, bool& hasWater) = 0;
    virtual void ReleaseNearBlock(const CellLocation& block) = 0;
    // Loads and builds a distant sector; false when it has no terrain. edgeHeights gives the
    // nine landblocks' edge heights, secondSurface their second-surface flags.
    virtual bool BuildDistantSector(std::int32_t region, std::uint16_t key, std::array<float, 9>& edgeHeights,
                                    std::array<bool, 9>& secondSurface) = 0;
    virtual void ReleaseDistantSector(std::uint16_t key) = 0;
    // The sector's meshes take new index data from its nine landblock states.
    virtual void RebuildDistantIndices(std::uint16_t key, const std::array<DistantLandblockState, 9>& states) = 0;
    // A sector rebuilt because its distant data was read again: its new edge heights and
    // second-surface flags, or built false when the new data has no terrain (the sector is gone).
    struct RebuiltSector {
        std::uint16_t key = 0;
        bool built = false;
        std::array<float, 9> edgeHeights{};
        std::array<bool, 9> secondSurface{};
    };
    // Rebuilds the sectors whose distant data was read again since they were built.
    virtual void RefreshDirtySectors(std::vector<RebuiltSector>& rebuilt) { (void)rebuilt; }
    // The sector's terrain mesh, second-surface mesh and water chunks enter the scene or leave it.
    virtual void ShowDistantSector(std::uint16_t key, bool terrain, bool secondSurface, bool inUse)
    {
        (void)key, (void)terrain, (void)secondSurface, (void)inUse;
    }
    virtual double GetFrameTime() = 0;
    // The scene objects of a near block's meshes (none while it is in no scene).
    virtual void CollectBlockObjects(const CellLocation& block, std::vector<SceneObject*>& out)
    {
        (void)block, (void)out;
    }
    // The landscape meshes of a near block (its primary and secondary surface sets).
    virtual void CollectBlockMeshes(const CellLocation& block, std::vector<LandscapeMesh*>& out)
    {
        (void)block, (void)out;
    }
    // The device side of the distant sprite painter (null: the landscape has no painter).
    virtual DistantSpriteResources* GetSpriteResources() { return nullptr; }
    // A distant sector's sprite placements and their placement data (false: none).
    virtual bool GetSectorSprites(std::uint16_t key, const std::vector<ChunkSpriteRecord>*& placements,
                                  const SectorSpriteData*& data)
    {
        (void)key, (void)placements, (void)data;
        return false;
    }
    // What the sprites' sizes are measured against (the screen height, the scene's field of view
    // and the device's draw-distance scale).
    virtual DistantSpriteView GetSpriteView() { return {}; }
    // Whether "Render.DistantImposters" is on.
    virtual bool DistantSpritesEnabled() { return true; }
    // Takes the CPU's copy of the static shadow map just drawn (what ReadShadowTexels reads
    // until the next capture): false when the map cannot be copied, and nothing is then kept.
    virtual bool CaptureShadowTexels() { return false; }
    // Drops that copy (the static shadows went off).
    virtual void ReleaseShadowTexels() {}
    // The texels of the static shadow surface, for the landscape light under objects: false
    // when the surface cannot be read on the CPU (it is then never sampled).
    virtual bool ReadShadowTexels(std::vector<std::uint32_t>& texels, std::uint32_t& width, std::uint32_t& height,
                                  std::uint32_t& format)
    {
        (void)texels, (void)width, (void)height, (void)format;
        return false;
    }
    // How many copies of the static shadow map were taken so far.
    virtual std::uint32_t CountShadowCopies() const { return 0; }
    // How many near block meshes were drawn so far (what a run reports of its landscape).
    virtual std::uint64_t CountBlockDraws() const { return 0; }
    // How many near block meshes were built with their layer materials so far.
    virtual std::uint64_t CountBlockBuilds() const { return 0; }
};

class WorldLandscape {
public:
    static constexpr float kBlockSize = 160.0f;
    static constexpr float kBuildOriginLimit = 2048.0f;
    static constexpr double kSectorLife = 240.0;
    static constexpr std::uint8_t kNoBlock = 240;

    using LandblockState = DistantLandblockState;
    struct DistantSector {
        bool inUse = true;
        double lastUse = 0.0;
        std::array<LandblockState, 9> blocks{};
        std::array<float, 9> edgeHeights{};
        std::array<bool, 9> secondSurface{};
        std::uint32_t indexRebuilds = 0;
    };
    struct NearBlock {
        CellLocation block;
        Vec3 offset;
        bool hasWater = false;
    };

    explicit WorldLandscape(WorldLandscapeBuilder& builder);
    ~WorldLandscape();
    WorldLandscape(const WorldLandscape&) = delete;
    WorldLandscape& operator=(const WorldLandscape&) = delete;

    void SetCentre(const CellLocation& centre, std::uint32_t nearRadius, std::uint32_t distantRadius);
    void PurgeDistantSectors();
    // Sectors whose distant data was read again are rebuilt from it and take new index data
    // (once a frame).
    void RefreshDirtySectors();
    // Kinds 9 and 10 clear the initial build; the first of them, or any other kind, rebuilds the
    // near landscape (changed reports it).
    bool OnTerrainNotice(int kind, bool* changed);
    void ForceRecentre() { m_recentreForced = true; }
    // Builds the near landscape anew (a render setting its meshes follow changed).
    void Refresh()
    {
        if (m_centre.IsLocationValid()) RebuildNear();
    }

    // The static shadow view's casters from the landscape: the near terrain meshes and the
    // offset of each one's landblock from the centre.
    void CollectShadowCasters(std::vector<SceneObject*>& meshes, std::vector<Vec3>& offsets) const;
    // The near blocks' landscape meshes, each with its block's offset from the centre block.
    void CollectBlockMeshes(std::vector<LandscapeMesh*>& meshes, std::vector<Vec3>& offsets) const;

    // The distant sprite painter (null: the device cannot draw it) and the sprites it was last
    // given; DrawDistantSprites draws them from the camera's cell.
    DistantSpritePainter* GetSpritePainter() const { return m_painter.get(); }
    std::size_t GetSpriteCount() const { return m_spriteCount; }
    void DrawDistantSprites(const CellLocation& camera, DistantSpriteCuller* culler);

    float GetFarDistance() const;
    void GetHorizon(float& distance, float& height) const;
    // The horizon skirt's vertical offset and scale for a camera height and the skirt's box.
    static void HorizonSkirt(float cameraHeight, float horizonDistance, float horizonHeight, float boxMaxX,
                             float boxMaxY, float boxMinZ, float boxMaxZ, float& offset, float& scale);
    // The level of detail of a distant landblock at squared block distance d2.
    static std::uint8_t LevelFor(std::int64_t d2);

    const CellLocation& GetCentre() const { return m_centre; }
    float GetBuildOriginX() const { return m_buildOrigin[0]; }
    float GetBuildOriginY() const { return m_buildOrigin[1]; }
    const std::vector<NearBlock>& NearBlocks() const { return m_near; }
    const std::map<std::uint16_t, DistantSector>& DistantSectors() const { return m_distant; }
    std::uint32_t GetNearRebuilds() const { return m_nearRebuilds; }
    bool IsInitialBuild() const { return m_initialBuild; }
    // The coverage grid of the last distant rebuild (for inspection and measurement).
    const std::vector<std::uint8_t>& CoverageGrid() const { return m_coverage; }

private:
    void RebuildNear();
    void ReleaseNear();
    void RebuildDistant();
    void DropDistant();
    void FeedSpritePainter();

    WorldLandscapeBuilder& m_builder;
    CellLocation m_centre;
    std::uint32_t m_nearRadius = 0;
    std::uint32_t m_distantRadius = 0;
    std::array<float, 2> m_buildOrigin{0.0f, 0.0f};
    std::vector<NearBlock> m_near;
    std::map<std::uint16_t, DistantSector> m_distant;
    bool m_initialBuild = true;
    bool m_recentreForced = false;
    float m_lowestNear = FLT_MAX;
    float m_lowestDistantEdge = FLT_MAX;
    std::uint32_t m_nearRebuilds = 0;
    std::vector<std::uint8_t> m_coverage;
    std::unique_ptr<DistantSpritePainter> m_painter;
    std::size_t m_spriteCount = 0;
};
