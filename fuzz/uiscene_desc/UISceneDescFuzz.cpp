// UI scene descriptions (data type 67): the entry count and the entity descriptions it
// announces, then the fog fields.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(uiscene_desc)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* desc = new UISceneDesc();
    desc->Serialize(archive);
    desc->Release();
    return 0;
}
