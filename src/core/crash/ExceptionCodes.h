// Exception codes: the 32-bit event codes crash reports name, and how POSIX signals map to them.
//
// Reports keep the code numbers and names of the original platform ("ACCESS_VIOLATION",
// 0xC0000005) so that report texts, minidump exception records and the tools reading them stay
// the same. The mapping from a signal is fixed here, once:
//   SIGSEGV, SIGBUS            0xC0000005 ACCESS_VIOLATION (0xC00000FD STACK_OVERFLOW when the
//                              fault lies at the stack pointer: a push or call into the guard)
//   SIGFPE integer divide      0xC0000094, integer overflow 0xC0000095
//   SIGFPE float divide        0xC000008E, and the other float traps to their FLT_ codes
//   SIGILL                     0xC000001D (privileged opcode 0xC0000096)
//   SIGTRAP                    0x80000003 BREAKPOINT (trace trap: 0x80000004 SINGLE_STEP)
//   SIGABRT                    0x40000015 FATAL_APP_EXIT
// For an access violation the first parameter is 0 for a read, 1 for a write and 8 for an
// instruction fetch (from the page-fault error code), the second the address.
#pragma once

#include <csignal>
#include <cstdint>

struct ExceptionRecord;

inline constexpr std::uint32_t kExceptionGuardPage = 0x80000001u;
inline constexpr std::uint32_t kExceptionBreakpoint = 0x80000003u;
inline constexpr std::uint32_t kExceptionSingleStep = 0x80000004u;
inline constexpr std::uint32_t kExceptionAccessViolation = 0xC0000005u;
inline constexpr std::uint32_t kExceptionNoMemory = 0xC0000017u;
inline constexpr std::uint32_t kExceptionIllegalInstruction = 0xC000001Du;
inline constexpr std::uint32_t kExceptionFltDivideByZero = 0xC000008Eu;
inline constexpr std::uint32_t kExceptionIntDivideByZero = 0xC0000094u;
inline constexpr std::uint32_t kExceptionStackOverflow = 0xC00000FDu;
inline constexpr std::uint32_t kExceptionFatalAppExit = 0x40000015u;

// The program's own event codes.
inline constexpr std::uint32_t kExceptionPureCall = 0x00FFFFFFu;
inline constexpr std::uint32_t kExceptionAssertion = 0x00FFFFFEu;
inline constexpr std::uint32_t kExceptionInvalidParameter = 0x00FFFFFDu;
inline constexpr std::uint32_t kExceptionUnexpectedExit = 0x00EC1700u;
inline constexpr std::uint32_t kExceptionCppEH = 0xE06D7363u;
inline constexpr std::uint32_t kExceptionClr = 0xE0434F4Du;

// The name of a system exception code ("ACCESS_VIOLATION"); the empty text for a code with no
// name. The text is static.
const char* GetExceptionName(std::uint32_t code);

// Fills the record (code, address, parameters) from a signal and, when known, the thread's
// context at the fault (a ucontext_t; null when the signal did not come with one). Reads only
// the given structures: safe inside a signal handler.
void ExceptionRecordFromSignal(int signal, const siginfo_t* info, const void* context, ExceptionRecord& record);
