#include "engine/shared/interp/natives/service/ChatAddress.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void ChatAddress::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        // An empty address travels as its scheme word 0 alone; its text stays behind.
        std::uint32_t scheme = IsEmpty() ? 0 : (size != 0 ? size : kScheme);
        archive.SerializeUInt32(scheme);
        if (scheme == 0) return;
        archive.SerializeUInt32(kind);
        std::uint64_t wireId = id;
        SerializeUInt64Field(archive, wireId);
        archive.SerializeWString(text);
        return;
    }
    std::uint32_t scheme = 0;
    if (archive.SerializeUInt32(scheme) == nullptr || scheme == 0) return;
    size = scheme;
    archive.SerializeUInt32(kind);
    std::uint64_t wireId = 0;
    if (SerializeUInt64Field(archive, wireId)) id = wireId;
    archive.SerializeWString(text);
}
