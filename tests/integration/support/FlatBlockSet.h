// The data set the headless runs load: the client's start-up archives plus blocks of flat
// ground at height 10 in region 1's cell archive, opened through the client data-file cache.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/run/ParticleEffectData.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "support/TempHome.h"

namespace integrationtest {

inline CellLocation Block(std::uint8_t x, std::uint8_t y)
{
    CellLocation l;
    l.region = 1;
    l.blockX = x;
    l.blockY = y;
    l.cell = CellOutside;
    return l;
}

inline datfiletest::BuildFile FlatBlock(const CellLocation& where)
{
    DID did = InvalidDID;
    EXPECT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, where, did));
    auto* data = new LandBlockData();
    data->SetDID(did);
    data->primaryHeights.samples.assign(kHeightGridSize, static_cast<std::uint16_t>(10.0 * 65535.0 / 2000.0 + 0.5));
    datfiletest::BuildFile file;
    file.id = did;
    file.version = 38;
    file.bytes = dbtest::WriteObject(*data, file.version);
    data->Release();
    return file;
}

// The region's landscape as a real data set holds it: the region description (DID map 17)
// naming its terrain type table, one grass terrain type over every block, and under DID map
// 15 the landscape layer material a device with shaders draws the grass with.
namespace regionterrain {
inline constexpr DID kRegionMap = 0x28000017;
inline constexpr DID kRegion = 0x0F000001;
inline constexpr DID kTerrainTable = 0x19000001;
inline constexpr DID kLayerMaterial = 0x2B000051;
// The material instance over the layer material that the weather particles draw with.
inline constexpr DID kWeatherMaterial = 0x31000051;
inline constexpr std::uint32_t kGrass = 1;
// The landscape's layer material keys of a single opaque layer projected from above, with
// and without a light map.
inline constexpr std::uint32_t kLayerKeys[] = {81, 273};
// The layer material's properties the landscape sets: the terrain type's texture and colour.
inline constexpr std::uint32_t kLayerTextureProperty = 3000;
inline constexpr std::uint32_t kLayerColourProperty = 2000;
// One particle system description (two emitters that burst on their own) that every weather
// emitter key names, unless the set asks for weather emitters that emit only when told.
inline constexpr DID kWeatherSystem = 0x39000001;
// The same two emitters without a birth rate: a system that shows particles only when the
// renderer has it emit.
inline constexpr DID kToldWeatherSystem = 0x39000002;
// One particle effect (a looping emitter in the particle core's block form) for fork systems.
inline constexpr DID kForkEffect = 0x44000001;
// The material fork systems draw their blend mode 0 with (its key in DID map 15).
inline constexpr DID kForkBlendMaterial = 0x2B000052;
inline constexpr std::uint32_t kForkBlendKey = 348;
} // namespace regionterrain

// How the data set's weather systems emit. The renderer keeps the ripple and bubble emitters
// (and, while it rains or snows, the splash and ground emitters) at a reference point: where the
// camera stood when the view came into the block, so behind the player. Systems that burst on
// their own show their particles there, a square of flat colour in front of a camera that zooms
// out past that point; weather data as a world's artists make it emits there only when told.
enum class WeatherEmission { kBursting, kWhenTold };
// Whether the weather emitter with this key of DID map 15 stands at the camera and rains or snows
// on its own: the heavy rain and the heavy snow.
inline bool IsFallingWeather(std::uint32_t key)
{
    return key == kWeatherEmitterKeys[kHeavyRainEmitter] || key == kWeatherEmitterKeys[kHeavySnowEmitter];
}

// The grass is drawn with `grassTexture` when one is given (the data set then holds it).
inline void AddRegionTerrain(clcachetest::ClientSetLayout& set, DID grassTexture = InvalidDID,
                             WeatherEmission emission = WeatherEmission::kBursting)
{
    using namespace regionterrain;
    constexpr std::uint32_t kDataVersion = 38;
    const auto file = [&](DBObject& object) {
        datfiletest::BuildFile out;
        out.id = object.GetDID();
        out.version = kDataVersion;
        out.bytes = dbtest::WriteObject(object, kDataVersion);
        EXPECT_FALSE(out.bytes.empty()) << std::hex << out.id;
        return out;
    };
    set.masterEntries.push_back({Region::kMapSelector, kRegionMap});
    set.generalFiles.push_back(clcachetest::DIDMapFile(kRegionMap, {{1, kRegion}}));
    // The layer materials are mapped objects: their keys join the set's one object map.
    for (std::uint32_t key : kLayerKeys)
        set.objectMapEntries.push_back({key, kLayerMaterial});
    for (std::uint32_t key : kWeatherEmitterKeys)
        set.objectMapEntries.push_back(
            {key, emission == WeatherEmission::kBursting || IsFallingWeather(key) ? kWeatherSystem : kToldWeatherSystem});
    set.objectMapEntries.push_back({kForkBlendKey, kForkBlendMaterial});

    auto* region = new Region();
    region->SetDID(kRegion);
    region->name = RefString("Flatlands");
    region->cellAttributeTable = kTerrainTable;
    set.generalFiles.push_back(file(*region));
    region->Release();

    TerrainTypeTable* table = TerrainTypeTable::Create();
    table->SetDID(kTerrainTable);
    auto* grass = new LandscapeTerrainTypeDesc();
    grass->m_name = RefString("Grass");
    grass->m_depthIndex = 0;
    grass->m_textureProjectionAxis = 1;
    grass->m_diffuseColorScale = Color{0.3f, 0.6f, 0.2f, 1.0f};
    if (grassTexture != InvalidDID) grass->m_diffuseTexture = grassTexture;
    table->Insert(kGrass, grass);
    set.generalFiles.push_back(file(*table));
    table->Release();

    auto* material = new Material();
    material->SetDID(kLayerMaterial);
    auto pass = std::make_unique<MaterialPass>();
    // As the landscape's own layer passes: lit and fogged, so the pass's colour (the terrain
    // type's colour scale) reaches the pixel through the lighting. The stage shows the layer's
    // texture by that lit colour; the layer's instance hands both in through the properties
    // defined below.
    constexpr std::uint32_t kLit = 0x02, kFogged = 0x10;
    pass->flagsA = kLit | kFogged;
    auto stage = std::make_unique<LayerStage>();
    constexpr std::uint32_t kModulate2x = 5, kArgTexture = 2, kArgDiffuse = 0;
    stage->colorOp = kModulate2x;
    stage->colorArg1 = kArgTexture;
    stage->colorArg2 = kArgDiffuse;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    constexpr std::uint32_t kBindDiffuseColour = 0, kBindStageTexture = 9;
    for (const auto& [id, binding] :
         {std::pair{kLayerTextureProperty, kBindStageTexture}, std::pair{kLayerColourProperty, kBindDiffuseColour}}) {
        auto property = std::make_unique<MaterialProperty>();
        property->SetId(id);
        if (id == kLayerTextureProperty)
            property->SetTextureDataID(InvalidDID);
        else
            property->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        property->bindings.push_back(PropertyBinding{binding, 0, 0, 0});
        material->defaultProperties.Add(std::move(property));
    }
    set.generalFiles.push_back(file(*material));
    material->Release();

    // A material of its own: a fork binding sets its texture on the first stage at each selection.
    auto* forkMaterial = new Material();
    forkMaterial->SetDID(kForkBlendMaterial);
    auto forkPass = std::make_unique<MaterialPass>();
    auto forkStage = std::make_unique<LayerStage>();
    constexpr std::uint32_t kSelectDiffuse = 2;
    forkStage->colorOp = kSelectDiffuse;
    forkStage->colorArg1 = kArgDiffuse;
    forkPass->stages.push_back(std::move(forkStage));
    forkMaterial->passes.push_back(std::move(forkPass));
    set.generalFiles.push_back(file(*forkMaterial));
    forkMaterial->Release();

    auto* weatherMaterial = new MaterialInstance();
    weatherMaterial->SetDID(kWeatherMaterial);
    weatherMaterial->materialId = kLayerMaterial;
    set.generalFiles.push_back(file(*weatherMaterial));
    weatherMaterial->Release();

    auto* weather = new PSDescRecord();
    weather->SetDID(kWeatherSystem);
    // Drawn with an instance of the layer material as far as the camera over the block sees,
    // and started as if it had been running for a second: the first frame's particle passes
    // draw it.
    weather->desc.Material = kWeatherMaterial;
    weather->desc.StartFade = 400.0f;
    weather->desc.StopFade = 500.0f;
    weather->desc.FastForward = 1.0f;
    weather->desc.Emitters.resize(2);
    for (PEmitterDesc& emitter : weather->desc.Emitters) {
        emitter.BirthRate = 0.1f;
        emitter.BlastCount = 5.0f;
    }
    set.generalFiles.push_back(file(*weather));
    weather->SetDID(kToldWeatherSystem);
    for (PEmitterDesc& emitter : weather->desc.Emitters)
        emitter.BirthRate = 0.0f;
    set.generalFiles.push_back(file(*weather));
    weather->Release();

    // The effect's block: the emitter head, with a one-second life at rate 10, a burst of
    // 4 and no distance fade. Its time runs at the step time's pace (a time scale of 0 would
    // hold it still, so it would never emit).
    auto* effect = new ParticleEffectData(kForkEffect);
    std::vector<std::uint8_t> block(488, 0);
    const auto put = [&](std::size_t at, auto value) { std::memcpy(&block[at], &value, sizeof value); };
    put(88, 1.0f);
    put(92, 1.0f);
    put(104, 0x80000000u);
    put(204, 10.0f);
    put(228, 100.0f);
    put(260, 4);
    put(272, 1.0f);
    // A keyframe set after the head: two keys ten seconds apart that both hold the head, and
    // one event at the start, which the particle node's instance hears.
    constexpr std::size_t keys = 488, keyBytes = 4 + 488;
    put(312, 1u);
    put(316, static_cast<std::uint32_t>(keys));
    block.resize(keys + 72 + 2 * keyBytes + 12, 0);
    put(keys + 36, 1.0f);
    put(keys + 40, 2);
    put(keys + 44, 64u);
    put(keys + 56, 1);
    put(keys + 60, static_cast<std::uint32_t>(72 + 2 * keyBytes));
    for (std::uint32_t key = 0; key < 2; ++key) {
        const std::size_t at = 72 + key * keyBytes;
        put(keys + 64 + 4 * key, static_cast<std::uint32_t>(at));
        put(keys + at, key * 10u);
        std::memcpy(&block[keys + at + 4], block.data(), 488);
    }
    put(keys + 72 + 2 * keyBytes, static_cast<std::uint32_t>(72 + 2 * keyBytes + 4));
    put(keys + 72 + 2 * keyBytes + 4, 0u);
    effect->bytes = BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())).Clone();
    effect->flag = true;
    set.generalFiles.push_back(file(*effect));
    effect->Release();
}

// Resets the services, writes the data set under home's "data" and opens the cache over it in
// the client's default language; the cache, or null (with a test failure) when it does not open.
// `extend` may add files to the set (and register their types) before it is written.
inline CLCache* OpenFlatBlockSet(testsupport::TempHome& home, CLCacheServices& services,
                                 const std::vector<CellLocation>& blocks,
                                 const std::function<void(clcachetest::ClientSetLayout&)>& extend = {})
{
    ServiceRegistry::ResetForTesting();
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    RegisterRegionDataTypes();
    std::filesystem::create_directories(home.Path("data"));
    clcachetest::ClientSetLayout set = clcachetest::ClientStartupLayout();
    for (const CellLocation& where : blocks)
        set.cellFiles.push_back(FlatBlock(where));
    if (extend) extend(set);
    if (!clcachetest::BuildClientSet(home.Path("data"), set)) {
        ADD_FAILURE() << "the data set was not written";
        return nullptr;
    }
    CLCache* cache = new CLCache(&services);
    if (!cache->Init(clcachetest::ParamsFor(home.Path("data"), 2))) {
        ADD_FAILURE() << "the cache did not open over the data set";
        cache->Release();
        return nullptr;
    }
    return cache;
}

} // namespace integrationtest
