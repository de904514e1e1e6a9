/*
 * Registers the material database types, then installs the bound-material factory and the default
 * material hooks.
 */
#include "engine/client/render/material/MaterialTypes.h"

#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/database/DBTypeCache.h"

bool RegisterMaterialTypes()
{
    // Each result is stored before the && below, so a failed registration skips neither the others
    // nor the installs.
    const bool materials = RegisterDefaultTypeCache<Material>();
    const bool sets = RegisterDefaultTypeCache<MaterialPropertySet>();
    const bool instances = RegisterDefaultTypeCache<MaterialInstance>();
    GetBoundMaterialFactory() = &CreateBoundMaterialInstance;
    InstallDefaultMaterialHooks();
    return materials && sets && instances;
}
