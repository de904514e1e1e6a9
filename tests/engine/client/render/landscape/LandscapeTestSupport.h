// Doubles of the landscape's neighbours: landblock data, terrain tables, textures, surfaces
// and mapped materials handed out by id, device capabilities and scene switches a test sets;
// and landblocks written by code.
#pragma once

#include <map>
#include <vector>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

namespace landscapetest {

// Holds one reference to every object it hands out. The Load methods add another for the caller,
// who must release it, while the Add methods return a borrowed pointer. Only one instance can be
// the registered one at a time.
class FakeLandscapeServices : public LandscapeServices {
public:
    FakeLandscapeServices()
    {
        SetLandscapeServices(this);
        block = new LandBlockData();
        table = TerrainTypeTable::Create();
    }
    ~FakeLandscapeServices() override
    {
        // Unregistered before the releases, so the global services never point at an object being
        // torn down.
        SetLandscapeServices(nullptr);
        // A test may have released the block or table itself and set the pointer to null to play a
        // failed load.
        if (block != nullptr) block->Release();
        if (table != nullptr) table->Release();
        for (auto& entry : textures)
            entry.second->Release();
        for (auto& entry : surfaces)
            entry.second->Release();
        for (auto& entry : materials)
            entry.second->Release();
    }

    LandBlockData* LoadLandBlockData(const CellLocation&) override
    {
        if (block != nullptr) block->AddRef();
        return block;
    }
    bool PrepareLandBlock(LandBlockData& data, bool secondary) override
    {
        // The primary set is always ready; the secondary one only if the block data has it.
        return !secondary || data.HasSecondarySurface();
    }
    TerrainTypeTable* LoadTerrainTable(std::uint32_t) override
    {
        if (table != nullptr) table->AddRef();
        return table;
    }
    DID GetLightMapID(const CellLocation&, bool) override { return lightMapId; }
    RenderTexture* LoadTexture(DID id) override
    {
        const auto found = textures.find(id);
        if (found == textures.end()) return nullptr;
        found->second->AddRef();
        return found->second;
    }
    Surface* LoadSurface(DID id) override
    {
        const auto found = surfaces.find(id);
        if (found == surfaces.end()) return nullptr;
        found->second->AddRef();
        return found->second;
    }
    // Device textures come from the same map as ordinary ones, so one AddTexture serves both
    // lookups.
    RenderTexture* LoadDeviceTexture(DID id) override { return LoadTexture(id); }
    Material* LoadMappedMaterial(std::uint32_t key) override
    {
        const auto found = materials.find(key);
        if (found == materials.end()) return nullptr;
        found->second->AddRef();
        return found->second;
    }
    LandscapeDeviceCaps GetDeviceCaps() override { return caps; }
    LandscapeOptions GetOptions() override { return options; }
    LandscapePassSwitches GetPassSwitches() override { return pass; }
    bool GetSceneToolSwitch() override { return toolSwitch; }

    RenderTexture* AddTexture(DID id)
    {
        auto* texture = new RenderTexture();
        texture->SetDID(id);
        textures[id] = texture;
        return texture;
    }
    Surface* AddSurface(DID id, std::uint32_t width, std::uint32_t height, std::uint32_t format)
    {
        auto* surface = new Surface();
        surface->Init(width, height, format, 0);
        // A second surface under the same id replaces the first, which lets a test go through
        // several formats in a loop. The count is checked first because indexing the map would
        // insert a null entry.
        if (surfaces.count(id) != 0) surfaces[id]->Release();
        surfaces[id] = surface;
        return surface;
    }
    Material* AddMaterial(std::uint32_t key)
    {
        auto* material = new Material();
        materials[key] = material;
        return material;
    }
    // A terrain type under the key with the order value.
    LandscapeTerrainTypeDesc* AddTerrain(std::uint32_t key, std::int32_t order, DID texture = 0x05000001)
    {
        auto* record = new LandscapeTerrainTypeDesc();
        record->m_depthIndex = order;
        record->m_diffuseTexture = texture;
        table->Insert(key, record);
        return record;
    }

    LandBlockData* block = nullptr;
    TerrainTypeTable* table = nullptr;
    // Stays invalid unless a test sets it, so blocks have no light map by default.
    DID lightMapId = InvalidDID;
    std::map<DID, RenderTexture*> textures;
    std::map<DID, Surface*> surfaces;
    std::map<std::uint32_t, Material*> materials;
    LandscapeDeviceCaps caps;
    LandscapeOptions options;
    LandscapePassSwitches pass;
    bool toolSwitch = false;
};

// A flat block: every height sample h, every normal (0, 0, 1), the split flags of both sets
// alternating by sample.
inline void MakeFlatBlock(LandBlockData& data, std::uint16_t h = 0)
{
    data.primaryHeights.samples.assign(kHeightGridSize, h);
    data.primaryNormals.assign(kHeightGridSize, Vec3(0.0f, 0.0f, 1.0f));
    data.primaryNormalsReady = true;
    data.vertexFlags.assign(kHeightGridSize, 0);
    // Even samples get both flag bits and odd ones none. As a column has 33 samples, an odd
    // number, neighbouring columns start differently: sample 0 is set and sample 33 clear, which
    // gives a checkerboard over the block.
    for (std::uint32_t i = 0; i < kHeightGridSize; i += 2)
        data.vertexFlags[i] = 0x81;
    // The height range is fixed at 0 to 2000 whatever h is, so bounds taken from it do not shrink
    // to the flat surface.
    data.primaryMinHeight = 0.0f;
    data.primaryMaxHeight = 2000.0f;
}

// A distant chunk of flat blocks whose records name the built-in level lists (block k at
// 1,089·k); the caller owns the reference.
inline DistantLandscapeChunk* MakeFlatChunk()
{
    auto* chunk = new DistantLandscapeChunk();
    // Nine blocks of 33 × 33 = 1089 vertices, one block after the other.
    chunk->primary.vertices.assign(9 * 1089, ChunkVertexRecord{100, {128, 128, 255}});
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t b = 0; b < 3; ++b) {
            // Records are stored at a + 3b, but vertices are numbered by k = 3a + b, so the two
            // orders are transposed. For a = 1, b = 0 the record is number 1 while k is 3, and its
            // vertices start at 3 × 1089 = 3267.
            ChunkBlockRecord& block = chunk->primary.blocks[a + 3 * b];
            const std::uint32_t k = 3 * a + b;
            block.firstVertex = 1089 * k;
            // Each level record pairs the offset of its index list with a triangle count, hence
            // the division by 3.
            for (std::uint32_t n = 0; n < 4; ++n)
                block.levels[n] = {ChunkLevelListOffset(k, n), ChunkLevelIndexCount(n) / 3};
        }
    return chunk;
}

} // namespace landscapetest
