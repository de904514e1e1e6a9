// A saved keyed triple list (count, then three words per entry): read, then written again.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/plain/KeyedTripleList.h"

extern "C" int QORIN_FUZZ_ENTRY(keyedtriples)(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFu) return 0;
    MemoryArchive reader(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
    KeyedTripleList list;
    list.Serialize(reader);
    MemoryArchive writer;
    writer.InitForWrite();
    list.Serialize(writer);
    return 0;
}
