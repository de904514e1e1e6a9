// Roll notice blocks the server packs: the first byte picks the roll, the rest is the block. A
// block reads exactly when the archive is left clean, and what it read packs back into the
// bytes it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"

extern "C" int QORIN_FUZZ_ENTRY(rollnotice)(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const auto role = (input.Byte() & 1) != 0 ? TradeNoticeRole::GameRoll : TradeNoticeRole::ItemRoll;
    const auto block = input.Rest();
    MemoryArchive reader;
    reader.InitForRead(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
    reader.SetFlags(Archive::kFlagCompact);
    TradeNoticeArguments arguments;
    const bool read = SerializeTradeNotice(reader, role, arguments);
    if (read == reader.IsInError()) std::abort();
    if (!read) return 0;
    const std::size_t used = block.size() - reader.GetBytesLeft();
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    if (!SerializeTradeNotice(writer, role, arguments)) std::abort();
    const BufferSlice written = writer.GetWrittenSlice();
    if (written.GetLength() != used || (used != 0 && std::memcmp(written.GetData(), block.data(), used) != 0)) std::abort();
    return 0;
}
