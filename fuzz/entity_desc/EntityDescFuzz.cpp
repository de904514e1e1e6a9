// Entity description records (data type 57): the presence word and the parts it announces.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(entity_desc)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* desc = new EntityDesc();
    desc->Serialize(archive);
    RefString text;
    desc->GetDebugString(text);
    desc->Release();
    return 0;
}
