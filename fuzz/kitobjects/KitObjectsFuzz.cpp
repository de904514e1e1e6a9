// Kit object records stored in the program's data: the mesh tree code holder (with and
// without the build-type context value) and the bounds block. The first byte chooses the
// record kind; the rest is the record.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/KitObjectSerialize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        if (data[0] % 3 == 1) archive.DeclareVersion(kArchiveContextKitBuildType, 1);
        KitObjectHolder holder;
        holder.Serialize(archive);
        if (holder.Get() != nullptr) (void)holder.Get()->bytes.size();
        break;
    }
    default: {
        KitBoundsBlock block;
        block.Serialize(archive);
        break;
    }
    }
    return 0;
}
