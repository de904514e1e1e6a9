// The test world's pond: region 1's water description, whose one water type names the pond's
// water surface as its block entity, and the player's block's attribute table, which gives the
// block that type and the water's level (the region's blocks' tables, which also hold their sky
// and weather codes, are written here). The block makes the entity when it loads and stands
// it at the level; the ground's hollow (ContentTerrain) lies below it.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/WaterDesc.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"

namespace testworld::content {

namespace {

// The water type's data: its sixth id is the entity a block with the water makes.
constexpr std::uint32_t kWaterEntityIndex = 5;

datfiletest::BuildFile WaterDescription()
{
    auto* desc = new WaterDesc();
    desc->SetDID(kWaterDesc);
    desc->heightLayerKey = kWaterHeightLayer;
    desc->typeLayerKey = kWaterTypeLayer;
    auto pond = std::make_unique<WaterType>();
    pond->typeId = kPondWater;
    pond->dataIds[kWaterEntityIndex] = kPondObject.description;
    desc->types.push_back(std::move(pond));
    // Blocks of any other type (dry ground) have none.
    desc->defaultType = std::make_unique<WaterType>();
    desc->defaultType->noWater = true;
    datfiletest::BuildFile file = ContentObjectFile(*desc);
    desc->Release();
    return file;
}

// The attribute table of a block of the region: its sky and weather code, and in the player's
// block the pond's water type and level.
datfiletest::BuildFile BlockAttributes(const CellLocation& block)
{
    DID did = InvalidDID;
    EXPECT_TRUE(WorldCell::MakeCellDataID(BlockAttributeTable::kDataType, block, did));
    auto* table = new BlockAttributeTable();
    table->SetDID(did);
    table->attributes.Insert(kSkyCodeLayer, static_cast<std::uint8_t>(kClearSkyCode));
    // Every block has a water type, as a block's derived data needs one: dry ground but for the
    // pond's block.
    const CellLocation home = PlayerBlock();
    if (block.blockX == home.blockX && block.blockY == home.blockY) {
        table->attributes.Insert(kWaterTypeLayer, static_cast<std::uint8_t>(kPondWater));
        table->attributes.Insert(kWaterHeightLayer, kPondLevelStep);
    } else {
        table->attributes.Insert(kWaterTypeLayer, static_cast<std::uint8_t>(kDryGround));
    }
    datfiletest::BuildFile file = ContentObjectFile(*table);
    table->Release();
    return file;
}

// The water's surface: a flat square over the hollow, in the block's axes from its corner (the
// entity stands at the block's corner, at the water's level).
std::vector<Face> PondFaces()
{
    const float x0 = kPondPlace.x - kPondHalfWidth, x1 = kPondPlace.x + kPondHalfWidth;
    const float y0 = kPondPlace.y - kPondHalfWidth, y1 = kPondPlace.y + kPondHalfWidth;
    return {Face{{Vec3{x0, y0, 0.0f}, Vec3{x1, y0, 0.0f}, Vec3{x1, y1, 0.0f}}, {{0, 0}, {1, 0}, {1, 1}}},
            Face{{Vec3{x0, y0, 0.0f}, Vec3{x1, y1, 0.0f}, Vec3{x0, y1, 0.0f}}, {{0, 0}, {1, 1}, {0, 1}}}};
}

// Deep blue water with lighter ripples.
std::vector<std::uint8_t> WaterPixels()
{
    constexpr std::uint32_t kSize = 16;
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const bool ripple = (x + 2 * y) % 7 == 0;
            rows.insert(rows.end(), {static_cast<std::uint8_t>(ripple ? 0xFF : 0xE0),
                                     static_cast<std::uint8_t>(ripple ? 0x90 : 0x70), 0x20, 0xFF});
        }
    return rows;
}

} // namespace

void AddContentWater(clcachetest::ClientSetLayout& layout)
{
    PutFile(layout.generalFiles, WaterDescription());
    for (std::uint8_t i = 0; i < kBlocksAcross * kBlocksAcross; ++i)
        PutFile(layout.mapFiles, BlockAttributes(integrationtest::Block(static_cast<std::uint8_t>(kFirstBlockX + i % kBlocksAcross),
                                                                        static_cast<std::uint8_t>(kFirstBlockY + i / kBlocksAcross))));
    RenderMesh* mesh = MakeFacetedMesh(kPondObject.mesh, kPondObject.materialInstance, PondFaces());
    AddObjectFiles(layout, kPondObject, *mesh, WaterPixels());
    mesh->Release();
}

} // namespace testworld::content
