// Cell request records: the fields, the attached object by class id, extra properties and the
// chain of further requests.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(cell_request)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    CellRequest request;
    request.Serialize(archive);
    CellRequest copy(request);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    copy.Serialize(writer);
    return 0;
}
