/*
 * Fills the caller's status from two kernel queries, of which only sysinfo can make the call fail;
 * without a usable address-space limit the 47-bit size stands.
 */
#include "platform/kernel/MemoryStatus.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace platform {

bool GetMemoryStatus(MemoryStatus& status)
{
    status = MemoryStatus{};
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // The kernel's counts are in blocks of this many bytes; a 0 is read as single bytes.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    status.totalPhysical = static_cast<std::uint64_t>(info.totalram) * unit;
    status.availablePhysical = static_cast<std::uint64_t>(info.freeram + info.bufferram) * unit;
    constexpr std::uint64_t kUserSpace = std::uint64_t{1} << 47;
    status.totalVirtual = kUserSpace;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(limit.rlim_cur) < kUserSpace)
        status.totalVirtual = static_cast<std::uint64_t>(limit.rlim_cur);
    return true;
}

} // namespace platform
