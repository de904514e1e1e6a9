/*
 * Answers the landscape's questions from the database cache, the material device, the render
 * options and the current render device. Callers go through GetLandscapeServices, which gives the
 * installed object when there is one and a shared default otherwise. The normal-mapping tests and
 * the light-map creation ask the virtual methods in turn, so an override of GetDeviceCaps or
 * GetOptions changes their results too. Loaders give null for an invalid id or a failed lookup.
 * Capabilities and options are read afresh on each call, so a changed device or option shows at
 * once.
 */
#include "engine/client/render/landscape/LandscapeServices.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

namespace {

// The selector of the data-id map the landscape's shared materials are named in.
constexpr std::uint32_t kLandscapeMapSelector = 15;

// Built on first use, so a call made during static initialisation still finds a constructed
// object.
LandscapeServices& DefaultLandscapeServices()
{
    static LandscapeServices services;
    return services;
}

// Not owned: an installed object must stay alive until another one, or null, is set.
LandscapeServices* g_landscapeServices = nullptr;

// Checks the object's own type before the static_cast, which checks nothing itself. An object of
// another type is released here, so a null result leaves the caller no reference to give back.
template <class T> T* MappedAs(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, kLandscapeMapSelector, T::kDataType);
    if (object == nullptr) return nullptr;
    if (object->GetDataType() != T::kDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<T*>(object);
}

} // namespace

LandscapeServices& GetLandscapeServices()
{
    return g_landscapeServices != nullptr ? *g_landscapeServices : DefaultLandscapeServices();
}

void SetLandscapeServices(LandscapeServices* services)
{
    g_landscapeServices = services;
}

LandBlockData* LandscapeServices::LoadLandBlockData(const CellLocation& location)
{
    DID id = InvalidDID;
    // A location that yields no cell data id ends here, before the database is asked.
    if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, location, id)) return nullptr;
    return GetDBObjectAs<LandBlockData>(id);
}

bool LandscapeServices::PrepareLandBlock(LandBlockData& data, bool secondary)
{
    // Tested first so that no normals are computed for a surface set the block does not have.
    if (secondary && !data.HasSecondarySurface()) return false;
    return data.ComputeNormals(secondary);
}

TerrainTypeTable* LandscapeServices::LoadTerrainTable(std::uint32_t region)
{
    Region* descriptor = GetRegion(region);
    // A region without a cell-attribute table gives null just as an unknown region does.
    if (descriptor == nullptr || descriptor->cellAttributeTable == InvalidDID) return nullptr;
    return GetDBObjectAs<TerrainTypeTable>(descriptor->cellAttributeTable);
}

DID LandscapeServices::GetLightMapID(const CellLocation& location, bool secondary)
{
    // The terrain-info objects that carry baked light maps are not part of the data this
    // client reads; blocks are lit without one.
    (void)location, (void)secondary;
    return InvalidDID;
}

RenderTexture* LandscapeServices::LoadTexture(DID id)
{
    // The texture table passes unset ids straight in; this guard turns them into null.
    if (id == InvalidDID) return nullptr;
    return GetMaterialDevice().LoadTexture(id);
}

Surface* LandscapeServices::LoadSurface(DID id)
{
    if (id == InvalidDID) return nullptr;
    return GetDBObjectAs<Surface>(id);
}

RenderTexture* LandscapeServices::LoadDeviceTexture(DID id)
{
    return LoadTexture(id);
}

RenderTexture* LandscapeServices::CreateLightMapTexture(std::uint32_t size, bool renderTarget)
{
    RenderTexture* texture = NewDeviceTexture();
    const LandscapeDeviceCaps caps = GetDeviceCaps();
    // The format comes from the virtual GetDeviceCaps, so an installed override decides it. A
    // texture that fails to initialise is released before null goes back.
    if (!texture->Init2D(size, size, 1, caps.lightMapFormat, renderTarget ? RenderTexture::kUsageRenderTarget : 0)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

Material* LandscapeServices::LoadMappedMaterial(std::uint32_t key)
{
    return MappedAs<Material>(key);
}

MaterialInstance* LandscapeServices::LoadMappedMaterialInstance(std::uint32_t key)
{
    return MappedAs<MaterialInstance>(key);
}

MaterialInstance* LandscapeServices::LoadMaterialInstance(DID id)
{
    if (id == InvalidDID) return nullptr;
    return GetDBObjectAs<MaterialInstance>(id);
}

// True means only that the region has a water description. An unknown water type also returns
// true, with out left at InvalidDID, so callers must test the id as well.
bool LandscapeServices::GetWaterMaterialID(std::uint32_t region, std::uint32_t waterType, DID& out)
{
    out = InvalidDID;
    DID descriptorId = InvalidDID;
    if (!GetRegionWaterDescID(region, descriptorId)) return false;
    WaterDesc* descriptor = GetDBObjectAs<WaterDesc>(descriptorId);
    if (descriptor == nullptr) return false;
    // The id is copied out before the descriptor is released, because the found type must not be
    // used after that.
    if (const WaterType* type = descriptor->Find(waterType)) out = type->dataIds[0];
    descriptor->Release();
    return true;
}

LandscapeDeviceCaps LandscapeServices::GetDeviceCaps()
{
    LandscapeDeviceCaps caps;
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device the struct defaults stand: fixed function, shader class 0, which keeps
    // normal mapping off.
    if (device == nullptr) return caps;
    const RenderFeatureFlags& features = device->Features();
    // Decides the pixel shader level below: 0 for fixed function whatever the features report,
    // otherwise one more than the device's count, so 2 becomes 3.
    caps.fixedFunction = device->IsFixedFunction();
    // The device counts shader levels from 0 for 1.x.
    caps.pixelShaderLevel = caps.fixedFunction ? 0 : features.pixelShaderLevel + 1;
    caps.shaderClass = features.shaderTier;
    // A reported count of 0 falls back to 8 stages. In the same way an opaque format of 0 leaves
    // textureFormat at its default.
    caps.textureStages = features.textureBlendStages != 0 ? features.textureBlendStages : 8;
    caps.lightMapRenderable = device->Capabilities().renderTargetTextures;
    caps.shadowFormat = device->Capabilities().renderTargetTextures;
    if (device->Capabilities().opaqueFormat != 0) caps.textureFormat = device->Capabilities().opaqueFormat;
    return caps;
}

// The baked light map size is not taken from the render options and keeps the struct's default of
// 128.
LandscapeOptions LandscapeServices::GetOptions()
{
    const RenderOptionValues& values = RenderOptions();
    LandscapeOptions options;
    options.multiPassLighting = values.MultiPassLighting;
    options.lightingQuality = values.LandscapeLightingQuality;
    options.staticObjectShadows = values.LandscapeStaticObjectShadows;
    return options;
}

bool IsLandscapeNormalMapped()
{
    LandscapeServices& services = GetLandscapeServices();
    const LandscapeOptions options = services.GetOptions();
    // Lighting quality 1 with shader class 3 passes here but fails the high test, which needs
    // quality 2; whatever passes the high test passes this one. The device is asked only once the
    // options allow it.
    return options.multiPassLighting && options.lightingQuality >= 1 && services.GetDeviceCaps().shaderClass >= 3;
}

bool IsLandscapeNormalMappedHigh()
{
    LandscapeServices& services = GetLandscapeServices();
    const LandscapeOptions options = services.GetOptions();
    return options.multiPassLighting && options.lightingQuality >= 2 && services.GetDeviceCaps().shaderClass >= 3;
}
