/*
 * Turns a POSIX signal into the 32-bit event code, address and parameters that reports carry, and
 * looks up a code's name. ExceptionRecordFromSignal takes what the kernel delivered, the siginfo
 * and the saved registers, and picks the code by signal and si_code, while GetExceptionName
 * searches a constant table. Both work on their arguments and constant data alone, take no lock
 * and allocate nothing, so they can run inside a signal handler.
 */
#include "core/crash/ExceptionCodes.h"

#include <cstdint>

#include <ucontext.h>

#include "core/crash/FaultReport.h"

namespace exception_codes_detail {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

// The program's own codes, such as 0x00FFFFFF and 0xE06D7363, have no entry here, so
// GetExceptionName answers them with the empty text.
constexpr CodeName kNames[] = {
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
    // Not in the original table, which took other names from the system's message texts:
    // the code SIGABRT maps to needs a name of its own here.
    {0x40000015u, "FATAL_APP_EXIT"},
    {0xC0000017u, "NO_MEMORY"},
};

// A fault this close to the stack pointer is a push or call that ran into the guard.
constexpr std::uint64_t kStackOverflowReach = 64 * 1024;

// An unlisted si_code, for example 0 when no siginfo came with the signal, counts as an invalid
// operation, so SIGFPE always gets a code.
std::uint32_t FloatCode(int siCode)
{
    switch (siCode) {
    case FPE_INTDIV: return 0xC0000094u;
    case FPE_INTOVF: return 0xC0000095u;
    case FPE_FLTDIV: return 0xC000008Eu;
    case FPE_FLTOVF: return 0xC0000091u;
    case FPE_FLTUND: return 0xC0000093u;
    case FPE_FLTRES: return 0xC000008Fu;
    case FPE_FLTINV: return 0xC0000090u;
    case FPE_FLTSUB: return 0xC000008Cu;
    default: return 0xC0000090u;
    }
}

} // namespace exception_codes_detail

const char* GetExceptionName(std::uint32_t code)
{
    for (const auto& entry : exception_codes_detail::kNames)
        if (entry.code == code)
            return entry.name;
    return "";
}

void ExceptionRecordFromSignal(int signal, const siginfo_t* info, const void* context, ExceptionRecord& record)
{
    using namespace exception_codes_detail;
    record = ExceptionRecord{};
    const auto* uc = static_cast<const ucontext_t*>(context);
    std::uint64_t rip = 0;
    std::uint64_t rsp = 0;
    std::uint64_t pageFaultError = 0;
    if (uc != nullptr) {
        rip = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
        rsp = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
        pageFaultError = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
    }
    record.address = rip;
    const int siCode = info != nullptr ? info->si_code : 0;
    const auto faultAddress = info != nullptr ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;

    switch (signal) {
    case SIGSEGV:
    case SIGBUS: {
        // Subtracting the smaller from the larger keeps the unsigned difference from wrapping.
        // With rsp 0x7ffc00001000 and a fault at 0x7ffc00000ff8 it is 8, below 65536, so the code
        // is STACK_OVERFLOW; a null read lies far from rsp and stays an access violation. SIGBUS
        // and a missing context never take this branch.
        const std::uint64_t distance = faultAddress > rsp ? faultAddress - rsp : rsp - faultAddress;
        if (signal == SIGSEGV && uc != nullptr && rsp != 0 && distance < kStackOverflowReach) {
            record.code = kExceptionStackOverflow;
            record.parameterCount = 2;
            record.parameters[0] = 1;
            record.parameters[1] = faultAddress;
            break;
        }
        // A page-fault error code of 0x6 gives first parameter 1, 0x14 gives 8 and 0x4 gives 0.
        // Without a context the error code is 0, so the access is recorded as a read.
        record.code = kExceptionAccessViolation;
        record.parameterCount = 2;
        // Page-fault error code: bit 1 write, bit 4 instruction fetch.
        record.parameters[0] = (pageFaultError & 0x10) != 0 ? 8 : (pageFaultError & 0x2) != 0 ? 1 : 0;
        record.parameters[1] = faultAddress;
        break;
    }
    case SIGFPE:
        record.code = FloatCode(siCode);
        break;
    case SIGILL:
        record.code = siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? 0xC0000096u : kExceptionIllegalInstruction;
        break;
    case SIGTRAP:
        record.code = siCode == TRAP_TRACE ? kExceptionSingleStep : kExceptionBreakpoint;
        break;
    case SIGABRT:
        record.code = kExceptionFatalAppExit;
        break;
    default:
        record.code = kExceptionFatalAppExit;
        break;
    }
}
