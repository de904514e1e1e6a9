// Index array records from the data archives: a count and that many 16-bit indices. A record
// that reads cleanly has its range computed and is written again.
#include <cstdint>
#include <cstdlib>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(indexarray)(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    IndexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(data, static_cast<std::uint32_t>(size)));
    array.Serialize(in);
    if (in.IsInError()) return 0;
    array.ComputeRange();
    if (array.GetCount() != 0 && array.GetHighest() < array.GetLowest()) std::abort();
    MemoryArchive out;
    out.InitForWrite();
    array.Serialize(out);
    if (out.GetWrittenSlice().GetLength() != 4 + array.GetCount() * 2u) std::abort();
    return 0;
}
