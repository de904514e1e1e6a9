// The replacement global operator new and delete: a thin layer over one process-wide
// Allocator, with the thread's state in a plain thread_local.
//
// Every form pairs with every delete form: a block's header says where it came from, so
// the size and alignment arguments of delete are not needed. The throwing forms never
// return null; the nothrow forms do when memory is exhausted.
//
// This file is compiled only into executables, and not at all with QORIN_SYSTEM_ALLOCATOR
// (sanitizer and valgrind runs keep the C library's allocator).
#include "core/memory/Allocator.h"

#include <new>

#include <malloc.h>
#include <pthread.h>

#if !defined(QORIN_SYSTEM_ALLOCATOR)

namespace {

constinit thread_local AllocatorThreadState tGlobalNewState;

// The instance's AllocatorOptions::delayFiling, and the fast free's template argument.
constexpr bool kGlobalNewDelaysFiling = true;

// The thread-end notice: armed when the thread claims a slot, run among the thread's
// thread_local destructors (and at exit for the main thread).
struct GlobalNewExitNotice {
    bool armed = false;
    ~GlobalNewExitNotice();
};
thread_local GlobalNewExitNotice tGlobalNewExitNotice;

void ArmGlobalNewExitNotice(AllocatorThreadState& /*state*/)
{
    tGlobalNewExitNotice.armed = true;
}

// Built on first use and never destroyed: static destructors and other threads still
// allocate and free while the process ends.
Allocator& GlobalAllocator() noexcept
{
    alignas(Allocator) static unsigned char storage[sizeof(Allocator)];
    static Allocator* const instance = [] {
        AllocatorOptions options;
        options.onSlotClaimed = &ArmGlobalNewExitNotice;
        options.runMonitor = true;
        options.threadCache = true;
        options.delayFiling = kGlobalNewDelaysFiling;
        // Large blocks come from the C library heap, whose default trims the top of the heap
        // as soon as 128 KiB lie free there: a buffer that grows step by step at the top
        // then pays a brk call, a TLB flush and fresh page faults per step. Keep up to 16 MiB
        // free at the top, and map blocks of their own only from 1 MiB up.
        mallopt(M_TRIM_THRESHOLD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        Allocator* allocator = new (storage) Allocator(options);
        InstallProgramAllocator(allocator);
        pthread_atfork([] { ProgramAllocator()->PrepareFork(); }, [] { ProgramAllocator()->AfterForkInParent(); },
                       [] { ProgramAllocator()->AfterForkInChild(); });
        return allocator;
    }();
    return *instance;
}

GlobalNewExitNotice::~GlobalNewExitNotice()
{
    if (armed) {
        GlobalAllocator().OnThreadExit(tGlobalNewState);
    }
}

// The slow halves out of line: the fast ones then need no stack frame of their own.
[[gnu::noinline]] void* NewSlow(std::size_t n) noexcept
{
    return GlobalAllocator().AllocateSlow(tGlobalNewState, n);
}

[[gnu::noinline]] void DeleteSlow(void* p) noexcept
{
    GlobalAllocator().FreeSlow(tGlobalNewState, p);
}

// The fast halves need no instance, so the common case never looks at GlobalAllocator.
inline void* NewOrNull(std::size_t n) noexcept
{
    void* p = Allocator::AllocateFast(tGlobalNewState, n);
    if (p == nullptr) [[unlikely]] {
        p = NewSlow(n);
    }
    return p;
}

[[gnu::noinline]] void* NewSlowOrReport(std::size_t n)
{
    void* p = NewSlow(n);
    if (p == nullptr) [[unlikely]] {
        ReportOutOfMemory(n);
    }
    return p;
}

// The report after the slow half, not after the fast one: keeping n for it made the fast
// half save and restore a register on every allocation.
inline void* NewOrReport(std::size_t n)
{
    void* p = Allocator::AllocateFast(tGlobalNewState, n);
    if (p == nullptr) [[unlikely]] {
        p = NewSlowOrReport(n);
    }
    return p;
}

inline void* NewAlignedOrReport(std::size_t n, std::align_val_t alignment)
{
    void* p = GlobalAllocator().AllocateAligned(tGlobalNewState, n, static_cast<std::size_t>(alignment));
    if (p == nullptr) [[unlikely]] {
        ReportOutOfMemory(n);
    }
    return p;
}

inline void DeleteAny(void* p) noexcept
{
    if (!Allocator::FreeFast<kGlobalNewDelaysFiling>(tGlobalNewState, p)) [[unlikely]] {
        DeleteSlow(p);
    }
}

} // namespace

void* operator new(std::size_t n) { return NewOrReport(n); }
void* operator new[](std::size_t n) { return NewOrReport(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return NewOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return NewOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a) { return NewAlignedOrReport(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return NewAlignedOrReport(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return GlobalAllocator().AllocateAligned(tGlobalNewState, n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return GlobalAllocator().AllocateAligned(tGlobalNewState, n, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { DeleteAny(p); }
void operator delete[](void* p) noexcept { DeleteAny(p); }
void operator delete(void* p, std::size_t) noexcept { DeleteAny(p); }
void operator delete[](void* p, std::size_t) noexcept { DeleteAny(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { DeleteAny(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { DeleteAny(p); }
void operator delete(void* p, std::align_val_t) noexcept { DeleteAny(p); }
void operator delete[](void* p, std::align_val_t) noexcept { DeleteAny(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { DeleteAny(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { DeleteAny(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteAny(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteAny(p); }

#endif
