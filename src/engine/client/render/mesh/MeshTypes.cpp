#include "engine/client/render/mesh/MeshTypes.h"

#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBTypeCache.h"

bool RegisterMeshTypes()
{
    return RegisterDefaultTypeCache<RenderMesh>();
}
