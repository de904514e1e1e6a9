#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/CellEntityTree.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockLayerSet.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/SkyDesc.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"

namespace region_registration_detail {

bool RegisterType(std::uint32_t dataType, DBObject* (*factory)())
{
    if (GetTypeCacheOf(dataType) != nullptr) return true;
    auto* cache = new DBTypeCache(factory, dataType);
    if (!RegisterTypeCache(cache)) {
        delete cache;
        return false;
    }
    return true;
}

} // namespace region_registration_detail

bool RegisterRegionDataTypes()
{
    using region_registration_detail::RegisterType;
    bool ok = true;
    ok &= RegisterType(Region::kDataType, &Region::Create);
    ok &= RegisterType(SceneDesc::kDataType, &SceneDesc::Create);
    ok &= RegisterType(SceneData::kDataType, &SceneData::Create);
    ok &= RegisterType(TerrainDesc::kDataType, &TerrainDesc::Create);
    ok &= RegisterType(WaterDesc::kDataType, &WaterDesc::Create);
    ok &= RegisterType(SkyDesc::kDataType, &SkyDesc::Create);
    ok &= RegisterType(BlockAttributeTable::kDataType, &BlockAttributeTable::Create);
    ok &= RegisterType(LBI::kDataType, &LBI::Create);
    ok &= RegisterType(LandBlockData::kDataType, &LandBlockData::Create);
    ok &= RegisterType(LandBlockLayerSet::kDataType, &LandBlockLayerSet::Create);
    ok &= RegisterType(CellEntityTree::kDataType, &CellEntityTree::Create);
    ok &= RegisterType(RegionPropertyTable::kDataType, &RegionPropertyTable::Create);
    ok &= RegisterType(EntityDescSet::kDataType, &EntityDescSet::Create);
    return ok;
}
