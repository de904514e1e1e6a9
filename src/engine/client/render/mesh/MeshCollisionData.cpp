#include "engine/client/render/mesh/MeshCollisionData.h"

#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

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
