// SceneLandscapeBuilder: the world landscape's mesh builder over the landscape renderer's
// classes. A near landblock becomes one LandscapeBlockObject per surface set (the second set
// only where the block has one), each built from the block's terrain data and put into the
// world scene as a landscape scene object; a release takes them out of the scene again.
//
// The meshes are block-local (the build coordinates only move the texture coordinates), so
// each object stands at its landblock's position with an identity transform. A distant sector
// becomes one distant chunk render object per surface set of its distant landblock data (type
// 65) and one distant water chunk per water level; their index data follows the sector's
// landblock states. The sector's placed objects are the static object streamer's watched
// objects while the sector is held, and a sector whose distant data is read again is rebuilt
// from it at the next refresh.
//
// Guarantees: a block is built at most once while it is held; a failed build leaves nothing
// in the scene; every object it put into a scene is removed before the builder goes. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/client/objmaint/LandblockObjectSet.h"
#include "engine/client/reziruza/worldrender/DeviceSpriteResources.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"

class DistantLandscapeChunk;
class Scene;
struct ChunkPlacedObject;

// A distant chunk's placed object as the static object streamer watches it: far, not near, its
// instance id also its linked id.
PlacedObjectRef MakePlacedObjectEntry(const ChunkPlacedObject& record);

class SceneLandscapeBuilder final : public WorldLandscapeBuilder {
public:
    // The scene the blocks enter is asked for at each build (null: the blocks are built but
    // placed in no scene).
    using SceneSource = Scene* (*)();
    using ClockSource = double (*)();
    // The distant landblock data of a sector, with a reference for the caller (null: none).
    using ChunkSource = DistantLandscapeChunk* (*)(std::int32_t region, std::uint32_t sx, std::uint32_t sy);
    // A sector's sprite placement data (the atlas textures, cell size and sprite types) for its
    // distant landblock data; false: none. By default its texture table's (ReadChunkSpriteData).
    using SpriteDataSource = bool (*)(DistantLandscapeChunk& chunk, SectorSpriteData& out);
    static bool ReadChunkSpriteData(DistantLandscapeChunk& chunk, SectorSpriteData& out);
    // DID map 15: the distant terrain's material instance.
    static constexpr std::uint32_t kDistantTerrainMaterialKey = 57;

    SceneLandscapeBuilder(SceneSource scene, ClockSource clock, ChunkSource chunks = nullptr);
    ~SceneLandscapeBuilder() override;
    SceneLandscapeBuilder(const SceneLandscapeBuilder&) = delete;
    SceneLandscapeBuilder& operator=(const SceneLandscapeBuilder&) = delete;

    bool BuildNearBlock(const CellLocation& block, float buildX, float buildY, bool initialBuild, float& lowestHeight,
                        bool& hasWater) override;
    void ReleaseNearBlock(const CellLocation& block) override;
    bool BuildDistantSector(std::int32_t region, std::uint16_t key, std::array<float, 9>& edgeHeights,
                            std::array<bool, 9>& secondSurface) override;
    void ReleaseDistantSector(std::uint16_t key) override;
    void RebuildDistantIndices(std::uint16_t key, const std::array<DistantLandblockState, 9>& states) override;
    void RefreshDirtySectors(std::vector<RebuiltSector>& rebuilt) override;
    void ShowDistantSector(std::uint16_t key, bool terrain, bool secondSurface, bool inUse) override;
    double GetFrameTime() override { return m_clock != nullptr ? m_clock() : 0.0; }
    void CollectBlockObjects(const CellLocation& block, std::vector<SceneObject*>& out) override;
    void CollectBlockMeshes(const CellLocation& block, std::vector<LandscapeMesh*>& out) override;
    // The painter's device side over the current render device (null without one).
    DistantSpriteResources* GetSpriteResources() override;
    bool GetSectorSprites(std::uint16_t key, const std::vector<ChunkSpriteRecord>*& placements,
                          const SectorSpriteData*& data) override;
    DistantSpriteView GetSpriteView() override;
    bool DistantSpritesEnabled() override;
    // The static shadow map, copied through the current render device into a lockable surface
    // of its size and format and read from there. Only the four 32-bit formats the landscape
    // light samples are copied.
    bool CaptureShadowTexels() override;
    void ReleaseShadowTexels() override;
    bool ReadShadowTexels(std::vector<std::uint32_t>& texels, std::uint32_t& width, std::uint32_t& height,
                          std::uint32_t& format) override;
    // Copies of the static shadow map taken so far, and the size of the one held.
    std::uint32_t CountShadowCopies() const override { return m_shadowCopies; }
    std::uint32_t ShadowCopyWidth() const { return m_shadowWidth; }
    std::uint32_t ShadowCopyHeight() const { return m_shadowHeight; }
    void SetSpriteDataSource(SpriteDataSource source) { m_spriteData = source; }
    DeviceSpriteResources& SpriteResources() { return m_spriteResources; }
    std::uint64_t CountBlockDraws() const override { return m_blockDraws; }
    std::uint64_t CountBlockBuilds() const override { return m_blockBuilds; }
    // Near blocks drawn by a physics view as their collision triangles.
    std::uint64_t CountPhysicsDraws() const { return m_physicsDraws; }

    // Removes every block from its scene and deletes it.
    void ReleaseAll();
    std::size_t NearBlockCount() const { return m_blocks.size(); }
    std::size_t DistantSectorCount() const { return m_distant.size(); }
    // The database's distant landblock data of a sector.
    static DistantLandscapeChunk* LoadDistantChunk(std::int32_t region, std::uint32_t sx, std::uint32_t sy);
    // The number of landscape objects placed in a scene.
    std::size_t SceneObjectCount() const;

    class SceneEntry;
    class NearMesh;
    class DistantEntry;
    class ChunkListEntry;

private:
    struct DistantSectorMeshes {
        DistantSectorMeshes(SceneLandscapeBuilder& builder, std::int32_t region, std::uint16_t key);
        ~DistantSectorMeshes();
        std::int32_t region;
        std::uint16_t key;
        // The sector's entry of the world manager's chunk list.
        std::unique_ptr<ChunkListEntry> listEntry;
        // The placed objects this sector announced to the streamer.
        std::vector<InstanceID> watched;
        DistantLandscapeChunk* chunk = nullptr;
        std::unique_ptr<DistantEntry> primary;
        std::unique_ptr<DistantEntry> secondary;
        std::vector<std::unique_ptr<DistantEntry>> water;
        // Read once, when the sector is built; the painter's sets point into it.
        bool hasSprites = false;
        SectorSpriteData sprites;
    };

    static std::uint64_t KeyOf(const CellLocation& block);
    // The sector's render objects from its chunk, anew; false when the chunk has no terrain.
    bool BuildSectorMeshes(DistantSectorMeshes& sector, std::array<float, 9>& edgeHeights,
                           std::array<bool, 9>& secondSurface);
    // The sector's placed objects become the streamer's watched objects (those it announced
    // before are withdrawn first); Unwatch withdraws them.
    static void WatchSectorObjects(DistantSectorMeshes& sector);
    static void UnwatchSectorObjects(DistantSectorMeshes& sector);

    SceneSource m_scene;
    ClockSource m_clock;
    ChunkSource m_chunks;
    SpriteDataSource m_spriteData = &ReadChunkSpriteData;
    DeviceSpriteResources m_spriteResources;
    std::map<std::uint64_t, std::vector<std::unique_ptr<NearMesh>>> m_blocks;
    std::map<std::uint16_t, std::unique_ptr<DistantSectorMeshes>> m_distant;
    // Sectors the chunk list's refresh asked to rebuild.
    std::vector<std::uint16_t> m_pendingRebuilds;
    std::uint64_t m_blockDraws = 0;
    std::uint64_t m_blockBuilds = 0;
    std::vector<std::uint32_t> m_shadowTexels;
    std::uint32_t m_shadowWidth = 0, m_shadowHeight = 0, m_shadowFormat = 0;
    std::uint32_t m_shadowCopies = 0;
    std::uint64_t m_physicsDraws = 0;
};

// The process-wide builder over the world scene and the world renderer's frame clock.
SceneLandscapeBuilder& GetSceneLandscapeBuilder();
