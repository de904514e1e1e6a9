// Landblock placement records: the count and each record with its location and frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/PlacementSpawner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    std::vector<PlacementRecord> records;
    SerializePlacementRecords(archive, records);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializePlacementRecords(writer, records);
    return 0;
}
