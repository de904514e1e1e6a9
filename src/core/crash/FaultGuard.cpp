#include "core/crash/FaultGuard.h"

#include <csetjmp>

#include <sys/uio.h>
#include <unistd.h>

namespace fault_guard_detail {

thread_local sigjmp_buf* t_guard = nullptr;

} // namespace fault_guard_detail

bool RunGuarded(void (*routine)(void* argument), void* argument)
{
    using fault_guard_detail::t_guard;
    sigjmp_buf buffer;
    sigjmp_buf* const outer = t_guard;
    // The saved signal mask is restored on the way back, so the fault signal blocked by its
    // handler is open again afterwards.
    if (sigsetjmp(buffer, 1) != 0) {
        t_guard = outer;
        return false;
    }
    t_guard = &buffer;
    routine(argument);
    t_guard = outer;
    return true;
}

bool IsInsideFaultGuard()
{
    return fault_guard_detail::t_guard != nullptr;
}

void LeaveFaultGuard()
{
    siglongjmp(*fault_guard_detail::t_guard, 1);
}

bool ReadMemory(std::uint64_t address, void* target, std::size_t bytes)
{
    if (bytes == 0)
        return true;
    iovec local{target, bytes};
    iovec remote{reinterpret_cast<void*>(address), bytes};
    const ssize_t read = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    return read == static_cast<ssize_t>(bytes);
}
