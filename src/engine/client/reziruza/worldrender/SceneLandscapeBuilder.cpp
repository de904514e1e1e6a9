/*
 * Turns landblock and sector data into landscape render objects and moves them in and out of the
 * world scene. Near blocks and distant sectors sit in two maps that own their entries, so erasing
 * a map element also takes its objects out of the scene. A near block enters the scene as soon as
 * it is built. A distant sector is built outside the scene, gets its index data from
 * RebuildDistantIndices and enters through ShowDistantSector. RefreshDirtySectors rebuilds sectors
 * whose chunk is marked dirty, and a separate group of methods keeps a copy of the static shadow
 * map in main memory.
 */
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

#include <algorithm>
#include <cstring>

#include "core/log/LogSystem.h"
#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/landscape/DistantChunkRenderer.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/reziruza/worldrender/LandscapeTopDown.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LandBlockData.h"

namespace {

// Passed by address into the draw arguments, so it needs static storage rather than a local in
// each Draw.
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// A landscape render object as the world scene sees it: it stands at a landblock position
// with the identity transform (the meshes are block- or sector-local) and its bounds.
class SceneLandscapeBuilder::SceneEntry : public LandscapeBlockPort {
public:
    // Deleting an entry is enough to take it out of its scene; the map erasures elsewhere rely on
    // this and never call LeaveScene themselves.
    ~SceneEntry() override { LeaveScene(); }
    // Does nothing without a scene or when the entry is already in one, so it can be called
    // repeatedly. An entry already placed stays in its first scene even if another is passed; it
    // has to leave before it can move. If no scene object can be created, no reference is taken
    // and the entry simply stays outside.
    void EnterScene(Scene* scene)
    {
        if (scene == nullptr || m_sceneObject != nullptr) return;
        LandscapeSceneObject* object = LandscapeSceneObject::Create(this, 0);
        if (object == nullptr) return;
        m_scene = scene;
        // The entry holds its own reference, so the scene still exists when LeaveScene calls
        // RemoveObject on it, however late that happens.
        m_scene->AddRef();
        m_sceneObject = object;
        scene->AddObject(object, false);
    }
    void LeaveScene()
    {
        if (m_sceneObject == nullptr) return;
        // The scene deletes the object on removal; the object must not reach back here.
        LandscapeSceneObject* object = m_sceneObject;
        m_sceneObject = nullptr;
        m_scene->RemoveObject(object);
        // Released only after the removal, since this may be the last reference to the scene.
        m_scene->Release();
        m_scene = nullptr;
    }
    bool InScene() const { return m_sceneObject != nullptr; }
    SceneObject* GetSceneObject() const { return m_sceneObject; }

    const Position& GetPosition() const override { return m_position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    SceneMeshPort* Geometry() const override { return nullptr; }
    const BoundingBox& Bounds() const override { return m_bounds; }

protected:
    SceneEntry() = default;
    Position m_position;
    BoundingBox m_bounds;

private:
    Scene* m_scene = nullptr;
    LandscapeSceneObject* m_sceneObject = nullptr;
};

// One surface set of a near landblock: the landscape renderer's block object.
class SceneLandscapeBuilder::NearMesh final : public SceneEntry {
public:
    // The two counters are references to the builder's own members, so a mesh must not outlive the
    // builder that made it. Both surface sets of a block add to the same counters.
    NearMesh(const CellLocation& block, bool secondary, std::uint64_t& draws, std::uint64_t& physicsDraws)
        : m_object(secondary), m_lightMap(*m_object.GetLandscapeMesh()), m_draws(draws), m_physicsDraws(physicsDraws),
          m_secondary(secondary)
    {
        m_position.CopyLocation(block);
        m_object.SetLocation(m_position);
    }

    // Returns false both when the mesh cannot be built and when it is built but has no batches, so
    // a mesh with nothing to draw counts as a failure to BuildNearBlock. The bounds are
    // block-local: x and y run from 0 to the block size, and z spans the mesh's own lowest and
    // highest heights.
    bool Build(float buildX, float buildY, bool initialBuild, const LandBlockData& data)
    {
        // The initial-build flag is the mesh's option byte (empty layers are left out while
        // the first build of the region is made).
        const std::uint8_t option = initialBuild ? 1 : 0;
        const LandscapeOptions options = GetLandscapeServices().GetOptions();
        LandscapeMesh& mesh = *m_object.GetLandscapeMesh();
        // The physics view of the old build shows triangles the block no longer has.
        m_object.ReleasePhysicsVisualMesh();
        if (!mesh.Build(m_position, buildX, buildY, option, options.staticObjectShadows != 0, false, true, nullptr))
            return false;
        m_bounds = BoundingBox(Vec3(0.0f, 0.0f, mesh.LowestHeight(data)),
                               Vec3(WorldLandscape::kBlockSize, WorldLandscape::kBlockSize, mesh.HighestHeight(data)));
        // Told only after a successful build, because the light map works on the mesh that has
        // just been remade.
        m_lightMap.OnBuilt();
        return mesh.HasBatches();
    }
    LandscapeLightMapPort* LightMap() override { return &m_lightMap; }
    // The physics views show the block's collision triangles coloured by slope, built the first
    // time one asks and kept with the block.
    void DrawForPass(std::uint32_t pass) override
    {
        if (RenderMesh* shape = m_object.GetPhysicsVisualMesh()) {
            shape->DrawLevel(0, nullptr, static_cast<std::int32_t>(pass));
            ++m_physicsDraws;
        }
    }
    bool Prepare() override { return m_object.GetLandscapeMesh()->HasBatches(); }
    bool IsCeilingSurface() const override { return m_secondary; }
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override
    {
        (void)lightingCode, (void)pass;
        LandscapeDrawArgs args;
        args.colour = kWhite;
        // Only a draw the mesh carried out counts: a pass switch or a missing material draws nothing.
        if (m_object.Draw(args)) ++m_draws;
    }

    LandscapeMesh& Mesh() { return *m_object.GetLandscapeMesh(); }

private:
    // Must stay declared before m_lightMap: members are constructed in declaration order, and the
    // light map is given a reference to this object's mesh in the constructor.
    LandscapeBlockObject m_object;
    BlockLightMap m_lightMap;
    std::uint64_t& m_draws;
    std::uint64_t& m_physicsDraws;
    bool m_secondary;
};

// One render object of a distant sector (a surface set's chunk mesh or a water level), placed
// at the sector's first landblock.
class SceneLandscapeBuilder::DistantEntry final : public SceneEntry {
public:
    DistantEntry(const CellLocation& origin, std::unique_ptr<LandscapeRenderObject> object, const BoundingBox& bounds)
        : m_object(std::move(object))
    {
        m_position.CopyLocation(origin);
        m_object->SetLocation(m_position);
        m_bounds = bounds;
    }
    LandscapeRenderObject& Object() { return *m_object; }
    void SetCeiling() { m_ceiling = true; }
    bool IsCeilingSurface() const override { return m_ceiling; }
    // A water level mirrors: its surface is level at its height in the sector's frame.
    void SetWaterHeight(float height)
    {
        m_water = true;
        m_waterHeight = height;
    }
    // Gives the plane as a unit normal and a distance for which normal · point + distance is 0 on
    // the surface. With a water height of 12.5 the distance is -12.5, and a point at z = 12.5
    // gives 12.5 - 12.5 = 0. Terrain entries return false and leave both outputs untouched.
    bool GetReflectionPlane(Vec3& normal, float& distance) const override
    {
        if (!m_water) return false;
        normal = Vec3{0.0f, 0.0f, 1.0f};
        distance = -m_waterHeight;
        return true;
    }
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override
    {
        (void)lightingCode, (void)pass;
        LandscapeDrawArgs args;
        args.colour = kWhite;
        m_object->Draw(args);
    }

private:
    std::unique_ptr<LandscapeRenderObject> m_object;
    bool m_water = false;
    bool m_ceiling = false;
    float m_waterHeight = 0.0f;
};

// A sector as an entry of the world manager's chunk list: its chunk's dirty byte; the later
// refresh rebuilds the sector's meshes (after the whole list is gone through, since a rebuild
// replaces the render objects), the earlier announces its placed objects again.
class SceneLandscapeBuilder::ChunkListEntry final : public DistantChunkListEntry {
public:
    ChunkListEntry(SceneLandscapeBuilder& builder, DistantSectorMeshes& sector) : m_builder(builder), m_sector(sector)
    {
    }
    bool IsDirty() const override { return m_sector.chunk != nullptr && m_sector.chunk->dirty; }
    void ClearDirty() override
    {
        if (m_sector.chunk != nullptr) m_sector.chunk->dirty = false;
    }
    void RefreshFirst() override { WatchSectorObjects(m_sector); }
    // Only the key is noted, not the sector's address, so RefreshDirtySectors can look it up again
    // and skip a sector that has gone in the meantime.
    void RefreshSecond() override { m_builder.m_pendingRebuilds.push_back(m_sector.key); }

private:
    SceneLandscapeBuilder& m_builder;
    // The reference stays valid because the sector lives on the heap and owns this entry; moving
    // its unique_ptr into the map does not change its address.
    DistantSectorMeshes& m_sector;
};

PlacedObjectRef MakePlacedObjectEntry(const ChunkPlacedObject& record)
{
    auto entry = std::make_shared<PlacedObjectEntry>();
    entry->kind = static_cast<std::int32_t>(record.kind);
    entry->description = record.description;
    entry->id = record.instanceId;
    entry->linkedId = record.instanceId;
    entry->scale = record.scale;
    entry->position = record.location;
    // The condition's modes, as the landblocks' object lists read property 1230.
    entry->condition = ReadPlacementModes(record.condition);
    entry->rangeSquared = record.rangeSquared;
    entry->far = true;
    entry->near = false;
    return entry;
}

SceneLandscapeBuilder::DistantSectorMeshes::DistantSectorMeshes(SceneLandscapeBuilder& builder, std::int32_t region,
                                                                std::uint16_t key)
    : region(region), key(key), listEntry(std::make_unique<ChunkListEntry>(builder, *this))
{
}

// The order matters: the watched ids are withdrawn first, then the render objects go, and only
// then is the chunk they were initialised from released. The chunk reference that
// BuildDistantSector received ends here, also when the build failed.
SceneLandscapeBuilder::DistantSectorMeshes::~DistantSectorMeshes()
{
    UnwatchSectorObjects(*this);
    water.clear();
    secondary.reset();
    primary.reset();
    if (chunk != nullptr) chunk->Release();
}

// A null chunk source is replaced by the database loader, so m_chunks can be called without a
// test. The scene and clock sources may stay null and are tested at each use.
SceneLandscapeBuilder::SceneLandscapeBuilder(SceneSource scene, ClockSource clock, ChunkSource chunks)
    : m_scene(scene), m_clock(clock), m_chunks(chunks != nullptr ? chunks : &LoadDistantChunk)
{
}

DistantLandscapeChunk* SceneLandscapeBuilder::LoadDistantChunk(std::int32_t region, std::uint32_t sx, std::uint32_t sy)
{
    DID id = InvalidDID;
    if (!SuperBlockDataID(region, sx, sy, id) || id == InvalidDID) return nullptr;
    return GetDBObjectAs<DistantLandscapeChunk>(id);
}

SceneLandscapeBuilder::~SceneLandscapeBuilder()
{
    ReleaseAll();
}

// Packs region, instance, block x and block y from the high bits down. Region 1, instance 0, block
// (0x12, 0x34) gives 0x100001234. The cell is left out, so every location within one landblock
// finds the same entry.
std::uint64_t SceneLandscapeBuilder::KeyOf(const CellLocation& block)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(block.region)) << 32 |
           std::uint64_t{block.instance} << 16 | std::uint64_t{block.blockX} << 8 | block.blockY;
}

// Builds every surface set first and enters the scene only at the end, so a failure part way
// leaves nothing placed. The block's earlier meshes are released before anything else, which means
// a failed rebuild leaves the block with no meshes rather than the old ones. hasWater is set as
// soon as the data is loaded, even if the build then fails; lowestHeight is written only on
// success.
bool SceneLandscapeBuilder::BuildNearBlock(const CellLocation& block, float buildX, float buildY, bool initialBuild,
                                           float& lowestHeight, bool& hasWater)
{
    hasWater = false;
    const std::uint64_t key = KeyOf(block);
    ReleaseNearBlock(block);
    LandscapeServices& services = GetLandscapeServices();
    LandBlockData* data = services.LoadLandBlockData(block);
    if (data == nullptr) return false;
    // Gives back the data's reference on every way out, including the early return when the
    // primary surface fails.
    struct Holder {
        LandBlockData* data;
        ~Holder() { data->Release(); }
    } holder{data};
    hasWater = data->hasWater;

    std::vector<std::unique_ptr<NearMesh>> meshes;
    for (const bool secondary : {false, true}) {
        if (secondary && !data->HasSecondarySurface()) continue;
        auto mesh = std::make_unique<NearMesh>(block, secondary, m_blockDraws, m_physicsDraws);
        if (!mesh->Build(buildX, buildY, initialBuild, *data)) {
            // The primary surface is required. A second surface that fails or comes out empty is
            // dropped, and the block is still held with its primary mesh alone.
            if (!secondary) return false;
            continue;
        }
        meshes.push_back(std::move(mesh));
    }
    lowestHeight = data->primaryMinHeight;
    Scene* scene = m_scene != nullptr ? m_scene() : nullptr;
    for (auto& mesh : meshes)
        mesh->EnterScene(scene);
    // Counts meshes, not blocks: a landblock with two surface sets adds 2.
    m_blockBuilds += meshes.size();
    m_blocks[key] = std::move(meshes);
    return true;
}

// Appends to the list without clearing it and skips meshes that are not in a scene. The pointers
// hold only until the block is released or built again.
void SceneLandscapeBuilder::CollectBlockObjects(const CellLocation& block, std::vector<SceneObject*>& out)
{
    const auto found = m_blocks.find(KeyOf(block));
    if (found == m_blocks.end()) return;
    for (const auto& mesh : found->second)
        if (SceneObject* object = mesh->GetSceneObject()) out.push_back(object);
}

// Unlike CollectBlockObjects, this includes meshes that were built while there was no scene.
void SceneLandscapeBuilder::CollectBlockMeshes(const CellLocation& block, std::vector<LandscapeMesh*>& out)
{
    const auto found = m_blocks.find(KeyOf(block));
    if (found == m_blocks.end()) return;
    for (const auto& mesh : found->second)
        out.push_back(&mesh->Mesh());
}

bool SceneLandscapeBuilder::ReadChunkSpriteData(DistantLandscapeChunk& chunk, SectorSpriteData& out)
{
    const LandscapeTextureTable* table = chunk.GetTextureTable();
    if (table == nullptr) return false;
    ReadSectorSpriteData(*table, out);
    return true;
}

DistantSpriteResources* SceneLandscapeBuilder::GetSpriteResources()
{
    return GetCurrentRenderDevice() != nullptr ? &m_spriteResources : nullptr;
}

// Hands out pointers into the held sector and its chunk, not copies. They end with the sector, and
// a rebuild rewrites the sprite data in place. When the sector is not held or has no sprites, the
// outputs are left as they were.
bool SceneLandscapeBuilder::GetSectorSprites(std::uint16_t key, const std::vector<ChunkSpriteRecord>*& placements,
                                             const SectorSpriteData*& data)
{
    const auto found = m_distant.find(key);
    if (found == m_distant.end() || found->second->chunk == nullptr || !found->second->hasSprites) return false;
    placements = &found->second->chunk->sprites;
    data = &found->second->sprites;
    return true;
}

DistantSpriteView SceneLandscapeBuilder::GetSpriteView()
{
    DistantSpriteView view;
    view.screenHeight = m_spriteResources.GetScreenHeight();
    view.fieldOfView = m_spriteResources.GetVerticalFieldOfView();
    view.drawDistanceScale = DetailDistanceScale(1.0f);
    return view;
}

bool SceneLandscapeBuilder::DistantSpritesEnabled()
{
    return RenderOptions().DistantImposters;
}

// The old copy is dropped first, so after a failed capture ReadShadowTexels returns false instead
// of giving stale texels. The map is copied on the device into a lockable surface, and its rows
// are then copied into main memory.
bool SceneLandscapeBuilder::CaptureShadowTexels()
{
    ReleaseShadowTexels();
    RenderDevice* device = GetCurrentRenderDevice();
    TexturePort* map = GetStaticShadowMap();
    if (device == nullptr || map == nullptr || !IsStaticShadowMapReady()) return false;
    SurfacePort* target = map->GetSurfaceLevel(0);
    if (target == nullptr) return false;
    const std::uint32_t width = target->GetWidth(), height = target->GetHeight();
    // This is the render target format the device reports; it is not read from the map's surface.
    const std::uint32_t format = ReadOffscreenDeviceFacts(*device).renderTargetFormat;
    const auto& sampled = WorldLandscapeGrid::kSampledFormats;
    bool copied = false;
    if (width != 0 && height != 0 && std::find(sampled.begin(), sampled.end(), format) != sampled.end()) {
        // A surface of its own per capture: the map is copied rarely (once per centre or light
        // change), and a held one would have to follow the map's size and device resets.
        SurfacePort* made = device->CreateSurface();
        auto* copy = dynamic_cast<Surface*>(made);
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        if (copy != nullptr && copy->Init(width, height, format, Surface::kUsageHardwareOnly | Surface::kUsageKeepA) &&
            device->CopyRenderTargetToSurface(*target, *copy) &&
            copy->Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) {
            // Each texel takes 4 bytes, and a locked row may be longer than its texels. At a width
            // of 1000 a row holds 4000 bytes while the pitch may be 4096: row 2 then starts at
            // byte 8192 of the surface but at texel 2000 of the packed copy. One memcpy of the
            // whole surface would carry the padding along and skew the image.
            if (bits != nullptr && pitch >= static_cast<std::int32_t>(width * 4)) {
                m_shadowTexels.resize(std::size_t{width} * height);
                for (std::uint32_t row = 0; row < height; ++row)
                    std::memcpy(m_shadowTexels.data() + std::size_t{row} * width,
                                bits + static_cast<std::size_t>(pitch) * row, std::size_t{width} * 4);
                m_shadowWidth = width, m_shadowHeight = height, m_shadowFormat = format;
                copied = true;
                ++m_shadowCopies;
            }
            copy->Unlock();
        }
        // Released through the pointer CreateSurface returned, so the surface is given back even
        // if the cast or Init failed.
        if (made != nullptr) made->Release();
    }
    target->Release();
    return copied;
}

void SceneLandscapeBuilder::ReleaseShadowTexels()
{
    m_shadowTexels.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory back as well, which
    // matters at 4 bytes per texel.
    m_shadowTexels.shrink_to_fit();
    m_shadowWidth = m_shadowHeight = m_shadowFormat = 0;
}

bool SceneLandscapeBuilder::ReadShadowTexels(std::vector<std::uint32_t>& texels, std::uint32_t& width,
                                             std::uint32_t& height, std::uint32_t& format)
{
    if (m_shadowTexels.empty()) return false;
    texels = m_shadowTexels;
    width = m_shadowWidth, height = m_shadowHeight, format = m_shadowFormat;
    return true;
}

void SceneLandscapeBuilder::ReleaseNearBlock(const CellLocation& block)
{
    m_blocks.erase(KeyOf(block));
}

// The key holds the sector's x in the low byte and its y in the high byte, so 0x0503 is sector (3,
// 5). The region is not part of it: building the same key for another region replaces the sector
// held before. Placed objects are announced only once the meshes are built, and on failure the
// local sector's destructor releases the chunk.
bool SceneLandscapeBuilder::BuildDistantSector(std::int32_t region, std::uint16_t key,
                                               std::array<float, 9>& edgeHeights, std::array<bool, 9>& secondSurface)
{
    ReleaseDistantSector(key);
    DistantLandscapeChunk* chunk = m_chunks(region, key & 0xFFu, key >> 8);
    if (chunk == nullptr) return false;
    auto sector = std::make_unique<DistantSectorMeshes>(*this, region, key);
    sector->chunk = chunk;
    if (!BuildSectorMeshes(*sector, edgeHeights, secondSurface)) return false;
    WatchSectorObjects(*sector);
    m_distant[key] = std::move(sector);
    return true;
}

// Serves both the first build and a refresh, so it clears the old render objects before making new
// ones. On failure the sector may be left empty or partly filled, and both callers then drop it.
// The output arrays are written only on success. The new objects are outside any scene until
// ShowDistantSector places them.
bool SceneLandscapeBuilder::BuildSectorMeshes(DistantSectorMeshes& sector, std::array<float, 9>& edgeHeights,
                                              std::array<bool, 9>& secondSurface)
{
    const std::int32_t region = sector.region;
    const std::uint32_t sx = sector.key & 0xFFu, sy = sector.key >> 8;
    DistantLandscapeChunk* chunk = sector.chunk;
    // What is built now is the chunk's current content.
    chunk->dirty = false;
    sector.water.clear();
    sector.secondary.reset();
    sector.primary.reset();
    sector.sprites = SectorSpriteData{};
    // Sprite data is read only when the chunk has sprite placements and a source is set; otherwise
    // the sector keeps the empty data assigned above.
    sector.hasSprites = !chunk->sprites.empty() && m_spriteData != nullptr && m_spriteData(*chunk, sector.sprites);
    if (chunk->primary.vertices.empty()) {
        LogPrintfChannel(kLogLevelRuntime, kLogChannelDefault, "Distant sector [%u, %u] of region %d has no terrain\n",
                         sx, sy, region);
        return false;
    }
    std::uint32_t originX = 0, originY = 0;
    if (!ChunkOriginOfIndex(region, sx, sy, originX, originY)) return false;
    CellLocation origin;
    origin.region = region;
    origin.blockX = static_cast<std::uint8_t>(originX);
    origin.blockY = static_cast<std::uint8_t>(originY);
    origin.cell = CellOutside;
    LandscapeServices& services = GetLandscapeServices();
    MaterialInstance* material = services.LoadMappedMaterialInstance(kDistantTerrainMaterialKey);
    const auto makeMesh = [&](bool secondary) -> std::unique_ptr<DistantEntry> {
        std::unique_ptr<DistantChunkRenderObject> object(CreateDistantChunkRenderObject(secondary));
        if (object == nullptr || !object->GetChunkRenderer()->Init(chunk, material, nullptr, nullptr)) return nullptr;
        const ChunkGeometry& geometry = secondary ? chunk->secondary : chunk->primary;
        return std::make_unique<DistantEntry>(origin, std::move(object),
                                              BoundingBox(geometry.boundsMin, geometry.boundsMax));
    };
    sector.primary = makeMesh(false);
    if (chunk->secondaryMask != 0 && !chunk->secondary.vertices.empty()) sector.secondary = makeMesh(true);
    if (sector.secondary != nullptr) sector.secondary->SetCeiling();
    // One reference serves both surface sets, so it is released only after the second has been
    // initialised.
    if (material != nullptr) material->Release();
    if (sector.primary == nullptr) return false;
    for (std::uint32_t level = 0; level < chunk->waterLevels.size(); ++level) {
        auto water = std::make_unique<DistantLandscapeWaterChunk>();
        // A level that cannot be built is skipped, so an entry's position in sector.water need not
        // match its index in the chunk's waterLevels. The height is therefore stored in the entry
        // itself.
        if (!water->Build(static_cast<std::uint32_t>(region), *chunk, level)) continue;
        BoundingBox bounds(chunk->primary.boundsMin, chunk->primary.boundsMax);
        auto entry = std::make_unique<DistantEntry>(origin, std::move(water), bounds);
        entry->SetWaterHeight(chunk->waterLevels[level].height);
        sector.water.push_back(std::move(entry));
    }
    // The nine landblocks run row by row: index 5 is column 5 % 3 = 2, row 5 / 3 = 1. Each height
    // is the lowest z of that landblock's primary terrain.
    for (std::uint32_t b = 0; b < 9; ++b) {
        edgeHeights[b] = chunk->primary.blocks[b].boundsMin.z;
        secondSurface[b] = chunk->HasSecondaryBlock(b % 3, b / 3);
    }
    return true;
}

void SceneLandscapeBuilder::WatchSectorObjects(DistantSectorMeshes& sector)
{
    // The sector's own ids are withdrawn before the test below; otherwise they would count as
    // watched already and be skipped, leaving the streamer with entries made from the old records.
    UnwatchSectorObjects(sector);
    StaticObjectStreamer* streamer = GetStaticObjectStreamer();
    if (streamer == nullptr || sector.chunk == nullptr) return;
    for (const ChunkPlacedObject& record : sector.chunk->placedObjects) {
        // An id another sector announced stays that sector's.
        if (streamer->IsWatched(record.instanceId)) continue;
        streamer->AddWatchedObject(MakePlacedObjectEntry(record));
        // Only ids this sector announced itself are noted, so withdrawing them later never removes
        // an object that another sector announced.
        sector.watched.push_back(record.instanceId);
    }
}

void SceneLandscapeBuilder::UnwatchSectorObjects(DistantSectorMeshes& sector)
{
    StaticObjectStreamer* streamer = GetStaticObjectStreamer();
    if (streamer != nullptr)
        for (const InstanceID id : sector.watched)
            streamer->RemoveWatchedObject(id);
    // Cleared even without a streamer, so ids from an earlier announcement are not withdrawn from
    // a later streamer.
    sector.watched.clear();
}

// Works in two steps: the chunk list pass only collects keys, and the rebuilding follows once that
// pass is over. Sectors that fail are erased and still reported with built set to false, so the
// caller learns that they are gone. Rebuilt sectors need their indices and scene placement set
// again, as their render objects are new.
void SceneLandscapeBuilder::RefreshDirtySectors(std::vector<RebuiltSector>& rebuilt)
{
    std::vector<DistantChunkListEntry*> list;
    list.reserve(m_distant.size());
    for (const auto& [key, sector] : m_distant)
        list.push_back(sector->listEntry.get());
    m_pendingRebuilds.clear();
    RefreshDirtyChunks(list);
    for (const std::uint16_t key : m_pendingRebuilds) {
        const auto it = m_distant.find(key);
        if (it == m_distant.end()) continue;
        RebuiltSector result;
        result.key = key;
        result.built = BuildSectorMeshes(*it->second, result.edgeHeights, result.secondSurface);
        if (!result.built) m_distant.erase(it);
        rebuilt.push_back(result);
    }
    m_pendingRebuilds.clear();
}

void SceneLandscapeBuilder::ReleaseDistantSector(std::uint16_t key)
{
    m_distant.erase(key);
}

// Translates the nine landblock states into the renderer's form and gives the same set to both
// surface meshes. Water levels take no part, and an unknown key is ignored.
void SceneLandscapeBuilder::RebuildDistantIndices(std::uint16_t key, const std::array<DistantLandblockState, 9>& states)
{
    const auto it = m_distant.find(key);
    if (it == m_distant.end()) return;
    // Landblocks the near landscape covers go to the second stream, drawn only in the passes
    // that ask for it.
    DistantBlockStates blocks{};
    for (std::size_t b = 0; b < 9; ++b) {
        const DistantLandblockState& s = states[b];
        DistantBlockState& d = blocks[b];
        d.visible = s.drawn ? 1 : 0;
        d.stream = s.notCovered ? 1 : 0;
        d.secondaryVisible = s.secondSurface ? 1 : 0;
        d.level = s.level;
        for (std::size_t n = 0; n < 4; ++n) {
            d.stitch[n] = s.stitch[n] ? 1 : 0;
            d.neighbourLevel[n] = s.neighbour[n];
        }
    }
    DistantSectorMeshes& sector = *it->second;
    for (DistantEntry* mesh : {sector.primary.get(), sector.secondary.get()})
        if (mesh != nullptr) mesh->Object().GetChunkRenderer()->BuildChunkIndices(blocks);
}

// Each surface has its own switch, while all water levels follow inUse together. Entering and
// leaving both do nothing when the entry is already in the wanted state, so repeating a call with
// the same flags is harmless. With no scene available, nothing is placed, but entries can still
// leave.
void SceneLandscapeBuilder::ShowDistantSector(std::uint16_t key, bool terrain, bool secondSurface, bool inUse)
{
    const auto it = m_distant.find(key);
    if (it == m_distant.end()) return;
    Scene* scene = m_scene != nullptr ? m_scene() : nullptr;
    const auto show = [&](DistantEntry* entry, bool on) {
        if (entry == nullptr) return;
        if (on)
            entry->EnterScene(scene);
        else
            entry->LeaveScene();
    };
    DistantSectorMeshes& sector = *it->second;
    show(sector.primary.get(), terrain);
    show(sector.secondary.get(), secondSurface);
    for (auto& water : sector.water)
        show(water.get(), inUse);
}

// The shadow texels and the sprite resources are kept; only the near blocks and distant sectors
// go.
void SceneLandscapeBuilder::ReleaseAll()
{
    m_blocks.clear();
    m_distant.clear();
}

// Counts single render objects, so one sector can add its terrain, its second surface and each
// water level. Objects that are held but not placed are left out.
std::size_t SceneLandscapeBuilder::SceneObjectCount() const
{
    std::size_t count = 0;
    for (const auto& [key, meshes] : m_blocks)
        for (const auto& mesh : meshes)
            count += mesh->InScene() ? 1 : 0;
    for (const auto& [key, sector] : m_distant) {
        for (const DistantEntry* mesh : {sector->primary.get(), sector->secondary.get()})
            count += mesh != nullptr && mesh->InScene() ? 1 : 0;
        for (const auto& water : sector->water)
            count += water->InScene() ? 1 : 0;
    }
    return count;
}

SceneLandscapeBuilder& GetSceneLandscapeBuilder()
{
    // Constructed on the first call. The lambdas capture nothing, which lets them convert to the
    // plain function pointers the constructor takes, and they ask the host anew on each use, so a
    // changed scene is picked up by the next build.
    static SceneLandscapeBuilder builder([] { return GetWorldRenderHost().GetScene(); },
                                         [] { return GetWorldRenderHost().GetFrameTime(); });
    return builder;
}
