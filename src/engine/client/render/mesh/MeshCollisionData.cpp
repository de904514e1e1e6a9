/*
 * Releases the collision record's shape and code, splits shape keys into subpart and triangle, and
 * handles the archive form, beside a process-wide switch for computing collision code that starts
 * off. Decoding relies on subpartBits and the subparts list describing the same shape.
 */
#include "engine/client/render/mesh/MeshCollisionData.h"

#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

namespace {
bool g_canComputeCollisionCode = false;
} // namespace

bool CanComputeCollisionCode()
{
    return g_canComputeCollisionCode;
}

void SetCanComputeCollisionCode(bool allowed)
{
    g_canComputeCollisionCode = allowed;
}

MeshCollisionData::~MeshCollisionData()
{
    if (shape != nullptr) shape->RemoveReference();
    shape = nullptr;
    code.Release();
    subpartBits = 0;
    subparts.clear();
    enabled = 1;
}

bool MeshCollisionData::DecodeKey(std::int32_t key, std::uint32_t& subpart, std::uint32_t& triangle) const
{
    if (key < 0 || subpartBits <= 0 || subpartBits >= 32) return false;
    // With subpartBits 4, 28 bits remain for the triangle: key 0x20000005 is subpart 2, triangle
    // 5, accepted only if that subpart has at least 18 indices.
    const int triangleBits = 32 - subpartBits;
    subpart = static_cast<std::uint32_t>(key) >> triangleBits;
    triangle = static_cast<std::uint32_t>(key) & ((1u << triangleBits) - 1u);
    return subpart < subparts.size() && std::size_t{triangle} * 3 + 3 <= subparts[subpart].indexCount;
}

void MeshCollisionData::Serialize(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    std::uint8_t hasCode = HasCode() ? 1 : 0;
    if (archive.IsWriting()) {
        *p = hasCode;
    } else {
        hasCode = *p;
        if (hasCode > 1) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    if (hasCode == 1) code.Serialize(archive);
}
