// The data-file update exchange as the server sends it: the first byte picks the message (a
// notice, an update list, a retired file, file data, the exchange start, a version marker, the
// end of the update, the extra set's state, the open-file lists and the resource sets), the
// rest is its payload. What reads without error is written again and must read back.
#include <cstdint>
#include <cstdlib>

#include "core/serialize/Archive.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

NetMessage* DatExchangeMessage(std::uint8_t kind)
{
    switch (kind % 11) {
    case 0: return new CLNoticeMessage();
    case 1: return new CLUpdateListMessage();
    case 2: return new CLRetireMessage();
    case 3: return new CLFileDataMessage();
    case 4: return new CLExchangeStartMessage();
    case 5: return new CLVersionMarkerMessage();
    case 6: return new CLUpdateDoneMessage();
    case 7: return new CLExtraSetStateMessage();
    case 8: return new CLFileListMessage(false);
    case 9: return new CLFileListMessage(true);
    default: return new CLResourceSetsMessage();
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(datexchange)(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    NetMessage* message = DatExchangeMessage(data[0]);
    MemoryArchive reader(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    message->Serialize(reader);
    if (!reader.IsInError()) {
        MemoryArchive writer;
        writer.InitForWrite();
        message->Serialize(writer);
        NetMessage* back = DatExchangeMessage(data[0]);
        MemoryArchive again(writer.GetWrittenSlice());
        back->Serialize(again);
        if (again.IsInError()) std::abort();
        back->Release();
    }
    message->Release();
    return 0;
}
