// Guarded reads for code that runs while the process reports a fault: the faulting thread's
// stack and registers may point anywhere.
//
// RunGuarded runs a routine so that a fault signal inside it (SIGSEGV, SIGBUS, SIGFPE, SIGILL
// on this thread) returns false instead of starting another report; it needs the crash
// handlers to be installed (without them a fault is not caught). ReadMemory copies bytes
// with process_vm_readv on the own process, which fails cleanly for unmapped addresses.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the routine ran to its end.
bool RunGuarded(void (*routine)(void* argument), void* argument);

// True when every byte could be read.
bool ReadMemory(std::uint64_t address, void* target, std::size_t bytes);

// Whether the calling thread is inside RunGuarded (the signal handler asks).
bool IsInsideFaultGuard();
// Leaves the innermost RunGuarded of the calling thread with false. Only from a signal
// handler running on that thread.
[[noreturn]] void LeaveFaultGuard();
