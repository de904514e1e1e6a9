// MeshCollisionData: the per-LOD collision record of a render mesh — the bounding-volume code
// of its triangles (read from the archive or computed), whether the LOD has collision
// geometry at all, and the kit's tree shape over the batches taken into it (one subpart per
// batch). The archive form is one byte (0 or 1; anything else records E_FAIL) and, after a
// 1, the code in the physics kit's archive form; shape and subparts are rebuilt. Shared by
// clones; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/physics/kit/KitObjectSerialize.h"

// One batch taken into the collision shape. The pointers are into the batch's buffers, which
// the shape keeps alive.
struct MeshCollisionSubpart {
    std::uint32_t batchIndex = 0;
    std::uint32_t vertexCount = 0;
    const std::uint8_t* vertexData = nullptr;
    std::uint32_t formatFlags = 0;
    std::uint32_t indexCount = 0;
    const std::uint16_t* indexData = nullptr;
};

class MeshCollisionData : public MeshPart {
public:
    MeshCollisionData() = default;
    void Serialize(Archive& archive);
    bool HasCode() const { return code.Get() != nullptr; }
    // The subpart of a shape key and the triangle within it; false for a key the record has no
    // subpart or triangle for.
    bool DecodeKey(std::int32_t key, std::uint32_t& subpart, std::uint32_t& triangle) const;

    KitObjectHolder code;
    // 0: this LOD has no collision geometry; no further build attempts.
    std::uint8_t enabled = 1;
    platform::physkit::KitShape* shape = nullptr;
    // High bits of a shape key that select the subpart.
    std::int32_t subpartBits = 0;
    std::vector<MeshCollisionSubpart> subparts;

protected:
    ~MeshCollisionData() override;
};

// Whether collision code may be computed at run time; when not, only code loaded from the
// archives builds shapes. The client's data cache does not permit it, so the default is false.
bool CanComputeCollisionCode();
void SetCanComputeCollisionCode(bool allowed);
