// Mesh combining: the parts of one level of detail merged into one vertex and index set that
// maps each face onto one half of a small square texture drawn from the two sides along y.
// These are the steps that decide and lay out the combined mesh: the texture size from the
// texture detail option, whether a model's level can be combined, the classification of faces
// into +y and other faces (duplicating the vertices on the border between them) and the
// texture coordinates of every vertex.
//
// A classification whose duplicated vertices push the count past 65,535 fails (E_FAIL): the
// 16-bit indices of the combined mesh could not reach them.
//
// BuildCombinedMesh merges the posed vertices the part instances hold into one single-batch
// mesh; CaptureViews lays out the two passes and two half-texture views that draw the
// combined texture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "platform/base/Result.h"

class MaterialInstance;
class RenderMesh;
class RenderTexture;

inline constexpr std::uint32_t kMaxCombinedVertices = 65535;

// 64 for texture detail 0 and 1, 128 for 2 and 3, 256 from 4 on.
std::uint32_t CombinedTextureSize(std::int32_t textureDetail) noexcept;

// Whether the parts' level (the last one when level is -1) can be combined: every part
// skinned with its bone weights, one material and one vertex format (bits 16-23 aside) over
// all batches, and non-zero counts of at most 65,535. The reports name what is missing.
HRESULT MeasureCombinable(const std::vector<RenderMesh*>& parts, std::int32_t level, std::uint32_t& vertices,
                          std::uint32_t& indices);

struct FaceClassification {
    std::vector<std::uint16_t> indices;    // the new index list
    std::vector<std::uint16_t> duplicated; // the vertices copied, in order of their copies
    std::vector<std::uint8_t> side;        // per vertex (copies included): 1 on a +y face
    std::uint32_t vertexCount = 0;         // with the copies
};

// Faces of a triangle list over positions (model axes) against the view direction (0, 1, 0).
HRESULT ClassifyFaces(const std::vector<Vec3>& positions, const std::vector<std::uint16_t>& triangles,
                      FaceClassification& out);

// Texture coordinates from each vertex's position and the widened bounds: side-1 vertices take
// the left half mirrored, the others the right half; v runs with z (flipped unless texture
// rows run from the top).
void CombinedTexCoords(const std::vector<Vec3>& positions, const std::vector<std::uint8_t>& side,
                       const BoundingBox& bounds, bool rowsFromTop, std::vector<std::array<float, 2>>& out);

// The skinned bounds widened by 0.05 on x and z at both ends.
BoundingBox WidenCombinedBounds(const BoundingBox& bounds) noexcept;

// The combined mesh and the vertices whose copies follow the regular ones (the skinning into
// the combined mesh refreshes the copies from them).
struct CombinedMeshBuild {
    RenderMesh* mesh = nullptr; // one reference
    std::vector<std::uint16_t> duplicated;
};

// Builds the combined mesh of the parts' level (the last one when level is -1) with the
// material and, when given, the combined texture on it; the texture coordinates come from the
// widened bounds. E_FAIL (nothing kept) when measuring, classifying or filling fails.
HRESULT BuildCombinedMesh(const std::vector<RenderMesh*>& parts, std::int32_t level, MaterialInstance* material,
                          RenderTexture* texture, const BoundingBox& widened, bool rowsFromTop, CombinedMeshBuild& out);

// The four draws (two passes, each with the left and the right half) of a size-by-size
// combined texture over the widened bounds.
std::array<CaptureView, 4> CaptureViews(const BoundingBox& widened, std::uint32_t size) noexcept;
