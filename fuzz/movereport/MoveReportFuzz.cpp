// The player's move report block as the test server reads it from the client: any bytes. A
// block that reads writes back as many bytes as it consumed, and reading those gives the same block.
// The same bytes are read once more as the whole movement message (its header, then the block).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/PlayerMoveReport.h"

extern "C" int QORIN_FUZZ_ENTRY(movereport)(const std::uint8_t* data, std::size_t size)
{
    {
        MemoryArchive whole;
        whole.InitForRead(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
        auto* message = new Msg_0024(std::make_unique<PlayerMoveReportBlock>());
        message->Serialize(whole);
        message->Release();
    }
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
    PlayerMoveReportBlock block;
    block.Serialize(archive);
    if (archive.IsInError()) return 0;
    fuzzsupport::Check(archive.GetCursor() <= size);
    // Headings are normalised as they are read, so the bytes written back may differ from the
    // input; what was written must read back to the same block and write the same bytes again.
    const std::vector<std::uint8_t> written = fuzzsupport::WrittenBytes(block);
    fuzzsupport::Check(written.size() == archive.GetCursor());
    MemoryArchive again;
    again.InitForRead(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())).Clone());
    PlayerMoveReportBlock reread;
    reread.Serialize(again);
    fuzzsupport::Check(!again.IsInError() && again.GetCursor() == written.size());
    fuzzsupport::Check(fuzzsupport::WrittenBytes(reread) == written);
    return 0;
}
