/*
 * Reads or writes a scene description through one routine, in a fixed order: header, entry count,
 * entries, then the fog fields. Reordering the calls changes the stored format.
 */
#include "engine/client/render/ui/scene/UISceneDesc.h"

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

void UISceneDesc::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    auto count = static_cast<std::uint32_t>(entries.size());
    if (archive.SerializeUInt32(count) != nullptr) {
        if (archive.IsWriting()) {
            for (EntityDesc& entry : entries)
                entry.Serialize(archive);
        } else if (count > archive.GetBytesLeft()) {
            // Every entry takes at least one byte: such a count cannot be real.
            archive.SetError(E_FAIL);
        } else {
            entries.clear();
            entries.resize(count);
            for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
                entries[i].Serialize(archive);
            // A failure partway leaves default entries after the failed one, so the whole list is
            // dropped.
            if (archive.IsInError()) entries.clear();
        }
    }
    fogColor.Serialize(archive);
    archive.SerializeBool(fogOverride);
    SerializeFloat32(archive, fogStart);
    SerializeFloat32(archive, fogEnd);
}
