// Vertex array records from the data archives: word, count, vertices, box and bone list. A
// record that reads cleanly is written again and read back.
#include <cstdint>
#include <cstdlib>

#include "core/serialize/Archive.h"
#include "engine/client/geometry/VertexArray.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(vertexarray)(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    VertexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(data, static_cast<std::uint32_t>(size)));
    array.Serialize(in);
    if (in.IsInError()) return 0;
    array.UpdateDerived(true, true);
    MemoryArchive out;
    out.InitForWrite();
    array.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    VertexArray again;
    MemoryArchive back;
    back.InitForRead(written);
    again.Serialize(back);
    if (back.IsInError() || again.GetCount() != array.GetCount()) std::abort();
    return 0;
}
