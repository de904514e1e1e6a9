#include <csignal>
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

#include "core/crash/AltSignalStack.h"

namespace alt_stack_detail {

// A report (symbol look-up included) runs on this stack after a stack overflow.
#if defined(QORIN_ADDRESS_SANITIZER)
constexpr std::size_t kAltStackBytes = 2 * 1024 * 1024;
#else
constexpr std::size_t kAltStackBytes = 512 * 1024;
#endif

// The thread's stack; given back when the thread ends.
struct AltStack {
    void* mapping = nullptr;
    std::size_t bytes = 0;

    ~AltStack()
    {
        if (mapping == nullptr)
            return;
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_ONSTACK) != 0)
            return; // still running on it: leave it mapped
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(mapping, bytes);
    }
};

thread_local AltStack t_altStack;

} // namespace alt_stack_detail

bool InstallAltSignalStackForThisThread()
{
    using alt_stack_detail::t_altStack;
    if (t_altStack.mapping != nullptr)
        return true;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = alt_stack_detail::kAltStackBytes + page;
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    // A guard page below, so that overrunning the signal stack faults instead of writing over
    // whatever lies beneath.
    mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = alt_stack_detail::kAltStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, bytes);
        return false;
    }
    t_altStack.mapping = mapping;
    t_altStack.bytes = bytes;
    return true;
}
