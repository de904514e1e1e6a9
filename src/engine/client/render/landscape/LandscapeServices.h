// LandscapeServices: what the landscape meshes, distant chunks and light maps ask of their
// neighbours — the database (landblock data, terrain tables, textures, mapped materials,
// water descriptions), the render device's capabilities and options, and the scene
// renderer's pass switches — reduced to the few answers they need.
//
// The default answers come from the database cache, the render options and the current
// render device; the scene renderer installs its own pass switches, and tests install
// doubles. Every loader returns a new reference or null. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class CellLocation;
class LandBlockData;
class LandscapeTerrainTypeDesc;
class Material;
class MaterialInstance;
class RenderTexture;
class Surface;
class TerrainTypeTable;

// The device capabilities the landscape's routes follow from.
struct LandscapeDeviceCaps {
    bool fixedFunction = true;
    // Direct3D 9 pixel shader level (0 = none, 3 = 3.x) and the device's shader class.
    std::uint32_t pixelShaderLevel = 0;
    std::uint32_t shaderClass = 0;
    std::uint32_t textureStages = 8;
    bool lightMapRenderable = false;
    bool shadowFormat = false;
    std::uint32_t lightMapFormat = 21;
    std::uint32_t textureFormat = 21;
};

// The render options the landscape reads.
struct LandscapeOptions {
    bool multiPassLighting = false;
    std::uint32_t lightingQuality = 0;
    std::uint32_t staticObjectShadows = 0;
    std::uint32_t bakedLightMapSize = 128;
};

// The scene renderer's switches of the current pass.
struct LandscapePassSwitches {
    bool secondary = true;
    bool primary = true;
    bool special = false;
};

class LandscapeServices {
public:
    virtual ~LandscapeServices() = default;

    virtual LandBlockData* LoadLandBlockData(const CellLocation& location);
    // Makes the block's terrain data ready and answers whether the surface set is there.
    virtual bool PrepareLandBlock(LandBlockData& data, bool secondary);
    // The region's terrain type table (its cell-attribute table, data type 53).
    virtual TerrainTypeTable* LoadTerrainTable(std::uint32_t region);
    // The baked light map of a block's surface set, from its terrain-info object; invalid
    // when there is none.
    virtual DID GetLightMapID(const CellLocation& location, bool secondary);
    virtual RenderTexture* LoadTexture(DID id);
    virtual Surface* LoadSurface(DID id);
    // A texture that loads its image from the id through the device, managed flag cleared;
    // null when it cannot be loaded.
    virtual RenderTexture* LoadDeviceTexture(DID id);
    // A blank texture of the size in the device's light-map format, a render target when
    // asked, filled with opaque black.
    virtual RenderTexture* CreateLightMapTexture(std::uint32_t size, bool renderTarget);
    // Objects through DID map 15.
    virtual Material* LoadMappedMaterial(std::uint32_t key);
    virtual MaterialInstance* LoadMappedMaterialInstance(std::uint32_t key);
    virtual MaterialInstance* LoadMaterialInstance(DID id);
    // The material instance id of a water type of the region; false without a water
    // description.
    virtual bool GetWaterMaterialID(std::uint32_t region, std::uint32_t waterType, DID& out);
    // The scene's default material and its static-shadow texture (no new reference).
    virtual Material* GetDefaultMaterial() { return nullptr; }
    virtual RenderTexture* GetStaticShadowTexture() { return nullptr; }

    virtual LandscapeDeviceCaps GetDeviceCaps();
    virtual LandscapeOptions GetOptions();
    virtual LandscapePassSwitches GetPassSwitches() { return {}; }
    virtual bool GetSceneToolSwitch() { return false; }
    virtual double GetRenderTime() { return 0.0; }
};

LandscapeServices& GetLandscapeServices();
// Installs answers (null restores the defaults). The caller keeps ownership.
void SetLandscapeServices(LandscapeServices* services);

// The normal-mapped lighting tests shared by the scene renderer and the world manager.
bool IsLandscapeNormalMapped();
bool IsLandscapeNormalMappedHigh();
