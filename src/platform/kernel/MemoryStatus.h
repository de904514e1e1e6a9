// The machine's memory, in place of GlobalMemoryStatusEx: physical memory from sysinfo and
// the process's address-space limit from RLIMIT_AS (unlimited reads as the 47-bit user space).
#pragma once

#include <cstdint>

namespace platform {

struct MemoryStatus {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;
};

// False when the kernel would not say; the fields then stay 0.
bool GetMemoryStatus(MemoryStatus& status);

} // namespace platform
