// The region's ground: heights from one function of the world position, so neighbouring blocks
// meet without a step, and a rock layer over the grass whose per-block mask fades it in with
// the height.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "engine/client/render/material/Material.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/TestWorldContent.h"

namespace testworld::content {

namespace {

// The player's spot (block 3, 4 at 96, 96), where the ground stays at the session's height 10.
constexpr float kHomeX = 3 * kBlockSize + 96.0f;
constexpr float kHomeY = 4 * kBlockSize + 96.0f;
constexpr float kHomeHeight = 10.0f;
// A hill ahead of the player (the camera looks along y at the start) and the rim the ground
// rises to far from it, low enough that the sky still shows above.
constexpr float kHillX = kHomeX + 30.0f, kHillY = kHomeY + 90.0f;
constexpr float kHillRadius = 45.0f, kHillHeight = 14.0f;
constexpr float kRimStart = 90.0f, kRimSlope = 0.12f;
// The pond's hollow, in the player's block.
constexpr float kPondX = 3 * kBlockSize + kPondPlace.x, kPondY = 4 * kBlockSize + kPondPlace.y;
// Rock fades in over this band of heights.
constexpr float kRockFrom = 17.0f, kRockBand = 6.0f;

constexpr std::uint32_t kMaskSize = 32;
constexpr std::uint32_t kRockSize = 16;

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::uint16_t Sample(float height)
{
    return static_cast<std::uint16_t>(std::lround(std::clamp(height, 0.0f, 2000.0f) * 65535.0f / 2000.0f));
}

// A stone-grey texture with darker and lighter specks, so the rock reads as a surface.
std::vector<std::uint8_t> RockPixels()
{
    std::vector<std::uint8_t> rows;
    std::uint32_t seed = 0x2545F491u;
    for (std::uint32_t i = 0; i < kRockSize * kRockSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int shade = static_cast<int>((seed >> 16) % 48) - 24;
        const auto channel = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + shade, 0, 255)); };
        rows.insert(rows.end(), {channel(0x70), channel(0x80), channel(0x8C), 0xFF}); // blue, green, red, alpha
    }
    return rows;
}

// The rock layer of a block as a terrain mask (A8): the rock's weight at each texel's centre.
std::vector<std::uint8_t> MaskPixels(std::uint8_t blockX, std::uint8_t blockY, bool& any)
{
    std::vector<std::uint8_t> rows(kMaskSize * kMaskSize, 0);
    any = false;
    // The mask's first coordinate runs along the block's x, its second along y (the vertices'
    // fourth coordinate set: x / 32, y / 32), rows along the second.
    for (std::uint32_t v = 0; v < kMaskSize; ++v)
        for (std::uint32_t u = 0; u < kMaskSize; ++u) {
            const float x = blockX * kBlockSize + (static_cast<float>(u) + 0.5f) * kBlockSize / kMaskSize;
            const float y = blockY * kBlockSize + (static_cast<float>(v) + 0.5f) * kBlockSize / kMaskSize;
            const float weight = RockWeight(x, y);
            rows[v * kMaskSize + u] = static_cast<std::uint8_t>(std::lround(weight * 255.0f));
            any = any || weight > 0.0f;
        }
    return rows;
}

datfiletest::BuildFile HillyBlock(std::uint8_t blockX, std::uint8_t blockY, DID mask, bool rock)
{
    const CellLocation where = integrationtest::Block(blockX, blockY);
    DID did = InvalidDID;
    EXPECT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, where, did));
    auto* data = new LandBlockData();
    data->SetDID(did);
    for (std::uint32_t x = 0; x < kHeightGridWidth; ++x)
        for (std::uint32_t y = 0; y < kHeightGridWidth; ++y)
            data->primaryHeights.SetSample(
                x, y, Sample(GroundHeight(blockX * kBlockSize + x * 5.0f, blockY * kBlockSize + y * 5.0f)));
    for (std::uint32_t x = 0; x < kTerrainGridWidth; ++x)
        for (std::uint32_t y = 0; y < kTerrainGridWidth; ++y) {
            const float weight = RockWeight(blockX * kBlockSize + x * 10.0f, blockY * kBlockSize + y * 10.0f);
            data->SetTerrainType(x, y, weight > 0.5f ? kRockTerrain : kGrassTerrain);
        }
    // The building's block names its instance data, which holds the building's cells.
    if (where.blockX == kBuildingBlockX && where.blockY == kBuildingBlockY) {
        EXPECT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, where, data->lbiDataID));
    }
    if (rock) {
        // Grass under the whole block, then the rock through its mask over the whole block.
        LayerBatch grass;
        grass.attributeID = kGrassTerrain;
        grass.keepWhenEmpty = true;
        LayerBatch stone;
        stone.attributeID = kRockTerrain;
        stone.dataID = mask;
        stone.keepWhenEmpty = true;
        data->primaryLayer.batches = {grass, stone};
    }
    datfiletest::BuildFile file = ContentFile(did, dbtest::WriteObject(*data, kDataVersion));
    data->Release();
    return file;
}

// The material of a masked layer on a device with shaders: the terrain's texture lit by its
// colour, blended over the layers below by the mask's alpha (the mask read through the
// vertices' block coordinates).
datfiletest::BuildFile BlendLayerMaterial()
{
    auto* material = new Material();
    material->SetDID(kBlendLayerMaterial);
    auto pass = std::make_unique<MaterialPass>();
    constexpr std::uint32_t kLit = 0x02, kFogged = 0x10;
    pass->flagsA = kLit | kFogged;
    constexpr std::uint32_t kSourceAlpha = 5, kInverseSourceAlpha = 6;
    pass->sourceBlend = kSourceAlpha;
    pass->destBlend = kInverseSourceAlpha;
    constexpr std::uint32_t kSelectArg1 = 2, kSelectArg2 = 3, kModulate2x = 5;
    constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2;
    auto base = std::make_unique<LayerStage>();
    base->colorOp = kModulate2x;
    base->colorArg1 = kArgTexture;
    base->colorArg2 = kArgDiffuse;
    pass->stages.push_back(std::move(base));
    auto mask = std::make_unique<LayerStage>();
    mask->colorOp = kSelectArg2;
    mask->colorArg2 = kArgCurrent;
    mask->alphaOp = kSelectArg1;
    mask->alphaArg1 = kArgTexture;
    constexpr std::uint32_t kClamp = 3, kBlockCoordinates = 3;
    mask->addressU = mask->addressV = kClamp;
    mask->texCoordGen = kBlockCoordinates;
    pass->stages.push_back(std::move(mask));
    material->passes.push_back(std::move(pass));
    // The layer's instance hands in the terrain's texture, its colour and the mask.
    constexpr std::uint32_t kBindDiffuseColour = 0, kBindStageTexture = 9;
    constexpr std::uint32_t kLayerTexture = 3000, kLayerColour = 2000, kLayerMask = 3020;
    for (const auto& [id, binding, stage] :
         {std::tuple{kLayerTexture, kBindStageTexture, 0u}, std::tuple{kLayerColour, kBindDiffuseColour, 0u},
          std::tuple{kLayerMask, kBindStageTexture, 1u}}) {
        auto property = std::make_unique<MaterialProperty>();
        property->SetId(id);
        if (id == kLayerColour)
            property->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        else
            property->SetTextureDataID(InvalidDID);
        property->bindings.push_back(PropertyBinding{binding, 0, 0, stage});
        material->defaultProperties.Add(std::move(property));
    }
    datfiletest::BuildFile file = ContentObjectFile(*material);
    material->Release();
    return file;
}

datfiletest::BuildFile TerrainTable()
{
    TerrainTypeTable* table = TerrainTypeTable::Create();
    table->SetDID(integrationtest::regionterrain::kTerrainTable);
    auto* grass = new LandscapeTerrainTypeDesc();
    grass->m_name = RefString("Grass");
    grass->m_depthIndex = 0;
    grass->m_textureProjectionAxis = 1;
    grass->m_diffuseColorScale = Color{0.3f, 0.6f, 0.2f, 1.0f};
    grass->m_diffuseTexture = kGrassTexture;
    table->Insert(kGrassTerrain, grass);
    auto* rock = new LandscapeTerrainTypeDesc();
    rock->m_name = RefString("Rock");
    rock->m_depthIndex = 1;
    rock->m_textureProjectionAxis = 1;
    rock->m_diffuseColorScale = Color{0.55f, 0.5f, 0.45f, 1.0f};
    rock->m_diffuseTexture = kRockTexture;
    table->Insert(kRockTerrain, rock);
    datfiletest::BuildFile file = ContentObjectFile(*table);
    table->Release();
    return file;
}

} // namespace

float GroundHeight(float worldX, float worldY)
{
    const float fromHill = std::hypot(worldX - kHillX, worldY - kHillY);
    const float fromHome = std::hypot(worldX - kHomeX, worldY - kHomeY);
    const float fromPond = std::hypot(worldX - kPondX, worldY - kPondY);
    return kHomeHeight + kHillHeight * Smooth(1.0f - fromHill / kHillRadius) +
           kRimSlope * std::max(0.0f, fromHome - kRimStart) - kPondDepth * Smooth(1.0f - fromPond / kPondRadius);
}

float GroundHeightIn(const CellLocation& block, float x, float y)
{
    return GroundHeight(static_cast<float>(block.blockX) * kBlockSize + x,
                        static_cast<float>(block.blockY) * kBlockSize + y);
}

float RockWeight(float worldX, float worldY)
{
    return Smooth((GroundHeight(worldX, worldY) - kRockFrom) / kRockBand);
}

void AddContentTerrain(clcachetest::ClientSetLayout& layout)
{
    PutFile(layout.generalFiles, TerrainTable());
    PutFile(layout.generalFiles, BlendLayerMaterial());
    // The masked layer's keys without and with a light map (a single layer projected from
    // above).
    for (std::uint32_t key : {19u, 340u})
        layout.objectMapEntries.push_back({key, kBlendLayerMaterial});
    PutFile(layout.surfaceFiles, testsupport::WriteSurface(kRockSurface, kRockSize, kRockSize, kFormatArgb,
                                                           RockPixels(), kDataVersion));
    PutFile(layout.generalFiles, testsupport::WriteTextureOver(kRockTexture, kRockSurface, kDataVersion));
    for (std::uint8_t i = 0; i < kBlocksAcross * kBlocksAcross; ++i) {
        const auto blockX = static_cast<std::uint8_t>(kFirstBlockX + i % kBlocksAcross);
        const auto blockY = static_cast<std::uint8_t>(kFirstBlockY + i / kBlocksAcross);
        // The terrain reads a mask as a surface and as a texture of one id.
        const DID mask = kFirstMask + i;
        bool rock = false;
        std::vector<std::uint8_t> pixels = MaskPixels(blockX, blockY, rock);
        if (rock) {
            PutFile(layout.surfaceFiles, testsupport::WriteSurface(mask, kMaskSize, kMaskSize, kFormatA8, pixels,
                                                                   kDataVersion));
            PutFile(layout.generalFiles, testsupport::WriteTextureOver(mask, mask, kDataVersion));
        }
        PutFile(layout.cellFiles, HillyBlock(blockX, blockY, mask, rock));
    }
}

} // namespace testworld::content
