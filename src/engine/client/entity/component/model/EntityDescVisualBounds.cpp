/*
 * Loads the description, builds its parts inside one call and folds their static bounds into a
 * single box. The radius query goes through the box query, so both accept and reject the same
 * descriptions.
 */
#include "engine/client/entity/component/model/EntityDescVisualBounds.h"

#include "engine/client/entity/component/model/EntityDescVisual.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/geometry/BoundingBox.h"

namespace {

void MergeAxis(float partMin, float partMax, float& min, float& max) noexcept
{
    // Comparisons with NaN are false, so a NaN bound never reaches the union.
    if (partMin < min) min = partMin;
    if (partMax > max) max = partMax;
}

} // namespace

void MergeVisualBox(const BoundingBox& part, BoundingBox& box)
{
    MergeAxis(part.min.x, part.max.x, box.min.x, box.max.x);
    MergeAxis(part.min.y, part.max.y, box.min.y, box.max.y);
    MergeAxis(part.min.z, part.max.z, box.min.z, box.max.z);
}

bool GetEntityDescVisualBox(std::uint32_t descId, BoundingBox& box)
{
    auto* desc = GetDBObjectAs<EntityDesc>(descId);
    if (desc == nullptr) return false;
    bool valid = false;
    {
        // This scope ends before the description is released, so the visual and its part
        // references are gone while the description is still held.
        const EntityDescVisual visual(*desc);
        VisualPartList parts;
        visual.CollectMeshes(parts);
        // Emptied first so that the caller's old extents do not join the union; with no parts the
        // box stays as Reset leaves it.
        box.Reset();
        for (const RenderMesh* part : parts.Parts())
            if (part != nullptr) MergeVisualBox(part->staticBounds, box);
        valid = box.IsValid();
    }
    desc->Release();
    return valid;
}

bool GetEntityDescVisualRadius(std::uint32_t descId, float& radius)
{
    BoundingBox box;
    if (!GetEntityDescVisualBox(descId, box)) return false;
    radius = box.MaxHalfExtent();
    return true;
}
