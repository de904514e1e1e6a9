// Argument blocks of the role notices: the first byte picks a role, the rest is its block.
// Decoding trusts no length and no flag byte; a block that decodes fires, one that does not
// leaves the archive in error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/serialize/Archive.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeDecoders.h"

extern "C" int QORIN_FUZZ_ENTRY(rolenoticedecoders)(const std::uint8_t* data, std::size_t size)
{
    static NoticeTestSources* sources = new NoticeTestSources();
    static const bool installed = [] {
        ControlledRoleIds ids;
        for (std::size_t i = 0; i < kControlledRoleCount; ++i)
            ids.notices[i] = 0x7E0C0100u + static_cast<std::uint32_t>(i);
        return SetControlledRoleIds(ids);
    }();
    (void)sources;
    if (!installed) std::abort();
    fuzzsupport::FuzzInput input(data, size);
    const auto role = static_cast<ControlledRole>(input.Byte() % kControlledRoleCount);
    const auto block = input.Rest();
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
    const bool decoded = DecodeRoleNotice(role, FakeNoticeEntity(3), archive);
    if (decoded == archive.IsInError()) std::abort();
    return 0;
}
