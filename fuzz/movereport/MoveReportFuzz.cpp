// The player's move report block as the test server reads it from the client: any bytes. A
// block that reads writes back to the bytes it consumed, and reading them again gives the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/eventmsg/PlayerMoveReport.h"

namespace {

std::vector<std::uint8_t> WriteMoveReportBlock(PlayerMoveReportBlock& block)
{
    MemoryArchive archive;
    archive.InitForWrite();
    block.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(movereport)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
    PlayerMoveReportBlock block;
    block.Serialize(archive);
    if (archive.IsInError()) return 0;
    fuzzsupport::Check(archive.GetCursor() <= size);
    const std::vector<std::uint8_t> written = WriteMoveReportBlock(block);
    fuzzsupport::Check(written.size() == archive.GetCursor());
    fuzzsupport::Check(std::vector<std::uint8_t>(data, data + archive.GetCursor()) == written);
    return 0;
}
