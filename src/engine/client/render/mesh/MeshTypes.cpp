/*
 * Registers both mesh database types and returns true only if both succeed; the second is tried
 * even when the first fails.
 */
#include "engine/client/render/mesh/MeshTypes.h"

#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBTypeCache.h"

bool RegisterMeshTypes()
{
    const bool meshes = RegisterDefaultTypeCache<RenderMesh>();
    const bool descriptions = RegisterDefaultTypeCache<MeshCarryingDescription>();
    return meshes && descriptions;
}
