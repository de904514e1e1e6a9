// The landscape's objects as its services load them by id from the process database cache,
// served from an in-memory store: the first byte picks the loader, the rest is the stored form
// of the object it asks for. 0 a region's terrain type table (every terrain kind's description),
// 1 a terrain mask surface (refused unless it is an A8 surface), 2 a material instance by id
// and by key in the landscape's data-id map,
// 3 a shared material named by key in the landscape's data-id map, 4 a landblock's data,
// 5 a distant landscape chunk read for the height grid of its super block.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"

namespace {

constexpr DID kLandscapeMaterialMap = 0x2800000F;
constexpr std::uint32_t kLandscapeMaterialSelector = 15;
constexpr std::uint32_t kLandscapeMaterialKey = 7;
constexpr std::uint32_t kLandscapeInstanceKey = 8;
constexpr DID kLandscapeTable = 0x35000001;
constexpr DID kLandscapeMask = 0x05000020;
constexpr DID kLandscapeInstance = 0x36000002;
constexpr DID kLandscapeMaterial = 0x51000003;

void ReadLandscapeTerrainTable()
{
    TerrainTypeTable* table = GetDBObjectAs<TerrainTypeTable>(kLandscapeTable);
    if (table == nullptr) return;
    for (std::uint32_t key = 0; key < 8; ++key) {
        if (LandscapeTerrainTypeDesc* terrain = table->Find(key)) {
            LandscapeTerrainTypeDesc copy;
            copy.CopyFrom(*terrain);
        }
    }
    table->Release();
}

template <class T> void ReleaseLandscapeObject(T* object)
{
    if (object != nullptr) object->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(landscapeobjects)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t loader = input.Byte() % 6;
    const std::span<const std::uint8_t> stored = input.Rest();

    fuzzsupport::MemoryDatabase database;
    RegisterLandscapeTerrainTypeTable();
    RegisterMaterialTypes();
    RegisterDefaultTypeCache<LandBlockData>();
    RegisterDistantLandscapeChunk();
    database.SetMasterMap({{kLandscapeMaterialSelector, kLandscapeMaterialMap}});
    database.PutMap(kLandscapeMaterialMap,
                    {{kLandscapeMaterialKey, kLandscapeMaterial}, {kLandscapeInstanceKey, kLandscapeInstance}});

    LandscapeServices& services = GetLandscapeServices();
    const dbtest::Bytes bytes(stored.begin(), stored.end());
    CellLocation block;
    block.region = 1;
    block.blockX = 3;
    block.blockY = 6;
    block.cell = CellOutside;
    switch (loader) {
    case 0:
        database.Put(kLandscapeTable, bytes);
        ReadLandscapeTerrainTable();
        break;
    case 1: {
        database.Put(kLandscapeMask, bytes);
        RenderTexture* mask = nullptr;
        LoadTerrainMask(kLandscapeMask, mask);
        ReleaseLandscapeObject(mask);
        break;
    }
    case 2:
        database.Put(kLandscapeInstance, bytes);
        ReleaseLandscapeObject(services.LoadMaterialInstance(kLandscapeInstance));
        ReleaseLandscapeObject(services.LoadMappedMaterialInstance(kLandscapeInstanceKey));
        break;
    case 3:
        database.Put(kLandscapeMaterial, bytes);
        ReleaseLandscapeObject(services.LoadMappedMaterial(kLandscapeMaterialKey));
        break;
    case 4: {
        DID did = InvalidDID;
        if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, block, did)) break;
        database.Put(did, bytes);
        if (LandBlockData* land = services.LoadLandBlockData(block)) {
            services.PrepareLandBlock(*land, false);
            services.PrepareLandBlock(*land, true);
            land->Release();
        }
        break;
    }
    default: {
        DID did = InvalidDID;
        if (!SuperBlockDataID(1, 1, 2, did)) break;
        database.Put(did, bytes);
        std::vector<std::uint16_t> grid;
        LoadSuperBlockHeightGrid(1, 1, 2, grid);
        break;
    }
    }

    return 0;
}
