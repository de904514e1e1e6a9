/*
 * Registers a default type cache for each region data class and connects entity creation to the
 * region's template data. The registration results are folded into one flag for the caller, while
 * the lookup is installed whatever that flag says.
 */
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/creation/EntityCreation.h"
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

bool RegisterRegionDataTypes()
{
    // With &= the right side runs even when ok is already false, so one failed registration does
    // not stop the later ones. A chain of && would skip them. False therefore means that at least
    // one type failed, not which one, and the others may well be registered.
    bool ok = true;
    ok &= RegisterDefaultTypeCache<Region>();
    ok &= RegisterDefaultTypeCache<SceneDesc>();
    ok &= RegisterDefaultTypeCache<SceneData>();
    ok &= RegisterDefaultTypeCache<TerrainDesc>();
    ok &= RegisterDefaultTypeCache<WaterDesc>();
    ok &= RegisterDefaultTypeCache<SkyDesc>();
    ok &= RegisterDefaultTypeCache<BlockAttributeTable>();
    ok &= RegisterDefaultTypeCache<LBI>();
    ok &= RegisterDefaultTypeCache<LandBlockData>();
    ok &= RegisterDefaultTypeCache<LandBlockLayerSet>();
    ok &= RegisterDefaultTypeCache<CellEntityTree>();
    ok &= RegisterDefaultTypeCache<RegionPropertyTable>();
    ok &= RegisterDefaultTypeCache<EntityDescSet>();
    // Entity creation takes a template's creation type from its landblock's instance data.
    SetTemplatePropertiesLookup(&FindTemplateProperties);
    return ok;
}
