// What the render device and the world renderer load by id from the process database cache,
// served from an in-memory store, with the null Direct3D 9 device started once for the process.
// The first byte picks the loader; the parts after it (each framed by its length) are the
// stored forms of the objects it reads:
//   0 a render texture (built on the device, so its surfaces load) and the surface it names,
//     asked for by the lens flare port and the landscape;
//   1 a material and a material instance named by keys of the data-id map: the distant
//     sprites' base materials, the scene tool's resources, the offscreen scene's render data,
//     the frill effects, the precipitation texture, the debug shapes' material and a beam's;
//   2 a region, its terrain type table, its environment table and a landblock's attribute
//     table: the landscape's terrain table, a block attribute and the sky's corner codes;
//   3 a distant landscape chunk and its texture table: the scene landscape builder's chunk and
//     its sprite data, and the imposter cards' height grids around a position;
//   4 a landblock's data as the decal landscape builds its mesh from it and the frills place
//     their scenery on it;
//   5 the settings store text the blob shadow material is read from;
//   6 a shader data file read from disk;
//   7 a landblock's path data descriptor and the variant blob a mover of its first entry's
//     size is given, loaded into the navigation manager's region;
//   8 the preloader's list, the data-id map the master map names for it;
//   9 a particle description the world renderer's weather emitter is made of, then placed;
//  10 a cell's render geometry (a mesh-carrying description, its collision mesh with the tree
//     the physics kit prebuilt for it), then a material property set and a material that
//     override its first part's surface;
//  11 a material instance, then a script's beam node in its archive form: the scene's beam list
//     makes the beam the node describes, which loads the node's materials.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/settings/Registry.h"
#include "engine/client/render/beam/SceneBeamServices.h"
#include "engine/client/render/beam/SceneBeams.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/flare/SceneLensFlarePort.h"
#include "engine/client/render/frill/FrillRenderDevice.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scene/SceneTool.h"
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneScriptBeams.h"
#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/client/reziruza/worldrender/DeviceSpriteResources.h"
#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"
#include "engine/client/reziruza/worldrender/PrecipitationWorldServices.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/Sky.h"
#include "engine/client/reziruza/worldrender/TerrainSkyState.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/navigation/NavigationManager.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/kernel/ModuleRegistry.h"
#include "shell/client/WorldDecalServices.h"
#include "shell/client/WorldFrillServices.h"

namespace {

constexpr DID kLoadersTexture = 0x0A000001;
constexpr DID kLoadersSurface = 0x05000001;
constexpr DID kLoadersMaterial = 0x51000001;
constexpr DID kLoadersInstance = 0x36000001;
constexpr DID kLoadersRegion = 0x52000001;
constexpr DID kLoadersRegionMap = 0x28000011;
constexpr DID kLoadersTerrainTable = 0x35000001;
constexpr DID kLoadersEnvironment = 0x17000001;
// The data-id map every render loader asks through, and its keys: those that name a material
// and those that name a material instance (render descriptions among them).
constexpr DID kLoadersRenderMap = 0x2800000F;
constexpr std::uint32_t kRenderMapSelector = 15;
constexpr std::uint32_t kMaterialKeys[] = {4,   78,  144, 169, 170, 132, 167, 476, 103,
                                           140, 124, 69,  116, 115, 44,  68,  26};
constexpr std::uint32_t kInstanceKeys[] = {76, 155, 134, 41, 9};
constexpr std::uint32_t kPrecipitationKey = 9;
constexpr std::uint32_t kSceneRenderDataKey = 155;
constexpr std::uint32_t kSkyCodeLayer = 7;
constexpr DID kLoadersPreloadList = 0x28000005;
constexpr DID kLoadersSpriteTable = 0x30000001;
constexpr DID kLoadersWeather = 0x39000001;

CellLocation LoadersBlock()
{
    CellLocation block;
    block.region = 1;
    block.blockX = 4;
    block.blockY = 5;
    block.cell = CellOutside;
    return block;
}

// The null runtime's device, started once: what a texture's build and the tool resources ask
// of the current device is answered as on a player's machine.
bool StartNullDevice()
{
    static RenderNeighbours neighbours;
    // Collision meshes carry trees in the physics kit's packed form, read by the kit.
    InstallCollisionShapeKit();
    platform::d9::ResetNullRuntime();
    platform::ResetModuleRegistry();
    platform::d9::RegisterD3D9Module();
    platform::d9x::RegisterD3DX9Module();
    RegisterRenderD3D();
    SetRenderNeighbours(&neighbours);
    if (!CreateGraphicsCore(GraphicsCoreStartup{})) return false;
    RenderDisplaySettings settings;
    settings.window = 7;
    settings.width = 800;
    settings.height = 600;
    return StartRenderEngine(settings, RenderCreationOptions{7, true, false, true}, true);
}

template <class T> void ReleaseLoaded(T* object)
{
    if (object != nullptr) object->Release();
}

void LoadTextures()
{
    SceneLensFlarePort port;
    if (RenderTexture* texture = port.LoadTexture(kLoadersTexture)) {
        texture->Build();
        texture->Release();
    }
    ReleaseLoaded(GetLandscapeServices().LoadTexture(kLoadersTexture));
}

void LoadMaterialsByKey()
{
    DeviceSpriteResources sprites;
    for (const std::uint32_t key : {DistantSpriteResources::kQuadMaterial, DistantSpriteResources::kSingleMaterial,
                                    DistantSpriteResources::kPointMaterial})
        sprites.ReleaseMaterial(sprites.LoadBaseMaterial(key));
    SceneTool::CreateResources(SceneTool::DeviceTraits{false, 2});
    SceneTool::CreateScreenQuad(SceneTool::DeviceTraits{false, 2});
    volatile bool loaded = SceneTool::LoadedResource(3) != nullptr;
    (void)loaded;
    SceneTool::ReleaseResources();
    ReleaseLoaded(LoadSceneRenderData(kSceneRenderDataKey, MaterialInstance::kDataType));
    {
        FrillRenderDevice frills;
        volatile std::uint32_t effects = frills.LoadedEffects();
        (void)effects;
    }
    {
        EnginePrecipitationWorld precipitation(nullptr);
        precipitation.LoadTexture(kPrecipitationKey);
    }
    ColouredTriangle triangle;
    triangle.triangle.Append(Vec3(0.0f, 0.0f, 0.0f));
    triangle.triangle.Append(Vec3(1.0f, 0.0f, 0.0f));
    triangle.triangle.Append(Vec3(0.0f, 1.0f, 0.0f));
    std::vector<RenderMesh*> meshes;
    BuildTriangleMeshes({triangle}, meshes);
    for (RenderMesh* mesh : meshes) ReleaseLoaded(mesh);
    InstallSceneBeamServices();
    if (GetSceneBeamHooks().loadMaterial != nullptr) GetSceneBeamHooks().loadMaterial(kLoadersInstance);
    ShutdownSceneBeamServices();
}

void LoadRegionTables()
{
    ReleaseLoaded(GetLandscapeServices().LoadTerrainTable(1));
    std::uint8_t attribute = 0;
    ReadBlockAttribute(LoadersBlock(), kSkyCodeLayer, attribute);
    TerrainSkyState state(&GetDatabaseSkyTerrain());
    state.SetBase(SkyBaseBlock{}, SkyFogBlock{}, Vec3{0.0f, 0.0f, -1.0f});
    state.SetLandblock(LoadersBlock());
    Position observer;
    observer.SetOutside(1, 4, 5, 0);
    observer.SetOffset(Vec3{0.0f, 0.0f, 10.0f});
    state.Update(observer);
}

void LoadDistantChunk()
{
    if (DistantLandscapeChunk* chunk = SceneLandscapeBuilder::LoadDistantChunk(1, 1, 2)) {
        SectorSpriteData sprites;
        SceneLandscapeBuilder::ReadChunkSpriteData(*chunk, sprites);
        chunk->Release();
    }
    SetImposterTerrainSource([](std::int32_t region, std::uint16_t key, SceneHeightGrid& out) {
        std::vector<std::uint16_t> samples;
        if (!LoadSuperBlockHeightGrid(region, key & 0xFFu, key >> 8u, samples)) return false;
        out = SceneHeightGrid(kHeightGridSide, std::move(samples));
        return true;
    });
    Position where;
    where.SetOutside(1, 4, 7, 0);
    LoadTerrainHeightGrids(where);
    ReleaseImposterTerrainState();
    SetImposterTerrainSource(nullptr);
}

void LoadDecalLandscape()
{
    WorldDecalScene scene;
    scene.anchor = [](CellLocation& out) {
        out = LoadersBlock();
        return true;
    };
    DecalLandscapeMesh mesh;
    scene.LandscapeMesh(4, 5, mesh);
    WorldFrillPlacement frills;
    std::vector<FrillRecord> records;
    frills.CellRecords(LoadersBlock(), 3, 4, records);
}

DID FirstOfType(std::uint32_t type)
{
    return DataTypeRegistry::GetBaseDID(type) + 1;
}

void LoadCellSurfaces()
{
    CEnvCell cell;
    if (!cell.LoadGeometry(FirstOfType(MeshCarryingDescription::kDataType))) return;
    cell.ApplySurfaceOverrides(
        {CellSurfaceOverride{FirstOfType(MaterialPropertySet::kDataType), FirstOfType(Material::kDataType), 0, 0}});
}

void ReadBlobShadowSetting(std::span<const std::uint8_t> text)
{
    fuzzsupport::ScratchFolder folder;
    SetSystemRegistryPathForTest(folder.Write("registry.ini", text));
    WorldDecalServices services;
    services.ConfigureBlobMaterial(ReadBlobShadowMaterialSetting());
    volatile std::uint32_t material = services.BlobMaterial();
    (void)material;
    SetSystemRegistryPathForTest(std::string());
}

void ReadShaderDataFile(std::span<const std::uint8_t> bytes)
{
    fuzzsupport::ScratchFolder folder;
    const std::string path = folder.Write("shader.dat", bytes);
    auto* block = new ShaderDataBlock();
    block->LoadFromFile(path.c_str());
    block->Release();
}

Position LoadersPosition()
{
    Position where;
    where.SetOutside(1, 4, 5, 0);
    where.frame.origin = Vec3(12.0f, 30.0f, 5.0f);
    return where;
}

// The descriptor is read first: the ids of its variants' blobs follow from it.
void LoadPathData(fuzzsupport::MemoryDatabase& database, const dbtest::Bytes& blob)
{
    const Position where = LoadersPosition();
    PathDataDescriptor* descriptor = NavigationManager::LoadDescriptor(where);
    if (descriptor == nullptr) return;
    NavProbe probe;
    if (!descriptor->entries.empty()) {
        const PathDataKey& first = descriptor->entries.front().key;
        probe = NavProbe{first.radius, first.height, 0, first.kind, first.inside};
    }
    for (std::uint32_t i = 0; i < descriptor->entries.size() && i < 8; ++i)
        database.Put(ComposeBlobId(*descriptor, i), blob);
    descriptor->Release();
    NavigationManager manager;
    NavigationManager::SetInstance(&manager);
    manager.AcquireRegion(where);
    if (PathDataBlob* selected = SelectPathData(where, probe)) selected->Release();
    manager.ReleaseRegion(where);
    NavigationManager::SetInstance(nullptr);
}

void RunPreloader()
{
    ResourcePreloader preloader;
    for (int step = 0; step < 8 && !preloader.IsFinished(); ++step) preloader.Step();
    volatile float progress = preloader.Progress();
    (void)progress;
    preloader.TearDown();
}

void LoadWeatherEmitter()
{
    WorldRenderHost host;
    if (std::unique_ptr<WeatherEmitter> emitter = host.LoadWeatherEmitter(kLoadersWeather))
        emitter->Place(LoadersPosition());
}

void MakeScriptBeam(std::span<const std::uint8_t> stored)
{
    BeamScriptNode node;
    BufferArchive reader;
    if (!reader.BeginRead(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())))) return;
    node.Serialize(reader);
    if (reader.IsInError()) return;
    InstallSceneBeamServices();
    {
        BeamListScriptAdapter beams(GetSceneBeamList());
        const ScriptBeams::Handle beam = beams.CreateBeam(node, 0, 0, Vec3(1.0f, 1.0f, 1.0f));
        beams.RampOutAndRelease(beam);
    }
    ShutdownSceneBeamServices();
}

dbtest::Bytes Stored(std::span<const std::uint8_t> part)
{
    return dbtest::Bytes(part.begin(), part.end());
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(worldloaders)(const uint8_t* data, size_t size)
{
    static const bool device = StartNullDevice();
    (void)device;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t loader = input.Byte() % 12;

    fuzzsupport::MemoryDatabase database;
    RegisterTextureTypes();
    RegisterMaterialTypes();
    RegisterLandscapeTerrainTypeTable();
    RegisterDistantLandscapeChunk();
    RegisterLandscapeTextureTable();
    RegisterDefaultTypeCache<LandBlockData>();
    RegisterTypeCache(new DBTypeCache(&Region::Create, Region::kDataType));
    RegisterTypeCache(new DBTypeCache(&EnvironmentTable::Create, EnvironmentTable::kDataType));
    RegisterTypeCache(new DBTypeCache(&BlockAttributeTable::Create, BlockAttributeTable::kDataType));
    RegisterNavigationDataTypes();
    RegisterParticleDescriptionType();
    RegisterDefaultTypeCache<MeshCarryingDescription>();
    ResetRegionCacheForTesting();
    database.SetMasterMap({{kRenderMapSelector, kLoadersRenderMap},
                           {Region::kMapSelector, kLoadersRegionMap},
                           {ResourcePreloader::kPreloadSelector, kLoadersPreloadList}});
    fuzzsupport::MemoryDatabase::MapEntries keys;
    for (const std::uint32_t key : kMaterialKeys) keys.emplace_back(key, kLoadersMaterial);
    for (const std::uint32_t key : kInstanceKeys) keys.emplace_back(key, kLoadersInstance);
    database.PutMap(kLoadersRenderMap, keys);
    database.PutMap(kLoadersRegionMap, {{1, kLoadersRegion}});

    switch (loader) {
    case 0:
        database.Put(kLoadersTexture, Stored(input.Part()));
        database.Put(kLoadersSurface, Stored(input.Rest()));
        LoadTextures();
        break;
    case 1:
        database.Put(kLoadersMaterial, Stored(input.Part()));
        database.Put(kLoadersInstance, Stored(input.Rest()));
        LoadMaterialsByKey();
        break;
    case 2: {
        database.Put(kLoadersRegion, Stored(input.Part()));
        database.Put(kLoadersTerrainTable, Stored(input.Part()));
        database.Put(kLoadersEnvironment, Stored(input.Part()));
        DID did = InvalidDID;
        const dbtest::Bytes attributes = Stored(input.Rest());
        // The sky reads the attribute tables of the block and its three neighbours.
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            CellLocation block = LoadersBlock();
            block.blockX = static_cast<std::uint8_t>(block.blockX + dx);
            block.blockY = static_cast<std::uint8_t>(block.blockY + dy);
            if (WorldCell::MakeCellDataID(BlockAttributeTable::kDataType, block, did)) database.Put(did, attributes);
        }
        LoadRegionTables();
        break;
    }
    case 3: {
        DID did = InvalidDID;
        const dbtest::Bytes chunk = Stored(input.Part());
        database.Put(kLoadersSpriteTable, Stored(input.Rest()));
        if (SuperBlockDataID(1, 1, 2, did)) database.Put(did, chunk);
        LoadDistantChunk();
        break;
    }
    case 4: {
        DID did = InvalidDID;
        if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, LoadersBlock(), did)) break;
        database.Put(did, Stored(input.Rest()));
        LoadDecalLandscape();
        break;
    }
    case 5:
        ReadBlobShadowSetting(input.Rest());
        break;
    case 6:
        ReadShaderDataFile(input.Rest());
        break;
    case 7: {
        DID did = InvalidDID;
        if (!WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, LoadersPosition(), did)) break;
        database.Put(did, Stored(input.Part()));
        LoadPathData(database, Stored(input.Rest()));
        break;
    }
    case 8:
        database.Put(kLoadersPreloadList, Stored(input.Rest()));
        RunPreloader();
        break;
    case 9:
        database.Put(kLoadersWeather, Stored(input.Rest()));
        LoadWeatherEmitter();
        break;
    case 10:
        database.Put(FirstOfType(MeshCarryingDescription::kDataType), Stored(input.Part()));
        database.Put(FirstOfType(MaterialPropertySet::kDataType), Stored(input.Part()));
        database.Put(FirstOfType(Material::kDataType), Stored(input.Rest()));
        LoadCellSurfaces();
        break;
    default:
        database.Put(kLoadersInstance, Stored(input.Part()));
        MakeScriptBeam(input.Rest());
        break;
    }
    ResetRegionCacheForTesting();
    return 0;
}
