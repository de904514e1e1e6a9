// MeshCollisionData: the per-LOD collision record of a render mesh — the bounding-volume code
// of its triangles (read from the archive or computed) and whether the LOD has collision
// geometry at all. The archive form is one byte (0 or 1; anything else records E_FAIL) and,
// after a 1, the code in the physics kit's archive form. Shared by clones; main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/physics/KitObjectSerialize.h"

class MeshCollisionData : public MeshPart {
public:
    MeshCollisionData() = default;
    void Serialize(Archive& archive);
    bool HasCode() const { return code.Get() != nullptr; }

    KitObjectHolder code;
    // 0: this LOD has no collision geometry; no further build attempts.
    std::uint8_t enabled = 1;

protected:
    ~MeshCollisionData() override = default;
};
