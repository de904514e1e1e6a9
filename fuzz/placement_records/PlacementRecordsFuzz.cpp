// Landblock placement records: the count and each record with its location and frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/PlacementSpawner.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(placement_records)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    std::vector<PlacementRecord> records;
    SerializePlacementRecords(archive, records);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializePlacementRecords(writer, records);
    return 0;
}
