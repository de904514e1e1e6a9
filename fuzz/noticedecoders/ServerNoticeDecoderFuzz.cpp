// Argument blocks of the notices the server raises: the first byte picks a decoder, the rest
// is its block. Decoding never trusts a count or a flag byte; a listener on the addressed
// object sees the arguments of every block that decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/notice/ServerNoticeDecoders.h"

extern "C" int QORIN_FUZZ_ENTRY(noticedecoders)(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint32_t> ids = ServerNoticeDecoderIds();
    static NoticeTestSources* sources = new NoticeTestSources();
    (void)sources;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t noticeId = ids[input.Byte() % ids.size()];
    const auto block = input.Rest();
    NoticeDecoderFactory factory = FindServerNoticeDecoderFactory(noticeId);
    if (factory == nullptr)
        std::abort();
    std::unique_ptr<NoticeDecoder> decoder(factory());
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
    const bool decoded = decoder->Decode(FakeNoticeEntity(3), archive);
    if (decoded == archive.IsInError())
        std::abort();
    return 0;
}
